// UNION, INTERSECT and EXCEPT: the modifiers around the operator, the clauses a chain takes
// from its last operand, and VALUES operands. `parse_set_operations` itself is declared in
// statement.h beside the other query entries.
#pragma once

#include <optional>
#include <vector>

#include "parser/core/parser.h"

namespace trelvane::parser {

// BY NAME [ON (cols)] or [STRICT] CORRESPONDING [BY (cols)]; the two forms never mix.
struct SetOperationModifiers {
  bool by_name = false;
  bool strict = false;
  bool corresponding = false;
  std::vector<ExprPtr> on_columns;
};
Result<SetOperationModifiers> parse_set_operation_modifiers(Parser& p);

// BigQuery: FULL/LEFT/RIGHT [OUTER|INNER], or a lone OUTER/INNER, right before a set operator;
// join parsers leave these words to the set operation then.
bool at_bigquery_outer_set_operation(const Parser& p) noexcept;

// In `a UNION b ORDER BY x LIMIT 1` the clauses the SELECT parser gave b belong to the chain.
struct TrailingModifiers {
  ast::OptionalBox<ast::OrderBy> order_by;
  ExprPtr limit;  // a bare value, a `limit` node (PERCENT or comments) or a `fetch` node
  ExprPtr offset;
};
TrailingModifiers move_trailing_modifiers_to_set_operation(const Parser& p, ExprPtr& operand);

// Whether a set operator after a parenthesized query, whose "(" is the token at `open`,
// continues that query. Only where the query opens an enclosing parenthesis does the chain
// belong inside it, ((SELECT 1) UNION SELECT 2); in x > (SELECT 1) UNION SELECT 2 or
// FROM (SELECT 1) UNION SELECT 2 the operator combines the enclosing query.
bool set_operator_continues_parenthesized_query(const Parser& p, std::size_t open) noexcept;

// A bare VALUES operand becomes SELECT * FROM (VALUES ...) AS _values.
ExprPtr wrap_values_set_operand(ExprPtr operand);

}  // namespace trelvane::parser
