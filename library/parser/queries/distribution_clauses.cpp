// The clauses between QUALIFY and ORDER BY: named windows (QUALIFY may follow them) and Hive's
// DISTRIBUTE BY, CLUSTER BY and SORT BY.
#include "parser/expressions/expression.h"
#include "parser/queries/ordering.h"
#include "parser/queries/select_clauses.h"

namespace trelvane::parser {
namespace {

Result<ExprPtr> parse_item_expression(Parser& p) {
  return with_stack_growth([&] { return parse_ternary_expression(p); });
}

// Accepts only a direction after the expression: a leaves both flags false, a ASC sets
// explicit_asc, and a DESC sets desc.
Result<ast::Ordered> parse_cluster_by_item(Parser& p) {
  ast::Ordered item;
  item.this_ = TRY(parse_item_expression(p));
  if (p.consume(TT::Desc)) {
    item.desc = true;
  } else {
    item.explicit_asc = p.consume(TT::Asc);
  }
  return item;
}

}  // namespace

Result<std::vector<ExprPtr>> parse_distribute_by_list(Parser& p) {
  std::vector<ExprPtr> items;
  // At least one item is read, and every comma commits to another one.
  do items.push_back(TRY(parse_item_expression(p)));
  while (p.consume(TT::Comma));
  return items;
}

Result<std::vector<ast::Ordered>> parse_cluster_by_list(Parser& p) {
  std::vector<ast::Ordered> items;
  do items.push_back(TRY(parse_cluster_by_item(p)));
  while (p.consume(TT::Comma));
  return items;
}

// Each clause is tried once, in this order, and one written before its turn is left unread for the
// caller.
Result<void> parse_window_and_distribution_clauses(Parser& p, ast::Select& select) {
  if (at_window_clause(p)) {
    ++p.index;
    select.windows = TRY(parse_named_windows(p));
  }
  // Skipped when a QUALIFY was already stored before the windows. The flag below records that this
  // one came after the point where WINDOW is read.
  if (!select.qualify && p.consume(TT::Qualify)) {
    select.qualify = ast::Qualify{TRY(with_stack_growth([&] { return parse_expression(p); }))};
    select.qualify_after_window = true;
  }
  // BY is checked before anything is consumed, so the word DISTRIBUTE alone does not move the
  // cursor. CLUSTER and SORT follow the same rule.
  if (p.at(TT::Distribute) && p.peek_is(1, TT::By)) {
    p.index += 2;
    select.distribute_by = ast::DistributeBy{TRY(parse_distribute_by_list(p))};
  }
  if (p.at(TT::Cluster) && p.peek_is(1, TT::By)) {
    p.index += 2;
    select.cluster_by = ast::ClusterBy{TRY(parse_cluster_by_list(p))};
  }
  if (p.at(TT::Sort) && p.peek_is(1, TT::By)) {
    p.index += 2;
    // SORT BY goes through the shared ordering reader, unlike CLUSTER BY with its own smaller item
    // form.
    select.sort_by = ast::SortBy{TRY(parse_ordered_expressions(p))};
  }
  return {};
}

}  // namespace trelvane::parser
