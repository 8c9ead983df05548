"""Shared by the tables of written forms: trees of one node kind built from the node schema
(required fields defaulted, the fields a case names given), and the text each target writes.

A row is (tree, target, expected); an expected text that starts with "!" is the message of
the GenerateError the target refuses the tree with.
"""

import sys
from pathlib import Path

import _trelvane_sql as m

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "schema"))
import schema_model  # noqa: E402

SCHEMA = schema_model.load(Path(__file__).resolve().parents[2] / "schema" / "nodes")
KINDS = {k.key: k for k in SCHEMA.kinds}


def col(name, table=None):
    return {"column": {"name": ident(name), "table": ident(table) if table else None, "join_mark": False,
                       "trailing_comments": []}}


def ident(name, quoted=False):
    return {"name": name, "quoted": quoted, "trailing_comments": []}


def s(text):
    return {"literal": {"literal_type": "string", "value": text}}


def num(text):
    return {"literal": {"literal_type": "number", "value": str(text)}}


def var(text):
    return {"var": {"this": text}}


def boolean(value):
    return {"boolean": {"value": value}}


NULL = {"null": None}


def binary(kind, left, right):
    return {kind: {"left": left, "right": right, "left_comments": [], "operator_comments": [],
                   "trailing_comments": []}}


def ordered(e, desc=False):
    return {"this": e, "desc": desc, "nulls_first": None}


def select(*expressions):
    return node("select", expressions=list(expressions))


def parsed(expression_sql, dialect="generic"):
    """The tree of one expression as `dialect` reads it."""
    return m.parse_one("SELECT " + expression_sql, read=dialect).expressions[0].to_dict()


def _fields(record_name):
    record = SCHEMA.records[record_name]
    return (SCHEMA.shapes[record.shape] if record.shape else record).fields


def _default(type_):
    name = type_.name
    if name == "opt":
        return None
    if name == "list":
        return []
    if name == "node":
        return col("x")
    if name == "bool":
        return False
    if name == "text":
        return ""
    if name in schema_model.SCALARS:
        return 0
    if name in SCHEMA.enums:
        enum = SCHEMA.enums[name]
        units = [v for v in enum.variants if v.is_unit]
        if enum.form == "plain" and units:
            return units[0].written or units[0].name
        raise ValueError(f"give the {name} field of the case")
    return {f.name: _default(f.type) for f in _fields(name) if f.missing_class == "required"}


def node(kind, /, **given):
    """A node of `kind`; a field named like a Python word takes a trailing underscore."""
    payload = KINDS[kind].payload
    if payload == "node":
        return {kind: given.pop("this")}
    fields = {f.name for f in _fields(payload)}
    if not fields:
        return {kind: None}
    value = {}
    for f in _fields(payload):
        if f.missing_class == "required" and f.name not in given and f.name + "_" not in given:
            value[f.name] = _default(f.type)
    for name, v in given.items():
        field = name if name in fields else name.rstrip("_")
        assert field in fields, f"{kind} has no field {name}"
        value[field] = v
    return {kind: value}


def written(tree, target):
    try:
        [text] = m.generate(tree, target)
        return text
    except m.GenerateError as error:
        return "!" + str(error)


def refused(feature, dialect):
    """The message of an Unsupported refusal."""
    return f"!Unsupported: {feature} is not supported in {dialect}"


def check(rows):
    failures = [(next(iter(tree)), target, expected, got) for tree, target, expected in rows
                if (got := written(tree, target)) != expected]
    assert not failures, "\n".join(f"{k} for {t}: expected {e!r}, got {g!r}" for k, t, e, g in failures)


def forms(tree, *pairs):
    """Rows for one tree: pairs of (target or targets, expected)."""
    rows = []
    for targets, expected in pairs:
        for target in targets.split():
            rows.append((tree, target, expected))
    return rows
