// Hive, Spark and Databricks storage clauses after a table body (ROW FORMAT, STORED AS|BY, USING,
// LOCATION, TBLPROPERTIES, DISTRIBUTED BY, CLUSTERED BY, PARTITIONED BY) as one table of clause
// readers, and the ROW FORMAT / SERDEPROPERTIES readers they share with SELECT TRANSFORM.
#include "parser/core/clause_readers.h"
#include "parser/core/names.h"
#include "parser/core/token_cursor.h"
#include "parser/ddl/ddl_readers.h"
#include "parser/expressions/expression.h"
#include "parser/queries/ordering.h"
#include "parser/types/data_types.h"

namespace trelvane::parser {
namespace {

ExprPtr string_or_null(Parser& p) {
  ExprPtr value = try_parse_string_literal(p);
  return value ? std::move(value) : make_null();
}

// A format name: a string literal, or a name or unreserved keyword as an unquoted identifier.
ExprPtr parse_format_name(Parser& p) {
  if (p.at(TT::String)) return try_parse_string_literal(p);
  if ((!p.at_end() && is_name_kind(p.current_type())) || is_unreserved_keyword_token(p))
    return make_identifier_node(identifier_from_token(p.tokens[p.index++], false));
  return nullptr;
}

ExprPtr file_format(ExprPtr format, bool hive_form) {
  ast::FileFormatProperty property;
  property.this_ = std::move(format);
  if (hive_form) property.hive_format = make_boolean(true);
  return ast::make_node(Kind::FileFormatProperty, std::move(property));
}

// key [= value], ... ) with each side one guarded operand; the "(" is consumed.
Result<std::vector<ExprPtr>> parse_key_value_items(Parser& p) {
  std::vector<ExprPtr> items;
  while (!p.at(TT::RParen)) {
    ExprPtr key = TRY(parse_guarded_value(p));
    if (p.consume(TT::Eq)) key = make_binary(Kind::Eq, std::move(key), TRY(parse_guarded_value(p)));
    items.push_back(std::move(key));
    if (!p.consume(TT::Comma)) break;
  }
  TRY(expect_token(p, TT::RParen));
  return items;
}

// --- clause readers ---

// A property; or none, and then either the next clause is tried or the run ends (a clause whose
// words were read but whose value cannot be).
struct ClauseOutcome {
  ExprPtr property;
  bool end_run = false;
};
using ClauseReader = Result<ClauseOutcome> (*)(Parser&);

ClauseOutcome end_run() { return ClauseOutcome{nullptr, true}; }

Result<ClauseOutcome> read_row_format(Parser& p) {
  if (!p.at(TT::Row) || !p.peek_is(1, TT::Format)) return ClauseOutcome{};
  p.index += 2;
  return ClauseOutcome{TRY(parse_row_format(p))};
}

Result<ClauseOutcome> read_stored(Parser& p) {
  if (!match_word(p, "STORED")) return ClauseOutcome{};
  if (p.consume(TT::As)) {
    ExprPtr format;
    if (p.consume(TT::InputFormat)) {
      ast::InputOutputFormat io;
      io.input_format = try_parse_string_literal(p);
      if (match_word(p, "OUTPUTFORMAT")) io.output_format = try_parse_string_literal(p);
      format = ast::make_node(Kind::InputOutputFormat, std::move(io));
    } else {
      format = parse_format_name(p);
    }
    if (!format) return end_run();
    return ClauseOutcome{file_format(std::move(format), true)};
  }
  if (p.consume(TT::By)) return ClauseOutcome{ast::make_node(Kind::StorageHandlerProperty, ast::StorageHandlerProperty{string_or_null(p)})};
  return ClauseOutcome{};  // STORED alone stays consumed
}

Result<ClauseOutcome> read_using(Parser& p) {
  if (!p.consume(TT::Using)) return ClauseOutcome{};
  ExprPtr format = parse_format_name(p);
  if (!format) return end_run();
  return ClauseOutcome{file_format(std::move(format), false)};
}

Result<ClauseOutcome> read_location(Parser& p) {
  if (!match_word(p, "LOCATION")) return ClauseOutcome{};
  return ClauseOutcome{ast::make_node(Kind::LocationProperty, ast::LocationProperty{string_or_null(p)})};
}

Result<ClauseOutcome> read_tblproperties(Parser& p) {
  if (!match_word(p, "TBLPROPERTIES")) return ClauseOutcome{};
  TRY(expect_token(p, TT::LParen));
  return ClauseOutcome{ast::make_node(Kind::Properties, ast::Properties{TRY(parse_key_value_items(p))})};
}

// DISTRIBUTED without BY HASH or BY RANDOM stays consumed.
Result<ClauseOutcome> read_distributed(Parser& p) {
  if (!match_word(p, "DISTRIBUTED")) return ClauseOutcome{};
  return ClauseOutcome{TRY(parse_bucket_spec(p))};
}

Result<std::vector<ExprPtr>> parse_parenthesized_arguments(Parser& p) {
  TRY(expect_token(p, TT::LParen));
  std::vector<ExprPtr> items = TRY(parse_argument_expressions(p, 0));
  TRY(expect_token(p, TT::RParen));
  return items;
}

Result<ClauseOutcome> read_clustered(Parser& p) {
  if (!match_word(p, "CLUSTERED")) return ClauseOutcome{};
  TRY(expect_token(p, TT::By));
  ast::ClusteredByProperty clustered;
  clustered.expressions = TRY(parse_parenthesized_arguments(p));
  if (match_word(p, "SORTED")) {
    TRY(expect_token(p, TT::By));
    clustered.sorted_by = make_tuple(TRY(parse_parenthesized_arguments(p)));
  }
  if (p.consume(TT::Into)) {
    clustered.buckets = TRY(parse_ternary_grown(p));
    if (!match_word(p, "BUCKETS")) return std::unexpected(make_parse_error(p, "Expected BUCKETS after INTO <n>"));
  }
  return ClauseOutcome{ast::make_node(Kind::ClusteredByProperty, std::move(clustered))};
}

constexpr tokens::TokenTypeSet kPartitionColumnTokens = {TT::Identifier, TT::Var,    TT::Boolean, TT::TinyInt,
                                                         TT::SmallInt,   TT::Int,    TT::BigInt,  TT::Float,
                                                         TT::Double,     TT::Timestamp, TT::Date};
// TEXT and CLOB: the STRING of a partition column as the dialects that read this clause write it.
constexpr std::string_view kPartitionColumnTypes[] = {"INT",     "INTEGER", "TINYINT", "SMALLINT", "BIGINT",
                                                      "FLOAT",   "DOUBLE",  "DECIMAL", "NUMERIC",  "BOOLEAN",
                                                      "STRING",  "CHAR",    "VARCHAR", "BINARY",   "DATE",
                                                      "DATETIME", "TIMESTAMP", "ARRAY", "MAP",     "STRUCT",
                                                      "TEXT",    "CLOB"};

bool at_partition_column_definition(const Parser& p) noexcept {
  const SourceToken* next = p.peek();
  if (p.at_end() || !next || !kPartitionColumnTokens.contains(p.current_type()) || !kPartitionColumnTokens.contains(next->token_type))
    return false;
  for (std::string_view type : kPartitionColumnTypes)
    if (word_equals(next->text_view(), type)) return true;
  return false;
}

// BUCKET(n, col) and TRUNCATE(n, col) transforms, name TYPE columns, or expressions.
Result<ExprPtr> parse_partition_item(Parser& p) {
  if (check_word(p, "BUCKET") || check_word(p, "TRUNCATE") || p.at(TT::Truncate)) {
    std::string name(p.tokens[p.index++].text_view());
    return make_function_expr(std::move(name), TRY(parse_parenthesized_arguments(p)));
  }
  if (at_partition_column_definition(p)) {
    ast::Identifier name = make_identifier(std::string(p.tokens[p.index++].text_view()));
    ast::ColumnDef column = new_column_def(std::move(name), TRY(parse_data_type_guarded(p)));
    return ast::make_node(Kind::ColumnDef, std::move(column));
  }
  return parse_ternary_grown(p);
}

Result<ClauseOutcome> read_partitioned(Parser& p) {
  if (!match_word(p, "PARTITIONED")) return ClauseOutcome{};
  TRY(expect_token(p, TT::By));
  TRY(expect_token(p, TT::LParen));
  std::vector<ExprPtr> items;
  while (!p.at(TT::RParen)) {
    items.push_back(TRY(parse_partition_item(p)));
    if (!p.consume(TT::Comma)) break;
  }
  TRY(expect_token(p, TT::RParen));
  return ClauseOutcome{ast::make_node(Kind::PartitionedByProperty, ast::PartitionedByProperty{make_tuple(std::move(items))})};
}

bool hive_family(const Parser& p) {
  return p.is_any(DialectType::Hive, DialectType::Spark, DialectType::Databricks, DialectType::Athena);
}

// COMMENT 'text' among the storage clauses: Spark writes it after USING, PARTITIONED BY or
// LOCATION, in any order with them.
Result<ClauseOutcome> read_table_comment(Parser& p) {
  if (!hive_family(p) || !p.at(TT::Comment) || !p.peek_is(1, TT::String)) return ClauseOutcome{};
  ++p.index;
  return ClauseOutcome{ast::make_node(Kind::SchemaCommentProperty, ast::SchemaCommentProperty{try_parse_string_literal(p)})};
}

// An option key of Spark's OPTIONS: a string, or dotted names, as one identifier.
Result<ast::Identifier> parse_option_key(Parser& p) {
  if (p.at(TT::String) || p.at(TT::QuotedIdentifier)) return identifier_from_token(p.tokens[p.index++], true);
  std::string key = TRY(expect_name_text(p));
  while (p.consume(TT::Dot)) key += "." + TRY(expect_name_text(p));
  return make_identifier(std::move(key));
}

// Spark's data source OPTIONS ( key [=] value, ... ), unlike TBLPROPERTIES, which are the
// table's own properties.
Result<ClauseOutcome> read_data_source_options(Parser& p) {
  if (!p.is_any(DialectType::Spark, DialectType::Databricks) || !check_word(p, "OPTIONS") || !p.peek_is(1, TT::LParen))
    return ClauseOutcome{};
  p.index += 2;
  ast::OptionsProperty options;
  while (!p.at(TT::RParen)) {
    ast::Identifier key = TRY(parse_option_key(p));
    p.consume(TT::Eq);
    options.entries.push_back(ast::OptionEntry{std::move(key), TRY(parse_guarded_value(p))});
    if (!p.consume(TT::Comma)) break;
  }
  TRY(expect_token(p, TT::RParen));
  return ClauseOutcome{ast::make_node(Kind::OptionsProperty, std::move(options))};
}

constexpr ClauseReader kHiveClauses[] = {read_row_format,    read_stored,      read_using,     read_location,
                                          read_tblproperties, read_distributed, read_clustered, read_partitioned,
                                          read_table_comment, read_data_source_options};

// FIELDS TERMINATED BY x [ESCAPED BY y], COLLECTION ITEMS ..., MAP KEYS ..., LINES ..., NULL
// DEFINED AS ...: each once, in this order.
struct DelimiterClause {
  std::initializer_list<std::string_view> words;
  ExprPtr ast::RowFormatDelimitedProperty::*field;
};

}  // namespace

Result<ExprPtr> parse_row_format(Parser& p) {
  if (match_keyword_sequence(p, {"SERDE"})) {
    ast::RowFormatSerdeProperty serde;
    serde.this_ = string_or_null(p);
    serde.serde_properties = TRY(parse_serde_properties(p));
    return ast::make_node(Kind::RowFormatSerdeProperty, std::move(serde));
  }
  match_keyword_sequence(p, {"DELIMITED"});
  ast::RowFormatDelimitedProperty delimited;
  using R = ast::RowFormatDelimitedProperty;
  const DelimiterClause clauses[] = {
      {{"FIELDS", "TERMINATED", "BY"}, &R::fields},
      {{"COLLECTION", "ITEMS", "TERMINATED", "BY"}, &R::collection_items},
      {{"MAP", "KEYS", "TERMINATED", "BY"}, &R::map_keys},
      {{"LINES", "TERMINATED", "BY"}, &R::lines},
      {{"NULL", "DEFINED", "AS"}, &R::null},
  };
  for (const DelimiterClause& clause : clauses) {
    if (!match_keyword_sequence(p, clause.words)) continue;
    delimited.*clause.field = try_parse_string_literal(p);
    if (clause.field == &R::fields && match_keyword_sequence(p, {"ESCAPED", "BY"})) delimited.escaped = try_parse_string_literal(p);
  }
  delimited.serde = TRY(parse_serde_properties(p));
  return ast::make_node(Kind::RowFormatDelimitedProperty, std::move(delimited));
}

Result<ExprPtr> parse_serde_properties(Parser& p) {
  const std::size_t start = p.index;
  const bool with = match_keyword_sequence(p, {"WITH"});
  if (!p.consume(TT::SerdeProperties)) {
    p.index = start;
    return ExprPtr{};
  }
  ast::SerdeProperties properties;
  if (with) properties.with_ = make_boolean(true);
  if (p.consume(TT::LParen)) properties.expressions = TRY(parse_key_value_items(p));
  return ast::make_node(Kind::SerdeProperties, std::move(properties));
}

Result<std::vector<ExprPtr>> parse_hive_table_options(Parser& p) {
  std::vector<ExprPtr> properties;
  for (bool read = true; read;) {
    read = false;
    for (ClauseReader reader : kHiveClauses) {
      ClauseOutcome outcome = TRY(reader(p));
      if (outcome.end_run) return properties;
      if (!outcome.property) continue;
      properties.push_back(std::move(outcome.property));
      read = true;
      break;
    }
  }
  return properties;
}

Result<ExprPtr> parse_bucket_spec(Parser& p) {
  ast::DistributedByProperty distributed;
  if (match_keyword_sequence(p, {"BY", "HASH"})) {
    distributed.kind = "HASH";
    if (ExprPtr columns = TRY(parse_optional_identifier_list(p))) distributed.expressions = std::move(columns->as<ast::Tuple>().expressions);
  } else if (match_keyword_sequence(p, {"BY", "RANDOM"})) {
    distributed.kind = "RANDOM";
  } else {
    return ExprPtr{};
  }
  if (match_word(p, "BUCKETS")) {
    // AUTO leaves the count to the engine; it is kept as the word.
    if (match_word(p, "AUTO")) distributed.buckets = make_var("AUTO");
    else if (p.at(TT::Number)) distributed.buckets = TRY(parse_guarded_value(p));
    else p.skipped_text = true;
  }
  if (p.at(TT::Order)) {
    ++p.index;
    p.consume(TT::By);
    distributed.order = ast::make_node(Kind::OrderBy, TRY(parse_order_by_items(p, false)));
  }
  return ast::make_node(Kind::DistributedByProperty, std::move(distributed));
}

Result<ExprPtr> parse_optional_identifier_list(Parser& p) {
  if (!p.consume(TT::LParen)) return ExprPtr{};
  std::vector<ExprPtr> names;
  while (auto name = try_parse_identifier_or_string(p)) {
    names.push_back(make_identifier_node(std::move(*name)));
    if (!p.consume(TT::Comma)) break;
  }
  p.consume(TT::RParen);
  if (names.empty()) return ExprPtr{};
  return make_tuple(std::move(names));
}

}  // namespace trelvane::parser
