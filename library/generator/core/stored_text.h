// Texts the tree holds as plain strings (words, names, unit and charset words, clauses kept
// as source text) reach the output only through these writers. A text that would end its construct early, open a
// comment or a quoted run, or start another statement is refused with a Generate error,
// never pasted: a tree read from a dict must not change what the written SQL does.
#pragma once

#include <string_view>

#include "generator/core/writers.h"

namespace trelvane::gen {

// True when `text` reads, under the target's lexical rules, as whole tokens: every quoted
// run closed, parentheses balanced, no comment opener and no statement separator.
bool is_self_contained_fragment(const Generator& g, std::string_view text);

// A plain word: a letter or underscore (or any non-ASCII byte) first, then letters, digits,
// underscores and dollar signs.
bool is_plain_word(std::string_view text);

// Plain words separated by single blanks (NULL ON ERROR, WITH CONDITIONAL ARRAY).
bool is_plain_phrase(std::string_view text);

SqlError unsafe_text_error(std::string_view what, std::string_view text);

// A stored word or phrase written as a keyword (keyword case applies).
Status write_stored_keyword(Generator& g, std::string_view text, std::string_view what);
// A stored clause kept as source text, written unchanged.
Status write_stored_text(Generator& g, std::string_view text, std::string_view what);
// A name held as text: a plain word by the identifier rules of the target, dotted plain
// words or one closed quoted name unchanged, anything else as a quoted identifier.
Status write_stored_name(Generator& g, std::string_view text);

// A word: as stored when it is a plain word, else quoted as an identifier of the target.
void write_stored_word(Generator& g, std::string_view word);
// Keyword words: in keyword case when they form a plain phrase, else a quoted identifier.
void write_stored_phrase(Generator& g, std::string_view words);
// A short SQL fragment kept as text (a type spelled as text, NVARCHAR(MAX)): written as stored
// when it holds only words, numbers, blanks, dots, commas and balanced parentheses; anything
// else is refused with a Generate error naming `what`.
Status write_stored_fragment(Generator& g, std::string_view text, std::string_view what);

}  // namespace trelvane::gen
