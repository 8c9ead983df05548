// Path texts of the colon and GET_PATH notations (a.b, [0], ["k"]) as the JSON path texts
// that MySQL's JSON_EXTRACT and Spark's GET_JSON_OBJECT read ($.a.b, $[0], $."k").
#pragma once

#include <string>
#include <string_view>

namespace trelvane::dialects {

// Bracketed quoted keys (["k"]) become dotted quoted keys (."k"); everything else is copied.
// No escapes are read: a key ends at the first quote followed by "]", or at the end.
std::string parse_json_path_segments(std::string_view text);

// The converted path with "$" in front: "$" before "[", "$." before anything else, nothing
// when it already starts with "$".
std::string to_mysql_json_path(std::string_view text);

// Spark's colon form: always "$." in front, without bracket conversion.
std::string to_spark_colon_json_path(std::string_view text);
// Spark's GET_PATH: "$" before "[", "$." before anything else but "$".
std::string to_spark_get_path_json_path(std::string_view text);

}  // namespace trelvane::dialects
