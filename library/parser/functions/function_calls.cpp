// Names in operand position and the calls they begin: qualified names, generic calls, the
// aggregate family, argument lists, star modifiers and parenthesized expressions.
#include <algorithm>

#include "core/compound_builders.h"
#include "core/dialect_families.h"
#include "parser/functions/aliased_arguments.h"
#include "parser/functions/call_parsers.h"
#include "parser/core/comment_ownership.h"
#include "parser/expressions/expression.h"
#include "parser/expressions/keyword_operands.h"
#include "parser/expressions/postfix_operators.h"
#include "parser/functions/function_registry.h"
#include "parser/core/clause_readers.h"
#include "parser/core/names.h"
#include "parser/queries/ordering.h"
#include "parser/queries/query_clauses.h"
#include "parser/queries/set_operations.h"
#include "parser/core/statement.h"
#include "parser/core/token_cursor.h"
#include "parser/queries/query_statements.h"
#include "parser/types/data_types.h"

namespace trelvane::parser {
namespace {

ExprPtr make_dot(ExprPtr receiver, std::string field) {
  ast::DotAccess d;
  d.this_ = std::move(receiver);
  d.field = make_identifier(std::move(field));
  return ast::make_node(Kind::Dot, std::move(d));
}

// Whether the simple operand ending at `end` (simple_operand_end at the cursor) is a whole
// argument: a plain column or literal before "," or ")", which holds no comment for the ternary
// levels to place.
bool closes_plain_argument(const Parser& p, std::size_t end) noexcept {
  if (!end || end >= p.token_count || p.is(DialectType::ClickHouse) || !p.current()->comments().empty()) return false;
  const TT next = p.tokens[end].token_type;
  return next == TT::Comma || next == TT::RParen;
}

// An argument: a plain one built without the ternary levels' steps; else those levels.
Result<ExprPtr> parse_argument(Parser& p) {
  const std::size_t end = simple_operand_end(p);
  return closes_plain_argument(p, end) ? parse_simple_operand(p, end) : parse_ternary_grown_from(p, end);
}

// --- ClickHouse chains of bit functions, read with an explicit stack ---

struct OpenCall {
  std::string name;
  bool quoted;
  std::vector<ExprPtr> args;
};

bool at_chain_call(const Parser& p) noexcept {
  if (p.at_end() || !is_name_kind(p.current_type()) || !p.peek_is(1, TT::LParen)) return false;
  return is_bit_aggregate_name(canonical_function_name(ascii_upper(p.current_text())));
}

Result<ExprPtr> parse_clickhouse_bit_chain(Parser& p, std::string_view outer, bool outer_quoted) {
  std::vector<OpenCall> stack;
  stack.push_back({std::string(outer), outer_quoted, {}});
  ExprPtr pending;
  auto close_call = [&]() -> ExprPtr {
    OpenCall call = std::move(stack.back());
    stack.pop_back();
    ExprPtr f = make_function_expr(std::move(call.name), std::move(call.args));
    f->as<ast::Function>().quoted = call.quoted;
    return f;
  };
  for (;;) {
    if (pending) {
      if (stack.empty()) return std::unexpected(make_parse_error(p, "Unbalanced function call chain"));
      stack.back().args.push_back(std::move(pending));
      if (p.consume(TT::Comma)) continue;
      TRY(expect_token(p, TT::RParen));
    } else if (at_chain_call(p)) {
      ast::Identifier name = TRY(parse_identifier_strict(p));
      ++p.index;
      stack.push_back({std::move(name.name), name.quoted, {}});
      continue;
    } else if (p.at(TT::RParen)) {
      ++p.index;
    } else {
      pending = TRY(parse_function_argument(p));
      continue;
    }
    if (stack.empty()) return std::unexpected(make_parse_error(p, "Unbalanced function call chain"));
    pending = close_call();
    if (stack.empty()) return pending;
  }
}

// HANA reserves these names: written bare they are its built-in calls, not columns.
bool is_hana_reserved_name(std::string_view word) noexcept {
  static constexpr std::string_view kHanaReserved[] = {
      "SYSUUID", "SESSION_USER", "CURRENT_USER", "CURRENT_SCHEMA", "CURRENT_UTCDATE", "CURRENT_UTCTIME",
      "CURRENT_CONNECTION", "CURRENT_UTCTIMESTAMP", "CURRENT_TRANSACTION_ISOLATION_LEVEL"};
  return std::ranges::any_of(kHanaReserved, [&](std::string_view name) { return word_equals(word, name); });
}

// --- qualified names ---

constexpr std::pair<std::string_view, ast::PseudocolumnKind> kPseudocolumns[] = {
    {"ROWNUM", ast::PseudocolumnKind::Rownum},   {"ROWID", ast::PseudocolumnKind::Rowid},
    {"LEVEL", ast::PseudocolumnKind::Level},     {"SYSDATE", ast::PseudocolumnKind::Sysdate},
    {"OBJECT_ID", ast::PseudocolumnKind::ObjectId}, {"OBJECT_VALUE", ast::PseudocolumnKind::ObjectValue},
};

Result<ExprPtr> parse_qualified_name(Parser& p, const SourceToken& qualifier_token, bool qualifier_quoted) {
  carry_comments_past_dot(p, true);
  ++p.index;  // the dot
  // The common form, table.column: the node is built from the two tokens.
  if (!p.at_end() && is_name_kind(p.current_type()) && !p.peek_is(1, TT::LParen)) {
    const SourceToken& name = p.tokens[p.index++];
    const bool quoted = name.token_type == TT::QuotedIdentifier;
    return parse_postfix_operators(p, make_token_column(name, quoted, &qualifier_token, qualifier_quoted));
  }
  ast::Identifier qualifier = identifier_from_token(qualifier_token, qualifier_quoted);
  if (p.consume(TT::Star)) {
    ExprPtr star = TRY(parse_star_modifiers(p, std::move(qualifier), {}));
    if (!p.is(DialectType::ClickHouse)) return star;
    return parse_clickhouse_column_modifiers(p, std::move(star));
  }
  auto qualifier_column = [&] { return make_column(qualifier); };
  if (at_field_number(p)) return parse_postfix_operators(p, make_dot(qualifier_column(), std::string(p.tokens[p.index++].text_view())));
  if (p.is(DialectType::ClickHouse) && p.consume(TT::Caret)) {
    std::string field = "^";
    if (p.at(TT::Identifier) || p.at(TT::Var) || current_token_is_keyword(p)) field += p.tokens[p.index++].text_view();
    return parse_postfix_operators(p, make_dot(qualifier_column(), std::move(field)));
  }
  if (p.is(DialectType::ClickHouse) && p.at(TT::Dash) && p.peek_is(1, TT::Number)) {
    p.index += 2;
    return parse_postfix_operators(p, make_dot(qualifier_column(), "-" + std::string(p.previous()->text_view())));
  }
  ast::Identifier field = TRY(parse_identifier(p));
  if (p.at(TT::LParen) && p.peek_is(1, TT::Plus) && p.peek_is(2, TT::RParen)) {
    p.index += 3;
    ast::Column column;
    column.name = std::move(field);
    column.table = std::move(qualifier);
    column.join_mark = true;
    column.trailing_comments = previous_token_trailing_comments(p);
    return parse_postfix_operators(p, box_column_expression(std::move(column)));
  }
  if (p.consume(TT::LParen)) {
    carry_comments_past_call_name(p, p.index - 2);
    std::vector<ExprPtr> args;
    if (!p.at(TT::RParen)) args = TRY(parse_function_arguments(p));
    TRY(expect_token(p, TT::RParen));
    if (args.empty()) carry_comments_out_of_empty_parentheses(p);
    return parse_postfix_operators(p, make_method_or_function_call(p, qualifier_column(), std::move(field), std::move(args)));
  }
  std::vector<std::string> comments = previous_token_trailing_comments(p);
  return parse_postfix_operators(p, make_column(std::move(field), std::move(qualifier), std::move(comments)));
}

}  // namespace

// --- the aggregate family ---

Result<ExprPtr> parse_filter_condition(Parser& p) {
  const std::size_t call_end = p.index++ - 1;
  TRY(expect_token(p, TT::LParen));
  p.consume(TT::Where);
  ExprPtr condition = with_unheld_trailing_comments(p, TRY(parse_ternary_grown(p)));
  TRY(expect_token(p, TT::RParen));
  carry_trailing_comments_past_clause(p, call_end);
  return condition;
}

ExprPtr parse_clickhouse_argument_alias(Parser& p, ExprPtr argument) {
  if (!p.at(TT::As) || !p.peek() || !is_name_kind(p.peek()->token_type)) return argument;
  ++p.index;
  const SourceToken& name = p.tokens[p.index++];
  return make_alias(std::move(argument), identifier_from_token(name));
}

std::optional<bool> read_null_treatment_inside(Parser& p) {
  if (p.consume(TT::Ignore) && p.consume(TT::Nulls)) return true;
  if (p.consume(TT::Respect) && p.consume(TT::Nulls)) return false;
  return std::nullopt;
}

namespace {

// Inline, as is the null treatment inside the parentheses: every aggregate asks, and few have one.
[[gnu::always_inline]] inline std::optional<bool> parse_trailing_null_treatment(Parser& p) {
  if (!(p.at(TT::Respect) || p.at(TT::Ignore)) || !p.peek_is(1, TT::Nulls)) return std::nullopt;
  const bool ignore = p.at(TT::Ignore);
  p.index += 2;
  carry_comments_past_words(p, p.index - 3);
  return ignore;
}

ExprPtr make_aggregate_function(std::string name, std::vector<ExprPtr> args, bool distinct, ExprPtr filter,
                                std::vector<ast::Ordered> order_by = {}, ExprPtr limit = {}) {
  ExprPtr node = make_aggregate_function_node(name, std::move(args), distinct, std::move(filter));
  auto& f = node->as<ast::AggregateFunction>();
  f.order_by = std::move(order_by);
  f.limit = std::move(limit);
  return node;
}

Result<std::vector<ExprPtr>> parse_comma_separated_ternaries(Parser& p, std::vector<ExprPtr> args) {
  while (p.consume(TT::Comma)) args.push_back(with_unheld_trailing_comments(p, TRY(parse_argument(p))));
  return args;
}

// What may follow an aggregate's argument before its ")"; most calls have none of it.
constexpr tokens::TokenTypeSet kAggregateClauseStarts = {TT::Ignore, TT::Respect, TT::Having, TT::Order, TT::Limit};

// A null treatment, HAVING MAX or MIN, ORDER BY and LIMIT, in that order.
Result<void> parse_aggregate_clauses(Parser& p, ast::AggFunc& agg) {
  agg.ignore_nulls = parse_null_treatment_inside(p);
  if (p.consume(TT::Having)) {
    const bool max = check_token_text(p, "MAX");
    if (!max && !check_token_text(p, "MIN")) return std::unexpected(make_parse_error(p, "Expected MAX or MIN after HAVING in aggregate"));
    ++p.index;
    agg.having_max.emplace(TRY(parse_ternary_grown(p)), max);
  }
  if (p.at(TT::Order) && p.peek_is(1, TT::By)) {
    p.index += 2;
    agg.order_by = TRY(parse_ordered_expressions(p));
  }
  if (p.consume(TT::Limit)) {
    agg.limit = TRY(parse_ternary_grown(p));
    if (p.consume(TT::Comma)) {
      ast::Tuple pair;
      pair.expressions.push_back(std::move(agg.limit));
      pair.expressions.push_back(TRY(parse_expression(p)));
      agg.limit = ast::make_node(Kind::Tuple, std::move(pair));
    }
  }
  return {};
}

Result<ExprPtr> parse_shared_aggregate(Parser& p, std::string_view name, std::string_view upper, std::string_view canonical,
                                       Kind kind) {
  // Built in its node: most calls end as this node, and it is not moved there at the end.
  ExprPtr node = ast::emplace_node<ast::AggFunc>(kind);
  ast::AggFunc& agg = node->as<ast::AggFunc>();
  agg.name.emplace(name);  // made in its box, not moved there
  if (!p.consume(TT::All)) agg.distinct = p.consume(TT::Distinct);
  if (p.consume(TT::RParen)) {
    ExprPtr filter = TRY(parse_filter_clause(p));
    if (upper == "MODE") {
      agg.this_ = make_null();
      agg.filter = std::move(filter);
      agg.distinct = false;
      return node;
    }
    if (p.is(DialectType::ClickHouse)) return make_function_expr(std::string(name), {});
    return std::unexpected(make_parse_error(p, std::string(upper) + " cannot have zero arguments"));
  }
  agg.this_ = parse_optional_argument_alias(p, with_unheld_trailing_comments(p, TRY(parse_argument(p))));
  // A NULL argument stands for none in MODE(): a written one is held in parentheses.
  if (upper == "MODE" && agg.this_->kind() == Kind::Null) agg.this_ = trelvane::make_paren(std::move(agg.this_));
  if (p.at(TT::Comma)) {
    ++p.index;
    ExprPtr second = with_unheld_trailing_comments(p, TRY(parse_ternary_grown(p)));
    const bool ignore_nulls_form = upper == "FIRST" || upper == "LAST" || upper == "ANY_VALUE";
    if (ignore_nulls_form && p.at(TT::RParen) && second->kind() == Kind::Boolean && second->as<ast::BooleanLiteral>().value_) {
      ++p.index;
      agg.filter = TRY(parse_filter_clause(p));
      agg.ignore_nulls = true;
      return node;
    }
    std::vector<ExprPtr> args;
    args.push_back(std::move(agg.this_));
    args.push_back(std::move(second));
    args = TRY(parse_comma_separated_ternaries(p, std::move(args)));
    if (p.is(DialectType::DuckDB) && (canonical == "MIN" || canonical == "MAX") && args.size() == 2) {
      std::vector<ast::Ordered> order;
      if (p.at(TT::Order) && p.peek_is(1, TT::By)) {
        p.index += 2;
        order = TRY(parse_ordered_expressions(p));
      }
      TRY(expect_token(p, TT::RParen));
      ExprPtr filter = TRY(parse_filter_clause(p));
      return make_aggregate_function(std::string(name), std::move(args), agg.distinct, std::move(filter), std::move(order));
    }
    TRY(expect_token(p, TT::RParen));
    return make_function_expr(std::string(name), std::move(args));
  }
  if (kAggregateClauseStarts.contains(p.current_type())) TRY_VOID(parse_aggregate_clauses(p, agg));
  TRY(expect_token(p, TT::RParen));
  agg.filter = TRY(parse_filter_clause(p));
  if (!agg.ignore_nulls) agg.ignore_nulls = parse_trailing_null_treatment(p);
  return node;
}

// COUNT(*) keeps the comments after "(" and after "*" on a star of its own, written in place of
// the bare one.
ExprPtr commented_count_star(const Parser& p) {
  std::vector<std::string> comments = p.tokens[p.index - 2].trailing_comments().items();
  // Those after "(" are carried to the star's own before the parse.
  const std::vector<std::string>& before = p.tokens[p.index - 1].comments().items();
  const std::vector<std::string>& after = p.tokens[p.index - 1].trailing_comments().items();
  comments.insert(comments.end(), before.begin(), before.end());
  comments.insert(comments.end(), after.begin(), after.end());
  if (comments.empty()) return nullptr;
  ast::Star star;
  star.trailing_comments = std::move(comments);
  return ast::make_node(Kind::Star, std::move(star));
}

Result<ExprPtr> parse_count(Parser& p, std::string_view name) {
  ast::CountFunc count;
  count.original_name.emplace(name);
  const bool order_first = p.at(TT::Order) && p.peek_is(1, TT::By);  // DuckDB's COUNT(ORDER BY y)
  // PostgreSQL counts no rows without an argument: COUNT() is its error, never COUNT(*).
  if (p.at(TT::RParen) && p.is_any(DialectType::PostgreSQL, DialectType::Redshift))
    return std::unexpected(make_parse_error(p, "COUNT takes an argument or *"));
  if (p.at(TT::RParen) || order_first) {
  } else if (p.consume(TT::Star)) {
    count.star = true;
    count.this_ = commented_count_star(p);
  } else if (p.consume(TT::All)) {
    count.this_ = with_unheld_trailing_comments(p, TRY(parse_argument(p)));
  } else if (p.consume(TT::Distinct)) {
    count.distinct = true;
    count.this_ = with_unheld_trailing_comments(p, TRY(parse_argument(p)));
    if (p.at(TT::Comma)) {
      ast::Tuple tuple;
      tuple.expressions.push_back(std::move(count.this_));
      while (p.consume(TT::Comma)) tuple.expressions.push_back(with_unheld_trailing_comments(p, TRY(parse_argument(p))));
      count.this_ = ast::make_node(Kind::Tuple, std::move(tuple));
    } else if (p.is(DialectType::PostgreSQL) && count.this_->kind() == Kind::Tuple) {
      // PostgreSQL's (a, b) is one row value, counted though a field is NULL: no list of values
      // of which a NULL one leaves the row out.
      count.this_ = trelvane::make_paren(std::move(count.this_));
    }
  } else {
    count.this_ = with_unheld_trailing_comments(p, TRY(parse_argument(p)));
    if (p.is(DialectType::ClickHouse) && p.consume(TT::As)) count.this_ = make_alias(std::move(count.this_), TRY(parse_identifier(p)));
    if (p.at(TT::Comma)) {
      std::vector<ExprPtr> args;
      args.push_back(std::move(count.this_));
      args = TRY(parse_comma_separated_ternaries(p, std::move(args)));
      TRY(expect_token(p, TT::RParen));
      return make_function_expr(std::string(name), std::move(args));
    }
  }
  count.ignore_nulls = parse_null_treatment_inside(p);
  if (p.at(TT::Order) && p.peek_is(1, TT::By)) {
    p.index += 2;
    count.order_by = TRY(parse_ordered_expressions(p));
  }
  TRY(expect_token(p, TT::RParen));
  count.filter = TRY(parse_filter_clause(p));
  if (!count.ignore_nulls) count.ignore_nulls = parse_trailing_null_treatment(p);
  return ast::make_node(Kind::Count, std::move(count));
}

Result<ExprPtr> parse_string_agg(Parser& p) {
  ast::StringAggFunc f;
  f.distinct = p.consume(TT::Distinct);
  f.this_ = with_unheld_trailing_comments(p, TRY(parse_ternary_grown(p)));
  if (p.consume(TT::Comma)) f.separator = with_unheld_trailing_comments(p, TRY(parse_expression(p)));
  if (p.at(TT::Order) && p.peek_is(1, TT::By)) {
    p.index += 2;
    f.order_by = TRY(parse_ordered_expressions(p));
  }
  if (p.consume(TT::Limit)) f.limit = TRY(parse_expression(p));
  TRY(expect_token(p, TT::RParen));
  f.filter = TRY(parse_filter_clause(p));
  return ast::make_node(Kind::StringAgg, std::move(f));
}

// SQLite's and DuckDB's group_concat(x, sep): the second argument is the separator; SQLite's
// DISTINCT takes none ("DISTINCT aggregates must have exactly one argument").
Result<ExprPtr> parse_separator_group_concat(Parser& p, ast::GroupConcatFunc f) {
  f.this_ = with_unheld_trailing_comments(p, TRY(parse_ternary_grown(p)));
  if (p.consume(TT::Comma) && !p.at(TT::Order)) {
    if (f.distinct && p.is(DialectType::SQLite))
      return std::unexpected(make_parse_error(p, "DISTINCT aggregates must have exactly one argument"));
    f.separator = with_unheld_trailing_comments(p, TRY(parse_ternary_grown(p)));
  }
  if (p.at(TT::Order) && p.peek_is(1, TT::By)) {
    p.index += 2;
    f.order_by = TRY(parse_ordered_expressions(p));
  }
  TRY(expect_token(p, TT::RParen));
  f.filter = TRY(parse_filter_clause(p));
  return ast::make_node(Kind::GroupConcat, std::move(f));
}

Result<ExprPtr> parse_group_concat(Parser& p) {
  ast::GroupConcatFunc f;
  f.distinct = p.consume(TT::Distinct);
  if (p.is(DialectType::SQLite) || p.is(DialectType::DuckDB)) return parse_separator_group_concat(p, std::move(f));
  std::vector<ExprPtr> values;
  values.push_back(with_unheld_trailing_comments(p, TRY(parse_ternary_grown(p))));
  while (p.consume(TT::Comma)) {
    if (p.at(TT::Separator) || p.at(TT::Order)) break;
    values.push_back(with_unheld_trailing_comments(p, TRY(parse_ternary_grown(p))));
  }
  f.this_ = values.size() == 1 ? std::move(values.front()) : make_function_expr("CONCAT", std::move(values));
  if (p.at(TT::Order) && p.peek_is(1, TT::By)) {
    p.index += 2;
    f.order_by = TRY(parse_ordered_expressions(p));
  }
  if (p.consume(TT::Separator)) f.separator = TRY(parse_expression(p));
  if (p.consume(TT::Limit)) f.limit = TRY(parse_expression(p));
  TRY(expect_token(p, TT::RParen));
  f.filter = TRY(parse_filter_clause(p));
  return ast::make_node(Kind::GroupConcat, std::move(f));
}

Result<void> parse_vertica_listagg_parameters(Parser& p, ast::ListAggFunc& f) {
  do {
    std::string name = TRY(parse_name(p));
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    TRY(expect_token(p, TT::Eq));
    ExprPtr value = TRY(parse_ternary_grown(p));
    if (name == "on_overflow") {
      const auto* lit = value->try_as<ast::Literal>();
      const auto* text = lit ? std::get_if<ast::Literal::String>(&lit->v) : nullptr;
      const std::string upper = text ? ascii_upper(text->value) : std::string();
      if (upper == "TRUNCATE") {
        f.on_overflow = ast::ListAggOverflow{ast::ListAggOverflow::Truncate{}};
      } else if (upper == "ERROR") {
        f.on_overflow = ast::ListAggOverflow{ast::ListAggOverflow::Error{}};
      } else {
        return std::unexpected(make_parse_error(p, "LISTAGG on_overflow must be 'ERROR' or 'TRUNCATE'"));
      }
    } else if (name == "max_length") {
      f.max_length = std::move(value);
    } else if (name == "separator") {
      f.separator = std::move(value);
    } else {
      return std::unexpected(make_parse_error(p, "Unknown LISTAGG parameter: " + name));
    }
  } while (p.consume(TT::Comma));
  return {};
}

Result<ExprPtr> parse_listagg(Parser& p) {
  ast::ListAggFunc f;
  if (p.is(DialectType::Vertica)) f.source_dialect = DialectType::Vertica;
  f.distinct = p.consume(TT::Distinct);
  f.this_ = TRY(parse_ternary_grown(p));
  if (p.consume(TT::Comma)) f.separator = TRY(parse_ternary_grown(p));
  // DuckDB orders inside the call, as its writer writes it.
  if (p.is(DialectType::DuckDB) && p.at(TT::Order) && p.peek_is(1, TT::By)) {
    p.index += 2;
    f.order_by = TRY(parse_ordered_expressions(p));
  }
  if (p.is(DialectType::Vertica) && p.at(TT::Using) && check_next_word(p, "PARAMETERS")) {
    p.index += 2;
    TRY_VOID(parse_vertica_listagg_parameters(p, f));
  }
  if (!f.on_overflow && p.consume(TT::On) && match_word(p, "OVERFLOW")) {
    if (match_word(p, "ERROR")) {
      f.on_overflow = ast::ListAggOverflow{ast::ListAggOverflow::Error{}};
    } else if (p.consume(TT::Truncate)) {
      ast::ListAggOverflow::Truncate t;
      if (p.at(TT::String)) t.filler = TRY(parse_expression(p));
      t.with_count = true;
      if (p.consume(TT::With)) {
        match_word(p, "COUNT");
      } else if (match_word(p, "WITHOUT")) {
        match_word(p, "COUNT");
        t.with_count = false;
      }
      f.on_overflow = ast::ListAggOverflow{std::move(t)};
    }
  }
  TRY(expect_token(p, TT::RParen));
  return ast::make_node(Kind::ListAgg, std::move(f));
}

Result<ExprPtr> parse_select_and_set_operations(Parser& p) {
  ExprPtr select = TRY(parse_select(p));
  return parse_set_operations(p, std::move(select));
}

Result<ExprPtr> parse_list_form(Parser& p, std::string_view name) {
  if (p.is(DialectType::Materialize) && p.at(TT::Select)) {
    ast::List list;
    list.expressions.push_back(TRY(parse_select_and_set_operations(p)));
    TRY(expect_token(p, TT::RParen));
    return ast::make_node(Kind::List, std::move(list));
  }
  const bool distinct = p.consume(TT::Distinct);
  std::vector<ExprPtr> args;
  if (!p.at(TT::RParen)) args = TRY(parse_function_arguments(p));
  std::vector<ast::Ordered> order;
  if (p.consume(TT::Order)) {
    TRY(expect_token(p, TT::By));
    order = TRY(parse_ordered_expressions(p));
  }
  ExprPtr limit;
  if (p.consume(TT::Limit)) limit = TRY(parse_expression(p));
  TRY(expect_token(p, TT::RParen));
  ExprPtr filter = TRY(parse_filter_clause(p));
  if (p.is(DialectType::DuckDB) || distinct || filter || limit || !order.empty())
    return make_aggregate_function(std::string(name), std::move(args), distinct, std::move(filter), std::move(order), std::move(limit));
  return make_function_expr(std::string(name), std::move(args));
}

Result<ExprPtr> parse_map_form(Parser& p, std::string_view name) {
  if (p.is(DialectType::Materialize) && p.at(TT::Select)) {
    ast::ToMap map;
    map.this_ = TRY(parse_select_and_set_operations(p));
    TRY(expect_token(p, TT::RParen));
    return ast::make_node(Kind::ToMap, std::move(map));
  }
  std::vector<ExprPtr> args;
  if (!p.at(TT::RParen)) args = TRY(parse_function_arguments(p));
  TRY(expect_token(p, TT::RParen));
  return make_function_expr(std::string(name), std::move(args));
}

Result<ExprPtr> parse_array_form(Parser& p, std::string_view name) {
  std::vector<ExprPtr> args;
  if (p.at(TT::LParen) && (p.peek_is(1, TT::Select) || p.peek_is(1, TT::With))) {
    ++p.index;
    ast::Subquery sub;
    sub.this_ = TRY(parse_statement(p));
    TRY(expect_token(p, TT::RParen));
    if (p.consume(TT::Limit)) sub.limit = ast::Limit{TRY(parse_expression(p)), false, {}};
    if (p.consume(TT::Offset)) {
      ast::Offset offset;
      offset.this_ = TRY(parse_expression(p));
      if (p.consume(TT::Row) || p.consume(TT::Rows)) offset.rows = true;
      sub.offset = std::move(offset);
    }
    args.push_back(ast::make_node(Kind::Subquery, std::move(sub)));
  } else if (p.at(TT::Select)) {
    args.push_back(TRY(parse_select_and_set_operations(p)));
  } else if (!p.at(TT::RParen)) {
    args = TRY(parse_function_arguments(p));
  }
  TRY(expect_token(p, TT::RParen));
  return make_function_expr(std::string(name), std::move(args));
}

// How each member of the aggregate family is read: by a reader of its own, or else as the
// shared node of `kind`. The rows follow kAggregateFamilyNames, whose row a call's registry
// entry holds.
struct AggregateForm {
  std::string_view name;  // the canonical name
  Kind kind;              // unused with a reader
  Result<ExprPtr> (*read)(Parser&, std::string_view name) = nullptr;
};

constexpr AggregateForm kAggregateForms[] = {
    {"COUNT", {}, parse_count},
    {"STRING_AGG", {}, [](Parser& p, std::string_view) { return parse_string_agg(p); }},
    {"GROUP_CONCAT", {}, [](Parser& p, std::string_view) { return parse_group_concat(p); }},
    {"LISTAGG", {}, [](Parser& p, std::string_view) { return parse_listagg(p); }},
    {"LIST", {}, parse_list_form},
    {"MAP", {}, parse_map_form},
    {"ARRAY", {}, parse_array_form},
    {"SUM", Kind::Sum},           {"AVG", Kind::Avg},             {"MIN", Kind::Min},
    {"MAX", Kind::Max},           {"MODE", Kind::Mode},           {"FIRST", Kind::First},
    {"LAST", Kind::Last},         {"ANY_VALUE", Kind::AnyValue},  {"STDDEV", Kind::Stddev},
    {"STDDEV_POP", Kind::StddevPop}, {"STDDEV_SAMP", Kind::StddevSamp}, {"VARIANCE", Kind::Variance},
    {"VAR_POP", Kind::VarPop},    {"VAR_SAMP", Kind::VarSamp},    {"MEDIAN", Kind::Median},
    {"ARRAY_AGG", Kind::ArrayAgg}, {"ARRAY_CONCAT_AGG", Kind::ArrayConcatAgg}, {"BOOL_AND", Kind::LogicalAnd},
    {"BOOL_OR", Kind::LogicalOr}, {"BIT_AND", Kind::BitwiseAndAgg}, {"BIT_OR", Kind::BitwiseOrAgg},
    {"BIT_XOR", Kind::BitwiseXorAgg}, {"APPROX_DISTINCT", Kind::ApproxDistinct},
    {"APPROX_COUNT_DISTINCT", Kind::ApproxCountDistinct},
};
static_assert(std::ranges::equal(kAggregateForms, kAggregateFamilyNames, {}, &AggregateForm::name),
              "the forms are not in the family's order");

}  // namespace

Result<ExprPtr> parse_aggregate_function(Parser& p, std::string_view name, std::string_view upper, const CanonicalFunctionSpec& spec) {
  const AggregateForm& form = kAggregateForms[spec.family_row];
  return form.read ? form.read(p, name) : parse_shared_aggregate(p, name, upper, spec.name, form.kind);
}

// --- generic calls ---

bool is_hana_aggregate(std::string_view name) noexcept {
  for (std::string_view n : {"DFT", "VAR", "AUTO_CORR", "NTH_VALUE", "CROSS_CORR", "CORR_SPEARMAN"})
    if (word_equals(name, n)) return true;
  return false;
}

// ASCII case folding for the aggregate test: full Unicode folding would matter only for
// non-ASCII names, which no set holds.
bool is_aggregate_call(const Parser& p, std::string_view name, bool quoted) {
  if (p.is(DialectType::HANA) && quoted) return false;
  return is_aggregate_function_name(name, NameCase::AnyAscii) ||
         (p.is(DialectType::DuckDB) && is_duckdb_extra_aggregate(name, NameCase::AnyAscii)) ||
         (p.is(DialectType::HANA) && is_hana_aggregate(name));
}

Result<std::vector<ExprPtr>> parse_generic_arguments(Parser& p, bool aggregate, bool& distinct) {
  std::vector<ExprPtr> args;
  if (p.at(TT::RParen)) return args;
  if (p.at(TT::Distinct)) {
    if (!p.peek_is(1, TT::RParen) && !p.peek_is(1, TT::Comma)) {
      ++p.index;
      distinct = true;
    }
    return parse_function_arguments(p);
  }
  if (p.at(TT::Star)) {
    if (ExprPtr like = TRY(parse_star_like_or_operand(p))) {
      args.push_back(std::move(like));
      return args;
    }
    if (check_next_word(p, "COLUMNS") && p.peek_is(2, TT::LParen)) return parse_function_arguments(p);
    ++p.index;
    args.push_back(TRY(parse_star_rest(p)));
    if (p.consume(TT::Comma)) {
      std::vector<ExprPtr> rest = TRY(parse_function_arguments(p));
      std::ranges::move(rest, std::back_inserter(args));
    }
    return args;
  }
  if (aggregate) p.consume(TT::All);
  return parse_function_arguments(p);
}

// ClickHouse SETTINGS inside a call: kept as the call's last argument, written back in place.
Result<ExprPtr> parse_call_settings(Parser& p) {
  ++p.index;
  ast::SettingsProperty settings;
  while ((!p.at_end() && is_name_kind(p.current_type())) || is_unreserved_keyword_token(p)) {
    const SourceToken& name = p.tokens[p.index++];
    ExprPtr setting = make_column(identifier_from_token(name));
    if (p.consume(TT::Eq)) {
      ExprPtr value = TRY(guarded_level(p, [&] { return parse_literal_or_parameter(p); }));
      setting = make_binary(Kind::Eq, std::move(setting), std::move(value));
    }
    settings.expressions.push_back(std::move(setting));
    if (!p.consume(TT::Comma)) break;
  }
  return ast::make_node(Kind::SettingsProperty, std::move(settings));
}

bool at_call_settings(const Parser& p) noexcept {
  return p.is(DialectType::ClickHouse) && p.at(TT::Settings) && (p.peek_is(1, TT::Identifier) || p.peek_is(1, TT::Var)) &&
         p.peek_is(2, TT::Eq);
}

// WITHIN GROUP spelled with word tokens; with FILTER after it the pair becomes one aggregate.
static Result<ExprPtr> parse_word_within_group(Parser& p, std::string_view name, ExprPtr aggregate) {
  TRY(expect_token(p, TT::LParen));
  TRY(expect_token(p, TT::Order));
  TRY(expect_token(p, TT::By));
  ast::WithinGroup within;
  within.this_ = std::move(aggregate);
  within.order_by = TRY(parse_ordered_expressions(p));
  TRY(expect_token(p, TT::RParen));
  ExprPtr group = ast::make_node(Kind::WithinGroup, std::move(within));
  ExprPtr filter = TRY(parse_filter_clause(p));
  if (!filter) return group;
  std::vector<ExprPtr> args;
  args.push_back(std::move(group));
  args.push_back(std::move(filter));
  return make_aggregate_function("__WITHIN_GROUP_" + std::string(name), std::move(args), false, {});
}

Result<ExprPtr> parse_generic_function_call(Parser& p, std::string_view name, bool quoted) {
  const bool aggregate = is_aggregate_call(p, name, quoted);
  bool distinct = false;
  std::vector<ExprPtr> args = TRY(parse_generic_arguments(p, aggregate, distinct));
  std::optional<bool> ignore_nulls;
  std::vector<ast::Ordered> order;
  ExprPtr limit;
  if (aggregate) {
    ignore_nulls = parse_null_treatment_inside(p);
    if (p.at(TT::Order) && p.peek_is(1, TT::By)) {
      p.index += 2;
      order = TRY(parse_ordered_expressions(p));
    }
    if (p.consume(TT::Limit)) limit = TRY(parse_ternary_grown(p));
  }
  if (at_call_settings(p)) args.push_back(TRY(parse_call_settings(p)));
  const SourceToken* close = TRY(expect_token(p, TT::RParen));
  if (match_word(p, "WITHIN") && match_word(p, "GROUP"))
    return parse_word_within_group(p, name, make_aggregate_function(std::string(name), std::move(args), distinct, {}));
  ExprPtr filter = TRY(parse_filter_clause(p));
  if (!ignore_nulls) ignore_nulls = parse_trailing_null_treatment(p);
  if (ignore_nulls || aggregate || filter) {
    ExprPtr node = make_aggregate_function(std::string(name), std::move(args), distinct, std::move(filter), std::move(order), std::move(limit));
    node->as<ast::AggregateFunction>().ignore_nulls = ignore_nulls;
    return node;
  }
  // Date-part unit arguments of date functions are not recognised yet; the arguments stay.
  ExprPtr node = ast::emplace_node<ast::Function>(Kind::Function);
  ast::Function& f = node->as<ast::Function>();
  f.name.append(name);  // into the empty name: cheaper than a general assignment
  f.args = std::move(args);
  f.distinct = distinct;
  f.quoted = quoted;
  if (!close->trailing_comments().empty()) f.trailing_comments = close->trailing_comments().items();
  return node;
}

bool is_hana_common_path_name(std::string_view upper) noexcept {
  for (std::string_view n : {"SUM", "MIN", "MAX", "AVG", "LAG", "CAST", "TRIM", "RANK", "LEAD", "COUNT", "NTILE", "EXTRACT",
                             "CUME_DIST", "ROW_NUMBER", "DENSE_RANK", "PERCENT_RANK"})
    if (upper == n) return true;
  return false;
}

namespace {

// --- parenthesized expressions ---

bool at_explain_statement(const Parser& p) noexcept {
  if (!p.at(TT::Var) || !word_equals(p.current_text(), "EXPLAIN")) return false;
  const SourceToken* next = p.peek();
  if (!next) return false;
  switch (next->token_type) {
    case TT::Create: case TT::Drop: case TT::Insert: case TT::Table: case TT::Alter: case TT::Select: case TT::Set:
    case TT::System:
      return true;
    default: break;
  }
  for (std::string_view w : {"AST", "PLAN", "QUERY", "SYNTAX", "CURRENT", "PIPELINE", "ESTIMATE"})
    if (word_equals(next->text_view(), w)) return true;
  return next->token_type == TT::Var && p.peek_is(2, TT::Eq);
}

// ClickHouse (a, b) -> ...: names separated by commas, then ")" and "->".
bool at_clickhouse_lambda_parameters(const Parser& p) noexcept {
  for (std::size_t i = p.index; i + 1 < p.tokens.size(); i += 2) {
    const TT name = p.tokens[i].token_type;
    if (!is_name_kind(name) && !tokens::is_keyword_type(name)) return false;
    const TT after = p.tokens[i + 1].token_type;
    if (after == TT::Comma) continue;
    return after == TT::RParen && i + 2 < p.tokens.size() && p.tokens[i + 2].token_type == TT::Arrow;
  }
  return false;
}

// PostgreSQL's family, SQLite, MySQL and TiDB have no lambdas: their -> is JSON extraction,
// also of a position (j -> 0).
bool arrow_is_json_only(const Parser& p) noexcept {
  constexpr DialectSet kNoLambdas{DialectType::SQLite, DialectType::MySQL, DialectType::TiDB};
  return p.options.dialect && (kPostgresDescendants.contains(*p.options.dialect) || kNoLambdas.contains(*p.options.dialect));
}

// DuckDB's -> makes a lambda only as a call's argument (list_transform(l, x -> x + 1)); anywhere
// else, (j)->k included, it extracts from JSON.
bool arrow_extracts_outside_arguments(const Parser& p) noexcept { return arrow_is_json_only(p) || p.is(DialectType::DuckDB); }

// The dialects whose -> extracts from JSON.
bool has_json_arrow(const Parser& p) noexcept {
  constexpr DialectSet kJsonArrows{DialectType::MySQL, DialectType::TiDB, DialectType::StarRocks, DialectType::DuckDB};
  return arrow_is_json_only(p) || (p.options.dialect && kJsonArrows.contains(*p.options.dialect));
}

ExprPtr make_lambda(std::vector<ast::Identifier> parameters, ExprPtr body) {
  ast::LambdaExpr l;
  l.parameters = std::move(parameters);
  l.body = std::move(body);
  return ast::make_node(Kind::Lambda, std::move(l));
}

std::optional<ast::Identifier> expression_to_identifier(ExprPtr& e) {
  if (e->kind() == Kind::Identifier) return std::move(e->as<ast::Identifier>());
  if (e->kind() == Kind::Column) return std::move(e->as<ast::Column>().name);
  return std::nullopt;
}

Result<ast::Identifier> lambda_parameter(const Parser& p, ExprPtr& e) {
  if (auto id = expression_to_identifier(e)) return std::move(*id);
  return std::unexpected(make_parse_error(p, "Expected identifier as lambda parameter"));
}

// AS after a tuple belongs to an enclosing CAST(... AS type) when a type follows it, and to
// the statement when a column list follows it: (1, 2) AS (a, b).
bool as_belongs_to_enclosing(const Parser& p) noexcept {
  const SourceToken* first = p.peek(1);
  const SourceToken* second = p.peek(2);
  if (first && first->token_type == TT::LParen) return true;
  if (!first || !second) return false;
  const TT a = first->token_type, b = second->token_type;
  const bool type_call = (a == TT::Identifier || a == TT::Var || a == TT::Nullable || a == TT::Array || a == TT::Struct) &&
                         (b == TT::LParen || b == TT::Lt);
  const bool bare_type = (a == TT::Identifier || a == TT::Var || tokens::is_keyword_type(a)) && b == TT::RParen;
  return type_call || bare_type;
}

// Whether the parenthesis at `open` begins a list item (SELECT (a, b) AS x, f((a, b) AS x)): the
// AS after an operand of an operator (a + (b, c) AS x) names the whole item instead.
bool opens_an_item(const Parser& p, std::size_t open) noexcept {
  if (open == 0) return true;
  switch (p.tokens[open - 1].token_type) {
    case TT::Select: case TT::Comma: case TT::LParen: case TT::Distinct: case TT::All: return true;
    default: return false;
  }
}

// ORDER BY, LIMIT and OFFSET after a parenthesized set operation; `always_wrap` keeps the
// Subquery even when none is written.
Result<ExprPtr> parse_set_operation_tail(Parser& p, ExprPtr operation, bool always_wrap) {
  ast::Subquery sub;
  if (p.at(TT::Order)) {
    TRY(expect_token(p, TT::Order));
    TRY(expect_token(p, TT::By));
    sub.order_by = TRY(parse_order_by_items(p, false));
  }
  if (p.consume(TT::Limit)) sub.limit = ast::Limit{TRY(parse_expression(p)), false, {}};
  if (p.consume(TT::Offset)) sub.offset = ast::Offset{TRY(parse_expression(p)), std::nullopt};
  if (!always_wrap && !sub.order_by.has_value() && !sub.limit.has_value() && !sub.offset.has_value()) return operation;
  sub.this_ = std::move(operation);
  return ast::make_node(Kind::Subquery, std::move(sub));
}

// `explain`: the statement is kept as raw text up to the closing parenthesis.
Result<ExprPtr> parse_parenthesized_statement_operand(Parser& p, std::vector<std::string>& open_comments, bool explain) {
  const std::size_t open = p.index - 1;
  // The comments before the statement's first token were taken with those after "(", which
  // the statement reads from "(" itself: given back, its first token keeps them.
  if (const std::size_t after_open = p.tokens[open].trailing_comments().size(); open_comments.size() > after_open)
    p.tokens[p.index].set_comments({open_comments.begin() + static_cast<std::ptrdiff_t>(after_open), open_comments.end()});
  open_comments.clear();
  ast::Subquery sub;
  sub.this_ = explain ? parse_raw_command(p) : TRY(parse_statement(p));
  if (p.consume(TT::Limit)) {
    sub.limit = ast::Limit{TRY(parse_ternary_grown(p)), false, {}};
    if (p.consume(TT::Offset)) sub.offset = ast::Offset{TRY(parse_ternary_grown(p)), std::nullopt};
  }
  sub.modifiers_inside = sub.limit.has_value();
  TRY(expect_token(p, TT::RParen));
  sub.trailing_comments = previous_token_trailing_comments(p);
  ExprPtr result = ast::make_node(Kind::Subquery, std::move(sub));
  if (set_operator_continues_parenthesized_query(p, open)) result = TRY(parse_set_operations(p, std::move(result)));
  if (result->kind() == Kind::Union || result->kind() == Kind::Intersect || result->kind() == Kind::Except)
    result = TRY(parse_set_operation_tail(p, std::move(result), false));
  return parse_postfix_operators(p, std::move(result));
}

// PostgreSQL reads no comma before a row's ")": (100, ) is its error, never the value 100.
Result<void> refuse_closing_comma(const Parser& p) {
  if (p.at(TT::RParen) && p.is_any(DialectType::PostgreSQL, DialectType::Redshift))
    return std::unexpected(make_parse_error(p, "Expected an expression after the comma"));
  return {};
}

Result<ExprPtr> parse_tuple_rest(Parser& p, ExprPtr first, bool alias_by_name) {
  ast::Tuple tuple;
  tuple.expressions.push_back(std::move(first));
  TRY_VOID(refuse_closing_comma(p));
  while (!p.at(TT::RParen)) {
    // A literal or a nested tuple keeps no comment of its own: the one after it stays with it.
    ExprPtr element = with_unheld_trailing_comments(p, TRY(parse_ternary_grown(p)));
    if (p.consume(TT::As))
      element = make_alias(std::move(element), alias_by_name ? make_identifier(TRY(parse_name(p))) : TRY(parse_identifier(p)));
    tuple.expressions.push_back(std::move(element));
    if (!p.consume(TT::Comma)) break;
    TRY_VOID(refuse_closing_comma(p));
  }
  TRY(expect_token(p, TT::RParen));
  return ast::make_node(Kind::Tuple, std::move(tuple));
}

// Built in the node's own storage, and the comments only when there are some: most
// parentheses have none.
ExprPtr make_paren(ExprPtr inner, std::vector<std::string>&& comments) {
  ExprPtr node = ast::emplace_node<ast::Paren>(Kind::Paren);
  ast::Paren& paren = node->as<ast::Paren>();
  paren.this_ = std::move(inner);
  if (!comments.empty()) paren.trailing_comments = std::move(comments);
  return node;
}

// The comments after "(" and after ")" of a parenthesised operand, in that order.
std::vector<std::string>& append_closing_comments(const Parser& p, std::vector<std::string>& open_comments) {
  if (std::vector<std::string> closing = previous_token_trailing_comments(p); !closing.empty())
    open_comments.insert(open_comments.end(), closing.begin(), closing.end());
  return open_comments;
}

// ClickHouse lets an operator follow an argument alias: f(a AS b + 1) is (a AS b) + 1.
Result<ExprPtr> parse_clickhouse_alias_operator(Parser& p, ExprPtr alias) {
  static constexpr std::pair<TT, Kind> kOperators[] = {
      {TT::Dash, Kind::Sub}, {TT::Plus, Kind::Add}, {TT::Star, Kind::Mul},   {TT::Slash, Kind::Div}, {TT::Percent, Kind::Mod},
      {TT::Eq, Kind::Eq},    {TT::Neq, Kind::Neq},  {TT::Lt, Kind::Lt},      {TT::Lte, Kind::Lte},   {TT::Gt, Kind::Gt},
      {TT::Gte, Kind::Gte},  {TT::And, Kind::And},  {TT::Or, Kind::Or},
  };
  const SourceToken* t = p.current_or_last();
  const TT type = t ? t->token_type : TT::Eof;
  const auto* op = std::ranges::find(kOperators, type, &std::pair<TT, Kind>::first);
  if (op != std::end(kOperators)) {
    TRY(advance_token(p));
    ExprPtr right = TRY(parse_ternary_grown(p));
    return make_binary(op->second, std::move(alias), std::move(right));
  }
  // A predicate after the alias takes the alias as its left side rather than being dropped.
  if (type == TT::Not || type == TT::Is || type == TT::Like || type == TT::In || type == TT::Between)
    return parse_predicate_operators(p, std::move(alias), {});
  return alias;
}

}  // namespace

// --- argument lists ---

// Room for the arguments most calls have, taken at once: growing one by one costs a new block
// and a move for each of the first few.
constexpr std::size_t kUsualArgumentCount = 4;

Result<std::vector<ExprPtr>> parse_argument_expressions(Parser& p, std::size_t expected_count) {
  std::vector<ExprPtr> args;
  args.reserve(std::max(expected_count, kUsualArgumentCount));
  for (;;) {
    ExprPtr argument = TRY(parse_star_like_or_operand(p));
    if (!argument) {
      // name := value and name => value; a name is one token here.
      const bool named = p.peek_is(1, TT::ColonEq) || p.peek_is(1, TT::FArrow);
      if (named && ((!p.at_end() && is_name_kind(p.current_type())) || is_unreserved_keyword_token(p))) {
        ast::NamedArgument arg;
        arg.name = TRY(parse_identifier(p));
        const bool colon = p.at(TT::ColonEq);
        ++p.index;
        arg.value_ = TRY(parse_ternary_grown(p));
        arg.separator = colon ? ast::NamedArgSeparator::ColonEq : ast::NamedArgSeparator::DArrow;
        argument = ast::make_node(Kind::NamedArgument, std::move(arg));
      } else {
        argument = TRY(parse_argument(p));
      }
    }
    if (p.at(TT::As)) {
      ++p.index;
      const bool name = (!p.at_end() && is_name_kind(p.current_type())) || is_unreserved_keyword_token(p) ||
                        (p.is(DialectType::ClickHouse) && current_token_is_keyword(p));
      if (name) {
        argument = make_alias(std::move(argument), TRY(parse_identifier(p)));
        if (p.is(DialectType::ClickHouse)) argument = TRY(parse_clickhouse_alias_operator(p, std::move(argument)));
      } else {
        --p.index;
      }
    }
    // A comment after an argument's last token stays with it, whatever its kind.
    args.push_back(with_unheld_trailing_comments(p, std::move(argument)));
    if (!p.consume(TT::Comma)) return args;
    if (p.is(DialectType::ClickHouse) && p.at(TT::RParen)) return args;
  }
}

Result<std::vector<ExprPtr>> parse_function_arguments(Parser& p) {
  std::vector<ExprPtr> args;
  args.reserve(kUsualArgumentCount);
  for (;;) {
    if (p.is(DialectType::ClickHouse) && (p.at(TT::Select) || p.at(TT::With))) {
      args.push_back(TRY(parse_statement(p)));
      if (p.consume(TT::Comma)) continue;
      break;
    }
    if (at_call_settings(p)) break;
    // A comment after an argument's last token stays with it: the readers of typed calls
    // (IF, COALESCE, ...) do not take one after their closing parenthesis.
    args.push_back(with_unheld_trailing_comments(p, TRY(parse_function_argument(p))));
    // f(a,,b) is refused: read as f(a, b) it would move every later argument by one.
    if (!p.consume(TT::Comma)) break;
  }
  if (at_call_settings(p)) args.push_back(TRY(parse_call_settings(p)));
  return args;
}

// After a name, :=, => or -> make it a named argument or a lambda, and a type word a typed
// lambda parameter; any other token leaves the name to the expression.
// After the name: a type name (a typed lambda parameter), a data type token, := , -> or =>.
static bool typed_name_follows(Parser& p) {
  ++p.index;
  const bool typed = !p.at_end() && !p.at(TT::FArrow) && !p.at(TT::ColonEq) &&
                     (tokens::type_token_set().contains(p.current_type()) || current_is_type_name(p));
  --p.index;
  return typed;
}
static bool name_form_follows(Parser& p) {
  const SourceToken* next = p.peek();
  if (!next) return false;
  const TT t = next->token_type;
  // Where -> only extracts from JSON, f(j -> 'k') is a call of an extraction, never a lambda;
  // where it also extracts, f(j -> '$.k') is one too, as name -> 'text' is outside arguments.
  const bool path_follows = has_json_arrow(p) && (p.peek_is(2, TT::String) || p.peek_is(2, TT::TripleDoubleQuotedString) ||
                                                  p.peek_is(2, TT::TripleSingleQuotedString));
  const bool lambda = t == TT::Arrow && !arrow_is_json_only(p) && !path_follows;
  return t == TT::ColonEq || lambda || t == TT::FArrow || typed_name_follows(p);
}

Result<ExprPtr> parse_function_argument(Parser& p) {
  // A plain argument before "," or ")" is none of the forms below: each needs a token more.
  const std::size_t end = simple_operand_end(p);
  if (closes_plain_argument(p, end)) return with_unheld_trailing_comments(p, TRY(parse_simple_operand(p, end)));
  ExprPtr result;
  if (p.is(DialectType::HANA) && check_word(p, "PLACEHOLDER") && p.peek_is(1, TT::Dot)) {
    p.index += 2;
    ast::ViewParameter view;
    view.source_dialect = DialectType::HANA;
    view.name = TRY(parse_identifier_strict(p));
    TRY(expect_token(p, TT::FArrow));
    view.value_ = TRY(parse_ternary_grown(p));
    return ast::make_node(Kind::ViewParameter, std::move(view));
  }
  const bool table_word = p.at(TT::Table) || (!p.at_end() && word_equals(p.current_text(), "MODEL"));
  const SourceToken* after = p.peek();
  const bool table_argument = table_word && after && after->token_type != TT::ColonEq && after->token_type != TT::FArrow;
  if (table_argument) {
    const std::size_t start = p.index;
    ast::TableArgument argument;
    argument.prefix = ascii_upper(p.tokens[p.index++].text_view());
    argument.this_ = TRY(parse_dotted_path(p));
    if (argument.this_) {
      result = ast::make_node(Kind::TableArgument, std::move(argument));
    } else {
      p.index = start;
      result = TRY(with_stack_growth([&] { return parse_expression(p); }));
    }
  }
  // DuckDB's (x) -> body, a lambda only here.
  if (p.is(DialectType::DuckDB) && p.at(TT::LParen) && p.peek(1) && is_name_kind(p.peek(1)->token_type) &&
      p.peek_is(2, TT::RParen) && p.peek_is(3, TT::Arrow)) {
    const SourceToken& name = p.tokens[p.index + 1];
    p.index += 4;
    return make_lambda({identifier_from_token(name)}, TRY(parse_ternary_grown(p)));
  }
  const bool name_form =
      !result && !p.at_end() && (is_name_kind(p.current_type()) || is_unreserved_keyword_token(p)) && name_form_follows(p);
  if (name_form) {
    const std::size_t start = p.index;
    const bool typed_name = typed_name_follows(p);
    const SourceToken& name = p.tokens[p.index++];
    const bool variadic = p.is_any(DialectType::PostgreSQL, DialectType::Redshift) && word_equals(name.text_view(), "VARIADIC");
    const bool typed_parameter = !variadic && typed_name;
    if (typed_parameter) {
      // name TYPE -> body; without the arrow the name is a plain expression.
      ast::DataType type = TRY(parse_data_type_guarded(p));
      if (!arrow_is_json_only(p) && p.consume(TT::Arrow)) {
        ast::LambdaExpr lambda;
        lambda.parameters.push_back(identifier_from_token(name));
        lambda.body = TRY(parse_ternary_grown(p));
        lambda.parameter_types.emplace_back(std::move(type));
        result = ast::make_node(Kind::Lambda, std::move(lambda));
      } else {
        p.index = start;
      }
    } else if (!variadic && p.consume(TT::ColonEq)) {
      ast::NamedArgument named;
      named.name = identifier_from_token(name);
      named.value_ = TRY(parse_ternary_grown(p));
      named.separator = ast::NamedArgSeparator::ColonEq;
      result = ast::make_node(Kind::NamedArgument, std::move(named));
    } else if (!variadic && !arrow_is_json_only(p) && p.consume(TT::Arrow)) {
      ExprPtr body = TRY(parse_ternary_grown(p));
      result = make_lambda({identifier_from_token(name)}, std::move(body));
    } else if (!variadic && p.consume(TT::FArrow)) {
      ast::NamedArgument named;
      named.name = identifier_from_token(name);
      named.value_ = p.is(DialectType::Snowflake) && (p.at(TT::Select) || p.at(TT::With)) ? TRY(parse_statement(p)) : TRY(parse_ternary_grown(p));
      named.separator = ast::NamedArgSeparator::DArrow;
      result = ast::make_node(Kind::NamedArgument, std::move(named));
    } else {
      p.index = start;
    }
  }
  // A name form given back may have moved comments: the operand's end is taken again.
  if (!result) result = TRY(name_form ? parse_ternary_grown(p) : parse_ternary_grown_from(p, end));
  if (p.is(DialectType::ClickHouse)) {
    const SourceToken* name = p.peek(1);
    const SourceToken* third = p.peek(2);
    // The comments between the argument and its alias stay with the argument.
    if (p.at(TT::As) && name && (is_name_kind(name->token_type) || tokens::is_keyword_type(name->token_type)) && third &&
        (third->token_type == TT::Comma || third->token_type == TT::RParen)) {
      result = with_unheld_trailing_comments(p, std::move(result));
      ++p.index;
      const SourceToken& n = p.tokens[p.index++];
      result = make_alias(std::move(result), identifier_from_token(n));
    } else if ((p.at(TT::Identifier) || p.at(TT::Var)) && p.peek()) {
      // An implicit alias: a bare name right before ")", ",", FOR, FROM or AS.
      const TT follow = p.peek()->token_type;
      if (follow == TT::RParen || follow == TT::Comma || follow == TT::For || follow == TT::From || follow == TT::As) {
        result = with_unheld_trailing_comments(p, std::move(result));
        result = make_alias(std::move(result), make_identifier(std::string(p.tokens[p.index++].text_view())));
      }
    }
  }
  return with_unheld_trailing_comments(p, std::move(result));
}

namespace {

Result<std::string> star_exclude_name(Parser& p) {
  if (p.at(TT::String) || is_unreserved_keyword_token(p)) return std::string(p.tokens[p.index++].text_view());
  return expect_name_text(p);
}

Result<ast::Identifier> spanned_star_exclude_name(Parser& p) {
  return parse_spanned_identifier(p, [](Parser& q) { return star_exclude_name(q); });
}

// The names after EXCEPT or EXCLUDE (the keyword consumed): (a, t.b) or, unparenthesized, one
// name (in ClickHouse several, separated by commas).
Result<std::vector<ast::Identifier>> parse_star_except_names(Parser& p) {
  match_word(p, "STRICT");
  std::vector<ast::Identifier> names;
  if (p.consume(TT::LParen)) {
    do {
      const SourceToken* first = p.current_or_last();
      const std::uint64_t start = first ? first->span.start : 0;
      const bool quoted = p.at(TT::QuotedIdentifier);
      std::string text = TRY(star_exclude_name(p));
      const bool dotted = p.consume(TT::Dot);
      if (dotted) {
        // The two names are kept as one dotted name: a dot inside either would read back as a third.
        const bool second_quoted = p.at(TT::QuotedIdentifier);
        std::string second = is_unreserved_keyword_token(p) ? std::string(p.tokens[p.index++].text_view()) : TRY(expect_name_text(p));
        if ((quoted && text.find('.') != std::string::npos) || (second_quoted && second.find('.') != std::string::npos))
          return std::unexpected(make_parse_error(p, "A quoted name holding a dot cannot be one part of a name in a star's EXCEPT list"));
        text += '.';
        text += second;
      }
      ast::Identifier id = make_identifier(std::move(text));
      id.quoted = quoted && !dotted;
      const SourceToken* last = p.previous();
      id.span = ast::Span{start, last->span.end, last->span.line, last->span.column};
      names.push_back(std::move(id));
    } while (p.consume(TT::Comma));
    TRY(expect_token(p, TT::RParen));
    return names;
  }
  names.push_back(TRY(spanned_star_exclude_name(p)));
  while (p.is(DialectType::ClickHouse) && p.at(TT::Comma) && p.peek() &&
         (p.peek()->token_type == TT::String || is_name_kind(p.peek()->token_type))) {
    ++p.index;
    names.push_back(TRY(spanned_star_exclude_name(p)));
  }
  return names;
}

// The items after REPLACE (the keyword consumed): (expr AS name, ...), or in ClickHouse one item.
Result<std::vector<ast::Alias>> parse_star_replace_items(Parser& p) {
  match_word(p, "STRICT");
  auto replace_item = [&]() -> Result<ast::Alias> {
    ast::Alias alias;
    alias.this_ = TRY(parse_ternary_grown(p));
    TRY(expect_token(p, TT::As));
    alias.alias = TRY(parse_spanned_identifier(p, parse_name));
    return alias;
  };
  std::vector<ast::Alias> items;
  if (p.consume(TT::LParen)) {
    do items.push_back(TRY(replace_item()));
    while (p.consume(TT::Comma));
    TRY(expect_token(p, TT::RParen));
  } else if (p.is(DialectType::ClickHouse)) {
    items.push_back(TRY(replace_item()));
  } else {
    return std::unexpected(make_parse_error(p, "Expected LParen after REPLACE"));
  }
  return items;
}

}  // namespace

Result<ExprPtr> parse_star_modifiers(Parser& p, std::optional<ast::Identifier> table, std::vector<std::string> trailing_comments) {
  ast::Star star;
  star.table = std::move(table);
  star.trailing_comments = std::move(trailing_comments);
  // The writer puts a star's comments right after it, where they read back; before a modifier
  // the star holds them (the star just read), and those after each modifier list too, which no
  // node holds.
  const bool modified = p.at(TT::Exclude) || p.at(TT::Except) || p.at(TT::Replace) || p.at(TT::Rename);
  if (modified && star.trailing_comments.empty()) star.trailing_comments = previous_token_trailing_comments(p);
  const auto keep_comments_after_list = [&] {
    const std::vector<std::string> after = previous_token_trailing_comments(p);
    star.trailing_comments.insert(star.trailing_comments.end(), after.begin(), after.end());
  };
  if (p.consume(TT::Exclude) || p.consume(TT::Except)) {
    star.except = TRY(parse_star_except_names(p));
    keep_comments_after_list();
  }
  if (p.consume(TT::Replace)) {
    star.replace = TRY(parse_star_replace_items(p));
    keep_comments_after_list();
  }
  if (p.consume(TT::Rename)) {
    auto rename_pair = [&]() -> Result<std::tuple<ast::Identifier, ast::Identifier>> {
      ast::Identifier from = TRY(parse_spanned_identifier(p, expect_name_text));
      TRY(expect_token(p, TT::As));
      ast::Identifier to = TRY(parse_spanned_identifier(p, expect_name_text));
      return std::tuple{std::move(from), std::move(to)};
    };
    std::vector<std::tuple<ast::Identifier, ast::Identifier>> pairs;
    if (p.consume(TT::LParen)) {
      do pairs.push_back(TRY(rename_pair()));
      while (p.consume(TT::Comma));
      TRY(expect_token(p, TT::RParen));
    } else {
      pairs.push_back(TRY(rename_pair()));
    }
    star.rename = std::move(pairs);
    keep_comments_after_list();
  }
  return ast::make_node(Kind::Star, std::move(star));
}

Result<ExprPtr> parse_star_rest(Parser& p) {
  // A star with no modifiers keeps the comments after it.
  return parse_star_modifiers(p, std::nullopt, previous_token_trailing_comments(p));
}

// ClickHouse transformers apply in the order written. A star keeps one EXCEPT list before one
// REPLACE list, which is the order they are written back in; a list with no such place (after
// APPLY, after COLUMNS(...), a second one, EXCEPT after REPLACE) is refused, never dropped.
Result<ExprPtr> parse_clickhouse_column_modifiers(Parser& p, ExprPtr item) {
  for (;;) {
    if (p.at(TT::Apply)) {
      item = TRY(parse_apply_chain(p, std::move(item)));
      continue;
    }
    const bool except = p.at(TT::Except) || p.at(TT::Exclude);
    if (!except && !p.at(TT::Replace)) return item;
    ast::Star* star = item->kind() == Kind::Star ? &item->as<ast::Star>() : nullptr;
    if (!star || star->replace || (except && star->except))
      return std::unexpected(make_parse_error(p, "EXCEPT or REPLACE here is not supported: write it once, directly after the star"));
    ++p.index;
    if (except) {
      star->except = TRY(parse_star_except_names(p));
    } else {
      star->replace = TRY(parse_star_replace_items(p));
    }
  }
}

// --- calls ---

namespace {

// A call read by a parser of its own keeps the comments after its ")" as the generic call does,
// and those before it, which no argument after them takes (F(/* c */)), with them.
void keep_closing_comments(Parser& p, ast::Expression& call) {
  // A ")" the parser supplied (a ClickHouse statement cut short) has no comments after it: those
  // of the token before are the call's that token closed.
  if (p.index == 0 || p.synthetic_close_index == p.index) return;
  const SourceToken& close = p.tokens[p.index - 1];
  if (close.token_type != TT::RParen) return;
  if (call.kind() == Kind::Function) {
    auto& f = call.as<ast::Function>();
    if (!f.trailing_comments.empty()) return;
    carry_comments_out_of_empty_parentheses(p);
    if (!close.trailing_comments().empty()) f.trailing_comments = close.trailing_comments().items();
  } else if (call.try_as<ast::Cast>() && call.as<ast::Cast>().trailing_comments.empty()) {
    // A call read as a cast (MySQL's CONVERT(x, type)) keeps them as CAST(...) does.
    call.as<ast::Cast>().trailing_comments = close.trailing_comments().items();
  }
}

// The comments among a call's tokens that no node holds, then those at its ")": a text without
// comments has none to place.
void keep_call_comments(Parser& p, std::size_t name_index, ast::Expression& call) {
  if (!p.text_has_comments) return;
  carry_unheld_comments_to_end(p, name_index, call);
  keep_closing_comments(p, call);
}

// A call's name upper-cased: on the stack for the usual short names, so that looking it up
// costs no string of its own.
class UpperName {
 public:
  explicit UpperName(std::string_view text) {
    if (text.size() > sizeof(small_)) {
      large_ = ascii_upper(text);
      view_ = large_;
      return;
    }
    for (std::size_t i = 0; i < text.size(); ++i)
      small_[i] = text[i] >= 'a' && text[i] <= 'z' ? static_cast<char>(text[i] - 'a' + 'A') : text[i];
    view_ = std::string_view(small_, text.size());
  }
  UpperName(const UpperName&) = delete;
  UpperName& operator=(const UpperName&) = delete;
  std::string_view view() const noexcept { return view_; }

 private:
  char small_[40];
  std::string large_;
  std::string_view view_;
};

}  // namespace

Result<ExprPtr> parse_function_call(Parser& p) {
  const SourceToken& first = *p.current();
  const std::string_view text = first.text_view();
  const bool quoted = first.token_type == TT::QuotedIdentifier;
  const bool bare = !p.peek_is(1, TT::LParen) && !p.peek_is(1, TT::Dot);
  // A quoted name standing alone is a column, never a call without parentheses.
  if (bare && !quoted && at_bare_user(p)) {
    std::vector<std::string> comments = p.tokens[p.index++].trailing_comments();
    ExprPtr user = ast::make_node(Kind::CurrentUser, ast::CurrentUser{});
    return parse_postfix_operators(p, comments.empty() ? std::move(user) : make_annotated(std::move(user), std::move(comments)));
  }
  if (bare && !quoted) {
    const bool hana_reserved = p.is(DialectType::HANA) && is_hana_reserved_name(text);
    const bool niladic = is_niladic_function_name(text, NameCase::AnyAscii) &&
                         !(p.is(DialectType::ClickHouse) && word_equals(text, "CURRENT_TIMESTAMP"));
    if (hana_reserved || niladic) {
      ++p.index;
      ast::Function f;
      f.name = std::string(text);
      f.no_parens = true;
      f.trailing_comments = previous_token_trailing_comments(p);
      if (hana_reserved) {
        f.source_dialect = DialectType::HANA;
        return ast::make_node(Kind::Function, std::move(f));
      }
      return parse_postfix_operators(p, ast::make_node(Kind::Function, std::move(f)));
    }
  }
  const std::size_t name_index = p.index++;  // the name: an Identifier, Var or QuotedIdentifier
  if (p.at(TT::LParen) && !(p.is(DialectType::Teradata) && p.peek_is(1, TT::Format))) {
    ++p.index;
    carry_comments_past_call_name(p, name_index);
    // DISTINCT builds no node either: the argument after it takes them.
    if (p.at(TT::Distinct) && !p.current()->comments().empty() && p.index + 1 < p.token_count) {
      ++p.index;
      carry_comments_forward(p);
      --p.index;
    }
    const UpperName upper_name(text);
    const std::string_view n = upper_name.view();
    if (p.is(DialectType::ClickHouse) && is_clickhouse_overlay_name(n)) {
      ExprPtr call = TRY(parse_keyword_separated_arguments(p, text, quoted, n));
      carry_unheld_comments_to_end(p, name_index, *call);
      return parse_function_call_suffixes(p, std::move(call));
    }
    if (p.is(DialectType::ClickHouse) && is_bit_aggregate_name(canonical_function_name(n))) {
      ExprPtr chain = TRY(parse_clickhouse_bit_chain(p, text, quoted));
      return parse_function_call_suffixes(p, std::move(chain));
    }
    ExprPtr call = TRY(parse_typed_or_parametric_call(p, text, n, quoted));
    if (call->kind() == Kind::Function) TRY_VOID(refuse_current_precision(p, call->as<ast::Function>()));
    keep_call_comments(p, name_index, *call);
    if (p.is(DialectType::Snowflake) && n == "IDENTIFIER" && p.at(TT::LParen)) {
      // IDENTIFIER('f')(args): the function named by the IDENTIFIER expression as written.
      ast::Function named;
      named.name = p.source ? source_slice(p, p.tokens[name_index].span.start, p.tokens[p.index - 1].span.end)
                            : join_token_texts(p, name_index, p.index);
      ++p.index;
      if (!p.at(TT::RParen)) named.args = TRY(parse_cast_arguments(p));
      TRY(expect_token(p, TT::RParen));
      call = ast::make_node(Kind::Function, std::move(named));
    }
    return parse_function_call_suffixes(p, std::move(call));
  }
  if (p.at(TT::Dot)) return parse_qualified_name(p, first, quoted);
  if (!quoted && (p.is(DialectType::Oracle) || !p.options.dialect)) {
    for (const auto& [word, kind] : kPseudocolumns)
      if (word_equals(text, word)) return ast::make_node(Kind::Pseudocolumn, ast::Pseudocolumn{kind});
  }
  // name -> 'text' (in any string quotes) is a JSON path, not a lambda.
  const bool string_follows = p.peek_is(1, TT::String) || p.peek_is(1, TT::TripleDoubleQuotedString) ||
                              p.peek_is(1, TT::TripleSingleQuotedString);
  if (p.at(TT::Arrow) && !arrow_extracts_outside_arguments(p) && !string_follows) {
    ++p.index;
    ExprPtr body = TRY(parse_expression(p));
    return make_lambda({identifier_from_token(first, quoted)}, std::move(body));
  }
  return parse_postfix_operators(p, make_token_column(first, quoted));
}

// The forms that keep the comments after "(" take them from `open_comments`.
Result<ExprPtr> parse_parenthesized_form(Parser& p, std::vector<std::string>& open_comments) {
  if (p.at(TT::Values)) {
    ast::Subquery sub;
    sub.this_ = TRY(parse_values_rows(p, true));
    TRY(expect_token(p, TT::RParen));
    sub.trailing_comments = previous_token_trailing_comments(p);
    return ast::make_node(Kind::Subquery, std::move(sub));
  }
  if (at_explain_statement(p)) return parse_parenthesized_statement_operand(p, open_comments, true);
  if (p.consume(TT::RParen)) {
    if (p.consume(TT::Arrow) || p.consume(TT::FArrow)) return make_lambda({}, TRY(parse_ternary_grown(p)));
    ExprPtr empty = ast::make_node(Kind::Tuple, ast::Tuple{});
    // () /* c */ AS x keeps its comment before AS, as (a, b) /* c */ AS x does.
    if (p.at(TT::As) && opens_an_item(p, p.index - 2)) empty = with_unheld_trailing_comments(p, std::move(empty));
    return parse_postfix_operators(p, std::move(empty));
  }
  if (p.is(DialectType::ClickHouse) && at_clickhouse_lambda_parameters(p)) {
    std::vector<ast::Identifier> parameters;
    do {
      const SourceToken& name = p.tokens[p.index++];
      parameters.push_back(identifier_from_token(name));
    } while (p.consume(TT::Comma));
    TRY(expect_token(p, TT::RParen));
    TRY(expect_token(p, TT::Arrow));
    return make_lambda(std::move(parameters), TRY(parse_expression(p)));
  }
  if (p.at(TT::Select) || p.at(TT::With) || p.at(TT::From) || at_table_query(p))
    return parse_parenthesized_statement_operand(p, open_comments, false);
  const std::size_t open_index = p.index - 1;
  if (p.at(TT::LParen)) {
    // A nested tuple keeps no comment of its own: the one after it stays with it.
    ExprPtr inner = with_unheld_trailing_comments(p, TRY(parse_ternary_grown(p)));
    if (p.consume(TT::As)) inner = make_alias(std::move(inner), TRY(parse_alias_name(p)));
    if (p.consume(TT::Comma)) return parse_postfix_operators(p, TRY(parse_tuple_rest(p, std::move(inner), true)));
    TRY(expect_token(p, TT::RParen));
    std::vector<std::string>& comments = append_closing_comments(p, open_comments);
    if ((p.at(TT::Union) || p.at(TT::Intersect) || p.at(TT::Except)) && inner->kind() == Kind::Subquery &&
        set_operator_continues_parenthesized_query(p, open_index)) {
      ExprPtr operation = TRY(parse_set_operations(p, std::move(inner->as<ast::Subquery>().this_)));
      return parse_set_operation_tail(p, std::move(operation), true);
    }
    return parse_function_call_suffixes(p, make_paren(std::move(inner), std::exchange(comments, {})));
  }
  ExprPtr inner = TRY(parse_ternary_grown(p));
  if (p.consume(TT::As)) inner = make_alias(std::move(inner), TRY(parse_identifier(p)));
  if (p.at(TT::Comma)) inner = with_unheld_trailing_comments(p, std::move(inner));
  if (p.consume(TT::Comma)) {
    ExprPtr tuple;
    TRY_VOID(refuse_closing_comma(p));
    if (p.consume(TT::RParen)) {
      ast::Tuple single;
      single.expressions.push_back(std::move(inner));
      return parse_postfix_operators(p, ast::make_node(Kind::Tuple, std::move(single)));
    }
    tuple = TRY(parse_tuple_rest(p, std::move(inner), false));
    if (p.consume(TT::Arrow)) {
      ExprPtr body = TRY(parse_expression(p));
      std::vector<ast::Identifier> parameters;
      auto& elements = tuple->as<ast::Tuple>().expressions;
      for (ExprPtr& e : elements)
        if (auto id = expression_to_identifier(e)) parameters.push_back(std::move(*id));
      if (parameters.size() == elements.size()) return make_lambda(std::move(parameters), std::move(body));
      const SourceToken* last = p.previous();
      open_comments.clear();  // the text kept holds them
      return ast::make_node(Kind::Raw, ast::Raw{source_slice(p, p.tokens[open_index].span.start, last->span.end)});
    }
    if (p.at(TT::As) && !as_belongs_to_enclosing(p) && opens_an_item(p, open_index)) {
      tuple = with_unheld_trailing_comments(p, std::move(tuple));  // (a, b) /* c */ AS x
      ++p.index;
      // A quoted name keeps its quotes: bare, "Abc" would fold and "a b" split.
      const bool quoted = p.at(TT::QuotedIdentifier);
      ast::Identifier name = make_identifier(TRY(expect_name_text(p)));
      name.quoted = quoted;
      tuple = make_alias(std::move(tuple), std::move(name));
    }
    return parse_postfix_operators(p, std::move(tuple));
  }
  if (p.is(DialectType::ClickHouse) && p.consume(TT::Arrow)) {
    ast::Identifier parameter = TRY(lambda_parameter(p, inner));
    ExprPtr body = TRY(parse_expression(p));
    TRY(expect_token(p, TT::RParen));
    return make_paren(make_lambda({std::move(parameter)}, std::move(body)), {});
  }
  // A literal keeps no comment of its own: the one after it stays inside the parentheses.
  inner = with_unheld_trailing_comments(p, std::move(inner));
  TRY(expect_token(p, TT::RParen));
  // (j -> 'a') -> 'b' extracts again where -> is a JSON arrow: only a name before it can make
  // a lambda.
  const bool names_parameter = inner->kind() == Kind::Identifier || inner->kind() == Kind::Column;
  if ((names_parameter ? !arrow_extracts_outside_arguments(p) : !has_json_arrow(p)) && p.consume(TT::Arrow)) {
    ast::Identifier parameter = TRY(lambda_parameter(p, inner));
    return make_lambda({std::move(parameter)}, TRY(parse_expression(p)));
  }
  return parse_function_call_suffixes(p, make_paren(std::move(inner), std::exchange(append_closing_comments(p, open_comments), {})));
}

Result<ExprPtr> parse_parenthesized_expression(Parser& p, std::vector<std::string> open_comments) {
  ExprPtr node = TRY(parse_parenthesized_form(p, open_comments));
  // A tuple, a lambda or VALUES keeps none of its own: they are written after it.
  if (!open_comments.empty()) node = make_annotated(std::move(node), std::move(open_comments));
  return node;
}

Result<ExprPtr> parse_apply_chain(Parser& p, ExprPtr item) {
  while (p.consume(TT::Apply)) {
    ast::Apply apply;
    apply.this_ = std::move(item);
    const bool parenthesized = p.consume(TT::LParen);
    apply.expression = TRY(parse_ternary_grown(p));
    if (parenthesized) TRY(expect_token(p, TT::RParen));
    item = ast::make_node(Kind::Apply, std::move(apply));
  }
  return item;
}

}  // namespace trelvane::parser
