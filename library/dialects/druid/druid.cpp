#include "dialects/druid/druid.h"

#include <utility>

#include "core/node_builders.h"
#include "dialects/transform_notes.h"
#include "dialects/transform_rules.h"

namespace trelvane::dialects {
namespace {

using ast::Kind;

ExprPtr mod_call(ExprPtr node) {
  auto& op = node->as<ast::BinaryOp>();
  std::vector<ExprPtr> args;
  args.push_back(std::move(op.left));
  args.push_back(std::move(op.right));
  return make_function_expr("MOD", std::move(args));
}

ExprPtr plain_current_timestamp(ExprPtr node) {
  if (node->as<ast::CurrentTimestamp>().precision) note_unsupported("CURRENT_TIMESTAMP with a precision");
  return current_timestamp_node();
}

ExprPtr timestamp_call(ast::Function& call, const CallRow&) {
  if (!call.args.empty()) note_unsupported("CURRENT_TIMESTAMP with a precision");
  return current_timestamp_node();
}

constexpr CallRow kDruidCalls[] = {{"CURRENT_TIMESTAMP", timestamp_call}, {"STR_POSITION", str_position_call}};

ExprPtr druid_function(ExprPtr node) {
  static const CallTable table{kDruidCalls};
  return table.apply(std::move(node));
}

constexpr KindRow kDruidKinds[] = {
    {Kind::Mod, mod_call},
    {Kind::CurrentTimestamp, plain_current_timestamp},
    {Kind::Function, druid_function},
    {Kind::StrPosition, position_with_start},
};

}  // namespace

Result<ExprPtr> transform_druid_node(ExprPtr node) {
  static const KindTable table{kDruidKinds};
  return table.apply(std::move(node));
}

}  // namespace trelvane::dialects
