// Statement forms carried to the target wherever they occur: T-SQL temporary-table names,
// VALUES column names, samples, SET variables, CREATE TABLE ... LIKE and RENAME TO.
#include "normalization/statements/statement_actions.h"

#include <algorithm>
#include <string>

#include "ast/ast_records.h"
#include "core/compound_builders.h"
#include "core/dialect_families.h"
#include "core/node_builders.h"
#include "core/text_case.h"
#include "normalization/context.h"
#include "traversal/walks.h"

namespace trelvane::normalization::statements {
namespace {

using namespace ast;
using D = DialectType;
using Executed = Result<ExprPtr>;

void strip_temp_prefix(Identifier& name) {
  const auto hashes = name.name.find_first_not_of("#");
  name.name.erase(0, hashes == std::string::npos ? name.name.size() : hashes);
}

// A variable of the source's session or script set in DuckDB, whose own SET x sets a setting:
// SET VARIABLE, a MySQL user variable without its @. A setting of another engine (MySQL's
// sql_log_bin, its @@ system variables) stays a setting, which the transpile stage notes.
Executed set_variable_kind(ExprPtr node, const NormalizationContext& context) {
  if (node->kind() != Kind::SetStatement) return node;
  // Snowflake's and BigQuery's plain SET assigns a variable.
  constexpr DialectSet kVariableSources{D::Generic, D::Snowflake, D::BigQuery};
  for (SetItem& item : node->as<SetStatement>().items) {
    if (item.kind) continue;
    auto* name = item.name && item.name->kind() == Kind::Identifier ? &item.name->as<Identifier>().name : nullptr;
    if (name && name->size() > 8 && name->starts_with("VARIABLE ")) name->erase(0, 9);
    const bool user_variable = name && name->starts_with("@") && !name->starts_with("@@");
    if (user_variable && kMySqlFamily.contains(context.source)) {
      name->erase(0, 1);
      item.kind = "VARIABLE";
    } else if (kVariableSources.contains(context.source)) {
      item.kind = "VARIABLE";
    }
  }
  return node;
}

Executed name_values_columns(ExprPtr node, const NormalizationContext&) {
  if (node->kind() != Kind::Subquery) return node;
  auto& subquery = node->as<Subquery>();
  subquery.column_aliases.clear();
  if (!subquery.this_ || subquery.this_->kind() != Kind::Values) return node;
  const auto& rows = subquery.this_->as<Values>().expressions;
  const std::size_t width = rows.empty() ? 0 : rows.front().expressions.size();
  for (std::size_t i = 1; i <= width; ++i) subquery.column_aliases.push_back(make_identifier("column" + std::to_string(i)));
  return node;
}

AlterTableAction::RenameTable* first_rename(AlterTable& alter) {
  return alter.actions.empty() ? nullptr : std::get_if<AlterTableAction::RenameTable>(&alter.actions.front().v);
}

Executed unqualify_rename_target(ExprPtr node, const NormalizationContext&) {
  if (node->kind() != Kind::AlterTable) return node;
  if (auto* rename = first_rename(node->as<AlterTable>())) {
    rename->value.schema = {};
    rename->value.catalog = {};
  }
  return node;
}

Executed strip_temp_table_prefix(ExprPtr node, const NormalizationContext&) {
  switch (node->kind()) {
    case Kind::Table: strip_temp_prefix(node->as<TableRef>().name); break;
    case Kind::CreateTable:
      strip_temp_prefix(node->as<CreateTable>().name.name);
      node->as<CreateTable>().temporary = true;
      break;
    case Kind::DropTable:
      for (TableRef& table : node->as<DropTable>().names) strip_temp_prefix(table.name);
      break;
    default: break;
  }
  return node;
}

Executed explicit_reservoir_sample(ExprPtr node, const NormalizationContext&) {
  if (node->kind() != Kind::TableSample || !node->as<TableSample>().sample) return node;
  Sample& sample = *node->as<TableSample>().sample;
  sample.method = SampleMethod::Reservoir;
  sample.explicit_method = true;
  return node;
}

// DuckDB's CREATE TABLE takes no storage, partitioning or options: the properties go (their
// loss is noted with the table's other properties); its column comments are COMMENT ON
// statements after the table.
Executed drop_table_properties(ExprPtr node, const NormalizationContext&) {
  if (node->kind() == Kind::CreateTable) node->as<CreateTable>().properties.clear();
  return node;
}

std::string doubled(std::string_view text, char quote) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == quote) out += c;
  }
  return out;
}

std::string bracketed(std::string_view name) { return "[" + doubled(name, ']') + "]"; }

// sp_rename names the old table as written, with brackets where it was quoted.
std::string sp_rename_old_name(const TableRef& table) {
  const Identifier& name = table.name;
  if (!table.schema) return name.quoted ? bracketed(name.name) : name.name.str();
  if (name.quoted || table.schema->quoted) return bracketed(table.schema->name) + "." + bracketed(name.name);
  return table.schema->name + "." + name.name;
}

Executed rename_via_sp_rename(ExprPtr node, const NormalizationContext&) {
  if (node->kind() != Kind::AlterTable) return node;
  auto& alter = node->as<AlterTable>();
  const auto* rename = first_rename(alter);
  if (!rename) return node;
  // The names are string literals of the raw text: a quote in a name must not end them.
  Raw raw{"EXEC sp_rename '" + doubled(sp_rename_old_name(alter.name), '\'') + "', '" +
          doubled(rename->value.name.name, '\'') + "'"};
  return make_node(Kind::Raw, std::move(raw));
}

Executed lowercase_straight_join(ExprPtr node, const NormalizationContext& context) {
  if (node->kind() != Kind::Column) return node;
  Identifier& name = node->as<Column>().name;
  if (name.name != "STRAIGHT_JOIN") return node;
  name.name = "straight_join";
  if (context.target == D::MySQL) name.quoted = true;
  return node;
}

// Snowflake's size is a percent without a word; a count keeps its ROWS, or it would be read as
// so many percent.
void plain_sample(Sample& sample) {
  sample.suppress_method_output = true;
  if (sample.unit_after_size && !sample.is_percent) return;
  sample.unit_after_size = false;
  sample.is_percent = false;
}

Executed plain_sample_size(ExprPtr node, const NormalizationContext&) {
  if (node->kind() == Kind::Table && node->as<TableRef>().table_sample) plain_sample(*node->as<TableRef>().table_sample);
  if (node->kind() == Kind::TableSample && node->as<TableSample>().sample) plain_sample(*node->as<TableSample>().sample);
  return node;
}

// The table of the first LIKE constraint, when the statement is CREATE TABLE t (LIKE s).
std::optional<TableRef> like_source(const ExprPtr& node) {
  if (node->kind() != Kind::CreateTable) return std::nullopt;
  for (const TableConstraint& constraint : node->as<CreateTable>().constraints)
    if (const auto* like = std::get_if<TableConstraint::Like>(&constraint.v)) return like->source;
  return std::nullopt;
}

ExprPtr select_star_from(TableRef table) { return make_select_star_from(make_node(Kind::Table, std::move(table))); }

// What a CREATE TABLE ... LIKE of the source copies beyond the columns' names and types:
// PostgreSQL's NOT NULL always, and its INCLUDING options; MySQL's and Snowflake's the whole
// definition (defaults, keys, indexes).
bool like_copies_defaults_or_keys(const ExprPtr& node, D source) {
  if (!kPostgresDescendants.contains(source)) return true;
  for (const TableConstraint& constraint : node->as<CreateTable>().constraints)
    if (const auto* like = std::get_if<TableConstraint::Like>(&constraint.v))
      for (const auto& [kind, option] : like->options)
        if (kind == LikeOptionKind::Including && !ascii_iequals(option, "COMMENTS") && !ascii_iequals(option, "STORAGE") &&
            !ascii_iequals(option, "STATISTICS") && !ascii_iequals(option, "COMPRESSION"))
          return true;
  return false;
}

// A copy of the table by a query keeps its columns' names and types only.
Executed like_to_create_as_empty_select(ExprPtr node, const NormalizationContext& context) {
  auto source = like_source(node);
  if (!source) return node;
  if (auto noted = note_unkept(context, "CREATE TABLE ... LIKE's copy of NOT NULL, defaults and keys"); !noted)
    return std::unexpected(std::move(noted.error()));
  auto& table = node->as<CreateTable>();
  table.constraints.clear();
  table.as_select = select_star_from(std::move(*source));
  table.as_select->as<Select>().limit = Limit{make_number_literal(0)};
  return node;
}

// T-SQL's SELECT ... INTO keeps the columns' NOT NULL and identity, no default or key.
Executed like_to_select_top_zero_into(ExprPtr node, const NormalizationContext& context) {
  auto source = like_source(node);
  if (!source) return node;
  if (like_copies_defaults_or_keys(node, context.source))
    if (auto noted = note_unkept(context, "CREATE TABLE ... LIKE's copy of defaults and keys"); !noted)
      return std::unexpected(std::move(noted.error()));
  ExprPtr select = select_star_from(std::move(*source));
  auto& s = select->as<Select>();
  s.top = Top{make_number_literal(0)};
  SelectInto into;
  into.this_ = make_node(Kind::Table, std::move(node->as<CreateTable>().name));
  s.into = std::move(into);
  s.from->expressions.front()->as<TableRef>().alias = make_identifier(traversal::unused_table_name(*select, "temp"));
  return select;
}

Executed like_to_create_as_table(ExprPtr node, const NormalizationContext&) {
  auto source = like_source(node);
  if (!source) return node;
  auto& table = node->as<CreateTable>();
  table.constraints.clear();
  table.as_select = make_node(Kind::Table, std::move(*source));
  return node;
}

constexpr std::array<ActionExecutor, kStatementActionCount> kExecutors = {
    set_variable_kind,              // 0
    name_values_columns,            // 1
    unqualify_rename_target,        // 2
    strip_temp_table_prefix,        // 3
    explicit_reservoir_sample,      // 4
    drop_table_properties,          // 5
    rename_via_sp_rename,           // 6
    lowercase_straight_join,        // 7
    plain_sample_size,              // 8
    like_to_create_as_empty_select, // 9
    like_to_select_top_zero_into,   // 10
    like_to_create_as_table,        // 11
};

}  // namespace

const std::array<ActionExecutor, kStatementActionCount>& statement_executors() { return kExecutors; }

}  // namespace trelvane::normalization::statements
