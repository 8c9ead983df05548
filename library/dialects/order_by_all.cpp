/*
 * Counts the output columns of a query from its syntax tree alone, and turns a sort clause made of
 * the single word ALL into positions 1 to n. The count is empty when the tree cannot settle it,
 * and the rewrite takes it as an argument, so an empty count becomes an error only if the clause
 * really is ORDER BY ALL.
 */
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
  // A star still counts when wrapped, as in (*), but one among a function's arguments is not
  // reached.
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
  // The word matches in any letter case, but only as a bare Var node.
  return item && item->kind() == Kind::Var && ascii_iequals(item->as<Var>().this_, "all");
}

}  // namespace

std::optional<std::size_t> projection_column_count(const Expression& query) {
  // Set operations nest on the left; walking down in a loop keeps long chains off the stack.
  const Expression* node = &query;
  while (node) {
    switch (node->kind()) {
      case Kind::Select: return select_column_count(node->as<Select>());
      case Kind::Union:
        // Matching by name can add columns that the left side lacks, so its count would not hold.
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
                                       DialectType target) {
  if (!clause || !is_all_marker(*clause)) return {};
  if (!column_count)
    return std::unexpected(SqlError::unsupported(
        "ORDER BY ALL over a projection with an unknown column count (*, COLUMNS(...), or UNION BY NAME) cannot be "
        "expanded to positional ORDER BY",
        std::string(dialect_name(target))));
  // Each positional item keeps the ALL item's direction and NULL placement; a target placing
  // NULLs otherwise by default (MySQL) emulates the placement on the item it stands for.
  const Ordered& all = clause->expressions.front();
  std::vector<Ordered> items;
  items.reserve(*column_count);
  for (std::size_t i = 1; i <= *column_count; ++i) {
    Ordered item = all;
    item.this_ = make_number_literal(static_cast<std::int64_t>(i));
    items.push_back(std::move(item));
  }
  // The new list is built aside because `all` refers into the old one, which this assignment
  // destroys. With n = 3, ALL DESC gives 1 DESC, 2 DESC, 3 DESC.
  clause->expressions = std::move(items);
  return {};
}

}  // namespace trelvane
