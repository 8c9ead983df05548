/*
 * Drives whole trees through the generator entry point and checks what surrounds the SQL text:
 * unsupported reports, tree limits and the state kept between calls. The helpers build a tuple
 * whose elements each cause one report, and a config with a chosen level and cap, so the expected
 * messages can be counted. The closing tests compare built-in configs and the quoting Athena uses
 * for different statements.
 */
#include <gtest/gtest.h>

#include <thread>

#include "generator_test_trees.h"

namespace trelvane::gen::testing {
namespace {

using D = DialectType;

// A construct the target cannot express: each one becomes one unsupported report.
ExprPtr unsupported_node() { return ast::make_node(Kind::EndsWith, ast::BinaryFunc{}); }

const std::string kReport = "unsupported expression";

ExprPtr list_of_unsupported(int n) {
  ast::Tuple t;
  for (int i = 0; i < n; ++i) t.expressions.push_back(unsupported_node());
  return ast::make_node(Kind::Tuple, std::move(t));
}

std::shared_ptr<const GeneratorConfig> level(UnsupportedLevel l, std::uint32_t max = 3) {
  GeneratorConfig c;
  c.unsupported_level = l;
  c.max_unsupported = max;
  return std::make_shared<const GeneratorConfig>(c);
}

TEST(UnsupportedLevels, RaiseListsMessagesUpToTheLimit) {
  // Five reports against the default cap of 3 list three and count the other two. Exactly three
  // reports fit, so no suffix is added.
  EXPECT_EQ(sql(*list_of_unsupported(5), level(UnsupportedLevel::Raise)),
            "Generation error: " + kReport + "; " + kReport + "; " + kReport + "; ... and 2 more");
  EXPECT_EQ(sql(*list_of_unsupported(3), level(UnsupportedLevel::Raise)),
            "Generation error: " + kReport + "; " + kReport + "; " + kReport);
  // A cap of 0 still lists the first message, which leaves 2 - 1 = 1 to count.
  EXPECT_EQ(sql(*list_of_unsupported(2), level(UnsupportedLevel::Raise, 0)),
            "Generation error: " + kReport + "; ... and 1 more");
}

TEST(UnsupportedLevels, WarnCommentsAndImmediateFailsFirst) {
  // Under Warn the comment stands where the expression would be, so the tuple keeps its
  // parentheses and comma.
  EXPECT_EQ(sql(*list_of_unsupported(2), level(UnsupportedLevel::Warn)),
            "(/* " + kReport + " */, /* " + kReport + " */)");
  Generator g(level(UnsupportedLevel::Immediate));
  auto r = generate_sql_text(g, *list_of_unsupported(2));
  // This must be an ASSERT, because the error may be read only when generation failed.
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().display(), "Generation error: " + kReport);
  // The first report is returned as the error itself and is not stored in the message list.
  EXPECT_TRUE(g.unsupported_messages.empty());
}

TEST(Entry, TreeLimitsAreCheckedBeforeWriting) {
  GeneratorConfig c;
  c.complexity_guard.max_ast_nodes = 2;
  // The tree has three nodes, the addition and its two columns, which is one over the limit.
  EXPECT_EQ(sql(*binary(Kind::Add, column("a"), column("b")), std::make_shared<const GeneratorConfig>(c)),
            "Generation error: E_GUARD_AST_BUDGET_EXCEEDED: value 3 exceeds configured limit 2");
}

// A caller's node bound is an upper bound: one within the limits settles them, one over them
// leaves the tree itself to be counted.
TEST(Entry, NodeBoundSettlesTheLimitsOnlyWithinThem) {
  GeneratorConfig c;
  c.complexity_guard.max_ast_nodes = 3;
  const auto config = std::make_shared<const GeneratorConfig>(c);
  // The tree a + b + c has five nodes, yet the reported value is 4: the first count past the
  // limit, not the full size.
  const std::string over = "Generation error: E_GUARD_AST_BUDGET_EXCEEDED: value 4 exceeds configured limit 3";
  struct Case {
    int operands;
    std::optional<std::uint64_t> bound;
    std::string expected;
  };
  const Case cases[] = {
      {2, std::nullopt, "a + b"}, {2, 3, "a + b"}, {2, 100, "a + b"},
      {3, std::nullopt, over},    {3, 100, over},
  };
  for (const Case& k : cases) {
    ExprPtr tree = column("a");
    for (int i = 1; i < k.operands; ++i) tree = binary(Kind::Add, std::move(tree), column(std::string(1, char('a' + i))));
    Generator g(config);
    auto text = generate_sql_text(g, *tree, k.bound);
    EXPECT_EQ(text ? *text : text.error().display(), k.expected) << k.operands << " operands";
  }
}

TEST(Entry, SecondCallStartsClean) {
  Generator g(level(UnsupportedLevel::Warn));
  ASSERT_TRUE(generate_sql_text(g, *list_of_unsupported(1)));
  // Messages stay readable after a call and are cleared by the next one on the same generator.
  EXPECT_EQ(g.unsupported_messages.size(), 1u);
  auto second = generate_sql_text(g, *column("a"));
  ASSERT_TRUE(second);
  EXPECT_EQ(*second, "a");
  EXPECT_TRUE(g.unsupported_messages.empty());
}

TEST(Entry, DeepTreesDoNotExhaustTheStack) {
  ExprPtr tree = column("a");
  for (int i = 0; i < 100000; ++i) tree = paren(std::move(tree));
  auto unlimited = std::make_shared<GeneratorConfig>();
  // Replaces the guard limits so that 100000 nested parentheses reach the writer instead of being
  // refused.
  unlimited->complexity_guard = ComplexityGuardOptions{};
  std::string text;
  // The worker has its own stack, so the outcome does not depend on the main thread's. Joining
  // before text is read also avoids a data race.
  std::thread worker([&] { text = sql(*tree, unlimited); });
  worker.join();
  // Two parentheses per level plus the single letter: 2 * 100000 + 1.
  EXPECT_EQ(text.size(), 200001u);
}

TEST(Config, BuiltinValues) {
  EXPECT_EQ(*builtin_generator_config(D::Generic), GeneratorConfig{});
  // These compare pointers, not contents: asking for Oracle twice must return the same shared
  // object.
  EXPECT_EQ(builtin_generator_config(D::Oracle), builtin_generator_config(D::Oracle));
  EXPECT_NE(builtin_generator_config(D::Druid), builtin_generator_config(D::Dune));
  const auto ch = builtin_generator_config(D::ClickHouse);
  EXPECT_EQ(ch->complexity_guard.max_ast_depth, 4096u);
  EXPECT_EQ(ch->complexity_guard.max_function_call_depth, 512u);
  EXPECT_EQ(ch->complexity_guard.max_parser_depth, 1024u);
  const auto tsql = builtin_generator_config(D::TSQL);
  EXPECT_EQ(tsql->identifier_quote_open, U'[');
  EXPECT_EQ(tsql->identifier_quote_close, U']');
  EXPECT_FALSE(tsql->supports_null_ordering);
  EXPECT_EQ(builtin_generator_config(D::Hive)->struct_field_separator, ": ");
  EXPECT_EQ(builtin_generator_config(D::StarRocks)->insert_overwrite_text, " OVERWRITE");
  EXPECT_EQ(builtin_generator_config(D::Dremio)->target_dialect, D::Dremio);
}

TEST(Config, AthenaQuotesDdlWithBackticks) {
  ast::CreateTable create;
  EXPECT_EQ(athena_config_for_statement(*ast::make_node(Kind::CreateTable, create)).identifier_quote_open, U'`');
  create.as_select = node(select_from({"a"}, "t"));
  EXPECT_EQ(athena_config_for_statement(*ast::make_node(Kind::CreateTable, create)).identifier_quote_open, U'"');
  // The SELECT is still set, so this shows that an external table takes backticks even when it is
  // created from a query.
  create.table_modifier = "external";
  EXPECT_EQ(athena_config_for_statement(*ast::make_node(Kind::CreateTable, create)).identifier_quote_open, U'`');
  // A plain query gets the built-in Athena config unchanged.
  EXPECT_EQ(athena_config_for_statement(*node(select_from({"a"}, "t"))), *builtin_generator_config(D::Athena));
}

}  // namespace
}  // namespace trelvane::gen::testing
