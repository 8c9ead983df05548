// The text by which passes decide that two subtrees are the same expression, wherever in the
// source they stand: the subtree's interchange form without its source positions.
#pragma once

#include <string>

#include "ast/expression.h"
#include "ast/interchange.h"

namespace trelvane::optimizer {

std::string structural_key(const ast::Expression& node);

// Removes every object member named "span", at any depth.
void strip_span_keys(ast::InterchangeValue& value);

}  // namespace trelvane::optimizer
