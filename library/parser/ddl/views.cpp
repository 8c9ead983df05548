// CREATE VIEW in every dialect (column lists with comments and options, COPY GRANTS, row access
// policies, COMMENT, SECURITY, TAG, OPTIONS, BUILD, REFRESH, TO, AUTO REFRESH, ClickHouse schemas
// and engine clauses, the Teradata LOCKING prefix, WITH NO SCHEMA BINDING) and ALTER VIEW.
#include "parser/core/names.h"
#include "parser/core/statement.h"
#include "parser/core/token_cursor.h"
#include "parser/queries/query_statements.h"
#include "parser/ddl/alter_table_actions.h"
#include "parser/expressions/expression.h"
#include "parser/types/data_type_forms.h"

namespace trelvane::parser {
namespace {

// ( name [OPTIONS (...)] [COMMENT 'x'], ... ).
Result<std::vector<ast::ViewColumn>> parse_view_column_list(Parser& p) {
  // This list holds names without types. A list with types has to go through read_view_schema.
  TRY(expect_token(p, TT::LParen));
  std::vector<ast::ViewColumn> columns;
  do {
    ast::ViewColumn column;
    column.name = make_identifier(TRY(expect_name_text(p)));
    // OPTIONS is read before COMMENT. In the reverse order OPTIONS would still be under the cursor
    // at the check for a comma or ")", and the list would fail.
    if (match_word(p, "OPTIONS")) column.options = TRY(parse_parenthesized_expressions(p));
    if (p.consume(TT::Comment)) column.comment = TRY(expect_string(p));
    columns.push_back(std::move(column));
  } while (p.consume(TT::Comma));
  TRY(expect_token(p, TT::RParen));
  return columns;
}

// The column list as a schema (materialized views, ClickHouse); a ClickHouse list holding NOT
// NULL is kept as its text. False when the list is no schema (the cursor back on "(").
Result<bool> read_view_schema(Parser& p, ast::CreateView& view) {
  // Kept so that the caller can read the same list again as plain names. An error from
  // parse_schema itself is returned, and there is no second attempt.
  const std::size_t open = p.index;
  ExprPtr schema = TRY(parse_schema(p, nullptr));
  if (!schema || schema->kind() != Kind::Schema) {
    p.index = open;
    return false;
  }
  if (p.is(DialectType::ClickHouse)) {
    // The cursor is now one past ")". With "(" at token 10 and ")" at 15, the index is 16, first
    // is 11 and last is 15, so the slice runs from the start of token 11 to the end of token 14.
    // For an empty list first equals last and the text is empty.
    const std::size_t first = open + 1, last = p.index - 1;
    const std::string text = last > first ? source_slice(p, p.tokens[first].span.start, p.tokens[last - 1].span.end) : std::string();
    if (ascii_upper(text).find("NOT NULL") != std::string::npos) {
      // The whole list becomes a single raw entry, even if only one column has NOT NULL; the
      // parsed columns are discarded so that they are not held twice.
      auto& expressions = schema->as<ast::Schema>().expressions;
      expressions.clear();
      expressions.push_back(make_raw(text));
    }
  }
  view.schema = std::move(schema->as<ast::Schema>());
  // KEY (...) is looked for only after a list that was accepted as a schema.
  if (match_keyword_sequence(p, {"KEY"}))
    view.unique_key = ast::UniqueKeyProperty{TRY(parse_identifier_list_in_parens(p))};
  return true;
}

// An empty result leaves the cursor on the word that did not match.
std::optional<ast::SqlSecurity> read_security_kind(Parser& p) {
  if (match_word(p, "DEFINER")) return ast::SqlSecurity::Definer;
  if (match_word(p, "INVOKER")) return ast::SqlSecurity::Invoker;
  if (match_word(p, "NONE")) return ast::SqlSecurity::None;
  return std::nullopt;
}

// COMMENT and, unless the caller gave one, SQL SECURITY or SECURITY, in any order.
Result<void> read_comment_and_security(Parser& p, ast::CreateView& view, bool caller_security) {
  // Every pass consumes at least one token or returns, so the loop ends. A clause already stored
  // is not read again: a second COMMENT stays under the cursor for the steps after this one.
  for (;;) {
    if (!view.comment && p.consume(TT::Comment)) {
      p.consume(TT::Eq);
      view.comment = TRY(expect_string(p));
    } else if (!caller_security && !view.security && check_word(p, "SQL") && p.peek() && word_equals(p.peek()->text_view(), "SECURITY")) {
      // Both words were checked before the cursor moves, so an SQL not followed by SECURITY is
      // left untouched.
      p.index += 2;
      view.security = read_security_kind(p);
      // SQL SECURITY without DEFINER, INVOKER or NONE has no place in the record.
      if (!view.security) p.skipped_text = true;
      view.security_sql_style = true;
      view.security_after_name = true;
    } else if (!caller_security && !view.security && match_word(p, "SECURITY")) {
      view.security = read_security_kind(p);
      if (!view.security) p.skipped_text = true;
      view.security_sql_style = false;
      view.security_after_name = false;
    } else {
      return {};
    }
  }
}

Result<void> read_tags(Parser& p, ast::CreateView& view) {
  if (!match_word(p, "TAG") || !p.at(TT::LParen)) return {};
  do {
    // Steps over "(" on the first pass and over the comma on later ones, which is why the loop
    // condition tests for a comma without consuming it.
    ++p.index;
    std::string name = TRY(expect_name_text(p));
    // A tag written without = is kept with an empty value.
    std::string value = p.consume(TT::Eq) ? TRY(expect_string(p)) : std::string();
    view.tags.emplace_back(std::move(name), std::move(value));
  } while (p.at(TT::Comma));
  TRY(expect_token(p, TT::RParen));
  return {};
}

// Each pair becomes one raw property, so a key k with the value v gives k=v. parse_create_view
// calls this both before the column list and after the later clauses; appending keeps the options
// in the order they were written.
void append_snowflake_options(Parser& p, ast::CreateView& view, TextPairs pairs) {
  (void)p;
  for (auto& [key, value] : pairs) view.table_properties.push_back(make_raw(key + "=" + value));
}

// True when a ClickHouse REFRESH clause stands here: the tree has no place for its schedule
// (EVERY/AFTER, OFFSET, RANDOMIZE FOR, DEPENDS ON, SETTINGS, APPEND), so the caller keeps the
// whole statement as written rather than losing the clause.
Result<bool> read_refresh(Parser& p, ast::CreateView& view) {
  // False covers two cases: no REFRESH here, or a REFRESH already read into view.refresh. When the
  // result is true the cursor has not moved.
  if (!p.at(TT::Refresh)) return false;
  if (p.is(DialectType::ClickHouse)) return true;
  ++p.index;
  view.refresh = TRY(parse_refresh_schedule(p));
  return false;
}

// LOCKING DATABASE|TABLE|ROW FOR ACCESS|READ|WRITE before the query.
void read_locking(Parser& p, ast::CreateView& view) {
  // The prefix is optional. Without it nothing is consumed and both locking fields keep their
  // defaults.
  if (!p.consume(TT::Lock) && !match_word(p, "LOCKING")) return;
  if (p.consume(TT::Database) || match_word(p, "DATABASE")) view.locking_mode = "DATABASE";
  else if (p.consume(TT::Table)) view.locking_mode = "TABLE";
  else if (p.consume(TT::Row)) view.locking_mode = "ROW";
  // FOR is consumed only together with one of the three access words; otherwise it stays under the
  // cursor and no access is recorded. LOCKING ROW FOR ACCESS gives the mode ROW and the access
  // ACCESS.
  if (p.at(TT::For) && p.peek() && (word_equals(p.peek()->text_view(), "ACCESS") || word_equals(p.peek()->text_view(), "READ") ||
                                    word_equals(p.peek()->text_view(), "WRITE"))) {
    view.locking_access = ascii_upper(p.tokens[p.index + 1].text_view());
    p.index += 2;
  }
}

Result<ExprPtr> parse_view_query(Parser& p, ast::CreateView& view) {
  if (p.consume(TT::LParen)) {
    ExprPtr query;
    // WITH and table queries are handed whole to parse_statement. A plain SELECT is read by itself
    // first and then passed on as the left side of any set operation.
    if (p.at(TT::With) || at_table_query(p)) query = TRY(parse_statement(p));
    else {
      ExprPtr select = TRY(parse_select(p));
      query = TRY(parse_set_operations(p, std::move(select)));
    }
    TRY(expect_token(p, TT::RParen));
    // The parentheses are recorded on the view, since the query returned here was read from inside
    // them.
    view.query_parenthesized = true;
    return query;
  }
  if (p.at(TT::With) || at_table_query(p)) return parse_statement(p);
  ExprPtr select = TRY(parse_select(p));
  return parse_set_operations(p, std::move(select));
}

// ( 'key', ... ) of UNSET TBLPROPERTIES.
Result<std::vector<std::string>> parse_alter_view_string_list(Parser& p) {
  TRY(expect_token(p, TT::LParen));
  std::vector<std::string> keys;
  // At least one key is required, and a comma must be followed by another.
  do keys.push_back(TRY(expect_string(p)));
  while (p.consume(TT::Comma));
  TRY(expect_token(p, TT::RParen));
  return keys;
}

// ( 'key' = 'value', ... ) of SET TBLPROPERTIES.
Result<TextPairs> parse_string_property_pairs(Parser& p) {
  TRY(expect_token(p, TT::LParen));
  TextPairs pairs;
  // Key and value must both be string literals, and at least one pair is required. Pairs are
  // appended in written order.
  do {
    std::string key = TRY(expect_string(p));
    TRY(expect_token(p, TT::Eq));
    pairs.emplace_back(std::move(key), TRY(expect_string(p)));
  } while (p.consume(TT::Comma));
  TRY(expect_token(p, TT::RParen));
  return pairs;
}

using ViewAction = ast::AlterViewAction;

// An empty result means no known action starts here, with the cursor unmoved. Once an action's
// first word has matched, anything unexpected after it is an error, not an empty result.
Result<std::optional<ViewAction>> parse_alter_view_action(Parser& p) {
  if (p.consume(TT::Rename)) {
    TRY(expect_token(p, TT::To));
    return ViewAction{ViewAction::Rename{TRY(parse_table_ref(p))}};
  }
  if (match_word(p, "OWNER")) {
    TRY(expect_token(p, TT::To));
    return ViewAction{ViewAction::OwnerTo{make_identifier(TRY(expect_name_text(p)))}};
  }
  if (p.consume(TT::Set)) {
    if (match_word(p, "TBLPROPERTIES")) return ViewAction{ViewAction::SetTblproperties{TRY(parse_string_property_pairs(p))}};
    if (p.consume(TT::Authorization)) {
      // ROLE is kept as part of the stored text: SET AUTHORIZATION ROLE admin stores "ROLE admin",
      // and without the word just the name.
      const std::string role = match_any_keyword_text(p, {"ROLE"}) ? "ROLE " : "";
      return ViewAction{ViewAction::SetAuthorization{role + TRY(expect_name_text(p))}};
    }
    // After SET, SCHEMA is the last form left, so any other word fails here.
    TRY(expect_token(p, TT::Schema));
    return ViewAction{ViewAction::SetSchema{make_identifier(TRY(expect_name_text(p)))}};
  }
  if (match_word(p, "UNSET")) {
    if (!match_word(p, "TBLPROPERTIES")) return std::unexpected(make_parse_error(p, "Expected TBLPROPERTIES after UNSET"));
    return ViewAction{ViewAction::UnsetTblproperties{TRY(parse_alter_view_string_list(p))}};
  }
  if (p.consume(TT::Alter)) {
    // COLUMN is optional: ALTER c and ALTER COLUMN c read the same.
    p.consume(TT::Column);
    ViewAction::AlterColumn alter;
    alter.name = TRY(parse_spanned_identifier(p, expect_name_text));
    alter.action = TRY(parse_alter_column_action(p));
    return ViewAction{std::move(alter)};
  }
  if (p.consume(TT::As)) return ViewAction{ViewAction::AsSelect{TRY(parse_statement(p))}};
  return std::nullopt;
}

// PostgreSQL's view clauses the view record has no place for, the statement kept as written
// where one stands at the top level: storage options WITH (...), USING and TABLESPACE before the
// query's AS; WITH [LOCAL | CASCADED] CHECK OPTION and WITH [NO] DATA ending the statement.
bool postgres_view_kept_as_written(const Parser& p) noexcept {
  // This is a pure lookahead over the tokens; the cursor stays where it is, so a false result lets
  // normal parsing begin at VIEW.
  std::size_t depth = 0;
  bool in_query = false;
  for (std::size_t i = p.index; !statement_ends_at(p, i); ++i) {
    const TT t = p.tokens[i].token_type;
    // The depth test on the closing side keeps a stray ")" from taking the unsigned depth below
    // zero.
    if (t == TT::LParen) ++depth;
    else if (t == TT::RParen && depth > 0) --depth;
    // Anything in parentheses is skipped, so a WITH inside a subquery or an AS inside a column
    // list does not count.
    if (depth > 0) continue;
    if (!in_query) {
      // The first top-level AS divides the scan: before it WITH can open storage options, after it
      // WITH starts either a common table expression or an ending clause.
      if (t == TT::As) in_query = true;
      else if ((t == TT::With && i + 1 < p.token_count && p.tokens[i + 1].token_type == TT::LParen) || t == TT::Using ||
               token_text_at(p, i, "TABLESPACE"))
        return true;
      continue;
    }
    if (t != TT::With) continue;
    std::size_t next = i + 1;
    if (token_text_at(p, next, "LOCAL") || token_text_at(p, next, "CASCADED")) ++next;
    // Requiring the end of the statement tells the clause from a query that merely uses these
    // words. For WITH LOCAL CHECK OPTION with WITH at i, next is i + 2, OPTION is at i + 3 and the
    // statement must end at i + 4.
    if (token_text_at(p, next, "CHECK") && token_text_at(p, next + 1, "OPTION") && statement_ends_at(p, next + 2)) return true;
    // WITH NO DATA looks for DATA at i + 2, WITH DATA at i + 1. A common table expression named
    // data does not match, because AS follows its name.
    if (token_text_at(p, i + 1, "NO")) next = i + 2;
    if (token_text_at(p, next, "DATA") && statement_ends_at(p, next + 1)) return true;
  }
  return false;
}

}  // namespace

Result<ExprPtr> parse_create_view(Parser& p, ViewPrefix prefix) {
  // Decided before anything is consumed. The raw copy goes back to the start of the statement, so
  // it needs statement_start; without one the view is parsed normally.
  if (p.is(DialectType::PostgreSQL) && prefix.statement_start && postgres_view_kept_as_written(p))
    return collect_raw_statement(p, *prefix.statement_start);
  TRY(expect_token(p, TT::View));
  ast::CreateView view;
  view.or_replace = prefix.or_replace;
  view.or_alter = prefix.or_alter;
  view.materialized = prefix.materialized;
  view.temporary = prefix.temporary;
  view.secure = prefix.secure;
  view.algorithm = std::move(prefix.algorithm);
  view.definer = std::move(prefix.definer);
  view.security = prefix.security;
  // A security clause handed over in the prefix was written before VIEW, hence the style set here
  // and security_after_name false. read_comment_and_security changes these only if the prefix had
  // none.
  view.security_sql_style = prefix.security.has_value();
  view.security_after_name = false;
  const bool clickhouse = p.is(DialectType::ClickHouse);
  const bool snowflake = p.is(DialectType::Snowflake);
  view.if_not_exists = match_if_not_exists(p);
  view.name = TRY(parse_table_ref(p));
  // The view record has no place for a UUID.
  if (clickhouse && match_word(p, "UUID")) {
    // Steps over the UUID's value and marks the statement as having lost text.
    TRY(advance_token(p));
    p.skipped_text = true;
  }
  view.on_cluster = TRY(parse_on_cluster(p));
  if (p.consume(TT::To)) view.to_table = TRY(parse_table_ref(p));
  // COPY GRANTS and the row access policy may stand on either side of the column list, so both are
  // tried here and again below it.
  view.copy_grants = match_keyword_sequence(p, {"COPY", "GRANTS"});
  view.row_access_policy = parse_row_access_policy(p);
  if (snowflake) append_snowflake_options(p, view, TRY(parse_snowflake_object_options(p)));
  if (p.at(TT::LParen)) {
    // Materialized and ClickHouse views may give column types, so their list is tried as a schema
    // first. If it is none, the cursor is back on "(" and the list is read as plain names.
    const bool schema_first = view.materialized || clickhouse;
    if (!schema_first || !TRY(read_view_schema(p, view))) view.columns = TRY(parse_view_column_list(p));
  }
  // Tried again only if not found before the list; an unconditional second try would overwrite an
  // earlier match with false.
  if (!view.copy_grants) view.copy_grants = match_keyword_sequence(p, {"COPY", "GRANTS"});
  if (!view.row_access_policy) view.row_access_policy = parse_row_access_policy(p);
  TRY_VOID(read_comment_and_security(p, view, prefix.security.has_value()));
  TRY_VOID(read_tags(p, view));
  if (match_word(p, "OPTIONS")) view.options = TRY(parse_parenthesized_expressions(p));
  if (match_word(p, "BUILD")) view.build = ascii_upper(TRY(parse_name(p)));
  // Only ClickHouse gives true here. Everything read so far into the view is then dropped in
  // favour of the raw statement, which again needs its starting position.
  if (TRY(read_refresh(p, view))) {
    if (prefix.statement_start) return collect_raw_statement(p, *prefix.statement_start);
    return std::unexpected(make_parse_error(p, "REFRESH is read only in CREATE MATERIALIZED VIEW"));
  }
  // The second place for TO, after the other clauses; a target already read before the column list
  // is kept.
  if (!view.to_table && p.consume(TT::To)) view.to_table = TRY(parse_table_ref(p));
  // Covers a ClickHouse column list that follows the clauses above, such as one after a late TO.
  // If it turns out to be no schema, the cursor returns to "(" and it may still open the query.
  if (clickhouse && !view.schema && p.at(TT::LParen)) {
    const std::size_t open = p.index;
    ExprPtr schema = TRY(parse_schema(p, nullptr));
    if (schema && schema->kind() == Kind::Schema) view.schema = std::move(schema->as<ast::Schema>());
    else p.index = open;
  }
  if (match_keyword_sequence(p, {"AUTO", "REFRESH"})) {
    if (match_word(p, "YES")) view.auto_refresh = true;
    else if (p.consume(TT::No) || match_word(p, "NO")) view.auto_refresh = false;
  }
  if (snowflake) append_snowflake_options(p, view, TRY(parse_snowflake_object_options(p)));
  if (clickhouse && view.materialized) {
    // Engine clauses are added to the same property list as other options, and must be read before
    // POPULATE or EMPTY, which follow them.
    TRY_VOID(parse_clickhouse_engine_clauses(p, view.table_properties));
    if (match_word(p, "POPULATE")) view.clickhouse_population = "POPULATE";
    else if (match_word(p, "EMPTY")) view.clickhouse_population = "EMPTY";
  }
  // AS is consumed only if the cursor is not already on SELECT or WITH, so AS may be left out
  // before those. With none of the three the view has no query, and a null node takes its place.
  if (!p.at(TT::Select) && !p.at(TT::With) && !p.consume(TT::As)) {
    view.query = make_null();
    return ast::make_node(Kind::CreateView, std::move(view));
  }
  // LOCKING stands between AS and the query, so it has to be read first; the query readers below
  // expect to start on the query itself.
  read_locking(p, view);
  view.query = TRY(parse_view_query(p, view));
  // Tested after the query, as these words end the statement.
  view.no_schema_binding = match_keyword_sequence(p, {"WITH", "NO", "SCHEMA", "BINDING"});
  return ast::make_node(Kind::CreateView, std::move(view));
}

Result<ExprPtr> parse_alter_view(Parser& p, std::optional<std::string> algorithm, std::optional<std::string> definer,
                                 std::optional<std::string> sql_security) {
  TRY(expect_token(p, TT::View));
  ast::AlterView alter;
  alter.name = TRY(parse_table_ref(p));
  alter.algorithm = std::move(algorithm);
  alter.definer = std::move(definer);
  alter.sql_security = std::move(sql_security);
  const SourceToken* next = p.peek();
  // "(" opens a column list only when a name follows. Otherwise it is left under the cursor and
  // the steps below see it.
  if (p.at(TT::LParen) && next && is_name_kind(next->token_type)) {
    ++p.index;
    do {
      ast::ViewColumn column;
      column.name = make_identifier(TRY(expect_name_text(p)));
      if (p.consume(TT::Comment)) column.comment = TRY(expect_string(p));
      alter.columns.push_back(std::move(column));
    } while (p.consume(TT::Comma));
    TRY(expect_token(p, TT::RParen));
  }
  if (p.consume(TT::With)) alter.with_option = ascii_upper(TRY(parse_name(p)));
  // At most one action is read. If none is recognised the node is still built, with an empty
  // action list, and the remaining tokens are left to the caller.
  if (auto action = TRY(parse_alter_view_action(p))) alter.actions.push_back(std::move(*action));
  return ast::make_node(Kind::AlterView, std::move(alter));
}

}  // namespace trelvane::parser
