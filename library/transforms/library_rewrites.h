// Rewrites that statement passes of the transforms library apply to single nodes: a date
// value made explicit for the recursive-CTE date series, outer references to a grouped
// derived table, and the inputs of Snowflake LATERAL FLATTEN sources.
#pragma once

#include <optional>
#include <vector>

#include "ast/ast_records.h"
#include "ast/expression.h"

namespace trelvane::transforms {

// DATE 'x' as CAST('x' AS DATE); a cast to DATE as it is; anything else cast to DATE.
ast::ExprPtr cast_to_date_value(const ast::Expression& e);

// The name a projection has as an output column: its alias or column name.
std::optional<ast::Identifier> projection_output_name(const ast::Expression& projection);

// What a grouped derived table offers the outer query: its projections and their output
// names, its grouping keys and their names, and the derived table's alias.
struct GroupedColumns {
  std::vector<ast::ExprPtr> projections;
  std::vector<ast::Identifier> names;
  std::vector<ast::ExprPtr> keys;
  std::vector<ast::Identifier> key_names;
  ast::Identifier qualifier;
};

// A projection or grouping key of the derived table (or a reference to a projection's output
// name) as qualifier.name; anything else unchanged.
ast::ExprPtr replace_with_grouped_column(const GroupedColumns& grouped, ast::ExprPtr node);

// A LATERAL FLATTEN source: its input recorded in `first_input` (the first one only), the
// source rebuilt; anything else unchanged.
ast::ExprPtr record_flatten_input(std::optional<ast::ExprPtr>& first_input, ast::ExprPtr node);

}  // namespace trelvane::transforms
