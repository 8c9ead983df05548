// A column's type looked up by its name in parallel lists of names and types, as lineage reads
// the output columns of a query.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "ast/ast_records.h"

namespace trelvane::semantic {

// The type at the first position whose name equals `name` ignoring ASCII case, when the type
// list reaches that far; nothing otherwise.
std::optional<ast::DataType> column_type_by_name(std::string_view name, std::vector<std::string> names,
                                                 std::vector<ast::DataType> types);

}  // namespace trelvane::semantic
