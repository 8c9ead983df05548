// ASCII-only case folding. SQL keywords and the fixed words of this system compare without
// regard to ASCII letter case; every other byte (UTF-8 included) compares exactly.
#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace trelvane {

constexpr char ascii_lower(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }
constexpr char ascii_upper(char c) noexcept { return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c; }

inline std::string ascii_lowercase(std::string_view text) {
  std::string out(text);
  std::ranges::transform(out, out.begin(), ascii_lower);
  return out;
}

inline std::string ascii_uppercase(std::string_view text) {
  std::string out(text);
  std::ranges::transform(out, out.begin(), ascii_upper);
  return out;
}

// A name of ordinary length in capitals, on the stack: for searching lists held in capitals by
// plain comparison, without folding case at every step of every search. A longer name does not
// fit (`view` is empty) and is searched for as it is.
class UppercaseName {
 public:
  explicit UppercaseName(std::string_view name) noexcept : size_(name.size() <= held_.size() ? name.size() : 0) {
    if (fits(name)) std::ranges::transform(name, held_.begin(), ascii_upper);
  }
  UppercaseName(const UppercaseName&) = delete;
  UppercaseName& operator=(const UppercaseName&) = delete;
  bool fits(std::string_view name) const noexcept { return name.size() <= held_.size(); }
  std::string_view view() const noexcept { return {held_.data(), size_}; }

 private:
  std::array<char, 64> held_;
  std::size_t size_;
};

// 'x' as a string in SQL text; a quote inside is doubled so that it cannot end the string.
inline std::string sql_quoted(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    out += c;
    if (c == '\'') out += c;
  }
  return out + "'";
}

constexpr bool ascii_iequals(std::string_view a, std::string_view b) noexcept {
  return a.size() == b.size() && std::ranges::equal(a, b, [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

constexpr bool ascii_istarts_with(std::string_view text, std::string_view prefix) noexcept {
  return text.size() >= prefix.size() && ascii_iequals(text.substr(0, prefix.size()), prefix);
}

// Letters, digits and underscores only, at least one: a text that reads back as one bare word.
constexpr bool is_ascii_word(std::string_view text) noexcept {
  return !text.empty() && std::ranges::all_of(text, [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

}  // namespace trelvane
