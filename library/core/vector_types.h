// The element formats of a VECTOR type and how each dialect spells them. The reader and the
// writer share these rows so a format read in one dialect is the one written in another.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "ast/ast_records.h"
#include "core/dialect_type.h"

namespace trelvane {

enum class VectorElement : std::uint8_t { Int8, Int16, Int32, Int64, Float16, Float32, Float64, Binary };

// How a dialect writes VECTOR: the dimension first (Oracle, T-SQL, SingleStore), the element
// first (Snowflake), or the dimension alone (MySQL's vectors are all of float32).
enum class VectorOrder : std::uint8_t { DimensionFirst, ElementFirst, DimensionOnly };

struct VectorDialect {
  DialectType dialect;
  VectorOrder order;
  // The format of a VECTOR written without one; none where that means any format (Oracle's *).
  std::optional<VectorElement> implied;
  bool needs_dimension;
  // Oracle writes * for a dimension or a format left open.
  bool star;
  // MySQL's VECTOR(n) holds up to n entries, not exactly n.
  bool dimension_is_bound;
  // PostgreSQL's VECTOR is pgvector's, an extension the engines lack: it is written as an array.
  bool written;
  // Oracle keeps a vector's nonzero values alone (VECTOR(n, format, SPARSE)).
  bool sparse;
};

struct VectorElementName {
  DialectType dialect;
  std::string_view name;
  VectorElement element;
};

// The dialects that have a VECTOR type, or read one (PostgreSQL's pgvector, which the
// engines lack: it is written there as an array).
const VectorDialect* vector_dialect(DialectType d) noexcept;
// The element formats a dialect names in its VECTOR, in order from the narrowest.
std::span<const VectorElementName> vector_element_names(DialectType d) noexcept;
std::optional<VectorElement> vector_element_named(DialectType d, std::string_view name) noexcept;

std::optional<VectorElement> vector_element_of(const ast::DataType& t) noexcept;
ast::DataType vector_element_type(VectorElement e);
// Whether every value of format `from` is a value of format `to`.
bool vector_element_holds(VectorElement to, VectorElement from) noexcept;
std::string_view vector_element_text(VectorElement e) noexcept;

}  // namespace trelvane
