// Column lineage: where an output column of one statement comes from, as a tree of steps
// through CTEs, derived tables, set operations, stars, PIVOT/UNPIVOT and table-valued sources
// down to base-table columns; the output columns of a query; the tables one column reads.
//
// Nodes live in the arena of the context that built them and point into the prepared
// statement, which the result keeps: a step reached twice on the same terms is one shared
// node, so the tree is a DAG whose size grows with the query, not with the number of paths.
#pragma once

#include <cstdint>
#include <memory>
#include <memory_resource>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "core/dialect_type.h"
#include "core/sql_error.h"
#include "semantic/scope.h"

namespace trelvane::optimizer {
class SchemaIndexLookup;
}

namespace trelvane::lineage {

using LineageSourceKind = semantic::SourceKind;

enum class SetOperator : std::uint8_t { Union, Intersect, Except };

// "union", "intersect", "except".
std::string_view set_operator_text(SetOperator op) noexcept;

struct SetBranch {
  SetOperator op = SetOperator::Union;
  std::uint64_t ordinal = 0;  // position of the branch among the set operation's branches
  bool all = false;
};

struct LineageNode {
  std::string name;
  const ast::Expression* expression = nullptr;  // the projection, column reference or star
  const ast::Expression* source = nullptr;      // the scope's query, a source item, or a null node
  // A node of a context's arena keeps this list in the arena's memory, freed with it at once.
  std::pmr::vector<const LineageNode*> downstream;
  std::string source_name;
  LineageSourceKind source_kind = LineageSourceKind::Unknown;
  // A CTE's column its known output columns do not list: the leaf names it, but reads nothing.
  bool missing_column = false;
  std::optional<std::string> source_alias;
  std::optional<SetBranch> set_branch;
  std::string reference_node_name;
};

struct LineageContext;

// A statement's query as lineage reads it: the query inside the caller's statement, or a copy
// of it that preparation changed (owned here).
struct PreparedStatement {
  ast::ExprPtr owned;
  const ast::Expression* query = nullptr;
};

// A lineage result: the prepared statement, the context whose arena holds the nodes, the root.
// Its nodes may point into the statement it was built from, which must outlive it.
struct LineageTree {
  PreparedStatement statement;
  std::unique_ptr<LineageContext> context;
  const LineageNode* root = nullptr;

  LineageTree();
  LineageTree(LineageTree&&) noexcept;
  LineageTree& operator=(LineageTree&&) noexcept;
  ~LineageTree();
};

// The dialect Generic stands for "none given": names then compare lower-cased unless quoted.
// Lambda parameters are bound before the trace; a caller whose parse built no lambda (see
// ast::lambdas_built) says `lambda_free`, and the statement is not searched for one.
Result<LineageTree> build_lineage(std::string_view column, const ast::Expression& statement, DialectType dialect,
                                  bool lambda_free = false);
Result<LineageTree> build_lineage_at(std::uint64_t ordinal, const ast::Expression& statement, DialectType dialect,
                                     bool lambda_free = false);
// The same on the statement qualified and typed against the schema first; without a dialect
// (Generic), qualification takes the schema's.
Result<LineageTree> build_lineage_with_schema(std::string_view column, const ast::Expression& statement,
                                              const optimizer::SchemaIndexLookup& schema, DialectType dialect,
                                              bool lambda_free = false);
Result<LineageTree> build_lineage_at_with_schema(std::uint64_t ordinal, const ast::Expression& statement,
                                                 const optimizer::SchemaIndexLookup& schema, DialectType dialect,
                                                 bool lambda_free = false);

// The statement prepared (against the schema, when given) and its scopes flattened, the root
// left null: each `trace_output_column` on its context traces one more output column, and
// steps that several columns reach are built once.
Result<LineageTree> prepare_lineage_tree(const ast::Expression& statement, const optimizer::SchemaIndexLookup* schema,
                                         std::optional<DialectType> dialect);

// Whether preparation against a schema types the query. A caller that reads only names,
// sources and kinds from the nodes (never an expression's type) may leave the types out:
// the trees are the same otherwise, as neither the tracer nor the generator reads types.
// A caller that also reads nothing of a node's query but the columns it traces (no source
// text) may leave out the qualification of the clauses that make no output column: WHERE,
// GROUP BY, HAVING, QUALIFY, ORDER BY and join conditions keep their bare columns as written,
// which a trace never reads; the same statements fail to qualify.
enum class NodeTypes : std::uint8_t { Annotated, Omitted, OutputsOnly };
Result<LineageTree> prepare_lineage_tree(const ast::Expression& statement, const optimizer::SchemaIndexLookup* schema,
                                         std::optional<DialectType> dialect, NodeTypes types,
                                         bool lambda_free = false);
// The same on a statement the caller hands over: its query is taken out of it, not copied. A
// caller that knows the statement holds no expression subquery (a subquery without alias, IN,
// EXISTS, ANY or ALL of a query) may say so, and its scopes do not look for one: preparation
// makes none.
Result<LineageTree> prepare_lineage_tree(ast::ExprPtr statement, const optimizer::SchemaIndexLookup* schema,
                                         std::optional<DialectType> dialect, NodeTypes types,
                                         bool expression_subqueries = true, bool lambda_free = false);

// Each tree node the tree's expressions and sources hold, taken as a step of the budget: a
// caller that writes them out whole (each shared one once) writes a set operation's or a
// derived table's query again at every level below it, which for a UNION chain grows with the
// square of its branches. Past the step budget, its error: the written result stays below
// about that many tree nodes. Counted apart from the trace's own steps, which a kept context
// adds up over the calls that share it.
Result<void> charge_written_nodes(const LineageNode& root);

// The bare names of the tables the tree's table steps read, each once.
void collect_source_tables(const LineageNode& root, std::set<std::string>& out);

// ---- output columns -----------------------------------------------------------------------

struct OutputColumn {
  enum class Kind : std::uint8_t { Named, Unnamed, Wildcard };
  Kind kind = Kind::Named;
  std::optional<std::string> name;      // named: the name; wildcard: the qualifier, if any
  std::optional<std::uint64_t> ordinal;  // wildcard: the start ordinal
  std::size_t projection = 0;            // index in the SELECT list it comes from
  bool quoted = false;                   // named: whether the name is written in quotes
};

struct OutputColumnList {
  std::vector<OutputColumn> columns;
  bool ordinal_complete = true;
};

// The statement's query made explicit for lineage: taken out of INSERT, CREATE TABLE AS,
// CREATE VIEW, UPSERT and PREPARE, with stars expanded where a WITH clause tells the sources'
// columns. With a schema, the query is first qualified against it (in `dialect`, else the
// schema's) and typed, and the schema tells columns too. The caller's statement is never changed.
Result<PreparedStatement> prepare_lineage_statement(const ast::Expression& statement,
                                                    const optimizer::SchemaIndexLookup* schema,
                                                    std::optional<DialectType> dialect);
Result<PreparedStatement> prepare_lineage_statement(const ast::Expression& statement,
                                                    const optimizer::SchemaIndexLookup* schema,
                                                    std::optional<DialectType> dialect, NodeTypes types,
                                                    bool lambda_free = false);
Result<PreparedStatement> prepare_lineage_statement(ast::ExprPtr statement, const optimizer::SchemaIndexLookup* schema,
                                                    std::optional<DialectType> dialect, NodeTypes types,
                                                    bool lambda_free = false);

Result<OutputColumnList> list_output_columns(const ast::Expression& prepared, DialectType dialect);

// ---- for query analysis ---------------------------------------------------------------------
// (lineage/context.h defines the context; the scopes' tree must outlive it.)

// A context over `scope` (moved in) whose nodes carry null sources; the CTE scopes of the
// enclosing queries that the scope names are copied in and visible.
std::unique_ptr<LineageContext> build_lineage_context(semantic::Scope scope, const std::vector<semantic::Scope>& outer_ctes,
                                                      DialectType dialect);
// The same over a scope tree that outlives the context, which reads it in place.
std::unique_ptr<LineageContext> borrow_lineage_context(const semantic::Scope& tree, DialectType dialect);
// The lineage of table.column as the context's root scope sees it, the column quoted or not.
const LineageNode& trace_table_column(LineageContext& context, std::string_view table, std::string_view column,
                                      bool quoted = false);
// The lineage of one output column of the context's root scope.
Result<const LineageNode*> trace_output_column(LineageContext& context, const ColumnTarget& target);

}  // namespace trelvane::lineage
