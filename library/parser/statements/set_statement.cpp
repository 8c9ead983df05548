// SET: assignments of settings and variables with their scope words, SESSION AUTHORIZATION,
// CHARACTER SET, NAMES, TRANSACTION, the T-SQL STATISTICS and IDENTITY_INSERT forms and the
// Teradata QUERY_BAND.
#include "core/names.h"
#include "parser/core/comment_ownership.h"
#include "parser/core/names.h"
#include "parser/core/statement.h"
#include "parser/core/token_cursor.h"
#include "parser/expressions/expression.h"
#include "parser/statements/statement_clauses.h"
#include "parser/statements/statements.h"
#include "parser/types/data_type_forms.h"

namespace trelvane::parser {
namespace {


ast::SetItem make_item(ExprPtr name, ExprPtr value, std::optional<std::string> kind = std::nullopt, bool no_equals = false) {
  ast::SetItem item;
  item.name = std::move(name);
  item.value_ = std::move(value);
  item.kind = std::move(kind);
  item.no_equals = no_equals;
  return item;
}

ExprPtr set_statement(std::vector<ast::SetItem> items) {
  return ast::make_node(Kind::SetStatement, ast::SetStatement{std::move(items)});
}

bool at_on_or_off(const Parser& p) noexcept { return p.at(TT::On) || check_token_text(p, "OFF"); }

// DEFAULT, or one operand.
Result<ExprPtr> parse_default_or_operand(Parser& p) {
  if (p.consume(TT::Default)) return identifier_node("DEFAULT");
  return parse_guarded_operand(p);
}

// A part of a target name as written: a typed number (999L, which reads as 999::BIGINT) is
// its text, not the cast it reads as, which no name reads back from, and a quoted part keeps
// its quotes (n."a b" is no n.a b, n."" no n., @'' no @).
Result<std::string> name_part_text(Parser& p, bool keep_quotes = true) {
  if (p.at_end()) return std::unexpected(end_of_input_error(p));
  const SourceToken& token = p.tokens[p.index++];
  const bool quoted = token.token_type == TT::QuotedIdentifier || token.token_type == TT::String;
  const bool as_written = token.token_type == TT::Number || (keep_quotes && quoted);
  return as_written ? token_source_text(p, token) : std::string(token.text_view());
}

// The text of the token after a "." or ":" that continues a target name.
Result<std::string> continuation_text(Parser& p, bool keep_quotes = true) {
  if (p.at(TT::Eof)) return std::unexpected(end_of_input_error(p));
  // A name goes on with a name or a number: b. = c and b.'' c have no part after the dot.
  if (!p.at_end() && !is_name_kind(p.current_type()) && !current_token_is_keyword(p) && !p.at(TT::Number))
    return std::unexpected(make_parse_error(p, "Expected identifier after dot"));
  return name_part_text(p, keep_quotes);
}

Result<std::string> parse_dotted_continuation(Parser& p, std::string name) {
  while (p.consume(TT::Dot)) name += "." + TRY(continuation_text(p));
  return name;
}

// (a, b): a tuple of columns made from whatever tokens stand in the list.
Result<ExprPtr> parse_target_tuple(Parser& p) {
  ++p.index;
  std::vector<ExprPtr> columns;
  do {
    const bool quoted = p.at(TT::QuotedIdentifier);
    std::string name = TRY(continuation_text(p, false));
    columns.push_back(make_column(quoted ? make_quoted_identifier(std::move(name)) : make_identifier(std::move(name))));
  } while (p.consume(TT::Comma));
  TRY(expect_token(p, TT::RParen));
  return ast::make_node(Kind::Tuple, ast::Tuple{std::move(columns)});
}

Result<ExprPtr> parse_set_target(Parser& p) {
  if (p.consume(TT::DAt)) return identifier_node("@" + TRY(name_part_text(p)));
  if (p.consume(TT::AtAt)) return identifier_node("@@" + TRY(parse_dotted_continuation(p, TRY(name_part_text(p)))));
  if (p.at(TT::LParen)) return parse_target_tuple(p);
  // A string names nothing here: its text without its quotes would read back as other words.
  const bool quoted = p.at(TT::QuotedIdentifier);
  if (!p.at_end() && is_quoted_kind(p.current_type()) && !quoted)
    return std::unexpected(make_parse_error(p, "Expected a name to set, not a string"));
  const std::size_t start = p.index;
  std::string name = TRY(parse_dotted_continuation(p, TRY(name_part_text(p))));
  // A colon joins the name only to a word after it: before punctuation (a: >=) the joined
  // text would read back as other tokens (SingleStore's :>).
  auto word_after_colon = [&] {
    const SourceToken* next = p.peek();
    const std::string_view text = next ? next->text_view() : std::string_view();
    const char c = text.empty() ? '\0' : text.front();
    return ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || (c >= '0' && c <= '9') || c == '_';
  };
  while (p.at(TT::Colon) && word_after_colon()) {
    ++p.index;
    name += ":" + TRY(continuation_text(p));
  }
  // A quoted name alone keeps its quotes.
  if (quoted && p.index == start + 1)
    return ast::make_node(Kind::Identifier, make_quoted_identifier(std::string(p.tokens[start].text_view())));
  return identifier_node(std::move(name));
}

// The characteristics after TRANSACTION: runs of words joined by blanks, runs by ", ".
std::string parse_transaction_characteristics(Parser& p) {
  std::string text;
  do {
    std::string run;
    for (;;) {
      const TT t = p.current_type();
      const bool word = !p.at_end() && (is_name_kind(t) || t == TT::Only || t == TT::Repeatable || is_unreserved_keyword_token(p));
      if (!word) break;
      if (!run.empty()) run += ' ';
      run += p.tokens[p.index++].text_view();
    }
    if (run.empty()) continue;
    if (!text.empty()) text += ", ";
    text += run;
  } while (p.consume(TT::Comma));
  return text;
}

// VAR or VARIABLE before a name that is assigned (not itself assigned: SET variable = 1).
bool at_variable_word(const Parser& p) noexcept {
  if (!p.at(TT::Var)) return false;
  const std::string upper = ascii_upper(p.current_text());
  const SourceToken* next = p.peek();
  return (upper == "VAR" || upper == "VARIABLE") && next && next->token_type != TT::Eq &&
         next->token_type != TT::ColonEq && next->token_type != TT::To;
}

// A later item may carry its own VARIABLE, as the DuckDB, Spark and Databricks writers write
// it before every variable item.
std::optional<std::string> parse_scope_word(Parser& p, std::optional<std::string>& pending, bool first) {
  // LOCAL is a keyword token; the other scope words are plain words.
  for (std::string_view w : kSetScopeWords)
    if (w == "LOCAL" ? p.consume(TT::Local) : match_word(p, w)) return std::string(w);
  if (!first && at_variable_word(p)) {
    ++p.index;
    return "VARIABLE";
  }
  return std::exchange(pending, std::nullopt);
}

bool has_no_value(const ast::SetItem& item) {
  const auto* name = item.value_->try_as<ast::Identifier>();
  return name && name->name.empty();
}

// The words of an item from the token at `first` (SET or ",", its scope, its name, "=") keep
// no comment: its value, read from `value_start`, keeps theirs after its own. An item without
// a value (SET NOCOUNT ON) leaves them in `loose`, for the statement.
ast::SetItem with_comments_of_words(const Parser& p, std::size_t first, std::size_t value_start, ast::SetItem item,
                                    std::vector<std::string>& loose) {
  if (!p.text_has_comments) return item;
  if (has_no_value(item)) {
    std::ranges::move(comments_around_words(p, first, p.index), std::back_inserter(loose));
    return item;
  }
  std::vector<std::string> words = comments_around_words(p, first, value_start);
  item.value_ = with_unheld_trailing_comments(p, std::move(item.value_));
  keep_comments_before_source(item.value_, std::move(words));
  return item;
}

// One assignment after its scope word; its value by the token after the target, read from
// `value_start`.
Result<ast::SetItem> read_assignment(Parser& p, std::optional<std::string> kind, std::size_t& value_start) {
  ExprPtr name = TRY(parse_set_target(p));
  const TT t = p.current_type();
  value_start = p.index;
  if (p.at_end() || t == TT::Comma || t == TT::Semicolon || t == TT::Eof)
    return make_item(std::move(name), identifier_node(""), std::move(kind));
  if (t == TT::Eq || t == TT::ColonEq || t == TT::To) {
    value_start = ++p.index;
    ExprPtr value;
    if (at_on_or_off(p)) {
      value = ast::make_node(Kind::Identifier, identifier_from_token(p.tokens[p.index++], false));
    } else if (p.consume(TT::Default)) {
      value = identifier_node("DEFAULT");
    } else {
      value = TRY(parse_expression(p));
    }
    return make_item(std::move(name), std::move(value), std::move(kind));
  }
  const bool quoted_name = name->kind() == Kind::Identifier && name->as<ast::Identifier>().quoted;
  if (at_on_or_off(p) && !quoted_name) {
    // SET NOCOUNT ON names the item after both words.
    std::string word(p.tokens[p.index++].text_view());
    value_start = p.index;
    if (name->kind() == Kind::Identifier) word = name->as<ast::Identifier>().name + " " + word;
    return make_item(identifier_node(std::move(word)), identifier_node(""), std::move(kind));
  }
  // A quoted name keeps its quotes: ON or OFF is its value.
  if (at_on_or_off(p))
    return make_item(std::move(name), ast::make_node(Kind::Identifier, identifier_from_token(p.tokens[p.index++], false)),
                     std::move(kind), true);
  return make_item(std::move(name), TRY(parse_expression(p)), std::move(kind), true);
}

Result<ast::SetItem> parse_assignment(Parser& p, std::optional<std::string> kind, std::size_t first,
                                     std::vector<std::string>& loose) {
  std::size_t value_start = 0;
  ast::SetItem item = TRY(read_assignment(p, std::move(kind), value_start));
  return with_comments_of_words(p, first, value_start, std::move(item), loose);
}

Result<ExprPtr> parse_assignments(Parser& p, std::size_t start) {
  std::optional<std::string> pending;
  if (at_variable_word(p)) {
    ++p.index;
    pending = "VARIABLE";
  }
  std::vector<ast::SetItem> items;
  std::vector<std::string> loose;  // the comments of items that hold no value
  do {
    const std::size_t first = items.empty() ? start : p.index;
    std::optional<std::string> kind = parse_scope_word(p, pending, items.empty());
    if (p.consume(TT::Transaction)) {
      // Its characteristics are words kept as text: the statement keeps their comments.
      std::ranges::move(comments_around_words(p, first, p.index), std::back_inserter(loose));
      const std::size_t words = p.index;
      items.push_back(make_item(identifier_node("TRANSACTION"), identifier_node(parse_transaction_characteristics(p)), std::move(kind)));
      std::ranges::move(comments_around_words(p, words, p.index), std::back_inserter(loose));
      break;
    }
    items.push_back(TRY(parse_assignment(p, std::move(kind), first, loose)));
  } while (p.consume(TT::Comma));
  ExprPtr statement = set_statement(std::move(items));
  return loose.empty() ? statement : make_annotated(std::move(statement), std::move(loose));
}

Result<std::optional<ExprPtr>> parse_session_authorization(Parser& p) {
  std::optional<std::string> kind;
  if (match_keyword_sequence(p, {"LOCAL", "SESSION", "AUTHORIZATION"})) {
    kind = "LOCAL";
  } else if (match_keyword_sequence(p, {"SESSION", "SESSION", "AUTHORIZATION"})) {
    kind = "SESSION";
  } else if (!match_keyword_sequence(p, {"SESSION", "AUTHORIZATION"})) {
    return std::nullopt;
  }
  if (p.at_end() || p.at(TT::Semicolon) || p.at(TT::Eof))
    return std::unexpected(make_parse_error(p, "Expected user name or DEFAULT after SET SESSION AUTHORIZATION"));
  ExprPtr value = TRY(parse_default_or_operand(p));
  std::vector<ast::SetItem> items;
  items.push_back(make_item(identifier_node("SESSION AUTHORIZATION"), std::move(value), std::move(kind), true));
  return set_statement(std::move(items));
}

Result<ExprPtr> parse_identity_insert(Parser& p) {
  ExprPtr table = ast::make_node(Kind::Table, TRY(parse_table_ref(p)));
  if (!at_on_or_off(p)) return std::unexpected(make_parse_error(p, "Expected ON or OFF after SET IDENTITY_INSERT table"));
  std::vector<ExprPtr> pair;
  pair.push_back(std::move(table));
  pair.push_back(identifier_node(ascii_upper(p.tokens[p.index++].text_view())));
  std::vector<ast::SetItem> items;
  items.push_back(make_item(identifier_node("IDENTITY_INSERT"), ast::make_node(Kind::Tuple, ast::Tuple{std::move(pair)}),
                            std::nullopt, true));
  return set_statement(std::move(items));
}

Result<ExprPtr> parse_names(Parser& p) {
  std::vector<ast::SetItem> items;
  items.push_back(make_item(identifier_node("NAMES"), TRY(parse_default_or_operand(p))));
  if (match_word(p, "COLLATE")) items.push_back(make_item(identifier_node("COLLATE"), TRY(parse_guarded_operand(p))));
  return set_statement(std::move(items));
}

// SET QUERY_BAND = value [UPDATE] [FOR] [SESSION [VOLATILE] | TRANSACTION | VOLATILE]
Result<ExprPtr> parse_query_band(Parser& p) {
  TRY(expect_token(p, TT::Eq));
  ast::QueryBand band;
  if (match_word(p, "NONE")) {
    band.this_ = var_node("NONE");
  } else if (p.at(TT::String)) {
    band.this_ = make_string_literal(TRY(expect_string(p)));
  } else {
    band.this_ = TRY(parse_guarded_operand(p));
  }
  if (p.consume(TT::Update) || match_word(p, "UPDATE")) band.update = ast::make_node(Kind::Boolean, ast::BooleanLiteral{true});
  p.consume(TT::For);
  std::optional<std::string> scope;
  if (p.consume(TT::Session) || match_word(p, "SESSION")) {
    scope = match_word(p, "VOLATILE") ? "SESSION VOLATILE" : "SESSION";
  } else if (p.consume(TT::Transaction) || match_word(p, "TRANSACTION")) {
    scope = "TRANSACTION";
  } else if (match_word(p, "VOLATILE")) {
    scope = "VOLATILE";
  }
  if (scope) band.scope = var_node(std::move(*scope));
  return ast::make_node(Kind::QueryBand, std::move(band));
}

}  // namespace

Result<ExprPtr> parse_set_statement(Parser& p) {
  const std::size_t start = p.index;
  TRY(expect_token(p, TT::Set));
  if (std::optional<ExprPtr> authorization = TRY(parse_session_authorization(p))) return std::move(*authorization);
  const bool tsql = p.is(DialectType::TSQL);
  if (tsql && check_word(p, "STATISTICS")) {
    p.index = start;
    return collect_raw_statement(p, start);
  }
  if (tsql && match_word(p, "IDENTITY_INSERT")) return parse_identity_insert(p);
  // PostgreSQL's SET [SESSION | LOCAL] TIME ZONE reads a number as hours east of UTC, which the
  // timezone setting reads the other way round: the statement is kept as written.
  if (p.is_any(DialectType::PostgreSQL, DialectType::Redshift)) {
    const std::size_t scope = p.at(TT::Local) || check_word(p, "SESSION") ? 1 : 0;
    p.index += scope;
    const bool time_zone = check_keyword_text_sequence(p, {"TIME", "ZONE"});
    p.index -= scope;
    if (time_zone) return collect_raw_statement(p, start);
  }
  if (p.is(DialectType::Teradata) && match_word(p, "QUERY_BAND")) return parse_query_band(p);
  if (match_word(p, "CHARACTER")) {
    TRY(expect_token(p, TT::Set));
    std::vector<ast::SetItem> items;
    items.push_back(make_item(identifier_node("CHARACTER SET"), TRY(parse_default_or_operand(p))));
    return set_statement(std::move(items));
  }
  if (match_word(p, "NAMES")) return parse_names(p);
  return parse_assignments(p, start);
}

}  // namespace trelvane::parser
