// The CREATE TABLE statement while it is read: the record the head fills, and the lists read
// before the body that the chosen body form places.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "parser/ddl/ddl_readers.h"

namespace trelvane::parser {

struct CreateTableState {
  ast::CreateTable table;
  // The modifier steers the option-pair readers (DYNAMIC, ICEBERG, ... and every Teradata one).
  bool kind_modifier = false;
  // Snowflake options before the body, as key=value Raw texts.
  std::vector<ExprPtr> raw_list;
  // Redshift DISTKEY/SORTKEY/DISTSTYLE/BACKUP read before the body.
  std::vector<ExprPtr> attributes;
  std::optional<std::string> comment;
};

// The finished statement node.
ExprPtr finish_create_table(CreateTableState& state);

// Forms tried after the head; each gives the finished node, or nothing when it does not apply
// (clauses read before the body update the state and give nothing).
Result<std::optional<ExprPtr>> parse_partition_of_form(Parser& p, CreateTableState& state);
Result<std::optional<ExprPtr>> parse_empty_as_form(Parser& p, CreateTableState& state);
Result<std::optional<ExprPtr>> parse_clone_form(Parser& p, CreateTableState& state);
Result<std::optional<ExprPtr>> parse_bigquery_external_form(Parser& p, CreateTableState& state);
Result<void> parse_clauses_before_body(Parser& p, CreateTableState& state);
Result<std::optional<ExprPtr>> parse_using_template_form(Parser& p, CreateTableState& state);
Result<std::optional<ExprPtr>> parse_as_form(Parser& p, CreateTableState& state);
Result<std::optional<ExprPtr>> parse_engine_first_form(Parser& p, CreateTableState& state);
Result<std::optional<ExprPtr>> parse_option_pair_form(Parser& p, CreateTableState& state);
Result<std::optional<ExprPtr>> parse_like_form(Parser& p, CreateTableState& state);
Result<std::optional<ExprPtr>> parse_tag_form(Parser& p, CreateTableState& state);
Result<std::optional<ExprPtr>> parse_hive_form(Parser& p, CreateTableState& state);
Result<std::optional<ExprPtr>> parse_parenthesized_query_form(Parser& p, CreateTableState& state);

// The option pairs of the kind-modifier forms (TARGET_LAG = '1 minute' WAREHOUSE = w ...);
// `partition_word` is PARTITION before the body and PARTITION_TYPE after it.
TextPairs parse_option_pair_list(Parser& p, std::string_view partition_word);
// A table function or a table name after ClickHouse AS.
Result<ast::TableRef> parse_clickhouse_as_source(Parser& p);
// The token after the current AS names a ClickHouse source table (or table function).
bool at_clickhouse_as_name(Parser& p);
// The clauses after the body; `element_list` tells whether a ( ... ) body was read.
Result<void> parse_clauses_after_body(Parser& p, CreateTableState& state, bool element_list);
// PRESERVE ROWS, DELETE ROWS or PostgreSQL's DROP after ON COMMIT.
Result<void> read_on_commit_rows(Parser& p, ast::CreateTable& table);

}  // namespace trelvane::parser
