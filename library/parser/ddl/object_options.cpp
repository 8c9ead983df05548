// Option clauses of tables and views kept as text: the Snowflake object options (TARGET_LAG,
// WAREHOUSE, FILE_FORMAT, ...), the row access policy, BigQuery PARTITION BY expressions and
// CREATE TAG.
#include "parser/core/names.h"
#include "parser/core/token_cursor.h"
#include "parser/ddl/ddl_readers.h"
#include "parser/expressions/expression.h"

namespace trelvane::parser {
namespace {

// Words compared with the token's text, for options that arrive as ordinary names. WAREHOUSE is
// not listed because it has a token type of its own, which at_snowflake_option tests separately.
constexpr std::string_view kSnowflakeOptionWords[] = {
    "TARGET_LAG",    "CHANGE_TRACKING", "DATA_RETENTION_TIME_IN_DAYS", "CATALOG",   "EXTERNAL_VOLUME",
    "BASE_LOCATION", "REFRESH_MODE",    "INITIALIZE",                  "LOCATION",  "PARTITION",
    "PARTITION_TYPE", "FILE_FORMAT",    "AUTO_REFRESH",
};

bool at_snowflake_option(const Parser& p) noexcept {
  if (p.at(TT::Warehouse)) return true;
  // A quoted name is excluded here, so "CATALOG" in quotes doesn't start an option.
  if (!p.at(TT::Identifier) && !p.at(TT::Var)) return false;
  for (std::string_view word : kSnowflakeOptionWords)
    if (word_equals(p.current_text(), word)) return true;
  return false;
}

bool at_keyword(const Parser& p) noexcept { return is_unreserved_keyword_token(p) || current_token_is_keyword(p); }

// Returns the value as SQL text, with quotes put back where the token had lost them. The cursor
// moves past the value on success; a token that can't be a value is an error.
Result<std::string> parse_snowflake_option_value(Parser& p) {
  if (p.at_end()) return std::unexpected(make_parse_error(p, "Expected Snowflake table option value"));
  const SourceToken& t = *p.current();
  switch (t.token_type) {
    case TT::LParen: {
      // The start is taken before the "(" is passed, so the stored text includes both parentheses.
      const std::size_t start = p.index++;
      skip_balanced_group(p);
      if (!p.at_end()) ++p.index;
      return join_token_texts(p, start, p.index);
    }
    case TT::String: ++p.index; return single_quoted(t.text_view());
    case TT::QuotedIdentifier: {
      ++p.index;
      std::string out = "\"";
      for (char c : t.text_view()) out += c == '"' ? std::string("\"\"") : std::string(1, c);
      return out + "\"";
    }
    case TT::Number: case TT::Identifier: case TT::Var: ++p.index; return std::string(t.text_view());
    default:
      if (at_keyword(p)) {
        ++p.index;
        return std::string(t.text_view());
      }
      return std::unexpected(make_parse_error(p, "Expected Snowflake table option value"));
  }
}

}  // namespace

// Collects options until a token that starts none. The "=" may be left out when a value follows
// directly, so TARGET_LAG = '1 minute' and TARGET_LAG '1 minute' both give the key TARGET_LAG with
// the value '1 minute', its quotes included.
Result<TextPairs> parse_snowflake_object_options(Parser& p) {
  TextPairs options;
  while (at_snowflake_option(p)) {
    const std::size_t key_at = p.index;
    std::string key(p.tokens[p.index++].text_view());
    const TT t = p.current_type();
    const bool value_follows = !p.at_end() && (is_name_kind(t) || t == TT::String || t == TT::Number || at_keyword(p));
    if (!value_follows && !p.consume(TT::Eq)) {
      // The word had neither a value nor "=" after it, so it isn't an option here. The cursor goes
      // back onto it and the options read so far are kept.
      p.index = key_at;
      break;
    }
    // Past this point the word counts as an option, so a bad value, for example nothing after "=",
    // fails the whole parse instead of ending the list.
    options.emplace_back(std::move(key), TRY(parse_snowflake_option_value(p)));
  }
  return options;
}

// Keeps the policy's name and arguments as joined token text, without interpreting them. An empty
// optional means there is no such clause.
std::optional<std::string> parse_row_access_policy(Parser& p) {
  const std::size_t start = p.index;
  p.consume(TT::With);
  if (!match_keyword_sequence(p, {"ROW", "ACCESS", "POLICY"})) {
    // WITH may already have been consumed and can belong to another clause, so the cursor is put
    // back before it.
    p.index = start;
    return std::nullopt;
  }
  const std::size_t from = p.index;
  int depth = 0;
  while (!p.at_end()) {
    const TT t = p.current_type();
    // The words that begin the next clause count only outside parentheses. In p ON (options), the
    // column options is inside a group and doesn't end the text.
    if (depth == 0 && (t == TT::Semicolon || t == TT::Comment || t == TT::As || t == TT::Refresh || check_word(p, "TAG") ||
                       check_word(p, "OPTIONS") || check_word(p, "BUILD") || check_word(p, "SECURITY") ||
                       check_keyword_text_sequence(p, {"AUTO", "REFRESH"}) || check_keyword_text_sequence(p, {"COPY", "GRANTS"})))
      break;
    if (t == TT::LParen) ++depth;
    if (t == TT::RParen && depth > 0) --depth;
    ++p.index;
  }
  if (p.index == from) return std::string("ROW ACCESS POLICY");
  return "ROW ACCESS POLICY " + join_token_texts(p, from, p.index);
}

// Gives a null pointer, not an error, when the clause is absent or can't be read as expressions,
// and the cursor is then back where it began.
Result<ExprPtr> parse_partition_by_expressions(Parser& p) {
  const std::size_t start = p.index;
  // The lexer may deliver PARTITION BY as one token or as two; the empty body is right because the
  // test has already consumed the single one.
  if (p.consume(TT::PartitionBy)) {
  } else if (p.at(TT::Partition) && p.peek_is(1, TT::By)) {
    p.index += 2;
  } else {
    return ExprPtr{};
  }
  ast::PartitionByProperty property;
  // The stop tokens are tested again after each comma, so a trailing comma before CLUSTER, AS or
  // OPTIONS ends the list without an error.
  while (!p.at_end() && !p.at(TT::RParen) && !p.at(TT::Semicolon) && !p.at(TT::Cluster) && !p.at(TT::As) &&
         !check_word(p, "OPTIONS")) {
    auto item = parse_ternary_grown(p);
    // The item's own error is dropped on purpose of the return contract above: the caller sees
    // only null and an unmoved cursor.
    if (!item) {
      p.index = start;
      return ExprPtr{};
    }
    property.expressions.push_back(std::move(*item));
    if (!p.consume(TT::Comma)) break;
  }
  if (property.expressions.empty()) {
    p.index = start;
    return ExprPtr{};
  }
  return ast::make_node(Kind::PartitionByProperty, std::move(property));
}

// CREATE [OR REPLACE] TAG ... kept whole as text; the cursor on TAG.
ExprPtr parse_create_tag(Parser& p, bool or_replace) {
  // Steps over TAG itself, because the returned text begins with a fixed head that already
  // contains it. The semicolon is left for the caller.
  const std::size_t start = ++p.index;
  while (!p.at_end() && !p.at(TT::Semicolon)) ++p.index;
  return make_raw(std::string(or_replace ? "CREATE OR REPLACE TAG " : "CREATE TAG ") + join_token_texts(p, start, p.index));
}

}  // namespace trelvane::parser
