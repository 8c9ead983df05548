"""Seeds for a fuzz driver, from the SQL corpus: every statement of every corpus file in its own
dialect, behind the byte that picks that dialect (for `generate` and `transpile`, a second byte
picks the target dialect and the layout; the analysis drivers take one or two bytes of choices
there: the schema's shape, the options); for `dict_reader`, each statement's interchange
document as JSON. The analysis drivers also get statements that once broke those functions.
Also writes a dictionary of the words and symbols the corpus uses, which guides the fuzzer's
changes.

    PYTHONPATH=<build>/binding python3 fuzz/make_seeds.py CORPUS_DIR ENTRY SEED_DIR DICTIONARY
"""
import hashlib
import json
import pathlib
import sys

import _trelvane_sql as m

# The order of the dialect type: the first byte of an input picks the dialect at its position.
DIALECTS = [
    "generic", "postgresql", "mysql", "bigquery", "snowflake", "duckdb", "sqlite", "hive", "spark", "trino",
    "presto", "redshift", "tsql", "oracle", "clickhouse", "databricks", "athena", "teradata", "doris", "starrocks",
    "materialize", "risingwave", "singlestore", "cockroachdb", "tidb", "druid", "solr", "tableau", "dune", "fabric",
    "drill", "dremio", "exasol", "datafusion", "hana", "vertica",
]
# The bytes of choices each driver reads after the dialect byte.
CHOICE_BYTES = {"generate": 1, "transpile": 1, "optimize": 1, "qualify_annotate": 2, "lineage": 1,
                "openlineage": 2, "analyze_query": 1, "diff": 1, "validate": 2}
ANALYSIS_ENTRIES = {"optimize", "qualify_annotate", "lineage", "openlineage", "analyze_query", "diff", "validate"}


def union_chain(n):
    return " UNION ALL ".join(f"SELECT {i} AS a, b FROM t{i}" for i in range(n))


def nested_derived_tables(n):
    return "SELECT a FROM (" * n + "SELECT a FROM t" + "".join(f") AS s{i}" for i in range(n))


# Generic statements that once broke the analysis functions: a column no scope holds looked up
# in the schema, GROUP BY positions naming a tuple of literals or an alias inside its own
# output, a long UNION chain, deep derived tables, a table with a column every table has.
ANALYSIS_REPROS = [
    "SELECT 1 FROM f(a)", "CREATE VIEW v AS SELECT a", "SELECT a FROM f(a)", "SELECT (1, 2) GROUP BY 1",
    "SELECT (1,) GROUP BY 1", "SELECT (1, p) AS p GROUP BY p", "SELECT (a, 2), b FROM t GROUP BY 1",
    union_chain(64), nested_derived_tables(200), "SELECT a FROM t JOIN u ON t.a = u.a WHERE a IN (SELECT a FROM v)",
]
# Choices that give the schema every odd name and each column in every table, where the faults show.
REPRO_CHOICES = (8 | 1, 8 | 2 | 4, 8 | 16 | 64)
# Corpus folders that are not named for their dialect.
FOLDER_DIALECTS = {"mssql": "tsql"}


def corpus_files(root):
    files = [(path, FOLDER_DIALECTS.get(path.parent.name, path.parent.name))
             for path in sorted(root.glob("clickbench/*/*.sql"))]
    files += [(path, "spark") for path in sorted(root.glob("tpc*/*.sql"))]
    # A fuzzer seeded from nothing still runs, and finds next to nothing: a missing corpus is an error.
    if not files:
        sys.exit(f"make_seeds.py: no corpus files under {root}")
    return files


def statements(root):
    """(dialect, statement text, tree) for every statement the reader reads."""
    for path, dialect in corpus_files(root):
        text = path.read_text()
        pieces = [line for line in text.splitlines() if line.strip()] if path.name == "queries.sql" else [text]
        for piece in pieces:
            try:
                trees = m.parse(piece, read=dialect)
            except m.TrelvaneError:
                continue
            for tree in trees:
                yield dialect, piece.strip().rstrip(";"), tree


def choices(entry, n):
    """The choice bytes of the n-th seed: the target and layout for generate and transpile,
    spread over every value for the others."""
    if entry in ("generate", "transpile"):
        return bytes([n % (2 * len(DIALECTS))])
    return bytes((n * (37 + 64 * k)) % 256 for k in range(CHOICE_BYTES.get(entry, 0)))


def seeds(entry, root):
    for n, (dialect, sql, tree) in enumerate(statements(root)):
        if entry == "dict_reader":
            yield json.dumps(tree.to_dict()).encode()
        else:
            yield bytes([DIALECTS.index(dialect)]) + choices(entry, n) + sql.encode()
    if entry in ANALYSIS_ENTRIES:
        for sql in ANALYSIS_REPROS:
            for choice in REPRO_CHOICES:
                yield bytes([0]) + bytes([choice] * CHOICE_BYTES[entry]) + sql.encode()


def dictionary(root):
    words = set()
    for dialect, sql, _ in statements(root):
        for token in m.tokenize(sql, dialect):
            text = token["text"]
            if token["token_type"] not in ("VAR", "IDENTIFIER", "NUMBER", "STRING") and 0 < len(text) <= 32:
                words.add(text.upper())
    return sorted(words)


def dictionary_entry(word):
    """A word as the fuzzer's dictionary quotes it: printable ASCII as is, other bytes as \\xHH."""
    out = []
    for byte in word.encode():
        char = chr(byte)
        out.append("\\" + char if char in '\\"' else char if 32 <= byte < 127 else f"\\x{byte:02X}")
    return '"' + "".join(out) + '"'


def main():
    root, entry, seed_dir, dictionary_file = sys.argv[1:5]
    root, seed_dir = pathlib.Path(root), pathlib.Path(seed_dir)
    seed_dir.mkdir(parents=True, exist_ok=True)
    for seed in seeds(entry, root):
        (seed_dir / hashlib.sha1(seed).hexdigest()[:16]).write_bytes(seed)
    with open(dictionary_file, "w") as out:
        for word in dictionary(root):
            out.write(dictionary_entry(word) + "\n")


if __name__ == "__main__":
    main()
