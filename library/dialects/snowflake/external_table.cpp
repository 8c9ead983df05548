/*
 * Turns one option of an external table, given as a key and a value text, into the text that goes
 * into the statement. The key is matched in any case and picks the treatment: a location is joined
 * as it is, a file format list is taken apart and respaced, and other options keep key and value
 * as written.
 */
#include "dialects/snowflake/external_table.h"

#include <vector>

#include "core/text_case.h"
#include "core/text_words.h"

namespace trelvane::dialects::snowflake {
namespace {

// Words other than true and false keep their case, since a value may be a name or a quoted text.
std::string snowflake_boolean_option_text(std::string_view value) {
  const std::string lower = ascii_lowercase(value);
  if (lower == "true") return "TRUE";
  if (lower == "false") return "FALSE";
  return std::string(value);
}

// ( TYPE = PARQUET  TRIM_SPACE = false ) is (TYPE=PARQUET TRIM_SPACE=FALSE).
std::string rebuilt_file_format(std::string_view value) {
  if (value.empty() || value.front() != '(') return std::string(value);
  // The size test keeps size() - 2 from wrapping around when the value is a lone parenthesis.
  const std::string_view inner = value.size() < 2 ? std::string_view() : value.substr(1, value.size() - 2);
  const std::vector<std::string_view> words = ascii_words(inner);
  std::string out = "(";
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) out.push_back(' ');
    // TYPE = PARQUET comes as three words, so i skips two more; TYPE=PARQUET comes as one and is
    // split at its first equals sign below.
    if (i + 2 < words.size() && words[i + 1] == "=") {
      out.append(words[i]).append("=").append(snowflake_boolean_option_text(words[i + 2]));
      i += 2;
    } else if (auto eq = words[i].find('='); eq != std::string_view::npos) {
      out.append(words[i].substr(0, eq)).append("=").append(snowflake_boolean_option_text(words[i].substr(eq + 1)));
    } else {
      out.append(words[i]);
    }
  }
  return out + ")";
}

}  // namespace

std::string format_snowflake_external_table_property(std::string_view key, std::string_view value) {
  const std::string lower = ascii_lowercase(key);
  if (lower == "location") return "LOCATION=" + std::string(value);
  if (lower == "file_format") return "FILE_FORMAT=" + rebuilt_file_format(value);
  return std::string(key) + "=" + std::string(value);
}

}  // namespace trelvane::dialects::snowflake
