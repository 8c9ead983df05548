/*
 * Builds, copies and frees token texts that may need the heap; the two flag bits in the size tell
 * how the pointer is read.
 */
#include "tokens/token.h"

namespace trelvane::tokens {

TokenText TokenText::owned(std::string_view text) {
  if (text.empty()) return {};
  if (text.size() >= kLargeBit) return large(text, true);
  TokenText t;
  char* copy = new char[text.size()];
  std::memcpy(copy, text.data(), text.size());
  t.set_data(copy);
  t.size_ = static_cast<std::uint32_t>(text.size()) | kOwnedBit;
  return t;
}

TokenText TokenText::large(std::string_view text, bool owned) {
  auto* record = new Large{owned ? std::string(text) : std::string(), text};
  // Until here the view points into the caller's buffer, which the record may outlive.
  if (owned) record->view = record->copy;
  TokenText t;
  t.set_data(record);
  t.size_ = kLargeBit;
  return t;
}

bool TokenText::is_shared_range() const noexcept {
  // An owned large text is never empty, so an empty copy marks a shared range.
  if (size_ & kLargeBit) return as_large()->copy.empty();
  return (size_ & kOwnedBit) == 0 && data() != kEmpty;
}

// The target must already be valid, since the move assignment releases it first.
void TokenText::copy_from(const TokenText& other) {
  if (other.size_ & (kOwnedBit | kLargeBit)) {
    *this = other.is_shared_range() ? shared_range(other.view()) : owned(other.view());
    return;
  }
  data_ = other.data_;
  size_ = other.size_;
}

void TokenText::free_heap() noexcept {
  if (size_ & kLargeBit) {
    delete as_large();
  } else {
    delete[] data();
  }
}

}  // namespace trelvane::tokens
