// The data-type grammar: the guarded entry that casts, column definitions and typed literals
// share, the whole-text entry behind parse_data_type, and the target of the :: operators.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "parser/core/parser.h"

namespace trelvane::parser {

// One type under one depth-guard level.
Result<ast::DataType> parse_data_type_guarded(Parser& p);
// The target of x::T: a shorter grammar in which brackets after the type subscript the cast
// value outside PostgreSQL, DuckDB and Redshift.
Result<ast::DataType> parse_cast_target_type_guarded(Parser& p);
// The type, or the error of a dialect without array, struct and map types for one of them.
Result<ast::DataType> refuse_composite_type(const Parser& p, ast::DataType type);
// The whole token list as exactly one type.
Result<ast::DataType> parse_data_type_statement(Parser& p);
// A type name already consumed (upper-cased): MAP<..>, ROW(..), ARRAY<..>, STRUCT<..>/(..) and
// the unsigned and 128-bit names; any other name is Custom as passed. No suffixes are read.
Result<ast::DataType> parse_generic_type(Parser& p, std::string_view upper);

// The names the shared type grammar reads in every dialect (sorted); any other name is kept as
// written.
std::span<const std::string_view> standard_type_names() noexcept;
// UINT8/UTINYINT ... UINT128/UHUGEINT; nothing for other names.
std::optional<ast::DataType> unsigned_int_type_from_name(std::string_view name);
bool is_int128_type_name(const Parser& p, std::string_view name) noexcept;
// A bare type name as a type without parameters; reads no token.
ast::DataType data_type_from_name(const Parser& p, std::string_view name);
// Whether the current token's text names a common type (INT, VARCHAR, ARRAY, ...).
bool current_is_type_name(const Parser& p);

// Vertica readers shared with interval literals and segmentation clauses.
// An optional "(" n ")".
Result<std::optional<std::uint32_t>> parse_vertica_bound_integer(Parser& p);
// One unsigned 32-bit number from the current token's text, whatever its kind.
Result<std::uint32_t> parse_non_negative_integer(Parser& p);
// DAY(3) TO SECOND(6): both units optional, upper case, with their precisions.
struct VerticaIntervalQualifier {
  std::optional<std::string> unit;
  std::optional<std::string> end_unit;
};
Result<VerticaIntervalQualifier> parse_vertica_interval_qualifier(Parser& p);

}  // namespace trelvane::parser
