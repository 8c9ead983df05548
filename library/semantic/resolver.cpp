#include "semantic/resolver.h"

#include <algorithm>
#include <array>

#include "semantic/names.h"

namespace trelvane::semantic {

std::string Resolver::column_form(std::string_view name) const { return normalize_identifier_name(name, dialect_, false); }
std::string Resolver::source_form(std::string_view name) const { return normalize_identifier_name(name, dialect_, true); }
std::string_view Resolver::source_form_view(std::string_view name, std::string& storage) const {
  return normalized_identifier_view(name, dialect_, true, storage);
}

std::expected<const SourceColumns*, ResolverError> Resolver::source_columns(std::string_view name) {
  if (auto cached = cache_.find(name); cached != cache_.end()) return &cached->second;
  const ScopeSource* source = scope_.sources.find(name);
  if (!source) return std::unexpected(ResolverError{ResolverError::Kind::UnknownSource, std::string(name)});
  if (source->columns) return source->columns;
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

// A schema table: the index stores its names in their final form, which are the forms.
const IndexedTable* Resolver::viewed_table(const ScopeSource& source) const {
  if (source.cte || source.lateral_view || !source.expression || source.expression->kind() != ast::Kind::Table)
    return nullptr;
  const IndexedTable* table = schema_.find_table(source.expression->as<ast::TableRef>());
  return table;
}

const IndexedTable* Resolver::index_table(std::string_view name) const {
  const ScopeSource* source = scope_.sources.find(name);
  return source && !source->columns ? viewed_table(*source) : nullptr;
}

void Resolver::list_forms() {
  forms_listed_ = true;
  // Sources whose columns fail are left out. A query has a few sources: their list is kept in
  // the frame unless there are many.
  constexpr std::size_t kInFrame = 8;
  std::array<ListedSource, kInFrame> in_frame;
  std::vector<ListedSource> many;
  if (scope_.sources.size() > kInFrame) many.resize(scope_.sources.size());
  ListedSource* listed = many.empty() ? in_frame.data() : many.data();
  std::uint32_t sources = 0;
  bool tables_only = true;
  for (const SourceEntry& entry : scope_.sources) {
    if (const IndexedTable* table = viewed_table(entry.second)) {
      listed[sources++] = {&entry, nullptr, table};
      forms_in_column_form_ = forms_in_column_form_ && table->names_in_column_form;
    } else {
      tables_only = false;
      auto columns = source_columns(entry.first);
      if (!columns) continue;
      listed[sources++] = {&entry, *columns, nullptr};
    }
  }
  // Tables of the index alone answer from their own name slots: nothing is entered.
  if (tables_only) {
    tables_only_ = true;
    tables_->assign(listed, listed + sources);
    return;
  }
  enter_forms({listed, sources});
}

// One entry per (source, listed name), counted first to be made in place. A name already in
// column form is viewed where the source's columns or the index keep it; the index keeps its
// names' hashes too.
void Resolver::enter_forms(std::span<const ListedSource> sources) {
  std::size_t entries = 0;
  for (const ListedSource& source : sources) entries += source.table ? source.table->column_names.size() : source.columns->size();
  form_entries_->reserve(entries);
  std::size_t slots = 8;
  while (slots < 2 * entries) slots *= 2;
  form_slots_->assign(slots, 0);
  for (const ListedSource& source : sources) {
    const SourceEntry* name = source.entry;
    if (const IndexedTable* table = source.table) {
      for (std::size_t i = 0; i < table->column_names.size(); ++i) {
        form_entries_->push_back({table->column_names[i], name});
        enter_form(static_cast<std::uint32_t>(form_entries_->size() - 1), table->name_hashes[i]);
      }
      continue;
    }
    for (const SourceColumn& c : *source.columns) {
      std::string normalized;
      const std::string_view form = column_form_view(c.name, c.quoted, dialect_, normalized);
      // An unquoted name viewed as it stands was found in column form already.
      if (forms_in_column_form_ && (c.quoted || form.data() != c.name.data()))
        forms_in_column_form_ = is_normalized_identifier_name(form, dialect_, false);
      form_entries_->push_back(
          {form.data() == c.name.data() ? form : std::string_view(made_forms_.emplace_back(std::move(normalized))),
           name});
      enter_form(static_cast<std::uint32_t>(form_entries_->size() - 1), name_hash(form_entries_->back().form));
    }
  }
}

Resolver::Listing Resolver::tables_listing(std::string_view column, bool quoted) const {
  // Each table lists a name at most once, so every source found is one more.
  auto listing_of_form = [&](std::string_view form) {
    Listing listing;
    const std::uint64_t hash = name_hash(form);
    for (const ListedSource& source : *tables_) {
      if (!source.table->may_hold(hash) || !source.table->position_of(form, hash)) continue;
      if (!listing.first) {
        listing.first = &source.entry->first;
        listing.first_source = &source.entry->second;
      }
      listing.sources = std::min<std::size_t>(listing.sources + 1, 2);
      ++listing.listed;
    }
    return listing;
  };
  // A name found as written equals a name in column form, so it is in column form itself.
  const bool as_written = !quoted && forms_in_column_form_;
  if (as_written)
    if (Listing listing = listing_of_form(column); listing.listed) return listing;
  std::string storage;
  const std::string_view form = column_form_view(column, quoted, dialect_, storage);
  // A name that is its own form was looked up already.
  if (as_written && form.data() == column.data()) return {};
  return listing_of_form(form);
}

// Chains a listed entry to its form's first one, or makes it the first.
void Resolver::enter_form(std::uint32_t i, std::uint64_t hash) {
  const std::size_t mask = form_slots_->size() - 1;
  const std::string_view form = (*form_entries_)[i].form;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    if ((*form_slots_)[at] == 0) {
      (*form_slots_)[at] = i + 1;
      (*form_entries_)[i].last = i;
      return;
    }
    FormEntry& first = (*form_entries_)[(*form_slots_)[at] - 1];
    if (first.form != form) continue;
    (*form_entries_)[first.last].next = i + 1;
    first.last = i;
    return;
  }
}

Resolver::FormEntry* Resolver::first_entry(std::string_view form) {
  const std::size_t mask = form_slots_->size() - 1;
  for (std::size_t at = name_hash(form) & mask; (*form_slots_)[at] != 0; at = (at + 1) & mask)
    if (FormEntry& entry = (*form_entries_)[(*form_slots_)[at] - 1]; entry.form == form) return &entry;
  return nullptr;
}

Resolver::FormEntry* Resolver::entry_of(std::string_view column, bool quoted) {
  if (!forms_listed_) list_forms();
  // Providers are kept by form entry: tables that answered from their slots enter their forms now.
  if (tables_only_) {
    tables_only_ = false;
    enter_forms(*tables_);
  }
  // A name found as written equals a form in column form, so it is in column form itself.
  const bool as_written = !quoted && forms_in_column_form_;
  if (as_written)
    if (FormEntry* entry = first_entry(column)) return entry;
  std::string storage;
  const std::string_view form = column_form_view(column, quoted, dialect_, storage);
  // A name that is its own form was looked up already.
  if (as_written && form.data() == column.data()) return nullptr;
  return first_entry(form);
}

const Resolver::Providers& Resolver::providers_of(std::string_view column, bool quoted) {
  FormEntry* first = entry_of(column, quoted);
  static const Providers kNoProviders;
  if (!first) return kNoProviders;
  if (first->providers) {
    const std::uint32_t made = first->providers - 1;
    return providers_[made / kProvidersBlock][made % kProvidersBlock];
  }
  if (providers_made_ % kProvidersBlock == 0) providers_.push_back(std::make_unique<Providers[]>(kProvidersBlock));
  Providers& providers = providers_.back()[providers_made_ % kProvidersBlock];
  first->providers = ++providers_made_;
  // A (source, column) pair is counted as often as the source lists the name.
  const SourceEntry* last_source = nullptr;
  for (const FormEntry* entry = first; entry; entry = entry->next ? &(*form_entries_)[entry->next - 1] : nullptr) {
    // A source's entries lie together, and each points at the scope's entry of the source.
    if (entry->source != last_source) providers.sources.push_back(entry->source->first);
    last_source = entry->source;
    ++providers.listed;
  }
  return providers;
}

Resolver::Listing Resolver::listing_of(std::string_view column, bool quoted) {
  if (!forms_listed_) list_forms();
  if (tables_only_) return tables_listing(column, quoted);
  Listing listing;
  const SourceEntry* first = nullptr;
  const FormEntry* entry = entry_of(column, quoted);
  for (; entry; entry = entry->next ? &(*form_entries_)[entry->next - 1] : nullptr) {
    if (!first) first = entry->source;
    if (listing.sources < 2 && (listing.sources == 0 || entry->source != first)) ++listing.sources;
    ++listing.listed;
  }
  if (first) {
    listing.first = &first->first;
    listing.first_source = &first->second;
  }
  return listing;
}

const std::vector<std::string>& Resolver::sources_with_column(std::string_view column, bool quoted) {
  return providers_of(column, quoted).sources;
}

std::vector<std::string> Resolver::find_sources_with_column(std::string_view column, bool quoted) {
  return sources_with_column(column, quoted);
}

bool Resolver::is_column_ambiguous(std::string_view column, bool quoted) {
  return sources_with_column(column, quoted).size() >= 2;
}

bool Resolver::has_source_named(std::string_view name) const {
  // Qualification asks this of every qualified column: the forms are listed once.
  if (!source_forms_) {
    source_forms_.emplace();
    for (const Scope* scope : scopes_)
      for (const auto& [key, _] : scope->sources) source_forms_->insert(source_form(key));
  }
  return source_forms_->contains(source_form(name));
}

std::optional<std::string> Resolver::get_table_for_column(std::string_view column, bool quoted) {
  if (const Providers& providers = providers_of(column, quoted); providers.listed == 1) return providers.sources.front();
  return open_source();
}

std::optional<std::string> Resolver::open_source() {
  if (!attribute_to_open_source_) return std::nullopt;
  if (!forms_listed_) list_forms();
  auto open_list = [](const SourceColumns& columns) {
    return columns.empty() ||
           std::any_of(columns.begin(), columns.end(), [](const SourceColumn& c) { return c.name == "*"; });
  };
  const std::string* open = nullptr;
  std::size_t open_count = 0;
  auto count = [&](const std::string& name, bool is_open) {
    if (!is_open) return;
    ++open_count;
    open = &name;
  };
  // Tables of the index are asked for their names where they stand, not listed as columns.
  if (tables_only_) {
    for (const ListedSource& source : *tables_) {
      const ScopeSource& entry = source.entry->second;
      const std::vector<std::string>& names = source.table->column_names;
      count(source.entry->first, entry.columns ? open_list(*entry.columns)
                                               : names.empty() || std::ranges::find(names, "*") != names.end());
    }
  } else {
    for (const auto& [name, _] : scope_.sources)
      if (auto columns = source_columns(name)) count(name, open_list(**columns));
  }
  return open_count == 1 ? std::optional<std::string>(*open) : std::nullopt;
}

}  // namespace trelvane::semantic
