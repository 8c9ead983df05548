// qualify_tables(ast, *, db=None, catalog=None, dialect=None, ...): the table qualification of
// the optimizer over trees handed in from Python.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "args.h"
#include "call_helpers.h"
#include "errors.h"
#include "core/compound_builders.h"
#include "expression_object.h"
#include "functions.h"
#include "guard.h"
#include "optimizer/qualify_tables.h"

namespace trelvane::py {
namespace {

using QualifyTablesSignature = FunctionSignature<
    "qualify_tables(ast, *, db=None, catalog=None, dialect=None, canonicalize_table_aliases=False, "
    "alias_unaliased_tables=True, alias_unaliased_subqueries=True, alias_prefix=\"_\", "
    "normalize_set_operation_subqueries=True)">;

// Everything that needs Python objects happens before and after the unlocked section; in between,
// only C++ trees and options that own their strings are used.
PyObject* fn_qualify_tables(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return guarded(
      [&]() -> PyObject* {
        ArgumentReader in(QualifyTablesSignature::parameters, args, nargs, kwnames);
        PyObject* ast = nullptr;
        std::optional<std::string_view> db, catalog, dialect_name;
        std::string_view alias_prefix = "_";
        optimizer::QualifyTablesOptions options;
        if (!in.bound() || !in.object("ast", ast) || !in.text("db", db) || !in.text("catalog", catalog) ||
            !in.text("dialect", dialect_name) ||
            !in.flag("canonicalize_table_aliases", options.canonicalize_table_aliases) ||
            !in.flag("alias_unaliased_tables", options.alias_unaliased_tables) ||
            !in.flag("alias_unaliased_subqueries", options.alias_unaliased_subqueries) ||
            !in.text("alias_prefix", alias_prefix) ||
            !in.flag("normalize_set_operation_subqueries", options.normalize_set_operation_subqueries))
          return nullptr;
        std::optional<std::vector<SharedTree>> shared = decode_ast_argument(ast);
        if (!shared) return nullptr;
        // Without a dialect argument nothing is resolved, and options.dialect keeps the value it
        // was constructed with.
        if (dialect_name) {
          DialectArgument dialect = resolve_dialect_argument(*dialect_name);
          if (!dialect) return nullptr;
          options.dialect = dialect->dialect_type;
        }
        // An empty name would be written as no name at all: FROM .t.
        if ((db && db->empty()) || (catalog && catalog->empty()))
          return raise_error(PyExc_ValueError, "qualify_tables: db and catalog must not be empty names");
        // An omitted name stays a disengaged optional, which is distinct from the empty name
        // refused above.
        if (db) options.db.emplace(*db);
        if (catalog) options.catalog.emplace(*catalog);
        // An empty prefix falls back to "_", the same value as when the argument is omitted.
        options.alias_prefix = alias_prefix.empty() ? "_" : std::string(alias_prefix);
        // The shape of the input is noted while the lock is still held, so that the result can be
        // handed back accordingly. List subclasses count as lists too.
        const bool as_list = PyList_Check(ast);
        std::vector<ast::ExprPtr> trees = without_lock([&] {
          std::vector<ast::ExprPtr> out;
          out.reserve(shared->size());
          for (SharedTree& tree : *shared) {
            // The qualification works on a copy, so the tree behind the caller's Python object is
            // left as it was.
            out.push_back(optimizer::qualify_tables_in_tree(copy_node(*tree), options));
            // Each shared hold is dropped as soon as its copy is done, not at the end of the call,
            // so a long list does not keep every source tree held until the last one is finished.
            tree = nullptr;
          }
          return out;
        });
        // Python objects are created here, after without_lock has returned and the lock is held
        // again.
        return transformed_ast_to_python(as_list, std::move(trees));
      },
      nullptr);
}

}  // namespace

constinit const ModuleFunction qualify_tables_function{fn_qualify_tables, QualifyTablesSignature::doc.data()};

}  // namespace trelvane::py
