/*
 * Brings names to one comparison form per dialect, so that two spellings of a name can be compared
 * as plain text. A raw text first goes through is_normalized_identifier_name, which spots names
 * already in that form; the others take an ASCII path when plain, or lose their quotes and go
 * through the Unicode mapping of map_case. The view functions return either their input or the
 * caller's storage, so both must outlive the result. table_path_column uses the same comparison to
 * tell a table path from a field access. The one state kept between calls is the locale, made on
 * first use.
 */
#include "semantic/names.h"

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cstring>
#include <cwctype>
#include <locale.h>

#include "core/alias_case.h"
#include "core/node_text.h"
#include "core/text_case.h"
#include "semantic/name_hash.h"
#include "traversal/walks.h"

namespace trelvane::semantic {
namespace {

// The C.UTF-8 locale carries the full Unicode case tables; without it only ASCII folds.
locale_t utf8_locale() {
  // Made once, on the first call, and held for the rest of the process. newlocale gives a null
  // handle when the locale is not installed, which map_case tests before it maps a code point.
  static const locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
  return loc;
}

// Decodes one UTF-8 sequence at `i`; returns the code point and advances, or -1 for a bad byte.
long decode(std::string_view text, std::size_t& i) {
  auto c = static_cast<unsigned char>(text[i]);
  // The lead byte tells how many bytes follow. For C3 A9, C3 >> 5 is 6, so one follows; the mask
  // 0x3F >> 1 leaves 3, and (3 << 6) | 0x29 gives 0xE9. A sequence cut off by the end of the text
  // is a bad byte too.
  int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
  if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size()) return -1;
  long cp = extra == 0 ? c : c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    auto d = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
    if ((d & 0xC0) != 0x80) return -1;
    cp = (cp << 6) | (d & 0x3F);
  }
  // Advances only on success: every -1 above leaves `i` where it was, and map_case relies on that
  // to step over a single byte.
  i += static_cast<std::size_t>(extra) + 1;
  return cp;
}

// The reverse of decode, in as few bytes as the code point fits: 0xE9 is below 0x800 and becomes
// C3 A9. Expects cp to be nonnegative.
void encode(std::string& out, long cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// `map` needs two overloads: one for an ASCII char, one for a wide character with a locale. ASCII
// bytes take the first even in mixed text, so they fold without a locale.
template <class Map>
std::string map_case(std::string_view text, Map map) {
  // Names are nearly always ASCII: map them in place without decoding.
  if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    std::string out(text);
    for (char& c : out) c = map(c);
    return out;
  }
  std::string out;
  // Only a first guess at the size: a mapped code point may take more or fewer bytes than the one
  // it replaces.
  out.reserve(text.size());
  locale_t loc = utf8_locale();
  for (std::size_t i = 0; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      out += map(static_cast<char>(c));
      ++i;
      continue;
    }
    std::size_t at = i;
    long cp = decode(text, i);
    if (cp < 0) {
      // A bad byte is copied as it is and decoding resumes at the very next byte, so one broken
      // sequence cannot swallow the valid text after it.
      out += text[at];
      i = at + 1;
      continue;
    }
    long mapped = cp;
    if (loc) mapped = static_cast<long>(map(static_cast<wint_t>(cp), loc));
    encode(out, mapped);
  }
  return out;
}

// In the quotes strip_identifier_quotes removes.
bool has_quote_pair(std::string_view text) {
  // A lone quote character would otherwise count as its own closing one.
  if (text.size() < 2) return false;
  const char close = text.front() == '"' ? '"' : text.front() == '`' ? '`' : text.front() == '[' ? ']' : '\0';
  return close && text.back() == close;
}

// ASCII and not in the quotes strip_identifier_quotes removes.
bool is_plain_name(std::string_view text) {
  return !has_quote_pair(text) &&
         std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

// Asked only about names that were quoted. A dialect not listed keeps their case, so a new
// DialectType does so until it is added here.
bool lowers_quoted(DialectType d) {
  switch (d) {
    case DialectType::BigQuery: case DialectType::DuckDB: case DialectType::SQLite: case DialectType::Hive:
    case DialectType::Spark: case DialectType::Trino: case DialectType::Presto: case DialectType::Redshift:
    case DialectType::Databricks:
      return true;
    default:
      return false;
  }
}

std::string unicode_lower(std::string_view text) {
  struct {
    char operator()(char c) const { return ascii_lower(c); }
    wint_t operator()(wint_t c, locale_t l) const { return towlower_l(c, l); }
  } f;
  return map_case(text, f);
}

std::string unicode_upper(std::string_view text) {
  struct {
    char operator()(char c) const { return ascii_upper(c); }
    wint_t operator()(wint_t c, locale_t l) const { return towupper_l(c, l); }
  } f;
  return map_case(text, f);
}

// Only the outermost pair goes, and only when both ends match: [a] gives a, while "a] comes back
// whole with false. An empty pair gives an empty name with true.
std::pair<std::string, bool> strip_identifier_quotes(std::string_view text) {
  if (text.size() > 1) {
    static constexpr std::pair<char, char> kPairs[] = {{'"', '"'}, {'`', '`'}, {'[', ']'}};
    for (auto [open, close] : kPairs) {
      if (text.front() != open || text.back() != close) continue;
      std::string_view inner = text.substr(1, text.size() - 2);
      std::string out;
      out.reserve(inner.size());
      for (std::size_t i = 0; i < inner.size(); ++i) {
        out += inner[i];
        // Skips the second of two closing characters, so "a""b" gives a"b. For brackets only ] is
        // doubled; [ stands for itself.
        if (inner[i] == close && i + 1 < inner.size() && inner[i + 1] == close) ++i;
      }
      return {std::move(out), true};
    }
  }
  return {std::string(text), false};
}

std::string normalize_identifier_name(std::string_view text, DialectType dialect, bool keep_bigquery_case,
                                      bool enabled) {
  // The check comes first because most calls can end here with a plain copy.
  if (!enabled || is_normalized_identifier_name(text, dialect, keep_bigquery_case)) return std::string(text);
  if (is_plain_name(text)) {
    // The usual name: unquoted ASCII, whose letters alone change case.
    std::string out(text);
    if (dialect == DialectType::Snowflake) for (char& c : out) c = ascii_upper(c);
    else if (dialect != DialectType::BigQuery || !keep_bigquery_case) for (char& c : out) c = ascii_lower(c);
    return out;
  }
  auto [name, quoted] = strip_identifier_quotes(text);
  // Quoted names are settled before the Snowflake and BigQuery rules below, which are for unquoted
  // ones: "Tot" stays Tot for Snowflake and becomes tot for DuckDB, whatever keep_bigquery_case
  // says.
  if (quoted) return lowers_quoted(dialect) ? unicode_lower(name) : name;
  if (dialect == DialectType::Snowflake) return unicode_upper(name);
  if (dialect == DialectType::BigQuery && keep_bigquery_case) return name;
  return unicode_lower(name);
}

std::string_view normalized_identifier_view(std::string_view text, DialectType dialect, bool keep_bigquery_case,
                                            std::string& storage) {
  // `storage` is written only when a copy is needed, so its content means nothing to the caller
  // otherwise. Reusing it for a second name invalidates a view returned from it.
  if (is_normalized_identifier_name(text, dialect, keep_bigquery_case)) return text;
  return storage = normalize_identifier_name(text, dialect, keep_bigquery_case);
}

bool is_normalized_identifier_name(std::string_view text, DialectType dialect, bool keep_bigquery_case) {
  // Quotes would have to be stripped, so such a text is never its own comparison form.
  if (has_quote_pair(text)) return false;
  // One pass over a plain name: no byte past ASCII, no letter that would change case (lower
  // ones for Snowflake, upper ones elsewhere; none where BigQuery keeps the case).
  const bool keeps_case = dialect == DialectType::BigQuery && keep_bigquery_case;
  const unsigned char first = dialect == DialectType::Snowflake ? 'a' : 'A';
  // Eight bytes at a time: names are looked up by the thousand per statement. For bytes below
  // 0x80, adding 0x80 - c sets a byte's top bit exactly when the byte is at least c, with no
  // carry into the next byte.
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL, kTops = 0x8080808080808080ULL;
  // For capitals each byte of `from` is 0x3F and of `past` 0x25. T (0x54) gives 0x93 and 0x79: top
  // bit set in the first only, so it is a capital. For t (0x74) both sums, 0xB3 and 0x99, have it,
  // so it passes.
  const std::uint64_t from = kOnes * (0x80u - first), past = kOnes * (0x80u - first - 26u);
  auto passes = [&](std::uint64_t word) {
    // The test for bytes past ASCII must come first: the two sums stay within their bytes only
    // when every byte is below 0x80.
    return !(word & kTops) && (keeps_case || !((word + from) & ~(word + past) & kTops));
  };
  const std::size_t size = text.size();
  // A short name is read into a zeroed word (a zero byte passes); a long one's last word
  // overlaps the one before: no byte is tested alone.
  if (size < 8) return passes(tail_word(text.data(), size));
  std::uint64_t word;
  for (std::size_t i = 0; i + 8 <= size; i += 8) {
    std::memcpy(&word, text.data() + i, 8);
    if (!passes(word)) return false;
  }
  // With 11 bytes the loop reads bytes 0 to 7 and this reads 3 to 10; with exactly 8 it reads the
  // same word again, which changes nothing.
  std::memcpy(&word, text.data() + size - 8, 8);
  return passes(word);
}

std::string_view column_form_view(std::string_view name, bool quoted, DialectType dialect, std::string& storage) {
  // Quotes are known from the flag alone, since the text no longer shows them. The unquoted path
  // passes false for keep_bigquery_case, so BigQuery columns fold.
  if (quoted) {
    if (!lowers_quoted(dialect)) return name;
    storage = unicode_lower(name);
    return storage;
  }
  if (is_normalized_identifier_name(name, dialect, false)) return name;
  storage = normalize_identifier_name(name, dialect, false);
  return storage;
}

std::string_view alias_match_view(std::string_view name, bool quoted, DialectType dialect, std::string& storage) {
  if (alias_case(dialect) != AliasCase::Ignored) return column_form_view(name, quoted, dialect, storage);
  // Only ASCII capitals call for a copy here; a name without them is returned as it stands, quoted
  // or not.
  if (std::none_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) return name;
  storage = alias_form(name, quoted, AliasCase::Ignored);
  return storage;
}

bool names_equal_for_dialect(DialectType dialect, std::string_view a, std::string_view b) {
  // Takes raw texts, quotes included, and folds unquoted BigQuery names, unlike same_name below.
  return normalize_identifier_name(a, dialect) == normalize_identifier_name(b, dialect);
}

// Not interchangeable with normalize_identifier_name: a quoted Tot in Spark stays Tot here but
// becomes tot there. Compare forms made by the same function only.
std::string normalize_identifier_text(const ast::Identifier& identifier, DialectType dialect) {
  switch (dialect) {
    case DialectType::BigQuery:
    case DialectType::DuckDB:
      return ascii_lowercase(identifier.name);
    case DialectType::Snowflake:
      return identifier.quoted ? identifier.name.str() : ascii_uppercase(identifier.name);
    default:
      return identifier.quoted ? identifier.name.str() : ascii_lowercase(identifier.name);
  }
}

void insert_normalized_column_names(TextSet& set, DialectType dialect,
                                    const ast::Expression& expression) {
  // Spellings that fold to one form end up as a single entry of the set.
  for (const std::string& name : traversal::collect_column_names(expression))
    set.insert(normalize_identifier_name(name, dialect));
}

std::string table_name_parts(const ast::TableRef& table) {
  // Most tables are named by one part: a copy of it, with no text joined on the way.
  if (!table.catalog && !table.schema) return table.name.name.str();
  // Absent parts leave no dot behind, and quotes are not put back.
  std::string out;
  if (table.catalog) out.append(table.catalog->name.view()).append(1, '.');
  if (table.schema) out.append(table.schema->name.view()).append(1, '.');
  return out.append(table.name.name.view());
}

namespace {

// Passes true for keep_bigquery_case, so unquoted BigQuery table names match only in the same
// case.
bool same_name(const ast::Identifier& a, const ast::Identifier& b, DialectType dialect) {
  return normalize_identifier_name(identifier_text(a), dialect, true) ==
         normalize_identifier_name(identifier_text(b), dialect, true);
}

// Whether the table is written as [catalog.]schema.name with these parts, unaliased.
bool is_unaliased_table(const ast::Expression* item, const ast::Identifier* catalog, const ast::Identifier& schema,
                        const ast::Identifier& name, DialectType dialect) {
  while (item && item->kind() == ast::Kind::Paren) item = item->as<ast::Paren>().this_.get();
  if (!item || item->kind() != ast::Kind::Table) return false;
  const auto& table = item->as<ast::TableRef>();
  // An alias hides the table's own name, so a path through schema and table cannot mean it; a
  // table written without a schema does not match either.
  if (table.alias || !table.schema || !same_name(table.name, name, dialect) || !same_name(*table.schema, schema, dialect))
    return false;
  // A path without a catalog matches the table whatever its catalog; a path with one needs the
  // table to name the same.
  return !catalog || (table.catalog && same_name(*table.catalog, *catalog, dialect));
}

}  // namespace

// The result points into `node`, not into the SELECT, and lives as long as that tree.
const ast::Identifier* table_path_column(const ast::Expression& node, const ast::Select& select, DialectType dialect) {
  if (node.kind() != ast::Kind::Dot) return nullptr;
  const auto& dot = node.as<ast::DotAccess>();
  const ast::Expression* head = dot.this_.get();
  const ast::Identifier* name = nullptr;  // the table's name when the head is c.s
  if (head && head->kind() == ast::Kind::Dot) {
    name = &head->as<ast::DotAccess>().field;
    head = head->as<ast::DotAccess>().this_.get();
  }
  if (!head || head->kind() != ast::Kind::Column || !head->as<ast::Column>().table) return nullptr;
  const auto& column = head->as<ast::Column>();
  // The parts shift by one with the path's length. In s.t.a the column holds s and t, so s is the
  // schema and t the table; in c.s.t.a it holds c and s, which become catalog and schema, and t
  // comes from the inner dot.
  const ast::Identifier* catalog = name ? &*column.table : nullptr;
  const ast::Identifier& schema = name ? column.name : *column.table;
  const ast::Identifier& table = name ? *name : column.name;
  auto names_it = [&](const ast::Expression* item) { return is_unaliased_table(item, catalog, schema, table, dialect); };
  if (select.from)
    for (const ast::ExprPtr& item : select.from->expressions)
      if (names_it(item.get())) return &dot.field;
  // Joined tables are tried after the FROM items; since the answer is the same field whichever
  // table matches, the order does not affect it.
  for (const ast::Join& join : select.joins)
    if (names_it(join.this_.get())) return &dot.field;
  return nullptr;
}

}  // namespace trelvane::semantic
