// The str objects of short result texts, the ints of small numbers and rows of result dicts,
// kept for the process: results name the same tables, columns, namespaces, kinds and paths over
// and over, call after call, and a kept object costs a lookup where a new one costs an
// allocation now and a free when the result goes.
// Only called with the interpreter lock held, which guards what is kept.
#pragma once

#include <Python.h>

#include <array>
#include <concepts>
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
// Up to this length (the URLs of schemas, long names and namespaces) a few of them are kept in a
// smaller table of their own: each event names its schemas by URLs of 60 and 70 bytes.
inline constexpr std::size_t kKeptMediumTextLongest = 128;

// A new reference to the str of `text` (at most kKeptTextLongest bytes), or null with the
// exception set (UnicodeDecodeError for bytes that are not UTF-8).
PyObject* kept_short_text(std::string_view text);

// The same as kept_short_text for a text longer than kKeptTextLongest and at most
// kKeptMediumTextLongest bytes.
PyObject* kept_medium_text(std::string_view text);

// The str of any text: short and medium ones kept, longer ones new.
inline PyObject* kept_text(std::string_view text) {
  if (text.size() <= kKeptTextLongest) return kept_short_text(text);
  if (text.size() <= kKeptMediumTextLongest) return kept_medium_text(text);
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

// A hash of a text, a long one read only at both ends and at two points between, for the keys of
// rows compared in full once their slot is found: a row's key of a few hundred bytes (a long
// condition with its references) differs from the others of its kind mostly in its first fields
// or its last.
std::uint64_t ends_hash(std::string_view text);

[[gnu::always_inline]] inline std::uint64_t load8(const char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// The bytes of a text shorter than 8, as one number: the two halves overlap where needed.
[[gnu::always_inline]] inline std::uint64_t load_short(const char* p, std::size_t n) {
  if (n >= 4) {
    std::uint32_t head, tail;
    std::memcpy(&head, p, 4);
    std::memcpy(&tail, p + n - 4, 4);
    return head | std::uint64_t{tail} << 32;
  }
  if (n == 0) return 0;
  return std::uint64_t{static_cast<unsigned char>(p[0])} | std::uint64_t{static_cast<unsigned char>(p[n / 2])} << 8 |
         std::uint64_t{static_cast<unsigned char>(p[n - 1])} << 16;
}

// Beyond this many bytes memcmp and memcpy, which take 32 bytes a step, cost less than a word
// at a time inline: the key of a column use (its SQL text, paths and references) is hundreds.
inline constexpr std::size_t kInlineBytesLongest = 32;

// Equal bytes, compared a word at a time, inline; the last word may overlap the ones before it.
[[gnu::always_inline]] inline bool same_bytes(const char* stored, const char* p, std::size_t n) {
  if (n < 8) return load_short(stored, n) == load_short(p, n);
  if (n > kInlineBytesLongest) return std::memcmp(stored, p, n) == 0;
  for (std::size_t i = 0; i + 8 < n; i += 8)
    if (load8(stored + i) != load8(p + i)) return false;
  return load8(stored + n - 8) == load8(p + n - 8);
}

inline bool same_text(std::string_view a, std::string_view b) {
  return a.size() == b.size() && same_bytes(a.data(), b.data(), a.size());
}

// Copies `n` bytes a word at a time, inline: the texts rows are told apart by are mostly a few
// bytes long, shorter than what a call to memcpy costs. The words overlap where needed.
[[gnu::always_inline]] inline void copy_short_bytes(char* out, const char* in, std::size_t n) {
  if (n > kInlineBytesLongest) {
    std::memcpy(out, in, n);
  } else if (n >= 8) {
    for (std::size_t i = 0; i + 8 < n; i += 8) __builtin_memcpy(out + i, in + i, 8);
    __builtin_memcpy(out + n - 8, in + n - 8, 8);
  } else if (n >= 4) {
    __builtin_memcpy(out, in, 4);
    __builtin_memcpy(out + n - 4, in + n - 4, 4);
  } else if (n > 0) {
    out[0] = in[0];
    out[n / 2] = in[n / 2];
    out[n - 1] = in[n - 1];
  }
}

// The key of a row of a result: the values that tell it from the other rows of its kind, each a
// number, a text or an optional text, the same kinds in the same order for every row of one kind.
// Written out, a number takes 8 bytes and a text its length (2 bytes, 0xFFFF for an absent one)
// and then its bytes.
namespace row_key {

inline constexpr std::uint16_t kAbsent = 0xFFFF;

inline std::size_t size_of(std::uint64_t) { return sizeof(std::uint64_t); }
inline std::size_t size_of(std::string_view text) { return sizeof kAbsent + text.size(); }
inline std::size_t size_of(const std::string& text) { return size_of(std::string_view(text)); }
inline std::size_t size_of(const std::optional<std::string>& text) { return text ? size_of(*text) : sizeof kAbsent; }

// `at` has room for the field (the key's size was counted first) and moves past it.
inline void written(char*& at, std::uint64_t number) {
  std::memcpy(at, &number, sizeof number);
  at += sizeof number;
}
inline void written(char*& at, std::string_view text) {
  const auto size = static_cast<std::uint16_t>(text.size());
  std::memcpy(at, &size, sizeof size);
  copy_short_bytes(at + sizeof size, text.data(), text.size());
  at += sizeof size + text.size();
}
inline void written(char*& at, const std::string& text) { written(at, std::string_view(text)); }
inline void written(char*& at, const std::optional<std::string>& text) {
  if (text) return written(at, *text);
  std::memcpy(at, &kAbsent, sizeof kAbsent);
  at += sizeof kAbsent;
}

}  // namespace row_key

// The bytes that tell one row of a result from another: numbers and optional texts, each text
// with its length first. `fits()` turns false when they outgrow the room, and then the row is
// not kept: the room holds the SQL text of a long condition (a few hundred bytes) with its paths.
class RowKey {
 public:
  void add(std::uint64_t number) { append(&number, sizeof number); }
  void add(std::string_view text) {
    const std::size_t n = text.size();
    if (!fits_ || n >= row_key::kAbsent || n + sizeof row_key::kAbsent > bytes_.size() - size_) {
      fits_ = false;
      return;
    }
    char* at = bytes_.data() + size_;
    row_key::written(at, text);
    size_ = static_cast<std::size_t>(at - bytes_.data());
  }
  void add(const std::optional<std::string>& text) {
    if (text) return add(std::string_view(*text));
    append(&row_key::kAbsent, sizeof row_key::kAbsent);
  }
  bool fits() const { return fits_; }
  std::string_view bytes() const { return {bytes_.data(), size_}; }
  // Empty again, for a key made in the same room.
  void clear() {
    size_ = 0;
    fits_ = true;
  }

 private:
  void append(const void* data, std::size_t size) {
    if (!fits_ || size > bytes_.size() - size_) {
      fits_ = false;
      return;
    }
    std::memcpy(bytes_.data() + size_, data, size);
    size_ += size;
  }
  std::array<char, 1024> bytes_;
  std::size_t size_ = 0;
  bool fits_ = true;
};

// Rows of result dicts made once per distinct key and handed out as copies, for those whose
// values are all immutable (strs, ints, bools, None): the same columns of the same tables come
// back call after call, and a copy costs less than setting each value into a new one. Each copy
// is an object of its own. A key may sit in either of two slots, so that two rows of one query
// whose keys meet in a slot do not push each other out on every call; a new row takes the slot
// used longer ago. A key longer than the room (long names) is not kept. The lock guards it.
class KeptRows {
 public:
  // A new copy of the dict kept for the key of `fields`, made by `make()` (a new dict, or null
  // with the exception set) when none is kept; null with the exception set on failure.
  template <class Make, class... Fields>
    requires std::invocable<Make&>
  PyObject* copy(Make&& make, const Fields&... fields) {
    // Counted first, so that the fields are written without a check each.
    const std::size_t size = (row_key::size_of(fields) + ...);
    if (size > kRoom) return make();
    std::array<char, kRoom> bytes;
    char* at = bytes.data();
    (row_key::written(at, fields), ...);
    return copy_for(std::string_view(bytes.data(), size), make);
  }
  // The same for a key made field by field beforehand.
  template <class Make>
  PyObject* copy(const RowKey& key, Make&& make) {
    return key.fits() ? copy_for(key.bytes(), make) : make();
  }

 private:
  template <class Make>
  PyObject* copy_for(std::string_view key, Make& make) {
    const std::uint64_t hash = text_hash(key);
    Slot& first = slots_[hash % slots_.size()];
    Slot& second = slots_[(hash >> 16) % slots_.size()];
    Slot* slot = first.holds(key) ? &first : second.holds(key) ? &second : nullptr;
    if (!slot) {
      Ref made = Ref::steal(make());
      if (!made) return nullptr;
      slot = first.used <= second.used ? &first : &second;
      Py_CLEAR(slot->row);  // empty while its key changes: a failed copy leaves no stale pair
      slot->key.assign(key);
      slot->row = made.release();
    }
    slot->used = ++clock_;
    return PyDict_Copy(slot->row);
  }

  static constexpr std::size_t kRoom = 1024;
  struct Slot {
    std::string key;
    PyObject* row = nullptr;  // owned
    std::uint64_t used = 0;   // the clock when it was last handed out

    bool holds(std::string_view wanted) const { return row && same_text(key, wanted); }
  };
  std::array<Slot, 512> slots_;
  std::uint64_t clock_ = 0;
};

}  // namespace trelvane::py
