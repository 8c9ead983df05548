// The two tokenize entry points over one set of scanning rules.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/sql_error.h"
#include "tokens/token.h"
#include "tokens/tokenizer_config.h"

namespace trelvane::tokens {

// The tokenizer's side of the complexity guard, updated as each parenthesis is pushed so the
// pre-check needs no second pass over the tokens.
struct TokenNestingStats {
  // Entry k: span of the LParen that first opened parenthesis depth k+1.
  std::vector<Span> paren_depth_spans;
  // Entry k: span of the LParen that first opened function-call depth k+1.
  std::vector<Span> function_depth_spans;
  // One entry per open parenthesis: 1 for a function-call parenthesis, 0 otherwise.
  std::vector<std::uint8_t> open_paren_kinds;
  std::uint64_t token_count = 0;
  bool has_eof_token = false;  // a custom configuration made an Eof token
  // A token of `kCallWrittenOperatorTypes` was scanned: only then does the call-depth scan
  // over the tokens have anything to count.
  bool has_call_written_operator = false;
  // A comment was scanned: only then has the parser comments to move between tokens.
  bool has_comments = false;
  // The tokens from the first to the last of these indexes hold every comment scanned (none
  // when the first is past the last): the parser's passes over the tokens' comments start and
  // end there.
  std::uint64_t first_commented_token = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t last_commented_token = 0;
  std::uint64_t paren_depth = 0;
  std::uint64_t function_depth = 0;
  // Caps on the two span lists (see `TokenizeLimits`); counting goes on past them.
  std::optional<std::uint64_t> paren_span_cap;
  std::optional<std::uint64_t> function_span_cap;
};

// "**", "^", "?", "??", the regular-expression matches and ":": some dialects write these
// operators back as calls, one call level more than was read.
inline constexpr TokenTypeSet kCallWrittenOperatorTypes = {
    TokenType::DStar,    TokenType::Caret,     TokenType::Parameter, TokenType::DQMark, TokenType::RLike,
    TokenType::NotRLike, TokenType::IRLike,    TokenType::NotIRLike, TokenType::Tilde,  TokenType::Colon};

// Memory bounds for the parser's tokenizing. With a limit L set, at most L+1 tokens (or depth
// spans) are stored, which is all the guard pre-check reads: it reports the token at index L
// and the span at entry L. Scanning and counting go on to the end, so errors later in the text
// and the statistics are the same as without the bound.
struct TokenizeLimits {
  std::optional<std::uint64_t> max_tokens;
  std::optional<std::uint64_t> max_paren_depth;
  std::optional<std::uint64_t> max_function_depth;
};

struct ParserTokens {
  std::shared_ptr<const std::string> source;  // keeps the shared-range texts alive
  std::vector<SourceToken> tokens;
  TokenNestingStats stats;
};

// The parser's tokens: texts that are exactly a piece of the source view it (ASCII text);
// all others own their text.
Result<ParserTokens> tokenize_for_parser(const TokenizerConfig& config, std::shared_ptr<const std::string> source,
                                         const TokenizeLimits& limits = {});

// Tokens with owned texts, without statistics.
Result<std::vector<Token>> tokenize_sql(const TokenizerConfig& config, std::string_view sql);

}  // namespace trelvane::tokens
