// Calls with a grammar of their own: keywords between the arguments, clauses after ")", and
// nodes that depend on the argument count or the dialect.
#include <gtest/gtest.h>

#include "parse_cases.h"

namespace trelvane::parser::testing {
namespace {

// Short name so the Redshift row of DateArithmetic fits the one-line form of the table.
constexpr DialectType RS = DialectType::Redshift;

// A surplus argument ends in one of two ways: CEIL with three is an error, while FLOOR with three
// falls back to a plain function node that keeps them. Error columns lie one past the offending
// token: the second comma of CEIL(x, 2, 3) is character 10 and is reported as 11, with the near
// text starting three tokens before it.
TEST(CustomSyntax, NumberFunctions) {
  // LOG(2, x) under PG and LOG(x, 2) under BQ must give the same tree, because PG reads the base
  // first and BQ reads it last. With one argument, MY makes it ln. RANDOM accepts a range where
  // RAND stops at the comma, yet both turn a single argument into a seed.
  static constexpr ParseCase cases[] = {
      {G, "PI()", "pi(null)"},
      {G, "PI(1)", "Parse error at line 1, column 5: Expected RParen, got Number ('1') near [PI(1)]"},
      {G, "RAND()", "rand()"},
      {G, "RAND(7)", "rand(seed=7)"},
      {G, "RANDOM()", "random(null)"},
      {G, "RANDOM(7)", "rand(seed=7)"},
      {G, "RANDOM(1, 10)", "rand(lower=1, upper=10)"},
      {G, "RAND(1, 10)", "Parse error at line 1, column 8: Expected RParen, got Comma (',') near [RAND(1, 10)]"},
      {MY, "LOG(x)", "ln(x)"},
      {PG, "LOG(x)", "log(x)"},
      {PG, "LOG(2, x)", "log(x, base=2)"},
      {BQ, "LOG(x, 2)", "log(x, base=2)"},
      {G, "CEIL(x)", "ceil(x)"},
      {G, "CEILING(x, 2)", "ceil(x, decimals=2)"},
      {G, "CEIL(x, 2, 3)", "Parse error at line 1, column 11: Expected RParen, got Comma (',') near [x, 2, 3)]"},
      {G, "FLOOR(x, 2)", "floor(x, scale=2)"},
      {G, "FLOOR(x, 2, 3)", "function([x, 2, 3], name=FLOOR)"},
  };
  expect_cases(cases);
}

// The argument count picks the node for NVL: two give nvl, three give a plain function renamed
// COALESCE, one gives a plain function still named NVL. IFNULL with three stays a coalesce node,
// and original_name keeps the spelling it was called by.
TEST(CustomSyntax, NullReplacement) {
  static constexpr ParseCase cases[] = {
      {G, "NVL(a, b)", "nvl(a, b, original_name=NVL)"},
      {G, "NVL(a, b, c)", "function([a, b, c], name=COALESCE)"},
      {G, "NVL(a)", "function([a], name=NVL)"},
      {G, "IFNULL(a, b, c)", "coalesce([a, b, c], original_name=IFNULL)"},
      {CH, "ifNull(a, b)", "coalesce([a, b], original_name=ifNull)"},
      {G, "NVL2(a, b, c, d)", "function([a, b, c, d], name=NVL2)"},
      {G, "NVL2(a, b)", "function([a, b], name=NVL2)"},
      {G, "COALESCE(a, b)", "coalesce([a, b])"},
      {CH, "coalesce(a, b)", "coalesce([a, b], original_name=coalesce)"},
      {G, "COALESCE()", "coalesce()"},
  };
  expect_cases(cases);
}

// Both is the default position, so position_explicit is what tells TRIM(BOTH 'x' FROM s) from
// TRIM('x' FROM s). A leading keyword alone is enough to set sql_standard_syntax, as TRIM(LEADING
// s) shows.
TEST(CustomSyntax, Trim) {
  // The comma form depends on the dialect: PG reads the text first and SP the characters first, so
  // the same call gives swapped operands. The characters before FROM are a full expression, hence
  // the concat in the last row.
  static constexpr ParseCase cases[] = {
      {G, "TRIM(BOTH 'x' FROM s)", "trim(s, characters='x', position=Both, position_explicit=true, sql_standard_syntax=true)"},
      {G, "TRIM('x' FROM s)", "trim(s, characters='x', position=Both, sql_standard_syntax=true)"},
      {G, "TRIM(LEADING s)", "trim(s, position=Leading, position_explicit=true, sql_standard_syntax=true)"},
      {G, "TRIM(FROM s)", "trim(s, position=Both, sql_standard_syntax=true)"},
      {G, "TRIM(s)", "trim(s, position=Both)"},
      {PG, "TRIM(s, 'x')", "trim(s, characters='x', position=Both)"},
      {SP, "TRIM(s, 'x')", "trim('x', characters=s, position=Both)"},
      {G, "TRIM(TRAILING 'a' || 'b' FROM s)", "trim(s, characters=concat('a', 'b'), position=Trailing, position_explicit=true, sql_standard_syntax=true)"},
  };
  expect_cases(cases);
}

// The searched text is the first operand of the node whatever the call's order: LOCATE and the
// comma form of POSITION name the substring first, INSTR, STRPOS and CH's position name the text
// first. A third argument is a start position for INSTR but an occurrence for STRPOS.
TEST(CustomSyntax, StringPositions) {
  // In POSITION(x IN y) the operand has to stop before IN, or IN would be read as a membership
  // test. A lone argument is the substring under G but the text under CH.
  static constexpr ParseCase cases[] = {
      {G, "LOCATE('a', s, 3)", "str_position(s, position=3, substr='a')"},
      {G, "LOCATE('a')", "function(['a'], name=LOCATE)"},
      {G, "INSTR(s, 'a', 3)", "str_position(s, position=3, substr='a')"},
      {G, "STRPOS(s, 'a', 3)", "str_position(s, occurrence=3, substr='a')"},
      {G, "STRPOS(s)", "Parse error at line 1, column 10: Expected Comma, got RParen (')') near [STRPOS(s)]"},
      {G, "INSTR(s, 'a', 3, 4)", "str_position(s, occurrence=4, position=3, substr='a')"},
      {G, "POSITION('b' IN 'abc')", "str_position('abc', substr='b')"},
      {G, "POSITION(x IN y) = z", "eq(str_position(y, substr=x), z)"},
      {G, "POSITION('b', 'abc', 2)", "str_position('abc', position=2, substr='b')"},
      // A fourth argument would be lost.
      {G, "POSITION('b', 'abc', 2, 9)", "Parse error at line 1, column 27: POSITION takes at most three arguments"},
      {G, "POSITION(x)", "str_position('', substr=x)"},
      {CH, "position('abc', 'b', 2)", "str_position('abc', position=2, substr='b')"},
      {CH, "position(s)", "str_position(s)"},
      {G, "POSITION()", "Parse error at line 1, column 11: Expected expression in POSITION"},
      {G, "POSITION(x IN)", "Parse error at line 1, column 15: Expected expression after IN in POSITION"},
      {G, "POSITION('b' IN 'abc' FROM 2)", "Parse error at line 1, column 27: Expected RParen, got From ('FROM') near ['b' IN 'abc' FROM 2)]"},
  };
  expect_cases(cases);
}

// FROM and FOR may come in either order, and FOR alone fills in start=1. from_for_syntax records
// the keyword form, so SUBSTRING(s, 2, 3) differs from it by that flag alone. With too few
// arguments the call stays a plain function, but OVERLAY with PLACING insists on FROM.
TEST(CustomSyntax, SubstringAndOverlay) {
  static constexpr ParseCase cases[] = {
      {G, "SUBSTRING(s FROM 2 FOR 3)", "substring(s, from_for_syntax=true, length=3, start=2)"},
      {G, "SUBSTRING(s FOR 3 FROM 2)", "substring(s, from_for_syntax=true, length=3, start=2)"},
      {G, "SUBSTRING(s, 2, 3)", "substring(s, length=3, start=2)"},
      {G, "substr(s, 2)", "substring(s, start=2)"},
      {G, "SUBSTRING(s FOR 3)", "substring(s, from_for_syntax=true, length=3, start=1)"},
      {G, "SUBSTRING(s)", "function([s], name=SUBSTRING)"},
      {G, "OVERLAY(s PLACING 'x' FROM 2 FOR 1)", "overlay(s, from=2, length=1, replacement='x')"},
      {G, "OVERLAY(s, 'x', 2, 1)", "overlay(s, from=2, length=1, replacement='x')"},
      {G, "OVERLAY(s, 'x')", "function([s, 'x'], name=OVERLAY)"},
      {G, "OVERLAY(s PLACING 'x' 2)", "Parse error at line 1, column 24: Expected From, got Number ('2') near [s PLACING 'x' 2)]"},
  };
  expect_cases(cases);
}

// CONVERT under TSQL reads its first argument as a type only where it is one: INT becomes a
// data_type, the string '2020-01-01' stays a value. Under MY, USING turns CONVERT into a cast to a
// character set.
TEST(CustomSyntax, CharactersAndConversions) {
  static constexpr ParseCase cases[] = {
      {MY, "CHR(65 USING utf8mb4)", "char_func([65], charset=utf8mb4, name=CHR)"},
      {MY, "CHAR(65, 66 USING latin1)", "char_func([65, 66], charset=latin1)"},
      {G, "CHAR(65)", "function([65], name=CHAR)"},
      {TSQL, "CONVERT(NVARCHAR(20), x, 1)", "function([data_type(data_type=custom, name=NVARCHAR(20)), x, 1], name=CONVERT)"},
      {TSQL, "CONVERT(INT, x)", "function([data_type(data_type=int), x], name=CONVERT)"},
      {TSQL, "CONVERT('2020-01-01', 120)", "function(['2020-01-01', 120], name=CONVERT)"},
      {MY, "CONVERT(s USING utf8mb4)", "cast(s, to={data_type=character_set, name=utf8mb4})"},
      {MY, "try_convert(a, b)", "function([a, b], name=TRY_CONVERT)"},
      {G, "INITCAP(s)", "initcap(s)"},
      {G, "initcap(s, ' ')", "function([s, ' '], name=INITCAP)"},
      {G, "NORMALIZE(s, NFKC)", "normalize(s, form=NFKC)"},
  };
  expect_cases(cases);
}

// What follows the closing parenthesis decides TRANSFORM: with USING it is a query_transform,
// without it a function whose arguments may be lambdas. In RANGE_N the AND joins the two bounds of
// a range, so 1 AND 5, 6 AND 10 gives two pairs, and a trailing comma adds none.
TEST(CustomSyntax, CollectionsAndClauses) {
  static constexpr ParseCase cases[] = {
      {G, "STRUCT(1 AS a, 'x' AS b)", "function([alias(1, alias=a), alias('x', alias=b)], name=STRUCT)"},
      {G, "STRUCT()", "function(name=STRUCT)"},
      {G, "ARRAY_INTERSECT(a, b, c)", "array_intersect([a, b, c], original_name=ARRAY_INTERSECT)"},
      {PG, "CURRENT_SCHEMAS(true)", "current_schemas(TRUE)"},
      {PG, "CURRENT_SCHEMAS()", "current_schemas()"},
      {PG, "CURRENT_SCHEMAS(true, 1)", "Parse error at line 1, column 22: Expected RParen, got Comma (',') near [CURRENT_SCHEMAS(true, 1)]"},
      {SF, "FLATTEN(INPUT => x)", "function([named_argument(name=INPUT, separator=DArrow, value=x)], name=FLATTEN)"},
      {SP, "TRANSFORM(arr, x -> x + 1)", "function([arr, lambda(body=add(x, 1), parameters=[x])], name=TRANSFORM)"},
      {SP, "TRANSFORM(a, b) USING 'cat'", "query_transform([a, b], command_script='cat')"},
      {TD, "RANGE_N(x BETWEEN 1 AND 10 EACH 2)", "range_n(x, [and(1, 10)], each=2)"},
      {TD, "RANGE_N(x BETWEEN 1 AND 5, 6 AND 10)", "range_n(x, [and(1, 5), and(6, 10)])"},
      {TD, "RANGE_N(x BETWEEN 1 AND 5,)", "range_n(x, [and(1, 5)])"},
      {TD, "RANGE_N(x 1 AND 10)", "Parse error at line 1, column 12: Expected Between, got Number ('1') near [RANGE_N(x 1 AND 10)]"},
      {G, "XMLATTRIBUTES(a AS x, b)", "function([alias(a, alias=x), b], name=XMLATTRIBUTES)"},
      {G, "XMLCOMMENT('c')", "function(['c'], name=XMLCOMMENT)"},
  };
  expect_cases(cases);
}

// AGAINST after the column list makes the node; without it MATCH is a plain function. The search
// string comes first in the node and the columns second, the reverse of the SQL, and the mode
// words are kept as one var.
TEST(CustomSyntax, FullTextMatch) {
  static constexpr ParseCase cases[] = {
      {MY, "MATCH(a, b) AGAINST ('x' IN BOOLEAN MODE)", "match_against('x', [a, b], modifier=var(IN BOOLEAN MODE))"},
      {MY, "MATCH(a) AGAINST ('x' IN NATURAL LANGUAGE MODE WITH QUERY EXPANSION)", "match_against('x', [a], modifier=var(IN NATURAL LANGUAGE MODE WITH QUERY EXPANSION))"},
      {MY, "MATCH(a) AGAINST ('x')", "match_against('x', [a])"},
      {MY, "MATCH(a, b)", "function([a, b], name=MATCH)"},
      {MY, "MATCH(TABLE t) AGAINST ('x')", "match_against('x', [var(TABLE t)])"},
  };
  expect_cases(cases);
}

// SF's DATEDIFF(day, a, b) swaps its operands: the node holds b first, then a. With two or four
// arguments it stays a plain function in written order, and day is then an ordinary name rather
// than a unit.
TEST(CustomSyntax, DateArithmetic) {
  static constexpr ParseCase cases[] = {
      {TSQL, "DATEADD(day, 1, d)", "function([var(day), 1, d], name=DATEADD)"},
      {G, "DATEADD(d, 1)", "function([d, 1], name=DATEADD)"},
      {G, "DATEADD(d)", "Parse error at line 1, column 11: Expected Comma, got RParen (')') near [DATEADD(d)]"},
      {SF, "DATEADD(day, 1, d)", "function([var(day), 1, d], name=DATEADD)"},
      {SF, "DATEDIFF(day, a, b)", "date_diff(b, a, unit=Day)"},
      {SF, "DATEDIFF(day, a, b, c)", "function([day, a, b, c], name=DATEDIFF)"},
      {SF, "DATEDIFF(a, b)", "function([a, b], name=DATEDIFF)"},
      {MY, "TIMESTAMPDIFF(SECOND, a, b)", "function([SECOND, a, b], name=TIMESTAMPDIFF)"},
      {RS, "DATEDIFF(DAY, a, b)", "function([var(DAY), a, b], name=DATEDIFF)"},
      {G, "DATEFROMPARTS(2020, 1, 1)", "function([2020, 1, 1], name=DATEFROMPARTS)"},
  };
  expect_cases(cases);
}

// A quoted field counts as a date part when FROM follows; EXTRACT('a', b) is a plain call. TSQL's
// yy is normalised to YEAR and DATEPART is renamed DATE_PART.
TEST(CustomSyntax, DateParts) {
  static constexpr ParseCase cases[] = {
      {G, "EXTRACT(YEAR FROM d)", "extract(d, field=Year)"},
      {G, "EXTRACT(year, d)", "extract(d, field=Year)"},
      {G, "EXTRACT('year' FROM d)", "extract(d, field=Year)"},
      {G, "EXTRACT('a', b)", "function(['a', b], name=EXTRACT)"},
      {G, "EXTRACT(YEAR d)", "Parse error at line 1, column 15: Expected FROM or comma after EXTRACT field"},
      {CH, "extract(s, 'x+')", "function([s, 'x+'], name=extract)"},
      {CH, "EXTRACT(YEAR FROM d)", "extract(d, field=Year)"},
      {TSQL, "DATEPART(yy, d)", "function([var(YEAR), d], name=DATE_PART)"},
      {G, "DATE_PART('year', d)", "function(['year', d], name=DATE_PART)"},
      {G, "DATE_PART(year d)", "Parse error at line 1, column 17: Expected FROM or comma in DATE_PART"},
      {G, "LAST_DAY(d)", "last_day(d)"},
      {G, "LAST_DAY(d, MONTH)", "last_day(d, unit=Month)"},
  };
  expect_cases(cases);
}

// The kind of the second argument decides its role: the number 10 is a precision, the string
// '999.99' a format. The TRY_ spelling adds safe=TRUE.
TEST(CustomSyntax, ToNumber) {
  static constexpr ParseCase cases[] = {
      {SF, "TO_NUMBER(x, 10, 2)", "to_number(x, precision=10, scale=2)"},
      {G, "TO_NUMBER(x, '999.99')", "to_number(x, format='999.99')"},
      {G, "TRY_TO_DECIMAL(x)", "to_number(x, safe=TRUE)"},
      {G, "TO_NUMBER()", "to_number(NULL)"},
      // More values than the node holds: the call as written, nothing dropped.
      {G, "TO_NUMBER(x, f, 10, 2, 9)", "function([x, f, 10, 2, 9], name=TO_NUMBER)"},
  };
  expect_cases(cases);
}

}  // namespace
}  // namespace trelvane::parser::testing
