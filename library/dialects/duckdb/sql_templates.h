// Queries that emulate a function, written once as SQL with numbered slots "{0}", "{1}", ...
// (quoted names) and parsed once per process. Filling a slot puts a copy of an argument's
// tree in its place: the arguments are never written out as text and read back, so they
// keep their own grouping and dialect, and no name of theirs meets the template's text.
#pragma once

#include <string_view>
#include <vector>

#include "ast/expression.h"
#include "core/sql_error.h"

namespace trelvane::duckdb {

class SqlTemplate {
 public:
  explicit SqlTemplate(std::string_view sql);
  // (the query), with slot i holding a copy of args[i] wherever it occurs.
  Result<ast::ExprPtr> fill(const std::vector<ast::ExprPtr>& args) const;

 private:
  Result<ast::ExprPtr> query_;
};

}  // namespace trelvane::duckdb
