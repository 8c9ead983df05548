// The user's schema: the decoded schema document, its index of tables and column types under
// one dialect's name rules, and the coarse type families of declared type texts.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ast/ast_records.h"
#include "core/dialect_type.h"
#include "core/sql_error.h"
#include "core/text_map.h"
#include "semantic/name_hash.h"

namespace trelvane::semantic {

// ---- the schema document, as the caller describes it ----

struct SchemaColumnReference {
  std::string table{};
  std::string column{};
  std::optional<std::string> schema{};
  bool operator==(const SchemaColumnReference&) const = default;
};

struct SchemaColumn {
  std::string name{};
  std::string type;  // declared SQL type text; empty when not given
  std::optional<bool> nullable{};
  bool primary_key = false;
  bool unique = false;
  std::optional<SchemaColumnReference> references{};
  bool operator==(const SchemaColumn&) const = default;
};

struct SchemaTableReference {
  std::string table{};
  std::vector<std::string> columns{};
  std::optional<std::string> schema{};
  bool operator==(const SchemaTableReference&) const = default;
};

struct SchemaForeignKey {
  std::optional<std::string> name{};
  std::vector<std::string> columns{};
  SchemaTableReference references{};
  bool operator==(const SchemaForeignKey&) const = default;
};

struct SchemaTable {
  std::string name{};
  std::optional<std::string> schema{};
  std::vector<SchemaColumn> columns{};
  std::vector<std::string> aliases{};
  std::vector<std::string> primary_key{};
  std::vector<std::vector<std::string>> unique_keys{};
  std::vector<SchemaForeignKey> foreign_keys{};
  bool operator==(const SchemaTable&) const = default;
};

struct ValidationSchema {
  std::vector<SchemaTable> tables{};
  std::optional<bool> strict{};
  bool operator==(const ValidationSchema&) const = default;
};

// ---- type families ----

enum class TypeFamily : std::uint8_t {
  Unknown, Boolean, Integer, Numeric, String, Binary, Date, Time, Timestamp, Interval, Json, Uuid, Array, Map, Struct,
};

// The word messages print for a family ("integer", "string", ...).
std::string_view type_family_word(TypeFamily family) noexcept;

// The family of a declared type text; never fails (unknown texts are Unknown).
TypeFamily classify_schema_type(std::string_view text);

// ---- the index ----

struct IndexedTable {
  std::string path;                       // the dotted normalized name it is stored under
  std::vector<std::string> column_names;  // normalized, declaration order
  TextMap<ast::DataType> column_types;
  // Type annotation asks a column's type by name for every column it meets: the position + 1
  // of each name by name_hash, in open addressing (0 for a free slot), and each position's
  // entry of `column_types`.
  std::vector<std::uint32_t> name_slots;
  std::vector<const ast::DataType*> types_in_order;
  std::vector<std::uint64_t> name_hashes;  // of each column name, in order
  // One bit per column name, chosen by its hash's top byte: a name whose bit is clear is no
  // column here.
  std::array<std::uint64_t, 4> name_filter{};
  // Tables stored under several names (schema-qualified, aliases) share one origin.
  std::uint32_t origin = 0;
  // Every column name reads as it stands under the index's dialect: nothing to normalize again.
  bool names_in_column_form = true;

  IndexedTable() = default;
  // `types_in_order` points into the table's own map, which a move hands over whole.
  IndexedTable(const IndexedTable&) = delete;
  IndexedTable& operator=(const IndexedTable&) = delete;
  IndexedTable(IndexedTable&&) noexcept = default;
  IndexedTable& operator=(IndexedTable&&) noexcept = default;

  // The position + 1 of the column named exactly `name`, whose name_hash is `hash`; 0 when none is.
  static constexpr unsigned filter_word(std::uint64_t hash) noexcept { return static_cast<unsigned>(hash >> 62); }
  static constexpr std::uint64_t filter_bit(std::uint64_t hash) noexcept { return std::uint64_t{1} << ((hash >> 56) & 63); }
  // Whether a name of that hash may be a column: false for most names that are not, without
  // probing the slots. Resolution asks every table of a level for each column, and only one
  // of them mostly has it.
  bool may_hold(std::uint64_t hash) const noexcept { return name_filter[filter_word(hash)] & filter_bit(hash); }
  std::uint32_t position_of(std::string_view name, std::uint64_t hash) const noexcept {
    if (name_slots.empty()) return 0;
    const std::size_t mask = name_slots.size() - 1;
    for (std::size_t at = hash & mask; name_slots[at] != 0; at = (at + 1) & mask)
      if (column_names[name_slots[at] - 1] == name) return name_slots[at];
    return 0;
  }
  // The type of the column named exactly `name`; null when none is.
  const ast::DataType* type_of_column(std::string_view name) const noexcept {
    const std::uint32_t position = position_of(name, name_hash(name));
    return position ? types_in_order[position - 1] : nullptr;
  }
};

class SchemaIndex {
 public:
  SchemaIndex() = default;
  explicit SchemaIndex(std::optional<DialectType> dialect) : dialect_(dialect) {}
  SchemaIndex(SchemaIndex&&) noexcept = default;
  SchemaIndex& operator=(SchemaIndex&&) noexcept = default;

  std::optional<DialectType> dialect() const noexcept { return dialect_; }
  // The dialect whose rules resolution uses; generic for an index without one.
  DialectType resolution_dialect() const noexcept { return dialect_.value_or(DialectType::Generic); }
  bool empty() const noexcept { return tables_.empty(); }
  std::size_t depth() const noexcept { return depth_; }

  std::string normalize_name_part(std::string_view text, bool keep_bigquery_case) const;
  std::vector<std::string> split_name(std::string_view dotted) const;

  // Stores a table under its (dotted) name; fails when a prefix of the path is a table, the
  // path is a namespace, or the name is empty. `another_name` stores the table last added
  // under one more name.
  Result<void> add_table(std::string_view name, const std::vector<std::pair<std::string, ast::DataType>>& columns,
                         bool another_name = false);

  // The table a (possibly partial) dotted name denotes: not found, ambiguous ("multiple
  // matches"), or a table found too early.
  Result<const IndexedTable*> resolve_table(std::string_view name) const;

  // The table a name or a table reference denotes, or null when the schema does not know it.
  const IndexedTable* find_table(std::string_view name) const;
  const IndexedTable* find_table(const ast::TableRef& table) const;

  // Every stored table, in the order of storing; a table stored again keeps its place.
  const std::vector<std::unique_ptr<IndexedTable>>& tables() const noexcept { return tables_; }
  // Every origin a table holds is below this.
  std::uint32_t origin_count() const noexcept { return origins_; }
  // The stored tables holding a column of that normalized name, in the order of storing. Made
  // at the first ask, for all names at once: a column no scope holds asks every table of the
  // schema for it, and a query may have many.
  std::span<const IndexedTable* const> tables_holding(std::string_view column) const;

  Result<ast::DataType> lookup_column_type(std::string_view table, std::string_view column) const;

 private:
  // Appends a name part as normalize_name_part gives it, keeping BigQuery's case.
  void append_normalized_part(std::string& path, std::string_view part) const;
  // Appends a dotted name's parts, normalized as split_name gives them, joined by dots (one
  // before the first part unless `first`, which it clears), or as they stand when `verbatim`.
  // No vector of parts is made.
  void append_dotted_name(std::string& path, bool& first, std::string_view dotted, bool verbatim = false) const;
  const IndexedTable* resolve_path(const std::string& path, std::string_view name, std::string* error) const;
  // Whether a lone part is its own path: no dot, and nothing the dialect's rules change. The
  // usual reference is looked up so, without building its path; a path without a dot has no
  // table on its way.
  bool stands_as_path(std::string_view part, bool verbatim) const;
  const IndexedTable* find_path(std::string_view path) const;
  // The table stored under `name` when the name is one of `plain_paths_`; null otherwise,
  // where the other ways may still find one.
  const IndexedTable* find_plain(std::string_view name) const;
  void add_plain_path(const IndexedTable* table);

  std::optional<DialectType> dialect_;
  std::vector<std::unique_ptr<IndexedTable>> tables_;
  TextMap<IndexedTable*> by_path_;                 // dotted normalized path -> table
  TextSet namespaces_;                             // dotted prefixes of stored paths
  // Stored paths, characters reversed, in order: a catalogue of many thousand tables is stored
  // one by one, so each stays a step of its own size, not a move of all before it.
  std::set<std::string, std::less<>> reversed_names_;
  // The stored paths that stand as paths (one part, its own normal form), by name_hash in open
  // addressing, at most half full, a null table marking a free slot: a reference is looked up
  // several times a statement, and mostly is written as the schema stores it, so one probe
  // finds it without the checks and the map's hash. A table's own path is its key.
  struct PlainPath {
    std::uint64_t hash = 0;
    const IndexedTable* table = nullptr;
  };
  std::vector<PlainPath> plain_paths_;
  std::size_t plain_count_ = 0;
  // The tables holding each column name, made once while the index is only read; storing a
  // table starts them again.
  struct ColumnHolders {
    std::once_flag made;
    TextMap<std::vector<const IndexedTable*>> tables;
  };
  mutable std::unique_ptr<ColumnHolders> holders_ = std::make_unique<ColumnHolders>();
  std::size_t depth_ = 0;
  std::uint32_t origins_ = 0;
};

// The index of a schema document under the dialect's rules. Never fails: unparsable type
// texts fall back to their family, refused tables are left out.
SchemaIndex build_schema_index(const ValidationSchema& schema, DialectType dialect);

// The index of a schema, built once per thread while the calls bring an equal schema in the
// same dialect: the statements of one warehouse are traced against one schema, and the index
// depends on nothing else. Read only; it stays valid until the thread asks for another.
// The schema object held from the call before is not compared again: a shared schema never
// changes.
const SchemaIndex& shared_schema_index(std::shared_ptr<const ValidationSchema> schema, DialectType dialect);

// The data type a family stands for where only the family is known (VARCHAR for String, ...).
ast::DataType family_data_type(TypeFamily family);

}  // namespace trelvane::semantic
