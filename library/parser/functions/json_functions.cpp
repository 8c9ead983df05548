/*
 * Reads the arguments and trailing options of JSON functions, from just after the opening
 * parenthesis through the closing one. There are two routes: parse_json_function picks a lenient
 * reader by canonical name, while parse_sql_json_function_arguments reads JSON_VALUE, JSON_QUERY
 * and JSON_TABLE in a stricter form and records the source dialect. Both routes meet in
 * parse_json_query_options, which reads the ON EMPTY and ON ERROR clauses, directly or for a table
 * column. COLUMNS lists can nest, so they are entered through the guarded wrappers near the end.
 */
#include "parser/functions/json_functions.h"

#include <algorithm>
#include <array>
#include <span>

#include "parser/core/names.h"
#include "parser/ddl/ddl.h"
#include "parser/core/token_cursor.h"
#include "parser/expressions/bracket_literals.h"
#include "parser/expressions/expression.h"
#include "parser/functions/call_parsers.h"
#include "parser/queries/ordering.h"
#include "parser/types/data_type_forms.h"
#include "parser/types/data_types.h"

namespace trelvane::parser {
namespace {

ExprPtr make_var(std::string text) { return ast::make_node(Kind::Var, ast::Var{std::move(text)}); }
ExprPtr make_true() { return ast::make_node(Kind::Boolean, ast::BooleanLiteral{true}); }

// Takes one string token or leaves the cursor where it is and returns null, so callers can try
// another reading or treat the string as optional.
ExprPtr try_parse_string(Parser& p) {
  if (!p.at(TT::String)) return ExprPtr{};
  return make_string_literal(std::string(p.tokens[p.index++].text_view()));
}

// A value: an operand through the bitwise OR level; Null where none stands.
Result<ExprPtr> parse_json_value(Parser& p) {
  ExprPtr value = TRY(parse_bitwise_expression(p));
  return value ? std::move(value) : make_null();
}

// value [FORMAT JSON]
Result<ExprPtr> parse_formatted_value(Parser& p) {
  ExprPtr value = TRY(parse_json_value(p));
  if (!match_keyword_sequence(p, {"FORMAT", "JSON"})) return value;
  ast::JSONFormat format;
  format.this_ = std::move(value);
  return ast::make_node(Kind::JSONFormat, std::move(format));
}

// The plain call used when the arguments do not fit a JSON node. It keeps the function's name as
// the caller passed it, not the canonical one.
ExprPtr make_fallback(std::string_view name, std::vector<ExprPtr> args) { return make_function_expr(std::string(name), std::move(args)); }

ExprPtr make_unary_json(Kind kind, ExprPtr argument) { return ast::make_node(kind, ast::UnaryFunc{std::move(argument), {}, {}}); }

// TO_JSON(x), JSON_KEYS(x) ...; more arguments make a plain call.
Result<ExprPtr> parse_unary_json(Parser& p, std::string_view name, Kind kind) {
  // The first argument is read before it is known which node is wanted; the token after it
  // decides. JSON_KEYS(x) becomes a JsonKeys node, while JSON_KEYS(x, y) becomes a plain call with
  // two arguments.
  ExprPtr argument = parse_optional_argument_alias(p, TRY(parse_ternary_grown(p)));
  if (!p.consume(TT::Comma)) {
    TRY(expect_token(p, TT::RParen));
    return make_unary_json(kind, std::move(argument));
  }
  std::vector<ExprPtr> args;
  args.push_back(std::move(argument));
  for (ExprPtr& more : TRY(parse_function_arguments(p))) args.push_back(std::move(more));
  TRY(expect_token(p, TT::RParen));
  return make_fallback(name, std::move(args));
}

// A run of keywords to match, and the single text that is stored in the node when they match.
struct TextOption {
  std::initializer_list<std::string_view> words;
  std::string_view text;
};

// Longest first, so that WITH WRAPPER does not take WITH ARRAY WRAPPER's first words.
const std::array<TextOption, 10> kWrapperOptions = {{
    {{"WITH", "UNCONDITIONAL", "ARRAY", "WRAPPER"}, "WITH UNCONDITIONAL ARRAY WRAPPER"},
    {{"WITH", "CONDITIONAL", "ARRAY", "WRAPPER"}, "WITH CONDITIONAL ARRAY WRAPPER"},
    {{"WITH", "UNCONDITIONAL", "WRAPPER"}, "WITH UNCONDITIONAL WRAPPER"},
    {{"WITH", "CONDITIONAL", "WRAPPER"}, "WITH CONDITIONAL WRAPPER"},
    {{"WITH", "ARRAY", "WRAPPER"}, "WITH ARRAY WRAPPER"},
    {{"WITH", "WRAPPER"}, "WITH WRAPPER"},
    {{"WITHOUT", "CONDITIONAL", "ARRAY", "WRAPPER"}, "WITHOUT CONDITIONAL ARRAY WRAPPER"},
    {{"WITHOUT", "CONDITIONAL", "WRAPPER"}, "WITHOUT CONDITIONAL WRAPPER"},
    {{"WITHOUT", "ARRAY", "WRAPPER"}, "WITHOUT ARRAY WRAPPER"},
    {{"WITHOUT", "WRAPPER"}, "WITHOUT WRAPPER"},
}};

// The options of JSON_QUERY/JSON_VALUE/JSON_EXTRACT; false when none stands here.
Result<bool> parse_query_function_option(Parser& p, ast::JsonExtractFunc& f) {
  // The first match wins, which is why the table's order matters. Each call reads one option, and
  // a later option of the same sort replaces the earlier value.
  for (const TextOption& option : kWrapperOptions)
    if (match_keyword_sequence(p, option.words)) {
      f.wrapper_option = std::string(option.text);
      return true;
    }
  if (match_keyword_sequence(p, {"KEEP", "QUOTES"})) {
    f.quotes_option = "KEEP QUOTES";
  } else if (match_keyword_sequence(p, {"OMIT", "QUOTES", "ON", "SCALAR", "STRING"})) {
    // This longer form must be tried before plain OMIT QUOTES, which would match its first two
    // words and leave ON SCALAR STRING unread.
    f.quotes_option = "OMIT QUOTES";
    f.on_scalar_string = true;
  } else if (match_keyword_sequence(p, {"OMIT", "QUOTES"})) {
    f.quotes_option = "OMIT QUOTES";
  } else if (match_keyword_sequence(p, {"NULL", "ON", "ERROR"})) {
    f.on_error = "NULL ON ERROR";
  } else if (match_keyword_sequence(p, {"ERROR", "ON", "ERROR"})) {
    f.on_error = "ERROR ON ERROR";
  } else if (match_keyword_sequence(p, {"EMPTY", "ON", "ERROR"})) {
    f.on_error = "EMPTY ON ERROR";
  } else if (p.consume(TT::Returning)) {
    f.returning = TRY(parse_data_type_guarded(p));
  } else {
    // Nothing has been consumed at this point. The caller's loop ends, and a stray token is then
    // reported at the expected closing parenthesis.
    return false;
  }
  return true;
}

// One or two arguments give the JSON node of the given kind, with '$' as the path when none is
// written. A third turns everything into a plain call: JSON_EXTRACT(d) gets path '$', but
// JSON_EXTRACT(d, '$.a', '$.b') becomes a function with three arguments.
Result<ExprPtr> parse_query_json(Parser& p, std::string_view name, Kind kind) {
  ast::JsonExtractFunc f;
  f.this_ = TRY(parse_ternary_grown(p));
  f.path = p.consume(TT::Comma) ? TRY(parse_ternary_grown(p)) : make_string_literal("$");
  if (p.at(TT::Comma)) {
    std::vector<ExprPtr> args;
    // The document and path already read move over to the argument list, and f is not used again
    // on this branch.
    args.push_back(std::move(f.this_));
    args.push_back(std::move(f.path));
    while (p.consume(TT::Comma)) args.push_back(TRY(parse_expression(p)));
    TRY(expect_token(p, TT::RParen));
    ExprPtr call = make_fallback(name, std::move(args));
    // The dialect is tested first, so that outside Exasol a following word EMITS is not consumed.
    if (!p.is(DialectType::Exasol) || !match_word(p, "EMITS")) return call;
    // Exasol's JSON_EXTRACT(doc, path, ...) EMITS (a INT, ...) names the rows it returns.
    ast::FunctionEmits emits;
    emits.emits = TRY(parse_schema(p, nullptr));
    if (!emits.emits) return std::unexpected(make_parse_error(p, "Expected a column list after EMITS"));
    emits.this_ = std::move(call);
    return ast::make_node(Kind::FunctionEmits, std::move(emits));
  }
  while (!p.at(TT::RParen) && TRY(parse_query_function_option(p, f))) {
  }
  TRY(expect_token(p, TT::RParen));
  return ast::make_node(kind, std::move(f));
}

// KEY? key (: | VALUE | IS | ,) value
Result<std::tuple<ExprPtr, ExprPtr>> parse_json_object_pair(Parser& p) {
  // Remembered because IS separates key and value only after a leading KEY.
  const bool key_word = p.consume(TT::Key);
  // A string key is taken as a single token, so the separator right after it cannot be read as
  // part of the key.
  ExprPtr key = try_parse_string(p);
  if (!key) key = TRY(parse_guarded_operand(p));
  // A comma is accepted too, but leaves separator false, and FORMAT JSON is then not looked for
  // after the value.
  const bool separator = p.consume(TT::Colon) || match_word(p, "VALUE") || (key_word && p.consume(TT::Is));
  if (!separator && !p.consume(TT::Comma)) return std::unexpected(make_parse_error(p, "Expected value expression in JSON_OBJECT"));
  ExprPtr value = TRY(parse_bitwise_expression(p));
  // A missing value is an error here, unlike in parse_json_value, which puts NULL in its place.
  if (!value) return std::unexpected(make_parse_error(p, "Expected value expression in JSON_OBJECT"));
  if (separator && match_keyword_sequence(p, {"FORMAT", "JSON"})) {
    ast::JSONFormat format;
    format.this_ = std::move(value);
    value = ast::make_node(Kind::JSONFormat, std::move(format));
  }
  return std::tuple<ExprPtr, ExprPtr>{std::move(key), std::move(value)};
}

// PostgreSQL's json_object(text[]) and json_object(keys text[], values text[]) build an object
// of arrays of keys and values; only ":" or VALUE after a key makes a pair there. The first
// argument's end tells them apart, found without reading it (a reading that gave up would be
// read again at every level of nested calls).
bool at_postgres_object_of_arrays(const Parser& p) {
  // Scans forward from the first argument, counting all three bracket kinds in one depth, and the
  // first telling token at depth 0 decides. In json_object(f(x, y) : 1) the comma is at depth 1
  // and is passed over, so the colon gives false; json_object(keys, vals) stops at its comma and
  // gives true.
  std::size_t depth = 0;
  for (std::size_t i = p.index; i < p.tokens.size(); ++i) {
    const SourceToken& t = p.tokens[i];
    switch (t.token_type) {
      case TT::LParen: case TT::LBracket: case TT::LBrace: ++depth; break;
      case TT::RParen: case TT::RBracket: case TT::RBrace:
        // At depth 0 this is the bracket that closes the call itself. Returning before the
        // decrement also keeps the unsigned depth from wrapping below zero.
        if (depth == 0) return true;
        --depth;
        break;
      case TT::Comma:
        if (depth == 0) return true;
        break;
      // A colon marks a key and value pair, and a semicolon ends the scan; either way the call is
      // read as pairs.
      case TT::Colon: case TT::Semicolon:
        if (depth == 0) return false;
        break;
      default:
        if (depth == 0 && is_word_kind(t.token_type) && word_equals(t.text_view(), "VALUE")) return false;
        break;
    }
  }
  return false;
}

// Needs at least one argument; parse_json_object has already kept an empty list away from here.
Result<ExprPtr> parse_postgres_json_object_call(Parser& p, std::string_view name) {
  std::vector<ExprPtr> args;
  do args.push_back(TRY(parse_expression(p)));
  while (p.consume(TT::Comma));
  TRY(expect_token(p, TT::RParen));
  return make_fallback(name, std::move(args));
}

Result<ExprPtr> parse_json_object(Parser& p, std::string_view name) {
  // An empty list, KEY and a star never start the array form, so the token scan is skipped for
  // them.
  if (p.is(DialectType::PostgreSQL) && !p.at(TT::RParen) && !p.at(TT::Key) && !p.at(TT::Star) &&
      at_postgres_object_of_arrays(p))
    return parse_postgres_json_object_call(p, name);
  ast::JsonObjectFunc f;
  // A star is the whole-row form only when the closing parenthesis follows it directly.
  if (p.at(TT::Star) && p.peek_is(1, TT::RParen)) {
    ++p.index;
    f.star = true;
  } else if (!p.at(TT::RParen)) {
    // Two readers share the commas. In JSON_OBJECT('a', 1, 'b', 2) the pair reader takes the comma
    // between 'a' and 1, and this loop takes the one before 'b'.
    do f.pairs.push_back(TRY(parse_json_object_pair(p)));
    while (p.consume(TT::Comma));
  }
  if (p.consume(TT::Null)) {
    // ON NULL is optional and the result of the match is ignored on purpose: the first word alone
    // fixes the handling.
    p.consume(TT::On) && p.consume(TT::Null);
    f.null_handling = ast::JsonNullHandling::NullOnNull;
  } else if (match_word(p, "ABSENT")) {
    p.consume(TT::On) && p.consume(TT::Null);
    f.null_handling = ast::JsonNullHandling::AbsentOnNull;
  }
  if (p.consume(TT::With)) {
    p.consume(TT::Unique);
    match_word(p, "KEYS");
    f.with_unique_keys = true;
  }
  if (p.consume(TT::Returning)) {
    f.returning_type = TRY(parse_data_type_guarded(p));
    if (p.consume(TT::Format)) {
      // JSON may arrive as its own token kind or as an ordinary word, so both are tried.
      if (!p.consume(TT::Json)) match_word(p, "JSON");
      f.format_json = true;
    }
    if (match_word(p, "ENCODING")) f.encoding = TRY(parse_name(p));
  }
  TRY(expect_token(p, TT::RParen));
  return ast::make_node(Kind::JsonObject, std::move(f));
}

// Returns the clause as a Var holding its full text, or null when it is absent, so a node can tell
// a written default from none. parse_json_object keeps the same choice as an enum instead.
ExprPtr parse_null_handling(Parser& p) {
  if (match_keyword_sequence(p, {"NULL", "ON", "NULL"})) return make_var("NULL ON NULL");
  if (match_keyword_sequence(p, {"ABSENT", "ON", "NULL"})) return make_var("ABSENT ON NULL");
  return ExprPtr{};
}

// Null means that no RETURNING was written; an error comes only from the type after it.
Result<ExprPtr> parse_returning_type_node(Parser& p) {
  if (!p.consume(TT::Returning)) return ExprPtr{};
  return ast::make_node(Kind::DataType, TRY(parse_data_type_guarded(p)));
}

// Yields true or null, never a false literal.
ExprPtr parse_strict(Parser& p) { return match_word(p, "STRICT") ? make_true() : ExprPtr{}; }

Result<ExprPtr> parse_json_array(Parser& p) {
  ast::JSONArray f;
  // JSON_ARRAY() has no values, and the test keeps parse_formatted_value from putting a NULL
  // element into it.
  if (!p.at(TT::RParen)) {
    do f.expressions.push_back(TRY(parse_formatted_value(p)));
    while (p.consume(TT::Comma));
  }
  // The options are tried once each and in this order. One written earlier than its turn is left
  // unread and fails at the closing parenthesis.
  f.null_handling = parse_null_handling(p);
  f.return_type = TRY(parse_returning_type_node(p));
  f.strict = parse_strict(p);
  TRY(expect_token(p, TT::RParen));
  return ast::make_node(Kind::JSONArray, std::move(f));
}

Result<ExprPtr> parse_json_array_agg(Parser& p) {
  ast::JSONArrayAgg f;
  f.this_ = TRY(parse_formatted_value(p));
  if (p.consume(TT::Order)) {
    p.consume(TT::By);
    ast::OrderBy order;
    do {
      std::optional<ast::Ordered> item = TRY(parse_ordered_item_with_fill(p));
      // No item here ends the list without an error.
      if (!item) break;
      order.expressions.push_back(std::move(*item));
    } while (p.consume(TT::Comma));
    // The order stays null when no item was read, so the node never carries an empty ORDER BY.
    if (!order.expressions.empty()) f.order = ast::make_node(Kind::OrderBy, std::move(order));
  }
  f.null_handling = parse_null_handling(p);
  f.return_type = TRY(parse_returning_type_node(p));
  f.strict = parse_strict(p);
  TRY(expect_token(p, TT::RParen));
  return ast::make_node(Kind::JSONArrayAgg, std::move(f));
}

Result<ExprPtr> parse_json_object_agg(Parser& p) {
  ast::JSONObjectAgg f;
  p.consume(TT::Key);
  ast::JSONKeyValue pair;
  // A bracket or brace literal is tried first as the key; only when none stands here is an
  // expression read.
  pair.this_ = TRY(parse_bracket_or_brace_literal(p));
  if (!pair.this_) {
    // The ":" after the key separates it from the value; it starts no path into the key.
    ++p.colon_path_off;
    auto key = parse_bitwise_expression(p);
    // The result is held without TRY so that the counter comes back down on failure too. With TRY
    // on the call above, an early return would leave colon paths switched off for the rest of the
    // parse. Being a counter, it also works for nested calls.
    --p.colon_path_off;
    pair.this_ = TRY(std::move(key));
  }
  if (!pair.this_) pair.this_ = make_null();
  if (!p.consume(TT::Comma) && !p.consume(TT::Colon)) match_word(p, "VALUE");
  pair.expression = TRY(parse_formatted_value(p));
  f.expressions.push_back(ast::make_node(Kind::JSONKeyValue, std::move(pair)));
  f.null_handling = parse_null_handling(p);
  // unique_keys has three states: true for WITH UNIQUE, false for WITHOUT UNIQUE and null when
  // neither is written.
  if (match_keyword_sequence(p, {"WITH", "UNIQUE"})) {
    match_word(p, "KEYS");
    f.unique_keys = make_true();
  } else if (match_keyword_sequence(p, {"WITHOUT", "UNIQUE"})) {
    match_word(p, "KEYS");
    f.unique_keys = ast::make_node(Kind::Boolean, ast::BooleanLiteral{false});
  }
  f.return_type = TRY(parse_returning_type_node(p));
  TRY(expect_token(p, TT::RParen));
  return ast::make_node(Kind::JSONObjectAgg, std::move(f));
}

// The condition supplies the last word: with "EMPTY" this matches ERROR ON EMPTY or NULL ON EMPTY
// and returns that text. Null means neither stood here.
ExprPtr parse_behavior(Parser& p, std::string_view condition) {
  for (std::string_view behavior : {"ERROR", "NULL"})
    if (match_keyword_sequence(p, {behavior, "ON", condition}))
      return make_var(std::string(behavior) + " ON " + std::string(condition));
  return ExprPtr{};
}

Result<ExprPtr> parse_json_table_call(Parser& p) {
  ast::JSONTable table;
  table.this_ = TRY(parse_formatted_value(p));
  // In this form a path is read only as a string literal.
  if (p.consume(TT::Comma)) table.path = try_parse_string(p);
  // ON ERROR is looked for before ON EMPTY, and both before COLUMNS, so the three are recognised
  // only in that order.
  table.error_handling = parse_behavior(p, "ERROR");
  table.empty_handling = parse_behavior(p, "EMPTY");
  table.schema = TRY(parse_json_columns_clause_guarded(p));
  TRY(expect_token(p, TT::RParen));
  return ast::make_node(Kind::JSONTable, std::move(table));
}

// --- the behaviours and wrapper of parse_json_query_options ---

Result<void> parse_wrapper(Parser& p, ast::JsonOptions& options) {
  // The cursor must be on WITH or WITHOUT, which the caller has checked, because the token is
  // consumed without a test. WRAPPER is required but not stored: WITH ARRAY WRAPPER gives the text
  // "WITH ARRAY". CONDITIONAL and UNCONDITIONAL are looked for only after WITH.
  std::string text = ascii_upper(p.tokens[p.index++].text_view());
  if (text == "WITH" && (check_token_text(p, "CONDITIONAL") || check_token_text(p, "UNCONDITIONAL")))
    text += " " + std::string(p.tokens[p.index++].text_view());
  if (match_token_text(p, "ARRAY")) text += " ARRAY";
  if (!match_token_text(p, "WRAPPER")) return std::unexpected(make_parse_error(p, "Expected WRAPPER"));
  options.wrapper = std::move(text);
  return {};
}

// EMPTY can start a behavior only in query mode. Elsewhere it is left unread, and the caller's
// loop stops there.
bool at_behavior_start(const Parser& p, bool query_mode) {
  return check_token_text(p, "ERROR") || p.at(TT::Null) || p.at(TT::Default) || (query_mode && check_token_text(p, "EMPTY"));
}

// Expects at_behavior_start to have returned true, since the first token is taken as the behavior
// without another check.
Result<void> parse_behavior_clause(Parser& p, bool query_mode, ast::JsonOptions& options) {
  ast::SqlBehavior behavior;
  behavior.kind = ascii_upper(p.tokens[p.index++].text_view());
  if (behavior.kind == "EMPTY") {
    if (!check_token_text(p, "ARRAY") && !check_token_text(p, "OBJECT"))
      return std::unexpected(make_parse_error(p, "Expected ARRAY or OBJECT"));
    // The second word becomes part of the kind, giving "EMPTY ARRAY" or "EMPTY OBJECT".
    behavior.kind += " " + ascii_upper(p.tokens[p.index++].text_view());
  } else if (behavior.kind == "DEFAULT") {
    if (query_mode) return std::unexpected(make_parse_error(p, "JSON_QUERY has no DEFAULT behavior"));
    // Reading only through the bitwise OR level leaves the following ON for the check below.
    behavior.value_ = TRY(parse_operand_through(p, OperandLevel::BitwiseOr));
  }
  TRY(expect_token(p, TT::On));
  // The word after ON chooses the slot, so the two clauses may come in either order, but each may
  // be given once. NULL ON EMPTY ERROR ON ERROR fills both slots, while a second ON EMPTY is
  // refused as a duplicate.
  auto* slot = &options.on_empty;
  if (match_token_text(p, "EMPTY")) {
    slot = &options.on_empty;
  } else if (match_token_text(p, "ERROR")) {
    slot = &options.on_error;
  } else {
    return std::unexpected(make_parse_error(p, "Expected EMPTY or ERROR after ON"));
  }
  if (slot->has_value()) return std::unexpected(make_parse_error(p, "Duplicate JSON behavior clause"));
  slot->emplace(std::move(behavior));
  return {};
}

// --- COLUMNS of JSON_TABLE ---

Result<std::vector<ExprPtr>> parse_json_table_columns(Parser& p);

// Reads one of three shapes: NESTED PATH with its own COLUMNS, a name FOR ORDINALITY, or a name
// with a type, a PATH and optional clauses. The nested flag and the ordinality flag steer the
// later steps, because each shape stops at a different point.
Result<ExprPtr> parse_standard_json_column(Parser& p) {
  ast::JSONColumnDef column;
  column.source_dialect = p.options.dialect;
  const bool nested = match_token_text(p, "NESTED");
  bool ordinality = false;
  if (!nested) {
    column.this_ = ast::make_node(Kind::Identifier, TRY(parse_identifier(p)));
    ordinality = match_keyword_sequence(p, {"FOR", "ORDINALITY"});
    if (ordinality) {
      column.ordinality = make_true();
    } else {
      column.data_type = TRY(parse_data_type_guarded(p));
    }
    if (match_keyword_sequence(p, {"FORMAT", "JSON"})) {
      column.format_json = true;
      if (match_token_text(p, "ENCODING")) {
        // The token is remembered before the match moves the cursor past it, since its text is
        // needed afterwards.
        const SourceToken* encoding = p.current();
        if (!match_any_keyword_text(p, {"UTF8", "UTF16", "UTF32"}))
          return std::unexpected(make_parse_error(p, "Expected UTF8, UTF16, or UTF32"));
        column.encoding = ascii_upper(encoding->text_view());
      }
    }
  }
  if (ordinality) {
    // In this form the options are set even when nothing was written, whereas
    // parse_json_column_def leaves them unset. An ordinality column ends here, before PATH is
    // demanded.
    column.options = ast::JsonOptions{};
    return ast::make_node(Kind::JSONColumnDef, std::move(column));
  }
  if (!match_token_text(p, "PATH")) return std::unexpected(make_parse_error(p, "Expected PATH in JSON_TABLE column"));
  column.path = TRY(parse_operand_through(p, OperandLevel::BitwiseOr));
  if (nested) {
    ast::JSONSchema schema;
    // Going through the guarded entry makes each nested COLUMNS list count as a level of its own.
    schema.expressions = TRY(parse_json_table_columns_guarded(p));
    column.nested_schema = ast::make_node(Kind::JSONSchema, std::move(schema));
    column.options = ast::JsonOptions{};
  } else {
    // A FORMAT JSON column is read in query mode: it may have a wrapper and EMPTY ARRAY or EMPTY
    // OBJECT, but no DEFAULT. RETURNING is not allowed, as the column has already named its type.
    JsonQueryOptions options = TRY(parse_json_query_options(p, column.format_json, false));
    column.options = options.options ? std::move(*options.options) : ast::JsonOptions{};
  }
  return ast::make_node(Kind::JSONColumnDef, std::move(column));
}

// The strict list: COLUMNS, both parentheses and at least one column are required.
Result<std::vector<ExprPtr>> parse_json_table_columns(Parser& p) {
  if (!match_token_text(p, "COLUMNS")) return std::unexpected(make_parse_error(p, "Expected COLUMNS in JSON_TABLE"));
  TRY(expect_token(p, TT::LParen));
  std::vector<ExprPtr> columns;
  do columns.push_back(TRY(parse_standard_json_column(p)));
  while (p.consume(TT::Comma));
  TRY(expect_token(p, TT::RParen));
  return columns;
}

// A column of the lenient form; null where none starts.
Result<ExprPtr> parse_json_column_def(Parser& p) {
  ast::JSONColumnDef column;
  if (match_token_text(p, "NESTED")) {
    // PATH is optional here, as is the path string after it.
    match_token_text(p, "PATH");
    column.path = try_parse_string(p);
    column.nested_schema = TRY(parse_json_columns_clause_guarded(p));
    // NESTED with neither a path nor columns would be written as nothing at all.
    if (!column.path && !column.nested_schema)
      return std::unexpected(make_parse_error(p, "Expected a path or COLUMNS after NESTED in JSON_TABLE"));
    return ast::make_node(Kind::JSONColumnDef, std::move(column));
  }
  std::optional<ast::Identifier> name = try_parse_identifier_or_string(p);
  if (!name) return ExprPtr{};
  column.this_ = ast::make_node(Kind::Identifier, std::move(*name));
  if (match_keyword_sequence(p, {"FOR", "ORDINALITY"})) {
    column.ordinality = make_true();
  } else if (!p.at_end() && !p.at(TT::Comma) && !p.at(TT::RParen) && !p.at(TT::Format) && !check_token_text(p, "PATH")) {
    // A type is read only when the name is not followed by a comma, a parenthesis, FORMAT, PATH or
    // the end of input. It is kept as SQL text in kind, not in data_type as the strict form does.
    column.kind = data_type_to_sql(TRY(parse_data_type_guarded(p)));
  }
  if (match_keyword_sequence(p, {"FORMAT", "JSON"})) column.format_json = true;
  if (match_token_text(p, "PATH")) column.path = try_parse_string(p);
  // MySQL's and Oracle's DEFAULT x ON EMPTY, NULL ON ERROR and kin after the path: kept with the
  // dialect they were read in, whose writer alone may give them back.
  JsonQueryOptions options = TRY(parse_json_query_options(p, column.format_json, false));
  if (options.options) {
    column.options = std::move(*options.options);
    column.source_dialect = p.options.dialect;
  }
  return ast::make_node(Kind::JSONColumnDef, std::move(column));
}

// Returns null without an error when COLUMNS does not stand here, so the caller decides whether
// the clause was needed.
Result<ExprPtr> parse_json_columns_clause(Parser& p) {
  if (!match_keyword_sequence(p, {"COLUMNS"})) return ExprPtr{};
  ast::JSONSchema schema;
  // Without a parenthesis exactly one column may follow, and it still gets a schema node around
  // it.
  if (!p.consume(TT::LParen)) {
    if (ExprPtr column = TRY(parse_json_column_def(p))) schema.expressions.push_back(std::move(column));
    return ast::make_node(Kind::JSONSchema, std::move(schema));
  }
  if (!p.at(TT::RParen)) {
    do {
      // A null column means that none started here; it is skipped, so the schema never holds a
      // null entry.
      if (ExprPtr column = TRY(parse_json_column_def(p))) schema.expressions.push_back(std::move(column));
    } while (p.consume(TT::Comma));
  }
  TRY(expect_token(p, TT::RParen));
  return ast::make_node(Kind::JSONSchema, std::move(schema));
}

struct JsonFunctionRow {
  std::string_view name;
  Kind kind;
};

// Canonical names whose one-argument form has its own node kind; parse_unary_json reads them all.
constexpr JsonFunctionRow kUnaryJson[] = {
    {"TO_JSON", Kind::ToJson}, {"JSON_KEYS", Kind::JsonKeys}, {"JSON_TYPE", Kind::JsonType},
    {"PARSE_JSON", Kind::ParseJson}, {"JSON_ARRAY_LENGTH", Kind::JsonArrayLength},
};
// Canonical names that share the document, path and options layout of parse_query_json.
constexpr JsonFunctionRow kQueryJson[] = {
    {"JSON_QUERY", Kind::JsonQuery}, {"JSON_VALUE", Kind::JsonValue}, {"JSON_EXTRACT", Kind::JsonExtract},
    {"JSON_EXTRACT_SCALAR", Kind::JsonExtractScalar},
};

const JsonFunctionRow* find_row(std::span<const JsonFunctionRow> rows, std::string_view name) {
  for (const JsonFunctionRow& row : rows)
    if (row.name == name) return &row;
  return nullptr;
}

}  // namespace

// The canonical name chooses the reader, while the name as given is kept for plain calls. The last
// return has no test of its own, so any canonical name not matched above is read as JSON_TABLE;
// callers must pass only names handled here.
Result<ExprPtr> parse_json_function(Parser& p, std::string_view name, std::string_view, std::string_view canonical) {
  if (const JsonFunctionRow* row = find_row(kUnaryJson, canonical)) return parse_unary_json(p, name, row->kind);
  if (const JsonFunctionRow* row = find_row(kQueryJson, canonical)) return parse_query_json(p, name, row->kind);
  if (canonical == "JSON_OBJECT") return parse_json_object(p, name);
  if (canonical == "JSON_ARRAY") return parse_json_array(p);
  if (canonical == "JSON_ARRAYAGG") return parse_json_array_agg(p);
  if (canonical == "JSON_OBJECTAGG") return parse_json_object_agg(p);
  return parse_json_table_call(p);
}

// Reads RETURNING, then a wrapper, then any number of behaviors, and leaves the closing
// parenthesis to the caller. In query mode, WITH WRAPPER NULL ON EMPTY gives wrapper "WITH" and a
// NULL behavior in on_empty. A clause that the flags do not allow is left unread.
Result<JsonQueryOptions> parse_json_query_options(Parser& p, bool query_mode, bool returning_allowed) {
  JsonQueryOptions out;
  ast::JsonOptions options;
  bool any = false;
  if (returning_allowed && p.consume(TT::Returning)) out.returning = TRY(parse_data_type_guarded(p));
  if (query_mode && (p.at(TT::With) || check_token_text(p, "WITHOUT"))) {
    TRY_VOID(parse_wrapper(p, options));
    any = true;
  }
  while (at_behavior_start(p, query_mode)) {
    TRY_VOID(parse_behavior_clause(p, query_mode, options));
    any = true;
  }
  // The options are set only if a clause was read, so callers can tell no clauses from empty ones.
  // RETURNING does not count, as it has a field of its own.
  if (any) out.options = std::move(options);
  return out;
}

// parse_standard_json_column comes back through here for NESTED columns, so recursion passes
// guarded_level at each depth.
Result<std::vector<ExprPtr>> parse_json_table_columns_guarded(Parser& p) {
  return guarded_level(p, [&] { return parse_json_table_columns(p); });
}

Result<ExprPtr> parse_json_columns_clause_guarded(Parser& p) {
  return guarded_level(p, [&] { return parse_json_columns_clause(p); });
}

// The document, a comma and the path are required for all three functions, so no default path is
// filled in here.
Result<ExprPtr> parse_sql_json_function_arguments(Parser& p, std::string_view upper) {
  ExprPtr document = TRY(parse_operand_through(p, OperandLevel::BitwiseOr));
  TRY(expect_token(p, TT::Comma));
  ExprPtr path = TRY(parse_operand_through(p, OperandLevel::BitwiseOr));
  std::vector<ExprPtr> columns;
  // JSON_TABLE has its COLUMNS before the ON EMPTY and ON ERROR clauses, so they must be read
  // first.
  if (upper == "JSON_TABLE") columns = TRY(parse_json_table_columns_guarded(p));
  // JSON_QUERY gets query mode and RETURNING, JSON_VALUE gets RETURNING only, and JSON_TABLE gets
  // neither.
  JsonQueryOptions options = TRY(parse_json_query_options(p, upper == "JSON_QUERY", upper != "JSON_TABLE"));
  TRY(expect_token(p, TT::RParen));
  if (upper == "JSON_TABLE") {
    ast::JSONTable table;
    table.source_dialect = p.options.dialect;
    table.options = std::move(options.options);
    table.this_ = std::move(document);
    table.schema = ast::make_node(Kind::JSONSchema, ast::JSONSchema{std::move(columns)});
    table.path = std::move(path);
    return ast::make_node(Kind::JSONTable, std::move(table));
  }
  if (upper == "JSON_QUERY") {
    ast::JsonExtractFunc f;
    f.source_dialect = p.options.dialect;
    f.options = std::move(options.options);
    f.this_ = std::move(document);
    f.path = std::move(path);
    if (options.returning) f.returning = std::move(*options.returning);
    return ast::make_node(Kind::JsonQuery, std::move(f));
  }
  // What remains is JSON_VALUE. Its JSONValue kind is a different one from the JsonValue kind that
  // parse_query_json builds, and its RETURNING type is held as a DataType node, not as a bare
  // type.
  ast::JSONValue value;
  value.source_dialect = p.options.dialect;
  value.options = std::move(options.options);
  value.this_ = std::move(document);
  value.path = std::move(path);
  if (options.returning) value.returning = ast::make_node(Kind::DataType, std::move(*options.returning));
  return ast::make_node(Kind::JSONValue, std::move(value));
}

}  // namespace trelvane::parser
