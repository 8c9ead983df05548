"""Every expression and DDL kind of the node schema has a writer.

A minimal tree of each kind is built from the schema itself (required fields given a default
value, optional ones left out) and generated; a kind without a writer would come out as an
"unsupported" comment and lose the node.
"""

import sys
from pathlib import Path

import pytest

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "schema"))
import schema_model  # noqa: E402

SCHEMA = schema_model.load(Path(__file__).resolve().parents[2] / "schema" / "nodes")

# Statement and DDL kinds (tables, columns, constraints, partitions and the other objects) are
# checked with the expression kinds.

# Kinds only HANA can express; every other target refuses them.
HANA_ONLY_KINDS = frozenset({"storage_property", "view_parameter", "hierarchy", "upsert", "call"})
# Vertica's own constructs are written for Vertica and refused (or translated) elsewhere.
VERTICA_ONLY_KINDS = frozenset({"vertica"})
# Kinds whose minimal tree holds too little to be SQL: they are refused, never written half.
# (A set operation of two columns reads in no dialect.)
REFUSED_KINDS = frozenset({"comment_column_constraint", "except", "fetch", "file_format_property", "intersect", "schema",
                           "set", "str_position", "union", "settings_property"})

COLUMN = {"column": {"name": {"name": "x", "quoted": False, "trailing_comments": []}, "table": None,
                     "join_mark": False, "trailing_comments": []}}
SCALAR_DEFAULTS = {"text": "x", "char": "x", "bool": False, "dialect": "generic",
                   "span": {"start": 0, "end": 0, "line": 0, "column": 0}}


def record_fields(name):
    record = SCHEMA.records[name]
    return (SCHEMA.shapes[record.shape] if record.shape else record).fields


def required_fields(fields):
    return {f.name: default_value(f.type) for f in fields if f.missing_class == "required"}


def enum_value(enum):
    # A variant without data keeps the tree small and avoids self-containing types.
    units = [v for v in enum.variants if v.is_unit]
    variant = units[0] if units else enum.variants[0]
    if enum.form == "plain" or (enum.form == "external" and variant.is_unit):
        return variant.written or variant.name
    if enum.form == "external":
        value = default_value(variant.value) if variant.value else required_fields(variant.fields or [])
        return {variant.name: value}
    tagged = {enum.tag: variant.key}
    if enum.form == "adjacent":
        if variant.value is not None:
            tagged[enum.content] = default_value(variant.value)
        elif variant.fields is not None:
            tagged[enum.content] = required_fields(variant.fields)
        return tagged
    if variant.value is not None:
        tagged.update(COLUMN if variant.value.name == "node" else default_value(variant.value))
    elif variant.fields:
        tagged.update(required_fields(variant.fields))
    return tagged


def default_value(type_):
    name = type_.name
    if name == "opt":
        return None
    if name == "list":
        return []
    if name == "tuple":
        return [default_value(t) for t in type_.args]
    if name == "node":
        return COLUMN
    if name in SCALAR_DEFAULTS:
        return SCALAR_DEFAULTS[name]
    if name in schema_model.SCALARS:
        return 0
    if name in SCHEMA.enums:
        return enum_value(SCHEMA.enums[name])
    return required_fields(record_fields(name))


def minimal_tree(kind):
    if kind.payload == "node":
        return {kind.key: COLUMN}
    if kind.payload in SCHEMA.enums:
        return {kind.key: enum_value(SCHEMA.enums[kind.payload])}
    fields = record_fields(kind.payload)
    return {kind.key: required_fields(fields) if fields else None}


EXPRESSION_KINDS = [k for k in SCHEMA.kinds if k.key not in REFUSED_KINDS]


@pytest.mark.parametrize("kind", EXPRESSION_KINDS, ids=lambda k: k.key)
def test_every_expression_kind_has_a_writer(m, kind):
    dialect = "hana" if kind.key in HANA_ONLY_KINDS else "vertica" if kind.key in VERTICA_ONLY_KINDS else "generic"
    [text] = m.generate(minimal_tree(kind), dialect)
    assert "unsupported" not in text


@pytest.mark.parametrize("key", sorted(REFUSED_KINDS))
def test_kinds_without_enough_to_write_are_refused(m, key):
    [kind] = [k for k in SCHEMA.kinds if k.key == key]
    with pytest.raises(m.GenerateError):
        m.generate(minimal_tree(kind), "generic")


def test_kinds_left_out_exist(m):
    keys = {k.key for k in SCHEMA.kinds}
    assert HANA_ONLY_KINDS <= keys
    assert REFUSED_KINDS <= keys
    assert VERTICA_ONLY_KINDS <= keys


DIALECTS = ["generic", "postgresql", "mysql", "bigquery", "snowflake", "duckdb", "sqlite", "hive", "spark", "trino",
            "presto", "redshift", "tsql", "oracle", "clickhouse", "databricks", "athena", "teradata", "doris",
            "starrocks", "materialize", "risingwave", "singlestore", "cockroachdb", "tidb", "druid", "solr", "tableau",
            "dune", "fabric", "drill", "dremio", "exasol", "datafusion", "hana", "vertica"]


@pytest.mark.parametrize("dialect", DIALECTS)
def test_every_kind_is_written_or_refused_for_every_target(m, dialect):
    for kind in SCHEMA.kinds:
        try:
            m.generate(minimal_tree(kind), dialect)
        except m.GenerateError:
            pass


# Stored texts (names, words, clauses kept as text) are quoted, escaped or refused, never pasted:
# a tree read from a dict must not change what the written SQL does. The marker holds every
# quote character, a closing bracket, a statement separator and a comment opener.
MARKER = "a'b\"c`d] ;--e"
# Raw SQL and commands are verbatim by definition; a comment may hold any text.
VERBATIM_KINDS = frozenset({"raw", "command", "sql_comment"})
# Statement texts are checked with the statement writers.
STATEMENT_TEXT_KINDS = frozenset({"create_synonym"})


def marked_value(type_, depth):
    name = type_.name
    if name == "opt":
        inner = type_.args[0]
        record = inner.name in SCHEMA.records or inner.name in SCHEMA.shapes
        return marked_value(inner, depth) if inner.name == "text" or (record and depth < 2) else None
    if name == "list":
        inner = type_.args[0].name
        return [MARKER] if inner == "text" else [COLUMN] if inner == "node" and depth < 2 else []
    if name == "text":
        return MARKER
    if name in SCHEMA.records or name in SCHEMA.shapes:
        fields = record_fields(name) if name in SCHEMA.records else SCHEMA.shapes[name].fields
        return {f.name: (marked_value(f.type, depth + 1) if "comment" not in f.name else default_value(f.type))
                for f in fields if f.missing_class == "required" or depth < 2}
    return default_value(type_)


def marked_tree(kind):
    if kind.payload == "node" or kind.payload in SCHEMA.enums:
        return minimal_tree(kind)
    return {kind.key: marked_value(schema_model.Type(kind.payload), 0) if record_fields(kind.payload) else None}


TEXT_CHECKED_KINDS = [k for k in EXPRESSION_KINDS if k.key not in VERBATIM_KINDS | STATEMENT_TEXT_KINDS]


@pytest.mark.parametrize("dialect", DIALECTS)
def test_stored_texts_are_quoted_escaped_or_refused(m, dialect):
    pasted = []
    for kind in TEXT_CHECKED_KINDS:
        try:
            [text] = m.generate(marked_tree(kind), dialect)
        except m.GenerateError:
            continue
        if MARKER in text:
            pasted.append(f"{kind.key}: {text}")
    assert not pasted


def test_a_keyword_kept_as_read_is_written_so_only_when_it_is_that_keyword(m):
    # A plain word passes the checks above, and in place of AS it would read as another clause.
    tree = m.parse_one("SELECT 1 as x", read="clickhouse").to_dict()
    tree["select"]["expressions"][0]["alias"]["alias_keyword"] = "FROM"
    assert m.generate(tree, "clickhouse") == ["SELECT 1 AS x"]
