// set_limit, set_offset, set_order_by and rename_tables: one edit applied to each given tree
// without the interpreter lock; the result has the shape of `ast` (one node object, or a list).
#include <string>
#include <vector>

#include "args.h"
#include "builder/editing.h"
#include "builder_inputs.h"
#include "call_helpers.h"
#include "core/compound_builders.h"
#include "errors.h"
#include "expression_object.h"
#include "functions.h"
#include "guard.h"

namespace trelvane::py {
namespace {

// Copies each tree and applies `edit` to the copy, without the lock; an edit's error is
// raised by its kind.
template <class Edit>
PyObject* edit_each(PyObject* ast_argument, Edit&& edit) {
  // Remembered now because the decoded trees form a sequence in either case. A list of one node
  // must come back as a list, a bare node as a bare node.
  const bool as_list = PyList_Check(ast_argument);
  auto trees = decode_ast_argument(ast_argument);
  if (!trees) return nullptr;
  auto edited = without_lock([&]() -> Result<std::vector<ast::ExprPtr>> {
    std::vector<ast::ExprPtr> out;
    out.reserve(trees->size());
    for (const SharedTree& tree : *trees) {
      // The edit takes ownership of the tree it is given and may change it, so it gets a copy and
      // the decoded tree stays as it was.
      auto result = edit(copy_node(*tree));
      // The first failure ends the loop and drops the trees edited so far, so the caller gets
      // results for the whole input or an error.
      if (!result) return std::move(result).failure();
      out.push_back(std::move(*result));
    }
    return out;
  });
  // Raised only here, after `without_lock` has returned, because setting an exception needs the
  // lock.
  if (!edited) return python_error_for_parse(edited.error());
  return transformed_ast_to_python(as_list, std::move(*edited));
}

using SetLimitSignature = FunctionSignature<"set_limit(ast, limit)">;
using SetOffsetSignature = FunctionSignature<"set_offset(ast, offset)">;

// One body serves both counts. `Core` is a template argument rather than a captured value, so each
// instantiation is a plain function whose address fits a `ModuleFunction`. `Signature` must list
// the count as its second parameter.
template <class Signature, ast::ExprPtr (*Core)(ast::ExprPtr, std::uint64_t)>
PyObject* fn_set_count(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return builder_call([&]() -> PyObject* {
    ArgumentReader r(Signature::parameters, args, nargs, kwnames);
    PyObject* ast_argument = nullptr;
    std::uint64_t count = 0;
    // Index 1 names "limit" for `set_limit` and "offset" for `set_offset`, so the name looked up
    // follows the signature.
    if (!r.bound() || !r.object("ast", ast_argument) || !r.count(Signature::parameters.parameters[1].name, count))
      return nullptr;
    // `Core` returns a bare tree; the declared return type wraps it in the `Result` that
    // `edit_each` tests.
    return edit_each(ast_argument, [&](ast::ExprPtr tree) -> Result<ast::ExprPtr> { return Core(std::move(tree), count); });
  });
}

using SetOrderBySignature = FunctionSignature<"set_order_by(ast, order_by)">;
PyObject* fn_set_order_by(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return builder_call([&]() -> PyObject* {
    ArgumentReader r(SetOrderBySignature::parameters, args, nargs, kwnames);
    PyObject *ast_argument = nullptr, *order_by = nullptr;
    if (!r.bound() || !r.object("ast", ast_argument) || !r.object("order_by", order_by)) return nullptr;
    // Only success matters here; the decoded trees are dropped and `edit_each` decodes the
    // argument again.
    if (!decode_ast_argument(ast_argument)) return nullptr;  // the tree's errors come first
    auto items = decode_ast_argument(order_by);
    if (!items) return nullptr;
    return edit_each(ast_argument, [&](ast::ExprPtr tree) -> Result<ast::ExprPtr> {
      std::vector<ast::ExprPtr> copies;
      // Each tree takes ownership of its order items, so they are copied afresh per tree: three
      // trees and two items make six copies.
      for (const SharedTree& item : *items) copies.push_back(copy_node(*item));
      return builder::set_order_by_core(std::move(tree), std::move(copies));
    });
  });
}

// The `mapping` argument: a mapping of str to str.
bool read_mapping(PyObject* mapping, traversal::RenameState& state) {
  // Returns false so that each check can `return fail(...)`. Where an exception is already
  // pending, its text is taken, and thereby cleared, before the RuntimeError is set.
  auto fail = [](std::string detail) {
    raise_error(PyExc_RuntimeError, "Failed to decode table mapping: " + detail);
    return false;
  };
  // `PyMapping_Check` also accepts str and list, since both support subscripting, so they are
  // ruled out separately. A dict passes because `PySequence_Check` is false for dicts and their
  // subclasses.
  if (!PyMapping_Check(mapping) || PyUnicode_Check(mapping) || PySequence_Check(mapping))
    return fail("expected a mapping of str to str");
  // A new list, so the unchecked list macros below are valid and later changes to the mapping
  // cannot disturb the loop.
  Ref items = Ref::steal(PyMapping_Items(mapping));
  if (!items) return fail(take_error_text());
  for (Py_ssize_t i = 0; i < PyList_GET_SIZE(items.get()); ++i) {
    PyObject* pair = PyList_GET_ITEM(items.get(), i);
    // A mapping other than a dict supplies its own `items()`, whose elements can be anything, so
    // the shape is tested before the unchecked tuple macros.
    if (!PyTuple_Check(pair) || PyTuple_GET_SIZE(pair) != 2) return fail("expected (key, value) pairs");
    PyObject* key = PyTuple_GET_ITEM(pair, 0);
    PyObject* value = PyTuple_GET_ITEM(pair, 1);
    if (!PyUnicode_Check(key) || !PyUnicode_Check(value)) return fail("keys and values must be str");
    // With their sizes: a name may hold a NUL, which must not end it.
    Py_ssize_t key_size = 0, value_size = 0;
    // Encoding fails for a str with lone surrogates. A failed key skips the value, leaving the
    // key's exception as the one reported. The buffers belong to the str objects, hence the copies
    // made for the map.
    const char* k = PyUnicode_AsUTF8AndSize(key, &key_size);
    const char* v = k ? PyUnicode_AsUTF8AndSize(value, &value_size) : nullptr;
    if (!v) return fail(take_error_text());
    if (value_size == 0) return fail("a new table name must not be empty");
    // Should `items()` yield the same key twice, the later value wins.
    state.mapping.insert_or_assign(std::string(k, static_cast<std::size_t>(key_size)),
                                   std::string(v, static_cast<std::size_t>(value_size)));
  }
  return true;
}

using RenameSignature =
    FunctionSignature<"rename_tables(ast, mapping, *, alias_renamed_tables=False, preserve_existing_aliases=True)">;
PyObject* fn_rename_tables(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return builder_call([&]() -> PyObject* {
    ArgumentReader r(RenameSignature::parameters, args, nargs, kwnames);
    PyObject *ast_argument = nullptr, *mapping = nullptr;
    traversal::RenameState state;
    if (!r.bound() || !r.object("ast", ast_argument) || !r.object("mapping", mapping) ||
        !r.flag("alias_renamed_tables", state.alias_renamed_tables) ||
        !r.flag("preserve_existing_aliases", state.preserve_existing_aliases))
      return nullptr;
    // The tree is checked before the mapping, so its error is the one raised when both are bad.
    // The mapping is copied into `state` now because the edits run without the lock and must not
    // read Python objects.
    if (!decode_ast_argument(ast_argument) || !read_mapping(mapping, state)) return nullptr;
    // `state` is captured by reference, so one set of names and flags serves every tree.
    return edit_each(ast_argument,
                     [&](ast::ExprPtr tree) { return builder::rename_tables_core(std::move(tree), state); });
  });
}

}  // namespace

// Both template arguments must belong to the same operation: the two cores share a type, so a
// mixed pair would compile as well.
constinit const ModuleFunction set_limit_function{fn_set_count<SetLimitSignature, builder::set_limit_core>,
                                                  SetLimitSignature::doc.data()};
constinit const ModuleFunction set_offset_function{fn_set_count<SetOffsetSignature, builder::set_offset_core>,
                                                   SetOffsetSignature::doc.data()};
constinit const ModuleFunction set_order_by_function{fn_set_order_by, SetOrderBySignature::doc.data()};
constinit const ModuleFunction rename_tables_function{fn_rename_tables, RenameSignature::doc.data()};

}  // namespace trelvane::py
