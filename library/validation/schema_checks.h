// What the stages of schema validation share within one call: the table map of the schema,
// the facts about each source the statement's scopes see (computed once per source and
// statement), the query levels the reference walk checked, and the stage entry points.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "core/dialect_type.h"
#include "core/function_catalog.h"
#include "core/text_map.h"
#include "semantic/binding.h"
#include "semantic/schema_index.h"
#include "semantic/scope.h"
#include "semantic/source_columns.h"
#include "validation/diagnostics.h"
#include "validation/folded_names.h"
#include "validation/pointer_map.h"

namespace trelvane::validation {

class ExpressionTypes;

// ---- the table map -------------------------------------------------------------------

struct TableColumns {
  std::vector<std::string> columns;  // lower-cased, declaration order
  TextMap<semantic::TypeFamily> column_types;
};
// Keys: the lower-cased name, schema.name and each alias; a later table wins a key.
using TableColumnMap = TextMap<TableColumns>;

TableColumnMap build_table_column_map(const semantic::ValidationSchema& schema);

// The first candidate key of a table reference that the map holds, with its entry.
struct DmlTarget {
  std::string key;
  const TableColumns* entry;
};
std::optional<DmlTarget> lookup_dml_target(const ast::TableRef& table, const TableColumnMap& map);

// How these checks compare column and alias names: as written in MySQL and ClickHouse and
// for quoted names of the case-keeping dialects, upper case in Snowflake, Oracle, Exasol
// and HANA, lower case otherwise.
std::string fold_name(std::string_view name, bool quoted, DialectType dialect);

// ---- facts about a source --------------------------------------------------------------

// A source's columns and the forms its names take in the comparisons of the checks.
struct SourceFacts {
  bool failed = false;               // its columns cannot be computed
  semantic::SourceColumns columns;   // as the source exposes them
  bool open = false;                 // a column is "*"
  FoldedNameMap<std::uint32_t> folded;  // reference folding -> first position
  TextSet text_names;                // quotes stripped, identifier-normalized (semantic rules)
  TextMap<std::uint32_t> column_forms;  // resolver column form -> how often listed
  bool star_form = false;            // "*" is among the column forms
  std::vector<semantic::TypeFamily> families;  // by position, for schema tables

  // Columns unknown: not computable, or none known.
  bool unknown() const noexcept { return failed || columns.empty(); }
  bool incomplete() const noexcept { return unknown() || open; }
};

// `source`, when given, decides the quoting of its output names.
SourceFacts make_source_facts(semantic::SourceColumnsResult columns, const semantic::ScopeSource* source,
                              DialectType dialect);

// Facts by source (its FROM item, CTE or LATERAL VIEW), computed once per statement; schema
// tables' facts come prepared with the schema.
class SourceFactsCache {
 public:
  using TableFacts = std::unordered_map<const semantic::IndexedTable*, SourceFacts>;
  SourceFactsCache(const semantic::SchemaIndex& index, const TableFacts& tables, DialectType dialect)
      : index_(index), tables_(tables), dialect_(dialect) {}

  const SourceFacts& facts(const semantic::Scope& scope, const semantic::ScopeSource& source);
  // Forgets the facts of nodes about to be freed.
  void forget(const ast::Expression* node) { by_source_.erase(node); }
  const semantic::SchemaIndex& index() const noexcept { return index_; }
  const TableFacts& tables() const noexcept { return tables_; }
  DialectType dialect() const noexcept { return dialect_; }

 private:
  const semantic::SchemaIndex& index_;
  const TableFacts& tables_;
  DialectType dialect_;
  PointerMap<const SourceFacts*> by_source_;
  std::vector<std::unique_ptr<SourceFacts>> computed_;  // allocated one by one: their addresses are kept
};

// The facts of every table of the index.
SourceFactsCache::TableFacts prepare_table_facts(const semantic::SchemaIndex& index, DialectType dialect);

// ---- query levels ----------------------------------------------------------------------

// One query level as the reference checks see it: its node and its sources (those of the
// scope, without the CTEs it does not read), each with its facts.
struct LevelSource {
  const std::string* name;
  const semantic::ScopeSource* source;
  const SourceFacts* facts;
};
struct Level {
  const ast::Expression* node = nullptr;  // null for an enclosing placeholder
  std::vector<LevelSource> sources;
  // The source a qualifier names: the first of exactly that name, else the first equal to it
  // ignoring ASCII case. Past a few sources they are found through an index, made again
  // whenever the sources have changed since.
  const LevelSource* find_source(std::string_view name) const;

 private:
  mutable TextMap<const LevelSource*> by_name_, by_folded_name_;
  mutable const LevelSource* indexed_ = nullptr;
  mutable std::size_t indexed_size_ = 0;
};

// A query level and those around it, innermost first: a chain kept on the stack of the walk
// that checks the levels.
struct LevelChain {
  const Level* level;
  const LevelChain* outer = nullptr;
  struct Iterator {
    const LevelChain* at;
    const Level* operator*() const noexcept { return at->level; }
    Iterator& operator++() noexcept {
      at = at->outer;
      return *this;
    }
    bool operator!=(const Iterator& other) const noexcept { return at != other.at; }
  };
  Iterator begin() const noexcept { return {this}; }
  Iterator end() const noexcept { return {nullptr}; }
};

// The source a column resolver attributes an unqualified column to, given its column form:
// the one source listing it, when it is listed once in all; else the single source whose
// columns are open. Sources whose columns cannot be computed take no part.
const LevelSource* attribute_column(const std::vector<LevelSource>& sources, std::string_view column_form);

// Where the reference walk found each column it resolved: the source and the position.
struct ColumnOrigin {
  const SourceFacts* facts = nullptr;
  std::uint32_t position = 0;
};

// What the reference walk leaves for the type and join checks of one statement.
struct StatementModel {
  std::deque<semantic::Scope> scopes;            // scope trees the levels point into
  std::deque<Level> levels;
  PointerMap<const Level*> level_of;          // SELECT node -> level
  PointerMap<ColumnOrigin> column_origins;    // column node -> where it resolved
  PointerMap<semantic::TypeFamily> alias_families;  // column bound to a SELECT-list alias -> its type

  void clear() noexcept {
    scopes.clear();
    levels.clear();
    level_of.clear();
    column_origins.clear();
    alias_families.clear();
  }
};

// What the stages need to know of a statement's shape, found in one walk: its nodes and its
// SELECTs in pre-order, and whether it holds a lambda, a set operation or a star.
struct StatementCensus {
  std::vector<const ast::Expression*> nodes;  // every node, in the same order
  std::vector<const ast::Expression*> selects;
  bool lambda = false;
  bool set_operation = false;
  bool star = false;
  bool expression_subquery = false;  // a subquery without alias, IN, EXISTS, ANY or ALL of a query
};
// Fills `census` (emptied first) from the statement.
void take_census(const ast::Expression& statement, StatementCensus& census);

// ---- stages ------------------------------------------------------------------------------

struct CheckSettings {
  bool strict = true;
  bool check_references = false;
  bool check_types = false;
  DialectType dialect = DialectType::Generic;
};

// Where a column reference was written: the offsets of its name's span, else of its own.
struct SpanKey {
  std::uint64_t start, end;
  bool operator==(const SpanKey&) const = default;
};
struct SpanKeyHash {
  std::size_t operator()(const SpanKey& key) const noexcept {
    return std::hash<std::uint64_t>{}(key.start * 0x9E3779B97F4A7C15ull ^ key.end);
  }
};
std::optional<SpanKey> span_key(const ast::Column& column);

// The alias references found by the reference checks -> the type each is bound to.
using AliasBindingMap = std::unordered_map<SpanKey, ast::DataType, SpanKeyHash>;

// Bound alias references become identifiers, or casts of them to the recorded type.
void apply_alias_bindings(ast::ExprPtr& tree, const AliasBindingMap& map);

// DML pseudo-tables (inserted, deleted, excluded) take the target's name as qualifier.
void bind_statement_pseudo_tables(ast::Expression& statement);

struct ReferenceInputs {
  const TableColumnMap& tables;
  const semantic::SchemaIndex& index;
  const CheckSettings& settings;
  SourceFactsCache& facts;
  ExpressionTypes* types;  // set when types are checked: alias references get typed bindings
};

// Table, column and DML target references of one statement against the schema. `tree`, when
// given, is the scope tree of a query statement, built already (it is moved into the model).
void check_statement_references(ast::ExprPtr& statement, const ReferenceInputs& inputs, StatementModel& model,
                                AliasBindingMap& bindings, std::vector<ValidationErrorInfo>& out,
                                semantic::Scope* tree = nullptr);

// Which parts of a query level may name the SELECT list's aliases in a dialect: later items
// (an earlier item's alias), WHERE, GROUP BY, HAVING, QUALIFY.
struct AliasClauses {
  bool later_items = false, where = false, group_by = false, having = false, qualify = false;
  bool any() const noexcept { return later_items || where || group_by || having || qualify; }
};
AliasClauses alias_clauses(DialectType dialect);

// Foreign keys: each resolved declaration as a link, and the findings about them.
struct ForeignKeyLink {
  std::string source_table, source_column, target_table, target_column;
  bool operator==(const ForeignKeyLink&) const = default;
};
std::vector<ForeignKeyLink> check_foreign_key_declarations(const semantic::ValidationSchema& schema,
                                                           const TableColumnMap& map, bool strict,
                                                           std::vector<ValidationErrorInfo>& out);

// The joins of the census's SELECTs.
void check_join_conditions(const StatementCensus& census, const TableColumnMap& map, const semantic::SchemaIndex& index,
                           const std::vector<ForeignKeyLink>& links, const StatementModel& model,
                           std::vector<ValidationErrorInfo>& out);

// `nodes`, when given, are the statement's nodes in pre-order (the census's, while the tree is
// as it was taken); else the statement is walked.
void check_types_in_statement(const ast::Expression& statement, const std::vector<const ast::Expression*>* nodes,
                              const TableColumnMap& map, const CheckSettings& settings,
                              const FunctionCatalogIndex* catalog, ExpressionTypes& types,
                              std::vector<ValidationErrorInfo>& out);

// The semantic rules with the call's source facts (validate passes none) and, when built
// already, the statement's scope tree.
std::vector<ValidationErrorInfo> check_semantic_rules_with(const ast::Expression& statement,
                                                           const StatementCensus& census, DialectType dialect,
                                                           const semantic::ValidationSchema* schema,
                                                           SourceFactsCache& facts, const semantic::Scope* tree = nullptr);

}  // namespace trelvane::validation
