// Casts whose meaning differs between engines by type: float-to-integer casts (PostgreSQL
// rounds, others may truncate) and character types where the dialect's string type is STRING.
#pragma once

#include "ast/ast_records.h"
#include "ast/expression.h"

namespace trelvane::normalization::types {

// FLOAT or DOUBLE, or a custom REAL, FLOAT4, FLOAT8 or DOUBLE PRECISION.
bool is_float_type(const ast::DataType& type);
// A cast to SMALLINT, INT or BIGINT of a float-typed operand (looking through parentheses).
bool is_float_to_integer_cast(const ast::Cast& cast);
// CAST(ROUND(x, 0) AS int) for a float-to-integer cast; any other cast unchanged.
ast::ExprPtr round_float_to_integer_cast(ast::ExprPtr cast);

// CHAR or VARCHAR, also as a field of a STRUCT at any depth.
bool contains_char_type(const ast::DataType& type);
// CHAR and VARCHAR (in STRUCT fields too) as the custom type STRING.
ast::DataType char_types_to_string(ast::DataType type);

}  // namespace trelvane::normalization::types
