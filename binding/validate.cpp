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
#include "option_reading.h"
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
  // The header must stay the first member, since the code casts between PyObject* and this struct.
  // `value` is owned by the object and deleted in result_dealloc.
  PyObject_HEAD
  ValidationResult* value;
};

// Python view of one finding. It owns a copy of the finding rather than pointing into the result,
// so it stays usable after the ValidationResult is gone.
struct InfoObject {
  PyObject_HEAD
  ValidationErrorInfo* value;
};

// tp_alloc zeroes the object, so `value` is null if the object dies before it was set, and
// deleting null does nothing.
void result_dealloc(PyObject* self) {
  delete reinterpret_cast<ResultObject*>(self)->value;
  Py_TYPE(self)->tp_free(self);
}

void info_dealloc(PyObject* self) {
  delete reinterpret_cast<InfoObject*>(self)->value;
  Py_TYPE(self)->tp_free(self);
}

// Declared ahead because new_info needs the type, while the type needs the getters and the repr
// defined further down.
PyTypeObject* info_type();

// Returns a new reference, or null with the exception left by the step that failed.
PyObject* new_info(const ValidationErrorInfo& info) {
  PyTypeObject* type = info_type();
  if (!type) return nullptr;
  PyObject* object = type->tp_alloc(type, 0);
  if (!object) return nullptr;
  reinterpret_cast<InfoObject*>(object)->value = new ValidationErrorInfo(info);
  return object;
}

// Decodes strictly: bytes that are not valid UTF-8 give null with a UnicodeDecodeError, which the
// getters pass on to Python.
PyObject* text(std::string_view s) { return PyUnicode_DecodeUTF8(s.data(), static_cast<Py_ssize_t>(s.size()), nullptr); }

// Both accessors dereference `value` unchecked. That relies on new_info and new_result being the
// places where objects are made, as they set it before handing the object out.
const ValidationErrorInfo& info_of(PyObject* self) { return *reinterpret_cast<InfoObject*>(self)->value; }
const ValidationResult& result_of(PyObject* self) { return *reinterpret_cast<ResultObject*>(self)->value; }

// Whatever is not a warning reads as "error".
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

// Leaves out `start` and `end`; a line or column that is absent prints as 0, as the getters give
// it.
PyObject* info_repr(PyObject* self) {
  const ValidationErrorInfo& info = info_of(self);
  std::string repr = "ValidationErrorInfo(message=" + debug_quoted(info.message) + ", line=" + std::to_string(info.line.value_or(0)) +
                     ", col=" + std::to_string(info.col.value_or(0)) + ", code=" + debug_quoted(info.code) +
                     ", severity=" + debug_quoted(severity_text(info.severity)) + ")";
  return text(repr);
}

PyObject* result_valid(PyObject* self, void*) { return PyBool_FromLong(result_of(self).valid); }

// Builds a fresh list of fresh objects on every access. Changing the returned list does not alter
// the result, and two reads of `errors` give different objects.
PyObject* result_errors(PyObject* self, void*) {
  const auto& errors = result_of(self).errors;
  Ref list = Ref::steal(PyList_New(static_cast<Py_ssize_t>(errors.size())));
  if (!list) return nullptr;
  for (std::size_t i = 0; i < errors.size(); ++i) {
    PyObject* item = new_info(errors[i]);
    if (!item) return nullptr;
    // The list takes over the reference to `item`. On an early return above, dropping the list
    // releases the items stored so far.
    PyList_SET_ITEM(list.get(), static_cast<Py_ssize_t>(i), item);
  }
  return list.release();
}

PyObject* result_repr(PyObject* self) {
  const ValidationResult& r = result_of(self);
  // The flag prints in lower case, so an invalid result with two findings reads
  // ValidationResult(valid=false, errors=2).
  std::string repr = std::string("ValidationResult(valid=") + (r.valid ? "true" : "false") +
                     ", errors=" + std::to_string(r.errors.size()) + ")";
  return text(repr);
}

// Lets Python code write `if result:`. It follows `valid` and not the number of findings, so a
// valid result that carries warnings is still true.
int result_bool(PyObject* self) { return result_of(self).valid ? 1 : 0; }

// The null setters make the attributes read-only, and the entry of nulls ends the table.
// PyType_Ready uses these tables in place, so they must live as long as the types.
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

// Fills a type object by hand in the manner of a static type. It is allocated once per class and
// not freed after success, because instances and the module keep pointing to it.
PyTypeObject* make_type(const char* name, Py_ssize_t size, destructor dealloc, reprfunc repr, PyGetSetDef* getset,
                        PyNumberMethods* number) {
  auto* type = new PyTypeObject();
  // Value initialisation leaves the count at zero; the type must start with one reference, as a
  // statically defined type does.
  Py_SET_REFCNT(reinterpret_cast<PyObject*>(type), 1);
  type->tp_name = name;
  type->tp_basicsize = size;
  type->tp_dealloc = dealloc;
  type->tp_repr = repr;
  type->tp_getset = getset;
  type->tp_as_number = number;
  type->tp_flags = Py_TPFLAGS_DEFAULT;
  type->tp_doc = "";
  // With `object` as the base and no tp_new, Python code cannot call the class. This matters
  // because an instance made that way would have a null `value`, which the getters dereference.
  type->tp_new = nullptr;  // made only by this module
  if (PyType_Ready(type) < 0) {
    delete type;
    return nullptr;
  }
  return type;
}

// The static is initialised by the first call, and later calls return the same pointer. Instances
// and the exported class therefore share one type.
PyTypeObject* info_type() {
  static PyTypeObject* type =
      make_type("trelvane_sql.ValidationErrorInfo", sizeof(InfoObject), info_dealloc, info_repr, info_getset, nullptr);
  return type;
}

PyTypeObject* result_type() {
  // The type keeps a pointer to this table, so it must be static. nb_bool is set before make_type
  // runs, because PyType_Ready creates `__bool__` from the slots it finds filled.
  static PyNumberMethods number{};
  number.nb_bool = result_bool;
  static PyTypeObject* type =
      make_type("trelvane_sql.ValidationResult", sizeof(ResultObject), result_dealloc, result_repr, result_getset, &number);
  return type;
}

// Takes the result by value and moves it into the object, so the findings are not copied here.
// Copies are made later, one for each finding, when `errors` is read.
PyObject* new_result(ValidationResult result) {
  PyTypeObject* type = result_type();
  if (!type) return nullptr;
  PyObject* object = type->tp_alloc(type, 0);
  if (!object) return nullptr;
  reinterpret_cast<ResultObject*>(object)->value = new ValidationResult(std::move(result));
  return object;
}

// ---- reading option objects --------------------------------------------------------------

// The first read failure's text; reading stops at it.
struct ReadError {
  // Goes into the message of the exception the caller raises. The readers below return a ReadError
  // with no Python exception left pending.
  std::string text;
};

// Uses the qualified name, so a nested class reads as Outer.Inner. The lookup can fail or give
// something other than text; the pending error is then cleared and a placeholder returned, as this
// runs while another error is being described.
std::string type_name_of(PyObject* object) {
  if (object == Py_None) return "None";
  Ref name = Ref::steal(PyObject_GetAttrString(reinterpret_cast<PyObject*>(Py_TYPE(object)), "__qualname__"));
  if (name && PyUnicode_Check(name.get())) {
    Py_ssize_t n = 0;
    if (const char* s = PyUnicode_AsUTF8AndSize(name.get(), &n)) return std::string(s, static_cast<std::size_t>(n));
  }
  PyErr_Clear();
  return "<failed to extract type name>";
}

// For the integer 5 where text is wanted, the message is: unexpected type: 'int' object is not an
// instance of 'str'. None gets its own wording without the word "object".
ReadError cast_error(PyObject* object, std::string_view expected) {
  if (object == Py_None) return {"unexpected type: 'None' is not an instance of '" + std::string(expected) + "'"};
  return {"unexpected type: '" + type_name_of(object) + "' object is not an instance of '" + std::string(expected) + "'"};
}

// The pending interpreter exception as "Class: text", cleared.
ReadError interpreter_error() {
  // PyErr_Fetch hands over three references and clears the error. Normalising may replace them, so
  // they are put into `Ref` holders only afterwards.
  PyObject *type = nullptr, *value = nullptr, *trace = nullptr;
  PyErr_Fetch(&type, &value, &trace);
  PyErr_NormalizeException(&type, &value, &trace);
  Ref t = Ref::steal(type), v = Ref::steal(value), tb = Ref::steal(trace);
  // Some type names carry their module; the part after the last dot is kept, so
  // "package.module.Name" becomes "Name".
  std::string name = t ? reinterpret_cast<PyTypeObject*>(t.get())->tp_name : "Exception";
  if (auto dot = name.rfind('.'); dot != std::string::npos) name = name.substr(dot + 1);
  // str() on the exception may itself run Python code and fail. That second error is cleared and a
  // fixed text stands in, so the class name of the first one is still reported.
  Ref str = Ref::steal(v ? PyObject_Str(v.get()) : nullptr);
  const char* s = str ? PyUnicode_AsUTF8(str.get()) : nullptr;
  if (!s) {
    PyErr_Clear();
    return {name + ": <exception str() failed>"};
  }
  return {name + ": " + s};
}

// One key gives `a`, two give `a` or `b`, and three give one of `a`, `b`, `c`, each key in
// backquotes.
std::string key_list(std::initializer_list<std::string_view> keys) {
  std::vector<std::string> quoted_keys;
  for (auto k : keys) quoted_keys.push_back("`" + std::string(k) + "`");
  if (quoted_keys.size() == 1) return quoted_keys[0];
  if (quoted_keys.size() == 2) return quoted_keys[0] + " or " + quoted_keys[1];
  std::string out = "one of ";
  for (std::size_t i = 0; i < quoted_keys.size(); ++i) out += (i ? ", " : "") + quoted_keys[i];
  return out;
}

// Accepts subclasses of str too. Text that has no UTF-8 form, such as a lone surrogate, comes back
// as the interpreter's error, and `out` is written on success alone.
std::optional<ReadError> read_text(PyObject* object, std::string& out) {
  if (!PyUnicode_Check(object)) return cast_error(object, "str");
  Py_ssize_t n = 0;
  const char* s = PyUnicode_AsUTF8AndSize(object, &n);
  if (!s) return interpreter_error();
  out.assign(s, static_cast<std::size_t>(n));
  return std::nullopt;
}

// Follows Python truth and does not insist on a bool: 0, None and an empty string read as false,
// and the text "false" reads as true. An error comes back when the truth test raises.
std::optional<ReadError> read_flag(PyObject* object, bool& out) {
  int truth = PyObject_IsTrue(object);
  if (truth < 0) return interpreter_error();
  out = truth == 1;
  return std::nullopt;
}

// Tests against a class of collections.abc, which also covers types registered there. A failing
// import, lookup or instance check counts as "no" and its error is cleared, so callers can go on
// without checking for one.
bool is_abc_instance(PyObject* object, const char* name) {
  Ref module = Ref::steal(PyImport_ImportModule("collections.abc"));
  if (!module) {
    PyErr_Clear();
    return false;
  }
  Ref cls = Ref::steal(PyObject_GetAttrString(module.get(), name));
  if (!cls) {
    PyErr_Clear();
    return false;
  }
  int is = PyObject_IsInstance(object, cls.get());
  if (is < 0) PyErr_Clear();
  return is == 1;
}

// Passes each item to `read_item` in order and stops at the first error. Exact lists are read in
// place; other accepted containers are first copied to a list, which also settles their length.
template <class ReadItem>
std::optional<ReadError> read_list(PyObject* object, ReadItem&& read_item) {
  if (PyList_CheckExact(object)) {
    // The size is read again each step and every item held while it is read, as reading may
    // run code that changes the list.
    for (Py_ssize_t i = 0; i < PyList_GET_SIZE(object); ++i) {
      Ref item = Ref::borrow(PyList_GET_ITEM(object, i));
      if (auto error = read_item(item.get())) return error;
    }
    return std::nullopt;
  }
  Ref items;
  // A list that reaches this test is of a subclass, which may override iteration; PySequence_List
  // goes through that iteration. A str is a Sequence as well, so "ab" reads as the two items "a"
  // and "b".
  if (PyList_Check(object) || PyTuple_Check(object) || is_abc_instance(object, "Sequence")) {
    items = Ref::steal(PySequence_List(object));
  } else if (PyAnySet_Check(object)) {
    // Sets are not Sequences, so they need this branch. Their items arrive in the set's own
    // iteration order, which carries no meaning.
    items = Ref::steal(PySequence_List(object));
  } else {
    return cast_error(object, "Sequence");
  }
  if (!items) return interpreter_error();
  // The copied list holds a reference to each item, so the borrowed pointers are enough here,
  // unlike in the loop over the caller's own list.
  for (Py_ssize_t i = 0; i < PyList_GET_SIZE(items.get()); ++i)
    if (auto error = read_item(PyList_GET_ITEM(items.get(), i))) return error;
  return std::nullopt;
}

// The (key, value) entries of a dataclass instance or a mapping, in the object's key order.
std::optional<ReadError> record_entries(PyObject* object, RecordEntries& entries) {
  // A plain dict never has the attribute; skipping the failed lookup saves an exception per record.
  Ref fields = PyDict_CheckExact(object) ? Ref() : Ref::steal(PyObject_GetAttrString(object, "__dataclass_fields__"));
  // For a dataclass, the field table supplies the names and their order, and the instance's
  // `__dict__` supplies the values. Attributes that were added to the instance but are not fields
  // are therefore ignored.
  if (fields) {
    if (!PyDict_Check(fields.get())) return cast_error(fields.get(), "dict");
    // A dataclass whose instances have no `__dict__`, as with slots, fails here with the
    // AttributeError text. Passing the class instead of an instance gives a mapping proxy, which
    // the dict check below refuses.
    Ref dict = Ref::steal(PyObject_GetAttrString(object, "__dict__"));
    if (!dict) return interpreter_error();
    if (!PyDict_Check(dict.get())) return cast_error(dict.get(), "dict");
    PyObject *key = nullptr, *unused = nullptr;
    Py_ssize_t pos = 0;
    while (PyDict_Next(fields.get(), &pos, &key, &unused)) {
      PyObject* value = PyDict_GetItemWithError(dict.get(), key);
      if (!value) {
        // A missing key returns null without an exception. Setting KeyError gives
        // interpreter_error something to describe, for example KeyError: 'tables' when that
        // attribute was deleted from the instance.
        if (!PyErr_Occurred()) PyErr_SetObject(PyExc_KeyError, key);
        return interpreter_error();
      }
      entries.emplace_back(Ref::borrow(key), Ref::borrow(value));
    }
  } else if (PyDict_CheckExact(object)) {
    // Entries are taken (with references) before any is read, as reading a value may run code
    // that changes the dict.
    PyObject *key = nullptr, *value = nullptr;
    Py_ssize_t pos = 0;
    entries.reserve(static_cast<std::size_t>(PyDict_GET_SIZE(object)));
    while (PyDict_Next(object, &pos, &key, &value)) entries.emplace_back(Ref::borrow(key), Ref::borrow(value));
  } else {
    // The failed `__dataclass_fields__` lookup left an exception pending. It must go before
    // further interpreter calls, which could otherwise appear to have failed.
    PyErr_Clear();
    if (!PyDict_Check(object) && !is_abc_instance(object, "Mapping")) return cast_error(object, "Mapping");
    Ref key_list_obj = Ref::steal(PyMapping_Keys(object));
    // Values are asked for only if the keys were obtained, so no interpreter call is made on top
    // of a pending error.
    Ref value_list = Ref::steal(key_list_obj ? PyMapping_Values(object) : nullptr);
    if (!key_list_obj || !value_list) return interpreter_error();
    // The length of the object decides how many pairs are taken: key i goes with value i. If
    // either list is shorter than that, PySequence_GetItem fails and the read ends with its error.
    Py_ssize_t count = PyObject_Length(object);
    if (count < 0) return interpreter_error();
    for (Py_ssize_t i = 0; i < count; ++i) {
      PyObject* k = PySequence_GetItem(key_list_obj.get(), i);
      PyObject* v = k ? PySequence_GetItem(value_list.get(), i) : nullptr;
      if (!k || !v) {
        // When the key was fetched and the value was not, the key is still owned here and must be
        // released. On success both references pass to the entry.
        Py_XDECREF(k);
        return interpreter_error();
      }
      entries.emplace_back(Ref::steal(k), Ref::steal(v));
    }
  }
  return std::nullopt;
}

// Reads a record from a dataclass instance or a mapping: `field(index, value)` per key, in
// the object's key order; then the first required key that was not given.
template <class Field>
std::optional<ReadError> read_record(PyObject* object, std::initializer_list<std::string_view> keys,
                                     std::initializer_list<bool> required, Field&& field) {
  // The entries hold references to keys and values, so they stay alive while `field` runs code
  // that may change the source object.
  RecordEntries entries;
  if (auto error = record_entries(object, entries)) return error;
  // One slot for each position in `keys`. The longest list, in read_table, has seven names; a
  // record with more than eight would need a larger array.
  std::array<bool, 8> seen{};
  for (auto& [key, value] : entries) {
    if (!PyUnicode_Check(key.get())) return ReadError{"dict keys must have type str"};
    Py_ssize_t length = 0;
    const char* s = PyUnicode_AsUTF8AndSize(key.get(), &length);
    if (!s) return interpreter_error();
    std::string_view name(s, static_cast<std::size_t>(length));
    std::size_t index = 0;
    // The position found here is the number that `field` receives. The order of names in a
    // caller's list must therefore match the cases in its lambda and the flags in `required`.
    for (; index < keys.size(); ++index)
      if (keys.begin()[index] == name) break;
    if (index == keys.size()) return ReadError{"unknown field `" + std::string(name) + "`, expected " + key_list(keys)};
    // A plain dict with ordinary string keys cannot repeat a name, but a custom Mapping can return
    // the same key twice.
    if (seen[index]) return ReadError{"duplicate field `" + std::string(name) + "`"};
    seen[index] = true;
    if (auto error = field(index, value.get())) return error;
  }
  // Checked after the entries are read, so an unknown key or a bad value is reported before a
  // missing one. Of several missing keys, the first in `keys` order is named.
  for (std::size_t i = 0; i < keys.size(); ++i)
    if (required.begin()[i] && !seen[i]) return ReadError{"missing field `" + std::string(keys.begin()[i]) + "`"};
  return std::nullopt;
}

// None and an absent key both end as an empty optional. An empty string is kept as a present but
// empty value.
std::optional<ReadError> read_optional_text(PyObject* object, std::optional<std::string>& out) {
  if (object == Py_None) {
    out.reset();
    return std::nullopt;
  }
  return read_text(object, out.emplace());
}

// Appends the slot first and reads into it, so a failing item leaves an empty string at the end.
// The error ends the whole read, and the callers here then do not use the partial result.
std::optional<ReadError> read_texts(PyObject* object, std::vector<std::string>& out) {
  return read_list(object, [&](PyObject* item) { return read_text(item, out.emplace_back()); });
}

// Only `name` is required. None counts as not given for `nullable` and `references`, while for
// `primaryKey` and `unique` it passes through read_flag and becomes false.
std::optional<ReadError> read_column(PyObject* object, semantic::SchemaColumn& column) {
  return read_record(object, {"name", "type", "nullable", "primaryKey", "unique", "references"},
                     {true, false, false, false, false, false}, [&](std::size_t i, PyObject* v) -> std::optional<ReadError> {
                       switch (i) {
                         case 0: return read_text(v, column.name);
                         case 1: return read_text(v, column.type);
                         case 2:
                           if (v == Py_None) return std::nullopt;
                           // `nullable` has three states: an absent key leaves the optional empty,
                           // which stays distinct from an explicit false.
                           return read_flag(v, column.nullable.emplace());
                         case 3: return read_flag(v, column.primary_key);
                         case 4: return read_flag(v, column.unique);
                         default: {
                           if (v == Py_None) return std::nullopt;
                           auto& ref = column.references.emplace();
                           // The nested record is read by the same rules, so an unknown or missing
                           // key inside `references` fails the whole schema. Its message names the
                           // inner key without the path to it.
                           return read_record(v, {"table", "column", "schema"}, {true, true, false},
                                              [&](std::size_t j, PyObject* w) -> std::optional<ReadError> {
                                                if (j == 0) return read_text(w, ref.table);
                                                if (j == 1) return read_text(w, ref.column);
                                                return read_optional_text(w, ref.schema);
                                              });
                         }
                       }
                     });
}

// `columns` is needed both here and inside `references`. The two lists are read independently, and
// their lengths are not compared at this point.
std::optional<ReadError> read_foreign_key(PyObject* object, semantic::SchemaForeignKey& key) {
  return read_record(object, {"name", "columns", "references"}, {false, true, true},
                     [&](std::size_t i, PyObject* v) -> std::optional<ReadError> {
                       if (i == 0) return read_optional_text(v, key.name);
                       if (i == 1) return read_texts(v, key.columns);
                       auto& ref = key.references;
                       return read_record(v, {"table", "columns", "schema"}, {true, true, false},
                                          [&](std::size_t j, PyObject* w) -> std::optional<ReadError> {
                                            if (j == 0) return read_text(w, ref.table);
                                            if (j == 1) return read_texts(w, ref.columns);
                                            return read_optional_text(w, ref.schema);
                                          });
                     });
}

// Besides the name, only `columns` must be present, and it may be an empty list. The optional
// lists do not accept None: read_list refuses it as not being a Sequence.
std::optional<ReadError> read_table(PyObject* object, semantic::SchemaTable& table) {
  return read_record(
      object, {"name", "schema", "columns", "aliases", "primaryKey", "uniqueKeys", "foreignKeys"},
      {true, false, true, false, false, false, false}, [&](std::size_t i, PyObject* v) -> std::optional<ReadError> {
        switch (i) {
          case 0: return read_text(v, table.name);
          case 1: return read_optional_text(v, table.schema);
          case 2:
            // Only a size hint, taken when the length is at hand; tuples and other sequences let
            // the vector grow as they are read.
            if (PyList_Check(v)) table.columns.reserve(static_cast<std::size_t>(PyList_GET_SIZE(v)));
            // The reference from emplace_back would be invalidated by growth of the same vector.
            // It is safe to use here because read_column finishes with this column before the next
            // one is appended.
            return read_list(v, [&](PyObject* item) { return read_column(item, table.columns.emplace_back()); });
          case 3: return read_texts(v, table.aliases);
          case 4: return read_texts(v, table.primary_key);
          // A list of lists: [["id"], ["region", "code"]] gives two unique keys, the second made
          // of two columns.
          case 5: return read_list(v, [&](PyObject* item) { return read_texts(item, table.unique_keys.emplace_back()); });
          default: return read_list(v, [&](PyObject* item) { return read_foreign_key(item, table.foreign_keys.emplace_back()); });
        }
      });
}

// `tables` is required. A `strict` of None leaves the optional empty, just as leaving the key out
// does.
std::optional<ReadError> read_schema(PyObject* object, semantic::ValidationSchema& schema) {
  return read_record(object, {"tables", "strict"}, {true, false}, [&](std::size_t i, PyObject* v) -> std::optional<ReadError> {
    if (i == 0) {
      if (PyList_Check(v)) schema.tables.reserve(static_cast<std::size_t>(PyList_GET_SIZE(v)));
      return read_list(v, [&](PyObject* item) { return read_table(item, schema.tables.emplace_back()); });
    }
    if (v == Py_None) return std::nullopt;
    return read_flag(v, schema.strict.emplace());
  });
}

// CPython 3.11's dict object carries a version (ma_version_tag) that is unique and changes with
// every change of the dict. It is no API: 3.12 deprecates it and mixes watcher bits into it,
// the limited API hides it. Only on 3.11, built against the full headers, does a kept schema
// skip the walk through its dicts; everywhere else the walk compares each entry.
#if !defined(Py_LIMITED_API) && PY_VERSION_HEX >= 0x030B0000 && PY_VERSION_HEX < 0x030C0000
#define TRELVANE_DICT_VERSIONS 1
#endif

// Schemas read before, with the objects they were read from. A schema object of plain dicts,
// lists, strings, numbers, booleans and None whose every container and value is the same object,
// with the same sizes, as in an earlier read has the same content (containers are compared
// entry by entry, values are immutable), so its decoded form is reused without decoding it
// again. Touched only with the interpreter lock held; the objects are kept alive by the entry.
class SchemaReadCache {
 public:
  // The objects and container sizes of a walk, or false for an object of another shape.
  static bool is_plain_value(PyObject* object) {
    // The exact checks keep out subclasses of str and int, whose instances may carry state or
    // behaviour of their own. Other immutable types, such as float, are not in the list, so a
    // schema holding one is decoded on every call.
    return PyUnicode_CheckExact(object) || PyLong_CheckExact(object) || PyBool_Check(object) || object == Py_None;
  }
  // Records the walk in order, a container before its contents and a key before its value. For
  // {"tables": []} the objects are the dict, the key and the list, and the sizes are 1 and 0.
  // same_walk must visit in exactly this order.
  static bool shape_of(PyObject* object, std::vector<PyObject*>& objects, std::vector<Py_ssize_t>& sizes, int depth = 0) {
    // The limit ends the walk on a container that holds itself. Real schemas fit: a column name in
    // a foreign key's `references` lies at depth 7, counting the schema as 0.
    if (depth > 8) return false;
    objects.push_back(object);
    if (is_plain_value(object)) return true;
    if (PyDict_CheckExact(object)) {
      sizes.push_back(PyDict_GET_SIZE(object));
      PyObject *key = nullptr, *value = nullptr;
      Py_ssize_t pos = 0;
      while (PyDict_Next(object, &pos, &key, &value)) {
        // Keys must be exact strings too, as the comparison by address takes a key to be
        // immutable.
        if (!PyUnicode_CheckExact(key)) return false;
        objects.push_back(key);
        // Most values are plain: taken here rather than in a call of their own.
        if (is_plain_value(value)) objects.push_back(value);
        else if (!shape_of(value, objects, sizes, depth + 1)) return false;
      }
      return true;
    }
    if (PyList_CheckExact(object)) {
      sizes.push_back(PyList_GET_SIZE(object));
      for (Py_ssize_t i = 0; i < PyList_GET_SIZE(object); ++i)
        if (!shape_of(PyList_GET_ITEM(object, i), objects, sizes, depth + 1)) return false;
      return true;
    }
    return false;
  }

  // On a hit, returns the decoded schema without reading anything. On a miss, returns null and
  // leaves the walk in the members, where `keep` picks it up once the caller has decoded the
  // object.
  std::shared_ptr<const semantic::ValidationSchema> find(PyObject* object) {
    // The usual call passes a schema kept already: its containers are seen to be unchanged,
    // else it is compared as it is walked; nothing is built either way.
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      // Both counters must reach the end of the entry. A walk that stopped short would have
      // matched only the beginning of what was kept.
      std::size_t o = 0, s = 0;
      if (!unchanged(object, *it) && (!same_walk(object, *it, o, s) || o != it->objects.size() || s != it->sizes.size()))
        continue;
      // Moves the hit to the front and shifts the ones before it back: a hit on C in A, B, C gives
      // C, A, B. The last entry is then the one unused for longest.
      std::rotate(entries_.begin(), it, it + 1);
      return entries_.front().schema;
    }
    // The pointers collected here are borrowed. They describe the object only until it changes, so
    // `keep` has to follow before other Python code can touch the schema.
    objects_.clear();
    sizes_.clear();
    cacheable_ = shape_of(object, objects_, sizes_);
    return nullptr;
  }

  // Keeps a schema just read from the object last given to `find`.
  void keep(std::shared_ptr<const semantic::ValidationSchema> schema) {
    // After a miss on an object of another shape there is no complete walk to keep, so such a
    // schema is decoded again next time.
    if (!cacheable_) return;
    // These references are what make comparing addresses sound: while an entry holds an object,
    // its address cannot be reused for another. An object met twice in the walk is counted twice,
    // and released twice on eviction.
    for (PyObject* o : objects_) Py_INCREF(o);
    Entry entry{objects_, sizes_, std::move(schema), {}, {}, {}};
#ifdef TRELVANE_DICT_VERSIONS
    for (PyObject* o : objects_) {
      // Records the version of each dict as it stands now, just after decoding, for `unchanged` to
      // compare with later.
      if (PyDict_CheckExact(o)) entry.dicts.emplace_back(o, reinterpret_cast<PyDictObject*>(o)->ma_version_tag);
      if (!PyList_CheckExact(o)) continue;
      // `first` is taken before the items are appended. With a list of two items followed by one
      // of three, the second record gets first = 2 and size = 3.
      entry.lists.push_back({o, entry.list_items.size(), PyList_GET_SIZE(o)});
      for (Py_ssize_t i = 0; i < PyList_GET_SIZE(o); ++i) entry.list_items.push_back(PyList_GET_ITEM(o, i));
    }
#endif
    entries_.insert(entries_.begin(), std::move(entry));
    // One insertion adds one entry, so removing a single entry restores the limit.
    if (entries_.size() > kKept) {
      // Entry has no destructor that releases its objects. Code that drops an entry must give the
      // references back itself, as done here.
      for (PyObject* o : entries_.back().objects) Py_DECREF(o);
      entries_.pop_back();
    }
  }

 private:
  // One list of the walk, with its items stored as a slice of the entry's shared `list_items`, so
  // no list needs a vector of its own.
  struct ListItems {
    PyObject* list;
    std::size_t first;  // in `list_items`
    Py_ssize_t size;
  };
  // `objects` and `sizes` are the walk as shape_of wrote it. The fields after `schema` are filled
  // only where dict versions are available and stay empty elsewhere.
  struct Entry {
    std::vector<PyObject*> objects;  // strong references
    std::vector<Py_ssize_t> sizes;
    std::shared_ptr<const semantic::ValidationSchema> schema;
    // Each dict of the walk with its version, each list with its items.
    std::vector<std::pair<PyObject*, std::uint64_t>> dicts;
    std::vector<ListItems> lists;
    // Borrowed pointers: each item also appears in `objects`, which holds the reference.
    std::vector<PyObject*> list_items;
  };

  // Whether no container of the entry has changed since it was kept: a dict's version changes
  // with every change of it, a list is compared item by item. Then the walk from `object`
  // would meet the same objects again.
  static bool unchanged(PyObject* object, const Entry& entry) {
#ifdef TRELVANE_DICT_VERSIONS
    // shape_of pushes the root first, so the front of `objects` is the schema object itself. An
    // equal but different dict fails here and is left to same_walk, which also compares by
    // address.
    if (entry.objects.empty() || entry.objects.front() != object) return false;
    for (const auto& [dict, version] : entry.dicts)
      if (reinterpret_cast<PyDictObject*>(dict)->ma_version_tag != version) return false;
    for (const ListItems& list : entry.lists) {
      if (PyList_GET_SIZE(list.list) != list.size) return false;
      // Comparing addresses is enough: a plain item cannot change, and a nested container has its
      // own record in `dicts` or `lists`.
      for (Py_ssize_t i = 0; i < list.size; ++i)
        if (PyList_GET_ITEM(list.list, i) != entry.list_items[list.first + static_cast<std::size_t>(i)]) return false;
    }
    return true;
#else
    // Without versions the quick test gives no answer, so `find` falls through to same_walk for
    // every entry it looks at.
    static_cast<void>(object);
    static_cast<void>(entry);
    return false;
#endif
  }
  // Whether walking `object` as shape_of does meets the kept objects and sizes of `entry`
  // from positions `o` and `s` on. A kept object is alive, so the same address is the same
  // object; the sizes and the order of a container's items tell it has not changed.
  static bool same_walk(PyObject* object, const Entry& entry, std::size_t& o, std::size_t& s, int depth = 0) {
    // The bound is tested before the index moves on, because the object may have grown since it
    // was kept and its walk may now be longer than the entry.
    if (depth > 8 || o >= entry.objects.size() || entry.objects[o++] != object) return false;
    if (is_plain_value(object)) return true;
    // Takes the next recorded size and compares it. A size is consumed on entering a container,
    // before its contents, matching the order in which shape_of pushed them.
    auto next_size = [&](Py_ssize_t size) { return s < entry.sizes.size() && entry.sizes[s++] == size; };
    if (PyDict_CheckExact(object)) {
      if (!next_size(PyDict_GET_SIZE(object))) return false;
      PyObject *key = nullptr, *value = nullptr;
      Py_ssize_t pos = 0;
      while (PyDict_Next(object, &pos, &key, &value)) {
        if (o >= entry.objects.size() || entry.objects[o++] != key) return false;
        if (is_plain_value(value)) {
          // A plain value is consumed here. For a container the position is left alone, since the
          // recursive call compares and consumes it itself; doing both would skip an object.
          if (o >= entry.objects.size() || entry.objects[o++] != value) return false;
        } else if (!same_walk(value, entry, o, s, depth + 1)) {
          return false;
        }
      }
      return true;
    }
    if (PyList_CheckExact(object)) {
      if (!next_size(PyList_GET_SIZE(object))) return false;
      for (Py_ssize_t i = 0; i < PyList_GET_SIZE(object); ++i)
        if (!same_walk(PyList_GET_ITEM(object, i), entry, o, s, depth + 1)) return false;
      return true;
    }
    return false;
  }

  // Each kept schema also keeps its Python objects alive, so this bounds memory as well as the
  // number of entries a miss has to compare.
  static constexpr std::size_t kKept = 4;
  // Most recently used first; `find` and `keep` both maintain this order.
  std::vector<Entry> entries_;
  // The walk of the last miss, together with `sizes_` and `cacheable_`. It is cleared and refilled
  // on each miss, and `keep` copies it.
  std::vector<PyObject*> objects_;
  std::vector<Py_ssize_t> sizes_;
  bool cacheable_ = false;
};

// Accepts an int or an object with `__index__`, so True reads as 1 here and is refused later by
// arities_are_integers. A float, a negative number or one of 2^64 or more comes back as the
// interpreter's error.
std::optional<ReadError> read_count(PyObject* object, std::uint64_t& out) {
  Ref index = Ref::steal(PyNumber_Index(object));
  if (!index) return interpreter_error();
  out = PyLong_AsUnsignedLongLong(index.get());
  // The error state is asked for instead of testing the returned number, since the value that
  // signals failure is also the largest valid count.
  if (PyErr_Occurred()) return interpreter_error();
  return std::nullopt;
}

// Takes the name as text or as the only key of a mapping: "sensitive" and {"sensitive": None} give
// the same result. The value under the key is not looked at, and case matters in the name.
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
    // An empty mapping is refused as well as one with several keys, since neither names exactly
    // one variant.
    if (PyObject_Length(keys.get()) != 1) return ReadError{"expected tagged enum dict to have exactly 1 key"};
    Ref key = Ref::steal(PySequence_GetItem(keys.get(), 0));
    if (!key) return interpreter_error();
    if (!PyUnicode_Check(key.get())) return ReadError{"dict keys must have type str"};
    return from_text(key.get());
  }
  return ReadError{"expected either a str or dict for enum"};
}

// Reads three levels: the catalog, its functions and their signatures. Only the structure and the
// value types are checked here; build_function_catalog takes the decoded form afterwards.
std::optional<ReadError> read_catalog(PyObject* object, validation::FunctionCatalog& catalog) {
  return read_record(object, {"nameCase", "functions"}, {false, true}, [&](std::size_t i, PyObject* v) -> std::optional<ReadError> {
    if (i == 0) return read_name_case(v, catalog.name_case.emplace());
    return read_list(v, [&](PyObject* item) {
      // Used by reference in the nested lambdas. It stays valid because `functions` does not grow
      // until this item has been read; the same holds for `signature` below.
      auto& function = catalog.functions.emplace_back();
      return read_record(item, {"name", "signatures", "nameCase"}, {true, true, false},
                         [&](std::size_t j, PyObject* w) -> std::optional<ReadError> {
                           if (j == 0) return read_text(w, function.name);
                           if (j == 2) {
                             if (w == Py_None) return std::nullopt;
                             // Filled only when the function gives a case of its own, so the empty
                             // optional tells it apart from one that leaves the matter to the
                             // catalog.
                             return read_name_case(w, function.name_case.emplace());
                           }
                           return read_list(w, [&](PyObject* sig) {
                             auto& signature = function.signatures.emplace_back();
                             return read_record(sig, {"minArity", "maxArity"}, {true, false},
                                                [&](std::size_t k, PyObject* x) -> std::optional<ReadError> {
                                                  if (k == 0) return read_count(x, signature.min_arity);
                                                  if (x == Py_None) return std::nullopt;
                                                  // An absent or None `maxArity` leaves the optional
                                                  // empty, which is not the same as a maximum of 0.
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
  // A callback that returns false ends the loop early and still counts as success. A caller that
  // needs to know why it stopped must record that itself, as `refused` does below.
  Ref iterator = Ref::steal(PyObject_GetIter(iterable));
  if (!iterator) return false;
  while (Ref item = Ref::steal(PyIter_Next(iterator.get())))
    if (!each(item.get())) return true;
  // PyIter_Next returns null both at the end and on failure; only the error state tells the two
  // apart.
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
      // bool is a subclass of int in Python, so it has to be ruled out separately: True and 2.0
      // are refused, 2 passes. Negative integers need no test, as read_count has already failed on
      // them.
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
  // An exception from the walk itself is replaced, so the caller sees the same ValueError whether
  // an arity was refused or iterating failed.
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
        // Resolved before the guard options are decoded, so a bad dialect name is the error
        // reported when both are wrong.
        DialectArgument dialect = resolve_dialect_argument(dialect_name);
        if (!dialect) return nullptr;
        validation::ValidateOptions options;
        options.strict_syntax = strict_syntax;
        options.semantic = semantic_rules;
        if (!decode_complexity_guard_argument(guard_dict, options.complexity_guard)) return nullptr;
        // Copied to a plain value so that the work without the lock does not go through the
        // resolved argument.
        const DialectType type = dialect->dialect_type;
        // Findings come back inside the result, and a Python object is made from it only after
        // without_lock has returned.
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
        static SchemaReadCache* read_cache = new SchemaReadCache();  // lives as long as the module
        // The shared pointer keeps the schema alive through the validation below. While the lock
        // is given up, another thread's call may push this entry out of the cache.
        std::shared_ptr<const semantic::ValidationSchema> schema_ptr = read_cache->find(schema_object);
        if (!schema_ptr) {
          // A fresh schema for each miss. If reading fails, it is dropped and `keep` is not
          // reached, so the cache holds only fully decoded schemas.
          auto read = std::make_shared<semantic::ValidationSchema>();
          if (auto error = read_schema(schema_object, *read))
            return raise_error(PyExc_ValueError, "Invalid schema object (expected ValidationSchema shape): " + error->text);
          // Reading objects of the cacheable shape runs no Python code, so the walk taken by
          // `find` still describes what was read.
          read_cache->keep(read);
          schema_ptr = std::move(read);
        }
        // Unlike the schema, the catalog is decoded and indexed anew on each call that passes one.
        if (catalog_dict) {
          validation::FunctionCatalog catalog;
          if (auto error = read_catalog(catalog_dict, catalog))
            return raise_error(PyExc_ValueError, "Invalid function catalog: " + error->text);
          if (!arities_are_integers(catalog_dict)) return nullptr;
          // The index is built for the dialect in use, so it can only be made once `type` is
          // known. A catalog that decodes well can still be refused here, with the builder's own
          // text.
          auto index = validation::build_function_catalog(catalog, type);
          if (!index) return raise_error(PyExc_ValueError, index.error());
          options.function_catalog = std::make_shared<const FunctionCatalogIndex>(std::move(*index));
        }
        if (!decode_complexity_guard_argument(guard_dict, options.complexity_guard)) return nullptr;
        // Everything the lambda uses has been decoded by now: the schema, the catalog index and
        // the guard options hold no Python objects.
        ValidationResult result =
            without_lock([&] { return validation::run_schema_validation(sql, type, schema_ptr, options); });
        return new_result(std::move(result));
      },
      nullptr);
}

}  // namespace

// Returns a new reference that the caller owns, or null if the type could not be made; Py_XINCREF
// accepts that null.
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

// Gives other sources the entry reader with its error as plain text; an empty optional means
// success. After an error, `entries` may already hold some of the pairs.
std::optional<std::string> read_record_entries(PyObject* object, RecordEntries& entries) {
  if (auto error = record_entries(object, entries)) return std::move(error->text);
  return std::nullopt;
}

std::string python_cast_error(PyObject* object, std::string_view expected) { return cast_error(object, expected).text; }

// Clears the pending exception as it describes it, so a caller that wants to fail must raise anew.
// With none pending, the text is "Exception: <exception str() failed>".
std::string python_pending_error() { return interpreter_error().text; }

// The dict test comes first and spares ordinary calls the import and instance check. Dataclass
// instances are not mappings, although record_entries reads them too.
bool is_mapping_object(PyObject* object) { return PyDict_Check(object) || is_abc_instance(object, "Mapping"); }

// Decodes without the cache, into a schema the caller owns. After an error that schema may be
// partly filled.
std::optional<std::string> read_schema_object(PyObject* object, semantic::ValidationSchema& schema) {
  if (auto error = read_schema(object, schema)) return std::move(error->text);
  return std::nullopt;
}

}  // namespace trelvane::py
