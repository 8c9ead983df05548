// Lists of the nodes below a node, filled once per child of every node a walk meets.
#pragma once

#include <vector>

#include "ast/expression.h"
#include "traversal/child_visitor.h"

namespace trelvane::traversal {

// The append that finds the list out of room grows it out of line, so that the append itself,
// flattened into its caller, needs no frame of its own.
template <class T>
[[gnu::noinline]] void append_growing(std::vector<T>& list, T item) {
  list.push_back(item);
}

template <class T>
[[gnu::always_inline]] inline void append_in_line(std::vector<T>& list, T item) {
  if (list.size() == list.capacity()) [[unlikely]] {
    append_growing(list, item);
    return;
  }
  // Said again so that the append keeps no way to grow.
  if (list.size() == list.capacity()) __builtin_unreachable();
  list.push_back(item);
}

// Appends a reference to every child it is handed; one serves a whole walk.
struct ChildRefAppender final : ChildVisitor {
  explicit ChildRefAppender(std::vector<const ast::Expression*>& o) : out(o) {}
  [[gnu::flatten]] void child(ast::ExprPtr& slot) override { append_in_line<const ast::Expression*>(out, slot.get()); }
  std::vector<const ast::Expression*>& out;
};

// The node's children appended in order, the kind's body called straight from the table.
inline void append_child_refs(const ast::Expression& node, ChildRefAppender& appender) {
  // Read-only: the appender never writes through the slots it is handed.
  if (const ChildFieldsFn body = kind_child_fields[node.index()]) body(const_cast<void*>(node.payload()), appender);
}

}  // namespace trelvane::traversal
