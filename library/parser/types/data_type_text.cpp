// Fixed upper-case SQL text of a type, for the places where the parser keeps a type as text
// (the type before COLLATE). Not the generator: the spellings do not depend on a dialect, and a
// type without one is written as its diagnostic text.
#include <string>
#include <type_traits>

#include "ast/interchange.h"
#include "core/stack_growth.h"
#include "parser/types/data_type_forms.h"

namespace trelvane::parser {

using ast::DataType;

namespace {

void append_diagnostic(std::string& out, const DataType& type);

std::string number_text(std::uint32_t n) { return std::to_string(n); }

void append_quoted(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  out += '"';
}

void append_value(std::string& out, std::uint32_t n) { out += number_text(n); }
void append_value(std::string& out, bool b) { out += b ? "true" : "false"; }
void append_value(std::string& out, const std::string& s) { append_quoted(out, s); }
void append_value(std::string& out, const DataType& t) { append_diagnostic(out, t); }
void append_value(std::string& out, const ast::Box<DataType>& t) { append_diagnostic(out, *t); }
void append_value(std::string& out, const ast::ExprPtr& e) { out += e ? ast::compact_text(ast::encode_expression(*e)) : "None"; }
void append_value(std::string& out, const ast::StructField& f);
template <class T>
void append_value(std::string& out, const std::optional<T>& v);
template <class T>
void append_value(std::string& out, const std::vector<T>& items);
template <class... T>
void append_value(std::string& out, const std::tuple<T...>& tuple);

template <class T>
void append_value(std::string& out, const std::optional<T>& v) {
  if (!v) {
    out += "None";
    return;
  }
  out += "Some(";
  append_value(out, *v);
  out += ')';
}
template <class T>
void append_value(std::string& out, const std::vector<T>& items) {
  out += '[';
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) out += ", ";
    append_value(out, items[i]);
  }
  out += ']';
}
template <class... T>
void append_value(std::string& out, const std::tuple<T...>& tuple) {
  out += '(';
  std::apply([&](const auto&... parts) {
    std::size_t i = 0;
    ((out += (i++ ? ", " : ""), append_value(out, parts)), ...);
  }, tuple);
  out += ')';
}

// Name { field: value, ... }, or the bare name without fields.
template <class... Fields>
void append_record(std::string& out, std::string_view name, const Fields&... fields) {
  out += name;
  if constexpr (sizeof...(Fields) > 0) {
    out += " { ";
    std::size_t i = 0;
    ((out += (i++ ? ", " : ""), out += fields.first, out += ": ", append_value(out, fields.second)), ...);
    out += " }";
  }
}

template <class T>
std::pair<std::string_view, const T&> field(std::string_view name, const T& value) {
  return {name, value};
}

void append_value(std::string& out, const ast::StructField& f) {
  append_record(out, "StructField", field("name", f.name), field("data_type", f.data_type),
                field("options", f.options), field("comment", f.comment));
}

void append_diagnostic(std::string& out, const DataType& type) {
  with_stack_growth([&] { std::visit([&](const auto& v) {
    using V = std::decay_t<decltype(v)>;
    if constexpr (std::is_same_v<V, DataType::TextWithLength>) append_record(out, "TextWithLength", field("length", v.length));
    else if constexpr (std::is_same_v<V, DataType::Bit>) append_record(out, "Bit", field("length", v.length));
    else if constexpr (std::is_same_v<V, DataType::VarBit>) append_record(out, "VarBit", field("length", v.length));
    else if constexpr (std::is_same_v<V, DataType::Interval>) append_record(out, "Interval", field("unit", v.unit), field("to", v.to));
    else if constexpr (std::is_same_v<V, DataType::List>) append_record(out, "List", field("element_type", v.element_type));
    else if constexpr (std::is_same_v<V, DataType::Struct>) append_record(out, "Struct", field("fields", v.fields), field("nested", v.nested));
    else if constexpr (std::is_same_v<V, DataType::Map>) append_record(out, "Map", field("key_type", v.key_type), field("value_type", v.value_type));
    else if constexpr (std::is_same_v<V, DataType::Enum>) append_record(out, "Enum", field("values", v.values), field("assignments", v.assignments));
    else if constexpr (std::is_same_v<V, DataType::Set>) append_record(out, "Set", field("values", v.values));
    else if constexpr (std::is_same_v<V, DataType::Union>) append_record(out, "Union", field("fields", v.fields));
    else if constexpr (std::is_same_v<V, DataType::Vector>) append_record(out, "Vector", field("element_type", v.element_type), field("dimension", v.dimension));
    else if constexpr (std::is_same_v<V, DataType::Object>) append_record(out, "Object", field("fields", v.fields), field("modifier", v.modifier));
    else if constexpr (std::is_same_v<V, DataType::Geometry>) append_record(out, "Geometry", field("subtype", v.subtype), field("srid", v.srid));
    else if constexpr (std::is_same_v<V, DataType::Geography>) append_record(out, "Geography", field("subtype", v.subtype), field("srid", v.srid));
    else if constexpr (std::is_same_v<V, DataType::CharacterSet>) append_record(out, "CharacterSet", field("name", v.name));
    else if constexpr (std::is_same_v<V, DataType::Array>) append_record(out, "Array", field("element_type", v.element_type), field("dimension", v.dimension));
    else if constexpr (std::is_same_v<V, DataType::Nullable>) append_record(out, "Nullable", field("inner", v.inner));
    else out += data_type_to_sql(type);
  }, type.v); });
}

std::string with_length(std::string_view name, const std::optional<std::uint32_t>& length) {
  if (!length) return std::string(name);
  return std::string(name) + "(" + number_text(*length) + ")";
}

std::string with_precision_scale(std::string_view name, const std::optional<std::uint32_t>& precision,
                                 const std::optional<std::uint32_t>& scale) {
  if (!precision) return std::string(name);
  if (!scale) return with_length(name, precision);
  return std::string(name) + "(" + number_text(*precision) + ", " + number_text(*scale) + ")";
}

std::string hana_text(const ast::HanaDataType& h) {
  if (h.parameters.empty()) return h.name;
  std::string out = h.name + "(";
  for (std::size_t i = 0; i < h.parameters.size(); ++i) out += (i ? ", " : "") + number_text(h.parameters[i]);
  return out + ")";
}

std::string optional_precision(const std::optional<std::uint32_t>& precision) {
  return precision ? "(" + number_text(*precision) + ")" : std::string();
}

std::string oracle_character_text(const ast::OracleDataType::Character& c) {
  static constexpr std::string_view kWords[] = {"CHAR", "VARCHAR2", "NCHAR", "NVARCHAR2"};
  const std::string word(kWords[static_cast<std::size_t>(c.kind)]);
  if (!c.length) return word;
  std::string semantics;
  if (c.semantics) semantics = *c.semantics == ast::OracleLengthSemantics::Byte ? " BYTE" : " CHAR";
  return word + "(" + number_text(*c.length) + semantics + ")";
}

std::string oracle_number_text(const ast::OracleDataType::Number& n) {
  if (!n.precision && !n.scale) return "NUMBER";
  const std::string precision = n.precision ? number_text(*n.precision) : "*";
  if (!n.scale) return "NUMBER(" + precision + ")";
  return "NUMBER(" + precision + ", " + std::to_string(*n.scale) + ")";
}

std::string oracle_type_to_sql(const ast::OracleDataType& type) {
  using O = ast::OracleDataType;
  return std::visit([](const auto& v) -> std::string {
    using V = std::decay_t<decltype(v)>;
    if constexpr (std::is_same_v<V, O::Number>) return oracle_number_text(v);
    else if constexpr (std::is_same_v<V, O::BinaryFloat>) return "BINARY_FLOAT";
    else if constexpr (std::is_same_v<V, O::BinaryDouble>) return "BINARY_DOUBLE";
    else if constexpr (std::is_same_v<V, O::Float>) return "FLOAT" + optional_precision(v.precision);
    else if constexpr (std::is_same_v<V, O::Character>) return oracle_character_text(v);
    else if constexpr (std::is_same_v<V, O::Date>) return "DATE";
    else if constexpr (std::is_same_v<V, O::Timestamp>) {
      std::string zone;
      if (v.timezone == ast::OracleTimezone::WithTimeZone) zone = " WITH TIME ZONE";
      if (v.timezone == ast::OracleTimezone::WithLocalTimeZone) zone = " WITH LOCAL TIME ZONE";
      return "TIMESTAMP" + optional_precision(v.precision) + zone;
    } else if constexpr (std::is_same_v<V, O::IntervalYearToMonth>) {
      return "INTERVAL YEAR" + optional_precision(v.year_precision) + " TO MONTH";
    } else if constexpr (std::is_same_v<V, O::IntervalDayToSecond>) {
      return "INTERVAL DAY" + optional_precision(v.day_precision) + " TO SECOND" +
             optional_precision(v.fractional_seconds_precision);
    } else if constexpr (std::is_same_v<V, O::Clob>) return v.national ? "NCLOB" : "CLOB";
    else if constexpr (std::is_same_v<V, O::Blob>) return "BLOB";
    else if constexpr (std::is_same_v<V, O::Raw>) return "RAW" + optional_precision(v.length);
    else if constexpr (std::is_same_v<V, O::Long>) return v.raw ? "LONG RAW" : "LONG";
    else return "ROWID";
  }, type.v);
}

std::string diagnostic(const DataType& type) {
  std::string out;
  append_diagnostic(out, type);
  return out;
}

}  // namespace

std::string data_type_to_sql(const DataType& type) {
  return with_stack_growth([&] { return std::visit([&](const auto& v) -> std::string {
    using V = std::decay_t<decltype(v)>;
    if constexpr (std::is_same_v<V, DataType::Boolean>) return "BOOLEAN";
    else if constexpr (std::is_same_v<V, DataType::TinyInt>) return with_length("TINYINT", v.length);
    else if constexpr (std::is_same_v<V, DataType::SmallInt>) return with_length("SMALLINT", v.length);
    else if constexpr (std::is_same_v<V, DataType::Int>) return with_length(v.integer_spelling ? "INTEGER" : "INT", v.length);
    else if constexpr (std::is_same_v<V, DataType::BigInt>) return with_length("BIGINT", v.length);
    else if constexpr (std::is_same_v<V, DataType::Int128>) return "INT128";
    else if constexpr (std::is_same_v<V, DataType::UInt8>) return "UTINYINT";
    else if constexpr (std::is_same_v<V, DataType::UInt16>) return "USMALLINT";
    else if constexpr (std::is_same_v<V, DataType::UInt32>) return "UINTEGER";
    else if constexpr (std::is_same_v<V, DataType::UInt64>) return "UBIGINT";
    else if constexpr (std::is_same_v<V, DataType::UInt128>) return "UINT128";
    else if constexpr (std::is_same_v<V, DataType::Float>) return with_precision_scale("FLOAT", v.precision, v.scale);
    else if constexpr (std::is_same_v<V, DataType::Double>) return with_precision_scale("DOUBLE", v.precision, v.scale);
    else if constexpr (std::is_same_v<V, DataType::Decimal>) return with_precision_scale("DECIMAL", v.precision, v.scale);
    else if constexpr (std::is_same_v<V, DataType::Hana>) return hana_text(v.hana_type);
    else if constexpr (std::is_same_v<V, DataType::Char>) return with_length("CHAR", v.length);
    else if constexpr (std::is_same_v<V, DataType::VarChar>) return with_length("VARCHAR", v.length);
    else if constexpr (std::is_same_v<V, DataType::String>) return with_length("STRING", v.length);
    else if constexpr (std::is_same_v<V, DataType::Text>) return "TEXT";
    else if constexpr (std::is_same_v<V, DataType::Binary>) return with_length("BINARY", v.length);
    else if constexpr (std::is_same_v<V, DataType::VarBinary>) return with_length("VARBINARY", v.length);
    else if constexpr (std::is_same_v<V, DataType::Date>) return "DATE";
    else if constexpr (std::is_same_v<V, DataType::Time>) return with_length("TIME", v.precision);
    else if constexpr (std::is_same_v<V, DataType::Timestamp>) return with_length(v.timezone ? "TIMESTAMPTZ" : "TIMESTAMP", v.precision);
    else if constexpr (std::is_same_v<V, DataType::Json>) return "JSON";
    else if constexpr (std::is_same_v<V, DataType::JsonB>) return "JSONB";
    else if constexpr (std::is_same_v<V, DataType::Array>) return "ARRAY(" + data_type_to_sql(*v.element_type) + ")";
    else if constexpr (std::is_same_v<V, DataType::Nullable>) return "Nullable(" + data_type_to_sql(*v.inner) + ")";
    else if constexpr (std::is_same_v<V, DataType::Custom>) return v.name;
    else if constexpr (std::is_same_v<V, DataType::Blob>) return "Blob";
    else if constexpr (std::is_same_v<V, DataType::Uuid>) return "Uuid";
    else if constexpr (std::is_same_v<V, DataType::Unknown>) return "Unknown";
    else if constexpr (std::is_same_v<V, DataType::Vertica>) return "Vertica";
    else if constexpr (std::is_same_v<V, DataType::Oracle>) return oracle_type_to_sql(v.oracle_type);
    else return diagnostic(type);
  }, type.v); });
}

}  // namespace trelvane::parser
