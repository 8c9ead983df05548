// File locations of COPY and PUT: strings, names and stage paths such as @db.stage/dir/file.
#pragma once

#include "parser/core/parser.h"

namespace trelvane::parser {

// "@" or a Var beginning with "@" at the cursor.
bool at_stage_reference(const Parser& p) noexcept;
// One COPY file location: a string, a quoted identifier, a stage path (as a string literal)
// or a word (as a column); "Expected file location" for anything else.
Result<ExprPtr> parse_file_location(Parser& p);

}  // namespace trelvane::parser
