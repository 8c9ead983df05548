// The colon path into semi-structured values, src:a.b[0]['k'], read into one JSONExtract whose
// path is a text; a bracket holding an expression (src:a[t.k].b) splits it around a Subscript.
#include "parser/expressions/postfix_operators.h"

#include "parser/core/token_cursor.h"
#include "parser/expressions/expression.h"

namespace trelvane::parser {
namespace {

bool may_take_path(const Parser& p, const ast::Expression& operand) {
  if (p.is_any(DialectType::DuckDB, DialectType::ClickHouse, DialectType::Vertica) || p.colon_path_off) return false;
  switch (operand.kind()) {
    case Kind::Identifier: case Kind::Column: case Kind::Function: case Kind::ParseJson: case Kind::Parameter:
    case Kind::Dot: case Kind::JSONExtract:
      return true;
    // CAST(x AS T):f, as the writer puts a field of a cast; x::T:f stays refused.
    case Kind::Cast: case Kind::TryCast: return !operand.as<ast::Cast>().double_colon_syntax;
    // Any call or parenthesized value, whatever node its reader makes of it: UPPER(a):f,
    // GET_JSON_OBJECT(a, '$.b'):c, (a || b):f.
    default: return p.index > 0 && p.tokens[p.index - 1].token_type == TT::RParen;
  }
}

// A key holding a blank, a quote or the path's own . [ ] is kept in brackets: written plain, x.y
// would name two keys.
bool needs_brackets(std::string_view key, std::string_view quotes) noexcept {
  return key.find_first_of(".[]") != std::string_view::npos || key.find_first_of(quotes) != std::string_view::npos;
}

bool is_path_name(const Parser& p) noexcept { return !p.at_end() && (is_word_kind(p.current_type()) || current_token_is_keyword(p)); }

void append_plain(std::string& path, std::string_view text) {
  if (!path.empty()) path += '.';
  path += text;
}

// ["text"], with a backslash before each double quote and backslash inside unless `raw`: one
// rule the writer undoes to find the key.
void append_bracketed(std::string& path, std::string_view text, bool raw) {
  path += "[\"";
  for (char c : text) {
    if ((c == '"' || c == '\\') && !raw) path += '\\';
    path += c;
  }
  path += "\"]";
}

ExprPtr make_json_extract(ExprPtr operand, std::string path) {
  ast::JSONExtract extract;
  extract.this_ = std::move(operand);
  extract.expression = make_string_literal(std::move(path));
  extract.variant_extract = ast::make_node(Kind::Boolean, ast::BooleanLiteral{true});
  return ast::make_node(Kind::JSONExtract, std::move(extract));
}

SqlError expected_path_name(const Parser& p) { return make_parse_error(p, "Expected identifier after . in JSON path"); }

// [t.k] in a path: what was read so far becomes the subscripted value, then .names and one more
// [index] may follow. The cursor on the name after "[".
Result<ExprPtr> parse_dynamic_index(Parser& p, ExprPtr operand, std::string path) {
  ExprPtr index = TRY(parse_expression(p));
  TRY(expect_token(p, TT::RBracket));
  ExprPtr value = ast::make_node(Kind::Subscript, ast::Subscript{make_json_extract(std::move(operand), std::move(path)), std::move(index)});
  std::string names;
  while (p.consume(TT::Dot)) {
    if (!is_path_name(p) && !p.at(TT::QuotedIdentifier)) return std::unexpected(expected_path_name(p));
    append_plain(names, TRY(consume_token_text(p)));
  }
  if (!names.empty()) value = make_json_extract(std::move(value), std::move(names));
  if (p.consume(TT::LBracket)) {
    ExprPtr next = TRY(parse_expression(p));
    TRY(expect_token(p, TT::RBracket));
    value = ast::make_node(Kind::Subscript, ast::Subscript{std::move(value), std::move(next)});
  }
  return value;
}

// One bracket of a path, the cursor after "[". Sets `dynamic` and leaves the cursor on the name
// when the bracket holds an expression.
Result<void> append_bracket(Parser& p, std::string& path, bool& dynamic) {
  const SourceToken* t = p.current();
  const TT type = t ? t->token_type : TT::Eof;
  const std::string_view text = t ? t->text_view() : std::string_view();
  if (type == TT::Star) {
    path += "[*]";
  } else if (type == TT::String) {
    const bool plain = !needs_brackets(text, " \"'") && !p.is(DialectType::Databricks);
    plain ? append_plain(path, text) : append_bracketed(path, text, false);
  } else if (type == TT::Number) {
    path += "[" + std::string(text) + "]";
  } else if (is_word_kind(type) && p.peek_is(1, TT::Dot)) {
    dynamic = true;
    return {};
  } else if (is_word_kind(type)) {
    path += "[" + std::string(text) + "]";
  } else if (type == TT::QuotedIdentifier) {
    append_bracketed(path, text, false);
  } else {
    TRY(expect_token(p, TT::RBracket));
    path += "[]";
    return {};
  }
  ++p.index;
  TRY(expect_token(p, TT::RBracket));
  return {};
}

Result<ExprPtr> parse_colon_json_path(Parser& p, ExprPtr operand) {
  std::string path;
  while (p.at(TT::Colon) && !p.peek_is(1, TT::Colon)) {
    ++p.index;
    if (p.at(TT::QuotedIdentifier)) {
      // Snowflake keeps a quoted key plain unless it holds a blank or a quote.
      const std::string_view text = p.tokens[p.index++].text_view();
      if (!p.is(DialectType::Snowflake)) {
        append_bracketed(path, text, false);
      } else if (!needs_brackets(text, " '")) {
        append_plain(path, text);
      } else {
        append_bracketed(path, text, true);
      }
    } else if (is_path_name(p)) {
      append_plain(path, p.tokens[p.index++].text_view());
    } else if (!p.at(TT::LBracket)) {
      --p.index;  // a colon followed by no path step is left for the caller
      break;
    }
    while (p.at(TT::Dot) || p.at(TT::LBracket)) {
      if (p.consume(TT::Dot)) {
        if (!is_path_name(p) && !p.at(TT::QuotedIdentifier)) return std::unexpected(expected_path_name(p));
        const SourceToken& key = p.tokens[p.index++];
        // A quoted key holding the path's own . [ ] or a double quote is kept whole in brackets.
        if (key.token_type == TT::QuotedIdentifier && needs_brackets(key.text_view(), "\"")) {
          append_bracketed(path, key.text_view(), false);
        } else {
          path += '.';
          path += key.text_view();
        }
        continue;
      }
      ++p.index;
      bool dynamic = false;
      TRY_VOID(append_bracket(p, path, dynamic));
      if (dynamic) {
        operand = TRY(parse_dynamic_index(p, std::move(operand), std::exchange(path, {})));
        break;
      }
    }
    if (p.at_end()) break;
  }
  if (path.empty()) return operand;
  return make_json_extract(std::move(operand), std::move(path));
}

}  // namespace

Result<ExprPtr> parse_colon_json_path_guarded(Parser& p, ExprPtr operand) {
  if (!may_take_path(p, *operand) || !p.at(TT::Colon) || p.peek_is(1, TT::Colon)) return operand;
  return guarded_level(p, [&] { return parse_colon_json_path(p, std::move(operand)); });
}

}  // namespace trelvane::parser
