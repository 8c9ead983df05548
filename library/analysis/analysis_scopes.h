// The scope arena of the projection state: one entry per scope of the analysed query, with
// its children, set-operation branches, FROM names, visible CTEs and the sources an outer
// join may fill with NULLs.
#pragma once

#include "analysis/records.h"
#include "ast/ast_records.h"
#include "ast/expression.h"
#include "semantic/scope.h"

namespace trelvane::analysis {

// Registers `root` and every scope below it (CTE bodies, derived tables, subqueries, set
// operation branches), each with its identity. An entry's CTE names are those of the CTEs its
// FROM items read. Entries point into the caller's scope tree, which must outlive the state.
void register_analysis_scopes(ProjectionNullabilityContext& state, const semantic::Scope& root);

// The name a FROM or JOIN item is visible under: the alias of an alias or CTE node, a table's
// alias or else its name, an aliased subquery's alias (parentheses looked through); null for
// other items.
const ast::Identifier* introduced_name(const ast::Expression& item);

}  // namespace trelvane::analysis
