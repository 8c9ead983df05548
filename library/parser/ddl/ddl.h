// The DDL statements (CREATE, ALTER, DROP, UNDROP) and the DDL readers that other grammars
// call: schema lists, row formats, ODBC escape calls, ON CLUSTER, refresh schedules and the
// ANALYZE options.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "parser/core/parser.h"

namespace trelvane::parser {

// --- statements, the cursor on their first word ---
Result<ExprPtr> parse_create_statement(Parser& p);
Result<ExprPtr> parse_alter_statement(Parser& p);
Result<ExprPtr> parse_rename_table(Parser& p);
Result<ExprPtr> parse_drop_statement(Parser& p);
// Snowflake UNDROP, the cursor on the word.
Result<ExprPtr> parse_undrop_statement(Parser& p);

// The prefixes that CREATE reads before VIEW and hands on.
struct ViewPrefix {
  bool or_replace = false;
  bool or_alter = false;
  bool materialized = false;
  bool temporary = false;
  bool secure = false;
  std::optional<std::string> algorithm;
  std::optional<std::string> definer;
  std::optional<ast::SqlSecurity> security;
  // The CREATE token, for a view kept whole as a command.
  std::optional<std::size_t> statement_start;
};
// CREATE ... VIEW, the cursor on VIEW (Teradata REPLACE VIEW comes here too).
Result<ExprPtr> parse_create_view(Parser& p, ViewPrefix prefix);

// --- readers of other grammars ---
// One CREATE/ALTER TABLE column definition; the second form fills a column in place.
Result<ast::ColumnDef> parse_table_column_def(Parser& p);
Result<void> parse_table_column_def_into(Parser& p, ast::ColumnDef& column);
// ( column definitions and constraints ) after `subject`; the subject unchanged when no such
// list follows (also before a parenthesized query).
Result<ExprPtr> parse_schema(Parser& p, ExprPtr subject);
// One column of a schema list; null when no name-like operand starts here.
Result<ExprPtr> parse_column_def(Parser& p);
// A column type when one can be read here; the cursor unmoved otherwise.
std::optional<ast::DataType> try_parse_optional_column_type(Parser& p);
// After ROW FORMAT (or FORMAT): SERDE 'class' [WITH SERDEPROPERTIES (...)] or DELIMITED ...
Result<ExprPtr> parse_row_format(Parser& p);
// [WITH] SERDEPROPERTIES ( key = value, ... ); null (cursor unmoved) otherwise.
Result<ExprPtr> parse_serde_properties(Parser& p);
// [{fn] name(args) [OVER (...)] [}] or a niladic name; null when no call starts here.
Result<ExprPtr> parse_odbc_fn_escape(Parser& p);
// After REFRESH (outside ClickHouse): method ON kind [EVERY n unit] [STARTS 'x'].
Result<ast::RefreshTriggerProperty> parse_refresh_schedule(Parser& p);
// ( expression, ... ) with an optional trailing comma; empty without "(".
Result<std::vector<ExprPtr>> parse_parenthesized_expressions(Parser& p);
// ANALYZE ... LIST CHAINED ROWS [INTO path] after LIST; null without CHAINED ROWS.
Result<ExprPtr> parse_list_chained_rows(Parser& p);
// ANALYZE ... VALIDATE REF UPDATE | STRUCTURE ... after VALIDATE; null otherwise.
Result<ExprPtr> parse_analyze_validate(Parser& p);

}  // namespace trelvane::parser
