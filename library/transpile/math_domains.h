// MySQL's and SQLite's logarithms, square roots and inverse sines and cosines give NULL outside
// their domain (the square root of -1, the logarithm of 0 or of base 1), where the others give
// NaN or an infinity (DuckDB, Spark, Trino, ClickHouse) or fail (PostgreSQL, T-SQL).
#pragma once

#include "ast/expression.h"
#include "core/dialect_families.h"
#include "core/kind_set.h"

namespace trelvane::transpile {

inline constexpr DialectSet kNullOutsideMathDomain = kMySqlFamily | DialectSet{DialectType::SQLite};
inline constexpr KindSet kMathDomainKinds{ast::Kind::Sqrt, ast::Kind::Ln,   ast::Kind::Log,
                                          ast::Kind::Acos, ast::Kind::Asin, ast::Kind::Function};

bool is_math_domain_call(const ast::Expression& node) noexcept;

// CASE WHEN <the argument is in the domain> THEN call END; a literal in the domain needs no test.
ast::ExprPtr null_outside_math_domain(ast::ExprPtr node);

}  // namespace trelvane::transpile
