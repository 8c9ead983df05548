#include "normalization/types/float_casts.h"

#include <algorithm>

#include "core/compound_builders.h"
#include "core/node_classification.h"
#include "core/node_shapes.h"
#include "core/text_case.h"

namespace trelvane::normalization::types {

using namespace ast;
using DT = DataType;

namespace {

// REAL and FLOAT8 spelled as custom names become the built-in types they stand for.
void name_float_type(DataType& type) {
  const auto* custom = std::get_if<DT::Custom>(&type.v);
  if (!custom || custom->name.empty()) return;
  const std::string upper = ascii_uppercase(custom->name);
  if (upper == "FLOAT4" || upper == "REAL") type = DataType{DT::Float{std::nullopt, std::nullopt, true}};
  if (upper == "FLOAT8" || upper == "DOUBLE PRECISION") type = DataType{DT::Double{}};
}

}  // namespace

bool is_float_type(const DataType& type) {
  if (std::holds_alternative<DT::Float>(type.v) || std::holds_alternative<DT::Double>(type.v)) return true;
  const auto* custom = std::get_if<DT::Custom>(&type.v);
  return custom && name_in(ascii_uppercase(custom->name), {"REAL", "FLOAT4", "FLOAT8", "DOUBLE PRECISION"});
}

bool is_float_to_integer_cast(const Cast& cast) {
  const bool to_integer = std::holds_alternative<DT::SmallInt>(cast.to.v) || std::holds_alternative<DT::Int>(cast.to.v) ||
                          std::holds_alternative<DT::BigInt>(cast.to.v);
  const Expression* operand = without_parens(cast.this_.get());
  if (!to_integer || !operand) return false;
  if (is_cast_like(*operand)) return is_float_type(operand->as<Cast>().to);
  const DataType* inferred = inferred_type_of(*operand);
  return inferred && is_float_type(*inferred);
}

ExprPtr round_float_to_integer_cast(ExprPtr node) {
  auto& cast = node->as<Cast>();
  if (!is_float_to_integer_cast(cast)) return node;
  Expression* operand = cast.this_.get();
  while (operand->kind() == Kind::Paren) operand = operand->as<Paren>().this_.get();
  if (is_cast_like(*operand)) name_float_type(operand->as<Cast>().to);
  RoundFunc round;
  round.this_ = std::move(cast.this_);
  round.decimals = make_number_text("0");
  cast.this_ = make_node(Kind::Round, std::move(round));
  return node;
}

bool contains_char_type(const DataType& type) {
  if (std::holds_alternative<DT::Char>(type.v) || std::holds_alternative<DT::VarChar>(type.v)) return true;
  if (const auto* record = std::get_if<DT::Struct>(&type.v))
    return std::ranges::any_of(record->fields, [](const StructField& f) { return contains_char_type(f.data_type); });
  return false;
}

DataType char_types_to_string(DataType type) {
  if (std::holds_alternative<DT::Char>(type.v) || std::holds_alternative<DT::VarChar>(type.v))
    return DataType{DT::Custom{"STRING"}};
  if (auto* record = std::get_if<DT::Struct>(&type.v))
    for (StructField& field : record->fields) field.data_type = char_types_to_string(std::move(field.data_type));
  return type;
}

}  // namespace trelvane::normalization::types
