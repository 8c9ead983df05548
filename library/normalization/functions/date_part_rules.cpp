// Date parts and truncation: DATEPART / DATE_PART, DATENAME, MONTHNAME, DATETRUNC, TOMONDAY,
// LAST_DAY, EPOCH_MS and MAKE_DATE.
#include "core/dialect_families.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "normalization/functions/builders.h"
#include "normalization/functions/call_rules.h"

namespace trelvane::normalization::functions {
namespace {

using namespace ast;

constexpr DialectSet kPrestoFamily{D::Trino, D::Presto, D::Athena};

// ---- DATEPART / DATE_PART ----------------------------------------------------------------

bool is_string_type(const DataType& t) {
  return std::holds_alternative<DataType::Char>(t.v) || std::holds_alternative<DataType::VarChar>(t.v) ||
         std::holds_alternative<DataType::Text>(t.v) || std::holds_alternative<DataType::String>(t.v);
}

// The unit as written: a string, a word, or a string cast to a character type.
std::string raw_unit_text(const Expression* a1) {
  if (auto text = plain_string_text(a1)) return std::string(*text);
  switch (a1->kind()) {
    case Kind::Identifier: return a1->as<Identifier>().name;
    case Kind::Column: return a1->as<Column>().name.name;
    case Kind::Var: return a1->as<Var>().this_;
    case Kind::Cast: {
      const auto& c = a1->as<Cast>();
      if (!c.format && !c.default_ && is_string_type(c.to))
        if (auto text = plain_string_text(c.this_.get())) return std::string(*text);
      break;
    }
    default: break;
  }
  return canonical_upper_name(a1);
}

// The unit text: an abbreviation spelled out, a full name kept as the user wrote it.
std::string date_part_unit(const Call& c) {
  const std::string upper = canonical_upper_name(c.arg(1));
  const std::string_view expanded = expand_unit_abbreviation(upper);
  if (expanded != upper && upper != "MS" && upper != "US" && upper != "MCS") return std::string(expanded);
  return raw_unit_text(c.arg(1));
}

ExprPtr extract_of(std::string unit, Call& c) {
  ExtractFunc extract;
  extract.field = DateTimeField{DateTimeField::Custom{std::move(unit)}};
  extract.this_ = c.take(2);
  return make_node(Kind::Extract, std::move(extract));
}
Result<ExprPtr> date_part_extract(Call& c) { return extract_of(date_part_unit(c), c); }
// MySQL reads EXTRACT's unit as a keyword and writes it back in capitals.
Result<ExprPtr> date_part_extract_keyword(Call& c) { return extract_of(ascii_uppercase(date_part_unit(c)), c); }
Result<ExprPtr> date_part_tsql(Call& c) {
  const std::string unit = date_part_unit(c);
  return fn("DATEPART", identifier(unit), c.take(2));
}
bool unit_word(const Expression* e) {
  return e->kind() == Kind::Var || e->kind() == Kind::Identifier || e->kind() == Kind::Column;
}
// PostgreSQL and DuckDB read DATE_PART's unit from text: a unit word of T-SQL or Snowflake
// becomes the spelled-out name as a string, never a column reference.
bool word_unit(const Call& c) { return c.n() == 2 && unit_word(c.arg(1)); }
Result<ExprPtr> date_part_text_unit(Call& c) {
  const std::string unit = ascii_uppercase(date_part_unit(c));
  return fn("DATE_PART", str(unit), c.take(2));
}
Result<ExprPtr> date_part_call(Call& c) { return fn("DATE_PART", c.take(1), c.take(2)); }

// ---- DATENAME / MONTHNAME ----------------------------------------------------------------

enum class NamePart { None, Month, Weekday };
NamePart name_part(const Call& c) {
  const std::string p = canonical_upper_name(c.arg(1));
  if (p == "M" || p == "MM" || p == "MONTH") return NamePart::Month;
  if (p == "DW" || p == "WEEKDAY") return NamePart::Weekday;
  return NamePart::None;
}
bool names_a_part(const Call& c) { return c.n() == 2 && name_part(c) != NamePart::None; }
Result<ExprPtr> datename_spark(Call& c) {
  const bool month = name_part(c) == NamePart::Month;
  return fn("DATE_FORMAT", cast_to(c.take(2), timestamp_type()), str(month ? "MMMM" : "EEEE"));
}
Result<ExprPtr> datename_tsql(Call& c) {
  const bool month = name_part(c) == NamePart::Month;
  return fn("FORMAT", cast_to(c.take(2), custom_type("DATETIME2")), str(month ? "MMMM" : "dddd"));
}
Result<ExprPtr> monthname_mysql(Call& c) { return fn("DATE_FORMAT", c.take(1), str("%M")); }

// ---- truncation --------------------------------------------------------------------------

std::string trunc_unit(const Call& c) { return canonical_upper_name(c.arg(1)); }
ExprPtr timestamp_string(ExprPtr x) {
  return is_plain_string(x.get()) ? cast_to(std::move(x), timestamp_type()) : std::move(x);
}
Result<ExprPtr> datetrunc_duckdb(Call& c) { return fn("DATE_TRUNC", str(trunc_unit(c)), timestamp_string(c.take(2))); }
Result<ExprPtr> datetrunc_spark(Call& c) {
  if (c.source() == D::ClickHouse) return fn("TRUNC", c.take(2), str(trunc_unit(c)));
  return fn("DATE_TRUNC", str(trunc_unit(c)), c.take(2));
}
Result<ExprPtr> datetrunc_tsql(Call& c) { return fn("DATETRUNC", identifier(trunc_unit(c)), c.take(2)); }
Result<ExprPtr> datetrunc_clickhouse(Call& c) { return fn("dateTrunc", str(trunc_unit(c)), c.take(2)); }
Result<ExprPtr> datetrunc_other(Call& c) { return fn("DATE_TRUNC", str(trunc_unit(c)), c.take(2)); }

Result<ExprPtr> tomonday_doris(Call& c) { return fn("DATE_TRUNC", c.take(1), str("WEEK")); }
Result<ExprPtr> tomonday_other(Call& c) { return fn("DATE_TRUNC", str("WEEK"), c.take(1)); }

bool last_day_applies(const Call& c) { return c.n() >= 1 && c.source() != D::BigQuery; }
Result<ExprPtr> last_day_of_month(Call& c) { return fn("LAST_DAY_OF_MONTH", c.take(1)); }
Result<ExprPtr> eomonth(Call& c) { return fn("EOMONTH", c.take(1)); }
Result<ExprPtr> last_day(Call& c) { return fn("LAST_DAY", c.take(1)); }

Result<ExprPtr> epoch_ms_seconds(Call& c) { return fn("FROM_UNIXTIME", bin(Kind::Div, c.take(1), num(1000))); }
Result<ExprPtr> timestamp_millis(Call& c) { return fn("TIMESTAMP_MILLIS", c.take(1)); }
Result<ExprPtr> epoch_ms(Call& c) { return fn("EPOCH_MS", c.take(1)); }
Result<ExprPtr> date_of_parts(Call& c) { return fn_list("DATE", c.take_all()); }

#define DATE_PART_ROWS(NAME)                                                       \
  row(NAME, {D::Spark, D::Databricks}, n_is<2>, date_part_extract),                \
      row(NAME, {D::MySQL}, n_is<2>, date_part_extract_keyword),                   \
      row(NAME, {D::TSQL, D::Fabric}, n_is<2>, date_part_tsql),                    \
      row(NAME, {D::PostgreSQL, D::Redshift, D::DuckDB}, word_unit, date_part_text_unit), \
      others(NAME, n_is<2>, date_part_call)

constexpr CallRule kRules[] = {
    DATE_PART_ROWS("DATEPART"),
    DATE_PART_ROWS("DATE_PART"),
    row("DATENAME", {D::Spark, D::Databricks}, names_a_part, datename_spark),
    row("DATENAME", {D::TSQL}, names_a_part, datename_tsql),
    row("MONTHNAME", {D::MySQL}, n_is<1>, monthname_mysql),

    row("DATETRUNC", {D::DuckDB}, n_is<2>, datetrunc_duckdb),
    row("DATETRUNC", {D::Spark, D::Databricks}, n_is<2>, datetrunc_spark),
    row("DATETRUNC", {D::TSQL, D::Fabric}, n_is<2>, datetrunc_tsql),
    row("DATETRUNC", {D::ClickHouse}, n_is<2>, datetrunc_clickhouse),
    others("DATETRUNC", n_is<2>, datetrunc_other),
    row("TOMONDAY", {D::Doris}, n_is<1>, tomonday_doris),
    others("TOMONDAY", n_is<1>, tomonday_other),

    row("LAST_DAY", kPrestoFamily, last_day_applies, last_day_of_month),
    row("LAST_DAY", {D::TSQL, D::Fabric}, last_day_applies, eomonth),
    others("LAST_DAY", last_day_applies, last_day),
    row("LAST_DAY_OF_MONTH", kPrestoFamily, last_day_applies, last_day_of_month),
    row("LAST_DAY_OF_MONTH", {D::TSQL, D::Fabric}, last_day_applies, eomonth),
    others("LAST_DAY_OF_MONTH", last_day_applies, last_day),
    row("EPOCH_MS", {D::Hive, D::Trino, D::Presto}, n_is<1>, epoch_ms_seconds),
    row("EPOCH_MS", {D::Spark, D::Databricks}, n_is<1>, timestamp_millis),
    others("EPOCH_MS", n_is<1>, epoch_ms),
    row("MAKE_DATE", {D::BigQuery}, n_is<3>, date_of_parts),
};
#undef DATE_PART_ROWS

}  // namespace

std::span<const CallRule> date_part_rules() { return kRules; }

}  // namespace trelvane::normalization::functions
