// ROUND and TRUNC of a double to places as each source computes them, for PostgreSQL (whose
// two-argument forms take a NUMERIC only and whose ROUND of a double takes a tie to the even
// neighbour), MySQL (which rounds x * 10^d to the even neighbour) and SQLite.
#pragma once

#include "ast/expression.h"
#include "core/dialect_type.h"
#include "core/kind_set.h"

namespace trelvane::normalization::types {

// Whether some ROUND or TRUNC of a double from the source reaches the target otherwise.
bool float_places_read_apart(DialectType source, DialectType target);
// The call, when its operand is a double of the source, written as the source's steps; places
// that are no whole number literal within 15, and a source whose steps are not known, are
// noted. Any other call is left as it is.
ast::ExprPtr float_places_for_target(ast::ExprPtr call, DialectType source, DialectType target);
// The kinds a root, power, exponential or logarithm is read as, the named calls among them.
inline constexpr KindSet kDoubleCallKinds{ast::Kind::Sqrt, ast::Kind::Cbrt, ast::Kind::Power, ast::Kind::Exp,
                                          ast::Kind::Ln,   ast::Kind::Log,  ast::Kind::Function};
// SQRT, CBRT, POWER, EXP, LN, LOG10 or LOG without a base.
bool is_double_call(const ast::Expression& e) noexcept;
// Whether the source reads a literal with a point or an exponent as a double (BigQuery's
// FLOAT64) and the target's roots, powers, exponentials and logarithms of its NUMERIC carry
// more digits (POWER(SQRT(0.5), 2) is 0.49999999999999999 in PostgreSQL, 0.5000000000000001
// in doubles), which a NULLIF, a comparison or a rounding tells apart.
bool point_literal_doubles_apart(DialectType source, DialectType target);
// Each such literal among the call's operands, under signs, ABS and arithmetic, as a double.
void literal_operands_as_doubles(ast::Expression& call);
// Spark's ROUND(ROUND(x, a), b) with literal places b >= a is the inner ROUND, of its value and
// type; any other call is left as it is.
ast::ExprPtr spark_round_of_coarser_round(ast::ExprPtr call);

}  // namespace trelvane::normalization::types
