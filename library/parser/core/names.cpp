/*
 * Reads names at the parser's cursor: single identifiers, dotted object names, aliases and the
 * columns listed after a star's EXCEPT, and builds column nodes from parts already read. Token
 * sets and small predicates decide whether a keyword may serve as a name, and the readers differ
 * mainly in how many keywords they let through. The object-name reader joins single parts into a
 * table reference, or hands them back as the name of a call. The state they share is p.index: a
 * reader indexes p.tokens directly and steps past what it takes, so the token's type has to be
 * tested first.
 */
#include "parser/core/names.h"

#include <algorithm>

#include "parser/core/token_cursor.h"
#include "parser/expressions/expression.h"

namespace trelvane::parser {
namespace {

// Clause starters never serve as names or aliases.
constexpr tokens::TokenTypeSet kReserved = {
    TT::Alter,     TT::Create,  TT::Cross, TT::Delete,  TT::Drop,  TT::Except, TT::From,
    TT::GroupBy,   TT::Having,  TT::Inner, TT::Insert,  TT::Intersect, TT::Into, TT::Join,
    TT::Lateral,   TT::Natural, TT::On,    TT::OrderBy, TT::Qualify, TT::Select, TT::Set,
    TT::Union,     TT::Using,   TT::Where, TT::With,
};
// ClickHouse lets CROSS, DELETE, INNER, INSERT, JOIN, QUALIFY and SET be names.
constexpr tokens::TokenTypeSet kReservedClickHouse = {
    TT::Alter, TT::Create,  TT::Drop,   TT::Except, TT::From,  TT::GroupBy, TT::Having, TT::Intersect, TT::Into,
    TT::Lateral, TT::Natural, TT::On,   TT::OrderBy, TT::Select, TT::Union, TT::Using,  TT::Where,     TT::With,
};

// Asked ahead of the reserved sets by can_parse_as_name and parse_alias_name, so these words pass
// there whatever the keyword test says. The other readers do not consult this set.
constexpr tokens::TokenTypeSet kAlwaysAliasKeywords = {TT::All,   TT::Full,  TT::Left,  TT::Next,
                                                       TT::Only,  TT::Outer, TT::Right, TT::If};

// Compared with the token after the current one, to tell whether the current token is the last of
// its expression.
constexpr tokens::TokenTypeSet kExpressionEnd = {
    TT::RParen, TT::Comma, TT::Semicolon, TT::Except, TT::From, TT::GroupBy, TT::Having,
    TT::Intersect, TT::Limit, TT::OrderBy, TT::Union, TT::Where, TT::Eof,
};

// A true result promises a number with a word touching it, which is what glue_adjacent_tokens
// needs before it takes the first token unchecked.
bool at_digit_leading_name(const Parser& p) noexcept { return p.is(DialectType::MySQL) && at_number_glued_to_name(p); }

// Takes the token without testing it, so the caller must already have matched its type, and
// decides the quoted flag too.
ast::Identifier take_identifier(Parser& p, bool quoted) { return identifier_from_token(p.tokens[p.index++], quoted); }

// A ClickHouse query parameter in braces stands for a value or a table, not for a plain name.
bool at_clickhouse_brace(const Parser& p) noexcept { return p.is(DialectType::ClickHouse) && p.at(TT::LBrace); }
// The readers test for the brace just before their general error, so a parameter such as
// {t:Identifier} gets this message rather than "Expected identifier".
SqlError clickhouse_query_parameter_error(const Parser& p) {
  return make_parse_error(p, "A ClickHouse query parameter cannot stand here as a name");
}

// Name parts glued without a gap (MySQL 1abc, BigQuery 123abc.x); `accept` says which
// following tokens join.
template <class Accept>
ast::Identifier glue_adjacent_tokens(Parser& p, Accept&& accept) {
  // The first token is taken without asking accept, which judges only the tokens that follow. The
  // reference stays usable because only the index changes here, not the token list.
  const SourceToken& first = p.tokens[p.index++];
  ast::Identifier id;
  id.name = std::string(first.text_view());
  // Set although the source has no quote marks: the callers start this name at a number token. The
  // flag also tells later steps that the name is complete as it stands.
  id.quoted = true;
  const SourceToken* last = &first;
  while (const SourceToken* t = p.current()) {
    // Touching is judged by offsets: with 1 at 0..1 and abc at 1..4 the start equals the previous
    // end and the name becomes 1abc. In "1 abc" the word starts at 2, so only the 1 is taken.
    if (t->span.start != last->span.end || !accept(t->token_type)) break;
    id.name += t->text_view();
    last = t;
    ++p.index;
  }
  // The span starts at the first token, but its line and column are those of the last one. The
  // other multi-token names here follow the same convention.
  id.span = ast::Span{first.span.start, last->span.end, last->span.line, last->span.column};
  return id;
}

}  // namespace

// Every dialect but ClickHouse gets the longer list, so JOIN is a clause starter in MySQL and may
// be a name in ClickHouse.
bool is_clause_starter(DialectType dialect, tokens::TokenType type) noexcept {
  return (dialect == DialectType::ClickHouse ? kReservedClickHouse : kReserved).contains(type);
}

// False for a token that is not a keyword at all, so callers that also accept plain or quoted
// identifiers test for those separately.
bool is_unreserved_keyword_token(const Parser& p) noexcept {
  if (!current_token_is_keyword(p)) return false;
  // The template parser without a dialect reserves the full list.
  return !is_clause_starter(p.options.dialect.value_or(DialectType::Generic), p.current_type());
}

// Only looks, consuming nothing. The end of input is ruled out first because the type of the
// current token is meaningful only when there is one.
bool can_parse_as_name(const Parser& p) noexcept {
  if (p.at_end()) return false;
  if (kAlwaysAliasKeywords.contains(p.current_type())) return true;
  return is_unreserved_keyword_token(p);
}

// A name may open with digits, never with a point: t..4A names nothing.
bool at_number_glued_to_name(const Parser& p) noexcept {
  if (!p.is(DialectType::MySQL) || !p.at(TT::Number) || p.current_text().find('.') != std::string_view::npos) return false;
  const SourceToken* next = p.peek();
  // The word must start exactly where the number ends, otherwise a number followed by an alias, as
  // in "1 abc", would be read as one name.
  return next && is_word_kind(next->token_type) && p.current()->span.end == next->span.start;
}

// Looks one token past the cursor, not at it. Having no next token counts as an end too.
bool next_token_ends_expression(const Parser& p) noexcept {
  const SourceToken* next = p.peek();
  return !next || kExpressionEnd.contains(next->token_type);
}

// Only builds the error, leaving the cursor where the name was expected. At the end of input there
// is no token type to report, so a fixed phrase stands in.
SqlError expected_identifier_error(const Parser& p) {
  std::string message = "Expected identifier, got ";
  message += p.at_end() ? std::string_view("end of input") : tokens::token_type_name(p.current_type());
  return make_parse_error(p, std::move(message));
}

// The most permissive of the identifier readers: any keyword is taken, even a clause starter such
// as FROM. Call it only where the grammar already demands a name, or it will swallow the start of
// the next clause.
Result<ast::Identifier> parse_identifier(Parser& p) {
  if (at_digit_leading_name(p)) return glue_adjacent_tokens(p, is_word_kind);
  switch (p.current_type()) {
    case TT::Identifier:
    case TT::Var: return take_identifier(p, false);
    case TT::QuotedIdentifier: return take_identifier(p, true);
    case TT::Parameter: {
      // A positional marker keeps its number after "$"; a bare one becomes "?".
      const SourceToken& t = p.tokens[p.index++];
      const std::string_view text = t.text_view();
      // The empty test matters because all_of is true for an empty range: without it a bare marker
      // would become "$" instead of "?". Text 1 gives $1, while empty text or text with a
      // non-digit gives ?.
      const bool digits = !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
      ast::Identifier id = make_identifier(digits ? "$" + std::string(text) : "?");
      id.span = t.span;
      return id;
    }
    default: break;
  }
  if (current_token_is_keyword(p)) return take_identifier(p, false);
  if (at_clickhouse_brace(p)) return std::unexpected(clickhouse_query_parameter_error(p));
  return std::unexpected(expected_identifier_error(p));
}

// Like parse_identifier, but a clause starter is an error instead of a name, and positional
// markers are not accepted.
Result<ast::Identifier> parse_identifier_unreserved(Parser& p) {
  if (at_digit_leading_name(p)) return glue_adjacent_tokens(p, is_word_kind);
  if (p.at(TT::Identifier) || p.at(TT::Var)) return take_identifier(p, false);
  if (p.at(TT::QuotedIdentifier)) return take_identifier(p, true);
  if (is_unreserved_keyword_token(p)) return take_identifier(p, false);
  if (at_clickhouse_brace(p)) return std::unexpected(clickhouse_query_parameter_error(p));
  return std::unexpected(expected_identifier_error(p));
}

// Takes no keyword, reserved or not, so a word the tokenizer typed as a keyword has to be quoted
// to pass.
Result<ast::Identifier> parse_identifier_strict(Parser& p) {
  if (at_digit_leading_name(p)) return glue_adjacent_tokens(p, is_word_kind);
  if (p.at(TT::Identifier) || p.at(TT::Var)) return take_identifier(p, false);
  if (p.at(TT::QuotedIdentifier)) return take_identifier(p, true);
  if (at_clickhouse_brace(p)) return std::unexpected(clickhouse_query_parameter_error(p));
  return std::unexpected(expected_identifier_error(p));
}

// Returns the text alone: whether the name was quoted, its span and its comments are lost. A
// caller that needs them must look at the token before calling.
Result<std::string> parse_name(Parser& p) {
  if ((!p.at_end() && is_name_kind(p.current_type())) || current_token_is_keyword(p))
    return std::string(p.tokens[p.index++].text_view());
  if (at_clickhouse_brace(p)) return std::unexpected(clickhouse_query_parameter_error(p));
  return std::unexpected(expected_identifier_error(p));
}

// The same text-only result as parse_name, with clause starters refused. The name-list reader
// relies on this and records the quoted flag and start offset beforehand.
Result<std::string> parse_name_unreserved(Parser& p) {
  if ((!p.at_end() && is_name_kind(p.current_type())) || is_unreserved_keyword_token(p))
    return std::string(p.tokens[p.index++].text_view());
  if (at_clickhouse_brace(p)) return std::unexpected(clickhouse_query_parameter_error(p));
  return std::unexpected(expected_identifier_error(p));
}

// The narrowest of the text readers: keywords fail here, including those that
// parse_name_unreserved would take.
Result<std::string> expect_name_text(Parser& p) {
  if (!p.at_end() && is_name_kind(p.current_type())) return std::string(p.tokens[p.index++].text_view());
  if (at_clickhouse_brace(p)) return std::unexpected(clickhouse_query_parameter_error(p));
  return std::unexpected(expected_identifier_error(p));
}

// Reads one part between dots. Number-led names are handled first because parse_identifier accepts
// a number only in MySQL and only with a word touching it, whereas here a number may be a part by
// itself.
Result<ast::Identifier> parse_table_name_part(Parser& p) {
  if (p.at(TT::Number) && p.is(DialectType::MySQL))
    return glue_adjacent_tokens(p, [](TT t) { return is_word_kind(t); });
  // Any touching token joins, the dot included, so 123abc.x comes back as a single part rather
  // than two.
  if (p.at(TT::Number) && p.is(DialectType::BigQuery)) return glue_adjacent_tokens(p, [](TT t) { return t != TT::Eof; });
  const std::size_t first_index = p.index;
  ast::Identifier id = TRY(parse_identifier(p));
  // Quoted names are complete as written, so only a bare BigQuery name can go on with a dash.
  if (!p.is(DialectType::BigQuery) || id.quoted || !is_dash_name_continuation(p)) return id;
  // BigQuery project names may contain dashes: my-project-123.
  const ast::Span first_span = p.tokens[first_index].span;
  // The return above has established that a dash continuation follows, so the loop runs at least
  // once and last is set before the span reads it.
  const SourceToken* last = nullptr;
  while (is_dash_name_continuation(p)) {
    ++p.index;
    id.name += '-';
    last = &p.tokens[p.index++];
    id.name += last->text_view();
    // Adds the pieces touching the one after the dash, as abc in my-project-123abc. It stops at
    // another dash so the outer loop can judge it again, and at a dot or parenthesis because those
    // belong to parse_object_name.
    while (const SourceToken* t = p.current()) {
      const TT tt = t->token_type;
      if (t->span.start != last->span.end || tt == TT::LParen || tt == TT::RParen || tt == TT::Dot || tt == TT::Dash) break;
      id.name += t->text_view();
      last = t;
      ++p.index;
    }
  }
  id.quoted = false;
  // Comments kept from the first token would now stand in the middle of the name, not after its
  // last token.
  id.trailing_comments.clear();
  id.span = ast::Span{first_span.start, last->span.end, last->span.line, last->span.column};
  return id;
}

namespace {

// BigQuery wildcard tables: a star written right after the last name part.
void append_touching_star(Parser& p, ast::Identifier& name) {
  // The star must touch the name: events_* is one name, while in "events_ *" the star is left
  // unread.
  if (!p.is(DialectType::BigQuery) || !p.at(TT::Star) || !p.previous() || p.current()->span.start != p.previous()->span.end) return;
  ++p.index;
  name.name += '*';
}

// Reads the simple argument forms only and stops right after one token or marker. The caller
// checks for the ")", and may rewind and read a whole expression instead.
Result<ExprPtr> parse_identifier_call_argument(Parser& p) {
  switch (p.current_type()) {
    case TT::Dollar: {
      ++p.index;
      std::string name = TRY(expect_name_text(p));
      return ast::make_node(Kind::Var, ast::Var{"$" + name});
    }
    case TT::Parameter:
    case TT::Placeholder:
      ++p.index;
      return ast::make_node(Kind::Placeholder, ast::Placeholder{});
    case TT::String:
      return ast::make_node(Kind::Literal, ast::Literal{ast::Literal::String{std::string(p.tokens[p.index++].text_view())}});
    case TT::Colon: return parse_primary_expression(p);  // :name, a bind variable
    default: return ast::make_node(Kind::Identifier, make_identifier(TRY(expect_name_text(p))));
  }
}

// The comments after the name's last token are the table's; a text without comments has none.
void keep_comments_after_name(const Parser& p, ast::TableRef& table) {
  if (p.text_has_comments) table.trailing_comments = previous_token_trailing_comments(p);
}

}  // namespace

// The "(" is required, so a table that is merely named identifier is still read as an ordinary
// name.
bool at_identifier_call(const Parser& p) { return check_word(p, "IDENTIFIER") && p.peek_is(1, TT::LParen); }

Result<void> parse_identifier_call(Parser& p, ast::TableRef& table) {
  // Skips the word and its "(" unchecked: at_identifier_call must have been true.
  p.index += 2;
  const std::size_t start = p.index;
  Result<ExprPtr> argument = parse_identifier_call_argument(p);
  // Databricks takes any constant string expression: IDENTIFIER('db.' || :t).
  if (p.is(DialectType::Databricks) && (!argument || !p.at(TT::RParen))) {
    // The first attempt may have consumed part of the expression: for 'db.' || :t it takes the
    // string and stops at ||. Reading must restart right after the "(", or the left operand would
    // be lost.
    p.index = start;
    argument = parse_expression(p);
  }
  if (!argument) return std::move(argument).failure();
  TRY(expect_token(p, TT::RParen));
  ast::Function call;
  call.name = "IDENTIFIER";
  call.args.push_back(std::move(*argument));
  // The call is stored beside the name fields, which stay unset, so users of the table reference
  // have to look at identifier_func before the name.
  table.identifier_func = ast::make_node(Kind::Function, std::move(call));
  return {};
}

bool at_dml_identifier_call(const Parser& p) {
  return p.is_any(DialectType::Snowflake, DialectType::Databricks) && at_identifier_call(p);
}

// Parts fill the table from the right: a is the name, a.b schema and name, a.b.c catalog, schema
// and name. When the parts turn out to name a call they go to call_parts instead and the table
// gets no name, so a FROM caller must check call_parts before using the table.
Result<void> parse_object_name(Parser& p, ObjectNameContext context, ast::TableRef& table,
                               std::vector<ast::Identifier>& call_parts) {
  const bool from_item = context == ObjectNameContext::FromItem;
  // Leading comments and IDENTIFIER( are dealt with here for statements only; in FROM this
  // function does neither.
  if (!from_item) {
    if (const SourceToken* t = p.current()) table.leading_comments = t->comments();
    if (at_identifier_call(p)) return parse_identifier_call(p, table);
  }
  // In FROM a "(" after the name parts makes them the name of a call.
  auto at_call = [&](std::initializer_list<ast::Identifier*> parts) {
    // Pointers are passed because the elements of an initializer list are const and could only be
    // copied. Once this returns true the parts are moved from, so the caller must return at once.
    if (!from_item || !p.at(TT::LParen)) return false;
    for (ast::Identifier* part : parts) call_parts.push_back(std::move(*part));
    return true;
  };
  if (at_clickhouse_brace(p)) {
    // A null result without an error means the brace did not open a parameter and the cursor is
    // back on it. Control then falls through to the part reader, which reports the brace as an
    // error.
    if (ExprPtr parameter = TRY(parse_clickhouse_query_parameter(p))) {
      table.identifier_func = std::move(parameter);
      keep_comments_after_name(p, table);
      return {};
    }
  }
  // A one-part name, the common case, is written into the table in place.
  if (const TT t = p.current_type(); (t == TT::Identifier || t == TT::Var || t == TT::QuotedIdentifier) &&
                                     !p.is(DialectType::BigQuery) && !p.peek_is(1, TT::Dot) &&
                                     !(from_item && p.peek_is(1, TT::LParen))) {
    // Nothing can extend the name at this point: no dot follows, nor a "(" in FROM. BigQuery is
    // kept off this path because a dash or a touching star could continue the name.
    fill_identifier(table.name, p.tokens[p.index++], t == TT::QuotedIdentifier);
    keep_comments_after_name(p, table);
    return {};
  }
  ast::Identifier first = TRY(parse_table_name_part(p));
  if (at_call({&first})) return {};
  if (!p.consume(TT::Dot)) {
    if (from_item) append_touching_star(p, first);
    table.name = std::move(first);
  } else if (p.consume(TT::Dot)) {
    // a..b: the default schema of T-SQL.
    table.catalog = std::move(first);
    // An empty identifier takes the place of the omitted part, so a..b has catalog a, an empty
    // schema and name b, and is not confused with a.b.
    table.schema = ast::Identifier{};
    table.name = TRY(parse_table_name_part(p));
  } else if (p.is(DialectType::BigQuery) && p.consume(TT::Star)) {
    // For a.* the star takes the place of the name, and the part before it becomes the schema.
    table.schema = std::move(first);
    table.name = make_identifier("*");
  } else {
    ast::Identifier second = TRY(parse_table_name_part(p));
    if (at_call({&first, &second})) return {};
    if (!p.consume(TT::Dot)) {
      if (from_item) append_touching_star(p, second);
      table.schema = std::move(first);
      table.name = std::move(second);
    } else if (p.is(DialectType::BigQuery) && p.consume(TT::Star)) {
      table.catalog = std::move(first);
      table.schema = std::move(second);
      table.name = make_identifier("*");
    } else {
      ast::Identifier third = TRY(parse_table_name_part(p));
      if (at_call({&first, &second, &third})) return {};
      if (from_item && p.consume(TT::Dot)) {
        // Four parts in FROM: the last two form the name.
        ast::Identifier fourth = TRY(parse_table_name_part(p));
        // a.b.c.d gives catalog a, schema b and name c.d. The quoted flag and the span are those
        // of the fourth part. Storing the result in third lets the three-part assignments below
        // serve both cases.
        fourth.name = third.name + "." + fourth.name;
        third = std::move(fourth);
      }
      if (from_item) append_touching_star(p, third);
      table.catalog = std::move(first);
      table.schema = std::move(second);
      table.name = std::move(third);
    }
  }
  // Must run after the last token of the name is consumed, since it takes the comments of the
  // previous token, be that a part or a star.
  keep_comments_after_name(p, table);
  return {};
}

// In statement context a "(" is not read as a call, so for t (a, b) the cursor stops at the
// parenthesis and the column list is left to the statement's own reader.
Result<ast::TableRef> parse_table_ref(Parser& p) {
  ast::TableRef table;
  std::vector<ast::Identifier> no_call;  // a statement names no call
  TRY_VOID(parse_object_name(p, ObjectNameContext::Statement, table, no_call));
  return table;
}

Result<ast::Identifier> parse_alias_name(Parser& p) {
  if (p.at_end()) {
    // When ClickHouse text stops right after a keyword, such as AS, the error is the end-of-input
    // one. The emptiness test has to come before back(), which is undefined on an empty list.
    const bool keyword = p.is(DialectType::ClickHouse) && !p.tokens.empty() && tokens::is_keyword_type(p.tokens.back().token_type);
    return std::unexpected(keyword ? end_of_input_error(p) : expected_identifier_error(p));
  }
  const TT t = p.current_type();
  // In ClickHouse any keyword is taken, clause starters included, so the caller must already know
  // that an alias is due here.
  if (t == TT::Identifier || t == TT::Var || kAlwaysAliasKeywords.contains(t) || is_unreserved_keyword_token(p) ||
      (p.is(DialectType::ClickHouse) && current_token_is_keyword(p)))
    return take_identifier(p, false);
  // DuckDB allows a string as an alias; it becomes a quoted identifier, which keeps its text from
  // being read as a bare word.
  if (t == TT::QuotedIdentifier || (t == TT::String && p.is(DialectType::DuckDB))) return take_identifier(p, true);
  return std::unexpected(expected_identifier_error(p));
}

namespace {

// Keeps a span that is already set. With a qualifier both spans are needed, or the column stays
// without one: t at 0..1 and a at 2..3 give 0..3, with the line and column of a.
void derive_column_span(ast::Column& column) {
  if (column.span) return;
  if (!column.table) {
    column.span = column.name.span;
  } else if (column.table->span && column.name.span) {
    const ast::Span& n = *column.name.span;
    column.span = ast::Span{column.table->span->start, n.end, n.line, n.column};
  }
}

}  // namespace

ExprPtr box_column_expression(ast::Column&& column) {
  // Has to come before the move, which leaves the name and table in the parameter unusable.
  derive_column_span(column);
  return ast::make_node(Kind::Column, std::move(column));
}

// Columns are the commonest node: the two builders below fill the record in the node's own
// storage rather than moving the large record into it.
ExprPtr make_column(ast::Identifier name, std::optional<ast::Identifier> table, std::vector<std::string> trailing_comments) {
  ExprPtr node = ast::emplace_node<ast::Column>(Kind::Column);
  ast::Column& column = node->as<ast::Column>();
  column.name = std::move(name);
  column.table = std::move(table);
  column.trailing_comments = std::move(trailing_comments);
  // Reads the name and table just stored, so it must follow those assignments.
  derive_column_span(column);
  return node;
}

// Builds a column straight from one or two tokens, without moving the cursor. A null table means
// an unqualified column; only the comments after the column's own token are copied.
ExprPtr make_token_column(const SourceToken& token, bool quoted, const SourceToken* table, bool table_quoted) {
  ExprPtr node = ast::emplace_node<ast::Column>(Kind::Column);
  ast::Column& column = node->as<ast::Column>();
  fill_identifier(column.name, token, quoted);
  ast::Span span = token.span;
  if (table) {
    fill_identifier(column.table.emplace(), *table, table_quoted);
    // Only the start moves back to the qualifier; the end, line and column remain those of the
    // column token, matching derive_column_span.
    span.start = table->span.start;
  }
  column.span = span;  // stored once: each store packs the span
  if (!token.trailing_comments().empty()) column.trailing_comments = token.trailing_comments().items();
  return node;
}

// No value means no list was read, while an empty vector means parentheses with no name in them,
// so callers must keep the two apart.
Result<std::optional<std::vector<ast::Identifier>>> parse_star_except_columns(Parser& p) {
  using Names = std::optional<std::vector<ast::Identifier>>;
  if (!match_any_keyword_text(p, {"EXCEPT", "EXCLUDE"}) || p.at_end()) return Names{};
  auto take_name = [&](std::vector<ast::Identifier>& out) {
    if (!p.at_end() && is_name_kind(p.current_type())) {
      out.push_back(take_identifier(p, p.at(TT::QuotedIdentifier)));
      return true;
    }
    if (is_unreserved_keyword_token(p)) {
      out.push_back(take_identifier(p, false));
      return true;
    }
    return false;
  };
  std::vector<ast::Identifier> names;
  if (p.consume(TT::LParen)) {
    // Each turn takes a name and then a comma: (a, b) ends after b for want of a comma, and (a,)
    // ends when no name follows. A clause starter inside the list ends it as well.
    while (take_name(names) && p.consume(TT::Comma) && !p.at_end()) {
    }
    p.consume(TT::RParen);  // a missing ")" is tolerated
    return Names{std::move(names)};
  }
  // Without parentheses exactly one name is read, and a keyword is not taken for it, although
  // inside parentheses unreserved keywords are.
  if (!p.at_end() && is_name_kind(p.current_type()) && take_name(names)) return Names{std::move(names)};
  return Names{};
}

// Gives no value and leaves the cursor in place when the token does not fit. A string counts as
// quoted.
std::optional<ast::Identifier> try_parse_identifier_or_string(Parser& p) {
  const TT t = p.current_type();
  if (p.at_end() || !(is_name_kind(t) || t == TT::String)) return std::nullopt;
  return identifier_from_token(p.tokens[p.index++], t == TT::QuotedIdentifier || t == TT::String);
}

// Has three outcomes: a null node with the cursor unmoved when this is no parameter, a node with
// the cursor past the closing brace, or an error. Once a name and colon are seen it is committed
// and no longer rewinds.
Result<ExprPtr> parse_clickhouse_query_parameter(Parser& p) {
  if (!at_clickhouse_brace(p)) return ExprPtr{};
  const std::size_t start = p.index++;
  const bool name = !p.at_end() && (is_name_kind(p.current_type()) || is_unreserved_keyword_token(p));
  if (!name || !p.peek_is(1, TT::Colon)) {
    // Puts the cursor back on the brace, so that for text such as {x} the caller can try another
    // reading.
    p.index = start;
    return ExprPtr{};
  }
  ast::Parameter parameter;
  parameter.name = std::string(p.tokens[p.index].text_view());
  parameter.style = ast::ParameterStyle::Brace;
  p.index += 2;
  const std::size_t type_start = p.index;
  const auto unclosed = [&] { return std::unexpected(make_parse_error(p, "Expected } in ClickHouse query parameter")); };
  // Finds the closing brace at nesting depth zero. In {ids:Array(Tuple(a, b))} the parenthesis
  // count rises to 2 and is back at 0 when the brace comes. A closer without its opener makes a
  // count negative and ends the scan with an error.
  for (int parens = 0, brackets = 0;; ++p.index) {
    if (p.at_end() || p.at(TT::Eof)) return unclosed();
    const TT t = p.current_type();
    if (t == TT::LParen) ++parens;
    if (t == TT::LBracket) ++brackets;
    if ((t == TT::RParen && --parens < 0) || (t == TT::RBracket && --brackets < 0)) return unclosed();
    if (t == TT::RBrace && parens == 0 && brackets == 0) break;
  }
  if (p.index == type_start) return unclosed();
  // The type is kept as text rather than parsed. The range stops before the brace, which is
  // stepped over separately.
  std::string type = trim_white_space(join_token_texts(p, type_start, p.index));
  ++p.index;
  if (type.empty()) return std::unexpected(make_parse_error(p, "Expected parameter kind in ClickHouse query parameter"));
  parameter.expression = std::move(type);
  return ast::make_node(Kind::Parameter, std::move(parameter));
}

}  // namespace trelvane::parser
