// The scanning loop: blanks and comments between tokens, the dispatch on a token's first unit,
// the operator table and the raw data after INSERT ... FORMAT name.
#pragma once

#include <array>

#include "tokens/scanner.h"

namespace trelvane::tokens::detail {

struct OperatorEntry {
  std::string_view text;
  TokenType type;
  std::string_view not_before = {};  // no match when one of these units follows
  bool needs_double_slash_div = false;
};

// In order of preference; entries with different first units never compete, so the scanner
// only tries those that share the current unit.
inline constexpr OperatorEntry kOperators[] = {
    {"-|-", TokenType::Adjacent},     {"||/", TokenType::DPipeSlash},   {"#>>", TokenType::DHashArrow},
    {"->>", TokenType::DArrow},       {"<=>", TokenType::NullsafeEq},   {"<->", TokenType::LrArrow},
    {"<@", TokenType::LtAt},          {"@>", TokenType::AtGt},          {"~~~", TokenType::Glob},
    {"~~*", TokenType::ILike},        {"!~~*", TokenType::NotILike},    {"!~~", TokenType::NotLike},
    {"!:>", TokenType::NColonGt},     {"?::", TokenType::QDColon},      {"!~*", TokenType::NotIRLike},
    {"!~", TokenType::NotRLike, "~*"}, {"~~", TokenType::Like, "~*"},   {"~*", TokenType::IRLike},
    {"::$", TokenType::DColonDollar}, {"::%", TokenType::DColonPercent}, {"::?", TokenType::DColonQMark},
    {"!=", TokenType::Neq},           {"#-", TokenType::HashDash},      {"#>", TokenType::HashArrow},
    {"&&", TokenType::DAmp},          {"&<", TokenType::AmpLt},         {"&>", TokenType::AmpGt},
    {"**", TokenType::DStar},         {"->", TokenType::Arrow},         {".:", TokenType::DotColon},
    {"//", TokenType::Div, {}, true}, {"::", TokenType::DColon},        {":=", TokenType::ColonEq},
    {":>", TokenType::ColonGt},       {"<<", TokenType::LtLt},          {"<=", TokenType::Lte},
    {"<>", TokenType::Neq},           {"==", TokenType::Eq},            {"=>", TokenType::FArrow},
    {">=", TokenType::Gte},           {">>", TokenType::GtGt},          {"?&", TokenType::QMarkAmp},
    {"??", TokenType::DQMark},        {"?|", TokenType::QMarkPipe},     {"@?", TokenType::AtQMark},
    {"@@", TokenType::AtAt},          {"^=", TokenType::Neq},           {"^@", TokenType::CaretAt},
    {"|/", TokenType::PipeSlash},     {"|>", TokenType::PipeGt},        {"||", TokenType::DPipe},
};

// For each ASCII first unit, the indexes of its operators in preference order, and the set of
// their second units.
struct OperatorIndex {
  std::array<std::array<std::uint8_t, 8>, 128> entries{};
  std::array<std::uint8_t, 128> count{};
  std::array<std::array<std::uint64_t, 2>, 128> seconds{};  // one bit per ASCII unit
  // The second unit of some operator: most units after an operator character (letters, digits,
  // blanks) are none, which one load tells.
  std::array<bool, 128> any_second{};

  constexpr bool has_second(unsigned char first, char32_t second) const noexcept {
    return second < 128 && any_second[second] && ((seconds[first][second >> 6] >> (second & 63)) & 1) != 0;
  }
};

inline constexpr OperatorIndex kOperatorIndex = [] {
  OperatorIndex index;
  for (std::size_t i = 0; i < std::size(kOperators); ++i) {
    const auto first = static_cast<unsigned char>(kOperators[i].text[0]);
    const auto second = static_cast<unsigned char>(kOperators[i].text[1]);
    index.entries[first][index.count[first]++] = static_cast<std::uint8_t>(i);
    index.seconds[first][second >> 6] |= std::uint64_t{1} << (second & 63);
    index.any_second[second] = true;
  }
  return index;
}();

// Units whose rules come between the operator rule and the single-token rule, or before it
// ("'" and "." have dispatch classes of their own).
constexpr bool has_own_rules(char32_t c) {
  return c == '"' || c == '/' || c == '#' || c == '@' || c == '$';
}

inline std::array<StartClass, 128> fast_starts(const TokenizerConfig& config) {
  std::array<StartClass, 128> starts{};
  for (char32_t c = 0; c < 128; ++c) {
    const TokenType single = config.single_tokens.find(c).value_or(TokenType::Eof);
    if (c == '\'') {  // the string rules come before the identifier quotes
      starts[c].kind = FastStart::SingleQuote;
      continue;
    }
    if (config.identifier_quotes.contains(c)) continue;
    if (c == '.') {  // the rules of "." that come before the operator rule are its own
      starts[c] = {FastStart::Dot, false, single};
      continue;
    }
    if (has_own_rules(c)) continue;
    if (is_ascii_digit(c)) {
      starts[c].kind = FastStart::Digit;
    } else if (kOperatorIndex.count[c] > 0) {
      starts[c] = {FastStart::Operator, false, single};
    } else if (single != TokenType::Eof) {
      starts[c] = {FastStart::SingleToken, false, single};
    } else if (is_ascii_alpha(c) || c == '_') {
      starts[c].kind = FastStart::Word;
    }
  }
  for (const char c : {' ', '\t', '\r', '\n', '-', '/', '\0'}) starts[c].gap = true;
  if (config.hash_comments) starts['#'].gap = true;
  if (config.executable_comments) starts['*'].gap = true;  // the */ closing one
  return starts;
}

template <bool kChars, bool kParser>
bool Scanner<kChars, kParser>::run() {
  return raw_data_ ? run_tokens<true>() : run_tokens<false>();
}

// kRawData: the configuration reads raw data after INSERT ... FORMAT name, decided once per run
// rather than tested after every token.
template <bool kChars, bool kParser>
template <bool kRawData>
bool Scanner<kChars, kParser>::run_tokens() {
  for (;;) {
    // Single spaces are most of the gaps between tokens; the one dispatch on the next unit tells
    // the rest (other blanks, comments, the end) from a token's start. The token's start stays
    // in a register: the word rule stores the position only at the word's end.
    std::size_t at = spaces_end();
    char32_t c = unit_at(at);
    StartClass start = start_class(c);
    if (start.kind != FastStart::Word && start.gap) [[unlikely]] {  // words, the commonest, are never gaps
      pos_ = at;
      if (!skip_blanks_and_comments()) {
        if (error_) [[unlikely]] return false;
        if (executable_comment_open_) [[unlikely]] return unterminated_executable_comment();
        break;
      }
      at = pos_;
      c = unit_at(at);
      start = start_class(c);
    }
    token_start_ = at;
    if (!scan_token(c, start, at)) return false;
    if constexpr (kRawData) apply_raw_data_rule();
  }
  finish();
  return true;
}

template <bool kChars, bool kParser>
std::size_t Scanner<kChars, kParser>::spaces_end() const noexcept {
  std::size_t i = pos_;
  if constexpr (kParser && !kChars) {
    // The text's terminating NUL ends the run.
    while (units_[i] == ' ') ++i;
  }
  return i;
}

template <bool kChars, bool kParser>
char32_t Scanner<kChars, kParser>::unit_at(std::size_t i) const noexcept {
  // The parser's text is a std::string: at the end its terminating NUL is read.
  if constexpr (kParser && !kChars) return units_[i];
  return i < n_ ? static_cast<char32_t>(units_[i]) : kNone;
}

// Units outside the table (all of them past ASCII, and the end's kNone) take the rules in
// order, after the gap rules.
template <bool kChars, bool kParser>
StartClass Scanner<kChars, kParser>::start_class(char32_t c) const noexcept {
  if ((kParser && !kChars) || c < 128) return settings_.fast_start[c];  // the byte path's text is ASCII
  return {FastStart::General, true, TokenType::Eof};
}

// True when a token starts at the new position; false at the end of the text. One call takes a
// whole gap between tokens, and only its comments ask for its newlines: the flag starts here
// rather than after every token.
template <bool kChars, bool kParser>
bool Scanner<kChars, kParser>::skip_blanks_and_comments() {
  newline_ = false;
  for (;;) {
    if constexpr (kParser && !kChars) {
      // Laid-out text has runs of newlines, tabs and spaces between tokens: one tight run takes
      // them, up to the text's terminating NUL at the latest, rather than a dispatch per unit.
      std::size_t i = pos_;
      for (;; ++i) {
        const Unit u = units_[i];
        if (u == ' ' || u == '\t' || u == '\r') continue;
        if (u != '\n') break;
        ++line_;
        line_start_ = i + 1;
        newline_ = true;
      }
      pos_ = i;
    }
    if (at_end()) break;
    const char32_t c = units_[pos_];
    if constexpr (kChars || !kParser) {
      if (c == ' ') {
        ++pos_;
        continue;
      }
    }
    switch (c) {
      case '\t':
      case '\r': advance_plain(1); continue;
      case '\n':
        advance();
        newline_ = true;
        continue;
      case '*':
        if (!executable_comment_open_ || peek(1) != '/') return true;
        advance_plain(2);
        executable_comment_open_.reset();
        continue;
      case '#':
        if (!config_.hash_comments) return true;
        scan_hash_comment(1);
        continue;
      case '-':
        if (peek(1) != '-') return true;
        scan_line_comment();
        newline_ = true;
        continue;
      case '/':
        if (peek(1) == '*') {
          if (peek(2) == '+') return true;  // a hint is a token
          if (peek(2) == '!' && config_.executable_comments && !executable_comment_open_) {
            open_executable_comment();
            continue;
          }
          if (!scan_block_comment()) return false;
          continue;
        }
        if (peek(1) != '/') return true;
        if (config_.hash_comments) {
          scan_hash_comment(2);
          continue;
        }
        if (!settings_.double_slash_comments || !slashes_start_comment()) return true;
        scan_line_comment();
        newline_ = true;
        continue;
      default:
        if constexpr (kChars) {
          if (c == 0xA0 || (c >= 0x2000 && c <= 0x200B) || c == 0x3000 || c == 0xFEFF) {
            advance_plain(1);
            continue;
          }
        }
        return true;
    }
  }
  return false;
}

// Two slashes right after a colon or a slash (blanks between allowed) are operators, as in
// x://y; anywhere else they open a comment.
template <bool kChars, bool kParser>
bool Scanner<kChars, kParser>::slashes_start_comment() const noexcept {
  if (pos_ == 0) return true;
  std::size_t i = pos_ - 1;
  while (i > 0 && (units_[i] == ' ' || units_[i] == '\t')) --i;
  return units_[i] != '/' && units_[i] != ':';
}

// `c` is the unit at `at`, where the token starts, and `start` its dispatch; the position is
// stored by the rules.
template <bool kChars, bool kParser>
bool Scanner<kChars, kParser>::scan_token(char32_t c, StartClass start, std::size_t at) {
  // Words are the most common tokens.
  if (start.kind == FastStart::Word) [[likely]] return scan_word_from(c, at);
  pos_ = at;
  if (start.kind == FastStart::SingleToken) {  // the next commonest: commas and parentheses
    push_single_unit(start.single);
    return true;
  }
  switch (start.kind) {
    case FastStart::Digit: return scan_number();
    case FastStart::SingleQuote: return scan_single_quote();
    case FastStart::Dot:
      if (is_ascii_digit(peek(1)) && dot_may_start_number()) return scan_dot_number();
      [[fallthrough]];
    case FastStart::Operator:
      if (may_start_operator(c) && scan_operator()) return true;
      if (start.single == TokenType::Eof) return scan_word();
      [[fallthrough]];
    case FastStart::SingleToken:
      push_single_unit(start.single);
      return true;
    case FastStart::Word:  // taken above
    case FastStart::General: break;
  }
  return scan_other_token(c);
}

// The rules in order, for the units that the first-unit dispatch leaves to them.
template <bool kChars, bool kParser>
bool Scanner<kChars, kParser>::scan_other_token(char32_t c) {
  if (c == '"') {
    if (settings_.triple_double_strings && peek(1) == '"' && peek(2) == '"') {
      return scan_triple_quoted_string('"', TokenType::TripleDoubleQuotedString);
    }
    if (settings_.double_quote_strings) return scan_double_quoted_string();
  }
  if (const auto close = config_.identifier_quotes.find(c)) return scan_quoted_identifier(*close);
  if (is_ascii_digit(c)) return scan_number();
  if (c == '.' && is_ascii_digit(peek(1)) && dot_may_start_number()) return scan_dot_number();
  if (c == '/' && peek(1) == '*' && peek(2) == '+') return scan_hint();
  if (c < 128 && may_start_operator(c) && scan_operator()) return true;
  if ((c == '#' || c == '@') && (is_alnum(peek(1)) || peek(1) == '_' || peek(1) == '#')) return scan_hash_variable();
  if (c == '$') {
    if (const auto done = scan_dollar_forms()) return *done;
  }
  if (const auto type = config_.single_tokens.find(c)) {
    advance_plain(1);
    push_range(*type, token_start_, pos_);
    return true;
  }
  if constexpr (kChars) {
    if (c >= 0x80 && scan_non_ascii_punctuation()) return true;
  }
  return scan_word();
}

// ".5" is a number unless the point follows a name or a closing bracket (t.5, x).5).
template <bool kChars, bool kParser>
bool Scanner<kChars, kParser>::dot_may_start_number() const noexcept {
  if (pos_ == 0) return true;
  const char32_t before = units_[pos_ - 1];
  switch (before) {
    case '"':
    case ')':
    case '.':
    case ']':
    case '_':
    case '`': return false;
    // A word may end in $, # or @ (ClickHouse's $ alone): a point after it reaches into that name,
    // also after a word that opens with digits (Hive's 3x#).
    case '$':
    case '#':
    case '@':
      return tokens_.empty() ||
             (tokens_.back().token_type != TokenType::Var && tokens_.back().token_type != TokenType::Identifier);
    default: return !is_alnum(before);
  }
}

// Every operator has two units at least, and most operator characters stand alone: the second
// unit rules out most of them before the table walk.
template <bool kChars, bool kParser>
bool Scanner<kChars, kParser>::may_start_operator(char32_t first) const noexcept {
  return kOperatorIndex.has_second(static_cast<unsigned char>(first), peek(1));
}

template <bool kChars, bool kParser>
bool Scanner<kChars, kParser>::scan_operator() {
  const char32_t first = peek();
  const char32_t second = peek(1);
  for (std::uint8_t k = 0; k < kOperatorIndex.count[first]; ++k) {
    const OperatorEntry& op = kOperators[kOperatorIndex.entries[first][k]];
    if (static_cast<unsigned char>(op.text[1]) != second) continue;  // rules out most entries at once
    if (op.needs_double_slash_div && !config_.double_slash_div) continue;
    std::size_t i = 2;
    while (i < op.text.size() && peek(i) == static_cast<unsigned char>(op.text[i])) ++i;
    if (i < op.text.size()) continue;
    const char32_t after = peek(i);
    if (after < 128 && op.not_before.find(static_cast<char>(after)) != std::string_view::npos) continue;
    advance_plain(op.text.size());
    push_range(op.type, token_start_, pos_);
    return true;
  }
  return false;
}

// The forms that begin with "$"; nothing when none applies (then "$" may be a single token).
template <bool kChars, bool kParser>
std::optional<bool> Scanner<kChars, kParser>::scan_dollar_forms() {
  const char32_t next = peek(1);
  if (is_alnum(next) || next == '_') {
    if (scan_tagged_dollar_string()) return true;
    if (config_.dollar_variables) {
      scan_dollar_variable();
      return true;
    }
  }
  if (next == '$') {
    scan_dollar_string();
    return true;
  }
  if (is_ascii_digit(next)) {
    scan_dollar_parameter();
    return true;
  }
  if (config_.dollar_variables) {
    scan_dollar_variable();
    return true;
  }
  return std::nullopt;
}

// Typographic forms that editors substitute for ASCII punctuation.
template <bool kChars, bool kParser>
bool Scanner<kChars, kParser>::scan_non_ascii_punctuation() {
  switch (peek()) {
    case 0x2044:  // fraction slash
      advance_plain(1);
      push_range(TokenType::Slash, token_start_, pos_);
      return true;
    case 0x2212:  // minus sign
      advance_plain(1);
      push_range(TokenType::Dash, token_start_, pos_);
      return true;
    case 0x2018:
    case 0x2019: return scan_curly_quoted_string();
    case 0x201C:
    case 0x201D: return scan_curly_quoted_identifier();
    default: return false;
  }
}

// After INSERT ... FORMAT name (not VALUES), the data up to an empty line is one Var token.
template <bool kChars, bool kParser>
void Scanner<kChars, kParser>::apply_raw_data_rule() {
  // The rarest condition first: this runs after every token.
  if (!previous_is_format_ || last_is_values_) return;
  if (last_type_ != TokenType::Var && last_type_ != TokenType::Identifier) return;
  const std::uint64_t token_count = this->token_count();
  if (token_count < 3) return;
  // The nearest INSERT among the 20 tokens before FORMAT. The two newest tokens (FORMAT and the
  // name) are never Insert, so the last Insert seen is the nearest candidate.
  if (!last_insert_index_ || *last_insert_index_ + 22 < token_count) return;

  const std::size_t data_begin = pos_;
  std::size_t data_end = n_;
  std::size_t stop = n_;
  for (std::size_t i = pos_; i < n_; ++i) {
    if (units_[i] != '\n') continue;
    std::size_t k = i + 1;
    while (k < n_ && units_[k] == '\r') ++k;
    if (k < n_ && units_[k] == '\n') {
      data_end = i;
      stop = k;
      break;
    }
    i = k - 1;
  }
  advance_to(stop);
  std::string data = piece(data_begin, data_end);
  const std::string_view trimmed = trim_unicode_white_space(data);
  if (trimmed.empty()) return;
  token_start_ = pos_;
  push_owned(TokenType::Var, std::string(trimmed));
}

}  // namespace trelvane::tokens::detail
