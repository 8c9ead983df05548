// Scalar function kinds written per target: conditional and null functions, strings, numbers,
// random values, conversions, hashes, table functions and the fixed-form calls.
#include "form_tables.h"

namespace trelvane::gen::testing {
namespace {

using D = DialectType;
using P = ast::TrimPosition;

TEST(ConditionalFunctions, IfAndNvlByTarget) {
  // The last but one member, empty here, can hold the function name as it was read. Vertica and
  // the generic configuration have no call form and get CASE, and Exasol gets its own IF ...
  // ENDIF.
  const ExprPtr full = node(Kind::IfFunc, ast::IfFunc{column("c"), column("a"), column("b"), std::nullopt, {}});
  expect_forms(*full, {{D::Generic, "CASE WHEN c THEN a ELSE b END"},
                       {D::Vertica, "CASE WHEN c THEN a ELSE b END"},
                       {D::Exasol, "IF c THEN a ELSE b ENDIF"},
                       {D::Snowflake, "IFF(c, a, b)"},
                       {D::SQLite, "IIF(c, a, b)"},
                       {D::TSQL, "IIF(c, a, b)"},
                       {D::Drill, "`IF`(c, a, b)"},
                       {D::Fabric, "IIF(c, a, b)"},
                       {D::MySQL, "IF(c, a, b)"}});
  // The false branch is null. CASE may leave out ELSE, which then yields NULL, so it serves the
  // targets whose IF would lack an argument.
  const ExprPtr two = node(Kind::IfFunc, ast::IfFunc{column("c"), column("a"), nullptr, std::string("if"), {}});
  // ClickHouse's and Spark's IF need three arguments; Trino's takes two.
  expect_forms(*two, {{D::Generic, "CASE WHEN c THEN a END"}, {D::ClickHouse, "CASE WHEN c THEN a END"},
                      {D::Spark, "CASE WHEN c THEN a END"}, {D::Trino, "IF(c, a)"}});
  EXPECT_EQ(sql(*full, lower_keywords(D::Generic)), "case when c then a else b end");
  // Turning keywords to lower case changes the words of CASE above but not the name of a call, so
  // IFF stays in capitals.
  EXPECT_EQ(sql(*full, lower_keywords(D::Snowflake)), "IFF(c, a, b)");

  // No name is stored, so each target chooses its own: IFNULL for MySQL, COALESCE for PostgreSQL.
  const ExprPtr nvl = node(Kind::Nvl, ast::BinaryFunc{column("a"), column("b"), std::nullopt, {}});
  expect_forms(*nvl, {{D::TSQL, "NVL(a, b)"}, {D::MySQL, "IFNULL(a, b)"}, {D::PostgreSQL, "COALESCE(a, b)"},
                      {D::Generic, "NVL(a, b)"}, {D::Vertica, "NVL(a, b)"}});
  // A stored name takes precedence over the target's choice. The same two operands that gave
  // COALESCE and IFNULL above are now written with ISNULL for both targets.
  const ExprPtr kept = node(Kind::Nvl, ast::BinaryFunc{column("a"), column("b"), std::string("ISNULL"), {}});
  expect_forms(*kept, {{D::PostgreSQL, "ISNULL(a, b)"}, {D::MySQL, "ISNULL(a, b)"}});
  expect_forms(*node(Kind::Nvl2, ast::Nvl2Func{column("a"), column("b"), column("c"), {}}), {{D::Oracle, "NVL2(a, b, c)"}});
}

TEST(StringFunctions, TrimForms) {
  // The two flags tell how the call was spelled: standard marks the FROM form, explicit_side
  // whether the side was written out. The cases below vary them one by one, because the same
  // trimming can be written in several ways.
  auto trim = [](ExprPtr chars, P position, bool standard, bool explicit_side) {
    return node(Kind::Trim, ast::TrimFunc{column("x"), std::move(chars), position, standard, explicit_side, {}});
  };
  // With no characters to trim, a side is expressed by the function name, LTRIM or RTRIM, whatever
  // the standard flag says: it is true here and false in the next case.
  expect_forms(*trim(nullptr, P::Leading, true, true), {{D::PostgreSQL, "LTRIM(x)"}, {D::Generic, "LTRIM(x)"}});
  expect_forms(*trim(nullptr, P::Trailing, false, true), {{D::Spark, "RTRIM(x)"}});
  expect_forms(*trim(nullptr, P::Both, true, true), {{D::Generic, "TRIM(x)"}});
  expect_forms(*trim(nullptr, P::Both, true, false), {{D::Generic, "TRIM(FROM x)"}});
  // Neither flag is set, so targets that take the characters as a second argument get the comma
  // form. Hive, ClickHouse and Databricks get the FROM form regardless, with the characters in
  // front of the text.
  const ExprPtr chars = trim(str("a"), P::Both, false, false);
  expect_forms(*chars, {{D::Generic, "TRIM(x, 'a')"}, {D::PostgreSQL, "TRIM(x, 'a')"}, {D::Hive, "TRIM('a' FROM x)"},
                        {D::ClickHouse, "TRIM('a' FROM x)"}, {D::Databricks, "TRIM('a' FROM x)"}});
  // P::Both is also the position of the tree above, which wrote no side; it is the explicit flag
  // that brings out the word BOTH.
  expect_forms(*trim(str("a"), P::Both, false, true), {{D::Spark, "TRIM(BOTH 'a' FROM x)"}});
  // Once there are characters to trim, the side is written inside TRIM and no longer turned into
  // LTRIM.
  const ExprPtr leading = trim(str("a"), P::Leading, true, true);
  expect_forms(*leading, {{D::MySQL, "TRIM(LEADING 'a' FROM x)"}, {D::Generic, "TRIM(LEADING 'a' FROM x)"}});
  EXPECT_EQ(sql(*leading, lower_keywords(D::Generic)), "trim(leading 'a' from x)");
}

TEST(StringFunctions, SubstringOverlayAndPosition) {
  // from_for records that the call used FROM and FOR instead of commas. It is a preference that
  // some targets override, as the next two tables show with the same arguments.
  auto substring = [](ExprPtr length, bool from_for) {
    return node(Kind::Substring, ast::SubstringFunc{column("x"), number("2"), std::move(length), from_for});
  };
  // The flag is off, yet PostgreSQL still gets FROM and FOR; the others listed follow the flag and
  // separate with commas.
  expect_forms(*substring(number("3"), false), {{D::Presto, "SUBSTR(x, 2, 3)"},
                                                {D::Oracle, "SUBSTR(x, 2, 3)"},
                                                {D::PostgreSQL, "SUBSTRING(x FROM 2 FOR 3)"},
                                                {D::MySQL, "SUBSTRING(x, 2, 3)"},
                                                {D::Generic, "SUBSTRING(x, 2, 3)"}});
  // The flag is on. Spark and TSQL still get commas, while MySQL, which accepts both spellings,
  // keeps the one recorded.
  expect_forms(*substring(number("3"), true), {{D::Spark, "SUBSTRING(x, 2, 3)"}, {D::TSQL, "SUBSTRING(x, 2, 3)"},
                                               {D::MySQL, "SUBSTRING(x FROM 2 FOR 3)"},
                                               {D::Oracle, "SUBSTR(x FROM 2 FOR 3)"}});
  // A null length drops the FOR part, so the substring runs to the end of the text.
  expect_forms(*substring(nullptr, false), {{D::PostgreSQL, "SUBSTRING(x FROM 2)"}});
  EXPECT_EQ(sql(*substring(number("3"), false), D::HANA),
            "Unsupported: substring requires a verified conversion to HANA semantics is not supported in hana");

  const ExprPtr overlay = node(Kind::Overlay, ast::OverlayFunc{column("x"), str("ab"), number("2"), number("1")});
  expect_forms(*overlay, {{D::PostgreSQL, "OVERLAY(x PLACING 'ab' FROM 2 FOR 1)"}});
  // The searched text comes first in the payload. ClickHouse's call takes the two the other way
  // round, the text before what is looked for, so the arguments swap places as well as losing IN.
  const ExprPtr position = node(Kind::Position, ast::PositionFunc{str("b"), column("x"), number("3")});
  expect_forms(*position, {{D::Generic, "POSITION('b' IN x, 3)"}, {D::ClickHouse, "POSITION(x, 'b', 3)"}});
}

TEST(StringFunctions, FixedFormsKeepEveryArgument) {
  expect_forms(*node(Kind::Lpad, ast::PadFunc{column("x"), number("5"), nullptr}), {{D::Generic, "LPAD(x, 5)"}});
  expect_forms(*node(Kind::Rpad, ast::PadFunc{column("x"), number("5"), str("*")}), {{D::Generic, "RPAD(x, 5, '*')"}});
  // A null argument leaves no gap and no stray comma: the arguments after it close up.
  expect_forms(*node(Kind::Translate, ast::Translate{column("x"), nullptr, str("b")}), {{D::Generic, "TRANSLATE(x, 'b')"}});
  // The length is an optional integer and not an expression, so "missing" is nullopt. That keeps
  // -1 an ordinary value, which is written out, instead of a sign for absence.
  auto stuff = [](ExprPtr start, std::optional<std::int64_t> length) {
    return node(Kind::Stuff, ast::Stuff{column("x"), std::move(start), length, str("y")});
  };
  expect_forms(*stuff(number("2"), -1), {{D::TSQL, "STUFF(x, 2, -1, 'y')"}});
  expect_forms(*stuff(nullptr, 3), {{D::TSQL, "STUFF(x, 3, 'y')"}});
  expect_forms(*stuff(nullptr, std::nullopt), {{D::TSQL, "STUFF(x, 'y')"}});
  // With an empty list the call ends after its first argument, without a trailing comma.
  expect_forms(*node(Kind::Elt, ast::Elt{column("n"), {}}), {{D::MySQL, "ELT(n)"}});
  ast::CharFunc chars{{}, std::nullopt, std::nullopt};
  // node() takes its payload by value, so chars is copied here and can be extended for the next
  // case.
  expect_forms(*node(Kind::CharFunc, chars), {{D::MySQL, "CHAR()"}});
  chars.args.push_back(number("77"));
  chars.args.push_back(number("121"));
  // The character set follows the last argument after USING, without a comma, since it belongs to
  // the whole call and is not one more code.
  chars.charset = "utf8mb4";
  expect_forms(*node(Kind::CharFunc, chars), {{D::MySQL, "CHAR(77, 121 USING utf8mb4)"}});
  expect_forms(*node(Kind::Repeat, ast::RepeatFunc{column("x"), number("3")}), {{D::Generic, "REPEAT(x, 3)"}});
}

TEST(StringFunctions, RegularExpressionMatches) {
  // The first member, empty here, can hold a stored function name and the last the match flags.
  // With both missing, each target is free to use its operator, if it has one.
  const ExprPtr plain = node(Kind::RegexpLike, ast::RegexpFunc{std::nullopt, column("x"), str("a.c"), nullptr});
  expect_forms(*plain, {{D::PostgreSQL, "x ~ 'a.c'"},
                        {D::ClickHouse, "match(x, 'a.c')"},
                        {D::Exasol, "x REGEXP_LIKE 'a.c'"},
                        {D::Hive, "x RLIKE 'a.c'"},
                        {D::SingleStore, "x RLIKE 'a.c'"},
                        {D::StarRocks, "REGEXP(x, 'a.c')"},
                        {D::MySQL, "x REGEXP 'a.c'"},
                        {D::Snowflake, "REGEXP_LIKE(x, 'a.c')"},
                        {D::Generic, "REGEXP_LIKE(x, 'a.c')"}});
  // ClickHouse's function names depend on case and match is lower case under both configurations.
  // Spark's RLIKE in the next check is an operator, so it follows the keyword setting.
  EXPECT_EQ(sql(*plain, lower_keywords(D::ClickHouse)), "match(x, 'a.c')");
  EXPECT_EQ(sql(*plain, lower_keywords(D::Spark)), "x rlike 'a.c'");
  // The ~ operator has no place for flags, so PostgreSQL changes from the operator to the
  // REGEXP_LIKE call as soon as there are some.
  const ExprPtr flagged = node(Kind::RegexpLike, ast::RegexpFunc{std::nullopt, column("x"), str("a.c"), str("i")});
  expect_forms(*flagged, {{D::PostgreSQL, "REGEXP_LIKE(x, 'a.c', 'i')"}, {D::StarRocks, "REGEXP(x, 'a.c', 'i')"}});

  // Case-insensitivity is carried in three ways: by an operator of its own (~* in PostgreSQL), by
  // a flag argument 'i', or by (?i) put at the start of the pattern where the written form takes
  // no flags.
  const ExprPtr insensitive = node(Kind::RegexpILike, ast::RegexpILike{column("x"), str("a.c"), nullptr});
  expect_forms(*insensitive, {{D::PostgreSQL, "x ~* 'a.c'"},
                              {D::ClickHouse, "match(x, '(?i)a.c')"},
                              {D::Snowflake, "REGEXP_LIKE(x, 'a.c', 'i')"},
                              {D::DuckDB, "REGEXP_MATCHES(x, 'a.c', 'i')"},
                              {D::MySQL, "x REGEXP '(?i)a.c'"}});
  // The pattern is a column here, so its text isn't known when the SQL is written. The (?i) prefix
  // has to be joined to it at run time by a concatenation instead of being put inside the literal.
  expect_forms(*node(Kind::RegexpILike, ast::RegexpILike{column("x"), column("p"), nullptr}),
               {{D::ClickHouse, "match(x, concat('(?i)', p))"}, {D::MySQL, "x REGEXP CONCAT('(?i)', p)"}});
  // Match flags have a place only in a call; the "i" keeps the match case-insensitive.
  const ExprPtr with_flag = node(Kind::RegexpILike, ast::RegexpILike{column("x"), str("a.c"), str("m")});
  expect_forms(*with_flag, {{D::Snowflake, "REGEXP_LIKE(x, 'a.c', 'm')"},
                            {D::PostgreSQL, "REGEXP_LIKE(x, 'a.c', CONCAT('i', 'm'))"},
                            {D::Generic, "REGEXP_LIKE(x, 'a.c', CONCAT('i', 'm'))"}});
}

TEST(StringFunctions, SubstringSearchByTarget) {
  // The members are the text, what is searched for, the start and the occurrence. BigQuery's INSTR
  // takes all four in this order, which makes it the complete form the other targets are measured
  // against.
  const ExprPtr search = node(Kind::StrPosition, ast::StrPosition{str("abc"), str("b"), number("2"), number("3")});
  expect_forms(*search, {{D::BigQuery, "INSTR('abc', 'b', 2, 3)"}});
  // A start or an occurrence the target's call has no place for is noted, never dropped in silence.
  expect_noted(*search, D::PostgreSQL, "POSITION('b' IN 'abc')",
               "POSITION(... IN ...) has no place for a substring search's start or occurrence; it was left out");
  // LOCATE and CHARINDEX take the searched text first and have room for a start, so 2 is kept and
  // just the occurrence 3 is noted as left out.
  expect_noted(*search, D::MySQL, "LOCATE('b', 'abc', 2)", "LOCATE has no place for a substring search's occurrence; it was left out");
  expect_noted(*search, D::TSQL, "CHARINDEX('b', 'abc', 2)",
               "CHARINDEX has no place for a substring search's occurrence; it was left out");
  // The start is kept here too, but ClickHouse's POSITION takes the text before what is searched
  // for, unlike LOCATE and CHARINDEX above.
  expect_noted(*search, D::ClickHouse, "POSITION('abc', 'b', 2)",
               "POSITION has no place for a substring search's occurrence; it was left out");
  // SQLite's INSTR and DuckDB's STRPOS take the two texts alone.
  expect_noted(*search, D::SQLite, "INSTR('abc', 'b')",
               "INSTR has no place for a substring search's start or occurrence; it was left out");
  expect_noted(*search, D::DuckDB, "STRPOS('abc', 'b')",
               "STRPOS has no place for a substring search's start or occurrence; it was left out");
  // It reads back from INSTR's four arguments where STRPOS is the default spelling.
  expect_forms(*search, {{D::Generic, "INSTR('abc', 'b', 2, 3)"}});
  // STRPOS's third argument reads back as the occurrence: a start is written with LOCATE.
  const ExprPtr start = node(Kind::StrPosition, ast::StrPosition{str("abc"), str("b"), number("2"), nullptr});
  expect_forms(*start, {{D::Generic, "LOCATE('b', 'abc', 2)"}, {D::ClickHouse, "POSITION('abc', 'b', 2)"}});
  // An occurrence without a start is a problem where arguments are told apart by position:
  // Oracle's INSTR expects the start before it. The default start 1 is filled in, giving 1, 3;
  // without it the 3 would be read as the start.
  const ExprPtr occurrence = node(Kind::StrPosition, ast::StrPosition{str("abc"), str("b"), nullptr, number("3")});
  expect_forms(*occurrence, {{D::Oracle, "INSTR('abc', 'b', 1, 3)"}, {D::Generic, "STRPOS('abc', 'b', 3)"}});
  const ExprPtr plain = node(Kind::StrPosition, ast::StrPosition{str("abc"), str("b"), nullptr, nullptr});
  EXPECT_EQ(sql(*plain, lower_keywords(D::PostgreSQL)), "position('b' IN 'abc')");

  // Makes a full-text match over the given number of columns, named a for the first and b for any
  // other; the cases below use two, one and none.
  auto match = [](std::size_t columns) {
    ast::MatchAgainst m{str("t"), {}, nullptr};
    for (std::size_t i = 0; i < columns; ++i) m.expressions.push_back(column(i == 0 ? "a" : "b"));
    return node(Kind::MatchAgainst, std::move(m));
  };
  // PostgreSQL's @@ compares one column at a time, so the list becomes one test per column joined
  // by OR. The parentheses keep the OR together when the match stands beside AND; a single column,
  // below, needs none.
  expect_forms(*match(2), {{D::PostgreSQL, "(a @@ 't' OR b @@ 't')"}, {D::MySQL, "MATCH(a, b) AGAINST('t')"}});
  expect_forms(*match(1), {{D::PostgreSQL, "a @@ 't'"}});
  expect_forms(*match(0), {{D::PostgreSQL, ""}});
}

TEST(NumericFunctions, LogRoundingAndOperatorForms) {
  auto log = [](ExprPtr base) { return node(Kind::Log, ast::LogFunc{column("x"), std::move(base)}); };
  // Base 10 has a function of its own in some targets. Elsewhere the order of the arguments
  // matters: BigQuery and TSQL take the value first, PostgreSQL and the generic configuration the
  // base, and swapping them would compute a different logarithm.
  expect_forms(*log(number("10")), {{D::Trino, "LOG10(x)"}, {D::ClickHouse, "LOG10(x)"}, {D::BigQuery, "LOG(x, 10)"},
                                    {D::TSQL, "LOG(x, 10)"}, {D::Generic, "LOG(10, x)"}, {D::PostgreSQL, "LOG(10, x)"}});
  expect_forms(*log(number("2")), {{D::Athena, "LOG2(x)"}});
  // The base is matched as it is written: 2.0 equals 2 in value but doesn't select LOG2, so the
  // general call with two arguments is used.
  expect_forms(*log(number("2.0")), {{D::Athena, "LOG(2.0, x)"}});
  expect_forms(*log(nullptr), {{D::Presto, "LOG(x)"}});
  // The case of function names has a setting of its own, separate from uppercase_keywords.
  EXPECT_EQ(sql(*log(nullptr), config_with(D::Generic, [](GeneratorConfig& c) {
              c.function_name_case = FunctionNameCase::Lower;
            })),
            "log(x)");

  // Both a digit count and a unit are given. The TO form has room for one of them and the unit is
  // written; the count 2 doesn't appear.
  expect_forms(*node(Kind::Ceil, ast::CeilFunc{column("x"), number("2"), column("day")}), {{D::Generic, "CEIL(x TO day)"}});
  expect_forms(*node(Kind::Floor, ast::FloorFunc{column("x"), number("2"), nullptr}), {{D::Generic, "FLOOR(x, 2)"}});
  auto mod = [](ExprPtr left, ExprPtr right) {
    return node(Kind::ModFunc, ast::BinaryFunc{std::move(left), std::move(right), std::nullopt, {}});
  };
  // As an operator, % binds tighter than +, so the sum needs parentheses. In a MOD call the comma
  // already separates the operands, and none are written.
  const ExprPtr sum_mod = mod(binary(Kind::Add, column("a"), column("b")), column("c"));
  expect_forms(*sum_mod, {{D::PostgreSQL, "(a + b) % c"}, {D::BigQuery, "MOD(a + b, c)"}, {D::Generic, "MOD(a + b, c)"}});
  // The right operand keeps its parentheses because % groups from the left: with x = 7 and y = 5,
  // 7 % (5 % 3) is 1, but 7 % 5 % 3 is 2.
  expect_forms(*mod(column("x"), mod(column("y"), number("3"))), {{D::DuckDB, "x % (y % 3)"}});
  const ExprPtr power = node(Kind::Power, ast::BinaryFunc{column("x"), number("2"), std::nullopt, {}});
  expect_forms(*power, {{D::Teradata, "x ** 2"}, {D::Generic, "POWER(x, 2)"}});
  const ExprPtr safe_add = node(Kind::SafeAdd, ast::SafeAdd{column("x"), column("y")});
  expect_forms(*safe_add, {{D::Spark, "TRY_ADD(x, y)"}, {D::BigQuery, "SAFE_ADD(x, y)"}});
  // Each operand is wrapped as well as the whole, so neither an OR inside an operand nor an
  // operator beside the result can regroup it.
  expect_forms(*node(Kind::Booland, ast::Booland{column("x"), column("y")}), {{D::Snowflake, "((x) AND (y))"}});
  ast::RangeN range{column("x"), {}, nullptr};
  expect_forms(*node(Kind::RangeN, range), {{D::Teradata, "RANGE_N(x BETWEEN )"}});
  range.expressions.push_back(number("1"));
  range.expressions.push_back(number("10"));
  // The step follows the listed values after EACH, without a comma, so it can't be taken for one
  // more boundary.
  range.each = number("2");
  expect_forms(*node(Kind::RangeN, range), {{D::Teradata, "RANGE_N(x BETWEEN 1, 10 EACH 2)"}});
}

TEST(NumericFunctions, XorChainsParenthesizeOnlyOr) {
  // Operands may sit in the first two members, in the list, or in both. The writer joins them in
  // that order and skips null ones, so the cases below fill the three places in different ways.
  auto chain = [](ExprPtr first, ExprPtr second, std::vector<ExprPtr> rest) {
    return node(Kind::Xor, ast::Xor{std::move(first), std::move(second), std::move(rest)});
  };
  expect_forms(*chain(column("a"), column("b"), {}), {{D::MySQL, "a XOR b"}});
  std::vector<ExprPtr> items;
  items.push_back(column("a"));
  items.push_back(column("b"));
  items.push_back(column("c"));
  expect_forms(*chain(nullptr, nullptr, std::move(items)), {{D::MySQL, "a XOR b XOR c"}});
  std::vector<ExprPtr> rest;
  rest.push_back(column("c"));
  // In MySQL, XOR binds tighter than OR but looser than AND. The OR operand would be split without
  // parentheses, while a AND b in the next case stays whole by itself. The null second member is
  // skipped and c comes from the list.
  expect_forms(*chain(binary(Kind::Or, column("a"), column("b")), nullptr, std::move(rest)), {{D::MySQL, "(a OR b) XOR c"}});
  expect_forms(*chain(binary(Kind::And, column("a"), column("b")), column("c"), {}), {{D::MySQL, "a AND b XOR c"}});
  expect_forms(*chain(nullptr, nullptr, {}), {{D::MySQL, ""}});
}

TEST(RandomFunctions, SeedsAndBounds) {
  expect_forms(*node(Kind::Rand, ast::Rand{}), {{D::Generic, "RAND()"}, {D::MySQL, "RAND()"}, {D::Snowflake, "RANDOM()"},
                                                {D::DuckDB, "RANDOM()"}});
  // Just the seed is set. MySQL and Snowflake take it as an argument; DuckDB's RANDOM has no
  // parameter for one, so the call is written empty.
  const ExprPtr seeded = node(Kind::Rand, ast::Rand{column("s"), nullptr, nullptr});
  expect_forms(*seeded, {{D::MySQL, "RAND(s)"}, {D::Snowflake, "RANDOM(s)"}, {D::DuckDB, "RANDOM()"}});
  // Once both bounds are present they become the arguments and the seed s is not written. The
  // generic configuration also changes its name from RAND to RANDOM for this form.
  const ExprPtr bounded = node(Kind::Rand, ast::Rand{column("s"), column("a"), column("b")});
  expect_forms(*bounded, {{D::Generic, "RANDOM(a, b)"}, {D::DuckDB, "RANDOM(a, b)"}});
  EXPECT_EQ(sql(*seeded, lower_keywords(D::Generic)), "rand(s)");
  // The middle member is null and leaves no gap, so the generator g moves up to second place.
  // UNIFORM below treats its null third member in the same way.
  expect_forms(*node(Kind::Normal, ast::Normal{column("m"), nullptr, column("g")}), {{D::Snowflake, "NORMAL(m, g)"}});
  expect_forms(*node(Kind::Uniform, ast::Uniform{column("a"), column("b"), nullptr, column("s")}),
               {{D::Snowflake, "UNIFORM(a, b, s)"}});
}

TEST(ConversionFunctions, SafeFormsAndFormats) {
  auto to_double = [](std::optional<std::string> format, ExprPtr safe) {
    return node(Kind::ToDouble, ast::ToDouble{column("x"), std::move(format), std::move(safe)});
  };
  expect_forms(*to_double(std::nullopt, nullptr), {{D::ClickHouse, "TO_DOUBLE(x)"}});
  // The safe variant yields NULL instead of an error for text that is no number. Each target has
  // its own spelling: a function in ClickHouse and Snowflake, a TRY_CAST in DuckDB.
  const ExprPtr safe = to_double(std::nullopt, boolean(true));
  expect_forms(*safe, {{D::ClickHouse, "toFloat64OrNull(x)"}, {D::DuckDB, "TRY_CAST(x AS DOUBLE)"},
                       {D::Snowflake, "TRY_TO_DOUBLE(x)"}, {D::Generic, "TRY_TO_DOUBLE(x)"}});
  EXPECT_EQ(sql(*safe, lower_keywords(D::DuckDB)), "try_cast(x as double)");
  // TRY_CAST has no place for a format, so DuckDB falls back to the call once there is one;
  // otherwise '999.99' would be lost.
  expect_forms(*to_double("999.99", boolean(true)), {{D::DuckDB, "TRY_TO_DOUBLE(x, '999.99')"}});

  auto to_number = [](ExprPtr format, ExprPtr precision, ExprPtr scale) {
    ast::ToNumber n;
    n.this_ = column("x");
    n.format = std::move(format);
    n.precision = std::move(precision);
    n.scale = std::move(scale);
    return node(Kind::ToNumber, std::move(n));
  };
  // 38 and 0 are the precision and scale Snowflake assumes by itself, so they are left out there.
  // Oracle gets them written, as the same numbers are no default of its own.
  expect_forms(*to_number(nullptr, number("38"), number("0")), {{D::Snowflake, "TO_NUMBER(x)"}, {D::Oracle, "TO_NUMBER(x, 38, 0)"}});
  // A missing scale counts as the default too, so the precision 38 can still be left out.
  expect_forms(*to_number(nullptr, number("38"), nullptr), {{D::Snowflake, "TO_NUMBER(x)"}});
  // With a format present the numbers are kept even though they equal the defaults.
  expect_forms(*to_number(str("99.9"), number("38"), number("0")), {{D::Snowflake, "TO_NUMBER(x, '99.9', 38, 0)"}});
  // The default is recognised by its text: 38.0 is not 38, so both numbers are written.
  expect_forms(*to_number(nullptr, number("38.0"), number("0")), {{D::Snowflake, "TO_NUMBER(x, 38.0, 0)"}});
  // A format is one string literal, whatever quotes it holds.
  expect_forms(*node(Kind::ToDecfloat, ast::ToDecfloat{column("x"), std::string("9'9")}),
               {{D::Generic, "TO_DECFLOAT(x, '9''9')"}, {D::BigQuery, "TO_DECFLOAT(x, '9\\'9')"}});
}

TEST(HashingFunctions, NamesLengthsAndUuids) {
  expect_forms(*node(Kind::SHA2, ast::SHA2{column("c"), 256}), {{D::Generic, "SHA2(c, 256)"}});
  // The length is passed on as it is stored; a value that names no SHA-2 variant is neither
  // corrected nor refused at this point.
  expect_forms(*node(Kind::SHA2, ast::SHA2{column("c"), -1}), {{D::Generic, "SHA2(c, -1)"}});
  ast::EncryptRaw raw{};
  raw.this_ = column("x");
  raw.key = column("k");
  raw.encryption_method = column("m");
  expect_forms(*node(Kind::EncryptRaw, std::move(raw)), {{D::Snowflake, "ENCRYPT_RAW(x, k, m)"}});
  expect_forms(*node(Kind::Compress, ast::Compress{column("x"), std::string("it's")}), {{D::Generic, "COMPRESS(x, 'it''s')"}});
  const ExprPtr uuid = node(Kind::Uuid, ast::Uuid{});
  expect_forms(*uuid, {{D::Generic, "UUID()"}, {D::DuckDB, "UUID()"}, {D::PostgreSQL, "GEN_RANDOM_UUID()"},
                       {D::BigQuery, "GENERATE_UUID()"}, {D::Snowflake, "UUID_STRING()"}});
  // The stored name NEWID is used for MySQL, but PostgreSQL and Snowflake put their own function
  // in its place. The argument ns is kept in all three.
  const ExprPtr named = node(Kind::Uuid, ast::Uuid{column("ns"), std::string("NEWID"), nullptr});
  expect_forms(*named, {{D::MySQL, "NEWID(ns)"}, {D::PostgreSQL, "GEN_RANDOM_UUID(ns)"}, {D::Snowflake, "UUID_STRING(ns)"}});
}

TEST(FixedForms, DroppedFieldsAndTargetNames) {
  // Two members are null and close up. The last one, 1, is set but has no place in the written
  // call, which holds just x and 10.
  ast::WidthBucket bucket{column("x"), nullptr, number("10"), nullptr, number("1")};
  expect_forms(*node(Kind::WidthBucket, std::move(bucket)), {{D::Generic, "WIDTH_BUCKET(x, 10)"}});
  const ExprPtr multiply = node(Kind::SafeMultiply, ast::SafeMultiply{column("a"), column("b")});
  expect_forms(*multiply, {{D::Spark, "TRY_MULTIPLY(a, b)"}, {D::Databricks, "TRY_MULTIPLY(a, b)"},
                           {D::BigQuery, "SAFE_MULTIPLY(a, b)"}, {D::Generic, "SAFE_MULTIPLY(a, b)"}});
  EXPECT_EQ(sql(*multiply, lower_keywords(D::Spark)), "try_multiply(a, b)");
  const ExprPtr distance = node(Kind::EuclideanDistance, ast::EuclideanDistance{column("a"), column("b")});
  // PostgreSQL and Redshift get the distance operator <->, which stands between its operands;
  // DuckDB gets a call with the same two operands.
  expect_forms(*distance, {{D::PostgreSQL, "a <-> b"}, {D::Redshift, "a <-> b"}, {D::DuckDB, "EUCLIDEAN_DISTANCE(a, b)"}});
  const ExprPtr schemas = node(Kind::CurrentSchemas, ast::CurrentSchemas{column("x")});
  expect_forms(*schemas, {{D::Snowflake, "CURRENT_SCHEMAS()"}, {D::PostgreSQL, "CURRENT_SCHEMAS(x)"}});
  // CURRENT_SCHEMA is written without parentheses, as a keyword, and so follows the keyword
  // setting.
  EXPECT_EQ(sql(*node(Kind::CurrentSchema, ast::CurrentSchema{}), lower_keywords(D::Generic)), "current_schema");
  expect_forms(*node(Kind::DecompressString, ast::DecompressString{column("x"), "ZSTD"}), {{D::Generic, "DECOMPRESS(x, 'ZSTD')"}});
  expect_forms(*node(Kind::ModelAttribute, ast::ModelAttribute{column("m"), column("a")}), {{D::Snowflake, "m!a"}});
  // All six members are set, but the written call takes the first three: the text, the pattern and
  // the 1. The flag 'i' and the numbers 2 and 3 don't appear.
  ast::RegexpExtractAll all{column("s"), str("p"), number("1"), str("i"), number("2"), number("3")};
  expect_forms(*node(Kind::RegexpExtractAll, std::move(all)), {{D::Generic, "REGEXP_EXTRACT_ALL(s, 'p', 1)"}});
  ast::GenerateEmbedding embedding{column("m"), column("t"), nullptr, boolean(true)};
  // The prefix ml. belongs to the function's name and changes case along with it. The true given
  // as the fourth member is not written.
  EXPECT_EQ(sql(*node(Kind::GenerateEmbedding, std::move(embedding)), lower_keywords(D::BigQuery)),
            "ml.generate_embedding(m, t)");
}

TEST(TableAndModelFunctions, ShapesAroundTheCall) {
  // The boolean in the second member decides on the star in front: true writes it, false, in the
  // next case, gives the same text as no unpacking. HANA's form also has a space before the
  // parenthesis.
  expect_forms(*node(Kind::Columns, ast::Columns{str("a.*"), boolean(true)}),
               {{D::DuckDB, "*COLUMNS('a.*')"}, {D::HANA, "*COLUMNS ('a.*')"}});
  expect_forms(*node(Kind::Columns, ast::Columns{str("a.*"), boolean(false)}), {{D::DuckDB, "COLUMNS('a.*')"}});
  ast::Star star;
  expect_forms(*node(Kind::Apply, ast::Apply{node(Kind::Star, star), column("f")}), {{D::ClickHouse, "* APPLY(f)"}});
  ast::GapFill fill{};
  fill.this_ = table("t");
  fill.ts_column = column("ts");
  fill.value_columns = column("v");
  // The origin is set but does not reach the output, which ends after the value column.
  fill.origin = column("o");
  expect_forms(*node(Kind::GapFill, std::move(fill)), {{D::BigQuery, "GAP_FILL(t, ts, v)"}});
  // MODEL marks the first argument as a model's name; the null third member adds nothing after e.
  expect_forms(*node(Kind::Predict, ast::Predict{column("m"), column("e"), nullptr}), {{D::BigQuery, "ML.PREDICT(MODEL m, e)"}});
  // The index is written unchanged in brackets; no shift is made between counting from zero and
  // from one.
  expect_forms(*node(Kind::GetExtract, ast::GetExtract{column("c"), number("0")}), {{D::Generic, "c[0]"}});
  const ExprPtr user = node(Kind::CurrentUser, ast::CurrentUser{});
  expect_forms(*user, {{D::PostgreSQL, "CURRENT_USER"}, {D::TSQL, "CURRENT_USER"}, {D::Generic, "CURRENT_USER"},
                       {D::MySQL, "CURRENT_USER()"}, {D::Databricks, "CURRENT_USER()"}});
  expect_forms(*node(Kind::CurrentUser, ast::CurrentUser{column("x")}), {{D::PostgreSQL, "CURRENT_USER()"}});
}

TEST(StoredTexts, NamesAndWordsCannotChangeTheStatement) {
  // The character set is a name, so it can be quoted: in backquotes the semicolon and the words
  // after it are part of one identifier and can't begin a new statement.
  ast::CharFunc chars{{}, std::string("utf8; DROP TABLE t"), std::string("CHAR")};
  chars.args.push_back(number("77"));
  expect_forms(*node(Kind::CharFunc, chars), {{D::MySQL, "CHAR(77 USING `utf8; DROP TABLE t`)"}});
  chars.charset.reset();
  // A stored function name gets no such quoting. This one is more than a single word, so the whole
  // tree is refused.
  chars.name = "CHAR(1); DROP TABLE t; --";
  // rfind with position 0 can match just at the start, so a result of 0 means the text begins with
  // the error prefix. The rest of the message is left open.
  EXPECT_EQ(sql(*node(Kind::CharFunc, chars), D::MySQL).rfind("Generation error", 0), 0u);
  // A stored name is normally kept, as ISNULL was earlier, but the comment opener here would hide
  // the arguments and whatever follows the call, so it is refused.
  const ExprPtr nvl = node(Kind::Nvl, ast::BinaryFunc{column("a"), column("b"), std::string("f(1) /*"), {}});
  EXPECT_EQ(sql(*nvl, D::Generic).rfind("Generation error", 0), 0u);
}

}  // namespace
}  // namespace trelvane::gen::testing
