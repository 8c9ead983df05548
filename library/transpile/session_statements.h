// The statements of an engine's session, client, loader or storage (SET, USE, SHOW, PRAGMA,
// ALTER SESSION, ANALYZE, CACHE, COPY, LOAD DATA, PUT, DECLARE, transaction modes) carried to
// another engine: written where the target runs the same statement, else noted by name.
#pragma once

#include "ast/expression.h"
#include "core/dialect_type.h"

namespace trelvane::transpile {

// Notes the statement where the target does not run it as written; a MySQL user variable set
// for DuckDB becomes its own variable (SET @v = 1 as SET VARIABLE v = 1), a kind of USE the
// target writes plainly its plain USE.
void note_session_statement(ast::Expression& statement, DialectType source, DialectType target);

}  // namespace trelvane::transpile
