/*
 * Rewrites syntax nodes into the calls DataFusion understands, in two levels of lookup. The kind
 * table picks a handler by node kind, and plain function and aggregate nodes go on to a second
 * table keyed by the call's name. Handlers move the arguments out of the old node into a new call.
 * The tables are function-local statics, built on first use, and the published kind set comes from
 * the same rows as the dispatch.
 */
#include "dialects/datafusion/datafusion.h"

#include <utility>

#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "dialects/format_calls.h"
#include "dialects/string_aggregates.h"
#include "dialects/transform_helpers.h"
#include "dialects/transform_notes.h"
#include "dialects/transform_rules.h"

namespace trelvane::dialects {
namespace {

using ast::Kind;

// The exponent goes after the argument already there, so SQUARE(x) becomes power(x, 2).
ExprPtr square_call(ast::Function& call, const CallRow&) {
  call.args.push_back(make_number_text("2"));
  return make_function_expr("power", std::move(call.args));
}

// to_char reads chrono's strftime directives.
ExprPtr strftime_to_char(ast::Function& call, const CallRow&) {
  return format_call_converted(call, "to_char", PercentFormat::Strftime, nullptr);
}
ExprPtr date_format_to_char(ast::Function& call, const CallRow&) {
  return format_call_converted(call, "to_char", PercentFormat::Mysql, nullptr);
}

constexpr CallRow kDataFusionCalls[] = {
    {"REGEXP_MATCHES", rename_call, "regexp_match"},
    {"DATE_FORMAT", date_format_to_char},
    {"TIME_TO_STR", strftime_to_char},
    {"IFNULL", rename_call, "coalesce"},
    {"SQUARE", square_call},
    {"STR_POSITION", str_position_call},
};

ExprPtr datafusion_function(ExprPtr node) {
  static const CallTable table{kDataFusionCalls};
  return table.apply(std::move(node));
}

// string_agg(value, separator): GROUP_CONCAT joins with a comma unless told otherwise,
// LISTAGG with nothing.
ExprPtr string_agg_call(ast::AggregateFunction& aggregate, const AggregateRow& row) {
  // The note does not stop the rewrite: the new call is built from the arguments alone, so these
  // modifiers are not carried over.
  if (aggregate.distinct || aggregate.filter || !aggregate.order_by.empty() || aggregate.limit)
    note_unsupported(aggregate.name + " with DISTINCT, FILTER, ORDER BY or LIMIT");
  // Here the row's target holds the default separator, not a function name. GROUP_CONCAT(x) gives
  // string_agg(x, ','), while a call with two arguments keeps its own separator.
  if (aggregate.args.size() == 1) aggregate.args.push_back(make_string_literal(std::string(row.target)));
  return make_function_expr("string_agg", std::move(aggregate.args));
}

constexpr AggregateRow kDataFusionAggregates[] = {
    {"LISTAGG", string_agg_call, ""},
    {"GROUP_CONCAT", string_agg_call, ","},
};

ExprPtr datafusion_aggregate(ExprPtr node) {
  static const AggregateTable table{kDataFusionAggregates};
  return table.apply(std::move(node));
}

ExprPtr time_to_str(ExprPtr node) { return time_to_str_call(std::move(node), "to_char", nullptr); }

// The lower-case call reads back as the same node.
ExprPtr length_call(ExprPtr node) {
  std::vector<ExprPtr> args;
  args.push_back(std::move(node->as<ast::UnaryFunc>().this_));
  return make_function_expr("length", std::move(args));
}

// Seconds since 1970: DataFusion's TO_TIMESTAMP reads a number as seconds.
ExprPtr unix_to_timestamp(ExprPtr node) { return epoch_seconds_call(std::move(node), "TO_TIMESTAMP"); }

// Typed nodes are matched here by kind. The last two rows hand calls known only by name to the
// tables above, so a new name belongs there and a new node kind here.
constexpr KindRow kDataFusionKinds[] = {
    {Kind::IntDiv, int_div_truncated<kTruncCall>},
    {Kind::UnixToTime, unix_to_timestamp},
    {Kind::Length, length_call},
    {Kind::StrPosition, position_with_start},
    {Kind::GroupConcat, string_agg_with_separator},
    {Kind::StringAgg, string_agg_with_separator},
    {Kind::ListAgg, string_agg_with_separator},
    {Kind::WithinGroup, string_agg_with_separator},
    {Kind::TimeToStr, time_to_str},
    {Kind::Function, datafusion_function},
    {Kind::AggregateFunction, datafusion_aggregate},
};

}  // namespace

Result<ExprPtr> transform_datafusion_node(ExprPtr node) {
  static const KindTable table{kDataFusionKinds};
  return table.apply(std::move(node));
}

const KindSet& datafusion_transform_kinds() {
  static const KindSet kinds = row_kinds({kDataFusionKinds});
  return kinds;
}

}  // namespace trelvane::dialects
