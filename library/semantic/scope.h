// Scopes: one query level (a SELECT, a set operation, a CTE body, a derived table or an
// expression subquery) with the named sources its column references can resolve against.
// A scope tree is built in one walk and holds references into the tree it describes, so the
// tree must outlive its scopes and must not change while they are in use.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ast/ast_records.h"
#include "ast/expression.h"

namespace trelvane::semantic {

enum class ScopeType : std::uint8_t { Root, Subquery, DerivedTable, Cte, SetOperand };

enum class SourceKind : std::uint8_t { Root, Table, DerivedTable, Cte, Virtual, Unknown };

struct SourceColumn;

// "root", "table", "derived_table", "cte", "virtual", "unknown".
std::string_view source_kind_text(SourceKind kind) noexcept;

// What a source name stands for: a FROM/JOIN item, a CTE definition or a LATERAL VIEW.
struct ScopeSource {
  const ast::Expression* expression = nullptr;     // the item as written (parentheses looked through)
  const ast::Cte* cte = nullptr;                   // a CTE source
  const ast::LateralView* lateral_view = nullptr;  // a LATERAL VIEW source
  std::optional<std::string> alias{};
  std::optional<std::string> generated_name{};
  bool is_scope = false;
  SourceKind kind = SourceKind::Unknown;
  // The source's columns where they were worked out once for every scope that reads it (a
  // CTE's, by its qualification); they outlive the scopes.
  const std::vector<SourceColumn>* columns = nullptr;
};

// Only a table's bare name can refer to a CTE: db.u names the table u even where a CTE u is
// visible.
bool may_name_cte(const ast::TableRef& table) noexcept;
// A source written as a table with a schema or catalog.
bool is_qualified_table(const ScopeSource& source) noexcept;

// Sources by exact name, in insertion order (a later entry of the same name replaces the
// earlier one in place). Past a few entries a hash index finds names, so a FROM list of
// hundreds of joins is built in linear time.
class SourceMap {
 public:
  const ScopeSource* find(std::string_view name) const;
  void insert(std::string name, ScopeSource source);
  bool empty() const noexcept { return entries_.empty(); }
  void reserve(std::size_t n) { entries_.reserve(n); }
  // Removes the entries the predicate (name, source) holds for, keeping the others' order.
  template <class Predicate>
  void erase_if(Predicate&& predicate) {
    std::erase_if(entries_, [&](const auto& entry) { return predicate(entry.first, entry.second); });
    reindex();
  }
  std::size_t size() const noexcept { return entries_.size(); }
  // How many entries are virtual sources (they are numbered in order).
  std::size_t virtual_count() const noexcept { return virtuals_; }
  auto begin() const noexcept { return entries_.begin(); }
  auto end() const noexcept { return entries_.end(); }

 private:
  std::size_t index_of(std::string_view name) const;
  void reindex();
  void place(std::size_t entry);

  std::vector<std::pair<std::string, ScopeSource>> entries_;
  std::vector<std::uint32_t> slots_;  // entry index + 1, 0 for a free slot; empty while small
  std::size_t virtuals_ = 0;
};

// The CTEs a scope sees: those its enclosing scopes defined before it was made, then its own.
// A copy shares what it was made from and sees no later definition there, so the scopes of a
// long WITH list cost no copies of the list.
class CteSources {
 public:
  // The latest definition of exactly `name`.
  const ScopeSource* find(std::string_view name) const;
  // The exact name, else the first name defined that equals it ignoring ASCII case.
  const ScopeSource* find_ignoring_case(std::string_view name) const;
  void insert(const std::string& name, const ScopeSource& source);
  bool empty() const noexcept { return !layer_; }

  CteSources() = default;
  CteSources(const CteSources& other) : layer_(other.layer_), visible_(other.visible_), owner_(false) {}
  CteSources& operator=(const CteSources& other) {
    layer_ = other.layer_;
    visible_ = other.visible_;
    owner_ = false;
    return *this;
  }
  CteSources(CteSources&&) noexcept = default;
  CteSources& operator=(CteSources&&) noexcept = default;

 private:
  struct Layer;
  std::shared_ptr<Layer> layer_;
  std::size_t visible_ = 0;  // the entries of `layer_` this one sees
  bool owner_ = false;       // only the owner adds to its layer; a copy starts its own
};

struct ColumnRef {
  std::string name;
  std::optional<std::string> table;
};

struct Scope {
  const ast::Expression* expression = nullptr;  // the scope's node (for a CTE: its body)
  const ast::Cte* cte = nullptr;                // the CTE definition of a CTE scope
  std::vector<std::string> column_aliases;      // AS t(a, b) of a derived table
  std::vector<Scope> subquery_scopes;
  std::vector<Scope> derived_table_scopes;
  std::vector<Scope> cte_scopes;
  std::vector<Scope> branch_scopes;
  SourceMap sources;
  SourceMap lateral_sources;
  CteSources cte_sources;
  // The column references of the scope's own node, filled by the first column query and
  // dropped whenever a source is inserted.
  mutable std::optional<std::vector<ColumnRef>> column_cache;
  bool can_be_correlated = false;
  bool is_lateral = false;
  bool level_only = false;  // no child scope is made (see build_level_scope)
  bool no_expression_subqueries = false;  // the statement holds none: they are not looked for
  // A FROM item registers no source (a table function, UNNEST or LATERAL without an alias): its
  // columns are not known, so an unqualified name may be its.
  bool unregistered_source = false;
  ScopeType scope_type = ScopeType::Root;
};

// Calls `f` with the record of a UNION, INTERSECT or EXCEPT node (one record type per kind,
// with the same fields); the node must be one of the three.
template <class F>
decltype(auto) visit_set_operation(const ast::Expression& node, F&& f) {
  switch (node.kind()) {
    case ast::Kind::Intersect: return f(node.as<ast::Intersect>());
    case ast::Kind::Except: return f(node.as<ast::Except>());
    default: return f(node.as<ast::Union>());
  }
}

// The query an expression subquery node stands for (an unaliased subquery, IN, EXISTS, ANY or
// ALL of a query), which its Subquery scope points at; null for any other node.
const ast::Expression* expression_subquery_of(const ast::Expression& node);

// The scope tree of a statement; kinds without scope rules give an empty root scope. A caller
// that knows the statement holds no expression subquery (a subquery without alias, IN, EXISTS,
// ANY or ALL of a query) may say so, and its levels are not searched for them.
Scope build_scope(const ast::Expression& expression, bool expression_subqueries = true);

// The scope of one query level: its sources and CTEs are registered, but no scope below it
// (CTE bodies, derived tables, subqueries, set operands) is made, so checks that visit every
// level in turn stay linear in the tree's size.
Scope build_level_scope(const ast::Expression& expression);

// Fills an existing scope from a node.
void walk_scope_node(const ast::Expression& node, Scope& scope);

// The name under which a FROM item is visible: its alias or table name, else "_0".
std::string source_name_of(const ast::Expression& item, std::optional<std::string_view> explicit_alias = std::nullopt);

// The query node a scope stands for, looking through subquery, alias, CTE, PREPARE,
// parentheses and CREATE TABLE ... AS.
const ast::Expression* scope_query_node(const ast::Expression& node);

// A flattened copy for the scope's own query level: its non-CTE sources and the CTEs a table
// of this level names. No child scopes.
Scope build_query_scope(const Scope& scope);
// The same from a level scope no longer needed, whose sources it takes over.
Scope build_query_scope(Scope&& scope);
// The same as build_query_scope(build_level_scope(node)), without the copy.
Scope build_level_query_scope(const ast::Expression& node);

// All scopes of a statement in post-order (CTEs, branches, subqueries, then the scope);
// derived tables are not entered. Pointers into `root`.
std::vector<const Scope*> traverse_scopes(const Scope& root);

// Inserts or replaces a source and drops the column cache.
void insert_scope_source(Scope& scope, std::string name, ScopeSource source);
void clear_scope_caches(Scope& scope);

// The column references directly under a node, staying in its query level: the SELECT list,
// join conditions, WHERE, HAVING, ORDER BY and GROUP BY of a SELECT and the operands of the
// operators and calls within them. Iterative.
void collect_scope_columns(const ast::Expression& node, std::vector<ColumnRef>& out);
// The scope's references qualified by exactly `table`, and those without qualifier.
std::vector<ColumnRef> scope_columns_for_table(const Scope& scope, std::string_view table);
std::vector<ColumnRef> scope_unqualified_columns(const Scope& scope);

}  // namespace trelvane::semantic
