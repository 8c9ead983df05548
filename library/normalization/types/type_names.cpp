/*
 * Rewrites one dialect's type names and defaults as the tree's shared types. A rule takes a
 * DataType by value and hands it back as it came when nothing applies, so rules can be chained.
 * Names the tree has no type for arrive as Custom text, which is compared without regard to case
 * and cut up by hand, while built-in types are matched by their variant. Two functions answer with
 * an optional instead, empty when there is nothing to change or report. The exception is the
 * SQLite row id rule, which edits a table in place and reads the INTEGER spelling, so it has to
 * run before the column types are rewritten.
 */
#include "normalization/types/type_names.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "core/dialect_families.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "core/text_words.h"
#include "core/timestamp_places.h"
#include "dialects/transform_notes.h"

namespace trelvane::normalization::types {

using namespace ast;
using DT = DataType;
using D = DialectType;

namespace {

// An unsigned 32-bit decimal with an optional "+".
std::optional<std::uint32_t> parse_u32(std::string_view text) {
  // from_chars takes no leading plus, so one is removed first; "+5" reads as 5, while "++5" and
  // "-5" give nothing.
  if (text.starts_with('+')) text.remove_prefix(1);
  std::uint32_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text has to be digits: "10 CHAR" stops before the end and is refused, as are an
  // empty text and a number past 4294967295.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

DataType plain_timestamp() { return DataType{DT::Timestamp{}}; }
DataType decimal(std::optional<std::uint32_t> precision, std::optional<std::uint32_t> scale) {
  return DataType{DT::Decimal{precision, scale}};
}

// NUMERIC, NUMERIC(p) or NUMERIC(p, s); a piece that does not read is left out.
DataType numeric_type(DataType type, const std::string& name) {
  const std::string upper = ascii_uppercase(name);
  if (upper == "NUMERIC") return decimal(std::nullopt, std::nullopt);
  if (upper.size() <= 8 || !upper.starts_with("NUMERIC(") || !upper.ends_with(")")) return type;
  // Drops the 8 characters of "NUMERIC(" and the closing parenthesis: "NUMERIC(10, 2)" has 14
  // characters, so 5 are kept, "10, 2". "NUMERIC()" leaves an empty text and ends as a bare
  // DECIMAL.
  std::string_view inside = std::string_view(upper).substr(8, upper.size() - 9);
  const auto comma = inside.find(',');
  const auto precision = parse_u32(ascii_trimmed(inside.substr(0, comma)));
  std::optional<std::uint32_t> scale;
  if (comma != std::string_view::npos) {
    std::string_view rest = inside.substr(comma + 1);
    // Text after a second comma is ignored.
    scale = parse_u32(ascii_trimmed(rest.substr(0, rest.find(','))));
  }
  return decimal(precision, scale);
}

DataType tsql_builtin(DataType type, D target) {
  // T-SQL's BIT holds 0, 1 or NULL: a boolean, never another dialect's string of bits.
  if (std::holds_alternative<DT::Bit>(type.v)) return DataType{DT::Boolean{}};
  // T-SQL's TINYINT holds 0 to 255.
  if (std::holds_alternative<DT::TinyInt>(type.v)) {
    // An unsigned byte keeps 128 to 255, which a signed TINYINT would refuse or cut. The Hive
    // family gets the next wider signed type instead.
    if (target == D::DuckDB || kMySqlFamily.contains(target)) return DataType{DT::UInt8{}};
    if (kHiveFamily.contains(target)) return DataType{DT::SmallInt{}};
    return type;
  }
  if (auto* i = std::get_if<DT::Int>(&type.v)) {
    // Clears the mark of the INTEGER spelling, the same mark sqlite_row_id_numbered looks for.
    i->integer_spelling = false;
    return type;
  }
  if (const auto* f = std::get_if<DT::Float>(&type.v)) {
    // FLOAT(24) becomes single precision and FLOAT(25) double; a FLOAT without precision is double
    // too. The precision itself is dropped, since the chosen type now says the width.
    if (f->real_spelling || (f->precision && *f->precision <= 24)) return DataType{DT::Float{}};
    return DataType{DT::Double{}};
  }
  return type;
}

// DATETIME2 of six or seven places. Most targets' TIMESTAMP keeps six; ClickHouse's DateTime
// and Trino's TIMESTAMP keep fewer, but take the places asked; SQLite's DATETIME() keeps none,
// which its cast rule notes for the places named; Presto's and Athena's timestamps keep three.
DataType datetime2_of_many_places(std::uint32_t digits, D target) {
  // The places are passed on as named, so DATETIME2(7) becomes a timestamp of 7 places here and a
  // plain one for the other targets.
  if (target == D::ClickHouse || target == D::Trino || target == D::SQLite) return DataType{DT::Timestamp{digits, false}};
  if (target == D::Presto || target == D::Athena)
    dialects::note_unsupported("a DATETIME2 that keeps places of the second past the millisecond");
  return plain_timestamp();
}

// Whole names are tested before the forms with parentheses. A name that meets no test, such as
// DATETIME for a target that keeps fractions, stays Custom.
DataType tsql_custom(DataType type, const std::string& name, D target) {
  const bool hive = kHiveFamily.contains(target);
  const std::string lower = ascii_lowercase(name);
  if (lower == "bit") return DataType{DT::Boolean{}};
  if (lower == "real") return DataType{DT::Float{}};
  if (lower == "image") return DataType{DT::Blob{}};
  // MONEY holds 19 digits, SMALLMONEY 10, each four of them after the point.
  if (lower == "money") return decimal(19, 4);
  if (lower == "smallmoney") return decimal(10, 4);
  if (lower == "datetime2") return datetime2_of_many_places(7, target);
  // DATETIME counts ticks of 1/300 second, shown in three places, which ClickHouse's DateTime,
  // the MySQL family's DATETIME and SQLite's DATETIME() drop.
  if (lower == "datetime" && kWholeSecondTimestamps.contains(target)) return DataType{DT::Timestamp{3, false}};
  if (lower == "rowversion") return DataType{DT::Custom{"BINARY"}};
  // DATETIMEOFFSET counts seven digits of the second by default; the targets keep six at most.
  if (lower == "datetimeoffset" || (lower.starts_with("datetimeoffset(") && lower.ends_with(")"))) {
    // The offset is given up here along with the places; this test comes first, so a Hive target
    // never reaches the digit handling below.
    if (hive) return plain_timestamp();
    // Fabric's rule writes the named digits as it reads them.
    if (target == D::Fabric && lower.size() > 14) return type;
    std::optional<std::uint32_t> digits = 7;
    // "datetimeoffset(" takes 15 characters, so "datetimeoffset(3)", 17 long, leaves 1 character,
    // "3".
    if (lower.size() > 14) digits = parse_u32(ascii_trimmed(std::string_view(lower).substr(15, lower.size() - 16)));
    if (!digits) return type;
    // Trino's zoned timestamp takes the seven places.
    const std::uint32_t most = target == D::Trino || target == D::Dune ? 7u : 6u;
    // The digits are capped, never raised: 3 stays 3, and the default 7 becomes 6 except for Trino
    // and Dune. The true flag keeps the time zone.
    return DataType{DT::Timestamp{std::min(*digits, most), true}};
  }
  if (lower == "uniqueidentifier") return DataType{DT::Uuid{}};
  // DATETIME2(p) rounds the second to p places, which a timestamp of p places keeps; seven are
  // the default, past the targets' six.
  if (lower.size() >= 10 && lower.starts_with("datetime2(") && lower.ends_with(")")) {
    const auto digits = parse_u32(ascii_trimmed(std::string_view(lower).substr(10, lower.size() - 11)));
    // Unlike DATETIMEOFFSET above, digits that do not read still give a timestamp, not the
    // original name.
    if (!digits) return plain_timestamp();
    // Six or more places follow the same rule as the bare name, so the note for Presto and Athena
    // is raised in one place.
    if (*digits >= 6) return datetime2_of_many_places(*digits, target);
    // These targets' timestamps keep six places (SQLite's none, HANA's seven) whatever is asked;
    // DuckDB has no places in its TIMESTAMP.
    constexpr DialectSet kFixedPlaces{D::BigQuery, D::Spark,     D::Databricks, D::Hive,
                                      D::HANA,     D::StarRocks, D::SQLite,     D::DuckDB};
    // DATETIME2(3) becomes a timestamp of 3 places here; for the fixed targets it becomes a plain
    // one, with a note that the rounding is lost.
    if (!kFixedPlaces.contains(target)) return DataType{DT::Timestamp{*digits, false}};
    dialects::note_unsupported("a DATETIME2 that rounds the second to fewer than six places");
    return plain_timestamp();
  }
  if (lower.size() >= 5 && lower.starts_with("time(")) return hive ? plain_timestamp() : type;
  if (lower.size() >= 7 && lower.starts_with("numeric")) return numeric_type(std::move(type), name);
  return type;
}

}  // namespace

DataType bare_decimal_with_places(DataType type, D source, D target) {
  const auto* bare = std::get_if<DT::Decimal>(&type.v);
  if (!bare || bare->precision || bare->scale || !bare_decimal_written_out(source, target)) return type;
  // Never null at this point, because bare_decimal_written_out has already found a row for the
  // source.
  const FixedBareDecimal* places = fixed_bare_decimal(source);
  return decimal(places->precision, places->scale);
}

DataType sqlite_numeric_column_type(DataType type, D target) {
  const auto* bare = std::get_if<DT::Decimal>(&type.v);
  if (!bare || bare->precision || bare->scale) return type;
  // The largest 64-bit integer has 19 digits. DECIMAL(38, 19) leaves exactly 19 before the point,
  // and DECIMAL(65, 30) leaves 35.
  return kMysqlSources.contains(target) ? decimal(65, 30) : decimal(38, 19);
}

void sqlite_row_id_numbered(CreateTable& table) {
  const auto key = std::ranges::find_if(table.constraints, [](const TableConstraint& c) {
    return std::holds_alternative<TableConstraint::PrimaryKey>(c.v);
  });
  const auto* table_key = key == table.constraints.end() ? nullptr : &std::get<TableConstraint::PrimaryKey>(key->v);
  for (ColumnDef& column : table.columns) {
    const auto* integer = std::get_if<DT::Int>(&column.data_type.v);
    // A key written on the column counts only when the table has no key constraint; otherwise the
    // table's key must name this column and no other. The size is checked before front(), which an
    // empty list would not allow.
    const bool alone = column.primary_key ? !table_key
                                          : table_key && table_key->columns.size() == 1 &&
                                                ascii_iequals(table_key->columns.front().name, column.name.name);
    // INT, INTEGER with a length and a descending key are passed over, as they do not name the row
    // id; a column already marked is not marked twice.
    if (!integer || !integer->integer_spelling || integer->length || !alone || column.primary_key_order == SortOrder::Desc ||
        column.auto_increment)
      continue;
    column.auto_increment = true;
    // The mark is added to the order list only where the list has entries; an empty one stays
    // empty, and the flag alone tells of the numbering.
    if (!column.constraint_order.empty()) column.constraint_order.push_back(ConstraintType::AutoIncrement);
  }
}

DataType normalize_bigquery_type_name(DataType type) {
  // NUMERIC and its DECIMAL hold 29 whole and 9 fractional digits, which a cast rounds to; the
  // targets' bare DECIMAL holds other digits (MySQL's and Spark's 10 and none, Trino's 38 and none).
  if (const auto* d = std::get_if<DT::Decimal>(&type.v); d && !d->precision && !d->scale) return decimal(38, 9);
  const auto* custom = std::get_if<DT::Custom>(&type.v);
  // The names below run from 4 characters (bool) to 8 (datetime), so other lengths skip the
  // lowercase copy. BYTES(5) passes this test but equals none of them and is returned unchanged.
  if (!custom || custom->name.size() < 4 || custom->name.size() > 8) return type;
  const std::string lower = ascii_lowercase(custom->name);
  if (lower == "bool") return DataType{DT::Boolean{}};
  if (lower == "bytes") return DataType{DT::VarBinary{}};
  if (lower == "int64") return DataType{DT::BigInt{}};
  if (lower == "string") return DataType{DT::String{}};
  if (lower == "numeric") return decimal(38, 9);
  if (lower == "float64") return DataType{DT::Double{}};
  if (lower == "datetime") return plain_timestamp();
  return type;
}

bool tsql_seven_places(const DataType& type) {
  const auto* custom = std::get_if<DT::Custom>(&type.v);
  if (!custom) return false;
  const std::string lower = ascii_lowercase(custom->name);
  if (lower == "datetime2" || lower == "datetimeoffset") return true;
  // Written places count only as "(7)": TIME(7) is true and TIME(3) false.
  return (lower.starts_with("datetime2(") || lower.starts_with("datetimeoffset(") || lower.starts_with("time(")) &&
         lower.ends_with("(7)");
}

DataType normalize_tsql_type_name(DataType type, D target) {
  if (const auto* custom = std::get_if<DT::Custom>(&type.v)) {
    // The name is copied because the type that owns it is moved in the same call; a reference
    // would be left pointing at a moved-from string.
    const std::string name = custom->name;
    return tsql_custom(std::move(type), name, target);
  }
  return tsql_builtin(std::move(type), target);
}

namespace {
// Fills in a missing length, then treats the national types, which arrive as Custom names. The two
// callers below differ in that length, 30 for casts and 1 for columns.
DataType tsql_text_type(DataType type, std::uint32_t bare_length, bool national_as_plain) {
  if (auto* varchar = std::get_if<DT::VarChar>(&type.v); varchar && !varchar->length) varchar->length = bare_length;
  if (auto* fixed = std::get_if<DT::Char>(&type.v); fixed && !fixed->length) fixed->length = bare_length;
  const auto* custom = std::get_if<DT::Custom>(&type.v);
  if (!custom) return type;
  const bool bare = name_in(custom->name, {"NCHAR", "NVARCHAR"});
  const auto national = national_text_length(type);
  // A bare NCHAR or NVARCHAR always goes on, since it needs a length. One that has its length goes
  // on only when it is to become a plain type, so `national` holds a value wherever it is read
  // below.
  if (!bare && !(national && national_as_plain)) return type;
  const bool fixed = bare ? ascii_iequals(custom->name, "NCHAR") : national->fixed;
  const std::uint32_t length = bare ? bare_length : national->length;
  // A bare NVARCHAR in a cast becomes NVARCHAR(30), and in a column NVARCHAR(1), with the name's
  // own letter case kept.
  if (!national_as_plain) return DataType{DT::Custom{custom->name + "(" + std::to_string(length) + ")"}};
  return fixed ? DataType{DT::Char{length}} : DataType{DT::VarChar{length, false}};
}
}  // namespace

DataType tsql_cast_text_type(DataType type, bool national_as_plain) { return tsql_text_type(std::move(type), 30, national_as_plain); }
DataType tsql_column_text_type(DataType type) { return tsql_text_type(std::move(type), 1, false); }

std::optional<std::uint32_t> source_timestamp_places_dropped(const DataType& type, D source, D target) {
  const auto* timestamp = std::get_if<DT::Timestamp>(&type.v);
  // A timestamp that names its places is not reported here, nor is one whose source and target are
  // the same dialect.
  if (!timestamp || timestamp->precision || source == target || kOwnTimestampPlaces.contains(source) ||
      target == D::Generic)
    return std::nullopt;
  const std::uint32_t most = timestamp_places(target).most;
  // Compares what the source's plain timestamp holds with the most the target can hold, not with
  // the target's default: nine against three reports 3, six against six reports nothing.
  if (timestamp_places(source).plain <= most) return std::nullopt;
  // This is the number of places kept, not the number lost.
  return most;
}

bool whole_second_time_type(const DataType& type, D source) {
  if (timestamp_places(source).plain != 0) return false;
  const auto* stamp = std::get_if<DT::Timestamp>(&type.v);
  const auto* time = std::get_if<DT::Time>(&type.v);
  // Types with a time zone or with places already named do not count.
  return (stamp && !stamp->precision && !stamp->timezone) || (time && !time->precision && !time->timezone);
}
// Overwrites any places the type names, so it suits only types that whole_second_time_type has
// accepted.
DataType with_whole_seconds(DataType type) {
  if (auto* stamp = std::get_if<DT::Timestamp>(&type.v)) stamp->precision = 0;
  if (auto* time = std::get_if<DT::Time>(&type.v)) time->precision = 0;
  return type;
}

DataType normalize_mysql_type_name(DataType type) {
  const auto* custom = std::get_if<DT::Custom>(&type.v);
  if (!custom) return type;
  if (ascii_iequals(custom->name, "SIGNED")) return DataType{DT::BigInt{}};
  // Unsigned 64 bits reach 18446744073709551615, about twice what BIGINT holds.
  if (ascii_iequals(custom->name, "UNSIGNED")) return DataType{DT::UInt64{}};
  return type;
}

namespace {

// The name's base, upper-cased, and the length in "BPCHAR(n)".
struct ShortName {
  std::string base;
  std::optional<std::uint32_t> length;
  // False when the parentheses do not close, the length is no number, or a name other than BPCHAR
  // has a length.
  bool readable = true;
};

ShortName short_name_of(std::string_view name) {
  const auto open = name.find('(');
  ShortName parts{ascii_uppercase(ascii_trimmed(name.substr(0, open))), std::nullopt};
  if (open == std::string_view::npos) return parts;
  if (!name.ends_with(')')) return {parts.base, std::nullopt, false};
  // In "BPCHAR(5)" the parenthesis is at 6 and the size is 9, so 1 character is read from position
  // 7.
  parts.length = parse_u32(ascii_trimmed(name.substr(open + 1, name.size() - open - 2)));
  parts.readable = parts.length.has_value() && parts.base == "BPCHAR";
  return parts;
}

}  // namespace

bool is_postgres_short_type_name(const DataType& type) {
  const auto* custom = std::get_if<DT::Custom>(&type.v);
  if (!custom) return false;
  const ShortName parts = short_name_of(custom->name);
  return parts.readable && (parts.base == "INT2" || parts.base == "INT4" || parts.base == "INT8" ||
                            parts.base == "FLOAT4" || parts.base == "FLOAT8" || parts.base == "BPCHAR");
}

DataType normalize_postgres_type_name(DataType type) {
  // Everything below relies on this test: the Custom variant is present, and the base is one of
  // the six names.
  if (!is_postgres_short_type_name(type)) return type;
  const ShortName parts = short_name_of(std::get<DT::Custom>(type.v).name);
  if (parts.base == "INT2") return DataType{DT::SmallInt{}};
  if (parts.base == "INT4") return DataType{DT::Int{}};
  if (parts.base == "INT8") return DataType{DT::BigInt{}};
  // Marked as REAL, because numeric_width_in_tree would read an unmarked Float from a PostgreSQL
  // source as double precision.
  if (parts.base == "FLOAT4") return DataType{DT::Float{std::nullopt, std::nullopt, true}};
  if (parts.base == "FLOAT8") return DataType{DT::Double{}};
  // Only BPCHAR is left here, with or without a length.
  if (parts.length) return DataType{DT::Char{parts.length}};
  return DataType{DT::Text{}};
}

namespace {

// Which of a source's float names are double precision, and whether its integers are 64 bits.
struct NumericWidths {
  DialectSet sources;
  bool float_is_double;
  bool real_is_double;
  bool integers_64_bit;
};

// The first row holding the source is used, and a source in no row keeps its types as they are.
constexpr NumericWidths kNumericWidths[] = {
    {kPostgresDescendants, true, false, false},
    {kMysqlSources, false, true, false},
    {DialectSet{D::SQLite}, true, true, true},
    // Teradata's FLOAT, REAL and DOUBLE PRECISION are all one 8-byte double.
    {DialectSet{D::Teradata}, true, true, false},
    {DialectSet{D::Generic}, false, false, false},
};

}  // namespace

std::optional<DataType> numeric_width_in_tree(const DataType& type, D source) {
  const auto* widths = std::ranges::find_if(kNumericWidths, [&](const NumericWidths& w) { return w.sources.contains(source); });
  if (widths == std::end(kNumericWidths)) return std::nullopt;
  if (const auto* f = std::get_if<DT::Float>(&type.v)) {
    // A written precision decides before the spelling does: MySQL's FLOAT(53) is double although
    // its plain FLOAT is single.
    const bool is_double = f->precision ? *f->precision > 24 : f->real_spelling ? widths->real_is_double : widths->float_is_double;
    if (is_double) return DataType{DT::Double{}};
    // REAL is single precision wherever FLOAT is read otherwise.
    if (f->precision) return DataType{DT::Float{std::nullopt, std::nullopt, true}};
    return std::nullopt;
  }
  // Of the rows above, only SQLite's goes past this line.
  if (!widths->integers_64_bit) return std::nullopt;
  if (std::holds_alternative<DT::Int>(type.v) || std::holds_alternative<DT::SmallInt>(type.v) ||
      std::holds_alternative<DT::TinyInt>(type.v))
    return DataType{DT::BigInt{}};
  return std::nullopt;
}

DataType varchar2_to_varchar(DataType type) {
  const auto* custom = std::get_if<DT::Custom>(&type.v);
  if (!custom) return type;
  const std::string_view name = custom->name;
  std::size_t prefix = 0;
  if (name.size() >= 9 && ascii_istarts_with(name, "varchar2(")) prefix = 9;
  else if (name.size() > 9 && ascii_istarts_with(name, "nvarchar2") && name[9] == '(') prefix = 10;
  // A name without "(" right after it becomes a VARCHAR of no length. This holds for any Custom
  // name, so the caller has to pick out the VARCHAR2 types first.
  if (prefix == 0) return DataType{DT::VarChar{}};
  // Stops at a name that ends with its parenthesis, where the subtraction on the next line would
  // wrap below zero.
  if (name.size() <= prefix) return type;
  std::string_view inside = ascii_trimmed(name.substr(prefix, name.size() - 1 - prefix));
  // Only the first word is the length: "VARCHAR2(20 CHAR)" gives "20 CHAR" inside and then 20, so
  // the CHAR or BYTE unit is dropped.
  std::size_t end = 0;
  while (end < inside.size() && !is_ascii_space(inside[end])) ++end;
  auto length = parse_u32(inside.substr(0, end));
  // A length that does not read leaves the type under its own name.
  if (!length) return type;
  return DataType{DT::VarChar{*length, false}};
}

}  // namespace trelvane::normalization::types
