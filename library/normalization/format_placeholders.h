// PostgreSQL's FORMAT(format, values...) read for the dialects that have no such call: each %s
// takes the next value, %% is one %. Both the T-SQL stage and the normalization rule read the
// format text here.
#pragma once

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ast/expression.h"
#include "normalization/context.h"

namespace trelvane::normalization {

// A run of the format's text, or the value (counted from 0) that a %s takes.
struct FormatPart {
  std::string text;
  std::optional<std::size_t> value;
};

struct FormatReading {
  std::vector<FormatPart> parts;  // no empty runs of text
  std::size_t values_taken = 0;
};

// The parts of a format text given `values` values; else why it cannot be read ("unterminated
// format specifier", "not enough arguments", "unsupported format specifier %" and the character).
std::expected<FormatReading, std::string> read_postgres_format(std::string_view text, std::size_t values);

// A predicate, truth literal or truth aggregate (BOOL_AND, BOOL_OR), whose text PostgreSQL's FORMAT writes as t or f.
bool is_truth_valued(const ast::Expression& value);
// A truth value as PostgreSQL's FORMAT writes it, t or f (its text cast writes true and false);
// any other value is returned as it is. NULL is ''.
ast::ExprPtr truth_value_as_format_text(ast::ExprPtr value);
// A truth value cast to text or concatenated, between dialects that write it otherwise (true,
// t or 1): the source's text of it. Gives false: the node keeps its kind for the rules after.
bool truth_values_as_source_text(ast::ExprPtr& node, const NormalizationContext& context);
// A cast to BOOLEAN into a target whose cast keeps a number (SQLite) or has no such type
// (MySQL): a truth value is itself, a number is compared with 0, as the source's cast does;
// another value is compared so too, noted, since a text is read as a truth word there.
// Into PostgreSQL, which casts an INT only, a number is compared with 0.
bool number_cast_as_truth_value(ast::ExprPtr& node, const NormalizationContext& context);
// Notes a value whose type only a schema tells (a column, a parameter, a call or a query of no
// known type): were it a truth value, FORMAT would write t or f where the target's text of it
// is true, 1 or the like.
void note_format_value_of_unknown_type(const ast::Expression& value);

}  // namespace trelvane::normalization
