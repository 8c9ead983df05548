/*
 * Prepares a statement for analysis by running table qualification and then, where a schema is
 * given, column qualification on its result. Both routes take ownership of the tree, mark date
 * part words in it first and share one set of table options. A separate read-only test tells
 * whether a tree holds anything the schema-less route would change.
 */
#include "optimizer/qualify_for_analysis.h"

#include "optimizer/date_part_words.h"
#include "optimizer/qualify_tables.h"
#include "semantic/level_walk.h"

namespace trelvane::optimizer {
namespace {

using K = ast::Kind;

// Tables keep the names the user wrote; every source gets a name a column can be qualified by.
QualifyTablesOptions analysis_table_options(std::optional<DialectType> dialect) {
  // With no default database or catalog, table names gain no parts and CTE names need no tracking;
  // tables without an alias stay without one.
  return {.db = std::nullopt,
          .catalog = std::nullopt,
          .dialect = dialect,
          .canonicalize_table_aliases = false,
          .alias_unaliased_tables = false,
          .alias_unaliased_subqueries = true,
          .alias_prefix = "_",
          .table_paths_to_names = true,
          .set_operation_ctes = true,
          .expression_subqueries = true,
          .normalize_set_operation_subqueries = false};
}

bool is_unaliased_subquery(const ast::Expression* item) {
  while (item && item->kind() == K::Paren) item = item->as<ast::Paren>().this_.get();
  // An empty pair of parentheses ends the loop on null and counts as no subquery.
  return item && item->kind() == K::Subquery && !item->as<ast::Subquery>().alias;
}

// A column's dot whose head is a qualified column: s.t.a, c.s.t.a (or a field of one).
bool is_dotted_column(const ast::Expression& node) {
  // s.t.a is a dot with field a over the column t qualified by s; c.s.t.a has one more dot
  // between. A struct field t.col.f has the first shape too, so a match does not prove that a
  // table path will be replaced.
  if (node.kind() != K::Dot) return false;
  const ast::Expression* head = node.as<ast::DotAccess>().this_.get();
  if (head && head->kind() == K::Dot) head = head->as<ast::DotAccess>().this_.get();
  return head && head->kind() == K::Column && head->as<ast::Column>().table;
}

bool selects_unaliased_subquery(const ast::Select& select) {
  if (select.from)
    for (const ast::ExprPtr& item : select.from->expressions)
      if (is_unaliased_subquery(item.get())) return true;
  for (const ast::Join& join : select.joins)
    if (is_unaliased_subquery(join.this_.get())) return true;
  return false;
}

}  // namespace

QualifyResult qualify_for_analysis(ast::ExprPtr statement, const SchemaIndexLookup& schema,
                                   std::optional<DialectType> dialect, bool outputs_only, bool parts_marked) {
  // Settled before either pass, so that both compare names under the same dialect.
  if (!dialect) dialect = schema.dialect();
  // Must precede column qualification, which would otherwise take a word such as MINUTE for a
  // column.
  if (statement && !parts_marked) mark_date_part_words(*statement);
  const QualifyColumnsOptions columns{.replace_alias_references = true,
                                      .expand_wildcards = true,
                                      .allow_unresolved = true,
                                      .bare_columns = outputs_only ? BareColumns::InOutputs : BareColumns::Qualified,
                                      .infer_unknown_source = std::nullopt,
                                      .dialect = dialect};
  // Tables go first: columns of a derived table can only be qualified by the alias generated here.
  return qualify_columns(qualify_tables_in_tree(std::move(statement), analysis_table_options(dialect)), schema, columns);
}

bool needs_analysis_form(const ast::Expression& query) {
  return semantic::any_node(query, [](const ast::Expression& node) {
    return is_dotted_column(node) || (node.kind() == K::Select && selects_unaliased_subquery(node.as<ast::Select>())) ||
           writes_date_part_word(node);
  });
}

ast::ExprPtr analysis_form(ast::ExprPtr statement, std::optional<DialectType> dialect) {
  if (statement) mark_date_part_words(*statement);
  return qualify_tables_in_tree(std::move(statement), analysis_table_options(dialect));
}

}  // namespace trelvane::optimizer
