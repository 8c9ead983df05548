// The expression-level recursion of type annotation: annotates an expression's subtree
// bottom-up, hands nested queries to the query-level walk of the annotate-types pass, and
// gives a scalar subquery the type of its single output column.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ast/ast_records.h"

namespace trelvane::traversal {

// What the annotate-types pass supplies for one run.
class TypeAnnotationContext {
 public:
  // Annotates a query (select, union, intersect, except) in place; its output columns with
  // their types, in output order.
  virtual std::vector<std::pair<std::string, ast::DataType>> annotate_query(ast::Expression& query) = 0;
  // The type of one node from its kind, its children's inferred types and the schema.
  virtual std::optional<ast::DataType> infer_type(const ast::Expression& node) = 0;

 protected:
  ~TypeAnnotationContext() = default;
};

// Annotates `node` and everything below it; a node whose type cannot be inferred keeps the
// type it had. Cannot fail.
void annotate_subquery_types(TypeAnnotationContext& context, ast::Expression& node);

}  // namespace trelvane::traversal
