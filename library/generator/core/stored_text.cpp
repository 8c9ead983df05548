#include "generator/core/stored_text.h"

#include <algorithm>
#include <string>
#include <vector>

#include "generator/core/text_util.h"
#include "tokens/tokenizer.h"
#include "tokens/tokenizer_config.h"

namespace trelvane::gen {

std::shared_ptr<const tokens::TokenizerConfig> target_tokenizer(const Generator& g) {
  return tokens::builtin_tokenizer_config(g.has_target() ? *g.config->target_dialect : DialectType::Generic);
}

namespace {

using D = DialectType;

// Targets where "#" starts a comment that runs to the end of the line.
constexpr DialectSet kHashComments =
    dialects({D::MySQL, D::SingleStore, D::TiDB, D::Doris, D::StarRocks, D::ClickHouse});
// Targets that read $$...$$ and $tag$...$tag$ as quoted text.
constexpr DialectSet kDollarQuotes = dialects({D::PostgreSQL, D::Redshift, D::Snowflake, D::DuckDB, D::Materialize,
                                               D::RisingWave, D::CockroachDB, D::Databricks});

// The end of a quoted run opened at `i` by `quote`, or npos when it never closes. A doubled
// quote stays inside; a backslash escapes the next byte where the target says so.
std::size_t quoted_run_end(std::string_view text, std::size_t i, char quote, bool backslash) {
  for (++i; i < text.size(); ++i) {
    if (backslash && text[i] == '\\') {
      ++i;
      continue;
    }
    if (text[i] != quote) continue;
    if (i + 1 < text.size() && text[i + 1] == quote) {
      ++i;
      continue;
    }
    return i;
  }
  return std::string_view::npos;
}

// The letter standing alone right before the quote at `i` (upper-cased), or 0: every reader
// takes R there as opening a raw string, and N, B, X and E as opening a prefixed string in one
// quote, never in three.
char prefix_letter(std::string_view text, std::size_t i) {
  if (i == 0 || !ascii_alpha(text[i - 1])) return 0;
  if (i >= 2 && (ascii_alpha(text[i - 2]) || ascii_digit(text[i - 2]) || text[i - 2] == '_' || text[i - 2] == '$')) return 0;
  return static_cast<char>(text[i - 1] & ~0x20);
}

// The end of a raw string opened at `i` by `quote`, or npos when it never closes. In three
// quotes it ends at the first run of three or more; in one a doubled quote stays inside, as
// does a quote after a backslash where the target reads it so.
std::size_t raw_string_end(const Generator& g, std::string_view text, std::size_t i, char quote) {
  if (text.substr(i, 3) == std::string(3, quote)) {
    for (i += 3; i < text.size(); ++i) {
      if (text.substr(i, 3) != std::string(3, quote)) continue;
      while (i + 1 < text.size() && text[i + 1] == quote) ++i;
      return i;
    }
    return std::string_view::npos;
  }
  const bool backslash_quote = target_tokenizer(g)->raw_string_backslash_quote;
  for (++i; i < text.size(); ++i) {
    const bool next_is_quote = i + 1 < text.size() && text[i + 1] == quote;
    if ((backslash_quote && text[i] == '\\' && next_is_quote) || (text[i] == quote && next_is_quote)) ++i;
    else if (text[i] == quote) return i;
  }
  return std::string_view::npos;
}

// Where the target reads three `quote`s at `i` as the start of a triple-quoted string, the end
// of that run (npos when it never closes); a backslash escapes the next byte where the target
// reads backslash escapes. Absent where no such string opens at `i`.
std::optional<std::size_t> triple_quoted_run_end(const Generator& g, std::string_view text, std::size_t i, char quote) {
  const std::string fence(3, quote);
  if (text.substr(i, 3) != fence) return std::nullopt;
  const auto config = target_tokenizer(g);
  if (!config->quotes.contains(fence)) return std::nullopt;
  const bool backslash = std::ranges::find(config->string_escapes, U'\\') != config->string_escapes.end();
  for (i += 3; i < text.size(); ++i) {
    if (backslash && text[i] == '\\') ++i;
    else if (text.substr(i, 3) == fence) return i + 2;
  }
  return std::string_view::npos;
}

// The end of the quoted run opened at `i` by `quote` as the target reads it, or npos.
std::size_t quoted_text_end(const Generator& g, std::string_view text, std::size_t i, char quote) {
  if (quote == '`') return quoted_run_end(text, i, quote, g.target_is(D::BigQuery));
  const char prefix = prefix_letter(text, i);
  if (prefix == 'R') return raw_string_end(g, text, i, quote);
  if (std::string_view("NBXE").find(prefix) == std::string_view::npos)
    if (auto end = triple_quoted_run_end(g, text, i, quote)) return *end;
  return quoted_run_end(text, i, quote, quote == '\'' && string_literals_use_backslash(g));
}

// The tag of a dollar quote opened at `i` ("$$" or "$name$"), empty when none opens there.
std::string_view dollar_tag(std::string_view text, std::size_t i) {
  std::size_t j = i + 1;
  while (j < text.size() && (ascii_alpha(text[j]) || text[j] == '_' || (j > i + 1 && ascii_digit(text[j])))) ++j;
  if (j < text.size() && text[j] == '$') return text.substr(i, j - i + 1);
  return {};
}

}  // namespace

bool is_plain_word(std::string_view text) {
  if (text.empty()) return false;
  const auto word_start = [](char c) { return ascii_alpha(c) || c == '_' || static_cast<unsigned char>(c) >= 0x80; };
  if (!word_start(text.front())) return false;
  for (char c : text)
    if (!word_start(c) && !ascii_digit(c) && c != '$') return false;
  return true;
}

bool is_plain_dotted_name(std::string_view text) {
  for (std::size_t start = 0;;) {
    const std::size_t dot = text.find('.', start);
    if (!is_plain_word(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start)))
      return false;
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}

bool is_plain_phrase(std::string_view text) {
  for (std::size_t start = 0;;) {
    const std::size_t blank = text.find(' ', start);
    if (!is_plain_word(text.substr(start, blank == std::string_view::npos ? std::string_view::npos : blank - start)))
      return false;
    if (blank == std::string_view::npos) return true;
    start = blank + 1;
  }
}

void write_plain_or_quoted_name(Generator& g, std::string_view text) {
  if (is_plain_dotted_name(text)) g.write(text);
  else write_quoted_identifier(g, text, g.cfg().identifier_quote_open, g.cfg().identifier_quote_close);
}

std::string_view written_name_or(const std::string* stored, std::string_view canonical) {
  return stored && is_plain_dotted_name(*stored) ? std::string_view(*stored) : canonical;
}

namespace {

// Whether the target reads the two slashes at `i` as opening a line comment: always where "#"
// opens one in its tokenizer (ClickHouse, BigQuery), and where "//" is a comment marker unless
// a slash or colon stands before them (x://y).
bool slashes_open_comment(const tokens::TokenizerConfig& config, std::string_view text, std::size_t i) {
  if (config.hash_comments) return true;
  if (!config.comments.contains("//")) return false;
  while (i > 0 && (text[i - 1] == ' ' || text[i - 1] == '\t')) --i;
  return i == 0 || (text[i - 1] != '/' && text[i - 1] != ':');
}

// Whether the "#" at `i` goes on the word before it (a#b, C## and @# are names), rather than
// opening a comment as it does after a number, a quote or a blank.
bool hash_continues_word(std::string_view text, std::size_t i) {
  const auto word_char = [](char c) {
    return ascii_alpha(c) || ascii_digit(c) || c == '_' || c == '$' || c == '#' || c == '@' ||
           static_cast<unsigned char>(c) >= 0x80;
  };
  std::size_t start = i;
  while (start > 0 && word_char(text[start - 1])) --start;
  return start < i && !ascii_digit(text[start]);
}

// The lexical scan behind both checks: statement separators and closed comments are allowed
// in a body, never in a fragment.
bool lexically_closed(const Generator& g, std::string_view text, bool body, bool balanced = true) {
  const bool hash_comments = g.target_in(kHashComments);
  const bool dollar_quotes = g.target_in(kDollarQuotes);
  const auto tokenizer = target_tokenizer(g);
  std::size_t depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    // "#" and "//" comments where the target's tokenizer reads them: a quote or "*/" inside
    // one is comment text, and one that reaches the end would swallow what follows the text.
    if ((c == '#' && tokenizer->hash_comments && !hash_continues_word(text, i)) || (c == '/' && next == '/' && slashes_open_comment(*tokenizer, text, i))) {
      if (!body) return false;
      i = text.find('\n', i);
      if (i == std::string_view::npos) return false;
      continue;
    }
    switch (c) {
      case '\'':
      case '"':
      case '`': {
        i = quoted_text_end(g, text, i, c);
        if (i == std::string_view::npos) return false;
        break;
      }
      case '$': {
        if (!dollar_quotes) break;
        const std::string_view tag = dollar_tag(text, i);
        if (tag.empty()) break;
        const std::size_t close = text.find(tag, i + tag.size());
        if (close == std::string_view::npos) return false;
        i = close + tag.size() - 1;
        break;
      }
      case ';':
        if (!body) return false;
        break;
      case '-':
        if (next != '-') break;
        if (!body) return false;
        // A line comment must end within the body, or it would swallow what follows it.
        i = text.find('\n', i);
        if (i == std::string_view::npos) return false;
        break;
      case '/': {
        if (next != '*') break;
        if (!body) return false;
        const std::size_t close = text.find("*/", i + 2);
        if (close == std::string_view::npos) return false;
        i = close + 1;
        break;
      }
      case '*':
        // A stray closer ends nothing in a whole statement; in a fragment it could end a comment around it.
        if (next == '/' && balanced) return false;
        break;
      case '#':
        if (hash_comments && !body) return false;
        break;
      case '(': ++depth; break;
      case ')':
        if (depth == 0 && balanced) return false;
        if (depth > 0) --depth;
        break;
      default: break;
    }
  }
  return depth == 0 || !balanced;
}

}  // namespace

bool is_self_contained_fragment(const Generator& g, std::string_view text) { return lexically_closed(g, text, false); }

bool is_self_contained_body(const Generator& g, std::string_view text) { return lexically_closed(g, text, true); }

bool is_whole_statement_text(const Generator& g, std::string_view text) { return lexically_closed(g, text, true, false); }

namespace {

// A word of a text outside its quoted runs and comments, upper-cased, and whether only blanks
// stand between it and the word before it.
struct KeywordWord {
  std::string text;
  bool joined_to_previous;
};

// The words of a text outside its quoted runs and comments, in order; a word after a dot (a
// qualified name's part) is no keyword and is left out.
std::vector<KeywordWord> keyword_words(const Generator& g, std::string_view text) {
  const bool bracket_names = g.target_in(dialects({D::TSQL, D::Fabric}));
  std::vector<KeywordWord> words;
  std::size_t previous_end = std::string_view::npos;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (c == '[' && bracket_names) {
      i = text.find(']', i);
    } else if (c == '\'' || c == '"' || c == '`') {
      i = quoted_text_end(g, text, i, c);
    } else if (c == '$' && g.target_in(kDollarQuotes) && !dollar_tag(text, i).empty()) {
      const std::string_view tag = dollar_tag(text, i);
      const std::size_t close = text.find(tag, i + tag.size());
      i = close == std::string_view::npos ? close : close + tag.size() - 1;
    } else if (c == '-' && next == '-') {
      i = text.find('\n', i);
    } else if (c == '/' && next == '*') {
      const std::size_t close = text.find("*/", i + 2);
      i = close == std::string_view::npos ? close : close + 1;
    } else if (ascii_alpha(c) || c == '_') {
      std::size_t end = i;
      while (end < text.size() && (ascii_alpha(text[end]) || ascii_digit(text[end]) || text[end] == '_' || text[end] == '$')) ++end;
      if (i == 0 || text[i - 1] != '.') {
        const bool joined = previous_end != std::string_view::npos &&
                            text.substr(previous_end, i - previous_end).find_first_not_of(" \t\r\n") == std::string_view::npos;
        words.push_back({ascii_uppered(text.substr(i, end - i)), joined});
        previous_end = end;
      }
      i = end - 1;
      continue;
    } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      continue;
    }
    previous_end = std::string_view::npos;
    if (i == std::string_view::npos) break;
  }
  return words;
}

}  // namespace

bool keeps_enclosing_block(const Generator& g, std::string_view text, bool whole_block) {
  if (!is_self_contained_body(g, text)) return false;
  const std::vector<KeywordWord> words = keyword_words(g, text);
  if (whole_block && (words.empty() || words.front().text != "BEGIN")) return false;
  // END IF, END LOOP and the like close their own statement, not a block; T-SQL has no such
  // ends, there IF after an END starts the next statement.
  constexpr std::string_view kStatementEnds[] = {"IF", "LOOP", "WHILE", "REPEAT", "FOR"};
  const bool statement_ends = !g.target_in(dialects({D::TSQL, D::Fabric}));
  std::size_t depth = 0;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i].text;
    const bool has_next = i + 1 < words.size() && words[i + 1].joined_to_previous;
    const std::string_view after = has_next ? std::string_view(words[i + 1].text) : std::string_view();
    if (w == "BEGIN") {
      // BEGIN TRANSACTION starts a transaction, not a block.
      if (after != "TRAN" && after != "TRANSACTION" && after != "DISTRIBUTED" && after != "WORK") ++depth;
    } else if (w == "CASE") {
      ++depth;
    } else if (w == "END") {
      if (statement_ends && std::ranges::find(kStatementEnds, after) != std::end(kStatementEnds)) {
        ++i;
        continue;
      }
      if (depth == 0) return false;
      if (after == "CASE" || after == "TRY" || after == "CATCH") ++i;
      // A whole block ends at its own END: no word may follow it.
      if (--depth == 0 && whole_block && i + 1 < words.size()) return false;
    }
  }
  return depth == 0;
}

Status write_stored_block_body(Generator& g, std::string_view text, std::string_view what, bool whole_block) {
  if (keeps_enclosing_block(g, text, whole_block)) {
    g.write(text);
    return {};
  }
  // The reader keeps a body that ends in a line comment without its line break, which ends the
  // comment before the END written after it.
  const std::string closed = std::string(text) + '\n';
  if (!keeps_enclosing_block(g, closed, whole_block)) return std::unexpected(unsafe_text_error(what, text));
  g.write(closed);
  return {};
}

bool reads_as_tokens(const Generator& g, std::string_view text) {
  auto tokens = tokens::tokenize_sql(*target_tokenizer(g), text);
  return tokens && !tokens->empty();
}

bool opens_with_if_statement(const Generator& g, std::string_view text) {
  auto tokens = tokens::tokenize_sql(*target_tokenizer(g), text);
  return tokens && !tokens->empty() && tokens->front().token_type == tokens::TokenType::If;
}

Status check_texts_run_to_statement_end(const Generator& g) {
  if (!g.texts_to_statement_end) return {};
  for (const std::string& text : *g.texts_to_statement_end) {
    const std::size_t at = g.output.find(text);
    // Laid out apart and not written as it was measured.
    if (at == std::string::npos) continue;
    auto after = tokens::tokenize_sql(*target_tokenizer(g), std::string_view(g.output).substr(at + text.size()));
    // A semicolon ends the text when read back: what follows it is the next statement's.
    if (g.output.rfind(text) == at && after && (after->empty() || after->front().token_type == tokens::TokenType::Semicolon))
      continue;
    return std::unexpected(SqlError::generate("the IF statement text " + debug_quoted(text) +
                                              " reads to the end of its statement: nothing can be written after it"));
  }
  return {};
}

SqlError unsafe_text_error(std::string_view what, std::string_view text) {
  return SqlError::generate("the " + std::string(what) + " text " + debug_quoted(text) +
                            " cannot be written as one SQL fragment");
}

namespace {

// Words alone, the blanks between them as the reader joins them (one space, none at the ends);
// any other text as it is, since a blank may end a comment in it or stand in a quoted run.
std::string keyword_words_joined(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  const bool words_only = std::ranges::all_of(text, [&](char c) {
    return blank(c) || ascii_alpha(c) || ascii_digit(c) || c == '_' || c == '$' || c == '(' || c == ')' || c == ',' ||
           c == '=';
  });
  if (!words_only) return std::string(text);
  std::string joined;
  for (std::size_t i = 0; i < text.size();) {
    if (blank(text[i])) {
      ++i;
      continue;
    }
    const std::size_t end = std::min(text.size(), static_cast<std::size_t>(std::ranges::find_if(text.substr(i), blank) -
                                                                             text.substr(i).begin()) + i);
    if (!joined.empty()) joined += ' ';
    joined += text.substr(i, end - i);
    i = end;
  }
  return joined;
}

}  // namespace

Status write_stored_keyword(Generator& g, std::string_view text, std::string_view what) {
  // A control character is in no keyword, and no reader reads one outside quotes.
  const bool control = std::ranges::any_of(text, [](unsigned char c) {
    return c == 0x7f || (c < 0x20 && c != ' ' && c != '\t' && c != '\n' && c != '\r');
  });
  if (control || !is_self_contained_fragment(g, text)) return std::unexpected(unsafe_text_error(what, text));
  g.write_keyword(keyword_words_joined(text));
  return {};
}

Status write_stored_text(Generator& g, std::string_view text, std::string_view what) {
  if (!is_self_contained_fragment(g, text)) return std::unexpected(unsafe_text_error(what, text));
  g.write(text);
  return {};
}

Status write_stored_body(Generator& g, std::string_view text, std::string_view what) {
  if (!is_self_contained_body(g, text)) return std::unexpected(unsafe_text_error(what, text));
  g.write(text);
  return {};
}

bool is_one_quoted_name(std::string_view text) {
  return text.size() >= 2 && (text.front() == '"' || text.front() == '`') &&
         quoted_run_end(text, 0, text.front(), false) == text.size() - 1;
}

void write_quoted_name_text(Generator& g, std::string_view text) {
  const char quote = text.front();
  if (target_tokenizer(g)->identifier_quotes.find(static_cast<char32_t>(quote)) == static_cast<char32_t>(quote)) {
    g.write(text);
    return;
  }
  // The target reads these quotes otherwise (MySQL's "x" is a string): the name goes into its own.
  std::string name;
  for (std::size_t i = 1; i + 1 < text.size(); ++i) {
    name += text[i];
    if (text[i] == quote) ++i;
  }
  write_quoted_identifier(g, name, g.cfg().identifier_quote_open, g.cfg().identifier_quote_close);
}

Status write_stored_name(Generator& g, std::string_view text) {
  // A single word takes the identifier rules of the target (reserved words get quotes).
  if (is_plain_word(text)) return generate_identifier(g, ast::Identifier{std::string(text), false, {}, {}});
  if (is_one_quoted_name(text)) {
    write_quoted_name_text(g, text);
    return {};
  }
  if (is_plain_dotted_name(text)) {
    g.write(text);
    return {};
  }
  return generate_identifier(g, ast::Identifier{std::string(text), true, {}, {}});
}

}  // namespace trelvane::gen
