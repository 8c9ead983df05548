// CREATE FUNCTION and CREATE PROCEDURE with their parameter lists: the header, then routine
// characteristics and bodies in any order, each a row of one clause table, with the order in
// which characteristics first appeared.
#include "parser/core/names.h"
#include "parser/core/statement.h"
#include "parser/core/token_cursor.h"
#include "parser/ddl/ddl_readers.h"
#include "parser/expressions/expression.h"
#include "parser/types/data_type_forms.h"
#include "parser/types/data_types.h"
#include "tokens/token_text.h"

namespace trelvane::parser {
namespace {

using Body = ast::FunctionBody;
using FK = ast::FunctionPropertyKind;

// A kind is entered only on its first appearance. LANGUAGE, SECURITY, LANGUAGE gives the order
// Language, Security, while the second LANGUAGE still overwrites the stored language.
void record(ast::CreateFunction& f, FK kind) {
  if (std::ranges::find(f.property_order, kind) == f.property_order.end()) f.property_order.push_back(kind);
}

// ( column type, ... ) or < column type, ... > of RETURNS TABLE, as text.
Result<std::string> parse_returns_table_columns(Parser& p, TT close) {
  std::string text;
  do {
    std::string name = TRY(expect_name_text(p));
    const ast::DataType type = TRY(parse_data_type_guarded(p));
    // The separator depends on text being empty, so it stands only between columns: the first adds
    // "a INT", the second ", b INT". The type is written from its parsed form, not from the source
    // tokens.
    text += (text.empty() ? "" : ", ") + name + " " + data_type_to_sql(type);
  } while (p.consume(TT::Comma));
  // The caller consumed the opening token and passes the matching closer, which is consumed here.
  // The ">" gets its own message because it belongs to the TABLE < ... > form.
  if (close == TT::RParen) TRY(expect_token(p, TT::RParen));
  else if (!p.consume(TT::Gt)) return std::unexpected(make_parse_error(p, "Expected > after TABLE column definitions"));
  return text;
}

// The tokens of a parenthesized group as text, quoted tokens re-quoted; the "(" consumed.
std::string group_text(Parser& p) {
  std::string text;
  int depth = 1;
  std::optional<TT> previous;
  while (!p.at_end()) {
    const SourceToken& t = p.tokens[p.index];
    if (t.token_type == TT::LParen) ++depth;
    // The matching ")" ends the text and is not consumed: the caller must take it and thereby
    // notices when it is missing.
    if (t.token_type == TT::RParen && --depth == 0) break;
    ++p.index;
    // No blank goes before parentheses and commas or after "(", but one does go after ")". So a
    // DECIMAL(10, 2) NOT NULL keeps its blank before NOT and none before or inside the parentheses
    // except after the comma.
    const bool tight = t.token_type == TT::LParen || t.token_type == TT::RParen || t.token_type == TT::Comma || previous == TT::LParen;
    if (previous && !tight) text += ' ';
    text += is_quoted_kind(t.token_type) ? render_quoted_token(p, t) : std::string(t.text_view());
    previous = t.token_type;
  }
  return text;
}

// Handles the RETURNS that directly follows the header (and a leading LANGUAGE). The table forms
// are understood only here; a RETURNS met later in read_function_clause takes NULL ON NULL INPUT
// or a plain type. The result goes to returns_table_body when the table has columns or a variable,
// and otherwise to return_type.
Result<void> parse_first_returns(Parser& p, ast::CreateFunction& f) {
  if (p.consume(TT::Table)) {
    if (p.consume(TT::LParen)) f.returns_table_body = "TABLE (" + TRY(parse_returns_table_columns(p, TT::RParen)) + ")";
    else if (p.consume(TT::Lt)) f.returns_table_body = "TABLE <" + TRY(parse_returns_table_columns(p, TT::Gt)) + ">";
    else f.return_type = custom_type("TABLE");
    return {};
  }
  if (p.at(TT::Var) && p.current_text().starts_with('@')) {
    std::string variable = TRY(consume_token_text(p));
    if (!p.consume(TT::Table)) {
      // The record has no place for the variable of a scalar result.
      p.skipped_text = true;
      f.return_type = TRY(parse_data_type_guarded(p));
      return {};
    }
    // With a table variable both fields are set: RETURNS @t TABLE (id INT) gives the return type
    // TABLE and the text "@t TABLE (id INT)". Without a column list the text is just "@t TABLE".
    f.return_type = custom_type("TABLE");
    if (!p.consume(TT::LParen)) {
      f.returns_table_body = variable + " TABLE";
      return {};
    }
    f.returns_table_body = variable + " TABLE (" + group_text(p) + ")";
    TRY(expect_token(p, TT::RParen));
    return {};
  }
  const bool word = p.at(TT::Var) || p.at(TT::Identifier);
  // A lone word is kept as a custom type in its written spelling. MySQL, and words followed by "("
  // or "[", go to the type parser instead, because taking one token would leave the arguments or
  // brackets unread.
  if (word && !p.is(DialectType::MySQL) && !p.peek_is(1, TT::LParen) && !p.peek_is(1, TT::LBracket)) {
    f.return_type = custom_type(std::string(p.tokens[p.index++].text_view()));
    return {};
  }
  f.return_type = TRY(parse_data_type_guarded(p));
  return {};
}

Result<ExprPtr> parse_query_or_expression(Parser& p) {
  // WITH counts as a query start too, since common table expressions may precede the SELECT.
  // Everything else, a parenthesized query included, goes to the expression parser.
  if (p.at(TT::Select) || p.at(TT::With)) return parse_statement(p);
  return parse_expression(p);
}

// BEGIN ... END as its inner text; only BEGIN and END count for nesting.
}  // namespace

// Takes the tokens from first up to but not including end, where end is the index of the closing
// END. An empty block gives an empty string; the early return also protects the reads of
// tokens[first] and tokens[end - 1] below.
std::string block_body_text(const Parser& p, std::size_t first, std::size_t end) {
  if (end <= first) return {};
  // Without source text the body is rebuilt from its tokens; with it, the body is cut out of the
  // source and keeps its own spacing.
  if (!p.source) return trim_white_space(join_token_texts(p, first, end));
  // A closed block is cut where END starts, which keeps comments standing after the last
  // statement. For BEGIN SELECT 1; END the slice is trimmed to "SELECT 1;". An unclosed block has
  // no END to measure from and stops behind its last token.
  const bool closed = end < p.token_count && p.tokens[end].token_type != TT::Eof;
  const std::uint64_t stop = closed ? p.tokens[end].span.start : p.tokens[end - 1].span.end;
  return trim_white_space(source_slice(p, p.tokens[first].span.start, stop));
}

namespace {

// The body of AS BEGIN ... END; the cursor after BEGIN, left after the closing END.
std::string collect_block(Parser& p) {
  const std::size_t first = p.index;
  const std::size_t end = block_closing_end(p, first);
  p.index = end;
  // END is consumed if present but not demanded, unlike in parse_mysql_block, where a missing END
  // is an error.
  p.consume(TT::End);
  return block_body_text(p, first, end);
}

Result<Body> parse_as_body(Parser& p, ast::CreateFunction& f) {
  if (match_word(p, "RETURN")) return Body{Body::Return{TRY(parse_query_or_expression(p))}};
  if (p.at(TT::String)) return Body{Body::StringLiteral{std::string(p.tokens[p.index++].text_view())}};
  if (p.at(TT::DollarString)) {
    // The tag is kept beside the content, so that a body written as $x$ ... $x$ can be told from
    // one written as $$ ... $$.
    auto [tag, content] = tokens::split_dollar_string_tag(p.tokens[p.index++].text_view());
    return Body{Body::DollarQuoted{std::move(content), std::move(tag)}};
  }
  if (p.consume(TT::Table)) {
    // AS TABLE implies a table result, but a type already given by RETURNS takes precedence.
    if (!f.return_type) f.return_type = custom_type("TABLE");
    return Body{Body::Return{TRY(parse_statement(p))}};
  }
  if (p.consume(TT::Begin)) return Body{Body::Block{collect_block(p)}};
  return Body{Body::Expression{TRY(parse_query_or_expression(p))}};
}

// Nothing is consumed when neither word follows. Both callers then set skipped_text and leave the
// stored security as it was.
std::optional<ast::SqlSecurity> read_security(Parser& p) {
  if (match_word(p, "DEFINER")) return ast::SqlSecurity::Definer;
  if (match_word(p, "INVOKER")) return ast::SqlSecurity::Invoker;
  return std::nullopt;
}

Result<ast::FunctionSetOption> parse_set_option(Parser& p) {
  ast::FunctionSetOption option;
  option.name = TRY(parse_name(p));
  // Must be read before the next line consumes the token: it records whether the option was
  // written with TO or with "=".
  const bool to = p.at(TT::To);
  if (p.consume(TT::Eq) || p.consume(TT::To)) {
    // A string is quoted again, so the stored text still shows whether the value was a string or a
    // name.
    std::string value = p.at(TT::String) ? single_quoted(p.tokens[p.index++].text_view()) : TRY(parse_name(p));
    option.value_.v = ast::FunctionSetValue::Value{std::move(value), to};
  } else if (p.consume(TT::From)) {
    if (!p.consume(TT::Current)) return std::unexpected(make_parse_error(p, "Expected CURRENT after FROM in SET option"));
    option.value_.v = ast::FunctionSetValue::FromCurrent{};
  } else {
    return std::unexpected(make_parse_error(p, "Expected = or TO after SET key"));
  }
  return option;
}

std::optional<std::string> read_runtime_version(Parser& p) {
  // The "=" is optional. When no usable token follows, the empty result leaves runtime_version
  // unchanged, though the caller still records that the clause appeared.
  p.consume(TT::Eq);
  if (p.at(TT::String) || p.at(TT::Number) || (!p.at_end() && is_name_kind(p.current_type())) || current_token_is_keyword(p))
    return std::string(p.tokens[p.index++].text_view());
  return std::nullopt;
}

Result<std::vector<std::string>> parse_packages(Parser& p) {
  p.consume(TT::Eq);
  std::vector<std::string> packages;
  // PACKAGES without a list is not an error and yields an empty vector.
  if (!p.consume(TT::LParen)) return packages;
  while (!p.at_end() && !p.at(TT::RParen)) {
    const TT t = p.current_type();
    // A token of an unsuitable kind is not taken; unless it is a comma, the loop stops there and
    // the test for ")" reports it.
    if (t == TT::String || t == TT::Number || is_name_kind(t) || current_token_is_keyword(p)) packages.emplace_back(p.tokens[p.index++].text_view());
    if (!p.consume(TT::Comma)) break;
  }
  TRY(expect_token(p, TT::RParen));
  return packages;
}

// Whether a function body starts here: AS, RETURN, EXTERNAL NAME or a bare query.
bool at_function_body(const Parser& p) {
  // Consulted only once a body exists, to decide whether the next clause would be a second one.
  return p.at(TT::As) || p.at(TT::Select) || p.at(TT::With) || check_word(p, "RETURN") || check_word(p, "EXTERNAL");
}

// One characteristic or body of CREATE FUNCTION; false when none starts here. A body after the
// body ends the statement instead of replacing it (T-SQL's RETURN SELECT 1 and a SELECT on the
// next line are two statements, not a function returning the second).
Result<bool> read_function_clause(Parser& p, ast::CreateFunction& f) {
  // Must come before any clause consumes a token, so that the next statement is left whole.
  // Characteristics may still follow the body: in AS 'x' LANGUAGE sql the language is read after
  // it.
  if (f.body && at_function_body(p)) return false;
  if (p.consume(TT::Returns)) {
    // RETURNS has two meanings here: followed by NULL it describes null arguments, otherwise it
    // gives the result type. Only the first is entered in property_order. The words ON NULL INPUT
    // are consumed if present and not required.
    if (p.consume(TT::Null)) {
      p.consume(TT::On);
      p.consume(TT::Null);
      p.consume(TT::Input);
      f.returns_null_on_null_input = true;
      record(f, FK::NullInput);
    } else {
      f.return_type = TRY(parse_data_type_guarded(p));
    }
    return true;
  }
  if (p.consume(TT::Not)) {
    if (match_word(p, "DETERMINISTIC")) {
      f.deterministic = false;
      record(f, FK::Determinism);
      return true;
    }
  }
  if (p.consume(TT::Language)) {
    f.language = TRY(parse_name(p));
    record(f, FK::Language);
  } else if (match_word(p, "DETERMINISTIC") || match_word(p, "IMMUTABLE")) {
    f.deterministic = true;
    record(f, FK::Determinism);
  } else if (match_word(p, "STABLE") || match_word(p, "VOLATILE")) {
    f.deterministic = false;
    record(f, FK::Determinism);
  } else if (match_word(p, "STRICT")) {
    // STRICT has the same effect as RETURNS NULL ON NULL INPUT, so both flags are set; strict
    // alone remembers the spelling. CALLED shares the NullInput kind, so the three forms hold one
    // place in the order.
    f.strict = true;
    f.returns_null_on_null_input = true;
    record(f, FK::NullInput);
  } else if (match_word(p, "CALLED")) {
    p.consume(TT::On);
    p.consume(TT::Null);
    p.consume(TT::Input);
    f.returns_null_on_null_input = false;
    record(f, FK::NullInput);
  } else if (match_word(p, "SECURITY") || match_keyword_sequence(p, {"SQL", "SECURITY"})) {
    if (auto security = read_security(p)) f.security = security;
    else p.skipped_text = true;
    record(f, FK::Security);
  } else if (match_word(p, "CONTAINS")) {
    match_word(p, "SQL");
    f.sql_data_access = ast::SqlDataAccess::ContainsSql;
    record(f, FK::SqlDataAccess);
  } else if (match_word(p, "READS") || match_word(p, "MODIFIES")) {
    // previous() is the word just matched. The choice must be made before SQL and DATA are
    // matched, because previous() would then no longer be READS or MODIFIES.
    f.sql_data_access = word_equals(p.previous()->text_view(), "READS") ? ast::SqlDataAccess::ReadsSqlData : ast::SqlDataAccess::ModifiesSqlData;
    match_word(p, "SQL");
    match_word(p, "DATA");
    record(f, FK::SqlDataAccess);
  } else if (p.at(TT::No) && check_next_word(p, "SQL")) {
    p.index += 2;
    f.sql_data_access = ast::SqlDataAccess::NoSql;
    record(f, FK::SqlDataAccess);
  } else if (p.consume(TT::Set)) {
    f.set_options.push_back(TRY(parse_set_option(p)));
    record(f, FK::Set);
  } else if (p.consume(TT::As)) {
    record(f, FK::As);
    f.body = TRY(parse_as_body(p, f));
  } else if (match_word(p, "RETURN")) {
    // A RETURN body leaves no mark in property_order, and neither does EXTERNAL; AS and a bare
    // query are both recorded as As.
    f.body = Body{Body::Return{TRY(parse_query_or_expression(p))}};
  } else if (p.consume(TT::Using)) {
    // Each round takes a kind word and its string, and the comma between resources is optional.
    // FILE is tried both as a word and as a token type of its own.
    while (match_word(p, "JAR") || match_word(p, "FILE") || p.consume(TT::File) || match_word(p, "ARCHIVE")) {
      // The kind is copied before expect_string moves the cursor, after which previous() would be
      // the string.
      std::string kind = ascii_upper(p.previous()->text_view());
      f.using_resources.push_back(ast::FunctionUsingResource{std::move(kind), TRY(expect_string(p))});
      p.consume(TT::Comma);
    }
    record(f, FK::Using);
  } else if (match_word(p, "EXTERNAL")) {
    match_word(p, "NAME");
    if (p.at(TT::String)) {
      // Every quote at either end is stripped, not just one pair, so a token text of ''lib.f'' is
      // stored as lib.f.
      std::string text(p.tokens[p.index++].text_view());
      while (text.starts_with('\'')) text.erase(0, 1);
      while (text.ends_with('\'')) text.pop_back();
      f.body = Body{Body::External{std::move(text)}};
    } else {
      f.body = Body{Body::External{TRY(expect_name_text(p))}};
    }
  } else if (match_word(p, "OPTIONS")) {
    for (ExprPtr& option : TRY(parse_parenthesized_expressions(p))) f.options.push_back(std::move(option));
    record(f, FK::Options);
  } else if (match_word(p, "ENVIRONMENT")) {
    for (ExprPtr& item : TRY(parse_parenthesized_expressions(p))) f.environment.push_back(std::move(item));
    record(f, FK::Environment);
  } else if (match_word(p, "HANDLER")) {
    // Remembers whether "=" was written. If no string follows, handler stays as it was and the
    // token is left for the next clause.
    f.handler_uses_eq = p.consume(TT::Eq);
    if (p.at(TT::String)) f.handler = std::string(p.tokens[p.index++].text_view());
    record(f, FK::Handler);
  } else if (match_word(p, "RUNTIME_VERSION")) {
    if (auto version = read_runtime_version(p)) f.runtime_version = std::move(version);
    record(f, FK::RuntimeVersion);
  } else if (match_word(p, "PACKAGES")) {
    f.packages = TRY(parse_packages(p));
    record(f, FK::Packages);
  } else if (match_keyword_sequence(p, {"PARAMETER", "STYLE"})) {
    f.parameter_style = ascii_upper(TRY(parse_name(p)));
    record(f, FK::ParameterStyle);
  } else if (p.at(TT::Select) || p.at(TT::With)) {
    f.body = Body{Body::Expression{TRY(parse_statement(p))}};
    record(f, FK::As);
  } else {
    // False ends the clause loop of parse_create_function without an error; the token stays for
    // whoever reads on after the statement.
    return false;
  }
  return true;
}

// A parameter without a name when a mode is followed by a type and then the list goes on.
Result<std::optional<ast::DataType>> try_unnamed_parameter_type(Parser& p) {
  const std::size_t start = p.index;
  auto type = parse_data_type_guarded(p);
  // The type counts as the whole parameter only if the list goes on or a default follows. In IN
  // INT, the comma confirms it. In IN a INT, even if a is read as a type, INT follows, so the
  // cursor goes back and a becomes the name.
  if (type && (p.at(TT::RParen) || p.at(TT::Comma) || p.at(TT::Eq) || p.at(TT::Default))) return std::move(*type);
  // A guard error is passed on, since it does not mean that no type stands here. Any other failure
  // only rewinds.
  if (!type && is_guard_error(type.error())) return std::unexpected(std::move(type.error()));
  p.index = start;
  return std::nullopt;
}

std::optional<ast::ParameterMode> read_parameter_mode(Parser& p, ast::FunctionParameter& parameter) {
  if (p.at(TT::Var)) {
    const std::string_view text = p.current_text();
    std::optional<ast::ParameterMode> mode;
    if (word_equals(text, "OUT")) mode = ast::ParameterMode::Out;
    else if (word_equals(text, "INOUT")) mode = ast::ParameterMode::InOut;
    else if (word_equals(text, "VARIADIC")) mode = ast::ParameterMode::Variadic;
    if (mode) {
      // The spelling is kept beside the mode: INOUT and IN OUT both give InOut but differ in
      // mode_text.
      parameter.mode_text = std::string(text);
      ++p.index;
    }
    return mode;
  }
  // IN has its own token type, so it is handled apart from the words above. It has to look one
  // token further, because IN OUT is a single mode written as two words.
  if (!p.consume(TT::In)) return std::nullopt;
  if (p.at(TT::Var) && word_equals(p.current_text(), "OUT")) {
    parameter.mode_text = "IN " + std::string(p.tokens[p.index++].text_view());
    return ast::ParameterMode::InOut;
  }
  parameter.mode_text = "IN";
  return ast::ParameterMode::In;
}

Result<ast::FunctionParameter> parse_routine_parameter(Parser& p) {
  ast::FunctionParameter parameter;
  parameter.mode = read_parameter_mode(p, parameter);
  std::optional<ast::DataType> type;
  // The attempt at an unnamed type is made only after a mode; without one, the lone word case
  // below covers parameters that have no name.
  if (parameter.mode) type = TRY(try_unnamed_parameter_type(p));
  if (type) {
    parameter.data_type = std::move(*type);
  } else {
    // INPUT and OUTPUT have token types of their own but are accepted as parameter names, so they
    // are taken directly.
    ast::Identifier name = (p.at(TT::Input) || p.at(TT::Output)) ? identifier_from_token(p.tokens[p.index++], false) : TRY(parse_identifier_strict(p));
    if (p.at(TT::RParen) || p.at(TT::Comma) || p.at(TT::Default)) {
      // A lone word is the type, not the name: in (a INT, foo) the second parameter has the type
      // foo and no name.
      parameter.data_type = custom_type(name.name);
    } else {
      p.consume(TT::As);
      parameter.data_type = TRY(parse_data_type_guarded(p));
      parameter.name = std::move(name);
    }
  }
  if (p.consume(TT::Eq) || p.consume(TT::Default)) parameter.default_ = TRY(parse_ternary_grown(p));
  return parameter;
}

// ( parameters ) after the "(" (the ")" is left to the caller).
Result<std::vector<ast::FunctionParameter>> parse_routine_parameters(Parser& p) {
  std::vector<ast::FunctionParameter> parameters;
  // The empty list must be caught here, since the loop reads a parameter before it looks for a
  // comma.
  if (p.at(TT::RParen)) return parameters;
  do parameters.push_back(TRY(parse_routine_parameter(p)));
  while (p.consume(TT::Comma));
  return parameters;
}

// --- procedures ---

// T-SQL's body without BEGIN ... END runs to the end of the batch: every statement up to the
// text's end is the procedure's. One statement stays the body as written.
Result<Body> parse_tsql_batch_body(Parser& p) {
  std::vector<ExprPtr> statements;
  statements.push_back(TRY(parse_statement(p)));
  for (;;) {
    // Runs of semicolons are skipped, so empty statements add nothing. None is required either:
    // SELECT 1 SELECT 2 goes round the loop as two statements if parse_statement stops between
    // them.
    while (p.consume(TT::Semicolon)) {
    }
    if (p.at_end() || p.at(TT::Eof)) break;
    statements.push_back(TRY(parse_statement(p)));
  }
  if (statements.size() == 1) return Body{Body::Expression{std::move(statements.front())}};
  return Body{Body::Statements{std::move(statements)}};
}

Result<Body> parse_procedure_as_body(Parser& p) {
  if (p.at(TT::String)) return Body{Body::StringLiteral{std::string(p.tokens[p.index++].text_view())}};
  if (p.at(TT::HeredocString)) return Body{Body::Block{std::string(p.tokens[p.index++].text_view())}};
  // Only a T-SQL or Fabric body without BEGIN takes the batch path. With BEGIN, these dialects use
  // the same loop as the others below.
  if (!p.at(TT::Begin) && p.is_any(DialectType::TSQL, DialectType::Fabric)) return parse_tsql_batch_body(p);
  if (!p.consume(TT::Begin)) return Body{Body::Expression{TRY(parse_statement(p))}};
  std::vector<ExprPtr> statements;
  for (;;) {
    while (p.consume(TT::Semicolon)) {
    }
    // The loop also stops when the tokens run out, and expect_token below then reports the missing
    // END.
    if (p.at_end() || p.at(TT::End)) break;
    statements.push_back(TRY(parse_statement(p)));
    p.consume(TT::Semicolon);
  }
  // The comments before END stand inside the body: its last statement keeps them, or they would
  // be written after END.
  if (p.at(TT::End) && !statements.empty() && p.current()->may_have_comments() && !p.current()->comments().empty()) {
    statements.back() = make_annotated(std::move(statements.back()), p.current()->comments());
    // The comments now belong to the last statement; left on the token as well, they could be
    // written a second time with END.
    p.tokens[p.index].set_comments({});
  }
  TRY(expect_token(p, TT::End));
  return Body{Body::Statements{std::move(statements)}};
}

// MySQL BEGIN ... END without AS, as text; END IF and its kin do not close it.
Result<Body> parse_mysql_block(Parser& p) {
  // start stays on BEGIN while the search for the closing END begins after it, so the text
  // includes BEGIN. The joined range stops before END, which is why " END" is appended.
  const std::size_t start = p.index++;
  p.index = block_closing_end(p, p.index);
  std::string text = join_token_texts(p, start, p.index) + " END";
  TRY(expect_token(p, TT::End));
  // A name after END is the block's label; it is skipped and not part of the text.
  if (!p.at_end() && is_name_kind(p.current_type())) ++p.index;
  return Body{Body::RawBlock{std::move(text)}};
}

Result<std::string> parse_procedure_with_option(Parser& p) {
  if (p.consume(TT::Execute) || match_word(p, "EXECUTE")) {
    TRY(expect_token(p, TT::As));
    // A string after AS is a user and is quoted unchanged, while a name is upper-cased: execute as
    // owner is stored as EXECUTE AS OWNER.
    if (p.at(TT::String)) return "EXECUTE AS " + single_quoted(p.tokens[p.index++].text_view());
    return "EXECUTE AS " + ascii_upper(TRY(parse_name(p)));
  }
  return ascii_upper(TRY(parse_name(p)));
}

// One clause of CREATE PROCEDURE; false when none starts here. A MySQL block ends the clauses.
Result<bool> read_procedure_clause(Parser& p, ast::CreateProcedure& proc, bool& done) {
  if (p.consume(TT::Returns)) {
    proc.return_type = TRY(parse_data_type_guarded(p));
    // NULL or NOT NULL after the type is read past and not stored.
    if (!p.consume(TT::Null) && p.at(TT::Not) && p.peek_is(1, TT::Null)) p.index += 2;
  } else if (p.consume(TT::Execute) || match_word(p, "EXECUTE")) {
    if (p.consume(TT::As) && match_any_keyword_text(p, {"CALLER", "OWNER", "SELF"})) proc.execute_as = ascii_upper(p.previous()->text_view());
  } else if (p.consume(TT::Language)) {
    proc.language = TRY(parse_name(p));
  } else if (match_word(p, "SECURITY")) {
    if (auto security = read_security(p)) proc.security = security;
    else p.skipped_text = true;
  } else if (p.consume(TT::As)) {
    proc.body = TRY(parse_procedure_as_body(p));
  } else if (p.consume(TT::With)) {
    proc.with_options.push_back(TRY(parse_procedure_with_option(p)));
    while (p.consume(TT::Comma)) proc.with_options.push_back(TRY(parse_procedure_with_option(p)));
  } else if (p.is(DialectType::MySQL) && p.at(TT::Begin)) {
    proc.body = TRY(parse_mysql_block(p));
    done = true;
  } else {
    return false;
  }
  return true;
}

}  // namespace

Result<ExprPtr> parse_create_function(Parser& p, bool or_replace, bool or_alter, bool temporary, bool table_function) {
  // The words before FUNCTION were read by the caller, which passes them as flags; the cursor must
  // stand on FUNCTION.
  TRY(expect_token(p, TT::Function));
  ast::CreateFunction f;
  f.or_replace = or_replace;
  f.or_alter = or_alter;
  f.temporary = temporary;
  f.is_table_function = table_function;
  // Separates f from f(): both have no parameters, and only this flag shows that parentheses were
  // written.
  f.has_parens = false;
  f.if_not_exists = match_if_not_exists(p);
  f.name = TRY(parse_table_ref(p));
  if (p.consume(TT::LParen)) {
    f.parameters = TRY(parse_routine_parameters(p));
    TRY(expect_token(p, TT::RParen));
    f.has_parens = true;
  }
  // LANGUAGE may stand before RETURNS. That position is kept in language_first and not in
  // property_order, which lists only what the clause loop reads.
  if (p.consume(TT::Language)) {
    f.language = TRY(parse_name(p));
    f.language_first = true;
  }
  if (p.consume(TT::Returns)) TRY_VOID(parse_first_returns(p, f));
  // Clauses are read until the end of the tokens, a semicolon or a token that starts none; the
  // semicolon is not consumed.
  while (!p.at_end() && !p.at(TT::Semicolon) && TRY(read_function_clause(p, f))) {
  }
  return ast::make_node(Kind::CreateFunction, std::move(f));
}

Result<ExprPtr> parse_create_procedure(Parser& p, bool or_replace, bool or_alter) {
  ast::CreateProcedure proc;
  // Must run before expect_token: both spellings share one token type, so only the current text
  // tells PROC from PROCEDURE.
  proc.use_proc_keyword = word_equals(p.current_text(), "proc");
  TRY(expect_token(p, TT::Procedure));
  proc.or_replace = or_replace;
  proc.or_alter = or_alter;
  proc.if_not_exists = match_if_not_exists(p);
  proc.name = TRY(parse_table_ref(p));
  proc.has_parens = false;
  // T-SQL lists parameters without parentheses, as in @a INT, @b INT = 1. The name keeps its token
  // text, and has_parens stays false.
  if (p.at(TT::Var)) {
    do {
      ast::FunctionParameter parameter;
      parameter.name = make_identifier(std::string(p.tokens[p.index++].text_view()));
      p.consume(TT::As);
      parameter.data_type = TRY(parse_data_type_guarded(p));
      if (p.consume(TT::Eq) || p.consume(TT::Default)) parameter.default_ = TRY(parse_ternary_grown(p));
      proc.parameters.push_back(std::move(parameter));
    } while (p.consume(TT::Comma) && p.at(TT::Var));
  } else if (p.consume(TT::LParen)) {
    proc.parameters = TRY(parse_routine_parameters(p));
    TRY(expect_token(p, TT::RParen));
    proc.has_parens = true;
  }
  bool done = false;
  while (!done && !p.at_end() && !p.at(TT::Semicolon) && TRY(read_procedure_clause(p, proc, done))) {
  }
  return ast::make_node(Kind::CreateProcedure, std::move(proc));
}

}  // namespace trelvane::parser
