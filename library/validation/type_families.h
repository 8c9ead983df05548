// The coarse type families the type checks compare: the family of a data type, of an
// expression's shape, and of an expression as this call typed it.
#pragma once

#include <optional>
#include <unordered_map>
#include <vector>

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "core/dialect_type.h"
#include "semantic/schema_index.h"
#include "validation/pointer_map.h"

namespace trelvane::validation {

struct StatementModel;
struct SourceFacts;

using semantic::TypeFamily;

TypeFamily family_of_data_type(const ast::DataType& type);
// The family read from the node itself: literals, casts, operators and typed calls.
TypeFamily family_of_expression_shape(const ast::Expression& node);

bool is_numeric_family(TypeFamily f) noexcept;
bool is_temporal_family(TypeFamily f) noexcept;

// The families of one statement's expressions. Column references take the family of the
// source column the reference checks resolved them to (a schema column's declared type, a
// derived table's or CTE's output expression); operators, calls, CASE and scalar subqueries
// combine the families of their parts the way type annotation combines types. Anything else
// has its shape's family. A type stored on a node wins.
class ExpressionTypes {
 public:
  ExpressionTypes(const StatementModel& model, DialectType dialect) : model_(model), dialect_(dialect) {}

  TypeFamily family(const ast::Expression& node);
  // The families of a query's output columns; none when its shape cannot be known. Stars
  // are expanded from the level's sources when `expand_stars` is set.
  std::optional<std::vector<TypeFamily>> output_families(const ast::Expression& query);
  // Every column reference of the statement has been resolved: their families may be kept.
  void settle() noexcept { settled_ = true; }
  void set_expand_stars(bool expand) {
    if (expand == expand_stars_) return;
    expand_stars_ = expand;
    memo_ = {};
    outputs_.clear();
  }

 private:
  // `stored_checked`: the node is known to carry no stored type.
  std::optional<TypeFamily> typed(const ast::Expression& node, bool stored_checked = false);
  std::optional<TypeFamily> typed_uncached(const ast::Expression& node, bool stored_checked);
  std::optional<TypeFamily> typed_column(const ast::Column& column);
  std::optional<TypeFamily> column_family(const SourceFacts& facts, std::uint32_t position);
  std::optional<TypeFamily> fold(std::initializer_list<const ast::Expression*> nodes);
  std::optional<TypeFamily> fold_list(const std::vector<ast::ExprPtr>& nodes);
  std::optional<std::vector<TypeFamily>> select_families(const ast::Expression& select);
  std::optional<std::vector<TypeFamily>> star_families(const ast::Expression& select, const ast::Expression& star);
  std::optional<std::vector<TypeFamily>> output_families_uncached(const ast::Expression& query);

  const StatementModel& model_;
  DialectType dialect_;
  bool expand_stars_ = false;
  bool settled_ = false;  // while references are resolved, a column's family may change
  PointerMap<std::optional<TypeFamily>> memo_;
  std::unordered_map<const ast::Expression*, std::optional<std::vector<TypeFamily>>> outputs_;
};

// The family of one output column of a set operation from those of its two operands.
TypeFamily merge_output_families(TypeFamily a, TypeFamily b);

// How annotation combines two types, at the family level: temporal over numeric over
// string; the wider numeric; a date or timestamp with an interval stays a date or timestamp.
std::optional<TypeFamily> coerce_families(std::optional<TypeFamily> a, std::optional<TypeFamily> b);

}  // namespace trelvane::validation
