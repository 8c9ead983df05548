// A table's clauses that change no row, in the target's words where it has them (a table's
// comment as its COMMENT option, and so as COMMENT ON where the target comments so), else left
// out with a note, so that CREATE TABLE builds on the target. The writer leaves out the property
// kinds a target reads none of (generator/ddl/table_clause_rules.h).
#pragma once

#include "ast/ast_records.h"
#include "core/dialect_type.h"

namespace trelvane::transpile {

void table_clauses_for_target(ast::CreateTable& table, DialectType source, DialectType target);

}  // namespace trelvane::transpile
