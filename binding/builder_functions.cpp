// The module's builder functions: each turns its arguments into one builder plan, runs it
// with the interpreter lock held (builder work is short) and returns the tree as a new node
// object. Inputs are never changed: node objects passed in are copied.
#include <string>

#include "args.h"
#include "builder/builtins.h"
#include "builder_inputs.h"
#include "errors.h"
#include "functions.h"
#include "guard.h"

namespace trelvane::py {
namespace {

namespace in = builder::input;
using builder::BuilderInput;
using builder::InputList;
using builder::make_input;
using OptText = std::optional<std::string_view>;

// One value converted by `mode` is the root, or is made part of it by `wrap`.
PyObject* build_around(PyObject* value, TextMode mode, OptText dialect) {
  // Conversion can fail and leave no value, so the result is tested before it is dereferenced.
  // Null is returned without raising here, which leaves the Python exception to the converter.
  auto input = builder_input_from_python(value, mode);
  return input ? run_builder(std::move(*input), dialect) : nullptr;
}

// This overload calls `wrap` only after the value has converted. `wrap` receives the boxed operand
// and must return the BuilderInput that becomes the root: `not_(x)` passes a lambda that puts x
// under a Not node, so the tree run is Not(x) rather than x.
template <class Wrap>
PyObject* build_around(PyObject* value, TextMode mode, OptText dialect, Wrap&& wrap) {
  auto input = builder_input_from_python(value, mode);
  return input ? run_builder(wrap(builder::box(std::move(*input))), dialect) : nullptr;
}

// The shared part of `and_` and `or_`: the inputs folded left-deep.
PyObject* build_connective(std::span<PyObject* const> values, builder::BuilderBinaryOp op, OptText dialect) {
  InputList inputs;
  // All values are converted before any folding, so one that fails ends the call with nothing run.
  if (!builder_inputs_from_args(values, TextMode::Sql, inputs)) return nullptr;
  // `and_()` with no arguments ends here with a ValueError. The test must come before the fold,
  // because `front()` on an empty list is undefined.
  if (inputs.empty()) return raise_error(PyExc_ValueError, "at least one expression is required");
  BuilderInput accumulated = std::move(inputs.front());
  // For inputs a, b, c the accumulator goes from a to Op(a, b) to Op(Op(a, b), c). A single input
  // skips the loop and is returned without a connective around it. The old accumulator is moved
  // into the new node's left side before the assignment refills it, so the moved-from value is
  // never read.
  for (std::size_t i = 1; i < inputs.size(); ++i)
    accumulated = make_input(in::Binary{op, builder::box(std::move(accumulated)), builder::box(std::move(inputs[i]))});
  return run_builder(std::move(accumulated), dialect);
}

// `Step` appears in no function parameter, so callers must name it explicitly. It has to be a type
// that can be brace-initialised from the right-hand input and the `distinct` flag.
template <class Step>
PyObject* build_set_operation(PyObject* left, PyObject* right, bool distinct, OptText dialect) {
  // The left side is converted first and a failure returns at once, so when both sides are bad the
  // error raised is the left one's and the right is not looked at.
  auto l = builder_input_from_python(left, TextMode::Sql);
  if (!l) return nullptr;
  auto r = builder_input_from_python(right, TextMode::Sql);
  if (!r) return nullptr;
  // The left query is the plan's starting value and the right one arrives as its single step. The
  // two sides are therefore not symmetric, which matters for `except_`, where swapping them
  // changes the result.
  builder::BuilderPlan plan{std::move(*l), {}};
  plan.steps.push_back(Step{std::move(*r), distinct});
  return run_plan(std::move(plan), dialect);
}

// The table and name are joined into one dotted text instead of being passed separately: name "id"
// with table "t" gives "t.id", and without a table just "id". Nothing is quoted or escaped here,
// so a dot already inside either part goes through as it is.
PyObject* build_column_reference(std::string_view name, OptText table) {
  std::string text = table ? std::string(*table) + "." + std::string(name) : std::string(name);
  // Neither signature that reaches this helper has a dialect parameter, so none is passed on.
  return run_builder(make_input(in::Column{std::move(text)}), std::nullopt);
}

// ---- expressions ----------------------------------------------------------------------------

using ColumnSignature = FunctionSignature<"column(name, table=None)">;
using ColSignature = FunctionSignature<"col(name, table=None)">;

// One body serves `column` and `col`. Both signatures must keep the parameters `name` and `table`
// in this order, because the reads below check those names against whichever signature is given.
template <class Signature>
PyObject* fn_column(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  // The lambda states its return type because its returns mix `nullptr` with `PyObject*`, from
  // which the compiler could not deduce a single type.
  return builder_call([&]() -> PyObject* {
    // The reader keeps a reference to the signature, not a copy. That holds because `parameters`
    // is a static constant that outlives every call.
    ArgumentReader r(Signature::parameters, args, nargs, kwnames);
    std::string_view name;
    OptText table;
    // `bound()` has to be tested first, since the reads rely on slots the constructor filled. The
    // `||` chain stops at the first failure, so the exception already set is the one the caller
    // sees.
    if (!r.bound() || !r.text("name", name) || !r.text("table", table)) return nullptr;
    return build_column_reference(name, table);
  });
}

using TableSignature = FunctionSignature<"table_(name)">;
PyObject* fn_table(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return builder_call([&]() -> PyObject* {
    ArgumentReader r(TableSignature::parameters, args, nargs, kwnames);
    std::string_view name;
    if (!r.bound() || !r.text("name", name)) return nullptr;
    // The view points into the caller's str, so the node is given its own copy of the text.
    return run_builder(make_input(in::Table{std::string(name)}), std::nullopt);
  });
}

using ConvertSignature = FunctionSignature<"convert(value, copy=False)">;
PyObject* fn_convert(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return builder_call([&]() -> PyObject* {
    ArgumentReader r(ConvertSignature::parameters, args, nargs, kwnames);
    PyObject* value = nullptr;
    bool copy = false;  // has no effect: results never share their inputs
    // `value` has no default, so a passed None is not taken as absent and goes on to the converter
    // as a real value.
    if (!r.bound() || !r.object("value", value) || !r.flag("copy", copy)) return nullptr;
    // Literal mode is what separates this from `condition`, which hands its value to the same
    // helper in Sql mode.
    return build_around(value, TextMode::Literal, std::nullopt);
  });
}

using LitSignature = FunctionSignature<"lit(value)">;
// Takes the same path as `convert`, in the same mode and without a dialect, so both give the same
// tree for the same value. Only the ignored `copy` parameter is missing.
PyObject* fn_lit(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return builder_call([&]() -> PyObject* {
    ArgumentReader r(LitSignature::parameters, args, nargs, kwnames);
    PyObject* value = nullptr;
    if (!r.bound() || !r.object("value", value)) return nullptr;
    return build_around(value, TextMode::Literal, std::nullopt);
  });
}

using ConditionSignature = FunctionSignature<"condition(expression, dialect=None, copy=True)">;
PyObject* fn_condition(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return builder_call([&]() -> PyObject* {
    ArgumentReader r(ConditionSignature::parameters, args, nargs, kwnames);
    PyObject* value = nullptr;
    OptText dialect;
    // `read_builder_options` stands for the trailing `dialect` and `copy` parameters. As reads
    // must follow the signature's order, it has to come after every other read.
    if (!r.bound() || !r.object("expression", value) || !read_builder_options(r, dialect)) return nullptr;
    return build_around(value, TextMode::Sql, dialect);
  });
}

using AndSignature = FunctionSignature<"and_(*expressions, dialect=None, copy=True, wrap=True)">;
using OrSignature = FunctionSignature<"or_(*expressions, dialect=None, copy=True, wrap=True)">;

// `Op` is a template argument because a fast-call function has no place for extra data. Each
// instance is a separate function with its operator fixed at compile time.
template <class Signature, builder::BuilderBinaryOp Op>
PyObject* fn_connective(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return builder_call([&]() -> PyObject* {
    ArgumentReader r(Signature::parameters, args, nargs, kwnames);
    OptText dialect;
    bool copy = true, wrap = true;  // `wrap` has no effect: operands are held directly
    // The options are read one by one here because `wrap` follows `copy` in the signature.
    // `check_copy` runs after all the reads, so a `wrap` of the wrong type is reported before an
    // unaccepted `copy`.
    if (!r.bound() || !r.text("dialect", dialect) || !r.flag("copy", copy) || !r.flag("wrap", wrap) ||
        !check_copy(copy))
      return nullptr;
    // The expressions come from the surplus positional arguments and not from a named read. They
    // are borrowed from the caller, which holds them for the length of the call.
    return build_connective(r.varargs(), Op, dialect);
  });
}

using NotSignature = FunctionSignature<"not_(expression, dialect=None, copy=True)">;
PyObject* fn_not(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return builder_call([&]() -> PyObject* {
    ArgumentReader r(NotSignature::parameters, args, nargs, kwnames);
    PyObject* value = nullptr;
    OptText dialect;
    if (!r.bound() || !r.object("expression", value) || !read_builder_options(r, dialect)) return nullptr;
    // The lambda captures nothing: the operand it is handed is all the Not node needs.
    return build_around(value, TextMode::Sql, dialect, [](builder::InputBox operand) {
      return make_input(in::Unary{builder::BuilderUnaryOp::Not, std::move(operand)});
    });
  });
}

using AliasSignature = FunctionSignature<"alias_(expression, alias, dialect=None, copy=True)">;
PyObject* fn_alias(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return builder_call([&]() -> PyObject* {
    ArgumentReader r(AliasSignature::parameters, args, nargs, kwnames);
    PyObject* value = nullptr;
    std::string_view alias;
    OptText dialect;
    if (!r.bound() || !r.object("expression", value) || !r.text("alias", alias) || !read_builder_options(r, dialect))
      return nullptr;
    // `alias` is captured by reference, which is sound because the helper calls the lambda before
    // it returns. The node stores a copy of the text, so it does not depend on the Python str
    // afterwards.
    return build_around(value, TextMode::Sql, dialect, [&](builder::InputBox operand) {
      return make_input(in::Alias{std::move(operand), std::string(alias)});
    });
  });
}

using FuncSignature = FunctionSignature<"func(name, *args, dialect=None, copy=True)">;
PyObject* fn_func(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return builder_call([&]() -> PyObject* {
    ArgumentReader r(FuncSignature::parameters, args, nargs, kwnames);
    std::string_view name;
    OptText dialect;
    // The first positional argument binds to `name` and the rest are surplus: `func("COALESCE", a,
    // b)` reads "COALESCE" here and leaves a and b in `varargs()`.
    if (!r.bound() || !r.text("name", name) || !read_builder_options(r, dialect))
      return nullptr;
    InputList inputs;
    // An empty list is accepted here, unlike in `and_` and `or_`, so `func("NOW")` builds a call
    // without arguments.
    if (!builder_inputs_from_args(r.varargs(), TextMode::Sql, inputs)) return nullptr;
    return run_builder(make_input(in::Function{std::string(name), std::move(inputs)}), dialect);
  });
}

using BuiltinSignature = FunctionSignature<"_builder_builtin(name, *args)">;
PyObject* fn_builtin(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return builder_call([&]() -> PyObject* {
    ArgumentReader r(BuiltinSignature::parameters, args, nargs, kwnames);
    std::string_view name;
    if (!r.bound() || !r.text("name", name)) return nullptr;
    // The name is looked up before the arguments are converted, so an unknown name raises its
    // ValueError even when an argument is also bad.
    auto code = builder::find_builtin(name);
    if (!code) return raise_error(PyExc_ValueError, "unknown builder function: " + std::string(name));
    InputList inputs;
    if (!builder_inputs_from_args(r.varargs(), TextMode::Sql, inputs)) return nullptr;
    // The node carries the code found by the lookup, not the name's text. The signature has no
    // dialect, so none is passed.
    return run_builder(make_input(in::Builtin{*code, std::move(inputs)}), std::nullopt);
  });
}

using ExtractSignature = FunctionSignature<"extract(field, expression)">;
PyObject* fn_extract(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return builder_call([&]() -> PyObject* {
    ArgumentReader r(ExtractSignature::parameters, args, nargs, kwnames);
    std::string_view field;
    PyObject* value = nullptr;
    if (!r.bound() || !r.text("field", field) || !r.object("expression", value)) return nullptr;
    // The field is plain text copied into the node, while only the expression goes through
    // conversion. `field` is captured by reference and used before this call returns.
    return build_around(value, TextMode::Sql, std::nullopt, [&](builder::InputBox operand) {
      return make_input(in::Extract{std::string(field), std::move(operand)});
    });
  });
}

using CaseSignature = FunctionSignature<"case(expression=None, dialect=None, copy=True)">;
PyObject* fn_case(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return builder_call([&]() -> PyObject* {
    ArgumentReader r(CaseSignature::parameters, args, nargs, kwnames);
    PyObject* value = nullptr;
    OptText dialect;
    if (!r.bound() || !r.object("expression", value) || !read_builder_options(r, dialect))
      return nullptr;
    in::Case start;
    // The default is None, so `case()` and `case(None)` both leave `value` null and build a Case
    // without an operand. Any other object is converted and becomes the operand.
    if (value) {
      auto operand = builder_input_from_python(value, TextMode::Sql);
      if (!operand) return nullptr;
      start.operand = builder::box(std::move(*operand));
    }
    return run_builder(make_input(std::move(start)), dialect);
  });
}

// ---- statements and set operations ----------------------------------------------------------

using SelectSignature = FunctionSignature<"select(*expressions, dialect=None, copy=True)">;
PyObject* fn_select(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return builder_call([&]() -> PyObject* {
    ArgumentReader r(SelectSignature::parameters, args, nargs, kwnames);
    OptText dialect;
    if (!r.bound() || !read_builder_options(r, dialect)) return nullptr;
    in::Select select;
    // The projections are converted straight into the node's own list. `select()` leaves that list
    // empty and is not refused here.
    if (!builder_inputs_from_args(r.varargs(), TextMode::Sql, select.projections)) return nullptr;
    return run_builder(make_input(std::move(select)), dialect);
  });
}

using FromSignature = FunctionSignature<"from_(expression, dialect=None, copy=True)">;
PyObject* fn_from(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return builder_call([&]() -> PyObject* {
    ArgumentReader r(FromSignature::parameters, args, nargs, kwnames);
    PyObject* value = nullptr;
    OptText dialect;
    if (!r.bound() || !r.object("expression", value) || !read_builder_options(r, dialect))
      return nullptr;
    // The source is converted before the plan is built, so a bad value returns without any step
    // being made.
    auto source = builder_input_from_python(value, TextMode::Sql);
    if (!source) return nullptr;
    // The plan starts from a Select without projections and adds the source as one step, whereas
    // `select` fills the node directly and uses no steps.
    builder::BuilderPlan plan{make_input(in::Select{}), {}};
    plan.steps.push_back(builder::step::From{std::move(*source)});
    return run_plan(std::move(plan), dialect);
  });
}

using UpdateSignature =
    FunctionSignature<"update(table, properties=None, where=None, from_=None, dialect=None, copy=True)">;
PyObject* fn_update(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return builder_call([&]() -> PyObject* {
    ArgumentReader r(UpdateSignature::parameters, args, nargs, kwnames);
    std::string_view table;
    PyObject *properties = nullptr, *where = nullptr;
    OptText from, dialect;
    // Every parameter is read before `properties` or `where` is converted. A `dialect` of the
    // wrong type is therefore reported ahead of a `where` that cannot be converted. `from_` is
    // read as text, so a node object passed there is a TypeError.
    if (!r.bound() || !r.text("table", table) || !r.dict("properties", properties) || !r.object("where", where) ||
        !r.text("from_", from) || !read_builder_options(r, dialect))
      return nullptr;
    in::Update update{std::string(table), {}, {}, {}};
    // `properties` is null when left out or None. The `&&` then skips the conversion and the
    // assignment list stays empty.
    if (properties && !assignments_from_dict(properties, update.assignments)) return nullptr;
    // Null means that no condition was given, so `update.where` stays empty. A condition that
    // fails to convert ends the whole call, so the statement is never built with its filter
    // silently dropped.
    if (where) {
      auto condition = builder_input_from_python(where, TextMode::Sql);
      if (!condition) return nullptr;
      update.where = builder::box(std::move(*condition));
    }
    // The test is for presence, not for content: an empty string passed as `from_` still sets the
    // field.
    if (from) update.from = std::string(*from);
    return run_builder(make_input(std::move(update)), dialect);
  });
}

using DeleteSignature = FunctionSignature<"delete(table, where=None, dialect=None, copy=True)">;
PyObject* fn_delete(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return builder_call([&]() -> PyObject* {
    ArgumentReader r(DeleteSignature::parameters, args, nargs, kwnames);
    std::string_view table;
    PyObject* where = nullptr;
    OptText dialect;
    if (!r.bound() || !r.text("table", table) || !r.object("where", where) || !read_builder_options(r, dialect))
      return nullptr;
    in::Delete del{std::string(table), {}};
    // As in `update`, a condition that fails to convert must return and not fall through, because
    // going on would build a delete without its WHERE.
    if (where) {
      auto condition = builder_input_from_python(where, TextMode::Sql);
      if (!condition) return nullptr;
      del.where = builder::box(std::move(*condition));
    }
    return run_builder(make_input(std::move(del)), dialect);
  });
}

using InsertSignature = FunctionSignature<"insert(expression, into, columns=None, dialect=None, copy=True)">;
PyObject* fn_insert(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return builder_call([&]() -> PyObject* {
    ArgumentReader r(InsertSignature::parameters, args, nargs, kwnames);
    PyObject* value = nullptr;
    std::string_view into;
    in::Insert insert;
    OptText dialect;
    // The column names are read directly into the node as owned strings, and stay empty when
    // `columns` is left out or None. This is why `insert` is declared before the reads.
    if (!r.bound() || !r.object("expression", value) || !r.text("into", into) || !r.texts("columns", insert.columns) ||
        !read_builder_options(r, dialect))
      return nullptr;
    // Conversion waits until all parameters have been read, so a wrong type for `into` or
    // `columns` is reported first.
    auto source = builder_input_from_python(value, TextMode::Sql);
    if (!source) return nullptr;
    insert.table = std::string(into);
    insert.query = builder::box(std::move(*source));
    return run_builder(make_input(std::move(insert)), dialect);
  });
}

using MergeSignature = FunctionSignature<"merge_into(target, dialect=None, copy=True)">;
PyObject* fn_merge_into(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return builder_call([&]() -> PyObject* {
    ArgumentReader r(MergeSignature::parameters, args, nargs, kwnames);
    std::string_view target;
    OptText dialect;
    if (!r.bound() || !r.text("target", target) || !read_builder_options(r, dialect))
      return nullptr;
    // The node starts with the target alone; this function takes no source and no match clauses.
    return run_builder(make_input(in::MergeInto{std::string(target)}), dialect);
  });
}

using UnionSignature = FunctionSignature<"union(left, right, distinct=True, dialect=None, copy=True)">;
using IntersectSignature = FunctionSignature<"intersect(left, right, distinct=True, dialect=None, copy=True)">;
using ExceptSignature = FunctionSignature<"except_(left, right, distinct=True, dialect=None, copy=True)">;

// Signature and Step are chosen separately, so the pairing is made only where the template is
// instantiated, in the table at the end.
template <class Signature, class Step>
PyObject* fn_set_operation(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return builder_call([&]() -> PyObject* {
    ArgumentReader r(Signature::parameters, args, nargs, kwnames);
    PyObject *left = nullptr, *right = nullptr;
    // An absent value leaves the variable unchanged, and the binder does not turn the signature's
    // default text into a bool. This `true` must therefore agree with `distinct=True` in all three
    // signatures. `union(a, b)` makes a step holding b and true, `union(a, b, False)` one holding
    // b and false.
    bool distinct = true;
    OptText dialect;
    if (!r.bound() || !r.object("left", left) || !r.object("right", right) || !r.flag("distinct", distinct) ||
        !read_builder_options(r, dialect))
      return nullptr;
    return build_set_operation<Step>(left, right, distinct, dialect);
  });
}

}  // namespace

// `constinit` makes the compiler reject any entry that would need code to run at start-up, so the
// table does not depend on initialisation order. The docstring pointer stays valid because `doc`
// is a static array.
constinit const ModuleFunction select_function{fn_select, SelectSignature::doc.data()};
constinit const ModuleFunction from_function{fn_from, FromSignature::doc.data()};
// The same signature type must be given to the function and to the docstring; otherwise Python
// would show one parameter list while the binder applied another.
constinit const ModuleFunction column_function{fn_column<ColumnSignature>, ColumnSignature::doc.data()};
constinit const ModuleFunction col_function{fn_column<ColSignature>, ColSignature::doc.data()};
constinit const ModuleFunction table_function{fn_table, TableSignature::doc.data()};
constinit const ModuleFunction convert_function{fn_convert, ConvertSignature::doc.data()};
// As an example of the stored docstring, "lit(value)" has 10 characters, the tail adds 5 and the
// terminating zero 1, so the array holds 16 bytes.
constinit const ModuleFunction lit_function{fn_lit, LitSignature::doc.data()};
constinit const ModuleFunction condition_function{fn_condition, ConditionSignature::doc.data()};
// The signature and the operator are independent template arguments. A mismatched pair would still
// compile and would build the wrong connective under this name.
constinit const ModuleFunction and_function{fn_connective<AndSignature, builder::BuilderBinaryOp::And>,
                                            AndSignature::doc.data()};
constinit const ModuleFunction or_function{fn_connective<OrSignature, builder::BuilderBinaryOp::Or>,
                                           OrSignature::doc.data()};
constinit const ModuleFunction not_function{fn_not, NotSignature::doc.data()};
constinit const ModuleFunction alias_function{fn_alias, AliasSignature::doc.data()};
constinit const ModuleFunction func_function{fn_func, FuncSignature::doc.data()};
constinit const ModuleFunction builder_builtin_function{fn_builtin, BuiltinSignature::doc.data()};
constinit const ModuleFunction extract_function{fn_extract, ExtractSignature::doc.data()};
constinit const ModuleFunction case_function{fn_case, CaseSignature::doc.data()};
constinit const ModuleFunction update_function{fn_update, UpdateSignature::doc.data()};
constinit const ModuleFunction delete_function{fn_delete, DeleteSignature::doc.data()};
constinit const ModuleFunction insert_function{fn_insert, InsertSignature::doc.data()};
constinit const ModuleFunction merge_into_function{fn_merge_into, MergeSignature::doc.data()};
// The three set operations have identical parameters, so the compiler cannot notice a step type
// paired with another operation's signature.
constinit const ModuleFunction union_function{fn_set_operation<UnionSignature, builder::step::Union>,
                                              UnionSignature::doc.data()};
constinit const ModuleFunction intersect_function{fn_set_operation<IntersectSignature, builder::step::Intersect>,
                                                  IntersectSignature::doc.data()};
constinit const ModuleFunction except_function{fn_set_operation<ExceptSignature, builder::step::Except>,
                                               ExceptSignature::doc.data()};

}  // namespace trelvane::py
