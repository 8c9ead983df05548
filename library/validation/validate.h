// The validation entry points: syntax and semantic rules (`validate_sql`), and the schema
// pipeline with references, function catalog, set-operation and join checks
// (`run_schema_validation`). Both always return a result: problems are findings.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ast/expression.h"
#include "core/dialect_type.h"
#include "core/function_catalog.h"
#include "core/guard.h"
#include "semantic/schema_index.h"
#include "validation/diagnostics.h"

namespace trelvane::validation {

struct ValidateOptions {
  std::optional<ComplexityGuardOptions> complexity_guard;
  bool strict_syntax = false;
  bool semantic = false;
};

struct ValidationOptions {
  std::optional<ComplexityGuardOptions> complexity_guard;
  bool check_types = false;
  bool check_references = false;
  std::optional<bool> strict;  // absent: the schema's own setting, else strict
  bool semantic = false;
  bool strict_syntax = false;
  std::shared_ptr<const FunctionCatalogIndex> function_catalog;
};

// The parsed statements, or the one syntax finding (E000-E005) that ends validation.
struct SyntaxOutcome {
  std::vector<ast::ExprPtr> statements;
  std::optional<ValidationResult> failed;
};
SyntaxOutcome validate_syntax(std::string_view sql, DialectType dialect, const std::optional<ComplexityGuardOptions>& guard,
                              bool strict_syntax);

ValidationResult validate_sql(std::string_view sql, DialectType dialect, const ValidateOptions& options);

// Star projections, DISTINCT with ORDER BY, LIMIT without ORDER BY, ungrouped columns and
// misplaced aggregates and windows, for every SELECT of the statement.
std::vector<ValidationErrorInfo> check_semantic_rules(const ast::Expression& statement, DialectType dialect,
                                                      const semantic::ValidationSchema* schema);

ValidationResult run_schema_validation(std::string_view sql, DialectType dialect, const semantic::ValidationSchema& schema,
                                       const ValidationOptions& options);
// The same for a schema shared with the caller: a schema passed again (the same object, or
// an equal one) reuses what was built from it.
ValidationResult run_schema_validation(std::string_view sql, DialectType dialect,
                                       std::shared_ptr<const semantic::ValidationSchema> schema,
                                       const ValidationOptions& options);

// Aggregate calls (not a window function itself).
bool is_aggregate_function(const ast::Expression& node);

// ---- function catalog ----

struct CatalogFunction {
  std::string name;
  std::optional<NameCase> name_case;
  std::vector<FunctionSignature> signatures;
};

struct FunctionCatalog {
  std::optional<NameCase> name_case;
  std::vector<CatalogFunction> functions;
};

// The lookup index of a catalog for one dialect, or the message of the first bad entry.
std::expected<FunctionCatalogIndex, std::string> build_function_catalog(const FunctionCatalog& catalog,
                                                                         DialectType dialect);

// "2", "1+", "3..4".
std::string format_arity_range(const FunctionSignature& signature);

// The name key of a call: last dotted segment, trimmed, canonical typed-function name, lower case.
std::string normalize_function_name(std::string_view name);

// Printed dialect names of the unknown-function finding: "Generic", "PostgreSQL", ...
std::string_view dialect_display_name(DialectType dialect) noexcept;

}  // namespace trelvane::validation
