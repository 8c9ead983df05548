// INTERVAL values, unit words and the date-part helpers of the date functions.
#include <gtest/gtest.h>

#include <variant>

#include "parse_cases.h"
#include "tree_only_cases.h"
#include "parser/expressions/date_parts.h"
#include "parser/core/parse_entry.h"
#include "tokens/tokenizer_config.h"

namespace trelvane::parser::testing {
namespace {

// An amount and its unit are read as one operand, so operators around the interval apply to the
// whole: "INTERVAL 1 MONTH * 3" multiplies the interval, not the amount.
TEST(IntervalExpression, AmountsAndUnits) {
  // A plain number followed by a unit is stored as a string, so 5 DAY and '5' DAY give the same
  // amount; a signed 5 stays a neg expression and a lone 5 stays a number. Plural words map to the
  // singular unit and set use_plural. A span of two unit words is type span, but once either end
  // is a call both ends become expressions of type expr_span, with HOURS normalised to var(HOUR).
  // Some error rows are parenthesised so that an unread word such as DD meets the check for the
  // closing parenthesis.
  static constexpr ParseCase cases[] = {
      {G, "INTERVAL '1' DAY", "interval('1', unit={type=simple, unit=Day})"},
      {G, "INTERVAL '3' DAYS", "interval('3', unit={type=simple, unit=Day, use_plural=true})"},
      {G, "INTERVAL '3' DD", "interval('3', unit={type=simple, unit=Day})"},
      {G, "INTERVAL 5 DAY", "interval('5', unit={type=simple, unit=Day})"},
      {G, "INTERVAL -5 DAY", "interval(neg(5), unit={type=simple, unit=Day})"},
      {G, "INTERVAL 5", "interval(5)"},
      {G, "INTERVAL x DAY", "interval(x, unit={type=simple, unit=Day})"},
      {G, "INTERVAL '1-2' YEAR TO MONTH", "interval('1-2', unit={Year, Month, type=span})"},
      {G, "INTERVAL '1' 'day'", "interval('1', unit={type=simple, unit=Day})"},
      {G, "INTERVAL 2 F(x)", "interval('2', unit={function=F, type=expr})"},
      {G, "INTERVAL '1' DAY TO F(x)", "interval('1', unit={var(DAY), function([x], name=F), type=expr_span})"},
      {G, "INTERVAL '1' F(x) TO HOURS", "interval('1', unit={function([x], name=F), var(HOUR), type=expr_span})"},
      {SP, "d - INTERVAL '90' DAY", "sub(d, interval('90', unit={type=simple, unit=Day}))"},
      {SP, "INTERVAL 1 MONTH * 3", "mul(interval('1', unit={type=simple, unit=Month}), 3)"},
      {SP, "INTERVAL '1' DAY < x", "lt(interval('1', unit={type=simple, unit=Day}), x)"},
      // After the amount a dialect reads a unit's full name; the abbreviations are the generic reader's.
      {SP, "INTERVAL '3' DAYS", "interval('3', unit={type=simple, unit=Day, use_plural=true})"},
      {SP, "(INTERVAL '3' DD)", "Parse error at line 1, column 17: Expected RParen, got Var ('DD') near [(INTERVAL '3' DD)]"},
      {PG, "(INTERVAL '1' N)", "Parse error at line 1, column 16: Expected RParen, got Var ('N') near [(INTERVAL '1' N)]"},
      // TO without a unit after it is given back to the caller.
      {G, "(INTERVAL '1' DAY TO)", "Parse error at line 1, column 21: Expected RParen, got To ('TO') near [INTERVAL '1' DAY TO)]"},
  };
  expect_cases(cases);
}

// INTERVAL is also a legal column name, and what follows decides: before FROM, an equals sign, END
// or the end of input it is read as a name.
TEST(IntervalExpression, IntervalAsName) {
  static constexpr ParseCase cases[] = {
      {G, "SELECT interval FROM t", "select([interval], from={[table(name=t)]})"},
      {G, "SELECT interval = 1", "select([eq(interval, 1)])"},
      {G, "SELECT CASE WHEN a THEN interval END", "select([case(whens=[[a, interval]])])"},
      {G, "SELECT interval", "select([interval])"},
  };
  expect_cases(cases);
  // With one word after INTERVAL the next token settles the reading. "INTERVAL x FROM t" is a
  // column called INTERVAL with the alias x, while "INTERVAL x AS y" is an interval of x, because
  // AS already supplies the alias. A double-colon cast applies to the name.
  static constexpr ParseCase reshaped[] = {
      {G, "SELECT interval::text", "select([cast(interval, double_colon_syntax=true, to=data_type(text))])"},
      {G, "SELECT INTERVAL x FROM t", "select([alias(INTERVAL, alias=x)], from={[table(name=t)]})"},
      {G, "SELECT INTERVAL x AS y", "select([alias(interval(x), alias=y, alias_explicit_as=true)])"},
  };
  expect_trees(reshaped);
}

TEST(IntervalExpression, UnitInsideTheString) {
  // The generic dialect splits a string into amount and unit when it holds exactly one number,
  // white space and one known unit; the surrounding blanks are dropped and the sign stays with the
  // number. Anything else is kept whole: two pairs, no space as in '1day', no digit before the
  // point as in '.5 day', or an unknown word such as fortnight. PG keeps even '1 day' unsplit.
  static constexpr ParseCase cases[] = {
      {G, "INTERVAL '1 day'", "interval('1', unit={type=simple, unit=Day})"},
      {G, "INTERVAL ' -1.5   hours '", "interval('-1.5', unit={type=simple, unit=Hour, use_plural=true})"},
      {G, "INTERVAL '1 day 2 hours'", "interval('1 day 2 hours')"},
      {G, "INTERVAL '1day'", "interval('1day')"},
      {G, "INTERVAL '.5 day'", "interval('.5 day')"},
      {G, "INTERVAL '1 fortnight'", "interval('1 fortnight')"},
      {PG, "INTERVAL '1 day'", "interval('1 day')"},
  };
  expect_cases(cases);
}

TEST(IntervalExpression, Sums) {
  // After a plus sign a string followed by a unit is taken as a second interval without repeating
  // the keyword. A column or a number without a unit stays an ordinary operand.
  static constexpr ParseCase cases[] = {
      {G, "INTERVAL '1' DAY + '2' HOUR",
       "add(interval('1', unit={type=simple, unit=Day}), interval('2', unit={type=simple, unit=Hour}))"},
      {G, "INTERVAL '1' DAY + x", "add(interval('1', unit={type=simple, unit=Day}), x)"},
      {G, "INTERVAL '1' DAY + 1", "add(interval('1', unit={type=simple, unit=Day}), 1)"},
  };
  expect_cases(cases);
  // Intervals placed side by side are added without a plus sign and nest to the right: the first
  // is added to the sum of the second and third. Each further part therefore sits one level deeper
  // in the tree.
  static constexpr ParseCase reshaped[] = {
      {G, "INTERVAL '1' DAY '2' HOUR '3' MINUTE",
       "add(interval('1', unit={type=simple, unit=Day}), add(interval('2', unit={type=simple, unit=Hour}), "
       "interval('3', unit={type=simple, unit=Minute})))"},
  };
  expect_trees(reshaped);
}

// The right-nested chain above makes depth grow with the number of parts, so 300 additional parts
// must run into a limit of 100 and come back as an error, not as a crash.
TEST(IntervalExpression, DeepChainHitsTheDepthLimit) {
  std::string sql = "INTERVAL '1' DAY";
  for (int i = 0; i < 300; ++i) sql += " '2' HOUR";
  ComplexityGuardOptions guard;
  guard.max_parser_depth = 100;
  const auto result = parse_sql(sql, DialectType::Generic, guard);
  // This stops the test on an unexpected success, since the next line reads the error.
  ASSERT_FALSE(result);
  // Matching just the error code keeps the test independent of the column and of how many levels
  // one part uses.
  EXPECT_NE(result.error().display().find("E_GUARD_PARSER_DEPTH_EXCEEDED"), std::string::npos) << result.error().display();
}

// Names are trimmed and matched without regard to case, and one plural S may be dropped: DS gives
// Day, but YEARSS gives nothing because YEARS would need a second cut. Exact abbreviations count
// as well, so MS is Millisecond and S is Second. M gives no unit here, unlike in the expression
// reader tested below.
TEST(IntervalUnitName, WordsAbbreviationsAndOnePluralS) {
  using U = ast::IntervalUnit;
  const std::pair<std::string_view, std::optional<U>> cases[] = {
      {"days", U::Day},         {" Day ", U::Day},          {"DS", U::Day},          {"MS", U::Millisecond},
      {"S", U::Second},         {"US", U::Microsecond},     {"MILLISECONDS", U::Millisecond},
      {"MILLISECONS", U::Millisecond}, {"NANOSECS", U::Nanosecond}, {"MONTHS", U::Month}, {"MINS", U::Minute},
      {"YEARSS", std::nullopt}, {"", std::nullopt},         {"   ", std::nullopt},   {"M", std::nullopt},
  };
  for (const auto& [word, unit] : cases) EXPECT_EQ(parse_interval_unit_name(word), unit) << word;
}

// The text as one expression statement of the dialect.
ExprPtr expression(std::string_view sql, DialectType dialect = DialectType::Generic) {
  auto statements = parse_sql(sql, dialect);
  EXPECT_TRUE(statements) << sql;
  // The first statement is moved out of the local list, and a failed parse yields an empty
  // pointer.
  return statements ? std::move(statements->front()) : ExprPtr{};
}

// Abbreviations are replaced by a var with the full name if they come as a column, quoted or not.
// A qualified t.yy and a string 'yy' are returned as they were, and so is year, which needs no
// replacement and stays a column. A single y means day of year, not year.
TEST(DatePart, CanonicalDatePartVar) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"yy", "var(YEAR)"}, {"\"dw\"", "var(DAYOFWEEK)"}, {"y", "var(DAYOFYEAR)"}, {"tz", "var(TIMEZONE_MINUTE)"},
      {"t.yy", "t.yy"},    {"'yy'", "'yy'"},                {"year", "year"},
  };
  for (const auto& [sql, expected] : cases) EXPECT_EQ(tree_text(*canonical_date_part_var(expression(sql))), expected) << sql;
}

// The unit may be a column, a string, or a string cast to VARCHAR, which is looked through; a cast
// to INT or a qualified name gives no unit. Here m is accepted and means Month.
TEST(DatePart, IntervalUnitFromExpression) {
  using U = ast::IntervalUnit;
  const std::pair<std::string_view, std::optional<U>> cases[] = {
      {"day", U::Day},     {"'day'", U::Day},       {"CAST('day' AS VARCHAR)", U::Day}, {"m", U::Month},
      {"mm", U::Month},    {"weekofyear", U::Week}, {"CAST('day' AS INT)", std::nullopt}, {"t.day", std::nullopt},
  };
  for (const auto& [sql, unit] : cases) EXPECT_EQ(interval_unit_from_expression(*expression(sql)), unit) << sql;
}

struct UnitArgumentCase {
  DialectType dialect;
  std::string_view function;
  // The arguments are SQL texts that are parsed one at a time in the generic dialect; the case's
  // dialect affects the rewrite alone.
  std::vector<std::string_view> arguments;
  std::string_view expected;
};

TEST(DatePart, UnitArgumentToVar) {
  // Dialect, function and argument count together decide which argument is the unit. BQ DATE_DIFF
  // uses the third, so a call with two arguments is left alone; Redshift and Fabric use the first,
  // and the lower-case "datediff" matches too. For week(monday) the function stays and its inner
  // argument becomes the var. G and PG rows must come back unchanged.
  const UnitArgumentCase cases[] = {
      {BQ, "DATE_DIFF", {"a", "b", "day"}, "a, b, var(day)"},
      {BQ, "DATE_DIFF", {"a", "day"}, "a, day"},
      {BQ, "DATE_TRUNC", {"d", "week(monday)"}, "d, function([var(monday)], name=week)"},
      {DialectType::Redshift, "datediff", {"day", "a", "b"}, "var(day), a, b"},
      {DialectType::Fabric, "DATEPART", {"day", "a"}, "var(day), a"},
      {G, "DATEDIFF", {"day", "a", "b"}, "day, a, b"},
      {PG, "DATE_TRUNC", {"day", "a"}, "day, a"},
  };
  for (const UnitArgumentCase& c : cases) {
    // The parser has no tokens and is const: the rewrite reads nothing from the input and needs it
    // for its dialect setting.
    const Parser p = new_parser_from_owned_tokens({}, ParserOptions{{}, false, c.dialect});
    std::vector<ExprPtr> args;
    for (std::string_view sql : c.arguments) args.push_back(expression(sql));
    // The list is changed in place, so it is turned into text afterwards.
    unit_argument_to_var(p, c.function, args);
    std::string text;
    for (const ExprPtr& e : args) text += (text.empty() ? "" : ", ") + tree_text(*e);
    EXPECT_EQ(text, c.expected) << c.function;
  }
}

// The field EXTRACT reads from the text, or the error's display text.
std::variant<ast::DateTimeField, std::string> date_field(std::string_view sql) {
  auto source = std::make_shared<const std::string>(sql);
  auto tokens = tokens::tokenize_for_parser(*tokens::builtin_tokenizer_config(G), source);
  // Unlike the token-less parser above, this one is given real tokens and is not const, because
  // reading the field consumes them.
  Parser p = new_parser(std::move(*tokens), ParserOptions{{}, false, G});
  auto field = parse_date_field_token(p);
  // Errors travel in the string alternative of the variant, which lets one comparison cover both
  // outcomes.
  if (!field) return field.error().display();
  return std::move(*field);
}

// Keywords match in any case, and an unknown word is kept as a Custom field with its spelling.
// WEEK accepts one identifier in parentheses as modifier: a number is refused, and so is a second
// word, where x in column 13 is reported as column 14.
TEST(DatePart, DateFieldToken) {
  using F = ast::DateTimeField;
  // The additional parentheses around the expected value are needed, because the comma between the
  // template arguments would otherwise split the macro argument.
  EXPECT_EQ(date_field("year"), (std::variant<F, std::string>(F{F::Year{}})));
  EXPECT_EQ(date_field("YEAR"), (std::variant<F, std::string>(F{F::Year{}})));
  EXPECT_EQ(date_field("dow"), (std::variant<F, std::string>(F{F::DayOfWeek{}})));
  EXPECT_EQ(date_field("WEEK"), (std::variant<F, std::string>(F{F::Week{}})));
  EXPECT_EQ(date_field("WEEK(monday)"), (std::variant<F, std::string>(F{F::WeekWithModifier{"monday"}})));
  EXPECT_EQ(date_field("isoyear"), (std::variant<F, std::string>(F{F::Custom{"isoyear"}})));
  EXPECT_EQ(date_field("WEEK(monday x)"),
            (std::variant<F, std::string>("Parse error at line 1, column 14: Expected RParen, got Var ('x') near [WEEK(monday x)]")));
  EXPECT_EQ(date_field("WEEK(1)"), (std::variant<F, std::string>("Parse error at line 1, column 7: Expected identifier, got Number")));
}

}  // namespace
}  // namespace trelvane::parser::testing
