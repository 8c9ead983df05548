// The column definitions a statement node holds: a column definition node itself, the columns
// of CREATE TABLE, and the columns ALTER TABLE adds or modifies. Type rewrites of columns visit
// them all through this one list.
#pragma once

#include <variant>

#include "ast/ast_records.h"
#include "ast/expression.h"

namespace trelvane {

template <class Visit>
void for_each_column_definition(ast::Expression& node, Visit&& visit) {
  using Action = ast::AlterTableAction;
  switch (node.kind()) {
    case ast::Kind::ColumnDef: visit(node.as<ast::ColumnDef>()); return;
    case ast::Kind::CreateTable:
      for (ast::ColumnDef& column : node.as<ast::CreateTable>().columns) visit(column);
      return;
    case ast::Kind::AlterTable:
      for (Action& action : node.as<ast::AlterTable>().actions) {
        if (auto* add = std::get_if<Action::AddColumn>(&action.v)) visit(add->column);
        else if (auto* modify = std::get_if<Action::ModifyColumn>(&action.v)) visit(modify->column);
        else if (auto* adds = std::get_if<Action::AddColumns>(&action.v))
          for (ast::ColumnDef& column : adds->columns) visit(column);
      }
      return;
    default: return;
  }
}

}  // namespace trelvane
