// Texts that the tree stores and a writer places in SQL outside a string literal (a unit word,
// a character-set name, a function name kept as text). A tree read from a dict can hold any
// text there, so each is written in a form that cannot change what the statement means: a
// plain word as is, anything else quoted as an identifier of the target or refused.
#pragma once

#include <string_view>

#include "generator/core/generator.h"

namespace trelvane::gen {

// An ASCII letter or "_" first, then letters, digits, "_" or "$".
bool is_plain_word(std::string_view text) noexcept;
// Plain words separated by single blanks (NULL ON ERROR, WITH CONDITIONAL ARRAY).
bool is_plain_phrase(std::string_view text) noexcept;

// A name: as stored when it is a plain word, else quoted as an identifier of the target.
void write_stored_name(Generator& g, std::string_view name);
// Keyword words: in keyword case when they form a plain phrase, else a quoted identifier.
void write_stored_keyword(Generator& g, std::string_view words);
// A short SQL fragment kept as text (a type spelled as text, NVARCHAR(MAX)): written as stored
// when it holds only words, numbers, blanks, dots, commas and balanced parentheses; anything
// else is refused with a Generate error naming `what`.
Status write_stored_fragment(Generator& g, std::string_view text, std::string_view what);

}  // namespace trelvane::gen
