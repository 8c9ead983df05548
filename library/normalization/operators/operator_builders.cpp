#include "normalization/operators/operator_builders.h"

#include <optional>

#include "core/compound_builders.h"
#include "core/dialect_families.h"
#include "core/kind_set.h"
#include "core/node_classification.h"
#include "core/node_shapes.h"
#include "core/text_case.h"

namespace trelvane::normalization::operators {

using namespace ast;

DataType double_type() { return DataType{DataType::Double{}}; }
DataType real_type() { return DataType{DataType::Float{std::nullopt, std::nullopt, true}}; }
DataType integer_type() { return DataType{DataType::Int{std::nullopt, true}}; }
DataType varchar_type() { return DataType{DataType::VarChar{}}; }

namespace {

// The DOUBLE type node is spelled by each writer (DOUBLE PRECISION for PostgreSQL), so that
// the output reads back as itself.
constexpr DialectSet kDoubleDividend{DialectType::PostgreSQL, DialectType::Redshift,    DialectType::Teradata,
                                     DialectType::Materialize, DialectType::RisingWave, DialectType::Trino,
                                     DialectType::Presto,      DialectType::Athena,     DialectType::Drill};

// The float type a dividend is cast to where the target's `/` of integers truncates.
std::optional<DataType> fraction_dividend_type(DialectType target) {
  if (target == DialectType::SQLite) return real_type();
  if (kDoubleDividend.contains(target)) return double_type();
  if (kTsqlFamily.contains(target)) return DataType{DataType::Float{}};
  return std::nullopt;
}

}  // namespace

// A dividend cast to that type already (as DuckDB's // of non-integers is) stays as it is.
ExprPtr fraction_dividend(ExprPtr x, DialectType target) {
  const std::optional<DataType> type = fraction_dividend_type(target);
  if (!type) return x;
  const Expression* operand = without_parens(x.get());
  if (operand->kind() == Kind::Cast && operand->as<Cast>().to == *type) return x;
  return make_cast(std::move(x), *type);
}

ExprPtr parenthesized_unless_simple(ExprPtr x) {
  const Kind k = x->kind();
  return k == Kind::Literal || k == Kind::Identifier || k == Kind::Column ? std::move(x) : make_paren(std::move(x));
}

namespace {

bool is_character_type(const DataType& t) {
  if (std::holds_alternative<DataType::Char>(t.v) || std::holds_alternative<DataType::VarChar>(t.v) ||
      std::holds_alternative<DataType::String>(t.v) || std::holds_alternative<DataType::Text>(t.v) ||
      std::holds_alternative<DataType::TextWithLength>(t.v))
    return true;
  const auto* custom = std::get_if<DataType::Custom>(&t.v);
  if (!custom) return false;
  // T-SQL's NVARCHAR(n), NCHAR(n) and the MAX lengths are read as custom names.
  const std::string_view name = std::string_view(custom->name).substr(0, custom->name.find('('));
  for (std::string_view text_name : {"varchar", "nvarchar", "nchar"})
    if (ascii_iequals(name, text_name)) return true;
  return false;
}

// The calls whose value is a text whatever their arguments, as read and as the targets spell
// them once written (LEFT into SQLite is a SUBSTRING, a styled CONVERT a formatting call).
constexpr KindSet kTextKinds{Kind::Upper,   Kind::Lower,    Kind::Substring, Kind::Trim,     Kind::LTrim,
                             Kind::RTrim,   Kind::Replace,  Kind::ConcatWs,  Kind::Lpad,     Kind::Rpad,
                             Kind::Left,    Kind::Right,    Kind::Repeat,    Kind::Reverse,  Kind::Initcap,
                             Kind::Chr,     Kind::CharFunc, Kind::Translate, Kind::Stuff,    Kind::ToChar,
                             Kind::GroupConcat, Kind::StringAgg, Kind::ListAgg, Kind::DateFormat, Kind::Format};
constexpr std::string_view kTextCallNames[] = {
    "LEFT",  "RIGHT",   "LTRIM", "RTRIM",     "TRIM",   "REPLACE",  "REPLICATE", "REVERSE",     "CONCAT",
    "CONCAT_WS", "STUFF", "FORMAT", "CHAR",   "NCHAR",  "SPACE",    "STR",       "QUOTENAME",   "TRANSLATE",
    "SUBSTRING", "SUBSTR", "UPPER", "LOWER",  "LPAD",   "RPAD",     "REPEAT",    "STRFTIME",    "DATE_FORMAT",
    "TO_CHAR", "PRINTF", "STRING_AGG", "GROUP_CONCAT"};

}  // namespace

bool yields_string(const Expression& x) {
  if (kTextKinds.contains(x.kind()) || is_call_named_any(x, kTextCallNames)) return true;
  if (string_kind_literal_text(x) || x.kind() == Kind::Concat || x.kind() == Kind::DPipe) return true;
  if (x.kind() == Kind::Cast || x.kind() == Kind::TryCast || x.kind() == Kind::SafeCast)
    return is_character_type(x.as<Cast>().to);
  if (x.kind() == Kind::Column) {
    const DataType* type = inferred_type_of(x);
    return type && is_character_type(*type);
  }
  return false;
}

ExprPtr cast_to_text_unless_string(ExprPtr x) {
  if (yields_string(*x)) return x;
  return make_cast(std::move(x), DataType{DataType::Text{}});
}

ExprPtr pipe(ExprPtr a, ExprPtr b) {
  DPipe p;
  p.this_ = std::move(a);
  p.expression = std::move(b);
  return make_node(Kind::DPipe, std::move(p));
}

ExprPtr pipe_chain(std::vector<ExprPtr> parts) {
  ExprPtr chain = std::move(parts.front());
  for (std::size_t i = 1; i < parts.size(); ++i) chain = pipe(std::move(chain), std::move(parts[i]));
  return chain;
}

bool is_number_text(const Expression* e, std::string_view text) {
  auto number = e ? number_literal_text(*e) : std::nullopt;
  return number && *number == text;
}

}  // namespace trelvane::normalization::operators
