// PostgreSQL's boolean-to-text casts and booleq / boolne, for T-SQL and Fabric, which have no
// boolean type.
#pragma once

#include "ast/expression.h"

namespace trelvane::transpile {

// CAST(TRUE AS TEXT) as 'true'; CAST(p AS TEXT) of a predicate as the three-valued CASE;
// booleq(a, b) as a = b and boolne(a, b) as a <> b.
ast::ExprPtr boolean_text_and_comparison(ast::ExprPtr node);

// CASE WHEN p THEN t WHEN NOT p THEN f ELSE NULL END: the predicate as a value, keeping its
// unknown result.
ast::ExprPtr predicate_to_values(ast::ExprPtr predicate, ast::ExprPtr if_true, ast::ExprPtr if_false);

}  // namespace trelvane::transpile
