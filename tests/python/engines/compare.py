"""Result sets of different engines made comparable: numbers as floats compared with a small
tolerance, dates as ISO texts, texts without trailing blanks; rows sorted unless the query
fixes their order."""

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
    if isinstance(value, str):
        return value.rstrip()
    return value


def normal_rows(rows, ordered):
    normal = [tuple(normal_value(v) for v in row) for row in rows]
    if ordered:
        return normal

    def key(row):
        return tuple((0, round(v, 4)) if isinstance(v, float) else (1, "" if v is None else str(v)) for v in row)

    return sorted(normal, key=key)


def values_agree(a, b):
    if isinstance(a, float) and isinstance(b, float):
        return math.isclose(a, b, rel_tol=1e-6, abs_tol=1e-6)
    return a == b


def first_difference(left, right):
    """None when the two normalised result sets agree, else a description of the first difference."""
    if len(left) != len(right):
        return f"{len(left)} rows against {len(right)}"
    for i, (a, b) in enumerate(zip(left, right)):
        if len(a) != len(b) or not all(values_agree(x, y) for x, y in zip(a, b)):
            return f"row {i}: {a!r} against {b!r}"
    return None
