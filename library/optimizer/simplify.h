// The simplifier: constant folding and boolean identities on expression trees, repeated until
// nothing changes. Every rule keeps the value under SQL's three-valued logic in the dialect
// the tree is written in; a rule that would hold only for non-NULL or boolean operands is
// applied only where the operands are known to be such.
#pragma once

#include <string>

#include "ast/expression.h"
#include "core/dialect_type.h"

namespace trelvane::optimizer {

// At most 100 iterations of simplify_expression, until one leaves the tree as it was.
ast::ExprPtr simplify_to_fixed_point(ast::ExprPtr tree, DialectType dialect);

// One iteration over the expression kinds the simplifier descends through; any other node,
// a query among them, comes back as it was.
ast::ExprPtr simplify_expression(ast::ExprPtr tree, DialectType dialect);

// Dialects that convert no text to a number implicitly: in the others '01' = 1 holds and
// 'a' + 0 is 0, so a column of unknown type may be a text that arithmetic converts.
bool has_strict_types(DialectType dialect);

// The text by which rules compare operands.
std::string operand_key(const ast::Expression& node);

}  // namespace trelvane::optimizer
