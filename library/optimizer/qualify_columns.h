// Column qualification: every column reference of a query names the source it comes from,
// join conditions are written out, stars listed and every output column named. One query
// scope (a SELECT or set operation) at a time; every query nested in it is qualified by its
// own call, which sees the scopes of the queries around it and the CTEs visible to it.
#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string_view>
#include <string>
#include <utility>
#include <vector>

#include "ast/expression.h"
#include "core/dialect_type.h"
#include "core/keyed_list.h"
#include "core/resolution_errors.h"
#include "optimizer/schema_lookup.h"
#include "semantic/resolver.h"
#include "semantic/scope.h"
#include "semantic/source_columns.h"

namespace trelvane::optimizer {

enum class BareColumns : std::uint8_t { Qualified, InOutputs, AsWritten };

struct QualifyColumnsOptions {
  bool replace_alias_references = false;  // references to projection aliases become the aliased expressions
  bool expand_wildcards = false;          // stars become the columns of their sources
  bool allow_unresolved = false;          // unresolvable or ambiguous references pass without error
  // Where bare columns are qualified and alias references expanded, for a caller that reads the
  // outputs alone: under InOutputs only in the projections (WHERE, GROUP BY, HAVING, QUALIFY,
  // ORDER BY and join conditions keep theirs as written, and the queries nested there are
  // qualified AsWritten), under AsWritten nowhere. Qualified columns are still checked, stars
  // listed and nested queries qualified, so the same statements fail.
  BareColumns bare_columns = BareColumns::Qualified;
  // Lets an unresolved column go to the only source whose columns are unknown; absent: the
  // schema's is_empty answer.
  std::optional<bool> infer_unknown_source{};
  std::optional<DialectType> dialect{};  // for CTE names; absent: the schema's dialect
};

// The CTEs visible to a query, by name. Entries point into the WITH clauses of the queries
// being qualified, which the calls that qualify them hold until they return.
class CteMap {
 public:
  // The CTE hides every visible entry whose name normalizes alike (keep-case on). Its columns
  // are worked out here, under the schema's resolution dialect, once for every scope that
  // reads it.
  void enter(const ast::Cte& cte, DialectType dialect, DialectType resolution);
  // Adds the visible CTEs a table of that name may stand for (ASCII case ignored, as scopes
  // look them up), in the order they were entered; whether any CTE had that name.
  bool add_named(std::string_view table, semantic::CteSources& sources) const;
  bool empty() const noexcept { return visible_ == 0; }

 private:
  struct Entry {
    std::string name;
    semantic::ScopeSource source;
    // Shared by the copies of the map that nested WITH clauses make; the source points at it.
    std::shared_ptr<const semantic::SourceColumns> columns;
    bool hidden = false;
    std::size_t next_folded = 0;  // the next entry whose name lowercases alike + 1; 0 ends the chain
  };
  // The first and last entry of the names that lowercase alike.
  struct Folded {
    std::size_t first = 0;
    std::size_t last = 0;
  };
  // A WITH has a few CTEs: they are found down lists, without a hash node and a vector each.
  std::vector<Entry> entries_;
  KeyedList<std::string, std::size_t, 12> latest_;  // normalized name -> its one visible entry
  KeyedList<std::string, Folded, 12> folded_;       // ASCII-lowercased name -> its entries
  std::size_t visible_ = 0;
};

// The scopes of the queries around the one being qualified, innermost first. Each lives in
// the frame of the call that qualifies its query, so a nested call only reads it, through
// the resolver of that query when there is one: correlated references ask it what it has
// worked out already.
struct EnclosingScope {
  const semantic::Scope& scope;
  const EnclosingScope* outer = nullptr;
  semantic::Resolver* resolver = nullptr;  // over `scope`, as the query's own references use it
  // Whether every source name of `scope` is its own source form, once a nested query asked.
  mutable std::optional<bool> plain_sources{};
};

// What a nested qualification receives besides its query.
struct QualifyContext {
  const SchemaIndexLookup& schema;
  QualifyColumnsOptions options;
  const CteMap& ctes;
  const EnclosingScope* enclosing = nullptr;
};

using QualifyResult = std::expected<ast::ExprPtr, QualifyColumnsError>;

// Qualifies one expression: a SELECT or set operation as a whole, anything else by
// qualifying every query inside it. Consumes the expression. Continues on a fresh stack
// segment when the stack runs low, so nested queries of any depth are safe.
QualifyResult qualify_columns_guarded(ast::ExprPtr expression, const QualifyContext& context);
QualifyResult qualify_columns(ast::ExprPtr expression, const QualifyContext& context);

// A whole statement: no CTEs from outside, no enclosing queries.
QualifyResult qualify_columns(ast::ExprPtr expression, const SchemaIndexLookup& schema,
                              const QualifyColumnsOptions& options);

}  // namespace trelvane::optimizer
