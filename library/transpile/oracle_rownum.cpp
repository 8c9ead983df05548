#include "transpile/oracle_rownum.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <vector>

#include "ast/ast_records.h"
#include "core/compound_builders.h"
#include "core/kind_set.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "dialects/transform_notes.h"
#include "traversal/rewrite_walk.h"
#include "traversal/walks.h"
#include "transpile/shared_predicates.h"

namespace trelvane::transpile {
namespace {

using namespace ast;

// A nested query numbers its own rows.
constexpr KindSet kOwnLevels{Kind::Select, Kind::Union, Kind::Intersect, Kind::Except, Kind::Subquery, Kind::Exists};

bool is_rownum(const Expression& e) {
  return e.kind() == Kind::Pseudocolumn && e.as<Pseudocolumn>().kind == PseudocolumnKind::Rownum;
}

// Whether a node below `root` at its query level passes `test`.
template <class Test>
bool at_level(const Expression& root, Test&& test) {
  std::vector<const Expression*> stack = traversal::direct_children(root);
  while (!stack.empty()) {
    const Expression* e = stack.back();
    stack.pop_back();
    if (!e || kOwnLevels.contains(e->kind())) continue;
    if (test(*e)) return true;
    for (const Expression* child : traversal::direct_children(*e)) stack.push_back(child);
  }
  return false;
}

std::optional<std::int64_t> integer_literal(const Expression* e) {
  const auto text = e ? number_literal_text(*without_parens(e)) : std::nullopt;
  std::int64_t value = 0;
  if (!text || std::from_chars(text->data(), text->data() + text->size(), value).ec != std::errc{} ||
      value == INT64_MIN)
    return std::nullopt;
  return value;
}

// The rows ROWNUM <= n, n >= ROWNUM, ROWNUM < n, n > ROWNUM and ROWNUM = 1 keep.
std::optional<std::int64_t> rownum_bound(const Expression& e) {
  const Kind kind = e.kind();
  if (kind != Kind::Lte && kind != Kind::Lt && kind != Kind::Gte && kind != Kind::Gt && kind != Kind::Eq)
    return std::nullopt;
  const auto& op = e.as<BinaryOp>();
  if (!op.left || !op.right) return std::nullopt;
  const bool left = is_rownum(*without_parens(op.left.get()));
  const bool right = is_rownum(*without_parens(op.right.get()));
  if (left == right) return std::nullopt;
  const auto n = integer_literal(left ? op.right.get() : op.left.get());
  if (!n) return std::nullopt;
  if (kind == Kind::Eq) return *n == 1 ? n : std::nullopt;
  // ROWNUM on the small side of the comparison.
  const bool bounded = left ? (kind == Kind::Lte || kind == Kind::Lt) : (kind == Kind::Gte || kind == Kind::Gt);
  if (!bounded) return std::nullopt;
  const std::int64_t rows = kind == Kind::Lte || kind == Kind::Gte ? *n : *n - 1;
  return rows < 0 ? 0 : rows;
}

void collect_conjuncts(ExprPtr node, std::vector<ExprPtr>& out) {
  if (node->kind() == Kind::And) {
    auto& op = node->as<BinaryOp>();
    if (op.left && op.right) {
      collect_conjuncts(std::move(op.left), out);
      collect_conjuncts(std::move(op.right), out);
      return;
    }
  }
  out.push_back(std::move(node));
}

// A level that groups, windows or limits its rows does so after ROWNUM has numbered them. One
// that sorts them sorts the rows ROWNUM chose, which Oracle reads in an order of its own: the
// first rows of the sorted ones are as good a choice.
bool orders_rows_itself(const Select& s) {
  return s.group_by || s.having || s.qualify || s.distinct || s.distinct_on || s.limit || s.offset || s.fetch ||
         s.top || s.connect || s.windows;
}

bool aggregates_or_windows(const Select& s) {
  for (const ExprPtr& projection : s.expressions)
    if (projection && (is_aggregate_function(*projection) || projection->kind() == Kind::WindowFunction ||
                       at_level(*projection, [](const Expression& e) {
                         return is_aggregate_function(e) || e.kind() == Kind::WindowFunction;
                       })))
      return true;
  return false;
}

// The sorted query a level reads alone, without joins or other filters, that limits nothing.
Select* sorted_source(Select& s, bool other_filters) {
  if (other_filters || !s.joins.empty() || !s.from || s.from->expressions.size() != 1) return nullptr;
  Expression* source = s.from->expressions.front().get();
  if (!source || source->kind() != Kind::Subquery) return nullptr;
  auto& sub = source->as<Subquery>();
  if (sub.limit || sub.offset || sub.order_by || !sub.this_ || sub.this_->kind() != Kind::Select) return nullptr;
  auto& inner = sub.this_->as<Select>();
  if (!inner.order_by || inner.limit || inner.offset || inner.fetch || inner.top) return nullptr;
  return &inner;
}

ExprPtr rownum_filter_as_limit(ExprPtr node) {
  if (node->kind() != Kind::Select) return node;
  auto& s = node->as<Select>();
  if (!s.where_clause || !s.where_clause->this_ || orders_rows_itself(s) || aggregates_or_windows(s)) return node;
  std::vector<ExprPtr> conjuncts;
  collect_conjuncts(std::move(s.where_clause->this_), conjuncts);
  std::optional<std::int64_t> rows;
  std::size_t at = conjuncts.size();
  for (std::size_t i = 0; i < conjuncts.size() && !rows; ++i)
    if ((rows = rownum_bound(*conjuncts[i]))) at = i;
  ExprPtr kept;
  for (std::size_t i = 0; i < conjuncts.size(); ++i)
    if (i != at) kept = kept ? make_binary(Kind::And, std::move(kept), std::move(conjuncts[i])) : std::move(conjuncts[i]);
  ExprPtr bound = at < conjuncts.size() ? std::move(conjuncts[at]) : nullptr;
  s.where_clause->this_ = std::move(kept);
  // ROWNUM read anywhere else at the level keeps the filter as written.
  if (!rows || at_level(*node, is_rownum)) {
    if (bound) s.where_clause->this_ = s.where_clause->this_ ? make_binary(Kind::And, std::move(s.where_clause->this_), std::move(bound))
                                                               : std::move(bound);
    return node;
  }
  const bool other_filters = s.where_clause->this_ != nullptr;
  if (!other_filters) s.where_clause.reset();
  Limit limit;
  limit.this_ = make_number_literal(*rows);
  if (Select* inner = sorted_source(s, other_filters)) inner->limit = std::move(limit);
  else s.limit = std::move(limit);
  return node;
}

}  // namespace

Result<ExprPtr> oracle_rownum_as_limit(ExprPtr statement) {
  if (!statement || !traversal::any_node_of(*statement, KindSet{Kind::Pseudocolumn}, is_rownum)) return statement;
  auto limited = traversal::walk_if(std::move(statement), KindSet{Kind::Select},
                                    [](const Expression& n) { return n.kind() == Kind::Select; }, rownum_filter_as_limit);
  if (limited && *limited && traversal::any_node_of(**limited, KindSet{Kind::Pseudocolumn}, is_rownum))
    dialects::note_unsupported("ROWNUM");
  return limited;
}

}  // namespace trelvane::transpile
