#include "optimizer/annotation_scope.h"

#include <algorithm>

#include "semantic/names.h"

namespace trelvane::optimizer {
namespace {

std::string double_quoted(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

SchemaError column_not_found(std::string_view table, std::string_view column) {
  return SchemaError{SchemaError::ColumnNotFound{std::string(table), std::string(column)}};
}

}  // namespace

std::string identifier_sql_text(const ast::Identifier& identifier) {
  return identifier.quoted ? double_quoted(identifier.name) : identifier.name.str();
}

AnnotationScope AnnotationScope::lateral_snapshot() const {
  AnnotationScope snapshot(nullptr, outer_, dialect_, false);
  snapshot.sources_ = sources_;
  return snapshot;
}

std::string AnnotationScope::table_key(std::string_view name) const {
  return semantic::normalize_identifier_name(name, rules(), true);
}

std::string AnnotationScope::column_key(std::string_view name) const {
  return semantic::normalize_identifier_name(name, rules(), false);
}

std::optional<DialectType> AnnotationScope::dialect() const {
  if (dialect_) return dialect_;
  return parent_ ? parent_->dialect() : std::nullopt;
}

SchemaResult<void> AnnotationScope::add_table(std::string_view name, const std::vector<TypedColumn>& columns) {
  Source source;
  for (const TypedColumn& column : columns) {
    if (column.name.empty()) continue;
    std::string key = column_key(column.name);
    if (auto known = source.positions.find(key); known != source.positions.end()) {
      source.columns[known->second].second = column.data_type;
      continue;
    }
    source.positions.emplace(key, source.columns.size());
    source.columns.emplace_back(std::move(key), column.data_type);
  }
  sources_.insert_or_assign(table_key(name), std::move(source));
  return {};
}

SchemaResult<std::vector<std::string>> AnnotationScope::column_names(std::string_view table) const {
  if (auto found = sources_.find(table_key(table)); found != sources_.end()) {
    std::vector<std::string> names;
    names.reserve(found->second.columns.size());
    for (const auto& [key, type] : found->second.columns)
      names.push_back(column_key(key) == key ? key : double_quoted(key));
    return names;
  }
  if (parent_) return parent_->column_names(table);
  return std::unexpected(SchemaError{SchemaError::TableNotFound{std::string(table)}});
}

SchemaResult<ast::DataType> AnnotationScope::delegated(std::string_view table, std::string_view column) const {
  const SchemaLookup* delegate = registering_sources_ ? parent_ : outer_;
  if (delegate) return delegate->column_type(table, column);
  return std::unexpected(column_not_found(table, column));
}

SchemaResult<ast::DataType> AnnotationScope::column_type(std::string_view table, std::string_view column) const {
  if (!table.empty()) {
    auto found = sources_.find(table_key(table));
    if (found == sources_.end()) return delegated(table, column);
    const Source& source = found->second;
    auto position = source.positions.find(column_key(column));
    if (position == source.positions.end()) return std::unexpected(column_not_found(table, column));
    return source.columns[position->second].second;
  }
  std::vector<std::string> candidates = sources_with_column(column);
  if (candidates.empty()) return delegated(table, column);
  if (candidates.size() > 1) {
    std::string joined;
    for (const std::string& name : candidates) joined += (joined.empty() ? "" : ", ") + name;
    return std::unexpected(SchemaError{SchemaError::AmbiguousTable{"", std::move(joined)}});
  }
  const Source& source = sources_.find(candidates.front())->second;
  return source.columns[source.positions.find(column_key(column))->second].second;
}

bool AnnotationScope::has_column(std::string_view table, std::string_view column) const {
  return column_type(table, column).has_value();
}

std::vector<std::string> AnnotationScope::table_name_parts() const { return {"this", "db", "catalog"}; }

bool AnnotationScope::is_empty() const {
  if (!sources_.empty()) return false;
  return parent_ ? parent_->is_empty() : true;
}

std::size_t AnnotationScope::depth() const { return parent_ ? std::max<std::size_t>(parent_->depth(), 1) : 1; }

std::vector<std::string> AnnotationScope::sources_with_column(std::string_view column) const {
  const std::string key = column_key(column);
  std::vector<std::string> names;
  for (const auto& [name, source] : sources_)
    if (source.positions.contains(key)) names.push_back(name);
  return names;
}

std::vector<std::string> AnnotationScope::tables_with_column(std::string_view column) const {
  std::vector<std::string> names = sources_with_column(column);
  if (parent_)
    for (std::string& name : parent_->tables_with_column(column))
      if (std::ranges::find(names, name) == names.end()) names.push_back(std::move(name));
  return names;
}

}  // namespace trelvane::optimizer
