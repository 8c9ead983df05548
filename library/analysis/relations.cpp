/*
 * Walks a resolved query and its scope tree to list what the query reads and how it is put
 * together: relations, base tables, CTE names, star projections and set operations. Source facts
 * come from a recursive walk over scopes that drops repeats through key sets and is sorted at the
 * end, so their order does not depend on how the scopes were visited. Stars and set operations are
 * found by descending the syntax tree and the scope tree side by side, since names must be looked
 * up in the scope of the branch that was reached. Column names come from a CTE's written column
 * list, the schema or a nested query's output, depending on the source. Facts about plain tables
 * point into the schema instead of copying it, so the schema must outlive them.
 */
#include "analysis/relations.h"

#include <algorithm>
#include <cstddef>
#include <memory_resource>
#include <string>
#include <unordered_set>

#include "analysis/references.h"
#include "core/node_classification.h"
#include "core/stack_growth.h"
#include "core/stable_sort.h"
#include "core/text_case.h"
#include "semantic/names.h"
#include "semantic/output_names.h"

namespace trelvane::analysis {
namespace {

using K = ast::Kind;

// Stops at a subquery node that holds no query and returns that node, so the result is null only
// when the argument is null; callers still have to check the kind they get.
const ast::Expression* through_subqueries(const ast::Expression* node) {
  while (node && node->kind() == K::Subquery && node->as<ast::Subquery>().this_)
    node = node->as<ast::Subquery>().this_.get();
  return node;
}

// The result points into the tree and is null both for a query without a WITH clause and for any
// node that is neither a SELECT nor a set operation.
const ast::With* with_of(const ast::Expression& node) {
  auto present = [](const ast::OptionalBox<ast::With>& with) { return with ? &*with : nullptr; };
  if (node.kind() == K::Select) return present(node.as<ast::Select>().with);
  if (is_set_operation_kind(node.kind()))
    return semantic::visit_set_operation(node, [&](const auto& op) { return present(op.with); });
  return nullptr;
}

// The name's length goes first: a name holding any byte (a quoted one may hold a NUL) cannot
// run into the alias.
std::pmr::string key_of(const RelationFact& fact, std::pmr::memory_resource* memory) {
  std::pmr::string key(1, static_cast<char>(fact.kind), memory);
  const std::size_t size = fact.name.size();
  key.append(reinterpret_cast<const char*>(&size), sizeof size);
  key += fact.name;
  // The marker byte keeps an empty alias apart from an absent one: without it both would give the
  // same key and the second relation would be dropped as a repeat.
  if (fact.alias) {
    key += '\1';
    key += *fact.alias;
  }
  return key;
}

// Reads the alias from the syntax node, as a fallback for sources whose scope entry carries none.
// Node kinds other than tables and subqueries give nothing.
std::optional<std::string> written_alias(const ast::Expression* expression) {
  if (!expression) return std::nullopt;
  if (expression->kind() == K::Table && expression->as<ast::TableRef>().alias)
    return expression->as<ast::TableRef>().alias->name.str();
  if (expression->kind() == K::Subquery && expression->as<ast::Subquery>().alias)
    return expression->as<ast::Subquery>().alias->name.str();
  return std::nullopt;
}

// The schema's list of a table's columns; none when the schema does not list the table.
const std::vector<std::string>* listed_columns(std::string_view dotted, const semantic::SchemaIndex* schema) {
  if (!schema) return nullptr;
  auto table = schema->resolve_table(dotted);
  return table ? &(*table)->column_names : nullptr;
}

// Returns a copy, and an unlisted table gives the same empty list as one listed without columns; a
// caller that must tell them apart needs listed_columns, which returns null for the first.
std::vector<std::string> table_columns(std::string_view dotted, const semantic::SchemaIndex* schema) {
  const std::vector<std::string>* listed = listed_columns(dotted, schema);
  return listed ? *listed : std::vector<std::string>{};
}

// A CTE source's expression is its body; its column list, when written, names its columns.
// `dotted` is the table source's dotted name when the caller has made it.
std::vector<std::string> scope_source_columns(const semantic::ScopeSource& source, const semantic::SchemaIndex* schema,
                                              DialectType dialect, const std::string* dotted = nullptr) {
  // The written list is tested before anything else because it renames the body's output: for WITH
  // c(x, y) AS (SELECT a, b ...) the columns are x and y, not a and b.
  if (source.cte && !source.cte->columns.empty()) {
    std::vector<std::string> names;
    for (const ast::Identifier& column : source.cte->columns) names.push_back(column.name.str());
    return names;
  }
  if (dotted && source.expression && source.expression->kind() == K::Table) return table_columns(*dotted, schema);
  return source.expression ? source_column_names(*source.expression, schema, dialect) : std::vector<std::string>{};
}

// A source's facts' columns, as scope_source_columns gives them: a table source's point at the
// schema's list, looked up once for both its facts.
struct FactColumns {
  const semantic::ScopeSource& source;
  // Held by reference, so the string must stay alive and unmoved until the last lookup through
  // this object.
  const std::string& dotted;  // the table source's dotted name
  const std::vector<std::string>* listed = nullptr;  // the schema's list, once looked up
  // Kept apart from the pointer because null is also a valid answer: a table the schema does not
  // list would otherwise be looked up again for its second fact.
  bool looked_up = false;

  void set(RelationFact& fact, const semantic::SchemaIndex* schema, DialectType dialect) {
    const bool cte_columns = source.cte && !source.cte->columns.empty();
    // Columns that are not the schema's own list are built here and have to be owned by the fact;
    // only a plain table source goes on to share the schema's list by pointer.
    if (cte_columns || !source.expression || source.expression->kind() != K::Table) {
      fact.own_columns = scope_source_columns(source, schema, dialect);
      return;
    }
    if (!looked_up) {
      listed = listed_columns(dotted, schema);
      looked_up = true;
    }
    fact.table_columns = listed;
  }
};

// Catalog, schema and table of a table source.
void set_table_parts(RelationFact& fact, const ast::Expression* expression) {
  if (!expression || expression->kind() != K::Table) return;
  const auto& table = expression->as<ast::TableRef>();
  if (table.catalog) fact.catalog = table.catalog->name.str();
  if (table.schema) fact.schema = table.schema->name.str();
  fact.table = table.name.name.str();
}

// The names the FROM items and join targets of a SELECT are visible under, in order.
std::vector<std::string> select_source_names(const ast::Select& select) {
  std::vector<std::string> names;
  auto add = [&](const ast::Expression* item) {
    if (!item) return;
    switch (item->kind()) {
      case K::Table: {
        const auto& table = item->as<ast::TableRef>();
        // An alias hides the table's own name, and an unaliased table goes by its last part alone:
        // s.t is listed as t, s.t AS x as x.
        names.push_back(table.alias ? table.alias->name.str() : table.name.name.str());
        break;
      }
      case K::Alias: names.push_back(item->as<ast::Alias>().alias.name.str()); break;
      case K::Cte: names.push_back(item->as<ast::Cte>().alias.name.str()); break;
      case K::Subquery:
        // A subquery without an alias has no name to be found under, so it adds nothing here.
        if (item->as<ast::Subquery>().alias) names.push_back(item->as<ast::Subquery>().alias->name.str());
        break;
      default: break;
    }
  };
  if (select.from)
    for (const ast::ExprPtr& item : select.from->expressions) add(item.get());
  for (const ast::Join& join : select.joins) add(join.this_.get());
  return names;
}

// The star's qualifier (empty optional for a bare star), or nothing when the projection is no star.
std::optional<std::optional<std::string>> star_qualifier(const ast::Expression& projection) {
  const ast::Expression& node = unwrapped_projection(projection);
  if (node.kind() == K::Star) {
    const auto& star = node.as<ast::Star>();
    // Two levels of optional are at work: a bare star returns a filled outer value holding an
    // empty qualifier, while the final return leaves the outer one empty. So * gives "star, no
    // qualifier", t.* gives "star, t", and a plain column gives "no star".
    return star.table ? std::optional(star.table->name.str()) : std::nullopt;
  }
  if (node.kind() == K::Column && node.as<ast::Column>().name.name.view() == "*") {
    const auto& column = node.as<ast::Column>();
    return column.table ? std::optional(column.table->name.str()) : std::nullopt;
  }
  return std::nullopt;
}

// Names are compared without regard to ASCII case, and any one match is enough: the name the
// source is found under, its alias, or the full dotted name of its table.
bool star_covers(const std::optional<std::string>& qualifier, std::string_view name,
                 const semantic::ScopeSource& source) {
  if (!qualifier) return true;
  if (ascii_iequals(*qualifier, name)) return true;
  if (source.alias && ascii_iequals(*qualifier, *source.alias)) return true;
  return source.expression && source.expression->kind() == K::Table &&
         ascii_iequals(*qualifier, semantic::table_name_parts(source.expression->as<ast::TableRef>()));
}

}  // namespace

// Peels aliases, parentheses and annotations in whatever order they are nested, so an alias around
// a parenthesized column gives the column. A wrapper with nothing inside is returned itself, which
// keeps the reference valid in every case.
const ast::Expression& unwrapped_projection(const ast::Expression& projection) {
  const ast::Expression* node = &projection;
  while (true) {
    const ast::Expression* inner = nullptr;
    switch (node->kind()) {
      case K::Alias: inner = node->as<ast::Alias>().this_.get(); break;
      case K::Paren: inner = node->as<ast::Paren>().this_.get(); break;
      case K::Annotated: inner = node->as<ast::Annotated>().this_.get(); break;
      default: break;
    }
    if (!inner) return *node;
    node = inner;
  }
}

std::string_view branch_role_text(BranchRole role) noexcept { return role == BranchRole::Filter ? "filter" : "value"; }

// Names are listed in the order first met, each CTE before those nested in its body: WITH a AS
// (WITH b ...), c ... gives a, b, c. Only CTE bodies and set-operation operands are entered, so a
// WITH inside a FROM subquery is not reported. The caller owns `seen` and can share it between
// calls to keep one list free of repeats.
void collect_cte_names(const ast::Expression& query, std::vector<std::string>& out, TextSet& seen) {
  const ast::Expression* node = through_subqueries(&query);
  if (!node) return;
  if (const ast::With* with = with_of(*node)) {
    for (const ast::Cte& cte : with->ctes) {
      std::string name = cte.alias.name.str();
      if (seen.insert(name).second) out.push_back(std::move(name));
      // The body is walked even when the name was a repeat, as it may define names of its own.
      if (cte.this_) with_stack_growth([&] { collect_cte_names(*cte.this_, out, seen); });
    }
  }
  if (!is_set_operation_kind(node->kind())) return;
  semantic::visit_set_operation(*node, [&](const auto& op) {
    with_stack_growth([&] {
      if (op.left) collect_cte_names(*op.left, out, seen);
      if (op.right) collect_cte_names(*op.right, out, seen);
    });
  });
}

// Works from the node alone, without a scope. Kinds outside the switch give an empty list, as do
// an empty subquery, a CTE without a body and a table the schema does not list.
std::vector<std::string> source_column_names(const ast::Expression& source, const semantic::SchemaIndex* schema,
                                             DialectType dialect) {
  switch (source.kind()) {
    case K::Subquery: {
      const ast::Expression* inner = source.as<ast::Subquery>().this_.get();
      return inner ? semantic::output_column_names(*inner, dialect) : std::vector<std::string>{};
    }
    case K::Cte: {
      const auto& cte = source.as<ast::Cte>();
      if (!cte.columns.empty()) {
        std::vector<std::string> names;
        for (const ast::Identifier& column : cte.columns) names.push_back(column.name.str());
        return names;
      }
      return cte.this_ ? semantic::output_column_names(*cte.this_, dialect) : std::vector<std::string>{};
    }
    case K::Select:
    case K::Union:
    case K::Intersect:
    case K::Except: return semantic::output_column_names(source, dialect);
    case K::Table: return table_columns(semantic::table_name_parts(source.as<ast::TableRef>()), schema);
    default: return {};
  }
}

namespace {

// The keys of the few sources a query has: looked for in a short list; in a hash set once there
// are more than a list searches quickly.
class KeySet {
 public:
  KeySet(std::pmr::memory_resource* memory, std::size_t expected) : listed_(memory), hashed_(memory) {
    listed_.reserve(std::min(expected, kListed));
  }
  // Keys should be built with this resource: a string that shares the set's allocator is moved in,
  // while one from another resource has its characters copied.
  std::pmr::memory_resource* resource() const { return listed_.get_allocator().resource(); }
  bool contains(std::string_view key) const {
    // An empty hash set means the list is still in use. The two never hold keys at the same time,
    // so one of them is enough to search.
    return hashed_.empty() ? std::ranges::find(listed_, key) != listed_.end() : hashed_.contains(key);
  }
  // Whether the key was not in yet.
  bool insert(std::pmr::string key) {
    if (contains(key)) return false;
    if (hashed_.empty() && listed_.size() < kListed) {
      listed_.push_back(std::move(key));
      return true;
    }
    // Reached by the first new key after the list is full: with 16 keys listed, the 17th moves
    // them all to the hash set and joins them. Later inserts come through here too, with the list
    // already empty, so these two lines then do nothing.
    hashed_.insert(std::make_move_iterator(listed_.begin()), std::make_move_iterator(listed_.end()));
    listed_.clear();
    hashed_.insert(std::move(key));
    return true;
  }

 private:
  static constexpr std::size_t kListed = 16;
  std::pmr::vector<std::pmr::string> listed_;
  std::pmr::unordered_set<std::pmr::string, TextHash, std::equal_to<>> hashed_;
};

// State shared by the whole recursion. One pair of key sets serves every scope, which is what
// makes a table read in two different subqueries count once.
struct SourceWalk {
  const semantic::SchemaIndex* schema;
  DialectType dialect;
  // The keys live in the walk's buffer, freed at once: most queries read a few sources.
  KeySet relation_keys, table_names;
  SourceFacts& out;
};

// The relations of a scope in reach (the top one and its set-operation branches) and the base
// tables of every scope: a table source's dotted name and columns are found once for both.
void collect_scope_sources(SourceWalk& walk, const semantic::Scope& scope, bool relations) {
  for (const auto& [name, source] : scope.sources) {
    const bool is_table = source.expression && source.expression->kind() == K::Table;
    std::string dotted = is_table ? semantic::table_name_parts(source.expression->as<ast::TableRef>()) : std::string();
    // The insert stands last on purpose: it records the name as a side effect, so it must run only
    // for sources that are base tables. Tables are keyed by dotted name alone, so FROM t AS a JOIN
    // t AS b gives two relations but one base table, with the alias of whichever source is met
    // first.
    const bool base_table = is_table && source.kind == semantic::SourceKind::Table &&
                            walk.table_names.insert(std::pmr::string(dotted, walk.table_names.resource()));
    FactColumns columns{source, dotted};
    // Each fact is made in its place in the list, as one is large to move: a repeated one is
    // taken off again.
    if (relations) {
      RelationFact& fact = walk.out.relations.emplace_back();
      if (source.generated_name)
        fact.name = *source.generated_name;
      else if (is_table)
        fact.name = dotted;  // still read for the columns
      else
        fact.name = name;
      fact.alias = source.alias ? source.alias : written_alias(source.expression);
      fact.kind = source.kind;
      // Kind, name and alias make up the key and must be set before this call. Columns and table
      // parts are filled in afterwards, so that a repeat costs no schema lookup.
      if (walk.relation_keys.insert(key_of(fact, walk.relation_keys.resource()))) {
        columns.set(fact, walk.schema, walk.dialect);
        if (is_table) set_table_parts(fact, source.expression);
      } else {
        walk.out.relations.pop_back();
      }
    }
    if (base_table) {
      RelationFact& fact = walk.out.base_tables.emplace_back();
      columns.set(fact, walk.schema, walk.dialect);
      // Moved only after the columns are set, because `columns` refers to this string and may
      // still need it for the lookup when no relation was made above.
      fact.name = std::move(dotted);
      fact.kind = semantic::SourceKind::Table;
      fact.alias = source.alias ? source.alias : written_alias(source.expression);
      set_table_parts(fact, source.expression);
    }
  }
  with_stack_growth([&] {
    for (const semantic::Scope& child : scope.cte_scopes) collect_scope_sources(walk, child, false);
    // Branches inherit the flag, so the relations of each SELECT in a top-level union are
    // reported, while a union inside a CTE or a derived table adds base tables only.
    for (const semantic::Scope& child : scope.branch_scopes) collect_scope_sources(walk, child, relations);
    for (const auto* children : {&scope.derived_table_scopes, &scope.subquery_scopes})
      for (const semantic::Scope& child : *children) collect_scope_sources(walk, child, false);
  });
}

// At most how many relations and base tables the walk makes: the lists of most queries are sized
// once, as a fact is large to move. Iterative, as scope trees are as deep as the query's nesting.
std::pair<std::size_t, std::size_t> source_fact_bounds(const semantic::Scope& scope) {
  std::size_t relations = 0, tables = 0;
  std::vector<std::pair<const semantic::Scope*, bool>> stack{{&scope, true}};
  while (!stack.empty()) {
    const auto [at, in_reach] = stack.back();
    stack.pop_back();
    if (in_reach) relations += at->sources.size();
    for (const auto& [name, source] : at->sources)
      tables +=
          source.kind == semantic::SourceKind::Table && source.expression && source.expression->kind() == K::Table;
    for (const semantic::Scope& child : at->branch_scopes) stack.emplace_back(&child, in_reach);
    for (const auto* children : {&at->cte_scopes, &at->derived_table_scopes, &at->subquery_scopes})
      for (const semantic::Scope& child : *children) stack.emplace_back(&child, false);
  }
  return {relations, tables};
}

}  // namespace

SourceFacts collect_source_facts(const semantic::Scope& scope, const semantic::SchemaIndex* schema,
                                 DialectType dialect) {
  SourceFacts facts;
  // Past a few dozen, a long set operation of one table would hold room for a fact per branch.
  constexpr std::size_t kSizedOnce = 32;
  const auto [relations, tables] = source_fact_bounds(scope);
  facts.relations.reserve(std::min(relations, kSizedOnce));
  facts.base_tables.reserve(std::min(tables, kSizedOnce));
  alignas(std::max_align_t) std::byte key_bytes[2048];
  // Declared before the walk so that it outlives the key sets drawing on it. Keys beyond the
  // buffer's 2048 bytes go to the default memory resource, and nothing in the returned facts
  // points into either.
  std::pmr::monotonic_buffer_resource keys(key_bytes, sizeof key_bytes);
  SourceWalk walk{schema, dialect, KeySet(&keys, relations), KeySet(&keys, tables), facts};
  collect_scope_sources(walk, scope, true);
  // Relations equal in both name and alias can still differ in kind; the stable sort leaves those
  // in the order the walk met them.
  stable_sort_items(facts.relations, [](const RelationFact& a, const RelationFact& b) {
    if (a.name != b.name) return a.name < b.name;
    return a.alias < b.alias;  // an absent alias first
  });
  stable_sort_items(facts.base_tables, [](const RelationFact& a, const RelationFact& b) { return a.name < b.name; });
  return facts;
}

// For a set operation only the leftmost SELECT is examined: (SELECT * FROM a) UNION SELECT * FROM
// b reports the star over a. An empty result means that no SELECT was reached or that it lists no
// star.
std::vector<StarProjection> collect_star_projections(const ast::Expression& query, const semantic::Scope& scope,
                                                     const semantic::SchemaIndex* schema, DialectType dialect) {
  const ast::Expression* node = &query;
  const semantic::Scope* at = &scope;
  while (node) {
    if (node->kind() == K::Subquery) {
      node = node->as<ast::Subquery>().this_.get();
    } else if (is_set_operation_kind(node->kind())) {
      node = semantic::visit_set_operation(*node, [](const auto& op) { return op.left.get(); });
      // The scope steps down together with the node, or the star's sources would be looked up in
      // the wrong SELECT. Subqueries above leave the scope unchanged, and so does a scope tree
      // without branches.
      if (!at->branch_scopes.empty()) at = &at->branch_scopes.front();
    } else {
      break;
    }
  }
  if (!node || node->kind() != K::Select) return {};
  const auto& select = node->as<ast::Select>();
  // Most queries list no star: their sources' names are not gathered.
  if (std::none_of(select.expressions.begin(), select.expressions.end(),
                   [](const ast::ExprPtr& projection) { return projection && star_qualifier(*projection); }))
    return {};
  // The order written in FROM and the joins decides the order of the expanded columns. When no
  // item there has a name, the scope's own source names are used, sorted so that the result does
  // not depend on the map's order.
  std::vector<std::string> candidates = select_source_names(select);
  if (candidates.empty()) {
    for (const auto& [name, _] : at->sources) candidates.push_back(name);
    std::sort(candidates.begin(), candidates.end());
  }
  candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());

  std::vector<StarProjection> stars;
  for (std::size_t p = 0; p < select.expressions.size(); ++p) {
    if (!select.expressions[p]) continue;
    std::optional<std::optional<std::string>> qualifier = star_qualifier(*select.expressions[p]);
    if (!qualifier) continue;
    // The index is the place in the whole select list, skipped entries included: SELECT a, t.*
    // gives index 1 with qualifier t.
    StarProjection star{p, std::move(*qualifier), {}};
    for (const std::string& name : candidates) {
      const semantic::ScopeSource* source = at->sources.find(name);
      if (!source || !star_covers(star.table, name, *source)) continue;
      // A source whose columns are unknown adds nothing, but the star is still reported, so an
      // empty expansion does not mean that the star covers no source.
      std::vector<std::string> columns = scope_source_columns(*source, schema, dialect);
      star.expanded_columns.insert(star.expanded_columns.end(), std::make_move_iterator(columns.begin()),
                                   std::make_move_iterator(columns.end()));
    }
    stars.push_back(std::move(star));
  }
  return stars;
}

// An outer operation is listed before those in its operands, left before right, so a union whose
// left operand is an intersect gives "union" and then "intersect". Set operations inside FROM
// subqueries or CTE bodies are not entered.
void collect_set_operations(const ast::Expression& query, const semantic::Scope& scope, DialectType dialect,
                            ProjectionNullabilityContext& state, std::vector<SetOperationFact>& out) {
  const ast::Expression* node = through_subqueries(&query);
  if (!node || !is_set_operation_kind(node->kind())) return;
  // Each operand is analyzed in its own branch scope; where the scope tree has none for it, the
  // enclosing scope stands in.
  const semantic::Scope& left_scope = scope.branch_scopes.empty() ? scope : scope.branch_scopes[0];
  const semantic::Scope& right_scope = scope.branch_scopes.size() >= 2 ? scope.branch_scopes[1] : scope;
  semantic::visit_set_operation(*node, [&](const auto& op) {
    auto projections = [&](const ast::ExprPtr& operand, const semantic::Scope& at) {
      // A missing operand gives an empty list rather than no branch, so each fact has exactly two
      // branches, with index 0 for the left and 1 for the right.
      return operand ? analyze_projections(*operand, at, dialect, state) : std::vector<ProjectionAnalysis>{};
    };
    SetOperationFact fact;
    fact.kind = node->kind() == K::Union ? "union" : node->kind() == K::Intersect ? "intersect" : "except";
    fact.all = op.all;
    fact.distinct = op.distinct;
    fact.output_columns = query_output_names(state, *node, dialect);
    // The right side of a union supplies output rows of its own, whereas in an intersect or except
    // it only decides which of the left side's rows remain.
    const BranchRole right_role = node->kind() == K::Union ? BranchRole::Value : BranchRole::Filter;
    fact.branches.push_back({0, BranchRole::Value, projections(op.left, left_scope)});
    fact.branches.push_back({1, right_role, projections(op.right, right_scope)});
    out.push_back(std::move(fact));
    with_stack_growth([&] {
      if (op.left) collect_set_operations(*op.left, left_scope, dialect, state, out);
      if (op.right) collect_set_operations(*op.right, right_scope, dialect, state, out);
    });
  });
}

}  // namespace trelvane::analysis
