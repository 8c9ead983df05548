// The phases of the diff seen from inside: candidate order, leaf and inner matching, and the
// edits a matching gives.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "diff/edit_script.h"
#include "diff/matching.h"
#include "parsed_statement.h"

namespace trelvane::diff {
namespace {

TEST(Candidates, TheBestScoreComesFirstAndAmongEqualScoresTheOneFoundLater) {
  std::vector<DiffCandidate> heap = {{0.5, 0}, {1.0, 1}, {1.0, 3}, {0.7, 2}, {1.0, 2}};
  std::make_heap(heap.begin(), heap.end());
  std::vector<std::uint64_t> order;
  while (auto best = pop_best_candidate(heap)) order.push_back(best->found);
  EXPECT_EQ(order, (std::vector<std::uint64_t>{3, 2, 1, 2, 0}));
  EXPECT_FALSE(pop_best_candidate(heap).has_value());
}

// The matching of two statements after the leaf and inner phases.
struct Matched {
  ast::ExprPtr source, target;
  DiffTree s_tree, t_tree;
  DiffOptions options;
  NodeTextWriter writer{std::nullopt};
  DiffMatcher matcher;
  Matched(std::string_view a, std::string_view b)
      : source(parse(a)),
        target(parse(b)),
        s_tree(build_diff_tree(*source)),
        t_tree(build_diff_tree(*target)),
        matcher(s_tree, t_tree, options, writer) {
    match_leaves(matcher);
    match_inner_nodes(matcher);
  }
  NodeNumber target_of(NodeNumber s) const { return matcher.matching.target_of[s]; }
};

TEST(LeafMatching, EqualLeavesPairInOrder) {
  // Every pair of the two a's scores 1.0; the later pair comes out first, so the crossed pairs
  // find their nodes taken.
  const Matched m("SELECT a, a FROM t", "SELECT a, a FROM t");
  EXPECT_EQ(m.target_of(1), 1u);
  EXPECT_EQ(m.target_of(2), 2u);
  EXPECT_EQ(m.target_of(3), 3u);
}

TEST(InnerMatching, TheSharedLeafRatioDecidesAgainstTheSmallerSidesThreshold) {
  // Four leaves against six: two shared give 2/6, below 0.4, and the calls stay apart.
  const Matched two("SELECT f(a1, a2, a3, a4)", "SELECT f(a1, a2, zz1, zz2, zz3, zz4)");
  EXPECT_EQ(two.target_of(1), kUnmatched);
  // Three shared give 0.5, enough beside the smaller side's 4 leaves; the texts are alike.
  const Matched three("SELECT f(a1, a2, a3, a4)", "SELECT f(a1, a2, a3, zz1, zz2, zz3)");
  EXPECT_EQ(three.target_of(1), 1u);
}

std::vector<std::string> edit_names(const std::vector<DiffEdit>& edits) {
  std::vector<std::string> names;
  for (const DiffEdit& edit : edits) names.emplace_back(diff_edit_name(edit.kind));
  return names;
}

TEST(EditScript, IdenticalStatementsKeepEveryNodeUnlessOnlyTheDeltaIsAsked) {
  const char* sql = "SELECT a, SUM(b) FROM t WHERE c > 1 GROUP BY a";
  EXPECT_TRUE(diff_statements(parse(sql), parse(sql), true, DiffOptions{}).empty());
  const std::vector<DiffEdit> all = diff_statements(parse(sql), parse(sql), false, DiffOptions{});
  EXPECT_EQ(edit_names(all), std::vector<std::string>(build_diff_tree(*parse(sql)).size(), "keep"));
  for (const DiffEdit& edit : all) EXPECT_TRUE(*edit.source == *edit.target);
}

TEST(EditScript, AnUpdateWinsOverAMove) {
  const std::vector<DiffEdit> edits =
      diff_statements(parse("SELECT col_a, b FROM t"), parse("SELECT b, col_b FROM t"), true, DiffOptions{});
  ASSERT_EQ(edit_names(edits), std::vector<std::string>{"update"});
  EXPECT_EQ(edits[0].source->as<ast::Column>().name.name, "col_a");
  EXPECT_EQ(edits[0].target->as<ast::Column>().name.name, "col_b");
}

// The own parts are compared with the children blanked in place: the edits still carry the
// whole nodes.
TEST(EditScript, AnUpdatedNodeKeepsItsChildrenInTheEdit) {
  const char* plain = "SELECT a, b + 1 FROM t JOIN u ON t.x = u.x ORDER BY a";
  const char* distinct = "SELECT DISTINCT a, b + 1 FROM t JOIN u ON t.x = u.x ORDER BY a";
  const std::vector<DiffEdit> edits = diff_statements(parse(plain), parse(distinct), true, DiffOptions{});
  ASSERT_EQ(edit_names(edits), std::vector<std::string>{"update"});
  EXPECT_TRUE(*edits[0].source == *parse(plain));
  EXPECT_TRUE(*edits[0].target == *parse(distinct));
}

TEST(EditScript, RemovesComeBeforeInsertsEachInNodeOrder) {
  const std::vector<DiffEdit> edits =
      diff_statements(parse("SELECT a FROM t WHERE b = 1"), parse("SELECT a FROM t"), true, DiffOptions{});
  // The WHERE condition goes, node by node; the select lost a clause of its own.
  ASSERT_EQ(edit_names(edits), (std::vector<std::string>{"remove", "remove", "remove", "update"}));
  EXPECT_EQ(edits[0].source->kind(), ast::Kind::Eq);
  EXPECT_EQ(edits[1].source->kind(), ast::Kind::Column);
  EXPECT_EQ(edits[2].source->kind(), ast::Kind::Literal);
  EXPECT_FALSE(edits[0].target);
}

}  // namespace
}  // namespace trelvane::diff
