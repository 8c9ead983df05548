// The state of one parse: the token list, the cursor, the options and the guard state that
// nested parses share. Every parsing operation takes the `Parser` by reference and moves the
// cursor forward; nothing of it outlives the call that built it.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ast/ast_records.h"
#include "core/dialect_type.h"
#include "core/guard.h"
#include "core/sql_error.h"
#include "core/stack_growth.h"
#include "tokens/token.h"
#include "tokens/tokenizer.h"

namespace trelvane::parser {

using ast::ExprPtr;
using ast::Kind;
using tokens::SourceToken;
using tokens::TokenType;
using TT = tokens::TokenType;

// `auto x = TRY(expr);` unwraps a Result or returns its error from the enclosing function.
#define TRY(...)                                                          \
  ({                                                                      \
    auto trelvane_try_result_ = (__VA_ARGS__);                            \
    if (!trelvane_try_result_)                                            \
      return std::move(trelvane_try_result_).failure();                   \
    std::move(*trelvane_try_result_);                                     \
  })
#define TRY_VOID(...)                                                     \
  do {                                                                    \
    auto trelvane_try_result_ = (__VA_ARGS__);                            \
    if (!trelvane_try_result_)                                            \
      return std::move(trelvane_try_result_).failure();                   \
  } while (false)

struct ParserOptions {
  ComplexityGuardOptions guard;
  // Lets a projection list end with a comma before the next clause (ClickHouse and Snowflake
  // always allow it); every entry point of this system passes false.
  bool allow_trailing_commas = false;
  // Absent for the generic template parser: every dialect test then fails, which differs from
  // the `generic` dialect wherever a rule names generic.
  std::optional<DialectType> dialect;
};

struct DepthFailure {
  std::uint64_t value = 0;
  std::uint64_t limit = 0;
  ast::Span span;
};

// Shared by an outer parser and its nested parsers so that depth counts across all of them.
class ParserGuardState {
 public:
  std::atomic<std::uint64_t> depth{0};
  std::atomic<std::uint64_t> hana_statement_depth{0};

  const DepthFailure* failure() const noexcept {
    return failure_state_.load(std::memory_order_acquire) == kSet ? &failure_ : nullptr;
  }
  // The first record wins and is never replaced.
  void record_failure(const DepthFailure& failure) noexcept {
    int expected = kEmpty;
    if (failure_state_.compare_exchange_strong(expected, kWriting, std::memory_order_acq_rel)) {
      failure_ = failure;
      failure_state_.store(kSet, std::memory_order_release);
    }
  }

 private:
  static constexpr int kEmpty = 0, kWriting = 1, kSet = 2;
  std::atomic<int> failure_state_{kEmpty};
  DepthFailure failure_;
};

class Parser {
 public:
  ParserOptions options;
  std::vector<SourceToken> tokens;  // never holds an Eof token; fixed once the parser is built
  std::size_t token_count = 0;      // tokens.size(), kept apart: the cursor tests it for nearly every token
  std::size_t index = 0;
  // Where a ClickHouse statement cut short was last closed by a ")" not in the source: the
  // token before it keeps its comments, which that ")" does not take again.
  std::size_t synthetic_close_index = SIZE_MAX;
  std::shared_ptr<const std::string> source;  // what shared-range token texts point into
  std::vector<std::string> pending_comments;
  // False when the tokenizer saw no comment in the text: then no token holds one, and the
  // readers that keep comments skip their work. Tokens built elsewhere may hold some.
  bool text_has_comments = true;
  // The tokens that may hold a comment once the parser is made, from the first to past the last.
  std::size_t commented_from = 0, commented_to = SIZE_MAX;
  std::optional<tokens::TokenNestingStats> nesting_stats;
  std::optional<std::pair<TokenType, ast::Span>> token_after_end;
  std::shared_ptr<ParserGuardState> guard_state = std::make_shared<ParserGuardState>();
  bool precheck_done = false;
  // Above zero while a speculative parse runs whose ordinary errors are dropped: their
  // messages then skip the costly token context.
  int speculation = 0;
  // Above zero while a subscript's bound is read: there a:b is a slice, not a JSON path.
  int colon_path_off = 0;
  // Positions of IF tokens where no IF construct could be read: the operand is then read
  // by the ordinary path, without trying again.
  std::vector<std::size_t> failed_if_positions;
  // Readings kept within one reading of a statement, so that nothing is read twice per level:
  // a statement opening with "((" is read as a query and then as an expression, and what its
  // parentheses hold may hold another (the operand of x > ALL (...)). Made at the first such
  // statement; most parses have none.
  struct KeptReadings {
    struct Failed {
      std::size_t end;  // where the reading left the cursor
      SqlError error;
    };
    // Statements opening with "((" that failed to read, by the position of their first "(".
    std::unordered_map<std::size_t, Failed> failed_nested;
    struct Quantified {
      std::size_t end;
      ExprPtr tree;
    };
    // Statements read as the operand of ALL (...), by their first token, with a copy of the
    // tree for the expression read again over them. Only the outermost are kept: an operand
    // read inside one is dropped with it.
    std::map<std::size_t, Quantified> quantified;
  };
  std::unique_ptr<KeptReadings> kept_readings;
  // Above zero while a statement opening with "((" is read: only then is a reading read again.
  int nested_readings_open = 0;
  KeptReadings& readings_kept() {
    if (!kept_readings) kept_readings = std::make_unique<KeptReadings>();
    return *kept_readings;
  }
  mutable int source_ascii = -1;  // cached: -1 not yet known
  // The byte offset of each character of a source that is not ASCII, and the size after them:
  // made at the first slice of such a source, since its offsets count characters.
  mutable std::vector<std::size_t> char_byte_offsets;
  // Where the bracket opened at each token closes (token_count where it never does), made at
  // the first long list counted ahead: the count steps over a bracket's tokens in one step, so
  // that nested lists do not each scan all that follows them.
  mutable std::vector<std::size_t> bracket_ends;
  // Set by a DDL reader that skips words its record has no place for; the statement around
  // them is then kept whole as command text, so that nothing read is lost.
  bool skipped_text = false;
  // The guard depth of a column definition's own type: its COLLATE is the column's, read apart
  // from the type so that the type stays a type.
  std::uint64_t column_type_depth = 0;

  // --- dialect tests (an absent dialect matches none) ---
  [[gnu::always_inline]] bool is(DialectType d) const noexcept { return options.dialect == d; }
  template <class... D>
  bool is_any(D... ds) const noexcept {
    return (is(ds) || ...);
  }

  // --- cursor (forced inline: the compiler otherwise leaves these as calls in the large parse
  // functions, and they run for nearly every token) ---
  [[gnu::always_inline]] bool at_end() const noexcept { return index >= token_count; }
  [[gnu::always_inline]] const SourceToken* current() const noexcept { return at_end() ? nullptr : &tokens[index]; }
  // The token `offset` places after the current one, or null.
  [[gnu::always_inline]] const SourceToken* peek(std::size_t offset = 1) const noexcept {
    return index + offset < token_count ? &tokens[index + offset] : nullptr;
  }
  const SourceToken* previous() const noexcept { return index > 0 && index <= token_count ? &tokens[index - 1] : nullptr; }
  // The current token, or the last one past the end (positions of end-of-input messages).
  const SourceToken* current_or_last() const noexcept {
    if (!at_end()) return &tokens[index];
    return tokens.empty() ? nullptr : &tokens.back();
  }
  [[gnu::always_inline]] bool at(TT type) const noexcept { return !at_end() && tokens[index].token_type == type; }
  [[gnu::always_inline]] bool peek_is(std::size_t offset, TT type) const noexcept {
    const SourceToken* t = peek(offset);
    return t && t->token_type == type;
  }
  [[gnu::always_inline]] TT current_type() const noexcept { return at_end() ? TT::Eof : tokens[index].token_type; }
  [[gnu::always_inline]] std::string_view current_text() const noexcept { return at_end() ? std::string_view() : tokens[index].text_view(); }
  // Consumes the current token when it has the type.
  [[gnu::always_inline]] bool consume(TT type) noexcept {
    if (!at(type)) return false;
    ++index;
    return true;
  }
};

// The three constructors; each cuts the list at its first Eof and remembers the token after it.
Parser new_parser(tokens::ParserTokens tokens, ParserOptions options);
Parser new_parser_from_owned_tokens(std::vector<tokens::Token> tokens, ParserOptions options);
Parser new_parser_with_source(std::vector<tokens::Token> tokens, ParserOptions options, std::string source);

// --- errors ---

// A Parse error at the current token (the last token past the end); once a depth failure is
// recorded for the parse, that failure instead.
SqlError make_parse_error(const Parser& p, std::string message);
// The same at the token at `index`, for a clause found wrong only after reading what follows it.
SqlError make_parse_error_at(const Parser& p, std::size_t index, std::string message);
// The recorded depth failure as an error.
SqlError depth_failure_error(const DepthFailure& failure);
Result<void> recorded_depth_failure_error(const ParserGuardState& state);
// "Unexpected end of input" at the end of the last token (all zero with no tokens).
SqlError end_of_input_error(const Parser& p);
// The fixed error of a construct whose parser this build does not have yet: "{construct} is
// not supported yet" at the current token.
SqlError not_supported_yet(const Parser& p, std::string_view construct);
// Errors of the complexity guard are never turned into no match or a raw fallback.
bool is_guard_error(const SqlError& e) noexcept;

// --- depth guard ---

// Gives its levels back when it goes out of scope. It lives inside a parse function, so the
// parser that owns the guard state outlives it. The depth only ever changes on the thread that
// runs the parse (nested parsers run on it too), so plain loads and stores count it: a locked
// read-modify-write per operand costs more than the rest of a short operand.
class DepthGuard {
 public:
  DepthGuard(ParserGuardState& state, std::uint64_t levels) noexcept : state_(&state), levels_(levels) {}
  DepthGuard(DepthGuard&& other) noexcept : state_(other.state_), levels_(std::exchange(other.levels_, 0)) {}
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
  DepthGuard& operator=(DepthGuard&&) = delete;
  ~DepthGuard() {
    if (levels_) state_->depth.store(state_->depth.load(std::memory_order_relaxed) - levels_, std::memory_order_relaxed);
  }

 private:
  ParserGuardState* state_;
  std::uint64_t levels_;
};

// The refusal of enter_depth_guard: the failure recorded before, or a new one at the current token.
Result<DepthGuard> refuse_depth_guard(Parser& p, std::uint64_t levels);

// Whether enter_depth_guard would admit `levels` more levels now.
[[gnu::always_inline]] inline bool depth_guard_admits(const Parser& p, std::uint64_t levels) noexcept {
  const ParserGuardState& state = *p.guard_state;
  const std::uint64_t depth = state.depth.load(std::memory_order_relaxed);
  const auto& limit = p.options.guard.max_parser_depth;
  return (!limit || (levels <= *limit && depth <= *limit - levels)) && !state.failure();
}

// Inline: every operand passes here.
[[gnu::always_inline]] inline Result<DepthGuard> enter_depth_guard(Parser& p, std::uint64_t levels) {
  if (!depth_guard_admits(p, levels)) return refuse_depth_guard(p, levels);
  ParserGuardState& state = *p.guard_state;
  state.depth.store(state.depth.load(std::memory_order_relaxed) + levels, std::memory_order_relaxed);
  return DepthGuard(state, levels);
}

// One guarded level around a nested parse: enter the guard, run `inner` with the stack grown
// on demand, and let a recorded depth failure replace whatever it returned. Forced inline: most
// operands pass one, and as a call of its own it adds a frame and a result move to each.
template <class F>
[[gnu::always_inline]] inline auto guarded_level(Parser& p, F&& inner) -> decltype(inner()) {
  auto guard = enter_depth_guard(p, 1);
  if (!guard) return std::unexpected(std::move(guard.error()));
  // One returned object, so that the result is built in place rather than moved out.
  decltype(inner()) result = with_stack_growth(inner);
  if (const DepthFailure* f = p.guard_state->failure()) result = std::unexpected(depth_failure_error(*f));
  return result;
}

}  // namespace trelvane::parser
