"""Seeds for a fuzz driver, from the SQL corpus: every statement of every corpus file in its own
dialect, behind the byte that picks that dialect (for `generate` and `transpile`, a second byte
picks the target dialect and the layout); for `dict_reader`, each statement's interchange
document as JSON. Also writes a dictionary of the words and symbols the corpus uses, which
guides the fuzzer's changes.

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
# Corpus folders that are not named for their dialect.
FOLDER_DIALECTS = {"mssql": "tsql"}


def corpus_files(root):
    for path in sorted(root.glob("clickbench/*/*.sql")):
        yield path, FOLDER_DIALECTS.get(path.parent.name, path.parent.name)
    for path in sorted(root.glob("tpc*/*.sql")):
        yield path, "spark"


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


def seeds(entry, root):
    for n, (dialect, sql, tree) in enumerate(statements(root)):
        byte = bytes([DIALECTS.index(dialect)])
        if entry == "dict_reader":
            yield json.dumps(tree.to_dict()).encode()
        elif entry in ("generate", "transpile"):
            yield byte + bytes([n % (2 * len(DIALECTS))]) + sql.encode()
        else:
            yield byte + sql.encode()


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
