#include "ast/expression.h"

namespace trelvane::ast {

ExprPtr::ExprPtr(const ExprPtr& other) {
  if (!other.node_) return;
  const Expression& src = *other.node_;
  void* payload = with_stack_growth([&] { return src.ops().clone(src.payload_); });
  try {
    node_ = new Expression(src.kind_, payload);
  } catch (...) {
    src.ops().destroy(payload);
    throw;
  }
}

ExprPtr& ExprPtr::operator=(const ExprPtr& other) {
  if (this != &other) *this = ExprPtr(other);
  return *this;
}

void ExprPtr::destroy(Expression* node) noexcept {
  with_stack_growth([node] { delete node; });
}

bool ExprPtr::operator==(const ExprPtr& other) const {
  if (!node_ || !other.node_) return node_ == other.node_;
  return with_stack_growth([this, &other] { return *node_ == *other.node_; });
}

}  // namespace trelvane::ast
