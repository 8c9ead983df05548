// Which columns a query produces, each with what is known of its type, and the type each
// column of a UNION, INTERSECT or EXCEPT has in a dialect. Nothing here fails: a column whose
// type cannot be settled is `Unknown`.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "core/dialect_type.h"
#include "semantic/output_names.h"

namespace trelvane::optimizer {

struct ColumnTypeInfo {
  enum class Kind : std::uint8_t { Known, Null, TextLiteral, Unknown };
  Kind kind = Kind::Unknown;
  std::optional<ast::DataType> type;  // for Known
  std::string text;                   // for TextLiteral: a plain string literal's text

  static ColumnTypeInfo known(ast::DataType t) { return {Kind::Known, std::move(t), {}}; }
  static ColumnTypeInfo null() { return {Kind::Null, std::nullopt, {}}; }
  static ColumnTypeInfo text_literal(std::string s) { return {Kind::TextLiteral, std::nullopt, std::move(s)}; }
  static ColumnTypeInfo unknown() { return {}; }
};

struct OutputColumnType {
  std::string name;  // quoted names kept in double quotes
  std::optional<ast::DataType> cast_type;
  ColumnTypeInfo info;
};

// The output columns computed so far, by query node, and the alignments of the name-aligned
// set operations met; valid while the tree is unchanged.
struct SetOperationTypeContext {
  SetOperationTypeContext() = default;
  explicit SetOperationTypeContext(DialectType dialect) : dialect(dialect) {}

  DialectType dialect = DialectType::Generic;
  std::unordered_map<const ast::Expression*, std::vector<OutputColumnType>> columns;
  semantic::KeptAlignments alignments;
};

// Past depth 128 a query has no columns.
std::vector<OutputColumnType> query_output_column_types(SetOperationTypeContext& context, const ast::Expression& node,
                                                        unsigned depth);
std::vector<OutputColumnType> set_operation_output_column_types(SetOperationTypeContext& context,
                                                                const ast::Expression& node, unsigned depth);

// The columns of a set operation whose branches are annotated; no dialect means generic.
std::vector<std::pair<std::string, ast::DataType>> set_operation_column_types(const ast::Expression& node,
                                                                              std::optional<DialectType> dialect);

// `inner` is the projection without its alias, looked through parentheses and annotations.
ColumnTypeInfo projection_type_info(const ast::Expression& projection, const ast::Expression& inner,
                                    DialectType dialect);

// Appends one column per projection of a SELECT, in order.
void fold_set_operation_branch_types(std::span<const ast::ExprPtr> projections, const SetOperationTypeContext& context,
                                     std::vector<OutputColumnType>& out);

bool is_valid_date_text(std::string_view text);
bool is_valid_time_text(std::string_view text);

}  // namespace trelvane::optimizer
