// Identifier quoting: which names need quotes in which dialect, that the quoted name still names
// what the bare one did, and which parts of a tree the walk leaves alone.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "optimizer/quote_identifiers.h"
#include "parser/core/parse_entry.h"

namespace trelvane::optimizer {
namespace {

using K = ast::Kind;

// A failed parse is recorded as a non-fatal failure and comes back as a null tree, so the test
// goes on. A caller that dereferences the result needs its own ASSERT_TRUE first.
ast::ExprPtr parse(std::string_view sql, DialectType dialect = DialectType::Generic,
                   std::optional<ComplexityGuardOptions> guard = std::nullopt) {
  auto parsed = parse_one_statement(sql, dialect, guard);
  EXPECT_TRUE(parsed.has_value()) << (parsed ? "" : parsed.error().message);
  return parsed ? std::move(*parsed) : ast::ExprPtr();
}

// The projection of SELECT x FROM t renamed to `name`, quoted for `dialect`.
ast::Identifier quoted_column(std::string_view name, DialectType dialect) {
  // The name is written into an already parsed tree, so names the parser could not read bare, such
  // as "select" or "1abc", can still be tried. The node keeps the unquoted state it got from x.
  ast::ExprPtr tree = parse("SELECT x FROM t");
  tree->as<ast::Select>().expressions[0]->as<ast::Column>().name.name = name;
  tree = quote_identifiers(std::move(tree), dialect);
  // Returned by value, because the tree that owns the identifier ends with this function.
  return tree->as<ast::Select>().expressions[0]->as<ast::Column>().name;
}

struct QuotingCase {
  std::string_view name;
  DialectType dialect;
  bool quoted;
  std::string_view written;  // the name text afterwards
};

TEST(QuoteIdentifiers, NamesAreQuotedWhereTheDialectCannotReadThemBare) {
  // The same word appears under two dialects where the answer differs: "array" needs quotes in
  // PostgreSQL but not in MySQL. Folding goes with quoting: "Key" becomes "key" in PostgreSQL and
  // "KEY" in Oracle, but stays "Key" in MySQL and TSQL. A name left bare keeps its text.
  const QuotingCase cases[] = {
      {"user", DialectType::PostgreSQL, false, "user"},
      {"array", DialectType::PostgreSQL, true, "array"},
      {"array", DialectType::MySQL, false, "array"},
      {"div", DialectType::MySQL, true, "div"},
      {"qualify", DialectType::Snowflake, true, "QUALIFY"},
      {"qualify", DialectType::PostgreSQL, false, "qualify"},
      {"_x1", DialectType::Generic, false, "_x1"},
      {"*", DialectType::Generic, false, "*"},
      // a folding dialect quotes the folded name: "key" in Snowflake would be another column
      {"key", DialectType::Snowflake, true, "KEY"},
      {"Key", DialectType::PostgreSQL, true, "key"},
      {"Key", DialectType::Oracle, true, "KEY"},
      {"Key", DialectType::MySQL, true, "Key"},
      {"Key", DialectType::TSQL, true, "Key"},
      {"Naïve", DialectType::PostgreSQL, true, "naïve"},
  };
  for (const QuotingCase& c : cases) {
    ast::Identifier out = quoted_column(c.name, c.dialect);
    EXPECT_EQ(out.quoted, c.quoted) << c.name << " in " << dialect_name(c.dialect);
    EXPECT_EQ(std::string_view(out.name), c.written) << c.name << " in " << dialect_name(c.dialect);
  }
}

TEST(QuoteIdentifiers, TheSameNamesAreQuotedInEveryDialect) {
  // The cast relies on the dialect enumerators running from 0 to kDialectCount - 1 without gaps.
  for (std::size_t d = 0; d < kDialectCount; ++d) {
    const auto dialect = static_cast<DialectType>(d);
    // One name for each reason to quote: a reserved word, a leading digit, a hyphen and a letter
    // outside ASCII.
    for (std::string_view name : {"select", "1abc", "my-col", "naïve"})
      EXPECT_TRUE(quoted_column(name, dialect).quoted) << name << " in " << dialect_name(dialect);
    // The counterexample: without it, a rule that quoted everything would pass the loop above.
    EXPECT_FALSE(quoted_column("_x1", dialect).quoted) << dialect_name(dialect);
  }
}

TEST(QuoteIdentifiers, AQuotedNameStaysExactlyAsItWas) {
  // Snowflake folds bare names to upper case, so folding this one too would give KEY, which is
  // another column.
  ast::ExprPtr tree = parse("SELECT \"Key\" FROM t", DialectType::Snowflake);
  tree = quote_identifiers(std::move(tree), DialectType::Snowflake);
  const auto& name = tree->as<ast::Select>().expressions[0]->as<ast::Column>().name;
  EXPECT_TRUE(name.quoted);
  EXPECT_EQ(std::string_view(name.name), "Key");
}

TEST(QuoteIdentifiers, EveryClauseOfAQueryIsQuotedAndFunctionNamesAreNot) {
  // Parsed as DuckDB but quoted for PostgreSQL: the source dialect reads these words bare, and the
  // names must come out quoted for the target.
  ast::ExprPtr tree = parse(
      "WITH key AS (SELECT 1 AS rows) "
      "SELECT o.rows, rows(view.key) AS replace FROM key AS o JOIN t AS view ON o.rows = view.key "
      "WHERE o.rows IN (SELECT truncate FROM u)",
      DialectType::DuckDB);
  // Stops here on a failed parse, since everything below dereferences the tree.
  ASSERT_TRUE(tree);
  tree = quote_identifiers(std::move(tree), DialectType::PostgreSQL);
  const auto& select = tree->as<ast::Select>();
  EXPECT_TRUE(select.with->ctes[0].alias.quoted);
  const auto& cte_projection = select.with->ctes[0].this_->as<ast::Select>().expressions[0]->as<ast::Alias>();
  EXPECT_TRUE(cte_projection.alias.quoted);
  const auto& first = select.expressions[0]->as<ast::Column>();
  EXPECT_TRUE(first.name.quoted);
  // The qualifier and the column name are judged separately: in o.rows only rows needs quotes.
  EXPECT_FALSE(first.table->quoted);
  const auto& counted = select.expressions[1]->as<ast::Alias>();
  EXPECT_TRUE(counted.alias.quoted);
  const auto& call = counted.this_->as<ast::Function>();
  // The same word as the quoted column o.rows, but in function position, where its text must stay
  // as it was.
  EXPECT_EQ(std::string_view(call.name), "rows");
  // Shows that the walk goes into call arguments and also quotes a qualifier, here the view in
  // view.key.
  EXPECT_TRUE(call.args[0]->as<ast::Column>().table->quoted);
  EXPECT_TRUE(select.from->expressions[0]->as<ast::TableRef>().name.quoted);
  const auto& joined = select.joins[0];
  EXPECT_TRUE(joined.this_->as<ast::TableRef>().alias->quoted);
  EXPECT_TRUE(joined.on->as<ast::BinaryOp>().right->as<ast::Column>().name.quoted);
  const auto& in = select.where_clause->this_->as<ast::In>();
  // Accepts the IN query either wrapped in a Subquery node or as a bare Select, so the check does
  // not depend on which shape the parser builds.
  const auto& inner = in.query->kind() == K::Subquery ? in.query->as<ast::Subquery>().this_->as<ast::Select>()
                                                      : in.query->as<ast::Select>();
  EXPECT_TRUE(inner.expressions[0]->as<ast::Column>().name.quoted);
}

TEST(QuoteIdentifiers, DefinitionsAreNotTouched) {
  ast::ExprPtr tree = parse("CREATE TABLE t (a INT)");
  ASSERT_TRUE(tree);
  auto& name = tree->as<ast::CreateTable>().name;
  // In a query this name would be quoted in every dialect, so an unchanged tree shows that the
  // walk left the definition alone.
  name.name.name = "select";
  // Taken after the rename, so the comparison covers only what quote_identifiers did.
  const ast::ExprPtr before = tree;
  tree = quote_identifiers(std::move(tree), DialectType::Generic);
  EXPECT_EQ(*tree, *before);
}

TEST(QuoteIdentifiers, ADeepExpressionIsWalkedWithoutExhaustingTheStack) {
  constexpr int kDepth = 100000;
  const std::string sql = "SELECT " + std::string(kDepth, '(') + "a" + std::string(kDepth, ')') + " FROM t";
  // The explicit guard options let input this deep through the parser; the default argument passes
  // none.
  ast::ExprPtr tree = parse(sql, DialectType::Generic, ComplexityGuardOptions{});
  ASSERT_TRUE(tree);
  tree = quote_identifiers(std::move(tree), DialectType::Generic);
  // The kind is a token check; the real test is that parsing and walking 100000 levels both
  // return.
  EXPECT_EQ(tree->kind(), K::Select);
}

}  // namespace
}  // namespace trelvane::optimizer
