/*
 * Keeps a binary tree over value ranges whose older versions stay readable: append copies the
 * cells on one path and adds a root, and below walks down from the root of the prefix asked for.
 * Cell 0, whose children are itself, stands for every empty subtree.
 */
#include "diff/prefix_tree.h"

#include <algorithm>
#include <bit>

namespace trelvane::diff {

PrefixTree::PrefixTree(std::size_t value_limit)
    : span_(std::bit_ceil(static_cast<std::uint32_t>(std::max<std::size_t>(value_limit, 1)))),
      cells_{{0, 0, 0, 0}},
      roots_{0} {}

void PrefixTree::append(std::uint32_t value, std::uint32_t weight) {
  const auto copy_of = [&](std::uint32_t cell) {
    Cell fresh = cells_[cell];
    ++fresh.count;
    fresh.greatest_weight = std::max(fresh.greatest_weight, weight);
    cells_.push_back(fresh);
    return static_cast<std::uint32_t>(cells_.size() - 1);
  };
  const std::uint32_t root = copy_of(roots_.back());
  std::uint32_t at = root;
  for (std::uint32_t low = 0, span = span_; span > 1;) {
    span /= 2;
    const bool right = value >= low + span;
    if (right) low += span;
    // The copy is made before the link is taken by reference, because push_back may move the
    // cells.
    const std::uint32_t below = copy_of(right ? cells_[at].right : cells_[at].left);
    (right ? cells_[at].right : cells_[at].left) = below;
    at = below;
  }
  roots_.push_back(root);
}

PrefixTree::Below PrefixTree::below(std::size_t prefix, std::uint32_t bound) const {
  std::uint32_t at = roots_[prefix];
  if (bound >= span_) return {cells_[at].count, cells_[at].greatest_weight};
  Below found{0, 0};
  for (std::uint32_t low = 0, span = span_; span > 1 && at != 0;) {
    span /= 2;
    // With a span of 8 and a bound of 5, the walk adds [0, 4) and then [4, 5).
    if (bound < low + span) {
      at = cells_[at].left;
    } else {
      const Cell& left = cells_[cells_[at].left];
      found.count += left.count;
      found.greatest_weight = std::max(found.greatest_weight, left.greatest_weight);
      at = cells_[at].right;
      low += span;
    }
  }
  return found;
}

}  // namespace trelvane::diff
