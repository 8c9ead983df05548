// Text calls whose names or semantics differ between dialects: splitting (by a literal
// separator or by a regular expression), parts and repeats, code points, character-set
// decoding and Oracle's DECODE, number formatting, hashing, hex and base64, edit distances,
// and regular-expression matching and extraction.
#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "core/compound_builders.h"
#include "core/function_availability.h"
#include "core/kind_set.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "dialects/regexp_substr_forms.h"
#include "dialects/transform_rules.h"
#include "normalization/functions/builders.h"
#include "normalization/functions/call_rules.h"
#include "normalization/functions/date_formats.h"
#include "normalization/functions/format_targets.h"
#include "normalization/functions/scalar_actions.h"
#include "normalization/format_placeholders.h"
#include "normalization/text_patterns.h"
#include "normalization/value_texts.h"

namespace trelvane::normalization::functions {
namespace {

using namespace ast;


// ---- splitting ---------------------------------------------------------------------------

// The Hive family splits by a regular expression: a literal separator is quoted as one, or
// escaped where it holds the \E that would end the quote.
ExprPtr quoted_separator(ExprPtr separator) {
  if (const auto text = plain_string_text(separator.get()); text && text->find("\\E") != std::string_view::npos)
    return str(regexp_literal(*text));
  return fn("CONCAT", str("\\Q"), std::move(separator), str("\\E"));
}
Result<ExprPtr> split_by_quoted(Call& c) { return fn("SPLIT", c.take(1), quoted_separator(c.take(2))); }
// ClickHouse writes the separator first.
Result<ExprPtr> separator_first_quoted(Call& c) { return fn("SPLIT", c.take(2), quoted_separator(c.take(1))); }
Result<ExprPtr> swapped_as(Call& c) { return fn(std::string(c.text), c.take(2), c.take(1)); }
constexpr CallRule swap(std::string_view name, DialectSet targets, std::string_view to) {
  return {name, targets, false, n_is<2>, swapped_as, to};
}

bool literal_split_source(const Call& c) {
  constexpr DialectSet kSources{D::Trino, D::Presto, D::Athena, D::Doris, D::StarRocks, D::BigQuery};
  return c.n() == 2 && kSources.contains(c.source());
}
bool regexp_split_source(const Call& c) { return c.n() == 2 && kHive.contains(c.source()); }
bool snowflake_split(const Call& c) { return c.n() == 2 && c.source() == D::Snowflake; }

// A separator that reads the same as a literal text and as a regular expression.
bool plain_separator(const Expression* e) {
  auto text = plain_string_text(e);
  return text && text->find_first_of("\\^$.|?*+()[]{}") == std::string_view::npos;
}
// A Hive-family split for a target whose SPLIT takes its separator literally.
Result<ExprPtr> regexp_split_as_literal(Call& c) {
  if (!plain_separator(c.arg(2)))
    if (auto noted = note_unkept(c.context, "SPLIT by a regular expression"); !noted)
      return std::unexpected(std::move(noted.error()));
  return fn("SPLIT", c.take(1), c.take(2));
}
// Snowflake's SPLIT gives NULL for a NULL separator and the whole text for an empty one.
Result<ExprPtr> snowflake_split_for_duckdb(Call& c) {
  CaseBranches whens;
  whens.emplace_back(bin(Kind::Is, c.copy(2), make_null()), make_null());
  std::vector<ExprPtr> whole;
  whole.push_back(c.copy(1));
  whens.emplace_back(bin(Kind::Eq, c.copy(2), str("")), array_of(std::move(whole)));
  return make_case(std::move(whens), fn("STR_SPLIT", c.take(1), c.take(2)));
}
bool bigquery_split(const Call& c) { return c.n() == 2 && c.source() == D::BigQuery; }
// BigQuery's and DuckDB's splits give [''] for '' and the characters for a separator ''.
constexpr DialectSet kSplitsIntoCharacters{D::BigQuery, D::DuckDB};
ExprPtr one_empty_text() {
  std::vector<ExprPtr> elements;
  elements.push_back(str(""));
  return array_of(std::move(elements));
}
// PostgreSQL's REGEXP_SPLIT_TO_ARRAY gives [''] for '' as Snowflake's SPLIT does. Snowflake's
// split by '' is the whole text, and NULL where the text or the separator is; a separator known
// only when the query runs is tested for those first, and '' is one empty text where
// STRING_TO_ARRAY gives {}.
Result<ExprPtr> snowflake_split_for_postgres(Call& c) {
  if (c.arg(2)->kind() == Kind::Null) return make_null();
  const auto separator = plain_string_text(c.arg(2));
  if (separator && !separator->empty()) return fn("REGEXP_SPLIT_TO_ARRAY", c.take(1), str(regexp_literal(*separator)));
  std::vector<ExprPtr> whole;
  whole.push_back(c.copy(1));
  CaseBranches whens;
  ExprPtr unknown = is_null(c.copy(1));
  if (!separator) unknown = bin(Kind::Or, std::move(unknown), is_null(c.copy(2)));
  whens.emplace_back(std::move(unknown), make_null());
  if (separator) return make_case(std::move(whens), array_of(std::move(whole)));
  whens.emplace_back(bin(Kind::Eq, c.copy(2), str("")), array_of(std::move(whole)));
  whens.emplace_back(bin(Kind::Eq, c.copy(1), str("")), one_empty_text());
  return make_case(std::move(whens), fn("STRING_TO_ARRAY", c.take(1), c.take(2)));
}
// BigQuery's split by '' gives the characters, and [''] for ''.
bool bigquery_character_split(const Call& c) {
  const auto separator = c.n() == 2 ? plain_string_text(c.arg(2)) : std::nullopt;
  return separator && separator->empty() && kSplitsIntoCharacters.contains(c.source());
}
// The Trino family refuses an empty separator.
Result<ExprPtr> character_split_noted(Call& c) {
  return unkept(c.context, "SPLIT by an empty separator", fn("SPLIT", c.take(1), c.take(2)));
}
// A regular expression that matches after each character but the last: the Hive family's split
// by an empty pattern would give a last, empty element, and one between any two UTF-16 units
// would cut a character outside the Basic Multilingual Plane in two.
ExprPtr characters_by_regexp_of(ExprPtr text) { return fn("SPLIT", std::move(text), str("(?s)(?<=.)(?!\\z)")); }
Result<ExprPtr> characters_by_regexp(Call& c) { return characters_by_regexp_of(c.take(1)); }
// Snowflake's SPLIT by '' gives [s]: its characters are the matches of any one character.
ExprPtr snowflake_characters_of(ExprPtr text) {
  ExprPtr empty = bin(Kind::Eq, copy_node(*text), str(""));
  ExprPtr characters = fn("REGEXP_SUBSTR_ALL", std::move(text), str("."), num(1), num(1), str("s"));
  return case_when(std::move(empty), one_empty_text(), std::move(characters));
}
Result<ExprPtr> snowflake_characters(Call& c) { return snowflake_characters_of(c.take(1)); }
// A separator known only when the query runs may be '' too.
bool bigquery_split_by_value(const Call& c) {
  return c.n() == 2 && c.source() == D::BigQuery && !plain_string_text(c.arg(2)) && c.arg(2)->kind() != Kind::Null;
}
Result<ExprPtr> hive_split_by_value(Call& c) {
  ExprPtr empty = bin(Kind::Eq, c.copy(2), str(""));
  ExprPtr characters = characters_by_regexp_of(c.copy(1));
  return case_when(std::move(empty), std::move(characters), fn("SPLIT", c.take(1), quoted_separator(c.take(2))));
}
Result<ExprPtr> snowflake_split_by_value(Call& c) {
  ExprPtr empty = bin(Kind::Eq, c.copy(2), str(""));
  ExprPtr characters = snowflake_characters_of(c.copy(1));
  return case_when(std::move(empty), std::move(characters), fn("SPLIT", c.take(1), c.take(2)));
}
// DuckDB's and the Trino family's splits by a literal separator give [''] for '', as
// PostgreSQL's REGEXP_SPLIT_TO_ARRAY does, where its STRING_TO_ARRAY gives {}. DuckDB reads a
// NULL separator as none at all, the Trino family refuses an empty one.
bool duckdb_split(const Call& c) { return c.n() == 2 && c.source() == D::DuckDB; }
Result<ExprPtr> literal_split_for_postgres(Call& c) {
  const auto separator = plain_string_text(c.arg(2));
  if (!separator) return unkept(c.context, "a split by a separator of unknown value", fn("STRING_TO_ARRAY", c.take(1), c.take(2)));
  return fn("REGEXP_SPLIT_TO_ARRAY", c.take(1), str(regexp_literal(*separator)));
}
// BigQuery splits '' into [''], by '' into characters and by NULL into NULL, as PostgreSQL's
// REGEXP_SPLIT_TO_ARRAY does; its STRING_TO_ARRAY gives {} for '' and splits into characters
// by NULL, so a separator known only when the query runs is tested first.
Result<ExprPtr> bigquery_split_for_postgres(Call& c) {
  if (const auto separator = plain_string_text(c.arg(2)))
    return fn("REGEXP_SPLIT_TO_ARRAY", c.take(1), str(regexp_literal(*separator)));
  CaseBranches whens;
  whens.emplace_back(is_null(c.copy(2)), make_null());
  whens.emplace_back(bin(Kind::Eq, c.copy(1), str("")), one_empty_text());
  ExprPtr split = fn("STRING_TO_ARRAY", c.take(1), fn("NULLIF", c.take(2), str("")));
  return make_case(std::move(whens), std::move(split));
}
// The target's split of a text by a literal separator.
ExprPtr split_on_target(D target, ExprPtr text, ExprPtr separator) {
  if (kHive.contains(target)) return fn("SPLIT", std::move(text), quoted_separator(std::move(separator)));
  if (target == D::DuckDB) return fn("STR_SPLIT", std::move(text), std::move(separator));
  if (target == D::Doris || target == D::StarRocks) return fn("SPLIT_BY_STRING", std::move(text), std::move(separator));
  return fn("SPLIT", std::move(text), std::move(separator));
}
// PostgreSQL's STRING_TO_ARRAY gives {} for '' and {s} for a separator '', where the others'
// splits give [''] and the characters (or refuse the separator).
// SQLite, MySQL and Oracle have no arrays: the lacked SPLIT is noted as it stands.
// An array written in each target's own form (ARRAY() in the Hive family, [] or ARRAY[] elsewhere).
ExprPtr target_array_of(std::vector<ExprPtr> elements) {
  ArrayConstructor a;
  a.expressions = std::move(elements);
  a.bracket_notation = true;
  return make_node(Kind::ArrayFunc, std::move(a));
}
bool postgres_split(const Call& c) {
  constexpr DialectSet kWithoutArrays{D::SQLite, D::MySQL, D::Oracle};
  return c.n() == 2 && c.source() == D::PostgreSQL && !kWithoutArrays.contains(c.target());
}
Result<ExprPtr> postgres_split_elsewhere(Call& c) {
  const auto separator = plain_string_text(c.arg(2));
  if (!separator || !dialects::repeats_its_value(*c.arg(1)))
    return unkept(c.context, "PostgreSQL's STRING_TO_ARRAY of a text or separator of unknown value",
                  split_on_target(c.target(), c.take(1), c.take(2)));
  ExprPtr empty = bin(Kind::Eq, c.copy(1), str(""));
  if (!separator->empty()) return case_when(std::move(empty), target_array_of({}), split_on_target(c.target(), c.take(1), c.take(2)));
  // The array of the text itself, but NULL for NULL, not an array holding it.
  CaseBranches whens;
  whens.emplace_back(std::move(empty), target_array_of({}));
  ExprPtr present = make_not(is_null(c.copy(1)));
  std::vector<ExprPtr> whole;
  whole.push_back(c.take(1));
  whens.emplace_back(std::move(present), target_array_of(std::move(whole)));
  return make_case(std::move(whens), nullptr);
}
bool split_to_array_arguments(const Call& c) { return c.n() == 1 || c.n() == 2; }
Result<ExprPtr> split_to_array(Call& c) {
  ExprPtr separator = c.n() == 2 ? c.take(2) : str(",");
  return fn(std::string(c.text), c.take(1), std::move(separator));
}
constexpr CallRule split_into(DialectSet targets, std::string_view to) {
  return {"SPLIT_TO_ARRAY", targets, false, split_to_array_arguments, split_to_array, to};
}
// T-SQL has no array: its STRING_SPLIT is a table of rows, not a value.
Result<ExprPtr> tsql_string_to_array(Call& c) {
  return unkept(c.context, "splitting a text into an array",
                fn_list(c.key == "STRING_TO_ARRAY" ? "STRING_TO_ARRAY" : "SPLIT", c.take_all()));
}
// Every other dialect's SPLIT gives an array.
bool array_split(const Call& c) { return (c.n() == 1 || c.n() == 2) && !kTsqlFamily.contains(c.source()); }

// With an empty separator PostgreSQL's and Snowflake's SPLIT_PART give the whole text as part 1
// and part -1 ('' for any other), where DuckDB's splits the text into its characters; Snowflake's
// counts part 0 as part 1.
// The part's index, Snowflake's 0 read as 1.
ExprPtr split_part_index(const Call& c) {
  const bool zero_is_first = c.source() == D::Snowflake;
  auto literal = integer_value(c.arg(3));
  if (literal) return num(*literal == 0 && zero_is_first ? 1 : *literal);
  return zero_is_first ? make_paren(case_when(bin(Kind::Eq, c.copy(3), num(0)), num(1), c.copy(3))) : c.copy(3);
}
Result<ExprPtr> whole_text_split_part_for_duckdb(Call& c) {
  auto literal = integer_value(c.arg(3));
  if (literal && *literal == 0 && c.source() == D::Snowflake) literal = 1;
  auto index = [&] { return split_part_index(c); };
  const auto separator = plain_string_text(c.arg(2));
  if (separator && !separator->empty()) return fn("SPLIT_PART", c.take(1), c.take(2), index());
  // A NULL text stays NULL.
  ExprPtr none = case_when(is_null(c.copy(1)), make_null(), str(""));
  ExprPtr empty_separator_part;
  if (literal) {
    empty_separator_part = *literal == 1 || *literal == -1 ? c.copy(1) : std::move(none);
  } else {
    ExprPtr whole = bin(Kind::Or, bin(Kind::Eq, index(), num(1)), bin(Kind::Eq, index(), num(-1)));
    empty_separator_part = make_paren(case_when(std::move(whole), c.copy(1), std::move(none)));
  }
  if (separator) return empty_separator_part;
  ExprPtr empty_separator = bin(Kind::Eq, c.copy(2), str(""));
  return case_when(std::move(empty_separator), std::move(empty_separator_part),
                   fn("SPLIT_PART", c.take(1), c.take(2), index()));
}
// DuckDB's SPLIT_PART of an empty separator splits the text into its characters: part k is
// the k-th character, counted from the end for a negative k; part 0 is ''.
// A separator that is no literal may be empty: the characters' part where it is, on the
// targets that keep SPLIT_PART for the others.
bool duckdb_characters_split(const Call& c) {
  if (c.n() != 3 || c.source() != D::DuckDB || c.target() == D::DuckDB) return false;
  const auto separator = plain_string_text(c.arg(2));
  if (separator) return separator->empty();
  return c.arg(2)->kind() != Kind::Null && c.target() != D::MySQL && c.target() != D::SQLite;
}
ExprPtr character_at(const Call& c, std::int64_t index) {
  if (index > 0) return fn("SUBSTRING", c.copy(1), num(index), num(1));
  if (index == 0) return case_when(is_null(c.copy(1)), make_null(), str(""));
  ExprPtr from_end = fn("LENGTH", c.copy(1));
  if (index < -1) from_end = bin(Kind::Sub, std::move(from_end), num(-index - 1));
  ExprPtr shorter = bin(Kind::Lt, fn("LENGTH", c.copy(1)), num(-index));
  ExprPtr character = fn("SUBSTRING", c.copy(1), std::move(from_end), num(1));
  return case_when(std::move(shorter), str(""), std::move(character));
}
Result<ExprPtr> character_of_text(Call& c) {
  const bool empty_separator = plain_string_text(c.arg(2)).has_value();
  const auto index = integer_value(c.arg(3));
  if (!index || *index < -1'000'000 || *index > 1'000'000)
    return unkept(c.context,
                  empty_separator ? "DuckDB's SPLIT_PART of an empty separator and a part that is no literal"
                                  : "DuckDB's SPLIT_PART of a separator that may be empty and a part that is no literal",
                  std::move(c.node));
  ExprPtr character = character_at(c, *index);
  if (empty_separator) return character;
  ExprPtr empty = bin(Kind::Eq, c.copy(2), str(""));
  return case_when(std::move(empty), std::move(character), fn("SPLIT_PART", c.take(1), c.take(2), c.take(3)));
}

bool whole_text_on_empty_separator(const Call& c) {
  return c.n() == 3 && (c.source() == D::Snowflake || c.source() == D::PostgreSQL);
}
bool snowflake_three(const Call& c) { return c.n() == 3 && c.source() == D::Snowflake; }
// PostgreSQL's SPLIT_PART rejects part 0, which Snowflake reads as part 1; the rest is alike.
Result<ExprPtr> snowflake_split_part_for_postgres(Call& c) {
  ExprPtr index = split_part_index(c);
  return fn("SPLIT_PART", c.take(1), c.take(2), std::move(index));
}

// SPLIT_PART(s, d, n) of a literal separator and index for targets without the call (MySQL)
// or with another value past the last field (PostgreSQL for Presto). Past it PostgreSQL,
// DuckDB and Snowflake give '', Presto NULL; a negative index counts from the end, but for
// Presto, which fails on it; Snowflake reads part 0 as part 1.
struct LiteralSplit {
  std::int64_t separator_length;
  std::int64_t index;
};
std::optional<LiteralSplit> literal_split(const Call& c) {
  const auto separator = plain_string_text(c.arg(2));
  auto index = integer_value(c.arg(3));
  if (!separator || separator->empty() || !index) return std::nullopt;
  if (*index == 0 && c.source() == D::Snowflake) index = 1;
  if (*index == 0 || (*index < 0 && kPrestoFamily.contains(c.source()))) return std::nullopt;
  // MySQL's LENGTH counts bytes, PostgreSQL's characters.
  const auto characters = std::ranges::count_if(*separator, [](char ch) { return (static_cast<unsigned char>(ch) & 0xC0) != 0x80; });
  const auto length = c.target() == D::MySQL ? static_cast<std::int64_t>(separator->size()) : characters;
  return LiteralSplit{length, *index};
}
// Whether the text holds fewer than `k` separators.
ExprPtr fewer_separators(const Call& c, const LiteralSplit& split, std::int64_t k) {
  ExprPtr without = fn("LENGTH", fn("REPLACE", c.copy(1), c.copy(2), str("")));
  return bin(Kind::Lt, bin(Kind::Sub, fn("LENGTH", c.copy(1)), std::move(without)), num(k * split.separator_length));
}
ExprPtr field_or_past_last(const Call& c, const LiteralSplit& split, ExprPtr field) {
  const std::int64_t from_edge = split.index < 0 ? -split.index : split.index;
  if (from_edge == 1) return field;
  ExprPtr past = kPrestoFamily.contains(c.source()) ? make_null() : str("");
  return case_when(fewer_separators(c, split, from_edge - 1), std::move(past), std::move(field));
}
Result<ExprPtr> split_part_as_substring_index(Call& c) {
  const auto split = literal_split(c);
  if (!split) return unkept(c.context, "SPLIT_PART of a separator or index that is no literal", std::move(c.node));
  // The text up to the n-th separator (from the end for a negative n), then its last field.
  ExprPtr field = fn("SUBSTRING_INDEX", c.copy(1), c.copy(2), num(split->index));
  if (split->index != 1 && split->index != -1)
    field = fn("SUBSTRING_INDEX", std::move(field), c.copy(2), num(split->index < 0 ? 1 : -1));
  return field_or_past_last(c, *split, std::move(field));
}
bool presto_split_part(const Call& c) { return c.n() == 3 && kPrestoFamily.contains(c.source()); }
Result<ExprPtr> presto_split_part_elsewhere(Call& c) {
  const auto split = literal_split(c);
  if (!split) return unkept(c.context, "Presto's SPLIT_PART of a separator or index that is no literal", std::move(c.node));
  return field_or_past_last(c, *split, fn("SPLIT_PART", c.copy(1), c.copy(2), c.copy(3)));
}

// ---- code points, DECODE, FORMAT ---------------------------------------------------------

Result<ExprPtr> mysql_code_point(Call& c) {
  ConvertToCharset convert;
  convert.this_ = c.take(1);
  convert.dest = identifier("utf32");
  return fn("ORD", make_node(Kind::ConvertToCharset, std::move(convert)));
}
// The MySQL family's ORD reads the bytes of the first character as one number (50089 for the
// UTF-8 C3 A9 of é, 0 for ''): DuckDB's cast of '0x0' and their hexadecimal text.
bool mysql_family_one(const Call& c) { return c.n() == 1 && kMySqlFamily.contains(c.source()); }
Result<ExprPtr> leading_bytes_for_duckdb(Call& c) {
  DPipe hex_text;
  hex_text.this_ = str("0x0");
  hex_text.expression = fn("HEX", fn("LEFT", c.take(1), num(1)));
  return cast_to(make_node(Kind::DPipe, std::move(hex_text)), DataType{DataType::BigInt{}});
}
Result<ExprPtr> oracle_code_point(Call& c) { return fn("ASCII", fn("UNISTR", c.take(1))); }
Result<ExprPtr> unicode_call(Call& c) { return fn("UNICODE", c.take(1)); }
Result<ExprPtr> ascii_call(Call& c) { return fn("ASCII", c.take(1)); }

// The code point of '': SQLite's and T-SQL's UNICODE give NULL, DuckDB's -1, and BigQuery's
// and Snowflake's UNICODE 0; ASCII gives 0 but in T-SQL and Oracle (whose '' is NULL).
enum class EmptyCode { Zero, Null, MinusOne };
EmptyCode empty_code_point(D d, std::string_view key) {
  // Oracle's '' is NULL.
  if (key == "ASCII") return d == D::Oracle || kTsqlFamily.contains(d) ? EmptyCode::Null : EmptyCode::Zero;
  if (d == D::SQLite || kTsqlFamily.contains(d)) return EmptyCode::Null;
  return d == D::DuckDB ? EmptyCode::MinusOne : EmptyCode::Zero;
}
ExprPtr empty_code_value(EmptyCode code) {
  if (code == EmptyCode::Null) return make_null();
  return num(code == EmptyCode::Zero ? 0 : -1);
}
// A test that a text is '': the MySQL family's and T-SQL's = ignore trailing blanks, and T-SQL's
// LEN does too.
ExprPtr is_empty_text(D target, ExprPtr text) {
  if (kMySqlFamily.contains(target)) return bin(Kind::Eq, fn("CHAR_LENGTH", std::move(text)), num(0));
  if (kTsqlFamily.contains(target)) return bin(Kind::Eq, fn("DATALENGTH", std::move(text)), num(0));
  return bin(Kind::Eq, std::move(text), str(""));
}
// The code point as `Build` writes it for the target, given the source's value for ''.
template <Builder Build>
Result<ExprPtr> keeping_empty_code(Call& c) {
  const EmptyCode wanted = empty_code_point(c.source(), c.key);
  // The targets' ASCII is written as SQLite's UNICODE there.
  const EmptyCode target_code = c.key != "ASCII"           ? empty_code_point(c.target(), "UNICODE")
                                : c.target() == D::SQLite ? EmptyCode::Null
                                                          : EmptyCode::Zero;
  const auto text = plain_string_text(c.arg(1));
  if (wanted == target_code || (text && !text->empty()) || c.arg(1)->kind() == Kind::Null) return Build(c);
  // A NULL alone is typed, for the calls around it (PostgreSQL's NULL - NULL has no type).
  if (text && wanted == EmptyCode::Null) return cast_to(make_null(), DataType{DataType::Int{}});
  if (text) return empty_code_value(wanted);
  if (!dialects::repeats_its_value(*c.arg(1))) return unkept(c.context, "the code point of a text that may be empty", *Build(c));
  ExprPtr empty = is_empty_text(c.target(), c.copy(1));
  auto built = Build(c);
  if (!built) return built;
  return case_when(std::move(empty), empty_code_value(wanted), std::move(*built));
}

// ASCII is the code point of the first character in PostgreSQL, DuckDB and Spark, its first
// byte in the MySQL family (195 for the UTF-8 C3 A9 of é).
constexpr DialectSet kCodePointAscii{D::PostgreSQL, D::DuckDB, D::Spark, D::Databricks};
bool code_point_ascii_into_mysql(const Call& c) { return c.n() == 1 && kCodePointAscii.contains(c.source()); }
bool tsql_ascii(const Call& c) { return c.n() == 1 && kTsqlFamily.contains(c.source()); }
bool mysql_byte_elsewhere(const Call& c) { return mysql_family_one(c) && !kMySqlFamily.contains(c.target()); }
Result<ExprPtr> mysql_first_byte(Call& c) {
  if (const auto text = plain_string_text(c.arg(1)))
    return num(text->empty() ? 0 : static_cast<unsigned char>(text->front()));
  if (c.arg(1)->kind() == Kind::Null) return ascii_call(c);
  auto nearest = c.target() == D::SQLite ? unicode_call(c) : ascii_call(c);
  return unkept(c.context, "MySQL's ASCII, the first byte of a character past ASCII, of a text that is no literal",
                std::move(*nearest));
}

// The MySQL family's SOUNDEX keeps every digit past four and reads H and W as vowels: its code
// is another than the four characters of the others'.
// A target that lacks SOUNDEX notes that instead.
bool mysql_soundex_elsewhere(const Call& c) {
  return kMySqlFamily.contains(c.source()) && !function_lacked_by(*c.node, c.source(), c.target());
}
bool soundex_into_mysql(const Call& c) { return c.source() != D::Generic && !kMySqlFamily.contains(c.source()); }

bool decode_search(const Call& c) { return c.n() >= 3; }
Result<ExprPtr> decode_as_case(Call& c) {
  DecodeCase d;
  d.expressions = c.take_all();
  return execute_scalar_action(kExpandDecode, make_node(Kind::DecodeCase, std::move(d)), c.context);
}
Result<ExprPtr> decode_utf8(Call& c) { return fn("DECODE", c.take(1), str("utf-8")); }

// FORMAT(x, decimals) of MySQL: DuckDB's fmt-style FORMAT with thousands separators.
Result<ExprPtr> mysql_number_format(Call& c) {
  auto digits = number_literal_text(*c.arg(2));
  return fn("FORMAT", str("{:,." + std::string(digits ? *digits : "0") + "f}"), c.take(1));
}
bool mysql_pair(const Call& c) { return c.n() == 2 && (c.source() == D::MySQL || c.source() == D::SingleStore); }
bool tsql_pair(const Call& c) { return c.n() == 2 && (c.source() == D::TSQL || c.source() == D::Fabric); }
bool generic_format(const Call& c) { return c.n() >= 2 && c.source() == D::Generic; }
bool presto_format(const Call& c) { return c.n() >= 2 && kPrestoFamily.contains(c.source()); }
// BigQuery's FORMAT writes NULL as 'NULL' and its values by its own rules; the targets' FORMAT
// and PRINTF write NULL as '' or read another language of formats.
bool bigquery_format(const Call& c) { return c.n() >= 1 && c.source() == D::BigQuery && c.target() != D::BigQuery; }

// T-SQL's standard one-letter date formats, spelled out as patterns.
std::optional<std::string_view> standard_date_format(std::string_view letter) {
  if (letter == "M" || letter == "m") return "MMMM d";
  if (letter == "T") return "h:mm:ss tt";
  if (letter == "Y" || letter == "y") return "MMMM yyyy";
  if (letter == "t") return "h:mm tt";
  return std::nullopt;
}
bool is_date_pattern(std::string_view text) {
  for (std::string_view token : {"yyyy", "YYYY", "MM", "dd", "MMMM", "HH", "hh", "ss"})
    if (text.find(token) != std::string_view::npos) return true;
  return false;
}
// T-SQL's FORMAT(value, format): a date format for dates, a .NET number format otherwise.
// Spark reads either through its own calls; elsewhere a date pattern reaches the target's
// formatting call and any other format, which no other dialect reads alike, is noted.
Result<ExprPtr> tsql_format(Call& c) {
  const bool spark = c.target() == D::Spark || c.target() == D::Databricks;
  const bool dotnet = c.target() == D::TSQL || c.target() == D::Fabric;
  auto text = plain_string_text(c.arg(2));
  const auto expanded = text ? standard_date_format(*text) : std::nullopt;
  if (expanded && (spark || dotnet)) return fn(spark ? "DATE_FORMAT" : "FORMAT", c.take(1), str(std::string(*expanded)));
  if (dotnet) return keep_call(c);
  if (spark) {
    if (text && is_date_pattern(*text)) return fn("DATE_FORMAT", c.take(1), c.take(2));
    return fn("FORMAT_NUMBER", c.take(1), c.take(2));
  }
  const std::string_view pattern = expanded ? *expanded : text.value_or("");
  if (!text || !formats_on_target(c.target()) || !is_date_pattern(pattern)) return unkept(c.context, "T-SQL's FORMAT", std::move(c.node));
  DotnetPattern converted = dotnet_pattern_to_strftime(pattern);
  if (converted.missing)
    if (auto noted = note_unkept(c.context, "a FORMAT pattern with " + *converted.missing); !noted)
      return std::unexpected(std::move(noted.error()));
  return formatted_on_target(c.context, "a FORMAT pattern with ", converted.strftime, c.take(1));
}
Result<ExprPtr> format_string_in_place(Call& c) {
  c.function().name = "FORMAT_STRING";
  return std::move(c.node);
}
// Trino's printf-style FORMAT: %s placeholders become DuckDB's {}.
Result<ExprPtr> presto_format_for_duckdb(Call& c) {
  std::vector<ExprPtr> args = c.take_all();
  if (auto text = plain_string_text(args[0].get())) {
    std::string converted;
    for (std::size_t i = 0; i < text->size(); ++i) {
      if ((*text)[i] == '%' && i + 1 < text->size() && (*text)[i + 1] == 's') {
        converted += "{}";
        ++i;
      } else {
        converted += (*text)[i];
      }
    }
    args[0] = str(std::move(converted));
  }
  return fn_list("FORMAT", std::move(args));
}
// PostgreSQL's FORMAT writes each %s as its value's text, NULL as ''. Other dialects' FORMAT
// formats a number or a date: a literal format of %s and %% alone becomes its pieces joined,
// any other is noted.
bool postgres_format(const Call& c) { return c.n() >= 1 && kPostgresDescendants.contains(c.source()); }
// T-SQL's and Fabric's CONCAT, which reads NULL as '', is written by the PostgreSQL to T-SQL stage.
bool postgres_format_outside_tsql(const Call& c) { return postgres_format(c) && !kTsqlFamily.contains(c.target()); }
constexpr DialectSet kPostgresFormat{D::PostgreSQL, D::CockroachDB, D::RisingWave};
ExprPtr formatted_value(ExprPtr value) {
  if (is_plain_string(value.get())) return value;
  if (value->kind() == Kind::Null) return str("");
  if (is_truth_valued(*value)) return truth_value_as_format_text(std::move(value));
  note_format_value_of_unknown_type(*value);
  return fn("COALESCE", cast_to(std::move(value), DataType{DataType::Text{}}), str(""));
}
ExprPtr joined(ExprPtr left, ExprPtr right) { return left ? bin(Kind::Concat, std::move(left), std::move(right)) : right; }
// PostgreSQL writes no value past the last %s: such values give nothing to join.
Result<ExprPtr> postgres_format_as_concatenation(Call& c) {
  const auto text = plain_string_text(c.arg(1));
  const auto reading = text ? read_postgres_format(*text, c.n() - 1) : std::unexpected(std::string());
  if (!reading) return unkept(c.context, "PostgreSQL's FORMAT of a format other than a text of %s and %%", std::move(c.node));
  ExprPtr result;
  for (const FormatPart& part : reading->parts)
    result = joined(std::move(result), part.value ? formatted_value(c.take(*part.value + 2)) : str(part.text));
  return result ? std::move(result) : str("");
}
bool pad_arguments(const Call& c) { return c.n() == 2 || c.n() == 3; }
bool pad_known_source(const Call& c) {
  return pad_arguments(c) && c.arg(1) && c.arg(2) && pads_repeatably(*c.arg(1), *c.arg(2));
}
Result<ExprPtr> pad_for_sqlite(Call& c) {
  return padded_for_sqlite(c.key == "LPAD", c.take(1), c.take(2), c.n() == 3 ? c.take(3) : nullptr, c.source());
}
// PostgreSQL's LPAD and RPAD give '' for a negative length and the text itself for an empty
// fill, MySQL's NULL for both, and MySQL's take the fill always: a length that may be negative
// is held at 0 for MySQL and made NULL from it, a fill that may be empty is noted.
bool may_be_negative(const Expression* length) {
  const auto value = integer_value(length);
  return !value || *value < 0;
}
bool may_be_empty(const Expression* fill) {
  const auto text = fill ? plain_string_text(fill) : std::optional<std::string_view>(" ");
  return !text || text->empty();
}
bool pad_from_postgres(const Call& c) { return pad_arguments(c) && kPostgresDescendants.contains(c.source()); }
bool pad_from_mysql(const Call& c) {
  return c.n() == 3 && kMySqlFamily.contains(c.source()) && (may_be_negative(c.arg(2)) || may_be_empty(c.arg(3)));
}
Result<void> note_empty_fill(const Call& c) {
  if (!may_be_empty(c.arg(3))) return {};
  return note_unkept(c.context, "LPAD and RPAD of a fill that may be empty");
}
Result<ExprPtr> pad_for_mysql(Call& c) {
  if (auto noted = note_empty_fill(c); !noted) return std::unexpected(std::move(noted.error()));
  if (may_be_negative(c.arg(2))) c.args()[1] = fn("GREATEST", c.take(2), num(0));
  if (c.n() == 2) c.args().push_back(str(" "));
  return std::move(c.node);
}
// Trino's LPAD and RPAD take the fill always.
Result<ExprPtr> pad_with_blanks(Call& c) {
  c.args().push_back(str(" "));
  return std::move(c.node);
}
Result<ExprPtr> pad_of_mysql(Call& c) {
  if (auto noted = note_empty_fill(c); !noted) return std::unexpected(std::move(noted.error()));
  if (!may_be_negative(c.arg(2))) return std::move(c.node);
  ExprPtr length = c.copy(2);
  return case_when(bin(Kind::Gte, std::move(length), num(0)), std::move(c.node), nullptr);
}
// DuckDB's LPAD and RPAD fail where the fill is empty and the text is shorter than the length;
// PostgreSQL's give the text, cut to the length: its first characters, none for a negative one.
bool postgres_pad_of_fill_maybe_empty(const Call& c) {
  return c.n() == 3 && kPostgresDescendants.contains(c.source()) && may_be_empty(c.arg(3));
}
ExprPtr cut_to_length(const Call& c) {
  ExprPtr length = c.copy(2);
  if (may_be_negative(c.arg(2))) length = case_when(bin(Kind::Lt, c.copy(2), num(0)), num(0), std::move(length));
  return fn("LEFT", c.copy(1), std::move(length));
}
Result<ExprPtr> postgres_pad_for_duckdb(Call& c) {
  if (plain_string_text(c.arg(3))) return cut_to_length(c);
  if (!std::ranges::all_of(c.args(), [](const ExprPtr& a) { return dialects::copies_affordably(*a); })) {
    if (auto noted = note_unkept(c.context, "LPAD and RPAD of a fill that may be empty"); !noted)
      return std::unexpected(std::move(noted.error()));
    return std::move(c.node);
  }
  ExprPtr empty = bin(Kind::Eq, c.copy(3), str(""));
  ExprPtr cut = cut_to_length(c);
  return case_when(std::move(empty), std::move(cut), std::move(c.node));
}
// SPACE(n), as REPEAT(' ', n) where the target has no SPACE: both are '' for a negative n, as
// MySQL's and Spark's SPACE is; T-SQL's is NULL there. A count read twice that may draw
// another value is noted.
bool null_below_zero(const Call& c) { return kTsqlFamily.contains(c.source()) && may_be_negative(c.arg(1)); }
ExprPtr spaces(const Call& c, ExprPtr count) {
  return kPostgresDescendants.contains(c.target()) ? fn("REPEAT", str(" "), std::move(count)) : fn("SPACE", std::move(count));
}
Result<ExprPtr> space_for_target(Call& c) {
  if (!null_below_zero(c)) return spaces(c, c.take(1));
  if (!dialects::repeats_its_value(*c.arg(1))) {
    if (auto noted = note_unkept(c.context, "SPACE of a count that may draw another value"); !noted)
      return std::unexpected(std::move(noted.error()));
    return spaces(c, c.take(1));
  }
  ExprPtr count = c.copy(1);
  return case_when(bin(Kind::Gte, std::move(count), num(0)), spaces(c, c.take(1)), nullptr);
}
bool one_count_null_below_zero(const Call& c) { return c.n() == 1 && null_below_zero(c); }
constexpr DialectSet kSpaceTargets{D::MySQL, D::SingleStore, D::TiDB, D::Doris, D::StarRocks, D::Hive, D::Spark, D::Databricks};

Result<ExprPtr> presto_format_for_snowflake(Call& c) {
  auto text = plain_string_text(c.arg(1));
  if (c.n() != 2 || !text || *text != "%s") return keep_call(c);
  return fn("TO_CHAR", c.take(2));
}

Result<ExprPtr> text_cast(Call& c) {
  const bool hive = kHive.contains(c.target());
  return cast_to(c.take(1), hive ? custom_type("STRING") : DataType{DataType::Text{}});
}
bool spark_one(const Call& c) { return c.n() == 1 && (c.source() == D::Spark || c.source() == D::Databricks); }
Result<ExprPtr> string_cast(Call& c) { return cast_to(c.take(1), custom_type("STRING")); }
// TO_CHAR without a format writes a number or a date as a setting or the source's own rules
// have it (Oracle's .5, its session's date format): only a text or an integer is written alike
// by a cast. These targets have no TO_CHAR, or none without a format.
bool one_to_char_carried(const Call& c) { return c.n() == 1 && c.source() != c.target(); }
bool to_char_of_text_or_integer(const Call& c) {
  return one_to_char_carried(c) && (is_plain_string(c.arg(1)) || integer_value(c.arg(1)));
}
// Oracle's text of a NUMBER has no leading 0 before the point and no trailing zeros after it
// (.5 for 0.50, 12 for 12.0): a literal in plain decimal digits is written as that text.
std::optional<std::string> oracle_number_text(const Expression* x) {
  const auto digits = x ? number_literal_text(*x) : std::nullopt;
  if (!digits || digits->empty() || digits->find_first_not_of("0123456789.") != std::string_view::npos ||
      std::ranges::count(*digits, '.') > 1)
    return std::nullopt;
  std::string text(*digits);
  if (text.find('.') != std::string::npos) text.erase(text.find_last_not_of('0') + 1);
  if (text.ends_with('.')) text.pop_back();
  text.erase(0, std::min(text.find_first_not_of('0'), text.size()));
  // Past 38 digits Oracle rounds the number.
  if (text.size() > 39) return std::nullopt;
  return text.empty() ? "0" : text;
}
bool oracle_to_char_of_number(const Call& c) { return one_to_char_carried(c) && c.source() == D::Oracle && oracle_number_text(c.arg(1)); }
Result<ExprPtr> oracle_number_as_text(Call& c) { return str(*oracle_number_text(c.arg(1))); }
// Oracle's TO_CHAR of a value that is no date is its text as || writes it; a date's follows the
// session's format.
bool oracle_to_char_of_value(const Call& c) {
  constexpr KindSet kTimeValued{Kind::CurrentDate,  Kind::CurrentTime, Kind::CurrentTimestamp, Kind::CurrentTimestampLTZ,
                                Kind::CurrentDatetime, Kind::Systimestamp, Kind::AtTimeZone,   Kind::AddMonths,
                                Kind::LastDay,      Kind::StrToDate,   Kind::StrToTime};
  const Expression* value = c.arg(1) ? without_parens(c.arg(1)) : nullptr;
  return one_to_char_carried(c) && c.source() == D::Oracle && value && !holds_date_or_time(*value) &&
         !kTimeValued.contains(value->kind());
}
Result<ExprPtr> oracle_value_as_text(Call& c) {
  ExprPtr value = c.take(1);
  if (oracle_text_written(value, c.context)) return value;
  return make_cast(std::move(value), DataType{DataType::Text{}});
}
constexpr DialectSet kNoToChar{D::MySQL, D::SingleStore, D::TiDB, D::SQLite, D::PostgreSQL, D::Redshift, D::DuckDB};

// ---- hashing, hex ------------------------------------------------------------------------

// HASHBYTES('algorithm', x) as the target's digest of that algorithm.
Result<ExprPtr> hashbytes(Call& c) {
  const std::string algorithm = ascii_uppercase(*plain_string_text(c.arg(1)));
  ExprPtr data = c.take(2);
  if (algorithm == "MD5") return fn("MD5", std::move(data));
  if (algorithm == "SHA1") return fn(c.target() == D::Spark || c.target() == D::Databricks ? "SHA" : "SHA1", std::move(data));
  if (algorithm == "SHA2_256") return fn("SHA2", std::move(data), num(256));
  if (algorithm == "SHA2_512") return fn("SHA2", std::move(data), num(512));
  return fn("HASHBYTES", str(algorithm), std::move(data));
}
bool hashbytes_literal(const Call& c) { return c.n() == 2 && is_plain_string(c.arg(1)); }

// DuckDB's SHA256 of a text is its digest as lower-case hex text: MySQL's SHA2 gives that.
bool duckdb_text_digest(const Call& c) { return c.n() == 1 && c.source() == D::DuckDB; }
Result<ExprPtr> hex_sha256_mysql(Call& c) { return fn("SHA2", c.take(1), num(256)); }

bool digest_call(const Expression* e) {
  return e && e->kind() == Kind::Function && name_in(ascii_uppercase(e->as<Function>().name), {"MD5", "SHA1", "SHA256", "SHA512"});
}
// BigQuery's digests return bytes already: FROM_HEX reads their hex text.
Result<ExprPtr> bigquery_from_hex(Call& c) {
  ExprPtr x = c.take(1);
  if (digest_call(x.get())) x = fn("TO_HEX", std::move(x));
  return fn("FROM_HEX", std::move(x));
}
Result<ExprPtr> rebuilt_first(Call& c) { return fn(c.function().name, c.take(1)); }
// Hexadecimal text as bytes, an odd count of digits read with a leading zero as UNHEX, FROM_HEX
// and HEXTORAW read it ('102' is 0x0102); PostgreSQL's DECODE takes only pairs of digits.
Result<ExprPtr> hex_decoded_for_postgres(Call& c) {
  if (auto text = plain_string_text(c.arg(1)))
    return fn("DECODE", str(std::string(text->size() % 2, '0') + std::string(*text)), str("hex"));
  ExprPtr even = bin(Kind::Add, fn("LENGTH", c.copy(1)), bin(Kind::Mod, fn("LENGTH", c.copy(1)), num(2)));
  return fn("DECODE", fn("LPAD", c.take(1), std::move(even), str("0")), str("hex"));
}

// SQLite before 3.41 has no UNHEX: a literal run of hex digits is its blob literal X'..', an odd
// count read with a leading zero as UNHEX reads it.
bool hex_digits_literal(const Call& c) {
  const auto text = c.n() == 1 ? plain_string_text(c.arg(1)) : std::nullopt;
  return text && !text->empty() && std::ranges::all_of(*text, [](char d) { return std::isxdigit(static_cast<unsigned char>(d)) != 0; });
}
Result<ExprPtr> hex_blob_literal(Call& c) {
  const std::string_view text = *plain_string_text(c.arg(1));
  return make_node(Kind::Literal, Literal{Literal::HexString{std::string(text.size() % 2, '0') + std::string(text)}});
}

// ---- edit distances ----------------------------------------------------------------------

ExprPtr upper_of(ExprPtr x) {
  UnaryFunc u;
  u.this_ = std::move(x);
  return make_node(Kind::Upper, std::move(u));
}
Result<ExprPtr> jaro_winkler_for_duckdb(Call& c) {
  ExprPtr similarity = fn("JARO_WINKLER_SIMILARITY", upper_of(c.take(1)), upper_of(c.take(2)));
  return cast_to(bin(Kind::Mul, std::move(similarity), num(100)), DataType{DataType::Int{}});
}
Result<ExprPtr> jaro_winkler_for_clickhouse(Call& c) {
  return fn("jaroWinklerSimilarity", upper_of(c.take(1)), upper_of(c.take(2)));
}

// ---- regular expressions -----------------------------------------------------------------

Result<ExprPtr> regexp_like_of(Call& c, ExprPtr pattern) {
  RegexpFunc r;
  r.this_ = c.take(1);
  r.pattern = std::move(pattern);
  if (c.n() >= 3) r.flags = c.take(3);
  return regexp_predicate_for_target(make_node(Kind::RegexpLike, std::move(r)), c.context);
}
Result<ExprPtr> regexp_matches_as_predicate(Call& c) { return regexp_like_of(c, c.take(2)); }
bool not_duckdb(const Call& c) { return c.n() >= 2 && c.target() != D::DuckDB; }
// PostgreSQL's REGEXP_MATCHES returns rows of the captured groups; DuckDB's is a predicate.
bool from_postgres(const Call& c) { return kPostgresDescendants.contains(c.source()); }
bool from_postgres_into_its_own(const Call& c) {
  return from_postgres(c) && (c.target() == D::PostgreSQL || c.target() == c.source());
}
// A whole-text match for targets whose regular-expression predicate finds a match anywhere:
// the pattern is anchored at both ends. Snowflake's REGEXP_LIKE already matches the whole text:
// a call of it, which the rewrite of other dialects' matches into Snowflake leaves alone.
Result<ExprPtr> full_match_as_predicate(Call& c) {
  if (c.target() == D::Snowflake) {
    std::vector<ExprPtr> args = c.take_all();
    if (args.size() > 3) args.resize(3);
    return fn_list("REGEXP_LIKE", std::move(args));
  }
  if (auto text = plain_string_text(c.arg(2)))
    return regexp_like_of(c, str("^(?:" + std::string(*text) + ")" + std::string(text_end_anchor(c.target()))));
  if (auto noted = note_unkept(c.context, "REGEXP_FULL_MATCH with a pattern that is not a literal"); !noted)
    return std::unexpected(std::move(noted.error()));
  return regexp_like_of(c, c.take(2));
}

// The group a two-argument REGEXP_EXTRACT returns: the whole match (0) or the first group (1).
int default_group(D dialect, bool as_target) {
  if (dialect == D::DuckDB || dialect == D::Trino || dialect == D::Presto) return 0;
  return as_target && dialect == D::BigQuery ? 0 : 1;
}
Result<ExprPtr> regexp_extract_pair(Call& c) {
  const int source_group = default_group(c.source(), false);
  // Snowflake's REGEXP_SUBSTR returns the whole match unless a group is named.
  if (c.target() == D::Snowflake) {
    if (source_group == 0) return fn("REGEXP_SUBSTR", c.take(1), c.take(2));
    return fn("REGEXP_SUBSTR", c.take(1), c.take(2), num(1), num(1), str("c"), num(source_group));
  }
  if (source_group == default_group(c.target(), true)) return fn("REGEXP_EXTRACT", c.take(1), c.take(2));
  return fn("REGEXP_EXTRACT", c.take(1), c.take(2), num(source_group));
}
bool group_zero(const Call& c) {
  auto text = c.n() == 3 ? number_literal_text(*c.arg(3)) : std::nullopt;
  return text && *text == "0";
}
Result<ExprPtr> regexp_extract_without_group(Call& c) { return fn("REGEXP_EXTRACT", c.take(1), c.take(2)); }
// REGEXP_EXTRACT(s, p, group, options) as REGEXP_SUBSTR(s, p, position 1, occurrence 1, options, group).
Result<ExprPtr> regexp_extract_with_options(Call& c) {
  ExprPtr group = c.take(3);
  ExprPtr options = c.take(4);
  return fn("REGEXP_SUBSTR", c.take(1), c.take(2), num(1), num(1), std::move(options), std::move(group));
}
// Teradata's REGEXP_SIMILAR is 1 where the whole text matches, 0 where not; its flags i and c
// are DuckDB's. Vertica's REGEXP_ILIKE finds a match anywhere, letters of either case alike.
bool teradata_similar(const Call& c) {
  if (c.source() != D::Teradata) return false;
  const auto flag = c.n() == 3 ? plain_string_text(c.arg(3)) : std::nullopt;
  return c.n() == 2 || (flag && (*flag == "i" || *flag == "c"));
}
Result<ExprPtr> similar_as_full_match(Call& c) {
  return cast_to(fn_list("REGEXP_FULL_MATCH", c.take_all()), DataType{DataType::Int{}});
}
bool vertica_pair(const Call& c) { return c.n() == 2 && c.source() == D::Vertica; }
Result<ExprPtr> ilike_as_matches(Call& c) { return fn("REGEXP_MATCHES", c.take(1), c.take(2), str("i")); }

// Oracle's '' is NULL: so is its REGEXP_SUBSTR's empty match, which the targets give as ''.
bool oracle_substr_may_match_nothing(const Call& c) {
  const auto pattern = c.n() >= 2 ? plain_string_text(c.arg(2)) : std::nullopt;
  return c.source() == D::Oracle && c.n() >= 2 && !(pattern && dialects::pattern_always_takes(*pattern, false));
}
ExprPtr null_where_empty(bool empty_is_null, ExprPtr found) {
  return empty_is_null ? fn("NULLIF", std::move(found), str("")) : std::move(found);
}
Result<ExprPtr> substr_null_where_empty(Call& c) { return null_where_empty(true, std::move(c.node)); }

// REGEXP_SUBSTR gives NULL where nothing matches (Redshift's gives ''), DuckDB's REGEXP_EXTRACT
// '': the first of the list of matches is NULL where there is none, and may be '' itself.
Result<ExprPtr> duckdb_first_match(Call& c, ExprPtr subject) {
  const bool empty_is_null = oracle_substr_may_match_nothing(c);
  ExprPtr pattern = c.take(2);
  if (c.source() == D::Redshift) return fn("REGEXP_EXTRACT", std::move(subject), std::move(pattern));
  ExprPtr found = fn("ARRAY_EXTRACT", fn("REGEXP_EXTRACT_ALL", std::move(subject), std::move(pattern)), num(1));
  return null_where_empty(empty_is_null, std::move(found));
}
Result<ExprPtr> regexp_substr_for_duckdb(Call& c) { return duckdb_first_match(c, c.take(1)); }
// REGEXP_SUBSTR(s, p, start): the search from a start position, as a match in the suffix.
Result<ExprPtr> regexp_substr_from_position(Call& c) { return duckdb_first_match(c, fn("SUBSTRING", c.take(1), c.take(3))); }
bool flagged_substr(const Call& c) {
  return c.n() >= 5 && DialectSet{D::PostgreSQL, D::Redshift, D::MySQL, D::Oracle}.contains(c.source());
}
// REGEXP_SUBSTR(s, p, start, occurrence): that match in the suffix, NULL past the last ('' for
// Redshift's).
Result<ExprPtr> regexp_substr_occurrence(Call& c) {
  const bool empty_is_null = oracle_substr_may_match_nothing(c);
  ExprPtr empty = c.source() == D::Redshift ? fn("SUBSTRING", c.copy(1), num(1), num(0)) : nullptr;
  ExprPtr pattern = c.take(2);
  ExprPtr matches = fn("REGEXP_EXTRACT_ALL", fn("SUBSTRING", c.take(1), c.take(3)), std::move(pattern));
  ExprPtr found = null_where_empty(empty_is_null, fn("ARRAY_EXTRACT", std::move(matches), c.take(4)));
  return empty ? fn("COALESCE", std::move(found), std::move(empty)) : std::move(found);
}

// SQLite has no REPEAT: a text of as many "00" as the count asks, each replaced by the text.
// T-SQL's REPLICATE of a negative count is NULL.
bool literal_count(const Call& c) { return c.n() == 2 && integer_value(c.arg(2)).has_value(); }
Result<ExprPtr> repeat_for_sqlite(Call& c) {
  if (kTsqlFamily.contains(c.source()) && *integer_value(c.arg(2)) < 0)
    return make_null();
  return fn("REPLACE", fn("HEX", fn("ZEROBLOB", c.take(2))), str("00"), c.take(1));
}

// T-SQL's REPLICATE of a negative count is NULL, the others' REPEAT an empty text: a count that
// may be negative is tested first.
bool tsql_count_may_be_negative(const Call& c) {
  if (c.n() != 2 || !kTsqlFamily.contains(c.source())) return false;
  const auto count = integer_value(c.arg(2));
  return !count || *count < 0;
}
Result<ExprPtr> repeat_of_counts_from_zero(Call& c) {
  ExprPtr count = c.take(2);
  ExprPtr counted = bin(Kind::Gte, copy_node(*count), num(0));
  return case_when(std::move(counted), fn("REPEAT", c.take(1), std::move(count)), nullptr);
}

// ---- Teradata's names of the text calls the others have --------------------------------------

bool from_teradata_pair(const Call& c) { return c.n() == 2 && c.source() == D::Teradata; }
bool from_teradata_one(const Call& c) { return c.n() == 1 && c.source() == D::Teradata; }
// INDEX(s, t): where t first starts in s, 0 where it is nowhere, as POSITION counts.
Result<ExprPtr> position_in_text(Call& c) {
  StrPosition sp;
  sp.this_ = c.take(1);
  sp.substr = c.take(2);
  return make_node(Kind::StrPosition, std::move(sp));
}
// CHARACTERS and CHARS: the count of characters.
Result<ExprPtr> character_count(Call& c) {
  UnaryFunc length;
  length.this_ = c.take(1);
  return make_node(Kind::Length, std::move(length));
}

constexpr CallRule kRules[] = {
    row("SPLIT", {D::TSQL, D::Fabric}, array_split, tsql_string_to_array),
    row("SPLIT", kHive, bigquery_character_split, characters_by_regexp),
    row("SPLIT", kHive, bigquery_split_by_value, hive_split_by_value),
    row("SPLIT", {D::Snowflake}, bigquery_character_split, snowflake_characters),
    row("SPLIT", {D::Snowflake}, bigquery_split_by_value, snowflake_split_by_value),
    row("SPLIT", kPrestoFamily, bigquery_character_split, character_split_noted),
    row("SPLIT", kHive, literal_split_source, split_by_quoted),
    row("SPLIT", {D::PostgreSQL}, bigquery_split, bigquery_split_for_postgres),
    row("SPLIT", {D::PostgreSQL}, snowflake_split, snowflake_split_for_postgres),
    row("SPLIT", {D::PostgreSQL}, literal_split_source, literal_split_for_postgres),
    others("SPLIT", literal_split_source, keep_call),
    rename("SPLIT", {D::Trino, D::Presto, D::Athena}, regexp_split_source, "REGEXP_SPLIT"),
    rename("SPLIT", {D::DuckDB}, regexp_split_source, "STR_SPLIT_REGEX"),
    rename("SPLIT", kHive, regexp_split_source, "SPLIT"),
    rename("SPLIT", {D::PostgreSQL}, regexp_split_source, "REGEXP_SPLIT_TO_ARRAY"),
    others("SPLIT", regexp_split_source, regexp_split_as_literal),
    row("SPLIT", {D::DuckDB}, snowflake_split, snowflake_split_for_duckdb),

#define STRING_TO_ARRAY_ROWS(KEY)                                                        \
  row(KEY, {D::PostgreSQL}, duckdb_split, literal_split_for_postgres),                     \
      rename(KEY, {D::PostgreSQL, D::Redshift}, n_at_least<2>, "STRING_TO_ARRAY"),        \
      row(KEY, {D::TSQL, D::Fabric}, n_at_least<2>, tsql_string_to_array),                \
      row(KEY, kHive, bigquery_character_split, characters_by_regexp),                    \
      row(KEY, {D::Snowflake}, bigquery_character_split, snowflake_characters),            \
      row(KEY, kPrestoFamily, bigquery_character_split, character_split_noted),           \
      others(KEY, postgres_split, postgres_split_elsewhere),                              \
      rename(KEY, {D::DuckDB}, n_at_least<2>, "STR_SPLIT"),                               \
      rename(KEY, {D::Doris, D::StarRocks}, n_at_least<2>, "SPLIT_BY_STRING"),            \
      row(KEY, kHive, n_at_least<2>, split_by_quoted), rename_others(KEY, n_at_least<2>, "SPLIT")
    STRING_TO_ARRAY_ROWS("STRING_TO_ARRAY"),
    STRING_TO_ARRAY_ROWS("STR_SPLIT"),
#undef STRING_TO_ARRAY_ROWS
    split_into({D::Redshift}, "SPLIT_TO_ARRAY"),
    split_into({D::DuckDB}, "STR_SPLIT"),
    split_into({D::PostgreSQL}, "STRING_TO_ARRAY"),
    {"SPLIT_TO_ARRAY", DialectSet{}, true, split_to_array_arguments, split_to_array, "SPLIT"},

#define REGEXP_SPLIT_ROWS(KEY)                                                   \
  rename(KEY, kHive, n_is<2>, "SPLIT"), rename(KEY, {D::DuckDB}, n_is<2>, "STR_SPLIT_REGEX"), \
      rename_others(KEY, n_is<2>, "REGEXP_SPLIT")
    REGEXP_SPLIT_ROWS("STR_SPLIT_REGEX"),
    REGEXP_SPLIT_ROWS("REGEXP_SPLIT"),
#undef REGEXP_SPLIT_ROWS
    swap("SPLITBYSTRING", {D::DuckDB}, "STR_SPLIT"),
    row("SPLITBYSTRING", kHive, n_is<2>, separator_first_quoted),
    swap("SPLITBYSTRING", {D::Doris}, "SPLIT_BY_STRING"),
    swap("SPLITBYREGEXP", kHive, "SPLIT"),
    swap("SPLITBYREGEXP", {D::DuckDB}, "STR_SPLIT_REGEX"),
    others("SPLIT_PART", duckdb_characters_split, character_of_text),
    row("SPLIT_PART", {D::DuckDB}, whole_text_on_empty_separator, whole_text_split_part_for_duckdb),
    row("SPLIT_PART", {D::PostgreSQL}, snowflake_three, snowflake_split_part_for_postgres),
    row("SPLIT_PART", {D::MySQL}, n_is<3>, split_part_as_substring_index),
    row("SPLIT_PART", {D::PostgreSQL, D::DuckDB}, presto_split_part, presto_split_part_elsewhere),
    kept_noted("SPLIT_PART", {D::SQLite}, nullptr, "SPLIT_PART"),
    rename_others("SPLIT_PART", n_is<3>, "SPLIT_PART"),
    row("SUBSTRINGINDEX", {D::ClickHouse}, nullptr, rebuilt_with_all_arguments),
    rename_others("SUBSTRINGINDEX", nullptr, "SUBSTRING_INDEX"),
    // T-SQL and Fabric spell REPEAT as REPLICATE.
    kept("REPLICATE", {D::TSQL, D::Fabric}),
    row("REPLICATE", {D::SQLite}, literal_count, repeat_for_sqlite),
    row("REPEAT", {D::SQLite}, literal_count, repeat_for_sqlite),
    kept_noted("SOUNDEX", kMySqlFamily, soundex_into_mysql,
               "SOUNDEX into MySQL, whose code keeps every digit past four,"),
    kept("SOUNDEX", kMySqlFamily),
    kept_noted_others("SOUNDEX", mysql_soundex_elsewhere, "MySQL's SOUNDEX, a code of every digit past four,"),
    row("ASCII", kMySqlFamily, code_point_ascii_into_mysql, keeping_empty_code<mysql_code_point>),
    row("ASCII", DialectSet{D::PostgreSQL, D::DuckDB, D::MySQL}, tsql_ascii, keeping_empty_code<ascii_call>),
    others("ASCII", mysql_byte_elsewhere, mysql_first_byte),
    row("ASCII", {D::SQLite}, n_is<1>, keeping_empty_code<unicode_call>),
    others("REPLICATE", tsql_count_may_be_negative, repeat_of_counts_from_zero),
    rename_others("REPLICATE", n_is<2>, "REPEAT"),

    // Targets that read a code point, not a byte, from their own UNICODE.
    row("UNICODE", {D::DuckDB, D::SQLite, D::TSQL, D::Fabric, D::Snowflake, D::BigQuery}, n_is<1>,
        keeping_empty_code<unicode_call>),
    row("UNICODE", {D::MySQL}, n_is<1>, keeping_empty_code<mysql_code_point>),
    // Oracle's '' is NULL.
    row("UNICODE", {D::Oracle}, n_is<1>, oracle_code_point),
    others("UNICODE", n_is<1>, keeping_empty_code<ascii_call>),

    row("DECODE", kHive, n_is<1>, decode_utf8),
    rename("DECODE", kPrestoFamily, n_is<1>, "FROM_UTF8"),
    rename_others("DECODE", n_is<1>, "DECODE"),
    kept("DECODE", {D::Snowflake, D::Spark, D::Redshift, D::Oracle, D::Databricks, D::Teradata, D::Vertica}, decode_search),
    others("DECODE", decode_search, decode_as_case),

    kept_noted_others("FORMAT", bigquery_format, "BigQuery's FORMAT"),
    row("FORMAT", {D::DuckDB}, mysql_pair, mysql_number_format),
    others("FORMAT", mysql_pair, keep_call),
    others("FORMAT", tsql_pair, tsql_format),
    row("FORMAT", {D::Spark, D::Databricks}, generic_format, format_string_in_place),
    row("FORMAT", {D::DuckDB}, presto_format, presto_format_for_duckdb),
    row("FORMAT", {D::Snowflake}, presto_format, presto_format_for_snowflake),
    row("LPAD", {D::SQLite}, pad_known_source, pad_for_sqlite),
    row("RPAD", {D::SQLite}, pad_known_source, pad_for_sqlite),
    kept_noted("LPAD", {D::SQLite}, nullptr, "LPAD"),
    kept_noted("RPAD", {D::SQLite}, nullptr, "RPAD"),
    row("LPAD", kMySqlFamily, pad_from_postgres, pad_for_mysql),
    row("RPAD", kMySqlFamily, pad_from_postgres, pad_for_mysql),
    row("LPAD", kPrestoFamily, n_is<2>, pad_with_blanks),
    row("RPAD", kPrestoFamily, n_is<2>, pad_with_blanks),
    row("SPACE", kPostgresDescendants, n_is<1>, space_for_target),
    row("SPACE", kSpaceTargets | DialectSet{D::DuckDB}, one_count_null_below_zero, space_for_target),
    row("LPAD", {D::DuckDB}, postgres_pad_of_fill_maybe_empty, postgres_pad_for_duckdb),
    row("RPAD", {D::DuckDB}, postgres_pad_of_fill_maybe_empty, postgres_pad_for_duckdb),
    row("LPAD", kPostgresDescendants | DialectSet{D::DuckDB}, pad_from_mysql, pad_of_mysql),
    row("RPAD", kPostgresDescendants | DialectSet{D::DuckDB}, pad_from_mysql, pad_of_mysql),
    kept("FORMAT", kPostgresFormat, postgres_format),
    others("FORMAT", postgres_format_outside_tsql, postgres_format_as_concatenation),
    rename("STRTOL", {D::Trino, D::Presto}, n_is<2>, "FROM_BASE"),
    others("STRING", spark_one, text_cast),
    row("TO_CHAR", {D::Doris}, n_is<1>, string_cast),
    row("TO_CHAR", kNoToChar, to_char_of_text_or_integer, text_cast),
    row("TO_CHAR", kNoToChar, oracle_to_char_of_number, oracle_number_as_text),
    row("TO_CHAR", {D::DuckDB, D::PostgreSQL, D::MySQL, D::SQLite}, oracle_to_char_of_value, oracle_value_as_text),
    kept_noted("TO_CHAR", kNoToChar, one_to_char_carried, "TO_CHAR without a format"),

    row("SHA256", {D::MySQL, D::TiDB, D::SingleStore, D::Doris, D::StarRocks}, duckdb_text_digest, hex_sha256_mysql),
    kept("HASHBYTES", {D::TSQL, D::Fabric}),
    others("HASHBYTES", hashbytes_literal, hashbytes),
#define UNHEX_ROWS(KEY, OTHERS)                                                                    \
  rename(KEY, kHive, n_is<1>, "UNHEX"), rename(KEY, {D::Trino, D::Presto}, n_is<1>, "FROM_HEX"), \
      row(KEY, {D::BigQuery}, n_is<1>, bigquery_from_hex), row(KEY, {D::PostgreSQL}, n_is<1>, hex_decoded_for_postgres), \
      rename(KEY, {D::MySQL}, n_is<1>, "UNHEX"), row(KEY, {D::SQLite}, hex_digits_literal, hex_blob_literal), OTHERS
    UNHEX_ROWS("UNHEX", others("UNHEX", n_is<1>, rebuilt_first)),
    UNHEX_ROWS("FROM_HEX", others("FROM_HEX", n_is<1>, rebuilt_first)),
    kept("HEXTORAW", {D::Oracle}),
    UNHEX_ROWS("HEXTORAW", rename_others("HEXTORAW", n_is<1>, "UNHEX")),
#undef UNHEX_ROWS
    in_place("FARM_FINGERPRINT", {D::ClickHouse}, n_is<1>, "farmFingerprint64"),
    in_place("FARM_FINGERPRINT", {D::Redshift}, n_is<1>, "FARMFINGERPRINT64"),
    row("ORD", {D::DuckDB}, mysql_family_one, leading_bytes_for_duckdb),
    rename("TO_BASE64", {D::Hive}, n_is<1>, "BASE64"),
    rename("FROM_BASE64", {D::Hive}, n_is<1>, "UNBASE64"),
    rename("ISINF", {D::BigQuery}, n_is<1>, "IS_INF"),

    in_place("LEVENSHTEIN", {D::BigQuery}, nullptr, "EDIT_DISTANCE"),
    in_place("LEVENSHTEIN", {D::Drill}, nullptr, "LEVENSHTEIN_DISTANCE"),
    in_place("LEVENSHTEIN", {D::PostgreSQL}, n_is<6>, "LEVENSHTEIN_LESS_EQUAL"),
    rename("EDITDIST3", {D::Spark, D::Databricks}, n_is<2>, "LEVENSHTEIN"),
    row("JAROWINKLER_SIMILARITY", {D::DuckDB}, n_is<2>, jaro_winkler_for_duckdb),
    row("JAROWINKLER_SIMILARITY", {D::ClickHouse}, n_is<2>, jaro_winkler_for_clickhouse),
    rename_others("JAROWINKLER_SIMILARITY", n_is<2>, "JAROWINKLER_SIMILARITY"),

    kept_others("REGEXP_MATCHES", from_postgres_into_its_own),
    kept_noted_others("REGEXP_MATCHES", from_postgres, "PostgreSQL's REGEXP_MATCHES (rows of the captured groups)"),
    others("REGEXP_MATCHES", not_duckdb, regexp_matches_as_predicate),
    others("REGEXP_FULL_MATCH", not_duckdb, full_match_as_predicate),
    others("REGEXP_EXTRACT", n_is<2>, regexp_extract_pair),
    row("REGEXP_EXTRACT", {D::BigQuery}, group_zero, regexp_extract_without_group),
    row("REGEXP_EXTRACT", {D::Snowflake}, n_is<4>, regexp_extract_with_options),
    row("REGEXP_SUBSTR", {D::PostgreSQL}, oracle_substr_may_match_nothing, substr_null_where_empty),
    row("REGEXP_SUBSTR", {D::DuckDB}, n_is<2>, regexp_substr_for_duckdb),
    row("REGEXP_SIMILAR", {D::DuckDB}, teradata_similar, similar_as_full_match),
    row("REGEXP_ILIKE", {D::DuckDB}, vertica_pair, ilike_as_matches),
    row("REGEXP_SUBSTR", {D::DuckDB}, n_is<3>, regexp_substr_from_position),
    row("REGEXP_SUBSTR", {D::DuckDB}, n_is<4>, regexp_substr_occurrence),
    // DuckDB has no REGEXP_SUBSTR: these sources' flags and group have no form there.
    kept_noted("REGEXP_SUBSTR", {D::DuckDB}, flagged_substr, "REGEXP_SUBSTR of flags or a group"),
    // Teradata's OREPLACE and OTRANSLATE are REPLACE and Oracle's TRANSLATE.
    kept("OREPLACE", {D::Teradata}),
    rename_others("OREPLACE", n_is<3>, "REPLACE"),
    kept("OTRANSLATE", {D::Teradata}),
    rename_others("OTRANSLATE", n_is<3>, "TRANSLATE"),
    kept("INDEX", {D::Teradata}),
    others("INDEX", from_teradata_pair, position_in_text),
    kept("CHARACTERS", {D::Teradata}),
    others("CHARACTERS", from_teradata_one, character_count),
    kept("CHARS", {D::Teradata}),
    others("CHARS", from_teradata_one, character_count),
};

}  // namespace

std::span<const CallRule> split_and_text_rules() { return kRules; }

}  // namespace trelvane::normalization::functions
