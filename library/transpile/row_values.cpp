/*
 * Turns an equality between a row value and a query into one scalar subquery. The row may stand on
 * either side; the helpers find both sides, compare their widths and give the query an alias with
 * named columns. A CASE over those columns yields 1, 0 or NULL, which the outer cast makes a
 * boolean. A node that does not fit this shape comes back untouched.
 */
#include "transpile/row_values.h"

#include <optional>
#include <string>
#include <vector>

#include "ast/ast_records.h"
#include "core/compound_builders.h"
#include "core/names.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/text_case.h"

namespace trelvane::transpile {
namespace {

using namespace ast;

// The result points into the node's own list, so it holds just as long as that node does. A single
// element, as in ROW(a), gives null.
const std::vector<ExprPtr>* row_elements(const ExprPtr& side) {
  const Expression* e = without_parens(side.get());
  if (!e) return nullptr;
  if (e->kind() == Kind::Tuple && e->as<Tuple>().expressions.size() >= 2) return &e->as<Tuple>().expressions;
  if (is_function_named(*e, "row") && e->as<Function>().args.size() >= 2) return &e->as<Function>().args;
  return nullptr;
}

bool is_query_side(const ExprPtr& side) {
  const Expression* e = without_parens(side.get());
  return e && (e->kind() == Kind::Select || e->kind() == Kind::Subquery);
}

// The number of columns the query yields, when known (a star counts as one).
std::optional<std::size_t> query_output_width(const Expression* e) {
  e = without_parens(e);
  if (e && e->kind() == Kind::Subquery) e = without_parens(e->as<Subquery>().this_.get());
  if (e && e->kind() == Kind::Select) return e->as<Select>().expressions.size();
  return std::nullopt;
}

// Inserting the name at once keeps the next claim from picking it again.
std::string claim_name(NameSet& taken, std::string_view base) {
  std::string name = ascii_lowercase(next_free_name(taken, base));
  taken.insert(name);
  return name;
}

// A query that is already a Subquery node takes the alias itself, in place of one it had; a bare
// SELECT is wrapped first.
ExprPtr aliased_source(ExprPtr query, Identifier alias, std::vector<Identifier> columns) {
  Expression* inner = query.get();
  if (inner->kind() == Kind::Subquery) {
    auto& s = inner->as<Subquery>();
    s.alias = std::move(alias);
    s.alias_explicit_as = true;
    s.column_aliases = std::move(columns);
    return query;
  }
  Subquery s;
  s.this_ = std::move(query);
  s.alias = std::move(alias);
  s.alias_explicit_as = true;
  s.column_aliases = std::move(columns);
  return make_node(Kind::Subquery, std::move(s));
}

}  // namespace

ExprPtr row_value_eq_to_scalar_subquery(ExprPtr node) {
  if (node->kind() != Kind::Eq) return node;
  auto& eq = node->as<BinaryOp>();
  const std::vector<ExprPtr>* row = nullptr;
  ExprPtr* query = nullptr;
  if ((row = row_elements(eq.left)) && is_query_side(eq.right)) query = &eq.right;
  else if ((row = row_elements(eq.right)) && is_query_side(eq.left)) query = &eq.left;
  if (!query) return node;
  const std::size_t n = row->size();
  // An unknown width is an empty optional, which also differs from n. (a, b) = (SELECT * FROM t)
  // has width 1 against 2 and stays as it is.
  if (query_output_width(query->get()) != n) return node;

  // Names from both sides are taken first, so that the new alias cannot capture a column the row
  // refers to.
  NameSet taken;
  collect_lowercase_names(taken, *eq.left);
  collect_lowercase_names(taken, *eq.right);
  const std::string source = claim_name(taken, "_trelvane_row");
  std::vector<std::string> columns;
  for (std::size_t i = 1; i <= n; ++i) columns.push_back(claim_name(taken, "_trelvane_row_value_" + std::to_string(i)));

  std::vector<ExprPtr> equal, differ;
  for (std::size_t i = 0; i < n; ++i) {
    equal.push_back(make_binary(Kind::Eq, make_qualified_column(source, columns[i]), (*row)[i]));
    differ.push_back(make_binary(Kind::Neq, make_qualified_column(source, columns[i]), (*row)[i]));
  }
  // A query row (1, NULL) against (1, 2) makes neither condition true and falls to the ELSE;
  // against (3, 2) the second condition holds and gives 0.
  CaseBranches branches;
  branches.emplace_back(make_chain(Kind::And, std::move(equal)), make_number_literal(1));
  branches.emplace_back(make_chain(Kind::Or, std::move(differ)), make_number_literal(0));

  std::vector<Identifier> column_aliases;
  for (std::string& c : columns) column_aliases.push_back(make_identifier(std::move(c)));
  ExprPtr query_copy = *query;
  if (query_copy->kind() == Kind::Paren) query_copy = strip_parens(std::move(query_copy));
  Select select;
  select.expressions.push_back(make_case(std::move(branches), make_null()));
  select.from.emplace();
  select.from->expressions.push_back(aliased_source(std::move(query_copy), make_identifier(source), std::move(column_aliases)));
  Cast cast;
  cast.this_ = make_subquery(make_node(Kind::Select, std::move(select)));
  cast.to = DataType{DataType::Boolean{}};
  cast.inferred_type = DataType{DataType::Boolean{}};
  return make_node(Kind::Cast, std::move(cast));
}

}  // namespace trelvane::transpile
