"""Each source's own spellings of the DDL the sweep draws, as templates over {t} (a table),
{c} (a column), {new} (a new name), {type}, {null} (" NULL" or " NOT NULL"), {d} (a default),
{name} (a constraint or index), {expr} (a condition), {v} (a view) and {cols} (a column list).
A form a source lacks is absent: the sweep draws only what the source takes. `table_suffixes`
are the clauses after a table's columns, each with where it fits ("any", "key" or "no key"),
over {key} (the key's columns), {order} (them in parentheses, or tuple()), {first} and {last}
(the first and last column); `create_words` the words that open a CREATE TABLE."""

_ANSI = {
    "add_column": "ALTER TABLE {t} ADD COLUMN {col}",
    "drop_column": "ALTER TABLE {t} DROP COLUMN {c}",
    "rename_column": "ALTER TABLE {t} RENAME COLUMN {c} TO {new}",
    "rename_table": "ALTER TABLE {t} RENAME TO {new}",
    "change_type": "ALTER TABLE {t} ALTER COLUMN {c} TYPE {type}",
    "set_default": "ALTER TABLE {t} ALTER COLUMN {c} SET DEFAULT {d}",
    "drop_default": "ALTER TABLE {t} ALTER COLUMN {c} DROP DEFAULT",
    "set_not_null": "ALTER TABLE {t} ALTER COLUMN {c} SET NOT NULL",
    "drop_not_null": "ALTER TABLE {t} ALTER COLUMN {c} DROP NOT NULL",
    "add_unique": "ALTER TABLE {t} ADD CONSTRAINT {name} UNIQUE ({c})",
    "add_check": "ALTER TABLE {t} ADD CONSTRAINT {name} CHECK ({expr})",
    "add_primary": "ALTER TABLE {t} ADD CONSTRAINT {name} PRIMARY KEY ({c})",
    "create_index": "CREATE INDEX {name} ON {t} ({cols})",
    "create_unique_index": "CREATE UNIQUE INDEX {name} ON {t} ({cols})",
    "drop_index": "DROP INDEX {name}",
    "create_view": "CREATE VIEW {v} AS SELECT {cols} FROM {t}",
    "replace_view": "CREATE OR REPLACE VIEW {v} AS SELECT {cols} FROM {t}",
    "drop_view": "DROP VIEW {v}",
    "drop_table": "DROP TABLE {t}",
    "drop_table_if_exists": "DROP TABLE IF EXISTS {t}",
    "create_temporary": "CREATE TEMPORARY TABLE {t} ({columns})",
    # Where a column's CHECK and UNIQUE go: in the column's definition, or as a table constraint.
    "inline_check": "{col} CHECK ({expr})",
    "table_check": "CONSTRAINT {name} CHECK ({expr})",
    "table_unique": "CONSTRAINT {name} UNIQUE ({c})",
    "table_primary": "PRIMARY KEY ({cols})",
    "inline_primary": "{col} PRIMARY KEY",
    "inline_unique": "UNIQUE",
    # Words a column definition takes: a DEFAULT, and NULL said outright.
    "column_default": "DEFAULT",
    "null": "NULL",
    "temporary_primary": "PRIMARY KEY",
}
# A source's keys that it keeps but does not enforce are drawn as none: a target's key would
# refuse the duplicates the source holds.
_UNKEYED = {"table_primary": None, "inline_primary": None, "inline_unique": None, "table_unique": None,
            "temporary_primary": None, "add_primary": None, "add_unique": None}
_NO_INDEX = {"create_index": None, "create_unique_index": None, "drop_index": None}
# T-SQL's UNIQUE holds one NULL: the probes' rows, which leave such a column NULL, are refused by
# the source too (its translation, PostgreSQL's NULLS NOT DISTINCT, is a table test's).
_ONE_NULL_UNIQUE = {"inline_unique": None, "table_unique": None, "add_unique": None, "create_unique_index": None}
_SPARK = {**_ANSI, **_UNKEYED, **_NO_INDEX,
          "inline_check": None, "table_check": None,
          "add_check": "ALTER TABLE {t} ADD CONSTRAINT {name} CHECK ({expr})",
          "set_not_null": "ALTER TABLE {t} ALTER COLUMN {c} SET NOT NULL",
          "create_temporary": None, "materialized_view": None,
          "table_suffixes": ((" USING delta", "any"), (" USING parquet", "any"),
                             (" USING delta PARTITIONED BY ({last})", "any"), ("", "any"))}

FORMS = {
    "tsql": {**_ANSI, **_ONE_NULL_UNIQUE,
             "add_column": "ALTER TABLE {t} ADD {col}",
             "rename_column": "EXEC sp_rename '{t}.{c}', '{new}', 'COLUMN'",
             "rename_table": "EXEC sp_rename '{t}', '{new}'",
             "change_type": "ALTER TABLE {t} ALTER COLUMN {c} {type}{null}",
             "set_default": "ALTER TABLE {t} ADD CONSTRAINT df_{c} DEFAULT {d} FOR {c}",
             "set_not_null": "ALTER TABLE {t} ALTER COLUMN {c} {type} NOT NULL",
             "drop_not_null": "ALTER TABLE {t} ALTER COLUMN {c} {type} NULL",
             "drop_index": "DROP INDEX {name} ON {t}",
             "replace_view": "CREATE OR ALTER VIEW {v} AS SELECT {cols} FROM {t}",
             "create_temporary": "CREATE TABLE #{t} ({columns})",
             "temporary_name": "#{t}",
             "inline_index": "INDEX {name} ({c})",
             "table_primary": "CONSTRAINT pk_{t} PRIMARY KEY CLUSTERED ({cols})",
             "drop_default": None, "materialized_view": None},
    "mysql": {**_ANSI,
              "change_type": "ALTER TABLE {t} MODIFY COLUMN {c} {type}{null}",
              "set_not_null": "ALTER TABLE {t} MODIFY {c} {type} NOT NULL",
              "drop_not_null": "ALTER TABLE {t} MODIFY {c} {type} NULL",
              "add_primary": "ALTER TABLE {t} ADD PRIMARY KEY ({c})",
              "add_index": "ALTER TABLE {t} ADD INDEX {name} ({c})",
              "add_unique_index": "ALTER TABLE {t} ADD UNIQUE KEY {name} ({c})",
              "rename_table": "RENAME TABLE {t} TO {new}",
              "drop_index": "DROP INDEX {name} ON {t}",
              "inline_index": "KEY {name} ({c})",
              "materialized_view": None},
    "postgres": {**_ANSI,
                 "create_temporary": "CREATE TEMP TABLE {t} ({columns})",
                 "materialized_view": "CREATE MATERIALIZED VIEW {v} AS SELECT {cols} FROM {t}"},
    "sqlite": {**_ANSI,
               "create_temporary": "CREATE TEMP TABLE {t} ({columns})",
               "change_type": None, "set_default": None, "drop_default": None, "set_not_null": None,
               "drop_not_null": None, "add_unique": None, "add_check": None, "add_primary": None,
               "replace_view": None, "materialized_view": None},
    "duckdb": {**_ANSI,
               "create_temporary": "CREATE TEMP TABLE {t} ({columns})",
               "add_unique": None, "add_check": None, "add_primary": "ALTER TABLE {t} ADD PRIMARY KEY ({c})",
               "materialized_view": None},
    "oracle": {**_ANSI,
               "add_column": "ALTER TABLE {t} ADD ({col})",
               "change_type": "ALTER TABLE {t} MODIFY ({c} {type})",
               "set_default": "ALTER TABLE {t} MODIFY ({c} DEFAULT {d})",
               "drop_default": "ALTER TABLE {t} MODIFY ({c} DEFAULT NULL)",
               "set_not_null": "ALTER TABLE {t} MODIFY ({c} NOT NULL)",
               "drop_not_null": "ALTER TABLE {t} MODIFY ({c} NULL)",
               "drop_table_if_exists": "DROP TABLE {t} PURGE",
               "create_temporary": "CREATE GLOBAL TEMPORARY TABLE {t} ({columns}) ON COMMIT PRESERVE ROWS",
               "materialized_view": "CREATE MATERIALIZED VIEW {v} AS SELECT {cols} FROM {t}"},
    "snowflake": {**_ANSI,
                  "change_type": "ALTER TABLE {t} ALTER COLUMN {c} SET DATA TYPE {type}",
                  "set_default": None, "add_check": None, "inline_check": None, "table_check": None,
                  "create_index": None, "create_unique_index": None, "drop_index": None,
                  "materialized_view": "CREATE MATERIALIZED VIEW {v} AS SELECT {cols} FROM {t}"},
    "clickhouse": {**_ANSI, **_NO_INDEX, "inline_unique": None, "table_unique": None, "add_unique": None,
                   "add_primary": None, "temporary_primary": None, "null_before_default": "NULL DEFAULT",
                   # A CHECK is the table's, its condition unparenthesised.
                   "inline_check": None, "table_check": "CONSTRAINT {name} CHECK {expr}",
                   "add_check": "ALTER TABLE {t} ADD CONSTRAINT {name} CHECK {expr}",
                   "rename_table": "RENAME TABLE {t} TO {new}",
                   "change_type": "ALTER TABLE {t} MODIFY COLUMN {c} {type}",
                   "set_default": "ALTER TABLE {t} MODIFY COLUMN {c} DEFAULT {d}",
                   "drop_default": "ALTER TABLE {t} MODIFY COLUMN {c} REMOVE DEFAULT",
                   "set_not_null": None, "drop_not_null": None,
                   "materialized_view": "CREATE MATERIALIZED VIEW {v} ENGINE = MergeTree ORDER BY id AS "
                                        "SELECT {cols} FROM {t}",
                   # The server's default engine is MergeTree, which needs a key or an order.
                   "table_suffixes": (("", "key"), (" ENGINE = MergeTree ORDER BY {order}", "any"),
                                      (" ENGINE = Memory", "no key"))},
    "spark": _SPARK,
    "databricks": {**_SPARK,
                   "materialized_view": "CREATE MATERIALIZED VIEW {v} AS SELECT {cols} FROM {t}",
                   "table_suffixes": ((" USING delta", "any"), ("", "any"), (" USING delta CLUSTER BY ({first})", "any"),
                                      (" USING delta PARTITIONED BY ({last})", "any"),
                                      (" USING delta TBLPROPERTIES ('delta.enableChangeDataFeed' = 'true')", "any"))},
    "bigquery": {**_ANSI, **_NO_INDEX, "inline_unique": None, "table_unique": None, "add_unique": None,
                 "inline_check": None, "table_check": None, "add_check": None, "null": None,
                 "table_primary": "PRIMARY KEY ({cols}) NOT ENFORCED", "inline_primary": "{col} PRIMARY KEY NOT ENFORCED",
                 "add_primary": "ALTER TABLE {t} ADD PRIMARY KEY ({c}) NOT ENFORCED",
                 "change_type": "ALTER TABLE {t} ALTER COLUMN {c} SET DATA TYPE {type}", "set_not_null": None,
                 "create_temporary": "CREATE TEMP TABLE {t} ({columns})",
                 "materialized_view": "CREATE MATERIALIZED VIEW {v} AS SELECT {cols} FROM {t}",
                 "table_suffixes": (("", "any"), (" CLUSTER BY {first}", "any"),
                                    (" OPTIONS (description = 'drawn')", "any"))},
    "trino": {**_ANSI, **_UNKEYED, **_NO_INDEX, "inline_check": None, "table_check": None, "add_check": None,
              "null": None, "change_type": "ALTER TABLE {t} ALTER COLUMN {c} SET DATA TYPE {type}",
              "set_not_null": None, "set_default": None, "drop_default": None, "create_temporary": None,
              "materialized_view": "CREATE MATERIALIZED VIEW {v} AS SELECT {cols} FROM {t}",
              "table_suffixes": (("", "any"), (" WITH (format = 'ORC')", "any"), (" WITH (format = 'PARQUET')", "any"))},
    "redshift": {**_ANSI, **_NO_INDEX, "inline_check": None, "table_check": None, "add_check": None,
                 "change_type": None, "set_default": None, "drop_default": None, "set_not_null": None,
                 "drop_not_null": None, "create_temporary": "CREATE TEMP TABLE {t} ({columns})",
                 "materialized_view": "CREATE MATERIALIZED VIEW {v} AS SELECT {cols} FROM {t}",
                 "table_suffixes": (("", "any"), (" DISTSTYLE EVEN", "any"), (" DISTKEY ({first}) SORTKEY ({first})", "any"),
                                    (" DISTSTYLE ALL SORTKEY ({first})", "any"))},
    "teradata": {**_ANSI, "inline_unique": None, "table_unique": None, "add_unique": None, "add_primary": None,
                 "create_unique_index": None,
                 "add_column": "ALTER TABLE {t} ADD {col}", "drop_column": "ALTER TABLE {t} DROP {c}",
                 "rename_column": "ALTER TABLE {t} RENAME {c} TO {new}", "rename_table": "RENAME TABLE {t} TO {new}",
                 "change_type": None, "set_default": None, "drop_default": None, "set_not_null": None,
                 "drop_not_null": None, "drop_table_if_exists": None,
                 "create_index": "CREATE INDEX {name} ({cols}) ON {t}", "drop_index": "DROP INDEX {name} ON {t}",
                 "replace_view": "REPLACE VIEW {v} AS SELECT {cols} FROM {t}",
                 "create_temporary": "CREATE VOLATILE TABLE {t} ({columns}) ON COMMIT PRESERVE ROWS",
                 "materialized_view": None,
                 "create_words": ("CREATE TABLE", "CREATE MULTISET TABLE", "CREATE SET TABLE"),
                 "table_suffixes": (("", "any"), (" PRIMARY INDEX ({first})", "any"), (" NO PRIMARY INDEX", "no key"),
                                    (" UNIQUE PRIMARY INDEX ({key})", "key"))},
}
# The sources whose tables another helper writes take the ANSI forms until theirs are written.
DEFAULT_FORMS = {**_ANSI, "materialized_view": None}


def forms(source):
    return {key: value for key, value in FORMS.get(source, DEFAULT_FORMS).items() if value}


# The integer type of each source's key column, and the types a key column's type change widens it to.
KEY_TYPES = {"tsql": ("INT", "BIGINT"), "mysql": ("INT", "BIGINT"), "postgres": ("integer", "bigint"),
             "sqlite": ("INTEGER", "BIGINT"), "duckdb": ("INTEGER", "BIGINT"), "oracle": ("NUMBER(10)", "NUMBER(18)"),
             "snowflake": ("INT", "NUMBER(38, 0)"), "bigquery": ("INT64", "NUMERIC"), "redshift": ("INTEGER", "BIGINT"),
             "spark": ("INT", "BIGINT"), "databricks": ("INT", "BIGINT"), "clickhouse": ("Int32", "Int64"),
             "teradata": ("INTEGER", "BIGINT"), "trino": ("INTEGER", "BIGINT")}


def key_types(source):
    return KEY_TYPES.get(source, ("INT", "BIGINT"))


# Names a source's reader takes in a literal DEFAULT only inside parentheses (MySQL's TEXT,
# BLOB and JSON columns take an expression default only).
PARENTHESISED_DEFAULTS = {
    "mysql": {"TINYTEXT", "TEXT", "MEDIUMTEXT", "LONGTEXT", "LONG", "LONG VARCHAR", "TINYBLOB", "BLOB", "MEDIUMBLOB",
              "LONGBLOB", "LONG VARBINARY", "JSON"},
}
# Names a source takes no DEFAULT, key or CHECK on at all.
NO_DEFAULT = {"tsql": {"ROWVERSION", "TIMESTAMP"}, "postgres": {"smallserial", "serial2", "serial", "serial4",
                                                                "bigserial", "serial8"},
              "mysql": {"SERIAL"}, "oracle": {"LONG", "LONG RAW", "BLOB", "CLOB", "NCLOB"}}
# Names that are NOT NULL by themselves and take no NULL, no DEFAULT, and one column a table.
SERIALS = {"postgres": {"smallserial", "serial2", "serial", "serial4", "bigserial", "serial8"}, "mysql": {"SERIAL"}}
# Sources whose serial is a unique key too.
UNIQUE_SERIALS = {"mysql"}
# Families a source compares with <> in a CHECK and keys with UNIQUE.
COMPARABLE = ("integer", "exact", "date")
