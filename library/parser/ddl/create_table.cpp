// CREATE TABLE: the head (TABLE, IF NOT EXISTS, the name, ClickHouse UUID and ON CLUSTER,
// Teradata post-name options), the body forms tried in a fixed order, and the element-list body.
#include <algorithm>

#include "parser/core/clause_readers.h"
#include "parser/core/names.h"
#include "parser/core/token_cursor.h"
#include "parser/ddl/create_table_state.h"
#include "parser/expressions/expression.h"

namespace trelvane::parser {
namespace {

// The modifiers that make the option-pair forms apply (any modifier in Teradata).
constexpr std::string_view kKindModifiers[] = {"HYBRID", "DYNAMIC", "ICEBERG", "EXTERNAL", "UNLOGGED", "DICTIONARY", "MATERIALIZED"};

bool is_kind_modifier(const Parser& p, const ast::OptionalBox<std::string>& modifier) {
  if (!modifier) return false;
  if (p.is(DialectType::Teradata)) return true;
  return std::ranges::find(kKindModifiers, *modifier) != std::end(kKindModifiers);
}

using Word = std::pair<std::string, TT>;

std::string join_words_with_spaces(const std::vector<Word>& words) {
  std::string out;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) {
      const TT prev = words[i - 1].second, cur = words[i].second;
      const bool tight = prev == TT::LParen || prev == TT::Dot || prev == TT::Eq || cur == TT::LParen || cur == TT::RParen ||
                         cur == TT::Comma || cur == TT::Dot || cur == TT::Eq;
      if (!tight) out += ' ';
    }
    out += words[i].first;
  }
  return out;
}

constexpr std::string_view kOptionEndWords[] = {"ON",      "OFF",     "NEVER",   "BYTES",   "ALWAYS",   "KBYTES",
                                                "DEFAULT", "MINIMUM", "MAXIMUM", "PERCENT", "KILOBYTES"};

// The "(" that opens the element list, rather than belonging to the option being read.
bool opens_element_list(const std::vector<Word>& words, bool equals) {
  if (!equals) return true;
  // MAP = name [COLOCATE USING name] takes names only, as SHOW TABLE writes it before the columns.
  if (ascii_upper(words.front().first) == "MAP") return true;
  if (words.empty()) return false;
  const Word& last = words.back();
  if (last.second == TT::String || last.second == TT::Number) return true;
  const std::string upper = ascii_upper(last.first);
  return std::ranges::find(kOptionEndWords, upper) != std::end(kOptionEndWords);
}

// Teradata: t, NO FALLBACK, CHECKSUM = DEFAULT, FREESPACE = 10 PERCENT (...).
Result<std::vector<std::string>> parse_teradata_post_name_options(Parser& p) {
  std::vector<std::string> options;
  std::vector<Word> words;
  int depth = 0;
  bool equals = false;
  auto finish = [&] {
    std::string text = join_words_with_spaces(words);
    if (!text.empty()) options.push_back(std::move(text));
    words.clear();
  };
  while (!p.at_end()) {
    if (p.at(TT::LParen) && depth == 0 && opens_element_list(words, equals)) break;
    const SourceToken& t = p.tokens[p.index++];
    const TT type = t.token_type;
    if (type == TT::Comma && depth == 0) {
      finish();
      equals = false;
      continue;
    }
    if (type == TT::LParen) ++depth;
    if (type == TT::RParen && depth >= 1) {
      if (depth == 1) equals = false;
      --depth;
    }
    if (type == TT::Eq && depth == 0) equals = true;
    // Other quoted kinds keep their quotes: a dollar-quoted text's token holds only its body.
    std::string text = is_quoted_kind(type) ? render_quoted_token(p, t) : std::string(t.text_view());
    if (type == TT::String) text = single_quoted(t.text_view());
    else if (type == TT::QuotedIdentifier) text = double_quoted(t.text_view());
    words.emplace_back(std::move(text), type);
  }
  finish();
  return options;
}

Result<void> parse_head(Parser& p, CreateTableState& state) {
  ast::CreateTable& table = state.table;
  if (table.table_modifier == "DICTIONARY") p.consume(TT::Dictionary);
  else TRY(expect_token(p, TT::Table));
  table.if_not_exists = match_if_not_exists(p);
  state.kind_modifier = is_kind_modifier(p, table.table_modifier);
  table.name = TRY(parse_table_ref(p));
  if (p.is(DialectType::ClickHouse)) {
    const SourceToken* third = p.peek(2);
    if (p.at(TT::To) && p.peek() && word_equals(p.peek()->text_view(), "INNER") && third && word_equals(third->text_view(), "UUID"))
      p.index += 2;
    if (match_word(p, "UUID")) table.uuid = std::string(TRY(advance_token(p))->text_view());
  }
  table.on_cluster = TRY(parse_on_cluster(p));
  if (p.is(DialectType::Teradata) && p.consume(TT::Comma)) table.teradata_post_name_options = TRY(parse_teradata_post_name_options(p));
  return {};
}

// DYNAMIC t (a, b): a plain list of column names without types.
bool at_dynamic_name_list(const Parser& p, const CreateTableState& state) {
  if (state.table.table_modifier != "DYNAMIC") return false;
  const bool name = (!p.at_end() && is_name_kind(p.current_type())) || is_unreserved_keyword_token(p);
  return name && (p.peek_is(1, TT::Comma) || p.peek_is(1, TT::RParen));
}

Result<ExprPtr> parse_element_list_body(Parser& p, CreateTableState& state) {
  TRY(expect_token(p, TT::LParen));
  if (at_dynamic_name_list(p, state)) {
    do state.table.columns.push_back(new_column_def(TRY(parse_identifier_unreserved(p)), ast::DataType{ast::DataType::Custom{}}));
    while (p.consume(TT::Comma));
  } else {
    TableElements elements = TRY(parse_table_element_list(p));
    state.table.columns = std::move(elements.columns);
    state.table.constraints = std::move(elements.constraints);
  }
  TRY(expect_token(p, TT::RParen));
  if (p.is(DialectType::ClickHouse) && p.at(TT::As) && at_clickhouse_as_name(p)) {
    ++p.index;
    state.table.clone_source = TRY(parse_clickhouse_as_source(p));
    TRY_VOID(parse_clickhouse_engine_clauses(p, state.table.properties));
    return finish_create_table(state);
  }
  TRY_VOID(parse_clauses_after_body(p, state, true));
  return finish_create_table(state);
}

bool at_clauses_without_body(const Parser& p) noexcept {
  return p.at(TT::Partition) || p.at(TT::PartitionBy) || p.at(TT::Cluster) || check_word(p, "OPTIONS") || p.at(TT::As);
}

using FormReader = Result<std::optional<ExprPtr>> (*)(Parser&, CreateTableState&);

// The forms before the clauses that may stand before the body (WITH pairs, COPY GRANTS, the
// Snowflake options and Redshift attributes), then the forms after them.
constexpr FormReader kFormsBeforeClauses[] = {parse_partition_of_form, parse_empty_as_form, parse_clone_form,
                                              parse_bigquery_external_form};
constexpr FormReader kFormsAfterClauses[] = {parse_using_template_form, parse_as_form,  parse_engine_first_form,
                                             parse_option_pair_form,    parse_like_form, parse_tag_form,
                                             parse_hive_form,           parse_parenthesized_query_form};

}  // namespace

// Lists read before the body that the chosen form did not place are kept, not dropped.
ExprPtr finish_create_table(CreateTableState& state) {
  ast::CreateTable& table = state.table;
  for (ExprPtr& raw : state.raw_list) table.properties.push_back(std::move(raw));
  for (ExprPtr& attribute : state.attributes) table.post_table_properties.push_back(std::move(attribute));
  state.raw_list.clear();
  state.attributes.clear();
  return ast::make_node(Kind::CreateTable, std::move(table));
}

Result<ExprPtr> parse_create_table(Parser& p, bool or_replace, bool temporary, std::vector<std::string> leading_comments,
                                   std::optional<std::string> table_modifier) {
  CreateTableState state;
  state.table.or_replace = or_replace;
  state.table.temporary = temporary;
  state.table.leading_comments = std::move(leading_comments);
  state.table.table_modifier = std::move(table_modifier);
  if (p.is(DialectType::HANA)) state.table.source_dialect = DialectType::HANA;
  TRY_VOID(parse_head(p, state));
  for (FormReader form : kFormsBeforeClauses)
    if (auto node = TRY(form(p, state))) return std::move(*node);
  TRY_VOID(parse_clauses_before_body(p, state));
  for (FormReader form : kFormsAfterClauses)
    if (auto node = TRY(form(p, state))) return std::move(*node);
  if (p.at(TT::LParen)) return parse_element_list_body(p, state);
  if (at_clauses_without_body(p)) {
    TRY_VOID(parse_clauses_after_body(p, state, false));
    return finish_create_table(state);
  }
  TRY(expect_token(p, TT::LParen));
  return finish_create_table(state);
}

}  // namespace trelvane::parser
