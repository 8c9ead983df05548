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

// The value of the 1-based projection an ORDER BY ordinal names (an alias's value), if it names one.
const ast::Expression* ordinal_projection(const ast::Expression& e, const std::vector<ast::ExprPtr>& projections);

// Identifiers naming the same output column: quoted ones exactly, unquoted ones in any ASCII case.
bool names_equal(const ast::Identifier& a, const ast::Identifier& b);

// An ORDER BY term of a query as a term over the query's output columns (for an ORDER BY
// that moves onto a set operation or an outer query): an ordinal or a name the projections
// output stays; a projected value, or a qualified column whose name a projection outputs,
// becomes that name; nothing when no output column holds it.
std::optional<ast::ExprPtr> order_term_over_outputs(const std::vector<ast::ExprPtr>& projections,
                                                    const ast::Expression& term);

// For a query wrapped in a derived table whose rows the outer query filters: ORDER BY and the
// row limits (LIMIT, OFFSET, FETCH) move to the outer query, since they apply to the filtered
// rows. An ORDER BY term no output column holds is projected inside as _o0, _o1, ...
void move_ordering_outside(ast::Select& inner, ast::Select& outer);

// An aggregate or window function anywhere in the node (nested queries included).
bool holds_aggregate_or_window(const ast::Expression& node);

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
