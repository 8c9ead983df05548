/*
 * Parses a template's SQL once, keeps the first statement or the parse error, and for each fill
 * copies that tree, swaps its quoted slot columns for copies of the arguments and returns the
 * result as a subquery.
 */
#include "dialects/duckdb/sql_templates.h"

#include <string>

#include "core/compound_builders.h"
#include "parser/core/parse_entry.h"
#include "traversal/rewrite_walk.h"

namespace trelvane::duckdb {
namespace {

// The slot number of a placeholder column "{i}"; none for every other node.
std::optional<std::size_t> slot_of(const ast::Expression& node) {
  if (node.kind() != ast::Kind::Column) return std::nullopt;
  const ast::Column& c = node.as<ast::Column>();
  const std::string& name = c.name.name;
  // An unquoted or table-qualified name is no slot, nor is "{}", which has no digits between its
  // braces.
  if (!c.name.quoted || c.table || name.size() < 3 || name.front() != '{' || name.back() != '}') return std::nullopt;
  std::size_t slot = 0;
  for (std::size_t i = 1; i + 1 < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return std::nullopt;
    // Digits build up from the left: "{12}" gives 1, then 1 * 10 + 2 = 12.
    slot = slot * 10 + static_cast<std::size_t>(name[i] - '0');
  }
  return slot;
}

Result<ast::ExprPtr> first_statement(std::string_view sql) {
  Result<std::vector<ast::ExprPtr>> parsed = parse_generic_sql(sql);
  if (!parsed) return std::unexpected(std::move(parsed.error()));
  if (parsed->empty()) return std::unexpected(SqlError::generate("Failed to parse template SQL"));
  return std::move(parsed->front());
}

}  // namespace

// A constructor cannot return the parse error, so it stays in query_ and each fill reports it.
SqlTemplate::SqlTemplate(std::string_view sql) : query_(first_statement(sql)) {}

Result<ast::ExprPtr> SqlTemplate::fill(const std::vector<ast::ExprPtr>& args) const {
  if (!query_) return std::unexpected(query_.error());
  // Bottom-up: a slot's replacement is not visited again, so an argument is never filled.
  Result<ast::ExprPtr> filled = traversal::walk(copy_node(**query_), [&](ast::ExprPtr node) -> Result<ast::ExprPtr> {
    const std::optional<std::size_t> slot = slot_of(*node);
    // A slot number past the last argument leaves the placeholder column in the tree.
    if (!slot || *slot >= args.size()) return node;
    return copy_node(*args[*slot]);
  });
  if (!filled) return filled;
  return make_subquery(std::move(*filled));
}

}  // namespace trelvane::duckdb
