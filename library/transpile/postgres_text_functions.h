// PostgreSQL byte strings and text functions brought into forms T-SQL and Fabric accept.
#pragma once

#include "ast/ast_records.h"
#include "ast/expression.h"

namespace trelvane::transpile {

// CAST('\x4142' AS BYTEA) as the hexadecimal string literal 4142.
ast::ExprPtr rewrite_bytea_hex_casts(ast::ExprPtr node);
// LIKE_ESCAPE inside LIKE, BTRIM/LTRIM/RTRIM character casts, TRANSLATE with fitting texts,
// TRIM character casts, and SUBSTRING(s FROM n) with the length T-SQL requires.
ast::ExprPtr rewrite_postgres_text_functions_for_tsql(ast::ExprPtr node);

// The integer, floating-point and decimal types, and the custom names of numeric types.
bool is_numeric_data_type(const ast::DataType& type) noexcept;

}  // namespace trelvane::transpile
