#include "parser/core/parser.h"

#include <algorithm>
#include <limits>

namespace trelvane::parser {
namespace {

std::vector<SourceToken> owned_source_tokens(std::vector<tokens::Token> owned) {
  std::vector<SourceToken> out;
  out.reserve(owned.size());
  for (auto& t : owned) {
    SourceToken s;
    s.set_comments(std::move(t.comments));
    s.set_trailing_comments(std::move(t.trailing_comments));
    s.span = t.span;
    s.text = tokens::TokenText::owned(std::move(t.text));
    s.token_type = t.token_type;
    out.push_back(std::move(s));
  }
  return out;
}

// Words and separators the parser reads as part of a clause but builds no node for: a comment
// after one of them would have no owner, so it is carried to the token after it, whose node
// takes it as a comment before its first token.
constexpr tokens::TokenTypeSet kUnbuiltTokens = {
    TT::Comma, TT::LParen, TT::Where, TT::Prewhere, TT::Having, TT::Qualify, TT::On,     TT::GroupBy,
    TT::By,    TT::OrderBy, TT::PartitionBy, TT::Set, TT::When, TT::Then,    TT::Else,   TT::From,
    TT::Using, TT::Values, TT::Window, TT::Join,  TT::Distinct, TT::With, TT::LBracket,
};
// Of those, the ones that open no operand, nor a statement after another token than ";": a
// comment before one of them follows what was read before it, and goes to that token.
constexpr tokens::TokenTypeSet kUnbuiltInsideTokens = {
    TT::Comma, TT::Where, TT::Prewhere, TT::Having, TT::Qualify, TT::On,    TT::GroupBy, TT::By,
    TT::OrderBy, TT::PartitionBy, TT::When, TT::Then, TT::Else, TT::Using, TT::Window, TT::Join,
    TT::Distinct, TT::From,
};

// Tokens that close or separate what was read before them: a clause word right before one of
// them opens nothing and is read as a name, which keeps the comments after it.
constexpr tokens::TokenTypeSet kClosingTokens = {TT::RParen, TT::RBracket, TT::Comma, TT::Semicolon};
// Operators and predicates that never open an operand: a clause word before one of them is its
// left operand, a name (ON >= 1, WHERE IS NULL).
constexpr tokens::TokenTypeSet kInfixOnlyTokens = {
    TT::Eq,      TT::Neq,  TT::NullsafeEq, TT::Lt,    TT::Lte,   TT::Gt,       TT::Gte,      TT::DPipe, TT::Slash,
    TT::Is,      TT::In,   TT::Like,       TT::ILike, TT::RLike, TT::NotLike,  TT::NotILike, TT::IRLike,
    TT::Between, TT::Glob,
};
constexpr tokens::TokenTypeSet kUnbuiltPunctuation = {TT::Comma, TT::LParen, TT::LBracket};

bool read_as_name_before(const SourceToken& word, const SourceToken& next) {
  if (kUnbuiltPunctuation.contains(word.token_type)) return false;
  if (kClosingTokens.contains(next.token_type)) return true;
  // VALUES IN (...) lists a partition's values.
  return kInfixOnlyTokens.contains(next.token_type) && !(word.token_type == TT::Values && next.token_type == TT::In);
}

// The first words of clauses written with BY (GROUP BY, ORDER BY, PARTITION BY, ...): BY
// takes the comments around them, as if they were written after it.
constexpr tokens::TokenTypeSet kWordsBeforeBy = {TT::Group, TT::Order, TT::Partition, TT::Cluster, TT::Distribute, TT::Sort};

void append_comments(std::vector<std::string>& to, tokens::CommentsView from) {
  to.insert(to.end(), from.begin(), from.end());
}

void pass_comments_to_by(SourceToken& word, SourceToken& by) {
  std::vector<std::string> moved = word.trailing_comments().items();
  append_comments(moved, by.comments());
  append_comments(moved, by.trailing_comments());
  by.set_trailing_comments(std::move(moved));
  by.set_comments({});
  word.set_trailing_comments({});
}

// The comments before `from` (and, with `trailing`, those after it) go with `holder`, after
// the comments it holds: `from` builds no node to hold them.
void pass_comments_back(SourceToken& holder, SourceToken& from, bool trailing) {
  std::vector<std::string> held = holder.trailing_comments().items();
  append_comments(held, from.comments());
  from.set_comments({});
  if (trailing) {
    append_comments(held, from.trailing_comments());
    from.set_trailing_comments({});
  }
  holder.set_trailing_comments(std::move(held));
}

// END closes what was read before it, which takes the comments before it; an END opening a
// statement keeps them.
void keep_comments_before_end(std::vector<SourceToken>& tokens, std::size_t i) {
  if (tokens[i].comments().empty() || i == 0 || tokens[i - 1].token_type == TT::Semicolon) return;
  pass_comments_back(tokens[i - 1], tokens[i], false);
}

bool has_comments(const SourceToken& t) { return !t.comments().empty() || !t.trailing_comments().empty(); }

// The comments around a statement's closing ";" (on its line, or the last in the text) are the
// statement's: they go with its last token, as if written before the ";", so that the statement
// holds them as it holds any comment at its end and stays the node it is.
// The tokens from `first` to `last` hold every comment; `first` comes to include the tokens
// given comments here.
void keep_semicolon_comments_before_them(std::vector<SourceToken>& tokens, std::size_t count, std::size_t& first,
                                         std::size_t last) {
  if (first >= count) return;
  // Only a run of ";" that holds a comment acts: the first such run starts at or before
  // `first`, the last at or before `last`.
  std::size_t i = std::max<std::size_t>(first, 1);
  while (i > 1 && tokens[i - 1].token_type == TT::Semicolon) --i;
  for (const std::size_t end = std::min(count, last + 1); i < end; ++i) {
    if (tokens[i].token_type != TT::Semicolon || tokens[i - 1].token_type == TT::Semicolon) continue;
    for (std::size_t j = i; j < count && tokens[j].token_type == TT::Semicolon; ++j)
      if (has_comments(tokens[j])) {
        pass_comments_back(tokens[i - 1], tokens[j], true);
        first = std::min(first, i - 1);
      }
  }
}

// Where the token before holds no node either, the comments before the token go on with those
// after it.
// The tokens from `first` to `last` hold every comment; the pass starts there, and its end
// moves on with the comments it carries forward. It ends a token past the last that holds
// one: a BY there takes the comments of the word before it. Returns the tokens that may hold
// a comment after it, from the first to past the last: comments move back a token at most.
std::pair<std::size_t, std::size_t> carry_comments_past_unbuilt_tokens(std::vector<SourceToken>& tokens,
                                                                       std::size_t count, std::size_t first,
                                                                       std::size_t last) {
  const std::size_t lowest = first == 0 ? 0 : first - 1;
  for (std::size_t i = first; i < count && i <= last + 1; ++i) {
    SourceToken& t = tokens[i];
    // The step of a word before BY is taken at the BY, before the BY's own: nothing comes
    // between them. The other steps read the comments of their own token first, and most
    // tokens never had one.
    if (t.token_type == TT::By && i > 0 && kWordsBeforeBy.contains(tokens[i - 1].token_type))
      pass_comments_to_by(tokens[i - 1], t);
    if (!t.may_have_comments() || kWordsBeforeBy.contains(t.token_type)) continue;
    if (t.token_type == TT::End) {
      keep_comments_before_end(tokens, i);
      continue;
    }
    if (!kUnbuiltTokens.contains(t.token_type)) continue;
    // A clause word after a dot is a name (t.FROM), whose node keeps its comments.
    if (i > 0 && tokens[i - 1].token_type == TT::Dot && !kUnbuiltPunctuation.contains(t.token_type)) continue;
    std::vector<std::string> carried;
    if (!t.comments().empty() && i > 0 && kUnbuiltInsideTokens.contains(t.token_type)) {
      SourceToken& before = tokens[i - 1];
      if (kUnbuiltTokens.contains(before.token_type) || before.token_type == TT::Semicolon) {
        carried = t.comments().items();
        t.set_comments({});
      } else {
        pass_comments_back(before, t, false);
      }
    }
    if ((t.trailing_comments().empty() && carried.empty()) || i + 1 == count) continue;
    if (carried.empty() && read_as_name_before(t, tokens[i + 1])) continue;
    append_comments(carried, t.trailing_comments());
    append_comments(carried, tokens[i + 1].comments());
    tokens[i + 1].set_comments(std::move(carried));
    t.set_trailing_comments({});
    last = std::max(last, i + 1);
  }
  return {lowest, std::min(count, last + 2)};
}

// Both passes over every token, for tokens scanned elsewhere.
void move_comments_of_unbuilt_tokens(std::vector<SourceToken>& tokens, std::size_t count) {
  std::size_t first = 0;
  const std::size_t last = count == 0 ? 0 : count - 1;
  keep_semicolon_comments_before_them(tokens, count, first, last);
  carry_comments_past_unbuilt_tokens(tokens, count, first, last);
}

// The list ends before its first Eof; only the token right after it is remembered.
void cut_at_first_eof(Parser& p) {
  for (std::size_t i = 0; i < p.tokens.size(); ++i) {
    if (p.tokens[i].token_type != TT::Eof) continue;
    if (i + 1 < p.tokens.size()) p.token_after_end.emplace(p.tokens[i + 1].token_type, p.tokens[i + 1].span);
    p.tokens.resize(i);
    break;
  }
  p.token_count = p.tokens.size();
}

SqlError error_at(const SourceToken* token, std::string message) {
  if (!token) return SqlError::parse(std::move(message));
  const ast::Span& s = token->span;
  return SqlError::parse(std::move(message), s.line, s.column, s.start, s.end);
}

}  // namespace

Parser new_parser(tokens::ParserTokens tokens, ParserOptions options) {
  Parser p;
  p.options = std::move(options);
  p.tokens = std::move(tokens.tokens);
  p.source = std::move(tokens.source);
  p.nesting_stats = std::move(tokens.stats);
  if (p.nesting_stats->has_eof_token) {
    cut_at_first_eof(p);
  } else {
    p.token_count = p.tokens.size();
  }
  p.text_has_comments = p.nesting_stats->has_comments;
  if (p.text_has_comments) {
    const auto& stats = *p.nesting_stats;
    std::size_t first = stats.first_commented_token;
    const std::size_t last = stats.last_commented_token;
    keep_semicolon_comments_before_them(p.tokens, p.token_count, first, last);
    std::tie(p.commented_from, p.commented_to) = carry_comments_past_unbuilt_tokens(p.tokens, p.token_count, first, last);
  }
  return p;
}

Parser new_parser_from_owned_tokens(std::vector<tokens::Token> tokens, ParserOptions options) {
  Parser p;
  p.options = std::move(options);
  p.tokens = owned_source_tokens(std::move(tokens));
  cut_at_first_eof(p);
  move_comments_of_unbuilt_tokens(p.tokens, p.token_count);
  return p;
}

Parser new_parser_with_source(std::vector<tokens::Token> tokens, ParserOptions options, std::string source) {
  Parser p = new_parser_from_owned_tokens(std::move(tokens), std::move(options));
  p.source = std::make_shared<const std::string>(std::move(source));
  return p;
}

SqlError depth_failure_error(const DepthFailure& f) {
  GuardViolation v{GuardCode::ParserDepthExceeded, f.value, f.limit};
  return SqlError::parse(v.message(), f.span.line, f.span.column, f.span.start, f.span.end);
}

SqlError make_parse_error(const Parser& p, std::string message) {
  if (const DepthFailure* f = p.guard_state->failure()) return depth_failure_error(*f);
  return error_at(p.current_or_last(), std::move(message));
}

SqlError make_parse_error_at(const Parser& p, std::size_t index, std::string message) {
  if (const DepthFailure* f = p.guard_state->failure()) return depth_failure_error(*f);
  return error_at(index < p.token_count ? &p.tokens[index] : p.current_or_last(), std::move(message));
}

Result<void> recorded_depth_failure_error(const ParserGuardState& state) {
  if (const DepthFailure* f = state.failure()) return std::unexpected(depth_failure_error(*f));
  return {};
}

SqlError end_of_input_error(const Parser& p) {
  if (p.tokens.empty()) return SqlError::parse("Unexpected end of input");
  const ast::Span& s = p.tokens.back().span;
  return SqlError::parse("Unexpected end of input", s.line, s.column, s.end, s.end);
}

SqlError not_supported_yet(const Parser& p, std::string_view construct) {
  return make_parse_error(p, std::string(construct) + " is not supported yet");
}

bool is_guard_error(const SqlError& e) noexcept {
  return e.kind == ErrorKind::Parse && std::string_view(e.message).starts_with("E_GUARD_");
}

Result<DepthGuard> refuse_depth_guard(Parser& p, std::uint64_t levels) {
  ParserGuardState& state = *p.guard_state;
  if (const DepthFailure* f = state.failure()) return std::unexpected(depth_failure_error(*f));
  const std::uint64_t depth = state.depth.load(std::memory_order_relaxed);
  const std::uint64_t sum =
      depth > std::numeric_limits<std::uint64_t>::max() - levels ? std::numeric_limits<std::uint64_t>::max() : depth + levels;
  const auto& limit = p.options.guard.max_parser_depth;
  const SourceToken* at = p.current_or_last();
  state.record_failure(DepthFailure{sum, *limit, at ? at->span : ast::Span{}});
  return std::unexpected(depth_failure_error(*state.failure()));
}

}  // namespace trelvane::parser
