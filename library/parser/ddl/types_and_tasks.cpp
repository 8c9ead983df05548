// CREATE TYPE (enumeration, composite, range and shell types), CREATE TASK (options as text and a
// nested statement) and the VALIDATE options of ANALYZE.
#include "parser/core/clause_readers.h"
#include "parser/core/names.h"
#include "parser/core/statement.h"
#include "parser/core/token_cursor.h"
#include "parser/ddl/ddl_readers.h"
#include "parser/types/data_types.h"

namespace trelvane::parser {
namespace {

using Definition = ast::TypeDefinition;

// Each loop runs until no quote is left at its end, so 'a' gives a, and a text made only of quotes
// ends up empty. Quotes inside the text stay.
std::string strip_single_quotes(std::string text) {
  while (text.starts_with('\'')) text.erase(0, 1);
  while (text.ends_with('\'')) text.pop_back();
  return text;
}

Result<Definition> parse_enum_definition(Parser& p) {
  TRY(expect_token(p, TT::LParen));
  Definition::Enum labels;
  // ENUM () is accepted and gives no labels. After a comma another string is required, so ('a', )
  // is an error.
  if (!p.at(TT::RParen)) {
    do labels.value.push_back(strip_single_quotes(std::string(TRY(expect_token(p, TT::String))->text_view())));
    while (p.consume(TT::Comma));
  }
  TRY(expect_token(p, TT::RParen));
  return Definition{std::move(labels)};
}

// The cursor must already be on "(", which is stepped over unchecked. parse_create_type tests for
// it on both of its ways here, the DuckDB one having first moved past STRUCT.
Result<Definition> parse_composite_definition(Parser& p) {
  ++p.index;
  Definition::Composite attributes;
  do {
    ast::TypeAttribute attribute;
    attribute.name = TRY(parse_spanned_identifier(p, expect_name_text));
    attribute.data_type = TRY(parse_data_type_guarded(p));
    // COLLATE may arrive as its own token kind or as a plain word, so both are tried.
    if (p.consume(TT::Collate) || match_word(p, "COLLATE")) attribute.collate = TRY(parse_spanned_identifier(p, expect_name_text));
    attributes.value.push_back(std::move(attribute));
  } while (p.consume(TT::Comma));
  TRY(expect_token(p, TT::RParen));
  return Definition{std::move(attributes)};
}

Result<Definition> parse_range_definition(Parser& p) {
  TRY(expect_token(p, TT::LParen));
  Definition::Range range;
  // The word SUBTYPE and its = are optional: (SUBTYPE = int4) and (int4) read the same.
  if (match_word(p, "SUBTYPE")) p.consume(TT::Eq);
  // Taken after SUBTYPE and =, so that the text joined for a custom type covers the type's own
  // tokens and nothing before them.
  const std::size_t start = p.index;
  range.subtype = TRY(parse_data_type_guarded(p));
  // A user-defined subtype keeps its written form (qualified and multi-word names).
  if (std::holds_alternative<ast::DataType::Custom>(range.subtype.v)) range.subtype = ast::DataType{ast::DataType::Custom{join_token_texts(p, start, p.index)}};
  // The two options come in either order, and a repeated one replaces the earlier value. Any other
  // word stays under the cursor, ends the loop and fails the check for ")".
  while (p.consume(TT::Comma)) {
    if (match_word(p, "SUBTYPE_DIFF")) {
      p.consume(TT::Eq);
      range.subtype_diff = TRY(expect_name_text(p));
    } else if (match_word(p, "CANONICAL")) {
      p.consume(TT::Eq);
      range.canonical = TRY(expect_name_text(p));
    }
  }
  TRY(expect_token(p, TT::RParen));
  return Definition{std::move(range)};
}

// A dotted task name; a token that is no name gives an empty part.
Result<std::string> parse_task_name(Parser& p) {
  std::string name;
  do {
    // Tested before each part, so a name that breaks off after a dot is an error and no token past
    // the end is read.
    if (p.at_end()) return std::unexpected(end_of_input_error(p));
    // Keywords count as name parts. The cursor moves only when the token is taken.
    if (is_name_kind(p.current_type()) || current_token_is_keyword(p)) name += p.tokens[p.index++].text_view();
  } while (p.consume(TT::Dot) && (name += ".", true));
  return name;
}

}  // namespace

Result<ExprPtr> parse_create_type(Parser& p) {
  TRY(expect_token(p, TT::Type));
  ast::CreateType create;
  create.if_not_exists = match_if_not_exists(p);
  create.name = TRY(parse_table_ref(p));
  // Without AS this is a shell type. Whatever follows the name is left for the caller.
  if (!p.consume(TT::As)) {
    create.definition.v = Definition::Base{};
    return ast::make_node(Kind::CreateType, std::move(create));
  }
  if (p.consume(TT::Enum)) create.definition = TRY(parse_enum_definition(p));
  else if (p.at(TT::LParen)) create.definition = TRY(parse_composite_definition(p));
  // DuckDB's composite type is a STRUCT of its fields.
  else if (p.is(DialectType::DuckDB) && (p.at(TT::Struct) || check_word(p, "STRUCT")) && p.peek_is(1, TT::LParen) && (++p.index, true))
    create.definition = TRY(parse_composite_definition(p));
  else if (p.consume(TT::Range)) create.definition = TRY(parse_range_definition(p));
  else return std::unexpected(make_parse_error(p, "Expected ENUM, composite type definition, or RANGE after AS"));
  return ast::make_node(Kind::CreateType, std::move(create));
}

// The cursor is on TASK, which is stepped over unchecked.
Result<ExprPtr> parse_create_task(Parser& p, bool or_replace) {
  ++p.index;
  ast::CreateTask task;
  task.or_replace = or_replace;
  task.if_not_exists = match_if_not_exists(p);
  task.name = TRY(parse_task_name(p));
  // The options are not interpreted: every token from here to the first AS is kept as text. For t
  // WAREHOUSE = w AS SELECT 1 the properties cover WAREHOUSE = w and the body is SELECT 1.
  // Stopping at a semicolon keeps the search from running into the next statement.
  const std::size_t start = p.index;
  while (!p.at_end() && !p.at(TT::As) && !p.at(TT::Semicolon)) ++p.index;
  if (!p.at(TT::As)) return std::unexpected(make_parse_error(p, "Expected AS keyword in CREATE TASK"));
  task.properties = join_token_texts(p, start, p.index);
  ++p.index;
  task.body = TRY(parse_statement(p));
  return ast::make_node(Kind::CreateTask, std::move(task));
}

// A null result without an error means that neither REF UPDATE nor STRUCTURE stands here, so the
// caller can try other ANALYZE forms.
Result<ExprPtr> parse_analyze_validate(Parser& p) {
  ast::AnalyzeValidate validate;
  // Option words are stored as one identifier node holding their canonical upper-case text,
  // whatever case they were written in.
  auto option = [](std::string text) { return make_identifier_node(make_identifier(std::move(text))); };
  if (match_keyword_sequence(p, {"REF", "UPDATE"})) {
    validate.kind = "REF";
    validate.this_ = option(match_keyword_sequence(p, {"SET", "DANGLING", "TO", "NULL"}) ? "UPDATE SET DANGLING TO NULL" : "UPDATE");
  } else if (match_keyword_sequence(p, {"STRUCTURE"})) {
    validate.kind = "STRUCTURE";
    if (match_keyword_sequence(p, {"CASCADE", "FAST"})) {
      validate.this_ = option("CASCADE FAST");
    } else if (match_keyword_sequence(p, {"CASCADE", "COMPLETE"})) {
      if (match_any_keyword_text(p, {"ONLINE", "OFFLINE"})) {
        // previous() is the ONLINE or OFFLINE just matched, so this must run before anything else
        // is consumed.
        validate.this_ = option("CASCADE COMPLETE " + ascii_upper(p.previous()->text_view()));
        if (p.consume(TT::Into)) {
          p.consume(TT::Temporary);
          match_word(p, "UNLOGGED");
          p.consume(TT::Table);
          validate.expression = TRY(parse_dotted_path(p));
        }
      }
    }
  } else {
    return ExprPtr{};
  }
  return ast::make_node(Kind::AnalyzeValidate, std::move(validate));
}

}  // namespace trelvane::parser
