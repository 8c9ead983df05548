// validate(sql, ...) and validate_with_schema(sql, schema, ...): findings as a
// ValidationResult, never an exception for bad SQL; the schema and function-catalog objects
// are read here, before the interpreter lock is released.
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "args.h"
#include "call_helpers.h"
#include "errors.h"
#include "functions.h"
#include "guard.h"
#include "schema_reader.h"
#include "validation/validate.h"

namespace trelvane::py {
namespace {

using validation::Severity;
using validation::ValidationErrorInfo;
using validation::ValidationResult;

using ValidateSignature =
    FunctionSignature<"validate(sql, dialect=\"generic\", *, strict_syntax=False, semantic=False, complexity_guard=None)">;
using ValidateWithSchemaSignature = FunctionSignature<
    "validate_with_schema(sql, schema, dialect=\"generic\", *, check_types=False, check_references=False, strict=None, "
    "semantic=False, strict_syntax=False, complexity_guard=None, function_catalog=None)">;

// ---- result classes ---------------------------------------------------------------------

struct ResultObject {
  PyObject_HEAD
  ValidationResult* value;
};

struct InfoObject {
  PyObject_HEAD
  ValidationErrorInfo* value;
};

void result_dealloc(PyObject* self) {
  delete reinterpret_cast<ResultObject*>(self)->value;
  Py_TYPE(self)->tp_free(self);
}

void info_dealloc(PyObject* self) {
  delete reinterpret_cast<InfoObject*>(self)->value;
  Py_TYPE(self)->tp_free(self);
}

PyTypeObject* info_type();

PyObject* new_info(const ValidationErrorInfo& info) {
  PyTypeObject* type = info_type();
  if (!type) return nullptr;
  PyObject* object = type->tp_alloc(type, 0);
  if (!object) return nullptr;
  reinterpret_cast<InfoObject*>(object)->value = new ValidationErrorInfo(info);
  return object;
}

PyObject* text(std::string_view s) { return PyUnicode_DecodeUTF8(s.data(), static_cast<Py_ssize_t>(s.size()), nullptr); }

const ValidationErrorInfo& info_of(PyObject* self) { return *reinterpret_cast<InfoObject*>(self)->value; }
const ValidationResult& result_of(PyObject* self) { return *reinterpret_cast<ResultObject*>(self)->value; }

std::string_view severity_text(Severity s) { return s == Severity::Warning ? "warning" : "error"; }

PyObject* optional_int(const std::optional<std::uint64_t>& v) {
  if (!v) Py_RETURN_NONE;
  return PyLong_FromUnsignedLongLong(*v);
}

PyObject* info_message(PyObject* self, void*) { return text(info_of(self).message); }
PyObject* info_line(PyObject* self, void*) { return PyLong_FromUnsignedLongLong(info_of(self).line.value_or(0)); }
PyObject* info_col(PyObject* self, void*) { return PyLong_FromUnsignedLongLong(info_of(self).col.value_or(0)); }
PyObject* info_start(PyObject* self, void*) { return optional_int(info_of(self).start); }
PyObject* info_end(PyObject* self, void*) { return optional_int(info_of(self).end); }
PyObject* info_code(PyObject* self, void*) { return text(info_of(self).code); }
PyObject* info_severity(PyObject* self, void*) { return text(severity_text(info_of(self).severity)); }

PyObject* info_repr(PyObject* self) {
  const ValidationErrorInfo& info = info_of(self);
  std::string repr = "ValidationErrorInfo(message=" + debug_quoted(info.message) + ", line=" + std::to_string(info.line.value_or(0)) +
                     ", col=" + std::to_string(info.col.value_or(0)) + ", code=" + debug_quoted(info.code) +
                     ", severity=" + debug_quoted(severity_text(info.severity)) + ")";
  return text(repr);
}

PyObject* result_valid(PyObject* self, void*) { return PyBool_FromLong(result_of(self).valid); }

PyObject* result_errors(PyObject* self, void*) {
  const auto& errors = result_of(self).errors;
  Ref list = Ref::steal(PyList_New(static_cast<Py_ssize_t>(errors.size())));
  if (!list) return nullptr;
  for (std::size_t i = 0; i < errors.size(); ++i) {
    PyObject* item = new_info(errors[i]);
    if (!item) return nullptr;
    PyList_SET_ITEM(list.get(), static_cast<Py_ssize_t>(i), item);
  }
  return list.release();
}

PyObject* result_repr(PyObject* self) {
  const ValidationResult& r = result_of(self);
  std::string repr = std::string("ValidationResult(valid=") + (r.valid ? "true" : "false") +
                     ", errors=" + std::to_string(r.errors.size()) + ")";
  return text(repr);
}

int result_bool(PyObject* self) { return result_of(self).valid ? 1 : 0; }

PyGetSetDef info_getset[] = {
    {"message", info_message, nullptr, nullptr, nullptr}, {"line", info_line, nullptr, nullptr, nullptr},
    {"col", info_col, nullptr, nullptr, nullptr},         {"start", info_start, nullptr, nullptr, nullptr},
    {"end", info_end, nullptr, nullptr, nullptr},         {"code", info_code, nullptr, nullptr, nullptr},
    {"severity", info_severity, nullptr, nullptr, nullptr}, {nullptr, nullptr, nullptr, nullptr, nullptr},
};

PyGetSetDef result_getset[] = {
    {"valid", result_valid, nullptr, nullptr, nullptr},
    {"errors", result_errors, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

PyTypeObject* make_type(const char* name, Py_ssize_t size, destructor dealloc, reprfunc repr, PyGetSetDef* getset,
                        PyNumberMethods* number) {
  auto* type = new PyTypeObject();
  Py_SET_REFCNT(reinterpret_cast<PyObject*>(type), 1);
  type->tp_name = name;
  type->tp_basicsize = size;
  type->tp_dealloc = dealloc;
  type->tp_repr = repr;
  type->tp_getset = getset;
  type->tp_as_number = number;
  type->tp_flags = Py_TPFLAGS_DEFAULT;
  type->tp_doc = "";
  type->tp_new = nullptr;  // made only by this module
  if (PyType_Ready(type) < 0) {
    delete type;
    return nullptr;
  }
  return type;
}

PyTypeObject* info_type() {
  static PyTypeObject* type =
      make_type("trelvane_sql.ValidationErrorInfo", sizeof(InfoObject), info_dealloc, info_repr, info_getset, nullptr);
  return type;
}

PyTypeObject* result_type() {
  static PyNumberMethods number{};
  number.nb_bool = result_bool;
  static PyTypeObject* type =
      make_type("trelvane_sql.ValidationResult", sizeof(ResultObject), result_dealloc, result_repr, result_getset, &number);
  return type;
}

PyObject* new_result(ValidationResult result) {
  PyTypeObject* type = result_type();
  if (!type) return nullptr;
  PyObject* object = type->tp_alloc(type, 0);
  if (!object) return nullptr;
  reinterpret_cast<ResultObject*>(object)->value = new ValidationResult(std::move(result));
  return object;
}

// ---- reading option objects --------------------------------------------------------------

std::optional<ReadError> read_count(PyObject* object, std::uint64_t& out) {
  Ref index = Ref::steal(PyNumber_Index(object));
  if (!index) return interpreter_error();
  out = PyLong_AsUnsignedLongLong(index.get());
  if (PyErr_Occurred()) return interpreter_error();
  return std::nullopt;
}

std::optional<ReadError> read_name_case(PyObject* object, NameCase& out) {
  auto from_text = [&](PyObject* s) -> std::optional<ReadError> {
    std::string t;
    if (auto e = read_text(s, t)) return e;
    if (t == "insensitive") out = NameCase::Insensitive;
    else if (t == "sensitive") out = NameCase::Sensitive;
    else return ReadError{"unknown variant `" + t + "`, expected `insensitive` or `sensitive`"};
    return std::nullopt;
  };
  if (PyUnicode_Check(object)) return from_text(object);
  if (PyDict_Check(object) || is_abc_instance(object, "Mapping")) {
    Ref keys = Ref::steal(PyMapping_Keys(object));
    if (!keys) return interpreter_error();
    if (PyObject_Length(keys.get()) != 1) return ReadError{"expected tagged enum dict to have exactly 1 key"};
    Ref key = Ref::steal(PySequence_GetItem(keys.get(), 0));
    if (!key) return interpreter_error();
    if (!PyUnicode_Check(key.get())) return ReadError{"dict keys must have type str"};
    return from_text(key.get());
  }
  return ReadError{"expected either a str or dict for enum"};
}

std::optional<ReadError> read_catalog(PyObject* object, validation::FunctionCatalog& catalog) {
  return read_record(object, {"nameCase", "functions"}, {false, true}, [&](std::size_t i, PyObject* v) -> std::optional<ReadError> {
    if (i == 0) return read_name_case(v, catalog.name_case.emplace());
    return read_list(v, [&](PyObject* item) {
      auto& function = catalog.functions.emplace_back();
      return read_record(item, {"name", "signatures", "nameCase"}, {true, true, false},
                         [&](std::size_t j, PyObject* w) -> std::optional<ReadError> {
                           if (j == 0) return read_text(w, function.name);
                           if (j == 2) {
                             if (w == Py_None) return std::nullopt;
                             return read_name_case(w, function.name_case.emplace());
                           }
                           return read_list(w, [&](PyObject* sig) {
                             auto& signature = function.signatures.emplace_back();
                             return read_record(sig, {"minArity", "maxArity"}, {true, false},
                                                [&](std::size_t k, PyObject* x) -> std::optional<ReadError> {
                                                  if (k == 0) return read_count(x, signature.min_arity);
                                                  if (x == Py_None) return std::nullopt;
                                                  return read_count(x, signature.max_arity.emplace());
                                                });
                           });
                         });
    });
  });
}

// Calls `each` with every item of an iterable, or returns false when iterating fails.
template <class Each>
bool for_each_item(PyObject* iterable, Each&& each) {
  Ref iterator = Ref::steal(PyObject_GetIter(iterable));
  if (!iterator) return false;
  while (Ref item = Ref::steal(PyIter_Next(iterator.get())))
    if (!each(item.get())) return true;
  return !PyErr_Occurred();
}

// Arities given as bools or non-integers are refused after the read, which accepts anything
// with an integer index. Entries and signatures that are not dicts are not looked at here.
// Sets the pending ValueError and returns false on a refused arity or a failing walk.
bool arities_are_integers(PyObject* catalog) {
  bool refused = false;
  auto arity_is_int = [&](PyObject* signature) {
    for (const char* key : {"minArity", "maxArity"}) {
      PyObject* v = PyDict_GetItemString(signature, key);
      if (v && v != Py_None && (PyBool_Check(v) || !PyLong_Check(v))) {
        refused = true;
        return false;
      }
    }
    return true;
  };
  auto signatures_are_ints = [&](PyObject* entry) {
    if (!PyDict_Check(entry)) return true;
    PyObject* signatures = PyDict_GetItemString(entry, "signatures");
    if (!signatures) return true;
    for_each_item(signatures, [&](PyObject* signature) { return !PyDict_Check(signature) || arity_is_int(signature); });
    return !refused;
  };
  PyObject* functions = PyDict_GetItemString(catalog, "functions");
  const bool walked = !functions || for_each_item(functions, signatures_are_ints);
  if (walked && !refused) return true;
  PyErr_Clear();
  PyErr_SetString(PyExc_ValueError, "Function arities must be nonnegative integers (or None for maxArity)");
  return false;
}

// ---- the functions ------------------------------------------------------------------------

PyObject* fn_validate(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return guarded(
      [&]() -> PyObject* {
        ArgumentReader in(ValidateSignature::parameters, args, nargs, kwnames);
        std::string_view sql, dialect_name = "generic";
        bool strict_syntax = false, semantic_rules = false;
        PyObject* guard_dict = nullptr;
        if (!in.bound() || !in.text("sql", sql) || !in.text("dialect", dialect_name) ||
            !in.flag("strict_syntax", strict_syntax) || !in.flag("semantic", semantic_rules) ||
            !in.dict("complexity_guard", guard_dict))
          return nullptr;
        DialectArgument dialect = resolve_dialect_argument(dialect_name);
        if (!dialect) return nullptr;
        validation::ValidateOptions options;
        options.strict_syntax = strict_syntax;
        options.semantic = semantic_rules;
        if (!decode_complexity_guard_argument(guard_dict, options.complexity_guard)) return nullptr;
        const DialectType type = dialect->dialect_type;
        ValidationResult result = without_lock([&] { return validation::validate_sql(sql, type, options); });
        return new_result(std::move(result));
      },
      nullptr);
}

PyObject* fn_validate_with_schema(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return guarded(
      [&]() -> PyObject* {
        ArgumentReader in(ValidateWithSchemaSignature::parameters, args, nargs, kwnames);
        std::string_view sql, dialect_name = "generic";
        PyObject* schema_object = nullptr;
        PyObject* guard_dict = nullptr;
        PyObject* catalog_dict = nullptr;
        validation::ValidationOptions options;
        if (!in.bound() || !in.text("sql", sql) || !in.object("schema", schema_object) ||
            !in.text("dialect", dialect_name) || !in.flag("check_types", options.check_types) ||
            !in.flag("check_references", options.check_references) || !in.flag("strict", options.strict) ||
            !in.flag("semantic", options.semantic) || !in.flag("strict_syntax", options.strict_syntax) ||
            !in.dict("complexity_guard", guard_dict) || !in.dict("function_catalog", catalog_dict))
          return nullptr;
        DialectArgument dialect = resolve_dialect_argument(dialect_name);
        if (!dialect) return nullptr;
        const DialectType type = dialect->dialect_type;
        std::shared_ptr<const semantic::ValidationSchema> schema_ptr = read_schema_argument(schema_object);
        if (!schema_ptr) return nullptr;
        if (catalog_dict) {
          validation::FunctionCatalog catalog;
          if (auto error = read_catalog(catalog_dict, catalog))
            return raise_error(PyExc_ValueError, "Invalid function catalog: " + error->text);
          if (!arities_are_integers(catalog_dict)) return nullptr;
          auto index = validation::build_function_catalog(catalog, type);
          if (!index) return raise_error(PyExc_ValueError, index.error());
          options.function_catalog = std::make_shared<const FunctionCatalogIndex>(std::move(*index));
        }
        if (!decode_complexity_guard_argument(guard_dict, options.complexity_guard)) return nullptr;
        ValidationResult result =
            without_lock([&] { return validation::run_schema_validation(sql, type, schema_ptr, options); });
        return new_result(std::move(result));
      },
      nullptr);
}

}  // namespace

PyObject* validation_result_class() {
  PyTypeObject* type = result_type();
  Py_XINCREF(type);
  return reinterpret_cast<PyObject*>(type);
}

PyObject* validation_error_info_class() {
  PyTypeObject* type = info_type();
  Py_XINCREF(type);
  return reinterpret_cast<PyObject*>(type);
}

constinit const ModuleFunction validate_function{fn_validate, ValidateSignature::doc.data()};
constinit const ModuleFunction validate_with_schema_function{fn_validate_with_schema,
                                                             ValidateWithSchemaSignature::doc.data()};

}  // namespace trelvane::py
