// Type annotation: fills the `inferred_type` of a statement's nodes, one query level at a
// time. Each SELECT gets a CTE scope (its WITH clause) and a source scope (its FROM and JOIN
// items with their column types); its clauses are typed against the source scope, and its
// output columns become the columns of the CTE, derived table or subquery around it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "ast/expression.h"
#include "core/dialect_type.h"
#include "optimizer/schema_lookup.h"

namespace trelvane::optimizer {

// What a walk types: every clause, or only what the queries' output columns are worked out
// from (their SELECT lists, and the CTEs and FROM items those read); filters, grouping,
// ordering and join conditions are then left untyped.
enum class AnnotationReach : std::uint8_t { Whole, Outputs };

// Annotates in place; never fails. No schema leaves columns untyped.
void annotate_types_in_tree(ast::Expression& tree, const SchemaLookup* schema, std::optional<DialectType> dialect,
                            AnnotationReach reach = AnnotationReach::Whole);

// Annotates the node's subtree and gives its output columns (none for what is no query).
// `parent` knows the tables this level may read; `outer` is the enclosing query's source
// scope, for correlated references.
std::vector<TypedColumn> annotate_types_walk(ast::Expression& node, const SchemaLookup* parent,
                                             std::optional<DialectType> dialect, const SchemaLookup* outer,
                                             AnnotationReach reach = AnnotationReach::Whole);

}  // namespace trelvane::optimizer
