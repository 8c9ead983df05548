// Cursor primitives shared by every parse function: consuming tokens, expecting a token type,
// testing words. Words are compared with the token text in place, ASCII case folded on both
// sides; quoted kinds never count as words.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "core/node_builders.h"
#include "parser/core/parser.h"

namespace trelvane::parser {

// Equal length and equal bytes after folding A-Z to a-z.
inline bool word_equals(std::string_view text, std::string_view word) noexcept {
  if (text.size() != word.size()) return false;
  constexpr auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (std::size_t i = 0; i < text.size(); ++i)
    if (fold(text[i]) != fold(word[i])) return false;
  return true;
}
// A copy with ASCII letters upper-cased (non-ASCII bytes unchanged).
std::string ascii_upper(std::string_view text);

// The 14 kinds whose text is the content of a quoted literal or identifier.
inline constexpr tokens::TokenTypeSet kQuotedKinds = {
    TT::String,        TT::DollarString,   TT::TripleDoubleQuotedString, TT::TripleSingleQuotedString,
    TT::QuotedIdentifier, TT::BitString,   TT::HexString,                TT::ByteString,
    TT::NationalString, TT::EscapeString,  TT::RawString,                TT::HeredocString,
    TT::HeredocStringAlternative,          TT::UnicodeString,
};
inline bool is_quoted_kind(TT type) noexcept { return kQuotedKinds.contains(type); }
inline bool is_word_kind(TT type) noexcept { return type == TT::Identifier || type == TT::Var; }
// Identifier, QuotedIdentifier, Var.
inline bool is_name_kind(TT type) noexcept { return is_word_kind(type) || type == TT::QuotedIdentifier; }
bool is_string_literal_kind(TT type) noexcept;  // the quoted kinds except QuotedIdentifier

// The current token, moving on; "Unexpected end of input" past the end.
Result<const SourceToken*> advance_token(Parser& p);
// A ")" is here, or the dialect closes one at the end of input: ClickHouse closes a statement
// cut short after "(" itself.
inline bool at_close_paren(const Parser& p) noexcept {
  return p.at(TT::RParen) || (p.at_end() && p.is(DialectType::ClickHouse));
}
// The current token when it has `type`, moving on; otherwise the "Expected ..." error. A
// missing RParen the dialect closes at the end of input (`at_close_paren`) is supplied. The match is inline: nearly
// every call finds its token.
Result<const SourceToken*> expect_token_otherwise(Parser& p, TT type);
inline Result<const SourceToken*> expect_token(Parser& p, TT type) {
  if (p.at(type)) [[likely]] return &p.tokens[p.index++];
  return expect_token_otherwise(p, type);
}
Result<std::string> consume_token_text(Parser& p);

bool current_token_is_keyword(const Parser& p) noexcept;
// T-SQL's batch separator: GO, or GO and a count, alone on its line. It ends the statement before
// it, whose alias it never is.
bool at_tsql_batch_separator_line(const Parser& p) noexcept;
// Identifier or Var with the word's text.
inline bool check_word(const Parser& p, std::string_view word) noexcept {
  const SourceToken* t = p.current();
  return t && is_word_kind(t->token_type) && word_equals(t->text_view(), word);
}
// The word tests below run for nearly every token and mostly fail on the length: they are
// inline so that the failing case costs a compare, not a call.
inline bool match_word(Parser& p, std::string_view word) noexcept {
  if (!check_word(p, word)) return false;
  ++p.index;
  return true;
}
inline bool check_next_word(const Parser& p, std::string_view word) noexcept {
  const SourceToken* t = p.peek();
  return t && is_word_kind(t->token_type) && word_equals(t->text_view(), word);
}
// Whether the token at index i, of any kind, has the word's text.
inline bool token_text_at(const Parser& p, std::size_t i, std::string_view word) noexcept {
  return i < p.token_count && word_equals(p.tokens[i].text_view(), word);
}
// Whether the statement ends at index i: the end, a semicolon.
inline bool statement_ends_at(const Parser& p, std::size_t i) noexcept {
  return i >= p.token_count || p.tokens[i].token_type == TT::Semicolon || p.tokens[i].token_type == TT::Eof;
}
// Any unquoted token with the word's text (keywords, numbers and operators too).
inline bool check_token_text(const Parser& p, std::string_view word) noexcept {
  const SourceToken* t = p.current();
  return t && !is_quoted_kind(t->token_type) && word_equals(t->text_view(), word);
}
// The "%" sign: the word PERCENT shares its token type and is a name, never the operator.
inline bool at_percent_sign(const Parser& p) noexcept {
  return p.at(TT::Percent) && p.current_text() == "%";
}
inline bool match_token_text(Parser& p, std::string_view word) noexcept {
  if (!check_token_text(p, word)) return false;
  ++p.index;
  return true;
}
inline bool check_keyword_text_sequence(const Parser& p, std::initializer_list<std::string_view> words) noexcept {
  std::size_t i = p.index;
  for (std::string_view w : words) {
    if (i >= p.tokens.size()) return false;
    const SourceToken& t = p.tokens[i++];
    if (!word_equals(t.text_view(), w) || is_quoted_kind(t.token_type)) return false;
  }
  return true;
}
inline bool match_keyword_sequence(Parser& p, std::initializer_list<std::string_view> words) noexcept {
  if (!check_keyword_text_sequence(p, words)) return false;
  p.index += words.size();
  return true;
}
// Consumes the current token when its text is one of the words.
bool match_any_keyword_text(Parser& p, std::initializer_list<std::string_view> words) noexcept;
// A Dash directly (or one unit) before a name-like token: BigQuery project names.
bool is_dash_name_continuation(const Parser& p) noexcept;

// The identifier a name token spells; fill_identifier writes it into an empty identifier in
// place (as the column builders do inside their nodes).
inline void fill_identifier(ast::Identifier& id, const SourceToken& token, bool quoted) {
  // Built over the empty text without reading it first: it was just stored, and reading it back
  // at once would wait on that store.
  std::construct_at(&id.name, token.text_view());
  id.quoted = quoted;
  id.span = token.span;
}
ast::Identifier identifier_from_token(const SourceToken& token, bool quoted);
// The same, quoted when the token is a quoted name.
inline ast::Identifier identifier_from_token(const SourceToken& token) {
  return identifier_from_token(token, token.token_type == TokenType::QuotedIdentifier);
}
// The comments before the current token (none past the end).
inline std::vector<std::string> current_token_comments(const Parser& p) {
  if (!p.text_has_comments || p.at_end() || p.current()->comments().empty()) return {};
  return p.current()->comments().items();
}
// A number that stands as a field after a dot (t.1); one with a type suffix (9s, read as
// 9::SMALLINT) does not, as written back it reads as a cast, nor one that starts with its own
// point (a. .4), written a..4.
inline bool at_field_number(const Parser& p) {
  return p.at(TT::Number) && !p.current_text().starts_with('.') && p.current_text().find("::") == std::string_view::npos;
}
// Whether the token just read has comments after it to place: a ")" the parser supplied after
// it (a ClickHouse statement cut short) takes none again.
inline bool previous_token_has_trailing_comments(const Parser& p) noexcept {
  if (!p.text_has_comments) return false;
  const SourceToken* prev = p.previous();
  return prev && !prev->trailing_comments().empty() && p.synthetic_close_index != p.index;
}
inline std::vector<std::string> previous_token_trailing_comments(const Parser& p) {
  if (!previous_token_has_trailing_comments(p)) return {};
  return p.previous()->trailing_comments().items();
}

// The source text between two offsets (bytes for ASCII sources, characters otherwise).
std::string source_slice(const Parser& p, std::uint64_t start, std::uint64_t end);
// A token as written in the source (its text when the parser has no source).
std::string token_source_text(const Parser& p, const SourceToken& token);
// A name kept as text: a quoted one as written, which would otherwise read back as another name.
std::string name_token_text(const Parser& p, const SourceToken& token);
// The texts of tokens [start, end) with line breaks and spacing taken from their positions.
std::string join_token_texts(const Parser& p, std::size_t start, std::size_t end);
// One line of SQL for tokens [start, end) with spacing by token type and upper-case keywords.
std::string tokens_to_sql_text(const Parser& p, std::size_t start, std::size_t end);
// Text without leading and trailing Unicode white space; whether nothing else is left.
std::string trim_white_space(std::string_view text);
// The length of the Unicode white space `text` starts with, and where it ends without the
// white space it ends with.
std::size_t leading_white_space(std::string_view text) noexcept;
std::size_t end_without_trailing_white_space(std::string_view text) noexcept;
bool is_blank_text(std::string_view text) noexcept;
// A string-literal token written back as one literal of its kind (and a $n parameter with its "$").
// A string literal whose value reads back as it was read: where the dialect reads backslash
// escapes, each backslash of the value is doubled.
std::string render_string_value(const Parser& p, std::string_view value);
std::string render_quoted_token(const Parser& p, const SourceToken& token);
// Appends a token's written text; one opening with the quote the text before it ends with is
// set apart by a blank, or the two would read as one quoted token.
void append_token_text(std::string& out, std::string_view piece);
// A parenthesized group at the cursor appended to `out` as SQL text (nothing when no "(" is
// current): tokens glued, a blank after each comma, quoted tokens back in their quotes so that
// the text reads back the same. An unclosed group is closed.
void skip_parenthesized_group(Parser& p, std::string& out);

}  // namespace trelvane::parser
