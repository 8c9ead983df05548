// The structural diff of two statements: the edit script that turns the source tree into the
// target tree.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "ast/expression.h"
#include "diff/matching.h"

namespace trelvane::diff {

enum class DiffEditKind : std::uint8_t { Insert, Remove, Move, Update, Keep };

// "insert", "remove", "move", "update", "keep".
std::string_view diff_edit_name(DiffEditKind kind) noexcept;

// One edit; each node is a copy of its whole subtree. An insert has only a target, a remove
// only a source.
struct DiffEdit {
  DiffEditKind kind;
  ast::ExprPtr source;
  ast::ExprPtr target;
};

// Removes of unmatched source nodes, then inserts of unmatched target nodes, each in ascending
// node number; then, in ascending source number, one edit per matched pair: an update when the
// two differ in what is their own (their text with their diff children blanked), else a move
// when the source left its place, else, unless `delta_only`, a keep. Never fails.
std::vector<DiffEdit> diff_statements(ast::ExprPtr source, ast::ExprPtr target, bool delta_only,
                                      const DiffOptions& options);

}  // namespace trelvane::diff
