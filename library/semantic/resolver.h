// Column resolution over one scope: which columns a source provides, which source provides
// an unqualified column, whether a name is ambiguous. Column lists holding "*" are open
// (a star was not expanded); empty lists are unknown.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/dialect_type.h"
#include "core/text_map.h"
#include "semantic/schema_index.h"
#include "semantic/scope.h"
#include "semantic/source_columns.h"
#include "traversal/scratch_vector.h"

namespace trelvane::semantic {

class Resolver {
 public:
  Resolver(const Scope& scope, const SchemaIndex& schema, bool attribute_to_open_source,
           std::vector<const Scope*> scopes = {})
      : scopes_(std::move(scopes)), scope_(scope), schema_(schema), attribute_to_open_source_(attribute_to_open_source),
        dialect_(schema.resolution_dialect()) {}
  // The column forms view names the resolver holds: a copy would view the original's.
  Resolver(const Resolver&) = delete;
  Resolver& operator=(const Resolver&) = delete;

  const Scope& scope() const noexcept { return scope_; }
  DialectType dialect() const noexcept { return dialect_; }

  // The column names of the source registered under exactly that name.
  std::expected<std::vector<std::string>, ResolverError> get_source_columns(std::string_view name);
  // The same with each column's origin; the list lives as long as the resolver.
  std::expected<const SourceColumns*, ResolverError> source_columns(std::string_view name);
  // The table of the index whose names, as the index stores them, are the columns of the
  // source registered under that name; none for any other source, or a table the index lacks.
  const IndexedTable* index_table(std::string_view name) const;
  // Column names come without their quotes; `quoted` tells how they were written.
  bool is_column_ambiguous(std::string_view column, bool quoted);
  std::vector<std::string> find_sources_with_column(std::string_view column, bool quoted);
  bool has_source_named(std::string_view name) const;
  // The one source that provides the unqualified column (or the single open source).
  std::optional<std::string> get_table_for_column(std::string_view column, bool quoted);
  // The single source whose columns are unknown or hold "*", which takes a column that no
  // source lists once; none unless the resolver attributes columns to it.
  std::optional<std::string> open_source();

  struct Providers {
    std::vector<std::string> sources;  // in source order
    std::size_t listed = 0;            // how often the sources list the name in all
  };
  // What the sources hold of a column, worked out once per column form.
  const Providers& providers_of(std::string_view column, bool quoted);
  // The sources that provide the column, without copying them.
  const std::vector<std::string>& sources_with_column(std::string_view column, bool quoted);
  // The same counts as providers_of gives, found without making its list: qualification asks
  // this of every column, and mostly one source lists it once.
  struct Listing {
    const std::string* first = nullptr;  // the first source listing the name, as the scope keeps it
    const ScopeSource* first_source = nullptr;
    std::size_t sources = 0;             // how many sources list it, counted up to two
    std::size_t listed = 0;              // how often they list it in all
  };
  Listing listing_of(std::string_view column, bool quoted);

  // Column form and source form of a raw name.
  std::string column_form(std::string_view name) const;
  std::string source_form(std::string_view name) const;
  // The source form viewed: the name itself when it is that form already, else a copy in `storage`.
  std::string_view source_form_view(std::string_view name, std::string& storage) const;

 private:

  std::vector<const Scope*> scopes_;
  const Scope& scope_;
  const SchemaIndex& schema_;
  TextMap<SourceColumns> cache_;
  // Every source's column forms, listed at the first question: one entry per (source, listed
  // name) in source order, the entries of one form chained, each form's first entry found
  // through an open-addressing table. Providers are made only for the forms asked, eight to a
  // block, so that those handed out stay put.
  using SourceEntry = std::remove_cvref_t<decltype(*std::declval<const SourceMap&>().begin())>;
  struct FormEntry {
    std::string_view form;
    const SourceEntry* source = nullptr;  // the source's entry in the scope
    std::uint32_t next = 0;       // the next entry of the same form + 1; 0 ends the chain
    std::uint32_t last = 0;       // of a first entry, while listing: the chain's last entry
    std::uint32_t providers = 0;  // of a first entry: its providers + 1 once made
  };
  // A source as listed: its scope entry, and its index table or else its columns.
  struct ListedSource {
    const SourceEntry* entry;
    const SourceColumns* columns;
    const IndexedTable* table;
  };
  // Lists the sources, and their forms unless every source is a table of the index.
  void list_forms();
  void enter_forms(std::span<const ListedSource> sources);
  void enter_form(std::uint32_t entry, std::uint64_t hash);
  // Where every source is a table of the index: the listing each table's own name slots give.
  Listing tables_listing(std::string_view column, bool quoted) const;
  const IndexedTable* viewed_table(const ScopeSource& source) const;
  FormEntry* first_entry(std::string_view form);
  // The first entry of a column's form, the index listed first.
  FormEntry* entry_of(std::string_view column, bool quoted);
  bool forms_listed_ = false;
  // Every source is a table of the index: a column is looked up in each table's own slots, and
  // the forms are entered only when providers are asked.
  bool tables_only_ = false;
  traversal::ScratchVector<ListedSource> tables_;
  // Every listed form is already in column form: an unquoted name found as written is its own form.
  bool forms_in_column_form_ = true;
  // Lent by the thread: a query makes a resolver per level, and these would be its only blocks.
  traversal::ScratchVector<FormEntry> form_entries_;
  traversal::ScratchVector<std::uint32_t> form_slots_;  // first entry + 1 of a form, 0 for a free slot
  static constexpr std::uint32_t kProvidersBlock = 8;
  std::vector<std::unique_ptr<Providers[]>> providers_;
  std::uint32_t providers_made_ = 0;
  std::list<std::string> made_forms_;  // forms that differ from their names; a list, which holds no room while empty
  mutable std::optional<TextSet> source_forms_;  // of the sources of `scopes_`, once asked
  bool attribute_to_open_source_;
  DialectType dialect_;
};

}  // namespace trelvane::semantic
