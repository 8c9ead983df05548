// String literal arguments as T-SQL needs them: casts around string literals removed
// ('a'::text), LIKE_ESCAPE(pattern, escape) as LIKE ... ESCAPE, TRANSLATE with provably
// fitting texts; and the text and character-type tests these rest on.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "ast/ast_records.h"
#include "ast/expression.h"

namespace trelvane::transpile {

// CHAR, VARCHAR, STRING, TEXT, TEXT(n), and custom names such as NVARCHAR(MAX) or
// CHARACTER VARYING(10).
bool is_character_type(const ast::DataType& type) noexcept;

// The text a string literal of the string kinds stands for, through parentheses, aliases and
// casts to a character type; none otherwise.
std::optional<std::string_view> string_literal_text(const ast::Expression& node) noexcept;

// Casts to a character type around a string literal removed (parentheses stay); anything
// else unchanged.
ast::ExprPtr strip_string_literal_casts(ast::ExprPtr expression);

// x LIKE LIKE_ESCAPE(p, e) as x LIKE p ESCAPE e, when the LIKE has no ESCAPE of its own.
void unwrap_like_escape_call(ast::LikeOp& like);

// TRANSLATE(s, from, to) with constant texts: folded to a literal when `to` is shorter and
// `s` is constant, `to` cut to the length of `from` when longer; else unchanged.
ast::ExprPtr normalize_translate_arguments(ast::Function call);

// Characters (code points) of a UTF-8 text, and the first `count` of them.
std::size_t char_count(std::string_view text) noexcept;
std::string prefix_chars(std::string_view text, std::size_t count);

// Each character of `text` found in `from` replaced by the character of `to` at the place of
// its first occurrence in `from`, or dropped when `to` has none there.
std::string translate_text(std::string_view text, std::string_view from, std::string_view to);

}  // namespace trelvane::transpile
