// START WITH ... CONNECT BY: the hierarchical clause and its condition grammar, which knows
// only PRIOR operands, one comparison and AND/OR chains (no NOT, arithmetic or predicates).
#include <algorithm>

#include "parser/expressions/expression.h"
#include "parser/queries/select_clauses.h"
#include "parser/core/token_cursor.h"

namespace trelvane::parser {
namespace {

struct ComparisonKind {
  TT token;
  Kind kind;
};

// Maps a comparison token to its node kind. A token that is not listed here ends the comparison,
// so adding a row extends the CONNECT BY grammar.
constexpr ComparisonKind kComparisons[] = {
    {TT::Eq, Kind::Eq}, {TT::Neq, Kind::Neq}, {TT::Lt, Kind::Lt}, {TT::Lte, Kind::Lte}, {TT::Gt, Kind::Gt}, {TT::Gte, Kind::Gte},
};

Result<ExprPtr> parse_start_condition(Parser& p) {
  // Skips START and WITH without checking them; callers must have tested at_start_with first.
  p.index += 2;
  return with_stack_growth([&] { return parse_ternary_expression(p); });
}

bool at_start_with(const Parser& p) noexcept { return p.at(TT::Start) && p.peek_is(1, TT::With); }

// PRIOR covers a single operand, not the comparison: PRIOR a = b becomes Eq(Prior(a), b). It may
// stand on either side.
Result<ExprPtr> parse_connect_by_operand(Parser& p) {
  if (p.consume(TT::Prior)) {
    ast::Prior prior;
    prior.this_ = TRY(parse_guarded_operand(p));
    return ast::make_node(Kind::Prior, std::move(prior));
  }
  return parse_guarded_operand(p);
}

// At most one comparison: a = b = c stops after a = b.
Result<ExprPtr> parse_connect_by_comparison(Parser& p) {
  ExprPtr left = TRY(parse_connect_by_operand(p));
  const TT type = p.current_type();
  const auto* op = std::ranges::find(kComparisons, type, &ComparisonKind::token);
  // With no comparison operator the operand alone is the condition.
  if (p.at_end() || op == std::end(kComparisons)) return left;
  ++p.index;
  ExprPtr right = TRY(parse_connect_by_operand(p));
  return make_binary(op->kind, std::move(left), std::move(right));
}

// Builds the chain leaning left, a AND b AND c as And(And(a, b), c), then passes it to
// rebalance_boolean_chain, with true for AND and false for OR.
Result<ExprPtr> parse_connect_by_and_chain(Parser& p) {
  ExprPtr chain = TRY(parse_connect_by_comparison(p));
  while (p.consume(TT::And)) chain = make_binary(Kind::And, std::move(chain), TRY(parse_connect_by_comparison(p)));
  return rebalance_boolean_chain(std::move(chain), true);
}

}  // namespace

// OR joins whole AND chains, so AND binds tighter: a OR b AND c becomes Or(a, And(b, c)).
Result<ExprPtr> parse_connect_by_condition(Parser& p) {
  ExprPtr chain = TRY(parse_connect_by_and_chain(p));
  while (p.consume(TT::Or)) chain = make_binary(Kind::Or, std::move(chain), TRY(parse_connect_by_and_chain(p)));
  return rebalance_boolean_chain(std::move(chain), false);
}

// START WITH may stand before or after CONNECT BY. When neither is present the result is an empty
// optional, not an error.
Result<std::optional<ast::Connect>> parse_hierarchical_clause(Parser& p) {
  using C = std::optional<ast::Connect>;
  ExprPtr start;
  if (at_start_with(p)) start = TRY(parse_start_condition(p));
  if (!(p.at(TT::Connect) && p.peek_is(1, TT::By))) {
    if (start) return std::unexpected(make_parse_error(p, "START WITH without CONNECT BY"));
    return C{};
  }
  p.index += 2;
  ast::Connect connect;
  connect.nocycle = p.consume(TT::NoCycle);
  connect.connect = TRY(parse_connect_by_condition(p));
  // A second START WITH is not read here once one came first; it stays at the cursor for the
  // caller.
  if (!start && at_start_with(p)) start = TRY(parse_start_condition(p));
  connect.start = std::move(start);
  return C{std::move(connect)};
}

}  // namespace trelvane::parser
