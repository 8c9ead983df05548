/*
 * Splits fuzzer input into a dialect and text, checks that written SQL survives being read back,
 * builds schemas out of a statement's own names, and tests whether a text is JSON. A failed check
 * ends in an abort through broken(), or, where drift is only reported, in a message on stderr
 * after which the run goes on. The two environment variables that choose between these are read
 * once per process, at first use. Schema building and the round-trip checks work on trees and text
 * given by the caller and keep nothing between calls.
 */
#include "fuzz_support.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/guard.h"
#include "generator/core/generate_entries.h"
#include "parser/core/parse_entry.h"
#include "traversal/walks.h"

namespace trelvane::fuzz {

// The returned text is a view into data, so it must not outlive that buffer. An input of one byte
// gives a dialect and an empty text.
std::optional<DialectInput> split_dialect_byte(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > kMaxInput) return std::nullopt;
  const auto dialect = static_cast<DialectType>(data[0] % kDialectCount);
  return DialectInput{dialect, std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1)};
}

// Shortens the caller's own view. An empty text gives 0, which callers cannot tell from a real
// zero byte.
std::uint8_t take_byte(std::string_view& text) {
  if (text.empty()) return 0;
  const auto byte = static_cast<std::uint8_t>(text.front());
  text.remove_prefix(1);
  return byte;
}

void broken(std::string_view what, std::string_view detail) {
  // A view need not end in a NUL, so each length is passed along with its pointer.
  std::fprintf(stderr, "\n%.*s\n%.*s\n", static_cast<int>(what.size()), what.data(), static_cast<int>(detail.size()),
               detail.data());
  // Callers count on this not returning: the dictionary reader target dereferences its second
  // result right after a call made because that result was an error.
  std::abort();
}

namespace {

// The detail is written byte for byte: a written text may hold a NUL, which would end a %s
// there and lose the replay line after it.
void report_drift(std::string_view what, std::string_view detail) {
  std::fprintf(stderr, "read-back drift (reported): %.*s\n", static_cast<int>(what.size()), what.data());
  std::fwrite(detail.data(), 1, detail.size(), stderr);
  std::fputc('\n', stderr);
}

}  // namespace

void drifted(std::string_view what, std::string_view detail) {
  // Only the exact value "report" keeps the process alive; an unset variable or any other value
  // makes drift abort.
  static const bool report = [] {
    const char* mode = std::getenv("TRELVANE_FUZZ_DRIFT");
    return mode && std::string_view(mode) == "report";
  }();
  if (!report) broken(what, detail);
  report_drift(what, detail);
}

void check_not_internal(std::string_view what, const SqlError& error) {
  if (error.kind == ErrorKind::Internal) broken(std::string(what) + " met an internal error", error.display());
}

bool marked_unsupported(std::string_view sql) { return sql.find("unsupported") != std::string_view::npos; }

// The test rests on the wording of the message, so rewording that error turns excused gaps into
// drift.
bool not_built_yet(const SqlError& error) { return error.message.find("is not supported yet") != std::string::npos; }

Result<std::string> write(const Dialect& dialect, const ast::Expression& tree, Layout layout) {
  return layout == Layout::Pretty ? generate_pretty(dialect, tree) : generate_with_dialect(dialect, tree);
}

namespace {

// A Python bytes literal of the text: one line, every byte recoverable.
std::string bytes_literal(std::string_view text) {
  // Example: the letter a, a newline and the byte 0xc3 come out as b'a\n\xc3'.
  std::string literal = "b'";
  for (const char c : text) {
    // Where char is signed, a byte such as 0xc3 would be negative, and the shift below would index
    // outside the digit table.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\' || c == '\'') {
      literal += '\\';
      literal += c;
    } else if (c == '\n') {
      literal += "\\n";
    } else if (byte >= 0x20 && byte < 0x7f) {
      literal += c;
    } else {
      constexpr std::string_view kHex = "0123456789abcdef";
      literal += "\\x";
      literal += kHex[byte >> 4];
      literal += kHex[byte & 15];
    }
  }
  return literal + "'";
}

// Prints the two leading bytes as numbers so the input can be rebuilt. A choice below
// kDialectCount divides to 0 and is plain; one equal to it divides to 1, which is odd, and is
// pretty.
std::string replay_line(const TranspileInput& from) {
  return "transpiled from " + std::string(dialect_name(from.source)) + " (first bytes " +
         std::to_string(static_cast<unsigned>(from.source)) + ", " + std::to_string(from.choice) +
         (from.choice / kDialectCount % 2 ? ", pretty" : "") + "): " + bytes_literal(from.text);
}

// Whether the target is one of TRELVANE_FUZZ_OPEN_TARGETS.
bool open_target(DialectType target) {
  static const std::array<bool, kDialectCount> open = [] {
    std::array<bool, kDialectCount> named{};
    const char* list = std::getenv("TRELVANE_FUZZ_OPEN_TARGETS");
    for (std::string_view rest = list ? list : ""; !rest.empty();) {
      // With no comma left, find gives npos, and min turns that into the length of the rest, so
      // the last name is taken whole.
      const std::size_t comma = std::min(rest.find(','), rest.size());
      // A name that is not found is passed over, and blanks around a name are not trimmed.
      if (const auto dialect = find_dialect_name(rest.substr(0, comma))) named[static_cast<std::size_t>(*dialect)] = true;
      // Removing more than the view holds is undefined, so the step past the comma is capped. For
      // "x,y" it removes 2, then 1, and the loop ends.
      rest.remove_prefix(std::min(comma + 1, rest.size()));
    }
    return named;
  }();
  return open[static_cast<std::size_t>(target)];
}

}  // namespace

void check_reads_back(const Dialect& dialect, const std::string& written, const TranspileInput& from) {
  const std::string in = " (" + std::string(dialect_name(dialect.dialect_type)) + ")";
  // An open target is reported whatever the drift mode; the others go through drifted() and may
  // abort.
  const auto drift = open_target(dialect.dialect_type) ? report_drift : drifted;
  auto reread = parse_sql_with_guard(dialect, written, ComplexityGuardOptions{});
  if (!reread)
    return drift("SQL transpiled without a note does not read back in its target" + in,
                 written + "\n" + reread.error().display() + "\n" + replay_line(from));
  if (reread->size() != 1)
    drift("one statement transpiled without a note reads back as " + std::to_string(reread->size()) + in,
          written + "\n" + replay_line(from));
}

// Compares texts, not trees, so the second writing must use the layout of the first. The steps are
// ordered: the statement count is checked before front() is used, since an empty result has no
// front.
void check_writes_back(const Dialect& dialect, const std::string& written, Layout layout) {
  if (marked_unsupported(written)) return;
  const std::string in = " (" + std::string(dialect_name(dialect.dialect_type)) + (layout == Layout::Pretty ? ", pretty)" : ")");
  // No limits: the writer may nest a little deeper than the text it was given.
  auto reread = parse_sql_with_guard(dialect, written, ComplexityGuardOptions{});
  if (!reread) {
    // Only a failure to read is excused this way; a failure to write the reread tree counts as
    // drift.
    if (not_built_yet(reread.error())) return;
    return drifted("written SQL does not read back in its own dialect" + in, written + "\n" + reread.error().display());
  }
  if (reread->size() != 1)
    return drifted("one written statement reads back as " + std::to_string(reread->size()) + in, written);
  auto again = write(dialect, *reread->front(), layout);
  if (!again)
    return drifted("SQL read back from the writer cannot be written again" + in, written + "\n" + again.error().display());
  if (*again != written) drifted("writing the SQL read back gives another text" + in, written + "\n---\n" + *again);
}

namespace {

// Declared type texts: ones every dialect reads, ones only some read, and ones none does.
constexpr std::array<std::string_view, 18> kTypeTexts = {
    "INT",       "BIGINT", "VARCHAR(10)", "DECIMAL(15,2)", "DATE",  "TIMESTAMP", "BOOLEAN",   "DOUBLE",  "TEXT",
    "ARRAY<INT>", "STRUCT<a INT, b VARCHAR>", "MAP(VARCHAR, INT)", "Nullable(Int32)", "JSON", "", "LIST",
    "garbage((", "INT[]",
};
// Table names a caller's schema may hold besides the statement's own.
constexpr std::array<std::string_view, 7> kOddTables = {"", "a.b", "a.b.c", "\"Q\"", "t.", "T", "\xc3\xa9t"};
constexpr std::array<std::string_view, 5> kOddColumns = {"", "A", "\"a\"", "a.b", "*"};

// Each value is one bit, so one byte can hold any mix: 5 is kEveryTable with kAliases. The enum is
// unscoped so that shape & kStrict works without a cast.
enum ShapeBit : std::uint8_t {
  kEveryTable = 1,     // each column in every table, not in one
  kQualified = 2,      // a table's schema part kept as its schema
  kAliases = 4,        // each table also named by an alias
  kOddNames = 8,       // the names of kOddTables and kOddColumns too
  kKeys = 16,          // primary, unique and foreign keys, nullability
  kStrict = 32,        // strict on (off otherwise)
  kUnreadTypes = 64,   // types from the whole list, not only the first ones
  kNoColumns = 128,    // the tables hold no columns
};

struct Names {
  std::vector<std::pair<std::string, std::string>> tables;  // schema part (may be empty), name
  std::vector<std::string> columns;
};

// Names are kept once per mention, so a table or column used twice is listed twice. A column's
// qualifier is dropped, which is why the schema has to choose a table for it.
Names names_of(const ast::Expression& statement) {
  Names names;
  traversal::PreOrderWalk walk(statement);
  for (const ast::Expression* node = walk.next(); node; node = walk.next()) {
    if (node->kind() == ast::Kind::Table) {
      const auto& table = node->as<ast::TableRef>();
      names.tables.emplace_back(table.schema ? std::string(table.schema->name) : std::string(),
                                std::string(table.name.name));
    } else if (node->kind() == ast::Kind::Column) {
      names.columns.emplace_back(node->as<ast::Column>().name.name);
    }
  }
  return names;
}

// Equal texts hash alike within one run, but the value depends on the standard library, so another
// library may place columns differently for the same input.
std::size_t text_hash(std::string_view text) { return std::hash<std::string_view>{}(text); }

}  // namespace

std::shared_ptr<const semantic::ValidationSchema> schema_from_statement(const ast::Expression& statement,
                                                                        std::uint8_t shape) {
  Names names = names_of(statement);
  if (shape & kOddNames) {
    for (std::string_view odd : kOddTables) names.tables.emplace_back("", odd);
    for (std::string_view odd : kOddColumns) names.columns.emplace_back(odd);
  }
  auto schema = std::make_shared<semantic::ValidationSchema>();
  if (shape & kStrict) schema->strict = true;
  // The first 9 texts run from INT to TEXT. A change to the order or start of kTypeTexts has to
  // keep this number in step.
  const std::size_t types = shape & kUnreadTypes ? kTypeTexts.size() : 9;
  for (const auto& [db, name] : names.tables) {
    semantic::SchemaTable& table = schema->tables.emplace_back();
    table.name = name;
    if ((shape & kQualified) && !db.empty()) table.schema = db;
    if (shape & kAliases) table.aliases.push_back(name + "_alias");
  }
  // Returning here also keeps the modulo below from dividing by zero when there are no tables.
  if (schema->tables.empty() || (shape & kNoColumns)) return schema;
  for (const std::string& column : names.columns) {
    const std::size_t hash = text_hash(column);
    // Example with hash 7 and three tables: 7 % 3 is 1, so only table 1 gets the column, with type
    // (7 + 1) % 9 = 8, TEXT. Under kEveryTable, tables 0 to 2 get DOUBLE, TEXT and INT, because
    // the index is added to the hash.
    const std::size_t first = (shape & kEveryTable) ? 0 : hash % schema->tables.size();
    const std::size_t end = (shape & kEveryTable) ? schema->tables.size() : first + 1;
    for (std::size_t i = first; i < end; ++i) {
      semantic::SchemaColumn& added = schema->tables[i].columns.emplace_back();
      added.name = column;
      added.type = kTypeTexts[(hash + i) % types];
      if (shape & kKeys) added.nullable = hash % 2 == 0;
    }
  }
  if (shape & kKeys)
    for (std::size_t i = 0; i < schema->tables.size(); ++i) {
      semantic::SchemaTable& table = schema->tables[i];
      // front() and back() need at least one column. A table with a single column uses it for both
      // the primary and the unique key.
      if (table.columns.empty()) continue;
      table.primary_key = {table.columns.front().name};
      table.unique_keys = {{table.columns.back().name}};
      // The tables form a ring: the last refers to the first, and a lone table refers to itself.
      const semantic::SchemaTable& next = schema->tables[(i + 1) % schema->tables.size()];
      // Checked before the foreign key is added, so no key is left without a target column.
      if (next.columns.empty()) continue;
      semantic::SchemaForeignKey& key = table.foreign_keys.emplace_back();
      key.columns = {table.columns.back().name};
      key.references.table = next.name;
      key.references.columns = {next.columns.front().name};
      // This reference runs from the first column to the next table's last, the reverse of the
      // foreign key above, so two tables refer to each other in both ways.
      semantic::SchemaColumnReference& reference = table.columns.front().references.emplace();
      reference.table = next.name;
      reference.column = next.columns.back().name;
    }
  return schema;
}

namespace {

// An iterative reader of one JSON value: the open arrays and objects on a stack, so that no
// depth of nesting costs native stack.
class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : text_(text) {}

  // Each turn reads one entry or closes one container. For [1,{}] the bracket is pushed, 1 is read
  // as the first entry, the comma leads to {}, which is consumed whole, and ] empties the stack.
  // The position is never reset, so a reader serves one call.
  bool read() {
    if (!value()) return false;
    while (!stack_.empty()) {
      if (first_) {
        // Cleared before value() runs, because value() sets it again when the entry opens a
        // container of its own, as in [[1]].
        first_ = false;
        if ((stack_.back() == '{' && !member_key()) || !value()) return false;
        continue;
      }
      blanks();
      const char open = stack_.back();
      if (at_end()) return false;
      if (text_[at_] == (open == '[' ? ']' : '}')) {
        ++at_;
        // The enclosing container has now read an entry, namely the one just closed, so first_
        // rightly stays false.
        stack_.pop_back();
        continue;
      }
      if (text_[at_++] != ',') return false;
      if (open == '{' && !member_key()) return false;
      // After a comma a value must follow, so [1,] fails: ] is no value.
      if (!value()) return false;
    }
    blanks();
    // Only blanks may follow the outermost value, so "1 2" is refused.
    return at_end();
  }

 private:
  bool at_end() const { return at_ >= text_.size(); }
  void blanks() {
    while (!at_end() && (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\t' || text_[at_] == '\r')) ++at_;
  }
  bool member_key() {
    blanks();
    if (!string()) return false;
    blanks();
    return !at_end() && text_[at_++] == ':';
  }
  // A value, or the opening of an array or object, whose entries the caller reads.
  bool value() {
    blanks();
    if (at_end()) return false;
    const char c = text_[at_];
    if (c == '"') return string();
    if (c == '[' || c == '{') {
      ++at_;
      blanks();
      // An empty container is finished here and never pushed, so first_ means that an entry must
      // come next.
      if (!at_end() && text_[at_] == (c == '[' ? ']' : '}')) {
        ++at_;
        return true;
      }
      stack_.push_back(c);
      first_ = true;
      return true;
    }
    // Only the start is matched. For "truex" this succeeds, and the caller then refuses the x,
    // which is neither a comma, a closing mark nor the end.
    for (std::string_view word : {"true", "false", "null"})
      if (text_.substr(at_).starts_with(word)) {
        at_ += word.size();
        return true;
      }
    return number();
  }
  bool string() {
    if (at_end() || text_[at_] != '"') return false;
    for (++at_; !at_end(); ++at_) {
      // As a signed char, a byte above 0x7f would be negative and be refused below as a control
      // character.
      const auto c = static_cast<unsigned char>(text_[at_]);
      if (c == '"') {
        ++at_;
        return true;
      }
      if (c < 0x20) return false;
      if (c != '\\') continue;
      // Steps onto the escaped character, so an escaped quote does not end the string.
      if (++at_ >= text_.size()) return false;
      const char escaped = text_[at_];
      if (escaped == 'u') {
        // Ends on the fourth hex digit, and the outer loop then moves past it.
        for (int i = 0; i < 4; ++i)
          if (++at_ >= text_.size() || !std::isxdigit(static_cast<unsigned char>(text_[at_]))) return false;
      } else if (std::string_view("\"\\/bfnrt").find(escaped) == std::string_view::npos) {
        return false;
      }
    }
    return false;
  }
  bool number() {
    const std::size_t from = at_;
    if (!at_end() && text_[at_] == '-') ++at_;
    const std::size_t digits = at_;
    while (!at_end() && std::isdigit(static_cast<unsigned char>(text_[at_]))) ++at_;
    // At least one digit is needed, and a leading zero must stand alone: 0 and 0.5 pass, while 01
    // and a bare minus fail.
    if (at_ == digits || (text_[digits] == '0' && at_ - digits > 1)) return false;
    if (!at_end() && text_[at_] == '.') {
      const std::size_t fraction = ++at_;
      while (!at_end() && std::isdigit(static_cast<unsigned char>(text_[at_]))) ++at_;
      // A point needs a digit after it, so "1." is refused.
      if (at_ == fraction) return false;
    }
    if (!at_end() && (text_[at_] == 'e' || text_[at_] == 'E')) {
      ++at_;
      if (!at_end() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
      const std::size_t exponent = at_;
      while (!at_end() && std::isdigit(static_cast<unsigned char>(text_[at_]))) ++at_;
      // The sign is optional but a digit is not: 1e5 passes, 1e+ fails.
      if (at_ == exponent) return false;
    }
    return at_ > from;
  }

  std::string_view text_;
  std::size_t at_ = 0;
  // Holds the opening character of each unclosed container, innermost last, which tells read()
  // which closing mark to expect and whether entries need keys.
  std::vector<char> stack_;
  bool first_ = false;  // the innermost open array or object has no entry read yet
};

}  // namespace

bool is_json(std::string_view text) { return JsonReader(text).read(); }

}  // namespace trelvane::fuzz
