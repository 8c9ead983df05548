// Small tests over nodes and lists that several checks and passes of the transpile stage
// share, and the DuckDB range-source rewrite of a projection.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "ast/ast_records.h"
#include "ast/expression.h"

namespace trelvane::transpile {

// The node's kind is an aggregate kind (a generic `function` call never is).
bool is_aggregate_function(const ast::Expression& node) noexcept;
bool is_mode_aggregate(const ast::Expression& node) noexcept;
// RANK, DENSE_RANK, CUME_DIST or PERCENT_RANK.
bool is_hypothetical_rank_name(std::string_view name) noexcept;

// Every item is structurally equal to an element of `list` (an aliased element compared by
// its expression). True for no items.
bool all_in_expression_list(std::span<const ast::ExprPtr> items, std::span<const ast::ExprPtr> list);
// Some item is a `struct` whose named fields all have positional names (_0, _12, _+3).
bool any_struct_with_positional_fields(std::span<const ast::ExprPtr> items);
// Some projection is a star, or holds COLUMNS(...) outside nested queries.
bool any_projection_is_star(std::span<const ast::ExprPtr> projections);
// Every expression is constant-like: a literal, boolean, cast, array or struct literal, or a
// call of NOW, ROW, STRUCT, CURRENT_DATE or CURRENT_TIMESTAMP (negations looked through).
bool all_items_constant(std::span<const ast::ExprPtr> items);

// (ROW_NUMBER() OVER (...) - 1) % n, in an expression of a query over a series (DuckDB's RANGE),
// as column % n wherever it stands at that query's level (in a window's order too, where a
// window function cannot); nested queries unchanged.
ast::ExprPtr row_number_offset_to_column(ast::ExprPtr expression, const std::string& column);

}  // namespace trelvane::transpile
