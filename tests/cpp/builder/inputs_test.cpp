/*
 * Checks the helpers that turn names, type texts, numbers, operators and builtin calls into tree
 * nodes. Tables of inputs are compared with the SQL generated from the node or with the exact
 * error message. Where two different trees could print the same text, the tests look into the node
 * itself. Input that cannot become a single well-formed node is expected as a failed result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ast/ast_records.h"
#include "builder/builtins.h"
#include "builder/constructors.h"
#include "builder_support.h"

namespace trelvane::builder::testing {
namespace {

TEST(BuilderNames, IdentifierQuoting) {
  struct Row {
    const char* text;
    bool quoted;
  };
  // Keywords some dialect reads where a name stands are quoted in any case; names that only
  // look like keywords elsewhere (date, name) stay bare.
  for (Row row : {Row{"a", false}, {"_x1", false}, {"date", false}, {"name", false}, {"*", true}, {"my col", true},
                  {"1a", true}, {"café", true}, {"x, y", true}, {"a\"b", true}, {"from", true}, {"Select", true},
                  {"SEL", true}, {"now", true}}) {
    // Any character outside plain ASCII letters, digits and underscore, or a leading digit, forces
    // quotes in these rows. So "x, y" stays one name and cannot turn into two list items.
    auto id = builder_identifier(row.text);
    ASSERT_TRUE(id) << row.text;
    EXPECT_EQ(id->quoted, row.quoted) << row.text;
  }
  EXPECT_EQ(builder_identifier("").error().message, "a name must not be empty");
}

TEST(BuilderNames, DottedColumnsAndTables) {
  EXPECT_EQ(text(*column("t.c")), "t.c");
  EXPECT_EQ(text(*column("a.b.c")), "a.b.c");
  // The text a.b.c does not show the shape of the tree, so the kind is checked as well.
  EXPECT_EQ(column("a.b.c")->kind(), ast::Kind::Dot);
  // The last dot splits off the column, and the remaining "a." is kept as one quoted name. The
  // table reader is stricter and refuses a..t below.
  EXPECT_EQ(text(*column("a..b")), "\"a.\".b");
  EXPECT_EQ(text(*column("t.*")), "t.*");
  for (const char* bad : {"", "a.", ".a"}) EXPECT_FALSE(column_from_name(bad)) << bad;
  auto table = table_ref_from_name("c.s.t");
  ASSERT_TRUE(table);
  EXPECT_EQ(table->catalog->name, "c");
  EXPECT_EQ(table->schema->name, "s");
  EXPECT_EQ(table->name.name, "t");
  // As a table name the star is an ordinary name and gets quotes, whereas the star in t.* above
  // prints bare.
  auto star = table_ref_from_name("*");
  ASSERT_TRUE(star);
  EXPECT_TRUE(star->name.quoted);
  auto four = table_ref_from_name("a.b.c.d");
  ASSERT_FALSE(four);
  EXPECT_EQ(four.error().message, "table name has more than three parts: a.b.c.d");
  for (const char* bad : {"", "a..t", ".t", "s."}) EXPECT_FALSE(table_ref_from_name(bad)) << bad;
}

TEST(BuilderNodes, CastTypes) {
  struct Row {
    const char* type;
    const char* expected;
  };
  // Blanks around the type are dropped, and its parameters are kept.
  for (Row row : {Row{" integer ", "CAST(x AS INT)"}, {"varchar", "CAST(x AS VARCHAR)"},
                  {"DECIMAL(10, 2)", "CAST(x AS DECIMAL(10, 2))"}}) {
    auto cast = make_builder_cast(generic(), column("x"), row.type);
    ASSERT_TRUE(cast) << row.type;
    EXPECT_EQ(text(**cast), row.expected) << row.type;
  }
  // INTEGER prints as INT, so only the flag on the node shows that the long spelling was
  // remembered.
  auto integer = make_builder_cast(generic(), column("x"), " integer ");
  EXPECT_TRUE(std::get<ast::DataType::Int>((*integer)->as<ast::Cast>().to.v).integer_spelling);
  // A text that is no type, or more than one type with SQL around it, is refused whole.
  for (const char* bad : {"NOT A TYPE", "INT) FROM t; DROP TABLE u; --", "t AS u", "", "INT), CAST(y AS INT",
                          "INT) + (1", "INT) FROM (t", "INT /* c */", "INT --"}) {
    auto cast = make_builder_cast(generic(), column("x"), bad);
    ASSERT_FALSE(cast) << bad;
    // The message repeats the refused text unchanged; for the empty type it ends right after the
    // colon and space.
    EXPECT_EQ(cast.error().message, std::string("a cast type must be one data type: ") + bad);
  }
}

TEST(BuilderNodes, ExtractFields) {
  auto dow = make_builder_extract("dow", column("d"));
  ASSERT_TRUE(dow);
  EXPECT_TRUE(std::holds_alternative<ast::DateTimeField::DayOfWeek>((*dow)->as<ast::ExtractFunc>().field.v));
  // The field isodow gets no type of its own: it is kept as a Custom field, with its name in upper
  // case.
  auto own = make_builder_extract("isodow", column("d"));
  ASSERT_TRUE(own);
  EXPECT_EQ(std::get<ast::DateTimeField::Custom>((*own)->as<ast::ExtractFunc>().field.v).value, "ISODOW");
  // The field must be a bare word. Even a leading blank is refused, unlike the blanks around a
  // cast type.
  for (const char* bad : {" year", "year FROM x) --", ""}) EXPECT_FALSE(make_builder_extract(bad, column("d"))) << bad;
}

TEST(BuilderNodes, FloatLiterals) {
  struct Row {
    double value;
    const char* expected;
  };
  // Whole values lose their fraction and negative zero its sign, so 2.0 gives 2 and -0.0 gives 0.
  // 0.1 must print as 0.1, not as the long decimal expansion of its binary value.
  for (Row row : {Row{2.0, "2"}, {0.5, "0.5"}, {-0.0, "0"}, {0.1, "0.1"}, {-1.25, "-1.25"}}) {
    auto literal = make_float_literal(row.value);
    ASSERT_TRUE(literal);
    EXPECT_EQ(text(**literal), row.expected);
  }
  auto huge = make_float_literal(1e300);
  ASSERT_TRUE(huge);
  // The value is written out without an exponent: one leading digit and 300 more make 301
  // characters.
  EXPECT_EQ(text(**huge).size(), 301u);
  // NaN and the infinities have no digits to write, so no literal is made for them.
  for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()})
    EXPECT_FALSE(make_float_literal(bad));
}

TEST(BuilderNodes, UnaryAndBinaryShapes) {
  // IS NOT NULL is built as a Not around an Is node, so code that looks for it has to look beneath
  // the Not.
  auto not_null = make_unary_operation(BuilderUnaryOp::IsNotNull, column("x"));
  ASSERT_EQ(not_null->kind(), ast::Kind::Not);
  EXPECT_EQ(not_null->as<ast::UnaryOp>().this_->kind(), ast::Kind::Is);
  EXPECT_EQ(make_binary_operation(BuilderBinaryOp::RLike, column("a"), column("b"))->kind(),
            ast::Kind::RegexpLike);
  EXPECT_EQ(make_binary_operation(BuilderBinaryOp::ILike, column("a"), column("b"))->kind(),
            ast::Kind::ILike);
}

// Numbered names (c0, c1 and so on) let the generated SQL show which position each argument ended
// up in.
std::vector<ast::ExprPtr> columns(int n) {
  std::vector<ast::ExprPtr> out;
  for (int i = 0; i < n; ++i) out.push_back(column("c" + std::to_string(i)));
  return out;
}

TEST(BuilderBuiltins, ArityMessages) {
  struct Row {
    const char* name;
    int given;
    const char* message;
  };
  // The message names the function in the form CountStar, not by its lookup name count_star. Its
  // wording follows the accepted counts: one fixed number, a choice of two, or a minimum.
  for (Row row : {Row{"count", 2, "Count expects 1 argument(s), got 2"},
                  {"count_star", 1, "CountStar expects 0 argument(s), got 1"},
                  {"substring", 4, "Substring expects 2 or 3 arguments, got 4"},
                  {"round", 0, "Round expects 1 or 2 arguments, got 0"},
                  {"concat_ws", 0, "ConcatWs expects at least one argument"},
                  {"rank", 1, "Rank expects 0 argument(s), got 1"},
                  {"replace", 2, "Replace expects 3 argument(s), got 2"}}) {
    // The lookup result is dereferenced unchecked, so each row must name a known builtin.
    auto node = build_typed_function_call(*find_builtin(row.name), columns(row.given));
    ASSERT_FALSE(node) << row.name;
    EXPECT_EQ(node.error().message, row.message);
  }
  // Lookup is by exact case: count is found above, COUNT is not.
  EXPECT_FALSE(find_builtin("COUNT"));
  EXPECT_FALSE(find_builtin("nope"));
}

TEST(BuilderBuiltins, Nodes) {
  struct Row {
    const char* name;
    int given;
    const char* sql;
  };
  // With no arguments coalesce still builds COALESCE(), whereas concat_ws needs at least one.
  // CURRENT_TIMESTAMP prints without parentheses, ROW_NUMBER with them.
  for (Row row : {Row{"count_star", 0, "COUNT(*)"}, {"count_distinct", 1, "COUNT(DISTINCT c0)"},
                  {"coalesce", 0, "COALESCE()"}, {"concat_ws", 1, "CONCAT_WS(c0)"},
                  {"power", 2, "POWER(c0, c1)"}, {"substring", 2, "SUBSTRING(c0, c1)"},
                  {"round", 2, "ROUND(c0, c1)"}, {"ltrim", 1, "LTRIM(c0)"}, {"trim", 1, "TRIM(c0)"},
                  {"if_null", 2, "IFNULL(c0, c1)"}, {"current_timestamp", 0, "CURRENT_TIMESTAMP"},
                  {"row_number", 0, "ROW_NUMBER()"}}) {
    auto node = build_typed_function_call(*find_builtin(row.name), columns(row.given));
    ASSERT_TRUE(node) << row.name;
    EXPECT_EQ(text(**node), row.sql) << row.name;
  }
}

}  // namespace
}  // namespace trelvane::builder::testing
