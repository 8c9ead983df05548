// JSON path texts: $.a[0].b cut into its keys for the path functions of PostgreSQL and Redshift,
// and a path held as structure (root, keys, subscripts ...) assembled into its text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "generator/core/writers.h"

namespace trelvane::gen {

// The keys of a path text: $.a['b.c'][0] gives a, b.c, 0; a [*] key is dropped. PostgreSQL's
// text array {a,"b c"} gives its items.
std::vector<std::string> convert_json_path(std::string_view path);

// The keys of a PostgreSQL text array literal: '{a,"b,c",2}' gives a, b,c and 2. None when the
// text is no flat array of keys (a NULL element, a nested array, an unclosed quote).
std::optional<std::vector<std::string>> text_array_keys(std::string_view text);

// The text of a structured path: plain keys and number subscripts rendered directly, any other
// element written by its own writer with the caller's settings.
Result<std::string> json_path_text(const Generator& g, const ast::JSONPath& path);

}  // namespace trelvane::gen
