// `validate_with_schema`: the reference checks of every query and DML statement against the
// user's schema, the function-catalog and set-operation checks, and the join checks.
#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "core/stack_growth.h"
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
using DT = DialectType;
using semantic::Scope;
using semantic::unicode_lower;

struct TableColumns {
  std::vector<std::string> columns;
  std::unordered_map<std::string, semantic::TypeFamily> column_types;
};
using TableColumnMap = std::unordered_map<std::string, TableColumns>;

// One table is stored under several lowercased keys: table Orders in schema Sales with alias ord
// yields "orders", "sales.orders" and "ord". Each assignment replaces an earlier entry under the
// same key, so with a.t and b.t in the schema, the bare key "t" holds the columns of whichever
// comes later.
TableColumnMap build_table_column_map(const semantic::ValidationSchema& schema) {
  TableColumnMap map;
  for (const semantic::SchemaTable& table : schema.tables) {
    TableColumns entry;
    for (const semantic::SchemaColumn& column : table.columns) {
      std::string name = unicode_lower(column.name);
      entry.columns.push_back(name);
      // Types are keyed by the lowercased name, so two columns that differ only in case share one
      // entry and the later type wins.
      entry.column_types[name] = semantic::classify_schema_type(column.type);
    }
    map[unicode_lower(table.name)] = entry;
    if (table.schema) map[unicode_lower(*table.schema) + "." + unicode_lower(table.name)] = entry;
    for (const std::string& alias : table.aliases) map[unicode_lower(alias)] = entry;
  }
  return map;
}

// A source's column names folded for comparison.
struct SourceColumns {
  bool unknown = false;  // columns cannot be computed, or none are known
  bool open = false;     // a star was not expanded
  std::unordered_set<std::string> folded{};
};

// Folded columns by source node (its CTE, LATERAL VIEW or FROM item), so a source seen from
// several query levels is computed once. Valid while the statement's tree is.
struct SourceColumnCache {
  // The values point either into computed below or into the prepared schema's table columns, so
  // this map never owns what it points to.
  std::unordered_map<const void*, const SourceColumns*> by_source;
  // A deque keeps its elements in place when more are appended at the end, which the pointers in
  // by_source rely on. A vector would move them when it grows.
  std::deque<SourceColumns> computed;
  void clear() {
    by_source.clear();
    computed.clear();
  }
};

SourceColumns fold_source_columns(const std::vector<std::string>& columns, DialectType d);

// The folded columns of every table the schema index holds, by its entry.
using TableSourceColumns = std::unordered_map<const semantic::IndexedTable*, SourceColumns>;

// Everything the checks share while one document is validated; the references are borrowed and
// must outlive it. It is filled by position in run_schema_validation and in
// check_references_in_scope, so a new or moved field has to be matched in both places.
struct Context {
  const TableColumnMap& tables;
  const semantic::SchemaIndex& index;
  bool strict;
  bool check_references;
  bool check_types;
  DialectType dialect;
  const FunctionCatalogIndex* catalog;
  std::vector<ValidationErrorInfo>& out;
  // Null until check_statement_references points it at its own cache. Level::source dereferences
  // it without a test, so column checks may run only beneath that function.
  SourceColumnCache* source_columns = nullptr;
  const TableSourceColumns* table_columns = nullptr;
};

// Reference name folding: how column and alias names compare in these checks.
std::string fold(const std::string& name, bool quoted, DialectType d) {
  // For these two dialects names compare exactly as written, quoted or not, so Id and id are
  // different columns here.
  if (d == DT::MySQL || d == DT::ClickHouse) return name;
  // The last test takes in every dialect from Athena onward in the order of the enum, so inserting
  // or reordering DialectType values changes which dialects keep quoted names as written.
  const bool keeps_quoted = d == DT::Generic || d == DT::PostgreSQL || d == DT::Snowflake || d == DT::TSQL ||
                            d == DT::Oracle || static_cast<int>(d) >= static_cast<int>(DT::Athena);
  if (quoted && keeps_quoted) return name;
  // Unquoted names take upper case here, so in Snowflake id becomes ID and matches a column ID,
  // while a quoted "id" has already been returned unchanged and does not match it.
  if (d == DT::Snowflake || d == DT::Oracle || d == DT::Exasol || d == DT::HANA) return semantic::unicode_upper(name);
  return unicode_lower(name);
}

// Keys run from the most to the least specific: a.b.t gives "a.b.t", "b.t" and "t". A catalog
// without a schema adds nothing, leaving the bare name alone. Callers take the first key the table
// map holds, so the order decides which entry a reference means.
std::vector<std::string> table_key_candidates(const ast::TableRef& table) {
  std::vector<std::string> keys;
  std::string name = unicode_lower(table.name.name);
  if (table.catalog && table.schema)
    keys.push_back(unicode_lower(table.catalog->name) + "." + unicode_lower(table.schema->name) + "." + name);
  if (table.schema) keys.push_back(unicode_lower(table.schema->name) + "." + name);
  keys.push_back(name);
  return keys;
}

// Any one candidate key found in the map settles the reference; E200 is raised when all of them
// miss and is placed at the table's name rather than at its qualifiers.
void check_table_reference(const ast::TableRef& table, Context& c) {
  for (const std::string& key : table_key_candidates(table))
    if (c.tables.contains(key)) return;
  ValidationErrorInfo info = make_finding("E200", {semantic::table_name_parts(table)}, c.strict);
  set_position(info, table.name.span);
  c.out.push_back(std::move(info));
}

const ast::OptionalSpan& column_span(const ast::Column& column) {
  return column.name.span.has_value() ? column.name.span : column.span;
}

// Messages name the real table behind an alias: for FROM Orders o, the source "o" is shown as
// "orders". CTEs, derived tables and unknown names have no such table and are shown by their own
// lowercased name.
std::string display_name(const Scope& scope, const std::string& source) {
  const semantic::ScopeSource* s = scope.sources.find(source);
  if (s && s->expression && !s->cte && s->expression->kind() == K::Table)
    return unicode_lower(semantic::table_name_parts(s->expression->as<ast::TableRef>()));
  return unicode_lower(source);
}

// The position of the source a qualifier names: exact name first, then ASCII case-blind.
std::optional<std::size_t> find_source_index(const Scope& scope, std::string_view name) {
  // Two passes are needed so that an exact match beats an earlier case-blind one: with sources "T"
  // and "t", the qualifier t yields 1, not 0. The result counts in iteration order of the sources,
  // which is how Level::source and check_column index them.
  std::size_t i = 0;
  for (const auto& [key, _] : scope.sources) {
    if (key == name) return i;
    ++i;
  }
  i = 0;
  for (const auto& [key, _] : scope.sources) {
    if (ascii_iequals(key, name)) return i;
    ++i;
  }
  return std::nullopt;
}

// An empty list is turned into unknown instead of a source without columns, because check_column
// stays quiet about unknown sources but would report every name against an empty one.
SourceColumns fold_source_columns(const std::vector<std::string>& columns, DialectType d) {
  SourceColumns info;
  if (columns.empty()) {
    info.unknown = true;
    return info;
  }
  for (const std::string& k : columns) {
    // An unexpanded star only marks the set as open; the names beside it are still folded.
    // check_column then no longer takes a missing name as proof that the column does not exist.
    if (k == "*") {
      info.open = true;
      continue;
    }
    // Whether the listed name carries quotes decides its folding, just as it does for a column
    // reference, so both sides compare under the same dialect rule.
    auto [bare, quoted] = semantic::strip_identifier_quotes(k);
    info.folded.insert(fold(bare, quoted, d));
  }
  return info;
}

// One query level and the resolver bound to its scope. check_column_references lists the checked
// level first and the enclosing ones after it, and a name is looked up in that order.
struct Level {
  const Scope* scope;
  semantic::Resolver resolver;

  // Returns the folded columns of the source at this position, computing them on first use. The
  // index must be below the number of sources, and the reference holds until the statement's cache
  // is cleared.
  const SourceColumns& source(std::size_t index, Context& c) {
    // Static because its address is stored in the cache, where it must outlive this call.
    static const SourceColumns kUnknown{.unknown = true};
    const auto& [name, entry] = *(scope->sources.begin() + static_cast<std::ptrdiff_t>(index));
    // The key is the address of the node that defines the source, not its name, so two references
    // to one CTE share a result while two different sources with the same alias do not.
    const void* key = entry.cte ? static_cast<const void*>(entry.cte)
                      : entry.lateral_view ? static_cast<const void*>(entry.lateral_view)
                                           : static_cast<const void*>(entry.expression);
    // The slot is reserved with a null pointer, so each path below has to fill it before
    // returning. Nothing may insert into by_source in between, since a rehash would invalidate
    // this iterator.
    auto [slot, fresh] = c.source_columns->by_source.try_emplace(key, nullptr);
    if (!fresh) return *slot->second;
    const ast::Expression* node = entry.expression;
    while (node && node->kind() == K::Paren) node = node->as<ast::Paren>().this_.get();
    if (!entry.cte && !entry.lateral_view && node && node->kind() == K::Table && c.table_columns) {
      // Schema tables were folded when the schema was prepared.
      auto table = c.index.resolve_table(semantic::table_name_parts(node->as<ast::TableRef>()));
      // A table the schema index cannot resolve gets unknown columns, so its columns are not
      // reported one by one; the missing table itself is the business of check_table_reference.
      auto found = table ? c.table_columns->find(*table) : c.table_columns->end();
      slot->second = found != c.table_columns->end() ? &found->second : &kUnknown;
      return *slot->second;
    }
    // The resolver may fail to work out the columns of a CTE, view or derived table; that becomes
    // unknown, which silences the column checks for this source instead of producing false
    // findings.
    auto columns = resolver.compute_source_columns(entry);
    slot->second = &c.source_columns->computed.emplace_back(
        columns ? fold_source_columns(*columns, c.dialect) : SourceColumns{.unknown = true});
    return *slot->second;
  }
};

// How an unqualified name relates to the SELECT's output names. AliasFirst accepts a matching
// output name before looking at any source, so it also skips the ambiguity check; ColumnFirst
// looks at the sources first and falls back to the output name; ColumnOnly ignores output names.
enum class AliasMode { ColumnOnly, AliasFirst, ColumnFirst };

// Reports at most one finding for a column. An unqualified name goes from the innermost level
// outward until a level holds it or might hold it; a qualified one is decided by the nearest level
// that knows the qualifier. Doubt always ends the search without a finding.
void check_column(const ast::Column& column, AliasMode mode, const Scope& checked, std::vector<Level>& levels,
                  bool has_enclosing, const std::unordered_map<std::string, int>& output_counts,
                  const std::unordered_set<std::string>& using_names, Context& c) {
  const std::string n = unicode_lower(column.name.name);
  if (n.empty() || n == "*") return;
  // Two forms of the name are in use: target follows the dialect's folding and is compared with
  // source columns, while n is plain lower case and serves messages, USING names and the
  // schema-wide lookup.
  const std::string target = fold(column.name.name, column.name.quoted, c.dialect);
  bool fallback = false;
  if (mode != AliasMode::ColumnOnly && !column.table && !output_counts.empty()) {
    auto it = output_counts.find(fold(column.name.name, column.name.quoted, c.dialect));
    // An output name counts only when it is unique. In SELECT a AS x, b AS x ... ORDER BY x the
    // count is 2, so x is looked up as an ordinary column.
    if (it != output_counts.end() && it->second == 1) {
      if (mode == AliasMode::AliasFirst) return;
      fallback = true;
    }
  }
  if (!column.table) {
    for (Level& level : levels) {
      int count = 0;
      bool unknown = false;
      for (std::size_t i = 0; i < level.scope->sources.size(); ++i) {
        const SourceColumns& info = level.source(i, c);
        // A source with incomplete columns does not stop the count over its siblings. If one
        // source is unknown and two others both hold id, count still reaches 2 and the name is
        // ambiguous whatever the unknown one contains.
        if (info.unknown || info.open) {
          unknown = true;
          continue;
        }
        if (info.folded.contains(target)) ++count;
      }
      if (count >= 1) {
        // A column named in a USING list is expected in several sources, so it is exempt from
        // E221. The check_references option gates this finding alone; the E201 and E222 findings
        // below do not depend on it.
        if (c.check_references && count >= 2 && !using_names.contains(n)) {
          ValidationErrorInfo info = make_finding("E221", {n, std::to_string(count)}, c.strict);
          set_position(info, column_span(column));
          c.out.push_back(std::move(info));
        }
        // A match at this level hides the outer ones, as in SQL name resolution, so they are not
        // searched even when the name was ambiguous here.
        return;
      }
      // A source with unknown or open columns may supply the name, so neither an outer match nor
      // an error can be concluded.
      if (unknown) return;
    }
    // No level has such a column, so in ColumnFirst mode the unique output name noted above is
    // accepted.
    if (fallback) return;
    ValidationErrorInfo info;
    // A query without sources and without an enclosing level, such as SELECT x, is reported only
    // when no table in the schema has a column x; with an empty schema nothing can be said, and it
    // passes. Enclosing levels, even empty ones, switch this leniency off.
    if (checked.sources.empty() && !has_enclosing) {
      bool known = c.tables.empty() || std::any_of(c.tables.begin(), c.tables.end(), [&](const auto& entry) {
                     return entry.second.column_types.contains(n);
                   });
      if (known) return;
      info = make_finding_text("E201", "Unknown column '" + n + "' (not found in any referenced table)", c.strict);
    } else if (checked.sources.size() == 1) {
      // With exactly one source the message can name it; with several, or with none but an
      // enclosing level, there is no single table to blame and the general wording is used.
      info = make_finding_text("E201", "Unknown column '" + n + "' in table '" +
                                           display_name(checked, checked.sources.begin()->first) + "'", c.strict);
    } else {
      info = make_finding_text("E201", "Unknown column '" + n + "' (not found in any referenced table)", c.strict);
    }
    set_position(info, column_span(column));
    c.out.push_back(std::move(info));
    return;
  }
  const std::string& qualifier = column.table->name;
  for (Level& level : levels) {
    auto index = find_source_index(*level.scope, qualifier);
    // The first level that knows the qualifier decides. If its source lacks the column, E201 is
    // raised there, even when an outer level has another source of the same name that holds it.
    if (!index) continue;
    const SourceColumns& found = level.source(*index, c);
    if (found.unknown || found.open || found.folded.contains(target)) return;
    const std::string& source = (level.scope->sources.begin() + static_cast<std::ptrdiff_t>(*index))->first;
    ValidationErrorInfo info = make_finding_text(
        "E201", "Unknown column '" + n + "' in table '" + display_name(*level.scope, source) + "'", c.strict);
    set_position(info, column_span(column));
    c.out.push_back(std::move(info));
    return;
  }
  // No level has a source of this name, so the finding concerns the qualifier and is placed on it
  // where its position is known, otherwise on the whole column.
  ValidationErrorInfo info = make_finding("E222", {qualifier, n}, c.strict);
  set_position(info, column.table->span.has_value() ? column.table->span : column.span);
  c.out.push_back(std::move(info));
}

// Checks the columns written directly in one SELECT. Set operations return at once, since
// check_references_in_scope visits their branches as scopes of their own. ORDER BY is handled last
// and separately because its names may mean output columns.
void check_column_references(const Scope& checked, const std::vector<const Scope*>& enclosing, Context& c) {
  if (!checked.expression || checked.expression->kind() != K::Select) return;
  const auto& select = checked.expression->as<ast::Select>();
  std::vector<Level> levels;
  levels.push_back({&checked, semantic::Resolver(checked, c.index, true)});
  for (const Scope* s : enclosing) levels.push_back({s, semantic::Resolver(*s, c.index, true)});
  std::unordered_map<std::string, int> counts;
  for (const ast::ExprPtr& item : select.expressions) {
    if (item->kind() == K::Star || (item->kind() == K::Column && item->as<ast::Column>().name.name == "*")) {
      counts.clear();
      break;
    }
    // An aliased item is known by its alias and a plain column by its own name; other expressions
    // have no name to refer to. SELECT t.a, b AS a therefore counts a twice.
    if (item->kind() == K::Alias) ++counts[fold(item->as<ast::Alias>().alias.name, item->as<ast::Alias>().alias.quoted, c.dialect)];
    if (item->kind() == K::Column) ++counts[fold(item->as<ast::Column>().name.name, item->as<ast::Column>().name.quoted, c.dialect)];
  }
  std::unordered_set<std::string> using_names;
  for (const ast::Join& join : select.joins)
    for (const ast::Identifier& id : join.using_) using_names.insert(unicode_lower(id.name));
  // The main pass: everything of this level but ORDER BY.
  std::vector<const ast::Expression*> roots;
  // The order in which roots are gathered is the order in which findings appear: projections,
  // FROM, joins, WHERE, GROUP BY, HAVING, QUALIFY.
  for (const ast::ExprPtr& e : select.expressions) roots.push_back(e.get());
  if (select.from)
    for (const ast::ExprPtr& e : select.from->expressions) roots.push_back(e.get());
  for (const ast::Join& join : select.joins) {
    if (join.this_) roots.push_back(join.this_.get());
    if (join.on) roots.push_back(join.on.get());
    if (join.match_condition) roots.push_back(join.match_condition.get());
  }
  if (select.where_clause && select.where_clause->this_) roots.push_back(select.where_clause->this_.get());
  if (select.group_by)
    for (const ast::ExprPtr& e : select.group_by->expressions) roots.push_back(e.get());
  if (select.having && select.having->this_) roots.push_back(select.having->this_.get());
  if (select.qualify && select.qualify->this_) roots.push_back(select.qualify->this_.get());
  for (const ast::Expression* root : roots) {
    const K kind = root->kind();
    // Whole queries and aliased subqueries are passed over here, because check_references_in_scope
    // recurses into the scope's children and checks them against their own sources; walking them
    // with this level's sources would misjudge their names.
    if (kind == K::Select || kind == K::Union || kind == K::Intersect || kind == K::Except || kind == K::Cte ||
        (kind == K::Subquery && root->as<ast::Subquery>().alias))
      continue;
    traversal::ScopeWalk walk(*root);
    while (const ast::Expression* node = walk.next())
      if (node->kind() == K::Column)
        check_column(node->as<ast::Column>(), AliasMode::ColumnOnly, checked, levels, !enclosing.empty(), counts, using_names, c);
  }
  if (!select.order_by) return;
  // The mode for names inside a larger sort expression. A name standing alone, as in ORDER BY
  // total, may be an output name in every dialect; in ORDER BY total + 1 that holds for BigQuery
  // and Snowflake, in DuckDB only if no column matches, and elsewhere not at all.
  const AliasMode nested = c.dialect == DT::BigQuery || c.dialect == DT::Snowflake ? AliasMode::AliasFirst
                           : c.dialect == DT::DuckDB                              ? AliasMode::ColumnFirst
                                                                                  : AliasMode::ColumnOnly;
  for (const ast::Ordered& ordered : select.order_by->expressions) {
    if (!ordered.this_) continue;
    std::vector<std::pair<const ast::Column*, AliasMode>> found;
    // Each sort item starts as AliasFirst, and its children get the nested mode as soon as the
    // walk steps below an operator or function.
    std::vector<std::pair<const ast::Expression*, AliasMode>> stack{{ordered.this_.get(), AliasMode::AliasFirst}};
    while (!stack.empty()) {
      auto [node, mode] = stack.back();
      stack.pop_back();
      const K kind = node->kind();
      if (kind == K::Paren) {
        // Parentheses keep the current mode, so ORDER BY (total) is treated like ORDER BY total
        // and not like an expression.
        if (node->as<ast::Paren>().this_) stack.emplace_back(node->as<ast::Paren>().this_.get(), mode);
        continue;
      }
      if (kind == K::Select || kind == K::Union || kind == K::Intersect || kind == K::Except || kind == K::Subquery ||
          kind == K::Exists || kind == K::Cte)
        continue;
      if (kind == K::Column) {
        found.emplace_back(&node->as<ast::Column>(), mode);
        continue;
      }
      // Arguments of aggregates, window functions and their kin are computed from source rows,
      // before output names exist, so all columns inside them are looked up as columns only. A
      // walk already in ColumnOnly mode takes the same short way, since nothing below can change
      // it.
      if (mode == AliasMode::ColumnOnly || kind == K::WindowFunction || kind == K::WithinGroup || kind == K::Filter ||
          is_aggregate_function(*node)) {
        traversal::ScopeWalk walk(*node);
        while (const ast::Expression* n = walk.next())
          if (n->kind() == K::Column) found.emplace_back(&n->as<ast::Column>(), AliasMode::ColumnOnly);
        continue;
      }
      std::vector<const ast::Expression*> kids;
      traversal::collect_child_refs_with_path(*node, kids);
      // Pushed in reverse so that the leftmost child is popped first and the columns are collected
      // in reading order.
      for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.emplace_back(*it, nested);
    }
    for (auto [column, mode] : found) check_column(*column, mode, checked, levels, !enclosing.empty(), counts, using_names, c);
  }
}

// Checks one scope and, recursively, the scopes inside it. The enclosing list runs from the
// nearest outer level outward and holds the levels whose sources this query may refer to; its
// pointers must stay valid for the whole call.
void check_references_in_scope(const Scope& scope, const std::vector<const Scope*>& enclosing, Context& c) {
  Scope checked = semantic::build_query_scope(scope);
  std::vector<ValidationErrorInfo> own;
  // Findings of nested scopes are gathered here and appended after this level's own, so outer
  // findings come first although the children are visited earlier.
  std::vector<ValidationErrorInfo> children;
  {
    // The same context except for its output list; both column caches are passed on, so nested
    // levels reuse the sources already computed.
    Context child_context{c.tables, c.index, c.strict, c.check_references, c.check_types, c.dialect, c.catalog, children,
                                c.source_columns, c.table_columns};
    with_stack_growth([&] {
      auto recurse = [&](const Scope& child, const std::vector<const Scope*>& outer) {
        check_references_in_scope(child, outer, child_context);
      };
      // A CTE body sees what encloses the query but not the query's own FROM sources, so this
      // level is left out of its list.
      for (const Scope& child : scope.cte_scopes) recurse(child, enclosing);
      // An ordinary derived table cannot see its siblings in FROM, so it gets the enclosing levels
      // alone.
      for (const Scope& child : scope.derived_table_scopes) {
        if (!child.is_lateral) {
          recurse(child, enclosing);
          continue;
        }
        // A lateral item may also use the sources listed for it. They are wrapped in a temporary
        // level placed first, so in FROM a, LATERAL (SELECT a.x) the name a is found before any
        // outer query is searched.
        Scope placeholder;
        placeholder.sources = child.lateral_sources;
        std::vector<const Scope*> outer{&placeholder};
        outer.insert(outer.end(), enclosing.begin(), enclosing.end());
        recurse(child, outer);
      }
      for (const Scope& child : scope.branch_scopes) recurse(child, enclosing);
      // Subqueries in expressions may be correlated, so this level goes in front of the enclosing
      // ones; a name is then taken from the nearest query that has it.
      std::vector<const Scope*> outer{&checked};
      outer.insert(outer.end(), enclosing.begin(), enclosing.end());
      for (const Scope& child : scope.subquery_scopes) recurse(child, outer);
    });
  }
  if (checked.expression) {
    traversal::ScopeWalk walk(*checked.expression);
    while (const ast::Expression* node = walk.next()) {
      if (node->kind() != K::Table) continue;
      const auto& table = node->as<ast::TableRef>();
      // An unqualified name that matches a visible CTE, ignoring ASCII case, means that CTE and
      // not a schema table. A name with a schema or catalog cannot be a CTE and goes on to the
      // table check.
      if (!table.schema && !table.catalog &&
          std::any_of(checked.cte_sources.begin(), checked.cte_sources.end(),
                      [&](const auto& entry) { return ascii_iequals(entry.first, table.name.name); }))
        continue;
      check_table_reference(table, c);
    }
  }
  check_column_references(checked, enclosing, c);
  std::move(children.begin(), children.end(), std::back_inserter(c.out));
}

// ---- DML -------------------------------------------------------------------------------

const TableColumns* lookup_target(const ast::TableRef& table, const TableColumnMap& map) {
  // Uses the same candidate order as check_table_reference, so both agree on which tables exist.
  // The pointer leads into the map and is null when no key matches.
  for (const std::string& key : table_key_candidates(table))
    if (auto it = map.find(key); it != map.end()) return &it->second;
  return nullptr;
}

// Checks the columns an INSERT or UPDATE writes to. These are bare identifiers rather than column
// nodes, so the walk over the synthetic SELECT does not meet them.
void check_target_columns(const ast::TableRef& table, const std::vector<const ast::Identifier*>& targets, Context& c) {
  const TableColumns* entry = lookup_target(table, c.tables);
  // Nothing can be concluded for an unknown table, for one declared without columns, or for one
  // whose columns include a star, so these pass. The names below are compared in lower case in
  // every dialect, unlike those that go through fold.
  if (!entry || entry->column_types.empty() || entry->column_types.contains("*")) return;
  for (const ast::Identifier* id : targets) {
    if (entry->column_types.contains(unicode_lower(id->name))) continue;
    ValidationErrorInfo info =
        make_finding_text("E201", "Unknown column '" + id->name + "' in table '" + table.name.name + "'", c.strict);
    set_position(info, id->span);
    c.out.push_back(std::move(info));
  }
}

// A synthetic SELECT over the tables a DML statement reads and writes, whose projections are
// its value expressions, so its references resolve as in a query.
ast::ExprPtr dml_as_select(const ast::Expression& node) {
  // A null result means the node is not one of the four DML kinds, which is how
  // check_statement_references tells them apart. The WITH clause is carried over so that
  // references to its CTEs are not taken for tables.
  ast::Select select;
  select.from.emplace();
  auto table_node = [](ast::TableRef table) { return ast::make_node(K::Table, std::move(table)); };
  auto add_returning = [&](const std::vector<ast::ExprPtr>& returning, const ast::OptionalBox<ast::OutputClause>& output) {
    for (const ast::ExprPtr& e : returning) select.expressions.push_back(e);
    if (output)
      for (const ast::ExprPtr& e : output->columns) select.expressions.push_back(e);
  };
  switch (node.kind()) {
    case K::Insert: {
      const auto& insert = node.as<ast::Insert>();
      add_returning(insert.returning, insert.output);
      // The conflict clause goes after RETURNING and before the OUTPUT columns, which
      // add_returning has just put last: with two of each, r1 r2 o1 o2 becomes r1 r2 conflict o1
      // o2. The offset from the end is right only while nothing else is appended in between.
      if (insert.on_conflict) select.expressions.insert(select.expressions.end() - static_cast<std::ptrdiff_t>(insert.output ? insert.output->columns.size() : 0), insert.on_conflict);
      ast::TableRef table = insert.table;
      if (insert.alias) table.alias = *insert.alias;
      select.from->expressions.push_back(table_node(std::move(table)));
      if (insert.with) select.with = *insert.with;
      break;
    }
    case K::Update: {
      const auto& update = node.as<ast::Update>();
      // Only the assigned values become projections; the assigned names are checked against the
      // target table by check_target_columns.
      for (const auto& [_, value] : update.set) select.expressions.push_back(value);
      add_returning(update.returning, update.output);
      // In UPDATE o SET ... FROM orders AS o the target is an alias of a table listed elsewhere.
      // Adding it as a table too would look up a table named o and put a second source of that
      // name in scope, so it is left out when such an alias is found.
      bool target_aliased = false;
      auto consider = [&](const ast::Expression& e) {
        if (e.kind() == K::Table && e.as<ast::TableRef>().alias && e.as<ast::TableRef>().alias->name == update.table.name.name)
          target_aliased = true;
      };
      for (const ast::TableRef& t : update.extra_tables) {
        if (t.alias && t.alias->name == update.table.name.name) target_aliased = true;
      }
      if (update.from_clause)
        for (const ast::ExprPtr& e : update.from_clause->expressions) consider(*e);
      if (!target_aliased) select.from->expressions.push_back(table_node(update.table));
      for (const ast::TableRef& t : update.extra_tables) select.from->expressions.push_back(table_node(t));
      if (update.from_clause)
        for (const ast::ExprPtr& e : update.from_clause->expressions) select.from->expressions.push_back(e);
      for (const ast::Join& j : update.table_joins) select.joins.push_back(j);
      for (const ast::Join& j : update.from_joins) select.joins.push_back(j);
      select.where_clause = update.where_clause;
      select.order_by = update.order_by;
      if (update.with) select.with = *update.with;
      break;
    }
    case K::Delete: {
      const auto& del = node.as<ast::Delete>();
      add_returning(del.returning, del.output);
      ast::TableRef table = del.table;
      if (del.alias) table.alias = *del.alias;
      // As for UPDATE, a target that merely repeats an alias from the USING list is not added as a
      // table of its own.
      bool target_aliased = std::any_of(del.using_.begin(), del.using_.end(), [&](const ast::TableRef& t) {
        return t.alias && t.alias->name == del.table.name.name;
      });
      if (!target_aliased) select.from->expressions.push_back(table_node(std::move(table)));
      for (const ast::TableRef& t : del.using_) select.from->expressions.push_back(table_node(t));
      select.where_clause = del.where_clause;
      select.order_by = del.order_by;
      if (del.with) select.with = *del.with;
      break;
    }
    case K::Merge: {
      const auto& merge = node.as<ast::Merge>();
      // MERGE may hold its tables as an alias node around a table. The alias is moved onto a copy
      // of the table, so the scope sees an ordinary aliased table; other shapes, such as a
      // subquery, pass through unchanged.
      auto fold_alias = [](const ast::ExprPtr& e) -> ast::ExprPtr {
        if (e && e->kind() == K::Alias && e->as<ast::Alias>().this_ && e->as<ast::Alias>().this_->kind() == K::Table) {
          ast::TableRef table = e->as<ast::Alias>().this_->as<ast::TableRef>();
          table.alias = e->as<ast::Alias>().alias;
          return ast::make_node(K::Table, std::move(table));
        }
        return e;
      };
      // The ON condition and the WHEN branches are placed among the projections, where their
      // columns can refer to both the target and the source.
      if (merge.on) select.expressions.push_back(merge.on);
      if (merge.whens) select.expressions.push_back(merge.whens);
      if (merge.returning) select.expressions.push_back(merge.returning);
      if (merge.this_) select.from->expressions.push_back(fold_alias(merge.this_));
      if (merge.using_) select.from->expressions.push_back(fold_alias(merge.using_));
      if (merge.with_ && merge.with_->kind() == K::With) select.with = merge.with_->as<ast::With>();
      break;
    }
    default:
      return nullptr;
  }
  return ast::make_node(K::Select, std::move(select));
}

// Walks a statement with an explicit stack until it reaches something that can be checked as a
// whole: DML, a query, or a table reference. Those are not descended into further here, since
// their own checks cover what lies below, while any other node hands its children to the stack.
void check_statement_references(const ast::Expression& statement, Context& c) {
  SourceColumnCache source_columns;
  c.source_columns = &source_columns;
  std::vector<const ast::Expression*> stack{&statement};
  while (!stack.empty()) {
    const ast::Expression* node = stack.back();
    stack.pop_back();
    if (ast::ExprPtr select = dml_as_select(*node)) {
      // The synthetic nodes go at the end of this step; their addresses may come back.
      struct Forget {
        SourceColumnCache& cache;
        // Runs when the block is left, before the SELECT held by the if statement is destroyed, so
        // no cached entry survives the node whose address is its key.
        ~Forget() { cache.clear(); }
      } forget{source_columns};
      Scope dml_scope = semantic::build_scope(*select);
      check_references_in_scope(dml_scope, {}, c);
      if (node->kind() == K::Insert) {
        const auto& insert = node->as<ast::Insert>();
        std::vector<const ast::Identifier*> targets;
        for (const ast::Identifier& id : insert.columns) targets.push_back(&id);
        check_target_columns(insert.table, targets, c);
        // A VALUES row has no source to read from, so any column the walk finds in it is reported
        // without a lookup.
        for (const auto& row : insert.values) {
          for (const ast::ExprPtr& value : row) {
            traversal::ScopeWalk walk(*value);
            while (const ast::Expression* n = walk.next()) {
              if (n->kind() != K::Column) continue;
              const auto& column = n->as<ast::Column>();
              ValidationErrorInfo info =
                  make_finding_text("E201", "Unknown column '" + column.name.name + "' in INSERT VALUES", c.strict);
              set_position(info, column_span(column));
              c.out.push_back(std::move(info));
            }
            // Queries directly below a value do have sources of their own and are put on the stack
            // to be checked as independent queries.
            std::vector<const ast::Expression*> kids;
            traversal::collect_child_refs_with_path(*value, kids);
            for (const ast::Expression* kid : kids)
              if (kid->kind() == K::Select || kid->kind() == K::Subquery) stack.push_back(kid);
          }
        }
        // The query of an INSERT is resolved in a scope of its own, so the target table's columns
        // are not visible to it; only the CTEs of the INSERT are handed over.
        if (insert.query) {
          Scope query_scope;
          query_scope.expression = insert.query.get();
          query_scope.cte_sources = dml_scope.cte_sources;
          semantic::walk_scope_node(*insert.query, query_scope);
          // This empty level supplies no names, but it makes the list of enclosing levels
          // non-empty. INSERT INTO t SELECT x without a FROM is therefore reported instead of
          // falling under the leniency check_column grants to queries without sources.
          Scope outer;
          check_references_in_scope(query_scope, {&outer}, c);
        }
      } else if (node->kind() == K::Update) {
        const auto& update = node->as<ast::Update>();
        std::vector<const ast::Identifier*> targets;
        for (const auto& [id, _] : update.set) targets.push_back(&id);
        check_target_columns(update.table, targets, c);
      }
      continue;
    }
    // The unwrapped node serves only to recognise a query; the scope is built from the outer node,
    // so anything wrapped around the query is still seen.
    const ast::Expression* inner = semantic::scope_query_node(*node);
    const K kind = inner->kind();
    if (kind == K::Select || kind == K::Union || kind == K::Intersect || kind == K::Except) {
      Scope scope = semantic::build_scope(*node);
      check_references_in_scope(scope, {}, c);
      continue;
    }
    if (node->kind() == K::Table) {
      check_table_reference(node->as<ast::TableRef>(), c);
      continue;
    }
    if (node->kind() == K::DropTable) {
      // The dropped tables are references to existing ones.
      for (const ast::TableRef& table : node->as<ast::DropTable>().names) check_table_reference(table, c);
      continue;
    }
    // The table being created need not exist yet, so its name is not checked; the query it is
    // filled from and the table it is cloned from are.
    if (node->kind() == K::CreateTable) {
      const auto& create = node->as<ast::CreateTable>();
      if (create.as_select) stack.push_back(create.as_select.get());
      if (create.clone_source) check_table_reference(*create.clone_source, c);
      continue;
    }
    std::vector<const ast::Expression*> kids;
    traversal::collect_child_refs_with_path(*node, kids);
    stack.insert(stack.end(), kids.rbegin(), kids.rend());
  }
}

// ---- function catalog and set operations -----------------------------------------------

std::optional<std::vector<int>> output_widths(const ast::Expression& query) {
  // Only the length of the returned vector carries meaning: it is the number of output columns,
  // and its elements are all zero. No value means that the number cannot be told, for instance
  // because of a star.
  const ast::Expression* node = semantic::scope_query_node(query);
  if (node->kind() == K::Select) {
    const auto& select = node->as<ast::Select>();
    for (const ast::ExprPtr& e : select.expressions)
      if (e->kind() == K::Star || (e->kind() == K::Column && e->as<ast::Column>().name.name == "*")) return std::nullopt;
    return std::vector<int>(select.expressions.size(), 0);
  }
  if (node->kind() == K::Union || node->kind() == K::Intersect || node->kind() == K::Except) {
    const auto& op = node->as<ast::Union>();
    if (!op.left) return std::nullopt;
    // The left operand stands for the whole set operation. A long chain of UNIONs nests on this
    // side, so the recursion goes through with_stack_growth.
    return with_stack_growth([&] { return output_widths(*op.left); });
  }
  return std::nullopt;
}

// One pre-order walk covers the whole statement, nested queries included, and checks two unrelated
// things: function calls, when there is a catalog, and the column counts of set operations.
void check_types_in_statement(const ast::Expression& statement, Context& c) {
  traversal::PreOrderWalk walk(statement);
  while (const ast::Expression* node = walk.next()) {
    const K kind = node->kind();
    if (kind == K::Function && c.catalog) {
      const auto& function = node->as<ast::Function>();
      std::string_view key1 = function.name;
      // The first lookup key is the part after the last dot, trimmed of spaces, so "pkg. Foo " is
      // looked up as "Foo". The second key is the normalized full name.
      if (auto dot = key1.rfind('.'); dot != std::string_view::npos) key1.remove_prefix(dot + 1);
      while (!key1.empty() && key1.front() == ' ') key1.remove_prefix(1);
      while (!key1.empty() && key1.back() == ' ') key1.remove_suffix(1);
      const std::string key2 = normalize_function_name(function.name);
      const SignatureList* signatures = lookup_catalog_function(*c.catalog, c.dialect, key1, key2);
      if (!signatures) {
        ValidationErrorInfo info = make_finding("E202", {function.name, dialect_display_name(c.dialect)}, c.strict);
        c.out.push_back(std::move(info));
      } else {
        const std::uint64_t n = function.args.size();
        // A function may have several signatures, and one that fits is enough. A signature without
        // a maximum accepts any number of arguments from its minimum up.
        bool fits = std::any_of(signatures->begin(), signatures->end(), [&](const FunctionSignature& s) {
          return n >= s.min_arity && (!s.max_arity || n <= *s.max_arity);
        });
        if (!fits) {
          // All signatures are listed in the message, because the call failed every one of them.
          std::string expected;
          for (const FunctionSignature& s : *signatures) expected += (expected.empty() ? "" : ", ") + format_arity_range(s);
          c.out.push_back(make_finding("E203", {function.name, std::to_string(n), expected}, c.strict));
        }
      }
    }
    if (kind == K::Union || kind == K::Intersect || kind == K::Except) {
      const auto& op = node->as<ast::Union>();
      // With BY NAME or CORRESPONDING the columns are matched by name, so differing counts are no
      // error.
      if (!op.left || !op.right || op.by_name || op.corresponding) continue;
      auto left = output_widths(*op.left);
      auto right = output_widths(*op.right);
      // Each operation compares its own two sides. For (A UNION B) UNION C with widths 2, 1 and 2,
      // the inner one is reported as 2 against 1, and the outer one passes because A gives the
      // width of its left side.
      if (!left || !right || left->size() == right->size()) continue;
      std::string_view word = kind == K::Union ? "UNION" : kind == K::Intersect ? "INTERSECT" : "EXCEPT";
      c.out.push_back(make_finding("E216", {word, std::to_string(left->size()), std::to_string(right->size())}, c.strict));
    }
  }
}

// ---- foreign-key declarations ----------------------------------------------------------

struct ForeignKeyLink {
  // One pair of columns tied by a foreign key, with tables given as table-map keys. A key over two
  // columns becomes two links, and equality lets repeated declarations be dropped.
  std::string source_table, source_column, target_table, target_column;
  bool operator==(const ForeignKeyLink&) const = default;
};

// Finds the map key a declared table name stands for. With default schema app, "users" is tried as
// "app.users" and then "users"; "crm.users" is tried whole and then as "users", and the default is
// ignored. An explicit schema comes first in both cases. A returned key is present in the map, so
// callers may use map.at.
std::optional<std::string> resolve_table_key(const std::string& name, const std::optional<std::string>& schema,
                                             const std::optional<std::string>& default_schema, const TableColumnMap& map) {
  const std::string n = unicode_lower(name);
  std::vector<std::string> candidates;
  if (schema) candidates.push_back(unicode_lower(*schema) + "." + n);
  if (auto dot = n.rfind('.'); dot != std::string::npos) {
    candidates.push_back(n);
    candidates.push_back(n.substr(dot + 1));
  } else {
    if (default_schema) candidates.push_back(unicode_lower(*default_schema) + "." + n);
    candidates.push_back(n);
  }
  for (const std::string& key : candidates)
    if (map.contains(key)) return key;
  return std::nullopt;
}

// Each column of a table-level primary key counts as a key column, even when the key has several,
// while a unique key counts only when it consists of one column.
std::unordered_set<std::string> collect_key_columns(const semantic::SchemaTable& table) {
  std::unordered_set<std::string> keys;
  for (const semantic::SchemaColumn& column : table.columns)
    if (column.primary_key || column.unique) keys.insert(unicode_lower(column.name));
  for (const std::string& name : table.primary_key) keys.insert(unicode_lower(name));
  for (const auto& unique : table.unique_keys)
    if (unique.size() == 1) keys.insert(unicode_lower(unique.front()));
  return keys;
}

// Families match when equal, when both are numeric or when both are temporal: Integer fits Numeric
// and Date fits Timestamp, but Integer does not fit Date. An unknown family matches everything, so
// unrecognised types raise no finding.
bool families_compatible(semantic::TypeFamily a, semantic::TypeFamily b) {
  using F = semantic::TypeFamily;
  auto numeric = [](F f) { return f == F::Integer || f == F::Numeric; };
  auto temporal = [](F f) { return f == F::Date || f == F::Time || f == F::Timestamp || f == F::Interval; };
  return a == b || a == F::Unknown || b == F::Unknown || (numeric(a) && numeric(b)) || (temporal(a) && temporal(b));
}

// Works in two passes over the schema. The first silently collects the links it can resolve, which
// check_join_conditions uses later; the second goes over the same declarations again and reports
// what is wrong with them.
std::vector<ForeignKeyLink> check_foreign_key_declarations(const semantic::ValidationSchema& schema, Context& c) {
  const TableColumnMap& map = c.tables;
  std::vector<ForeignKeyLink> links;
  auto add_link = [&](ForeignKeyLink link) {
    if (std::find(links.begin(), links.end(), link) == links.end()) links.push_back(std::move(link));
  };
  for (const semantic::SchemaTable& table : schema.tables) {
    auto source = resolve_table_key(table.name, table.schema, std::nullopt, map);
    if (!source) continue;
    for (const semantic::SchemaColumn& column : table.columns) {
      if (!column.references) continue;
      // A reference without a schema is tried in the schema of the declaring table first, before
      // the bare table name.
      if (auto target = resolve_table_key(column.references->table, column.references->schema, table.schema, map))
        add_link({*source, unicode_lower(column.name), *target, unicode_lower(column.references->column)});
    }
    for (const semantic::SchemaForeignKey& key : table.foreign_keys) {
      // Lists of different length cannot be paired column by column, so they yield no links here;
      // the second pass reports them.
      if (key.columns.size() != key.references.columns.size()) continue;
      auto target = resolve_table_key(key.references.table, key.references.schema, table.schema, map);
      if (!target) continue;
      for (std::size_t i = 0; i < key.columns.size(); ++i)
        add_link({*source, unicode_lower(key.columns[i]), *target, unicode_lower(key.references.columns[i])});
    }
  }
  // Key columns are stored under the bare and the schema-qualified name but not under aliases, so
  // key_test stays silent for a target that was resolved through an alias.
  std::unordered_map<std::string, std::unordered_set<std::string>> key_columns;
  for (const semantic::SchemaTable& table : schema.tables) {
    key_columns[unicode_lower(table.name)] = collect_key_columns(table);
    if (table.schema) key_columns[unicode_lower(*table.schema) + "." + unicode_lower(table.name)] = collect_key_columns(table);
  }
  auto report = [&](std::string message) { c.out.push_back(make_finding_text("E220", std::move(message), c.strict)); };
  auto word = [](semantic::TypeFamily f) { return std::string(semantic::type_family_word(f)); };
  auto key_test = [&](const std::string& target, const std::string& column) {
    auto keys = key_columns.find(target);
    if (keys != key_columns.end() && !keys->second.contains(unicode_lower(column)))
      c.out.push_back(make_finding("W222", {target, column}));
  };
  for (const semantic::SchemaTable& table : schema.tables) {
    const std::string shown = table.schema ? *table.schema + "." + table.name : table.name;
    // Types of the declaring table's own columns, needed to look up the source columns that
    // table-level keys give by name.
    std::unordered_map<std::string, semantic::TypeFamily> own;
    for (const semantic::SchemaColumn& column : table.columns)
      own[unicode_lower(column.name)] = semantic::classify_schema_type(column.type);
    for (const semantic::SchemaColumn& column : table.columns) {
      if (!column.references) continue;
      const semantic::SchemaColumnReference& ref = *column.references;
      auto target = resolve_table_key(ref.table, ref.schema, table.schema, map);
      if (!target) {
        report("Foreign key reference '" + shown + "." + column.name + "' points to unknown table '" + ref.table + "'");
        continue;
      }
      const TableColumns& entry = map.at(*target);
      auto found = entry.column_types.find(unicode_lower(ref.column));
      if (found == entry.column_types.end()) {
        report("Foreign key reference '" + shown + "." + column.name + "' points to unknown column '" + *target + "." +
               ref.column + "'");
        continue;
      }
      const semantic::TypeFamily a = semantic::classify_schema_type(column.type);
      if (!families_compatible(a, found->second))
        report("Foreign key type mismatch for '" + shown + "." + column.name + "' -> '" + *target + "." + ref.column +
               "': " + word(a) + " vs " + word(found->second));
      // Reached after a type mismatch as well, so one reference can bring both an E220 and a W222.
      key_test(*target, ref.column);
    }
    for (const semantic::SchemaForeignKey& key : table.foreign_keys) {
      const auto& sc = key.columns;
      const auto& tc = key.references.columns;
      // Tested before the lengths are compared, so an empty list against one column is reported as
      // empty and not as a mismatch of 0 and 1.
      if (sc.empty() || tc.empty()) {
        report("Table-level foreign key on '" + shown + "' has empty source or target column list");
        continue;
      }
      if (sc.size() != tc.size()) {
        report("Table-level foreign key on '" + shown + "' has " + std::to_string(sc.size()) + " source columns but " +
               std::to_string(tc.size()) + " target columns");
        continue;
      }
      auto target = resolve_table_key(key.references.table, key.references.schema, table.schema, map);
      if (!target) {
        report("Table-level foreign key on '" + shown + "' points to unknown table '" + key.references.table + "'");
        continue;
      }
      const TableColumns& entry = map.at(*target);
      // Column pairs are judged one by one; a bad pair is skipped and the rest are still checked.
      for (std::size_t i = 0; i < sc.size(); ++i) {
        auto mine = own.find(unicode_lower(sc[i]));
        if (mine == own.end()) {
          report("Table-level foreign key on '" + shown + "' references unknown source column '" + sc[i] + "'");
          continue;
        }
        auto theirs = entry.column_types.find(unicode_lower(tc[i]));
        if (theirs == entry.column_types.end()) {
          report("Table-level foreign key on '" + shown + "' references unknown target column '" + *target + "." + tc[i] +
                 "'");
          continue;
        }
        if (!families_compatible(mine->second, theirs->second))
          report("Table-level foreign key type mismatch '" + shown + "." + sc[i] + "' -> '" + *target + "." + tc[i] +
                 "': " + word(mine->second) + " vs " + word(theirs->second));
        key_test(*target, tc[i]);
      }
    }
  }
  return links;
}

// ---- joins -----------------------------------------------------------------------------

// The tables a query level names, by their table-map keys, and the names and aliases that
// stand for them.
struct TableBindings {
  std::vector<std::string> keys;
  // The table name and its alias both lead to the key. For orders a JOIN orders b, the names
  // "orders", "a" and "b" all map to one key, which appears once in keys.
  std::unordered_map<std::string, std::string> names;
};

std::optional<std::string> table_key(const ast::TableRef& table, const TableColumnMap& map) {
  for (const std::string& key : table_key_candidates(table))
    if (map.contains(key)) return key;
  return std::nullopt;
}

// Tables the schema does not know and names that mean a CTE get no binding, so columns read
// through them cannot be tied to a foreign key by way of this map.
TableBindings collect_table_bindings(const ast::Expression& select, const Scope& scope, const TableColumnMap& map) {
  TableBindings bindings;
  traversal::ScopeWalk walk(select);
  while (const ast::Expression* node = walk.next()) {
    if (node->kind() != K::Table) continue;
    const auto& table = node->as<ast::TableRef>();
    const std::string lower = unicode_lower(table.name.name);
    if (!table.schema && !table.catalog &&
        std::any_of(scope.cte_sources.begin(), scope.cte_sources.end(),
                    [&](const auto& entry) { return unicode_lower(entry.first) == lower; }))
      continue;
    auto key = table_key(table, map);
    if (!key) continue;
    if (std::find(bindings.keys.begin(), bindings.keys.end(), *key) == bindings.keys.end()) bindings.keys.push_back(*key);
    bindings.names[lower] = *key;
    if (table.alias) bindings.names[unicode_lower(table.alias->name)] = *key;
  }
  return bindings;
}

// Both tables are given as table-map keys, the form ForeignKeyLink uses, so the two can be
// compared directly.
struct JoinColumnPair {
  std::string left_table, left_column, right_table, right_column;
};

// Finds the schema table a join column belongs to. A qualifier is translated through the bindings
// and is final: if it leads to no known table, nothing is guessed. A bare name goes to the
// resolver first and then to the tables bound at this level.
std::optional<std::pair<std::string, std::string>> resolve_column_table(const ast::Column& column, const TableBindings& bindings,
                                                                        semantic::Resolver& resolver, const TableColumnMap& map) {
  std::string name = unicode_lower(column.name.name);
  if (name.empty()) return std::nullopt;
  auto mapped = [&](std::string t) {
    if (auto it = bindings.names.find(t); it != bindings.names.end()) return it->second;
    return t;
  };
  if (column.table) {
    std::string t = mapped(unicode_lower(column.table->name));
    if (map.contains(t)) return std::pair{t, name};
    return std::nullopt;
  }
  if (auto source = resolver.get_table_for_column(name)) {
    std::string t = mapped(unicode_lower(*source));
    if (map.contains(t)) return std::pair{t, name};
  }
  // The last resort accepts a bare name only when exactly one bound table has such a column; a
  // second one makes the answer uncertain, and none is given.
  std::optional<std::string> only;
  for (const std::string& key : bindings.keys) {
    if (!map.at(key).column_types.contains(name)) continue;
    if (only) return std::nullopt;
    only = key;
  }
  if (only) return std::pair{*only, name};
  return std::nullopt;
}

// Collects the column pairs that the condition requires to be equal. Only conjuncts joined by AND
// are followed, so a.x = b.x AND a.y > 1 gives one pair, whereas an equality under OR gives none
// because it need not hold.
void collect_join_column_pairs(const ast::Expression* node, const TableBindings& bindings, semantic::Resolver& resolver,
                               const TableColumnMap& map, std::vector<JoinColumnPair>& out) {
  std::vector<const ast::Expression*> stack{node};
  while (!stack.empty()) {
    const ast::Expression* x = stack.back();
    stack.pop_back();
    while (x && x->kind() == K::Paren) x = x->as<ast::Paren>().this_.get();
    if (!x) continue;
    if (x->kind() == K::And) {
      // Left before right: the right operand is taken after the left one's pairs.
      stack.push_back(x->as<ast::BinaryOp>().right.get());
      stack.push_back(x->as<ast::BinaryOp>().left.get());
      continue;
    }
    if (x->kind() != K::Eq) continue;
    const auto& eq = x->as<ast::BinaryOp>();
    // Both operands must be plain columns; a comparison with a literal or a function call does not
    // link two tables.
    if (!eq.left || !eq.right || eq.left->kind() != K::Column || eq.right->kind() != K::Column) continue;
    auto left = resolve_column_table(eq.left->as<ast::Column>(), bindings, resolver, map);
    if (!left) continue;
    auto right = resolve_column_table(eq.right->as<ast::Column>(), bindings, resolver, map);
    if (!right) continue;
    out.push_back({left->first, left->second, right->first, right->second});
  }
}

// Raises W220 for a join without a condition and W221 for an ON condition that uses none of the
// foreign keys declared between the joined table and those before it. Each SELECT in the
// statement, nested ones included, is examined on its own.
void check_join_conditions(const ast::Expression& statement, const std::vector<ForeignKeyLink>& links, Context& c) {
  traversal::PreOrderWalk walk(statement);
  while (const ast::Expression* node = walk.next()) {
    if (node->kind() != K::Select) continue;
    const auto& select = node->as<ast::Select>();
    if (select.joins.empty()) continue;
    auto key_of = [&](const ast::Expression* item) -> std::optional<std::string> {
      while (item && item->kind() == K::Alias) item = item->as<ast::Alias>().this_.get();
      if (!item || item->kind() != K::Table) return std::nullopt;
      return table_key(item->as<ast::TableRef>(), c.tables);
    };
    // Table-map keys of the tables to the left of the current join, in order of appearance.
    std::vector<std::string> seen;
    if (select.from)
      for (const ast::ExprPtr& item : select.from->expressions)
        if (auto key = key_of(item.get())) seen.push_back(*key);
    // Built at the first join that has a relevant foreign key and shared by the later joins of
    // this SELECT, since most of the checks above need none of it.
    std::optional<Scope> scope;
    std::optional<semantic::Resolver> resolver;
    std::optional<TableBindings> bindings;
    for (const ast::Join& join : select.joins) {
      auto key = key_of(join.this_.get());
      // A join with something other than a known table, such as a derived table, is left out of
      // both checks and is not added to seen.
      if (!key) continue;
      using JK = ast::JoinKind;
      const JK k = join.kind;
      const bool condition_free = k == JK::Cross || k == JK::Implicit || k == JK::Array || k == JK::LeftArray || k == JK::Paste;
      // These kinds take their matching from elsewhere or may do without ON, so a missing
      // condition is no finding: NATURAL JOIN b passes, while a plain JOIN b without ON or USING
      // gets W220.
      const bool exempt = k == JK::Natural || k == JK::NaturalLeft || k == JK::NaturalRight || k == JK::NaturalFull ||
                          k == JK::CrossApply || k == JK::OuterApply || k == JK::AsOf || k == JK::AsOfLeft ||
                          k == JK::AsOfRight || k == JK::Lateral || k == JK::LeftLateral;
      const bool has_condition = join.on || !join.using_.empty();
      if (condition_free || (!has_condition && !exempt)) c.out.push_back(make_finding("W220", {}));
      if (!condition_free && join.on && join.using_.empty()) {
        auto in_seen = [&](const std::string& t) { return std::find(seen.begin(), seen.end(), t) != seen.end(); };
        std::vector<const ForeignKeyLink*> relevant;
        // A key may have been declared on either side, so links from an earlier table to the
        // joined one and links in the opposite direction both count.
        for (const ForeignKeyLink& link : links)
          if ((in_seen(link.source_table) && link.target_table == *key) ||
              (in_seen(link.target_table) && link.source_table == *key))
            relevant.push_back(&link);
        if (!relevant.empty()) {
          if (!scope) {
            // The resolver refers to the scope, so the scope has to be in place first, and both
            // live outside the loop to stay valid for later joins.
            scope.emplace(semantic::build_query_scope(semantic::build_level_scope(*node)));
            resolver.emplace(*scope, c.index, true);
            bindings.emplace(collect_table_bindings(*node, *scope, c.tables));
          }
          std::vector<JoinColumnPair> pairs;
          collect_join_column_pairs(join.on.get(), *bindings, *resolver, c.tables, pairs);
          // One matching pair is enough, written either way round. With a link from
          // orders.customer_id to customers.id, both o.customer_id = c.id and c.id = o.customer_id
          // satisfy it. For a key of several columns, any one of them suffices.
          const bool uses = std::any_of(pairs.begin(), pairs.end(), [&](const JoinColumnPair& p) {
            return std::any_of(relevant.begin(), relevant.end(), [&](const ForeignKeyLink* l) {
              return (p.left_table == l->source_table && p.left_column == l->source_column &&
                      p.right_table == l->target_table && p.right_column == l->target_column) ||
                     (p.left_table == l->target_table && p.left_column == l->target_column &&
                      p.right_table == l->source_table && p.right_column == l->source_column);
            });
          });
          if (!uses) c.out.push_back(make_finding("W221", {}));
        }
      }
      // Added after the check, so a key from a table to itself becomes relevant only when that
      // table already appeared earlier in the join.
      seen.push_back(*key);
    }
  }
}

// What a schema document becomes for one dialect: built once and reused while callers pass
// the same document again (the usual case: one schema, many queries).
struct PreparedSchema {
  // An own copy of the document; later calls are compared with it to see whether this entry can be
  // reused.
  semantic::ValidationSchema schema;
  DialectType dialect;
  TableColumnMap tables;
  semantic::SchemaIndex index;
  // Keyed by the addresses of entries in the index above, so it is valid only together with that
  // very index object.
  TableSourceColumns table_columns;
};

std::shared_ptr<const PreparedSchema> build_prepared_schema(const semantic::ValidationSchema& schema, DialectType dialect) {
  auto prepared = std::make_shared<PreparedSchema>(
      PreparedSchema{schema, dialect, build_table_column_map(schema), semantic::build_schema_index(schema, dialect), {}});
  // Filled once the struct sits in its final place on the heap, because the keys are addresses
  // inside its index.
  for (const auto& [_, table] : prepared->index.tables())
    prepared->table_columns.emplace(&table, fold_source_columns(table.column_names, dialect));
  return prepared;
}

// Keeps the four most recently used schemas for the whole process, shared between threads. The
// result is immutable and shared, so an entry pushed out of the list lives on for as long as a
// caller holds it.
std::shared_ptr<const PreparedSchema> prepare_schema(const semantic::ValidationSchema& schema, DialectType dialect) {
  static std::mutex mutex;
  static std::vector<std::shared_ptr<const PreparedSchema>> recent;  // most recently used first
  constexpr std::size_t kKept = 4;
  {
    std::lock_guard lock(mutex);
    for (auto it = recent.begin(); it != recent.end(); ++it) {
      // An entry is reused only for the same dialect and an equal document; the dialect goes first
      // because comparing whole schemas costs more.
      if ((*it)->dialect != dialect || (*it)->schema != schema) continue;
      // Copied before the erase, which destroys the list's own pointer and invalidates the
      // iterator.
      std::shared_ptr<const PreparedSchema> found = *it;
      recent.erase(it);
      recent.insert(recent.begin(), found);
      return found;
    }
  }
  // Built without the lock, so a large schema does not hold up other threads. Two threads may
  // build the same schema at once; both results are correct, and the duplicate merely takes up a
  // slot until it drops out.
  std::shared_ptr<const PreparedSchema> prepared = build_prepared_schema(schema, dialect);
  std::lock_guard lock(mutex);
  recent.insert(recent.begin(), prepared);
  if (recent.size() > kKept) recent.pop_back();
  return prepared;
}

}  // namespace

// Runs the stages in a fixed order: syntax, schema preparation, foreign-key declarations, then the
// checks for each statement. Findings land in result.errors in that order.
ValidationResult run_schema_validation(std::string_view sql, DialectType dialect, const semantic::ValidationSchema& schema,
                                       const ValidationOptions& options) {
  SyntaxOutcome syntax = validate_syntax(sql, dialect, options.complexity_guard, options.strict_syntax);
  // Without a parsed tree nothing further can be checked, so a syntax failure is returned as the
  // complete result.
  if (syntax.failed) return std::move(*syntax.failed);
  // The caller's option outranks the schema's own setting, and strict applies when neither is
  // given: an unset option with a schema that says false yields false.
  const bool strict = options.strict.value_or(schema.strict.value_or(true));
  // This pointer must stay alive to the end of the function, since the references below and the
  // context all lead into it.
  const std::shared_ptr<const PreparedSchema> prepared = prepare_schema(schema, dialect);
  const TableColumnMap& tables = prepared->tables;
  const semantic::SchemaIndex& index = prepared->index;
  ValidationResult result;
  Context c{tables, index, strict, options.check_references, options.check_types, dialect, options.function_catalog.get(),
            result.errors, nullptr, &prepared->table_columns};
  std::vector<ForeignKeyLink> links;
  // Depends on the schema alone and so runs once per call, ahead of the statements. Without
  // check_references the links stay empty.
  if (options.check_references) links = check_foreign_key_declarations(prepared->schema, c);
  for (const ast::ExprPtr& statement : syntax.statements) {
    if (options.semantic) {
      auto findings = check_semantic_rules(*statement, dialect, &schema, &index);
      std::move(findings.begin(), findings.end(), std::back_inserter(result.errors));
    }
    // Runs whatever the options say: unknown tables, columns and qualifiers are reported even
    // without check_references, which adds ambiguous columns, foreign keys and joins.
    check_statement_references(*statement, c);
    if (options.check_types) check_types_in_statement(*statement, c);
    if (options.check_references) check_join_conditions(*statement, links, c);
  }
  // Computed last, because it has to take the findings of all stages into account.
  result.valid = compute_valid(result.errors);
  return result;
}

}  // namespace trelvane::validation
