#include "expression_object.h"

#include <array>
#include <mutex>
#include <new>
#include <string>

#include "ast/ast_records.h"
#include "guard.h"
#include "members.h"
#include "tree_release.h"
#include "type_spec.h"

namespace trelvane::py {
namespace {

ExpressionObject* as_node(PyObject* self) { return reinterpret_cast<ExpressionObject*>(self); }

void expression_dealloc(PyObject* self) {
  PyTypeObject* type = Py_TYPE(self);
  ExpressionObject* obj = as_node(self);
  obj->node.~shared_ptr();
  Py_CLEAR(obj->parent);
  type->tp_free(self);
  Py_DECREF(type);
}

PyObject* get_kind(PyObject* self, void*) {
  std::string_view key = as_node(self)->node->kind_key();
  return PyUnicode_FromStringAndSize(key.data(), static_cast<Py_ssize_t>(key.size()));
}

PyObject* method_to_dict(PyObject* self, PyObject*) {
  return guarded([&] { return expression_to_dict(*as_node(self)->node); }, nullptr);
}

PyObject* expression_richcompare(PyObject* a, PyObject* b, int op) {
  if ((op != Py_EQ && op != Py_NE) || !is_expression(a) || !is_expression(b)) Py_RETURN_NOTIMPLEMENTED;
  return guarded(
      [&]() -> PyObject* {
        bool equal = *as_node(a)->node == *as_node(b)->node;
        return PyBool_FromLong((op == Py_EQ) == equal);
      },
      nullptr);
}

PyTypeObject* g_expression_type = nullptr;
std::array<PyTypeObject*, ast::kKindCount> g_kind_types{};

PyTypeObject* build_expression_type() {
  // The member tables must outlive the class, which lives for ever.
  static MemberBuilder* members = [] {
    auto* b = new MemberBuilder;
    add_core_members(*b);
    add_text_members(*b);
    add_navigation_members(*b);
    add_field_members(*b);
    add_repr_members(*b);
    add_chain_members(*b);
    add_operator_members(*b);
    b->getters.push_back({nullptr, nullptr, nullptr, nullptr, nullptr});
    b->methods.push_back({nullptr, nullptr, 0, nullptr});
    return b;
  }();
  std::vector<PyType_Slot> slots = members->slots;
  slots.push_back({Py_tp_methods, members->methods.data()});
  slots.push_back({Py_tp_getset, members->getters.data()});
  slots.push_back({Py_tp_dealloc, reinterpret_cast<void*>(expression_dealloc)});
  HeapTypeSpec spec{"trelvane_sql.Expression", static_cast<int>(sizeof(ExpressionObject)),
                    Py_TPFLAGS_BASETYPE | Py_TPFLAGS_DISALLOW_INSTANTIATION, nullptr, std::move(slots)};
  return reinterpret_cast<PyTypeObject*>(make_heap_type(std::move(spec)));
}

PyObject* class_init_error(std::string_view name) {
  // Chain the interpreter's error as the cause, as for any failed class initialisation.
  PyObject *type, *value, *tb;
  PyErr_Fetch(&type, &value, &tb);
  PyErr_NormalizeException(&type, &value, &tb);
  PyErr_Format(PyExc_RuntimeError, "An error occurred while initializing class %.*s", static_cast<int>(name.size()),
               name.data());
  if (value) {
    PyObject *t2, *v2, *tb2;
    PyErr_Fetch(&t2, &v2, &tb2);
    PyErr_NormalizeException(&t2, &v2, &tb2);
    PyException_SetCause(v2, value);
    PyErr_Restore(t2, v2, tb2);
  }
  Py_XDECREF(type);
  Py_XDECREF(tb);
  return nullptr;
}

}  // namespace

void add_core_members(MemberBuilder& b) {
  b.getters.push_back({"kind", get_kind, nullptr, nullptr, nullptr});
  b.getters.push_back({"key", get_kind, nullptr, nullptr, nullptr});
  b.methods.push_back({"to_dict", method_to_dict, METH_NOARGS, "to_dict($self)\n--\n\n"});
  b.slots.push_back({Py_tp_richcompare, reinterpret_cast<void*>(expression_richcompare)});
}

PyTypeObject* expression_type() {
  if (g_expression_type) return g_expression_type;
  PyTypeObject* t = build_expression_type();
  if (!t) return reinterpret_cast<PyTypeObject*>(class_init_error("Expression"));
  g_expression_type = t;  // kept for the life of the process
  return t;
}

PyTypeObject* node_kind_type(ast::Kind kind) {
  auto i = static_cast<std::size_t>(kind);
  if (g_kind_types[i]) return g_kind_types[i];
  PyTypeObject* base = expression_type();
  if (!base) return nullptr;
  // tp_name must stay allocated as long as the class lives, which is for ever.
  static std::array<std::string, ast::kKindCount> full_names;
  full_names[i] = std::string(kModuleName) + "." + std::string(ast::kind_names[i]);
  HeapTypeSpec spec{full_names[i].c_str(), static_cast<int>(sizeof(ExpressionObject)),
                    Py_TPFLAGS_DISALLOW_INSTANTIATION, reinterpret_cast<PyObject*>(base),
                    {{Py_tp_dealloc, reinterpret_cast<void*>(expression_dealloc)}}};
  auto* t = reinterpret_cast<PyTypeObject*>(make_heap_type(std::move(spec)));
  if (!t) return reinterpret_cast<PyTypeObject*>(class_init_error(ast::kind_names[i]));
  g_kind_types[i] = t;
  return t;
}

bool is_expression(PyObject* o) {
  PyTypeObject* t = expression_type();
  return t && PyObject_TypeCheck(o, t);
}

PyObject* node_to_python(std::shared_ptr<const ast::Expression> node, PyObject* parent, const char* arg_key) {
  PyTypeObject* cls = node_kind_type(node->kind());
  if (!cls) return nullptr;
  PyObject* self = cls->tp_alloc(cls, 0);
  if (!self) return nullptr;
  ExpressionObject* obj = as_node(self);
  new (&obj->node) std::shared_ptr<const ast::Expression>(std::move(node));
  Py_XINCREF(parent);
  obj->parent = parent;
  obj->arg_key = parent ? arg_key : nullptr;
  return self;
}

PyObject* node_in_tree(PyObject* owner, const ast::Expression& node, PyObject* parent, const char* arg_key) {
  return node_to_python(std::shared_ptr<const ast::Expression>(as_node(owner)->node, &node), parent, arg_key);
}

namespace {

// The deleter of a tree a node object owns, holding the node count its maker gave, and whether
// that count is known to be no less than the tree's.
struct TreeRelease {
  std::uint64_t nodes;
  bool bounds = false;
  bool taken = false;  // the tree was handed on whole (take_sole_tree): nothing is left to free
  void operator()(const ast::Expression* e) const noexcept {
    if (!taken) release_tree(e, nodes);
  }
};

}  // namespace

PyObject* tree_to_python(ast::ExprPtr tree, std::uint64_t nodes) {
  std::shared_ptr<const ast::Expression> owner(tree.release(), TreeRelease{nodes});
  return node_to_python(std::move(owner));
}

PyObject* bounded_tree_to_python(ast::ExprPtr tree, std::uint64_t nodes_bound) {
  std::shared_ptr<const ast::Expression> owner(tree.release(), TreeRelease{nodes_bound, true});
  return node_to_python(std::move(owner));
}

ast::ExprPtr take_sole_tree(PyObject* o, std::uint64_t& nodes_bound) noexcept {
  ExpressionObject* obj = as_node(o);
  // The caller's reference is the only one, no weak reference can reach the object, and no
  // other node object shares its tree: no one can see the tree again once it is taken.
  if (Py_REFCNT(o) != 1 || obj->parent || Py_TYPE(o)->tp_weaklistoffset != 0 || obj->node.use_count() != 1)
    return nullptr;
  TreeRelease* release = std::get_deleter<TreeRelease>(obj->node);
  if (!release || !release->bounds) return nullptr;
  release->taken = true;
  nodes_bound = release->nodes;
  ast::ExprPtr tree(const_cast<ast::Expression*>(obj->node.get()));
  // The object lives on until its caller lets it go; it keeps a node no one frees, never the tree.
  static const ast::ExprPtr kEmpty = ast::make_node(ast::Kind::Null, ast::Null{});
  obj->node = std::shared_ptr<const ast::Expression>(std::shared_ptr<void>(), kEmpty.get());
  return tree;
}

std::optional<std::uint64_t> tree_nodes_bound(PyObject* o) noexcept {
  // Every node object of a tree shares the control block of the shared pointer that owns it.
  const TreeRelease* release = std::get_deleter<TreeRelease>(as_node(o)->node);
  if (!release || !release->bounds) return std::nullopt;
  return release->nodes;
}

}  // namespace trelvane::py
