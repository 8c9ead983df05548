// A subtree written a second time writes no comments: its first writing keeps them, once.
#pragma once

#include "ast/expression.h"

namespace trelvane::traversal {

// The tree with every comment list in it emptied.
ast::ExprPtr uncommented(ast::ExprPtr tree);

// A copy of the tree without its comments.
ast::ExprPtr uncommented_copy(const ast::Expression& tree);

}  // namespace trelvane::traversal
