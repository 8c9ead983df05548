#include "dialects/order_by_all.h"

#include <algorithm>

#include "core/node_builders.h"
#include "core/text_case.h"

namespace trelvane {
namespace {

using namespace ast;

// Through aliases and parentheses.
const Expression* unwrap_alias_and_paren(const Expression* node) {
  while (node && (node->kind() == Kind::Alias || node->kind() == Kind::Paren))
    node = node->kind() == Kind::Alias ? node->as<Alias>().this_.get() : node->as<Paren>().this_.get();
  return node;
}

std::optional<std::size_t> select_column_count(const Select& select) {
  if (select.expressions.empty()) return std::nullopt;
  bool has_star = std::ranges::any_of(select.expressions, [](const ExprPtr& item) {
    const Expression* inner = unwrap_alias_and_paren(item.get());
    return inner && inner->kind() == Kind::Star;
  });
  if (has_star) return std::nullopt;
  return select.expressions.size();
}

bool is_all_marker(const OrderBy& clause) {
  if (clause.expressions.size() != 1) return false;
  const auto& item = clause.expressions.front().this_;
  return item && item->kind() == Kind::Var && ascii_iequals(item->as<Var>().this_, "all");
}

// Where the source puts NULLs when the item does not say.
Result<bool> default_nulls_first(DialectType source, bool desc) {
  switch (source) {
    case DialectType::Snowflake: return desc;
    case DialectType::DuckDB:
    case DialectType::ClickHouse: return false;
    case DialectType::Spark:
    case DialectType::Databricks: return !desc;
    default:
      return std::unexpected(
          SqlError::internal("ORDER BY ALL expansion from " + std::string(dialect_name(source)) + ", which has no ORDER BY ALL"));
  }
}

}  // namespace

std::optional<std::size_t> projection_column_count(const Expression& query) {
  // Set operations nest on the left; walking down in a loop keeps long chains off the stack.
  const Expression* node = &query;
  while (node) {
    switch (node->kind()) {
      case Kind::Select: return select_column_count(node->as<Select>());
      case Kind::Union:
        if (node->as<Union>().by_name) return std::nullopt;
        node = node->as<Union>().left.get();
        break;
      case Kind::Intersect: node = node->as<Intersect>().left.get(); break;
      case Kind::Except: node = node->as<Except>().left.get(); break;
      case Kind::Subquery: node = node->as<Subquery>().this_.get(); break;
      case Kind::Paren: node = node->as<Paren>().this_.get(); break;
      default: return std::nullopt;
    }
  }
  return std::nullopt;
}

Result<void> expand_order_by_all_items(ast::OptionalBox<OrderBy>& clause, std::optional<std::size_t> column_count,
                                       DialectType source, DialectType target) {
  if (!clause || !is_all_marker(*clause)) return {};
  if (!column_count)
    return std::unexpected(SqlError::unsupported(
        "ORDER BY ALL over a projection with an unknown column count (*, COLUMNS(...), or UNION BY NAME) cannot be "
        "expanded to positional ORDER BY",
        std::string(dialect_name(target))));
  const Ordered& all = clause->expressions.front();
  bool to_mysql = target == DialectType::MySQL;
  if (to_mysql) {
    auto source_default = default_nulls_first(source, all.desc);
    if (!source_default) return std::unexpected(std::move(source_default.error()));
    // MySQL puts NULLs first exactly when ascending; positional items get its placement.
    if (all.nulls_first.value_or(*source_default) == all.desc)
      return std::unexpected(SqlError::unsupported(
          "ORDER BY ALL's NULL ordering (MySQL's default NULL placement does not match and cannot be emulated with "
          "positional ordering)",
          "mysql"));
  }
  std::vector<Ordered> items;
  items.reserve(*column_count);
  for (std::size_t i = 1; i <= *column_count; ++i) {
    Ordered item = all;
    item.this_ = make_number_literal(static_cast<std::int64_t>(i));
    if (to_mysql) item.nulls_first.reset();
    items.push_back(std::move(item));
  }
  clause->expressions = std::move(items);
  return {};
}

}  // namespace trelvane
