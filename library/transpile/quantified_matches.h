// A match of a text against ANY or ALL of a list of patterns (x ~ ANY(ARRAY['a', 'b'])), which
// PostgreSQL's family and DuckDB alone read as an operator.
#pragma once

#include "ast/expression.h"
#include "core/kind_set.h"
#include "core/sql_error.h"

namespace trelvane::transpile {

// The kinds of the matches a quantified pattern may stand in.
inline constexpr KindSet kQuantifiedMatchKinds{ast::Kind::RegexpLike, ast::Kind::RegexpILike, ast::Kind::Function};

// A match whose pattern is ANY, SOME or ALL of a list.
bool is_quantified_match(const ast::Expression& node);

// The matches of each pattern of the list joined by OR (ANY, SOME) or AND (ALL), which give the
// same three-valued answer; a list of none is FALSE for ANY and TRUE for ALL. A list that is not
// written out (a column, a query) is noted and the match left as it is.
Result<ast::ExprPtr> quantified_match_as_tests(ast::ExprPtr node);

}  // namespace trelvane::transpile
