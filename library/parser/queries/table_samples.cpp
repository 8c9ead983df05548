// Sampling clauses. The query form and the table-factor form share the method words, the
// bucket form and the size with its unit; the query form also takes USING SAMPLE and needs no
// parentheses, the table form has ClickHouse's and Teradata's SAMPLE without them.
#include "parser/queries/table_suffixes.h"

#include <algorithm>
#include <string_view>

#include "core/node_shapes.h"
#include "parser/core/token_cursor.h"
#include "parser/expressions/expression.h"

namespace trelvane::parser {
namespace {

using Method = ast::SampleMethod;

// ROW, BERNOULLI, SYSTEM, BLOCK or RESERVOIR before the size; absent when none is written.
std::optional<Method> parse_method_word(Parser& p) {
  switch (p.current_type()) {
    case TT::Row: ++p.index; return Method::Row;
    case TT::Bernoulli: ++p.index; return Method::Bernoulli;
    case TT::System: ++p.index; return Method::System;
    case TT::Block: ++p.index; return Method::Block;
    default: break;
  }
  if (check_word(p, "RESERVOIR")) {
    ++p.index;
    return Method::Reservoir;
  }
  return std::nullopt;
}

// BUCKET n [OUT] [OF] d [ON field], the cursor after BUCKET.
Result<ast::Sample> parse_bucket(Parser& p) {
  ast::Sample s;
  s.method = Method::Bucket;
  s.explicit_method = true;
  s.bucket_numerator = TRY(parse_guarded_operand(p));
  match_word(p, "OUT");
  p.consume(TT::Of);
  s.bucket_denominator = TRY(parse_guarded_operand(p));
  if (p.consume(TT::On)) s.bucket_field = TRY(parse_guarded_operand(p));
  s.size = s.bucket_numerator;  // a copy
  return s;
}

// Hive's and Spark's byte length (100M, 2G): one word of digits and a unit letter, no column.
bool at_byte_length(const Parser& p) {
  if (!p.is_any(DialectType::Hive, DialectType::Spark, DialectType::Databricks) || p.at_end() ||
      p.current_type() == TT::QuotedIdentifier || !p.peek_is(1, TT::RParen))
    return false;
  const std::string_view text = p.current_text();
  if (text.size() < 2 || std::string_view("bBkKmMgG").find(text.back()) == std::string_view::npos) return false;
  return std::ranges::all_of(text.substr(0, text.size() - 1), [](char c) { return c >= '0' && c <= '9'; });
}

// The size with its ROWS or PERCENT unit; without a method word the unit chooses it. A byte
// length is kept as its text.
Result<void> parse_size_and_unit(Parser& p, ast::Sample& s, bool method_given, bool any_percent_token) {
  if (at_byte_length(p)) {
    s.size = ast::make_node(Kind::Var, ast::Var{std::string(p.tokens[p.index++].text_view())});
    return {};
  }
  s.size = TRY(parse_unary_expression(p));
  if (p.consume(TT::Rows)) {
    s.unit_after_size = true;
    if (!method_given) s.method = Method::Row;
  } else if (p.at(TT::Percent) && (any_percent_token || check_token_text(p, "PERCENT") || p.current_text() == "%")) {
    ++p.index;
    s.unit_after_size = true;
    s.is_percent = true;
    if (!method_given) s.method = Method::Percent;
  }
  return {};
}

// SEED (expr) or REPEATABLE (expr); nothing without either word.
template <class ReadSeed>
Result<void> parse_seed_clause(Parser& p, ast::Sample& s, ReadSeed&& read_seed) {
  const bool seed_word = check_token_text(p, "SEED");
  if (!match_any_keyword_text(p, {"SEED", "REPEATABLE"})) return {};
  s.use_seed_keyword = seed_word;
  TRY(expect_token(p, TT::LParen));
  s.seed = TRY(read_seed());
  TRY(expect_token(p, TT::RParen));
  return {};
}

// USING SAMPLE n (method [, seed]).
Result<void> parse_using_sample_options(Parser& p, ast::Sample& s) {
  ++p.index;
  if (p.consume(TT::Bernoulli) || match_word(p, "BERNOULLI")) {
    s.method = Method::Bernoulli;
  } else if (p.consume(TT::System) || match_word(p, "SYSTEM")) {
    s.method = Method::System;
  } else if (match_word(p, "RESERVOIR")) {
    s.method = Method::Reservoir;
  }
  if (p.consume(TT::Comma)) s.seed = TRY(parse_ternary_grown(p));
  TRY(expect_token(p, TT::RParen));
  return {};
}

// ClickHouse SAMPLE n [OFFSET m], without parentheses.
Result<ast::Sample> parse_clickhouse_sample(Parser& p) {
  ast::Sample s;
  s.use_sample_keyword = true;
  s.size = TRY(parse_ternary_grown(p));
  if (p.consume(TT::Offset)) s.offset = TRY(parse_ternary_grown(p));
  return s;
}

// Teradata SAMPLE n [, m ...]: several sizes make a Tuple. Its sizes take no unit and no
// parentheses of the clause's own: SAMPLE (10) is a count of ten rows, as SAMPLE 10 is.
Result<ast::Sample> parse_teradata_sample(Parser& p) {
  ast::Sample s;
  s.use_sample_keyword = true;
  s.method = Method::Percent;
  std::vector<ExprPtr> sizes;
  do sizes.push_back(strip_parens(TRY(parse_unary_expression(p))));
  while (p.consume(TT::Comma));
  if (sizes.size() == 1) {
    s.size = std::move(sizes.front());
  } else {
    s.size = ast::make_node(Kind::Tuple, ast::Tuple{std::move(sizes)});
  }
  return s;
}

}  // namespace

Result<std::optional<ast::Sample>> parse_query_sample(Parser& p) {
  ast::Sample s;
  if (p.consume(TT::TableSample)) {
  } else if (p.consume(TT::Sample)) {
    s.use_sample_keyword = true;
  } else if (p.at(TT::Using) && p.peek_is(1, TT::Sample)) {
    p.index += 2;
    s.use_sample_keyword = s.is_using_sample = true;
  } else {
    return std::nullopt;
  }
  const std::optional<Method> method = parse_method_word(p);
  const bool parenthesized = p.consume(TT::LParen);
  if (match_word(p, "BUCKET")) {
    ast::Sample bucket = TRY(parse_bucket(p));
    bucket.use_sample_keyword = s.use_sample_keyword;
    bucket.is_using_sample = s.is_using_sample;
    if (parenthesized) TRY(expect_token(p, TT::RParen));
    return bucket;
  }
  s.method = method.value_or(Method::Bernoulli);
  TRY_VOID(parse_size_and_unit(p, s, method.has_value(), true));
  if (parenthesized) TRY(expect_token(p, TT::RParen));
  if (s.is_using_sample && p.at(TT::LParen)) {
    TRY_VOID(parse_using_sample_options(p, s));
  } else {
    TRY_VOID(parse_seed_clause(p, s, [&] { return parse_ternary_grown(p); }));
    if (s.is_using_sample && !method && !s.unit_after_size) s.method = Method::Reservoir;
  }
  if (s.is_using_sample && !method && s.unit_after_size) {
    if (s.method == Method::Percent) s.method = Method::System;
    if (s.method == Method::Row) s.method = Method::Reservoir;
  }
  s.explicit_method = s.method_before_size = true;
  return s;
}

Result<std::optional<ast::Sample>> parse_table_sample(Parser& p) {
  ast::Sample s;
  if (p.consume(TT::TableSample)) {
  } else if (p.consume(TT::Sample)) {
    s.use_sample_keyword = true;
    if (p.is(DialectType::ClickHouse) && !p.at(TT::LParen)) return parse_clickhouse_sample(p);
    if (p.is(DialectType::Teradata)) return parse_teradata_sample(p);
  } else {
    return std::nullopt;
  }
  const std::optional<Method> method = parse_method_word(p);
  // MySQL's and StarRocks' writers write the size without parentheses, which reads back there;
  // DuckDB's TABLESAMPLE 10% takes it so, as its USING SAMPLE does.
  const bool duckdb = p.is(DialectType::DuckDB);
  const bool parenthesized = !(duckdb || p.is_any(DialectType::MySQL, DialectType::StarRocks)) || p.at(TT::LParen);
  if (parenthesized) TRY(expect_token(p, TT::LParen));
  if (match_word(p, "BUCKET")) {
    ast::Sample bucket = TRY(parse_bucket(p));
    bucket.use_sample_keyword = s.use_sample_keyword;
    if (parenthesized) TRY(expect_token(p, TT::RParen));
    return bucket;
  }
  s.method = method.value_or(Method::Bernoulli);
  TRY_VOID(parse_size_and_unit(p, s, method.has_value(), false));
  if (parenthesized) TRY(expect_token(p, TT::RParen));
  s.explicit_method = s.method_before_size = method.has_value();
  if (duckdb && !parenthesized) {
    // TABLESAMPLE 10% (bernoulli, 7): the method and seed after the size; a bare count is rows.
    if (!method && !s.unit_after_size) s.method = Method::Reservoir, s.explicit_method = s.method_before_size = true;
    if (p.at(TT::LParen)) {
      TRY_VOID(parse_using_sample_options(p, s));
      s.explicit_method = s.method_before_size = s.explicit_method || s.method != Method::Percent;
      return s;
    }
  }
  TRY_VOID(parse_seed_clause(p, s, [&] { return parse_expression(p); }));
  return s;
}

}  // namespace trelvane::parser
