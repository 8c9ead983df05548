// Date parts written as bare words in truncation, difference and arithmetic calls
// (DATE_TRUNC(ts, MINUTE), DATEDIFF(day, a, b), TIMESTAMP_TRUNC(ts, WEEK(MONDAY))): the parser
// reads some of them as columns, which they never are. Analysis and lineage read them as words.
#pragma once

#include "ast/expression.h"

namespace trelvane::optimizer {

// Whether the node is such a call with such an argument; whether a node of the tree is.
bool writes_date_part_word(const ast::Expression& node);
bool holds_date_part_words(const ast::Expression& tree);
// Every such argument becomes a Var naming the part; nothing else changes.
void mark_date_part_words(ast::Expression& tree);

}  // namespace trelvane::optimizer
