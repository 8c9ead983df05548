// The INSERT forms that leave the ordinary grammar after the head: INSERT ALL / FIRST with
// WHEN branches, and Hive's INSERT OVERWRITE [LOCAL] DIRECTORY.
#pragma once

#include <string>
#include <vector>

#include "parser/core/parser.h"

namespace trelvane::parser {

// After ALL or FIRST.
Result<ExprPtr> parse_conditional_insert(Parser& p, std::vector<std::string> leading_comments, bool overwrite);
// After OVERWRITE, on LOCAL or DIRECTORY; `head` holds what the head of the statement read.
Result<ExprPtr> parse_insert_directory(Parser& p, ast::Insert head);
// A condition up to the OR level (no := and no ternary).
Result<ExprPtr> parse_condition_chain(Parser& p);

}  // namespace trelvane::parser
