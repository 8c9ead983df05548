// Table factors that call something: a name followed by "(" in FROM (with the argument forms
// that UNNEST, JSON_TABLE, VIEW and MERGE over a query and the HANA functions have), and the
// LATERAL forms.
#include <algorithm>
#include <optional>

#include "core/tsql_value_calls.h"
#include "parser/core/comment_ownership.h"
#include "parser/expressions/expression.h"
#include "parser/functions/function_registry.h"
#include "parser/core/names.h"
#include "parser/queries/query_clauses.h"
#include "parser/core/statement.h"
#include "parser/functions/json_functions.h"
#include "parser/queries/hana_hierarchy.h"
#include "parser/queries/table_factor.h"
#include "parser/core/token_cursor.h"
#include "parser/functions/xml_functions.h"

namespace trelvane::parser {
namespace {

// The arguments up to the ")" (consumed); none when ")" follows at once.
Result<std::vector<ExprPtr>> parse_call_arguments(Parser& p) {
  std::vector<ExprPtr> args;
  if (!p.at(TT::RParen)) args = TRY(parse_function_arguments(p));
  TRY(expect_token(p, TT::RParen));
  return args;
}

ExprPtr make_call(std::string name, std::vector<ExprPtr> args, std::vector<std::string> trailing_comments) {
  ast::Function f;
  f.name = std::move(name);
  f.args = std::move(args);
  f.trailing_comments = std::move(trailing_comments);
  return ast::make_node(Kind::Function, std::move(f));
}

Result<ExprPtr> make_unnest(const Parser& p, std::vector<ExprPtr> args) {
  if (args.empty()) return std::unexpected(make_parse_error(p, "Expected expression in UNNEST"));
  ast::UnnestFunc unnest;
  unnest.this_ = std::move(args.front());
  unnest.expressions.assign(std::make_move_iterator(args.begin() + 1), std::make_move_iterator(args.end()));
  return ast::make_node(Kind::Unnest, std::move(unnest));
}

}  // namespace

// "AS offset", the default name the writer writes out, is the default again rather than a name
// BigQuery's writer would quote as a keyword.
std::optional<ast::Identifier> without_default_offset_name(std::optional<ast::Identifier> name) {
  if (name && !name->quoted && name->trailing_comments.empty() && name->name == "offset") return std::nullopt;
  return name;
}

bool reads_offset_names(const Parser& p) noexcept { return p.is_any(DialectType::BigQuery, DialectType::Snowflake); }

namespace {

// The name after WITH OFFSET, with or without AS.
std::optional<ast::Identifier> parse_bigquery_offset_alias(Parser& p) {
  if (!reads_offset_names(p)) return std::nullopt;
  if (p.at(TT::As) && p.peek()) {
    ++p.index;
    return without_default_offset_name(identifier_from_token(p.tokens[p.index++], false));
  }
  if (p.at(TT::Identifier) || p.at(TT::Var)) return without_default_offset_name(identifier_from_token(p.tokens[p.index++], false));
  return std::nullopt;
}

// --- calls named by one part ---

// view(SELECT ...) and merge(WITH ...): one whole statement as the argument.
Result<ExprPtr> parse_call_over_query(Parser& p, std::string_view name) {
  std::vector<ExprPtr> args;
  args.push_back(TRY(parse_statement(p)));
  TRY(expect_token(p, TT::RParen));
  return make_call(std::string(name), std::move(args), previous_token_trailing_comments(p));
}

Result<ExprPtr> parse_xmltable_source(Parser& p) {
  ExprPtr table = TRY(parse_xmltable(p));
  if (!table) return std::unexpected(make_parse_error(p, "Failed to parse XMLTABLE"));
  TRY(expect_token(p, TT::RParen));
  return table;
}

// The names whose arguments are not a plain list; no match for every other name.
std::optional<Result<ExprPtr>> parse_special_table_function(Parser& p, std::string_view name, const std::string& upper) {
  const bool hana = p.is(DialectType::HANA);
  if (upper == "JSON_TABLE")
    return hana ? parse_sql_json_function_arguments(p, upper) : parse_json_function(p, name, upper, upper);
  if (hana && (upper == "HIERARCHY" || upper == "HIERARCHY_SPANTREE")) return parse_hana_hierarchy(p, upper);
  if ((upper == "VIEW" || upper == "MERGE") && (p.at(TT::Select) || p.at(TT::With))) return parse_call_over_query(p, name);
  if (upper == "XMLTABLE") return parse_xmltable_source(p);
  if (upper == "OPENJSON") return parse_openjson(p);
  if (upper == "SEMANTIC_VIEW") {
    ExprPtr view = TRY(parse_semantic_view(p));
    TRY(expect_token(p, TT::RParen));
    return view;
  }
  if (hana && is_hana_function_name(upper)) return parse_typed_function(p, name, upper, false);
  // T-SQL's calls of a date part give a value, never rows: no table reads as one.
  if (p.is_any(DialectType::TSQL, DialectType::Fabric) && is_tsql_date_part_call(upper))
    return std::unexpected(make_parse_error_at(p, p.index >= 2 ? p.index - 2 : 0, upper + " is not a table-valued function"));
  return std::nullopt;
}

// generate_series(...) WITH ORDINALITY keeps the words in the function's name.
Result<ExprPtr> parse_plain_table_function(Parser& p, std::string name) {
  std::vector<ExprPtr> args = TRY(parse_call_arguments(p));
  std::vector<std::string> comments = previous_token_trailing_comments(p);
  if (p.at(TT::With) && p.peek_is(1, TT::Ordinality)) {
    p.index += 2;
    name += " WITH ORDINALITY";
  }
  return make_call(std::move(name), std::move(args), std::move(comments));
}

// The comments from the ")" at `close` up to the token just read stand around words the call
// keeps as flags, which build no node: they go on as if written after the last of them, where
// the source's reader takes them.
void keep_comments_after_last_word(Parser& p, std::size_t close) {
  std::vector<std::string> moved;
  for (std::size_t i = close; i < p.index; ++i) {
    SourceToken& t = p.tokens[i];
    if (i > close) moved.insert(moved.end(), t.comments().begin(), t.comments().end());
    moved.insert(moved.end(), t.trailing_comments().begin(), t.trailing_comments().end());
    if (i > close) t.set_comments({});
    t.set_trailing_comments({});
  }
  p.tokens[p.index - 1].set_trailing_comments(std::move(moved));
}

Result<ExprPtr> parse_unnest_table_function(Parser& p) {
  std::vector<ExprPtr> args = TRY(parse_call_arguments(p));
  ExprPtr node = TRY(make_unnest(p, std::move(args)));
  auto& unnest = node->as<ast::UnnestFunc>();
  const std::size_t offset_at = p.index;
  bool offset_words = false;
  if (p.at(TT::With) && p.peek_is(1, TT::Ordinality)) {
    p.index += 2;
    unnest.with_ordinality = true;
  } else if (match_keyword_sequence(p, {"WITH", "OFFSET"})) {
    unnest.with_ordinality = offset_words = true;
  }
  if (!unnest.with_ordinality) return node;
  // Elsewhere the name after WITH ORDINALITY is the table's.
  if (offset_words || p.is(DialectType::BigQuery)) unnest.offset_alias = parse_bigquery_offset_alias(p);
  keep_comments_after_last_word(p, offset_at - 1);
  return node;
}

// IDENTIFIER('t').c: name parts after a call make a table named through the call.
Result<ExprPtr> parse_call_member_name(Parser& p, ExprPtr call) {
  std::vector<ast::Identifier> parts;
  do parts.push_back(TRY(parse_table_name_part(p)));
  while (parts.size() < 3 && p.consume(TT::Dot));
  ast::TableRef table;
  table.identifier_func = std::move(call);
  table.name = std::move(parts.back());
  if (parts.size() >= 2) table.schema = std::move(parts[parts.size() - 2]);
  if (parts.size() == 3) table.catalog = std::move(parts.front());
  table.trailing_comments = previous_token_trailing_comments(p);
  return ast::make_node(Kind::Table, std::move(table));
}

// A quoted name is a call by that name as written, never one of the special forms; HANA keeps
// the part as it does for a qualified name. ClickHouse reads a quoted name as the bare one.
Result<ExprPtr> parse_quoted_table_function(Parser& p, ast::Identifier name) {
  std::vector<ExprPtr> args = TRY(parse_call_arguments(p));
  ExprPtr call = make_call(name.name, std::move(args), previous_token_trailing_comments(p));
  auto& f = call->as<ast::Function>();
  f.quoted = true;
  if (p.is(DialectType::HANA)) {
    name.trailing_comments.clear();
    f.qualified_name.push_back(std::move(name));
  }
  if (!p.consume(TT::Dot)) return call;
  return parse_call_member_name(p, std::move(call));
}

Result<ExprPtr> parse_one_part_table_function(Parser& p, ast::Identifier name) {
  if (name.quoted && !p.is(DialectType::ClickHouse)) return parse_quoted_table_function(p, std::move(name));
  const std::string upper = ascii_upper(name.name);
  // From the name: the readers of these keep no comment among their words.
  const std::size_t first = p.index >= 2 ? p.index - 2 : 0;
  if (auto special = parse_special_table_function(p, name.name, upper)) {
    ExprPtr source = TRY(std::move(*special));
    carry_unheld_comments_to_end(p, first, *source);
    return source;
  }
  if (upper == "UNNEST") return parse_unnest_table_function(p);
  ExprPtr call = TRY(parse_plain_table_function(p, std::move(name.name)));
  if (!p.consume(TT::Dot)) return call;
  return parse_call_member_name(p, std::move(call));
}

// s.f(...) and c.s.f(...): no special names; HANA keeps the parts, and so does every dialect
// when a part is quoted, which the name joined by dots would no longer tell ("@x".f is not
// the one name `@x.f`).
Result<ExprPtr> parse_qualified_table_function(Parser& p, std::vector<ast::Identifier> parts) {
  std::string name;
  for (const ast::Identifier& part : parts) name += (name.empty() ? "" : ".") + part.name;
  std::vector<ExprPtr> args = TRY(parse_call_arguments(p));
  const bool quoted_part = std::ranges::any_of(parts, [](const ast::Identifier& part) { return part.quoted; });
  if (!p.is(DialectType::HANA) && !quoted_part)
    return make_call(std::move(name), std::move(args), previous_token_trailing_comments(p));
  ExprPtr call = make_call(std::move(name), std::move(args),
                           p.is(DialectType::HANA) ? std::vector<std::string>{} : previous_token_trailing_comments(p));
  for (ast::Identifier& part : parts) {
    part.trailing_comments.clear();
    call->as<ast::Function>().qualified_name.push_back(std::move(part));
  }
  return call;
}

// --- LATERAL ---

Result<ExprPtr> parse_lateral_subquery(Parser& p) {
  ++p.index;
  ast::Subquery sub;
  if (p.at(TT::From) || p.at(TT::Select) || p.at(TT::With)) {
    sub.this_ = TRY(parse_statement(p));
  } else {
    sub.this_ = TRY(parse_table_source_guarded(p));
  }
  TRY(expect_token(p, TT::RParen));
  sub.lateral = true;
  return ast::make_node(Kind::Subquery, std::move(sub));
}

Result<ExprPtr> parse_lateral_call(Parser& p) {
  ast::Identifier name = TRY(parse_identifier(p));
  if (p.at(TT::Dot)) {
    // s.f(...) and c.s.f(...): a function of a schema, as in FROM.
    std::vector<ast::Identifier> parts;
    parts.push_back(std::move(name));
    while (p.consume(TT::Dot)) parts.push_back(TRY(parse_identifier(p)));
    TRY(expect_token(p, TT::LParen));
    return parse_qualified_table_function(p, std::move(parts));
  }
  TRY(expect_token(p, TT::LParen));
  std::vector<ExprPtr> args = TRY(parse_call_arguments(p));
  if (word_equals(name.name, "UNNEST")) return make_unnest(p, std::move(args));
  return make_call(std::move(name.name), std::move(args), {});
}

// WITH OFFSET [alias] or WITH ORDINALITY after the call; any other WITH is left unread.
void parse_lateral_ordinality(Parser& p, ast::Lateral& lateral) {
  if (!p.at(TT::With)) return;
  const SourceToken* next = p.peek();
  ast::UnnestFunc* unnest = lateral.this_->kind() == Kind::Unnest ? &lateral.this_->as<ast::UnnestFunc>() : nullptr;
  if (next && (next->token_type == TT::Offset || (is_word_kind(next->token_type) && word_equals(next->text_view(), "OFFSET")))) {
    p.index += 2;
    std::optional<ast::Identifier> alias = parse_bigquery_offset_alias(p);
    if (unnest) unnest->offset_alias = std::move(alias);
  } else if (next && next->token_type == TT::Ordinality) {
    p.index += 2;
  } else {
    return;
  }
  lateral.ordinality = ast::make_node(Kind::Boolean, ast::BooleanLiteral{true});
  if (unnest) unnest->with_ordinality = true;
}

Result<void> parse_lateral_alias(Parser& p, ast::Lateral& lateral) {
  if (!(p.consume(TT::As) || p.at(TT::Identifier) || p.at(TT::Var))) return {};
  ast::Identifier alias = TRY(parse_identifier(p));
  const bool columns = p.consume(TT::LParen);
  if (columns && at_column_definition_list(p)) {
    // PostgreSQL's LATERAL f(...) AS r(a INT): the call keeps its typed alias, as it does in FROM.
    lateral.this_ = TRY(parse_typed_column_definitions(p, std::move(lateral.this_), std::move(alias)));
    return {};
  }
  lateral.alias = std::move(alias.name);
  lateral.alias_quoted = alias.quoted;
  if (!columns) return {};
  do lateral.column_aliases.push_back(TRY(parse_name(p)));
  while (p.consume(TT::Comma));
  TRY(expect_token(p, TT::RParen));
  return {};
}

}  // namespace

Result<ExprPtr> parse_table_function(Parser& p, std::vector<ast::Identifier> parts) {
  if (parts.size() == 1) return parse_one_part_table_function(p, std::move(parts.front()));
  return parse_qualified_table_function(p, std::move(parts));
}

Result<ExprPtr> parse_lateral_source(Parser& p) {
  ++p.index;
  if (p.at(TT::LParen)) return parse_lateral_subquery(p);
  ast::Lateral lateral;
  lateral.this_ = TRY(parse_lateral_call(p));
  parse_lateral_ordinality(p, lateral);
  TRY_VOID(parse_lateral_alias(p, lateral));
  return ast::make_node(Kind::Lateral, std::move(lateral));
}

}  // namespace trelvane::parser
