#include "dialects/expression_walk.h"

#include <algorithm>
#include <vector>

#include "core/node_shapes.h"
#include "traversal/children.h"
#include "traversal/scratch_vector.h"
#include "traversal/transform_steps.h"
#include "traversal/walks.h"

namespace trelvane::dialects {
namespace {

// A slot still to be expanded, or one whose children are all rewritten.
struct Entry {
  ast::ExprPtr* slot;
  bool expanded;
};

Result<void> offer_joins(std::vector<ast::Join>& joins, traversal::RewriteFn rewrite) {
  for (ast::Join& join : joins) {
    Result<ast::ExprPtr> result = rewrite(ast::make_node(ast::Kind::Join, std::move(join)));
    if (!result) return std::unexpected(std::move(result.error()));
    if (!*result || (*result)->kind() != ast::Kind::Join)
      return std::unexpected(SqlError::parse("Join transformation returned non-join expression"));
    join = std::move((*result)->as<ast::Join>());
  }
  return {};
}

// The records of the node that are offered before the node itself; with `only`, just those
// offered as nodes of its kinds.
Result<void> offer_records(ast::Expression& node, traversal::RewriteFn rewrite, const KindSet* only) {
  auto offers = [&](ast::Kind kind) { return !only || only->contains(kind); };
  switch (node.kind()) {
    case ast::Kind::Cast:
    case ast::Kind::TryCast:
    case ast::Kind::SafeCast:
      if (!offers(ast::Kind::DataType)) return {};
      return traversal::transform_data_type(node.as<ast::Cast>().to, rewrite);
    case ast::Kind::Select:
      if (!offers(ast::Kind::Join)) return {};
      return offer_joins(node.as<ast::Select>().joins, rewrite);
    case ast::Kind::JoinedTable:
      if (!offers(ast::Kind::Join)) return {};
      return offer_joins(node.as<ast::JoinedTable>().joins, rewrite);
    default: return {};
  }
}

// The walk; with `only`, just the nodes and records of those kinds are offered, until
// `widened` says, after a node's rewrite, that the rewrite now acts on every node: the rest
// of the walk offers it all. (A record's rewrite does not widen it.)
Result<ast::ExprPtr> walk_offering(ast::ExprPtr root, traversal::RewriteFn rewrite, const KindSet* only,
                                   bool (*widened)()) {
  if (!root) return root;
  const bool keep_comments = RewritesKeepComments::on();
  traversal::ScratchVector<Entry> work_list;
  std::vector<Entry>& work = *work_list;
  traversal::CountedWalk counted;
  const KindSet* const leaves = only;  // the leaves offered, widened or not
  work.push_back({&root, false});
  while (!work.empty()) {
    const Entry entry = work.back();
    work.pop_back();
    ast::ExprPtr& slot = *entry.slot;
    if (!slot) continue;
    counted.reached += !entry.expanded;
    // A node of a kind without children is finished at once.
    if (!entry.expanded && traversal::kind_can_have_children(slot->kind())) {
      const std::size_t first = work.size();
      work.push_back({entry.slot, true});
      // A leaf the rewrite is not offered is not visited (widening never reaches leaves).
      traversal::for_each_child(*slot, [&](ast::ExprPtr& child) {
        if (leaves && !traversal::kind_can_have_children(child->kind()) && !leaves->contains(child->kind())) return;
        work.push_back({&child, false});
      });
      // A node without children is finished at once too; else the first child goes on top,
      // so it is finished first.
      if (work.size() > first + 1) {
        std::reverse(work.begin() + static_cast<std::ptrdiff_t>(first + 1), work.end());
        continue;
      }
      work.pop_back();
    }
    if (auto offered = offer_records(*slot, rewrite, only); !offered) return std::unexpected(std::move(offered.error()));
    if (only && !only->contains(slot->kind())) continue;
    Result<ast::ExprPtr> done = rewritten_keeping_comments(keep_comments, std::move(slot), rewrite);
    if (!done) return std::unexpected(std::move(done.error()));
    slot = std::move(*done);
    if (only && widened && widened()) only = nullptr;
  }
  return root;
}

}  // namespace

Result<ast::ExprPtr> walk_expressions(ast::ExprPtr root, traversal::RewriteFn rewrite) {
  return walk_offering(std::move(root), rewrite, nullptr, nullptr);
}

Result<ast::ExprPtr> walk_expressions_of(ast::ExprPtr root, const KindSet& kinds, traversal::RewriteFn rewrite,
                                         bool (*widened)()) {
  return walk_offering(std::move(root), rewrite, &kinds, widened);
}

KindSet kinds_offering(const KindSet& kinds) {
  KindSet reaching = kinds;
  if (kinds.contains(ast::Kind::DataType)) reaching.add({ast::Kind::Cast, ast::Kind::TryCast, ast::Kind::SafeCast});
  if (kinds.contains(ast::Kind::Join)) reaching.add({ast::Kind::Select, ast::Kind::JoinedTable});
  return reaching;
}

}  // namespace trelvane::dialects
