// Strings after a one-letter prefix (N, B, X, E, U&, R) and dollar-quoted strings.
#pragma once

#include "tokens/scanner.h"

namespace trelvane::tokens::detail {

// Called with the prefix letter consumed and a quote (or "&'") next. Nothing when the letter and
// quote form no prefixed string; the letter is then an ordinary word.
template <bool kChars, bool kParser>
std::optional<bool> Scanner<kChars, kParser>::scan_prefixed_string(char32_t letter, std::size_t word_begin) {
  const char32_t quote = peek();
  const char32_t upper = ascii_upper(letter);
  if (upper == 'U') {
    if (quote != '&' || peek(1) != '\'') return std::nullopt;
    advance_plain(1);
    return scan_prefixed_single_quoted(TokenType::UnicodeString, {}, settings_.backslash_escapes);
  }
  if (quote != '\'' && quote != '"') return std::nullopt;
  if (upper == 'R') return scan_raw_string(quote);
  if (quote == '"' && !settings_.double_quote_key) return std::nullopt;
  switch (upper) {
    case 'N':
      return quote == '\'' ? scan_prefixed_single_quoted(TokenType::NationalString, {}, settings_.backslash_escapes)
                           : scan_prefixed_double_quoted(TokenType::NationalString);
    case 'B':
      if (quote == '"') return scan_prefixed_double_quoted(TokenType::ByteString);
      return scan_prefixed_single_quoted(config_.b_prefix_bytes ? TokenType::ByteString : TokenType::BitString, {},
                                         settings_.backslash_escapes);
    case 'X':
      return quote == '\'' ? scan_prefixed_single_quoted(TokenType::HexString, {}, settings_.backslash_escapes)
                           : scan_prefixed_double_quoted(TokenType::HexString);
    case 'E':
      // E before a double-quoted string is the word E; escape strings take single quotes only.
      if (quote == '"') return std::nullopt;
      return scan_prefixed_single_quoted(TokenType::EscapeString, piece(word_begin, word_begin + 1) + ":", true);
    default: return std::nullopt;
  }
}

// With backslashes active, a backslash and the unit after it are kept as they are.
template <bool kChars, bool kParser>
bool Scanner<kChars, kParser>::scan_prefixed_single_quoted(TokenType type, std::string prefix_text,
                                                           bool backslashes) {
  advance_plain(1);
  std::string content = std::move(prefix_text);
  while (!at_end()) {
    const char32_t c = peek();
    if (c == '\'') {
      if (peek(1) == '\'') {
        content.push_back('\'');
        advance_plain(2);
        continue;
      }
      advance_plain(1);
      push_owned(type, std::move(content));
      return true;
    }
    put(content, c);
    advance();
    if (c == '\\' && backslashes && !at_end()) {
      put(content, peek());
      advance();
    }
  }
  return fail("Unterminated string");
}

template <bool kChars, bool kParser>
bool Scanner<kChars, kParser>::scan_prefixed_double_quoted(TokenType type) {
  advance_plain(1);
  std::string content;
  while (!at_end()) {
    const char32_t c = peek();
    if (c == '"') {
      if (peek(1) == '"') {
        content.push_back('"');
        advance_plain(2);
        continue;
      }
      advance_plain(1);
      push_owned(type, std::move(content));
      return true;
    }
    if (c != '\\' || !settings_.backslash_escapes || peek(1) == kNone) {
      put(content, c);
      advance();
      continue;
    }
    const char32_t e = peek(1);
    switch (e) {
      case '"':
      case '\'':
      case '\\': content.push_back(static_cast<char>(e)); break;
      case '0': content.push_back('\0'); break;
      case 'n': content.push_back('\n'); break;
      case 'r': content.push_back('\r'); break;
      case 't': content.push_back('\t'); break;
      case 'x':
        if (is_hex_digit(peek(2))) {
          advance_plain(2);
          unsigned code = hex_value(peek());
          advance_plain(1);
          if (is_hex_digit(peek())) {
            code = code * 16 + hex_value(peek());
            advance_plain(1);
          }
          append_utf8(content, code);
          continue;
        }
        [[fallthrough]];
      default:
        content.push_back('\\');
        advance_plain(1);
        put(content, e);
        advance();
        continue;
    }
    advance_plain(2);
  }
  return fail("Unterminated double-quoted string");
}

template <bool kChars, bool kParser>
bool Scanner<kChars, kParser>::scan_raw_string(char32_t quote) {
  if (peek(1) == quote && peek(2) == quote) return scan_raw_triple_body(quote);
  advance_plain(1);
  std::string content;
  while (!at_end()) {
    const char32_t c = peek();
    if (c == '\\' && config_.raw_string_backslash_quote && peek(1) == quote) {
      put(content, c);
      put(content, quote);
      advance_plain(2);
      continue;
    }
    if (c == quote) {
      if (peek(1) == quote) {
        put(content, quote);
        advance_plain(2);
        continue;
      }
      advance_plain(1);
      push_owned(TokenType::RawString, std::move(content));
      return true;
    }
    put(content, c);
    advance();
  }
  return fail("Unterminated raw string");
}

// Up to the first run of three or more quotes; in a run of k, the first k - 3 are content.
template <bool kChars, bool kParser>
bool Scanner<kChars, kParser>::scan_raw_triple_body(char32_t quote) {
  advance_plain(3);
  std::string content;
  while (!at_end()) {
    std::size_t run = 0;
    while (peek(run) == quote) ++run;
    if (run >= 3) {
      content.append(run - 3, static_cast<char>(quote));
      advance_plain(run);
      push_owned(TokenType::RawString, std::move(content));
      return true;
    }
    if (run > 0) {
      content.append(run, static_cast<char>(quote));
      advance_plain(run);
      continue;
    }
    put(content, peek());
    advance();
  }
  return fail("Unterminated raw triple-quoted string");
}

// "$$" ... "$$"; without a closing "$$" the content runs to the end of the text.
template <bool kChars, bool kParser>
void Scanner<kChars, kParser>::scan_dollar_string() {
  advance_plain(2);
  const std::size_t begin = pos_;
  std::size_t close = begin;
  while (close + 1 < n_ && !(units_[close] == '$' && units_[close + 1] == '$')) ++close;
  const bool closed = close + 1 < n_;
  const std::size_t end = closed ? close : n_;
  advance_to(end);
  std::string content = piece(begin, end);
  if (closed) advance_plain(2);
  push_owned(TokenType::DollarString, std::move(content));
}

// "$tag$" ... "$tag$". Without the closing delimiter nothing is consumed and the caller goes on
// with the other "$" forms.
template <bool kChars, bool kParser>
bool Scanner<kChars, kParser>::scan_tagged_dollar_string() {
  std::size_t tag_end = pos_ + 1;
  while (tag_end < n_ && (is_ascii_alpha(units_[tag_end]) || is_ascii_digit(units_[tag_end]) || units_[tag_end] == '_')) {
    ++tag_end;
  }
  if (tag_end >= n_ || units_[tag_end] != '$' || tag_end == pos_ + 1) return false;
  const std::string tag = piece(pos_ + 1, tag_end);
  const std::size_t content_begin = tag_end + 1;
  const auto close = find_dollar_delimiter(tag, content_begin);
  if (!close) return false;
  std::string text = tag;
  text.push_back('\0');
  text += piece(content_begin, *close);
  advance_to(*close + tag.size() + 2);
  push_owned(TokenType::DollarString, std::move(text));
  return true;
}

// The first "$tag$" at or after `from`. Every occurrence of every tag is indexed in one pass on
// first use, so unmatched tags never cost a scan to the end of the text each.
template <bool kChars, bool kParser>
std::optional<std::size_t> Scanner<kChars, kParser>::find_dollar_delimiter(const std::string& tag, std::size_t from) {
  if (!dollar_tags_) {
    dollar_tags_.emplace();
    for (std::size_t i = 0; i < n_; ++i) {
      if (units_[i] != '$') continue;
      std::size_t end = i + 1;
      while (end < n_ && (is_ascii_alpha(units_[end]) || is_ascii_digit(units_[end]) || units_[end] == '_')) ++end;
      if (end < n_ && units_[end] == '$' && end > i + 1) (*dollar_tags_)[piece(i + 1, end)].positions.push_back(i);
      i = end - 1;
    }
  }
  const auto found = dollar_tags_->find(tag);
  if (found == dollar_tags_->end()) return std::nullopt;
  auto& occurrences = found->second;
  // Searches for one tag come at increasing positions, so a cursor suffices.
  while (occurrences.next < occurrences.positions.size() && occurrences.positions[occurrences.next] < from) {
    ++occurrences.next;
  }
  if (occurrences.next == occurrences.positions.size()) return std::nullopt;
  return occurrences.positions[occurrences.next];
}

}  // namespace trelvane::tokens::detail
