// Scanner state: position, line and column, character classes, token texts and the push of a
// token with its comments, statistics and the token budget.
#pragma once

#include <algorithm>
#include <bit>
#include <limits>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "tokens/huge_pages.h"
#include "tokens/scanner.h"

namespace trelvane::tokens::detail {

inline constexpr std::size_t kPrefetchTokens = 32;

// A pushed token's text, whichever form it is pushed in.
inline std::string_view text_view_of(std::string_view text) noexcept { return text; }
inline std::string_view text_view_of(const TokenText& text) noexcept { return text.view(); }

inline std::array<bool, 128> numeric_suffix_starts(const TokenizerConfig& config) {
  std::array<bool, 128> starts{};
  for (char32_t c = 0; c < 128; ++c) {
    starts[c] = std::ranges::any_of(config.numeric_literals, [&](const auto& entry) {
      return !entry.first.empty() && static_cast<unsigned char>(entry.first.front()) == ascii_upper(c);
    });
  }
  return starts;
}

inline ScanSettings::ScanSettings(const TokenizerConfig& config)
    : triple_single_strings(config.quotes.contains("'''")),
      triple_double_strings(config.quotes.contains("\"\"\"")),
      double_quote_key(config.quotes.contains("\"")),
      double_quote_strings(double_quote_key && !config.identifier_quotes.contains(U'"')),
      double_slash_comments(config.comments.contains("//")),
      backslash_escapes(std::ranges::find(config.string_escapes, U'\\') != config.string_escapes.end()),
      strict_escapes(!config.escape_follow_chars.empty()),
      octal_escapes(std::ranges::any_of(config.escape_follow_chars, [](char32_t c) { return c >= '1' && c <= '7'; })),
      unicode_escapes(follow_chars_include_u(config.escape_follow_chars)),
      format_raw_data(config.format_raw_data),
      fast_start(fast_starts(config)),
      numeric_suffix_start(numeric_suffix_starts(config)),
      longest_keyword(std::min(config.keywords.max_key_length(), kMaxKeywordBytes)) {}

template <bool kChars, bool kParser>
Scanner<kChars, kParser>::Scanner(const TokenizerConfig& config, const ScanSettings& settings,
                                  std::span<const Unit> units, std::string_view source, TokenNestingStats* stats,
                                  std::optional<std::uint64_t> max_tokens)
    : config_(config),
      settings_(settings),
      raw_data_(settings.format_raw_data),
      units_(units.data()),
      n_(units.size()),
      source_(source),
      stats_(stats),
      nesting_(stats),
      max_stored_(max_tokens && *max_tokens < std::numeric_limits<std::uint64_t>::max() ? *max_tokens + 1
                                                                                         : std::numeric_limits<std::uint64_t>::max()) {
  // A token takes at least one unit, so reserving one per unit means the list never moves as it
  // grows. That costs only address space: untouched pages are never faulted in. The cap keeps
  // the reservation to a few GiB; a larger text may then grow the list.
  constexpr std::uint64_t kReserveCapBytes = std::uint64_t{4} << 30;
  const std::size_t count = std::min<std::uint64_t>({n_ + 16, max_stored_, kReserveCapBytes / sizeof(OutToken)});
  if constexpr (kParser) tokens_ = token_storage(count);
  reserve_tokens(count);
}

template <bool kChars, bool kParser>
void Scanner<kChars, kParser>::reserve_tokens(std::size_t count) {
  tokens_.reserve(count);
  advise_huge_pages(tokens_.data(), tokens_.capacity() * sizeof(OutToken));
  // The raw data dialect notes its context on every push, past the one test the others take.
  store_end_ = raw_data_ ? tokens_.data() : tokens_.data() + std::min<std::uint64_t>(tokens_.capacity(), max_stored_);
}

template <bool kChars, bool kParser>
void Scanner<kChars, kParser>::advance() noexcept {
  if (units_[pos_++] == '\n') {
    ++line_;
    line_start_ = pos_;
  }
}

template <bool kChars, bool kParser>
void Scanner<kChars, kParser>::advance_to(std::size_t to) noexcept {
  if constexpr (kChars) {
    while (pos_ < to) advance();
  } else {
    const char* text = reinterpret_cast<const char*>(units_);
    for (const char* p = text + pos_; (p = static_cast<const char*>(std::memchr(p, '\n', text + to - p))) != nullptr; ++p) {
      ++line_;
      line_start_ = static_cast<std::size_t>(p - text) + 1;
    }
    pos_ = to;
  }
}

// The first `first` at or after `from` that `second` follows, or the end of the text.
template <bool kChars, bool kParser>
std::size_t Scanner<kChars, kParser>::find_pair(std::size_t from, char32_t first, char32_t second) const noexcept {
  for (std::size_t i = from; i + 1 < n_; ++i) {
    if (units_[i] == first && units_[i + 1] == second) return i;
  }
  return n_;
}

template <bool kChars, bool kParser>
bool Scanner<kChars, kParser>::fail(std::string message) {
  error_ = SqlError::tokenize(std::move(message), line_, column(), token_start_, pos_);
  return false;
}

template <bool kChars, bool kParser>
bool Scanner<kChars, kParser>::is_alpha(char32_t c) noexcept {
  if (c < 0x80) return is_ascii_alpha(c);
  if constexpr (kChars) return c != kNone && is_unicode_alphabetic(c);
  return false;
}

template <bool kChars, bool kParser>
bool Scanner<kChars, kParser>::is_numeric(char32_t c) noexcept {
  if (c < 0x80) return is_ascii_digit(c);
  if constexpr (kChars) return c != kNone && is_unicode_numeric(c);
  return false;
}

// Sixteen bytes at a time: the length of the leading run of letters, digits, "_", "$" and "@"
// ("#" stops the run, for the #- and #> test).
#if defined(__SSE2__)
[[gnu::always_inline]] inline unsigned plain_word_run16(const unsigned char* p) noexcept {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i letter = _mm_sub_epi8(_mm_or_si128(bytes, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));
  const __m128i digit = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
  __m128i unit = _mm_cmpeq_epi8(_mm_min_epu8(letter, _mm_set1_epi8(25)), letter);
  unit = _mm_or_si128(unit, _mm_cmpeq_epi8(_mm_min_epu8(digit, _mm_set1_epi8(9)), digit));
  unit = _mm_or_si128(unit, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('_')));
  unit = _mm_or_si128(unit, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('$')));
  unit = _mm_or_si128(unit, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('@')));
  const unsigned stops = ~static_cast<unsigned>(_mm_movemask_epi8(unit)) & 0xFFFFu;
  return stops == 0 ? 16 : static_cast<unsigned>(std::countr_zero(stops));
}
#endif

// The run of word units other than "#" from `from`, which the callers pass past a unit already
// known: moving the position there first would store it before the run's loads.
template <bool kChars, bool kParser>
void Scanner<kChars, kParser>::skip_plain_word_units(std::size_t from) noexcept {
  std::size_t i = from;
  if constexpr (kParser && !kChars) {
    // The parser's text is a std::string: its terminating NUL, no word unit, ends the run at
    // the end of the text. Most words are short, where a byte loop beats the vector steps.
    while (kPlainWordUnits[units_[i]]) ++i;
  } else {
#if defined(__SSE2__)
    if constexpr (!kChars) {
      while (i + 16 <= n_) {
        const unsigned run = plain_word_run16(units_ + i);
        i += run;
        if (run < 16) {
          pos_ = i;
          return;
        }
      }
    }
#endif
    while (i < n_ && units_[i] != '#' && is_word_unit(units_[i])) ++i;
  }
  pos_ = i;
}

// Word units, stopping before a "#" that begins the #- or #> operator.
template <bool kChars, bool kParser>
void Scanner<kChars, kParser>::skip_word_units() noexcept {
  skip_plain_word_units(pos_);
  while (unit_here() == '#' && peek(1) != '-' && peek(1) != '>') skip_plain_word_units(pos_ + 1);
}

template <bool kChars, bool kParser>
std::string Scanner<kChars, kParser>::piece(std::size_t begin, std::size_t end) const {
  if constexpr (kChars) {
    std::string out;
    out.reserve(end - begin);
    for (std::size_t i = begin; i < end; ++i) append_utf8(out, units_[i]);
    return out;
  } else {
    return std::string(source_.substr(begin, end - begin));
  }
}

template <bool kChars, bool kParser>
void Scanner<kChars, kParser>::put(std::string& out, char32_t c) const {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else {
    append_utf8(out, c);
  }
}

template <bool kChars, bool kParser>
void Scanner<kChars, kParser>::push_range(TokenType type, std::size_t text_begin, std::size_t text_end) {
  if constexpr (kParser && !kChars) {
    push_token(type, std::string_view(source_.data() + text_begin, text_end - text_begin));
  } else {
    push_owned(type, piece(text_begin, text_end));
  }
}

// Punctuation of one unit, about a third of the tokens: the text's length is known, so the push
// is inlined into the loop without the range's size test.
template <bool kChars, bool kParser>
void Scanner<kChars, kParser>::push_single_unit(TokenType type) {
  advance_plain(1);
  if constexpr (kParser && !kChars) {
    push_token(type, std::string_view(source_.data() + token_start_, 1));
  } else {
    push_range(type, token_start_, pos_);
  }
}

template <bool kChars, bool kParser>
void Scanner<kChars, kParser>::push_owned(TokenType type, std::string text) {
  if constexpr (kParser) {
    push_token(type, TokenText::owned(text));
  } else {
    push_token(type, std::move(text));
  }
}

// Appends a token at the current position. Past the token budget the token is only counted:
// the outcome is decided by the count.
template <bool kChars, bool kParser>
template <class Text>
void Scanner<kChars, kParser>::push_token(TokenType type, Text&& text) {
  const std::uint64_t column_after = column();
  if constexpr (kParser) {
    // The parser path always follows the nesting; only parentheses change it. An Eof token
    // (only a custom configuration makes one) and the operators written back as calls are
    // noted, so the parser looks for them only then.
    if (kNotedTypes[static_cast<std::size_t>(type)]) [[unlikely]] note_parenthesis_or_eof(type, column_after);
  }
  // Every push of the raw data dialect comes here (see reserve_tokens), stored or not; of the
  // others only those that fill the list or pass the budget.
  if (std::to_address(tokens_.end()) >= store_end_) [[unlikely]] {
    if (raw_data_) note_raw_data_context(type, text_view_of(text));
    if (!make_room()) {
      ++dropped_count_;
      dropped_type_ = type;
      return;
    }
  }
  // The room was made above: telling the compiler drops the list's own growth path and the
  // spills it forces on every push.
  if (tokens_.size() == tokens_.capacity()) __builtin_unreachable();
  // The list outgrows the caches: asking for the line a few tokens ahead hides the write misses.
  __builtin_prefetch(std::to_address(tokens_.end()) + kPrefetchTokens, 1);
  OutToken* token;
  if constexpr (kParser && std::is_convertible_v<Text, std::string_view>) {
    token = &tokens_.emplace_back(token_start_, pos_, line_, column_after, text, type);
  } else {
    token = &tokens_.emplace_back();
    token->span = {token_start_, pos_, line_, column_after};
    token->text = std::forward<Text>(text);
    token->token_type = type;
  }
  if (has_pending_comments_) [[unlikely]] attach_pending_comments(*token);
}

// The parentheses that change only the depths come first: on them this makes no call, and the
// rest go on to a call of their own.
template <bool kChars, bool kParser>
void Scanner<kChars, kParser>::note_parenthesis_or_eof(TokenType type, std::uint64_t column_after) {
  if (type == TokenType::RParen) return nesting_.close();
  if (type == TokenType::LParen && nesting_.open_at_reached_depth(previous_type())) return;
  note_new_depth_or_eof(type, column_after);
}

template <bool kChars, bool kParser>
void Scanner<kChars, kParser>::note_new_depth_or_eof(TokenType type, std::uint64_t column_after) {
  if (type == TokenType::Eof) {
    stats_->has_eof_token = true;
    return;
  }
  if (type != TokenType::LParen) {
    stats_->has_call_written_operator = true;
    return;
  }
  nesting_.open(previous_type(), [&] { return Span{token_start_, pos_, line_, column_after}; });
}

// The kind of the token before the one being pushed (Eof: none). Stored tokens keep their kinds,
// so only a dropped one needs remembering, and the push of a stored one writes nothing for it.
template <bool kChars, bool kParser>
TokenType Scanner<kChars, kParser>::previous_type() const noexcept {
  if (dropped_count_ != 0) return dropped_type_;
  return tokens_.empty() ? TokenType::Eof : tokens_.back().token_type;
}

template <bool kChars, bool kParser>
void Scanner<kChars, kParser>::attach_pending_comments(OutToken& token) {
  token.set_comments(std::exchange(pending_comments_, {}));
  has_pending_comments_ = false;
  note_commented_token();
}

// The last token stored took a comment.
template <bool kChars, bool kParser>
void Scanner<kChars, kParser>::note_commented_token() noexcept {
  if constexpr (kParser) {
    const std::uint64_t index = tokens_.size() - 1;
    stats_->first_commented_token = std::min(stats_->first_commented_token, index);
    stats_->last_commented_token = std::max(stats_->last_commented_token, index);
  }
}

// False when the token budget is spent: the token is then dropped with its comments.
template <bool kChars, bool kParser>
bool Scanner<kChars, kParser>::make_room() {
  if (tokens_.size() >= max_stored_) {
    pending_comments_.clear();
    has_pending_comments_ = false;
    return false;
  }
  if (tokens_.size() == tokens_.capacity()) reserve_tokens(tokens_.capacity() * 2 + 16);
  return true;
}

template <bool kChars, bool kParser>
void Scanner<kChars, kParser>::note_raw_data_context(TokenType type, std::string_view text) noexcept {
  auto equals_ci = [](std::string_view a, std::string_view lower) {
    return a.size() == lower.size() &&
           std::equal(a.begin(), a.end(), lower.begin(), [](char x, char y) { return (x | 0x20) == y; });
  };
  previous_is_format_ = last_is_format_;
  last_is_format_ = equals_ci(text, "format");
  last_is_values_ = equals_ci(text, "values");
  last_type_ = type;
  if (type == TokenType::Insert) last_insert_index_ = token_count();
}

// `trailing`: the comment belongs to the previous token, if there is one.
template <bool kChars, bool kParser>
void Scanner<kChars, kParser>::attach_comment(std::string text, bool trailing) {
  if constexpr (kParser) stats_->has_comments = true;
  if (trailing && token_count() > 0) {
    if (dropped_count_ == 0) {
      tokens_.back().add_trailing_comment(std::move(text));
      note_commented_token();
    }
    return;
  }
  pending_comments_.push_back(std::move(text));
  has_pending_comments_ = true;
}

template <bool kChars, bool kParser>
void Scanner<kChars, kParser>::finish() {
  if constexpr (kParser) {
    stats_->token_count = token_count();
    nesting_.finish();
  }
  if (tokens_.empty() || dropped_count_ != 0) return;
  auto& last = tokens_.back();
  for (auto& comment : pending_comments_) last.add_trailing_comment(std::move(comment));
  if (!pending_comments_.empty()) note_commented_token();
  pending_comments_.clear();
  has_pending_comments_ = false;
}

}  // namespace trelvane::tokens::detail
