#include "transpile/ddl_columns.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string>

#include "core/compound_builders.h"
#include "core/dialect_families.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "core/vector_types.h"
#include "core/text_words.h"
#include "dialects/transform_notes.h"
#include "normalization/types/clickhouse_timestamp_digits.h"
#include "normalization/types/type_names.h"
#include "transpile/typed_values.h"

namespace trelvane::transpile {
namespace {

using namespace ast;
using D = DialectType;
using DT = DataType;
using CC = ColumnConstraint;
using CT = ConstraintType;

// ---- columns that number themselves ----

// Targets that number a column by a bare keyword (MySQL's AUTO_INCREMENT, SQLite's
// AUTOINCREMENT), which takes no bounds or cycling; the MySQL family counts from its table's
// AUTO_INCREMENT, SQLite from one.
constexpr DialectSet kKeywordNumbering = kMySqlFamily | DialectSet{D::SQLite};
// Targets that number an integer column only (PostgreSQL's identity takes SMALLINT, INT or
// BIGINT; MySQL's AUTO_INCREMENT no DECIMAL; SQLite numbers its INTEGER PRIMARY KEY).
constexpr DialectSet kIntegerNumbering = kPostgresDescendants | kKeywordNumbering;
// Targets whose numbering is a column's AUTO_INCREMENT (Snowflake's AUTOINCREMENT START n
// INCREMENT m), which takes no bounds or cycling: an identity is written so.
constexpr DialectSet kAutoIncrementForm = kKeywordNumbering | DialectSet{D::Snowflake};
// Targets where PostgreSQL's serial names are written as the columns this numbering writes (the
// others' writers spell a serial themselves).
constexpr DialectSet kSerialAsNumbering = kKeywordNumbering | DialectSet{D::DuckDB};

GeneratedAsIdentity* identity_of(ColumnDef& column) {
  for (CC& c : column.constraints)
    if (auto* identity = std::get_if<CC::GeneratedAsIdentity>(&c.v)) return &identity->value;
  return nullptr;
}

bool numbers_itself(ColumnDef& column) { return column.auto_increment || identity_of(column); }

bool is_integer_type(const DT& type) {
  return std::holds_alternative<DT::TinyInt>(type.v) || std::holds_alternative<DT::SmallInt>(type.v) ||
         std::holds_alternative<DT::Int>(type.v) || std::holds_alternative<DT::BigInt>(type.v) ||
         std::holds_alternative<DT::Int128>(type.v) || std::holds_alternative<DT::UInt8>(type.v) ||
         std::holds_alternative<DT::UInt16>(type.v) || std::holds_alternative<DT::UInt32>(type.v) ||
         std::holds_alternative<DT::UInt64>(type.v) || std::holds_alternative<DT::UInt128>(type.v);
}

// Replaces the entry of `from` in the column's written order by `to`, or adds `to`.
void reorder(ColumnDef& column, CT from, CT to) {
  if (column.constraint_order.empty()) return;
  auto at = std::ranges::find(column.constraint_order, from);
  if (at != column.constraint_order.end()) *at = to;
  else column.constraint_order.push_back(to);
}

void drop_order_entry(ColumnDef& column, CT entry) { std::erase(column.constraint_order, entry); }

// PostgreSQL's SERIAL, BIGSERIAL and SMALLSERIAL: the integer, NOT NULL, numbering itself.
void serial_as_numbered_integer(ColumnDef& column, D target) {
  const auto* custom = std::get_if<DT::Custom>(&column.data_type.v);
  if (!custom || !kSerialAsNumbering.contains(target)) return;
  const std::string name = ascii_uppercase(custom->name);
  if (name == "SERIAL") column.data_type = DT{DT::Int{}};
  else if (name == "BIGSERIAL") column.data_type = DT{DT::BigInt{}};
  else if (name == "SMALLSERIAL") column.data_type = DT{DT::SmallInt{}};
  else return;
  column.auto_increment = true;
  reorder(column, CT::AutoIncrement, CT::AutoIncrement);
  if (column.nullable == std::nullopt) {
    column.nullable = false;
    reorder(column, CT::NotNull, CT::NotNull);
  }
}

// An identity as the AUTO_INCREMENT form, which keeps its start and step (noted by the writer
// where the target takes neither); its bounds and cycling have no place there.
void identity_as_keyword(ColumnDef& column) {
  auto at = std::ranges::find_if(column.constraints, [](const CC& c) { return std::holds_alternative<CC::GeneratedAsIdentity>(c.v); });
  if (at == column.constraints.end()) return;
  GeneratedAsIdentity identity = std::get<CC::GeneratedAsIdentity>(at->v).value;
  column.constraints.erase(at);
  if (identity.minvalue || identity.maxvalue || identity.cycle == true)
    dialects::note_unsupported("the bounds or cycling of a numbered column");
  column.auto_increment = true;
  column.auto_increment_start = std::move(identity.start);
  column.auto_increment_increment = std::move(identity.increment);
  reorder(column, CT::GeneratedAsIdentity, CT::AutoIncrement);
}

// A whole number literal, signed, or none.
std::optional<std::int64_t> whole_number(const ExprPtr& e) {
  if (!e) return std::nullopt;
  const bool negated = e->kind() == Kind::Neg;
  const Expression* value = negated ? e->as<UnaryOp>().this_.get() : e.get();
  const auto text = value ? number_literal_text(*value) : std::nullopt;
  std::int64_t number = 0;
  if (!text || std::from_chars(text->data(), text->data() + text->size(), number).ptr != text->data() + text->size())
    return std::nullopt;
  return negated ? -number : number;
}

bool names(const Identifier& a, const Identifier& b) { return ascii_iequals(a.name, b.name); }

const TableConstraint::PrimaryKey* table_primary_key(const CreateTable& table) {
  for (const TableConstraint& c : table.constraints)
    if (const auto* key = std::get_if<TableConstraint::PrimaryKey>(&c.v)) return key;
  return nullptr;
}

// Whether the column alone is the table's primary key.
bool sole_primary_key(const CreateTable& table, const ColumnDef& column) {
  const auto* key = table_primary_key(table);
  if (column.primary_key) return !key;
  return key && key->columns.size() == 1 && names(key->columns.front(), column.name);
}

// The column lists of the table's primary key, unique keys and indexes of plain columns.
std::vector<const std::vector<Identifier>*> key_column_lists(const CreateTable& table) {
  std::vector<const std::vector<Identifier>*> lists;
  for (const TableConstraint& c : table.constraints) {
    if (const auto* key = std::get_if<TableConstraint::PrimaryKey>(&c.v)) lists.push_back(&key->columns);
    else if (const auto* unique = std::get_if<TableConstraint::Unique>(&c.v)) lists.push_back(&unique->columns);
    else if (const auto* index = std::get_if<TableConstraint::Index>(&c.v); index && index->key_parts.empty())
      lists.push_back(&index->columns);
  }
  return lists;
}

// Whether the column leads a key or an index of the table, as MySQL's AUTO_INCREMENT needs.
bool leads_a_key(const CreateTable& table, const ColumnDef& column) {
  return column.primary_key || column.unique || std::ranges::any_of(key_column_lists(table), [&](const auto* columns) {
           return !columns->empty() && names(columns->front(), column.name);
         });
}

// Whether the column's own constraints make it a key or a foreign key.
bool keyed_by_itself(const ColumnDef& column) {
  return column.primary_key || column.unique ||
         std::ranges::any_of(column.constraints, [](const CC& c) { return std::holds_alternative<CC::References>(c.v); });
}

// Whether the column is in a key, an index or a foreign key of the table (MySQL indexes a
// foreign key's columns), or in an index the script makes of it.
bool in_a_key(const CreateTable& table, const ColumnDef& column, std::span<const IndexedColumns> indexed = {}) {
  const auto named = [&](const std::vector<Identifier>& columns) {
    return std::ranges::any_of(columns, [&](const Identifier& name) { return names(name, column.name); });
  };
  const auto foreign = [&](const TableConstraint& c) {
    const auto* key = std::get_if<TableConstraint::ForeignKey>(&c.v);
    return key && named(key->columns);
  };
  const auto indexes_it = [&](const IndexedColumns& index) {
    return ascii_iequals(index.table, table.name.name.name) &&
           std::ranges::any_of(index.columns, [&](const std::string& name) { return ascii_iequals(name, column.name.name); });
  };
  return keyed_by_itself(column) || std::ranges::any_of(table.constraints, foreign) ||
         std::ranges::any_of(key_column_lists(table), [&](const auto* columns) { return named(*columns); }) ||
         std::ranges::any_of(indexed, indexes_it);
}

// A plain KEY of the column, which changes no row.
TableConstraint key_of(const ColumnDef& column) {
  TableConstraint::Index key;
  key.columns.push_back(column.name);
  key.use_key_keyword = true;
  return TableConstraint{std::move(key)};
}

// MySQL's numbering starts at its table's AUTO_INCREMENT = n and steps by the server's
// auto_increment_increment, and needs its column to lead an index.
void numbering_in_mysql(CreateTable& table, ColumnDef& column) {
  if (const auto start = whole_number(column.auto_increment_start); start && *start >= 1) {
    if (*start > 1) table.mysql_table_options.emplace_back("AUTO_INCREMENT", std::to_string(*start));
    column.auto_increment_start = nullptr;
  }
  if (!leads_a_key(table, column)) table.constraints.push_back(key_of(column));
}

// SQLite numbers only its INTEGER PRIMARY KEY: the numbered column alone as the primary key is
// one, written INTEGER; any other numbering is noted and left out (false).
bool numbering_in_sqlite(CreateTable& table, ColumnDef& column) {
  if (sole_primary_key(table, column)) {
    column.data_type = DT{DT::Int{std::nullopt, true}};
    // AUTOINCREMENT follows the PRIMARY KEY of the column, which the writer moves there from
    // the table unnamed: SQLite's constraint names serve nothing.
    for (TableConstraint& c : table.constraints)
      if (auto* key = std::get_if<TableConstraint::PrimaryKey>(&c.v)) key->name.reset();
    return true;
  }
  dialects::note_unsupported("a numbered column that is not its table's one primary key column");
  column.auto_increment = false;
  column.auto_increment_start = nullptr;
  column.auto_increment_increment = nullptr;
  drop_order_entry(column, CT::AutoIncrement);
  return false;
}

// MySQL's table option AUTO_INCREMENT = n is where its numbered column starts.
void table_start_as_column_start(CreateTable& table, D target) {
  if (kMySqlFamily.contains(target)) return;
  auto option = std::ranges::find_if(table.mysql_table_options,
                                     [](const auto& o) { return ascii_iequals(std::get<0>(o), "AUTO_INCREMENT"); });
  if (option == table.mysql_table_options.end()) return;
  auto numbered = std::ranges::find_if(table.columns, [](ColumnDef& c) { return numbers_itself(c); });
  if (numbered == table.columns.end()) return;
  std::int64_t start = 0;
  const std::string& text = std::get<1>(*option);
  if (std::from_chars(text.data(), text.data() + text.size(), start).ptr != text.data() + text.size()) return;
  if (GeneratedAsIdentity* identity = identity_of(*numbered)) identity->start = make_number_literal(start);
  else numbered->auto_increment_start = make_number_literal(start);
  table.mysql_table_options.erase(option);
}

// DuckDB's sequence (made before the table) starts, steps and stops at whole numbers.
void note_sequence_options(ColumnDef& column) {
  const GeneratedAsIdentity* identity = identity_of(column);
  const auto whole = [](const ExprPtr& e) { return !e || whole_number(e); };
  const bool bounds = !identity || (whole(identity->minvalue) && whole(identity->maxvalue));
  if (!bounds || !whole(identity ? identity->start : column.auto_increment_start) ||
      !whole(identity ? identity->increment : column.auto_increment_increment))
    dialects::note_unsupported("a numbered column's start, step or bound that is no whole number");
}

// The dialects whose numbered column takes a NULL given for it (DuckDB's DEFAULT of a
// sequence among them); every other's refuses one (an identity, AUTO_INCREMENT and SQLite's row
// id): where the target's would take it, the column is NOT NULL.
constexpr DialectSet kNullableNumbering{D::Snowflake, D::DuckDB};

void not_null_as_numbered(ColumnDef& column, D source) {
  if (kNullableNumbering.contains(source) || column.nullable) return;
  column.nullable = false;
  reorder(column, CT::NotNull, CT::NotNull);
}

// The column's numbering in the target's form; true where it numbers itself.
bool numbering_for_column(ColumnDef& column, D target) {
  serial_as_numbered_integer(column, target);
  if (!numbers_itself(column)) return false;
  if (kIntegerNumbering.contains(target) && !is_integer_type(column.data_type)) column.data_type = DT{DT::BigInt{}};
  if (kAutoIncrementForm.contains(target)) identity_as_keyword(column);
  if (target == D::DuckDB) note_sequence_options(column);
  return true;
}

// (DuckDB adds no NOT NULL column to a table that holds rows: an added one is left nullable.)
void numbering_for_target(CreateTable& table, ColumnDef& column, D source, D target) {
  if (!numbering_for_column(column, target)) return;
  if (kNullableNumbering.contains(target)) not_null_as_numbered(column, source);
  if (kMySqlFamily.contains(target)) numbering_in_mysql(table, column);
  if (target == D::SQLite && !numbering_in_sqlite(table, column)) not_null_as_numbered(column, source);
}

// ---- types ----

// MySQL's ENUM elsewhere: PostgreSQL's enum type of its own (made before the table), else a
// text that a CHECK keeps to the names, where the target has CHECK; their order (ORDER BY
// sorts an ENUM by its place in the list) is noted.
constexpr DialectSet kInlineEnumTargets = kMySqlFamily | DialectSet{D::DuckDB, D::ClickHouse, D::Generic};
constexpr DialectSet kEnumTypeTargets{D::PostgreSQL, D::CockroachDB};
constexpr DialectSet kCheckedTextTargets = kEnumTypeTargets | DialectSet{D::SQLite, D::TSQL, D::Fabric, D::Oracle};

bool plain_name(std::string_view name) {
  return !name.empty() && !std::isdigit(static_cast<unsigned char>(name.front())) &&
         std::ranges::all_of(name, [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// Whether the column's enum type can take the name of its table and column.
bool enum_type_named(const ColumnDef& column, const TableRef& table) {
  const auto* names_of = std::get_if<DT::Enum>(&column.data_type.v);
  return names_of && std::ranges::none_of(names_of->assignments, [](const auto& number) { return number.has_value(); }) &&
         plain_name(table.name.name) && plain_name(column.name.name) &&
         (!table.schema || plain_name(table.schema->name));
}

void enum_as_checked_text(ColumnDef& column, const TableRef& table, D target) {
  auto* names_of = std::get_if<DT::Enum>(&column.data_type.v);
  if (!names_of || kInlineEnumTargets.contains(target) || (kEnumTypeTargets.contains(target) && enum_type_named(column, table)))
    return;
  std::vector<ExprPtr> values;
  std::uint32_t longest = 1;
  for (const std::string& name : names_of->values) {
    values.push_back(make_string_literal(name));
    longest = std::max<std::uint32_t>(longest, static_cast<std::uint32_t>(name.size()));
  }
  column.data_type = target == D::SQLite ? DT{DT::Text{}} : DT{DT::VarChar{longest}};
  dialects::note_unsupported("the order of an ENUM's names (ORDER BY sorts them by their place in the list)");
  if (!kCheckedTextTargets.contains(target)) {
    dialects::note_unsupported("a check that keeps an ENUM column to its names");
    return;
  }
  Column named;
  named.name = column.name;
  column.constraints.push_back(CC{CC::Check{make_in(make_node(Kind::Column, std::move(named)), std::move(values))}});
  if (!column.constraint_order.empty()) column.constraint_order.push_back(CT::Check);
}

// MySQL's SET holds a list of its names, which no other target's type keeps to them: a text.
void set_as_text(ColumnDef& column, D target) {
  if (!std::holds_alternative<DT::Set>(column.data_type.v) || kMySqlFamily.contains(target) || target == D::Generic) return;
  dialects::note_unsupported("MySQL's SET type, which takes only lists of its names,");
  column.data_type = DT{DT::Text{}};
}

// PostgreSQL's composite types are objects of a schema: its column of a struct holds a JSON
// object.
void struct_as_json(ColumnDef& column, D target) {
  if (target == D::PostgreSQL && std::holds_alternative<DT::Struct>(column.data_type.v)) column.data_type = DT{DT::JsonB{}};
}

// ---- SQLite's declared types, which give a column an affinity only ----

// SQLite's rules for a declared name, in their order: one holding INT is an integer of 64 bits,
// one holding CHAR, CLOB or TEXT a text of any length (the length written is not kept to).
bool name_holds(std::string_view name, std::string_view word) {
  return ascii_uppercase(name).find(word) != std::string::npos;
}

// The length a SQLite text type names, which it does not keep to.
std::optional<std::uint32_t> declared_length(const DT& type) {
  const auto length_of = [](const auto* t) { return t ? t->length : std::nullopt; };
  if (const auto* sized = std::get_if<DT::TextWithLength>(&type.v)) return sized->length;
  if (auto n = length_of(std::get_if<DT::Char>(&type.v))) return n;
  if (auto n = length_of(std::get_if<DT::VarChar>(&type.v))) return n;
  if (auto n = length_of(std::get_if<DT::String>(&type.v))) return n;
  const auto* custom = std::get_if<DT::Custom>(&type.v);
  const auto open = custom ? custom->name.find('(') : std::string::npos;
  if (open == std::string::npos || !custom->name.ends_with(')')) return std::nullopt;
  std::uint32_t n = 0;
  const char* first = custom->name.data() + open + 1;
  const char* last = custom->name.data() + custom->name.size() - 1;
  const auto [end, error] = std::from_chars(first, last, n);
  return error == std::errc() && end == last ? std::optional(n) : std::nullopt;
}

// The characters of a text default, where it is a literal.
std::size_t default_length(const ColumnDef& column) {
  const auto text = column.default_ ? plain_string_literal_text(*column.default_) : std::nullopt;
  if (!text) return 0;
  return static_cast<std::size_t>(std::ranges::count_if(*text, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// A text of any length: TEXT. The MySQL family's TEXT takes no key or index without a prefix:
// a keyed column keeps its declared length there (long enough for its default), and is noted,
// as MySQL refuses a longer text.
std::optional<DT> sqlite_text_type(const ColumnDef& column, D target, bool keyed) {
  if (!kMySqlFamily.contains(target) || !keyed) return DT{DT::Text{}};
  const auto length = declared_length(column.data_type);
  if (!length) return DT{DT::Text{}};
  dialects::note_unsupported("a key of SQLite's text longer than its declared length (MySQL's VARCHAR keeps to it)");
  return DT{DT::VarChar{static_cast<std::uint32_t>(std::max<std::size_t>(*length, default_length(column)))}};
}

std::optional<DT> sqlite_affinity_type(const ColumnDef& column, D target, bool keyed) {
  const DT& type = column.data_type;
  if (std::holds_alternative<DT::Char>(type.v) || std::holds_alternative<DT::VarChar>(type.v) ||
      std::holds_alternative<DT::String>(type.v) || std::holds_alternative<DT::TextWithLength>(type.v))
    return sqlite_text_type(column, target, keyed);
  if (const auto* decimal = std::get_if<DT::Decimal>(&type.v); decimal && decimal->precision)
    return normalization::types::sqlite_numeric_column_leaves(D::SQLite, target)
               ? normalization::types::sqlite_numeric_column_type(DT{DT::Decimal{}}, target)
               : DT{DT::Decimal{}};
  const auto* custom = std::get_if<DT::Custom>(&type.v);
  if (!custom) return std::nullopt;
  // A DATETIME's text keeps the digits of the second given; the MySQL family's DATETIME keeps
  // none, its timestamp of another dialect six.
  if (ascii_iequals(custom->name, "DATETIME")) return kMySqlFamily.contains(target) ? std::optional(DT{DT::Timestamp{}}) : std::nullopt;
  if (name_holds(custom->name, "INT")) return DT{DT::BigInt{}};
  if (name_holds(custom->name, "CHAR") || name_holds(custom->name, "CLOB") || name_holds(custom->name, "TEXT"))
    return sqlite_text_type(column, target, keyed);
  if (ascii_iequals(custom->name, "ANY")) {
    dialects::note_unsupported("SQLite's ANY type, which keeps each value as given,");
    return DT{DT::Text{}};
  }
  return std::nullopt;
}

// ---- DuckDB's types that hold more than another engine's of the name ----

// VARINT holds an integer of any number of digits, as a decimal of no scale holds up to its
// precision; BIT a string of any number of bits, which only PostgreSQL's VARBIT holds (its
// writer's).
std::optional<DT> duckdb_wide_type(const DT& type, D target) {
  if (const auto* bits = std::get_if<DT::Bit>(&type.v); bits && !bits->length && !kPostgresDescendants.contains(target))
    dialects::note_unsupported("DuckDB's BIT, a string of any number of bits,");
  const auto* custom = std::get_if<DT::Custom>(&type.v);
  if (!custom || !(ascii_iequals(custom->name, "VARINT") || ascii_iequals(custom->name, "BIGNUM"))) return std::nullopt;
  if (normalization::types::kAnyScaleDecimalTargets.contains(target)) return DT{DT::Decimal{}};
  const std::uint32_t most = kMySqlFamily.contains(target) ? 65 : 38;
  dialects::note_unsupported("DuckDB's VARINT past " + std::to_string(most) + " digits");
  return DT{DT::Decimal{most, 0}};
}

// The MySQL family's TIME is an elapsed time too, -838:59:59 to 838:59:59; another engine's a
// time of day (SQLite's text holds either).
// A time of day without a zone; Fabric's own rules give a column's its name, TIME(n), first.
bool plain_time(const DT& type) {
  if (const auto* time = std::get_if<DT::Time>(&type.v)) return !time->timezone;
  const auto* custom = std::get_if<DT::Custom>(&type.v);
  return custom && (ascii_iequals(custom->name, "TIME") || ascii_istarts_with(custom->name, "TIME("));
}

std::optional<DT> mysql_time_noted(const DT& type, D target) {
  if (plain_time(type) && !kMySqlFamily.contains(target) && target != D::SQLite)
    dialects::note_unsupported("MySQL's TIME past a day or below zero (it holds -838:59:59 to 838:59:59)");
  return std::nullopt;
}

// MySQL's BOOLEAN is TINYINT(1), which holds -128 to 127: another engine's boolean reads such an
// integer as TRUE, or refuses it (PostgreSQL's); its TINYINT (SMALLINT) holds it, the TRUE and
// FALSE given as 1 and 0.
void mysql_boolean_as_integer(ColumnDef& column) {
  if (std::holds_alternative<DT::Boolean>(column.data_type.v)) column.data_type = DT{DT::TinyInt{}};
}

// A DECIMAL that names no precision is the source's of a fixed one, which another engine's bare
// DECIMAL is not (DuckDB's is (18, 3), PostgreSQL's of any scale).
struct BareDecimal {
  DialectSet sources;
  std::uint32_t precision;
};
constexpr BareDecimal kBareDecimals[] = {
    {kHiveFamily | DialectSet{D::ClickHouse}, 10},
    {kTrinoFamily, 38},
};

void bare_decimal_for_target(DT& type, D source) {
  auto* decimal = std::get_if<DT::Decimal>(&type.v);
  if (!decimal || decimal->precision) return;
  for (const BareDecimal& row : kBareDecimals)
    if (row.sources.contains(source)) type = DT{DT::Decimal{row.precision, 0u}};
}

// Spark's TIMESTAMP (its TIMESTAMP_LTZ) is an instant shown in the session's time zone,
// ClickHouse's DateTime and DateTime64(p) one shown in the server's (or the column's, named,
// which the writer notes): the target's zoned timestamp holds it; where the target's timestamp
// holds the wall-clock time it is noted.
// Targets whose zoned timestamp holds an instant shown in the session's time zone, of at most
// six digits of the second.
constexpr DialectSet kZonedInstantTargets = kPostgresDescendants | DialectSet{D::DuckDB};
constexpr std::uint32_t kZonedInstantDigits = 6;
constexpr DialectSet kSessionInstantSources{D::Spark, D::Databricks};

struct ShownInstant {
  D source;
  DialectSet noted_targets;
  std::string_view note;
};
constexpr ShownInstant kShownInstants[] = {
    {D::Spark, kZonedInstantTargets.others(), "Spark's TIMESTAMP, an instant shown in the session's time zone,"},
    {D::Databricks, kZonedInstantTargets.others(), "Spark's TIMESTAMP, an instant shown in the session's time zone,"},
    // SQLite keeps the wall-clock text given; MySQL's TIMESTAMP holds no year past 2038.
    {D::ClickHouse, kMySqlFamily | DialectSet{D::SQLite}, "ClickHouse's DateTime, an instant shown in the server's time zone,"},
};

const ShownInstant* shown_instant(D source) {
  const auto* row = std::ranges::find(kShownInstants, source, &ShownInstant::source);
  return row == std::end(kShownInstants) ? nullptr : row;
}

// The digits of the second of the source's instant type without a zone, where it is one.
std::optional<std::uint32_t> instant_digits(const DT& type, D source) {
  if (const auto* stamp = std::get_if<DT::Timestamp>(&type.v))
    return stamp->precision.value_or(source == D::ClickHouse ? 0 : 6);
  if (source != D::ClickHouse) return std::nullopt;
  if (const auto* custom = std::get_if<DT::Custom>(&type.v); custom && ascii_iequals(custom->name, "DATETIME"))
    return 0;
  return normalization::types::clickhouse_datetime64_digits(type);
}

std::optional<DT> shown_instant_for_target(const DT& type, D source, D target) {
  const ShownInstant* row = shown_instant(source);
  const auto digits = row ? instant_digits(type, source) : std::nullopt;
  if (!digits) return std::nullopt;
  const auto* stamp = std::get_if<DT::Timestamp>(&type.v);
  // Spark's bare TIMESTAMP names no digits; ClickHouse's TIMESTAMP is its DateTime, of none.
  const auto precision = stamp && source != D::ClickHouse ? stamp->precision : std::optional(*digits);
  if (!kZonedInstantTargets.contains(target)) {
    if (row->noted_targets.contains(target)) dialects::note_unsupported(row->note);
    return stamp && source != D::ClickHouse ? std::optional(DT{DT::Timestamp{precision, false}}) : std::nullopt;
  }
  if (*digits > kZonedInstantDigits) dialects::note_unsupported("a timestamp's digits of the second beyond the sixth");
  const auto held = precision ? std::optional(std::min(*precision, kZonedInstantDigits)) : std::nullopt;
  return DT{DT::Timestamp{target == D::DuckDB ? std::nullopt : held, true}};
}

// Spark's bare BINARY holds any number of bytes, which the MySQL family's BINARY (one byte)
// does not.
std::optional<DT> spark_type_for_target(const DT& type, D source, D target) {
  if (const auto* bytes = std::get_if<DT::Binary>(&type.v); bytes && !bytes->length) return DT{DT::Blob{}};
  return shown_instant_for_target(type, source, target);
}

// A zoned timestamp that is an instant of any year: the MySQL family's TIMESTAMP holds 1970 to
// 2038 (and reads no zone's name, which Trino's keeps; SQLite keeps the text given).
struct AnyYearInstant {
  DialectSet sources;
  DialectSet targets;
  std::string_view note;
};
// Doris, with no zoned timestamp, says so itself: one note for the column.
constexpr DialectSet kOwnZoneNote{D::Doris};
constexpr AnyYearInstant kAnyYearInstants[] = {
    {kTrinoFamily, kZonedInstantTargets.others().without(kOwnZoneNote),
     "Trino's TIMESTAMP WITH TIME ZONE, an instant of any year with its zone,"},
    // BigQuery's TIMESTAMP, an instant shown in UTC.
    {DialectSet{D::BigQuery}, kMySqlFamily.without(kOwnZoneNote), "BigQuery's TIMESTAMP, an instant of any year,"},
    {kPostgresDescendants | DialectSet{D::Teradata, D::DuckDB}, kMySqlFamily.without(kOwnZoneNote),
     "a TIMESTAMP WITH TIME ZONE of any year, which MySQL's TIMESTAMP holds from 1970 to 2038 only,"},
};

void zoned_timestamp_noted(const DT& type, D source, D target) {
  const auto* stamp = std::get_if<DT::Timestamp>(&type.v);
  if (!stamp || !stamp->timezone || source == target || target == D::Generic) return;
  for (const AnyYearInstant& row : kAnyYearInstants)
    if (row.sources.contains(source) && row.targets.contains(target)) dialects::note_unsupported(row.note);
}

// Teradata's PERIOD is a start and an end, the end not in it: PostgreSQL's range of the element
// type, whose upper bound is left out too; another target has none, and keeps its text.
struct PeriodRange {
  std::string_view element;  // the start of the element's text
  bool zoned;
  std::string_view range;
};
constexpr PeriodRange kPeriodRanges[] = {
    {"PERIOD(DATE)", false, "DATERANGE"}, {"PERIOD(TIMESTAMP", true, "TSTZRANGE"}, {"PERIOD(TIMESTAMP", false, "TSRANGE"}};

std::optional<DT> teradata_period(const DT& type, D target) {
  const auto* custom = std::get_if<DT::Custom>(&type.v);
  if (!custom || !ascii_istarts_with(custom->name, "PERIOD(")) return std::nullopt;
  const bool zoned = custom->name.ends_with("WITH TIME ZONE)");
  if (kPostgresDescendants.contains(target))
    for (const PeriodRange& row : kPeriodRanges)
      if (row.zoned == zoned && ascii_istarts_with(custom->name, row.element)) return DT{DT::Custom{std::string(row.range)}};
  dialects::note_unsupported("Teradata's PERIOD, a start and an end,");
  return DT{DT::Text{}};
}

// Teradata's column character sets by the MySQL family's names: LATIN is Latin-1, and
// UNICODE (and the rest, GRAPHIC, KANJISJIS) hold what utf8mb4 does.
void teradata_character_set(ColumnDef& column, D target) {
  if (!column.character_set || !kMySqlFamily.contains(target)) return;
  column.character_set = ascii_iequals(*column.character_set, "LATIN") ? "latin1" : "utf8mb4";
}

// The MySQL family's VARCHAR holds 16383 characters of utf8mb4 at most (and a row 65535 bytes):
// a longer one is its TEXT(n), which holds them (a MEDIUMTEXT where n is past TEXT's).
constexpr std::uint32_t kMySqlLongestVarChar = 16383;

void long_varchar_as_text(DT& type, D target) {
  const auto* varchar = std::get_if<DT::VarChar>(&type.v);
  if (varchar && varchar->length && *varchar->length > kMySqlLongestVarChar && kMySqlFamily.contains(target))
    type = DT{DT::TextWithLength{*varchar->length}};
}

// Targets with no array type, whose column holds an array's JSON text (Doris and StarRocks have
// arrays; TiDB's and SingleStore's lack of one is noted with the type).
constexpr DialectSet kArraylessTargets{D::MySQL, D::SQLite};

void array_column_noted(const DT& type, D target) {
  const VectorDialect* own_vector = vector_dialect(target);
  const bool array = std::holds_alternative<DT::Array>(type.v) ||
                     (std::holds_alternative<DT::Vector>(type.v) && !(own_vector && own_vector->written));
  if (array && kArraylessTargets.contains(target))
    dialects::note_unsupported("an array column, which the target holds as JSON text,");
}

// The column's type where the source's holds values the target's type of that name does not.
// `keyed`: the column is in a key, an index or a foreign key the statement shows.
void source_types_for_target(ColumnDef& column, D source, D target, bool keyed) {
  zoned_timestamp_noted(column.data_type, source, target);
  if (source == target || target == D::Generic) return;
  bare_decimal_for_target(column.data_type, source);
  if (kMySqlFamily.contains(source)) mysql_boolean_as_integer(column);
  if (source == D::Teradata) teradata_character_set(column, target);
  long_varchar_as_text(column.data_type, target);
  array_column_noted(column.data_type, target);
  std::optional<DT> type = source == D::SQLite          ? sqlite_affinity_type(column, target, keyed)
                           : source == D::DuckDB        ? duckdb_wide_type(column.data_type, target)
                           : kMySqlFamily.contains(source) ? mysql_time_noted(column.data_type, target)
                           : kSessionInstantSources.contains(source) ? spark_type_for_target(column.data_type, source, target)
                           : source == D::ClickHouse ? shown_instant_for_target(column.data_type, source, target)
                           : source == D::Teradata      ? teradata_period(column.data_type, target)
                                                        : std::nullopt;
  if (type) column.data_type = std::move(*type);
}

// A default whose literal's meaning follows the column's type in the source (PostgreSQL's 'yes'
// of a boolean, '\x0102' of a bytea, '{}' of an array; MySQL's TRUE of a TINYINT) as the value
// the source's column holds, which the target's then takes.
// A number's truth value is the target's, where its boolean takes no number (truth_default_for_target).
void typed_default(ColumnDef& column, const DT& source_type, D source, D target) {
  if (source == target || target == D::Generic || !column.default_ || number_literal_text(*column.default_)) return;
  if (auto note = typed_literal_note(*column.default_, source_type, target)) dialects::note_unsupported(*note);
  if (ExprPtr value = typed_literal(*column.default_, source_type, source, target)) column.default_ = std::move(value);
}

// Words that are calls of no arguments in some dialects (reserved there), which their reader
// keeps as a column: a default, which names no column, means the call.
struct BareCallWord {
  std::string_view word;
  DialectSet sources;
  ExprPtr (*call)();
};
constexpr BareCallWord kBareCallWords[] = {
    // Teradata's current date and time of day.
    {"DATE", DialectSet{D::Teradata}, [] { return make_node(Kind::CurrentDate, CurrentDate{}); }},
    {"TIME", DialectSet{D::Teradata}, [] { return make_node(Kind::CurrentTime, CurrentTime{}); }},
};

void bare_call_default(ColumnDef& column, D source) {
  if (!column.default_ || column.default_->kind() != Kind::Column) return;
  const Column& named = column.default_->as<Column>();
  if (named.table || named.name.quoted) return;
  for (const BareCallWord& row : kBareCallWords)
    if (row.sources.contains(source) && ascii_iequals(named.name.name, row.word)) {
      column.default_ = row.call();
      return;
    }
}

// Calls of no arguments a default takes whose name the target reads otherwise, or lacks: the
// session's user and role, the local clock. `call` is the target's (none keeps the source's);
// `note` says what the target gives otherwise, where it does.
struct SessionDefault {
  std::string_view name;
  DialectSet sources;
  DialectSet targets;
  ExprPtr (*call)();
  std::string_view note = {};
};
ExprPtr current_user_call() { return make_node(Kind::CurrentUser, CurrentUser{}); }
ExprPtr sqlite_local(std::string_view function) {
  std::vector<ExprPtr> args;
  args.push_back(make_string_literal("now"));
  args.push_back(make_string_literal("localtime"));
  return make_function_expr(std::string(function), std::move(args));
}
constexpr std::string_view kMySqlUserNote = "MySQL's USER(), its user name with the client's host,";
constexpr SessionDefault kSessionDefaults[] = {
    // SQLite has no users (noted as such).
    {"USER", kMySqlFamily, kMySqlFamily.others().without({D::SQLite}), current_user_call, kMySqlUserNote},
    {"SESSION_USER", kMySqlFamily, kMySqlFamily.others().without({D::SQLite}), current_user_call, kMySqlUserNote},
    // PostgreSQL's session and current role are its user; the MySQL family's CURRENT_ROLE is
    // none unless the session set one.
    {"SESSION_USER", kPostgresDescendants, kMySqlFamily, current_user_call},
    {"CURRENT_ROLE", kPostgresDescendants, kMySqlFamily, current_user_call},
    {"CURRENT_ROLE", DialectSet{D::Snowflake}, kMySqlFamily, nullptr,
     "Snowflake's CURRENT_ROLE(), which in MySQL is NULL unless the session set a role,"},
    // SQLite's local clock: its CURRENT_TIME and CURRENT_TIMESTAMP are UTC.
    {"LOCALTIME", DialectSet{}.others(), DialectSet{D::SQLite}, [] { return sqlite_local("TIME"); }},
    {"LOCALTIMESTAMP", DialectSet{}.others(), DialectSet{D::SQLite}, [] { return sqlite_local("DATETIME"); }},
};

void session_default_for_target(ColumnDef& column, D source, D target) {
  if (!column.default_ || source == target) return;
  const Expression* value = without_parens(column.default_.get());
  if (!value || value->kind() != Kind::Function || !value->as<Function>().args.empty()) return;
  const std::string_view name = value->as<Function>().name;
  for (const SessionDefault& row : kSessionDefaults)
    if (row.sources.contains(source) && row.targets.contains(target) && ascii_iequals(name, row.name)) {
      if (!row.note.empty()) dialects::note_unsupported(row.note);
      if (row.call) column.default_ = row.call();
      return;
    }
}

// The MySQL family refuses a NOT NULL column's DEFAULT NULL, which every engine reads as no
// default (Oracle's DEFAULT '' is one).
void null_default_of_not_null(ColumnDef& column, D target) {
  if (!kMySqlFamily.contains(target) || column.nullable != false || !column.default_ || column.default_->kind() != Kind::Null)
    return;
  column.default_ = nullptr;
  std::erase(column.constraint_order, CT::Default);
}

// ---- ClickHouse's columns: NOT NULL unless Nullable, filled with the type's zero ----

// The zeros of ClickHouse's types the reader keeps by name, by the name's start.
constexpr std::string_view kClickHouseEpoch = "1970-01-01 00:00:00";
constexpr std::pair<std::string_view, std::string_view> kClickHouseNamedZeros[] = {
    {"DATETIME", kClickHouseEpoch}, {"DATE32", "1970-01-01"}, {"IPV4", "0.0.0.0"}, {"IPV6", "::"}};

ExprPtr clickhouse_named_zero(std::string_view name) {
  const std::string upper = ascii_uppercase(name);
  for (const auto& [start, zero] : kClickHouseNamedZeros)
    if (upper.starts_with(start)) return make_string_literal(std::string(zero));
  const bool integer = upper.starts_with("INT") || upper.starts_with("UINT");
  return integer && !upper.starts_with("INTERVAL") ? make_number_literal(0) : nullptr;
}

template <class V, class... Numbers>
constexpr bool kIsNumber = (std::is_same_v<V, Numbers> || ...);

// The value ClickHouse fills a column given none with, where it has no DEFAULT: its type's zero.
// A type whose zero the target has no literal for (an array, a tuple, a FixedString's zero
// bytes) gives none.
ExprPtr clickhouse_type_zero(const DT& type) {
  return std::visit(
      [&](const auto& t) -> ExprPtr {
        using V = std::decay_t<decltype(t)>;
        if constexpr (std::is_same_v<V, DT::Boolean>) return make_boolean(false);
        else if constexpr (std::is_same_v<V, DT::Text> || std::is_same_v<V, DT::String> || std::is_same_v<V, DT::VarChar>)
          return make_string_literal("");
        else if constexpr (std::is_same_v<V, DT::Date>) return make_string_literal("1970-01-01");
        else if constexpr (std::is_same_v<V, DT::Timestamp>) return make_string_literal(std::string(kClickHouseEpoch));
        else if constexpr (std::is_same_v<V, DT::Uuid>) return make_string_literal("00000000-0000-0000-0000-000000000000");
        else if constexpr (kIsNumber<V, DT::TinyInt, DT::SmallInt, DT::Int, DT::BigInt, DT::Int128, DT::UInt8, DT::UInt16,
                                     DT::UInt32, DT::UInt64, DT::UInt128, DT::Float, DT::Double, DT::Decimal>)
          return make_number_literal(0);
        else if constexpr (std::is_same_v<V, DT::Custom>) return clickhouse_named_zero(t.name);
        else return nullptr;
      },
      type.v);
}

bool computed_or_filled(const ColumnDef& column) {
  return column.default_ || column.materialized_expr || column.alias_expr || column.ephemeral ||
         std::ranges::any_of(column.constraints, [](const CC& c) {
           return std::holds_alternative<CC::ComputedColumn>(c.v) || std::holds_alternative<CC::GeneratedAsIdentity>(c.v);
         });
}

// A ClickHouse column that is not Nullable (its reader's NOT NULL) is given, in a row given no
// value for it, the type's zero, not NULL.
void clickhouse_column_for_target(ColumnDef& column, D target) {
  if (column.nullable != false || computed_or_filled(column)) return;
  ExprPtr zero = clickhouse_type_zero(column.data_type);
  // Oracle's '' is NULL, which the column refuses.
  if (zero && target == D::Oracle && plain_string_literal_text(*zero) == "") zero = nullptr;
  // A DateTime's zero is the instant 0, shown in the server's time zone.
  if (zero && kZonedInstantTargets.contains(target) && plain_string_literal_text(*zero) == kClickHouseEpoch)
    zero = make_string_literal(std::string(kClickHouseEpoch) + "+00");
  if (zero) {
    column.default_ = std::move(zero);
    if (!column.constraint_order.empty()) column.constraint_order.push_back(CT::Default);
  } else if (target != D::Generic) {
    dialects::note_unsupported("ClickHouse's zero of a column's type, which fills a row given no value for it,");
  }
}

// ClickHouse's Enum8 and Enum16 name each value's number ('a' = 1, 'b' = 2): its names, and
// their numbers, from the type's text; none where it is not such a list.
std::optional<DT::Enum> clickhouse_numbered_enum(std::string_view name) {
  const auto open = name.find('(');
  const std::string kind = ascii_uppercase(name.substr(0, open));
  if (open == std::string_view::npos || (kind != "ENUM8" && kind != "ENUM16") || !name.ends_with(')')) return std::nullopt;
  DT::Enum e;
  std::string_view rest = ascii_trimmed(name.substr(open + 1, name.size() - open - 2));
  while (!rest.empty()) {
    if (rest.front() != '\'') return std::nullopt;
    std::string value;
    std::size_t at = 1;
    for (; at < rest.size(); ++at) {
      if (rest[at] != '\'') value += rest[at];
      else if (at + 1 < rest.size() && rest[at + 1] == '\'') value += rest[++at];
      else break;
    }
    if (at >= rest.size()) return std::nullopt;
    rest = ascii_trimmed(rest.substr(at + 1));
    std::optional<std::string> number;
    if (rest.starts_with('=')) {
      rest = ascii_trimmed(rest.substr(1));
      const auto end = std::min(rest.find(','), rest.size());
      number = std::string(ascii_trimmed(rest.substr(0, end)));
      rest = rest.substr(end);
    }
    e.values.push_back(std::move(value));
    e.assignments.push_back(std::move(number));
    if (rest.starts_with(',')) rest = ascii_trimmed(rest.substr(1));
    else if (!rest.empty()) return std::nullopt;
  }
  return e.values.empty() ? std::nullopt : std::optional(std::move(e));
}

// Whether the numbers rise along the list, so that their order (ClickHouse sorts an Enum by its
// number) is the names' place in it (by which the other engines sort theirs).
bool numbers_rise(const DT::Enum& e) {
  std::optional<std::int64_t> last;
  for (const auto& text : e.assignments) {
    std::int64_t n = 0;
    if (!text || std::from_chars(text->data(), text->data() + text->size(), n).ptr != text->data() + text->size())
      return false;
    if (last && n <= *last) return false;
    last = n;
  }
  return true;
}

// ClickHouse's enum elsewhere is the enum of its names, whose numbers no other engine takes.
void clickhouse_enum_for_target(DT& type) {
  if (const auto* custom = std::get_if<DT::Custom>(&type.v))
    if (auto numbered = clickhouse_numbered_enum(custom->name)) type = DT{std::move(*numbered)};
  auto* e = std::get_if<DT::Enum>(&type.v);
  if (!e || std::ranges::none_of(e->assignments, [](const auto& n) { return n.has_value(); })) return;
  if (!numbers_rise(*e)) dialects::note_unsupported("the order of ClickHouse's Enum by its numbers, not its names' places");
  e->assignments.clear();
}

// ClickHouse's FixedString(N) is N bytes, a shorter value padded with zero bytes: its BINARY(N),
// which the writers give the target's bytes (noted where they take no length).
void clickhouse_fixed_string_as_binary(DT& type) {
  const auto* custom = std::get_if<DT::Custom>(&type.v);
  constexpr std::string_view kOpening = "FIXEDSTRING(";
  if (!custom || !ascii_istarts_with(custom->name, kOpening) || !custom->name.ends_with(')')) return;
  const std::string_view digits = std::string_view(custom->name).substr(kOpening.size(), custom->name.size() - kOpening.size() - 1);
  std::uint32_t length = 0;
  if (std::from_chars(digits.data(), digits.data() + digits.size(), length).ptr != digits.data() + digits.size()) return;
  type = DT{DT::Binary{length}};
}

// ClickHouse's Tuple is a JSON document in PostgreSQL, the MySQL family and SQLite, which take
// none of its values (1, 'x').
constexpr DialectSet kTupleAsJsonTargets = kPostgresDescendants | kMySqlFamily | DialectSet{D::SQLite};

void clickhouse_tuple_noted(const DT& type, D target) {
  if (std::holds_alternative<DT::Struct>(type.v) && kTupleAsJsonTargets.contains(target))
    dialects::note_unsupported("ClickHouse's Tuple, whose values (1, 'x') the target's JSON document takes none of,");
}

void column_types_for_target(ColumnDef& column, const TableRef& table, D source, D target, bool keyed) {
  if (source == D::ClickHouse && target != D::ClickHouse && target != D::Generic) {
    clickhouse_column_for_target(column, target);
    clickhouse_enum_for_target(column.data_type);
    clickhouse_fixed_string_as_binary(column.data_type);
    clickhouse_tuple_noted(column.data_type, target);
  }
  const DT source_type = column.data_type;
  source_types_for_target(column, source, target, keyed);
  bare_call_default(column, source);
  session_default_for_target(column, source, target);
  null_default_of_not_null(column, target);
  typed_default(column, source_type, source, target);
  enum_as_checked_text(column, table, target);
  set_as_text(column, target);
  struct_as_json(column, target);
}

// MySQL keys a text of a length only: a key column of unbounded text is its VARCHAR(255), which
// refuses longer values.
constexpr DialectSet kLengthKeyedTexts{D::MySQL, D::SingleStore, D::TiDB};
constexpr std::uint32_t kKeyedTextLength = 255;

bool unbounded_text(const DT& type) {
  const auto* varchar = std::get_if<DT::VarChar>(&type.v);
  return std::holds_alternative<DT::Text>(type.v) || (varchar && !varchar->length);
}

void keyed_texts_with_length(CreateTable& table, D target) {
  if (!kLengthKeyedTexts.contains(target)) return;
  for (ColumnDef& column : table.columns) {
    if (!unbounded_text(column.data_type) || !in_a_key(table, column)) continue;
    dialects::note_unsupported("a key of a text column longer than 255 characters");
    column.data_type = DT{DT::VarChar{kKeyedTextLength}};
  }
}

// A primary key's columns refuse NULL, except in SQLite, where only its row id does: they are
// NOT NULL there.
void sqlite_key_columns_not_null(CreateTable& table) {
  const auto* key = table_primary_key(table);
  for (ColumnDef& column : table.columns) {
    const bool keyed = column.primary_key || (key && std::ranges::any_of(key->columns, [&](const Identifier& name) {
                                                return names(name, column.name);
                                              }));
    if (!keyed || column.nullable.has_value() || numbers_itself(column)) continue;
    column.nullable = false;
    if (!column.constraint_order.empty()) column.constraint_order.push_back(CT::NotNull);
  }
}

// ---- what the columns need made before them ----

TableRef beside(const TableRef& table, std::string name) {
  TableRef made;
  made.name = make_identifier(std::move(name));
  made.schema = table.schema;
  made.catalog = table.catalog;
  return made;
}

std::string qualified_text(const TableRef& ref) {
  std::string text = ref.schema ? ref.schema->name + "." : std::string();
  return text + ref.name.name;
}

// DuckDB numbers a column by a sequence's next value, its DEFAULT.
ExprPtr sequence_for_column(ColumnDef& column, const TableRef& table, MadeBefore like) {
  CreateSequence sequence;
  sequence.name = beside(table, table.name.name + "_" + column.name.name + "_seq");
  sequence.if_not_exists = like.if_not_exists;
  sequence.temporary = like.temporary;
  sequence.or_replace = like.or_replace;
  const GeneratedAsIdentity* identity = identity_of(column);
  const ExprPtr& start = identity ? identity->start : column.auto_increment_start;
  const ExprPtr& step = identity ? identity->increment : column.auto_increment_increment;
  sequence.start = whole_number(start);
  sequence.increment = whole_number(step);
  if (sequence.start) sequence.property_order.push_back(SequencePropertyKind::Start);
  if (sequence.increment) sequence.property_order.push_back(SequencePropertyKind::Increment);
  const auto bound = [&](const ExprPtr& e, OptionalBox<SequenceBound>& to, SequencePropertyKind kind) {
    if (const auto value = whole_number(e)) {
      to = SequenceBound{SequenceBound::Value{*value}};
      sequence.property_order.push_back(kind);
    }
  };
  if (identity) {
    bound(identity->minvalue, sequence.minvalue, SequencePropertyKind::Minvalue);
    bound(identity->maxvalue, sequence.maxvalue, SequencePropertyKind::Maxvalue);
  }
  if (identity && identity->cycle == true) {
    sequence.cycle = true;
    sequence.property_order.push_back(SequencePropertyKind::Cycle);
  }
  column.default_ = make_function_expr("nextval", {make_string_literal(qualified_text(sequence.name))});
  column.auto_increment = false;
  column.auto_increment_start = nullptr;
  column.auto_increment_increment = nullptr;
  const bool by_identity = identity != nullptr;
  std::erase_if(column.constraints, [](const CC& c) { return std::holds_alternative<CC::GeneratedAsIdentity>(c.v); });
  reorder(column, by_identity ? CT::GeneratedAsIdentity : CT::AutoIncrement, CT::Default);
  return make_node(Kind::CreateSequence, std::move(sequence));
}

// PostgreSQL's enum type, named for its table and column, which the column then names.
ExprPtr enum_type_for_column(ColumnDef& column, const TableRef& table) {
  auto& names_of = std::get<DT::Enum>(column.data_type.v);
  CreateType type;
  type.name = beside(table, table.name.name + "_" + column.name.name);
  type.definition.v = TypeDefinition::Enum{std::move(names_of.values)};
  column.data_type = DT{DT::Custom{qualified_text(type.name)}};
  return make_node(Kind::CreateType, std::move(type));
}

}  // namespace

std::vector<IndexedColumns> script_indexed_columns(std::span<const ExprPtr> statements) {
  std::vector<IndexedColumns> found;
  for (const ExprPtr& statement : statements) {
    const Expression* node = statement.get();
    while (node && node->kind() == Kind::Annotated) node = node->as<Annotated>().this_.get();
    if (!node || node->kind() != Kind::CreateIndex) continue;
    const CreateIndex& index = node->as<CreateIndex>();
    IndexedColumns columns{index.table.name.name, {}};
    for (const IndexColumn& column : index.columns) columns.columns.push_back(column.column.name);
    found.push_back(std::move(columns));
  }
  return found;
}

void table_columns_for_target(CreateTable& table, D source, D target, std::span<const IndexedColumns> indexed) {
  table_start_as_column_start(table, target);
  for (ColumnDef& column : table.columns) {
    numbering_for_target(table, column, source, target);
    column_types_for_target(column, table.name, source, target, in_a_key(table, column, indexed));
  }
  if (target == D::SQLite) sqlite_key_columns_not_null(table);
  keyed_texts_with_length(table, target);
}

std::optional<TableConstraint> added_column_for_target(ColumnDef& column, const TableRef& table, D source,
                                                      D target) {
  // SQLite's column without a type takes any value as given; every other target's has one.
  const auto* custom = std::get_if<DT::Custom>(&column.data_type.v);
  const bool computed = std::ranges::any_of(column.constraints, [](const CC& c) { return std::holds_alternative<CC::ComputedColumn>(c.v); });
  if (custom && custom->name.empty() && !computed && target != D::SQLite && target != D::Generic)
    dialects::note_unsupported("a column without a type");
  const bool numbered = numbering_for_column(column, target);
  column_types_for_target(column, table, source, target, keyed_by_itself(column));
  if (numbered && kMySqlFamily.contains(target) && !column.primary_key && !column.unique) return key_of(column);
  return std::nullopt;
}

std::vector<ExprPtr> objects_for_columns(std::vector<ColumnDef*> columns, const TableRef& table, MadeBefore like, D target) {
  std::vector<ExprPtr> made;
  for (ColumnDef* column : columns) {
    if (target == D::DuckDB && numbers_itself(*column)) made.push_back(sequence_for_column(*column, table, like));
    if (kEnumTypeTargets.contains(target) && enum_type_named(*column, table)) made.push_back(enum_type_for_column(*column, table));
  }
  return made;
}

}  // namespace trelvane::transpile
