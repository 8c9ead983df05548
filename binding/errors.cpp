/*
 * Creates the module's exception classes and turns core errors into pending Python exceptions.
 * Each class is made on first request and kept in a process-wide slot, its base being requested
 * first, so raising an error does not depend on the classes having been added to a module. The
 * converters sort an error by kind and end in `raise_error`, except that column resolution errors
 * build their instance by hand to carry extra attributes. Raising functions return null for the
 * caller to pass on, and work on Python objects here needs the interpreter lock.
 */
#include "errors.h"

#include <array>
#include <optional>
#include <string>

namespace trelvane::py {
namespace {

struct ClassInfo {
  const char* dotted_name;  // the interpreter derives `__module__` and `__name__` from it
  std::optional<ExceptionClass> base;  // none: Exception
};

// Indexed by the value of `ExceptionClass`, so the rows must keep the enumeration's order. Bases
// must not form a cycle, because `exception_class` follows them recursively: row 5 leads to row 3
// and that to row 0.
constexpr std::array<ClassInfo, kExceptionClassCount> kClasses = {{
    {"_trelvane_sql.TrelvaneError", std::nullopt},
    {"_trelvane_sql.ParseError", ExceptionClass::Trelvane},
    {"_trelvane_sql.GenerateError", ExceptionClass::Trelvane},
    {"_trelvane_sql.TranspileError", ExceptionClass::Trelvane},
    {"_trelvane_sql.ValidationError", ExceptionClass::Trelvane},
    {"_trelvane_sql.ColumnResolutionError", ExceptionClass::Transpile},
}};

// Process-wide: the classes outlive any one module object, so an error raised from a
// re-imported module is still caught by handlers holding the first import's classes.
std::array<PyObject*, kExceptionClassCount> class_slots{};

std::size_t index_of(ExceptionClass cls) { return static_cast<std::size_t>(cls); }

// Replaces the pending exception with `type(message)` whose cause is the replaced one.
void raise_from_current(PyObject* type, const char* message) {
  PyObject *old_type, *old_value, *old_traceback;
  // Fetching clears the pending exception, so the constructor call below starts without one.
  // Normalizing then makes `old_value` an instance, which a cause has to be.
  PyErr_Fetch(&old_type, &old_value, &old_traceback);
  PyErr_NormalizeException(&old_type, &old_value, &old_traceback);
  Py_XDECREF(old_type);
  Py_XDECREF(old_traceback);
  Ref error = Ref::steal(PyObject_CallFunction(type, "s", message));
  // The failure to build the new exception stays pending in this case, and the old one is dropped.
  if (!error) {
    Py_XDECREF(old_value);
    return;
  }
  // `PyException_SetCause` takes over the reference to `old_value`, so it is not released here.
  if (old_value) PyException_SetCause(error.get(), old_value);
  PyErr_SetObject(type, error.get());
}

PyObject* create_exception_type(ExceptionClass cls) {
  const ClassInfo& info = kClasses[index_of(cls)];
  // Asking first for `ColumnResolution` therefore creates TrelvaneError, then TranspileError, then
  // the class itself.
  PyObject* base = info.base ? exception_class(*info.base) : PyExc_Exception;
  if (!base) return nullptr;
  PyObject* created = PyErr_NewException(info.dotted_name, base, nullptr);
  if (!created) {
    raise_from_current(PyExc_RuntimeError, "Failed to initialize new exception type.");
    return nullptr;
  }
  return created;
}

// "replace" turns invalid UTF-8 into U+FFFD, so a message quoting odd input does not fail with a
// decoding error in place of the real one.
Ref message_text(std::string_view message) {
  return Ref::steal(PyUnicode_DecodeUTF8(message.data(), static_cast<Py_ssize_t>(message.size()), "replace"));
}

std::string_view reason_attribute(ColumnResolutionReason reason) {
  switch (reason) {
    case ColumnResolutionReason::NotFound: return "not_found";
    case ColumnResolutionReason::Indeterminate: return "indeterminate";
    case ColumnResolutionReason::Ambiguous: return "ambiguous";
  }
  // Reached only by a value outside the enumerators.
  return "not_found";
}

// Sets an attribute; a failure only loses that attribute, never the error being raised.
void set_attribute(PyObject* error, const char* name, Ref value) {
  // A null `value` means its maker failed and left an exception pending, so that is cleared as
  // well.
  if (!value || PyObject_SetAttrString(error, name, value.get()) < 0) PyErr_Clear();
}

PyObject* raise_column_resolution_error(const SqlError& error) {
  PyObject* type = exception_class(ExceptionClass::ColumnResolution);
  if (!type) return nullptr;
  Ref message = message_text(error.display());
  if (!message) return nullptr;
  // Built explicitly, rather than left to `PyErr_SetObject`, so that the attributes can be set
  // before the error is raised.
  Ref instance = Ref::steal(PyObject_CallOneArg(type, message.get()));
  if (!instance) return nullptr;
  std::string_view reason = reason_attribute(error.reason);
  set_attribute(instance.get(), "reason", message_text(reason));
  // At most one of the two pointers is set, and the other attribute becomes None. A target holding
  // the text "total" gives column "total" and ordinal None; one holding the number 3 gives column
  // None and ordinal 3.
  const auto* column = std::get_if<std::string>(&error.target.value);
  const auto* ordinal = std::get_if<std::uint64_t>(&error.target.value);
  set_attribute(instance.get(), "column", column ? message_text(*column) : Ref::borrow(Py_None));
  set_attribute(instance.get(), "ordinal",
                ordinal ? Ref::steal(PyLong_FromUnsignedLongLong(*ordinal)) : Ref::borrow(Py_None));
  PyErr_SetObject(type, instance.get());
  return nullptr;
}

bool is_positioned_kind(ErrorKind kind) {
  return kind == ErrorKind::Tokenize || kind == ErrorKind::Parse || kind == ErrorKind::Syntax;
}

}  // namespace

std::string_view exception_class_name(ExceptionClass cls) noexcept {
  std::string_view dotted = kClasses[index_of(cls)].dotted_name;
  // Keeps what follows the first dot: in "_trelvane_sql.ParseError" it is at index 13, so the name
  // starts at 14. The view points into a string literal and stays valid.
  return dotted.substr(dotted.find('.') + 1);
}

PyObject* exception_class(ExceptionClass cls) {
  // A reference to the slot rather than a copy, so the second test below sees a class stored
  // during creation. The slot owns the class, and callers borrow it.
  PyObject*& slot = class_slots[index_of(cls)];
  if (slot) return slot;
  PyObject* created = create_exception_type(cls);
  if (!created) return nullptr;
  // Making a class can run Python code; should another caller have filled the slot
  // meanwhile, its class wins so there is only ever one.
  if (slot) {
    Py_DECREF(created);
    return slot;
  }
  slot = created;
  return slot;
}

int add_exception_classes(PyObject* module, int (*add)(PyObject* module, const char* name, PyObject* value)) {
  for (std::size_t i = 0; i < kExceptionClassCount; ++i) {
    auto cls = static_cast<ExceptionClass>(i);
    PyObject* type = exception_class(cls);
    if (!type) return -1;
    // The slot keeps its own reference, so `add` is given an extra one.
    Py_INCREF(type);
    std::string name(exception_class_name(cls));
    if (add(module, name.c_str(), type) < 0) return -1;
  }
  return 0;
}

// When the class itself cannot be made, the exception from that attempt stays pending.
PyObject* raise_error(ExceptionClass cls, std::string_view message) {
  PyObject* type = exception_class(cls);
  return type ? raise_error(type, message) : nullptr;
}

PyObject* raise_error(PyObject* type, std::string_view message) {
  Ref text = message_text(message);
  // The text becomes the single constructor argument once the exception is normalized. If it could
  // not be made, that failure is already pending and is left in place.
  if (text) PyErr_SetObject(type, text.get());
  return nullptr;
}

std::string take_error_text() {
  PyObject *type, *value, *traceback;
  // Fetched before `PyObject_Str`, which can run Python code and must not be called with an
  // exception pending. With nothing pending all three are null and the result is "unknown error".
  PyErr_Fetch(&type, &value, &traceback);
  PyErr_NormalizeException(&type, &value, &traceback);
  Ref old_type = Ref::steal(type), old_value = Ref::steal(value), old_traceback = Ref::steal(traceback);
  Ref str = Ref::steal(old_value ? PyObject_Str(old_value.get()) : nullptr);
  Py_ssize_t size = 0;
  const char* utf8 = str ? PyUnicode_AsUTF8AndSize(str.get(), &size) : nullptr;
  std::string text = utf8 ? std::string(utf8, static_cast<std::size_t>(size)) : "unknown error";
  // Drops an exception raised while making the text, such as from a failing `__str__` or a lone
  // surrogate.
  PyErr_Clear();
  return text;
}

PyObject* python_error_for_parse(const SqlError& error) {
  return raise_error(is_positioned_kind(error.kind) ? ExceptionClass::Parse : ExceptionClass::Trelvane,
                     error.display());
}

PyObject* python_error_for_generate(const SqlError& error) {
  return raise_error(is_positioned_kind(error.kind) ? ExceptionClass::Parse : ExceptionClass::Generate,
                     error.display());
}

PyObject* python_error_for_transpile(const SqlError& error) {
  // Tested before the switch, so its default case does not turn tokenize, parse or syntax errors
  // into TranspileError.
  if (is_positioned_kind(error.kind)) return raise_error(ExceptionClass::Parse, error.display());
  switch (error.kind) {
    case ErrorKind::Generate: return raise_error(ExceptionClass::Generate, error.display());
    case ErrorKind::ColumnResolution: return raise_column_resolution_error(error);
    default: return raise_error(ExceptionClass::Transpile, error.display());
  }
}

PyObject* raise_conversion_error() {
  // Running out of memory stays a MemoryError: it says more than a conversion failure.
  if (PyErr_ExceptionMatches(PyExc_MemoryError)) return nullptr;
  // The old text must be taken before the new error replaces it: a ValueError "bad" becomes
  // RuntimeError "Python conversion error: bad". Only the text survives; the old exception is not
  // attached as a cause.
  std::string text = PyErr_Occurred() ? take_error_text() : "unknown error";
  return raise_error(PyExc_RuntimeError, "Python conversion error: " + text);
}

}  // namespace trelvane::py
