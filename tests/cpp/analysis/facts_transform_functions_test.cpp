// The one function a projection applies: which nodes count, their names, literal arguments and
// column arguments, and the unit texts of the date functions.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "analysis/transform_functions.h"
#include "core/node_builders.h"
#include "parser/core/parse_entry.h"

namespace trelvane::analysis {
namespace {

using Texts = std::vector<std::string>;

// A default Described stands for "no function". describe returns it both when the SQL fails to
// parse and when no single node is recognised, but only the first case also records a test
// failure.
struct Described {
  bool present = false;
  std::string name;
  Texts literals;
  Texts columns;  // table.column
};

// Runs the whole path for one statement: parse, build the scope, take the first item of the SELECT
// list and ask for its function. Later items are never looked at, so the call under test has to
// come first, and the statement must be a plain SELECT for the as<ast::Select>() access.
Described describe(std::string_view sql, DialectType dialect = DialectType::Generic) {
  auto parsed = parse_one_statement(sql, dialect, std::nullopt);
  // EXPECT rather than ASSERT, because a fatal assertion returns void and this function returns a
  // value. The check below then keeps the empty result from being dereferenced.
  EXPECT_TRUE(parsed.has_value()) << sql;
  if (!parsed) return {};
  const semantic::Scope scope = semantic::build_scope(**parsed);
  const ast::Expression& projection = *(*parsed)->as<ast::Select>().expressions.at(0);
  auto function = single_transform_function(projection, scope, dialect);
  if (!function) return {};
  Described out{.present = true, .name = function->name, .literals = function->literal_args, .columns = {}};
  // A column with no table is written "-.a", so a reference that stays unresolved cannot pass for
  // one that has a table.
  for (const ColumnReference& r : function->column_args) out.columns.push_back(r.table.value_or("-") + "." + r.column);
  return out;
}

TEST(FactsTransformFunctions, RecognisedCallsGiveNameLiteralsAndColumns) {
  struct Case {
    const char* sql;
    const char* name;
    Texts literals;
    Texts columns;
    DialectType dialect = DialectType::Generic;
  };
  // Literals and columns land in two separate lists, each in its own argument order: FOO(a, 'x',
  // 1, TRUE, NULL, b) gives x, 1, true, NULL and apart from them t.a, t.b. Columns carry the
  // table's name and not its alias, so x.a with t AS x is t.a. EXTRACT's DAY comes out as "day"
  // because it is a date field, not a literal.
  const Case cases[] = {
      {"SELECT DATE_TRUNC('month', ts) FROM t", "DATE_TRUNC", {"month"}, {"t.ts"}},
      {"SELECT DATE_TRUNC('month', ts) FROM t", "DATE_TRUNC", {"month"}, {"t.ts"}, DialectType::PostgreSQL},
      // A call's literal keeps its text as written.
      {"SELECT DATE_TRUNC('MONTH', ts) FROM t", "DATE_TRUNC", {"MONTH"}, {"t.ts"}, DialectType::Snowflake},
      {"SELECT FOO(a, 'x', 1, TRUE, NULL, b) FROM t", "FOO", {"x", "1", "true", "NULL"}, {"t.a", "t.b"}},
      {"SELECT EXTRACT(DAY FROM ts) FROM t", "EXTRACT", {"day"}, {"t.ts"}},
      // SUM, MAX and the like have node kinds of their own and are not calls.
      {"SELECT SUM(b) + FOO(x.a) AS s FROM t AS x", "FOO", {}, {"t.a"}},
      // A column read twice is listed once; the call is found below other operators.
      {"SELECT -FOO(a, a + 1) FROM t", "FOO", {}, {"t.a"}},
      // Snowflake's DATEDIFF(unit, start, end) is a date_diff node: its unit is no argument.
      {"SELECT DATEDIFF(day, a, b) FROM t", "DATE_DIFF", {}, {"t.b", "t.a"}, DialectType::Snowflake},
      // A column of a nested query belongs to that query's table.
      {"SELECT FOO(a, (SELECT MAX(b) FROM u)) FROM t", "FOO", {}, {"t.a", "u.b"}},
  };
  for (const Case& c : cases) {
    const Described d = describe(c.sql, c.dialect);
    // Fatal, since an absent function would make the three comparisons below fail with nothing
    // useful to say.
    ASSERT_TRUE(d.present) << c.sql;
    EXPECT_EQ(d.name, c.name) << c.sql;
    EXPECT_EQ(d.literals, c.literals) << c.sql;
    EXPECT_EQ(d.columns, c.columns) << c.sql;
  }
}

// The date nodes that no dialect's reader makes from text here, built as the rewrites make them.
TEST(FactsTransformFunctions, DateNodesGiveTheirFixedNames) {
  auto parsed = parse_one_statement("SELECT ts FROM t", DialectType::Generic);
  ASSERT_TRUE(parsed.has_value());
  // t is the only source of this scope, so the unqualified names built below, including zone and
  // days that the query never mentions, all come out as columns of t.
  const semantic::Scope scope = semantic::build_scope(**parsed);
  // One payload serves both TimestampTrunc and DateTrunc below, which shows that the node's kind
  // decides the name. Its unit is a date field and is printed as "hour", while TimeTrunc holds its
  // unit as text and keeps "MINUTE".
  ast::DateTruncFunc trunc{.this_ = make_column("ts"), .unit = ast::DateTimeField{ast::DateTimeField::Hour{}}};
  ast::TimeTrunc time{.this_ = make_column("ts"), .unit = "MINUTE", .zone = make_column("zone")};
  // With no unit set there is no literal to report. The interval is a column here, so it follows
  // ts in the column list.
  ast::DateAddFunc add{.this_ = make_column("ts"), .interval = make_column("days"), .unit = {}};
  struct Case {
    ast::ExprPtr node;
    const char* name;
    Texts literals;
    Texts columns;
  };
  Case cases[] = {
      {ast::make_node(ast::Kind::TimestampTrunc, trunc), "TIMESTAMP_TRUNC", {"hour"}, {"t.ts"}},
      {ast::make_node(ast::Kind::DateTrunc, trunc), "DATE_TRUNC", {"hour"}, {"t.ts"}},
      {ast::make_node(ast::Kind::TimeTrunc, time), "TIME_TRUNC", {"MINUTE"}, {"t.ts", "t.zone"}},
      {ast::make_node(ast::Kind::DateAdd, add), "DATE_ADD", {}, {"t.ts", "t.days"}},
      {ast::make_node(ast::Kind::DateSub, add), "DATE_SUB", {}, {"t.ts", "t.days"}},
  };
  for (const Case& c : cases) {
    auto function = single_transform_function(*c.node, scope, DialectType::Generic);
    ASSERT_TRUE(function) << c.name;
    EXPECT_EQ(function->name, c.name);
    EXPECT_EQ(function->literal_args, c.literals) << c.name;
    Texts columns;
    for (const ColumnReference& r : function->column_args) columns.push_back(r.table.value_or("-") + "." + r.column);
    EXPECT_EQ(columns, c.columns) << c.name;
  }
}

TEST(FactsTransformFunctions, NoneUnlessExactlyOneNodeIsRecognised) {
  // Both too many and too few give nothing. The first, second and last queries hold two recognised
  // nodes, side by side or nested; COALESCE and a + 1 hold none.
  const char* none[] = {
      "SELECT FOO(a) + BAR(b) FROM t",
      "SELECT DATE_TRUNC('month', DATE_ADD(ts, INTERVAL 1 DAY)) FROM t",
      "SELECT COALESCE(a, b) FROM t",
      "SELECT a + 1 FROM t",
      // A call inside a nested query counts too.
      "SELECT FOO((SELECT BAR(b) FROM u)) FROM t",
  };
  for (const char* sql : none) EXPECT_FALSE(describe(sql).present) << sql;
}

TEST(FactsTransformFunctions, TheWalkVisitsEveryNodeInPreOrder) {
  auto parsed = parse_one_statement("SELECT FOO(BAR(a), BAZ(b)) + QUX(c) FROM t", DialectType::Generic);
  ASSERT_TRUE(parsed.has_value());
  // The walk keeps its own position, so each next_transform_candidate call resumes where the last
  // one stopped and a null pointer ends the loop. FOO comes before its arguments BAR and BAZ, and
  // QUX, the right operand of +, comes last.
  TransformWalk walk(*(*parsed)->as<ast::Select>().expressions.at(0));
  Texts names;
  while (const ast::Expression* node = next_transform_candidate(walk)) names.push_back(node->as<ast::Function>().name);
  EXPECT_EQ(names, (Texts{"FOO", "BAR", "BAZ", "QUX"}));
}

// Repeats the opening and closing text equally often around the inner text: nested(3, "(", "a",
// ")") is "(((a)))".
std::string nested(int levels, const std::string& open, const std::string& inner, const std::string& close) {
  std::string sql;
  for (int i = 0; i < levels; ++i) sql += open;
  sql += inner;
  for (int i = 0; i < levels; ++i) sql += close;
  return sql;
}

TEST(FactsTransformFunctions, HundredThousandLevelsWithTheGuardOffAreWalkedWithoutRecursion) {
  constexpr int kLevels = 100000;
  struct Case {
    std::string sql;
    std::optional<std::string> name;
    Texts columns;
  };
  // Parentheses are no candidates, so the first two rows still find exactly one function however
  // deep it or its argument lies. The third nests 100,000 FOO calls, which is more than one, and
  // so expects no name.
  const Case cases[] = {
      {"SELECT " + nested(kLevels, "(", "DATE_TRUNC('month', ts)", ")") + " FROM t", "DATE_TRUNC", {"t.ts"}},
      {"SELECT FOO(" + nested(kLevels, "(", "a + b", ")") + ", 'x') FROM t", "FOO", {"t.a", "t.b"}},
      {"SELECT " + nested(kLevels, "FOO(", "a", ")") + " FROM t", std::nullopt, {}},
      // Scalar subqueries this deep take the parser long: 10,000 of them.
      {"SELECT FOO(" + nested(10000, "(SELECT ", "b FROM u", ")") + ") FROM t", "FOO", {"u.b"}},
  };
  for (const Case& c : cases) {
    // Default guard options set no limits; without them the parser's guard would judge the depth
    // before the walk is reached.
    auto parsed = parse_one_statement(c.sql, DialectType::Generic, ComplexityGuardOptions{});
    ASSERT_TRUE(parsed.has_value());
    const semantic::Scope scope = semantic::build_scope(**parsed);
    auto function = single_transform_function(*(*parsed)->as<ast::Select>().expressions.at(0), scope, DialectType::Generic);
    // The message is cut to 40 characters because the third statement alone is over 500,000
    // characters long.
    ASSERT_EQ(function.has_value(), c.name.has_value()) << c.sql.substr(0, 40);
    if (!function) continue;
    EXPECT_EQ(function->name, *c.name);
    Texts columns;
    for (const ColumnReference& r : function->column_args) columns.push_back(r.table.value_or("-") + "." + r.column);
    EXPECT_EQ(columns, c.columns);
  }
}

TEST(FactsTransformFunctions, DatePartTexts) {
  using F = ast::DateTimeField;
  // Built-in fields give lower-case words joined by underscores, and a week's modifier follows in
  // parentheses. A custom field keeps its own spelling, so ISOYEAR stays in capitals.
  const std::pair<F, const char*> cases[] = {
      {F{F::Year{}}, "year"},
      {F{F::DayOfWeek{}}, "day_of_week"},
      {F{F::DayOfYear{}}, "day_of_year"},
      {F{F::WeekWithModifier{"sunday"}}, "week(sunday)"},
      {F{F::Quarter{}}, "quarter"},
      {F{F::TimezoneMinute{}}, "timezone_minute"},
      {F{F::Time{}}, "time"},
      {F{F::Custom{"ISOYEAR"}}, "ISOYEAR"},
  };
  for (const auto& [field, text] : cases) EXPECT_EQ(date_part_text(field), text);
}

}  // namespace
}  // namespace trelvane::analysis
