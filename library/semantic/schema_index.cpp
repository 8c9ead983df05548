/*
 * Turns a schema document into a lookup index of tables and column types, and answers name queries
 * against it. Building parses or classifies the declared type texts, then stores tables one at a
 * time under dotted paths normalized by the dialect. Queries run the same normalization on the
 * name asked, so both sides meet in one spelling; they probe a small hash table of one-part names
 * first and build a path string only when that fails. The owning table list, the path map, the
 * plain-name table and the reversed-name set describe the same tables, so storing must update them
 * together. Storing also drops the column-to-tables map, which is made again at the next ask.
 */
#include "semantic/schema_index.h"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

#include "dialects/dialect.h"
#include "parser/core/parse_entry.h"
#include "core/text_case.h"
#include "core/text_words.h"
#include "semantic/names.h"

namespace trelvane::semantic {
namespace {

// One row of the type name table, which family_of_type_name scans from the top. A name must be in
// the form canonical_type_text produces, lower case with single blanks, or it can never match.
struct FamilyName {
  std::string_view name;
  TypeFamily family;
};

// Declared type names (lower case, length arguments cut off) and their families.
constexpr std::array kTypeNames = std::to_array<FamilyName>({
    {"bool", TypeFamily::Boolean}, {"boolean", TypeFamily::Boolean},
    {"int", TypeFamily::Integer}, {"int2", TypeFamily::Integer}, {"int4", TypeFamily::Integer},
    {"int8", TypeFamily::Integer}, {"uint8", TypeFamily::Integer}, {"int16", TypeFamily::Integer},
    {"int32", TypeFamily::Integer}, {"int64", TypeFamily::Integer}, {"bigint", TypeFamily::Integer},
    {"serial", TypeFamily::Integer}, {"uint16", TypeFamily::Integer}, {"uint32", TypeFamily::Integer},
    {"uint64", TypeFamily::Integer}, {"int128", TypeFamily::Integer}, {"tinyint", TypeFamily::Integer},
    {"integer", TypeFamily::Integer}, {"ubigint", TypeFamily::Integer}, {"hugeint", TypeFamily::Integer},
    {"uint128", TypeFamily::Integer}, {"smallint", TypeFamily::Integer}, {"utinyint", TypeFamily::Integer},
    {"uinteger", TypeFamily::Integer}, {"largeint", TypeFamily::Integer}, {"uhugeint", TypeFamily::Integer},
    {"bigserial", TypeFamily::Integer}, {"usmallint", TypeFamily::Integer}, {"smallserial", TypeFamily::Integer},
    {"dec", TypeFamily::Numeric}, {"real", TypeFamily::Numeric}, {"float", TypeFamily::Numeric},
    {"number", TypeFamily::Numeric}, {"float4", TypeFamily::Numeric}, {"float8", TypeFamily::Numeric},
    {"double", TypeFamily::Numeric}, {"numeric", TypeFamily::Numeric}, {"decimal", TypeFamily::Numeric},
    {"float16", TypeFamily::Numeric}, {"float32", TypeFamily::Numeric}, {"float64", TypeFamily::Numeric},
    {"bfloat16", TypeFamily::Numeric}, {"double precision", TypeFamily::Numeric},
    {"char", TypeFamily::String}, {"text", TypeFamily::String}, {"clob", TypeFamily::String},
    {"nchar", TypeFamily::String}, {"string", TypeFamily::String}, {"varchar", TypeFamily::String},
    {"nvarchar", TypeFamily::String}, {"character", TypeFamily::String}, {"character varying", TypeFamily::String},
    {"blob", TypeFamily::Binary}, {"bytea", TypeFamily::Binary}, {"bytes", TypeFamily::Binary},
    {"binary", TypeFamily::Binary}, {"varbinary", TypeFamily::Binary},
    {"date", TypeFamily::Date}, {"time", TypeFamily::Time},
    {"datetime", TypeFamily::Timestamp}, {"timestamp", TypeFamily::Timestamp}, {"datetime2", TypeFamily::Timestamp},
    {"timestamptz", TypeFamily::Timestamp}, {"smalldatetime", TypeFamily::Timestamp},
    {"timestamp with time zone", TypeFamily::Timestamp}, {"timestamp without time zone", TypeFamily::Timestamp},
    {"interval", TypeFamily::Interval},
    {"json", TypeFamily::Json}, {"jsonb", TypeFamily::Json}, {"variant", TypeFamily::Json},
    {"uuid", TypeFamily::Uuid}, {"uniqueidentifier", TypeFamily::Uuid},
    {"list", TypeFamily::Array}, {"array", TypeFamily::Array}, {"map", TypeFamily::Map},
    {"row", TypeFamily::Struct}, {"struct", TypeFamily::Struct}, {"record", TypeFamily::Struct},
    {"object", TypeFamily::Struct},
});

// Indexed by the numeric value of TypeFamily, without a bounds check: the words must keep the
// enumerators' order, and a new enumerator needs its word at the same position.
constexpr std::array<std::string_view, 15> kFamilyWords = {
    "unknown", "boolean", "integer", "numeric", "string", "binary", "date", "time",
    "timestamp", "interval", "json", "uuid", "array", "map", "struct",
};

bool starts_with_any(std::string_view text, std::initializer_list<std::string_view> prefixes) {
  return std::any_of(prefixes.begin(), prefixes.end(), [&](std::string_view p) { return text.starts_with(p); });
}

// Joins the first `count` parts, or all of them when there are fewer. add_table uses it for
// prefixes: of {"db", "s", "t"}, a count of 2 gives "db.s".
std::string join(const std::vector<std::string>& parts, std::size_t count, std::string_view sep = ".") {
  std::string out;
  for (std::size_t i = 0; i < count && i < parts.size(); ++i) {
    if (i) out += sep;
    out += parts[i];
  }
  return out;
}

}  // namespace

// Picks one representative type per family, so the detail a family lacks stays at its default: no
// length for String, and Double for Numeric whatever the declared name was.
ast::DataType family_data_type(TypeFamily family) {
  ast::DataType t;
  switch (family) {
    case TypeFamily::Unknown: t.v = ast::DataType::Unknown{}; break;
    case TypeFamily::Boolean: t.v = ast::DataType::Boolean{}; break;
    case TypeFamily::Integer: t.v = ast::DataType::Int{}; break;
    case TypeFamily::Numeric: t.v = ast::DataType::Double{}; break;
    case TypeFamily::String: t.v = ast::DataType::VarChar{}; break;
    case TypeFamily::Binary: t.v = ast::DataType::VarBinary{}; break;
    case TypeFamily::Date: t.v = ast::DataType::Date{}; break;
    case TypeFamily::Time: t.v = ast::DataType::Time{}; break;
    case TypeFamily::Timestamp: t.v = ast::DataType::Timestamp{}; break;
    case TypeFamily::Interval: t.v = ast::DataType::Interval{}; break;
    case TypeFamily::Json: t.v = ast::DataType::Json{}; break;
    case TypeFamily::Uuid: t.v = ast::DataType::Uuid{}; break;
    case TypeFamily::Array: {
      ast::DataType::Array a;
      // The element type is set to Unknown explicitly, since the family says only that this is an
      // array, not of what.
      a.element_type->v = ast::DataType::Unknown{};
      t.v = std::move(a);
      break;
    }
    case TypeFamily::Map: {
      ast::DataType::Map m;
      m.key_type->v = ast::DataType::Unknown{};
      m.value_type->v = ast::DataType::Unknown{};
      t.v = std::move(m);
      break;
    }
    case TypeFamily::Struct: t.v = ast::DataType::Struct{}; break;
  }
  return t;
}

std::string_view type_family_word(TypeFamily family) noexcept { return kFamilyWords[static_cast<std::size_t>(family)]; }

namespace {

// Steps 1 and 2 of classification: blanks and surrounding quotes removed, inner blanks
// collapsed, lower case.
std::string canonical_type_text(std::string_view text) {
  auto is_quote = [](char c) { return c == '"' || c == '\'' || c == '`'; };
  // Outer blanks go before the quotes, because the quote loops look only at the first and last
  // character and would stop at a blank.
  text = ascii_trimmed(text);
  while (!text.empty() && is_quote(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_quote(text.back())) text.remove_suffix(1);
  std::string collapsed;
  collapsed.reserve(text.size());
  for (char c : text) {
    // Any run of blanks, tabs or line breaks becomes one space, so "DOUBLE   PRECISION" ends as
    // "double precision", the spelling the type name table holds.
    if (!is_ascii_space(c)) {
      collapsed += c;
    } else if (collapsed.empty() || collapsed.back() != ' ') {
      collapsed += ' ';
    }
  }
  return unicode_lower(collapsed);
}

TypeFamily family_of_type_name(std::string_view key) {
  // Signedness does not change the family, so the word is cut from either end: "int unsigned" and
  // "unsigned int" are both looked up as "int". Each literal is nine characters long, blank
  // included.
  if (key.starts_with("unsigned ")) key.remove_prefix(9);
  if (key.ends_with(" unsigned")) key.remove_suffix(9);
  for (const FamilyName& entry : kTypeNames)
    if (entry.name == key) return entry.family;
  return TypeFamily::Unknown;
}

// The slots of a table's column names, at most half full, and the types and hashes in their order.
void index_column_names(IndexedTable& table) {
  // A power of two lets `slots - 1` serve as the mask. Four columns fit in 8 slots, five need 16.
  // As at least half the slots stay free, a probe for an absent name reaches a free slot and ends.
  std::size_t slots = 8;
  while (slots < 2 * table.column_names.size()) slots *= 2;
  table.name_slots.assign(slots, 0);
  table.types_in_order.clear();
  table.types_in_order.reserve(table.column_names.size());
  table.name_hashes.clear();
  table.name_hashes.reserve(table.column_names.size());
  table.name_filter = {};
  for (std::uint32_t i = 0; i < table.column_names.size(); ++i) {
    const std::string& name = table.column_names[i];
    const std::uint64_t hash = name_hash(name);
    std::size_t at = hash & (slots - 1);
    while (table.name_slots[at] != 0) at = (at + 1) & (slots - 1);
    table.name_slots[at] = i + 1;
    // The name was a key of `column_types` before it entered `column_names`, so find cannot miss.
    // The pointer stays good only while the map is left alone, which is why the indexing comes
    // after the last column is added.
    table.types_in_order.push_back(&table.column_types.find(name)->second);
    table.name_hashes.push_back(hash);
    // Bits are only ever added, and several names may share one. A set bit therefore means the
    // slots must be probed, while a clear bit rules the name out.
    table.name_filter[IndexedTable::filter_word(hash)] |= IndexedTable::filter_bit(hash);
  }
}

}  // namespace

// Peels wrappers in a loop until a container form or a plain name decides.
// "Nullable(Decimal(15,2))" becomes "nullable(decimal(15,2))", then "decimal(15,2)", whose base is
// no container, so the text before the parenthesis, "decimal", is looked up and gives Numeric.
TypeFamily classify_schema_type(std::string_view text) {
  const std::string canonical = canonical_type_text(text);
  std::string_view t = canonical;
  auto is_quote = [](char c) { return c == '"' || c == '\'' || c == '`'; };
  // Nullable(...) and LowCardinality(...) wrap the type that decides; they may nest. The text
  // is already blank-collapsed and lower case, so each wrapper only trims its inner text.
  while (true) {
    // Tested on each round, since unwrapping can leave nothing: "nullable()" arrives here empty
    // the second time.
    if (t.empty()) return TypeFamily::Unknown;
    const auto open = t.find('(');
    // Only a text that ends with the closing parenthesis is read as base(...). "varchar(10)[]"
    // fails this test and is recognized as an array by its ending further down.
    if (open != std::string_view::npos && open + 1 < t.size() && t.back() == ')') {
      std::string_view base = ascii_trimmed(t.substr(0, open));
      if (base == "map") return TypeFamily::Map;
      if (base == "row" || base == "struct" || base == "record") return TypeFamily::Struct;
      if (base == "list" || base == "array") return TypeFamily::Array;
      if (base == "nullable" || base == "lowcardinality") {
        // Drops the opening and the final parenthesis. For "nullable(int)", 13 characters with
        // `open` at 8, it takes 3 characters from position 9. The text shrinks each time, so the
        // loop ends.
        t = ascii_trimmed(t.substr(open + 1, t.size() - open - 2));
        while (!t.empty() && is_quote(t.front())) t.remove_prefix(1);
        while (!t.empty() && is_quote(t.back())) t.remove_suffix(1);
        continue;
      }
    }
    if (starts_with_any(t, {"array<", "list<"})) return TypeFamily::Array;
    if (t.starts_with("map<")) return TypeFamily::Map;
    if (starts_with_any(t, {"row<", "struct<", "record<", "object<"})) return TypeFamily::Struct;
    if (t.ends_with("[]")) return TypeFamily::Array;
    // Cuts length arguments and whatever follows them: "timestamp(3) with time zone" is looked up
    // as "timestamp". Without a parenthesis `open` is npos, and the minimum keeps the whole text.
    std::string_view key = ascii_trimmed(t.substr(0, std::min(open, t.size())));
    return key.empty() ? TypeFamily::Unknown : family_of_type_name(key);
  }
}

// The flag matters to table and column names differently: table path parts pass true, column names
// false. Storing and lookup must pass the same value for the same kind of name, or they miss each
// other.
std::string SchemaIndex::normalize_name_part(std::string_view text, bool keep_bigquery_case) const {
  return normalize_identifier_name(text, dialect_.value_or(DialectType::Generic), keep_bigquery_case);
}

// Gives one part more than there are dots, so the result is never empty: an empty text yields one
// empty part, and "a..b" yields three with an empty one in the middle.
std::vector<std::string> SchemaIndex::split_name(std::string_view dotted) const {
  std::vector<std::string> parts;
  std::size_t from = 0;
  while (true) {
    auto dot = dotted.find('.', from);
    parts.push_back(normalize_name_part(dotted.substr(from, dot == std::string_view::npos ? dot : dot - from), true));
    if (dot == std::string_view::npos) break;
    from = dot + 1;
  }
  return parts;
}

// Checks everything that can refuse the table before touching the path structures, so a refused
// table leaves no trace in them.
Result<void> SchemaIndex::add_table(std::string_view name,
                                    const std::vector<std::pair<std::string, ast::DataType>>& columns,
                                    bool another_name) {
  if (name.empty()) return std::unexpected(SqlError::invalid_input("Table name cannot be empty"));
  // A once_flag cannot be reset, so the whole holder is replaced to have the map built again.
  // Spans handed out by tables_holding end here, even when the table is then refused.
  holders_ = std::make_unique<ColumnHolders>();
  std::vector<std::string> parts = split_name(name);
  // Looks at the proper prefixes only: for "a.b.c" these are "a" and "a.b". The full path may
  // already be a table, which is then replaced.
  for (std::size_t i = 1; i < parts.size(); ++i) {
    std::string prefix = join(parts, i);
    if (by_path_.contains(prefix))
      return std::unexpected(SqlError::invalid_input("Expected namespace at " + prefix + " but found table"));
  }
  std::string path = join(parts, parts.size());
  if (namespaces_.contains(path))
    return std::unexpected(SqlError::invalid_input("Expected table at " + path + " but found namespace"));
  auto table = std::make_unique<IndexedTable>();
  table->path = path;
  // A further name takes the origin given last, so it must follow directly on the storing of its
  // table. With no origin given yet, the flag has no effect and a new one is taken.
  table->origin = another_name && origins_ > 0 ? origins_ - 1 : origins_++;
  table->column_names.reserve(columns.size());
  table->column_types.reserve(columns.size());
  for (const auto& [column, type] : columns) {
    std::string key = normalize_name_part(column, false);
    auto [slot, added] = table->column_types.try_emplace(key, type);
    // A column declared twice, after normalization, keeps its first position and takes the last
    // type: (a INT, b INT, a TEXT) leaves a, b with `a` as TEXT. Skipping the push keeps names and
    // map entries one to one.
    if (!added) {
      slot->second = type;
      continue;
    }
    // One name that would change under normalization turns the flag off for the whole table.
    table->names_in_column_form =
        table->names_in_column_form && is_normalized_identifier_name(key, resolution_dialect(), false);
    table->column_names.push_back(std::move(key));
  }
  index_column_names(*table);
  // A table stored again is moved into the existing object, not swapped for a new one. The path
  // map, the plain-name table and earlier callers hold its address, and since the path is equal
  // none of those entries need changing.
  if (auto existing = by_path_.find(path); existing != by_path_.end()) {
    *existing->second = std::move(*table);
    return {};
  }
  for (std::size_t i = 1; i < parts.size(); ++i) namespaces_.insert(join(parts, i));
  // The path is read here and in the next line before being moved into the map, and `table` gives
  // up ownership last, after its raw pointer has been registered.
  reversed_names_.emplace(path.rbegin(), path.rend());
  if (stands_as_path(path, false)) add_plain_path(table.get());
  by_path_.emplace(std::move(path), table.get());
  tables_.push_back(std::move(table));
  depth_ = std::max(depth_, parts.size());
  return {};
}

// The table stored under a normalized path, with the failures of a name that does not lead
// to one (written into `error` when given).
const IndexedTable* SchemaIndex::resolve_path(const std::string& path, std::string_view name, std::string* error) const {
  // An exact hit still has its shorter prefixes probed: "a.b.c" is refused if "a" or "a.b" is a
  // stored table.
  if (auto found = by_path_.find(path); found != by_path_.end()) {
    // A stored table on the way to this one would have been reached first.
    for (std::size_t dot = path.find('.'); dot != std::string::npos; dot = path.find('.', dot + 1)) {
      if (!by_path_.contains(std::string_view(path).substr(0, dot))) continue;
      if (error) *error = "Found table at " + path.substr(0, dot) + " but expected more levels";
      return nullptr;
    }
    return found->second;
  }
  // Callers that want only a yes or no pass null and skip the reversed copy and the search below,
  // which serve the message alone.
  if (!error) return nullptr;
  // Names are indexed back to front, character by character: a name that is only the end of
  // stored names (t for db.t, even ders for orders) matches several and none exactly.
  const std::string reversed(path.rbegin(), path.rend());
  // Strings that begin with `reversed` sort together, starting at its lower bound, so testing one
  // neighbour is enough. With "db.t" stored as "t.bd", asking for "t" lands on it. One such
  // neighbour already gives the "multiple matches" message.
  auto next = reversed_names_.lower_bound(reversed);
  if (next != reversed_names_.end() && next->starts_with(reversed))
    *error = std::string(name) + ": multiple matches";
  else
    *error = "Table not found: " + std::string(name);
  return nullptr;
}

void SchemaIndex::add_plain_path(const IndexedTable* table) {
  // Grows before the insertion would fill more than half: the first entry makes 8 slots, the fifth
  // makes 16. The entries are then added again, since their places depend on the mask; the
  // recursion cannot grow a second time, as they fill at most a quarter.
  if (2 * (plain_count_ + 1) > plain_paths_.size()) {
    std::vector<PlainPath> old = std::move(plain_paths_);
    plain_paths_.assign(std::max<std::size_t>(8, 2 * old.size()), PlainPath{});
    plain_count_ = 0;
    for (const PlainPath& entry : old)
      if (entry.table) add_plain_path(entry.table);
  }
  // Does not look for an equal entry: add_table comes here only with a path that was not stored
  // before.
  const std::uint64_t hash = name_hash(table->path);
  const std::size_t mask = plain_paths_.size() - 1;
  std::size_t at = hash & mask;
  while (plain_paths_[at].table) at = (at + 1) & mask;
  plain_paths_[at] = {hash, table};
  ++plain_count_;
}

// A name equal to a path that stands as a path stands as one itself, and find_path finds
// that path's table for it.
const IndexedTable* SchemaIndex::find_plain(std::string_view name) const {
  // Needed before the mask is formed: a size of 0 minus 1 would wrap around and the probe would
  // read outside the vector.
  if (plain_paths_.empty()) return nullptr;
  const std::uint64_t hash = name_hash(name);
  const std::size_t mask = plain_paths_.size() - 1;
  for (std::size_t at = hash & mask; plain_paths_[at].table; at = (at + 1) & mask)
    if (plain_paths_[at].hash == hash && plain_paths_[at].table->path == name) return plain_paths_[at].table;
  return nullptr;
}

// Tries the cheap ways first and builds a path only if they miss. A miss there is not yet a
// failure, because the last step also has to word the error.
Result<const IndexedTable*> SchemaIndex::resolve_table(std::string_view name) const {
  if (const IndexedTable* table = find_plain(name)) return table;
  // Lineage resolves every table it reads: a stored lone part is found without building its path.
  if (stands_as_path(name, false))
    if (const IndexedTable* table = find_path(name)) return table;
  std::string error;
  std::string path;
  bool first = true;
  append_dotted_name(path, first, name);
  if (const IndexedTable* table = resolve_path(path, name, &error)) return table;
  return std::unexpected(SqlError::invalid_input(std::move(error)));
}

// An empty part is refused and left to the general route. A part taken verbatim needs no further
// check, while a leading quote character means normalization would have to strip it.
bool SchemaIndex::stands_as_path(std::string_view part, bool verbatim) const {
  if (part.empty() || part.find('.') != std::string_view::npos) return false;
  if (verbatim) return true;
  if (part.front() == '"' || part.front() == '`' || part.front() == '[') return false;
  return is_normalized_identifier_name(part, resolution_dialect(), true);
}

// Exact lookup without the prefix check of resolve_path, so it is meant for names that
// stands_as_path accepted, which hold no dot.
const IndexedTable* SchemaIndex::find_path(std::string_view path) const {
  auto found = by_path_.find(path);
  return found == by_path_.end() ? nullptr : found->second;
}

const IndexedTable* SchemaIndex::find_table(std::string_view name) const {
  if (const IndexedTable* table = find_plain(name)) return table;
  if (tables_.empty()) return nullptr;
  // A miss is final here: such a name is its own path, so building one would only repeat the same
  // lookup.
  if (stands_as_path(name, false)) return find_path(name);
  std::string path;
  bool first = true;
  append_dotted_name(path, first, name);
  return resolve_path(path, name, nullptr);
}

void SchemaIndex::append_normalized_part(std::string& path, std::string_view part) const {
  const DialectType dialect = resolution_dialect();
  // Quoted or non-ASCII parts go through the full normalization; the short way below folds byte by
  // byte, which holds only for ASCII.
  const bool plain = std::all_of(part.begin(), part.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }) &&
                     (part.empty() || (part.front() != '"' && part.front() != '`' && part.front() != '['));
  if (!plain) {
    path += normalize_name_part(part, true);
    return;
  }
  // Unquoted ASCII: only its letters change, as normalize_name_part changes them.
  const std::size_t at = path.size();
  // Appends first and folds from `at` on, leaving the parts already in the path alone. "Orders"
  // becomes "ORDERS" for Snowflake, stays as written for BigQuery and becomes "orders" elsewhere.
  path += part;
  if (dialect == DialectType::Snowflake)
    for (std::size_t i = at; i < path.size(); ++i) path[i] = ascii_upper(path[i]);
  else if (dialect != DialectType::BigQuery)
    for (std::size_t i = at; i < path.size(); ++i) path[i] = ascii_lower(path[i]);
}

const IndexedTable* SchemaIndex::find_table(const ast::TableRef& table) const {
  if (tables_.empty()) return nullptr;
  // The quoted flag can be ignored for this probe: a plain path is its own normal form, so it
  // reads the same whether the name is normalized or kept verbatim.
  if (!table.catalog && !table.schema)
    if (const IndexedTable* plain = find_plain(table.name.name)) return plain;
  // The reference's parts as written, joined, then split and normalized as any dotted name; a
  // quoted part keeps its case where the dialect keeps quoted names ("S".t is not s.t there).
  const bool keep_quoted = !lowers_quoted(resolution_dialect());
  if (!table.catalog && !table.schema && stands_as_path(table.name.name, keep_quoted && table.name.quoted))
    return find_path(table.name.name);
  std::string path;
  // Shared by the calls below, so that dots fall between catalog, schema and name but not before
  // whichever comes first.
  bool first = true;
  auto append = [&](const ast::Identifier& part) {
    append_dotted_name(path, first, part.name, keep_quoted && part.quoted);
  };
  if (table.catalog) append(*table.catalog);
  if (table.schema) append(*table.schema);
  append(table.name);
  return resolve_path(path, {}, nullptr);
}

// Produces the same text as joining split_name's parts when not verbatim. Empty parts keep their
// dots, so "a." gives "a" and an empty part, again "a.".
void SchemaIndex::append_dotted_name(std::string& path, bool& first, std::string_view dotted, bool verbatim) const {
  for (std::size_t from = 0;;) {
    auto dot = dotted.find('.', from);
    if (!first) path += '.';
    first = false;
    const std::string_view part = dotted.substr(from, dot == std::string_view::npos ? dot : dot - from);
    if (verbatim) path += part;
    else append_normalized_part(path, part);
    if (dot == std::string_view::npos) return;
    from = dot + 1;
  }
}

std::span<const IndexedTable* const> SchemaIndex::tables_holding(std::string_view column) const {
  // Moving an index away leaves its holder null; such an index answers with no tables.
  if (!holders_) return {};
  // Fills the map from a const method; threads that ask at the same time wait for one of them to
  // finish it. A table's column names are distinct, so it appears at most once under a name.
  std::call_once(holders_->made, [&] {
    for (const auto& table : tables_)
      for (const std::string& name : table->column_names) holders_->tables[name].push_back(table.get());
  });
  auto found = holders_->tables.find(column);
  if (found == holders_->tables.end()) return {};
  return found->second;
}

Result<ast::DataType> SchemaIndex::lookup_column_type(std::string_view table, std::string_view column) const {
  auto found = resolve_table(table);
  if (!found) return std::unexpected(found.error());
  // Normalized with the same flag add_table used for its keys; the type is handed back as a copy.
  auto it = (*found)->column_types.find(normalize_name_part(column, false));
  if (it == (*found)->column_types.end())
    return std::unexpected(SqlError::invalid_input("Column not found: " + std::string(column)));
  return it->second;
}

SchemaIndex build_schema_index(const ValidationSchema& schema, DialectType dialect) {
  // Declared texts repeat (INT, DECIMAL(15,2)), so each distinct text is parsed once.
  TextMap<std::optional<ast::DataType>> parsed_types;
  SchemaIndex index(dialect);
  std::vector<std::pair<std::string, ast::DataType>> columns;  // one buffer serves every table
  for (const SchemaTable& table : schema.tables) {
    columns.clear();
    columns.reserve(table.columns.size());
    for (const SchemaColumn& column : table.columns) {
      std::string_view text = ascii_trimmed(column.type);
      auto cached = parsed_types.find(text);
      // Failures are cached too, as an empty optional, so a text the parser rejects is tried once
      // however many columns declare it.
      if (cached == parsed_types.end()) {
        auto parsed = parse_data_type(text, dialect);
        cached = parsed_types.emplace(std::string(text), parsed ? std::optional(std::move(*parsed)) : std::nullopt).first;
      }
      // A text the dialect cannot parse still has a family (LIST, a quoted INT, ...).
      columns.emplace_back(column.name, cached->second ? *cached->second : family_data_type(classify_schema_type(column.type)));
    }
    // With a single key there is nothing to deduplicate, so the key list and the set are not made.
    // The result is dropped on purpose: a refused table is left out and the rest go on.
    if (!table.schema && table.aliases.empty()) {
      static_cast<void>(index.add_table(table.name, columns));
      continue;
    }
    std::vector<std::string> keys{table.name};
    if (table.schema) keys.push_back(*table.schema + "." + table.name);
    for (const std::string& alias : table.aliases) keys.push_back(alias);
    // Keys that differ only in case count as one, so an alias "Orders" for a table "orders" is
    // skipped.
    TextSet used;
    // Becomes true at the first key accepted and is then passed as `another_name`. For "orders" in
    // schema "s" with alias "o", "orders" takes a new origin and "s.orders" and "o" share it. If
    // "orders" were refused, "s.orders" would take the new one, not that of the table before.
    bool stored = false;
    for (const std::string& key : keys)
      if (used.insert(unicode_lower(key)).second) stored = index.add_table(key, columns, stored).has_value() || stored;
  }
  return index;
}

// `schema` must not be null, as it is dereferenced to compare and to build. The same pointer is
// accepted at once; a different one costs a full comparison of the documents.
const SchemaIndex& shared_schema_index(std::shared_ptr<const ValidationSchema> schema, DialectType dialect) {
  struct Indexed {
    std::shared_ptr<const ValidationSchema> schema;
    DialectType dialect;
    SchemaIndex index;
  };
  // One entry per thread, so no lock is needed; alternating between two schemas or dialects
  // rebuilds on each change.
  thread_local std::unique_ptr<Indexed> last;
  // The kept schema is held, so a schema at its address is that very object.
  if (last && last->dialect == dialect && (last->schema == schema || *last->schema == *schema)) {
    // The object held from now on is the one the next call most likely brings again.
    last->schema = std::move(schema);
    return last->index;
  }
  SchemaIndex index = build_schema_index(*schema, dialect);
  // Replacing the entry destroys the former index, ending references returned earlier on this
  // thread. The new index is complete by then, and moving it leaves its tables at their addresses,
  // since they are held through unique_ptr.
  last = std::make_unique<Indexed>(Indexed{std::move(schema), dialect, std::move(index)});
  return last->index;
}

}  // namespace trelvane::semantic
