// Statements: the statement list, one statement with its guard level, the dispatch from a
// statement's first token to its parser, and the statements kept as raw text.
#pragma once

#include <vector>

#include "parser/core/parser.h"

namespace trelvane::parser {

// Every statement of the token list (after the pre-parse checks and before the tree checks).
Result<std::vector<ExprPtr>> parse_all_statements(Parser& p);
// One statement at the cursor, under one depth-guard level.
Result<ExprPtr> parse_statement(Parser& p);
// Token count and nesting limits, once per parser.
Result<void> parse_all_guard_precheck(Parser& p);

Result<ExprPtr> dispatch_statement(Parser& p);
// A word that, as a statement's first plain word, may open a command in some dialect (RM,
// CALL, VACUUM, ...) rather than an expression.
bool is_statement_word(std::string_view word) noexcept;
// A keyword token that, first in a statement, may open a statement in `dialect` (DESC, SHOW,
// SET, ClickHouse's SYSTEM, ...) rather than an expression.
bool is_statement_keyword(DialectType dialect, tokens::TokenType type) noexcept;
// Whether a word opens a scripting statement of the dialect (RESIGNAL, GOTO, LET, GO).
bool is_script_statement_word(DialectType dialect, std::string_view word) noexcept;
// A statement that begins with "(", an optimizer hint, or an expression.
Result<ExprPtr> parse_parenthesized_statement(Parser& p);
Result<ExprPtr> parse_hinted_statement(Parser& p);
Result<ExprPtr> parse_expression_statement(Parser& p);

// The statement from `start` to the next ";" as a `Command` holding its source text.
ExprPtr collect_raw_statement(Parser& p, std::size_t start);
// The same, with the ";"s inside its BEGIN ... END blocks its own (a trigger kept as text).
ExprPtr collect_raw_block_statement(Parser& p, std::size_t start);
// The same up to the end of the batch, the text's end (a T-SQL trigger whose body has no
// BEGIN ... END): every ";" but those closing the text is its own.
ExprPtr collect_raw_batch_statement(Parser& p, std::size_t start);

// --- BEGIN ... END blocks ---
// The index of the END that closes a block whose body starts at `first` (just after its
// BEGIN), or the end of the statement's tokens when none does. Blocks and CASE inside the body
// are its own; BEGIN TRAN[SACTION] starts a transaction; where the dialect closes its control
// statements with END IF, END LOOP and the like, those ENDs close their statement.
std::size_t block_closing_end(const Parser& p, std::size_t first);
// Where the statement from `from` ends: at its ";" or the end of input, past the ";"s of the
// BEGIN ... END blocks in it.
std::size_t statement_end_over_blocks(const Parser& p, std::size_t from);
// Whether `dialect` runs a BEGIN ... END block as a statement of its own (T-SQL, BigQuery
// scripts), so that a command in it ends past its blocks.
bool has_block_statements(const Parser& p) noexcept;
// The tokens up to a ";", an unbalanced ")" or the end, as a raw Command.
ExprPtr parse_raw_command(Parser& p);
// Commands kept verbatim up to the next ";" (the Databricks pipeline forms, USING).
ExprPtr collect_command_until_semicolon(Parser& p);
ExprPtr collect_command_joined_by_spaces(Parser& p);

// --- queries ---
Result<ExprPtr> parse_select(Parser& p);
Result<ExprPtr> parse_set_operations(Parser& p, ExprPtr left);
Result<ExprPtr> parse_query_tail_clauses(Parser& p, ExprPtr query);
// The current token may still be read as an alias although it is a keyword.
bool at_clause_keyword(const Parser& p) noexcept;

}  // namespace trelvane::parser
