// Small binding operations that rewrite or index references by name: pointing column
// qualifiers at another table, recording which schema table a table reference denotes, and
// naming the unnamed STRUCT elements of an array literal after its first element.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "core/text_case.h"
#include "core/text_map.h"
#include "semantic/names.h"
#include "semantic/scope.h"
#include "semantic/struct_field_names.h"

namespace trelvane::semantic {

// Every column whose qualifier is one of `names` (ASCII case-insensitive) takes the
// replacement's name, quoting and comments as its qualifier (its span stays). A SELECT that
// is itself a source of such a name keeps it, with its whole subtree. Iterative.
void bind_column_qualifiers(ast::Expression& node, const std::vector<std::string>& names,
                            const ast::Identifier& replacement);

// The names, in order, that are not a source name of the query scope.
std::vector<std::string> names_not_bound_by_query(const std::vector<std::string>& names, const Scope& query_scope);

// The schema tables a query names, by their table-map keys (lower-case name, schema.name or
// catalog.schema.name), and the lower-cased names and aliases that stand for them.
struct TableBindings {
  std::vector<std::string> keys;  // distinct, in order of binding
  TextMap<std::string> names;
};

// The candidate keys of a table reference, most qualified first, every part lower-cased.
std::vector<std::string> table_reference_keys(const ast::TableRef& table);

// Records the first candidate key the map holds, under the table's name and alias.
template <class Map>
void bind_table_reference(const ast::TableRef& table, const Map& map, TableBindings& bindings) {
  for (std::string& key : table_reference_keys(table)) {
    if (!map.contains(key)) continue;
    if (std::find(bindings.keys.begin(), bindings.keys.end(), key) == bindings.keys.end()) bindings.keys.push_back(key);
    bindings.names.insert_or_assign(unicode_lower(table.name.name), key);
    if (table.alias) bindings.names.insert_or_assign(unicode_lower(table.alias->name), std::move(key));
    return;
  }
}

}  // namespace trelvane::semantic
