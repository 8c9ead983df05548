// Option objects read the way validate_with_schema reads its schema (schema_reader.cpp): records
// from dataclass instances and mappings, and the failure texts.
// Each returns the read failure's text, with no Python exception left set.
#pragma once

#include "py_ref.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "schema_reader.h"

namespace trelvane::py {

// The (key, value) entries of a dataclass instance or a mapping, in the object's key order.
std::optional<std::string> read_record_entries(PyObject* object, RecordEntries& entries);
// "unexpected type: 'int' object is not an instance of 'str'" and the like.
std::string python_cast_error(PyObject* object, std::string_view expected);
// The pending interpreter exception as "Class: text", cleared.
std::string python_pending_error();
// A dict or another collections.abc Mapping.
bool is_mapping_object(PyObject* object);
// A str key as text; the failure names a key of another type.
std::optional<std::string> key_text(PyObject* key, std::string_view& out);
// The name of an enumeration value given as a str, or as a mapping whose one key names it.
std::optional<std::string> tagged_enum_name(PyObject* value, std::string_view& out);

}  // namespace trelvane::py
