// lineage(column, sql, ...), lineage_at(ordinal, sql, ...), output_columns(sql, ...) and
// source_tables(column, sql, ...): where a query's output columns come from.
#include <array>
#include <atomic>
#include <set>
#include <string>
#include <unordered_map>

#include "args.h"
#include "call_helpers.h"
#include "dict_values.h"
#include "errors.h"
#include "expression_object.h"
#include "functions.h"
#include "guard.h"
#include "kept_texts.h"
#include "lineage/lineage.h"
#include "optimizer/schema_lookup.h"
#include "parser/core/parse_entry.h"
#include "schema_reader.h"

namespace trelvane::py {
namespace {

using LineageSignature = FunctionSignature<"lineage(column, sql, dialect=\"generic\")">;
using LineageWithSchemaSignature = FunctionSignature<"lineage_with_schema(column, sql, schema, dialect=\"generic\")">;
using LineageAtSignature = FunctionSignature<"lineage_at(ordinal, sql, dialect=\"generic\")">;
using LineageAtWithSchemaSignature =
    FunctionSignature<"lineage_at_with_schema(ordinal, sql, schema, dialect=\"generic\")">;
using OutputColumnsSignature = FunctionSignature<"output_columns(sql, dialect=\"generic\")">;
using OutputColumnsWithSchemaSignature =
    FunctionSignature<"output_columns_with_schema(sql, schema, dialect=\"generic\")">;
using SourceTablesSignature = FunctionSignature<"source_tables(column, sql, dialect=\"generic\")">;

PyObject* optional_count(const std::optional<std::uint64_t>& value) {
  if (!value) Py_RETURN_NONE;
  return PyLong_FromUnsignedLongLong(*value);
}

using ExpressionDicts = std::unordered_map<const ast::Expression*, Ref>;

// The dicts of the expressions that the results of a kept trace name, written once and handed
// out as copies: the columns of one query name its query and its sources call after call. One
// slot per trace, the one used longest ago taken for a new trace; traces are told apart by a
// number never used twice, so the slot of a trace that ended is never read again. The lock
// guards it.
class ExpressionModels {
 public:
  // The models of trace `id`; none for 0, a trace not kept.
  ExpressionDicts* of(std::uint64_t id) {
    if (id == 0) return nullptr;
    Slot* oldest = &slots_[0];
    for (Slot& slot : slots_) {
      if (slot.id == id) {
        slot.used = ++clock_;
        return &slot.dicts;
      }
      if (slot.used < oldest->used) oldest = &slot;
    }
    oldest->dicts.clear();
    oldest->id = id;
    oldest->used = ++clock_;
    return &oldest->dicts;
  }

 private:
  struct Slot {
    std::uint64_t id = 0;
    std::uint64_t used = 0;
    ExpressionDicts dicts;
  };
  std::array<Slot, 16> slots_;  // a few threads, each tracing its query
  std::uint64_t clock_ = 0;
};

ExpressionModels& expression_models() {
  static ExpressionModels* models = new ExpressionModels();  // never destroyed: it holds Python objects
  return *models;
}

// One dict per node and per expression: a node or query reached along several paths is one
// shared object, so the result grows with the DAG the builder made, not with its paths.
class LineageWriter {
 public:
  explicit LineageWriter(ExpressionDicts* models) : models_(models) {}

  PyObject* node(const lineage::LineageNode& n) {
    if (auto it = nodes_.find(&n); it != nodes_.end()) return Py_NewRef(it->second.get());
    PyObject* dict = with_stack_growth([&] { return write_node(n); });
    if (!dict) return nullptr;
    nodes_.emplace(&n, Ref::borrow(dict));
    return dict;
  }

 private:
  PyObject* expression(const ast::Expression* e) {
    if (auto it = expressions_.find(e); it != expressions_.end()) return Py_NewRef(it->second.get());
    PyObject* dict = models_ ? modelled(e) : expression_to_dict(*e);
    if (dict) expressions_.emplace(e, Ref::borrow(dict));
    return dict;
  }

  PyObject* modelled(const ast::Expression* e) {
    auto it = models_->find(e);
    if (it == models_->end()) {
      Ref model = Ref::steal(expression_to_dict(*e));
      if (!model) return nullptr;
      it = models_->emplace(e, std::move(model)).first;
    }
    Ref held = Ref::borrow(it->second.get());  // the copy reads it whatever the slot becomes
    return copied_dict_tree(held.get());
  }

  PyObject* write_node(const lineage::LineageNode& n) {
    Ref dict = Ref::steal(presized_dict(9));
    if (!dict || !put(dict.get(), "name"_key, kept_text(n.name)) ||
        !put(dict.get(), "expression"_key, expression(n.expression)) ||
        !put(dict.get(), "source"_key, expression(n.source)))
      return nullptr;
    Ref downstream = Ref::steal(PyList_New(static_cast<Py_ssize_t>(n.downstream.size())));
    if (!downstream) return nullptr;
    for (std::size_t i = 0; i < n.downstream.size(); ++i) {
      PyObject* child = node(*n.downstream[i]);
      if (!child) return nullptr;
      PyList_SET_ITEM(downstream.get(), static_cast<Py_ssize_t>(i), child);
    }
    if (!put(dict.get(), "downstream"_key, downstream.release()) ||
        !put(dict.get(), "source_name"_key, kept_text(n.source_name)) ||
        !put(dict.get(), "source_kind"_key, kept_text(semantic::source_kind_text(n.source_kind))))
      return nullptr;
    if (n.source_alias && !put(dict.get(), "source_alias"_key, kept_text(*n.source_alias))) return nullptr;
    if (n.set_branch && !put(dict.get(), "set_branch"_key, set_branch(*n.set_branch))) return nullptr;
    if (!put(dict.get(), "reference_node_name"_key, kept_text(n.reference_node_name))) return nullptr;
    return dict.release();
  }

  static PyObject* set_branch(const lineage::SetBranch& branch) {
    Ref dict = Ref::steal(PyDict_New());
    if (!dict || !put(dict.get(), "operator"_key, kept_text(lineage::set_operator_text(branch.op))) ||
        !put(dict.get(), "ordinal"_key, kept_number(branch.ordinal)) ||
        !put(dict.get(), "all"_key, PyBool_FromLong(branch.all)))
      return nullptr;
    return dict.release();
  }

  ExpressionDicts* models_;
  std::unordered_map<const lineage::LineageNode*, Ref> nodes_;
  ExpressionDicts expressions_;
};

PyObject* output_columns_dict(const lineage::OutputColumnList& list) {
  using Kind = lineage::OutputColumn::Kind;
  Ref columns = Ref::steal(PyList_New(static_cast<Py_ssize_t>(list.columns.size())));
  if (!columns) return nullptr;
  for (std::size_t i = 0; i < list.columns.size(); ++i) {
    const lineage::OutputColumn& column = list.columns[i];
    Ref dict = Ref::steal(PyDict_New());
    if (!dict) return nullptr;
    constexpr const char* kKinds[] = {"named", "unnamed", "wildcard"};
    if (!put(dict.get(), "kind", text(kKinds[static_cast<std::size_t>(column.kind)]))) return nullptr;
    const bool written = column.kind == Kind::Named     ? put(dict.get(), "name", optional_text(column.name)) &&
                                                              put(dict.get(), "ordinal", optional_count(column.ordinal))
                         : column.kind == Kind::Unnamed ? put(dict.get(), "ordinal", optional_count(column.ordinal))
                                                        : put(dict.get(), "qualifier", optional_text(column.name)) &&
                                                              put(dict.get(), "startOrdinal", optional_count(column.ordinal));
    if (!written) return nullptr;
    PyList_SET_ITEM(columns.get(), static_cast<Py_ssize_t>(i), dict.release());
  }
  Ref result = Ref::steal(PyDict_New());
  if (!result || !put(result.get(), "columns", columns.release()) ||
      !put(result.get(), "ordinalComplete", PyBool_FromLong(list.ordinal_complete)))
    return nullptr;
  return result.release();
}

PyObject* sorted_texts(const std::set<std::string>& texts) {
  Ref list = Ref::steal(PyList_New(static_cast<Py_ssize_t>(texts.size())));
  if (!list) return nullptr;
  Py_ssize_t i = 0;
  for (const std::string& s : texts) {
    PyObject* item = text(s);
    if (!item) return nullptr;
    PyList_SET_ITEM(list.get(), i++, item);
  }
  return list.release();
}

// What a lineage call produced without the lock: the parse, then the core's result on the
// text's one statement, told whether the parse built a lambda.
template <class T>
struct Outcome {
  std::optional<SqlError> parse_error;
  std::vector<ast::ExprPtr> statements;  // a lineage result points into them
  std::size_t statement_count = 0;
  std::optional<Result<T>> value;
};

template <class T, class Core>
Outcome<T> run_on_statement(const Dialect& dialect, std::string_view sql, Core&& core) {
  return work_on_input(sql.size(), [&] {
    Outcome<T> outcome;
    const std::uint64_t lambdas_before = ast::lambdas_built;
    auto parsed = parse_sql_with_guard(dialect, sql, default_guard_options_for(dialect.dialect_type));
    if (!parsed) {
      outcome.parse_error = std::move(parsed).error();
      return outcome;
    }
    outcome.statements = std::move(*parsed);
    outcome.statement_count = outcome.statements.size();
    if (outcome.statements.size() == 1)
      outcome.value.emplace(core(*outcome.statements.front(), ast::lambdas_built == lambdas_before));
    return outcome;
  });
}

// Raises the outcome's failure, if it has one.
template <class T>
bool raise_failure(const Outcome<T>& outcome) {
  if (outcome.parse_error) {
    python_error_for_parse(*outcome.parse_error);
    return true;
  }
  if (outcome.statement_count != 1) {
    raise_error(ExceptionClass::Parse, "Expected 1 statement, found " + std::to_string(outcome.statement_count));
    return true;
  }
  if (!*outcome.value) {
    python_error_for_transpile(outcome.value->error());
    return true;
  }
  return false;
}

// The lineage result as dicts; `trace` numbers the kept trace that made it (0: none).
PyObject* lineage_dict(const Outcome<const lineage::LineageNode*>& outcome, std::uint64_t trace) {
  if (raise_failure(outcome)) return nullptr;
  PausedCollector paused;
  LineageWriter writer(expression_models().of(trace));
  PyObject* dict = writer.node(***outcome.value);
  return dict ? dict : raise_conversion_error();
}

// The statement this thread traced last, parsed and prepared, with the steps traced so far: the
// columns of one query are traced call after call, and each call after the first traces only.
// Kept for a built-in dialect (a custom one may change) and the same schema object, which the
// kept one holds, so an equal address is that object.
struct KeptTrace {
  std::uint64_t id;
  std::string sql;
  const Dialect* dialect = nullptr;
  std::shared_ptr<const semantic::ValidationSchema> schema;
  std::vector<ast::ExprPtr> statements;
  lineage::LineageTree tree;
};
thread_local std::unique_ptr<KeptTrace> kept_trace;
// The expression dicts of longer statements are not kept: they would hold megabytes.
constexpr std::size_t kModelledSqlLongest = 16 << 10;
std::atomic<std::uint64_t> kept_traces{0};

bool traces_kept(const KeptTrace* kept, std::string_view sql, const Dialect& dialect,
                 const std::shared_ptr<const semantic::ValidationSchema>& schema) {
  return kept && kept->dialect == &dialect && kept->schema == schema && kept->sql == sql;
}

// The trace of `target` on the statement `kept` holds, prepared first into it when it holds
// another one. Without the lock.
Outcome<const lineage::LineageNode*> trace_on_kept(std::unique_ptr<KeptTrace>& kept,
                                                   const ColumnTarget& target, std::string_view sql,
                                                   const Dialect& dialect,
                                                   const std::shared_ptr<const semantic::ValidationSchema>& schema,
                                                   const optimizer::SchemaIndexLookup* lookup) {
  Outcome<const lineage::LineageNode*> outcome;
  outcome.statement_count = 1;
  if (!traces_kept(kept.get(), sql, dialect, schema)) {
    kept.reset();  // first: its context hands the thread's arena back to the next one
    const std::uint64_t lambdas_before = ast::lambdas_built;
    auto parsed = parse_sql_with_guard(dialect, sql, default_guard_options_for(dialect.dialect_type));
    if (!parsed) {
      outcome.parse_error = std::move(parsed).error();
      return outcome;
    }
    outcome.statement_count = parsed->size();
    if (parsed->size() != 1) return outcome;
    const DialectType type = dialect.dialect_type;
    const auto given = type == DialectType::Generic ? std::nullopt : std::optional<DialectType>(type);
    auto tree = lineage::prepare_lineage_tree(*parsed->front(), lookup, given, lineage::NodeTypes::Annotated,
                                              ast::lambdas_built == lambdas_before);
    if (!tree) {
      outcome.value.emplace(std::move(tree).failure());
      return outcome;
    }
    kept = std::make_unique<KeptTrace>(
        KeptTrace{++kept_traces, std::string(sql), &dialect, schema, std::move(*parsed), std::move(*tree)});
  }
  outcome.value.emplace(lineage::trace_output_column(*kept->tree.context, target));
  return outcome;
}

// The `sql`, `schema` (the schema functions only) and `dialect` parameters every function ends
// with: the dialect resolved, then the schema read and indexed in it. Not to be moved: the
// lookup refers to the index.
struct QueryArguments {
  std::string_view sql;
  DialectArgument dialect;
  std::shared_ptr<const semantic::ValidationSchema> schema_document;
  std::optional<optimizer::SchemaIndexLookup> lookup;

  QueryArguments() = default;
  QueryArguments(const QueryArguments&) = delete;
  QueryArguments& operator=(const QueryArguments&) = delete;

  bool read(ArgumentReader& in, bool with_schema) {
    std::string_view dialect_name = "generic";
    PyObject* schema_object = nullptr;
    if (!in.text("sql", sql) || (with_schema && !in.object("schema", schema_object)) ||
        !in.text("dialect", dialect_name))
      return false;
    dialect = resolve_dialect_argument(dialect_name);
    if (!dialect) return false;
    if (!with_schema) return true;
    schema_document = read_schema_argument(schema_object);
    if (!schema_document) return false;
    lookup.emplace(semantic::shared_schema_index(schema_document, dialect->dialect_type));
    return true;
  }

  const optimizer::SchemaIndexLookup* schema() const { return lookup ? &*lookup : nullptr; }
  DialectType type() const { return dialect->dialect_type; }
  bool builtin_dialect() const { return &*dialect == &shared_builtin_dialect(type()); }
};

// The four lineage functions: a target (read by `read`), the text, the schema when
// `with_schema`, the dialect; a tree as dicts.
template <class Read>
PyObject* lineage_function(const Signature& signature, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames,
                           bool with_schema, Read&& read) {
  return guarded(
      [&]() -> PyObject* {
        ArgumentReader in(signature, args, nargs, kwnames);
        ColumnTarget target;
        QueryArguments query;
        if (!in.bound() || !read(in, target) || !query.read(in, with_schema)) return nullptr;
        // A custom dialect is the call's own: its statement is traced once and not kept.
        std::unique_ptr<KeptTrace> own;
        std::unique_ptr<KeptTrace>& kept = query.builtin_dialect() ? kept_trace : own;
        auto outcome = work_on_input(query.sql.size(), [&] {
          auto traced = trace_on_kept(kept, target, query.sql, *query.dialect, query.schema_document, query.schema());
          // The dicts hold every node's expression and source whole.
          if (traced.value && *traced.value)
            if (auto charged = lineage::charge_written_nodes(***traced.value); !charged)
              traced.value.emplace(std::move(charged).failure());
          return traced;
        }, kLockedBeforeTreeResultBytes);
        const bool modelled = &kept == &kept_trace && kept && kept->sql.size() <= kModelledSqlLongest;
        return lineage_dict(outcome, modelled ? kept->id : 0);
      },
      nullptr);
}

bool read_column(ArgumentReader& in, ColumnTarget& target) {
  std::string_view column;
  if (!in.text("column", column)) return false;
  target = ColumnTarget{std::string(column)};
  return true;
}

bool read_ordinal(ArgumentReader& in, ColumnTarget& target) {
  std::uint64_t ordinal = 0;
  if (!in.count("ordinal", ordinal)) return false;
  target = ColumnTarget{ordinal};
  return true;
}

PyObject* fn_lineage(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return lineage_function(LineageSignature::parameters, args, nargs, kwnames, false, read_column);
}

PyObject* fn_lineage_with_schema(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return lineage_function(LineageWithSchemaSignature::parameters, args, nargs, kwnames, true, read_column);
}

PyObject* fn_lineage_at(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return lineage_function(LineageAtSignature::parameters, args, nargs, kwnames, false, read_ordinal);
}

PyObject* fn_lineage_at_with_schema(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return lineage_function(LineageAtWithSchemaSignature::parameters, args, nargs, kwnames, true, read_ordinal);
}

PyObject* output_columns_call(const Signature& signature, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames,
                              bool with_schema) {
  return guarded(
      [&]() -> PyObject* {
        ArgumentReader in(signature, args, nargs, kwnames);
        QueryArguments query;
        if (!in.bound() || !query.read(in, with_schema)) return nullptr;
        const DialectType type = query.type();
        const auto given = type == DialectType::Generic ? std::nullopt : std::optional<DialectType>(type);
        auto outcome = run_on_statement<lineage::OutputColumnList>(
            *query.dialect, query.sql,
            [&](const ast::Expression& s, bool lambda_free) -> Result<lineage::OutputColumnList> {
              auto prepared = lineage::prepare_lineage_statement(s, query.schema(), given,
                                                                 lineage::NodeTypes::Annotated, lambda_free);
              if (!prepared) return std::move(prepared).failure();
              return lineage::list_output_columns(*prepared->query, type);
            });
        if (raise_failure(outcome)) return nullptr;
        PyObject* dict = output_columns_dict(**outcome.value);
        return dict ? dict : raise_conversion_error();
      },
      nullptr);
}

PyObject* fn_output_columns(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return output_columns_call(OutputColumnsSignature::parameters, args, nargs, kwnames, false);
}

PyObject* fn_output_columns_with_schema(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return output_columns_call(OutputColumnsWithSchemaSignature::parameters, args, nargs, kwnames, true);
}

PyObject* fn_source_tables(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return guarded(
      [&]() -> PyObject* {
        ArgumentReader in(SourceTablesSignature::parameters, args, nargs, kwnames);
        std::string_view column;
        QueryArguments query;
        if (!in.bound() || !in.text("column", column) || !query.read(in, false)) return nullptr;
        auto outcome = run_on_statement<std::set<std::string>>(
            *query.dialect, query.sql,
            [&](const ast::Expression& s, bool lambda_free) -> Result<std::set<std::string>> {
              auto tree = lineage::build_lineage(column, s, query.type(), lambda_free);
              if (!tree) return std::move(tree).failure();
              std::set<std::string> tables;
              lineage::collect_source_tables(*tree->root, tables);
              return tables;
            });
        if (raise_failure(outcome)) return nullptr;
        return sorted_texts(**outcome.value);
      },
      nullptr);
}

}  // namespace

constinit const ModuleFunction lineage_function{fn_lineage, LineageSignature::doc.data()};
constinit const ModuleFunction lineage_with_schema_function{fn_lineage_with_schema,
                                                            LineageWithSchemaSignature::doc.data()};
constinit const ModuleFunction lineage_at_function{fn_lineage_at, LineageAtSignature::doc.data()};
constinit const ModuleFunction lineage_at_with_schema_function{fn_lineage_at_with_schema,
                                                               LineageAtWithSchemaSignature::doc.data()};
constinit const ModuleFunction output_columns_function{fn_output_columns, OutputColumnsSignature::doc.data()};
constinit const ModuleFunction output_columns_with_schema_function{fn_output_columns_with_schema,
                                                                   OutputColumnsWithSchemaSignature::doc.data()};
constinit const ModuleFunction source_tables_function{fn_source_tables, SourceTablesSignature::doc.data()};

}  // namespace trelvane::py
