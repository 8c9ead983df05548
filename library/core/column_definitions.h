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

// The types of those column definitions and of ALTER TABLE's column type changes.
template <class Visit>
void for_each_column_type(ast::Expression& node, Visit&& visit) {
  for_each_column_definition(node, [&](ast::ColumnDef& column) { visit(column.data_type); });
  if (node.kind() != ast::Kind::AlterTable) return;
  for (ast::AlterTableAction& action : node.as<ast::AlterTable>().actions)
    if (auto* change = std::get_if<ast::AlterTableAction::AlterColumn>(&action.v))
      if (auto* set = std::get_if<ast::AlterColumnAction::SetDataType>(&change->action.v)) visit(set->data_type);
}

}  // namespace trelvane
