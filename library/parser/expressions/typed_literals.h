// Operands that begin with a prefix or a type word: @x and @(..) (absolute value), Oracle
// PRIOR, typed literals such as INET '10.0.0.1' and, in the generic dialect, INT 5.
#pragma once

#include "parser/core/parser.h"
#include "parser/core/token_cursor.h"

namespace trelvane::parser {

// The forms behind the checks of the two entries below, out of line so that the checks that
// turn most operands away inline into the operand level.
Result<ExprPtr> parse_prefix_form(Parser& p);
Result<ExprPtr> parse_typed_literal_before_value(Parser& p, const SourceToken& next);

// PostgreSQL reads any type before a string as the string cast to that type: int4 '42', timetz
// '10:00+02', double precision '0.5', the user's own mood 'ok'. The cursor on the type's first
// word; null, the cursor back there, when no string follows the type.
Result<ExprPtr> parse_postgres_typed_literal(Parser& p);

// @ and PRIOR forms, complete (no :: suffixes follow them). Null: none stands here, nothing
// consumed.
// Whether a prefix form may stand here: only @, PRIOR and (in PostgreSQL and DuckDB) a word
// written with @ begin one.
[[gnu::always_inline]] inline bool may_begin_prefix_operand(const Parser& p) noexcept {
  const SourceToken* t = p.current();
  if (!t) return false;
  // is() rather than is_any(), which the compiler may leave as a call: every name passes here.
  const bool at_word = t->token_type == TT::Var && (p.is(DialectType::PostgreSQL) || p.is(DialectType::DuckDB)) &&
                       t->text_view().starts_with('@');
  return t->token_type == TT::DAt || t->token_type == TT::Prior || at_word;
}
inline Result<ExprPtr> parse_prefix_operand(Parser& p) {
  if (!may_begin_prefix_operand(p)) return ExprPtr{};
  return parse_prefix_form(p);
}

// A type word followed by its literal, before the :: suffixes. Null: none stands here,
// nothing consumed.
// Whether a typed literal may stand here: the token after a type word is a string or number.
inline bool may_begin_typed_literal(const Parser& p) noexcept {
  const SourceToken* next = p.peek();
  if (!next) return false;
  if (next->token_type == TT::String || next->token_type == TT::Number) return true;
  // BigQuery's RANGE<DATE> '[2024-01-01, 2024-02-01)'.
  if (next->token_type == TT::Lt) return p.is(DialectType::BigQuery) && word_equals(p.current()->text_view(), "RANGE");
  // PostgreSQL's types of two words: DOUBLE PRECISION '0.5'.
  return p.is(DialectType::PostgreSQL) && is_word_kind(next->token_type) && p.peek_is(2, TT::String);
}
inline Result<ExprPtr> parse_typed_literal(Parser& p) {
  // Most operands are followed by neither; this keeps the word lookups off the common path.
  if (!may_begin_typed_literal(p)) return ExprPtr{};
  return parse_typed_literal_before_value(p, *p.peek());
}

}  // namespace trelvane::parser
