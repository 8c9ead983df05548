// Field names of an array of structs: the later STRUCTs take the names of the first by
// position. Apart from the other bindings so that the writers can use it too.
#pragma once

#include <optional>
#include <vector>

#include "ast/expression.h"

namespace trelvane::semantic {

// How field names pass from the first STRUCT of a list to the later ones. By default the
// first names at least one field, a later STRUCT(...) call with no named field takes the
// names by position and is rebuilt as STRUCT; the writers' rule is `kWriterStructNaming`.
struct StructFieldNaming {
  bool all_named = false;     // the first must name every field
  bool partly_named = false;  // a later element naming some fields gets names for the others
  bool literals = false;      // STRUCT literals take part beside STRUCT(...) calls
  bool keep_call = false;     // a named call keeps its own spelling and fields
};
// Arrays of structs written for targets that need every field named: a first element naming
// all its fields names the unnamed fields of the later ones of the same width.
inline constexpr StructFieldNaming kWriterStructNaming{true, true, true, true};

// [STRUCT(1 AS a, 2 AS b), STRUCT(3, 4)] -> [STRUCT(1 AS a, 2 AS b), STRUCT(3 AS a, 4 AS b)];
// none when nothing changes.
std::optional<std::vector<ast::ExprPtr>> propagate_struct_field_names(const std::vector<ast::ExprPtr>& elements,
                                                                      const StructFieldNaming& rule = {});

}  // namespace trelvane::semantic
