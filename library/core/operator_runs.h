// PostgreSQL's operators spelled as runs of operator characters that its family reads written
// bare (a ## b, a <<| b, @-@ path): the reader glues their tokens, and the writer writes any other
// named operator as OPERATOR(name), which is the only form that reads back.
#pragma once

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

namespace trelvane {

// Longest spellings first where one begins another; none is over three characters.
inline constexpr std::array<std::string_view, 14> kPostgresBinaryRuns = {
    "?-|", "?||", "<<|", "|>>", "&<|", "|&>", "<<=", ">>=", "##", "<^", ">^", "?#", "?-", "~=",
};
inline constexpr std::array<std::string_view, 4> kPostgresPrefixRuns = {"@-@", "!!", "@@", "#"};

// A run that the reader takes bare: between operands (binary) or before one (prefix).
constexpr bool is_bare_postgres_run(std::string_view name, bool binary) noexcept {
  const auto& runs = binary ? std::span<const std::string_view>(kPostgresBinaryRuns) : std::span<const std::string_view>(kPostgresPrefixRuns);
  return std::ranges::find(runs, name) != runs.end();
}

}  // namespace trelvane
