// PostgreSQL's text array literal of keys, as #> and #>> take a JSON path: '{a,2,"x,y"}'.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace trelvane {

// The items of '{...}' (the braces included): an item in double quotes keeps its commas and
// blanks, a backslash in it taking the next character; blanks around an unquoted item go,
// and an empty unquoted item is skipped.
std::vector<std::string> text_array_items(std::string_view array);

}  // namespace trelvane
