// Query forms of one engine that other targets lack. Where the target has the form under
// another spelling, or a plain rewrite keeps the rows, the rewrite is made; otherwise the
// form stays as read and is noted.
#pragma once

#include "ast/expression.h"
#include "normalization/context.h"

namespace trelvane::normalization {

// The rules of the query forms for the node's kind, in table order; true when one replaced
// the node (its result is then final).
bool lacked_query_form_rewrite(ast::ExprPtr& node, const NormalizationContext& context);

}  // namespace trelvane::normalization
