// Comments, hints, plain quoted strings with their escapes, and quoted identifiers.
#pragma once

#include "tokens/scanner.h"

namespace trelvane::tokens::detail {

// "--" and "//" comments: the text after the marker up to the newline, untrimmed.
template <bool kChars, bool kParser>
void Scanner<kChars, kParser>::scan_line_comment() {
  advance_plain(2);
  const std::size_t begin = pos_;
  while (!at_end() && peek() != '\n') advance_plain(1);
  attach_comment(piece(begin, pos_), !newline_);
}

// "#" and "//" under hash comments trail the previous token even on a later line.
template <bool kChars, bool kParser>
void Scanner<kChars, kParser>::scan_hash_comment(std::size_t marker_length) {
  advance_plain(marker_length);
  const std::size_t begin = pos_;
  while (!at_end() && peek() != '\n') advance_plain(1);
  const std::string text = piece(begin, pos_);
  attach_comment(std::string(trim_unicode_white_space(text)), true);
}

// An unterminated block comment is an error at its opener, as the engines report it: taking the
// rest of the text as comment would drop the clauses written after it.
template <bool kChars, bool kParser>
bool Scanner<kChars, kParser>::scan_block_comment() {
  const std::size_t begin = pos_;
  const std::uint64_t line = line_;
  const std::uint64_t column_at_opener = column();
  advance_plain(2);
  std::size_t depth = 1;
  while (!at_end()) {
    const char32_t c = peek();
    if (c == '*' && peek(1) == '/') {
      advance_plain(2);
      if (--depth == 0) {
        attach_comment(piece(begin, pos_), !newline_);
        return true;
      }
    } else if (c == '/' && peek(1) == '*' && config_.nested_comments) {
      advance_plain(2);
      ++depth;
    } else {
      advance();
    }
  }
  error_ = SqlError::tokenize("Unterminated block comment", line, column_at_opener, begin, pos_);
  return false;
}

template <bool kChars, bool kParser>
void Scanner<kChars, kParser>::open_executable_comment() {
  executable_comment_open_ = Opener{pos_, line_, column()};
  advance_plain(3);
  for (int digits = 0; digits < 6 && is_ascii_digit(peek()); ++digits) advance_plain(1);
}

template <bool kChars, bool kParser>
bool Scanner<kChars, kParser>::unterminated_executable_comment() {
  const Opener at = *executable_comment_open_;
  error_ = SqlError::tokenize("Unterminated block comment", at.line, at.column, at.pos, pos_);
  return false;
}

template <bool kChars, bool kParser>
bool Scanner<kChars, kParser>::scan_hint() {
  advance_plain(3);
  const std::size_t begin = pos_;
  const std::size_t close = find_pair(begin, '*', '/');
  if (close == n_) {
    advance_to(n_);
    return fail("Unterminated hint comment");
  }
  advance_to(close);
  const std::string body = piece(begin, close);
  advance_plain(2);
  push_owned(TokenType::Hint, std::string(trim_unicode_white_space(body)));
  return true;
}

// Reads up to an unpaired `close` (consumed) into `content`; a doubled `close` stands for one.
// At a backslash `backslash(content)` runs first: false takes the backslash as a plain unit.
// False when the text ends first.
template <bool kChars, bool kParser>
template <class Backslash>
bool Scanner<kChars, kParser>::read_quoted(char32_t close, std::string& content, Backslash&& backslash) {
  while (!at_end()) {
    const char32_t c = peek();
    if (c == '\\' && backslash(content)) continue;
    if (c == close) {
      if (peek(1) != close) {
        advance_plain(1);
        return true;
      }
      put(content, close);
      advance_plain(2);
      continue;
    }
    put(content, c);
    advance();
  }
  return false;
}

template <bool kChars, bool kParser>
bool Scanner<kChars, kParser>::scan_single_quote() {
  if (settings_.triple_single_strings && peek(1) == '\'' && peek(2) == '\'') {
    return scan_triple_quoted_string('\'', TokenType::TripleSingleQuotedString);
  }
  if constexpr (!kChars) {
    if (scan_simple_string()) return true;
  }
  return scan_single_quoted_string();
}

template <bool kChars, bool kParser>
bool Scanner<kChars, kParser>::scan_single_quoted_string(TokenType type) {
  advance_plain(1);
  std::string content;
  const bool closed = read_quoted('\'', content, [&](std::string& out) {
    if (!settings_.backslash_escapes) return false;
    // A backslash before the text's last quote is a plain character, so 'C:\' still closes.
    if (config_.backslash_quote_lookahead && peek(1) == '\'' && last_single_quote() == pos_ + 1) {
      out.push_back('\\');
      advance_plain(1);
    } else {
      scan_escape(out);
    }
    return true;
  });
  if (!closed && !config_.allow_unterminated_strings) return fail("Unterminated string");
  push_owned(type, std::move(content));
  return true;
}

// At the opening quote. The common case: no doubled quote and no active backslash before the
// closing quote. The content is then a range of the source. False (nothing read) otherwise.
template <bool kChars, bool kParser>
bool Scanner<kChars, kParser>::scan_simple_string() {
  const std::size_t begin = pos_ + 1;
  std::uint64_t newlines = 0;
  std::size_t line_start = line_start_;
  std::size_t close = begin;
  for (;; ++close) {
    close = find_string_stop(close);
    if (close == n_) return false;
    const char32_t c = units_[close];
    if (c == '\'') break;
    if (c == '\\') {
      if (settings_.backslash_escapes) return false;
      continue;
    }
    ++newlines;
    line_start = close + 1;
  }
  if (close + 1 < n_ && units_[close + 1] == '\'') return false;
  line_ += newlines;
  line_start_ = line_start;
  pos_ = close + 1;
  push_range(TokenType::String, begin, close);
  return true;
}

// The first quote, newline or backslash at or after `from`, or the end of the text: one pass
// finds the close of a simple string and the lines it spans.
template <bool kChars, bool kParser>
std::size_t Scanner<kChars, kParser>::find_string_stop(std::size_t from) const noexcept {
#if defined(__SSE2__)
  for (; from + 16 <= n_; from += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units_ + from));
    const __m128i quote_or_newline =
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\'')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')));
    const __m128i stops = _mm_or_si128(quote_or_newline, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\')));
    if (const auto mask = static_cast<unsigned>(_mm_movemask_epi8(stops))) return from + std::countr_zero(mask);
  }
#endif
  for (; from < n_; ++from) {
    const char32_t c = units_[from];
    if (c == '\'' || c == '\n' || c == '\\') return from;
  }
  return n_;
}

template <bool kChars, bool kParser>
std::size_t Scanner<kChars, kParser>::last_single_quote() {
  if (!last_single_quote_) {
    std::size_t i = n_;
    while (i > 0 && units_[i - 1] != '\'') --i;
    last_single_quote_ = i == 0 ? n_ : i - 1;  // n_: no quote at all
  }
  return *last_single_quote_;
}

template <bool kChars, bool kParser>
bool Scanner<kChars, kParser>::scan_double_quoted_string() {
  advance_plain(1);
  std::string content;
  if (!read_quoted('"', content, [&](std::string& out) { return escape_at_backslash(out); })) {
    return fail("Unterminated double-quoted string");
  }
  push_owned(TokenType::String, std::move(content));
  return true;
}

template <bool kChars, bool kParser>
bool Scanner<kChars, kParser>::scan_triple_quoted_string(char32_t quote, TokenType type) {
  advance_plain(3);
  std::string content;
  while (!at_end()) {
    const char32_t c = peek();
    if (c == quote && peek(1) == quote && peek(2) == quote) {
      advance_plain(3);
      push_owned(type, std::move(content));
      return true;
    }
    if (c == '\\' && escape_at_backslash(content)) continue;
    put(content, c);
    advance();
  }
  return fail("Unterminated triple-quoted string");
}

// At a backslash: reads an escape where backslashes escape; false where they are plain units.
template <bool kChars, bool kParser>
bool Scanner<kChars, kParser>::escape_at_backslash(std::string& out) {
  if (!settings_.backslash_escapes) return false;
  scan_escape(out);
  return true;
}

// At a backslash. Lenient (no escape-follow characters): unknown escapes keep their backslash.
// Strict: only the listed characters (and quotes and backslash) escape; others stand alone.
template <bool kChars, bool kParser>
void Scanner<kChars, kParser>::scan_escape(std::string& out) {
  advance_plain(1);
  if (at_end()) {
    out.push_back('\\');
    return;
  }
  const char32_t c = peek();
  advance();
  const bool strict = settings_.strict_escapes;
  if (c == '\n') {
    out += strict ? "\n" : "\\\n";
    return;
  }
  const auto& follow = config_.escape_follow_chars;
  if (strict && c != '\'' && c != '"' && c != '\\' && std::ranges::find(follow, c) == follow.end()) {
    put(out, c);
    return;
  }
  if (strict && settings_.octal_escapes && c >= '0' && c <= '7') {
    const char32_t d1 = peek();
    const char32_t d2 = peek(1);
    if (d1 >= '0' && d1 <= '7' && d2 >= '0' && d2 <= '7') {
      const unsigned code = (c - '0') * 64 + (d1 - '0') * 8 + (d2 - '0');
      if (code < 256) {
        advance_plain(2);
        append_utf8(out, code);
        return;
      }
    }
    out.push_back(c == '0' ? '\0' : static_cast<char>(c));
    return;
  }
  switch (c) {
    case '"':
    case '\'':
    case '\\': out.push_back(static_cast<char>(c)); return;
    // \% and \_ keep their backslash: a LIKE pattern matches them as the characters themselves.
    case '%':
    case '_':
      out.push_back('\\');
      out.push_back(static_cast<char>(c));
      return;
    case '0': out.push_back('\0'); return;
    case 'Z': out.push_back('\x1A'); return;
    case 'a': out.push_back('\a'); return;
    case 'b': out.push_back('\b'); return;
    case 'f': out.push_back('\f'); return;
    case 'n': out.push_back('\n'); return;
    case 'r': out.push_back('\r'); return;
    case 't': out.push_back('\t'); return;
    case 'v': out.push_back('\v'); return;
    case 'x':
      if (is_hex_digit(peek()) && is_hex_digit(peek(1))) {
        append_utf8(out, hex_value(peek()) * 16 + hex_value(peek(1)));
        advance_plain(2);
      } else if (strict) {
        out.push_back('x');
      } else {
        out += "\\x";
        if (is_hex_digit(peek())) {
          out.push_back(static_cast<char>(peek()));
          advance_plain(1);
        }
      }
      return;
    case 'u':
      if (settings_.unicode_escapes) {
        char32_t code = 0;
        bool four = true;
        for (std::size_t k = 0; k < 4 && four; ++k) {
          four = is_hex_digit(peek(k));
          if (four) code = code * 16 + hex_value(peek(k));
        }
        if (four && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
          advance_plain(4);
          append_utf8(out, code);
        } else {
          out.push_back('u');
        }
      } else {
        out += "\\u";
      }
      return;
    default:
      if (!strict) out.push_back('\\');
      put(out, c);
  }
}

template <bool kChars, bool kParser>
bool Scanner<kChars, kParser>::scan_quoted_identifier(char32_t close) {
  advance_plain(1);
  std::string content;
  const bool closed = read_quoted(close, content, [&](std::string& out) {
    if (!config_.identifier_escapes) return false;
    if (peek(1) == close) {
      put(out, close);
      advance_plain(2);
    } else {
      scan_escape(out);
    }
    return true;
  });
  if (!closed) return fail("Unterminated identifier");
  push_owned(TokenType::QuotedIdentifier, std::move(content));
  return true;
}

// Curly single quotes: up to the next right single quotation mark, no escapes; never fails.
template <bool kChars, bool kParser>
bool Scanner<kChars, kParser>::scan_curly_quoted_string() {
  advance_plain(1);
  const std::size_t begin = pos_;
  while (!at_end() && peek() != 0x2019) advance();
  const std::size_t end = pos_;
  if (!at_end()) advance_plain(1);
  push_owned(TokenType::String, piece(begin, end));
  return true;
}

// Curly double quotes: up to the next '"' or right double quotation mark; never fails.
template <bool kChars, bool kParser>
bool Scanner<kChars, kParser>::scan_curly_quoted_identifier() {
  advance_plain(1);
  const std::size_t begin = pos_;
  while (!at_end() && peek() != '"' && peek() != 0x201D) advance();
  const std::size_t end = pos_;
  if (!at_end()) advance_plain(1);
  push_owned(TokenType::QuotedIdentifier, piece(begin, end));
  return true;
}

}  // namespace trelvane::tokens::detail
