// Small readers shared by statement grammars; see clause_readers.h.
#include "parser/core/clause_readers.h"

#include "core/node_text.h"
#include "parser/core/names.h"
#include "parser/core/token_cursor.h"
#include "parser/expressions/expression.h"

namespace trelvane::parser {
namespace {

// Wraps the text in the given quote and writes each inner quote twice, so a"b with a double quote
// becomes "a""b" and an empty text becomes just the two quotes.
std::string doubled_quotes(std::string_view text, char quote) {
  std::string out(1, quote);
  for (char c : text) {
    out += c;
    if (c == quote) out += c;
  }
  out += quote;
  return out;
}

// One segment of a dotted path: a name, a string, a parameter or a keyword; the parameter
// forms keep no name.
std::optional<ast::Identifier> parse_path_segment(Parser& p) {
  // Names and strings are tried first, so the keyword branch below only sees words this reader did
  // not take. When nothing matches, no token is consumed by the branches below.
  if (auto name = try_parse_identifier_or_string(p)) return name;
  if (p.at(TT::Parameter) || p.at(TT::Placeholder)) {
    ++p.index;
    // The empty identifier still counts as a segment. A path of a name a, a dot and a parameter
    // therefore yields schema a with an empty table name, not a one-part path.
    return ast::Identifier{};
  }
  if (current_token_is_keyword(p)) return identifier_from_token(p.tokens[p.index++], false);
  return std::nullopt;
}

bool is_value_kind(TT t) noexcept { return t == TT::String || t == TT::Number || t == TT::True || t == TT::False; }

bool is_plain_option_name(const TextPiece& piece) noexcept {
  return piece.second == TT::Var && !piece.first.starts_with('@');
}

// name=value: the value is the last piece or a Var follows it.
bool attaches_option_value(const std::vector<TextPiece>& pieces, std::size_t value) noexcept {
  // The value >= 2 test must come first: the index is unsigned, and value - 1 and value - 2 would
  // wrap around for the first two pieces.
  return value >= 2 && is_value_kind(pieces[value].second) && pieces[value - 1].second == TT::Eq &&
         is_plain_option_name(pieces[value - 2]) && (value + 1 == pieces.size() || pieces[value + 1].second == TT::Var);
}

std::string name_part_text(const ast::Identifier& id) { return id.quoted ? doubled_quotes(id.name, '"') : id.name.str(); }

// name(args) and nothing more: a qualified, quoted, DISTINCT or bracketed call, or one with
// no parentheses, keeps its source text.
bool plain_call(const ast::Function& call) noexcept {
  // option_value_text writes back only the name and the arguments, so a call with any of these
  // fields set would lose part of its meaning there.
  return call.qualified_name.empty() && !call.distinct && !call.on_error && !call.quoted && !call.no_parens &&
         !call.use_bracket_syntax;
}

// Looked up with the piece before the gap, while kNoSpaceBefore is looked up with the piece after
// it and kTight with both. A comma is only in the second set, which gives "a, b".
constexpr tokens::TokenTypeSet kNoSpaceAfter = {TT::LBracket, TT::Dot, TT::DAt, TT::LParen};
constexpr tokens::TokenTypeSet kNoSpaceBefore = {TT::LParen, TT::RParen, TT::Dot, TT::LBracket, TT::RBracket, TT::Comma};
constexpr tokens::TokenTypeSet kTight = {TT::Colon, TT::Slash, TT::Percent, TT::Mod, TT::DColon};

}  // namespace

ExprPtr try_parse_string_literal(Parser& p) {
  // The caller passes an empty alternative to choose the literal kind; the lambda fills in its
  // value and advances the cursor. The default case never calls it, so a null result leaves the
  // cursor in place.
  auto literal = [&](auto variant) {
    variant.value = std::string(p.tokens[p.index++].text_view());
    return ast::make_node(Kind::Literal, ast::Literal{std::move(variant)});
  };
  switch (p.current_type()) {
    case TT::String: return literal(ast::Literal::String{});
    case TT::BitString: return literal(ast::Literal::BitString{});
    case TT::HexString: return literal(ast::Literal::HexString{});
    case TT::ByteString: return literal(ast::Literal::ByteString{});
    case TT::NationalString: return literal(ast::Literal::NationalString{});
    case TT::RawString: return literal(ast::Literal::RawString{});
    case TT::HeredocString: return literal(ast::Literal::DollarString{});
    default: return nullptr;
  }
}

Result<std::vector<ast::Identifier>> parse_column_name_list(Parser& p) {
  std::vector<ast::Identifier> names;
  for (;;) {
    // Taken before the name is read, because parsing moves the cursor and the span has to start at
    // the first token.
    const SourceToken* first = p.current_or_last();
    const bool quoted = p.at(TT::QuotedIdentifier);
    std::string name = TRY(parse_name_unreserved(p));
    while (p.is(DialectType::ClickHouse) && p.at(TT::Dot)) {
      ++p.index;
      name += '.';
      name += TRY(parse_name_unreserved(p));
    }
    ast::Identifier id = make_identifier(std::move(name));
    id.quoted = quoted;
    const SourceToken& last = *p.previous();
    id.trailing_comments = previous_token_trailing_comments(p);
    // The start comes from the first token, while end, line and column come from the last one
    // consumed. For a joined a.b the span thus covers both parts.
    id.span = ast::Span{first ? first->span.start : 0, last.span.end, last.span.line, last.span.column};
    names.push_back(std::move(id));
    if (!p.consume(TT::Comma)) break;
    // The comma is already consumed here and the closing parenthesis is left for the caller. In
    // other dialects the loop goes on and needs another name after the comma.
    if (p.is(DialectType::ClickHouse) && p.at(TT::RParen)) break;
  }
  return names;
}

Result<ExprPtr> parse_dotted_path(Parser& p) {
  std::vector<ast::Identifier> segments;
  auto first = parse_path_segment(p);
  if (!first) return ExprPtr{};
  segments.push_back(std::move(*first));
  // The dot is consumed before the next segment is tried, so the cursor stays behind it when no
  // segment follows.
  while (p.consume(TT::Dot)) {
    auto next = parse_path_segment(p);
    if (!next) break;
    segments.push_back(std::move(*next));
  }
  ast::TableRef table;
  // At least one segment exists here, so n - 1 is valid. For a.b.c.d the name is d, the schema c
  // and the catalog b; a is not kept.
  const std::size_t n = segments.size();
  table.name = std::move(segments[n - 1]);
  if (n >= 2) table.schema = std::move(segments[n - 2]);
  if (n >= 3) table.catalog = std::move(segments[n - 3]);
  return ast::make_node(Kind::Table, std::move(table));
}

Result<ExprPtr> parse_signed_number_or_name(Parser& p) {
  // Both tokens are checked before either is consumed, so a dash before anything else is still
  // there for the readers below. Blanks between dash and number vanish: "- 5" gives "-5".
  if (p.at(TT::Dash) && p.peek_is(1, TT::Number)) {
    p.index += 2;
    return make_number_literal("-" + std::string(p.previous()->text_view()));
  }
  if (auto name = try_parse_identifier_or_string(p)) return ast::make_node(Kind::Identifier, std::move(*name));
  return parse_guarded_operand(p);
}

// Recurses through call arguments, so f(1, 'it''s') is rebuilt with its inner quote doubled again,
// and a nested call must itself pass plain_call.
std::optional<std::string> option_value_text(const ast::Expression& value) {
  switch (value.kind()) {
    case Kind::Literal: {
      const auto& literal = value.as<ast::Literal>();
      // A backslash may be an escape in the reader, so such a string keeps its source text.
      if (const auto* s = std::get_if<ast::Literal::String>(&literal.v))
        return s->value.find('\\') == std::string::npos ? std::optional(doubled_quotes(s->value, '\'')) : std::nullopt;
      if (const auto* n = std::get_if<ast::Literal::Number>(&literal.v)) return n->value;
      return std::nullopt;
    }
    case Kind::Boolean: return value.as<ast::BooleanLiteral>().value_ ? "TRUE" : "FALSE";
    case Kind::Null: return "NULL";
    case Kind::Identifier: return name_part_text(value.as<ast::Identifier>());
    case Kind::Column: {
      const auto& column = value.as<ast::Column>();
      return column.table ? name_part_text(*column.table) + "." + name_part_text(column.name) : name_part_text(column.name);
    }
    case Kind::Function: {
      const auto& call = value.as<ast::Function>();
      if (!plain_call(call)) return std::nullopt;
      std::string out = call.name + "(";
      for (std::size_t i = 0; i < call.args.size(); ++i) {
        // One argument with no short text leaves the whole call to the caller's source text.
        auto arg = option_value_text(*call.args[i]);
        if (!arg) return std::nullopt;
        out += (i ? ", " : "") + *arg;
      }
      return out + ")";
    }
    default: return std::nullopt;
  }
}

// Each turn decides on the blank before piece i. The pieces x = 1 y = 2 give "x=1 y=2", but in x =
// 1 followed by a comma the value does not attach, which gives "x = 1,".
std::string join_tokens_as_text(const std::vector<TextPiece>& pieces) {
  std::string out;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const TT c = pieces[i].second;
    bool space = !out.empty();
    if (space && i > 0) {
      const TT prev = pieces[i - 1].second;
      if (kNoSpaceAfter.contains(prev) || kNoSpaceBefore.contains(c) || kTight.contains(prev) || kTight.contains(c))
        space = false;
      else if (c == TT::Eq && is_plain_option_name(pieces[i - 1]) && i + 1 < pieces.size() && attaches_option_value(pieces, i + 1))
        space = false;
      else if (attaches_option_value(pieces, i))
        space = false;
    }
    if (space) out += ' ';
    out += pieces[i].first;
  }
  return out;
}

bool match_if_exists(Parser& p) noexcept {
  if (!p.at(TT::If) || !p.peek_is(1, TT::Exists)) return false;
  p.index += 2;
  return true;
}

bool match_if_not_exists(Parser& p) noexcept {
  // All three tokens are checked before the cursor moves, so a caller can try another reading of
  // IF after a false result.
  if (!p.at(TT::If) || !p.peek_is(1, TT::Not) || !p.peek_is(2, TT::Exists)) return false;
  p.index += 3;
  return true;
}

// The token range is half-open and used only in the default case; the listed kinds are rendered
// from the node alone.
std::string expression_sql_text(const Parser& p, const ast::Expression& node, std::size_t start, std::size_t end) {
  // A query or a literal keeps its tokens: the short text of a query stands for it ("SELECT
  // ..."), and that of a string does not double its quotes.
  switch (node.kind()) {
    case Kind::Boolean: case Kind::Null: case Kind::Identifier: case Kind::Column: case Kind::Star:
      return format_expression_brief(node);
    default: return join_token_texts(p, start, end);
  }
}

}  // namespace trelvane::parser
