// MERGE [INTO] target [alias] USING source [alias] [ON condition] [USING (columns)] WHEN ...
// [RETURNING ... | OUTPUT ...]. A branch's action is stored generically: its keyword as a Var,
// alone or followed by its parts in a tuple.
#include "parser/core/comment_ownership.h"
#include "parser/core/names.h"
#include "parser/core/statement.h"
#include "parser/core/token_cursor.h"
#include "parser/expressions/expression.h"
#include "parser/queries/table_suffixes.h"
#include "parser/statements/statement_clauses.h"
#include "parser/statements/statements.h"

namespace trelvane::parser {
namespace {

ExprPtr alias_of(ExprPtr node, ExprPtr name) {
  ast::Alias alias;
  alias.this_ = std::move(node);
  // `name` must be a non-null Identifier node, since its content is moved out here without a
  // check. parse_table_alias tests for null first.
  alias.alias = std::move(name->as<ast::Identifier>());
  return ast::make_node(Kind::Alias, std::move(alias));
}

// [AS] name after a table; AS without a name is an error.
Result<ExprPtr> parse_table_alias(Parser& p, ExprPtr table) {
  // Remembers whether AS was read, because a missing name is an error only after it. Without AS
  // the table is returned as it came.
  const bool as = p.consume(TT::As);
  ExprPtr name = read_identifier_or_string(p);
  if (!name) {
    if (as) return std::unexpected(expected_identifier_error(p));
    return table;
  }
  return alias_of(std::move(table), std::move(name));
}

Result<ExprPtr> parse_subquery_source(Parser& p) {
  // Steps over the opening parenthesis, which parse_merge has already seen at this position.
  ++p.index;
  ast::Subquery subquery;
  subquery.this_ = TRY(parse_statement(p));
  TRY(expect_token(p, TT::RParen));
  // Must be read while the closing parenthesis is still the previous token, that is, before AS or
  // the alias is consumed.
  subquery.trailing_comments = previous_token_trailing_comments(p);
  // Taken before AS, so that comments beside AS fall within the range searched below.
  const std::size_t alias_start = p.index;
  const bool as = p.consume(TT::As);
  // After AS a name is required. Without it, an alias is read only if the token is a name or an
  // unreserved keyword. Column aliases are looked for only after an alias: (SELECT 1, 2) s (a, b)
  // stores s, then a and b.
  if (as || (!p.at_end() && (is_name_kind(p.current_type()) || is_unreserved_keyword_token(p)))) {
    subquery.alias = TRY(parse_spanned_identifier(p, parse_name));
    if (p.consume(TT::LParen)) {
      do subquery.column_aliases.push_back(TRY(parse_spanned_identifier(p, parse_name)));
      while (p.consume(TT::Comma));
      TRY(expect_token(p, TT::RParen));
    }
    // The comments among the alias's tokens are written after it with the query's, where they read back.
    const std::vector<std::string> among = comments_around_words(p, alias_start, p.index);
    subquery.trailing_comments.insert(subquery.trailing_comments.end(), among.begin(), among.end());
  }
  return ast::make_node(Kind::Subquery, std::move(subquery));
}

// USING (a, b) after the join condition.
Result<ExprPtr> parse_using_columns(Parser& p) {
  // The parentheses are optional, but once opened they must be closed. USING a, b and USING (a, b)
  // give the same tuple, and no names at all give null.
  const bool parenthesized = p.consume(TT::LParen);
  std::vector<ExprPtr> names;
  while (ExprPtr name = read_identifier_or_string(p)) {
    names.push_back(std::move(name));
    if (!p.consume(TT::Comma)) break;
  }
  if (parenthesized) TRY(expect_token(p, TT::RParen));
  return names.empty() ? nullptr : tuple_node(std::move(names));
}

// A column's name part: a non-reserved keyword names a column too (INSERT (date) ...).
Result<ExprPtr> read_column_part(Parser& p) {
  if (!is_unreserved_keyword_token(p)) return read_identifier_or_string(p);
  return ast::make_node(Kind::Identifier, TRY(parse_identifier_unreserved(p)));
}

// A name or t.name in an UPDATE SET or INSERT column list.
Result<ExprPtr> parse_branch_column(Parser& p, std::string_view dot_error) {
  // Returns null, not an error, when no name stands here: parse_update_action turns that into an
  // error, while parse_insert_action ends its column list on it. After a dot the second name is
  // required. At most two parts are read, so in a.b.c the second dot is left, and the caller fails
  // on it when it expects = or a closing parenthesis.
  ExprPtr name = TRY(read_column_part(p));
  if (!name || !p.consume(TT::Dot)) return name;
  ExprPtr second = TRY(read_column_part(p));
  if (!second) return std::unexpected(make_parse_error(p, std::string(dot_error)));
  return two_part_column(std::move(name->as<ast::Identifier>()), std::move(second->as<ast::Identifier>()));
}

ExprPtr plain_star() { return ast::make_node(Kind::Star, ast::Star{}); }

// UPDATE SET a = 1, t.b = 2 | UPDATE SET * | UPDATE *
Result<void> parse_update_action(Parser& p, std::vector<ExprPtr>& action) {
  if (p.consume(TT::Star)) {
    action.push_back(plain_star());
    return {};
  }
  // UPDATE without SET or a star adds no part, so the action remains the keyword alone unless a
  // WHERE follows in parse_action.
  if (!p.consume(TT::Set)) return {};
  if (p.consume(TT::Star)) {
    action.push_back(plain_star());
    return {};
  }
  std::vector<ExprPtr> assignments;
  do {
    // Kept because the comments of the name are collected after it has been read, when the cursor
    // is already past it.
    const std::size_t first = p.index;
    ExprPtr target = TRY(parse_branch_column(p, "Expected column name after dot"));
    if (!target) return std::unexpected(expected_identifier_error(p));
    keep_comments_of_name_from(p, first, *target);
    TRY(expect_token(p, TT::Eq));
    carry_comments_forward(p);
    ExprPtr value = TRY(parse_assigned_value(p));
    assignments.push_back(assignment(std::move(target), with_unheld_trailing_comments(p, std::move(value))));
  } while (p.consume(TT::Comma));
  // The assignments form one part of the action: UPDATE SET a = 1, b = 2 becomes UPDATE followed
  // by a tuple of two.
  action.push_back(tuple_node(std::move(assignments)));
  return {};
}

// VALUES (1, DEFAULT) or VALUES expression
Result<ExprPtr> parse_insert_values(Parser& p) {
  std::vector<ExprPtr> values;
  // A single expression without parentheses is wrapped in a tuple as well, so VALUES x and VALUES
  // (x) have the same shape for whoever reads the tree.
  if (!p.consume(TT::LParen)) {
    values.push_back(TRY(parse_expression(p)));
    return tuple_node(std::move(values));
  }
  // VALUES () is accepted and gives an empty tuple.
  if (!p.at(TT::RParen)) {
    // DEFAULT is matched before the expression parser is tried and is stored as an upper-case Var,
    // however it was written.
    do values.push_back(match_any_keyword_text(p, {"DEFAULT"}) ? var_node(ascii_upper(p.previous()->text_view())) : TRY(parse_expression(p)));
    while (p.consume(TT::Comma));
  }
  TRY(expect_token(p, TT::RParen));
  return tuple_node(std::move(values));
}

// INSERT (a, t.b) VALUES (...) | INSERT * | INSERT ROW | INSERT VALUES (...)
Result<void> parse_insert_action(Parser& p, std::vector<ExprPtr>& action) {
  // The column list and the values are separate optional parts. INSERT (a) VALUES (1) gives
  // INSERT, (a), (1), while INSERT VALUES (1) gives INSERT, (1). An empty column list adds
  // nothing.
  if (p.consume(TT::LParen)) {
    std::vector<ExprPtr> columns;
    while (ExprPtr column = TRY(parse_branch_column(p, "Expected column name after dot in MERGE INSERT"))) {
      columns.push_back(std::move(column));
      if (!p.consume(TT::Comma)) break;
    }
    TRY(expect_token(p, TT::RParen));
    if (!columns.empty()) action.push_back(tuple_node(std::move(columns)));
  } else if (p.consume(TT::Star)) {
    action.push_back(plain_star());
  }
  if (match_keyword_sequence(p, {"VALUES"})) {
    action.push_back(TRY(parse_insert_values(p)));
  } else if (match_keyword_sequence(p, {"ROW"})) {
    action.push_back(var_node("ROW"));
  }
  return {};
}

// A Var, parameter or placeholder token standing for the action; null at any other token.
ExprPtr try_var_or_parameter(Parser& p) {
  // The text is kept as written, without a change of case.
  if (p.at(TT::Var)) return var_node(std::string(p.tokens[p.index++].text_view()));
  if (p.at(TT::Parameter)) {
    ast::Parameter parameter;
    parameter.name = std::string(p.tokens[p.index++].text_view());
    parameter.style = ast::ParameterStyle::Colon;
    return ast::make_node(Kind::Parameter, std::move(parameter));
  }
  if (p.consume(TT::Placeholder)) return ast::make_node(Kind::Placeholder, ast::Placeholder{});
  return nullptr;
}

Result<ExprPtr> parse_action(Parser& p) {
  // The parts in written order. The keyword's Var is pushed first in each branch that goes on to
  // the WHERE below; DO NOTHING and the Var, parameter or placeholder forms return at once and
  // take no WHERE.
  std::vector<ExprPtr> action;
  if (p.consume(TT::Delete)) {
    action.push_back(var_node("DELETE"));
  } else if (p.consume(TT::Update)) {
    action.push_back(var_node("UPDATE"));
    TRY_VOID(parse_update_action(p, action));
  } else if (p.consume(TT::Insert)) {
    action.push_back(var_node("INSERT"));
    TRY_VOID(parse_insert_action(p, action));
  } else if (match_word(p, "DO")) {
    if (!match_word(p, "NOTHING")) return std::unexpected(make_parse_error(p, "Expected NOTHING after DO"));
    return var_node("DO NOTHING");
  } else if (ExprPtr action_node = try_var_or_parameter(p)) {
    return action_node;
  } else {
    return std::unexpected(make_parse_error(p, "Expected INSERT, UPDATE, DELETE, or action keyword"));
  }
  if (p.consume(TT::Where)) action.push_back(ast::make_node(Kind::Where, ast::Where{TRY(parse_expression(p))}));
  // Oracle: UPDATE SET ... [WHERE c] DELETE WHERE d deletes the updated rows that meet d.
  if (action.front()->as<ast::Var>().this_ == "UPDATE" && p.at(TT::Delete) && p.peek_is(1, TT::Where)) {
    p.index += 2;
    action.push_back(var_node("DELETE"));
    action.push_back(ast::make_node(Kind::Where, ast::Where{TRY(parse_expression(p))}));
  }
  // A lone keyword, as in WHEN MATCHED THEN DELETE, is stored as the bare Var and not as a tuple
  // of one.
  if (action.size() == 1) return std::move(action.front());
  return tuple_node(std::move(action));
}

Result<ExprPtr> parse_when(Parser& p) {
  ast::When when;
  // NOT alone decides the flag. The word MATCHED is then taken if present, and its absence is not
  // reported.
  const bool matched = !p.consume(TT::Not);
  match_keyword_sequence(p, {"MATCHED"});
  when.matched = boolean_node(matched);
  // `source` has three states: false for BY TARGET, true for BY SOURCE, and unset when neither is
  // written.
  if (match_keyword_sequence(p, {"BY", "TARGET"})) {
    when.source = boolean_node(false);
  } else if (match_keyword_sequence(p, {"BY", "SOURCE"})) {
    when.source = boolean_node(true);
  }
  if (p.consume(TT::And)) when.condition = TRY(parse_expression(p));
  if (!p.consume(TT::Then)) return std::unexpected(make_parse_error(p, "Expected THEN in WHEN clause"));
  when.then = TRY(parse_action(p));
  return ast::make_node(Kind::When, std::move(when));
}

// RETURNING items [INTO targets], or OUTPUT items [INTO target].
Result<ExprPtr> parse_merge_returning(Parser& p) {
  // Both spellings end in the same Returning node, so the tree does not record which keyword was
  // used. With neither, the result is null and the merge has no returning part.
  ast::Returning returning;
  if (p.consume(TT::Returning)) {
    returning.expressions = TRY(parse_argument_expressions(p, 0));
    if (p.consume(TT::Into)) returning.into = TRY(parse_returning_targets(p));
  } else if (p.consume(TT::Output)) {
    ast::OutputClause output = TRY(parse_output_clause(p));
    returning.expressions = std::move(output.columns);
    returning.into = std::move(output.into_table);
  } else {
    return nullptr;
  }
  return ast::make_node(Kind::Returning, std::move(returning));
}

}  // namespace

Result<ExprPtr> parse_merge(Parser& p) {
  p.consume(TT::Into);
  ast::Merge merge;
  // PostgreSQL's MERGE INTO ONLY t leaves the tables that inherit from t alone.
  const bool only = p.is(DialectType::PostgreSQL) && p.consume(TT::Only);
  ast::TableRef target = TRY(parse_table_ref(p));
  target.only = only;
  // Hints are read before the alias and must be stored now, because `target` is moved into its
  // node just below.
  if (p.at(TT::With) && p.peek_is(1, TT::LParen))
    if (ExprPtr hints = TRY(parse_table_hints(p))) target.hints = std::move(hints->as<ast::Tuple>().expressions);
  merge.this_ = table_node(std::move(target));
  // USING is checked first so that it is never offered to the alias reader as a name. The check
  // for ON after the source does the same.
  if (!p.at(TT::Using)) merge.this_ = TRY(parse_table_alias(p, std::move(merge.this_)));
  if (!p.consume(TT::Using)) return std::unexpected(make_parse_error(p, "Expected USING in MERGE statement"));
  if (p.at(TT::LParen)) {
    merge.using_ = TRY(parse_subquery_source(p));
  } else {
    merge.using_ = table_node(TRY(parse_table_ref(p)));
    if (!p.at(TT::On)) merge.using_ = TRY(parse_table_alias(p, std::move(merge.using_)));
  }
  if (p.consume(TT::On)) merge.on = TRY(parse_expression(p));
  // This USING lists join columns and is distinct from the one before the source. It is read after
  // ON, and both are optional.
  if (p.consume(TT::Using)) merge.using_cond = TRY(parse_using_columns(p));
  // Branches are kept in the order written. With none, `whens` stays unset.
  std::vector<ExprPtr> whens;
  while (p.consume(TT::When)) whens.push_back(TRY(parse_when(p)));
  if (!whens.empty()) merge.whens = ast::make_node(Kind::Whens, ast::Whens{std::move(whens)});
  merge.returning = TRY(parse_merge_returning(p));
  return ast::make_node(Kind::Merge, std::move(merge));
}

}  // namespace trelvane::parser
