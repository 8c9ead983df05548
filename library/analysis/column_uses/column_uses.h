// Column uses outside the SELECT list: filters, grouping, ordering, windows, join conditions,
// USING and NATURAL merges and set-operation filter branches, scope by scope.
#pragma once

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "analysis/records.h"
#include "semantic/resolver.h"
#include "semantic/schema_index.h"
#include "semantic/scope.h"

namespace trelvane::analysis {

// Each scope of the query as written, as resolution sees it (its query scope, the sources its
// own query names) with a resolver over it, made once for the statement: the confidence of
// the unqualified references and the column uses resolve through the same ones.
class WrittenScopes {
 public:
  struct Level {
    Level(const semantic::Scope& written, const semantic::SchemaIndex& schema);
    semantic::Scope scope;
    semantic::Resolver resolver;
    // Found while the confidence was collected: every source's columns are known (a list
    // that is not empty, no "*" in it). False where nobody looked.
    bool sources_known = false;
  };

  // `root` and `schema` outlive this. `columns_named_once`: no column name is listed by two
  // tables of the schema.
  WrittenScopes(const semantic::Scope& root, const semantic::SchemaIndex& schema, bool columns_named_once = false)
      : root_(root), schema_(schema), columns_named_once_(columns_named_once) {}
  const semantic::Scope& root() const noexcept { return root_; }
  const semantic::SchemaIndex& schema() const noexcept { return schema_; }
  // The level of a scope of the tree, made on first request.
  Level& level(const semantic::Scope& written);
  // Records, for every scope of the tree, the unqualified references that are ambiguous or
  // whose source cannot be known with the schema.
  void collect_column_confidence(SpanConfidenceMap& out);
  // Whether an unqualified name of the level may be uncertain: false when every
  // source's columns are known, no two sources list a name but a table read twice, and no name
  // read unqualified is one of such a table.
  bool may_record_confidence(Level& level) const;

 private:
  // The tables a level reads more than once, one per origin, when every source's columns are
  // known (the level then keeps that they are) and only those tables list a name twice.
  std::optional<std::vector<const semantic::IndexedTable*>> repeated_tables(Level& level) const;

  const semantic::Scope& root_;
  const semantic::SchemaIndex& schema_;
  bool columns_named_once_;
  // In the order first asked. A statement holds a few scopes, found by a scan; past
  // kScannedLevels they are found through `indexed_` (positions in `levels_`).
  static constexpr std::size_t kScannedLevels = 16, kFirstLevels = 8;
  std::vector<std::pair<const semantic::Scope*, std::unique_ptr<Level>>> levels_;
  std::unordered_map<const semantic::Scope*, std::size_t> indexed_;
};

// Appends the column uses of the whole query to context.column_uses. `written` holds the
// scope tree of the query as written (its nodes give paths and SQL texts), `analysed` is that
// of the qualified query (its lineage reaches base columns).
void collect_column_uses(QueryAnalysisContext& context, WrittenScopes& written, const semantic::Scope& analysed);
// The same tracing in `lineage`, a context that borrows `analysed` (its other traces stay).
void collect_column_uses(QueryAnalysisContext& context, WrittenScopes& written, const semantic::Scope& analysed,
                         lineage::LineageContext& lineage);

}  // namespace trelvane::analysis
