// MySQL's column types as what they hold: FIXED is a DECIMAL, and its other names are the
// types they stand for (its TIMESTAMP, an instant, is the writer's). TRUE and FALSE are the
// integers 1 and 0, as an integer column's default (TINYINT(1)'s).
#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>

#include "core/node_builders.h"
#include "core/text_case.h"
#include "core/text_words.h"
#include "dialects/mysql/mysql_family.h"
#include "dialects/transform_helpers.h"
#include "traversal/rewrite_walk.h"

namespace trelvane::dialects {
namespace {

using ast::DataType;

// MySQL's other names for its types: INT1 is TINYINT, INT3 and MIDDLEINT MEDIUMINT, LONG and
// LONG VARCHAR MEDIUMTEXT.
struct AliasRow {
  std::string_view name;
  DataType (*type)();
};
constexpr AliasRow kAliases[] = {
    {"INT1", [] { return DataType{DataType::TinyInt{}}; }},
    {"INT3", [] { return DataType{DataType::Custom{"MEDIUMINT"}}; }},
    {"MIDDLEINT", [] { return DataType{DataType::Custom{"MEDIUMINT"}}; }},
    {"LONG", [] { return DataType{DataType::Text{}}; }},
    {"LONG VARCHAR", [] { return DataType{DataType::Text{}}; }},
};

// FIXED or FIXED(p[, s]): the DECIMAL of that precision and scale.
std::optional<DataType> fixed_decimal(std::string_view name) {
  const std::string upper = ascii_uppercase(name);
  if (upper == "FIXED") return DataType{DataType::Decimal{}};
  if (!upper.starts_with("FIXED(") || !upper.ends_with(")")) return std::nullopt;
  DataType::Decimal decimal;
  std::string_view inner = std::string_view(name).substr(6, name.size() - 7);
  const auto comma = inner.find(',');
  auto number = [](std::string_view text) -> std::optional<std::uint32_t> {
    text = ascii_trimmed(text);
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
  };
  decimal.precision = number(inner.substr(0, comma));
  if (comma != std::string_view::npos) decimal.scale = number(inner.substr(comma + 1));
  if (!decimal.precision) return std::nullopt;
  return DataType{decimal};
}

DataType mysql_column_type(DataType type) {
  const auto* custom = std::get_if<DataType::Custom>(&type.v);
  if (!custom) return type;
  const std::string upper = ascii_uppercase(custom->name);
  if (const auto* row = std::ranges::find(kAliases, upper, &AliasRow::name); row != std::end(kAliases)) return row->type();
  return fixed_decimal(custom->name).value_or(std::move(type));
}

bool integer_type(const DataType& type) {
  return std::holds_alternative<DataType::TinyInt>(type.v) || std::holds_alternative<DataType::SmallInt>(type.v) ||
         std::holds_alternative<DataType::Int>(type.v) || std::holds_alternative<DataType::BigInt>(type.v);
}

void integer_default(ast::ColumnDef& column) {
  if (!column.default_ || column.default_->kind() != ast::Kind::Boolean || !integer_type(column.data_type)) return;
  column.default_ = make_number_literal(column.default_->as<ast::BooleanLiteral>().value_ ? 1 : 0);
}

// SERIAL is BIGINT UNSIGNED NOT NULL AUTO_INCREMENT UNIQUE (PostgreSQL's SERIAL, a 32-bit
// integer, is another).
void serial_column(ast::ColumnDef& column) {
  const auto* custom = std::get_if<DataType::Custom>(&column.data_type.v);
  if (!custom || !ascii_iequals(custom->name, "SERIAL")) return;
  using CT = ast::ConstraintType;
  column.data_type = DataType{DataType::BigInt{}};
  column.unsigned_ = true;
  const auto mark = [&](CT entry) {
    if (!column.constraint_order.empty() && std::ranges::find(column.constraint_order, entry) == column.constraint_order.end())
      column.constraint_order.push_back(entry);
  };
  column.nullable = false;
  mark(CT::NotNull);
  column.auto_increment = true;
  mark(CT::AutoIncrement);
  if (!column.primary_key) {
    column.unique = true;
    mark(CT::Unique);
  }
}

bool number_literal(const ast::Expression& e) {
  return e.kind() == ast::Kind::Literal && std::holds_alternative<ast::Literal::Number>(e.as<ast::Literal>().v);
}

// BOOLEAN is TINYINT(1), which holds -128 to 127: a column whose default or CHECK gives it a
// number is that integer elsewhere; one given TRUE and FALSE only stays the boolean it is used as.
void boolean_given_numbers(ast::ColumnDef& column) {
  if (!std::holds_alternative<DataType::Boolean>(column.data_type.v)) return;
  const auto holds_number = [](const ast::ExprPtr& e) { return e && traversal::any_node(*e, number_literal); };
  const bool numbered = holds_number(column.default_) || std::ranges::any_of(column.constraints, [&](const auto& c) {
                          const auto* check = std::get_if<ast::ColumnConstraint::Check>(&c.v);
                          return check && holds_number(check->value);
                        });
  if (numbered) column.data_type = DataType{DataType::TinyInt{}};
}

void column_steps(ast::ColumnDef& column) {
  boolean_given_numbers(column);
  integer_default(column);
  serial_column(column);
}

}  // namespace

void mysql_column_types(ast::Expression& statement) {
  retype_statement_columns(statement, mysql_column_type, column_steps);
}

}  // namespace trelvane::dialects
