// The plain-name readers against the parser: every name they take must read back as the very
// tree (spans included) that the parse of the filled template gives. The words tried are every
// word the parser and the tokenizer spell out in their sources (each word a form or a dialect
// reads by its text, whatever its case), and every keyword of every dialect.
#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "ast/ast_records.h"
#include "ast/interchange.h"
#include "ast/interchange_sink.h"
#include "ast/write_values.h"
#include "builder/constructors.h"
#include "builder/plain_names.h"
#include "core/guard.h"
#include "core/text_case.h"
#include "parser/core/parse_entry.h"
#include "tokens/tokenizer_config.h"

namespace trelvane::builder {
namespace {

using namespace ast;

std::set<std::string> source_words() {
  std::set<std::string> words;
  const std::regex literal("\"([A-Za-z][A-Za-z0-9_]*)\"");
  for (const char* dir : {"parser", "tokens"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::filesystem::path(TRELVANE_LIBRARY_DIR) / dir)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      const std::string source = text.str();
      for (std::sregex_iterator it(source.begin(), source.end(), literal), end; it != end; ++it) {
        words.insert((*it)[1]);
        words.insert(ascii_lowercase((*it)[1].str()));
      }
    }
  }
  return words;
}

std::string encoded(const Expression& node) { return compact_text(encode_expression(node)); }

// The tree written flat, spans included, in the writer's own order: two trees write the same
// text exactly when their interchange documents agree. Much cheaper than building the document,
// which the message of a mismatch alone needs. The node `slot` is left out and the place where
// it stood is kept, so that one written reference serves every name put in its place.
class FlatSink final : public InterchangeSink {
 public:
  explicit FlatSink(const Expression* slot = nullptr) : slot_(slot) {}
  std::string out;
  std::size_t slot_at = std::string::npos;

  bool take_node(const Expression& node) override {
    if (&node != slot_) return false;
    slot_at = out.size();
    return true;
  }
  void begin_object() override { out += '{'; }
  void key(std::string_view key) override { (out += key) += ':'; }
  void end_object() override { out += '}'; }
  void begin_array() override { out += '['; }
  void end_array() override { out += ']'; }
  void null() override { out += 'n'; }
  void boolean(bool value) override { out += value ? 't' : 'f'; }
  void signed_integer(std::int64_t value) override { (out += 'i') += std::to_string(value); }
  void unsigned_integer(std::uint64_t value) override { (out += 'u') += std::to_string(value); }
  void floating(double value) override {
    char digits[32];
    out += 'd';
    out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
  }
  void text(std::string_view value) override { (((out += 's') += std::to_string(value.size())) += ':') += value; }

 private:
  const Expression* slot_;
};

std::string flat(const Expression& node) {
  FlatSink sink;
  write_value(sink, node);
  return std::move(sink.out);
}

enum class Place { Projection, Comparison, Source, Ordering };

struct Template {
  Place place;
  std::string_view prefix;
};
constexpr Template kTemplates[] = {
    {Place::Projection, "SELECT "},
    {Place::Comparison, "SELECT "},
    {Place::Source, "SELECT * FROM "},
    {Place::Ordering, "SELECT * FROM __trelvane_builder__ ORDER BY "},
};
constexpr std::size_t kTemplateCount = std::size(kTemplates);

// Where a template's statement holds the name that fills it, or null where the statement has
// another shape.
ExprPtr* slot_of(Place place, Expression& statement) {
  Select* select = statement.kind() == Kind::Select ? &statement.as<Select>() : nullptr;
  if (!select) return nullptr;
  switch (place) {
    case Place::Projection:
    case Place::Comparison: return select->expressions.size() == 1 ? &select->expressions[0] : nullptr;
    case Place::Source:
      return select->from && select->from->expressions.size() == 1 ? &select->from->expressions[0] : nullptr;
    case Place::Ordering:
      return select->order_by && select->order_by->expressions.size() == 1 ? &select->order_by->expressions[0].this_
                                                                          : nullptr;
  }
  return nullptr;
}

class PlainNames {
 public:
  explicit PlainNames(DialectType type) : dialect_(builtin_dialect(type)) {
    for (std::size_t i = 0; i < kTemplateCount; ++i) references_[i] = reference(kTemplates[i]);
  }

  const Dialect& dialect() const { return dialect_; }

  ExprPtr read(const Template& t, std::string_view text) const {
    switch (t.place) {
      case Place::Projection: return read_plain_projection(dialect_, text, t.prefix.size());
      case Place::Comparison: return read_plain_comparison(dialect_, text, t.prefix.size());
      case Place::Source: return read_plain_table(dialect_, text, t.prefix.size());
      case Place::Ordering: return read_plain_column(dialect_, text, t.prefix.size());
    }
    return nullptr;
  }

  // Empty when the reader leaves the text to the parser or gives what the parser gives; else
  // what differs.
  std::string mismatch(std::size_t template_index, std::string_view text) {
    const Template& t = kTemplates[template_index];
    ExprPtr fast = read(t, text);
    if (!fast) return {};
    ++taken_;
    const Reference& expected = references_[template_index];
    if (!expected.statement) return "no reference";
    const Parsed parsed = parse_flat(std::string(t.prefix) + std::string(text));
    if (!parsed.error.empty()) return parsed.error;
    if (expected.filled_by(flat(*fast), parsed.flat)) return {};
    ExprPtr whole = expected.statement;
    *slot_of(t.place, *whole) = std::move(fast);
    return "parser " + encoded(*parsed.statement) + "\nreader " + encoded(*whole);
  }

  std::size_t taken() const { return taken_; }

 private:
  struct Parsed {
    ExprPtr statement;
    std::string flat, error;
  };
  // A template's statement filled with a name every dialect reads as a column and a table,
  // written flat on either side of that name.
  struct Reference {
    ExprPtr statement;
    std::string before, after;

    // Whether `whole` is this statement written flat with `name` in the name's place.
    bool filled_by(std::string_view name, std::string_view whole) const {
      return whole.size() == before.size() + name.size() + after.size() && whole.starts_with(before) &&
             whole.ends_with(after) && whole.substr(before.size(), name.size()) == name;
    }
  };

  Result<std::vector<ExprPtr>> parse(const std::string& text) const {
    return parse_sql_with_guard(dialect_, text, default_guard_options_for(dialect_.dialect_type));
  }

  Parsed parse_flat(const std::string& text) const {
    Parsed parsed;
    auto statements = parse(text);
    if (!statements) parsed.error = "the parser refuses it: " + statements.error().display();
    else if (statements->size() != 1) parsed.error = "the parser gives several statements";
    else {
      parsed.statement = std::move((*statements)[0]);
      parsed.flat = flat(*parsed.statement);
    }
    return parsed;
  }

  Reference reference(const Template& t) const {
    auto parsed = parse(std::string(t.prefix) + "zz");
    if (!parsed || parsed->size() != 1) return {};
    Reference r{std::move((*parsed)[0]), {}, {}};
    ExprPtr* slot = slot_of(t.place, *r.statement);
    if (!slot) return {};
    // The reader's ordering is a plain one around the name.
    if (t.place == Place::Ordering) {
      Ordered& ordered = r.statement->as<Select>().order_by->expressions[0];
      ordered = plain_ordering(std::move(ordered.this_));
    }
    FlatSink sink(slot->get());
    write_value(sink, *r.statement);
    if (sink.slot_at == std::string::npos) return {};
    r.before = sink.out.substr(0, sink.slot_at);
    r.after = sink.out.substr(sink.slot_at);
    return r;
  }

  Dialect dialect_;
  Reference references_[kTemplateCount];
  std::size_t taken_ = 0;
};

std::vector<std::string> forms(const Template& t, const std::string& name) {
  switch (t.place) {
    case Place::Projection: return {name, "t." + name, name + ".c"};
    case Place::Comparison:
      return {name + " > 1", "t." + name + " = 10", name + ".c <> 0", name + " < 123456789012345678", name + " <= 7",
              name + " >= 99"};
    case Place::Source: return {name, "s." + name, name + ".t", "c.s." + name};
    case Place::Ordering: return {name};
  }
  return {};
}

// Texts near the plain forms, tried in every dialect in every place: each is either left to the
// parser or read as the parser reads it.
const std::vector<std::string> kNearlyPlain = {
    // Quotes doubled or escaped, quotes of other dialects, empty and unclosed quotes.
    "\"a\"\"b\"", "`a``b`", "[a]]b]", "\"\"", "``", "[]", "\"a", "`a", "[a", "a\"", "\"a\"b", "\"a\\\"b\"",
    "'a'", "N'a'", "E'a'", "X'01'", "$$a$$", "\"a\".\"b\"", "`a`.`b`", "[a].[b]", "\"a\".b", "a.\"b\"", "\"a.b\"",
    // Letters beyond ASCII, and bytes no tokenizer reads.
    "caf\xc3\xa9", "\"caf\xc3\xa9\"", "`caf\xc3\xa9`", "\xc3\xa9t\xc3\xa9", "a.\xc3\xa9", "\xe6\x97\xa5\xe6\x9c\xac",
    "\xef\xbc\xa1", "\"a\tb\"", "\"a\nb\"", "a\x7f", "a\xff",
    // Word shapes: digits, signs, dialect sigils, white space and comments around a name.
    "a1", "a_1", "A1B2", "x1e3", "e1", "_a", "__a", "a$", "a$b", "$a", "$1", "@a", "@@a", "#a", "a#", ":a", "?", "a.1",
    "1.a", "1", "01", "1e3", "0x1F", "a ", " a", "a\n", "\ta", "a -- c", "a /* c */", "a;", "a.", ".a", "a..b", "a.*",
    "*", "t.*", "a.b.c", "a.b.c.d", "A", "aB", "Ab", "AB_c",
    // Comparisons: numbers with leading zeros, signs, fractions, exponents, huge numbers, other
    // spacing and other operators.
    "x>1", "x >1", "x> 1", "x  > 1", "x > 1 ", " x > 1", "x\t> 1", "x > 1 -- c", "x > 01", "x > 00", "x > 0", "x = 007",
    "x > -1", "x > +1", "x > - 1", "x > 1.0", "x > .5", "x > 1.", "x > 1e3", "x > 1E3", "x > 0x10", "x > 1_000",
    "x > 123456789012345678", "x > 999999999999999999", "x > 1234567890123456789", "x > 9223372036854775807",
    "x > 9223372036854775808", "x > 99999999999999999999999999999999999999", "x = 1", "x <> 1", "x != 1", "x == 1",
    "x <=> 1", "x !< 1", "x ~ 1", "x < = 1", "x => 1", "x >= 1", "x IS 1", "x > 1L", "x > 1d", "x > 1bd", "x > 1.5e-3",
    "x > 1 AND y > 2", "x > 1, y", "\"x\" > 1", "`x` > 1", "[x] > 1", "t.x > 1", "t.\"x\" = 2", "s.t.x > 1",
    "caf\xc3\xa9 > 1", "1 > x", "x > y", "x > 'a'", "x > NULL", "x > TRUE", "NOW > 1", "select > 1", "x.select > 1",
};

TEST(PlainNames, ReadAsTheParserReadsThem) {
  const std::set<std::string> words = source_words();
  ASSERT_GT(words.size(), 1000u);
  for (std::size_t d = 0; d < kDialectCount; ++d) {
    PlainNames names(static_cast<DialectType>(d));
    std::set<std::string> candidates = words;
    for (const auto& [key, type] : names.dialect().tokenizer_config->keywords.entries()) candidates.insert(key);
    std::vector<std::string> quoted;
    for (char open : {'"', '`', '['}) {
      const auto close = names.dialect().tokenizer_config->identifier_quotes.find(static_cast<unsigned char>(open));
      if (!close || *close >= 128) continue;
      for (std::string inner : {"a", "My Col", "a.b", "select", "NOW", "x-y", "1a", "a b c"})
        quoted.push_back(open + inner + static_cast<char>(*close));
    }
    for (std::size_t ti = 0; ti < kTemplateCount; ++ti) {
      const Template& t = kTemplates[ti];
      auto check = [&](const std::string& text) {
        const std::string problem = names.mismatch(ti, text);
        EXPECT_TRUE(problem.empty()) << dialect_name(static_cast<DialectType>(d)) << " " << t.prefix << text << "\n"
                                     << problem;
      };
      for (const std::string& word : candidates)
        for (const std::string& text : forms(t, word)) check(text);
      for (const std::string& name : quoted) {
        for (const std::string& text : forms(t, name)) check(text);
        check("t." + name);
      }
      for (const std::string& text : kNearlyPlain) check(text);
    }
    if (names.dialect().dialect_type == DialectType::Generic) {
      EXPECT_GT(names.taken(), 1000u);
    }
  }
}

TEST(PlainNames, TheParserGetsWhatIsNotPlainlyAName) {
  const Dialect generic = builtin_dialect(DialectType::Generic);
  for (const char* text : {"", "a b", "a.", ".a", "a..b", "1a", "a-b", "a+b", "_a", "caf\xc3\xa9", "\"a\"\"b\"",
                           "\"\"", "\"a", "a--x", "a/*x*/", "a,b", "a;", "now", "Array", "select", "t.select",
                           "a\"b\"", "\"a\\b\""})
    EXPECT_FALSE(read_plain_column(generic, text, 7)) << text;
  EXPECT_FALSE(read_plain_projection(generic, "distinctrow", 7));
  for (const char* text : {"a > -1", "a > 01", "a  > 1", "a > 1.5", "a >= 1 ", "a => 1", "a == 1", "a != 1", "a > 1e3",
                           "a >1", "a> 1", "a > ", "a > 1234567890123456789", "1 > a", "a > b", "a.b.c > 1", "now > 1",
                           "a > 1 AND b > 2", "a IS 1", "\"a b\" > 1"})
    EXPECT_FALSE(read_plain_comparison(generic, text, 7)) << text;
  EXPECT_TRUE(read_plain_comparison(generic, "t.a >= 0", 7));
  EXPECT_FALSE(read_plain_comparison(builtin_dialect(DialectType::MySQL), "sql_no_cache > 1", 7));
  EXPECT_TRUE(read_plain_column(generic, "distinctrow", 44));
  EXPECT_FALSE(read_plain_column(generic, "a.b.c", 7));
  EXPECT_FALSE(read_plain_table(generic, "a.b.c.d", 14));
  EXPECT_FALSE(read_plain_column(generic, std::string(200, 'a'), 7));
  // Dialects that try forms of their own on a name first, and MySQL's string quotes.
  for (DialectType d : {DialectType::BigQuery, DialectType::Oracle, DialectType::HANA, DialectType::Vertica})
    EXPECT_FALSE(read_plain_column(builtin_dialect(d), "a", 7)) << dialect_name(d);
  EXPECT_FALSE(read_plain_column(builtin_dialect(DialectType::MySQL), "\"a\"", 7));
  EXPECT_TRUE(read_plain_column(builtin_dialect(DialectType::MySQL), "`a`", 7));
  EXPECT_TRUE(read_plain_table(builtin_dialect(DialectType::TSQL), "[dbo].[My T]", 14));
}

}  // namespace
}  // namespace trelvane::builder
