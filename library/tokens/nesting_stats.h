// The parenthesis depths of the parser's tokenizing (see `TokenNestingStats`), followed as each
// parenthesis is pushed. Internal to the tokenizer.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "tokens/tokenizer.h"

namespace trelvane::tokens::detail {

// A parenthesis right after one of these kinds opens a function call.
inline constexpr TokenTypeSet kFunctionNameKinds = {
    TokenType::Identifier,  TokenType::QuotedIdentifier, TokenType::Var,         TokenType::CurrentDate,
    TokenType::CurrentDateTime, TokenType::CurrentTime, TokenType::CurrentTimestamp, TokenType::CurrentUser,
    TokenType::Index,       TokenType::Insert,           TokenType::Left,        TokenType::Replace,
    TokenType::Right,       TokenType::Row,              TokenType::If,
};

// The kinds of the open parentheses are kept as bits while scanning (one per depth, up to 64)
// and written to the statistics by `finish`: a parse then allocates nothing for them.
class ParenthesisNesting {
 public:
  explicit ParenthesisNesting(TokenNestingStats* stats) noexcept : stats_(stats) {}

  // An LParen after a token of kind `previous` (Eof: none); `span_of()` gives its span, which
  // is only needed at a depth not reached before.
  template <class SpanOf>
  [[gnu::always_inline]] void open(TokenType previous, SpanOf&& span_of) {
    TokenNestingStats& stats = *stats_;
    const std::uint64_t depth = ++stats.paren_depth;
    if (depth > stats.paren_depth_spans.size()) [[unlikely]] {
      add_depth_span(stats.paren_depth_spans, stats.paren_span_cap, span_of());
    }
    const bool function = kFunctionNameKinds.contains(previous);
    if (depth <= kBitDepths) [[likely]] {
      const std::uint64_t bit = std::uint64_t{1} << (depth - 1);
      function_bits_ = function ? function_bits_ | bit : function_bits_ & ~bit;
    } else {
      deep_kinds_.push_back(function ? 1 : 0);
    }
    if (!function) return;
    if (++stats.function_depth > stats.function_depth_spans.size()) [[unlikely]] {
      add_depth_span(stats.function_depth_spans, stats.function_span_cap, span_of());
    }
  }

  // `open` for a parenthesis at a depth reached before and within the bits, as most are: it then
  // needs no span and calls nothing. False, with nothing changed, for the others.
  [[gnu::always_inline]] bool open_at_reached_depth(TokenType previous) {
    const TokenNestingStats& stats = *stats_;
    const std::uint64_t depth = stats.paren_depth + 1;
    if (depth > kBitDepths || depth > stats.paren_depth_spans.size()) return false;
    if (kFunctionNameKinds.contains(previous) && stats.function_depth >= stats.function_depth_spans.size()) return false;
    open(previous, [] { return Span{}; });  // the tests above rule out every span: none is asked for
    return true;
  }

  // An RParen; one without an open parenthesis changes nothing.
  [[gnu::always_inline]] void close() {
    TokenNestingStats& stats = *stats_;
    if (stats.paren_depth == 0) return;
    const std::uint64_t depth = stats.paren_depth--;
    bool function;
    if (depth <= kBitDepths) [[likely]] {
      function = ((function_bits_ >> (depth - 1)) & 1) != 0;
    } else {
      function = deep_kinds_.back() == 1;
      deep_kinds_.pop_back();
    }
    if (function && stats.function_depth > 0) --stats.function_depth;
  }

  // Writes the kinds of the parentheses still open.
  void finish();

 private:
  static constexpr std::uint64_t kBitDepths = 64;

  // Keeps the span of a newly reached depth unless the list holds all that the guard reads.
  [[gnu::noinline]] static void add_depth_span(std::vector<Span>& spans, const std::optional<std::uint64_t>& cap,
                                               const Span& span);

  TokenNestingStats* stats_;
  std::uint64_t function_bits_ = 0;        // bit d-1: the parenthesis at depth d opens a call
  std::vector<std::uint8_t> deep_kinds_;  // the same for depths past 64, outermost first
};

}  // namespace trelvane::tokens::detail
