#include "ast/expression.h"

namespace trelvane::ast {

ExprPtr::ExprPtr(const ExprPtr& other) {
  if (!other.node_) return;
  const Expression& src = *other.node_;
  const PayloadOps& ops = src.ops();
  void* memory = node_memory::allocate(Expression::kPayloadOffset + ops.size);
  void* slot = static_cast<char*>(memory) + Expression::kPayloadOffset;
  try {
    with_stack_growth([&] { ops.copy_construct(slot, src.payload_); });
  } catch (...) {
    node_memory::release(memory, Expression::kPayloadOffset + ops.size);
    throw;
  }
  ++nodes_built;
  node_ = ::new (memory) Expression(src.kind_, slot);
}

ExprPtr& ExprPtr::operator=(const ExprPtr& other) {
  if (this != &other) *this = ExprPtr(other);
  return *this;
}

void ExprPtr::destroy(Expression* node) noexcept {
  with_stack_growth([node] {
    const std::size_t bytes = Expression::kPayloadOffset + node->ops().size;
    node->~Expression();
    node_memory::release(node, bytes);
  });
}

bool ExprPtr::operator==(const ExprPtr& other) const {
  if (!node_ || !other.node_) return node_ == other.node_;
  return with_stack_growth([this, &other] { return *node_ == *other.node_; });
}

}  // namespace trelvane::ast
