// Fragments that are plainly names (`a`, `t.c`, `"My Col"`) or plain comparisons, read without the tokenizer and the
// parser: builder code names columns and tables far more often than it writes expressions, and
// a template parse costs many times the few nodes a name gives. Each reader gives the very tree
// the dialect's parser gives for the filled template, spans included, or nothing when the text
// is not plainly a name there; the caller then parses it, so every error comes from a parse.
#pragma once

#include <cstddef>
#include <string_view>

#include "ast/expression.h"
#include "dialects/dialect.h"

namespace trelvane::builder {

// `offset` is where the fragment starts in its template, which the spans count from.
// A column: `name` or `table.name`.
ast::ExprPtr read_plain_column(const Dialect& dialect, std::string_view text, std::size_t offset);
// The same right after SELECT, where some words are modifiers of the query (DISTINCTROW).
ast::ExprPtr read_plain_projection(const Dialect& dialect, std::string_view text, std::size_t offset);
// A comparison of such a column with a whole number after SELECT, its parts one space apart
// (`x > 1`, `t.id = 10`): builder code filters on a column far more often than on anything else.
ast::ExprPtr read_plain_comparison(const Dialect& dialect, std::string_view text, std::size_t offset);
// A table source: `name`, `schema.name` or `catalog.schema.name`.
ast::ExprPtr read_plain_table(const Dialect& dialect, std::string_view text, std::size_t offset);

}  // namespace trelvane::builder
