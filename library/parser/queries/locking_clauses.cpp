// The clauses that close a SELECT: row locks (FOR UPDATE, FOR SHARE, FOR NO KEY UPDATE,
// FOR KEY SHARE, LOCK IN SHARE MODE) with their OF list and wait policy, and T-SQL's FOR XML
// and FOR JSON result shaping.
#include "parser/expressions/expression.h"
#include "parser/core/clause_readers.h"
#include "parser/core/names.h"
#include "parser/queries/select_clauses.h"
#include "parser/core/token_cursor.h"

namespace trelvane::parser {
namespace {

ExprPtr make_boolean(bool value) { return ast::make_node(Kind::Boolean, ast::BooleanLiteral{value}); }

// --- FOR XML / FOR JSON ---

ExprPtr make_query_option(std::string word, ExprPtr argument = nullptr) {
  // Every option has the same shape: the word as a Var in this_, and its parenthesized argument in
  // expression, which stays null for options without one.
  ast::QueryOption option;
  option.this_ = ast::make_node(Kind::Var, ast::Var{std::move(word)});
  option.expression = std::move(argument);
  return ast::make_node(Kind::QueryOption, std::move(option));
}

// PATH, RAW and ROOT take an optional ( [string] ).
Result<ExprPtr> parse_option_with_argument(Parser& p, std::string word) {
  ExprPtr argument;
  // The parentheses are optional, and so is the string inside them, so PATH and PATH () both give
  // a null argument. Once "(" is consumed, anything but a string and ")" is an error.
  if (p.consume(TT::LParen)) {
    argument = try_parse_string_literal(p);
    TRY(expect_token(p, TT::RParen));
  }
  return make_query_option(std::move(word), std::move(argument));
}

// One FOR XML option, or null when the token is none.
Result<ExprPtr> parse_for_xml_option(Parser& p) {
  if (match_word(p, "PATH")) return parse_option_with_argument(p, "PATH");
  if (match_word(p, "RAW")) return parse_option_with_argument(p, "RAW");
  if (match_word(p, "ROOT")) return parse_option_with_argument(p, "ROOT");
  if (match_word(p, "AUTO")) return make_query_option("AUTO");
  if (match_word(p, "EXPLICIT")) return make_query_option("EXPLICIT");
  // TYPE can arrive as its own token kind or as a plain word, so both forms are tried.
  if (p.consume(TT::Type) || match_word(p, "TYPE")) return make_query_option("TYPE");
  // BASE64 is looked for only once BINARY has been consumed; the pair becomes one option whose
  // text is BINARY BASE64, not two options.
  if (match_word(p, "BINARY")) return make_query_option(match_word(p, "BASE64") ? "BINARY BASE64" : "BINARY");
  if (match_word(p, "ELEMENTS")) {
    if (match_word(p, "XSINIL")) return make_query_option("ELEMENTS XSINIL");
    if (match_word(p, "ABSENT")) return make_query_option("ELEMENTS ABSENT");
    return make_query_option("ELEMENTS");
  }
  return ExprPtr{};
}

// ROOT alone takes an argument here. PATH is a bare word, unlike in FOR XML, so a "(" after it is
// left unread and ends the option list.
Result<ExprPtr> parse_for_json_option(Parser& p) {
  if (match_word(p, "ROOT")) return parse_option_with_argument(p, "ROOT");
  for (const char* word : {"PATH", "AUTO", "INCLUDE_NULL_VALUES", "WITHOUT_ARRAY_WRAPPER"})
    if (match_word(p, word)) return make_query_option(word);
  return ExprPtr{};
}

// Options separated by commas; a comma before a non-option stays consumed.
template <class ReadOption>
Result<std::vector<ExprPtr>> parse_result_options(Parser& p, ReadOption read_option) {
  std::vector<ExprPtr> options;
  // The first option is optional too: FOR XML with nothing after it yields an empty list, not an
  // error. PATH('r'), TYPE yields two entries in source order.
  do {
    ExprPtr option = TRY(read_option(p));
    if (!option) break;
    options.push_back(std::move(option));
  } while (p.consume(TT::Comma));
  return options;
}

// --- row locks ---

enum class LockStart : std::uint8_t { None, Update, Share, NoKeyUpdate, KeyShare, ForXml, ForJson, End };

// Only looks at the current token and the one after it and moves nothing; parse_lock_head or the
// caller's loop does the consuming. A FOR followed by any other word gives None and stays for
// whoever reads next.
LockStart lock_start(const Parser& p) {
  if (p.at(TT::For)) {
    // This test must come before the XML and JSON ones below. In HANA those two words give End, so
    // the loop stops with the cursor still on FOR instead of reading T-SQL options.
    if (p.is(DialectType::HANA) && (check_next_word(p, "JSON") || check_next_word(p, "XML"))) return LockStart::End;
    if (p.peek_is(1, TT::Update)) return LockStart::Update;
    if (check_next_word(p, "XML")) return LockStart::ForXml;
    if (check_next_word(p, "JSON")) return LockStart::ForJson;
    if (check_next_word(p, "SHARE")) return LockStart::Share;
    if (p.peek_is(1, TT::No)) return LockStart::NoKeyUpdate;
    if (p.peek_is(1, TT::Key)) return LockStart::KeyShare;
    return LockStart::None;
  }
  // LOCK IN shares its value with FOR SHARE; parse_lock_head tells them apart again by whether the
  // cursor is on FOR.
  if (check_word(p, "LOCK") && p.peek_is(1, TT::In)) return LockStart::Share;
  return LockStart::None;
}

// The words after the clause's start; false when they are missing (the loop then ends).
Result<bool> parse_lock_head(Parser& p, LockStart start, ast::Lock& lock) {
  // Taken before the cursor moves, because afterwards the first token can no longer be told. The
  // two tokens skipped are the ones lock_start checked: FOR UPDATE, FOR SHARE, FOR NO, FOR KEY or
  // LOCK IN.
  const bool lock_in = !p.at(TT::For);
  p.index += 2;
  switch (start) {
    case LockStart::Update: lock.update = make_boolean(true); return true;
    // A share lock sets neither update nor key. The two fields together encode the strength: FOR
    // UPDATE sets update, FOR KEY SHARE sets key, and FOR NO KEY UPDATE sets both.
    case LockStart::Share:
      if (lock_in) {
        // LOCK IN SHARE MODE; the trailing words are optional.
        if (match_word(p, "SHARE")) match_word(p, "MODE");
      } else if (p.is(DialectType::HANA) && !match_token_text(p, "LOCK")) {
        return std::unexpected(make_parse_error(p, "HANA requires FOR SHARE LOCK"));
      }
      return true;
    case LockStart::NoKeyUpdate:
      // FOR NO is already behind the cursor, so KEY UPDATE must come next. KEY is accepted as its
      // own token kind or as a plain word.
      if (!((p.at(TT::Key) || check_word(p, "KEY")) && p.peek_is(1, TT::Update))) return false;
      p.index += 2;
      lock.update = make_boolean(true);
      lock.key = make_boolean(true);
      return true;
    case LockStart::KeyShare:
      if (!match_word(p, "SHARE")) return false;
      lock.key = make_boolean(true);
      return true;
    default: return false;
  }
}

// lock.wait carries the whole wait policy: true for NOWAIT, the operand's expression for WAIT n,
// false for SKIP LOCKED. With none of these it is not assigned, so false must not be read as "no
// policy given".
Result<void> parse_lock_tail(Parser& p, ast::Lock& lock) {
  if (p.consume(TT::Of)) {
    // After OF at least one table is read, and each further one needs a comma before it.
    do lock.expressions.push_back(ast::make_node(Kind::Table, TRY(parse_table_ref(p))));
    while (p.consume(TT::Comma));
  }
  if (match_word(p, "NOWAIT")) {
    lock.wait = make_boolean(true);
  } else if (match_word(p, "WAIT")) {
    lock.wait = TRY(parse_guarded_operand(p));
  } else if (match_word(p, "SKIP") && match_word(p, "LOCKED")) {
    lock.wait = make_boolean(false);
  }
  // Read after the wait policy and independently of it, so in HANA both can be recorded on the
  // same lock.
  if (p.is(DialectType::HANA)) lock.ignore_locked = match_keyword_sequence(p, {"IGNORE", "LOCKED"});
  return {};
}

}  // namespace

// Each pass reads one clause, so FOR UPDATE OF a FOR SHARE OF b gives two locks in source order.
// The loop ends at the first token that starts no clause, and a query without any returns empty
// lists.
Result<LockingClauses> parse_locking_clauses(Parser& p) {
  LockingClauses clauses;
  for (;;) {
    const LockStart start = lock_start(p);
    // FOR XML or FOR JSON ends the group: locks read before it are kept in the result, and no lock
    // is looked for after its options.
    if (start == LockStart::ForXml || start == LockStart::ForJson) {
      p.index += 2;
      auto& options = start == LockStart::ForXml ? clauses.for_xml : clauses.for_json;
      options = start == LockStart::ForXml ? TRY(parse_result_options(p, parse_for_xml_option))
                                           : TRY(parse_result_options(p, parse_for_json_option));
      return clauses;
    }
    if (start == LockStart::None || start == LockStart::End) return clauses;
    ast::Lock lock;
    // An incomplete head drops only the lock being built; those already in clauses are still
    // returned.
    if (!TRY(parse_lock_head(p, start, lock))) return clauses;
    TRY_VOID(parse_lock_tail(p, lock));
    clauses.locks.push_back(std::move(lock));
  }
}

}  // namespace trelvane::parser
