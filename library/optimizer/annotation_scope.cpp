/*
 * Answers table and column lookups for one query level from sources stored under normalized names,
 * and passes on what it cannot answer. Registration normalizes names and ends in put_source; a
 * column lookup normalizes the asked name by the same rules and yields a type, an ambiguity or a
 * delegate to ask instead. The delegate is the parent until end_registration is called and the
 * outer scope after it, so FROM items have to be registered before columns are resolved. A source
 * may merely point at a schema table or at another scope's columns, which must then stay alive and
 * unchanged.
 */
#include "optimizer/annotation_scope.h"

#include <algorithm>

#include "semantic/names.h"
#include "semantic/schema_index.h"

namespace trelvane::optimizer {
namespace {

SchemaError column_not_found(std::string_view table, std::string_view column) {
  return SchemaError{SchemaError::ColumnNotFound{std::string(table), std::string(column)}};
}

}  // namespace

std::string identifier_sql_text(const ast::Identifier& identifier) {
  return identifier.quoted ? quoted_identifier_sql_text(identifier.name) : identifier.name.str();
}

// The result points either into the identifier or into `storage`, so both must outlive it, and
// reusing `storage` for a second quoted name invalidates the first view.
std::string_view identifier_sql_view(const ast::Identifier& identifier, std::string& storage) {
  if (!identifier.quoted) return identifier.name.view();
  return storage = quoted_identifier_sql_text(identifier.name);
}

const ast::DataType* AnnotationScope::Source::find(std::string_view key) const {
  if (table_) return table_->type_of_column(key);
  return held_ ? held_->find(key) : columns_.find(key);
}

// The flag is sticky: one key that does not read as it stands turns it off for the whole source,
// and add_table_of then carries the columns key by key instead of viewing them.
void AnnotationScope::Source::add(std::string key, ast::DataType type, bool in_key_form) {
  columns_.put(std::move(key), std::move(type));
  keys_in_key_form_ = keys_in_key_form_ && in_key_form;
}

// The hash helps only with a viewed schema table, where may_hold can rule the name out before the
// position lookup; own and held columns are searched by the key itself.
const ast::DataType* AnnotationScope::Source::find(std::string_view key, std::uint64_t hash) const {
  if (!table_) return held_ ? held_->find(key, hash) : columns_.find(key);
  if (!table_->may_hold(hash)) return nullptr;
  // Positions count from 1 so that 0 can mean absent: position 3 reads types_in_order[2].
  const std::uint32_t position = table_->position_of(key, hash);
  return position ? table_->types_in_order[position - 1] : nullptr;
}

const AnnotationScope::Source* AnnotationScope::source_under(std::string_view key) const { return sources_.find(key); }

// The remembered source points into `sources_`, and growing the list or replacing an entry could
// leave it stale, so it is dropped before anything else happens.
void AnnotationScope::put_source(std::string key, Source source) {
  last_.source = nullptr;
  if (sources_.empty()) sources_.reserve(kSourcesAtFirst);
  sources_.put(std::move(key), std::move(source));
}

// The sources are copied, so tables registered later in the same FROM stay invisible to the
// lateral item. With no parent and registration already off, a column missed here goes straight to
// the outer scope.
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

// Avoids a copy for names already in key form. The view refers to `name` or to `storage`, so it is
// valid only as long as the one it came from.
std::string_view AnnotationScope::column_key_view(std::string_view name, std::string& storage) const {
  if (semantic::is_normalized_identifier_name(name, rules(), false)) return name;
  return storage = column_key(name);
}

// Every key is in key form, so a name found as it stands is its own key: the test of its
// form is made only when it is not found.
const AnnotationScope::Source* AnnotationScope::find_source(std::string_view table) const {
  // The scope of a level's CTEs mostly holds none, and a lookup would hash the name anyway.
  if (sources_.empty()) return nullptr;
  if (const Source* found = source_under(table)) return found;
  // A normalized name is its own key, so the failed lookup above was final; only another spelling
  // deserves a second try under its normalized form.
  if (semantic::is_normalized_identifier_name(table, rules(), true)) return nullptr;
  return source_under(table_key(table));
}

const AnnotationScope::Source* AnnotationScope::column_source(std::string_view table) const {
  if (last_.source && last_.table == table) return last_.source;
  const Source* found = find_source(table);
  // Only a source found is kept: a name found nowhere may be registered later.
  if (found) {
    last_.table = table;
    last_.source = found;
  }
  return found;
}

// A scope without a dialect of its own reports the nearest one up the parent chain, whereas
// rules() looks at this scope alone and falls back to Generic.
std::optional<DialectType> AnnotationScope::dialect() const {
  if (dialect_) return dialect_;
  return parent_ ? parent_->dialect() : std::nullopt;
}

SchemaResult<void> AnnotationScope::add_table(std::string_view name, const std::vector<TypedColumn>& columns) {
  return add_table(name, std::vector<TypedColumn>(columns));
}

SchemaResult<void> AnnotationScope::add_table(std::string_view name, std::vector<TypedColumn>&& columns) {
  Source source;
  source.reserve(columns.size());
  for (TypedColumn& column : columns) {
    // Nameless columns cannot be referred to and are left out. Of two columns with the same key,
    // the later one's type wins, because Source::add replaces the type of a known key.
    if (column.name.empty()) continue;
    // Tested before the name is moved from, and kept, since the source needs to know whether the
    // key was already in key form.
    const bool in_key_form = semantic::is_normalized_identifier_name(column.name, rules(), false);
    std::string key = in_key_form ? std::move(column.name) : column_key(column.name);
    source.add(std::move(key), std::move(column.data_type), in_key_form);
  }
  put_source(table_key(name), std::move(source));
  return {};
}

// Under equal rules a normalized key is taken over unchanged. Otherwise the key is written as the
// holder would spell it, quoted where it would not read back to itself, and that text is read by
// this scope's rules.
std::string AnnotationScope::carried_key(const AnnotationScope& holder, const std::string& key) const {
  if (holder.rules() == rules() && semantic::is_normalized_identifier_name(key, rules(), false)) return key;
  std::string text = holder.column_text(key);
  return semantic::is_normalized_identifier_name(text, rules(), false) ? text : column_key(text);
}

// The flag stored with the table was worked out under the index's own dialect, so it is trusted
// only when this scope follows the same rules; otherwise each key is tested here.
bool AnnotationScope::keys_carry_over(const semantic::SchemaIndex& index, const semantic::IndexedTable& table) const {
  if (index.resolution_dialect() == rules()) return table.names_in_column_form;
  return std::ranges::all_of(table.column_names, [&](const std::string& key) {
    return semantic::is_normalized_identifier_name(key, rules(), false);
  });
}

// Walks up the parent chain until a scope or the schema index knows the table, so the nearest
// holder shadows those further out. The source is viewed where its keys mean the same here and
// carried key by key elsewhere.
void AnnotationScope::add_table_of(std::string_view name, std::string_view table) {
  Source source;
  const AnnotationScope* scope = this;
  // The columns of `from` as `holder` keys them, carried over key by key.
  auto carry = [&](const AnnotationScope& holder, const Source& from) {
    from.for_each([&](const std::string& key, const ast::DataType& type) { source.add(carried_key(holder, key), type, false); });
  };
  while (true) {
    // A source of this very scope that owns its columns is copied, not viewed: a view would point
    // into `sources_`, which the put_source at the end may grow or overwrite.
    if (const Source* found = scope->find_source(table)) {
      // A viewed table stays viewed where its keys read alike; so is a CTE of an enclosing
      // scope, whose keys carry over as they stand.
      if (found->viewed() && scope->rules() == rules())
        source = *found;
      else if (scope != this && scope->rules() == rules() && found->keys_in_key_form())
        source = Source::viewing(*found);
      else
        carry(*scope, *found);
      break;
    }
    const SchemaLookup* parent = scope->parent_;
    if (!parent) break;
    if (const AnnotationScope* next = parent->as_annotation_scope()) {
      scope = next;
      continue;
    }
    const SchemaIndexLookup* schema = parent->as_schema_index();
    const semantic::IndexedTable* known = schema ? schema->index().find_table(table) : nullptr;
    if (!known) {
      // Any other lookup answers in text only.
      static_cast<void>(add_table(name, scope->table_columns(table)));
      return;
    }
    if (scope->rules() == rules() && keys_carry_over(schema->index(), *known))
      source = Source(*known);
    else
      carry(*scope, Source(*known));
    break;
  }
  // Reached with an empty source when the chain ends without a holder. The name is registered all
  // the same, so its columns are then reported missing here instead of being sent on to the
  // delegate.
  put_source(table_key(name), std::move(source));
}

// Gives a spelling that reads back to the same key: bare if normalizing leaves the key as it is,
// quoted if it would change it.
std::string AnnotationScope::column_text(const std::string& key) const {
  const bool plain = semantic::is_normalized_identifier_name(key, rules(), false) || column_key(key) == key;
  return plain ? key : quoted_identifier_sql_text(key);
}

std::vector<TypedColumn> AnnotationScope::table_columns(std::string_view table) const {
  const AnnotationScope* scope = this;
  while (true) {
    if (const Source* found = scope->find_source(table)) {
      std::vector<TypedColumn> columns;
      found->for_each([&](const std::string& key, const ast::DataType& type) {
        columns.push_back({scope->column_text(key), type});
      });
      return columns;
    }
    const SchemaLookup* parent = scope->parent_;
    if (!parent) return {};
    if (const AnnotationScope* next = parent->as_annotation_scope()) {
      scope = next;
      continue;
    }
    // The user's schema gives a table it knows in one lookup, not one per column.
    if (const SchemaIndexLookup* schema = parent->as_schema_index())
      if (const semantic::IndexedTable* known = schema->index().find_table(table)) {
        std::vector<TypedColumn> columns;
        columns.reserve(known->column_names.size());
        for (const std::string& key : known->column_names) {
          auto type = known->column_types.find(key);
          columns.push_back({scope->column_text(key), type == known->column_types.end()
                                                          ? ast::DataType{ast::DataType::Unknown{}}
                                                          : type->second});
        }
        return columns;
      }
    auto names = parent->column_names(table);
    if (!names) return {};
    std::vector<TypedColumn> columns;
    columns.reserve(names->size());
    for (std::string& name : *names) {
      // The type is asked for before the name is moved into the result. A column whose type cannot
      // be had is still listed, as Unknown, so the table keeps its full set of columns.
      auto type = parent->column_type(table, name);
      columns.push_back({std::move(name), type ? std::move(*type) : ast::DataType{ast::DataType::Unknown{}}});
    }
    return columns;
  }
}

SchemaResult<std::vector<std::string>> AnnotationScope::column_names(std::string_view table) const {
  if (const Source* found = find_source(table)) {
    std::vector<std::string> names;
    found->for_each([&](const std::string& key, const ast::DataType&) { names.push_back(column_text(key)); });
    return names;
  }
  if (parent_) return parent_->column_names(table);
  return std::unexpected(SchemaError{SchemaError::TableNotFound{std::string(table)}});
}

// A qualified name is settled by its source alone: if that source lacks the column, the result is
// empty and no other scope is asked. Only an unregistered table, or an unqualified name held by no
// source, yields the delegate, which may itself be null.
AnnotationScope::HeldType AnnotationScope::held_column_type(std::string_view table, std::string_view column) const {
  std::string storage;
  if (!table.empty()) {
    const Source* found = column_source(table);
    if (!found) return {.delegate = delegate()};
    // Every key of a viewed table is in key form, so a name found as it stands is its own key;
    // only one not found is put in key form.
    if (found->viewed())
      if (const ast::DataType* type = found->find(column)) return {.type = type};
    // Only a name already in key form is its own key: Wide unquoted is not the key "Wide".
    return {.type = found->find(column_key_view(column, storage))};
  }
  const std::string_view key = column_key_view(column, storage);
  const std::uint64_t hash = semantic::name_hash(key);
  const ast::DataType* type = nullptr;
  std::size_t holders = 0;
  // All sources are searched even after a hit, because a second holder makes the name ambiguous:
  // with `id` in both a and b, holders ends at 2 and no type is given, even if the two types
  // agree.
  for (const auto& [name, source] : sources_)
    if (const ast::DataType* held = source.find(key, hash)) {
      type = held;
      ++holders;
    }
  if (holders == 0) return {.delegate = delegate()};
  if (holders == 1) return {.type = type};
  return {.ambiguous = true};
}

SchemaResult<ast::DataType> AnnotationScope::column_type(std::string_view table, std::string_view column) const {
  const HeldType held = held_column_type(table, column);
  if (held.type) return *held.type;
  // The names go on as they were written, not as keys, so the next lookup can apply its own rules
  // to them.
  if (held.delegate) return held.delegate->column_type(table, column);
  if (!held.ambiguous) return std::unexpected(column_not_found(table, column));
  std::string joined;
  for (const std::string& name : sources_with_column(column)) joined += (joined.empty() ? "" : ", ") + name;
  return std::unexpected(SchemaError{SchemaError::AmbiguousTable{"", std::move(joined)}});
}

// An ambiguous name counts as not had: an unqualified `id` held by two sources gives false, though
// tables_with_column lists both.
bool AnnotationScope::has_column(std::string_view table, std::string_view column) const {
  return column_type(table, column).has_value();
}

std::vector<std::string> AnnotationScope::table_name_parts() const { return {"this", "db", "catalog"}; }

bool AnnotationScope::is_empty() const {
  if (!sources_.empty()) return false;
  return parent_ ? parent_->is_empty() : true;
}

// A scope adds no level of its own: over a parent of depth 3 it reports 3, and without a parent,
// or over one of depth 0, it reports 1.
std::size_t AnnotationScope::depth() const { return parent_ ? std::max<std::size_t>(parent_->depth(), 1) : 1; }

std::vector<std::string> AnnotationScope::sources_with_column(std::string_view column) const {
  std::string storage;
  const std::string_view key = column_key_view(column, storage);
  std::vector<std::string> names;
  for (const auto& [name, source] : sources_)
    if (source.find(key)) names.push_back(name);
  return names;
}

// This scope's sources come first, in registration order, followed by the parent's tables whose
// names are not yet listed.
std::vector<std::string> AnnotationScope::tables_with_column(std::string_view column) const {
  std::vector<std::string> names = sources_with_column(column);
  if (parent_)
    for (std::string& name : parent_->tables_with_column(column))
      if (std::ranges::find(names, name) == names.end()) names.push_back(std::move(name));
  return names;
}

}  // namespace trelvane::optimizer
