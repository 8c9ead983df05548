// Routines the generic call writer leans on where a named call changes shape for a target:
// STRUCT as the target's record constructor, calls read from HANA SQL, and unit arguments.
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "generator/core/writers.h"

namespace trelvane::gen {

// How a call read from HANA SQL is carried to another target.
namespace hana_plan {
struct KeepCall {};
struct ToCoalesce {};
struct ToStrpos {
  std::int64_t start = 1;
  std::int64_t occurrence = 1;
};
struct ToSubstring {
  std::int64_t start = 1;
  std::optional<std::int64_t> length;
};
struct ToDecimalCast {
  std::int64_t precision = 0;
  std::int64_t scale = 0;
};
struct ToFormatCall {
  std::string format;
  bool to_text = false;
  bool to_date = false;
};
struct ToUtcNow {
  std::int64_t precision = 3;
  bool date = false;
  bool time = false;
};
}  // namespace hana_plan

using ConversionPlan = std::variant<hana_plan::KeepCall, hana_plan::ToCoalesce, hana_plan::ToStrpos, hana_plan::ToSubstring,
                                    hana_plan::ToDecimalCast, hana_plan::ToFormatCall, hana_plan::ToUtcNow>;

// A plan for a call read from HANA, or the refusal "HANA {NAME}: no verified mapping ...".
Result<ConversionPlan> map_conversion_function(const Generator& g, const ast::Function& f);
// Writes a call read from HANA for another target by its plan.
Status generate_hana_source_call(Generator& g, const ast::Function& f);

// STRUCT(...) as the target's record constructor.
Status generate_struct_call(Generator& g, const ast::Function& f);

// The unit a date function's argument names: a string literal, a bare name, a string cast.
std::optional<std::string> argument_unit_text(const Expression& e);
// The unit as a canonical keyword (DAY), or the argument itself when it names none.
Status write_unit_keyword(Generator& g, const Expression& e);
// The same without the comments the unit holds, which go to `deferred`: EXTRACT's field keeps
// none, they are written after its ")".
Status write_unit_keyword_deferring_comments(Generator& g, const Expression& e, std::vector<std::string>& deferred);
// The unit as a canonical string literal ('DAY'), or the argument itself.
Status write_quoted_unit(Generator& g, const Expression& e);
// A date literal as CAST('...' AS DATE), anything else as it is.
Status write_extract_operand(Generator& g, const Expression& e);

// A string or national string literal without characters beyond the Basic Multilingual Plane.
bool is_bmp_string_literal(const Expression& e);

}  // namespace trelvane::gen
