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

ExprPtr rewrite_postgres_date_arithmetic(Expression& node, DialectType source) {
  if (node.kind() != Kind::Add && node.kind() != Kind::Sub) return nullptr;
  auto& op = node.as<BinaryOp>();
  if (!op.left || !op.right) return nullptr;
  const Expression& a = *op.left;
  const Expression& b = *op.right;
  const bool add = node.kind() == Kind::Add;
  // The operands are moved, not copied: in a chain d + i1 + i2 + ... the left operand is the
  // DATEADD already built for the terms before, and a copy per term would make the chain quadratic.
  if (auto split = interval_value_and_unit(b)) {
    ExprPtr count = interval_quantity_operand(std::move(split->first), !add);
    // A count the unit readings left as text ('1 day 2 hours') is no DATEADD the target can read.
    if (string_kind_literal_text(*count)) return nullptr;
    std::vector<ExprPtr> args;
    args.push_back(unit_identifier(kUnitNames[static_cast<std::size_t>(split->second)]));
    args.push_back(std::move(count));
    args.push_back(std::move(op.left));
    return make_function_expr("DATEADD", std::move(args));
  }
  if (!kPostgresDescendants.contains(source)) return nullptr;
  if (add) {
    if (is_date_typed(a) && is_integer_quantity(b)) return dateadd_days(std::move(op.right), false, std::move(op.left));
    if (is_integer_quantity(a) && is_date_typed(b)) return dateadd_days(std::move(op.left), false, std::move(op.right));
    return nullptr;
  }
  if (is_date_typed(a) && is_date_typed(b)) {
    std::vector<ExprPtr> args;
    args.push_back(unit_identifier("DAY"));
    args.push_back(std::move(op.right));
    args.push_back(std::move(op.left));
    return make_function_expr("DATEDIFF", std::move(args));
  }
  if (is_date_typed(a) && is_integer_quantity(b)) return dateadd_days(std::move(op.right), true, std::move(op.left));
  return nullptr;
}

}  // namespace trelvane::normalization
