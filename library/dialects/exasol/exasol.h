// Exasol's per-node transform: function calls for the remainder and bitwise operators, HASH_
// and ADD_ date functions, format models for TO_CHAR, and LOCAL. for references to select
// list aliases in WHERE and HAVING. Also its helpers, which the Oracle transform shares.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "core/kind_set.h"
#include "core/sql_error.h"

namespace trelvane::dialects {

Result<ast::ExprPtr> transform_exasol_node(ast::ExprPtr node);
// The kinds the transform acts on: its rows' kinds.
const KindSet& exasol_transform_kinds();

// Select list aliases by their ASCII-upper-cased names.
using AliasReferenceMap = std::unordered_map<std::string, ast::Identifier>;

// The condition with bare references to mapped aliases written LOCAL.alias. Only AND, OR,
// NOT, the six comparisons and LIKE / ILIKE are entered.
ast::ExprPtr replace_local_alias_references(ast::ExprPtr condition, const AliasReferenceMap& aliases);

// A strftime format ('%Y-%m-%d %H:%M:%S') as an Exasol format model ('YYYY-MM-DD HH:MI:SS'),
// %i and %s read as minutes and seconds as well; unknown directives are copied with their
// character.
std::string strftime_to_format_model(std::string_view format);

}  // namespace trelvane::dialects
