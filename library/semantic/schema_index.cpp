#include "semantic/schema_index.h"

#include <algorithm>
#include <array>
#include <utility>

#include "dialects/dialect.h"
#include "parser/core/parse_entry.h"
#include "semantic/names.h"

namespace trelvane::semantic {
namespace {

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

constexpr std::array<std::string_view, 15> kFamilyWords = {
    "unknown", "boolean", "integer", "numeric", "string", "binary", "date", "time",
    "timestamp", "interval", "json", "uuid", "array", "map", "struct",
};

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trim(std::string_view text) {
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  return text;
}

bool starts_with_any(std::string_view text, std::initializer_list<std::string_view> prefixes) {
  return std::any_of(prefixes.begin(), prefixes.end(), [&](std::string_view p) { return text.starts_with(p); });
}

std::string join(const std::vector<std::string>& parts, std::size_t count, std::string_view sep = ".") {
  std::string out;
  for (std::size_t i = 0; i < count && i < parts.size(); ++i) {
    if (i) out += sep;
    out += parts[i];
  }
  return out;
}

// The data type a family stands for when a declared text cannot be parsed.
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

}  // namespace

std::string_view type_family_word(TypeFamily family) noexcept { return kFamilyWords[static_cast<std::size_t>(family)]; }

TypeFamily classify_schema_type(std::string_view text) {
  text = trim(text);
  auto is_quote = [](char c) { return c == '"' || c == '\'' || c == '`'; };
  while (!text.empty() && is_quote(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_quote(text.back())) text.remove_suffix(1);
  if (text.empty()) return TypeFamily::Unknown;
  std::string collapsed;
  for (char c : text) {
    if (is_space(c)) {
      if (collapsed.empty() || collapsed.back() != ' ') collapsed += ' ';
    } else {
      collapsed += c;
    }
  }
  const std::string t = unicode_lower(collapsed);
  const auto open = t.find('(');
  if (open != std::string::npos && open + 1 < t.size() && t.back() == ')') {
    std::string_view base = trim(std::string_view(t).substr(0, open));
    std::string_view inner = trim(std::string_view(t).substr(open + 1, t.size() - open - 2));
    if (base == "map") return TypeFamily::Map;
    if (base == "row" || base == "struct" || base == "record") return TypeFamily::Struct;
    if (base == "list" || base == "array") return TypeFamily::Array;
    if (base == "nullable" || base == "lowcardinality") return classify_schema_type(inner);
  }
  if (starts_with_any(t, {"array<", "list<"})) return TypeFamily::Array;
  if (t.starts_with("map<")) return TypeFamily::Map;
  if (starts_with_any(t, {"row<", "struct<", "record<", "object<"})) return TypeFamily::Struct;
  if (t.ends_with("[]")) return TypeFamily::Array;
  std::string_view key = trim(std::string_view(t).substr(0, std::min(open, t.size())));
  if (key.empty()) return TypeFamily::Unknown;
  if (key.starts_with("unsigned ")) key.remove_prefix(9);
  if (key.ends_with(" unsigned")) key.remove_suffix(9);
  for (const FamilyName& entry : kTypeNames)
    if (entry.name == key) return entry.family;
  return TypeFamily::Unknown;
}

std::string SchemaIndex::normalize_name_part(std::string_view text, bool keep_bigquery_case) const {
  return normalize_identifier_name(text, dialect_.value_or(DialectType::Generic), keep_bigquery_case);
}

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

Result<void> SchemaIndex::add_table(std::string_view name,
                                    const std::vector<std::pair<std::string, ast::DataType>>& columns) {
  if (name.empty()) return std::unexpected(SqlError::invalid_input("Table name cannot be empty"));
  std::vector<std::string> parts = split_name(name);
  for (std::size_t i = 1; i < parts.size(); ++i) {
    std::string prefix = join(parts, i);
    if (tables_.contains(prefix))
      return std::unexpected(SqlError::invalid_input("Expected namespace at " + prefix + " but found table"));
  }
  std::string path = join(parts, parts.size());
  if (namespaces_.contains(path))
    return std::unexpected(SqlError::invalid_input("Expected table at " + path + " but found namespace"));
  IndexedTable table;
  for (const auto& [column, type] : columns) {
    std::string key = normalize_name_part(column, false);
    if (!table.column_types.contains(key)) table.column_names.push_back(key);
    table.column_types.insert_or_assign(std::move(key), type);
  }
  tables_.insert_or_assign(path, std::move(table));
  for (std::size_t i = 1; i < parts.size(); ++i) namespaces_.insert(join(parts, i));
  std::vector<std::string> reversed(parts.rbegin(), parts.rend());
  reversed_names_.insert(join(reversed, reversed.size()));
  depth_ = std::max(depth_, parts.size());
  return {};
}

Result<const IndexedTable*> SchemaIndex::resolve_table(std::string_view name) const {
  std::vector<std::string> parts = split_name(name);
  std::vector<std::string> reversed(parts.rbegin(), parts.rend());
  const std::string key = join(reversed, reversed.size());
  if (!reversed_names_.contains(key)) {
    // A stored name that merely continues the key (character-wise) makes it ambiguous.
    auto next = reversed_names_.lower_bound(key);
    if (next != reversed_names_.end() && next->starts_with(key))
      return std::unexpected(SqlError::invalid_input(std::string(name) + ": multiple matches"));
    return std::unexpected(SqlError::invalid_input("Table not found: " + std::string(name)));
  }
  for (std::size_t i = 1; i < parts.size(); ++i) {
    if (tables_.contains(join(parts, i)))
      return std::unexpected(SqlError::invalid_input("Found table at " + join(parts, i) + " but expected more levels"));
  }
  auto found = tables_.find(join(parts, parts.size()));
  if (found == tables_.end())
    return std::unexpected(SqlError::invalid_input("Table not found: " + join(parts, parts.size())));
  return &found->second;
}

std::optional<std::vector<std::string>> SchemaIndex::find_table(std::string_view name) const {
  auto table = resolve_table(name);
  if (!table) return std::nullopt;
  return (*table)->column_names;
}

Result<ast::DataType> SchemaIndex::lookup_column_type(std::string_view table, std::string_view column) const {
  auto found = resolve_table(table);
  if (!found) return std::unexpected(found.error());
  auto it = (*found)->column_types.find(normalize_name_part(column, false));
  if (it == (*found)->column_types.end())
    return std::unexpected(SqlError::invalid_input("Column not found: " + std::string(column)));
  return it->second;
}

SchemaIndex build_schema_index(const ValidationSchema& schema, DialectType dialect) {
  // Declared texts repeat (INT, DECIMAL(15,2)), so each distinct text is parsed once.
  std::map<std::string, std::optional<ast::DataType>, std::less<>> parsed_types;
  SchemaIndex index(dialect);
  for (const SchemaTable& table : schema.tables) {
    std::vector<std::pair<std::string, ast::DataType>> columns;
    for (const SchemaColumn& column : table.columns) {
      std::string_view text = trim(column.type);
      auto cached = parsed_types.find(text);
      if (cached == parsed_types.end()) {
        auto parsed = parse_data_type(text, dialect);
        cached = parsed_types.emplace(std::string(text), parsed ? std::optional(std::move(*parsed)) : std::nullopt).first;
      }
      // A text the dialect cannot parse still has a family (LIST, a quoted INT, ...).
      columns.emplace_back(column.name, cached->second ? *cached->second : family_data_type(classify_schema_type(column.type)));
    }
    std::vector<std::string> keys{table.name};
    if (table.schema) keys.push_back(*table.schema + "." + table.name);
    for (const std::string& alias : table.aliases) keys.push_back(alias);
    std::set<std::string> used;
    for (const std::string& key : keys)
      if (used.insert(unicode_lower(key)).second) static_cast<void>(index.add_table(key, columns));
  }
  return index;
}

}  // namespace trelvane::semantic
