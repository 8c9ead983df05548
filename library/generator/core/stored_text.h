// Texts the tree holds as plain strings (words, names, unit and charset words, clauses kept
// as source text) reach the output only through these writers. A text that would end its construct early, open a
// comment or a quoted run, or start another statement is refused with a Generate error,
// never pasted: a tree read from a dict must not change what the written SQL does.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/text_case.h"
#include "generator/core/writers.h"
#include "tokens/tokenizer_config.h"

namespace trelvane::gen {

// The lexical rules of the target's reader (the generic one's without a target).
std::shared_ptr<const tokens::TokenizerConfig> target_tokenizer(const Generator& g);

// True when `text` reads, under the target's lexical rules, as whole tokens: every quoted
// run closed, parentheses balanced, no comment opener and no statement separator.
bool is_self_contained_fragment(const Generator& g, std::string_view text);
// True when the target's reader reads `text` as at least one token: it is not blank and holds
// no character the reader refuses (a NUL, say).
bool reads_as_tokens(const Generator& g, std::string_view text);

// The same for the body of a routine or trigger: statements and closed comments inside it
// are its own, but every quoted run and parenthesis must close within it.
bool is_self_contained_body(const Generator& g, std::string_view text);
// A statement kept as source text: as a body, except that parentheses may stay open (ClickHouse
// closes those of an EXPLAIN after it) and a stray "*/" is its own text.
bool is_whole_statement_text(const Generator& g, std::string_view text);

// A body written between BEGIN and END: its own blocks (BEGIN, CASE, BEGIN TRY ... END and the
// like) close within it, so that no END of its text closes the block around it. With
// `whole_block` the text is itself one BEGIN ... END block, and nothing but blanks,
// semicolons and comments follows its END.
bool keeps_enclosing_block(const Generator& g, std::string_view text, bool whole_block);

// A plain word: a letter or underscore (or any non-ASCII byte) first, then letters, digits,
// underscores and dollar signs.
bool is_plain_word(std::string_view text);

// Plain words joined by single dots: a function, collation or schema-qualified name.
bool is_plain_dotted_name(std::string_view text);
// Plain words one blank apart (GROUPING SETS, APPROXIMATE PERCENTILE_DISC).
bool is_plain_phrase(std::string_view text);

// Whether a keyword kept in the letter case it was read in is that keyword, and so may be
// written as kept: a tree from a dict may hold any text there.
template <class Kept>
bool is_kept_spelling_of(const Kept& kept, std::string_view keyword) {
  return kept && ascii_iequals(*kept, keyword);
}

SqlError unsafe_text_error(std::string_view what, std::string_view text);

// Whether statement text opens with the word IF, which T-SQL reads inside a statement as the
// IF statement, taking the rest of the statement as its text.
bool opens_with_if_statement(const Generator& g, std::string_view text);
// Refuses a statement in whose text such text (`Generator::texts_to_statement_end`) is followed
// by anything but blanks and comments, or stands twice.
Status check_texts_run_to_statement_end(const Generator& g);

// A stored word or phrase written as a keyword (keyword case applies).
Status write_stored_keyword(Generator& g, std::string_view text, std::string_view what);
// A stored clause kept as source text, written unchanged.
Status write_stored_text(Generator& g, std::string_view text, std::string_view what);
// A routine or trigger body kept as source text, written unchanged.
Status write_stored_body(Generator& g, std::string_view text, std::string_view what);
// The same for a body that stands between BEGIN and END, or is one such block itself.
Status write_stored_block_body(Generator& g, std::string_view text, std::string_view what, bool whole_block);
// A name held as text: a plain word by the identifier rules of the target, dotted plain
// words unchanged, one closed quoted name ("x" or `x`) in the quotes the target reads it in,
// anything else as a quoted identifier.
Status write_stored_name(Generator& g, std::string_view text);
// Whether the text is one closed quoted name, "x" or `x`.
bool is_one_quoted_name(std::string_view text);
// One closed quoted name, unchanged where the target reads its quotes as a name's, else in
// the target's own quotes.
void write_quoted_name_text(Generator& g, std::string_view text);
// A name where reserved words need no quotes (a called function, a collation): dotted plain
// words as they are, anything else as one quoted identifier.
void write_plain_or_quoted_name(Generator& g, std::string_view text);
// The stored spelling of a built-in function's name when it is dotted plain words, else
// `canonical`: a spelling that is no name cannot reach the output. The view points into the
// stored text itself, so an optional or a box is taken as it is: a converted copy would die
// before the view is used.
std::string_view written_name_or(const std::string* stored, std::string_view canonical);
template <class Stored>
std::string_view written_name_or(const Stored& stored, std::string_view canonical) {
  return written_name_or(stored ? &*stored : nullptr, canonical);
}

}  // namespace trelvane::gen
