/*
 * Replaces JSON array and object aggregates with SQLite's group calls in two walks over the
 * statement. The first handles aggregates beneath a window and puts the bare call in their place;
 * the second wraps the remaining ones in a CASE that restores NULL over no rows. Both use
 * group_call, which notes an aggregate it can't express and leaves it as it is.
 */
#include "transpile/json_aggregates.h"

#include <utility>
#include <vector>

#include "ast/ast_records.h"
#include "core/compound_builders.h"
#include "core/kind_set.h"
#include "core/node_builders.h"
#include "dialects/transform_notes.h"
#include "normalization/query_forms.h"
#include "traversal/rewrite_walk.h"

namespace trelvane::transpile {
namespace {

using ast::ExprPtr;
using ast::Kind;

constexpr KindSet kJsonAggregateKinds{Kind::JSONArrayAgg, Kind::JSONObjectAgg};

bool is_windowed_json_aggregate(const ast::Expression& node) {
  const auto& window = node.as<ast::WindowFunction>();
  return window.this_ && kJsonAggregateKinds.contains(window.this_->kind());
}

ExprPtr call(const char* name, std::vector<ExprPtr> args) { return make_function_expr(name, std::move(args)); }

// The group call of the aggregate; null (and the aggregate noted) where none keeps its values.
ExprPtr group_call(ast::Expression& node, DialectType source) {
  // Arguments are moved out of the node only after every test has passed. A null result therefore
  // leaves the aggregate whole for the caller to keep, while after a non-null one the node is
  // spent and must be replaced.
  std::vector<ExprPtr> args;
  if (node.kind() == Kind::JSONArrayAgg) {
    auto& agg = node.as<ast::JSONArrayAgg>();
    if (!agg.this_ || agg.order || !normalization::json_array_agg_keeps_nulls(agg, source) || agg.return_type ||
        agg.strict) {
      dialects::note_unsupported(agg.order ? "an ordered JSON_ARRAYAGG" : "JSON_ARRAYAGG without NULL ON NULL");
      return nullptr;
    }
    args.push_back(std::move(agg.this_));
    return call("JSON_GROUP_ARRAY", std::move(args));
  }
  auto& agg = node.as<ast::JSONObjectAgg>();
  if (!normalization::json_object_agg_is_plain(agg)) {
    dialects::note_unsupported("JSON_OBJECTAGG with ABSENT ON NULL, unique keys or a return type");
    return nullptr;
  }
  // Reading the front pair relies on the plain test above having turned away any other shape.
  auto& pair = agg.expressions.front()->as<ast::JSONKeyValue>();
  args.push_back(std::move(pair.this_));
  args.push_back(std::move(pair.expression));
  return call("JSON_GROUP_OBJECT", std::move(args));
}

// CASE WHEN COUNT(*) > 0 THEN call END: NULL over no rows.
ExprPtr null_over_no_rows(ExprPtr grouped) {
  // JSON_ARRAYAGG(x) becomes CASE WHEN COUNT(*) > 0 THEN JSON_GROUP_ARRAY(x) END. Over no rows the
  // count is 0, and with no ELSE the CASE gives NULL.
  std::vector<ExprPtr> star;
  star.push_back(make_node(Kind::Star, ast::Star{}));
  CaseBranches branches;
  branches.emplace_back(make_binary(Kind::Gt, call("COUNT", std::move(star)), make_number_literal(0)), std::move(grouped));
  return make_case(std::move(branches), nullptr);
}

}  // namespace

Result<ExprPtr> json_aggregates_for_sqlite(ExprPtr statement, DialectType source) {
  // The windows first: the walk meets an aggregate before the window that applies it.
  auto windows = traversal::walk_if(std::move(statement), KindSet{Kind::WindowFunction}, is_windowed_json_aggregate,
                                    [&](ExprPtr node) -> Result<ExprPtr> {
    if (node->kind() != Kind::WindowFunction || !is_windowed_json_aggregate(*node)) return node;
    auto& window = node->as<ast::WindowFunction>();
    // A frame of its own may hold no row: [] where the source gives NULL.
    if (window.over.frame) dialects::note_unsupported("JSON_ARRAYAGG or JSON_OBJECTAGG over a window frame");
    // No CASE here, since OVER must apply directly to the call. Once replaced, it is no longer an
    // aggregate kind, so the second walk passes it by.
    if (ExprPtr grouped = group_call(*window.this_, source)) window.this_ = std::move(grouped);
    return node;
  });
  if (!windows) return windows;
  return traversal::walk_if(std::move(*windows), kJsonAggregateKinds, [](const ast::Expression&) { return true; },
                            [&](ExprPtr node) -> Result<ExprPtr> {
    if (!kJsonAggregateKinds.contains(node->kind())) return node;
    ExprPtr grouped = group_call(*node, source);
    // On null the node goes back unchanged, including a windowed aggregate the first walk could
    // not express.
    return grouped ? null_over_no_rows(std::move(grouped)) : std::move(node);
  });
}

}  // namespace trelvane::transpile
