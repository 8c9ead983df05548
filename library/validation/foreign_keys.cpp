// Foreign-key declarations of the schema document: each one that resolves becomes a link the
// join checks compare with join conditions, and each is checked against the schema (target
// table and columns exist, column types fit, the target is a key).
#include <algorithm>
#include <unordered_set>

#include "semantic/names.h"
#include "validation/schema_checks.h"

namespace trelvane::validation {
namespace {

using semantic::unicode_lower;

// Returns the first candidate key that the map holds, trying the most qualified first. A given
// schema that leads nowhere does not end the search: less qualified candidates follow. For name
// "Orders" with no schema and default schema "Sales" the order is "sales.orders", then "orders".
std::optional<std::string> resolve_table_key(const std::string& name, const std::optional<std::string>& schema,
                                             const std::optional<std::string>& default_schema, const TableColumnMap& map) {
  const std::string n = unicode_lower(name);
  std::vector<std::string> candidates;
  if (schema) candidates.push_back(unicode_lower(*schema) + "." + n);
  // A name that carries its own qualifier is tried whole and then by its last part, so
  // "crm.orders" gives "crm.orders" and then "orders"; the default schema plays no part here.
  if (auto dot = n.rfind('.'); dot != std::string::npos) {
    candidates.push_back(n);
    candidates.push_back(n.substr(dot + 1));
  } else {
    if (default_schema) candidates.push_back(unicode_lower(*default_schema) + "." + n);
    candidates.push_back(n);
  }
  for (const std::string& key : candidates)
    if (map.contains(key)) return key;
  return std::nullopt;
}

// Gathers the lower-cased columns that count as a key when named on their own by a foreign key.
// Callers must lower-case a column before looking it up here.
std::unordered_set<std::string> collect_key_columns(const semantic::SchemaTable& table) {
  std::unordered_set<std::string> keys;
  for (const semantic::SchemaColumn& column : table.columns)
    if (column.primary_key || column.unique) keys.insert(unicode_lower(column.name));
  // Every column of a primary key counts, including those of a key made of several columns.
  for (const std::string& name : table.primary_key) keys.insert(unicode_lower(name));
  // A unique key over several columns is left out, since it does not make the values of any one of
  // them unique.
  for (const auto& unique : table.unique_keys)
    if (unique.size() == 1) keys.insert(unicode_lower(unique.front()));
  return keys;
}

// Whether a column of one family may refer to a column of the other. Unknown fits everything, so a
// type that could not be classified raises no mismatch; Integer fits Numeric, and the date and
// time families fit one another.
bool families_compatible(semantic::TypeFamily a, semantic::TypeFamily b) {
  using F = semantic::TypeFamily;
  auto numeric = [](F f) { return f == F::Integer || f == F::Numeric; };
  auto temporal = [](F f) { return f == F::Date || f == F::Time || f == F::Timestamp || f == F::Interval; };
  return a == b || a == F::Unknown || b == F::Unknown || (numeric(a) && numeric(b)) || (temporal(a) && temporal(b));
}

}  // namespace

// Works in two passes over the tables. The first builds the links and reports nothing; the second
// reports what is wrong with each declaration. A link needs only its two tables to resolve, so a
// declaration with an unknown column or a type mismatch is reported and still gives a link.
std::vector<ForeignKeyLink> check_foreign_key_declarations(const semantic::ValidationSchema& schema,
                                                           const TableColumnMap& map, bool strict,
                                                           std::vector<ValidationErrorInfo>& out) {
  std::vector<ForeignKeyLink> links;
  // Keeps the links distinct: the same key may be declared both on the column and on the table.
  auto add_link = [&](ForeignKeyLink link) {
    if (std::find(links.begin(), links.end(), link) == links.end()) links.push_back(std::move(link));
  };
  for (const semantic::SchemaTable& table : schema.tables) {
    // The table's own schema goes in as the explicit one, so there is no default left to give.
    auto source = resolve_table_key(table.name, table.schema, std::nullopt, map);
    if (!source) continue;
    for (const semantic::SchemaColumn& column : table.columns) {
      if (!column.references) continue;
      // A reference without a schema is looked up in the schema of the declaring table first.
      if (auto target = resolve_table_key(column.references->table, column.references->schema, table.schema, map))
        add_link({*source, unicode_lower(column.name), *target, unicode_lower(column.references->column)});
    }
    for (const semantic::SchemaForeignKey& key : table.foreign_keys) {
      // Lists of different lengths cannot be paired up; the second pass reports them.
      if (key.columns.size() != key.references.columns.size()) continue;
      auto target = resolve_table_key(key.references.table, key.references.schema, table.schema, map);
      if (!target) continue;
      // A key over several columns becomes one link per column pair, matched by position: (a, b)
      // to (x, y) gives a to x and b to y.
      for (std::size_t i = 0; i < key.columns.size(); ++i)
        add_link({*source, unicode_lower(key.columns[i]), *target, unicode_lower(key.references.columns[i])});
    }
  }
  // Each table is entered under its bare name and, when it has a schema, under "schema.name" too,
  // because resolve_table_key may return either form.
  std::unordered_map<std::string, std::unordered_set<std::string>> key_columns;
  for (const semantic::SchemaTable& table : schema.tables) {
    key_columns[unicode_lower(table.name)] = collect_key_columns(table);
    if (table.schema) key_columns[unicode_lower(*table.schema) + "." + unicode_lower(table.name)] = collect_key_columns(table);
  }
  auto report = [&](std::string_view key, std::initializer_list<std::string_view> args) {
    out.push_back(make_finding(key, args, strict));
  };
  auto word = [](semantic::TypeFamily f) { return std::string(semantic::type_family_word(f)); };
  // Reports a target column that is not a key on its own. A target without an entry in key_columns
  // is passed over, as nothing is known about its keys.
  auto key_test = [&](const std::string& target, const std::string& column) {
    auto keys = key_columns.find(target);
    if (keys != key_columns.end() && !keys->second.contains(unicode_lower(column)))
      out.push_back(make_finding("W222/not_a_key", {target, column}));
  };
  for (const semantic::SchemaTable& table : schema.tables) {
    // Messages show the declaring table as the schema document writes it, while the target appears
    // as its lower-cased map key.
    const std::string shown = table.schema ? *table.schema + "." + table.name : table.name;
    // Families of this table's columns by lower-cased name, for the table-level keys below, which
    // name their source columns only as text.
    std::unordered_map<std::string, semantic::TypeFamily> own;
    for (const semantic::SchemaColumn& column : table.columns)
      own[unicode_lower(column.name)] = semantic::classify_schema_type(column.type);
    for (const semantic::SchemaColumn& column : table.columns) {
      if (!column.references) continue;
      const semantic::SchemaColumnReference& ref = *column.references;
      auto target = resolve_table_key(ref.table, ref.schema, table.schema, map);
      if (!target) {
        report("E220/unknown_table", {shown, column.name, ref.table});
        continue;
      }
      // The lookup cannot fail: resolve_table_key returns only keys the map contains.
      const TableColumns& entry = map.at(*target);
      auto found = entry.column_types.find(unicode_lower(ref.column));
      if (found == entry.column_types.end()) {
        report("E220/unknown_column", {shown, column.name, *target, ref.column});
        continue;
      }
      const semantic::TypeFamily a = semantic::classify_schema_type(column.type);
      // A mismatch does not end the checks of this reference; the key test still follows, so one
      // declaration can give two findings.
      if (!families_compatible(a, found->second))
        report("E220/type_mismatch", {shown, column.name, *target, ref.column, word(a), word(found->second)});
      key_test(*target, ref.column);
    }
    for (const semantic::SchemaForeignKey& key : table.foreign_keys) {
      const auto& sc = key.columns;
      const auto& tc = key.references.columns;
      // Tested before the lengths, so a declaration with no columns on one side and two on the
      // other is reported as empty rather than as 0 against 2.
      if (sc.empty() || tc.empty()) {
        report("E220/empty_lists", {shown});
        continue;
      }
      if (sc.size() != tc.size()) {
        report("E220/lengths", {shown, std::to_string(sc.size()), std::to_string(tc.size())});
        continue;
      }
      auto target = resolve_table_key(key.references.table, key.references.schema, table.schema, map);
      if (!target) {
        report("E220/table_unknown_table", {shown, key.references.table});
        continue;
      }
      const TableColumns& entry = map.at(*target);
      // Each pair is checked by itself: an unknown column skips the rest of its own pair, and the
      // pairs after it are still checked.
      for (std::size_t i = 0; i < sc.size(); ++i) {
        auto mine = own.find(unicode_lower(sc[i]));
        if (mine == own.end()) {
          report("E220/unknown_source_column", {shown, sc[i]});
          continue;
        }
        auto theirs = entry.column_types.find(unicode_lower(tc[i]));
        if (theirs == entry.column_types.end()) {
          report("E220/unknown_target_column", {shown, *target, tc[i]});
          continue;
        }
        if (!families_compatible(mine->second, theirs->second))
          report("E220/table_type_mismatch", {shown, sc[i], *target, tc[i], word(mine->second), word(theirs->second)});
        key_test(*target, tc[i]);
      }
    }
  }
  return links;
}

}  // namespace trelvane::validation
