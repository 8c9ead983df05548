// The data-type entry: the guarded call every type goes through, the dispatch from the type
// name to its grammar, HANA's checked parameter lists, and the suffixes that may follow a type
// (LIST, COLLATE, array brackets).
#include "parser/types/data_types.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>
#include <utility>

#include "core/dialect_families.h"
#include "parser/types/data_type_forms.h"
#include "parser/expressions/expression.h"
#include "parser/core/names.h"
#include "parser/core/statement.h"
#include "parser/core/token_cursor.h"

namespace trelvane::parser {

using ast::Box;
using ast::DataType;

namespace {

// --- HANA ---

// Which parameter lists a HANA type accepts.
enum class HanaRule : std::uint8_t { None, Float, Decimal, Text5000, Alphanum, AnyOne };

struct HanaTypeRule {
  std::string_view name;
  HanaRule rule;
};

// Sorted by name for binary search.
constexpr auto kHanaTypes = std::to_array<HanaTypeRule>({
    {"ALPHANUM", HanaRule::Alphanum}, {"BIGINT", HanaRule::None}, {"BINTEXT", HanaRule::None},
    {"CLOB", HanaRule::None}, {"DECIMAL", HanaRule::Decimal}, {"FLOAT", HanaRule::Float},
    {"HALF_VECTOR", HanaRule::AnyOne}, {"INT", HanaRule::None}, {"NCLOB", HanaRule::None},
    {"NVARCHAR", HanaRule::Text5000}, {"REAL_VECTOR", HanaRule::AnyOne}, {"SECONDDATE", HanaRule::None},
    {"SHORTTEXT", HanaRule::Text5000}, {"SMALLDECIMAL", HanaRule::None}, {"SMALLINT", HanaRule::None},
    {"ST_GEOMETRY", HanaRule::AnyOne}, {"ST_POINT", HanaRule::AnyOne}, {"TEXT", HanaRule::None},
    {"TIME", HanaRule::None}, {"TIMESTAMP", HanaRule::None}, {"TINYINT", HanaRule::None},
    {"VARCHAR", HanaRule::Text5000},
});
static_assert(std::ranges::is_sorted(kHanaTypes, {}, &HanaTypeRule::name));

std::optional<HanaRule> hana_rule(std::string_view upper) {
  const auto* it = std::ranges::lower_bound(kHanaTypes, upper, {}, &HanaTypeRule::name);
  if (it == kHanaTypes.end() || it->name != upper) return std::nullopt;
  return it->rule;
}

// HANA spells some types differently; the written name is kept as it was.
std::string hana_canonical_name(std::string upper) {
  if (upper == "INTEGER") return "INT";
  if (upper == "DAYDATE") return "DATE";
  if (upper == "LONGDATE") return "TIMESTAMP";
  if (upper == "DEC") return "DECIMAL";
  return upper;
}

bool one_in_range(const std::vector<std::uint32_t>& ps, std::uint32_t low, std::uint32_t high) {
  return ps.size() == 1 && ps[0] >= low && ps[0] <= high;
}

bool hana_parameters_valid(HanaRule rule, const std::vector<std::uint32_t>& ps) {
  if (ps.empty()) return true;
  switch (rule) {
    case HanaRule::None: return false;
    case HanaRule::Float: return one_in_range(ps, 1, 53);
    case HanaRule::Decimal: return one_in_range(ps, 1, 38) || (ps.size() == 2 && ps[0] >= 1 && ps[0] <= 38 && ps[1] <= ps[0]);
    case HanaRule::Text5000: return one_in_range(ps, 1, 5000);
    case HanaRule::Alphanum: return one_in_range(ps, 1, 127);
    case HanaRule::AnyOne: return ps.size() == 1;
  }
  return false;
}

Result<std::uint32_t> parse_hana_parameter(Parser& p) {
  const SourceToken* t = TRY(expect_token(p, TT::Number));
  std::string_view text = t->text_view();
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::uint32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc{} || end != text.data() + text.size())
    return std::unexpected(make_parse_error(p, "Expected a non-negative integer HANA type parameter"));
  return value;
}

Result<DataType> parse_hana_type(Parser& p, std::string upper, HanaRule rule) {
  ast::HanaDataType hana{std::move(upper), {}};
  if (p.consume(TT::LParen)) {
    do {
      hana.parameters.push_back(TRY(parse_hana_parameter(p)));
    } while (p.consume(TT::Comma));
    TRY_VOID(expect_token(p, TT::RParen));
  }
  if (!hana_parameters_valid(rule, hana.parameters))
    return std::unexpected(make_parse_error(p, "Invalid HANA " + hana.name + " type parameters"));
  return DataType{DataType::Hana{std::move(hana)}};
}

// --- NATIONAL ---

// NATIONAL CHARACTER VARYING(n) is finished here; NATIONAL CHAR[ACTER] continues as NCHAR,
// MySQL's NATIONAL VARCHAR as NVARCHAR.
struct NationalOutcome {
  std::optional<DataType> finished;
  std::string_view continues_as;
};

Result<NationalOutcome> parse_national_prefix(Parser& p) {
  const std::string next = ascii_upper(p.current_text());
  if (next == "VARCHAR") {
    ++p.index;
    return NationalOutcome{std::nullopt, "NVARCHAR"};
  }
  if (next != "CHARACTER" && next != "CHAR") return NationalOutcome{};
  ++p.index;
  if (next == "CHAR" || !match_word(p, "VARYING")) return NationalOutcome{std::nullopt, "NCHAR"};
  return NationalOutcome{DataType{DataType::VarChar{TRY(parse_optional_length(p, true)), false}}, {}};
}

// SQLite's type names of several words that name a type of one (its manual's own examples).
struct SqliteTypeWords {
  std::string_view first;
  std::array<std::string_view, 2> rest;  // an empty word ends it
  std::string_view as;
};

constexpr std::array<SqliteTypeWords, 3> kSqliteTypeWords{{
    {"UNSIGNED", {"BIG", "INT"}, "BIGINT"},
    {"NATIVE", {"CHARACTER", ""}, "NCHAR"},
    {"VARYING", {"CHARACTER", ""}, "VARCHAR"},
}};

std::optional<std::string> sqlite_type_words(Parser& p, std::string_view upper) {
  if (!p.is(DialectType::SQLite)) return std::nullopt;
  for (const SqliteTypeWords& row : kSqliteTypeWords) {
    if (row.first != upper) continue;
    const std::size_t start = p.index;
    if (std::ranges::all_of(row.rest, [&](std::string_view word) { return word.empty() || match_word(p, word); }))
      return std::string(row.as);
    p.index = start;
  }
  return std::nullopt;
}

// --- suffixes ---

// The dialects whose array types hold a bound (PostgreSQL's int[3], DuckDB's fixed-size arrays):
// elsewhere an array has none, and writing one without the bound read would drop it unsaid.
constexpr DialectSet kBoundedArrayDialects = kPostgresDescendants | DialectSet{DialectType::DuckDB, DialectType::Generic};

Result<Length> parse_bracket_dimension(Parser& p) {
  Length dimension;
  if (p.at(TT::Number) && p.options.dialect && !kBoundedArrayDialects.contains(*p.options.dialect))
    return std::unexpected(make_parse_error(p, "An array type's bound is not supported in " +
                                                   std::string(dialect_name(*p.options.dialect))));
  if (p.at(TT::Number)) dimension = TRY(expect_type_parameter(p));
  TRY_VOID(expect_token(p, TT::RBracket));
  return dimension;
}

DataType wrap_array(DataType element, Length dimension) {
  return DataType{DataType::Array{Box<DataType>(std::move(element)), dimension}};
}

bool is_clickhouse_string_type(const DataType& type) {
  return std::holds_alternative<DataType::Char>(type.v) || std::holds_alternative<DataType::VarChar>(type.v) ||
         std::holds_alternative<DataType::String>(type.v) || std::holds_alternative<DataType::Text>(type.v);
}

// The collation as written: a string keeps its quotes, a name its dots.
Result<std::string> parse_collation_text(Parser& p) {
  const std::size_t first = p.index;
  if (p.at_end()) return std::unexpected(end_of_input_error(p));
  if (is_string_literal_kind(p.current_type())) {
    ++p.index;
    return render_quoted_token(p, p.tokens[first]);
  }
  TRY_VOID(parse_name(p));
  while (p.consume(TT::Dot)) TRY_VOID(parse_name(p));
  std::string text = source_slice(p, p.tokens[first].span.start, p.tokens[p.index - 1].span.end);
  return text.empty() ? join_token_texts(p, first, p.index) : text;
}

bool writes_as_string(const Parser& p, const DataType& type) {
  return p.is_any(DialectType::Hive, DialectType::Spark, DialectType::Databricks) &&
         is_clickhouse_string_type(type);
}

// The current token as written (a string keeps its quotes).
std::string current_source_text(const Parser& p) {
  const SourceToken& t = p.tokens[p.index];
  std::string text = source_slice(p, t.span.start, t.span.end);
  return text.empty() ? std::string(t.text_view()) : text;
}

// --- dispatch ---

// A quoted name alone stays unquoted here: the caller still looks it up as a built-in type.
Result<std::string> parse_type_name(Parser& p) {
  const bool quoted = p.at(TT::QuotedIdentifier);
  std::string name = TRY(parse_name(p));
  if (quoted && p.at(TT::Dot)) name = double_quoted_name(name);
  while (p.consume(TT::Dot)) name += "." + TRY(parse_type_name_part(p));
  return name;
}

Result<DataType> parse_named_data_type(Parser& p, std::string upper, std::string name) {
  if (upper == "MAP") return parse_map_type(p);
  if (upper == "ROW") return parse_row_type(p);
  if (upper == "STRUCT") return parse_struct_type(p);
  if (upper == "RECORD") return parse_record_type(p);
  if (upper == "ARRAY") return parse_array_type(p);
  if (upper == "RANGE" && p.is(DialectType::BigQuery)) return parse_range_type(p);
  return parse_standard_data_type(p, std::move(upper), std::move(name));
}

Result<DataType> parse_data_type_core(Parser& p) {
  if (auto vertica = TRY(parse_vertica_data_type(p))) return std::move(*vertica);
  const bool hana = p.is(DialectType::HANA);
  if (!hana && p.consume(TT::Geometry)) {
    SpatialParameters params = TRY(parse_spatial_type_parameters(p));
    return DataType{DataType::Geometry{std::move(params.subtype), params.srid}};
  }
  const bool quoted = p.at(TT::QuotedIdentifier);
  const std::size_t start = p.index;
  std::string name = TRY(parse_type_name(p));
  // A quoted name that names no built-in type keeps its quotes, so that it is written back as
  // one name ("b c" would otherwise be written b c).
  const std::optional<std::string> quoted_name = quoted && p.index == start + 1 ? std::optional(name) : std::nullopt;
  if (quoted_name && is_postgres_byte_char(p, *quoted_name))
    return parse_data_type_suffixes(p, custom_type(double_quoted_name(*quoted_name)));
  std::string upper = ascii_upper(name);
  if (hana) upper = hana_canonical_name(std::move(upper));
  if (upper == "NATIONAL" && !p.at_end()) {
    NationalOutcome national = TRY(parse_national_prefix(p));
    if (national.finished) return std::move(*national.finished);
    if (!national.continues_as.empty()) upper = national.continues_as;
  }
  if (auto one = sqlite_type_words(p, upper)) upper = std::move(*one);
  if (hana) {
    if (auto rule = hana_rule(upper)) return parse_data_type_suffixes(p, TRY(parse_hana_type(p, std::move(upper), *rule)));
  }
  if (auto oracle = TRY(parse_oracle_data_type(p, upper))) return std::move(*oracle);
  DataType type = TRY(parse_named_data_type(p, std::move(upper), std::move(name)));
  // ... with its arguments after it too: "a b"(1) is the name a b and (1).
  if (auto* custom = std::get_if<DataType::Custom>(&type.v);
      custom && quoted_name && custom->name.starts_with(*quoted_name) &&
      (custom->name.size() == quoted_name->size() || custom->name[quoted_name->size()] == '('))
    custom->name = double_quoted_name(*quoted_name) + custom->name.substr(quoted_name->size());
  return parse_data_type_suffixes(p, std::move(type));
}

}  // namespace

Result<DataType> parse_array_type_brackets(Parser& p, DataType type) {
  // INT ARRAY[5]: ARRAY only as a plain word.
  if (check_word(p, "ARRAY")) {
    ++p.index;
    // MySQL's CAST(x AS SIGNED ARRAY) of a multi-valued index is no array type of its own.
    if (p.is_any(DialectType::MySQL, DialectType::SingleStore, DialectType::TiDB) && !p.at(TT::LBracket))
      return custom_type(data_type_to_sql(type) + " ARRAY");
    Length dimension;
    if (p.consume(TT::LBracket)) dimension = TRY(parse_bracket_dimension(p));
    type = wrap_array(std::move(type), dimension);
  }
  while (p.consume(TT::LBracket)) type = wrap_array(std::move(type), TRY(parse_bracket_dimension(p)));
  return type;
}

Result<DataType> attach_collation_to_type(Parser& p, DataType type) {
  // A collation named by a string (BigQuery's 'und:ci') stays with the type's text.
  if (p.column_type_depth && p.guard_state->depth.load(std::memory_order_relaxed) == p.column_type_depth &&
      p.index + 1 < p.token_count && !is_string_literal_kind(p.tokens[p.index + 1].token_type))
    return type;
  if (!p.consume(TT::Collate) && !match_word(p, "COLLATE")) return type;
  std::string collation = TRY(parse_collation_text(p));
  std::string text = writes_as_string(p, type) ? "STRING" : data_type_to_sql(type);
  return custom_type(text + " COLLATE " + collation);
}

Result<DataType> parse_data_type_suffixes(Parser& p, DataType type) {
  if (p.is(DialectType::Materialize)) {
    while (check_word(p, "LIST") || p.at(TT::List)) {
      ++p.index;
      type = DataType{DataType::List{Box<DataType>(std::move(type))}};
    }
  }
  type = TRY(attach_collation_to_type(p, std::move(type)));
  type = TRY(parse_array_type_brackets(p, std::move(type)));
  // ClickHouse has one string type; lengths mean nothing to it.
  if (p.is(DialectType::ClickHouse) && is_clickhouse_string_type(type)) return custom_type("String");
  return type;
}

Result<SourceToken> expect_closing_angle_bracket(Parser& p) {
  if (p.at(TT::Gt)) return p.tokens[p.index++];
  if (!p.at(TT::GtGt)) {
    const std::string got = p.at_end() ? "end of input" : std::string(tokens::token_type_name(p.current_type()));
    return std::unexpected(make_parse_error(p, "Expected Gt, got " + got));
  }
  // ">>" closes two lists: the first half is returned, the second stays as the current token.
  SourceToken& both = p.tokens[p.index];
  SourceToken first(ast::Span{both.span.start, both.span.start + 1, both.span.line, both.span.column},
                    tokens::TokenText::owned(">"), TT::Gt);
  first.set_comments(both.take_comments());
  SourceToken second(ast::Span{both.span.start + 1, both.span.end, both.span.line, both.span.column + 1},
                     tokens::TokenText::owned(">"), TT::Gt);
  both = std::move(second);
  return first;
}

DataType normalize_vertica_data_type(const Parser& p, DataType type) {
  if (!p.is(DialectType::Vertica)) return type;
  if (std::holds_alternative<DataType::TinyInt>(type.v) || std::holds_alternative<DataType::SmallInt>(type.v) ||
      std::holds_alternative<DataType::Int>(type.v))
    return DataType{DataType::BigInt{}};
  if (std::holds_alternative<DataType::Float>(type.v)) return DataType{DataType::Double{}};
  if (auto* d = std::get_if<DataType::Decimal>(&type.v)) return DataType{DataType::Decimal{d->precision.value_or(37), d->scale.value_or(15)}};
  if (auto* c = std::get_if<DataType::Custom>(&type.v)) {
    if (word_equals(c->name, "INT4") || word_equals(c->name, "INT8")) return DataType{DataType::BigInt{}};
    if (word_equals(c->name, "FLOAT8")) return DataType{DataType::Double{}};
  }
  return type;
}

std::optional<DataType> unsigned_int_type_from_name(std::string_view name) {
  // Every name starts with U; most words are turned away by that alone.
  if (name.empty() || (name[0] != 'U' && name[0] != 'u')) return std::nullopt;
  auto is = [&](std::string_view a, std::string_view b) { return word_equals(name, a) || word_equals(name, b); };
  if (is("UINT8", "UTINYINT")) return DataType{DataType::UInt8{}};
  if (is("UINT16", "USMALLINT")) return DataType{DataType::UInt16{}};
  if (is("UINT32", "UINTEGER")) return DataType{DataType::UInt32{}};
  if (is("UINT64", "UBIGINT")) return DataType{DataType::UInt64{}};
  if (is("UINT128", "UHUGEINT")) return DataType{DataType::UInt128{}};
  return std::nullopt;
}

bool is_int128_type_name(const Parser& p, std::string_view name) noexcept {
  return word_equals(name, "HUGEINT") || word_equals(name, "INT128") ||
         (p.is(DialectType::StarRocks) && word_equals(name, "LARGEINT"));
}

// The MySQL family but its Doris and StarRocks, SQLite and Oracle have no array, struct or map types for a column or a cast: read, one
// would be written as JSON or text, its elements' types lost.
constexpr DialectSet kWithoutCompositeTypes{DialectType::MySQL, DialectType::TiDB, DialectType::SingleStore,
                                            DialectType::SQLite, DialectType::Oracle};

Result<DataType> refuse_composite_type(const Parser& p, DataType type) {
  const bool composite = std::holds_alternative<DataType::Array>(type.v) || std::holds_alternative<DataType::Struct>(type.v) ||
                         std::holds_alternative<DataType::Map>(type.v);
  if (!composite || !p.options.dialect || !kWithoutCompositeTypes.contains(*p.options.dialect)) return type;
  return std::unexpected(make_parse_error(p, "Array, struct and map types are not supported in " +
                                                 std::string(dialect_name(*p.options.dialect))));
}

Result<DataType> parse_data_type_guarded(Parser& p) {
  DataType type = TRY(guarded_level(p, [&] { return parse_data_type_core(p); }));
  return refuse_composite_type(p, normalize_vertica_data_type(p, std::move(type)));
}

Result<DataType> parse_data_type_statement(Parser& p) {
  TRY_VOID(parse_all_guard_precheck(p));
  if (p.tokens.empty()) return std::unexpected(SqlError::parse("Unexpected end of input"));
  DataType type = TRY(parse_data_type_guarded(p));
  p.consume(TT::Semicolon);
  if (!p.at_end()) return std::unexpected(make_parse_error(p, "Unexpected token after data type: " + current_source_text(p)));
  std::vector<ExprPtr> as_statement;
  as_statement.push_back(ast::make_node(Kind::DataType, type));
  TRY_VOID(check_ast_limits_after_parse(as_statement, p.options.guard));
  return type;
}

}  // namespace trelvane::parser
