/*
 * Finds the one type that two types can both be turned into under a given dialect, or none. The
 * path is common_supertype, which rejects unknown types and too deep nesting, then canonical,
 * which rewrites both sides into the dialect's own forms so that mere spelling differences vanish,
 * then common_canonical, which settles equal pairs and the families with rules of their own, and
 * last common_general, which picks a rule by kind of type. Nested types call back into
 * common_supertype for their parts with the depth raised by one. There is no shared mutable state:
 * results depend on the two types, the dialect and the constant tables below. Where a rule has to
 * choose between equal claims it mostly keeps the left type, so swapping the operands can change
 * the answer.
 */
#include "optimizer/type_unification.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/dialect_families.h"
#include "core/stack_growth.h"
#include "core/text_case.h"
#include "optimizer/data_type_index.h"
#include "optimizer/integer_coercion.h"

namespace trelvane::optimizer {
namespace {

using DT = ast::DataType;
using D = DialectType;
using F = TypeFamily;
using O = ast::OracleDataType;

// Indexed by DialectType.
constexpr std::array<F, kDialectCount> kFamilies = {
    F::Generic,    F::Postgres, F::Mysql,      F::Bigquery,   F::Snowflake,  F::Duckdb,     F::Sqlite,
    F::Hive,       F::Spark,    F::Presto,     F::Presto,     F::Redshift,   F::Tsql,       F::Oracle,
    F::Clickhouse, F::Databricks, F::Presto,   F::Teradata,   F::Generic,    F::Generic,    F::Postgres,
    F::Postgres,   F::Mysql,    F::Postgres,   F::Mysql,      F::Restricted, F::Restricted, F::Restricted,
    F::Presto,     F::Tsql,     F::Restricted, F::Restricted, F::Generic,    F::Datafusion, F::Restricted,
    F::Generic,
};

constexpr DialectSet kPostgresLike{D::PostgreSQL, D::Materialize, D::RisingWave, D::CockroachDB};
constexpr DialectSet kStringTextDialects{D::BigQuery, D::Hive, D::Spark, D::Databricks};
// Here a float without scale is either a real-spelled Float or a Double, decided by its precision
// in canonical_float.
constexpr DialectSet kRealFloatDialects{D::PostgreSQL, D::Materialize, D::RisingWave, D::CockroachDB,
                                        D::Redshift,   D::TSQL,        D::Fabric};
// Two Char types stay Char in these dialects; elsewhere the string rule gives a varying type.
constexpr DialectSet kCharPreservingDialects{D::Trino, D::Presto, D::Athena, D::Dune, D::TSQL, D::Fabric, D::Hive};
// Two different temporal types have no common type here. Equal ones still unify, since the
// equality test comes before the temporal rule.
constexpr DialectSet kNoTemporalUnion{D::BigQuery, D::Druid, D::Solr, D::Tableau, D::Drill, D::Dremio, D::HANA};
// When whole digits and scale together pass the precision limit, these dialects give up scale to
// fit; the others find no common type.
constexpr DialectSet kDecimalClampDialects{D::DuckDB, D::Databricks, D::TSQL, D::Fabric};

// Families whose nested types (arrays; maps and structs with BigQuery added) unify.
constexpr std::array<bool, 18> family_flags(std::initializer_list<F> families) {
  // One flag per TypeFamily value, so the size has to grow with the enum. The tables are built at
  // compile time, where an index past the end does not compile.
  std::array<bool, 18> flags{};
  for (F f : families) flags[static_cast<std::size_t>(f)] = true;
  return flags;
}
// BigQuery is left out because its arrays unify only under an extra condition, tested in
// common_nested.
constexpr auto kArrayFamilies = family_flags({F::Postgres, F::Duckdb, F::Hive, F::Spark, F::Databricks, F::Presto,
                                              F::Clickhouse, F::Datafusion});
constexpr auto kMapFamilies = family_flags({F::Postgres, F::Bigquery, F::Duckdb, F::Hive, F::Spark, F::Databricks,
                                            F::Presto, F::Clickhouse, F::Datafusion});
bool in(const std::array<bool, 18>& flags, F family) { return flags[static_cast<std::size_t>(family)]; }

// A lookup by variant index: the listed types get true, every other type false.
constexpr auto kCharacterTypes = variant_table<bool, DT::Char, DT::VarChar, DT::String, DT::Text, DT::TextWithLength>(false, true);
constexpr auto kBinaryTypes = variant_table<bool, DT::Binary, DT::VarBinary, DT::Blob>(false, true);
constexpr auto kTemporalTypes = variant_table<bool, DT::Date, DT::Time, DT::Timestamp>(false, true);
bool is_character(const DT& t) { return kCharacterTypes[t.v.index()]; }
bool is_binary(const DT& t) { return kBinaryTypes[t.v.index()]; }
bool is_temporal(const DT& t) { return kTemporalTypes[t.v.index()]; }

// Null when the type holds another alternative. The pointer looks into the argument, so it must
// not outlive it.
template <class T>
const T* get(const DT& type) {
  return std::get_if<T>(&type.v);
}

bool custom_named(const DT& type, std::string_view name) {
  const auto* custom = get<DT::Custom>(type);
  return custom && ascii_iequals(custom->name, name);
}

// A missing length means no known bound, so one missing side leaves the result without a length:
// 10 and 20 give 20, 10 and none give none.
std::optional<std::uint32_t> larger_when_both(std::optional<std::uint32_t> a, std::optional<std::uint32_t> b) {
  if (!a || !b) return std::nullopt;
  return std::max(*a, *b);
}

// ---- canonical forms ----

DT canonical_float(const DT::Float& f, D d) {
  if (d == D::BigQuery) return DT{DT::Double{}};
  // Double becomes this same bare Float in CanonicalVisitor, so the two compare equal in
  // Snowflake.
  if (d == D::Snowflake) return DT{DT::Float{}};
  if (kRealFloatDialects.contains(d) && !f.scale) {
    // Must come before the precision test: a real-spelled float without a precision would
    // otherwise be taken for a bare FLOAT and become Double.
    if (f.real_spelling) return DT{DT::Float{.precision = std::nullopt, .scale = std::nullopt, .real_spelling = true}};
    // FLOAT and FLOAT(53) become Double, FLOAT(24) becomes the real-spelled Float, and FLOAT(54)
    // falls through to Unknown.
    if (!f.precision || (*f.precision >= 25 && *f.precision <= 53)) return DT{DT::Double{}};
    if (*f.precision < 25) return DT{DT::Float{.precision = std::nullopt, .scale = std::nullopt, .real_spelling = true}};
    return DT{DT::Unknown{}};
  }
  if (d == D::Druid && f.real_spelling) return DT{DT::Double{}};
  // Clearing the spelling leaves precision and scale as the only things in which two Floats can
  // still differ.
  return DT{DT::Float{.precision = f.precision, .scale = f.scale, .real_spelling = false}};
}

// Takes the enclosing type as well, to hand it back unchanged when the name has no built-in
// counterpart.
DT canonical_custom(const DT::Custom& custom, const DT& type, D d) {
  if (d == D::BigQuery && ascii_iequals(custom.name, "FLOAT64")) return DT{DT::Double{}};
  if (d != D::ClickHouse) return type;
  struct Entry {
    std::string_view name;
    DT (*make)();
  };
  // Names are in upper case because the lookup compares them with the uppercased custom name. Each
  // entry holds a maker, so a type is built only for the name that matched.
  static constexpr Entry kClickHouseNames[] = {
      {"FLOAT32", [] { return DT{DT::Float{}}; }}, {"FLOAT64", [] { return DT{DT::Double{}}; }},
      {"INT8", [] { return DT{DT::TinyInt{}}; }},  {"INT16", [] { return DT{DT::SmallInt{}}; }},
      {"INT32", [] { return DT{DT::Int{}}; }},     {"INT64", [] { return DT{DT::BigInt{}}; }},
  };
  const std::string upper = ascii_uppercase(custom.name);
  for (const Entry& e : kClickHouseNames)
    if (e.name == upper) return e.make();
  return type;
}

DT canonical(const DT& type, D d);

// Rewrites one type, going into element, key, value, field and inner types. Kinds without an
// overload of their own take the template at the end and come back unchanged. Applying it to its
// own result changes nothing more, which matters because common_supertype runs it again on parts
// that were already rewritten with their container.
struct CanonicalVisitor {
  const DT& type;
  D d;
  DT operator()(const DT::TinyInt&) const { return bigquery_int64_or_same(); }
  DT operator()(const DT::SmallInt&) const { return bigquery_int64_or_same(); }
  DT operator()(const DT::BigInt&) const { return bigquery_int64_or_same(); }
  DT operator()(const DT::Int& i) const {
    // INT64 as a custom name is the single BigQuery integer form. integer_type_width knows that
    // name, so the result still counts as a 64-bit signed integer.
    if (d == D::BigQuery) return DT{DT::Custom{"INT64"}};
    // The length stays and the spelling flag goes, so INT and INTEGER come out alike.
    return DT{DT::Int{.length = i.length, .integer_spelling = false}};
  }
  DT operator()(const DT::Float& f) const { return canonical_float(f, d); }
  DT operator()(const DT::Double&) const { return d == D::Snowflake ? DT{DT::Float{}} : type; }
  DT operator()(const DT::Decimal&) const {
    // Precision and scale are dropped, so all BigQuery Decimals become equal and meet at the
    // equality test.
    if (d == D::BigQuery) return DT{DT::Decimal{}};
    if (d == D::Druid) return DT{DT::Double{}};
    return type;
  }
  DT operator()(const DT::VarChar& v) const {
    if (d == D::BigQuery) return DT{DT::String{}};
    return DT{DT::VarChar{.length = v.length, .parenthesized_length = false}};
  }
  // Builds a fresh String to drop a length: STRING(10) and STRING become the same type.
  DT operator()(const DT::String&) const { return d == D::BigQuery ? DT{DT::String{}} : type; }
  DT operator()(const DT::Text&) const { return d == D::BigQuery ? DT{DT::String{}} : type; }
  DT operator()(const DT::Custom& c) const { return canonical_custom(c, type, d); }
  DT operator()(const DT::Array& a) const {
    return DT{DT::Array{.element_type = canonical(*a.element_type, d), .dimension = a.dimension}};
  }
  DT operator()(const DT::List& l) const { return DT{DT::List{.element_type = canonical(*l.element_type, d)}}; }
  DT operator()(const DT::Map& m) const {
    return DT{DT::Map{.key_type = canonical(*m.key_type, d), .value_type = canonical(*m.value_type, d)}};
  }
  DT operator()(const DT::Struct& s) const {
    // Starts from a copy so that names and everything else in the struct survive; only the field
    // types are replaced.
    DT::Struct out = s;
    for (ast::StructField& field : out.fields) field.data_type = canonical(field.data_type, d);
    return DT{std::move(out)};
  }
  DT operator()(const DT::Nullable& n) const { return DT{DT::Nullable{.inner = canonical(*n.inner, d)}}; }
  template <class T>
  DT operator()(const T&) const {
    return type;
  }
  DT bigquery_int64_or_same() const { return d == D::BigQuery ? DT{DT::Custom{"INT64"}} : type; }
};

DT canonical(const DT& type, D d) {
  // The recursion goes as deep as the type is nested, hence the run inside with_stack_growth.
  return with_stack_growth([&] { return std::visit(CanonicalVisitor{type, d}, type.v); });
}

// ---- integers ----

std::optional<DT> signed_of_width(unsigned bits) {
  // Picks the narrowest signed type with at least this many bits, so 33 gives BigInt; above 128
  // there is none.
  if (bits <= 8) return DT{DT::TinyInt{}};
  if (bits <= 16) return DT{DT::SmallInt{}};
  if (bits <= 32) return DT{DT::Int{}};
  if (bits <= 64) return DT{DT::BigInt{}};
  if (bits <= 128) return DT{DT::Int128{}};
  return std::nullopt;
}

// Both sides must already be integers, with their widths passed in. With equal signedness the
// wider type wins and a tie keeps the left one. With mixed signedness the result depends on the
// family, and most families have none.
std::optional<DT> common_integer(const DT& l, IntegerWidth lw, const DT& r, IntegerWidth rw, F family) {
  if (lw.is_unsigned == rw.is_unsigned) return rw.bits > lw.bits ? r : l;
  const unsigned signed_bits = lw.is_unsigned ? rw.bits : lw.bits;
  const unsigned unsigned_bits = lw.is_unsigned ? lw.bits : rw.bits;
  // An unsigned type needs one more bit once a sign is added. UInt32 with Int needs max(32, 33) =
  // 33 bits, which signed_of_width turns into BigInt; UInt8 with Int needs only 32 and stays Int.
  const unsigned needed = std::max(signed_bits, unsigned_bits + 1);
  switch (family) {
    case F::Duckdb: return coerce_mixed_integer_types(l, r, false);
    // A need of 65 bits comes from UInt64 with a signed type of 64 bits or fewer, and is refused
    // although Int128 would hold it. UInt64 with Int128 needs 128 and gives Int128.
    case F::Clickhouse: return needed == 65 ? std::nullopt : signed_of_width(needed);
    case F::Datafusion:
      // UInt64 with any signed integer becomes a decimal of 20 digits, enough for the largest
      // UInt64 value, before the width is looked at.
      if (unsigned_bits == 64) return DT{DT::Decimal{.precision = 20, .scale = 0}};
      return signed_of_width(needed);
    default: return std::nullopt;
  }
}

// ---- numbers ----

bool is_floating(const DT& t) { return holds_any<DT::Float, DT::Double>(t); }

// Whether the float rules hand the pair on to the general float rule.
std::optional<std::optional<DT>> family_float_rule(const DT& l, const DT& r, D d, F family) {
  // There are three possible answers. An empty outer optional passes the pair on to the general
  // rule, an outer one holding a type decides on that type, and an outer one holding an empty
  // inner one decides that there is no common type. Returning std::nullopt in place of
  // std::optional<DT>() would therefore change the meaning.
  if (family == F::Mysql || d == D::Databricks) return std::optional<DT>(DT{DT::Double{}});
  // Only pairs with a Float are refused; a Double with an integer goes on and gives Double.
  if (d == D::Spark && (get<DT::Float>(l) || get<DT::Float>(r))) return std::optional<DT>();
  if (d == D::ClickHouse) {
    if (is_decimal_like_type(l) || is_decimal_like_type(r)) return std::optional<DT>();
    // At most one side is an integer, since the other is floating. BigInt (64 bits) finds no
    // common type, Int (32) gives Double, and SmallInt (16) passes on, so with a Float it stays
    // Float.
    const auto width = integer_type_width(l) ? integer_type_width(l) : integer_type_width(r);
    if (width && width->bits > 53) return std::optional<DT>();
    if (width && width->bits >= 25) return std::optional<DT>(DT{DT::Double{}});
  }
  if (family == F::Restricted) return std::optional<DT>();
  return std::nullopt;
}

// Expects at least one floating side. Double beats Float, and two Floats that differ in precision
// or scale give the left one.
std::optional<DT> common_float(const DT& l, const DT& r, D d, F family) {
  if (auto decided = family_float_rule(l, r, d, family)) return *decided;
  if (get<DT::Double>(l) || get<DT::Double>(r)) return DT{DT::Double{}};
  return get<DT::Float>(l) ? l : r;
}

std::optional<DT> common_numeric(const DT& l, const DT& r, D d, F family) {
  const bool decimal_like = is_decimal_like_type(l) || is_decimal_like_type(r);
  // For this family a decimal is tested before a float, so the float is turned into digits.
  // Decimal(10,2) with Float, read as (14,7) by precision_scale, needs 8 whole digits and 7 of
  // scale and gives Decimal(15,7).
  if (family == F::Datafusion && decimal_like) return common_decimal_type(l, r, d);
  if (is_floating(l) || is_floating(r)) return common_float(l, r, d, family);
  return common_decimal_type(l, r, d);
}

struct PrecisionScale {
  unsigned precision;
  unsigned scale;
};

// The decimal digits needed for the widest value of an integer: 255 takes 3, 65535 takes 5.
// Snowflake uses one figure for all widths.
unsigned integer_precision(IntegerWidth width, D d) {
  if (d == D::Snowflake) return 38;
  switch (width.bits) {
    case 8: return 3;
    case 16: return 5;
    case 32: return 10;
    case 64: return width.is_unsigned ? 20 : 19;
    default: return 39;
  }
}

std::optional<PrecisionScale> precision_scale(const DT& t, D d) {
  if (d == D::DataFusion) {
    // These figures replace the general ones below only for the listed types; other integers and
    // decimals go on to the common path.
    if (holds_any<DT::BigInt, DT::UInt64>(t)) return PrecisionScale{20, 0};
    if (get<DT::Float>(t)) return PrecisionScale{14, 7};
    if (get<DT::Double>(t)) return PrecisionScale{30, 15};
  }
  if (const auto* decimal = get<DT::Decimal>(t)) {
    // A Decimal without a precision has no known size, so common_decimal_type finds no result for
    // the pair.
    if (!decimal->precision) return std::nullopt;
    const unsigned scale = decimal->scale.value_or(0);
    // Keeps scale at or below precision. The caller subtracts the two as unsigned numbers, and a
    // larger scale would wrap round to a huge digit count.
    if (scale > *decimal->precision) return std::nullopt;
    return PrecisionScale{*decimal->precision, scale};
  }
  if (auto width = integer_type_width(t)) return PrecisionScale{integer_precision(*width, d), 0};
  return std::nullopt;
}

unsigned decimal_precision_limit(D d) {
  switch (d) {
    case D::MySQL:
    case D::TiDB: return 65;
    case D::ClickHouse: return 76;
    case D::Exasol: return 36;
    case D::Vertica: return 1024;
    default: return 38;
  }
}

// ---- oracle ----

// Number < BinaryFloat < BinaryDouble; none for a type of no Oracle numeric class.
std::optional<int> oracle_numeric_class(const DT& t) {
  // A plain Double ranks with BinaryDouble, while the other plain numeric types, Float included,
  // fall into the lowest class further down.
  if (get<DT::Double>(t)) return 2;
  if (const auto* oracle = get<DT::Oracle>(t)) {
    if (std::holds_alternative<O::BinaryDouble>(oracle->oracle_type.v)) return 2;
    if (std::holds_alternative<O::BinaryFloat>(oracle->oracle_type.v)) return 1;
    if (std::holds_alternative<O::Number>(oracle->oracle_type.v) || std::holds_alternative<O::Float>(oracle->oracle_type.v))
      return 0;
    return std::nullopt;
  }
  if (is_numeric_type(t)) return 0;
  return std::nullopt;
}

// The way back from a class to a type. The precision of the inputs is not carried over: Number
// comes out bare.
DT oracle_of_class(int numeric_class) {
  switch (numeric_class) {
    case 2: return DT{DT::Oracle{O{O::BinaryDouble{}}}};
    case 1: return DT{DT::Oracle{O{O::BinaryFloat{}}}};
    default: return DT{DT::Oracle{O{O::Number{}}}};
  }
}

const O::Character* oracle_character(const DT& t) {
  const auto* oracle = get<DT::Oracle>(t);
  return oracle ? std::get_if<O::Character>(&oracle->oracle_type.v) : nullptr;
}

bool is_national(ast::OracleCharacterKind kind) {
  return kind == ast::OracleCharacterKind::NChar || kind == ast::OracleCharacterKind::NVarChar;
}

std::optional<DT> common_oracle_character(const O::Character& a, const O::Character& b) {
  // National and ordinary strings do not mix, nor do strings with different length semantics.
  if (is_national(a.kind) != is_national(b.kind) || a.semantics != b.semantics) return std::nullopt;
  const auto varying = is_national(a.kind) ? ast::OracleCharacterKind::NVarChar : ast::OracleCharacterKind::VarChar;
  O::Character out{.kind = varying, .length = larger_when_both(a.length, b.length), .semantics = a.semantics};
  if (a.kind == b.kind) {
    // The fixed kind survives only when kind and length both match. CHAR(5) with CHAR(10) becomes
    // the varying kind with length 10.
    if (a.length == b.length) out = O::Character{.kind = a.kind, .length = a.length, .semantics = a.semantics};
  }
  return DT{DT::Oracle{O{std::move(out)}}};
}

// An empty outer optional means that Oracle has no rule for the pair and the general rules go on,
// for example for dates or nullable types.
std::optional<std::optional<DT>> oracle_rule(const DT& l, const DT& r) {
  // Must stay first: two equal INT types would otherwise go through the numeric classes and come
  // out as Number.
  if (l == r) return std::optional<DT>(l);
  auto lc = oracle_numeric_class(l), rc = oracle_numeric_class(r);
  if (lc && rc) return std::optional<DT>(oracle_of_class(std::max(*lc, *rc)));
  const auto* a = oracle_character(l);
  const auto* b = oracle_character(r);
  if (a && b) {
    if (auto common = common_oracle_character(*a, *b)) return std::optional<DT>(std::move(common));
  }
  return std::nullopt;
}

// Whether both types belong to the same broad class. The caller then returns the left type as it
// is, so INT with DECIMAL gives INT and DECIMAL with INT gives DECIMAL.
bool teradata_alike(const DT& l, const DT& r) {
  return (is_numeric_type(l) && is_numeric_type(r)) || (is_character(l) && is_character(r)) ||
         (is_temporal(l) && is_temporal(r)) || (is_binary(l) && is_binary(r));
}

// ---- binary, character with other ----

std::optional<std::uint32_t> binary_length(const DT& t) {
  if (const auto* b = get<DT::Binary>(t)) return b->length;
  if (const auto* v = get<DT::VarBinary>(t)) return v->length;
  return std::nullopt;
}

DT common_binary(const DT& l, const DT& r, F family) {
  // A Blob reports no length, so a pair with one gets none; BINARY(4) with VARBINARY(8) gives
  // VARBINARY(8).
  const auto length = larger_when_both(binary_length(l), binary_length(r));
  if (family == F::Tsql && get<DT::Binary>(l) && get<DT::Binary>(r)) return DT{DT::Binary{.length = length}};
  const bool blob = get<DT::Blob>(l) || get<DT::Blob>(r);
  return DT{DT::VarBinary{.length = blob ? std::nullopt : length}};
}

// For a pair with exactly one character side; the argument is the other side. Families not named
// here do not mix text with other types.
std::optional<DT> character_with_other(const DT& other, D d, F family) {
  if ((family == F::Mysql || family == F::Datafusion) && is_numeric_type(other)) return dialect_text_type(d);
  if (family == F::Duckdb && (is_numeric_type(other) || holds_any<DT::Boolean, DT::Date, DT::Time, DT::Timestamp>(other)))
    return DT{DT::VarChar{}};
  return std::nullopt;
}

// Text reports no length, so VARCHAR(10) with TEXT gives VARCHAR without a length under the
// general string rule.
std::optional<std::uint32_t> character_length(const DT& t) {
  if (const auto* c = get<DT::Char>(t)) return c->length;
  if (const auto* v = get<DT::VarChar>(t)) return v->length;
  if (const auto* s = get<DT::String>(t)) return s->length;
  if (const auto* w = get<DT::TextWithLength>(t)) return w->length;
  return std::nullopt;
}

// ---- nested types ----

std::optional<DT> common_struct(const DT::Struct& l, const DT::Struct& r, D d, F family, unsigned depth) {
  DT::Struct out{.fields = {}, .nested = l.nested};
  // Fields pair up by name and either side may lack some. {a, b} with {B, c} gives a, b, c: the
  // left order and spelling first, then the fields found only on the right.
  if (family == F::Duckdb) {
    for (const ast::StructField& field : l.fields) {
      ast::StructField next = field;
      if (const ast::StructField* match = find_name_ignore_case(r.fields, field.name)) {
        // A shared field without a common type fails the whole struct, whereas a field found on
        // one side only keeps its type.
        auto common = common_supertype(field.data_type, match->data_type, d, depth + 1);
        if (!common) return std::nullopt;
        next.data_type = std::move(*common);
      }
      out.fields.push_back(std::move(next));
    }
    append_unmatched_struct_fields(out.fields, r.fields, l.fields);
    return DT{std::move(out)};
  }
  // This guards the positional access to r.fields[i] in the loop.
  if (l.fields.size() != r.fields.size()) return std::nullopt;
  for (std::size_t i = 0; i < l.fields.size(); ++i) {
    // DataFusion pairs fields by exact name, so their order may differ; the others pair by
    // position and ignore the names. The result takes names and order from the left.
    const ast::StructField* pair = d == D::DataFusion ? find_name_exact(r.fields, l.fields[i].name) : &r.fields[i];
    if (!pair) return std::nullopt;
    // The field types are canonical by now, so an INT field and a BIGINT field are both INT64 and
    // pass; INT64 with a Double is refused.
    if (d == D::BigQuery && !(l.fields[i].data_type == pair->data_type)) return std::nullopt;
    auto common = common_supertype(l.fields[i].data_type, pair->data_type, d, depth + 1);
    if (!common) return std::nullopt;
    ast::StructField next = l.fields[i];
    next.data_type = std::move(*common);
    out.fields.push_back(std::move(next));
  }
  return DT{std::move(out)};
}

std::optional<DT> common_nested(const DT& l, const DT& r, D d, F family, unsigned depth) {
  if (const auto* la = get<DT::Array>(l); la && get<DT::Array>(r)) {
    const auto* ra = get<DT::Array>(r);
    // Fully equal arrays were settled earlier, so a BigQuery pair that passes here differs in
    // dimension, and make_array_type then drops the dimension.
    const bool allowed = in(kArrayFamilies, family) || (d == D::BigQuery && *la->element_type == *ra->element_type);
    if (!allowed) return std::nullopt;
    auto element = common_supertype(*la->element_type, *ra->element_type, d, depth + 1);
    if (!element) return std::nullopt;
    return make_array_type(std::move(*element), la->dimension, ra->dimension);
  }
  if (const auto* ll = get<DT::List>(l); ll && get<DT::List>(r)) {
    if (d != D::Materialize) return std::nullopt;
    auto element = common_supertype(*ll->element_type, *get<DT::List>(r)->element_type, d, depth + 1);
    if (!element) return std::nullopt;
    return make_list_type(std::move(*element));
  }
  if (const auto* lm = get<DT::Map>(l); lm && get<DT::Map>(r)) {
    const auto* rm = get<DT::Map>(r);
    if (!in(kMapFamilies, family)) return std::nullopt;
    auto key = common_supertype(*lm->key_type, *rm->key_type, d, depth + 1);
    // The value types are compared only once the keys have a common type, so a single test of
    // value covers both failures.
    auto value = key ? common_supertype(*lm->value_type, *rm->value_type, d, depth + 1) : std::nullopt;
    if (!value) return std::nullopt;
    return DT{DT::Map{.key_type = std::move(*key), .value_type = std::move(*value)}};
  }
  if (const auto* ls = get<DT::Struct>(l); ls && get<DT::Struct>(r)) {
    if (!in(kMapFamilies, family)) return std::nullopt;
    return common_struct(*ls, *get<DT::Struct>(r), d, family, depth);
  }
  return std::nullopt;
}

// Takes one Nullable layer off whichever side has it, unifies what is inside and wraps the result
// again. Nullable(INT) with BIGINT gives Nullable(BIGINT).
std::optional<DT> common_nullable(const DT& l, const DT& r, D d, unsigned depth) {
  const auto* ln = get<DT::Nullable>(l);
  const auto* rn = get<DT::Nullable>(r);
  const DT& a = ln ? *ln->inner : l;
  const DT& b = rn ? *rn->inner : r;
  auto inner = common_supertype(a, b, d, depth + 1);
  if (!inner) return std::nullopt;
  return make_nullable_type(std::move(*inner));
}

// Rules 7 on, after the canonical forms, the special families and the equality test.
std::optional<DT> common_general(const DT& l, const DT& r, D d, F family, unsigned depth) {
  // Comes first because the tests below look only at the outermost type and would not see the type
  // inside a Nullable.
  if (get<DT::Nullable>(l) || get<DT::Nullable>(r)) return common_nullable(l, r, d, depth);
  const auto lw = integer_type_width(l), rw = integer_type_width(r);
  // Has to precede the numeric test, which integers pass too: it would send two integers to the
  // decimal rule.
  if (lw && rw) return common_integer(l, *lw, r, *rw, family);
  if (is_numeric_type(l) && is_numeric_type(r)) return common_numeric(l, r, d, family);
  if ((family == F::Mysql || family == F::Duckdb)) {
    // A Boolean gives way to the integer beside it, whose type is returned unchanged.
    if (get<DT::Boolean>(l) && rw) return r;
    if (get<DT::Boolean>(r) && lw) return l;
  }
  if (is_character(l) && is_character(r)) return common_string_type(l, r, d);
  // From here on exactly one side can be a character type, as the pair with two was taken by the
  // line above.
  if (is_character(l)) return character_with_other(r, d, family);
  if (is_character(r)) return character_with_other(l, d, family);
  if (is_binary(l) && is_binary(r)) return common_binary(l, r, family);
  if (is_temporal(l) && is_temporal(r)) return common_temporal_type(l, r, d);
  return common_nested(l, r, d, family, depth);
}

std::optional<DT> common_canonical(const DT& l, const DT& r, D d, unsigned depth) {
  const F family = type_family(d);
  switch (family) {
    // Sqlite and Teradata end here and never reach the general rules, so their nested and nullable
    // types unify only when equal.
    case F::Sqlite: return l == r ? std::optional<DT>(l) : std::nullopt;
    case F::Teradata: return l == r || teradata_alike(l, r) ? std::optional<DT>(l) : std::nullopt;
    case F::Oracle:
      if (auto decided = oracle_rule(l, r)) return *decided;
      break;
    default:
      if (l == r) return l;
  }
  return common_general(l, r, d, family, depth);
}

}  // namespace

// Indexes a table without a bounds check, so a new dialect needs its family entry in the same
// position as in the enum.
TypeFamily type_family(DialectType dialect) noexcept { return kFamilies[static_cast<std::size_t>(dialect)]; }

DT dialect_text_type(DialectType dialect) {
  if (kStringTextDialects.contains(dialect)) return DT{DT::String{}};
  if (kPostgresLike.contains(dialect)) return DT{DT::Text{}};
  return DT{DT::VarChar{}};
}

DT canonical_type_for_dialect(const DT& type, DialectType dialect) { return canonical(type, dialect); }

// The entry point, also used for the parts of nested types. The result is in canonical form even
// for equal inputs: INT with INT under BigQuery gives INT64. An Unknown anywhere inside either
// type means no result, and so does a nesting depth above 64.
std::optional<DT> common_supertype(const DT& left, const DT& right, DialectType dialect, unsigned depth) {
  if (depth > 64 || type_contains_unknown(left) || type_contains_unknown(right)) return std::nullopt;
  return with_stack_growth([&] {
    return common_canonical(canonical(left, dialect), canonical(right, dialect), dialect, depth);
  });
}

bool type_contains_unknown(const DT& type) {
  return with_stack_growth([&]() -> bool {
    return std::visit(
        [](const auto& t) -> bool {
          using T = std::decay_t<decltype(t)>;
          // Containers are searched through to their parts. A Vector without an element type
          // counts as known, as do all kinds without parts.
          if constexpr (std::is_same_v<T, DT::Unknown>) return true;
          else if constexpr (std::is_same_v<T, DT::Array> || std::is_same_v<T, DT::List>)
            return type_contains_unknown(*t.element_type);
          else if constexpr (std::is_same_v<T, DT::Nullable>) return type_contains_unknown(*t.inner);
          else if constexpr (std::is_same_v<T, DT::Vector>) return t.element_type && type_contains_unknown(**t.element_type);
          else if constexpr (std::is_same_v<T, DT::Map>)
            return type_contains_unknown(*t.key_type) || type_contains_unknown(*t.value_type);
          else if constexpr (std::is_same_v<T, DT::Struct>)
            return std::ranges::any_of(t.fields, [](const ast::StructField& f) { return type_contains_unknown(f.data_type); });
          else if constexpr (std::is_same_v<T, DT::Object> || std::is_same_v<T, DT::Union>)
            return std::ranges::any_of(t.fields, [](const auto& f) { return type_contains_unknown(*std::get<1>(f)); });
          else return false;
        },
        type.v);
  });
}

// Never wraps twice, so callers may pass a type that is already nullable.
DT make_nullable_type(DT type) {
  if (get<DT::Nullable>(type)) return type;
  return DT{DT::Nullable{.inner = std::move(type)}};
}

std::optional<IntegerWidth> integer_type_width(const DT& type) {
  // Entries not set keep zero bits, which marks a type that is not an integer.
  static constexpr auto kWidths = [] {
    std::array<IntegerWidth, kTypeVariantCount> w{};
    w[kTypeIndex<DT::TinyInt>] = {8, false};
    w[kTypeIndex<DT::SmallInt>] = {16, false};
    w[kTypeIndex<DT::Int>] = {32, false};
    w[kTypeIndex<DT::BigInt>] = {64, false};
    w[kTypeIndex<DT::Int128>] = {128, false};
    w[kTypeIndex<DT::UInt8>] = {8, true};
    w[kTypeIndex<DT::UInt16>] = {16, true};
    w[kTypeIndex<DT::UInt32>] = {32, true};
    w[kTypeIndex<DT::UInt64>] = {64, true};
    w[kTypeIndex<DT::UInt128>] = {128, true};
    return w;
  }();
  const IntegerWidth width = kWidths[type.v.index()];
  if (width.bits) return width;
  // Needed for BigQuery, where canonical turns the integers into this custom name; the test itself
  // applies in any dialect.
  if (custom_named(type, "INT64")) return IntegerWidth{64, false};
  return std::nullopt;
}

bool is_decimal_like_type(const DT& type) {
  return get<DT::Decimal>(type) || custom_named(type, "BIGNUMERIC") || custom_named(type, "BIGDECIMAL");
}

bool is_numeric_type(const DT& type) {
  return integer_type_width(type) || holds_any<DT::Float, DT::Double>(type) || is_decimal_like_type(type);
}

std::optional<DT> common_string_type(const DT& l, const DT& r, DialectType d) {
  // No length is carried over here: VARCHAR(10) with VARCHAR(20) gives plain VARCHAR, and one Text
  // side makes the result Text.
  if (kPostgresLike.contains(d)) return get<DT::Text>(l) || get<DT::Text>(r) ? DT{DT::Text{}} : DT{DT::VarChar{}};
  if (d == D::DuckDB) return DT{DT::VarChar{}};
  if (d == D::BigQuery || d == D::Spark || d == D::Databricks) return DT{DT::String{}};
  // Hive pairs of only Char and VarChar pass on and keep a length: CHAR(3) with CHAR(5) gives
  // CHAR(5).
  if (d == D::Hive && (holds_any<DT::String, DT::Text>(l) || holds_any<DT::String, DT::Text>(r))) return DT{DT::String{}};
  const auto length = larger_when_both(character_length(l), character_length(r));
  if (kCharPreservingDialects.contains(d) && get<DT::Char>(l) && get<DT::Char>(r)) return DT{DT::Char{.length = length}};
  return DT{DT::VarChar{.length = length, .parenthesized_length = false}};
}

std::optional<DT> common_decimal_type(const DT& l, const DT& r, DialectType d) {
  if (kPostgresLike.contains(d)) return DT{DT::Decimal{}};
  if (d == D::BigQuery) {
    // Either of the two big names on one side is enough, and the result uses a single name for
    // both.
    const auto big = [](const DT& t) { return custom_named(t, "BIGNUMERIC") || custom_named(t, "BIGDECIMAL"); };
    if (big(l) || big(r)) return DT{DT::Custom{"BIGNUMERIC"}};
    return DT{DT::Decimal{}};
  }
  if (type_family(d) == F::Restricted) return std::nullopt;
  const auto a = precision_scale(l, d), b = precision_scale(r, d);
  if (!a || !b) return std::nullopt;
  const unsigned scale = std::max(a->scale, b->scale);
  // Whole digits and scale are maximised apart, so neither side loses digits. Decimal(10,2) has 8
  // whole digits and Decimal(8,4) has 4, which gives 8 + 4 = 12 and Decimal(12,4).
  const unsigned digits = std::max(a->precision - a->scale, b->precision - b->scale);
  const unsigned limit = decimal_precision_limit(d);
  if (digits + scale <= limit) return DT{DT::Decimal{.precision = digits + scale, .scale = scale}};
  if (!kDecimalClampDialects.contains(d) || digits > limit) return std::nullopt;
  // Whole digits are kept and scale pays. With a limit of 38, Decimal(38,10) and Decimal(30,20)
  // need 28 + 20 = 48, so the result is Decimal(38,10). More whole digits than the limit were
  // refused above, so the subtraction cannot wrap.
  return DT{DT::Decimal{.precision = limit, .scale = limit - digits}};
}

std::optional<DT> common_temporal_type(const DT& l, const DT& r, DialectType d) {
  if (kNoTemporalUnion.contains(d)) return std::nullopt;
  // The timestamp is returned as it is, with its precision and timezone setting.
  if (get<DT::Date>(l) && get<DT::Timestamp>(r)) return r;
  if (get<DT::Timestamp>(l) && get<DT::Date>(r)) return l;
  // Times, like the timestamps below, unify only with the same timezone setting. TIME(3) with
  // TIME(6) gives TIME(6), and a side without a precision leaves the result without one.
  if (const auto* a = get<DT::Time>(l); a && get<DT::Time>(r) && a->timezone == get<DT::Time>(r)->timezone)
    return DT{DT::Time{.precision = larger_when_both(a->precision, get<DT::Time>(r)->precision), .timezone = a->timezone}};
  if (const auto* a = get<DT::Timestamp>(l); a && get<DT::Timestamp>(r) && a->timezone == get<DT::Timestamp>(r)->timezone)
    return DT{DT::Timestamp{.precision = larger_when_both(a->precision, get<DT::Timestamp>(r)->precision),
                            .timezone = a->timezone}};
  return std::nullopt;
}

DT make_array_type(DT element, std::optional<std::uint32_t> left_dimension, std::optional<std::uint32_t> right_dimension) {
  // Two missing or two different dimensions both give an array without a dimension.
  const bool same = left_dimension && right_dimension && *left_dimension == *right_dimension;
  return DT{DT::Array{.element_type = std::move(element), .dimension = same ? left_dimension : std::nullopt}};
}

DT make_list_type(DT element) { return DT{DT::List{.element_type = std::move(element)}}; }

// Returns the first match, or null. The pointer looks into the caller's fields and is good only
// while they stay in place.
const ast::StructField* find_name_ignore_case(std::span<const ast::StructField> fields, std::string_view name) {
  auto it = std::ranges::find_if(fields, [&](const ast::StructField& f) { return ascii_iequals(f.name, name); });
  return it == fields.end() ? nullptr : &*it;
}

const ast::StructField* find_name_exact(std::span<const ast::StructField> fields, std::string_view name) {
  auto it = std::ranges::find_if(fields, [&](const ast::StructField& f) { return f.name == name; });
  return it == fields.end() ? nullptr : &*it;
}

void append_unmatched_struct_fields(std::vector<ast::StructField>& result, std::span<const ast::StructField> right,
                                    std::span<const ast::StructField> left) {
  // Names are checked against the left fields and not against the growing result. The spans must
  // not view the result itself, because push_back may move its storage.
  for (const ast::StructField& field : right)
    if (!find_name_ignore_case(left, field.name)) result.push_back(field);
}

}  // namespace trelvane::optimizer
