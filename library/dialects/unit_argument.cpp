/*
 * Replaces a leading date-part word with a new upper-case identifier: day, whether held as a Var,
 * a bare column or an identifier, becomes DAY, and a first argument of another kind passes through
 * as it came.
 */
#include "dialects/unit_argument.h"

#include <utility>

#include "ast/ast_records.h"
#include "dialects/transform_rules.h"

namespace trelvane::dialects {

namespace {

ast::ExprPtr upper_identifier(std::string_view name, bool quoted, std::vector<std::string> comments) {
  ast::Identifier id;
  id.name = upper_name(name);
  id.quoted = quoted;
  id.trailing_comments = std::move(comments);
  return ast::make_node(ast::Kind::Identifier, std::move(id));
}

}  // namespace

std::vector<ast::ExprPtr> normalize_unit_argument(std::vector<ast::ExprPtr> args) {
  if (args.empty()) return args;
  // The word under the wrapper that keeps the comments after it.
  ast::ExprPtr* slot = &args.front();
  // The slot points inside the wrapper, so only the word is replaced and the wrapper stays around
  // it; one level is looked through.
  if ((*slot)->kind() == ast::Kind::Annotated && (*slot)->as<ast::Annotated>().this_) slot = &(*slot)->as<ast::Annotated>().this_;
  ast::ExprPtr& first = *slot;
  switch (first->kind()) {
    case ast::Kind::Var:
      first = upper_identifier(first->as<ast::Var>().this_, false, {});
      break;
    case ast::Kind::Column: {
      auto& column = first->as<ast::Column>();
      // With a table in front, as in t.day, it is a column reference and not a unit word, so it
      // keeps its case.
      if (column.table) break;
      first = upper_identifier(column.name.name, column.name.quoted, std::move(column.name.trailing_comments));
      break;
    }
    case ast::Kind::Identifier: {
      auto& id = first->as<ast::Identifier>();
      first = upper_identifier(id.name, id.quoted, std::move(id.trailing_comments));
      break;
    }
    default:
      break;
  }
  return args;
}

}  // namespace trelvane::dialects
