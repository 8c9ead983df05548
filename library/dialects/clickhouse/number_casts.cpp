/*
 * Turns ClickHouse's number type names and its toInt, toUInt and toFloat conversions into casts to
 * shared types. Both paths read kNumberTypes: a cast is matched by the type name the reader kept,
 * a conversion call by the name in its table row. A cast to another type is returned as it came.
 */
#include "dialects/clickhouse/number_casts.h"

#include <utility>

#include "core/compound_builders.h"
#include "core/text_case.h"

namespace trelvane::dialects {
namespace {

using DT = ast::DataType;

struct NumberType {
  std::string_view name;  // upper case
  DT type;
  bool read_by_name;  // kept by the reader under its ClickHouse name, not as a shared type
};

const NumberType kNumberTypes[] = {
    {"INT8", DT{DT::TinyInt{}}, true},
    {"INT16", DT{DT::SmallInt{}}, true},
    {"INT32", DT{DT::Int{}}, true},
    {"INT64", DT{DT::BigInt{}}, true},
    {"FLOAT32", DT{DT::Float{std::nullopt, std::nullopt, true}}, true},
    {"FLOAT64", DT{DT::Double{}}, true},
    {"UINT8", DT{DT::UInt8{}}, false},
    {"UINT16", DT{DT::UInt16{}}, false},
    {"UINT32", DT{DT::UInt32{}}, false},
    {"UINT64", DT{DT::UInt64{}}, false},
};

// The comparison is exact, so the caller must pass the name in upper case; the result points into
// the static table and is null for an unknown name.
const NumberType* number_type(std::string_view upper) {
  for (const NumberType& row : kNumberTypes)
    if (row.name == upper) return &row;
  return nullptr;
}

// toInt32(x) is CAST(x AS Int32): a fraction is cut toward zero, a text is read as a number.
ExprPtr conversion_cast(ast::Function& call, const CallRow& row) {
  // Both checks come before the argument is moved out, so a declined call is still whole.
  if (call.args.size() != 1) return nullptr;
  const NumberType* type = number_type(row.target);
  if (!type) return nullptr;
  return make_cast(std::move(call.args[0]), type->type);
}

constexpr CallRow kConversionCalls[] = {
    {"TOINT8", conversion_cast, "INT8"},       {"TOINT16", conversion_cast, "INT16"},
    {"TOINT32", conversion_cast, "INT32"},     {"TOINT64", conversion_cast, "INT64"},
    {"TOUINT8", conversion_cast, "UINT8"},     {"TOUINT16", conversion_cast, "UINT16"},
    {"TOUINT32", conversion_cast, "UINT32"},   {"TOUINT64", conversion_cast, "UINT64"},
    {"TOFLOAT32", conversion_cast, "FLOAT32"}, {"TOFLOAT64", conversion_cast, "FLOAT64"},
};

}  // namespace

ExprPtr clickhouse_cast_to_shared_type(ExprPtr node) {
  auto& cast = node->as<ast::Cast>();
  // A kept Int32 becomes the shared Int, while a kept UInt8 stays, as its row has read_by_name
  // false.
  if (const auto* custom = std::get_if<DT::Custom>(&cast.to.v))
    if (const NumberType* type = number_type(ascii_uppercase(custom->name)); type && type->read_by_name) cast.to = type->type;
  return node;
}

std::span<const CallRow> clickhouse_conversion_source_calls() { return kConversionCalls; }

}  // namespace trelvane::dialects
