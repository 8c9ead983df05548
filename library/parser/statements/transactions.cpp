// Transaction statements: BEGIN with its modes, name and WITH MARK, START TRANSACTION, COMMIT
// and the PostgreSQL END, ROLLBACK, and the T-SQL BEGIN TRY / BEGIN CATCH blocks, whose bodies
// are statement lists of their own.
#include <algorithm>

#include "parser/core/names.h"
#include "parser/core/statement.h"
#include "parser/core/token_cursor.h"
#include "parser/statements/statement_clauses.h"
#include "parser/statements/statements.h"

namespace trelvane::parser {
namespace {


// A name, or a keyword that may stand as one.
bool at_name_token(const Parser& p) noexcept { return !p.at_end() && (is_name_kind(p.current_type()) || is_unreserved_keyword_token(p)); }

ExprPtr take_name(Parser& p) { return identifier_node(std::string(p.tokens[p.index++].text_view())); }

// The words that open a transaction mode (ISOLATION LEVEL ..., READ ONLY, DEFERRABLE), never
// a transaction's name.
bool at_transaction_mode(const Parser& p) noexcept {
  return check_word(p, "ISOLATION") || check_word(p, "READ") || check_word(p, "DEFERRABLE");
}

// TRANSACTION, TRAN or WORK.
bool match_transaction_keyword(Parser& p) { return p.consume(TT::Transaction) || match_word(p, "TRAN") || match_word(p, "WORK"); }

// Runs of words separated by commas: "READ ONLY, ISOLATION LEVEL SERIALIZABLE", "NOT DEFERRABLE".
ExprPtr parse_transaction_modes(Parser& p) {
  std::string modes;
  while (at_name_token(p) || p.at(TT::Not)) {
    std::string run;
    while (at_name_token(p) || p.at(TT::Not)) {
      if (!run.empty()) run += ' ';
      run += p.tokens[p.index++].text_view();
    }
    if (!modes.empty()) modes += ", ";
    modes += run;
    if (!p.consume(TT::Comma)) break;
  }
  return modes.empty() ? nullptr : identifier_node(std::move(modes));
}

// AND [NO] CHAIN; null without AND.
ExprPtr parse_chain(Parser& p) {
  if (!p.consume(TT::And)) return nullptr;
  const bool chain = !p.consume(TT::No);
  match_word(p, "CHAIN");
  return boolean_node(chain);
}

// The comments after the word that opens a block and those before its END stand inside the
// block: its first statement and its last keep them, or they would be written after the block
// (BEGIN CATCH /* c */ SELECT 1 ... END CATCH /* c */).
void keep_block_edge_comments(SourceToken& opening, std::vector<SourceToken>& body, SourceToken& end) {
  if (opening.may_have_comments() && !opening.trailing_comments().empty()) {
    std::vector<std::string> leading(opening.trailing_comments().begin(), opening.trailing_comments().end());
    const auto first = body.front().comments();
    leading.insert(leading.end(), first.begin(), first.end());
    body.front().set_comments(std::move(leading));
    opening.set_trailing_comments({});
  }
  // The last statement's last token, not the ";" after it, which holds no comment.
  const auto last = std::ranges::find_if(body.rbegin(), body.rend(), [](const SourceToken& t) { return t.token_type != TT::Semicolon; });
  if (last != body.rend() && end.may_have_comments() && !end.comments().empty()) {
    std::vector<std::string> trailing(last->trailing_comments().begin(), last->trailing_comments().end());
    const auto before_end = end.comments();
    trailing.insert(trailing.end(), before_end.begin(), before_end.end());
    last->set_trailing_comments(std::move(trailing));
    end.set_comments({});
  }
}

// The statements of a BEGIN name ... END name block; the cursor after BEGIN name, left after
// END name. Nested blocks of the same name are part of the body.
Result<std::vector<ExprPtr>> parse_block_statements_until_end(Parser& p, std::string_view name) {
  const std::size_t start = p.index;
  std::size_t depth = 1;
  for (;;) {
    if (p.at_end() || p.at(TT::Eof)) return std::unexpected(make_parse_error(p, "Expected END " + std::string(name)));
    const SourceToken* next = p.peek();
    const bool named = next && word_equals(next->text_view(), name);
    if (named && p.at(TT::Begin)) {
      ++depth;
      p.index += 2;
    } else if (named && p.at(TT::End)) {
      p.index += 2;
      if (--depth == 0) break;
    } else {
      ++p.index;
    }
  }
  const std::size_t end = p.index - 2;
  if (end == start) return std::vector<ExprPtr>{};
  // The body is parsed as a statement list of its own, sharing the depth count.
  Parser body;
  body.options = p.options;
  body.tokens.assign(p.tokens.begin() + static_cast<std::ptrdiff_t>(start), p.tokens.begin() + static_cast<std::ptrdiff_t>(end));
  keep_block_edge_comments(p.tokens[start - 1], body.tokens, p.tokens[end]);
  body.token_count = body.tokens.size();
  body.source = p.source;
  body.guard_state = p.guard_state;
  return parse_all_statements(body);
}

ExprPtr try_catch(std::vector<ExprPtr> try_body, std::optional<std::vector<ExprPtr>> catch_body) {
  ast::TryCatch node;
  node.try_body = std::move(try_body);
  node.catch_body = std::move(catch_body);
  return ast::make_node(Kind::TryCatch, std::move(node));
}

// BEGIN TRY ... END TRY [BEGIN CATCH ... END CATCH]
Result<ExprPtr> parse_try_catch(Parser& p) {
  ++p.index;
  std::vector<ExprPtr> try_body = TRY(parse_block_statements_until_end(p, "TRY"));
  std::optional<std::vector<ExprPtr>> catch_body;
  if (p.at(TT::Begin) && p.peek() && word_equals(p.peek()->text_view(), "CATCH")) {
    p.index += 2;
    catch_body = TRY(parse_block_statements_until_end(p, "CATCH"));
  }
  return try_catch(std::move(try_body), std::move(catch_body));
}

// The words after BEGIN that keep it a transaction start.
bool at_transaction_begin(const Parser& p) noexcept {
  if (p.at_end() || p.at(TT::Semicolon) || p.at(TT::Transaction) || p.at(TT::Eof)) return true;
  for (std::string_view w : {"TRAN", "WORK", "DEFERRED", "IMMEDIATE", "EXCLUSIVE"})
    if (check_word(p, w)) return true;
  return false;
}

}  // namespace

Result<ExprPtr> parse_begin(Parser& p) {
  TRY(expect_token(p, TT::Begin));
  if (!at_transaction_begin(p)) {
    if (check_word(p, "TRY")) return parse_try_catch(p);
    if (match_word(p, "CATCH")) return try_catch({}, TRY(parse_block_statements_until_end(p, "CATCH")));
    return collect_rendered_command(p);
  }
  std::optional<std::string> mode;
  for (std::string_view w : {"DEFERRED", "IMMEDIATE", "EXCLUSIVE"}) {
    if (!check_word(p, w)) continue;
    mode = std::string(p.tokens[p.index++].text_view());
    break;
  }
  const bool keyword = match_transaction_keyword(p);
  ast::Transaction transaction;
  if (keyword && at_name_token(p) && !p.at(TT::With) && !at_transaction_mode(p)) {
    transaction.this_ = take_name(p);
  } else if (mode) {
    transaction.this_ = identifier_node(std::move(*mode));
  }
  // WITH not followed by MARK is left for the caller.
  if (p.at(TT::With) && check_next_word(p, "MARK")) {
    p.index += 2;
    std::string mark;
    if (p.at(TT::String)) mark = p.tokens[p.index++].text_view();
    transaction.mark = make_string_literal(std::move(mark));
  } else if (keyword) {
    transaction.mark = identifier_node("TRANSACTION");
  }
  transaction.modes = parse_transaction_modes(p);
  return ast::make_node(Kind::Transaction, std::move(transaction));
}

Result<ExprPtr> parse_start_transaction(Parser& p) {
  TRY(expect_token(p, TT::Start));
  TRY(expect_token(p, TT::Transaction));
  ast::Transaction transaction;
  transaction.modes = parse_transaction_modes(p);
  transaction.mark = identifier_node("START");
  return ast::make_node(Kind::Transaction, std::move(transaction));
}

Result<ExprPtr> parse_commit(Parser& p) {
  TRY(expect_token(p, TT::Commit));
  ast::Commit commit;
  if (match_transaction_keyword(p)) {
    const bool name = !p.at_end() && (is_name_kind(p.current_type()) ||
                                      (!p.at(TT::And) && !p.at(TT::With) && is_unreserved_keyword_token(p)));
    commit.this_ = name ? take_name(p) : identifier_node("TRANSACTION");
  }
  if (p.at(TT::With) && p.peek_is(1, TT::LParen)) {
    p.index += 2;
    if (!match_word(p, "DELAYED_DURABILITY") || !p.consume(TT::Eq)) return std::unexpected(make_parse_error(p, "Expected DELAYED_DURABILITY = ON or OFF"));
    bool durable = p.consume(TT::On) || match_word(p, "ON");
    if (!durable && !match_word(p, "OFF")) return std::unexpected(make_parse_error(p, "Expected DELAYED_DURABILITY = ON or OFF"));
    TRY(expect_token(p, TT::RParen));
    commit.durability = boolean_node(durable);
  }
  commit.chain = parse_chain(p);
  return ast::make_node(Kind::Commit, std::move(commit));
}

Result<ExprPtr> parse_end_transaction(Parser& p) {
  TRY(expect_token(p, TT::End));
  if (!match_word(p, "WORK")) p.consume(TT::Transaction);
  ast::Commit commit;
  commit.chain = parse_chain(p);
  return ast::make_node(Kind::Commit, std::move(commit));
}

Result<ExprPtr> parse_rollback(Parser& p) {
  TRY(expect_token(p, TT::Rollback));
  const bool keyword = match_transaction_keyword(p);
  ast::Rollback rollback;
  if (p.consume(TT::To)) {
    p.consume(TT::Savepoint);
    if (at_name_token(p)) rollback.savepoint = take_name(p);
  } else if (keyword) {
    rollback.this_ = at_name_token(p) ? take_name(p) : identifier_node("TRANSACTION");
  }
  // AND NO CHAIN is what a ROLLBACK without it does; the record has no place for AND CHAIN.
  if (!rollback.savepoint && p.at(TT::And)) {
    if (ExprPtr chain = parse_chain(p); chain->as<ast::BooleanLiteral>().value_)
      return std::unexpected(make_parse_error(p, "ROLLBACK AND CHAIN is not supported"));
  }
  return ast::make_node(Kind::Rollback, std::move(rollback));
}

}  // namespace trelvane::parser
