#include "diff/matching.h"

#include <algorithm>
#include <new>
#include <string>
#include <unordered_map>
#include <utility>

#include "diff/inner_candidates.h"
#include "diff/prefix_tree.h"

namespace trelvane::diff {
namespace {

// The most candidates one phase keeps (1 GiB of them): pairs of huge statements whose leaves
// are nearly all alike end in a MemoryError, not in exhausting the machine.
constexpr std::size_t kMostCandidates = std::size_t{1} << 26;

// A heap of candidates whose `found` counts the pairs of a source list and a target list in
// search order: row i, column j is found at i * columns + j.
struct CandidateSearch {
  std::vector<DiffCandidate> heap;
  std::uint64_t columns;
  void add(double score, std::size_t row, std::size_t column) {
    if (heap.size() == kMostCandidates) throw std::bad_alloc();
    heap.push_back({score, row * columns + column});
  }
};

// The positions in a list of nodes, by the nodes' kinds, ascending within each kind: only
// nodes of one kind can be of one type. Nodes already matched (`matched_to` given) are left out.
class KindGroups {
 public:
  KindGroups(const DiffTree& tree, const std::vector<NodeNumber>& nodes, const std::vector<NodeNumber>* matched_to) {
    positions_.reserve(nodes.size());
    for (std::size_t j = 0; j < nodes.size(); ++j)
      if (!matched_to || (*matched_to)[nodes[j]] == kUnmatched) positions_.push_back({tree.nodes[nodes[j]]->kind(), j});
    std::sort(positions_.begin(), positions_.end());
  }
  template <class Visit>
  void for_each_of(ast::Kind kind, Visit&& visit) const {
    auto it = std::lower_bound(positions_.begin(), positions_.end(), std::pair<ast::Kind, std::size_t>{kind, 0});
    for (; it != positions_.end() && it->first == kind; ++it) visit(it->second);
  }

 private:
  std::vector<std::pair<ast::Kind, std::size_t>> positions_;
};

void match_pair(Matching& matching, NodeNumber s, NodeNumber t) {
  matching.target_of[s] = t;
  matching.source_of[t] = s;
}

// Takes the candidates best first and matches every pair whose two nodes are still free and
// that `accept(s, t, score)` lets through.
template <class Accept>
void take_candidates(CandidateSearch& search, const std::vector<NodeNumber>& sources,
                     const std::vector<NodeNumber>& targets, Matching& matching, Accept&& accept) {
  std::make_heap(search.heap.begin(), search.heap.end());
  while (auto best = pop_best_candidate(search.heap)) {
    const NodeNumber s = sources[best->found / search.columns];
    const NodeNumber t = targets[best->found % search.columns];
    if (matching.source_matched(s) || matching.target_matched(t) || !accept(s, t, best->score)) continue;
    match_pair(matching, s, t);
  }
}

// The key of a leaf's group of leaves alike: its kind and its bigram multiset, or its text when
// it has no bigrams. Two leaves score 1.0 exactly when their keys are equal.
std::string alike_key(const ast::Expression& node, const NodeText& text) {
  const auto kind = static_cast<std::uint16_t>(node.kind());
  std::string key(reinterpret_cast<const char*>(&kind), sizeof kind);
  if (text.bigrams.empty()) {
    key += '\0';
    key += *text.text;
  } else {
    key += '\1';
    key.append(reinterpret_cast<const char*>(text.bigrams.data()), text.bigrams.size() * sizeof(std::uint64_t));
  }
  return key;
}

// The leaf pairs that score 1.0 come out of the heap before all others, and a group of leaves
// alike shares no node with a pair of another group: each group is matched on its own, its
// later pairs first, with no search of all pairs. A leaf without text scores by structure
// against every other, so with one of them this is left to the search.
void match_alike_leaves(DiffMatcher& m, const std::vector<NodeNumber>& sources,
                        const std::vector<NodeNumber>& targets) {
  struct Group {
    std::vector<NodeNumber> sources, targets;
  };
  std::unordered_map<std::string, Group> groups;
  std::vector<std::string> source_keys;
  source_keys.reserve(sources.size());
  for (NodeNumber s : sources) {
    const NodeText& text = m.source_texts.at(s);
    if (!text.text) return;
    source_keys.push_back(alike_key(*m.source.nodes[s], text));
  }
  std::vector<std::string> target_keys;
  target_keys.reserve(targets.size());
  for (NodeNumber t : targets) {
    const NodeText& text = m.target_texts.at(t);
    if (!text.text) return;
    target_keys.push_back(alike_key(*m.target.nodes[t], text));
  }
  for (std::size_t j = 0; j < targets.size(); ++j) groups[std::move(target_keys[j])].targets.push_back(targets[j]);
  for (std::size_t i = 0; i < sources.size(); ++i)
    if (auto group = groups.find(source_keys[i]); group != groups.end()) group->second.sources.push_back(sources[i]);
  for (auto& [key, group] : groups) {
    std::vector<NodeNumber>& free = group.targets;
    for (auto s = group.sources.rbegin(); s != group.sources.rend(); ++s) {
      while (!free.empty() && m.matching.target_matched(free.back())) free.pop_back();
      for (auto t = free.rbegin(); t != free.rend(); ++t) {
        if (m.matching.target_matched(*t) || !same_diff_node_type(*m.source.nodes[*s], *m.target.nodes[*t])) continue;
        match_pair(m.matching, *s, *t);
        break;
      }
    }
  }
}

// Whether two texts could reach `threshold` if every bigram of the shorter one were shared:
// spares the merge for most pairs of unlike leaves.
bool may_reach(const NodeText& a, const NodeText& b, double threshold) {
  if (!a.text || !b.text || a.bigrams.empty() || b.bigrams.empty()) return true;
  const std::size_t most = std::min(a.bigrams.size(), b.bigrams.size());
  return 2.0 * static_cast<double>(most) / static_cast<double>(a.bigrams.size() + b.bigrams.size()) >= threshold;
}

// Inner nodes in descending number, the source side leaving out those already matched.
std::vector<NodeNumber> inner_nodes_descending(const DiffTree& tree, const std::vector<NodeNumber>* matched_to) {
  std::vector<NodeNumber> inner;
  for (NodeNumber v = static_cast<NodeNumber>(tree.size()); v-- > 0;)
    if (!tree.is_leaf(v) && (!matched_to || (*matched_to)[v] == kUnmatched)) inner.push_back(v);
  return inner;
}

// The targets of the matched leaves under source node s, sorted: the matched leaves it shares
// with a target node t are those that fall in t's run of numbers.
std::vector<NodeNumber> matched_leaf_targets(const DiffMatcher& m, NodeNumber s) {
  std::vector<NodeNumber> targets;
  for (NodeNumber v = s; v < m.source.subtree_end[s]; ++v)
    if (m.source.is_leaf(v) && m.matching.source_matched(v)) targets.push_back(m.matching.target_of[v]);
  std::sort(targets.begin(), targets.end());
  return targets;
}

std::size_t shared_leaves(const std::vector<NodeNumber>& sorted_targets, const DiffTree& target, NodeNumber t) {
  const auto from = std::lower_bound(sorted_targets.begin(), sorted_targets.end(), t);
  const auto to = std::lower_bound(from, sorted_targets.end(), target.subtree_end[t]);
  return static_cast<std::size_t>(to - from);
}

// Below a ratio of 0.8 the texts must be alike too. That is asked only of the pairs that come
// out with both nodes free: most lose a node to a better pair first, and spare their texts.
bool accepts_inner_pair(DiffMatcher& m, NodeNumber s, NodeNumber t, double ratio) {
  return ratio >= 0.8 || node_similarity(*m.source.nodes[s], m.source_texts.at(s), *m.target.nodes[t],
                                         m.target_texts.at(t)) >= m.options.text_threshold;
}

}  // namespace

void match_inner_nodes_by_all_pairs(DiffMatcher& m) {
  const std::vector<NodeNumber> sources = inner_nodes_descending(m.source, &m.matching.target_of);
  const std::vector<NodeNumber> targets = inner_nodes_descending(m.target, nullptr);
  const KindGroups groups(m.target, targets, nullptr);
  CandidateSearch search{{}, targets.size()};
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const NodeNumber s = sources[i];
    const ast::Expression& s_node = *m.source.nodes[s];
    const std::vector<NodeNumber> shared_with = matched_leaf_targets(m, s);
    const std::size_t s_leaves = m.source.leaf_count_under(s);
    groups.for_each_of(s_node.kind(), [&](std::size_t j) {
      const NodeNumber t = targets[j];
      if (!same_diff_node_type(s_node, *m.target.nodes[t])) return;
      const std::size_t t_leaves = m.target.leaf_count_under(t);
      const double threshold = std::min(s_leaves, t_leaves) < 5 ? 0.4 : m.options.match_threshold;
      const double ratio = static_cast<double>(shared_leaves(shared_with, m.target, t)) /
                           static_cast<double>(std::max(s_leaves, t_leaves));
      // A ratio of 0.8 matches alone; from the threshold up the texts decide, when the pair comes out.
      if (ratio >= std::min(0.8, threshold)) search.add(ratio, i, j);
    });
  }
  take_candidates(search, sources, targets, m.matching,
                  [&](NodeNumber s, NodeNumber t, double ratio) { return accepts_inner_pair(m, s, t, ratio); });
}

// Without repeats, the table's entry for a[0, i) and b[0, j) is the longest chain of
// common elements, increasing in both lists, among those before i in a and before j in b: a
// question to a tree over a's prefixes, so the walk costs no square of the lists' lengths.
std::vector<bool> longest_common_subsequence(const std::vector<NodeNumber>& a, const std::vector<NodeNumber>& b) {
  std::vector<std::pair<NodeNumber, std::uint32_t>> place_in_b;
  place_in_b.reserve(b.size());
  for (std::size_t j = 0; j < b.size(); ++j) place_in_b.emplace_back(b[j], static_cast<std::uint32_t>(j));
  std::sort(place_in_b.begin(), place_in_b.end());
  // chains: per prefix of a, each common element by its place in b, weighed by the longest
  // chain that ends in it.
  PrefixTree chains(b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto it = std::lower_bound(place_in_b.begin(), place_in_b.end(), std::pair{a[i], std::uint32_t{0}});
    if (it == place_in_b.end() || it->first != a[i]) {
      chains.append_nothing();
    } else {
      chains.append(it->second, chains.below(i, it->second).greatest_weight + 1);
    }
  }
  const auto length = [&](std::size_t i, std::size_t j) {
    return chains.below(i, static_cast<std::uint32_t>(j)).greatest_weight;
  };
  std::vector<bool> kept(a.size(), false);
  for (std::size_t i = a.size(), j = b.size(); i > 0 && j > 0;) {
    if (a[i - 1] == b[j - 1]) {
      kept[--i] = true;
      --j;
    } else if (length(i - 1, j) > length(i, j - 1)) {
      --i;
    } else {
      --j;
    }
  }
  return kept;
}

TreeTexts::TreeTexts(const DiffTree& tree, const NodeTextWriter& writer)
    : tree_(tree), writer_(writer), texts_(tree.size()) {}

const NodeText& TreeTexts::at(NodeNumber v) {
  if (!texts_[v]) texts_[v] = writer_.node_text(*tree_.nodes[v]);
  return *texts_[v];
}

DiffMatcher::DiffMatcher(const DiffTree& source_tree, const DiffTree& target_tree, const DiffOptions& diff_options,
                         const NodeTextWriter& writer)
    : source(source_tree),
      target(target_tree),
      options(diff_options),
      source_texts(source_tree, writer),
      target_texts(target_tree, writer),
      matching{std::vector<NodeNumber>(source_tree.size(), kUnmatched),
               std::vector<NodeNumber>(target_tree.size(), kUnmatched)} {}

std::optional<DiffCandidate> pop_best_candidate(std::vector<DiffCandidate>& heap) {
  if (heap.empty()) return std::nullopt;
  std::pop_heap(heap.begin(), heap.end());
  const DiffCandidate best = heap.back();
  heap.pop_back();
  return best;
}

void match_leaves(DiffMatcher& m) {
  const std::vector<NodeNumber> sources = diff_tree_leaves(m.source);
  const std::vector<NodeNumber> targets = diff_tree_leaves(m.target);
  const double threshold = m.options.match_threshold;
  if (1.0 >= threshold) match_alike_leaves(m, sources, targets);
  // What is left: the free leaves, in the same order of search.
  const KindGroups groups(m.target, targets, &m.matching.source_of);
  CandidateSearch search{{}, targets.size()};
  for (std::size_t i = 0; i < sources.size(); ++i) {
    if (m.matching.source_matched(sources[i])) continue;
    const ast::Expression& s = *m.source.nodes[sources[i]];
    const NodeText& ts = m.source_texts.at(sources[i]);
    groups.for_each_of(s.kind(), [&](std::size_t j) {
      const ast::Expression& t = *m.target.nodes[targets[j]];
      if (!same_diff_node_type(s, t)) return;
      const NodeText& tt = m.target_texts.at(targets[j]);
      if (!may_reach(ts, tt, threshold)) return;
      const double similarity = node_similarity(s, ts, t, tt);
      if (similarity >= threshold) search.add(similarity, i, j);
    });
  }
  take_candidates(search, sources, targets, m.matching, [](NodeNumber, NodeNumber, double) { return true; });
}

void match_inner_nodes(DiffMatcher& m) {
  const std::vector<NodeNumber> sources = inner_nodes_descending(m.source, &m.matching.target_of);
  const std::vector<NodeNumber> targets = inner_nodes_descending(m.target, nullptr);
  if (sources.empty() || targets.empty()) return;
  // A least ratio of 0 makes pairs without a shared leaf candidates: only the search of all
  // pairs finds them.
  if (!(std::min({0.8, 0.4, m.options.match_threshold}) > 0)) {
    match_inner_nodes_by_all_pairs(m);
    return;
  }
  // Each source's candidates come best first, so the heap holds one per source: the next one
  // is made when the last is taken out without a match.
  const InnerCandidateSearch search(m);
  std::vector<std::uint64_t> column(m.target.size());
  for (std::size_t j = 0; j < targets.size(); ++j) column[targets[j]] = j;
  std::vector<SourceCandidates> pending;
  pending.reserve(sources.size());
  std::vector<DiffCandidate> heap;
  const auto offer = [&](std::size_t i) {
    if (auto next = search.next(pending[i])) {
      heap.push_back({next->ratio, i * targets.size() + column[next->target]});
      std::push_heap(heap.begin(), heap.end());
    } else {
      pending[i] = {};
    }
  };
  for (std::size_t i = 0; i < sources.size(); ++i) {
    pending.push_back(search.start(sources[i]));
    offer(i);
  }
  while (auto best = pop_best_candidate(heap)) {
    const std::size_t i = best->found / targets.size();
    const NodeNumber s = sources[i], t = targets[best->found % targets.size()];
    if (!m.matching.target_matched(t) && accepts_inner_pair(m, s, t, best->score)) {
      match_pair(m.matching, s, t);
      pending[i] = {};
    } else {
      offer(i);
    }
  }
}

std::vector<bool> find_moved_nodes(const DiffMatcher& m) {
  std::vector<bool> moved(m.source.size(), false);
  std::vector<NodeNumber> matched_children, a, b;
  for (NodeNumber s = 0; s < m.source.size(); ++s) {
    if (m.source.is_leaf(s) || !m.matching.source_matched(s)) continue;
    matched_children.clear();
    a.clear();
    b.clear();
    for (NodeNumber c : m.source.children[s])
      if (m.matching.source_matched(c)) {
        matched_children.push_back(c);
        a.push_back(m.matching.target_of[c]);
      }
    for (NodeNumber d : m.target.children[m.matching.target_of[s]])
      if (m.matching.target_matched(d)) b.push_back(d);
    if (a == b) continue;
    const std::vector<bool> kept = longest_common_subsequence(a, b);
    for (std::size_t k = 0; k < a.size(); ++k)
      if (!kept[k]) moved[matched_children[k]] = true;
  }
  return moved;
}

}  // namespace trelvane::diff
