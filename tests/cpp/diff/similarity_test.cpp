// The similarity of texts and of nodes, and the type test that decides which nodes may match.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "ast/ast_records.h"
#include "core/node_builders.h"
#include "diff/similarity.h"
#include "parsed_statement.h"

namespace trelvane::diff {
namespace {

// The expected value is the Dice coefficient: twice the shared bigrams, counted with repeats, over
// the bigrams of both texts. "aa" has one bigram and "aaa" two, with one shared, so 2 * 1 / (1 +
// 2) = 2/3.
struct DiceCase {
  std::string_view a, b;
  double similarity;
};

class Dice : public testing::TestWithParam<DiceCase> {};

TEST_P(Dice, ComparesBigramsOfCharacters) {
  // Values such as 2/3 have no exact double form, so the comparison allows a small tolerance.
  EXPECT_NEAR(dice_similarity(GetParam().a, GetParam().b), GetParam().similarity, 1e-9)
      << GetParam().a << " / " << GetParam().b;
}

// A text under two characters has no bigram, so equality decides there: "a" with "a" gives 1, "a"
// with "ab" gives 0. "SELECT a" and "SELECT b" have seven bigrams each and share six, hence 12/14.
INSTANTIATE_TEST_SUITE_P(
    Texts, Dice,
    testing::Values(DiceCase{"ab", "ab", 1.0}, DiceCase{"ab", "ba", 0.0}, DiceCase{"a", "a", 1.0},
                    DiceCase{"a", "ab", 0.0}, DiceCase{"", "", 1.0}, DiceCase{"", "a", 0.0},
                    DiceCase{"aa", "aaa", 2.0 / 3.0}, DiceCase{"SELECT a", "SELECT b", 12.0 / 14.0},
                    DiceCase{"col_a", "col_b", 0.75},
                    // One character each, whatever its length in bytes: equal or not similar.
                    DiceCase{"\u00e9", "\u00fc", 0.0}, DiceCase{"\u00e9", "\u00e9", 1.0},
                    // Bigrams are of characters, not bytes: these share no byte pair's meaning.
                    DiceCase{"\u00e9a", "\u00e9b", 0.0}, DiceCase{"x\u00e9a", "x\u00e9b", 0.5},
                    // Case and white space count.
                    DiceCase{"AB", "ab", 0.0}, DiceCase{"a b", "ab", 0.0}));

TEST(Bigrams, CountEveryAdjacentPairOfCodePointsWithRepeats) {
  EXPECT_TRUE(count_char_bigrams("").empty());
  EXPECT_TRUE(count_char_bigrams("\u00e9").empty());
  // "aaa" holds the pair "aa" twice and the size is 2, so the result has an entry per occurrence,
  // not per distinct pair.
  EXPECT_EQ(count_char_bigrams("aaa").size(), 2u);
  // Three code points of two bytes each: counting by bytes would give five pairs instead of two.
  EXPECT_EQ(count_char_bigrams("\u00e9\u00fc\u00e9").size(), 2u);
}

ast::ExprPtr literal_node(std::int64_t value) { return make_number_literal(value); }

// A node the writer refuses says nothing by its (missing) text: equal nodes are alike,
// different ones are not.
TEST(NodeSimilarity, NodesWithoutTextCompareStructurally) {
  const NodeText none{};
  const ast::ExprPtr one = literal_node(1), other_one = literal_node(1), two = literal_node(2);
  EXPECT_EQ(node_similarity(*one, none, *other_one, none), 1.0);
  EXPECT_EQ(node_similarity(*one, none, *two, none), 0.0);
  const NodeTextWriter writer(std::nullopt);
  // Text on one side alone is not enough to compare texts, so the structural answer stands: 1 and
  // 2 differ.
  EXPECT_EQ(node_similarity(*one, writer.node_text(*one), *two, none), 0.0);
}

TEST(NodeSimilarity, ATreeDeeperThanTheWriterAllowsHasNoText) {
  ast::ExprPtr chain = literal_node(1);
  // Each pass moves the tree so far under a new Neg, which leaves 2000 nested operators above the
  // literal.
  for (int i = 0; i < 2000; ++i) {
    ast::UnaryOp op;
    op.this_ = std::move(chain);
    chain = ast::make_node(ast::Kind::Neg, std::move(op));
  }
  const NodeTextWriter writer(std::nullopt);
  EXPECT_FALSE(writer.text_of(*chain).has_value());
  // A refused tree does not spoil the writer: the next small node still gets its text.
  EXPECT_EQ(writer.text_of(*literal_node(7)), "7");
}

TEST(NodeTextWriter, WritesForTheGivenDialect) {
  const ast::ExprPtr statement = parse("SELECT a FROM t LIMIT 1");
  EXPECT_EQ(NodeTextWriter(std::nullopt).text_of(*statement), "SELECT a FROM t LIMIT 1");
  EXPECT_EQ(NodeTextWriter(DialectType::TSQL).text_of(*statement), "SELECT TOP 1 a FROM t");
}

ast::ExprPtr first_projection(std::string_view sql) {
  // The projection is moved out before the temporary statement is destroyed. The text must parse
  // to a Select with at least one projection, since nothing is checked before the access.
  return std::move(parse(sql)->as<ast::Select>().expressions.front());
}

// Built by hand because a parsed my_udf(a) is compared differently: parsed calls of two names
// match, Anonymous nodes of two names do not.
ast::ExprPtr anonymous_call(std::string name) {
  ast::Anonymous call;
  call.this_ = make_column(std::move(name));
  call.expressions.push_back(make_column("a"));
  return ast::make_node(ast::Kind::Anonymous, std::move(call));
}

// A Select holds its joins as plain ast::Join values, so the first is wrapped in a Join node to be
// comparable.
ast::ExprPtr first_join(std::string_view sql) {
  return ast::make_node(ast::Kind::Join, parse(sql)->as<ast::Select>().joins.front());
}

TEST(SameDiffNodeType, KindsAnonymousNamesAndJoinKinds) {
  EXPECT_TRUE(same_diff_node_type(*first_projection("SELECT a"), *first_projection("SELECT b")));
  EXPECT_FALSE(same_diff_node_type(*first_projection("SELECT a"), *first_projection("SELECT 1")));
  EXPECT_TRUE(same_diff_node_type(*anonymous_call("my_udf"), *anonymous_call("my_udf")));
  EXPECT_FALSE(same_diff_node_type(*anonymous_call("my_udf"), *anonymous_call("other_udf")));
  // Named functions of another name may still match: the rename is then an update.
  EXPECT_TRUE(same_diff_node_type(*first_projection("SELECT my_udf(a)"), *first_projection("SELECT other_udf(a)")));
  // Table and condition differ here, yet the nodes match; in the next check both are equal and the
  // join kind alone separates them.
  EXPECT_TRUE(same_diff_node_type(*first_join("SELECT * FROM t LEFT JOIN u ON x"),
                                  *first_join("SELECT * FROM t LEFT JOIN v ON y")));
  EXPECT_FALSE(same_diff_node_type(*first_join("SELECT * FROM t LEFT JOIN u ON x"),
                                   *first_join("SELECT * FROM t JOIN u ON x")));
}

}  // namespace
}  // namespace trelvane::diff
