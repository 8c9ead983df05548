// From a statement's first token to its parser. ClickHouse keeps the statements it does not
// model as raw text; statement families whose grammar this build does not have yet report so.
#include <algorithm>

#include "parser/expressions/expression.h"
#include "parser/core/names.h"
#include "parser/ddl/ddl.h"
#include "parser/queries/query_clauses.h"
#include "parser/queries/query_statements.h"
#include "parser/core/statement.h"
#include "parser/core/token_cursor.h"

namespace trelvane::parser {
namespace {

using Handler = Result<ExprPtr> (*)(Parser&);

Result<ExprPtr> raw_capture(Parser& p) { return collect_raw_statement(p, p.index); }

// The dispatcher's own families and statement parsers of other grammars.
Result<ExprPtr> unbuilt(Parser& p, std::string_view statement) {
  return std::unexpected(not_supported_yet(p, std::string(statement) + " statement"));
}

bool update_before_semicolon(const Parser& p) noexcept {
  for (std::size_t i = p.index; i < p.tokens.size() && p.tokens[i].token_type != TT::Semicolon; ++i)
    if (p.tokens[i].token_type == TT::Update) return true;
  return false;
}

// REPLACE(...) is the string function; nothing after its ")" belongs to it.
Result<ExprPtr> parse_replace_call(Parser& p) {
  p.index += 2;
  std::vector<ExprPtr> args = TRY(parse_argument_expressions(p, 0));
  TRY(expect_token(p, TT::RParen));
  return make_function_expr("REPLACE", std::move(args));
}

// --- table A: first keywords parsed in their own families ---

std::optional<Result<ExprPtr>> dispatch_own_family(Parser& p) {
  const bool clickhouse = p.is(DialectType::ClickHouse);
  switch (p.current_type()) {
    case TT::Alter:
      if (clickhouse && ((p.peek_is(1, TT::Table) && update_before_semicolon(p)) || check_next_word(p, "USER"))) return raw_capture(p);
      return parse_alter_statement(p);
    case TT::Create:
      if (clickhouse && check_next_word(p, "USER")) return raw_capture(p);
      return parse_create_statement(p);
    case TT::Delete: return unbuilt(p, "DELETE");
    case TT::Drop: return parse_drop_statement(p);
    case TT::From: return parse_from_first_select(p);
    case TT::Hint: return parse_hinted_statement(p);
    case TT::Insert: return unbuilt(p, "INSERT");
    case TT::Replace:
      if (clickhouse && !p.peek_is(1, TT::LParen)) return raw_capture(p);
      if (p.peek_is(1, TT::LParen)) return parse_replace_call(p);
      return unbuilt(p, "REPLACE");
    case TT::Select: {
      auto select = parse_select(p);
      if (!select) return select;
      return parse_set_operations(p, std::move(*select));
    }
    case TT::Update: return unbuilt(p, "UPDATE");
    case TT::With: return parse_with_statement(p);
    default: return std::nullopt;
  }
}

// --- table B: pre-checks ---

std::optional<Result<ExprPtr>> dispatch_prechecks(Parser& p) {
  if (p.is(DialectType::TiDB) && check_word(p, "SPLIT")) return unbuilt(p, "SPLIT TABLE");
  if (p.is(DialectType::TiDB) && check_word(p, "FLASHBACK")) return unbuilt(p, "FLASHBACK");
  if (p.is(DialectType::Databricks) &&
      ((p.at(TT::Apply) && check_keyword_text_sequence(p, {"APPLY", "CHANGES", "INTO"})) ||
       check_keyword_text_sequence(p, {"AUTO", "CDC", "INTO"}) ||
       check_keyword_text_sequence(p, {"GENERATE", "symlink_format_manifest", "FOR", "TABLE"}) ||
       check_keyword_text_sequence(p, {"CONVERT", "TO", "DELTA"})))
    return collect_command_until_semicolon(p);
  return std::nullopt;
}

// --- table C: other first keywords ---

struct KeywordRow {
  TT token;
  std::string_view statement;
};

// Rows whose parser is the same in every dialect (ClickHouse raw captures come first).
constexpr KeywordRow kUnbuiltKeywords[] = {
    {TT::Begin, "BEGIN"},       {TT::Cache, "CACHE"},         {TT::Command, "COMMAND"},   {TT::Comment, "COMMENT"},
    {TT::Commit, "COMMIT"},     {TT::Prepare, "PREPARE"},     {TT::Copy, "COPY"},         {TT::Declare, "DECLARE"},
    {TT::Desc, "DESCRIBE"},     {TT::Describe, "DESCRIBE"},   {TT::Execute, "EXECUTE"},   {TT::For, "FOR"},
    {TT::Grant, "GRANT"},     {TT::Kill, "KILL"},         {TT::Load, "LOAD"},
    {TT::Merge, "MERGE"},       {TT::Pivot, "PIVOT"},         {TT::Pragma, "PRAGMA"},     {TT::Put, "PUT"},
    {TT::Refresh, "REFRESH"},   {TT::Revoke, "REVOKE"},       {TT::Rollback, "ROLLBACK"}, {TT::Set, "SET"},
    {TT::Show, "SHOW"},         {TT::Uncache, "UNCACHE"},     {TT::Unpivot, "UNPIVOT"},   {TT::Use, "USE"},
    {TT::Start, "START"},
};

// ClickHouse keeps these statements as text.
constexpr TT kClickHouseRawKeywords[] = {
    TT::Desc, TT::Describe, TT::Execute, TT::Grant, TT::Kill, TT::Revoke, TT::Set, TT::Settings, TT::System, TT::Check, TT::Show, TT::Use,
};

std::optional<Result<ExprPtr>> dispatch_other_keyword(Parser& p) {
  const TT t = p.current_type();
  const bool clickhouse = p.is(DialectType::ClickHouse);
  if (clickhouse && std::ranges::find(kClickHouseRawKeywords, t) != std::end(kClickHouseRawKeywords)) return raw_capture(p);
  switch (t) {
    case TT::LParen: return parse_parenthesized_statement(p);
    case TT::Database:
      if (!p.is(DialectType::Teradata)) return std::nullopt;
      {
        ++p.index;
        auto name = parse_name(p);
        if (!name) return std::unexpected(std::move(name.error()));
        ast::Use use;
        use.this_ = make_identifier(std::move(*name));
        return ast::make_node(Kind::Use, std::move(use));
      }
    case TT::End:
      if (p.is(DialectType::PostgreSQL)) return unbuilt(p, "END");
      ++p.index;
      return ast::make_node(Kind::Command, ast::Command{"END"});
    case TT::Execute:
      if (p.peek() && word_equals(p.peek()->text_view(), "IMMEDIATE")) return unbuilt(p, "EXECUTE IMMEDIATE");
      break;
    case TT::Exists:
      if (clickhouse && !p.peek_is(1, TT::LParen)) return raw_capture(p);
      return std::nullopt;
    case TT::Get:
      if (p.peek_is(1, TT::LParen)) return std::nullopt;
      return unbuilt(p, "GET");
    case TT::Lock:
      if (!p.is(DialectType::Teradata)) return std::nullopt;
      return unbuilt(p, "LOCKING");
    case TT::Rename:
      if (!p.is_any(DialectType::ClickHouse, DialectType::Teradata)) return std::nullopt;
      return unbuilt(p, "RENAME");
    case TT::Truncate:
      if (p.peek_is(1, TT::LParen)) return std::nullopt;
      return unbuilt(p, "TRUNCATE");
    case TT::Using: return collect_command_joined_by_spaces(p);
    case TT::Values:
      if (p.peek_is(1, TT::LParen) || p.peek_is(1, TT::String) || p.peek_is(1, TT::Number)) return parse_values_rows(p, true);
      return std::nullopt;
    case TT::Settings: case TT::System: case TT::Check: return std::nullopt;
    default: break;
  }
  const auto* row = std::ranges::find(kUnbuiltKeywords, t, &KeywordRow::token);
  if (row != std::end(kUnbuiltKeywords)) return unbuilt(p, row->statement);
  return std::nullopt;
}

// --- table D: words of a first Var token ---

enum class WordAction : std::uint8_t { Unbuilt, ClickHouseRawElseUnbuilt, ClickHouseRawElseContinue };

struct WordRow {
  std::string_view word;
  WordAction action;
  std::string_view statement;
};

constexpr WordRow kWordRows[] = {
    {"RM", WordAction::Unbuilt, "REMOVE"},
    {"REMOVE", WordAction::Unbuilt, "REMOVE"},
    {"CALL", WordAction::Unbuilt, "CALL"},
    {"OPEN", WordAction::Unbuilt, "OPEN"},
    {"EXCHANGE", WordAction::ClickHouseRawElseContinue, ""},
    {"EXPLAIN", WordAction::ClickHouseRawElseUnbuilt, "EXPLAIN"},
    {"LOCK", WordAction::Unbuilt, "LOCK/UNLOCK"},
    {"UNLOCK", WordAction::Unbuilt, "LOCK/UNLOCK"},
    {"ANALYZE", WordAction::Unbuilt, "ANALYZE"},
    {"PRINT", WordAction::ClickHouseRawElseUnbuilt, "PRINT"},
    {"WAITFOR", WordAction::Unbuilt, "WAITFOR"},
    {"BULK", WordAction::Unbuilt, "BULK INSERT"},
    {"RENAME", WordAction::ClickHouseRawElseContinue, ""},
};

// Dialects whose OPTIMIZE is a maintenance command.
bool optimize_is_command(const Parser& p) noexcept {
  return !p.options.dialect || p.is_any(DialectType::MySQL, DialectType::Spark, DialectType::Databricks, DialectType::Doris,
                                        DialectType::StarRocks, DialectType::SingleStore);
}

constexpr WordRow kLaterWordRows[] = {
    {"EXISTS", WordAction::ClickHouseRawElseContinue, ""},
    {"ATTACH", WordAction::ClickHouseRawElseUnbuilt, "ATTACH"},
};

constexpr WordRow kTailWordRows[] = {
    {"DETACH", WordAction::ClickHouseRawElseUnbuilt, "DETACH"},
    {"RESTORE", WordAction::ClickHouseRawElseUnbuilt, "RESTORE"},
    {"BACKUP", WordAction::ClickHouseRawElseContinue, ""},
    {"VACUUM", WordAction::Unbuilt, "VACUUM"},
    {"LIST", WordAction::Unbuilt, "LIST/LS"},
    {"LS", WordAction::Unbuilt, "LIST/LS"},
    {"INSTALL", WordAction::Unbuilt, "INSTALL"},
    {"FORCE", WordAction::Unbuilt, "FORCE INSTALL"},
    {"SUMMARIZE", WordAction::Unbuilt, "SUMMARIZE"},
};

constexpr WordRow kFinalWordRows[] = {
    {"PIVOT_WIDER", WordAction::Unbuilt, "PIVOT_WIDER"},
    {"LOOP", WordAction::Unbuilt, "LOOP"},
    {"REPEAT", WordAction::Unbuilt, "REPEAT"},
    {"WHILE", WordAction::Unbuilt, "WHILE"},
    {"UNLOAD", WordAction::Unbuilt, "UNLOAD"},
    {"EXPORT", WordAction::Unbuilt, "EXPORT"},
    {"DEALLOCATE", WordAction::Unbuilt, "DEALLOCATE"},
};

std::optional<Result<ExprPtr>> try_word_rows(Parser& p, std::span<const WordRow> rows) {
  const std::string_view text = p.current_text();
  for (const WordRow& row : rows) {
    if (!word_equals(text, row.word)) continue;
    const bool clickhouse = p.is(DialectType::ClickHouse);
    switch (row.action) {
      case WordAction::Unbuilt: return unbuilt(p, row.statement);
      case WordAction::ClickHouseRawElseUnbuilt: return clickhouse ? raw_capture(p) : unbuilt(p, row.statement);
      case WordAction::ClickHouseRawElseContinue:
        if (clickhouse) return raw_capture(p);
        continue;
    }
  }
  return std::nullopt;
}

std::optional<Result<ExprPtr>> dispatch_word(Parser& p) {
  if (auto r = try_word_rows(p, kWordRows)) return r;
  const std::string_view text = p.current_text();
  const bool clickhouse = p.is(DialectType::ClickHouse);
  if (word_equals(text, "OPTIMIZE")) {
    if (optimize_is_command(p)) return unbuilt(p, "OPTIMIZE");
    if (clickhouse) return raw_capture(p);
  }
  if (auto r = try_word_rows(p, kLaterWordRows)) return r;
  if (word_equals(text, "UNDROP")) {
    if (clickhouse) return raw_capture(p);
    if (p.is(DialectType::Snowflake)) return parse_undrop_statement(p);
  }
  if (auto r = try_word_rows(p, kTailWordRows)) return r;
  if (word_equals(text, "RESET")) {
    if (check_keyword_text_sequence(p, {"RESET", "SESSION", "AUTHORIZATION"})) return raw_capture(p);
    return unbuilt(p, "RESET");
  }
  return try_word_rows(p, kFinalWordRows);
}

}  // namespace

Result<ExprPtr> dispatch_statement(Parser& p) {
  while (p.consume(TT::Semicolon)) {
  }
  if (p.at_end()) return std::unexpected(make_parse_error(p, "Unexpected end of input"));
  if (p.is(DialectType::HANA) && check_word(p, "UPSERT")) return unbuilt(p, "UPSERT");
  if (auto r = dispatch_own_family(p)) return std::move(*r);
  if (auto r = dispatch_prechecks(p)) return std::move(*r);
  if (p.at(TT::Var)) {
    if (auto r = dispatch_word(p)) return std::move(*r);
  } else if (auto r = dispatch_other_keyword(p)) {
    return std::move(*r);
  }
  return parse_expression_statement(p);
}

Result<ExprPtr> parse_expression_statement(Parser& p) {
  std::vector<std::string> leading = p.current()->comments();
  ExprPtr expression = TRY(parse_expression(p));
  std::vector<std::string> trailing = previous_token_trailing_comments(p);
  ast::Alias alias;
  if (p.at(TT::Var) && !current_token_is_keyword(p)) {
    const SourceToken& name = p.tokens[p.index++];
    alias.alias = make_identifier(std::string(name.text_view()));
    alias.pre_alias_comments = std::move(trailing);
    alias.trailing_comments = name.trailing_comments();
    alias.this_ = std::move(expression);
    return ast::make_node(Kind::Alias, std::move(alias));
  }
  if (p.at(TT::As) || p.at(TT::Alias)) {
    alias.alias_keyword = std::string(p.tokens[p.index++].text_view());
    alias.alias_explicit_as = true;
    alias.pre_alias_comments = std::move(trailing);
    if (p.consume(TT::LParen)) {
      do alias.column_aliases.push_back(TRY(parse_identifier(p)));
      while (p.consume(TT::Comma));
      TRY(expect_token(p, TT::RParen));
      alias.trailing_comments = previous_token_trailing_comments(p);
    } else {
      alias.alias = TRY(parse_identifier(p));
      alias.trailing_comments = previous_token_trailing_comments(p);
      alias.trailing_comments.insert(alias.trailing_comments.end(), leading.begin(), leading.end());
    }
    alias.this_ = std::move(expression);
    return ast::make_node(Kind::Alias, std::move(alias));
  }
  if (at_clause_keyword(p)) return expression;
  const Kind k = expression->kind();
  if (!trailing.empty() && (k == Kind::Literal || k == Kind::Boolean || k == Kind::Null))
    return make_annotated(std::move(expression), std::move(trailing));
  if (!leading.empty()) return make_annotated(std::move(expression), std::move(leading));
  return expression;
}

}  // namespace trelvane::parser
