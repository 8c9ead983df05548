#include "dialects/json_path_text.h"

namespace trelvane::dialects {
namespace {

// Where a quoted key opened at `i` (just past the quote) ends, and the key's text.
struct QuotedKey {
  std::string_view key;
  std::size_t next;
};

QuotedKey read_quoted_key(std::string_view text, std::size_t i) {
  for (std::size_t j = i; j < text.size(); ++j)
    if (text[j] == '"' && j + 1 < text.size() && text[j + 1] == ']') return {text.substr(i, j - i), j + 2};
  return {text.substr(i), text.size()};
}

std::string with_prefix(std::string_view text) {
  if (!text.empty() && text.front() == '$') return std::string(text);
  if (!text.empty() && text.front() == '[') return "$" + std::string(text);
  return "$." + std::string(text);
}

}  // namespace

// Bytes other than '[' and '"' are copied whole, so multi-byte characters pass unchanged.
std::string parse_json_path_segments(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '[' || i + 1 >= text.size() || text[i + 1] != '"') {
      out += text[i++];
      continue;
    }
    const QuotedKey key = read_quoted_key(text, i + 2);
    if (!out.empty() && out.back() != '.') out += '.';
    out += '"';
    out += key.key;
    out += '"';
    i = key.next;
  }
  return out;
}

std::string to_mysql_json_path(std::string_view text) { return with_prefix(parse_json_path_segments(text)); }

std::string to_spark_colon_json_path(std::string_view text) { return "$." + std::string(text); }

std::string to_spark_get_path_json_path(std::string_view text) { return with_prefix(text); }

}  // namespace trelvane::dialects
