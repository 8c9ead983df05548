/*
 * Answers lookups over constant tables: how a dialect writes VECTOR, what it calls each element
 * format, and which formats hold the values of which others. VectorElement is what they share: a
 * name or a column type read in one dialect becomes an element, which can then be matched against
 * another dialect's rows. The tables are fixed at compile time, so the functions keep no state and
 * may be called in any order.
 */
#include "core/vector_types.h"

#include <algorithm>
#include <array>
#include <type_traits>
#include <variant>

#include "core/text_case.h"

namespace trelvane {

namespace {

using D = DialectType;
using E = VectorElement;
using O = VectorOrder;
using DT = ast::DataType;

// The trailing values are, in order, the implied format, needs_dimension, star,
// dimension_is_bound, written and sparse. Five of them are plain bools, so a swapped pair would
// still compile. A dialect has one row, since the lookup stops at the first.
constexpr auto kVectorDialects = std::to_array<VectorDialect>({
    {D::Oracle, O::DimensionFirst, std::nullopt, false, true, false, true, true},
    {D::TSQL, O::DimensionFirst, E::Float32, true, false, false, true, false},
    {D::SingleStore, O::DimensionFirst, E::Float32, true, false, false, true, false},
    {D::Snowflake, O::ElementFirst, std::nullopt, true, false, false, true, false},
    {D::MySQL, O::DimensionOnly, E::Float32, false, false, true, true, false},
    {D::PostgreSQL, O::DimensionOnly, E::Float32, false, false, false, false, false},
});

// Per dialect from the narrowest format: a target lacking one takes the first that holds it.
constexpr auto kVectorElementNames = std::to_array<VectorElementName>({
    {D::Oracle, "INT8", E::Int8},      {D::Oracle, "FLOAT32", E::Float32},    {D::Oracle, "FLOAT64", E::Float64},
    {D::Oracle, "BINARY", E::Binary},  {D::TSQL, "float16", E::Float16},      {D::TSQL, "float32", E::Float32},
    {D::SingleStore, "I8", E::Int8},   {D::SingleStore, "I16", E::Int16},     {D::SingleStore, "I32", E::Int32},
    {D::SingleStore, "I64", E::Int64}, {D::SingleStore, "F32", E::Float32},   {D::SingleStore, "F64", E::Float64},
    {D::Snowflake, "INT", E::Int32},   {D::Snowflake, "FLOAT", E::Float32},   {D::MySQL, "FLOAT32", E::Float32},
    {D::PostgreSQL, "FLOAT32", E::Float32},
});

// Bit i set: the format holds every value of format i.
constexpr std::array<std::uint8_t, 8> kHolds = {
    0b0000'0001,  // Int8
    0b0000'0011,  // Int16
    0b0000'0111,  // Int32
    0b0000'1111,  // Int64
    0b0001'0001,  // Float16: integers up to 2048
    // A float16 column rounds what it takes to half precision, which a wider one does not.
    0b0010'0011,  // Float32: integers up to 2^24
    0b0110'0111,  // Float64
    0b1000'0000,  // Binary: packed bits, no number
};

// Indexed by the value of VectorElement, as kHolds is, so both must follow the order of the enum.
constexpr std::array<std::string_view, 8> kElementTexts = {"8-bit integer", "16-bit integer", "32-bit integer",
                                                           "64-bit integer", "float16", "float32", "float64",
                                                           "binary"};

}  // namespace

// Null for a dialect without a row; otherwise the pointer is into the constant table and stays
// valid.
const VectorDialect* vector_dialect(DialectType d) noexcept {
  const auto* it = std::ranges::find(kVectorDialects, d, &VectorDialect::dialect);
  return it == kVectorDialects.end() ? nullptr : it;
}

// Runs from the dialect's first row to the next row of another dialect, so its rows must stand
// together: one added apart from the group would not be seen. A dialect with no rows gets an empty
// span.
std::span<const VectorElementName> vector_element_names(DialectType d) noexcept {
  const auto* first = std::ranges::find(kVectorElementNames, d, &VectorElementName::dialect);
  const auto* last = std::find_if(first, kVectorElementNames.end(), [&](const auto& row) { return row.dialect != d; });
  return {first, last};
}

std::optional<VectorElement> vector_element_named(DialectType d, std::string_view name) noexcept {
  for (const VectorElementName& row : vector_element_names(d))
    if (ascii_iequals(row.name, name)) return row.element;
  return std::nullopt;
}

// The inverse of vector_element_type. FLOAT16 and BINARY travel as custom types and are matched by
// name in any case; a type not listed gives none.
std::optional<VectorElement> vector_element_of(const DT& t) noexcept {
  return std::visit(
      []<class V>(const V& v) -> std::optional<VectorElement> {
        if constexpr (std::is_same_v<V, DT::TinyInt>) return E::Int8;
        else if constexpr (std::is_same_v<V, DT::SmallInt>) return E::Int16;
        else if constexpr (std::is_same_v<V, DT::Int>) return E::Int32;
        else if constexpr (std::is_same_v<V, DT::BigInt>) return E::Int64;
        else if constexpr (std::is_same_v<V, DT::Float>) return E::Float32;
        else if constexpr (std::is_same_v<V, DT::Double>) return E::Float64;
        else if constexpr (std::is_same_v<V, DT::Custom>) {
          if (ascii_iequals(v.name, "FLOAT16")) return E::Float16;
          if (ascii_iequals(v.name, "BINARY")) return E::Binary;
          return std::nullopt;
        } else {
          return std::nullopt;
        }
      },
      t.v);
}

DT vector_element_type(VectorElement e) {
  switch (e) {
    case E::Int8: return DT{DT::TinyInt{}};
    case E::Int16: return DT{DT::SmallInt{}};
    case E::Int32: return DT{DT::Int{}};
    case E::Int64: return DT{DT::BigInt{}};
    case E::Float16: return DT{DT::Custom{"FLOAT16"}};
    case E::Float32: return DT{DT::Float{}};
    case E::Float64: return DT{DT::Double{}};
    case E::Binary: return DT{DT::Custom{"BINARY"}};
  }
  // Reached only by a value outside the enumerators, each of which returns above.
  return DT{DT::Float{}};
}

// Row `to`, bit `from`. The row of Float64 is 0110'0111: bit 2 is set, so it holds Int32, and bit
// 3 is clear, so it does not hold Int64.
bool vector_element_holds(VectorElement to, VectorElement from) noexcept {
  return (kHolds[static_cast<std::size_t>(to)] >> static_cast<unsigned>(from)) & 1u;
}

std::string_view vector_element_text(VectorElement e) noexcept { return kElementTexts[static_cast<std::size_t>(e)]; }

}  // namespace trelvane
