// Ordering items. Four lists share one item grammar and differ only in the points that
// `ItemGrammar` names: the ORDER BY of a query, the plain ordered expressions of SORT BY and
// calls, the single ORDER BY item with WITH FILL, and the items of a window.
#include "parser/core/comment_ownership.h"
#include "parser/queries/ordering.h"

#include "parser/expressions/expression.h"
#include "parser/core/clause_readers.h"
#include "parser/core/names.h"
#include "parser/core/token_cursor.h"

namespace trelvane::parser {
namespace {

enum class Collation : std::uint8_t { None, ClickHouseRaw, SkippedName };
// Strict: NULLS then FIRST, LAST (or Vertica AUTO), else an error. WordPairs: only the two
// word pairs NULLS FIRST and NULLS LAST; anything else leaves NULLS alone.
enum class NullsForm : std::uint8_t { Strict, WordPairs };
enum class FillForm : std::uint8_t { None, WordPair, ClickHouseWith };
// Names with an optional AS expression, or an ordinary argument list.
enum class InterpolateForm : std::uint8_t { Names, Arguments };

struct ItemGrammar {
  bool key_failure_is_no_item;
  bool clickhouse_alias;
  Collation collation;
  NullsForm nulls;
  FillForm fill;
  InterpolateForm interpolate;
};

constexpr ItemGrammar kQueryOrderItem{false, true, Collation::ClickHouseRaw, NullsForm::Strict, FillForm::WordPair,
                                      InterpolateForm::Names};
constexpr ItemGrammar kOrderedExpression{false, false, Collation::None, NullsForm::Strict, FillForm::None,
                                         InterpolateForm::Arguments};
constexpr ItemGrammar kItemWithFill{true, false, Collation::ClickHouseRaw, NullsForm::WordPairs, FillForm::WordPair,
                                    InterpolateForm::Arguments};
constexpr ItemGrammar kWindowItem{false, false, Collation::SkippedName, NullsForm::Strict, FillForm::ClickHouseWith,
                                  InterpolateForm::Arguments};

// The OR level without the ternary: WITH FILL bounds stop before `?` and `:=`.
Result<ExprPtr> parse_fill_bound(Parser& p) {
  ExprPtr e = TRY(parse_operator_expression(p));
  e = TRY(parse_and_operators(p, std::move(e)));
  e = TRY(parse_xor_operators(p, std::move(e)));
  return parse_or_operators(p, std::move(e));
}

ExprPtr tuple_unless_single(std::vector<ExprPtr> items) {
  if (items.size() == 1) return std::move(items.front());
  ast::Tuple tuple;
  tuple.expressions = std::move(items);
  return ast::make_node(Kind::Tuple, std::move(tuple));
}

// INTERPOLATE (name [AS expression], ...): a comma before ")" is accepted.
Result<std::vector<ExprPtr>> parse_interpolate_names(Parser& p) {
  std::vector<ExprPtr> items;
  while (!p.at(TT::RParen)) {
    const bool quoted = p.at(TT::QuotedIdentifier);
    ast::Identifier name = make_identifier(TRY(parse_name_unreserved(p)));
    name.quoted = quoted;
    if (p.consume(TT::As)) {
      items.push_back(make_alias(TRY(parse_ternary_grown(p)), std::move(name)));
    } else {
      items.push_back(ast::make_node(Kind::Identifier, std::move(name)));
    }
    if (!p.consume(TT::Comma)) break;
  }
  return items;
}

// After the word INTERPOLATE. The word alone, as INTERPOLATE (), fills every column: an empty
// list.
Result<ExprPtr> parse_interpolate(Parser& p, InterpolateForm form) {
  if (!p.consume(TT::LParen)) return tuple_unless_single({});
  std::vector<ExprPtr> items =
      form == InterpolateForm::Names ? TRY(parse_interpolate_names(p)) : TRY(parse_argument_expressions(p, 0));
  TRY(expect_token(p, TT::RParen));
  return tuple_unless_single(std::move(items));
}

// The parts after WITH FILL, each optional, only in this order.
Result<ast::WithFill> parse_with_fill_parts(Parser& p, InterpolateForm interpolate) {
  ast::WithFill fill;
  if (p.consume(TT::From)) fill.from_ = TRY(parse_fill_bound(p));
  if (match_token_text(p, "TO")) fill.to = TRY(parse_fill_bound(p));
  if (match_token_text(p, "STEP")) fill.step = TRY(parse_fill_bound(p));
  if (match_token_text(p, "STALENESS")) fill.staleness = TRY(parse_fill_bound(p));
  if (match_token_text(p, "INTERPOLATE")) fill.interpolate = TRY(parse_interpolate(p, interpolate));
  return fill;
}

bool match_with_fill(Parser& p, FillForm form) {
  switch (form) {
    case FillForm::None: return false;
    case FillForm::WordPair: return match_keyword_sequence(p, {"WITH", "FILL"});
    case FillForm::ClickHouseWith:
      if (!p.is(DialectType::ClickHouse) || !p.at(TT::With) || !p.peek() || !word_equals(p.peek()->text_view(), "FILL"))
        return false;
      p.index += 2;
      return true;
  }
  return false;
}

// ClickHouse ORDER BY x AS y; AS before "(", SELECT or WITH belongs to something else.
Result<ExprPtr> parse_clickhouse_item_alias(Parser& p, ExprPtr key) {
  if (!p.is(DialectType::ClickHouse) || !p.at(TT::As)) return key;
  if (p.peek_is(1, TT::LParen) || p.peek_is(1, TT::Select) || p.peek_is(1, TT::With)) return key;
  ++p.index;
  return make_alias(std::move(key), TRY(parse_identifier(p)));
}

// A window item's COLLATE is read and not kept.
void skip_collation(Parser& p) {
  if (!p.consume(TT::Collate)) return;
  if (p.consume(TT::QuotedIdentifier) || p.consume(TT::String)) return;
  (void)parse_name(p);
}

Result<ExprPtr> parse_item_collation(Parser& p, ExprPtr key, Collation collation, KeyTokens tokens) {
  switch (collation) {
    case Collation::None: return key;
    case Collation::ClickHouseRaw: return parse_collate_clause(p, std::move(key), tokens);
    case Collation::SkippedName: skip_collation(p); return key;
  }
  return key;
}

Result<void> parse_strict_nulls(Parser& p, ast::Ordered& item) {
  if (!p.consume(TT::Nulls)) return {};
  if (p.consume(TT::First)) {
    item.nulls_first = true;
  } else if (p.consume(TT::Last)) {
    item.nulls_first = false;
  } else if (p.is(DialectType::Vertica) && match_keyword_sequence(p, {"AUTO"})) {
    item.nulls_auto = true;
  } else {
    return std::unexpected(make_parse_error(p, "Expected FIRST, LAST or AUTO after NULLS"));
  }
  return {};
}

Result<void> parse_item_nulls(Parser& p, ast::Ordered& item, NullsForm form) {
  if (form == NullsForm::Strict) return parse_strict_nulls(p, item);
  if (match_keyword_sequence(p, {"NULLS", "FIRST"})) item.nulls_first = true;
  else if (match_keyword_sequence(p, {"NULLS", "LAST"})) item.nulls_first = false;
  return {};
}

// The words DESC, ASC and NULLS FIRST/LAST build no node: the key keeps the comments after
// them (also those of a ";" they end the statement at), written after it.
void keep_comments_after_words(const Parser& p, std::size_t from, ExprPtr& key) {
  if (!p.text_has_comments) return;
  std::vector<std::string> comments;
  for (std::size_t i = from; i < p.index; ++i) {
    const auto& held = p.tokens[i].trailing_comments();
    comments.insert(comments.end(), held.begin(), held.end());
  }
  if (!comments.empty()) key = make_annotated(std::move(key), std::move(comments));
}

// PostgreSQL's USING < and USING > order as ASC and DESC do (NULLS LAST and FIRST by default
// too); another operator orders by an operator family the tree has no place for.
Result<void> parse_using_direction(Parser& p, ast::Ordered& item) {
  ++p.index;
  if (p.consume(TT::Lt)) {
    item.explicit_asc = true;
  } else if (p.consume(TT::Gt)) {
    item.desc = true;
  } else {
    return std::unexpected(make_parse_error(p, "ORDER BY ... USING is supported with the operators < and > only"));
  }
  return {};
}

Result<ast::Ordered> parse_item_after_key(Parser& p, ExprPtr key, const ItemGrammar& g, std::size_t key_start) {
  ast::Ordered item;
  if (g.clickhouse_alias) key = TRY(parse_clickhouse_item_alias(p, std::move(key)));
  const KeyTokens tokens{key_start, p.index};
  const std::size_t direction = p.index;
  if (p.consume(TT::Desc)) item.desc = true;
  else if (p.consume(TT::Asc)) item.explicit_asc = true;
  else if (p.is(DialectType::PostgreSQL) && p.at(TT::Using)) TRY_VOID(parse_using_direction(p, item));
  keep_comments_after_words(p, direction, key);
  item.this_ = TRY(parse_item_collation(p, std::move(key), g.collation, tokens));
  const std::size_t nulls = p.index;
  TRY_VOID(parse_item_nulls(p, item, g.nulls));
  keep_comments_after_words(p, nulls, item.this_);
  if (match_with_fill(p, g.fill)) item.with_fill = TRY(parse_with_fill_parts(p, g.interpolate));
  return item;
}

Result<std::optional<ast::Ordered>> parse_ordered_item(Parser& p, const ItemGrammar& g) {
  const std::size_t start = p.index;
  if (g.key_failure_is_no_item) ++p.speculation;
  auto key = parse_ternary_grown(p);
  if (g.key_failure_is_no_item) --p.speculation;
  if (!key) {
    if (!g.key_failure_is_no_item || is_guard_error(key.error())) return std::unexpected(std::move(key.error()));
    p.index = start;
    return std::nullopt;
  }
  // A literal key keeps the comment after it, which no node holds otherwise.
  return parse_item_after_key(p, with_unheld_trailing_comments(p, std::move(*key)), g, start);
}

// Items separated by commas; after a comma another item must follow.
Result<std::vector<ast::Ordered>> parse_required_item_list(Parser& p, const ItemGrammar& g) {
  std::vector<ast::Ordered> items;
  do {
    auto item = TRY(parse_ordered_item(p, g));
    items.push_back(std::move(*item));
  } while (p.consume(TT::Comma));
  return items;
}

// A comma followed by the end of the statement is a trailing comma, not another item.
bool item_follows_comma(const Parser& p) noexcept { return !p.at_end() && !p.at(TT::Eof) && !p.at(TT::Semicolon); }

std::string quoted_collation(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

}  // namespace

Result<ast::OrderBy> parse_order_by_items(Parser& p, bool siblings) {
  ast::OrderBy order_by;
  order_by.siblings = siblings;
  for (;;) {
    auto item = TRY(parse_ordered_item(p, kQueryOrderItem));
    order_by.expressions.push_back(std::move(*item));
    if (!p.consume(TT::Comma)) break;
    if (!item_follows_comma(p)) {
      // A trailing comma builds nothing: the last key keeps the comments after it, as after DESC.
      keep_comments_after_words(p, p.index - 1, order_by.expressions.back().this_);
      break;
    }
  }
  order_by_all_as_var(p, order_by.expressions);
  return order_by;
}

Result<std::optional<ast::OrderBy>> parse_order_by_clause(Parser& p) {
  if (!p.at(TT::Order)) return std::nullopt;
  const bool siblings = p.peek_is(1, TT::Siblings) && p.peek_is(2, TT::By);
  if (!siblings && !p.peek_is(1, TT::By)) return std::nullopt;
  std::vector<std::string> comments = p.current()->comments();
  p.index += siblings ? 3 : 2;
  ast::OrderBy order_by = TRY(parse_order_by_items(p, siblings));
  order_by.comments = std::move(comments);
  return order_by;
}

Result<std::vector<ast::Ordered>> parse_ordered_expressions(Parser& p) {
  std::vector<ast::Ordered> items = TRY(parse_required_item_list(p, kOrderedExpression));
  // DuckDB's aggregates read ORDER BY ALL too (first(a ORDER BY ALL)).
  if (p.is(DialectType::DuckDB)) order_by_all_as_var(p, items);
  return items;
}

Result<std::optional<ast::Ordered>> parse_ordered_item_with_fill(Parser& p) { return parse_ordered_item(p, kItemWithFill); }

Result<std::vector<ast::Ordered>> parse_window_order_items(Parser& p) { return parse_required_item_list(p, kWindowItem); }

Result<ExprPtr> parse_collate_clause(Parser& p, ExprPtr expression, KeyTokens tokens) {
  if (!p.is(DialectType::ClickHouse) || !(p.at(TT::Collate) || check_word(p, "COLLATE"))) return expression;
  ++p.index;
  if (p.at_end()) return std::unexpected(end_of_input_error(p));
  const SourceToken& name = *p.current();
  std::string collation;
  if (name.token_type == TT::String) collation = quoted_collation(name.text_view());
  else if (is_name_kind(name.token_type)) collation = std::string(name.text_view());
  else return std::unexpected(make_parse_error(p, "Expected collation after COLLATE"));
  ++p.index;
  const std::string key = expression_sql_text(p, *expression, tokens.start, tokens.end);
  return ast::make_node(Kind::Raw, ast::Raw{key + " COLLATE " + collation});
}

void order_by_all_as_var(const Parser& p, std::vector<ast::Ordered>& items) {
  if (items.size() != 1 || !p.is_any(DialectType::Snowflake, DialectType::DuckDB, DialectType::Spark, DialectType::ClickHouse,
                                     DialectType::Databricks))
    return;
  const auto* column = items.front().this_->try_as<ast::Column>();
  if (!column || column->table || column->name.quoted || !word_equals(column->name.name, "ALL")) return;
  items.front().this_ = ast::make_node(Kind::Var, ast::Var{"ALL"});
}

}  // namespace trelvane::parser
