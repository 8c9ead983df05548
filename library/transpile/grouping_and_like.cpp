/*
 * Rewrites single AST nodes for a tree walk: the GROUP BY forms of a select and the quantified
 * forms of LIKE. The predicates only read a node; the rewrites take ownership of it, edit or wrap
 * it, and hand back a node they do not apply to. Helpers in transforms take the grouping
 * constructs apart, and the code here puts the results back into the select's item list. The two
 * LIKE rewrites share a marker comment on parentheses, so strip_like_all_marker belongs after
 * expand_like_any_all has covered the tree.
 */
#include "transpile/grouping_and_like.h"

#include <algorithm>
#include <utility>

#include "ast/ast_records.h"
#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "transforms/grouping_constructs.h"

namespace trelvane::transpile {
namespace {

using namespace ast;
using transforms::GroupingSet;

bool contains(const GroupingSet& set, const ExprPtr& e) {
  return std::ranges::any_of(set, [&](const ExprPtr& x) { return x == e; });
}

// The sets of L times the sets of one item, each row's own columns first.
std::vector<GroupingSet> product(const std::vector<GroupingSet>& rows, const std::vector<GroupingSet>& item_sets) {
  // Rows {(a)} times sets {(b), (a, c), ()} give (a, b), (a, c) and (a): a column the row already
  // holds is not added twice. With no set on either side the result is empty.
  std::vector<GroupingSet> out;
  out.reserve(rows.size() * item_sets.size());
  for (const GroupingSet& row : rows)
    for (const GroupingSet& set : item_sets) {
      GroupingSet combined = row;
      for (const ExprPtr& e : set)
        if (!contains(combined, e)) combined.push_back(e);
      out.push_back(std::move(combined));
    }
  return out;
}

ExprPtr grouping_sets_item(std::vector<GroupingSet> sets) {
  Function call;
  call.name = "GROUPING SETS";
  // Each set becomes a tuple, even one of a single column or of none, so the grand total stays as
  // ().
  for (GroupingSet& set : sets) {
    Tuple tuple;
    tuple.expressions = std::move(set);
    call.args.push_back(make_node(Kind::Tuple, std::move(tuple)));
  }
  return make_node(Kind::Function, std::move(call));
}

bool has_only_marker(const Paren& p) {
  // Parentheses with a second trailing comment do not count: removing them would lose that
  // comment.
  return p.trailing_comments.size() == 1 && p.trailing_comments.front() == transforms::kLikeAllMarker;
}

}  // namespace

bool groups_rows(const Expression& node) noexcept {
  if (node.kind() != Kind::Select || !node.as<Select>().group_by) return false;
  return std::ranges::any_of(node.as<Select>().group_by->expressions, [](const ExprPtr& item) {
    return item->kind() == Kind::Function && transforms::rewrite_grouping_construct_applies(*item);
  });
}

bool groups_by_constructs(const Expression& node) noexcept {
  if (node.kind() != Kind::Select || !node.as<Select>().group_by) return false;
  return std::ranges::any_of(node.as<Select>().group_by->expressions,
                             [](const ExprPtr& item) { return transforms::is_grouping_construct(*item); });
}

ExprPtr normalize_group_by_grouping_sets(ExprPtr node) {
  if (!groups_by_constructs(*node)) return node;
  for (ExprPtr& item : node->as<Select>().group_by->expressions)
    item = transforms::normalize_grouping_element(std::move(item));
  return node;
}

bool groups_distinct_rows(const Expression& node) noexcept {
  // `all` has three states: unset for a plain GROUP BY, true, and false for DISTINCT. Comparing
  // with false keeps the unset state out, which `!all.value_or(false)` would not.
  return node.kind() == Kind::Select && node.as<Select>().group_by && node.as<Select>().group_by->all == false;
}

bool is_quantified_like(const Expression& node) noexcept {
  return (node.kind() == Kind::Like || node.kind() == Kind::ILike) && node.as<LikeOp>().quantifier.has_value();
}

ExprPtr rewrite_group_by_items(ExprPtr node) {
  if (node->kind() != Kind::Select) return node;
  auto& group_by = node->as<Select>().group_by;
  if (group_by)
    for (ExprPtr& item : group_by->expressions) item = transforms::rewrite_grouping_construct(std::move(item));
  return node;
}

bool groups_by_lone_rollup(const Expression& node) noexcept {
  if (node.kind() != Kind::Select || !node.as<Select>().group_by) return false;
  const auto& items = node.as<Select>().group_by->expressions;
  // WITH ROLLUP covers the whole GROUP BY list, so ROLLUP (a) beside another item has no such
  // spelling. A quoted name is left alone as an ordinary function.
  return items.size() == 1 && items[0] && items[0]->kind() == Kind::Function &&
         !items[0]->as<Function>().quoted && is_function_named(*items[0], "ROLLUP");
}

ExprPtr rollup_as_with_rollup(ExprPtr node) {
  if (!groups_by_lone_rollup(*node)) return node;
  auto& items = node->as<Select>().group_by->expressions;
  std::vector<ExprPtr> columns = std::move(items[0]->as<Function>().args);
  // A Rollup node without expressions stands for the trailing WITH ROLLUP; is_bare_modifier reads
  // it the same way.
  columns.push_back(make_node(Kind::Rollup, Rollup{}));
  items = std::move(columns);
  // MySQL rejects ORDER BY beside WITH ROLLUP: the ordering and the row limit go to an outer
  // query, whose keys name the output columns. The statement's WITH (and the comments it
  // carries) leads the outer query, where the rolled-up query still sees its CTEs.
  Select& inner = node->as<Select>();
  // Without these clauses the select stays flat. Otherwise ROLLUP (a, b) with ORDER BY a becomes
  // SELECT * FROM (SELECT ... GROUP BY a, b WITH ROLLUP) AS _r ORDER BY a.
  if (!inner.order_by && !inner.limit && !inner.offset) return node;
  Select outer;
  outer.leading_comments = std::exchange(inner.leading_comments, {});
  // A moved-from optional still holds a value, so the exchange with nullopt is what takes the
  // clause off the inner query.
  outer.with = std::exchange(inner.with, std::nullopt);
  outer.expressions.push_back(make_star());
  outer.order_by = std::exchange(inner.order_by, std::nullopt);
  outer.limit = std::exchange(inner.limit, std::nullopt);
  outer.offset = std::exchange(inner.offset, std::nullopt);
  Subquery table;
  // `inner` refers into this node, so every clause has to be taken out of it before the node is
  // handed to the subquery.
  table.this_ = std::move(node);
  table.alias = make_identifier("_r");
  table.alias_explicit_as = true;
  std::vector<ExprPtr> sources;
  sources.push_back(make_node(Kind::Subquery, std::move(table)));
  outer.from = From{std::move(sources)};
  return make_node(Kind::Select, std::move(outer));
}

namespace {

bool is_bare_modifier(const ExprPtr& e) {
  if (!e) return false;
  if (e->kind() == Kind::Rollup) return e->as<Rollup>().expressions.empty() && !e->as<Rollup>().options;
  if (e->kind() == Kind::Cube) return e->as<Cube>().expressions.empty() && !e->as<Cube>().options;
  return false;
}

template <class Record>
ExprPtr construct_of_items(Kind kind, std::vector<ExprPtr> items) {
  Record record;
  record.expressions = std::move(items);
  return make_node(kind, std::move(record));
}

}  // namespace

bool groups_with_trailing_modifier(const Expression& node) noexcept {
  if (node.kind() != Kind::Select || !node.as<Select>().group_by) return false;
  const auto& items = node.as<Select>().group_by->expressions;
  // The modifier needs at least one item before it, or there would be nothing to wrap.
  return items.size() > 1 && is_bare_modifier(items.back());
}

ExprPtr trailing_modifier_as_construct(ExprPtr node) {
  if (!groups_with_trailing_modifier(*node)) return node;
  auto& items = node->as<Select>().group_by->expressions;
  // WITH CUBE wins where both are written, as the readers of both take it.
  const bool cube = std::ranges::any_of(items, [](const ExprPtr& e) { return is_bare_modifier(e) && e->kind() == Kind::Cube; });
  // `cube` is read before this, since the erase drops every bare modifier. From a, b, WITH ROLLUP,
  // WITH CUBE only a and b remain, and the result is CUBE (a, b).
  std::erase_if(items, is_bare_modifier);
  std::vector<ExprPtr> grouped = std::exchange(items, {});
  items.push_back(cube ? construct_of_items<Cube>(Kind::Cube, std::move(grouped))
                       : construct_of_items<Rollup>(Kind::Rollup, std::move(grouped)));
  return node;
}

// Multiplies out the sets of all items, starting from one empty set. DISTINCT a, ROLLUP (a, b)
// gives (a) times (a, b), (a), (), that is (a, b), (a), (a), and the repeated (a) is dropped.
Result<ExprPtr> expand_group_by_distinct(ExprPtr node, DialectType dialect) {
  if (node->kind() != Kind::Select) return node;
  auto& group_by = node->as<Select>().group_by;
  if (!group_by || group_by->all != false) return node;
  std::vector<GroupingSet> rows(1);
  bool constructs_seen = false;
  for (const ExprPtr& item : group_by->expressions) {
    auto sets = transforms::grouping_sets_of_item(*item, dialect);
    if (!sets) return std::unexpected(std::move(sets.error()));
    std::vector<GroupingSet> item_sets;
    // The outer result carries an error, the inner optional tells a construct from a plain item. A
    // plain item counts as one set holding just itself.
    if (*sets) {
      constructs_seen = true;
      item_sets = std::move(**sets);
    } else {
      item_sets.push_back(GroupingSet{item});
    }
    // Tested by division before the product is built, so neither the multiplication nor the memory
    // can run away. At a limit of 4096, 100 rows times 41 sets is refused, as 4096 / 41 is 99;
    // times 40 passes. The empty test guards the division.
    if (!item_sets.empty() && rows.size() > transforms::kMaxGroupingSets / item_sets.size())
      return std::unexpected(transforms::grouping_sets_limit_error(dialect));
    rows = product(rows, item_sets);
  }
  // The items were only copied so far, so a list of plain columns goes back untouched with its
  // DISTINCT.
  if (!constructs_seen) return node;
  std::vector<GroupingSet> kept;
  for (GroupingSet& row : rows)
    if (std::ranges::find(kept, row) == kept.end()) kept.push_back(std::move(row));
  group_by->expressions.clear();
  group_by->expressions.push_back(grouping_sets_item(std::move(kept)));
  // The repeated sets are gone, so DISTINCT goes too; a later visit then returns the node at the
  // first test.
  group_by->all.reset();
  return node;
}

// The And and Or branches inspect their sides, so they work only if the walk has rewritten the
// children before the parent.
ExprPtr expand_like_any_all(ExprPtr node) {
  const Kind kind = node->kind();
  if (kind == Kind::Like || kind == Kind::ILike) {
    const auto& like = node->as<LikeOp>();
      if (!like.quantifier || (*like.quantifier != "ANY" && *like.quantifier != "ALL") || !like.right) return node;
    std::vector<ExprPtr> patterns = transforms::like_pattern_list(*like.right);
    // With no patterns to chain, the quantified LIKE stays as written.
    if (patterns.empty()) return node;
    return transforms::combine_likes(like, std::move(patterns), kind, *like.quantifier == "ALL");
  }
  if (kind == Kind::And) {
    auto& op = node->as<BinaryOp>();
    // x LIKE ANY (p, q) AND c now has an Or beneath the And; without parentheses it would read as
    // x LIKE p OR (x LIKE q AND c).
    for (ExprPtr* side : {&op.left, &op.right})
      if (*side && (*side)->kind() == Kind::Or) *side = make_paren(std::move(*side));
  } else if (kind == Kind::Or) {
    auto& op = node->as<BinaryOp>();
    // Clearing the marker makes these parentheses permanent, as strip_like_all_marker removes only
    // marked ones.
    for (ExprPtr* side : {&op.left, &op.right})
      if (*side && (*side)->kind() == Kind::Paren && has_only_marker((*side)->as<Paren>()))
        (*side)->as<Paren>().trailing_comments.clear();
  }
  return node;
}

ExprPtr strip_like_all_marker(ExprPtr node) {
  if (node->kind() != Kind::Paren || !has_only_marker(node->as<Paren>())) return node;
  return std::move(node->as<Paren>().this_);
}

}  // namespace trelvane::transpile
