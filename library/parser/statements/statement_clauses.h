// Small readers and node makers that several statement readers share.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/node_builders.h"
#include "parser/core/parser.h"

namespace trelvane::parser {

inline ExprPtr identifier_node(std::string name) { return ast::make_node(Kind::Identifier, make_identifier(std::move(name))); }
inline ExprPtr var_node(std::string text) { return ast::make_node(Kind::Var, ast::Var{std::move(text)}); }
inline ExprPtr boolean_node(bool value) { return ast::make_node(Kind::Boolean, ast::BooleanLiteral{value}); }
inline ExprPtr table_node(ast::TableRef table) { return ast::make_node(Kind::Table, std::move(table)); }
inline ExprPtr tuple_node(std::vector<ExprPtr> items) { return ast::make_node(Kind::Tuple, ast::Tuple{std::move(items)}); }
inline ExprPtr command_node(std::string text) { return ast::make_node(Kind::Command, ast::Command{std::move(text)}); }

// The statement ends here: ";", the end-of-input token or the end of the tokens.
inline bool at_statement_end(const Parser& p) noexcept { return p.at_end() || p.at(TT::Semicolon) || p.at(TT::Eof); }

// An Identifier, QuotedIdentifier, Var or String token as an identifier node (quoted for the
// quoted kinds); null for any other token (nothing consumed).
ExprPtr read_identifier_or_string(Parser& p);
// ( name, ... ): the names as texts; the cursor on "(".
Result<std::vector<std::string>> read_parenthesized_names(Parser& p);
// a.b as a column of b qualified by a; its span runs over both names.
ExprPtr two_part_column(ast::Identifier table, ast::Identifier name);
// An Eq node of a target and a value (assignments of ON CONFLICT, MERGE and ON DUPLICATE KEY).
ExprPtr assignment(ExprPtr target, ExprPtr value);
// The value of a SET assignment: DEFAULT standing alone (the column's default, kept as the word),
// else an expression.
Result<ExprPtr> parse_assigned_value(Parser& p);
// The value of (a, b) = ...: a row whose items may be DEFAULT, else an expression.
Result<ExprPtr> parse_assigned_row(Parser& p);
// T-SQL DELETE TOP (n) and UPDATE TOP (n): the row count, held as the statement's limit; null
// without TOP (nothing consumed). TOP ... PERCENT has no place in the tree and is an error.
Result<ExprPtr> try_parse_dml_top(Parser& p);
// After WHERE: the condition, or the cursor of a positioned UPDATE or DELETE (CURRENT OF c).
Result<void> parse_where_or_current_of(Parser& p, std::optional<ast::Where>& where,
                                       ast::OptionalBox<ast::Identifier>& cursor);
// The targets after RETURNING ... INTO: one target, or a Tuple of several.
Result<ExprPtr> parse_returning_targets(Parser& p);
// RETURNING's items after the keyword; with Oracle's INTO targets the list holds one Returning node.
Result<std::vector<ExprPtr>> parse_returning_items(Parser& p);
// One part of an object name (any identifier or keyword text), quoted when written quoted.
Result<ast::Identifier> parse_quoted_name_part(Parser& p);
// Parts joined by "." into one text; a quoted part stands between double quotes with its inner
// double quotes doubled ("My Schema".t), so that a writer can quote each part for its target.
std::string dotted_name_text(const std::vector<ast::Identifier>& parts);
// MySQL's account name user@host ('u'@'h', `u`@h, u@'%'): its text with each part in the quotes
// it was written with; absent, nothing consumed, when no account stands at the cursor.
std::optional<std::string> try_parse_account_name(Parser& p);
// A Command of `head` (the text of the statement's first word, just consumed) and the rest of
// the statement: each token as written (quoted kinds back in their quotes), a blank where the
// source had space between two tokens and none where they touched, so that a stage path
// @s/dir/a-b.csv, a parameter $1 or x::INT read back as the same tokens.
Result<ExprPtr> collect_command_after(Parser& p, std::string head);
// The source text of tokens [start, end): the source slice when the parser keeps the text,
// else the tokens joined as written.
std::string statement_text(const Parser& p, std::size_t start, std::size_t end);

}  // namespace trelvane::parser
