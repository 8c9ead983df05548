// Wide and deep statements: thousands of joins, long condition chains and deeply nested
// subqueries are analysed to the end, with the complexity limits out of the way.
#include <gtest/gtest.h>

#include "uses_support.h"

namespace trelvane::analysis::test {
namespace {

// Chains tables so that each condition links a table to the one before it. With joins = 2 the text
// is SELECT 1 FROM t0 JOIN t1 ON t1.id = t0.id JOIN t2 ON t2.id = t1.id, so its schema needs joins
// + 1 tables.
std::string wide_join(std::size_t joins) {
  std::string sql = "SELECT 1 FROM t0";
  for (std::size_t i = 1; i <= joins; ++i)
    sql += " JOIN t" + std::to_string(i) + " ON t" + std::to_string(i) + ".id = t" + std::to_string(i - 1) + ".id";
  return sql;
}

TEST(WideStatements, EveryJoinConditionOfTwoThousandJoinsIsResolved) {
  constexpr std::size_t kJoins = 2000;
  std::vector<TableColumns> tables;
  for (std::size_t i = 0; i <= kJoins; ++i) tables.push_back({"t" + std::to_string(i), {"id"}});
  auto analysis = analyse(wide_join(kJoins), tables, DialectType::Generic, unlimited_guard());
  const auto& uses = analysis->context.column_uses;
  // A fatal check, since the loop below indexes uses up to kJoins - 1.
  ASSERT_EQ(uses.size(), kJoins);
  for (std::size_t i = 0; i < kJoins; ++i) {
    // Join paths count from 0 but the joined tables start at t1: uses[0] is joins[0].on and
    // compares t1.id with t0.id.
    const std::string n = std::to_string(i + 1), previous = std::to_string(i);
    EXPECT_EQ(use_text(uses[i]), "join root joins[" + previous + "].on: t" + n + ".id = t" + previous + ".id");
    // Both names are written with their table, so no ~ appears, and a resolved reference adds no
    // confidence word; @ means the span is present.
    EXPECT_EQ(reference_texts(uses[i]), (std::vector<std::string>{"t" + n + ".id @", "t" + previous + ".id @"}));
  }
}

TEST(WideStatements, AnUnqualifiedNameInEveryConditionSeesOnlyTheEarlierSources) {
  constexpr std::size_t kJoins = 2000;
  std::string sql = "SELECT 1 FROM t0";
  for (std::size_t i = 1; i <= kJoins; ++i) sql += " JOIN t" + std::to_string(i) + " ON c" + std::to_string(i) + " = 1";
  std::vector<TableColumns> tables;
  // Table tN holds the single column cN, so the bare name in the condition of JOIN tN has one
  // possible owner, the table that join adds.
  for (std::size_t i = 0; i <= kJoins; ++i) tables.push_back({"t" + std::to_string(i), {"c" + std::to_string(i)}});
  auto analysis = analyse(sql, tables, DialectType::Generic, unlimited_guard());
  const auto& uses = analysis->context.column_uses;
  ASSERT_EQ(uses.size(), kJoins);
  for (std::size_t i = 0; i < kJoins; ++i) {
    const std::string n = std::to_string(i + 1);
    EXPECT_EQ(reference_texts(uses[i]), (std::vector<std::string>{"t" + n + ".c" + n + " ~ @"}));
  }
}

TEST(DeepStatements, ALongConditionChainAndDeepParenthesesFinish) {
  std::string chain = "SELECT 1 FROM t WHERE a = 0";
  for (int i = 1; i < 20000; ++i) chain += " OR a = " + std::to_string(i);
  auto wide = analyse(chain, std::vector<TableColumns>{{"t", {"a"}}}, DialectType::Generic, unlimited_guard());
  ASSERT_EQ(wide->context.column_uses.size(), 1u);
  // One WHERE clause is one use however many terms it has, but its references are not merged:
  // 20000 mentions of the same column give 20000 entries.
  EXPECT_EQ(wide->context.column_uses[0].references.size(), 20000u);

  // The 20000 levels of parentheses surround a single mention of a, so one reference is expected.
  std::string nested = "SELECT 1 FROM t WHERE " + std::string(20000, '(') + "a" + std::string(20000, ')') + " > 0";
  auto deep = analyse(nested, std::vector<TableColumns>{{"t", {"a"}}}, DialectType::Generic, unlimited_guard());
  ASSERT_EQ(deep->context.column_uses.size(), 1u);
  EXPECT_EQ(reference_texts(deep->context.column_uses[0]), (std::vector<std::string>{"t.a ~ @"}));
}

TEST(DeepStatements, NestedSubqueriesEachGetTheirScopePath) {
  constexpr int kDepth = 300;
  std::string sql = "SELECT 1 FROM t WHERE a IN (";
  for (int i = 0; i < kDepth; ++i) sql += "SELECT a FROM t WHERE a IN (";
  sql += "SELECT a FROM t";
  // The outer query opens one parenthesis and each of the 300 middle ones another, so 301 are
  // closed.
  sql += std::string(kDepth + 1, ')');
  auto analysis = analyse(sql, std::vector<TableColumns>{{"t", {"a"}}}, DialectType::Generic, unlimited_guard());
  const auto& uses = analysis->context.column_uses;
  // The innermost SELECT has no WHERE and adds no use; the outer query and the 300 middle ones add
  // one each.
  ASSERT_EQ(uses.size(), static_cast<std::size_t>(kDepth + 1));
  std::string path = "root";
  // Uses come outermost first, so the path grows one step per use: uses[2] sits at
  // root.subqueries[0].subqueries[0].
  for (int i = 0; i <= kDepth; ++i) {
    EXPECT_EQ(uses[static_cast<std::size_t>(i)].scope_path, path);
    path += ".subqueries[0]";
  }
}

}  // namespace
}  // namespace trelvane::analysis::test

namespace trelvane::analysis::test {
namespace {

TEST(DeepStatements, ALongExceptChainRecordsEveryFilteringBranch) {
  constexpr std::size_t kBranches = 3000;
  std::string sql = "SELECT a FROM t WHERE a = 0";
  for (std::size_t i = 1; i < kBranches; ++i) sql += " EXCEPT SELECT a FROM t WHERE a = " + std::to_string(i);
  auto analysis = analyse(sql, std::vector<TableColumns>{{"t", {"a"}}}, DialectType::Generic, unlimited_guard());
  const auto& uses = analysis->context.column_uses;
  // Every branch filters on a; every right branch also filters the rows with its projection.
  ASSERT_EQ(uses.size(), 2 * kBranches - 1);
  std::string leftmost = "root";
  // EXCEPT groups to the left, so the first SELECT lies under 2999 nested left operands, while the
  // last one is the right operand of the root.
  for (std::size_t i = 1; i < kBranches; ++i) leftmost += ".branches[0]";
  // Pre-order: the leftmost operand's filter first, the last operand's use last.
  EXPECT_TRUE(use_text(uses.front()) == "filter " + leftmost + " where_clause.this: a = 0");
  // The literal is kBranches - 1 and has to change with it.
  EXPECT_EQ(use_text(uses.back()), "filter root.branches[1] where_clause.this: a = 2999");
  for (const ColumnUse& use : uses) EXPECT_EQ(reference_texts(use).size(), 1u) << use_text(use);
}

TEST(DeepStatements, EachCteOfALongChainFiltersTheOneBefore) {
  constexpr std::size_t kCtes = 400;
  std::string sql = "WITH c0 AS (SELECT 1 AS a)";
  for (std::size_t i = 1; i < kCtes; ++i)
    sql += ", c" + std::to_string(i) + " AS (SELECT a FROM c" + std::to_string(i - 1) + " WHERE a > 0)";
  sql += " SELECT a FROM c" + std::to_string(kCtes - 1);
  auto analysis = analyse(sql, std::nullopt, DialectType::Generic, unlimited_guard());
  const auto& uses = analysis->context.column_uses;
  ASSERT_EQ(uses.size(), kCtes - 1);
  for (std::size_t i = 1; i < kCtes; ++i) {
    // Neither c0 nor the final SELECT has a WHERE, so uses[0] belongs to c1 and uses[i - 1] to ci.
    const ColumnUse& use = uses[i - 1];
    EXPECT_EQ(use_text(use), "filter root.ctes[" + std::to_string(i) + "] where_clause.this: a > 0");
    // Near the start the column reaches the literal; further on the trace stops in an earlier
    // CTE of the chain, never in a later one or in another name.
    if (i < 32) {
      EXPECT_TRUE(use.references.empty()) << i;
      continue;
    }
    ASSERT_LE(use.references.size(), 1u) << i;
    if (use.references.empty()) continue;
    const ColumnUseReference& reference = use.references.front();
    // Fatal, because the next line reads the optional name and parses what follows the c: c12
    // gives 12, which must be below i.
    ASSERT_TRUE(reference.source_name && reference.source_name->starts_with("c")) << i;
    EXPECT_LT(std::stoul(reference.source_name->substr(1)), i);
    EXPECT_EQ(reference.source_kind, semantic::SourceKind::Cte);
  }
}

}  // namespace
}  // namespace trelvane::analysis::test
