// Small rewrites tried on a node no family action was planned for: a form the target reads
// differently or not at all (BETWEEN SYMMETRIC, ILIKE for Doris, Snowflake's global
// REGEXP_REPLACE). At most one applies; none fails.
#pragma once

#include "ast/expression.h"
#include "normalization/context.h"

namespace trelvane::normalization {

ast::ExprPtr apply_last_resort_rewrite(ast::ExprPtr node, const NormalizationContext& context);

}  // namespace trelvane::normalization
