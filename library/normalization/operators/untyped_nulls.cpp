// A NULL literal has no type of its own. DuckDB, MySQL and SQLite give it whatever type meets
// it; PostgreSQL types it by the operand beside it, makes a conditional of NULLs alone a text
// (which then meets a number as an error) and cannot choose among an operator's or TRUNC's
// overloads for it alone; DuckDB's REPEAT of it picks the BLOB overload. Each rewrite here keeps
// the NULL the source gives, in a form the target types as the source does.
#include <algorithm>

#include "core/compound_builders.h"
#include "core/kind_set.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "normalization/operators/operator_builders.h"

namespace trelvane::normalization::operators {

using namespace ast;

namespace {

bool is_null_literal(const ExprPtr& e) { return e && without_parens(e.get())->kind() == Kind::Null; }

// The conditionals whose value is one of their values: not MIN or MAX, which also make a query
// an aggregate one.
constexpr KindSet kConditionals{Kind::Case, Kind::Coalesce, Kind::IfNull, Kind::Nvl, Kind::NullIf, Kind::IfFunc};

ExprPtr null_as_number() { return make_cast(make_null(), DataType{DataType::Decimal{}}); }

// The first argument of the node of `kind` or of the call of that name, or none.
ExprPtr* first_argument(ExprPtr& node, Kind kind, std::string_view name) {
  if (node->kind() == kind) return kind == Kind::Repeat ? &node->as<RepeatFunc>().this_ : &node->as<TruncateFunc>().this_;
  if (!is_function_named(*node, name) || node->as<Function>().args.empty()) return nullptr;
  return &node->as<Function>().args.front();
}

}  // namespace

bool null_conditional_as_null(ExprPtr& node) {
  if (!kConditionals.contains(node->kind())) return false;
  const std::vector<const Expression*> values = chosen_values(*node);
  const bool all_null =
      !values.empty() && std::ranges::all_of(values, [](const Expression* v) { return without_parens(v)->kind() == Kind::Null; });
  if (!all_null) return false;
  node = make_null();
  return true;
}

bool null_operand_case_as_searched(ExprPtr& node) {
  auto& c = node->as<Case>();
  if (!is_null_literal(c.operand)) return false;
  for (auto& [value, result] : c.whens) value = make_binary(Kind::Eq, make_null(), std::move(value));
  c.operand = nullptr;
  return false;
}

bool untyped_null_operands_as_numbers(ExprPtr& node) {
  if (node->kind() == Kind::Neg) {
    if (auto& operand = node->as<UnaryOp>().this_; is_null_literal(operand)) operand = null_as_number();
  } else if (ExprPtr* operand = first_argument(node, Kind::TruncFunc, "TRUNC")) {
    if (is_null_literal(*operand)) *operand = null_as_number();
  } else if (node->kind() != Kind::Function) {
    if (auto& op = node->as<BinaryOp>(); is_null_literal(op.left) && is_null_literal(op.right)) op.left = null_as_number();
  }
  return false;
}

bool repeated_null_as_text(ExprPtr& node) {
  if (ExprPtr* text = first_argument(node, Kind::Repeat, "REPEAT"); text && is_null_literal(*text))
    *text = make_cast(make_null(), DataType{DataType::Text{}});
  return false;
}

}  // namespace trelvane::normalization::operators
