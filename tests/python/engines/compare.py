"""Result sets of different engines made comparable: numbers as floats compared with a small
tolerance, dates as ISO texts, texts without trailing blanks. Rows are compared as a multiset
unless the query orders them (an unordered LIMIT fixes only their count); an ordered result is compared by the sequence of its sort keys
where these are output columns, with rows of equal keys in any order, and under a LIMIT the
rows of the last keys (which the engines may pick differently among ties) by their keys only."""

import datetime
import math
from decimal import Decimal


def normal_value(value):
    if isinstance(value, bool):
        return float(value)
    if isinstance(value, (int, float, Decimal)):
        return float(value)
    if isinstance(value, datetime.datetime):
        return value.date().isoformat() if value.time() == datetime.time() else value.isoformat(sep=" ")
    if isinstance(value, datetime.date):
        return value.isoformat()
    if isinstance(value, datetime.timedelta):
        return value.total_seconds()
    if isinstance(value, (bytes, bytearray, memoryview)):
        return bytes(value).decode("utf-8", "replace")
    if isinstance(value, str):
        return value.rstrip()
    return value


def normal_rows(rows):
    return [tuple(normal_value(v) for v in row) for row in rows]


def values_agree(a, b):
    if isinstance(a, float) and isinstance(b, float):
        return math.isclose(a, b, rel_tol=1e-6, abs_tol=1e-6)
    return a == b


def rows_agree(a, b):
    return len(a) == len(b) and all(values_agree(x, y) for x, y in zip(a, b))


def _sort_key(row):
    return tuple((0, "", round(v, 3)) if isinstance(v, float) else (1, "" if v is None else str(v), 0) for v in row)


def _multiset_difference(left, right):
    """None when the two lists of rows hold the same rows in any order."""
    if len(left) != len(right):
        return f"{len(left)} rows against {len(right)}"
    left, right = sorted(left, key=_sort_key), sorted(right, key=_sort_key)
    if all(rows_agree(a, b) for a, b in zip(left, right)):
        return None
    # Rounding can sort nearly equal numbers apart: match what the sorted pairing did not.
    unmatched = list(right)
    for row in left:
        for i, other in enumerate(unmatched):
            if rows_agree(row, other):
                del unmatched[i]
                break
        else:
            return f"{row!r} has no counterpart"
    return None


def _runs(rows, keys):
    """The rows split into runs of equal sort keys, each run as (key tuple, rows)."""
    runs = []
    for row in rows:
        key = tuple(row[k] for k in keys)
        if runs and rows_agree(runs[-1][0], key):
            runs[-1][1].append(row)
        else:
            runs.append((key, [row]))
    return runs


def first_difference(left, right, shape):
    """None when the two normalised result sets agree under the query's shape, else a
    description of the first difference."""
    if len(left) != len(right):
        return f"{len(left)} rows against {len(right)}"
    if not shape.ordered:
        return None if shape.limited else _multiset_difference(left, right)
    if shape.keys is None:
        for i, (a, b) in enumerate(zip(left, right)):
            if not rows_agree(a, b):
                return f"row {i}: {a!r} against {b!r}"
        return None
    left_runs, right_runs = _runs(left, shape.keys), _runs(right, shape.keys)
    if len(left_runs) != len(right_runs):
        return f"{len(left_runs)} distinct sort keys against {len(right_runs)}"
    for i, ((key, rows), (other_key, other_rows)) in enumerate(zip(left_runs, right_runs)):
        if not rows_agree(key, other_key):
            return f"sort key {i}: {key!r} against {other_key!r}"
        if shape.limited and i == len(left_runs) - 1:
            break
        difference = _multiset_difference(rows, other_rows)
        if difference:
            return f"rows of sort key {key!r}: {difference}"
    return None
