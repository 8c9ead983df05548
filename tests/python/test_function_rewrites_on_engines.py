"""String, number, NULL and conditional calls of many dialects transpiled to SQLite, PostgreSQL
and MySQL and run on the real engines: each row's value is known, and every engine must give
it, or refuse the row with the unsupported note its transpile records, or be given the form its
dialect reads where the engine standing in for the dialect lacks it. Texts are compared with
their trailing blanks. Each engine runs every case of a source dialect in one test, on one set
of servers per test process."""


import decimal

import pytest

from engines import known_values
from engines.value_table import value_table

VALUE_TABLE = value_table("function_rewrites")

# (source, SQL, expected value, or the column or rows of values over `vals`).
CASES = [
    # T-SQL: a start before 1 still counts its length from there; LEN ignores trailing blanks,
    # DATALENGTH does not; `+` joins texts and gives NULL with a NULL; `/` of integers
    # truncates, and so does AVG of them.
    ("tsql", "SELECT SUBSTRING('abcdef', 0, 3)", "ab"),
    ("tsql", "SELECT SUBSTRING('abcdef', -1, 3)", "a"),
    ("tsql", "SELECT SUBSTRING('abc', 2, 10)", "bc"),
    ("tsql", "SELECT LEFT('abcdef', 2), RIGHT('abcdef', 2)", [("ab", "ef")]),
    ("tsql", "SELECT CHARINDEX('b', 'abcabc')", 2),
    ("tsql", "SELECT CHARINDEX('b', 'abcabc', 3)", 5),
    ("tsql", "SELECT CHARINDEX('z', 'abc')", 0),
    ("tsql", "SELECT LEN('ab  ')", 2),
    ("tsql", "SELECT DATALENGTH('ab  ')", 4),
    ("tsql", "SELECT LEN('é')", 1),
    ("tsql", "SELECT LEN(s) FROM vals ORDER BY id", [3, 0, None, 2, 11]),
    ("tsql", "SELECT REPLICATE('ab', 3), REVERSE('abc')", [("ababab", "cba")]),
    ("tsql", "SELECT REPLACE('abcabc', 'b', 'xy')", "axycaxyc"),
    ("tsql", "SELECT 'a' + 'b'", "ab"),
    ("tsql", "SELECT 'a' + NULL", None),
    ("tsql", "SELECT s + 'x' FROM vals ORDER BY id", ["abcx", "x", None, "ab  x", "Hello Worldx"]),
    ("tsql", "SELECT LEFT(s, 2) + RTRIM(s) FROM vals ORDER BY id", ["ababc", "", None, "abab", "HeHello World"]),
    ("tsql", "SELECT CONCAT('a', NULL, 'b')", "ab"),
    ("tsql", "SELECT CONCAT(s, '|') FROM vals ORDER BY id", ["abc|", "|", "|", "ab  |", "Hello World|"]),
    ("tsql", "SELECT CONCAT_WS('-', 'a', NULL, 'b')", "a-b"),
    ("tsql", "SELECT ASCII('A'), CHAR(66)", [(65, "B")]),
    # '' has no code and is found nowhere.
    ("tsql", "SELECT ASCII(''), CHARINDEX('', 'abc')", [(None, 0)]),
    ("tsql", "SELECT ASCII(s), CHARINDEX('', s) FROM vals ORDER BY id", [(97, 0), (None, 0), (None, 0), (97, 0), (72, 0)]),
    # The 0 found for '' is a value, not a column's position, as a key.
    ("tsql", "SELECT CHARINDEX('', s), COUNT(*) FROM vals GROUP BY CHARINDEX('', s) ORDER BY CHARINDEX('', s)", [(0, 5)]),
    # CAST to BIT is 1 for any value but 0: PostgreSQL's BIT kept the last bit (2 was 0).
    ("tsql", "SELECT CAST(n AS BIT) FROM vals ORDER BY id", [1, 1, None, 0, 1]),
    ("tsql", "SELECT CAST(2 AS BIT), CAST(0 AS BIT), CAST('TRUE' AS BIT)", [(1, 0, 1)]),
    ("tsql", "SELECT id FROM vals WHERE s LIKE '[a-c]%' ORDER BY id", [1, 4]),
    ("tsql", "SELECT id FROM vals WHERE s LIKE 'a![%' ESCAPE '!' ORDER BY id", []),
    # A set of one character is that character, escaped where it is % or _.
    ("tsql", "SELECT IIF(s LIKE '%[_]%', 1, 0), IIF(s LIKE '%[ ]', 1, 0), IIF('a_b%!' LIKE 'a[_]b[%]!', 1, 0), "
             "IIF('axb' LIKE 'a[_]b', 1, 0) FROM vals ORDER BY id",
     [(0, 0, 1, 0), (0, 0, 1, 0), (0, 0, 1, 0), (0, 1, 1, 0), (0, 0, 1, 0)]),
    ("tsql", "SELECT IIF(s LIKE '[^a]%', 1, 0), IIF(s LIKE '%[ ]', 1, 0), IIF(s LIKE '_[a-c]%', 1, 0) FROM vals ORDER BY id",
     [(0, 0, 1), (0, 0, 0), (0, 0, 0), (0, 1, 1), (1, 0, 0)]),
    # A backslash in a pattern is itself.
    ("tsql", "SELECT IIF('a\\%' LIKE 'a\\%', 1, 0), IIF('a\\x' LIKE 'a\\%', 1, 0), IIF('ax' LIKE 'a\\%', 1, 0)", [(1, 1, 0)]),
    # STUFF puts its text in place of the characters from start, with a NULL text deletes them,
    # and is NULL for a start outside the text or a negative length.
    ("tsql", "SELECT STUFF('abcdef', 2, 3, 'XY')", "aXYef"),
    ("tsql", "SELECT STUFF('abcdef', 2, 3, NULL)", "aef"),
    ("tsql", "SELECT STUFF('abc', 4, 1, 'x'), STUFF('abc', 0, 1, 'x'), STUFF('abc', 1, -1, 'x')", [(None, None, None)]),
    ("tsql", "SELECT STUFF('abc', 2, 9, 'x')", "ax"),
    ("tsql", "SELECT STUFF(s, 1, 1, 'z') FROM vals ORDER BY id", ["zbc", None, None, "zb  ", "zello World"]),
    ("tsql", "SELECT LTRIM('  ab  '), RTRIM('  ab  '), TRIM('  ab  ')", [("ab  ", "  ab", "ab")]),
    ("tsql", "SELECT LOWER('AbC'), UPPER('AbC')", [("abc", "ABC")]),
    ("tsql", "SELECT 7 / 2, -7 / 2, 7.0 / 2", [(3, -3, 3.5)]),
    ("tsql", "SELECT -7 % 3, 7 % -3", [(-1, 1)]),
    ("tsql", "SELECT n / 2, n % 3 FROM vals ORDER BY id", [(3, 1), (-3, -1), (None, None), (0, 0), (1, 0)]),
    ("tsql", "SELECT ROUND(2.5, 0), ROUND(-2.5, 0), ROUND(1234.567, -2), ROUND(1.2345, 2)",
     [(3, -3, 1200, 1.23)]),
    ("tsql", "SELECT ROUND(x, 0) FROM vals ORDER BY id", [3, -3, None, 1, -2]),
    ("tsql", "SELECT CEILING(-2.5), FLOOR(-2.5)", [(-2, -3)]),
    ("tsql", "SELECT POWER(2, 10), SQRT(16), EXP(0), SIGN(-3), ABS(-3)", [(1024, 4, 1, -1, 3)]),
    ("tsql", "SELECT LOG(8, 2), LOG10(100)", [(3, 2)]),
    ("tsql", "SELECT CAST('12' AS INT) + 1", 13),
    ("tsql", "SELECT TRY_CAST('12' AS INT), TRY_CAST('x' AS INT)", [(12, None)]),
    ("tsql", "SELECT ISNULL(NULL, 'a'), COALESCE(NULL, NULL, 3), NULLIF(1, 1)", [("a", 3, None)]),
    ("tsql", "SELECT IIF(1 > 2, 'a', 'b')", "b"),
    ("tsql", "SELECT IIF(n > 0, 'p', 'q') FROM vals ORDER BY id", ["p", "q", "q", "q", "p"]),
    ("tsql", "SELECT CASE WHEN n > 0 THEN 'p' WHEN n < 0 THEN 'n' ELSE 'z' END FROM vals ORDER BY id",
     ["p", "n", "z", "z", "p"]),
    ("tsql", "SELECT COUNT(n), SUM(n), AVG(n) FROM vals", [(4, 3, 0)]),
    ("tsql", "SELECT COUNT(*), SUM(n), AVG(n) FROM vals WHERE id > 10", [(0, None, None)]),
    ("tsql", "SELECT AVG(n * 1.0), AVG(CAST(n AS FLOAT)), AVG(CAST(x AS DECIMAL(6, 2))) FROM vals",
     [(0.75, 0.75, -0.25)]),
    ("tsql", "SELECT AVG(7 / 2)", 3),
    ("tsql", "SELECT AVG(CAST(n AS INT)), AVG(CAST(-n AS INT)) FROM vals WHERE id IN (1, 4)", [(3, -3)]),
    ("tsql", "SELECT AVG(CAST(n AS INT)) OVER () FROM vals WHERE id IN (1, 4)", [3, 3]),
    ("tsql", "SELECT STRING_AGG(s, ',') WITHIN GROUP (ORDER BY id DESC) FROM vals", "Hello World,ab  ,,abc"),
    # Oracle: '' is NULL, so `||` and CONCAT skip NULLs; SUBSTR counts a negative start from
    # the end and a zero one as 1; DECODE matches NULL to NULL; LOG takes its base first.
    ("oracle", "SELECT SUBSTR('abcdef', -2)", "ef"),
    ("oracle", "SELECT dummy, 1 + 1 FROM dual", ("X", 2)),
    ("oracle", "SELECT SUBSTR('abcdef', -3, 2)", "de"),
    ("oracle", "SELECT SUBSTR('abcdef', 0, 2)", "ab"),
    ("oracle", "SELECT SUBSTR(s, -2) FROM vals WHERE id <> 2 ORDER BY id", ["bc", None, "  ", "ld"]),
    ("oracle", "SELECT INSTR('abcabc', 'b'), INSTR('abcabc', 'b', 3), INSTR('abcabc', 'z')",
     [(2, 5, 0)]),
    ("oracle", "SELECT INSTR('abcabc', 'b', 1, 2)", 5),
    # DuckDB's form searches in a lambda, which binds no subquery: noted there.
    ("oracle", "SELECT INSTR(CASE WHEN EXISTS (SELECT 1 FROM vals) THEN 'abcabc' END, 'b', 1, 2)", 5),
    # Later occurrences may overlap the earlier ones.
    ("oracle", "SELECT INSTR('aaaa', 'aa', 1, 3)", 3),
    ("oracle", "SELECT LPAD('abc', 5, '*'), LPAD('abcdef', 3), RPAD('abc', 5, '*'), RPAD('abcdef', 2)",
     [("**abc", "abc", "abc**", "ab")]),
    # A length below 1 and a fill of '' (NULL) give NULL, even where the text is only cut.
    ("oracle", "SELECT LPAD('abc', 0, '*'), RPAD('abc', -1), LPAD('abc', 2, ''), RPAD('abc', 5, '')",
     [(None, None, None, None)]),
    ("oracle", "SELECT id FROM vals WHERE RPAD(s, 2) = 'ab' OR LPAD(s, 4, '*') = '*abc' ORDER BY id", [1, 4]),
    ("oracle", "SELECT INITCAP('hello wORLD')", "Hello World"),
    # A NUMBER's cast to an integer takes a tie away from zero, where a target's double (a
    # power, DuckDB's quotient) goes to the even integer; BITAND of a SIGN of a decimal takes it
    # as the integer it is.
    ("oracle", "SELECT CAST(POWER(0.5, 2) * 2 AS INTEGER), CAST(-7 / 14 AS INTEGER), BITAND(SIGN(-2.5), 3), "
               "BITAND(ABS(SIGN(-2.5)) * 3, 1)", [(1, -1, 3, 1)]),
    # Its quotient is exact to 38 digits, so that 2 + 1 / 3 and -1 + 10 / 3 tie (PostgreSQL's
    # own keeps 20 places of the one, 16 of the other).
    ("oracle", "SELECT id FROM vals WHERE 2 + id / 3 = -1 + id * 10 / 3 AND 2 + 1 / 3 = -1 + 10 / 3 ORDER BY id", [1]),
    # TO_NUMBER of a text of an exponent is the number it spells, beside a cube of 22 whole digits.
    ("oracle", "SELECT TO_NUMBER('1e3') - POWER(12345678.90, 3), TO_NUMBER('-2.5E-2') * 4",
     [(decimal.Decimal("-1881676371789154859897.069"), -0.1)]),
    # A NUMBER's places do not set its quotient's: 2.50 / 3 and 2.5 / 3 are one value.
    ("oracle", "SELECT COUNT(DISTINCT GREATEST(x, 2.5) / 3), COUNT(DISTINCT x / 3) FROM vals", [(1, 4)]),
    # Nor a literal's: its quotient ties with a column's of the same value, and cancels it.
    ("oracle", "SELECT COUNT(CASE WHEN x / 3 = -2.5 / 3 THEN 1 END), COUNT(CASE WHEN x / 3 < -2.5 / 3 THEN 1 END), "
               "SUM(CASE WHEN 2.5 / 3 + x / 3 = 0 THEN id END) FROM vals", [(1, 0, 2)]),
    # A product back of a quotient keeps Oracle's 38 digits, -2.4999.., which no x equals.
    ("oracle", "SELECT NULLIF(x, (2.5 / 3) * -3), CASE WHEN x IN ((2.5 / 3) * -3, 7) THEN 1 ELSE 0 END FROM vals "
               "ORDER BY id", [(2.5, 0), (-2.5, 0), (None, 0), (0.5, 0), (-1.5, 0)]),
    # A third summed beside a far larger value keeps 25 places there, and so taken apart again.
    ("oracle", "SELECT (x / 3 + 1234567890123) - 1234567890123 FROM vals ORDER BY id",
     [decimal.Decimal("0.8333333333333333333333333"), decimal.Decimal("-0.8333333333333333333333333"), None,
      decimal.Decimal("0.1666666666666666666666667"), decimal.Decimal("-0.5")]),
    # So does its ROUND of a power; a NULL number joined to a text adds nothing.
    ("oracle", "SELECT ROUND(POWER(2.5, 2), 1), 'a' || NULLIF(-2.5, -2.5)", [(6.3, "a")]),
    # Each power is rounded at 38 significant digits, a power of a power too.
    ("oracle", "SELECT TO_CHAR(POWER(POWER(12345678.90, 2), 3)), TO_CHAR(POWER(POWER(POWER(1.25, 3), 3), 3))",
     [("3540705968149597751242378595390670323000000", "413.59030627651383743570434603498142678")]),
    # An exact power keeps its places beside other decimals: a choice of it (or of its rounding)
    # keeps the most places of its operands.
    ("oracle", "SELECT GREATEST(2.5, FLOOR(POWER(x, 2))), GREATEST(x, TRUNC(POWER(x, 2), 0)), "
               "GREATEST(POWER(x, 3), POWER(x, 2)), LEAST(POWER(LEAST(x, 1.25), 2), 15.625) FROM vals ORDER BY id",
     [(6, 6, decimal.Decimal("15.625"), decimal.Decimal("1.5625")),
      (6, 6, decimal.Decimal("6.25"), decimal.Decimal("6.25")), (None, None, None, None),
      (2.5, 0.5, decimal.Decimal("0.25"), decimal.Decimal("0.25")),
      (2.5, 2, decimal.Decimal("2.25"), decimal.Decimal("2.25"))]),
    # A word starts after any character but a letter or a digit.
    ("postgres", "SELECT INITCAP('don''t a-b3c éLAN x_y')", "Don'T A-B3c Élan X_Y"),
    ("oracle", "SELECT LTRIM('xxabxx', 'x'), RTRIM('xxabxx', 'x'), TRIM(BOTH 'x' FROM 'xxabxx')",
     [("abxx", "xxab", "ab")]),
    ("oracle", "SELECT 'a' || NULL || 'b'", "ab"),
    ("oracle", "SELECT CONCAT('a', NULL)", "a"),
    ("oracle", "SELECT s || 'x' FROM vals ORDER BY id", ["abcx", "x", "x", "ab  x", "Hello Worldx"]),
    ("oracle", "SELECT LENGTH('')", None),
    ("oracle", "SELECT NVL('', 'x')", "x"),
    ("oracle", "SELECT REPLACE('abcb', 'b', ''), REPLACE('abcb', 'b'), COALESCE('', 'y')", [("ac", "ac", "y")]),
    ("oracle", "SELECT NVL(NULL, 1), NVL2(NULL, 'a', 'b'), NVL2(1, 'a', 'b')", [(1, "b", "a")]),
    ("oracle", "SELECT DECODE(NULL, NULL, 'null', 'other')", "null"),
    ("oracle", "SELECT DECODE(2, 1, 'one', 2, 'two', 'other')", "two"),
    ("oracle", "SELECT DECODE(n, NULL, 'none', 0, 'zero', 'some') FROM vals ORDER BY id",
     ["some", "some", "none", "zero", "some"]),
    ("oracle", "SELECT MOD(-7, 3), MOD(7, -3)", [(-1, 1)]),
    ("oracle", "SELECT TRUNC(2.789, 1), TRUNC(-2.7), ROUND(2.5), ROUND(-2.5)", [(2.7, -2, 3, -3)]),
    ("oracle", "SELECT TRUNC(x), ROUND(x) FROM vals ORDER BY id", [(2, 3), (-2, -3), (None, None), (0, 1), (-1, -2)]),
    ("oracle", "SELECT CHR(65), ASCII('a')", [("A", 97)]),
    # BITAND of a SIGN of a decimal: a whole number the bit operators take as an integer.
    ("oracle", "SELECT BITAND(SIGN(2.5), 3), BITAND(SIGN(-0.5), 6)", [(1, 6)]),
    # A NULLIF is of both operands' type: beside such a SIGN a decimal too.
    ("oracle", "SELECT BITAND(NULLIF(BITAND(7, 1), SIGN(-2.5)), 3)", [(1,)]),
    # CHR takes a code point (MySQL has no CHR).
    ("oracle", "SELECT CHR(97) || 'b', CHR(ABS(n)) FROM vals WHERE id = 3", [("ab", None)]),
    ("oracle", "SELECT LN(1), LOG(2, 8), POWER(2, 3)", [(0, 3, 8)]),
    ("oracle", "SELECT REGEXP_REPLACE('a1b22', '[0-9]+', '#')", "a#b#"),
    # Oracle's replacement by '' (its NULL) or by none removes what matches.
    ("oracle", "SELECT REGEXP_REPLACE('abbc', 'b+', ''), REGEXP_REPLACE('abbc', 'b+')", [("ac", "ac")]),
    ("oracle", "SELECT REGEXP_SUBSTR('ab12cd', '[0-9]+')", "12"),
    # REGEXP_SUBSTR is NULL where nothing matches, from a start position too.
    ("oracle", "SELECT REGEXP_SUBSTR(s, 'l+'), REGEXP_SUBSTR(s, '[a-z]', 3) FROM vals WHERE id IN (1, 4, 5) ORDER BY id",
     [(None, "c"), (None, None), ("ll", "l")]),
    ("oracle", "SELECT COUNT(*) FROM vals WHERE REGEXP_LIKE(s, '^a')", 2),
    # REGEXP_SUBSTR's case-insensitive flag, read as REGEXP_EXTRACT, which takes no flags.
    ("presto", "SELECT REGEXP_SUBSTR('xAbab', 'ab', 1, 1, 'i')", "Ab"),
    ("spark", "SELECT REGEXP_SUBSTR(s, 'L+', 1, 1, 'i') FROM vals WHERE id = 5", "ll"),
    ("oracle", "SELECT GREATEST(1, NULL, 3), LEAST(2, 1)", [(None, 1)]),
    ("oracle", "SELECT LISTAGG(s, ',') WITHIN GROUP (ORDER BY id) FROM vals WHERE id <> 2", "abc,ab  ,Hello World"),
    # Snowflake: `/` of integers keeps the fraction; CONCAT and `||` give NULL with a NULL;
    # SPLIT_PART counts a negative index from the end.
    ("snowflake", "SELECT SPLIT_PART('a,b,c', ',', 2), SPLIT_PART('a,b,c', ',', -1), SPLIT_PART('a,b,c', ',', 5)",
     [("b", "c", "")]),
    # Part 0 is part 1; CEIL and FLOOR to places, a negative count of them to tens; TO_BOOLEAN
    # of its words and of numbers; TRY_TO_DATE of no date is NULL.
    ("snowflake", "SELECT SPLIT_PART('a,b,c', ',', 0), SPLIT_PART('a,b,c', ',', 1)", [("a", "a")]),
    ("snowflake", "SELECT CEIL(2.53, 1), FLOOR(2.57, 1), CEIL(-2.53, 1), FLOOR(1234, -2), CEIL(1.25, 1)",
     [(2.6, 2.5, -2.5, 1200, 1.3)]),
    ("snowflake", "SELECT CEIL(n, 1), FLOOR(n / 2, 0) FROM vals ORDER BY id", [(7, 3), (-7, -4), (None, None), (0, 0), (3, 1)]),
    ("snowflake", "SELECT TO_BOOLEAN('0'), TO_BOOLEAN('Yes'), TO_BOOLEAN('off'), TO_BOOLEAN(0), TO_BOOLEAN(2.5)",
     [(False, True, False, False, True)]),
    ("snowflake", "SELECT TRY_TO_DATE('2024-13-01', 'YYYY-MM-DD'), TRY_TO_DATE('2024-02-30', 'YYYY-MM-DD')", [(None, None)]),
    ("snowflake", "SELECT IFF(1 < 2, 'y', 'n')", "y"),
    ("snowflake", "SELECT DIV0(1, 0), DIV0(7, 2)", [(0, 3.5)]),
    ("snowflake", "SELECT CHARINDEX('b', 'abcabc', 3), POSITION('c', 'abcabc')", [(5, 3)]),
    ("snowflake", "SELECT SUBSTR('abcdef', -2), SUBSTR('abcdef', 2, 3)", [("ef", "bcd")]),
    ("snowflake", "SELECT ZEROIFNULL(NULL), NVL2(NULL, 'a', 'b'), EQUAL_NULL(NULL, NULL)", [(0, "b", True)]),
    ("snowflake", "SELECT 7 / 2", 3.5),
    # A quotient's half cast to an integer goes away from zero.
    ("snowflake", "SELECT CAST(n / -14 AS INT), CAST(n / 14 AS INT) FROM vals WHERE id = 1", [(-1, 1)]),
    ("snowflake", "SELECT n / 2 FROM vals ORDER BY id", [3.5, -3.5, None, 0, 1.5]),
    ("snowflake", "SELECT CONCAT('a', NULL), 'a' || NULL", [(None, None)]),
    # CONCAT_WS too is NULL where an argument is.
    ("snowflake", "SELECT CONCAT_WS('-', 'a', NULL, 'b'), CONCAT_WS(',', s, s) FROM vals ORDER BY id",
     [(None, "abc,abc"), (None, ","), (None, None), (None, "ab  ,ab  "), (None, "Hello World,Hello World")]),
    ("snowflake", "SELECT TRY_CAST('12' AS INT), TRY_CAST('x' AS INT), TRY_TO_NUMBER('x')", [(12, None, None)]),
    # A lenient cast of a literal text needs no TRY_CAST where the source's reading of it is
    # known: Snowflake rounds a decimal's text half away from zero and gives NULL for one
    # without a digit; Trino, BigQuery and T-SQL read only an integer's text, T-SQL blanks as 0.
    ("snowflake", "SELECT TRY_CAST('1.5' AS INTEGER), TRY_CAST('-2.5' AS INT), TRY_CAST('abc' AS INT), "
                  "TRY_CAST('-0' AS BIGINT), TRY_CAST('.5' AS INT)", [(2, -3, None, 0, 1)]),
    ("trino", "SELECT TRY_CAST('1.5' AS INTEGER), TRY_CAST('x' AS INTEGER), TRY_CAST('1e3' AS BIGINT), "
              "TRY_CAST('-3' AS INTEGER)", [(None, None, None, -3)]),
    ("bigquery", "SELECT SAFE_CAST('2.5' AS INT64), SAFE_CAST('-' AS INT64), SAFE_CAST('7' AS INT64)", [(None, None, 7)]),
    ("tsql", "SELECT TRY_CAST('' AS INT), TRY_CAST('abc' AS INT), TRY_CAST('2.5' AS INT)", [(0, None, None)]),
    ("snowflake", "SELECT CAST('12' AS INT) + 1", 13),
    ("snowflake", "SELECT ROUND(2.5), ROUND(-2.5), TRUNC(-2.7), ROUND(1234.5, -2)", [(3, -3, -2, 1200)]),
    ("snowflake", "SELECT REGEXP_LIKE('abc', 'a.*'), RLIKE('abc', 'b')", [(True, False)]),
    ("snowflake", "SELECT REGEXP_SUBSTR('ab12cd', '[0-9]+'), REGEXP_REPLACE('a1b22', '[0-9]+', '#')",
     [("12", "a#b#")]),
    ("snowflake", "SELECT REGEXP_SUBSTR(s, 'o.'), REGEXP_SUBSTR(s, 'o.', 6) FROM vals ORDER BY id",
     [(None, None), (None, None), (None, None), (None, None), ("o ", "or")]),
    ("snowflake", "SELECT INITCAP('hello wORLD'), REPEAT('ab', 2), REVERSE('abc')", [("Hello World", "abab", "cba")]),
    ("snowflake", "SELECT GREATEST(1, NULL, 3), LEAST(1, NULL)", [(None, None)]),
    ("snowflake", "SELECT LISTAGG(s, ',') WITHIN GROUP (ORDER BY id) FROM vals", "abc,,ab  ,Hello World"),
    # LISTAGG joins no value, or only NULLs, into '', in a window too.
    ("snowflake", "SELECT LISTAGG(s, ',') FROM vals WHERE id = 3", ""),
    ("snowflake", "SELECT LISTAGG(s, ',') WITHIN GROUP (ORDER BY id) FROM vals WHERE id > 10", ""),
    ("snowflake", "SELECT LISTAGG(s, '-') OVER (PARTITION BY id) FROM vals ORDER BY id",
     ["abc", "", "", "ab  ", "Hello World"]),
    ("snowflake", "SELECT AVG(n), SUM(x) FROM vals", [(0.75, -1)]),
    ("snowflake", "SELECT NULL IS DISTINCT FROM 1, NULL IS NOT DISTINCT FROM NULL", [(True, True)]),
    ("snowflake", "SELECT LEN('ab  '), LENGTH(s) FROM vals WHERE id = 4", [(4, 4)]),
    # BigQuery: `/` keeps the fraction, DIV truncates; SAFE_ functions give NULL for errors;
    # ROUND halves away from zero; LOG takes its base second; CONCAT gives NULL with a NULL.
    ("bigquery", "SELECT 7 / 2, DIV(7, 2), DIV(-7, 2), MOD(-7, 3)", [(3.5, 3, -3, -1)]),
    ("bigquery", "SELECT SAFE_DIVIDE(1, 0), SAFE_DIVIDE(7, 2)", [(None, 3.5)]),
    ("bigquery", "SELECT IEEE_DIVIDE(7, 2)", 3.5),
    # LTRIM and RTRIM take off any of a set of characters.
    ("bigquery", "SELECT LTRIM('aabca', 'a'), RTRIM('xaxx', 'x'), LTRIM('abcab', 'ba')", [("bca", "xa", "cab")]),
    # DATE of a year, month and day: of literals, the DATE literal of that day.
    ("bigquery", "SELECT DATE(2024, 2, 29) = DATE '2024-02-29', DATE(2024, 1, 31)", [(True, "2024-01-31")]),
    ("bigquery", "SELECT DATE(2024, 2, 28 + 1) = DATE '2024-02-29'", True),
    ("bigquery", "SELECT SAFE_CAST('x' AS INT64), SAFE_CAST('12' AS INT64)", [(None, 12)]),
    # A NUMERIC's text has no trailing zeros; a column's type is not known.
    ("bigquery", "SELECT CAST(NUMERIC '2.50' AS STRING), CAST(CAST(3 AS NUMERIC) AS STRING), "
     "CAST(NUMERIC '-0.05' AS STRING), CAST(NUMERIC '100' AS STRING)", [("2.5", "3", "-0.05", "100")]),
    ("bigquery", "SELECT CAST(IF(n > 0, NUMERIC '1.50', 2) AS STRING), CAST(ROUND(NUMERIC '2.55', 1) AS STRING) "
     "FROM vals WHERE id IN (1, 2) ORDER BY id", [("1.5", "2.6"), ("2", "2.6")]),
    # A NUMERIC cut to a whole number is one (SQLite's TRUNC of its REAL keeps a point).
    ("bigquery", "SELECT CAST(TRUNC(NUMERIC '-2.5') AS STRING), CAST(FLOOR(NUMERIC '2.5') AS STRING), "
     "CAST(ROUND(NUMERIC '2.5') AS STRING)", [("-2", "2", "3")]),
    # So is one chosen by a simple CASE, whose operand is too large to write twice into SQLite.
    ("bigquery", "SELECT CAST(CASE DATE_DIFF(DATE '2024-01-31', DATE '2024-01-01', WEEK) WHEN 7 THEN NUMERIC '2.5' "
     "ELSE TRUNC(NUMERIC '2.5') END AS STRING)", "2"),
    # A literal of a point or an exponent is a FLOAT64, written in its shortest digits.
    ("bigquery", "SELECT CAST(1e20 AS STRING), CAST(2.50 AS STRING), CAST(1e5 AS STRING), CAST(-0.50 AS STRING)",
     [("1e+20", "2.5", "100000", "-0.5")]),
    ("bigquery", "SELECT CAST(n AS STRING) FROM vals WHERE id = 1", "7"),
    # So is arithmetic with one and an AVG of integers; a zero's text has no sign.
    ("bigquery", "SELECT CAST(-0.5 * 0 AS STRING), CAST(CEIL(-0.5) AS STRING), CAST(AVG(ABS(-7)) AS STRING)",
     [("0", "0", "7")]),
    # MOD keeps its INT64 operands' type, whose AVG is a FLOAT64; SQRT of a NUMERIC is a NUMERIC,
    # of a column of unknown type either.
    ("bigquery", "SELECT CAST(AVG(MOD(0, -3)) AS STRING), CAST(SQRT(CAST(2 AS NUMERIC)) AS STRING)", [("0", "1.414213562")]),
    ("bigquery", "SELECT CAST(POW(n, 2) AS STRING) FROM vals WHERE id = 1", "49"),
    # EXTRACT gives an INT64, whose AVG is a FLOAT64.
    ("bigquery", "SELECT CAST(AVG(EXTRACT(DAY FROM DATE '2024-02-29') + 1) AS STRING), CAST(AVG(STRPOS('abc', 'c')) AS STRING)",
     [("30", "3")]),
    # So does DATE_DIFF, and GREATEST and SIGN keep it; SIGN of a column of unknown type keeps its type.
    ("bigquery", "SELECT CAST(AVG(GREATEST(1, DATE_DIFF(DATE '2024-03-31', DATE '2024-02-29', MONTH))) AS STRING), "
     "CAST(AVG(SIGN(STRPOS('abc', 'c'))) AS STRING)", [("1", "1")]),
    ("bigquery", "SELECT CAST(AVG(SIGN(n)) AS STRING) FROM vals WHERE id = 1", "1"),
    ("bigquery", "SELECT CAST(AVG(IFNULL(DIV(7, -4), 7)) AS STRING)", "-1"),
    # The FLOAT64 average of 61 over 22 rows; PostgreSQL's NUMERIC average of them, cast to a
    # double, is rounded twice and one step off (2.7727272727272725).
    ("bigquery", "SELECT CAST(AVG(DIV(a.id, 1)) AS STRING) FROM vals AS a CROSS JOIN vals AS b WHERE a.id + b.id <= 8",
     "2.772727272727273"),
    # SQLite's ROUND takes the double just below a half to 1, the cast to INT64 to 0.
    ("bigquery", "SELECT CAST(0.49999999999999994 AS INT64), CAST(-0.49999999999999994 AS INT64), CAST(0.5 AS INT64)",
     [(0, 0, 1)]),
    # Snowflake's SUM of 0.05 ten times is 0.50, whose tie a cast takes away from zero; SQLite's
    # sum of doubles is 0.49999999999999994 until rounded to the literal's places.
    ("snowflake", "SELECT CAST(SUM(0.05) AS INT), CAST(SUM(-0.05) AS INT) FROM vals AS a CROSS JOIN vals AS b "
     "WHERE b.id <= 2", [(1, -1)]),
    # A FLOAT64 cast to INT64 takes its tie away from zero; a column's type is not known.
    ("bigquery", "SELECT CAST(CAST(2.5 AS FLOAT64) AS INT64), CAST(-2.5e0 AS INT64), CAST(CAST(x AS FLOAT64) AS INT64) "
     "FROM vals WHERE id = 2", [(3, -3, -3)]),
    ("bigquery", "SELECT CAST(x AS INT64) FROM vals WHERE id = 5", -2),
    # PostgreSQL's NULLIF beside a value of unknown type may be a double, whose tie a cast takes to the even one.
    ("bigquery", "SELECT CAST(NULLIF(-0.5, x) AS INT64), CAST(NULLIF(2.5, x) AS INT64) FROM vals WHERE id = 1", [(-1, None)]),
    # There a NULLIF beside a quotient is a double too, and DuckDB's NULLIF of one; the FLOAT64's
    # and Snowflake's exact NUMBER's ties go away from zero.
    ("bigquery", "SELECT CAST(NULLIF(2.5, n / 3) AS INT64), CAST(NULLIF(n / 2 - 1, 0) AS INT64) FROM vals WHERE id = 5",
     [(3, 1)]),
    ("snowflake", "SELECT CAST(NULLIF(2.5, n / 3) AS INT), CAST(NULLIF(n / 2 - 1, 0) AS INT) FROM vals WHERE id = 5",
     [(3, 1)]),
    # So is one under ABS, a sign or a choice; a FLOAT64's exact tie stays below a half.
    ("bigquery", "SELECT CAST(ABS(NULLIF(-2.5, CAST(x AS FLOAT64))) AS INT64), CAST(-NULLIF(2.5, CAST(x AS FLOAT64)) AS INT64), "
     "CAST(COALESCE(NULLIF(2.5, CAST(x AS FLOAT64)), -2.5) AS INT64), "
     "CAST(ABS(NULLIF(0.49999999999999994, CAST(x AS FLOAT64))) AS INT64) FROM vals WHERE id IN (1, 4) ORDER BY id",
     [(3, None, -3, 0), (3, -3, 3, 0)]),
    ("bigquery", "SELECT CAST(ABS(MIN(NULLIF(-2.5, CAST(x AS FLOAT64)))) AS INT64) FROM vals WHERE id = 4", 3),
    ("bigquery", "SELECT CAST(ABS(MAX(NULLIF(-2.5, CAST(x AS FLOAT64))) OVER ()) AS INT64) FROM vals WHERE id = 4", 3),
    # A choice with a number among its values, ABS and a sign of any value are numbers, whose
    # ties every cast takes away from zero there, the target's double's too.
    ("bigquery", "SELECT CAST(COALESCE(x, 2.5) AS INT64), CAST(IF(n > 0, 2.5, x) AS INT64), CAST(GREATEST(x, -2.5) AS INT64), "
     "CAST(ABS(x) AS INT64), CAST(-x AS INT64) FROM vals ORDER BY id",
     [(3, 3, 3, 3, -3), (-3, -3, -3, 3, 3), (3, None, None, None, None), (1, 1, 1, 1, -1), (-2, 3, -2, 2, 2)]),
    ("bigquery", "SELECT CAST(MIN(IF(n > 0, 2.5, x)) AS INT64), CAST(MAX(COALESCE(CAST(x AS FLOAT64), -0.5)) AS INT64) "
     "FROM vals", [(-3, 3)]),
    ("bigquery", "SELECT CAST(COALESCE(LAG(x) OVER (ORDER BY id), 0.5) AS INT64) FROM vals ORDER BY id", [1, 3, -3, 1, 1]),
    ("snowflake", "SELECT CAST(COALESCE(CAST(x AS FLOAT), 2.5) AS INT), CAST(IFF(n > 0, 2.5, CAST(x AS FLOAT)) AS INT), "
     "CAST(ABS(NULLIF(-2.5, CAST(x AS FLOAT))) AS INT) FROM vals WHERE id IN (2, 4) ORDER BY id", [(-3, -3, None), (1, 1, 3)]),
    # Oracle's NVL beside a quotient is an exact NUMBER, a double in DuckDB, whose cast takes its tie to even.
    ("oracle", "SELECT CAST(NVL(-2.5, (-2.5 / 2)) AS INTEGER), CAST(NVL(NULL, 5 / 2) AS INTEGER) FROM dual", [(-3, 3)]),
    # Its INTEGER, INT and SMALLINT are NUMBER(38): a cast to one rounds, past any target's INT.
    ("oracle", "SELECT CAST(POWER(2.5, 2) * 1000000000 AS INTEGER), CAST(-2.5 AS INT), CAST(3000000000.5 AS SMALLINT) "
     "FROM dual", [(6250000000, -3, 3000000001)]),
    # Taken bitwise, such a whole number is an integer again.
    ("oracle", "SELECT BITAND(CAST(6.5 AS INTEGER), 3), BITAND(CAST(2.5 AS INT), 6) FROM dual", [(3, 2)]),
    ("oracle", "SELECT BITAND(ABS(CAST(-6.5 AS INTEGER)), 6), BITAND(NVL(CAST(2.5 AS INT), 0), 3) FROM dual", [(6, 3)]),
    ("bigquery", "SELECT CAST('12' AS INT64) + 1", 13),
    ("bigquery", "SELECT ROUND(2.5), ROUND(-2.5), ROUND(1234.5, -2), TRUNC(2.789, 1)", [(3, -3, 1200, 2.7)]),
    # A quotient is a FLOAT64, whose tie ROUND takes away from zero.
    ("bigquery", "SELECT ROUND(5 / 2), ROUND(-1 / 2), ROUND(CAST(NUMERIC '1.25' AS INT64) / 2)", [(3, -1, 1)]),
    ("bigquery", "SELECT STRPOS('abcabc', 'c'), STRPOS('abc', 'z'), INSTR('abcabc', 'b', 3)", [(3, 0, 5)]),
    ("bigquery", "SELECT SUBSTR('abcdef', -2), SUBSTR('abcdef', 0, 2), SUBSTR('abc', 2, 10)", [("ef", "ab", "bc")]),
    ("bigquery", "SELECT LPAD('abc', 5, '*'), LPAD('abcdef', 3), RPAD('abc', 4)", [("**abc", "abc", "abc ")]),
    ("bigquery", "SELECT CONCAT('a', NULL), 'a' || NULL", [(None, None)]),
    ("bigquery", "SELECT IF(1 > 2, 'a', 'b'), IFNULL(NULL, 2)", [("b", 2)]),
    ("bigquery", "SELECT LOG(8, 2), LN(1), POW(2, 10), SQRT(16)", [(3, 0, 1024, 4)]),
    ("bigquery", "SELECT GREATEST(1, NULL, 3), LEAST(2, 1)", [(None, 1)]),
    ("bigquery", "SELECT STRING_AGG(s, ',' ORDER BY id) FROM vals", "abc,,ab  ,Hello World"),
    ("bigquery", "SELECT REGEXP_CONTAINS('abc', 'b'), REGEXP_EXTRACT('ab12cd', '[0-9]+')", [(True, "12")]),
    ("bigquery", "SELECT REGEXP_REPLACE('a1b22', '[0-9]+', '#')", "a#b#"),
    ("bigquery", "SELECT INITCAP('hello wORLD'), REPEAT('ab', 2), REVERSE('abc')", [("Hello World", "abab", "cba")]),
    ("bigquery", "SELECT LENGTH(s), CHAR_LENGTH(s) FROM vals ORDER BY id", [(3, 3), (0, 0), (None, None), (4, 4),
                                                                         (11, 11)]),
    ("bigquery", "SELECT AVG(n), COUNT(n), COUNTIF(n > 0) FROM vals", [(0.75, 4, 2)]),
    ("bigquery", "SELECT n IS DISTINCT FROM 0 FROM vals ORDER BY id", [True, True, True, False, True]),
    # Spark and Hive: `/` keeps the fraction, DIV truncates; GREATEST skips NULLs; BROUND
    # halves to even; a text that is no number casts to NULL.
    ("spark", "SELECT 7 / 2, 7 DIV 2, -7 DIV 2, -7 % 3, PMOD(-7, 3)", [(3.5, 3, -3, -1, 2)]),
    ("spark", "SELECT SUBSTR('abcdef', -2), SUBSTRING('abcdef', -3, 2), SUBSTRING('abc', 2, 10)", [("ef", "de", "bc")]),
    ("spark", "SELECT INSTR('abcabc', 'b'), LOCATE('b', 'abcabc', 3), LOCATE('z', 'abc')", [(2, 5, 0)]),
    ("spark", "SELECT LPAD('abc', 5, '*'), RPAD('abcdef', 2, '*')", [("**abc", "ab")]),
    ("spark", "SELECT CONCAT('a', NULL), 'a' || NULL, CONCAT_WS('-', 'a', NULL, 'b')", [(None, None, "a-b")]),
    ("spark", "SELECT ROUND(2.5), ROUND(-2.5), BROUND(2.5), BROUND(3.5)", [(3, -3, 2, 4)]),
    ("spark", "SELECT NVL(NULL, 1), NVL2(NULL, 'a', 'b'), IF(1 > 2, 'a', 'b')", [(1, "b", "b")]),
    ("spark", "SELECT GREATEST(1, NULL, 3), LEAST(NULL, 2)", [(3, 2)]),
    ("spark", "SELECT 'abc' RLIKE '^a', REGEXP_EXTRACT('ab12cd', '([0-9]+)', 1)", [(True, "12")]),
    ("spark", "SELECT LENGTH('ab  '), CHAR_LENGTH('ab  '), ASCII('A'), CHR(65)", [(4, 4, 65, "A")]),
    ("spark", "SELECT INITCAP('hello wORLD'), REPEAT('ab', 2), REVERSE('abc')", [("Hello World", "abab", "cba")]),
    ("spark", "SELECT NULL <=> NULL, 1 <=> NULL", [(True, False)]),
    ("spark", "SELECT LOG(2, 8), LN(1), POWER(2, 3)", [(3, 0, 8)]),
    ("spark", "SELECT CAST('12' AS INT) + 1, CAST('x' AS INT)", [(13, None)]),
    ("spark", "SELECT TRY_CAST('x' AS INT)", None),
    ("spark", "SELECT n / 2, n DIV 2 FROM vals ORDER BY id", [(3.5, 3), (-3.5, -3), (None, None), (0, 0), (1.5, 1)]),
    ("spark", "SELECT AVG(n), SUM(n), COUNT(s) FROM vals", [(0.75, 3, 4)]),
    ("hive", "SELECT 7 / 2, 7 DIV 2, PMOD(-7, 3)", [(3.5, 3, 2)]),
    ("hive", "SELECT SUBSTR('abcdef', -2), INSTR('abcabc', 'c'), LOCATE('b', 'abcabc', 3)", [("ef", 3, 5)]),
    ("hive", "SELECT CONCAT('a', NULL), NVL(NULL, 'z')", [(None, "z")]),
    ("hive", "SELECT GREATEST(1, NULL, 3)", None),
    ("hive", "SELECT CAST('x' AS INT), CAST('12' AS INT)", [(None, 12)]),
    # MySQL: `/` keeps the fraction and gives NULL when dividing by zero; SUBSTRING from 0 is
    # empty; GREATEST gives NULL with a NULL; comparisons give 1 and 0.
    ("mysql", "SELECT 7 / 2, 7 DIV 2, -7 DIV 2, -7 % 3, MOD(-7, 3)", [(3.5, 3, -3, -1, -1)]),
    ("mysql", "SELECT 1 / 0, 5 % 0", [(None, None)]),
    # DIV truncates toward zero, gives NULL for a zero divisor and takes decimals.
    ("mysql", "SELECT n DIV 2, n DIV 0, x DIV 1, 7 DIV n FROM vals ORDER BY id",
     [(3, None, 2, 1), (-3, None, -2, -1), (None, None, None, None), (0, None, 0, None), (1, None, -1, 2)]),
    ("mysql", "SELECT n / 0 FROM vals ORDER BY id", [None] * 5),
    ("mysql", "SELECT n % 0, 7 % n FROM vals ORDER BY id", [(None, 0), (None, 0), (None, None), (None, None), (None, 1)]),
    ("mysql", "SELECT SUBSTRING('abcdef', -2), SUBSTRING('abcdef', 0), SUBSTRING('abcdef', -3, 2)", [("ef", "", "de")]),
    ("mysql", "SELECT SUBSTRING(s, -3, 2) FROM vals ORDER BY id", ["ab", "", None, "b ", "rl"]),
    ("mysql", "SELECT LOCATE('b', 'abcabc', 3), INSTR('abcabc', 'c'), POSITION('b' IN 'abc')", [(5, 3, 2)]),
    ("mysql", "SELECT LPAD('abcdef', 3, '*'), RPAD('ab', 4, '*')", [("abc", "ab**")]),
    ("mysql", "SELECT CONCAT('a', NULL), CONCAT_WS('-', 'a', NULL, 'b')", [(None, "a-b")]),
    ("mysql", "SELECT IFNULL(NULL, 2), IF(1 > 2, 'a', 'b'), NULLIF(2, 2)", [(2, "b", None)]),
    ("mysql", "SELECT GREATEST(1, NULL, 3), LEAST(2, 1)", [(None, 1)]),
    ("mysql", "SELECT NULL <=> NULL, 1 <=> NULL, 1 = 1", [(1, 0, 1)]),
    ("mysql", "SELECT s <=> NULL FROM vals ORDER BY id", [0, 0, 1, 0, 0]),
    ("mysql", "SELECT ROUND(2.5), ROUND(-2.5), TRUNCATE(2.789, 1), TRUNCATE(-2.789, 0)", [(3, -3, 2.7, -2)]),
    ("mysql", "SELECT LOG(2, 8), LN(1), LOG(EXP(2))", [(3, 0, 2)]),
    ("mysql", "SELECT CHAR_LENGTH('ab  '), LENGTH('ab  '), REPEAT('ab', 2), REVERSE('abc')", [(4, 4, "abab", "cba")]),
    # LENGTH counts bytes, CHAR_LENGTH characters: one apart beyond ASCII.
    ("mysql", "SELECT LENGTH('é'), CHAR_LENGTH('é'), OCTET_LENGTH('é'), CHARACTER_LENGTH('é')", [(2, 1, 2, 1)]),
    # SQLite's LIKE ignores the case of ASCII letters.
    ("sqlite", "SELECT COUNT(*) FROM vals WHERE s LIKE 'HELLO%'", 1),
    # A backslash escapes LIKE's wildcards, and a text keeps it before them.
    ("mysql", "SELECT 'a%' LIKE 'a\\%', 'ab' LIKE 'a\\%', 'a_' LIKE 'a\\_', 'ab' LIKE 'a\\_', 'a\\%' = 'a\\%'",
     [(1, 0, 1, 0, 1)]),
    ("mysql", "SELECT GROUP_CONCAT(s ORDER BY id SEPARATOR ',') FROM vals", "abc,,ab  ,Hello World"),
    ("mysql", "SELECT GROUP_CONCAT(n ORDER BY n DESC) FROM vals", "7,3,0,-7"),
    ("mysql", "SELECT 'abc' REGEXP '^a', REGEXP_SUBSTR('ab12cd', '[0-9]+')", [(1, "12")]),
    ("mysql", "SELECT REGEXP_REPLACE('a1b22', '[0-9]+', '#')", "a#b#"),
    ("mysql", "SELECT CAST('12' AS SIGNED) + 1", 13),
    ("mysql", "SELECT n / 2 FROM vals ORDER BY id", [3.5, -3.5, None, 0, 1.5]),
    ("mysql", "SELECT AVG(n), SUM(x), COUNT(*) FROM vals", [(0.75, -1, 5)]),
    ("mysql", "SELECT ASCII('A'), CHAR(66)", [(65, "B")]),
    # A negative count gives '' in MySQL and Spark, and a NULL count NULL, where PostgreSQL and
    # DuckDB drop characters; their counts that may be negative are read back the other way.
    ("mysql", "SELECT LEFT('abc', -1), RIGHT('abc', -1), LEFT('abc', NULL)", [("", "", None)]),
    ("mysql", "SELECT LEFT(s, n - 5), RIGHT(s, n - 5) FROM vals ORDER BY id",
     [("ab", "bc"), ("", ""), (None, None), ("", ""), ("", "")]),
    ("spark", "SELECT LEFT(s, n - 5), RIGHT(s, n - 5), LEFT('abc', -1) FROM vals ORDER BY id",
     [("ab", "bc", ""), ("", "", ""), (None, None, ""), ("", "", ""), ("", "", "")]),
    ("postgres", "SELECT LEFT(s, n - 5), RIGHT(s, n - 5) FROM vals ORDER BY id",
     [("ab", "bc"), ("", ""), (None, None), ("", ""), ("Hello Wor", "llo World")]),
    ("duckdb", "SELECT LEFT(s, n - 5), RIGHT(s, -2) FROM vals ORDER BY id",
     [("ab", "c"), ("", ""), (None, None), ("", "  "), ("Hello Wor", "llo World")]),
    # PostgreSQL: `/` of integers truncates; LEFT and RIGHT of a negative count drop characters;
    # CONCAT skips NULLs and `||` does not; GREATEST skips NULLs; REGEXP_REPLACE replaces the
    # first match unless given 'g'; LOG of one argument is to base 10.
    ("postgres", "SELECT 7 / 2, -7 / 2, -7 % 3, 7.0 / 2, DIV(7, 2)", [(3, -3, -1, 3.5, 3)]),
    ("postgres", "SELECT SUBSTRING('abcdef', 0, 3), SUBSTRING('abcdef', -1, 3), SUBSTR('abc', 2, 10)",
     [("ab", "a", "bc")]),
    ("postgres", "SELECT SUBSTRING('abcdef' FROM 2 FOR 3)", "bcd"),
    ("postgres", "SELECT LENGTH('é'), CHAR_LENGTH('é'), OCTET_LENGTH('é')", [(1, 1, 2)]),
    ("postgres", "SELECT 'a%' LIKE 'a\\%', 'ab' LIKE 'a\\%', 'ab' LIKE 'a\\_', 'A*c' LIKE 'A*%'", [(True, False, False, True)]),
    ("postgres", "SELECT LEFT('abcdef', -2), RIGHT('abcdef', -2)", [("abcd", "cdef")]),
    ("postgres", "SELECT LEFT(s, -1), RIGHT(s, -3) FROM vals ORDER BY id", [("ab", ""), ("", ""), (None, None), ("ab ", " "),
                                                                        ("Hello Worl", "lo World")]),
    ("postgres", "SELECT STRPOS('abcabc', 'c'), POSITION('z' IN 'abc')", [(3, 0)]),
    ("postgres", "SELECT SPLIT_PART('a,b,c', ',', -1), SPLIT_PART('a,b,c', ',', 5)", [("c", "")]),
    ("postgres", "SELECT SPLIT_PART(s, ' ', 2) FROM vals ORDER BY id", ["", "", None, "", "World"]),
    ("postgres", "SELECT CONCAT('a', NULL, 'b'), 'a' || NULL, CONCAT_WS('-', 'a', NULL, 'b')", [("ab", None, "a-b")]),
    ("postgres", "SELECT s || 'x' FROM vals ORDER BY id", ["abcx", "x", None, "ab  x", "Hello Worldx"]),
    # ANY and ALL of a list, which MySQL and SQLite cannot say with an array, and of a query,
    # which SQLite cannot say at all: IN, NOT IN or comparisons, NULLs answered alike.
    ("postgres", "SELECT id FROM vals WHERE id = ANY (ARRAY[1, 2]) ORDER BY id", [1, 2]),
    ("postgres", "SELECT id FROM vals WHERE n <> ALL (ARRAY[7, 0]) ORDER BY id", [2, 5]),
    ("postgres", "SELECT id FROM vals WHERE n > ANY (ARRAY[2, 5]) ORDER BY id", [1, 5]),
    ("postgres", "SELECT id FROM vals WHERE id = ANY (SELECT n FROM vals) ORDER BY id", [3]),
    ("postgres", "SELECT id FROM vals WHERE id <> ALL (SELECT n FROM vals WHERE n IS NOT NULL) ORDER BY id", [1, 2, 4, 5]),
    # An aggregate's FILTER, which MySQL lacks: the filtered value as CASE, NULL elsewhere.
    ("postgres", "SELECT COUNT(*) FILTER (WHERE n > 0), SUM(n) FILTER (WHERE id > 1), MAX(id) FILTER (WHERE s <> '') FROM vals",
     [(2, -4, 5)]),
    # SIMILAR TO with a pattern LIKE reads alike, where the engine has no SIMILAR TO.
    ("postgres", "SELECT id FROM vals WHERE s SIMILAR TO 'ab%' ORDER BY id", [1, 4]),
    ("postgres", "SELECT id FROM vals WHERE s NOT SIMILAR TO 'a_c' ORDER BY id", [2, 4, 5]),
    # LIMIT ALL or NULL, and an OFFSET alone: MySQL and SQLite read neither.
    ("postgres", "SELECT id FROM vals ORDER BY id LIMIT ALL", [1, 2, 3, 4, 5]),
    ("postgres", "SELECT id FROM vals ORDER BY id LIMIT ALL OFFSET 3", [4, 5]),
    ("postgres", "SELECT id FROM vals ORDER BY id OFFSET 3", [4, 5]),
    ("postgres", "SELECT id FROM vals ORDER BY id LIMIT NULL OFFSET 4", [5]),
    ("postgres", "SELECT id FROM vals UNION SELECT id FROM vals ORDER BY id OFFSET 3", [4, 5]),
    ("postgres", "SELECT id FROM vals UNION SELECT id FROM vals ORDER BY id LIMIT ALL OFFSET 2", [3, 4, 5]),
    ("postgres", "SELECT GREATEST(1, NULL, 3), LEAST(NULL, 2)", [(3, 2)]),
    ("postgres", "SELECT GREATEST(n, 1) FROM vals ORDER BY id", [7, 1, 1, 1, 3]),
    ("postgres", "SELECT ROUND(2.5), ROUND(-2.5), ROUND(1234.567, -2), TRUNC(2.789, 1)", [(3, -3, 1200, 2.7)]),
    ("postgres", "SELECT CEIL(-2.5), FLOOR(-2.5), SIGN(-2.5), ABS(-2.5)", [(-2, -3, -1, 2.5)]),
    ("postgres", "SELECT LOG(2, 8), LOG(100), LN(1), EXP(0), POWER(2, 10), SQRT(16)", [(3, 2, 0, 1, 1024, 4)]),
    ("postgres", "SELECT INITCAP('hello wORLD'), REPEAT('ab', 2), REVERSE('abc')", [("Hello World", "abab", "cba")]),
    ("postgres", "SELECT BTRIM('xxabxx', 'x'), LTRIM('xxabxx', 'x'), RTRIM('xxabxx', 'x')", [("ab", "abxx", "xxab")]),
    ("postgres", "SELECT TRIM(LEADING 'x' FROM 'xxab'), TRIM(TRAILING FROM 'ab  '), TRIM(BOTH 'x' FROM 'xabx')",
     [("ab", "ab", "ab")]),
    ("postgres", "SELECT LPAD('abcdef', 3, '*'), RPAD('ab', 4, '*')", [("abc", "ab**")]),
    ("postgres", "SELECT 1 = 1, NULL IS DISTINCT FROM NULL, 1 IS DISTINCT FROM NULL", [(True, False, True)]),
    ("postgres", "SELECT CAST('12' AS INT) + 1, '12'::INT * 2", [(13, 24)]),
    ("postgres", "SELECT AVG(n), SUM(n), COUNT(n) FROM vals", [(0.75, 3, 4)]),
    ("postgres", "SELECT COUNT(*), SUM(n), AVG(n), MAX(s) FROM vals WHERE id > 10", [(0, None, None, None)]),
    ("postgres", "SELECT STRING_AGG(s, ',' ORDER BY id) FROM vals", "abc,,ab  ,Hello World"),
    ("postgres", "SELECT REGEXP_REPLACE('a1b22', '[0-9]+', '#'), REGEXP_REPLACE('a1b22', '[0-9]+', '#', 'g')",
     [("a#b22", "a#b#")]),
    ("postgres", "SELECT 'abc' ~ '^a', 'abc' ~* '^A'", [(True, True)]),
    ("postgres", "SELECT CHR(65), ASCII('a'), LENGTH('ab  '), CHAR_LENGTH(s) FROM vals WHERE id = 4",
     [("A", 97, 4, 4)]),
    ("postgres", "SELECT n / 2, n % 3 FROM vals ORDER BY id", [(3, 1), (-3, -1), (None, None), (0, 0), (1, 0)]),
    # DuckDB: `/` keeps the fraction and `//` truncates; CONCAT skips NULLs; GREATEST skips
    # NULLs; LOG of one argument is to base 10.
    ("duckdb", "SELECT 7 / 2, 7 // 2, -7 % 3", [(3.5, 3, -1)]),
    # Its // of other numbers is their quotient as a double.
    ("duckdb", "SELECT 7.5 // 2, -7.5 // 2, CAST(x AS DOUBLE) // 2 FROM vals WHERE id = 1", [(3.75, -3.75, 1.25)]),
    ("duckdb", "SELECT n / 2 FROM vals ORDER BY id", [3.5, -3.5, None, 0, 1.5]),
    ("duckdb", "SELECT CONCAT('a', NULL, 'b'), 'a' || NULL", [("ab", None)]),
    ("duckdb", "SELECT GREATEST(1, NULL, 3), LEAST(NULL, 2)", [(3, 2)]),
    ("duckdb", "SELECT ROUND(2.5), ROUND(-2.5), TRUNC(-2.7)", [(3, -3, -2)]),
    ("duckdb", "SELECT STRPOS('abcabc', 'c'), INSTR('abcabc', 'b'), LEFT('abcdef', 2), RIGHT('abcdef', 2)",
     [(3, 2, "ab", "ef")]),
    ("duckdb", "SELECT SPLIT_PART('a,b,c', ',', -1), SPLIT_PART('a,b,c', ',', 5)", [("c", "")]),
    ("duckdb", "SELECT IF(1 > 2, 'a', 'b'), IFNULL(NULL, 2)", [("b", 2)]),
    ("duckdb", "SELECT LOG(100), LOG2(8), LN(1)", [(2, 3, 0)]),
    ("duckdb", "SELECT STRING_AGG(s, ',' ORDER BY id) FROM vals", "abc,,ab  ,Hello World"),
    ("duckdb", "SELECT AVG(n), SUM(n) FROM vals", [(0.75, 3)]),
    # ClickHouse: `/` keeps the fraction, intDiv truncates; concat gives NULL with a NULL.
    ("clickhouse", "SELECT 7 / 2, intDiv(7, 2), -7 % 3", [(3.5, 3, -1)]),
    ("clickhouse", "SELECT substring('abcdef', -2), substring('abcdef', 2, 3)", [("ef", "bcd")]),
    ("clickhouse", "SELECT position('abcabc', 'c'), position('abc', 'z')", [(3, 0)]),
    ("clickhouse", "SELECT ifNull(NULL, 1), if(1 > 2, 'a', 'b'), multiIf(1 > 2, 'a', 2 > 1, 'b', 'c')",
     [(1, "b", "b")]),
    ("clickhouse", "SELECT lower('AbC'), upper('AbC'), reverse('abc'), repeat('ab', 2), length('ab  ')",
     [("abc", "ABC", "cba", "abab", 4)]),
    ("clickhouse", "SELECT avg(n), sum(n), count(s) FROM vals", [(0.75, 3, 4)]),
    ("clickhouse", "SELECT n / 2 FROM vals ORDER BY id", [3.5, -3.5, None, 0, 1.5]),
    # A Bool's text is true or false, a comparison's (a UInt8) 1 or 0.
    ("clickhouse", "SELECT CAST(CAST(n + 0 AS Bool) AS String), CAST(CAST(n > 0 AS Bool) AS String), CAST(n > 0 AS String) "
     "FROM vals ORDER BY id", [("true", "true", "1"), ("true", "false", "0"), (None, None, None), ("false", "false", "0"),
                               ("true", "true", "1")]),
    # Presto and Trino: `/` of integers truncates; strpos finds the n-th match; split_part past
    # the last field and GREATEST with a NULL give NULL.
    ("presto", "SELECT 7 / 2, -7 / 2, -7 % 3, MOD(-7, 3)", [(3, -3, -1, -1)]),
    ("presto", "SELECT n / 2 FROM vals ORDER BY id", [3, -3, None, 0, 1]),
    ("presto", "SELECT STRPOS('abcabc', 'c'), STRPOS('abcabc', 'b', 2)", [(3, 5)]),
    ("presto", "SELECT SPLIT_PART('a,b,c', ',', 2), SPLIT_PART('a,b,c', ',', 5)", [("b", None)]),
    ("presto", "SELECT CONCAT('a', NULL), GREATEST(1, NULL, 3)", [(None, None)]),
    ("presto", "SELECT ROUND(2.5), ROUND(-2.5), TRUNCATE(2.789)", [(3, -3, 2)]),
    ("presto", "SELECT IF(1 > 2, 'a', 'b'), COALESCE(NULL, 2), NULLIF(2, 2)", [("b", 2, None)]),
    ("presto", "SELECT TRY_CAST('x' AS INTEGER), TRY_CAST('12' AS INTEGER)", [(None, 12)]),
    ("presto", "SELECT REGEXP_LIKE('abc', '^a'), REGEXP_EXTRACT('ab12cd', '[0-9]+'), "
               "REGEXP_REPLACE('a1b22', '[0-9]+', '#')", [(True, "12", "a#b#")]),
    ("presto", "SELECT LPAD('abcdef', 3, '*'), RPAD('ab', 4, '*'), LENGTH('ab  ')", [("abc", "ab**", 4)]),
    ("presto", "SELECT LOG(2, 8), LN(1), POWER(2, 3)", [(3, 0, 8)]),
    ("presto", "SELECT AVG(n), SUM(n) FROM vals", [(0.75, 3)]),
    ("trino", "SELECT 7 / 2, SUBSTR('abcdef', -2), STRPOS('abc', 'z')", [(3, "ef", 0)]),
    ("trino", "SELECT LISTAGG(s, ',') WITHIN GROUP (ORDER BY id) FROM vals", "abc,,ab  ,Hello World"),
]

# The targets that refuse a case, with the note their transpile records.
_DIVIDED_AS_DOUBLE = ("Unsupported: a division of a value of unknown type, exact where it is a decimal and a double "
                      "in DuckDB, is not supported in duckdb")
_SNOWFLAKE_QUOTIENT = "Unsupported: Snowflake's exact quotient of a value of unknown type (a double in DuckDB) is not supported in duckdb"
_SNOWFLAKE_QUOTIENT_SQLITE = ("Unsupported: Snowflake's exact quotient of a value of unknown type (a double in SQLite) is "
                              "not supported in sqlite")


def _snowflake_own_places(name):
    return (f"Unsupported: Snowflake's quotient of a value of unknown type, exact to places of its own, is not supported "
            f"in {name}")


# MySQL keeps four places of a quotient more than its dividend's; DuckDB's and SQLite's doubles
# of such sums may be a last place apart (here they tie).
_COMPARED_QUOTIENTS = {
    "mysql": "Unsupported: a quotient of exact numbers, which MySQL keeps to four places more than the dividend's, "
             "is not supported in mysql",
    **{target: "Unsupported: a sum or product of Oracle's exact quotients taken as a key or compared for equality, "
               f"which {name} divides as doubles, is not supported in {target}"
       for target, name in (("duckdb", "DuckDB"), ("sqlite", "SQLite"))}}

_POWER_TEXT = "Oracle's text of a quotient, an average, a median, a power or a deviation, of up to 40 digits"
_PAST_DECIMAL = "Oracle's exact power of more digits than the target's DECIMAL holds"
_POWER_OF_POWER = "Oracle's exact power of a product or a power, whose digits the target's DECIMAL may not hold"

REFUSED = {
    # Only PostgreSQL holds these exact powers and rounds them as Oracle does.
    ("oracle", "SELECT TO_CHAR(POWER(POWER(12345678.90, 2), 3)), TO_CHAR(POWER(POWER(POWER(1.25, 3), 3), 3))"): {
        "sqlite": f"Unsupported: {_POWER_TEXT}, is not supported in sqlite",
        "mysql": f"Unsupported: {_PAST_DECIMAL}; {_POWER_TEXT}, is not supported in mysql",
        "duckdb": f"Unsupported: {_PAST_DECIMAL}; {_POWER_TEXT},; {_POWER_OF_POWER} is not supported in duckdb"},
    ("oracle", "SELECT id FROM vals WHERE 2 + id / 3 = -1 + id * 10 / 3 AND 2 + 1 / 3 = -1 + 10 / 3 ORDER BY id"):
        _COMPARED_QUOTIENTS,
    ("oracle", "SELECT COUNT(CASE WHEN x / 3 = -2.5 / 3 THEN 1 END), COUNT(CASE WHEN x / 3 < -2.5 / 3 THEN 1 END), "
               "SUM(CASE WHEN 2.5 / 3 + x / 3 = 0 THEN id END) FROM vals"): _COMPARED_QUOTIENTS,
    ("oracle", "SELECT NULLIF(x, (2.5 / 3) * -3), CASE WHEN x IN ((2.5 / 3) * -3, 7) THEN 1 ELSE 0 END FROM vals "
               "ORDER BY id"): _COMPARED_QUOTIENTS,
    ("oracle", "SELECT (x / 3 + 1234567890123) - 1234567890123 FROM vals ORDER BY id"): {
        "mysql": _COMPARED_QUOTIENTS["mysql"],
        **{target: f"Unsupported: Oracle's exact quotient in a sum beside values that may be much larger, which {name} "
                   f"divides as doubles, is not supported in {target}"
           for target, name in (("duckdb", "DuckDB"), ("sqlite", "SQLite"))}},
    ("oracle", "SELECT COUNT(DISTINCT GREATEST(x, 2.5) / 3), COUNT(DISTINCT x / 3) FROM vals"): {
        "mysql": "Unsupported: a quotient of exact numbers, which MySQL keeps to four places more than the dividend's, "
                 "is not supported in mysql"},
    # T-SQL's AVG of integers truncates, and a column's type is not known without a schema.
    **{("tsql", sql): {target: f"Unsupported: {what} is not supported in {name}"
                       for target, name in (("sqlite", "sqlite"), ("postgres", "postgresql"), ("mysql", "mysql"))}
       for sql, what in (("SELECT COUNT(n), SUM(n), AVG(n) FROM vals", "T-SQL's AVG of values of unknown type"),
                         ("SELECT COUNT(*), SUM(n), AVG(n) FROM vals WHERE id > 10",
                          "T-SQL's AVG of values of unknown type"),
                         # the other engines' LIKE reads brackets as themselves
                         ("SELECT id FROM vals WHERE s LIKE '[a-c]%' ORDER BY id",
                          "LIKE with a [character set] in its pattern"),
                         ("SELECT IIF(s LIKE '[^a]%', 1, 0), IIF(s LIKE '%[ ]', 1, 0), IIF(s LIKE '_[a-c]%', 1, 0) FROM vals "
                          "ORDER BY id", "LIKE with a [character set] in its pattern"))},
    # ClickHouse's aggregate of a column that is not Nullable gives 0 or nan over no rows.
    ("clickhouse", "SELECT avg(n), sum(n), count(s) FROM vals"): {
        target: "Unsupported: a ClickHouse aggregate over no rows (0, nan or a default for a column that is not "
                f"Nullable) is not supported in {name}"
        for target, name in (("sqlite", "sqlite"), ("postgres", "postgresql"), ("mysql", "mysql"), ("duckdb", "duckdb"))},
    # Their quotient of a decimal column is exact, DuckDB's a double.
    **{(source, sql): {"mysql": "Unsupported: integer division of values of unknown type is not supported in mysql",
                       "duckdb": _DIVIDED_AS_DOUBLE}
       for source, sql in (("tsql", "SELECT n / 2, n % 3 FROM vals ORDER BY id"),
                           ("postgres", "SELECT n / 2, n % 3 FROM vals ORDER BY id"),
                           ("presto", "SELECT n / 2 FROM vals ORDER BY id"))},
    # Snowflake's quotient of a NUMBER column is exact to its own places, DuckDB's and SQLite's a
    # double, MySQL's of four places more than its dividend's and PostgreSQL's of twenty (the
    # same number where the quotient by the literal ends within them, as by 2, SQLite's too).
    **{("snowflake", sql): {"duckdb": _SNOWFLAKE_QUOTIENT,
                            **({} if ends else {"sqlite": _SNOWFLAKE_QUOTIENT_SQLITE,
                                                **{target: _snowflake_own_places(name)
                                                   for target, name in (("postgres", "postgresql"), ("mysql", "mysql"))}})}
       for sql, ends in (("SELECT CEIL(n, 1), FLOOR(n / 2, 0) FROM vals ORDER BY id", True),
                         ("SELECT CAST(n / -14 AS INT), CAST(n / 14 AS INT) FROM vals WHERE id = 1", False),
                         ("SELECT n / 2 FROM vals ORDER BY id", True),
                         ("SELECT CAST(NULLIF(2.5, n / 3) AS INT), CAST(NULLIF(n / 2 - 1, 0) AS INT) FROM vals "
                          "WHERE id = 5", False))},
    # Oracle's TRUNC of one value cuts a DATE to its day and a number to its integer.
    ("oracle", "SELECT TRUNC(x), ROUND(x) FROM vals ORDER BY id"): {
        target: "Unsupported: TRUNC of a value of unknown type, which Oracle cuts to its day where it is a date, is not "
                f"supported in {name}"
        for target, name in (("sqlite", "sqlite"), ("postgres", "postgresql"), ("mysql", "mysql"), ("duckdb", "duckdb"))},
    ("snowflake", "SELECT SPLIT_PART('a,b,c', ',', 2), SPLIT_PART('a,b,c', ',', -1), SPLIT_PART('a,b,c', ',', 5)"): {
        "sqlite": "Unsupported: SPLIT_PART is not supported in sqlite",
    },
    # MariaDB and SQLite have no call that fails on a day the month lacks.
    ("bigquery", "SELECT DATE(2024, 2, 28 + 1) = DATE '2024-02-29'"): {
        target: f"Unsupported: BigQuery's DATE of a year, month and day is not supported in {name}"
        for target, name in (("sqlite", "sqlite"), ("mysql", "mysql"))},
    ("snowflake", "SELECT SPLIT_PART('a,b,c', ',', 0), SPLIT_PART('a,b,c', ',', 1)"): {
        "sqlite": "Unsupported: SPLIT_PART is not supported in sqlite",
    },
    # PostgreSQL's TO_DATE fails on a text that is no date, MariaDB's STR_TO_DATE reads
    # '2024-02-30' and fails in a change under its strict mode, SQLite parses by no format.
    ("snowflake", "SELECT TRY_TO_DATE('2024-13-01', 'YYYY-MM-DD'), TRY_TO_DATE('2024-02-30', 'YYYY-MM-DD')"): {
        target: f"Generation error: TRY_TO_DATE is not supported in {name}; TRY_TO_DATE is not supported in {name}"
        for target, name in (("sqlite", "sqlite"), ("postgres", "postgresql"), ("mysql", "mysql"))},
    ("postgres", "SELECT SPLIT_PART('a,b,c', ',', -1), SPLIT_PART('a,b,c', ',', 5)"): {
        "sqlite": "Unsupported: SPLIT_PART is not supported in sqlite",
    },
    ("postgres", "SELECT SPLIT_PART(s, ' ', 2) FROM vals ORDER BY id"): {
        "sqlite": "Unsupported: SPLIT_PART is not supported in sqlite",
    },
    ("duckdb", "SELECT SPLIT_PART('a,b,c', ',', -1), SPLIT_PART('a,b,c', ',', 5)"): {
        "sqlite": "Unsupported: SPLIT_PART is not supported in sqlite",
    },
    ("presto", "SELECT SPLIT_PART('a,b,c', ',', 2), SPLIT_PART('a,b,c', ',', 5)"): {
        "sqlite": "Unsupported: SPLIT_PART is not supported in sqlite",
    },
    ("tsql", "SELECT REPLICATE('ab', 3), REVERSE('abc')"): {
        "sqlite": "Unsupported: REVERSE is not supported in sqlite",
    },
    ("tsql", "SELECT STRING_AGG(s, ',') WITHIN GROUP (ORDER BY id DESC) FROM vals"): {
        "sqlite": "Unsupported: an ordered string aggregation is not supported in sqlite",
    },
    ("oracle", "SELECT INSTR('abcabc', 'b', 1, 2)"): {
        "sqlite": "Unsupported: a substring search for a later occurrence is not supported in sqlite",
        "postgres": "Unsupported: a string position of a later occurrence is not supported in postgresql",
        "mysql": "Generation error: LOCATE has no place for a substring search's occurrence; it was left out",
    },
    ("oracle", "SELECT INSTR(CASE WHEN EXISTS (SELECT 1 FROM vals) THEN 'abcabc' END, 'b', 1, 2)"): {
        "duckdb": "Unsupported: a substring search for a later occurrence is not supported in duckdb",
        "sqlite": "Unsupported: a substring search for a later occurrence is not supported in sqlite",
        "postgres": "Unsupported: a string position of a later occurrence is not supported in postgresql",
        "mysql": "Generation error: LOCATE has no place for a substring search's occurrence; it was left out",
    },
    ("oracle", "SELECT INSTR('aaaa', 'aa', 1, 3)"): {
        "sqlite": "Unsupported: a substring search for a later occurrence is not supported in sqlite",
        "postgres": "Unsupported: a string position of a later occurrence is not supported in postgresql",
        "mysql": "Generation error: LOCATE has no place for a substring search's occurrence; it was left out",
    },
    ("oracle", "SELECT INITCAP('hello wORLD')"): {
        "sqlite": "Unsupported: INITCAP is not supported in sqlite",
        "mysql": "Unsupported: INITCAP is not supported in mysql",
    },
    ("postgres", "SELECT INITCAP('don''t a-b3c éLAN x_y')"): {
        "sqlite": "Unsupported: INITCAP is not supported in sqlite",
        "mysql": "Unsupported: INITCAP is not supported in mysql",
    },
    ("oracle", "SELECT REGEXP_REPLACE('a1b22', '[0-9]+', '#')"): {
        "sqlite": "Unsupported: REGEXP_REPLACE is not supported in sqlite",
    },
    ("oracle", "SELECT REGEXP_REPLACE('abbc', 'b+', ''), REGEXP_REPLACE('abbc', 'b+')"): {
        "sqlite": "Unsupported: REGEXP_REPLACE is not supported in sqlite",
    },
    ("oracle", "SELECT REGEXP_SUBSTR('ab12cd', '[0-9]+')"): {
        "sqlite": "Unsupported: REGEXP_SUBSTR is not supported in sqlite",
    },
    ("oracle", "SELECT COUNT(*) FROM vals WHERE REGEXP_LIKE(s, '^a')"): {
        "sqlite": "Unsupported: REGEXP_LIKE is not supported in sqlite",
    },
    ("presto", "SELECT REGEXP_SUBSTR('xAbab', 'ab', 1, 1, 'i')"): {
        "sqlite": "Unsupported: REGEXP_EXTRACT is not supported in sqlite",
    },
    ("spark", "SELECT REGEXP_SUBSTR(s, 'L+', 1, 1, 'i') FROM vals WHERE id = 5"): {
        "sqlite": "Unsupported: REGEXP_SUBSTR is not supported in sqlite",
    },
    ("oracle", "SELECT REGEXP_SUBSTR(s, 'l+'), REGEXP_SUBSTR(s, '[a-z]', 3) FROM vals WHERE id IN (1, 4, 5) ORDER BY id"): {
        "sqlite": "Unsupported: REGEXP_SUBSTR is not supported in sqlite",
    },
    ("snowflake", "SELECT REGEXP_SUBSTR(s, 'o.'), REGEXP_SUBSTR(s, 'o.', 6) FROM vals ORDER BY id"): {
        "sqlite": "Unsupported: REGEXP_SUBSTR is not supported in sqlite",
    },
    ("oracle", "SELECT LISTAGG(s, ',') WITHIN GROUP (ORDER BY id) FROM vals WHERE id <> 2"): {
        "sqlite": "Unsupported: an ordered string aggregation is not supported in sqlite",
    },
    ("snowflake", "SELECT TRY_CAST('12' AS INT), TRY_CAST('x' AS INT), TRY_TO_NUMBER('x')"): {
        "sqlite": "Unsupported: TRY_CAST (CAST does not give NULL for values it cannot convert) is not supported "
            "in sqlite",
        "postgres": "Unsupported: TRY_CAST (CAST does not give NULL for values it cannot convert) is not supported "
            "in postgresql",
        "mysql": "Unsupported: TRY_CAST (CAST does not give NULL for values it cannot convert) is not supported in "
            "mysql",
    },
    ("snowflake", "SELECT REGEXP_SUBSTR('ab12cd', '[0-9]+'), REGEXP_REPLACE('a1b22', '[0-9]+', '#')"): {
        "sqlite": "Unsupported: REGEXP_SUBSTR is not supported in sqlite",
    },
    ("snowflake", "SELECT INITCAP('hello wORLD'), REPEAT('ab', 2), REVERSE('abc')"): {
        "sqlite": "Unsupported: INITCAP; REVERSE is not supported in sqlite",
        "mysql": "Unsupported: INITCAP is not supported in mysql",
    },
    ("snowflake", "SELECT REGEXP_LIKE('abc', 'a.*'), RLIKE('abc', 'b')"): {
        "sqlite": "Unsupported: REGEXP_LIKE is not supported in sqlite",
    },
    ("snowflake", "SELECT LISTAGG(s, ',') WITHIN GROUP (ORDER BY id) FROM vals"): {
        "sqlite": "Unsupported: an ordered string aggregation is not supported in sqlite",
    },
    ("snowflake", "SELECT LISTAGG(s, ',') WITHIN GROUP (ORDER BY id) FROM vals WHERE id > 10"): {
        "sqlite": "Unsupported: an ordered string aggregation is not supported in sqlite",
    },
    ("snowflake", "SELECT LISTAGG(s, '-') OVER (PARTITION BY id) FROM vals ORDER BY id"): {
        "mysql": "Unsupported: a string aggregation in a window is not supported in mysql",
    },
    ("bigquery", "SELECT CAST(n AS STRING) FROM vals WHERE id = 1"): {
        target: f"Unsupported: BigQuery's text of a value of unknown type (a NUMERIC's has no trailing zeros) is not "
                f"supported in {name}" for target, name in (("sqlite", "sqlite"), ("postgres", "postgresql"),
                                                            ("mysql", "mysql"), ("duckdb", "duckdb"))
    },
    ("bigquery", "SELECT CAST(CASE DATE_DIFF(DATE '2024-01-31', DATE '2024-01-01', WEEK) WHEN 7 THEN NUMERIC '2.5' "
     "ELSE TRUNC(NUMERIC '2.5') END AS STRING)"): {
        "sqlite": "Unsupported: BigQuery's text of a NUMERIC (with no trailing zeros) of a value too large to write "
                  "twice, or that may give another value, is not supported in sqlite"},
    ("bigquery", "SELECT CAST(-0.5 * 0 AS STRING), CAST(CEIL(-0.5) AS STRING), CAST(AVG(ABS(-7)) AS STRING)"): {
        target: f"Unsupported: a double written as text, whose digits and exponent the source writes otherwise, is "
                f"not supported in {target}" for target in ("sqlite", "mysql")
    },
    ("bigquery", "SELECT CAST(AVG(MOD(0, -3)) AS STRING), CAST(SQRT(CAST(2 AS NUMERIC)) AS STRING)"): {
        target: f"Unsupported: a double written as text, whose digits and exponent the source writes otherwise, is "
                f"not supported in {target}" for target in ("sqlite", "mysql")
    },
    ("bigquery", "SELECT CAST(AVG(EXTRACT(DAY FROM DATE '2024-02-29') + 1) AS STRING), CAST(AVG(STRPOS('abc', 'c')) AS STRING)"): {
        target: f"Unsupported: a double written as text, whose digits and exponent the source writes otherwise, is "
                f"not supported in {target}" for target in ("sqlite", "mysql")
    },
    ("bigquery", "SELECT CAST(AVG(GREATEST(1, DATE_DIFF(DATE '2024-03-31', DATE '2024-02-29', MONTH))) AS STRING), "
     "CAST(AVG(SIGN(STRPOS('abc', 'c'))) AS STRING)"): {
        target: f"Unsupported: a double written as text, whose digits and exponent the source writes otherwise, is "
                f"not supported in {target}" for target in ("sqlite", "mysql", "duckdb")
    },
    ("bigquery", "SELECT CAST(AVG(IFNULL(DIV(7, -4), 7)) AS STRING)"): {
        target: f"Unsupported: a double written as text, whose digits and exponent the source writes otherwise, is "
                f"not supported in {target}" for target in ("sqlite", "mysql", "duckdb")
    },
    ("bigquery", "SELECT CAST(AVG(DIV(a.id, 1)) AS STRING) FROM vals AS a CROSS JOIN vals AS b WHERE a.id + b.id <= 8"): {
        target: f"Unsupported: a double written as text, whose digits and exponent the source writes otherwise, is "
                f"not supported in {target}" for target in ("sqlite", "mysql", "duckdb")
    },
    ("bigquery", "SELECT CAST(AVG(SIGN(n)) AS STRING) FROM vals WHERE id = 1"): {
        target: f"Unsupported: BigQuery's text of a value of unknown type (a NUMERIC's has no trailing zeros) is not "
                f"supported in {name}" for target, name in (("sqlite", "sqlite"), ("postgres", "postgresql"),
                                                            ("mysql", "mysql"), ("duckdb", "duckdb"))
    },
    ("bigquery", "SELECT CAST(POW(n, 2) AS STRING) FROM vals WHERE id = 1"): {
        target: f"Unsupported: BigQuery's text of a value of unknown type (a NUMERIC's has no trailing zeros) is not "
                f"supported in {name}" for target, name in (("sqlite", "sqlite"), ("postgres", "postgresql"),
                                                            ("mysql", "mysql"), ("duckdb", "duckdb"))
    },
    ("bigquery", "SELECT CAST(x AS INT64) FROM vals WHERE id = 5"): {
        target: f"Unsupported: BigQuery's cast to an integer of a value of unknown type (a FLOAT64's tie goes away "
                f"from zero) is not supported in {name}"
        for target, name in (("postgres", "postgresql"), ("mysql", "mysql"), ("duckdb", "duckdb"))
    },
    ("bigquery", "SELECT IEEE_DIVIDE(7, 2)"): {
        "sqlite": "Unsupported: IEEE_DIVIDE is not supported in sqlite",
        "postgres": "Unsupported: IEEE_DIVIDE is not supported in postgresql",
        "mysql": "Unsupported: IEEE_DIVIDE is not supported in mysql",
    },
    ("bigquery", "SELECT STRING_AGG(s, ',' ORDER BY id) FROM vals"): {
        "sqlite": "Unsupported: an ordered string aggregation is not supported in sqlite",
    },
    ("bigquery", "SELECT REGEXP_CONTAINS('abc', 'b'), REGEXP_EXTRACT('ab12cd', '[0-9]+')"): {
        "sqlite": "Unsupported: REGEXP_EXTRACT is not supported in sqlite",
    },
    ("bigquery", "SELECT REGEXP_REPLACE('a1b22', '[0-9]+', '#')"): {
        "sqlite": "Unsupported: REGEXP_REPLACE is not supported in sqlite",
    },
    ("bigquery", "SELECT INITCAP('hello wORLD'), REPEAT('ab', 2), REVERSE('abc')"): {
        "sqlite": "Unsupported: INITCAP; REPEAT; REVERSE is not supported in sqlite",
        "mysql": "Unsupported: INITCAP is not supported in mysql",
    },
    ("spark", "SELECT 'abc' RLIKE '^a', REGEXP_EXTRACT('ab12cd', '([0-9]+)', 1)"): {
        "sqlite": "Unsupported: REGEXP_EXTRACT is not supported in sqlite",
        "mysql": "Unsupported: REGEXP_EXTRACT of a group is not supported in mysql",
    },
    ("spark", "SELECT INITCAP('hello wORLD'), REPEAT('ab', 2), REVERSE('abc')"): {
        "sqlite": "Unsupported: INITCAP; REVERSE is not supported in sqlite",
        "mysql": "Unsupported: INITCAP is not supported in mysql",
    },
    ("mysql", "SELECT n / 0 FROM vals ORDER BY id"): {
        "postgres": "Unsupported: MySQL's exact quotient of values of unknown type is not supported in postgresql",
    },
    ("mysql", "SELECT CHAR_LENGTH('ab  '), LENGTH('ab  '), REPEAT('ab', 2), REVERSE('abc')"): {
        "sqlite": "Unsupported: REVERSE is not supported in sqlite",
    },
    ("mysql", "SELECT GROUP_CONCAT(s ORDER BY id SEPARATOR ',') FROM vals"): {
        "sqlite": "Unsupported: an ordered string aggregation is not supported in sqlite",
    },
    ("mysql", "SELECT GROUP_CONCAT(n ORDER BY n DESC) FROM vals"): {
        "sqlite": "Unsupported: an ordered string aggregation is not supported in sqlite",
    },
    ("mysql", "SELECT 'abc' REGEXP '^a', REGEXP_SUBSTR('ab12cd', '[0-9]+')"): {
        "sqlite": "Unsupported: REGEXP_SUBSTR is not supported in sqlite",
    },
    ("mysql", "SELECT REGEXP_REPLACE('a1b22', '[0-9]+', '#')"): {
        "sqlite": "Unsupported: REGEXP_REPLACE is not supported in sqlite",
    },
    ("mysql", "SELECT n / 2 FROM vals ORDER BY id"): {
        "postgres": "Unsupported: MySQL's exact quotient of values of unknown type is not supported in postgresql",
    },
    ("postgres", "SELECT INITCAP('hello wORLD'), REPEAT('ab', 2), REVERSE('abc')"): {
        "sqlite": "Unsupported: INITCAP; REVERSE is not supported in sqlite",
        "mysql": "Unsupported: INITCAP is not supported in mysql",
    },
    ("postgres", "SELECT STRING_AGG(s, ',' ORDER BY id) FROM vals"): {
        "sqlite": "Unsupported: an ordered string aggregation is not supported in sqlite",
    },
    ("postgres", "SELECT REGEXP_REPLACE('a1b22', '[0-9]+', '#'), REGEXP_REPLACE('a1b22', '[0-9]+', '#', 'g')"): {
        "sqlite": "Unsupported: REGEXP_REPLACE is not supported in sqlite",
    },
    ("postgres", "SELECT 'abc' ~ '^a', 'abc' ~* '^A'"): {
        "sqlite": "Unsupported: REGEXP_LIKE is not supported in sqlite",
    },
    ("duckdb", "SELECT 7 / 2, 7 // 2, -7 % 3"): {
        "mysql": "Unsupported: DuckDB integer // conversion is not supported in mysql",
    },
    ("duckdb", "SELECT STRING_AGG(s, ',' ORDER BY id) FROM vals"): {
        "sqlite": "Unsupported: an ordered string aggregation is not supported in sqlite",
    },
    ("clickhouse", "SELECT 7 / 2, intDiv(7, 2), -7 % 3"): {
        "sqlite": "Unsupported: INTDIV is not supported in sqlite",
        "postgres": "Unsupported: INTDIV is not supported in postgresql",
        "mysql": "Unsupported: INTDIV is not supported in mysql",
    },
    ("clickhouse", "SELECT lower('AbC'), upper('AbC'), reverse('abc'), repeat('ab', 2), length('ab  ')"): {
        "sqlite": "Unsupported: REVERSE is not supported in sqlite",
    },
    ("presto", "SELECT STRPOS('abcabc', 'c'), STRPOS('abcabc', 'b', 2)"): {
        "sqlite": "Unsupported: a substring search for a later occurrence is not supported in sqlite",
        "postgres": "Unsupported: a string position of a later occurrence is not supported in postgresql",
        "mysql": "Generation error: LOCATE has no place for a substring search's occurrence; it was left out",
    },
    ("presto", "SELECT REGEXP_LIKE('abc', '^a'), REGEXP_EXTRACT('ab12cd', '[0-9]+'), REGEXP_REPLACE('a1b22', "
            "'[0-9]+', '#')"): {
        "sqlite": "Unsupported: REGEXP_LIKE is not supported in sqlite",
    },
    ("trino", "SELECT LISTAGG(s, ',') WITHIN GROUP (ORDER BY id) FROM vals"): {
        "sqlite": "Unsupported: an ordered string aggregation is not supported in sqlite",
    },
}

# DuckDB and PostgreSQL are asked the column's type when the query runs.
for _sql in ("SELECT COUNT(n), SUM(n), AVG(n) FROM vals", "SELECT COUNT(*), SUM(n), AVG(n) FROM vals WHERE id > 10"):
    del REFUSED["tsql", _sql]["postgres"]

# Faults not mended yet, each with why: the target is given text it cannot run, or that gives
# another value. One that comes to give its value fails the test until it is taken off the list.
OPEN_FAULTS = {}


# Cases written in the form the dialect reads that the engine standing in for it cannot run,
# with that text and why.
ENGINE_LIMITS = {
    # MySQL 8 replaces the first match only when given the start and the occurrence 1.
    ("postgres", "SELECT REGEXP_REPLACE('a1b22', '[0-9]+', '#'), REGEXP_REPLACE('a1b22', '[0-9]+', '#', 'g')"): {
        "mysql": ("SELECT REGEXP_REPLACE('a1b22', '[0-9]+', '#', 1, 1), REGEXP_REPLACE('a1b22', '[0-9]+', '#')",
                  "MariaDB's REGEXP_REPLACE takes no start or occurrence"),
    },
    # MariaDB's REGEXP_SUBSTR takes no start (and is '' where nothing matches, MySQL 8's NULL).
    ("oracle", "SELECT REGEXP_SUBSTR(s, 'l+'), REGEXP_SUBSTR(s, '[a-z]', 3) FROM vals WHERE id IN (1, 4, 5) ORDER BY id"): {
        "mysql": ("SELECT NULLIF(REGEXP_SUBSTR(s, 'l+'), ''), NULLIF(REGEXP_SUBSTR(s, '[a-z]', 3), '') "
                  "FROM vals WHERE id IN (1, 4, 5) "
                  "ORDER BY CASE WHEN id IS NULL THEN 1 ELSE 0 END, id",
                  "MariaDB's REGEXP_SUBSTR takes no start"),
    },
    ("snowflake", "SELECT REGEXP_SUBSTR(s, 'o.'), REGEXP_SUBSTR(s, 'o.', 6) FROM vals ORDER BY id"): {
        "mysql": ("SELECT NULLIF(REGEXP_SUBSTR(s, 'o.'), ''), NULLIF(REGEXP_SUBSTR(s, 'o.', 6), '') FROM vals "
                  "ORDER BY CASE WHEN id IS NULL THEN 1 ELSE 0 END, id",
                  "MariaDB's REGEXP_SUBSTR takes no start"),
    },
}


@pytest.fixture(scope="module")
def value_table():
    return known_values.databases(VALUE_TABLE)


@pytest.mark.parametrize("source", sorted({case[0] for case in CASES}))
def test_function_calls_give_their_values_on_every_engine(m, value_table, source):
    cases = [case for case in CASES if case[0] == source]
    wrong = known_values.wrong_outcomes(m, value_table, cases, REFUSED, OPEN_FAULTS, exact_text=True,
                                        engine_limits=ENGINE_LIMITS)
    assert not wrong, "\n".join(wrong)


# Calls DuckDB has no equal of, spelt out there, run on DuckDB now. INITCAP splits words by the
# source's delimiters (Spark's a blank, Hive's white space, Snowflake's and BigQuery's white
# space and punctuation but not an apostrophe, the others' any character but a letter or
# digit); Trino's STRPOS of a later instance is 0 past the last one and NULL for NULL.
SPELT_OUT_ON_DUCKDB = [
    ("snowflake", "SELECT INITCAP('don''t a-b x_y')", "Don't A-B X_Y"),
    ("bigquery", "SELECT INITCAP('don''t a-b x_y')", "Don't A-B X_Y"),
    ("spark", "SELECT INITCAP('a-b c_d  e')", "A-b C_d  E"),
    ("hive", "SELECT INITCAP('a-b c_d')", "A-b C_d"),
    ("oracle", "SELECT INITCAP('don''t a-b3c')", "Don'T A-B3c"),
    # A text that holds a subquery, which DuckDB binds in no lambda, is read once outside it.
    ("oracle", "SELECT INITCAP(CASE WHEN EXISTS (SELECT 1 FROM vals w WHERE w.id > v.id) THEN s ELSE 'nO mORE' END) "
               "FROM vals v ORDER BY id", ["Abc", "", None, "Ab  ", "No More"]),
    ("oracle", "SELECT INITCAP(CASE WHEN (SELECT MAX(s) FROM vals) = 'abc' THEN 'x-y zW' END), "
               "INITCAP(CASE WHEN MAX(s) IN (SELECT s FROM vals) THEN 'aB cD' END) FROM vals", [("X-Y Zw", "Ab Cd")]),
    ("postgres", "SELECT INITCAP(s) FROM vals ORDER BY id", ["Abc", "", None, "Ab  ", "Hello World"]),
    ("presto", "SELECT STRPOS(s, 'l', 2), STRPOS(s, 'l', 4) FROM vals ORDER BY id",
     [(0, 0), (0, 0), (None, None), (0, 0), (4, 0)]),
]


@pytest.fixture(scope="module")
def duckdb_values(value_table):
    return value_table["duckdb"]


@pytest.mark.parametrize("source, sql, expected", SPELT_OUT_ON_DUCKDB)
def test_spelt_out_calls_give_the_source_value_on_duckdb(m, duckdb_values, source, sql, expected):
    [written] = m.transpile(sql, read=source, write="duckdb", unsupported_level="raise")
    found = known_values.normal_rows(duckdb_values.execute(written), exact_text=True)
    assert found == known_values.expected_rows(expected, exact_text=True), written


# INITCAP read by the source's word delimiters on PostgreSQL, whose own starts a word after any
# character but a letter or digit; a NULL text stays NULL and an empty one ''.
SPELT_OUT_ON_POSTGRES = [
    ("spark", "SELECT INITCAP('a-b c_d  e')", "A-b C_d  E"),
    ("hive", "SELECT INITCAP('a-b\tc')", "A-b\tC"),
    ("snowflake", "SELECT INITCAP('don''t a-b x_y|z')", "Don't A-B X_Y|Z"),
    ("bigquery", "SELECT INITCAP('don''t a-b x[y')", "Don't A-B X[Y"),
    ("spark", "SELECT INITCAP(s) FROM vals ORDER BY id", ["Abc", "", None, "Ab  ", "Hello World"]),
]


@pytest.mark.parametrize("source, sql, expected", SPELT_OUT_ON_POSTGRES)
def test_spelt_out_calls_give_the_source_value_on_postgres(m, value_table, source, sql, expected):
    [written] = m.transpile(sql, read=source, write="postgres", unsupported_level="raise")
    found = known_values.normal_rows(value_table["postgres"].execute(written), exact_text=True)
    assert found == known_values.expected_rows(expected, exact_text=True), written


# Oracle's POWER of a NUMBER to a whole exponent is exact, rounded half away from zero at its
# 38th significant digit, a power of a power at each step: 1.2345678901234567891 squared and then
# cubed ends in 852, cubed and then squared in 851, where its sixth power ends in 853.
# PostgreSQL's POWER of a NUMERIC keeps about 16 places, MySQL's is a double's (a power of a power
# is noted there: its DECIMAL may not hold the digits). Compared exactly, as the value tables
# compare numbers as doubles; bases whose powers pass 38 digits and ones whose do not.
_BASES = ("(SELECT 1 AS o, 12345678.90 AS v FROM DUAL UNION ALL SELECT 2, 1.25 FROM DUAL UNION ALL SELECT 3, -2.5 FROM DUAL "
          "UNION ALL SELECT 4, 0.05 FROM DUAL UNION ALL SELECT 5, 0 FROM DUAL UNION ALL SELECT 6, NULL FROM DUAL "
          "UNION ALL SELECT 7, 1.2345678901234567891 FROM DUAL)")
_D = decimal.Decimal
EXACT_POWERS = [
    (("postgres",), "SELECT POWER(POWER(v, 2), 3), POWER(POWER(v, 3), 2), POWER(POWER(POWER(v, 2), 2), 2), POWER(v, 5) "
                    f"FROM {_BASES} q ORDER BY o",
     [(_D("3.5407059681495977512423785953906703230E+42"), _D("3.5407059681495977512423785953906703230E+42"),
       _D("5.3965948844821664748141453212125737956E+56"), _D("286797186029971810723376143809367204.83")),
      (_D("3.814697265625"), _D("3.814697265625"), _D("5.9604644775390625"), _D("3.0517578125")),
      (_D("244.140625"), _D("244.140625"), _D("1525.87890625"), _D("-97.65625")),
      (_D("1.5625E-8"), _D("1.5625E-8"), _D("3.90625E-11"), _D("3.125E-7")),
      (0, 0, 0, 0), (None, None, None, None),
      (_D("3.5407059702740213343840262584695736852"), _D("3.5407059702740213343840262584695736851"),
       _D("5.3965948887994423874079185884360863228"), _D("2.8679718617337040388319462922251119633"))]),
    # A cube of 40 whole digits; a literal's fifth and seventh powers of 45 and 57 digits, which
    # MySQL's DECIMAL holds.
    (("postgres", "mysql"), "SELECT POWER(v, 3), POWER(-v, 2) FROM (SELECT 1 AS o, 12345678901234.5 AS v FROM DUAL "
                            "UNION ALL SELECT 2, -2.5 FROM DUAL UNION ALL SELECT 3, NULL FROM DUAL) q ORDER BY o",
     [(_D("1.8816763723536267299668190280565735410E+39"), _D("152415787532386691205623990.25")),
      (_D("-15.625"), _D("6.25")), (None, None)]),
    (("postgres", "mysql"), "SELECT ROUND(POWER(12345678.9, 5), 1), POWER(-12345678.9, 7) FROM DUAL",
     [(_D("286797186029971810723376143809367204.8"), _D("-4.3712418962088561001000482210926235864E+49"))]),
]


@pytest.mark.parametrize("targets, sql, expected", EXACT_POWERS)
def test_oracle_exact_powers_keep_their_38_digits(m, value_table, targets, sql, expected):
    for target in targets:
        [written] = m.transpile(sql, read="oracle", write=target, unsupported_level="raise")
        found = [tuple(None if v is None else _D(v) for v in row) for row in value_table[target].execute(written)]
        assert found == [tuple(None if v is None else _D(v) for v in row) for row in expected], (target, written)


@pytest.mark.parametrize("source, target", [("spark", "snowflake"), ("postgres", "spark"), ("postgres", "hive"),
                                            ("postgres", "snowflake"), ("snowflake", "bigquery")])
def test_initcap_by_other_delimiters_is_noted(m, source, target):
    with pytest.raises(m.TranspileError, match="INITCAP by another dialect's word delimiters"):
        m.transpile("SELECT INITCAP(s)", read=source, write=target, unsupported_level="raise")


# REGEXP_SUBSTR's flags, which REGEXP_EXTRACT has no argument for: the default 'c' goes, 'i'
# moves into the pattern; any other, or flags not written out, are noted.
@pytest.mark.parametrize("source", ["presto", "spark", "hive"])
@pytest.mark.parametrize("sql, written", [
    ("SELECT REGEXP_SUBSTR(s, 'a.', 1, 1, 'c')", "'a.'"),
    ("SELECT REGEXP_SUBSTR(s, 'a.', 1, 1, 'i')", "'(?i)a.'"),
    ("SELECT REGEXP_SUBSTR(s, 'a.', 1, 1, 'm')", None),
    ("SELECT REGEXP_SUBSTR(s, p, 1, 1, 'i')", "'(?i)' || p"),
    ("SELECT REGEXP_SUBSTR(s, 'a.', 1, 1, f)", None),
])
def test_regexp_substr_flags_are_kept_or_noted(m, source, sql, written):
    if written is None:
        with pytest.raises(m.TranspileError, match="REGEXP_SUBSTR of these parameters"):
            m.transpile(sql, read=source, write="duckdb", unsupported_level="raise")
        return
    level = "raise"
    if "|| p" in written:
        # Presto's, Spark's and Hive's $ meets a newline ending the text, DuckDB's not: a pattern
        # that is no literal is noted.
        with pytest.raises(m.TranspileError, match=r"whose \$ meets a newline ending the text"):
            m.transpile(sql, read=source, write="duckdb", unsupported_level="raise")
        level = "ignore"
    [out] = m.transpile(sql, read=source, write="duckdb", unsupported_level=level)
    assert f"(s, {written}" in out, out
