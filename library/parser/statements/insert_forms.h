// The INSERT forms that leave the ordinary grammar after the head: INSERT ALL / FIRST with
// WHEN branches, and Hive's INSERT OVERWRITE [LOCAL] DIRECTORY.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "parser/core/parser.h"

namespace trelvane::parser {

// After ALL or FIRST.
Result<ExprPtr> parse_conditional_insert(Parser& p, std::vector<std::string> leading_comments, bool overwrite);
// After OVERWRITE, on LOCAL or DIRECTORY; `head` holds what the head of the statement read.
Result<ExprPtr> parse_insert_directory(Parser& p, ast::Insert head);
// MySQL's INSERT and REPLACE ... SET a = 1, b = DEFAULT after SET: the columns join the
// column list and the values form one row.
Result<std::vector<ExprPtr>> parse_set_assignments(Parser& p, ast::Insert& insert);
// MySQL's LOW_PRIORITY, DELAYED or HIGH_PRIORITY after INSERT or REPLACE.
std::optional<std::string> match_insert_priority(Parser& p);
// A condition up to the OR level (no := and no ternary).
Result<ExprPtr> parse_condition_chain(Parser& p);

}  // namespace trelvane::parser
