// Operand forms led by a word or keyword that the name and call reader would otherwise take:
// HANA's reserved expressions, APPROXIMATE aggregates, CONNECT_BY_ROOT, character-set
// introducers, VARIADIC, LAMBDA, TIMESTAMP and DATETIME, BINARY casts, keyword qualifiers and
// calls, the CURRENT_* keywords, typed-literal words, NEXT VALUE FOR and reserved words read as
// columns. Each returns null, consuming nothing, where its form does not stand.
#pragma once

#include "parser/core/parser.h"
#include "parser/core/token_cursor.h"

namespace trelvane::parser {

// Forms tested before any token switch: HANA reserved expressions, APPROXIMATE,
// CONNECT_BY_ROOT, introducers (MySQL family), VARIADIC (PostgreSQL, Redshift) and
// PostgreSQL's COLLATION FOR (x).
Result<ExprPtr> parse_leading_word_form(Parser& p);
// Whether one of those may start at the cursor: inline, the common operand fails it at once.
inline bool may_begin_leading_word_form(const Parser& p) noexcept {
  if (p.is(DialectType::HANA)) return true;
  const TT t = p.current_type();
  if (t != TT::Var && t != TT::Identifier) return false;
  const std::string_view text = p.current_text();
  if (t == TT::Var && (word_equals(text, "APPROXIMATE") || word_equals(text, "CONNECT_BY_ROOT"))) return true;
  if (text.starts_with('_'))
    return p.is_any(DialectType::MySQL, DialectType::Doris, DialectType::StarRocks, DialectType::SingleStore);
  if (t != TT::Var || !p.is_any(DialectType::PostgreSQL, DialectType::Redshift)) return false;
  return word_equals(text, "VARIADIC") ||
         (p.is(DialectType::PostgreSQL) && word_equals(text, "COLLATION") && p.peek_is(1, TT::For) &&
          p.peek_is(2, TT::LParen));
}

// The error of a CURRENT_DATE, CURRENT_TIME or CURRENT_TIMESTAMP call with an argument where the
// dialect's takes none.
Result<void> refuse_current_precision(const Parser& p, const ast::Function& call);

// LAMBDA x, y : body; null in ClickHouse.
Result<ExprPtr> parse_lambda(Parser& p);
// The TIMESTAMP and DATETIME keyword tokens: literals, casts, types, calls or columns.
Result<ExprPtr> parse_timestamp_keyword(Parser& p);
Result<ExprPtr> parse_datetime_keyword(Parser& p);

// BINARY casts, CASE./TOP. qualifiers, RLIKE(...)/INSERT(...) calls, CURRENT_* keywords and
// NUMERIC '1.5' words, tried before names.
Result<ExprPtr> parse_keyword_form(Parser& p);
// Whether a name token at the cursor may begin one of those (BINARY x, NUMERIC '1.5'); keyword
// tokens always go through parse_keyword_form.
inline bool name_may_begin_keyword_form(const Parser& p) noexcept {
  return p.peek_is(1, TT::String) || (p.at(TT::Var) && word_equals(p.current_text(), "BINARY"));
}
// After names: NEXT VALUE FOR, ClickHouse EXCEPT and FROM as names, reserved words as columns.
Result<ExprPtr> parse_non_name_keyword_form(Parser& p);
// LEFT.x and the like, and NEXT(...); null otherwise.
Result<ExprPtr> parse_qualifier_keyword_form(Parser& p);

}  // namespace trelvane::parser
