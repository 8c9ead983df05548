// The one question that qualification and type annotation keep asking: which columns a named
// source has and what type each holds. The user's schema answers it, and so does each query
// level's layered scope during type annotation; both implement this interface.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ast/ast_records.h"
#include "core/dialect_type.h"
#include "core/resolution_errors.h"
#include "core/sql_error.h"

namespace trelvane::semantic {
class SchemaIndex;
struct IndexedTable;
}

namespace trelvane::optimizer {

using SchemaError = SchemaLookupError;

template <typename T>
using SchemaResult = std::expected<T, SchemaError>;

// One output column of a query: its name (empty when it has none) and its type.
struct TypedColumn {
  std::string name;
  ast::DataType data_type;
};

// Names handed in and out are identifier SQL text: the bare name when unquoted, else the name
// in double quotes with inner double quotes doubled.
std::string quoted_identifier_sql_text(std::string_view name);

class AnnotationScope;
class SchemaIndexLookup;

class SchemaLookup {
 public:
  virtual ~SchemaLookup() = default;

  // The two lookups that walks up a chain of scopes tell apart, without a cast at each level.
  virtual const AnnotationScope* as_annotation_scope() const { return nullptr; }
  virtual const SchemaIndexLookup* as_schema_index() const { return nullptr; }

  virtual std::optional<DialectType> dialect() const = 0;
  virtual SchemaResult<void> add_table(std::string_view name, const std::vector<TypedColumn>& columns) = 0;
  virtual SchemaResult<std::vector<std::string>> column_names(std::string_view table) const = 0;
  // An empty table name asks for an unqualified column.
  virtual SchemaResult<ast::DataType> column_type(std::string_view table, std::string_view column) const = 0;
  virtual bool has_column(std::string_view table, std::string_view column) const = 0;
  // "this", "db", "catalog": the keys of a table reference's name parts, innermost first.
  virtual std::vector<std::string> table_name_parts() const = 0;
  virtual bool is_empty() const = 0;
  virtual std::size_t depth() const = 0;
  virtual std::vector<std::string> tables_with_column(std::string_view column) const = 0;
};

// The user's schema seen through the interface. It reads the index it is given; add_table
// writes into it, unless the index is shared read-only, where add_table is refused.
class SchemaIndexLookup final : public SchemaLookup {
 public:
  explicit SchemaIndexLookup(semantic::SchemaIndex& index) : index_(index), writable_(&index) {}
  explicit SchemaIndexLookup(const semantic::SchemaIndex& index) : index_(index) {}
  SchemaIndexLookup(const semantic::SchemaIndex&&) = delete;  // the index must outlive the lookup

  const SchemaIndexLookup* as_schema_index() const override { return this; }
  std::optional<DialectType> dialect() const override;
  SchemaResult<void> add_table(std::string_view name, const std::vector<TypedColumn>& columns) override;
  SchemaResult<std::vector<std::string>> column_names(std::string_view table) const override;
  SchemaResult<ast::DataType> column_type(std::string_view table, std::string_view column) const override;
  bool has_column(std::string_view table, std::string_view column) const override;
  std::vector<std::string> table_name_parts() const override;
  bool is_empty() const override;
  std::size_t depth() const override;
  std::vector<std::string> tables_with_column(std::string_view column) const override;

  const semantic::SchemaIndex& index() const noexcept { return index_; }

 private:
  // The table a (possibly partial) dotted name denotes, or why none does.
  SchemaResult<const semantic::IndexedTable*> find(std::string_view table) const;

  const semantic::SchemaIndex& index_;
  semantic::SchemaIndex* writable_ = nullptr;
};

}  // namespace trelvane::optimizer
