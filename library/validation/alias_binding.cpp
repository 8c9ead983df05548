// SELECT-list aliases referenced from elsewhere in their query level. Where the dialect lets a
// later SELECT-list item, WHERE, GROUP BY, HAVING or QUALIFY name an alias, the reference
// reads as a column no table provides; it is bound instead to the aliased expression's type,
// so the reference checks do not report it and the type checks see its type.
#include <algorithm>

#include "core/stack_growth.h"
#include "semantic/level_walk.h"
#include "traversal/children.h"
#include "traversal/walks.h"
#include "validation/schema_checks.h"
#include "validation/type_families.h"

namespace trelvane::validation {
namespace {

using K = ast::Kind;
using DT = DialectType;

bool in_set(DT d, std::initializer_list<DT> set) { return std::find(set.begin(), set.end(), d) != set.end(); }

bool later_items_see_aliases(DT d) { return in_set(d, {DT::Snowflake, DT::DuckDB, DT::Spark, DT::Redshift, DT::Databricks}); }
bool where_sees_aliases(DT d) { return in_set(d, {DT::Snowflake, DT::DuckDB}); }
bool group_by_sees_aliases(DT d) {
  return in_set(d, {DT::PostgreSQL, DT::MySQL, DT::BigQuery, DT::Snowflake, DT::DuckDB, DT::SQLite, DT::Spark, DT::Redshift,
                    DT::Databricks});
}
bool having_sees_aliases(DT d) {
  return in_set(d, {DT::MySQL, DT::BigQuery, DT::Snowflake, DT::DuckDB, DT::SQLite, DT::Spark, DT::Redshift, DT::Databricks});
}
bool qualify_sees_aliases(DT d) { return in_set(d, {DT::BigQuery, DT::Snowflake, DT::DuckDB, DT::Redshift, DT::Databricks}); }

// An alias's type, or the mark of a name that two items carry.
struct AliasType {
  bool ambiguous = false;
  ast::DataType type;
};

ast::DataType unknown_type() {
  ast::DataType t;
  t.v = ast::DataType::Unknown{};
  return t;
}

ast::ExprPtr binding_of(const ast::Column& column, const ast::DataType& type) {
  ast::Identifier id{.name = column.name.name, .quoted = column.name.quoted,
                     .trailing_comments = column.name.trailing_comments, .span = column.name.span};
  ast::ExprPtr identifier = ast::make_node(K::Identifier, std::move(id));
  if (std::holds_alternative<ast::DataType::Unknown>(type.v)) return identifier;
  ast::Cast cast;
  cast.this_ = std::move(identifier);
  cast.to = type;
  return ast::make_node(K::Cast, std::move(cast));
}

const ast::Column* unqualified_column(const ast::Expression& node) {
  if (node.kind() != K::Column) return nullptr;
  const auto& column = node.as<ast::Column>();
  return column.table ? nullptr : &column;
}

class ProjectionAliases {
 public:
  ProjectionAliases(const LevelChain& levels, const CheckSettings& settings, ExpressionTypes* types,
                    StatementModel& model, AliasBindingMap& bindings)
      : levels_(levels), settings_(settings), types_(types), model_(model), bindings_(bindings) {}

  // The folded names of every alias of the SELECT list: a reference with another name is
  // never bound, whatever its place.
  void note_alias_names(const ast::Select& select) {
    for (const ast::ExprPtr& item : select.expressions)
      if (item->kind() == K::Alias)
        alias_names_.push_back(fold_name(item->as<ast::Alias>().alias.name, item->as<ast::Alias>().alias.quoted,
                                         settings_.dialect));
  }

  bool sources_complete() const {
    for (const Level* level : levels_)
      for (const LevelSource& source : level->sources)
        if (source.facts->incomplete()) return false;
    return true;
  }

  // Binds the alias references of one clause root (walked within its query level).
  void bind_root(ast::ExprPtr& root) {
    if (!root) return;
    AliasBindingMap found;
    semantic::LevelWalk walk(*root);
    while (const ast::Expression* node = walk.next()) {
      const ast::Column* column = unqualified_column(*node);
      if (!column) continue;
      auto key = span_key(*column);
      if (!key) continue;
      const std::string name = fold_name(column->name.name, column->name.quoted, settings_.dialect);
      if (std::find(alias_names_.begin(), alias_names_.end(), name) == alias_names_.end()) continue;
      if (provided_by_sources(name)) continue;
      auto alias = aliases_.find(name);
      if (alias == aliases_.end() || alias->second.ambiguous) continue;
      found.insert_or_assign(*key, alias->second.type);
    }
    if (found.empty()) return;
    apply_alias_bindings(root, found);
    for (auto& [key, type] : found) bindings_.insert_or_assign(key, std::move(type));
  }

  void add_alias(const ast::Alias& alias) {
    const std::string name = fold_name(alias.alias.name, alias.alias.quoted, settings_.dialect);
    if (auto existing = aliases_.find(name); existing != aliases_.end()) {
      existing->second.ambiguous = true;
      return;
    }
    aliases_.emplace(name, AliasType{false, settings_.check_types && types_ && alias.this_ ? type_of(*alias.this_)
                                                                                           : unknown_type()});
  }

 private:
  bool provided_by_sources(const std::string& name) const {
    for (const Level* level : levels_)
      for (const LevelSource& source : level->sources)
        if (source.facts->folded.contains(name)) return true;
    return false;
  }

  // The type of the aliased expression, its column references resolved first.
  ast::DataType type_of(const ast::Expression& expression) {
    semantic::LevelWalk walk(expression);
    while (const ast::Expression* node = walk.next())
      if (node->kind() == K::Column) record_column_origin(node->as<ast::Column>(), levels_, settings_.dialect, model_);
    const TypeFamily family = types_->family(expression);
    return family == TypeFamily::Unknown ? unknown_type() : semantic::family_data_type(family);
  }

  const LevelChain& levels_;
  const CheckSettings& settings_;
  ExpressionTypes* types_;
  StatementModel& model_;
  AliasBindingMap& bindings_;
  std::vector<std::string> alias_names_;
  TextMap<AliasType> aliases_;
};

}  // namespace

std::optional<SpanKey> span_key(const ast::Column& column) {
  const ast::OptionalSpan& span = column.name.span.has_value() ? column.name.span : column.span;
  if (!span.has_value()) return std::nullopt;
  const ast::Span s = *span;
  return SpanKey{s.start, s.end};
}

void apply_alias_bindings(ast::ExprPtr& tree, const AliasBindingMap& map) {
  if (map.empty() || !tree) return;
  std::vector<ast::ExprPtr*> stack{&tree};
  while (!stack.empty()) {
    ast::ExprPtr& slot = *stack.back();
    stack.pop_back();
    if (const ast::Column* column = unqualified_column(*slot)) {
      if (auto key = span_key(*column)) {
        if (auto bound = map.find(*key); bound != map.end()) {
          slot = binding_of(*column, bound->second);
          continue;
        }
      }
    }
    const std::size_t first = stack.size();
    traversal::for_each_child(*slot, [&](ast::ExprPtr& child) {
      if (child) stack.push_back(&child);
    });
    std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(first), stack.end());
  }
}

void bind_projection_aliases(ast::Select& select, const LevelChain& levels, const CheckSettings& settings,
                             ExpressionTypes* types, StatementModel& model, AliasBindingMap& bindings) {
  if (std::none_of(select.expressions.begin(), select.expressions.end(),
                   [](const ast::ExprPtr& e) { return e->kind() == K::Alias; }))
    return;
  const DT d = settings.dialect;
  // Nothing but a later item, WHERE, GROUP BY, HAVING or QUALIFY of these dialects can refer to an alias.
  if (!later_items_see_aliases(d) && !where_sees_aliases(d) && !group_by_sees_aliases(d) && !having_sees_aliases(d) &&
      !qualify_sees_aliases(d))
    return;
  ProjectionAliases aliases(levels, settings, types, model, bindings);
  if (!aliases.sources_complete()) return;
  aliases.note_alias_names(select);
  for (ast::ExprPtr& item : select.expressions) {
    if (later_items_see_aliases(d)) aliases.bind_root(item);
    if (item->kind() == K::Alias) aliases.add_alias(item->as<ast::Alias>());
  }
  if (select.where_clause && where_sees_aliases(d)) aliases.bind_root(select.where_clause->this_);
  if (select.group_by && group_by_sees_aliases(d))
    for (ast::ExprPtr& item : select.group_by->expressions) aliases.bind_root(item);
  if (select.having && having_sees_aliases(d)) aliases.bind_root(select.having->this_);
  if (select.qualify && qualify_sees_aliases(d)) aliases.bind_root(select.qualify->this_);
}

}  // namespace trelvane::validation
