#include "kept_texts.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "dict_values.h"

namespace trelvane::py {
namespace {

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

}  // namespace

// Every byte, word by word: names and paths differ anywhere, often in the middle.
std::uint64_t text_hash(std::string_view text) {
  constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
  const char* p = text.data();
  const std::size_t n = text.size();
  std::uint64_t h = (n + 1) * 0xC2B2AE3D27D4EB4Full;
  if (n < 8) {
    h = (h ^ load_short(p, n)) * kMultiplier;
  } else {
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) h = (h ^ load8(p + i)) * kMultiplier;
    if (i < n) h = (h ^ load8(p + n - 8)) * kMultiplier;
  }
  // A product's low bits see only the low bits of what was multiplied: fold the high ones down,
  // or texts that differ in their last byte would share a slot.
  return (h ^ h >> 32) * kMultiplier >> 32;
}

namespace {

// Equal bytes, compared a word at a time: `stored` has room for kKeptTextLongest bytes, so the
// last word may overlap the ones before it.
[[gnu::always_inline]] inline bool same_bytes(const char* stored, const char* p, std::size_t n) {
  if (n < 8) return load_short(stored, n) == load_short(p, n);
  for (std::size_t i = 0; i + 8 < n; i += 8)
    if (load8(stored + i) != load8(p + i)) return false;
  return load8(stored + n - 8) == load8(p + n - 8);
}

// A kept str with its bytes, stored inline so that replacing it allocates nothing.
struct Slot {
  PyObject* str = nullptr;  // owned
  std::uint8_t size = 0;
  char bytes[kKeptTextLongest]{};

  bool holds(std::string_view text) const { return str && size == text.size() && same_bytes(bytes, text.data(), size); }
  // Takes `made` over in place of what the slot held.
  void hold(std::string_view text, PyObject* made) {
    Py_XDECREF(str);
    std::memcpy(bytes, text.data(), text.size());
    size = static_cast<std::uint8_t>(text.size());
    str = made;
  }
};

struct KeySlot : Slot {
  std::uintptr_t address = 0;
};

// Never destroyed: a slot's str is only ever released for another.
constinit std::array<Slot, 1024> texts{};
constinit std::array<KeySlot, 128> keys{};

// Offsets and indexes of results; most are small, but above the interpreter's own small ints.
constinit std::array<PyObject*, 4096> numbers{};

}  // namespace

PyObject* kept_short_text(std::string_view text) {
  Slot& slot = texts[text_hash(text) % texts.size()];
  if (!slot.holds(text)) {
    PyObject* made = PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), nullptr);
    if (!made) return nullptr;
    slot.hold(text, made);
  }
  Py_INCREF(slot.str);
  return slot.str;
}

PyObject* kept_key_text(std::string_view text) {
  if (text.size() > kKeptTextLongest)
    return PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), nullptr);
  // The bytes are still compared: a freed text's address may come back with others.
  auto address = reinterpret_cast<std::uintptr_t>(text.data());
  KeySlot& slot = keys[((address >> 3) ^ text.size()) % keys.size()];
  if (slot.address != address || !slot.holds(text)) {
    PyObject* str = kept_short_text(text);
    if (!str) return nullptr;
    slot.hold(text, str);
    slot.address = address;
  }
  Py_INCREF(slot.str);
  return slot.str;
}

PyObject* kept_number(std::size_t value) {
  if (value >= numbers.size()) return PyLong_FromSize_t(value);
  PyObject*& slot = numbers[value];
  if (!slot && !(slot = PyLong_FromSize_t(value))) return nullptr;
  Py_INCREF(slot);
  return slot;
}

PyObject* kept_text_list(const std::vector<std::string>& items) {
  return list_of(items, [](const std::string& item) { return kept_text(item); });
}

}  // namespace trelvane::py
