// Pieces of the query grammar shared between the SELECT body, the FROM clause and the
// statements that read rows of values.
#pragma once

#include <vector>

#include "parser/core/parser.h"

namespace trelvane::parser {

// The comma-separated items between the SELECT head and the next clause.
Result<std::vector<ExprPtr>> parse_select_expressions(Parser& p);
// FROM items after the FROM keyword; at least one.
Result<std::vector<ExprPtr>> parse_from_items(Parser& p);
// The joins after the FROM items (possibly none).
Result<std::vector<ast::Join>> parse_joins(Parser& p);
// One FROM item under one depth-guard level.
Result<ExprPtr> parse_table_source_guarded(Parser& p);
// A source read after a word that builds no node (FROM, JOIN, a comma), with the comments before
// its first token and after its last one.
Result<ExprPtr> parse_commented_table_source(Parser& p);
// ClickHouse: APPLY (kept as an Apply around the item), EXCEPT, EXCLUDE and REPLACE after a
// star or a COLUMNS(...) selection; any other item comes back unchanged.
Result<ExprPtr> parse_clickhouse_column_modifiers(Parser& p, ExprPtr item);
// The expression of the clause read last before LIMIT, which keeps no comment read before it.
ExprPtr* expression_before_limit(ast::Select& select);
// The comments read before LIMIT that a read of the written text gives the limit: those after
// the last token and those the clause written last holds from before it.
std::vector<std::string> comments_before_limit(const Parser& p, const ast::Select& select);
// The current token starts a join; consumes nothing.
bool at_join_keyword(const Parser& p) noexcept;
// Snowflake's DIRECTED right before JOIN, which belongs to the join (with a join side or
// without), never to the table before it as its alias.
bool at_directed_join(const Parser& p) noexcept;

// The name read after WITH OFFSET, or none where it is the default name "offset".
std::optional<ast::Identifier> without_default_offset_name(std::optional<ast::Identifier> name);
// BigQuery names the row numbers of UNNEST after WITH OFFSET; Snowflake, whose writer writes
// BigQuery's form, reads the name so too.
bool reads_offset_names(const Parser& p) noexcept;

// An optimizer hint comment (the current token is the Hint).
ast::Hint parse_hint_comment(Parser& p);

// The values of one parenthesized row, the cursor after its "("; the ")" is left unread.
Result<std::vector<ExprPtr>> parse_values_row(Parser& p);
// VALUES with its rows, alias and column aliases, the cursor on VALUES; with
// `allow_set_operations` a following UNION, INTERSECT or EXCEPT continues it.
Result<ExprPtr> parse_values_rows(Parser& p, bool allow_set_operations);

}  // namespace trelvane::parser
