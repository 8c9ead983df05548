// The named-call rules of DuckDB's transform: one row per upper-case name. A rule gives the
// replacement, an empty node to keep the call as written, or the error of a query template;
// it moves arguments out only once it has decided to rewrite.
#pragma once

#include <span>
#include <string_view>

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "core/sql_error.h"

namespace trelvane::duckdb {

struct FunctionRow {
  std::string_view name;
  Result<ast::ExprPtr> (*rule)(ast::Function& call);
};

std::span<const FunctionRow> duckdb_function_rows();

}  // namespace trelvane::duckdb
