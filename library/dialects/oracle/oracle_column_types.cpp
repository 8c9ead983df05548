// Oracle's ANSI type names are NUMBER subtypes: INTEGER, INT and SMALLINT are NUMBER(38), REAL
// is FLOAT(63) and DOUBLE PRECISION FLOAT(126), decimals of 19 and 38 digits. A column read from
// Oracle holds what they hold, whatever the target's INT or REAL holds, and a cast to one of
// the integers gives a whole number of up to 38 digits (CAST(6250000000 AS INTEGER) is itself).
#include "dialects/oracle/oracle.h"

#include "ast/ast_records.h"
#include "dialects/transform_helpers.h"

namespace trelvane::dialects {
namespace {

using ast::DataType;

DataType oracle_float(std::uint32_t precision) {
  return DataType{DataType::Oracle{ast::OracleDataType{ast::OracleDataType::Float{precision}}}};
}

bool is_oracle_integer(const DataType& type) {
  return std::holds_alternative<DataType::SmallInt>(type.v) || std::holds_alternative<DataType::Int>(type.v) ||
         std::holds_alternative<DataType::BigInt>(type.v);
}

DataType oracle_column_type(DataType type) {
  if (is_oracle_integer(type)) return DataType{DataType::Decimal{38, 0}};
  if (std::holds_alternative<DataType::Float>(type.v)) return oracle_float(63);
  if (std::holds_alternative<DataType::Double>(type.v)) return oracle_float(126);
  return type;
}

}  // namespace

void oracle_column_types(ast::Expression& statement) { retype_statement_columns(statement, oracle_column_type); }

ast::ExprPtr oracle_integer_cast_as_number(ast::ExprPtr node) {
  if (node->kind() != ast::Kind::Cast) return node;
  DataType& to = node->as<ast::Cast>().to;
  if (is_oracle_integer(to)) to = DataType{DataType::Oracle{ast::OracleDataType{ast::OracleDataType::Number{38, 0}}}};
  return node;
}

}  // namespace trelvane::dialects
