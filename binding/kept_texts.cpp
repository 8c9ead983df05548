#include "kept_texts.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "dict_values.h"

namespace trelvane::py {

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

std::uint64_t ends_hash(std::string_view text) {
  constexpr std::size_t kHead = 48, kTail = 16, kWhole = 80;
  const std::size_t n = text.size();
  if (n <= kWhole) return text_hash(text);
  // One chain over ten words and the length: each word read costs on every call. The head and
  // the tail tell most rows apart; the two from the middle keep those that differ only in
  // between (their references) from crowding one bucket.
  constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
  const char* p = text.data();
  std::uint64_t h = (n + 1) * 0xC2B2AE3D27D4EB4Full;
  for (std::size_t i = 0; i < kHead; i += 8) h = (h ^ load8(p + i)) * kMultiplier;
  h = (h ^ load8(p + n / 3)) * kMultiplier;
  h = (h ^ load8(p + n / 3 * 2)) * kMultiplier;
  h = (h ^ load8(p + n - kTail)) * kMultiplier;
  h = (h ^ load8(p + n - 8)) * kMultiplier;
  return (h ^ h >> 32) * kMultiplier >> 32;
}

namespace {

// A kept str with its bytes, stored inline so that replacing it allocates nothing.
template <std::size_t Longest>
struct Slot {
  PyObject* str = nullptr;  // owned
  std::uint8_t size = 0;
  char bytes[Longest]{};

  bool holds(std::string_view text) const { return str && size == text.size() && same_bytes(bytes, text.data(), size); }
  // Takes `made` over in place of what the slot held.
  void hold(std::string_view text, PyObject* made) {
    Py_XDECREF(str);
    std::memcpy(bytes, text.data(), text.size());
    size = static_cast<std::uint8_t>(text.size());
    str = made;
  }
};

// Never destroyed: a slot's str is only ever released for another.
constinit std::array<Slot<kKeptTextLongest>, 1024> texts{};
constinit std::array<Slot<kKeptMediumTextLongest>, 128> medium_texts{};

// Offsets and indexes of results; most are small, but above the interpreter's own small ints.
constinit std::array<PyObject*, 4096> numbers{};

}  // namespace

namespace {

// The slot made to hold the str of `text`, apart from the lookup so that a hit saves no
// registers for it.
template <class Slot>
[[gnu::noinline]] PyObject* made_in(Slot& slot, std::string_view text) {
  PyObject* made = PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), nullptr);
  if (!made) return nullptr;
  slot.hold(text, made);
  Py_INCREF(made);
  return made;
}

template <class Table>
PyObject* kept_in(Table& table, std::string_view text) {
  auto& slot = table[text_hash(text) % table.size()];
  if (!slot.holds(text)) [[unlikely]]
    return made_in(slot, text);
  Py_INCREF(slot.str);
  return slot.str;
}

}  // namespace

PyObject* kept_short_text(std::string_view text) { return kept_in(texts, text); }

PyObject* kept_medium_text(std::string_view text) { return kept_in(medium_texts, text); }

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
