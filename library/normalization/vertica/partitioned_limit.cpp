// Vertica's LIMIT n OVER (PARTITION BY ... ORDER BY ...) keeps at most n rows per partition.
// PostgreSQL and DuckDB get it as a standard query: the SELECT becomes a derived table, a second
// one numbers its rows per partition with ROW_NUMBER(), and the outer query keeps the rows
// numbered n or less. Every other target, and every query the rewrite cannot carry whole, is
// refused.
#include <charconv>

#include "core/compound_builders.h"
#include "core/names.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "generator/queries/query_rewrites.h"
#include "normalization/vertica/vertica.h"
#include "traversal/children.h"

namespace trelvane::normalization::vertica {
namespace {

using namespace ast;
using D = DialectType;

// Each refusal in this rewrite gives this one message, so it lists the conditions together and
// only the target name varies.
SqlError partitioned_limit_error(D target) {
  return SqlError::unsupported(
      "Vertica partitioned LIMIT requires named outputs, resolvable ordering and no locking or event-series clauses",
      dialect_name_string(target));
}

// Accepts a whole number with nothing after it. from_chars takes no plus sign, so one is stripped
// first: "+5" gives 5, while "5.0", "1e2", "-1", a lone "+" and a value past 64 bits give nullopt.
std::optional<std::uint64_t> unsigned_literal(const Expression& e) {
  auto text = number_literal_text(e);
  if (!text) return std::nullopt;
  std::string_view digits = *text;
  if (digits.starts_with('+')) digits.remove_prefix(1);
  std::uint64_t n = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  return n;
}

// A column of `table` named by a copy of `name` (its quoting, comments and span kept).
ExprPtr make_column_with_table_name(const std::string& table, const Identifier& name) {
  Column c;
  c.name = name;
  c.table = make_identifier(table);
  return make_node(Kind::Column, std::move(c));
}

// Whether the expression reads an output alias of the projection as an unqualified column.
bool references_output_alias(const std::vector<ExprPtr>& projections, const Expression& expression) {
  std::vector<const Expression*> stack{&expression};
  while (!stack.empty()) {
    const Expression* e = stack.back();
    stack.pop_back();
    if (e->kind() == Kind::Column && !e->as<Column>().table)
      for (const ExprPtr& p : projections)
        if (p && p->kind() == Kind::Alias && ascii_iequals(p->as<Alias>().alias.name, e->as<Column>().name.name))
          return true;
    traversal::push_child_refs(*e, stack);
  }
  return false;
}

// Positions are shared: `projections` and the front of `outputs` follow the order of `visible`, so
// an index found in either of the first two also picks the right output. Hidden names are appended
// behind them and shift nothing.
struct LimitState {
  std::vector<Identifier> visible;          // one per projection item
  std::vector<Identifier> outputs;          // the visible ones, then the hidden ones
  std::vector<ExprPtr> projections;         // the source query's items, for matching
  std::vector<ExprPtr>* source_projection;  // the source query's own list
  // Set for DISTINCT, DISTINCT ON, GROUP BY or HAVING; resolve_key then refuses to add a hidden
  // output.
  bool aggregates_or_distinct;
  D target;
  NameSet used;
};

// In the OVER clause a constant key is a plain value; in the final ORDER BY a whole number is a
// 1-based output position. The mode tells resolve_key which reading applies.
enum class KeyMode { Window, Outer };

// Replaces a key by a column of `table`. It tries an ordinal (Outer mode), then an unqualified
// output name, then an output with the same expression; failing these, the key becomes a hidden
// output of the source query. With SELECT a, b, an outer ORDER BY 2 takes index 1 and reads b.
Result<ExprPtr> resolve_key(LimitState& state, ExprPtr key, const std::string& table, KeyMode mode) {
  if (mode == KeyMode::Window && (key->kind() == Kind::Literal || key->kind() == Kind::Boolean || key->kind() == Kind::Null))
    return key;
  std::optional<std::size_t> output;
  if (mode == KeyMode::Outer)
    if (auto n = unsigned_literal(*key); n && *n >= 1 && *n <= state.visible.size()) output = *n - 1;
  if (!output && key->kind() == Kind::Column && !key->as<Column>().table)
    for (std::size_t i = 0; i < state.visible.size() && !output; ++i)
      if (ascii_iequals(state.visible[i].name, key->as<Column>().name.name)) output = i;
  for (std::size_t i = 0; i < state.projections.size() && !output; ++i) {
    const Expression* item = state.projections[i].get();
    if (item->kind() == Kind::Alias) item = item->as<Alias>().this_.get();
    // For SELECT a + b AS total, the key a + b matches under the alias and reads total, so nothing
    // is computed twice.
    if (item && gen::same_structure(*item, *key)) output = i;
  }
  if (!output) {
    // One more select item could change which rows count as distinct, or be neither grouped nor
    // aggregated.
    if (state.aggregates_or_distinct) return std::unexpected(partitioned_limit_error(state.target));
    // The key is about to become a select item, and in PostgreSQL a select item cannot read an
    // alias from its own list.
    if (state.target == D::PostgreSQL && references_output_alias(state.projections, *key))
      return std::unexpected(partitioned_limit_error(state.target));
    std::string name = unique_lowercase_name(state.used, "_vertica_hidden");
    // The source list and `outputs` must grow together: the ranked query selects by `outputs`, and
    // the outer query stops at `visible`, which keeps the hidden column out of the result.
    state.source_projection->push_back(make_alias(std::move(key), name));
    state.outputs.push_back(make_identifier(std::move(name)));
    output = state.outputs.size() - 1;
  }
  return make_column_with_table_name(table, state.outputs[*output]);
}

// Runs before the rewrite moves anything. Later code dereferences the limit and its OVER clause
// without testing them, relying on the checks here. LIMIT 0 is refused along with limits that are
// not whole-number literals.
Result<void> check_shape(const Select& s, D target) {
  const bool ok = [&] {
    if (target != D::PostgreSQL && target != D::DuckDB) return false;
    if (!s.locks.empty() || s.into || s.offset) return false;
    if (!s.vertica || s.vertica->match_clause || s.vertica->timeseries || !s.vertica->limit_over) return false;
    const Over& w = *s.vertica->limit_over;
    if (w.window_name || w.partition_by.empty() || w.order_by.empty() || w.frame) return false;
    if (!s.limit || !s.limit->this_ || s.limit->percent) return false;
    auto n = unsigned_literal(*s.limit->this_);
    return n && *n != 0;
  }();
  if (!ok) return std::unexpected(partitioned_limit_error(target));
  return {};
}

ExprPtr derived_table(ExprPtr query, const std::string& alias) {
  return gen::make_aliased_subquery(std::move(query), make_identifier(alias));
}

}  // namespace

// For example, SELECT a, b FROM t LIMIT 2 OVER (PARTITION BY a ORDER BY c) gets c as a hidden
// third item of the source. The ranked query selects a, b, the hidden column and ROW_NUMBER()
// partitioned by a and ordered by the hidden column; the outer query returns a and b where the
// number is <= 2.
Result<ExprPtr> rewrite_partitioned_limit(ExprPtr node, D target) {
  Select& s = node->as<Select>();
  if (auto shape = check_shape(s, target); !shape) return std::unexpected(std::move(shape.error()));

  ExprPtr limit_value = std::move(s.limit->this_);
  s.limit = {};
  Over window = std::move(*s.vertica->limit_over);
  s.vertica = {};
  // The order of a derived table does not bind the query around it, so the final ORDER BY leaves
  // the source here and is put on the outer query.
  OptionalBox<OrderBy> final_order = std::move(s.order_by);
  s.order_by = {};
  // The CTEs move to the outermost query, where the nested source can still read them.
  OptionalBox<With> with = std::move(s.with);
  s.with = {};
  std::vector<std::string> leading_comments = std::move(s.leading_comments);
  s.leading_comments.clear();

  LimitState state;
  state.target = target;
  state.aggregates_or_distinct = s.distinct || s.distinct_on || s.group_by || s.having;
  // Copies, because hidden keys are appended to the live list while matching still has to run
  // against the original items.
  for (const ExprPtr& item : s.expressions) state.projections.push_back(copy_node(*item));
  collect_lowercase_names(state.used, *node);
  // The window and final keys were moved out of `node` above, so walking it no longer reaches
  // their names; they are collected here so that the generated aliases avoid them too.
  for (const ExprPtr& key : window.partition_by) collect_lowercase_names(state.used, *key);
  for (const Ordered& item : window.order_by) collect_lowercase_names(state.used, *item.this_);
  if (final_order)
    for (const Ordered& item : final_order->expressions) collect_lowercase_names(state.used, *item.this_);
  const std::string source_alias = unique_lowercase_name(state.used, "_vertica_source");
  const std::string ranked_alias = unique_lowercase_name(state.used, "_vertica_ranked");
  const std::string row_number_alias = unique_lowercase_name(state.used, "_vertica_row_number");

  NameSet seen;
  for (const ExprPtr& item : s.expressions) {
    std::optional<Identifier> name;
    if (item->kind() == Kind::Alias && item->as<Alias>().column_aliases.empty()) name = item->as<Alias>().alias;
    else if (item->kind() == Kind::Column) name = item->as<Column>().name;
    // Outer levels refer to outputs by name, so each item needs one, unique without regard to
    // case: SELECT a, A is refused, and so is an unaliased a + 1.
    if (!name || !seen.insert(ascii_lowercase(name->name)).second) return std::unexpected(partitioned_limit_error(target));
    state.visible.push_back(*name);
    state.outputs.push_back(*name);
  }
  // PostgreSQL does not let WHERE or HAVING read a select alias, so a query that does so is
  // refused.
  if (target == D::PostgreSQL)
    for (const Expression* clause : {s.where_clause ? s.where_clause->this_.get() : nullptr,
                                     s.having ? s.having->this_.get() : nullptr})
      if (clause && references_output_alias(state.projections, *clause))
        return std::unexpected(partitioned_limit_error(target));
  state.source_projection = &s.expressions;

  for (ExprPtr& key : window.partition_by) {
    auto resolved = resolve_key(state, std::move(key), source_alias, KeyMode::Window);
    if (!resolved) return std::unexpected(std::move(resolved.error()));
    key = std::move(*resolved);
  }
  for (Ordered& item : window.order_by) {
    auto resolved = resolve_key(state, std::move(item.this_), source_alias, KeyMode::Window);
    if (!resolved) return std::unexpected(std::move(resolved.error()));
    item.this_ = std::move(*resolved);
    // An unstated placement follows the direction, NULLs last ascending and first descending, and
    // is written out because the target's default may differ.
    if (!item.nulls_first) item.nulls_first = item.desc;
  }
  // These keys read the ranked query, yet one may still add a hidden output to the source. That
  // works because the ranked list is built from `outputs` only after this loop.
  if (final_order)
    for (Ordered& item : final_order->expressions) {
      auto resolved = resolve_key(state, std::move(item.this_), ranked_alias, KeyMode::Outer);
      if (!resolved) return std::unexpected(std::move(resolved.error()));
      item.this_ = std::move(*resolved);
    }

  Select ranked;
  for (const Identifier& name : state.outputs) ranked.expressions.push_back(make_column_with_table_name(source_alias, name));
  WindowFunction numbered;
  numbered.this_ = make_node(Kind::RowNumber, RowNumber{});
  numbered.over = std::move(window);
  ranked.expressions.push_back(make_alias(make_node(Kind::WindowFunction, std::move(numbered)), row_number_alias));
  ranked.from = From{};
  ranked.from->expressions.push_back(derived_table(std::move(node), source_alias));

  Select outer;
  for (std::size_t i = 0; i < state.visible.size(); ++i) {
    Alias a;
    a.this_ = make_column_with_table_name(ranked_alias, state.outputs[i]);
    a.alias = state.visible[i];
    outer.expressions.push_back(make_node(Kind::Alias, std::move(a)));
  }
  outer.from = From{};
  outer.from->expressions.push_back(derived_table(make_node(Kind::Select, std::move(ranked)), ranked_alias));
  // The original literal is reused as the bound, so LIMIT 3 keeps the rows numbered 1, 2 and 3.
  outer.where_clause = Where{make_binary(Kind::Lte, make_qualified_column(ranked_alias, row_number_alias), std::move(limit_value))};
  outer.order_by = std::move(final_order);
  outer.with = std::move(with);
  outer.leading_comments = std::move(leading_comments);
  return make_node(Kind::Select, std::move(outer));
}

}  // namespace trelvane::normalization::vertica
