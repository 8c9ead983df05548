/*
 * Rewrites, in place, the raw actions of an ALTER TABLE that only give a column a new type. Each
 * text is parsed again as a one-column table definition, and the resulting name and type build the
 * typed action.
 */
#include "transpile/clickhouse_alter_columns.h"

#include <optional>
#include <string>
#include <string_view>

#include "ast/ast_records.h"
#include "core/text_case.h"
#include "parser/core/parse_entry.h"

namespace trelvane::transpile {
namespace {

using namespace ast;
using Action = AlterTableAction;

// The column of "MODIFY COLUMN c T", read as a column definition of ClickHouse; none when the
// text says more than a name and a type.
std::optional<ColumnDef> modified_column(std::string_view text) {
  constexpr std::string_view kModify = "MODIFY COLUMN ";
  if (!ascii_istarts_with(text, kModify)) return std::nullopt;
  // Borrows the column grammar of CREATE TABLE: "MODIFY COLUMN c Int64" is parsed as "CREATE TABLE
  // t (c Int64)".
  const std::string table = "CREATE TABLE t (" + std::string(text.substr(kModify.size())) + ")";
  auto parsed = parse_one_statement(table, DialectType::ClickHouse);
  if (!parsed || (*parsed)->kind() != Kind::CreateTable) return std::nullopt;
  auto& columns = (*parsed)->as<CreateTable>().columns;
  // A top-level comma in the text would yield a second column.
  if (columns.size() != 1) return std::nullopt;
  ColumnDef plain;
  plain.name = columns.front().name;
  plain.data_type = columns.front().data_type;
  // Comparing with a definition holding just the name and type rejects any other property, such as
  // the default in "c Int64 DEFAULT 0".
  if (!(plain == columns.front())) return std::nullopt;
  return std::move(columns.front());
}

}  // namespace

ExprPtr clickhouse_modify_column_as_type_change(ExprPtr node, bool as_definition) {
  if (node->kind() != Kind::AlterTable) return node;
  for (Action& action : node->as<AlterTable>().actions) {
    const auto* raw = std::get_if<Action::Raw>(&action.v);
    if (!raw) continue;
    auto column = modified_column(raw->sql);
    // Text that can't be reduced to a name and type leaves this action raw, while the later ones
    // are still tried.
    if (!column) continue;
    if (as_definition) {
      action.v = Action::ModifyColumn{.column = std::move(*column), .if_exists = false, .position = std::nullopt};
      continue;
    }
    Action::AlterColumn change;
    change.name = std::move(column->name);
    change.action.v = AlterColumnAction::SetDataType{.data_type = std::move(column->data_type)};
    // This assignment destroys the text raw points to, so raw must not be read afterwards; column
    // owns its own data.
    action.v = std::move(change);
  }
  return node;
}

}  // namespace trelvane::transpile
