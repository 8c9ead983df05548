/*
 * Builds small expression pieces for the aggregate rewrites. The CONCAT helpers share concat_call,
 * which decides whether an operand is a call they may take apart, and the decimal helpers wrap
 * their operand in a cast. Apart from not_null_condition, which copies, they consume the operand
 * they are given.
 */
#include "normalization/aggregates/aggregate_builders.h"

#include <algorithm>

#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/node_classification.h"
#include "core/text_case.h"
#include "normalization/operators/operator_builders.h"

namespace trelvane::normalization::aggregates {

using namespace ast;

ExprPtr not_null_condition(const Expression& x, bool postfix) {
  IsNull n;
  n.this_ = copy_node(x);
  n.not_ = true;
  n.postfix_form = postfix;
  return make_node(Kind::IsNull, std::move(n));
}

namespace {

// The result points into x's own node, so it is valid only while x still owns that node.
Function* concat_call(ExprPtr& x) {
  if (!x || x->kind() != Kind::Function) return nullptr;
  auto& f = x->as<Function>();
  return ascii_iequals(f.name, "CONCAT") && f.args.size() >= 2 ? &f : nullptr;
}

ExprPtr concat_chain(ExprPtr x, Kind op) {
  Function* f = concat_call(x);
  return f ? make_chain(op, std::move(f->args)) : std::move(x);
}

}  // namespace

ExprPtr concat_to_plus_chain(ExprPtr x) { return concat_chain(std::move(x), Kind::Add); }
ExprPtr concat_to_pipe_chain(ExprPtr x, bool of_texts) {
  // The casts come first because concat_chain moves the arguments out of the call.
  if (Function* f = of_texts ? concat_call(x) : nullptr)
    for (ExprPtr& a : f->args) a = operators::cast_to_text_unless_string(std::move(a));
  return concat_chain(std::move(x), Kind::Concat);
}

ExprPtr concat_args_as_varchar(ExprPtr x) {
  Function* f = concat_call(x);
  if (!f) return x;
  std::vector<ExprPtr> args;
  for (ExprPtr& a : f->args)
    args.push_back(operators::yields_string(*a) ? std::move(a) : make_cast(std::move(a), DataType{DataType::VarChar{}}));
  return make_function_expr("CONCAT", std::move(args));
}

ExprPtr cast_to_decimal_39_1(ExprPtr x) { return make_cast(std::move(x), DataType{DataType::Decimal{39u, 1u}}); }

ExprPtr widen_zero_scale_decimal(ExprPtr x) {
  const DataType* type = nullptr;
  if (x->kind() == Kind::Cast || x->kind() == Kind::TryCast || x->kind() == Kind::SafeCast)
    type = &x->as<Cast>().to;
  else
    type = inferred_type_of(*x);
  const auto* decimal = type ? std::get_if<DataType::Decimal>(&type->v) : nullptr;
  if (!decimal || decimal->scale.value_or(0) != 0) return x;
  constexpr std::uint64_t kWidest = 76;
  // DECIMAL(10) becomes DECIMAL(11, 1), so the integer digits keep their room; DECIMAL(76) stays
  // at 76 and gives one up, and no precision gives 39. Adding in 64 bits keeps the largest 32-bit
  // precision from wrapping to 0.
  const std::uint32_t precision =
      decimal->precision ? static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{*decimal->precision} + 1, kWidest))
                         : 39u;
  return make_cast(std::move(x), DataType{DataType::Decimal{precision, 1u}});
}

}  // namespace trelvane::normalization::aggregates
