// The phases of the diff seen from inside: candidate order, leaf and inner matching, and the
// edits a matching gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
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

// Statements of long chains, lists and nestings, and the same after a few random edits: terms
// changed, renamed, moved, dropped, added and wrapped, names repeated.
std::vector<std::string> generated_terms(std::mt19937& random, int n) {
  const char* names[] = {"a", "b", "col_", "amount_", "x"};
  const char* ops[] = {" = ", " < ", " >= ", " + "};
  std::vector<std::string> terms;
  for (int k = 0; k < n; ++k) {
    std::string name = names[random() % 5];
    if (random() % 5 != 0) name += std::to_string(random() % n);
    terms.push_back(name + ops[random() % 4] + std::to_string(random() % (3 * n)));
  }
  return terms;
}

std::vector<std::string> edited(std::mt19937& random, std::vector<std::string> terms, int edits) {
  for (int e = 0; e < edits; ++e) {
    const std::size_t k = random() % terms.size();
    switch (random() % 6) {
      case 0: terms[k] += " + 7"; break;
      case 1: terms[k] = "renamed_" + terms[k]; break;
      case 2: {
        std::string moved = terms[k];
        terms.erase(terms.begin() + static_cast<long>(k));
        terms.insert(terms.begin() + static_cast<long>(random() % (terms.size() + 1)), moved);
        break;
      }
      case 3: if (terms.size() > 2) terms.erase(terms.begin() + static_cast<long>(k)); break;
      case 4:
        terms.insert(terms.begin() + static_cast<long>(k), "added_" + std::to_string(random() % 9) + " = 1");
        break;
      default: terms[k] = "(" + terms[k] + " OR f(" + terms[k] + ") IN (1, 2, 3))"; break;
    }
  }
  return terms;
}

std::string joined(const std::vector<std::string>& terms, std::string_view joiner) {
  std::string text;
  for (const std::string& term : terms) text += (text.empty() ? "" : std::string(joiner)) + term;
  return text;
}

// The inner phase searches each source's candidates from its shared leaves, best first; the
// matching must be the one of the search of all pairs, on every shape and threshold.
TEST(InnerMatching, TheSearchFromSharedLeavesMatchesAsTheSearchOfAllPairs) {
  struct Shape {
    std::string_view before, after;
    bool list;
  };
  const Shape shapes[] = {
      {"SELECT * FROM t WHERE ", "", false},
      {"SELECT * FROM t WHERE x OR (", ")", false},
      {"SELECT * FROM (SELECT * FROM u WHERE ", ") AS s WHERE y = 1", false},
      {"SELECT CASE WHEN ", " THEN 1 END FROM t", false},
      {"SELECT ", " FROM t", true},
      {"SELECT * FROM t WHERE x IN (", ")", true},
  };
  std::mt19937 random(20261231);
  for (int round = 0; round < 180; ++round) {
    const Shape& shape = shapes[round % 6];
    const int n = std::vector<int>{2, 3, 6, 15, 40, 90}[random() % 6];
    const std::vector<std::string> terms = generated_terms(random, n);
    const std::vector<std::string> other = edited(random, terms, std::vector<int>{0, 1, 2, 4, n / 2 + 1}[random() % 5]);
    const std::string_view joiner = shape.list ? ", " : random() % 2 ? " AND " : " OR ";
    const std::string a = std::string(shape.before) + joined(terms, joiner) + std::string(shape.after);
    const std::string b = std::string(shape.before) + joined(other, joiner) + std::string(shape.after);
    const ast::ExprPtr source = parse(a), target = parse(b);
    ASSERT_TRUE(source && target);
    const DiffTree s_tree = build_diff_tree(*source), t_tree = build_diff_tree(*target);
    // Other thresholds move the point where small nodes stop counting as alike.
    DiffOptions options;
    options.match_threshold = std::vector<double>{0.6, 0.3, 0.9}[(round / 6) % 3];
    const NodeTextWriter writer(std::nullopt);
    DiffMatcher searched(s_tree, t_tree, options, writer), all_pairs(s_tree, t_tree, options, writer);
    match_leaves(searched);
    match_leaves(all_pairs);
    match_inner_nodes(searched);
    match_inner_nodes_by_all_pairs(all_pairs);
    ASSERT_EQ(searched.matching.target_of, all_pairs.matching.target_of) << a << "\n" << b;
  }
}

// The usual table walked back from its end, stepping back in b on a tie.
std::vector<bool> kept_by_table(const std::vector<NodeNumber>& a, const std::vector<NodeNumber>& b) {
  const std::size_t n = a.size(), m = b.size();
  std::vector<std::vector<std::uint32_t>> length(n + 1, std::vector<std::uint32_t>(m + 1, 0));
  for (std::size_t i = 1; i <= n; ++i)
    for (std::size_t j = 1; j <= m; ++j)
      length[i][j] = a[i - 1] == b[j - 1] ? length[i - 1][j - 1] + 1 : std::max(length[i - 1][j], length[i][j - 1]);
  std::vector<bool> kept(n, false);
  for (std::size_t i = n, j = m; i > 0 && j > 0;) {
    if (a[i - 1] == b[j - 1]) {
      kept[--i] = true;
      --j;
    } else if (length[i - 1][j] > length[i][j - 1]) {
      --i;
    } else {
      --j;
    }
  }
  return kept;
}

// Lists without repeats, as matched children are: some elements on one side only, the shared
// ones in another order. Ties between equally long subsequences must fall as in the table.
TEST(MovedChildren, TheSubsequenceIsTheOneTheTableGives) {
  std::mt19937 random(7);
  for (int round = 0; round < 2000; ++round) {
    const NodeNumber universe = 1 + random() % 24;
    std::vector<NodeNumber> a, b;
    for (NodeNumber v = 0; v < universe; ++v) {
      if (random() % 4 != 0) a.push_back(v);
      if (random() % 4 != 0) b.push_back(v);
    }
    std::shuffle(a.begin(), a.end(), random);
    if (random() % 2) std::shuffle(b.begin(), b.end(), random);
    ASSERT_EQ(longest_common_subsequence(a, b), kept_by_table(a, b)) << round;
  }
  EXPECT_TRUE(longest_common_subsequence({}, {1, 2}).empty());
  EXPECT_EQ(longest_common_subsequence({1, 2}, {}), (std::vector<bool>{false, false}));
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
