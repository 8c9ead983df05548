// Questions asked of a node whatever its kind: is it a whole statement, where does it keep
// its inferred type, which dialect did it come from, does it need parentheses under another
// operator. Fixed kind sets answer them, so every subsystem classifies nodes the same way.
#pragma once

#include <optional>
#include <vector>

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "core/dialect_type.h"

namespace trelvane {

// Looks through alias and annotated (not paren): an aliased query is a statement, 1 + 1 is not.
bool is_statement_kind(const ast::Expression& node);

// UNION, INTERSECT or EXCEPT.
constexpr bool is_set_operation_kind(ast::Kind kind) noexcept {
  return kind == ast::Kind::Union || kind == ast::Kind::Intersect || kind == ast::Kind::Except;
}
// A SELECT or a set operation.
constexpr bool is_query_kind(ast::Kind kind) noexcept { return kind == ast::Kind::Select || is_set_operation_kind(kind); }

// The node's inferred type, looking through paren and annotated; null when the kind has no
// slot or the slot is empty.
const ast::DataType* inferred_type_of(const ast::Expression& node);
// Whether the node (looking through paren and annotated) has an inferred-type slot.
bool has_inferred_type_slot(const ast::Expression& node);
// Whether nodes of the kind have a slot of their own (paren and annotated have none).
bool kind_has_inferred_type_slot(ast::Kind kind);
// Stores the type in the node's slot (looking through paren and annotated); a kind without
// a slot is left unchanged.
void set_inferred_type(ast::Expression& node, ast::DataType type);
// The same in one lookup for a caller that keeps the type elsewhere when there is no slot:
// whether it was stored (moved from `type` only then).
bool store_inferred_type(ast::Expression& node, ast::DataType& type);

// The dialect recorded on the node itself (no look-through); HANA for a cast to, or a node
// of, a HANA data type.
std::optional<DialectType> source_dialect_of(const ast::Expression& node);

// HANA when a SELECT parsed as HANA uses a HANA-only clause (TOTAL ROWCOUNT, result
// serialization, query collation, query hints, IGNORE LOCKED); absent otherwise.
std::optional<DialectType> select_source_dialect(std::optional<DialectType> parsing, const ast::Select& select);

// Wraps arithmetic, boolean, CASE and NOT operands in parentheses; others come back as given.
ast::ExprPtr parenthesize_compound(ast::ExprPtr node);
// Wraps predicates (LIKE, IN, BETWEEN, IS ..., REGEXP_LIKE, ...) in parentheses.
ast::ExprPtr parenthesize_predicate(ast::ExprPtr node);

// The right side of an IN: a lone ARRAY[...] argument spreads into the list, when the IN has
// neither a query nor an UNNEST.
std::vector<ast::ExprPtr> unwrap_single_array_argument(std::vector<ast::ExprPtr> list, const ast::ExprPtr& query,
                                                       const ast::ExprPtr& unnest);

// The schema name public, in any ASCII letter case.
bool is_public_name(const ast::Identifier& identifier);

}  // namespace trelvane
