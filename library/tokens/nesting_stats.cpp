#include "tokens/tokenizer.h"

namespace trelvane::tokens {
namespace {

using enum TokenType;

// A parenthesis right after one of these kinds opens a function call.
constexpr TokenTypeSet kFunctionNameKinds = {
    Identifier, QuotedIdentifier, Var, CurrentDate, CurrentDateTime, CurrentTime, CurrentTimestamp, CurrentUser,
    Index, Insert, Left, Replace, Right, Row, If,
};

bool below_cap(std::size_t size, const std::optional<std::uint64_t>& cap) noexcept {
  return !cap || size <= *cap;
}

void close_paren(TokenNestingStats& stats) noexcept {
  if (stats.paren_depth > 0) --stats.paren_depth;
  if (stats.open_paren_kinds.empty()) return;
  const bool function = stats.open_paren_kinds.back() == 1;
  stats.open_paren_kinds.pop_back();
  if (function && stats.function_depth > 0) --stats.function_depth;
}

void open_paren(TokenNestingStats& stats, TokenType previous, const Span& span) {
  ++stats.paren_depth;
  if (stats.paren_depth_spans.size() < stats.paren_depth && below_cap(stats.paren_depth_spans.size(), stats.paren_span_cap)) {
    stats.paren_depth_spans.push_back(span);
  }
  const bool function = kFunctionNameKinds.contains(previous);
  stats.open_paren_kinds.push_back(function ? 1 : 0);
  if (!function) return;
  ++stats.function_depth;
  if (stats.function_depth_spans.size() < stats.function_depth &&
      below_cap(stats.function_depth_spans.size(), stats.function_span_cap)) {
    stats.function_depth_spans.push_back(span);
  }
}

}  // namespace

void record_parenthesis(TokenNestingStats& stats, TokenType type, TokenType previous, const Span& span) {
  if (type == LParen) {
    open_paren(stats, previous, span);
  } else {
    close_paren(stats);
  }
}

}  // namespace trelvane::tokens
