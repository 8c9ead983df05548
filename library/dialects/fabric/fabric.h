// Fabric's per-node transform: the T-SQL transform with Fabric's warehouse types (DATETIME2
// with at most six fractional digits, VARCHAR for NVARCHAR ...) and a few rewrites of its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "core/kind_set.h"
#include "core/sql_error.h"

namespace trelvane::dialects::fabric {

Result<ast::ExprPtr> transform_fabric_node(ast::ExprPtr node);
// Its own kinds and the T-SQL transform's, which it falls back on.
const KindSet& fabric_transform_kinds();
Result<ast::ExprPtr> transform_fabric_source_node(ast::ExprPtr node);
ast::ExprPtr map_fabric_data_type(ast::DataType type);
// DECIMAL, DECIMAL(p) or DECIMAL(p, s); a scale without precision is ignored.
std::string fabric_decimal_type_text(std::optional<std::uint32_t> precision, std::optional<std::uint32_t> scale);

}  // namespace trelvane::dialects::fabric
