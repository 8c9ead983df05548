/*
 * Rewrites expression nodes into the spellings Drill reads, one node per call. The node's kind
 * picks a row of the kind table; plain function calls go on to a second table keyed by function
 * name, so a typed node and its call spelling end in the same Drill function. A separate function
 * works the other way for statements written in Drill, turning one of its calls into a typed node.
 * Handlers move the operands out of the old node into the new one.
 */
#include "dialects/drill/drill.h"

#include <utility>

#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "dialects/format_calls.h"
#include "dialects/transform_helpers.h"
#include "dialects/transform_notes.h"
#include "dialects/transform_rules.h"
#include "generator/temporal/format_models.h"

namespace trelvane::dialects {
namespace {

using ast::Kind;

template <const char* Name>
ExprPtr pair_call(ExprPtr node) {
  // The operands keep their order: Power of a and b becomes POW(a, b).
  auto& pair = node->as<ast::BinaryFunc>();
  std::vector<ExprPtr> args;
  args.push_back(std::move(pair.this_));
  args.push_back(std::move(pair.expression));
  return make_function_expr(Name, std::move(args));
}
// The names are arrays at namespace scope because a string literal can't be a template argument.
constexpr char kPow[] = "POW";
constexpr char kRepeatedContains[] = "REPEATED_CONTAINS";

// Drill's CURRENT_TIMESTAMP has no precision.
ExprPtr plain_current_timestamp(ExprPtr node) {
  auto& now = node->as<ast::CurrentTimestamp>();
  if (now.precision) note_unsupported("CURRENT_TIMESTAMP with a precision");
  return current_timestamp_node();
}

ExprPtr timestamp_call(ast::Function& call, const CallRow&) {
  // The call spelling gets the same treatment as the typed node: arguments are noted, then dropped
  // with the old call.
  if (!call.args.empty()) note_unsupported("CURRENT_TIMESTAMP with a precision");
  return current_timestamp_node();
}

ExprPtr repeated_count(ExprPtr node) {
  std::vector<ExprPtr> args;
  args.push_back(std::move(node->as<ast::UnaryFunc>().this_));
  return make_function_expr("REPEATED_COUNT", std::move(args));
}

ExprPtr strftime_to_char(ast::Function& call, const CallRow&) {
  return format_call_converted(call, "TO_CHAR", PercentFormat::Strftime, strftime_to_java, gen::directive_without_java_form);
}
ExprPtr date_format_to_char(ast::Function& call, const CallRow&) {
  return format_call_converted(call, "TO_CHAR", PercentFormat::Mysql, strftime_to_java);
}

// IF(c, a, b) as the conditional node, which Drill's writer quotes (IF is reserved there).
ExprPtr if_node(ast::Function& call, const CallRow&) {
  // The count is tested before anything is moved, so IF(c, a) returns null with both arguments
  // still in the call.
  if (call.args.size() != 3) return nullptr;
  ast::IfFunc choice;
  choice.condition = std::move(call.args[0]);
  choice.true_value = std::move(call.args[1]);
  choice.false_value = std::move(call.args[2]);
  return make_node(Kind::IfFunc, std::move(choice));
}

// These rows catch functions that arrive as plain calls; ARRAY_SIZE(x) here and the ArraySize kind
// below both give REPEATED_COUNT(x).
constexpr CallRow kDrillCalls[] = {
    {"IF", if_node},
    {"SIZE", rename_call, "REPEATED_COUNT"},
    {"ARRAY_SIZE", rename_call, "REPEATED_COUNT"},
    {"ARRAY_LENGTH", rename_call, "REPEATED_COUNT"},
    {"CARDINALITY", rename_call, "REPEATED_COUNT"},
    {"CONTAINS", rename_call, "REPEATED_CONTAINS"},
    {"ARRAY_CONTAINS", rename_call, "REPEATED_CONTAINS"},
    {"POWER", rename_with_count, "POW", 2},
    {"RLIKE", rename_call, "REGEXP_MATCHES"},
    {"REGEXP_LIKE", rename_call, "REGEXP_MATCHES"},
    {"LEVENSHTEIN", rename_call, "LEVENSHTEIN_DISTANCE"},
    {"STRFTIME", strftime_to_char},
    {"DATE_FORMAT", date_format_to_char},
    {"POSITION", rename_call, "STRPOS"},
    {"CURRENT_TIMESTAMP", timestamp_call},
};

ExprPtr drill_function(ExprPtr node) {
  static const CallTable table{kDrillCalls};
  return table.apply(std::move(node));
}

// Seconds since 1970 as Drill's TO_TIMESTAMP of one argument.
ExprPtr unix_to_timestamp(ExprPtr node) { return epoch_seconds_call(std::move(node), "TO_TIMESTAMP"); }

constexpr KindRow kDrillKinds[] = {
    {Kind::IntDiv, int_div_truncated<kTruncCall>},
    {Kind::UnixToTime, unix_to_timestamp},
    {Kind::Power, pair_call<kPow>},
    {Kind::ArrayContains, pair_call<kRepeatedContains>},
    {Kind::CurrentTimestamp, plain_current_timestamp},
    {Kind::TryCast, try_cast_as_cast},
    {Kind::SafeCast, try_cast_as_cast},
    {Kind::ArraySize, repeated_count},
    {Kind::Cardinality, repeated_count},
    {Kind::Function, drill_function},
};

}  // namespace

Result<ExprPtr> transform_drill_node(ExprPtr node) {
  static const KindTable table{kDrillKinds};
  return table.apply(std::move(node));
}

// Built from the same rows as the transform's table, so a new row in kDrillKinds reaches both.
const KindSet& drill_transform_kinds() {
  static const KindSet kinds = row_kinds({kDrillKinds});
  return kinds;
}

// Drill's TO_TIMESTAMP of one argument converts seconds since 1970 (a text needs the format
// argument), so other targets get their own epoch conversion.
Result<ExprPtr> transform_drill_source_node(ExprPtr node) {
  if (!is_function_named(*node, "TO_TIMESTAMP")) return node;
  auto& args = node->as<ast::Function>().args;
  // TO_TIMESTAMP(s, f) with its format stays a call; only a form such as TO_TIMESTAMP(0) goes on.
  if (args.size() != 1 || args.front()->kind() == Kind::Star) return node;
  // No scale is set, which the Druid transform, for one, reads as seconds.
  ast::UnixToTime epoch;
  epoch.this_ = std::move(args.front());
  return make_node(Kind::UnixToTime, std::move(epoch));
}

}  // namespace trelvane::dialects
