// Fixed upper-case SQL text of a type, for the places where the parser keeps a type as text
// (the type before COLLATE). Not the generator: the spellings do not depend on a dialect. Every
// type has SQL text here, never a dump of its record: the text ends up in generated SQL.
#include <string>
#include <type_traits>

#include "core/stack_growth.h"
#include "parser/types/data_type_forms.h"

namespace trelvane::parser {

using ast::DataType;

namespace {

std::string number_text(std::uint32_t n) { return std::to_string(n); }

// 'text' with inner quotes doubled.
std::string sql_string(std::string_view text) {
  // The text it's becomes 'it''s', and an empty text becomes a pair of single quotes.
  std::string out = "'";
  for (char c : text) {
    out += c;
    if (c == '\'') out += c;
  }
  return out + "'";
}

// ENUM('a' = 1, 'b') and SET('a', 'b').
std::string quoted_values(std::string_view name, const std::vector<std::string>& values,
                          const std::vector<std::optional<std::string>>* assignments) {
  // ENUM and SET share this writer: SET passes a null pointer for the assignments, ENUM its list.
  // An empty value list still gets its parentheses, so SET() is written back as SET().
  std::string out = std::string(name) + "(";
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) out += ", ";
    out += sql_string(values[i]);
    // An absent entry writes nothing, and a list shorter than the values is tolerated. The
    // assignment goes out without quotes because the parser kept it as written, sign included.
    if (assignments && i < assignments->size() && (*assignments)[i]) out += " = " + *(*assignments)[i];
  }
  return out + ")";
}

// Covers the four combinations: the bare name, GEOMETRY(POINT), GEOMETRY(4326) and GEOMETRY(POINT,
// 4326). The comma depends on the subtype being there, so an SRID alone does not start with one.
std::string spatial_text(std::string_view name, const std::optional<std::string>& subtype, const std::optional<std::uint32_t>& srid) {
  if (!subtype && !srid) return std::string(name);
  std::string out = std::string(name) + "(" + subtype.value_or("");
  if (srid) out += (subtype ? ", " : "") + number_text(*srid);
  return out + ")";
}

// A precision needs no handling here, because parse_type_precision has already put it into the
// unit's text: "DAY" and "SECOND(3)" give INTERVAL DAY TO SECOND(3).
std::string interval_text(const DataType::Interval& v) {
  std::string out = "INTERVAL";
  if (v.unit) out += " " + *v.unit;
  if (v.to) out += " TO " + *v.to;
  return out;
}

// The composite types, written in their generic spelling (element types by data_type_to_sql).
std::string struct_text(const DataType::Struct& v) {
  // Each field type goes back through data_type_to_sql, so nested structs work to any depth: a
  // field a of type INT gives STRUCT<a INT>. Names are written exactly as they are held, with no
  // quoting added.
  std::string out = "STRUCT<";
  for (std::size_t i = 0; i < v.fields.size(); ++i) out += (i ? ", " : "") + v.fields[i].name + " " + data_type_to_sql(v.fields[i].data_type);
  return out + ">";
}

// A member may have no name, and then only its type is written, without a leading space: UNION(num
// INT, TEXT).
std::string union_text(const DataType::Union& v) {
  std::string out = "UNION(";
  for (std::size_t i = 0; i < v.fields.size(); ++i) {
    const auto& [name, type] = v.fields[i];
    out += (i ? ", " : "") + (name.empty() ? "" : name + " ") + data_type_to_sql(*type);
  }
  return out + ")";
}

// No quotes are added to the names, because parse_object_field stored quoted ones with their
// quotes; adding them here would double them. The modifier belongs after the closing parenthesis,
// as in OBJECT(a INT) RENAME FIELDS.
std::string object_text(const DataType::Object& v) {
  std::string out = "OBJECT(";
  for (std::size_t i = 0; i < v.fields.size(); ++i) {
    const auto& [name, type, not_null] = v.fields[i];
    out += (i ? ", " : "") + name + " " + data_type_to_sql(*type) + (not_null ? " NOT NULL" : "");
  }
  out += ")";
  if (v.modifier) out += " " + *v.modifier;
  return out;
}

// The element type is written first whichever order was read, so a dimension of 3 with an INT
// element gives VECTOR(INT, 3). A dimension alone gives VECTOR(3), and an element type alone gets
// "*" in the place of the dimension, as in VECTOR(INT, *).
std::string vector_text(const DataType::Vector& v) {
  if (!v.element_type && !v.dimension) return "VECTOR";
  std::string out = "VECTOR(";
  // Two dereferences are needed: the first reaches the Box, the second the type inside it.
  if (v.element_type) out += data_type_to_sql(**v.element_type) + ", ";
  return out + (v.dimension ? number_text(*v.dimension) : "*") + (v.sparse ? ", SPARSE)" : ")");
}

// The test is for presence, not for value, so a precision of 0 is still written: TIME(0) and TIME
// stay different.
std::string with_length(std::string_view name, const std::optional<std::uint32_t>& length) {
  if (!length) return std::string(name);
  return std::string(name) + "(" + number_text(*length) + ")";
}

// A scale is written only beside a precision; without a precision the bare name is returned.
// Precision 10 with scale 2 gives DECIMAL(10, 2), and precision 10 alone gives DECIMAL(10).
std::string with_precision_scale(std::string_view name, const std::optional<std::uint32_t>& precision,
                                 const std::optional<std::uint32_t>& scale) {
  if (!precision) return std::string(name);
  if (!scale) return with_length(name, precision);
  return std::string(name) + "(" + number_text(*precision) + ", " + number_text(*scale) + ")";
}

// The parameters are written in the order they are held, and an empty list leaves the name without
// parentheses.
std::string hana_text(const ast::HanaDataType& h) {
  if (h.parameters.empty()) return h.name;
  std::string out = h.name + "(";
  for (std::size_t i = 0; i < h.parameters.size(); ++i) out += (i ? ", " : "") + number_text(h.parameters[i]);
  return out + ")";
}

// Returns only the parenthesized suffix, or an empty string, so that callers can place it in the
// middle of a type's words as well as at the end.
std::string optional_precision(const std::optional<std::uint32_t>& precision) {
  return precision ? "(" + number_text(*precision) + ")" : std::string();
}

std::string oracle_character_text(const ast::OracleDataType::Character& c) {
  // The kind is used directly as an index, so these words must stay in the order of its
  // enumerators, and a new kind needs a word here or the read runs past the array.
  static constexpr std::string_view kWords[] = {"CHAR", "VARCHAR2", "NCHAR", "NVARCHAR2"};
  const std::string word(kWords[static_cast<std::size_t>(c.kind)]);
  if (!c.length) return word;
  // BYTE or CHAR qualifies the length, so it is written inside the parentheses and only when there
  // is a length: VARCHAR2(20 CHAR). When the semantics are absent the length stands alone.
  std::string semantics;
  if (c.semantics) semantics = *c.semantics == ast::OracleLengthSemantics::Byte ? " BYTE" : " CHAR";
  return word + "(" + number_text(*c.length) + semantics + ")";
}

// Oracle allows a scale without a precision, and "*" then fills the first place: a scale of 2
// alone gives NUMBER(*, 2). With a precision of 10 and no scale the result is NUMBER(10).
std::string oracle_number_text(const ast::OracleDataType::Number& n) {
  if (!n.precision && !n.scale) return "NUMBER";
  const std::string precision = n.precision ? number_text(*n.precision) : "*";
  if (!n.scale) return "NUMBER(" + precision + ")";
  // The scale goes through std::to_string rather than number_text, whose unsigned parameter could
  // not carry the negative scales Oracle permits, as in NUMBER(5, -2).
  return "NUMBER(" + precision + ", " + std::to_string(*n.scale) + ")";
}

std::string oracle_type_to_sql(const ast::OracleDataType& type) {
  using O = ast::OracleDataType;
  // The return type is spelled out because the branches yield both literals and strings, which
  // would not deduce to one type. The last branch answers ROWID for every alternative not tested
  // before it, so a new alternative needs its own branch or it is silently written as ROWID.
  return std::visit([](const auto& v) -> std::string {
    using V = std::decay_t<decltype(v)>;
    if constexpr (std::is_same_v<V, O::Number>) return oracle_number_text(v);
    else if constexpr (std::is_same_v<V, O::BinaryFloat>) return "BINARY_FLOAT";
    else if constexpr (std::is_same_v<V, O::BinaryDouble>) return "BINARY_DOUBLE";
    else if constexpr (std::is_same_v<V, O::Float>) return "FLOAT" + optional_precision(v.precision);
    else if constexpr (std::is_same_v<V, O::Character>) return oracle_character_text(v);
    else if constexpr (std::is_same_v<V, O::Date>) return "DATE";
    else if constexpr (std::is_same_v<V, O::Timestamp>) {
      // The zone words follow the precision, as in TIMESTAMP(6) WITH TIME ZONE. For any other
      // timezone value the text stays empty and nothing is appended.
      std::string zone;
      if (v.timezone == ast::OracleTimezone::WithTimeZone) zone = " WITH TIME ZONE";
      if (v.timezone == ast::OracleTimezone::WithLocalTimeZone) zone = " WITH LOCAL TIME ZONE";
      return "TIMESTAMP" + optional_precision(v.precision) + zone;
    } else if constexpr (std::is_same_v<V, O::IntervalYearToMonth>) {
      return "INTERVAL YEAR" + optional_precision(v.year_precision) + " TO MONTH";
    } else if constexpr (std::is_same_v<V, O::IntervalDayToSecond>) {
      // The two precisions are independent, and each is attached to its own field: 2 and 6 give
      // INTERVAL DAY(2) TO SECOND(6), while a missing one leaves just the word.
      return "INTERVAL DAY" + optional_precision(v.day_precision) + " TO SECOND" +
             optional_precision(v.fractional_seconds_precision);
    } else if constexpr (std::is_same_v<V, O::Clob>) return v.national ? "NCLOB" : "CLOB";
    else if constexpr (std::is_same_v<V, O::Blob>) return "BLOB";
    else if constexpr (std::is_same_v<V, O::Raw>) return "RAW" + optional_precision(v.length);
    else if constexpr (std::is_same_v<V, O::Long>) return v.raw ? "LONG RAW" : "LONG";
    else return "ROWID";
  }, type.v);
}

}  // namespace

// Dispatches on the held alternative at compile time, with the composite types calling back here
// for their inner types, so an array of decimals comes out as ARRAY(DECIMAL(10, 2)). Every nested
// type therefore enters with_stack_growth again, and a helper that recursed on its own would
// bypass it. An alternative without a branch still compiles and is written as UNKNOWN, so a new
// type must be added to the chain by hand.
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
    else if constexpr (std::is_same_v<V, DataType::TextWithLength>) return with_length("TEXT", v.length);
    else if constexpr (std::is_same_v<V, DataType::Bit>) return with_length("BIT", v.length);
    else if constexpr (std::is_same_v<V, DataType::VarBit>) return with_length("VARBIT", v.length);
    else if constexpr (std::is_same_v<V, DataType::Interval>) return interval_text(v);
    else if constexpr (std::is_same_v<V, DataType::List>) return data_type_to_sql(*v.element_type) + " LIST";
    else if constexpr (std::is_same_v<V, DataType::Struct>) return struct_text(v);
    else if constexpr (std::is_same_v<V, DataType::Map>) return "MAP(" + data_type_to_sql(*v.key_type) + ", " + data_type_to_sql(*v.value_type) + ")";
    else if constexpr (std::is_same_v<V, DataType::Enum>) return quoted_values("ENUM", v.values, &v.assignments);
    else if constexpr (std::is_same_v<V, DataType::Set>) return quoted_values("SET", v.values, nullptr);
    else if constexpr (std::is_same_v<V, DataType::Union>) return union_text(v);
    else if constexpr (std::is_same_v<V, DataType::Vector>) return vector_text(v);
    else if constexpr (std::is_same_v<V, DataType::Object>) return object_text(v);
    else if constexpr (std::is_same_v<V, DataType::Geometry>) return spatial_text("GEOMETRY", v.subtype, v.srid);
    else if constexpr (std::is_same_v<V, DataType::Geography>) return spatial_text("GEOGRAPHY", v.subtype, v.srid);
    else if constexpr (std::is_same_v<V, DataType::CharacterSet>) return "CHAR CHARACTER SET " + v.name;
    else return "UNKNOWN";
  }, type.v); });
}

}  // namespace trelvane::parser
