// The one statement of a generic SQL text, for the diff tests; a text that does not parse
// fails the test and gives null.
#pragma once

#include <gtest/gtest.h>

#include <string_view>
#include <utility>

#include "parser/core/parse_entry.h"

namespace trelvane::diff {

inline ast::ExprPtr parse(std::string_view sql) {
  auto statement = parse_one_statement(sql, DialectType::Generic);
  EXPECT_TRUE(statement.has_value()) << sql;
  return statement ? std::move(*statement) : nullptr;
}

}  // namespace trelvane::diff
