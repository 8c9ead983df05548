// parse(sql, ...) and parse_one(sql, ...): SQL text to node objects, without rewriting it.
#include <string>
#include <vector>

#include "args.h"
#include "call_helpers.h"
#include "errors.h"
#include "expression_object.h"
#include "functions.h"
#include "guard.h"
#include "parser/core/parse_entry.h"

namespace trelvane::py {
namespace {

using ParseSignature =
    FunctionSignature<"parse(sql, read=None, dialect=None, *, error_level=None, complexity_guard=None)">;
using ParseOneSignature = FunctionSignature<
    "parse_one(sql, read=None, dialect=None, *, into=None, error_level=None, complexity_guard=None)">;
using ParseDataTypeSignature =
    FunctionSignature<"parse_data_type(sql, read=None, dialect=None, *, error_level=None, complexity_guard=None)">;

struct ParseArguments {
  std::string_view sql;
  DialectType dialect = DialectType::Generic;  // a custom dialect parses as its base
  std::optional<ComplexityGuardOptions> guard;
};

// The parameters both functions share, read in signature order; `into` sits between the
// dialects and `error_level` in parse_one. Filled in place: the guard limits are not small.
template <class ReadInto>
bool read_parse_arguments(ArgumentReader& in, ReadInto&& read_into, ParseArguments& a) {
  std::optional<std::string_view> read, dialect_name, error_level;
  PyObject* guard_dict = nullptr;
  if (!in.bound() || !in.text("sql", a.sql) || !in.text("read", read) || !in.text("dialect", dialect_name) ||
      !read_into() || !in.text("error_level", error_level) || !in.dict("complexity_guard", guard_dict))
    return false;
  DialectArgument dialect = resolve_dialect_argument(read ? *read : dialect_name ? *dialect_name : "generic");
  if (!dialect || !check_error_level_name(error_level)) return false;
  a.dialect = dialect->dialect_type;
  return decode_complexity_guard_argument(guard_dict, a.guard);
}

struct ParsedStatements {
  Result<std::vector<ast::ExprPtr>> statements;
  std::uint64_t nodes;  // built by the parse, all statements together
};

// The statements of the text, parsed without the interpreter lock unless the text is short:
// the defaults (ClickHouse nests deeper) when no guard was given, the given guard as it is
// otherwise.
ParsedStatements parse_statements_guarded(const ParseArguments& a) {
  const DialectType type = a.dialect;
  const Dialect& dialect = shared_builtin_dialect(type);
  return work_on_input(a.sql.size(), [&] {
    const std::uint64_t before = ast::nodes_built;
    auto statements = a.guard ? parse_sql_with_guard(dialect, a.sql, *a.guard)
                              : parse_sql_with_guard(dialect, a.sql, default_guard_options_for(type));
    return ParsedStatements{std::move(statements), ast::nodes_built - before};
  });
}

// One data type as a DataType node object, parsed without the interpreter lock unless it is short.
PyObject* parse_data_type_object(const ParseArguments& a) {
  const DialectType type = a.dialect;
  auto data_type = work_on_input(a.sql.size(), [&] { return parse_data_type(a.sql, type, a.guard); });
  if (!data_type) return python_error_for_parse(data_type.error());
  return tree_to_python(ast::make_node(ast::Kind::DataType, std::move(*data_type)));
}

PyObject* fn_parse(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return guarded(
      [&]() -> PyObject* {
        ArgumentReader in(ParseSignature::parameters, args, nargs, kwnames);
        ParseArguments a;
        if (!read_parse_arguments(in, [] { return true; }, a)) return nullptr;
        auto [statements, nodes] = parse_statements_guarded(a);
        if (!statements) return python_error_for_parse(statements.error());
        Ref list = Ref::steal(PyList_New(static_cast<Py_ssize_t>(statements->size())));
        if (!list) return nullptr;
        // Each tree counts as its share of the nodes, so that dropped trees of one text do not
        // each count as all of it and get freed sooner, at a hand-over of the lock each time.
        const std::uint64_t share = statements->empty() ? 0 : nodes / statements->size() + 1;
        for (std::size_t i = 0; i < statements->size(); ++i) {
          PyObject* node = tree_to_python(std::move((*statements)[i]), share);
          if (!node) return nullptr;
          PyList_SET_ITEM(list.get(), static_cast<Py_ssize_t>(i), node);
        }
        return list.release();
      },
      nullptr);
}

PyObject* fn_parse_one(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return guarded(
      [&]() -> PyObject* {
        ArgumentReader in(ParseOneSignature::parameters, args, nargs, kwnames);
        PyObject* into = nullptr;
        ParseArguments a;
        if (!read_parse_arguments(in, [&] { return in.object("into", into); }, a)) return nullptr;
        if (into) {
          PyTypeObject* data_type = node_kind_type(ast::Kind::DataType);
          if (!data_type) return nullptr;
          if (into != reinterpret_cast<PyObject*>(data_type)) {
            PyErr_SetString(PyExc_NotImplementedError, "parse_one(into=...) only supports trelvane_sql.DataType");
            return nullptr;
          }
          return parse_data_type_object(a);
        }
        auto [statements, nodes] = parse_statements_guarded(a);
        if (!statements) return python_error_for_parse(statements.error());
        if (statements->size() != 1)
          return raise_error(ExceptionClass::Parse, "Expected 1 statement, found " + std::to_string(statements->size()));
        return tree_to_python(std::move(statements->front()), nodes);
      },
      nullptr);
}

PyObject* fn_parse_data_type(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return guarded(
      [&]() -> PyObject* {
        ArgumentReader in(ParseDataTypeSignature::parameters, args, nargs, kwnames);
        ParseArguments a;
        if (!read_parse_arguments(in, [] { return true; }, a)) return nullptr;
        return parse_data_type_object(a);
      },
      nullptr);
}

}  // namespace

constinit const ModuleFunction parse_function{fn_parse, ParseSignature::doc.data()};
constinit const ModuleFunction parse_one_function{fn_parse_one, ParseOneSignature::doc.data()};
constinit const ModuleFunction parse_data_type_function{fn_parse_data_type, ParseDataTypeSignature::doc.data()};

}  // namespace trelvane::py
