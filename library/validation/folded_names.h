// Column and alias names as the reference checks compare them (see fold_name), looked up
// without building the folded text: a name is folded character by character as it is
// hashed and compared. Only names outside ASCII have their folded text built.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/dialect_type.h"
#include "core/text_case.h"

namespace trelvane::validation {

enum class Folding : std::uint8_t { Keep, Upper, Lower };

// How a dialect folds a name, quoted or not.
Folding name_folding(DialectType dialect, bool quoted) noexcept;

constexpr char fold_char(char c, Folding folding) noexcept {
  return folding == Folding::Upper ? ascii_upper(c) : folding == Folding::Lower ? ascii_lower(c) : c;
}

// Names are read eight characters at a time: loaded into a word (the last one padded with
// zeros), folded in the word, hashed a word at a time.
namespace folding_words {

constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
constexpr std::uint64_t kEach = 0x0101010101010101ull;

// The word of `text` at offset `i`. The last word of a text of eight characters or more is
// read as the text's last eight characters, shifted down past those of the word before.
inline std::uint64_t load(std::string_view text, std::size_t i) noexcept {
  std::uint64_t word = 0;
  const std::size_t rest = text.size() - i;
  if (rest >= 8) {
    std::memcpy(&word, text.data() + i, 8);
    return word;
  }
  if (text.size() >= 8) {
    std::memcpy(&word, text.data() + text.size() - 8, 8);
    return word >> (8 * (8 - rest));
  }
  for (std::size_t k = 0; k < rest; ++k) word |= std::uint64_t{static_cast<unsigned char>(text[i + k])} << (8 * k);
  return word;
}

// The word with its letters folded; every character of it is ASCII, so the sums below carry
// no bit from one character into the next.
constexpr std::uint64_t fold(std::uint64_t word, Folding folding) noexcept {
  if (folding == Folding::Keep) return word;
  // A character's high bit is set by the first sum when it is at least the first letter of
  // the case to change, and by the second when it lies past the last one.
  const bool lower = folding == Folding::Lower;
  const std::uint64_t from = (0x80 - (lower ? 'A' : 'a')) * kEach, past = (0x80 - (lower ? 'Z' : 'z') - 1) * kEach;
  const std::uint64_t letters = ((word + from) ^ (word + past)) & kHighBits;
  return lower ? word | (letters >> 2) : word & ~(letters >> 2);
}

constexpr std::uint64_t mix(std::uint64_t hash, std::uint64_t word) noexcept { return (hash ^ word) * 0x9E3779B97F4A7C15ull; }

constexpr std::size_t finish(std::uint64_t hash, std::size_t size) noexcept {
  hash = mix(hash, size);
  return static_cast<std::size_t>(hash ^ (hash >> 32));
}

}  // namespace folding_words

// The hash of a folded text; a FoldedName whose folded text it is has the same hash.
inline std::size_t folded_text_hash(std::string_view folded) noexcept {
  std::uint64_t hash = 0;
  for (std::size_t i = 0; i < folded.size(); i += 8)
    hash = folding_words::mix(hash, folding_words::load(folded, i));
  return folding_words::finish(hash, folded.size());
}

// The words of a folded text that is short enough to be compared a word at a time; most
// names are. A longer text has none and is compared character by character.
struct FoldedWords {
  static constexpr std::size_t kMax = 4;
  std::uint64_t words[kMax] = {};
  std::uint8_t count = 0;  // 0 for a text longer than kMax words (or empty)

  static FoldedWords of(std::string_view folded) noexcept {
    FoldedWords out;
    if (folded.size() > kMax * 8) return out;
    for (std::size_t i = 0; i < folded.size(); i += 8)
      out.words[out.count++] = folding_words::load(folded, i);
    return out;
  }
};

// One written name, ready to be compared with folded texts.
class FoldedName {
 public:
  FoldedName(std::string_view name, bool quoted, DialectType dialect);
  // It may point into itself.
  FoldedName(const FoldedName&) = delete;
  FoldedName& operator=(const FoldedName&) = delete;

  std::size_t hash() const noexcept { return hash_; }
  // Whether `folded`, with `words` its words, is this name's folded text.
  bool matches(std::string_view folded, const FoldedWords& words) const noexcept {
    if (folded.size() != name_.size()) return false;
    if (!words.count || !words_.count) return matches(folded);
    for (std::uint8_t i = 0; i < words.count; ++i)
      if (words.words[i] != words_.words[i]) return false;
    return true;
  }
  // Whether `folded` is this name's folded text.
  bool matches(std::string_view folded) const noexcept {
    if (folded.size() != name_.size()) return false;
    for (std::size_t i = 0; i < folded.size(); i += 8)
      if (folding_words::fold(folding_words::load(name_, i), folding_) != folding_words::load(folded, i)) return false;
    return true;
  }
  std::string text() const;

 private:
  std::string_view name_;  // ASCII, or else the folded text in `storage_`
  Folding folding_;
  std::size_t hash_ = 0;
  FoldedWords words_;  // of the folded text
  std::string storage_;
};

// Folded texts and a value each, the first insertion of a text kept; looked up by FoldedName.
template <class V>
class FoldedNameMap {
 public:
  // Adds `folded` with `value` unless it is there already; the value kept under it.
  V& try_emplace(std::string folded, V value) {
    const std::size_t hash = folded_text_hash(folded);
    if ((entries_.size() + 1) * 2 > slots_.size()) grow();
    std::size_t i = hash & (slots_.size() - 1);
    for (; slots_[i]; i = (i + 1) & (slots_.size() - 1)) {
      Entry& entry = entries_[slots_[i] - 1];
      if (entry.hash == hash && entry.key == folded) return entry.value;
    }
    const FoldedWords words = FoldedWords::of(folded);
    entries_.push_back({std::move(folded), hash, words, std::move(value)});
    slots_[i] = static_cast<std::uint32_t>(entries_.size());
    return entries_.back().value;
  }
  // Empties the map, keeping its storage; only the slots in use are visited, so a map that
  // once grew large stays cheap to empty.
  void clear() noexcept {
    for (std::size_t e = 0; e < entries_.size(); ++e) {
      // Slots emptied before may lie on the way to this entry's slot.
      std::size_t i = entries_[e].hash & (slots_.size() - 1);
      while (slots_[i] != e + 1) i = (i + 1) & (slots_.size() - 1);
      slots_[i] = 0;
    }
    entries_.clear();
  }
  // Inlined: a reference is looked up in every source of its level.
  [[gnu::always_inline]] const V* find(const FoldedName& name) const noexcept {
    if (entries_.empty()) return nullptr;
    for (std::size_t i = name.hash() & (slots_.size() - 1); slots_[i]; i = (i + 1) & (slots_.size() - 1)) {
      const Entry& entry = entries_[slots_[i] - 1];
      if (entry.hash == name.hash() && name.matches(entry.key, entry.words)) return &entry.value;
    }
    return nullptr;
  }
  bool contains(const FoldedName& name) const noexcept { return find(name) != nullptr; }
  bool empty() const noexcept { return entries_.empty(); }
  std::size_t size() const noexcept { return entries_.size(); }

 private:
  struct Entry {
    std::string key;
    std::size_t hash;
    FoldedWords words;
    V value;
  };
  void grow() {
    slots_.assign(slots_.empty() ? 16 : slots_.size() * 2, 0);
    for (std::size_t e = 0; e < entries_.size(); ++e) {
      std::size_t i = entries_[e].hash & (slots_.size() - 1);
      while (slots_[i]) i = (i + 1) & (slots_.size() - 1);
      slots_[i] = static_cast<std::uint32_t>(e + 1);
    }
  }

  std::vector<Entry> entries_;
  std::vector<std::uint32_t> slots_;  // entry index + 1, 0 for a free slot
};

}  // namespace trelvane::validation
