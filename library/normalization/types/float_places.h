// ROUND and TRUNC of a double to places as each source computes them, for PostgreSQL (whose
// two-argument forms take a NUMERIC only and whose ROUND of a double takes a tie to the even
// neighbour), MySQL (which rounds x * 10^d to the even neighbour) and SQLite.
#pragma once

#include <cstdint>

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
// Whether the source reads a literal with a point or an exponent as a double (BigQuery's
// FLOAT64) that the target computes with otherwise: its roots, powers, exponentials and
// logarithms of a NUMERIC carry more digits (POWER(SQRT(0.5), 2) is 0.49999999999999999 in
// PostgreSQL, 0.5000000000000001 in doubles), and BigQuery's arithmetic with one is a FLOAT64 of
// any operand (NUMERIC '0.05' - 2.5 is the double -2.45), exact on the target; a NULLIF, a
// comparison, a rounding or a cast to an integer of a sum of such tells them apart.
bool point_literals_read_apart(DialectType source, DialectType target);
// Such literals among the operands of those calls and that arithmetic (under signs, ABS,
// arithmetic and among a choice's values) as doubles, in place.
void point_literals_as_doubles(ast::Expression& tree, DialectType source, DialectType target);
// The kinds of those calls (the named ones among them) and that arithmetic.
inline constexpr KindSet kPointLiteralUserKinds{ast::Kind::Sqrt, ast::Kind::Cbrt, ast::Kind::Power, ast::Kind::Exp,
                                                ast::Kind::Ln,   ast::Kind::Log,  ast::Kind::Function, ast::Kind::Add,
                                                ast::Kind::Sub,  ast::Kind::Mul,  ast::Kind::Div};
// The Hive family's BROUND(x, d) of literal places: a tie to the even neighbour, of an exact
// value or of a double's shortest decimal (Java's text of it), as the target's ROUND and TRUNC
// write it; null where x's type does not show or the target has no exact form (SQLite's
// decimal is a double, exact to no places only).
ast::ExprPtr half_even_for_target(const ast::Expression& x, std::int64_t places, DialectType source,
                                  DialectType target);
// Spark's ROUND(ROUND(x, a), b) with literal places b >= a is the inner ROUND, of its value and
// type; any other call is left as it is.
ast::ExprPtr spark_round_of_coarser_round(ast::ExprPtr call);

}  // namespace trelvane::normalization::types
