"""What the writer writes in a dialect, that dialect's reader reads, and writing what it read
gives the same text: over every statement of the SQL corpus written in every dialect, and for
the forms each dialect writes in a shape of its own."""

import collections
import itertools
import pathlib
import re
import sqlite3
import warnings

import pytest


CORPUS = pathlib.Path(__file__).resolve().parents[3] / "shared" / "corpus"
# Corpus folders that are not named for their dialect.
FOLDER_DIALECTS = {"mssql": "tsql"}


def corpus_statements(m):
    """(source dialect, tree) for every statement of the corpus its own dialect reads."""
    files = [(p, FOLDER_DIALECTS.get(p.parent.name, p.parent.name)) for p in sorted(CORPUS.glob("clickbench/*/*.sql"))]
    files += [(p, "spark") for p in sorted(CORPUS.glob("tpc*/*.sql"))]
    for path, dialect in files:
        text = path.read_text()
        pieces = [line for line in text.splitlines() if line.strip()] if path.name == "queries.sql" else [text]
        for piece in pieces:
            try:
                trees = m.parse(piece, read=dialect)
            except m.TrelvaneError:
                continue  # what the reader refuses is the parser tests' business
            for tree in trees:
                yield dialect, tree


# Known gaps: (why, target dialects or None for any, only for trees read in another dialect,
# pattern found in the written text near the first difference or the refused position).
KNOWN_GAPS = [
    ("generate writes each clause of the tree in any dialect; a table layout clause the target has no "
     "form for is written as it was read, and the target's reader refuses it",
     None, True, r"DUPLICATE KEY|ENGINE = MergeTree|STORED AS PARQUET|EXTERNAL TABLE|\) CLUSTER BY|VARCHAR\(MAX\)"),
    ("SingleStore's SORT KEY / SORT INDEX of a column list is written with a blank before the list "
     "by the other dialects' column writers", None, True, r"SORT (KEY|INDEX) \("),
    ("a T-SQL date part name is kept as written (minute), which the MySQL family reads back as a "
     "column named by a keyword", {"doris", "singlestore"}, True, r"\(minute[ ,]"),
    ("function names keep the case they were read in where the target writes names as written "
     "(BigQuery) or in lower case (DataFusion), but not once read back", {"bigquery", "datafusion"}, True,
     r"\bround\(|convert\(VARCHAR"),
    ("the MySQL family's LENGTH counts bytes and is read as a call by its name, kept in the case it was "
     "read in; other dialects read it back as their LENGTH of characters", None, True, r"(?i)\blength\("),
]


def near(text, at, before=80, after=40):
    return text[max(0, at - before):at + after]


def round_trip_failures(m, source, tree, dialect):
    """What goes wrong writing the tree in the dialect and reading it back: None, or
    (window of the first written text, what came back)."""
    try:
        first = tree.sql(dialect=dialect)
    except m.GenerateError:
        return None  # refused: nothing written, nothing to read back
    try:
        second = m.parse_one(first, read=dialect).sql(dialect=dialect)
    except m.TrelvaneError as error:
        column = re.search(r"line 1, column (\d+)", str(error))
        return near(first, int(column.group(1)) - 1 if column else 0), str(error)
    if first == second:
        return None
    at = next((i for i, (a, b) in enumerate(zip(first, second)) if a != b), min(len(first), len(second)))
    return near(first, at), near(second, at)


def known_gap(source, dialect, window):
    for reason, dialects, foreign_only, pattern in KNOWN_GAPS:
        if (dialects is None or dialect in dialects) and (not foreign_only or source != dialect):
            if re.search(pattern, window):
                return reason
    return None


@pytest.mark.skipif(not CORPUS.is_dir(), reason="the SQL corpus is not beside the repository")
def test_corpus_written_in_every_dialect_reads_back_as_written(m):
    dialects = m.dialects()
    statements = list(corpus_statements(m))
    assert len(statements) > 1000
    unexplained, gaps = [], collections.Counter()
    for source, tree in statements:
        for dialect in dialects:
            failure = round_trip_failures(m, source, tree, dialect)
            if failure is None:
                continue
            reason = known_gap(source, dialect, failure[0])
            if reason:
                gaps[reason] += 1
            else:
                unexplained.append((f"{source} -> {dialect}", *failure))
    assert not unexplained, "\n".join(f"{who}:\n  written: {a!r}\n  back:    {b!r}" for who, a, b in unexplained[:10])


# Forms a dialect writes in a shape of its own: each reads back in that dialect and is written
# the same way again.
OWN_FORMS = [
    ("singlestore", "SELECT CAST(1 AS INT)", "SELECT 1 :> INT"),
    # Snowflake writes BigQuery's WITH OFFSET form and reads its name as BigQuery does; the name
    # after WITH ORDINALITY stays the table's.
    ("snowflake", "SELECT * FROM UNNEST(a) WITH ORDINALITY AS u (x, i)", "SELECT * FROM UNNEST(a) WITH OFFSET AS offset AS u(x, i)"),
    ("snowflake", "SELECT * FROM UNNEST(a) WITH OFFSET o", "SELECT * FROM UNNEST(a) WITH OFFSET AS o"),
    ("snowflake", "SELECT * FROM UNNEST(a) AS u WITH OFFSET AS o", "SELECT * FROM UNNEST(a) AS u WITH OFFSET AS o"),
    # A base window named by a keyword is written quoted, and read so.
    ("postgres", "SELECT RANK() OVER (FULL PARTITION BY a ORDER BY b) FROM t", 'SELECT RANK() OVER ("full" PARTITION BY a ORDER BY b) FROM t'),
    # AS is no count of TOP: TOP AS x is a column named TOP, which T-SQL, whose TOP opens a row
    # limit, is given quoted.
    ("generic", "SELECT TOP AS x LIMIT 1", "SELECT TOP AS x LIMIT 1"),
    ("tsql", "SELECT TOP AS x", "SELECT [TOP] AS x"),
    # A call after a keyword qualifier reads its arguments as one after a name does.
    ("postgres", "SELECT TO.f(a, b + 1)", 'SELECT "to".f(a, b + 1)'),
    # BigQuery's typed array literal is made of an array type and the elements in brackets.
    ("bigquery", "SELECT CAST(ARRAY[] AS INT[]), ARRAY[1]::INT[]", "SELECT ARRAY<INT64>[], CAST(ARRAY[1] AS INT64)[NULL]"),
    # MySQL and StarRocks write a table sample's size without parentheses, and read it so.
    ("mysql", "SELECT * FROM t TABLESAMPLE BERNOULLI (10)", "SELECT * FROM t TABLESAMPLE BERNOULLI 10 PERCENT"),
    ("starrocks", "SELECT * FROM t AS s TABLESAMPLE SYSTEM (10 ROWS) REPEATABLE (3), u",
     "SELECT * FROM t AS s TABLESAMPLE SYSTEM 10 ROWS SEED (3), u"),
    # ClickHouse's SAMPLE takes a ratio or a count with an offset, Teradata's a list of sizes.
    ("clickhouse", "SELECT * FROM t SAMPLE 1/10 OFFSET 1/2", "SELECT * FROM t SAMPLE 1 / 10 OFFSET 1 / 2"),
    ("clickhouse", "SELECT * FROM t AS s SAMPLE 10000", "SELECT * FROM t AS s SAMPLE 10000"),
    ("teradata", "SELECT * FROM t SAMPLE 10, 0.25", "SELECT * FROM t SAMPLE 10, 0.25"),
    # ClickHouse reads FINAL before SAMPLE only.
    ("clickhouse", "SELECT * FROM t AS s FINAL SAMPLE 1/10 OFFSET 1/2", "SELECT * FROM t AS s FINAL SAMPLE 1 / 10 OFFSET 1 / 2"),
    ("clickhouse", "SELECT * FROM t SAMPLE 0.1 FINAL", "SELECT * FROM t FINAL SAMPLE 0.1"),
    # The alias of a parenthesized statement holds the comments before its AS, once: the
    # parentheses kept them too, one more each round.
    ("generic", "(a) /* t */ AS a", "(a) AS a /* t */"),
    ("drill", "(* - s) /* t */ AS (b, c)", "(* - s) AS (b, c) /* t */"),
    # Spark and Hive read LIMIT before a call opened by a keyword as the clause, not as an alias:
    # 9D is written as such a call.
    ("spark", "SELECT t LIMIT 9D", "SELECT t LIMIT CAST(9 AS DOUBLE)"),
    ("hive", "SELECT t LIMIT CASE WHEN a THEN 1 END", "SELECT t LIMIT CASE WHEN a THEN 1 END"),
    ("spark", "SELECT t LIMIT FROM x", "SELECT t AS LIMIT FROM x"),
    ("spark", "SELECT e LIMIT 2o", "SELECT e LIMIT 2o"),
    # ... nor before a literal, a sign or a placeholder, which follow no alias: TOP's count of any
    # kind is written there.
    ("hive", 'SELECT TOP "a b," x', "SELECT x LIMIT 'a b,'"),
    ("spark", "SELECT TOP NULL x", "SELECT x LIMIT NULL"),
    ("spark", "SELECT TOP (-1) x", "SELECT x LIMIT -1"),
    ("hive", "SELECT TOP X'00' x", "SELECT x LIMIT x'00'"),
    ("spark", "SELECT TOP INTERVAL 1 DAY x", "SELECT x LIMIT INTERVAL '1' DAY"),
    ("hive", "SELECT TOP :a x", "SELECT x LIMIT :a"),
    ("spark", "SELECT TOP ${b} x", "SELECT x LIMIT ${b}"),
    # @ glued to a name reads the name as it reads alone: PI is the call without parentheses.
    ("postgres", "@Pi", "ABS(PI)"),
    ("duckdb", "SELECT @current_date", "SELECT ABS(CURRENT_DATE)"),
    # A comment before statement text kept as written is the statement's, even where the text
    # holds a copy of it; one after a clause word read as a field stays with the field.
    ("datafusion", "ls-$--X\n)--X", "ls-$ /* X */ ) /* X */"),
    ("hive", "/* X */ ls-$ /* X */ )", "ls-$ /* X */ ) /* X */"),
    ("dremio", "/* X */ /* ; */ ls-$ /* X */ )", "ls-$ /* X */ ) /* X */ /* ; */"),
    ("postgres", "/* X */ CREATE FUNCTION f() RETURNS INT AS $$ /* X */ SELECT 1 $$ LANGUAGE sql",
     "CREATE FUNCTION f() RETURNS INT AS $$ /* X */ SELECT 1 $$ LANGUAGE sql /* X */"),
    ("hive", "s.--C\nFROM!s", "s.FROM /* C */!s"),
    ("generic", "SELECT s.WHERE /* C */ + 1", "SELECT s.WHERE /* C */ + 1"),
    # FORMAT reads parentheses around its value as its own: a parenthesized format takes the comma.
    ("spark", "SELECT CAST(y AS l,(2))", "SELECT CAST(y AS l, (2))"),
    # \xNN in a byte string is one byte: U+0080, two bytes, is written as itself.
    ("bigquery", "SELECT B\"\x80\x9f\x7f\"", "SELECT b'\x80\x9f\\x7f'"),
    # A comment after a comma closing the projection list is its last item's.
    ("clickhouse", "SELECT * EXCEPT (a), #E\n", "SELECT * /* E */ EXCEPT (a)"),
    ("clickhouse", "SELECT a, -- E\n", "SELECT a /* E */"),
    # LONGVARCHAR is the target's own VARCHAR.
    ("oracle", "SELECT CAST(x AS LONGVARCHAR)", "SELECT CAST(x AS VARCHAR2)"),
    ("bigquery", "SELECT CAST(x AS LONGVARCHAR)", "SELECT CAST(x AS STRING)"),
    # A nested comment in statement text kept as written is the text's own.
    ("clickhouse", "SET/*/**/*/-", "SET/*/**/*/-"),
    ("clickhouse", "SET a /* x /* y */ z */ b", "SET a /* x /* y */ z */ b"),
    # A line comment opened by "---" is found after its second "--" too, as the reader reads it.
    ("clickhouse", "SET 3e---\x01\n-", "SET 3e---\x01\n-"),
    # A column named DISTINCT or ALL first in a call's parentheses takes quotes, or it reads as
    # the call's quantifier.
    ("clickhouse", "N(+DISTINCT+U)", 'N("DISTINCT" + U)'),
    ("generic", "SELECT f(+all, b) FROM t", 'SELECT F("all", b) FROM t'),
    # A body kept as written that ends in a line comment ends it with a line break before END.
    ("mysql", "CREATE TRIGGER t BEFORE INSERT ON x FOR EACH ROW BEGIN SET a = 1; -- a\nEND",
     "CREATE TRIGGER t BEFORE INSERT ON x FOR EACH ROW BEGIN SET a = 1; -- a\n END"),
    # :> has no place for a format: the CAST call keeps it.
    ("singlestore", "SELECT CAST(a AS DATE FORMAT 'YYYY')", "SELECT CAST(a AS DATE FORMAT 'YYYY')"),
    # A Spark temporary table names a format once: its own, or PARQUET where it had none.
    ("spark", "CREATE TEMPORARY TABLE t (a INT)", "CREATE TEMPORARY TABLE t (a INT) USING PARQUET"),
    ("databricks", "CREATE TEMPORARY TABLE t (a INT) USING ORC", "CREATE TEMPORARY TABLE t (a INT) USING ORC"),
    # COUNT of one tuple keeps its parentheses: COUNT(a, b) reads as another call.
    ("clickhouse", "SELECT COUNT((*+se, b)), COUNT(+(a, b)), COUNT(DISTINCT (a, b))",
     "SELECT COUNT((* + se, b)), COUNT((a, b)), COUNT(DISTINCT a, b)"),
    ("generic", "SELECT COUNT((a, b))", "SELECT COUNT((a, b))"),
    # A star's qualifier named by an operator word takes quotes, or the word reads as the operator.
    ("oracle", "SELECT a ** NOT.*", 'SELECT POWER(a, "NOT".*)'),
    # A quoted type name keeps the quotes inside it, whichever quotes it was read in.
    ("datafusion", 'SELECT E::`","`, CAST(E AS `a"b`)', 'SELECT CAST(E AS `","`), CAST(E AS "a""b")'),
    # Redshift's CONCAT written as || keeps a comparison, predicate or connective argument in
    # parentheses, which bind more loosely than || (x = 1 || y is x = (1 || y)).
    ("redshift", "SELECT CONCAT(x IS NULL, y), CONCAT(a, x AND y), CONCAT(x + 1, UPPER(y)), CONCAT_WS(a = b, c, d)",
     "SELECT (x IS NULL) || y, a || (x AND y), x + 1 || UPPER(y), c || (a = b) || d"),
    ("singlestore", "SELECT TRY_CAST(a AS DATE)", "SELECT a !:> DATE"),
    # An operation cast there keeps parentheses, or the cast takes its last operand alone
    # (x + 1 :> INT is x + (1 :> INT)); so do the forms no :> is read after.
    ("singlestore", "SELECT CAST(x + 1 AS INT), CAST(x IN (1) AS INT), TRY_CAST(-x AS INT), CAST(CASE WHEN a THEN 1 END AS INT), CAST(F(x) AS INT)",
     "SELECT (x + 1) :> INT, (x IN (1)) :> INT, (-x) !:> INT, (CASE WHEN a THEN 1 END) :> INT, F(x) :> INT"),
    ("duckdb", "SELECT STRUCT()", "SELECT {}"),
    # A colon parameter named from a digit keeps its quotes: :9a bare reads as :9 AS a.
    ("presto", 'SELECT :"9a", :"Y", :"12"', 'SELECT :"9a", :Y, :"12"'),
    ("hive", "SELECT :`9a`", "SELECT :`9a`"),
    # EXTRACT reads a unit word: a unit held in an expression stays DATE_PART's
    ("postgres", "SELECT DATEPART(a / b, d)", "SELECT DATE_PART(a / b, d)"),
    ("dremio", "SELECT DATE_PART(a || b, d)", "SELECT DATE_PART(a || b, d)"),
    # a placeholder takes casts as any operand does
    ("singlestore", "SELECT CAST(? AS INT), ? :> TEXT", "SELECT ? :> INT, ? :> TEXT"),
    # FETCH reads a count that is a name opening with digits
    ("hive", "SELECT a FETCH FIRST 10x PERCENT ROWS ONLY", "SELECT a FETCH FIRST 10x PERCENT ROWS ONLY"),
    # FETCH reads no count that opens with a keyword: a column named by one takes parentheses
    # (and quotes, IN being one of Oracle's reserved words)
    ("oracle", "SELECT a FROM t LIMIT IN", 'SELECT a FROM t FETCH FIRST ("IN") ROWS ONLY'),
    # MySQL reads @"a" as the text 'a': a quoted variable name takes backticks
    ("mysql", 'SELECT @`a`, @"b", @`c``d`', "SELECT @`a`, @'b', @`c``d`"),
    ("starrocks", "SELECT @`a`", "SELECT @`a`"),
    # Exasol's IF whose condition opens with a parenthesis would read back as its call form
    ("exasol", "SELECT IF((a, b) > 0, 1, 2), IF(a > 0, 1, 2)", "SELECT CASE WHEN (a, b) > 0 THEN 1 ELSE 2 END, IF a > 0 THEN 1 ELSE 2 ENDIF"),
    # a point after a name ending in # reaches into it, also when the name opens with digits
    ("hive", "SELECT 3x#.\n5, a#.5", "SELECT 3x#.5, a#.5"),
    # A quoted $ parameter is all name, even ending like a sort direction ($"a" DESC read back as
    # an alias).
    ("generic", "SELECT $`a DESC`, $`b(10) ASC`", 'SELECT $"a DESC", $"b(10) ASC"'),
    # ... as is one whose first word ends in $, which bare opens a dollar-quoted string where its
    # tag comes again later (here in the comment written after it).
    ("sqlite", "-- $z$\n$z$", '$"z$" /* $z$ */'),
    ("tsql", "SELECT $z$, $a$b, $ab", "SELECT $[z$], $[a$b], $ab"),
    # ClickHouse reads such a name as a column, quoted where it opens with a tag, even when no
    # tag comes later as it was read; $a and a$ open none.
    ("clickhouse", "//$z$ $y$\n$z$ / $y$x + $a + a$", '"$z$" / "$y$x" + $a + a$ /* $z$ $y$ */'),
    # An interval of neither unit nor string amount before + keeps parentheses, or the amount
    # takes in the sum (INTERVAL (*) + INTERVAL 4 is one interval).
    ("duckdb", "SELECT INTERVAL * 4, INTERVAL -1 2, INTERVAL '1' 2",
     "SELECT (INTERVAL (*)) + INTERVAL 4, (INTERVAL (-1)) + INTERVAL 2, INTERVAL '1' + INTERVAL 2"),
    ("generic", "SELECT INTERVAL 1 2 3", "SELECT (INTERVAL 1) + (INTERVAL 2) + INTERVAL 3"),
    # Drill's ILIKE is written as the quoted word, which it reads as the operator before an
    # operand and as an alias where the expression ends.
    ("drill", "SELECT a ~~* b, a !~~* b, a ILIKE ANY ('x'), a `ILIKE` FROM t",
     "SELECT a `ILIKE` b, a NOT `ILIKE` b, a `ILIKE` ANY('x'), a AS `ILIKE` FROM t"),
    # Statement text keeps a back-quoted name apart from a word it touched, which before the
    # name's double quotes would read as a string prefix (R"x" is a raw string).
    ("presto", "RM+R`x` b, N`y`", 'RM+R "x" b, N "y"'),
    # A column named interval before AS is the column, not an interval of a column named AS.
    ("clickhouse", "SELECT INTERVAL D", "SELECT INTERVAL AS D"),
    ("postgres", "SELECT INTERVAL AS D FROM t", 'SELECT "interval" AS D FROM t'),
    # "((" at a statement's start is nested queries unless an expression goes on after them.
    ("vertica", "((a!)!)! + b", "((a!)!)! + b"),
    ("generic", "((a) + 1) + b", "((a) + 1) + b"),
    # SOME's query is in parentheses of its own, as ANY's is (once written ANY(SELECT 1)).
    ("postgres", "SELECT a = SOME (SELECT 1)", "SELECT a = ANY (SELECT 1)"),
    ("spark", 'SELECT b"a\'b", b""', "SELECT X'612762', X''"),
    ("databricks", 'SELECT b"\t"', "SELECT X'09'"),
    # Hive and MySQL read b'...' as bits too: their bytes are written as their hex strings are.
    ("hive", 'SELECT B"a\\\\b", b""', "SELECT x'615c62', x''"),
    ("mysql", 'SELECT b"ab"', "SELECT x'6162'"),
    ("starrocks", 'SELECT B"ab"', "SELECT x'6162'"),
    # A byte string's escapes are read in single quotes as in double quotes: its text is its
    # value, which the writer escapes again.
    ("bigquery", "SELECT b'a\\\\b', b'\\x41', b'\\'', b'\\n', b\"\\n\", b'\\z'",
     "SELECT b'a\\\\b', b'A', b'\\'', b'\\x0a', b'\\x0a', b'\\\\z'"),
    # ... its escapes of one letter and of three octal digits too.
    ("bigquery", "SELECT b'\\a\\v\\f\\b\\?\\`', b'\\101\\x4', b\"\\X41\\0\"",
     "SELECT b'\\x07\\x0b\\x0c\\x08?`', b'A\\x04', b'A\\x00'"),
    ("duckdb", "SELECT {'a': 1, 'b': {'c': 2}}", "SELECT {'a': 1, 'b': {'c': 2}}"),
    ("hana", "SELECT LENGTH(a), ABS(b), UPPER(c), COALESCE(a, b), STDDEV_SAMP(a), CONCAT(a, b) FROM t",
     "SELECT LENGTH(a), ABS(b), UPPER(c), COALESCE(a, b), STDDEV_SAMP(a), CONCAT(a, b) FROM t"),
    ("hana", "SELECT a, GROUPING(a) FROM t GROUP BY GROUPING SETS ((a), ())",
     "SELECT a, GROUPING(a) FROM t GROUP BY GROUPING SETS ((a), ())"),
    ("hana", "SELECT a FROM t GROUP BY ROLLUP (a, b)", "SELECT a FROM t GROUP BY ROLLUP(a, b)"),
    ("hana", "SELECT a FROM t GROUP BY CUBE (a)", "SELECT a FROM t GROUP BY CUBE(a)"),
    ("vertica", "SELECT x + INTERVAL 60 DAY", "SELECT x + INTERVAL '60 DAY'"),
    ("vertica", "SELECT INTERVAL '60 DAY'", "SELECT INTERVAL '60 DAY'"),
    # POSITION reads its arguments as operands of the bitwise operators: a comparison, predicate
    # or connective among them keeps parentheses.
    ("clickhouse", "SELECT INSTR(r < r, i), INSTR(a, b AND c)", "SELECT POSITION((r < r), i), POSITION(a, (b AND c))"),
    ("postgres", "SELECT STRPOS(a IS NULL, b = c)", "SELECT POSITION((b = c) IN (a IS NULL))"),
    # FORMAT reads one operand: a cast's format that is an operation or a tuple keeps the comma
    # it was read with.
    ("spark", "SELECT CAST(x AS l, (5, 4)), CAST(y AS INT, a + b), CAST(z AS INT, 'f')",
     "SELECT CAST(x AS l, (5, 4)), CAST(y AS INT, a + b), CAST(z AS INT FORMAT 'f')"),
    # ClickHouse names its functions case-sensitively: match, never MATCH.
    ("clickhouse", "SELECT match(a, 'x')", "SELECT match(a, 'x')"),
    # A SET name keeps a typed number as written, not as the cast it reads as elsewhere.
    ("spark", "SET LL, a, b.999L, c:2S = 1", "SET LL, a, b.999L, c:2S = 1"),
    # a !~ b in parentheses as a source is written as NOT and a call, which reads back as that.
    ("bigquery", "SELECT * FROM (a !~ b) H", "SELECT * FROM (NOT REGEXP_LIKE(a, b)) AS H"),
    # ?: in parentheses as a source is written as IF, which reads back as the expression it was;
    # ClickHouse writes the alias of a call there with AS, as of a table function, which ** and
    # DIV written as calls read back as.
    ("clickhouse", "SELECT * FROM(I?d)H", "SELECT * FROM (IF(I, d, NULL)) AS H"),
    ("clickhouse", "SELECT * FROM (a ** b) H, (a DIV b) J, (f(a) + 1) K",
     "SELECT * FROM (POWER(a, b)) AS H CROSS JOIN (intDiv(a, b)) AS J CROSS JOIN (f(a) + 1) K"),
    # An empty comment writes nothing, not even a second blank.
    ("clickhouse", "SELECT a /**/ FROM t", "SELECT a FROM t"),
    ("postgres", "SELECT a /* */, b -- \nFROM t", "SELECT a, b FROM t"),
    ("spark", "--\n select a /**/", "SELECT a"),
    # A bare expression's leading comment that its first operand holds, under a match or an IS,
    # is not held by the statement too: written twice, a $z$ in it made a later $z$ a string.
    ("sqlite", "-- c\na = 1 ~ b", "a /* c */ = 1 REGEXP b"),
    ("postgres", "-- c\na = 1 IS NULL", "(a /* c */ = 1) IS NULL"),
    ("sqlite", "-- c $z$\na = $z$ ~ b", 'a /* c $z$ */ = $"z$" REGEXP b'),
    # A comment after AND or OR, or a line comment before it, is written after the operator,
    # where it reads back.
    ("postgres", "SELECT a -- c\n AND b", "SELECT a AND /* c */ b"),
    ("clickhouse", "SELECT a # c\n OR b", "SELECT a OR /* c */ b"),
    ("postgres", "SELECT a AND /* c */ b", "SELECT a AND /* c */ b"),
    ("postgres", "SELECT a /* c */ AND b", "SELECT a /* c */ AND b"),
    # DataFusion reads its regular expression operators back; a dialect without ~* gets a call.
    ("datafusion", "SELECT a ~ b, a ~* b", "SELECT a ~ b, a ~* b"),
    ("mysql", "SELECT a ~* b", "SELECT a REGEXP CONCAT('(?i)', b)"),
    ("duckdb", "SELECT a ~* b", "SELECT REGEXP_MATCHES(a, b, 'i')"),
    # A lambda of one parameter whose body opens with a string keeps its parameter in
    # parentheses, since name -> 'text' reads as a JSON path.
    ("athena", "SELECT TRANSFORM(x, a -> $$y$$ || a), TRANSFORM(x, a -> 1)",
     "SELECT TRANSFORM(x, (a) -> 'y' || a), TRANSFORM(x, a -> 1)"),
    ("clickhouse", "SELECT arrayMap(a -> $$y$$, x)", "SELECT arrayMap((a) -> 'y', x)"),
    # A call reads a star first in its parentheses as f(*) alone: an operation opening with a
    # star that the target writes as a call is parenthesized there.
    ("presto", "* + x ^ y ^ z", "BITWISE_XOR(BITWISE_XOR((* + x), y), z)"),
    ("tidb", "* + x ~ y", "REGEXP_LIKE((* + x), y)"),
    ("presto", "SELECT COUNT(*), BITWISE_XOR(x + 1, y)", "SELECT COUNT(*), BITWISE_XOR(x + 1, y)"),
    # ... as is any call's first argument and a select item opening with a star, where the star
    # would read alone (SELECT * + 1 as SELECT *); Oracle writes the alias of parentheses bare.
    ("postgres", "SELECT +* + 1, x, +* IS NULL AS y, F(+* || c, d), COUNT(+* - 1)",
     "SELECT (* + 1), x, (* IS NULL) AS y, F((* || c), d), COUNT((* - 1))"),
    ("oracle", "SELECT x, +* + 1 AS y", "SELECT x, (* + 1) y"),
    # ... at every level where such items nest, each taking its own parentheses once.
    ("postgres", "SELECT COALESCE(+* + COALESCE(+* + x, 1), 1), (SELECT +* + (SELECT +* + 1))",
     "SELECT COALESCE((* + COALESCE((* + x), 1)), 1), (SELECT (* + (SELECT (* + 1))))"),
    ("clickhouse", "SELECT concat(+* LIKE concat(+* || 1, 2), 3)", "SELECT concat((* LIKE concat((* || 1), 2)), 3)"),
    # ClickHouse reads * LIKE as a select item and as a call's only argument, and a star's
    # predicate or comparison as a select item; DuckDB's *COLUMNS unpacks where it stands.
    ("clickhouse", "SELECT * LIKE 'a%', ROW_NUMBER(* LIKE 'b'), concat(+* LIKE 'c', 'd'), +* IN (1), +* || 'e'",
     "SELECT * LIKE 'a%', ROW_NUMBER(* LIKE 'b'), concat((* LIKE 'c'), 'd'), * IN (1), (* || 'e')"),
    ("duckdb", "SELECT *COLUMNS('a') + 1, F(*COLUMNS('b'))", "SELECT *COLUMNS('a') + 1, F(*COLUMNS('b'))"),
    # Statement text kept as written quotes a name opening with a double quote in back-ticks
    # where three double quotes open a string; PostgreSQL has no such strings and doubles it.
    ("tsql", 'CREATE `"""`', 'CREATE `"""`'),
    ("postgres", 'CREATE `"x` "y"', 'CREATE """x" "y"'),
    # MySQL has no escape string: it gets the plain literal of what it reads the body as.
    ("mysql", "SELECT E'a\\\x14b\\'c\\%\\n\x00'", "SELECT 'a\x14b''c%\\n\\0'"),
    # DataFusion lower-cases the names of calls it reads with no node kind of their own.
    ("datafusion", "SELECT x:y, c ** d, a <-> b", "SELECT get_path(x, 'y'), power(c, d), euclidean_distance(a, b)"),
    # Databricks reads a bracketed key after a name with no dot between them.
    ("databricks", "SELECT x:a.2b, x:a.`b c`.d", 'SELECT x:a["2b"], x:a["b c"].d'),
    ("databricks", "SELECT x:[], x:a[][0].b, x:a[k].b, x:[k]", "SELECT x:[], x:a[][0].b, x:a[k].b, x:[k]"),
    # A ClickHouse statement cut short inside parentheses is kept as text whole, not as text
    # inside parentheses the reader closed.
    ("clickhouse", "SELECT * FROM ((SELECT y FROM", "SELECT * FROM ((SELECT y FROM"),
    # Text cut short inside parentheses it is read in is written with what it left open closed,
    # since read back it ends at the first ")".
    ("clickhouse", "SELECT * FROM (USING ((", "SELECT * FROM (USING (()))"),
    ("clickhouse", "SELECT a = ALL (SHOW (", "SELECT a = ALL(SHOW ())"),
    # a parenthesis inside a comment of that text leaves nothing open
    ("clickhouse", "SELECT * FROM (USING x #(\n (y -- (\n /* ( */ z", "SELECT * FROM (USING x #(\n (y -- (\n /* ( */ z))"),
    ("clickhouse", "CREATE TABLE s(WITH () || (a#(b", "CREATE TABLE s AS (WITH () || (a#(b)))"),
    # ClickHouse names read as a clause or query where they would open one take quotes.
    ("clickhouse", "SELECT +ALL + 1, (+VALUES + 1), 1 = +ANY", 'SELECT "ALL" + 1, ("VALUES" + 1), 1 = "ANY"'),
    ("clickhouse", "SELECT +DISTINCT, 1 = +ALL.BY, (+VALUES.x)", 'SELECT "DISTINCT", 1 = "ALL".BY, ("VALUES".x)'),
    ("clickhouse", "SELECT ALL.BY, x.ALL, VALUES, 1 = (ANY)", "SELECT ALL.BY, x.ALL, VALUES, 1 = (ANY)"),
    # A ClickHouse WITH expression named by its own text keeps that whole name in its quotes.
    ("clickhouse", "WITH g(1), 1 AS `a(2)` SELECT 1", 'WITH g(1) AS "g(1)", 1 AS "a(2)" SELECT 1'),
    # A star after a field of a call keeps the call; a quoted type name keeps its quotes.
    ("generic", "SELECT f(x).b.*", "SELECT F(x).b.*"),
    ("generic", 'SELECT CAST(x AS "b c")', 'SELECT CAST(x AS "b c")'),
    # ... with arguments after it too, and in the quotes the dialect reads a name in.
    ("clickhouse", 'SELECT CAST(x AS "9"(1)), CAST(y AS "a""b"(2, 3))', 'SELECT CAST(x AS "9"(1)), CAST(y AS "a""b"(2, 3))'),
    ("spark", "SELECT CAST(x AS `b c`(1)), CAST(y AS `d`)", "SELECT CAST(x AS `b c`(1)), CAST(y AS `d`)"),
    ("mysql", "SELECT CAST(x AS `a(b`(1))", "SELECT CAST(x AS `a(b`(1))"),
    # The alias of a statement that is one expression owns the comment before it, once.
    ("spark", "-a -- c\nPOa", "-a AS POa /* c */"),
    # NOT LIKE written apart is kept as its text, but not where the text holds a parameter like
    # $a$, which as text opens a dollar-quoted string once $a$ comes again (and which is written
    # quoted for that reason).
    ("redshift", "SELECT NOT ($a$) LIKE b", 'SELECT ($"a$") NOT LIKE b'),
    ("postgres", "SELECT NOT NOT $a$ ILIKE b, NOT c LIKE d", 'SELECT NOT $"a$" NOT ILIKE b, NOT c LIKE d'),
    # Statement text kept as written keeps the indentation of a line that starts with a
    # dollar-quoted string.
    ("redshift", "CREATE THING x\n  $$body$$ y", "CREATE THING x\n  $$body$$ y"),
    # ... and a tagged dollar-quoted string keeps its tag.
    ("tsql", "LS $E$a$$b$E$", "LS $E$a$$b$E$"),
    # A dollar-quoted string after a token written as a word stays apart from it: Hive's 7D is
    # written 7::DOUBLE, which glued to $$/$$ would read as the name DOUBLE$$.
    ("hive", "bulk/7D$$/", "BULK/7::DOUBLE $$/$$"),
    # A dollar-quoted string cut short at the end of input whose body ends in "$" takes a tag, or
    # "$$" would close it at that "$" and leave a "$" after it.
    ("hive", "bulk $$$", "BULK $t$$$t$"),
    ("postgres", "BULK $$a$", "BULK $t$a$$t$"),
    # A table without a column list keeps PROPERTIES after its storage clauses as one with a list does.
    ("doris", "CREATE EXTERNAL TABLE t STORED AS PARQUET LOCATION 'x' OPTIONS ('k' 'v')",
     "CREATE EXTERNAL TABLE t STORED AS PARQUET LOCATION 'x' PROPERTIES ('k'='v')"),
    ("starrocks", "CREATE TABLE t LOCATION 'x' PROPERTIES ('k'='v') AS SELECT 1",
     "CREATE TABLE t LOCATION 'x' PROPERTIES ('k'='v') AS SELECT 1"),
    # An escape string in statement text kept as written is written as it was read.
    ("trino", "CREATE THING x E'e:M', e'a''b'", "CREATE THING x E'e:M', e'a''b'"),
    # A minus before a call the target writes for ~ touches it; minus signs never touch.
    ("presto", "SELECT -~a, - -a, ~-a", "SELECT -BITWISE_NOT(a), - -a, BITWISE_NOT(-a)"),
    ("generic", "SELECT -~a, - -a", "SELECT - ~a, - -a"),
    # A tilde before a star keeps a blank, or it would read back as the ~* operator.
    ("hive", "SELECT ~ * FROM t", "SELECT ~ * FROM t"),
    ("singlestore", "~\n*", "~ *"),
    # A comment after the right side of ClickHouse a!b belongs to the alias once.
    ("clickhouse", "SELECT a!b -- x\nc", "SELECT a!b /* x */ AS c"),
    ("clickhouse", "a!b -- x\nc", "a!b AS c /* x */"),
    # A bare column named like a keyword that starts a clause or a statement is quoted; ClickHouse
    # reads FROM as a name.
    ("clickhouse", "SELECT a, +HAVING+b", 'SELECT a, "HAVING" + b'),
    ("clickhouse", "SELECT from, x.where", "SELECT from, x.where"),
    ("hive", "+DROP + c", "`DROP` + c"),
    # A column named like a command word is quoted where it would open the statement.
    ("presto", "+rm", '"rm"'),
    ("hana", "+Use", '"USE"'),
    ("exasol", "+REPLACE + a", '"REPLACE" + a'),
    ("postgres", "+update", '"update"'),
    ("presto", "SELECT list, rm FROM t", "SELECT list, rm FROM t"),
    # Hive reads 1E bare as a number, an exponent of no digits.
    ("hive", "SELECT t.4, t.1E FROM t", "SELECT t.4, t.`1E` FROM t"),
    # MySQL writes an escape string as a plain literal, with the plain literal's escapes.
    ("tidb", "SELECT E'a\x00b\tc'", "SELECT 'a\\0b\\tc'"),
    # A comment after the right side of *, / or % is kept, as after + and -, also where the
    # statement ends there.
    ("postgres", "SELECT a / 5 /* c */, a * 2 -- d\n, a % 3 /* e */ FROM t",
     "SELECT a / 5 /* c */, a * 2 /* d */, a % 3 /* e */ FROM t"),
    ("bigquery", "/* c */ i / 5", "i / 5 /* c */"),
    # BigQuery reads only its own long part names, and a week part with its first weekday.
    ("bigquery", "SELECT EXTRACT(DAYOFWEEK FROM d), EXTRACT(DAYOFYEAR FROM d), EXTRACT(ISOWEEK FROM d), "
     "EXTRACT(WEEK(MONDAY) FROM d), EXTRACT(ISOYEAR FROM d), EXTRACT(QUARTER FROM d)",
     "SELECT EXTRACT(DAYOFWEEK FROM d), EXTRACT(DAYOFYEAR FROM d), EXTRACT(ISOWEEK FROM d), "
     "EXTRACT(WEEK(MONDAY) FROM d), EXTRACT(ISOYEAR FROM d), EXTRACT(QUARTER FROM d)"),
    # A comment after the right side of a IN b or of an operator read as a two-argument node is
    # written once, not again by the select item around it.
    ("clickhouse", "SELECT a IN b /* S */, c NOT IN d -- T\nFROM t WHERE x IN y /* U */",
     "SELECT a IN b /* S */, c NOT IN d /* T */ FROM t WHERE x IN y /* U */"),
    ("postgres", "SELECT w ? d /* c */, x DIV y /* f */, POWER(a, b /* g */) /* g */ FROM t",
     "SELECT w ? d /* c */, DIV(x, y /* f */), POWER(a, b /* g */) /* g */ FROM t"),
    ("hive", "SELECT 0 RLIKE r -- c\n, a REGEXP b /* d */ FROM t", "SELECT 0 RLIKE r /* c */, a RLIKE b /* d */ FROM t"),
    ("postgres", "SELECT a ~ b /* d */, a ~* b -- e\nFROM t", "SELECT a ~ b /* d */, a ~* b /* e */ FROM t"),
    # A field after a dot holds the comment after it, where a statement ends there too.
    ("spark", "-- q\n''.s", "''.s /* q */"),
    ("postgres", "SELECT ''.s -- q\n, x.y.z /* r */ FROM t WHERE ''.s /* u */ = 1",
     "SELECT ('').s /* q */, x.y.z /* r */ FROM t WHERE ('').s /* u */ = 1"),
    # A NUL in an untagged dollar-quoted string is part of its value, not the end of a tag.
    ("postgres", "SELECT $$a\x00b$$", "SELECT 'a\x00b'"),
    ("exasol", "LIST $$a\x00b$$, $x$c\x00d$x$", "LIST $$a\x00b$$, $x$c\x00d$x$"),
    # A tagged dollar-quoted string in statement text kept as written keeps its tag.
    ("postgres", "CREATE THING x $e$a$$b$e$, $$c$$", "CREATE THING x $e$a$$b$e$, $$c$$"),
    ("snowflake", "CREATE THING x $END$$$END$", "CREATE THING x $END$$$END$"),
    # ClickHouse keeps a statement as text by what that statement holds, not by what follows it
    # in the input: ",SELECT" is no text of its own because a later statement ends in a comma.
    ("clickhouse", ";,", ","),
    # ... and the comments after that text stay after it, each of them.
    ("clickhouse", ",-- c\n-- c\n;", ", /* c */ /* c */"),
    ("clickhouse", ", /* c */", ", /* c */"),
    # A ClickHouse CTE named by its expression's text takes quotes where that text is no word.
    ("clickhouse", "WITH 1, a+b, x SELECT 1", 'WITH 1 AS "1", a + b AS "a+b", x AS x SELECT 1'),
    # A string kept inside text read as written (a type's arguments, statement text) keeps its
    # quotes and, where the dialect reads backslash escapes, its backslashes.
    ("postgres", "CREATE TABLE s (t r('a''b', \"c d\", 1))", "CREATE TABLE s (t r('a''b', \"c d\", 1))"),
    ("clickhouse", "CREATE TABLE s (t r('\\\\n'), u V('a\\\\b''c'))", "CREATE TABLE s (t r('\\\\n'), u V('a\\\\b''c'))"),
    ("mysql", "CREATE THING x 'a\\\\b', 'c\\'d'", "CREATE THING x 'a\\\\b', 'c''d'"),
    ("clickhouse", "CREATE TABLE s (t r('' $$a\\.$$, \"a\"\"b\", `c\"d`), u V($x$b'c$x$))",
     "CREATE TABLE s (t r('' 'a\\\\.', `a\"b`, `c\"d`), u V('b''c'))"),
    # ... and a raw string holding a quote takes the other quote or three of them, since a raw
    # string reads no doubled quote.
    ("bigquery", "CREATE THING x r'''a'b''', r'c\"d', r\"e''f\"", "CREATE THING x r\"a'b\", r'c\"d', r\"e''f\""),
    # ... a raw string in three quotes may end in quotes, which the run closing it holds, and one
    # in one quote never ends in a backslash where that keeps the quote after it (Spark's does
    # not); quoted tokens that touched stay apart, or they read as one.
    ('fabric', 'LS!R\'\'\'\'"""\'\'\'\'', 'LS!r\'\'\'\'"""\'\'\'\''),
    ('fabric', 'LS R\'\'\'\'\'\'\'""""""""x', 'LS r"\'" """""" ""x'),
    ('postgres', 'CREATE THING x R\'\'\'\'a\'\'\'\', r\'\'\'b\\\'\'\', r\'\'\'"""\'\'\'', 'CREATE THING x r"\'a\'", r\'\'\'b\\\'\'\', r\'"""\''),
    ('spark', "CREATE THING x r'''b\\''', r'''a'''''", 'CREATE THING x r\'b\\\', r"a\'\'"'),
    ('bigquery', "CREATE THING x r'''a'''''' b''''", 'CREATE THING x r"a\'\'\'" b\'\\\'\''),
    # A doubled quote opening a string would open a ''' string: the quote takes a backslash.
    ("bigquery", 'CREATE "\'\'\'"', "CREATE '\\'\\'\\''"),
    # ... and a triple-quoted string escapes its backslashes and the quotes that would end it
    # early (read as a backspace, \\b became \b; "" "" closed at its last quote).
    ("hive", 'CREATE THING x """a\\\\b""", """c"d"""', 'CREATE THING x """a\\\\b""", """c"d"""'),
    ("hive", 'CREATE THING x """"" "\\""""', 'CREATE THING x """"" \\"\\""""'),
    ("bigquery", "CREATE THING x '''a\\'\\'''', '''b''c'''", "CREATE THING x '''a\\'\\'''', '''b''c'''"),
    ("bigquery", 'CREATE THING x """\\\\""", """a""b"""', 'CREATE THING x """\\\\""", """a""b"""'),
    # A quoted name kept in statement text is quoted as its dialect reads a name: in back-ticks
    # where double quotes make a string, with its backslashes escaped where names read escapes.
    ("spark", 'CREATE THING x `a b`, "c"', "CREATE THING x `a b`, 'c'"),
    ("bigquery", "CREATE THING x `a\\`b`, `c\\\\d`", "CREATE THING x `a\\`b`, `c\\\\d`"),
    ("clickhouse", 'CREATE THING x `a\\\\b`, `c"d`, `e\\\\`', 'CREATE THING x "a\\\\b", `c"d`, "e\\\\"'),
    # ... and keeps apart from a quoted token it touched, where its quotes would glue them into one.
    ("clickhouse", 'CREATE THING x `\'`""', 'CREATE THING x "\'" ""'),
    # A quoted name that ends like a sort direction or a prefix length is all name; only an
    # index column kept as text puts those after the quotes.
    ("postgres", 'SELECT "a ASC", "b DESC", "f(1)", "g(2) DESC" FROM t', 'SELECT "a ASC", "b DESC", "f(1)", "g(2) DESC" FROM t'),
    ("mysql", "CREATE TABLE t (a INT, PRIMARY KEY (`code`(10) DESC, `select` ASC), INDEX k (`code`(10) DESC, `order`(3)))",
     "CREATE TABLE t (a INT, PRIMARY KEY (`code`(10) DESC, `select` ASC), INDEX k (`code`(10) DESC, `order`(3)))"),
    # A comment before an alias written without AS stays, once.
    ("generic", "SELECT a /*x*/ c", "SELECT a /* x */ AS c"),
    ("clickhouse", "SELECT a /*x*/ c", "SELECT a /* x */ AS c"),
    # ... and so does one between a call's argument and its alias, also where the end of the
    # input closes the call.
    ("clickhouse", "SELECT M//s\n(7 T,D", "SELECT M(7 /* s */ AS T, D)"),
    ("clickhouse", "SELECT M(1 /* s */ T, 'a' -- u\n AS b, f(y) /* v */ AS c)",
     "SELECT M(1 /* s */ AS T, 'a' /* u */ AS b, f(y) /* v */ AS c)"),
    # A statement that is one expression keeps the comments around it once, whatever node ends
    # it, and a leading comment the reader moved to the right side of AND stays there alone.
    ("spark", "$a.b /* c */", "$a.b /* c */"),
    ("generic", "x IS NULL -- b", "x IS NULL /* b */"),
    ("generic", "x[1] -- b", "x[1] /* b */"),
    ("generic", "-- a\n1 -- b", "1 /* b */ /* a */"),
    ("generic", "-- c\na AND b", "a AND b /* c */"),
    # A leading comment that reads like the one after the statement is a second comment.
    ("postgres", "-- c\na + b -- c", "a + b /* c */ /* c */"),
    ("generic", "-- c\na AND b -- c", "a AND b /* c */ /* c */"),
    ("spark", "-- c\n1 AND a - NOT LIKE 2", "1 AND a - `NOT` LIKE 2 /* c */"),
    ("postgres", "SELECT @@y -- T", "SELECT @@ y /* T */"),
    ("spark", "x -> y -- c", "x -> y /* c */"),
    ("duckdb", "SELECT (x, z) -> y /* c */ FROM t", "SELECT LAMBDA x, z : y /* c */ FROM t"),
    ("postgres", "@@y -- T", "@@ y /* T */"),
    # ... and with an alias after it, the alias owns that comment.
    ("spark", "-- c\nx.y AND s d", "x.y AND s AS d /* c */"),
    ("spark", "-- c\nx d", "x AS d /* c */"),
    ("spark", "-- c\nx AS (d, e)", "x AS (d, e) /* c */"),
    # An empty comment after an alias leaves the comment before AS after the name; a comment
    # after the right side of a ? b before an alias is the alias's once.
    ("spark", "t -- -\nt --", "t AS t /* - */"),
    ("hana", "R ? C -- D\nL", "R ? C AS L /* D */"),
    # @ before digits is the absolute value of that number, not of a column named 1.
    ("postgres", "SELECT @1, @x", "SELECT ABS(1), ABS(x)"),
    # A column named END opens no statement.
    ("hive", "+ENd", "`ENd`"),
    # The arguments of a type with no form of its own keep their quotes.
    ("postgres", "CREATE TABLE t (d e(' '), f e(\"a b\"), g e(1, 2))", "CREATE TABLE t (d e(' '), f e(\"a b\"), g e(1, 2))"),
    ("clickhouse", 'CREATE TABLE h (t L(R" "))', 'CREATE TABLE h (t L(R" "))'),
    # x::LINESTRING reads as CAST(x AS LINESTRING) does, a spatial type.
    ("databricks", "SELECT c::MULTILINESTRING, CAST(c AS POINT)",
     "SELECT CAST(c AS GEOMETRY(MULTILINESTRING)), CAST(c AS GEOMETRY(POINT))"),
    # Quoted names in a star's EXCEPT, REPLACE and RENAME lists and in statements keep their quotes.
    ("datafusion", 'SET "a b" 1, "\tc" = 2', 'SET "a b" = 1, "\tc" = 2'),
    ("mysql", "SET `a b` = 1", "SET `a b` = 1"),
    ("datafusion", 'SELECT * EXCEPT ("=x", "a b", y) FROM t', 'SELECT * EXCEPT ("=x", "a b", y) FROM t'),
    ("duckdb", 'SELECT * REPLACE (1 AS "a b") FROM t', 'SELECT * REPLACE (1 AS "a b") FROM t'),
    ("snowflake", 'SELECT * RENAME ("a b" AS "c d") FROM t', 'SELECT * RENAME ("a b" AS "c d") FROM t'),
    ("postgres", 'CREATE DATABASE "a b"', 'CREATE DATABASE "a b"'),
    ("postgres", 'CREATE SCHEMA x AUTHORIZATION "a b"', 'CREATE SCHEMA x AUTHORIZATION "a b"'),
    # Each part of a star's dotted qualifier or EXCEPT name is quoted where it needs it; a string
    # read as an EXCEPT name is quoted where it holds a blank.
    ("duckdb", 'SELECT * EXCEPT (a."b c", "x y".z, "p.q") FROM t', 'SELECT * EXCLUDE (a."b c", "x y".z, "p.q") FROM t'),
    ("postgres", 'SELECT "a b".c.*, x."a b".*, "d.e".* FROM t', 'SELECT "a b".c.*, x."a b".*, "d.e".* FROM t'),
    ("bigquery", "SELECT * EXCEPT (a.`select`, `b c`) FROM t", "SELECT * EXCEPT (a.`select`, `b c`) FROM t"),
    ("clickhouse", "SELECT * EXCEPT ('a b', 'c') FROM t", 'SELECT * EXCEPT ("a b", c) FROM t'),
    # Table options kept as text keep the quotes of a quoted name, bare or in WITH (...).
    ("datafusion", 'CREATE EXTERNAL TABLE t "a<b" E x `c d` AS SELECT 1',
     'CREATE EXTERNAL TABLE t WITH ("a<b"=E, x=`c d`) AS SELECT 1'),
    ("trino", """CREATE TABLE t (a INTEGER) WITH ("format"='ORC', b=("x y"), c=ARRAY['a', "q"])""",
     """CREATE TABLE t (a INTEGER) WITH ("format"='ORC', b=("x y"), c=ARRAY['a', "q"])"""),
    # A comment after the body of a lambda is written once.
    ("generic", "a -> b -- c", "a -> b /* c */"),
    ("duckdb", "SELECT LIST_TRANSFORM(l, x -> x + 1 /* c */) -- d\nFROM t", "SELECT LIST_TRANSFORM(l, LAMBDA x : x + 1 /* c */) /* d */ FROM t"),
    # A comment after the amount of an INTERVAL without a unit is written once.
    ("spark", "SELECT INTERVAL -a /* c */, INTERVAL a DAY /* d */ FROM t", "SELECT INTERVAL -a /* c */, INTERVAL a DAY /* d */ FROM t"),
    ("vertica", "INTERVAL-p -- c", "INTERVAL -p /* c */"),
    # A method named by a quoted name is a call after a dotted name too, as after one name.
    ("clickhouse", "SELECT A.A.@I(*), K.E.L#(I)", 'SELECT A.A."@I"(*), K.E."L#"(I)'),
    ("postgres", 'SELECT a.b."c d"(1), a."c d"(1)', 'SELECT a.b."c d"(1), a."c d"(1)'),
    # Statement text kept as written writes a quoted name in back-ticks where double quotes hold
    # a string, and keeps a NUL inside $$...$$ in the body.
    ("hive", "CREATE ``", "CREATE ``"),
    ("bigquery", 'CREATE ` `, "a"', "CREATE ` `, 'a'"),
    ("redshift", "rm($$a\x00b$$)", "RM($$a\x00b$$)"),
    # ... and a byte string in double quotes where b'...' holds bits.
    ("spark", 'CREATE THING x b"a\\\\b", b"c"', 'CREATE THING x b"a\\\\b", b"c"'),
    ("bigquery", 'CREATE THING x b"a\\\\b", b\'c\'', "CREATE THING x b'a\\\\b', b'c'"),
    ("snowflake", "CREATE~$$\x00$$", "CREATE ~$$\x00$$"),
    # A quoted name a SET assigns keeps its quotes.
    ("trino", 'SET "a b" = 1, c = 2', 'SET "a b" = 1, c = 2'),
    ("mysql", "SET `a b` = 1", "SET `a b` = 1"),
    # ... also where it is named like a keyword form of SET (NAMES, TRANSACTION, COLLATE).
    ("generic", 'SET "NAMES" = 1', 'SET "NAMES" = 1'),
    ("postgres", 'SET "TRANSACTION" = 1, "COLLATE" = 2, x = "ON"', 'SET "TRANSACTION" = 1, "COLLATE" = 2, x = "ON"'),
    ("mysql", "SET `NAMES` = 1", "SET `NAMES` = 1"),
    ("postgres", 'SET "NAMES" ON, "x" OFF', 'SET "NAMES" = ON, "x" = OFF'),
    ("tsql", 'SET "NOCOUNT" ON', "SET [NOCOUNT] ON"),
    # HANA keeps a quoted call name in FROM as in a select list; quotes make no special form.
    ("hana", 'SELECT a FROM "f"(1) AS x, "unnest"(y), "g"(2).b', 'SELECT a FROM "f"(1) AS x, "unnest"(y), "g"(2).b'),
    # ClickHouse reads (x,) as a tuple and (x) as x: a tuple of one keeps its comma there.
    ("clickhouse", "SELECT (1,), ((a,),), f((b,))", "SELECT (1,), ((a,),), f((b,))"),
    # TOP written as LIMIT is written as a LIMIT count is.
    ("snowflake", "SELECT TOP 09 a FROM t", "SELECT a FROM t LIMIT 9"),
    # A dotted call name that needs quotes takes the back-ticks it reads back in.
    ("clickhouse", "SELECT 4.U(h), \"92.M\"(x), `9.M`(y)", "SELECT `4.U`(h), `92.M`(x), `9.M`(y)"),
    # A quoted call name that ends in WITH ORDINALITY is all name.
    ("clickhouse", 'SELECT "9.M WITH ORDINALITY"(x)', "SELECT `9.M WITH ORDINALITY`(x)"),
    ("postgres", 'SELECT "a WITH ORDINALITY"(x)', 'SELECT "a WITH ORDINALITY"(x)'),
    # ClickHouse's extract(haystack, pattern) with an alias on its first argument, with AS too.
    ("clickhouse", "SELECT extract(n s, e), extract(minute AS f, 'x')", "SELECT extract(n AS s, e), extract(minute AS f, 'x')"),
    # ... and on a qualified column, which is no date field.
    ("clickhouse", "SELECT extract(t.minute AS f), extract(t.a, 'x') FROM t", "SELECT extract(t.minute AS f), extract(t.a, 'x') FROM t"),
    # ClickHouse reads a chain of comparisons from the left: its FROM (a = b) takes no
    # parenthesized comparison first.
    ("clickhouse", "SELECT x = 1 = y, (a < b) > c, a LIKE b = c FROM (1 = b = c)",
     "SELECT x = 1 = y, (a < b) > c, (a LIKE b) = c FROM (1 = b = c)"),
    # ClickHouse writes both regular-expression tests as calls, bare under a comparison.
    ("clickhouse", "SELECT a ~* b > c, 1 < (a ~* b), match(a, b) > 1, (a REGEXP b) = c",
     "SELECT match(a, concat('(?i)', b)) > c, 1 < (match(a, concat('(?i)', b))), match(a, b) > 1, (match(a, b)) = c"),
    # The comment after an empty tuple stays before its AS, as after any tuple.
    ("clickhouse", "SELECT () /* c */ AS x, f(() /* d */ AS y), (1, 2) /* e */ AS z", "SELECT () /* c */ AS x, f(() /* d */ AS y), (1, 2) /* e */ AS z"),
    # A tuple's AS takes a plain name: a keyword is quoted, and a quoted name keeps its quotes.
    *((d, f"SELECT (1, 2) over, (a, b) window, (1, 2) date, (1, 2) {o}Abc{c}, (1, 2) AS {o}x y{c}",
       f"SELECT (1, 2) AS {o}over{c}, (a, b) AS {o}window{c}, (1, 2) AS {o}date{c}, (1, 2) AS {o}Abc{c}, (1, 2) AS {o}x y{c}")
      for d, o, c in (("generic", '"', '"'), ("clickhouse", '"', '"'), ("hive", "`", "`"), ("tsql", "[", "]"))),
    # A comment before AS and an equal one after the name are two comments; one after AS is
    # written after the name.
    ("generic", "SELECT a /* c */ AS b /* c */, t.a /* c */ d /* c */", "SELECT a /* c */ AS b /* c */, t.a /* c */ AS d /* c */"),
    ("postgres", "SELECT a AS /* d */ b, a /* c */ AS /* c */ e FROM t", "SELECT a AS b /* d */, a /* c */ AS e /* c */ FROM t"),
    # INTERVAL + x is a column named interval plus x, also before an alias.
    ("hive", "INTERVAL +i0 x", "INTERVAL + i0 AS x"),
    ("hive", "SELECT INTERVAL + i0 AS x, INTERVAL + i0 DAY AS y", "SELECT INTERVAL + i0 AS x, INTERVAL i0 DAY AS y"),
    ("hive", "INTERVAL +SELECT", "INTERVAL + `SELECT`"),
    # An empty comment after an empty SELECT leaves no blank before it.
    ("postgres", "SELECT --", "SELECT"),
    # ClickHouse closes parentheses left open at the end; the last comment stays with its token
    # instead of being copied to every parenthesis closed for it.
    ("clickhouse", "SELECT f((a //c", "SELECT f((a /* c */))"),
    ("clickhouse", "SELECT * FROM (SELECT a /*c*/", "SELECT * FROM (SELECT a /* c */)"),
    ("clickhouse", "SELECT (a) /*c*/", "SELECT (a) /* c */"),
    # A quoted call name keeps its quotes: bare, it reads as a keyword form (CAST(a), NOT (b))
    # or, where quoted names keep their case, names another function.
    ("clickhouse", 'SELECT "CAST"(a), `not`(b), "f"(1)', 'SELECT "CAST"(a), "not"(b), "f"(1)'),
    ("snowflake", 'SELECT "f"(1), "Foo"(x), "CAST"(a)', 'SELECT "f"(1), "Foo"(x), "CAST"(a)'),
    ("oracle", 'SELECT "f"(1) FROM t', 'SELECT "f"(1) FROM t'),
    ("postgres", 'SELECT "Foo"(x), "f"(1)', 'SELECT "Foo"(x), "f"(1)'),
    ("mysql", "SELECT `CAST`(a)", "SELECT `CAST`(a)"),
    # An empty comment before a statement writes no blank before it.
    ("clickhouse", "--\nCREATE EXTERNAL TABLE h", "CREATE EXTERNAL TABLE h ()"),
    ("postgres", "/**/ CREATE TABLE t (a INT)", "CREATE TABLE t (a INT)"),
    ("postgres", "/* */ WITH a AS (SELECT 1) SELECT 1", "WITH a AS (SELECT 1) SELECT 1"),
    # Vertica reads INTERVAL ( as a precision: an amount written in parentheses takes a plus.
    ("vertica", "INTERVAL+1-?MINUTE", "INTERVAL +(1 - ?) MINUTE"),
    # A unit after the amount is a full name: N (T-SQL's minute in DATEADD) is an alias there.
    ("vertica", "INTERVAL+1-?N", "INTERVAL 1 - ? AS N"),
    ("vertica", "SELECT INTERVAL +(a) DAY, INTERVAL +(1, 2) DAY, INTERVAL +(SELECT 1) DAY",
     "SELECT INTERVAL +(a) DAY, INTERVAL +(1, 2) DAY, INTERVAL +(SELECT 1) DAY"),
    # A literal added to an interval keeps parentheses, or it reads as a second interval.
    ("trino", "SELECT INTERVAL '0' SECOND + $$a$$, x + INTERVAL '1' DAY + $$b$$ * 2, -INTERVAL '1' DAY + $$c$$",
     "SELECT INTERVAL '0' SECOND + ('a'), x + INTERVAL '1' DAY + ('b' * 2), -INTERVAL '1' DAY + ('c')"),
    # A number without a unit is no second interval: Teradata's date + INTERVAL + n adds days.
    ("trino", "SELECT INTERVAL '1' DAY + '2' HOUR, INTERVAL '1' DAY + 1", "SELECT INTERVAL '1' DAY + INTERVAL '2' HOUR, INTERVAL '1' DAY + 1"),
    ("teradata", "SELECT d + INTERVAL '1' MONTH + 366 + 1, d + INTERVAL '1' DAY + 2 HOUR",
     "SELECT d + INTERVAL '1' MONTH + 366 + 1, d + INTERVAL '1' DAY + INTERVAL '2' HOUR"),
    # SingleStore writes every cast as :>, whose type reads as CAST's does.
    ("singlestore", "SELECT CAST(x AS STRING), CAST(y AS NUMBER), z :> GEOMETRY(POINT)",
     "SELECT x :> STRING, y :> NUMBER, z :> GEOMETRY(POINT)"),
    # MySQL's CAST spells text and timestamps in words of its own, for a name kept as written too.
    ("mysql", "SELECT CAST(x AS NVARCHAR(10)), CAST(y AS SMALLDATETIME), CAST(z AS TIMESTAMPTZ), CAST(w AS STRING)",
     "SELECT CAST(x AS CHAR(10)), CAST(y AS DATETIME), CAST(z AS DATETIME), CAST(w AS CHAR)"),
    # A quoted name is no keyword form and no typed function: EXTRACT and IF read as calls of
    # those names, and UPPER stays quoted instead of being written bare.
    ("postgres", 'SELECT "EXTRACT"(y), "if"(a), "upper"(x)', 'SELECT "EXTRACT"(y), "if"(a), "upper"(x)'),
    ("clickhouse", 'SELECT "EXTRACT"(y), "if"(a), "upper"(x)', 'SELECT "EXTRACT"(y), "if"(a), "upper"(x)'),
    ("bigquery", "SELECT `EXTRACT`(y), `if`(a), `upper`(x)", "SELECT `EXTRACT`(y), `if`(a), `upper`(x)"),
    ("tsql", "SELECT [EXTRACT](y), [if](a), [upper](x)", "SELECT [EXTRACT](y), [if](a), [upper](x)"),
    # A name opening with a double quote would open a triple-quoted string in double quotes.
    ("hana", 'SELECT `"` AS zpS, `"b`(1) FROM t', 'SELECT `"` AS zpS, `"b`(1) FROM t'),
    ("postgres", 'SELECT `"a"` AS b', 'SELECT """a""" AS b'),
    ("clickhouse", 'SELECT `"`', 'SELECT `"`'),
    ("duckdb", 'SELECT """a"', 'SELECT """a"'),
    # A name of lone parameter sigils is quoted: bare, it reads as a parameter's start.
    ("risingwave", "019->%OREFERE", '019 -> "%" AS OREFERE'),
    ("tidb", "M@R$>@#>CASE", "M@R$ > JSON_EXTRACT_PATH(`@`, `CASE`)"),
    ("postgres", "SELECT a->% b", 'SELECT a -> "%" AS b'),
    # A column named by a word that opens an expression (CASE, EXISTS, CAST) or by an operator
    # word is quoted where no reserved word list would quote it.
    ("spark", "SELECT a#>CASE, b#>CONNECT_BY_ROOT, c#>EXISTS, d#>CAST",
     "SELECT JSON_EXTRACT_PATH(a, `CASE`), JSON_EXTRACT_PATH(b, `CONNECT_BY_ROOT`), "
     "JSON_EXTRACT_PATH(c, `EXISTS`), JSON_EXTRACT_PATH(d, `CAST`)"),
    ("generic", "SELECT a#>TRY_CAST, b#>LAMBDA", 'SELECT JSON_EXTRACT_PATH(a, "TRY_CAST"), JSON_EXTRACT_PATH(b, "LAMBDA")'),
    # ... and one named TRUE, FALSE or NULL, which bare reads as that value (Oracle writes 1).
    ("oracle", "SELECT a#>TRUE, b#>NULL", 'SELECT JSON_EXTRACT_PATH(a, "TRUE"), JSON_EXTRACT_PATH(b, "NULL")'),
    # An alias written without AS is quoted where its name would open an expression.
    ("oracle", "SELECT CASE.a FROM t AS CASE", 'SELECT CASE.a FROM t "CASE"'),
    # name -> text in triple quotes is a JSON path, as in single quotes, not a lambda.
    ("spark", 'SELECT a->"""x""", b->""""""', "SELECT JSON_EXTRACT(a, 'x'), JSON_EXTRACT(b, '')"),
    # ARRAY[...] after #> is the array of keys PostgreSQL writes for a path, not a column ARRAY.
    ("postgres", "SELECT a#>'x', b #> ARRAY['x', 'y']", "SELECT a #> ARRAY['x'], b #> ARRAY['x', 'y']"),
    # A quoted name after LIMIT is its value, as a bare name is, not the select item's alias.
    ("spark", "SELECT a LIMIT @10", "SELECT a LIMIT `@10`"),
    ("hive", "SELECT a LIMIT `b`", "SELECT a LIMIT `b`"),
    # A FETCH count may be a quoted name or a parameter, as the writer writes a LIMIT's.
    ("oracle", 'SELECT a FROM t LIMIT ?', 'SELECT a FROM t FETCH FIRST ? ROWS ONLY'),
    ("oracle", 'SELECT a FROM t LIMIT :x', 'SELECT a FROM t FETCH FIRST :x ROWS ONLY'),
    ("oracle", 'SELECT a FROM t LIMIT "b"', 'SELECT a FROM t FETCH FIRST "b" ROWS ONLY'),
    ("oracle", 'SELECT a FROM t LIMIT %(n)s', 'SELECT a FROM t FETCH FIRST %(n)s ROWS ONLY'),
    # A quoted name standing alone is a column, not a call without parentheses.
    ("mysql", "SELECT a#>CURRENT_DATE, `current_timestamp`", "SELECT JSON_EXTRACT_PATH(a, `CURRENT_DATE`), `current_timestamp`"),
    ("postgres", 'SELECT "CURRENT_DATE", CURRENT_DATE FROM t', 'SELECT "CURRENT_DATE", CURRENT_DATE FROM t'),
    # DuckDB writes #> as a call, whose argument @b is the absolute value of b: so is the path.
    ("duckdb", "SELECT a #> @b.c, a #> @b + 1", "SELECT JSON_EXTRACT_PATH(a, ABS(b)).c, JSON_EXTRACT_PATH(a, ABS(b + 1))"),
    # A select item opening with a word the list ends at (read through a name: expr alias) takes
    # quotes on that word; the words the list reads as names stay bare.
    ("clickhouse", "SELECT b:LIMIT(9), c:ORDER.x", 'SELECT "LIMIT"(9) AS b, "ORDER".x AS c'),
    ("clickhouse", "SELECT 1, b:LIMIT", 'SELECT 1, "LIMIT" AS b'),
    ("clickhouse", "SELECT b:OFFSET(1), EXCEPT(a), limit_x FROM t", "SELECT OFFSET(1) AS b, EXCEPT(a), limit_x FROM t"),
    ("duckdb", "SELECT b:LIMIT(9)", 'SELECT "LIMIT"(9) AS b'),
    # Oracle writes a parenthesized value's alias without AS, but not where the parenthesis opens
    # the statement: there no name reads after it without AS.
    ("oracle", "(1 < 2) AS i", "(1 < 2) AS i"),
    ("oracle", "* < ? AS i", "(* < ?) AS i"),
    ("oracle", "SELECT (1 < 2) AS i", "SELECT (1 < 2) i"),
    # A colon parameter named from $ or . keeps its quotes: bare, it reads as no name.
    ("generic", "SELECT :`$`, :`.a`, :_x", 'SELECT :"$", :".a", :_x'),
    # ClickHouse's extract(haystack, pattern) opening with a quoted name is the call, not EXTRACT(field FROM x).
    ("clickhouse", "SELECT extract(minuS m, b, *) DESC LIMIT 10", 'SELECT extract("minuS" AS m, b, *) AS DESC LIMIT 10'),
    ("clickhouse", 'SELECT extract("a", b)', 'SELECT extract("a", b)'),
    # A star takes no :> after it, so its cast keeps the CAST call.
    ("singlestore", "SELECT CAST(* AS INT), TRY_CAST(* AS INT), CAST(a AS INT)",
     "SELECT CAST(* AS INT), TRY_CAST(* AS INT), a :> INT"),
    # A comment after a bare star stays with it, before an operator and inside parentheses.
    ("postgres", "* -- q\n~ b", "* /* q */ ~ b"),
    ("duckdb", "* -- q\n~ b", "REGEXP_MATCHES(* /* q */, b)"),
    ("clickhouse", "* -- q\nLIKE b", "* /* q */ LIKE b"),
    ("mysql", "SELECT (* /* q */) FROM t", "SELECT (* /* q */) FROM t"),
    # A comment after a literal that no node holds (before THEN, ELSE, END, AND of BETWEEN, a
    # row's ")" or the next assignment) stays with the literal, where it reads back.
    ("postgres", "SELECT CASE WHEN 1 /* c */ THEN 1 /* d */ ELSE 2 /* e */ END, a BETWEEN 1 /* f */ AND 2",
     "SELECT CASE WHEN 1 /* c */ THEN 1 /* d */ ELSE 2 /* e */ END, a BETWEEN 1 /* f */ AND 2"),
    ("mysql", "UPDATE t SET x = 1 /* c */, y = 2 /* d */", "UPDATE t SET x = 1 /* c */, y = 2 /* d */"),
    ("tsql", "INSERT INTO t VALUES (1) /* c */, (2)", "INSERT INTO t VALUES (1 /* c */), (2)"),
    ("spark", "-- c\n8 IN x", "8 /* c */ IN x"),
    ("postgres", "SELECT NULL /* c */ IS NULL, 2 /* d */ NOT BETWEEN 1 AND 3",
     "SELECT NULL /* c */ IS NULL, 2 /* d */ NOT BETWEEN 1 AND 3"),
    # A ClickHouse key that is an expression keeps its text, never a placeholder.
    ("clickhouse", "CREATE TABLE t (a INT, PRIMARY KEY (a + 1, lower(b) /* c */))",
     "CREATE TABLE t (a Int32, PRIMARY KEY (a + 1, lower(b) /* c */))"),
    # A row limit after a parenthesised query moves inside, where FETCH reads back as the query's.
    ("oracle", "(SELECT a FROM t) LIMIT 3", "(SELECT a FROM t FETCH FIRST 3 ROWS ONLY)"),
    ("oracle", "(SELECT a FROM t LIMIT 3) LIMIT 2",
     "(SELECT * FROM (SELECT a FROM t FETCH FIRST 3 ROWS ONLY) _l_0 FETCH FIRST 2 ROWS ONLY)"),
    ("oracle", "SELECT * FROM ((SELECT a FROM t) LIMIT 3)", "SELECT * FROM (SELECT a FROM t FETCH FIRST 3 ROWS ONLY)"),
    ("oracle", "(SELECT a FROM t UNION SELECT b FROM u) LIMIT 3",
     "(SELECT * FROM (SELECT a FROM t UNION SELECT b FROM u) _l_0 FETCH FIRST 3 ROWS ONLY)"),
    # ClickHouse statement text cut short inside a call's parentheses is closed, or read back it
    # would end at the call's ")".
    ("clickhouse", "SELECT f(WITH w as (S) || (E s", "SELECT f(WITH w as (S) || (E s))"),
    # A number before ClickHouse's .: goes in parentheses, or it would take the dot as its own.
    ("clickhouse", "SELECT 16666[], x[]", 'SELECT (16666).:"Array(JSON)", x.:"Array(JSON)"'),
    # Its parentheses are counted as its tokenizer reads the text: a # in C## or @# is a name's,
    # after a number it opens a comment.
    ("clickhouse", "(WITH () || (C##", "(WITH () || (C##))"),
    ("clickhouse", "(WITH () || (@#", "(WITH () || (@#))"),
    ("clickhouse", "(WITH () || (0#)\nS", "(WITH () || (0#)\nS))"),
    # Quoted tokens in text kept as written are written as their dialect reads them: StarRocks
    # reads no backslash escapes, so a double quote in b"..." is doubled; a national string's
    # backslashes are escaped as a string's; a dollar-quoted text keeps its dollars.
    ("starrocks", 'CREATE""M""b""""""2""', "CREATE ''M ''b" + '""""""' + "2 ''"),
    ("starrocks", r'CREATE M b"a\b""c"', r'CREATE M b"a\b""c"'),
    ("clickhouse", r"LS N'a\\\\b'", r"LS N'a\\\\b'"),
    ("mysql", r"LS N'\\\\', n'\''", r"LS N'\\\\', N''''"),
    ("teradata", 'CREATE TABLE s,$$$$$("")', 'CREATE TABLE s, $$$$ $ ("")'),
    # A quoted extension name stays quoted: "" bare would be no name.
    ("duckdb", 'INSTALL ""', 'INSTALL ""'),
    ("duckdb", 'INSTALL "a""b"', 'INSTALL "a""b"'),
    # ClickHouse statement text under IN keeps its parentheses when it holds a comment after it.
    ("clickhouse", "SELECT * FROM t WHERE x IN (WITH x AS (SELECT 1) SELECT x::Date + (INTERVAL 1 DAY) /* c */)",
     "SELECT * FROM t WHERE x IN (WITH x AS (SELECT 1) SELECT x::Date + (INTERVAL 1 DAY) /* c */)"),
    # A clause word the reader takes as the start of a longer name (WHERE@) needs no quotes.
    ("mysql", "SELECT WHERE@, FROM@x", "SELECT WHERE@, FROM@x"),
    # A call in a source's parentheses that the input ends inside reads as it does with its ")"
    # written (ClickHouse closes them itself).
    ("clickhouse", "SELECT * FROM (INTERVAL(O", "SELECT * FROM (INTERVAL (O))"),
    # PUT's glued source keeps the quotes of its quoted tokens; a dollar-quoted target is its body.
    ("teradata", r"PUT N'\\\\' B'01' 'a''b'", r"PUT N'\\\\'B'01' 'a''b'"),
    ("snowflake", "PUT file://a $t$x$t$", "PUT file://a 'x'"),
    # U&'...' keeps its backslash sequences as written where the reader keeps them so.
    ("mysql", r"SELECT U&'a\\b', U&'\0041', U&'x''y'", r"SELECT U&'a\\b', U&'\0041', U&'x''y'"),
    ("bigquery", r"SELECT U&'\0041', U&'\'x'", r"SELECT U&'\0041', U&'''x'"),
    # (DESCRIBE x) keeps its name's quotes in parentheses, and MySQL's (EXPLAIN x) is written so.
    ("tsql", '(DESCRIBE "a""b")', '(DESCRIBE [a"b])'),
    ("mysql", '(EXPLAIN `a"b`)', '(DESCRIBE `a"b`)'),
    # A "?" after T-SQL's EXECUTE is a positional value: named @? it read back as no name.
    ("tsql", "EXEC p ?, @a = 1", "EXECUTE p ?, @a = 1"),
    # ClickHouse closes a source cut short at the end of input itself: what it holds reads as it
    # reads closed (DESC(4) as statement text, not a call).
    ("clickhouse", "SELECT * FROM(DESC(4", "SELECT * FROM (DESC(4))"),
    # A ClickHouse call cut short at the end of input reads as it does with its ")" written; an argument
    # it cannot read is refused, not dropped (ROW_NUMBER(( was ROW_NUMBER()).
    ("clickhouse", "SELECT F((ROW_NUMBER(", "SELECT F((row_number()))"),
    # A quoted part of a dotted type name keeps its quotes, an empty one too.
    ("oracle", 'SELECT E.:D."" FROM t', 'SELECT E.:D."" FROM t'),
    ("generic", 'SELECT CAST(x AS D."a b"), CAST(x AS "d".x), x.:a.""', 'SELECT CAST(x AS D."a b"), CAST(x AS "d".x), x.:a.""'),
    # The offset's default name, written out, reads back as the default, not as a name to quote.
    ("bigquery", "SELECT * FROM UNNEST(x) WITH OFFSET, UNNEST(y) AS v WITH OFFSET AS offset",
     "SELECT * FROM UNNEST(x) WITH OFFSET AS offset CROSS JOIN UNNEST(y) AS v WITH OFFSET AS offset"),
    # COPY options go in parentheses after a location; with none, a list after the table would
    # read back as its columns, so they stay bare.
    ("duckdb", "COPY t s a.b", "COPY t s a.b"),
    ("postgres", "COPY t FORMAT csv", "COPY t FORMAT csv"),
    ("duckdb", "COPY t TO 'f' s a.b", "COPY t TO 'f' (s a.b)"),
    # A stage named by a bare @, or by a name ending in a dot, takes the next word as a part of
    # its name: an empty option list ends it.
    ("dremio", "SELECT * FROM @* AS x, @a. * y", "SELECT * FROM @() AS x, @a.() AS y"),
    ("snowflake", "SELECT * FROM @* LEFT JOIN t ON TRUE", "SELECT * FROM @() LEFT JOIN t ON TRUE"),
    ("generic", "SELECT * FROM @~ AS x, @a.b AS y", "SELECT * FROM @~ AS x, @a.b AS y"),
]


@pytest.mark.parametrize("dialect, sql", [
    ("postgres", 'SELECT "EXTRACT"(y), "if"(a), "upper"(x), "coalesce"(a, b), "substring"(a, 1)'),
    ("clickhouse", 'SELECT "EXTRACT"(y), "if"(a), "upper"(x), "trim"(a), "sum"(1)(x)'),
    # Only overlay and overlayUTF8 take PLACING: a longer name starting so is a plain call.
    ("clickhouse", 'SELECT "OVERLAYCO#NT"(DISTINCT x), overlayX(DISTINCT y), overlayUTF8(a PLACING b FROM 2)'),
    ("bigquery", "SELECT `EXTRACT`(y), `if`(a), `upper`(x), `safe_divide`(a, b)"),
    ("tsql", "SELECT [EXTRACT](y), [if](a), [upper](x), [left](a, 1)"),
    ("hana", 'SELECT "EXTRACT"(y), "if"(a), "upper"(x) FROM t'),
])
def test_quoted_call_names_read_back_as_the_same_tree(m, dialect, sql):
    tree = m.parse_one(sql, read=dialect)
    assert m.parse_one(tree.sql(dialect=dialect), read=dialect) == tree


@pytest.mark.parametrize("sql", ["SELECT TO.CAST(x AS INT)", 'SELECT "TO".CAST(x AS INT)', "SELECT t.f(x AS y)"])
def test_call_after_a_qualifier_refuses_an_alias_in_its_arguments(m, sql):
    # Read once as an alias of the argument after a keyword, the text was written with the
    # keyword quoted, which refused it.
    with pytest.raises(m.ParseError, match="Expected RParen, got As"):
        m.parse_one(sql, read="postgres")


@pytest.mark.parametrize("dialect", ["postgres", "generic", "duckdb"])
def test_dollar_parameter_past_32_bits_is_refused(m, dialect):
    # Read as a placeholder, it was written ?, which names another parameter.
    with pytest.raises(m.ParseError, match=r"Invalid dollar parameter: \$4294967296"):
        m.parse_one("SELECT $4294967296", read=dialect)
    assert m.parse_one("SELECT $4294967295", read=dialect).sql(dialect=dialect) == "SELECT $4294967295"


@pytest.mark.parametrize("dialect, sql, written", OWN_FORMS)
def test_own_forms_read_back(m, dialect, sql, written):
    assert m.parse_one(sql, read=dialect).sql(dialect=dialect) == written
    assert m.parse_one(written, read=dialect).sql(dialect=dialect) == written


def transpiled_with_notes(m, sql, source, target):
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        written = m.transpile(sql, read=source, write=target)
    return written, [str(w.message) for w in caught]


# Samples written for ClickHouse and Teradata, whose SAMPLE takes one bare number: a percent
# becomes the fraction, a count of rows the number; a method, seed or size that cannot be said
# is noted (a size leaves the clause out).
BERNOULLI = "the table sample method BERNOULLI is not supported in {}"
SEED = "a table sample's seed is not supported in {}"
BARE_SAMPLES = [
    ("postgres", "TABLESAMPLE BERNOULLI (10 PERCENT)", "SAMPLE 0.1", "SAMPLE 0.1", [BERNOULLI]),
    ("postgres", "TABLESAMPLE SYSTEM (10) REPEATABLE (3)", "SAMPLE 0.1", "SAMPLE 0.1",
     ["the table sample method SYSTEM is not supported in {}", SEED]),
    ("snowflake", "SAMPLE BLOCK (10) SEED (4)", "SAMPLE 0.1", "SAMPLE 0.1",
     ["the table sample method BLOCK is not supported in {}", SEED]),
    # Without a unit, TABLESAMPLE's size and Oracle's SAMPLE's are percents.
    ("tsql", "TABLESAMPLE (10)", "SAMPLE 0.1", "SAMPLE 0.1", []),
    ("oracle", "SAMPLE (10)", "SAMPLE 0.1", "SAMPLE 0.1", []),
    ("tsql", "TABLESAMPLE (2.5 PERCENT)", "SAMPLE 0.025", "SAMPLE 0.025", []),
    ("tsql", "TABLESAMPLE (12.50 PERCENT)", "SAMPLE 0.125", "SAMPLE 0.125", []),
    ("tsql", "TABLESAMPLE (0.5 PERCENT)", "SAMPLE 0.005", "SAMPLE 0.005", []),
    # The whole table: Teradata reads SAMPLE 1 as one row.
    ("tsql", "TABLESAMPLE (100 PERCENT)", "SAMPLE 1", "SAMPLE 1.0", []),
    ("tsql", "TABLESAMPLE (0 PERCENT)", "", "", ["a table sample of 0 PERCENT is not supported in {}"]),
    ("tsql", "TABLESAMPLE (200 PERCENT)", "", "", ["a table sample of 200 PERCENT is not supported in {}"]),
    ("postgres", "TABLESAMPLE BERNOULLI (pct)", "", "",
     [BERNOULLI, "a table sample size in PERCENT that is not a number is not supported in {}"]),
    # ClickHouse's SAMPLE n reads whole granules, at least about n rows; Teradata's exactly n.
    ("tsql", "TABLESAMPLE (10 ROWS)", "SAMPLE 10", "SAMPLE 10",
     {"clickhouse": ["a table sample of exactly 10 ROWS (SAMPLE 10 reads about 10 or more) is not supported in {}"]}),
    ("duckdb", "TABLESAMPLE RESERVOIR (50 ROWS)", "SAMPLE 50", "SAMPLE 50",
     {"clickhouse": ["the table sample method RESERVOIR is not supported in {}",
                     "a table sample of exactly 50 ROWS (SAMPLE 50 reads about 50 or more) is not supported in {}"],
      "teradata": ["the table sample method RESERVOIR is not supported in {}"]}),
    ("tsql", "TABLESAMPLE (0 ROWS)", "", "", ["a table sample of 0 ROWS is not supported in {}"]),
    ("tsql", "TABLESAMPLE (@n ROWS)", "", "", ["a table sample size in ROWS that is not a number is not supported in {}"]),
    ("hive", "TABLESAMPLE (BUCKET 1 OUT OF 4 ON x)", "", "", ["a table sample by bucket is not supported in {}"]),
    # One dialect's own number in the other.
    ("teradata", "SAMPLE 10", "SAMPLE 10", "SAMPLE 10",
     {"clickhouse": ["a table sample of exactly 10 ROWS (SAMPLE 10 reads about 10 or more) is not supported in {}"]}),
    ("teradata", "SAMPLE 0.25", "SAMPLE 0.25", "SAMPLE 0.25", []),
    # Teradata's sizes in parentheses are the same numbers: (10) is ten rows, never ten percent.
    ("teradata", "SAMPLE (10)", "SAMPLE 10", "SAMPLE 10",
     {"clickhouse": ["a table sample of exactly 10 ROWS (SAMPLE 10 reads about 10 or more) is not supported in {}"]}),
    ("teradata", "SAMPLE (.25)", "SAMPLE 0.25", "SAMPLE 0.25", []),
    ("teradata", "SAMPLE 10, 20", "", "SAMPLE 10, 20", {"clickhouse": ["a table sample of several sizes is not supported in {}"]}),
    ("clickhouse", "SAMPLE 1", "SAMPLE 1", "SAMPLE 1.0", []),
    ("clickhouse", "SAMPLE 0.5 OFFSET 0.5", "SAMPLE 0.5 OFFSET 0.5", "SAMPLE 0.5",
     {"teradata": ["a table sample's OFFSET is not supported in {}"]}),
    ("clickhouse", "SAMPLE 1/10", "SAMPLE 1 / 10", "SAMPLE 0.1", []),
    ("clickhouse", "SAMPLE 1/3", "SAMPLE 1 / 3", "", {"teradata": ["a table sample of 1/3 as an exact decimal is not supported in {}"]}),
    ("clickhouse", "SAMPLE 10", "SAMPLE 10", "SAMPLE 10",
     {"teradata": ["a table sample of at least about 10 rows (written as exactly 10 rows) is not supported in {}"]}),
    ("clickhouse", "SAMPLE 0", "SAMPLE 0", "", {"teradata": ["a table sample of 0 is not supported in {}"]}),
]


@pytest.mark.parametrize("source, sample, clickhouse, teradata, notes", BARE_SAMPLES)
@pytest.mark.parametrize("target", ["clickhouse", "teradata"])
def test_a_sample_written_for_a_bare_size_target_reads_back_and_notes_what_it_loses(
        m, source, sample, clickhouse, teradata, notes, target):
    sql = f"SELECT * FROM t AS s {sample}"
    written = "SELECT * FROM t AS s" + (f" {clickhouse if target == 'clickhouse' else teradata}".rstrip())
    expected_notes = [n.format(target) for n in (notes.get(target, []) if isinstance(notes, dict) else notes)]
    assert transpiled_with_notes(m, sql, source, target) == ([written], expected_notes)
    assert m.parse_one(written, read=target).sql(dialect=target) == written
    if expected_notes:
        with pytest.raises(m.GenerateError, match=re.escape("; ".join(expected_notes))):
            m.transpile(sql, read=source, write=target, unsupported_level="raise")


@pytest.mark.parametrize("target, written", [("clickhouse", "SELECT * FROM f(x) SAMPLE 0.1"),
                                             ("teradata", "SELECT * FROM F(x) SAMPLE 0.1")])
def test_a_sample_after_a_table_function_is_written_as_one_after_a_table(m, target, written):
    assert m.transpile("SELECT * FROM f(x) TABLESAMPLE (10 PERCENT)", read="tsql", write=target) == [written]


@pytest.mark.parametrize("target", ["postgresql", "duckdb", "snowflake"])
def test_a_sample_offset_is_noted_where_the_target_has_none(m, target):
    _, notes = transpiled_with_notes(m, "SELECT * FROM t SAMPLE 0.5 OFFSET 0.5", "clickhouse", target)
    assert notes == [f"a table sample's OFFSET is not supported in {target}"]


ABOUT_10000 = "a table sample of at least about 10000 rows (written as exactly 10000 rows) is not supported in {}"
# ClickHouse's and Teradata's bare number in targets whose size carries a unit: a ratio or a
# fraction is its exact percent, a count its rows; a size the target cannot say leaves the clause
# out, noted.
UNIT_SAMPLES = [
    ("clickhouse", "postgresql", "SAMPLE 0.1", "TABLESAMPLE BERNOULLI (10)", []),
    ("clickhouse", "duckdb", "SAMPLE 0.125", "TABLESAMPLE (12.5 PERCENT)", []),
    ("clickhouse", "tsql", "SAMPLE 0.001", "TABLESAMPLE (0.1 PERCENT)", []),
    ("clickhouse", "snowflake", "SAMPLE 1", "TABLESAMPLE BERNOULLI (100 PERCENT)", []),
    ("clickhouse", "oracle", "SAMPLE 0.5", "SAMPLE (50)", []),
    # A division of two counts, also under the casts and NULLIF the targets' division takes.
    ("clickhouse", "duckdb", "SAMPLE 1/10", "TABLESAMPLE (10 PERCENT)", []),
    ("clickhouse", "trino", "SAMPLE 1/10", "TABLESAMPLE BERNOULLI (10)", []),
    ("clickhouse", "snowflake", "SAMPLE 1/8", "TABLESAMPLE BERNOULLI (12.5 PERCENT)", []),
    ("clickhouse", "tsql", "SAMPLE 1/3", "", ["a table sample of 1/3 as an exact decimal is not supported in {}"]),
    ("clickhouse", "duckdb", "SAMPLE 0", "", ["a table sample of 0 is not supported in {}"]),
    ("clickhouse", "snowflake", "SAMPLE 3/2", "", ["a table sample of 1.5 is not supported in {}"]),
    ("clickhouse", "postgresql", "SAMPLE x", "", ["a table sample size that is not a number is not supported in {}"]),
    # ClickHouse's SAMPLE n reads at least about n rows: exactly n where rows can be counted.
    ("clickhouse", "duckdb", "SAMPLE 10000", "TABLESAMPLE (10000 ROWS)", [ABOUT_10000]),
    ("clickhouse", "snowflake", "SAMPLE 10000", "TABLESAMPLE BERNOULLI (10000 ROWS)", [ABOUT_10000]),
    ("clickhouse", "bigquery", "SAMPLE 10000", "", ["a table sample of at least about 10000 rows is not supported in {}"]),
    ("teradata", "duckdb", "SAMPLE 10", "TABLESAMPLE (10 ROWS)", []),
    ("teradata", "postgresql", "SAMPLE 10", "", ["a table sample of 10 ROWS is not supported in {}"]),
    ("teradata", "snowflake", "SAMPLE 0.25", "TABLESAMPLE BERNOULLI (25 PERCENT)", []),
    ("teradata", "tsql", "SAMPLE 1.5", "", ["a table sample of 1.5 is not supported in {}"]),
    ("teradata", "spark", "SAMPLE 10, 20", "", ["a table sample of several sizes is not supported in {}"]),
]


# PostgreSQL's and Trino's TABLESAMPLE names a method and takes a bare percent; Snowflake's
# bare size is a percent too, so a count keeps its ROWS there.
@pytest.mark.parametrize("source, sql, target, written", [
    ("tsql", "SELECT * FROM t TABLESAMPLE (10 PERCENT)", "postgres", "SELECT * FROM t TABLESAMPLE BERNOULLI (10)"),
    ("tsql", "SELECT * FROM t TABLESAMPLE SYSTEM (10 PERCENT)", "trino", "SELECT * FROM t TABLESAMPLE SYSTEM (10)"),
    ("duckdb", "SELECT * FROM t TABLESAMPLE BERNOULLI (10 PERCENT)", "athena", "SELECT * FROM t TABLESAMPLE BERNOULLI (10)"),
    ("tsql", "SELECT * FROM t TABLESAMPLE (10 PERCENT)", "snowflake", "SELECT * FROM t TABLESAMPLE (10)"),
    ("tsql", "SELECT * FROM t TABLESAMPLE (10 ROWS)", "snowflake", "SELECT * FROM t TABLESAMPLE (10 ROWS)"),
])
def test_a_table_sample_is_written_as_the_target_reads_its_unit(m, source, sql, target, written):
    assert m.transpile(sql, read=source, write=target) == [written]


METHOD = "the table sample method {} is not supported in {}"
# A method the target does not name is written as the same method by its name there, as the
# target's sample without a method when that draws alike, or else noted; a count of rows is a
# reservoir's draw in DuckDB. Trino and BigQuery take no seed.
@pytest.mark.parametrize("source, sql, target, written, notes", [
    ("duckdb", "SELECT * FROM t USING SAMPLE RESERVOIR (10%)", "postgres", "SELECT * FROM t TABLESAMPLE BERNOULLI (10)",
     [METHOD.format("RESERVOIR", "postgresql")]),
    ("duckdb", "SELECT * FROM t TABLESAMPLE RESERVOIR (10)", "tsql", "SELECT * FROM t TABLESAMPLE (10 ROWS)",
     [METHOD.format("RESERVOIR", "tsql")]),
    ("duckdb", "SELECT * FROM t TABLESAMPLE BERNOULLI (10) REPEATABLE (3)", "tsql",
     "SELECT * FROM t TABLESAMPLE (10 PERCENT) REPEATABLE (3)", [METHOD.format("BERNOULLI", "tsql")]),
    ("tsql", "SELECT * FROM t TABLESAMPLE (10 PERCENT)", "bigquery", "SELECT * FROM t TABLESAMPLE SYSTEM (10 PERCENT)", []),
    ("duckdb", "SELECT * FROM t TABLESAMPLE BERNOULLI (10)", "bigquery", "SELECT * FROM t TABLESAMPLE SYSTEM (10 PERCENT)",
     [METHOD.format("BERNOULLI", "bigquery")]),
    ("duckdb", "SELECT * FROM t TABLESAMPLE SYSTEM (10)", "oracle", "SELECT * FROM t SAMPLE BLOCK (10)", []),
    ("snowflake", "SELECT * FROM t SAMPLE BERNOULLI (10) SEED (3)", "oracle", "SELECT * FROM t SAMPLE (10) SEED (3)", []),
    ("oracle", "SELECT * FROM t SAMPLE BLOCK (10) SEED (1)", "postgres",
     "SELECT * FROM t TABLESAMPLE SYSTEM (10) REPEATABLE (1)", []),
    ("snowflake", "SELECT * FROM t SAMPLE BLOCK (10)", "duckdb", "SELECT * FROM t TABLESAMPLE SYSTEM (10 PERCENT)", []),
    ("snowflake", "SELECT * FROM t SAMPLE ROW (10 ROWS)", "duckdb", "SELECT * FROM t TABLESAMPLE RESERVOIR (10 ROWS)", []),
    # Snowflake's ROW before a bare size is its BERNOULLI: a percent, not a count.
    ("snowflake", "SELECT * FROM t SAMPLE ROW (10)", "duckdb", "SELECT * FROM t TABLESAMPLE BERNOULLI (10 PERCENT)", []),
    ("snowflake", "SELECT * FROM t SAMPLE ROW (10)", "spark", "SELECT * FROM t TABLESAMPLE (10 PERCENT)", []),
    # Hive, like Spark, names no method and always writes the unit.
    ("snowflake", "SELECT * FROM t SAMPLE ROW (10)", "hive", "SELECT * FROM t TABLESAMPLE (10 PERCENT)", []),
    ("postgres", "SELECT * FROM t TABLESAMPLE SYSTEM (10)", "hive", "SELECT * FROM t TABLESAMPLE (10 PERCENT)", []),
    ("duckdb", "SELECT * FROM t TABLESAMPLE BERNOULLI (10) REPEATABLE (3)", "trino", "SELECT * FROM t TABLESAMPLE BERNOULLI (10)",
     ["a table sample's seed is not supported in trino"]),
])
def test_a_sample_method_is_written_as_the_target_names_it_or_noted(m, source, sql, target, written, notes):
    assert transpiled_with_notes(m, sql, source, target) == ([written], notes)
    assert m.parse_one(written, read=target).sql(dialect=target) == written


# DuckDB's TABLESAMPLE takes its size without parentheses and its method and seed after it, as
# its USING SAMPLE does; a bare count is rows.
@pytest.mark.parametrize("sql, written", [
    ("SELECT * FROM t TABLESAMPLE 10%", "SELECT * FROM t TABLESAMPLE (10 PERCENT)"),
    ("SELECT * FROM t TABLESAMPLE 10 PERCENT REPEATABLE (4)", "SELECT * FROM t TABLESAMPLE (10 PERCENT) REPEATABLE (4)"),
    ("SELECT * FROM t TABLESAMPLE 10% (system, 3)", "SELECT * FROM t TABLESAMPLE SYSTEM (10 PERCENT) REPEATABLE (3)"),
    ("SELECT * FROM t TABLESAMPLE 10 ROWS (reservoir)", "SELECT * FROM t TABLESAMPLE RESERVOIR (10 ROWS)"),
    ("SELECT * FROM t AS x TABLESAMPLE 5", "SELECT * FROM t AS x TABLESAMPLE RESERVOIR (5 ROWS)"),
    ("SELECT * FROM t TABLESAMPLE (5)", "SELECT * FROM t TABLESAMPLE (5)"),
])
def test_duckdb_reads_a_table_sample_without_parentheses(m, sql, written):
    assert m.parse_one(sql, read="duckdb").sql(dialect="duckdb") == written
    assert m.parse_one(written, read="duckdb").sql(dialect="duckdb") == written


# A whole-table sample keeps every row: what is written runs on PostgreSQL and keeps them.
@pytest.mark.parametrize("source, sample", [
    ("duckdb", "USING SAMPLE RESERVOIR (100%)"),
    ("duckdb", "TABLESAMPLE BERNOULLI (100) REPEATABLE (3)"),
    ("oracle", "SAMPLE BLOCK (100) SEED (1)"),
    ("tsql", "TABLESAMPLE SYSTEM (100 PERCENT) REPEATABLE (2)"),
    ("snowflake", "SAMPLE BLOCK (100)"),
    ("bigquery", "TABLESAMPLE SYSTEM (100 PERCENT)"),
])
def test_samples_written_for_postgres_run_there(m, postgres, source, sample):
    cursor = postgres.cursor()
    cursor.execute("DROP TABLE IF EXISTS sampled; CREATE TABLE sampled (a INT); INSERT INTO sampled VALUES (1), (2), (3)")
    [sql], _ = transpiled_with_notes(m, f"SELECT a FROM sampled {sample}", source, "postgres")
    assert "TABLESAMPLE" in sql
    cursor.execute(sql)
    assert sorted(cursor.fetchall()) == [(1,), (2,), (3,)]


# Their samples take no count of rows: such a sample is left out, noted.
@pytest.mark.parametrize("target", ["postgresql", "trino", "oracle", "bigquery"])
@pytest.mark.parametrize("source, sql", [
    ("tsql", "SELECT * FROM t TABLESAMPLE (10 ROWS)"),
    ("snowflake", "SELECT * FROM t SAMPLE (10 ROWS)"),
    ("duckdb", "SELECT * FROM t USING SAMPLE 10 ROWS"),
])
def test_a_sample_of_rows_is_noted_where_the_target_counts_none(m, source, sql, target):
    assert transpiled_with_notes(m, sql, source, target) == (
        ["SELECT * FROM t"], [f"a table sample of 10 ROWS is not supported in {target}"])


@pytest.mark.parametrize("source, target, sample, written_sample, notes", UNIT_SAMPLES)
def test_a_bare_sample_number_keeps_its_meaning_in_a_target_with_units(m, source, target, sample, written_sample, notes):
    written, caught = transpiled_with_notes(m, f"SELECT * FROM t {sample}", source, target)
    assert (written, caught) == ([f"SELECT * FROM t {written_sample}".rstrip()], [n.format(target) for n in notes])
    assert m.parse_one(written[0], read=target).sql(dialect=target) == written[0]


@pytest.mark.parametrize("source, sample", [("clickhouse", "SAMPLE 0.1"), ("teradata", "SAMPLE 0.1")])
def test_a_bare_sample_after_a_table_function_stays_a_percent_in_duckdb(m, source, sample):
    assert m.transpile(f"SELECT * FROM f(x) {sample}", read=source, write="duckdb") == [
        "SELECT * FROM F(x) TABLESAMPLE (10 PERCENT)"]


SYSTEM = "the table sample method SYSTEM is not supported in {}"
ROWS_10_ABOUT = "a table sample of exactly 10 ROWS (SAMPLE 10 reads about 10 or more) is not supported in {}"
# A sample of a whole query: Teradata's SAMPLE after WHERE or ORDER BY, DuckDB's USING SAMPLE of
# the FROM rows. Teradata writes its SAMPLE at the query's end, ClickHouse only on one table.
QUERY_SAMPLES = [
    ("teradata", "SELECT * FROM t WHERE x > 1 SAMPLE 10", "teradata", "SELECT * FROM t WHERE x > 1 SAMPLE 10", []),
    ("teradata", "SELECT * FROM t WHERE x > 1 SAMPLE 0.25", "teradata", "SELECT * FROM t WHERE x > 1 SAMPLE 0.25", []),
    # ClickHouse, PostgreSQL and DuckDB sample a table before WHERE: a sample of the filtered rows
    # cannot be said (Teradata's SAMPLE 10 is exactly 10 rows, DuckDB's of its one table too).
    ("teradata", "SELECT * FROM t SAMPLE 10", "duckdb", "SELECT * FROM t TABLESAMPLE (10 ROWS)", []),
    ("teradata", "SELECT * FROM t WHERE x > 1 SAMPLE 10", "duckdb", "SELECT * FROM t WHERE x > 1",
     ["a sample of a query rather than of one table is not supported in {}"]),
    ("teradata", "SELECT * FROM t WHERE x > 1 SAMPLE 10", "postgresql", "SELECT * FROM t WHERE x > 1",
     ["a sample of a query rather than of one table is not supported in {}"]),
    ("teradata", "SELECT * FROM t WHERE x > 1 SAMPLE 0.25", "postgresql", "SELECT * FROM t WHERE x > 1",
     ["a sample of a query rather than of one table is not supported in {}"]),
    ("teradata", "SELECT * FROM t WHERE x > 1 SAMPLE 0.25", "clickhouse", "SELECT * FROM t WHERE x > 1",
     ["a sample of a query rather than of one table is not supported in {}"]),
    ("teradata", "SELECT * FROM t ORDER BY x SAMPLE 10", "clickhouse", "SELECT * FROM t SAMPLE 10 ORDER BY x NULLS FIRST",
     [ROWS_10_ABOUT]),
    ("duckdb", "SELECT * FROM t AS s WHERE x > 1 USING SAMPLE 10%", "clickhouse",
     "SELECT * FROM t AS s SAMPLE 0.1 WHERE x > 1", [SYSTEM]),
    ("duckdb", "SELECT * FROM t USING SAMPLE 10 ROWS", "clickhouse", "SELECT * FROM t SAMPLE 10",
     ["the table sample method RESERVOIR is not supported in {}", ROWS_10_ABOUT]),
    ("duckdb", "SELECT * FROM (SELECT 1) AS s USING SAMPLE 10%", "clickhouse", "SELECT * FROM (SELECT 1) AS s",
     ["a sample of a query rather than of one table is not supported in {}"]),
    # Teradata samples the result: the FROM rows' sample only where nothing filters or groups them.
    ("duckdb", "SELECT * FROM t, u USING SAMPLE 10%", "teradata", "SELECT * FROM t, u SAMPLE 0.1", [SYSTEM]),
    ("duckdb", "SELECT * FROM t USING SAMPLE 10% (bernoulli, 377)", "teradata", "SELECT * FROM t SAMPLE 0.1",
     [BERNOULLI, SEED]),
    ("duckdb", "SELECT * FROM t WHERE x > 1 USING SAMPLE 10%", "teradata", "SELECT * FROM t WHERE x > 1",
     ["a sample taken before WHERE, grouping or row limits is not supported in {}"]),
    ("duckdb", "SELECT COUNT(*) FROM t USING SAMPLE 10%", "teradata", "SELECT COUNT(*) FROM t",
     ["a sample taken before WHERE, grouping or row limits is not supported in {}"]),
    # Only DuckDB reads USING SAMPLE: elsewhere the FROM rows' sample is the one table's, before
    # WHERE as there; of several sources it cannot be said.
    ("duckdb", "SELECT * FROM t AS x WHERE y > 1 USING SAMPLE 10 PERCENT (bernoulli)", "postgresql",
     "SELECT * FROM t AS x TABLESAMPLE BERNOULLI (10) WHERE y > 1", []),
    ("duckdb", "SELECT * FROM t USING SAMPLE 10%", "spark", "SELECT * FROM t TABLESAMPLE (10 PERCENT)", []),
    ("duckdb", "SELECT * FROM t JOIN u ON t.a = u.a USING SAMPLE 10%", "tsql", "SELECT * FROM t JOIN u ON t.a = u.a",
     ["a sample of a query rather than of one table is not supported in {}"]),
]


@pytest.mark.parametrize("source, sql, target, written, notes", QUERY_SAMPLES)
def test_a_query_sample_is_written_where_the_target_reads_one_or_noted(m, source, sql, target, written, notes):
    assert transpiled_with_notes(m, sql, source, target) == ([written], [n.format(target) for n in notes])
    assert m.parse_one(written, read=target).sql(dialect=target) == written


def test_a_teradata_query_sample_stands_on_its_own_line_when_pretty(m):
    written = m.transpile("SELECT * FROM t WHERE x > 1 SAMPLE 10", read="teradata", write="teradata", pretty=True)[0]
    assert written == "SELECT\n  *\nFROM t\nWHERE\n  x > 1\nSAMPLE 10"
    assert m.parse_one(written, read="teradata").sql(dialect="teradata", pretty=True) == written


@pytest.mark.parametrize("dialect", ["generic", "duckdb", "mysql"])
def test_a_run_of_intervals_reads_back_as_their_sum(m, dialect):
    written = m.parse_one("SELECT INTERVAL 1 2", read=dialect).sql(dialect=dialect)
    assert m.parse_one(written, read=dialect).expressions[0].key == "add"


# Each pair of parentheses around a query or source is one node of the tree: written, every
# level reads back as the same tree.
NESTED_PARENTHESES = [
    ("clickhouse", "SELECT * FROM (((a, b)))"),
    ("postgres", "SELECT * FROM ((a JOIN b ON x)) AS t"),
    ("generic", "SELECT * FROM (((a) JOIN b ON x))"),
    ("generic", "SELECT * FROM ((a, b) JOIN c ON x)"),
    ("clickhouse", "SELECT a = ALL (((c))), b = ANY ((SELECT 1)), c = ANY (((SELECT 1)))"),
    ("postgres", "SELECT a = ANY (SELECT 1), b < ALL (((SELECT 1) UNION (SELECT 2)))"),
    # statement text kept inside parentheses ends at the one closing them
    ("clickhouse", "SELECT a = ALL(SHOW TABLES), ((EXPLAIN SELECT 1)), b = ANY(EXISTS t)"),
    ("clickhouse", "SELECT a = ALL(USING x), b = ANY(RENAME f(y) z), c FROM (USING t)"),
    ("clickhouse", "(EXPLAIN SELECT 1) UNION ALL SELECT 2"),
    # an expression in parentheses written opening with a name reads back as that expression
    ("clickhouse", 'SELECT * FROM ("UNION" - 1) CROSS JOIN ("@a" IN b)'),
    ("postgres", "SELECT * FROM (a.b * 2 + F(x)) AS t, (A(1) - 1) AS u"),
    # ... as does a call read as a form of its own (what ?: and :: are written as), or one no
    # table reads; a plain call or one that makes rows stays a table function
    ("clickhouse", "SELECT * FROM (IF(a, b, NULL)) AS H CROSS JOIN (match(a, 'x')) AS m CROSS JOIN (numbers(10)) AS n"),
    ("postgres", "SELECT * FROM (CAST(a AS INT)) AS t, (COALESCE(a, b)) AS u, (GENERATE_SERIES(1, 3)) AS g"),
    # NOT opens a negation there, not a table named NOT (a quoted one is a table)
    ("postgres", 'SELECT * FROM (NOT a) AS t, ("NOT" AS b) AS u'),
]


@pytest.mark.parametrize("dialect, sql", NESTED_PARENTHESES)
def test_nested_parentheses_read_back_as_the_same_tree(m, dialect, sql):
    tree = m.parse_one(sql, read=dialect)
    written = tree.sql(dialect=dialect)
    assert written == sql
    assert m.parse_one(written, read=dialect) == tree


def test_deeply_nested_sources_opening_with_a_name_read_in_linear_time(m):
    # Each level reads its table, finds an expression and reads it again: that must not read
    # the levels inside it twice, or thirty levels take 2 ** 30 readings.
    expression, call = "x", "x"
    for _ in range(30):
        expression = f"SELECT * FROM (a - ({expression}))"
        call = f"SELECT * FROM (a(({call})) - 1)"
    assert m.parse_one(expression, read="clickhouse").sql(dialect="clickhouse") == expression
    with pytest.raises(m.ParseError):
        m.parse_one(call, read="clickhouse")


def test_statements_opening_with_nested_parentheses_that_fail_are_read_once(m):
    # A statement opening with "((" is read as a query and then as an expression; the operand of
    # ALL (...) inside is a statement of its own, which opens with "((" again. A failed reading
    # must not be repeated at every level, or forty levels take 5 ** 40 readings.
    sql = "((((((P > ALL" * 40 + "((((((((a"
    with pytest.raises(m.ParseError, match="Expected RParen, got end of input"):
        m.parse_one(sql, read="spark")


@pytest.mark.parametrize("run", [2, 5])
def test_operands_of_all_read_again_as_expressions_are_read_once(m, run):
    # ((...)) + 1 read as a query goes on at "+" and is read again as an expression: the
    # statement of ALL (...) inside is not read again, or sixty levels take 2 ** 60 readings.
    sql = "x"
    for _ in range(60 if run == 2 else 40):
        sql = "(" * run + f"P > ALL ({sql})" + ")" * run + " + 1"
    written = m.parse_one(sql, read="spark").sql(dialect="spark")
    assert m.parse_one(written, read="spark").sql(dialect="spark") == written


# A byte string holds its value as text, so an escape of a byte past ASCII, which no text
# holds, is refused, as is BigQuery's \u, which names a character, not a byte.
@pytest.mark.parametrize("sql", [",SELECT ;,", "(,x )a ;,", "/;*/", "FROM t,(;WITH ", "aWITH */;a(1-- c\n/",
                                 "EXPLAIN SELECT 1)", "SHOW TABLES)", "USING x)", "RENAME a TO b)"])
def test_clickhouse_statement_text_is_kept_by_its_own_tokens(m, sql):
    # What made an earlier statement text was a comma or "*/" later in the input, text after
    # a semicolon inside unclosed parentheses, or a ")" that closes none the text opened:
    # read alone, that text is refused.
    with pytest.raises(m.ParseError):
        m.parse(sql, read="clickhouse")


@pytest.mark.parametrize("sql, kept_as_text", [
    # The forms in a later statement no longer make an earlier WITH statement text ...
    ("WITH a AS (SELECT 1) SELECT *  FROM a; SELECT (b) || (c)", [False, False]),
    ("WITH a AS (SELECT 1) SELECT * FROM a; SELECT d::Date + (INTERVAL 1 DAY)", [False, False]),
    # ... and a WITH statement after another one is judged by its own text.
    ("SELECT 1; WITH a AS (SELECT 1) SELECT (b) || (c) FROM a", [False, True]),
])
def test_clickhouse_with_statement_is_kept_as_text_by_its_own_text(m, sql, kept_as_text):
    trees = m.parse(sql, read="clickhouse")
    assert ["Command" in repr(tree) for tree in trees] == kept_as_text
    for tree in trees:
        written = tree.sql(dialect="clickhouse")
        assert m.parse_one(written, read="clickhouse").sql(dialect="clickhouse") == written


def test_clickhouse_statement_text_ending_in_an_unclosed_run_inside_parentheses_is_refused(m):
    # The closers written after it would read as part of the dollar-quoted run.
    with pytest.raises(m.GenerateError, match="cannot be written as one SQL fragment"):
        m.parse_one("(WITH () || ($$", read="clickhouse").sql(dialect="clickhouse")


# IF( inside an expression is a call, never the IF statement: IF(b) is no call of an arity the
# node holds, so it is refused where it is read.
@pytest.mark.parametrize("dialect, sql", [
    ("tsql", "SELECT a ~ IF(b)"),
    ("tsql", "SELECT a NOT RLIKE IF(b) + 1"),
    ("fabric", "SELECT a ?? IF (b)"),
    ("tsql", "SELECT a = IF(b) /* c */"),
    ("tsql", "SELECT x, a + IF(b) c"),
])
def test_tsql_if_call_in_an_expression_is_no_statement(m, dialect, sql):
    with pytest.raises(m.ParseError, match="IF function requires 2 or 3 arguments"):
        m.parse_one(sql, read=dialect)


def test_tsql_if_statement_text_written_before_other_text_is_refused(m):
    # A statement's text placed in an operand (here from a dict) would read to the statement's
    # end: written as a call's last argument, its ")" would read back as part of the text.
    tree = m.parse_one("SELECT a ~ b", read="tsql").to_dict()
    tree["select"]["expressions"][0]["regexp_like"]["pattern"] = {"command": {"this": "IF (b)"}}
    with pytest.raises(m.GenerateError, match="reads to the end of its statement"):
        m.generate(tree, "tsql")


def test_tsql_if_statement_at_a_statement_start_reads_back(m):
    assert m.parse_one("IF (x = 1) PRINT 1", read="tsql").sql(dialect="tsql") == "IF (x = 1) PRINT 1"


@pytest.mark.parametrize("sql, written", [
    ("GT(AeT,//SU", "GT(AeT, /* SU */"),
    ("SELECT f(a,-- c", "SELECT f(a, /* c */"),
])
def test_clickhouse_statement_text_with_a_trailing_comment_stays_as_it_came(m, sql, written):
    # The statement is the comment holder's, not inside parentheses: closing it would not read back.
    assert m.parse_one(sql, read="clickhouse").sql(dialect="clickhouse") == written
    assert m.parse_one(written, read="clickhouse").sql(dialect="clickhouse") == written


def test_fetch_direction_from_a_document_is_first_or_next(m):
    # Any other word after FETCH reads back as no statement.
    document = m.parse_one("SELECT * FROM t FETCH FIRST 1 ROWS ONLY").to_dict()
    assert document["select"]["fetch"]["direction"] == "FIRST"
    document["select"]["fetch"]["direction"] = "LLLLL"
    with pytest.raises(m.GenerateError, match="a FETCH direction other than FIRST or NEXT cannot be written"):
        m.generate(document)


@pytest.mark.parametrize("dialect, sql, written", [
    ("generic", "VACUUM a /* c */", "VACUUM a /* c */"),
    ("generic", "CREATE , /* c */", "CREATE , /* c */"),
    ("generic", "CREATE ,; /* c */", "CREATE , /* c */"),
    # ... also as the body of another statement, or in parentheses.
    ("snowflake", "CREATE TASK t AS CREATE STREAM s ON TABLE t /* c */", "CREATE TASK t AS CREATE STREAM s ON TABLE t /* c */"),
    ("clickhouse", "SELECT * FROM (DESC t /* c */)", "SELECT * FROM (DESC t /* c */)"),
    # A comment between two tokens written together stands apart from the next one.
    ("clickhouse", "RM a(#k\n,c", "RM a( , /* k */ c"),
])
def test_statement_text_keeps_the_comments_after_its_last_token(m, dialect, sql, written):
    assert m.parse_one(sql, read=dialect).sql(dialect=dialect) == written
    assert m.parse_one(written, read=dialect).sql(dialect=dialect) == written


@pytest.mark.parametrize("sql, written", [
    # A string ClickHouse reads as closed at the end of the input is closed before the comment
    # or ")" written after it, which it would otherwise swallow ...
    ("/* c */ SELECT*FROM! 'a", "SELECT*FROM! 'a' /* c */"),
    ("#c\nSELECt*FROM!//'\n'", "SELECt*FROM!//'\n'' /* c */"),
    ("SELECT * FROM (DESC t 'a", "SELECT * FROM (DESC t 'a')"),
    # ... and a quote inside a "#" or "//" comment of the text opens no string.
    ("/* c */ SELECT*FROM! # it's\n 'a'", "SELECT*FROM! # it's\n 'a' /* c */"),
    ("/* c */ SELECT*FROM! // it's\n 'a'", "SELECT*FROM! // it's\n 'a' /* c */"),
    ("/* c */ SELECT*FROM! a#b 'x'", "SELECT*FROM! a#b 'x' /* c */"),
])
def test_clickhouse_statement_text_keeps_what_is_written_after_it_apart(m, sql, written):
    assert m.parse_one(sql, read="clickhouse").sql(dialect="clickhouse") == written
    assert m.parse_one(written, read="clickhouse").sql(dialect="clickhouse") == written
    assert m.format_sql(m.format_sql(sql, "clickhouse"), "clickhouse") == m.format_sql(sql, "clickhouse")


@pytest.mark.parametrize("sql", [
    # A quote after the final backslash would be an escaped one.
    "/* c */ SELECT*FROM! 'a\\",
    # The quote is a dollar string's text: one written after it would open a string.
    "LS*$$'",
])
def test_clickhouse_statement_text_ending_in_a_string_no_quote_closes_is_refused(m, sql):
    with pytest.raises(m.GenerateError, match="cannot be written as one SQL fragment"):
        m.parse_one(sql, read="clickhouse").sql(dialect="clickhouse")


@pytest.mark.parametrize("sql, written", [
    ("(--\n(S", "((\n  S\n))"),
    ("(--c\n(S", "((\n  S\n) /* c */)"),
])
def test_clickhouse_comment_holder_in_parentheses_keeps_the_layout_of_what_it_holds(m, sql, written):
    assert m.parse_one(sql, read="clickhouse").sql(dialect="clickhouse", pretty=True) == written
    assert m.parse_one(written, read="clickhouse").sql(dialect="clickhouse", pretty=True) == written


@pytest.mark.parametrize("dialect", ["snowflake", "mysql"])
def test_put_without_a_source_before_a_quoted_target_is_refused(m, dialect):
    # Written, the target would read back as the source.
    with pytest.raises(m.GenerateError, match="PUT without a source"):
        m.parse_one("PUT $t$a$t$", read=dialect).sql(dialect=dialect)
    assert m.parse_one("PUT @s", read=dialect).sql(dialect=dialect) == "PUT  @s"


@pytest.mark.parametrize("modifier", ["exTernal", " EXTERNAL", "EXTERNAL \t"])
def test_table_modifier_from_a_document_is_written_as_the_reader_keeps_it(m, modifier):
    # The reader keeps the words upper-cased and joined by one blank.
    document = m.parse_one("CREATE EXTERNAL TABLE t (a INT)", read="databricks").to_dict()
    document["create_table"]["table_modifier"] = modifier
    written = m.generate(document, "databricks")[0]
    assert written == "CREATE EXTERNAL TABLE t (a INT)"
    assert m.parse_one(written, read="databricks").sql(dialect="databricks") == written


def test_table_option_without_a_value_from_a_document_is_refused(m):
    document = m.parse_one("CREATE TABLE t USING PARQUET OPTIONS ('k' = 'v')").to_dict()
    [options] = [p for p in document["create_table"]["properties"] if "properties" in p]
    del options["properties"]["expressions"][0]["property"]["value"]
    with pytest.raises(m.GenerateError, match="a property without a value cannot be written in OPTIONS"):
        m.generate(document)


@pytest.mark.parametrize("change", [
    lambda select: select.update(distinct=False),
    lambda select: select.update(distinct_on=[]),
])
def test_distinct_on_without_distinct_or_items_from_a_document_is_refused(m, change):
    # SELECT ON (a) and DISTINCT ON () do not read back.
    sql = "SELECT DISTINCT ON (a) a, b FROM t"
    assert m.generate(m.parse_one(sql, read="postgres").to_dict(), "postgres") == [sql]
    document = m.parse_one(sql, read="postgres").to_dict()
    change(document["select"])
    with pytest.raises(m.GenerateError, match="DISTINCT ON needs DISTINCT and at least one expression"):
        m.generate(document, "postgres")


SCHEMA_WITH_PROPERTIES = "CREATE SCHEMA IF NOT EXISTS hive.clickbench WITH (location = 'local:///', format = 'ORC')"


@pytest.mark.parametrize("dialect", ["generic", "trino", "athena"])
def test_schema_property_without_a_value_from_a_document_is_refused(m, dialect):
    # The reader passes over a misspelt key, so the value is simply absent; WITH (location)
    # does not read, so the writer refuses it wherever it stands in the list.
    whole = m.parse_one(SCHEMA_WITH_PROPERTIES, read="trino").to_dict()
    [written] = m.generate(whole, dialect)
    assert m.parse_one(written, read=dialect).sql(dialect=dialect) == written
    for index in range(2):
        document = m.parse_one(SCHEMA_WITH_PROPERTIES, read="trino").to_dict()
        prop = document["create_schema"]["properties"][index]["property"]
        prop["valueG"] = prop.pop("value")
        with pytest.raises(m.GenerateError, match=r"a property without a value cannot be written in CREATE SCHEMA \.\.\. WITH"):
            m.generate(document, dialect)


def _properties_in(node):
    """Every property node's payload in a document, depth first."""
    if isinstance(node, dict):
        if isinstance(node.get("property"), dict):
            yield node["property"]
        for value in node.values():
            yield from _properties_in(value)
    elif isinstance(node, list):
        for value in node:
            yield from _properties_in(value)


# The other lists of NAME = value pairs read a value after each name too: a property whose
# value a document lost is refused wherever it stands, and the whole list reads back.
@pytest.mark.parametrize("sql, dialect, message", [
    ("CREATE TABLE t (a INT TAG (cost_center = 'x', env = 'p'))", "snowflake", r"TAG \(\.\.\.\)"),
    ("ALTER TABLE t SET STAGE_FILE_FORMAT = (TYPE = CSV FIELD_DELIMITER = '|')", "snowflake", "a stage option list"),
    ("ALTER TABLE t SET STAGE_COPY_OPTIONS = (ON_ERROR = CONTINUE)", "snowflake", "a stage option list"),
])
def test_other_property_lists_without_a_value_from_a_document_are_refused(m, sql, dialect, message):
    [written] = m.generate(m.parse_one(sql, read=dialect).to_dict(), dialect)
    assert m.parse_one(written, read=dialect).sql(dialect=dialect) == written
    count = len(list(_properties_in(m.parse_one(sql, read=dialect).to_dict())))
    assert count >= 1
    for index in range(count):
        document = m.parse_one(sql, read=dialect).to_dict()
        del list(_properties_in(document))[index]["value"]
        with pytest.raises(m.GenerateError, match="a property without a value cannot be written in " + message):
            m.generate(document, dialect)


def test_settings_without_a_setting_from_a_document_are_refused(m):
    document = m.parse_one("CREATE TABLE t (a Int32) ENGINE = MergeTree ORDER BY a SETTINGS index_granularity = 8192",
                           read="clickhouse").to_dict()
    [settings] = [p for p in document["create_table"]["properties"] if "settings_property" in p]
    settings["settings_property"]["expressions"] = []
    with pytest.raises(m.GenerateError, match="SETTINGS without a setting cannot be written"):
        m.generate(document, "clickhouse")


@pytest.mark.parametrize("dialect", ["mysql", "singlestore", "generic"])
def test_insert_whose_rows_read_as_an_expression_is_refused(m, dialect):
    # AS y read as a column named AS with an alias: written, the AS is quoted and reads as a name.
    with pytest.raises(m.ParseError, match="Expected a query or VALUES after the INSERT target"):
        m.parse_one("INSERT INTO t x AS y", read=dialect)


def test_note_written_into_the_text_is_written_once_on_the_second_round(m):
    written = m.transpile("DESCRIBE SELECT 1", read="spark", write="spark", unsupported_level="ignore")[0]
    assert written == "/* DESCRIBE of a query is not supported in spark */ DESCRIBE SELECT 1"
    assert m.transpile(written, read="spark", write="spark", unsupported_level="ignore") == [written]


def test_set_without_assignments_from_a_document_is_refused(m):
    # A bare SET reads back as no statement; UNSET and SET TAG read back as written.
    with pytest.raises(m.GenerateError, match="a SET without assignments cannot be written"):
        m.generate({"set": {"expressions": []}})
    assert [m.parse_one(sql).sql() for sql in ("UNSET", "SET TAG")] == ["UNSET", "SET TAG"]


def test_hint_in_statement_text_is_not_glued_to_its_neighbours(m):
    # Its words written bare would join the names around it (CREATE xab): the text keeps the
    # hint, which the writer refuses inside a statement kept as text.
    with pytest.raises(m.GenerateError, match=re.escape('"CREATE x/*+ a */b"')):
        m.parse_one("CREATE x/*+a*/b", read="clickhouse").sql(dialect="clickhouse")


@pytest.mark.parametrize("dialect, sql, message", [
    ("bigquery", "SELECT b'\\xff'", "escape \\xff of a byte past ASCII"),
    ("bigquery", "SELECT b'a\\200'", "escape \\200 of a byte past ASCII"),
    ("bigquery", "SELECT b\"\\x80\"", "escape \\x80 of a byte past ASCII"),
    ("bigquery", "SELECT b'\\u0041'", "no \\u or \\U escape"),
    ("spark", 'SELECT b"\\xC0"', "escape \\xc0 of a byte past ASCII"),
])
def test_byte_escapes_no_text_holds_are_refused(m, dialect, sql, message):
    with pytest.raises(m.TrelvaneError, match=re.escape(message)):
        m.parse_one(sql, read=dialect)


def test_leading_comment_of_an_expression_statement_stays_with_it(m):
    # Not carried over to the alias of the statement after it.
    first, second = m.parse("-- c\nx d; SELECT a AS b", read="spark")
    assert (first.sql(dialect="spark"), second.sql(dialect="spark")) == ("x AS d /* c */", "SELECT a AS b")


# "::" inside brackets reads as a cast: an empty stop before a step keeps its colons apart.
@pytest.mark.parametrize("dialect, sql, written", [
    ("datafusion", "SELECT x[: :y]", "SELECT x[: :y]"),
    ("duckdb", "SELECT x[1: :3], x[1:2:3], x[:2]", "SELECT x[1: :3], x[1:2:3], x[:2]"),
    ("spark", "SELECT x[: :2] AS s", "SELECT x[: :2] AS s"),
])
def test_slice_with_a_step_and_no_stop_reads_back(m, dialect, sql, written):
    assert m.parse_one(sql, read=dialect).sql(dialect=dialect) == written
    assert m.parse_one(written, read=dialect).sql(dialect=dialect) == written


# A colon path key holding a double quote, a backslash or the path's own . [ ] is kept in
# brackets, its quotes and backslashes escaped by one rule the writer undoes: the written key
# reads back as the same key instead of being wrapped in brackets again on every round trip.
@pytest.mark.parametrize("sql, written, path", [
    (r"""SELECT a:b['x"y'].c""", r"""SELECT a:b['x"y'].c""", r'b["x\"y"].c'),
    (r"SELECT a:['x\\']", r"SELECT a:['x\\']", r'["x\\"]'),
    (r"""SELECT a:b['x\\"y']""", r"""SELECT a:b['x\\"y']""", r'b["x\\\"y"]'),
    (r'SELECT a:`x"y`', r"""SELECT a:['x"y']""", r'["x\"y"]'),
    ("SELECT a:b.`x.y`[0]", 'SELECT a:b["x.y"][0]', 'b["x.y"][0]'),
    ("SELECT a:['x]y']", 'SELECT a:["x]y"]', '["x]y"]'),
])
def test_databricks_colon_path_keys_read_back_as_the_same_key(m, sql, written, path):
    tree = m.parse_one(sql, read="databricks")
    assert tree.sql(dialect="databricks") == written
    assert m.parse_one(written, read="databricks") == tree
    assert m.format_sql(m.format_sql(sql, "databricks"), "databricks") == m.format_sql(sql, "databricks")
    assert tree.sql(dialect="snowflake") == "SELECT GET_PATH(a, '" + path.replace("\\", "\\\\") + "')"


# Snowflake writes a field of a cast as a colon path on the CAST call, which reads back there;
# x::T:f is still refused.
@pytest.mark.parametrize("source, sql, written", [
    ("bigquery", "SELECT CAST(x AS STRUCT<a INT64>).a", "SELECT CAST(x AS OBJECT(a BIGINT)):a"),
    ("duckdb", "SELECT TRY_CAST(x AS STRUCT<a INT>).a", "SELECT TRY_CAST(x AS OBJECT(a INT)):a"),
])
def test_snowflake_reads_the_colon_path_it_writes_after_a_cast(m, source, sql, written):
    assert m.transpile(sql, read=source, write="snowflake") == [written]
    call = written.split(":")[0].removeprefix("SELECT ")
    assert m.parse_one(written, read="snowflake").sql(dialect="snowflake") == f"SELECT GET_PATH({call}, 'a')"
    with pytest.raises(m.ParseError):
        m.parse_one("SELECT x::VARIANT:a", read="snowflake")


# DISTRIBUTE BY, SORT BY and CLUSTER BY after a query only Hive, Spark and Databricks read:
# written as they are elsewhere, and noted.
@pytest.mark.parametrize("sql, notes", [
    ("SELECT a FROM t DISTRIBUTE BY a SORT BY a", ["DISTRIBUTE BY", "SORT BY"]),
    ("SELECT a FROM t CLUSTER BY a", ["CLUSTER BY"]),
    ("(SELECT a FROM t) DISTRIBUTE BY a", ["DISTRIBUTE BY"]),
    ("SELECT a FROM t UNION SELECT a FROM u DISTRIBUTE BY a", ["DISTRIBUTE BY"]),
])
@pytest.mark.parametrize("target", ["postgres", "sqlite", "spark", "databricks"])
def test_hive_row_distribution_is_noted_outside_its_family(m, sql, notes, target):
    named = {"postgres": "postgresql", "sqlite": "sqlite"}
    expected = [f"{n} is not supported in {named[target]}" for n in notes] if target in named else []
    assert transpiled_with_notes(m, sql, "hive", target) == ([sql], expected)


# INTERSECT ALL and EXCEPT ALL keep duplicates, which SQLite's and BigQuery's set operations
# cannot: written as they are, and noted.
@pytest.mark.parametrize("target, operator", [("sqlite", "INTERSECT"), ("sqlite", "EXCEPT"), ("bigquery", "INTERSECT"),
                                              ("bigquery", "EXCEPT")])
def test_set_operations_keeping_duplicates_are_noted_where_the_target_has_none(m, target, operator):
    sql = f"SELECT a FROM t {operator} ALL SELECT a FROM u"
    assert transpiled_with_notes(m, sql, "postgres", target) == ([sql], [f"{operator} ALL is not supported"])


# LIMIT ALL (or NULL) limits nothing and is left out where the target has no such clause; the
# comments it held stay, where it stood.
@pytest.mark.parametrize("sql, target, written", [
    ("SELECT a FROM t LIMIT ALL /* c */", "tsql", "SELECT a FROM t /* c */"),
    ("SELECT a FROM t LIMIT /* c */ ALL", "oracle", "SELECT a FROM t /* c */"),
    ("SELECT a FROM t LIMIT NULL /* c */", "oracle", "SELECT a FROM t /* c */"),
    ("SELECT a FROM t LIMIT ALL /* c */ OFFSET 3", "tsql", "SELECT a FROM t ORDER BY (SELECT NULL) OFFSET 3 ROWS /* c */"),
    ("SELECT a FROM t UNION SELECT b FROM u LIMIT ALL /* c */", "oracle", "SELECT a FROM t UNION SELECT b FROM u /* c */"),
    ("SELECT a FROM t UNION SELECT b FROM u LIMIT ALL /* c */", "tsql",
     "SELECT * FROM (SELECT a FROM t UNION SELECT b FROM u) AS _l_0 /* c */"),
    ("(SELECT a FROM t LIMIT ALL /* c */) UNION SELECT 1", "tsql", "(SELECT a FROM t /* c */) UNION SELECT 1"),
])
def test_a_limit_all_left_out_keeps_its_comments(m, sql, target, written):
    assert m.transpile(sql, read="postgres", write=target) == [written]
    assert m.transpile(written, read=target, write=target) == [written]


# A row count named LIMIT or OFFSET takes quotes: Spark reads `SELECT a LIMIT LIMIT` as the
# alias LIMIT of a, and `LIMIT OFFSET` as a limit without its count.
@pytest.mark.parametrize("sql, target, written", [
    ("SELECT a LIMIT LIMIT", "spark", "SELECT a LIMIT `LIMIT`"),
    ("SELECT a LIMIT offset", "hive", "SELECT a LIMIT `offset`"),
    ("SELECT a FROM t LIMIT 1 OFFSET Limit", "postgres", 'SELECT a FROM t LIMIT 1 OFFSET "limit"'),
])
def test_a_row_count_named_by_a_row_limit_word_is_quoted(m, sql, target, written):
    assert m.transpile(sql, read="clickhouse", write=target) == [written]
    assert m.transpile(written, read=target, write=target) == [written]


# Where the target's LIMIT takes a number only, a constant count is folded into its number and
# any other arithmetic is noted, as the target's reader refuses it.
@pytest.mark.parametrize("sql, target, written, notes", [
    ("SELECT a FROM t LIMIT 1 + 1", "mysql", "SELECT a FROM t LIMIT 2", []),
    ("SELECT a FROM t LIMIT n + 1", "dremio", "SELECT a FROM t LIMIT n + 1",
     ["a row count computed by an expression is not supported in dremio"]),
    ("SELECT a FROM t LIMIT 2 * 9223372036854775807", "bigquery", "SELECT a FROM t LIMIT 2 * 9223372036854775807",
     ["a row count computed by an expression is not supported in bigquery"]),
])
def test_arithmetic_row_count_is_folded_or_noted_where_limit_takes_a_number(m, sql, target, written, notes):
    assert transpiled_with_notes(m, sql, "sqlite", target) == ([written], notes)


# A comment between the last clause and the row limit is held once, by the limit, which is
# where it is written and read back; FETCH's own comments are kept with it too.
@pytest.mark.parametrize("dialect, sql, written", [
    ("spark", "SELECT a AS b /* c */ LIMIT 1", "SELECT a AS b LIMIT 1 /* c */"),
    ("spark", "SELECT COUNT(*) AS n -- c\nLIMIT k", "SELECT COUNT(*) AS n LIMIT k /* c */"),
    ("spark", "SELECT a b -- c\n-- d\nFETCH FIRST 2 ROWS ONLY", "SELECT a AS b LIMIT 2 /* c */ /* d */"),
    ("postgres", "SELECT a FROM t AS u /* c */ FETCH NEXT 1 /* d */ ROWS ONLY",
     "SELECT a FROM t AS u FETCH NEXT 1 /* c */ /* d */ ROWS ONLY"),
    ("postgres", "SELECT a AS b /* c */ FETCH FIRST ROWS ONLY", "SELECT a AS b FETCH FIRST ROWS ONLY /* c */"),
])
def test_comment_before_a_row_limit_is_written_once(m, dialect, sql, written):
    assert m.parse_one(sql, read=dialect).sql(dialect=dialect) == written
    assert m.parse_one(written, read=dialect).sql(dialect=dialect) == written


def test_comment_after_an_interval_unit_read_as_a_call_is_written_once(m):
    # The unit G() ends the interval: its comment is not held by the statement as well.
    written = m.parse_one("SELECT a + INTERVAL 1 G() --c", read="clickhouse").sql(dialect="clickhouse")
    assert written == "SELECT a + INTERVAL '1' G() /* c */"
    assert m.parse_one(written, read="clickhouse").sql(dialect="clickhouse") == written


@pytest.mark.parametrize("dialect, sql, written", [
    ("fabric", "SELECT a?::INT -- c", "SELECT TRY_CAST(a AS INTEGER) /* c */"),
    ("tsql", "SELECT TRY_CAST(a AS INT) /* c */ + 1", "SELECT TRY_CAST(a AS INTEGER) /* c */ + 1"),
    ("bigquery", "SELECT SAFE_CAST(a AS INT64) /* c */", "SELECT SAFE_CAST(a AS INT64) /* c */"),
    ("singlestore", "SELECT a !:> INT /* c */", "SELECT a !:> INT /* c */"),
])
def test_comment_after_a_safe_cast_is_kept(m, dialect, sql, written):
    assert m.parse_one(sql, read=dialect).sql(dialect=dialect) == written
    assert m.parse_one(written, read=dialect).sql(dialect=dialect) == written


# A ClickHouse WITH expression keeps the comments around its AS and after its name, written
# after the name; one after a ")" before SELECT is the SELECT's alone.
@pytest.mark.parametrize("sql, written", [
    ("WITH 1 AS x /* c */ SELECT a", "WITH 1 AS x /* c */ SELECT a"),
    ("WITH 1 /* c */ AS -- d\n x, 'y' AS y /* e */ SELECT a", "WITH 1 AS x /* c */ /* d */, 'y' AS y /* e */ SELECT a"),
    ("WITH a + 1 /* c */ AS x SELECT a", "WITH a + 1 /* c */ AS x SELECT a"),
    ("WITH g(1) /* c */ SELECT 1", 'WITH g(1) AS "g(1)" SELECT /* c */ 1'),
])
def test_comments_of_a_clickhouse_with_expression_are_kept_once(m, sql, written):
    assert m.parse_one(sql, read="clickhouse").sql(dialect="clickhouse") == written
    assert m.parse_one(written, read="clickhouse").sql(dialect="clickhouse") == written


# ClickHouse binds NOT looser than a comparison, LIKE, IN or arithmetic, as the other dialects
# do: NOT a LIKE b, which its writer writes for a NOT LIKE, reads back as that NOT LIKE.
@pytest.mark.parametrize("sql, value", [
    ("SELECT NOT 1 = 2", 1),
    ("SELECT NOT 0 + 1", 0),
    ("SELECT NOT 'ab' LIKE 'a%'", 0),
    ("SELECT NOT 2 IN (1, 3)", 1),
    ("SELECT (NOT 1) = 2", 0),
    ("SELECT - NOT 0", -1),
])
def test_clickhouse_not_keeps_its_value_written_back_and_elsewhere(m, sql, value):
    written = m.parse_one(sql, read="clickhouse").sql(dialect="clickhouse")
    assert m.parse_one(written, read="clickhouse").sql(dialect="clickhouse") == written
    for text in (sql, written):
        sqlite_sql = m.transpile(text, read="clickhouse", write="sqlite")[0]
        assert sqlite3.connect(":memory:").execute(sqlite_sql).fetchone() == (value,)


# A ClickHouse word that could open a statement, alone or before an operator inside ALL or ANY,
# is a column as ALL(x) is: not statement text, which no other dialect can keep.
@pytest.mark.parametrize("sql, written", [
    ("SELECT a = ALL(SHOW)", "SELECT a = ALL(SHOW)"),
    ("SELECT a = ANY(describe + 1), a = ALL(USE.x)", "SELECT a = ANY(describe + 1), a = ALL(USE.x)"),
])
def test_a_clickhouse_statement_word_under_a_quantifier_is_a_column(m, sql, written):
    assert m.parse_one(sql, read="clickhouse").sql(dialect="clickhouse") == written
    assert m.parse_one(written, read="clickhouse").sql(dialect="clickhouse") == written
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        m.transpile(sql, read="clickhouse", write="postgres")


def test_a_set_name_joins_a_colon_only_to_a_word(m):
    # a: >= b joined as the name a:>= is written SET a:>= = b, whose :> SingleStore reads as a cast.
    assert m.parse_one("SET a:b = 1, x:y:9 TO 2", read="singlestore").sql(dialect="singlestore") == "SET a:b = 1, x:y:9 = 2"
    with pytest.raises(m.ParseError, match="after :"):
        m.parse_one("SET a: >= b", read="singlestore")


def test_a_not_like_written_in_clickhouse_reads_back_as_one(m):
    written = m.parse_one("SELECT a NOT LIKE b", read="clickhouse").sql(dialect="clickhouse")
    assert written == "SELECT NOT a LIKE b"
    assert m.parse_one(written, read="clickhouse").sql(dialect="postgres") == "SELECT a NOT LIKE b"


@pytest.mark.parametrize("pretty", [False, True])
def test_tsql_explain_note_is_written_once(m, pretty):
    # Read back, the note is the statement's leading comment: it is not written again.
    written = m.parse_one("EXPLAIN SELECT 1", read="tsql").sql(dialect="tsql", pretty=pretty)
    assert written.count("EXPLAIN is not supported in tsql") == 1
    assert m.parse_one(written, read="tsql").sql(dialect="tsql", pretty=pretty) == written


# Pretty text that reads back as written: parentheses around parentheses open one block, as
# the nested subqueries "((" reads back as at a statement's start are written.
PRETTY_FORMS = [
    # a HANA call of a quoted name lays out its arguments as any call does
    ("hana", '"f"(g(aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa, bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb))', '"f"(\n  g(aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa, bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb)\n)'),
    ("generic", "((+((a))))", "((((\n  a\n))))"),
    ("clickhouse", "SELECT ((a)) + 1", "SELECT\n  ((\n    a\n  )) + 1"),
    # the parentheses Vertica's factorial puts around its operand are laid out as parentheses
    ("vertica", "SELECT (a + b)!, @@x!, (c)!, 3!", "SELECT\n  (\n    a + b\n  )!,\n  (\n    @@x\n  )!,\n  (\n    c\n  )!,\n  3!"),
    # IF written as CASE lays out its branches as that CASE does
    ("generic", "SELECT IF((path_of_the_host, '/') > 0, SUBSTR(host_of(path_of_the_host, '/') - 1), path_of_the_host)",
     "SELECT\n  CASE\n    WHEN (path_of_the_host, '/') > 0\n    THEN SUBSTR(HOST_OF(path_of_the_host, '/') - 1)\n"
     "    ELSE path_of_the_host\n  END"),
    # and so are those around the operand of its ::! cast
    ("vertica", "SELECT :e::!INT, (a + b)::!INT, c::!INT", "SELECT\n  (\n    :e\n  )::!BIGINT,\n  (\n    a + b\n  )::!BIGINT,\n  c::!BIGINT"),
    # the parentheses a minus sign puts around a sum are laid out as the ones they read back as
    ("postgres", "SELECT -INTERVAL '3' 2", "SELECT\n  -(\n    INTERVAL '3' + INTERVAL 2\n  )"),
    # A tuple of one reads back as the parentheses it is written as, and is laid out as those.
    ("vertica", "C=('',)", "C = (\n  ''\n)"),
    ("hana", "SELECT F((n,))", "SELECT\n  F((\n    n\n  ))\nFROM SYS.DUMMY"),
    ("spark", "SELECT ((1,))", "SELECT\n  ((\n    1\n  ))"),
    # A parenthesized source that is no query reads back as parentheses around an expression.
    ("clickhouse", "SELECT * FROM (@(a))", "SELECT\n  *\nFROM (\n  ABS((\n    a\n  ))\n)"),
    ("clickhouse", "SELECT * FROM (((@(a))))", "SELECT\n  *\nFROM (((\n  ABS((\n    a\n  ))\n)))"),
    ("clickhouse", "SELECT * FROM (1) AS t", "SELECT\n  *\nFROM (\n  1\n) AS t"),
    # A ClickHouse column named EXPLAIN opening parentheses takes quotes, or it opens statement text.
    ("clickhouse", "+(EXPLAIN)", '(\n  "EXPLAIN"\n)'),
    # A call's first argument opening with a star keeps its parentheses, laid out as those.
    ("clickhouse", "SELECT IF(+* - (a), 1, 2)", "SELECT\n  IF((\n    * - (\n      a\n    )\n  ), 1, 2)"),
    # Calls the writer spells for a node read otherwise break their arguments as those calls do.
    ("clickhouse", "SELECT STRUCT(((f(" + "a" * 90 + "))))",
     "SELECT\n  tuple(\n    ((\n      f(\n        " + "a" * 90 + "\n      )\n    ))\n  )"),
    ("clickhouse", "SELECT a ~* (b + 1)", "SELECT\n  match(a, concat('(?i)', (\n    b + 1\n  )))"),
    ("clickhouse", "SELECT a ~* g(" + "a" * 90 + ")",
     "SELECT\n  match(\n    a,\n    concat(\n      '(?i)',\n      g(\n        " + "a" * 90 + "\n      )\n    )\n  )"),
    ("clickhouse", "SELECT * FROM(DESC(4", "SELECT\n  *\nFROM (DESC(4))"),
    # A JSON extraction written as a call is subscripted without parentheses, which would read
    # back as a node of their own; written as its operator it keeps them.
    ("databricks", "S3S[U]->ABL[U]->ABL", "JSON_EXTRACT(JSON_EXTRACT(S3S[U], ABL)[U], ABL)"),
    ("postgres", "(a -> 'b')[1]", "(\n  a -> 'b'\n)[1]"),
    # IN +(x) is laid out as the list of one its parentheses read back as.
    ("clickhouse", "y IN +('')", "y IN ('')"),
    ("clickhouse", "y IN +((1, 2))", "y IN ((1, 2))"),
    ("clickhouse", "y IN +('" + "a" * 50 + "', '" + "b" * 50 + "')", "y IN ('" + "a" * 50 + "', '" + "b" * 50 + "')"),
    # A call DataFusion has no form of reads back as a plain call, which it writes in lower case.
    ("datafusion", "s || ||/ 9", "s || cbrt(9)"),
    # COUNT(DISTINCT a, b) counted as one value is laid out as the CASE it reads back as.
    # The OFFSET a FETCH gains in T-SQL and the format Spark's temporary table gains stand on
    # lines of their own, as the clauses they read back as.
    ("tsql", "SELECT a FROM t ORDER BY a FETCH FIRST 2 ROWS ONLY",
     "SELECT\n  a\nFROM t\nORDER BY\n  a\nOFFSET 0 ROWS\nFETCH FIRST 2 ROWS ONLY"),
    ("spark", "CREATE TEMPORARY TABLE t (a INT)", "CREATE TEMPORARY TABLE t (\n  a INT\n)\nUSING PARQUET"),
    ("duckdb", "SELECT COUNT(DISTINCT SearchPhr, se) FROM hits",
     "SELECT\n  COUNT(DISTINCT CASE\n    WHEN SearchPhr IS NULL\n    THEN NULL\n    WHEN se IS NULL\n    THEN NULL\n"
     "    ELSE (SearchPhr, se)\n  END)\nFROM hits"),
    # a date written as the call that makes it is laid out as that call
    ("oracle", "SELECT DATE '" + "2020-01-01 " * 8 + "'",
     "SELECT\n  TO_DATE(\n    '" + "2020-01-01 " * 8 + "',\n    'YYYY-MM-DD'\n  )"),
    ("sqlite", "SELECT DATE '" + "2020-01-01 " * 8 + "'", "SELECT\n  DATE(\n    '" + "2020-01-01 " * 8 + "'\n  )"),
]


@pytest.mark.parametrize("dialect, sql, written", PRETTY_FORMS)
def test_pretty_forms_read_back(m, dialect, sql, written):
    assert m.parse_one(sql, read=dialect).sql(dialect=dialect, pretty=True) == written
    assert m.parse_one(written, read=dialect).sql(dialect=dialect, pretty=True) == written


# Trees read in one dialect whose writing for another dialect once read back otherwise there:
# (source, SQL, target, what the target writes). What it writes reads back and is written the
# same way again.
FOREIGN_FORMS = [
    ("athena", "SELECT DATE '2013-07-01'", "singlestore", "SELECT '2013-07-01' :> DATE"),
    ("mysql", "SELECT CAST(z AS DATETIME), CAST(x AS TIMESTAMP)", "tidb", "SELECT CAST(z AS DATETIME), CAST(x AS DATETIME)"),
    ("spark", "SELECT a FROM t GROUP BY ROLLUP (a, b)", "hana", "SELECT a FROM t GROUP BY ROLLUP(a, b)"),
    ("spark", "SELECT a FROM t GROUP BY CUBE (a)", "hana", "SELECT a FROM t GROUP BY CUBE(a)"),
    ("spark", "SELECT * FROM ((SELECT a FROM t) UNION ALL (SELECT b FROM u)) y", "clickhouse",
     "SELECT * FROM ((SELECT a FROM t) UNION ALL (SELECT b FROM u)) AS y"),
    ("sqlite", "SELECT IF(a = 1, 'x', 'y') FROM t", "fabric", "SELECT IIF(a = 1, 'x', 'y') FROM t"),
    # Redshift reads ^ as a power and # as the exclusive or.
    ("mysql", "SELECT a ^ b FROM t", "redshift", "SELECT a # b FROM t"),
    # DuckDB reads ^ as a power and has only the call for the exclusive or.
    ("mysql", "SELECT a ^ b ^ c FROM t", "duckdb", "SELECT XOR(XOR(a, b), c) FROM t"),
    ("mysql", "SELECT a ^ (b & c) FROM t", "duckdb", "SELECT XOR(a, (b & c)) FROM t"),
    # A longer run nests its calls balanced.
    ("mysql", "SELECT a ^ b ^ c ^ d ^ e FROM t", "duckdb", "SELECT XOR(XOR(XOR(a, b), c), XOR(d, e)) FROM t"),
    ("mysql", "SELECT a | b | c | d FROM t", "presto", "SELECT BITWISE_OR(BITWISE_OR(a, b), BITWISE_OR(c, d)) FROM t"),
    # A call name HANA read in quotes is written as the target writes a quoted call name, which
    # is what the target reads back; HANA keeps its quotes.
    ("hana", 'SELECT "a.b"(1), "x"(2), "a"."b"(3)', "postgres", 'SELECT `a.b`(1), "x"(2), "a"."b"(3)'),
    ("hana", 'SELECT "a.b"(1), "x"(2)', "bigquery", "SELECT `a.b`(1), `x`(2)"),
    # ... and so is a quoted call name read in any dialect.
    ("snowflake", 'SELECT "f"(1), "CAST"(a)', "tsql", "SELECT [f](1), [CAST](a)"),
    ("postgres", 'SELECT "Foo"(x)', "mysql", "SELECT `Foo`(x)"),
    ("hana", 'SELECT "a.b"(1), "x"(2)', "hana", 'SELECT "a.b"(1), "x"(2) FROM SYS.DUMMY'),
    # Spark reads b'...' as bits: its bytes are written X'...'.
    ("bigquery", "SELECT b'ab'", "spark", "SELECT X'6162'"),
    ("bigquery", "SELECT b'é'", "databricks", "SELECT X'c3a9'"),
    # ... and escapes in b'...' are decoded before that.
    ("bigquery", "SELECT b'a\\\\b\\n\\''", "spark", "SELECT X'615c620a27'"),
    # Elsewhere b'...' is bits too: each target gets its own form of the bytes.
    ("bigquery", "SELECT b'a\\x01'", "tidb", "SELECT x'6101'"),
    ("bigquery", "SELECT b'a\\x01'", "sqlite", "SELECT x'6101'"),
    ("bigquery", "SELECT b'a\\x01'", "trino", "SELECT x'6101'"),
    ("bigquery", "SELECT b'a\\x01'", "clickhouse", "SELECT x'6101'"),
    ("bigquery", "SELECT b'a\\x01'", "tsql", "SELECT 0x6101"),
    ("bigquery", "SELECT b'a\\x01'", "postgres", "SELECT CAST('\\x6101' AS BYTEA)"),
    ("bigquery", "SELECT b'a\\x01'", "duckdb", "SELECT UNHEX('6101')"),
    ("bigquery", "SELECT b'a\\x01'", "oracle", "SELECT HEXTORAW('6101')"),
    ("bigquery", "SELECT b'a\\x01'", "redshift", "SELECT FROM_HEX('6101')"),
    ("bigquery", "SELECT b'a\\x01'", "snowflake", "SELECT TO_BINARY('6101', 'HEX')"),
    # A bare column named like an operator word would read as the operator.
    ("generic", "SELECT +NOT FROM t", "solr", "SELECT `NOT` FROM t"),
    ("generic", "SELECT x, +NOT FROM t", "snowflake", 'SELECT x, "NOT" FROM t'),
    ("generic", "SELECT x, +NOT FROM t", "generic", 'SELECT x, "NOT" FROM t'),
    ("generic", "SELECT +DIV FROM t", "spark", "SELECT `DIV` FROM t"),
    ("tsql", "SELECT DATEPART(minute, x) FROM t", "postgres", "SELECT DATE_PART('minute', x) FROM t"),
    ("bigquery", "CREATE TABLE t (a SMALLINT, b INT)", "drill", "CREATE TABLE t (a INT, b INT)"),
    ("postgres", "SELECT EXTRACT(DOY FROM d)", "bigquery", "SELECT EXTRACT(DAYOFYEAR FROM d)"),
    ("postgres", "SELECT CAST(y AS VARCHAR(10))", "clickhouse", "SELECT CAST(y AS Nullable(String))"),
    ("postgres", "(SELECT a FROM t) UNION SELECT b FROM u", "sqlite", "SELECT * FROM (SELECT a FROM t) UNION SELECT b FROM u"),
    ("postgres", "SELECT a FROM t WHERE x > (SELECT 1) UNION SELECT 2", "sqlite",
     "SELECT a FROM t WHERE x > (SELECT 1) UNION SELECT 2"),
    ("postgres", "SELECT * FROM (SELECT a FROM t) EXCEPT SELECT b FROM u", "sqlite",
     "SELECT * FROM (SELECT a FROM t) EXCEPT SELECT b FROM u"),
    ("postgres", "SELECT a FROM t WHERE a NOT IN (SELECT b FROM u)", "sqlite",
     "SELECT a FROM t WHERE NOT a IN (SELECT b FROM u)"),
    # A partition by columns of the table is their expression there.
    ("hive", "CREATE TABLE t (a INT, b INT) PARTITIONED BY (a, b)", "clickhouse",
     "CREATE TABLE t (a Int32, b Int32) PARTITION BY (a, b)"),
    ("hive", "CREATE TABLE t (a INT) PARTITIONED BY (a)", "clickhouse", "CREATE TABLE t (a Int32) PARTITION BY (a,)"),
    ("hive", "CREATE TABLE t (a INT) PARTITIONED BY (a)", "teradata", "CREATE TABLE t (a INT) PARTITION BY (a)"),
    # Every reader takes a data source after USING, as Spark writes it; Hive's is STORED AS.
    ("spark", "CREATE TABLE t (a INT) USING PARQUET LOCATION 'x'", "generic", "CREATE TABLE t (a INT) USING PARQUET LOCATION 'x'"),
    ("spark", "CREATE TABLE t (a INT) USING PARQUET", "postgres", "CREATE TABLE t (a INT) USING PARQUET"),
    ("spark", "CREATE TABLE t (a INT) USING PARQUET", "snowflake", "CREATE TABLE t (a INT) USING PARQUET"),
    ("spark", "CREATE TABLE t (a INT) USING PARQUET", "hive", "CREATE TABLE t (a INT) STORED AS PARQUET"),
    # A LIMIT written as FETCH keeps its comments after the count, where they read back.
    ("postgres", "SELECT a FROM t WHERE x LIMIT 1 /* c */ OFFSET 2", "tsql",
     "SELECT a FROM t WHERE x ORDER BY (SELECT NULL) OFFSET 2 ROWS FETCH NEXT 1 /* c */ ROWS ONLY"),
    ("postgres", "SELECT a FROM t WHERE x /* c */ LIMIT 1", "oracle", "SELECT a FROM t WHERE x FETCH FIRST 1 /* c */ ROWS ONLY"),
    # Comments a rewrite leaves on what is written right before a row limit go after its count,
    # where the reader gives them.
    ("tsql", "SELECT TOP 5 a FROM /* c */ t", "oracle", "SELECT a FROM t FETCH FIRST 5 /* c */ ROWS ONLY"),
    # ... and into T-SQL's TOP, inside its parentheses and before PERCENT, where the reader gives them
    ("generic", "SELECT a FROM t /* c */ LIMIT b", "tsql", "SELECT TOP (b /* c */) a FROM t"),
    ("generic", "SELECT a FROM t /* c */ LIMIT 5 PERCENT", "tsql", "SELECT TOP 5 /* c */ PERCENT a FROM t"),
    # Vertica limits rows by LIMIT.
    ("vertica", "SELECT a FROM t ORDER BY a /* c */ NULLS FIRST FETCH FIRST 2 ROWS ONLY", "vertica",
     "SELECT a FROM t ORDER BY CASE WHEN a IS NULL THEN 0 ELSE 1 END, a LIMIT 2 /* c */"),
    ("postgres", "SELECT a FROM t ORDER BY a /* c */ NULLS FIRST LIMIT 2", "vertica",
     "SELECT a FROM t ORDER BY CASE WHEN a IS NULL THEN 0 ELSE 1 END, a LIMIT 2 /* c */"),
    # ClickHouse's x.:T quotes a composite type in the target's own quotes.
    ("clickhouse", 'SELECT x.:"Tuple(a)", y.:Array(Int8)', "drill", "SELECT x.:`Tuple(a)`, y.:`ARRAY<INT8>`"),
    # A case-blind match under a comparison is parenthesized as the match it reads back as.
    *(("postgres", "SELECT a ~* b < d", target, written) for target, written in (
        ("databricks", "SELECT (a RLIKE CONCAT('(?i)', b)) < d"), ("mysql", "SELECT a REGEXP CONCAT('(?i)', b) < d"),
        ("duckdb", "SELECT (REGEXP_MATCHES(a, b, 'i')) < d"), ("clickhouse", "SELECT match(a, concat('(?i)', b)) < d"))),
    # ClickHouse's select list may end at its FORMAT or SETTINGS clause after a trailing comma.
    ("postgres", "SELECT a, format + 1, settings, f(b, format) FROM t", "clickhouse",
     'SELECT a, "format" + 1, "settings", f(b, "format") FROM t'),
    # Teradata reads name(FORMAT ...) as a format phrase of the name.
    ("postgres", "SELECT FORMAT ~ a, f(FORMAT.x + 1), (format), g(a, FORMAT)", "teradata",
     'SELECT REGEXP_LIKE("FORMAT", a), F("FORMAT".x + 1), ("format"), G(a, FORMAT)'),
]


@pytest.mark.parametrize("source, sql, target, written", FOREIGN_FORMS)
def test_foreign_trees_read_back_in_the_target(m, source, sql, target, written):
    assert m.parse_one(sql, read=source).sql(dialect=target) == written
    assert m.parse_one(written, read=target).sql(dialect=target) == written


# HANA reads CUBE, ROLLUP and GROUPING SETS as its own grouping forms, the other readers as
# calls by those names (written GROUPING SETS first, then CUBE, then ROLLUP): each writes the
# other's trees as its own reader reads them back.
@pytest.mark.parametrize("source, target, pretty, written", [
    ("generic", "hana", False, "SELECT a FROM t GROUP BY GROUPING SETS ((a), ()), CUBE(c), ROLLUP(a, b)"),
    ("generic", "hana", True,
     "SELECT\n  a\nFROM t\nGROUP BY\n  GROUPING SETS ((\n    a\n  ), ()),\n  CUBE(c),\n  ROLLUP(a, b)"),
    ("hana", "postgres", False, "SELECT a FROM t GROUP BY GROUPING SETS ((a), ()), CUBE (c), ROLLUP (a, b)"),
    ("hana", "datafusion", False, "SELECT a FROM t GROUP BY grouping sets ((a), ()), cube (c), rollup (a, b)"),
    ("hana", "trino", True,
     "SELECT\n  a\nFROM t\nGROUP BY\n  GROUPING SETS (\n    (\n      a\n    ),\n    ()\n  ),\n  CUBE (\n    c\n  ),\n"
     "  ROLLUP (\n    a,\n    b\n  )"),
])
def test_grouping_forms_read_back_in_the_target(m, source, target, pretty, written):
    tree = m.parse_one("SELECT a FROM t GROUP BY ROLLUP (a, b), CUBE (c), GROUPING SETS ((a), ())", read=source)
    assert tree.sql(dialect=target, pretty=pretty) == written
    assert m.parse_one(written, read=target).sql(dialect=target, pretty=pretty) == written


def test_pretty_clickhouse_partition_of_one_column_keeps_its_tuple(m):
    tree = m.parse_one("CREATE TABLE t (a INT) PARTITIONED BY (a)", read="hive")
    written = tree.sql(dialect="clickhouse", pretty=True)
    assert written.endswith("PARTITION BY (a,)")
    assert m.parse_one(written, read="clickhouse").sql(dialect="clickhouse", pretty=True) == written
    two = m.parse_one("CREATE TABLE t (a INT, b INT) PARTITIONED BY (a, b)", read="hive")
    assert two.sql(dialect="clickhouse", pretty=True).endswith("PARTITION BY (\n  a,\n  b\n)")


# A negation written with NOT in front binds more loosely than the operator or predicate it
# is the operand of: it is written in parentheses, or it would take the whole operation.
@pytest.mark.parametrize("dialect, sql, written, pretty", [
    ("redshift", "a !~ $b$ LIKE c", '(NOT a ~ $"b$") LIKE c', False),
    ("redshift", "a !~ b #- c", "(NOT a ~ b) #- c", False),
    ("hana", "a !~ b LIKE c", "(\n  NOT REGEXP_LIKE(a, b)\n) LIKE c", True),
    ("postgres", "SELECT a !~ b = c, a !~ b IS NULL, a !~ b IN (c)", "SELECT (NOT a ~ b) = c, (NOT a ~ b) IS NULL, (NOT a ~ b) IN (c)", False),
    ("tsql", "SELECT a NOT LIKE b LIKE c", "SELECT (NOT a LIKE b) LIKE c", False),
    ("generic", "SELECT a NOT IN (1) = c, a NOT BETWEEN 1 AND 2 = c", "SELECT (NOT a IN (1)) = c, (NOT a BETWEEN 1 AND 2) = c", False),
    # NOT LIKE written apart from its subject, and NOT before AND, need none
    ("postgres", "SELECT x NOT LIKE y = z, a !~ b AND c", "SELECT x NOT LIKE y = z, NOT a ~ b AND c", False),
])
def test_operand_opening_with_not_is_parenthesized(m, dialect, sql, written, pretty):
    assert m.parse_one(sql, read=dialect).sql(dialect=dialect, pretty=pretty) == written
    assert m.parse_one(written, read=dialect).sql(dialect=dialect, pretty=pretty) == written


def test_negated_in_compared_keeps_its_value_on_sqlite(m):
    sql = m.transpile("SELECT 1 NOT IN (1) < 2", read="sqlite", write="sqlite")[0]
    assert sqlite3.connect(":memory:").execute(sql).fetchone() == (1,)


def test_byte_strings_keep_their_bytes_on_sqlite(m):
    sql = m.transpile("SELECT b'a\\\\b\\n\\'\\x01', b\"\\x41\"", read="bigquery", write="sqlite")[0]
    assert sqlite3.connect(":memory:").execute(sql).fetchone() == (b"a\\b\n'\x01", b"A")


def test_tuple_aliases_named_by_keywords_or_quoted_keep_their_names_on_postgres(m, postgres):
    cursor = postgres.cursor()
    cursor.execute(m.transpile('SELECT (1, 2) date, (1, 2) first, (1, 2) AS "Abc"', read="generic", write="postgres")[0])
    assert [column.name for column in cursor.description] == ["date", "first", "Abc"]


def test_byte_strings_keep_their_bytes_on_postgres(m, postgres):
    cursor = postgres.cursor()
    cursor.execute(m.transpile("SELECT b'a\\\\b\\n\\'\\x01', b\"\\x41\"", read="bigquery", write="postgres")[0])
    assert [bytes(value) for value in cursor.fetchone()] == [b"a\\b\n'\x01", b"A"]


@pytest.mark.parametrize("dialect, written", [
    ("oracle", "SELECT CAST(f AS DOUBLE PRECISION)"), ("sqlite", "SELECT CAST(f AS REAL)"),
    ("tsql", "SELECT CAST(f AS FLOAT)"), ("duckdb", "SELECT CAST(f AS DOUBLE)"),
])
def test_a_float64_type_name_is_written_as_the_double_type_it_reads_back_as(m, dialect, written):
    assert m.parse_one("SELECT CAST(f AS FLOAT64)", read=dialect).sql(dialect=dialect) == written
    assert m.parse_one(written, read=dialect).sql(dialect=dialect) == written


# The same dialect's own columns keep their types.
OWN_TYPES = [
    ("tidb", "CREATE TABLE t (z DATETIME, x TIMESTAMP)"),
    ("singlestore", "CREATE TABLE t (z DATETIME, x TIMESTAMP)"),
]


@pytest.mark.parametrize("dialect, sql", OWN_TYPES)
def test_own_column_types_are_kept(m, dialect, sql):
    assert m.parse_one(sql, read=dialect).sql(dialect=dialect) == sql


@pytest.mark.parametrize("depth", [10, 64])
@pytest.mark.parametrize("dialect", ["duckdb", "snowflake", "trino", "clickhouse", "bigquery", "spark"])
def test_nested_struct_types_read_back(m, dialect, depth):
    sql = "SELECT CAST(x AS " + "STRUCT<a " * depth + "INT" + ">" * depth + ")"
    written = m.parse_one(sql, read="bigquery").sql(dialect=dialect)
    assert m.parse_one(written, read=dialect).sql(dialect=dialect) == written


@pytest.mark.parametrize("dialect, operator", [("duckdb", "^"), ("trino", "&"), ("presto", "^")])
def test_long_runs_of_an_operator_written_as_calls_read_back_within_the_limits(m, dialect, operator):
    # A run of 300 nests its calls nine deep, not 299 deep past the limit of 64.
    sql = "SELECT " + f" {operator} ".join(f"a{i}" for i in range(300)) + " FROM t"
    written = m.parse_one(sql, read="mysql").sql(dialect=dialect)
    assert m.parse_one(written, read=dialect).sql(dialect=dialect) == written
    assert max(itertools.accumulate(1 if c == "(" else -1 if c == ")" else 0 for c in written)) == 9


@pytest.mark.parametrize("dialect", ["tidb", "oracle", "starrocks", "duckdb"])
def test_long_runs_of_regular_expression_matches_written_as_calls_read_back_or_are_refused(m, dialect):
    # (a ~ b) ~ c is no (a ~ b) ~ (c ~ d): a run cannot be rebalanced, so past the limit of 64
    # nested calls it is refused; up to it, it reads back. An infix target takes any run.
    def run(n):
        return m.parse_one("SELECT " + " ~ ".join(f"a{i}" for i in range(n + 1)) + " FROM t", read="postgres")

    written = run(64).sql(dialect=dialect)
    assert m.parse_one(written, read=dialect).sql(dialect=dialect) == written
    with pytest.raises(m.GenerateError, match="A run of 65 regular expression matches nested as calls"):
        run(65).sql(dialect=dialect)
    with pytest.raises(m.GenerateError, match="A run of 65 regular expression matches"):
        m.parse_one("SELECT " + "(" * 64 + "a" + "".join(f" ~ b{i})" for i in range(64)) + " ~ c", read="postgres").sql(
            dialect=dialect)
    assert run(300).sql(dialect="hive").count("RLIKE") == 300
    assert run(300).sql(dialect="mysql").count("REGEXP") == 300


@pytest.mark.parametrize("dialect, operation, limit", [
    ("clickhouse", "q ? h(1)", 512), ("clickhouse", "q ? h(1) : 2", 512), ("clickhouse", "h(1) ** 2", 512),
    ("postgres", "h(1) ^ 2", 64), ("duckdb", "h(1) ** 2", 64), ("mysql", "q OR h(1) ** 2", 64),
    # ?? is written COALESCE(...).
    ("clickhouse", "q ?? h(1)", 512), ("duckdb", "h(1) ?? 2", 64),
])
def test_operators_written_as_calls_count_as_calls_where_they_are_read(m, dialect, operation, limit):
    # A ternary written IF(...), a power written POWER(...) and ?? written COALESCE(...) nest
    # one call deeper than read:
    # read at the limit they are refused by it, since the written text would be.
    def nested(depth):
        return "SELECT " + "f(" * depth + operation + ")" * depth

    written = m.parse_one(nested(limit - 2), read=dialect).sql(dialect=dialect)
    assert m.parse_one(written, read=dialect).sql(dialect=dialect) == written
    with pytest.raises(m.ParseError, match=f"E_GUARD_FUNCTION_NESTING_DEPTH_EXCEEDED: value {limit + 1} "):
        m.parse_one(nested(limit - 1), read=dialect)
    written = m.parse_one("SELECT f(" + operation + ", " + "g(" * (limit - 1) + "1" + ")" * limit, read=dialect).sql(
        dialect=dialect)
    assert m.parse_one(written, read=dialect).sql(dialect=dialect) == written


@pytest.mark.parametrize("dialect, sql", [
    ("duckdb", "SELECT " + " + ".join(f"c{i} ** 2" for i in range(70)) + " FROM t"),
    ("postgres", "SELECT " + " * ".join(f"c{i} ^ 2" for i in range(70)) + " FROM t"),
    ("redshift", "SELECT " + " AND ".join(f"c{i} ^ 2 = 1" for i in range(70)) + " FROM t"),
])
def test_powers_side_by_side_are_not_counted_as_nested(m, dialect, sql):
    # Many powers joined by operators binding more loosely are siblings, written as calls side
    # by side: the nesting limit does not refuse them.
    written = m.parse_one(sql, read=dialect).sql(dialect=dialect)
    assert m.parse_one(written, read=dialect).sql(dialect=dialect) == written


@pytest.mark.parametrize("dialect, link", [("hana", " ~ b{i} <> c"), ("presto", " RLIKE b{i}"), ("redshift", " !~ b{i} = c")])
def test_matches_written_as_calls_count_as_nested_calls_where_they_are_read(m, dialect, link):
    # Each match of a chain is written as a call around the one before it, a comparison
    # between them or not, and a colon path as one GET_PATH call innermost: read past the limit
    # of nested calls the chain is refused, since the written text would be.
    def chain(n, head="a"):
        return "SELECT " + head + "".join(link.format(i=i) for i in range(n))

    for head in ["a", "a:x.y"]:
        n = 64 if head == "a" else 63
        written = m.parse_one(chain(n, head), read=dialect).sql(dialect=dialect)
        assert m.parse_one(written, read=dialect).sql(dialect=dialect) == written
        with pytest.raises(m.ParseError, match="E_GUARD_FUNCTION_NESTING_DEPTH_EXCEEDED: value 65 "):
            m.parse_one(chain(n + 1, head), read=dialect)
    # matches joined by AND or OR are side by side, not nested
    side_by_side = "SELECT * FROM t WHERE " + " OR ".join(f"a{i} ~ b" for i in range(100))
    assert m.parse_one(side_by_side, read=dialect)


def test_nested_struct_types_over_the_call_nesting_limit_read_back_without_limits(m):
    # Written as calls (STRUCT(a STRUCT(...))), a type nested deeper than the default limit of
    # nested calls is refused by that limit, and read back with the limits lifted.
    from conftest import NO_LIMITS

    sql = "SELECT CAST(x AS " + "STRUCT<a " * 100 + "INT" + ">" * 100 + ")"
    written = m.parse_one(sql, read="bigquery").sql(dialect="duckdb")
    with pytest.raises(m.ParseError, match="E_GUARD_FUNCTION_NESTING_DEPTH_EXCEEDED"):
        m.parse_one(written, read="duckdb")
    assert m.parse_one(written, read="duckdb", complexity_guard=NO_LIMITS).sql(dialect="duckdb") == written


@pytest.mark.parametrize("dialect, written", [
    ("duckdb", "BLOB"), ("sqlite", "BLOB"), ("oracle", "BLOB"), ("postgres", "BYTEA"), ("materialize", "BYTEA"),
    ("redshift", "VARBYTE(3)"), ("tsql", "BINARY(3)"),
])
def test_sized_binary_types_are_written_with_a_length_only_where_the_target_has_one(m, dialect, written):
    firsts = [m.parse_one(f"SELECT CAST(x AS {t}(3))", read=dialect).sql(dialect=dialect) for t in ["BINARY", "VARBINARY"]]
    assert firsts[0] == f"SELECT CAST(x AS {written})"
    for first in firsts:
        assert m.parse_one(first, read=dialect).sql(dialect=dialect) == first
    if "(" not in written:
        # Padded to its length or cut at it in the source, the target's bytes are neither.
        for sized in ["BINARY(3)", "VARBINARY(3)"]:
            with pytest.raises(m.TrelvaneError, match="bytes have no length to be (padded to|cut at)"):
                m.transpile(f"SELECT CAST(x AS {sized})", read="tsql", write=dialect, unsupported_level="raise")
        assert m.transpile("SELECT CAST(x AS BINARY)", read="tsql", write=dialect, unsupported_level="raise") == [
            f"SELECT CAST(x AS {written})"]


STRING_VALUES = ["a\\", "x\\ny", "it's", "\\'", "tab\there", "line\nfeed", "%_"]


@pytest.mark.parametrize("literal_type", ["string", "raw_string", "national_string"])
@pytest.mark.parametrize("value", STRING_VALUES + ["nul\x00bel\x07"])
def test_string_literals_read_back_with_their_value_in_every_dialect(m, value, literal_type):
    # A raw string's value is written as a plain string literal of the target.
    wrong = {}
    for dialect in m.dialects():
        written = m.generate({"literal": {"literal_type": literal_type, "value": value}}, dialect)[0]
        try:
            back = m.parse_one("SELECT " + written, read=dialect).expressions[0].to_dict()["literal"]["value"]
        except m.ParseError as error:
            back = str(error)
        if back != value:
            wrong[dialect] = (written, back)
    assert not wrong


# Type names each dialect reads as a type of its own family, and the typed literals written as
# casts to them: the name the writer picks reads back as the same type, also in a cast context
# with words of its own (MySQL's CAST(x AS CHAR), CAST(x AS DATETIME)).
TYPE_NAMES = ["LONGTEXT", "MEDIUMTEXT", "TINYBLOB", "LONGBLOB", "BLOB", "BINARY", "VARBINARY", "FLOAT64", "BIT",
              "DATETIMEOFFSET", "DATETIMEOFFSET(3)", "DATETIME2(3)", "SMALLDATETIME", "TIMESTAMPTZ", "TIMESTAMP_LTZ",
              "UNIQUEIDENTIFIER", "NVARCHAR", "NVARCHAR(10)", "VARCHAR2(10)", "STRING", "POINT", "POLYGON",
              "GEOMETRY(POINT)", "GEOMETRY(POLYGON, 4326)", "GEOGRAPHY", "TIMETZ", "DateTime('UTC')"]
TYPED_LITERALS = ["POLYGON 'x'", "POINT 'x'", "BIT 'x'", "UUID 'x'", "INET 'x'"]


@pytest.mark.parametrize("sql", [f"SELECT CAST(x AS {name})" for name in TYPE_NAMES] +
                         [f"CREATE TABLE t (c {name})" for name in TYPE_NAMES] +
                         [f"SELECT {literal}" for literal in TYPED_LITERALS])
def test_type_names_read_back_as_the_same_type_in_every_dialect(m, sql):
    drifted = {}
    for dialect in m.dialects():
        try:
            first = m.parse_one(sql, read=dialect).sql(dialect=dialect)
        except m.GenerateError:
            continue  # refused: nothing written
        try:
            second = m.parse_one(first, read=dialect).sql(dialect=dialect)
        except m.ParseError as error:
            second = str(error)
        if second != first:
            drifted[dialect] = (first, second)
    assert not drifted


REFUSED = [
    ("hana", "SELECT CAST(x AS ARRAY<ARRAY<INT>>)", "An ARRAY of ARRAY type is not supported in hana"),
    # ClickHouse and Teradata partition by expressions: a column defined there has no form.
    ("clickhouse", "CREATE TABLE t (a INT) PARTITIONED BY (b STRING)",
     "A partition column defined in PARTITIONED BY is not supported in clickhouse"),
    ("teradata", "CREATE TABLE t (a INT) PARTITIONED BY (a, b INT)",
     "A partition column defined in PARTITIONED BY is not supported in teradata"),
    # HANA has no time with a time zone.
    ("hana", "SELECT CAST(x AS TIMETZ)", "A TIME WITH TIME ZONE type is not supported in hana"),
    # Exasol has no form for bytes.
    ("exasol", 'SELECT b"ab"', "A byte string is not supported in exasol"),
    # ClickHouse reads a cast's comma as a cast to a type named by text, and FORMAT one operand.
    ("clickhouse", "SELECT CAST(x AS INT, a + b)", "a cast's format that is an operation cannot be written in ClickHouse"),
    # Oracle writes a decimal as NUMBER, which it reads only with a precision of 1 to 38 and a
    # scale up to 127.
    ("oracle", "SELECT CAST(x AS DECIMAL(39, 0))", "DECIMAL precision 39 exceeds the target range 1..=38 is not supported in oracle"),
    ("oracle", "SELECT CAST(x AS DECIMAL(0))", "DECIMAL precision 0 exceeds the target range 1..=38"),
    ("oracle", "SELECT CAST(x AS DECIMAL(38, 128))", "DECIMAL scale 128 exceeds the target range -84..=127 is not supported in oracle"),
]


@pytest.mark.parametrize("dialect, sql, message", REFUSED)
def test_forms_a_dialect_cannot_read_back_are_refused(m, dialect, sql, message):
    tree = m.parse_one(sql, read="spark")
    with pytest.raises(m.GenerateError, match=re.escape(message)):
        tree.sql(dialect=dialect)


@pytest.mark.parametrize("sql, written", [
    ("CREATE TABLE t (a NUMERIC(38, 127), b DECIMAL(1), c NUMERIC)", "CREATE TABLE t (a NUMBER(38, 127), b NUMBER(1), c NUMBER)"),
    ("SELECT CAST(x AS DECIMAL(38, 0))", "SELECT CAST(x AS NUMBER(38, 0))"),
])
def test_oracle_decimals_within_its_ranges_read_back_as_number(m, sql, written):
    assert m.parse_one(sql, read="oracle").sql(dialect="oracle") == written
    assert m.parse_one(written, read="oracle").sql(dialect="oracle") == written


def test_a_set_name_ending_in_a_dot_is_an_error(m):
    # Read as the name "b.=", it was written b.= = c.
    with pytest.raises(m.ParseError, match="Expected identifier after dot"):
        m.parse_one("SET a, b. = c", read="duckdb")


# A quoted part of a SET name keeps its quotes: n."a b" was written n.a b, and n."" as n.
@pytest.mark.parametrize("dialect, sql", [
    ("postgres", 'SET n."a b" = 1'),
    ("sqlite", 'SET n.""'),
    ("postgres", 'SET "a".b = 1'),
    ("postgres", 'SET x."a""b" = 1'),
    ("tsql", "SET n.[a b] = 1"),
    ("mysql", "SET @@x.`a b` = 1"),
    ("redshift", "SET @'' = T"),
    # Offsets count characters in a text that is not ASCII: the slice is the name's own.
    ("postgres", "SET n.\"é x\" = 'ü'"),
    ("mysql", "SET @'a b' = 1"),
    ("generic", 'SET ("a b", b) = (1, 2)'),
])
def test_quoted_parts_of_a_set_name_read_back(m, dialect, sql):
    assert m.parse_one(sql, read=dialect).sql(dialect=dialect) == sql


def test_clickhouse_statement_text_leaving_a_bracket_open_is_refused(m):
    # Only its parentheses can be closed after it: the "[" would swallow them.
    tree = m.parse_one("SELECT * FROM (SETTINGS(2[(WITH(", read="clickhouse")
    with pytest.raises(m.GenerateError, match=re.escape('the statement text "SETTINGS(2[(WITH(" cannot be written')):
        tree.sql(dialect="clickhouse")



@pytest.mark.parametrize("dialect", ["clickhouse", "duckdb", "postgres"])
def test_bare_star_with_an_alias_is_refused_when_written(m, dialect):
    # ClickHouse reads + * x as a star named x, which no reader takes back as written.
    tree = m.parse_one("SELECT + * x, t.* y", read="clickhouse")
    with pytest.raises(m.GenerateError, match="a star without a table name cannot be written with an alias"):
        tree.sql(dialect=dialect)
    assert m.parse_one("SELECT t.* y", read="clickhouse").sql(dialect="clickhouse") == "SELECT t.* AS y"


def test_trees_no_reader_takes_back_are_refused_when_written(m):
    # A schema with nothing in it was written as no text at all.
    with pytest.raises(m.GenerateError, match="A schema with neither a name nor columns cannot be written"):
        m.generate({"schema": {"expressions": []}}, "generic")
    # An alias among the grouping items was written GROUP BY a, x AS y.
    tree = m.parse_one("SELECT a, x AS y FROM t GROUP BY a, x", "generic").to_dict()
    tree["select"]["group_by"]["expressions"][1] = tree["select"]["expressions"][1]
    for pretty in (False, True):
        with pytest.raises(m.GenerateError, match="An item of GROUP BY cannot be written with an alias"):
            m.generate(tree, "generic", pretty=pretty)


# An alias of parameter sigils alone keeps its quotes: ClickHouse's $ @ was written $ AS @, and
# a bare @ after AS opens a parameter.
def test_an_alias_of_sigils_alone_is_quoted(m):
    tree = m.parse_one("$@#>", "clickhouse")
    assert tree.sql(dialect="clickhouse") == '$ AS "@" /* > */'
    assert m.parse_one('$ AS "@" /* > */', "clickhouse").sql(dialect="clickhouse") == '$ AS "@" /* > */'


# ClickHouse keeps a few statement shapes it cannot model as text, chosen by the error's
# message: a string in the input that the message quotes is no reason to keep one.
def test_a_quoted_error_message_in_the_input_keeps_no_statement_as_text(m):
    with pytest.raises(m.ParseError, match="Expected RParen, got Semicolon"):
        m.parse("SELECT('Expected table name or subquery';", "clickhouse")


# A "/*" inside a quoted name of a text kept as written opens no comment: a nested comment after
# it is the text's own, and was written again after the text each time it was read.
@pytest.mark.parametrize("sql", ["SEt`/*`/*/**/''*/l", "SEt`/*`/*a*/l", "SET x /*/**/''*/ l"])
def test_a_nested_comment_in_kept_text_after_a_quoted_opener_is_written_once(m, sql):
    assert m.parse_one(sql, "clickhouse").sql(dialect="clickhouse") == sql


# ClickHouse's x.:T writes a composite type in quotes: one read back from them, a type kept by its
# name with arguments, keeps them (x.:"Tuple(a)" was written x.:Tuple(a)).
@pytest.mark.parametrize("sql, expected", [
    ("SELECT x.:ROW(a)", 'SELECT x.:"Tuple(a)"'),
    ('SELECT x.:"Tuple(a)"', 'SELECT x.:"Tuple(a)"'),
    ("SELECT x.:Array(Int64)", 'SELECT x.:"Array(Int64)"'),
    ("SELECT x.:Int64", "SELECT x.:Int64"),
])
def test_clickhouse_json_cast_types_keep_their_quotes(m, sql, expected):
    assert m.parse_one(sql, "clickhouse").sql(dialect="clickhouse") == expected
    assert m.parse_one(expected, "clickhouse").sql(dialect="clickhouse") == expected


# Each part of a dotted type name read in quotes takes the target's quotes: s.`x y` was written
# s."x y", a string to Databricks.
@pytest.mark.parametrize("target, expected", [
    ("databricks", "CAST(a AS s.`x y`.`t`(10))"),
    ("postgres", 'CAST(a AS s."x y"."t"(10))'),
    ("tsql", "TRY_CAST(a AS s.[x y].[t](10))"),
])
def test_quoted_parts_of_a_dotted_type_name_take_the_targets_quotes(m, target, expected):
    assert m.transpile("CAST(a AS s.`x y`.`t`(10))", read="databricks", write=target) == [expected]
    assert m.transpile(expected, read=target, write=target) == [expected]

# Input the reader used to accept while dropping or misreading text: now a parse error.
DROPPED_TEXT = [
    ("generic", "SELECT TOP 10"),
    # an empty argument between two commas (once read as f(a, b), moving the later arguments)
    ("generic", "SELECT SUBSTR(s,, 3)"),
    ("clickhouse", "SELECT xp(p,,1)"),
    # an argument cut short that reads as no argument (once dropped: ROW_NUMBER(( became ROW_NUMBER())
    ("clickhouse", "SELECT ROW_NUMBER(( "),
    ("clickhouse", "SELECT TO_NUMBER(("),
    ("oracle", "SELECT TOP 10  LIMIT 10"),
    ("clickhouse", "SELECT URL, COUNT(*) AS  (*) DESC LIMIT 10"),
    # a dotted type name after :: with a part that is no name (once written CAST(x AS a..) AS b)
    ("postgresql", "SELECT x::a..b"),
    ("postgresql", "SELECT x::a.* FROM t"),
    # a number with a type suffix as a field after a dot (once written V.9::SMALLINT, a cast)
    ("spark", "SELECT V.9s FROM t"),
    ("hive", "SELECT m.9D"),
    ("databricks", "SELECT f(x).2Y"),
    # @ glued to text that is no name (once a column named # or a#b, written ABS(#))
    ("postgresql", "SELECT @#"),
    ("postgresql", "SELECT @a#b"),
    ("duckdb", "SELECT @#"),
    # a number with a type suffix as the field after a dot (once written t.4::TINYINT)
    ("hive", "SELECT t.4Y FROM t"),
    ("spark", "SELECT a.1L"),
    # $ and a name with a blank between (once written $h$$h$, an empty dollar-quoted string)
    ("spark", "SELECT $ h$$h$"),
    ("databricks", "$\tI$$I$"),
    # a quoted name holding a dot as one part of a star's dotted qualifier or EXCEPT name (once
    # written a.b.c, three parts)
    ("postgres", 'SELECT "a.b".c.* FROM t'),
    ("postgres", 'SELECT a.b."c.d".* FROM t'),
    ("duckdb", 'SELECT * EXCEPT (a."b.c") FROM t'),
    ("duckdb", 'SELECT * EXCEPT ("a.b".c) FROM t'),
    # a number starting with its own point as the field after a dot (once written a..4)
    ("postgresql", "SELECT a. .4"),
    ("druid", "lADD.\r.4A "),
    # an operator spelled in symbols where a name stands (once a column named ~~~, written bare,
    # which reads back as GLOB where an operator may follow)
    ("doris", "INSERT INTO ~~~ REGEXP_LIKE(~~~, b) GLOB ~~~"),
    ("doris", "SELECT ~~~"),
    ("postgresql", "SELECT ~~, !~~ FROM t"),
    ("duckdb", "SELECT x.~~ FROM t"),
    # a statement that is no query after a table's bare options (once written WITH (a=b) AS LS x,
    # which reads no statement there)
    ("datafusion", "CREATE EXTERNAL TABLE t a b AS LS x"),
    # a string as the name a SET assigns (once written as its bare text, or as nothing)
    ("trino", "SET $$"),
    ("trino", "SET $$a b$$ = 1"),
    ("mysql", "SET 'a' = 1"),
    # a unary plus opening a source in parentheses, once dropped to leave a table name first
    ("clickhouse", "SELECT * FROM (+$+8)"),
    ("postgres", "SELECT * FROM (+a + 8)"),
    # ... and a semicolon, once skipped to leave an expression written where a table is read
    ("clickhouse", "SELECT * FROM ((;AU(RL8)(x)))"),
    ("clickhouse", "FROM (;a - b)"),
    ("generic", "SELECT * FROM (;SELECT 1)"),
    # a lone @ as a bound in brackets, once read as no bound (x[:2]) or NULL (x[NULL])
    ("datafusion", "SELECT x[@:2]"),
    ("datafusion", "SELECT x[@]"),
    ("datafusion", "SELECT x[1:@]"),
    # NOT after an operand with no predicate after it, once dropped (ORDER BY e LIMIT 10)
    ("generic", "SELECT a FROM t ORDER BY e NOT LIMIT 10"),
    ("postgres", "SELECT a FROM t WHERE b NOT ORDER BY a"),
    ("clickhouse", "SELECT a FROM t WHERE b NOT"),
]


@pytest.mark.parametrize("dialect, sql", DROPPED_TEXT)
def test_input_whose_text_would_be_dropped_is_a_parse_error(m, dialect, sql):
    with pytest.raises(m.ParseError):
        m.parse_one(sql, read=dialect)


@pytest.mark.parametrize("dialect", ["generic", "mysql", "duckdb", "snowflake", "hana", "clickhouse"])
def test_pretty_calls_wider_than_the_line_read_back_as_written(m, dialect):
    # A call the writer knows (POWER, a JSON path, a regular expression test) breaks its
    # arguments over lines as a call known only by name does, which is what it reads back as.
    sql = "SELECT POWER(" + "x" * 50 + ", " + "y" * 50 + "), a ~ " + "z" * 90 + " FROM t"
    written = m.parse_one(sql, read="postgres").sql(dialect=dialect, pretty=True)
    assert "\n    " + "x" * 50 + ",\n" in written
    assert m.parse_one(written, read=dialect).sql(dialect=dialect, pretty=True) == written


@pytest.mark.parametrize("dialect", ["generic", "hana", "postgres", "datafusion"])
def test_pretty_variadic_calls_wider_than_the_line_read_back_as_written(m, dialect):
    # COALESCE and GREATEST break their arguments as the calls they read back as do.
    sql = "SELECT COALESCE(" + "a" * 45 + ", " + "b" * 45 + "), GREATEST(x, y) FROM t"
    written = m.parse_one(sql, read="postgres").sql(dialect=dialect, pretty=True)
    assert "\n    " + "a" * 45 + ",\n" in written
    assert m.parse_one(written, read=dialect).sql(dialect=dialect, pretty=True) == written


# Formatted text formats to itself: (dialect, input) for forms whose first layout once differed
# from the layout of what it reads back as.
FORMAT_FIXED_POINTS = [
    # a call holding a call that is broken over lines is measured by its compact text
    ("oracle", "SELECT a ~ b ~ '" + "c" * 44 + "' ~ '" + "d" * 36 + "' ~ e"),
    ("duckdb", "SELECT " + "x" * 40 + " ^ " + "y" * 40 + " ^ z ^ w"),
    # an operator written as a call breaks like one
    ("trino", "SELECT a & '" + "b" * 44 + "' & '" + "c" * 44 + "'"),
    ("presto", "SELECT " + "a" * 50 + " << " + "b" * 50),
    ("presto", "C::LINESTRING"),
    ("trino", "SELECT ~ql -- " + "x" * 90),
    # HANA's FROM SYS.DUMMY for a query without FROM is a clause line of its own
    ("hana", "SELECT a, b"),
    # the ORDER BY (SELECT NULL) T-SQL needs before OFFSET or FETCH is laid out as that clause
    ("tsql", "SELECT a FROM t FETCH NEXT 10 ROWS ONLY"),
    ("fabric", "SELECT a FROM t OFFSET 5 ROWS"),
    # a short call holding a multi-line argument stays inline at its own level
    ("oracle", "SELECT (SELECT 1) ~ b"),
    # parentheses the writer adds around an operand are laid out as the ones they read back as
    ("teradata", "SELECT a ** b ** c"),
    ("tsql", "SELECT MOD(a + b, c)"),
    ("postgres", "SELECT MOD(a + b, c)"),
    ("duckdb", "SELECT REGEXP_LIKE(INTERVAL (~s - u), e)"),
    # a field read from a number ending in a point keeps a blank before the next point
    ("generic", "tt.40.\n.l"),
    ("spark", "SELECT tt.40. .l"),
    # a point and digits after a name ending in $ or @ reach into the name, not a number
    ("clickhouse", "SELECT $ #c\n . 0.MN ** b, a@ . 2"),
    # a bare column named like a word that opens a statement is quoted where it opens one
    ("clickhouse", "+DESC b // c"),
    # ... and so is a qualifier named so (DESC.x opens DESCRIBE)
    ("hive", "+DESC.x"),
    ("hive", "+DESCRIBE.x.y"),
    ("tsql", "+SHOW.x + 1"),
    # an amount whose first word would leave INTERVAL a name keeps the plus it was read with
    ("clickhouse", "SELECT d <> INTERVAL +IS.2 + INTERVAL 'x', INTERVAL +IS(((a)))"),
    # ClickHouse reads FROM as a name, but not where it opens a select item or a parenthesis
    ("clickhouse", "SELECT TOP 1 FROM"),
    ("clickhouse", "SELECT DISTINCT +FROM ILIKE x, (+FROM ILIKE y), a.from, f(from) WHERE from"),
    # a comment before the LIMIT of a FROM-first query is the limit's, as after a SELECT body
    ("clickhouse", "FROM hits ORDER BY e /* c */ LIMIT 10"),
    ("duckdb", "FROM t SELECT a /* c */ LIMIT 10"),
    # a LIMIT written for a TOP or a FETCH writes the comments before it after its count
    ("clickhouse", "SELECT TOP 5 a /* c */ /* d */"),
    ("clickhouse", "SELECT a FROM t WHERE b /* c */ FETCH"),
    ("duckdb", "SELECT a /* c */ FETCH FIRST 3 ROWS ONLY"),
    # after a WITH list the comments read after SELECT are written after it
    ("clickhouse", "WITH FILL SELECT #c\n MAX(EventDate) - SHOW"),
    ("postgres", "WITH x AS (SELECT 1) /* c */ SELECT a"),
    # right after SELECT a column named ALL or DISTINCT is quoted
    ("clickhouse", "SELECT ALL ALL FROM hits"),
    ("clickhouse", "SELECT + DISTINCT WHERE a"),
    ("snowflake", "SELECT +ALL + 1"),
    # a comment after FINAL is the table's, not dropped when read back
    ("clickhouse", "SELECT a FROM hits // c\n FINAL WHERE b"),
    # ::$ and ::% are operators of their own: a type name opening with $ or % stands apart
    ("clickhouse", "SELECT a :: $ - 2, b :: $x c, AVG(d) :: % IN hits"),
    # a call's arguments are measured as they are written in it, where a name opens no statement
    ("tsql", "SELECT LS ~ " + "b" * 77),
    # an operator written as a call counts a string's own line breaks and blanks in its width
    ("trino", "SELECT n & '" + "a" * 70 + "\n" + " " * 10 + "b'"),
    # statement text kept as written breaks a line before a token only where the source did,
    # not before a quoted name that holds a line break
    ("clickhouse", r'CREATE h"\n" x'),
    ("trino", "RM+R`'(/*M`."),
    # parentheses around a subquery open on one line with its own, as nested subqueries do,
    # which is what they read back as at a statement's start
    ("clickhouse", "+(((SELECT ((*)))))"),
    ("clickhouse", "+((SELECT 1))"),
    ("postgres", "SELECT a IN ((SELECT 1)), ((SELECT 2)) + 1"),
    # a number cast by Databricks' .: goes in parentheses, laid out as the ones it reads back as
    ("databricks", "SELECT 2E1.:Y + 1, a.:INT"),
    # statement text ending in a string left open, after a quote in a // comment, is closed
    # before the comment moved after it
    ("clickhouse", "#'--\nSELECt*FROM!//'\n'"),
]


@pytest.mark.parametrize("dialect, sql", FORMAT_FIXED_POINTS)
def test_formatted_text_formats_to_itself(m, dialect, sql):
    formatted = m.format_sql(sql, dialect)
    assert m.format_sql(formatted, dialect) == formatted



@pytest.mark.parametrize("sql", [
    "SELECT " + "f(@(" * 40 + "x" + "))" * 40,  # an ABS call around each operand of a call read
    "SELECT " + "(" * 510 + "a ~* b" + ")" * 510,  # a match of a concat: one tree level more
])
def test_formatted_text_past_the_readers_limits_is_refused(m, sql):
    # Operators written as calls nest formatted text deeper than what was read: text its own
    # reader would refuse does not format again, so the format is refused with the limit.
    m.parse_one(sql, read="clickhouse")
    with pytest.raises(m.GenerateError, match=r"E_GUARD_\w+: value \d+ exceeds .* when the formatted text is read"):
        m.format_sql(sql, "clickhouse")
    within = "SELECT " + "f(@(" * 30 + "x" + "))" * 30
    assert m.format_sql(m.format_sql(within, "clickhouse"), "clickhouse") == m.format_sql(within, "clickhouse")

STATEMENT_WORDS = ("BEGIN CHECK COMMENT COMMIT COPY DECLARE DESC DESCRIBE EXECUTE FETCH GRANT KILL LOAD MERGE "
                   "PRAGMA PUT REFRESH REVOKE ROLLBACK SAVEPOINT SET SETTINGS SHOW START SYSTEM UNCACHE USE").split()


@pytest.mark.parametrize("dialect", ["clickhouse", "generic", "postgres", "duckdb", "spark", "tsql", "hana"])
def test_column_named_like_a_statement_word_opening_a_statement_reads_back_as_a_column(m, dialect):
    # Read as a column after a plus, written first in a statement it would open that statement.
    for word in STATEMENT_WORDS:
        tree = m.parse_one(f"+{word} + 1", read="clickhouse")
        written = tree.sql(dialect=dialect)
        assert m.parse_one(written, read=dialect).sql(dialect=dialect) == written, word
    assert m.parse_one("+a + 1", read="clickhouse").sql(dialect="clickhouse") == "a + 1"


# Comments inside a row count, a COUNT(*), a star's modifiers, a statement's parentheses and
# statement text are kept where they read back (a comment of TOP or before PERCENT after the
# count).
COMMENTS_KEPT = [
    # a comment after a trailing comma of ORDER BY stays with the last key, as one after DESC
    ("bigquery", "SELECT t ORDER BY t DESC, # c\n", "SELECT t ORDER BY t /* c */ DESC"),
    ("clickhouse", "SELECT t ORDER BY t, /* c */", "SELECT t ORDER BY t /* c */"),
    # a comment after a comma that ends the select list stays with the last item in every
    # dialect: at the statement's end it read back as the count of the FETCH written there
    ("oracle", "SELECT TOP 1 a, -- c", "SELECT a FETCH FIRST 1 /* c */ ROWS ONLY"),
    ("oracle", "SELECT TOP 1 *, -- c", "SELECT * FETCH FIRST 1 /* c */ ROWS ONLY"),
    ("postgres", "SELECT TOP 1 a, -- c", "SELECT a LIMIT 1 /* c */"),
    # the statement's closing comments, written after a FETCH's words, read back as its count's:
    # they are written after the count; a FETCH without a count keeps them after its words
    ("oracle", "SELECT TOP 1 a FROM t, -- c", "SELECT a FROM t FETCH FIRST 1 /* c */ ROWS ONLY"),
    ("oracle", "SELECT TOP 1 a,; -- c", "SELECT a FETCH FIRST 1 /* c */ ROWS ONLY"),
    ("oracle", "SELECT a FROM t FETCH FIRST ROWS ONLY; -- c", "SELECT a FROM t FETCH FIRST ROWS ONLY /* c */"),
    ("tsql", "SELECT a FROM t FETCH FIRST ROWS ONLY; -- c",
     "SELECT a FROM t ORDER BY (SELECT NULL) OFFSET 0 ROWS FETCH FIRST 1 /* c */ ROWS ONLY"),
    ("tsql", "SELECT TOP 10 /* c */ PERCENT a FROM t", "SELECT TOP 10 /* c */ PERCENT a FROM t"),
    ("tsql", "SELECT TOP (10 /* c */) a FROM t", "SELECT TOP (10 /* c */) a FROM t"),
    ("tsql", "SELECT TOP /* c */ (10) /* d */ PERCENT WITH /* e */ TIES a FROM t ORDER BY a",
     "SELECT TOP (10 /* c */ /* d */ /* e */) PERCENT WITH TIES a FROM t ORDER BY a"),
    ("tsql", "SELECT TOP 10 PERCENT /* c */ a FROM t", "SELECT TOP 10 /* c */ PERCENT a FROM t"),
    ("tsql", "SELECT TOP (SELECT 1 /* c */) a FROM t", "SELECT TOP (SELECT 1 /* c */) a FROM t"),
    ("tsql", "SELECT TOP (a /* c */) b FROM t", "SELECT TOP (a /* c */) b FROM t"),
    ("tsql", "SELECT TOP (a /* c */ + 1) PERCENT b FROM t", "SELECT TOP (a /* c */ + 1) PERCENT b FROM t"),
    ("postgres", "SELECT a FROM t LIMIT 10 /* c */ PERCENT", "SELECT a FROM t LIMIT 10 /* c */ PERCENT"),
    ("duckdb", "SELECT a FROM t LIMIT (a + 1) /* c */ PERCENT", "SELECT a FROM t LIMIT (a + 1) /* c */ PERCENT"),
    ("tsql", "SELECT a FROM t LIMIT 10 /* c */ PERCENT", "SELECT TOP (10 /* c */) PERCENT a FROM t"),
    ("generic", "(SELECT a FROM t) /* c */ LIMIT 3", "(SELECT a FROM t) /* c */ LIMIT 3"),
    ("generic", "(SELECT a FROM t) /* c */", "(SELECT a FROM t) /* c */"),
    ("postgres", "((SELECT a FROM t)) /* c */ ORDER BY a", "((SELECT a FROM t)) /* c */ ORDER BY a"),
    ("generic", "SELECT COUNT(* /* r */), COUNT(/* s */ *), COUNT(*) FROM t",
     "SELECT COUNT(* /* r */), COUNT(* /* s */), COUNT(*) FROM t"),
    ("bigquery", "SELECT * /* q */ EXCEPT (a) FROM t", "SELECT * /* q */ EXCEPT (a) FROM t"),
    ("duckdb", "SELECT * /* q */ REPLACE (a AS b) FROM t", "SELECT * /* q */ REPLACE (a AS b) FROM t"),
    ("datafusion", "* -- q\nNOT LIKE b", "NOT * /* q */ LIKE b"),
    ("postgres", "NOT a /* q */ LIKE b", "a /* q */ NOT LIKE b"),
    # A literal grouping key keeps the comment after it, as an ordering key does.
    ("clickhouse", "SELECT 1 FROM hits GROUP BY /* c */ 1, b, 2 /* d */ WITH TOTALS",
     "SELECT 1 FROM hits GROUP BY 1 /* c */, b, 2 /* d */ WITH TOTALS"),
    # A tuple opening a statement keeps the comment after its ")", as parentheses do.
    ("presto", "/* c */ ()", "() /* c */"),
    ("generic", "(a, b) /* c */", "(a, b) /* c */"),
    ("clickhouse", "SHOW TABLES /* c */", "SHOW TABLES /* c */"),
    ("clickhouse", "SELECT a = ALL(SHOW TABLES /* c */", "SELECT a = ALL(SHOW TABLES /* c */)"),
    ("clickhouse", "SELECT a = ALL(SHOW TABLES FROM (x /* c */", "SELECT a = ALL(SHOW TABLES FROM (x) /* c */)"),
    # An argument that a typed call reads (IF, COALESCE) keeps the comment after its parenthesis,
    # where a comment after the call's opening parenthesis is written.
    ("clickhouse", "SELECT f(# c\n a ? b : NULL)", "SELECT f(IF(a, b, NULL) /* c */)"),
    ("clickhouse", "SELECT f(if(a, b, NULL) /* c */, x)", "SELECT f(IF(a, b, NULL) /* c */, x)"),
    ("postgres", "SELECT f(/* c */ COALESCE(a, b))", "SELECT F(COALESCE(a, b) /* c */)"),
    # Brackets build no node: their elements and subscripts keep the comments around them.
    ("postgres", "SELECT ARRAY[/* c */ 1, 2], x[/* d */ 1], x[2 /* e */]", "SELECT ARRAY[1 /* c */, 2], x[1 /* d */], x[2 /* e */]"),
    ("duckdb", "SELECT ARRAY[/* c */ 1, 2], [/* d */ 1, 2 /* e */]", "SELECT ARRAY[1 /* c */, 2], [1 /* d */, 2 /* e */]"),
    ("clickhouse", "SELECT [1, /* c */ 2], [[1] /* d */]", "SELECT [1, 2 /* c */], [[1] /* d */]"),
    # A literal before ")" or END keeps the comment after it, which no node of its own holds.
    ("postgres", "SELECT (1 /* c */), (NULL /* d */) AS n, COUNT(*) FILTER (WHERE 1 /* e */) FROM t",
     "SELECT (1 /* c */), (NULL /* d */) AS n, COUNT(*) FILTER(WHERE 1 /* e */) FROM t"),
    ("mysql", "SELECT CASE WHEN a THEN 1\n/* c */ END, CASE WHEN b THEN 1 ELSE 2\n-- d\nEND",
     "SELECT CASE WHEN a THEN 1 /* c */ END, CASE WHEN b THEN 1 ELSE 2 /* d */ END"),
    # ON CONFLICT's key list builds no node: its keys keep the comments around them (a key
    # those after its ordering, as in ORDER BY), and a two-part column assigned after DO
    # UPDATE SET (or in MERGE) keeps the comment after it.
    ("postgres", "INSERT INTO t VALUES (1) ON CONFLICT /* c */ (a, b DESC /* d */) /* e */ DO UPDATE SET t.a /* f */ = 1",
     "INSERT INTO t VALUES (1) ON CONFLICT(a /* c */, b /* d */ /* e */ DESC) DO UPDATE SET t.a /* f */ = 1"),
    ("sqlite", "INSERT INTO t VALUES (1) ON CONFLICT (a) DO UPDATE SET t.a /* c */ = 1",
     "INSERT INTO t VALUES (1) ON CONFLICT(a) DO UPDATE SET t.a /* c */ = 1"),
    ("postgres", "MERGE INTO t USING u ON t.a = u.a WHEN MATCHED THEN UPDATE SET t.b /* c */ = 1",
     "MERGE INTO t USING u ON t.a = u.a WHEN MATCHED THEN UPDATE SET b /* c */ = 1"),
    # A star holds the comments after its modifier lists, and a source those after its alias
    # (an UNNEST, with no comment list of its own, is wrapped with them).
    ("bigquery", "SELECT * EXCEPT (a) /* c */ FROM /* d */ UNNEST(x) AS u /* e */",
     "SELECT * /* c */ EXCEPT (a) FROM UNNEST(x) AS u /* e */ /* d */"),
    ("duckdb", "SELECT * EXCLUDE (a) /* c */, t.* REPLACE (b AS c) /* d */ FROM /* e */ UNNEST(x)",
     "SELECT * /* c */ EXCLUDE (a), t.* /* d */ REPLACE (b AS c) FROM UNNEST(x) /* e */"),
    ("postgres", "SELECT * FROM /* c */ UNNEST(x), (SELECT 1) AS s /* d */, f(y) z /* e */ WHERE x",
     "SELECT * FROM UNNEST(x) /* c */, (SELECT 1) AS s /* d */, F(y) AS z /* e */ WHERE x"),
    ("trino", "SELECT * FROM t CROSS JOIN /* c */ UNNEST(x) AS u(a) JOIN (SELECT 1) /* d */ AS s ON TRUE",
     "SELECT * FROM t CROSS JOIN UNNEST(x) AS u(a) /* c */ JOIN (SELECT 1) AS s /* d */ ON TRUE"),
    # Empty parentheses hold no item: the comments inside them are written after them.
    ("duckdb", "SELECT a IN (/* c */), b NOT IN (/* d */) AS n", "SELECT a IN () /* c */, b NOT IN () AS n /* d */"),
    ("mysql", "INSERT INTO t VALUES (/* c */), () /* d */", "INSERT INTO t VALUES (), () /* c */ /* d */"),
    # ... also where a condition ends with the list, or with another node holding no comments.
    ("postgres", "SELECT a FROM t WHERE a IN (/* c */) GROUP BY a HAVING EXISTS (SELECT 1) /* d */",
     "SELECT a FROM t WHERE a IN () /* c */ GROUP BY a HAVING EXISTS(SELECT 1) /* d */"),
    ("snowflake", "SELECT a FROM t QUALIFY a IN (1) /* c */", "SELECT a FROM t QUALIFY a IN (1) /* c */"),
    # SHOW's words build no nodes: their comments are written after the statement, once.
    ("mysql", "SHOW /* c */ TABLES /* d */ LIKE 'x'", "SHOW TABLES LIKE 'x' /* c */ /* d */"),
    ("mysql", "SHOW TABLES WHERE a /* c */ = 1", "SHOW TABLES WHERE a /* c */ = 1"),
    ("snowflake", "SHOW /* c */ TERSE TABLES /* d */ LIKE 'x' IN SCHEMA db.s",
     "SHOW TERSE TABLES LIKE 'x' IN SCHEMA db.s /* c */ /* d */"),
    # A tuple's element that keeps no comment of its own (a literal, a nested tuple) is wrapped
    # with the one after it, and a clause word read as a name keeps the one after it.
    ("generic", "SELECT (2, (1, 2) /* n */), (1 /* c */, 2)", "SELECT (2, (1, 2) /* n */), (1 /* c */, 2)"),
    ("clickhouse", "SELECT (2, #n\n(1, 2))", "SELECT (2, (1, 2) /* n */)"),
    ("clickhouse", "SELECT (a / FROM /* x */), (a/FROM//*S'", "SELECT (a / FROM /* x */), (a / FROM /* *S' */)"),
    ("generic", "SELECT (a, b) /* c */ AS x", "SELECT (a, b) /* c */ AS x"),
    # Empty brackets hold no element: the comments inside them are written after them.
    ("duckdb", "SELECT [/* c */], [[/* d */]], [] /* e */ AS x", "SELECT [] /* c */, [[] /* d */], [] /* e */ AS x"),
    ("clickhouse", "SELECT [/* c */]", "SELECT [] /* c */"),
    # Comments written last before LIMIT read back as the limit's, also those carried there
    # from the clause word before the key; a modifier after the key keeps them with it.
    ("clickhouse", "SELECT a FROM t ORDER BY /* c */ e LIMIT 10", "SELECT a FROM t ORDER BY e LIMIT 10 /* c */"),
    ("generic", "SELECT a FROM t WHERE /* c */ x LIMIT 1 OFFSET 2", "SELECT a FROM t WHERE x LIMIT 1 /* c */ OFFSET 2"),
    ("generic", "SELECT a FROM t ORDER BY /* c */ e DESC LIMIT 1", "SELECT a FROM t ORDER BY e /* c */ DESC LIMIT 1"),
    # ... as do those of the select item, source, join or grouping key a query ends with there,
    # and of a HAVING condition; a key with WITH TOTALS after it keeps them.
    ("clickhouse", "SELECT r, #c\n f(C) AS x LIMIT 0", "SELECT r, f(C) AS x LIMIT 0 /* c */"),
    ("clickhouse", "SELECT a FROM t, #c\n u LIMIT 0", "SELECT a FROM t CROSS JOIN u LIMIT 0 /* c */"),
    ("postgres", "SELECT a FROM /* c */ t JOIN u ON /* d */ x LIMIT 0", "SELECT a FROM t /* c */ JOIN u ON x LIMIT 0 /* d */"),
    ("postgres", "SELECT a FROM t GROUP BY b, /* c */ x LIMIT 1", "SELECT a FROM t GROUP BY b, x LIMIT 1 /* c */"),
    ("postgres", "SELECT a FROM t HAVING /* c */ x LIMIT 1", "SELECT a FROM t HAVING x LIMIT 1 /* c */"),
    ("clickhouse", "SELECT a GROUP BY #c\n x WITH TOTALS LIMIT 0", "SELECT a GROUP BY x /* c */ WITH TOTALS LIMIT 0"),
    # Vertica has no FILTER: the CASE written for it keeps the condition's comments.
    ("vertica", "SELECT COUNT(*) FILTER (WHERE a /* c */), SUM(x) FILTER (WHERE 1 /* d */) FROM t",
     "SELECT COUNT(CASE WHEN a /* c */ THEN 1 END), SUM(CASE WHEN 1 /* d */ THEN x END) FROM t"),
    # Between a call's name and its "(" a comment goes to the first argument; in empty
    # parentheses it is written after them.
    ("generic", "SELECT COUNT /* c */(*), F\n/* d */(a), SUM /* e */(DISTINCT b)",
     "SELECT COUNT(* /* c */), F(a /* d */), SUM(DISTINCT b /* e */)"),
    ("clickhouse", "SELECT COUNT /* c */(*)", "SELECT COUNT(* /* c */)"),
    ("tsql", "SELECT F /* c */(), G(/* d */)", "SELECT F() /* c */, G() /* d */"),
    # Before the words UNNEST keeps as flags, a comment is written after them.
    ("bigquery", "SELECT * FROM UNNEST(x) /* c */ WITH /* d */ OFFSET", "SELECT * FROM UNNEST(x) WITH OFFSET AS offset /* c */ /* d */"),
    ("postgres", "SELECT * FROM UNNEST(x) /* c */ WITH ORDINALITY AS t(a, b)", "SELECT * FROM UNNEST(x) WITH ORDINALITY AS t(a, b) /* c */"),
    # The words after a FETCH count build no node: the count keeps the comments among them.
    ("postgres", "SELECT a FROM t FETCH FIRST 1 ROWS /* c */ ONLY /* d */", "SELECT a FROM t FETCH FIRST 1 /* c */ /* d */ ROWS ONLY"),
    ("tsql", "SELECT a FROM t ORDER BY a OFFSET 1 ROWS FETCH NEXT 1 ROWS ONLY /* c */",
     "SELECT a FROM t ORDER BY a OFFSET 1 ROWS FETCH NEXT 1 /* c */ ROWS ONLY"),
    ("oracle", "SELECT a FROM t ORDER BY a FETCH FIRST 10 PERCENT ROWS WITH TIES /* c */",
     "SELECT a FROM t ORDER BY a FETCH FIRST 10 /* c */ PERCENT ROWS WITH TIES"),
    # Without a count the clause itself keeps them, after its last word.
    ("postgres", "SELECT a FROM t FETCH FIRST ROWS ONLY /* c */", "SELECT a FROM t FETCH FIRST ROWS ONLY /* c */"),
    ("postgres", "SELECT a FROM t FETCH /* c */ NEXT ROW -- d\nONLY", "SELECT a FROM t FETCH NEXT ROWS ONLY /* c */ /* d */"),
    ("oracle", "SELECT a FROM t ORDER BY a FETCH FIRST ROWS WITH TIES /* c */",
     "SELECT a FROM t ORDER BY a FETCH FIRST ROWS WITH TIES /* c */"),
    # A ":" between slice bounds builds no node: the bound after it keeps its comments.
    ("postgres", "SELECT x[1 : /* c */ 2], x[: /* d */ 3]", "SELECT x[1:2 /* c */], x[:3 /* d */]"),
    ("duckdb", "SELECT x[1 : 2 : /* c */ 3]", "SELECT x[1:2:3 /* c */]"),
    ("postgres", "SELECT ARRAY[/* c */], ARRAY[\n-- d\n] AS x", "SELECT ARRAY[] /* c */, ARRAY[] AS x /* d */"),
    # A tuple in a list of values keeps no comment of its own: the one after it stays with it.
    ("generic", "SELECT a IN ((1, 2) /* n */, (3, 4) /* m */), ((1, 2) /* o */, 3), ((1, 2) /* p */)",
     "SELECT a IN ((1, 2) /* n */, (3, 4) /* m */), ((1, 2) /* o */, 3), ((1, 2) /* p */)"),
    ("tsql", "SELECT * FROM t WHERE (a, b) IN ((1, 2) /* n */, (3, 4))", "SELECT * FROM t WHERE (a, b) IN ((1, 2) /* n */, (3, 4))"),
    # ClickHouse statement text cut short in parentheses keeps the comment it ends in after
    # the closers written for it.
    ("clickhouse", "SELECT (WITH () || (-- c", "SELECT (WITH () || () /* c */)"),
    ("clickhouse", "SELECT a = ALL(WITH () || () /* c */)", "SELECT a = ALL(WITH () || () /* c */)"),
    # The words after a sort key build no node: the key keeps the comments after them, and
    # a LATERAL VIEW's generator those after its names.
    ("generic", "SELECT a FROM t ORDER BY a DESC /* c */, b NULLS LAST; -- d",
     "SELECT a FROM t ORDER BY a /* c */ DESC, b /* d */ NULLS LAST"),
    ("spark", "SELECT a FROM t LATERAL VIEW EXPLODE(x) /* c */ u AS v /* d */",
     "SELECT a FROM t LATERAL VIEW EXPLODE(x) /* c */ /* d */ u AS v"),
    # Between a call's ")" and its FILTER a comment goes after the clause, with the call.
    ("postgres", "SELECT COUNT(*) /* c */ FILTER (WHERE a > 1), F(x) /* d */ FILTER (WHERE b) FROM t",
     "SELECT COUNT(*) FILTER(WHERE a > 1) /* c */, F(x) FILTER(WHERE b) /* d */ FROM t"),
    # The comments after the last ";" open no statement: the one before keeps them.
    ("generic", "SELECT 1; -- c", "SELECT 1 /* c */"),
    ("tsql", "SELECT a FROM t; /* c */ ; /* d */", "SELECT a FROM t /* c */ /* d */"),
    ("clickhouse", "SELECT 1;\n/* c */", "SELECT 1 /* c */"),
    ("postgres", "VACUUM orders; /* c */", "VACUUM orders /* c */"),
    # A qualified call's name and "(" build no node: the first argument keeps the comments
    # between them, and empty parentheses let them go on after ")".
    ("generic", "SELECT x.F /* c */(a), x.y.G /* d */(), x.H(/* e */) FROM t",
     "SELECT x.F(a /* c */), x.y.G() /* d */, x.H() /* e */ FROM t"),
    ("bigquery", "SELECT x.F /* c */(a), x.G(/* d */)", "SELECT x.F(a /* c */), x.G() /* d */"),
    ("clickhouse", "SELECT x.F /* c */(a)", "SELECT x.F(a /* c */)"),
    ("tsql", "SELECT x.F /* c */(a), x.G(/* d */)", "SELECT x.F(a /* c */), x.G() /* d */"),
    # A missing last slice bound holds none of the comments after ":": they follow "]".
    ("postgres", "SELECT x[1 : /* c */], x[: -- d\n]", "SELECT x[1:] /* c */, x[:] /* d */"),
    ("duckdb", "SELECT x[1:2: /* c */]", "SELECT x[1:2] /* c */"),
    # A subscripted operand that keeps no comment of its own is held with the one after it.
    # PostgreSQL subscripts a constructor only in parentheses.
    ("postgres", "SELECT ARRAY[/* c */][1], ARRAY[1] /* d */[1]", "SELECT (ARRAY[] /* c */)[1], (ARRAY[1] /* d */)[1]"),
    # The source in parentheses in parentheses keeps the comment after the outer "(".
    ("generic", "SELECT * FROM (--c\n(SELECT 1))", "SELECT * FROM ((SELECT 1) /* c */)"),
    ("tsql", "SELECT * FROM (/* c */ (SELECT 1) AS s) AS u", "SELECT * FROM ((SELECT 1) AS s /* c */) AS u"),
    # ClickHouse's x[] builds no node for its brackets: the comments in them follow the cast.
    ("clickhouse", "SELECT x[/* c */][1], x[] /* d */ [-- e\n] AS y",
     "SELECT x.:\"Array(JSON)\" /* c */[1], x.:\"Array(Array(JSON))\" AS y /* d */ /* e */"),
    # A trailing comma builds no node: its comment goes on with the source after FROM.
    ("bigquery", "SELECT a, /* c */ FROM t", "SELECT a FROM t /* c */"),
    ("duckdb", "SELECT a, b /* c */, /* d */ FROM t", "SELECT a, b /* c */ FROM t /* d */"),
    ("snowflake", "SELECT a, -- c\nFROM t", "SELECT a FROM t /* c */"),
    # a ** b is written as the call it reads back as; its operands keep their comments.
    ("postgres", "SELECT a ** b /* c */, a /* d */ ** b", "SELECT POWER(a, b /* c */), POWER(a /* d */, b)"),
    # A block kept as text keeps the comments between its statements, as block comments.
    ("tsql", "BEGIN -- c\n SELECT 1 /* d */ SELECT 2 -- e\nEND", "BEGIN /* c */ SELECT 1 /* d */ SELECT 2 /* e */ END"),
    ("tsql", "BEGIN SELECT '*/' -- a */ b\n SELECT 2 END", "BEGIN SELECT '*/' /* a * / b */ SELECT 2 END"),
    # The comment after a source's "(" stays with it, also where the text reads as an expression.
    ("postgres", "SELECT * FROM (/* c */ t) AS x", "SELECT * FROM t AS x /* c */"),
    ("duckdb", "SELECT * FROM (/* c */ a - b) AS x, (/* d */ f(a))", "SELECT * FROM (a - b /* c */) AS x, (F(a) /* d */)"),
    # No node ends at a call's ")" or at OVER: their comments follow the window.
    ("duckdb", "SELECT COUNT(*) /* c */ OVER (PARTITION BY a) FROM t", "SELECT COUNT(*) OVER (PARTITION BY a) /* c */ FROM t"),
    ("postgres", "SELECT SUM(x) /* c */ OVER /* d */ w /* e */ FROM t WINDOW w AS (ORDER BY a)",
     "SELECT SUM(x) OVER w /* c */ /* d */ /* e */ FROM t WINDOW w AS (ORDER BY a)"),
    # A statement with no place for the comments before it or after it keeps them after it, or
    # where the comments after its last token read back.
    ("generic", "-- c\nUSE db", "USE db /* c */"),
    ("generic", "USE db /* c */", "USE db /* c */"),
    ("generic", "/* c */ MERGE INTO t USING s ON a = b WHEN MATCHED THEN DELETE",
     "MERGE INTO t USING s ON a = b WHEN MATCHED THEN DELETE /* c */"),
    ("generic", "/* c */ CREATE VIEW v AS SELECT 1", "CREATE VIEW v AS SELECT 1 /* c */"),
    ("generic", "/* a */ CREATE INDEX i ON t(a) /* b */", "CREATE INDEX i ON t(a) /* a */ /* b */"),
    ("postgres", "/* c */ ANALYZE t", "ANALYZE t /* c */"),
    ("postgres", "/* c */ COMMIT", "COMMIT /* c */"),
    ("hive", "/* c */ ALTER TABLE t ADD COLUMN a INT", "ALTER TABLE t ADD COLUMN a /* c */ INT"),
    ("generic", "SELECT F(e := x /* c */), ABS(1 /* d */)", "SELECT F(e := x /* c */), ABS(1 /* d */)"),
    # The arguments of calls read by their own readers keep the comment after their last token.
    ("generic", "SELECT ABS(1 /* c */), UPPER(x IS NULL /* d */), ABS(x IN (1) /* e */)",
     "SELECT ABS(1 /* c */), UPPER(x IS NULL /* d */), ABS(x IN (1) /* e */)"),
    ("generic", "SELECT SUM(x IS NULL /* c */), COUNT(DISTINCT x IN (1) /* d */, y /* e */), COUNT(1 /* f */)",
     "SELECT SUM(x IS NULL /* c */), COUNT(DISTINCT x IN (1) /* d */, y /* e */), COUNT(1 /* f */)"),
    ("postgres", "SELECT ATAN2(x IS NULL /* c */, 1 /* d */), MAX(a /* e */, b IS NULL /* f */)",
     "SELECT ATAN2(x IS NULL /* c */, 1 /* d */), MAX(a /* e */, b IS NULL /* f */)"),
    ("postgres", "SELECT STRING_AGG(x IS NULL /* c */, ','), STRING_AGG(1 /* d */, a IS NULL /* e */)",
     "SELECT STRING_AGG(x IS NULL /* c */, ','), STRING_AGG(1 /* d */, a IS NULL /* e */)"),
    ("mysql", "SELECT GROUP_CONCAT(x IS NULL /* c */), GROUP_CONCAT(1 /* d */, 2 /* e */)",
     "SELECT GROUP_CONCAT(x IS NULL /* c */), GROUP_CONCAT(CONCAT(1 /* d */, 2 /* e */))"),
    # A call without parentheses keeps the comment after its name, as one with them does.
    ("generic", "SELECT CURRENT_TIMESTAMP /* c */, CURRENT_DATE /* d */ + 1, CURRENT_USER -- e\nFROM t",
     "SELECT CURRENT_TIMESTAMP /* c */, CURRENT_DATE /* d */ + 1, CURRENT_USER /* e */ FROM t"),
    ("mysql", "SELECT UTC_DATE /* c */, CURRENT_TIME /* d */ FROM t WHERE a < CURRENT_DATE /* e */",
     "SELECT UTC_DATE /* c */, CURRENT_TIME /* d */ FROM t WHERE a < CURRENT_DATE /* e */"),
    ("snowflake", "SELECT CURRENT_TIME /* c */, CURRENT_TIMESTAMP /* d */", "SELECT CURRENT_TIME /* c */, CURRENT_TIMESTAMP /* d */"),
    ("hana", "SELECT CURRENT_DATE /* c */, CURRENT_TIMESTAMP(3) /* d */ FROM t",
     "SELECT CURRENT_DATE /* c */, CURRENT_TIMESTAMP(3) /* d */ FROM t"),
    ("mysql", "SELECT {fn NOW() /* c */} /* d */ FROM t", "SELECT NOW() /* c */ /* d */ FROM t"),
    # IGNORE/RESPECT NULLS builds no node, inside the parentheses or after them: its comments
    # and those of the ")" before it follow the window.
    ("bigquery", "SELECT FIRST_VALUE(x) /* c */ IGNORE /* d */ NULLS OVER (ORDER BY y), LAST_VALUE(x) /* e */ RESPECT NULLS OVER (ORDER BY y) FROM t",
     "SELECT FIRST_VALUE(x IGNORE NULLS) OVER (ORDER BY y) /* c */ /* d */, LAST_VALUE(x RESPECT NULLS) OVER (ORDER BY y) /* e */ FROM t"),
    ("duckdb", "SELECT NTH_VALUE(x, 2) /* c */ IGNORE NULLS OVER (ORDER BY y), FIRST_VALUE(x IGNORE /* d */ NULLS /* e */) OVER (ORDER BY y) FROM t",
     "SELECT NTH_VALUE(x, 2 IGNORE NULLS) OVER (ORDER BY y) /* c */, FIRST_VALUE(x IGNORE NULLS) OVER (ORDER BY y) /* d */ /* e */ FROM t"),
    ("snowflake", "SELECT LAG(x) /* c */ IGNORE NULLS OVER (ORDER BY y), LEAD(x\n-- d\n) OVER (ORDER BY y) FROM t",
     "SELECT LAG(x) IGNORE NULLS OVER (ORDER BY y) /* c */, LEAD(x) OVER (ORDER BY y) /* d */ FROM t"),
    ("generic", "SELECT FIRST_VALUE(x) /* c */ IGNORE NULLS FROM t", "SELECT FIRST_VALUE(x) IGNORE NULLS /* c */ FROM t"),
    # REFRESH and the kind of its object build no node: the object keeps their comments.
    ("spark", "REFRESH /* c */ TABLE /* d */ x", "REFRESH TABLE x /* c */ /* d */"),
    ("databricks", "/* c */ REFRESH\n-- d\n's3://p'", "REFRESH 's3://p' /* c */ /* d */"),
    ("duckdb", "REFRESH /* c */ MATERIALIZED VIEW /* d */ v", "REFRESH MATERIALIZED VIEW v /* c */ /* d */"),
    # The words and names of PUT, INSTALL, GRANT and REVOKE keep no comment: the statement keeps
    # theirs after it; a value read as an operand keeps its own.
    ("snowflake", "/* c */ PUT /* d */ file:///tmp/x @stage PARALLEL = 4 /* e */ OVERWRITE = TRUE",
     "PUT file:///tmp/x @stage PARALLEL=4 OVERWRITE=TRUE /* c */ /* d */ /* e */"),
    ("duckdb", "FORCE /* c */ INSTALL /* d */ httpfs FROM /* e */ 'x'", "FORCE INSTALL httpfs FROM 'x' /* c */ /* d */ /* e */"),
    ("duckdb", "INSTALL httpfs -- c", "INSTALL httpfs /* c */"),
    ("postgres", "GRANT /* c */ SELECT ON /* d */ t TO u /* e */", "GRANT SELECT ON t TO u /* c */ /* d */ /* e */"),
    ("mysql", "REVOKE SELECT ON t FROM /* c */ u", "REVOKE SELECT ON t FROM u /* c */"),
    ("snowflake", "GRANT SELECT (a /* c */, b) ON TABLE t TO ROLE r WITH GRANT OPTION",
     "GRANT SELECT(a, b) ON TABLE t TO ROLE r WITH GRANT OPTION /* c */"),
    # SET's words go with the value they assign; an item without one leaves them to the statement.
    ("mysql", "SET /* c */ @a = 1, /* d */ @b = x + /* e */ 2", "SET @a = 1 /* c */, @b = x + /* e */ 2 /* d */"),
    ("tsql", "SET @a /* c */ = 1", "SET @a = 1 /* c */"),
    ("tsql", "SET NOCOUNT /* c */ ON", "SET NOCOUNT ON /* c */"),
    ("mysql", "SET GLOBAL /* c */ TRANSACTION ISOLATION LEVEL READ COMMITTED",
     "SET GLOBAL TRANSACTION ISOLATION LEVEL READ COMMITTED /* c */"),
    # A trigger keeps the comments of its words after it; its table, condition, arguments and
    # the text of its block keep their own.
    ("postgres", "CREATE /* c */ TRIGGER tr AFTER INSERT ON t /* d */ FOR EACH ROW WHEN (a > 1 /* e */) EXECUTE FUNCTION f(x /* f */)",
     "CREATE TRIGGER tr AFTER INSERT ON t /* d */ FOR EACH ROW WHEN (a > 1 /* e */) EXECUTE FUNCTION f(x /* f */) /* c */"),
    ("mysql", "CREATE TRIGGER /* c */ tr BEFORE INSERT ON t FOR EACH ROW BEGIN\n/* d */ SET NEW.a = 1; /* e */\nEND",
     "CREATE TRIGGER tr BEFORE INSERT ON t FOR EACH ROW BEGIN /* d */ SET NEW.a = 1; /* e */ END /* c */"),
    # INTERVAL, its literal amount and its unit build no node that keeps a comment.
    ("generic", "SELECT a - INTERVAL /* c */ '90' /* d */ DAY /* e */ FROM t", "SELECT a - INTERVAL '90' DAY /* c */ /* d */ /* e */ FROM t"),
    ("mysql", "SELECT INTERVAL /* c */ 3 DAY_SECOND", "SELECT INTERVAL 3 DAY_SECOND /* c */"),
    ("postgres", "SELECT INTERVAL '1' /* c */ DAY", "SELECT INTERVAL '1 DAY' /* c */"),
    # Nor does the type word of a typed literal.
    ("generic", "SELECT x FROM t WHERE d <= DATE /* c */ '1998-12-01' - INTERVAL '90' DAY",
     "SELECT x FROM t WHERE d <= DATE '1998-12-01' /* c */ - INTERVAL '90' DAY"),
    ("postgres", "SELECT TIMESTAMP /* c */ '2020-01-01 00:00:00', TIME /* d */ '10:00'",
     "SELECT CAST('2020-01-01 00:00:00' AS TIMESTAMP) /* c */, TIME '10:00' /* d */"),
    ("bigquery", "SELECT DATETIME /* c */ '2020-01-01'", "SELECT CAST('2020-01-01' AS DATETIME) /* c */"),
    ("duckdb", "SELECT JSON /* c */ '{}'", "SELECT JSON('{}') /* c */"),
    # A "/*" inside a quoted name of statement text kept as written opens no comment there.
    ("clickhouse", "LS `/*` #a\n#b\nE", 'LS "/*" /* a */ /* b */ E'),
    ("clickhouse", 'CREATE EXTERNAL "/*" #c\nR', 'CREATE EXTERNAL "/*" #c\nR'),
    # A FROM-first query is written in SELECT order: the comments before LIMIT are the limit's.
    ("duckdb", "FROM /* c */ a LIMIT 1", "SELECT * FROM a LIMIT 1 /* c */"),
    ("duckdb", "FROM a /* c */ SELECT b LIMIT 1", "SELECT b FROM a LIMIT 1 /* c */"),
    ("clickhouse", "CREATE EXTERNAL '/*'*/***/S", "CREATE EXTERNAL '/*'*/***/S"),
    ("clickhouse", "SELECT * FROM (SETTINGS '/*' x --*/\n)", "SELECT * FROM (SETTINGS '/*' x /* * / */)"),
    # A comment the reader of a column's type carried onto the type's "(" stays the column's.
    ("clickhouse", "CREATE TABLE s (group by\n#s\n())", "CREATE TABLE s (group /* s */ by())"),
    # A comment before a ClickHouse field that starts with a digit would make ".3" the number .3.
    ("clickhouse", "SELECT s(/* a */).3, s(-- b\n).3N /* c */", "SELECT s().3 /* a */, s().3N /* b */ /* c */"),
    # A clause word before an operator that opens no operand is its left operand, a name, and
    # keeps the comments after it.
    ("generic", "-- c\nON >= a * b", "ON /* c */ >= a * b"),
    ("generic", "SELECT ON /* c */ || 2 FROM t WHERE ON /* d */ = 3", "SELECT ON /* c */ || 2 FROM t WHERE ON /* d */ = 3"),
    ("generic", "SELECT 1 FROM t WHERE WHERE /* c */ <=> 1", "SELECT 1 FROM t WHERE WHERE /* c */ IS NOT DISTINCT FROM 1"),
    ("postgres", "-- c\nHAVING IS NULL", '"having" /* c */ IS NULL'),
    # Parentheses that read as a tuple, a lambda's parameters or VALUES keep the comments after
    # "(", written after them.
    ("generic", "SELECT ( /* c */ x, y) IN ((1, 2))", "SELECT (x, y) /* c */ IN ((1, 2))"),
    ("generic", "SELECT ( /* c */ )", "SELECT () /* c */"),
    ("clickhouse", "SELECT ( /* c */ (1, 2), 3)", "SELECT ((1, 2), 3) /* c */"),
    ("postgres", "SELECT * FROM ( /* c */ VALUES (1))", "SELECT * FROM (VALUES (1)) /* c */"),
    ("generic", "SELECT (/* c */ x, y) -> x + 1", "SELECT (x, y) -> x + 1 /* c */"),
    ("generic", "SELECT x LIKE ANY ( /* c */ 'a', 'b')", "SELECT x LIKE ANY ('a', 'b') /* c */"),
    # Operators spelled in words keep the comments around them; those after the words go after
    # the right side.
    ("mysql", "SELECT x <=> /* c */ 1, 2", "SELECT x <=> /* c */ 1, 2"),
    ("generic", "SELECT x <=> /* c */ 1, 2", "SELECT x IS NOT DISTINCT FROM 1 /* c */, 2"),
    ("postgres", "SELECT 1 /* c */ IS DISTINCT FROM 2, x IS /* d */ y", "SELECT 1 /* c */ IS DISTINCT FROM 2, x IS y /* d */"),
    # LIMIT ALL keeps its comments after the keyword, which stays the keyword.
    ("postgres", "SELECT x FROM t LIMIT /* c */ ALL OFFSET 3", "SELECT x FROM t LIMIT ALL /* c */ OFFSET 3"),
    ("duckdb", "SELECT x FROM t LIMIT ALL /* c */", "SELECT x FROM t LIMIT ALL /* c */"),
    # A comment after a table's version, or after a <-> b, is held once, not once more each round.
    ("spark", "SELECT * FROM t TIMESTAMP AS OF '2020-01-01' /* c */ AS s", "SELECT * FROM t TIMESTAMP AS OF '2020-01-01' AS s /* c */"),
    ("dremio", "SELECT * FROM t AT TIMESTAMP '2020-01-01' /* c */", "SELECT * FROM t AT TIMESTAMP '2020-01-01' /* c */"),
    ("postgres", "SELECT a <-> b /* c */", "SELECT a <-> b /* c */"),
    ("generic", "SELECT x OVERLAPS /* c */ y", "SELECT x OVERLAPS y /* c */"),
    # The zone of AT TIME ZONE ends the operation: a comment it holds is not held twice.
    ("generic", "SELECT x AT TIME ZONE 'UTC' /* c */, TIMESTAMP /* d */ '2020-01-01' AT TIME ZONE 'UTC'",
     "SELECT x AT TIME ZONE 'UTC' /* c */, TIMESTAMP '2020-01-01' AT TIME ZONE 'UTC' /* d */"),
    # Bitwise operators and shifts hold the comments around them, as the arithmetic ones do:
    # the one after the right side went on to the next item.
    ("generic", "SELECT x & 1 /* a */, x | 2 /* b */, x ^ 3 /* c */, 4", "SELECT x & 1 /* a */, x | 2 /* b */, x ^ 3 /* c */, 4"),
    ("generic", "SELECT 1 /* f */ & /* g */ 2, x << 4 /* d */, x >> 5 /* e */", "SELECT 1 /* f */ & /* g */ 2, x << 4 /* d */, x >> 5 /* e */"),
    ("postgres", "SELECT x # 3 /* c */, 1", "SELECT x # 3 /* c */, 1"),
    ("trino", "SELECT x & 1 /* a */, x | 2, 3", "SELECT BITWISE_AND(x, 1) /* a */, BITWISE_OR(x, 2), 3"),
    ("spark", "SELECT x << 1 /* a */, 2", "SELECT SHIFTLEFT(x, 1) /* a */, 2"),
]


@pytest.mark.parametrize("target", ["trino", "presto", "duckdb", "spark", "snowflake", "postgres"])
def test_bitwise_operators_written_as_calls_keep_their_comments_after_the_call(m, target):
    sql = "SELECT x & 1 /* a */, x | 2 /* b */, x ^ 3 /* c */, x << 4 /* d */, x >> 5 /* e */, 1 /* f */ & /* g */ 2"
    [written] = m.transpile(sql, read="generic", write=target)
    assert sorted(re.findall(r"/\* \w \*/", written)) == sorted(re.findall(r"/\* \w \*/", sql))
    # Each comment stays with its item, none moves to the end of the statement: the first
    # comes before the second item's operand 2.
    assert written.index("/* a */") < written.index("2")
    assert m.parse_one(written, read=target).sql(dialect=target) == written


@pytest.mark.parametrize("dialect, sql, written", COMMENTS_KEPT)
def test_comments_are_kept_where_they_read_back(m, dialect, sql, written):
    assert m.parse_one(sql, read=dialect).sql(dialect=dialect) == written
    tree = m.parse_one(written, read=dialect)
    assert tree.sql(dialect=dialect) == written
    assert m.parse_one(tree.sql(dialect=dialect), read=dialect) == tree
    formatted = m.format_sql(sql, dialect)
    assert m.format_sql(formatted, dialect) == formatted
    assert formatted.count("/*") == written.count("/*")


@pytest.mark.parametrize("dialect", ["generic", "postgres", "bigquery", "clickhouse", "tsql"])
def test_a_comment_after_a_semicolon_stays_with_the_statement_it_follows(m, dialect):
    # On the ";" line it is the statement's before; on a line of its own, the next one's.
    sql = "SELECT 1; /* c */ SELECT 2; -- d\n/* e */ SELECT 3;\n-- f"
    statements = m.parse(sql, read=dialect)
    # Held as a comment at the statement's end is held: the statement stays what it is.
    assert [type(s).__name__ for s in statements] == ["Select"] * 3
    written = [s.sql(dialect=dialect) for s in statements]
    assert written == ["SELECT 1 /* c */", "SELECT 2 /* d */", "/* e */ SELECT 3 /* f */"]
    assert [s.sql(dialect=dialect) for s in m.parse(";\n".join(written), read=dialect)] == written


def test_comments_between_the_statements_of_a_tsql_block_are_kept(m):
    sql = "BEGIN\n  SELECT 1; -- b\n  SELECT 2; /* c */\nEND"
    written = [s.sql(dialect="tsql") for s in m.parse(sql, read="tsql")]
    # The block is one statement: its ";"s are its own.
    assert written == ["BEGIN SELECT 1 /* b */ ; SELECT 2 /* c */ ; END"]
    assert [s.sql(dialect="tsql") for s in m.parse(";\n".join(written), read="tsql")] == written


# A rewrite that rebuilds a node keeps its comments: with and without the comment, the
# texts differ only by it, and the text with it reads back in the target as written.
REWRITES_KEEPING_COMMENTS = [
    ("generic", "SELECT a FROM t ORDER BY a NULLS LAST /* c */", "tsql"),
    ("generic", "SELECT a FROM t ORDER BY 1 /* c */ NULLS LAST", "tsql"),
    ("generic", "SELECT a FROM t ORDER BY a NULLS LAST /* c */", "mysql"),
    ("generic", "SELECT COUNT(* /* c */) FROM t", "tsql"),
    ("postgres", "SELECT COUNT(* /* c */) FILTER (WHERE a > 1) FROM t", "snowflake"),
    ("postgres", "SELECT COUNT(*) /* c */ FILTER (WHERE a > 1) FROM t", "snowflake"),
    ("generic", "SELECT a FROM t, UNNEST(x) /* c */", "tsql"),
    ("generic", "SELECT a FROM t, UNNEST(x) AS u(v) /* c */", "tsql"),
    ("generic", "SELECT a FROM t, UNNEST(x) /* c */", "spark"),
    ("generic", "SELECT a FROM t, UNNEST(x) AS u(v) /* c */", "spark"),
    ("generic", "SELECT COUNT(*) /* c */ OVER (PARTITION BY a) FROM t", "tsql"),
    ("tsql", "SELECT NOW() /* c */, MD5(x)", "tsql"),
    ("postgres", "SELECT MD5(x) /* c */, NOW()", "tsql"),
    # The bit value's NOT branch repeats the predicate without its comments; a comment leaves
    # a predicate that never gives NULL two-valued.
    ("postgres", "SELECT STARTS_WITH(s, p) /* c */", "tsql"),
    ("postgres", "SELECT a /* c */ > b AS x FROM t", "tsql"),
    ("postgres", "SELECT a IN (SELECT b /* c */ FROM u) FROM t", "tsql"),
    ("postgres", "SELECT EXISTS (SELECT 1 FROM u) /* c */ FROM t", "tsql"),
    ("postgres", "SELECT a IN (1 /* c */, 2) FROM t", "tsql"),
    ("postgres", "SELECT a BETWEEN 1 AND 2 /* c */ FROM t", "tsql"),
    # The copy drops the comments of every clause of a query, not only of its expressions.
    ("postgres", "SELECT a IN (SELECT b FROM u /* c */) FROM t", "tsql"),
    ("postgres", "SELECT a IN (SELECT b FROM u JOIN v /* c */ ON TRUE) FROM t", "tsql"),
    ("postgres", "SELECT a IN (SELECT b FROM u LIMIT 1 /* c */) FROM t", "tsql"),
    ("postgres", "SELECT a IN (WITH w /* c */ AS (SELECT 1) SELECT b FROM w) FROM t", "tsql"),
    # Other rewrites that write a part twice keep its comments with one of them.
    ("postgres", "SELECT STARTS_WITH(s, 'a' /* c */)", "tsql"),
    ("postgres", "SELECT OVERLAY(s PLACING 'X' /* c */ FROM 2)", "tsql"),
    ("postgres", "SELECT x FROM t WHERE x /* c */ BETWEEN SYMMETRIC 1 AND 2", "tsql"),
    ("postgres", "SELECT x FROM t WHERE x NOT BETWEEN SYMMETRIC 1 /* c */ AND 2", "mysql"),
    ("postgres", "SELECT BOOL_OR(x = 1 /* c */) FROM t", "tsql"),
    ("postgres", "SELECT BOOL_AND(x) FILTER (WHERE y > 1 /* c */) FROM t", "tsql"),
    # A sort key repeated for its NULL placement, and an output repeated as a key.
    ("spark", "SELECT a FROM t ORDER BY a /* c */, b", "vertica"),
    ("postgres", "SELECT a /* c */ AS x FROM t ORDER BY x NULLS LAST", "vertica"),
    ("postgres", "SELECT a + 1 /* c */ AS x FROM t ORDER BY x NULLS LAST", "mysql"),
    ("postgres", "SELECT a + 1 /* c */ AS x FROM t ORDER BY 1 NULLS LAST", "tsql"),
    ("postgres", "SELECT DISTINCT a + 1 /* c */ AS x FROM t ORDER BY x NULLS LAST", "tsql"),
    ("spark", "SELECT a + 1 /* c */ AS x FROM t ORDER BY CASE WHEN x = 0 THEN a END", "postgres"),
    # The emulated FULL JOIN repeats the query in its second branch.
    ("spark", "SELECT a /* c */ FROM t FULL OUTER JOIN u ON t.id = u.id", "mysql"),
    ("spark", "SELECT a FROM t /* c */ FULL OUTER JOIN u ON t.id = u.id", "mysql"),
    ("spark", "SELECT a FROM t FULL OUTER JOIN u /* c */ ON t.id = u.id", "mysql"),
    ("spark", "SELECT a FROM t FULL OUTER JOIN u ON t.id = u.id /* c */", "mysql"),
    ("generic", "SELECT CURRENT_USER /* c */ FROM t", "spark"),
    ("bigquery", "SELECT FIRST_VALUE(x) /* c */ IGNORE NULLS OVER (ORDER BY y) FROM t", "duckdb"),
    ("bigquery", "SELECT FIRST_VALUE(x) /* c */ IGNORE NULLS OVER (ORDER BY y) FROM t", "tsql"),
    # A comment after a joined UNNEST (or its alias, or under LATERAL) leaves the join the
    # lateral view it is without it.
    ("generic", "SELECT * FROM t CROSS JOIN UNNEST(x) /* c */", "spark"),
    ("trino", "SELECT * FROM t CROSS JOIN UNNEST(x, y) AS u(a, b) /* c */", "hive"),
    ("trino", "SELECT * FROM t CROSS JOIN UNNEST(x) /* c */ AS u(a)", "databricks"),
    ("postgres", "SELECT * FROM t CROSS JOIN LATERAL UNNEST(x) /* c */", "spark"),
    ("spark", "SELECT * FROM t CROSS JOIN EXPLODE(x) /* c */", "spark"),
    # An ordering key naming an output alias stays that name with a comment after it.
    ("spark", "SELECT a, SUM(b) AS revenue FROM t GROUP BY a ORDER BY /* c */ revenue DESC", "postgres"),
    ("mysql", "SELECT a, SUM(b) AS revenue FROM t GROUP BY a ORDER BY revenue /* c */", "tsql"),
]


def test_create_table_as_written_as_select_into_keeps_the_comment_before_it(m):
    assert m.transpile("/* c */ CREATE TABLE t AS SELECT a FROM u", read="postgres", write="tsql") == [
        "/* c */ SELECT * INTO t FROM (SELECT a AS a FROM u) AS temp"]


@pytest.mark.parametrize("source, sql, target", REWRITES_KEEPING_COMMENTS)
def test_a_rewrite_changes_nothing_but_the_comment_it_keeps(m, source, sql, target):
    [plain] = m.transpile(sql.replace(" /* c */", ""), read=source, write=target)
    [commented] = m.transpile(sql, read=source, write=target)
    assert commented.count("/* c */") == 1
    assert commented.replace(" /* c */", "") == plain
    assert m.parse_one(commented, read=target).sql(dialect=target) == commented


# A comment before the statement, held by its root or by a node inside it (the first query of a
# set operation, a WITH), is kept once by rewrites that rebuild the statement around it.
@pytest.mark.parametrize("source, sql, target", [
    ("spark", "SELECT a FROM t FULL OUTER JOIN u ON t.id = u.id", "mysql"),
    ("spark", "(SELECT a FROM t) UNION SELECT b FROM u", "sqlite"),
    ("tsql", "SELECT TOP 5 a FROM t UNION SELECT b FROM u", "oracle"),
    ("postgres", "WITH x AS (SELECT 1) SELECT * FROM x ORDER BY 1 NULLS LAST", "tsql"),
    ("postgres", "CREATE TABLE t AS SELECT a FROM u", "tsql"),
])
@pytest.mark.parametrize("comment", ["-- c\n", "/* c */ "])
def test_a_comment_before_the_statement_is_kept_once_by_its_rewrites(m, source, sql, target, comment):
    plain = m.transpile(sql, read=source, write=target)
    commented = m.transpile(comment + sql, read=source, write=target)
    assert sum(text.count("/* c */") for text in commented) == 1
    assert [text.replace("/* c */ ", "").replace(" /* c */", "") for text in commented] == plain


@pytest.mark.parametrize("target", ["duckdb", "bigquery", "postgres", "snowflake"])
def test_a_comment_after_an_unnest_source_leaves_its_join_as_it_was(m, target):
    sql = "SELECT * FROM t, UNNEST(t.a) /* c */ WITH OFFSET, u"
    plain = m.transpile(sql.replace(" /* c */", ""), read="bigquery", write=target)
    commented = m.transpile(sql, read="bigquery", write=target)
    assert "/* c */" in commented[0]
    assert [text.replace(" /* c */", "") for text in commented] == plain


# The comment holders a subscript gets (on its index, on an operand without comments of its
# own) leave the index shifted for zero-based targets as it is without them.
@pytest.mark.parametrize("target", ["bigquery", "spark", "snowflake", "tsql", "postgres"])
@pytest.mark.parametrize("sql", ["SELECT x[1 /* c */]", "SELECT x[/* c */ 2]", "SELECT ARRAY[/* c */][1]", "SELECT ARRAY[1] /* c */[1]"])
def test_a_comment_on_a_subscript_leaves_its_index_as_it_was(m, sql, target):
    plain = m.transpile(sql.replace("/* c */", "").replace("[ ", "[").replace(" ]", "]"), read="postgres", write=target)
    commented = m.transpile(sql, read="postgres", write=target)
    assert "/* c */" in commented[0]
    assert [text.replace(" /* c */", "") for text in commented] == plain


@pytest.mark.parametrize("target", ["mysql", "tsql", "vertica", "snowflake"])
def test_count_star_with_a_comment_still_counts_rows(m, target):
    # The comment rides on the star: the rewrites still see COUNT(*).
    sql = "SELECT COUNT(*) FILTER (WHERE a > 1), COUNT(*) FROM t"
    plain = m.transpile(sql, read="postgres", write=target)
    commented = m.transpile(sql.replace("(*)", "(* /* r */)"), read="postgres", write=target)
    assert [text.replace(" /* r */", "") for text in commented] == plain


def _select_of(m, sql):
    return m.parse_one(sql).to_dict()


def test_document_shapes_no_reader_reads_back_are_refused_when_written(m):
    # A CLONE clause as a select item reads back as a column named CLONE.
    tree = _select_of(m, "SELECT a FROM t")
    tree["select"]["expressions"][0] = {"clone": {"this": tree["select"]["expressions"][0]}}
    with pytest.raises(m.GenerateError, match="CLONE or COPY clause cannot be written as a select item"):
        m.generate(tree, "generic")
    # An alias after the ORDER BY of a parenthesized query reads in no dialect.
    tree = _select_of(m, "SELECT * FROM (SELECT a FROM t) AS x")
    tree["select"]["from"]["expressions"][0]["subquery"]["order_by"] = _select_of(m, "(SELECT 1) ORDER BY a")["subquery"]["order_by"]
    with pytest.raises(m.GenerateError, match="cannot take an alias"):
        m.generate(tree, "generic")
    # A side of a set operation that is no query (NULL, a column, a bare table) reads in no
    # dialect, at the head of a chain or further along it, and inside a FROM as well.
    chain = _select_of(m, "SELECT * FROM ((SELECT 1) EXCEPT (SELECT 2) EXCEPT (SELECT 3))")
    operation = chain["select"]["from"]["expressions"][0]["subquery"]["this"]["except"]
    for holder, side, operand in [(operation["left"]["except"], "left", {"null": None}),
                                  (operation["left"]["except"], "right", _select_of(m, "SELECT a")["select"]["expressions"][0]),
                                  (operation, "right", _select_of(m, "SELECT * FROM t")["select"]["from"]["expressions"][0])]:
        kept = holder[side]
        holder[side] = operand
        with pytest.raises(m.GenerateError, match="a side of a set operation must be a query"):
            m.generate(chain, "generic")
        holder[side] = kept
    # A parenthesized source or joined tables is a side ClickHouse and others read in FROM.
    for sql in ["SELECT * FROM ((t) EXCEPT (SELECT 1))", "SELECT * FROM ((t JOIN u ON a) UNION (SELECT 1))"]:
        assert m.generate(_select_of(m, sql), "generic") == [sql]
    # A SET scope no reader reads would read back as the setting's name.
    tree = m.parse_one("SET GLOBAL x = 1", read="mysql").to_dict()
    tree["set_statement"]["items"][0]["kind"] = "GLOBALLEFT"
    with pytest.raises(m.GenerateError, match="a SET scope must be GLOBAL"):
        m.generate(tree, "generic")


# Words inside an expression that build no node (LIKE, ESCAPE, SIMILAR TO, a qualifier's ".",
# a hint's or a frame's words, a cast's AS and FORMAT, the keyword separators of the calls read
# by readers of their own) keep their comments: after the operand or name that follows them, or
# after the construct they are part of, where the comment reads back.
EXPRESSION_WORD_COMMENTS = [
    ("generic", "SELECT a LIKE /* c */ 'p' ESCAPE /* d */ '!', a NOT /* e */ ILIKE 'q' FROM t",
     "SELECT a LIKE 'p' /* c */ ESCAPE '!' /* d */, a NOT ILIKE 'q' /* e */ FROM t"),
    ("postgres", "SELECT a SIMILAR /* c */ TO 'p', a NOT SIMILAR TO /* d */ 'q' FROM t",
     "SELECT a SIMILAR TO 'p' /* c */, a NOT SIMILAR TO 'q' /* d */ FROM t"),
    ("mysql", "SELECT a RLIKE /* c */ 'p', a NOT REGEXP /* d */ 'q' FROM t",
     "SELECT a REGEXP 'p' /* c */, NOT a REGEXP 'q' /* d */ FROM t"),
    ("spark", "SELECT a RLIKE /* c */ 'p' FROM t",
     "SELECT a RLIKE 'p' /* c */ FROM t"),
    ("generic", "SELECT n2 /* c */.col, n2. /* d */ col, t /* e */.* FROM t AS n2",
     "SELECT n2.col /* c */, n2.col /* d */, t.* /* e */ FROM t AS n2"),
    ("postgres", "SELECT n.c /* c */.d, n.c. /* d */ d FROM t AS n",
     "SELECT n.c /* c */.d, n.c.d /* d */ FROM t AS n"),
    ("duckdb", "SELECT ARRAY_AGG(x IGNORE /* c */ NULLS ORDER BY y) FROM t",
     "SELECT ARRAY_AGG(x ORDER BY y) /* c */ FROM t"),
    ("bigquery", "SELECT ARRAY_AGG(x IGNORE /* c */ NULLS ORDER BY y) FROM t",
     "SELECT ARRAY_AGG(x IGNORE NULLS ORDER BY y) /* c */ FROM t"),
    ("hana", "SELECT FIRST_VALUE(x ORDER BY y /* c */) FROM t",
     "SELECT FIRST_VALUE(x ORDER BY y /* c */) FROM t"),
    ("tsql", "SELECT * FROM t WITH (NOLOCK /* c */, INDEX(i) /* d */)",
     "SELECT * FROM t WITH (NOLOCK, INDEX(i)) /* c */ /* d */"),
    ("mysql", "SELECT * FROM t USE /* c */ INDEX (i /* d */)",
     "SELECT * FROM t USE INDEX (i) /* c */ /* d */"),
    ("generic", "SELECT DATE '2020-01-01' /* c */, TIMESTAMP /* d */ '2020-01-01 00:00:00', 1",
     "SELECT DATE '2020-01-01' /* c */, TIMESTAMP '2020-01-01 00:00:00' /* d */, 1"),
    ("databricks", "SELECT TIMESTAMP '2020-01-01 00:00:00' /* c */, 1",
     "SELECT CAST('2020-01-01 00:00:00' AS TIMESTAMP_NTZ) /* c */, 1"),
    ("singlestore", "SELECT DATE '2020-01-01' /* c */, 1",
     "SELECT '2020-01-01' :> DATE /* c */, 1"),
    ("postgres", "SELECT a::DATE /* c */, 1",
     "SELECT CAST(a AS DATE) /* c */, 1"),
    ("vertica", "SELECT INTERVAL /* c */ '1 day', INTERVAL '1' /* d */ DAY, 1",
     "SELECT INTERVAL '1 day' /* c */, INTERVAL '1' DAY /* d */, 1"),
    ("generic", "SELECT SUBSTRING(a FROM /* c */ 1 FOR /* d */ 2), OVERLAY(a PLACING 'x' FROM 1 /* e */ FOR 2) FROM t",
     "SELECT SUBSTRING(a FROM 1 /* c */ FOR 2) /* d */, OVERLAY(a PLACING 'x' FROM 1 /* e */ FOR 2) FROM t"),
    ("postgres", "SELECT TRIM(BOTH /* c */ 'x' FROM a), EXTRACT(YEAR /* d */ FROM a), POSITION('x' IN /* e */ a) FROM t",
     "SELECT TRIM(BOTH 'x' FROM a) /* c */, EXTRACT(YEAR FROM a) /* d */, POSITION('x' IN a) /* e */ FROM t"),
    ("generic", "SELECT CAST(a AS /* c */ DATE FORMAT /* d */ 'YYYY') FROM t",
     "SELECT CAST(a AS DATE FORMAT 'YYYY') /* c */ /* d */ FROM t"),
    ("oracle", "SELECT CAST(a AS DATE FORMAT 'YYYY') /* c */, 1 FROM t",
     "SELECT TO_DATE(a, 'YYYY') /* c */, 1 FROM t"),
    ("generic", "SELECT SUM(a) OVER (PARTITION BY a /* c */ ORDER BY b /* d */ ROWS BETWEEN /* e */ 1 PRECEDING AND CURRENT ROW) FROM t",
     "SELECT SUM(a) OVER (PARTITION BY a /* c */ ORDER BY b /* d */ ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) /* e */ FROM t"),
    ("generic", "SELECT JSON_OBJECT(KEY /* c */ 'a' VALUE 1 ABSENT /* d */ ON NULL) FROM t",
     "SELECT JSON_OBJECT('a': 1 ABSENT ON NULL) /* c */ /* d */ FROM t"),
    ("hana", "SELECT JSON_VALUE(j, '$.a' RETURNING /* c */ INT) FROM t",
     "SELECT JSON_VALUE(j, '$.a' RETURNING INT) /* c */ FROM t"),
    ("tsql", "SELECT * FROM OPENJSON(j, '$.a') WITH (a INT /* c */ '$.a') AS o",
     "SELECT * FROM OPENJSON(j, '$.a') WITH (a INTEGER '$.a') AS o /* c */"),
    ("postgres", "SELECT * FROM XMLTABLE('/r' PASSING /* c */ x COLUMNS a INT PATH 'a') AS xt",
     "SELECT * FROM XMLTABLE('/r' PASSING x COLUMNS a INT PATH 'a') AS xt /* c */"),
    ("generic", "SELECT * FROM JSON_TABLE(j, '$[*]' COLUMNS (a INT PATH /* c */ '$.a')) AS jt",
     "SELECT * FROM JSON_TABLE(j, '$[*]' COLUMNS(a INT PATH '$.a')) AS jt /* c */"),
    ("postgres", "SELECT XMLELEMENT(NAME /* c */ e, b) FROM t",
     "SELECT XMLELEMENT(NAME e, b) /* c */ FROM t"),
    ("tsql", "SELECT DATEPART(YEAR, a) /* c */, 1 FROM t",
     "SELECT DATEPART(YEAR, a) /* c */, 1 FROM t"),
    ("clickhouse", "SELECT OVERLAY(a PLACING 'x' FROM /* c */ 1 FOR 2)",
     "SELECT OVERLAY(a PLACING 'x' FROM 1 /* c */ FOR 2)"),
    # The operand before NOT LIKE or NOT IN keeps the comment before it, written once.
    ("postgres", "SELECT 1, /* c */ a NOT ILIKE 'p', -- d\nb NOT IN (1) FROM t",
     "SELECT 1, a /* c */ NOT ILIKE 'p', b /* d */ NOT IN (1) FROM t"),
    ("generic", "SELECT a NOT /* c */ BETWEEN 1 AND 2, a IS /* d */ NOT DISTINCT FROM b, a NOT /* e */ IN (1, 2)",
     "SELECT NOT a BETWEEN 1 /* c */ AND 2, a IS NOT DISTINCT FROM b /* d */, NOT a IN (1 /* e */, 2)"),
    ("postgres", "SELECT PERCENTILE_CONT(0.5) /* c */ WITHIN GROUP (/* d */ ORDER BY a) FROM t",
     "SELECT PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY a) /* c */ /* d */ FROM t"),
    ("duckdb", "SELECT TRY_CAST(a AS /* c */ INT), 1", "SELECT TRY_CAST(a AS INT) /* c */, 1"),
    ("bigquery", "SELECT SAFE_CAST(a AS INT64 /* c */), 1", "SELECT SAFE_CAST(a AS INT64) /* c */, 1"),
    ("postgres", "SELECT a:: /* c */ INT, 1", "SELECT CAST(a AS INT) /* c */, 1"),
    ("singlestore", "SELECT a :> /* c */ DATE, 1", "SELECT a :> DATE /* c */, 1"),
    ("mysql", "SELECT CONVERT(a, SIGNED) /* c */, 1", "SELECT CAST(a AS SIGNED) /* c */, 1"),
]


@pytest.mark.parametrize("dialect, sql, written", EXPRESSION_WORD_COMMENTS)
def test_comments_among_expression_words_are_kept_where_they_read_back(m, dialect, sql, written):
    test_comments_are_kept_where_they_read_back(m, dialect, sql, written)


# Comments between a statement's words, or at the edges of a statement inside another, that no
# node of the statement keeps: kept after the statement, or where they read back.
STATEMENT_COMMENTS_KEPT = [
    ("mysql", "SET NAMES /* c */ 'utf8'", "SET NAMES 'utf8' /* c */"),
    ("mysql", "SET /* c */ NAMES utf8 COLLATE x", "SET NAMES utf8 COLLATE x /* c */"),
    ("tsql", "SET IDENTITY_INSERT /* c */ t ON", "SET IDENTITY_INSERT t ON /* c */"),
    ("postgres", "SET ROLE /* c */ r", "SET ROLE = r /* c */"),
    # A keyword value keeps its comments, and stays a keyword with them.
    ("postgres", "SET x TO /* c */ DEFAULT", "SET x = DEFAULT /* c */"),
    ("postgres", "SET x TO DEFAULT /* c */", "SET x = DEFAULT /* c */"),
    ("mysql", "SET x = ON /* c */, y = 2", "SET x = ON /* c */, y = 2"),
    ("generic", "CREATE /* c */ TABLE t (a INT)", "CREATE TABLE t (a INT) /* c */"),
    ("generic", "DROP /* c */ TABLE IF /* d */ EXISTS t", "DROP TABLE IF EXISTS t /* c */ /* d */"),
    ("generic", "INSERT /* c */ INTO t SELECT 1", "INSERT INTO t SELECT 1 /* c */"),
    # Before a WITH written ahead of INSERT.
    ("spark", "/* c */ INSERT INTO t WITH x AS (SELECT 1) SELECT * FROM x", "/* c */ WITH x AS (SELECT 1) INSERT INTO t SELECT * FROM x"),
    # The comments of a query after EXPLAIN, a table's or view's AS or a procedure's BEGIN are read
    # back from that word.
    ("generic", "EXPLAIN /* c */ SELECT 1", "EXPLAIN /* c */ SELECT 1"),
    ("generic", "EXPLAIN SELECT /* c */ 1", "EXPLAIN /* c */ SELECT 1"),
    ("postgres", "EXPLAIN ANALYZE /* c */ SELECT 1", "EXPLAIN ANALYZE /* c */ SELECT 1"),
    ("duckdb", "SUMMARIZE SELECT /* c */ 1", "SUMMARIZE /* c */ SELECT 1"),
    ("postgres", "EXPLAIN (ANALYZE) /* c */ UPDATE t SET a = 1", "EXPLAIN (ANALYZE) /* c */ UPDATE t SET a = 1"),
    ("generic", "CREATE VIEW v AS /* c */ SELECT 1", "CREATE VIEW v AS /* c */ SELECT 1"),
    ("generic", "CREATE TABLE t AS SELECT /* c */ 1", "CREATE TABLE t AS /* c */ SELECT 1"),
    ("tsql", "CREATE PROCEDURE p AS BEGIN /* c */ SELECT 1 /* d */; END", "CREATE PROCEDURE p AS BEGIN /* c */ SELECT 1 /* d */; END"),
    ("tsql", "CREATE PROCEDURE p AS BEGIN SELECT /* c */ 1; END", "CREATE PROCEDURE p AS BEGIN /* c */ SELECT 1; END"),
    # The comments after "(" before a query in parentheses are the query's.
    ("generic", "CREATE TABLE t AS (/* c */ SELECT 1)", "CREATE TABLE t AS (/* c */ SELECT 1)"),
    ("generic", "SELECT a FROM t WHERE a IN (/* c */ SELECT 1) AND (/* d */ WITH x AS (SELECT 1) SELECT * FROM x) > 0",
     "SELECT a FROM t WHERE a IN (/* c */ SELECT 1) AND (/* d */ WITH x AS (SELECT 1) SELECT * FROM x) > 0"),
    # A table named after a statement's words keeps the comments before its name.
    ("generic", "DELETE FROM /* c */ t WHERE a = 1", "DELETE FROM /* c */ t WHERE a = 1"),
    ("generic", "MERGE INTO t USING /* c */ s ON a = b WHEN MATCHED THEN DELETE",
     "MERGE INTO t USING /* c */ s ON a = b WHEN MATCHED THEN DELETE"),
    ("generic", "CREATE INDEX i ON /* c */ t (a)", "CREATE INDEX i ON /* c */ t(a)"),
    ("hive", "CREATE INDEX i ON /* c */ t (a)", "CREATE INDEX i ON TABLE /* c */ t(a)"),
    # Written once: a trigger keeps the comments of its words but not those its table holds.
    ("postgres", "CREATE TRIGGER tr AFTER INSERT ON /* c */ t FOR EACH ROW EXECUTE FUNCTION f()",
     "CREATE TRIGGER tr AFTER INSERT ON /* c */ t FOR EACH ROW EXECUTE FUNCTION f()"),
    # A MERGE source query's alias keeps the comments among its tokens after it, with the query's.
    ("generic", "MERGE INTO t USING (SELECT 1 AS a) /* c */ AS /* d */ s (a /* e */) ON t.a = s.a WHEN MATCHED THEN DELETE",
     "MERGE INTO t USING (SELECT 1 AS a) AS s(a) /* c */ /* d */ /* e */ ON t.a = s.a WHEN MATCHED THEN DELETE"),
    ("snowflake", "SELECT * FROM /* c */ t PIVOT(SUM(a) FOR b IN ('x'))", "SELECT * FROM /* c */ t PIVOT(SUM(a) FOR b IN ('x'))"),
    # A property written key=value keeps the comments around "=" after its value.
    ("bigquery", "EXPORT DATA OPTIONS (uri = /* c */ 'x', b /* d */ = 2) AS SELECT 1",
     "EXPORT DATA OPTIONS (uri='x' /* c */, b /* d */=2) AS SELECT 1"),
    ("doris", "CREATE TABLE t (a INT) PROPERTIES ('k' = /* c */ 'v')", "CREATE TABLE t (a INT) PROPERTIES ('k'='v' /* c */)"),
    # Text kept as written holds its comments once.
    ("generic", "EXPLAIN PLAN /* c */ FOR SELECT 1", "EXPLAIN PLAN /* c */ FOR SELECT 1"),
    ("clickhouse", "SET /* c */ x = 1", "SET /* c */ x = 1"),
    ("tsql", "BEGIN -- c\n SELECT 1 -- d\nEND", "BEGIN /* c */ SELECT 1 /* d */ END"),
    # Oracle reads EXPLAIN PLAN FOR and GLOBAL TEMPORARY TABLE back as text, which keeps no
    # comment before it: those are written after the statement.
    ("oracle", "-- c\nEXPLAIN PLAN FOR SELECT 1", "EXPLAIN PLAN FOR SELECT 1 /* c */"),
    ("oracle", "/* c */ EXPLAIN SELECT 1", "EXPLAIN PLAN FOR SELECT 1 /* c */"),
    ("oracle", "-- c\nCREATE GLOBAL TEMPORARY TABLE t (a INT)", "CREATE GLOBAL TEMPORARY TABLE t (a INT) /* c */"),
    ("oracle", "/* c */ CREATE TEMPORARY TABLE t (a INT)", "CREATE GLOBAL TEMPORARY TABLE t (a INT) /* c */"),
]


@pytest.mark.parametrize("pretty", [False, True])
def test_comment_after_a_closing_comma_is_read_where_it_is_written_before_a_fetch(m, pretty):
    # The line comment takes the rest of the text: the comma ends the list and the statement.
    tree = m.parse_one("SELECT TOP 10 a, b AS \"%\", -- c) ORDER BY x", read="oracle")
    written = tree.sql(dialect="oracle", pretty=pretty)
    assert written.index("/* c) ORDER BY x */") < written.index("ROWS ONLY")
    assert m.parse_one(written, read="oracle").sql(dialect="oracle", pretty=pretty) == written


@pytest.mark.parametrize("dialect, sql, written", STATEMENT_COMMENTS_KEPT)
def test_statement_comments_are_kept_where_they_read_back(m, dialect, sql, written):
    test_comments_are_kept_where_they_read_back(m, dialect, sql, written)


@pytest.mark.parametrize("sql, written", [
    ("CREATE TABLE t AS SELECT 1", "SELECT * INTO t FROM (SELECT 1 AS [1]) AS temp"),
    ("CREATE TABLE t AS SELECT 1, x UNION SELECT 2, 3", "SELECT * INTO t FROM (SELECT 1 AS [1], x AS [x] UNION SELECT 2, 3) AS temp"),
    ("CREATE TABLE t AS SELECT a FROM s", "SELECT * INTO t FROM (SELECT a AS a FROM s) AS temp"),
    # The comment after a projection goes after its name.
    ("CREATE TABLE t AS SELECT 1 /* c */", "SELECT * INTO t FROM (SELECT 1 AS [1] /* c */) AS temp"),
])
def test_tsql_create_table_as_written_as_select_into_names_its_columns_once(m, sql, written):
    # The derived table's columns are named as T-SQL's transform names them on the next round.
    assert m.parse_one(sql, read="tsql").sql(dialect="tsql") == written
    assert m.transpile(sql, read="generic", write="tsql") == [written]
    assert m.transpile(written, read="tsql", write="tsql") == [written]
    # Laid out on lines, it is laid out as the query it reads back as.
    formatted = m.format_sql(sql, "tsql")
    assert m.format_sql(formatted, "tsql") == formatted


@pytest.mark.parametrize("dialect, template", [
    ("tsql", "BEGIN {} END"),
    ("generic", "SELECT {} FROM t"),
])
def test_many_comments_in_one_statement_are_all_kept(m, dialect, template):
    # Each comment of a statement is looked up among those its tree and its kept text hold; a
    # search per comment through all of them took minutes at this size (the suite's run time
    # shows it; no timing is asserted here).
    item = "SELECT {0} /* c{0} */" if dialect == "tsql" else "a{0} /* c{0} */"
    sql = template.format((" " if dialect == "tsql" else ", ").join(item.format(i) for i in range(60000)))
    written = m.parse_one(sql, read=dialect).sql(dialect=dialect)
    assert written.count("/*") == 60000


# A comment after an operand that holds none of its own (a literal before a cast's AS or
# operator, a branch of IF, a unit word read as a word) or after a CTE's name or column list is
# kept where it was written, or at the nearest place that reads back there.
COMMENTS_AFTER_BARE_OPERANDS = [
    ('trino', "SELECT DATE_ADD('day', 1 /* c */, d) AS x FROM t",
     "SELECT DATE_ADD('day', CAST(1 /* c */ AS BIGINT), d) AS x FROM t"),
    ('generic', "SELECT CAST(1 /* c */ AS BIGINT), TRY_CAST('x' /* d */ AS INT)",
     "SELECT CAST(1 /* c */ AS BIGINT), TRY_CAST('x' /* d */ AS INT)"),
    ('postgres', 'SELECT 1 /* c */ :: INT, 2',
     'SELECT CAST(1 /* c */ AS INT), 2'),
    ('singlestore', "SELECT 1 /* c */ :> INT, 'x' /* d */ !:> INT",
     "SELECT 1 /* c */ :> INT, 'x' /* d */ !:> INT"),
    ('singlestore', 'SELECT a::b /* c */, a:: /* d */ b, 1 /* e */ ::$b FROM t',
     "SELECT JSON_EXTRACT_JSON(a, 'b') /* c */, JSON_EXTRACT_JSON(a, 'b') /* d */, JSON_EXTRACT_STRING(1 /* e */, 'b') FROM t"),
    ('exasol', 'SELECT IF(a, 1 /* c */, 2 /* d */) AS x',
     'SELECT IF a THEN 1 /* c */ ELSE 2 /* d */ ENDIF AS x'),
    ('exasol', 'SELECT IF 1 /* c */ THEN 1 ELSE 2 ENDIF AS x',
     'SELECT IF 1 /* c */ THEN 1 ELSE 2 ENDIF AS x'),
    ('postgres', 'WITH RECURSIVE x (a) /* c */ AS /* d */ (SELECT 1) SELECT a FROM x',
     'WITH RECURSIVE x(a) /* c */ /* d */ AS (SELECT 1) SELECT a FROM x'),
    ('postgres', 'WITH x /* c */ (a) AS (SELECT 1) SELECT a FROM x',
     'WITH x(a) /* c */ AS (SELECT 1) SELECT a FROM x'),
    # BigQuery keeps a CTE column list it read, and the comments in it.
    ('bigquery', 'WITH x (a /* c */, b /* d */) AS (SELECT 1, 2) SELECT a FROM x',
     'WITH x(a /* c */, b /* d */) AS (SELECT 1, 2) SELECT a FROM x'),
    ('tsql', 'SELECT DATEADD( /* c */ day, 1, d), DATEDIFF(dd /* d */, a, b)',
     'SELECT DATEADD(day /* c */, 1, d), DATEDIFF(dd /* d */, a, b)'),
    ('redshift', 'SELECT DATEADD(day /* c */, 1, d)',
     'SELECT DATEADD(DAY /* c */, 1, d)'),
    ('snowflake', 'SELECT DATEADD( /* c */ day, 1, d), DATEDIFF(day /* d */, a, b) AS y',
     'SELECT DATEADD(day /* c */, 1, d), DATEDIFF(DAY, a, b) /* d */ AS y'),
    ('snowflake', 'SELECT DATEDIFF /* c */ (day, a, b) AS y',
     'SELECT DATEDIFF(DAY, a, b) /* c */ AS y'),
    ('bigquery', "SELECT DATE_DIFF('day', a, /* c */ b) AS y FROM t",
     "SELECT DATE_DIFF('day', a, b /* c */) AS y FROM t"),
    # A unit written as EXTRACT's field, which keeps no comment, has its comments after ")".
    ('redshift', 'SELECT DATEPART(year /* c */, a)', 'SELECT EXTRACT(YEAR FROM a) /* c */'),
    ('dremio', 'SELECT DATEPART( /* c */ year, a)', 'SELECT EXTRACT(YEAR FROM a) /* c */'),
    ('dremio', 'SELECT DATEPART(year /* c */, a)', 'SELECT EXTRACT(YEAR FROM a) /* c */'),
    # Oracle reads its temporary table back as text that keeps no comment: all go after it.
    ('oracle', 'CREATE TEMPORARY TABLE t /* c */ (a /* d */ INT)',
     'CREATE GLOBAL TEMPORARY TABLE t (a INT) /* c */ /* d */'),
    # SQLite's key of one column stays in the table's list when its name holds a comment.
    ('sqlite', 'CREATE TABLE t (a INT NOT NULL, b TEXT, PRIMARY KEY ( /* c */ a))',
     'CREATE TABLE t (a INTEGER NOT NULL, b TEXT, PRIMARY KEY (a /* c */))'),
    # A comment on a sort key leaves it a column: Vertica's NULLS FIRST is written out for it.
    ('vertica', "SELECT a FROM t ORDER BY /* c */ a NULLS FIRST",
     "SELECT a FROM t ORDER BY CASE WHEN a IS NULL THEN 0 ELSE 1 END, a /* c */"),
    ('vertica', "SELECT a AS b FROM t ORDER BY b NULLS /* c */ LAST",
     "SELECT a AS b FROM t ORDER BY CASE WHEN a IS NULL THEN 1 ELSE 0 END, b /* c */"),
    # A call read into a node that ends with its last argument: the comment after ")" is
    # another comment than the one of the same text after that argument.
    ('clickhouse', 'SELECT h(match(S, B /* c */) /* c */)', 'SELECT h(match(S, B /* c */) /* c */)'),
    ('clickhouse', 'SELECT a + match(S, B /* c */) /* c */ FROM t', 'SELECT a + match(S, B /* c */) /* c */ FROM t'),
    ('generic', 'SELECT NVL(a, b /* c */) /* c */, x', 'SELECT NVL(a, b /* c */) /* c */, x'),
    ('generic', 'SELECT a FROM t LIMIT NVL(a, b /* c */) /* c */', 'SELECT a FROM t LIMIT NVL(a, b /* c */) /* c */'),
    ('generic', 'SELECT * FROM t, UNNEST(x) AS u(v) /* c */', 'SELECT * FROM t, UNNEST(x) AS u(v) /* c */'),
]


@pytest.mark.parametrize("dialect, sql, written", COMMENTS_AFTER_BARE_OPERANDS)
def test_comments_after_bare_operands_are_kept_where_they_read_back(m, dialect, sql, written):
    test_comments_are_kept_where_they_read_back(m, dialect, sql, written)


# Two comments of one text are two comments: the one after a ")" that no node holds is kept
# after the statement, however many copies of its text the nodes before it hold.
COMMENTS_OF_ONE_TEXT = [
    ('postgres', 'CREATE TABLE t (a INT /* x */) /* x */', 'CREATE TABLE t (a /* x */ INT) /* x */'),
    ('postgres', '/* x */ CREATE TABLE t (a INT) /* x */', '/* x */ CREATE TABLE t (a INT) /* x */'),
    ('postgres', 'INSERT INTO t (a /* x */) /* x */ VALUES (1)', 'INSERT INTO t (a /* x */) VALUES (1 /* x */)'),
    ('tsql', 'INSERT INTO t (a /* x */) /* x */ VALUES (1)', 'INSERT INTO t (a /* x */) VALUES (1 /* x */)'),
    ('postgres', 'SELECT a FROM t JOIN u USING (c /* x */) /* x */ WHERE 1 = 1',
     'SELECT a FROM t JOIN u USING (c /* x */) WHERE 1 = 1 /* x */'),
    ('mysql', 'SELECT a FROM t JOIN u USING (c /* x */) /* x */ WHERE 1 = 1',
     'SELECT a FROM t JOIN u USING (c /* x */) WHERE 1 = 1 /* x */'),
    ('postgres', 'SELECT a FROM t WINDOW w AS (ORDER BY b /* x */) /* x */ ORDER BY 1',
     'SELECT a FROM t WINDOW w AS (ORDER BY b /* x */) ORDER BY 1 /* x */'),
    ('postgres', 'SELECT CAST(a AS INT /* x */) /* x */ FROM t', 'SELECT CAST(a AS INT) /* x */ FROM t /* x */'),
    ('postgres', 'DELETE FROM t WHERE a IN (SELECT b /* x */ FROM u) /* x */ RETURNING a',
     'DELETE FROM t WHERE a IN (SELECT b /* x */ FROM u) RETURNING a /* x */'),
    ('postgres', '/* x */ DELETE FROM t WHERE a IN (1) /* x */', '/* x */ DELETE FROM t WHERE a IN (1) /* x */'),
    ('postgres', 'CREATE TABLE t (a INT, PRIMARY KEY (a /* x */) /* x */)',
     'CREATE TABLE t (a INT, PRIMARY KEY (a /* x */)) /* x */'),
    ('bigquery', 'CREATE TABLE t (a INT64 /* x */) /* x */', 'CREATE TABLE t (a /* x */ INT64) /* x */'),
    ('bigquery', 'CREATE TABLE t(S #x\n)#x\n#x', 'CREATE TABLE t (S /* x */) /* x */ /* x */'),
    # Text kept as written: the copy after its first word is held by nothing either.
    ('generic', 'CREATE -- c\n$ -- c\n-- $', 'CREATE $ /* c */ /* c */ /* $ */'),
    # The brackets of ClickHouse's x[][] move their comments after the last "]", leaving none.
    ('clickhouse', 'SELECT x[] /* d */ [] /* d */ AS y', 'SELECT x.:"Array(Array(JSON))" AS y /* d */ /* d */'),
    ('postgres', 'SELECT a /* x */, b /* x */ FROM t /* x */', 'SELECT a /* x */, b /* x */ FROM t /* x */'),
    # A comment a reader moved into a node and one of the same text no node holds.
    ('postgres', 'SELECT a FROM /* x */ t WHERE b IS /* x */ NULL', 'SELECT a FROM t /* x */ WHERE b IS NULL /* x */'),
    ('postgres', 'SELECT a FROM t WHERE b = - /* x */ 7 ORDER BY sum /* x */ (c) DESC',
     'SELECT a FROM t WHERE b = -7 ORDER BY SUM(c /* x */) /* x */ DESC'),
    ('postgres', 'SELECT a FROM t UNION /* x */ ALL SELECT b FROM /* x */ u',
     'SELECT a FROM t UNION ALL SELECT b FROM u /* x */ /* x */'),
]


# A statement read again, to place a comment no node holds, is read from the comments as they
# were read: those its first reading moved into nodes stay, as does what a reader took from a
# comment (TiDB's table options).
@pytest.mark.parametrize("dialect, sql, written", [
    ('postgres', 'SELECT a FROM /* x */ t WHERE b IS /* y */ NULL', 'SELECT a FROM t /* x */ WHERE b IS NULL /* y */'),
    ('spark', 'SELECT a FROM t JOIN /* x */ u ON t.a = u.a WHERE b IS /* y */ NULL',
     'SELECT a FROM t JOIN u /* x */ ON t.a = u.a WHERE b IS NULL /* y */'),
    ('postgres', 'WITH a AS (SELECT 1) /* x */, b AS (SELECT 2) SELECT * FROM /* y */ a',
     'WITH a AS (SELECT 1), b AS (SELECT 2) SELECT * FROM a /* x */ /* y */'),
    ('tidb', 'CREATE /* c */ TABLE t (a INT) /*T! SHARD_ROW_ID_BITS=4 */',
     'CREATE TABLE t (a INT) /*T! SHARD_ROW_ID_BITS=4 */ /* c */'),
])
def test_comments_moved_by_a_first_reading_are_kept(m, dialect, sql, written):
    test_comments_are_kept_where_they_read_back(m, dialect, sql, written)
    assert written.count("/*") == sql.count("/*")
    if dialect == 'tidb':
        assert "'tidb_table_options': [{" in str(m.parse_one(sql, read=dialect).to_dict())


@pytest.mark.parametrize("dialect, sql, written", COMMENTS_OF_ONE_TEXT)
def test_comments_of_one_text_are_each_kept(m, dialect, sql, written):
    test_comments_are_kept_where_they_read_back(m, dialect, sql, written)
    assert written.count("/*") == sql.count("/*") + sql.count("--") + sql.count("#")


# A call that a rule rewrites into another form keeps the comment after it, and the one after
# its unit word, which the rewrite reads as a word.
@pytest.mark.parametrize("source, sql, target, written", [
    ("tsql", "SELECT DATEADD(dd, 1, d) /* c */", "postgres", "SELECT d + INTERVAL '1 DAY' /* c */"),
    ("tsql", "SELECT DATEADD(dd, 1, d) /* c */", "tsql", "SELECT DATEADD(DAY, 1, d) /* c */"),
    ("tsql", "SELECT DATEADD(dd /* c */, 1, d)", "tsql", "SELECT DATEADD(DAY, 1, d) /* c */"),
    ("redshift", "SELECT DATEADD(day /* c */, 1, d)", "duckdb", "SELECT d + INTERVAL 1 DAY /* c */"),
    # Rewrites outside the call rules leave no comment behind either: one a rewrite drops is
    # written after the statement.
    ("tsql", "SELECT DATEADD(day /* c */, 1, d) FROM t", "postgres", "SELECT d + INTERVAL '1 DAY' FROM t /* c */"),
    ("databricks", "SELECT DATEADD(day /* c */, 1, d) FROM t", "mysql", "SELECT DATE_ADD(d, INTERVAL 1 DAY) FROM t /* c */"),
    # The comments a rewritten node held itself go after what is built in its place.
    ("snowflake", "SELECT DATEADD(day, 1, d) /* c */ FROM t", "snowflake", "SELECT DATEADD(DAY, 1, d) /* c */ FROM t"),
    ("spark", "SELECT SUM(a) / SUM(b) /* c */, 1", "postgres", "SELECT CAST(SUM(a) AS DOUBLE PRECISION) / NULLIF(SUM(b), 0) /* c */, 1"),
    ("hive", "SELECT REGEXP_REPLACE(a, 'x', 'y') /* c */, 1", "postgres", "SELECT REGEXP_REPLACE(a, 'x', 'y', 'g') /* c */, 1"),
    ("bigquery", "SELECT DATE_TRUNC(t, MINUTE) /* c */, 1", "postgres", "SELECT DATE_TRUNC('MINUTE', t) /* c */, 1"),
    ("athena", "SELECT DATE_TRUNC('minute', t) /* c */, 1", "snowflake", "SELECT DATE_TRUNC('minute', t) /* c */, 1"),
    ("generic", "SELECT DATE_PART(minute, t) /* c */, 1", "postgres", "SELECT DATE_PART('MINUTE', t) /* c */, 1"),
    ("generic", "SELECT x ^ 3 /* c */, 1", "duckdb", "SELECT XOR(x, 3) /* c */, 1"),
])
def test_a_rewritten_call_keeps_its_comments(m, source, sql, target, written):
    assert m.transpile(sql, read=source, write=target) == [written]


# What a dialect's writer writes, that dialect reads back as the same tree: (dialect, text,
# pretty, what is written). The second round writes the same text.
WRITTEN_TEXT_READ_BACK = [
    # The operand of IN without parentheses that is written opening with "(" takes parentheses
    # of its own; a lambda's one parameter before a string takes them.
    ("clickhouse", "SELECT a IN `` -> $$$$", False, "SELECT a IN ((\"\") -> '')"),
    ("clickhouse", "SELECT a IN b -> 1", False, "SELECT a IN b -> 1"),
    # A $name in text kept as written opens no dollar string: a comment after the text stays there.
    ("datafusion", "SELECT NOT $O LIKE L /* x */", False, "SELECT NOT $O LIKE L /* x */"),
    ("postgres", "NOT (a ~* $O) LIKE L -- x", False, "NOT (a ~* $O) LIKE L /* x */"),
    # ClickHouse text kept in parentheses with a lone $, which opens no dollar string: its
    # comments stay inside.
    ("clickhouse", "FROM(FETCH!$ --c", False, "SELECT * FROM (FETCH!$ /* c */)"),
    # An interval without a unit whose amount is written with @ takes parentheses.
    ("generic", "SELECT INTERVAL+@ C", False, "SELECT INTERVAL (@C)"),
    ("generic", "SELECT INTERVAL+@ C", True, "SELECT\n  INTERVAL (\n    @C\n  )"),
    # A parameter read from @ and a number with a point keeps the blank after @.
    ("generic", "SELECT @ 12.s, @ 13.5 * @0", False, "SELECT @ 12. AS s, @ 13.5 * @0"),
    # A named argument's quoted name keeps its quotes.
    ("postgres", 'SELECT f("a b" => 1, "C" := 2)', False, 'SELECT F("a b" => 1, "C" := 2)'),
    ("clickhouse", "SELECT f(`` => 1)", False, 'SELECT f("" => 1)'),
    # ClickHouse's parenthesized lambda parameters keep their quotes.
    ("clickhouse", 'SELECT arrayMap(("a b", "") -> 1, y)', False, 'SELECT arrayMap(("a b", "") -> 1, y)'),
    # A field of an operator's value: PostgreSQL reads it after parentheses only.
    ("postgres", "SELECT a #> 1\n.u, a #> 1.5 .v, t1.w", False, "SELECT (a #> 1).u, (a #> 1.5).v, t1.w"),
    # ClickHouse reads a table's WITH (...) before AS source only.
    ("clickhouse", "CREATE EXTERNAL TABLE s a b AS T", False, "CREATE EXTERNAL TABLE s WITH (a=b) AS T"),
    # A type's arguments kept as text: a "-" before ">" or "-" is not written against it.
    ("clickhouse", "CREATE TABLE s (a s(t - > 1, u - - 2))", False, "CREATE TABLE s (a s(t- > 1, u- -2))"),
    # A node written in the form of a call is laid out as the call it reads back as.
    ("snowflake", "||/ 'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa'", True,
     "CBRT(\n  'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa'\n)"),
    # A field that is a number, after another: a blank after the point too, or .30 is a number.
    ("generic", "_OIH. 30 . 30 DAYSI", False, "_OIH.30 . 30 AS DAYSI"),
    # A query with TOP before UNION takes parentheses, laid out as the query they read back as.
    ("generic", "SELECT TOP 1 a FROM t UNION SELECT 2", True,
     "(\n  SELECT\n    a\n  FROM t\n  LIMIT 1\n)\nUNION\nSELECT\n  2"),
    # After a closing quote, .1 would read as a number: the text goes in parentheses.
    ("spark", '"".1', False, "('').1"),
    ("databricks", "S & $$$$. 4", False, "S & ('').4"),
    ("databricks", "SELECT X'AB'. 4", False, "SELECT (X'AB').4"),
    # Only a bare AT opens a Vertica historical query.
    ("vertica", "+AT", False, '"AT"'),
    # NOT a ? b reads as NOT (a ? b): an operand opened by NOT takes parentheses.
    ("hana", "A !~ U ? S", False, "(NOT REGEXP_LIKE(A, U)) ? S"),
    ("postgres", "SELECT (NOT a) ? b, a ? (NOT b)", False, "SELECT (NOT a) ? b, a ? (NOT b)"),
    # An empty quoted part of a star's qualifier stays a part.
    ("fabric", 'SELECT "".NULL.*, x."".*', False, "SELECT [].NULL.*, x.[].*"),
    ("postgres", 'SELECT * EXCEPT ("".a) FROM t', False, 'SELECT * EXCEPT ("".a) FROM t'),
    # An engine named by a text that no bare word spells is written quoted.
    ("clickhouse", "CREATE TABLE t (a Int8) ENGINE = 'x y'", False, 'CREATE TABLE t (a Int8) ENGINE="x y"'),
    # A quoted type of x.: is read with ClickHouse's own words, as one without quotes is.
    ("clickhouse", "SELECT e.:R(A~5CT::N)", False, 'SELECT e.:"R(A ~ 5CT :: N)"'),
    # An interval's unit read as a call keeps the comments inside it, once.
    ("postgres", "SELECT INTERVAL '1' f(a /* c */)", False, "SELECT INTERVAL '1' F(a /* c */)"),
    ("clickhouse", "SELECT INTERVAL /* b */ '1' f(a /* c */) AS x", True, "SELECT\n  INTERVAL '1' f(a /* c */) AS x /* b */"),
    # A ClickHouse CREATE kept as text inside parentheses ends at the one that closes them.
    ("clickhouse", "SELECT * FROM (CREATE (a+b)0) AS y", False, "SELECT * FROM (CREATE (a+b)0) AS y"),
    # HANA keeps no statement as raw text: EXPLAIN PLAN FOR, which it writes for any EXPLAIN,
    # reads as the plan of its query.
    ("hana", "EXPLAIN SELECT 1", False, "EXPLAIN PLAN FOR SELECT 1 FROM SYS.DUMMY"),
    ("hana", "EXPLAIN PLAN FOR SELECT 1", False, "EXPLAIN PLAN FOR SELECT 1 FROM SYS.DUMMY"),
    ("hana", "/* c */ EXPLAIN PLAN FOR (SELECT 1)", False, "/* c */ EXPLAIN PLAN FOR (SELECT 1 FROM SYS.DUMMY)"),
    ("hana", "EXPLAIN SELECT 1", True, "EXPLAIN PLAN FOR SELECT\n  1\nFROM SYS.DUMMY"),
    # SQLite selects from a parenthesised operand; laid out on lines, that SELECT is laid out as
    # it reads back.
    ("sqlite", "(SELECT 1) UNION (SELECT 2)", True,
     "SELECT\n  *\nFROM (\n  SELECT\n    1\n)\nUNION\nSELECT\n  *\nFROM (\n  SELECT\n    2\n)"),
    ("sqlite", "SELECT 1 UNION (SELECT 2 ORDER BY 1 LIMIT 1)", True,
     "SELECT\n  1\nUNION\nSELECT\n  *\nFROM (\n  SELECT\n    2\n  ORDER BY\n    1\n  LIMIT 1\n)"),
    ("sqlite", "(SELECT 1) UNION (SELECT 2)", False, "SELECT * FROM (SELECT 1) UNION SELECT * FROM (SELECT 2)"),
    # DataFusion writes the names of calls it reads as plain calls in lower case, as it writes
    # those calls once read back.
    ("datafusion", "SELECT STRUCT(1 AS a, 2), [STRUCT(3, 4)]", False, "SELECT row(1, 2), [row(3, 4)]"),
    ("datafusion", "SELECT 7 DIV 2, UUID_STRING()", False, "SELECT div(7, 2), uuid()"),
    ("datafusion", "SELECT value FROM t CROSS APPLY OPENJSON(t.arr)", False,
     "SELECT value FROM t CROSS JOIN LATERAL openjson(t.arr)"),
    # A T-SQL IF, with or without parentheses around its condition, runs to its last branch:
    # blocks, nested IFs and a semicolon before ELSE are its own; in a procedure body the END
    # of the body ends it.
    ("tsql", "CREATE PROCEDURE p AS BEGIN IF @a = 1 SELECT 1 ELSE SELECT 2 END", False,
     "CREATE PROCEDURE p AS BEGIN IF @a = 1 SELECT 1 ELSE SELECT 2; END"),
    ("tsql", "CREATE PROCEDURE p AS BEGIN IF @a = 1 BEGIN SELECT 1; SELECT 2 END ELSE BEGIN SELECT 3 END END", True,
     "CREATE PROCEDURE p AS BEGIN IF @a = 1 BEGIN SELECT 1; SELECT 2 END ELSE BEGIN SELECT 3 END; END"),
    ("tsql", "CREATE PROCEDURE p AS BEGIN IF @a = 1 IF @b = 2 SELECT 1 ELSE SELECT 2 ELSE SELECT 3 END", False,
     "CREATE PROCEDURE p AS BEGIN IF @a = 1 IF @b = 2 SELECT 1 ELSE SELECT 2 ELSE SELECT 3; END"),
    ("tsql", "CREATE PROCEDURE p AS BEGIN IF CASE WHEN @a = 1 THEN 1 END = 1 SELECT 1 END", False,
     "CREATE PROCEDURE p AS BEGIN IF CASE WHEN @a = 1 THEN 1 END = 1 SELECT 1; END"),
    ("tsql", "CREATE PROCEDURE p AS BEGIN IF (@a = 1) SELECT 1; SELECT 2; END", False,
     "CREATE PROCEDURE p AS BEGIN IF (@a = 1) SELECT 1; SELECT 2; END"),
    ("tsql", "IF @a = 1 SELECT 1; ELSE BEGIN BEGIN TRAN; SELECT 2; END", False, "IF @a = 1 SELECT 1; ELSE BEGIN BEGIN TRAN; SELECT 2; END"),
    ("fabric", "CREATE PROCEDURE p AS IF @a > 1 SELECT 1 ELSE SELECT 2", False, "CREATE PROCEDURE p AS IF @a > 1 SELECT 1 ELSE SELECT 2"),
    # T-SQL's day of the ISO week and seconds since the epoch are laid out on lines as the
    # parentheses and the call they read back as.
    ("tsql", "SELECT EXTRACT(ISODOW FROM d)", True,
     "SELECT\n  (\n    (\n      (\n        DATEPART(WEEKDAY, d) + @@DATEFIRST - 2\n      ) % 7\n    ) + 1\n  )"),
    ("fabric", "SELECT EXTRACT(EPOCH FROM a_rather_long_column_name + another_rather_long_column_name)", True,
     "SELECT\n  (\n    DATEDIFF_BIG(\n      MICROSECOND,\n      CAST('1970-01-01' AS DATETIME2),\n"
     "      a_rather_long_column_name + another_rather_long_column_name\n    ) / 1000000.0\n  )"),
    # A type its reader knows by another name is written as the type it reads back as: INT64 as
    # the target's BIGINT, a try cast written as CAST with CAST's type words.
    ("oracle", "SELECT CAST(x AS INT64)", False, "SELECT CAST(x AS INT)"),
    ("clickhouse", "SELECT CAST(x AS INT64)", False, "SELECT CAST(x AS Int64)"),
    ("mysql", "SELECT TRY_CAST(x AS TEXT), TRY_CAST(y AS TIMESTAMP(3)), TRY_CAST(z AS VARCHAR(10))", False,
     "SELECT CAST(x AS CHAR), CAST(y AS DATETIME(3)), CAST(z AS CHAR(10))"),
    ("mysql", "SELECT CAST(y AS Nullable(String)), CAST(x AS Nullable(DateTime))", False,
     "SELECT CAST(y AS CHAR), CAST(x AS DATETIME)"),
    # The key written before a sort key for its NULLs' place takes a line of its own in a sort
    # clause laid out on lines, as it reads back; in a window it stays on the window's line.
    ("mysql", "SELECT a FROM t ORDER BY a DESC NULLS FIRST, b", True,
     "SELECT\n  a\nFROM t\nORDER BY\n  CASE WHEN t.a IS NULL THEN 1 ELSE 0 END DESC,\n  t.a DESC,\n  b"),
    ("tsql", "SELECT ROW_NUMBER() OVER (ORDER BY a NULLS LAST) FROM t", True,
     "SELECT\n  ROW_NUMBER() OVER (ORDER BY CASE WHEN a IS NULL THEN 1 ELSE 0 END, a)\nFROM t"),
    # A partition column's STRING is TEXT or CLOB where those dialects write it; they read it back.
    ("duckdb", "CREATE TABLE t (a INT) PARTITIONED BY (b STRING, c INT)", False, "CREATE TABLE t (a INT) PARTITIONED BY (b TEXT, c INT)"),
    ("oracle", "CREATE TABLE t (a INT) PARTITIONED BY (b STRING)", True, "CREATE TABLE t (\n  a INT\n)\nPARTITIONED BY (\n  b CLOB\n)"),
    # An external table's stage location, written in WITH (...), reads back there.
    ("snowflake", "CREATE EXTERNAL TABLE t (a INT) LOCATION=@s/dir/p FILE_FORMAT=(TYPE=PARQUET)", False,
     "CREATE EXTERNAL TABLE t (a INT) WITH (LOCATION=@s/dir/p, FILE_FORMAT=(TYPE = PARQUET))"),
    ("generic", "CREATE EXTERNAL TABLE t (a INT) LOCATION=@s/p", True, "CREATE EXTERNAL TABLE t (\n  a INT\n)\nWITH (\n  LOCATION=@s/p\n)"),
    # HANA's TIMESTAMP takes no precision (the rounding it loses is noted, see below).
    ("hana", "CREATE TABLE t (a DATETIME(3), c DATETIME)", False, "CREATE TABLE t (a TIMESTAMP, c TIMESTAMP)"),
]


@pytest.mark.parametrize("sql, written", [
    ("CREATE TABLE t (a DATETIME(3))", "CREATE TABLE t (a TIMESTAMP)"),
    ("CREATE TABLE t (a TIMESTAMP(6))", "CREATE TABLE t (a TIMESTAMP)"),
])
def test_hana_timestamp_of_fewer_digits_is_noted(m, sql, written):
    with pytest.warns(UserWarning, match="a timestamp rounded to fewer than seven digits of the second"):
        assert m.transpile(sql, read="mysql", write="hana") == [written]
    with pytest.raises(m.GenerateError, match="a timestamp rounded to fewer than seven digits of the second"):
        m.transpile(sql, read="mysql", write="hana", unsupported_level="raise")


@pytest.mark.parametrize("dialect, sql, pretty, written", WRITTEN_TEXT_READ_BACK)
def test_written_text_reads_back_as_written(m, dialect, sql, pretty, written):
    first = m.parse_one(sql, read=dialect).sql(dialect=dialect, pretty=pretty)
    assert first == written
    assert m.parse_one(first, read=dialect).sql(dialect=dialect, pretty=pretty) == first


def test_hana_explain_plan_of_a_name_is_still_refused(m):
    with pytest.raises(m.ParseError, match="raw statement fallback"):
        m.parse_one("EXPLAIN PLAN FOR t", read="hana")


@pytest.mark.parametrize("source, sql, written", [
    ("hive", "CREATE TABLE t (a INT) PARTITIONED BY (b INT)", "CREATE TABLE t (a INT64, b INT64) PARTITION BY b"),
    # BigQuery partitions by one column: two have no form there.
    ("hive", "CREATE TABLE t (a INT) PARTITIONED BY (b INT, c STRING)", "CREATE TABLE t (a INT64, b INT64, c STRING)"),
])
def test_hive_partition_columns_reach_bigquery_as_columns_of_the_list(m, source, sql, written):
    assert m.transpile(sql, read=source, write="bigquery") == [written]
    assert m.transpile(written, read="bigquery", write="bigquery") == [written]


def test_partition_column_defined_in_partitioned_by_is_refused_when_written_for_bigquery(m):
    # Written as is, BigQuery would not read it; the tree is not rearranged by the writer.
    tree = m.parse_one("CREATE TABLE t (a INT) PARTITIONED BY (b INT)", read="hive")
    with pytest.raises(m.GenerateError, match="A partition column defined in PARTITIONED BY is not supported in bigquery"):
        tree.sql(dialect="bigquery")


@pytest.mark.parametrize("sql, count", [
    ("CREATE PROCEDURE p AS BEGIN IF @a = 1 SELECT 1 ELSE SELECT 2 SELECT 3; END", 1),
    ("CREATE PROCEDURE p AS BEGIN IF @a = 1 SELECT 1 ELSE SELECT 2; SELECT 3; END", 2),
    ("CREATE PROCEDURE p AS BEGIN IF @a = 1 BEGIN SELECT 1; END; SELECT 3; END", 2),
])
def test_tsql_if_in_a_procedure_body_ends_at_its_statement_end(m, sql, count):
    # Without a semicolon the text runs on (T-SQL's own statements are not told apart in it),
    # and the statement after one stays the body's.
    body = m.parse_one(sql, read="tsql").args["body"]["Statements"]
    assert len(body) == count
    assert body[0].sql(dialect="tsql").startswith("IF @a = 1 ")
