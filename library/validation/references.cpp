// The reference checks of schema validation: every query level's table references (E200),
// column references resolved in the level and then in the enclosing ones (E201, E221/W222,
// E222), the target columns of INSERT, UPDATE and MERGE and the values of INSERT (E201).
#include <algorithm>

#include "core/stack_growth.h"
#include "core/text_case.h"
#include "semantic/dml_select.h"
#include "semantic/level_walk.h"
#include "semantic/names.h"
#include "traversal/children.h"
#include "traversal/walks.h"
#include "validation/schema_checks.h"
#include "core/thread_kept.h"
#include "validation/type_families.h"
#include "validation/validate.h"

namespace trelvane::validation {
const LevelSource* Level::find_source(std::string_view name) const {
  constexpr std::size_t kSearchedInOrder = 8;
  if (sources.size() <= kSearchedInOrder) {
    for (const LevelSource& source : sources)
      if (*source.name == name) return &source;
    for (const LevelSource& source : sources)
      if (ascii_iequals(*source.name, name)) return &source;
    return nullptr;
  }
  if (indexed_ != sources.data() || indexed_size_ != sources.size()) {
    indexed_ = sources.data();
    indexed_size_ = sources.size();
    by_name_.clear();
    by_folded_name_.clear();
    for (const LevelSource& source : sources) {
      by_name_.try_emplace(*source.name, &source);
      by_folded_name_.try_emplace(ascii_lowercase(*source.name), &source);
    }
  }
  if (auto it = by_name_.find(name); it != by_name_.end()) return it->second;
  auto it = by_folded_name_.find(ascii_lowercase(name));
  return it != by_folded_name_.end() ? it->second : nullptr;
}

namespace {

using K = ast::Kind;
using DT = DialectType;
using semantic::Scope;
using semantic::unicode_lower;

bool is_query(K kind) { return kind == K::Select || kind == K::Union || kind == K::Intersect || kind == K::Except; }

const ast::OptionalSpan& column_span(const ast::Column& column) {
  return column.name.span.has_value() ? column.name.span : column.span;
}

ValidationErrorInfo positioned(ValidationErrorInfo info, const ast::OptionalSpan& span) {
  set_position(info, span);
  return info;
}


std::string display_name(const LevelSource& source) {
  const ast::Expression* node = source.source->cte || source.source->lateral_view ? nullptr : source.source->expression;
  if (node && node->kind() == K::Table) return unicode_lower(semantic::table_name_parts(node->as<ast::TableRef>()));
  return unicode_lower(*source.name);
}

// How an unqualified reference fares in the levels, innermost first: provided by `count`
// sources of the first level that has any, stopped by a level with a source of unknown
// columns, or found nowhere.
struct UnqualifiedSearch {
  enum class Outcome { Provided, Unresolvable, Missing } outcome = Outcome::Missing;
  int count = 0;
  std::optional<ColumnOrigin> origin;  // the provider when there is one
};

UnqualifiedSearch search_unqualified(const FoldedName& target, const LevelChain& levels) {
  UnqualifiedSearch search;
  for (const Level* level : levels) {
    bool unknown = false;
    for (const LevelSource& source : level->sources) {
      const SourceFacts& facts = *source.facts;
      if (facts.incomplete()) {
        unknown = true;
        continue;
      }
      if (const std::uint32_t* found = facts.folded.find(target)) {
        ++search.count;
        search.origin = ColumnOrigin{&facts, *found};
      }
    }
    if (search.count > 0) {
      search.outcome = UnqualifiedSearch::Outcome::Provided;
      if (search.count > 1) search.origin.reset();
      return search;
    }
    if (unknown) {
      search.outcome = UnqualifiedSearch::Outcome::Unresolvable;
      return search;
    }
  }
  return search;
}

// The level and source a qualifier names, innermost level first.
std::pair<const Level*, const LevelSource*> search_qualified(std::string_view qualifier, const LevelChain& levels) {
  for (const Level* level : levels)
    if (const LevelSource* source = level->find_source(qualifier)) return {level, source};
  return {nullptr, nullptr};
}

enum class AliasMode { ColumnOnly, AliasFirst, ColumnFirst };

// The part of a level being walked.
enum class Part : std::uint8_t { Item, Where, GroupBy, Having, Qualify, Order, Other };

// A SELECT-list alias that the level's later items and clauses may name.
struct ListAlias {
  std::string name;  // folded
  const ast::Alias* alias;
  std::size_t item;
  bool typed = false;
  TypeFamily family = TypeFamily::Unknown;
};

// What the walks of every level fill and empty again. A thread keeps it from one statement to
// the next, so that checking a query allocates only where it outgrows the queries before it.
struct ReferenceStorage {
  FoldedNameMap<int> output_counts;  // how often the level names each folded output
  std::vector<std::string> using_names;
  // The list's aliases, when the dialect lets them be named and every source's columns are known.
  std::vector<ListAlias> list_aliases;
  std::vector<std::pair<const ast::Expression*, Part>> roots;
  semantic::LevelWalk walk;
  std::vector<std::pair<const ast::Column*, AliasMode>> order_columns;
  std::vector<std::pair<const ast::Expression*, AliasMode>> order_stack;
  std::vector<const ast::Expression*> kids;
};

class ReferenceWalk {
 public:
  ReferenceWalk(const ReferenceInputs& in, StatementModel& model, AliasBindingMap& bindings, ReferenceStorage& storage)
      : in_(in), model_(model), bindings_(bindings), dialect_(in.settings.dialect),
        alias_clauses_(alias_clauses(in.settings.dialect)), s_(storage) {}

  void statement(ast::Expression& root, std::vector<ValidationErrorInfo>& out, semantic::Scope* tree);

 private:
  Level& make_level(const Scope& scope);
  void check_scope(const Scope& scope, const LevelChain* enclosing, std::vector<ValidationErrorInfo>& out);
  void check_tables(const Scope& scope, const Level& level, std::vector<ValidationErrorInfo>& out);
  bool is_cte_name(const Scope& scope, const ast::TableRef& table) const {
    return !table.schema && !table.catalog && scope.cte_sources.find_ignoring_case(table.name.name);
  }
  void check_columns(const Scope& scope, const Level& level, const LevelChain& levels, std::vector<ValidationErrorInfo>& out);
  void check_column(const ast::Column& column, AliasMode mode, const LevelChain& levels, std::vector<ValidationErrorInfo>& out);
  const ast::Expression* check_table_path_column(const ast::DotAccess& dot, const ast::Identifier& field,
                                                 const LevelChain& levels, std::vector<ValidationErrorInfo>& out);
  bool names_a_column_of_some_source(const LevelChain& levels, const ast::Identifier& qualifier) const;
  // Whether some table of the schema has a column of that (lower-cased) name. The names of all
  // tables are gathered at the first ask: a query without sources may name many columns.
  bool schema_has_column(const std::string& name);
  void check_table(const ast::TableRef& table, std::vector<ValidationErrorInfo>& out) const;
  void check_dml(ast::Expression& node, std::vector<ast::Expression*>& stack, std::vector<ValidationErrorInfo>& out);
  void check_target_columns(const ast::TableRef& table, const std::vector<const ast::Identifier*>& targets,
                            std::vector<ValidationErrorInfo>& out) const;
  void check_merge_targets(const ast::Merge& merge, std::vector<ValidationErrorInfo>& out) const;
  void check_insert_values(const ast::Insert& insert, std::vector<ast::Expression*>& stack, std::vector<ValidationErrorInfo>& out) const;
  ValidationErrorInfo finding(std::string_view key, std::initializer_list<std::string_view> args) const {
    return make_finding(key, args, in_.settings.strict);
  }

  const ReferenceInputs& in_;
  StatementModel& model_;
  AliasBindingMap& bindings_;
  DialectType dialect_;
  int output_count(const FoldedName& name) const {
    const int* count = s_.output_counts.find(name);
    return count ? *count : 0;
  }
  void count_output(std::string name) { ++s_.output_counts.try_emplace(std::move(name), 0); }
  void note_list_aliases(const ast::Select& select, const LevelChain& levels);
  bool bind_list_alias(const ast::Column& column, const FoldedName& name);
  AliasClauses alias_clauses_;
  Part part_ = Part::Other;
  std::size_t item_ = 0;
  // The SELECT whose columns are being checked, and whether its list's aliases are noted.
  const ast::Select* noting_select_ = nullptr;
  const LevelChain* noting_levels_ = nullptr;
  bool aliases_noted_ = true;
  bool has_enclosing_ = false;
  std::optional<TextSet> schema_columns_;
  ReferenceStorage& s_;
};

bool ReferenceWalk::schema_has_column(const std::string& name) {
  if (!schema_columns_) {
    schema_columns_.emplace();
    for (const auto& [key, table] : in_.tables)
      for (const auto& [column, type] : table.column_types) schema_columns_->insert(column);
  }
  return schema_columns_->contains(name);
}

Level& ReferenceWalk::make_level(const Scope& scope) {
  Level& level = model_.levels.emplace_back();
  level.node = scope.expression ? semantic::scope_query_node(*scope.expression) : nullptr;
  // The query level reads its FROM sources and the CTEs a table of the level names.
  const bool has_cte = std::any_of(scope.sources.begin(), scope.sources.end(),
                                   [](const auto& entry) { return entry.second.kind == semantic::SourceKind::Cte; });
  TextSet referenced;
  if (has_cte && level.node) {
    s_.walk.restart(*level.node);
    while (const ast::Expression* node = s_.walk.next()) {
      if (node->kind() != K::Table) continue;
      const auto& table = node->as<ast::TableRef>();
      referenced.insert(table.alias ? table.alias->name : table.name.name);
    }
  }
  level.sources.reserve(scope.sources.size());
  for (const auto& [name, source] : scope.sources)
    if (source.kind != semantic::SourceKind::Cte || referenced.contains(name))
      level.sources.push_back({&name, &source, &in_.facts.facts(scope, source)});
  if (level.node && level.node->kind() == K::Select) model_.level_of.insert_or_assign(level.node, &level);
  return level;
}

void ReferenceWalk::check_table(const ast::TableRef& table, std::vector<ValidationErrorInfo>& out) const {
  // Without a schema the reference has one key, its name: looked up without a list of keys.
  if (!table.schema) {
    if (in_.tables.contains(unicode_lower(table.name.name))) return;
  } else {
    for (const std::string& key : semantic::table_reference_keys(table))
      if (in_.tables.contains(key)) return;
  }
  out.push_back(positioned(finding("E200", {semantic::table_name_parts(table)}), table.name.span));
}

void ReferenceWalk::check_tables(const Scope& scope, const Level& level, std::vector<ValidationErrorInfo>& out) {
  if (!level.node) return;
  s_.walk.restart(*level.node);
  while (const ast::Expression* node = s_.walk.next()) {
    if (node->kind() != K::Table) continue;
    const auto& table = node->as<ast::TableRef>();
    if (!is_cte_name(scope, table)) check_table(table, out);
  }
}

void ReferenceWalk::check_scope(const Scope& scope, const LevelChain* enclosing, std::vector<ValidationErrorInfo>& out) {
  Level& level = make_level(scope);
  // Child scopes first: their findings follow this level's, and an enclosing level's
  // references to a derived table or CTE find its columns already resolved.
  std::vector<ValidationErrorInfo> children;
  with_stack_growth([&] {
    for (const Scope& child : scope.cte_scopes) check_scope(child, enclosing, children);
    for (const Scope& child : scope.derived_table_scopes) {
      if (!child.is_lateral) {
        check_scope(child, enclosing, children);
        continue;
      }
      // A LATERAL derived table also sees the FROM items before it.
      Level& earlier = model_.levels.emplace_back();
      for (const auto& [name, source] : child.lateral_sources) earlier.sources.push_back({&name, &source, &in_.facts.facts(child, source)});
      const LevelChain outer{&earlier, enclosing};
      check_scope(child, &outer, children);
    }
    for (const Scope& child : scope.branch_scopes) check_scope(child, enclosing, children);
    const LevelChain outer{&level, enclosing};
    for (const Scope& child : scope.subquery_scopes) check_scope(child, &outer, children);
  });
  const LevelChain levels{&level, enclosing};
  has_enclosing_ = enclosing != nullptr;
  // A SELECT's tables are checked in the walk of its columns.
  if (level.node && level.node->kind() == K::Select) check_columns(scope, level, levels, out);
  else check_tables(scope, level, out);
  std::move(children.begin(), children.end(), std::back_inserter(out));
}

bool ReferenceWalk::names_a_column_of_some_source(const LevelChain& levels,
                                                  const ast::Identifier& qualifier) const {
  // a.b where a is no source but a column: a field access of that column. It resolves when
  // exactly one source lists the column, or else exactly one source's columns are open.
  std::string asked;
  if (qualifier.quoted) {
    asked += '"';
    for (char c : qualifier.name) {
      asked += c;
      if (c == '"') asked += '"';
    }
    asked += '"';
  } else {
    asked = qualifier.name;
  }
  // The merged sources of the levels: a name an inner level has hides it further out.
  std::vector<LevelSource> merged;
  TextSet seen;
  for (const Level* level : levels)
    for (const LevelSource& source : level->sources)
      if (seen.insert(ascii_lowercase(*source.name)).second) merged.push_back(source);
  return attribute_column(merged, semantic::normalize_identifier_name(asked, dialect_, false)) != nullptr;
}

void ReferenceWalk::check_column(const ast::Column& column, AliasMode mode, const LevelChain& levels,
                                 std::vector<ValidationErrorInfo>& out) {
  if (column.name.name.empty() || column.name.name == "*") return;
  const FoldedName target(column.name.name, column.name.quoted, dialect_);
  // Messages name the column in lower case whatever the folding.
  auto lower = [&] { return unicode_lower(column.name.name); };
  bool fallback = false;
  if (mode != AliasMode::ColumnOnly && !column.table && !s_.output_counts.empty()) {
    if (output_count(target) == 1) {
      if (mode == AliasMode::AliasFirst) return;
      fallback = true;
    }
  }
  if (!column.table) {
    UnqualifiedSearch search = search_unqualified(target, levels);
    if (search.outcome == UnqualifiedSearch::Outcome::Provided) {
      if (search.origin && in_.settings.check_types) model_.column_origins.insert_or_assign(&column, *search.origin);
      if (in_.settings.check_references && search.count >= 2) {
        const std::string n = lower();
        if (std::find(s_.using_names.begin(), s_.using_names.end(), n) == s_.using_names.end())
          out.push_back(positioned(finding("E221", {n, std::to_string(search.count)}), column_span(column)));
      }
      return;
    }
    if (search.outcome == UnqualifiedSearch::Outcome::Unresolvable || fallback) return;
    if (bind_list_alias(column, target)) return;
    const Level& own = *levels.level;
    const std::string n = lower();
    if (own.sources.size() == 1) {
      out.push_back(positioned(finding("E201/in_table", {n, display_name(own.sources.front())}), column_span(column)));
      return;
    }
    // A query without sources at the top may name any column the schema has.
    if (own.sources.empty() && !has_enclosing_ && (in_.tables.empty() || schema_has_column(n))) return;
    out.push_back(positioned(finding("E201/not_found", {n}), column_span(column)));
    return;
  }
  const std::string& qualifier = column.table->name;
  auto [level, source] = search_qualified(qualifier, levels);
  if (source) {
    const SourceFacts& facts = *source->facts;
    if (facts.unknown() || facts.open) return;
    if (const std::uint32_t* found = facts.folded.find(target)) {
      if (in_.settings.check_types) model_.column_origins.insert_or_assign(&column, ColumnOrigin{&facts, *found});
      return;
    }
    out.push_back(positioned(finding("E201/in_table", {lower(), display_name(*source)}), column_span(column)));
    return;
  }
  if (names_a_column_of_some_source(levels, *column.table)) return;
  out.push_back(positioned(finding("E222", {qualifier, lower()}), column.table->span.has_value() ? column.table->span : column.span));
}

// s.t.a or c.s.t.a over the table s.t of the FROM, seen as t: t's column a. The head, the
// column s.t written under the dot, is returned: it names the table, no column of its own.
const ast::Expression* ReferenceWalk::check_table_path_column(const ast::DotAccess& dot, const ast::Identifier& field,
                                                              const LevelChain& levels, std::vector<ValidationErrorInfo>& out) {
  const ast::Expression* head = dot.this_.get();
  ast::Column column;
  column.name = field;
  if (head->kind() == K::Dot) {
    column.table = head->as<ast::DotAccess>().field;
    head = head->as<ast::DotAccess>().this_.get();
  } else {
    column.table = head->as<ast::Column>().name;
  }
  column.span = field.span;
  check_column(column, AliasMode::ColumnOnly, levels, out);
  return head;
}

void ReferenceWalk::note_list_aliases(const ast::Select& select, const LevelChain& levels) {
  s_.list_aliases.clear();
  if (!alias_clauses_.any()) return;
  for (std::size_t i = 0; i < select.expressions.size(); ++i) {
    const ast::Expression& item = *select.expressions[i];
    if (item.kind() != K::Alias) continue;
    const auto& alias = item.as<ast::Alias>();
    s_.list_aliases.push_back({fold_name(alias.alias.name, alias.alias.quoted, dialect_), &alias, i});
  }
  if (s_.list_aliases.empty()) return;
  for (const Level* level : levels)
    for (const LevelSource& source : level->sources)
      if (source.facts->incomplete()) {
        s_.list_aliases.clear();
        return;
      }
}

// A reference no source provides, in a part of the level that may name the list's aliases:
// bound to the one alias of its name the part sees (an item sees those of earlier items).
bool ReferenceWalk::bind_list_alias(const ast::Column& column, const FoldedName& name) {
  switch (part_) {
    case Part::Item: if (!alias_clauses_.later_items) return false; break;
    case Part::Where: if (!alias_clauses_.where) return false; break;
    case Part::GroupBy: if (!alias_clauses_.group_by) return false; break;
    case Part::Having: if (!alias_clauses_.having) return false; break;
    case Part::Qualify: if (!alias_clauses_.qualify) return false; break;
    case Part::Order:
    case Part::Other: return false;
  }
  if (!aliases_noted_) {
    note_list_aliases(*noting_select_, *noting_levels_);
    aliases_noted_ = true;
  }
  if (s_.list_aliases.empty()) return false;
  const std::optional<SpanKey> key = span_key(column);
  if (!key) return false;
  ListAlias* bound = nullptr;
  for (ListAlias& alias : s_.list_aliases) {
    if (part_ == Part::Item && alias.item >= item_) break;
    if (!name.matches(alias.name)) continue;
    if (bound) return false;  // two aliases of the name: none is meant
    bound = &alias;
  }
  if (!bound) return false;
  if (!bound->typed) {
    bound->typed = true;
    // The aliased expression's references are resolved by now: it is an earlier item.
    if (in_.settings.check_types && in_.types && bound->alias->this_) bound->family = in_.types->family(*bound->alias->this_);
  }
  if (bound->family == TypeFamily::Unknown) {
    ast::DataType unknown;
    unknown.v = ast::DataType::Unknown{};
    bindings_.insert_or_assign(*key, std::move(unknown));
  } else {
    bindings_.insert_or_assign(*key, semantic::family_data_type(bound->family));
    model_.alias_families.insert_or_assign(&column, bound->family);
  }
  return true;
}

// The level's tables, in the order of a walk of the level, and then its columns; the ORDER
// BY's columns last, as the select list's aliases decide them.
void ReferenceWalk::check_columns(const Scope& scope, const Level& level, const LevelChain& levels,
                                  std::vector<ValidationErrorInfo>& out) {
  const auto& select = level.node->as<ast::Select>();
  s_.using_names.clear();
  for (const ast::Join& join : select.joins)
    for (const ast::Identifier& id : join.using_) s_.using_names.push_back(unicode_lower(id.name));
  // The list's aliases are noted when a reference first needs them.
  s_.list_aliases.clear();
  aliases_noted_ = false;
  noting_select_ = &select;
  noting_levels_ = &levels;
  // The main pass: the tables of the whole level, its columns but those of ORDER BY.
  const std::size_t first_finding = out.size();
  std::vector<ValidationErrorInfo> tables;
  auto& roots = s_.roots;
  roots.clear();
  for (const ast::ExprPtr& e : select.expressions) roots.emplace_back(e.get(), Part::Item);
  if (select.from)
    for (const ast::ExprPtr& e : select.from->expressions) roots.emplace_back(e.get(), Part::Other);
  for (const ast::Join& join : select.joins) {
    roots.emplace_back(join.this_.get(), Part::Other);
    roots.emplace_back(join.on.get(), Part::Other);
    roots.emplace_back(join.match_condition.get(), Part::Other);
  }
  if (select.where_clause) roots.emplace_back(select.where_clause->this_.get(), Part::Where);
  if (select.group_by)
    for (const ast::ExprPtr& e : select.group_by->expressions) roots.emplace_back(e.get(), Part::GroupBy);
  if (select.having) roots.emplace_back(select.having->this_.get(), Part::Having);
  if (select.qualify) roots.emplace_back(select.qualify->this_.get(), Part::Qualify);
  if (select.order_by)
    for (const ast::Ordered& o : select.order_by->expressions) roots.emplace_back(o.this_.get(), Part::Order);
  if (select.limit) roots.emplace_back(select.limit->this_.get(), Part::Other);
  if (select.offset) roots.emplace_back(select.offset->this_.get(), Part::Other);
  for (std::size_t i = 0; i < roots.size(); ++i) {
    const auto [root, part] = roots[i];
    if (!root) continue;
    const K kind = root->kind();
    if (is_query(kind) || kind == K::Cte || (kind == K::Subquery && root->as<ast::Subquery>().alias)) continue;
    part_ = part;
    item_ = i;
    s_.walk.restart(*root);
    const ast::Expression* path_head = nullptr;
    while (const ast::Expression* node = s_.walk.next()) {
      if (node->kind() == K::Dot && part != Part::Order)
        if (const ast::Identifier* field = semantic::table_path_column(*node, select, dialect_)) {
          path_head = check_table_path_column(node->as<ast::DotAccess>(), *field, levels, out);
          continue;
        }
      if (node->kind() == K::Column && node != path_head && part != Part::Order)
        check_column(node->as<ast::Column>(), AliasMode::ColumnOnly, levels, out);
      if (node->kind() == K::Table && !is_cte_name(scope, node->as<ast::TableRef>())) check_table(node->as<ast::TableRef>(), tables);
    }
  }
  out.insert(out.begin() + static_cast<std::ptrdiff_t>(first_finding), std::make_move_iterator(tables.begin()),
             std::make_move_iterator(tables.end()));
  part_ = Part::Other;
  if (!select.order_by) return;
  // Only ORDER BY may name an output before a column: the outputs are counted for it.
  s_.output_counts.clear();
  for (const ast::ExprPtr& item : select.expressions) {
    if (item->kind() == K::Star || (item->kind() == K::Column && item->as<ast::Column>().name.name == "*")) {
      s_.output_counts.clear();
      break;
    }
    if (item->kind() == K::Alias)
      count_output(fold_name(item->as<ast::Alias>().alias.name, item->as<ast::Alias>().alias.quoted, dialect_));
    if (item->kind() == K::Column)
      count_output(fold_name(item->as<ast::Column>().name.name, item->as<ast::Column>().name.quoted, dialect_));
  }
  const AliasMode nested = dialect_ == DT::BigQuery || dialect_ == DT::Snowflake ? AliasMode::AliasFirst
                           : dialect_ == DT::DuckDB                              ? AliasMode::ColumnFirst
                                                                                 : AliasMode::ColumnOnly;
  auto& found = s_.order_columns;
  auto& stack = s_.order_stack;
  auto& kids = s_.kids;
  for (const ast::Ordered& ordered : select.order_by->expressions) {
    if (!ordered.this_) continue;
    found.clear();
    stack.assign(1, {ordered.this_.get(), AliasMode::AliasFirst});
    while (!stack.empty()) {
      auto [node, mode] = stack.back();
      stack.pop_back();
      const K kind = node->kind();
      if (kind == K::Paren) {
        if (node->as<ast::Paren>().this_) stack.emplace_back(node->as<ast::Paren>().this_.get(), mode);
        continue;
      }
      if (is_query(kind) || kind == K::Subquery || kind == K::Exists || kind == K::Cte) continue;
      if (kind == K::Column) {
        found.emplace_back(&node->as<ast::Column>(), mode);
        continue;
      }
      if (mode == AliasMode::ColumnOnly || kind == K::WindowFunction || kind == K::WithinGroup || kind == K::Filter ||
          is_aggregate_function(*node)) {
        s_.walk.restart(*node);
        while (const ast::Expression* n = s_.walk.next())
          if (n->kind() == K::Column) found.emplace_back(&n->as<ast::Column>(), AliasMode::ColumnOnly);
        continue;
      }
      kids.clear();
      semantic::push_children(*node, kids);
      for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.emplace_back(*it, nested);
    }
    for (auto [column, mode] : found) check_column(*column, mode, levels, out);
  }
}

void ReferenceWalk::check_target_columns(const ast::TableRef& table, const std::vector<const ast::Identifier*>& targets,
                                         std::vector<ValidationErrorInfo>& out) const {
  auto target = lookup_dml_target(table, in_.tables);
  if (!target || target->entry->column_types.empty() || target->entry->column_types.contains("*")) return;
  for (const ast::Identifier* id : targets) {
    if (target->entry->column_types.contains(unicode_lower(id->name))) continue;
    out.push_back(positioned(finding("E201/in_table", {id->name, table.name.name}), id->span));
  }
}

void ReferenceWalk::check_merge_targets(const ast::Merge& merge, std::vector<ValidationErrorInfo>& out) const {
  const ast::Expression* target = merge.this_.get();
  if (target && target->kind() == K::Alias) target = target->as<ast::Alias>().this_.get();
  if (!target || target->kind() != K::Table || !merge.whens) return;
  std::vector<const ast::Identifier*> targets;
  semantic::TreeWalk walk(*merge.whens);
  while (const ast::Expression* node = walk.next()) {
    if (node->kind() != K::When) continue;
    const ast::Expression* then = node->as<ast::When>().then.get();
    if (!then || then->kind() != K::Tuple) continue;
    const auto& items = then->as<ast::Tuple>().expressions;
    if (items.size() < 2 || !items[0] || items[0]->kind() != K::Var || !items[1] || items[1]->kind() != K::Tuple) continue;
    const std::string& action = items[0]->as<ast::Var>().this_;
    const bool insert = ascii_iequals(action, "insert"), update = ascii_iequals(action, "update");
    for (const ast::ExprPtr& item : items[1]->as<ast::Tuple>().expressions) {
      const ast::Expression* named = item.get();
      if (update) named = named && named->kind() == K::Eq ? named->as<ast::BinaryOp>().left.get() : nullptr;
      else if (!insert) named = nullptr;
      if (!named) continue;
      if (named->kind() == K::Identifier) targets.push_back(&named->as<ast::Identifier>());
      if (named->kind() == K::Column) targets.push_back(&named->as<ast::Column>().name);
    }
  }
  check_target_columns(target->as<ast::TableRef>(), targets, out);
}

void ReferenceWalk::check_insert_values(const ast::Insert& insert, std::vector<ast::Expression*>& stack,
                                        std::vector<ValidationErrorInfo>& out) const {
  std::vector<const ast::Expression*> kids;
  for (const auto& row : insert.values) {
    for (const ast::ExprPtr& value : row) {
      if (!value) continue;
      // A bare column name is not a value, whatever the table's columns.
      semantic::LevelWalk walk(*value);
      while (const ast::Expression* n = walk.next()) {
        if (n->kind() != K::Column) continue;
        const auto& column = n->as<ast::Column>();
        out.push_back(positioned(finding("E201/insert_values", {column.name.name}), column_span(column)));
      }
      kids.clear();
      semantic::push_children(*value, kids);
      for (const ast::Expression* kid : kids)
        if (kid->kind() == K::Select || kid->kind() == K::Subquery) stack.push_back(const_cast<ast::Expression*>(kid));
    }
  }
}

void ReferenceWalk::check_dml(ast::Expression& node, std::vector<ast::Expression*>& stack,
                              std::vector<ValidationErrorInfo>& out) {
  const Scope* dml_scope = nullptr;
  {
    // The statement's parts are lent to the SELECT and come back at the end of this block;
    // the SELECT and the tables it made end with the loan.
    std::unique_ptr<semantic::DmlSelectLoan> loan = semantic::DmlSelectLoan::lend(node);
    dml_scope = &model_.scopes.emplace_back(semantic::build_scope(loan->select()));
    check_scope(*dml_scope, nullptr, out);
    model_.level_of.erase(&loan->select());
    for (const ast::Expression* made : loan->made_nodes()) in_.facts.forget(made);
  }
  switch (node.kind()) {
    case K::Insert: {
      const auto& insert = node.as<ast::Insert>();
      std::vector<const ast::Identifier*> targets;
      for (const ast::Identifier& id : insert.columns) targets.push_back(&id);
      check_target_columns(insert.table, targets, out);
      check_insert_values(insert, stack, out);
      if (insert.query) {
        // The source query sees the statement's CTEs, inside an enclosing level of its own.
        Scope& query_scope = model_.scopes.emplace_back();
        query_scope.expression = insert.query.get();
        query_scope.cte_sources = dml_scope->cte_sources;
        semantic::walk_scope_node(*insert.query, query_scope);
        const LevelChain outer{&model_.levels.emplace_back()};
        check_scope(query_scope, &outer, out);
      }
      break;
    }
    case K::Update: {
      const auto& update = node.as<ast::Update>();
      std::vector<const ast::Identifier*> targets;
      for (const auto& [id, _] : update.set) targets.push_back(&id);
      check_target_columns(update.table, targets, out);
      break;
    }
    case K::Merge: check_merge_targets(node.as<ast::Merge>(), out); break;
    default: break;
  }
}

void ReferenceWalk::statement(ast::Expression& root, std::vector<ValidationErrorInfo>& out, semantic::Scope* tree) {
  std::vector<ast::Expression*> stack{&root};
  std::vector<ast::Expression*> kids;
  while (!stack.empty()) {
    ast::Expression& node = *stack.back();
    stack.pop_back();
    const K kind = node.kind();
    if (kind == K::Insert || kind == K::Update || kind == K::Delete || kind == K::Merge) {
      check_dml(node, stack, out);
      continue;
    }
    if (is_query(semantic::scope_query_node(node)->kind())) {
      check_scope(model_.scopes.emplace_back(tree && &node == &root ? std::move(*tree) : semantic::build_scope(node)), nullptr, out);
      continue;
    }
    switch (kind) {
      case K::Table: check_table(node.as<ast::TableRef>(), out); continue;
      case K::DropTable:
        // The dropped tables are references to existing ones.
        for (const ast::TableRef& table : node.as<ast::DropTable>().names) check_table(table, out);
        continue;
      case K::CreateTable: {
        auto& create = node.as<ast::CreateTable>();
        if (create.as_select) stack.push_back(create.as_select.get());
        if (create.clone_source) check_table(*create.clone_source, out);
        continue;
      }
      default: break;
    }
    const std::size_t first = stack.size();
    traversal::for_each_child(node, [&](ast::ExprPtr& child) {
      if (child) stack.push_back(child.get());
    });
    std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(first), stack.end());
  }
}

}  // namespace

void bind_statement_pseudo_tables(ast::Expression& statement) {
  auto target_name = [](const ast::TableRef& table, const ast::OptionalBox<ast::Identifier>& alias) -> ast::Identifier {
    if (alias) return *alias;
    if (table.alias) return *table.alias;
    return table.name;
  };
  auto bind_output = [](ast::OptionalBox<ast::OutputClause>& output, const std::vector<std::string>& names,
                        const ast::Identifier& target) {
    if (!output) return;
    for (ast::ExprPtr& column : output->columns)
      if (column) semantic::bind_column_qualifiers(*column, names, target);
  };
  switch (statement.kind()) {
    case K::Insert: {
      auto& insert = statement.as<ast::Insert>();
      const ast::Identifier target = insert.alias ? *insert.alias : insert.table.name;
      if (insert.on_conflict) semantic::bind_column_qualifiers(*insert.on_conflict, {"excluded"}, target);
      bind_output(insert.output, {"inserted"}, target);
      break;
    }
    case K::Update: {
      auto& update = statement.as<ast::Update>();
      bind_output(update.output, {"inserted", "deleted"}, target_name(update.table, {}));
      break;
    }
    case K::Delete: {
      auto& del = statement.as<ast::Delete>();
      bind_output(del.output, {"deleted"}, target_name(del.table, del.alias));
      break;
    }
    default: break;
  }
}

void check_statement_references(ast::ExprPtr& statement, const ReferenceInputs& inputs, StatementModel& model,
                                AliasBindingMap& bindings, std::vector<ValidationErrorInfo>& out, semantic::Scope* tree) {
  if (!statement) return;
  ReferenceWalk(inputs, model, bindings, thread_kept<ReferenceStorage>()).statement(*statement, out, tree);
}

}  // namespace trelvane::validation
