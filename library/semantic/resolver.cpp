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
    // Every form's providers at once, so that asking for many different columns of many sources
    // stays linear in their number. A (source, column) pair is counted as often as the source
    // lists the name.
    for (const auto& [name, forms] : *forms_) {
      for (std::string_view form : forms) {
        auto [entry, _] = asked_.try_emplace(std::string(form));
        Providers& providers = entry->second;
        if (providers.sources.empty() || providers.sources.back() != name) providers.sources.push_back(name);
        ++providers.listed;
      }
    }
  }
  std::string storage;
  if (auto found = asked_.find(column_form_view(column, storage)); found != asked_.end()) return found->second;
  static const Providers kNoProviders;
  return kNoProviders;
}

const std::vector<std::string>& Resolver::sources_with_column(std::string_view column) {
  return providers_of(column).sources;
}

std::vector<std::string> Resolver::find_sources_with_column(std::string_view column) {
  return sources_with_column(column);
}

bool Resolver::is_column_ambiguous(std::string_view column) { return sources_with_column(column).size() >= 2; }

bool Resolver::has_source_named(std::string_view name) const {
  // Qualification asks this of every qualified column: the forms are listed once.
  if (!source_forms_) {
    source_forms_.emplace();
    for (const Scope* scope : scopes_)
      for (const auto& [key, _] : scope->sources) source_forms_->insert(source_form(key));
  }
  return source_forms_->contains(source_form(name));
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
