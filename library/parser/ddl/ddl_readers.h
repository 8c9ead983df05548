// The readers the DDL grammar shares between its statements: node builders and token-run
// texts, column definitions, constraints and key parts, table options, partitioning and the
// property lists. Statement entries for the dispatcher and for other grammars are in ddl.h.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "parser/core/clause_readers.h"
#include "parser/core/parser.h"
#include "parser/ddl/ddl.h"

namespace trelvane::parser {

using TextPairs = std::vector<std::tuple<std::string, std::string>>;

// --- statements ---
// CREATE TABLE (or DICTIONARY) after the words CREATE reads before it.
Result<ExprPtr> parse_create_table(Parser& p, bool or_replace, bool temporary, std::vector<std::string> leading_comments,
                                   std::optional<std::string> table_modifier);
// CREATE [OR REPLACE] TAG ... as text; the cursor on TAG.
ExprPtr parse_create_tag(Parser& p, bool or_replace);
// The object parsers CREATE routes to, each with the cursor on its object word.
Result<ExprPtr> parse_create_schema(Parser& p, std::vector<std::string> leading_comments);
Result<ExprPtr> parse_create_database(Parser& p);
Result<ExprPtr> parse_create_function(Parser& p, bool or_replace, bool or_alter, bool temporary, bool table_function);
Result<ExprPtr> parse_create_procedure(Parser& p, bool or_replace, bool or_alter);
Result<ExprPtr> parse_create_sequence(Parser& p, bool temporary, bool or_replace);
Result<ExprPtr> parse_create_type(Parser& p);
Result<ExprPtr> parse_create_domain(Parser& p);
Result<ExprPtr> parse_create_task(Parser& p, bool or_replace);
// `statement_start` is the CREATE token: a trigger in another shape is kept as raw text from there.
Result<ExprPtr> parse_create_trigger(Parser& p, bool or_replace, bool or_alter, bool constraint, std::size_t statement_start);
Result<ExprPtr> parse_create_index(Parser& p, bool unique, std::optional<std::string> kind);
// ALTER and DROP objects, the cursor on the object word.
Result<ExprPtr> parse_alter_index(Parser& p);
Result<ExprPtr> parse_alter_sequence(Parser& p);
Result<ExprPtr> parse_alter_view(Parser& p, std::optional<std::string> algorithm, std::optional<std::string> definer,
                                 std::optional<std::string> sql_security);
// One ALTER TABLE action, the cursor on its first token.
Result<ast::AlterTableAction> parse_alter_table_action(Parser& p);
Result<ExprPtr> parse_drop_table(Parser& p, std::vector<std::string> leading_comments, bool iceberg);
Result<ExprPtr> parse_drop_index(Parser& p);
// CREATE or DROP INDEX's CONCURRENTLY, read where the dialect has it: elsewhere the word is
// the index's name, as there.
bool match_concurrently(Parser& p);

// --- BEGIN ... END bodies ---
// block_closing_end: parser/core/statement.h.
// The body text of tokens [first, end): their source text when kept, else the joined token
// texts, trimmed.
std::string block_body_text(const Parser& p, std::size_t first, std::size_t end);

// --- statements kept whole ---
// The tokens from `start` to the cursor as a Command: their source text when kept, else the
// joined token texts.
ExprPtr command_for_read_tokens(const Parser& p, std::size_t start);
// Runs `read` for the statement that starts at `start`. When a reader inside it skipped words
// that its record has no place for (Parser::skipped_text), the tokens it read become one
// Command holding their text, so that the statement is written back as written.
template <class Read>
Result<ExprPtr> keep_whole_when_skipped(Parser& p, std::size_t start, Read&& read) {
  const bool outer = std::exchange(p.skipped_text, false);
  Result<ExprPtr> result = read();
  const bool skipped = std::exchange(p.skipped_text, outer);
  if (!result || !skipped) return result;
  return command_for_read_tokens(p, start);
}

// --- node builders ---
ExprPtr make_var(std::string text);
ExprPtr make_raw(std::string sql);
ExprPtr make_boolean(bool value);
ExprPtr make_identifier_node(ast::Identifier id);
ExprPtr make_table_node(ast::TableRef table);
ExprPtr make_tuple(std::vector<ExprPtr> items);
// A single value as itself, several as a Tuple.
ExprPtr single_or_tuple(std::vector<ExprPtr> items);
// The text in single (double) quotes with inner single (double) quotes doubled.
std::string single_quoted(std::string_view text);
std::string double_quoted(std::string_view text);
// A table-function source (ClickHouse AS f(...)): empty name, the call as identifier_func.
ast::TableRef table_function_ref(ExprPtr call, std::vector<std::string> trailing_comments);

// --- expression levels used by clauses ---
// The OR level without assignment and ternary.
Result<ExprPtr> parse_or_level_expression(Parser& p);
// Operands joined by AND; no match (its error dropped) when none can be read.
Result<ExprPtr> parse_conjunction(Parser& p);
// One operand under one depth-guard level, required.
Result<ExprPtr> parse_guarded_value(Parser& p);
// A DEFAULT value just read, given back without a NOT NULL written after it: the expression
// reader takes "0 NOT NULL" as a negated IS NULL test, which after DEFAULT is the value 0 and
// the column's (or domain's) NOT NULL, left at the cursor.
ExprPtr before_postfix_not_null(Parser& p, ExprPtr value);

// --- token runs ---
// Past the tokens up to the RParen that closes an already consumed "(" (not consumed).
void skip_balanced_group(Parser& p);
// AT|BEFORE ( tokens ) after the keyword: the time-travel text of CLONE, CREATE SCHEMA and
// CREATE DATABASE ("AT (OFFSET => -60)").
Result<std::string> capture_time_travel_clause(Parser& p, std::string keyword);

// --- column definitions ---
ast::ColumnDef new_column_def(ast::Identifier name, ast::DataType type);
// GENERATED ... after the Generated token: one constraint appended to the column.
Result<void> parse_generated_column(Parser& p, ast::ColumnDef& column);
// ON DELETE/UPDATE actions, NOT ENFORCED, DEFERRABLE, INITIALLY DEFERRED, [NO]RELY as Vars.
std::vector<ExprPtr> parse_reference_options(Parser& p);
// TiDB AUTO_RANDOM [(shard [, range])].
Result<ast::TiDBAutoRandom> parse_auto_random_arguments(Parser& p, bool executable_comment);
// The executable-comment step of a column definition: AUTO_RANDOM taken from comments.
Result<bool> take_comment_auto_random(Parser& p, ast::ColumnDef& column);

// --- constraints and keys ---
Result<ast::ReferentialAction> parse_referential_action(Parser& p);
Result<ast::ForeignKeyRef> parse_references_clause(Parser& p);
ast::ConstraintModifiers parse_constraint_modifiers(Parser& p);
// An Oracle constraint state word (ENABLE, DISABLE, VALIDATE, NOVALIDATE), read when it is one.
bool read_oracle_constraint_state_word(Parser& p);
Result<std::vector<ast::IndexKeyPart>> parse_index_key_parts(Parser& p);
// Plain unordered names become columns; otherwise the key parts stay.
std::pair<std::vector<ast::Identifier>, std::vector<ast::IndexKeyPart>> key_parts_to_column_names(
    std::vector<ast::IndexKeyPart> parts);
Result<ast::TableConstraint> parse_table_constraint(Parser& p, std::optional<ast::Identifier> name);

struct TableElements {
  std::vector<ast::ColumnDef> columns;
  std::vector<ast::TableConstraint> constraints;
};
// The elements between the parentheses of a table body (neither parenthesis consumed).
Result<TableElements> parse_table_element_list(Parser& p);
// The element list of CREATE TABLE ... PARTITION OF parent ( ... ).
Result<TableElements> parse_partition_of_elements(Parser& p);
// FOR VALUES IN (...) | FROM (...) TO (...) | WITH (MODULUS m, REMAINDER r).
Result<ExprPtr> parse_partition_of_bound(Parser& p);

// --- property lists ---
// ( name = value, ... ) as texts, the "(" at the cursor.
Result<TextPairs> parse_property_text_pairs(Parser& p);
// ( name = operand, ... ) as Property nodes.
Result<std::vector<ExprPtr>> parse_key_value_properties(Parser& p);
// OPTIONS ( ... ): an OptionsProperty, or Properties when an entry is no name = value; null
// without the word.
Result<ExprPtr> parse_table_options_clause(Parser& p);

// --- dialect table options ---
struct MySqlTableOptions {
  TextPairs options;
  std::vector<ast::TiDBTableOption> tidb;
};
Result<MySqlTableOptions> parse_mysql_table_options(Parser& p);
// One TiDB table option; no match leaves the cursor where it was.
Result<std::optional<ast::TiDBTableOption>> parse_tidb_table_option(Parser& p, bool executable_comment);
enum class TiDBCommentContext : std::uint8_t { ColumnDefinition, TableOptions, AlterTable };
// The option texts of TiDB executable comments after the previous token and before the
// current one, taken out of their tokens.
std::vector<std::string> collect_tidb_comment_options(Parser& p, TiDBCommentContext context);
// A nested TiDB parser over one comment text, sharing the guard state.
Result<Parser> parser_for_comment_text(const Parser& p, const std::string& text);
// The TiDB ALTER option comments of a comment list removed.
std::vector<std::string> drop_tidb_option_comments(std::vector<std::string> comments);

Result<std::vector<ExprPtr>> parse_hive_table_options(Parser& p);
// After DISTRIBUTED: BY HASH (cols) | BY RANDOM, [BUCKETS n|AUTO], [ORDER BY ...]; null otherwise.
Result<ExprPtr> parse_bucket_spec(Parser& p);
// ( name, 'name', ... ) as Identifier nodes, both parentheses required; "()" is empty.
Result<std::vector<ExprPtr>> parse_identifier_list_in_parens(Parser& p);
// ( name, ... ) as a Tuple; null without "(" or for an empty list.
Result<ExprPtr> parse_optional_identifier_list(Parser& p);
// The trailing Doris/StarRocks key, distribution and PROPERTIES, the Snowflake row access policy
// and WITH (SYSTEM_VERSIONING = ...).
Result<std::vector<ExprPtr>> parse_doris_table_options(Parser& p, ast::OptionalBox<ast::RollupProperty>& rollup);
// The Doris or StarRocks data-model key (UNIQUE, DUPLICATE or PRIMARY KEY); null otherwise.
Result<ExprPtr> parse_data_model_key(Parser& p);
// ROLLUP ( index [(columns)], ... ); nothing without the word.
Result<std::optional<ast::RollupProperty>> parse_rollup_clause(Parser& p);
// One HANA table option as a StorageProperty; null when none starts here.
Result<ExprPtr> parse_hana_table_options(Parser& p);
// The HANA partition specification after PARTITION BY, under one guarded level.
Result<ast::PartitionSpec> parse_hana_partition_spec_guarded(Parser& p);
struct TeradataPostOptions {
  std::optional<bool> with_data;
  std::optional<bool> with_statistics;
  std::vector<ast::TeradataIndex> indexes;
};
TeradataPostOptions parse_teradata_post_table_options(Parser& p);
// SYSTEM_VERSIONING = ON (...) / DATA_DELETION = ON (...) of ALTER TABLE SET ( ... ).
Result<ExprPtr> parse_system_versioning_options(Parser& p);
Result<ExprPtr> parse_data_deletion_option(Parser& p);
// A retention period as written: n UNIT, INFINITE or one word.
Result<ExprPtr> parse_retention_period(Parser& p);

// --- ClickHouse and Snowflake clauses ---
// ENGINE, ORDER BY, PARTITION BY, PRIMARY KEY, SAMPLE BY, TTL, SETTINGS, COMMENT and the
// dictionary clauses, appended in order.
Result<void> parse_clickhouse_engine_clauses(Parser& p, std::vector<ExprPtr>& properties);
Result<ExprPtr> parse_clickhouse_ttl(Parser& p);
Result<ExprPtr> parse_dictionary_range(Parser& p, std::string name);
// The key list after PRIMARY KEY; `no_column_form` refuses the bare PRIMARY KEY form.
Result<ExprPtr> parse_primary_key_columns(Parser& p, bool list_optional, bool no_column_form);
Result<TextPairs> parse_snowflake_object_options(Parser& p);
// The ROW ACCESS POLICY text (a WITH before it consumed), or nothing with the cursor unmoved.
std::optional<std::string> parse_row_access_policy(Parser& p);
// BigQuery PARTITION BY expressions; null (nothing consumed) when none can be read.
Result<ExprPtr> parse_partition_by_expressions(Parser& p);
// The definitions after PARTITION BY RANGE|LIST of the MySQL family.
Result<ExprPtr> parse_partition_definitions(Parser& p, const std::string& method);
// ClickHouse ON CLUSTER name; nothing elsewhere.
Result<std::optional<ast::OnCluster>> parse_on_cluster(Parser& p);
// A stage path @s/dir/file: the "/name" parts after the "@s" already in `value`, up to the
// next option word.
void read_stage_path(Parser& p, std::string& value);

}  // namespace trelvane::parser
