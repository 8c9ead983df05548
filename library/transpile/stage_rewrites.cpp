#include "transpile/stage_rewrites.h"

#include "ast/ast_records.h"
#include "core/compound_builders.h"
#include "core/dialect_families.h"
#include "core/node_builders.h"
#include "normalization/numeric_class.h"

namespace trelvane::transpile {
namespace {

using namespace ast;
using normalization::NumericClass;
using D = DialectType;

// Targets whose integer division truncates like DuckDB's // on integers.
constexpr DialectSet kIntegerDivisionTargets{D::PostgreSQL, D::BigQuery,   D::SQLite,  D::Hive,       D::Spark,
                                             D::ClickHouse, D::Databricks, D::Vertica, D::CockroachDB};

// Their / and integer division give NULL for a zero divisor (the Hive family's outside ANSI mode).
constexpr DialectSet kNullForZeroDivisor{D::MySQL, D::SingleStore, D::TiDB, D::Doris, D::StarRocks,
                                         D::SQLite, D::Hive, D::Spark};

}  // namespace

KindSet guarded_divisions(DialectType source, DialectType target) {
  if (source == target) return {};
  if (target == D::CockroachDB) return {Kind::IntDiv};
  // DuckDB's // fails on a zero divisor; its / gives an infinity or NaN (remainders have their
  // own rules).
  if (target == D::DuckDB && kNullForZeroDivisor.contains(source)) return {Kind::Div, Kind::IntDiv};
  return {};
}

Result<ExprPtr> rewrite_duckdb_integer_division(ExprPtr node, DialectType target) {
  if (node->kind() != Kind::IntDiv) return node;
  auto& division = node->as<BinaryFunc>();
  const NumericClass left = normalization::numeric_class_of(*division.this_);
  const NumericClass right = normalization::numeric_class_of(*division.expression);
  if (left == NumericClass::Unknown || right == NumericClass::Unknown)
    return std::unexpected(SqlError::unsupported("DuckDB // with unresolved operand types; use explicit numeric casts",
                                                 dialect_name_string(target)));
  if (left == NumericClass::Integer && right == NumericClass::Integer) {
    if (kIntegerDivisionTargets.contains(target)) return node;
    return std::unexpected(SqlError::unsupported("DuckDB integer // conversion", dialect_name_string(target)));
  }
  ExprPtr divisor = make_function_expr("NULLIF", {});
  divisor->as<Function>().args.push_back(std::move(division.expression));
  divisor->as<Function>().args.push_back(make_number_literal(0));
  ExprPtr dividend = std::move(division.this_);
  if (left != NumericClass::Float && right != NumericClass::Float)
    dividend = make_cast(std::move(dividend), DataType{DataType::Double{}});
  // DuckDB's // of other numbers is their quotient as a double (7.5 // 2 is 3.75).
  return make_binary(Kind::Div, std::move(dividend), std::move(divisor));
}

ExprPtr clear_table_only_flags(ExprPtr node) {
  if (node->kind() == Kind::Table) node->as<TableRef>().only = false;
  return node;
}

}  // namespace trelvane::transpile
