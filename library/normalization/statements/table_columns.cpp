// The columns and constraints half of the CREATE TABLE stage.
#include <algorithm>

#include "core/dialect_families.h"
#include "core/text_case.h"
#include "dialects/transform_notes.h"
#include "normalization/statements/statement_normalization.h"

namespace trelvane::normalization::statements {
namespace {

using namespace ast;
using D = DialectType;
using DT = DataType;

// Hive, Spark and Databricks take only PRIMARY KEY and LIKE, without T-SQL's index options.
void keep_hive_constraints(CreateTable& table) {
  std::erase_if(table.constraints, [](const TableConstraint& c) {
    return !std::holds_alternative<TableConstraint::PrimaryKey>(c.v) && !std::holds_alternative<TableConstraint::Like>(c.v);
  });
  for (TableConstraint& constraint : table.constraints) {
    auto* key = std::get_if<TableConstraint::PrimaryKey>(&constraint.v);
    if (!key) continue;
    for (Identifier& column : key->columns) {
      if (column.name.ends_with(" ASC")) column.name.resize(column.name.size() - 4);
      else if (column.name.ends_with(" DESC")) column.name.resize(column.name.size() - 5);
    }
    key->modifiers.clustered.reset();
    key->modifiers.on_filegroup = {};
    key->modifiers.with_options.clear();
  }
}

// PostgreSQL identity columns are NOT NULL; the order the constraints print in says so.
void identity_not_null(ColumnDef& column) {
  if (!column.auto_increment || column.constraint_order.empty()) return;
  auto& order = column.constraint_order;
  if (std::ranges::find(order, ConstraintType::NotNull) == order.end()) {
    std::erase(order, ConstraintType::AutoIncrement);
    order.insert(order.begin(), {ConstraintType::AutoIncrement, ConstraintType::NotNull});
  }
  column.nullable = false;
}

bool is_identity(const ColumnDef& column) {
  return column.auto_increment || std::ranges::any_of(column.constraints, [](const ColumnConstraint& c) {
           return std::holds_alternative<ColumnConstraint::GeneratedAsIdentity>(c.v);
         });
}

// An Oracle identity of a bare NUMBER counts in whole numbers; other targets number an
// identity column only in an integer type (NUMBER alone is an unbounded DECIMAL there).
void oracle_identity_as_integer(ColumnDef& column) {
  const auto* oracle = std::get_if<DT::Oracle>(&column.data_type.v);
  const auto* number = oracle ? std::get_if<OracleDataType::Number>(&oracle->oracle_type.v) : nullptr;
  if (number && !number->precision && !number->scale && is_identity(column)) column.data_type = DataType{DT::BigInt{}};
}

// The names of a PRIMARY KEY constraint's columns, without the order some readers keep in them.
bool in_key_columns(const CreateTable& table, const Identifier& name) {
  return std::ranges::any_of(table.constraints, [&](const TableConstraint& c) {
    const auto* key = std::get_if<TableConstraint::PrimaryKey>(&c.v);
    return key && std::ranges::any_of(key->columns, [&](const Identifier& column) {
             const std::string name_text = column.name.str();
             std::string_view text = name_text;
             for (std::string_view order : {" ASC", " DESC"})
               if (text.ends_with(order)) text.remove_suffix(order.size());
             return ascii_iequals(text, name.name.str());
           });
  });
}

// A WITHOUT ROWID table refuses NULL in its key, which SQLite's other tables take: where the
// option goes, its key columns say NOT NULL.
void without_rowid_key_not_null(CreateTable& table) {
  for (ColumnDef& column : table.columns) {
    const bool keyed = column.primary_key || in_key_columns(table, column.name) ||
                       std::ranges::any_of(column.constraints, [](const ColumnConstraint& c) {
                         return std::holds_alternative<ColumnConstraint::PrimaryKey>(c.v);
                       });
    if (!keyed || column.nullable == false) continue;
    column.nullable = false;
    auto& order = column.constraint_order;
    if (!order.empty()) {
      std::erase(order, ConstraintType::Null);
      order.push_back(ConstraintType::NotNull);
    }
  }
  table.without_rowid = false;
}

}  // namespace

void normalize_table_columns(CreateTable& table, D source, D target) {
  if (table.without_rowid && target != D::SQLite && target != D::Generic) without_rowid_key_not_null(table);
  if (kHiveFamily.contains(target)) keep_hive_constraints(table);
  for (ColumnDef& column : table.columns) {
    if (source == D::Oracle && target != D::Oracle) oracle_identity_as_integer(column);
    auto* integer = std::get_if<DT::Int>(&column.data_type.v);
    // Databricks' identity columns are BIGINT only: a narrower one widens, which it says.
    if (target == D::Databricks && column.auto_increment && integer) {
      dialects::note_unsupported("an INT identity column (written BIGINT, the one type of its identity)");
      column.data_type = DataType{DT::BigInt{}};
      integer = nullptr;
    }
    if (source == D::Databricks && target == D::DuckDB)
      if (auto* ts = std::get_if<DT::Timestamp>(&column.data_type.v)) ts->timezone = true;
    if ((target == D::Spark || target == D::Databricks) && integer) integer->integer_spelling = false;
    if ((target == D::Hive || target == D::Spark) && column.nullable == true) {
      column.nullable.reset();
      std::erase_if(column.constraints, [](const ColumnConstraint& c) { return std::holds_alternative<ColumnConstraint::Null>(c.v); });
    }
    if (target == D::PostgreSQL) identity_not_null(column);
    if (target == D::Snowflake && std::holds_alternative<DT::Array>(column.data_type.v))
      column.data_type = DataType{DT::Custom{"ARRAY"}};
  }
  if (!kTsqlFamily.contains(target)) table.on_property.reset();
}

}  // namespace trelvane::normalization::statements
