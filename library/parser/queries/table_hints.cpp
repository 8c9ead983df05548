// Table hints: T-SQL's WITH ( ... ), MySQL's USE/IGNORE/FORCE INDEX|KEY [FOR target] ( ... )
// and SQLite's INDEXED BY / NOT INDEXED. Every dialect reads every form after a table name.
#include "parser/queries/table_suffixes.h"

#include "parser/core/comment_ownership.h"
#include "parser/core/names.h"
#include "parser/core/token_cursor.h"
#include "parser/ddl/ddl.h"

namespace trelvane::parser {
namespace {

ExprPtr word_identifier(std::string text) { return ast::make_node(Kind::Identifier, make_identifier(std::move(text))); }

// One item inside WITH ( ... ): a call such as INDEX(ix) or a word such as NOLOCK.
Result<ExprPtr> parse_with_hint_item(Parser& p) {
  if (ExprPtr call = TRY(parse_odbc_fn_escape(p))) return call;
  if (p.at(TT::Var)) return ast::make_node(Kind::Var, ast::Var{std::string(p.tokens[p.index++].text_view())});
  return ExprPtr{};
}

Result<ExprPtr> parse_with_hints(Parser& p) {
  ast::WithTableHint hint;
  for (;;) {
    ExprPtr item = TRY(parse_with_hint_item(p));
    if (!item) break;
    hint.expressions.push_back(std::move(item));
    if (!p.consume(TT::Comma)) break;
  }
  TRY(expect_token(p, TT::RParen));
  if (hint.expressions.empty()) return ExprPtr{};
  return ast::make_node(Kind::WithTableHint, std::move(hint));
}

// An index name: a name or string, a keyword such as PRIMARY, or nothing.
std::optional<ast::Identifier> parse_index_name(Parser& p) {
  if (auto name = try_parse_identifier_or_string(p)) return name;
  if (is_unreserved_keyword_token(p) || p.at(TT::PrimaryKey)) return make_identifier(std::string(p.tokens[p.index++].text_view()));
  return std::nullopt;
}

// USE|IGNORE|FORCE [INDEX|KEY] [FOR target] [( names )], the hint word just consumed.
Result<ExprPtr> parse_index_hint(Parser& p) {
  ast::IndexTableHint hint;
  hint.this_ = word_identifier(ascii_upper(p.previous()->text_view()));
  match_any_keyword_text(p, {"INDEX", "KEY"});
  if (match_keyword_sequence(p, {"FOR"})) {
    std::string target = ascii_upper(TRY(advance_token(p))->text_view());
    if ((target == "ORDER" || target == "GROUP") && p.consume(TT::By)) target += " BY";
    hint.target = word_identifier(std::move(target));
  }
  // The list is not optional: USE INDEX () means no index at all, so a name written without
  // parentheses must not read as that empty list and an alias.
  TRY(expect_token(p, TT::LParen));
  while (auto name = parse_index_name(p)) {
    hint.expressions.push_back(ast::make_node(Kind::Identifier, std::move(*name)));
    if (!p.consume(TT::Comma)) break;
  }
  TRY(expect_token(p, TT::RParen));
  return ast::make_node(Kind::IndexTableHint, std::move(hint));
}

bool at_index_hint(const Parser& p) noexcept {
  if (!(check_token_text(p, "USE") || p.at(TT::Ignore) || check_token_text(p, "FORCE")) || !p.peek()) return false;
  return word_equals(p.peek()->text_view(), "INDEX") || word_equals(p.peek()->text_view(), "KEY");
}

// INDEXED BY name[.name] as one hint name.
Result<std::string> parse_indexed_by(Parser& p) {
  ++p.index;
  TRY(expect_token(p, TT::By));
  std::string name = TRY(parse_name(p));
  if (p.consume(TT::Dot)) name += "." + TRY(parse_name(p));
  return "INDEXED BY " + name;
}

Result<void> store_hints(Parser& p, ast::TableRef& table) {
  ExprPtr hints = TRY(parse_table_hints(p));
  if (!hints) return {};
  if (hints->kind() == Kind::Tuple) {
    table.hints = std::move(hints->as<ast::Tuple>().expressions);
  } else {
    table.hints.clear();
    table.hints.push_back(std::move(hints));
  }
  return {};
}

}  // namespace

Result<ExprPtr> parse_table_hints(Parser& p) {
  std::vector<ExprPtr> hints;
  if (check_token_text(p, "WITH") && p.peek_is(1, TT::LParen)) {
    p.index += 2;
    if (ExprPtr hint = TRY(parse_with_hints(p))) hints.push_back(std::move(hint));
  } else {
    while (match_any_keyword_text(p, {"USE", "IGNORE", "FORCE"})) hints.push_back(TRY(parse_index_hint(p)));
  }
  if (hints.empty()) return ExprPtr{};
  return ast::make_node(Kind::Tuple, ast::Tuple{std::move(hints)});
}

Result<void> parse_table_factor_hints(Parser& p, ast::Expression& factor, bool second) {
  ast::TableRef* table = factor.kind() == Kind::Table ? &factor.as<ast::TableRef>() : nullptr;
  const std::size_t first = p.index;
  if (table && p.at(TT::With) && p.peek_is(1, TT::LParen)) TRY_VOID(store_hints(p, *table));
  if (table && at_index_hint(p)) TRY_VOID(store_hints(p, *table));
  // A hint's words and names keep no comment: theirs go on after the hints.
  if (table && p.index > first) carry_unheld_comments_to_end(p, first, factor);
  std::string sqlite_hint;
  if (check_word(p, "INDEXED")) {
    sqlite_hint = TRY(parse_indexed_by(p));
  } else if (!second && p.at(TT::Not) && check_next_word(p, "INDEXED")) {
    p.index += 2;
    sqlite_hint = "NOT INDEXED";
  }
  if (sqlite_hint.empty()) return {};
  if (!table) return std::unexpected(make_parse_error(p, "Index hints apply to a table name only"));
  table->hints.push_back(word_identifier(std::move(sqlite_hint)));
  return {};
}

}  // namespace trelvane::parser
