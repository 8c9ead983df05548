// PIVOT and UNPIVOT after a table factor, and the pivot statement (PIVOT source ON ... USING
// ... GROUP BY ...), which shares PIVOT's GROUP BY element. The same grammar in every dialect.
#include "parser/queries/table_suffixes.h"

#include "parser/core/names.h"
#include "parser/core/statement.h"
#include "parser/core/token_cursor.h"
#include "parser/expressions/bracket_literals.h"
#include "parser/expressions/expression.h"
#include "parser/queries/ordering.h"
#include "parser/types/data_types.h"

namespace trelvane::parser {
namespace {

// A query when SELECT starts here, otherwise an expression; null when neither parses.
Result<ExprPtr> parse_query_guarded(Parser& p) {
  // The query and the expression are both read inside one guarded_level call. Set operators after
  // the SELECT stay with it, so IN (SELECT 1 UNION SELECT 2) gives one item, not two.
  return guarded_level(p, [&]() -> Result<ExprPtr> {
    if (!p.at(TT::Select)) return try_parse_expression(p);
    ExprPtr select = TRY(parse_select(p));
    return parse_set_operations(p, std::move(select));
  });
}

ExprPtr make_name_alias(ExprPtr expression, std::string name) {
  ast::Alias alias;
  alias.this_ = std::move(expression);
  alias.alias = make_identifier(std::move(name));
  return ast::make_node(Kind::Alias, std::move(alias));
}

// item [AS alias] inside an IN list; null when no item parses here.
Result<ExprPtr> parse_in_list_item(Parser& p, std::string_view alias_message) {
  ExprPtr item = TRY(parse_query_guarded(p));
  // A null item goes back before AS is looked at, so the list loop in parse_item_list sees it and
  // stops there.
  if (!item || !p.consume(TT::As)) return item;
  // The alias is read as an expression, so a literal such as 1 or 'x' can stand here. That is why
  // the result is a PivotAlias holding two nodes, where make_name_alias builds an Alias around an
  // identifier.
  ExprPtr alias = TRY(parse_bitwise_expression(p));
  if (!alias) return std::unexpected(make_parse_error(p, std::string(alias_message)));
  return ast::make_node(Kind::PivotAlias, ast::PivotAlias{std::move(item), std::move(alias)});
}

// Items up to ")", separated by commas; a trailing comma is accepted. The cursor after "(".
template <class ReadItem>
Result<std::vector<ExprPtr>> parse_item_list(Parser& p, ReadItem&& read_item) {
  std::vector<ExprPtr> items;
  // Testing for ")" before each item is what accepts both () and (1, 2, ): after the last comma
  // the loop ends without asking for another item. A null item also ends it, and expect_token then
  // reports whatever stands in place of ")".
  while (!p.at(TT::RParen)) {
    ExprPtr item = TRY(read_item());
    if (!item) break;
    items.push_back(std::move(item));
    if (!p.consume(TT::Comma)) break;
  }
  TRY(expect_token(p, TT::RParen));
  return items;
}

// aggregate [[AS] alias]
Result<ExprPtr> parse_pivot_aggregate(Parser& p) {
  ExprPtr operand = TRY(parse_guarded_operand(p));
  // These tokens end an aggregate that has no alias. They are tested first so that none of them is
  // offered to the reader of an alias without AS.
  if (p.at(TT::RParen) || p.at(TT::Comma) || p.at(TT::For)) return operand;
  if (p.consume(TT::As)) return make_name_alias(std::move(operand), TRY(parse_name(p)));
  if (auto name = try_parse_identifier_or_string(p); name && !name->name.empty())
    return make_name_alias(std::move(operand), std::move(name->name));
  return operand;
}

// column IN (items) | IN (ANY [ORDER BY ...]) | IN name
Result<ExprPtr> parse_pivot_field(Parser& p) {
  ast::In in;
  // The operand reader has to stop before IN, because IN is required as a token of its own next
  // and is not part of the operand.
  in.this_ = TRY(parse_guarded_operand(p));
  TRY(expect_token(p, TT::In));
  // Without "(" the right side is a single name: it goes into query, not expressions, and is_field
  // marks the form. When no name reads here, make_null() fills query instead.
  if (!p.consume(TT::LParen)) {
    in.is_field = true;
    auto name = try_parse_identifier_or_string(p);
    in.query = name ? ast::make_node(Kind::Identifier, std::move(*name)) : make_null();
    return ast::make_node(Kind::In, std::move(in));
  }
  // ANY is tried before the item list so that it is not read as an ordinary item. IN (ANY ORDER BY
  // x) gives one expression, a PivotAny whose this_ holds the OrderBy; with plain ANY, this_ stays
  // unset. BY may be left out after ORDER.
  if (match_keyword_sequence(p, {"ANY"})) {
    ast::PivotAny any;
    if (p.at(TT::Order)) {
      ++p.index;
      p.consume(TT::By);
      any.this_ = ast::make_node(Kind::OrderBy, TRY(parse_order_by_items(p, false)));
    }
    in.expressions.push_back(ast::make_node(Kind::PivotAny, std::move(any)));
    TRY(expect_token(p, TT::RParen));
  } else {
    in.expressions = TRY(parse_item_list(p, [&] { return parse_in_list_item(p, "Expected expression after AS in PIVOT/UNPIVOT IN clause"); }));
  }
  return ast::make_node(Kind::In, std::move(in));
}

// The value columns of UNPIVOT: one name, or (a, b, ...).
Result<void> parse_unpivot_value_columns(Parser& p, ast::Unpivot& unpivot) {
  // For (a, b, c) the first name, a, goes into value_column and b and c into extra_value_columns,
  // so value_column is filled in both forms.
  if (!p.consume(TT::LParen)) {
    unpivot.value_column = TRY(parse_spanned_identifier(p, parse_name));
    return {};
  }
  unpivot.value_column = make_identifier(TRY(parse_name(p)));
  while (p.consume(TT::Comma)) unpivot.extra_value_columns.push_back(TRY(parse_spanned_identifier(p, parse_name)));
  TRY(expect_token(p, TT::RParen));
  // Set even for a single name: v and (v) fill value_column alike, and this flag alone tells them
  // apart.
  unpivot.value_column_parenthesized = true;
  return {};
}

// (a, b) in an UNPIVOT IN list is a tuple of columns; anything else an expression item.
Result<ExprPtr> parse_unpivot_item(Parser& p) {
  if (p.at(TT::LParen)) {
    // start is the index of "(" itself, so going back to it lets the expression reader see the
    // whole item again. (a, b) becomes a Tuple of two columns; (a + 1) stops after one name and
    // (a, b + 1) stops before "+", and both are then read again as expressions.
    const std::size_t start = p.index++;
    std::vector<ExprPtr> columns;
    for (;;) {
      auto name = parse_name(p);
      // A failed name only ends this attempt. Its error is dropped, since the text may still read
      // as an expression.
      if (!name) break;
      columns.push_back(make_column(make_identifier(std::move(*name))));
      if (!p.consume(TT::Comma)) break;
    }
    // One name in parentheses is no tuple, so (a) takes the way back below and is read by
    // parse_in_list_item.
    if (columns.size() >= 2 && p.consume(TT::RParen)) {
      ExprPtr tuple = ast::make_node(Kind::Tuple, ast::Tuple{std::move(columns)});
      if (!p.consume(TT::As)) return tuple;
      ExprPtr alias = TRY(parse_bitwise_expression(p));
      if (!alias) return std::unexpected(make_parse_error(p, "Expected expression after AS in UNPIVOT IN clause"));
      return ast::make_node(Kind::PivotAlias, ast::PivotAlias{std::move(tuple), std::move(alias)});
    }
    p.index = start;
  }
  return parse_in_list_item(p, "Expected expression after AS in UNPIVOT IN clause");
}

// The source of the pivot statement: ( query ) or one operand.
Result<ExprPtr> parse_pivot_statement_source(Parser& p) {
  // Two tokens decide: only "(" directly followed by SELECT or WITH is read as a query here. Other
  // sources, including a table name or a second "(", go to the operand reader.
  if (!p.at(TT::LParen) || !(p.peek_is(1, TT::Select) || p.peek_is(1, TT::With))) return parse_guarded_operand(p);
  ++p.index;
  ExprPtr statement = TRY(parse_statement(p));
  TRY(expect_token(p, TT::RParen));
  return make_subquery(std::move(statement));
}

// ON item [AS name | IN (items)], ...
Result<std::vector<ExprPtr>> parse_pivot_on_list(Parser& p) {
  std::vector<ExprPtr> items;
  do {
    // The item is read at the bitwise level, and the branches below rely on AS and IN being left
    // unread after it.
    ExprPtr item = TRY(parse_bitwise_expression(p));
    // A null item ends the list without an error, also after a comma. parse_pivot_statement
    // rejects the list if nothing was collected.
    if (!item) break;
    if (p.consume(TT::As)) {
      item = make_name_alias(std::move(item), TRY(expect_name_text(p)));
    } else if (p.consume(TT::In)) {
      TRY(expect_token(p, TT::LParen));
      ast::In in;
      in.this_ = std::move(item);
      in.expressions = TRY(parse_item_list(p, [&] { return parse_query_guarded(p); }));
      item = ast::make_node(Kind::In, std::move(in));
    }
    items.push_back(std::move(item));
  } while (p.consume(TT::Comma));
  return items;
}

// USING item[::type] [AS name], ... (a comma before ")" or GROUP is accepted).
Result<std::vector<ExprPtr>> parse_pivot_using_list(Parser& p) {
  std::vector<ExprPtr> items;
  // The stop tokens are tested again after each comma, so in USING sum(x), GROUP BY y the word
  // GROUP ends the list and is left for parse_pivot_group_by.
  while (!p.at_end() && !p.at(TT::RParen) && !p.at(TT::Group) && !p.at(TT::Eof)) {
    ExprPtr item = TRY(parse_guarded_operand(p));
    // The cast is built before the alias is read, so sum(x)::INT AS s becomes an Alias around a
    // Cast around the call. double_colon_syntax records how the cast was written.
    if (p.consume(TT::DColon)) {
      ast::Cast cast;
      cast.this_ = std::move(item);
      cast.to = TRY(parse_data_type_guarded(p));
      cast.double_colon_syntax = true;
      item = ast::make_node(Kind::Cast, std::move(cast));
    }
    if (p.consume(TT::As)) item = make_name_alias(std::move(item), TRY(expect_name_text(p)));
    items.push_back(std::move(item));
    if (!p.consume(TT::Comma)) break;
  }
  return items;
}

// One INTO operand: a column, possibly qualified, or a bracket or brace literal.
Result<ExprPtr> parse_unpivot_into_operand(Parser& p) {
  if (!p.at_end() && (is_name_kind(p.current_type()) || is_unreserved_keyword_token(p))) {
    ast::Identifier name = TRY(parse_identifier(p));
    ExprPtr column = make_column(std::move(name));
    // Names shift left at a dot: for t.c the column first has the name t, then t moves to table
    // and c becomes the name. The old name must be moved out before it is overwritten. A second
    // dot, as in a.b.c, finds table already set and fails.
    while (p.at(TT::Dot) && p.peek() && is_name_kind(p.peek()->token_type)) {
      ++p.index;
      ast::Column& c = column->as<ast::Column>();
      if (c.table) return std::unexpected(make_parse_error(p, "Expected a column name after INTO"));
      c.table = std::move(c.name);
      c.name = identifier_from_token(p.tokens[p.index]);
      ++p.index;
    }
    return column;
  }
  return parse_bracket_or_brace_literal(p);
}

// INTO NAME n VALUE v, ...; null without INTO, or with INTO but neither part.
Result<ExprPtr> parse_unpivot_into(Parser& p) {
  if (!p.consume(TT::Into)) return ExprPtr{};
  ast::UnpivotColumns columns;
  if (match_keyword_sequence(p, {"NAME"})) columns.this_ = TRY(parse_unpivot_into_operand(p));
  if (match_keyword_sequence(p, {"VALUE"})) {
    do {
      ExprPtr value = TRY(parse_unpivot_into_operand(p));
      // A null operand ends the value list, so a comma after the last value is accepted.
      if (!value) break;
      columns.expressions.push_back(std::move(value));
    } while (p.consume(TT::Comma));
  }
  // INTO followed by neither a name nor a value is an error; null is returned only where INTO is
  // absent.
  if (!columns.this_ && columns.expressions.empty())
    return std::unexpected(make_parse_error(p, "Expected NAME or VALUE after INTO"));
  // With VALUE alone, the name gets a null node, so this_ is set whichever parts were written.
  if (!columns.this_) columns.this_ = make_null();
  return ast::make_node(Kind::UnpivotColumns, std::move(columns));
}

}  // namespace

// The cursor must be on the "(" after PIVOT. The parts are read in a fixed order: aggregates, one
// or more FOR fields, DEFAULT ON NULL, GROUP BY, and the closing ")".
Result<ExprPtr> parse_pivot_clause(Parser& p, ExprPtr source) {
  TRY(expect_token(p, TT::LParen));
  ast::Pivot pivot;
  pivot.this_ = std::move(source);
  while (!p.at(TT::RParen) && !p.at(TT::For)) {
    pivot.expressions.push_back(TRY(parse_pivot_aggregate(p)));
    if (!p.consume(TT::Comma)) break;
  }
  TRY(expect_token(p, TT::For));
  // Each further FOR adds a field: FOR a IN (1, 2) FOR b IN (3) gives two entries in fields.
  do pivot.fields.push_back(TRY(parse_pivot_field(p)));
  while (p.consume(TT::For));
  if (match_keyword_sequence(p, {"DEFAULT", "ON", "NULL"})) {
    TRY(expect_token(p, TT::LParen));
    pivot.default_on_null = TRY(parse_ternary_grown(p));
    TRY(expect_token(p, TT::RParen));
  }
  pivot.group = parse_pivot_group_by(p);
  TRY(expect_token(p, TT::RParen));
  return ast::make_node(Kind::Pivot, std::move(pivot));
}

Result<ExprPtr> parse_unpivot_clause(Parser& p, ExprPtr source) {
  ast::Unpivot unpivot;
  unpivot.this_ = std::move(source);
  // The NULLS words stand before "(". Where neither pair is written, include_nulls keeps its
  // initial value.
  if (match_keyword_sequence(p, {"INCLUDE", "NULLS"})) {
    unpivot.include_nulls = true;
  } else if (match_keyword_sequence(p, {"EXCLUDE", "NULLS"})) {
    unpivot.include_nulls = false;
  }
  TRY(expect_token(p, TT::LParen));
  TRY_VOID(parse_unpivot_value_columns(p, unpivot));
  TRY(expect_token(p, TT::For));
  unpivot.name_column = TRY(parse_spanned_identifier(p, parse_name));
  TRY(expect_token(p, TT::In));
  TRY(expect_token(p, TT::LParen));
  unpivot.columns = TRY(parse_item_list(p, [&] { return parse_unpivot_item(p); }));
  // parse_item_list has already taken the ")" of the IN list; this one closes the clause. In (v
  // FOR n IN (a, b)) they are the two at the end.
  TRY(expect_token(p, TT::RParen));
  return ast::make_node(Kind::Unpivot, std::move(unpivot));
}

// Returns a plain pointer, so it cannot report an error: null means there was no GROUP, and a
// broken list is left for the caller to trip over.
ExprPtr parse_pivot_group_by(Parser& p) {
  if (!p.consume(TT::Group)) return ExprPtr{};
  p.consume(TT::By);
  ast::Group group;
  // ALL and DISTINCT are recorded as true and false; with neither word, group.all is not touched.
  if (p.consume(TT::All)) {
    group.all = true;
  } else if (p.consume(TT::Distinct)) {
    group.all = false;
  }
  // A list that breaks off is closed here; the body's ")" then reports what follows.
  do {
    auto expression = try_parse_expression(p);
    if (!expression || !*expression) break;
    group.expressions.push_back(std::move(*expression));
  } while (p.consume(TT::Comma));
  if (match_keyword_sequence(p, {"WITH", "TOTALS"}) || match_keyword_sequence(p, {"TOTALS"}))
    group.totals = ast::make_node(Kind::Boolean, ast::BooleanLiteral{true});
  return ast::make_node(Kind::Group, std::move(group));
}

// Both statements build a Pivot node, told apart by the unpivot flag; the Unpivot node comes from
// parse_unpivot_clause. ON, INTO, USING and GROUP BY are each optional but are looked for in this
// order only.
Result<ExprPtr> parse_pivot_statement(Parser& p, bool unpivot) {
  ast::Pivot pivot;
  pivot.unpivot = unpivot;
  pivot.this_ = TRY(parse_pivot_statement_source(p));
  if (match_keyword_sequence(p, {"ON"})) {
    pivot.expressions = TRY(parse_pivot_on_list(p));
    if (pivot.expressions.empty()) return std::unexpected(make_parse_error(p, "Expected expression after ON in PIVOT statement"));
  }
  pivot.into = TRY(parse_unpivot_into(p));
  if (match_keyword_sequence(p, {"USING"})) {
    pivot.using_ = TRY(parse_pivot_using_list(p));
    if (pivot.using_.empty()) return std::unexpected(make_parse_error(p, "Expected expression after USING in PIVOT statement"));
  }
  // A PIVOT with neither list says nothing to pivot by; UNPIVOT source alone is a source.
  if (!unpivot && pivot.expressions.empty() && pivot.using_.empty() && !pivot.into)
    return std::unexpected(make_parse_error(p, "Expected ON or USING in PIVOT statement"));
  pivot.group = parse_pivot_group_by(p);
  return ast::make_node(Kind::Pivot, std::move(pivot));
}

}  // namespace trelvane::parser
