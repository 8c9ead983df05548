/*
 * Reads the words that may follow a set operator, looks ahead for one, and lifts trailing clauses
 * off a finished operand. parse_set_operation_modifiers runs once the operator and its ALL or
 * DISTINCT are consumed and before the right operand; move_trailing_modifiers_to_set_operation
 * runs after that operand is built. The two predicates leave the token position alone.
 */
#include "parser/core/name_lists.h"
#include "parser/queries/set_operations.h"
#include "parser/core/token_cursor.h"

namespace trelvane::parser {
namespace {

Result<std::vector<ExprPtr>> parse_matching_columns(Parser& p) {
  TRY(expect_token(p, TT::LParen));
  std::vector<ast::Identifier> names = TRY(parse_qualified_name_parts(p));
  TRY(expect_token(p, TT::RParen));
  std::vector<ExprPtr> columns;
  columns.reserve(names.size());
  for (ast::Identifier& name : names) {
    ast::Column column;
    // The span is taken first, because the next step moves the name away.
    column.span = name.span;
    column.name = std::move(name);
    columns.push_back(ast::make_node(Kind::Column, std::move(column)));
  }
  return columns;
}

bool at_set_operator_token(const SourceToken* t) noexcept {
  return t && (t->token_type == TT::Union || t->token_type == TT::Intersect || t->token_type == TT::Except);
}

}  // namespace

Result<SetOperationModifiers> parse_set_operation_modifiers(Parser& p) {
  SetOperationModifiers m;
  // A BY without NAME stays consumed: CORRESPONDING may still follow it.
  if (p.consume(TT::By) && match_word(p, "NAME")) {
    m.by_name = true;
    if (p.consume(TT::On)) m.on_columns = TRY(parse_matching_columns(p));
    return m;
  }
  const bool strict = match_word(p, "STRICT");
  if (!match_word(p, "CORRESPONDING")) {
    // STRICT counts only before CORRESPONDING, so its single token is handed back.
    if (strict) --p.index;
    return m;
  }
  m.corresponding = true;
  m.strict = strict;
  if (p.consume(TT::By)) m.on_columns = TRY(parse_matching_columns(p));
  return m;
}

bool at_bigquery_outer_set_operation(const Parser& p) noexcept {
  if (!p.is(DialectType::BigQuery) || p.at_end()) return false;
  // Offset of the token that must be the operator: 1 for FULL UNION or OUTER UNION, 2 for FULL
  // OUTER UNION.
  std::size_t candidate = 1;
  if (p.at(TT::Full) || p.at(TT::Left) || p.at(TT::Right)) {
    if (p.peek_is(1, TT::Outer) || p.peek_is(1, TT::Inner)) candidate = 2;
  } else if (!(p.at(TT::Outer) || p.at(TT::Inner))) {
    return false;
  }
  return at_set_operator_token(p.peek(candidate));
}

bool set_operator_continues_parenthesized_query(const Parser& p, std::size_t open) noexcept {
  // Zero is ruled out first because open - 1 would wrap around; open equal to the token count
  // still reads the last token.
  return open > 0 && open <= p.tokens.size() && p.tokens[open - 1].token_type == TT::LParen;
}

TrailingModifiers move_trailing_modifiers_to_set_operation(const Parser& p, ExprPtr& operand) {
  TrailingModifiers moved;
  ast::Expression* node = operand.get();
  while (node && node->kind() == Kind::Annotated) node = node->as<ast::Annotated>().this_.get();
  if (!node || node->kind() != Kind::Select) return moved;
  ast::Select& select = node->as<ast::Select>();
  // A ClickHouse operand with FETCH keeps all its clauses, ORDER BY included.
  if (p.is(DialectType::ClickHouse) && select.fetch) return moved;
  // The exchange empties the operand's field; a plain move would leave the optional engaged.
  moved.order_by = std::exchange(select.order_by, std::nullopt);
  if (select.limit) {
    moved.limit = limit_node_or_value(std::move(*std::exchange(select.limit, std::nullopt)));
  } else if (select.fetch) {
    moved.limit = ast::make_node(Kind::Fetch, std::move(*std::exchange(select.fetch, std::nullopt)));
  }
  if (select.offset) moved.offset = std::move(std::exchange(select.offset, std::nullopt)->this_);
  return moved;
}

}  // namespace trelvane::parser
