// Python node objects. Every node object is an instance of its kind's class (a subclass of
// `Expression`). A node object shares the immutable tree it came from: it holds an aliasing
// pointer to its node inside the parsed tree, so handing out children costs no copy.
#pragma once

#include "py_ref.h"

#include <cstdint>
#include <memory>
#include <optional>

#include "ast/expression.h"

namespace trelvane::py {

inline constexpr const char* kModuleName = "trelvane_sql";

struct ExpressionObject {
  PyObject_HEAD
  std::shared_ptr<const ast::Expression> node;
  PyObject* parent;      // strong reference, or null for an object made without a parent
  const char* arg_key;   // the parent's field this node was reached by ("this", "child", ...)
};

// The `Expression` class and the 932 node-kind classes, built once per process.
// Returns a borrowed reference or null with an exception set.
PyTypeObject* expression_type();
PyTypeObject* node_kind_type(ast::Kind kind);

// True when `o` is an instance of `Expression` (or of a subclass).
bool is_expression(PyObject* o);

// A new node object for `node`, which must point into the tree that `owner` keeps alive.
PyObject* node_to_python(std::shared_ptr<const ast::Expression> node, PyObject* parent = nullptr,
                         const char* arg_key = nullptr);
// A new node object owning a tree of its own, of about `nodes` nodes when the caller knows
// (such as the nodes a parse built). The tree is freed without the interpreter lock after its
// last node object dies (see tree_release.h).
PyObject* tree_to_python(ast::ExprPtr tree, std::uint64_t nodes = 0);
// The same for a tree known to have at most `nodes_bound` nodes.
PyObject* bounded_tree_to_python(ast::ExprPtr tree, std::uint64_t nodes_bound);
// The whole tree of the node object `o` when nothing but the caller's reference can reach it
// (a temporary in a chain of calls) and its node count is bounded, with that bound; else null.
// The object is left holding a node of no tree, which its caller lets go.
ast::ExprPtr take_sole_tree(PyObject* o, std::uint64_t& nodes_bound) noexcept;
// That bound for the tree of the node object `o`, if its tree was made so: no node of the tree
// has more nodes below it.
std::optional<std::uint64_t> tree_nodes_bound(PyObject* o) noexcept;
// A new node object for a node inside the tree of the node object `owner`, sharing that tree.
PyObject* node_in_tree(PyObject* owner, const ast::Expression& node, PyObject* parent = nullptr,
                       const char* arg_key = nullptr);

// The dict form of a tree: same keys, values and omissions as the document value, keys in
// declaration order.
PyObject* expression_to_dict(const ast::Expression& node);
// A copy of a tree of dicts and lists that expression_to_dict made, sharing none of them with
// it (its strs, ints, bools and None are shared: they are immutable); it costs less than
// writing the tree again. Null, with the exception set, on failure.
PyObject* copied_dict_tree(PyObject* tree);

}  // namespace trelvane::py
