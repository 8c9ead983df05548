// Numbers, words (keywords through the keyword map), variables and parameters.
#pragma once

#include <algorithm>

#include "tokens/scanner.h"

namespace trelvane::tokens::detail {

// Digits with single "_" separators: an underscore counts only when a digit follows it.
template <bool kChars, bool kParser>
void Scanner<kChars, kParser>::scan_digit_run() noexcept {
  for (;;) {
    if (is_ascii_digit(peek())) {
      advance_plain(1);
    } else if (peek() == '_' && is_ascii_digit(peek(1))) {
      advance_plain(2);
    } else {
      return;
    }
  }
}

template <bool kChars, bool kParser>
void Scanner<kChars, kParser>::scan_hex_digit_run() noexcept {
  for (;;) {
    if (is_hex_digit(peek())) {
      advance_plain(1);
    } else if (peek() == '_' && is_hex_digit(peek(1))) {
      advance_plain(2);
    } else {
      return;
    }
  }
}

// The exponent marker is taken whatever follows it: "1e" is a number.
template <bool kChars, bool kParser>
void Scanner<kChars, kParser>::scan_exponent() noexcept {
  if ((peek() | 0x20) != 'e') return;
  advance_plain(1);
  if (peek() == '+' || peek() == '-') advance_plain(1);
  scan_digit_run();
}

// The letters, digits and "_" that run on from a number, which the error names with it.
template <bool kChars, bool kParser>
bool Scanner<kChars, kParser>::fail_trailing_junk() {
  while (peek() != kNone && (is_alnum(peek()) || peek() == '_' || peek() >= 0x80)) advance();
  return fail("Trailing junk after numeric literal: '" + piece(token_start_, pos_) + "'");
}

// Where numbers must end at a word's end: 123abc and 1_ are errors, as is a decimal number's
// exponent without digits (1e, 1e+).
template <bool kChars, bool kParser>
bool Scanner<kChars, kParser>::number_ends_here(bool decimal) {
  if (!config_.prefixed_integer_literals) return true;
  const Unit last = units_[pos_ - 1];
  if (decimal && ((last | 0x20) == 'e' || last == '+' || last == '-')) return fail_trailing_junk();
  const char32_t next = peek();
  if (next == kNone || !(is_ascii_alpha(next) || next == '_' || next >= 0x80)) return true;
  return fail_trailing_junk();
}

// 0x42F, 0o273, 0b101: in PostgreSQL "_" may stand before any digit; the text is kept as written.
template <bool kChars, bool kParser>
bool Scanner<kChars, kParser>::scan_prefixed_integer(char32_t base) {
  advance_plain(2);
  const auto digit = [base](char32_t c) {
    if (base == 'x') return is_hex_digit(c);
    return c >= '0' && c < (base == 'o' ? U'8' : U'2');
  };
  const std::size_t digits_begin = pos_;
  const bool separators = config_.prefixed_integer_literals;
  while (digit(peek()) || (separators && peek() == '_' && digit(peek(1)))) advance_plain(peek() == '_' ? 2 : 1);
  if (pos_ == digits_begin) return fail_trailing_junk();
  if (!number_ends_here(false)) return false;
  push_range(TokenType::Number, token_start_, pos_);
  return true;
}

template <bool kChars, bool kParser>
bool Scanner<kChars, kParser>::scan_number() {
  if ((config_.prefixed_integer_literals || config_.hex_integer_literals) && peek() == '0') {
    const char32_t base = peek(1) | 0x20;
    if (base == 'x' || (config_.prefixed_integer_literals && (base == 'o' || base == 'b')))
      return scan_prefixed_integer(base);
  }
  if (config_.hex_number_literals && peek() == '0' && (peek(1) | 0x20) == 'x') {
    if (scan_hex_literal()) return true;
    // Gave up after the "0": that is the number, and "x" follows it.
  } else {
    scan_digit_run();
  }
  if (peek() == '.' && peek(1) != '.') {
    advance_plain(1);
    scan_digit_run();
  }
  const std::size_t mantissa_end = pos_;
  scan_exponent();
  const std::size_t end = pos_;
  // Most numbers end at a blank or punctuation, which starts no suffix; the full test builds
  // strings. An exponent without digits takes none: Spark's 27ED is a name, never 27e a double.
  const char32_t next = peek();
  const bool exponent_without_digits = end > mantissa_end && !is_ascii_digit(units_[end - 1]);
  if (!exponent_without_digits &&
      (next < 128 ? settings_.numeric_suffix_start[next] : next != kNone && !config_.numeric_literals.empty())) {
    if (const auto suffix = numeric_suffix_length()) {
      std::string key;
      for (std::size_t k = 0; k < *suffix; ++k) put(key, ascii_upper(peek(k)));
      advance_plain(*suffix);
      std::string text = piece(token_start_, end);
      if (config_.strip_number_underscores) std::erase(text, '_');
      push_owned(TokenType::Number, text + "::" + config_.numeric_literals.at(key));
      return true;
    }
  }
  if (config_.identifiers_can_start_with_digit && (exponent_without_digits || is_alpha(peek()) || peek() == '_')) {
    // The name ends at its last word unit (1e+ is the name 1e and a plus); a name holds no dot,
    // so 1.5e is the number 1.5 and the name e.
    if (exponent_without_digits) {
      const bool decimal = std::find(units_ + token_start_, units_ + mantissa_end, Unit('.')) != units_ + mantissa_end;
      pos_ = mantissa_end + !decimal;
      if (decimal) {
        push_number(TokenType::Number, token_start_, mantissa_end);
        return true;
      }
    }
    skip_word_units();
    push_range(TokenType::Identifier, token_start_, pos_);
    return true;
  }
  if (!number_ends_here(true)) return false;
  push_number(TokenType::Number, token_start_, end);
  return true;
}

// False when "0x" starts no hex literal; the position is then just after the "0".
template <bool kChars, bool kParser>
bool Scanner<kChars, kParser>::scan_hex_literal() {
  advance_plain(2);
  const std::size_t digits_begin = pos_;
  scan_hex_digit_run();
  const std::size_t digits_end = pos_;
  if (digits_begin == digits_end) {
    const char32_t after = peek();
    const bool continues = after != kNone && (is_alnum(after) || after == '#' || after == '$' || after == '@' || after == '_');
    if (continues || !config_.empty_hex_literal || config_.hex_literal_is_number) {
      pos_ -= 1;
      return false;
    }
    push_owned(TokenType::HexString, {});
    return true;
  }
  bool fraction = false;
  if (peek() == '.' && is_hex_digit(peek(1))) {
    advance_plain(1);
    scan_hex_digit_run();
    fraction = true;
  }
  if ((peek() | 0x20) == 'p') {
    advance_plain(1);
    if (peek() == '+' || peek() == '-') advance_plain(1);
    scan_digit_run();
    fraction = true;
  }
  if (fraction) {
    push_number(TokenType::Number, token_start_, pos_);
  } else {
    push_number(config_.hex_literal_is_number ? TokenType::HexNumber : TokenType::HexString, digits_begin, digits_end);
  }
  return true;
}

// A one- or two-letter suffix from `numeric_literals` not followed by a word character. A
// two-letter key followed by a word character rules out the one-letter key too (1BDx).
template <bool kChars, bool kParser>
std::optional<std::size_t> Scanner<kChars, kParser>::numeric_suffix_length() const {
  auto ends_word = [](char32_t c) { return c == kNone || !(is_alnum(c) || c == '_'); };
  std::string key;
  put(key, ascii_upper(peek()));
  if (peek(1) != kNone) {
    std::string two = key;
    put(two, ascii_upper(peek(1)));
    if (config_.numeric_literals.contains(two)) return ends_word(peek(2)) ? std::optional<std::size_t>(2) : std::nullopt;
  }
  if (config_.numeric_literals.contains(key) && ends_word(peek(1))) return 1;
  return std::nullopt;
}

// Number texts are source ranges unless separators are stripped.
template <bool kChars, bool kParser>
void Scanner<kChars, kParser>::push_number(TokenType type, std::size_t begin, std::size_t end) {
  // The units are searched first: most numbers have no separator, and their text stays a range.
  if (config_.strip_number_underscores && std::find(units_ + begin, units_ + end, Unit{'_'}) != units_ + end) {
    std::string text = piece(begin, end);
    std::erase(text, '_');
    push_owned(type, std::move(text));
    return;
  }
  if (type == TokenType::Number) {
    push_range(type, begin, end);
  } else {
    push_owned(type, piece(begin, end));
  }
}

template <bool kChars, bool kParser>
bool Scanner<kChars, kParser>::scan_dot_number() {
  advance_plain(1);
  scan_digit_run();
  scan_exponent();
  if (!number_ends_here(true)) return false;
  push_number(TokenType::Number, token_start_, pos_);
  return true;
}

template <bool kChars, bool kParser>
bool Scanner<kChars, kParser>::scan_word() {
  const char32_t first = peek();
  if (!(is_alnum(first) || first == '_')) [[unlikely]] return fail_unexpected_character();
  return scan_word_from(first, pos_);
}

// `first`, the unit at `at` (the position, which may not be stored yet), is known to start a word.
template <bool kChars, bool kParser>
bool Scanner<kChars, kParser>::scan_word_from(char32_t first, std::size_t at) {
  const std::size_t begin = token_start_;  // read before the run's byte loads, which may alias it
  skip_plain_word_units(at + 1);  // `first` is a word unit: the run goes on after it
  const char32_t after = unit_here();
  if (after < kWordSequelUnits.size() && kWordSequelUnits[after]) [[unlikely]] {
    if (const auto done = scan_word_sequel(first, after)) return *done;
  }
  const TokenType type = keyword_or_var(begin, pos_);
  // Most words are names: their push, with the kind known, drops the per-kind tests.
  if (type == TokenType::Var) {
    push_range(TokenType::Var, begin, pos_);
  } else {
    push_range(type, begin, pos_);
  }
  return true;
}

// The word's plain run just read and the unit `after` it: the rest of the word, or NOT= or a
// prefixed string. Nothing when they make no token of their own; the word is then an ordinary
// word.
template <bool kChars, bool kParser>
std::optional<bool> Scanner<kChars, kParser>::scan_word_sequel(char32_t first, char32_t after) {
  if (after == '#') {  // no form below has a "#"
    skip_word_units();
    return std::nullopt;
  }
  const std::size_t begin = token_start_;
  const std::size_t length = pos_ - begin;
  if (after == '=') {
    if (length != 3 || ascii_upper(units_[begin]) != 'N' || ascii_upper(units_[begin + 1]) != 'O' ||
        ascii_upper(units_[begin + 2]) != 'T') {
      return std::nullopt;
    }
    advance_plain(1);
    push_range(TokenType::Neq, begin, pos_);
    return true;
  }
  // A prefixed string needs a quote (or the "&" of U&) right after its letter.
  if (length != 1 || !is_ascii_alpha(first)) return std::nullopt;
  return scan_prefixed_string(first, begin);
}

template <bool kChars, bool kParser>
bool Scanner<kChars, kParser>::fail_unexpected_character() {
  const char32_t c = peek();
  advance();
  return fail("Unexpected character: '" + utf8_of(c) + "'");
}

// Words of more than kMaxKeywordBytes are never keywords; shorter ones are looked up with their
// ASCII letters upper-cased (other bytes as they are).
template <bool kChars, bool kParser>
TokenType Scanner<kChars, kParser>::keyword_or_var(std::size_t begin, std::size_t end) const {
  if constexpr (kChars) {
    const std::string utf8 = piece(begin, end);
    if (utf8.size() > kMaxKeywordBytes) return TokenType::Var;
    return config_.keywords.find_word(utf8).value_or(TokenType::Var);
  } else {
    // One test against both bounds, worked out once per configuration; a word is never empty.
    if (end - begin > settings_.longest_keyword) return TokenType::Var;
    return config_.keywords.find_sized_word_in(source_, begin, end).value_or(TokenType::Var);
  }
}

template <bool kChars, bool kParser>
bool Scanner<kChars, kParser>::scan_hash_variable() {
  const char32_t first = peek();
  advance_plain(1);
  if (first == '#' && peek() == '#') advance_plain(1);
  if constexpr (kChars) {
    // On this path a "#" inside the variable is taken even before "-" or ">".
    while (is_word_unit(peek())) advance_plain(1);
  } else {
    skip_word_units();
  }
  push_range(TokenType::Var, token_start_, pos_);
  return true;
}

template <bool kChars, bool kParser>
void Scanner<kChars, kParser>::scan_dollar_variable() {
  advance_plain(1);
  while (is_alnum(peek()) || peek() == '_' || peek() == '$') advance_plain(1);
  push_range(TokenType::Var, token_start_, pos_);
}

template <bool kChars, bool kParser>
void Scanner<kChars, kParser>::scan_dollar_parameter() {
  advance_plain(1);
  const std::size_t begin = pos_;
  while (is_ascii_digit(peek())) advance_plain(1);
  push_owned(TokenType::Parameter, piece(begin, pos_));
}

}  // namespace trelvane::tokens::detail
