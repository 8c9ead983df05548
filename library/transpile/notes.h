// The unsupported-construct texts a check collects for one statement, each once, in the
// order first found, and the one `Unsupported` error they become.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/dialect_type.h"
#include "core/sql_error.h"
#include "generator/core/generator_config.h"

namespace trelvane::transpile {

class UnsupportedNotes {
 public:
  // Appends the text unless the same text is already noted.
  void note(std::string_view text);
  bool empty() const noexcept { return texts_.empty(); }
  const std::vector<std::string>& texts() const noexcept { return texts_; }

  // The first N texts (N = 1 at immediate, else `max_unsupported`, 0 counting as 1), then
  // "... and {} more" when texts were left out, joined by "; ", naming the target.
  SqlError to_error(UnsupportedLevel level, std::uint64_t max_unsupported, DialectType target) const;

 private:
  std::vector<std::string> texts_;
};

// Success when nothing was noted, else the notes' error.
Result<void> notes_outcome(const UnsupportedNotes& notes, UnsupportedLevel level, std::uint64_t max_unsupported,
                           DialectType target);

}  // namespace trelvane::transpile
