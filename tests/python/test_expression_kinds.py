"""Every expression kind of the node schema has a writer.

A minimal tree of each kind is built from the schema itself (required fields given a default
value, optional ones left out) and generated; an expression kind without a writer would come
out as an "unsupported" comment and lose the expression.
"""

import sys
from pathlib import Path

import pytest

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "schema"))
import schema_model  # noqa: E402

SCHEMA = schema_model.load(Path(__file__).resolve().parents[2] / "schema" / "nodes")

# Statements, DDL, their clauses and the table properties are written by the statement writers;
# they join this check as those writers are built.
STATEMENT_AND_DDL_KINDS = frozenset("""
hierarchy drop_table undrop alter_table create_index drop_index create_view drop_view alter_view alter_index
truncate create_schema drop_schema drop_namespace create_database drop_database create_function drop_function
create_procedure drop_procedure create_sequence drop_sequence alter_sequence create_trigger drop_trigger create_type
drop_type create_task refresh sequence_properties truncate_table clone projection_def column_position column_def
alter_column alter_sort_key alter_set rename_column merge_tree_t_t_l_action merge_tree_t_t_l index_constraint_option
column_constraint period_for_system_time_constraint case_specific_column_constraint character_set_column_constraint
check_column_constraint assume_column_constraint compress_column_constraint date_format_column_constraint
ephemeral_column_constraint with_operator generated_as_identity_column_constraint auto_increment_column_constraint
comment_column_constraint generated_as_row_column_constraint index_column_constraint
masking_policy_column_constraint not_null_column_constraint primary_key_column_constraint unique_column_constraint
watermark_column_constraint computed_column_constraint in_out_column_constraint path_column_constraint column_prefix
index partition_range partitioned_by_property partition_by_property partitioned_by_bucket partition_by_truncate
partition_by_range_property partition_by_range_property_dynamic partition_by_list_property partition_list partition
partition_bound_spec partitioned_of_property semantic_view tags tag add_partition attach_option drop_partition
replace_partition return_stmt vertica upsert call
""".split())

# Kinds only HANA can express; every other target refuses them.
HANA_ONLY_KINDS = frozenset({"storage_property", "view_parameter"})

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


EXPRESSION_KINDS = [k for k in SCHEMA.kinds if k.key not in STATEMENT_AND_DDL_KINDS]


@pytest.mark.parametrize("kind", EXPRESSION_KINDS, ids=lambda k: k.key)
def test_every_expression_kind_has_a_writer(m, kind):
    dialect = "hana" if kind.key in HANA_ONLY_KINDS else "generic"
    [text] = m.generate(minimal_tree(kind), dialect)
    assert "unsupported" not in text


def test_statement_kinds_left_out_exist(m):
    keys = {k.key for k in SCHEMA.kinds}
    assert STATEMENT_AND_DDL_KINDS <= keys
    assert HANA_ONLY_KINDS <= keys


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
STATEMENT_TEXT_KINDS = frozenset({"update", "delete", "create_synonym", "kill", "execute"})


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
