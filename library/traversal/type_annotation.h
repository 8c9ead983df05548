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
  // Annotates a query (select, union, intersect, except) in place; the type of its output
  // column when it has exactly one, which a scalar subquery takes.
  virtual std::optional<ast::DataType> annotate_query(ast::Expression& query) = 0;
  // Infers one node's type from its kind, its children's inferred types and the schema, and
  // records it (in the node's slot, or where the pass keeps the types of nodes without one).
  virtual void record_type(ast::Expression& node) = 0;

 protected:
  ~TypeAnnotationContext() = default;
};

// Annotates `node` and everything below it; a node whose type cannot be inferred keeps the
// type it had. Cannot fail.
void annotate_subquery_types(TypeAnnotationContext& context, ast::Expression& node);

}  // namespace trelvane::traversal
