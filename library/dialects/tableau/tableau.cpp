#include "dialects/tableau/tableau.h"

#include <utility>

#include "core/node_builders.h"
#include "dialects/transform_notes.h"
#include "dialects/transform_helpers.h"
#include "dialects/transform_rules.h"

namespace trelvane::dialects {
namespace {

using ast::Kind;

ExprPtr ifnull_of(ExprPtr value, ExprPtr fallback) {
  std::vector<ExprPtr> args;
  args.push_back(std::move(value));
  args.push_back(std::move(fallback));
  return make_function_expr("IFNULL", std::move(args));
}

ExprPtr coalesce_pair(ExprPtr node) {
  auto& coalesce = node->as<ast::VarArgFunc>();
  if (coalesce.expressions.size() != 2) return node;
  return ifnull_of(std::move(coalesce.expressions[0]), std::move(coalesce.expressions[1]));
}

ExprPtr null_default(ExprPtr node) {
  auto& pair = node->as<ast::BinaryFunc>();
  return ifnull_of(std::move(pair.this_), std::move(pair.expression));
}

ExprPtr ifnull_call(ast::Function& call, const CallRow&) {
  return call.args.size() == 2 ? make_function_expr("IFNULL", std::move(call.args)) : nullptr;
}

// FIND(string, substring[, start]): the searched text comes first. CHARINDEX takes the
// substring first.
ExprPtr find_call(ast::Function& call, const CallRow& row) {
  if (call.args.size() < 2 || call.args.size() > 3) return nullptr;
  if (row.target == "SWAP") std::swap(call.args[0], call.args[1]);
  return make_function_expr("FIND", std::move(call.args));
}

constexpr CallRow kTableauCalls[] = {
    {"NVL", ifnull_call},          {"ISNULL", ifnull_call},   {"COALESCE", ifnull_call},
    {"INSTR", find_call},          {"STRPOS", find_call},     {"CHARINDEX", find_call, "SWAP"},
    {"POSITION", find_call, "SWAP"},
    {"STR_POSITION", find_call},
};

ExprPtr tableau_function(ExprPtr node) {
  static const CallTable table{kTableauCalls};
  return table.apply(std::move(node));
}

ExprPtr position_find(ExprPtr node) {
  auto& position = node->as<ast::StrPosition>();
  if (position.occurrence) {
    note_unsupported("a string position with an occurrence");
    return node;
  }
  std::vector<ExprPtr> args;
  args.push_back(std::move(position.this_));
  args.push_back(std::move(position.substr));
  if (position.position) args.push_back(std::move(position.position));
  return make_function_expr("FIND", std::move(args));
}

ExprPtr distinct_count(ExprPtr node) {
  auto& aggregate = node->as<ast::AggregateFunction>();
  if (!aggregate.distinct || upper_name(aggregate.name) != "COUNT") return node;
  if (aggregate.filter) note_unsupported("COUNT(DISTINCT ...) with FILTER");
  return make_function_expr("COUNTD", std::move(aggregate.args));
}

constexpr KindRow kTableauKinds[] = {
    {Kind::Coalesce, coalesce_pair},
    {Kind::IfNull, null_default},
    {Kind::Nvl, null_default},
    {Kind::Function, tableau_function},
    {Kind::AggregateFunction, distinct_count},
    {Kind::StrPosition, position_find},
    {Kind::UnixToTime, noted_epoch_conversion},
};

}  // namespace

Result<ExprPtr> transform_tableau_node(ExprPtr node) {
  static const KindTable table{kTableauKinds};
  return table.apply(std::move(node));
}

}  // namespace trelvane::dialects
