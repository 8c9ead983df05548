// Reserved words per target dialect: a name that is one of them is quoted when written.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/dialect_type.h"

namespace trelvane::gen {

// True when `name` (ASCII case ignored) is reserved in `target`: listed, or taken by its reader
// for a clause or operator word; never for names over 128 bytes or without a target.
bool is_reserved_word(std::optional<DialectType> target, std::string_view name);
// The same for the target's reserved-word list alone, without the words its reader takes for a
// clause (which a field after a dot, t.from, may be named by).
bool is_listed_reserved_word(std::optional<DialectType> target, std::string_view name);
// A bare name as `target` folds it, on the targets where quotes keep a name's case: a bare
// name quoted there only as a keyword then still matches its bare uses (AS FULL, full.id).
// Elsewhere the name as it is.
std::string folded_as_bare(std::optional<DialectType> target, std::string_view name);
// True when `target`'s reader takes bare `name` as a keyword that starts a clause or a
// statement (HAVING, WHERE, SET, DROP, ...), as an operator word (NOT, CONNECT_BY_ROOT, and
// DIV where it is one) or as the start of an expression (CASE, EXISTS, CAST), so it cannot
// stand bare as a column everywhere.
bool reads_as_keyword_not_name(std::optional<DialectType> target, std::string_view name);
// True when `target`'s reader takes bare `name` as a word that opens a clause or a statement
// kept as text (JOIN, SET, QUALIFY, EXEC) or as the DIV operator, where a table's name, alias
// or qualifier stands. ClickHouse's reader takes such words as names there, but for VALUES
// before a dot (`before_dot`: the name is a qualifier or a schema).
bool reads_as_clause_word(std::optional<DialectType> target, std::string_view name, bool before_dot = false);
// True when `target`'s reader takes bare `name` after AS as an operator (DIV) or command word,
// not as the alias; never in ClickHouse.
bool reads_as_operator_word(std::optional<DialectType> target, std::string_view name);
// True when `target`'s tokenizer reads bare `name` as LIMIT or OFFSET.
bool reads_as_row_limit_word(std::optional<DialectType> target, std::string_view name);
// True when `target`'s reader takes bare `name` as a keyword no call is named by (JOIN, SET,
// DIV where it is an operator): a call of that name is written with its name quoted.
bool reads_as_keyword_not_call(std::optional<DialectType> target, std::string_view name);
// True when `target`'s tokenizer reads bare `name` as a keyword of any kind, where only a
// plain name is taken.
bool reads_as_any_keyword(std::optional<DialectType> target, std::string_view name);
// True when `target`'s reader takes bare `name` as the word that opens a value of its own (DATE
// 'x', INTERVAL 1 DAY, CAST(...), EXISTS (...), NOT x), which a dot after it does not make a name.
bool opens_value_of_its_own(std::optional<DialectType> target, std::string_view name);
// True when `target`'s reader, first in a statement, takes bare `name` as the prefix of a query
// (Vertica's AT EPOCH ...), which no call of that name opens.
bool reads_as_query_prefix(std::optional<DialectType> target, std::string_view name);
// True when `target`'s reader, first in a statement, takes `name` before "(" as the word of a
// statement no call of that name opens: the query prefix, DESC, DESCRIBE, SHOW and USE
// (ClickHouse's desc(x) is a call).
bool opens_statement_not_call(std::optional<DialectType> target, std::string_view name);
// True when `target`'s reader, first in a statement, takes bare `name` as the word that opens
// a statement (DESC, SHOW, RM, ...) rather than as a column.
bool reads_as_statement_start(std::optional<DialectType> target, std::string_view name);
// True when `target`'s reader, right after INTERVAL, takes `word` as an operator or clause
// word that leaves INTERVAL a name (IS, AND, LIKE, ...), not as the start of the amount.
// Whether the select list ends at `word` where an item opens with it (a call or qualifier named
// LIMIT, which a name: expr alias reads).
bool reads_as_select_list_end(std::optional<DialectType> target, std::string_view word);

bool makes_interval_a_name(std::optional<DialectType> target, std::string_view word);
// True when `target`'s reader takes three double quotes as the start of a string, so that a
// double-quoted name whose text starts with a double quote does not read back as a name.
bool reads_triple_double_quoted_strings(std::optional<DialectType> target);

}  // namespace trelvane::gen
