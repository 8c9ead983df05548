// ALTER TABLE actions of single dialects: TiDB options (in executable comments or plain, with
// FORCE and REMOVE TTL), Redshift sort keys and distribution, AUTO_INCREMENT = n, and the actions
// kept as text (ClickHouse mutations, index, projection and part operations, Snowflake search
// optimization and row access policies, MySQL partition maintenance and MODIFY).
#include "parser/core/names.h"
#include "parser/core/token_cursor.h"
#include "parser/ddl/alter_table_actions.h"
#include "parser/expressions/expression.h"

namespace trelvane::parser {
namespace {

bool is_auto_random_base(const ast::TiDBTableOption& option) {
  return std::holds_alternative<ast::TiDBTableOptionKind::AutoRandomBase>(option.kind.v);
}

// Comment text and plain syntax both end here, so the rule that FORCE goes only with
// AUTO_RANDOM_BASE is kept in one place. The error is reported on the parser passed in, which is
// the nested one when the option came from a comment.
Result<AlterAction> set_tidb_option(Parser& error_at, ast::TiDBTableOption option, bool force) {
  if (force && !is_auto_random_base(option))
    return std::unexpected(make_parse_error(error_at, "FORCE is only supported with AUTO_RANDOM_BASE in TiDB"));
  return AlterAction{AlterAction::SetTiDBTableOption{std::move(option), force}};
}

// One TiDB ALTER option read from an executable comment by a nested parser.
Result<AlterAction> parse_comment_alter_option(Parser& p, const std::string& text) {
  Parser nested = TRY(parser_for_comment_text(p, text));
  const bool force = match_word(nested, "FORCE");
  std::optional<AlterAction> action;
  if (match_word(nested, "REMOVE")) {
    if (!match_word(nested, "TTL")) return std::unexpected(make_parse_error(nested, "Expected TTL after REMOVE"));
    // The flag is true for a removal read from an executable comment; the plain form in
    // parse_tidb_alter_action stores false, so the two spellings stay distinguishable.
    action = AlterAction{AlterAction::RemoveTiDBTtl{true}};
  } else {
    auto option = TRY(parse_tidb_table_option(nested, true));
    if (!option) return std::unexpected(make_parse_error(nested, "Unsupported TiDB ALTER option in executable comment"));
    action = TRY(set_tidb_option(nested, std::move(*option), force));
  }
  // The nested parser sees the text of one comment, so the option has to use all of it. Tokens
  // left behind would otherwise vanish without an error, because the outer parser never reads
  // them.
  if (!nested.at_end() && !nested.at(TT::Eof))
    return std::unexpected(make_parse_error(nested, "Unexpected tokens in TiDB executable ALTER option"));
  return std::move(*action);
}

// ( keys ) of a Redshift sort key; an empty list gives no keys.
Result<std::vector<ExprPtr>> parse_sort_keys(Parser& p) {
  ExprPtr keys = TRY(parse_optional_identifier_list(p));
  if (!keys) return std::vector<ExprPtr>{};
  // Moves the items out of the list node, which must be a Tuple; the emptied node is then dropped.
  return std::move(keys->as<ast::Tuple>().expressions);
}

}  // namespace

// The forms are tried in order: comment option, FORCE, REMOVE TTL, plain option. An empty optional
// means none applied and the caller may try other actions, while a form that has begun and then
// fails is an error.
Result<std::optional<AlterAction>> parse_tidb_alter_action(Parser& p) {
  std::vector<std::string> texts = collect_tidb_comment_options(p, TiDBCommentContext::AlterTable);
  if (texts.size() > 1) return std::unexpected(make_parse_error(p, "Only one TiDB executable ALTER option is allowed per action"));
  if (texts.size() == 1) return TRY(parse_comment_alter_option(p, texts.front()));
  if (match_word(p, "FORCE")) {
    auto option = TRY(parse_tidb_table_option(p, false));
    if (!option) return std::unexpected(make_parse_error(p, "Expected a TiDB table option after FORCE"));
    return TRY(set_tidb_option(p, std::move(*option), true));
  }
  // Both words are checked before the cursor moves, so a REMOVE followed by anything but TTL is
  // still unread for the steps below.
  if (check_word(p, "REMOVE") && check_next_word(p, "TTL")) {
    p.index += 2;
    return AlterAction{AlterAction::RemoveTiDBTtl{false}};
  }
  if (auto option = TRY(parse_tidb_table_option(p, false))) return AlterAction{AlterAction::SetTiDBTableOption{std::move(*option), false}};
  return std::nullopt;
}

// SORTKEY, COMPOUND and DISTSTYLE are matched by name, and whatever else is at the cursor is taken
// as DISTKEY without a check. The caller must therefore have recognised one of the four words
// first.
Result<AlterAction> parse_redshift_alter_action(Parser& p) {
  if (match_word(p, "SORTKEY")) {
    AlterAction::AlterSortKey sort;
    if (match_any_keyword_text(p, {"AUTO", "NONE"})) sort.this_ = ascii_upper(p.previous()->text_view());
    else if (p.at(TT::LParen)) sort.expressions = TRY(parse_sort_keys(p));
    else return std::unexpected(make_parse_error(p, "Expected AUTO, NONE, or (columns) after SORTKEY"));
    return AlterAction{std::move(sort)};
  }
  if (match_word(p, "COMPOUND")) {
    if (!match_word(p, "SORTKEY")) return std::unexpected(make_parse_error(p, "Expected SORTKEY after COMPOUND"));
    if (!p.at(TT::LParen)) return std::unexpected(make_parse_error(p, "Expected (columns) after COMPOUND SORTKEY"));
    AlterAction::AlterSortKey sort;
    sort.expressions = TRY(parse_sort_keys(p));
    sort.compound = true;
    return AlterAction{std::move(sort)};
  }
  AlterAction::AlterDistStyle dist;
  if (match_word(p, "DISTSTYLE")) {
    if (match_any_keyword_text(p, {"ALL", "EVEN", "AUTO"})) {
      dist.style = ascii_upper(p.previous()->text_view());
      return AlterAction{std::move(dist)};
    }
    // KEY may arrive as its own token type or as an ordinary word, so both are tried.
    if (!p.consume(TT::Key) && !match_word(p, "KEY"))
      return std::unexpected(make_parse_error(p, "Expected ALL, EVEN, AUTO, or KEY after DISTSTYLE"));
    if (!match_word(p, "DISTKEY")) return std::unexpected(make_parse_error(p, "Expected DISTKEY after DISTSTYLE KEY"));
  } else {
    ++p.index;  // DISTKEY
  }
  // DISTSTYLE KEY DISTKEY id and the short DISTKEY id meet here and give the same action: style
  // KEY with id as the distribution column.
  dist.style = "KEY";
  dist.distkey = TRY(parse_identifier_strict(p));
  return AlterAction{std::move(dist)};
}

Result<AlterAction> parse_auto_increment_action(Parser& p) {
  ++p.index;
  TRY(expect_token(p, TT::Eq));
  const std::size_t start = p.index;
  // The expression is parsed only to find where the value ends; its node is discarded and the
  // tokens from start up to the cursor are joined instead. AUTO_INCREMENT = 100 is thus stored as
  // AUTO_INCREMENT=100.
  TRY(parse_expression(p));
  return AlterAction{AlterAction::Raw{"AUTO_INCREMENT=" + join_token_texts(p, start, p.index)}};
}

// The pieces passed in are words the caller has already read, and they open the text. A semicolon
// stops the capture at any depth and is left unread.
AlterAction capture_raw_action(Parser& p, std::vector<TextPiece> pieces, RawCapture rules) {
  int depth = 0;
  while (!p.at_end() && !p.at(TT::Semicolon)) {
    const TT t = p.current_type();
    // Only a comma at depth 0 separates actions: in (a, b), c the first comma is kept in the text
    // and the second ends it. That comma is not consumed, so the caller can go on to its next
    // action.
    if (rules.comma_ends && t == TT::Comma && depth == 0) break;
    // At depth 0 this parenthesis closes a group opened before the capture began, so it is
    // consumed but left out of the text.
    if (t == TT::RParen && rules.closing_paren_ends && depth == 0) {
      ++p.index;
      break;
    }
    if (t == TT::LParen) ++depth;
    if (t == TT::RParen) --depth;
    const SourceToken& token = p.tokens[p.index++];
    std::string text;
    if (t == TT::String) text = single_quoted(token.text_view());
    else if (t == TT::QuotedIdentifier) {
      const char quote = rules.backquoted_identifiers ? '`' : '"';
      text = std::string(1, quote);
      // A quote character inside the name is doubled so that the text can be read back as one
      // identifier: with backquotes, a`b becomes `a``b`.
      for (char c : token.text_view()) text += c == quote ? std::string(2, c) : std::string(1, c);
      text += quote;
    } else {
      text = std::string(token.text_view());
    }
    pieces.emplace_back(std::move(text), t);
  }
  return AlterAction{AlterAction::Raw{join_tokens_as_text(pieces)}};
}

}  // namespace trelvane::parser
