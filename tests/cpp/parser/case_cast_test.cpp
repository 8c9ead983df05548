// CASE, the CAST family, :: casts and the data-type grammar behind them.
#include <gtest/gtest.h>

#include "parse_cases.h"

namespace trelvane::parser::testing {
namespace {

// Checks the parser by table: each row gives a dialect, an SQL text and the exact text expected
// back, which is either the printed tree or a message starting with "Parse error". Each test hands
// its rows to expect_cases, and no state passes from one test to the next, so rows can be added or
// moved freely. In a printed tree the main operand comes first and the named fields follow in
// alphabetical order, not in source order, and fields that were not given are left out. The tests
// go from CASE through the cast forms to the type names those casts accept.
TEST(CaseExpression, OperandWhensAndElse) {
  // Each entry of whens is a pair of condition and result, and operand appears only when an
  // expression stands between CASE and WHEN. An alias on a result is accepted in one dialect and
  // refused in the other. The reported column is the one just past the offending token: AS fills
  // columns 20 and 21, so the error says 22.
  static constexpr ParseCase cases[] = {
      {G, "CASE WHEN a THEN 1 END", "case(whens=[[a, 1]])"},
      {G, "CASE x WHEN 1 THEN 'a' ELSE 'b' END", "case(else_='b', operand=x, whens=[[1, 'a']])"},
      {G, "CASE /* c */ WHEN a THEN 1 END", "case(comments=[/* c */], whens=[[a, 1]])"},
      {CH, "CASE WHEN a THEN b AS c END", "case(whens=[[a, alias(b, alias=c)]])"},
      {G, "CASE WHEN a THEN b AS c END", "Parse error at line 1, column 22: Expected End, got As ('AS') near [a THEN b AS c END]"},
      {G, "CASE WHEN a THEN 1", "Parse error at line 1, column 19: Expected End, got end of input ('') near [a THEN 1]"},
  };
  expect_cases(cases);
}

// A format can follow the FORMAT keyword or a comma and ends up in the same field. AT TIME ZONE
// after it wraps the format, not the cast. FORMAT with no type before it gives the unknown type,
// and DEFAULT is refused unless ON CONVERSION ERROR follows.
TEST(CastExpression, TargetsDefaultsAndFormats) {
  static constexpr ParseCase cases[] = {
      {G, "CAST(x AS INT)", "cast(x, to={data_type=int})"},
      {G, "CAST(x AS DATE FORMAT 'YYYY-MM-DD')", "cast(x, format='YYYY-MM-DD', to=data_type(date))"},
      {G, "CAST(x AS TIMESTAMP FORMAT 'f' AT TIME ZONE 'UTC')", "cast(x, format=at_time_zone('f', zone='UTC'), to={data_type=timestamp})"},
      {G, "CAST(x AS DATE, 'fmt')", "cast(x, format='fmt', to=data_type(date))"},
      {G, "CAST(x AS NUMBER DEFAULT 0 ON CONVERSION ERROR)", "cast(x, default=0, to={data_type=custom, name=NUMBER})"},
      {G, "CAST(x AS NUMBER DEFAULT 0)", "Parse error at line 1, column 28: Expected ON CONVERSION ERROR"},
      {TD, "CAST(x AS FORMAT 'YYYY')", "cast(x, format='YYYY', to=data_type(unknown))"},
      {G, "TRY_CAST(x AS INT FORMAT 'f')", "try_cast(x, format='f', to={data_type=int})"},
      {DialectType::BigQuery, "SAFE_CAST(x AS INT64)", "safe_cast(x, to={data_type=custom, name=INT64})"},
      {G, "CAST(x INT)", "Parse error at line 1, column 11: Expected As, got Var ('INT') near [CAST(x INT)]"},
  };
  expect_cases(cases);
}

// A target given as a string after a comma makes a different node, cast_to_str_type, which keeps
// the string as an expression that can carry an alias itself. When AS appears twice, the first
// names the value and the last introduces the type. A ternary without its ":" part gets NULL as
// the false value, but one without the true value is an error.
TEST(CastExpression, ClickHouseForms) {
  static constexpr ParseCase cases[] = {
      {CH, "CAST(x, 'UInt8')", "cast_to_str_type(x, to='UInt8')"},
      {CH, "CAST(x AS y, 'UInt8')", "cast_to_str_type(alias(x, alias=y), to='UInt8')"},
      {CH, "CAST(x AS y AS UInt8)", "cast(alias(x, alias=y), to=data_type(uint8))"},
      {CH, "CAST(x y AS UInt8)", "cast(alias(x, alias=y), to=data_type(uint8))"},
      {CH, "CAST(x, 'UInt8' AS t)", "cast_to_str_type(x, to=alias('UInt8', alias=t))"},
      {CH, "CAST(c ? 1 : 0 AS UInt8)", "cast(if_func(condition=c, false_value=0, true_value=1), to=data_type(uint8))"},
      {CH, "CAST(c ? 1 AS UInt8)", "cast(if_func(condition=c, false_value=NULL, true_value=1), to=data_type(uint8))"},
      {CH, "CAST(c ? : 1 AS UInt8)", "Parse error at line 1, column 11: Expected true expression after ? in ClickHouse ternary"},
  };
  expect_cases(cases);
}

// Casts chain from the left, so x::INT::TEXT is a cast to TEXT around the cast to INT. The
// operator also binds tighter than a unary minus: -x::INT negates the result of the cast. The
// double_colon_syntax field tells these nodes apart from CAST(...), whose rows print without it.
TEST(DoubleColonCast, ChainsAndBindsTighterThanArithmetic) {
  static constexpr ParseCase cases[] = {
      {PG, "x::INT::TEXT", "cast(cast(x, double_colon_syntax=true, to={data_type=int}), double_colon_syntax=true, to=data_type(text))"},
      {PG, "a::DECIMAL(10, 2) + 1", "add(cast(a, double_colon_syntax=true, to={data_type=decimal, precision=10, scale=2}), 1)"},
      {PG, "-x::INT", "neg(cast(x, double_colon_syntax=true, to={data_type=int}))"},
      {PG, "x::", "Parse error at line 1, column 4: Expected identifier, got end of input"},
  };
  expect_cases(cases);
}

TEST(DataTypeGrammar, NamesAndParameters) {
  // Names the grammar has no type of its own for are kept as custom types with their text, and the
  // same name can differ by dialect, as LARGEINT does. Empty parentheses are accepted after INT
  // but not after FLOAT. Array suffixes nest from left to right, so in INT[3][] the last pair of
  // brackets is the outer array and the 3 belongs to the inner one. The limit rows matter because
  // 4294967297 cut to 32 bits would be 1. For a negative parameter the column is the one just past
  // the minus sign.
  static constexpr ParseCase cases[] = {
      {G, "CAST(x AS INTEGER)", "cast(x, to={data_type=int, integer_spelling=true})"},
      {G, "CAST(x AS INT())", "cast(x, to={data_type=int})"},
      {G, "CAST(x AS FLOAT())", "Parse error at line 1, column 18: Expected number"},
      {G, "CAST(x AS TIMESTAMP())", "Parse error at line 1, column 22: Expected number"},
      {G, "CAST(x AS DOUBLE PRECISION)", "cast(x, to={data_type=double})"},
      {G, "CAST(x AS VARCHAR((10)))", "cast(x, to={data_type=var_char, length=10, parenthesized_length=true})"},
      {G, "CAST(x AS VARCHAR(MAX))", "cast(x, to={data_type=custom, name=VARCHAR(MAX)})"},
      {G, "CAST(x AS NVARCHAR(20))", "cast(x, to={data_type=custom, name=NVARCHAR(20)})"},
      {G, "CAST(x AS CHARACTER VARYING)", "cast(x, to={data_type=var_char})"},
      {G, "CAST(x AS NCHAR VARYING(10))", "cast(x, to={data_type=var_char, length=10})"},
      {G, "CAST(x AS CHAR CHARACTER SET utf8)", "cast(x, to={data_type=character_set, name=utf8})"},
      {G, "CAST(x AS CHARACTER LARGE OBJECT)", "cast(x, to=data_type(text))"},
      {G, "CAST(x AS LONG VARBINARY(-1))", "cast(x, to={data_type=custom, name=LONG VARBINARY(-1)})"},
      // A parameter the 32-bit field cannot hold is refused at the number, never stored as another.
      {G, "CAST(x AS VARCHAR(-1))", "Parse error at line 1, column 20: Type parameter must be between 0 and 4294967295, got -1"},
      {G, "CAST(x AS VARCHAR(4294967297))", "Parse error at line 1, column 29: Type parameter must be between 0 and 4294967295, got 4294967297"},
      {G, "CAST(x AS DECIMAL(10, -2))", "Parse error at line 1, column 24: Type parameter must be between 0 and 4294967295, got -2"},
      {G, "CAST(x AS VARCHAR(4294967295))", "cast(x, to={data_type=var_char, length=4294967295})"},
      {PG, "x::CHAR(-5)", "Parse error at line 1, column 10: Type parameter must be between 0 and 4294967295, got -5"},
      // The places are kept, as the typed literal of that type keeps them.
      {G, "CAST(x AS TIMESTAMP(3) WITH LOCAL TIME ZONE)", "cast(x, to={data_type=custom, name=TIMESTAMPLTZ(3)})"},
      {G, "CAST(x AS TIMESTAMP(3) WITH TIME ZONE)", "cast(x, to={data_type=timestamp, precision=3, timezone=true})"},
      {G, "CAST(x AS TIME() WITH TIME ZONE)", "cast(x, to={data_type=time, timezone=true})"},
      {G, "CAST(x AS TIMESTAMP_LTZ(6))", "cast(x, to={data_type=custom, name=TIMESTAMPLTZ(6)})"},
      {G, "CAST(x AS datetime2(7))", "cast(x, to={data_type=custom, name=DATETIME2(7)})"},
      {G, "CAST(x AS mytype(10 char))", "cast(x, to={data_type=custom, name=mytype(10 char)})"},
      {G, "CAST(x AS mytype(a", "Parse error at line 1, column 19: Unexpected end of input"},
      {G, "CAST(x AS my.custom.type)", "cast(x, to={data_type=custom, name=my.custom.type})"},
      {G, "CAST(x AS UNSIGNED INTEGER)", "cast(x, to={data_type=custom, name=UNSIGNED})"},
      {G, "CAST(x AS NATIONAL CHARACTER VARYING(20))", "cast(x, to={data_type=var_char, length=20})"},
      {G, "CAST(x AS LARGEINT)", "cast(x, to={data_type=custom, name=LARGEINT})"},
      {SR, "CAST(x AS LARGEINT)", "cast(x, to=data_type(int128))"},
      {G, "CAST(x AS UHUGEINT)", "cast(x, to=data_type(uint128))"},
      {G, "CAST(x AS INT[3][])", "cast(x, to={data_type=array, element_type={data_type=array, dimension=3, element_type={data_type=int}}})"},
      {CH, "CAST(x AS VARCHAR(10))", "cast(x, to={data_type=custom, name=String})"},
  };
  expect_cases(cases);
}

}  // namespace
}  // namespace trelvane::parser::testing
