"""The records of a source's DDL type table (engines/ddl_types/<source>.py): each type name the
source's reader takes, with the domain of values the source holds in a column of it, and each
function the source takes in a DEFAULT clause with the kind of value it fills in.

A Type's `boundaries` are (source literal, the Python value the source holds for it) pairs;
where a table gives none they are derived from the domain (`values`). `outside` gives literals
just past the domain, which the source refuses: a target that takes them is wider, which the
sweep lists as information."""

from dataclasses import dataclass
from decimal import Decimal

FAMILIES = ("integer", "exact", "float", "text", "binary", "date", "time", "timestamp", "interval", "boolean", "json",
            "uuid", "enum", "set", "array", "struct", "map", "other")
ZONES = ("wall", "instant", "offset")


@dataclass(frozen=True)
class Type:
    name: str
    family: str
    low: object = None
    high: object = None
    unsigned: bool = False
    precision: int | None = None
    scale: int | None = None
    max_precision: int | None = None
    width: int | None = None
    length: int | None = None
    max_length: int | None = None
    padded: bool = False
    fraction: int | None = None
    max_fraction: int | None = None
    zone: str | None = None
    nullable: bool = True
    args: tuple = ()
    spelled: str | None = None
    why: str = ""
    sized: str = ""
    boundaries: tuple | list | None = None

    def __post_init__(self):
        if self.family not in FAMILIES:
            raise ValueError(f"{self.name}: no family {self.family!r}")
        if self.zone is not None and self.zone not in ZONES:
            raise ValueError(f"{self.name}: no zone {self.zone!r}")

    @property
    def text(self):
        """The type as a CREATE TABLE writes it."""
        return self.spelled or self.name

    def values(self):
        """(source literal, held value) pairs that show the domain."""
        if self.boundaries is not None:
            return list(self.boundaries)
        derived = _DERIVED.get(self.family, lambda t: [])(self)
        return [pair for i, pair in enumerate(derived) if pair[0] not in [p[0] for p in derived[:i]]]

    def outside(self):
        """Literals just past the domain, which the source refuses."""
        # Past 64 bits an integer literal is a double or a wider integer in several engines.
        if self.family == "integer" and isinstance(self.low, int) and isinstance(self.high, int) \
                and max(-self.low, self.high) < 2 ** 64:
            return [str(self.low - 1), str(self.high + 1)]
        if self.family == "exact" and self.precision and self.precision <= 38:
            return ["1" + "0" * (self.precision - (self.scale or 0))]
        return []

    def catalogue_family(self):
        """The family the tests' catalogue reader (engines/ddl_catalogues.py) names for a
        column holding this type's values; None where it has no one name."""
        if self.family == "exact":
            if self.precision is None:
                return "decimal:any"
            return "integer" if not self.scale else f"decimal:{self.scale}"
        if self.family == "enum":
            return "text"
        if self.family == "time" and self.zone:
            return None
        if self.family in ("integer", "float", "text", "binary", "date", "time", "timestamp", "interval", "boolean",
                           "json", "uuid", "array", "struct", "map"):
            return self.family
        return None


def quoted(text):
    return "'" + text.replace("'", "''") + "'"


def _integers(t):
    values = [("0", 0)]
    if isinstance(t.low, int):
        values.append((str(t.low), t.low))
    if isinstance(t.high, int):
        values.append((str(t.high), t.high))
    return values


def _exact(t):
    if t.precision is None:
        return [("0", Decimal(0))]
    scale = t.scale or 0
    whole = "9" * (t.precision - scale) or "0"
    text = whole + ("." + "9" * scale if scale else "")
    return [("0", Decimal(0)), (text, Decimal(text)), ("-" + text, Decimal("-" + text))]


def _floats(t):
    # Exact in a double and not in a single: a 4-byte float of a source rounds it, an 8-byte one
    # holds it. A 4-byte one's values have 6 digits at most: MariaDB keeps a FLOAT default in 6.
    if t.width == 4:
        return [("0.5", 0.5), ("65536.5", 65536.5), ("-1.25", -1.25)]
    return [("0.5", 0.5), ("123456789.125", 123456789.125), ("-1.0E300", -1.0e300)]


def _texts(t):
    longest = t.length if t.length and t.length <= 200 else 200
    values = [(quoted("it's é"), "it's é")] if longest >= 6 else [(quoted("a"), "a")]
    values.append((quoted("x" * longest), "x" * longest))
    return values


def _dates(t):
    values = [("'2024-02-29'", "2024-02-29")]
    for bound in (t.low, t.high):
        if isinstance(bound, str):
            values.append((quoted(bound[:10]), bound[:10]))
    return values


def _times(t):
    fraction = t.fraction or 0
    text = "13:45:07" + ("." + "123456789"[:fraction] if fraction else "")
    return [("'00:00:00'", "00:00:00"), (quoted(text), text)]


def _timestamps(t):
    fraction = t.fraction or 0
    text = "2024-02-29 13:45:07" + ("." + "123456789"[:fraction] if fraction else "")
    values = [(quoted(text), text)]
    for bound in (t.low, t.high):
        if isinstance(bound, str):
            cut = bound if fraction == 0 or "." not in bound else bound[:bound.index(".") + 1 + fraction]
            cut = cut.split(".")[0] if fraction == 0 else cut
            values.append((quoted(cut), cut))
    if t.zone in ("instant", "offset"):
        # An instant given with an offset; an instant type holds it as UTC.
        values.append(("'2024-02-29 13:45:07+02:00'", "2024-02-29 11:45:07+00:00" if t.zone == "instant"
                       else "2024-02-29 13:45:07+02:00"))
    return values


def _uuids(t):
    return [("'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11'", "a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11")]


def _jsons(t):
    return [("'{\"a\": [1, 2.5, null]}'", {"a": [1, 2.5, None]})]


_DERIVED = {"integer": _integers, "exact": _exact, "float": _floats, "text": _texts, "date": _dates, "time": _times,
            "timestamp": _timestamps, "uuid": _uuids, "json": _jsons}


@dataclass(frozen=True)
class Default:
    """A function the source takes in a DEFAULT clause; `family` is the kind of value the
    default-filled insert gives; `needs` the statements (in the source's dialect) it needs
    first, e.g. the sequence it reads."""

    text: str
    family: str
    needs: tuple = ()
    why: str = ""
    # The type of the column the default is drawn on, where the family's own is not it.
    column: str | None = None


def by_name(types):
    return {t.name: t for t in types}


def family_types(types, family_name):
    return [t for t in types if t.family == family_name]

