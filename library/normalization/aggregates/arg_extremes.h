// The value of the row whose key is largest or smallest, under each dialect's names.
#pragma once

#include <optional>
#include <string_view>

#include "core/dialect_type.h"

namespace trelvane::normalization::aggregates {

// DuckDB's ARG_MAX and ClickHouse's argMax skip the rows whose value is NULL as well as those
// whose key is; MAX_BY of the other dialects, and DuckDB's ARG_MAX_NULL, skip only the latter,
// giving NULL where the value at the largest key is. DuckDB's own MAX_BY is its ARG_MAX.
struct ArgExtreme {
  bool max;
  bool keeps_null_values;
};

// What a call of the name, read from `source`, gives; nothing for another name.
std::optional<ArgExtreme> arg_extreme_of(std::string_view name, DialectType source);

}  // namespace trelvane::normalization::aggregates
