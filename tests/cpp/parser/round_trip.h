// Parse, generate in the same dialect, parse again: the two trees must be equal (positions
// aside). Returns the problem, or an empty text when the round trip holds.
#pragma once

#include <string>
#include <string_view>

#include "ast/interchange.h"
#include "dialects/dialect.h"
#include "generator/generate_entries.h"
#include "parser/parse_entry.h"

namespace trelvane::parser::testing {

namespace detail {
inline void strip_spans(ast::InterchangeValue& v) {
  if (v.is_object()) {
    v.erase("span");
    for (auto& [key, child] : v.items()) strip_spans(child);
  } else if (v.is_array()) {
    for (auto& child : v) strip_spans(child);
  }
}
inline std::string structure(const ast::Expression& tree) {
  auto value = ast::encode_expression(tree);
  strip_spans(value);
  return value.dump();
}
}  // namespace detail

inline std::string round_trip_problem(std::string_view sql, DialectType dialect) {
  auto first = parse_one_statement(sql, dialect);
  if (!first) return "does not parse: " + first.error().display();
  auto text = generate_with_dialect(builtin_dialect(dialect), **first);
  if (!text) return "generation failed: " + text.error().display();
  auto second = parse_one_statement(*text, dialect);
  if (!second) return "output " + *text + " does not parse: " + second.error().display();
  if (detail::structure(**first) != detail::structure(**second)) return "trees differ after " + *text;
  return {};
}

}  // namespace trelvane::parser::testing
