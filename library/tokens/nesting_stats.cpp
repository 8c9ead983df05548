/*
 * Holds the rarer steps of the parenthesis counting: storing the span of a newly reached depth,
 * and listing the kinds still open at the end.
 */
#include "tokens/nesting_stats.h"

#include <algorithm>

namespace trelvane::tokens::detail {

void ParenthesisNesting::add_depth_span(std::vector<Span>& spans, const std::optional<std::uint64_t>& cap,
                                        const Span& span) {
  // A cap of 3 still admits a fourth span, the first one past it.
  if (cap && spans.size() > *cap) return;
  // Statements seldom nest more than a few levels: one allocation serves them.
  if (spans.empty()) spans.reserve(8);
  spans.push_back(span);
}

void ParenthesisNesting::finish() {
  std::vector<std::uint8_t>& kinds = stats_->open_paren_kinds;
  const std::uint64_t depth = stats_->paren_depth;
  if (depth == 0) return;
  kinds.reserve(depth);
  // Depth 66 gives 64 kinds from the bits, then two from deep_kinds_.
  for (std::uint64_t d = 0; d < std::min(depth, kBitDepths); ++d) kinds.push_back((function_bits_ >> d) & 1);
  kinds.insert(kinds.end(), deep_kinds_.begin(), deep_kinds_.end());
}

}  // namespace trelvane::tokens::detail
