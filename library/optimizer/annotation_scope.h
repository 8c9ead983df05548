// The layered schema that type annotation builds for each query level: the tables, CTEs and
// derived tables a level can read, with their column types, chained to the scope or schema
// that knows the rest. Unknown tables asked while sources are registered go to the parent
// (the CTE scope, then the user's schema); afterwards unresolved references go to the
// enclosing query's scope, never to the schema.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ast/ast_records.h"
#include "core/dialect_type.h"
#include "core/keyed_list.h"
#include "core/text_map.h"
#include "optimizer/schema_lookup.h"
#include "semantic/schema_index.h"

namespace trelvane::optimizer {

// The name as SQL text: bare when unquoted, else in double quotes with inner ones doubled.
std::string identifier_sql_text(const ast::Identifier& identifier);
// The same, as the name itself when unquoted; a quoted name is written into `storage`.
std::string_view identifier_sql_view(const ast::Identifier& identifier, std::string& storage);

class AnnotationScope final : public SchemaLookup {
 public:
  AnnotationScope(const SchemaLookup* parent, const SchemaLookup* outer, std::optional<DialectType> dialect,
                  bool registering_sources)
      : parent_(parent), outer_(outer), dialect_(dialect), registering_sources_(registering_sources) {}

  // Makes room for `count` sources, as many as the level's FROM and JOIN items, before they
  // are registered, where more than the first block holds.
  void reserve_sources(std::size_t count) {
    if (count <= kSourcesAtFirst) return;
    last_.source = nullptr;
    sources_.reserve(count);
  }
  // Ends the registration of FROM and JOIN items: missed lookups go to `outer` from now on.
  void end_registration() noexcept { registering_sources_ = false; }
  // What a LATERAL derived table sees: the sources registered so far and the enclosing
  // query's scope, no parent.
  AnnotationScope lateral_snapshot() const;
  const SchemaLookup* parent() const noexcept { return parent_; }
  // The columns and types of a table as a FROM item registers them: what `column_names` and
  // `column_type` of this scope would give, asked of the scope or schema that holds the table
  // and not again at every level between; empty when none knows the table.
  std::vector<TypedColumn> table_columns(std::string_view table) const;
  // Registers `table`'s columns under `name`, as `add_table(name, table_columns(table))` would,
  // carrying the holder's keys over without writing them as text and reading them back.
  void add_table_of(std::string_view name, std::string_view table);
  const SchemaLookup* outer() const noexcept { return outer_; }

  const AnnotationScope* as_annotation_scope() const override { return this; }
  std::optional<DialectType> dialect() const override;
  SchemaResult<void> add_table(std::string_view name, const std::vector<TypedColumn>& columns) override;
  // The same with the columns handed over: names already in column form become the keys.
  SchemaResult<void> add_table(std::string_view name, std::vector<TypedColumn>&& columns);
  SchemaResult<std::vector<std::string>> column_names(std::string_view table) const override;
  SchemaResult<ast::DataType> column_type(std::string_view table, std::string_view column) const override;
  // What column_type answers, without copying a type this scope holds: the type; else the
  // scope that answers instead, or neither when the column is missing or ambiguous here.
  struct HeldType {
    const ast::DataType* type = nullptr;
    const SchemaLookup* delegate = nullptr;
    bool ambiguous = false;
  };
  HeldType held_column_type(std::string_view table, std::string_view column) const;
  bool has_column(std::string_view table, std::string_view column) const override;
  std::vector<std::string> table_name_parts() const override;
  bool is_empty() const override;
  std::size_t depth() const override;
  std::vector<std::string> tables_with_column(std::string_view column) const override;

 private:
  // Normalized names in registration order; a wide source also indexes them by name. A table
  // of the user's schema whose keys this scope reads as they stand is viewed where the index
  // holds it, not copied column by column at every FROM item that names it (so the keys of a
  // viewed table read as they stand in the scope that holds it). A CTE's columns are likewise
  // viewed in the scope of the CTEs, which outlives every level that reads them.
  class Source {
   public:
    Source() = default;
    explicit Source(const semantic::IndexedTable& table) : table_(&table) {}
    // A view of `held`'s columns, which must outlive this source and not change meanwhile.
    static Source viewing(const Source& held) {
      Source source;
      source.held_ = held.held_ ? held.held_ : &held;
      return source;
    }
    const ast::DataType* find(std::string_view key) const;
    // The same with the key's name_hash given: an unqualified name is asked of every source,
    // and is hashed once for all of them.
    const ast::DataType* find(std::string_view key, std::uint64_t hash) const;
    // Adds a column, or gives a known one the new type; never on a view. `in_key_form` tells
    // whether the key reads as it stands in the scope that holds the source.
    void add(std::string key, ast::DataType type, bool in_key_form);
    void reserve(std::size_t n) { columns_.reserve(n); }
    // A view holds a CTE's columns, never a viewed table.
    const semantic::IndexedTable* viewed() const noexcept { return table_; }
    // Whether every key reads as it stands in the scope that holds the source.
    bool keys_in_key_form() const noexcept { return held_ ? held_->keys_in_key_form_ : keys_in_key_form_; }
    // Calls f(key, type) on each column in registration order.
    template <class F>
    void for_each(F&& f) const {
      if (!table_) {
        if (held_) return held_->for_each(f);
        for (const auto& [key, type] : columns_) f(key, type);
        return;
      }
      for (std::size_t i = 0; i < table_->column_names.size(); ++i) f(table_->column_names[i], *table_->types_in_order[i]);
    }

   private:
    KeyedList<std::string, ast::DataType, 16> columns_;
    const semantic::IndexedTable* table_ = nullptr;
    const Source* held_ = nullptr;
    bool keys_in_key_form_ = true;
  };

  DialectType rules() const noexcept { return dialect_.value_or(DialectType::Generic); }
  std::string table_key(std::string_view name) const;
  std::string column_key(std::string_view name) const;
  // The key of a column name: the name itself when already in key form, else a copy kept in `storage`.
  std::string_view column_key_view(std::string_view name, std::string& storage) const;
  const Source* find_source(std::string_view table) const;
  // find_source for a qualified column: the columns of one expression mostly name one source.
  const Source* column_source(std::string_view table) const;
  std::string column_text(const std::string& key) const;
  // A key of `holder`'s as this scope keys it after the round trip through `column_text`.
  std::string carried_key(const AnnotationScope& holder, const std::string& key) const;
  // Whether every key of the index's table reads as it stands in this scope.
  bool keys_carry_over(const semantic::SchemaIndex& index, const semantic::IndexedTable& table) const;
  std::vector<std::string> sources_with_column(std::string_view column) const;
  // Where a column this scope does not know is asked: the parent while FROM items are
  // registered, the enclosing query's scope afterwards.
  const SchemaLookup* delegate() const noexcept { return registering_sources_ ? parent_ : outer_; }

  const SchemaLookup* parent_;
  const SchemaLookup* outer_;
  std::optional<DialectType> dialect_;
  // The source under a key, or null; `put_source` adds one or replaces the one of its key.
  const Source* source_under(std::string_view key) const;
  void put_source(std::string key, Source source);

  bool registering_sources_;
  // One block holds the sources of most levels.
  static constexpr std::size_t kSourcesAtFirst = 4;
  // Sources by key in registration order.
  KeyedList<std::string, Source, 12> sources_;
  // The source the last qualified column found, under the name as written. It points into
  // `sources_`, and is forgotten when a source is added; a copied scope starts without it.
  struct LastSource {
    std::string table;
    const Source* source = nullptr;
    LastSource() = default;
    LastSource(const LastSource&) {}
    LastSource& operator=(const LastSource&) {
      source = nullptr;
      return *this;
    }
  };
  mutable LastSource last_;
};

}  // namespace trelvane::optimizer
