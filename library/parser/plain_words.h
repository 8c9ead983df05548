// What the parser decides about a name by its text alone, for readers that build the parser's
// tree for a plain name without a parse (the builder's fragments).
#pragma once

#include <string_view>

namespace trelvane::parser {

// Whether a name written `word` may stand as a plain column by its text: no niladic call (NOW)
// and no word that an operand form reads whatever follows it (ARRAY, MAP).
bool is_plain_column_word(std::string_view word) noexcept;
// Whether a word right after SELECT may be read as a modifier of the query (DISTINCTROW, the
// MySQL family's SQL_NO_CACHE and the like) rather than as the first projection.
bool is_select_modifier_word(std::string_view word) noexcept;

}  // namespace trelvane::parser
