#pragma once

#include <vector>

#include "ast/expression.h"

namespace trelvane::dialects {

// How a target drops the empty pieces of a split: DuckDB filters its list with a lambda,
// PostgreSQL removes the empty text from its array.
enum class EmptyPieces { FilteredByLambda, ArrayRemove };

// STRTOK(text, delimiters, token) as the text split on a class of the delimiters, the empty
// pieces dropped and the token picked by number (1 is the first): the three arguments.
ast::ExprPtr strtok_by_split(std::vector<ast::ExprPtr>& args, EmptyPieces drop);

}  // namespace trelvane::dialects
