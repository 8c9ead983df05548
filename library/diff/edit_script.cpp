#include "diff/edit_script.h"

#include <array>
#include <optional>
#include <string>
#include <utility>

#include "ast/ast_records.h"
#include "core/compound_builders.h"
#include "diff/diff_children.h"

namespace trelvane::diff {
namespace {

using ast::ExprPtr;
using ast::Kind;

constexpr std::array<std::string_view, 5> kEditNames = {"insert", "remove", "move", "update", "keep"};

ExprPtr placeholder() { return ast::make_node(Kind::Null, ast::Null{}); }

// Puts one and the same placeholder in the place of every diff child, so that what is left is
// the node's own part: its kind's words, flags, names, types and the clauses the diff does not
// enter. The clause records become empty ones holding only the placeholder.
class ChildBlanker final : public DiffChildVisitor {
 public:
  void child(ExprPtr& slot) override { slot = placeholder(); }
  void cte(ast::Cte& cte) override {
    cte = ast::Cte{};
    cte.this_ = placeholder();
  }
  void join(ast::Join& join) override {
    join = ast::Join{};
    join.this_ = placeholder();
  }
  void ordered(ast::Ordered& item) override {
    item = ast::Ordered{};
    item.this_ = placeholder();
  }
};

ExprPtr blanked_copy(const ast::Expression& node) {
  ExprPtr blanked = copy_node(node);
  ChildBlanker blanker;
  visit_diff_children(*blanked, blanker);
  return blanked;
}

// Whether the two nodes of a matched pair differ in their own part: by text, or structurally
// where the generator cannot write either.
bool own_parts_differ(const ast::Expression& s, const ast::Expression& t, const NodeTextWriter& writer) {
  const ExprPtr bs = blanked_copy(s), bt = blanked_copy(t);
  const std::optional<std::string> ts = writer.text_of(*bs), tt = writer.text_of(*bt);
  if (ts && tt) return *ts != *tt;
  return !(*bs == *bt);
}

}  // namespace

std::string_view diff_edit_name(DiffEditKind kind) noexcept { return kEditNames[static_cast<std::size_t>(kind)]; }

std::vector<DiffEdit> diff_statements(const ast::Expression& source, const ast::Expression& target, bool delta_only,
                                      const DiffOptions& options) {
  const DiffTree s_tree = build_diff_tree(source);
  const DiffTree t_tree = build_diff_tree(target);
  const NodeTextWriter writer(options.dialect);
  DiffMatcher matcher(s_tree, t_tree, options, writer);
  match_leaves(matcher);
  match_inner_nodes(matcher);
  const std::vector<bool> moved = find_moved_nodes(matcher);
  const Matching& matching = matcher.matching;

  std::vector<DiffEdit> edits;
  for (NodeNumber s = 0; s < s_tree.size(); ++s)
    if (!matching.source_matched(s)) edits.push_back({DiffEditKind::Remove, copy_node(*s_tree.nodes[s]), nullptr});
  for (NodeNumber t = 0; t < t_tree.size(); ++t)
    if (!matching.target_matched(t)) edits.push_back({DiffEditKind::Insert, nullptr, copy_node(*t_tree.nodes[t])});
  for (NodeNumber s = 0; s < s_tree.size(); ++s) {
    if (!matching.source_matched(s)) continue;
    const ast::Expression& s_node = *s_tree.nodes[s];
    const ast::Expression& t_node = *t_tree.nodes[matching.target_of[s]];
    // An update wins over a move.
    const DiffEditKind kind = own_parts_differ(s_node, t_node, writer) ? DiffEditKind::Update
                              : moved[s]                                ? DiffEditKind::Move
                                                                        : DiffEditKind::Keep;
    if (kind == DiffEditKind::Keep && delta_only) continue;
    edits.push_back({kind, copy_node(s_node), copy_node(t_node)});
  }
  return edits;
}

}  // namespace trelvane::diff
