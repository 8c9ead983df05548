// Oracle's ANSI type names are NUMBER subtypes: INTEGER, INT and SMALLINT are NUMBER(38), REAL
// is FLOAT(63) and DOUBLE PRECISION FLOAT(126), decimals of 19 and 38 digits. A column read from
// Oracle holds what they hold, whatever the target's INT or REAL holds.
#include "dialects/oracle/oracle.h"
#include "dialects/transform_helpers.h"

namespace trelvane::dialects {
namespace {

using ast::DataType;

DataType oracle_float(std::uint32_t precision) {
  return DataType{DataType::Oracle{ast::OracleDataType{ast::OracleDataType::Float{precision}}}};
}

DataType oracle_column_type(DataType type) {
  if (std::holds_alternative<DataType::SmallInt>(type.v) || std::holds_alternative<DataType::Int>(type.v) ||
      std::holds_alternative<DataType::BigInt>(type.v))
    return DataType{DataType::Decimal{38, 0}};
  if (std::holds_alternative<DataType::Float>(type.v)) return oracle_float(63);
  if (std::holds_alternative<DataType::Double>(type.v)) return oracle_float(126);
  return type;
}

}  // namespace

void oracle_column_types(ast::Expression& statement) { retype_statement_columns(statement, oracle_column_type); }

}  // namespace trelvane::dialects
