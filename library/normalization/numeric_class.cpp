#include "normalization/numeric_class.h"

#include "core/node_classification.h"
#include "core/node_shapes.h"
#include "core/stack_growth.h"

namespace trelvane::normalization {
namespace {

using namespace ast;
using DT = DataType;

NumericClass combine(NumericClass a, NumericClass b) {
  if (a == NumericClass::Unknown || b == NumericClass::Unknown) return NumericClass::Unknown;
  if (a == NumericClass::Float || b == NumericClass::Float) return NumericClass::Float;
  if (a == NumericClass::Decimal || b == NumericClass::Decimal) return NumericClass::Decimal;
  return NumericClass::Integer;
}

}  // namespace

NumericClass numeric_class_of_type(const DataType& type) noexcept {
  return std::visit(
      []<class V>(const V&) {
        if constexpr (std::is_same_v<V, DT::Float> || std::is_same_v<V, DT::Double>) return NumericClass::Float;
        else if constexpr (std::is_same_v<V, DT::Decimal>) return NumericClass::Decimal;
        else if constexpr (std::is_same_v<V, DT::TinyInt> || std::is_same_v<V, DT::SmallInt> ||
                           std::is_same_v<V, DT::Int> || std::is_same_v<V, DT::BigInt> || std::is_same_v<V, DT::Int128> ||
                           std::is_same_v<V, DT::UInt8> || std::is_same_v<V, DT::UInt16> ||
                           std::is_same_v<V, DT::UInt32> || std::is_same_v<V, DT::UInt64> ||
                           std::is_same_v<V, DT::UInt128>)
          return NumericClass::Integer;
        else
          return NumericClass::Unknown;
      },
      type.v);
}

NumericClass numeric_class_of(const Expression& e) {
  return with_stack_growth([&]() -> NumericClass {
    switch (e.kind()) {
      case Kind::Alias: return numeric_class_of(*e.as<Alias>().this_);
      case Kind::Paren: return numeric_class_of(*e.as<Paren>().this_);
      case Kind::Neg: return numeric_class_of(*e.as<UnaryOp>().this_);
      case Kind::NullIf: return numeric_class_of(*e.as<BinaryFunc>().this_);
      case Kind::Add:
      case Kind::Sub:
      case Kind::Mul:
      case Kind::Mod:
        return combine(numeric_class_of(*e.as<BinaryOp>().left), numeric_class_of(*e.as<BinaryOp>().right));
      case Kind::Div: return NumericClass::Float;
      case Kind::IntDiv: return NumericClass::Integer;
      case Kind::Cast:
      case Kind::TryCast:
      case Kind::SafeCast: return numeric_class_of_type(e.as<Cast>().to);
      default: break;
    }
    if (is_function_named(e, "NULLIF") && e.as<Function>().args.size() == 2)
      return numeric_class_of(*e.as<Function>().args.front());
    if (auto text = number_literal_text(e)) {
      if (text->find_first_of("eE") != std::string_view::npos) return NumericClass::Float;
      return text->find('.') != std::string_view::npos ? NumericClass::Decimal : NumericClass::Integer;
    }
    if (const DataType* inferred = inferred_type_of(e)) return numeric_class_of_type(*inferred);
    return NumericClass::Unknown;
  });
}

}  // namespace trelvane::normalization
