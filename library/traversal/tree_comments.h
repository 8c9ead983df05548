// The comments a whole tree holds in its nodes' comment lists.
#pragma once

#include <string>
#include <vector>

#include "ast/expression.h"

namespace trelvane::traversal {

// Every comment of the tree's comment lists, in no particular order; deep trees are read
// without recursion.
std::vector<std::string> comments_in_tree(const ast::Expression& tree);

}  // namespace trelvane::traversal
