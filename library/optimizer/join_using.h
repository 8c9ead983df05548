// USING and NATURAL joins made explicit: a NATURAL join over known columns becomes a join
// USING its common columns, and every USING join a join ON equalities of qualified columns.
#pragma once

#include <string>
#include <vector>

#include "ast/ast_records.h"
#include "core/text_map.h"
#include "optimizer/star_expansion.h"
#include "semantic/resolver.h"

namespace trelvane::optimizer {

// Returns the USING map: each USING column with the tables that share it. With
// `rewrite_joins` off the map is computed and the joins keep USING and NATURAL, for a star
// that stays unexpanded over them. Never fails.
UsingTables rewrite_join_using(ast::Select& select, semantic::Resolver& resolver, bool rewrite_joins = true);

// Adds the source's columns not yet in the join column map (normalized name -> first source)
// to it and to `ordered`, named as the source writes them; false when the source's columns
// are unknown, empty or open.
bool merge_source_columns(const std::string& source, TextMap<std::string>& join_columns,
                          std::vector<ast::Identifier>& ordered, semantic::Resolver& resolver);

// The sources of the list whose columns hold the normalized column name, in list order, each
// named as its FROM item writes it.
std::vector<ast::Identifier> sources_providing_column(const std::vector<std::string>& sources,
                                                      semantic::Resolver& resolver, std::string_view normalized_column);

}  // namespace trelvane::optimizer
