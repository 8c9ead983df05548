"""Text calls and predicates spelt alike across dialects but read otherwise, run on the real
engines: each row's value is the source engine's own (checked there too where the source is
one of the engines; DuckDB's by its documented rules), and every target gives it or refuses
the case with the unsupported note its transpile records. Families: SUBSTRING from a start
before the first character, PostgreSQL's FORMAT, TRIM of several characters (a set, or
MySQL's repeated text), LIKE's backslash escape, SIMILAR TO (a SQL pattern, or DuckDB's
regular expression) and LPAD and RPAD where SQLite has neither."""

import pytest

from engines import known_values
from engines.value_table import value_table
from transpiled import assert_noted

VALUE_TABLE = value_table("fidelity_strings")


# (source, SQL, expected value, or the column or rows of values over `vals`, whose s holds
# 'abc', '', NULL, 'ab  ' and 'Hello World' and n 7, -7, NULL, 0 and 3).
CASES = [
    # PostgreSQL counts the length from a start before the first character; MySQL, SQLite and
    # DuckDB count a negative start from the end.
    ("postgres", "SELECT SUBSTRING('hello', -1, 3), SUBSTRING('hello' FROM -3), SUBSTRING('hello', 0, 2)", [("h", "hello", "h")]),
    ("postgres", "SELECT SUBSTR(s, -1, 3) FROM vals ORDER BY id", ["a", "", None, "a", "H"]),
    ("postgres", "SELECT SUBSTRING(s, n) FROM vals ORDER BY id", ["", "", None, "ab  ", "llo World"]),
    ("postgres", "SELECT SUBSTRING(s, LENGTH(s) + 1), SUBSTRING(s, POSITION('b' IN s) + 1) FROM vals ORDER BY id",
     [("", "c"), ("", ""), (None, None), ("", "  "), ("", "Hello World")]),
    # A position not found is 0: the text from its first character here and in SQLite, '' in MySQL.
    ("postgres", "SELECT SUBSTRING(s, POSITION('b' IN s)) FROM vals ORDER BY id", ["bc", "", None, "b  ", "Hello World"]),
    ("mysql", "SELECT SUBSTRING(s, -2, 2), SUBSTRING('hello', -9, 2) FROM vals ORDER BY id",
     [("bc", ""), ("", ""), (None, ""), ("  ", ""), ("ld", "")]),
    ("sqlite", "SELECT substr(s, -3) FROM vals ORDER BY id", ["abc", "", None, "b  ", "rld"]),
    # Oracle's and BigQuery's INSTR from -1 is the last occurrence (of a needle that may overlap itself).
    *[(source, "SELECT INSTR(s, 'b', -1), INSTR(s, 'l', -1), INSTR(s, 'o W', -1), INSTR('aaa', 'aa', -1) "
               "FROM vals ORDER BY id", [(2, 0, 0, 2), (0, 0, 0, 2), (None, None, None, 2), (2, 0, 0, 2), (0, 10, 5, 2)])
      for source in ("bigquery", "oracle")],
    # A start of -1 is the last character of any text but '', where every dialect gives ''.
    ("snowflake", "SELECT SUBSTR(s, -1, 1), SUBSTR(s, -1) FROM vals ORDER BY id",
     [("c", "c"), ("", ""), (None, None), (" ", " "), ("d", "d")]),
    # SQLite's and DuckDB's start of 0 counts the length from before the first character, as
    # PostgreSQL's does; MySQL's gives ''.
    ("sqlite", "SELECT substr('abc', 0, 2), substr(s, 0, 3) FROM vals ORDER BY id",
     [("a", "ab"), ("a", ""), ("a", None), ("a", "ab"), ("a", "He")]),
    # A position not found is a start of 0: one character fewer in SQLite, '' in MySQL.
    ("sqlite", "SELECT substr(s, instr(s, 'b'), 2) FROM vals ORDER BY id", ["bc", "", None, "b ", "H"]),
    ("mysql", "SELECT SUBSTRING(s, LOCATE('b', s), 2) FROM vals ORDER BY id", ["bc", "", None, "b ", ""]),
    # DuckDB counts a start past the first character from the end as SQLite does: the length
    # is counted from before the first character.
    ("duckdb", "SELECT SUBSTRING('hello', -3, 2), SUBSTRING('hello', -9, 2), SUBSTRING('hello', -6, 3), "
     "SUBSTRING('hello', -9)", [("ll", "", "he", "hello")]),
    ("duckdb", "SELECT SUBSTRING(s, -2, 2) FROM vals ORDER BY id", ["bc", "", None, "  ", "ld"]),
    # A start of 0 counts the length from before the first character too; past the end is ''.
    ("duckdb", "SELECT SUBSTRING('hello', -6, 2), SUBSTRING('hello', 0, 2), SUBSTRING('hello', -9, 6), "
               "SUBSTRING('hello', 3, 100), SUBSTRING('hello', 9, 2)", [("h", "h", "he", "llo", "")]),
    ("duckdb", "SELECT SUBSTRING(s, -4, 2), SUBSTRING(s, -12) FROM vals ORDER BY id",
     [("a", "abc"), ("", ""), (None, None), ("ab", "ab  "), ("or", "Hello World")]),
    # A negative length is that many characters before the start, in DuckDB and SQLite.
    ("duckdb", "SELECT SUBSTRING('hello', 3, -2), SUBSTRING('hello', -2, -1), SUBSTRING('hello', 2, -5), "
               "SUBSTRING('hello', 0, -1), SUBSTRING('hello', 9, -5), SUBSTRING('hello', -9, -2)",
     [("he", "l", "h", "", "lo", "")]),
    ("duckdb", "SELECT SUBSTRING(s, 3, -2), SUBSTRING(s, -2, -1) FROM vals ORDER BY id",
     [("ab", "a"), ("", ""), (None, None), ("ab", "b"), ("He", "r")]),
    ("sqlite", "SELECT substr(s, 3, -2), substr('hello', -2, -1) FROM vals ORDER BY id",
     [("ab", "l"), ("", "l"), (None, "l"), ("ab", "l"), ("He", "l")]),
    # PostgreSQL's FORMAT writes each %s as its value's text and NULL as ''; MySQL's formats a
    # number, DuckDB's reads {} and SQLite has none.
    ("postgres", "SELECT FORMAT('%s-%s', 'a', 7), FORMAT('100%% %s', NULL), FORMAT('x'), FORMAT('%s', '')",
     [("a-7", "100% ", "x", "")]),
    ("postgres", "SELECT FORMAT('[%s|%s]', s, n) FROM vals ORDER BY id",
     ["[abc|7]", "[|-7]", "[|]", "[ab  |0]", "[Hello World|3]"]),
    # Where the values' types are known, the written text runs.
    ("postgres", "SELECT FORMAT('[%s|%s]', CAST(s AS TEXT), CAST(n AS INTEGER)) FROM vals ORDER BY id",
     ["[abc|7]", "[|-7]", "[|]", "[ab  |0]", "[Hello World|3]"]),
    ("postgres", "SELECT FORMAT('%5s|%I', 'ab', 'c')", "   ab|c"),
    ("postgres", "SELECT FORMAT('%s/%s/%s', n > 1, TRUE, n IS NULL) FROM vals ORDER BY id",
     ["t/t/f", "f/t/f", "/t/t", "f/t/f", "t/t/f"]),
    # MySQL's TRIM takes off repeats of its whole text, the others any of its characters.
    ("mysql", "SELECT TRIM(TRAILING 'xy' FROM 'abyxy'), TRIM(LEADING 'ab' FROM 'ababa'), TRIM(BOTH 'x' FROM 'xxaxx')",
     [("aby", "a", "a")]),
    ("mysql", "SELECT TRIM(BOTH '.*' FROM '.*.*a.*'), TRIM('ab' FROM 'abba')", [("a", "ba")]),
    ("postgres", "SELECT TRIM(TRAILING 'xy' FROM 'abyxy'), RTRIM('abyxy', 'xy'), LTRIM('yxab', 'xy'), BTRIM('xaxy', 'xy')",
     [("ab", "ab", "ab", "a")]),
    ("postgres", "SELECT TRIM(BOTH 'a.]' FROM '.]a.b.a'), TRIM(LEADING '-^' FROM '^-^x')", [("b", "x")]),
    ("postgres", "SELECT RTRIM(s, 'c ') FROM vals ORDER BY id", ["ab", "", None, "ab", "Hello World"]),
    # PostgreSQL's and MySQL's LIKE read a backslash as the escape; SQLite's and DuckDB's read
    # it as itself.
    ("postgres", r"SELECT 'a_b' LIKE 'a\_b', 'axb' LIKE 'a\_b', 'a%' LIKE 'a\%', 'a\b' LIKE 'a\\b'", [(1, 0, 1, 1)]),
    ("postgres", r"SELECT COUNT(*) FROM vals WHERE s LIKE 'ab' || '\ %'", 1),
    ("sqlite", r"SELECT 'a\b' LIKE 'a\b', 'a\b' LIKE 'a\\b', 'a\_' LIKE 'a\_'", [(1, 0, 1)]),
    ("sqlite", r"SELECT 'a\b' LIKE 'a' || '\b', 'a_' LIKE 'a' || '\_'", [(1, 0)]),
    ("duckdb", r"SELECT 'a\b' LIKE 'a\b', 'axb' LIKE 'a\_b'", [(1, 0)]),
    # PostgreSQL's SIMILAR TO reads SQL's pattern language, DuckDB's a regular expression; both
    # match the whole text.
    ("postgres", "SELECT 'abc' SIMILAR TO 'a%', 'a.c' SIMILAR TO 'a.c', 'abc' SIMILAR TO 'a.c', 'abc' SIMILAR TO 'b%'",
     [(1, 1, 0, 0)]),
    ("postgres", "SELECT 'abd' SIMILAR TO 'ab[cd]', 'abab' SIMILAR TO '(ab)+', 'ac' SIMILAR TO 'a(b|c)', 'a^$' SIMILAR TO 'a^$'",
     [(1, 1, 1, 1)]),
    # Its _ and % meet a newline.
    ("postgres", "SELECT 'a' || CHR(10) || 'c' SIMILAR TO 'a_c', 'a' || CHR(10) || CHR(10) || 'c' SIMILAR TO 'a%c', "
     "'a' || CHR(10) || 'c' SIMILAR TO '(a|b)_c+'", [(1, 1, 1)]),
    ("duckdb", "SELECT 'abc' SIMILAR TO 'a.*', 'abc' SIMILAR TO 'b', 'xay' NOT SIMILAR TO '.a.', 'ab' SIMILAR TO 'a|ab'",
     [(1, 0, 0, 1)]),
    # TO_CHAR's DAY and MONTH are blank-padded to nine characters unless FM comes before them.
    ("postgres", "SELECT TO_CHAR(DATE '2024-05-07', 'Day, DD Month YYYY'), TO_CHAR(DATE '2024-05-07', 'DAY'), "
     "TO_CHAR(DATE '2024-05-07', 'FMDay Month')", [("Tuesday  , 07 May       2024", "TUESDAY  ", "Tuesday May      ")]),
    # DuckDB's STRFTIME takes the value first, SQLite's the format; SQLite's has no names.
    ("duckdb", "SELECT STRFTIME(DATE '2024-12-01', '%A %d %B %%'), STRFTIME(TIMESTAMP '2024-02-29 10:05:09', '%a %b %H:%M:%S')",
     [("Sunday 01 December %", "Thu Feb 10:05:09")]),
    ("mysql", "SELECT DATE_FORMAT(DATE '2024-12-01', '%W %d %M'), DATE_FORMAT(DATE '2024-02-29', '%a %b %Y')",
     [("Sunday 01 December", "Thu Feb 2024")]),
    ("postgres", "SELECT TO_CHAR(DATE '2024-12-01', 'Dy DD'), TO_CHAR(DATE '2024-12-01', 'FMMonth'), "
     "TO_CHAR(DATE '2024-09-15', 'Day|Month|')", [("Sun 01", "December", "Sunday   |September|")]),
    # SQLite has no LPAD or RPAD: the text is padded to the length with the fill, or cut to it.
    ("postgres", "SELECT LPAD('ab', 5, 'xy'), RPAD('ab', 4), LPAD('abcdef', 3), RPAD('ab', 0, 'x'), LPAD('ab', -1)",
     [("xyxab", "ab  ", "abc", "", "")]),
    ("postgres", "SELECT LPAD(s, 4, '*'), RPAD(s, 2, 'xyz') FROM vals ORDER BY id",
     [("*abc", "ab"), ("****", "xy"), (None, None), ("ab  ", "ab"), ("Hell", "He")]),
    # With an empty fill PostgreSQL's give the text cut to the length (DuckDB's fail).
    ("postgres", "SELECT LPAD(s, 5, ''), RPAD(s, 2, ''), LPAD('ab', -1, '') FROM vals ORDER BY id",
     [("abc", "ab", ""), ("", "", ""), (None, None, ""), ("ab  ", "ab", ""), ("Hello", "He", "")]),
    # PostgreSQL's are '' for a negative length, MySQL's NULL.
    ("postgres", "SELECT LPAD('ab', n, 'x') FROM vals ORDER BY id", ["xxxxxab", "", None, "", "xab"]),
    ("mysql", "SELECT LPAD('ab', n, 'x') FROM vals ORDER BY id", ["xxxxxab", None, None, "", "xab"]),
    ("mysql", "SELECT RPAD(s, 6, '.'), LPAD('é', 3, 'ü') FROM vals ORDER BY id",
     [("abc...", "üüé"), ("......", "üüé"), (None, "üüé"), ("ab  ..", "üüé"), ("Hello ", "üüé")]),
    # A cast to a text of at most n characters cuts it, where SQLite and DuckDB keep no length;
    # MySQL's CHAR(n) in a cast pads nothing.
    ("postgres", "SELECT CAST(s AS VARCHAR(2)), CAST(s AS VARCHAR(20)) FROM vals ORDER BY id",
     [("ab", "abc"), ("", ""), (None, None), ("ab", "ab  "), ("He", "Hello World")]),
    ("mysql", "SELECT CAST(s AS CHAR(2)), CONVERT(s, CHAR(3)) FROM vals ORDER BY id",
     [("ab", "abc"), ("", ""), (None, None), ("ab", "ab "), ("He", "Hel")]),
    ("tsql", "SELECT CAST(s AS VARCHAR(2)), CONVERT(VARCHAR(3), s) + '|' FROM vals ORDER BY id",
     [("ab", "abc|"), ("", "|"), (None, None), ("ab", "ab |"), ("He", "Hel|")]),
    ("tsql", "SELECT CAST(s AS NVARCHAR(2)), CONVERT(NVARCHAR(3), s) + '|' FROM vals ORDER BY id",
     [("ab", "abc|"), ("", "|"), (None, None), ("ab", "ab |"), ("He", "Hel|")]),
    # Redshift's CONCAT is its ||: NULL where a part is, where PostgreSQL's and DuckDB's skip it.
    ("redshift", "SELECT CONCAT(s, '|'), s || '|', CONCAT(CONCAT('<', s), '>') FROM vals ORDER BY id",
     [("abc|", "abc|", "<abc>"), ("|", "|", "<>"), (None, None, None), ("ab  |", "ab  |", "<ab  >"),
      ("Hello World|", "Hello World|", "<Hello World>")]),
    # Redshift and Teradata compare texts without their trailing blanks, a padded one's too.
    *[(source, "SELECT s <> LPAD(s, 4, '*'), s = RPAD(s, 3, 'x'), s = NVL(SUBSTRING(s, 1, 3), 'x') FROM vals ORDER BY id",
       [(True, True, True), (True, False, True), (None, None, None), (False, True, True), (True, False, False)])
      for source in ("redshift", "teradata")],
    # MySQL's CONCAT reads numbers as their texts, where PostgreSQL has no integer || integer.
    ("mysql", "SELECT CONCAT(id, n), CONCAT(n, id, 'x') FROM vals ORDER BY id",
     [("17", "71x"), ("2-7", "-72x"), (None, None), ("40", "04x"), ("53", "35x")]),
    ("mysql", "SELECT GROUP_CONCAT(id, n) FROM vals WHERE id = 2", [("2-7",)]),
    # A search from a start before the first character finds nothing in MySQL and Spark, and
    # searches from the first character in T-SQL.
    ("mysql", "SELECT LOCATE('b', s, n), LOCATE('l', 'Hello World', n) FROM vals ORDER BY id",
     [(0, 10), (0, 0), (None, None), (0, 0), (0, 3)]),
    ("mysql", "SELECT LOCATE('b', s, 0), LOCATE('o', 'foo', -1), LOCATE('o', 'foo', 3) FROM vals ORDER BY id",
     [(0, 0, 3), (0, 0, 3), (None, 0, 3), (0, 0, 3), (0, 0, 3)]),
    ("spark", "SELECT LOCATE('l', 'Hello World', 0), LOCATE('l', 'Hello World', -1), LOCATE('l', 'Hello World', 4)",
     [(0, 0, 4)]),
    ("tsql", "SELECT CHARINDEX('b', s, n), CHARINDEX('l', s, n), CHARINDEX('l', s, -1) FROM vals ORDER BY id",
     [(0, 0, 0), (0, 0, 0), (None, None, None), (2, 0, 0), (0, 3, 3)]),
    # A truth value as text is true or false in PostgreSQL and DuckDB (t or f in PostgreSQL's
    # CONCAT), 1 or 0 in MySQL and SQLite.
    ("postgres", "SELECT CAST(TRUE AS TEXT), CAST(n > 1 AS VARCHAR), 'x' || (n IS NULL), CONCAT(n > 1, '|') FROM vals ORDER BY id",
     [("true", "true", "xfalse", "t|"), ("true", "false", "xfalse", "f|"), ("true", None, "xtrue", "|"),
      ("true", "false", "xfalse", "f|"), ("true", "true", "xfalse", "t|")]),
    ("mysql", "SELECT CAST(n > 1 AS CHAR), CONCAT('x', n IS NULL), CONCAT(TRUE, '|') FROM vals ORDER BY id",
     [("1", "x0", "1|"), ("0", "x0", "1|"), (None, "x1", "1|"), ("0", "x0", "1|"), ("1", "x0", "1|")]),
    ("duckdb", "SELECT CONCAT(n > 1, '|'), CAST(n < 1 AS VARCHAR) FROM vals ORDER BY id",
     [("true|", "false"), ("false|", "true"), ("|", None), ("false|", "true"), ("true|", "false")]),
    ("sqlite", "SELECT 'x' || (n > 1), CAST(n IS NULL AS TEXT) FROM vals ORDER BY id",
     [("x1", "0"), ("x0", "0"), (None, "1"), ("x0", "0"), ("x1", "0")]),
    # ClickHouse's comparisons are UInt8s, written 1 or 0; its Bool TRUE is written true.
    ("clickhouse", "SELECT CAST(n > 1 AS String), 'x' || (n IS NULL), CAST(TRUE AS String) FROM vals WHERE id <> 3 ORDER BY id",
     [("1", "x0", "true"), ("0", "x0", "true"), ("0", "x0", "true"), ("1", "x0", "true")]),
    # So is a truth aggregate, filtered or not, and a NOT written under || (a prefix there).
    ("postgres", "SELECT CAST(BOOL_OR(n > 1) AS TEXT), CONCAT(BOOL_AND(n > 1), '|'), "
                 "CONCAT(BOOL_OR(n > 1) FILTER (WHERE id = 2), '|'), 'x' || NOT (MAX(n) > 9) FROM vals",
     [("true", "f|", "f|", "xtrue")]),
    ("postgres", "SELECT 'x' || NOT n > 1 FROM vals ORDER BY id", ["xfalse", "xtrue", None, "xtrue", "xfalse"]),
    ("mysql", "SELECT CONCAT('x', s REGEXP 'b') FROM vals ORDER BY id", ["x1", "x0", None, "x1", "x0"]),
    ("duckdb", "SELECT CONCAT(BOOL_OR(n > 1), '|'), CAST(BOOL_AND(n > 1) AS VARCHAR), 'x' || (NOT MAX(n) > 9) FROM vals",
     [("true|", "false", "xtrue")]),
    # ASCII is the first character's code point in PostgreSQL and DuckDB, its first byte in MySQL.
    ("postgres", "SELECT ASCII('é' || s), ASCII(s) FROM vals ORDER BY id",
     [(233, 97), (233, 0), (None, None), (233, 97), (233, 72)]),
    ("duckdb", "SELECT ASCII('é' || s) FROM vals ORDER BY id", [233, 233, None, 233, 233]),
    ("mysql", "SELECT ASCII('é'), ASCII(''), ASCII('a')", [(195, 0, 97)]),
    # MySQL's SOUNDEX keeps every digit and reads H and W as vowels.
    ("mysql", "SELECT SOUNDEX('Tymczak'), SOUNDEX('Ashcraft'), SOUNDEX('Robert')", [("T520", "A2613", "R163")]),
    # PostgreSQL's SPLIT_PART of an empty separator is the whole text as part 1 and -1, where
    # DuckDB's splits the text into characters.
    ("postgres", "SELECT SPLIT_PART('a,b', '', -1), SPLIT_PART('a,b', '', 2), SPLIT_PART(s, '', 1), SPLIT_PART(s, '', 2) "
     "FROM vals ORDER BY id",
     [("a,b", "", "abc", ""), ("a,b", "", "", ""), ("a,b", "", None, None), ("a,b", "", "ab  ", ""),
      ("a,b", "", "Hello World", "")]),
    ("duckdb", "SELECT SPLIT_PART(s, '', 2), SPLIT_PART(s, '', -3), SPLIT_PART(s, '', 0), SPLIT_PART('a,b', '', 9) "
     "FROM vals ORDER BY id",
     [("b", "a", "", ""), ("", "", "", ""), (None, None, None, ""), ("b", "b", "", ""), ("e", "r", "", "")]),
    # SQLite's UPPER and LOWER change ASCII letters only, MySQL's follow older case tables (ƀ
    # has no capital there), DuckDB's UPPER makes ß a capital ẞ where PostgreSQL's keeps it.
    ("postgres", "SELECT UPPER(s || 'ß'), LOWER('ÀÉ' || s), UPPER('abc') FROM vals ORDER BY id",
     [("ABCß", "àéabc", "ABC"), ("ß", "àé", "ABC"), (None, None, "ABC"), ("AB  ß", "àéab  ", "ABC"),
      ("HELLO WORLDß", "àéhello world", "ABC")]),
    ("duckdb", "SELECT UPPER(s || 'ß'), LOWER(s || 'ẞ') FROM vals ORDER BY id",
     [("ABCẞ", "abcß"), ("ẞ", "ß"), (None, None), ("AB  ẞ", "ab  ß"), ("HELLO WORLDẞ", "hello worldß")]),
    ("sqlite", "SELECT LOWER('ÉA'), UPPER('straße'), upper('é'), lower(NULL)", [("Éa", "STRAßE", "é", None)]),
    ("sqlite", "SELECT upper(s || 'é') FROM vals ORDER BY id", ["ABCé", "é", None, "AB  é", "HELLO WORLDé"]),
    ("mysql", "SELECT UPPER('aƀ'), LCASE('ABC')", [("Aƀ", "abc")]),
    # Latin-1's letters are cased alike but for the capital of ß: a literal of them is its value
    # where the target would give another.
    ("postgres", "SELECT UPPER('straße é'), LOWER('ÀÉÿ'), UPPER('µÿ')", [("STRAßE É", "àéÿ", "ΜŸ")]),
    ("duckdb", "SELECT UPPER('ß'), UPPER('Straße'), LOWER('ÉCOLE')", [("ẞ", "STRAẞE", "école")]),
    # ILIKE is written on SQLite and MySQL with both sides lowered by their own case tables.
    ("postgres", "SELECT s ILIKE 'h%', ('é' || s) ILIKE 'É%' FROM vals ORDER BY id",
     [(0, 1), (0, 1), (None, None), (0, 1), (1, 1)]),
    ("postgres", "SELECT s ILIKE 'h%', s NOT ILIKE '%B%' FROM vals ORDER BY id", [(0, 0), (0, 1), (None, None), (0, 0), (1, 1)]),
    # T-SQL's text types of a cast that name no length hold 30 characters; NCHAR(n) pads as
    # CHAR(n) does.
    ("tsql", "SELECT CAST(CONCAT(s, '0123456789012345678901234567890123') AS VARCHAR) + '|', "
             "CONVERT(NVARCHAR, REPLICATE('y', 31)), CAST(s AS NCHAR(5)) + '|', CAST(NULL AS NVARCHAR(2)) FROM vals ORDER BY id",
     [('abc012345678901234567890123456|', 'yyyyyyyyyyyyyyyyyyyyyyyyyyyyyy', 'abc  |', None), ('012345678901234567890123456789|', 'yyyyyyyyyyyyyyyyyyyyyyyyyyyyyy', '     |', None), ('012345678901234567890123456789|', 'yyyyyyyyyyyyyyyyyyyyyyyyyyyyyy', None, None), ('ab  01234567890123456789012345|', 'yyyyyyyyyyyyyyyyyyyyyyyyyyyyyy', 'ab   |', None), ('Hello World0123456789012345678|', 'yyyyyyyyyyyyyyyyyyyyyyyyyyyyyy', 'Hello|', None)]),
    # Oracle's CHAR(n) and NCHAR(n) pad with blanks to n (a bare CHAR holds one character); its
    # casts to a text type cut to n.
    ("oracle", "SELECT CAST('ab' AS NCHAR(5)), CAST('abcd' AS CHAR(2)), CAST('abcd' AS NVARCHAR2(3)), CAST('xy' AS CHAR), "
               "CAST('ab' AS VARCHAR2(3)), LENGTH(CAST('a' AS CHAR(3)))", [("ab   ", "ab", "abc", "x", "ab", 3)]),
    # A separator that is no literal may be empty, where DuckDB's SPLIT_PART splits the text into
    # its characters.
    ("duckdb", "SELECT SPLIT_PART(s, SUBSTRING(s, 4, 1), 2), SPLIT_PART(s, SUBSTRING(s, 4, 1), -1), "
               "SPLIT_PART('a,b', SUBSTRING(s, 4, 1), 3) FROM vals ORDER BY id",
     [("b", "c", "b"), ("", "", "b"), (None, None, None), ("", "", ""), ("", "d", "")]),
    # Redshift's REGEXP_SUBSTR gives '' where nothing matches, the others' NULL.
    ("redshift", "SELECT REGEXP_SUBSTR(s, 'l+'), REGEXP_SUBSTR(s, '[a-c]+') FROM vals ORDER BY id",
     [("", "abc"), ("", ""), (None, None), ("", "ab"), ("ll", "")]),
    # MySQL's CHAR is a string of each code's bytes (a text of the character set USING names):
    # the text it gives for literal codes.
    ("mysql", "SELECT CHAR(65, 66), CHAR(NULL, 67), CHAR(50089 USING utf8mb4), CHAR(233 USING utf8mb4), "
              "CHAR(233 USING latin1), CHAR(NULL), CHAR(1, 16706 USING utf8mb4)", [("AB", "C", "é", None, "é", "", "\x01AB")]),
    # PostgreSQL's CHR and SQLite's CHAR take code points, MySQL's CHAR writes bytes (CHAR(...
    # USING utf32) takes code points there).
    ("postgres", "SELECT CHR(233), CHR(n + 60), CHR(NULL) FROM vals ORDER BY id",
     [("é", "C", None), ("é", "5", None), ("é", None, None), ("é", "<", None), ("é", "?", None)]),
    ("sqlite", "SELECT char(233, 66), char(n + 60) FROM vals ORDER BY id",
     [("éB", "C"), ("éB", "5"), ("éB", "\x00"), ("éB", "<"), ("éB", "?")]),
    # MariaDB's search for '' from a start past the last character finds nothing, Spark's search
    # from a NULL start gives 0.
    ("mysql", "SELECT LOCATE('', s, 4), LOCATE('', s, 1), LOCATE('', s, n), LOCATE('', 'abc', 3) FROM vals ORDER BY id",
     [(0, 1, 0, 3), (0, 0, 0, 3), (None, None, None, 3), (4, 1, 0, 3), (4, 1, 3, 3)]),
    ("spark", "SELECT LOCATE('l', s, NULL), LOCATE('l', s, CAST(NULL AS INT)), LOCATE('o', s, 5) FROM vals ORDER BY id",
     [(0, 0, 0), (0, 0, 0), (0, 0, None), (0, 0, 0), (0, 0, 5)]),
]

_NO_REGEXP_REPLACE = {"sqlite": "Unsupported: REGEXP_REPLACE is not supported in sqlite"}
_NO_REGEXP = {"sqlite": "Unsupported: REGEXP_LIKE is not supported in sqlite"}

_CASED_PAST_ASCII = "{} of a text that may hold letters past ASCII, which the dialects case otherwise"

# The targets that refuse a case, with the note their transpile records.
REFUSED = {
    ("postgres", "SELECT SPLIT_PART('a,b', '', -1), SPLIT_PART('a,b', '', 2), SPLIT_PART(s, '', 1), SPLIT_PART(s, '', 2) "
     "FROM vals ORDER BY id"): {
        "sqlite": "Unsupported: SPLIT_PART is not supported in sqlite",
        "mysql": "Unsupported: SPLIT_PART of a separator or index that is no literal is not supported in mysql"},
    ("mysql", "SELECT SOUNDEX('Tymczak'), SOUNDEX('Ashcraft'), SOUNDEX('Robert')"): {
        "sqlite": "Unsupported: MySQL's SOUNDEX, a code of every digit past four, is not supported in sqlite",
        "postgres": "Unsupported: SOUNDEX is not supported in postgresql",
        "duckdb": "Unsupported: SOUNDEX is not supported in duckdb"},
    # A column may be a truth value, which FORMAT writes t or f.
    ("postgres", "SELECT FORMAT('[%s|%s]', s, n) FROM vals ORDER BY id"): {
        target: f"Unsupported: PostgreSQL's FORMAT of a value of unknown type, which it writes as t or f where it is a "
                f"truth value, is not supported in {name}"
        for target, name in (("sqlite", "sqlite"), ("mysql", "mysql"), ("duckdb", "duckdb"))},
    ("postgres", "SELECT FORMAT('%5s|%I', 'ab', 'c')"): {
        target: f"Unsupported: PostgreSQL's FORMAT of a format other than a text of %s and %% is not supported in {target}"
        for target in ("sqlite", "mysql", "duckdb")},
    ("mysql", "SELECT TRIM(TRAILING 'xy' FROM 'abyxy'), TRIM(LEADING 'ab' FROM 'ababa'), TRIM(BOTH 'x' FROM 'xxaxx')"):
        _NO_REGEXP_REPLACE,
    ("mysql", "SELECT TRIM(BOTH '.*' FROM '.*.*a.*'), TRIM('ab' FROM 'abba')"): _NO_REGEXP_REPLACE,
    ("postgres", "SELECT 'abd' SIMILAR TO 'ab[cd]', 'abab' SIMILAR TO '(ab)+', 'ac' SIMILAR TO 'a(b|c)', 'a^$' SIMILAR TO 'a^$'"): {
        "sqlite": "Unsupported: SIMILAR TO is not supported in sqlite"},
    ("postgres", "SELECT 'a' || CHR(10) || 'c' SIMILAR TO 'a_c', 'a' || CHR(10) || CHR(10) || 'c' SIMILAR TO 'a%c', "
     "'a' || CHR(10) || 'c' SIMILAR TO '(a|b)_c+'"): {"sqlite": "Unsupported: SIMILAR TO is not supported in sqlite"},
    ("duckdb", "SELECT 'abc' SIMILAR TO 'a.*', 'abc' SIMILAR TO 'b', 'xay' NOT SIMILAR TO '.a.', 'ab' SIMILAR TO 'a|ab'"):
        _NO_REGEXP,
    **{(source, "SELECT INSTR(s, 'b', -1), INSTR(s, 'l', -1), INSTR(s, 'o W', -1), INSTR('aaa', 'aa', -1) "
                "FROM vals ORDER BY id"): {"sqlite": "Unsupported: REVERSE is not supported in sqlite"}
       for source in ("bigquery", "oracle")},
    ("postgres", "SELECT LPAD(s, 5, ''), RPAD(s, 2, ''), LPAD('ab', -1, '') FROM vals ORDER BY id"): {
        "mysql": "Unsupported: LPAD and RPAD of a fill that may be empty is not supported in mysql"},
    ("sqlite", "SELECT substr(s, instr(s, 'b'), 2) FROM vals ORDER BY id"): {
        "mysql": "Unsupported: SUBSTRING of a start that may be 0 is not supported in mysql"},
    ("postgres", r"SELECT COUNT(*) FROM vals WHERE s LIKE 'ab' || '\ %'"): {
        "sqlite": "Unsupported: a case-sensitive LIKE of a pattern other than a text with an escape is not supported in sqlite"},
    ("postgres", "SELECT UPPER(s || 'ß'), LOWER('ÀÉ' || s), UPPER('abc') FROM vals ORDER BY id"): {
        target: f"Unsupported: {_CASED_PAST_ASCII.format('UPPER')}; {_CASED_PAST_ASCII.format('LOWER')} is not supported in "
                f"{target}" for target in ("sqlite", "mysql")},
    ("duckdb", "SELECT UPPER(s || 'ß'), LOWER(s || 'ẞ') FROM vals ORDER BY id"): {
        target: f"Unsupported: {_CASED_PAST_ASCII.format('UPPER')}; {_CASED_PAST_ASCII.format('LOWER')} is not supported in "
                f"{target}" for target in ("sqlite", "mysql")},
    ("sqlite", "SELECT upper(s || 'é') FROM vals ORDER BY id"): {
        target: f"Unsupported: SQLite's UPPER, which changes ASCII letters only, of a text that may hold others is not "
                f"supported in {name}" for target, name in (("postgres", "postgresql"), ("mysql", "mysql"), ("duckdb", "duckdb"))},
    ("duckdb", "SELECT SPLIT_PART(s, SUBSTRING(s, 4, 1), 2), SPLIT_PART(s, SUBSTRING(s, 4, 1), -1), "
               "SPLIT_PART('a,b', SUBSTRING(s, 4, 1), 3) FROM vals ORDER BY id"): {
        "sqlite": "Unsupported: SPLIT_PART is not supported in sqlite",
        "mysql": "Unsupported: SPLIT_PART of a separator or index that is no literal is not supported in mysql"},
    ("redshift", "SELECT REGEXP_SUBSTR(s, 'l+'), REGEXP_SUBSTR(s, '[a-c]+') FROM vals ORDER BY id"): {
        "sqlite": "Unsupported: REGEXP_SUBSTR is not supported in sqlite"},
    ("postgres", "SELECT s ILIKE 'h%', ('é' || s) ILIKE 'É%' FROM vals ORDER BY id"): {
        target: f"Unsupported: ILIKE of a pattern that may hold letters past ASCII, which the dialects case otherwise is not "
                f"supported in {target}" for target in ("sqlite", "mysql")},
    ("sqlite", "SELECT char(233, 66), char(n + 60) FROM vals ORDER BY id"): {
        "postgres": "Unsupported: SQLite's CHAR of a code that may be NULL, which it reads as 0, is not supported in postgresql"},
    ("mysql", "SELECT CONCAT('x', s REGEXP 'b') FROM vals ORDER BY id"): {
        "sqlite": "Unsupported: REGEXP_LIKE is not supported in sqlite"},
    # DuckDB's truth aggregates reach MySQL and SQLite as calls of their names, which those lack.
    ("duckdb", "SELECT CONCAT(BOOL_OR(n > 1), '|'), CAST(BOOL_AND(n > 1) AS VARCHAR), 'x' || (NOT MAX(n) > 9) FROM vals"): {
        target: f"Unsupported: BOOL_AND; BOOL_OR is not supported in {target}" for target in ("sqlite", "mysql")},
    ("mysql", "SELECT UPPER('aƀ'), LCASE('ABC')"): {
        target: f"Unsupported: UPPER of a text that may hold letters past ASCII, which the dialects case otherwise is not "
                f"supported in {name}" for target, name in (("postgres", "postgresql"), ("sqlite", "sqlite"), ("duckdb", "duckdb"))},
}


(value_table, test_translations_give_the_source_value_on_every_engine,
 test_the_expected_values_are_the_source_engines_own) = known_values.engine_value_tests(
    VALUE_TABLE, CASES, REFUSED, known_values.SOURCE_ENGINE, exact_text=True)


# DuckDB, Trino, Teradata and HANA are no test engines: the text written for them, and read
# from them, by their documented rules (no default escape in their LIKE; DuckDB's SIMILAR TO a
# regular expression of the whole text; its negative start of SUBSTRING counted from the end;
# Trino's LPAD and RPAD taking the fill always).
WRITTEN = [
    ("postgres", "duckdb", r"SELECT s LIKE 'a\_b', s NOT LIKE t, s ILIKE '%\%'",
     r"SELECT s LIKE 'a\_b' ESCAPE '\', s NOT LIKE t ESCAPE '\', s ILIKE '%\%' ESCAPE '\'"),
    ("postgres", "duckdb", "SELECT s LIKE 'a_b%'", "SELECT s LIKE 'a_b%'"),
    # Teradata and HANA have no default escape either.
    ("postgres", "teradata", r"SELECT s LIKE 'a\_b', s LIKE 'x%'", r"SELECT s LIKE 'a\_b' ESCAPE '\', s LIKE 'x%'"),
    ("hana", "postgres", r"SELECT s LIKE 'a\b' FROM t", r"SELECT s LIKE 'a\\b' FROM t"),
    ("duckdb", "postgres", r"SELECT s LIKE 'a\b', s LIKE t", r"SELECT s LIKE 'a\\b', s LIKE REPLACE(t, '\', '\\')"),
    ("postgres", "duckdb", "SELECT s SIMILAR TO 'a%b_', s NOT SIMILAR TO '(a|b)*c.d'",
     r"SELECT s SIMILAR TO '(?s)a.*b.', s NOT SIMILAR TO '(a|b)*c\.d'"),
    ("postgres", "duckdb", r"SELECT s SIMILAR TO 'a\%[x-z]' , s SIMILAR TO 'a!_' ESCAPE '!'",
     r"SELECT s SIMILAR TO 'a%[x-z]', s SIMILAR TO 'a_'"),
    ("duckdb", "postgres", "SELECT s SIMILAR TO 'a.*b', s NOT SIMILAR TO '[0-9]+'",
     "SELECT s ~ '^(a.*b)$', NOT s ~ '^([0-9]+)$'"),
    ("postgres", "duckdb", "SELECT SUBSTRING(s, -2, 4), SUBSTRING('hello', -1, 3)",
     "SELECT SUBSTRING(s, 1, 1), SUBSTRING('hello', 1, 1)"),
    ("duckdb", "postgres", "SELECT SUBSTRING('hello', -2)", "SELECT SUBSTRING('hello' FROM 4)"),
    ("duckdb", "mysql", "SELECT SUBSTRING(s, 0, 3), SUBSTRING(s, 0)", "SELECT SUBSTRING(s, 1, 2), SUBSTRING(s, 1)"),
    # DuckDB's start past the first character shortens the length; its negative length takes
    # the characters before the start. SQLite and Spark read both alike.
    ("duckdb", "tsql", "SELECT SUBSTRING(s, 3, -2), SUBSTRING(s, -2, -1), SUBSTRING('hello', -9, 2), SUBSTRING('hello', -6, 2)",
     "SELECT SUBSTRING(s, 1, 2), SUBSTRING(s, LEN(REPLACE(s, ' ', '_')) - 2, 1), SUBSTRING('hello', 1, 0), SUBSTRING('hello', 1, 1)"),
    ("duckdb", "bigquery", "SELECT SUBSTRING(s, -9, 2), SUBSTRING(s, 9, -5)",
     "SELECT CASE WHEN LENGTH(s) < 9 THEN SUBSTRING(s, 1, GREATEST(2 + LENGTH(s) - 9, 0)) ELSE SUBSTRING(s, -9, 2) END, "
     "SUBSTRING(s, 4, 5)"),
    ("duckdb", "sqlite", "SELECT SUBSTRING(s, 3, -2), SUBSTRING(s, -9, 2)", "SELECT SUBSTRING(s, 3, -2), SUBSTRING(s, -9, 2)"),
    ("spark", "duckdb", "SELECT SUBSTRING(s, -9, 2)", "SELECT SUBSTRING(s, -9, 2)"),
    ("sqlite", "postgres", "SELECT substr(s, 4, -2)", "SELECT SUBSTRING(s FROM 2 FOR 2)"),
    # A length that may be negative, where the target fails on it or gives '' from the first
    # character as the source does.
    ("duckdb", "mysql", "SELECT SUBSTRING(s, 1, STRPOS(s, '/') - 1), SUBSTRING(s, 2, LENGTH(s))",
     "SELECT SUBSTRING(s, 1, LOCATE('/', s) - 1), SUBSTRING(s, 2, CHAR_LENGTH(s))"),
    ("duckdb", "postgres", "SELECT SUBSTRING(s, 2, n)", "SELECT SUBSTRING(s FROM 2 FOR n)"),
    ("postgres", "duckdb", "SELECT FORMAT('%s-%s', UPPER(s), 1)",
     "SELECT COALESCE(CAST(ARRAY_TO_STRING(LIST_TRANSFORM(STR_SPLIT(s, 'ß'), LAMBDA __p : UPPER(__p)), 'ß') AS TEXT), '') "
     "|| '-' || COALESCE(CAST(1 AS TEXT), '')"),
    ("mysql", "duckdb", "SELECT TRIM(TRAILING 'xy' FROM s)", "SELECT REGEXP_REPLACE(s, '(xy)+$', '')"),
    ("postgres", "trino", "SELECT LPAD(s, 5), RPAD(s, 3, 'x')", "SELECT LPAD(s, 5, ' '), RPAD(s, 3, 'x')"),
    ("postgres", "duckdb", "SELECT LPAD(s, n, t)", "SELECT CASE WHEN t = '' THEN LEFT(s, CASE WHEN n < 0 THEN 0 ELSE n END) "
     "ELSE LPAD(s, n, t) END"),
    ("bigquery", "trino", "SELECT RPAD(s, 3)", "SELECT RPAD(s, 3, ' ')"),
    # SIMILAR TO where the target has none or reads a regular expression: its whole-text test.
    ("postgres", "teradata", "SELECT s SIMILAR TO 'a(b|c)', s NOT SIMILAR TO 'x[yz]'",
     "SELECT REGEXP_SIMILAR(s, '^(a(b|c))$', 'c') = 1, NOT REGEXP_SIMILAR(s, '^(x[yz])$', 'c') = 1"),
    ("duckdb", "teradata", "SELECT s SIMILAR TO 'a.*'", "SELECT REGEXP_SIMILAR(s, '^(a.*)$', 'c') = 1"),
    ("postgres", "hana", "SELECT s SIMILAR TO 'a(b|c)%', s NOT SIMILAR TO 'x_' FROM t",
     "SELECT s LIKE_REGEXPR '(?s)^(a(b|c).*)$', s NOT LIKE_REGEXPR '(?s)^(x.)$' FROM t"),
    ("postgres", "exasol", "SELECT s SIMILAR TO 'a%' FROM t", "SELECT s REGEXP_LIKE '(?s)^(a.*)$' FROM t"),
    ("postgres", "datafusion", "SELECT s SIMILAR TO 'a_'", "SELECT s ~ '(?s)^(a.)$'"),
    ("postgres", "druid", "SELECT s NOT SIMILAR TO 'a_'", r"SELECT NOT REGEXP_LIKE(s, '(?s)^(a.)\z')"),
    ("postgres", "dune", "SELECT s SIMILAR TO 'a_'", r"SELECT REGEXP_LIKE(s, '(?s)^(a.)\z')"),
    # Drill and Redshift read SQL's pattern language as PostgreSQL does.
    ("postgres", "drill", "SELECT s SIMILAR TO 'a(b|c)%'", "SELECT s SIMILAR TO 'a(b|c)%'"),
    ("postgres", "redshift", "SELECT s SIMILAR TO 'a(b|c)%'", "SELECT s SIMILAR TO 'a(b|c)%'"),
    # RisingWave reads it too; Materialize has none.
    ("postgres", "risingwave", "SELECT s SIMILAR TO 'a(b|c)%'", "SELECT s SIMILAR TO 'a(b|c)%'"),
    ("postgres", "materialize", "SELECT s NOT SIMILAR TO 'a(b|c)%'", "SELECT NOT s ~ '(?s)^(a(b|c).*)$'"),
    # SIMILAR TO's _ and % meet a newline, which '.' does not on these targets unless told to.
    *[("postgres", target, "SELECT s SIMILAR TO 'a_c%', s SIMILAR TO 'a[.]c'", text) for target, text in (
        ("spark", r"SELECT s RLIKE '(?s)^(a.c.*)\\z', s RLIKE '^(a[.]c)\\z'"),
        ("hive", r"SELECT s RLIKE '(?s)^(a.c.*)\\z', s RLIKE '^(a[.]c)\\z'"),
        ("trino", r"SELECT REGEXP_LIKE(s, '(?s)^(a.c.*)\z'), REGEXP_LIKE(s, '^(a[.]c)\z')"),
        ("bigquery", "SELECT REGEXP_CONTAINS(s, '(?s)^(a.c.*)$'), REGEXP_CONTAINS(s, '^(a[.]c)$')"),
        ("snowflake", "SELECT REGEXP_INSTR(s, '^(a.c.*)$', 1, 1, 0, 'cs') > 0, REGEXP_INSTR(s, '^(a[.]c)$') > 0"),
        ("oracle", r"SELECT CAST(CASE WHEN REGEXP_LIKE(s, '^(a.c.*)\z', 'n') THEN 1 WHEN NOT REGEXP_LIKE(s, '^(a.c.*)\z', 'n') "
                   r"THEN 0 ELSE NULL END AS NUMBER(1)), CAST(CASE WHEN REGEXP_LIKE(s, '^(a[.]c)\z') THEN 1 WHEN NOT "
                   r"REGEXP_LIKE(s, '^(a[.]c)\z') THEN 0 ELSE NULL END AS NUMBER(1))"))],
    ("materialize", "materialize", "SELECT s SIMILAR TO 'a_'", "SELECT s SIMILAR TO 'a_'"),
    # T-SQL's CONCAT writes NULL as '' as FORMAT does, and a truth value as a bit: it is t or f.
    ("postgres", "tsql", "SELECT FORMAT('%s|%s', a > b, x || '') FROM t",
     "SELECT CONCAT(CASE WHEN a > b THEN 't' WHEN NOT a > b THEN 'f' ELSE '' END, '|', CAST(x AS VARCHAR(MAX)) + '') FROM t"),
    # Snowflake's LIKE reads a backslash as its escape, as PostgreSQL's does and SQLite's does not.
    ("postgres", "snowflake", r"SELECT s LIKE 'a\_b'", r"SELECT s LIKE 'a\\_b'"),
    ("sqlite", "snowflake", r"SELECT s LIKE 'a\_b'", r"SELECT s ILIKE 'a\\\\_b'"),
    # Without a length a start of 0 and one of 1 give the whole text, but where 0 gives ''.
    ("spark", "duckdb", "SELECT SUBSTRING(s, INSTR(s, 'x'))", "SELECT SUBSTRING(s, STRPOS(s, 'x'))"),
    # A start that may be 0: Spark reads it as 1, MySQL gives '' there.
    ("spark", "postgres", "SELECT SUBSTRING(s, INSTR(s, 'x'), 2)",
     "SELECT SUBSTRING(s FROM CASE WHEN POSITION('x' IN s) = 0 THEN 1 ELSE POSITION('x' IN s) END FOR 2)"),
    ("mysql", "duckdb", "SELECT SUBSTRING(s, LOCATE('x', s), 2)",
     "SELECT SUBSTRING(s, STRPOS(s, 'x'), CASE WHEN STRPOS(s, 'x') = 0 THEN 0 ELSE 2 END)"),
    # A start before the first character without a length gives the whole text.
    ("postgres", "duckdb", "SELECT SUBSTRING(s, n), SUBSTRING(s FROM n - 2)",
     "SELECT SUBSTRING(s, CASE WHEN n < 1 THEN 1 ELSE n END), SUBSTRING(s FROM CASE WHEN n - 2 < 1 THEN 1 ELSE n - 2 END)"),
    # SQLite's GLOB in DuckDB's notation; T-SQL's LIKE of a set as the regular expression it reads as.
    ("sqlite", "duckdb", r"SELECT GLOB('a[^b]\*', s), s GLOB '[]x]?'", r"SELECT s GLOB 'a[!b]\\*', s GLOB '[]x]?'"),
    ("tsql", "duckdb", "SELECT IIF(s NOT LIKE '[^a-c]_.%', 1, 0), IIF(s LIKE 'a![b]' ESCAPE '!', 1, 0)",
     r"SELECT CASE WHEN NOT REGEXP_FULL_MATCH(s, '(?s)[^a-c].\..*') THEN 1 ELSE 0 END, "
     r"CASE WHEN REGEXP_FULL_MATCH(s, '(?s)a\[b\]') THEN 1 ELSE 0 END"),
    ("postgres", "duckdb", "SELECT TO_CHAR(d, 'Day DD')",
     "SELECT SUBSTR(STRFTIME(d, '%A') || '         ', 1, 9) || STRFTIME(d, ' %d')"),
    # Redshift's CONCAT and || give NULL where a part is; it has no CONCAT_WS. A CONCAT that skips
    # NULL reads each part as '' (as a text: Redshift's take only texts), a CONCAT_WS puts the
    # separator before each part it keeps and cuts the first off.
    ("postgres", "redshift", "SELECT CONCAT(s, n, 'x'), CONCAT(s)",
     "SELECT COALESCE(CAST(s AS VARCHAR(MAX)), '') || COALESCE(CAST(n AS VARCHAR(MAX)), '') || 'x', "
     "COALESCE(CAST(s AS VARCHAR(MAX)), '')"),
    ("duckdb", "redshift", "SELECT CONCAT(s, t)",
     "SELECT COALESCE(CAST(s AS VARCHAR(MAX)), '') || COALESCE(CAST(t AS VARCHAR(MAX)), '')"),
    ("mysql", "redshift", "SELECT CONCAT(s, 'x', t)",
     "SELECT CAST(s AS VARCHAR(MAX)) || 'x' || CAST(t AS VARCHAR(MAX))"),
    ("postgres", "redshift", "SELECT CONCAT_WS('-', s, t)",
     "SELECT SUBSTRING(COALESCE('-' || s, '') || COALESCE('-' || t, ''), LEN('-') + 1)"),
    ("snowflake", "redshift", "SELECT CONCAT_WS('-', s, t)", "SELECT s || '-' || t"),
    ("redshift", "trino", "SELECT CONCAT(s, 'x')", "SELECT CONCAT(s, 'x')"),
    # The Presto family's CONCAT takes only texts, where MySQL's and Snowflake's read numbers.
    ("mysql", "trino", "SELECT CONCAT(n, 'x', CAST(n AS CHAR))", "SELECT CONCAT(CAST(n AS VARCHAR), 'x', CAST(n AS VARCHAR))"),
    ("snowflake", "presto", "SELECT CONCAT(n, 1)", "SELECT CONCAT(CAST(n AS VARCHAR), CAST(1 AS VARCHAR))"),
    ("trino", "trino", "SELECT CONCAT(s, t)", "SELECT CONCAT(s, t)"),
    ("bigquery", "trino", "SELECT CONCAT(s, t)", "SELECT CONCAT(s, t)"),
    ("redshift", "clickhouse", "SELECT CONCAT(s, t)", "SELECT CONCAT(s, t)"),
    # SQLite's concat skips NULL (and older SQLite has none: its || is written there, from a
    # source that has one; into SQLite itself a call its list lacks is written as read).
    ("sqlite", "mysql", "SELECT concat(s, 'x')", "SELECT CONCAT(COALESCE(s, ''), 'x')"),
    ("postgres", "sqlite", "SELECT concat(s, t)", "SELECT COALESCE(s, '') || COALESCE(t, '')"),
    ("sqlite", "sqlite", "SELECT concat(s, t), concat(s)", "SELECT CONCAT(s, t), CONCAT(s)"),
    # A start before the first character: 0 from MySQL, the first character from T-SQL.
    ("mysql", "tsql", "SELECT LOCATE('b', s, n)",
     "SELECT CASE WHEN s IS NULL OR 'b' IS NULL THEN NULL WHEN n < 1 THEN 0 ELSE CHARINDEX('b', s, n) END"),
    ("tsql", "spark", "SELECT CHARINDEX('b', s, n)", "SELECT LOCATE('b', s, CASE WHEN n < 1 THEN 1 ELSE n END)"),
    ("spark", "mysql", "SELECT LOCATE('b', s, n)", "SELECT CASE WHEN n IS NULL THEN 0 ELSE LOCATE('b', s, n) END"),
    ("redshift", "snowflake", "SELECT REGEXP_SUBSTR(s, 'x+', 2, 1, 'i')",
     "SELECT COALESCE(REGEXP_SUBSTR(s, 'x+', 2, 1, 'i'), SUBSTRING(s, 1, 0))"),
    ("redshift", "trino", "SELECT REGEXP_SUBSTR(s, 'x+')", "SELECT COALESCE(REGEXP_EXTRACT(s, 'x+'), SUBSTR(s, 1, 0))"),
    # A code point's character: MySQL's CHAR writes bytes, but in UTF-32.
    ("sqlite", "snowflake", "SELECT char(233, 66)", "SELECT CHR(233) || CHR(66)"),
    ("trino", "mysql", "SELECT CHR(x)", "SELECT CASE WHEN x IS NULL THEN NULL ELSE CAST(CONVERT(CHAR(x USING utf32) USING utf8mb4) AS CHAR) END"),
    ("mysql", "spark", "SELECT LOCATE(t, s, n), LOCATE('b', s, 2)",
     "SELECT CASE WHEN n IS NULL THEN NULL WHEN n > LENGTH(s) THEN 0 ELSE LOCATE(t, s, n) END, LOCATE('b', s, 2)"),
    ("postgres", "duckdb", "SELECT SPLIT_PART(s, t, n)",
     "SELECT CASE WHEN t = '' THEN (CASE WHEN n = 1 OR n = -1 THEN s ELSE CASE WHEN s IS NULL THEN NULL ELSE '' END END) "
     "ELSE SPLIT_PART(s, t, n) END"),
    # A truth value as the source writes it; a comparison under || in parentheses.
    ("postgres", "tsql", "SELECT CAST(a > b AS VARCHAR)",
     "SELECT CAST(CASE WHEN a > b THEN 'true' WHEN NOT a > b THEN 'false' ELSE NULL END AS VARCHAR)"),
    ("mysql", "trino", "SELECT CAST(FALSE AS CHAR), CONCAT(TRUE, s)", "SELECT CAST('0' AS VARCHAR), CONCAT('1', CAST(s AS VARCHAR))"),
    ("mysql", "sqlite", "SELECT CONCAT('a', b = c)", "SELECT 'a' || (b = c)"),
    ("tsql", "trino", "SELECT CAST(a > b AS VARCHAR)",
     "SELECT CAST(CASE WHEN a > b THEN '1' WHEN NOT a > b THEN '0' ELSE NULL END AS VARCHAR(30))"),
    # PostgreSQL's UPPER keeps ß, DuckDB's makes it ẞ; SQLite's of a literal is its value.
    ("postgres", "duckdb", "SELECT UPPER(s), LOWER(s), UPPER('abc')",
     "SELECT ARRAY_TO_STRING(LIST_TRANSFORM(STR_SPLIT(s, 'ß'), LAMBDA __p : UPPER(__p)), 'ß'), LOWER(s), UPPER('abc')"),
    ("duckdb", "postgres", "SELECT UPPER(s), LOWER(s)", "SELECT REPLACE(UPPER(s), 'ß', 'ẞ'), LOWER(s)"),
    ("sqlite", "spark", "SELECT LOWER('ÉA'), UPPER('abc')", "SELECT 'Éa', UPPER('abc')"),
    # T-SQL's cast to a text type of no length holds 30 characters; a column's type is another.
    ("tsql", "snowflake", "SELECT CAST(s AS VARCHAR), CONVERT(NVARCHAR, s), TRY_CAST(s AS NCHAR), CAST(s AS VARCHAR(MAX))",
     "SELECT CAST(s AS VARCHAR(30)), CAST(s AS VARCHAR(30)), SUBSTRING(TRY_CAST(s AS VARCHAR) || '" + " " * 30 + "', 1, 30), "
     "CAST(s AS VARCHAR)"),
    ("tsql", "trino", "SELECT CAST(s AS NVARCHAR), CONVERT(CHAR, s)", "SELECT CAST(s AS VARCHAR(30)), CAST(s AS CHAR(30))"),
    ("tsql", "duckdb", "SELECT TRY_CAST(s AS CHAR(3)), TRY_CAST(s AS VARCHAR)",
     "SELECT SUBSTR(TRY_CAST(s AS TEXT) || '   ', 1, 3), SUBSTRING(TRY_CAST(s AS TEXT), 1, 30)"),
    # BigQuery's cast and the Hive family's keep no length, and their CHAR, as Snowflake's, pads
    # nothing: the cut and the blanks are written out, where the source's cast cuts at all.
    ("tsql", "bigquery", "SELECT CAST(s AS VARCHAR), CAST(s AS NCHAR(3)) FROM t WHERE CAST(s AS CHAR(2)) = 'a '",
     "SELECT SUBSTRING(CAST(s AS STRING), 1, 30), SUBSTRING(CAST(s AS STRING) || '   ', 1, 3) FROM t "
     "WHERE RTRIM(SUBSTRING(CAST(s AS STRING), 1, 2)) = 'a'"),
    ("tsql", "spark", "SELECT CAST(s AS VARCHAR(5)), CAST(s AS CHAR(3))",
     "SELECT SUBSTRING(CAST(s AS STRING), 1, 5), SUBSTR(CAST(s AS STRING) || '   ', 1, 3)"),
    ("fabric", "databricks", "SELECT CONVERT(VARCHAR, s)", "SELECT SUBSTRING(CAST(s AS STRING), 1, 30)"),
    ("tsql", "snowflake", "SELECT CAST(s AS CHAR(3)), CAST(s AS VARCHAR(3))",
     "SELECT SUBSTRING(CAST(s AS VARCHAR) || '   ', 1, 3), CAST(s AS VARCHAR(3))"),
    ("postgres", "bigquery", "SELECT CAST(s AS VARCHAR(2)), CAST(s AS CHAR(2))",
     "SELECT SUBSTRING(CAST(s AS STRING), 1, 2), SUBSTRING(CAST(s AS STRING) || '  ', 1, 2)"),
    ("postgres", "snowflake", "SELECT CAST(s AS CHAR(2))", "SELECT SUBSTRING(CAST(s AS VARCHAR) || '  ', 1, 2)"),
    ("mysql", "spark", "SELECT CAST(s AS CHAR(2))", "SELECT SUBSTRING(CAST(s AS STRING), 1, 2)"),
    *[("oracle", target, "SELECT CAST(s AS NCHAR(3)), CAST(s AS NVARCHAR2(3)) FROM t WHERE CAST(s AS CHAR(2)) = 'a'", text)
      for target, text in (
          ("bigquery", "SELECT SUBSTRING(CAST(s AS STRING) || '   ', 1, 3), SUBSTRING(CAST(s AS STRING), 1, 3) FROM t "
                       "WHERE RTRIM(SUBSTRING(CAST(s AS STRING), 1, 2)) = 'a'"),
          ("snowflake", "SELECT SUBSTRING(CAST(s AS VARCHAR) || '   ', 1, 3), CAST(s AS VARCHAR(3)) FROM t "
                        "WHERE RTRIM(SUBSTRING(CAST(s AS VARCHAR), 1, 2)) = 'a'"),
          ("databricks", "SELECT SUBSTRING(CAST(s AS STRING) || '   ', 1, 3), SUBSTRING(CAST(s AS STRING), 1, 3) FROM t "
                         "WHERE RTRIM(SUBSTRING(CAST(s AS STRING), 1, 2)) = 'a'"),
          # Trino's CHAR pads, its VARCHAR(n) cast cuts.
          ("trino", "SELECT CAST(s AS CHAR(3)), CAST(s AS VARCHAR(3)) FROM t WHERE CAST(s AS CHAR(2)) = 'a'"))],
    # A cast that cuts nothing in the source is kept so.
    ("spark", "bigquery", "SELECT CAST(s AS VARCHAR(2))", "SELECT SAFE_CAST(s AS STRING)"),
    ("bigquery", "spark", "SELECT CAST(s AS STRING)", "SELECT CAST(s AS STRING)"),
    ("sqlite", "duckdb", "SELECT CAST(s AS VARCHAR(2))", "SELECT CAST(s AS TEXT(2))"),
    # A T-SQL column's or variable's text type that names no length holds one character.
    ("tsql", "postgres", "CREATE TABLE t (a VARCHAR, b CHAR, c NVARCHAR, d NCHAR, e VARCHAR(5), f VARCHAR(MAX))",
     "CREATE TABLE t (a VARCHAR(1), b CHAR(1), c VARCHAR(1), d CHAR(1), e VARCHAR(5), f TEXT)"),
    ("tsql", "mysql", "ALTER TABLE t ALTER COLUMN a NCHAR", "ALTER TABLE t MODIFY COLUMN a CHAR(1)"),
    ("fabric", "trino", "CREATE TABLE t (a VARCHAR, b CHAR)", "CREATE TABLE t (a VARCHAR(1), b CHAR(1))"),
    ("tsql", "spark", "CREATE TABLE t (a VARCHAR, b NCHAR)", "CREATE TABLE t (a VARCHAR(1), b CHAR(1))"),
    ("tsql", "tsql", "DECLARE @x VARCHAR = 'abc'", "DECLARE @x VARCHAR = 'abc'"),
]


@pytest.mark.parametrize("source, target, sql, text", WRITTEN)
def test_text_written_where_no_test_engine_runs(m, source, target, sql, text):
    assert m.transpile(sql, read=source, write=target, unsupported_level="raise") == [text]


def test_tsql_declare_into_bigquery_keeps_the_widths_and_notes_the_declare(m):
    # T-SQL's @ variables are no BigQuery script variables: the DECLARE is noted, its widths written.
    with pytest.warns(UserWarning, match="DECLARE of tsql is not supported in bigquery"):
        written = m.transpile("DECLARE @x VARCHAR = 'abc', @y nchar, @z CHAR(2), @b VARBINARY, @n INT", read="tsql",
                              write="bigquery")
    assert written == ["DECLARE @x VARCHAR(1) DEFAULT 'abc', @y nchar(1), @z CHAR(2), @b VARBINARY(1), @n INT"]


_FORMAT_OF_UNKNOWN_TYPE = "PostgreSQL's FORMAT of a value of unknown type, which it writes as t or f where it is a truth value,"

# What has no equal on the target is noted, never written to give another value.
NOTED = [
    ("postgres", "duckdb", "SELECT s SIMILAR TO t", "SIMILAR TO of a pattern other than a text of wildcards, classes and repeats"),
    ("postgres", "duckdb", r"SELECT s SIMILAR TO 'a\d'", "SIMILAR TO of a pattern other than a text of wildcards, classes and repeats"),
    ("postgres", "duckdb", "SELECT FORMAT(t, s)", "PostgreSQL's FORMAT of a format other than a text of %s and %%"),
    ("postgres", "duckdb", "SELECT FORMAT('%s %s', s)", "PostgreSQL's FORMAT of a format other than a text of %s and %%"),
    # PostgreSQL writes a truth value t or f, the targets' texts of one true, 1 or the like.
    ("postgres", "duckdb", "SELECT FORMAT('%s', b) FROM t", _FORMAT_OF_UNKNOWN_TYPE),
    ("postgres", "tsql", "SELECT FORMAT('%s', (SELECT b FROM t))", _FORMAT_OF_UNKNOWN_TYPE),
    # A column may hold a truth value, which MySQL and SQLite write as 1 or 0; may hold a text,
    # which the source's cast to BOOLEAN reads as a truth word.
    *[(source, target, f"SELECT CAST(b AS {text}) FROM t",
       "a cast to text of a value of unknown type, which the source writes as true or false where it is a truth value,")
      for source, text in (("spark", "STRING"), ("hive", "STRING"), ("trino", "VARCHAR")) for target in ("mysql", "sqlite")],
    *[("databricks", target, "SELECT CAST(i AS BOOLEAN) FROM t",
       "a cast to BOOLEAN of a value of unknown type, which the source reads as a truth word where it is a text,")
      for target in ("mysql", "sqlite")],
    ("postgres", "duckdb", "SELECT SUBSTRING(s, n - 1, 2)", "SUBSTRING of a start that may be before the first character"),
    # DuckDB refuses a DISTINCT aggregation's order by a key holding a subquery; a truth value
    # read twice to be written as text could be two values.
    ("postgres", "duckdb", "SELECT STRING_AGG(DISTINCT s || (SELECT MAX(k) FROM u), '|' ORDER BY s || (SELECT MAX(k) FROM u)) FROM t",
     "a DISTINCT string aggregation ordered by a key holding a subquery"),
    ("postgres", "mysql", "SELECT CONCAT(s, RANDOM() < 0.5) FROM t",
     "a truth value of changing value written as text, which the source spells otherwise,"),
    # A negative length reaching back from a start of unknown value, or one that may be
    # negative where the target gives '' or NULL for it.
    ("duckdb", "postgres", "SELECT SUBSTRING(s, LENGTH(s), -2)", "SUBSTRING of a negative length"),
    ("duckdb", "mysql", "SELECT SUBSTRING(s, 2, n)", "SUBSTRING of a length that may be negative"),
    ("duckdb", "oracle", "SELECT SUBSTRING(s, 1, n)", "SUBSTRING of a length that may be negative"),
    ("sqlite", "spark", "SELECT substr(s, 2, LENGTH(s) - 3)", "SUBSTRING of a length that may be negative"),
    ("mysql", "postgres", "SELECT TRIM(LEADING t FROM s)", "TRIM of characters of unknown value"),
    ("postgres", "mysql", "SELECT LTRIM(s, t)", "TRIM of characters of unknown value"),
    ("duckdb", "postgres", "SELECT s SIMILAR TO 'a' ESCAPE '!'", "DuckDB's SIMILAR TO with ESCAPE"),
    ("postgres", "solr", "SELECT s SIMILAR TO 'a%'", "SIMILAR TO"),
    ("postgres", "teradata", "SELECT s SIMILAR TO 'a(b|c)%', s NOT SIMILAR TO 'x_'", "SIMILAR TO's _ or %, which match a newline,"),
    ("duckdb", "sqlite", "SELECT STRFTIME(d, '%S.%f')", "a strftime format with %f"),
    ("duckdb", "sqlite", "SELECT STRFTIME(d, f)", "STRFTIME of a format that is not a literal"),
    ("postgres", "tableau", "SELECT s SIMILAR TO 'a%'", "SIMILAR TO"),
    ("duckdb", "trino", "SELECT SUBSTRING(s, STRPOS(s, 'x'), 2)", "SUBSTRING of a start that may be 0"),
    ("mysql", "duckdb", "SELECT SUBSTRING(s, LOCATE('x', s))", "SUBSTRING of a start that may be 0"),
    # DuckDB's GLOB escapes with a backslash and negates a set with !, SQLite's with ^.
    ("sqlite", "duckdb", "SELECT s GLOB t", "SQLite's GLOB of a pattern other than a text DuckDB reads alike"),
    ("sqlite", "duckdb", "SELECT GLOB('[!a]*', s)", "SQLite's GLOB of a pattern other than a text DuckDB reads alike"),
    ("sqlite", "duckdb", r"SELECT s GLOB '[a\]'", "SQLite's GLOB of a pattern other than a text DuckDB reads alike"),
    ("tsql", "duckdb", "SELECT IIF(s LIKE 'a[b', 1, 0)", "LIKE with a [character set] in its pattern"),
    # STUFF is written with its text and start several times: kept, it is a call the targets lack.
    *[("tsql", target, "SELECT STUFF(s, CAST(RAND() * 3 AS INT), 1, 'x')",
       "STUFF of an operand that may draw another value, or too large to write several times; STUFF")
      for target in ("postgres", "duckdb", "mysql", "sqlite")],
    # Oracle adds no blanks to compare a CHAR(n) with a VARCHAR2.
    ("oracle", "bigquery", "SELECT 1 FROM t WHERE CAST(s AS CHAR(3)) = v",
     "Oracle CHAR(n) compared with a value that may be no CHAR, without blanks added"),
    ("oracle", "duckdb", "SELECT COALESCE(CAST(s AS NCHAR(3)), v) FROM t",
     "Oracle CHAR(n) blanks of a value returned from a subquery, a set operation, COALESCE or CASE"),
    ("postgres", "mysql", "SELECT LPAD(s, 3, t)", "LPAD and RPAD of a fill that may be empty"),
    ("mysql", "postgres", "SELECT RPAD(s, 3, '')", "LPAD and RPAD of a fill that may be empty"),
    # Oracle's and BigQuery's INSTR search back from the end from a negative start.
    ("oracle", "duckdb", "SELECT INSTR(s, 'b', n) FROM t", "a substring search from a start that may count back from the end"),
    ("bigquery", "mysql", "SELECT INSTR(s, 'b', -2)", "a substring search from a start that may count back from the end"),
    ("oracle", "postgres", "SELECT INSTR(s, 'é', -1)", "a substring search from a start that may count back from the end"),
    ("duckdb", "postgres", "SELECT SPLIT_PART(s, '', n)", "DuckDB's SPLIT_PART of an empty separator and a part that is no literal"),
    ("redshift", "postgres", "SELECT REGEXP_SUBSTR((SELECT s FROM t), 'x')",
     "Redshift's REGEXP_SUBSTR, '' where nothing matches, of a text that may draw another value"),
    ("duckdb", "trino", "SELECT SPLIT_PART(s, t, n)", "DuckDB's SPLIT_PART of a separator that may be empty and a part that is no literal"),
    ("sqlite", "mysql", "SELECT soundex(s)", "SOUNDEX into MySQL, whose code keeps every digit past four,"),
    ("mysql", "snowflake", "SELECT SOUNDEX(s)", "MySQL's SOUNDEX, a code of every digit past four,"),
    # MySQL's ASCII of a character past ASCII is the first byte of its text's character set.
    ("mysql", "postgres", "SELECT ASCII(s)", "MySQL's ASCII, the first byte of a character past ASCII, of a text that is no literal"),
    ("mysql", "postgres", "SELECT CHAR(233)", "MySQL's CHAR of a code past ASCII, a byte of a binary string,"),
    # Spark's start is written several times to give 0 where it is NULL.
    ("spark", "duckdb", "SELECT LOCATE('a', s, (SELECT n FROM t))",
     "a substring search from a start that may be NULL or past the last character; "
     "a substring search from a start that may be before the first character"),
    ("mysql", "duckdb", "SELECT CHAR(n USING utf8mb4)", "MySQL's CHAR of a code that is no integer literal, a string of its bytes,"),
    ("mysql", "trino", "SELECT CHAR(65, n)", "MySQL's CHAR of a code that is no integer literal, a string of its bytes,"),
    ("mysql", "sqlite", "SELECT CHAR(128 USING latin1)",
     "MySQL's CHAR USING a character set, of a code past ASCII that is neither UTF-8 nor a latin1 letter"),
    ("sqlite", "trino", "SELECT LOWER(s)", "SQLite's LOWER, which changes ASCII letters only, of a text that may hold others"),
    ("mysql", "duckdb", "SELECT LOWER('Ƀ')", "LOWER of a text that may hold letters past ASCII, which the dialects case otherwise"),
    ("duckdb", "sqlite", "SELECT UPPER(s)", "UPPER of a text that may hold letters past ASCII, which the dialects case otherwise"),
]


@pytest.mark.parametrize("source, target, sql, feature", NOTED)
def test_what_has_no_equal_is_noted(source, target, sql, feature):
    assert_noted(source, target, sql, feature)


# A start's least value is read over a sum deeper than the native stack.
def test_a_deep_sum_for_a_start_is_read(isolated):
    out = isolated("""
        for source, target, terms, written in (("postgres", "mysql", "1", "SELECT SUBSTRING(s, 1 + 1"),
                                               ("postgres", "mysql", "n", "SELECT SUBSTRING(s, n + n"),
                                               ("mysql", "postgres", "n", "SELECT SUBSTRING(s FROM n + n")):
            sql = "SELECT SUBSTRING(s, " + " + ".join([terms] * 200_000) + ")"
            [text] = m.transpile(sql, read=source, write=target, unsupported_level="ignore", complexity_guard=NO_LIMITS)
            print(text.startswith(written))
        """)
    assert out == "True\nTrue\nTrue\n"
