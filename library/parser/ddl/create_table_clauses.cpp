// The clauses after a CREATE TABLE body, read in one fixed sequence of steps: each step is one
// row of the table below with the dialects it applies to. A clause out of this order ends the
// statement and is left to the caller.
#include <algorithm>

#include "core/dialect_families.h"
#include "parser/core/clause_readers.h"
#include "parser/core/names.h"
#include "parser/core/statement.h"
#include "parser/core/token_cursor.h"
#include "parser/ddl/create_table_state.h"
#include "parser/expressions/expression.h"
#include "parser/queries/ordering.h"

namespace trelvane::parser {
namespace {

using Step = Result<void> (*)(Parser&, CreateTableState&, bool element_list);

// A COMMENT not directly followed by a string, such as COMMENT = 'x', is left at the cursor for a
// later step. The text waits in state.comment rather than going straight to the properties, so
// that place_raw_list_and_comment can put it after the raw options.
Result<void> read_comment(Parser& p, CreateTableState& state, bool) {
  if (p.at(TT::Comment) && p.peek_is(1, TT::String)) {
    state.comment = std::string(p.tokens[p.index + 1].text_view());
    p.index += 2;
  }
  return {};
}

// Reads WITH pairs into with_properties. Two other clauses also begin with WITH, WITH
// (SYSTEM_VERSIONING ...) and WITH ROW ACCESS POLICY; for those the cursor stays on WITH and
// nothing is stored.
Result<void> read_with_pairs(Parser& p, CreateTableState& state, bool) {
  if (!p.at(TT::With)) return {};
  // The token after "WITH (". It is null when the input ends sooner, so it has to be tested before
  // its type is read.
  const SourceToken* third = p.peek(2);
  const bool versioning = p.peek_is(1, TT::LParen) && third && is_word_kind(third->token_type) &&
                          word_equals(third->text_view(), "SYSTEM_VERSIONING");
  // The ROW ACCESS POLICY test and the pair reader both start after WITH, so the cursor moves
  // first and is put back when the clause is not this step's.
  ++p.index;
  if (versioning || check_keyword_text_sequence(p, {"ROW", "ACCESS", "POLICY"})) {
    --p.index;
    return {};
  }
  for (auto& pair : TRY(parse_property_text_pairs(p))) state.table.with_properties.push_back(std::move(pair));
  return {};
}

// Runs when parse_head found a kind modifier. The pairs join those from WITH in the same list, in
// source order; read_second_option_pairs adds more to it after the partition and cluster steps,
// passing a different word to the pair reader.
Result<void> read_first_option_pairs(Parser& p, CreateTableState& state, bool) {
  if (state.kind_modifier)
    for (auto& pair : parse_option_pair_list(p, "PARTITION")) state.table.with_properties.push_back(std::move(pair));
  return {};
}

// Options collect in raw_list as key=value text and reach the table's properties in
// place_raw_list_and_comment. read_options_after_cluster calls this again for options written
// later in the statement.
Result<void> read_snowflake_options(Parser& p, CreateTableState& state, bool) {
  if (!p.is(DialectType::Snowflake)) return {};
  for (auto& [key, value] : TRY(parse_snowflake_object_options(p))) state.raw_list.push_back(make_raw(key + "=" + value));
  return {};
}

// This assigns both option lists, replacing what they held. A second call must therefore be
// guarded, as read_options_after_cluster does by testing that mysql_table_options is empty;
// read_data_model appends instead.
Result<void> read_mysql_options(Parser& p, CreateTableState& state, bool) {
  if (p.is(DialectType::ClickHouse)) return {};
  MySqlTableOptions options = TRY(parse_mysql_table_options(p));
  state.table.mysql_table_options = std::move(options.options);
  state.table.tidb_table_options = std::move(options.tidb);
  return {};
}

// Doris and StarRocks write the data model right after ENGINE and before the table's COMMENT.
Result<void> read_data_model(Parser& p, CreateTableState& state, bool) {
  if (!p.is_any(DialectType::Doris, DialectType::StarRocks)) return {};
  ExprPtr key = TRY(parse_data_model_key(p));
  if (!key) return {};
  state.table.post_table_properties.push_back(std::move(key));
  // read_mysql_options has already run by now and may have stored options written before the key,
  // so the ones found after the key are appended rather than assigned.
  MySqlTableOptions options = TRY(parse_mysql_table_options(p));
  for (auto& option : options.options) state.table.mysql_table_options.push_back(std::move(option));
  // Without a PARTITION BY between them, the distribution, rollup and PROPERTIES follow here.
  for (ExprPtr& property : TRY(parse_doris_table_options(p, state.table.rollup)))
    state.table.post_table_properties.push_back(std::move(property));
  return {};
}

// The rollup has one slot in the table, which parse_doris_table_options is also given, from
// read_data_model and read_doris_options. When no clause is found here the slot keeps its value.
Result<void> read_rollup(Parser& p, CreateTableState& state, bool) {
  if (auto rollup = TRY(parse_rollup_clause(p))) state.table.rollup = std::move(*rollup);
  return {};
}

Result<void> read_hive_options(Parser& p, CreateTableState& state, bool) {
  for (ExprPtr& property : TRY(parse_hive_table_options(p))) state.table.properties.push_back(std::move(property));
  return {};
}


// ON filegroup or ON scheme(column, ...).
Result<ExprPtr> parse_schema_name_list(Parser& p) {
  // A bare name is returned as an Identifier node, while a name with columns becomes a Schema: ON
  // ps (a, b) gives this_ = ps and expressions a and b.
  ExprPtr name = make_identifier_node(TRY(parse_identifier_strict(p)));
  if (!p.consume(TT::LParen)) return name;
  ast::Schema schema;
  schema.this_ = std::move(name);
  do schema.expressions.push_back(make_identifier_node(TRY(parse_identifier_strict(p))));
  while (p.consume(TT::Comma));
  TRY(expect_token(p, TT::RParen));
  return ast::make_node(Kind::Schema, std::move(schema));
}

// Teradata is left out before ON is consumed, because read_teradata_clauses matches ON COMMIT
// itself, among clauses that come in any order. For the other dialects, COMMIT after ON selects
// the row action, and anything else must be a filegroup or scheme name.
Result<void> read_on(Parser& p, CreateTableState& state, bool) {
  if (p.is(DialectType::Teradata) || !p.consume(TT::On)) return {};
  if (p.consume(TT::Commit)) return read_on_commit_rows(p, state.table);
  state.table.on_property = ast::OnProperty{TRY(parse_schema_name_list(p))};
  return {};
}

// Moves the waiting raw options, then the comment, into the properties. It runs as its own step
// and again from read_options_after_cluster, so both sources are emptied each time; otherwise the
// second run, or finish_create_table for raw_list, would add the same entries again.
Result<void> place_raw_list_and_comment(Parser&, CreateTableState& state, bool) {
  for (ExprPtr& raw : state.raw_list) state.table.properties.push_back(std::move(raw));
  state.raw_list.clear();
  if (state.comment)
    state.table.properties.push_back(
        ast::make_node(Kind::SchemaCommentProperty, ast::SchemaCommentProperty{make_string_literal(*std::move(state.comment))}));
  // Moving the string out leaves the optional engaged. Without the reset a later call would still
  // see a comment and add a second comment property.
  state.comment.reset();
  return {};
}

Result<void> read_default_collate(Parser& p, CreateTableState& state, bool) {
  if (!p.consume(TT::Default) || !p.consume(TT::Collate)) return {};
  // MySQL allows DEFAULT COLLATE = name, the form this clause is written in outside BigQuery.
  p.consume(TT::Eq);
  state.table.properties.push_back(
      ast::make_node(Kind::CollateProperty, ast::CollateProperty{TRY(parse_guarded_value(p)), make_boolean(true)}));
  return {};
}

// BigQuery has its own reader for the clause; elsewhere the parenthesized expressions are wrapped
// in a Properties node. read_options_and_query calls this again, since OPTIONS may also stand
// after PARTITION BY and CLUSTER BY.
Result<void> read_options(Parser& p, CreateTableState& state, bool) {
  if (p.is(DialectType::BigQuery)) {
    if (ExprPtr options = TRY(parse_table_options_clause(p))) state.table.properties.push_back(std::move(options));
  } else if (match_word(p, "OPTIONS")) {
    state.table.properties.push_back(ast::make_node(Kind::Properties, ast::Properties{TRY(parse_parenthesized_expressions(p))}));
  }
  return {};
}

// An empty PROPERTIES () is consumed but adds no node.
Result<void> read_properties(Parser& p, CreateTableState& state, bool) {
  if (!p.is_any(DialectType::Doris, DialectType::StarRocks) || !match_word(p, "PROPERTIES")) return {};
  std::vector<ExprPtr> entries = TRY(parse_parenthesized_expressions(p));
  if (!entries.empty()) state.table.properties.push_back(ast::make_node(Kind::Properties, ast::Properties{std::move(entries)}));
  return {};
}

// SORTKEY name or SORTKEY (a, b): one name stays a name, several a Tuple.
ExprPtr parse_table_name_or_list(Parser& p) {
  // Without a parenthesis exactly one name is read, and null tells the caller that none was there.
  // The compound field stays null here; read_redshift_attributes sets it for COMPOUND SORTKEY.
  if (!p.consume(TT::LParen)) {
    auto name = try_parse_identifier_or_string(p);
    if (!name) return nullptr;
    return ast::make_node(Kind::SortKeyProperty, ast::SortKeyProperty{make_identifier_node(std::move(*name)), nullptr});
  }
  std::vector<ExprPtr> names;
  while (auto name = try_parse_identifier_or_string(p)) {
    names.push_back(make_identifier_node(std::move(*name)));
    if (!p.consume(TT::Comma)) break;
  }
  p.consume(TT::RParen);
  // SORTKEY (a) gives the same plain identifier as SORTKEY a, while (a, b) gives a Tuple of two.
  // An empty pair of parentheses gives an empty Tuple, not null.
  ExprPtr key = names.size() == 1 ? std::move(names.front()) : make_tuple(std::move(names));
  return ast::make_node(Kind::SortKeyProperty, ast::SortKeyProperty{std::move(key), nullptr});
}

// Oracle's physical attributes, PostgreSQL's TABLESPACE and T-SQL's TEXTIMAGE_ON say where and how
// the rows are stored: each is kept as a storage option of its dialect (its words and value as
// text), which that dialect's writer writes back and another target leaves out with a note.
struct PhysicalAttribute {
  // The word that opens the attribute, matched at the cursor. It also starts the stored text, so
  // the spelling used in the table is the one kept, whatever case the source has.
  std::string_view word;
  DialectSet dialects;
  // What follows the word: None is the word alone (LOGGING), Word one token (PCTFREE 10), Group a
  // parenthesized group (STORAGE (...)). CompressionWords and SegmentCreation are the two phrases
  // with their own grammar in physical_attribute_text.
  enum class Value : std::uint8_t { None, Word, Group, CompressionWords, SegmentCreation } value;
};

constexpr DialectSet kOracleDialect{DialectType::Oracle};
// A new attribute of an existing shape needs just a row here; a new shape also needs a case in
// physical_attribute_text. The dialect set matters because the same word may belong to another
// clause elsewhere, as TABLESPACE does in MySQL.
constexpr PhysicalAttribute kPhysicalAttributes[] = {
    {"TABLESPACE", DialectSet{DialectType::Oracle, DialectType::PostgreSQL}, PhysicalAttribute::Value::Word},
    {"TEXTIMAGE_ON", DialectSet{DialectType::TSQL, DialectType::Fabric}, PhysicalAttribute::Value::Word},
    {"PCTFREE", kOracleDialect, PhysicalAttribute::Value::Word},
    {"PCTUSED", kOracleDialect, PhysicalAttribute::Value::Word},
    {"INITRANS", kOracleDialect, PhysicalAttribute::Value::Word},
    {"MAXTRANS", kOracleDialect, PhysicalAttribute::Value::Word},
    {"STORAGE", kOracleDialect, PhysicalAttribute::Value::Group},
    {"LOGGING", kOracleDialect, PhysicalAttribute::Value::None},
    {"NOLOGGING", kOracleDialect, PhysicalAttribute::Value::None},
    {"COMPRESS", kOracleDialect, PhysicalAttribute::Value::CompressionWords},
    {"NOCOMPRESS", kOracleDialect, PhysicalAttribute::Value::None},
    {"SEGMENT", kOracleDialect, PhysicalAttribute::Value::SegmentCreation},
};

// Expects the cursor just past the attribute's word and returns the word with its value as text,
// for example "PCTFREE 10" or "SEGMENT CREATION IMMEDIATE". A missing or wrong value is an error,
// since the word has already been consumed.
Result<std::string> physical_attribute_text(Parser& p, const PhysicalAttribute& attribute) {
  std::string text(attribute.word);
  switch (attribute.value) {
    case PhysicalAttribute::Value::None: break;
    case PhysicalAttribute::Value::Word:
      // The value can be nearly any token, so the ones that close or separate something are
      // refused here. Otherwise PCTFREE followed by a comma or ")" would swallow punctuation that
      // belongs to the surrounding statement.
      if (p.at_end() || p.at(TT::LParen) || p.at(TT::RParen) || p.at(TT::Comma) || p.at(TT::Semicolon))
        return std::unexpected(make_parse_error(p, "Expected a value after " + std::string(attribute.word)));
      text += " " + render_quoted_token(p, p.tokens[p.index++]);
      break;
    case PhysicalAttribute::Value::Group:
      if (!p.at(TT::LParen)) return std::unexpected(make_parse_error(p, "Expected ( after " + std::string(attribute.word)));
      text += " ";
      skip_parenthesized_group(p, text);
      break;
    case PhysicalAttribute::Value::SegmentCreation:
      // SEGMENT CREATION IMMEDIATE or DEFERRED: when the table's storage is made.
      if (!match_word(p, "CREATION")) return std::unexpected(make_parse_error(p, "Expected CREATION after SEGMENT"));
      if (match_word(p, "IMMEDIATE")) text += " CREATION IMMEDIATE";
      else if (match_word(p, "DEFERRED")) text += " CREATION DEFERRED";
      else return std::unexpected(make_parse_error(p, "Expected IMMEDIATE or DEFERRED after SEGMENT CREATION"));
      break;
    case PhysicalAttribute::Value::CompressionWords:
      // COMPRESS, COMPRESS BASIC, COMPRESS FOR OLTP (or another FOR word).
      if (match_word(p, "BASIC")) text += " BASIC";
      else if (p.consume(TT::For)) {
        // Whatever token follows FOR is taken as the word, so the end of input is the one case to
        // refuse. A bare COMPRESS reaches neither branch and stays as it is.
        if (p.at_end()) return std::unexpected(make_parse_error(p, "Expected a word after COMPRESS FOR"));
        text += " FOR " + std::string(p.tokens[p.index++].text_view());
      }
      break;
  }
  return text;
}

// Reads attributes in any order until the cursor is on none of them, one StorageProperty each. The
// step stands twice in the sequence, before the MySQL options and after ON, and finding nothing is
// not an error.
Result<void> read_physical_attributes(Parser& p, CreateTableState& state, bool) {
  for (;;) {
    const auto attribute = std::ranges::find_if(kPhysicalAttributes, [&](const PhysicalAttribute& a) {
      // Some of these words may arrive as keyword tokens and others as plain words, so both kinds
      // are compared with the table.
      const bool word = check_word(p, a.word) || (current_token_is_keyword(p) && word_equals(p.current()->text_view(), a.word));
      // The dialect is optional. It is tested before it is dereferenced, and with none set no
      // attribute matches.
      return p.options.dialect && a.dialects.contains(*p.options.dialect) && word;
    });
    if (attribute == std::end(kPhysicalAttributes)) return {};
    ++p.index;
    ast::StorageProperty property;
    property.source_dialect = p.options.dialect;
    property.name = TRY(physical_attribute_text(p, *attribute));
    state.table.properties.push_back(ast::make_node(Kind::StorageProperty, std::move(property)));
  }
}

// Loops so that the attributes may come in any order and number; the first word that opens none of
// them ends the step. There is no dialect test: the words alone decide.
Result<void> read_redshift_attributes(Parser& p, CreateTableState& state, bool) {
  auto& properties = state.table.properties;
  for (;;) {
    if (match_word(p, "DISTKEY")) {
      if (!p.consume(TT::LParen)) continue;
      if (auto name = try_parse_identifier_or_string(p)) {
        p.consume(TT::RParen);
        properties.push_back(ast::make_node(Kind::DistKeyProperty, ast::DistKeyProperty{make_identifier_node(std::move(*name))}));
      }
    } else if (match_keyword_sequence(p, {"COMPOUND", "SORTKEY"})) {
      if (ExprPtr key = parse_table_name_or_list(p)) {
        // parse_table_name_or_list returns a SortKeyProperty whenever it returns a node, which is
        // what makes this cast valid.
        key->as<ast::SortKeyProperty>().compound = make_boolean(true);
        properties.push_back(std::move(key));
      }
    } else if (match_word(p, "SORTKEY")) {
      if (ExprPtr key = parse_table_name_or_list(p)) properties.push_back(std::move(key));
    } else if (match_word(p, "DISTSTYLE")) {
      // A match leaves the chosen word as the previous token, from which its upper-case form is
      // stored: DISTSTYLE even becomes EVEN.
      if (match_any_keyword_text(p, {"ALL", "EVEN", "AUTO", "KEY"}))
        properties.push_back(ast::make_node(Kind::DistStyleProperty, ast::DistStyleProperty{make_var(ascii_upper(p.previous()->text_view()))}));
    } else if (match_word(p, "BACKUP")) {
      if (match_any_keyword_text(p, {"YES", "NO"}))
        properties.push_back(ast::make_node(Kind::BackupProperty, ast::BackupProperty{make_var(ascii_upper(p.previous()->text_view()))}));
    } else {
      return {};
    }
  }
}

// ( name, ... ) of a Teradata index clause as columns.
Result<std::vector<ExprPtr>> parse_teradata_index_columns(Parser& p) {
  std::vector<ExprPtr> columns;
  // The column list is optional: without "(" the index gets an empty list and the cursor does not
  // move.
  if (!p.consume(TT::LParen)) return columns;
  for (ast::Identifier& name : TRY(parse_column_name_list(p))) columns.push_back(make_column(std::move(name)));
  TRY(expect_token(p, TT::RParen));
  return columns;
}

// Returns a null node, with nothing consumed, when no index clause starts here;
// read_teradata_clauses relies on that to try its other clauses. For UNIQUE PRIMARY INDEX pi (a,
// b) it sets unique and primary, takes pi as the name because "(" follows it, and stores a and b
// as params.
Result<ExprPtr> read_teradata_index(Parser& p) {
  ast::Index index;
  // NO PRIMARY INDEX has no Index shape of its own; it stays as its words.
  if (p.at(TT::No) && p.peek_is(1, TT::PrimaryKey) && p.peek_is(2, TT::Index)) {
    p.index += 3;
    return make_var("NO PRIMARY INDEX");
  }
  if (p.consume(TT::PrimaryKey)) {
    index.primary = make_boolean(true);
    if (match_word(p, "AMP")) index.amp = make_boolean(true);
  } else if (p.consume(TT::Unique)) {
    index.unique = true;
    if (p.consume(TT::PrimaryKey)) index.primary = make_boolean(true);
    if (match_word(p, "AMP")) index.amp = make_boolean(true);
  } else if (!p.at(TT::Index)) {
    // A bare INDEX passes this test and is read below with neither primary nor unique set.
    return ExprPtr{};
  }
  p.consume(TT::Index);
  // A named index: PRIMARY INDEX pi (a, b).
  if (!p.at_end() && is_name_kind(p.current_type()) && p.peek_is(1, TT::LParen))
    index.this_ = ast::make_node(Kind::Identifier, TRY(parse_identifier(p)));
  index.params = TRY(parse_teradata_index_columns(p));
  return ast::make_node(Kind::Index, std::move(index));
}

// Index, PARTITION BY and ON COMMIT clauses may repeat and mix in any order. The later
// read_partition_by and the earlier read_on both skip Teradata so that these clauses are read
// here.
Result<void> read_teradata_clauses(Parser& p, CreateTableState& state, bool) {
  if (!p.is(DialectType::Teradata)) return {};
  for (;;) {
    // A comma may separate the index clauses. It is skipped when the next token can begin one; any
    // other comma stays at the cursor.
    if (p.at(TT::Comma) && (p.peek_is(1, TT::No) || p.peek_is(1, TT::Unique) || p.peek_is(1, TT::Index) || p.peek_is(1, TT::PrimaryKey)))
      ++p.index;
    if (ExprPtr index = TRY(read_teradata_index(p))) {
      state.table.properties.push_back(std::move(index));
    } else if (p.at(TT::Partition) && p.peek_is(1, TT::By)) {
      p.index += 2;
      state.table.properties.push_back(ast::make_node(Kind::PartitionedByProperty, ast::PartitionedByProperty{TRY(parse_guarded_value(p))}));
    } else if (p.at(TT::On) && p.peek_is(1, TT::Commit)) {
      p.index += 2;
      TRY_VOID(read_on_commit_rows(p, state.table));
    } else {
      return {};
    }
  }
}

// EMPTY is taken here, after the engine clauses, so that read_as_query, the next step, finds AS at
// the cursor in EMPTY AS SELECT.
Result<void> read_clickhouse_engine(Parser& p, CreateTableState& state, bool) {
  if (!p.is(DialectType::ClickHouse)) return {};
  TRY_VOID(parse_clickhouse_engine_clauses(p, state.table.properties));
  if (match_word(p, "EMPTY")) state.table.properties.push_back(make_var("EMPTY"));
  return {};
}

// Reads the query that follows an element list. Without a list AS is left alone, because PARTITION
// BY and CLUSTER BY may still come before it, and read_options_and_query reads it after them.
// ClickHouse may also have engine clauses after the query, so they are tried once more.
Result<void> read_as_query(Parser& p, CreateTableState& state, bool element_list) {
  if (!element_list || !p.consume(TT::As)) return {};
  state.table.as_select = TRY(parse_statement(p));
  if (p.is(DialectType::ClickHouse)) TRY_VOID(parse_clickhouse_engine_clauses(p, state.table.properties));
  return {};
}

// Stands before read_partition_by so that HANA's partitioning becomes a parsed specification
// instead of raw text. Partitions and table options may alternate until neither is found.
Result<void> read_hana_partitioning(Parser& p, CreateTableState& state, bool) {
  if (!p.is(DialectType::HANA)) return {};
  for (;;) {
    if (p.consume(TT::PartitionBy) || p.consume(TT::Partition)) {
      // PartitionBy is one token covering both words, while Partition is the first word alone and
      // still needs its BY. The previous token shows which of the two was consumed.
      if (p.previous()->token_type == TT::Partition) TRY(expect_token(p, TT::By));
      ast::PartitionByProperty property;
      property.specification = TRY(parse_hana_partition_spec_guarded(p));
      state.table.properties.push_back(ast::make_node(Kind::PartitionByProperty, std::move(property)));
    } else if (ExprPtr option = TRY(parse_hana_table_options(p))) {
      state.table.properties.push_back(std::move(option));
    } else {
      return {};
    }
  }
}

// --- PARTITION BY texts ---

bool mysql_family(const Parser& p) { return p.is_any(DialectType::MySQL, DialectType::SingleStore, DialectType::TiDB); }
bool doris_family(const Parser& p) { return p.is_any(DialectType::Doris, DialectType::StarRocks); }

// A string keeps its quotes, doubled inside, so that the text reads back the same.
std::string token_text_quoted(const SourceToken& t) {
  return t.token_type == TT::String ? single_quoted(t.text_view()) : std::string(t.text_view());
}

// ( tokens ) with a blank after each comma and wherever the source has one, quoted tokens in
// their quotes: (a int4_ops), (a COLLATE "C") and (NOT a) read back as written; the "(" at the
// cursor.
std::string spaced_group_text(Parser& p) {
  std::string text;
  skip_parenthesized_group(p, text);
  return text;
}

// Called with the cursor on the "(" after the method. Each comma then starts a further item, one
// token with its own group, so a list such as f(a), g(b) stays together in one text.
std::string group_text(Parser& p, const std::string& method) {
  std::string text = "PARTITION BY " + method;
  skip_parenthesized_group(p, text);
  while (p.consume(TT::Comma)) {
    text += ", ";
    if (!p.at_end()) text += p.tokens[p.index++].text_view();
    skip_parenthesized_group(p, text);
  }
  return text;
}

// CLUSTER, AS and OPTIONS open clauses that later steps read. Stopping on them keeps item_text
// from taking them as partition items.
bool ends_partition_items(const Parser& p) {
  return p.at_end() || p.at(TT::RParen) || p.at(TT::Semicolon) || p.at(TT::Cluster) || p.at(TT::As) || check_word(p, "OPTIONS");
}

// PARTITION BY a, f(x): one token per item, with its call arguments joined without spaces.
std::string item_text(Parser& p) {
  if (p.at(TT::LParen)) return "PARTITION BY " + spaced_group_text(p);
  std::string text = "PARTITION BY ";
  bool first = true;
  while (!ends_partition_items(p)) {
    if (!first) text += ", ";
    first = false;
    text += p.tokens[p.index++].text_view();
    if (p.consume(TT::LParen)) {
      text += "(";
      // The opening parenthesis is counted already. For f(g(x), 1) the depth goes to 2 at the
      // inner "(" and back to 1 at its ")", which is copied; the outer ")" brings it to 0 and ends
      // the loop uncopied, so it is added afterwards. The item becomes f(g(x),1).
      int depth = 1;
      while (!p.at_end()) {
        const SourceToken& t = p.tokens[p.index++];
        if (t.token_type == TT::LParen) ++depth;
        if (t.token_type == TT::RParen && --depth == 0) break;
        text += t.text_view();
      }
      text += ")";
    }
    if (!p.consume(TT::Comma)) break;
  }
  return text;
}

// Returns the method in upper case with the cursor just past it, or nullopt with the cursor where
// it was, in which case read_partition_by treats what follows as plain items. LIST and RANGE match
// without looking for a parenthesis; the other methods need one next.
std::optional<std::string> read_partition_method(Parser& p) {
  if (p.consume(TT::List)) return "LIST";
  if (p.consume(TT::Range)) return "RANGE";
  // MySQL: [LINEAR] HASH (expr) and [LINEAR] KEY (columns).
  if (mysql_family(p)) {
    std::string linear = match_word(p, "LINEAR") ? "LINEAR " : "";
    // KEY has its own token type, so the general name test at the end would not accept it.
    if (p.at(TT::Key) && p.peek_is(1, TT::LParen)) {
      ++p.index;
      return linear + "KEY";
    }
    if (!linear.empty()) {
      if (check_word(p, "HASH") && p.peek_is(1, TT::LParen)) return linear + ascii_upper(p.tokens[p.index++].text_view());
      // LINEAR was consumed but neither KEY ( nor HASH ( follows. Stepping back lets it be read as
      // an ordinary partition item.
      --p.index;
    }
  }
  if ((p.at(TT::Identifier) || p.at(TT::Var)) && p.peek_is(1, TT::LParen)) return ascii_upper(p.tokens[p.index++].text_view());
  return std::nullopt;
}

// Chooses the form to keep by dialect and method. BigQuery gets parsed expressions, LIST and RANGE
// in the MySQL and Doris families get parsed partition definitions, and the rest is stored as raw
// text. PostgreSQL's PARTITION BY RANGE (a), for example, is raw text, while the same words in
// MySQL go to parse_partition_definitions.
Result<void> read_partition_by(Parser& p, CreateTableState& state, bool) {
  if (p.is(DialectType::Teradata)) return {};
  auto& properties = state.table.properties;
  if (p.is(DialectType::BigQuery)) {
    if (ExprPtr property = TRY(parse_partition_by_expressions(p))) properties.push_back(std::move(property));
    return {};
  }
  // The two words may arrive as one PartitionBy token or as PARTITION and BY. Both are checked
  // before anything is consumed, so a PARTITION without BY stays at the cursor.
  if (!p.consume(TT::PartitionBy)) {
    if (!p.at(TT::Partition) || !p.peek_is(1, TT::By)) return {};
    p.index += 2;
  }
  const std::optional<std::string> method = read_partition_method(p);
  if (!method) {
    properties.push_back(make_raw(item_text(p)));
    return {};
  }
  const bool definitions = (*method == "LIST" || *method == "RANGE") && (mysql_family(p) || doris_family(p));
  if (definitions) {
    properties.push_back(TRY(parse_partition_definitions(p, *method)));
  } else if (doris_family(p) && *method != "HASH" && *method != "KEY") {
    properties.push_back(make_raw(group_text(p, *method)));
  } else {
    std::string text = "PARTITION BY " + *method;
    if (p.at(TT::LParen)) text += spaced_group_text(p);
    // MySQL's HASH and KEY partitioning names its partition count after the key.
    if (mysql_family(p) && check_word(p, "PARTITIONS") && p.peek_is(1, TT::Number)) {
      // For HASH (id) PARTITIONS 4 this appends " PARTITIONS 4" to the text. The number was
      // checked first, so PARTITIONS without one is left at the cursor.
      text += " PARTITIONS " + std::string(p.tokens[p.index + 1].text_view());
      p.index += 2;
    }
    properties.push_back(make_raw(std::move(text)));
  }
  return {};
}

// BigQuery CLUSTER BY a, b as names; no match (cursor back on CLUSTER) when a name is missing.
ExprPtr parse_cluster_by_columns(Parser& p) {
  const std::size_t start = p.index;
  if (!p.at(TT::Cluster) || !p.peek_is(1, TT::By)) return nullptr;
  p.index += 2;
  ast::ClusterByColumnsProperty property;
  do {
    if (p.at(TT::Identifier) || p.at(TT::QuotedIdentifier)) {
      property.columns.push_back(identifier_from_token(p.tokens[p.index]));
      // Keywords are accepted as column names too, built from the token's text as written.
      ++p.index;
    } else if (p.at(TT::Var) || current_token_is_keyword(p)) {
      property.columns.push_back(make_identifier(std::string(p.tokens[p.index++].text_view())));
    } else {
      // Columns gathered so far are dropped with the local property, and the restored cursor makes
      // the null result mean that nothing was read.
      p.index = start;
      return nullptr;
    }
  } while (p.consume(TT::Comma));
  return ast::make_node(Kind::ClusterByColumnsProperty, std::move(property));
}

// a, b: the clustering columns as text.
Result<std::string> parse_cluster_names(Parser& p) {
  std::string names;
  do names += (names.empty() ? "" : ", ") + TRY(parse_name(p));
  while (p.consume(TT::Comma));
  return names;
}

Result<void> read_cluster_by(Parser& p, CreateTableState& state, bool) {
  auto& properties = state.table.properties;
  if (p.is(DialectType::BigQuery)) {
    if (ExprPtr property = parse_cluster_by_columns(p)) properties.push_back(std::move(property));
    return {};
  }
  if (!p.at(TT::Cluster) || !p.peek_is(1, TT::By)) return {};
  p.index += 2;
  // Remembered so that a parenthesized list can be read again as expressions if reading it as
  // names does not work out.
  const std::size_t keys = p.index;
  const bool parenthesized = p.consume(TT::LParen);
  // The result is kept instead of returned on error, because a failure here may just mean that the
  // list holds expressions.
  auto names = parse_cluster_names(p);
  // Plain names count when the list ends where it should. In (to_date(ts), a) a name reader that
  // takes to_date stops at the inner "(" rather than at ")", so the list goes on to the expression
  // reader.
  if (names && (!parenthesized || p.at(TT::RParen))) {
    if (parenthesized) ++p.index;
    properties.push_back(make_raw(parenthesized ? "CLUSTER BY (" + *names + ")" : "CLUSTER BY " + *names));
    return {};
  }
  // Snowflake clusters by expressions too: CLUSTER BY (to_date(ts), a).
  if (!parenthesized || !p.is_any(DialectType::Snowflake, DialectType::Generic)) {
    // Either no name could be read, and that error is passed on, or names were read but the
    // closing parenthesis is missing, which expect_token reports.
    if (!names) return std::unexpected(names.error());
    TRY(expect_token(p, TT::RParen));
    return {};
  }
  // Goes back to just after the opening parenthesis and reads the same list as ordered
  // expressions, stored as a ClusterBy node rather than as text.
  p.index = keys + 1;
  ast::ClusterBy cluster{TRY(parse_ordered_expressions(p))};
  TRY(expect_token(p, TT::RParen));
  properties.push_back(ast::make_node(Kind::ClusterBy, std::move(cluster)));
  return {};
}

// Snowflake's options and Delta Lake's COMMENT may follow CLUSTER BY too.
Result<void> read_options_after_cluster(Parser& p, CreateTableState& state, bool element_list) {
  if (!p.is_any(DialectType::Snowflake, DialectType::Databricks, DialectType::Spark)) return {};
  TRY_VOID(read_comment(p, state, element_list));
  TRY_VOID(read_snowflake_options(p, state, element_list));
  // Snowflake's COMMENT = 'x' is read as MySQL's table option is.
  if (p.is(DialectType::Snowflake) && state.table.mysql_table_options.empty()) TRY_VOID(read_mysql_options(p, state, element_list));
  // Snowflake's options can stand on either side of its COMMENT, so they are tried again after it.
  // The final call moves everything gathered here into the properties.
  TRY_VOID(read_snowflake_options(p, state, element_list));
  return place_raw_list_and_comment(p, state, element_list);
}

// BigQuery's OPTIONS follow its PARTITION BY and CLUSTER BY, after columns too; Spark's table
// clauses come in any order.
Result<void> read_options_and_query(Parser& p, CreateTableState& state, bool element_list) {
  if (element_list && !p.is_any(DialectType::BigQuery, DialectType::Spark, DialectType::Databricks, DialectType::Generic))
    return {};
  TRY_VOID(read_options(p, state, false));
  // This is where AS is read for a table without an element list. With a list, read_as_query has
  // already taken an AS that came directly after the earlier clauses, and this catches one after
  // PARTITION BY, CLUSTER BY or OPTIONS.
  if (p.consume(TT::As)) state.table.as_select = TRY(parse_statement(p));
  return {};
}

Result<void> read_second_option_pairs(Parser& p, CreateTableState& state, bool) {
  if (state.kind_modifier)
    for (auto& pair : parse_option_pair_list(p, "PARTITION_TYPE")) state.table.with_properties.push_back(std::move(pair));
  return {};
}

// Keeps each stage option as raw text, rebuilt token by token with a blank after each.
// STAGE_FILE_FORMAT = (TYPE = 'CSV') becomes STAGE_FILE_FORMAT = (TYPE = 'CSV' ), with strings
// quoted again.
Result<void> read_stage_options(Parser& p, CreateTableState& state, bool) {
  while (check_word(p, "STAGE_FILE_FORMAT") || check_word(p, "STAGE_COPY_OPTIONS")) {
    std::string text = ascii_upper(p.tokens[p.index++].text_view());
    p.consume(TT::Eq);
    if (!p.consume(TT::LParen)) continue;
    text += " = (";
    int depth = 1;
    while (!p.at_end()) {
      const SourceToken& t = p.tokens[p.index++];
      if (t.token_type == TT::LParen) ++depth;
      // Nested groups are copied with their parentheses; the one that closes the option ends the
      // loop and is added once below.
      if (t.token_type == TT::RParen && --depth == 0) break;
      text += token_text_quoted(t) + " ";
    }
    state.table.properties.push_back(make_raw(text + ")"));
  }
  return {};
}

// Reads the same clauses as read_data_model, this time after PARTITION BY and CLUSTER BY. Both
// append to one list, so the source order is kept.
Result<void> read_doris_options(Parser& p, CreateTableState& state, bool) {
  for (ExprPtr& property : TRY(parse_doris_table_options(p, state.table.rollup)))
    state.table.post_table_properties.push_back(std::move(property));
  return {};
}

Result<void> read_inherits(Parser& p, CreateTableState& state, bool) {
  if (!match_word(p, "INHERITS")) return {};
  TRY(expect_token(p, TT::LParen));
  do state.table.inherits.push_back(TRY(parse_table_ref(p)));
  while (p.consume(TT::Comma));
  TRY(expect_token(p, TT::RParen));
  return {};
}

// A primary key can be recorded in three places: a column's own flag, a column constraint or a
// table constraint. The columns and constraints must already be in the table, which holds once the
// element list has been read.
bool has_primary_key(const ast::CreateTable& table) {
  const auto keyed = [](const ast::ColumnDef& column) {
    return column.primary_key || std::ranges::any_of(column.constraints, [](const ast::ColumnConstraint& c) {
             return std::holds_alternative<ast::ColumnConstraint::PrimaryKey>(c.v);
           });
  };
  return std::ranges::any_of(table.columns, keyed) || std::ranges::any_of(table.constraints, [](const ast::TableConstraint& c) {
           return std::holds_alternative<ast::TableConstraint::PrimaryKey>(c.v);
         });
}

// SQLite's table options after the columns: WITHOUT ROWID and STRICT, in any order, separated by
// commas. SQLite refuses a WITHOUT ROWID table without a PRIMARY KEY, and so does this reader.
Result<void> read_sqlite_table_options(Parser& p, CreateTableState& state, bool element_list) {
  if (!element_list || !p.is_any(DialectType::SQLite, DialectType::Generic)) return {};
  // Looks at both words before consuming any, so a table with neither option, or a WITHOUT that
  // begins something else, passes through without an error.
  if (!(check_word(p, "WITHOUT") && p.peek() && word_equals(p.peek()->text_view(), "ROWID")) && !check_word(p, "STRICT"))
    return {};
  do {
    // By the time the key is checked the cursor is past ROWID; the saved position makes the error
    // point at WITHOUT instead.
    const std::size_t at = p.index;
    if (match_word(p, "STRICT")) {
      state.table.strict = true;
    } else if (match_word(p, "WITHOUT")) {
      if (!match_word(p, "ROWID")) return std::unexpected(make_parse_error(p, "Expected ROWID after WITHOUT"));
      if (!has_primary_key(state.table))
        return std::unexpected(make_parse_error_at(p, at, "A WITHOUT ROWID table needs a PRIMARY KEY"));
      state.table.without_rowid = true;
    } else {
      // Reached after a comma, since the first option was checked before the loop. A comma here
      // promises another option.
      return std::unexpected(make_parse_error(p, "Expected WITHOUT ROWID or STRICT"));
    }
  } while (p.consume(TT::Comma));
  return {};
}

// The physical attributes stand before MySQL's options, whose TABLESPACE is its own, and after
// T-SQL's ON filegroup.
constexpr Step kClausesAfterBody[] = {
    read_comment,             read_with_pairs,       read_first_option_pairs, read_snowflake_options,
    read_physical_attributes, read_mysql_options,       read_data_model,       read_rollup,             read_hive_options,
    read_on,                  read_physical_attributes, place_raw_list_and_comment, read_default_collate, read_options,
    read_properties,          read_redshift_attributes, read_teradata_clauses, read_clickhouse_engine,
    read_as_query,            read_hana_partitioning, read_partition_by,      read_cluster_by,
    read_options_after_cluster, read_options_and_query,   read_second_option_pairs, read_stage_options,   read_doris_options,
    read_inherits,            read_sqlite_table_options,
};

}  // namespace

// Runs each step in order and stops at the first error. A step whose clause is absent succeeds, so
// text that no step recognizes is not reported here. The element_list flag says whether a column
// list came before, which changes where AS and some options are read.
Result<void> parse_clauses_after_body(Parser& p, CreateTableState& state, bool element_list) {
  for (Step step : kClausesAfterBody) TRY_VOID(step(p, state, element_list));
  return {};
}

// Expects ON COMMIT to be consumed already, as read_on and read_teradata_clauses both do. On an
// error the cursor stays on the word after COMMIT.
Result<void> read_on_commit_rows(Parser& p, ast::CreateTable& table) {
  // PostgreSQL's ON COMMIT DROP drops the temporary table at the end of the transaction.
  if (p.is(DialectType::PostgreSQL) && p.consume(TT::Drop)) {
    // Returns at once because DROP is a single word already consumed; the shared step at the end
    // skips two tokens, the action and ROWS.
    table.on_commit = ast::OnCommitAction::Drop;
    return {};
  }
  if (p.at(TT::Delete) && p.peek_is(1, TT::Rows)) table.on_commit = ast::OnCommitAction::DeleteRows;
  else if (p.at(TT::Preserve) && p.peek_is(1, TT::Rows)) table.on_commit = ast::OnCommitAction::PreserveRows;
  else return std::unexpected(make_parse_error(p, "Expected PRESERVE ROWS or DELETE ROWS after ON COMMIT"));
  p.index += 2;
  return {};
}

}  // namespace trelvane::parser
