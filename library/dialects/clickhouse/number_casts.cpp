#include "dialects/clickhouse/number_casts.h"

#include <optional>
#include <utility>

#include "core/compound_builders.h"
#include "core/text_case.h"

namespace trelvane::dialects {
namespace {

using DT = ast::DataType;

// The shared type of a ClickHouse number type the reader keeps by its own name.
std::optional<DT> shared_number_type(std::string_view name) {
  const std::string upper = ascii_uppercase(name);
  if (upper == "INT8") return DT{DT::TinyInt{}};
  if (upper == "INT16") return DT{DT::SmallInt{}};
  if (upper == "INT32") return DT{DT::Int{}};
  if (upper == "INT64") return DT{DT::BigInt{}};
  if (upper == "FLOAT32") return DT{DT::Float{std::nullopt, std::nullopt, true}};
  if (upper == "FLOAT64") return DT{DT::Double{}};
  return std::nullopt;
}

std::optional<DT> conversion_type(std::string_view row_target) {
  if (row_target == "UINT8") return DT{DT::UInt8{}};
  if (row_target == "UINT16") return DT{DT::UInt16{}};
  if (row_target == "UINT32") return DT{DT::UInt32{}};
  if (row_target == "UINT64") return DT{DT::UInt64{}};
  return shared_number_type(row_target);
}

// toInt32(x) is CAST(x AS Int32): a fraction is cut toward zero, a text is read as a number.
ExprPtr conversion_cast(ast::Function& call, const CallRow& row) {
  if (call.args.size() != 1) return nullptr;
  std::optional<DT> type = conversion_type(row.target);
  if (!type) return nullptr;
  return make_cast(std::move(call.args[0]), std::move(*type));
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
  if (const auto* custom = std::get_if<DT::Custom>(&cast.to.v))
    if (std::optional<DT> type = shared_number_type(custom->name)) cast.to = std::move(*type);
  return node;
}

std::span<const CallRow> clickhouse_conversion_source_calls() { return kConversionCalls; }

}  // namespace trelvane::dialects
