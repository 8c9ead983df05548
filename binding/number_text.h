// Numbers as the module prints them.
#pragma once

#include <charconv>
#include <string>

namespace trelvane::py {

// The shortest text that reads back as the same number.
inline std::string shortest_float_text(double v) {
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
  return ec == std::errc() ? std::string(buffer, end) : std::string();
}

}  // namespace trelvane::py
