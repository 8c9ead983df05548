// Teradata's per-node transform: a cast with a FORMAT phrase to a date or timestamp becomes a
// string-to-date or string-to-time conversion with the format in strftime notation (also as
// the source, so that other targets read it), and the renames of the target side: INSTR,
// SUBSTRING, TO_CHAR, CARDINALITY, COALESCE, TRYCAST, summed CASE for COUNT_IF.
#pragma once

#include <string>
#include <string_view>

#include "ast/expression.h"
#include "core/kind_set.h"
#include "core/sql_error.h"

namespace trelvane::dialects {

Result<ast::ExprPtr> transform_teradata_node(ast::ExprPtr node);
// The kinds the transform acts on: its rows' kinds.
const KindSet& teradata_transform_kinds();
Result<ast::ExprPtr> transform_teradata_source_node(ast::ExprPtr node);

// A Teradata FORMAT text ('YYYY-MM-DD', 'HH24:MI:SS') in strftime notation ('%Y-%m-%d').
std::string teradata_format_to_strftime(std::string_view format);

}  // namespace trelvane::dialects
