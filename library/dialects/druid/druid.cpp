/*
 * Rewrites expression nodes into the calls Druid reads, one node per call. Two row tables feed a
 * single lookup by kind: one for arithmetic, time and pattern nodes, the other for the bitwise
 * operators. Plain function calls pass from there to a table keyed by function name. What Druid
 * can't express, such as a timestamp precision, is noted and then left out.
 */
#include "dialects/druid/druid.h"

#include <utility>

#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "dialects/bitwise_calls.h"
#include "dialects/regexp_substr_forms.h"
#include "dialects/transform_notes.h"
#include "dialects/transform_helpers.h"
#include "dialects/transform_rules.h"

namespace trelvane::dialects {
namespace {

using ast::Kind;

// The remainder a % b becomes MOD(a, b).
ExprPtr mod_call(ExprPtr node) {
  auto& op = node->as<ast::BinaryOp>();
  return call_of_two("MOD", std::move(op.left), std::move(op.right));
}

ExprPtr plain_current_timestamp(ExprPtr node) {
  if (node->as<ast::CurrentTimestamp>().precision) note_unsupported("CURRENT_TIMESTAMP with a precision");
  return current_timestamp_node();
}

ExprPtr timestamp_call(ast::Function& call, const CallRow&) {
  if (!call.args.empty()) note_unsupported("CURRENT_TIMESTAMP with a precision");
  return current_timestamp_node();
}

// Druid counts time in milliseconds: MILLIS_TO_TIMESTAMP of the count brought to them; a scale
// below a millisecond divides (Druid keeps no finer time), another scale is noted.
ExprPtr millis_to_timestamp(ExprPtr node) {
  auto& epoch = node->as<ast::UnixToTime>();
  // An epoch conversion with a zone, a format or another extra, or without an operand, is handed
  // back unchanged before anything is moved.
  if (epoch.zone || epoch.hours || epoch.minutes || epoch.format || epoch.target_type || !epoch.this_) return node;
  // The scale is a power of ten per second, and a missing one means whole seconds.
  const std::int64_t scale = epoch.scale.value_or(0);
  ExprPtr count = std::move(epoch.this_);
  // Seconds are multiplied, so 5 becomes 5 * 1000; microseconds (6) are divided by 1000 and
  // nanoseconds (9) by 1000000. Scale 3 is already milliseconds and passes every branch untouched.
  if (scale == 0) count = make_binary(Kind::Mul, std::move(count), make_number_text("1000"));
  else if (scale == 6) count = make_binary(Kind::Div, std::move(count), make_number_text("1000"));
  else if (scale == 9) count = make_binary(Kind::Div, std::move(count), make_number_text("1000000"));
  else if (scale != 3) {
    // The operand was moved out above and must go back before the node is handed on whole.
    epoch.this_ = std::move(count);
    return noted_epoch_conversion(std::move(node));
  }
  return make_function_expr("MILLIS_TO_TIMESTAMP", present_args(std::move(count)));
}

// DATE_ADD and DATE_SUB share a handler; the "SUB" in the row tells them apart.
constexpr CallRow kDruidCalls[] = {{"CURRENT_TIMESTAMP", timestamp_call}, {"STR_POSITION", str_position_call}, {"DATE_ADD", timestampadd_step}, {"DATE_SUB", timestampadd_step, "SUB"}};

ExprPtr druid_function(ExprPtr node) {
  static const CallTable table{kDruidCalls};
  return table.apply(std::move(node));
}

constexpr KindRow kDruidKinds[] = {
    {Kind::IntDiv, int_div_truncated<kTruncCall>},
    {Kind::Mod, mod_call},
    {Kind::CurrentTimestamp, plain_current_timestamp},
    {Kind::DateAdd, date_step_as_timestampadd},
    {Kind::DateSub, date_step_as_timestampadd},
    {Kind::Function, druid_function},
    {Kind::StrPosition, position_with_start},
    {Kind::UnixToTime, millis_to_timestamp},
    // Its REGEXP_LIKE takes no flags; Java's patterns read the case from an inline (?i).
    {Kind::RegexpLike, match_case_in_pattern},
    {Kind::RegexpILike, match_case_in_pattern},
};

}  // namespace

// Druid spells the bitwise operators as calls.
constexpr BitwiseCalls kDruidBits{"BITWISE_AND", "BITWISE_OR", "BITWISE_XOR", "BITWISE_COMPLEMENT", "BITWISE_SHIFT_LEFT",
                                  "BITWISE_SHIFT_RIGHT"};
constexpr auto kDruidBitRows = bitwise_rows<kDruidBits>();

Result<ExprPtr> transform_druid_node(ExprPtr node) {
  static const KindTable table{kDruidKinds, kDruidBitRows};
  return table.apply(std::move(node));
}

// Lists the same two row arrays as the transform; an array added there belongs here too, or the
// set no longer matches what the transform acts on.
const KindSet& druid_transform_kinds() {
  static const KindSet kinds = row_kinds({kDruidKinds, kDruidBitRows});
  return kinds;
}

}  // namespace trelvane::dialects
