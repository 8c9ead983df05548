// The text of a name, which every column, table and alias of a tree carries: a std::string in
// half its size. A text of up to 15 bytes (nearly every name) is kept in place, a longer one in
// a block of its own. It reads and compares like the std::string it stands for, and gives one
// out (a copy) where code takes a `const std::string&`; changes other than to single
// characters rebuild the text.
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace trelvane::ast {

class NameText {
 public:
  using size_type = std::size_t;
  using value_type = char;
  using iterator = char*;
  using const_iterator = const char*;
  static constexpr size_type npos = std::string::npos;

  NameText() noexcept = default;
  NameText(std::string_view text) { assign_new(text); }
  NameText(const char* text) : NameText(std::string_view(text)) {}
  NameText(const std::string& text) : NameText(std::string_view(text)) {}
  // An in-place text is its two words: copied as they stand, without being read back.
  NameText(const NameText& other) : words_{other.words_[0], other.words_[1]} {
    if (other.is_large()) assign_new(other.view());
  }
  NameText(NameText&& other) noexcept : words_{other.words_[0], other.words_[1]} { other.make_empty(); }
  NameText& operator=(const NameText& other) {
    if (this == &other) return *this;
    if (other.is_large()) return *this = other.view();
    release();
    words_[0] = other.words_[0];
    words_[1] = other.words_[1];
    return *this;
  }
  NameText& operator=(NameText&& other) noexcept {
    if (this != &other) {
      release();
      words_[0] = other.words_[0];
      words_[1] = other.words_[1];
      other.make_empty();
    }
    return *this;
  }
  NameText& operator=(std::string_view text) {
    if (text.size() <= kSmallCapacity) {
      // The words are made before the old text is released: `text` may lie in it.
      const Words next = small_words(text.data(), text.size());
      release();
      words_[0] = next[0];
      words_[1] = next[1];
      return *this;
    }
    NameText next(text);
    return *this = std::move(next);
  }
  NameText& operator=(const std::string& text) { return *this = std::string_view(text); }
  NameText& operator=(const char* text) { return *this = std::string_view(text); }
  ~NameText() { release(); }

  std::string_view view() const noexcept { return {data(), size()}; }
  operator std::string_view() const noexcept { return view(); }
  operator std::string() const { return std::string(view()); }
  std::string str() const { return std::string(view()); }

  const char* data() const noexcept { return is_large() ? large_data() : bytes(); }
  char* data() noexcept { return is_large() ? large_data() : bytes(); }
  const char* c_str() const noexcept { return data(); }
  size_type size() const noexcept { return is_large() ? words_[1] & kSizeMask : kSmallCapacity - tag(); }
  size_type length() const noexcept { return size(); }
  bool empty() const noexcept { return size() == 0; }

  const_iterator begin() const noexcept { return data(); }
  const_iterator end() const noexcept { return data() + size(); }
  const_iterator cbegin() const noexcept { return begin(); }
  const_iterator cend() const noexcept { return end(); }
  iterator begin() noexcept { return data(); }
  iterator end() noexcept { return data() + size(); }
  const char& operator[](size_type i) const noexcept { return data()[i]; }
  char& operator[](size_type i) noexcept { return data()[i]; }
  const char& front() const noexcept { return data()[0]; }
  const char& back() const noexcept { return data()[size() - 1]; }
  char& front() noexcept { return data()[0]; }
  char& back() noexcept { return data()[size() - 1]; }

  size_type find(std::string_view s, size_type pos = 0) const noexcept { return view().find(s, pos); }
  size_type find(char c, size_type pos = 0) const noexcept { return view().find(c, pos); }
  size_type rfind(std::string_view s, size_type pos = npos) const noexcept { return view().rfind(s, pos); }
  size_type rfind(char c, size_type pos = npos) const noexcept { return view().rfind(c, pos); }
  size_type find_first_of(std::string_view s, size_type pos = 0) const noexcept { return view().find_first_of(s, pos); }
  size_type find_first_not_of(std::string_view s, size_type pos = 0) const noexcept {
    return view().find_first_not_of(s, pos);
  }
  size_type find_last_of(std::string_view s, size_type pos = npos) const noexcept { return view().find_last_of(s, pos); }
  size_type find_last_not_of(std::string_view s, size_type pos = npos) const noexcept {
    return view().find_last_not_of(s, pos);
  }
  bool starts_with(std::string_view s) const noexcept { return view().starts_with(s); }
  bool starts_with(char c) const noexcept { return view().starts_with(c); }
  bool ends_with(std::string_view s) const noexcept { return view().ends_with(s); }
  bool ends_with(char c) const noexcept { return view().ends_with(c); }
  bool contains(std::string_view s) const noexcept { return view().find(s) != npos; }
  bool contains(char c) const noexcept { return view().find(c) != npos; }
  std::string substr(size_type pos = 0, size_type n = npos) const { return std::string(view().substr(pos, n)); }
  int compare(std::string_view s) const noexcept { return view().compare(s); }

  // Changes that may change the size go through a std::string.
  template <class Change>
  NameText& edit(Change&& change) {
    std::string text = str();
    std::forward<Change>(change)(text);
    return *this = std::string_view(text);
  }
  void clear() noexcept { *this = NameText(); }
  NameText& append(std::string_view s) {
    return edit([&](std::string& t) { t.append(s); });
  }
  NameText& operator+=(std::string_view s) { return append(s); }
  NameText& operator+=(char c) { return append(std::string_view(&c, 1)); }
  void push_back(char c) { append(std::string_view(&c, 1)); }
  void pop_back() {
    edit([](std::string& t) { t.pop_back(); });
  }
  void resize(size_type n, char c = '\0') {
    edit([&](std::string& t) { t.resize(n, c); });
  }
  NameText& erase(size_type pos = 0, size_type n = npos) {
    return edit([&](std::string& t) { t.erase(pos, n); });
  }
  NameText& insert(size_type pos, std::string_view s) {
    return edit([&](std::string& t) { t.insert(pos, s); });
  }
  NameText& assign(std::string_view s) { return *this = s; }

  friend bool operator==(const NameText& a, const NameText& b) noexcept { return a.view() == b.view(); }
  friend bool operator==(const NameText& a, std::string_view b) noexcept { return a.view() == b; }
  friend bool operator==(const NameText& a, const std::string& b) noexcept { return a.view() == b; }
  friend bool operator==(const NameText& a, const char* b) noexcept { return a.view() == b; }
  friend std::strong_ordering operator<=>(const NameText& a, const NameText& b) noexcept { return a.view() <=> b.view(); }
  friend std::strong_ordering operator<=>(const NameText& a, std::string_view b) noexcept { return a.view() <=> b; }
  friend std::strong_ordering operator<=>(const NameText& a, const std::string& b) noexcept { return a.view() <=> b; }
  friend std::strong_ordering operator<=>(const NameText& a, const char* b) noexcept { return a.view() <=> b; }

  friend std::string operator+(const NameText& a, std::string_view b) { return join(a.view(), b); }
  friend std::string operator+(std::string_view a, const NameText& b) { return join(a, b.view()); }
  friend std::string operator+(const NameText& a, const NameText& b) { return join(a.view(), b.view()); }
  friend std::string operator+(const NameText& a, const std::string& b) { return join(a.view(), b); }
  friend std::string operator+(const std::string& a, const NameText& b) { return join(a, b.view()); }
  friend std::string operator+(std::string&& a, const NameText& b) { return std::move(a.append(b.view())); }
  friend std::string operator+(const NameText& a, const char* b) { return join(a.view(), b); }
  friend std::string operator+(const char* a, const NameText& b) { return join(a, b.view()); }
  friend std::string operator+(const NameText& a, char b) { return join(a.view(), std::string_view(&b, 1)); }
  friend std::string operator+(char a, const NameText& b) { return join(std::string_view(&a, 1), b.view()); }
  friend std::ostream& operator<<(std::ostream& out, const NameText& text) { return out << text.view(); }

 private:
  // Two words. In place: the bytes, a terminating zero, and in the last byte 15 minus the
  // size (the terminator itself at 15 bytes). In a block: its address, then the size with
  // kLarge in the last byte.
  static constexpr size_type kSmallCapacity = 15;
  static constexpr std::uint64_t kLarge = std::uint64_t{0x80} << 56;
  static constexpr std::uint64_t kSizeMask = (std::uint64_t{1} << 56) - 1;

  static std::string join(std::string_view a, std::string_view b) {
    std::string out;
    out.reserve(a.size() + b.size());
    out.append(a).append(b);
    return out;
  }
  char* bytes() noexcept { return reinterpret_cast<char*>(words_); }
  const char* bytes() const noexcept { return reinterpret_cast<const char*>(words_); }
  unsigned char tag() const noexcept { return static_cast<unsigned char>(words_[1] >> 56); }
  bool is_large() const noexcept { return words_[1] & kLarge; }
  char* large_data() const noexcept { return reinterpret_cast<char*>(words_[0]); }
  void make_empty() noexcept {
    words_[0] = 0;
    words_[1] = std::uint64_t{kSmallCapacity} << 56;
  }
  using Words = std::array<std::uint64_t, 2>;
  void assign_new(std::string_view text) {
    if (text.size() <= kSmallCapacity) {
      const Words words = small_words(text.data(), text.size());
      words_[0] = words[0];
      words_[1] = words[1];
      return;
    }
    char* block = new char[text.size() + 1];
    std::memcpy(block, text.data(), text.size());
    block[text.size()] = '\0';
    words_[0] = reinterpret_cast<std::uint64_t>(block);
    words_[1] = kLarge | text.size();
  }
  // The two words of an in-place text of up to 15 bytes, put together in registers from at most
  // two overlapping loads: most names are short, a memcpy of a variable size is a call, and words
  // stored a byte at a time and then read whole (as a move does) stall the store buffer.
  static Words small_words(const char* from, size_type n) noexcept {
    const std::uint64_t tag = std::uint64_t{kSmallCapacity - n} << 56;
    if (n >= 8) {
      // The last eight bytes, shifted down past the ones the first word holds.
      const std::uint64_t last = load<std::uint64_t>(from + n - 8);
      return {load<std::uint64_t>(from), (n > 8 ? last >> (8 * (16 - n)) : 0) | tag};
    }
    std::uint64_t word = 0;
    if (n >= 4) {
      // Overlapping bytes are the same in both loads.
      word = load<std::uint32_t>(from) | std::uint64_t{load<std::uint32_t>(from + n - 4)} << (8 * (n - 4));
    } else if (n > 0) {
      const auto byte = [&](size_type i) { return std::uint64_t{static_cast<unsigned char>(from[i])} << (8 * i); };
      word = byte(0) | byte(n / 2) | byte(n - 1);
    }
    return {word, tag};
  }
  template <class Word>
  static Word load(const char* from) noexcept {
    Word word;
    std::memcpy(&word, from, sizeof word);
    return word;
  }
  void release() noexcept {
    if (is_large()) delete[] large_data();
  }

  std::uint64_t words_[2] = {0, std::uint64_t{kSmallCapacity} << 56};
};
static_assert(sizeof(NameText) == 16);

}  // namespace trelvane::ast

template <>
struct std::hash<trelvane::ast::NameText> {
  std::size_t operator()(const trelvane::ast::NameText& text) const noexcept {
    return std::hash<std::string_view>{}(text.view());
  }
};
