"""Rows of two engines held against each other: values normalised as compare.py does (numbers
as floats within a tolerance, dates as ISO texts), but texts kept exactly (trailing blanks are
values here), JSON documents as their compact text, and a timestamp at midnight as its date
(SQLite's texts too), one with a zone as the same moment without (the sessions run in UTC);
then the kinds of the values, so that '1' against 1 is a difference."""

import datetime
import json
import re

from engines import compare

_MIDNIGHT = re.compile(r"^(\d{4}-\d\d-\d\d) 00:00:00$")
# Engines without a boolean type give truth values as numbers; SQLite gives dates as texts.
_NO_BOOLEAN = {"mysql", "sqlite"}
_NO_DATE = {"sqlite"}


def _json_text(value):
    return json.dumps(value, separators=(",", ":"), sort_keys=True, ensure_ascii=False)


def normal_value(value):
    if isinstance(value, str):
        if value[:1] in ("{", "["):
            try:
                return _json_text(json.loads(value))
            except ValueError:
                return value
        return _MIDNIGHT.sub(r"\1", value)
    if isinstance(value, (dict, list)):
        return _json_text(value)
    if isinstance(value, (bytes, bytearray, memoryview)):
        return normal_value(bytes(value).decode("utf-8", "replace"))
    if isinstance(value, datetime.datetime) and value.tzinfo is not None:
        # The sessions run in UTC: a time with a zone (PostgreSQL's DATE_TRUNC of a date) is
        # the same moment as one without.
        value = value.astimezone(datetime.timezone.utc).replace(tzinfo=None)
    return compare.normal_value(value)


def normal_rows(rows):
    return [tuple(normal_value(v) for v in row) for row in rows]


def kind_of(value):
    if isinstance(value, bool):
        return "boolean"
    if isinstance(value, (int, float)) or type(value).__name__ == "Decimal":
        return "number"
    if isinstance(value, (datetime.date, datetime.time)):
        return "date-time"
    if isinstance(value, datetime.timedelta):
        return "interval"
    return "text"


def _kinds(rows, engines):
    """Per column, the kinds of its values that are not NULL, as both engines can tell them
    apart: where one has no booleans they are numbers, where one has no dates they are texts."""
    loose = {}
    if engines & _NO_BOOLEAN:
        loose["boolean"] = "number"
    if engines & _NO_DATE:
        loose["date-time"] = "text"
    columns = {}
    for row in rows:
        for i, value in enumerate(row):
            if value is not None:
                kind = kind_of(value)
                columns.setdefault(i, set()).add(loose.get(kind, kind))
    return columns


def kind_difference(rows, other_rows, engine, other_engine):
    """None when every column's values are of the same kinds on both sides, else which not."""
    engines = {engine, other_engine}
    kinds, other_kinds = _kinds(rows, engines), _kinds(other_rows, engines)
    for column in sorted(set(kinds) & set(other_kinds)):
        if kinds[column] != other_kinds[column]:
            return (f"column {column + 1}: {'/'.join(sorted(kinds[column]))} against "
                    f"{'/'.join(sorted(other_kinds[column]))}")
    return None


def difference(rows, other_rows, engine, other_engine, shape):
    """None when the rows agree under the query's shape, in values and kinds."""
    found = compare.first_difference(normal_rows(rows), normal_rows(other_rows), shape)
    return found or kind_difference(rows, other_rows, engine, other_engine)
