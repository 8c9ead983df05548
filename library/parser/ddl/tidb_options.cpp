// TiDB options: the executable comments /*T![feature] ... */ that carry column, table and ALTER
// options (recognised, taken out of their tokens and read by a nested parser), AUTO_RANDOM, and
// the TiDB table options written plainly or inside such comments.
#include "parser/core/names.h"
#include "parser/core/token_cursor.h"
#include "parser/ddl/ddl_readers.h"
#include "parser/expressions/expression.h"
#include "parser/types/data_type_forms.h"

namespace trelvane::parser {
namespace {

using Kind_ = ast::TiDBTableOptionKind;

// TiDB matches the option word as a plain prefix, ASCII case ignored: AUTO_RANDOMX is taken and
// then refused by the option's reader.
bool text_starts_with(std::string_view text, std::string_view word) {
  const std::string trimmed = trim_white_space(text);
  // The length test comes first, so a text shorter than the word fails at once. For the word TTL,
  // "ttl_enable='ON'" is cut to "ttl" and matches.
  return trimmed.size() >= word.size() && word_equals(std::string_view(trimmed).substr(0, word.size()), word);
}

bool starts_with_any(std::string_view text, std::initializer_list<std::string_view> words) {
  for (std::string_view w : words)
    if (text_starts_with(text, w)) return true;
  return false;
}

// One accepted pairing of a bracketed feature name with the word its body must begin with. The
// three flags give the contexts in which the pairing counts.
struct TaggedOption {
  std::string_view feature;
  std::string_view word;
  bool column, table, alter;
};

// Which tagged bodies each context accepts.
constexpr TaggedOption kTaggedOptions[] = {
    {"auto_rand", "AUTO_RANDOM", true, false, false},
    {"placement", "PLACEMENT", false, true, true},
    {"ttl", "TTL", false, true, true},
    {"ttl", "REMOVE", false, false, true},
};

// Maps the context to its flag in the row; the final return is reached only for a value outside
// the three enumerators.
bool tagged_accepted(const TaggedOption& row, TiDBCommentContext context) {
  switch (context) {
    case TiDBCommentContext::ColumnDefinition: return row.column;
    case TiDBCommentContext::TableOptions: return row.table;
    case TiDBCommentContext::AlterTable: return row.alter;
  }
  return false;
}

// Returns the trimmed body of a TiDB comment when this context accepts it, and nullopt for any
// other comment, which the caller then keeps as an ordinary one. The body is only checked for its
// opening word here; its syntax is checked later by the option readers.
std::optional<std::string> parse_tidb_executable_comment(std::string_view comment, TiDBCommentContext context) {
  if (comment.size() < 4 || !comment.starts_with("/*") || !comment.ends_with("*/")) return std::nullopt;
  const std::string inner = trim_white_space(comment.substr(2, comment.size() - 4));
  if (!inner.starts_with("T!")) return std::nullopt;
  const std::string content = trim_white_space(std::string_view(inner).substr(2));
  if (content.starts_with('[')) {
    const std::size_t close = content.find(']');
    if (close == std::string::npos) return std::nullopt;
    // For "[auto_rand] AUTO_RANDOM(5)" the bracket closes at 10, so the feature is the 9
    // characters from 1 and the body is "AUTO_RANDOM(5)".
    const std::string_view feature = std::string_view(content).substr(1, close - 1);
    std::string body = trim_white_space(std::string_view(content).substr(close + 1));
    // Feature, context and opening word must all match in the same row. Because the word is a
    // prefix, the TTL row also lets through bodies starting with TTL_ENABLE or TTL_JOB_INTERVAL.
    for (const TaggedOption& row : kTaggedOptions)
      if (tagged_accepted(row, context) && word_equals(feature, row.feature) && text_starts_with(body, row.word))
        return body;
    return std::nullopt;
  }
  // Without a feature tag a column accepts nothing, and the other two contexts accept only the
  // words listed here.
  switch (context) {
    case TiDBCommentContext::ColumnDefinition: return std::nullopt;
    case TiDBCommentContext::TableOptions:
      if (starts_with_any(content, {"SHARD_ROW_ID_BITS", "PRE_SPLIT_REGIONS", "AUTO_RANDOM_BASE"})) return content;
      return std::nullopt;
    case TiDBCommentContext::AlterTable:
      if (starts_with_any(content, {"SHARD_ROW_ID_BITS", "AUTO_RANDOM_BASE", "FORCE"})) return content;
      return std::nullopt;
  }
  return std::nullopt;
}

// Takes the recognised comments out of one list, keeping the others in order.
std::vector<std::string> take_options(std::vector<std::string>& comments, TiDBCommentContext context) {
  std::vector<std::string> options, kept;
  for (std::string& c : comments) {
    if (auto option = parse_tidb_executable_comment(c, context)) options.push_back(std::move(*option));
    else kept.push_back(std::move(c));
  }
  // The kept strings were moved out of the old list, so it has to be replaced as a whole.
  comments = std::move(kept);
  return options;
}

// Rejects a negative value before the cast, which would turn -1 into 18446744073709551615. The
// label is used only in the message.
Result<std::uint64_t> non_negative(Parser& p, std::string_view label) {
  const std::int64_t value = TRY(expect_number(p));
  if (value < 0) return std::unexpected(make_parse_error(p, std::string(label) + " must be a non-negative integer"));
  return static_cast<std::uint64_t>(value);
}

// Takes the value quoted or bare and in either case: 'on' and ON both give true.
Result<bool> parse_tidb_ttl_enable(Parser& p) {
  std::string value = p.at(TT::String) ? std::string(p.tokens[p.index++].text_view()) : TRY(parse_name(p));
  value = ascii_upper(value);
  if (value == "ON") return true;
  if (value == "OFF") return false;
  return std::unexpected(make_parse_error(p, "TTL_ENABLE must be ON or OFF"));
}

// After SET only DEFAULT is allowed; otherwise DEFAULT or a policy name is. DEFAULT is recorded by
// leaving policy unset.
Result<Kind_> parse_placement_policy(Parser& p) {
  const bool set = p.consume(TT::Set);
  p.consume(TT::Eq);
  Kind_::PlacementPolicy placement;
  if (set) TRY(expect_token(p, TT::Default));
  else if (!p.consume(TT::Default)) placement.policy = TRY(parse_identifier(p));
  return Kind_{placement};
}

// Reads column + INTERVAL ..., taking the column and the plus sign by hand so that only the
// interval goes through the expression reader.
Result<Kind_> parse_ttl(Parser& p) {
  Kind_::Ttl ttl;
  ttl.column = TRY(parse_identifier(p));
  TRY(expect_token(p, TT::Plus));
  ExprPtr interval = TRY(parse_guarded_value(p));
  if (interval->kind() != Kind::Interval) return std::unexpected(make_parse_error(p, "Expected INTERVAL in TiDB TTL option"));
  ttl.interval = std::move(interval->as<ast::Interval>());
  // A TTL_ENABLE directly after the interval is stored in this option; one that comes first is
  // read as an option of its own through the table below.
  if (match_word(p, "TTL_ENABLE")) {
    p.consume(TT::Eq);
    ttl.enabled = TRY(parse_tidb_ttl_enable(p));
  }
  return Kind_{std::move(ttl)};
}

// The TiDB options, each a word, an optional "=" and a reader of its value.
struct TiDBOptionRow {
  std::string_view word;
  Result<Kind_> (*read)(Parser&);
};

// Tried in order by parse_tidb_table_option, which consumes the word and the optional "=" before
// calling the reader, so a reader starts at the value.
constexpr TiDBOptionRow kTiDBOptions[] = {
    {"SHARD_ROW_ID_BITS", [](Parser& p) -> Result<Kind_> { return Kind_{Kind_::ShardRowIdBits{TRY(non_negative(p, "SHARD_ROW_ID_BITS"))}}; }},
    {"PRE_SPLIT_REGIONS", [](Parser& p) -> Result<Kind_> { return Kind_{Kind_::PreSplitRegions{TRY(non_negative(p, "PRE_SPLIT_REGIONS"))}}; }},
    {"AUTO_RANDOM_BASE", [](Parser& p) -> Result<Kind_> { return Kind_{Kind_::AutoRandomBase{TRY(non_negative(p, "AUTO_RANDOM_BASE"))}}; }},
    {"TTL_ENABLE", [](Parser& p) -> Result<Kind_> { return Kind_{Kind_::TtlEnable{TRY(parse_tidb_ttl_enable(p))}}; }},
    {"TTL_JOB_INTERVAL", [](Parser& p) -> Result<Kind_> { return Kind_{Kind_::TtlJobInterval{TRY(expect_string(p))}}; }},
    {"TTL", parse_ttl},
};

}  // namespace

// Looks at the comments trailing the previous token and those leading the current one, since a
// comment between two tokens may hang on either. Recognised ones are removed from the token, so a
// second call at the same position does not find them again.
std::vector<std::string> collect_tidb_comment_options(Parser& p, TiDBCommentContext context) {
  std::vector<std::string> options;
  auto take_from = [&](SourceToken& token, bool trailing) {
    const auto view = trailing ? token.trailing_comments() : token.comments();
    if (view.empty()) return;
    std::vector<std::string> comments = view.items();
    std::vector<std::string> found = take_options(comments, context);
    // Returning here leaves a token without options unchanged; only a list that lost a comment is
    // written back.
    if (found.empty()) return;
    if (trailing) token.set_trailing_comments(std::move(comments));
    else token.set_comments(std::move(comments));
    for (std::string& f : found) options.push_back(std::move(f));
  };
  // The index may equal the token count: at the end of input the last token's trailing comments
  // can still be read.
  if (p.index > 0 && p.index <= p.tokens.size()) take_from(p.tokens[p.index - 1], true);
  if (!p.at_end()) take_from(p.tokens[p.index], false);
  return options;
}

// Works on its own copy of the list and discards the option texts, returning what remains.
std::vector<std::string> drop_tidb_option_comments(std::vector<std::string> comments) {
  take_options(comments, TiDBCommentContext::AlterTable);
  return comments;
}

// Tokenizes an option body as a separate TiDB input, with backtick identifiers and without nested
// comments. The guard options and state are taken from the outer parser instead of starting
// afresh.
Result<Parser> parser_for_comment_text(const Parser& p, const std::string& text) {
  tokens::TokenizerConfig config = tokens::default_tokenizer_config();
  config.identifier_quotes.insert('`', '`');
  config.nested_comments = false;
  std::vector<tokens::Token> owned = TRY(tokens::tokenize_sql(config, text));
  ParserOptions options;
  options.guard = p.options.guard;
  options.dialect = DialectType::TiDB;
  Parser nested = new_parser_from_owned_tokens(std::move(owned), options);
  nested.guard_state = p.guard_state;
  return nested;
}

// Both numbers are optional: AUTO_RANDOM alone leaves them unset, AUTO_RANDOM(5) sets the shard
// bits, and AUTO_RANDOM(5, 64) sets the range bits too.
Result<ast::TiDBAutoRandom> parse_auto_random_arguments(Parser& p, bool executable_comment) {
  ast::TiDBAutoRandom random;
  random.executable_comment = executable_comment;
  if (!p.consume(TT::LParen)) return random;
  random.shard_bits = TRY(non_negative(p, "AUTO_RANDOM shard bits"));
  if (p.consume(TT::Comma)) random.range_bits = TRY(non_negative(p, "AUTO_RANDOM range bits"));
  TRY(expect_token(p, TT::RParen));
  return random;
}

// Returns whether a comment supplied the attribute. The comments have already left their tokens by
// the time an error is reported.
Result<bool> take_comment_auto_random(Parser& p, ast::ColumnDef& column) {
  std::vector<std::string> texts = collect_tidb_comment_options(p, TiDBCommentContext::ColumnDefinition);
  for (const std::string& text : texts) {
    // Checked on every pass, so it catches two comments on one column as well as an attribute the
    // column already had.
    if (column.auto_random) return std::unexpected(make_parse_error(p, "Duplicate AUTO_RANDOM column attribute"));
    Parser nested = TRY(parser_for_comment_text(p, text));
    if (!match_word(nested, "AUTO_RANDOM")) return std::unexpected(make_parse_error(nested, "Expected AUTO_RANDOM in executable comment"));
    ast::TiDBAutoRandom random = TRY(parse_auto_random_arguments(nested, true));
    // The body must be used up completely; this is where text left after the arguments is refused.
    if (!nested.at_end() && !nested.at(TT::Eof))
      return std::unexpected(make_parse_error(nested, "Unexpected tokens after AUTO_RANDOM"));
    column.auto_random = random;
    column.constraint_order.push_back(ast::ConstraintType::AutoRandom);
  }
  return !texts.empty();
}

// nullopt means that no option starts here and the position is unchanged; once an option word has
// matched, a bad value is an error.
Result<std::optional<ast::TiDBTableOption>> parse_tidb_table_option(Parser& p, bool executable_comment) {
  const std::size_t start = p.index;
  std::optional<Kind_> kind;
  // Handled outside the table because it takes two words and may have SET before the "=".
  // PLACEMENT without POLICY is given back by restoring the index.
  if (match_word(p, "PLACEMENT")) {
    if (!match_word(p, "POLICY")) {
      p.index = start;
      return std::nullopt;
    }
    kind = TRY(parse_placement_policy(p));
  } else {
    for (const TiDBOptionRow& row : kTiDBOptions) {
      if (!match_word(p, row.word)) continue;
      p.consume(TT::Eq);
      kind = TRY(row.read(p));
      break;
    }
  }
  if (!kind) return std::nullopt;
  ast::TiDBTableOption option;
  option.kind = std::move(*kind);
  option.executable_comment = executable_comment;
  return option;
}

}  // namespace trelvane::parser
