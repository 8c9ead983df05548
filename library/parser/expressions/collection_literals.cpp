// Array literals, brace forms and typed constructors in operand position.
#include "parser/expressions/collection_literals.h"

#include "parser/core/comment_ownership.h"
#include "parser/core/names.h"
#include "parser/core/token_cursor.h"
#include "parser/expressions/expression.h"
#include "parser/types/data_type_forms.h"
#include "parser/types/data_types.h"

namespace trelvane::parser {
namespace {

// Turns bracketed lists, brace forms and typed constructors into expression nodes, working
// straight from the token cursor. The three functions after the unnamed namespace choose a form
// from the tokens ahead; the helpers each read one form, moving p.index as they go and giving up
// with an error at the first token that does not fit. Map pairs are read by one shared template,
// and a typed constructor becomes a cast around an untyped value. Arrays, maps and casts are
// handed to parse_postfix_operators before they are returned, while ODBC escapes, braced
// wildcards, lone types and an outermost comprehension are returned as they are.
ExprPtr make_bracket_array(std::vector<ExprPtr> elements) {
  ast::ArrayConstructor array;
  array.expressions = std::move(elements);
  array.bracket_notation = true;
  return ast::make_node(Kind::ArrayFunc, std::move(array));
}

// [element FOR x [, i] IN list [IF condition]], the cursor on FOR.
Result<ExprPtr> parse_comprehension_tail(Parser& p, ExprPtr element) {
  ++p.index;
  ast::Comprehension c;
  c.this_ = std::move(element);
  // Each variable is read as an operand because "," or IN must still be at the cursor for the
  // tests that follow; the list and the condition are full expressions.
  c.expression = TRY(parse_guarded_operand(p));
  if (p.consume(TT::Comma)) c.position = TRY(parse_guarded_operand(p));
  if (!p.consume(TT::In)) return std::unexpected(make_parse_error(p, "Expected IN in comprehension"));
  c.iterator = TRY(parse_expression(p));
  if (p.consume(TT::If)) c.condition = TRY(parse_expression(p));
  // The closing bracket is consumed here, so parse_array_literal must not look for it again after
  // a comprehension.
  TRY(expect_token(p, TT::RBracket));
  return ast::make_node(Kind::Comprehension, std::move(c));
}

// ClickHouse [1 AS a]: an element may carry an alias.
Result<ExprPtr> parse_element_alias(Parser& p, ExprPtr element) {
  // AS directly before "]" does not start an alias: the element comes back with the cursor still
  // on AS.
  if (!p.is(DialectType::ClickHouse) || !p.at(TT::As) || p.peek_is(1, TT::RBracket)) return element;
  ++p.index;
  ast::Alias alias;
  alias.this_ = std::move(element);
  alias.alias = make_identifier(TRY(expect_name_text(p)));
  return ast::make_node(Kind::Alias, std::move(alias));
}

// {fn name(args)}, the cursor after fn.
Result<ExprPtr> parse_odbc_function(Parser& p) {
  std::string name = TRY(parse_identifier(p)).name;
  TRY(expect_token(p, TT::LParen));
  std::vector<ExprPtr> args;
  if (!p.at(TT::RParen)) {
    do args.push_back(TRY(parse_expression(p)));
    while (p.consume(TT::Comma));
  }
  TRY(expect_token(p, TT::RParen));
  // Neither ")" nor "}" builds a node: the call keeps the comments after them.
  std::vector<std::string> comments = previous_token_trailing_comments(p);
  // The comments after ")" had to be collected before this step, because the helper looks at the
  // token consumed last, which from here on is "}".
  TRY(expect_token(p, TT::RBrace));
  std::ranges::move(previous_token_trailing_comments(p), std::back_inserter(comments));
  ExprPtr call = make_function_expr(std::move(name), std::move(args));
  call->as<ast::Function>().trailing_comments = std::move(comments);
  return call;
}

// {d '...'}, {t '...'}, {ts '...'}, the cursor on the word.
Result<ExprPtr> parse_odbc_datetime(Parser& p) {
  // Stepping without a bounds check relies on at_odbc_datetime having seen the word and the string
  // after it.
  const std::string word = ascii_upper(p.tokens[p.index++].text_view());
  ExprPtr literal = make_string_literal(TRY(expect_string(p)));
  TRY(expect_token(p, TT::RBrace));
  if (word == "D") return ast::make_node(Kind::Date, ast::UnaryFunc{std::move(literal), {}, {}});
  if (word == "T") return ast::make_node(Kind::Time, ast::UnaryFunc{std::move(literal), {}, {}});
  // Only D, T and TS get past at_odbc_datetime, so the word left here is TS.
  ast::TimestampFunc ts;
  ts.this_ = std::move(literal);
  return ast::make_node(Kind::Timestamp, std::move(ts));
}

// The string after the word is what tells an escape from a map: {d '2024-01-01'} passes, while {d:
// 1} fails at the colon and goes on to the map reader.
bool at_odbc_datetime(const Parser& p) noexcept {
  if (!(p.at(TT::Identifier) || p.at(TT::Var)) || !p.peek_is(1, TT::String)) return false;
  const std::string_view w = p.current_text();
  return word_equals(w, "d") || word_equals(w, "t") || word_equals(w, "ts");
}

// {*}, {* ILIKE 'p'}, {t.*} and their star options, the cursor after "{".
Result<ExprPtr> parse_braced_wildcard(Parser& p) {
  ExprPtr inner;
  if (p.consume(TT::Star)) {
    if (match_token_text(p, "ILIKE")) {
      ast::LikeOp like;
      like.left = ast::make_node(Kind::Star, ast::Star{});
      like.right = TRY(parse_expression(p));
      inner = ast::make_node(Kind::ILike, std::move(like));
    } else {
      inner = TRY(parse_star_modifiers(p, std::nullopt, {}));
    }
  } else {
    ast::Identifier table = TRY(parse_identifier(p));
    TRY(expect_token(p, TT::Dot));
    TRY(expect_token(p, TT::Star));
    inner = TRY(parse_star_modifiers(p, std::move(table), {}));
  }
  TRY(expect_token(p, TT::RBrace));
  return ast::make_node(Kind::BracedWildcard, std::move(inner));
}

// key: value, ... up to "}"; `read_key` reads one key. A trailing comma is accepted.
template <class ReadKey>
Result<ast::MapConstructor> parse_map_pairs(Parser& p, ReadKey&& read_key) {
  // The caller has already consumed "{". keys[i] belongs to values[i]; a failure inside a pair
  // drops the whole map, so the two lists leave here with equal length.
  ast::MapConstructor map;
  map.curly_brace_syntax = true;
  if (!p.consume(TT::RBrace)) {
    do {
      // Reached with "}" only after a comma, as in {a: 1,}; the brace itself is consumed after the
      // loop.
      if (p.at(TT::RBrace)) break;
      map.keys.push_back(TRY(read_key()));
      TRY(expect_token(p, TT::Colon));
      map.values.push_back(TRY(parse_ternary_grown(p)));
    } while (p.consume(TT::Comma));
    TRY(expect_token(p, TT::RBrace));
  }
  return map;
}

// expr [AS name], ...: the items of a STRUCT<...>(...) constructor.
Result<std::vector<ExprPtr>> parse_aliased_expressions(Parser& p) {
  // Reads at least one item, so the caller has to rule out an empty list first.
  std::vector<ExprPtr> items;
  do {
    ExprPtr item = TRY(parse_ternary_grown(p));
    if (p.consume(TT::As)) {
      ast::Alias alias;
      alias.this_ = std::move(item);
      alias.alias = make_identifier(TRY(parse_name(p)));
      item = ast::make_node(Kind::Alias, std::move(alias));
    }
    items.push_back(std::move(item));
  } while (p.consume(TT::Comma));
  return items;
}

// Expresses a typed constructor as a conversion: ARRAY<INT64>[1, 2] becomes a Cast whose value is
// the plain array [1, 2] and whose target is the ARRAY type.
ExprPtr cast_to(ExprPtr value, ast::DataType type) {
  ast::Cast cast;
  cast.this_ = std::move(value);
  cast.to = std::move(type);
  return ast::make_node(Kind::Cast, std::move(cast));
}

// ARRAY<T>, STRUCT<...> or MAP<K, V>, alone or with constructor arguments.
Result<ExprPtr> parse_generic_constructor(Parser& p, const std::string& word) {
  // Steps over the word and leaves the cursor on "<". The word arrives in upper case, which the
  // comparisons below depend on.
  ++p.index;
  ast::DataType type = TRY(parse_generic_type(p, word));
  if (p.consume(TT::LBracket)) {
    ast::Array array;
    if (!p.at(TT::RBracket)) array.expressions = TRY(parse_argument_expressions(p, 0));
    TRY(expect_token(p, TT::RBracket));
    return parse_postfix_operators(p, cast_to(ast::make_node(Kind::Array, std::move(array)), std::move(type)));
  }
  // For MAP the test stops before consume runs, so a "(" after MAP<K, V> stays at the cursor for
  // the caller.
  if (word == "MAP" || !p.consume(TT::LParen)) return ast::make_node(Kind::DataType, std::move(type));
  ExprPtr value;
  if (word == "ARRAY") {
    ast::Array array;
    if (!p.at(TT::RParen)) {
      do array.expressions.push_back(TRY(parse_expression(p)));
      while (p.consume(TT::Comma));
    }
    value = ast::make_node(Kind::Array, std::move(array));
  } else {
    ast::Struct s;
    // The field's own name slot stays empty; a name given with AS lives in the Alias node that
    // wraps the item.
    if (!p.at(TT::RParen))
      for (ExprPtr& item : TRY(parse_aliased_expressions(p))) s.fields.emplace_back(std::nullopt, std::move(item));
    value = ast::make_node(Kind::Struct, std::move(s));
  }
  TRY(expect_token(p, TT::RParen));
  return parse_postfix_operators(p, cast_to(std::move(value), std::move(type)));
}

}  // namespace

// Runs as a two-state loop. With pending empty, an element, "[" or "]" may come; with pending set,
// an element is complete and "," or "]" must follow. For [a, [b, c]] the second "[" adds a list
// that collects b and c, its "]" turns that list into pending, and the next turn pushes it after a
// in the outer list.
Result<ExprPtr> parse_array_literal(Parser& p) {
  ++p.index;
  std::vector<std::vector<ExprPtr>> lists(1);  // one list per open bracket
  ExprPtr pending;
  for (;;) {
    if (!pending) {
      if (p.consume(TT::LBracket)) {
        lists.emplace_back();
        continue;
      }
      if (!p.consume(TT::RBracket)) {
        ExprPtr element = TRY(parse_ternary_grown(p));
        // FOR counts only after the first element of a list, so [a, b FOR x IN l] is not read as a
        // comprehension.
        if (lists.back().empty() && p.at(TT::For)) {
          ExprPtr comprehension = TRY(parse_comprehension_tail(p, std::move(element)));
          // A nested comprehension has consumed its own "]", so its list is dropped and the node
          // becomes an element of the list around it.
          if (lists.size() == 1) return comprehension;
          lists.pop_back();
          pending = std::move(comprehension);
          continue;
        }
        pending = TRY(parse_element_alias(p, std::move(element)));
        continue;
      }
    } else {
      // The brackets build no node: an element keeps the comment after its last token.
      lists.back().push_back(with_unheld_trailing_comments(p, TRY(parse_postfix_operators(p, std::move(pending)))));
      // Pending was moved from above and is empty again, so the next turn reads an element or, as
      // in [1, ], the closing bracket.
      if (p.consume(TT::Comma)) continue;
      TRY(expect_token(p, TT::RBracket));
    }
    // A list closes; an empty one holds no element to keep the comments inside it.
    const bool empty = lists.back().empty();
    ExprPtr array = make_bracket_array(std::move(lists.back()));
    if (empty) {
      carry_comments_out_of_empty_parentheses(p);
      array = with_unheld_trailing_comments(p, std::move(array));
    }
    lists.pop_back();
    // Only the outermost array takes its postfix operators here; a nested one gets them on the
    // next turn, as a pending element.
    if (lists.empty()) return parse_postfix_operators(p, std::move(array));
    pending = std::move(array);
  }
}

Result<ExprPtr> parse_brace_operand(Parser& p) {
  // Tried while the cursor is still on "{". A null result must leave it there, since the step
  // below skips exactly that token.
  if (p.is(DialectType::ClickHouse))
    if (ExprPtr parameter = TRY(parse_clickhouse_query_parameter(p))) return parse_postfix_operators(p, std::move(parameter));
  ++p.index;
  if (match_word(p, "fn")) return parse_odbc_function(p);
  if (at_odbc_datetime(p)) return parse_odbc_datetime(p);
  // Two tokens of lookahead after the name separate {t.*} from a map whose key is a qualified
  // column, such as {t.a: 1}.
  if (p.at(TT::Star) || (is_word_kind(p.current_type()) && p.peek_is(1, TT::Dot) && p.peek_is(2, TT::Star)))
    return parse_braced_wildcard(p);
  ast::MapConstructor map = TRY(parse_map_pairs(p, [&] { return parse_ternary_grown(p); }));
  // DuckDB's {id: v} and {"id": v} are structs whose keys are names, not columns.
  if (p.is(DialectType::DuckDB))
    for (ExprPtr& key : map.keys)
      if (key && key->kind() == Kind::Column && !key->as<ast::Column>().table)
        key = make_string_literal(std::move(key->as<ast::Column>().name.name));
  return parse_postfix_operators(p, ast::make_node(Kind::MapFunc, std::move(map)));
}

Result<ExprPtr> parse_type_constructor(Parser& p) {
  const std::string word = ascii_upper(p.current_or_last()->text_view());
  if ((word == "ARRAY" || word == "STRUCT" || word == "MAP") && p.peek_is(1, TT::Lt)) return parse_generic_constructor(p, word);
  if (word != "MAP" || !p.peek_is(1, TT::LBrace)) return ExprPtr{};
  // Skips both MAP and "{", because parse_map_pairs starts after the brace.
  p.index += 2;
  ast::MapConstructor map = TRY(parse_map_pairs(p, [&] { return parse_guarded_operand(p); }));
  // parse_map_pairs marks both spellings as curly; this flag is what sets MAP {...} apart from a
  // bare {...}.
  map.with_map_keyword = true;
  return parse_postfix_operators(p, ast::make_node(Kind::MapFunc, std::move(map)));
}

}  // namespace trelvane::parser
