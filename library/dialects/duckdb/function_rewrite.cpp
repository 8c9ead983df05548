// Dispatch of named calls to DuckDB's rules by the upper-cased name, through a table built
// once per process.
#include <string>
#include <unordered_map>

#include "dialects/duckdb/duckdb_transform.h"
#include "dialects/duckdb/function_rows.h"
#include "semantic/names.h"

namespace trelvane::duckdb {
namespace {

using RowIndex = std::unordered_map<std::string_view, Result<ast::ExprPtr> (*)(ast::Function&)>;

const RowIndex& row_index() {
  static const RowIndex index = [] {
    RowIndex rows;
    for (const FunctionRow& row : duckdb_function_rows()) rows.emplace(row.name, row.rule);
    return rows;
  }();
  return index;
}

}  // namespace

Result<ast::ExprPtr> transform_duckdb_function(ast::Function call) {
  const std::string key = semantic::unicode_upper(call.name);
  const auto found = row_index().find(key);
  if (found != row_index().end()) {
    Result<ast::ExprPtr> rewritten = found->second(call);
    if (!rewritten || *rewritten) return rewritten;
  }
  return ast::make_node(ast::Kind::Function, std::move(call));
}

}  // namespace trelvane::duckdb
