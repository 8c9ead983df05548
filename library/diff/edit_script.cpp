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

// Swaps one and the same placeholder into the place of every diff child of a node for its
// lifetime, so that what is left is the node's own part: its kind's words, flags, names, types
// and the clauses the diff does not enter. The clause records give way to empty ones holding
// only the placeholder. The children go back, unchanged and where they were, at the end.
class BlankedChildren final : public DiffChildVisitor {
 public:
  explicit BlankedChildren(ast::Expression& node) {
    try {
      visit_diff_children(node, *this);
    } catch (...) {
      put_back();
      throw;
    }
  }
  ~BlankedChildren() { put_back(); }
  BlankedChildren(const BlankedChildren&) = delete;
  BlankedChildren& operator=(const BlankedChildren&) = delete;

  void child(ExprPtr& slot) override { slots_.emplace_back(&slot, std::exchange(slot, placeholder())); }
  void cte(ast::Cte& cte) override { ctes_.emplace_back(&cte, std::exchange(cte, holding_placeholder<ast::Cte>())); }
  void join(ast::Join& join) override {
    joins_.emplace_back(&join, std::exchange(join, holding_placeholder<ast::Join>()));
  }
  void ordered(ast::Ordered& item) override {
    items_.emplace_back(&item, std::exchange(item, holding_placeholder<ast::Ordered>()));
  }

 private:
  void put_back() noexcept {
    for (auto& [place, child] : slots_) *place = std::move(child);
    for (auto& [place, cte] : ctes_) *place = std::move(cte);
    for (auto& [place, join] : joins_) *place = std::move(join);
    for (auto& [place, item] : items_) *place = std::move(item);
  }
  template <class Record>
  static Record holding_placeholder() {
    Record record{};
    record.this_ = placeholder();
    return record;
  }
  template <class T>
  using Taken = std::vector<std::pair<T*, T>>;
  Taken<ExprPtr> slots_;
  Taken<ast::Cte> ctes_;
  Taken<ast::Join> joins_;
  Taken<ast::Ordered> items_;
};

// Whether the two nodes of a matched pair differ in their own part: by text, or structurally
// where the generator cannot write either. Equal parts write equal texts, so only parts that
// differ in structure (perhaps only in spelling, such as an optional keyword) are written.
bool own_parts_differ(ast::Expression& s, ast::Expression& t, const NodeTextWriter& writer) {
  const BlankedChildren blank_s(s), blank_t(t);
  if (s == t) return false;
  const std::optional<std::string> ts = writer.text_of(s), tt = writer.text_of(t);
  if (ts && tt) return *ts != *tt;
  return !(s == t);
}

}  // namespace

std::string_view diff_edit_name(DiffEditKind kind) noexcept { return kEditNames[static_cast<std::size_t>(kind)]; }

std::vector<DiffEdit> diff_statements(ast::ExprPtr source, ast::ExprPtr target, bool delta_only,
                                      const DiffOptions& options) {
  const DiffTree s_tree = build_diff_tree(*source);
  const DiffTree t_tree = build_diff_tree(*target);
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
    ast::Expression& s_node = *s_tree.nodes[s];
    ast::Expression& t_node = *t_tree.nodes[matching.target_of[s]];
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
