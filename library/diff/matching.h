// The first three phases of the structural diff: leaves matched by text similarity, inner
// nodes by the share of matched leaves below them, and moved children found by a longest
// common subsequence of each matched pair's matched children.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "core/dialect_type.h"
#include "diff/diff_tree.h"
#include "diff/similarity.h"

namespace trelvane::diff {

struct DiffOptions {
  // Least text similarity for matching two inner nodes whose leaf ratio is below 0.8.
  double text_threshold = 0.6;
  // Least text similarity for matching two leaves; least leaf ratio for matching two inner
  // nodes when both have at least 5 leaves.
  double match_threshold = 0.6;
  // The dialect node texts are written in; none for the default generator.
  std::optional<DialectType> dialect;
};

inline constexpr NodeNumber kUnmatched = std::numeric_limits<NodeNumber>::max();

// A one-to-one matching between the nodes of two trees, readable from either side.
struct Matching {
  std::vector<NodeNumber> target_of;  // per source node, or kUnmatched
  std::vector<NodeNumber> source_of;  // per target node, or kUnmatched
  bool source_matched(NodeNumber s) const noexcept { return target_of[s] != kUnmatched; }
  bool target_matched(NodeNumber t) const noexcept { return source_of[t] != kUnmatched; }
};

// The texts of one tree's nodes, each written when first asked for.
class TreeTexts {
 public:
  TreeTexts(const DiffTree& tree, const NodeTextWriter& writer);
  const NodeText& at(NodeNumber v);

 private:
  const DiffTree& tree_;
  const NodeTextWriter& writer_;
  std::vector<std::optional<NodeText>> texts_;
};

// The working state of one diff: both trees, their texts and the matching.
struct DiffMatcher {
  DiffMatcher(const DiffTree& source, const DiffTree& target, const DiffOptions& options, const NodeTextWriter& writer);

  const DiffTree& source;
  const DiffTree& target;
  const DiffOptions& options;
  TreeTexts source_texts;
  TreeTexts target_texts;
  Matching matching;
};

// A possible pair: the better score first and, among equal scores, the pair found later.
// `found` is the position of the pair in the phase's order of search.
struct DiffCandidate {
  double score;
  std::uint64_t found;
  bool operator<(const DiffCandidate& other) const noexcept {
    return score < other.score || (score == other.score && found < other.found);
  }
};

// Removes and returns the greatest candidate of a heap (std::make_heap order); nothing when
// the heap is empty.
std::optional<DiffCandidate> pop_best_candidate(std::vector<DiffCandidate>& heap);

// Phases 1 and 2: fills the matcher's matching.
void match_leaves(DiffMatcher& matcher);
void match_inner_nodes(DiffMatcher& matcher);

// Phase 2 by a search of every pair of one type: the same matching, found in the square of the
// trees' sizes. match_inner_nodes takes it when the least ratio is 0, which makes pairs without
// a shared leaf candidates too.
void match_inner_nodes_by_all_pairs(DiffMatcher& matcher);

// Positions in `a` of the elements of one longest common subsequence of a and b, each a list
// without repeats, as the usual table gives them when walked back from its end: on a tie the
// walk steps back in b.
std::vector<bool> longest_common_subsequence(const std::vector<NodeNumber>& a, const std::vector<NodeNumber>& b);

// Phase 3: per source node, whether it is a matched child that left its place among its
// matched siblings (or went to another parent).
std::vector<bool> find_moved_nodes(const DiffMatcher& matcher);

}  // namespace trelvane::diff
