// The parts cut out of recently parsed text fragments, per thread. Builder code names the same
// few columns, tables and conditions again and again (a chain in a loop), and a fragment's parse
// costs far more than a copy of the few nodes it gives. The cut-out part is a pure function of
// the text and the dialect's tokenizer settings and type (the parse limits follow from the type),
// so a copy of a kept part is exactly what a new parse would give. Only parts that parsed and
// passed the fragment's checks are kept; failures are parsed anew, so errors stay as they were.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "dialects/dialect.h"

namespace trelvane::builder {

template <class Part>
class FragmentMemo {
 public:
  // Longer fragments are parsed every time: their parse dwarfs the setup a copy saves, and the
  // kept parts stay small.
  static constexpr std::size_t kMaxTextBytes = 256;

  // A copy of the part kept for the text under the dialect, if any.
  std::optional<Part> find(const Dialect& dialect, std::string_view text) const {
    if (text.size() > kMaxTextBytes) return std::nullopt;
    const Entry& entry = entries_[slot(dialect, text)];
    if (!entry.part || !entry.holds(dialect, text)) return std::nullopt;
    return *entry.part;
  }

  // The part is kept at the first reading of its text: a chain names the same expression in
  // several clauses (a projection it orders by), and a copy of a few nodes costs far less than
  // the parse of a second reading. Out of memory, the slot is emptied instead: keeping is never
  // why a reading fails.
  void keep(const Dialect& dialect, std::string_view text, const Part& part) noexcept {
    if (text.size() > kMaxTextBytes || !dialect.tokenizer_config) return;
    Entry& entry = entries_[slot(dialect, text)];
    try {
      entry.part = part;
      if (entry.holds(dialect, text)) return;
      entry.text.assign(text);
    } catch (const std::bad_alloc&) {
      entry = Entry{};
      return;
    }
    // Held, not just compared: the settings stay alive, so no other settings get their address.
    entry.tokenizer = dialect.tokenizer_config;
    entry.dialect = dialect.dialect_type;
  }

 private:
  static constexpr std::size_t kSlots = 64;

  struct Entry {
    std::shared_ptr<const tokens::TokenizerConfig> tokenizer;  // empty: the slot is free
    DialectType dialect = DialectType::Generic;
    std::string text;
    std::optional<Part> part;

    bool holds(const Dialect& d, std::string_view t) const noexcept {
      return tokenizer && tokenizer == d.tokenizer_config && dialect == d.dialect_type && text == t;
    }
  };

  static std::size_t slot(const Dialect& dialect, std::string_view text) noexcept {
    const std::size_t h = std::hash<std::string_view>{}(text) ^
                          (std::hash<const void*>{}(dialect.tokenizer_config.get()) * 31) ^
                          static_cast<std::size_t>(dialect.dialect_type);
    return h % kSlots;
  }

  std::array<Entry, kSlots> entries_;
};

}  // namespace trelvane::builder
