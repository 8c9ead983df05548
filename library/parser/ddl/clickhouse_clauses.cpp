// ClickHouse storage clauses of tables, materialized views and dictionaries (ENGINE, ORDER BY,
// PARTITION BY, PRIMARY KEY, SAMPLE BY, TTL, SETTINGS, COMMENT, SQL SECURITY, SOURCE, LAYOUT,
// LIFETIME, RANGE) as one table of clause readers, the TTL list, ON CLUSTER, dictionary ranges
// and the refresh schedule of materialized views.
#include <algorithm>

#include "parser/core/clause_readers.h"
#include "parser/core/names.h"
#include "parser/core/token_cursor.h"
#include "parser/ddl/ddl_readers.h"
#include "parser/expressions/expression.h"
#include "parser/queries/ordering.h"
#include "parser/types/data_type_forms.h"

namespace trelvane::parser {
namespace {

// Moves one shared cursor, `p.index`, over the tokens and turns each clause it recognises into an
// AST node. `parse_clickhouse_engine_clauses` drives most of this: it finds the `kEngineClauses`
// entry that matches at the cursor, consumes the starting words, runs that entry's reader and
// appends the result to the caller's vector. It then tries the table again from the top, so
// clauses may come in any order. The readers rely on that matching step and do not check their own
// first word. TTL and dictionary ranges are reached through the table but can also be called
// directly, while ON CLUSTER and the refresh schedule stand outside it.
template <class Payload>
ExprPtr node(Kind kind, Payload payload) {
  return ast::make_node(kind, std::move(payload));
}

// Accepts only ASCII letters, digits and underscores, with no leading digit: `my_engine1` passes,
// while `1abc`, `a-b` and any text with a non-ASCII letter fail. The empty test must come first
// because `front()` on an empty view is undefined.
bool is_plain_word(std::string_view text) {
  if (text.empty() || (text.front() >= '0' && text.front() <= '9')) return false;
  return std::ranges::all_of(text, [](char c) { return c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

Result<ExprPtr> read_engine(Parser& p) {
  // The equals sign is optional, so `ENGINE = Memory` and `ENGINE Memory` give the same node.
  p.consume(TT::Eq);
  const bool text = !p.at_end() && is_string_literal_kind(p.tokens[p.index].token_type);
  // The end test comes before the token is indexed. An empty string literal is refused because it
  // would leave the engine without a name.
  if (p.at_end() || (text && p.tokens[p.index].text_view().empty()))
    return std::unexpected(make_parse_error(p, "Expected engine name after ENGINE"));
  const SourceToken& name_token = p.tokens[p.index++];
  ast::Identifier name = make_identifier(std::string(name_token.text_view()));
  // A name read from a text that no bare word spells is written back quoted.
  name.quoted = name_token.token_type == TT::QuotedIdentifier || (text && !is_plain_word(name.name));
  ExprPtr engine = make_identifier_node(std::move(name));
  // The parentheses decide the node's shape: `MergeTree` stays a bare identifier, while
  // `MergeTree()` becomes a call with an empty argument list. The two spellings therefore remain
  // distinct in the tree.
  if (p.consume(TT::LParen)) {
    ast::Anonymous call;
    call.this_ = std::move(engine);
    if (!p.at(TT::RParen)) call.expressions = TRY(parse_argument_expressions(p, 0));
    TRY(expect_token(p, TT::RParen));
    engine = node(Kind::Anonymous, std::move(call));
  }
  return node(Kind::EngineProperty, ast::EngineProperty{std::move(engine)});
}

Result<ExprPtr> read_comment(Parser& p) {
  ExprPtr text = p.at(TT::String) ? make_string_literal(TRY(expect_string(p))) : TRY(parse_ternary_grown(p));
  return node(Kind::SchemaCommentProperty, ast::SchemaCommentProperty{std::move(text)});
}

Result<ExprPtr> read_partition_by(Parser& p) {
  TRY(expect_token(p, TT::By));
  // Built before anything is read, so that both exits below report the same error from the cursor
  // position right after BY.
  const SqlError missing = make_parse_error(p, "Expected expression after PARTITION BY");
  // Catches an empty PARTITION BY that runs straight into the next clause. Without this test the
  // word ORDER could be taken as the start of the partition expression.
  if (p.at(TT::Order) && p.peek_is(1, TT::By)) return std::unexpected(missing);
  ExprPtr expression = TRY(guarded_level(p, [&] { return try_parse_ternary_expression(p); }));
  if (!expression) return std::unexpected(missing);
  return node(Kind::PartitionedByProperty, ast::PartitionedByProperty{std::move(expression)});
}

// PRIMARY KEY (list) or PRIMARY KEY key [, key]...
Result<ExprPtr> read_primary_key(Parser& p) {
  p.consume(TT::Key);
  // A parenthesised list goes to the shared column-list reader; the rest of this function handles
  // only keys written without parentheses.
  if (p.at(TT::LParen)) return parse_primary_key_columns(p, false, true);
  ast::PrimaryKey key;
  // The first key is read in two steps, an operator expression and then any AND operators that
  // follow it. A failure in either step is replaced by the single message below.
  auto first = parse_operator_expression(p);
  if (first) first = parse_and_operators(p, std::move(*first));
  if (!first) return std::unexpected(make_parse_error(p, "Expected expression after PRIMARY KEY"));
  key.expressions.push_back(std::move(*first));
  while (p.consume(TT::Comma)) {
    ExprPtr more = TRY(parse_guarded_value(p));
    // A comma with no expression after it ends the list without an error, and the keys read so far
    // are kept.
    if (!more) break;
    key.expressions.push_back(std::move(more));
  }
  return node(Kind::PrimaryKey, std::move(key));
}

Result<ExprPtr> read_settings(Parser& p) {
  ast::SettingsProperty settings;
  do settings.expressions.push_back(TRY(parse_ternary_grown(p)));
  while (p.consume(TT::Comma));
  return node(Kind::SettingsProperty, std::move(settings));
}

Result<ExprPtr> read_sample_by(Parser& p) {
  p.consume(TT::By);
  return node(Kind::SampleProperty, ast::SampleProperty{TRY(parse_ternary_grown(p))});
}

// ORDER BY (a, b DESC) is one sorting key in ClickHouse: a tuple of ordered items.
Result<ExprPtr> read_order_by(Parser& p) {
  TRY(expect_token(p, TT::By));
  // Other dialects, and a ClickHouse key without parentheses, take the ordinary ORDER BY list,
  // where each item is its own entry.
  if (!p.is(DialectType::ClickHouse) || !p.at(TT::LParen)) return node(Kind::OrderBy, TRY(parse_order_by_items(p, false)));
  ++p.index;
  std::vector<ExprPtr> items;
  if (!p.at(TT::RParen)) {
    do {
      auto item = TRY(parse_ordered_item_with_fill(p));
      // When no ordered item can be made here, the element is read as a plain expression instead.
      items.push_back(item ? node(Kind::Ordered, std::move(*item)) : TRY(parse_ternary_grown(p)));
    } while (p.consume(TT::Comma));
  }
  TRY(expect_token(p, TT::RParen));
  // A single item is kept as a parenthesised expression, not a one-element tuple. So `(a)` gives a
  // Paren, `(a, b DESC)` a tuple of two, and `()` an empty tuple.
  ExprPtr key = items.size() == 1 ? node(Kind::Paren, ast::Paren{std::move(items.front()), {}}) : make_tuple(std::move(items));
  ast::OrderBy order;
  // The whole key is wrapped in one Ordered entry, so the resulting OrderBy holds exactly one
  // expression however many columns the key names.
  ast::Ordered whole;
  whole.this_ = std::move(key);
  order.expressions.push_back(std::move(whole));
  return node(Kind::OrderBy, std::move(order));
}

Result<ExprPtr> read_sql_security(Parser& p) {
  return node(Kind::SqlSecurityProperty, ast::SqlSecurityProperty{make_identifier_node(TRY(parse_identifier_unreserved(p)))});
}

Result<ExprPtr> read_ttl(Parser& p) { return parse_clickhouse_ttl(p); }

// STRUCTURE (...) of a dictionary source keeps its text.
std::string capture_structure(Parser& p) {
  // Rebuilds the text from tokens, putting a space before each word except at the start or after
  // an opening parenthesis. Parentheses are added without a space, so `(id UInt64, f (a))` becomes
  // `(id UInt64 , f(a))`.
  std::string text;
  int depth = 0;
  while (!p.at_end()) {
    const SourceToken& t = p.tokens[p.index++];
    if (t.token_type == TT::LParen) {
      text += "(";
      ++depth;
    } else if (t.token_type == TT::RParen) {
      text += ")";
      // The test uses the depth before the decrement, so the parenthesis that closes the outermost
      // group is added to the text and consumed before the loop stops. In `(f(a))` the first `)`
      // sees depth 2 and continues, and the second sees 1 and ends.
      if (depth-- <= 1) break;
    } else {
      if (!text.empty() && !text.ends_with('(')) text += ' ';
      text += t.text_view();
    }
  }
  return text;
}

Result<ExprPtr> read_dictionary_key(Parser& p) {
  if (auto name = try_parse_identifier_or_string(p)) return make_identifier_node(std::move(*name));
  // Keywords are accepted as keys by taking their text, since dictionary sources use ordinary
  // words as setting names.
  if (is_unreserved_keyword_token(p) || current_token_is_keyword(p))
    return make_identifier_node(make_identifier(std::string(p.tokens[p.index++].text_view())));
  // Null means that no key stands here; the closing parenthesis or comma is left for the caller.
  if (p.at(TT::RParen) || p.at(TT::Comma)) return ExprPtr{};
  return make_identifier_node(make_identifier(TRY(consume_token_text(p))));
}

// SOURCE|LAYOUT ( kind [( key value ... )] ); null without "(".
Result<ExprPtr> parse_dictionary_property(Parser& p, std::string name) {
  if (!p.consume(TT::LParen)) return ExprPtr{};
  // For `SOURCE(CLICKHOUSE(TABLE 't'))` the property is SOURCE, the kind is CLICKHOUSE and the
  // settings hold one pair, TABLE with 't'. For `LAYOUT(FLAT())` the kind is FLAT and the settings
  // stay unset, because there are no pairs.
  const bool kind_token = !p.at_end() && (is_name_kind(p.current_type()) || current_token_is_keyword(p));
  if (!kind_token || p.current_text().empty()) return std::unexpected(make_parse_error(p, "Expected dictionary property kind"));
  ast::DictProperty property;
  property.this_ = make_identifier_node(make_identifier(std::move(name)));
  property.kind = std::string(p.tokens[p.index++].text_view());
  std::vector<ExprPtr> pairs;
  if (p.consume(TT::LParen)) {
    while (!p.at(TT::RParen)) {
      ExprPtr key = TRY(read_dictionary_key(p));
      const bool structure = key && key->kind() == Kind::Identifier && word_equals(key->as<ast::Identifier>().name, "STRUCTURE");
      ExprPtr value = structure ? make_var(capture_structure(p)) : TRY(parse_guarded_value(p));
      // A position that yields neither key nor value ends the loop, and the check for the closing
      // parenthesis below then judges the token. A key or a value on its own is not recorded,
      // since a setting needs both.
      if (!key && !value) break;
      if (key && value) pairs.push_back(make_tuple([&] {
        std::vector<ExprPtr> pair;
        pair.push_back(std::move(key));
        pair.push_back(std::move(value));
        return pair;
      }()));
      // The comma is optional because settings are normally separated only by white space.
      p.consume(TT::Comma);
    }
    TRY(expect_token(p, TT::RParen));
  }
  TRY(expect_token(p, TT::RParen));
  if (!pairs.empty()) property.settings = make_tuple(std::move(pairs));
  return node(Kind::DictProperty, std::move(property));
}

// A clause: how it starts, and its reader (the starting words consumed).
struct EngineClause {
  // Word compares the token's text and may also accept a token type, Token compares the type
  // alone, and Words needs several words in a row. An entry whose `token` is Eof has no token
  // form.
  enum class Start : std::uint8_t { Word, Token, Words };
  Start start;
  std::string_view word;
  TT token;
  Result<ExprPtr> (*read)(Parser&);
};

Result<ExprPtr> read_source(Parser& p) { return parse_dictionary_property(p, "SOURCE"); }
Result<ExprPtr> read_layout(Parser& p) { return parse_dictionary_property(p, "LAYOUT"); }
Result<ExprPtr> read_lifetime(Parser& p) { return parse_dictionary_range(p, "LIFETIME"); }
Result<ExprPtr> read_range(Parser& p) { return parse_dictionary_range(p, "RANGE"); }

using S = EngineClause::Start;
// Entries are tried from top to bottom at each position, and the first match wins. A new clause
// needs an entry here and a reader that expects its starting words to be consumed already.
constexpr EngineClause kEngineClauses[] = {
    {S::Word, "ENGINE", TT::Eof, read_engine},
    {S::Token, "", TT::Comment, read_comment},
    {S::Token, "", TT::Partition, read_partition_by},
    {S::Token, "", TT::PrimaryKey, read_primary_key},
    {S::Token, "", TT::Settings, read_settings},
    {S::Token, "", TT::Sample, read_sample_by},
    {S::Token, "", TT::Order, read_order_by},
    {S::Words, "SQL", TT::Eof, read_sql_security},
    {S::Word, "TTL", TT::Eof, read_ttl},
    {S::Word, "SOURCE", TT::Eof, read_source},
    {S::Word, "LAYOUT", TT::Eof, read_layout},
    {S::Word, "LIFETIME", TT::Eof, read_lifetime},
    {S::Word, "RANGE", TT::Range, read_range},
};

bool match_clause_start(Parser& p, const EngineClause& clause) {
  switch (clause.start) {
    // RANGE is the entry that uses both forms, matching either as a word or as its own token type.
    // The Eof test keeps the placeholder in the other Word entries from being tried as a real
    // token.
    case S::Word: return match_word(p, clause.word) || (clause.token != TT::Eof && p.consume(clause.token));
    case S::Token: return p.consume(clause.token);
    // The sequence is fixed here and the entry's `word` is not consulted, so a second Words clause
    // would need its own handling in this case.
    case S::Words: return match_keyword_sequence(p, {"SQL", "SECURITY"});
  }
  return false;
}

// One TTL item's action: DELETE, RECOMPRESS [CODEC(...)], TO DISK 'x', TO VOLUME 'x'.
Result<bool> read_ttl_action(Parser& p, ast::MergeTreeTTLAction& action) {
  // Only the action is filled in; the caller adds the expression it applies to, which has already
  // been read. False means that no action word follows and the item is a bare expression.
  if (match_keyword_sequence(p, {"DELETE"})) {
    action.delete_ = make_boolean(true);
  } else if (match_keyword_sequence(p, {"RECOMPRESS"})) {
    if (match_word(p, "CODEC")) {
      TRY(expect_token(p, TT::LParen));
      std::vector<ExprPtr> args;
      if (!p.at(TT::RParen)) {
        do args.push_back(TRY(parse_ternary_grown(p)));
        while (p.consume(TT::Comma));
      }
      TRY(expect_token(p, TT::RParen));
      action.recompress = make_function_expr("CODEC", std::move(args));
    } else {
      action.recompress = TRY(parse_bitwise_expression(p));
    }
  } else if (match_keyword_sequence(p, {"TO", "DISK"})) {
    action.to_disk = try_parse_string_literal(p);
  } else if (match_keyword_sequence(p, {"TO", "VOLUME"})) {
    action.to_volume = try_parse_string_literal(p);
  } else {
    return false;
  }
  return true;
}

bool ends_raw_ttl_item(const Parser& p) noexcept {
  const TT t = p.current_type();
  if (t == TT::Comma || t == TT::RParen) return true;
  // A quoted name is never a clause word, so a column written as `"to"` does not cut the item
  // short.
  if (is_quoted_kind(t)) return false;
  for (std::string_view word : {"DELETE", "RECOMPRESS", "TO", "WHERE", "GROUP", "SET"})
    if (word_equals(p.current_text(), word)) return true;
  return false;
}

// The item's expression, or its text when it cannot be read as one; null when nothing is there.
Result<ExprPtr> parse_ttl_item_expression(Parser& p) {
  const std::size_t start = p.index;
  auto expression = parse_bitwise_expression(p);
  if (expression && *expression) return expression;
  // Guard errors are passed on unchanged. Any other failure is dropped, and the item is read again
  // from its first token as plain text.
  if (!expression && is_guard_error(expression.error())) return expression;
  p.index = start;
  int depth = 0;
  // Stop words and commas count only outside parentheses. In `f(a, b), c` the first comma is at
  // depth 1 and is kept, while the second is at depth 0 and ends the item. A closing parenthesis
  // at depth 0 also stops the loop, so the depth never goes negative.
  while (!p.at_end() && !(depth == 0 && ends_raw_ttl_item(p))) {
    if (p.at(TT::LParen)) ++depth;
    if (p.at(TT::RParen)) --depth;
    ++p.index;
  }
  // No progress means that there was no item at all, which the caller takes as the end of the TTL
  // list.
  if (p.index == start) return ExprPtr{};
  return make_var(trim_white_space(join_token_texts(p, start, p.index)));
}

Result<std::vector<ExprPtr>> parse_expression_list_required(Parser& p) {
  std::vector<ExprPtr> items;
  do items.push_back(TRY(parse_ternary_grown(p)));
  while (p.consume(TT::Comma));
  return items;
}

}  // namespace

Result<void> parse_clickhouse_engine_clauses(Parser& p, std::vector<ExprPtr>& properties) {
  for (bool read = true; read;) {
    read = false;
    for (const EngineClause& clause : kEngineClauses) {
      if (!match_clause_start(p, clause)) continue;
      if (ExprPtr property = TRY(clause.read(p))) properties.push_back(std::move(property));
      // Set even when the reader returned null, as SOURCE does without a parenthesis, because the
      // starting word has been consumed and the cursor has moved. The loop ends only after a full
      // pass over the table matches nothing, leaving the cursor on the first token that starts no
      // clause.
      read = true;
      break;
    }
  }
  return {};
}

Result<ExprPtr> parse_clickhouse_ttl(Parser& p) {
  ast::MergeTreeTTL ttl;
  for (;;) {
    ExprPtr expression = TRY(parse_ttl_item_expression(p));
    if (!expression) break;
    ast::MergeTreeTTLAction action;
    if (TRY(read_ttl_action(p, action))) {
      action.this_ = std::move(expression);
      ttl.expressions.push_back(node(Kind::MergeTreeTTLAction, std::move(action)));
    } else {
      ttl.expressions.push_back(std::move(expression));
    }
    if (!p.consume(TT::Comma)) break;
  }
  // WHERE, GROUP BY and SET are read after the whole list, so they belong to the TTL node and not
  // to its last item. They are accepted only in this order, and SET only after GROUP BY.
  if (p.consume(TT::Where)) ttl.where_ = node(Kind::Where, ast::Where{TRY(parse_ternary_grown(p))});
  if (p.consume(TT::Group)) {
    TRY(expect_token(p, TT::By));
    ast::Group group;
    group.expressions = TRY(parse_expression_list_required(p));
    ttl.group = node(Kind::Group, std::move(group));
    if (p.consume(TT::Set)) ttl.aggregates = make_tuple(TRY(parse_expression_list_required(p)));
  }
  return node(Kind::MergeTreeTTL, std::move(ttl));
}

Result<ExprPtr> parse_dictionary_range(Parser& p, std::string name) {
  TRY(expect_token(p, TT::LParen));
  ast::DictRange range;
  range.this_ = make_var(std::move(name));
  // `LIFETIME(MIN 300 MAX 360)` gives 300 and 360, while the short form `LIFETIME(300)` gives a
  // minimum of 0 and a maximum of 300. Names are accepted as well as numbers because RANGE gives
  // column names for its bounds.
  if (match_token_text(p, "MIN")) {
    range.min = TRY(parse_signed_number_or_name(p));
    match_token_text(p, "MAX");
    range.max = TRY(parse_signed_number_or_name(p));
  } else {
    range.max = TRY(parse_signed_number_or_name(p));
    range.min = make_number_literal("0");
  }
  TRY(expect_token(p, TT::RParen));
  return node(Kind::DictRange, std::move(range));
}

Result<std::optional<ast::OnCluster>> parse_on_cluster(Parser& p) {
  // Both words are checked before the cursor moves, so any other use of ON is left untouched for
  // the caller. Once both are present, a missing name is an error.
  if (!p.is(DialectType::ClickHouse) || !p.at(TT::On) || !p.peek_is(1, TT::Cluster)) return std::nullopt;
  p.index += 2;
  ExprPtr name;
  // Tested first so that a quoted cluster name, such as a macro in `'{cluster}'`, stays a string
  // literal and does not become an identifier.
  if (p.at(TT::String)) name = make_string_literal(TRY(expect_string(p)));
  else if (auto id = try_parse_identifier_or_string(p)) name = make_identifier_node(std::move(*id));
  else if (is_unreserved_keyword_token(p)) name = make_identifier_node(make_identifier(TRY(consume_token_text(p))));
  else return std::unexpected(make_parse_error(p, "Expected cluster name after ON CLUSTER"));
  return ast::OnCluster{std::move(name)};
}

Result<ast::RefreshTriggerProperty> parse_refresh_schedule(Parser& p) {
  ast::RefreshTriggerProperty refresh;
  // The words are upper-cased so that the comparison with SCHEDULE ignores case: `auto on schedule
  // every 1 hour` gives AUTO, SCHEDULE, 1 and HOUR.
  refresh.method = ascii_upper(TRY(parse_name(p)));
  TRY(expect_token(p, TT::On));
  refresh.kind = ascii_upper(TRY(parse_name(p)));
  // Any other kind takes no timing here, so the record is returned with the interval and start
  // unset and the cursor just after the kind.
  if (refresh.kind != "SCHEDULE") return refresh;
  if (match_word(p, "EVERY") && p.at(TT::Number)) {
    refresh.every = TRY(parse_guarded_value(p));
    refresh.unit = ascii_upper(TRY(parse_name(p)));
  }
  if (match_word(p, "STARTS")) refresh.starts = make_string_literal(TRY(expect_string(p)));
  return refresh;
}

}  // namespace trelvane::parser
