// The members of `Expression` that read a node and move between nodes: the getters (name,
// alias, this, expressions, parent, depth, ...), the navigation methods (children, root,
// unnest, flatten, ...) and the searches (walk, find, find_all, find_ancestor).
//
// Node objects share the immutable tree they came from, so a child or a search result is
// an object pointing into that tree; a child object also keeps the receiver as its parent.
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "args.h"
#include "ast/ast_records.h"
#include "core/node_accessors.h"
#include "core/node_classification.h"
#include "core/text_case.h"
#include "expression_object.h"
#include "guard.h"
#include "members.h"
#include "tokens/unicode_classes.h"
#include "traversal/children.h"
#include "traversal/walks.h"

namespace trelvane::py {
namespace {

using ast::Expression;
using ast::Kind;

// The cast is unchecked, so `self` must be an instance of `Expression`. For the getters and
// methods below, Python's descriptors check that before the call.
ExpressionObject* as_node(PyObject* self) { return reinterpret_cast<ExpressionObject*>(self); }
const Expression& node_of(PyObject* self) { return *as_node(self)->node; }

// Returns a new reference, or null with an exception set when the bytes are not valid UTF-8.
PyObject* text_object(std::string_view text) {
  return PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), nullptr);
}

// `self` is passed twice: first as the owner whose tree the child shares, then as the parent the
// child holds a strong reference to. That reference is what `depth`, `root` and `find_ancestor`
// later climb. `key` is stored as a bare pointer, so it must outlive the object.
PyObject* child_object(PyObject* self, const Expression* child, const char* key) {
  if (!child) Py_RETURN_NONE;
  return node_in_tree(self, *child, self, key);
}

// The result shares the tree of `self` but has no parent, however deep the node lies. Its `parent`
// is None, its `depth` is 0 and its `root()` is itself.
PyObject* root_object(PyObject* self, const Expression& node) { return node_in_tree(self, node, nullptr, nullptr); }

// Builds a list from nodes, one object each; the first failure releases what was made.
template <class Nodes, class Make>
PyObject* object_list(const Nodes& nodes, Make make) {
  Ref list = Ref::steal(PyList_New(0));
  if (!list) return nullptr;
  for (const Expression* node : nodes) {
    // PyList_Append adds its own reference, so `item` must still release the one it holds at the
    // end of each turn.
    Ref item = Ref::steal(make(*node));
    if (!item || PyList_Append(list.get(), item.get()) != 0) return nullptr;
  }
  return list.release();
}

// The field a child was reached by: the first field name of its path.
const char* field_key(const traversal::ChildPath& path) {
  // Segments that are not fields are skipped. A path with no field segment gives null, which
  // leaves the child's arg_key unset.
  for (const traversal::ChildPathSegment& segment : path)
    if (segment.is_field()) return segment.field().data();  // field names are static literals
  return nullptr;
}

// ---- literal tests -----------------------------------------------------------------------

const ast::Literal* literal_of(const Expression& node) {
  return node.kind() == Kind::Literal ? &node.as<ast::Literal>() : nullptr;
}

// The literal under a negation, or the node itself when it is a literal.
const ast::Literal* signed_literal_of(const Expression& node) {
  // Only one negation is looked through: Neg(Literal) gives the literal, but in Neg(Neg(Literal))
  // the operand is itself a Neg, so the result is null. A Neg without an operand also gives null.
  if (node.kind() == Kind::Neg) {
    const ast::ExprPtr& operand = node.as<ast::UnaryOp>().this_;
    return operand ? literal_of(*operand) : nullptr;
  }
  return literal_of(node);
}

// An alternative of the literal variant that is not listed here does not count as a string, so a
// new string form has to be added to this list for `is_string` to report it.
bool is_string_literal(const ast::Literal& literal) {
  return std::holds_alternative<ast::Literal::String>(literal.v) ||
         std::holds_alternative<ast::Literal::NationalString>(literal.v) ||
         std::holds_alternative<ast::Literal::TripleQuotedString>(literal.v) ||
         std::holds_alternative<ast::Literal::EscapeString>(literal.v) ||
         std::holds_alternative<ast::Literal::DollarString>(literal.v) ||
         std::holds_alternative<ast::Literal::RawString>(literal.v);
}

// An optional sign, then one or more ASCII digits, within the signed 64-bit range.
bool is_int64_text(std::string_view text) {
  // The number is rebuilt because std::from_chars accepts a leading "-" but not a "+": "+42" is
  // parsed as "42" and "-42" as "-42".
  std::string digits;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    if (text.front() == '-') digits = "-";
    text.remove_prefix(1);
  }
  // This runs after one sign is removed, so it turns down "", "-", "+-5", "1.5" and "1e3".
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return false;
  digits += text;
  std::int64_t value = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Too many digits show up as an error code: 9223372036854775807 passes, while
  // 9223372036854775808 is out of range and gives false.
  return error == std::errc() && end == digits.data() + digits.size();
}

// ---- getters -----------------------------------------------------------------------------

std::string_view alias_text(const Expression& node) {
  // The returned view points into the node, so it is good only while the tree lives; the getters
  // use it while `self` holds the tree. A table or subquery may have no alias, hence the null
  // tests. Other kinds give the empty text, which Python sees as "" and not None.
  switch (node.kind()) {
    case Kind::Alias:
      return node.as<ast::Alias>().alias.name;
    case Kind::Subquery: {
      const auto& alias = node.as<ast::Subquery>().alias;
      return alias ? std::string_view(alias->name) : std::string_view();
    }
    case Kind::Table: {
      const auto& alias = node.as<ast::TableRef>().alias;
      return alias ? std::string_view(alias->name) : std::string_view();
    }
    default:
      return {};
  }
}

PyObject* get_name(PyObject* self, void*) {
  return guarded([&] { return text_object(node_name_text(node_of(self))); }, nullptr);
}

PyObject* get_alias(PyObject* self, void*) {
  return guarded([&] { return text_object(alias_text(node_of(self))); }, nullptr);
}

PyObject* get_alias_or_name(PyObject* self, void*) {
  return guarded(
      [&] {
        std::string_view alias = alias_text(node_of(self));
        // An empty alias counts as no alias, which covers both kinds that cannot have one and an
        // alias whose name is empty.
        return text_object(alias.empty() ? node_name_text(node_of(self)) : alias);
      },
      nullptr);
}

PyObject* get_output_name(PyObject* self, void*) {
  return guarded([&] { return text_object(node_output_name_text(node_of(self))); }, nullptr);
}

PyObject* get_comments(PyObject* self, void*) {
  return guarded(
      [&]() -> PyObject* {
        Ref list = Ref::steal(PyList_New(0));
        if (!list) return nullptr;
        // Each comment becomes its own str, in the order collected; a node without comments gives
        // an empty list rather than None.
        for (std::string_view comment : collect_node_comments(node_of(self))) {
          Ref item = Ref::steal(text_object(comment));
          if (!item || PyList_Append(list.get(), item.get()) != 0) return nullptr;
        }
        return list.release();
      },
      nullptr);
}

PyObject* get_type(PyObject* self, void*) {
  return guarded(
      [&]() -> PyObject* {
        const ast::DataType* type = inferred_type_of(node_of(self));
        if (!type) Py_RETURN_NONE;
        // The inferred type is a plain DataType record and not a node of the tree, so it is copied
        // into a new node with a tree of its own. The result has no parent and does not keep the
        // receiver's tree alive.
        return tree_to_python(ast::make_node(Kind::DataType, ast::DataType(*type)));
      },
      nullptr);
}

PyObject* get_is_string(PyObject* self, void*) {
  // Uses literal_of and not signed_literal_of, so a string under a negation is not reported as a
  // string.
  const ast::Literal* literal = literal_of(node_of(self));
  return PyBool_FromLong(literal && is_string_literal(*literal));
}

PyObject* get_is_number(PyObject* self, void*) {
  // A negated number still counts as a number, so both 5 and -5 give True, as do hexadecimal
  // literals.
  const ast::Literal* literal = signed_literal_of(node_of(self));
  return PyBool_FromLong(literal && (std::holds_alternative<ast::Literal::Number>(literal->v) ||
                                     std::holds_alternative<ast::Literal::HexNumber>(literal->v)));
}

// The text of a number under a negation: -9223372036854775808 is in range although its
// digits alone are not.
std::string negated_text(std::string_view text) {
  // A sign already in the text is combined with the negation around it: "5" and "+5" become "-5",
  // while "-5" becomes "5".
  if (!text.empty() && text.front() == '-') return std::string(text.substr(1));
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  return "-" + std::string(text);
}

PyObject* get_is_int(PyObject* self, void*) {
  return guarded(
      [&] {
        const ast::Literal* literal = signed_literal_of(node_of(self));
        // Only the plain Number form is tested, so a hexadecimal literal has `is_number` True but
        // `is_int` False.
        const auto* number = literal ? std::get_if<ast::Literal::Number>(&literal->v) : nullptr;
        if (!number) return PyBool_FromLong(0);
        bool negated = node_of(self).kind() == Kind::Neg;
        return PyBool_FromLong(is_int64_text(negated ? negated_text(number->value) : number->value));
      },
      nullptr);
}

PyObject* get_is_star(PyObject* self, void*) {
  const Expression& node = node_of(self);
  // A star can be stored in two ways: as a Star node, or as a Column whose name is "*".
  return PyBool_FromLong(node.kind() == Kind::Star ||
                         (node.kind() == Kind::Column && node.as<ast::Column>().name.name == "*"));
}

PyObject* get_this(PyObject* self, void*) {
  // The child is labelled "this" whatever field it is stored in, whereas children() labels it with
  // the field name from its path. The same node can therefore carry different arg_key values
  // depending on how it was reached.
  return guarded([&] { return child_object(self, node_primary_child(node_of(self)), "this"); }, nullptr);
}

PyObject* get_expression(PyObject* self, void*) {
  return guarded([&] { return child_object(self, node_secondary_child(node_of(self)), "expression"); }, nullptr);
}

PyObject* get_expressions(PyObject* self, void*) {
  return guarded(
      [&]() -> PyObject* {
        std::vector<const Expression*> items;
        // Null entries are left out, so positions in the Python list can differ from positions in
        // the stored list.
        for (const ast::ExprPtr& e : node_list_children(node_of(self)))
          if (e) items.push_back(e.get());
        return object_list(items, [&](const Expression& e) { return node_in_tree(self, e, self, "expressions"); });
      },
      nullptr);
}

PyObject* get_parent(PyObject* self, void*) {
  // This is the object the receiver was reached through, not a lookup in the tree. A node returned
  // by find() or walk() gives None even when the tree has nodes above it.
  PyObject* parent = as_node(self)->parent;
  if (!parent) Py_RETURN_NONE;
  return Py_NewRef(parent);
}

PyObject* get_depth(PyObject* self, void*) {
  std::size_t depth = 0;
  // Counts the links between node objects: for a parsed root `r`, `r.this.this` has depth 2, while
  // the same node obtained from find() has depth 0.
  for (PyObject* at = as_node(self)->parent; at; at = as_node(at)->parent) ++depth;
  return PyLong_FromSize_t(depth);
}

PyObject* get_tree_depth(PyObject* self, void*) {
  // Measured on the nodes below the receiver, so unlike `depth` it does not depend on how the
  // object was reached.
  return guarded([&] { return PyLong_FromUnsignedLongLong(traversal::compute_tree_depth(node_of(self))); }, nullptr);
}

PyObject* get_parent_select(PyObject* self, void*) {
  // The climb starts at the parent, so a Select receiver does not return itself but the next
  // Select above it, if any.
  for (PyObject* at = as_node(self)->parent; at; at = as_node(at)->parent)
    if (node_of(at).kind() == Kind::Select) return Py_NewRef(at);
  Py_RETURN_NONE;
}

// ---- navigation methods ------------------------------------------------------------------

PyObject* method_is_leaf(PyObject* self, PyObject*) {
  return guarded([&] { return PyBool_FromLong(traversal::direct_children(node_of(self)).empty()); }, nullptr);
}

PyObject* method_root(PyObject* self, PyObject*) {
  PyObject* at = self;
  while (as_node(at)->parent) at = as_node(at)->parent;
  // Returns the existing top object and not a new one; a receiver without a parent returns itself.
  return Py_NewRef(at);
}

PyObject* method_children(PyObject* self, PyObject*) {
  return guarded(
      [&]() -> PyObject* {
        Ref list = Ref::steal(PyList_New(0));
        if (!list) return nullptr;
        // The visitor's callback returns nothing and so cannot stop the visit. After a failure
        // this flag turns the remaining calls into no-ops, so that no further Python calls are
        // made with an exception pending.
        bool failed = false;
        traversal::ChildPath path;
        traversal::visit_children_with_path(node_of(self), path, [&](const traversal::ChildPath& p, const Expression& c) {
          if (failed) return;
          // The key is read from the path inside the callback, because the path describes the
          // current child only during this call.
          Ref item = Ref::steal(node_in_tree(self, c, self, field_key(p)));
          failed = !item || PyList_Append(list.get(), item.get()) != 0;
        });
        return failed ? nullptr : list.release();
      },
      nullptr);
}

PyObject* method_unnest(PyObject* self, PyObject*) {
  return guarded(
      [&]() -> PyObject* {
        const Expression* at = &node_of(self);
        // Without parentheses the very same object comes back, parent included; once something is
        // unwrapped, the result is a new object without a parent.
        if (at->kind() != Kind::Paren) return Py_NewRef(self);
        while (at->kind() == Kind::Paren && at->as<ast::Paren>().this_) at = at->as<ast::Paren>().this_.get();
        // ((a)) ends at a. The loop stops at a Paren with nothing inside, so `at` is not null
        // here.
        return root_object(self, *at);
      },
      nullptr);
}

PyObject* method_unalias(PyObject* self, PyObject*) {
  return guarded(
      [&]() -> PyObject* {
        const Expression& node = node_of(self);
        // Only one Alias is removed. An Alias without a primary child is treated like any other
        // node, and the receiver itself is returned.
        const Expression* inner = node.kind() == Kind::Alias ? node_primary_child(node) : nullptr;
        return inner ? root_object(self, *inner) : Py_NewRef(self);
      },
      nullptr);
}

PyObject* method_flatten(PyObject* self, PyObject*) {
  return guarded(
      [&]() -> PyObject* {
        // The receiver's own kind decides what is opened up: starting from an And, a nested And is
        // split while an Or stays whole as one operand. A receiver that has neither child gives an
        // empty list.
        const Kind chain = node_of(self).kind();
        // An explicit stack replaces recursion, so a very long chain does not use up the native
        // call stack.
        std::vector<const Expression*> stack{&node_of(self)}, operands;
        while (!stack.empty()) {
          const Expression* node = stack.back();
          stack.pop_back();
          if (node->kind() != chain) {
            operands.push_back(node);
            continue;
          }
          // The second child is pushed first so that the first is popped first, which keeps the
          // operands in left-to-right order. For And(And(a,b),c) the pushes are c, And(a,b), and
          // then b, a, so the pops yield a, b, c.
          if (const Expression* second = node_secondary_child(*node)) stack.push_back(second);
          if (const Expression* first = node_primary_child(*node)) stack.push_back(first);
        }
        return object_list(operands, [&](const Expression& e) { return root_object(self, e); });
      },
      nullptr);
}

// ---- search ------------------------------------------------------------------------------

// "Select" -> "select"; "BracedWildcard" -> "braced_wildcard": a "_" before every upper-case
// letter but the first, then ASCII letters lowered.
std::optional<std::string> class_name_to_kind_key(PyObject* name) {
  Py_ssize_t length = PyUnicode_GetLength(name);
  if (length < 0) return std::nullopt;
  std::string key;
  for (Py_ssize_t i = 0; i < length; ++i) {
    Py_UCS4 c = PyUnicode_ReadChar(name, i);
    // -1 is the error return of PyUnicode_ReadChar, and the PyErr_Occurred test confirms that an
    // exception is really set.
    if (c == static_cast<Py_UCS4>(-1) && PyErr_Occurred()) return std::nullopt;
    // Each later capital gets its own "_", with no grouping of runs: "CTE" becomes "c_t_e".
    if (i > 0 && Py_UNICODE_ISUPPER(c)) key += '_';
    // The cast to char is made only below 0x80, where it loses nothing; other characters are
    // written as UTF-8 with their case unchanged.
    tokens::append_utf8(key, c < 0x80 ? static_cast<char32_t>(ascii_lower(static_cast<char>(c))) : c);
  }
  return key;
}

std::optional<std::string> utf8_of(PyObject* text) {
  Py_ssize_t size = 0;
  const char* data = PyUnicode_AsUTF8AndSize(text, &size);
  // Null means an exception is set, for example for a str holding a lone surrogate.
  if (!data) return std::nullopt;
  return std::string(data, static_cast<std::size_t>(size));
}

// The kind keys named by the type arguments, in order; null with an exception set on the
// first bad argument.
std::optional<std::vector<std::string>> kind_keys_from_types(PyObject* const* args, Py_ssize_t nargs) {
  std::vector<std::string> keys;
  for (Py_ssize_t i = 0; i < nargs; ++i) {
    PyObject* arg = args[i];
    if (PyUnicode_Check(arg)) {
      std::optional<std::string> text = utf8_of(arg);
      if (!text) return std::nullopt;
      // Strings are trimmed and lowered but get no underscores. The string "BracedWildcard"
      // becomes "bracedwildcard", unlike the class of that name, which becomes "braced_wildcard";
      // a string has to be given in key form.
      keys.push_back(ascii_lowercase(tokens::trim_unicode_white_space(*text)));
      continue;
    }
    // The test is for a callable and not strictly for a class, so anything callable with a str
    // `__name__` is accepted and its name is converted.
    if (!PyCallable_Check(arg)) {
      PyErr_SetString(PyExc_ValueError, "find()/find_all() arguments must be type objects or strings");
      return std::nullopt;
    }
    Ref name = Ref::steal(PyObject_GetAttrString(arg, "__name__"));
    if (!name) return std::nullopt;
    if (!PyUnicode_Check(name.get())) {
      raise_wrong_type(name.get(), "str");
      return std::nullopt;
    }
    std::optional<std::string> key = class_name_to_kind_key(name.get());
    if (!key) return std::nullopt;
    keys.push_back(std::move(*key));
  }
  return keys;
}

bool kind_requested(const Expression& node, const std::vector<std::string>& keys) {
  std::string_view key = expression_kind_name(node);
  // The comparison is exact, and an empty key list matches nothing. Called without arguments,
  // find() and find_ancestor() therefore return None and find_all() returns an empty list.
  for (const std::string& wanted : keys)
    if (wanted == key) return true;
  return false;
}

// The receiver's descendants in depth-first pre-order (the receiver itself left out).
template <class Visit>
void for_each_descendant(const Expression& root, Visit visit) {
  traversal::PreOrderWalk walk(root);
  // The first node of the walk is the root itself, and this call drops it. Without it, find() on a
  // Select asking for Select would return the receiver.
  walk.next();
  while (const Expression* node = walk.next())
    if (!visit(*node)) return;
}

PyObject* method_find(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
  return guarded(
      [&]() -> PyObject* {
        // The arguments are converted before the walk begins, so a bad one raises even if an
        // earlier one would have matched.
        auto keys = kind_keys_from_types(args, nargs);
        if (!keys) return nullptr;
        const Expression* found = nullptr;
        for_each_descendant(node_of(self), [&](const Expression& node) {
          if (kind_requested(node, *keys)) found = &node;
          // Returning false ends the walk, so the result is the first match in pre-order: a match
          // deep in an earlier branch wins over a shallow one in a later branch.
          return !found;
        });
        if (!found) Py_RETURN_NONE;
        return root_object(self, *found);
      },
      nullptr);
}

PyObject* method_find_all(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
  return guarded(
      [&]() -> PyObject* {
        auto keys = kind_keys_from_types(args, nargs);
        if (!keys) return nullptr;
        // The matches are gathered as plain pointers first and wrapped afterwards. They stay valid
        // because `self` holds the tree during the call.
        std::vector<const Expression*> found;
        for_each_descendant(node_of(self), [&](const Expression& node) {
          if (kind_requested(node, *keys)) found.push_back(&node);
          return true;
        });
        return object_list(found, [&](const Expression& e) { return root_object(self, e); });
      },
      nullptr);
}

PyObject* method_find_ancestor(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
  return guarded(
      [&]() -> PyObject* {
        auto keys = kind_keys_from_types(args, nargs);
        if (!keys) return nullptr;
        for (PyObject* at = as_node(self)->parent; at; at = as_node(at)->parent)
          if (kind_requested(node_of(at), *keys)) return Py_NewRef(at);
        Py_RETURN_NONE;
      },
      nullptr);
}

using WalkSignature = FunctionSignature<"walk(order=\"dfs\")">;

template <class Walk>
PyObject* walk_list(PyObject* self) {
  // Unlike for_each_descendant, this drops no node, so a pre-order list begins with the receiver's
  // node. That entry is a new object without a parent, not `self`.
  std::vector<const Expression*> nodes;
  Walk walk(node_of(self));
  while (const Expression* node = walk.next()) nodes.push_back(node);
  return object_list(nodes, [&](const Expression& e) { return root_object(self, e); });
}

PyObject* method_walk(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return guarded(
      [&]() -> PyObject* {
        ArgumentReader in(WalkSignature::parameters, args, nargs, kwnames);
        std::string_view order = "dfs";
        if (!in.bound() || !in.text("order", order)) return nullptr;
        // Case and outer white space are ignored, so " BFS " selects the breadth-first walk.
        std::string chosen = ascii_lowercase(tokens::trim_unicode_white_space(order));
        if (chosen == "dfs") return walk_list<traversal::PreOrderWalk>(self);
        if (chosen == "bfs") return walk_list<traversal::BreadthFirstWalk>(self);
        // The message quotes the order as the caller wrote it, not the normalised form. If the str
        // cannot be made, its own exception is already set, so returning null is right in both
        // cases.
        Ref text = Ref::steal(text_object(order));
        if (text) PyErr_Format(PyExc_ValueError, "Unsupported walk order: %U", text.get());
        return nullptr;
      },
      nullptr);
}

// F is a template argument so that one helper serves the functions whose parameters differ from
// PyCFunction. Nothing ties the cast to the flags: each entry below must name the METH_ flags that
// fit its function.
template <auto F>
PyCFunction as_method() {
  return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(F));
}

}  // namespace

void add_navigation_members(MemberBuilder& b) {
  // The null after each getter is the setter slot, which makes these attributes read-only. Entries
  // must be added before build_expression_type appends the null terminators and takes the tables'
  // addresses, since a later push_back could move the arrays.
  b.getters.push_back({"tree_depth", get_tree_depth, nullptr, nullptr, nullptr});
  b.getters.push_back({"this", get_this, nullptr, "The primary child (left operand, inner expression), or None.", nullptr});
  b.getters.push_back({"expression", get_expression, nullptr, "The secondary child (right operand), or None.", nullptr});
  b.getters.push_back({"expressions", get_expressions, nullptr, "The list children (projection, arguments, ...).", nullptr});
  b.getters.push_back({"name", get_name, nullptr, "Returns the name of this expression.", nullptr});
  b.getters.push_back({"alias", get_alias, nullptr, "Returns the alias of this expression.", nullptr});
  b.getters.push_back(
      {"alias_or_name", get_alias_or_name, nullptr, "Returns alias if non-empty, otherwise name.", nullptr});
  b.getters.push_back({"output_name", get_output_name, nullptr,
                       "Returns the output name (what a column shows up as in SELECT).", nullptr});
  b.getters.push_back({"comments", get_comments, nullptr, "Returns comments attached to this expression.", nullptr});
  b.getters.push_back(
      {"type_", get_type, nullptr, "Returns the inferred type as a DataType Expression, if present.", nullptr});
  b.getters.push_back({"is_string", get_is_string, nullptr, nullptr, nullptr});
  b.getters.push_back({"is_number", get_is_number, nullptr, nullptr, nullptr});
  b.getters.push_back({"is_int", get_is_int, nullptr, nullptr, nullptr});
  b.getters.push_back({"is_star", get_is_star, nullptr, nullptr, nullptr});
  b.getters.push_back({"parent", get_parent, nullptr, nullptr, nullptr});
  b.getters.push_back({"depth", get_depth, nullptr, nullptr, nullptr});
  b.getters.push_back({"parent_select", get_parent_select, nullptr, nullptr, nullptr});

  // Python reads the text up to "--" and the blank line as the method's signature and the rest as
  // its docstring, so that layout has to be kept.
  b.methods.push_back({"is_leaf", method_is_leaf, METH_NOARGS, "is_leaf($self)\n--\n\n"});
  b.methods.push_back({"root", method_root, METH_NOARGS, "root($self)\n--\n\n"});
  b.methods.push_back({"find_ancestor", as_method<method_find_ancestor>(), METH_FASTCALL,
                       "find_ancestor($self, *types)\n--\n\n"});
  b.methods.push_back({"children", method_children, METH_NOARGS, "children($self)\n--\n\n"});
  b.methods.push_back({"walk", as_method<method_walk>(), METH_FASTCALL | METH_KEYWORDS,
                       "walk($self, order=\"dfs\")\n--\n\n"});
  // Without METH_KEYWORDS the interpreter itself turns down keyword arguments, so method_find sees
  // positional ones only.
  b.methods.push_back({"find", as_method<method_find>(), METH_FASTCALL, "find($self, *types)\n--\n\n"});
  b.methods.push_back({"find_all", as_method<method_find_all>(), METH_FASTCALL, "find_all($self, *types)\n--\n\n"});
  b.methods.push_back({"unnest", method_unnest, METH_NOARGS, "unnest($self)\n--\n\nUnwrap nested Paren expressions."});
  b.methods.push_back({"unalias", method_unalias, METH_NOARGS, "unalias($self)\n--\n\nUnwrap Alias expression."});
  b.methods.push_back({"flatten", method_flatten, METH_NOARGS,
                       "flatten($self)\n--\n\nFlatten same-variant chains (e.g., And(And(a,b),c) → [a,b,c])."});
  b.methods.push_back({"iter_expressions", method_children, METH_NOARGS,
                       "iter_expressions($self)\n--\n\nAlias of children(): the direct child nodes, as a list."});
}

}  // namespace trelvane::py
