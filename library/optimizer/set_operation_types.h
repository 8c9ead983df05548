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

// A query's columns as worked out at one query depth, and how far below it that reached.
struct DepthKeptColumns {
  std::vector<OutputColumnType> columns;
  unsigned depth = 0;
  unsigned height = 0;  // query levels read below the query
  bool cut = false;     // whether a level below was past the depth cut
};

// The output columns computed so far, by query node; valid while the tree is unchanged.
// `by_depth` keeps them in `depth_columns` instead, for a context that serves every level of a
// chain of set operations: each level asks from depth 0 for the columns of all the levels below,
// and the depth cut makes a level's columns depend on the depth it is asked at once the levels
// below it reach the cut.
struct SetOperationTypeContext {
  SetOperationTypeContext() = default;
  explicit SetOperationTypeContext(DialectType dialect, bool by_depth = false) : dialect(dialect), by_depth(by_depth) {}

  DialectType dialect = DialectType::Generic;
  std::unordered_map<const ast::Expression*, std::vector<OutputColumnType>> columns;
  semantic::KeptAlignments alignments;
  bool by_depth = false;
  std::unordered_map<const ast::Expression*, DepthKeptColumns> depth_columns;
  unsigned deepest = 0;  // the deepest level read by the query being worked out
  bool cut = false;      // whether it read a level past the cut
};

// Past depth 128 a query has no columns.
std::vector<OutputColumnType> query_output_column_types(SetOperationTypeContext& context, const ast::Expression& node,
                                                        unsigned depth);
std::vector<OutputColumnType> set_operation_output_column_types(SetOperationTypeContext& context,
                                                                const ast::Expression& node, unsigned depth);

// The columns of a set operation whose branches are annotated, as asked from depth 0; the
// context's dialect is the one they are typed in.
std::vector<std::pair<std::string, ast::DataType>> set_operation_column_types(const ast::Expression& node,
                                                                              SetOperationTypeContext& context);

// `inner` is the projection without its alias, looked through parentheses and annotations.
ColumnTypeInfo projection_type_info(const ast::Expression& projection, const ast::Expression& inner,
                                    DialectType dialect);

// Appends one column per projection of a SELECT, in order.
void fold_set_operation_branch_types(std::span<const ast::ExprPtr> projections, const SetOperationTypeContext& context,
                                     std::vector<OutputColumnType>& out);

bool is_valid_date_text(std::string_view text);
bool is_valid_time_text(std::string_view text);

}  // namespace trelvane::optimizer
