/*
 * Picks one type for two integer operands from a constant table of width and sign, indexed by type
 * variant. A boolean counts as signed with width 0; two signed operands, or a type outside the
 * table, give none. Otherwise the widths of the signed and the unsigned side decide.
 */
#include "optimizer/integer_coercion.h"

#include <array>

#include "optimizer/data_type_index.h"

namespace trelvane::optimizer {
namespace {

using DT = ast::DataType;

struct IntegerShape {
  unsigned width = 0;
  bool is_unsigned = false;
  bool known = false;
};

// Width and sign by variant index; a variant not listed takes no part.
constexpr auto kShapes = [] {
  std::array<IntegerShape, kTypeVariantCount> shapes{};
  shapes[kTypeIndex<DT::Boolean>] = {0, false, true};
  shapes[kTypeIndex<DT::TinyInt>] = {8, false, true};
  shapes[kTypeIndex<DT::SmallInt>] = {16, false, true};
  shapes[kTypeIndex<DT::Int>] = {32, false, true};
  shapes[kTypeIndex<DT::BigInt>] = {64, false, true};
  shapes[kTypeIndex<DT::Int128>] = {128, false, true};
  shapes[kTypeIndex<DT::UInt8>] = {8, true, true};
  shapes[kTypeIndex<DT::UInt16>] = {16, true, true};
  shapes[kTypeIndex<DT::UInt32>] = {32, true, true};
  shapes[kTypeIndex<DT::UInt64>] = {64, true, true};
  shapes[kTypeIndex<DT::UInt128>] = {128, true, true};
  return shapes;
}();

// Meant for 8 to 64: a width of 128 would also reach the default, so the caller answers it with
// Double first.
DT narrowest_signed_above(unsigned unsigned_width) {
  switch (unsigned_width) {
    case 8: return DT{DT::SmallInt{}};
    case 16: return DT{DT::Int{}};
    case 32: return DT{DT::BigInt{}};
    default: return DT{DT::Int128{}};
  }
}

// The added bit is the sign: UInt32 needs 33 bits and gets BigInt, UInt64 needs 65 and gets
// Int128.
DT widened(unsigned unsigned_width) { return unsigned_width + 1 <= 64 ? DT{DT::BigInt{}} : DT{DT::Int128{}}; }

}  // namespace

std::optional<DT> coerce_mixed_integer_types(const DT& first, const DT& second, bool widen) {
  const IntegerShape a = kShapes[first.v.index()];
  const IntegerShape b = kShapes[second.v.index()];
  if (!a.known || !b.known || (!a.is_unsigned && !b.is_unsigned)) return std::nullopt;
  if (a.is_unsigned && b.is_unsigned) return b.width > a.width ? second : first;
  const DT& signed_type = a.is_unsigned ? second : first;
  const DT& unsigned_type = a.is_unsigned ? first : second;
  const unsigned s = a.is_unsigned ? b.width : a.width;
  const unsigned u = a.is_unsigned ? a.width : b.width;
  if (s == 0) {
    if (!widen) return unsigned_type;
    return u == 128 ? DT{DT::Double{}} : widened(u);
  }
  // Strictly wider, because at equal widths the unsigned maximum does not fit: Int with UInt32
  // goes on to BigInt.
  if (s > u) return signed_type;
  if (u == 128) return DT{DT::Double{}};
  return widen ? widened(u) : narrowest_signed_above(u);
}

}  // namespace trelvane::optimizer
