// The "[" and "." arms of the postfix loop. Each replaces the loop's current expression and
// lets the loop go on, so a.b[1].c(2) is built from the inside out.
#include "parser/core/comment_ownership.h"
#include "parser/expressions/postfix_operators.h"

#include "parser/core/names.h"
#include "parser/core/token_cursor.h"
#include "parser/expressions/bracket_literals.h"
#include "parser/expressions/expression.h"
#include "parser/queries/query_clauses.h"

namespace trelvane::parser {
namespace {

// The name of an Identifier, or of a Column without qualifier; empty otherwise.
std::string_view unqualified_name(const ast::Expression& e) {
  if (e.kind() == Kind::Identifier) return e.as<ast::Identifier>().name;
  if (e.kind() == Kind::Column && !e.as<ast::Column>().table) return e.as<ast::Column>().name.name;
  return {};
}

Result<ExprPtr> parse_nested_expression(Parser& p) { return parse_ternary_grown(p); }

// ARRAY[...] and LIST[...], the cursor after "[".
Result<ExprPtr> parse_array_constructor(Parser& p, bool list_keyword) {
  ast::ArrayConstructor array;
  array.use_list_keyword = list_keyword;
  if (!p.consume(TT::RBracket)) {
    array.expressions = TRY(parse_argument_expressions(p, 0));
    TRY(expect_token(p, TT::RBracket));
    return ast::make_node(Kind::ArrayFunc, std::move(array));
  }
  // Empty brackets hold no element to keep the comments inside them: they go on as if written
  // after "]", where the reader after the array takes them.
  carry_comments_out_of_empty_parentheses(p);
  return ast::make_node(Kind::ArrayFunc, std::move(array));
}

// MAP[k, v], or Materialize's MAP[k => v, ...], the cursor after "[".
Result<ExprPtr> parse_map_literal(Parser& p) {
  if (!p.is(DialectType::Materialize)) {
    std::vector<ExprPtr> args;
    args.push_back(TRY(parse_nested_expression(p)));
    TRY(expect_token(p, TT::Comma));
    args.push_back(TRY(parse_nested_expression(p)));
    TRY(expect_token(p, TT::RBracket));
    ExprPtr map = make_function_expr("MAP", std::move(args));
    map->as<ast::Function>().use_bracket_syntax = true;
    return map;
  }
  ast::Struct fields;
  if (!p.consume(TT::RBracket)) {
    do {
      ExprPtr key = TRY(parse_nested_expression(p));
      TRY(expect_token(p, TT::FArrow));
      ExprPtr value = TRY(parse_nested_expression(p));
      fields.fields.emplace_back(std::nullopt, make_binary(Kind::PropertyEQ, std::move(key), std::move(value)));
    } while (p.consume(TT::Comma));
    TRY(expect_token(p, TT::RBracket));
  }
  return ast::make_node(Kind::ToMap, ast::ToMap{ast::make_node(Kind::Struct, std::move(fields))});
}

// One bound of a slice: nothing before ":" or "]", -1 for a "-" right before ":".
Result<ExprPtr> parse_slice_bound(Parser& p) {
  if (p.at(TT::RBracket) || p.at(TT::Colon)) return ExprPtr{};
  if (p.at(TT::Dash) && p.peek_is(1, TT::Colon)) {
    ++p.index;
    return make_unary(Kind::Neg, make_number_literal("1"));
  }
  ++p.colon_path_off;
  const std::size_t start = p.index;
  // A bound keeps the comments before and after it: the brackets build no node to hold them.
  auto bound = keeping_pending_comments(p, [&] { return try_parse_expression(p); });
  --p.colon_path_off;
  if (bound && *bound) *bound = with_unheld_trailing_comments(p, std::move(*bound));
  // A bound that fails after taking tokens (a lone @) is no empty bound: its text would be lost.
  if (bound && !*bound && p.index != start) {
    p.index = start;
    return std::unexpected(make_parse_error(p, "Expected an expression as a bound in brackets"));
  }
  return bound;
}

ExprPtr make_subscript(const Parser& p, ExprPtr operand, ExprPtr index) {
  if (p.is(DialectType::Vertica)) {
    ast::VerticaExpression::ArrayAccess access;
    access.this_ = std::move(operand);
    access.indices.push_back(std::move(index));
    return ast::make_node(Kind::Vertica, ast::VerticaExpression{std::move(access)});
  }
  return ast::make_node(Kind::Subscript, ast::Subscript{std::move(operand), std::move(index)});
}

ExprPtr make_array_slice(const Parser& p, ExprPtr operand, ExprPtr start, ExprPtr end) {
  if (p.is(DialectType::Vertica))
    return ast::make_node(Kind::Vertica, ast::VerticaExpression{ast::VerticaExpression::ArraySlice{
                                             std::move(operand), std::move(start), std::move(end)}});
  return ast::make_node(Kind::ArraySlice, ast::ArraySlice{std::move(operand), std::move(start), std::move(end)});
}

// A ":" between bounds builds no node: the bound after it takes the comments around it.
bool consume_bound_colon(Parser& p) {
  if (!p.consume(TT::Colon)) return false;
  const SourceToken& colon = p.tokens[p.index - 1];
  if (!colon.comments().empty() || !colon.trailing_comments().empty()) carry_comments_forward(p);
  return true;
}

// x[i], x[], x[a:b], x[a:b:s], the cursor after "[".
Result<ExprPtr> parse_subscript_or_slice(Parser& p, ExprPtr operand) {
  ExprPtr start, end, step;
  const ExprPtr* last = &start;
  bool slice = consume_bound_colon(p);
  if (!slice) {
    start = TRY(parse_slice_bound(p));
    slice = consume_bound_colon(p);
  }
  if (slice) {
    if (!consume_open_slice_end(p)) end = TRY(parse_slice_bound(p));
    last = &end;
    if (consume_bound_colon(p)) {
      step = TRY(parse_slice_bound(p));
      last = &step;
    }
  }
  TRY(expect_token(p, TT::RBracket));
  // A missing last bound holds none of the comments carried past ":": they go on after "]".
  if (slice && !*last) carry_comments_out_of_empty_parentheses(p);
  if (!slice) return make_subscript(p, std::move(operand), start ? std::move(start) : make_null());
  if (!step) return make_array_slice(p, std::move(operand), std::move(start), std::move(end));
  if (p.is(DialectType::Vertica)) return std::unexpected(make_parse_error(p, "Vertica array slices do not support a step"));
  ast::Slice s{std::move(start), std::move(end), std::move(step)};
  return ast::make_node(Kind::Subscript, ast::Subscript{std::move(operand), ast::make_node(Kind::Slice, std::move(s))});
}

// The qualifier a star after "." takes from the expression before it; none for an expression
// that names no table.
// Whether a dotted chain is names alone (a.b.c): only such a chain qualifies a star; any other
// base (a call, a JSON path) would be lost from the qualifier's text.
bool is_name_path(const ast::Expression& e) {
  const ast::Expression* at = &e;
  while (at->kind() == Kind::Dot) {
    const ExprPtr& base = at->as<ast::DotAccess>().this_;
    if (!base) return true;
    at = base.get();
  }
  return at->kind() == Kind::Identifier || at->kind() == Kind::Column;
}

std::optional<ast::Identifier> star_qualifier(const ast::Expression& left) {
  std::optional<ast::Identifier> qualifier;
  if (left.kind() == Kind::Column) {
    const ast::Column& c = left.as<ast::Column>();
    qualifier = c.table ? make_identifier(c.table->name + "." + c.name.name) : c.name;
  } else if (left.kind() == Kind::Dot && is_name_path(left)) {
    qualifier = make_identifier(column_path_text(left));
  }
  if (qualifier) qualifier->span = name_expression_span(left);
  return qualifier;
}

// A qualifier of several parts is kept as one dotted name, where a quoted part holding a dot
// would read back as more parts.
bool quoted_part_holds_dot(const ast::Identifier& part) { return part.quoted && part.name.find('.') != std::string::npos; }

bool dotted_path_hides_a_dot(const ast::Expression& e) {
  if (e.kind() == Kind::Column) {
    const ast::Column& c = e.as<ast::Column>();
    return c.table && (quoted_part_holds_dot(*c.table) || quoted_part_holds_dot(c.name));
  }
  if (e.kind() != Kind::Dot) return false;
  const ast::DotAccess& d = e.as<ast::DotAccess>();
  return quoted_part_holds_dot(d.field) || (d.this_ && (d.this_->kind() == Kind::Identifier
                                                            ? quoted_part_holds_dot(d.this_->as<ast::Identifier>())
                                                            : dotted_path_hides_a_dot(*d.this_)));
}

Result<ExprPtr> parse_qualified_star(Parser& p, ExprPtr left) {
  if (dotted_path_hides_a_dot(*left))
    return std::unexpected(make_parse_error(p, "A quoted name holding a dot cannot be one part of a star's qualifier"));
  ++p.index;  // the star
  std::optional<ast::Identifier> qualifier = star_qualifier(*left);
  if (!qualifier) return ast::make_node(Kind::Dot, ast::DotAccess{std::move(left), make_identifier("*"), {}});
  ExprPtr star = TRY(parse_star_modifiers(p, std::move(qualifier), {}));
  if (p.is(DialectType::ClickHouse)) return parse_clickhouse_column_modifiers(p, std::move(star));
  return star;
}

// ClickHouse fields: t.-1, x.:name, x.^name.
Result<ExprPtr> parse_clickhouse_field(Parser& p, ExprPtr left) {
  std::string field;
  if (p.at(TT::Dash)) {
    field = "-" + std::string(p.tokens[p.index + 1].text_view());
    p.index += 2;
  } else {
    field = std::string(p.tokens[p.index++].text_view());
    if (p.at(TT::Identifier) || p.at(TT::Var) || current_token_is_keyword(p)) field += p.tokens[p.index++].text_view();
  }
  return ast::make_node(Kind::Dot, ast::DotAccess{std::move(left), make_identifier(std::move(field)), {}});
}

// A comment written before ".3" or ".3N" would make the field read as the number .3: the
// operand's comments go after the field.
void move_comments_after_digit_field(ExprPtr& operand, ast::Identifier& field) {
  if (field.quoted || field.name.empty() || field.name.front() < '0' || field.name.front() > '9') return;
  std::vector<std::string> held = comments_held_on_right_edge(*operand);
  if (held.empty()) return;
  take_comments_from_right_edge(operand, held);
  held.insert(held.end(), std::make_move_iterator(field.trailing_comments.begin()),
              std::make_move_iterator(field.trailing_comments.end()));
  field.trailing_comments = std::move(held);
}

}  // namespace

Result<ExprPtr> parse_bracket_postfix(Parser& p, ExprPtr operand) {
  ++p.index;
  const std::string_view name = unqualified_name(*operand);
  if (!name.empty()) {
    if (word_equals(name, "ARRAY") || word_equals(name, "LIST")) return parse_array_constructor(p, word_equals(name, "LIST"));
    if (word_equals(name, "MAP") && !p.is(DialectType::ClickHouse)) return parse_map_literal(p);
  }
  // The comments after a subscripted operand that holds none of its own (ARRAY[] /* c */[1])
  // stay with it.
  if (p.text_has_comments && p.index >= 2 && !p.tokens[p.index - 2].trailing_comments().empty()) {
    --p.index;
    operand = with_unheld_trailing_comments(p, std::move(operand));
    ++p.index;
  }
  return parse_subscript_or_slice(p, std::move(operand));
}

Result<ExprPtr> parse_dot_postfix(Parser& p, ExprPtr operand) {
  // 10 . x has no field to read, and written back as 10.x it would read as the number 10.
  if (operand->kind() == Kind::Literal && std::holds_alternative<ast::Literal::Number>(operand->as<ast::Literal>().v))
    return std::unexpected(make_parse_error(p, "A number has no fields; unexpected dot"));
  // x.* stands for columns: no field follows it, whichever node holds the star (a.b.*.c).
  if (operand->kind() == Kind::Star) return std::unexpected(make_parse_error(p, "Unexpected dot after .*"));
  if (operand->kind() == Kind::Dot) {
    const ast::Identifier& field = operand->as<ast::DotAccess>().field;
    if (!field.quoted && field.name == "*") return std::unexpected(make_parse_error(p, "Unexpected dot after .*"));
  }
  carry_comments_past_dot(p, false);
  ++p.index;
  if (p.at_end()) return std::unexpected(make_parse_error(p, "Expected field name after dot"));
  const TT t = p.current_type();
  if (is_name_kind(t) || current_token_is_keyword(p)) {
    // A quoted name before "(" is a method call, as after a single qualifier (a."b c"(1)).
    ast::Identifier field = identifier_from_token(p.tokens[p.index++], t == TT::QuotedIdentifier);
    if (!p.consume(TT::LParen)) {
      field.trailing_comments = previous_token_trailing_comments(p);
      move_comments_after_digit_field(operand, field);
      return ast::make_node(Kind::Dot, ast::DotAccess{std::move(operand), std::move(field), {}});
    }
    carry_comments_past_call_name(p, p.index - 2);
    std::vector<ExprPtr> args;
    if (!p.at(TT::RParen)) args = TRY(parse_function_arguments(p));
    TRY(expect_token(p, TT::RParen));
    if (args.empty()) carry_comments_out_of_empty_parentheses(p);
    return make_method_or_function_call(p, std::move(operand), std::move(field), std::move(args));
  }
  if (t == TT::Star) return parse_qualified_star(p, std::move(operand));
  if (at_field_number(p)) {
    ast::Identifier field = make_identifier(std::string(p.tokens[p.index++].text_view()));
    move_comments_after_digit_field(operand, field);
    return ast::make_node(Kind::Dot, ast::DotAccess{std::move(operand), std::move(field), {}});
  }
  if (p.is(DialectType::ClickHouse) &&
      ((t == TT::Dash && p.peek_is(1, TT::Number)) || t == TT::Colon || t == TT::Caret))
    return parse_clickhouse_field(p, std::move(operand));
  return std::unexpected(make_parse_error(p, "Expected field name after dot"));
}

std::optional<ast::Span> name_expression_span(const ast::Expression& e) {
  switch (e.kind()) {
    case Kind::Identifier: return e.as<ast::Identifier>().span;
    case Kind::Column: return e.as<ast::Column>().span;
    case Kind::Dot: {
      const ast::DotAccess& d = e.as<ast::DotAccess>();
      const std::optional<ast::Span> left = d.this_ ? name_expression_span(*d.this_) : std::nullopt;
      if (!left || !d.field.span) return std::nullopt;
      return ast::Span{left->start, d.field.span->end, d.field.span->line, d.field.span->column};
    }
    default: return std::nullopt;
  }
}

std::string column_path_text(const ast::Expression& e) {
  switch (e.kind()) {
    case Kind::Identifier: return e.as<ast::Identifier>().name;
    case Kind::Column: {
      const ast::Column& c = e.as<ast::Column>();
      return c.table ? c.table->name + "." + c.name.name : c.name.name.str();
    }
    case Kind::Dot: {
      const ast::DotAccess& d = e.as<ast::DotAccess>();
      return (d.this_ ? column_path_text(*d.this_) + "." : std::string()) + d.field.name;
    }
    default: return {};
  }
}

}  // namespace trelvane::parser
