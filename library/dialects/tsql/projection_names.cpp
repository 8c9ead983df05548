// T-SQL requires every column of a derived table and of a CTE to have a name: the unnamed
// projections of a SELECT without FROM used as one get an alias.
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

#include "core/node_builders.h"
#include "dialects/tsql/tsql.h"

namespace trelvane::dialects::tsql {

using ast::ExprPtr;
using ast::Kind;

namespace {

std::string literal_alias(const ast::Literal& literal) {
  return std::visit(
      [](const auto& v) -> std::string {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, ast::Literal::HexString> || std::is_same_v<V, ast::Literal::HexNumber>)
          return "0x" + v.value;
        else if constexpr (std::is_same_v<V, ast::Literal::BitString>) return "b" + v.value;
        else if constexpr (std::is_same_v<V, ast::Literal::ByteString>) return "b'" + v.value + "'";
        else if constexpr (std::is_same_v<V, ast::Literal::NationalString>) return "N'" + v.value + "'";
        else if constexpr (std::is_same_v<V, ast::Literal::TripleQuotedString>) return std::get<0>(*v.value);
        else return v.value;
      },
      literal.v);
}

// Unnamable projections are named by their position: one shared name would give the derived
// table duplicate columns, which T-SQL refuses.
std::string projection_alias(const ast::Expression& e, std::size_t position) {
  switch (e.kind()) {
    case Kind::Boolean:
      return e.as<ast::BooleanLiteral>().value_ ? "1" : "0";
    case Kind::Null:
      return "NULL";
    case Kind::Identifier:
      return e.as<ast::Identifier>().name;
    case Kind::Column:
      return e.as<ast::Column>().name.name;
    case Kind::Literal:
      return literal_alias(e.as<ast::Literal>());
    case Kind::Function:
      return e.as<ast::Function>().name;
    case Kind::AggregateFunction:
      return e.as<ast::AggregateFunction>().name;
    default:
      return "_col_" + std::to_string(position);
  }
}

void name_select_projections(ast::Select& select) {
  if (select.from) return;
  for (std::size_t position = 0; position < select.expressions.size(); ++position) {
    ExprPtr& projection = select.expressions[position];
    Kind kind = projection->kind();
    if (kind == Kind::Star || kind == Kind::Alias || kind == Kind::Aliases) continue;
    ast::Alias alias;
    // The comments after the projection go after its name, where they read back.
    if (kind == Kind::Annotated) {
      ast::Annotated& annotated = projection->as<ast::Annotated>();
      alias.trailing_comments = std::move(annotated.trailing_comments);
      ExprPtr inner = std::move(annotated.this_);
      projection = std::move(inner);
    }
    alias.alias = make_quoted_identifier(projection_alias(*projection, position));
    alias.this_ = std::move(projection);
    projection = ast::make_node(Kind::Alias, std::move(alias));
  }
}

// Down the left operands of set operations and through subqueries to the SELECT that names
// the columns; iterative, as set operations nest as deep as the input.
ast::Expression* naming_select(ast::Expression* node) {
  while (node) {
    switch (node->kind()) {
      case Kind::Select:
        return node;
      case Kind::Union:
        node = node->as<ast::Union>().left.get();
        break;
      case Kind::Intersect:
        node = node->as<ast::Intersect>().left.get();
        break;
      case Kind::Except:
        node = node->as<ast::Except>().left.get();
        break;
      case Kind::Subquery:
        node = node->as<ast::Subquery>().this_.get();
        break;
      default:
        return nullptr;
    }
  }
  return nullptr;
}

}  // namespace

void name_query_projections(const ExprPtr& query) {
  if (ast::Expression* select = naming_select(query.get())) name_select_projections(select->as<ast::Select>());
}

ExprPtr name_derived_table_projections(ExprPtr node) {
  const auto& subquery = node->as<ast::Subquery>();
  if (subquery.alias && subquery.column_aliases.empty()) name_query_projections(subquery.this_);
  return node;
}

void name_cte_projections(ast::Cte& cte) {
  if (cte.columns.empty()) name_query_projections(cte.this_);
}

}  // namespace trelvane::dialects::tsql
