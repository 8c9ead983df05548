#include "transpile/clickhouse_empty_aggregates.h"

#include <string>
#include <string_view>
#include <vector>

#include "ast/ast_records.h"
#include "core/dialect_families.h"
#include "core/kind_set.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "dialects/transform_notes.h"
#include "parser/functions/function_registry.h"
#include "traversal/children.h"
#include "traversal/walks.h"
#include "transpile/semantics_checks.h"

namespace trelvane::transpile {
namespace {

using namespace ast;

constexpr std::string_view kNullForEmpty = "aggregate_functions_null_for_empty";

// Every level of a query without GROUP BY: its list and its HAVING.
template <class Visit>
void visit_ungrouped_levels(Expression& statement, Visit&& visit) {
  std::vector<Expression*> selects;
  traversal::PreOrderWalk walk(statement);
  while (const Expression* node = walk.next())
    if (node->kind() == Kind::Select && !node->as<Select>().group_by) selects.push_back(const_cast<Expression*>(node));
  for (Expression* node : selects) {
    auto& select = node->as<Select>();
    for (ExprPtr& e : select.expressions) traversal::visit_query_level(e, visit);
    if (select.having) traversal::visit_query_level(select.having->this_, visit);
  }
}

struct OrNullForm {
  Kind kind;
  std::string_view name;
};
constexpr OrNullForm kOrNullForms[] = {{Kind::Sum, "sumOrNull"}, {Kind::Avg, "avgOrNull"}, {Kind::Min, "minOrNull"},
                                       {Kind::Max, "maxOrNull"}, {Kind::AnyValue, "anyOrNull"}};

// A DISTINCT, FILTER or ordering keeps the plain form, which the settings' note covers; so does
// T-SQL's AVG, whose note of its integer quotient reads the node.
bool as_or_null(ExprPtr& node, DialectType source) {
  for (const OrNullForm& form : kOrNullForms) {
    if (form.kind != node->kind()) continue;
    if (form.kind == Kind::Avg && kTsqlFamily.contains(source)) return true;
    auto& agg = node->as<AggFunc>();
    if (!agg.this_ || agg.distinct || agg.filter || !agg.order_by.empty() || agg.ignore_nulls || agg.having_max ||
        agg.limit)
      return true;
    // An aggregate call, which later steps (SQLite's bare columns) still read as an aggregate.
    AggregateFunction call;
    call.name = std::string(form.name);
    call.args.push_back(std::move(agg.this_));
    node = make_node(Kind::AggregateFunction, std::move(call));
    return true;
  }
  return false;
}

// ClickHouse's own aggregates read as plain calls.
bool clickhouse_aggregate_call(const Expression& node) {
  if (node.kind() != Kind::Function) return false;
  const std::string_view name = node.as<Function>().name;
  return parser::is_aggregate_function_name(name, parser::NameCase::AnyAscii) ||
         name_in(name, {"any", "anyLast", "anyHeavy", "argMin", "argMax", "groupArray", "groupUniqArray", "sumIf",
                        "avgIf", "minIf", "maxIf", "anyIf", "groupBitAnd", "groupBitOr", "groupBitXor", "quantile",
                        "quantileExact", "median", "medianExact", "sumWithOverflow", "sumKahan"});
}

// Counts give 0 everywhere; the -OrNull forms give NULL.
bool counts_or_gives_null(std::string_view name) {
  const std::string lower = ascii_lowercase(name);
  return lower.starts_with("count") || lower.starts_with("uniq") || lower.starts_with("approx_") ||
         lower.ends_with("ornull");
}

bool gives_value_over_no_rows(const Expression& node) {
  constexpr KindSet kCounts{Kind::Count, Kind::CountIf, Kind::ApproxDistinct, Kind::ApproxCountDistinct,
                            Kind::Grouping, Kind::GroupingId};
  if (node.kind() == Kind::AggregateFunction) return !counts_or_gives_null(node.as<AggregateFunction>().name);
  if (kAggregateKinds.contains(node.kind())) return !kCounts.contains(node.kind());
  return clickhouse_aggregate_call(node) && !counts_or_gives_null(node.as<Function>().name);
}

}  // namespace

void clickhouse_scalar_aggregates_or_null(Expression& statement, DialectType source) {
  if (has_clickhouse_setting(statement, kNullForEmpty)) return;
  visit_ungrouped_levels(statement, [&](ExprPtr& node) { return as_or_null(node, source); });
  // A frame that ends before its own row may hold none.
  std::vector<Expression*> windows;
  traversal::PreOrderWalk walk(statement);
  while (const Expression* node = walk.next())
    if (node->kind() == Kind::WindowFunction) windows.push_back(const_cast<Expression*>(node));
  for (Expression* window : windows)
    if (ExprPtr& call = window->as<WindowFunction>().this_) as_or_null(call, source);
}

void note_clickhouse_aggregates_over_no_rows(const Expression& statement) {
  if (has_clickhouse_setting(statement, kNullForEmpty)) return;
  bool gives = false;
  // Nothing is changed: the walk only reads.
  visit_ungrouped_levels(const_cast<Expression&>(statement), [&](ExprPtr& node) {
    gives = gives || gives_value_over_no_rows(*node);
    return gives;
  });
  if (gives)
    dialects::note_unsupported(
        "a ClickHouse aggregate without GROUP BY (0, nan or a default over no rows of a column that is not Nullable)");
}

}  // namespace trelvane::transpile
