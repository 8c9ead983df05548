// What the data-type grammars share among themselves: the standard name table, the composite
// readers, the forms behind SET/ENUM/VECTOR/INTERVAL and friends, and the number helpers.
// Callers outside the type grammars use parser/data_types.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "parser/core/parser.h"

namespace trelvane::parser {

using Length = std::optional<std::uint32_t>;

// A length, precision, scale, dimension or SRID: an integer that fits the unsigned 32-bit field;
// any other number is refused at the number rather than stored as a different one.
Result<std::uint32_t> expect_type_parameter(Parser& p);
inline ast::DataType custom_type(std::string name) { return ast::DataType{ast::DataType::Custom{std::move(name)}}; }

// (n) when "(" follows, else absent; `allow_empty` accepts "()" as absent.
Result<Length> parse_optional_length(Parser& p, bool allow_empty = false);
struct PrecisionScale {
  Length precision, scale;
};
// (p [, s]) when "(" follows; p is required once "(" is written.
Result<PrecisionScale> parse_precision_scale(Parser& p);
// After WITH or WITHOUT the words TIME and ZONE are each optional.
void match_time_zone_words(Parser& p);
// "Expected string, got {}" unless a String or DollarString token stands here.
Result<std::string> expect_string(Parser& p);

// --- standard grammar (the type name already consumed) ---
Result<ast::DataType> parse_standard_data_type(Parser& p, std::string upper, std::string name);

// The scalar forms that the cast-target grammar shares; it is stricter about "()" and spells
// national varying characters as NVARCHAR.
enum class TypeGrammar : std::uint8_t { Standard, CastTarget };
Result<ast::DataType> parse_integer_form(Parser& p, std::string_view upper, TypeGrammar grammar);
Result<ast::DataType> parse_floating_form(Parser& p, std::string_view upper);
Result<ast::DataType> parse_double_form(Parser& p);
Result<ast::DataType> parse_decimal_form(Parser& p);
Result<ast::DataType> parse_character_form(Parser& p, bool national, TypeGrammar grammar);
Result<ast::DataType> parse_varchar_form(Parser& p, bool national, TypeGrammar grammar);
Result<ast::DataType> parse_varbinary_form(Parser& p);
// BIT [VARYING] [(n)].
Result<ast::DataType> parse_bit_form(Parser& p);
Result<ast::DataType> parse_time_form(Parser& p, TypeGrammar grammar);
Result<ast::DataType> parse_timestamp_form(Parser& p);
// TIMESTAMPLTZ and TIMESTAMPNTZ keep an optional precision in their text.
Result<ast::DataType> parse_named_precision(Parser& p, std::string_view canonical);
// SIGNED [INTEGER] and UNSIGNED [INT]: the integer word is dropped.
ast::DataType parse_signed_form(Parser& p, std::string upper);
// ClickHouse NAME(args) and every other dialect's flat argument list.
Result<ast::DataType> parse_custom_type_arguments(Parser& p, std::string text);

// --- composite, spatial and interval forms ---
Result<ast::DataType> parse_spatial_subtype(Parser& p, std::string upper);
Result<ast::DataType> parse_geometry_type(Parser& p, bool geography);
struct SpatialParameters {
  std::optional<std::string> subtype;
  Length srid;
};
Result<SpatialParameters> parse_spatial_type_parameters(Parser& p);
Result<ast::DataType> parse_interval_type(Parser& p);
// Whether the current word is one of the type's units (YEAR to SECOND): in x::INTERVAL h the
// word is an alias.
bool at_interval_unit_name(const Parser& p);
Result<ast::DataType> parse_set_type(Parser& p);
Result<ast::DataType> parse_enum_type(Parser& p);
Result<ast::DataType> parse_union_type(Parser& p, std::string name);
Result<ast::DataType> parse_vector_type(Parser& p);
Result<ast::DataType> parse_object_type(Parser& p);
Result<ast::DataType> parse_nullable_type(Parser& p);
Result<ast::DataType> parse_clickhouse_time_type(Parser& p);
Result<ast::DataType> parse_clickhouse_json_type(Parser& p);
// After an opening "(": the raw arguments up to the matching ")" (left unread) as SQL text.
Result<std::string> parse_type_argument_list(Parser& p);
// Vertica: SECOND(6) keeps its precision in the unit text.
Result<std::string> parse_type_precision(Parser& p, std::string unit);
// A quoted field name as it is written: in double quotes, inner quotes doubled.
std::string double_quoted_name(std::string_view name);
// PostgreSQL's "char", its one-byte type, which the unquoted CHAR (CHARACTER(1)) is not.
bool is_postgres_byte_char(const Parser& p, std::string_view quoted_name);
// A part of a dotted type name: a quoted one keeps its quotes, so that D."" or D."a b" is
// written back as the one name it was.
Result<std::string> parse_type_name_part(Parser& p);

// Vertica's own type syntax; nothing (and nothing read) outside Vertica or for other words.
Result<std::optional<ast::DataType>> parse_vertica_data_type(Parser& p);
// Oracle's own type names; nothing (and nothing read) outside Oracle or for other names.
Result<std::optional<ast::DataType>> parse_oracle_data_type(Parser& p, std::string_view upper);

// --- composite readers (the name already consumed) ---
enum class FieldListMode : std::uint8_t { Parenthesized, Angled };
Result<ast::DataType> parse_map_type(Parser& p);
Result<ast::DataType> parse_row_type(Parser& p);
Result<ast::DataType> parse_struct_type(Parser& p);
Result<ast::DataType> parse_array_type(Parser& p);
Result<ast::DataType> parse_record_type(Parser& p);
Result<ast::DataType> parse_range_type(Parser& p);
Result<std::vector<ast::StructField>> parse_struct_fields_guarded(Parser& p, FieldListMode mode);

// --- shared by the entry and the composite readers ---
Result<ast::DataType> parse_data_type_suffixes(Parser& p, ast::DataType type);
Result<ast::DataType> parse_array_type_brackets(Parser& p, ast::DataType type);
// COLLATE after a type turns it into Custom "<type> COLLATE <collation>".
Result<ast::DataType> attach_collation_to_type(Parser& p, ast::DataType type);
// Consumes ">" or the first half of ">>", else "Expected Gt, got {}".
Result<SourceToken> expect_closing_angle_bracket(Parser& p);
// Vertica gives INT, FLOAT and DECIMAL its own meanings.
ast::DataType normalize_vertica_data_type(const Parser& p, ast::DataType type);

// Fixed upper-case SQL text of a type where the parser keeps a type as text.
std::string data_type_to_sql(const ast::DataType& type);

}  // namespace trelvane::parser
