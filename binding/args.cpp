/*
 * Binds the positional and keyword arguments of a Python call to the parameters of a signature,
 * then converts them one at a time to C++ values. The constructor does the binding, and the typed
 * readers must then be called in signature order, since they share one cursor that moves forward
 * with each read. A reader leaves its output alone when the argument is absent, so callers set
 * defaults beforehand. It returns false with a Python exception set when conversion fails, after
 * fail() has added the argument's name to a plain TypeError. Objects and text views handed out are
 * borrowed from the caller's arguments.
 */
#include "args.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace trelvane::py {
namespace {

std::string full_name(const Signature& sig) { return std::string(sig.name) + "()"; }

// Keeps what follows the last dot, so "numpy.bool_" gives "bool_" and "str" stays whole. The view
// points into tp_name and must not outlive the type.
std::string_view short_type_name(PyTypeObject* type) {
  std::string_view name = type->tp_name;
  auto dot = name.rfind('.');
  return dot == std::string_view::npos ? name : name.substr(dot + 1);
}

// The constant false lets callers raise and return in one statement.
bool raise_type_error(const std::string& message) {
  PyErr_SetString(PyExc_TypeError, message.c_str());
  return false;
}

// With 1 required and 3 positional parameters, 4 arguments give "takes from 1 to 3 positional
// arguments but 4 were given".
bool raise_too_many_positional(const Signature& sig, std::size_t given) {
  std::string message = full_name(sig) + " takes ";
  if (sig.required == sig.positional) {
    message += std::to_string(sig.positional);
  } else {
    message += "from " + std::to_string(sig.required) + " to " + std::to_string(sig.positional);
  }
  message += " positional arguments but " + std::to_string(given) + (given == 1 ? " was" : " were") + " given";
  return raise_type_error(message);
}

// 'a'; 'a' and 'b'; 'a', 'b', and 'c'.
std::string quoted_name_list(const std::vector<std::string_view>& names) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i != 0) {
      if (names.size() > 2) out += ',';
      out += i + 1 == names.size() ? " and " : " ";
    }
    out += '\'';
    out += names[i];
    out += '\'';
  }
  return out;
}

bool raise_missing(const Signature& sig, const std::vector<std::string_view>& missing) {
  return raise_type_error(full_name(sig) + " missing " + std::to_string(missing.size()) + " required positional " +
                          (missing.size() == 1 ? "argument" : "arguments") + ": " + quoted_name_list(missing));
}

// The keyword's parameter index, or count when it names none. Keywords that have no UTF-8
// form (lone surrogates) cannot name a parameter.
std::size_t find_keyword(const Signature& sig, PyObject* keyword) {
  Py_ssize_t size = 0;
  const char* text = PyUnicode_AsUTF8AndSize(keyword, &size);
  if (!text) {
    // The encoding error has to go, because the caller treats this as an unknown keyword and
    // raises its own TypeError.
    PyErr_Clear();
    return sig.count;
  }
  std::string_view key(text, static_cast<std::size_t>(size));
  for (std::size_t i = 0; i < sig.count; ++i) {
    if (sig.parameters[i].name == key) return i;
  }
  return sig.count;
}

// Recognises the type by module and name, so numpy need not be imported or linked. A type whose
// module cannot be read counts as no match, and the lookup error is cleared.
bool is_numpy_bool_type(PyTypeObject* type) {
  Ref module = Ref::steal(PyObject_GetAttrString(reinterpret_cast<PyObject*>(type), "__module__"));
  if (!module) {
    PyErr_Clear();
    return false;
  }
  if (!PyUnicode_Check(module.get()) || PyUnicode_CompareWithASCIIString(module.get(), "numpy") != 0) return false;
  std::string_view name = short_type_name(type);
  return name == "bool_" || name == "bool";
}

}  // namespace

void raise_wrong_type(PyObject* value, const char* target) {
  // None is quoted as a value here, where other objects are described by their type name.
  if (value == Py_None) {
    PyErr_Format(PyExc_TypeError, "'None' is not an instance of '%s'", target);
    return;
  }
  std::string name(short_type_name(Py_TYPE(value)));
  PyErr_Format(PyExc_TypeError, "'%s' object is not an instance of '%s'", name.c_str(), target);
}

// Only binds, without converting anything. A failed check returns early with the exception set and
// bound_ not raised to true. The slots hold borrowed references.
ArgumentReader::ArgumentReader(const Signature& signature, PyObject* const* args, Py_ssize_t nargs,
                               PyObject* kwnames)
    : signature_(signature) {
  const auto given = static_cast<std::size_t>(nargs);
  if (given > signature.positional && !signature.varargs) {
    raise_too_many_positional(signature, given);
    return;
  }
  // With 2 positional parameters and 5 arguments, a signature with varargs fills 2 slots and
  // varargs_ spans the other 3.
  const std::size_t filled = std::min(given, signature.positional);
  for (std::size_t i = 0; i < filled; ++i) slots_[i] = args[i];
  if (given > filled) varargs_ = std::span<PyObject* const>(args + filled, given - filled);

  const Py_ssize_t keywords = kwnames ? PyTuple_GET_SIZE(kwnames) : 0;
  for (Py_ssize_t k = 0; k < keywords; ++k) {
    PyObject* keyword = PyTuple_GET_ITEM(kwnames, k);
    std::size_t index = find_keyword(signature, keyword);
    if (index == signature.count) {
      PyErr_Format(PyExc_TypeError, "%s got an unexpected keyword argument '%U'", full_name(signature).c_str(),
                   keyword);
      return;
    }
    // Slots below filled were already taken by position, so a keyword for one of them is a second
    // value.
    if (index < filled) {
      std::string name(signature.parameters[index].name);
      PyErr_Format(PyExc_TypeError, "%s got multiple values for argument '%s'", full_name(signature).c_str(),
                   name.c_str());
      return;
    }
    // Keyword values follow the positional ones in args: with nargs 2, the first keyword's value
    // is args[2].
    slots_[index] = args[nargs + k];
  }

  // Runs after the keywords, since those may supply required parameters too. All gaps are gathered
  // first so that one message can name them together. The loop relies on required parameters
  // coming first in the signature.
  std::vector<std::string_view> missing;
  for (std::size_t i = 0; i < signature.required; ++i) {
    if (!slots_[i]) missing.push_back(signature.parameters[i].name);
  }
  if (!missing.empty()) {
    raise_missing(signature, missing);
    return;
  }
  bound_ = true;
}

// A wrong name or an unbound reader is a mistake in the calling C++ code, hence a C++ exception
// instead of a Python one. A null result means the argument is absent, or None where None is the
// default.
PyObject* ArgumentReader::next(std::string_view name) {
  if (!bound_ || cursor_ >= signature_.count || signature_.parameters[cursor_].name != name) {
    throw std::logic_error("argument '" + std::string(name) + "' read out of order in " + full_name(signature_));
  }
  const Parameter& parameter = signature_.parameters[cursor_];
  PyObject* value = slots_[cursor_++];
  // None for a parameter without a None default goes on to the type check: for "sql" the result is
  // "argument 'sql': 'None' is not an instance of 'str'".
  if (value == Py_None && parameter.defaults_to_none()) return nullptr;
  return value;
}

// Puts the argument's name in front of a pending TypeError and always returns false, so readers
// can return its result. If building the new message fails, the error from that step stays pending
// instead.
bool ArgumentReader::fail() {
  if (!PyErr_Occurred()) return false;
  PyObject *type, *value, *traceback;
  PyErr_Fetch(&type, &value, &traceback);
  // The fetched value may still be a bare message; normalising makes it an exception instance,
  // which the cause lookup below needs.
  PyErr_NormalizeException(&type, &value, &traceback);
  // Only TypeError itself is renamed; subclasses and other errors pass unchanged.
  if (type != PyExc_TypeError) {
    PyErr_Restore(type, value, traceback);
    return false;
  }
  // PyErr_Fetch handed over these references. The early return above gives them back through
  // PyErr_Restore; from here on they are released by the Refs.
  Ref old_type = Ref::steal(type), old_value = Ref::steal(value), old_traceback = Ref::steal(traceback);
  Ref text = Ref::steal(old_value ? PyObject_Str(old_value.get()) : PyUnicode_FromString(""));
  if (!text) return false;
  std::string name(current().name);
  Ref message = Ref::steal(PyUnicode_FromFormat("argument '%s': %U", name.c_str(), text.get()));
  if (!message) return false;
  Ref replacement = Ref::steal(PyObject_CallOneArg(PyExc_TypeError, message.get()));
  if (!replacement) return false;
  // PyException_GetCause returns a new reference and PyException_SetCause consumes it, so the
  // counts balance. A null cause is allowed.
  if (old_value) PyException_SetCause(replacement.get(), PyException_GetCause(old_value.get()));
  PyErr_SetObject(PyExc_TypeError, replacement.get());
  return false;
}

// The view points at the UTF-8 form cached inside the str and lives as long as that object. A lone
// surrogate raises UnicodeEncodeError, which fail() passes on unchanged.
bool ArgumentReader::read_text(PyObject* value, std::string_view& out) {
  if (!PyUnicode_Check(value)) {
    raise_wrong_type(value, "str");
    return false;
  }
  Py_ssize_t size = 0;
  const char* text = PyUnicode_AsUTF8AndSize(value, &size);
  if (!text) return false;
  out = std::string_view(text, static_cast<std::size_t>(size));
  return true;
}

// Accepts bool and numpy's bool only, so 0, 1 and other objects with a truth value are refused.
bool ArgumentReader::read_flag(PyObject* value, bool& out) {
  if (PyBool_Check(value)) {
    out = value == Py_True;
    return true;
  }
  PyTypeObject* type = Py_TYPE(value);
  if (!is_numpy_bool_type(type)) {
    raise_wrong_type(value, "bool");
    return false;
  }
  if (!type->tp_as_number || !type->tp_as_number->nb_bool) {
    std::string name(short_type_name(type));
    PyErr_Format(PyExc_TypeError, "object of type '%s' does not define a '__bool__' conversion", name.c_str());
    return false;
  }
  int truth = type->tp_as_number->nb_bool(value);
  if (truth < 0) return false;
  out = truth != 0;
  return true;
}

// Takes ints and objects with __index__; a float is a TypeError. Negative numbers and those above
// 2^64 - 1 raise OverflowError, which keeps its message without the argument name.
bool ArgumentReader::read_count(PyObject* value, std::uint64_t& out) {
  Ref index = Ref::steal(PyNumber_Index(value));
  if (!index) return false;
  unsigned long long n = PyLong_AsUnsignedLongLong(index.get());
  // The error marker equals 2^64 - 1, itself a valid count, so only a pending exception tells the
  // two apart.
  if (n == static_cast<unsigned long long>(-1) && PyErr_Occurred()) return false;
  out = n;
  return true;
}

bool ArgumentReader::text(std::string_view name, std::string_view& out) {
  PyObject* value = next(name);
  return !value || read_text(value, out) || fail();
}

bool ArgumentReader::text(std::string_view name, std::string_view& out, PyObject*& object) {
  PyObject* value = next(name);
  if (value && !read_text(value, out)) return fail();
  // Set only after the conversion succeeded, so object and out always describe the same argument.
  if (value) object = value;
  return true;
}

// The optional keeps an omitted argument apart from an empty string.
bool ArgumentReader::text(std::string_view name, std::optional<std::string_view>& out) {
  PyObject* value = next(name);
  if (!value) return true;
  std::string_view text;
  if (!read_text(value, text)) return fail();
  out = text;
  return true;
}

bool ArgumentReader::flag(std::string_view name, bool& out) {
  PyObject* value = next(name);
  return !value || read_flag(value, out) || fail();
}

bool ArgumentReader::flag(std::string_view name, std::optional<bool>& out) {
  PyObject* value = next(name);
  if (!value) return true;
  bool flag = false;
  if (!read_flag(value, flag)) return fail();
  out = flag;
  return true;
}

bool ArgumentReader::count(std::string_view name, std::uint64_t& out) {
  PyObject* value = next(name);
  return !value || read_count(value, out) || fail();
}

bool ArgumentReader::count(std::string_view name, std::optional<std::uint64_t>& out) {
  PyObject* value = next(name);
  if (!value) return true;
  std::uint64_t n = 0;
  if (!read_count(value, n)) return fail();
  out = n;
  return true;
}

// Subclasses of dict pass the check too. The result is a borrowed reference.
bool ArgumentReader::dict(std::string_view name, PyObject*& out) {
  PyObject* value = next(name);
  if (!value) return true;
  if (!PyDict_Check(value)) {
    raise_wrong_type(value, "dict");
    return fail();
  }
  out = value;
  return true;
}

// Has no type check and so returns true whenever next() returns; the bool lets it join a chain of
// reads.
bool ArgumentReader::object(std::string_view name, PyObject*& out) {
  PyObject* value = next(name);
  if (value) out = value;
  return true;
}

bool ArgumentReader::tuple(std::string_view name, PyObject*& out) {
  PyObject* value = next(name);
  if (!value) return true;
  if (!PyTuple_Check(value)) {
    raise_wrong_type(value, "tuple");
    return fail();
  }
  out = value;
  return true;
}

bool ArgumentReader::texts(std::string_view name, std::vector<std::string>& out) {
  PyObject* value = next(name);
  if (!value) return true;
  // A str is itself a sequence and would otherwise be split into single characters. Sets and
  // generators are refused because they are not sequences.
  if (PyUnicode_Check(value) || !PySequence_Check(value)) {
    std::string type(short_type_name(Py_TYPE(value)));
    PyErr_Format(PyExc_TypeError, "expected a sequence of str, not '%s'", type.c_str());
    return fail();
  }
  Ref items = Ref::steal(PySequence_Fast(value, "expected a sequence of str"));
  if (!items) return fail();
  // Filled separately so that out stays unchanged when a later item is not a str. The strings are
  // copies, since items may be a temporary list that is released on return.
  std::vector<std::string> texts;
  for (Py_ssize_t i = 0; i < PySequence_Fast_GET_SIZE(items.get()); ++i) {
    std::string_view text;
    if (!read_text(PySequence_Fast_GET_ITEM(items.get(), i), text)) return fail();
    texts.emplace_back(text);
  }
  out = std::move(texts);
  return true;
}

}  // namespace trelvane::py
