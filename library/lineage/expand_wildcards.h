// Star projections made explicit for query analysis: the stars of a statement's SELECTs (through
// set-operation branches and subquery wrappers) and of its CTE bodies become the columns they
// stand for, wherever the CTE definitions or the schema tell those columns. Lineage prepares its
// statements the same way.
#pragma once

#include "ast/expression.h"
#include "optimizer/schema_lookup.h"

namespace trelvane::lineage {

// Changes `statement` in place; a star whose columns cannot all be told stays a star. Only a
// statement with a WITH clause is touched. Never fails.
void expand_query_wildcards(ast::Expression& statement, const optimizer::SchemaLookup* schema);

}  // namespace trelvane::lineage
