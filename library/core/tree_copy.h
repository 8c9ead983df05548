// An owned copy of a tree that others hold: node objects share immutable trees, and passes that
// consume their input are handed a copy.
#pragma once

#include "ast/expression.h"

namespace trelvane {

// An independent deep copy of `node` and its subtree; the source is not changed.
ast::ExprPtr copy_of(const ast::Expression& node);

}  // namespace trelvane
