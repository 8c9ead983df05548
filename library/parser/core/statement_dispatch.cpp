// From a statement's first token to its parser: three tables in the order the dispatcher tries
// them (first keywords parsed in their own families, dialect pre-checks, the other keywords
// and the words of a first Var token). ClickHouse keeps the statements it does not model as
// raw text.
#include <algorithm>
#include <array>
#include <span>
#include <utility>

#include "core/dialect_families.h"
#include "parser/expressions/expression.h"
#include "parser/core/comment_ownership.h"
#include "parser/core/names.h"
#include "parser/ddl/ddl.h"
#include "parser/queries/query_clauses.h"
#include "parser/queries/query_statements.h"
#include "parser/queries/table_suffixes.h"
#include "parser/core/statement.h"
#include "parser/core/token_cursor.h"
#include "parser/statements/statement_clauses.h"
#include "parser/statements/statements.h"

namespace trelvane::parser {
namespace {

using Handler = Result<ExprPtr> (*)(Parser&);

Result<ExprPtr> raw_capture(Parser& p) { return collect_raw_statement(p, p.index); }

bool update_before_semicolon(const Parser& p) noexcept {
  for (std::size_t i = p.index; i < p.tokens.size() && p.tokens[i].token_type != TT::Semicolon; ++i)
    if (p.tokens[i].token_type == TT::Update) return true;
  return false;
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
    case TT::Delete:
      // MySQL's DELETE LOW_PRIORITY, QUICK and IGNORE, kept as written: read as a DELETE, the
      // word would name a table to delete from.
      if (p.options.dialect && kMySqlFamily.contains(*p.options.dialect) && p.peek() &&
          (word_equals(p.peek()->text_view(), "LOW_PRIORITY") || word_equals(p.peek()->text_view(), "QUICK") ||
           word_equals(p.peek()->text_view(), "IGNORE"))) {
        ++p.index;
        return collect_rendered_command(p);
      }
      return parse_delete(p);
    case TT::Drop: return parse_drop_statement(p);
    case TT::From: return parse_from_first_select(p);
    case TT::Hint: return parse_hinted_statement(p);
    case TT::Insert: return parse_insert(p);
    case TT::Replace:
      if (clickhouse && !p.peek_is(1, TT::LParen)) return raw_capture(p);
      return parse_replace(p);
    case TT::Select: {
      auto select = parse_select(p);
      if (!select) return select;
      return parse_set_operations(p, std::move(*select));
    }
    case TT::Table: {
      if (!at_table_query(p)) return std::nullopt;
      auto query = parse_table_query(p);
      if (!query) return query;
      return parse_set_operations(p, std::move(*query));
    }
    case TT::Update: return parse_update(p);
    case TT::With: return parse_with_statement(p);
    default: return std::nullopt;
  }
}

// --- table B: pre-checks ---

std::optional<Result<ExprPtr>> dispatch_prechecks(Parser& p) {
  if (p.is(DialectType::TiDB) && check_word(p, "SPLIT")) return parse_split_table(p);
  if (p.is(DialectType::TiDB) && check_word(p, "FLASHBACK")) return parse_flashback_table(p);
  if (p.is(DialectType::Databricks) &&
      ((p.at(TT::Apply) && check_keyword_text_sequence(p, {"APPLY", "CHANGES", "INTO"})) ||
       check_keyword_text_sequence(p, {"AUTO", "CDC", "INTO"}) ||
       check_keyword_text_sequence(p, {"GENERATE", "symlink_format_manifest", "FOR", "TABLE"}) ||
       check_keyword_text_sequence(p, {"CONVERT", "TO", "DELTA"})))
    return collect_command_until_semicolon(p);
  return std::nullopt;
}

// --- table C: other first keywords ---

// A statement reader, called on its first keyword or, with `advance`, after it.
struct KeywordRow {
  TT token;
  Handler handler;
  bool advance = false;
};


// DECLARE that names nothing is no statement.
Result<ExprPtr> parse_declare_statement(Parser& p) {
  ExprPtr declare = TRY(try_parse_declare(p));
  if (!declare) return std::unexpected(make_parse_error(p, "Failed to parse DECLARE statement"));
  return declare;
}

// Rows whose parser is the same in every dialect (ClickHouse raw captures come first).
constexpr KeywordRow kKeywordRows[] = {
    {TT::Begin, parse_begin},          {TT::Cache, parse_cache},
    {TT::Command, collect_rendered_command, true},
    {TT::Comment, parse_comment_on},   {TT::Commit, parse_commit},
    {TT::Prepare, parse_prepare},      {TT::Copy, parse_copy},
    {TT::Declare, parse_declare_statement, true},
    {TT::Desc, parse_describe_statement}, {TT::Describe, parse_describe_statement},
    {TT::Execute, parse_execute},      {TT::For, parse_for_loop, true},
    {TT::Grant, parse_grant},          {TT::Kill, parse_kill},
    {TT::Load, parse_load_data},       {TT::Merge, parse_merge, true},
    {TT::Pragma, parse_pragma},
    {TT::Put, parse_put},              {TT::Refresh, parse_refresh_statement, true},
    {TT::Revoke, parse_revoke},        {TT::Rollback, parse_rollback},
    {TT::Set, parse_set_statement},    {TT::Show, parse_show_statement},
    {TT::Uncache, parse_uncache},
    {TT::Use, parse_use},              {TT::Start, parse_start_transaction},
    // Savepoints and cursor fetches have no tree of their own: kept as written, never read as
    // an expression with an alias.
    {TT::Savepoint, raw_capture},      {TT::Fetch, raw_capture},
};

// ClickHouse keeps these statements as text.
constexpr TT kClickHouseRawKeywords[] = {
    TT::Desc, TT::Describe, TT::Execute, TT::Grant, TT::Kill, TT::Revoke, TT::Set, TT::Settings, TT::System, TT::Check, TT::Show, TT::Use,
};

Result<ExprPtr> run_row(Parser& p, Handler handler, bool advance) {
  if (advance) ++p.index;
  return handler(p);
}

std::optional<Result<ExprPtr>> dispatch_other_keyword(Parser& p) {
  const TT t = p.current_type();
  const bool clickhouse = p.is(DialectType::ClickHouse);
  if (clickhouse && std::ranges::find(kClickHouseRawKeywords, t) != std::end(kClickHouseRawKeywords)) return raw_capture(p);
  switch (t) {
    case TT::LParen: return parse_parenthesized_statement(p);
    // PostgreSQL's CLUSTER [VERBOSE] [t [USING i]] orders a table's rows by an index; kept as
    // written, never read as a column and its alias.
    case TT::Cluster:
      if (!p.is(DialectType::PostgreSQL)) return std::nullopt;
      return raw_capture(p);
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
    case TT::Declare:
      if (p.is(DialectType::Snowflake) && declare_block_follows(p)) return collect_command_through_block_end(p);
      break;
    case TT::End:
      if (p.is(DialectType::PostgreSQL)) return parse_end_transaction(p);
      ++p.index;
      return ast::make_node(Kind::Command, ast::Command{"END"});
    case TT::Execute:
      if (p.peek() && word_equals(p.peek()->text_view(), "IMMEDIATE")) return run_row(p, collect_rendered_command, true);
      break;
    case TT::Exists:
      if (clickhouse && !p.peek_is(1, TT::LParen)) return raw_capture(p);
      return std::nullopt;
    case TT::Get:
      if (p.peek_is(1, TT::LParen)) return std::nullopt;
      return parse_get(p);
    case TT::If:
      // The T-SQL procedural IF at a statement's start: its text, or DROP TABLE IF EXISTS.
      if (!p.is_any(DialectType::TSQL, DialectType::Fabric)) return std::nullopt;
      {
        const std::size_t start = p.index++;
        auto statement = try_parse_if_function_or_statement(p);
        if (!statement || *statement) return statement;
        // IF @a = 1 SELECT 1 ELSE SELECT 2: a condition without parentheses is no IF(...) call.
        if (!p.at_end() && !p.at(TT::LParen) && !p.at(TT::Semicolon) && !p.at(TT::Eof)) return parse_if_statement_text(p);
        p.index = start;
        return std::nullopt;
      }
    case TT::Lock:
      if (!p.is(DialectType::Teradata)) return std::nullopt;
      return parse_locking_statement(p);
    case TT::Rename:
      if (p.is_any(DialectType::ClickHouse, DialectType::Teradata)) return run_row(p, collect_rendered_command, true);
      if (p.options.dialect && kMySqlFamily.contains(*p.options.dialect) && p.peek_is(1, TT::Table)) return parse_rename_table(p);
      return std::nullopt;
    case TT::Truncate:
      if (p.peek_is(1, TT::LParen)) return std::nullopt;
      return parse_truncate(p);
    case TT::Using: return collect_command_joined_by_spaces(p);
    case TT::Pivot: case TT::Unpivot: ++p.index; return parse_pivot_statement(p, t == TT::Unpivot);
    case TT::Values:
      if (p.peek_is(1, TT::LParen) || p.peek_is(1, TT::String) || p.peek_is(1, TT::Number)) return parse_values_rows(p, true);
      return std::nullopt;
    case TT::Settings: case TT::System: case TT::Check: return std::nullopt;
    default: break;
  }
  const auto* row = std::ranges::find(kKeywordRows, t, &KeywordRow::token);
  if (row != std::end(kKeywordRows)) return run_row(p, row->handler, row->advance);
  return std::nullopt;
}

// --- table D: words of a first Var token ---

enum class WordAction : std::uint8_t { Handle, ClickHouseRawElseHandle, ClickHouseRawElseContinue };

struct WordRow {
  std::string_view word;
  WordAction action;
  Handler handler = nullptr;
  bool advance = false;
};

Result<ExprPtr> parse_attach(Parser& p) { return parse_attach_detach(p, true); }
Result<ExprPtr> parse_detach(Parser& p) { return parse_attach_detach(p, false); }
Result<ExprPtr> parse_plain_install(Parser& p) { return parse_install(p, false); }

constexpr WordRow kWordRows[] = {
    {"RM", WordAction::Handle, parse_remove},
    {"REMOVE", WordAction::Handle, parse_remove},
    {"CALL", WordAction::Handle, parse_call},
    {"OPEN", WordAction::Handle, collect_rendered_command, true},
    {"EXCHANGE", WordAction::ClickHouseRawElseContinue},
    {"EXPLAIN", WordAction::ClickHouseRawElseHandle, parse_describe_statement},
    {"LOCK", WordAction::Handle, collect_rendered_command, true},
    {"UNLOCK", WordAction::Handle, collect_rendered_command, true},
    {"ANALYZE", WordAction::Handle, parse_analyze, true},
    {"PRINT", WordAction::ClickHouseRawElseHandle, collect_rendered_command, true},
    {"WAITFOR", WordAction::Handle, collect_rendered_command, true},
    {"BULK", WordAction::Handle, collect_rendered_command, true},
    {"RENAME", WordAction::ClickHouseRawElseContinue},
};

// Dialects whose OPTIMIZE is a maintenance command.
bool optimize_is_command(const Parser& p) noexcept {
  return !p.options.dialect || p.is_any(DialectType::MySQL, DialectType::Spark, DialectType::Databricks, DialectType::Doris,
                                        DialectType::StarRocks, DialectType::SingleStore);
}

constexpr WordRow kLaterWordRows[] = {
    {"EXISTS", WordAction::ClickHouseRawElseContinue},
    {"ATTACH", WordAction::ClickHouseRawElseHandle, parse_attach, true},
};

constexpr WordRow kTailWordRows[] = {
    {"DETACH", WordAction::ClickHouseRawElseHandle, parse_detach, true},
    {"RESTORE", WordAction::ClickHouseRawElseHandle, collect_plain_command, true},
    {"BACKUP", WordAction::ClickHouseRawElseContinue},
    {"VACUUM", WordAction::Handle, collect_plain_command, true},
    {"LIST", WordAction::Handle, collect_plain_command, true},
    {"LS", WordAction::Handle, collect_plain_command, true},
    {"INSTALL", WordAction::Handle, parse_plain_install, true},
    {"FORCE", WordAction::Handle, parse_force_statement, true},
    {"SUMMARIZE", WordAction::Handle, parse_summarize, true},
};

constexpr WordRow kFinalWordRows[] = {
    {"LOOP", WordAction::Handle, collect_rendered_command, true},
    {"REPEAT", WordAction::Handle, collect_rendered_command, true},
    {"WHILE", WordAction::Handle, collect_rendered_command, true},
    {"UNLOAD", WordAction::Handle, parse_unload},
    {"EXPORT", WordAction::Handle, parse_export_data},
    {"IMPORT", WordAction::Handle, parse_import},
    {"DEALLOCATE", WordAction::Handle, parse_deallocate},
    // Transaction, cursor, notification and cache statements kept as written: read as
    // expressions they would come back as "WORD AS name".
    {"RELEASE", WordAction::Handle, raw_capture},
    {"SAVE", WordAction::Handle, raw_capture},
    {"CLOSE", WordAction::Handle, raw_capture},
    {"MOVE", WordAction::Handle, raw_capture},
    {"LISTEN", WordAction::Handle, raw_capture},
    {"UNLISTEN", WordAction::Handle, raw_capture},
    {"NOTIFY", WordAction::Handle, raw_capture},
    {"DISCARD", WordAction::Handle, raw_capture},
    {"UNSET", WordAction::Handle, raw_capture},
    {"FLUSH", WordAction::Handle, raw_capture},
    {"REINDEX", WordAction::Handle, raw_capture},
    {"PURGE", WordAction::Handle, raw_capture},
};

std::optional<Result<ExprPtr>> try_word_rows(Parser& p, std::span<const WordRow> rows) {
  const std::string_view text = p.current_text();
  for (const WordRow& row : rows) {
    if (!word_equals(text, row.word)) continue;
    const bool clickhouse = p.is(DialectType::ClickHouse);
    switch (row.action) {
      case WordAction::Handle: return run_row(p, row.handler, row.advance);
      case WordAction::ClickHouseRawElseHandle: return clickhouse ? raw_capture(p) : run_row(p, row.handler, row.advance);
      case WordAction::ClickHouseRawElseContinue:
        if (clickhouse) return raw_capture(p);
        continue;
    }
  }
  return std::nullopt;
}

// Scripting statements of one dialect family (and of the generic dialect, which reads back what
// it writes), kept as written: read as expressions, RESIGNAL c would come back as RESIGNAL AS c,
// GOTO Branch as GOTO AS Branch and RAISERROR(...) as a call of a function.
struct ScriptStatementRow {
  std::string_view word;
  DialectSet dialects;
};
constexpr DialectSet kScriptTsql = kTsqlFamily | DialectSet{DialectType::Generic};
constexpr ScriptStatementRow kScriptStatements[] = {
    {"SIGNAL", kMySqlFamily | DialectSet{DialectType::Generic}},
    {"RESIGNAL", kMySqlFamily | DialectSet{DialectType::Generic}},
    {"GOTO", kScriptTsql},
    {"RAISERROR", kScriptTsql},
    {"THROW", kScriptTsql},
    {"RETURN", kScriptTsql | DialectSet{DialectType::BigQuery}},
    {"LET", DialectSet{DialectType::Snowflake, DialectType::Generic}},
};

// T-SQL's batch separator, GO or GO followed by a count, as a statement of its own: before a
// ";" or the end, or alone on its line (where the next statement follows without a ";").
bool at_batch_separator(const Parser& p) {
  if (!check_word(p, "GO")) return false;
  const std::size_t after = p.index + (p.peek_is(1, TT::Number) ? 2 : 1);
  return after >= p.token_count || p.tokens[after].token_type == TT::Semicolon || p.tokens[after].token_type == TT::Eof ||
         at_tsql_batch_separator_line(p);
}

Result<ExprPtr> parse_batch_separator(Parser& p) {
  std::string text(p.tokens[p.index++].text_view());
  text = ascii_upper(text);
  if (p.at(TT::Number)) text += " " + std::string(p.tokens[p.index++].text_view());
  return command_node(std::move(text));
}

std::optional<Result<ExprPtr>> try_script_statement(Parser& p) {
  const DialectType dialect = p.options.dialect.value_or(DialectType::Generic);
  const std::string_view text = p.current_text();
  for (const ScriptStatementRow& row : kScriptStatements)
    if (word_equals(text, row.word) && row.dialects.contains(dialect)) return run_row(p, collect_rendered_command, true);
  if (!kScriptTsql.contains(dialect)) return std::nullopt;
  if (at_batch_separator(p)) return parse_batch_separator(p);
  // A T-SQL label, "Name:", with the statement it marks: read as an expression it would be a
  // JSON path of the name (as the generic dialect reads it).
  if (dialect != DialectType::Generic && p.peek_is(1, TT::Colon)) return run_row(p, collect_plain_command, true);
  return std::nullopt;
}

std::optional<Result<ExprPtr>> dispatch_word(Parser& p) {
  if (auto r = try_script_statement(p)) return r;
  if (auto r = try_word_rows(p, kWordRows)) return r;
  const std::string_view text = p.current_text();
  const bool clickhouse = p.is(DialectType::ClickHouse);
  // T-SQL's database console commands are statements of its own, kept as written; read as an
  // expression DBCC CHECKDB would come back as a column and its alias.
  if (word_equals(text, "DBCC") && p.is_any(DialectType::TSQL, DialectType::Fabric))
    return run_row(p, collect_rendered_command, true);
  // PostgreSQL's DO runs an anonymous code block, a string in the block's own language: kept as
  // written, never read as a column and its alias.
  if (word_equals(text, "DO") && p.is(DialectType::PostgreSQL)) return raw_capture(p);
  // PostgreSQL spells ANALYZE both ways; read as an expression ANALYSE t would come back as an alias.
  if (word_equals(text, "ANALYSE") && p.is(DialectType::PostgreSQL)) return run_row(p, parse_analyze, true);
  if (word_equals(text, "OPTIMIZE")) {
    if (optimize_is_command(p)) return run_row(p, collect_rendered_command, true);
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
    return run_row(p, collect_plain_command, true);
  }
  if (word_equals(text, "PIVOT_WIDER")) {
    ++p.index;
    return parse_pivot_statement(p, false);
  }
  return try_word_rows(p, kFinalWordRows);
}

}  // namespace

namespace {

constexpr char fold_word_char(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Words ordered by length, then with their ASCII letters compared without case: most steps of
// a search settle on the length alone.
constexpr bool word_less(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return a.size() < b.size();
  for (std::size_t i = 0; i < a.size(); ++i)
    if (fold_word_char(a[i]) != fold_word_char(b[i])) return fold_word_char(a[i]) < fold_word_char(b[i]);
  return false;
}

constexpr std::string_view kOtherStatementWords[] = {
    "OPTIMIZE", "UNDROP", "RESET", "PIVOT_WIDER", "USE", "END",
    // The words the first table dispatches by token, where a dialect reads them as names too.
    "ALTER", "CREATE", "DELETE", "DROP", "FROM", "INSERT", "REPLACE", "SELECT", "UPDATE", "WITH"};

// Every word that opens a statement, sorted at compile time: the generator asks for each name
// that opens its text.
constexpr auto kStatementWords = [] {
  std::array<std::string_view, std::size(kWordRows) + std::size(kLaterWordRows) + std::size(kTailWordRows) +
                                   std::size(kFinalWordRows) + std::size(kOtherStatementWords)>
      words{};
  std::size_t n = 0;
  for (std::span<const WordRow> rows : {std::span<const WordRow>(kWordRows), std::span<const WordRow>(kLaterWordRows),
                                        std::span<const WordRow>(kTailWordRows), std::span<const WordRow>(kFinalWordRows)})
    for (const WordRow& row : rows) words[n++] = row.word;
  for (std::string_view other : kOtherStatementWords) words[n++] = other;
  std::ranges::sort(words, word_less);
  return words;
}();

}  // namespace

bool is_statement_word(std::string_view word) noexcept {
  return std::ranges::binary_search(kStatementWords, word, word_less);
}

bool is_script_statement_word(DialectType dialect, std::string_view word) noexcept {
  if (kScriptTsql.contains(dialect) && word_equals(word, "GO")) return true;
  return std::ranges::any_of(kScriptStatements, [&](const ScriptStatementRow& row) {
    return word_equals(word, row.word) && row.dialects.contains(dialect);
  });
}

bool is_statement_keyword(DialectType dialect, TT type) noexcept {
  if (std::ranges::find(kKeywordRows, type, &KeywordRow::token) != std::end(kKeywordRows)) return true;
  if (dialect == DialectType::ClickHouse && std::ranges::find(kClickHouseRawKeywords, type) != std::end(kClickHouseRawKeywords))
    return true;
  // The first keywords the dispatcher takes before its table, some only before some token.
  static constexpr tokens::TokenTypeSet kOthers = {TT::End,   TT::Get,   TT::Truncate, TT::Using,
                                                   TT::Pivot, TT::Unpivot, TT::Values};
  if (kOthers.contains(type)) return true;
  switch (type) {
    case TT::Database: case TT::Lock: return dialect == DialectType::Teradata;
    case TT::If: return dialect == DialectType::TSQL || dialect == DialectType::Fabric;
    case TT::Rename: return dialect == DialectType::ClickHouse || dialect == DialectType::Teradata;
    case TT::Exists: return dialect == DialectType::ClickHouse;
    case TT::Cluster: case TT::Table: return dialect == DialectType::PostgreSQL;
    default: return false;
  }
}

Result<ExprPtr> dispatch_statement(Parser& p) {
  while (p.consume(TT::Semicolon)) {
  }
  if (p.at_end()) return std::unexpected(make_parse_error(p, "Unexpected end of input"));
  if (p.is(DialectType::HANA) && check_word(p, "UPSERT")) return parse_upsert(p);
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
  ExprPtr expression = TRY(parse_aliasable_item(p));
  // A leading comment no operator took is the statement's, never the next statement's.
  for (std::string& c : std::exchange(p.pending_comments, {}))
    if (std::ranges::find(leading, c) == leading.end()) leading.push_back(std::move(c));
  std::vector<std::string> trailing = previous_token_trailing_comments(p);
  ast::Alias alias;
  // The alias takes over the comments after the expression: its last node keeps no second copy.
  const bool aliased =
      (p.at(TT::Var) && !current_token_is_keyword(p) && !at_tsql_batch_separator_line(p)) || p.at(TT::As) || p.at(TT::Alias);
  if (aliased) {
    // So do the comments the expression's last nodes hold: the alias writes them after its name,
    // where they read back as its own.
    // A comment after the expression that a node holds is one of those, once for each copy.
    std::vector<std::string> held = comments_held_on_right_edge(*expression);
    std::vector<bool> matched(held.size(), false);
    const std::size_t held_count = held.size();
    for (std::string& c : trailing) {
      std::size_t i = 0;
      while (i < held_count && (matched[i] || held[i] != c)) ++i;
      if (i < held_count) matched[i] = true;
      else held.push_back(std::move(c));
    }
    trailing = std::move(held);
    // The alias also owns the leading comment, after its name, unless the first operand keeps it
    // (a leading comment the reader moved to the right operand of AND or OR moves on to the alias).
    take_comments_from_right_edge(expression, trailing);
    take_comments_from_right_edge(expression, leading);
    drop_comments_held_at_left_edge(*expression, leading);
  }
  if (p.at(TT::Var) && !current_token_is_keyword(p) && !at_tsql_batch_separator_line(p)) {
    const SourceToken& name = p.tokens[p.index++];
    alias.alias = make_identifier(std::string(name.text_view()));
    alias.pre_alias_comments = std::move(trailing);
    alias.trailing_comments = name.trailing_comments();
    alias.trailing_comments.insert(alias.trailing_comments.end(), leading.begin(), leading.end());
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
    } else {
      alias.alias = TRY(parse_identifier(p));
    }
    alias.trailing_comments = previous_token_trailing_comments(p);
    alias.trailing_comments.insert(alias.trailing_comments.end(), leading.begin(), leading.end());
    alias.this_ = std::move(expression);
    return ast::make_node(Kind::Alias, std::move(alias));
  }
  if (at_clause_keyword(p)) return expression;
  // The statement keeps the comments around the expression that no node on its edges holds
  // (a leading comment may have moved to the right operand of AND or OR).
  drop_comments_held_at_left_edge(*expression, leading);
  drop_comments_held_once(*expression, trailing, leading);
  trailing.insert(trailing.end(), leading.begin(), leading.end());
  return trailing.empty() ? std::move(expression) : make_annotated(std::move(expression), std::move(trailing));
}

}  // namespace trelvane::parser
