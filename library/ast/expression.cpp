#include "ast/expression.h"

#include "ast/ast_records.h"
#include "ast/freed_node_watch.h"
#include "ast/nodes_freed.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <variant>

namespace trelvane::ast {

constinit thread_local std::uint64_t nodes_freed [[gnu::tls_model("initial-exec")]] = 0;

namespace {

template <class P>
[[gnu::always_inline]] inline void copy_as(void* slot, const void* payload) {
  ::new (slot) P(*static_cast<const P*>(payload));
}

// The payloads most nodes of a tree have are copied in line: through their ops they cost an
// indirect call each.
[[gnu::always_inline]] inline void copy_payload(void* slot, const void* payload, const PayloadOps& ops) {
  switch (ops.type_id) {
    case PayloadTypeId<Column>::value: return copy_as<Column>(slot, payload);
    case PayloadTypeId<BinaryOp>::value: return copy_as<BinaryOp>(slot, payload);
    default: return ops.copy_construct(slot, payload);
  }
}

}  // namespace

ExprPtr::ExprPtr(const ExprPtr& other) {
  if (!other.node_) return;
  const Expression& src = *other.node_;
  const PayloadOps& ops = src.ops();
  void* memory = node_memory::allocate(Expression::kPayloadOffset + ops.size);
  void* slot = static_cast<char*>(memory) + Expression::kPayloadOffset;
  try {
    // In line too: a copy is a step of the recursion through the tree.
    with_stack_growth([&]() __attribute__((always_inline)) { copy_payload(slot, src.payload(), ops); });
  } catch (...) {
    node_memory::release(memory, Expression::kPayloadOffset + ops.size);
    throw;
  }
  ++nodes_built;
  if (src.kind_ == Kind::Lambda) ++lambdas_built;
  if (src.kind_ == Kind::Function) ++functions_built;
  node_ = ::new (memory) Expression(src.kind_);
}

ExprPtr& ExprPtr::operator=(const ExprPtr& other) {
  if (this != &other) *this = ExprPtr(other);
  return *this;
}

void throw_payload_mismatch(Kind kind) {
  throw std::logic_error("payload type does not match node kind " + std::string(kind_names[static_cast<std::size_t>(kind)]));
}

namespace {

// Freeing a tree never recurses: the children of a node being freed wait on a per-thread list,
// linked through their headers (a node's payload is still whole while it waits), and the
// outermost free on the thread frees them one after another. So no tree is too deep to free,
// and no stack segment is needed while an out-of-memory error unwinds. The head is kNoFree
// while no free is under way on the thread; the list ends in kListEnd.
constexpr std::uintptr_t kNoFree = 0;
constexpr std::uintptr_t kListEnd = 1;
// No free under way while a watch hears frees: above the 48 bits of a link, so that destroy
// hands every free to free_node as it does at kNoFree, and a free without watches asks nothing.
constexpr std::uintptr_t kNoFreeWatched = std::uintptr_t{1} << 63;
constinit thread_local std::uintptr_t waiting [[gnu::tls_model("initial-exec")]] = kNoFree;

constinit thread_local FreedNodeWatch* watching_list [[gnu::tls_model("initial-exec")]] = nullptr;

}  // namespace

void FreedNodeWatch::watch() noexcept {
  if (watching_) return;
  watching_ = true;
  next_ = std::exchange(watching_list, this);
  if (waiting == kNoFree) waiting = kNoFreeWatched;
}

FreedNodeWatch::~FreedNodeWatch() {
  if (!watching_) return;
  FreedNodeWatch** link = &watching_list;
  while (*link != this) link = &(*link)->next_;
  *link = next_;
  if (!watching_list && waiting == kNoFreeWatched) waiting = kNoFree;
}

void FreedNodeWatch::tell(const Expression& node) noexcept {
  for (FreedNodeWatch* watch = watching_list; watch; watch = watch->next_) watch->freed(node);
}

bool FreedNodeWatch::any() noexcept { return watching_list != nullptr; }

// The node put aside last. Its link stays in its header: the node is freed next.
[[gnu::always_inline]] inline Expression* ExprPtr::take_node_put_aside() noexcept {
  auto* node = reinterpret_cast<Expression*>(waiting);
  waiting = std::uintptr_t{node->next_high_} << 32 | node->next_low_;
  return node;
}

[[gnu::always_inline]] inline void ExprPtr::put_node_aside(Expression* node) noexcept {
  const std::uintptr_t next = waiting;
  node->next_low_ = static_cast<std::uint32_t>(next);
  node->next_high_ = static_cast<std::uint16_t>(next >> 32);
  waiting = reinterpret_cast<std::uintptr_t>(node);
}

namespace {

template <class P>
P& payload_of(Expression* node) noexcept {
  return *static_cast<P*>(const_cast<void*>(node->payload()));
}

template <class P>
[[gnu::always_inline]] inline void free_as(Expression* node) noexcept {
  payload_of<P>(node).~P();
  node_memory::release(node, Expression::kPayloadOffset + sizeof(P));
}

// Keeps back the child that the payload's destructor would put aside last, the one freed next
// either way: it is then freed without being put aside and taken back, in the same order.
template <class P>
[[gnu::always_inline]] inline Expression* free_as_keeping(Expression* node, ExprPtr P::*first) noexcept {
  Expression* next = (payload_of<P>(node).*first).release();
  free_as<P>(node);
  return next;
}

void free_through_ops(Expression* node) noexcept {
  const PayloadOps& ops = node->ops();
  const std::size_t bytes = Expression::kPayloadOffset + ops.size;
  ops.destroy(const_cast<void*>(node->payload()));
  node_memory::release(node, bytes);
}

// A literal's value is one text in nearly every literal. A string's or a number's is destroyed
// here by one test, not through the variant's table, whose call target changes from literal to
// literal.
[[gnu::always_inline]] inline void free_literal(Expression* node) noexcept {
  static_assert(sizeof(Literal) == sizeof(Literal::v) && sizeof(Literal::String) == sizeof(std::string) &&
                sizeof(Literal::Number) == sizeof(std::string), "a literal holds its value only, and these their text");
  auto& value = payload_of<Literal>(node).v;
  auto* string = std::get_if<Literal::String>(&value);
  auto* number = std::get_if<Literal::Number>(&value);
  if (string || number)
    std::destroy_at(string ? &string->value : &number->value);
  else
    std::destroy_at(&value);
  node_memory::release(node, Expression::kPayloadOffset + sizeof(Literal));
}

// Frees one node and returns the node to free next when it knows it, else null. The payloads
// most nodes of a tree have are destroyed inline: through their ops they cost an indirect call
// each, which the mix of kinds in a tree keeps mispredicting.
[[gnu::always_inline]] inline Expression* free_one(Expression* node) noexcept {
  switch (node->ops().type_id) {
    case PayloadTypeId<Column>::value:
      free_as<Column>(node);
      return nullptr;
    case PayloadTypeId<Literal>::value:
      free_literal(node);
      return nullptr;
    case PayloadTypeId<BinaryOp>::value:
      return free_as_keeping(node, &BinaryOp::left);
    case PayloadTypeId<Alias>::value:
      return free_as_keeping(node, &Alias::this_);
    default:
      free_through_ops(node);
      return nullptr;
  }
}

}  // namespace

// Frees `node` and the nodes put aside while it is freed, on a list of its own. A free is under
// way already only for a node whose link a header cannot keep (see destroy): that node is freed
// at once while the stack allows, else left unfreed rather than end the process.
void ExprPtr::free_node(Expression* node) noexcept {
  const std::uintptr_t outer = waiting;
  const bool idle = outer == kNoFree || outer == kNoFreeWatched;
  if (!idle && remaining_stack() < kStackRedZone) return;
  // Within a free under way, the watches are asked for.
  const bool watched = outer != kNoFree && (outer == kNoFreeWatched || FreedNodeWatch::any());
  waiting = kListEnd;
  // The loop in two copies: the one a watch hears is kept out of the way of the other.
  const auto free_listed_watched = [](Expression* node) __attribute__((noinline, cold)) -> std::uint64_t {
    std::uint64_t freed = 0;
    for (;;) {
      FreedNodeWatch::tell(*node);
      free_through_ops(node);
      ++freed;
      if (waiting == kListEnd) return freed;
      node = take_node_put_aside();
    }
  };
  std::uint64_t freed = 0;
  if (watched) [[unlikely]] {
    freed = free_listed_watched(node);
  } else {
    for (;;) {
      Expression* next = free_one(node);
      ++freed;
      if (next)
        node = next;
      else if (waiting == kListEnd)
        break;
      else
        node = take_node_put_aside();
    }
  }
  waiting = outer;
  nodes_freed += freed;
}

// A leaf for the children of a node being freed, which only wait; the loop is out of line.
void ExprPtr::destroy(Expression* node) noexcept {
  const std::uintptr_t next = waiting;
  // A header keeps 48 bits of link, what user-space addresses take where we run.
  if (next == kNoFree || next >> 48) [[unlikely]]
    return free_node(node);
  put_node_aside(node);
}

bool ExprPtr::operator==(const ExprPtr& other) const {
  if (!node_ || !other.node_) return node_ == other.node_;
  return with_stack_growth([this, &other] { return *node_ == *other.node_; });
}

}  // namespace trelvane::ast
