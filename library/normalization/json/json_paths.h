// JSON path texts rewritten into the path syntax of a target: segment lists, wildcard and
// root removal, and the quoting of bracketed keys.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ast/expression.h"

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
// Hive's family reads a quoted key only as ['k']: ."k" and ["k"] become ['k']. None for a key
// holding a single quote or a backslash, which that form cannot hold.
std::optional<std::string> single_quoted_bracket_keys(std::string_view path);
// The text of a path held as keys and positions, "$" then ".a" or ["c d"] and "[0]": DuckDB
// reads a bare key 'a' as $.a. None for a path with any other part.
std::optional<std::string> structured_json_path_text(const ast::Expression& path);
// A key as a step of a JSON path text: .k for a plain word, else ."k" (no quote inside).
std::string json_path_key_step(std::string_view key);
// Whether a path text has a wildcard or a recursive step, which no list of keys can say.
bool has_json_path_wildcard(std::string_view path);
// PostgreSQL's text array of path items, an item quoted where the array would read it
// otherwise: {a,0,"c d"}.
std::string postgres_path_array(const std::vector<std::string>& items);

// The path `outer` read from the value `inner` names: one path of both, "$.a" then "$[0].b"
// giving "$.a[0].b". None unless `inner` is keys and positions alone (a wildcard, a range or a
// position from the end names several values, or one another way) and both open with "$".
std::optional<std::string> joined_json_path(std::string_view inner, std::string_view outer);

// Where each position step ([0]) of a path of keys and positions begins: the path before it
// names the value it is a position of. None for a path with any other step.
std::optional<std::vector<std::size_t>> json_path_positions(std::string_view path);

// Drops a leading "$." or "$".
std::string strip_json_path_root(std::string_view path);
// Snowflake's path: no root, a quoted key as "k" ($['a b'].c is "a b".c).
std::string snowflake_path_text(std::string_view path);

}  // namespace trelvane::normalization::json
