#include "semantic/resolver.h"

#include <algorithm>

#include "semantic/names.h"

namespace trelvane::semantic {

std::string Resolver::column_form(std::string_view name) const { return normalize_identifier_name(name, dialect_, false); }
std::string Resolver::source_form(std::string_view name) const { return normalize_identifier_name(name, dialect_, true); }

std::expected<const SourceColumns*, ResolverError> Resolver::source_columns(std::string_view name) {
  if (auto cached = cache_.find(name); cached != cache_.end()) return &cached->second;
  const ScopeSource* source = scope_.sources.find(name);
  if (!source) return std::unexpected(ResolverError{ResolverError::Kind::UnknownSource, std::string(name)});
  // Failures are not kept: asking again computes again.
  auto columns = compute_source_columns(SourceContext{scope_, schema_, dialect_}, *source);
  if (!columns) return std::unexpected(std::move(columns.error()));
  return &cache_.emplace(std::string(name), std::move(*columns)).first->second;
}

std::expected<std::vector<std::string>, ResolverError> Resolver::get_source_columns(std::string_view name) {
  auto columns = source_columns(name);
  if (!columns) return std::unexpected(std::move(columns.error()));
  return column_names(**columns);
}

std::vector<std::pair<std::string, std::vector<std::string>>> Resolver::collect_all_source_columns() {
  std::vector<std::pair<std::string, std::vector<std::string>>> all;
  for (const auto& [name, _] : scope_.sources)
    if (auto columns = get_source_columns(name)) all.emplace_back(name, std::move(*columns));
  return all;
}

std::string_view Resolver::column_form_view(std::string_view name, std::string& storage) const {
  if (is_normalized_identifier_name(name, dialect_, false)) return name;
  storage = column_form(name);
  return storage;
}

const Resolver::Providers& Resolver::providers_of(std::string_view column) {
  std::string storage;
  const std::string_view wanted = column_form_view(column, storage);
  if (auto found = asked_.find(wanted); found != asked_.end()) return found->second;
  if (!forms_) {
    // Each source's names in column form, once; sources whose columns fail are left out. A name
    // already in that form is viewed where the source's columns keep it.
    forms_.emplace();
    for (const auto& [name, _] : scope_.sources) {
      auto columns = source_columns(name);
      if (!columns) continue;
      std::vector<std::string_view> forms;
      forms.reserve((*columns)->size());
      for (const SourceColumn& c : **columns) {
        std::string normalized;
        const std::string_view form = column_form_view(c.name, normalized);
        forms.push_back(form.data() == c.name.data() ? form : std::string_view(made_forms_.emplace_back(std::move(normalized))));
      }
      forms_->emplace_back(name, std::move(forms));
    }
  }
  Providers providers;
  for (const auto& [name, forms] : *forms_) {
    // A (source, column) pair is counted as often as the source lists the name.
    const auto listed = static_cast<std::size_t>(std::count(forms.begin(), forms.end(), wanted));
    if (listed == 0) continue;
    providers.sources.push_back(name);
    providers.listed += listed;
  }
  return asked_.emplace(std::string(wanted), std::move(providers)).first->second;
}

const std::vector<std::string>& Resolver::sources_with_column(std::string_view column) {
  return providers_of(column).sources;
}

std::vector<std::string> Resolver::find_sources_with_column(std::string_view column) {
  return sources_with_column(column);
}

bool Resolver::is_column_ambiguous(std::string_view column) { return sources_with_column(column).size() >= 2; }

bool Resolver::has_source_named(std::string_view name) const {
  const std::string wanted = source_form(name);
  for (const Scope* scope : scopes_)
    for (const auto& [key, _] : scope->sources)
      if (source_form(key) == wanted) return true;
  return false;
}

std::optional<std::string> Resolver::get_table_for_column(std::string_view column) {
  if (const Providers& providers = providers_of(column); providers.listed == 1) return providers.sources.front();
  if (!attribute_to_open_source_) return std::nullopt;
  std::optional<std::string> open;
  std::size_t open_count = 0;
  for (const auto& [name, columns] : collect_all_source_columns()) {
    if (columns.empty() || std::find(columns.begin(), columns.end(), "*") != columns.end()) {
      ++open_count;
      open = name;
    }
  }
  return open_count == 1 ? open : std::nullopt;
}

}  // namespace trelvane::semantic
