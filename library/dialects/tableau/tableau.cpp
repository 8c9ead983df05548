/*
 * Rewrites SQL nodes into the calls Tableau spells differently: NULL defaults, string positions,
 * date steps and distinct counts. transform_tableau_node picks a handler by node kind from
 * kTableauKinds, and plain function calls go on to a second table, kTableauCalls, that picks by
 * name. A typed node and a call by name thus reach the same output through different handlers.
 * Each handler takes ownership of its node or edits the call's arguments in place.
 */
#include "dialects/tableau/tableau.h"

#include <utility>

#include "core/node_builders.h"
#include "core/text_case.h"
#include "dialects/date_steps.h"
#include "dialects/transform_notes.h"
#include "dialects/transform_helpers.h"
#include "dialects/transform_rules.h"
#include "parser/expressions/date_parts.h"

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
  // IFNULL holds exactly two values, so COALESCE(a, b, c) keeps its form.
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
  // The count is checked before the swap, so a refused call keeps its argument order.
  // CHARINDEX('b', 'abc', 2) becomes FIND('abc', 'b', 2), the start staying third.
  if (call.args.size() < 2 || call.args.size() > 3) return nullptr;
  if (row.target == "SWAP") std::swap(call.args[0], call.args[1]);
  return make_function_expr("FIND", std::move(call.args));
}

// Tableau's one call for date steps is DATEADD('unit', n, d), the unit a lower-case string.
ExprPtr tableau_dateadd(ast::DateAddFunc& add) {
  std::vector<ExprPtr> args;
  // The unit moves to the front as text and the date to the end: adding 3 months to d gives
  // DATEADD('month', 3, d).
  args.push_back(make_string_literal(ascii_lowercase(unit_word(add.unit))));
  args.push_back(std::move(add.interval));
  args.push_back(std::move(add.this_));
  return make_function_expr("DATEADD", std::move(args));
}
ExprPtr date_step_dateadd(ExprPtr node) {
  // Subtractions are turned into additions first, since the next line reads the payload as a
  // DateAddFunc for both kinds.
  node = date_sub_as_add(std::move(node));
  return tableau_dateadd(node->as<ast::DateAddFunc>());
}
// MySQL's DATE_ADD(d, INTERVAL n unit) and DATE_SUB; DATEADD(unit, n, d) and DATE_ADD(unit,
// n, d) with the unit a word or a string of any case.
ExprPtr interval_step_dateadd(ast::Function& call, const CallRow& row) {
  // The empty target keeps rows marked SUB out of this branch, which would otherwise write a
  // subtraction as an addition.
  if (call.args.size() == 3 && row.target.empty()) {
    // The unit is read before the argument is replaced, so a call with an unknown unit is left as
    // it was.
    const auto unit = parser::interval_unit_from_expression(*call.args[0]);
    if (!unit) return nullptr;
    call.args[0] = make_string_literal(ascii_lowercase(unit_word(*unit)));
    return make_function_expr("DATEADD", std::move(call.args));
  }
  ExprPtr step = interval_step_node(call, row.target == "SUB", false);
  return step ? tableau_dateadd(step->as<ast::DateAddFunc>()) : nullptr;
}

// The third field is a marker that the handler compares, not a new name: SWAP for calls that name
// the substring first, SUB for subtraction. A misspelled marker compiles and silently selects the
// plain path.
constexpr CallRow kTableauCalls[] = {
    {"NVL", ifnull_call},          {"ISNULL", ifnull_call},   {"COALESCE", ifnull_call},
    {"INSTR", find_call},          {"STRPOS", find_call},     {"CHARINDEX", find_call, "SWAP"},
    {"POSITION", find_call, "SWAP"},
    {"STR_POSITION", find_call},
    {"DATE_ADD", interval_step_dateadd}, {"DATE_SUB", interval_step_dateadd, "SUB"},
    {"DATEADD", interval_step_dateadd},
};

ExprPtr tableau_function(ExprPtr node) {
  static const CallTable table{kTableauCalls};
  return table.apply(std::move(node));
}

// A search with nothing to find is left to the writer, which refuses it.
ExprPtr position_find(ExprPtr node) {
  auto& position = node->as<ast::StrPosition>();
  if (!position.substr) return node;
  // FIND as written here has no place for an occurrence. The test comes before any field is moved,
  // so the noted node goes back complete.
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
  // A plain COUNT(x), or another aggregate with DISTINCT, is returned unchanged; COUNT(DISTINCT x)
  // becomes COUNTD(x).
  if (!aggregate.distinct || upper_name(aggregate.name) != "COUNT") return node;
  // The new call is made from the arguments alone, so a filter is lost and has to be noted here.
  if (aggregate.filter) note_unsupported("COUNT(DISTINCT ...) with FILTER");
  return make_function_expr("COUNTD", std::move(aggregate.args));
}

// Both the transform and its kind set are built from these rows, so a new kind needs one entry
// here and the two stay in step.
constexpr KindRow kTableauKinds[] = {
    {Kind::Coalesce, coalesce_pair},
    {Kind::IfNull, null_default},
    {Kind::Nvl, null_default},
    {Kind::DateAdd, date_step_dateadd},
    {Kind::DateSub, date_step_dateadd},
    {Kind::Function, tableau_function},
    {Kind::AggregateFunction, distinct_count},
    {Kind::StrPosition, position_find},
    {Kind::UnixToTime, noted_epoch_conversion},
};

}  // namespace

Result<ExprPtr> transform_tableau_node(ExprPtr node) {
  // Built once, on the first call, and shared by later ones.
  static const KindTable table{kTableauKinds};
  return table.apply(std::move(node));
}

const KindSet& tableau_transform_kinds() {
  static const KindSet kinds = row_kinds({kTableauKinds});
  return kinds;
}

}  // namespace trelvane::dialects
