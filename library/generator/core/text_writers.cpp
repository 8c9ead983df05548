// String literals, quoted names and comments: the only ways text copied from the tree reaches
// the output between quotes, so no character of it can end the quoted token early.
#include <algorithm>
#include <array>
#include <utility>

#include "generator/core/reserved_words.h"
#include "generator/core/text_util.h"
#include "generator/core/stored_text.h"
#include "generator/core/writers.h"

namespace trelvane::gen {
namespace {

using D = DialectType;

// Each target escapes as its own reader reads strings back: Athena's reader takes a backslash
// as an escape even outside Hive statements; Redshift, like the PostgreSQL it grew from, reads
// backslash escapes in every string.
enum class StringEscaping : std::uint8_t { Doubling, MySQL, BigQuery, Snowflake, Hive, Athena, Redshift, ClickHouse, Drill };

StringEscaping string_escaping(const Generator& g) {
  if (!g.has_target()) return StringEscaping::Doubling;
  switch (*g.cfg().target_dialect) {
    case D::MySQL: case D::SingleStore: case D::TiDB: return StringEscaping::MySQL;
    case D::Hive: case D::Spark: case D::Databricks: return StringEscaping::Hive;
    case D::Athena: return g.athena_hive_context ? StringEscaping::Hive : StringEscaping::Athena;
    case D::BigQuery: return StringEscaping::BigQuery;
    case D::Snowflake: return StringEscaping::Snowflake;
    case D::Redshift: return StringEscaping::Redshift;
    case D::ClickHouse: return StringEscaping::ClickHouse;
    case D::Drill: return StringEscaping::Drill;
    default: return StringEscaping::Doubling;
  }
}

// The escape of one code point under a rule set, or empty to copy it unchanged.
std::string_view string_escape(StringEscaping rules, char32_t c) {
  using S = StringEscaping;
  switch (c) {
    case 0x00:
      if (rules == S::Snowflake) return "\\x00";
      return rules == S::Doubling || rules == S::Athena || rules == S::Redshift ? "" : "\\0";
    case 0x07: return rules == S::BigQuery || rules == S::ClickHouse ? "\\a" : "";
    case 0x08: return rules == S::BigQuery || rules == S::Snowflake || rules == S::ClickHouse ? "\\b" : "";
    case 0x09: return rules == S::Doubling || rules == S::Athena || rules == S::Redshift ? "" : "\\t";
    case 0x0A: return rules == S::Doubling || rules == S::Athena || rules == S::Redshift ? "" : "\\n";
    case 0x0B: return rules == S::BigQuery || rules == S::ClickHouse ? "\\v" : "";
    case 0x0C: return rules == S::BigQuery || rules == S::Snowflake || rules == S::ClickHouse ? "\\f" : "";
    case 0x0D: return rules == S::Doubling || rules == S::Athena || rules == S::Redshift ? "" : "\\r";
    case '\'':
      return rules == S::BigQuery || rules == S::Snowflake || rules == S::Hive || rules == S::Redshift ? "\\'" : "''";
    case '\\': return rules == S::Doubling ? "" : "\\\\";
    default: return "";
  }
}

constexpr char kHexUpper[] = "0123456789ABCDEF";

constexpr std::array<bool, 256> kPlainStringBytes = [] {
  std::array<bool, 256> bytes{};
  for (int b = 0x20; b < 0x7f; ++b) bytes[b] = b != '\'' && b != '\\';
  return bytes;
}();

void append_code_point(Generator& g, char32_t c) { append_utf8(g.output, c); }

}  // namespace

bool string_literals_use_backslash(const Generator& g) { return string_escaping(g) != StringEscaping::Doubling; }

std::string_view string_literal_escape(const Generator& g, char c) {
  return string_escape(string_escaping(g), static_cast<unsigned char>(c));
}

void write_string_literal(Generator& g, std::string_view text) {
  const StringEscaping rules = string_escaping(g);
  g.output.reserve(g.output.size() + text.size() + 2);
  g.write('\'');
  for (std::size_t i = 0; i < text.size();) {
    // Printable ASCII other than the quote and the backslash is copied as it is under every rule set.
    const std::size_t start = i;
    while (i < text.size() && kPlainStringBytes[static_cast<unsigned char>(text[i])]) ++i;
    if (i > start) {
      g.write(text.substr(start, i - start));
      continue;
    }
    const char32_t c = next_code_point(text, i);
    if (std::string_view esc = string_escape(rules, c); !esc.empty()) {
      g.write(esc);
    } else if (rules == StringEscaping::ClickHouse && ((c >= 0x01 && c <= 0x1F) || (c >= 0x7F && c <= 0x9F))) {
      g.write("\\x");
      g.write(kHexUpper[(c >> 4) & 0xF]);
      g.write(kHexUpper[c & 0xF]);
    } else {
      g.write(text.substr(start, i - start));
    }
  }
  g.write('\'');
}

void write_quoted_identifier(Generator& g, std::string_view name, char32_t open, char32_t close) {
  const bool backslash_rules = g.target_is(D::BigQuery) || g.target_is(D::ClickHouse);
  // Four double quotes would open a triple-quoted string: such a name takes the back-ticks that
  // every reader with those strings also takes for names.
  if (open == U'"' && name.starts_with('"') && reads_triple_double_quoted_strings(g.cfg().target_dialect)) {
    open = U'`';
    close = U'`';
  }
  append_code_point(g, open);
  for (std::size_t i = 0; i < name.size();) {
    // Printable ASCII other than the closing quote and the backslash is copied as it is.
    const std::size_t start = i;
    while (i < name.size() && kPlainStringBytes[static_cast<unsigned char>(name[i])] &&
           static_cast<unsigned char>(name[i]) != close)
      ++i;
    if (i > start) {
      g.write(name.substr(start, i - start));
      continue;
    }
    const char32_t c = next_code_point(name, i);
    if (backslash_rules) {
      std::string_view esc;
      switch (c) {
        case 0x00: esc = "\\x00"; break;
        case '\t': esc = "\\t"; break;
        case '\n': esc = "\\n"; break;
        case '\r': esc = "\\r"; break;
        case '\\': esc = "\\\\"; break;
        default: break;
      }
      if (!esc.empty()) {
        g.write(esc);
        continue;
      }
    }
    if (c == close && g.target_is(D::BigQuery)) g.write('\\');
    g.write(name.substr(start, i - start));
    if (c == close && !g.target_is(D::BigQuery)) g.write(name.substr(start, i - start));
  }
  append_code_point(g, close);
}

namespace {

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  std::string out;
  std::size_t pos = 0;
  for (std::size_t hit; (hit = text.find(from, pos)) != std::string::npos; pos = hit + from.size()) {
    out.append(text, pos, hit - pos);
    out.append(to);
  }
  if (pos == 0) return;
  out.append(text, pos);
  text = std::move(out);
}

// TiDB runs the text of /*T! ... */ and MariaDB of /*M! ... */ (the rest of the MySQL family
// reads them as comments): a blank after "/*" would turn one into a plain comment. Their
// readers take /*! ... */ as text.
bool reads_executable_comments(std::optional<DialectType> d) noexcept {
  return d && (*d == D::MySQL || *d == D::TiDB || *d == D::Doris || *d == D::StarRocks || *d == D::SingleStore);
}

}  // namespace

bool is_executable_comment(const Generator& g, std::string_view text) noexcept {
  if (text.starts_with("/*")) text.remove_prefix(2);
  if (!text.starts_with("T!") && !text.starts_with("M!")) return false;
  const auto& cfg = g.cfg();
  return reads_executable_comments(cfg.target_dialect) && (!cfg.source_dialect || reads_executable_comments(cfg.source_dialect));
}

namespace {

// The text of a comment without its markers.
std::string_view comment_body(std::string_view text) {
  if (text.size() >= 4 && text.starts_with("/*") && text.ends_with("*/")) return text.substr(2, text.size() - 4);
  if (text.size() >= 2 && text.starts_with("--")) return text.substr(2);
  return text;
}

}  // namespace

void open_parenthesized(Generator& g, bool block) {
  g.write('(');
  if (!block) return;
  g.write_newline();
  ++g.indent_level;
  g.write_indent();
}

void close_parenthesized(Generator& g, bool block) {
  if (block) {
    g.write_newline();
    --g.indent_level;
    g.write_indent();
  }
  g.write(')');
}

void write_comment(Generator& g, std::string_view text) {
  if (g.comments_muted) return;
  text = comment_body(text);
  if (is_blank_text(text)) return;
  std::string body(text);
  // A comment must never close early or open a nested one.
  replace_all(body, "*/", "* /");
  replace_all(body, "/*", "/ *");
  g.write("/*");
  if (body.front() != ' ' && !is_executable_comment(g, body)) g.write_space();
  g.write(body);
  if (body.back() != ' ') g.write_space();
  g.write("*/");
}

bool writes_a_comment(const std::vector<std::string>& comments) {
  return std::ranges::any_of(comments, [](const std::string& c) { return !is_blank_text(comment_body(c)); });
}

bool last_comment_says(const std::vector<std::string>& comments, std::string_view text) {
  const auto last = std::ranges::find_if(comments.rbegin(), comments.rend(),
                                         [](const std::string& c) { return !is_blank_text(comment_body(c)); });
  return last != comments.rend() && trim_unicode_space(comment_body(*last)) == text;
}

void write_each_comment(Generator& g, const std::vector<std::string>& comments) {
  if (g.comments_muted) return;
  for (const std::string& c : comments) {
    // An empty comment writes nothing, not even the blank before it.
    if (is_blank_text(comment_body(c))) continue;
    g.write_space();
    write_comment(g, c);
  }
}

void write_leading_comments(Generator& g, const std::vector<std::string>& comments) {
  if (g.comments_muted) return;
  for (const std::string& c : comments) {
    // An empty comment writes nothing, not even the blank after it.
    if (is_blank_text(comment_body(c))) continue;
    write_comment(g, c);
    g.write_space();
  }
}

namespace {

bool mysql_hex_shape(std::string_view name) {
  if (name.size() < 3 || name[0] != '0' || (name[1] != 'x' && name[1] != 'X')) return false;
  for (char c : name.substr(2))
    if (!ascii_hex_digit(c)) return true;
  return false;
}

bool clickhouse_needs_quotes(std::string_view name) {
  if (name.empty() || name.front() == '{' || name == "?" || name.find_first_of("()") != std::string_view::npos)
    return false;
  for (char c : name)
    if (!ascii_alpha(c) && !ascii_digit(c) && c != '_') return true;
  return false;
}

// A bare name that does not read as whole tokens (an unclosed quote or parenthesis, a comment
// opener, a statement separator) would end the identifier early and let the rest read as SQL.
// Readers keep some phrases as bare names ("FOR ALL COLUMNS", "a INT"); those stay bare.
bool breaks_out_bare(const Generator& g, std::string_view name) {
  return !is_plain_word(name) && !is_self_contained_fragment(g, name);
}

// The bytes a plain word goes on with: letters, digits, '_' and '$'. A table, since every
// name written is checked byte by byte.
constexpr std::array<bool, 256> kPlainWordBytes = [] {
  std::array<bool, 256> bytes{};
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    bytes[b] = ascii_alpha(c) || ascii_digit(c) || c == '_' || c == '$';
  }
  return bytes;
}();

}  // namespace

bool is_plain_ascii_word(std::string_view name) {
  if (name.empty() || !(ascii_alpha(name.front()) || name.front() == '_')) return false;
  for (char c : name)
    if (!kPlainWordBytes[static_cast<unsigned char>(c)]) return false;
  return true;
}

namespace {

// A blank or a control character splits a bare name into tokens: "a b" reads as a named b.
bool splits_bare(std::string_view name) {
  for (std::size_t i = 0; i < name.size();) {
    const auto byte = static_cast<unsigned char>(name[i]);
    if (byte >= 0x80) {
      if (is_unicode_space(next_code_point(name, i))) return true;
      continue;
    }
    if (byte <= 0x20 || byte == 0x7f) return true;
    ++i;
  }
  return false;
}

// A name of parameter sigils alone (@, %): bare, it reads as the start of a parameter.
bool is_lone_sigil(std::string_view name) {
  return !name.empty() && (name.front() == '@' || name.front() == '%') &&
         name.find_first_not_of("@%") == std::string_view::npos;
}

// Whether a name opening with digits reads bare as a number first, as the target's reader scans
// one: the digits and an exponent whose digits may be missing (1e, 0E), then one of the target's
// number suffixes ending there (Spark's 9L, 9BD; 10s#x reads as 10S, then #x; 0EY$x as 0E of
// TINYINT, then $x), or by anything but a letter or "_", which would run the number on into a name.
bool reads_as_number_bare(const Generator& g, std::string_view name) {
  std::size_t end = name.find_first_not_of("0123456789");
  if (end == 0 || end == std::string_view::npos) return false;
  if (name[end] == 'e' || name[end] == 'E') {
    end += end + 1 < name.size() && (name[end + 1] == '+' || name[end + 1] == '-') ? 2 : 1;
    end = std::min(name.find_first_not_of("0123456789", end), name.size());
  }
  const std::string_view rest = name.substr(end);
  const auto letter = [&](std::size_t at) { return at < rest.size() && (ascii_alpha(rest[at]) || rest[at] == '_'); };
  const auto& suffixes = target_tokenizer(g)->numeric_literals;
  for (std::size_t length = 2; length >= 1; --length)
    if (rest.size() >= length && suffixes.contains(ascii_uppercase(rest.substr(0, length))))
      return !letter(length) && !(length < rest.size() && ascii_digit(rest[length]));
  return !letter(0);
}

// A name opening with a digit reads bare as a number where the target's names never do (MySQL's
// 1u), and where it has a number's shape.
bool opens_with_foreign_digit(const Generator& g, std::string_view name) {
  if (!g.has_target() || name.empty() || !ascii_digit(name.front())) return false;
  return !g.cfg().leading_digit_identifiers || reads_as_number_bare(g, name);
}

// Outside ClickHouse, whose words may open with $, a bare name opening with $ reads as a
// parameter ($x, $1) or not at all ($); so does a part after a dot of a name that holds the
// parts a table name has no place for (ClickHouse's a.b.c.$x).
bool reads_as_dollar_parameter(const Generator& g, std::string_view name) {
  return !g.target_is(D::ClickHouse) && (name.starts_with('$') || name.find(".$") != std::string_view::npos);
}

// ClickHouse reads a name opening with $$ or $tag$ as a dollar-quoted string wherever that tag
// comes again later in the text (a comment written after the name is enough): such a name keeps
// its quotes, which read it as a name wherever it stands.
bool opens_clickhouse_dollar_quote(std::string_view name) {
  if (name.size() < 2 || name.front() != '$') return false;
  const std::size_t end = name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_", 1);
  return end != std::string_view::npos && name[end] == '$';
}

// A bare name holding an operator or punctuation byte reads as several tokens that regroup
// around it: a name "a,b" as two columns, "(1)or(1)" as a condition. BigQuery reads a dash
// within the names of its table paths (my-project.ds.t): where such a name may stand, a dash
// alone does not count there. A star that ends the name stays bare: a star column, a wildcard
// table (events_*).
bool regroups_bare(const Generator& g, std::string_view name, bool in_path) {
  static constexpr std::string_view kRegrouping = "(),=<>+/%|&^~!;?:[]{}'\"`";
  if (name.find_first_of(kRegrouping) != std::string_view::npos) return true;
  if (const auto star = name.find('*'); star != std::string_view::npos && star + 1 != name.size()) return true;
  return !(in_path && g.target_is(D::BigQuery)) && name.find('-') != std::string_view::npos;
}

// Index-style names keep a prefix length or direction outside the quotes: "code"(10) DESC.
std::size_t quoted_part_length(std::string_view name) {
  if (const auto paren = name.find('('); paren != std::string_view::npos) {
    // Only a length and a direction stay outside: any other text there would read as SQL.
    const auto close = name.find(')', paren);
    if (close == std::string_view::npos || close == paren + 1) return name.size();
    for (std::size_t i = paren + 1; i < close; ++i)
      if (!ascii_digit(name[i])) return name.size();
    const std::string_view rest = name.substr(close + 1);
    return rest.empty() || rest == " ASC" || rest == " DESC" ? paren : name.size();
  }
  if (name.size() >= 4 && name.ends_with(" ASC")) return name.size() - 4;
  if (name.size() >= 5 && name.ends_with(" DESC")) return name.size() - 5;
  return name.size();
}

// What a name writer checks: a name part, a name standing in a list of names, a whole name, or
// a whole name after a dot (t.from), where the readers take a clause word for the name.
enum class NameRole { Part, Listed, Whole, Field };

// `reserved`: a bare name the target reserves, asked once for both the quotes and the case.
template <NameRole Role>
bool identifier_needs_quotes(const Generator& g, const ast::Identifier& id, std::string_view name, bool reserved) {
  constexpr bool WholeName = Role == NameRole::Whole || Role == NameRole::Field;
  const GeneratorConfig& c = g.cfg();
  if (id.quoted || c.quote_all_identifiers || reserved) return true;
  // A plain word opens with a letter or underscore: none of the shapes below but ClickHouse's own.
  if (is_plain_ascii_word(name))
    return g.target_is(D::ClickHouse) && g.source_is(D::ClickHouse) && clickhouse_needs_quotes(name);
  if (breaks_out_bare(g, name) || (WholeName && (splits_bare(name) || regroups_bare(g, name, true)))) return true;
  // In a list of names a key part keeps its length and direction bare: only the name before them counts.
  if (Role == NameRole::Listed && regroups_bare(g, name.substr(0, quoted_part_length(name)), true)) return true;
  if (opens_with_foreign_digit(g, name)) return true;
  if (g.target_is(D::MySQL) && mysql_hex_shape(name)) return true;
  if (is_lone_sigil(name) || reads_as_dollar_parameter(g, name)) return true;
  if (g.target_is(D::ClickHouse) && opens_clickhouse_dollar_quote(name)) return true;
  return g.target_is(D::ClickHouse) && g.source_is(D::ClickHouse) && clickhouse_needs_quotes(name);
}

template <NameRole Role>
Status write_identifier(Generator& g, const ast::Identifier& id) {
  constexpr bool WholeName = Role == NameRole::Whole || Role == NameRole::Field;
  const GeneratorConfig& c = g.cfg();
  const std::string_view name = id.name;
  const bool reserved = !id.quoted && !c.quote_all_identifiers &&
                        (Role == NameRole::Field ? is_listed_reserved_word(c.target_dialect, name) ||
                                                       reads_as_operator_word(c.target_dialect, name)
                                                 : is_reserved_word(c.target_dialect, name));
  if (!identifier_needs_quotes<Role>(g, id, name, reserved)) {
    write_bare_name(g, id);
    return {};
  }
  // A column read in quotes is all name, even where it ends like a sort direction; a key
  // column list keeps its prefix lengths and directions in the name.
  const std::size_t head_len = !(WholeName && id.quoted) ? quoted_part_length(name) : name.size();
  std::string_view head = name.substr(0, head_len);
  const bool lowered = !id.quoted && c.lowercase_unquoted_identifiers;
  // Only a case change needs a copy of the name.
  std::string recased;
  if (lowered) {
    recased = ascii_lowered(head);
    head = recased;
  } else if (reserved) {
    recased = folded_as_bare(c.target_dialect, head);
    head = recased;
  }
  const bool backtick = g.target_is(D::Athena) && g.athena_hive_context;
  write_quoted_identifier(g, head, backtick ? U'`' : c.identifier_quote_open, backtick ? U'`' : c.identifier_quote_close);
  g.write(name.substr(head_len));
  write_trailing_comments(g, id.trailing_comments);
  return {};
}

}  // namespace

void write_bare_name(Generator& g, const ast::Identifier& id) {
  if (!id.quoted && g.cfg().lowercase_unquoted_identifiers)
    g.write_lowered(id.name);
  else
    g.write(id.name);
  write_trailing_comments(g, id.trailing_comments);
}

Status generate_identifier(Generator& g, const ast::Identifier& id) { return write_identifier<NameRole::Part>(g, id); }

namespace {
// The role words that name no role of their own but the session's: quoted, "current_user" would
// be a role of that name.
constexpr std::string_view kSessionRoleWords[] = {"CURRENT_USER", "SESSION_USER", "CURRENT_ROLE"};
}  // namespace

bool names_session_role(const ast::Identifier& name) noexcept {
  return !name.quoted && std::ranges::any_of(kSessionRoleWords, [&](std::string_view word) { return ascii_iequals(name.name, word); });
}

Status generate_role_name(Generator& g, const ast::Identifier& id) {
  if (!names_session_role(id)) return generate_identifier(g, id);
  g.write_keyword(ascii_uppercase(id.name));
  return {};
}

Status generate_listed_name(Generator& g, const ast::Identifier& id) { return write_identifier<NameRole::Listed>(g, id); }

Status generate_name(Generator& g, const ast::Identifier& id) { return write_identifier<NameRole::Whole>(g, id); }

Status generate_field_name(Generator& g, const ast::Identifier& id) { return write_identifier<NameRole::Field>(g, id); }

void write_alias_identifier(Generator& g, const ast::Identifier& id) {
  const GeneratorConfig& c = g.cfg();
  const std::string_view name = id.name;
  // After AS the readers take most keywords as the name, but not an operator word (x AS div).
  const bool reserved = !id.quoted && (is_reserved_word(c.target_dialect, name) || reads_as_operator_word(c.target_dialect, name));
  const bool quote = id.quoted || reserved ||
                     (!is_plain_ascii_word(name) &&
                      (breaks_out_bare(g, name) || splits_bare(name) || regroups_bare(g, name, false) ||
                       is_lone_sigil(name) || reads_as_dollar_parameter(g, name) || opens_with_foreign_digit(g, name)));
  // Only a case change needs a copy of the name.
  const bool lowered = !id.quoted && c.lowercase_unquoted_identifiers;
  std::string recased;
  if (lowered) recased = ascii_lowered(name);
  else if (reserved) recased = folded_as_bare(c.target_dialect, name);
  const std::string_view text = lowered || reserved ? std::string_view(recased) : name;
  if (quote) {
    const bool backtick = g.target_is(D::ClickHouse) && g.source_is(D::ClickHouse) &&
                          c.identifier_quote_open == U'"' && text.find('"') != std::string::npos;
    write_quoted_identifier(g, text, backtick ? U'`' : c.identifier_quote_open,
                            backtick ? U'`' : c.identifier_quote_close);
  } else {
    g.write(text);
  }
  write_trailing_comments(g, id.trailing_comments);
}

ast::Identifier quoted_as_bare(const Generator& g, const ast::Identifier& id) {
  ast::Identifier quoted = id;
  quoted.quoted = true;
  quoted.name = folded_as_bare(g.cfg().target_dialect, id.name);
  return quoted;
}

Status generate_identifier_list(Generator& g, const std::vector<ast::Identifier>& ids) {
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (i > 0) g.write(", ");
    if (auto s = generate_identifier(g, ids[i]); !s) return s;
  }
  return {};
}

Status generate_name_path(Generator& g, const ast::Identifier& id) {
  if (id.quoted || id.name.find('.') == std::string::npos) return generate_name(g, id);
  std::string_view rest = id.name;
  for (std::size_t dot = rest.find('.');; dot = rest.find('.')) {
    // An empty part was read quoted ("".x.*): bare, it would be no part at all.
    const std::string_view part = rest.substr(0, dot);
    if (auto s = generate_name(g, ast::Identifier{std::string(part), part.empty(), {}, {}}); !s) return s;
    if (dot == std::string_view::npos) break;
    g.write('.');
    rest.remove_prefix(dot + 1);
  }
  write_trailing_comments(g, id.trailing_comments);
  return {};
}

Status generate_name_path_list(Generator& g, const std::vector<ast::Identifier>& ids) {
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (i > 0) g.write(", ");
    if (auto s = generate_name_path(g, ids[i]); !s) return s;
  }
  return {};
}

Status generate_listed_names(Generator& g, const std::vector<ast::Identifier>& ids) {
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (i > 0) g.write(", ");
    if (auto s = generate_listed_name(g, ids[i]); !s) return s;
  }
  return {};
}

Status generate_column_alias_list(Generator& g, const std::vector<ast::Identifier>& ids) {
  if (ids.empty()) return {};
  g.write('(');
  if (auto s = generate_listed_names(g, ids); !s) return s;
  g.write(')');
  return {};
}

}  // namespace trelvane::gen
