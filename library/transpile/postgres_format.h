// PostgreSQL's format(fmt, args...) has no T-SQL counterpart: a constant format string with
// %s and %% becomes CONCAT of its text pieces and arguments (a truth value as t or f, as
// format writes it); other forms are refused.
#pragma once

#include "ast/expression.h"
#include "core/dialect_type.h"
#include "core/sql_error.h"

namespace trelvane::transpile {

Result<ast::ExprPtr> rewrite_postgres_format(ast::ExprPtr node, DialectType target);

}  // namespace trelvane::transpile
