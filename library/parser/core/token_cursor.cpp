#include "parser/core/token_cursor.h"

#include <algorithm>

#include "dialects/dialect.h"
#include "tokens/token_text.h"
#include "tokens/tokenizer_config.h"

namespace trelvane::parser {
namespace {

// "(" after these keywords gets a blank: they are not function names.
constexpr tokens::TokenTypeSet kSpacedBeforeParen = {
    TT::Table,  TT::Between, TT::Case,  TT::Constraint, TT::Create,   TT::Cross,      TT::Default,
    TT::Delete, TT::Else,    TT::End,   TT::Exists,     TT::ForeignKey, TT::From,     TT::Full,
    TT::Grant,  TT::Having,  TT::In,    TT::Index,      TT::Inner,    TT::Insert,     TT::Into,
    TT::Join,   TT::Key,     TT::Left,  TT::Like,       TT::Null,     TT::On,         TT::Outer,
    TT::Over,   TT::Partition, TT::PrimaryKey, TT::Replace, TT::Revoke, TT::References, TT::Right,
    TT::Select, TT::Set,     TT::Then,  TT::Update,     TT::Using,    TT::Values,     TT::View,
    TT::When,   TT::Where,   TT::Unique, TT::If,        TT::Check,    TT::Not,
};

constexpr std::string_view kSpacedBeforeParenWords[] = {"HASH",       "RANGE",      "INCLUDE",     "CLUSTERED",
                                                        "PAD_INDEX", "FILLFACTOR", "NONCLUSTERED"};

std::size_t utf8_length(std::string_view text) noexcept {
  std::size_t n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

bool source_is_ascii(const Parser& p) {
  if (p.source_ascii < 0) {
    p.source_ascii = std::all_of(p.source->begin(), p.source->end(), [](char c) { return static_cast<unsigned char>(c) < 128; });
  }
  return p.source_ascii != 0;
}

void append_doubled(std::string& out, std::string_view text, char quote) {
  for (char c : text) {
    out += c;
    if (c == quote) out += c;
  }
}

// The body of E'...' keeps its backslash sequences: each backslash takes the character after it,
// a lone quote is doubled and a trailing backslash doubled, so the literal stays closed.
std::string escape_string_literal(char prefix, std::string_view body) {
  std::string out{prefix, '\''};
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (body[i] == '\\') {
      out += i + 1 == body.size() ? std::string_view("\\\\") : body.substr(i++, 2);
    } else {
      out += body[i];
      if (body[i] == '\'') out += '\'';
    }
  }
  out += '\'';
  return out;
}

std::string quoted(std::string_view prefix, std::string_view text, char quote) {
  std::string out(prefix);
  out += quote;
  append_doubled(out, text, quote);
  out += quote;
  return out;
}

// Unicode White_Space.
bool is_unicode_space(char32_t c) noexcept {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
         c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The code point at `i` and its length in bytes.
std::pair<char32_t, std::size_t> decode_utf8(std::string_view text, std::size_t i) noexcept {
  const auto b = static_cast<unsigned char>(text[i]);
  const std::size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
  char32_t c = len == 1 ? b : b & (0x3F >> (len - 1));
  for (std::size_t k = 1; k < len && i + k < text.size(); ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
  return {c, len};
}

}  // namespace

std::string ascii_upper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::size_t leading_white_space(std::string_view text) noexcept {
  std::size_t begin = 0;
  while (begin < text.size()) {
    const auto [c, len] = decode_utf8(text, begin);
    if (!is_unicode_space(c)) break;
    begin += len;
  }
  return begin;
}

std::size_t end_without_trailing_white_space(std::string_view text) noexcept {
  std::size_t end = leading_white_space(text), kept = end;
  while (end < text.size()) {
    const auto [c, len] = decode_utf8(text, end);
    end += len;
    if (!is_unicode_space(c)) kept = end;
  }
  return kept;
}

std::string trim_white_space(std::string_view text) {
  const std::size_t begin = leading_white_space(text);
  return std::string(text.substr(begin, end_without_trailing_white_space(text) - begin));
}

bool is_blank_text(std::string_view text) noexcept {
  for (std::size_t i = 0; i < text.size();) {
    const auto [c, len] = decode_utf8(text, i);
    if (!is_unicode_space(c)) return false;
    i += len;
  }
  return true;
}

bool is_string_literal_kind(TT type) noexcept { return is_quoted_kind(type) && type != TT::QuotedIdentifier; }

Result<const SourceToken*> advance_token(Parser& p) {
  if (p.at_end()) return std::unexpected(end_of_input_error(p));
  return &p.tokens[p.index++];
}

Result<const SourceToken*> expect_token_otherwise(Parser& p, TT type) {
  if (type == TT::RParen && at_close_paren(p)) {
    static const SourceToken synthetic = [] {
      SourceToken t;
      t.text = tokens::TokenText::owned(")");
      t.token_type = TT::RParen;
      return t;
    }();
    p.synthetic_close_index = p.index;
    return &synthetic;
  }
  std::string message = "Expected ";
  message += tokens::token_type_name(type);
  message += ", got ";
  message += p.at_end() ? std::string_view("end of input") : tokens::token_type_name(p.current_type());
  if (p.speculation == 0) {
    message += " ('";
    message += p.current_text();
    message += "') near [";
    const std::size_t i = p.index;
    std::string context = join_token_texts(p, i < 3 ? 0 : i - 3, std::min(i + 4, p.tokens.size()));
    std::replace(context.begin(), context.end(), '\n', ' ');
    message += context;
    message += ']';
  }
  return std::unexpected(make_parse_error(p, std::move(message)));
}

Result<std::string> consume_token_text(Parser& p) {
  if (p.at_end()) return std::unexpected(end_of_input_error(p));
  return std::string(p.tokens[p.index++].text_view());
}

bool at_tsql_batch_separator_line(const Parser& p) noexcept {
  if (!p.is_any(DialectType::TSQL, DialectType::Fabric) || !check_word(p, "GO")) return false;
  const std::uint64_t line = p.current()->span.line;
  if (p.index > 0 && p.tokens[p.index - 1].span.line == line && p.tokens[p.index - 1].token_type != TT::Semicolon) return false;
  std::size_t next = p.index + 1;
  if (next < p.token_count && p.tokens[next].token_type == TT::Number && p.tokens[next].span.line == line) ++next;
  return next >= p.token_count || p.tokens[next].span.line != line || p.tokens[next].token_type == TT::Semicolon ||
         p.tokens[next].token_type == TT::Eof;
}

// Operators spelled in symbols share the kinds of their keywords (~~ is LIKE, ~~~ is GLOB): they
// are no words, and as a name would be written bare and read back as the operator.
bool current_token_is_keyword(const Parser& p) noexcept {
  if (p.at_end() || !tokens::is_keyword_type(p.current_type())) return false;
  const std::string_view text = p.current_text();
  return text.empty() || std::string_view("~!/").find(text.front()) == std::string_view::npos;
}

bool match_any_keyword_text(Parser& p, std::initializer_list<std::string_view> words) noexcept {
  for (std::string_view w : words)
    if (match_token_text(p, w)) return true;
  return false;
}

bool is_dash_name_continuation(const Parser& p) noexcept {
  const SourceToken* dash = p.current();
  const SourceToken* next = p.peek();
  if (!dash || dash->token_type != TT::Dash || !next) return false;
  const TT t = next->token_type;
  if (t != TT::Number && !is_word_kind(t) && !tokens::is_keyword_type(t)) return false;
  return next->span.start == dash->span.end || next->span.start == dash->span.end + 1;
}

ast::Identifier identifier_from_token(const SourceToken& token, bool quoted) {
  ast::Identifier id;
  fill_identifier(id, token, quoted);
  return id;
}

std::string source_slice(const Parser& p, std::uint64_t start, std::uint64_t end) {
  if (!p.source) return {};
  const std::string& text = *p.source;
  if (source_is_ascii(p)) {
    if (end > text.size() || end < start) return {};
    return text.substr(start, end - start);
  }
  // Offsets count characters here: each is looked up in the offsets of the characters, made
  // once, not counted again from the text's start (which made slicing a long text quadratic).
  std::vector<std::size_t>& offsets = p.char_byte_offsets;
  if (offsets.empty()) {
    for (std::size_t pos = 0; pos < text.size();) {
      offsets.push_back(pos);
      ++pos;
      while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) ++pos;
    }
    offsets.push_back(text.size());
  }
  const auto byte_at = [&](std::uint64_t chars) { return chars < offsets.size() ? offsets[chars] : text.size(); };
  const std::size_t from = byte_at(start);
  return end > start ? text.substr(from, byte_at(end) - from) : std::string();
}

std::string token_source_text(const Parser& p, const SourceToken& token) {
  return p.source ? source_slice(p, token.span.start, token.span.end) : std::string(token.text_view());
}

std::string name_token_text(const Parser& p, const SourceToken& token) {
  return token.token_type == TT::QuotedIdentifier ? token_source_text(p, token) : std::string(token.text_view());
}

namespace {

// Whether the dialect's string literals read backslash escapes.
bool reads_backslash_escapes(const Parser& p) {
  if (!p.options.dialect) return false;
  const auto config = builtin_dialect(*p.options.dialect).tokenizer_config;
  return std::ranges::find(config->string_escapes, U'\\') != config->string_escapes.end();
}

// Whether the dialect reads a double-quoted text as a string, not as a name.
bool reads_double_quoted_strings(const Parser& p) {
  return p.options.dialect && builtin_dialect(*p.options.dialect).tokenizer_config->quotes.contains("\"");
}

// b"...": where the reader decodes backslashes, a backslash and a double quote take one;
// elsewhere (StarRocks) a backslash is itself and a double quote is doubled.
std::string render_double_quoted_bytes(const Parser& p, std::string_view value) {
  const bool backslashes = reads_backslash_escapes(p);
  std::string out = "\"";
  for (char c : value) {
    if (backslashes && (c == '\\' || c == '"')) out += '\\';
    else if (c == '"') out += '"';
    out += c;
  }
  return out + '"';
}

}  // namespace

std::string render_string_value(const Parser& p, std::string_view value) {
  if (!reads_backslash_escapes(p)) return quoted("", value, '\'');
  // Where ''' opens a triple-quoted string (BigQuery), a doubled quote is no escape: a quote
  // takes a backslash there.
  const bool triple_quotes = builtin_dialect(*p.options.dialect).tokenizer_config->quotes.contains("'''");
  std::string out(1, '\'');
  for (char c : value) {
    if (c == '\\' || (triple_quotes && c == '\'')) out += '\\';
    else if (c == '\'') out += c;
    out += c;
  }
  out += '\'';
  return out;
}

namespace {

// A quoted name as its dialect reads one: in double quotes unless those make a string there
// (Spark, BigQuery, the MySQL family), with a backslash before a backslash or the closing quote
// where names read backslash escapes (BigQuery, ClickHouse).
std::string render_quoted_name(const Parser& p, std::string_view text) {
  const tokens::TokenizerConfig* config = p.options.dialect ? builtin_dialect(*p.options.dialect).tokenizer_config.get() : nullptr;
  // ClickHouse reads """ as the start of a triple-quoted string: a name holding a double
  // quote takes back-ticks there, as every name does where double quotes hold a string. Where
  // other readers take """ so, a name opening with a double quote takes them as well.
  const bool triple_quotes = config && config->quotes.contains("\"\"\"");
  const bool backtick = (config && !config->identifier_quotes.contains(U'"')) ||
                        (p.is(DialectType::ClickHouse) && text.find('"') != std::string_view::npos) ||
                        (triple_quotes && text.starts_with('"')) || reads_double_quoted_strings(p);
  const char quote = backtick ? '`' : '"';
  if (!config || !config->identifier_escapes) return quoted("", text, quote);
  std::string out(1, quote);
  for (char c : text) {
    if (c == '\\' || c == quote) out += '\\';
    out += c;
  }
  return out + quote;
}

// Whether a run of three or more `quote`s stands anywhere in `text` but at its end: read
// between three quotes, such a run ends the raw string there.
bool inner_quote_run(std::string_view text, char quote) {
  const std::string three(3, quote);
  const std::size_t at = text.find(three);
  return at != std::string_view::npos && text.find_first_not_of(quote, at) != std::string_view::npos;
}

// A raw string's text is its value: in one quote it holds no such quote (nor ends with a
// backslash where a backslash keeps the quote after it), in three no run of three before its
// end. A value neither quote can hold becomes the plain string of that value.
std::string raw_string_text(const Parser& p, std::string_view text) {
  const bool backslash_quote =
      !p.options.dialect || builtin_dialect(*p.options.dialect).tokenizer_config->raw_string_backslash_quote;
  for (char quote : {'\'', '"'}) {
    const std::string one(1, quote);
    if (text.find(quote) == std::string_view::npos && !(backslash_quote && text.ends_with('\\')))
      return "r" + one + std::string(text) + one;
  }
  for (char quote : {'\'', '"'}) {
    const std::string three(3, quote);
    if (!inner_quote_run(text, quote)) return "r" + three + std::string(text) + three;
  }
  return render_string_value(p, text);
}

// A triple-quoted text holds its value. Where backslashes escape, each backslash takes one, as
// does a quote that would close the text with the quotes after it; elsewhere a value its quotes
// cannot close around becomes a plain string.
std::string render_triple_quoted(const Parser& p, std::string_view value, char quote) {
  const std::string fence(3, quote);
  if (!reads_backslash_escapes(p)) {
    if (value.find(fence) != std::string_view::npos || value.ends_with(quote)) return render_string_value(p, value);
    return fence + std::string(value) + fence;
  }
  const auto closes = [&](std::size_t i) {
    const auto quote_at = [&](std::size_t k) { return k >= value.size() || value[k] == quote; };
    return quote_at(i + 1) && quote_at(i + 2);
  };
  std::string out = fence;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' || (value[i] == quote && closes(i))) out += '\\';
    out += value[i];
  }
  return out + fence;
}

// The operator+ form of a prefix trips gcc 12's -Wrestrict at -O3.
std::string prefixed(std::string_view prefix, std::string_view value) {
  std::string out;
  out.reserve(prefix.size() + value.size());
  return out.append(prefix).append(value);
}

}  // namespace

std::string render_quoted_token(const Parser& p, const SourceToken& token) {
  const std::string_view text = token.text_view();
  switch (token.token_type) {
    case TT::String: return render_string_value(p, text);
    case TT::QuotedIdentifier: return render_quoted_name(p, text);
    case TT::BitString: return quoted("B", text, '\'');
    case TT::HexString: return quoted("X", text, '\'');
    // A byte string's text is its decoded value, escaped again as a string's is; where b'...'
    // holds bits it is written in double quotes.
    case TT::ByteString:
      return p.options.dialect && builtin_dialect(*p.options.dialect).tokenizer_config->b_prefix_bytes
                 ? prefixed("b", render_string_value(p, text))
                 : prefixed("b", render_double_quoted_bytes(p, text));
    // A national string's text is its decoded value, escaped again as a string's is.
    case TT::NationalString: return prefixed("N", render_string_value(p, text));
    // The text of E'...' starts with its prefix letter and a colon (E:...).
    case TT::EscapeString:
      if (text.size() >= 2 && (text[0] == 'E' || text[0] == 'e') && text[1] == ':')
        return escape_string_literal(text[0], text.substr(2));
      return escape_string_literal('E', text);
    case TT::RawString: return raw_string_text(p, text);
    case TT::UnicodeString: return quoted("U&", text, '\'');
    // $1 keeps only its digits as text; "?" is its own text.
    case TT::Parameter: return text == "?" ? std::string(text) : prefixed("$", text);
    // A hint keeps its comment marks, or its words would glue to the tokens around it.
    case TT::Hint: return "/*+ " + trim_white_space(std::string(text)) + " */";
    case TT::TripleDoubleQuotedString: return render_triple_quoted(p, text, '"');
    case TT::TripleSingleQuotedString: return render_triple_quoted(p, text, '\'');
    case TT::DollarString:
    case TT::HeredocString:
    case TT::HeredocStringAlternative: {
      // The text of $tag$...$tag$ holds its tag before a NUL; the body never holds that tag.
      // Without one, a tag that the body does not contain keeps the literal whole. A body cut
      // short at the end of input may end in part of the closing mark ($$a$ is a$), which would
      // close it early: another tag is taken then.
      auto [tag, body] = tokens::split_dollar_string_tag(text);
      std::string chosen = tag.value_or("");
      const auto closes_at_end = [&] { return (body + "$" + chosen + "$").find("$" + chosen + "$") == body.size(); };
      if (!tag || !closes_at_end())
        while (!closes_at_end()) chosen += 't';
      const std::string delimiter = "$" + chosen + "$";
      return delimiter + body + delimiter;
    }
    default: return std::string(text);
  }
}

void skip_parenthesized_group(Parser& p, std::string& out) {
  if (!p.consume(TT::LParen)) return;
  out += '(';
  int depth = 1;
  const SourceToken* previous = nullptr;
  while (!p.at_end() && !p.at(TT::Eof)) {
    const SourceToken& t = p.tokens[p.index++];
    if (t.token_type == TT::RParen && --depth == 0) break;
    if (t.token_type == TT::LParen) ++depth;
    // Tokens apart in the source stay apart: glued, x 'y' would read as the literal x'y'.
    if (previous && (previous->token_type == TT::Comma || previous->span.end < t.span.start)) out += ' ';
    out += render_quoted_token(p, t);
    previous = &t;
  }
  out += ')';
}

namespace {

// The blanks that start the line of `t`, a token on a later line than `prev`: as written where
// the source is at hand (a token's text can be shorter than what it covers, as a dollar-quoted
// string is), else as far as the token's column tells.
std::string line_indent_before(const Parser& p, const SourceToken& prev, const SourceToken& t) {
  if (p.source && prev.span.end <= t.span.start) {
    const std::string gap = source_slice(p, prev.span.end, t.span.start);
    const std::string_view tail = std::string_view(gap).substr(gap.rfind('\n') + 1);
    if (tail.find_first_not_of(" \t") == std::string_view::npos) return std::string(tail);
  }
  std::int64_t c = static_cast<std::int64_t>(t.span.column) - static_cast<std::int64_t>(utf8_length(t.text_view()));
  if (t.token_type == TT::String || t.token_type == TT::QuotedIdentifier) c -= 2;
  return c >= 1 ? std::string(static_cast<std::size_t>(c - 1), ' ') : std::string();
}

// Whether `t` starts on a later line than `prev` ends. A token's line is the one it ends on,
// and a quoted name or string can hold line breaks of its own.
bool starts_on_later_line(const Parser& p, const SourceToken& prev, const SourceToken& t) {
  if (p.source && prev.span.end <= t.span.start)
    return source_slice(p, prev.span.end, t.span.start).find('\n') != std::string::npos;
  return prev.span.line < t.span.line;
}

}  // namespace

void append_token_text(std::string& out, std::string_view piece) {
  const bool quoted = !piece.empty() && std::string_view("'\"`$").find(piece.front()) != std::string_view::npos;
  // Quoted tokens that touched, written in other quotes, would read as one: `'`"" as "'""";
  // a word touching one would read as its prefix: R`x` written R"x" is a raw string, and
  // 7D written 7::DOUBLE before $$x$$ would read as the name DOUBLE$$.
  const char last = out.empty() ? ' ' : out.back();
  const bool word_before = (last >= 'a' && last <= 'z') || (last >= 'A' && last <= 'Z') || (last >= '0' && last <= '9') || last == '_';
  if (quoted && (word_before || (!out.empty() && out.back() == piece.front()))) out += ' ';
  out += piece;
}

std::string join_token_texts(const Parser& p, std::size_t start, std::size_t end) {
  std::string out;
  for (std::size_t i = start; i < end; ++i) {
    const SourceToken& t = p.tokens[i];
    if (i > start) {
      const SourceToken& prev = p.tokens[i - 1];
      if (starts_on_later_line(p, prev, t)) {
        out += '\n';
        out += line_indent_before(p, prev, t);
      } else if (!out.empty() && prev.span.end < t.span.start) {
        out += ' ';
      }
    }
    append_token_text(out, render_quoted_token(p, t));
  }
  return out;
}

std::string tokens_to_sql_text(const Parser& p, std::size_t start, std::size_t end) {
  std::string out;
  for (std::size_t i = start; i < end; ++i) {
    const SourceToken& t = p.tokens[i];
    if (i > start) {
      const SourceToken& prev = p.tokens[i - 1];
      const TT pt = prev.token_type, ct = t.token_type;
      bool space;
      if (pt == TT::LParen || pt == TT::Dot) {
        space = false;
      } else if (pt == TT::Comma) {
        space = true;
      } else if (ct == TT::Comma || ct == TT::Dot || ct == TT::RParen) {
        space = false;
      } else if (ct == TT::LParen) {
        space = kSpacedBeforeParen.contains(pt) ||
                std::ranges::any_of(kSpacedBeforeParenWords, [&](std::string_view w) { return word_equals(prev.text_view(), w); });
      } else {
        space = true;
      }
      if (space) out += ' ';
    }
    if (t.token_type == TT::String) {
      out += quoted("", t.text_view(), '\'');
    } else if (tokens::is_keyword_type(t.token_type)) {
      out += ascii_upper(t.text_view());
    } else {
      out += t.text_view();
    }
  }
  return out;
}

}  // namespace trelvane::parser
