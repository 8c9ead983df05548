// The walk over one scope's node that finds where columns are used outside the SELECT list
// and what kind of clause each place is, by the field path from the node walked to the child.
#include <algorithm>
#include <charconv>
#include <iterator>
#include <limits>
#include <span>

#include "analysis/column_uses/scope_record.h"
#include "core/stack_growth.h"
#include "dialects/dialect.h"
#include "generator/core/clause_texts.h"
#include "generator/core/column_text.h"
#include "generator/core/generate_entries.h"
#include "optimizer/analysis_helpers.h"
#include "traversal/children.h"

namespace trelvane::analysis {
namespace {

using K = ast::Kind;
using traversal::ChildPathSegment;
// The segments below the walk's parent.
using BelowPath = std::span<const ChildPathSegment>;

// In line: the walk asks it many times of every child it meets.
[[gnu::always_inline]] inline bool is_field(const ChildPathSegment& segment, std::string_view name) {
  return segment.is_field() && segment.field() == name;
}

// Anything under a window specification. Every visited node asks, and most paths pass no
// window: the other fields are looked for only below one.
std::optional<ColumnUseContext> window_context(BelowPath path) {
  const bool window = std::any_of(path.begin(), path.end(), [](const ChildPathSegment& segment) {
    return is_field(segment, "over") || is_field(segment, "spec");
  });
  if (!window) return std::nullopt;
  bool partition = false, order = false, frame = false;
  for (const ChildPathSegment& segment : path) {
    if (!segment.is_field()) continue;
    const std::string_view field = segment.field();
    partition = partition || field == "partition_by";
    order = order || field == "order_by";
    frame = frame || field == "frame";
  }
  if (partition) return ColumnUseContext::WindowPartition;
  if (order) return ColumnUseContext::WindowOrder;
  if (frame) return ColumnUseContext::WindowFrame;
  return std::nullopt;
}

// The clauses of the scope's own query, by the first segment of the path from its node.
std::optional<ColumnUseContext> top_clause(std::string_view first, BelowPath path) {
  if (first == "where_clause") return ColumnUseContext::Filter;
  if (first == "group_by") {
    if (path.size() == 3 && is_field(path[1], "expressions") && !path[2].is_field()) return ColumnUseContext::Group;
    return std::nullopt;
  }
  if (first == "qualify") return ColumnUseContext::Qualify;
  if (first == "having") return ColumnUseContext::Having;
  return std::nullopt;
}

// The clause a child stands in, from its path below the walk's parent; the scope's own
// clauses only count at the top.
std::optional<ColumnUseContext> classify(const ColumnUseWalk& walk, BelowPath path) {
  const std::size_t n = path.size();
  if (n == 0) return std::nullopt;
  // Empty for an index.
  const std::string_view first = path[0].field();
  if (walk.top)
    if (const std::optional<ColumnUseContext> clause = top_clause(first, path)) return clause;
  const K parent = walk.parent->kind();
  switch (n) {
    case 1:
      if (first == "filter" || (first == "expression" && parent == K::Filter)) return ColumnUseContext::Filter;
      break;
    case 2:
      if (walk.top && walk.set_operation_filter && parent == K::Select && first == "expressions" &&
          !path[1].is_field())
        return ColumnUseContext::SetOperationFilter;
      break;
    case 3:
      if (first.empty() || path[1].is_field() || !path[2].is_field()) break;
      if (first == "joins" && (is_field(path[2], "on") || is_field(path[2], "match_condition")))
        return ColumnUseContext::Join;
      if (first == "order_by" && is_field(path[2], "this") && (parent == K::WithinGroup || !walk.top))
        return ColumnUseContext::AggregateOrder;
      break;
    case 4:
      if (walk.top && first == "order_by" && is_field(path[1], "expressions") && !path[2].is_field() &&
          is_field(path[3], "this"))
        return ColumnUseContext::Order;
      break;
    default: break;
  }
  return window_context(path);
}

// The text of the path from the scope's node, written into the context's buffer: the use
// keeps a copy of just its size.
std::string_view path_text(const ColumnUseWalk& walk) {
  std::string& text = walk.context->path_scratch;
  text.clear();
  for (const ChildPathSegment& segment : *walk.path) {
    if (segment.is_field()) {
      if (!text.empty()) text += '.';
      text += segment.field();
    } else {
      char digits[std::numeric_limits<std::size_t>::digits10 + 1];
      const auto end = std::to_chars(std::begin(digits), std::end(digits), segment.index()).ptr;
      text += '[';
      text.append(digits, end);
      text += ']';
    }
  }
  return text;
}

// Whether the walk below `node` (a Where around the recorded expression) meets anything but
// `recorded`, or records one of its children.
bool holds_more_than(const ast::Expression& node, const ast::Expression& recorded, traversal::ChildPath& path) {
  bool more = false;
  path.clear();
  traversal::visit_children_with_path(node, path, [&](const traversal::ChildPath& at, const ast::Expression& child) {
    more = more || &child != &recorded || records_below_top(node, at);
  });
  return more;
}

// Records the use; false when the walk below `child` can record none of its own.
bool record_use(const ColumnUseWalk& walk, BelowPath path, const ast::Expression& child, ColumnUseContext use) {
  const ast::Expression* recorded = &child;
  if (child.kind() == K::Where && child.as<ast::Where>().this_) recorded = child.as<ast::Where>().this_.get();
  // A join condition of the scope's own SELECT does not see the sources of the joins after it.
  std::size_t join = ScopeAnalysisRecord::kNone;
  if (path.size() >= 2 && is_field(path[0], "joins") && !path[1].is_field() && walk.parent->kind() == K::Select)
    join = path[1].index();
  QueryAnalysisContext& context = *walk.context;
  std::string sql = expression_sql_for_dialect(context, *walk.scope, *recorded);
  bool holds_uses = true;
  std::vector<ColumnUseReference> references =
      record_column_use(context, *recorded, use, ResolutionScope{*walk.scope, join}, walk.enclosing, &holds_uses);
  if (!holds_uses && recorded != &child) holds_uses = holds_more_than(child, *recorded, context.host_path_scratch);
  // Most statements record a few uses, one per item of a GROUP BY or ORDER BY list: room for
  // them at the first, where growing from one would move them four times.
  constexpr std::size_t kFirstUses = 16;
  if (context.column_uses.capacity() == 0) context.column_uses.reserve(kFirstUses);
  ColumnUse& column_use = context.column_uses.emplace_back();
  column_use.context = use;
  column_use.scope_path = walk.scope->scope_path();
  column_use.expression_path = path_text(walk);
  column_use.expression_sql = std::move(sql);
  column_use.span = optimizer::reference_position(*recorded);
  column_use.references = std::move(references);
  return holds_uses;
}

// Whether the node holds a child at all, asked without following paths.
bool holds_a_child(const ast::Expression& node) {
  struct Finder final : traversal::ChildVisitor {
    void child(ast::ExprPtr&) override { found = true; }
    bool found = false;
  } finder;
  traversal::visit_child_slots(const_cast<ast::Expression&>(node), finder);
  return finder.found;
}

void visit_column_use_path(const ColumnUseWalk& walk, const ast::Expression& child) {
  const BelowPath below = BelowPath(*walk.path).subspan(walk.below);
  // A recorded expression was scanned for its columns, which told whether any use lies below it.
  if (const std::optional<ColumnUseContext> use =
          walk.parent_holds_operands_alone ? std::nullopt : classify(walk, below))
    if (!record_use(walk, below, child, *use)) return;
  // Each query below is a scope of its own, walked there; a kind that holds no child has
  // nothing below to walk.
  if (is_walked_as_scope(child.kind()) || !traversal::kind_can_have_children(child.kind())) return;
  // A table source mostly holds none (no sample, hints or version): its fields are not entered.
  if (child.kind() == K::Table && !holds_a_child(child)) return;
  ColumnUseWalk inner = walk;
  inner.below = walk.path->size();
  inner.top = false;
  inner.parent = &child;
  inner.parent_holds_operands_alone = holds_operands_alone(child);
  with_stack_growth([&] { walk_column_uses(inner); });
}

}  // namespace

void walk_column_uses(const ColumnUseWalk& walk) {
  // The children's segments are entered on the walk's list and left again after each child.
  traversal::visit_children_with_path(*walk.parent, *walk.path,
                                      [&](const traversal::ChildPath&, const ast::Expression& child) {
                                        visit_column_use_path(walk, child);
                                      });
}

bool records_below_top(const ast::Expression& parent, std::span<const traversal::ChildPathSegment> path) {
  ColumnUseWalk walk;
  walk.parent = &parent;
  return classify(walk, path).has_value();
}

std::string expression_sql_for_dialect(const QueryAnalysisContext& context, const ScopeAnalysisRecord& record,
                                       const ast::Expression& expression) {
  // Every node the analysis walks was built during it, so the generator need not measure the tree.
  const std::uint64_t bound = ast::nodes_built - context.nodes_built_before;
  // Most uses are bare columns, written as their names.
  if (std::optional<std::string> plain = plain_column_text(record.generator(), expression, context.guard, bound))
    return std::move(*plain);
  // A condition met inside an earlier text was kept as it is written alone. The conditions kept
  // are nodes of the trees the call holds to its end, so no other node takes their address.
  if (context.clause_texts && !context.clause_texts->empty())
    if (std::optional<std::string> kept = context.clause_texts->take(expression)) return std::move(*kept);
  Result<std::string> sql =
      context.clause_texts
          ? generate_keeping_clause_texts(record.generator(), expression, context.guard, bound, *context.clause_texts)
          : generate_with_guard(record.generator(), expression, context.guard, bound);
  return sql ? std::move(*sql) : std::string();
}

}  // namespace trelvane::analysis
