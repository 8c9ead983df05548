// Free unit texts of date functions (the 'day' of DATE_PART('day', x)) mapped to the date parts
// of T-SQL and Fabric or to canonical unit names, and the T-SQL DATEPART and DATETRUNC writers.
#pragma once

#include <string>
#include <string_view>

#include "generator/core/writers.h"

namespace trelvane::gen {

// A date part of a T-SQL or Fabric DATEPART or DATETRUNC call.
struct TsqlDatePart {
  enum class Variant : std::uint8_t { Named, Epoch, IsoDayOfWeek, Unsupported };
  Variant variant = Variant::Unsupported;
  std::string text;  // the part written (Named) or reported (Unsupported)
};

TsqlDatePart map_tsql_date_part(std::string_view unit);
// Truncation takes fewer parts: every result is Named or Unsupported.
TsqlDatePart map_tsql_trunc_unit(std::string_view unit);
// DAY for d, day or days; any other text upper-cased.
std::string canonical_unit_name(std::string_view unit);

Status generate_datepart_function(Generator& g, const TsqlDatePart& part, const Expression& value);
Status generate_date_trunc_function(Generator& g, const TsqlDatePart& part, const Expression& value);

}  // namespace trelvane::gen
