// Complexity limits before, during and after parsing, and deep input without limits.
#include <gtest/gtest.h>

#include "parse_cases.h"
#include "parser/expressions/expression.h"
#include "parser/core/parser.h"
#include "parser/core/statement.h"
#include "tokens/tokenizer.h"
#include "tokens/tokenizer_config.h"

namespace trelvane::parser::testing {
namespace {

// The pointer to member selects which limit to set. The other limits stay empty, which means
// unlimited, so a failure can come from no limit but the one under test.
ComplexityGuardOptions only(std::optional<std::uint64_t> ComplexityGuardOptions::*field, std::uint64_t value) {
  ComplexityGuardOptions options{};
  options.*field = value;
  return options;
}

std::string parse_with(std::string_view sql, const ComplexityGuardOptions& options, DialectType d = DialectType::Generic) {
  return statements_text(parse_sql(sql, d, options));
}

// The same limits checked from a token list without tokenizer statistics.
std::string parse_owned_tokens(std::string_view sql, const ComplexityGuardOptions& options) {
  // This path has no counts from the tokenizer, so the parser must scan the list for them. Both
  // paths have to give the same message and position.
  auto tokens = tokens::tokenize_sql(tokens::default_tokenizer_config(), sql);
  EXPECT_TRUE(tokens);
  Parser p = new_parser_from_owned_tokens(std::move(*tokens), ParserOptions{options, false, DialectType::Generic});
  return statements_text(parse_all_statements(p));
}

using Field = std::optional<std::uint64_t> ComplexityGuardOptions::*;
// Pointers to members let a table row name the limit it sets.
constexpr Field kParens = &ComplexityGuardOptions::max_parenthesis_depth;
constexpr Field kCalls = &ComplexityGuardOptions::max_function_call_depth;
constexpr Field kTokens = &ComplexityGuardOptions::max_tokens;

TEST(PreParseChecks, LimitsAtAndAboveTheirValueOnBothPaths) {
  struct Case {
    std::string_view sql;
    Field field;
    std::uint64_t limit;
    std::string_view expected;
  };
  // Positions are one past the offending token. In "SELECT (((1)))" the third parenthesis is in
  // column 10, so the error says 11. A parenthesis counts as a call only after a function name,
  // including a keyword such as LEFT; "1 + (2)" therefore passes with a call limit of 0. An
  // unmatched ")" adds no depth and is left to the ordinary parser error.
  static const Case cases[] = {
      {"SELECT ((1))", kParens, 2, "select([paren(paren(1))])"},
      {"SELECT (((1)))", kParens, 2, "Parse error at line 1, column 11: E_GUARD_NESTING_DEPTH_EXCEEDED: value 3 exceeds configured limit 2"},
      {"SELECT f((1))", kCalls, 1, "select([function([paren(1)], name=f)])"},
      {"SELECT f(g(1))", kCalls, 1,
       "Parse error at line 1, column 12: E_GUARD_FUNCTION_NESTING_DEPTH_EXCEEDED: value 2 exceeds configured limit 1"},
      {"SELECT LEFT(g(1))", kCalls, 1,
       "Parse error at line 1, column 15: E_GUARD_FUNCTION_NESTING_DEPTH_EXCEEDED: value 2 exceeds configured limit 1"},
      {"SELECT 1 + (2)", kCalls, 0, "select([add(1, paren(2))])"},
      {"SELECT - 1", kTokens, 3, "select([neg(1)])"},
      {"SELECT 1, 2", kTokens, 3, "Parse error at line 1, column 12: E_GUARD_TOKEN_BUDGET_EXCEEDED: value 4 exceeds configured limit 3"},
      {"SELECT 1))", kParens, 0, "Parse error at line 1, column 10: Invalid expression / Unexpected token"},
  };
  for (const Case& c : cases) {
    const ComplexityGuardOptions options = only(c.field, c.limit);
    EXPECT_EQ(parse_with(c.sql, options), c.expected) << c.sql;
    // The token list must give exactly the result of the text entry, so a change to one way of
    // counting has to be made in the other too.
    EXPECT_EQ(parse_owned_tokens(c.sql, options), c.expected) << c.sql << " (token scan)";
  }
}

// The second "(" in "f(g(1))" brings both the parenthesis depth and the call depth to 2, over both
// limits at once. The order of the two checks decides which error is seen.
TEST(PreParseChecks, ParenthesisErrorWinsOnTheSameParenthesis) {
  ComplexityGuardOptions options{};
  options.max_parenthesis_depth = 1;
  options.max_function_call_depth = 1;
  const std::string expected = "Parse error at line 1, column 12: E_GUARD_NESTING_DEPTH_EXCEEDED: value 2 exceeds configured limit 1";
  EXPECT_EQ(parse_with("SELECT f(g(1))", options), expected);
  EXPECT_EQ(parse_owned_tokens("SELECT f(g(1))", options), expected);
}

TEST(PreParseChecks, TokenAfterEndOfInputFailsBeforeAnyLimit) {
  std::vector<tokens::Token> list(3);
  list[0].token_type = TT::Number;
  list[0].text = "1";
  list[1].token_type = TT::Eof;
  list[2].token_type = TT::Select;
  list[2].span = ast::Span{2, 8, 1, 9};
  // Construction succeeds and only records the stray token; the error appears when the statements
  // are parsed.
  Parser p = new_parser_from_owned_tokens(std::move(list), ParserOptions{});
  EXPECT_EQ(p.tokens.size(), 1u);
  EXPECT_EQ(parse_all_statements(p).error().display(), "Parse error at line 1, column 9: Unexpected token after end of input: Select");
}

TEST(ParserDepthGuard, LimitAdmitsExactlyItsLevels) {
  auto nested = [](int n) { return "SELECT " + std::string(n, '(') + "1" + std::string(n, ')'); };
  const ComplexityGuardOptions ten = only(&ComplexityGuardOptions::max_parser_depth, 10);
  // The statement and its expression take two levels and each parenthesis one more. Eight
  // parentheses make 10 levels and fit. Nine make 11, and the error points just past the "1" in
  // column 17, where the last level is entered.
  EXPECT_EQ(parse_with(nested(8), ten).substr(0, 6), "select");
  EXPECT_EQ(parse_with(nested(9), ten),
            "Parse error at line 1, column 18: E_GUARD_PARSER_DEPTH_EXCEEDED: value 11 exceeds configured limit 10");
  // With a limit of 1 the statement itself fits and its expression fails. With 0 the statement
  // already fails, so the position moves back to the end of SELECT.
  EXPECT_EQ(parse_with("SELECT 1", only(&ComplexityGuardOptions::max_parser_depth, 1)),
            "Parse error at line 1, column 9: E_GUARD_PARSER_DEPTH_EXCEEDED: value 2 exceeds configured limit 1");
  EXPECT_EQ(parse_with("SELECT 1", only(&ComplexityGuardOptions::max_parser_depth, 0)),
            "Parse error at line 1, column 7: E_GUARD_PARSER_DEPTH_EXCEEDED: value 1 exceeds configured limit 0");
}

TEST(ParserDepthGuard, EachNotCountsAndTheFailurePointsAtIt) {
  // Statement 1, unary entry 0: the fourth NOT would make 5 levels.
  EXPECT_EQ(parse_with("NOT NOT NOT NOT x", only(&ComplexityGuardOptions::max_parser_depth, 4)),
            "Parse error at line 1, column 16: E_GUARD_PARSER_DEPTH_EXCEEDED: value 5 exceeds configured limit 4");
}

// A speculative parse normally turns a failure into "no match". A depth failure must not be hidden
// that way, or the caller would try another reading of input that is already too deep.
TEST(ParserDepthGuard, SpeculativeParsesPassDepthFailuresOn) {
  auto parser_over = [](std::string_view sql, std::optional<std::uint64_t> depth) {
    auto tokens = tokens::tokenize_sql(tokens::default_tokenizer_config(), sql);
    ComplexityGuardOptions options{};
    options.max_parser_depth = depth;
    return new_parser_from_owned_tokens(std::move(*tokens), ParserOptions{options, false, DialectType::Generic});
  };
  Parser ordinary = parser_over(")", std::nullopt);
  auto none = try_parse_ternary_expression(ordinary);
  ASSERT_TRUE(none);
  EXPECT_FALSE(*none);
  // No statement level is counted here, as the expression is parsed directly. The first
  // parenthesis is level 1, so the fourth makes 4 and the error stands just past it, in column 5.
  Parser deep = parser_over("((((1))))", 3);
  auto failed = try_parse_ternary_expression(deep);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().display(), "Parse error at line 1, column 5: E_GUARD_PARSER_DEPTH_EXCEEDED: value 4 exceeds configured limit 3");
  // Once recorded, every later error of the parse is the depth failure.
  EXPECT_EQ(make_parse_error(deep, "anything").display(), failed.error().display());
}

TEST(TreeLimitsAfterParsing, NodesAndDepthAtAndAboveTheLimit) {
  // The Select and its column make two nodes. Depth is counted from 0 at the root, so the same
  // tree has depth 1.
  EXPECT_EQ(parse_with("SELECT a", only(&ComplexityGuardOptions::max_ast_nodes, 2)), "select([a])");
  EXPECT_EQ(parse_with("SELECT a", only(&ComplexityGuardOptions::max_ast_nodes, 1)),
            "Parse error at line 0, column 0: E_GUARD_AST_BUDGET_EXCEEDED: value 2 exceeds configured limit 1");
  EXPECT_EQ(parse_with("SELECT a", only(&ComplexityGuardOptions::max_ast_depth, 1)), "select([a])");
  EXPECT_EQ(parse_with("SELECT a", only(&ComplexityGuardOptions::max_ast_depth, 0)),
            "Parse error at line 0, column 0: E_GUARD_AST_DEPTH_EXCEEDED: value 1 exceeds configured limit 0");
}

TEST(ParseEntries, InputSizeIsCheckedBeforeTokenizing) {
  const ComplexityGuardOptions eight = only(&ComplexityGuardOptions::max_input_bytes, 8);
  EXPECT_EQ(parse_with("SELECT 1", eight), "select([1])");
  EXPECT_EQ(parse_with("SELECT 1 ", eight), "Parse error at line 0, column 0: E_GUARD_INPUT_TOO_LARGE: value 9 exceeds configured limit 8");
  // An unterminated string would be a tokenizer error; the size check comes first.
  EXPECT_EQ(parse_with("SELECT 'a", only(&ComplexityGuardOptions::max_input_bytes, 1)),
            "Parse error at line 0, column 0: E_GUARD_INPUT_TOO_LARGE: value 9 exceeds configured limit 1");
}

TEST(ParseEntries, GenericTemplateParserHasTheDefaultSizeLimit) {
  std::string sql = "SELECT 1";
  // Padding with spaces reaches the limit of 16 MiB without adding tokens, so the size check is
  // the one that decides.
  sql.resize(16777216, ' ');
  EXPECT_TRUE(parse_generic_sql(sql));
  sql.push_back(' ');
  EXPECT_EQ(parse_generic_sql(sql).error().display(),
            "Parse error at line 0, column 0: E_GUARD_INPUT_TOO_LARGE: value 16777217 exceeds configured limit 16777216");
}

TEST(ParseEntries, ClickHouseDefaultsAllowDeeperTrees) {
  std::string sql = "SELECT ";
  // The space keeps two signs from forming "--", which would start a comment. Each sign adds one
  // level to the tree.
  for (int i = 0; i < 600; ++i) sql += "- ";
  sql += "1";
  // The first 59 characters end right after the error code, so the test does not depend on the
  // depth values in the message.
  EXPECT_EQ(parse_text(sql).substr(0, 59),
            "Parse error at line 0, column 0: E_GUARD_AST_DEPTH_EXCEEDED");
  EXPECT_TRUE(parse_sql(sql, DialectType::ClickHouse));
  // Given options are used as given: no adjustment for ClickHouse.
  EXPECT_FALSE(parse_sql(sql, DialectType::ClickHouse, default_guard_options()));
}

// With every limit switched off, deep input parses on stacks grown on demand.
TEST(DeepInput, NestedParenthesesAndLongOrChainsWithoutLimits) {
  const ComplexityGuardOptions off{};
  const int depth = 100000;
  const std::string nested = "SELECT " + std::string(depth, '(') + "1" + std::string(depth, ')');
  EXPECT_TRUE(parse_sql(nested, DialectType::Generic, off));

  std::string chain = "SELECT a0";
  // The chain has 1,000,000 operands, a0 to a999999. Nested one inside the other they would make a
  // tree 999,999 levels deep.
  for (int i = 1; i < 1000000; ++i) chain += " OR a" + std::to_string(i);
  auto parsed = parse_sql(chain, DialectType::Generic, off);
  ASSERT_TRUE(parsed);
  // Balanced: the chain's depth grows with the logarithm of its length.
  const auto& select = parsed->front()->as<ast::Select>();
  std::size_t depth_of_chain = 0;
  // Following the left operands down to the first node that is not an Or measures the height. 2^19
  // is 524,288 and 2^20 is 1,048,576, so a million operands need 20 levels when the tree is
  // balanced.
  for (const ast::Expression* node = select.expressions.front().get(); node->kind() == Kind::Or;
       node = node->as<ast::BinaryOp>().left.get())
    ++depth_of_chain;
  EXPECT_EQ(depth_of_chain, 20u);
}

}  // namespace
}  // namespace trelvane::parser::testing
