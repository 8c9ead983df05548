// DDL and DML forms of one dialect carried to a target that lacks them: written in the
// target's plain form where one keeps the meaning (DROP INDEX i ON t as DROP INDEX i where
// index names are the schema's, TRUNCATE as DELETE in SQLite, several added columns as one ADD
// COLUMNS), else written as read and noted by name.
#pragma once

#include <vector>

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "core/dialect_type.h"
#include "transpile/ddl_columns.h"

namespace trelvane::transpile {

// The statement (the root under its comments) in the target's form, noted where it has none.
// `indexed`: the columns the script's CREATE INDEX statements name.
ast::ExprPtr ddl_forms_for_target(ast::ExprPtr statement, DialectType source, DialectType target,
                                  std::span<const IndexedColumns> indexed = {});

// The statement as the target's statements, the statement read holding its comments: several
// where the target takes a form only one at a time (one table per DROP TABLE, one ALTER TABLE
// per action or per rename), and after the objects its columns need made before it (DuckDB's
// sequences of numbered columns, PostgreSQL's enum types).
std::vector<ast::ExprPtr> ddl_statements_for_target(ast::ExprPtr statement, DialectType source, DialectType target);

// T-SQL's EXEC sp_rename 't', 'u' and sp_rename 't.a', 'b', 'COLUMN', which rename a table and
// a column, as ALTER TABLE ... RENAME; none for another call.
ast::ExprPtr sp_rename_as_alter(const ast::ExecuteStatement& exec);

}  // namespace trelvane::transpile
