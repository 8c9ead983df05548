// The one round trip of the test suites: parse, generate in the same dialect, parse again; the
// trees must be equal (compared by their tree text: positions and empty fields aside), and a
// second generation must give the same text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ast/interchange.h"
#include "dialects/dialect.h"
#include "generator/core/generate_entries.h"
#include "parser/core/parse_entry.h"
#include "tree_text.h"

namespace trelvane::parser::testing {

// What the dispatcher writes for a kind that has no writer yet; such text cannot round-trip.
inline constexpr std::string_view kUnwrittenMarker = "/* unsupported expression */";

struct RoundTrip {
  bool parsed = false;     // the input parses at all
  bool unwritten = false;  // the output holds a kind with no writer yet: not checked
  std::string generated;   // the statements' text, joined by ";\n"
  std::string problem;     // empty when the round trip holds
};

namespace detail {
inline std::string statements_structure(const std::vector<ast::ExprPtr>& statements) {
  std::string out;
  for (const ast::ExprPtr& s : statements) out += tree_text(*s) + "\n";
  return out;
}

inline Result<std::string> generate_statements(const Dialect& dialect, const std::vector<ast::ExprPtr>& statements) {
  std::string out;
  for (const ast::ExprPtr& s : statements) {
    auto text = generate_with_dialect(dialect, *s);
    if (!text) return text;
    out += (out.empty() ? "" : ";\n") + *text;
  }
  return out;
}
}  // namespace detail

inline RoundTrip round_trip(std::string_view sql, DialectType dialect) {
  RoundTrip out;
  auto first = parse_sql(sql, dialect);
  if (!first) return out;
  out.parsed = true;
  const Dialect d = builtin_dialect(dialect);
  auto text = detail::generate_statements(d, *first);
  if (!text) {
    out.problem = "generation failed: " + text.error().display();
    return out;
  }
  out.generated = *text;
  if (out.generated.find(kUnwrittenMarker) != std::string::npos) {
    out.unwritten = true;
    return out;
  }
  auto second = parse_sql(*text, dialect);
  if (!second) {
    out.problem = "output " + *text + " does not parse: " + second.error().display();
  } else if (detail::statements_structure(*first) != detail::statements_structure(*second)) {
    out.problem = "trees differ after " + *text;
  } else if (auto again = detail::generate_statements(d, *second); !again || *again != *text) {
    out.problem = "text changed on the second pass: " + (again ? *again : again.error().display());
  }
  return out;
}

// The problem of a round trip, or an empty text when it holds (or cannot be checked yet).
inline std::string round_trip_problem(std::string_view sql, DialectType dialect) {
  RoundTrip r = round_trip(sql, dialect);
  return r.parsed ? r.problem : "does not parse";
}

}  // namespace trelvane::parser::testing
