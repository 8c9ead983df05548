#include "transpile/oracle_rownum.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <vector>

#include "ast/ast_records.h"
#include "core/compound_builders.h"
#include "core/dialect_families.h"
#include "core/kind_set.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "dialects/transform_notes.h"
#include "traversal/children.h"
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

// ---- ROWNUM in the select list ----

// Their ROW_NUMBER takes no window of no order (T-SQL's writer orders it by (SELECT NULL)).
constexpr DialectSet kNumberingNeedsOrder{DialectType::Spark, DialectType::Databricks, DialectType::Hive,
                                          DialectType::Snowflake, DialectType::Teradata};

bool lists_rownum(const Select& s) {
  return std::ranges::any_of(s.expressions, [](const ExprPtr& p) { return p && (is_rownum(*p) || at_level(*p, is_rownum)); });
}

// A level that groups or folds its rows counts them after ROWNUM has numbered them.
bool numbers_other_rows(const Select& s) {
  const bool aggregates = std::ranges::any_of(s.expressions, [](const ExprPtr& p) {
    return p && (is_aggregate_function(*p) || at_level(*p, [](const Expression& e) { return is_aggregate_function(e); }));
  });
  return aggregates || s.group_by || s.having || s.distinct || s.distinct_on || s.connect;
}

// The query a level reads alone: its one source, a derived table, without joins.
const Subquery* only_derived_table(const Select& s) {
  if (!s.joins.empty() || !s.from || s.from->expressions.size() != 1) return nullptr;
  const Expression* source = s.from->expressions.front().get();
  return source && source->kind() == Kind::Subquery ? &source->as<Subquery>() : nullptr;
}

// Whether the rows a level reads come in an order of a query further in: a sorted query read
// alone, through queries that read it alone.
bool sorted_further_in(const Select& s) {
  for (const Subquery* sub = only_derived_table(s); sub; ) {
    if (sub->order_by || !sub->this_ || sub->this_->kind() != Kind::Select) return sub->order_by.has_value();
    const auto& inner = sub->this_->as<Select>();
    if (inner.order_by) return true;
    sub = only_derived_table(inner);
  }
  return false;
}

bool same_name(const Identifier& a, const Identifier& b) { return ascii_iequals(a.name.view(), b.name.view()); }

// The name an order key of `inner` goes by outside it: the output column it lists by its name,
// its alias or its place, or that a star lists.
std::optional<Identifier> output_name(const Select& inner, const Expression& key) {
  if (const auto place = integer_literal(&key)) {
    if (*place < 1 || static_cast<std::uint64_t>(*place) > inner.expressions.size()) return std::nullopt;
    const Expression& listed = *inner.expressions[static_cast<std::size_t>(*place - 1)];
    if (listed.kind() == Kind::Alias) return listed.as<Alias>().alias;
    if (listed.kind() == Kind::Column) return listed.as<Column>().name;
    return std::nullopt;
  }
  if (key.kind() != Kind::Column) return std::nullopt;
  const Column& column = key.as<Column>();
  // A key of no table is any listed column's; a listed column of no table is any key's.
  auto same_table = [&](const Identifier* table) { return !table || !column.table || same_name(*table, *column.table); };
  auto same_column = [&](const Expression* listed) {
    const Column* named = listed && listed->kind() == Kind::Column ? &listed->as<Column>() : nullptr;
    return named && same_table(named->table ? &*named->table : nullptr) && same_name(named->name, column.name);
  };
  for (const ExprPtr& listed : inner.expressions) {
    if (!listed) continue;
    if (listed->kind() == Kind::Alias) {
      const Alias& alias = listed->as<Alias>();
      if ((!column.table && same_name(alias.alias, column.name)) || same_column(alias.this_.get())) return alias.alias;
    }
    if (same_column(listed.get())) return listed->as<Column>().name;
    if (listed->kind() == Kind::Star) {
      const Star& star = listed->as<Star>();
      if (!star.except && !star.replace && !star.rename && same_table(star.table ? &*star.table : nullptr)) return column.name;
    }
  }
  return std::nullopt;
}

// The window ROW_NUMBER numbers a level's rows by as ROWNUM does: the order of the sorted query
// it reads alone, by that query's output columns; no order where the rows come in none. None
// where no window says it: keys that are no output columns, an order further in, a target
// whose ROW_NUMBER needs an order.
std::optional<Over> numbering_window(const Select& s, DialectType target) {
  const Subquery* sub = only_derived_table(s);
  const Select* inner = sub && !sub->order_by && sub->column_aliases.empty() && sub->this_ &&
                                sub->this_->kind() == Kind::Select && sub->this_->as<Select>().order_by
                            ? &sub->this_->as<Select>()
                            : nullptr;
  Over window;
  if (!inner) {
    if (sorted_further_in(s) || kNumberingNeedsOrder.contains(target)) return std::nullopt;
    return window;
  }
  for (const Ordered& key : inner->order_by->expressions) {
    const auto name = key.this_ && !key.with_fill ? output_name(*inner, *without_parens(key.this_.get())) : std::nullopt;
    if (!name) return std::nullopt;
    Ordered item;
    Column column;
    column.name = *name;
    item.this_ = make_node(Kind::Column, std::move(column));
    item.desc = key.desc;
    item.nulls_first = key.nulls_first;
    item.nulls_auto = key.nulls_auto;
    item.explicit_asc = key.explicit_asc;
    window.order_by.push_back(std::move(item));
  }
  return window;
}

// Each ROWNUM of the select list as ROW_NUMBER() over the window; one listed alone keeps its
// name.
void rownum_as_row_number(Select& s, const Over& window) {
  for (ExprPtr& listed : s.expressions) {
    if (listed && is_rownum(*listed)) {
      listed = make_alias(make_window_function(window, make_node(Kind::RowNumber, RowNumber{})), "ROWNUM");
      continue;
    }
    traversal::visit_query_level(listed, [&](ExprPtr& node) {
      if (!is_rownum(*node)) return false;
      node = make_window_function(window, make_node(Kind::RowNumber, RowNumber{}));
      return true;
    });
  }
}

// ROWNUM read at the level outside its select list.
bool rownum_outside_list(const Select& s, const Expression& level) {
  for (const Expression* child : traversal::direct_children(level)) {
    const bool listed = std::ranges::any_of(s.expressions, [&](const ExprPtr& p) { return p.get() == child; });
    if (child && !listed && !kOwnLevels.contains(child->kind()) && (is_rownum(*child) || at_level(*child, is_rownum)))
      return true;
  }
  return false;
}

// `numbered`: the select list's ROWNUM is to be ROW_NUMBER over the order of the sorted query
// the level reads, which numbers the rows the LIMIT keeps only where the LIMIT is that query's.
ExprPtr rownum_filter_as_limit(ExprPtr node, bool numbered) {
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
  const bool other_filters = s.where_clause->this_ != nullptr;
  Select* inner = rows ? sorted_source(s, other_filters) : nullptr;
  // ROWNUM read anywhere else at the level keeps the filter as written.
  if (!rows || (numbered ? rownum_outside_list(s, *node) || !inner : at_level(*node, is_rownum))) {
    if (bound) s.where_clause->this_ = s.where_clause->this_ ? make_binary(Kind::And, std::move(s.where_clause->this_), std::move(bound))
                                                               : std::move(bound);
    return node;
  }
  if (!other_filters) s.where_clause.reset();
  Limit limit;
  limit.this_ = make_number_literal(*rows);
  if (inner) inner->limit = std::move(limit);
  else s.limit = std::move(limit);
  return node;
}

// A level's ROWNUM: in its select list ROW_NUMBER over the window that numbers its rows in the
// same order, in its WHERE a limit.
ExprPtr rownum_of_a_level(ExprPtr node, DialectType target) {
  if (node->kind() != Kind::Select) return node;
  if (!lists_rownum(node->as<Select>())) return rownum_filter_as_limit(std::move(node), false);
  const Select& s = node->as<Select>();
  const auto window = numbers_other_rows(s) ? std::nullopt : numbering_window(s, target);
  if (!window) return node;
  node = rownum_filter_as_limit(std::move(node), true);
  Select& level = node->as<Select>();
  if (!rownum_outside_list(level, *node)) rownum_as_row_number(level, *window);
  return node;
}

}  // namespace

Result<ExprPtr> oracle_rownum_as_limit(ExprPtr statement, DialectType target) {
  if (!statement || !traversal::any_node_of(*statement, KindSet{Kind::Pseudocolumn}, is_rownum)) return statement;
  auto limited = traversal::walk_if(std::move(statement), KindSet{Kind::Select},
                                    [](const Expression& n) { return n.kind() == Kind::Select; },
                                    [&](ExprPtr n) { return rownum_of_a_level(std::move(n), target); });
  if (limited && *limited && traversal::any_node_of(**limited, KindSet{Kind::Pseudocolumn}, is_rownum))
    dialects::note_unsupported("ROWNUM");
  return limited;
}

}  // namespace trelvane::transpile
