// The module's exception classes and the mapping from core errors onto them. Core operations
// return `SqlError` values; an entry carries the value out of its lock-free region and raises
// it here, with the interpreter lock held.
#pragma once

#include "py_ref.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "core/sql_error.h"

namespace trelvane::py {

// In the order the module adds them.
enum class ExceptionClass : std::uint8_t {
  Trelvane,          // TrelvaneError(Exception)
  Parse,             // ParseError(TrelvaneError)
  Generate,          // GenerateError(TrelvaneError)
  Transpile,         // TranspileError(TrelvaneError)
  Validation,        // ValidationError(TrelvaneError): exported, never raised
  ColumnResolution,  // ColumnResolutionError(TranspileError)
};

inline constexpr std::size_t kExceptionClassCount = 6;

// "TrelvaneError", "ParseError", ...
std::string_view exception_class_name(ExceptionClass cls) noexcept;

// The class object, created once per process on first use; borrowed, or null with an
// exception set.
PyObject* exception_class(ExceptionClass cls);

// Adds the six classes to the module in order, each through `add` (which also records the
// name in `__all__`). Returns -1 with an exception set on the first failure.
int add_exception_classes(PyObject* module, int (*add)(PyObject* module, const char* name, PyObject* value));

// Raises `cls` with `message` and returns null, so entries can `return raise_error(...)`.
PyObject* raise_error(ExceptionClass cls, std::string_view message);
// The same for any exception type (ValueError, ...). Messages are UTF-8 and may carry any
// text a caller passed in.
PyObject* raise_error(PyObject* type, std::string_view message);

// The message of the pending exception, which is cleared.
std::string take_error_text();

// The three converters differ only in how they sort error kinds: tokenize, parse and syntax
// errors are always ParseError. Each raises the error's display text and returns null.
//   parse:     everything else TrelvaneError
//   generate:  everything else GenerateError
//   transpile: Generate -> GenerateError, ColumnResolution -> ColumnResolutionError (with
//              `reason`, `column` and `ordinal`), everything else TranspileError
PyObject* python_error_for_parse(const SqlError& error);
PyObject* python_error_for_generate(const SqlError& error);
PyObject* python_error_for_transpile(const SqlError& error);

// Replaces the exception a failed result conversion left with RuntimeError
// "Python conversion error: {}" carrying its text (a MemoryError stays); returns null.
PyObject* raise_conversion_error();

}  // namespace trelvane::py
