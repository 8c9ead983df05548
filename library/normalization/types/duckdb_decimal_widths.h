// DuckDB gives a CASE, IF, COALESCE, GREATEST or LEAST of exact numbers one DECIMAL type of at most
// 38 digits: the most whole digits of any operand and the most places, but where the two pass 38
// the places give way (a SUM's DECIMAL(38, s) beside 0.05 keeps s places: COALESCE(SUM(2.5),
// 0.05) is 0.1). The other engines keep every operand's places.
#pragma once

#include "ast/expression.h"
#include "core/dialect_type.h"

namespace trelvane::normalization::types {

// Whether a CASE, COALESCE, GREATEST or LEAST of exact numbers may read apart between the two.
bool decimal_widths_read_apart(DialectType source, DialectType target) noexcept;
// The node, where every operand's DECIMAL type is known from its text (number literals, casts
// to DECIMAL, SUMs, MINs and MAXs of those) and DuckDB gives away places: out of DuckDB each operand of more
// places rounded to DuckDB's; into DuckDB each 38-digit operand cast to the places the source
// keeps. Changed in place; false.
bool decimal_widths_as_source(ast::ExprPtr& node, DialectType source);

// DuckDB casts a number literal given as LAG's or LEAD's default to the value's type, rounding
// its places away from zero (LAG(0.5, 1, 1.25) gives 1.3, LAG(n, 1, 0.5) of an integer 1): the
// literal rounded so where the value's places are known; false where they are not and the
// literal has a fraction, which may then read apart. Changed in place.
bool lag_default_at_value_places(ast::Expression& call);

}  // namespace trelvane::normalization::types
