#include "generator/core/clause_texts.h"

#include <algorithm>

namespace trelvane::gen {

namespace {

// A statement holds a few clauses: a look along the list finds one.
template <class Texts>
auto kept_at(Texts& texts, const ast::Expression& condition) {
  return std::ranges::find_if(texts, [&](const auto& kept) { return kept.first == &condition; });
}

}  // namespace

void ClauseTexts::keep(const ast::Expression& condition, std::string_view text) {
  if (auto at = kept_at(texts_, condition); at != texts_.end()) at->second.assign(text);
  else texts_.emplace_back(&condition, std::string(text));
}

std::optional<std::string> ClauseTexts::take(const ast::Expression& condition) {
  auto at = kept_at(texts_, condition);
  if (at == texts_.end()) return std::nullopt;
  std::string text = std::move(at->second);
  texts_.erase(at);
  return text;
}

}  // namespace trelvane::gen
