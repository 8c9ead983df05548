// An event as compact JSON text, written as the event writer walks it.
#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "lineage/openlineage/event_writer.h"

namespace trelvane::lineage::openlineage {
namespace {

// A bit set in the high bit of each of the eight bytes at `at` that is a control character, a
// quote or a backslash. Only the lowest set bit is exact (a borrow may mark bytes above it),
// and that is the one read.
std::uint64_t escape_bits(const char* at) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = std::byteswap(word);  // the first byte lowest
  auto zero_bytes = [](std::uint64_t v) { return (v - kOnes) & ~v & kHighs; };
  const std::uint64_t below_space = (word - kOnes * 0x20) & ~word & kHighs;
  return below_space | zero_bytes(word ^ (kOnes * '"')) | zero_bytes(word ^ (kOnes * '\\'));
}

constexpr std::array<bool, 256> kNeedsEscape = [] {
  std::array<bool, 256> table{};
  for (std::size_t c = 0; c < 0x20; ++c) table[c] = true;
  table['"'] = table['\\'] = true;
  return table;
}();

// Writes the escape of a byte that needs one at `at`; past what it wrote.
char* put_escape(char* at, unsigned char c) {
  *at++ = '\\';
  switch (c) {
    case '"': *at++ = '"'; break;
    case '\\': *at++ = '\\'; break;
    case '\b': *at++ = 'b'; break;
    case '\f': *at++ = 'f'; break;
    case '\n': *at++ = 'n'; break;
    case '\r': *at++ = 'r'; break;
    case '\t': *at++ = 't'; break;
    default:
      constexpr std::string_view kHex = "0123456789abcdef";
      for (const char digit : {'u', '0', '0', kHex[c >> 4], kHex[c & 0xf]}) *at++ = digit;
  }
  return at;
}

// Writes one byte at `at`, escaped if JSON asks; past what it wrote.
inline char* put_byte(char* at, char ch) {
  const auto c = static_cast<unsigned char>(ch);
  if (kNeedsEscape[c]) return put_escape(at, c);
  *at++ = ch;
  return at;
}

// The text is written into a buffer kept larger than what it holds, cut to size at the end:
// an event is hundreds of short pieces, and each is then one copy.
class JsonText {
 public:
  // The statement's text is one value; the rest of an event is mostly a few kilobytes.
  explicit JsonText(std::size_t query_size) { grow(query_size + 4096); }
  void begin_object() { open('{'); }
  void begin_kept_object() { open('{'); }
  void end_object() { close('}'); }
  void begin_array(std::size_t) { open('['); }
  void end_array() { close(']'); }
  void key(std::string_view key) {
    quote(separator(), key, ':');
    after_key_ = true;
  }
  // One of the writer's literal keys, which need no escape.
  template <std::size_t N>
  void key(const char (&literal)[N]) {
    constexpr std::size_t size = N - 1;
    char* const start = room(size + 4);
    char* at = start;
    if (const char comma = separator()) *at++ = comma;
    *at++ = '"';
    std::memcpy(at, literal, size);
    at += size;
    *at++ = '"';
    *at++ = ':';
    size_ += static_cast<std::size_t>(at - start);
    after_key_ = true;
  }
  void text(std::string_view value) { quote(value_separator(), value, '\0'); }
  void boolean(bool value) {
    put(value_separator());
    put(value ? "true" : "false");
  }
  void number(std::uint64_t value) {
    put(value_separator());
    char digits[20];
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    put(std::string_view(digits, static_cast<std::size_t>(written.ptr - digits)));
  }
  std::string take() {
    buffer_.resize(size_);
    return std::move(buffer_);
  }

 private:
  // Room for `size` more bytes; where they go.
  char* room(std::size_t size) {
    if (size_ + size > buffer_.size()) grow(std::max(2 * buffer_.size(), size_ + size));
    return buffer_.data() + size_;
  }
  // What lies past `size_` is written before it is read: no need to clear it.
  void grow(std::size_t size) {
    buffer_.resize_and_overwrite(size, [](char*, std::size_t n) { return n; });
  }
  void put(std::string_view piece) {
    std::memcpy(room(piece.size()), piece.data(), piece.size());
    size_ += piece.size();
  }
  // Puts `c` unless it is 0.
  void put(char c) {
    if (!c) return;
    *room(1) = c;
    ++size_;
  }
  // The comma before an item, unless it is its container's first; 0 for none.
  char separator() {
    if (depth_ == 0) return '\0';
    const std::uint64_t bit = std::uint64_t{1} << (depth_ - 1);
    const bool first = (empty_ & bit) != 0;
    empty_ &= ~bit;
    return first ? '\0' : ',';
  }
  // A value after its key has none.
  char value_separator() { return std::exchange(after_key_, false) ? '\0' : separator(); }
  void open(char bracket) {
    put(value_separator());
    put(bracket);
    empty_ |= std::uint64_t{1} << depth_++;
  }
  void close(char bracket) {
    --depth_;
    put(bracket);
  }
  // Quotes and escapes as JSON asks; other bytes, UTF-8 included, stay as they are. The
  // bytes `before` and `after` go around the quotes unless they are 0.
  void quote(char before, std::string_view value, char after) {
    char* const start = room(6 * value.size() + 4);  // every byte escaped at the most
    char* at = start;
    if (before) *at++ = before;
    *at++ = '"';
    const char* from = value.data();
    const char* const end = from + value.size();
    // Eight bytes are copied a step, and kept up to the first that needs an escape: statements
    // are indented with tabs and broken by newlines, a few bytes apart.
    while (end - from >= 8) {
      std::memcpy(at, from, 8);
      const std::uint64_t bits = escape_bits(from);
      if (!bits) {
        at += 8;
        from += 8;
        continue;
      }
      const auto plain = static_cast<std::size_t>(std::countr_zero(bits) / 8);
      at = put_escape(at + plain, static_cast<unsigned char>(from[plain]));
      from += plain + 1;
    }
    for (; from != end; ++from) at = put_byte(at, *from);
    *at++ = '"';
    if (after) *at++ = after;
    size_ += static_cast<std::size_t>(at - start);
  }

  std::string buffer_;
  std::size_t size_ = 0;
  // Per open object or array, a bit by its depth: nothing written in it yet. An event nests a
  // dozen deep at the most.
  std::uint64_t empty_ = 0;
  int depth_ = 0;
  bool after_key_ = false;
};

}  // namespace

std::string event_json(const Event& event) {
  JsonText text(event.query.size());
  write_event(text, event);
  return text.take();
}

}  // namespace trelvane::lineage::openlineage
