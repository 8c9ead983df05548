/*
 * Turns adding or subtracting a one-unit interval into a call built by `sqlite_date_add`. The
 * interval is matched first, then its unit is checked against the operand's class, then the signed
 * count against its range; a failed check returns null and leaves the node untouched.
 */
#include "normalization/sqlite_date_arithmetic.h"

#include <limits>
#include <string_view>

#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "normalization/functions/date_arithmetic.h"
#include "normalization/tsql_date_arithmetic.h"

namespace trelvane::normalization {
namespace {

using namespace ast;

// Unit codes 3 (year) to 10 (second) by the names the SQLite date builder takes.
constexpr std::string_view kUnitNames[] = {"YEAR", "QUARTER", "MONTH", "WEEK", "DAY", "HOUR", "MINUTE", "SECOND"};
constexpr std::uint8_t kFirstUnit = 3, kHour = 8;

// DATE(...) drops a time of day, so a timestamp takes only the units DATETIME(...) adds.
bool operand_takes_unit(TemporalClass operand, std::uint8_t unit) {
  // A timestamp plus 1 DAY (code 7) gets null here, while a date takes every unit in the table.
  return operand == TemporalClass::Date || (operand == TemporalClass::Timestamp && unit >= kHour);
}

}  // namespace

Result<ExprPtr> rewrite_sqlite_interval_arithmetic(const Expression& node, const NormalizationContext& context) {
  if (node.kind() != Kind::Add && node.kind() != Kind::Sub) return nullptr;
  const auto& op = node.as<BinaryOp>();
  if (!op.left || !op.right) return nullptr;
  const Expression* date = op.left.get();
  auto interval = single_unit_interval(*op.right);
  // Addition commutes, so INTERVAL '3' MONTH + d is matched too; an interval on the left of a
  // minus is not.
  if (!interval && node.kind() == Kind::Add) {
    date = op.right.get();
    interval = single_unit_interval(*op.left);
  }
  if (!interval || interval->unit < kFirstUnit || interval->unit >= kFirstUnit + std::size(kUnitNames)) return nullptr;
  if (!operand_takes_unit(temporal_class_of(*date), interval->unit)) return nullptr;
  Int128 count = node.kind() == Kind::Sub ? -interval->count : interval->count;
  // The range is tested after the sign is applied: subtracting 2147483648 passes as -2147483648,
  // adding it returns null.
  if (count < std::numeric_limits<std::int32_t>::min() || count > std::numeric_limits<std::int32_t>::max()) return nullptr;
  return functions::sqlite_date_add(copy_node(*date), make_number_literal(static_cast<std::int64_t>(count)),
                                    kUnitNames[interval->unit - kFirstUnit], context);
}

}  // namespace trelvane::normalization
