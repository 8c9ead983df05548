// COPY [INTO] object [(columns)] [FROM | TO] files [options]: the PostgreSQL, DuckDB, Snowflake
// (stages), Redshift (credentials, bare option words) and T-SQL forms, decided by the tokens
// alone; and the options in their several notations.
#include <algorithm>

#include "parser/core/names.h"
#include "parser/core/statement.h"
#include "parser/core/token_cursor.h"
#include "parser/expressions/expression.h"
#include "parser/statements/stage_paths.h"
#include "parser/statements/statement_clauses.h"
#include "parser/statements/statements.h"

namespace trelvane::parser {
namespace {

// Redshift options that are flags: a word after them is the next option, not their value.
constexpr std::string_view kFlagOptions[] = {
    "ACCEPTANYDATE", "ACCEPTINVCHARS", "BLANKSASNULL", "COMPUPDATE",      "EMPTYASNULL",    "ESCAPE",
    "EXPLICIT_IDS",  "FILLRECORD",     "IGNOREBLANKLINES", "IGNOREHEADER", "NOLOAD",        "REMOVEQUOTES",
    "ROUNDEC",       "STATUPDATE",     "TRIMBLANKS",   "TRUNCATECOLUMNS",
};
// Options whose parenthesized value is a list of KEY [= value] items.
constexpr std::string_view kNamedGroups[] = {"CREDENTIAL", "FILE_FORMAT", "COPY_OPTIONS", "FORMAT_OPTIONS"};

bool at_word_or_keyword(const Parser& p) noexcept { return p.at(TT::Var) || current_token_is_keyword(p); }

ExprPtr column_named(std::string name) { return make_column(make_identifier(std::move(name))); }

Result<ExprPtr> parse_parameter_value(Parser& p);

// ( operand, ... ) up to ")".
Result<std::vector<ExprPtr>> parse_operand_list(Parser& p) {
  std::vector<ExprPtr> items;
  while (!p.at_end() && !p.at(TT::RParen) && !p.at(TT::Eof)) {
    items.push_back(TRY(parse_guarded_operand(p)));
    if (!p.consume(TT::Comma)) break;
  }
  TRY(expect_token(p, TT::RParen));
  return items;
}

// NAME (KEY = value KEY2 ...): keys as written.
Result<std::vector<ExprPtr>> parse_named_group(Parser& p) {
  ++p.index;
  std::vector<ExprPtr> items;
  while (!p.at_end() && !p.at(TT::RParen) && !p.at(TT::Eof)) {
    ExprPtr key;
    if (p.at(TT::String)) {
      key = make_string_literal(std::string(p.tokens[p.index++].text_view()));
    } else if (at_word_or_keyword(p) || p.at(TT::Identifier) || p.at(TT::QuotedIdentifier)) {
      key = column_named(std::string(p.tokens[p.index++].text_view()));
    } else {
      break;
    }
    items.push_back(p.consume(TT::Eq) ? assignment(std::move(key), TRY(parse_parameter_value(p))) : std::move(key));
    p.consume(TT::Comma);
  }
  TRY(expect_token(p, TT::RParen));
  return items;
}

// NAME = ( 'a', 'b' ) or NAME = ( KEY = value, ... ): keyword keys upper-cased.
Result<std::vector<ExprPtr>> parse_list_form(Parser& p) {
  p.index += 2;
  if (p.at(TT::String) || p.at(TT::Number)) return parse_operand_list(p);
  std::vector<ExprPtr> items;
  while (!p.at_end() && !p.at(TT::RParen) && !p.at(TT::Eof)) {
    ExprPtr key = column_named(ascii_upper(TRY(parse_name(p))));
    items.push_back(p.consume(TT::Eq) ? assignment(std::move(key), TRY(parse_parameter_value(p))) : std::move(key));
    p.consume(TT::Comma);
  }
  TRY(expect_token(p, TT::RParen));
  return items;
}

Result<ExprPtr> parse_parameter_value(Parser& p) {
  const TT t = p.current_type();
  if (p.at_end()) return std::unexpected(make_parse_error(p, "Expected value for COPY parameter"));
  switch (t) {
    case TT::LParen: ++p.index; return tuple_node(TRY(parse_operand_list(p)));
    case TT::String: return make_string_literal(std::string(p.tokens[p.index++].text_view()));
    case TT::Number: return make_number_literal(std::string(p.tokens[p.index++].text_view()));
    case TT::True: case TT::False: ++p.index; return boolean_node(t == TT::True);
    case TT::Parameter: ++p.index; return ast::make_node(Kind::Placeholder, ast::Placeholder{});
    case TT::QuotedIdentifier: {
      ast::Column column;
      column.name = identifier_from_token(p.tokens[p.index++], true);
      column.span = column.name.span;
      return ast::make_node(Kind::Column, std::move(column));
    }
    default: break;
  }
  if (!at_word_or_keyword(p)) return std::unexpected(make_parse_error(p, "Expected value for COPY parameter"));
  std::string name(p.tokens[p.index++].text_view());
  for (int parts = 1; parts < 3 && p.consume(TT::Dot); ++parts) name += "." + TRY(parse_name(p));
  return column_named(std::move(name));
}

bool is_flag_option(std::string_view name) {
  return std::ranges::any_of(kFlagOptions, [&](std::string_view flag) { return word_equals(name, flag); });
}

// A word that is a flag option, or that a written value follows, opens the next option rather
// than being the value of the one before: CSV IGNOREHEADER 1, GZIP DELIMITER ','.
bool starts_own_option(const Parser& p) {
  if (is_flag_option(p.tokens[p.index].text_view())) return true;
  return p.peek_is(1, TT::String) || p.peek_is(1, TT::Number) || p.peek_is(1, TT::Eq);
}

Result<ast::CopyParameter> parse_copy_parameter(Parser& p) {
  ast::CopyParameter parameter;
  parameter.name = TRY(parse_name(p));
  const TT t = p.current_type();
  if (p.at_end() || t == TT::RParen || t == TT::Comma || t == TT::Semicolon || t == TT::Eof) return parameter;
  if (t == TT::Eq) {
    parameter.eq = true;
    if (p.peek_is(1, TT::LParen)) {
      parameter.values = TRY(parse_list_form(p));
    } else {
      ++p.index;
      parameter.value_ = TRY(parse_parameter_value(p));
    }
  } else if (t == TT::String || t == TT::Number || t == TT::True || t == TT::False) {
    parameter.value_ = TRY(parse_parameter_value(p));
  } else if (t == TT::LBrace) {
    parameter.value_ = TRY(parse_guarded_operand(p));
  } else if (t == TT::LParen) {
    if (std::ranges::find(kNamedGroups, parameter.name) != std::end(kNamedGroups)) {
      parameter.values = TRY(parse_named_group(p));
    } else {
      ++p.index;
      parameter.value_ = tuple_node(TRY(parse_operand_list(p)));
    }
  } else if (!is_flag_option(parameter.name) && at_word_or_keyword(p)) {
    // Redshift's NAME AS value (FORMAT AS CSV, DELIMITER AS ','): AS only introduces the value.
    const bool literal_after_as = p.at(TT::As) && (p.peek_is(1, TT::String) || p.peek_is(1, TT::Number));
    if (p.at(TT::As) && (literal_after_as || p.peek_is(1, TT::Var))) ++p.index;
    if (literal_after_as || !starts_own_option(p)) parameter.value_ = TRY(parse_parameter_value(p));
  }
  return parameter;
}

const std::string* string_literal_text(const ExprPtr& e) {
  if (!e || e->kind() != Kind::Literal) return nullptr;
  const auto* text = std::get_if<ast::Literal::String>(&e->as<ast::Literal>().v);
  return text ? &text->value : nullptr;
}

// CREDENTIALS 'string' or CREDENTIALS = (NAME = 'value', ...) as name and value texts; absent
// when a value is no string (a number, a name), which the option then keeps as written.
std::optional<ast::Credentials> credentials_of(const ast::CopyParameter& parameter) {
  ast::Credentials credentials;
  if (parameter.value_) {
    const std::string* text = string_literal_text(parameter.value_);
    if (!text) return std::nullopt;
    credentials.credentials.emplace_back("", *text);
    return credentials;
  }
  for (const ExprPtr& item : parameter.values) {
    if (item->kind() != Kind::Eq) return std::nullopt;
    const ast::BinaryOp& eq = item->as<ast::BinaryOp>();
    const std::string* text = string_literal_text(eq.right);
    if (!eq.left || eq.left->kind() != Kind::Column || !text) return std::nullopt;
    credentials.credentials.emplace_back(eq.left->as<ast::Column>().name.name, *text);
  }
  return credentials;
}

Result<ExprPtr> parse_copy_object(Parser& p) {
  if (p.at(TT::String) || p.at(TT::DAt) || at_stage_reference(p)) return parse_file_location(p);
  if (p.at(TT::LParen)) return parse_guarded_operand(p);
  ExprPtr table = table_node(TRY(parse_table_ref(p)));
  if (!p.at(TT::LParen) || p.peek_is(1, TT::Select)) return table;
  ++p.index;
  ast::Schema schema;
  do schema.expressions.push_back(column_named(TRY(parse_name(p))));
  while (p.consume(TT::Comma));
  TRY(expect_token(p, TT::RParen));
  schema.this_ = std::move(table);
  return ast::make_node(Kind::Schema, std::move(schema));
}

// The first source after the direction: "?" or a parenthesized query.
Result<void> parse_first_file(Parser& p, ast::CopyStmt& copy) {
  if (p.consume(TT::Parameter)) {
    copy.files.push_back(ast::make_node(Kind::Placeholder, ast::Placeholder{}));
  } else if (p.at(TT::LParen) && p.peek_is(1, TT::Select)) {
    copy.files.push_back(TRY(parse_guarded_operand(p)));
  }
  return {};
}

bool at_option_assignment(const Parser& p) noexcept {
  return at_word_or_keyword(p) && !at_stage_reference(p) && p.peek_is(1, TT::Eq);
}

Result<void> parse_files(Parser& p, ast::CopyStmt& copy) {
  while (!at_statement_end(p)) {
    if (!copy.files.empty() && !p.consume(TT::Comma)) return {};
    if (at_statement_end(p) || at_option_assignment(p) || p.at(TT::With)) return {};
    if (p.at(TT::String)) {
      copy.files.push_back(TRY(parse_file_location(p)));
      continue;
    }
    const bool stage = at_stage_reference(p);
    const bool word = at_word_or_keyword(p);
    if (!stage && !word && !p.at(TT::Parameter) && !p.at(TT::QuotedIdentifier)) return {};
    if (!stage && (word || p.at(TT::QuotedIdentifier)) && p.peek_is(1, TT::Dot)) {
      copy.files.push_back(table_node(TRY(parse_table_ref(p))));
    } else if (p.consume(TT::Parameter)) {
      copy.files.push_back(ast::make_node(Kind::Placeholder, ast::Placeholder{}));
    } else {
      copy.files.push_back(TRY(parse_file_location(p)));
    }
  }
  return {};
}

Result<void> parse_options(Parser& p, ast::CopyStmt& copy) {
  while (!at_statement_end(p)) {
    const bool with = p.consume(TT::With);
    if (p.consume(TT::LParen)) {
      copy.with_wrapped = with;
      while (!p.at_end() && !p.at(TT::RParen) && !p.at(TT::Eof)) {
        copy.params.push_back(TRY(parse_copy_parameter(p)));
        p.consume(TT::Comma);
      }
      TRY(expect_token(p, TT::RParen));
      return {};
    }
    if (!at_word_or_keyword(p)) {
      // A WITH that introduces nothing stays for the caller's error.
      if (with) --p.index;
      return {};
    }
    ast::CopyParameter parameter = TRY(parse_copy_parameter(p));
    // A second CREDENTIALS, or one the record cannot hold, stays an option as written.
    std::optional<ast::Credentials> credentials;
    if (word_equals(parameter.name, "CREDENTIALS") && !copy.credentials) credentials = credentials_of(parameter);
    if (credentials) copy.credentials = std::move(*credentials);
    else copy.params.push_back(std::move(parameter));
  }
  return {};
}

}  // namespace

namespace {

// PostgreSQL's COPY forms the statement's record has no place for, kept as written: a WHERE
// condition filtering the rows it loads, a PROGRAM to read or write, the old COPY BINARY t and
// FORCE_QUOTE * (every column).
bool postgres_copy_kept_as_written(const Parser& p) noexcept {
  if (!p.is_any(DialectType::PostgreSQL, DialectType::Redshift)) return false;
  if (p.is(DialectType::PostgreSQL) && p.index + 1 < p.token_count && word_equals(p.tokens[p.index + 1].text_view(), "BINARY"))
    return true;
  std::size_t depth = 0;
  for (std::size_t i = p.index; i < p.token_count && p.tokens[i].token_type != TT::Semicolon; ++i) {
    const TT t = p.tokens[i].token_type;
    if (t == TT::LParen) ++depth;
    else if (t == TT::RParen && depth > 0) --depth;
    else if (t == TT::Where && depth == 0) return true;
    if (!p.is(DialectType::PostgreSQL) || i == 0) continue;
    const TT before = p.tokens[i - 1].token_type;
    const bool program = depth == 0 && (before == TT::From || before == TT::To) && word_equals(p.tokens[i].text_view(), "PROGRAM");
    const bool every_column = t == TT::Star && word_equals(p.tokens[i - 1].text_view(), "FORCE_QUOTE");
    if (program || every_column) return true;
  }
  return false;
}

}  // namespace

Result<ExprPtr> parse_copy(Parser& p) {
  if (postgres_copy_kept_as_written(p)) return collect_raw_statement(p, p.index);
  TRY(expect_token(p, TT::Copy));
  ast::CopyStmt copy;
  copy.is_into = p.consume(TT::Into);
  copy.this_ = TRY(parse_copy_object(p));
  if (p.at(TT::From) || p.at(TT::To)) {
    copy.kind = p.tokens[p.index++].token_type == TT::From;
    TRY_VOID(parse_first_file(p, copy));
    TRY_VOID(parse_files(p, copy));
  } else if (p.at(TT::String) || at_stage_reference(p) || p.at(TT::LParen) || p.at(TT::Parameter)) {
    TRY_VOID(parse_first_file(p, copy));
    TRY_VOID(parse_files(p, copy));
  }
  TRY_VOID(parse_options(p, copy));
  return ast::make_node(Kind::Copy, std::move(copy));
}

}  // namespace trelvane::parser
