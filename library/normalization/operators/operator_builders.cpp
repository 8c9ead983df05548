#include "normalization/operators/operator_builders.h"

#include "core/compound_builders.h"
#include "core/node_shapes.h"
#include "core/text_case.h"

namespace trelvane::normalization::operators {

using namespace ast;

DataType double_type() { return DataType{DataType::Double{}}; }
DataType real_type() { return DataType{DataType::Float{std::nullopt, std::nullopt, true}}; }
DataType integer_type() { return DataType{DataType::Int{std::nullopt, true}}; }
DataType varchar_type() { return DataType{DataType::VarChar{}}; }

ExprPtr parenthesized_unless_simple(ExprPtr x) {
  const Kind k = x->kind();
  return k == Kind::Literal || k == Kind::Identifier || k == Kind::Column ? std::move(x) : make_paren(std::move(x));
}

namespace {

bool is_character_type(const DataType& t) {
  if (std::holds_alternative<DataType::Char>(t.v) || std::holds_alternative<DataType::VarChar>(t.v) ||
      std::holds_alternative<DataType::String>(t.v) || std::holds_alternative<DataType::Text>(t.v) ||
      std::holds_alternative<DataType::TextWithLength>(t.v))
    return true;
  const auto* custom = std::get_if<DataType::Custom>(&t.v);
  if (!custom) return false;
  for (std::string_view name : {"varchar", "nvarchar", "VARCHAR(MAX)", "NVARCHAR(MAX)"})
    if (ascii_iequals(custom->name, name)) return true;
  return false;
}

bool yields_string(const Expression& x) {
  if (string_kind_literal_text(x) || x.kind() == Kind::Concat) return true;
  if (x.kind() == Kind::Cast || x.kind() == Kind::TryCast || x.kind() == Kind::SafeCast)
    return is_character_type(x.as<Cast>().to);
  return false;
}

}  // namespace

ExprPtr cast_to_text_unless_string(ExprPtr x) {
  if (yields_string(*x)) return x;
  return make_cast(std::move(x), DataType{DataType::Text{}});
}

ExprPtr pipe(ExprPtr a, ExprPtr b) {
  DPipe p;
  p.this_ = std::move(a);
  p.expression = std::move(b);
  return make_node(Kind::DPipe, std::move(p));
}

ExprPtr pipe_chain(std::vector<ExprPtr> parts) {
  ExprPtr chain = std::move(parts.front());
  for (std::size_t i = 1; i < parts.size(); ++i) chain = pipe(std::move(chain), std::move(parts[i]));
  return chain;
}

bool is_number_text(const Expression* e, std::string_view text) {
  auto number = e ? number_literal_text(*e) : std::nullopt;
  return number && *number == text;
}

}  // namespace trelvane::normalization::operators
