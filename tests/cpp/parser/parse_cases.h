// Table-driven parse cases: (dialect, SQL, expected tree text or error display).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "parser/parse_entry.h"
#include "tree_text.h"

namespace trelvane::parser::testing {

struct ParseCase {
  DialectType dialect;
  std::string_view sql;
  std::string_view expected;  // tree texts joined by " ; ", or the error's display text
};

inline std::ostream& operator<<(std::ostream& os, const ParseCase& c) {
  return os << dialect_name(c.dialect) << ": " << c.sql;
}

inline std::string statements_text(const Result<std::vector<ast::ExprPtr>>& result) {
  if (!result) return result.error().display();
  std::string out;
  for (const ast::ExprPtr& s : *result) out += (out.empty() ? "" : " ; ") + tree_text(*s);
  return out;
}

inline std::string parse_text(std::string_view sql, DialectType dialect = DialectType::Generic) {
  return statements_text(parse_sql(sql, dialect));
}

inline void expect_cases(std::span<const ParseCase> cases) {
  for (const ParseCase& c : cases) EXPECT_EQ(parse_text(c.sql, c.dialect), c.expected) << c;
}

}  // namespace trelvane::parser::testing
