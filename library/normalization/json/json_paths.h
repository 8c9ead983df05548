// JSON path texts rewritten into the path syntax of a target: segment lists, wildcard and
// root removal, and the quoting of bracketed keys.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trelvane::normalization::json {

// The key and index segments of a path: "$.a.b[0]['c d']" gives a, b, 0 and c d; "[*]" and
// empty segments are skipped; a text array '{a,2}' gives a and 2. None when a bracket is not
// closed.
std::optional<std::vector<std::string>> json_path_segments(std::string_view path);

// Removes every "[*]", turns ".." into "." and drops trailing dots.
std::string strip_json_path_wildcards(std::string_view path);
// ['k'] and ["k"] become ."k"; [*] and unquoted brackets stay.
std::string bracket_keys_to_dot_quoted(std::string_view path);
// ["k"] becomes ['k'].
std::string double_to_single_quoted_keys(std::string_view path);
// Drops a leading "$." or "$".
std::string strip_json_path_root(std::string_view path);

}  // namespace trelvane::normalization::json
