// The operator and predicate members of `Expression` and its number slots: each builds one
// node from a deep copy of the receiver and at most a few more values, under "generic".
#include <array>
#include <string>

#include "args.h"
#include "builder_inputs.h"
#include "errors.h"
#include "expression_object.h"
#include "guard.h"
#include "members.h"

namespace trelvane::py {
namespace {

namespace in = builder::input;
using builder::BuilderBinaryOp;
using builder::BuilderUnaryOp;
using builder::make_input;

// Takes the root by value, so a caller hands over the whole tree it has just built. The
// std::nullopt is the same for every operator, which leaves no member of this file a way to vary
// it.
PyObject* run(builder::BuilderInput root) { return run_builder(std::move(root), std::nullopt); }

// The receiver always becomes the left operand and `other` the right, so node.lt(5) gives
// Binary{Lt, node, 5}. Both callers, binary_method and binary_slot, already run this inside
// builder_call, so it adds no guard of its own.
PyObject* apply_binary_builder_op(PyObject* self, BuilderBinaryOp op, PyObject* other, TextMode mode) {
  builder::BuilderInput left = receiver_input(self);
  auto right = builder_input_from_python(other, mode);
  // Returning null tells the interpreter that an exception is pending, so this relies on the
  // conversion having set one. The copy in `left` is released by its destructor.
  if (!right) return nullptr;
  return run(make_input(in::Binary{op, builder::box(std::move(left)), builder::box(std::move(*right))}));
}

// There is no second value to convert, so unlike the binary form this has no failure branch before
// run.
PyObject* apply_unary_builder_op(PyObject* self, BuilderUnaryOp op) {
  return run(make_input(in::Unary{op, builder::box(receiver_input(self))}));
}

// eq, lt, like, and_, ... : one argument.
template <class Signature, BuilderBinaryOp Op, TextMode Mode>
PyObject* binary_method(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  // The return type is spelled out because the body returns both nullptr and a PyObject*, from
  // which a lambda cannot deduce one type.
  return builder_call([&]() -> PyObject* {
    ArgumentReader r(Signature::parameters, args, nargs, kwnames);
    PyObject* other = nullptr;
    // The name comes from the signature because this template serves methods that call their
    // argument `other` and others that call it `pattern`. Entry 0 must therefore be that argument
    // and not $self. The test of bound() comes first so that nothing is read after a failed
    // binding.
    if (!r.bound() || !r.object(Signature::parameters.parameters[0].name, other)) return nullptr;
    return apply_binary_builder_op(self, Op, other, Mode);
  });
}

template <class Signature, BuilderUnaryOp Op>
PyObject* unary_method(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return builder_call([&]() -> PyObject* {
    ArgumentReader r(Signature::parameters, args, nargs, kwnames);
    // No argument is read afterwards, yet the binding is still checked, as this is the only place
    // where a call such as node.is_null(1) can be turned down.
    if (!r.bound()) return nullptr;
    return apply_unary_builder_op(self, Op);
  });
}

template <class Signature, bool Desc>
PyObject* ordering_method(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return builder_call([&]() -> PyObject* {
    ArgumentReader r(Signature::parameters, args, nargs, kwnames);
    if (!r.bound()) return nullptr;
    // asc and desc share this body and differ only in the flag: false for asc, true for desc.
    return run(make_input(in::Ordered{builder::box(receiver_input(self)), Desc}));
  });
}

using BetweenSignature = MethodSignature<"between($self, low, high)">;
PyObject* method_between(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return builder_call([&]() -> PyObject* {
    ArgumentReader r(BetweenSignature::parameters, args, nargs, kwnames);
    PyObject *low = nullptr, *high = nullptr;
    // The names must match those in BetweenSignature, as they are looked up by text.
    if (!r.bound() || !r.object("low", low) || !r.object("high", high)) return nullptr;
    builder::BuilderInput operand = receiver_input(self);
    // `low` is converted completely before `high`, so if both are unusable the error raised is the
    // one for `low`. The bounds keep the order given: x.between(9, 1) builds Between{x, 9, 1}
    // without swapping.
    auto l = builder_input_from_python(low, TextMode::Literal);
    if (!l) return nullptr;
    auto h = builder_input_from_python(high, TextMode::Literal);
    if (!h) return nullptr;
    return run(make_input(in::Between{builder::box(std::move(operand)), builder::box(std::move(*l)),
                                      builder::box(std::move(*h))}));
  });
}

template <class Signature, bool Negated>
PyObject* in_method(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return builder_call([&]() -> PyObject* {
    ArgumentReader r(Signature::parameters, args, nargs, kwnames);
    if (!r.bound()) return nullptr;
    // The negation is a field of the node and not a Not wrapped around it: x.isin(1, 2) and
    // x.not_in(1, 2) take the same path and differ only in this last value. The list starts empty
    // and is filled in place by the next statement.
    in::In node{builder::box(receiver_input(self)), {}, Negated};
    if (!builder_inputs_from_args(r.varargs(), TextMode::Literal, node.list)) return nullptr;
    return run(make_input(std::move(node)));
  });
}

using AsSignature = MethodSignature<"as_($self, alias)">;
PyObject* method_as(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return builder_call([&]() -> PyObject* {
    ArgumentReader r(AsSignature::parameters, args, nargs, kwnames);
    std::string_view alias;
    if (!r.bound() || !r.text("alias", alias)) return nullptr;
    // `alias` is only a view of the argument's text, so the node gets its own std::string and does
    // not depend on the Python object staying alive.
    return run(make_input(in::Alias{builder::box(receiver_input(self)), std::string(alias)}));
  });
}

using CastSignature = MethodSignature<"cast($self, to)">;
PyObject* method_cast(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return builder_call([&]() -> PyObject* {
    ArgumentReader r(CastSignature::parameters, args, nargs, kwnames);
    std::string_view to;
    if (!r.bound() || !r.text("to", to)) return nullptr;
    // The target type is stored as the text given; this method does not parse or check it. It is
    // copied out of the view for the same reason as the alias.
    return run(make_input(in::Cast{builder::box(receiver_input(self)), std::string(to)}));
  });
}

// The number slots: a node object on the left builds; anything else leaves the operation to
// Python (so 1 + node is Python's TypeError).
template <BuilderBinaryOp Op>
PyObject* binary_slot(PyObject* left, PyObject* right) {
  // Python passes the operands in source order, so for 1 + node this slot is called with 1 on the
  // left. A false answer may also come from a check that failed with an exception, and that
  // exception has to be passed on: returning NotImplemented while one is set would break the
  // interpreter's calling rules.
  if (!is_expression(left)) {
    if (PyErr_Occurred()) return nullptr;
    Py_RETURN_NOTIMPLEMENTED;
  }
  // The right side is read as Literal for every operator, including &, | and ^, whereas and_, or_
  // and xor pass TextMode::Sql. A str operand is thus handled under a different mode in node & "a"
  // than in node.and_("a").
  return builder_call([&] { return apply_binary_builder_op(left, Op, right, TextMode::Literal); });
}

// The interpreter calls a unary slot only through the operand's own type, so no is_expression test
// is needed here.
template <BuilderUnaryOp Op>
PyObject* unary_slot(PyObject* self) {
  return builder_call([&] { return apply_unary_builder_op(self, Op); });
}

using EqSignature = MethodSignature<"eq($self, other)">;
using NeqSignature = MethodSignature<"neq($self, other)">;
using LtSignature = MethodSignature<"lt($self, other)">;
using LteSignature = MethodSignature<"lte($self, other)">;
using GtSignature = MethodSignature<"gt($self, other)">;
using GteSignature = MethodSignature<"gte($self, other)">;
using AndSignature = MethodSignature<"and_($self, other)">;
using OrSignature = MethodSignature<"or_($self, other)">;
using XorSignature = MethodSignature<"xor($self, other)">;
using IsSignature = MethodSignature<"is_($self, other)">;
using LikeSignature = MethodSignature<"like($self, pattern)">;
using ILikeSignature = MethodSignature<"ilike($self, pattern)">;
using RLikeSignature = MethodSignature<"rlike($self, pattern)">;
using IsinSignature = MethodSignature<"isin($self, *expressions)">;
using NotInSignature = MethodSignature<"not_in($self, *expressions)">;
using NotSignature = MethodSignature<"not_($self)">;
using IsNullSignature = MethodSignature<"is_null($self)">;
using IsNotNullSignature = MethodSignature<"is_not_null($self)">;
using AscSignature = MethodSignature<"asc($self)">;
using DescSignature = MethodSignature<"desc($self)">;

// One Signature feeds both the table entry and the function that reads the arguments, so the two
// cannot drift apart. Mode is Literal unless an entry says otherwise.
template <class Signature, BuilderBinaryOp Op, TextMode Mode = TextMode::Literal>
PyMethodDef binary_entry(const char* name) {
  return method_entry<Signature>(name, binary_method<Signature, Op, Mode>);
}

}  // namespace

void add_operator_members(MemberBuilder& b) {
  // Entries are appended, so whatever the builder already holds stays. The arithmetic operators
  // have no named method in this list and are reached through the slots below.
  b.methods.insert(b.methods.end(), {
      binary_entry<EqSignature, BuilderBinaryOp::Eq>("eq"),
      binary_entry<NeqSignature, BuilderBinaryOp::Neq>("neq"),
      binary_entry<LtSignature, BuilderBinaryOp::Lt>("lt"),
      binary_entry<LteSignature, BuilderBinaryOp::Lte>("lte"),
      binary_entry<GtSignature, BuilderBinaryOp::Gt>("gt"),
      binary_entry<GteSignature, BuilderBinaryOp::Gte>("gte"),
      binary_entry<AndSignature, BuilderBinaryOp::And, TextMode::Sql>("and_"),
      binary_entry<OrSignature, BuilderBinaryOp::Or, TextMode::Sql>("or_"),
      binary_entry<XorSignature, BuilderBinaryOp::Xor, TextMode::Sql>("xor"),
      binary_entry<IsSignature, BuilderBinaryOp::Is>("is_"),
      binary_entry<LikeSignature, BuilderBinaryOp::Like>("like"),
      binary_entry<ILikeSignature, BuilderBinaryOp::ILike>("ilike"),
      binary_entry<RLikeSignature, BuilderBinaryOp::RLike>("rlike"),
      method_entry<BetweenSignature>("between", method_between),
      method_entry<IsinSignature>("isin", in_method<IsinSignature, false>),
      method_entry<NotInSignature>("not_in", in_method<NotInSignature, true>),
      method_entry<AsSignature>("as_", method_as),
      method_entry<CastSignature>("cast", method_cast),
      method_entry<NotSignature>("not_", unary_method<NotSignature, BuilderUnaryOp::Not>),
      method_entry<IsNullSignature>("is_null", unary_method<IsNullSignature, BuilderUnaryOp::IsNull>),
      method_entry<IsNotNullSignature>("is_not_null", unary_method<IsNotNullSignature, BuilderUnaryOp::IsNotNull>),
      method_entry<AscSignature>("asc", ordering_method<AscSignature, false>),
      method_entry<DescSignature>("desc", ordering_method<DescSignature, true>),
  });
  // Taking `fn` by value turns each function template instance into a plain pointer, which the
  // slot table stores as void*. The cast erases the signature, so the compiler cannot catch a
  // unary function paired with a binary slot id; the pairs below must be matched by hand.
  auto slot = [&](int id, auto fn) { b.slots.push_back({id, reinterpret_cast<void*>(fn)}); };
  // ~node builds the same Not node as node.not_().
  slot(Py_nb_invert, unary_slot<BuilderUnaryOp::Not>);
  slot(Py_nb_negative, unary_slot<BuilderUnaryOp::Neg>);
  slot(Py_nb_add, binary_slot<BuilderBinaryOp::Add>);
  slot(Py_nb_subtract, binary_slot<BuilderBinaryOp::Sub>);
  slot(Py_nb_multiply, binary_slot<BuilderBinaryOp::Mul>);
  slot(Py_nb_remainder, binary_slot<BuilderBinaryOp::Mod>);
  slot(Py_nb_and, binary_slot<BuilderBinaryOp::And>);
  slot(Py_nb_or, binary_slot<BuilderBinaryOp::Or>);
  slot(Py_nb_xor, binary_slot<BuilderBinaryOp::Xor>);
  slot(Py_nb_true_divide, binary_slot<BuilderBinaryOp::Div>);
}

}  // namespace trelvane::py
