#include "transpile/clickhouse_limit_by.h"

#include <algorithm>
#include <utility>

#include "ast/ast_records.h"
#include "core/compound_builders.h"
#include "core/node_shapes.h"

namespace trelvane::transpile {
namespace {

using namespace ast;

// ClickHouse takes a number in ORDER BY as a position; in a window it is a constant.
bool numbers_as_window(const Ordered& item) {
  return !item.with_fill && item.this_ && !number_literal_text(*item.this_);
}

// DISTINCT comes before LIMIT BY in ClickHouse but after QUALIFY, and a QUALIFY of the select's
// own comes before it: numbering those rows would count rows the source had already left out.
bool numbers_as_qualify(const Select& s) {
  if (!s.limit_by || s.limit_by->empty() || !s.limit || !s.limit->this_ || s.limit->percent) return false;
  if (!s.limit->comments.empty() || s.offset || s.distinct || s.distinct_on || s.qualify) return false;
  return !s.order_by || std::ranges::all_of(s.order_by->expressions, numbers_as_window);
}

}  // namespace

ExprPtr clickhouse_limit_by_as_qualify(ExprPtr node) {
  if (node->kind() != Kind::Select || !numbers_as_qualify(node->as<Select>())) return node;
  auto& s = node->as<Select>();
  WindowFunction numbered;
  numbered.this_ = make_node(Kind::RowNumber, RowNumber{});
  numbered.over.partition_by = std::move(*s.limit_by);
  if (s.order_by) numbered.over.order_by = s.order_by->expressions;
  s.limit_by = {};
  ExprPtr count = std::move(s.limit->this_);
  s.limit = {};
  s.qualify = Qualify{make_binary(Kind::Lte, make_node(Kind::WindowFunction, std::move(numbered)), std::move(count))};
  return node;
}

}  // namespace trelvane::transpile
