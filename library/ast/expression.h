// The syntax-tree node: a kind plus an owned payload whose C++ type the kind decides.
// Payload records are generated from the node schema (ast_records.h); the operations that
// depend on the payload type (free, copy, compare, write) go through a per-kind table, so
// no translation unit needs a 932-way switch.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "ast/ast_kinds.h"
#include "ast/node_memory.h"
#include "ast/span.h"
#include "core/dialect_type.h"
#include "core/stack_growth.h"

namespace trelvane::ast {

class Expression;
class InterchangeSink;


// Owning pointer to a child node with value semantics: copying clones the subtree and
// comparing compares the subtrees. A null pointer is an absent optional child.
class ExprPtr {
 public:
  ExprPtr() noexcept = default;
  ExprPtr(std::nullptr_t) noexcept {}
  explicit ExprPtr(Expression* node) noexcept : node_(node) {}
  ExprPtr(const ExprPtr& other);
  ExprPtr(ExprPtr&& other) noexcept : node_(std::exchange(other.node_, nullptr)) {}
  ExprPtr& operator=(const ExprPtr& other);
  // Forced inline: the large parser units reach GCC's inline growth limit, and an out-of-line
  // copy hides that most targets are empty and most sources just moved from.
  [[gnu::always_inline]] ExprPtr& operator=(ExprPtr&& other) noexcept {
    if (this != &other) {
      Expression* old = std::exchange(node_, std::exchange(other.node_, nullptr));
      if (old) destroy(old);
    }
    return *this;
  }
  ~ExprPtr() {
    if (node_) destroy(node_);
  }

  bool operator==(const ExprPtr& other) const;
  explicit operator bool() const noexcept { return node_ != nullptr; }
  Expression* get() const noexcept { return node_; }
  Expression& operator*() const noexcept { return *node_; }
  Expression* operator->() const noexcept { return node_; }
  Expression* release() noexcept { return std::exchange(node_, nullptr); }

 private:
  static void destroy(Expression* node) noexcept;  // frees the subtree in bounded stack
  static void free_node(Expression* node) noexcept;
  static void put_node_aside(Expression* node) noexcept;
  static Expression* take_node_put_aside() noexcept;
  Expression* node_ = nullptr;
};

// Heap-held value used where a record contains itself (nested data types, patterns). An
// empty box reads as a default value and allocates only when written to, so default
// construction of a self-containing type terminates.
template <class T>
class Box {
 public:
  // Not defaulted: a defaulted one is constexpr, and clang then builds the box's destructor
  // where a record names the box, before the boxed type is complete.
  Box() noexcept {}
  Box(T value) : value_(std::make_unique<T>(std::move(value))) {}
  Box(const Box& other)
      : value_(other.value_ ? with_stack_growth([&] { return std::make_unique<T>(*other.value_); }) : nullptr) {}
  Box(Box&& other) noexcept = default;
  Box& operator=(const Box& other) {
    if (this != &other) *this = Box(other);
    return *this;
  }
  Box& operator=(Box&& other) noexcept = default;
  ~Box() {
    if (value_) reset_with_stack_growth(value_);
  }
  bool operator==(const Box& other) const {
    return with_stack_growth([&] { return **this == *other; });
  }
  // False while the box still reads as a default value.
  bool has_value() const noexcept { return value_ != nullptr; }
  const T& operator*() const { return value_ ? *value_ : default_value(); }
  T& operator*() {
    if (!value_) value_ = std::make_unique<T>();
    return *value_;
  }
  const T* operator->() const { return &**this; }
  T* operator->() { return &**this; }

 private:
  static const T& default_value() {
    static const T value{};
    return value;
  }
  std::unique_ptr<T> value_;
};

// An optional value held out of line, with std::optional's interface. Optional records that
// are large and mostly absent (an inferred data type on every expression, the clauses of a
// SELECT, a table's alias) then cost one pointer instead of the whole record. The value lives
// in a block of the thread's node cache, like the nodes around it.
template <class T>
class OptionalBox {
 public:
  OptionalBox() noexcept = default;
  OptionalBox(std::nullopt_t) noexcept {}
  OptionalBox(const T& value) : value_(make(value)) {}
  OptionalBox(T&& value) : value_(make(std::move(value))) {}
  OptionalBox(const std::optional<T>& value) : value_(value ? make(*value) : nullptr) {}
  OptionalBox(std::optional<T>&& value) : value_(value ? make(std::move(*value)) : nullptr) {}
  // Anything a T is made from, as std::optional takes it (`box = "text"`).
  template <class U>
    requires(!std::is_same_v<std::remove_cvref_t<U>, OptionalBox> && !std::is_same_v<std::remove_cvref_t<U>, T> &&
             !std::is_same_v<std::remove_cvref_t<U>, std::optional<T>> &&
             !std::is_same_v<std::remove_cvref_t<U>, std::nullopt_t> && std::is_constructible_v<T, U &&>)
  explicit(!std::is_convertible_v<U&&, T>) OptionalBox(U&& value) : value_(make(std::forward<U>(value))) {}
  OptionalBox(const OptionalBox& other) : value_(other.value_ ? make(*other.value_) : nullptr) {}
  OptionalBox(OptionalBox&& other) noexcept : value_(std::exchange(other.value_, nullptr)) {}
  OptionalBox& operator=(const OptionalBox& other) {
    if (this != &other) *this = OptionalBox(other);
    return *this;
  }
  OptionalBox& operator=(OptionalBox&& other) noexcept {
    if (this != &other) {
      reset();
      value_ = std::exchange(other.value_, nullptr);
    }
    return *this;
  }
  OptionalBox& operator=(std::nullopt_t) noexcept {
    reset();
    return *this;
  }
  ~OptionalBox() { reset(); }

  template <class... Args>
  T& emplace(Args&&... args) {
    T* next = make(std::forward<Args>(args)...);
    reset();
    value_ = next;
    return *value_;
  }
  void reset() noexcept {
    if (T* old = std::exchange(value_, nullptr)) {
      old->~T();
      node_memory::release(old, sizeof(T));
    }
  }
  bool has_value() const noexcept { return value_ != nullptr; }
  explicit operator bool() const noexcept { return value_ != nullptr; }
  T& operator*() noexcept { return *value_; }
  const T& operator*() const noexcept { return *value_; }
  T* operator->() noexcept { return value_; }
  const T* operator->() const noexcept { return value_; }
  T& value() {
    if (!value_) throw std::bad_optional_access();
    return *value_;
  }
  const T& value() const {
    if (!value_) throw std::bad_optional_access();
    return *value_;
  }
  template <class U>
  T value_or(U&& fallback) const {
    return value_ ? *value_ : static_cast<T>(std::forward<U>(fallback));
  }
  // A copy, asked for by name: an implicit one made where a `const std::optional<T>&` is
  // taken would be a temporary that views into the value outlive.
  std::optional<T> to_optional() const { return value_ ? std::optional<T>(*value_) : std::nullopt; }

  bool operator==(const OptionalBox& other) const {
    return value_ && other.value_ ? *value_ == *other.value_ : value_ == other.value_;
  }
  bool operator==(const std::optional<T>& other) const {
    return value_ && other ? *value_ == *other : has_value() == other.has_value();
  }
  bool operator==(const T& value) const { return value_ && *value_ == value; }
  // A value T compares with (`box == "text"`), as std::optional compares it.
  template <class U>
    requires(!std::is_same_v<U, OptionalBox> && !std::is_same_v<U, T> && !std::is_same_v<U, std::optional<T>> &&
             !std::is_same_v<U, std::nullopt_t> && requires(const T& t, const U& u) { t == u; })
  bool operator==(const U& value) const {
    return value_ && *value_ == value;
  }
  bool operator==(std::nullopt_t) const noexcept { return !value_; }

 private:
  template <class... Args>
  static T* make(Args&&... args) {
    static_assert(alignof(T) <= node_memory::kAlignment);
    void* block = node_memory::allocate(sizeof(T));
    try {
      return ::new (block) T(std::forward<Args>(args)...);
    } catch (...) {
      node_memory::release(block, sizeof(T));
      throw;
    }
  }
  T* value_ = nullptr;
};

// What a kind's payload type must provide; one instance per payload type. A node and its
// payload share one allocation, so the table constructs and destroys payloads in place.
struct PayloadOps {
  void (*destroy)(void* payload);                           // runs the destructor only
  void (*copy_construct)(void* slot, const void* payload);  // copies into raw storage
  bool (*equal)(const void* a, const void* b);
  void (*write)(const void* payload, InterchangeSink& sink);
  std::uint32_t size;
  std::uint16_t type_id;
};

extern const PayloadOps* const kind_payload_ops[kKindCount];

template <class T>
struct PayloadTypeId;

// Nodes built (made or copied) on this thread so far. A parse reads it before and after:
// the difference bounds the size of the trees it returns.
inline thread_local std::uint64_t nodes_built [[gnu::tls_model("initial-exec")]] = 0;
// Lambda nodes built on this thread so far: a tree made while the count stood still holds no
// lambda, so its parameters need no binding.
inline thread_local std::uint64_t lambdas_built [[gnu::tls_model("initial-exec")]] = 0;
// Function call nodes (Kind::Function) built on this thread so far: a tree made while the count
// stood still holds no call of a name the parser does not type, such as DATE_TRUNC.
inline thread_local std::uint64_t functions_built [[gnu::tls_model("initial-exec")]] = 0;

// A node lives in one allocation: this 8-byte header, then its payload at kPayloadOffset.
// Only ExprPtr creates and frees nodes.
// Out of line, so that the checks on every node build and payload access stay small.
[[noreturn]] void throw_payload_mismatch(Kind kind);

class Expression {
 public:
  static constexpr std::size_t kPayloadOffset = 8;

  Expression(const Expression&) = delete;
  Expression& operator=(const Expression&) = delete;

  Kind kind() const noexcept { return kind_; }
  std::string_view kind_name() const noexcept { return kind_names[index()]; }
  std::string_view kind_key() const noexcept { return kind_keys[index()]; }
  std::size_t index() const noexcept { return static_cast<std::size_t>(kind_); }
  const PayloadOps& ops() const noexcept { return *kind_payload_ops[index()]; }

  // The payload as type T; a wrong T is a program error and throws std::logic_error.
  template <class T>
  const T& as() const {
    check_payload_type(PayloadTypeId<T>::value);
    return *static_cast<const T*>(payload());
  }
  template <class T>
  T& as() {
    check_payload_type(PayloadTypeId<T>::value);
    return *static_cast<T*>(mutable_payload());
  }
  template <class T>
  const T* try_as() const noexcept {
    return ops().type_id == PayloadTypeId<T>::value ? static_cast<const T*>(payload()) : nullptr;
  }

  const void* payload() const noexcept { return reinterpret_cast<const char*>(this) + kPayloadOffset; }
  bool operator==(const Expression& other) const {
    return kind_ == other.kind_ && ops().equal(payload(), other.payload());
  }

  template <class P, class Construct>
  friend ExprPtr build_node(Kind kind, Construct&& construct);
  friend class ExprPtr;

 private:
  explicit Expression(Kind kind) noexcept : kind_(kind) {}
  ~Expression() { ops().destroy(mutable_payload()); }
  void* mutable_payload() noexcept { return reinterpret_cast<char*>(this) + kPayloadOffset; }
  void check_payload_type(std::uint16_t id) const {
    if (ops().type_id != id) [[unlikely]] throw_payload_mismatch(kind_);
  }

  Kind kind_;
  // While a node waits to be freed (see ExprPtr::destroy), the next node waiting, as a
  // 48-bit address in the header's spare bytes: the payload is still whole then.
  std::uint16_t next_high_ = 0;
  std::uint32_t next_low_ = 0;
};
static_assert(sizeof(Expression) == Expression::kPayloadOffset);

// Builds a node of `kind` whose payload `construct(slot)` makes in the node's own allocation;
// the payload type must be the kind's.
template <class P, class Construct>
[[gnu::always_inline]] inline ExprPtr build_node(Kind kind, Construct&& construct) {
  static_assert(alignof(P) <= Expression::kPayloadOffset && alignof(P) <= node_memory::kAlignment);
  if (kind_payload_ops[static_cast<std::size_t>(kind)]->type_id != PayloadTypeId<P>::value)
    [[unlikely]] throw_payload_mismatch(kind);
  void* memory = node_memory::allocate(Expression::kPayloadOffset + sizeof(P));
  try {
    construct(static_cast<char*>(memory) + Expression::kPayloadOffset);
  } catch (...) {
    node_memory::release(memory, Expression::kPayloadOffset + sizeof(P));
    throw;
  }
  ++nodes_built;
  if (kind == Kind::Lambda) ++lambdas_built;
  if (kind == Kind::Function) ++functions_built;
  return ExprPtr(::new (memory) Expression(kind));
}

// Builds a node of `kind` whose payload is constructed from `args` straight in the node's own
// allocation; the payload type must be the kind's.
template <class P, class... Args>
ExprPtr emplace_node(Kind kind, Args&&... args) {
  return build_node<P>(kind, [&](void* slot) {
    // Without arguments the payload is default-initialised: every generated field has its own
    // initialiser, and value-initialisation would first clear the whole record.
    if constexpr (sizeof...(Args) == 0)
      ::new (slot) P;
    else
      ::new (slot) P(std::forward<Args>(args)...);
  });
}

// Builds a node of `kind` whose payload is the one `make()` returns, made straight in the node:
// a payload that no constructor makes from arguments (a literal holding a given alternative) is
// then neither built apart and moved in nor built twice.
template <class P, class Make>
ExprPtr make_node_from(Kind kind, Make&& make) {
  return build_node<P>(kind, [&](void* slot) { ::new (slot) P(std::forward<Make>(make)()); });
}

// Builds a node of `kind` carrying `payload`, moved once into the node.
template <class T>
ExprPtr make_node(Kind kind, T&& payload) {
  return emplace_node<std::remove_cvref_t<T>>(kind, std::forward<T>(payload));
}

}  // namespace trelvane::ast
