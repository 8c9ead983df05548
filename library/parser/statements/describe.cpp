// DESCRIBE, DESC and EXPLAIN: the PostgreSQL EXPLAIN option list, one modifier word, one object
// kind, the target (a name or a whole query), parameter types, PARTITION, AS JSON and trailing
// name = value properties.
#include <numeric>

#include "parser/core/comment_ownership.h"
#include "parser/core/names.h"
#include "parser/core/statement.h"
#include "parser/core/token_cursor.h"
#include "parser/expressions/expression.h"
#include "parser/statements/statements.h"

namespace trelvane::parser {
namespace {

// The PostgreSQL family's EXPLAIN option list; the generic dialect reads it too, as it writes it.
bool explain_option_dialect(const Parser& p) noexcept {
  return !p.options.dialect || p.is_any(DialectType::Generic, DialectType::PostgreSQL, DialectType::Materialize,
                                        DialectType::RisingWave, DialectType::CockroachDB);
}

// EXPLAIN (ANALYZE, VERBOSE on, FORMAT JSON, ...): every option is kept as its words; ANALYZE
// also sets the style, on unless its value turns it off.
Result<void> parse_explain_options(Parser& p, ast::Describe& describe, bool& analyze) {
  ++p.index;
  while (!p.at_end() && !p.at(TT::RParen) && !p.at(TT::Eof)) {
    const std::string name = ascii_upper(TRY(advance_token(p))->text_view());
    std::string option = name;
    if (p.at_end() || !(p.at(TT::RParen) || p.at(TT::Comma))) {
      const SourceToken* token = TRY(advance_token(p));
      const std::string value = is_quoted_kind(token->token_type) ? render_quoted_token(p, *token) : ascii_upper(token->text_view());
      if (name == "ANALYZE") analyze = value == "1" || value == "ON" || value == "TRUE";
      option += " " + value;
    } else if (name == "ANALYZE") {
      analyze = true;
    }
    describe.options.push_back(std::move(option));
    if (!p.consume(TT::Comma)) break;
  }
  TRY(expect_token(p, TT::RParen));
  return {};
}

// MySQL's EXPLAIN [ANALYZE] FORMAT = name, kept as the option FORMAT name.
bool explain_format_dialect(const Parser& p) noexcept {
  return p.is_any(DialectType::MySQL, DialectType::TiDB, DialectType::SingleStore);
}

void parse_explain_format(Parser& p, ast::Describe& describe) {
  if (!check_token_text(p, "FORMAT") || !p.peek_is(1, TT::Eq) || !p.peek(2) || !is_name_kind(p.peek(2)->token_type)) return;
  describe.options.push_back("FORMAT " + ascii_upper(p.tokens[p.index + 2].text_view()));
  p.index += 3;
}

bool at_option_list(const Parser& p) noexcept {
  if (!p.at(TT::LParen)) return false;
  const SourceToken* next = p.peek();
  if (!next) return true;
  const TT t = next->token_type;
  return t != TT::Select && t != TT::Values && t != TT::With && t != TT::LParen && t != TT::Table;
}

bool word_before_name(const Parser& p, std::string_view word) noexcept { return check_word(p, word) && !p.peek_is(1, TT::Dot); }

std::optional<std::string> parse_style(Parser& p) {
  if (match_word(p, "ANALYZE")) return "ANALYZE";
  for (std::string_view w : {"HISTORY", "DETAIL"}) {
    if (!word_before_name(p, w)) continue;
    ++p.index;
    return std::string(w);
  }
  return std::nullopt;
}

// Object kinds named before their object (Snowflake describes each kind of object): taken only
// when a name follows, so that DESCRIBE stage reads the table stage.
constexpr std::string_view kNamedObjectKinds[][3] = {
    {"DATABASE"}, {"SCHEMA"}, {"STAGE"}, {"WAREHOUSE"}, {"USER"}, {"INTEGRATION"}, {"STREAM"}, {"TASK"}, {"PIPE"},
    {"SEQUENCE"}, {"SHARE"}, {"ALERT"}, {"FILE", "FORMAT"}, {"MATERIALIZED", "VIEW"}, {"EXTERNAL", "TABLE"},
    {"DYNAMIC", "TABLE"}, {"ICEBERG", "TABLE"}, {"NETWORK", "POLICY"}, {"MASKING", "POLICY"}, {"SESSION", "POLICY"},
    {"PASSWORD", "POLICY"}, {"ROW", "ACCESS", "POLICY"},
};

std::optional<std::string> parse_named_object_kind(Parser& p) {
  for (const auto& words : kNamedObjectKinds) {
    std::size_t i = p.index;
    std::string kind;
    for (std::string_view w : words) {
      if (w.empty()) break;
      if (i >= p.token_count || is_quoted_kind(p.tokens[i].token_type) || !word_equals(p.tokens[i].text_view(), w)) {
        kind.clear();
        break;
      }
      kind += (kind.empty() ? "" : " ") + std::string(w);
      ++i;
    }
    if (kind.empty() || i >= p.token_count || !is_name_kind(p.tokens[i].token_type)) continue;
    if (i + 1 < p.token_count && p.tokens[i + 1].token_type == TT::Eq) continue;  // DESCRIBE t TYPE = STAGE
    p.index = i;
    return kind;
  }
  return std::nullopt;
}

std::optional<std::string> parse_object_kind(Parser& p) {
  if (match_word(p, "SEMANTIC")) return p.consume(TT::View) ? "SEMANTIC VIEW" : "SEMANTIC";
  switch (p.current_type()) {
    case TT::Table: case TT::View: case TT::Function: case TT::Input: case TT::Output: case TT::Procedure:
      if (p.at_end()) return std::nullopt;
      return ascii_upper(p.tokens[p.index++].text_view());
    default: break;
  }
  return parse_named_object_kind(p);
}

// A run of "(" followed by SELECT or WITH starts a query; anything else is a name.
bool parenthesized_query_follows(const Parser& p, std::size_t at) noexcept {
  for (std::size_t i = at; i < p.token_count && i < at + 100; ++i) {
    const TT t = p.tokens[i].token_type;
    if (t != TT::LParen) return t == TT::Select || t == TT::With;
  }
  return false;
}

// EXPLAIN takes a data change as well as a query.
bool explained_statement_at(const Parser& p, std::size_t at) noexcept {
  if (at >= p.token_count) return false;
  switch (p.tokens[at].token_type) {
    case TT::Select: case TT::With: case TT::Insert: case TT::Update: case TT::Delete: case TT::Merge: return true;
    case TT::LParen: return parenthesized_query_follows(p, at);
    default: return false;
  }
}

bool at_explained_statement(const Parser& p) noexcept { return explained_statement_at(p, p.index); }

// HANA keeps no statement as raw text: its EXPLAIN PLAN FOR a query reads as that query's plan.
bool at_hana_plan_for(const Parser& p) noexcept {
  if (!p.is(DialectType::HANA) || !check_next_word(p, "PLAN")) return false;
  const SourceToken* t = p.peek(2);
  if (!t || is_quoted_kind(t->token_type) || !word_equals(t->text_view(), "FOR")) return false;
  return explained_statement_at(p, p.index + 3);
}

Result<ExprPtr> parse_target(Parser& p) {
  const bool query = !p.at_end() && at_explained_statement(p);
  if (query) return parse_statement(p);
  return ast::make_node(Kind::Table, TRY(parse_table_ref(p)));
}

// FUNCTION f(VARCHAR(10), INT): each parameter's tokens as one text.
Result<std::vector<std::string>> parse_parameter_types(Parser& p) {
  ++p.index;
  std::vector<std::string> params;
  if (!p.at(TT::RParen)) {
    for (;;) {
      const std::size_t start = p.index;
      int depth = 0;
      while (!p.at_end() && !p.at(TT::Eof)) {
        const TT t = p.current_type();
        if (depth == 0 && (t == TT::Comma || t == TT::RParen)) break;
        if (t == TT::LParen) ++depth;
        if (t == TT::RParen) --depth;
        ++p.index;
      }
      std::string text;
      for (std::size_t i = start; i < p.index; ++i) text += (i > start ? " " : "") + render_quoted_token(p, p.tokens[i]);
      params.push_back(trim_white_space(text));
      if (!p.consume(TT::Comma)) break;
    }
  }
  TRY(expect_token(p, TT::RParen));
  return params;
}

Result<ExprPtr> parse_partition_values(Parser& p) {
  ++p.index;
  TRY(expect_token(p, TT::LParen));
  ast::Partition partition;
  do partition.expressions.push_back(TRY(parse_and_operators(p, TRY(parse_operator_expression(p)))));
  while (p.consume(TT::Comma));
  TRY(expect_token(p, TT::RParen));
  return ast::make_node(Kind::Partition, std::move(partition));
}

// Trailing TYPE = STAGE pairs, as written.
Result<void> parse_properties(Parser& p, ast::Describe& describe) {
  while (!p.at_end() && !p.at(TT::Semicolon) && !p.at(TT::Eof)) {
    const bool name = p.at(TT::Var) || p.at(TT::Type) || current_token_is_keyword(p);
    if (!name || !p.peek_is(1, TT::Eq)) return {};
    std::string key(p.tokens[p.index].text_view());
    p.index += 2;
    if (p.at_end() || p.at(TT::Eof)) return std::unexpected(end_of_input_error(p));
    describe.properties.emplace_back(std::move(key), render_quoted_token(p, p.tokens[p.index++]));
  }
  return {};
}

}  // namespace

Result<ExprPtr> parse_describe_statement(Parser& p) {
  const bool explain = p.at(TT::Var) && word_equals(p.current_text(), "EXPLAIN");
  if (!explain && !p.at(TT::Desc) && !p.at(TT::Describe)) return std::unexpected(make_parse_error(p, "Expected DESCRIBE, DESC, or EXPLAIN"));
  // Oracle's EXPLAIN PLAN [SET STATEMENT_ID = ...] [INTO t] FOR ... fills a plan table: no
  // DESCRIBE says that, so the statement stays as written.
  const bool plan_for = explain && at_hana_plan_for(p);
  if (explain && !plan_for && check_next_word(p, "PLAN")) return collect_raw_statement(p, p.index);
  ast::Describe describe;
  const std::size_t head = p.index;
  describe.leading_comments = p.tokens[p.index++].comments();
  if (plan_for) p.index += 2;
  bool analyze_option = false;
  if (explain && explain_option_dialect(p) && at_option_list(p)) TRY_VOID(parse_explain_options(p, describe, analyze_option));
  if (match_word(p, "EXTENDED")) {
    describe.extended = true;
  } else if (match_word(p, "FORMATTED")) {
    describe.formatted = true;
  } else {
    describe.style = parse_style(p);
  }
  if (analyze_option && !describe.style) describe.style = "ANALYZE";
  if (explain && explain_format_dialect(p)) parse_explain_format(p, describe);
  describe.kind = parse_object_kind(p);
  // Spark and Hive also write the modifier after TABLE (a name must still follow it).
  const bool modifier_then_name = p.peek() && is_name_kind(p.peek()->token_type);
  if (describe.kind && !describe.extended && !describe.formatted && !describe.style && modifier_then_name) {
    if (match_word(p, "EXTENDED")) describe.extended = true;
    else if (match_word(p, "FORMATTED")) describe.formatted = true;
  }
  // The comments after the words before a query are the query's, written before it, where they
  // read back (EXPLAIN ANALYZE /* c */ SELECT 1).
  if (p.text_has_comments && !p.at_end() && at_explained_statement(p)) {
    std::vector<std::size_t> words(p.index - head);
    std::iota(words.begin(), words.end(), head);
    carry_trailing_comments_forward(p, words);
  }
  const std::size_t target_start = p.index;
  describe.target = TRY(parse_target(p));
  // Only the MySQL family's EXPLAIN takes a table (and lists its columns); elsewhere it takes a
  // statement.
  if (explain && describe.target->kind() == Kind::Table &&
      !p.is_any(DialectType::MySQL, DialectType::TiDB, DialectType::SingleStore, DialectType::Generic)) {
    p.index = target_start;
    return std::unexpected(make_parse_error(p, "Expected a statement to EXPLAIN"));
  }
  // Only a query has a plan (MySQL's EXPLAIN t lists columns); MySQL's DESCRIBE of a query is its EXPLAIN.
  describe.explain = describe.target->kind() != Kind::Table &&
                     (explain || p.is_any(DialectType::MySQL, DialectType::TiDB, DialectType::SingleStore));
  if ((describe.kind == "FUNCTION" || describe.kind == "PROCEDURE") && p.at(TT::LParen))
    describe.params = TRY(parse_parameter_types(p));
  if (p.at(TT::Partition)) describe.partition = TRY(parse_partition_values(p));
  if (p.at(TT::As) && p.peek() && word_equals(p.peek()->text_view(), "JSON")) {
    p.index += 2;
    describe.as_json = true;
  }
  TRY_VOID(parse_properties(p, describe));
  return ast::make_node(Kind::Describe, std::move(describe));
}

}  // namespace trelvane::parser
