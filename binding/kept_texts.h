// The str objects of short result texts, the ints of small numbers and rows of result dicts,
// kept for the process: results name the same tables, columns, namespaces, kinds and paths over
// and over, call after call, and a kept object costs a lookup where a new one costs an
// allocation now and a free when the result goes.
// Only called with the interpreter lock held, which guards what is kept.
#pragma once

#include <Python.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "py_ref.h"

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

// A hash of the bytes, every one of them read.
std::uint64_t text_hash(std::string_view text);

// The bytes that tell one row of a result from another: numbers and optional texts, each text
// with its length first. `fits()` turns false when they outgrow the room, and then the row is
// not kept.
class RowKey {
 public:
  void add(std::uint64_t number) { append(&number, sizeof number); }
  void add(std::string_view text) {
    const auto size = static_cast<std::uint8_t>(text.size());
    if (text.size() >= kAbsent) fits_ = false;
    append(&size, 1);
    append(text.data(), text.size());
  }
  void add(const std::optional<std::string>& text) {
    if (text) return add(std::string_view(*text));
    append(&kAbsent, 1);
  }
  bool fits() const { return fits_; }
  std::string_view bytes() const { return {bytes_.data(), size_}; }

 private:
  static constexpr std::uint8_t kAbsent = 255;
  void append(const void* data, std::size_t size) {
    if (!fits_ || size > bytes_.size() - size_) {
      fits_ = false;
      return;
    }
    std::memcpy(bytes_.data() + size_, data, size);
    size_ += size;
  }
  std::array<char, 256> bytes_;
  std::size_t size_ = 0;
  bool fits_ = true;
};

// Rows of result dicts (and lists of texts) made once per distinct key and handed out as copies,
// for those whose values are all immutable (strs, ints, bools, None): the same columns of the
// same tables come back call after call, and a copy costs less than setting each value into a
// new one. Each copy is an object of its own. The lock guards it.
class KeptRows {
 public:
  // A new copy of the dict or list kept for `key`, made by `make()` (a new dict or list, or null
  // with the exception set) when none is kept; null with the exception set on failure.
  template <class Make>
  PyObject* copy(const RowKey& key, Make&& make) {
    if (!key.fits()) return make();
    Slot& slot = slots_[text_hash(key.bytes()) % slots_.size()];
    if (!slot.row || slot.key != key.bytes()) {
      Ref made = Ref::steal(make());
      if (!made) return nullptr;
      Py_CLEAR(slot.row);  // empty while its key changes: a failed copy leaves no stale pair
      slot.key.assign(key.bytes());
      slot.row = made.release();
    }
    if (PyList_Check(slot.row)) return PyList_GetSlice(slot.row, 0, PyList_GET_SIZE(slot.row));
    return PyDict_Copy(slot.row);
  }

 private:
  struct Slot {
    std::string key;
    PyObject* row = nullptr;  // owned
  };
  std::array<Slot, 512> slots_;
};

}  // namespace trelvane::py
