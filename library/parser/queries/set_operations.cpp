// The UNION / INTERSECT / EXCEPT chain: all three bind alike and associate to the left, so the
// chain is a loop; grouping comes only from parentheses and from operands whose own parser
// continues the chain (FROM-first queries, WITH statements).
#include "parser/expressions/expression.h"
#include "parser/queries/limit_clauses.h"
#include "parser/core/names.h"
#include "parser/queries/ordering.h"
#include "parser/queries/query_clauses.h"
#include "parser/queries/query_statements.h"
#include "parser/queries/set_operations.h"
#include "parser/core/statement.h"
#include "parser/core/token_cursor.h"

namespace trelvane::parser {
namespace {

// --- the operator ---

bool at_query_start_after_parens(const Parser& p) noexcept {
  // Starts after the operator and skips every opening parenthesis, so EXCEPT ((SELECT 1)) stops at
  // SELECT and counts as a query, while EXCEPT (a, b) stops at a and does not.
  std::size_t i = p.index + 1;
  while (i < p.tokens.size() && p.tokens[i].token_type == TT::LParen) ++i;
  if (i >= p.tokens.size()) return false;
  switch (p.tokens[i].token_type) {
    case TT::Select: case TT::Values: case TT::With: case TT::From: return true;
    default: return false;
  }
}

bool at_set_operator(const Parser& p) noexcept {
  switch (p.current_type()) {
    case TT::Union: return true;
    case TT::Intersect:
    case TT::Except:
      // ClickHouse: SELECT * EXCEPT (a, b) excludes columns.
      return !(p.is(DialectType::ClickHouse) && p.peek_is(1, TT::LParen)) || at_query_start_after_parens(p);
    default: return false;
  }
}

struct OperatorPrefix {
  std::optional<std::string> side;  // FULL, LEFT, RIGHT
  std::optional<std::string> kind;  // INNER, OUTER
};

std::optional<std::string> consume_kind_word(Parser& p) {
  if (!(p.at(TT::Inner) || p.at(TT::Outer))) return std::nullopt;
  // Stored in upper case, so outer and OUTER give the same node.
  return ascii_upper(p.tokens[p.index++].text_view());
}

// FULL/LEFT/RIGHT [INNER|OUTER] or INNER/OUTER stand only right before an operator.
OperatorPrefix read_operator_prefix(Parser& p) {
  const std::size_t start = p.index;
  OperatorPrefix prefix;
  if (p.at(TT::Full) || p.at(TT::Left) || p.at(TT::Right)) {
    prefix.side = ascii_upper(p.tokens[p.index++].text_view());
    prefix.kind = consume_kind_word(p);
  } else {
    prefix.kind = consume_kind_word(p);
  }
  // These words can also begin something else, such as LEFT JOIN. With no operator behind them the
  // index goes back and the prefix is empty, so the caller sees the tokens untouched.
  if (p.index != start && !at_set_operator(p)) {
    p.index = start;
    return {};
  }
  return prefix;
}

// --- operands ---

Result<ExprPtr> parse_set_operand_guarded(Parser& p);

// Entered on the opening parenthesis. The result is always a Subquery node, and that shields the
// clauses inside: in a UNION (SELECT b ORDER BY b) the ORDER BY stays with the inner query, since
// the code that moves trailing clauses looks only at a Select.
Result<ExprPtr> parse_parenthesized_set_operand(Parser& p) {
  ++p.index;
  ExprPtr inner;
  switch (p.current_type()) {
    case TT::Select: case TT::Values: case TT::With: case TT::From:
      inner = TRY(parse_statement(p));
      break;
    case TT::Table:
      if (!at_table_query(p)) return std::unexpected(make_parse_error(p, "Expected SELECT, VALUES, or ( after ("));
      inner = TRY(parse_statement(p));
      break;
    case TT::LParen:
      // For ((SELECT 1) UNION (SELECT 2)) the first call reads just (SELECT 1), so the chain and
      // its tail must be continued here before the outer closing parenthesis is expected.
      inner = TRY(parse_set_operand_guarded(p));
      inner = TRY(parse_set_operations(p, std::move(inner)));
      break;
    default: return std::unexpected(make_parse_error(p, "Expected SELECT, VALUES, or ( after ("));
  }
  TRY(expect_token(p, TT::RParen));
  ast::Subquery subquery;
  subquery.this_ = std::move(inner);
  if (p.consume(TT::As)) subquery.alias = TRY(parse_spanned_identifier(p, expect_name_text));
  return ast::make_node(Kind::Subquery, std::move(subquery));
}

// One operand of a set operation: a parenthesized query, a FROM-first query, VALUES, a WITH
// statement or a SELECT body.
Result<ExprPtr> parse_set_operand(Parser& p) {
  if (at_table_query(p)) return parse_table_query(p);
  switch (p.current_type()) {
    case TT::LParen: return parse_parenthesized_set_operand(p);
    case TT::From: return parse_from_first_select(p);
    case TT::Values: return parse_values_rows(p, false);
    case TT::With: return parse_statement(p);
    default: return parse_select(p);
  }
}

// Nested parentheses recurse through this function, so each further level takes one more guard
// level.
Result<ExprPtr> parse_set_operand_guarded(Parser& p) {
  return guarded_level(p, [&] { return parse_set_operand(p); });
}

// --- the node ---

struct SetOperationParts {
  ExprPtr left;
  ExprPtr right;
  // Both flags stay false when neither word is written, which keeps a bare operator distinct from
  // an explicit DISTINCT.
  bool all = false;
  bool distinct = false;
  OperatorPrefix prefix;
  SetOperationModifiers modifiers;
  TrailingModifiers trailing;
};

// Union, Intersect and Except are three records with the same fields.
template <class R>
ExprPtr build_set_operation(Kind kind, SetOperationParts&& parts) {
  R node;
  node.left = std::move(parts.left);
  node.right = std::move(parts.right);
  node.all = parts.all;
  node.distinct = parts.distinct;
  node.order_by = std::move(parts.trailing.order_by);
  node.limit = std::move(parts.trailing.limit);
  node.offset = std::move(parts.trailing.offset);
  node.by_name = parts.modifiers.by_name;
  node.side = std::move(parts.prefix.side);
  node.kind = std::move(parts.prefix.kind);
  node.corresponding = parts.modifiers.corresponding;
  node.strict = parts.modifiers.strict;
  node.on_columns = std::move(parts.modifiers.on_columns);
  return ast::make_node(kind, std::move(node));
}

// The default branch stands for EXCEPT: at_set_operator lets just three token types through, and
// the other two have their own cases.
ExprPtr build_set_operation(TT op, SetOperationParts&& parts) {
  switch (op) {
    case TT::Union: return build_set_operation<ast::Union>(Kind::Union, std::move(parts));
    case TT::Intersect: return build_set_operation<ast::Intersect>(Kind::Intersect, std::move(parts));
    default: return build_set_operation<ast::Except>(Kind::Except, std::move(parts));
  }
}

// Calls `f` with the record of the outermost set operation (through Annotated wrappers).
template <class F>
void with_outermost_set_operation(ast::Expression& query, F&& f) {
  // After a left-associated chain this is the last operation read. For any other kind `f` is not
  // called, and `f` must be generic because the three records are separate types.
  ast::Expression* node = &query;
  while (node->kind() == Kind::Annotated && node->as<ast::Annotated>().this_) node = node->as<ast::Annotated>().this_.get();
  switch (node->kind()) {
    case Kind::Union: f(node->as<ast::Union>()); break;
    case Kind::Intersect: f(node->as<ast::Intersect>()); break;
    case Kind::Except: f(node->as<ast::Except>()); break;
    default: break;
  }
}

// Expects the current token to be the operator, with its prefix already read. The operator's type
// and comments are taken before the index advances; the comments go onto the left operand.
Result<ExprPtr> parse_one_set_operation(Parser& p, ExprPtr current, OperatorPrefix prefix) {
  const TT op = p.current_type();
  if (!p.current()->comments().empty()) current = make_annotated(std::move(current), p.current()->comments());
  ++p.index;
  SetOperationParts parts;
  if (p.consume(TT::All)) {
    parts.all = true;
  } else if (p.consume(TT::Distinct)) {
    parts.distinct = true;
  }
  parts.modifiers = TRY(parse_set_operation_modifiers(p));
  // CORRESPONDING with no STRICT, side or kind is recorded as INNER; a written prefix such as LEFT
  // is left as it is.
  if (parts.modifiers.corresponding && !parts.modifiers.strict && !prefix.side && !prefix.kind) prefix.kind = "INNER";
  parts.prefix = std::move(prefix);
  ExprPtr right = TRY(parse_set_operand_guarded(p));
  // In SELECT a UNION SELECT b ORDER BY a, an ORDER BY that landed on the second SELECT applies to
  // the whole union, so it is moved up to the new node.
  parts.trailing = move_trailing_modifiers_to_set_operation(p, right);
  parts.left = wrap_values_set_operand(std::move(current));
  parts.right = wrap_values_set_operand(std::move(right));
  return build_set_operation(op, std::move(parts));
}

// ORDER BY, LIMIT, OFFSET and FETCH after the chain belong to the whole chain.
Result<ExprPtr> parse_set_operation_tail(Parser& p, ExprPtr chain) {
  std::optional<ast::OrderBy> order_by;
  if (p.consume(TT::Order)) {
    TRY(expect_token(p, TT::By));
    order_by = TRY(parse_order_by_items(p, false));
  }
  LimitOffsetFetch group = TRY(parse_limit_offset_fetch(p));
  ExprPtr limit;
  // LIMIT and FETCH share the node's one limit field, so a LIMIT from the last operand and a FETCH
  // after the chain count as the same clause written twice. LIMIT is taken first if the group
  // holds both.
  if (group.limit) {
    limit = limit_node_or_value(std::move(*group.limit));
  } else if (group.fetch) {
    limit = ast::make_node(Kind::Fetch, std::move(*group.fetch));
  }
  // A clause written twice (once on the last operand, once after the chain) is refused rather
  // than one of them silently dropped.
  const char* conflict = nullptr;
  // The node may already hold clauses moved up from its last operand. Different clauses combine:
  // an ORDER BY from the operand and a LIMIT read here both end up on the node.
  with_outermost_set_operation(*chain, [&](auto& node) {
    if (limit && node.limit) conflict = "Multiple LIMIT/FETCH clauses in the same query";
    else if (order_by && node.order_by) conflict = "Multiple ORDER BY clauses in the same query";
    else if (group.offset && node.offset) conflict = "Multiple OFFSET clauses in the same query";
    // All three checks come before the first write, so a conflict changes nothing on the node. The
    // callback returns no value, so the error is raised after it.
    if (conflict) return;
    if (order_by) node.order_by = std::move(order_by);
    if (limit) node.limit = std::move(limit);
    if (group.offset) node.offset = std::move(group.offset->this_);
  });
  if (conflict) return std::unexpected(make_parse_error(p, conflict));
  return chain;
}

}  // namespace

// Turns a VALUES operand into SELECT * FROM the rows, named _values unless they already have an
// alias. Other operands come back unchanged.
ExprPtr wrap_values_set_operand(ExprPtr operand) {
  // Points at the owning pointer rather than the node, so the new Select replaces the VALUES in
  // place and Annotated wrappers around it keep their comments.
  ExprPtr* slot = &operand;
  while ((*slot)->kind() == Kind::Annotated && (*slot)->as<ast::Annotated>().this_) slot = &(*slot)->as<ast::Annotated>().this_;
  if ((*slot)->kind() != Kind::Values) return operand;
  ast::Values& values = (*slot)->as<ast::Values>();
  if (!values.alias) values.alias = make_identifier("_values");
  ast::Select select;
  select.expressions.push_back(ast::make_node(Kind::Star, ast::Star{}));
  select.from = ast::From{};
  select.from->expressions.push_back(std::move(*slot));
  *slot = ast::make_node(Kind::Select, std::move(select));
  return operand;
}

// Each result becomes the left side of the next operation: A UNION B EXCEPT C gives
// Except(Union(A, B), C). The right operand is read singly by parse_set_operand_guarded.
Result<ExprPtr> parse_set_operations(Parser& p, ExprPtr left) {
  ExprPtr current = std::move(left);
  bool read_any = false;
  for (;;) {
    OperatorPrefix prefix = read_operator_prefix(p);
    // A prefix without an operator has been rewound by now, so the loop ends on its first word.
    if (!at_set_operator(p)) break;
    current = TRY(parse_one_set_operation(p, std::move(current), std::move(prefix)));
    read_any = true;
  }
  // With no operator read, `left` is returned as it came and a following ORDER BY or LIMIT is not
  // consumed, because the tail belongs to a chain.
  if (!read_any) return current;
  return parse_set_operation_tail(p, std::move(current));
}

}  // namespace trelvane::parser
