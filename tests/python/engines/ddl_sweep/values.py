"""Values read back from an engine, and the values a source's type table says it holds, in one
comparable form per family."""

import datetime
import decimal
import json
import re
from decimal import Decimal, InvalidOperation

# Wide enough for every digit a source's exact type keeps (PostgreSQL's bare numeric too).
_WIDE = decimal.Context(prec=200)

_STAMP = re.compile(r"^(-?\d{4,}-\d\d-\d\d)(?:[ T](\d{1,3}:\d\d(?::\d\d)?)(?:\.(\d+))?)?\s*(Z|[+-]\d\d(?::?\d\d)?)?$")
_TIME = re.compile(r"^(-?\d+:\d\d(?::\d\d)?)(?:\.(\d+))?\s*(Z|[+-]\d\d(?::?\d\d)?)?$")


def _text(value):
    if isinstance(value, memoryview):
        value = bytes(value)
    if isinstance(value, (bytes, bytearray)):
        return value.decode("utf-8", "replace")
    if isinstance(value, datetime.datetime):
        return value.isoformat(sep=" ")
    if isinstance(value, (datetime.date, datetime.time)):
        return value.isoformat()
    if isinstance(value, datetime.timedelta):
        return _elapsed(value)
    return str(value)


def _elapsed(delta):
    """A MariaDB TIME as it writes it: hours past 24 and a sign."""
    seconds = delta.days * 86400 + delta.seconds
    sign = "-" if seconds < 0 else ""
    seconds = abs(seconds)
    text = f"{sign}{seconds // 3600:02d}:{seconds % 3600 // 60:02d}:{seconds % 60:02d}"
    return text + (f".{delta.microseconds:06d}" if delta.microseconds else "")


def _fraction(digits):
    digits = (digits or "").rstrip("0")
    return "." + digits if digits else ""


def _offset_minutes(zone):
    if not zone or zone == "Z":
        return 0
    sign = -1 if zone[0] == "-" else 1
    digits = zone[1:].replace(":", "")
    return sign * (int(digits[:2]) * 60 + int(digits[2:4] or 0))


def _timestamp(value):
    if isinstance(value, datetime.datetime) and value.tzinfo is not None:
        value = value.astimezone(datetime.timezone.utc).replace(tzinfo=None)
    text = _text(value)
    found = _STAMP.match(text.strip())
    if not found:
        return text
    day, clock, digits, zone = found.groups()
    clock = clock or "00:00:00"
    if clock.count(":") == 1:
        clock += ":00"
    try:
        moment = datetime.datetime.fromisoformat(f"{day} {clock.zfill(8)}")
    except ValueError:
        return text
    moment -= datetime.timedelta(minutes=_offset_minutes(zone))
    return moment.strftime("%Y-%m-%d %H:%M:%S").zfill(19) + _fraction(digits)


def _date(value):
    if isinstance(value, datetime.datetime) and value.time() == datetime.time(0):
        value = value.date()
    text = _text(value)
    if re.fullmatch(r"\d{4}-\d\d-\d\d[ T]00:00:00(\.0+)?", text):
        return text[:10]
    return text


def _time(value):
    text = _text(value)
    found = _TIME.match(text.strip())
    if not found:
        return text
    clock, digits, zone = found.groups()
    if clock.count(":") == 1:
        clock += ":00"
    head, rest = clock.split(":", 1)
    sign = "-" if head.startswith("-") else ""
    clock = f"{sign}{int(head.lstrip('-')):02d}:{rest}"
    minutes = _offset_minutes(zone) if zone else None
    zone_text = "" if minutes is None else f"{'+' if minutes >= 0 else '-'}{abs(minutes) // 60:02d}:{abs(minutes) % 60:02d}"
    return clock + _fraction(digits) + zone_text


def _number(value):
    if isinstance(value, bool):
        return Decimal(int(value))
    if isinstance(value, float):
        return Decimal(repr(value)).normalize(_WIDE) if value == value else "nan"
    try:
        return Decimal(_text(value).strip()).normalize(_WIDE)
    except InvalidOperation:
        return _text(value)


def _float(value):
    if isinstance(value, (int, float, Decimal)) and not isinstance(value, bool):
        return float(value)
    try:
        return float(_text(value))
    except ValueError:
        return _text(value)


def _boolean(value):
    if isinstance(value, (bytes, bytearray)):
        return int.from_bytes(value, "big") != 0
    if isinstance(value, str):
        return {"1": True, "t": True, "true": True, "0": False, "f": False, "false": False}.get(value.lower(), value)
    if isinstance(value, (int, Decimal)) and value not in (0, 1):
        return value
    return bool(value)


def _binary(value):
    if isinstance(value, memoryview):
        return bytes(value)
    if isinstance(value, (bytes, bytearray)):
        return bytes(value)
    return str(value).encode()


def _document(value):
    # DuckDB's worker sends a MAP as its entries.
    if isinstance(value, list) and value and all(isinstance(e, dict) and set(e) == {"key", "value"} for e in value):
        return {e["key"]: e["value"] for e in value}
    if isinstance(value, (str, bytes, bytearray)):
        try:
            return json.loads(value)
        except ValueError:
            return _text(value)
    return value


def _uuid(value):
    return _text(value).lower()


_FIELDS = re.compile(r"(-?\d+) (year|mon|day)s?")
_CLOCK = re.compile(r"([+-]?)(\d+):(\d\d):(\d\d(?:\.\d+)?)$")
_MONTHS = {"year": 12, "mon": 1}


def _interval(value):
    """An interval as its seconds, a month counted as 30 days, as the DuckDB client reads one
    (psycopg2's year of 365 days is not read: PostgreSQL's intervals come as their text, '1 year
    2 mons 3 days 04:05:06'; a timedelta's text is '3 days, 04:05:06')."""
    if isinstance(value, datetime.timedelta):
        return value.total_seconds()
    text = _text(value).strip()
    rest = _FIELDS.sub("", text).replace(",", "").strip()
    clock = _CLOCK.fullmatch(rest) if rest else None
    if rest and not clock:
        return text
    months, seconds = 0, 0.0
    for amount, unit in _FIELDS.findall(text):
        if unit == "day":
            seconds += int(amount) * 86400
        else:
            months += int(amount) * _MONTHS[unit]
    if clock:
        sign, hours, minutes, second = clock.groups()
        span = int(hours) * 3600 + int(minutes) * 60 + float(second)
        seconds += -span if sign == "-" else span
    return months * 30 * 86400 + seconds


def _padded(value):
    return _text(value).rstrip(" ")


_BY_FAMILY = {"integer": _number, "exact": _number, "float": _float, "boolean": _boolean, "binary": _binary,
              "date": _date, "timestamp": _timestamp, "time": _time, "json": _document, "array": _document,
              "struct": _document, "map": _document, "uuid": _uuid, "interval": _interval}


def normal(source_type, value):
    """A value of a column of the source's type, held or read back, in its comparable form."""
    if value is None:
        return None
    if source_type.family == "text" or source_type.family in ("enum", "set", "other"):
        return _padded(value) if source_type.padded else _text(value)
    return _BY_FAMILY.get(source_type.family, _text)(value)


def same(source_type, held, built):
    return normal(source_type, held) == normal(source_type, built)


# The kind of value a default-filled insert of a default gives, by the default's family.
_KINDS = {
    "timestamp": re.compile(r"^\d{4}-\d\d-\d\d[ T]\d\d:\d\d:\d\d(\.\d+)?$"),
    "date": re.compile(r"^\d{4}-\d\d-\d\d$"),
    "time": re.compile(r"^\d\d:\d\d:\d\d(\.\d+)?([+-]\d\d:\d\d)?$"),
    "uuid": re.compile(r"^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"),
    "integer": re.compile(r"^-?\d+$"),
    "text": re.compile(r"^\S.*$", re.S),
}


def default_kind_fault(family_name, value):
    """None where the value is of the default's kind (a clock's value within a day of now)."""
    if value is None:
        return "NULL"
    if family_name == "binary":
        return None if len(_binary(value)) == 16 else f"{value!r} is no 16-byte value"
    from engines.ddl_types.base import Type

    text = normal(Type("x", family=family_name), value)
    if isinstance(text, Decimal) and text == text.to_integral_value():
        text = int(text)
    text = str(text)
    pattern = _KINDS.get(family_name)
    if pattern and not pattern.match(text):
        return f"{value!r} is no {family_name}"
    if family_name in ("timestamp", "date"):
        now = datetime.datetime.utcnow()
        moment = datetime.datetime.fromisoformat(text[:10] if family_name == "date" else text[:19])
        if abs((moment - now).total_seconds()) > 86400 * 1.5:
            return f"{value!r} is not the clock's value"
    return None
