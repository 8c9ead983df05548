// INSERT: the head (hint, OR action, IGNORE, OVERWRITE), the target and its alias, the
// modifiers before the data (IF EXISTS, REPLACE WHERE, PARTITION, SETTINGS, columns, SET,
// OUTPUT, BY NAME, DEFAULT VALUES), the data source and the clauses after it. The multi-table
// and DIRECTORY forms are read in insert_forms.cpp.
#include "core/node_classification.h"
#include "parser/core/comment_ownership.h"
#include "parser/core/name_lists.h"
#include "parser/core/names.h"
#include "parser/core/statement.h"
#include "parser/core/token_cursor.h"
#include "parser/expressions/expression.h"
#include "parser/queries/query_clauses.h"
#include "parser/queries/table_suffixes.h"
#include "parser/statements/dml_clauses.h"
#include "parser/statements/insert_forms.h"
#include "parser/statements/statement_clauses.h"
#include "parser/statements/statements.h"
#include "parser/core/clause_readers.h"

namespace trelvane::parser {
namespace {

struct ConflictActionRow {
  TT token;
  std::string_view word;  // for Var tokens
  std::string_view action;
};

constexpr ConflictActionRow kConflictActions[] = {
    {TT::Var, "ABORT", "ABORT"},      {TT::Var, "FAIL", "FAIL"},        {TT::Ignore, "", "IGNORE"},
    {TT::Replace, "", "REPLACE"},     {TT::Rollback, "", "ROLLBACK"},
};

Result<std::string> parse_conflict_action(Parser& p) {
  for (const ConflictActionRow& row : kConflictActions) {
    if (!p.at(row.token) || (!row.word.empty() && !check_word(p, row.word))) continue;
    ++p.index;
    return std::string(row.action);
  }
  return std::unexpected(make_parse_error(p, "Expected ABORT, FAIL, IGNORE, REPLACE, or ROLLBACK after INSERT OR"));
}

// INSERT INTO FUNCTION f(args)
Result<ExprPtr> parse_function_target(Parser& p) {
  std::string name = TRY(parse_name(p));
  TRY(expect_token(p, TT::LParen));
  std::vector<ExprPtr> args;
  if (!p.at(TT::RParen)) args = TRY(parse_argument_expressions(p, 0));
  TRY(expect_token(p, TT::RParen));
  return make_function_expr(std::move(name), std::move(args));
}

// The target: up to three dotted parts (after a FUNCTION target the first part is empty), or
// IDENTIFIER(...).
Result<void> parse_target(Parser& p, ast::Insert& insert) {
  if (at_dml_identifier_call(p)) {
    TRY_VOID(parse_identifier_call(p, insert.table));
    // The comments after ")" are a SELECT's when it follows, as after a column list.
    if (!p.at(TT::Select)) insert.table.trailing_comments = previous_token_trailing_comments(p);
    return {};
  }
  ast::Identifier first;
  if (p.consume(TT::Function)) {
    insert.function_target = TRY(parse_function_target(p));
    first = make_identifier("");
  } else {
    first = TRY(parse_identifier(p));
  }
  std::vector<ast::Identifier> parts{std::move(first)};
  while (parts.size() < 3 && p.consume(TT::Dot)) parts.push_back(TRY(parse_identifier(p)));
  insert.table.name = std::move(parts.back());
  if (parts.size() >= 2) insert.table.schema = std::move(parts[parts.size() - 2]);
  if (parts.size() == 3) insert.table.catalog = std::move(parts.front());
  insert.table.trailing_comments = previous_token_trailing_comments(p);
  return {};
}

Result<ast::Identifier> parse_unquoted_alias(Parser& p) { return parse_spanned_identifier(p, expect_name_text); }

Result<void> parse_partition_pairs(Parser& p, ast::Insert& insert) {
  TRY(expect_token(p, TT::LParen));
  do {
    ast::Identifier name = TRY(parse_unquoted_alias(p));
    ExprPtr value;
    if (p.consume(TT::Eq)) value = TRY(parse_expression(p));
    insert.partition.emplace_back(std::move(name), std::move(value));
  } while (p.consume(TT::Comma));
  TRY(expect_token(p, TT::RParen));
  return {};
}

// MySQL also spells VALUES as VALUE; the rows are the same.
bool at_mysql_value_word(const Parser& p) noexcept {
  return p.is_any(DialectType::MySQL, DialectType::SingleStore, DialectType::TiDB, DialectType::Doris, DialectType::StarRocks) &&
         check_word(p, "VALUE") && p.peek_is(1, TT::LParen);
}

// ClickHouse (*), (t.*) and (COLUMNS('re')) select columns without naming them.
bool at_clickhouse_column_matcher(const Parser& p) noexcept {
  if (!p.is(DialectType::ClickHouse)) return false;
  if (p.peek_is(1, TT::Star)) return true;
  const SourceToken* next = p.peek();
  if (!next || next->token_type != TT::Var) return false;
  return (p.peek_is(2, TT::Dot) && p.peek_is(3, TT::Star)) || word_equals(next->text_view(), "COLUMNS");
}

// (*) and (t.*) name every column, the same as no list; a pattern or an EXCEPT names fewer.
bool column_matcher_is_every_column(const Parser& p) noexcept {
  if (p.peek_is(1, TT::Star)) return p.peek_is(2, TT::RParen);
  return p.peek_is(2, TT::Dot) && p.peek_is(3, TT::Star) && p.peek_is(4, TT::RParen);
}

Result<void> skip_column_matcher(Parser& p) {
  ++p.index;
  int depth = 0;
  while (!p.at_end() && !p.at(TT::Eof) && !(depth == 0 && p.at(TT::RParen))) {
    if (p.at(TT::LParen)) ++depth;
    if (p.at(TT::RParen)) --depth;
    ++p.index;
  }
  TRY(expect_token(p, TT::RParen));
  return {};
}

}  // namespace

// INSERT ... SET a = 1, b = DEFAULT: the columns join the column list and the values form one row.
Result<std::vector<ExprPtr>> parse_set_assignments(Parser& p, ast::Insert& insert) {
  std::vector<ExprPtr> row;
  do {
    insert.columns.push_back(TRY(parse_identifier_strict(p)));
    TRY(expect_token(p, TT::Eq));
    if (p.consume(TT::Default)) {
      row.push_back(command_node("DEFAULT"));
      continue;
    }
    ExprPtr value = TRY(try_parse_expression(p));
    if (!value) return std::unexpected(make_parse_error(p, "Expected column assignment in INSERT ... SET"));
    row.push_back(std::move(value));
  } while (p.consume(TT::Comma));
  return row;
}

std::optional<std::string> match_insert_priority(Parser& p) {
  for (std::string_view word : {"LOW_PRIORITY", "DELAYED", "HIGH_PRIORITY"})
    if (match_word(p, word)) return std::string(word);
  return std::nullopt;
}

namespace {

// The clauses between the target and the data. `column_subset` is set at a ClickHouse column
// matcher that picks some columns only: the tree has no place for it.
Result<std::optional<std::vector<ExprPtr>>> parse_modifiers(Parser& p, ast::Insert& insert, bool& column_subset) {
  // T-SQL table hints on the target: INSERT INTO t WITH (TABLOCK) ...
  if (p.is_any(DialectType::TSQL, DialectType::Fabric) && p.at(TT::With) && p.peek_is(1, TT::LParen)) {
    ExprPtr hints = TRY(parse_table_hints(p));
    if (hints) insert.table.hints = std::move(hints->as<ast::Tuple>().expressions);
  }
  if (p.consume(TT::As)) {
    insert.alias_explicit_as = true;
    insert.alias = TRY(parse_unquoted_alias(p));
  } else if (!p.at_end() && is_name_kind(p.current_type()) && !at_mysql_value_word(p)) {
    insert.alias = TRY(parse_unquoted_alias(p));
  }
  insert.if_exists = match_if_exists(p);
  if (p.at(TT::Replace) && p.peek_is(1, TT::Where)) {
    p.index += 2;
    insert.replace_where = TRY(parse_condition_chain(p));
  }
  if (p.at(TT::Partition) && p.peek_is(1, TT::By)) {
    p.index += 2;
    insert.partition_by = TRY(parse_expression(p));
  } else if (p.consume(TT::Partition)) {
    TRY_VOID(parse_partition_pairs(p, insert));
  }
  if (p.consume(TT::Settings)) {
    do insert.settings.push_back(TRY(parse_expression(p)));
    while (p.consume(TT::Comma));
  }
  if (p.at(TT::LParen) && !p.peek_is(1, TT::Select) && !p.peek_is(1, TT::With)) {
    if (at_clickhouse_column_matcher(p)) {
      if (!column_matcher_is_every_column(p)) {
        column_subset = true;
        return std::nullopt;
      }
      TRY_VOID(skip_column_matcher(p));
    } else {
      ++p.index;
      insert.columns = TRY(parse_qualified_name_parts(p));
      TRY(expect_token(p, TT::RParen));
    }
  }
  std::optional<std::vector<ExprPtr>> set_row;
  if (p.consume(TT::Set)) set_row = TRY(parse_set_assignments(p, insert));
  if (p.consume(TT::Output)) insert.output = TRY(parse_output_clause(p));
  if (p.at(TT::By) && check_next_word(p, "NAME")) {
    p.index += 2;
    insert.by_name = true;
  }
  if (p.at(TT::Default) && p.peek_is(1, TT::Values)) {
    p.index += 2;
    insert.default_values = true;
  }
  return set_row;
}

// The rows after VALUES.
// `unplaced`: the comments of empty rows, which hold no value to keep them.
Result<void> parse_values_source(Parser& p, ast::Insert& insert, std::vector<std::string>& unplaced) {
  const bool clickhouse = p.is(DialectType::ClickHouse);
  if (clickhouse && !p.at(TT::LParen)) {
    do insert.values.emplace_back().push_back(TRY(parse_expression(p)));
    while (p.consume(TT::Comma));
    return {};
  }
  for (;;) {
    TRY(expect_token(p, TT::LParen));
    std::vector<ExprPtr> row;
    if (!p.at(TT::RParen)) row = TRY(parse_values_row(p));
    TRY(expect_token(p, TT::RParen));
    std::vector<std::string> left = keep_comments_after_row(p, row);
    unplaced.insert(unplaced.end(), left.begin(), left.end());
    insert.values.push_back(std::move(row));
    if (p.consume(TT::Comma)) {
      // ClickHouse lets the rows end with a comma.
      if (clickhouse && !p.at(TT::LParen)) return {};
      continue;
    }
    // ClickHouse rows may follow each other without commas.
    if (!(clickhouse && p.at(TT::LParen))) return {};
  }
}

// ClickHouse FORMAT Values (1, 2), (3, 4)
Result<void> parse_format_values(Parser& p, ast::Insert& insert) {
  do {
    TRY(expect_token(p, TT::LParen));
    insert.values.push_back(TRY(parse_argument_expressions(p, 0)));
    TRY(expect_token(p, TT::RParen));
  } while (p.consume(TT::Comma));
  return {};
}

// ClickHouse FORMAT name followed by inline data up to the ";": the data is kept with the name.
// The tokenizer hands the data over as token texts (without source positions of their own).
ExprPtr parse_format_data(Parser& p) {
  ++p.index;
  std::string text = "FORMAT " + std::string(p.tokens[p.index++].text_view());
  while (!at_statement_end(p)) text += " " + std::string(p.tokens[p.index++].text_view());
  return command_node(std::move(text));
}

bool at_clickhouse_format_name(const Parser& p) noexcept {
  if (!p.is(DialectType::ClickHouse) || !p.at(TT::Format)) return false;
  const SourceToken* name = p.peek();
  return name && is_word_kind(name->token_type) && !word_equals(name->text_view(), "VALUES");
}

bool at_mysql_value_keyword(Parser& p) noexcept {
  if (!at_mysql_value_word(p)) return false;
  ++p.index;
  return true;
}

// The data: VALUES rows, a query, a TABLE source or a ClickHouse FORMAT form.
Result<void> parse_source(Parser& p, ast::Insert& insert, std::vector<std::string>& unplaced) {
  const bool clickhouse = p.is(DialectType::ClickHouse);
  if (at_clickhouse_format_name(p)) {
    insert.query = parse_format_data(p);
  } else if (clickhouse && match_keyword_sequence(p, {"FORMAT", "VALUES"})) {
    TRY_VOID(parse_format_values(p, insert));
  } else if (p.consume(TT::Values) || at_mysql_value_keyword(p)) {
    TRY_VOID(parse_values_source(p, insert, unplaced));
  } else if (!p.at(TT::Table)) {
    const std::size_t at = p.index;
    insert.query = TRY(parse_statement(p));
    // The rows come from a query: an expression read there (AS y as a column named AS) is text
    // no INSERT holds.
    if (!is_statement_kind(*insert.query) && at_statement_end(p)) {
      p.index = at;
      return std::unexpected(make_parse_error(p, "Expected a query or VALUES after the INSERT target"));
    }
  }
  return {};
}

Result<void> parse_table_source(Parser& p, ast::Insert& insert) {
  ast::TableRef table;
  table.name = TRY(parse_identifier_strict(p));
  if (p.consume(TT::Dot)) {
    table.schema = std::move(table.name);
    table.name = TRY(parse_identifier_strict(p));
  }
  table.trailing_comments = previous_token_trailing_comments(p);
  insert.source = table_node(std::move(table));
  return {};
}

Result<void> parse_trailing_clauses(Parser& p, ast::Insert& insert) {
  if (p.consume(TT::Table)) TRY_VOID(parse_table_source(p, insert));
  if (p.consume(TT::As)) insert.source_alias = TRY(parse_identifier(p));
  if (p.consume(TT::On)) {
    if (match_word(p, "CONFLICT")) {
      insert.on_conflict = TRY(parse_on_conflict(p));
    } else if (match_word(p, "DUPLICATE")) {
      insert.on_conflict = TRY(parse_duplicate_key_update(p));
    } else {
      return std::unexpected(make_parse_error(p, "Expected CONFLICT or DUPLICATE after ON"));
    }
  }
  if (p.consume(TT::Returning)) insert.returning = TRY(parse_returning_items(p));
  return {};
}

// MySQL, BigQuery and T-SQL read INSERT t ... without INTO.
bool into_is_optional(const Parser& p) noexcept {
  return p.is_any(DialectType::MySQL, DialectType::SingleStore, DialectType::TiDB, DialectType::Doris, DialectType::StarRocks,
                  DialectType::BigQuery, DialectType::TSQL, DialectType::Fabric);
}

// PostgreSQL's OVERRIDING SYSTEM | USER VALUE before the rows decides whether identity columns
// take the values given; the record has no place for it.
bool postgres_insert_overriding(const Parser& p) noexcept {
  if (!p.is(DialectType::PostgreSQL)) return false;
  std::size_t depth = 0;
  for (std::size_t i = p.index; !statement_ends_at(p, i); ++i) {
    const TT t = p.tokens[i].token_type;
    if (t == TT::LParen) ++depth;
    else if (t == TT::RParen && depth > 0) --depth;
    else if (depth == 0 && (t == TT::Values || t == TT::Select)) return false;
    else if (depth == 0 && token_text_at(p, i, "OVERRIDING") && token_text_at(p, i + 2, "VALUE")) return true;
  }
  return false;
}

}  // namespace

Result<ExprPtr> parse_insert(Parser& p) {
  const std::size_t start = p.index;
  if (postgres_insert_overriding(p)) return collect_raw_statement(p, start);
  const SourceToken* keyword = TRY(expect_token(p, TT::Insert));
  ast::Insert insert;
  insert.leading_comments = keyword->comments();
  if (p.at(TT::Hint)) insert.hint = parse_hint_comment(p);
  if (p.consume(TT::Or)) {
    insert.conflict_action = TRY(parse_conflict_action(p));
  } else {
    insert.priority = match_insert_priority(p);
    insert.ignore = p.consume(TT::Ignore);
  }
  insert.overwrite = p.consume(TT::Overwrite);
  if (p.consume(TT::First) || p.consume(TT::All)) return parse_conditional_insert(p, std::move(insert.leading_comments), insert.overwrite);
  if (insert.overwrite) {
    if (p.at(TT::Local) || check_word(p, "DIRECTORY")) return parse_insert_directory(p, std::move(insert));
    p.consume(TT::Into);
  } else if (!into_is_optional(p) || p.at(TT::Into)) {
    TRY(expect_token(p, TT::Into));
  }
  p.consume(TT::Table);
  TRY_VOID(parse_target(p, insert));
  bool column_subset = false;
  std::vector<std::string> unplaced;
  std::optional<std::vector<ExprPtr>> set_row = TRY(parse_modifiers(p, insert, column_subset));
  // Kept as written rather than widened to every column.
  if (column_subset) {
    p.index = start;
    return collect_raw_statement(p, start);
  }
  // ClickHouse sends the data of INSERT ... with nothing after the target outside the text.
  if (p.is(DialectType::ClickHouse) && at_statement_end(p)) return command_node(statement_text(p, start, p.index));
  if (set_row) {
    insert.values.push_back(std::move(*set_row));
  } else if (!insert.default_values) {
    if (p.is(DialectType::ClickHouse) && p.at(TT::Values) && (p.index + 1 >= p.token_count || p.peek_is(1, TT::Semicolon))) {
      ++p.index;
      return command_node(statement_text(p, start, p.index));
    }
    TRY_VOID(parse_source(p, insert, unplaced));
  }
  TRY_VOID(parse_trailing_clauses(p, insert));
  // Written after the statement, they read back there.
  ExprPtr node = ast::make_node(Kind::Insert, std::move(insert));
  return unplaced.empty() ? std::move(node) : make_annotated(std::move(node), std::move(unplaced));
}

}  // namespace trelvane::parser
