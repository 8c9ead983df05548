"""Every statement of the shared corpus parses in its own dialect, and what that dialect's writer
writes from the tree keeps every clause of the statement: each name, literal and clause word of
the input is still there, as often as it was written."""

import collections
import pathlib

import pytest

CORPUS = pathlib.Path(__file__).resolve().parents[3] / "shared" / "corpus"
FOLDER_DIALECTS = {"mssql": "tsql"}  # corpus folders not named for their dialect

# Words that begin a clause or a predicate: none may go missing.
CLAUSE_WORDS = {
    "SELECT", "FROM", "WHERE", "GROUP", "HAVING", "ORDER", "LIMIT", "OFFSET", "FETCH", "TOP", "JOIN", "ON", "USING",
    "UNION", "INTERSECT", "EXCEPT", "WITH", "QUALIFY", "WINDOW", "OVER", "PARTITION", "ROWS", "RANGE", "PRECEDING",
    "FOLLOWING", "DISTINCT", "CASE", "WHEN", "THEN", "ELSE", "IN", "BETWEEN", "LIKE", "ILIKE", "EXISTS", "NOT", "AND",
    "OR", "IS", "NULL", "ASC", "DESC", "NULLS", "FIRST", "LAST", "ROLLUP", "CUBE", "SAMPLE", "SETTINGS", "FORMAT",
    "PREWHERE", "FINAL",
}
# Type names the writers spell in their own way (INTEGER as INT, TEXT as VARCHAR, ...).
TYPE_WORDS = {"INTEGER", "INT", "SMALLINT", "BIGINT", "TEXT", "VARCHAR", "CHAR", "NUMERIC", "STRING", "DATE", "TIMESTAMP"}


def corpus_statements():
    files = [(p, "spark", False) for p in sorted(CORPUS.glob("tpc*/*.sql"))]
    for folder in sorted(CORPUS.glob("clickbench/*")):
        dialect = FOLDER_DIALECTS.get(folder.name, folder.name)
        files += [(folder / "queries.sql", dialect, True), (folder / "create.sql", dialect, False)]
    for path, dialect, one_per_line in files:
        if not path.exists():
            continue
        text = path.read_text()
        pieces = text.splitlines() if one_per_line else text.split(";")
        for piece in pieces:
            if piece.strip():
                yield f"{path.parent.name}/{path.name}", dialect, piece


# Doris and StarRocks read "..." as a string where the reader takes a quoted name (PROPERTIES
# ("replication_num" = "1")); their writer spells such values as strings.
STRINGS_IN_DOUBLE_QUOTES = {"doris", "starrocks"}


def kept_words(m, sql, dialect):
    """Names (not call names or type words), literals and clause words of the text, counted."""
    tokens = m.tokenize(sql, dialect)
    words = collections.Counter()
    for i, token in enumerate(tokens):
        kind, text = token["token_type"], token["text"]
        after = tokens[i + 1]["token_type"] if i + 1 < len(tokens) else ""
        before = [t["text"].upper() for t in tokens[max(0, i - 2):i]]
        if kind == "QUOTED_IDENTIFIER" and dialect in STRINGS_IN_DOUBLE_QUOTES:
            words["string " + text.lower()] += 1
        elif kind in ("VAR", "IDENTIFIER", "QUOTED_IDENTIFIER"):
            if after != "L_PAREN" and text.upper() not in TYPE_WORDS:
                words["name " + text.lower()] += 1
        elif kind == "NUMBER":
            # A type's length is the writer's to spell (ClickHouse's String has none).
            if not (len(before) == 2 and before[1] == "(" and before[0] in TYPE_WORDS):
                words["number " + repr(float(text))] += 1
        elif "STRING" in kind:
            words["string " + text.lower()] += 1  # unit names are written in upper case
        elif text.upper() in CLAUSE_WORDS:
            words["word " + text.upper()] += 1
    return words


@pytest.fixture(scope="module")
def statements():
    found = list(corpus_statements())
    if not found:
        pytest.skip("no corpus on this machine")
    return found


def test_every_corpus_statement_parses_in_its_own_dialect(m, statements):
    failures = []
    for where, dialect, sql in statements:
        try:
            m.parse(sql, dialect)
        except m.TrelvaneError as error:
            failures.append(f"{where} [{dialect}]: {error}")
    assert not failures, "\n".join(failures[:20])


def test_writing_a_corpus_statement_keeps_every_clause(m, statements):
    failures = []
    for where, dialect, sql in statements:
        written = "\n".join(tree.sql(dialect=dialect) for tree in m.parse(sql, dialect))
        lost = kept_words(m, sql, dialect) - kept_words(m, written, dialect)
        if lost:
            failures.append(f"{where} [{dialect}] lost {dict(lost)}: {written[:200]}")
    assert not failures, "\n".join(failures[:20])
