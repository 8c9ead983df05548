// The chain methods of `Expression`: each turns its arguments into one builder step and runs
// it through `run_chain_method` on a deep copy of the receiver, so the receiver never changes
// and calls chain. Methods without a dialect argument run under "generic".
#include <array>
#include <string>

#include "args.h"
#include "builder_inputs.h"
#include "core/text_case.h"
#include "errors.h"
#include "guard.h"
#include "members.h"

namespace trelvane::py {
namespace {

namespace st = builder::step;
using builder::BuilderInput;
using builder::InputList;
using OptText = std::optional<std::string_view>;

// An optional input: None or absent is none.
bool optional_input(PyObject* value, TextMode mode, builder::InputBox& out) {
  // Null succeeds and leaves `out` as the caller made it, so an empty box in a step means that the
  // clause was not given.
  if (!value) return true;
  auto input = builder_input_from_python(value, mode);
  if (!input) return false;
  out = builder::box(std::move(*input));
  return true;
}

// Copies the text, because a step owns its strings while the view belongs to the argument. An
// empty text stays present: "" gives an optional holding an empty string, not an absent one.
std::optional<std::string> owned(OptText text) { return text ? std::optional<std::string>(*text) : std::nullopt; }

// ---- query clauses -------------------------------------------------------------------------

// select, where, group_by, having, order_by, sort_by, qualify: positional inputs as SQL text.
template <class Signature, class Step>
PyObject* list_method(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  // The whole body runs inside builder_call, conversions included: the nodes they copy end up in
  // the result, and run_plan relies on them being counted.
  return builder_call([&]() -> PyObject* {
    // Parameters are bound by the same signature type that gives method_entry its docstring, so
    // the names read below must be the names in that signature.
    ArgumentReader r(Signature::parameters, args, nargs, kwnames);
    Step step;
    OptText dialect;
    bool copy = true;
    // Flags and dialect are read before the positional inputs, so a bad option is reported before
    // a conversion can run any Python code. The chain stops at the first failure, whose exception
    // is the one raised. With no positional inputs, `items` gains nothing and the step still runs.
    if (!r.bound() || !r.flag("append", step.append) || !read_dialect_and_copy(r, dialect, copy) ||
        !builder_inputs_from_args(r.varargs(), TextMode::Sql, step.items))
      return nullptr;
    // copy=False is refused in here, after the inputs were converted, so an unsupported input is
    // reported first when both are wrong. read_builder_options does it the other way round for
    // module functions.
    return run_chain_method(self, std::move(step), dialect, copy);
  });
}

// from_ (SQL text), limit and offset (literals): one input.
template <class Signature, class Step, TextMode Mode>
PyObject* single_method(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  // Mode decides what a str means: from_("t") parses t as SQL, while limit("10") makes a string
  // literal and limit(10) an integer. Other kinds of value are converted alike in both modes.
  return builder_call([&]() -> PyObject* {
    ArgumentReader r(Signature::parameters, args, nargs, kwnames);
    PyObject* value = nullptr;
    OptText dialect;
    bool copy = true;
    if (!r.bound() || !r.object("expression", value) || !read_dialect_and_copy(r, dialect, copy))
      return nullptr;
    auto input = builder_input_from_python(value, Mode);
    if (!input) return nullptr;
    return run_chain_method(self, Step{std::move(*input)}, dialect, copy);
  });
}

// Shared by union, intersect and except_. The argument becomes a tree of its own before the
// receiver is read, so q.union(q) works on two separate trees.
template <class Signature, class Step>
PyObject* set_operation_method(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return builder_call([&]() -> PyObject* {
    ArgumentReader r(Signature::parameters, args, nargs, kwnames);
    PyObject* value = nullptr;
    bool distinct = true, copy = true;
    OptText dialect;
    if (!r.bound() || !r.object("expression", value) || !r.flag("distinct", distinct) || !r.text("dialect", dialect) ||
        !r.flag("copy", copy))
      return nullptr;
    auto right = builder_input_from_python(value, TextMode::Sql);
    if (!right) return nullptr;
    return run_chain_method(self, Step{std::move(*right), distinct}, dialect, copy);
  });
}

// A spelling that join_kind accepts; `text` must be trimmed and lower-case, since the text
// compared with it has been through both.
struct JoinName {
  std::string_view text;
  builder::BuilderJoinKind kind;
};

// The empty entry serves a join_type left at its default and makes it an inner join. Words are
// separated by one space and compared whole, so "left-outer" is not found. The size is written
// out: 4 spellings each for inner, left, right and full and 2 for cross make 18, and a new one
// must raise it.
constexpr std::array<JoinName, 18> kJoinNames{{
    {"", builder::BuilderJoinKind::Inner},
    {"join", builder::BuilderJoinKind::Inner},
    {"inner", builder::BuilderJoinKind::Inner},
    {"inner join", builder::BuilderJoinKind::Inner},
    {"left", builder::BuilderJoinKind::Left},
    {"left join", builder::BuilderJoinKind::Left},
    {"left outer", builder::BuilderJoinKind::Left},
    {"left outer join", builder::BuilderJoinKind::Left},
    {"right", builder::BuilderJoinKind::Right},
    {"right join", builder::BuilderJoinKind::Right},
    {"right outer", builder::BuilderJoinKind::Right},
    {"right outer join", builder::BuilderJoinKind::Right},
    {"full", builder::BuilderJoinKind::Full},
    {"full join", builder::BuilderJoinKind::Full},
    {"full outer", builder::BuilderJoinKind::Full},
    {"full outer join", builder::BuilderJoinKind::Full},
    {"cross", builder::BuilderJoinKind::Cross},
    {"cross join", builder::BuilderJoinKind::Cross},
}};

// The join kind of a `join_type` text, trimmed of white space (as str.strip does) and
// lower-cased; ValueError "unsupported join type: {}" with the text as given.
std::optional<builder::BuilderJoinKind> join_kind(std::string_view text) {
  // Python's own strip does the trimming, because it also knows white space beyond ASCII. A null
  // from one step passes through the next without a call, so the single test of `data` covers all
  // three and keeps the first exception.
  Ref given = Ref::steal(PyUnicode_FromStringAndSize(text.data(), static_cast<Py_ssize_t>(text.size())));
  Ref stripped = Ref::steal(given ? PyObject_CallMethod(given.get(), "strip", nullptr) : nullptr);
  Py_ssize_t size = 0;
  const char* data = stripped ? PyUnicode_AsUTF8AndSize(stripped.get(), &size) : nullptr;
  if (!data) return std::nullopt;
  // Copied into a string of its own while `stripped` still holds the bytes. " LEFT Outer " becomes
  // "left outer" and selects Left; a text of blanks becomes "" and selects Inner.
  const std::string key = ascii_lowercase(std::string_view(data, static_cast<std::size_t>(size)));
  for (const JoinName& name : kJoinNames)
    if (name.text == key) return name.kind;
  raise_error(PyExc_ValueError, "unsupported join type: " + std::string(text));
  return std::nullopt;
}

using JoinSignature = MethodSignature<"join($self, expression, on=None, join_type=\"\", dialect=None, copy=True)">;
// Builds a join step from a source, an optional condition and a kind looked up by name. An `on`
// given with a cross join is not refused here; it goes into the step as with the other kinds.
PyObject* method_join(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return builder_call([&]() -> PyObject* {
    ArgumentReader r(JoinSignature::parameters, args, nargs, kwnames);
    PyObject *value = nullptr, *on = nullptr;
    std::string_view join_type;
    OptText dialect;
    bool copy = true;
    if (!r.bound() || !r.object("expression", value) || !r.object("on", on) || !r.text("join_type", join_type) ||
        !read_dialect_and_copy(r, dialect, copy))
      return nullptr;
    auto source = builder_input_from_python(value, TextMode::Sql);
    if (!source) return nullptr;
    // The kind is overwritten below once join_kind has answered. That lookup comes last, so a bad
    // source or condition is reported before a bad join_type.
    st::Join step{std::move(*source), {}, builder::BuilderJoinKind::Inner};
    if (!optional_input(on, TextMode::Sql, step.on)) return nullptr;
    auto kind = join_kind(join_type);
    if (!kind) return nullptr;
    step.kind = *kind;
    return run_chain_method(self, std::move(step), dialect, copy);
  });
}

using LateralViewSignature = MethodSignature<
    "lateral_view($self, expression, table_alias=None, column_aliases=None, outer=False, dialect=None, copy=True)">;
// Just `expression` is converted as a builder input; the aliases are names that go into the step
// as text without being parsed here. Absent column aliases leave an empty list, an absent table
// alias an empty optional.
PyObject* method_lateral_view(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return builder_call([&]() -> PyObject* {
    ArgumentReader r(LateralViewSignature::parameters, args, nargs, kwnames);
    PyObject* value = nullptr;
    OptText table_alias, dialect;
    std::vector<std::string> column_aliases;
    bool outer = false, copy = true;
    if (!r.bound() || !r.object("expression", value) || !r.text("table_alias", table_alias) ||
        !r.texts("column_aliases", column_aliases) || !r.flag("outer", outer) || !r.text("dialect", dialect) ||
        !r.flag("copy", copy))
      return nullptr;
    auto operand = builder_input_from_python(value, TextMode::Sql);
    if (!operand) return nullptr;
    return run_chain_method(self, st::LateralView{std::move(*operand), owned(table_alias), std::move(column_aliases), outer},
                            dialect, copy);
  });
}

using WindowSignature =
    MethodSignature<"window($self, name, partition_by=None, order_by=None, dialect=None, copy=True)">;
// The name goes into the step as text, while the entries of both tuples are converted with str as
// SQL. A null tuple counts as no entries in builder_inputs_from_tuple, so window("w") gives a step
// with a name and two empty lists.
PyObject* method_window(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return builder_call([&]() -> PyObject* {
    ArgumentReader r(WindowSignature::parameters, args, nargs, kwnames);
    std::string_view name;
    PyObject *partition_by = nullptr, *order_by = nullptr;
    OptText dialect;
    bool copy = true;
    if (!r.bound() || !r.text("name", name) || !r.tuple("partition_by", partition_by) ||
        !r.tuple("order_by", order_by) || !read_dialect_and_copy(r, dialect, copy))
      return nullptr;
    st::Window step{std::string(name), {}, {}};
    // partition_by is converted first; if it fails, order_by is not touched.
    if (!builder_inputs_from_tuple(partition_by, TextMode::Sql, step.partition_by) ||
        !builder_inputs_from_tuple(order_by, TextMode::Sql, step.order_by))
      return nullptr;
    return run_chain_method(self, std::move(step), dialect, copy);
  });
}

using DistinctSignature = MethodSignature<"distinct($self, distinct=True, copy=True)">;
// Without a dialect parameter there is nothing to pass on: std::nullopt makes run_plan use
// "generic". distinct(False) still runs a step, one that carries false.
PyObject* method_distinct(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return builder_call([&]() -> PyObject* {
    ArgumentReader r(DistinctSignature::parameters, args, nargs, kwnames);
    bool distinct = true, copy = true;
    if (!r.bound() || !r.flag("distinct", distinct) || !r.flag("copy", copy)) return nullptr;
    return run_chain_method(self, st::Distinct{distinct}, std::nullopt, copy);
  });
}

using ForUpdateSignature = MethodSignature<"for_update($self, copy=True)">;
using ForShareSignature = MethodSignature<"for_share($self, copy=True)">;
// Share is fixed when the template is instantiated: false for for_update, true for for_share. The
// two signatures differ just in the method name, which is why each is passed in alongside the
// flag.
template <class Signature, bool Share>
PyObject* method_lock(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return builder_call([&]() -> PyObject* {
    ArgumentReader r(Signature::parameters, args, nargs, kwnames);
    bool copy = true;
    if (!r.bound() || !r.flag("copy", copy)) return nullptr;
    return run_chain_method(self, st::Lock{Share}, std::nullopt, copy);
  });
}

using HintSignature = MethodSignature<"hint($self, text, copy=True)">;
// The hint does not go through builder_input_from_python, so it is neither parsed as SQL nor made
// a string literal at this point; the step gets its own copy of the text.
PyObject* method_hint(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return builder_call([&]() -> PyObject* {
    ArgumentReader r(HintSignature::parameters, args, nargs, kwnames);
    std::string_view text;
    bool copy = true;
    if (!r.bound() || !r.text("text", text) || !r.flag("copy", copy)) return nullptr;
    return run_chain_method(self, st::Hint{std::string(text)}, std::nullopt, copy);
  });
}

using SubquerySignature = MethodSignature<"subquery($self, alias=None, copy=True)">;
// The plan's root is the receiver, so the step carries nothing but the alias. subquery() gives it
// none, whereas subquery("") hands over an empty one.
PyObject* method_subquery(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return builder_call([&]() -> PyObject* {
    ArgumentReader r(SubquerySignature::parameters, args, nargs, kwnames);
    OptText alias;
    bool copy = true;
    if (!r.bound() || !r.text("alias", alias) || !r.flag("copy", copy)) return nullptr;
    return run_chain_method(self, st::Subquery{owned(alias)}, std::nullopt, copy);
  });
}

// ---- DML and CASE ---------------------------------------------------------------------------

using CtasSignature = MethodSignature<"ctas($self, table, replace=False, temporary=False, copy=True)">;
// `table` is handed over as text and is not parsed here. In the step `replace` comes before
// `temporary`; both are bool, so swapping them would compile and silently change the statement.
PyObject* method_ctas(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return builder_call([&]() -> PyObject* {
    ArgumentReader r(CtasSignature::parameters, args, nargs, kwnames);
    std::string_view table;
    bool replace = false, temporary = false, copy = true;
    if (!r.bound() || !r.text("table", table) || !r.flag("replace", replace) || !r.flag("temporary", temporary) ||
        !r.flag("copy", copy))
      return nullptr;
    return run_chain_method(self, st::Ctas{std::string(table), replace, temporary}, std::nullopt, copy);
  });
}

using WhenSignature = MethodSignature<"when($self, condition, result, dialect=None, copy=True)">;
// A str is SQL in both arguments, which matters most for the result: when("x > 1", "y") gives the
// expression y, and a string needs its own quotes, "'y'". Whether the receiver can take a branch
// is not tested here.
PyObject* method_when(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return builder_call([&]() -> PyObject* {
    ArgumentReader r(WhenSignature::parameters, args, nargs, kwnames);
    PyObject *condition = nullptr, *result = nullptr;
    OptText dialect;
    bool copy = true;
    if (!r.bound() || !r.object("condition", condition) || !r.object("result", result) ||
        !read_dialect_and_copy(r, dialect, copy))
      return nullptr;
    // Each input is tested before the next one is converted, so no conversion starts with an
    // exception pending.
    auto c = builder_input_from_python(condition, TextMode::Sql);
    if (!c) return nullptr;
    auto v = builder_input_from_python(result, TextMode::Sql);
    if (!v) return nullptr;
    return run_chain_method(self, st::When{std::move(*c), std::move(*v)}, dialect, copy);
  });
}

using ElseSignature = MethodSignature<"else_($self, result, dialect=None, copy=True)">;
// Treats its one input as `when` treats a result: a str is SQL, so else_("0") gives the number 0
// and not a text.
PyObject* method_else(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return builder_call([&]() -> PyObject* {
    ArgumentReader r(ElseSignature::parameters, args, nargs, kwnames);
    PyObject* result = nullptr;
    OptText dialect;
    bool copy = true;
    if (!r.bound() || !r.object("result", result) || !read_dialect_and_copy(r, dialect, copy))
      return nullptr;
    auto v = builder_input_from_python(result, TextMode::Sql);
    if (!v) return nullptr;
    return run_chain_method(self, st::Else{std::move(*v)}, dialect, copy);
  });
}

using SetSignature = MethodSignature<"set_($self, assignments, copy=True)">;
// Str values are literals here, unlike in `when`: set_({"a": "b"}) assigns the string 'b' and not
// column b. To assign an expression, pass a node object as the value. An empty dict gives a step
// with no assignments.
PyObject* method_set(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return builder_call([&]() -> PyObject* {
    ArgumentReader r(SetSignature::parameters, args, nargs, kwnames);
    PyObject* assignments = nullptr;
    bool copy = true;
    if (!r.bound() || !r.dict("assignments", assignments) || !r.flag("copy", copy)) return nullptr;
    st::Set step;
    if (!assignments_from_dict(assignments, step.assignments)) return nullptr;
    return run_chain_method(self, std::move(step), std::nullopt, copy);
  });
}

using ColumnsSignature = MethodSignature<"columns($self, columns, copy=True)">;
// The names are read straight into the step as strings; they are not made builder inputs, so they
// are not parsed here.
PyObject* method_columns(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return builder_call([&]() -> PyObject* {
    ArgumentReader r(ColumnsSignature::parameters, args, nargs, kwnames);
    st::Columns step;
    bool copy = true;
    if (!r.bound() || !r.texts("columns", step.columns) || !r.flag("copy", copy)) return nullptr;
    return run_chain_method(self, std::move(step), std::nullopt, copy);
  });
}

using ValuesSignature = MethodSignature<"values($self, *values, copy=True)">;
// One call makes one row: values(1, "a") gives a single row of two literals. A tuple is no row
// here but an unsupported input, so values((1, 2)) raises TypeError. values() with no arguments
// passes on one empty row.
PyObject* method_values(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return builder_call([&]() -> PyObject* {
    ArgumentReader r(ValuesSignature::parameters, args, nargs, kwnames);
    bool copy = true;
    if (!r.bound() || !r.flag("copy", copy)) return nullptr;
    InputList row;
    if (!builder_inputs_from_args(r.varargs(), TextMode::Literal, row)) return nullptr;
    st::Values step;
    step.rows.push_back(std::move(row));
    return run_chain_method(self, std::move(step), std::nullopt, copy);
  });
}

using QuerySignature = MethodSignature<"query($self, query, copy=True)">;
// Takes a node object or SQL text. There is no dialect parameter, so text is run under "generic";
// a query written in another dialect has to be parsed beforehand and passed as a node object.
PyObject* method_query(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return builder_call([&]() -> PyObject* {
    ArgumentReader r(QuerySignature::parameters, args, nargs, kwnames);
    PyObject* query = nullptr;
    bool copy = true;
    if (!r.bound() || !r.object("query", query) || !r.flag("copy", copy)) return nullptr;
    auto input = builder_input_from_python(query, TextMode::Sql);
    if (!input) return nullptr;
    return run_chain_method(self, st::Query{std::move(*input)}, std::nullopt, copy);
  });
}

using MergeUsingSignature = MethodSignature<"merge_using($self, source, on, dialect=None, copy=True)">;
// Source and condition are both required by the signature, so neither goes through optional_input.
// A str is SQL in both places, and a bad source is reported before a bad condition.
PyObject* method_merge_using(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return builder_call([&]() -> PyObject* {
    ArgumentReader r(MergeUsingSignature::parameters, args, nargs, kwnames);
    PyObject *source = nullptr, *on = nullptr;
    OptText dialect;
    bool copy = true;
    if (!r.bound() || !r.object("source", source) || !r.object("on", on) || !r.text("dialect", dialect) ||
        !r.flag("copy", copy))
      return nullptr;
    auto s = builder_input_from_python(source, TextMode::Sql);
    if (!s) return nullptr;
    auto o = builder_input_from_python(on, TextMode::Sql);
    if (!o) return nullptr;
    return run_chain_method(self, st::MergeUsing{std::move(*s), std::move(*o)}, dialect, copy);
  });
}

using WhenMatchedUpdateSignature =
    MethodSignature<"when_matched_update($self, assignments, condition=None, dialect=None, copy=True)">;
// Str values follow two rules in one call: in when_matched_update({"a": "x"}, condition="t.b > 1")
// the assignment takes the string 'x', while the condition is parsed as SQL.
PyObject* method_when_matched_update(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return builder_call([&]() -> PyObject* {
    ArgumentReader r(WhenMatchedUpdateSignature::parameters, args, nargs, kwnames);
    PyObject *assignments = nullptr, *condition = nullptr;
    OptText dialect;
    bool copy = true;
    if (!r.bound() || !r.dict("assignments", assignments) || !r.object("condition", condition) ||
        !read_dialect_and_copy(r, dialect, copy))
      return nullptr;
    st::WhenMatchedUpdate step;
    if (!assignments_from_dict(assignments, step.assignments) ||
        !optional_input(condition, TextMode::Sql, step.condition))
      return nullptr;
    return run_chain_method(self, std::move(step), dialect, copy);
  });
}

using WhenMatchedDeleteSignature = MethodSignature<"when_matched_delete($self, condition=None, dialect=None, copy=True)">;
// The condition is the step's whole content; when it is not given, the box stays empty and the
// step is run all the same.
PyObject* method_when_matched_delete(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return builder_call([&]() -> PyObject* {
    ArgumentReader r(WhenMatchedDeleteSignature::parameters, args, nargs, kwnames);
    PyObject* condition = nullptr;
    OptText dialect;
    bool copy = true;
    if (!r.bound() || !r.object("condition", condition) || !read_dialect_and_copy(r, dialect, copy))
      return nullptr;
    st::WhenMatchedDelete step;
    if (!optional_input(condition, TextMode::Sql, step.condition)) return nullptr;
    return run_chain_method(self, std::move(step), dialect, copy);
  });
}

using WhenNotMatchedInsertSignature =
    MethodSignature<"when_not_matched_insert($self, columns, values, condition=None, dialect=None, copy=True)">;
// Columns are plain names, str values are literals and a str condition is SQL. The number of
// columns is not compared with the number of values here; both lists go into the step as they
// came.
PyObject* method_when_not_matched_insert(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return builder_call([&]() -> PyObject* {
    ArgumentReader r(WhenNotMatchedInsertSignature::parameters, args, nargs, kwnames);
    // Made before the arguments are read, since r.texts fills `columns` in place; a failure
    // afterwards discards it with the call.
    st::WhenNotMatchedInsert step;
    PyObject *values = nullptr, *condition = nullptr;
    OptText dialect;
    bool copy = true;
    if (!r.bound() || !r.texts("columns", step.columns) || !r.tuple("values", values) ||
        !r.object("condition", condition) || !read_dialect_and_copy(r, dialect, copy))
      return nullptr;
    if (!builder_inputs_from_tuple(values, TextMode::Literal, step.values) ||
        !optional_input(condition, TextMode::Sql, step.condition))
      return nullptr;
    return run_chain_method(self, std::move(step), dialect, copy);
  });
}

using SelectSignature = MethodSignature<"select($self, *expressions, append=True, dialect=None, copy=True)">;
using WhereSignature = MethodSignature<"where($self, *expressions, append=True, dialect=None, copy=True)">;
using GroupBySignature = MethodSignature<"group_by($self, *expressions, append=True, dialect=None, copy=True)">;
using HavingSignature = MethodSignature<"having($self, *expressions, append=True, dialect=None, copy=True)">;
using OrderBySignature = MethodSignature<"order_by($self, *expressions, append=True, dialect=None, copy=True)">;
using SortBySignature = MethodSignature<"sort_by($self, *expressions, append=True, dialect=None, copy=True)">;
using QualifySignature = MethodSignature<"qualify($self, *expressions, append=True, dialect=None, copy=True)">;
using FromSignature = MethodSignature<"from_($self, expression, dialect=None, copy=True)">;
using LimitSignature = MethodSignature<"limit($self, expression, dialect=None, copy=True)">;
using OffsetSignature = MethodSignature<"offset($self, expression, dialect=None, copy=True)">;
using UnionSignature = MethodSignature<"union($self, expression, distinct=True, dialect=None, copy=True)">;
using IntersectSignature = MethodSignature<"intersect($self, expression, distinct=True, dialect=None, copy=True)">;
using ExceptSignature = MethodSignature<"except_($self, expression, distinct=True, dialect=None, copy=True)">;

}  // namespace

// Appends the chain methods to the table in MemberBuilder, without adding an ending null entry.
// Where a template takes a signature it is named twice, once for the docstring and once for
// binding; the two must agree, or the help text would describe other parameters than the method
// takes. from, else and except are Python keywords, so q.from(...) would not parse and those names
// end in an underscore. The names are literals, because a PyMethodDef keeps just the pointer.
void add_chain_members(MemberBuilder& b) {
  b.methods.insert(
      b.methods.end(),
      {
          method_entry<SelectSignature>("select", list_method<SelectSignature, st::Select>),
          method_entry<FromSignature>("from_", single_method<FromSignature, st::From, TextMode::Sql>),
          method_entry<JoinSignature>("join", method_join),
          method_entry<WhereSignature>("where", list_method<WhereSignature, st::Where>),
          method_entry<GroupBySignature>("group_by", list_method<GroupBySignature, st::GroupBy>),
          method_entry<HavingSignature>("having", list_method<HavingSignature, st::Having>),
          method_entry<OrderBySignature>("order_by", list_method<OrderBySignature, st::OrderBy>),
          method_entry<SortBySignature>("sort_by", list_method<SortBySignature, st::SortBy>),
          method_entry<LimitSignature>("limit", single_method<LimitSignature, st::Limit, TextMode::Literal>),
          method_entry<OffsetSignature>("offset", single_method<OffsetSignature, st::Offset, TextMode::Literal>),
          method_entry<DistinctSignature>("distinct", method_distinct),
          method_entry<QualifySignature>("qualify", list_method<QualifySignature, st::Qualify>),
          method_entry<LateralViewSignature>("lateral_view", method_lateral_view),
          method_entry<WindowSignature>("window", method_window),
          method_entry<ForUpdateSignature>("for_update", method_lock<ForUpdateSignature, false>),
          method_entry<ForShareSignature>("for_share", method_lock<ForShareSignature, true>),
          method_entry<HintSignature>("hint", method_hint),
          method_entry<SubquerySignature>("subquery", method_subquery),
          method_entry<UnionSignature>("union", set_operation_method<UnionSignature, st::Union>),
          method_entry<IntersectSignature>("intersect", set_operation_method<IntersectSignature, st::Intersect>),
          method_entry<ExceptSignature>("except_", set_operation_method<ExceptSignature, st::Except>),
          method_entry<CtasSignature>("ctas", method_ctas),
          method_entry<WhenSignature>("when", method_when),
          method_entry<ElseSignature>("else_", method_else),
          method_entry<SetSignature>("set_", method_set),
          method_entry<ColumnsSignature>("columns", method_columns),
          method_entry<ValuesSignature>("values", method_values),
          method_entry<QuerySignature>("query", method_query),
          method_entry<MergeUsingSignature>("merge_using", method_merge_using),
          method_entry<WhenMatchedUpdateSignature>("when_matched_update", method_when_matched_update),
          method_entry<WhenMatchedDeleteSignature>("when_matched_delete", method_when_matched_delete),
          method_entry<WhenNotMatchedInsertSignature>("when_not_matched_insert", method_when_not_matched_insert),
      });
}

}  // namespace trelvane::py
