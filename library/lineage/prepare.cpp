// Preparing a statement for lineage: the query is taken out of the statement that holds it,
// and, in queries with a WITH clause, stars are replaced by the columns of their sources
// wherever the CTE definitions (or the schema) tell them.
#include <algorithm>
#include <utility>

#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/stack_growth.h"
#include "core/text_case.h"
#include "core/text_map.h"
#include "lineage/context.h"
#include "lineage/expand_wildcards.h"
#include "optimizer/annotate_types.h"
#include "optimizer/qualify_for_analysis.h"
#include "semantic/identifier_names.h"
#include "semantic/lambda_binding.h"
#include "semantic/level_walk.h"
#include "semantic/scope.h"

namespace trelvane::lineage {
namespace {

using K = ast::Kind;
// Column names keep their quotes: a star's column must name what the source's column names.
using ColumnNames = std::vector<ast::Identifier>;
using CteColumns = TextMap<ColumnNames>;
using ColumnPairs = std::vector<std::pair<std::string, ast::Identifier>>;  // (source visible name, column)

// Gives the slot where a WITH clause sits, not the clause: the slot may be empty, and the result
// is null for kinds that have no slot. A parenthesised query is such a kind, so callers peel the
// parentheses off first.
const ast::OptionalBox<ast::With>* with_of(const ast::Expression& query) {
  if (query.kind() == K::Select) return &query.as<ast::Select>().with;
  if (is_set_operation_kind(query.kind()))
    return semantic::visit_set_operation(query, [](const auto& op) { return &op.with; });
  return nullptr;
}

// The cast only gives back the mutability the argument came with, so the choice by kind is written
// once, in the const overload.
ast::OptionalBox<ast::With>* with_of(ast::Expression& query) {
  return const_cast<ast::OptionalBox<ast::With>*>(with_of(std::as_const(query)));
}

// Looks through parentheses and into both branches of a set operation, so (WITH c AS (...) SELECT
// ...) UNION SELECT ... counts although the UNION has no clause of its own. Subquery nodes and the
// insides of a SELECT are not searched.
bool has_with_clause(const ast::Expression& query) {
  if (query.kind() == K::Select) return query.as<ast::Select>().with.has_value();
  if (query.kind() == K::Paren) {
    const auto& inner = query.as<ast::Paren>().this_;
    return inner && with_stack_growth([&] { return has_with_clause(*inner); });
  }
  if (!is_set_operation_kind(query.kind())) return false;
  return semantic::visit_set_operation(query, [](const auto& op) {
    if (op.with.has_value()) return true;
    // A chain of set operations nests one level for each operator, so the recursion runs under the
    // stack growth helper.
    return with_stack_growth(
        [&] { return (op.left && has_with_clause(*op.left)) || (op.right && has_with_clause(*op.right)); });
  });
}

// Every SELECT of a query through parentheses, subqueries and set-operation branches.
template <class Node, class F>
void for_each_select(Node& query, F&& f) {
  // An explicit stack keeps long UNION chains off the call stack. A SELECT is handed to f and not
  // entered, so queries in its FROM or WHERE are not visited.
  std::vector<Node*> stack{&query};
  while (!stack.empty()) {
    Node* node = stack.back();
    stack.pop_back();
    switch (node->kind()) {
      case K::Paren:
        if (auto& inner = node->template as<ast::Paren>().this_) stack.push_back(inner.get());
        break;
      case K::Subquery:
        if (auto& inner = node->template as<ast::Subquery>().this_) stack.push_back(inner.get());
        break;
      case K::Union:
      case K::Intersect:
      case K::Except:
        semantic::visit_set_operation(*node, [&](const auto& op) {
          // Right is pushed before left so that left is popped first. SELECTs are therefore
          // visited in written order, and expand_query_stars counts on the first one being the
          // leftmost.
          if (op.right) stack.push_back(op.right.get());
          if (op.left) stack.push_back(op.left.get());
        });
        break;
      case K::Select: f(node->template as<ast::Select>()); break;
      default: break;
    }
  }
}

// Tells whether a CTE body names itself as a source: expand_cte_stars passes the CTE's own key.
// Keys are compared in match form, the same form the CTE map is keyed by.
bool query_reads_source(const ast::Expression& query, std::string_view key) {
  bool reads = false;
  for_each_select(query, [&](const ast::Select& select) {
    for (const StarSource& source : list_star_sources(select)) reads = reads || source.match_key == key;
  });
  return reads;
}

// An empty result means the columns are unknown, not that the table has none. Callers then leave
// the star as it was written.
std::optional<ColumnNames> schema_table_columns(const optimizer::SchemaLookup* schema, std::string_view table) {
  if (!schema || table.empty()) return std::nullopt;
  auto names = schema->column_names(table);
  // A list that is empty or holds "*" does not tell the full set of columns, so it counts as
  // unknown instead of giving a partial expansion.
  if (!names || names->empty() || std::find(names->begin(), names->end(), "*") != names->end()) return std::nullopt;
  ColumnNames columns;
  columns.reserve(names->size());
  for (std::string& name : *names) columns.push_back(make_identifier(std::move(name)));
  return columns;
}

// The CTE map is asked before the schema, so a CTE hides a schema table of the same name. The two
// lookups use different names: the match key for CTEs, the full name for tables.
std::optional<ColumnNames> columns_of(const StarSource& source, const CteColumns& ctes,
                                      const optimizer::SchemaLookup* schema) {
  if (auto it = ctes.find(source.match_key); it != ctes.end()) return it->second;
  return schema_table_columns(schema, source.full_name);
}

void add_pairs(ColumnPairs& out, const StarSource& source, const ColumnNames& columns) {
  for (const ast::Identifier& column : columns) out.emplace_back(source.visible_name, column);
}

// Lists the columns one star stands for, or nothing when they can't be told. A qualified star
// takes a single source, while a bare star needs every source known: with a(x, y) and b(z) it
// gives a.x, a.y, b.z, and if b is unknown it gives nothing.
std::optional<ColumnPairs> star_source_columns(const ast::Identifier* qualifier, const std::vector<StarSource>& sources,
                                               const CteColumns& ctes, const optimizer::SchemaLookup* schema) {
  ColumnPairs pairs;
  if (qualifier) {
    const std::string key = match_key_of(qualifier->name, qualifier->quoted);
    for (const StarSource& source : sources) {
      // A qualifier may fit either the source's match key or its visible name in lower case.
      if (source.match_key != key && ascii_lowercase(source.visible_name) != key) continue;
      // A matching source that can't be expanded ends the search at once, while one whose columns
      // are merely unknown lets the loop go on to the next match.
      if (source.not_expandable) return std::nullopt;
      if (auto columns = columns_of(source, ctes, schema)) {
        add_pairs(pairs, source, *columns);
        return pairs;
      }
    }
    return std::nullopt;
  }
  for (const StarSource& source : sources) {
    auto columns = source.not_expandable ? std::nullopt : columns_of(source, ctes, schema);
    // Listing only the known sources would silently lose the columns of the others, so one unknown
    // source keeps the whole star.
    if (!columns) return std::nullopt;
    add_pairs(pairs, source, *columns);
  }
  return pairs;
}

ast::ExprPtr qualified_column(const ast::Identifier& column, const ast::Identifier& table) {
  ast::ExprPtr made = make_source_column(column.name, &table);
  // The source column is made from the bare name text, so the quoting has to be carried over
  // separately. Without it a quoted "Id" would turn into an unquoted Id.
  made->as<ast::Column>().name.quoted = column.quoted;
  return made;
}

// The output name of a projection together with its quoting, or nothing when the projection has no
// output name.
std::optional<ast::Identifier> output_identifier(const ast::Expression& projection) {
  auto name = projection_output_name(projection);
  if (!name) return std::nullopt;
  ast::Identifier id = make_identifier(std::move(*name));
  id.quoted = projection_output_quoted(projection);
  return id;
}

// Null entries in the select list are passed over.
bool lists_star(const ast::Select& select) {
  return std::any_of(select.expressions.begin(), select.expressions.end(),
                     [](const ast::ExprPtr& e) { return e && is_star_projection(*e); });
}

// Whether a SELECT of the query lists a star, the only thing star expansion changes.
bool selects_list_star(const ast::Expression& query) {
  bool found = false;
  for_each_select(query, [&](const ast::Select& select) { found = found || lists_star(select); });
  return found;
}

// Replaces the SELECT's stars whose sources' columns are known; the SELECT's output names.
ColumnNames expand_select_stars(ast::Select& select, const CteColumns& ctes, const optimizer::SchemaLookup* schema) {
  ColumnNames names;
  // With no star the select list stays untouched and only its names are gathered. Outputs without
  // a name are left out, so the result can be shorter than the list.
  if (!lists_star(select)) {
    for (const OutputColumn& out : list_projection_outputs(select))
      if (out.name) {
        names.push_back(make_identifier(*out.name));
        names.back().quoted = out.quoted;
      }
    return names;
  }
  // Sources are listed once, before any projection is moved, and serve every star of this SELECT.
  const std::vector<StarSource> sources = list_star_sources(select);
  std::vector<ast::ExprPtr> projections;
  for (ast::ExprPtr& item : select.expressions) {
    // A star comes in two shapes: a column whose name is "*", or a Star node with an optional
    // table. Both are handled, and the shape decides below how the new columns are qualified.
    const bool column_star = item && item->kind() == K::Column && item->as<ast::Column>().name.name == "*";
    const bool star = item && item->kind() == K::Star;
    if (!column_star && !star) {
      if (auto name = item ? output_identifier(*item) : std::nullopt) names.push_back(std::move(*name));
      // Projections are moved out one by one, so select.expressions holds emptied pointers until
      // the new list replaces it after the loop.
      projections.push_back(std::move(item));
      continue;
    }
    const auto& table = column_star ? item->as<ast::Column>().table : item->as<ast::Star>().table;
    auto pairs = star_source_columns(table ? &*table : nullptr, sources, ctes, schema);
    if (!pairs) {
      // An unresolved star keeps its place and hands on "*" as its name. If c is SELECT * over an
      // unknown table, a later SELECT * FROM c then becomes c.*, still a star but now tied to its
      // source.
      names.push_back(make_identifier("*"));
      projections.push_back(std::move(item));
      continue;
    }
    for (const auto& [visible, column] : *pairs) {
      // t.* keeps its qualifier as written; a star's columns name their source.
      projections.push_back(column_star ? qualified_column(column, *table)
                                        : qualified_column(column, make_identifier(visible)));
      // The name recorded is the source column's own, quoting included, so CTEs further down can
      // expand over this one.
      names.push_back(column);
    }
  }
  select.expressions = std::move(projections);
  return names;
}

// Expands every SELECT of the query but returns the names of the first, since a set operation
// takes its column names from its left branch: SELECT a ... UNION SELECT b ... gives a. The result
// is empty when the query has no SELECT to visit.
std::optional<ColumnNames> expand_query_stars(ast::Expression& query, const CteColumns& ctes,
                                              const optimizer::SchemaLookup* schema) {
  std::optional<ColumnNames> first;
  for_each_select(query, [&](ast::Select& select) {
    ColumnNames names = expand_select_stars(select, ctes, schema);
    if (!first) first = std::move(names);
  });
  return first;
}

// Works in place. CTE bodies are expanded in the order they are written, each adding its column
// names to a map, and the main query comes last, so that a star over a CTE can be replaced from
// the map.
void expand_cte_stars(ast::Expression& statement, const optimizer::SchemaLookup* schema) {
  ast::Expression* top = &statement;
  while (top->kind() == K::Prepare && top->as<ast::PrepareStatement>().statement)
    top = top->as<ast::PrepareStatement>().statement.get();
  // top stays at the outer wrapper for the final expansion, which sees through wrappers itself.
  // query goes on to the inner node, because only that one has a WITH slot.
  ast::Expression* query = top;
  while ((query->kind() == K::Paren && query->as<ast::Paren>().this_) ||
         (query->kind() == K::Subquery && query->as<ast::Subquery>().this_))
    query = query->kind() == K::Paren ? query->as<ast::Paren>().this_.get() : query->as<ast::Subquery>().this_.get();
  ast::OptionalBox<ast::With>* with = with_of(*query);
  // Only the WITH clause of the outermost query is used. A clause found solely inside a
  // set-operation branch leaves the statement as it is.
  if (!with || !with->has_value()) return;
  // Stars are looked for in the main query and in each CTE body first, so that a statement without
  // them is left alone.
  bool star = selects_list_star(*top);
  for (const ast::Cte& cte : (*with)->ctes) star = star || (cte.this_ && selects_list_star(*cte.this_));
  if (!star) return;
  // A body sees only the CTEs entered before it. In WITH a AS (...), b AS (SELECT * FROM a), the
  // columns of a are already in the map when b is reached.
  CteColumns ctes;
  const bool recursive = (*with)->recursive;
  for (ast::Cte& cte : (*with)->ctes) {
    if (!cte.this_) continue;
    const std::string key = match_key_of(cte.alias.name, cte.alias.quoted);
    // While a recursive CTE is being expanded its own columns are not in the map yet, so a star
    // over itself could not be answered from its definition.
    const bool reads_itself = recursive && query_reads_source(*cte.this_, key);
    if (!cte.columns.empty()) {
      if (!reads_itself) expand_query_stars(*cte.this_, ctes, schema);
      // A declared column list renames the body's outputs: for c(x, y) AS (SELECT * FROM t), a
      // star over c gives x and y whatever t calls them. The names returned by the body are
      // therefore dropped.
      ctes[key] = ColumnNames(cte.columns.begin(), cte.columns.end());
      continue;
    }
    // A self-reading CTE without a column list stays as written and gets no entry in the map.
    if (reads_itself) continue;
    if (auto names = expand_query_stars(*cte.this_, ctes, schema)) ctes[key] = std::move(*names);
  }
  expand_query_stars(*top, ctes, schema);
}

// The query a statement produces its columns with, the pointer holding it (null when the
// query is the statement itself), and the WITH clause of an INSERT or CREATE TABLE AS around
// it, which the query takes over when it has none of its own.
struct StatementQuery {
  ast::Expression* query = nullptr;
  ast::ExprPtr* holder = nullptr;
  ast::OptionalBox<ast::With>* outer_with = nullptr;
};

// Unwraps PREPARE, CREATE VIEW and upsert nodes until it meets a query, an INSERT or a CREATE
// TABLE. For PREPARE around INSERT ... SELECT, the query is the SELECT and the holder is the
// INSERT's query pointer. The pointers returned point into the statement, so they hold only while
// it is alive.
StatementQuery find_statement_query(ast::Expression& statement) {
  ast::Expression* node = &statement;
  ast::ExprPtr* holder = nullptr;
  while (true) {
    ast::ExprPtr* inner = nullptr;
    switch (node->kind()) {
      case K::Prepare: inner = &node->as<ast::PrepareStatement>().statement; break;
      case K::CreateView: inner = &node->as<ast::CreateView>().query; break;
      case K::Upsert: inner = &node->as<ast::Upsert>().source; break;
      case K::Insert: {
        auto& insert = node->as<ast::Insert>();
        // An INSERT without a query is itself the result, and its WITH clause is not offered to
        // anyone.
        if (!insert.query) return {node, holder};
        return {insert.query.get(), &insert.query, insert.with.has_value() ? &insert.with : nullptr};
      }
      case K::CreateTable: {
        auto& create = node->as<ast::CreateTable>();
        if (!create.as_select) return {node, holder};
        return {create.as_select.get(), &create.as_select, create.with_cte.has_value() ? &create.with_cte : nullptr};
      }
      default: return {node, holder};
    }
    // A wrapper that holds nothing ends the walk and is returned itself, so query is not null.
    if (!*inner) return {node, holder};
    holder = inner;
    node = inner->get();
  }
}

// The WITH clause a query takes the outer one into, if it has none of its own.
ast::OptionalBox<ast::With>* empty_with_of(ast::Expression& query) {
  ast::Expression* inner = &query;
  while (inner->kind() == K::Paren && inner->as<ast::Paren>().this_) inner = inner->as<ast::Paren>().this_.get();
  ast::OptionalBox<ast::With>* own = with_of(*inner);
  // Null covers both a query with no WITH slot and one whose slot is taken. In the second case the
  // query's own clause stays and the outer one is not merged in.
  return own && !own->has_value() ? own : nullptr;
}

// Searches the whole tree, nested queries included, so it is broader than selects_list_star. It
// only decides whether a copy is worth making; expand_cte_stars makes its own, narrower check.
bool has_star(const ast::Expression& query) {
  semantic::TreeWalk walk(query);
  while (const ast::Expression* node = walk.next())
    if (node->kind() == K::Star || (node->kind() == K::Column && node->as<ast::Column>().name.name == "*")) return true;
  return false;
}

// Whether the query reads a FROM or JOIN item named by IDENTIFIER('...'): only then is it copied
// to be named.
bool reads_identifier_call(const ast::Expression& query) {
  semantic::TreeWalk walk(query);
  while (const ast::Expression* node = walk.next())
    if (semantic::identifier_call_text(*node)) return true;
  return false;
}

// The first call copies the query and points prepared.query at the copy; later calls return that
// same copy. Code that moves prepared.owned into a rewrite must set both members again afterwards.
ast::Expression& owned_copy(PreparedStatement& prepared) {
  if (!prepared.owned) {
    prepared.owned = copy_node(*prepared.query);
    prepared.query = prepared.owned.get();
  }
  return *prepared.owned;
}

// With a schema: columns qualified and stars listed against it, types annotated (unless left
// out), then the stars the qualification left expanded through the CTE definitions.
Result<PreparedStatement> prepare_with_schema(PreparedStatement prepared, const optimizer::SchemaIndexLookup& schema,
                                              std::optional<DialectType> dialect, NodeTypes types) {
  // Qualification consumes the tree it is given, so the caller's statement must not be the one
  // passed in.
  owned_copy(prepared);
  auto qualified =
      optimizer::qualify_for_analysis(std::move(prepared.owned), schema, dialect, types == NodeTypes::OutputsOnly);
  if (!qualified)
    return std::unexpected<ErrorHandle>(
        SqlError::internal("Lineage qualification failed with schema: " + qualified.error().display()));
  prepared.owned = std::move(*qualified);
  // The rewrite may return another root, and the old pointer would then be left pointing at the
  // tree that was moved away.
  prepared.query = prepared.owned.get();
  if (types == NodeTypes::Annotated) optimizer::annotate_types_in_tree(*prepared.owned, &schema, dialect);
  expand_cte_stars(*prepared.owned, &schema);
  return prepared;
}

// The preparation both entries share once the query stands alone.
Result<PreparedStatement> finish_preparation(PreparedStatement prepared, const optimizer::SchemaIndexLookup* schema,
                                             std::optional<DialectType> dialect, NodeTypes types, bool lambda_free) {
  // A lambda parameter, or a name a ClickHouse WITH gives a value, is no column of a table: the
  // copy traced has it bound.
  const DialectType binding = dialect.value_or(DialectType::Generic);
  // The tree is searched before owned_copy is called, so a query without such names is not copied
  // on their account.
  if (semantic::names_tables_by_identifier_call(binding) && reads_identifier_call(*prepared.query)) {
    std::vector<const ast::Expression*> unnamed;  // tables known only at run time: no source
    semantic::name_identifier_tables(owned_copy(prepared), unnamed);
  }
  // lambda_free lets a caller who knows there are no lambdas skip that search. Names given a value
  // by WITH are still looked for.
  if ((!lambda_free && semantic::contains_lambda(*prepared.query)) ||
      semantic::contains_with_value(*prepared.query, binding)) {
    owned_copy(prepared);
    prepared.owned = semantic::bind_lambda_parameters(std::move(prepared.owned), binding);
    prepared.query = prepared.owned.get();
  }
  // With a schema the work ends here: qualification takes the place of the analysis form and the
  // star expansion below.
  if (schema) return prepare_with_schema(std::move(prepared), *schema, dialect, types);
  if (optimizer::needs_analysis_form(*prepared.query)) {
    owned_copy(prepared);
    prepared.owned = optimizer::analysis_form(std::move(prepared.owned), dialect);
    prepared.query = prepared.owned.get();
  }
  // Only a query with a WITH clause has its stars expanded here, on a copy of its own.
  if (has_with_clause(*skip_parens(prepared.query)) && has_star(*prepared.query))
    expand_cte_stars(owned_copy(prepared), nullptr);
  // When no step needed a change, owned is still null for a borrowed statement and query points
  // into the caller's tree, which must then outlive the result.
  return prepared;
}

}  // namespace

// Changes the statement in place. The schema may be null, and then only CTE definitions supply
// columns.
void expand_query_wildcards(ast::Expression& statement, const optimizer::SchemaLookup* schema) {
  expand_cte_stars(statement, schema);
}

Result<PreparedStatement> prepare_lineage_statement(const ast::Expression& statement,
                                                    const optimizer::SchemaIndexLookup* schema,
                                                    std::optional<DialectType> dialect) {
  return prepare_lineage_statement(statement, schema, dialect, NodeTypes::Annotated);
}

Result<PreparedStatement> prepare_lineage_statement(const ast::Expression& statement,
                                                    const optimizer::SchemaIndexLookup* schema,
                                                    std::optional<DialectType> dialect, NodeTypes types,
                                                    bool lambda_free) {
  // Only read here: a copy is made before anything changes.
  const StatementQuery found = find_statement_query(const_cast<ast::Expression&>(statement));
  PreparedStatement prepared{nullptr, found.query};
  // The slot is looked up twice on purpose: first in the caller's tree, to learn whether a copy is
  // needed at all, then in the copy, which is the one written to. The outer clause is copied
  // because the statement is const.
  if (found.outer_with && empty_with_of(*found.query)) *empty_with_of(owned_copy(prepared)) = *found.outer_with;
  return finish_preparation(std::move(prepared), schema, dialect, types, lambda_free);
}

Result<PreparedStatement> prepare_lineage_statement(ast::ExprPtr statement, const optimizer::SchemaIndexLookup* schema,
                                                    std::optional<DialectType> dialect, NodeTypes types,
                                                    bool lambda_free) {
  const StatementQuery found = find_statement_query(*statement);
  PreparedStatement prepared;
  // Only the query is moved out when something holds it. The rest of the statement stays alive to
  // the end of the call, so outer_with, which points into it, can still be moved from below.
  prepared.owned = found.holder ? std::move(*found.holder) : std::move(statement);
  prepared.query = prepared.owned.get();
  if (found.outer_with)
    if (auto* with = empty_with_of(*prepared.owned)) *with = std::move(*found.outer_with);
  return finish_preparation(std::move(prepared), schema, dialect, types, lambda_free);
}

Result<LineageTree> prepare_lineage_tree(ast::ExprPtr statement, const optimizer::SchemaIndexLookup* schema,
                                         std::optional<DialectType> dialect, NodeTypes types,
                                         bool expression_subqueries, bool lambda_free) {
  // The whole Result is handed on, so a failed preparation also goes through lineage_tree_of.
  return lineage_tree_of(prepare_lineage_statement(std::move(statement), schema, dialect, types, lambda_free), dialect,
                         expression_subqueries);
}

}  // namespace trelvane::lineage
