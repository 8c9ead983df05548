// The schema-free rules of `validate(..., semantic=True)`, run on every SELECT of a statement.
#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "core/kind_set.h"
#include "core/text_case.h"
#include "semantic/names.h"
#include "semantic/resolver.h"
#include "semantic/scope.h"
#include "traversal/children.h"
#include "traversal/walks.h"
#include "validation/validate.h"

namespace trelvane::validation {
namespace {

using K = ast::Kind;
using semantic::normalize_identifier_name;
using semantic::normalize_identifier_text;

constexpr KindSet kAggregates{
    K::Count, K::Sum, K::Avg, K::Min, K::Max, K::GroupConcat, K::StringAgg, K::ListAgg, K::ArrayAgg, K::CountIf,
    K::SumIf, K::Stddev, K::StddevPop, K::StddevSamp, K::Variance, K::VarPop, K::VarSamp, K::Median, K::Mode,
    K::First, K::Last, K::AnyValue, K::ApproxDistinct, K::ApproxCountDistinct, K::ApproxPercentile, K::Percentile,
    K::LogicalAnd, K::LogicalOr, K::Skewness, K::ArrayConcatAgg, K::ArrayUniqueAgg, K::BoolXorAgg, K::PercentileCont,
    K::PercentileDisc, K::JsonArrayAgg, K::JsonObjectAgg, K::BitwiseAndAgg, K::BitwiseOrAgg, K::BitwiseXorAgg,
    K::ParameterizedAgg, K::ArgMax, K::ArgMin, K::ApproxTopK, K::ApproxTopKAccumulate, K::ApproxTopKCombine,
    K::ApproxTopSum, K::ApproxQuantiles, K::Minhash, K::Grouping, K::GroupingId, K::AnonymousAggFunc,
    K::CombinedAggFunc, K::CombinedParameterizedAgg, K::HashAgg, K::Hll, K::AIAgg, K::ObjectAgg, K::JSONObjectAgg,
    K::JSONBObjectAgg, K::JSONArrayAgg, K::Quantile, K::ApproxQuantile, K::RegrValx, K::RegrValy, K::RegrAvgy,
    K::RegrAvgx, K::RegrCount, K::RegrIntercept, K::RegrR2, K::RegrSxx, K::RegrSxy, K::RegrSyy, K::RegrSlope, K::Corr,
    K::CovarSamp, K::CovarPop, K::AggregateFunction,
};

constexpr KindSet kNestedQueries{K::Select, K::Union, K::Intersect, K::Except, K::Subquery, K::Exists};

bool in_set(DialectType d, std::initializer_list<DialectType> set) { return std::find(set.begin(), set.end(), d) != set.end(); }

using DT = DialectType;
bool select_list_aliases(DT d) { return in_set(d, {DT::Snowflake, DT::DuckDB, DT::Spark, DT::Redshift, DT::Databricks}); }
bool where_aliases(DT d) { return in_set(d, {DT::Snowflake, DT::DuckDB}); }
bool group_by_aliases(DT d) {
  return in_set(d, {DT::PostgreSQL, DT::MySQL, DT::BigQuery, DT::Snowflake, DT::DuckDB, DT::SQLite, DT::Spark, DT::Redshift,
                    DT::Databricks});
}
bool having_aliases(DT d) {
  return in_set(d, {DT::MySQL, DT::BigQuery, DT::Snowflake, DT::DuckDB, DT::SQLite, DT::Spark, DT::Redshift, DT::Databricks});
}
bool qualify_aliases(DT d) { return in_set(d, {DT::BigQuery, DT::Snowflake, DT::DuckDB, DT::Redshift, DT::Databricks}); }

using AliasMap = std::unordered_map<std::string, const ast::Expression*>;

std::vector<const ast::Expression*> children_of(const ast::Expression& node) {
  std::vector<const ast::Expression*> out;
  traversal::collect_child_refs_with_path(node, out);
  return out;
}

// A positive decimal ordinal, optionally with one leading "+".
std::optional<std::uint64_t> ordinal_of(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    if (value > (UINT64_MAX - static_cast<std::uint64_t>(c - '0')) / 10) return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value == 0 ? std::nullopt : std::optional(value);
}

std::optional<std::string_view> number_literal_text(const ast::Expression& node) {
  if (node.kind() != K::Literal) return std::nullopt;
  if (const auto* n = std::get_if<ast::Literal::Number>(&node.as<ast::Literal>().v)) return n->value;
  return std::nullopt;
}

std::optional<std::string> any_literal_text(const ast::Expression& node) {
  if (node.kind() != K::Literal) return std::nullopt;
  return std::visit([](const auto& v) -> std::optional<std::string> {
    if constexpr (requires { v.value; }) {
      if constexpr (std::is_convertible_v<decltype(v.value), std::string>) return std::string(v.value);
    }
    return std::nullopt;
  }, node.as<ast::Literal>().v);
}

struct PlacementEntry {
  const ast::Expression* node;
  bool in_aggregate;
  bool in_window;
  bool window_function;
};

void check_placement(const ast::Expression& root, bool aggregates_allowed, bool windows_allowed, const AliasMap& aliases,
                     DialectType dialect, std::vector<ValidationErrorInfo>& out) {
  std::vector<PlacementEntry> stack{{&root, false, false, false}};
  std::set<std::tuple<std::string, bool, bool>> expanded;
  while (!stack.empty()) {
    PlacementEntry e = stack.back();
    stack.pop_back();
    const ast::Expression* node = e.node;
    if (kNestedQueries.contains(node->kind())) continue;
    if (node->kind() == K::Column && !node->as<ast::Column>().table && !aliases.empty()) {
      std::string name = normalize_identifier_text(node->as<ast::Column>().name, dialect);
      if (auto it = aliases.find(name); it != aliases.end()) {
        if (!expanded.emplace(name, e.in_aggregate, e.in_window).second) continue;
        stack.push_back({it->second, e.in_aggregate, e.in_window, false});
        continue;
      }
    }
    if (node->kind() == K::WindowFunction) {
      if (windows_allowed && !e.in_aggregate && !e.in_window) {
        const auto& window = node->as<ast::WindowFunction>();
        auto kids = children_of(*node);
        std::vector<PlacementEntry> pushed;
        if (window.this_) pushed.push_back({window.this_.get(), false, true, true});
        for (const ast::Expression* kid : kids)
          if (kid != window.this_.get()) pushed.push_back({kid, false, true, false});
        stack.insert(stack.end(), pushed.rbegin(), pushed.rend());
      } else {
        ValidationErrorInfo info = make_finding("E232", {});
        position_at_node(info, *node);
        out.push_back(std::move(info));
      }
      continue;
    }
    bool aggregate = kAggregates.contains(node->kind()) && !e.window_function;
    if (aggregate && (!aggregates_allowed || e.in_aggregate)) {
      ValidationErrorInfo info = make_finding("E231", {});
      position_at_node(info, *node);
      out.push_back(std::move(info));
      continue;
    }
    auto kids = children_of(*node);
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back({*it, e.in_aggregate || aggregate, e.in_window, false});
  }
}

bool contains_aggregate(const ast::Expression& root) {
  std::vector<std::pair<const ast::Expression*, bool>> stack{{&root, false}};
  while (!stack.empty()) {
    auto [node, window_function] = stack.back();
    stack.pop_back();
    if (kNestedQueries.contains(node->kind())) continue;
    if (!window_function && kAggregates.contains(node->kind())) return true;
    const ast::Expression* fn = node->kind() == K::WindowFunction ? node->as<ast::WindowFunction>().this_.get() : nullptr;
    for (const ast::Expression* kid : children_of(*node)) stack.emplace_back(kid, kid == fn);
  }
  return false;
}

struct GroupingKey {
  std::optional<std::string> table;
  std::string column;
  bool operator==(const GroupingKey&) const = default;
};

struct SelectContext {
  DialectType dialect;
  semantic::Resolver* resolver;
  std::vector<std::string> source_names;
};

GroupingKey grouping_key(const ast::Column& column, SelectContext& context) {
  GroupingKey key{std::nullopt, normalize_identifier_text(column.name, context.dialect)};
  if (column.table) {
    key.table = normalize_identifier_text(*column.table, context.dialect);
    return key;
  }
  std::string asked = column.name.name;
  if (column.name.quoted) {
    asked = "\"";
    for (char c : column.name.name) asked += c == '"' ? std::string("\"\"") : std::string(1, c);
    asked += "\"";
  }
  if (auto source = context.resolver->get_table_for_column(asked)) {
    auto [bare, quoted] = semantic::strip_identifier_quotes(*source);
    key.table = normalize_identifier_text(ast::Identifier{.name = bare, .quoted = quoted}, context.dialect);
  } else if (context.source_names.size() == 1) {
    key.table = context.source_names.front();
  }
  return key;
}

void check_select(const ast::Expression& node, DialectType dialect, const semantic::ValidationSchema* schema,
                  const semantic::SchemaIndex& index, std::vector<ValidationErrorInfo>& out) {
  const auto& select = node.as<ast::Select>();
  semantic::Scope built = semantic::build_level_scope(node);
  semantic::Scope scope = semantic::build_query_scope(built);
  semantic::Resolver resolver(scope, index, true);
  // Sources and their columns.
  bool complete = true;
  std::unordered_set<std::string> source_columns;
  SelectContext context{dialect, &resolver, {}};
  for (const auto& [name, _] : scope.sources) {
    auto columns = resolver.get_source_columns(name);
    if (!columns || columns->empty() || std::find(columns->begin(), columns->end(), "*") != columns->end()) complete = false;
    if (columns) {
      for (const std::string& c : *columns) {
        auto [bare, quoted] = semantic::strip_identifier_quotes(c);
        source_columns.insert(normalize_identifier_text(ast::Identifier{.name = bare, .quoted = quoted}, dialect));
      }
    }
    auto [bare, quoted] = semantic::strip_identifier_quotes(name);
    context.source_names.push_back(normalize_identifier_text(ast::Identifier{.name = bare, .quoted = quoted}, dialect));
  }
  // Projections: placement, then the alias map.
  AliasMap aliases;
  std::unordered_set<std::string> ambiguous;
  const AliasMap none;
  std::vector<ValidationErrorInfo> placement;
  for (const ast::ExprPtr& item : select.expressions) {
    check_placement(*item, true, true, complete && select_list_aliases(dialect) ? aliases : none, dialect, placement);
    if (item->kind() != K::Alias) continue;
    const auto& alias = item->as<ast::Alias>();
    std::string name = normalize_identifier_text(alias.alias, dialect);
    if (alias.this_ && alias.this_->kind() == K::Column && !alias.this_->as<ast::Column>().table &&
        normalize_identifier_text(alias.this_->as<ast::Column>().name, dialect) == name)
      continue;
    if (source_columns.contains(name) || ambiguous.contains(name)) continue;
    if (aliases.erase(name)) {
      ambiguous.insert(name);
      continue;
    }
    if (alias.this_) aliases.emplace(name, alias.this_.get());
  }
  auto aliases_if = [&](bool allowed) -> const AliasMap& { return complete && allowed ? aliases : none; };
  if (select.prewhere) check_placement(*select.prewhere, false, false, aliases_if(where_aliases(dialect)), dialect, placement);
  if (select.where_clause && select.where_clause->this_)
    check_placement(*select.where_clause->this_, false, false, aliases_if(where_aliases(dialect)), dialect, placement);
  for (const ast::Join& join : select.joins)
    if (join.on) check_placement(*join.on, false, false, none, dialect, placement);
  if (select.group_by) {
    for (const ast::ExprPtr& item : select.group_by->expressions) {
      const ast::Expression* target = item.get();
      if (auto text = any_literal_text(*item))
        if (auto n = ordinal_of(*text); n && *n <= select.expressions.size()) target = select.expressions[*n - 1].get();
      check_placement(*target, false, false, aliases_if(group_by_aliases(dialect)), dialect, placement);
    }
  }
  if (select.having && select.having->this_)
    check_placement(*select.having->this_, true, false, aliases_if(having_aliases(dialect)), dialect, placement);
  if (select.qualify && select.qualify->this_)
    check_placement(*select.qualify->this_, true, true, aliases_if(qualify_aliases(dialect)), dialect, placement);
  if (select.order_by)
    for (const ast::Ordered& o : select.order_by->expressions)
      if (o.this_) check_placement(*o.this_, true, true, complete ? aliases : none, dialect, placement);
  std::move(placement.begin(), placement.end(), std::back_inserter(out));

  // Ungrouped columns.
  bool grouped = false;
  if (select.group_by) {
    grouped = !(select.group_by->all.value_or(false) && select.group_by->expressions.empty());
  } else {
    grouped = std::any_of(select.expressions.begin(), select.expressions.end(), [](const ast::ExprPtr& e) { return contains_aggregate(*e); }) ||
              (select.having && select.having->this_ && contains_aggregate(*select.having->this_)) ||
              (select.order_by && std::any_of(select.order_by->expressions.begin(), select.order_by->expressions.end(),
                                              [](const ast::Ordered& o) { return o.this_ && contains_aggregate(*o.this_); }));
  }
  if (grouped) {
    std::vector<const ast::Expression*> grouped_exprs;
    std::vector<const ast::Expression*> work;
    if (select.group_by)
      for (const ast::ExprPtr& e : select.group_by->expressions) work.push_back(e.get());
    for (std::size_t i = 0; i < work.size(); ++i) {
      const ast::Expression* e = work[i];
      if (auto text = number_literal_text(*e)) {
        if (auto n = ordinal_of(*text); n && *n <= select.expressions.size()) {
          e = select.expressions[*n - 1].get();
          if (e->kind() == K::Alias && e->as<ast::Alias>().this_) e = e->as<ast::Alias>().this_.get();
        }
      } else if (e->kind() == K::Column && !e->as<ast::Column>().table) {
        if (auto it = aliases.find(normalize_identifier_text(e->as<ast::Column>().name, dialect)); it != aliases.end())
          e = it->second;
      }
      grouped_exprs.push_back(e);
      if (e->kind() == K::Cube || e->kind() == K::Rollup || e->kind() == K::GroupingSets || e->kind() == K::Tuple)
        for (const ast::Expression* kid : children_of(*e)) work.push_back(kid);
    }
    std::vector<GroupingKey> keys;
    for (const ast::Expression* e : grouped_exprs)
      if (e->kind() == K::Column) keys.push_back(grouping_key(e->as<ast::Column>(), context));
    bool exempt = false;
    if (dialect == DT::PostgreSQL && schema && select.joins.empty() && select.from && select.from->expressions.size() == 1 &&
        select.from->expressions.front()->kind() == K::Table) {
      const std::string& table_name = select.from->expressions.front()->as<ast::TableRef>().name.name;
      for (const semantic::SchemaTable& table : schema->tables) {
        if (!ascii_iequals(table.name, table_name)) continue;
        std::vector<std::string> key_columns = table.primary_key;
        for (const semantic::SchemaColumn& c : table.columns)
          if (c.primary_key) key_columns.push_back(c.name);
        if (!key_columns.empty() && std::all_of(key_columns.begin(), key_columns.end(), [&](const std::string& k) {
              std::string n = normalize_identifier_name(k, dialect);
              return std::any_of(keys.begin(), keys.end(), [&](const GroupingKey& g) { return g.column == n; });
            })) {
          exempt = true;
          break;
        }
      }
    }
    bool lenient = dialect == DT::MySQL || dialect == DT::SQLite || (dialect == DT::PostgreSQL && !schema && select.group_by);
    auto check_root = [&](const ast::Expression* root, bool alias_refs) {
      if (root->kind() == K::Alias && root->as<ast::Alias>().this_) root = root->as<ast::Alias>().this_.get();
      std::vector<const ast::Expression*> stack{root};
      std::unordered_set<std::string> expanded;
      while (!stack.empty()) {
        const ast::Expression* n = stack.back();
        stack.pop_back();
        if (kNestedQueries.contains(n->kind()) || kAggregates.contains(n->kind())) continue;
        if (std::any_of(grouped_exprs.begin(), grouped_exprs.end(), [&](const ast::Expression* g) { return *g == *n; })) continue;
        if (n->kind() == K::WindowFunction) {
          const auto& window = n->as<ast::WindowFunction>();
          if (window.this_) for (const ast::Expression* kid : children_of(*window.this_)) stack.push_back(kid);
          for (const ast::Expression* kid : children_of(*n))
            if (kid != window.this_.get()) stack.push_back(kid);
          continue;
        }
        if (n->kind() == K::Column) {
          const auto& column = n->as<ast::Column>();
          if (std::find(keys.begin(), keys.end(), grouping_key(column, context)) != keys.end()) continue;
          if (alias_refs && !column.table) {
            std::string name = normalize_identifier_text(column.name, dialect);
            if (auto it = aliases.find(name); it != aliases.end()) {
              if (expanded.insert(name).second) stack.push_back(it->second);
              continue;
            }
          }
          ValidationErrorInfo info = make_finding(lenient ? "W002" : "E230", {});
          position_at_node(info, *n);
          out.push_back(std::move(info));
          return;
        }
        auto kids = children_of(*n);
        stack.insert(stack.end(), kids.rbegin(), kids.rend());
      }
    };
    if (!exempt) {
      for (const ast::ExprPtr& item : select.expressions) check_root(item.get(), select_list_aliases(dialect));
      if (select.having && select.having->this_) check_root(select.having->this_.get(), having_aliases(dialect));
      if (select.qualify && select.qualify->this_) check_root(select.qualify->this_.get(), qualify_aliases(dialect));
      if (select.order_by)
        for (const ast::Ordered& o : select.order_by->expressions)
          if (o.this_) check_root(o.this_.get(), true);
    }
  }
  for (const ast::ExprPtr& item : select.expressions) {
    if (item->kind() == K::Star) {
      ValidationErrorInfo info = make_finding("W001", {});
      position_at_node(info, *item);
      out.push_back(std::move(info));
      break;
    }
  }
  if (select.distinct && select.order_by) out.push_back(make_finding("W003", {}));
  if (select.limit && !select.order_by) out.push_back(make_finding("W004", {}));
}

}  // namespace

bool is_aggregate_function(const ast::Expression& node) { return kAggregates.contains(node.kind()); }

std::vector<ValidationErrorInfo> check_semantic_rules(const ast::Expression& statement, DialectType dialect,
                                                      const semantic::ValidationSchema* schema,
                                                      const semantic::SchemaIndex* given) {
  semantic::SchemaIndex built;
  if (!given) built = schema ? semantic::build_schema_index(*schema, dialect) : semantic::SchemaIndex(dialect);
  const semantic::SchemaIndex& index = given ? *given : built;
  std::vector<ValidationErrorInfo> out;
  std::vector<const ast::Expression*> stack{&statement};
  while (!stack.empty()) {
    const ast::Expression* node = stack.back();
    stack.pop_back();
    if (node->kind() == K::Select) check_select(*node, dialect, schema, index, out);
    auto kids = children_of(*node);
    stack.insert(stack.end(), kids.rbegin(), kids.rend());
  }
  return out;
}

}  // namespace trelvane::validation
