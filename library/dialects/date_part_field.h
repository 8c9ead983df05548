// The date part named by the first argument of a DATE_PART-style call, for the transforms
// that turn such calls into EXTRACT.
#pragma once

#include <optional>
#include <string_view>

#include "ast/ast_records.h"
#include "ast/expression.h"

namespace trelvane::dialects {

// A string, a bare word, an unqualified column or a `Var` names a part: a known spelling
// gives its field, any other text Custom(upper-cased text). Other nodes name none.
std::optional<ast::DateTimeField> date_time_field_from_expr(const ast::Expression& part);

// The text of a string literal naming a part: a plain or national string, or an escape string
// (E'...') without a backslash, whose text reads as written. None for any other node.
std::optional<std::string_view> part_string_text(const ast::Expression& part);
// An escape string with a backslash: the part it names is only known once its escapes are read.
bool is_escaped_part_string(const ast::Expression& part);

}  // namespace trelvane::dialects
