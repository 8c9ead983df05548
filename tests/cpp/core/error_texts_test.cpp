/*
 * Pins the exact wording of texts shown to users: literals, the brief form of expressions, and the
 * display strings of the error types. Expressions without a fixed brief form fall back to
 * debug_dump, so both functions are checked against each other. Changing any of these texts means
 * changing the matching string here.
 */
#include <gtest/gtest.h>

#include "ast/tree_builders.h"
#include "core/node_builders.h"
#include "core/node_text.h"
#include "core/resolution_errors.h"
#include "core/sql_error.h"

namespace trelvane {
namespace {

using namespace ast;
using namespace ast::testing;

// Returns its argument; the parameter type turns the braced alternative in a row into a Literal
// before the pair is built.
Literal lit(Literal l) { return l; }

TEST(LiteralText, EveryKindBetweenItsFixedPieces) {
  // Values go between the pieces unescaped, so it's gives 'it's' with the inner quote left single.
  // The second string of a triple-quoted literal is the quote character, written three times on
  // each side.
  const std::pair<Literal, const char*> cases[] = {
      {lit({Literal::String{"it's"}}), "'it's'"},
      {lit({Literal::Number{"1.50"}}), "1.50"},
      {lit({Literal::HexString{"FF"}}), "X'FF'"},
      {lit({Literal::HexNumber{"FF"}}), "0xFF"},
      {lit({Literal::BitString{"101"}}), "B'101'"},
      {lit({Literal::ByteString{"ab"}}), "b'ab'"},
      {lit({Literal::NationalString{"ab"}}), "N'ab'"},
      {lit({Literal::Date{"2024-01-01"}}), "DATE '2024-01-01'"},
      {lit({Literal::Time{"10:00"}}), "TIME '10:00'"},
      {lit({Literal::Timestamp{"t"}}), "TIMESTAMP 't'"},
      {lit({Literal::Datetime{"t"}}), "DATETIME 't'"},
      {lit({Literal::TripleQuotedString{std::tuple<std::string, std::string>{"ab", "\""}}}), "\"\"\"ab\"\"\""},
      {lit({Literal::TripleQuotedString{std::tuple<std::string, std::string>{"ab", "'"}}}), "'''ab'''"},
      {lit({Literal::EscapeString{"a\\n"}}), "E'a\\n'"},
      {lit({Literal::DollarString{"x"}}), "$$x$$"},
      {lit({Literal::RawString{"x"}}), "r'x'"},
  };
  for (const auto& [literal, text] : cases) EXPECT_EQ(literal_text(literal), text);
}

TEST(BriefText, FixedFormsAndTheDebugFallback) {
  EXPECT_EQ(format_expression_brief(*make_node(Kind::Boolean, BooleanLiteral{true})), "TRUE");
  EXPECT_EQ(format_expression_brief(*make_node(Kind::Null, Null{})), "NULL");
  EXPECT_EQ(format_expression_brief(*make_node(Kind::Identifier, ident("Order", true))), "\"Order\"");
  EXPECT_EQ(format_expression_brief(*make_qualified_column("t", "x")), "t.x");
  // Table and column carry separate quoted flags, and each part gets its own quotes around the
  // dot.
  Column quoted;
  quoted.name = ident("x y", true);
  quoted.table = ident("T", true);
  EXPECT_EQ(format_expression_brief(*make_node(Kind::Column, std::move(quoted))), "\"T\".\"x y\"");
  EXPECT_EQ(format_expression_brief(*make_node(Kind::Star, Star{})), "*");
  EXPECT_EQ(format_expression_brief(*make_string_literal("a'b")), "'a'b'");
  Select select;
  // The selected column leaves no trace in the brief form, which is the same fixed text whatever
  // the query holds.
  select.expressions.push_back(column("a"));
  EXPECT_EQ(format_expression_brief(*make_node(Kind::Select, std::move(select))), "SELECT ...");

  // Add has no fixed form and so reaches the dump; the quote and newline in the string exercise
  // its escaping.
  auto sum = binary(Kind::Add, column("a"), make_string_literal("q\"\n"));
  std::string dump = format_expression_brief(*sum);
  EXPECT_EQ(dump, debug_dump(*sum));
  // rfind with position 0 can match only at the start, which makes this a prefix test.
  EXPECT_EQ(dump.rfind("Add({ left: { column: { name: { name: \"a\"", 0), 0u) << dump;
  // The dump must show the newline as a backslash and an n, and put a backslash before the inner
  // quote.
  EXPECT_NE(dump.find("\"q\\\"\\n\""), std::string::npos) << dump;
  EXPECT_EQ(debug_dump(*make_node(Kind::Null, Null{})), "Null");
}

TEST(ErrorTexts, SmallerErrorValues) {
  EXPECT_EQ(SqlError::unsupported("QUALIFY", "mysql").display(), "Unsupported: QUALIFY is not supported in mysql");
  EXPECT_EQ(unsupported_in_vertica("X").display(), "Unsupported: X is not supported in vertica");
  EXPECT_EQ(expected_data_type_error().display(), "Parse error at line 0, column 0: Expected DataType");
  // Braces in a message come through untouched, so it must not be used as a format string.
  EXPECT_EQ(SqlError::generate("a {} \"b\"").display(), "Generation error: a {} \"b\"");

  // The table is given first but printed last. The outer parentheses keep the commas in the braces
  // from splitting the macro argument.
  EXPECT_EQ((SchemaLookupError{SchemaLookupError::ColumnNotFound{"t", "c"}}).display(), "Column not found: c in table t");
  EXPECT_EQ((SchemaLookupError{SchemaLookupError::AmbiguousTable{"t", "multiple matches"}}).display(),
            "Ambiguous table: t matches multiple tables: multiple matches");
  EXPECT_EQ((SchemaLookupError{SchemaLookupError::DepthMismatch{2, 3}}).display(),
            "Schema nesting depth mismatch: expected 2, got 3");
  EXPECT_EQ((NameAlignedSetOpError{NameAlignedSetOpError::ColumnSetMismatch{}}).display(),
            "BY NAME requires both inputs to expose the same set of output columns");
  EXPECT_EQ((NameAlignedSetOpError{NameAlignedSetOpError::DuplicateColumn{"a"}}).display(),
            "duplicate output column 'a' in name-aligned set operation");
  EXPECT_EQ((ResolverError{ResolverError::AmbiguousColumn{"a", "t, u"}}).display(),
            "Ambiguous column: a appears in multiple sources: t, u");
  // The wrapped resolver error supplies its own full text after the prefix.
  EXPECT_EQ((QualifyColumnsError{QualifyColumnsError::ResolverFailure{{ResolverError::ColumnNotFound{"c"}}}}).display(),
            "Resolver error: Column not found: c");
  // The two strings are joined with nothing between them, so a separator has to arrive inside one
  // of them.
  EXPECT_EQ((QualifyColumnsError{QualifyColumnsError::ColumnCouldNotBeResolved{"a", "b"}}).display(),
            "Column could not be resolved: ab");
}

}  // namespace
}  // namespace trelvane
