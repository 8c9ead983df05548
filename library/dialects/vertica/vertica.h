// Vertica's per-node transform: LENGTH, COALESCE, GETDATE, TIMESTAMPADD and DATEDIFF with
// word units, INSTR, LISTAGG, APPROXIMATE_COUNT_DISTINCT and summed CASE for COUNT_IF; safe
// casts and modified approximate counts are refused.
#pragma once

#include <vector>

#include "ast/expression.h"
#include "core/kind_set.h"
#include "core/sql_error.h"

namespace trelvane::dialects {

Result<ast::ExprPtr> transform_vertica_node(ast::ExprPtr node);
// The kinds of node it may change: its rows' kinds and those of its switch.
const KindSet& vertica_transform_kinds();

// The first argument, a unit word, in upper case: an unquoted identifier's name, or an
// unqualified unquoted column as an identifier. Anything else is left alone.
void vertica_upper_unit_arg(std::vector<ast::ExprPtr>& args);

}  // namespace trelvane::dialects
