// Read-only questions asked of any node without knowing its kind: its main child, second
// operand, list of children, name texts and comments. Each answer follows a fixed per-kind
// table; a kind outside an accessor's table gets that accessor's empty answer.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "ast/expression.h"

namespace trelvane {

namespace ast {
struct With;
}

// The kind key ("select", "j_s_o_n_value", ...).
std::string_view expression_kind_name(const ast::Expression& node) noexcept;

// The main child: `left` of binary operators, `source` of upsert and hierarchy, the
// returned expression of return_stmt, `this` of the unary, cast, function-like and
// wrapper kinds. Null when the kind has none or the child is absent.
const ast::Expression* node_primary_child(const ast::Expression& node);

// `right` of binary operators, `expression` of the two-argument functions; else null.
const ast::Expression* node_secondary_child(const ast::Expression& node);

// The projection of a select, the list of in, the arguments of calls, the expressions of
// list-like kinds; empty for every other kind.
std::span<const ast::ExprPtr> node_list_children(const ast::Expression& node);

// The node's name: a literal's text, TRUE/FALSE, NULL, an identifier's, column's or table's
// name, "*", the aliased expression's name, a function's name; empty otherwise.
std::string_view node_name_text(const ast::Expression& node);

// The name the node shows as a projection column: an alias's alias, a column's name, a
// subquery's alias; empty otherwise (tables, functions and booleans included).
std::string_view node_output_name_text(const ast::Expression& node);

// The trailing comments of the kinds that keep comments where a projection item's
// comments are read from; empty for the others.
std::vector<std::string_view> collect_node_comments(const ast::Expression& node);

// Whether the bottom-up transform walker may take the node's children out generically
// (explicit-stack path) instead of walking it with the typed recursive walker.
bool is_iteratively_transformable(const ast::Expression& node);

// The WITH clause a query or DML statement (or CREATE TABLE ... AS) carries; null for kinds
// that take none.
ast::OptionalBox<ast::With>* node_with_clause(ast::Expression& node);
const ast::OptionalBox<ast::With>* node_with_clause(const ast::Expression& node);

}  // namespace trelvane
