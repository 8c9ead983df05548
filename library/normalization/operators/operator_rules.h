// The operator rewrites, one function per action; operator_actions.cpp places each at its
// action value. A node of a kind a rewrite does not accept comes back unchanged.
#pragma once

#include "ast/expression.h"
#include "core/sql_error.h"
#include "normalization/context.h"

namespace trelvane::normalization::operators {

using ast::ExprPtr;
using Rewrite = Result<ExprPtr>;
using Ctx = NormalizationContext;

// Division.
Rewrite clickhouse_division(ExprPtr node, const Ctx& context);
Rewrite float_division_in_if_else(ExprPtr node, const Ctx& context);
Rewrite safe_divide_for_target(ExprPtr node, const Ctx& context);
// BigQuery's SAFE_DIVIDE(x, y), its node or its call: NULL for a zero divisor, BigQuery's
// quotient otherwise.
Rewrite safe_quotient(ExprPtr dividend, ExprPtr divisor, const Ctx& context);
Rewrite null_if_division(ExprPtr node, const Ctx& context);
// SQLite's SIGN, and its FLOOR, CEIL and TRUNC of an integer, give an integer, which its `/`
// divides whole; PostgreSQL's give a double: the operand is cast to an integer there (noted
// where the argument's type is unknown).
Rewrite integer_rounding_quotient(ExprPtr node, const Ctx& context);
Rewrite div_function_emulation(ExprPtr node, const Ctx& context);
// Arithmetic over MySQL's exact quotient, which PostgreSQL cannot carry as MySQL does: noted.
Rewrite noted_quotient_in_arithmetic(ExprPtr node, const Ctx& context);

// Null ordering, window frames, logical operators, parameters and concatenation.
// Where a dialect puts NULLs for a key without NULLS FIRST/LAST: true when first.
bool default_nulls_first(DialectType dialect, bool desc);
Rewrite explicit_null_ordering(ExprPtr node, const Ctx& context);
Rewrite xor_expansion(ExprPtr node, const Ctx& context);
Rewrite at_parameter_style(ExprPtr node, const Ctx& context);
Rewrite any_to_exists_lambda(ExprPtr node, const Ctx& context);
Rewrite drop_respect_nulls(ExprPtr node, const Ctx& context);
Rewrite clear_nulls_first(ExprPtr node, const Ctx& context);
Rewrite clear_window_nulls_first(ExprPtr node, const Ctx& context);
Rewrite concat_operator_to_function(ExprPtr node, const Ctx& context);
Rewrite concat_operands_to_text(ExprPtr node, const Ctx& context);
Rewrite drop_window_frame(ExprPtr node, const Ctx& context);
Rewrite full_window_frame(ExprPtr node, const Ctx& context);
Rewrite name_positional_sort_keys(ExprPtr node, const Ctx& context);
Rewrite fold_decimal_literals(ExprPtr node, const Ctx& context);

// Regular expressions: extraction, replacement, counting and predicates.
Rewrite regexp_replace_global_flag(ExprPtr node, const Ctx& context);
Rewrite regexp_extract_via_extract_all(ExprPtr node, const Ctx& context);
Rewrite duckdb_regexp_replace(ExprPtr node, const Ctx& context);
Rewrite regexp_like_to_regexp_matches(ExprPtr node, const Ctx& context);
Rewrite regexp_like_to_patindex(ExprPtr node, const Ctx& context);
Rewrite similar_to_like(ExprPtr node, const Ctx& context);
Rewrite regexp_substr_to_extract(ExprPtr node, const Ctx& context);
Rewrite regexp_substr_for_postgres(ExprPtr node, const Ctx& context);
Rewrite drop_regexp_substr_zero_group(ExprPtr node, const Ctx& context);
Rewrite regexp_substr_all_to_extract_all(ExprPtr node, const Ctx& context);
Rewrite regexp_count_emulation(ExprPtr node, const Ctx& context);
Rewrite regexp_instr_emulation(ExprPtr node, const Ctx& context);
Rewrite regexp_replace_with_position(ExprPtr node, const Ctx& context);
Rewrite regexp_full_match(ExprPtr node, const Ctx& context);
Rewrite regexp_extract_all_to_substr_all(ExprPtr node, const Ctx& context);
Rewrite unanchored_regexp_like(ExprPtr node, const Ctx& context);
Rewrite snowflake_regexp_like(ExprPtr node, const Ctx& context);

}  // namespace trelvane::normalization::operators
