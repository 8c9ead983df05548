// The walk the built-in per-node transforms are applied with: every node of the tree handed
// to the rewrite once, children before parents, the result put in the node's place; a cast's
// type and the joins of a query or joined table are offered as nodes too (after their own
// children, before their owner), as the general tree rewrite offers them. The other records
// the general rewrite offers (FROM clauses, ORDER BY items, the table records of DML
// statements) are entered but not offered, which spares moving every one of them into a
// node and back: the built-in transforms have no rules for them.
#pragma once

#include "ast/expression.h"
#include "core/kind_set.h"
#include "core/sql_error.h"
#include "traversal/transform.h"

namespace trelvane::dialects {

Result<ast::ExprPtr> walk_expressions(ast::ExprPtr root, traversal::RewriteFn rewrite);

// The same walk for a rewrite that changes only nodes of `kinds`: only those nodes, and the
// records offered as nodes of those kinds, are handed to it, in the same order. A rewrite
// that comes to act on every node once it has seen some node (T-SQL's booleans, once one is
// out, turn into numbers under any parent) names `widened`, which says when: the rest of the
// walk hands it every node with children, as walk_expressions does (what it comes to act on
// is a node's children: a leaf outside `kinds` is still not handed to it).
Result<ast::ExprPtr> walk_expressions_of(ast::ExprPtr root, const KindSet& kinds, traversal::RewriteFn rewrite,
                                         bool (*widened)() = nullptr);

// The kinds whose nodes the walk of `kinds` hands to its rewrite, or whose records it offers:
// a tree holding none of them is left as it came.
KindSet kinds_offering(const KindSet& kinds);

}  // namespace trelvane::dialects
