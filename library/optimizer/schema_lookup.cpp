/*
 * Answers questions about tables and columns from a schema index. Names arrive as identifier SQL
 * text, are normalized into the index's keys for the search, and column names go back out as SQL
 * text. Column lookups pass through `find`, which asks the index first and scans the stored paths
 * after a miss, to tell an ambiguous name from an absent one. An unqualified column is first
 * traced to the tables that hold it. Writing uses a separate pointer, null when the index is
 * shared, and failures come back as SchemaError values.
 */
#include "optimizer/schema_lookup.h"

#include <algorithm>
#include <array>

#include "semantic/names.h"
#include "semantic/schema_index.h"

namespace trelvane::optimizer {
namespace {

constexpr std::array<std::string_view, 3> kNameParts = {"this", "db", "catalog"};

std::string join(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) {
    if (!text.empty()) text += ", ";
    text += name;
  }
  return text;
}

// The paths of the tables of `tables` that `wanted` takes: a table stored under several names
// (schema-qualified, aliases) is named once, by its first.
template <typename Tables, typename Wanted>
std::vector<std::string> paths_of_tables(const semantic::SchemaIndex& index, const Tables& tables, Wanted wanted) {
  std::vector<std::string> names;
  // One flag per origin: entries with the same origin are one table stored under several names.
  std::vector<bool> named(index.origin_count());
  for (const auto& table : tables) {
    if (named[table->origin] || !wanted(*table)) continue;
    // Set only once a name is accepted, so that a name `wanted` refuses does not hide a later
    // matching name of the same table.
    named[table->origin] = true;
    names.push_back(table->path);
  }
  return names;
}

// The stored tables whose path ends with the given normalized path, part by part.
std::vector<std::string> tables_ending_with(const semantic::SchemaIndex& index, const std::string& path) {
  return paths_of_tables(index, index.tables(), [&](const semantic::IndexedTable& table) {
    const std::string& stored = table.path;
    // Path `b.c` matches stored `a.b.c` but not `a.xb.c`, because the character before the suffix
    // must be a dot. Equality is tested first: past it, a stored path with this ending is at least
    // one character longer, so the index cannot wrap below zero.
    return stored == path || (stored.ends_with(path) && stored[stored.size() - path.size() - 1] == '.');
  });
}

}  // namespace

std::string quoted_identifier_sql_text(std::string_view name) {
  std::string text = "\"";
  for (char c : name) {
    // An inner quote is doubled: a"b becomes "a""b".
    if (c == '"') text += '"';
    text += c;
  }
  return text + '"';
}

std::optional<DialectType> SchemaIndexLookup::dialect() const { return index_.dialect(); }

SchemaResult<void> SchemaIndexLookup::add_table(std::string_view name, const std::vector<TypedColumn>& columns) {
  if (!writable_)
    return std::unexpected(SchemaError{SchemaError::InvalidStructure{"the schema is shared and cannot take table " +
                                                                     std::string(name)}});
  std::vector<std::pair<std::string, ast::DataType>> pairs;
  pairs.reserve(columns.size());
  // Columns without a name are dropped, so the stored table can have fewer columns than the list
  // passed in.
  for (const TypedColumn& column : columns)
    if (!column.name.empty()) pairs.emplace_back(column.name, column.data_type);
  auto added = writable_->add_table(name, pairs);
  if (!added) return std::unexpected(SchemaError{SchemaError::InvalidStructure{added.error().message}});
  return {};
}

SchemaResult<const semantic::IndexedTable*> SchemaIndexLookup::find(std::string_view table) const {
  if (const semantic::IndexedTable* found = index_.find_table(table)) return found;
  std::string path;
  for (const std::string& part : index_.split_name(table)) path += (path.empty() ? "" : ".") + part;
  std::vector<std::string> candidates = tables_ending_with(index_, path);
  // Two or more matching tables make the name ambiguous, and the error lists their paths. Any
  // other miss is reported as not found.
  if (candidates.size() > 1)
    return std::unexpected(SchemaError{SchemaError::AmbiguousTable{std::string(table), join(candidates)}});
  return std::unexpected(SchemaError{SchemaError::TableNotFound{std::string(table)}});
}

SchemaResult<std::vector<std::string>> SchemaIndexLookup::column_names(std::string_view table) const {
  auto found = find(table);
  if (!found) return std::unexpected(found.error());
  // The round trip must use the dialect the index resolves names in. Where that dialect folds to
  // lower case, key `id` comes back bare and key `Id` comes back in double quotes.
  const DialectType dialect = index_.resolution_dialect();
  std::vector<std::string> names;
  names.reserve((*found)->column_names.size());
  // A key that would normalize to itself reads back as is; any other keeps its case in quotes.
  for (const std::string& key : (*found)->column_names)
    names.push_back(semantic::normalize_identifier_name(key, dialect) == key ? key : quoted_identifier_sql_text(key));
  return names;
}

SchemaResult<ast::DataType> SchemaIndexLookup::column_type(std::string_view table, std::string_view column) const {
  // The one table holding an unqualified column: `table` views its name from here on.
  std::vector<std::string> tables;
  if (table.empty()) {
    tables = tables_with_column(column);
    // Errors for an unqualified column carry an empty table name, since no table was asked for.
    if (tables.empty()) return std::unexpected(SchemaError{SchemaError::ColumnNotFound{"", std::string(column)}});
    if (tables.size() > 1) return std::unexpected(SchemaError{SchemaError::AmbiguousTable{"", join(tables)}});
    table = tables.front();
  }
  auto found = find(table);
  if (!found) return std::unexpected(found.error());
  // The same normalization as in `tables_with_column`, so both searches compare the same form of
  // key.
  auto it = (*found)->column_types.find(index_.normalize_name_part(column, false));
  if (it == (*found)->column_types.end())
    return std::unexpected(SchemaError{SchemaError::ColumnNotFound{std::string(table), std::string(column)}});
  return it->second;
}

bool SchemaIndexLookup::has_column(std::string_view table, std::string_view column) const {
  // Every failure reads as false, ambiguity included: an unqualified column held by two different
  // tables gives false.
  return column_type(table, column).has_value();
}

std::vector<std::string> SchemaIndexLookup::table_name_parts() const {
  // Capped because the index may be deeper than the three known keys: depth 2 gives "this" and
  // "db", depth 5 gives all three.
  const std::size_t count = std::min(index_.depth(), kNameParts.size());
  return {kNameParts.begin(), kNameParts.begin() + static_cast<std::ptrdiff_t>(count)};
}

bool SchemaIndexLookup::is_empty() const { return index_.empty(); }

std::size_t SchemaIndexLookup::depth() const { return index_.depth(); }

std::vector<std::string> SchemaIndexLookup::tables_with_column(std::string_view column) const {
  const std::string key = index_.normalize_name_part(column, false);
  // Every holder is wanted here. Aliases of one table still count once, so they do not make a
  // column ambiguous.
  return paths_of_tables(index_, index_.tables_holding(key), [](const semantic::IndexedTable&) { return true; });
}

}  // namespace trelvane::optimizer
