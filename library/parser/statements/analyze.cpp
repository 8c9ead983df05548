// ANALYZE: option words, the target (TABLE, INDEX, TABLES FROM/IN, DATABASE, CLUSTER, LOCAL or a
// bare name), a column list, PARTITION, WITH SYNC/ASYNC MODE, one inner clause (COMPUTE
// STATISTICS, DELETE STATISTICS, histograms, ALL/PREDICATE COLUMNS) and property lists.
#include "parser/core/names.h"
#include "parser/core/token_cursor.h"
#include "parser/expressions/expression.h"
#include "parser/statements/statement_clauses.h"
#include "parser/statements/statements.h"
#include "parser/core/clause_readers.h"
#include "parser/ddl/ddl.h"

namespace trelvane::parser {
namespace {

// Returns null and leaves the cursor alone when no number stands here.
ExprPtr try_number(Parser& p) {
  if (!p.at(TT::Number)) return nullptr;
  return make_number_literal(std::string(p.tokens[p.index++].text_view()));
}

// Dereferences the previous token, so at least one must have been consumed. Callers use it to get
// back the word just matched in upper case, whatever its spelling in the source; it must run
// before the next match moves the cursor on.
std::string previous_upper(const Parser& p) { return ascii_upper(p.previous()->text_view()); }

// Columns read as simple operands, separated by commas.
Result<std::vector<ExprPtr>> parse_column_list(Parser& p) {
  std::vector<ExprPtr> columns;
  // At least one column is required, and a comma must be followed by another one.
  do columns.push_back(TRY(parse_guarded_operand(p)));
  while (p.consume(TT::Comma));
  return columns;
}

// COMPUTE [DELTA] STATISTICS [NOSCAN | FOR ALL COLUMNS | FOR COLUMNS c, ... | SAMPLE n [PERCENT]]
Result<ExprPtr> try_parse_compute_statistics(Parser& p) {
  ast::AnalyzeStatistics statistics;
  // The dispatcher has already stepped over COMPUTE, so the previous token is that word until
  // DELTA or STATISTICS is matched.
  statistics.kind = previous_upper(p);
  if (match_keyword_sequence(p, {"DELTA"})) statistics.option = identifier_node("DELTA");
  // DELTA may already be consumed at this point. Returning null is still fine because
  // try_parse_inner_clause puts the cursor back before COMPUTE.
  if (!match_keyword_sequence(p, {"STATISTICS"})) return nullptr;
  if (match_keyword_sequence(p, {"NOSCAN"})) {
    statistics.this_ = identifier_node("NOSCAN");
  } else if (p.at(TT::For) && check_keyword_text_sequence(p, {"FOR", "ALL", "COLUMNS"})) {
    // check_keyword_text_sequence only looks ahead, so the three words are skipped by hand.
    p.index += 3;
    statistics.this_ = identifier_node("FOR ALL COLUMNS");
  } else if (p.at(TT::For) && check_keyword_text_sequence(p, {"FOR", "COLUMNS"})) {
    p.index += 2;
    statistics.this_ = identifier_node("FOR COLUMNS");
    statistics.expressions = TRY(parse_column_list(p));
  } else if (check_keyword_text_sequence(p, {"SAMPLE"}) && p.peek_is(1, TT::Number)) {
    ++p.index;
    ast::AnalyzeSample sample;
    // The lookahead has confirmed a number, so the result is not null. SAMPLE 10 PERCENT stores 10
    // with kind PERCENT; SAMPLE 10 leaves kind unset.
    sample.sample = try_number(p);
    if (p.consume(TT::Percent)) sample.kind = "PERCENT";
    statistics.expressions.push_back(ast::make_node(Kind::AnalyzeSample, std::move(sample)));
  }
  return ast::make_node(Kind::AnalyzeStatistics, std::move(statistics));
}

// WITH SYNC|ASYNC MODE and WITH n BUCKETS after a histogram.
std::optional<std::string> parse_histogram_with(Parser& p) {
  std::optional<std::string> mode, buckets;
  auto read_buckets = [&] {
    // Needs the cursor on the number, after WITH. It consumes the number and BUCKETS together or
    // neither.
    if (p.at(TT::Number) && p.peek() && word_equals(p.peek()->text_view(), "BUCKETS")) {
      buckets = "WITH " + std::string(p.tokens[p.index].text_view()) + " BUCKETS";
      p.index += 2;
    }
  };
  if (!p.at(TT::With)) return std::nullopt;
  if (check_keyword_text_sequence(p, {"WITH", "SYNC", "MODE"}) || check_keyword_text_sequence(p, {"WITH", "ASYNC", "MODE"})) {
    // The token after WITH is SYNC or ASYNC, as the condition has just checked.
    mode = "WITH " + ascii_upper(p.tokens[p.index + 1].text_view()) + " MODE";
    p.index += 3;
    // A second WITH is taken only in front of a number, so that a WITH belonging to something
    // else, such as a property list, stays unread.
    if (p.at(TT::With) && p.peek_is(1, TT::Number)) {
      ++p.index;
      read_buckets();
    }
  } else if (p.peek_is(1, TT::Number)) {
    ++p.index;
    read_buckets();
  }
  // Both parts are joined into one text: with async mode with 32 buckets becomes WITH ASYNC MODE
  // WITH 32 BUCKETS.
  if (mode && buckets) return *mode + " " + *buckets;
  return mode ? mode : buckets;
}

// UPDATE|DROP HISTOGRAM ON c, ... [USING DATA 'json'] [WITH ...] [MANUAL|AUTO UPDATE]
Result<ExprPtr> try_parse_histogram(Parser& p) {
  ast::AnalyzeHistogram histogram;
  // Shared by UPDATE and DROP, so the word is read back from the previous token, before HISTOGRAM
  // ON is matched.
  histogram.this_ = identifier_node(previous_upper(p));
  if (!match_keyword_sequence(p, {"HISTOGRAM", "ON"})) return nullptr;
  histogram.expressions = TRY(parse_column_list(p));
  if (match_keyword_sequence(p, {"USING", "DATA"})) {
    std::string text = "USING DATA";
    // The literal is rendered with its quotes and appended, so a single identifier node carries
    // the whole phrase.
    if (p.at(TT::String)) text += " " + render_quoted_token(p, p.tokens[p.index++]);
    histogram.expression = identifier_node(std::move(text));
  }
  if (std::optional<std::string> with = parse_histogram_with(p)) histogram.expression = identifier_node(std::move(*with));
  // MANUAL or AUTO counts only with UPDATE behind it; otherwise neither word is consumed.
  if ((check_token_text(p, "MANUAL") || check_token_text(p, "AUTO")) && p.peek_is(1, TT::Update)) {
    histogram.update_options = identifier_node(ascii_upper(p.current_text()));
    p.index += 2;
  }
  return ast::make_node(Kind::AnalyzeHistogram, std::move(histogram));
}

// DELETE [SYSTEM] STATISTICS
Result<ExprPtr> try_parse_delete_statistics(Parser& p) {
  ast::AnalyzeDelete deleted;
  // The longer spelling goes first. With plain STATISTICS, kind stays unset, which tells the two
  // forms apart.
  if (match_keyword_sequence(p, {"SYSTEM", "STATISTICS"})) {
    deleted.kind = "SYSTEM";
  } else if (!match_keyword_sequence(p, {"STATISTICS"})) {
    return nullptr;
  }
  return ast::make_node(Kind::AnalyzeDelete, std::move(deleted));
}

// ALL COLUMNS or PREDICATE COLUMNS
Result<ExprPtr> try_parse_columns_option(Parser& p) {
  // Saved before the match, since afterwards the previous token would be COLUMNS.
  const std::string word = previous_upper(p);
  if (!match_keyword_sequence(p, {"COLUMNS"})) return nullptr;
  return identifier_node(word + " COLUMNS");
}

using InnerClause = Result<ExprPtr> (*)(Parser&);
// A row's parser starts just after its word. It returns null when the clause turns out not to be
// there, which makes the dispatcher rewind, and an error when the clause has begun but is
// malformed.
struct InnerClauseRow {
  std::string_view word;
  InnerClause parse;
};

// The words are distinct, so row order does not matter. Parsers listed under two words recover the
// actual one through previous_upper.
constexpr InnerClauseRow kInnerClauses[] = {
    {"COMPUTE", try_parse_compute_statistics}, {"DELETE", try_parse_delete_statistics}, {"VALIDATE", parse_analyze_validate},
    {"LIST", parse_list_chained_rows},         {"DROP", try_parse_histogram},           {"UPDATE", try_parse_histogram},
    {"ALL", try_parse_columns_option},         {"PREDICATE", try_parse_columns_option},
};

// The first inner clause whose word stands here; its word stays unread when the rest of the
// clause does not follow.
Result<ExprPtr> try_parse_inner_clause(Parser& p) {
  for (const InnerClauseRow& row : kInnerClauses) {
    if (!check_token_text(p, row.word)) continue;
    const std::size_t start = p.index++;
    ExprPtr clause = TRY(row.parse(p));
    // This keeps such words usable as names: in ANALYZE compute no STATISTICS follows, the cursor
    // returns to compute, and parse_target reads it as the target path.
    if (!clause) p.index = start;
    return clause;
  }
  return nullptr;
}

// ( key [= value], ... ). A string key stays a string in both lists: the WITH and PROPERTIES
// spellings are written for one another by target, and a quoted name would come back as one.
Result<std::vector<ExprPtr>> parse_property_list(Parser& p) {
  // The cursor must be on "(", which callers check. An empty list and a comma before ")" are both
  // accepted, because the loop tests for ")" before each key.
  ++p.index;
  std::vector<ExprPtr> properties;
  while (!p.at(TT::RParen)) {
    ExprPtr key;
    if (p.at(TT::String)) key = make_string_literal(std::string(p.tokens[p.index++].text_view()));
    else key = read_identifier_or_string(p);
    // With no readable key the loop ends, and the check for ")" below reports the error.
    if (!key) break;
    ast::Property property;
    property.this_ = std::move(key);
    // A key without "=" is valid and leaves value_ unset.
    if (p.consume(TT::Eq)) property.value_ = TRY(parse_guarded_operand(p));
    properties.push_back(ast::make_node(Kind::Property, std::move(property)));
    if (!p.consume(TT::Comma)) break;
  }
  TRY(expect_token(p, TT::RParen));
  return properties;
}

void parse_options(Parser& p, ast::Analyze& analyze) {
  // Options may come in any order and repeat; they are stored in the order written.
  while (match_any_keyword_text(p, {"VERBOSE", "SKIP_LOCKED", "BUFFER_USAGE_LIMIT", "FULL", "SAMPLE"})) {
    std::string option = previous_upper(p);
    // The limit and its number form one option, so BUFFER_USAGE_LIMIT 256 is stored as a single
    // identifier.
    if (option == "BUFFER_USAGE_LIMIT" && p.at(TT::Number)) option += " " + std::string(p.tokens[p.index++].text_view());
    analyze.options.push_back(identifier_node(std::move(option)));
  }
}

Result<void> parse_target(Parser& p, ast::Analyze& analyze) {
  if (p.at(TT::Table) || p.at(TT::Index)) {
    analyze.kind = ascii_upper(p.tokens[p.index++].text_view());
    analyze.this_ = TRY(parse_dotted_path(p));
  } else if (match_keyword_sequence(p, {"TABLES"})) {
    analyze.kind = "TABLES";
    if (p.at(TT::From) || p.at(TT::In)) {
      // TABLES FROM db stores kind TABLES FROM and db as the target. TABLES alone leaves this_
      // null, so parse_analyze reads no column list.
      analyze.kind = "TABLES " + ascii_upper(p.tokens[p.index++].text_view());
      analyze.this_ = identifier_node(TRY(expect_name_text(p)));
    }
  } else if (match_keyword_sequence(p, {"DATABASE"}) || match_keyword_sequence(p, {"CLUSTER"})) {
    analyze.kind = previous_upper(p);
    analyze.this_ = TRY(parse_dotted_path(p));
  } else if (match_any_keyword_text(p, {"LOCAL", "NO_WRITE_TO_BINLOG"})) {
    analyze.options.push_back(identifier_node(previous_upper(p)));
    // TABLE is optional after these words; without it kind stays unset and the path is read just
    // the same.
    if (p.consume(TT::Table)) analyze.kind = "TABLE";
    analyze.this_ = TRY(parse_dotted_path(p));
  } else if (ExprPtr clause = TRY(try_parse_inner_clause(p))) {
    // Inner clauses are tried before the bare name, or COMPUTE STATISTICS would have COMPUTE taken
    // as a table. This case leaves this_ null.
    analyze.expression = std::move(clause);
  } else {
    analyze.this_ = TRY(parse_dotted_path(p));
  }
  return {};
}

Result<void> parse_mode_or_properties(Parser& p, ast::Analyze& analyze) {
  if (match_keyword_sequence(p, {"WITH", "SYNC", "MODE"})) {
    analyze.mode = identifier_node("WITH SYNC MODE");
  } else if (match_keyword_sequence(p, {"WITH", "ASYNC", "MODE"})) {
    analyze.mode = identifier_node("WITH ASYNC MODE");
  } else if (p.at(TT::With) && p.peek_is(1, TT::LParen)) {
    // Steps over WITH so that the cursor is on the "(" that parse_property_list expects.
    ++p.index;
    analyze.properties = TRY(parse_property_list(p));
  }
  return {};
}

}  // namespace

Result<ExprPtr> parse_analyze(Parser& p) {
  ast::Analyze analyze;
  // A bare ANALYZE is complete, and parse_target would go on to demand a name.
  if (at_statement_end(p)) return ast::make_node(Kind::Analyze, std::move(analyze));
  parse_options(p, analyze);
  TRY_VOID(parse_target(p, analyze));
  // Columns belong to a target, so parentheses are read only if one was stored.
  if (analyze.this_ && p.consume(TT::LParen)) {
    do analyze.columns.push_back(TRY(parse_name(p)));
    while (p.consume(TT::Comma));
    TRY(expect_token(p, TT::RParen));
  }
  analyze.partition = TRY(try_parse_partition_clause(p));
  TRY_VOID(parse_mode_or_properties(p, analyze));
  // An inner clause found in place of the target is already stored and must not be overwritten.
  // Otherwise it is looked for here, after the partition and the mode, and null means there is
  // none.
  if (!analyze.expression) analyze.expression = TRY(try_parse_inner_clause(p));
  // PROPERTIES (Doris, StarRocks) or OPTIONS (BigQuery's spelling of the same list).
  if (analyze.properties.empty() && (check_token_text(p, "PROPERTIES") || check_token_text(p, "OPTIONS")) &&
      p.peek_is(1, TT::LParen)) {
    // Reached only while no properties are stored, so a filled WITH (...) list is not replaced by
    // a second one.
    ++p.index;
    analyze.properties = TRY(parse_property_list(p));
  }
  return ast::make_node(Kind::Analyze, std::move(analyze));
}

}  // namespace trelvane::parser
