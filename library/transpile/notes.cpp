/*
 * Keeps the distinct texts in a plain vector, searched on each note, and joins the first of them
 * into a single error.
 */
#include "transpile/notes.h"

#include <algorithm>

namespace trelvane::transpile {

void UnsupportedNotes::note(std::string_view text) {
  if (std::ranges::find(texts_, text) == texts_.end()) texts_.emplace_back(text);
}

SqlError UnsupportedNotes::to_error(UnsupportedLevel level, std::uint64_t max_unsupported, DialectType target) const {
  const std::uint64_t shown = level == UnsupportedLevel::Immediate ? 1 : std::max<std::uint64_t>(max_unsupported, 1);
  std::string feature;
  for (std::size_t i = 0; i < texts_.size() && i < shown; ++i) {
    if (i > 0) feature += "; ";
    feature += texts_[i];
  }
  // Five texts with a maximum of 2 read "a; b; ... and 3 more".
  if (texts_.size() > shown) feature += "; ... and " + std::to_string(texts_.size() - shown) + " more";
  return SqlError::unsupported(std::move(feature), dialect_name_string(target));
}

// The level does not decide whether this fails, only how many texts are shown: a single note is an
// error at any level.
Result<void> notes_outcome(const UnsupportedNotes& notes, UnsupportedLevel level, std::uint64_t max_unsupported,
                           DialectType target) {
  if (notes.empty()) return {};
  return std::unexpected(notes.to_error(level, max_unsupported, target));
}

}  // namespace trelvane::transpile
