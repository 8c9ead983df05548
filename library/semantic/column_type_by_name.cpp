/*
 * Looks a column up in one list by a linear search that ignores ASCII case, and takes the type at
 * the same index of the parallel list.
 */
#include "semantic/column_type_by_name.h"

#include <algorithm>

#include "core/text_case.h"

namespace trelvane::semantic {

std::optional<ast::DataType> column_type_by_name(std::string_view name, std::vector<std::string> names,
                                                 std::vector<ast::DataType> types) {
  const auto found = std::find_if(names.begin(), names.end(), [&](const std::string& n) { return ascii_iequals(n, name); });
  const auto position = static_cast<std::size_t>(found - names.begin());
  if (found == names.end() || position >= types.size()) return std::nullopt;
  // `types` is a by-value parameter, so moving the element out leaves the caller's list alone.
  return std::move(types[position]);
}

}  // namespace trelvane::semantic
