#include "normalization/dateadd_arithmetic.h"

#include <string>

#include "ast/ast_records.h"
#include "core/compound_builders.h"
#include "core/dialect_families.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "normalization/postgres_interval.h"

namespace trelvane::normalization {
namespace {

using namespace ast;

constexpr std::string_view kUnitNames[] = {"YEAR",   "QUARTER", "MONTH",       "WEEK",        "DAY",        "HOUR",
                                           "MINUTE", "SECOND",  "MILLISECOND", "MICROSECOND", "NANOSECOND"};

ExprPtr unit_identifier(std::string_view name) { return make_node(Kind::Identifier, make_identifier(std::string(name))); }

}  // namespace

bool is_date_typed(const Expression& node) {
  const Expression* e = without_parens(&node);
  if (!e) return false;
  switch (e->kind()) {
    case Kind::CurrentDate:
    case Kind::ToDate:
    case Kind::Date:
    case Kind::MakeDate:
    case Kind::DateStrToDate: return true;
    case Kind::Cast:
    case Kind::TryCast:
    case Kind::SafeCast: return std::holds_alternative<DataType::Date>(e->as<Cast>().to.v);
    case Kind::Function:  // CURRENT_DATE read as a call without parentheses
      return e->as<Function>().no_parens && is_function_named(*e, "CURRENT_DATE");
    default: return is_literal_of<Literal::Date>(*e);
  }
}

ExprPtr build_dateadd_call(ExprPtr base, const Expression& interval, bool negate) {
  auto split = interval_value_and_unit(interval);
  ExprPtr value = split ? std::move(split->first) : copy_node(interval);
  std::string_view unit = split ? kUnitNames[static_cast<std::size_t>(split->second)] : "DAY";
  std::vector<ExprPtr> args;
  args.push_back(unit_identifier(unit));
  args.push_back(interval_quantity_operand(std::move(value), negate));
  args.push_back(std::move(base));
  return make_function_expr("DATEADD", std::move(args));
}

ExprPtr rewrite_postgres_date_arithmetic(const Expression& node, DialectType source) {
  if (node.kind() != Kind::Add && node.kind() != Kind::Sub) return nullptr;
  const auto& op = node.as<BinaryOp>();
  if (!op.left || !op.right) return nullptr;
  const Expression& a = *op.left;
  const Expression& b = *op.right;
  const bool add = node.kind() == Kind::Add;
  if (interval_value_and_unit(b)) return build_dateadd_call(copy_node(a), b, !add);
  if (!kPostgresDescendants.contains(source)) return nullptr;
  if (add) {
    if (is_date_typed(a) && is_integer_quantity(b)) return dateadd_days(copy_node(b), false, copy_node(a));
    if (is_integer_quantity(a) && is_date_typed(b)) return dateadd_days(copy_node(a), false, copy_node(b));
    return nullptr;
  }
  if (is_date_typed(a) && is_date_typed(b)) {
    std::vector<ExprPtr> args;
    args.push_back(unit_identifier("DAY"));
    args.push_back(copy_node(b));
    args.push_back(copy_node(a));
    return make_function_expr("DATEDIFF", std::move(args));
  }
  if (is_date_typed(a) && is_integer_quantity(b)) return dateadd_days(copy_node(b), true, copy_node(a));
  return nullptr;
}

}  // namespace trelvane::normalization
