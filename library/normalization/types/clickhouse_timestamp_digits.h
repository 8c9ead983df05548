// ClickHouse's DateTime64(p) keeps p digits of the second, cutting the rest off, where some
// targets write it as a timestamp that holds more digits and takes no precision: a cast there
// would keep the digits ClickHouse drops.
#pragma once

#include <cstdint>
#include <optional>

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "core/dialect_type.h"
#include "core/sql_error.h"
#include "normalization/context.h"

namespace trelvane::normalization::types {

// p of a type named DateTime64(p) (no zone).
std::optional<std::uint32_t> clickhouse_datetime64_digits(const ast::DataType& type);

// p of DateTime64(p, 'zone'), 0 for DateTime('zone'): a timestamp read and shown in that zone.
std::optional<std::uint32_t> clickhouse_zoned_timestamp_digits(const ast::DataType& type);

// p of a cast's DateTime64(p) (no zone) when `target`'s timestamp holds more digits than p and
// names none; none otherwise.
std::optional<std::uint32_t> clickhouse_digits_widened(const ast::DataType& to, DialectType target);

// The cast, with its value cut to `digits` digits of the second where it may hold more; noted
// where the target has no cut to that many digits.
Result<ast::ExprPtr> cut_to_clickhouse_digits(ast::ExprPtr cast, std::uint32_t digits,
                                              const NormalizationContext& context);

// The cast to DateTime64(p) on SQLite, which has no timestamp type: its date-time text with
// p digits of the second, DATETIME(x) for none and STRFTIME's %f for three; other digits noted.
// A zoned one's text is the same, read and shown in one zone, which SQLite's text does not
// carry: noted.
Result<ast::ExprPtr> sqlite_clickhouse_timestamp(ast::ExprPtr cast, std::uint32_t digits,
                                                 const NormalizationContext& context, bool zoned = false);

}  // namespace trelvane::normalization::types
