// The CREATE TABLE body forms other than the element list (PARTITION OF, ClickHouse EMPTY AS,
// CLONE and COPY, the BigQuery external table, USING TEMPLATE, the AS forms, the ClickHouse
// engine-first form, the option-pair form, LIKE, TAG, the Hive form, a parenthesized query) and
// the clauses that may stand before any body.
#include <algorithm>

#include "core/node_text.h"
#include "parser/core/clause_readers.h"
#include "parser/core/names.h"
#include "parser/core/statement.h"
#include "parser/core/token_cursor.h"
#include "parser/queries/query_statements.h"
#include "parser/ddl/create_table_state.h"
#include "parser/expressions/expression.h"

namespace trelvane::parser {
namespace {

using Form = Result<std::optional<ExprPtr>>;

// Common exit of the forms that fill state.table. A Form has three outcomes: nullopt means the
// input is not this form and another may be tried, an expression means the statement is complete,
// and an error stops the parse. parse_empty_as_form is the exception that returns raw text without
// passing through here.
Form finished(CreateTableState& state) { return finish_create_table(state); }

// PARTITION BY method (...) after PARTITION OF, its tokens joined without spaces.
std::string sub_partition_text(Parser& p) {
  // RANGE stands when no method word is written, so `PARTITION BY (a)` comes out as "PARTITION BY
  // RANGE(a)". A name that is not a LIST or RANGE token is taken as the method in upper case.
  std::string method = "RANGE";
  if (p.consume(TT::List)) method = "LIST";
  else if (p.consume(TT::Range)) method = "RANGE";
  else if (p.at(TT::Identifier) || p.at(TT::Var)) method = ascii_upper(p.tokens[p.index++].text_view());
  std::string text = "PARTITION BY " + method;
  if (!p.consume(TT::LParen)) return text;
  text += "(";
  // Depth starts at 1 because the opening parenthesis is already consumed. Inner parentheses are
  // copied, while the one that brings depth to 0 leaves the loop before the append, and the return
  // adds it back: `LIST (lower(a), b)` gives "PARTITION BY LIST(lower(a),b)".
  int depth = 1;
  while (!p.at_end()) {
    const SourceToken& t = p.tokens[p.index++];
    if (t.token_type == TT::LParen) ++depth;
    if (t.token_type == TT::RParen && --depth == 0) break;
    text += t.text_view();
  }
  return text + ")";
}

// Pure lookahead: the cursor stays on the parenthesis and the caller steps over it. Two openings
// count as an element list, `(CONSTRAINT ...` and a name directly followed by DEFAULT, as in `(b
// DEFAULT 0)`.
bool at_partition_of_element_list(const Parser& p) noexcept {
  if (!p.at(TT::LParen)) return false;
  const SourceToken* next = p.peek();
  if (!next) return false;
  if (next->token_type == TT::Constraint) return true;
  return is_name_kind(next->token_type) && p.peek_is(2, TT::Default);
}

// The point in time of CLONE: AT|BEFORE (...) as text, or a VERSION|TIMESTAMP AS OF value.
Result<ExprPtr> parse_clone_point_in_time(Parser& p) {
  // The keyword is consumed here, so its upper-case text must be handed on for the captured clause
  // to contain it.
  if (check_word(p, "AT") || p.at(TT::Before)) {
    std::string keyword = ascii_upper(p.tokens[p.index++].text_view());
    return make_raw(TRY(capture_time_travel_clause(p, std::move(keyword))));
  }
  std::string kind;
  // The phrase can arrive as one snapshot token or as separate words. In the second case all three
  // words are checked before any is consumed, so a lone VERSION or TIMESTAMP leaves the cursor
  // where it was.
  if (p.consume(TT::VersionSnapshot)) kind = "VERSION";
  else if (p.consume(TT::TimestampSnapshot)) kind = "TIMESTAMP";
  else if ((check_token_text(p, "VERSION") || check_token_text(p, "TIMESTAMP")) && p.peek_is(1, TT::As) && p.peek(2) &&
           word_equals(p.peek(2)->text_view(), "OF")) {
    kind = ascii_upper(p.tokens[p.index++].text_view());
    TRY(expect_token(p, TT::As));
    if (!match_token_text(p, "OF")) return std::unexpected(make_parse_error(p, "Expected OF after AS"));
  } else {
    // A null expression without an error means that no point in time was written; parse_clone_form
    // stores it as it is and goes on.
    return ExprPtr{};
  }
  ExprPtr value = TRY(parse_bitwise_expression(p));
  if (!value) return std::unexpected(make_parse_error(p, "Expected expression after " + kind + " AS OF"));
  ast::Version version;
  // `VERSION AS OF 3` becomes this_ = VERSION, kind = "AS OF" and expression = 3; for a timestamp
  // only this_ and the expression differ.
  version.this_ = make_identifier_node(make_identifier(kind));
  version.kind = "AS OF";
  version.expression = std::move(value);
  return ast::make_node(Kind::Version, std::move(version));
}

// ( query ) as the AS source: set operations stay whole; a plain subquery or paren is unwrapped.
ExprPtr unwrap_parenthesized_query(ExprPtr query, bool& parenthesized) {
  const Kind k = query->kind();
  // A set operation returns before the flag is touched, so parenthesized keeps whatever value the
  // caller had. The query must not be null, as its kind is read at once.
  if (k == Kind::Union || k == Kind::Intersect || k == Kind::Except) return query;
  parenthesized = true;
  if (k == Kind::Subquery) {
    auto& sub = query->as<ast::Subquery>();
    // ORDER BY, LIMIT and OFFSET held by the subquery node apply outside its inner query. Taking
    // the inner query out would lose them, so such a subquery is returned whole, though the flag
    // is already set.
    if (!sub.order_by && !sub.limit && !sub.offset) return std::move(sub.this_);
  }
  if (k == Kind::Paren) return std::move(query->as<ast::Paren>().this_);
  return query;
}


// DISTKEY (c), COMPOUND|INTERLEAVED SORTKEY (a, b), SORTKEY (a), DISTSTYLE x, BACKUP YES|NO.
Result<bool> read_redshift_attribute(Parser& p, std::vector<ExprPtr>& attributes) {
  // Expects the opening parenthesis to be consumed already, reads one or more names and consumes
  // the closing one. An empty list is an error, because a name is demanded before the first comma
  // test.
  auto column_list = [&]() -> Result<std::vector<ExprPtr>> {
    std::vector<ExprPtr> columns;
    do columns.push_back(make_column(make_identifier(TRY(expect_name_text(p)))));
    while (p.consume(TT::Comma));
    TRY(expect_token(p, TT::RParen));
    return columns;
  };
  if (match_word(p, "DISTKEY")) {
    if (p.consume(TT::LParen)) {
      // A distribution key is a single column, so this branch does not use column_list and a comma
      // here fails on the expected closing parenthesis.
      ExprPtr column = make_column(make_identifier(TRY(expect_name_text(p))));
      TRY(expect_token(p, TT::RParen));
      attributes.push_back(ast::make_node(Kind::DistKeyProperty, ast::DistKeyProperty{std::move(column)}));
    }
  } else if (check_word(p, "COMPOUND") || check_word(p, "INTERLEAVED")) {
    const bool compound = word_equals(p.tokens[p.index++].text_view(), "COMPOUND");
    if (match_word(p, "SORTKEY") && p.consume(TT::LParen)) {
      ast::SortKeyProperty key;
      key.this_ = make_tuple(TRY(column_list()));
      if (compound) key.compound = make_boolean(true);
      attributes.push_back(ast::make_node(Kind::SortKeyProperty, std::move(key)));
    }
  } else if (match_word(p, "SORTKEY")) {
    if (p.consume(TT::LParen)) attributes.push_back(ast::make_node(Kind::SortKeyProperty, ast::SortKeyProperty{make_tuple(TRY(column_list())), nullptr}));
  } else if (match_word(p, "DISTSTYLE")) {
    if (match_any_keyword_text(p, {"ALL", "EVEN", "AUTO", "KEY"}))
      attributes.push_back(ast::make_node(Kind::DistStyleProperty, ast::DistStyleProperty{make_var(ascii_upper(p.previous()->text_view()))}));
  } else if (match_word(p, "BACKUP")) {
    if (match_any_keyword_text(p, {"YES", "NO"}))
      attributes.push_back(ast::make_node(Kind::BackupProperty, ast::BackupProperty{make_var(ascii_upper(p.previous()->text_view()))}));
  } else {
    // False means nothing was consumed and ends the loop in parse_clauses_before_body. The
    // branches that reach the final true have consumed at least one word, so that loop moves
    // forward on every turn.
    return false;
  }
  return true;
}

bool at_tag(const Parser& p) noexcept { return check_token_text(p, "TAG"); }

// Shared by two forms: parse_hive_form starts on these words, and parse_option_pair_form declines
// them unless "=" follows. A word added here changes both.
bool at_hive_clause(const Parser& p) noexcept {
  return p.at(TT::Row) || p.at(TT::Using) || check_word(p, "TBLPROPERTIES") || check_word(p, "LOCATION") ||
         check_word(p, "STORED") || check_word(p, "CLUSTERED") || check_word(p, "PARTITIONED") || check_word(p, "COMMENT");
}

// OPTIONS ('key' 'value', ...) of an external table, each entry a key and a value with an
// optional "=" between them.
Result<ExprPtr> parse_external_options(Parser& p) {
  // Null with the cursor unmoved when the clause is absent. Both tokens are checked because the
  // word OPTIONS alone does not open the list.
  if (!check_word(p, "OPTIONS") || !p.peek_is(1, TT::LParen)) return ExprPtr{};
  p.index += 2;
  ast::Properties options;
  while (!p.at(TT::RParen)) {
    ast::Property entry;
    if (p.at(TT::String)) entry.this_ = make_string_literal(std::string(p.tokens[p.index++].text_view()));
    else if (auto key = try_parse_identifier_or_string(p)) entry.this_ = make_identifier_node(std::move(*key));
    else return std::unexpected(make_parse_error(p, "Expected option name"));
    p.consume(TT::Eq);
    entry.value_ = TRY(parse_guarded_value(p));
    options.expressions.push_back(ast::make_node(Kind::Property, std::move(entry)));
    // The loop condition tests for the closing parenthesis again after a comma, so an empty list
    // and a trailing comma are both accepted. Two entries with no comma between them end the loop
    // and fail on the expected parenthesis.
    if (!p.consume(TT::Comma)) break;
  }
  TRY(expect_token(p, TT::RParen));
  return ast::make_node(Kind::Properties, std::move(options));
}

}  // namespace

// Called with the cursor on AS, and judges the token after it: true when that token can name a
// table, false when it opens a query.
bool at_clickhouse_as_name(Parser& p) {
  const SourceToken* next = p.peek();
  if (!next) return false;
  if (is_name_kind(next->token_type)) return true;
  if (next->token_type == TT::LParen || next->token_type == TT::Select || next->token_type == TT::With) return false;
  // The keyword test looks at the cursor position, so the cursor steps onto the next token and
  // back. It must be restored before returning, since parse_as_form still expects to stand on AS.
  ++p.index;
  const bool unreserved = is_unreserved_keyword_token(p);
  --p.index;
  return unreserved;
}

Result<ast::TableRef> parse_clickhouse_as_source(Parser& p) {
  // A name directly followed by a parenthesis is a table function, as in `AS numbers(10)`;
  // anything else is read as a plain table reference.
  if (!p.peek_is(1, TT::LParen)) return parse_table_ref(p);
  // Must run before the call is parsed: once the cursor moves, the previous token is no longer the
  // one in front of the function name.
  std::vector<std::string> comments = previous_token_trailing_comments(p);
  ExprPtr call = TRY(parse_guarded_value(p));
  return table_function_ref(std::move(call), std::move(comments));
}

Form parse_partition_of_form(Parser& p, CreateTableState& state) {
  // Both tokens are tested before either is consumed, so a PARTITION that starts another clause is
  // left for the other forms.
  if (!p.at(TT::Partition) || !p.peek_is(1, TT::Of)) return std::nullopt;
  p.index += 2;
  ast::CreateTable& table = state.table;
  ast::TableRef parent = TRY(parse_table_ref(p));
  if (at_partition_of_element_list(p)) {
    ++p.index;
    TableElements elements = TRY(parse_partition_of_elements(p));
    table.columns = std::move(elements.columns);
    table.constraints = std::move(elements.constraints);
    TRY(expect_token(p, TT::RParen));
  }
  ExprPtr bound;
  if (p.consume(TT::For)) {
    TRY(expect_token(p, TT::Values));
    bound = TRY(parse_partition_of_bound(p));
  } else {
    // Without FOR the bound is DEFAULT, and the word itself is optional here.
    p.consume(TT::Default);
    bound = make_var("DEFAULT");
  }
  table.partition_of = ast::make_node(Kind::PartitionedOfProperty, ast::PartitionedOfProperty{make_table_node(std::move(parent)), std::move(bound)});
  // PARTITION BY can arrive as one token or as two. previous() tells which was consumed, and BY is
  // demanded only after a bare PARTITION.
  if (p.consume(TT::PartitionBy) || p.consume(TT::Partition)) {
    if (p.previous()->token_type == TT::Partition) TRY(expect_token(p, TT::By));
    table.properties.push_back(make_raw(sub_partition_text(p)));
  }
  return finished(state);
}

Form parse_empty_as_form(Parser& p, CreateTableState& state) {
  if (!p.is(DialectType::ClickHouse) || !check_word(p, "EMPTY") || !p.peek_is(1, TT::As)) return std::nullopt;
  p.index += 2;
  // The query is not parsed. Its tokens from start up to a semicolon or the end of input are
  // copied as text, and the semicolon stays unread for the caller.
  const std::size_t start = p.index;
  while (!p.at_end() && !p.at(TT::Semicolon)) ++p.index;
  const ast::CreateTable& table = state.table;
  // The text below has no place for ON CLUSTER, UUID or a table modifier.
  if (table.on_cluster || table.uuid || table.table_modifier) p.skipped_text = true;
  // The statement head is rebuilt from the fields already parsed, since the result is raw text and
  // not the table node. For `CREATE TABLE db.t EMPTY AS ...` it grows as "CREATE", " TABLE ",
  // "db.", "t", " EMPTY AS ", followed by the copied tokens.
  std::string sql = table.or_replace ? "CREATE OR REPLACE" : "CREATE";
  if (table.temporary) sql += " TEMPORARY";
  sql += table.if_not_exists ? " TABLE IF NOT EXISTS " : " TABLE ";
  // The whole name: a database qualifier names another table.
  for (const auto* part : {&table.name.catalog, &table.name.schema})
    if (*part) sql += identifier_text(**part) + ".";
  sql += identifier_text(table.name.name) + " EMPTY AS " + join_token_texts(p, start, p.index);
  return make_raw(std::move(sql));
}

Form parse_clone_form(Parser& p, CreateTableState& state) {
  ast::CreateTable& table = state.table;
  const bool shallow = match_word(p, "SHALLOW");
  const bool deep = !shallow && match_word(p, "DEEP");
  // COPY GRANTS is a clause of its own, so COPY followed by GRANTS must not be taken as the start
  // of a copy source.
  const bool copy = p.at(TT::Copy) && !check_next_word(p, "GRANTS");
  if (!copy && !check_word(p, "CLONE")) return std::nullopt;
  ++p.index;
  if (p.is(DialectType::ClickHouse)) {
    // ClickHouse may put AS before the source, as in `CLONE AS src`. clones_rows is set in this
    // dialect alone: true for CLONE, false for COPY.
    p.consume(TT::As);
    table.clones_rows = !copy;
  }
  table.is_copy = copy;
  table.shallow_clone = shallow;
  table.deep_clone = deep;
  table.clone_source = TRY(parse_table_ref(p));
  table.clone_at_clause = TRY(parse_clone_point_in_time(p));
  return finished(state);
}

Form parse_bigquery_external_form(Parser& p, CreateTableState& state) {
  ast::CreateTable& table = state.table;
  // Relies on the EXTERNAL modifier having been stored in the table before this form is tried.
  if (!p.is(DialectType::BigQuery) || table.table_modifier != "EXTERNAL") return std::nullopt;
  if (p.consume(TT::LParen)) {
    TableElements elements = TRY(parse_table_element_list(p));
    table.columns = std::move(elements.columns);
    table.constraints = std::move(elements.constraints);
    TRY(expect_token(p, TT::RParen));
  }
  // The two WITH clauses may come in either order, and a repeated one replaces the value read
  // earlier.
  while (p.at(TT::With)) {
    ++p.index;
    if (p.consume(TT::Partition)) {
      if (!match_word(p, "COLUMNS")) return std::unexpected(make_parse_error(p, "Expected COLUMNS after WITH PARTITION"));
      if (p.consume(TT::LParen)) {
        table.with_partition_columns = TRY(parse_table_element_list(p)).columns;
        TRY(expect_token(p, TT::RParen));
      }
    } else if (match_word(p, "CONNECTION")) {
      table.with_connection = TRY(parse_table_ref(p));
    } else {
      // WITH was consumed to see what follows. It is put back when neither clause matches, so that
      // later parsing sees it whole.
      --p.index;
      break;
    }
  }
  if (ExprPtr options = TRY(parse_table_options_clause(p))) table.properties.push_back(std::move(options));
  return finished(state);
}

// The clauses are optional but read in a fixed order: WITH properties, COPY GRANTS, Snowflake
// options, Redshift attributes. Results go into the table or the lists in state, and the body
// forms are left unread.
Result<void> parse_clauses_before_body(Parser& p, CreateTableState& state) {
  ast::CreateTable& table = state.table;
  // WITH TAG (...) is the TAG form.
  if (p.at(TT::With) && !(p.peek() && !is_quoted_kind(p.peek()->token_type) && word_equals(p.peek()->text_view(), "TAG"))) {
    ++p.index;
    table.with_properties = TRY(parse_property_text_pairs(p));
  }
  if (match_keyword_sequence(p, {"COPY", "GRANTS"})) table.copy_grants = true;
  // USING TEMPLATE is a body form, so the option reader is not started on it.
  if (p.is(DialectType::Snowflake) && !check_keyword_text_sequence(p, {"USING", "TEMPLATE"})) {
    for (auto& [key, value] : TRY(parse_snowflake_object_options(p))) {
      // With a kind modifier the options join the table's WITH pairs. Otherwise each becomes a raw
      // entry, so key A with value 1 is stored as "A=1".
      if (state.kind_modifier) table.with_properties.emplace_back(std::move(key), std::move(value));
      else state.raw_list.push_back(make_raw(key + "=" + value));
    }
  }
  // The work happens in the condition: each turn reads one attribute into state.attributes, and an
  // error inside leaves the function through TRY.
  while (TRY(read_redshift_attribute(p, state.attributes))) {
  }
  return {};
}

Form parse_using_template_form(Parser& p, CreateTableState& state) {
  if (!match_keyword_sequence(p, {"USING", "TEMPLATE"})) return std::nullopt;
  state.table.using_template = TRY(parse_guarded_value(p));
  return finished(state);
}

Form parse_as_form(Parser& p, CreateTableState& state) {
  if (!p.at(TT::As)) return std::nullopt;
  ast::CreateTable& table = state.table;
  // This test comes before the general AS handling because in ClickHouse a name after AS is a
  // source table, stored in clone_source with engine clauses allowed after it, and not a query.
  if (p.is(DialectType::ClickHouse) && at_clickhouse_as_name(p)) {
    ++p.index;
    table.clone_source = TRY(parse_clickhouse_as_source(p));
    TRY_VOID(parse_clickhouse_engine_clauses(p, table.properties));
    return finished(state);
  }
  ++p.index;
  switch (p.current_type()) {
    case TT::Identifier: case TT::QuotedIdentifier: case TT::Var:
      // A bare name is stored as a table node in as_select, without building a SELECT around it.
      table.as_select = make_table_node(TRY(parse_table_ref(p)));
      break;
    case TT::LParen: table.as_select = unwrap_parenthesized_query(TRY(parse_guarded_value(p)), table.as_select_parenthesized); break;
    case TT::With: table.as_select = TRY(parse_statement(p)); break;
    case TT::Table:
      // TABLE may open a table query, which is parsed as a statement. If it does not, control
      // falls through to the SELECT path below.
      if (at_table_query(p)) {
        table.as_select = TRY(parse_statement(p));
        break;
      }
      [[fallthrough]];
    default: {
      ExprPtr select = TRY(parse_select(p));
      // parse_select reads the first query, which then becomes the left operand: in `SELECT 1
      // UNION SELECT 2` the second half is picked up here.
      table.as_select = TRY(parse_set_operations(p, std::move(select)));
    }
  }
  TeradataPostOptions teradata = parse_teradata_post_table_options(p);
  table.with_data = teradata.with_data;
  table.with_statistics = teradata.with_statistics;
  table.teradata_indexes = std::move(teradata.indexes);
  if (p.is(DialectType::Teradata) && p.at(TT::On) && p.peek_is(1, TT::Commit)) {
    p.index += 2;
    TRY_VOID(read_on_commit_rows(p, table));
  }
  return finished(state);
}

Form parse_engine_first_form(Parser& p, CreateTableState& state) {
  // An opening parenthesis means a column list or a query, which belongs to other forms.
  if (!p.is(DialectType::ClickHouse) || p.at(TT::LParen)) return std::nullopt;
  const TT t = p.current_type();
  if (!check_word(p, "ENGINE") && t != TT::Sample && t != TT::Order && t != TT::Comment && t != TT::Settings &&
      !check_keyword_text_sequence(p, {"SQL", "SECURITY"}))
    return std::nullopt;
  ast::CreateTable& table = state.table;
  TRY_VOID(parse_clickhouse_engine_clauses(p, table.properties));
  if (p.consume(TT::As)) {
    // The query is written back in parentheses; read back, those are the same query.
    ExprPtr query = TRY(parse_statement(p));
    // Only a subquery or paren node goes through the unwrapping; other kinds, set operations
    // included, are stored as parsed.
    const bool wrapped = query->kind() == Kind::Subquery || query->kind() == Kind::Paren;
    table.as_select = wrapped ? unwrap_parenthesized_query(std::move(query), table.as_select_parenthesized) : std::move(query);
    table.as_select_parenthesized = true;
    // Engine clauses may also follow the query, and they are appended to the same property list as
    // those read before AS.
    TRY_VOID(parse_clickhouse_engine_clauses(p, table.properties));
  }
  return finished(state);
}

Form parse_option_pair_form(Parser& p, CreateTableState& state) {
  if (!state.kind_modifier || p.at(TT::LParen)) return std::nullopt;
  // EXTERNAL TABLE t STORED AS ... LOCATION 'x' is the Hive form, not option pairs.
  if (at_hive_clause(p) && !p.peek_is(1, TT::Eq)) return std::nullopt;
  ast::CreateTable& table = state.table;
  while (!p.at_end() && !p.at(TT::As) && !p.at(TT::Semicolon) &&
         (is_name_kind(p.current_type()) || p.at(TT::Warehouse) || is_unreserved_keyword_token(p))) {
    std::string key = name_token_text(p, p.tokens[p.index++]);
    std::optional<std::string> value;
    // AS opens the query, never a value: WITH (k=AS) reads nowhere.
    const auto keyword_value = [&p] { return !p.at(TT::As) && is_unreserved_keyword_token(p); };
    // The "=" is optional, so `k v` and `k = v` give the same pair. A string is accepted as a
    // value only after "=".
    if (!p.at_end() && is_name_kind(p.current_type())) {
      value = name_token_text(p, p.tokens[p.index++]);
    } else if (p.consume(TT::Eq)) {
      if ((!p.at_end() && is_name_kind(p.current_type())) || keyword_value()) value = name_token_text(p, p.tokens[p.index++]);
      else if (p.at(TT::String)) value = single_quoted(p.tokens[p.index++].text_view());
    } else if (keyword_value()) {
      value = std::string(p.tokens[p.index++].text_view());
    }
    // A key without its value would be lost from the table written back.
    if (!value) return std::unexpected(make_parse_error(p, "Expected table option value"));
    table.with_properties.emplace_back(std::move(key), std::move(*value));
  }
  // Written back as WITH (...) AS: the same query as after any other clause.
  if (p.at(TT::As)) return parse_as_form(p, state);
  return finished(state);
}

Form parse_like_form(Parser& p, CreateTableState& state) {
  if (!p.consume(TT::Like)) return std::nullopt;
  ast::TableConstraint::Like like;
  like.source = TRY(parse_table_ref(p));
  // The LIKE source is kept as an entry among the constraints, not in a field of its own.
  state.table.constraints.push_back(ast::TableConstraint{std::move(like)});
  return finished(state);
}

Form parse_tag_form(Parser& p, CreateTableState& state) {
  // Accepts both `TAG (...)` and `WITH TAG (...)`. WITH is skipped only when an unquoted TAG
  // follows, the same test by which parse_clauses_before_body leaves it unread.
  if (p.at(TT::With) && p.peek() && !is_quoted_kind(p.peek()->token_type) && word_equals(p.peek()->text_view(), "TAG")) ++p.index;
  if (!at_tag(p)) return std::nullopt;
  ++p.index;
  state.table.constraints.push_back(ast::TableConstraint{ast::TableConstraint::Tags{ast::Tags{TRY(parse_key_value_properties(p))}}});
  return finished(state);
}

Form parse_hive_form(Parser& p, CreateTableState& state) {
  if (!at_hive_clause(p)) return std::nullopt;
  ast::CreateTable& table = state.table;
  for (ExprPtr& property : TRY(parse_hive_table_options(p))) table.properties.push_back(std::move(property));
  if (ExprPtr options = TRY(parse_external_options(p))) table.properties.push_back(std::move(options));
  // Doris and StarRocks write a table's property list as PROPERTIES (...), here as after a column list.
  if (p.is_any(DialectType::Doris, DialectType::StarRocks) && check_word(p, "PROPERTIES") && p.peek_is(1, TT::LParen)) {
    // Steps over PROPERTIES alone, because the call below reads the parentheses itself. An empty
    // list adds no node.
    ++p.index;
    std::vector<ExprPtr> entries = TRY(parse_parenthesized_expressions(p));
    if (!entries.empty()) table.properties.push_back(ast::make_node(Kind::Properties, ast::Properties{std::move(entries)}));
  }
  if (p.consume(TT::As)) table.as_select = TRY(parse_statement(p));
  return finished(state);
}

Form parse_parenthesized_query_form(Parser& p, CreateTableState& state) {
  // SELECT or WITH right after the parenthesis is what separates a query from a column list.
  if (!p.at(TT::LParen) || !(p.peek_is(1, TT::Select) || p.peek_is(1, TT::With))) return std::nullopt;
  ExprPtr query = TRY(parse_guarded_value(p));
  // One layer of parentheses is removed from the node and remembered in as_select_parenthesized
  // instead.
  if (query->kind() == Kind::Paren) query = std::move(query->as<ast::Paren>().this_);
  else if (query->kind() == Kind::Subquery) query = std::move(query->as<ast::Subquery>().this_);
  state.table.as_select = std::move(query);
  state.table.as_select_parenthesized = true;
  return finished(state);
}

// A stage path continues over "/name" until the next option word.
void read_stage_path(Parser& p, std::string& value) {
  constexpr std::string_view kOptionWords[] = {"FILE_FORMAT", "PARTITION_TYPE", "AUTO_REFRESH", "LOCATION", "PARTITION", "WAREHOUSE"};
  while (p.at(TT::Slash) && p.peek()) {
    ++p.index;
    value += "/";
    const std::string_view next = p.current_text();
    // The slash is added before this test, so a path may end in one: `@s/a/ FILE_FORMAT = ...`
    // gives "@s/a/" and leaves the cursor on FILE_FORMAT for the next pair.
    if (std::ranges::any_of(kOptionWords, [&](std::string_view w) { return word_equals(next, w); })) return;
    if (!(is_name_kind(p.current_type()) || is_unreserved_keyword_token(p))) return;
    value += p.tokens[p.index++].text_view();
  }
}

// The value of one option pair; nothing (and the cursor back on the key) when none can be read.
std::optional<std::string> read_option_pair_value(Parser& p) {
  const TT t = p.current_type();
  // A name right after the key is its value, with no "=" needed.
  if (!p.at_end() && is_name_kind(t)) return std::string(p.tokens[p.index++].text_view());
  if (!p.consume(TT::Eq)) {
    if (p.at(TT::Warehouse) || is_unreserved_keyword_token(p)) return std::string(p.tokens[p.index++].text_view());
    return std::nullopt;
  }
  if (p.at(TT::String)) return single_quoted(p.tokens[p.index++].text_view());
  // A stage reference can come as one token that already contains the "@", or as a separate "@"
  // token handled below; both continue through read_stage_path.
  if (p.at(TT::Var) && p.current_text().starts_with('@')) {
    std::string value(p.tokens[p.index++].text_view());
    read_stage_path(p, value);
    return value;
  }
  if (p.consume(TT::DAt)) {
    std::string value = "@";
    if ((!p.at_end() && is_name_kind(p.current_type())) || is_unreserved_keyword_token(p)) value += p.tokens[p.index++].text_view();
    read_stage_path(p, value);
    return value;
  }
  if (p.consume(TT::LParen)) {
    std::string value = "(";
    int depth = 1;
    while (!p.at_end()) {
      const SourceToken& token = p.tokens[p.index++];
      const TT type = token.token_type;
      // Tokens are joined by single spaces, with none after an opening or before a closing
      // parenthesis: `(TYPE=CSV)` becomes "(TYPE = CSV)". The last parenthesis is appended before
      // depth is tested, so it is part of the value.
      if (type != TT::RParen && !value.ends_with(' ') && !value.ends_with('(')) value += ' ';
      value += token.text_view();
      if (type == TT::LParen) ++depth;
      if (type == TT::RParen && --depth == 0) break;
    }
    return value;
  }
  if ((!p.at_end() && (is_name_kind(p.current_type()) || p.at(TT::Warehouse))) || is_unreserved_keyword_token(p))
    return std::string(p.tokens[p.index++].text_view());
  // The "=" may already be consumed at this point; parse_option_pair_list restores the cursor.
  return std::nullopt;
}

TextPairs parse_option_pair_list(Parser& p, std::string_view partition_word) {
  constexpr std::string_view kKeys[] = {"TARGET_LAG", "CATALOG",     "EXTERNAL_VOLUME", "BASE_LOCATION", "REFRESH_MODE",
                                        "INITIALIZE", "DATA_RETENTION_TIME_IN_DAYS", "LOCATION", "FILE_FORMAT", "AUTO_REFRESH"};
  TextPairs pairs;
  while (!p.at_end() && !p.at(TT::As) && !p.at(TT::Semicolon)) {
    // partition_word is one more key, supplied by the caller. The first word that is not a key
    // ends the list and stays unread.
    const bool key = p.at(TT::Warehouse) || check_word(p, partition_word) ||
                     std::ranges::any_of(kKeys, [&](std::string_view w) { return check_word(p, w); });
    if (!key) break;
    const std::size_t key_at = p.index;
    std::string name(p.tokens[p.index++].text_view());
    auto value = read_option_pair_value(p);
    if (!value) {
      // Going back to the key leaves an unreadable pair untouched for whatever parses next, and
      // the pairs collected before it are still returned.
      p.index = key_at;
      break;
    }
    pairs.emplace_back(std::move(name), std::move(*value));
  }
  return pairs;
}

}  // namespace trelvane::parser
