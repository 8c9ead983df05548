// Clauses shared by the data-changing statements: the T-SQL OUTPUT clause, PostgreSQL ON
// CONFLICT and MySQL ON DUPLICATE KEY UPDATE.
#include "parser/core/comment_ownership.h"
#include "parser/core/names.h"
#include "parser/core/token_cursor.h"
#include "parser/expressions/expression.h"
#include "parser/queries/ordering.h"
#include "parser/statements/dml_clauses.h"
#include "parser/statements/statement_clauses.h"
#include "parser/statements/statements.h"

namespace trelvane::parser {
namespace {

// An index element written without ASC, DESC or NULLS is the bare key: no sort is asked for,
// and rewrites of sort keys (null placement) must not touch it.
bool ordering_written(const ast::Ordered& item) noexcept {
  return item.desc || item.explicit_asc || item.nulls_first || item.nulls_auto || item.with_fill;
}

// A key with its ordering holds the comments after it on the key, as a sort key does: they
// are written before the ordering, where they read back.
void keep_comments_with_ordered_key(ExprPtr* key) {
  if (!key || (*key)->kind() != Kind::Annotated) return;
  ExprPtr& held = (*key)->as<ast::Annotated>().this_;
  if (!held || held->kind() != Kind::Ordered || !held->as<ast::Ordered>().this_) return;
  ExprPtr ordered = std::move(held);
  ExprPtr& inner = ordered->as<ast::Ordered>().this_;
  inner = make_annotated(std::move(inner), (*key)->as<ast::Annotated>().trailing_comments.items());
  *key = std::move(ordered);
}

// The conflict target: ( item [ordering], ... ) with a trailing comma allowed.
// The list builds no node: its keys keep the comments around it, and a key written with its
// ordering the comment after it.
Result<ExprPtr> parse_conflict_keys(Parser& p) {
  ++p.index;
  carry_trailing_comments_forward(p, p.index - 2);
  std::vector<ExprPtr> keys;
  while (!p.at_end() && !p.at(TT::RParen)) {
    std::optional<ast::Ordered> item = TRY(parse_ordered_item_with_fill(p));
    if (item && !ordering_written(*item)) keys.push_back(std::move(item->this_));
    else keys.push_back(item ? ast::make_node(Kind::Ordered, std::move(*item)) : TRY(parse_expression(p)));
    keys.back() = with_unheld_trailing_comments(p, std::move(keys.back()));
    if (!p.consume(TT::Comma)) break;
  }
  TRY(expect_token(p, TT::RParen));
  keep_comments_after_row(p, keys);
  keep_comments_with_ordered_key(keys.empty() ? nullptr : &keys.back());
  return tuple_node(std::move(keys));
}

// a = 1, t.b = 2: each an Eq of a name (or a two-part column) and a value.
Result<std::vector<ExprPtr>> parse_column_assignments(Parser& p) {
  std::vector<ExprPtr> assignments;
  do {
    const std::size_t first = p.index;
    ast::Identifier name = TRY(parse_identifier_strict(p));
    ExprPtr target = p.consume(TT::Dot) ? two_part_column(std::move(name), TRY(parse_identifier_strict(p)))
                                        : ast::make_node(Kind::Identifier, std::move(name));
    keep_comments_of_name_from(p, first, *target);
    TRY(expect_token(p, TT::Eq));
    carry_comments_forward(p);
    ExprPtr value = TRY(parse_assigned_value(p));
    assignments.push_back(assignment(std::move(target), with_unheld_trailing_comments(p, std::move(value))));
  } while (p.consume(TT::Comma));
  return assignments;
}

}  // namespace

Result<ast::OutputClause> parse_output_clause(Parser& p) {
  ast::OutputClause output;
  do {
    ExprPtr item = TRY(parse_expression(p));
    if (p.consume(TT::As)) item = make_alias(std::move(item), TRY(parse_identifier(p)));
    output.columns.push_back(std::move(item));
  } while (p.consume(TT::Comma));
  if (p.consume(TT::Into)) output.into_table = TRY(parse_expression(p));
  return output;
}

Result<ExprPtr> parse_on_conflict(Parser& p) {
  ast::OnConflict conflict;
  if (p.at(TT::On) && p.peek_is(1, TT::Constraint)) {
    p.index += 2;
    conflict.constraint = identifier_node(TRY(expect_name_text(p)));
  } else if (p.at(TT::LParen)) {
    conflict.conflict_keys = TRY(parse_conflict_keys(p));
  }
  if (p.consume(TT::Where)) conflict.index_predicate = TRY(parse_expression(p));
  if (!match_word(p, "DO")) return std::unexpected(make_parse_error(p, "Expected DO after ON CONFLICT"));
  if (match_word(p, "NOTHING")) {
    conflict.action = identifier_node("NOTHING");
  } else if (p.consume(TT::Update)) {
    TRY(expect_token(p, TT::Set));
    conflict.action = tuple_node(TRY(parse_column_assignments(p)));
  } else {
    return std::unexpected(make_parse_error(p, "Expected NOTHING or UPDATE after DO"));
  }
  if (p.consume(TT::Where)) conflict.where_ = TRY(parse_expression(p));
  return ast::make_node(Kind::OnConflict, std::move(conflict));
}

Result<ExprPtr> parse_duplicate_key_update(Parser& p) {
  TRY(expect_token(p, TT::Key));
  TRY(expect_token(p, TT::Update));
  ast::OnConflict conflict;
  conflict.duplicate = boolean_node(true);
  conflict.expressions = TRY(parse_column_assignments(p));
  return ast::make_node(Kind::OnConflict, std::move(conflict));
}

}  // namespace trelvane::parser
