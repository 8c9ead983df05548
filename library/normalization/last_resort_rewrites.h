// Small rewrites tried on a node no family action was planned for: a form the target reads
// differently or not at all (BETWEEN SYMMETRIC, ILIKE for Doris, Snowflake's global
// REGEXP_REPLACE). At most one applies; none fails.
#pragma once

#include "ast/expression.h"
#include "core/kind_set.h"
#include "normalization/context.h"

namespace trelvane::normalization {

ast::ExprPtr apply_last_resort_rewrite(ast::ExprPtr node, const NormalizationContext& context);
// The kinds some last-resort rule rewrites: other nodes pass unchanged.
KindSet last_resort_kinds();

}  // namespace trelvane::normalization
