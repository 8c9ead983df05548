// The candidates of the inner-node phase, made one source node at a time and best first. Two
// long AND chains have candidates in the square of their length (every pair of chain nodes of
// like size shares most of its leaves), but nearly every source node is matched by its first
// candidate: made in the phase's order and only when asked for, they cost a few steps each.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "diff/matching.h"
#include "diff/prefix_tree.h"

namespace trelvane::diff {

// Each node's parent, depth and one jump pointer (each jump at most doubles the last one), so
// that a walk up a deep tree takes logarithmic steps.
class TreePaths {
 public:
  explicit TreePaths(const DiffTree& tree);
  NodeNumber parent(NodeNumber v) const noexcept { return parent_[v]; }
  std::uint32_t depth(NodeNumber v) const noexcept { return depth_[v]; }
  // The highest ancestor of v (v itself included) that holds `holds`, which holds for v and for
  // every ancestor below one that holds it.
  template <class Holds>
  NodeNumber highest(NodeNumber v, Holds&& holds) const {
    while (v != 0) {
      if (holds(jump_[v])) {
        v = jump_[v];
      } else if (holds(parent_[v])) {
        v = parent_[v];
      } else {
        break;
      }
    }
    return v;
  }
  // The ancestor of v at the given depth, at most v's own.
  NodeNumber at_depth(NodeNumber v, std::uint32_t depth) const noexcept;

 private:
  std::vector<NodeNumber> parent_, jump_;
  std::vector<std::uint32_t> depth_;
};

struct InnerCandidate {
  double ratio;
  NodeNumber target;
};

// What is still to be searched for one source node's candidates: a heap of target nodes with
// their exact ratios, of runs of ancestors that share one ratio, and of subtrees with a bound of
// the ratios below them.
struct SourceCandidates {
  struct Item {
    enum class What : std::uint8_t { Target, Run, Below };
    double key;
    NodeNumber first;  // the least target number the item can still give
    NodeNumber node;   // the target, the run's next member, or the subtree's root
    NodeNumber bottom;  // a run's lowest member
    What what;
    bool opens_next_run;
  };
  NodeNumber source;
  std::size_t leaves, images, from_leaf, to_leaf;
  std::vector<Item> heap;
};

// The candidates of the inner-node phase for the matcher's leaf matching: per source node, the
// target inner nodes of its type whose ratio of shared leaves passes the threshold for the
// pair, the greater ratio first and, among equal ratios, the smaller target number (the one
// found later in the phase's order of search). Needs a least ratio above 0: only targets that
// hold one of the source's matched leaves are searched.
class InnerCandidateSearch {
 public:
  explicit InnerCandidateSearch(const DiffMatcher& matcher);
  SourceCandidates start(NodeNumber source) const;
  std::optional<InnerCandidate> next(SourceCandidates& candidates) const;

 private:
  using Item = SourceCandidates::Item;
  std::size_t target_leaves(NodeNumber t) const noexcept { return m_.target.leaf_count_under(t); }
  double least_ratio(std::size_t source_leaves, std::size_t target_leaves) const noexcept;
  std::optional<double> candidate_ratio(const SourceCandidates& c, NodeNumber t, std::size_t shared) const;
  void push(SourceCandidates& c, const Item& item) const;
  void push_run(SourceCandidates& c, NodeNumber bottom) const;
  void push_below(SourceCandidates& c, NodeNumber root, std::size_t shared) const;
  void open(SourceCandidates& c, NodeNumber root) const;
  // How many of the source's leaves are matched to targets in [low, high).
  std::size_t shared(const SourceCandidates& c, NodeNumber low, NodeNumber high) const;

  const DiffMatcher& m_;
  double big_least_, small_least_;
  std::vector<NodeNumber> images_;  // per source leaf in leaf order
  std::vector<NodeNumber> lowest_image_, highest_image_;  // per source node
  TreePaths paths_;
  PrefixTree images_by_leaf_;  // the matched leaves' targets, in leaf order
};

}  // namespace trelvane::diff
