// The schema-free rules of `validate(..., semantic=True)`, run on every SELECT of a statement:
// star projections, DISTINCT with ORDER BY, LIMIT without ORDER BY, ungrouped columns, and
// aggregates and windows where they are not allowed.
#include <algorithm>
#include <set>
#include <tuple>
#include <unordered_map>

#include "core/compound_builders.h"
#include "core/kind_set.h"
#include "core/stack_growth.h"
#include "core/text_case.h"
#include "semantic/lambda_binding.h"
#include "semantic/level_walk.h"
#include "semantic/names.h"
#include "semantic/scope.h"
#include "validation/schema_checks.h"
#include "core/thread_kept.h"
#include "validation/validate.h"

namespace trelvane::validation {
namespace {

using K = ast::Kind;
using DT = DialectType;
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

// Nodes without children that most of a query's nodes are.
constexpr KindSet kLeaves{K::Column, K::Literal, K::Identifier, K::Null, K::Boolean};
constexpr bool is_leaf(K kind) { return kLeaves.contains(kind); }

constexpr KindSet kNestedQueries{K::Select, K::Union, K::Intersect, K::Except, K::Subquery, K::Exists};

using AliasMap = TextMap<const ast::Expression*>;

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

std::optional<std::string_view> any_literal_text(const ast::Expression& node) {
  if (node.kind() != K::Literal) return std::nullopt;
  return std::visit([](const auto& v) -> std::optional<std::string_view> {
    if constexpr (std::is_same_v<std::decay_t<decltype(v.value)>, std::string>) return std::string_view(v.value);
    return std::nullopt;
  }, node.as<ast::Literal>().v);
}

std::string identifier_key(std::string_view text, DT dialect) {
  auto [bare, quoted] = semantic::strip_identifier_quotes(text);
  return normalize_identifier_text(ast::Identifier{.name = std::move(bare), .quoted = quoted}, dialect);
}

struct GroupingKey {
  std::optional<std::string> table;
  std::string column;
  bool operator==(const GroupingKey&) const = default;
};

struct PlacementEntry {
  const ast::Expression* node;
  bool in_aggregate;
  bool in_window;
  bool window_function;
};

// What the rules fill and empty again for each SELECT. A thread keeps it from one statement
// to the next, so that checking a query allocates only where it outgrows the queries before it.
struct SelectStorage {
  Level level;
  AliasMap aliases;
  const AliasMap no_aliases;  // for the clauses that may not name them
  TextSet ambiguous;          // alias names given twice
  // The lengths of the aliases' names, a bit each (the last for all longer ones): a name of
  // another length is none of them, as normalizing keeps a name's length.
  std::uint64_t alias_lengths = 0;
  bool may_be_alias(std::size_t length) const noexcept { return alias_lengths >> std::min<std::size_t>(length, 63) & 1; }
  // A wide GROUP BY: its expressions by subtree hash, and the hashes known so far (of the
  // statement's nodes: emptied for each statement).
  std::vector<std::pair<std::size_t, const ast::Expression*>> grouped_by_hash;
  PointerMap<std::size_t> hashes;
  std::vector<PlacementEntry> entries;
  std::vector<const ast::Expression*> nodes;
  std::vector<const ast::Expression*> hash_order, hash_kids;
  std::vector<const ast::Expression*> grouped, grouping_work;
  // Per entry of `grouping_work`: whether the GROUP BY writes it, where a number names an
  // output by its position and a name may be an output's alias. The parts of an output reached
  // so are neither: (1, 2) GROUP BY 1 groups by the pair, whose 1 names no output again.
  std::vector<bool> written_work;
  std::vector<GroupingKey> keys;
  std::vector<std::optional<std::string>> source_keys;  // by source of the level
  PointerMap<const semantic::Scope*> scopes;
};

class SelectRules {
 public:
  SelectRules(DT dialect, const semantic::ValidationSchema* schema, SourceFactsCache& facts,
              std::vector<ValidationErrorInfo>& out, SelectStorage& storage)
      : dialect_(dialect), clauses_(alias_clauses(dialect)), schema_(schema), facts_(facts), out_(out), s_(storage) {}

  // `tree` is the SELECT's scope in the statement's scope tree, when it has one.
  void check(const ast::Expression& node, const semantic::Scope* tree);

 private:
  void placement(const ast::Expression& root, bool aggregates_allowed, bool windows_allowed, const AliasMap& aliases);
  // Placement of the list, HAVING and ORDER BY, noting whether they hold an aggregate.
  void noted_placement(const ast::Expression& root, bool windows_allowed, const AliasMap& aliases) {
    noting_ = true;
    placement(root, true, windows_allowed, aliases);
    noting_ = false;
  }
  bool contains_aggregate(const ast::Expression& root);
  GroupingKey grouping_key(const ast::Column& column);
  // The key of the level's source at `index`, made when first asked.
  const std::string& source_key(std::size_t index) {
    std::optional<std::string>& key = s_.source_keys[index];
    if (!key) key = identifier_key(*s_.level.sources[index].name, dialect_);
    return *key;
  }
  void ungrouped(const ast::Select& select);
  // The output a GROUP BY item names by its position or its alias; null for any other item.
  const ast::Expression* grouped_output(const ast::Select& select, const ast::Expression& e) const;
  void check_grouped_root(const ast::Expression* root, bool alias_refs, const std::vector<const ast::Expression*>& grouped,
                          const std::vector<GroupingKey>& keys, bool lenient);
  std::size_t subtree_hash(const ast::Expression& root);
  void index_grouped(const std::vector<const ast::Expression*>& grouped);
  bool is_grouped(const ast::Expression& node, const std::vector<const ast::Expression*>& grouped);
  bool exempt_by_primary_key(const ast::Select& select, const std::vector<GroupingKey>& keys) const;
  void push_children(const ast::Expression& node) {
    const std::size_t first = s_.nodes.size();
    semantic::push_children(node, s_.nodes);
    std::reverse(s_.nodes.begin() + static_cast<std::ptrdiff_t>(first), s_.nodes.end());
  }
  ValidationErrorInfo at(std::string_view key, const ast::Expression& node) const {
    ValidationErrorInfo info = make_finding(key, {});
    position_at_node(info, node);
    return info;
  }

  DT dialect_;
  AliasClauses clauses_;  // the clauses that may name the select list's aliases
  const semantic::ValidationSchema* schema_;
  SourceFactsCache& facts_;
  std::vector<ValidationErrorInfo>& out_;
  // Per SELECT.
  bool complete_ = true;
  // What the noted placements met: an aggregate, or a misplaced window they did not enter
  // (which may hold one), so that an ungrouped level is told without walking it again.
  bool noting_ = false;
  bool aggregate_seen_ = false;
  bool window_unentered_ = false;
  SelectStorage& s_;
};

bool provides(const Level& level, const std::string& name) {
  return std::any_of(level.sources.begin(), level.sources.end(),
                     [&](const LevelSource& s) { return s.facts->text_names.contains(name); });
}

void SelectRules::placement(const ast::Expression& root, bool aggregates_allowed, bool windows_allowed,
                            const AliasMap& aliases) {
  s_.entries.assign(1, {&root, false, false, false});
  std::set<std::tuple<std::string, bool, bool>> expanded;
  while (!s_.entries.empty()) {
    PlacementEntry e = s_.entries.back();
    s_.entries.pop_back();
    const ast::Expression* node = e.node;
    if (kNestedQueries.contains(node->kind())) continue;
    // The only map of aliases given is the SELECT's own, or an empty one.
    if (node->kind() == K::Column && !node->as<ast::Column>().table && !aliases.empty() &&
        s_.may_be_alias(node->as<ast::Column>().name.name.size())) {
      std::string name = normalize_identifier_text(node->as<ast::Column>().name, dialect_);
      if (auto it = aliases.find(name); it != aliases.end()) {
        if (!expanded.emplace(std::move(name), e.in_aggregate, e.in_window).second) continue;
        s_.entries.push_back({it->second, e.in_aggregate, e.in_window, false});
        continue;
      }
    }
    if (is_leaf(node->kind())) continue;
    if (node->kind() == K::WindowFunction) {
      if (!windows_allowed || e.in_aggregate || e.in_window) {
        window_unentered_ = window_unentered_ || noting_;
        out_.push_back(at("E232", *node));
        continue;
      }
      // The windowed function first, then the window's other parts.
      const auto& window = node->as<ast::WindowFunction>();
      const std::size_t first = s_.nodes.size();
      semantic::push_children(*node, s_.nodes);
      for (std::size_t i = s_.nodes.size(); i > first; --i)
        if (s_.nodes[i - 1] != window.this_.get()) s_.entries.push_back({s_.nodes[i - 1], false, true, false});
      if (window.this_) s_.entries.push_back({window.this_.get(), false, true, true});
      s_.nodes.resize(first);
      continue;
    }
    const bool aggregate = kAggregates.contains(node->kind()) && !e.window_function;
    aggregate_seen_ = aggregate_seen_ || (aggregate && noting_);
    if (aggregate && (!aggregates_allowed || e.in_aggregate)) {
      out_.push_back(at("E231", *node));
      continue;
    }
    // Children that would be passed over are not taken: nested queries, and leaves but a
    // column that may name an alias.
    auto passed_over = [&](const ast::Expression* child) {
      const K kind = child->kind();
      if (kind == K::Column) return aliases.empty() || child->as<ast::Column>().table.has_value();
      return is_leaf(kind) || kNestedQueries.contains(kind);
    };
    const std::size_t first = s_.nodes.size();
    semantic::push_children(*node, s_.nodes);
    for (std::size_t i = s_.nodes.size(); i > first; --i)
      if (!passed_over(s_.nodes[i - 1])) s_.entries.push_back({s_.nodes[i - 1], e.in_aggregate || aggregate, e.in_window, false});
    s_.nodes.resize(first);
  }
}

bool SelectRules::contains_aggregate(const ast::Expression& root) {
  s_.entries.assign(1, {&root, false, false, false});
  while (!s_.entries.empty()) {
    PlacementEntry e = s_.entries.back();
    s_.entries.pop_back();
    const ast::Expression* node = e.node;
    if (kNestedQueries.contains(node->kind())) continue;
    if (!e.window_function && kAggregates.contains(node->kind())) return true;
    if (is_leaf(node->kind())) continue;
    const ast::Expression* fn = node->kind() == K::WindowFunction ? node->as<ast::WindowFunction>().this_.get() : nullptr;
    const std::size_t first = s_.nodes.size();
    semantic::push_children(*node, s_.nodes);
    for (std::size_t i = first; i < s_.nodes.size(); ++i) s_.entries.push_back({s_.nodes[i], false, false, s_.nodes[i] == fn});
    s_.nodes.resize(first);
  }
  return false;
}

GroupingKey SelectRules::grouping_key(const ast::Column& column) {
  GroupingKey key{std::nullopt, normalize_identifier_text(column.name, dialect_)};
  if (column.table) {
    key.table = normalize_identifier_text(*column.table, dialect_);
    return key;
  }
  std::string quoted;
  if (column.name.quoted) {
    quoted = "\"";
    for (char c : column.name.name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    quoted += "\"";
  }
  const std::string form = normalize_identifier_name(column.name.quoted ? quoted : column.name.name.str(), dialect_, false);
  if (const LevelSource* source = attribute_column(s_.level.sources, form))
    key.table = source_key(static_cast<std::size_t>(source - s_.level.sources.data()));
  else if (s_.level.sources.size() == 1)
    key.table = source_key(0);
  return key;
}

bool SelectRules::exempt_by_primary_key(const ast::Select& select, const std::vector<GroupingKey>& keys) const {
  // PostgreSQL lets a query grouped by a table's whole primary key select its other columns;
  // a CTE of the table's name is not the table.
  if (dialect_ != DT::PostgreSQL || !schema_ || !select.joins.empty() || !select.from ||
      select.from->expressions.size() != 1 || select.from->expressions.front()->kind() != K::Table ||
      s_.level.sources.size() != 1 || s_.level.sources.front().source->kind != semantic::SourceKind::Table)
    return false;
  const std::string& table_name = select.from->expressions.front()->as<ast::TableRef>().name.name;
  for (const semantic::SchemaTable& table : schema_->tables) {
    if (!ascii_iequals(table.name, table_name)) continue;
    std::vector<std::string> key_columns = table.primary_key;
    for (const semantic::SchemaColumn& c : table.columns)
      if (c.primary_key) key_columns.push_back(c.name);
    if (!key_columns.empty() && std::all_of(key_columns.begin(), key_columns.end(), [&](const std::string& k) {
          const std::string n = normalize_identifier_name(k, dialect_);
          return std::any_of(keys.begin(), keys.end(), [&](const GroupingKey& g) { return g.column == n; });
        }))
      return true;
  }
  return false;
}

// A hash that equal subtrees share (it reads the kinds, column names and literal texts, with
// the children in field order), so that a wide GROUP BY is matched without comparing every
// node with every grouping expression.
std::size_t SelectRules::subtree_hash(const ast::Expression& root) {
  if (const std::size_t* known = s_.hashes.find(&root)) return *known;
  // Pre-order, then hashed last first: a node's children come before it.
  s_.hash_order.assign(1, &root);
  for (std::size_t i = 0; i < s_.hash_order.size(); ++i) semantic::push_children(*s_.hash_order[i], s_.hash_order);
  for (auto it = s_.hash_order.rbegin(); it != s_.hash_order.rend(); ++it) {
    const ast::Expression& node = **it;
    std::size_t hash = static_cast<std::size_t>(node.kind()) * 0x9E3779B97F4A7C15ull;
    auto mix = [&](std::size_t part) { hash = (hash ^ part) * 0x100000001B3ull; };
    if (node.kind() == K::Column) mix(std::hash<std::string_view>{}(node.as<ast::Column>().name.name));
    if (auto text = any_literal_text(node)) mix(std::hash<std::string_view>{}(*text));
    s_.hash_kids.clear();
    semantic::push_children(node, s_.hash_kids);
    for (const ast::Expression* kid : s_.hash_kids) mix(*s_.hashes.find(kid));
    s_.hashes.try_emplace(&node, hash);
  }
  return *s_.hashes.find(&root);
}

void SelectRules::index_grouped(const std::vector<const ast::Expression*>& grouped) {
  s_.grouped_by_hash.clear();
  constexpr std::size_t kCompareDirectly = 8;  // few grouping expressions are compared one by one
  if (grouped.size() <= kCompareDirectly) return;
  for (const ast::Expression* g : grouped) s_.grouped_by_hash.emplace_back(subtree_hash(*g), g);
  std::sort(s_.grouped_by_hash.begin(), s_.grouped_by_hash.end());
}

bool SelectRules::is_grouped(const ast::Expression& node, const std::vector<const ast::Expression*>& grouped) {
  if (s_.grouped_by_hash.empty())
    return std::any_of(grouped.begin(), grouped.end(), [&](const ast::Expression* g) { return *g == node; });
  const std::size_t hash = subtree_hash(node);
  auto it = std::lower_bound(s_.grouped_by_hash.begin(), s_.grouped_by_hash.end(), std::pair{hash, static_cast<const ast::Expression*>(nullptr)});
  for (; it != s_.grouped_by_hash.end() && it->first == hash; ++it)
    if (*it->second == node) return true;
  return false;
}

void SelectRules::check_grouped_root(const ast::Expression* root, bool alias_refs,
                                     const std::vector<const ast::Expression*>& grouped,
                                     const std::vector<GroupingKey>& keys, bool lenient) {
  if (root->kind() == K::Alias && root->as<ast::Alias>().this_) root = root->as<ast::Alias>().this_.get();
  s_.nodes.assign(1, root);
  TextSet expanded;
  while (!s_.nodes.empty()) {
    const ast::Expression* n = s_.nodes.back();
    s_.nodes.pop_back();
    if (kNestedQueries.contains(n->kind()) || kAggregates.contains(n->kind())) continue;
    if (is_grouped(*n, grouped)) continue;
    if (n->kind() == K::WindowFunction) {
      const auto& window = n->as<ast::WindowFunction>();
      if (window.this_) semantic::push_children(*window.this_, s_.nodes);
      const std::size_t first = s_.nodes.size();
      semantic::push_children(*n, s_.nodes);
      s_.nodes.erase(std::remove(s_.nodes.begin() + static_cast<std::ptrdiff_t>(first), s_.nodes.end(), window.this_.get()),
                   s_.nodes.end());
      continue;
    }
    if (n->kind() == K::Column) {
      const auto& column = n->as<ast::Column>();
      if (std::find(keys.begin(), keys.end(), grouping_key(column)) != keys.end()) continue;
      if (alias_refs && !column.table && s_.may_be_alias(column.name.name.size())) {
        std::string name = normalize_identifier_text(column.name, dialect_);
        if (auto it = s_.aliases.find(name); it != s_.aliases.end()) {
          if (expanded.insert(std::move(name)).second) s_.nodes.push_back(it->second);
          continue;
        }
      }
      out_.push_back(at(lenient ? "W002" : "E230", *n));
      s_.nodes.clear();
      return;
    }
    if (!is_leaf(n->kind())) push_children(*n);
  }
}

const ast::Expression* SelectRules::grouped_output(const ast::Select& select, const ast::Expression& e) const {
  if (auto text = number_literal_text(e)) {
    auto n = ordinal_of(*text);
    if (!n || *n > select.expressions.size()) return nullptr;
    const ast::Expression* output = select.expressions[*n - 1].get();
    if (output->kind() == K::Alias && output->as<ast::Alias>().this_) return output->as<ast::Alias>().this_.get();
    return output;
  }
  if (e.kind() != K::Column || e.as<ast::Column>().table || !s_.may_be_alias(e.as<ast::Column>().name.name.size()))
    return nullptr;
  auto it = s_.aliases.find(normalize_identifier_text(e.as<ast::Column>().name, dialect_));
  return it == s_.aliases.end() ? nullptr : it->second;
}

void SelectRules::ungrouped(const ast::Select& select) {
  bool grouped = false;
  if (select.group_by) {
    grouped = !(select.group_by->all.value_or(false) && select.group_by->expressions.empty());
  } else if (!window_unentered_) {
    grouped = aggregate_seen_;
  } else {
    grouped = std::any_of(select.expressions.begin(), select.expressions.end(),
                          [&](const ast::ExprPtr& e) { return contains_aggregate(*e); }) ||
              (select.having && select.having->this_ && contains_aggregate(*select.having->this_)) ||
              (select.order_by && std::any_of(select.order_by->expressions.begin(), select.order_by->expressions.end(),
                                              [&](const ast::Ordered& o) { return o.this_ && contains_aggregate(*o.this_); }));
  }
  if (!grouped) return;
  std::vector<const ast::Expression*>& grouped_exprs = s_.grouped;
  std::vector<const ast::Expression*>& work = s_.grouping_work;
  std::vector<bool>& written_work = s_.written_work;
  grouped_exprs.clear();
  work.clear();
  if (select.group_by)
    for (const ast::ExprPtr& e : select.group_by->expressions) work.push_back(e.get());
  written_work.assign(work.size(), true);
  for (std::size_t i = 0; i < work.size(); ++i) {
    const ast::Expression* e = work[i];
    bool written = written_work[i];
    if (const ast::Expression* output = written ? grouped_output(select, *e) : nullptr) {
      e = output;
      written = false;
    }
    grouped_exprs.push_back(e);
    if (e->kind() == K::Cube || e->kind() == K::Rollup || e->kind() == K::GroupingSets || e->kind() == K::Tuple) {
      semantic::push_children(*e, work);
      written_work.resize(work.size(), written);
    }
  }
  std::vector<GroupingKey>& keys = s_.keys;
  keys.clear();
  for (const ast::Expression* e : grouped_exprs)
    if (e->kind() == K::Column) keys.push_back(grouping_key(e->as<ast::Column>()));
  if (exempt_by_primary_key(select, keys)) return;
  index_grouped(grouped_exprs);
  const bool lenient = dialect_ == DT::MySQL || dialect_ == DT::SQLite ||
                       (dialect_ == DT::PostgreSQL && !schema_ && select.group_by);
  for (const ast::ExprPtr& item : select.expressions)
    check_grouped_root(item.get(), clauses_.later_items, grouped_exprs, keys, lenient);
  if (select.having && select.having->this_)
    check_grouped_root(select.having->this_.get(), clauses_.having, grouped_exprs, keys, lenient);
  if (select.qualify && select.qualify->this_)
    check_grouped_root(select.qualify->this_.get(), clauses_.qualify, grouped_exprs, keys, lenient);
  if (select.order_by)
    for (const ast::Ordered& o : select.order_by->expressions)
      if (o.this_) check_grouped_root(o.this_.get(), true, grouped_exprs, keys, lenient);
}

void SelectRules::check(const ast::Expression& node, const semantic::Scope* tree) {
  const auto& select = node.as<ast::Select>();
  // The tree's scope serves as it is unless the SELECT has a WITH of its own, whose CTEs
  // stand among its sources whether it reads them or not.
  std::optional<semantic::Scope> own;
  if (!tree) own.emplace(semantic::build_level_query_scope(node));
  else if (select.with) own.emplace(semantic::build_query_scope(*tree));
  const semantic::Scope& scope = own ? *own : *tree;
  s_.level.node = &node;
  s_.level.sources.clear();
  complete_ = true;
  aggregate_seen_ = window_unentered_ = false;
  for (const auto& [name, source] : scope.sources) {
    const SourceFacts& facts = facts_.facts(scope, source);
    s_.level.sources.push_back({&name, &source, &facts});
    complete_ = complete_ && !facts.incomplete();
  }
  s_.source_keys.assign(s_.level.sources.size(), std::nullopt);
  // Projections: placement, then the alias map of the names later clauses may use.
  s_.aliases.clear();
  s_.alias_lengths = 0;
  TextSet& ambiguous = s_.ambiguous;
  ambiguous.clear();
  const AliasMap& none = s_.no_aliases;
  auto aliases_if = [&](bool allowed) -> const AliasMap& { return complete_ && allowed ? s_.aliases : none; };
  for (const ast::ExprPtr& item : select.expressions) {
    noted_placement(*item, true, aliases_if(clauses_.later_items));
    if (item->kind() != K::Alias) continue;
    const auto& alias = item->as<ast::Alias>();
    std::string name = normalize_identifier_text(alias.alias, dialect_);
    if (alias.this_ && alias.this_->kind() == K::Column && !alias.this_->as<ast::Column>().table &&
        normalize_identifier_text(alias.this_->as<ast::Column>().name, dialect_) == name)
      continue;
    if (provides(s_.level, name) || ambiguous.contains(name)) continue;
    if (s_.aliases.erase(name)) {
      ambiguous.insert(std::move(name));
      continue;
    }
    if (!alias.this_) continue;
    s_.alias_lengths |= std::uint64_t{1} << std::min<std::size_t>(name.size(), 63);
    s_.aliases.emplace(std::move(name), alias.this_.get());
  }
  if (select.prewhere) placement(*select.prewhere, false, false, aliases_if(clauses_.where));
  if (select.where_clause && select.where_clause->this_)
    placement(*select.where_clause->this_, false, false, aliases_if(clauses_.where));
  for (const ast::Join& join : select.joins)
    if (join.on) placement(*join.on, false, false, none);
  if (select.group_by) {
    for (const ast::ExprPtr& item : select.group_by->expressions) {
      const ast::Expression* target = item.get();
      if (auto text = any_literal_text(*item))
        if (auto n = ordinal_of(*text); n && *n <= select.expressions.size()) target = select.expressions[*n - 1].get();
      placement(*target, false, false, aliases_if(clauses_.group_by));
    }
  }
  if (select.having && select.having->this_) noted_placement(*select.having->this_, false, aliases_if(clauses_.having));
  if (select.qualify && select.qualify->this_) placement(*select.qualify->this_, true, true, aliases_if(clauses_.qualify));
  if (select.order_by)
    for (const ast::Ordered& o : select.order_by->expressions)
      if (o.this_) noted_placement(*o.this_, true, aliases_if(true));
  ungrouped(select);
  for (const ast::ExprPtr& item : select.expressions) {
    if (item->kind() == K::Star) {
      out_.push_back(at("W001", *item));
      break;
    }
  }
  if (select.distinct && select.order_by) out_.push_back(make_finding("W003", {}));
  if (select.limit && !select.order_by) out_.push_back(make_finding("W004", {}));
}

// Each SELECT of a scope tree with its scope.
void index_select_scopes(const semantic::Scope& scope, PointerMap<const semantic::Scope*>& out) {
  if (scope.expression)
    if (const ast::Expression* node = semantic::scope_query_node(*scope.expression); node->kind() == K::Select)
      out.try_emplace(node, &scope);
  with_stack_growth([&] {
    for (const auto* children : {&scope.cte_scopes, &scope.derived_table_scopes, &scope.branch_scopes, &scope.subquery_scopes})
      for (const semantic::Scope& child : *children) index_select_scopes(child, out);
  });
}

// A SELECT in a CTE body or a nested query sees the CTEs defined before it, as a table with
// the CTE's columns: its scope is taken from the statement's scope tree. A SELECT the tree
// does not hold (inside a DML statement) gets a scope of its own level.
void check_selects(const ast::Expression& statement, const std::vector<const ast::Expression*>& selects, DT dialect,
                   const semantic::ValidationSchema* schema, SourceFactsCache& facts, std::vector<ValidationErrorInfo>& out,
                   const semantic::Scope* tree = nullptr) {
  std::optional<semantic::Scope> own;
  if (!tree) tree = &own.emplace(semantic::build_scope(statement));
  SelectStorage& storage = thread_kept<SelectStorage>();
  storage.scopes.clear();
  storage.hashes.clear();
  index_select_scopes(*tree, storage.scopes);
  SelectRules rules(dialect, schema, facts, out, storage);
  for (const ast::Expression* select : selects) {
    const semantic::Scope* const* scope = storage.scopes.find(select);
    rules.check(*select, scope ? *scope : nullptr);
  }
}

}  // namespace

bool is_aggregate_function(const ast::Expression& node) { return kAggregates.contains(node.kind()); }

std::vector<ValidationErrorInfo> check_semantic_rules_with(const ast::Expression& statement,
                                                           const StatementCensus& census, DialectType dialect,
                                                           const semantic::ValidationSchema* schema,
                                                           SourceFactsCache& facts, const semantic::Scope* tree) {
  std::vector<ValidationErrorInfo> out;
  // Lambda parameters and ClickHouse WITH values are not columns: the rules inspect a copy with
  // them bound.
  if (census.lambda || semantic::contains_with_value(statement, dialect)) {
    ast::ExprPtr bound = semantic::bind_lambda_parameters(copy_node(statement), dialect);
    SourceFactsCache own(facts.index(), facts.tables(), dialect);
    StatementCensus census_of_bound;
    take_census(*bound, census_of_bound);
    check_selects(*bound, census_of_bound.selects, dialect, schema, own, out);
    return out;
  }
  check_selects(statement, census.selects, dialect, schema, facts, out, tree);
  return out;
}

void take_census(const ast::Expression& statement, StatementCensus& census) {
  census.nodes.clear();
  census.selects.clear();
  census.lambda = census.set_operation = census.star = census.expression_subquery = false;
  semantic::TreeWalk& walk = thread_kept<semantic::TreeWalk>();
  walk.restart(statement);
  while (const ast::Expression* node = walk.next()) {
    census.nodes.push_back(node);
    switch (node->kind()) {
      case K::Select: census.selects.push_back(node); break;
      case K::Lambda: census.lambda = true; break;
      case K::Union: case K::Intersect: case K::Except: census.set_operation = true; break;
      case K::Star: census.star = true; break;
      case K::Subquery: census.expression_subquery |= !node->as<ast::Subquery>().alias; break;
      case K::In: census.expression_subquery |= node->as<ast::In>().query != nullptr; break;
      case K::Exists: case K::Any: case K::All: census.expression_subquery = true; break;
      default: break;
    }
  }
}

std::vector<ValidationErrorInfo> check_semantic_rules(const ast::Expression& statement, DialectType dialect,
                                                      const semantic::ValidationSchema* schema) {
  semantic::SchemaIndex index = schema ? semantic::build_schema_index(*schema, dialect) : semantic::SchemaIndex(dialect);
  const SourceFactsCache::TableFacts tables = prepare_table_facts(index, dialect);
  SourceFactsCache facts(index, tables, dialect);
  StatementCensus census;
  take_census(statement, census);
  return check_semantic_rules_with(statement, census, dialect, schema, facts);
}

}  // namespace trelvane::validation
