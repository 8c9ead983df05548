/*
 * Rewrites one node at a time into Vertica's form. The entry point sends safe casts and
 * approximate distinct counts to handlers that can fail, and the rest to a table keyed by kind,
 * whose Function row leads on to a second table keyed by call name. The call handlers check the
 * argument count before they move or change an argument, so a nullptr result leaves the call
 * whole.
 */
#include "dialects/vertica/vertica.h"

#include <utility>

#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "dialects/date_steps.h"
#include "dialects/transform_notes.h"
#include "dialects/string_aggregates.h"
#include "dialects/transform_helpers.h"
#include "dialects/transform_rules.h"

namespace trelvane::dialects {
namespace {

using ast::Kind;

// Builds a new call that takes over only the arguments; unit_normalized rebuilds from the old call
// instead and so keeps its other fields.
ExprPtr fresh(std::string_view name, std::vector<ExprPtr> args) { return make_function_expr(std::string(name), std::move(args)); }

// Takes the word as given, so callers upper-case it first.
ExprPtr unit_identifier(std::string_view word) {
  ast::Identifier id = make_identifier(std::string(word));
  return make_node(Kind::Identifier, std::move(id));
}

// ---- calls ----

ExprPtr getdate_call(ast::Function& call, const CallRow&) { return call.args.empty() ? fresh("GETDATE", {}) : nullptr; }

// DATEADD('day', 1, d) as TIMESTAMPADD(DAY, 1, d): a string unit becomes the word.
ExprPtr timestampadd_call(ast::Function& call, const CallRow&) {
  if (call.args.size() != 3) return nullptr;
  // Only a string literal is changed here; a unit already written as a word goes through in the
  // case it has.
  if (auto unit = plain_string_literal_text(*call.args[0])) call.args[0] = unit_identifier(ascii_uppercase(*unit));
  return fresh("TIMESTAMPADD", std::move(call.args));
}

ExprPtr instr_call(ast::Function& call, const CallRow&) {
  if (call.args.size() < 2) return nullptr;
  // The needle comes first in CHARINDEX and second in INSTR: CHARINDEX('b', 'abc', 2) becomes
  // INSTR('abc', 'b', 2), a start position keeping its place.
  std::swap(call.args[0], call.args[1]);
  return fresh("INSTR", std::move(call.args));
}

ExprPtr unit_normalized(ast::Function& call, const CallRow&) {
  if (call.args.size() != 3) return nullptr;
  vertica_upper_unit_arg(call.args);
  return make_node(Kind::Function, std::move(call));
}

// Vertica's TIMESTAMPDIFF is its DATEDIFF; MySQL's whole-unit TIMESTAMPDIFF is refused before.
ExprPtr datediff_call(ast::Function& call, const CallRow&) {
  if (call.args.size() != 3) return nullptr;
  vertica_upper_unit_arg(call.args);
  return fresh("DATEDIFF", std::move(call.args));
}

// Values after the handler are its parameters, which lets DATE_ADD and DATE_SUB share one handler.
constexpr CallRow kVerticaCalls[] = {
    {"LEN", rename_with_count, "LENGTH", 1},
    {"IFNULL", coalesce_of_pair},
    {"ISNULL", coalesce_of_pair},
    {"SYSDATE", getdate_call},
    {"DATEADD", timestampadd_call},
    {"DATE_ADD", timestampadd_step},
    {"DATE_SUB", timestampadd_step, "SUB"},
    {"CHARINDEX", instr_call},
    {"TIMESTAMPADD", unit_normalized},
    {"TIMESTAMPDIFF", datediff_call},
    {"APPROX_COUNT_DISTINCT", rename_with_args, "APPROXIMATE_COUNT_DISTINCT"},
    {"STR_POSITION", str_position_call, "START"},
};

ExprPtr vertica_function(ExprPtr node) {
  static const CallTable table{kVerticaCalls};
  return table.apply(std::move(node));
}

// ---- node kinds ----

ExprPtr date_add_call(ExprPtr node) { return unit_first_date_add("TIMESTAMPADD", node->as<ast::DateAddFunc>()); }

ExprPtr count_if_to_count(ExprPtr node) {
  auto& count = node->as<ast::AggFunc>();
  // The filter and DISTINCT go along with the condition, since losing either would change the
  // count.
  return conditional_count(std::move(count.this_), std::move(count.filter), count.distinct);
}

ExprPtr day_of_week_iso(ExprPtr node) {
  std::vector<ExprPtr> args;
  args.push_back(std::move(node->as<ast::UnaryFunc>().this_));
  return fresh("DAYOFWEEK_ISO", std::move(args));
}

// Vertica's ::! still fails on a constant it cannot convert.
Result<ExprPtr> refused_safe_cast(ExprPtr) {
  // The operand is not inspected, so a safe cast of a column is refused just like one of a
  // constant.
  return std::unexpected(unsupported_in_vertica("safe casts: Vertica ::! does not suppress constant cast failures"));
}

// APPROXIMATE_COUNT_DISTINCT takes no ordering, limit or NULL treatment; a FILTER becomes a
// CASE over the counted value.
Result<ExprPtr> approximate_distinct(ExprPtr node) {
  auto& aggregate = node->as<ast::AggFunc>();
  // Refused with an error, because dropping a modifier silently could change the result.
  if (!aggregate.order_by.empty() || aggregate.limit || aggregate.having_max || aggregate.ignore_nulls)
    return std::unexpected(unsupported_in_vertica("approximate distinct aggregate modifiers"));
  if (aggregate.filter) {
    // x with FILTER (WHERE y > 0) becomes CASE WHEN y > 0 THEN x END; without an ELSE, the other
    // rows give NULL, which a distinct count skips.
    CaseBranches whens;
    whens.emplace_back(std::move(aggregate.filter), std::move(aggregate.this_));
    aggregate.this_ = make_case(std::move(whens), nullptr);
  }
  // The function counts distinct values already, so the flag is redundant; both incoming kinds
  // leave as ApproxDistinct.
  aggregate.distinct = false;
  aggregate.name.reset();
  return make_node(Kind::ApproxDistinct, std::move(aggregate));
}

constexpr KindRow kVerticaKinds[] = {
    {Kind::Function, vertica_function},
    {Kind::DateAdd, date_add_call},
    {Kind::Coalesce, coalesce_without_original_name},
    {Kind::IfNull, null_default_to_coalesce},
    {Kind::GroupConcat, string_aggregation_as_listagg},
    {Kind::StringAgg, string_aggregation_as_listagg},
    {Kind::CountIf, count_if_to_count},
    {Kind::Rand, random_without_seed},
    {Kind::DayOfWeekIso, day_of_week_iso},
};

}  // namespace

// Works in place on the first argument: day becomes DAY, while a quoted name, a qualified column
// or a string literal stays as written.
void vertica_upper_unit_arg(std::vector<ExprPtr>& args) {
  if (args.empty()) return;
  ExprPtr& unit = args[0];
  if (unit->kind() == Kind::Identifier) {
    auto& id = unit->as<ast::Identifier>();
    if (!id.quoted) id.name = ascii_uppercase(id.name);
  } else if (unit->kind() == Kind::Column) {
    const auto& column = unit->as<ast::Column>();
    if (!column.table && !column.name.quoted) unit = unit_identifier(ascii_uppercase(column.name.name));
  }
}

Result<ExprPtr> transform_vertica_node(ExprPtr node) {
  static const KindTable table{kVerticaKinds};
  // These kinds bypass the table because their handlers return a Result that may hold an error,
  // while the table's handlers return a plain node.
  switch (node->kind()) {
    case Kind::TryCast:
    case Kind::SafeCast: return refused_safe_cast(std::move(node));
    case Kind::ApproxDistinct:
    case Kind::ApproxCountDistinct: return approximate_distinct(std::move(node));
    default: return table.apply(std::move(node));
  }
}

const KindSet& vertica_transform_kinds() {
  static constexpr KindSet kinds = [] {
    KindSet set = row_kinds({kVerticaKinds});
    // Kinds handled by the switch in transform_vertica_node have no table row, so they are added
    // by hand; a new case there needs its kind here too.
    set.add(KindSet{Kind::TryCast, Kind::SafeCast, Kind::ApproxDistinct, Kind::ApproxCountDistinct});
    return set;
  }();
  return kinds;
}

}  // namespace trelvane::dialects
