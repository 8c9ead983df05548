#include "diff/inner_candidates.h"

#include <algorithm>

namespace trelvane::diff {
namespace {

using Item = SourceCandidates::Item;

// The heap's greatest item is the one of the greatest key and, among equal keys, of the least
// first target.
bool item_before(const Item& a, const Item& b) noexcept {
  return a.key < b.key || (a.key == b.key && a.first > b.first);
}

double ratio_of(std::size_t shared, std::size_t most) noexcept {
  return static_cast<double>(shared) / static_cast<double>(most);
}

std::vector<NodeNumber> leaf_images(const DiffMatcher& m) {
  std::vector<NodeNumber> images;
  for (NodeNumber v = 0; v < m.source.size(); ++v)
    if (m.source.is_leaf(v)) images.push_back(m.matching.target_of[v]);
  return images;
}

PrefixTree images_by_leaf(const std::vector<NodeNumber>& images, std::size_t target_size) {
  PrefixTree tree(target_size);
  for (NodeNumber image : images) {
    if (image == kUnmatched) {
      tree.append_nothing();
    } else {
      tree.append(image, 0);
    }
  }
  return tree;
}

}  // namespace

TreePaths::TreePaths(const DiffTree& tree) : parent_(tree.size(), 0), jump_(tree.size(), 0), depth_(tree.size(), 0) {
  for (NodeNumber v = 0; v < tree.size(); ++v)
    for (NodeNumber c : tree.children[v]) parent_[c] = v;
  // Pre-order sets a parent's entries before its children's.
  for (NodeNumber v = 1; v < tree.size(); ++v) {
    const NodeNumber p = parent_[v], up = jump_[p];
    depth_[v] = depth_[p] + 1;
    jump_[v] = depth_[p] - depth_[up] == depth_[up] - depth_[jump_[up]] ? jump_[up] : p;
  }
}

NodeNumber TreePaths::at_depth(NodeNumber v, std::uint32_t depth) const noexcept {
  while (depth_[v] > depth) v = depth_[jump_[v]] >= depth ? jump_[v] : parent_[v];
  return v;
}

InnerCandidateSearch::InnerCandidateSearch(const DiffMatcher& matcher)
    : m_(matcher),
      big_least_(std::min(0.8, matcher.options.match_threshold)),
      small_least_(std::min(0.8, 0.4)),
      images_(leaf_images(matcher)),
      lowest_image_(matcher.source.size(), kUnmatched),
      highest_image_(matcher.source.size(), 0),
      paths_(matcher.target),
      images_by_leaf_(images_by_leaf(images_, matcher.target.size())) {
  const DiffTree& source = m_.source;
  for (NodeNumber v = static_cast<NodeNumber>(source.size()); v-- > 0;) {
    if (source.is_leaf(v)) {
      lowest_image_[v] = highest_image_[v] = m_.matching.target_of[v];
      continue;
    }
    for (NodeNumber c : source.children[v]) {
      if (lowest_image_[c] == kUnmatched) continue;
      lowest_image_[v] = std::min(lowest_image_[v], lowest_image_[c]);
      highest_image_[v] = std::max(highest_image_[v], highest_image_[c]);
    }
  }
}

std::size_t InnerCandidateSearch::shared(const SourceCandidates& c, NodeNumber low, NodeNumber high) const {
  const auto in = [&](std::size_t prefix) {
    return images_by_leaf_.below(prefix, high).count - images_by_leaf_.below(prefix, low).count;
  };
  return in(c.to_leaf) - in(c.from_leaf);
}

// The least ratio that any pair of a source of `source_leaves` with a target of at least
// `target_leaves` leaves may pass with.
double InnerCandidateSearch::least_ratio(std::size_t source_leaves, std::size_t target_leaves) const noexcept {
  return source_leaves >= 5 && target_leaves >= 5 ? big_least_ : std::min(big_least_, small_least_);
}

// The pair's ratio when it is a candidate, as the all-pairs search would find it.
std::optional<double> InnerCandidateSearch::candidate_ratio(const SourceCandidates& c, NodeNumber t,
                                                            std::size_t shared) const {
  if (m_.target.is_leaf(t)) return std::nullopt;
  const ast::Expression& s_node = *m_.source.nodes[c.source];
  const ast::Expression& t_node = *m_.target.nodes[t];
  if (s_node.kind() != t_node.kind() || !same_diff_node_type(s_node, t_node)) return std::nullopt;
  const std::size_t t_leaves = target_leaves(t);
  const double threshold = std::min(c.leaves, t_leaves) < 5 ? 0.4 : m_.options.match_threshold;
  const double ratio = ratio_of(shared, std::max(c.leaves, t_leaves));
  if (ratio >= std::min(0.8, threshold)) return ratio;
  return std::nullopt;
}

void InnerCandidateSearch::push(SourceCandidates& c, const Item& item) const {
  c.heap.push_back(item);
  std::push_heap(c.heap.begin(), c.heap.end(), item_before);
}

// The ancestors from `bottom` up that share its ratio (all of the source's matched leaves over
// the greater leaf count), given top first; the next run above is entered when this one opens.
// Higher runs have greater leaf counts and smaller ratios, so the search ends at the first run
// below the least ratio.
void InnerCandidateSearch::push_run(SourceCandidates& c, NodeNumber bottom) const {
  const std::size_t most = std::max(c.leaves, target_leaves(bottom));
  const double ratio = ratio_of(c.images, most);
  if (ratio < least_ratio(c.leaves, target_leaves(bottom))) return;
  const NodeNumber top = paths_.highest(bottom, [&](NodeNumber a) { return target_leaves(a) <= most; });
  push(c, {ratio, top, top, bottom, Item::What::Run, true});
}

// The targets strictly below `root`, which holds `shared` of the source's matched leaves: none
// of them has a ratio above shared over the source's leaves, and one of fewer than 5 leaves
// shares at most 4.
void InnerCandidateSearch::push_below(SourceCandidates& c, NodeNumber root, std::size_t shared) const {
  if (m_.target.is_leaf(root)) return;
  const double bound = ratio_of(shared, c.leaves);
  const bool small_reachable = ratio_of(std::min<std::size_t>(shared, 4), c.leaves) >= small_least_;
  const bool reachable = c.leaves < 5 ? bound >= small_least_ : bound >= big_least_ || small_reachable;
  if (reachable) push(c, {bound, root + 1, root, root, Item::What::Below, false});
}

// The children of `root` that hold matched leaves of the source, as targets and as subtrees.
// A wide root is entered through the source's leaves when they are fewer than its children.
void InnerCandidateSearch::open(SourceCandidates& c, NodeNumber root) const {
  const std::vector<NodeNumber>& children = m_.target.children[root];
  std::vector<NodeNumber> holding;
  if (c.to_leaf - c.from_leaf < children.size()) {
    const NodeNumber end = m_.target.subtree_end[root];
    for (std::size_t k = c.from_leaf; k < c.to_leaf; ++k)
      if (images_[k] != kUnmatched && images_[k] > root && images_[k] < end)
        holding.push_back(paths_.at_depth(images_[k], paths_.depth(root) + 1));
    std::sort(holding.begin(), holding.end());
    holding.erase(std::unique(holding.begin(), holding.end()), holding.end());
  } else {
    holding = children;
  }
  for (NodeNumber child : holding) {
    const std::size_t held = shared(c, child, m_.target.subtree_end[child]);
    if (held == 0) continue;
    if (auto ratio = candidate_ratio(c, child, held)) push(c, {*ratio, child, child, child, Item::What::Target, false});
    push_below(c, child, held);
  }
}

// Every target holding a matched leaf of the source is an ancestor of the lowest target that
// holds them all, that target itself, or below it.
SourceCandidates InnerCandidateSearch::start(NodeNumber s) const {
  const DiffTree& source = m_.source;
  SourceCandidates c{s, source.leaf_count_under(s), 0, source.leaves_before[s],
                     source.leaves_before[source.subtree_end[s]], {}};
  if (lowest_image_[s] == kUnmatched) return c;
  c.images = shared(c, 0, static_cast<NodeNumber>(m_.target.size()));
  const NodeNumber highest = highest_image_[s];
  const NodeNumber below_all =
      paths_.highest(lowest_image_[s], [&](NodeNumber a) { return m_.target.subtree_end[a] <= highest; });
  const NodeNumber lowest_holding = m_.target.subtree_end[below_all] > highest ? below_all : paths_.parent(below_all);
  push_run(c, lowest_holding);
  push_below(c, lowest_holding, c.images);
  return c;
}

std::optional<InnerCandidate> InnerCandidateSearch::next(SourceCandidates& c) const {
  while (!c.heap.empty()) {
    std::pop_heap(c.heap.begin(), c.heap.end(), item_before);
    const Item item = c.heap.back();
    c.heap.pop_back();
    switch (item.what) {
      case Item::What::Target:
        return InnerCandidate{item.key, item.node};
      case Item::What::Below:
        open(c, item.node);
        break;
      case Item::What::Run: {
        if (item.opens_next_run && item.node != 0) push_run(c, paths_.parent(item.node));
        if (item.node != item.bottom) {
          const NodeNumber lower = paths_.at_depth(item.bottom, paths_.depth(item.node) + 1);
          push(c, {item.key, lower, lower, item.bottom, Item::What::Run, false});
        }
        if (candidate_ratio(c, item.node, c.images)) return InnerCandidate{item.key, item.node};
        break;
      }
    }
  }
  return std::nullopt;
}

}  // namespace trelvane::diff
