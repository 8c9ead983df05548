/*
 * Turns an AND/OR skeleton into an AND of ORs or an OR of ANDs by distributing one connector over
 * the other, pass after pass. Both forms share this code: `connectors` picks the kind that must
 * end up outside and the kind inside. Before each pass the growth is worked out arithmetically,
 * without building the result, and an estimate past the limit stops the work. A node that is
 * neither AND, OR nor Paren counts as a leaf and is not searched.
 */
#include "optimizer/normal_form.h"

#include <algorithm>
#include <limits>

#include "core/compound_builders.h"
#include "ast/ast_records.h"
#include "core/stack_growth.h"

namespace trelvane::optimizer {

using namespace ast;

namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

const Expression& unwrap(const Expression& node) {
  const Expression* inner = &node;
  while (inner->kind() == Kind::Paren) inner = inner->as<Paren>().this_.get();
  return *inner;
}

// Needs b >= 0, or kMax - b would itself overflow; a may be negative, as the base in
// normalization_distance is.
std::int64_t saturating_add(std::int64_t a, std::int64_t b) { return a > kMax - b ? kMax : a + b; }
std::int64_t saturating_mul(std::int64_t a, std::int64_t b) { return a != 0 && b > kMax / a ? kMax : a * b; }

struct Connectors {
  Kind outer;
  Kind inner;
};

Connectors connectors(bool dnf) { return dnf ? Connectors{Kind::Or, Kind::And} : Connectors{Kind::And, Kind::Or}; }

// Whether a chain of `inner` connectors reaches an `outer` one.
bool chain_reaches(const Expression& node, const Connectors& c) {
  const Expression& e = unwrap(node);
  if (e.kind() == c.outer) return true;
  if (e.kind() != c.inner) return false;
  const auto& op = e.as<BinaryOp>();
  return with_stack_growth([&] { return chain_reaches(*op.left, c) || chain_reaches(*op.right, c); });
}

// True while some inner connector still has an outer one beneath it: for CNF, a OR (b AND c) needs
// work and (a OR b) AND c does not.
bool needs_rewrite(const Expression& node, const Connectors& c) {
  const Expression& e = unwrap(node);
  if (e.kind() != c.inner && e.kind() != c.outer) return false;
  const auto& op = e.as<BinaryOp>();
  return with_stack_growth([&] {
    if (e.kind() == c.inner && (chain_reaches(*op.left, c) || chain_reaches(*op.right, c))) return true;
    return needs_rewrite(*op.left, c) || needs_rewrite(*op.right, c);
  });
}

std::int64_t connector_count(const Expression& node, const Connectors& c) {
  const Expression& e = unwrap(node);
  if (e.kind() != c.inner && e.kind() != c.outer) return 0;
  const auto& op = e.as<BinaryOp>();
  return with_stack_growth(
      [&] { return saturating_add(1, saturating_add(connector_count(*op.left, c), connector_count(*op.right, c))); });
}

// The list of clause sizes, kept as its length and its sum: an OR of 40 ANDs has 2^40
// clauses, so the list itself is never built.
struct ClauseSizes {
  std::int64_t count = 0;
  std::int64_t sum = 0;
};

ClauseSizes clause_sizes(const Expression& node, const Connectors& c, std::int64_t depth, std::int64_t limit) {
  // A subtree deeper than the limit is not walked; it counts as one clause of `depth` leaves.
  if (depth > limit) return {1, depth};
  const Expression& e = unwrap(node);
  if (e.kind() != c.inner && e.kind() != c.outer) return {1, 1};
  const auto& op = e.as<BinaryOp>();
  return with_stack_growth([&]() -> ClauseSizes {
    ClauseSizes left = clause_sizes(*op.left, c, depth + 1, limit);
    ClauseSizes right = clause_sizes(*op.right, c, depth + 1, limit);
    if (e.kind() == c.outer) return {saturating_add(left.count, right.count), saturating_add(left.sum, right.sum)};
    // Every left clause joined with every right clause.
    return {saturating_mul(left.count, right.count),
            saturating_add(saturating_mul(left.sum, right.count), saturating_mul(right.sum, left.count))};
  });
}

// One bottom-up pass with at most one distribution per node. When both sides are outer only the
// right is split: for CNF, (a AND b) OR (c AND d) becomes ((a AND b) OR c) AND ((a AND b) OR d),
// and the next pass goes on from there.
ExprPtr distribution_step(const Expression& node, const Connectors& c) {
  const Expression& e = unwrap(node);
  if (e.kind() != c.inner && e.kind() != c.outer) return copy_node(e);
  const auto& op = e.as<BinaryOp>();
  return with_stack_growth([&]() -> ExprPtr {
    ExprPtr left = distribution_step(*op.left, c), right = distribution_step(*op.right, c);
    if (e.kind() == c.outer) return make_binary(c.outer, std::move(left), std::move(right));
    if (right->kind() == c.outer) {
      auto& parts = right->as<BinaryOp>();
      // `left` goes into both halves, so `first` gets its own statement: argument evaluation order
      // is unspecified, and in a single call the move could come before the copy.
      ExprPtr first = make_binary(c.inner, ExprPtr(left), std::move(parts.left));
      return make_binary(c.outer, std::move(first), make_binary(c.inner, std::move(left), std::move(parts.right)));
    }
    if (left->kind() == c.outer) {
      auto& parts = left->as<BinaryOp>();
      ExprPtr first = make_binary(c.inner, std::move(parts.left), ExprPtr(right));
      return make_binary(c.outer, std::move(first), make_binary(c.inner, std::move(parts.right), std::move(right)));
    }
    return make_binary(c.inner, std::move(left), std::move(right));
  });
}

}  // namespace

bool needs_cnf_rewrite(const Expression& expression) { return needs_rewrite(expression, connectors(false)); }
bool needs_dnf_rewrite(const Expression& expression) { return needs_rewrite(expression, connectors(true)); }

std::int64_t normalization_distance(const Expression& expression, bool dnf, std::int64_t limit) {
  const Connectors c = connectors(dnf);
  // The result has one connector fewer than its clause sizes add up to. For CNF, (a AND b) OR (c
  // AND d) has two sides of count 2 and sum 2, so the sum is 2*2 + 2*2 = 8; with 3 connectors now,
  // the distance is -4 + 8 = 4.
  const std::int64_t base = -saturating_add(connector_count(expression, c), 1);
  const ClauseSizes sizes = clause_sizes(expression, c, 0, limit);
  return std::min(saturating_add(base, sizes.sum), saturating_add(limit, 1));
}

std::expected<ExprPtr, NormalizeError> distribute_to_normal_form(const Expression& expression, bool dnf,
                                                                 std::int64_t limit) {
  const Connectors c = connectors(dnf);
  ExprPtr current = copy_node(expression);
  while (needs_rewrite(*current, c)) {
    // Measured anew on the partly distributed tree, so the limit bounds the growth still to come,
    // not the growth since the input.
    const std::int64_t distance = normalization_distance(*current, dnf, limit);
    if (distance > limit) return std::unexpected(NormalizeError{distance, limit});
    current = distribution_step(*current, c);
  }
  return current;
}

// A tree too large at the outset is no error and comes back unchanged. An error comes from a later
// pass and carries only numbers, so a caller that moved its tree in must have kept a copy.
std::expected<ExprPtr, NormalizeError> normalize_to_cnf(ExprPtr expression, bool dnf, std::int64_t limit) {
  if (!needs_rewrite(*expression, connectors(dnf))) return expression;
  if (normalization_distance(*expression, dnf, limit) > limit) return expression;
  return distribute_to_normal_form(*expression, dnf, limit);
}

}  // namespace trelvane::optimizer
