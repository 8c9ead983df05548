#include "ast/expression.h"

#include "ast/nodes_freed.h"

namespace trelvane::ast {

constinit thread_local std::uint64_t nodes_freed [[gnu::tls_model("initial-exec")]] = 0;

ExprPtr::ExprPtr(const ExprPtr& other) {
  if (!other.node_) return;
  const Expression& src = *other.node_;
  const PayloadOps& ops = src.ops();
  void* memory = node_memory::allocate(Expression::kPayloadOffset + ops.size);
  void* slot = static_cast<char*>(memory) + Expression::kPayloadOffset;
  try {
    with_stack_growth([&] { ops.copy_construct(slot, src.payload()); });
  } catch (...) {
    node_memory::release(memory, Expression::kPayloadOffset + ops.size);
    throw;
  }
  ++nodes_built;
  node_ = ::new (memory) Expression(src.kind_);
}

ExprPtr& ExprPtr::operator=(const ExprPtr& other) {
  if (this != &other) *this = ExprPtr(other);
  return *this;
}

namespace {

// Freeing a tree never needs a new stack segment, which could fail for want of memory while an
// out-of-memory error unwinds: when the stack runs low, a node is put aside on a per-thread
// list, linked through its header, and the outermost free on the thread frees the nodes put
// aside one after another.
constinit thread_local bool freeing [[gnu::tls_model("initial-exec")]] = false;
constinit thread_local Expression* put_aside [[gnu::tls_model("initial-exec")]] = nullptr;

}  // namespace

void ExprPtr::put_node_aside(Expression* node) noexcept {
  const auto next = reinterpret_cast<std::uintptr_t>(put_aside);
  if (next >> 48) return free_node(node);  // user-space addresses take 48 bits where we run
  node->next_low_ = static_cast<std::uint32_t>(next);
  node->next_high_ = static_cast<std::uint16_t>(next >> 32);
  put_aside = node;
}

Expression* ExprPtr::take_node_put_aside() noexcept {
  Expression* node = put_aside;
  if (!node) return nullptr;
  put_aside = reinterpret_cast<Expression*>(std::uintptr_t{node->next_high_} << 32 | node->next_low_);
  node->next_high_ = 0;
  node->next_low_ = 0;
  return node;
}

void ExprPtr::destroy(Expression* node) noexcept {
  if (freeing) {
    if (remaining_stack() < kStackRedZone)
      put_node_aside(node);
    else
      free_node(node);
    return;
  }
  freeing = true;
  free_node(node);
  while (Expression* next = take_node_put_aside()) free_node(next);
  freeing = false;
}

bool ExprPtr::operator==(const ExprPtr& other) const {
  if (!node_ || !other.node_) return node_ == other.node_;
  return with_stack_growth([this, &other] { return *node_ == *other.node_; });
}

}  // namespace trelvane::ast
