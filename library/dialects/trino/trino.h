// Trino's per-node transform (Dune's too): the Presto family's names with Trino's LISTAGG,
// standard TRIM and intervals written as quantity and unit.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "core/kind_set.h"
#include "core/sql_error.h"

namespace trelvane::dialects {

Result<ast::ExprPtr> transform_trino_node(ast::ExprPtr node);
// The kinds the transform acts on: its rows' kinds.
const KindSet& trino_transform_kinds();
// '1 day' as ("1", DAY): exactly two words, the second a unit from year to microsecond.
std::optional<std::pair<std::string, ast::IntervalUnitSpec>> split_interval_text(std::string_view text);

}  // namespace trelvane::dialects
