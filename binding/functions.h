// Module-level functions, one file per area; module.cpp lists them in the module's order.
#pragma once

#include "py_ref.h"

namespace trelvane::py {

using FastCall = PyObject* (*)(PyObject* module, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);

// A fast-call module function as its area file defines it (constinit, so module.cpp's table
// may read it during static initialisation): the entry and its docstring, which is
// `FunctionSignature<...>::doc` (args.h).
struct ModuleFunction {
  FastCall entry;
  const char* doc;
};

// builder_functions.cpp
extern const ModuleFunction select_function;
extern const ModuleFunction from_function;
extern const ModuleFunction column_function;
extern const ModuleFunction col_function;
extern const ModuleFunction table_function;
extern const ModuleFunction convert_function;
extern const ModuleFunction lit_function;
extern const ModuleFunction condition_function;
extern const ModuleFunction and_function;
extern const ModuleFunction or_function;
extern const ModuleFunction not_function;
extern const ModuleFunction alias_function;
extern const ModuleFunction func_function;
extern const ModuleFunction builder_builtin_function;
extern const ModuleFunction extract_function;
extern const ModuleFunction case_function;
extern const ModuleFunction update_function;
extern const ModuleFunction delete_function;
extern const ModuleFunction insert_function;
extern const ModuleFunction merge_into_function;
extern const ModuleFunction union_function;
extern const ModuleFunction intersect_function;
extern const ModuleFunction except_function;
extern const ModuleFunction transpile_function;   // transpile.cpp
extern const ModuleFunction parse_function;       // parse.cpp
extern const ModuleFunction parse_one_function;   // parse.cpp
extern const ModuleFunction parse_data_type_function;  // parse.cpp
extern const ModuleFunction generate_function;    // generate.cpp
extern const ModuleFunction format_sql_function;  // generate.cpp
extern const ModuleFunction diff_function;  // diff.cpp
extern const ModuleFunction tokenize_function;  // tokenize.cpp
extern const ModuleFunction reader_type_names_function;  // tokenize.cpp
extern const ModuleFunction qualify_tables_function;  // qualify.cpp
extern const ModuleFunction annotate_types_function;  // annotate.cpp
extern const ModuleFunction validate_function;              // validate.cpp
extern const ModuleFunction validate_with_schema_function;  // validate.cpp
extern const ModuleFunction optimize_function;              // optimize.cpp
// editing.cpp
extern const ModuleFunction set_limit_function;
extern const ModuleFunction set_offset_function;
extern const ModuleFunction set_order_by_function;
extern const ModuleFunction rename_tables_function;
extern const ModuleFunction lineage_function;               // lineage.cpp
extern const ModuleFunction lineage_with_schema_function;   // lineage.cpp
extern const ModuleFunction lineage_at_function;            // lineage.cpp
extern const ModuleFunction lineage_at_with_schema_function;      // lineage.cpp
extern const ModuleFunction output_columns_function;        // lineage.cpp
extern const ModuleFunction output_columns_with_schema_function;  // lineage.cpp
extern const ModuleFunction source_tables_function;         // lineage.cpp
extern const ModuleFunction openlineage_column_lineage_function;  // openlineage.cpp
extern const ModuleFunction openlineage_job_event_function;       // openlineage.cpp
extern const ModuleFunction openlineage_run_event_function;       // openlineage.cpp
extern const ModuleFunction analyze_query_function;               // analyze_query.cpp

// The validation result classes (new references; null with the exception set).
PyObject* validation_result_class();
PyObject* validation_error_info_class();

}  // namespace trelvane::py
