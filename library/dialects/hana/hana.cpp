#include "dialects/hana/hana.h"

#include <utility>

#include "core/compound_builders.h"
#include "core/dialect_families.h"
#include "core/node_accessors.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/stack_growth.h"
#include "core/text_case.h"
#include "dialects/date_steps.h"
#include "dialects/transform_notes.h"
#include "dialects/transform_helpers.h"
#include "normalization/functions/builders.h"
#include "parser/expressions/date_parts.h"
#include "traversal/children.h"

namespace trelvane::dialects {
namespace {

using ast::Kind;
using D = DialectType;

// The targets that read SELECT 'X' AS DUMMY as one row under that name.
constexpr DialectSet kMappedTargets{D::PostgreSQL, D::DuckDB,      D::Trino,       D::Presto, D::Athena,
                                    D::Materialize, D::RisingWave, D::CockroachDB, D::Dune};

// An unquoted name in any case, a quoted one in capitals.
bool names(const ast::Identifier& id, std::string_view upper) {
  return id.quoted ? id.name == upper : ascii_uppercase(id.name) == upper;
}

SqlError refused(std::string feature, D target) {
  return SqlError::unsupported(std::move(feature), dialect_name_string(target));
}

Result<void> check_slot(ast::ExprPtr& slot, bool shadowed, D target);

Result<void> check_child(ast::ExprPtr& child, bool shadowed, D target) {
  if (!child) return {};
  return with_stack_growth([&] { return check_slot(child, shadowed, target); });
}

// The CTE bodies in order: a CTE named DUMMY hides the table from the ones after it, from
// all of them in a RECURSIVE WITH, and from the query itself.
Result<bool> check_with(ast::With& with, bool shadowed, D target) {
  if (with.recursive)
    for (const ast::Cte& cte : with.ctes) shadowed = shadowed || names(cte.alias, "DUMMY");
  for (ast::Cte& cte : with.ctes) {
    if (auto checked = check_child(cte.this_, shadowed, target); !checked) return std::unexpected(checked.error());
    shadowed = shadowed || names(cte.alias, "DUMMY");
  }
  if (auto checked = check_child(with.search, shadowed, target); !checked) return std::unexpected(checked.error());
  return shadowed;
}

bool is_dummy_table(const ast::TableRef& table, bool shadowed) {
  if (table.catalog) return false;
  if (table.schema) return names(*table.schema, "SYS") && names(table.name, "DUMMY");
  return !shadowed && names(table.name, "DUMMY");
}

bool has_table_modifiers(const ast::TableRef& t) {
  return t.when || t.only || t.final_ || t.table_sample || !t.hints.empty() || t.system_time || !t.partitions.empty() ||
         t.identifier_func || t.changes || t.version;
}

// (SELECT 'X' AS DUMMY) AS <the table's alias or name>.
ast::ExprPtr one_row_table(ast::TableRef& table) {
  ast::Select select;
  select.expressions.push_back(make_alias(make_string_literal("X"), "DUMMY"));
  select.leading_comments = std::move(table.leading_comments);
  for (std::string& comment : table.trailing_comments) select.leading_comments.push_back(std::move(comment));
  ast::Subquery derived;
  derived.this_ = make_node(Kind::Select, std::move(select));
  derived.alias = table.alias ? *table.alias : table.name;
  derived.column_aliases = table.column_aliases;
  derived.alias_explicit_as = true;
  derived.modifiers_inside = true;
  return make_node(Kind::Subquery, std::move(derived));
}

// The node's own checks, then its children's; the WITH clause is checked first and put back.
Result<void> check_node(ast::Expression& node, bool shadowed, D target) {
  if (node.kind() == Kind::Dot) {
    const ast::ExprPtr& of = node.as<ast::DotAccess>().this_;
    if (of && of->kind() == Kind::Column) {
      const auto& column = of->as<ast::Column>();
      if (column.table && names(*column.table, "SYS") && names(column.name, "DUMMY"))
        return std::unexpected(refused("Schema-qualified HANA DUMMY columns require an explicit table alias", target));
    }
  }
  ast::OptionalBox<ast::With>* slot = node_with_clause(node);
  ast::OptionalBox<ast::With> with;
  if (slot && *slot) {
    with = std::move(*slot);
    Result<bool> seen = check_with(*with, shadowed, target);
    if (!seen) return std::unexpected(seen.error());
    shadowed = *seen;
  }
  Result<void> result;
  traversal::for_each_child(node, [&](ast::ExprPtr& child) {
    if (result) result = check_child(child, shadowed, target);
  });
  if (!result) return result;
  if (with) *slot = std::move(with);
  return {};
}

Result<void> check_slot(ast::ExprPtr& slot, bool shadowed, D target) {
  if (slot->kind() == Kind::Table && is_dummy_table(slot->as<ast::TableRef>(), shadowed)) {
    auto& table = slot->as<ast::TableRef>();
    if (!kMappedTargets.contains(target) || has_table_modifiers(table))
      return std::unexpected(refused("HANA DUMMY relation with no verified target mapping", target));
    slot = one_row_table(table);
  }
  return check_node(*slot, shadowed, target);
}

// HANA adds whole years, months, days and seconds, and 100-nanosecond ticks; the other
// units are a multiple of one of those.
struct AddFunction {
  ast::IntervalUnit unit;
  std::string_view name;
  std::int64_t factor;
};

constexpr AddFunction kAddFunctions[] = {
    {ast::IntervalUnit::Year, "ADD_YEARS", 1},        {ast::IntervalUnit::Quarter, "ADD_MONTHS", 3},
    {ast::IntervalUnit::Month, "ADD_MONTHS", 1},      {ast::IntervalUnit::Week, "ADD_DAYS", 7},
    {ast::IntervalUnit::Day, "ADD_DAYS", 1},          {ast::IntervalUnit::Hour, "ADD_SECONDS", 3600},
    {ast::IntervalUnit::Minute, "ADD_SECONDS", 60},   {ast::IntervalUnit::Second, "ADD_SECONDS", 1},
    {ast::IntervalUnit::Millisecond, "ADD_NANO100", 10000}, {ast::IntervalUnit::Microsecond, "ADD_NANO100", 10},
};

const AddFunction* add_function(ast::IntervalUnit unit) {
  for (const AddFunction& row : kAddFunctions)
    if (row.unit == unit) return &row;
  return nullptr;
}

// The unit of DATEADD(unit, n, d), DATE_ADD(d, INTERVAL n unit) or DATE_ADD(d, n) (days).
std::optional<ast::IntervalUnit> step_unit(const ast::Function& call) {
  if (call.args.size() == 3) return parser::interval_unit_from_expression(*call.args[0]);
  if (call.args.size() != 2) return std::nullopt;
  if (call.args[1]->kind() == Kind::Interval) return interval_step_unit(call);
  return ast::IntervalUnit::Day;
}

ast::ExprPtr add_call(const AddFunction& row, ast::ExprPtr date, ast::ExprPtr amount) {
  std::vector<ast::ExprPtr> args;
  args.push_back(std::move(date));
  args.push_back(row.factor == 1 ? std::move(amount) : normalization::functions::scaled_amount(std::move(amount), row.factor));
  return make_function_expr(std::string(row.name), std::move(args));
}

// Date arithmetic by a unit as HANA's ADD_<unit> call; a nanosecond step, which HANA cannot
// add, is left to be refused.
ast::ExprPtr date_step_call(ast::ExprPtr node) {
  auto& call = node->as<ast::Function>();
  if (!call.qualified_name.empty() || call.quoted || !name_in(call.name, {"DATEADD", "DATE_ADD", "DATE_SUB"})) return node;
  if (ascii_iequals(call.name, "DATEADD") && call.args.size() != 3) return node;
  const std::optional<ast::IntervalUnit> unit = step_unit(call);
  const AddFunction* row = unit ? add_function(*unit) : nullptr;
  if (!row) return node;
  std::optional<DateStep> step = read_date_step(call, ascii_iequals(call.name, "DATE_SUB"));
  if (!step) return node;
  return add_call(*row, std::move(step->date), std::move(step->amount));
}

ast::ExprPtr date_step_node(ast::ExprPtr node) {
  auto& add = node->as<ast::DateAddFunc>();
  const AddFunction* row = add_function(add.unit);
  if (!row || !add.this_ || !add.interval) return node;
  ast::ExprPtr amount = std::move(add.interval);
  if (node->kind() == Kind::DateSub) amount = negated_amount(std::move(amount));
  return add_call(*row, std::move(add.this_), std::move(amount));
}

// The comments about the operator and after its operand go with the call written for it.
ast::ExprPtr with_operator_comments(ast::BinaryOp& op, ast::ExprPtr call) {
  auto& kept = call->as<ast::Function>().trailing_comments;
  for (auto* comments : {&op.left_comments, &op.operator_comments, &op.trailing_comments})
    kept.insert(kept.end(), std::make_move_iterator(comments->begin()), std::make_move_iterator(comments->end()));
  return call;
}

// d + INTERVAL 'n' unit and d - INTERVAL 'n' unit, read as DATE_ADD(d, INTERVAL n unit) is:
// HANA has no interval type, so a step no ADD_ call adds is noted.
ast::ExprPtr interval_step(ast::ExprPtr node) {
  auto& op = node->as<ast::BinaryOp>();
  if (!op.left || !op.right || op.right->kind() != Kind::Interval) return node;
  ast::Function call;
  call.name = "DATE_ADD";
  call.args.push_back(std::move(op.left));
  call.args.push_back(std::move(op.right));
  const std::optional<ast::IntervalUnit> unit = interval_step_unit(call);
  const AddFunction* row = unit ? add_function(*unit) : nullptr;
  std::optional<DateStep> step = row ? read_date_step(call, node->kind() == Kind::Sub) : std::nullopt;
  if (step) return with_operator_comments(op, add_call(*row, std::move(step->date), std::move(step->amount)));
  op.left = std::move(call.args[0]);
  op.right = std::move(call.args[1]);
  note_unsupported("date arithmetic by an interval HANA's ADD_ calls cannot add");
  return node;
}

}  // namespace

Result<void> check_hana_dummy_references(ast::Expression& node, bool shadowed, D target) {
  return check_node(node, shadowed, target);
}

Result<ast::ExprPtr> transform_hana_node(ast::ExprPtr node) {
  if (node->kind() == Kind::Function) return date_step_call(std::move(node));
  if (node->kind() == Kind::DateAdd || node->kind() == Kind::DateSub) return date_step_node(std::move(node));
  if (node->kind() == Kind::Add || node->kind() == Kind::Sub) return interval_step(std::move(node));
  if (node->kind() != Kind::UnixToTime) return node;
  ast::ExprPtr seconds = unix_seconds(node->as<ast::UnixToTime>());
  if (!seconds) return noted_epoch_conversion(std::move(node));
  std::vector<ast::ExprPtr> args;
  args.push_back(make_cast(make_string_literal("1970-01-01 00:00:00"), ast::DataType{ast::DataType::Timestamp{}}));
  args.push_back(std::move(seconds));
  return make_function_expr("ADD_SECONDS", std::move(args));
}

}  // namespace trelvane::dialects
