// The extension module: multi-phase initialisation; the execution step fills the module in
// a fixed order that `__all__` records.
#include <algorithm>
#include <string_view>

#include "errors.h"
#include "expression_object.h"
#include "functions.h"
#include "guard.h"
#include "lock_handover.h"

namespace trelvane::py {
namespace {

// Both version() and the `__version__` attribute read this constant, so the two cannot disagree.
constexpr const char* kVersion = "0.13.2";

// Dialect names as the module lists them: alphabetical, PostgreSQL as "postgres", and
// "datafusion" before "databricks".
constexpr const char* kListedDialects[] = {
    "athena",  "bigquery", "clickhouse", "cockroachdb", "datafusion",  "databricks", "doris",     "dremio",
    "drill",   "druid",    "duckdb",     "dune",        "exasol",      "fabric",     "generic",   "hana",
    "hive",    "materialize", "mysql",   "oracle",      "postgres",    "presto",     "redshift",  "risingwave",
    "singlestore", "snowflake", "solr",  "spark",       "sqlite",      "starrocks",  "tableau",   "teradata",
    "tidb",    "trino",    "tsql",       "vertica",
};

// Builds a fresh list on each call, so a caller may change its result without affecting later
// calls.
PyObject* fn_dialects(PyObject*, PyObject*) {
  Ref list = Ref::steal(PyList_New(0));
  if (!list) return nullptr;
  for (const char* name : kListedDialects) {
    // PyList_Append takes a reference of its own, so `s` still releases this one at the end of
    // each pass. On failure `list` frees the partly filled list.
    Ref s = Ref::steal(PyUnicode_FromString(name));
    if (!s || PyList_Append(list.get(), s.get()) < 0) return nullptr;
  }
  return list.release();
}

PyObject* fn_version(PyObject*, PyObject*) { return PyUnicode_FromString(kVersion); }

// The table types every entry as a two-argument PyCFunction, while these entries take four: self,
// args, nargs and kwnames. The interpreter picks the real signature from the flags, so the flags
// and the entry's parameters must change together. The name and doc pointers are stored, not
// copied, and must outlive the table.
PyMethodDef fast_method(const char* name, const ModuleFunction& function) {
  return {name, reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(function.entry)),
          METH_FASTCALL | METH_KEYWORDS, function.doc};
}

// The module's functions in the order the module lists them (and `__all__` records):
// select, from_, column, col, table_, convert, lit, condition, and_, or_, not_, alias_, func,
// _builder_builtin, extract, case, update, delete, insert, merge_into, union, intersect,
// except_, transpile, parse, parse_one, parse_data_type, generate, format_sql, validate,
// validate_with_schema, optimize, lineage, lineage_with_schema, lineage_at,
// lineage_at_with_schema, output_columns, output_columns_with_schema, source_tables,
// openlineage_column_lineage, openlineage_job_event, openlineage_run_event, analyze_query,
// diff, tokenize, _reader_type_names, annotate_types, qualify_tables, set_limit, set_offset, set_order_by,
// rename_tables, dialects, version. Each entry's implementation lives in the file of its area.
PyMethodDef module_functions[] = {
    fast_method("select", select_function),
    fast_method("from_", from_function),
    fast_method("column", column_function),
    fast_method("col", col_function),
    fast_method("table_", table_function),
    fast_method("convert", convert_function),
    fast_method("lit", lit_function),
    fast_method("condition", condition_function),
    fast_method("and_", and_function),
    fast_method("or_", or_function),
    fast_method("not_", not_function),
    fast_method("alias_", alias_function),
    fast_method("func", func_function),
    fast_method("_builder_builtin", builder_builtin_function),
    fast_method("extract", extract_function),
    fast_method("case", case_function),
    fast_method("update", update_function),
    fast_method("delete", delete_function),
    fast_method("insert", insert_function),
    fast_method("merge_into", merge_into_function),
    fast_method("union", union_function),
    fast_method("intersect", intersect_function),
    fast_method("except_", except_function),
    fast_method("transpile", transpile_function),
    fast_method("parse", parse_function),
    fast_method("parse_one", parse_one_function),
    fast_method("parse_data_type", parse_data_type_function),
    fast_method("generate", generate_function),
    fast_method("format_sql", format_sql_function),
    fast_method("validate", validate_function),
    fast_method("validate_with_schema", validate_with_schema_function),
    fast_method("optimize", optimize_function),
    fast_method("lineage", lineage_function),
    fast_method("lineage_with_schema", lineage_with_schema_function),
    fast_method("lineage_at", lineage_at_function),
    fast_method("lineage_at_with_schema", lineage_at_with_schema_function),
    fast_method("output_columns", output_columns_function),
    fast_method("output_columns_with_schema", output_columns_with_schema_function),
    fast_method("source_tables", source_tables_function),
    fast_method("openlineage_column_lineage", openlineage_column_lineage_function),
    fast_method("openlineage_job_event", openlineage_job_event_function),
    fast_method("openlineage_run_event", openlineage_run_event_function),
    fast_method("analyze_query", analyze_query_function),
    fast_method("diff", diff_function),
    fast_method("tokenize", tokenize_function),
    fast_method("_reader_type_names", reader_type_names_function),
    fast_method("annotate_types", annotate_types_function),
    fast_method("qualify_tables", qualify_tables_function),
    fast_method("set_limit", set_limit_function),
    fast_method("set_offset", set_offset_function),
    fast_method("set_order_by", set_order_by_function),
    fast_method("rename_tables", rename_tables_function),
    {"dialects", fn_dialects, METH_NOARGS, "dialects()\n--\n\n"},
    {"version", fn_version, METH_NOARGS, "version()\n--\n\n"},
    {nullptr, nullptr, 0, nullptr},
};

// Adds `value` (a new reference) as attribute `name` and appends the name to `__all__`.
int module_add(PyObject* module, const char* name, PyObject* value) {
  // Taking ownership first lets every early return release the value. It also lets callers pass a
  // constructor's result unchecked: a null arrives with its exception set and becomes -1 here.
  Ref owned = Ref::steal(value);
  if (!owned) return -1;
  Ref all = Ref::steal(PyObject_GetAttrString(module, "__all__"));
  if (!all) {
    // Only a missing `__all__` leads to a new list; any other lookup error is passed on. The
    // AttributeError has to be cleared before more Python calls are made.
    if (!PyErr_ExceptionMatches(PyExc_AttributeError)) return -1;
    PyErr_Clear();
    all = Ref::steal(PyList_New(0));
    // The module holds this same list object, so the append below shows in `__all__` without
    // setting it again.
    if (!all || PyObject_SetAttrString(module, "__all__", all.get()) < 0) return -1;
  } else if (!PyList_Check(all.get())) {
    PyErr_SetString(PyExc_TypeError, "module __all__ is not a list");
    return -1;
  }
  // Duplicates are not looked for: a name added twice would be listed twice, with the attribute
  // holding the later value.
  Ref key = Ref::steal(PyUnicode_FromString(name));
  if (!key || PyList_Append(all.get(), key.get()) < 0) return -1;
  return PyObject_SetAttr(module, key.get(), owned.get());
}

// The node-kind classes go into `__all__` in kind order, except these two, which are listed
// last, after ReturnStmt.
constexpr ast::Kind kRegisteredLast[] = {ast::Kind::CreateSynonym, ast::Kind::CreateTask};

int add_node_kind_class(PyObject* module, ast::Kind kind) {
  PyTypeObject* cls = node_kind_type(kind);
  if (!cls) return -1;
  // module_add consumes one reference, so one is added here and the reference behind
  // node_kind_type's pointer stays untouched.
  Py_INCREF(cls);
  const std::string name(ast::kind_names[static_cast<std::size_t>(kind)]);
  return module_add(module, name.c_str(), reinterpret_cast<PyObject*>(cls));
}

// Two passes add each kind exactly once: the first goes through the values 0 to kKindCount - 1 and
// skips those in kRegisteredLast, the second adds just those, in array order. This needs the enum
// values to run from zero without gaps.
int add_node_kind_classes(PyObject* module) {
  for (std::size_t i = 0; i < ast::kKindCount; ++i) {
    const auto kind = static_cast<ast::Kind>(i);
    if (std::ranges::find(kRegisteredLast, kind) != std::end(kRegisteredLast)) continue;
    if (add_node_kind_class(module, kind) < 0) return -1;
  }
  for (ast::Kind kind : kRegisteredLast)
    if (add_node_kind_class(module, kind) < 0) return -1;
  return 0;
}

// Runs when the interpreter executes the module, returning 0 or -1. The order of the steps is the
// order of `__all__`: functions, exception classes, Expression, node-kind classes, the two
// validation classes, then `__version__`. Moving a step changes what users see listed.
int module_exec(PyObject* module) {
  return guarded(
      [&]() -> int {
        PyObject* module_name = PyModule_GetNameObject(module);
        if (!module_name) return -1;
        Ref name_ref = Ref::steal(module_name);
        // The loop stops at the entry with a null name, so that entry must stay last in the table.
        for (PyMethodDef* def = module_functions; def->ml_name; ++def) {
          // The function object keeps the pointer `def`, which is why the table has static
          // storage. The module becomes the function's self, and the name its `__module__`.
          PyObject* fn = PyCFunction_NewEx(def, module, name_ref.get());
          if (module_add(module, def->ml_name, fn) < 0) return -1;
        }
        if (add_exception_classes(module, module_add) < 0) return -1;
        wait_at_exit_for_unlocked_calls();
        PyTypeObject* expr = expression_type();
        if (!expr) return -1;
        Py_INCREF(expr);
        if (module_add(module, "Expression", reinterpret_cast<PyObject*>(expr)) < 0) return -1;
        if (add_node_kind_classes(module) < 0) return -1;
        // The class goes straight to module_add, which takes the reference over, so no Py_INCREF
        // belongs here as it does for Expression.
        if (module_add(module, "ValidationResult", validation_result_class()) < 0) return -1;
        if (module_add(module, "ValidationErrorInfo", validation_error_info_class()) < 0) return -1;
        return module_add(module, "__version__", PyUnicode_FromString(kVersion));
      },
      -1);
}

// With no create slot, the interpreter makes an ordinary module object itself and then runs
// module_exec on it.
PyModuleDef_Slot module_slots[] = {
    {Py_mod_exec, reinterpret_cast<void*>(module_exec)},
    {0, nullptr},
};

// The size 0 means no per-module state. The method table is left null because module_exec adds the
// functions itself, which is how their names reach `__all__`.
PyModuleDef module_def = {
    PyModuleDef_HEAD_INIT, "_trelvane_sql", nullptr, 0, nullptr, module_slots,
    nullptr, nullptr, nullptr,
};

}  // namespace
}  // namespace trelvane::py

// Returns the definition, not a finished module: the import machinery creates the module and runs
// its slots afterwards. The part after `PyInit_` must match the name the module is imported by.
PyMODINIT_FUNC PyInit__trelvane_sql() { return PyModuleDef_Init(&trelvane::py::module_def); }
