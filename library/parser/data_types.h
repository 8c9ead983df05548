// The data-type grammar: the guarded entry that casts, column definitions and typed literals
// share, the whole-text entry behind parse_data_type, and the target of the :: operators.
#pragma once

#include <optional>
#include <string_view>

#include "parser/parser.h"

namespace trelvane::parser {

// One type under one depth-guard level.
Result<ast::DataType> parse_data_type_guarded(Parser& p);
// The target of x::T: the same names, but brackets after it subscript the cast value.
Result<ast::DataType> parse_cast_target_type_guarded(Parser& p);
// The whole token list as exactly one type.
Result<ast::DataType> parse_data_type_statement(Parser& p);

// UINT8/UTINYINT ... UINT128/UHUGEINT; nothing for other names.
std::optional<ast::DataType> unsigned_int_type_from_name(std::string_view name);
bool is_int128_type_name(const Parser& p, std::string_view name) noexcept;

}  // namespace trelvane::parser
