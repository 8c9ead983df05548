"""The open read losses (tests/python/read_losses_open.tsv) grouped by cause and counted: a fuzz
driver's input; a call of a name the dialect's own function list lacks (another dialect's call,
respelled by a rule for the name); else another dialect's form or type.

    PYTHONPATH=build/binding python3 dev/read_loss_causes.py [--rows]
"""

import ast
import collections
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "tests", "python"))
sys.path.append(HERE)  # after the tests' read_losses, which dev/ names too

import dialect_function_names  # noqa: E402
import read_losses  # noqa: E402

# The module's dialect names by the function table's enumerators.
_ENUMERATORS = {"postgres": "PostgreSQL", "tsql": "TSQL", "hana": "HANA", "tidb": "TiDB", "duckdb": "DuckDB",
                "mysql": "MySQL", "sqlite": "SQLite", "bigquery": "BigQuery", "clickhouse": "ClickHouse",
                "cockroachdb": "CockroachDB", "datafusion": "DataFusion", "risingwave": "RisingWave",
                "singlestore": "SingleStore", "starrocks": "StarRocks"}

# A word of the table, as repr wrote it.
_REPR = re.compile(r"'(?:[^'\\\\]|\\\\.)*'|\"(?:[^\"\\\\]|\\\\.)*\"")


def function_lists():
    with open(dialect_function_names.TABLE) as table:
        listed = dialect_function_names.resolved(table.read())
    return {dialect.casefold(): names for dialect, names in listed.items()} | \
        {module: listed[enumerator] for module, enumerator in _ENUMERATORS.items()}


def cause(source, dialect, sql, missing, lists):
    if source.startswith("fuzz"):
        return "fuzz texts"
    names = lists.get(dialect)
    called = {name.upper() for name in re.findall(r"([A-Za-z_][A-Za-z0-9_]*)\s*\(", sql)}
    if names is not None and any(word.upper() in called and word.upper() not in names for word in missing):
        return "another dialect's call"
    return "another dialect's form or type"


def main():
    texts = {read_losses.digest(sql): (source, sql) for source, _, sql in read_losses.statements()}
    lists = function_lists()
    by_cause, by_dialect = collections.Counter(), collections.Counter()
    rows = []
    for (dialect, key), words in read_losses.open_losses().items():
        source, sql = texts[key]
        missing = [ast.literal_eval(word) for word in _REPR.findall(words)]
        found = cause(source, dialect, sql, missing, lists)
        by_cause[found] += 1
        by_dialect[dialect] += 1
        rows.append((found, dialect, words, sql[:120]))
    print(f"{sum(by_cause.values())} open")
    for name, count in by_cause.most_common():
        print(f"  {count:>4}  {name}")
    print("by dialect: " + ", ".join(f"{d} {n}" for d, n in sorted(by_dialect.items())))
    if "--rows" in sys.argv[1:]:
        for row in sorted(rows):
            print("\t".join(row[:3]) + "\t" + repr(row[3]))


if __name__ == "__main__":
    main()
