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
    // A national string is a string in a character set: its escapes are read as a plain
    // string's (MySQL's N'a\0b' holds a NUL), so its value round-trips.
    case 'N':
      return quote == '\'' ? scan_single_quoted_string(TokenType::NationalString)
                           : scan_prefixed_decoded(TokenType::NationalString, quote);
    // A byte string's text is its value: escapes are decoded here, in either quotes, and the
    // writer and the transforms that rebuild it as a binary cast escape that value again.
    case 'B':
      if (quote == '"' || config_.b_prefix_bytes) return scan_prefixed_decoded(TokenType::ByteString, quote);
      return scan_prefixed_single_quoted(TokenType::BitString, {}, settings_.backslash_escapes);
    case 'X':
      return quote == '\'' ? scan_prefixed_single_quoted(TokenType::HexString, {}, settings_.backslash_escapes)
                           : scan_prefixed_decoded(TokenType::HexString, quote);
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
  const bool closed = read_quoted('\'', content, [&](std::string& out) {
    if (!backslashes) return false;
    out.push_back('\\');
    advance_plain(1);
    if (!at_end()) {
      put(out, peek());
      advance();
    }
    return true;
  });
  if (!closed) return fail("Unterminated string");
  push_owned(type, std::move(content));
  return true;
}

template <bool kChars, bool kParser>
bool Scanner<kChars, kParser>::scan_prefixed_decoded(TokenType type, char32_t quote) {
  advance_plain(1);
  std::string content;
  bool refused = false;
  const bool closed = read_quoted(quote, content, [&](std::string& out) {
    if (refused || !settings_.backslash_escapes || peek(1) == kNone) return false;
    refused = !scan_prefixed_escape(out, type == TokenType::ByteString);
    return true;
  });
  if (refused) return false;
  if (!closed) return fail(quote == '"' ? "Unterminated double-quoted string" : "Unterminated string");
  push_owned(type, std::move(content));
  return true;
}

// At a backslash with a unit after it, in a prefixed string read decoded (double-quoted, or a
// byte string): a short set of escapes; any other unit keeps its backslash. False, with the
// error set, at an escape a byte string cannot hold.
template <bool kChars, bool kParser>
bool Scanner<kChars, kParser>::scan_prefixed_escape(std::string& out, bool bytes) {
  const char32_t e = peek(1);
  if (bytes && config_.b_prefix_bytes) return scan_byte_escape(out);
  switch (e) {
    case '"':
    case '\'':
    case '\\': out.push_back(static_cast<char>(e)); break;
    case '0': out.push_back('\0'); break;
    case 'n': out.push_back('\n'); break;
    case 'r': out.push_back('\r'); break;
    case 't': out.push_back('\t'); break;
    case 'x':
      if (is_hex_digit(peek(2))) {
        advance_plain(2);
        unsigned code = hex_value(peek());
        advance_plain(1);
        if (is_hex_digit(peek())) {
          code = code * 16 + hex_value(peek());
          advance_plain(1);
        }
        // The tree holds a byte string's value as text: a byte past ASCII is no character of it.
        if (bytes && code >= 0x80) return fail("A byte string cannot hold the escape \\x" + hex_pair(code) + " of a byte past ASCII");
        append_utf8(out, code);
        return true;
      }
      [[fallthrough]];
    default:
      out.push_back('\\');
      advance_plain(1);
      put(out, e);
      advance();
      return true;
  }
  advance_plain(2);
  return true;
}

// At a backslash in a BigQuery byte string: its escapes of one letter, three octal digits and
// \xhh; \u and \U name characters, not bytes. Any other unit keeps its backslash.
template <bool kChars, bool kParser>
bool Scanner<kChars, kParser>::scan_byte_escape(std::string& out) {
  const char32_t e = peek(1);
  constexpr std::string_view kLetters = "abfnrtv";
  constexpr std::string_view kValues = "\a\b\f\n\r\t\v";
  unsigned code = 0;
  std::size_t length = 2;
  if (e < 0x80 && kLetters.find(static_cast<char>(e)) != std::string_view::npos) {
    code = static_cast<unsigned char>(kValues[kLetters.find(static_cast<char>(e))]);
  } else if (e == '\\' || e == '\'' || e == '"' || e == '?' || e == '`') {
    code = e;
  } else if (is_octal_digit(e) && is_octal_digit(peek(2)) && is_octal_digit(peek(3))) {
    code = (e - '0') * 64 + (peek(2) - '0') * 8 + (peek(3) - '0');
    length = 4;
  } else if ((e == 'x' || e == 'X') && is_hex_digit(peek(2))) {
    code = hex_value(peek(2));
    length = 3;
    if (is_hex_digit(peek(3))) {
      code = code * 16 + hex_value(peek(3));
      length = 4;
    }
  } else if (e == '0') {
    code = 0;
  } else if (e == 'u' || e == 'U') {
    return fail("A byte string takes no \\u or \\U escape: those name characters, not bytes");
  } else {
    out.push_back('\\');
    advance_plain(1);
    put(out, e);
    advance();
    return true;
  }
  if (code >= 0x80) return fail("A byte string cannot hold the escape " + piece(pos_, pos_ + length) + " of a byte past ASCII");
  out.push_back(static_cast<char>(code));
  advance_plain(length);
  return true;
}

template <bool kChars, bool kParser>
bool Scanner<kChars, kParser>::scan_raw_string(char32_t quote) {
  if (peek(1) == quote && peek(2) == quote) return scan_raw_triple_body(quote);
  advance_plain(1);
  std::string content;
  const bool closed = read_quoted(quote, content, [&](std::string& out) {
    if (!config_.raw_string_backslash_quote || peek(1) != quote) return false;
    out.push_back('\\');
    put(out, quote);
    advance_plain(2);
    return true;
  });
  if (!closed) return fail("Unterminated raw string");
  push_owned(TokenType::RawString, std::move(content));
  return true;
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

// The end of the run of tag units (ASCII letters, digits, "_") from `from`.
template <bool kChars, bool kParser>
std::size_t Scanner<kChars, kParser>::dollar_tag_end(std::size_t from) const noexcept {
  while (from < n_ && (is_ascii_alpha(units_[from]) || is_ascii_digit(units_[from]) || units_[from] == '_')) ++from;
  return from;
}

// "$$" ... "$$"; without a closing "$$" the content runs to the end of the text.
template <bool kChars, bool kParser>
void Scanner<kChars, kParser>::scan_dollar_string() {
  advance_plain(2);
  const std::size_t begin = pos_;
  const std::size_t end = find_pair(begin, '$', '$');  // the end of the text when unclosed
  advance_to(end);
  std::string content = piece(begin, end);
  if (end < n_) advance_plain(2);
  // A body holding a NUL follows an empty tag and its NUL, so that its own NUL ends no tag.
  if (content.find('\0') != std::string::npos) content.insert(content.begin(), '\0');
  push_owned(TokenType::DollarString, std::move(content));
}

// "$tag$" ... "$tag$". Without the closing delimiter nothing is consumed and the caller goes on
// with the other "$" forms.
template <bool kChars, bool kParser>
bool Scanner<kChars, kParser>::scan_tagged_dollar_string() {
  const std::size_t tag_end = dollar_tag_end(pos_ + 1);
  if (tag_end >= n_ || units_[tag_end] != '$' || tag_end == pos_ + 1) return false;
  const std::size_t content_begin = tag_end + 1;
  const auto close = find_dollar_delimiter(pos_ + 1, tag_end, content_begin);
  if (!close) return false;
  std::string text = piece(pos_ + 1, tag_end);
  text.push_back('\0');
  text += piece(content_begin, *close);
  advance_to(*close + (tag_end - pos_) + 1);
  push_owned(TokenType::DollarString, std::move(text));
  return true;
}

// Every "$tag$" of the text, sorted by tag and then position, in one pass on first use: unmatched
// tags then never cost a scan to the end of the text each, and the index holds no copies.
template <bool kChars, bool kParser>
void Scanner<kChars, kParser>::index_dollar_tags() {
  auto& tags = dollar_tags_.emplace();
  for (std::size_t i = 0; i < n_; ++i) {
    if (units_[i] != '$') continue;
    const std::size_t end = dollar_tag_end(i + 1);
    if (end < n_ && units_[end] == '$' && end > i + 1) tags.push_back({i + 1, end, i});
    i = end - 1;
  }
  std::ranges::sort(tags, [this](const DollarTag& a, const DollarTag& b) {
    const auto order = std::lexicographical_compare_three_way(units_ + a.begin, units_ + a.end, units_ + b.begin,
                                                              units_ + b.end);
    return order < 0 || (order == 0 && a.position < b.position);
  });
}

// The first "$tag$" at or after `from` for the tag units [tag_begin, tag_end).
template <bool kChars, bool kParser>
std::optional<std::size_t> Scanner<kChars, kParser>::find_dollar_delimiter(std::size_t tag_begin, std::size_t tag_end,
                                                                           std::size_t from) {
  if (!dollar_tags_) index_dollar_tags();
  auto tag_order = [this, tag_begin, tag_end](const DollarTag& t) {
    return std::lexicographical_compare_three_way(units_ + t.begin, units_ + t.end, units_ + tag_begin,
                                                  units_ + tag_end);
  };
  const auto found = std::ranges::partition_point(*dollar_tags_, [&](const DollarTag& t) {
    const auto order = tag_order(t);
    return order < 0 || (order == 0 && t.position < from);
  });
  if (found == dollar_tags_->end() || tag_order(*found) != 0) return std::nullopt;
  return found->position;
}

}  // namespace trelvane::tokens::detail
