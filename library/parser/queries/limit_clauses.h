// LIMIT values with PERCENT, the FETCH clause body, and the free-order LIMIT / OFFSET / FETCH
// group after a set-operation chain or a parenthesized query.
#pragma once

#include <optional>
#include <utility>

#include "parser/core/parser.h"

namespace trelvane::parser {

struct LimitValue {
  ExprPtr value;
  bool percent = false;
};

// After LIMIT: the value and whether PERCENT (or a clause-ending %) followed it.
Result<LimitValue> parse_limit_percent(Parser& p);
// After OFFSET: its value, keeping a comment written after OFFSET.
Result<ExprPtr> parse_offset_count(Parser& p);
// After FETCH: direction, count, PERCENT, ROW(S), ONLY, WITH TIES.
// The cursor after FETCH; `before` are the comments read before FETCH, which the count keeps
// after it, where the writer puts them.
Result<ast::Fetch> parse_fetch_clause(Parser& p, std::vector<std::string> before = {});

struct LimitOffsetFetch {
  std::optional<ast::Limit> limit;
  std::optional<ast::Offset> offset;
  std::optional<ast::Fetch> fetch;
  bool empty() const noexcept { return !limit && !offset && !fetch; }
};

// LIMIT, OFFSET and FETCH in any order, each at most once, LIMIT excluding FETCH; stops at the
// first other token.
Result<LimitOffsetFetch> parse_limit_offset_fetch(Parser& p);

}  // namespace trelvane::parser
