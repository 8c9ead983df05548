// The conditions of WHERE, HAVING and QUALIFY clauses met while a larger text is written, kept
// as they would be written alone: a caller that needs the text of a tree and of the conditions
// inside it writes each of them once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ast/expression.h"
#include "core/guard.h"
#include "core/sql_error.h"
#include "dialects/dialect.h"

namespace trelvane::gen {

class ClauseTexts {
 public:
  // A condition written again replaces its text.
  void keep(const ast::Expression& condition, std::string_view text);
  // The condition's text, taken out; none when it was not kept.
  std::optional<std::string> take(const ast::Expression& condition);
  bool empty() const noexcept { return texts_.empty(); }
  std::size_t size() const noexcept { return texts_.size(); }
  // Drops the texts kept after the first `count`.
  void drop_after(std::size_t count) { texts_.resize(count); }

 private:
  std::vector<std::pair<const ast::Expression*, std::string>> texts_;
};

}  // namespace trelvane::gen

namespace trelvane {

// generate_with_guard's text; the conditions inside it are kept in `kept` when it succeeds and
// the dialect's settings are the same for every tree.
Result<std::string> generate_keeping_clause_texts(const Dialect& dialect, const ast::Expression& tree,
                                                  const std::optional<ComplexityGuardOptions>& options,
                                                  std::optional<std::uint64_t> nodes_bound, gen::ClauseTexts& kept);

}  // namespace trelvane
