// The str objects of short result texts and the ints of small numbers, kept for the process:
// results name the same tables, columns, namespaces, kinds and paths over and over, call after
// call, and a kept object costs a lookup where a new one costs an allocation now and a free when
// the result goes.
// Only called with the interpreter lock held, which guards the cache.
#pragma once

#include <Python.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trelvane::py {

// Longer texts (statements, most SQL snippets) are rarely met again.
inline constexpr std::size_t kKeptTextLongest = 48;

// A new reference to the str of `text` (at most kKeptTextLongest bytes), or null with the
// exception set (UnicodeDecodeError for bytes that are not UTF-8).
PyObject* kept_short_text(std::string_view text);

// The same for a dict key: most are a writer's literals, met again at the same address, which
// picks their slot without hashing the bytes.
PyObject* kept_key_text(std::string_view text);

// The str of any text: short ones kept, longer ones new.
inline PyObject* kept_text(std::string_view text) {
  if (text.size() <= kKeptTextLongest) return kept_short_text(text);
  return PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), nullptr);
}

// None for no text.
inline PyObject* kept_optional_text(const std::optional<std::string>& value) {
  if (!value) Py_RETURN_NONE;
  return kept_text(*value);
}

// A new reference to the int of `value`, or null with the exception set; small ones are kept.
PyObject* kept_number(std::size_t value);

// A new list of the texts, or null with the exception set.
PyObject* kept_text_list(const std::vector<std::string>& items);

}  // namespace trelvane::py
