// Clauses after a parenthesized query: (SELECT ...) ORDER BY x LIMIT 10. A Subquery holds
// ORDER BY, LIMIT, OFFSET and the Hive distribution clauses; FETCH and LIMIT ... PERCENT need a
// SELECT * FROM (...) around the query.
#include "parser/expressions/expression.h"
#include "parser/queries/limit_clauses.h"
#include "parser/queries/ordering.h"
#include "parser/core/statement.h"

namespace trelvane::parser {
namespace {

// Collects what was read after the query before any node is built, so parse_query_tail_clauses can
// choose the wrapper from the whole set.
struct TailClauses {
  std::optional<ast::DistributeBy> distribute_by;
  std::optional<ast::ClusterBy> cluster_by;
  std::optional<ast::SortBy> sort_by;
  std::optional<ast::OrderBy> order_by;
  LimitOffsetFetch group;

  bool empty() const noexcept { return !distribute_by && !cluster_by && !sort_by && !order_by && group.empty(); }
  // True for the two forms subquery_with has no place for: it copies no fetch. A plain LIMIT 10
  // gives false, LIMIT 10 PERCENT gives true.
  bool needs_select() const noexcept { return group.fetch || (group.limit && group.limit->percent); }
};

// Only looks ahead; the caller steps over both tokens with index += 2. Without BY the keyword
// stays unread.
bool at_keyword_by(const Parser& p, TT keyword) noexcept { return p.at(keyword) && p.peek_is(1, TT::By); }

// Each clause is tried once, in this fixed order, so one written out of order is left at the
// cursor for the caller.
Result<TailClauses> parse_tail_clauses(Parser& p) {
  TailClauses tail;
  if (at_keyword_by(p, TT::Distribute)) {
    p.index += 2;
    tail.distribute_by = ast::DistributeBy{TRY(parse_argument_expressions(p, 0))};
  }
  // CLUSTER BY and SORT BY exclude each other.
  if (at_keyword_by(p, TT::Cluster)) {
    p.index += 2;
    tail.cluster_by = ast::ClusterBy{TRY(parse_order_by_items(p, false)).expressions};
  } else if (at_keyword_by(p, TT::Sort)) {
    p.index += 2;
    tail.sort_by = ast::SortBy{TRY(parse_order_by_items(p, false)).expressions};
  }
  if (at_keyword_by(p, TT::Order)) {
    p.index += 2;
    tail.order_by = TRY(parse_order_by_items(p, false));
  }
  tail.group = TRY(parse_limit_offset_fetch(p));
  return tail;
}

ExprPtr select_around(ExprPtr query, TailClauses&& tail) {
  if (query->kind() != Kind::Subquery) query = make_subquery(std::move(query));
  ast::Subquery& subquery = query->as<ast::Subquery>();
  // An alias already written is kept; the made-up name only fills a gap. This has to happen before
  // the query is moved into FROM.
  if (!subquery.alias) subquery.alias = make_identifier("_l_0");
  ast::Select select;
  select.expressions.push_back(ast::make_node(Kind::Star, ast::Star{}));
  select.from = ast::From{};
  select.from->expressions.push_back(std::move(query));
  // The clauses go on the outer SELECT, so they apply to the rows of the inner query and leave its
  // own clauses alone.
  select.order_by = std::move(tail.order_by);
  select.limit = std::move(tail.group.limit);
  select.offset = std::move(tail.group.offset);
  select.fetch = std::move(tail.group.fetch);
  select.distribute_by = std::move(tail.distribute_by);
  select.cluster_by = std::move(tail.cluster_by);
  select.sort_by = std::move(tail.sort_by);
  return ast::make_node(Kind::Select, std::move(select));
}

ExprPtr subquery_with(ExprPtr query, TailClauses&& tail) {
  // A Paren or set operation is not unwrapped: it becomes the subquery's body.
  if (query->kind() != Kind::Subquery) query = make_subquery(std::move(query));
  ast::Subquery& subquery = query->as<ast::Subquery>();
  subquery.order_by = std::move(tail.order_by);
  subquery.limit = std::move(tail.group.limit);
  subquery.offset = std::move(tail.group.offset);
  subquery.distribute_by = std::move(tail.distribute_by);
  subquery.sort_by = std::move(tail.sort_by);
  subquery.cluster_by = std::move(tail.cluster_by);
  return query;
}

}  // namespace

Result<ExprPtr> parse_query_tail_clauses(Parser& p, ExprPtr query) {
  TailClauses tail = TRY(parse_tail_clauses(p));
  // With no clause read, the query returns as it came, without a Subquery put around it.
  if (tail.empty()) return query;
  // (SELECT a FROM t) FETCH FIRST 5 ROWS ONLY becomes a SELECT * over that subquery, aliased _l_0,
  // holding the fetch; with LIMIT 5 the subquery holds the limit itself.
  if (tail.needs_select()) return select_around(std::move(query), std::move(tail));
  return subquery_with(std::move(query), std::move(tail));
}

}  // namespace trelvane::parser
