// Snowflake's per-node transform: node kinds and calls written in other dialects' vocabulary
// become the forms Snowflake accepts. Every result is a fixed point of the transform, so
// applying it to its own output leaves the tree unchanged.
#pragma once

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "core/kind_set.h"
#include "core/sql_error.h"

namespace trelvane::dialects::snowflake {

Result<ast::ExprPtr> transform_snowflake_node(ast::ExprPtr node);
// The kinds its target rules act on.
const KindSet& snowflake_transform_kinds();
// With Snowflake as the source: Snowflake's calls become shared forms, but no node kind is
// turned into a call that only Snowflake knows (a & b stays an operator for the target).
Result<ast::ExprPtr> transform_snowflake_source_node(ast::ExprPtr node);

// One rewrite of a generic call by its upper-cased name; `rewritten` tells whether the result
// may meet another rule. Without `for_snowflake` (Snowflake as the source) format texts stay
// as written and DATE_FORMAT and TO_CHAR are left to the target.
ast::ExprPtr transform_snowflake_function(ast::Function call, bool& rewritten, bool for_snowflake);

ast::ExprPtr transform_snowflake_interval(ast::Interval interval);
ast::DataType transform_snowflake_data_type(ast::DataType type);
ast::ExprPtr transform_snowflake_aggregate(ast::AggregateFunction call);

}  // namespace trelvane::dialects::snowflake
