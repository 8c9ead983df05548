// Checks of the transform stage that refuse source constructs whose meaning cannot be
// carried to the target: HANA and Vertica on either side, settings a ClickHouse target needs,
// and regular-expression predicates and SQL/JSON RETURNING types for T-SQL and Fabric. None
// changes the statement.
#pragma once

#include <string_view>

#include "ast/expression.h"
#include "core/sql_error.h"
#include "transpile/transpile.h"

namespace trelvane::transpile {

// HANA source, `target` the write dialect's configured target.
Result<void> check_hana_source_semantics(const ast::Expression& statement, DialectType target);
Result<void> check_vertica_locking(const ast::Expression& statement, DialectType source, DialectType target);
Result<void> check_vertica_semantics(const ast::Expression& statement, DialectType source, DialectType target);
Result<void> collect_clickhouse_setting_notes(const ast::Expression& statement, DialectType source, DialectType target,
                                              const TranspileOptions& options);
// Whether some SELECT of the statement sets the ClickHouse setting to 1 or TRUE.
bool has_clickhouse_setting(const ast::Expression& statement, std::string_view setting);
Result<void> check_tsql_regexp_predicates(const ast::Expression& statement, DialectType target);
Result<void> collect_tsql_json_returning_notes(const ast::Expression& statement, DialectType target,
                                               const TranspileOptions& options);

}  // namespace trelvane::transpile
