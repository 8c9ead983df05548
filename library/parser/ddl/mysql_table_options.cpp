// MySQL-family table options after a table body (ENGINE = InnoDB, DEFAULT CHARSET = x,
// COMMENT 'x', ...) as (name, value) texts, with TiDB's own table options, plain or inside
// executable comments. The option words are one table over a shared name = value reader.
#include "parser/core/names.h"
#include "parser/core/token_cursor.h"
#include "parser/ddl/ddl_readers.h"

namespace trelvane::parser {
namespace {

// The option words that take "= value"; the stored name is the word as written, upper-cased.
constexpr std::string_view kNamedOptions[] = {
    "ENGINE",   "ROW_FORMAT",       "KEY_BLOCK_SIZE", "PACK_KEYS",   "STATS_AUTO_RECALC", "STATS_PERSISTENT",
    "STATS_SAMPLE_PAGES", "MAX_ROWS", "MIN_ROWS",     "CHECKSUM",    "DELAY_KEY_WRITE",   "COMPRESSION",
    "CONNECTION", "TABLESPACE",      "ENCRYPTION",
};

// A value: a string (kept in added quotes), a number, a name or an unreserved keyword.
std::optional<std::string> read_option_value(Parser& p) {
  if (p.at(TT::String)) return single_quoted(p.tokens[p.index++].text_view());
  if ((!p.at_end() && (p.at(TT::Number) || is_name_kind(p.current_type()))) || is_unreserved_keyword_token(p))
    return std::string(p.tokens[p.index++].text_view());
  return std::nullopt;
}

bool at_named_option(const Parser& p) noexcept {
  if (p.at(TT::AutoIncrement) || p.at(TT::Collate)) return true;
  for (std::string_view word : kNamedOptions)
    if (check_word(p, word)) return true;
  return false;
}

enum class Pass : std::uint8_t { Read, Stop };

// DEFAULT CHARSET|CHARACTER [SET] = value; the cursor goes back to DEFAULT when incomplete.
std::optional<Pass> read_default_charset(Parser& p, TextPairs& out) {
  if (!p.at(TT::Default)) return std::nullopt;
  const std::size_t start = p.index++;
  const bool character = check_word(p, "CHARACTER");
  if (character || check_word(p, "CHARSET")) {
    ++p.index;
    if (character) p.consume(TT::Set);
    if (p.consume(TT::Eq)) {
      if (auto value = read_option_value(p)) {
        out.emplace_back("DEFAULT CHARACTER SET", std::move(*value));
        return Pass::Read;
      }
    }
  }
  p.index = start;
  return Pass::Stop;
}

// name = value; an incomplete option ends the run where it stopped.
std::optional<Pass> read_named_option(Parser& p, TextPairs& out) {
  if (!at_named_option(p)) return std::nullopt;
  std::string name = ascii_upper(p.tokens[p.index++].text_view());
  if (!p.consume(TT::Eq)) return Pass::Stop;
  auto value = read_option_value(p);
  if (!value) return Pass::Stop;
  out.emplace_back(std::move(name), std::move(*value));
  return Pass::Read;
}

std::optional<Pass> read_comment(Parser& p, TextPairs& out) {
  if (!p.at(TT::Comment)) return std::nullopt;
  const std::size_t start = p.index++;
  p.consume(TT::Eq);
  if (!p.at(TT::String)) {
    p.index = start;
    return Pass::Stop;
  }
  out.emplace_back("COMMENT", single_quoted(p.tokens[p.index++].text_view()));
  return Pass::Read;
}

std::optional<Pass> read_charset(Parser& p, TextPairs& out) {
  const bool character = check_word(p, "CHARACTER");
  if (!character && !check_word(p, "CHARSET")) return std::nullopt;
  const std::size_t start = p.index++;
  if ((!character || p.consume(TT::Set)) && p.consume(TT::Eq)) {
    if (auto value = read_option_value(p)) {
      out.emplace_back("CHARACTER SET", std::move(*value));
      return Pass::Read;
    }
  }
  p.index = start;
  return Pass::Stop;
}

using OptionReader = std::optional<Pass> (*)(Parser&, TextPairs&);
constexpr OptionReader kOptionReaders[] = {read_default_charset, read_named_option, read_comment, read_charset};

// The options of every TiDB executable comment here; true when any was read.
Result<bool> read_comment_options(Parser& p, std::vector<ast::TiDBTableOption>& out) {
  std::vector<ast::TiDBTableOption> read;
  for (const std::string& text : collect_tidb_comment_options(p, TiDBCommentContext::TableOptions)) {
    Parser nested = TRY(parser_for_comment_text(p, text));
    while (!nested.at_end() && !nested.at(TT::Eof)) {
      nested.consume(TT::Comma);
      auto option = TRY(parse_tidb_table_option(nested, true));
      if (!option) return std::unexpected(make_parse_error(nested, "Unsupported TiDB table option in executable comment"));
      read.push_back(std::move(*option));
    }
  }
  for (auto& option : read) out.push_back(std::move(option));
  return !read.empty();
}

}  // namespace

Result<MySqlTableOptions> parse_mysql_table_options(Parser& p) {
  MySqlTableOptions result;
  const bool tidb = p.is(DialectType::TiDB);
  for (;;) {
    p.consume(TT::Comma);
    if (tidb) {
      if (TRY(read_comment_options(p, result.tidb))) continue;
      if (auto option = TRY(parse_tidb_table_option(p, false))) {
        result.tidb.push_back(std::move(*option));
        continue;
      }
    }
    std::optional<Pass> pass;
    for (OptionReader reader : kOptionReaders)
      if ((pass = reader(p, result.options))) break;
    if (pass != Pass::Read) return result;
  }
}

}  // namespace trelvane::parser
