// The clause setters: each puts one builder-made clause into a statement node, knows which
// node kinds have that clause, and refuses every other kind with "{} is not supported for {}".
// On failure the node is left as it was and the given parts are dropped.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "core/sql_error.h"

namespace trelvane::builder {

using Nodes = std::vector<ast::ExprPtr>;
using Orderings = std::vector<ast::Ordered>;

enum class SetOperationKind : std::uint8_t { Union, Intersect, Except };

// An `InvalidInput` failure with the text, for any result type.
std::unexpected<ErrorHandle> invalid(std::string text);

// "{step} is not supported for {kind key}".
SqlError not_supported(std::string_view step, const ast::Expression& node);

bool is_set_operation(const ast::Expression& node) noexcept;
// A `select` or a set operation.
bool is_query(const ast::Expression& node) noexcept;

Result<void> apply_builder_select(ast::Expression& node, Nodes items, bool append);
Result<void> apply_builder_from(ast::Expression& node, Nodes sources);
Result<void> apply_builder_where(ast::Expression& node, ast::ExprPtr condition, bool append);
Result<void> apply_builder_group_by(ast::Expression& node, Nodes items, bool append);
// An empty list without append removes the clause: ORDER BY with nothing after it is no SQL.
Result<void> apply_builder_order_by(ast::Expression& node, Orderings items, bool append);
Result<void> apply_builder_sort_by(ast::Expression& node, Orderings items, bool append);
Result<void> apply_builder_limit(ast::Expression& node, ast::ExprPtr value);
Result<void> apply_builder_offset(ast::Expression& node, ast::ExprPtr value);
Result<void> apply_builder_lateral_view(ast::Expression& node, ast::ExprPtr operand,
                                        std::optional<ast::Identifier> table_alias,
                                        std::vector<ast::Identifier> column_aliases, bool outer);
Result<void> apply_builder_set(ast::Expression& node, std::vector<std::pair<ast::Identifier, ast::ExprPtr>> pairs);
Result<void> apply_builder_columns(ast::Expression& node, std::vector<ast::Identifier> columns);
Result<void> apply_builder_values(ast::Expression& node, std::vector<Nodes> rows, bool append);
Result<void> apply_builder_query(ast::Expression& node, ast::ExprPtr query);
Result<void> apply_builder_when(ast::Expression& node, bool matched, ast::ExprPtr condition, ast::ExprPtr action);

// left UNION right (INTERSECT, EXCEPT); a distinct operation has `all` false.
Result<ast::ExprPtr> make_set_operation(SetOperationKind kind, ast::ExprPtr left, ast::ExprPtr right, bool distinct);

}  // namespace trelvane::builder
