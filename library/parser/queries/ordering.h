// Sort items and window specifications: shared by SELECT, set operations, function calls,
// windows and parenthesized sources.
#pragma once

#include <optional>
#include <vector>

#include "parser/core/parser.h"

namespace trelvane::parser {

// The item list of an ORDER BY whose keywords the caller consumed; `siblings` only for
// Oracle's ORDER SIBLINGS BY.
Result<ast::OrderBy> parse_order_by_items(Parser& p, bool siblings);
// ORDER BY or ORDER SIBLINGS BY with the ORDER token's comments; absent when neither starts here.
Result<std::optional<ast::OrderBy>> parse_order_by_clause(Parser& p);
// The window after OVER (the cursor is after OVER).
Result<ast::Over> parse_window_specification(Parser& p);

// Items with direction and NULLS placement only (SORT BY, ordering inside calls); never empty.
Result<std::vector<ast::Ordered>> parse_ordered_expressions(Parser& p);
// One ORDER BY item with WITH FILL; absent when no key can be read here (its error dropped).
Result<std::optional<ast::Ordered>> parse_ordered_item_with_fill(Parser& p);
// The ORDER BY items inside a window: COLLATE read and dropped, WITH FILL only in ClickHouse.
Result<std::vector<ast::Ordered>> parse_window_order_items(Parser& p);
// ROWS, RANGE or GROUPS with its bounds and EXCLUDE; absent (nothing consumed) elsewhere.
Result<std::optional<ast::WindowFrame>> parse_window_frame(Parser& p);

// The tokens [start, end) an ordering key was read from.
struct KeyTokens {
  std::size_t start;
  std::size_t end;
};
// ClickHouse: expression COLLATE name becomes Raw text (the key's SQL as written, then COLLATE);
// other dialects return it unchanged.
Result<ExprPtr> parse_collate_clause(Parser& p, ExprPtr expression, KeyTokens tokens);
// A lone unqualified column ALL means "every projection" where the dialect has ORDER/GROUP BY ALL.
void order_by_all_as_var(const Parser& p, std::vector<ast::Ordered>& items);

}  // namespace trelvane::parser
