// Writers shared between the temporal families: parsing text into a timestamp (also used by
// the date-string conversions) and the constant texts the T-SQL date range check reads.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "generator/core/writers.h"

namespace trelvane::gen {

// The target's text for parsing `this` with `format` into a timestamp.
Status generate_str_to_time(Generator& g, const ast::StrToTime& s);

// The number of T-SQL's CONVERT style that reads `format`, if one does.
std::optional<int> tsql_convert_style(std::string_view format);

// A format as MySQL's STR_TO_DATE reads it (%e, %c and %T for the common shapes).
std::string mysql_format(std::string_view format);

// The constant text of a string literal, also under casts to character types (cut to the
// type's length); none for anything else.
std::optional<std::string> constant_string_value(const Expression& e);

// Whether the year that `format` locates in `date` lies outside 1 to 9999.
bool literal_year_outside_date_range(std::string_view date, std::string_view format);

}  // namespace trelvane::gen
