// Which children of a node take part in the structural diff, and in which order. The tree
// index enters them as nodes; the update test blanks exactly them, so that a pair of matched
// nodes is compared on what belongs to the pair itself. One description serves both.
#pragma once

#include "ast/ast_records.h"
#include "ast/expression.h"

namespace trelvane::diff {

// Receives the diff children of one node in order. Three clause records of a SELECT are
// children of their own (each CTE, each join, each ORDER BY item); every other child is a
// present child slot that is not an identifier.
class DiffChildVisitor {
 public:
  virtual void child(ast::ExprPtr& slot) = 0;
  virtual void cte(ast::Cte& cte) = 0;
  virtual void join(ast::Join& join) = 0;
  virtual void ordered(ast::Ordered& item) = 0;

 protected:
  ~DiffChildVisitor() = default;
};

// Hands the diff children of `node` (not below them) to `visitor`.
void visit_diff_children(ast::Expression& node, DiffChildVisitor& visitor);

}  // namespace trelvane::diff
