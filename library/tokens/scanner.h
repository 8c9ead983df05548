// The scanner behind both tokenize entry points. One template serves the byte path (ASCII
// text, units are bytes) and the character path (any other text, units are scalar values), and
// both outputs (parser tokens with shared-range texts, tokens with owned texts), so the rules
// exist once. Internal to the tokenizer: only tokenizer.cpp includes it.
#pragma once

#include <array>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/sql_error.h"
#include "tokens/nesting_stats.h"
#include "tokens/token.h"
#include "tokens/tokenizer.h"
#include "tokens/token_storage.h"
#include "tokens/token_text.h"
#include "tokens/tokenizer_config.h"
#include "tokens/unicode_classes.h"

namespace trelvane::tokens::detail {

// Longer words are never keywords.
inline constexpr std::size_t kMaxKeywordBytes = 128;

// What a missing unit (past the end of the text) reads as; no unit has this value.
inline constexpr char32_t kNone = 0x110000;

constexpr bool is_ascii_digit(char32_t c) noexcept { return c >= '0' && c <= '9'; }
constexpr bool is_ascii_alpha(char32_t c) noexcept { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
constexpr bool is_hex_digit(char32_t c) noexcept {
  return is_ascii_digit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f');
}
constexpr unsigned hex_value(char32_t c) noexcept {
  return is_ascii_digit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
}
constexpr bool is_octal_digit(char32_t c) noexcept { return c >= '0' && c <= '7'; }
// Two lower-case hex digits of a byte's code: "ff".
inline std::string hex_pair(unsigned code) { return {"0123456789abcdef"[(code >> 4) & 0xF], "0123456789abcdef"[code & 0xF]}; }
constexpr char32_t ascii_upper(char32_t c) noexcept { return (c >= 'a' && c <= 'z') ? c - 0x20 : c; }

// ASCII letters, digits, "#", "$", "@" and "_".
inline constexpr std::array<bool, 128> kWordUnits = [] {
  std::array<bool, 128> units{};
  for (char32_t c = 0; c < 128; ++c) {
    units[c] = is_ascii_alpha(c) || is_ascii_digit(c) || c == '#' || c == '$' || c == '@' || c == '_';
  }
  return units;
}();

// The word units without "#", which may begin the #- or #> operator instead.
inline constexpr std::array<bool, 128> kPlainWordUnits = [] {
  std::array<bool, 128> units = kWordUnits;
  units['#'] = false;
  return units;
}();

// The units that may stop a word's run of plain units with more to do: "#", over which the word
// may go on, and the units that may join it into one token, the "=" of NOT= and the quotes and
// "&" of prefixed strings. Most words stop at none of them, which one load tells; a byte indexes
// the table without a range test.
inline constexpr std::array<bool, 256> kWordSequelUnits = [] {
  std::array<bool, 256> units{};
  for (const char c : {'#', '=', '\'', '"', '&'}) units[c] = true;
  return units;
}();

// How the dispatch may treat an ASCII first unit without walking its rules in order.
enum class FastStart : std::uint8_t {
  General,      // walk the rules
  Word,         // a letter or "_" that no quote, single token or operator claims
  SingleToken,  // a single-character token that no earlier rule claims
  Digit,        // a digit that is no identifier quote
  Operator,     // may start an operator; otherwise a single token (if any) or a word
  Dot,          // a "." that may start a number; otherwise as Operator
  SingleQuote,  // a "'": the string rules come first
};

// An ASCII first unit's dispatch, with the token of a single-character start. `gap`: the unit
// may be a blank or open a comment (or be the end's NUL), so the gap rules look at it first.
struct StartClass {
  FastStart kind = FastStart::General;
  bool gap = false;
  TokenType single = TokenType::Eof;  // Eof: none
};

inline std::array<StartClass, 128> fast_starts(const TokenizerConfig& config);

// The configuration's answers that the scanners need per token, looked up once per call.
struct ScanSettings {
  bool triple_single_strings;
  bool triple_double_strings;
  bool double_quote_key;      // quotes has the one-character double-quote key
  bool double_quote_strings;  // ... and the double quote is no identifier quote
  bool double_slash_comments;
  bool backslash_escapes;
  bool strict_escapes;  // escape_follow_chars is not empty
  bool octal_escapes;
  bool unicode_escapes;
  bool format_raw_data;
  std::array<StartClass, 128> fast_start;
  std::array<bool, 128> numeric_suffix_start;  // units whose upper case begins a numeric_literals key
  std::size_t longest_keyword;  // in bytes: the longest key, or kMaxKeywordBytes if that is less

  explicit ScanSettings(const TokenizerConfig& config);
};

template <bool kChars, bool kParser>
class Scanner {
 public:
  using Unit = std::conditional_t<kChars, char32_t, unsigned char>;
  using OutToken = std::conditional_t<kParser, SourceToken, Token>;

  // `source` is the UTF-8 text; on the byte path `units` are its bytes.
  Scanner(const TokenizerConfig& config, const ScanSettings& settings, std::span<const Unit> units,
          std::string_view source, TokenNestingStats* stats, std::optional<std::uint64_t> max_tokens);

  // False when a scanner failed; `error()` then holds the failure.
  bool run();
  SqlError& error() {
    if (!error_) error_.emplace();
    return *error_;
  }
  std::vector<OutToken>& tokens() noexcept { return tokens_; }

 private:
  // --- position (scanner.h)
  char32_t peek(std::size_t k = 0) const noexcept {
    const std::size_t i = pos_ + k;
    return i < n_ ? static_cast<char32_t>(units_[i]) : kNone;
  }
  bool at_end() const noexcept { return pos_ >= n_; }
  void advance() noexcept;
  void advance_plain(std::size_t k) noexcept { pos_ += k; }  // k units known to hold no newline
  std::uint64_t column() const noexcept { return pos_ - line_start_ + 1; }
  void advance_to(std::size_t to) noexcept;
  bool fail(std::string message);

  // --- character classes
  static bool is_alpha(char32_t c) noexcept;
  static bool is_numeric(char32_t c) noexcept;
  static bool is_alnum(char32_t c) noexcept { return is_alpha(c) || is_numeric(c); }
  static bool is_word_unit(char32_t c) noexcept {
    return c < 128 ? kWordUnits[c] : (kChars && is_alnum(c));
  }
  [[gnu::always_inline]] inline void skip_plain_word_units(std::size_t from) noexcept;
  [[gnu::always_inline]] inline void skip_word_units() noexcept;

  // --- texts and tokens
  std::string piece(std::size_t begin, std::size_t end) const;
  void put(std::string& out, char32_t c) const;
  void reserve_tokens(std::size_t count);
  [[gnu::always_inline]] inline void push_range(TokenType type, std::size_t text_begin, std::size_t text_end);
  [[gnu::always_inline]] inline void push_single_unit(TokenType type);
  void push_owned(TokenType type, std::string text);
  template <class Text>
  [[gnu::always_inline]] inline void push_token(TokenType type, Text&& text);
  // A byte per kind: tested on every push, one load answers it.
  static constexpr std::array<bool, kTokenTypeCount> kNotedTypes = [] {
    std::array<bool, kTokenTypeCount> noted{};
    for (std::size_t i = 0; i < kTokenTypeCount; ++i) noted[i] = kCallWrittenOperatorTypes.contains(TokenType(i));
    for (TokenType t : {TokenType::LParen, TokenType::RParen, TokenType::Eof}) noted[static_cast<std::size_t>(t)] = true;
    return noted;
  }();
  [[gnu::noinline]] void note_parenthesis_or_eof(TokenType type, std::uint64_t column_after);
  [[gnu::noinline]] void note_new_depth_or_eof(TokenType type, std::uint64_t column_after);
  TokenType previous_type() const noexcept;
  [[gnu::noinline]] void attach_pending_comments(OutToken& token);
  void note_commented_token() noexcept;
  // Tokens pushed so far, stored or not.
  std::uint64_t token_count() const noexcept { return tokens_.size() + dropped_count_; }
  bool make_room();
  void note_raw_data_context(TokenType type, std::string_view text) noexcept;
  void attach_comment(std::string text, bool trailing);

  // --- main loop (scanner_loop.h). The per-token steps are inlined into the loop: on ordinary
  // SQL a call costs about as much as the step itself.
  template <bool kRawData>
  bool run_tokens();
  // The end of the run of spaces at the position.
  [[gnu::always_inline]] inline std::size_t spaces_end() const noexcept;
  // The unit at `i` (or at the position), kNone at the end, and its dispatch.
  [[gnu::always_inline]] inline char32_t unit_at(std::size_t i) const noexcept;
  char32_t unit_here() const noexcept { return unit_at(pos_); }
  [[gnu::always_inline]] inline StartClass start_class(char32_t c) const noexcept;
  // False at the end of the text, or with the error set after an unterminated comment.
  // Out of the loop: most gaps are one space, which the loop takes itself.
  [[gnu::noinline]] bool skip_blanks_and_comments();
  bool slashes_start_comment() const noexcept;
  [[gnu::always_inline]] inline bool scan_token(char32_t c, StartClass start, std::size_t at);
  [[gnu::noinline]] bool scan_other_token(char32_t c);
  bool dot_may_start_number() const noexcept;
  [[gnu::always_inline]] inline bool may_start_operator(char32_t first) const noexcept;  // `first` is ASCII
  bool scan_operator();
  std::optional<bool> scan_dollar_forms();
  bool scan_non_ascii_punctuation();
  void apply_raw_data_rule();
  void finish();

  // --- comments, strings and quoted identifiers (scanner_strings.h)
  void scan_line_comment();
  void scan_hash_comment(std::size_t marker_length);
  [[gnu::noinline]] bool scan_block_comment();  // false: unterminated (the error is set)
  bool scan_hint();
  // /*! with its version (up to six digits, run when the server is at least that) is skipped;
  // the text up to */ is read as tokens.
  void open_executable_comment();
  bool unterminated_executable_comment();  // false, with the error at the opener
  template <class Backslash>
  bool read_quoted(char32_t close, std::string& content, Backslash&& backslash);
  std::size_t find_pair(std::size_t from, char32_t first, char32_t second) const noexcept;
  bool escape_at_backslash(std::string& out);
  [[gnu::always_inline]] inline bool scan_single_quote();
  bool scan_single_quoted_string(TokenType type = TokenType::String);
  // Flattened: the push is inlined whole, where the list's append would otherwise stay a call.
  [[gnu::noinline, gnu::flatten]] bool scan_simple_string();
  [[gnu::always_inline]] inline std::size_t find_string_stop(std::size_t from) const noexcept;  // byte path
  std::size_t last_single_quote();
  bool scan_double_quoted_string();
  bool scan_triple_quoted_string(char32_t quote, TokenType type);
  void scan_escape(std::string& out);
  bool scan_quoted_identifier(char32_t close);
  bool scan_curly_quoted_string();
  bool scan_curly_quoted_identifier();

  // --- prefixed, raw and dollar-quoted strings (scanner_prefixed.h)
  std::optional<bool> scan_prefixed_string(char32_t letter, std::size_t word_begin);
  bool scan_prefixed_single_quoted(TokenType type, std::string prefix_text, bool backslashes);
  bool scan_prefixed_decoded(TokenType type, char32_t quote);
  bool scan_prefixed_escape(std::string& out, bool bytes);
  bool scan_byte_escape(std::string& out);
  bool scan_raw_string(char32_t quote);
  bool scan_raw_triple_body(char32_t quote);
  std::size_t dollar_tag_end(std::size_t from) const noexcept;
  void scan_dollar_string();
  bool scan_tagged_dollar_string();
  std::optional<std::size_t> find_dollar_delimiter(std::size_t tag_begin, std::size_t tag_end, std::size_t from);
  void index_dollar_tags();

  // --- numbers, words, variables and parameters (scanner_words.h)
  [[gnu::always_inline]] inline void scan_digit_run() noexcept;
  void scan_hex_digit_run() noexcept;
  [[gnu::always_inline]] inline void scan_exponent() noexcept;
  // Flattened for the same reason as scan_simple_string.
  [[gnu::flatten]] bool scan_number();
  bool scan_hex_literal();
  std::optional<std::size_t> numeric_suffix_length() const;
  // Inlined into the number scanners: the call's frame cost about as much as the push.
  [[gnu::always_inline]] inline void push_number(TokenType type, std::size_t begin, std::size_t end);
  bool scan_dot_number();
  bool scan_prefixed_integer(char32_t base);
  bool number_ends_here(bool decimal);  // false, with the error set, at a letter or "_" after a number
  [[gnu::noinline]] bool fail_trailing_junk();
  [[gnu::always_inline]] inline bool scan_word();
  [[gnu::always_inline]] inline bool scan_word_from(char32_t first, std::size_t at);
  std::optional<bool> scan_word_sequel(char32_t first, char32_t after);
  [[gnu::noinline]] bool fail_unexpected_character();  // at a unit that starts no token
  [[gnu::always_inline]] inline TokenType keyword_or_var(std::size_t begin, std::size_t end) const;
  bool scan_hash_variable();
  void scan_dollar_variable();
  void scan_dollar_parameter();

  const TokenizerConfig& config_;
  const ScanSettings& settings_;
  const bool raw_data_;  // settings_.format_raw_data
  const Unit* units_;
  std::size_t n_;
  std::string_view source_;

  // In a span's order (start, end, line): a push copies them together.
  std::size_t token_start_ = 0;
  std::size_t pos_ = 0;
  std::uint64_t line_ = 1;
  std::size_t line_start_ = 0;  // offset of the current line's first unit; the column follows from it
  bool newline_ = false;  // a newline was read in the gap being skipped
  struct Opener {
    std::size_t pos;
    std::uint64_t line;
    std::uint64_t column;
  };
  std::optional<Opener> executable_comment_open_;  // inside /*! ... */ since there

  std::vector<OutToken> tokens_;
  std::vector<std::string> pending_comments_;
  bool has_pending_comments_ = false;  // the test on every token reads one byte
  TokenNestingStats* stats_;
  ParenthesisNesting nesting_;  // parser path only
  std::uint64_t max_stored_;  // tokens kept; the rest are only counted
  // Where the tokens that fit without growing or reaching the budget end; compared with the
  // list's end, which is cheaper than its size.
  const OutToken* store_end_ = nullptr;
  // Past the budget every token is dropped: counted here, with the kind of the last one.
  std::uint64_t dropped_count_ = 0;
  TokenType dropped_type_ = TokenType::Eof;

  // INSERT ... FORMAT name context, kept incrementally so it works on uncounted tokens too.
  std::optional<std::uint64_t> last_insert_index_;
  TokenType last_type_ = TokenType::Eof;
  bool last_is_values_ = false;
  bool last_is_format_ = false;
  bool previous_is_format_ = false;

  // Remembered searches, so no scan runs to the end of the text more than once.
  std::optional<std::size_t> last_single_quote_;
  struct DollarTag {
    std::size_t begin;     // the tag's units [begin, end)
    std::size_t end;
    std::size_t position;  // of the opening "$"
  };
  std::optional<std::vector<DollarTag>> dollar_tags_;  // every "$tag$", by tag and then position

  std::optional<SqlError> error_;  // set by `fail`; most runs never make one
};

}  // namespace trelvane::tokens::detail

#include "tokens/scanner_core.h"
#include "tokens/scanner_loop.h"
#include "tokens/scanner_prefixed.h"
#include "tokens/scanner_strings.h"
#include "tokens/scanner_words.h"

namespace trelvane::tokens::detail {

// The byte scanner for the parser is compiled on its own (scanner_bytes_for_parser.cpp): the
// compiler's inlining budget is per file, and this, the hot path, needs all of it.
extern template class Scanner<false, true>;

}  // namespace trelvane::tokens::detail
