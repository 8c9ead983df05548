// The names of the columns a query produces, without a schema, and the alignment of set
// operations that match their inputs by name (BY NAME, CORRESPONDING).
#pragma once

#include <cstdint>
#include <memory_resource>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "core/dialect_type.h"

namespace trelvane::semantic {

struct NameAlignedSetOpError {
  enum class Kind : std::uint8_t { Message, DuplicateColumn, ColumnSetMismatch, MissingColumn };
  Kind kind = Kind::Message;
  std::string text;  // the message, or the column name
  bool operator==(const NameAlignedSetOpError&) const = default;
};

// "duplicate output column 'x' in name-aligned set operation", ...
std::string format_set_op_alignment_error(const NameAlignedSetOpError& error);

struct AlignedOutputColumn {
  ast::Identifier name;
  std::optional<std::size_t> left_index;
  std::optional<std::size_t> right_index;
  const ast::ExprPtr* origin = nullptr;  // the projection the name was taken from
};

// One output of a query: its name and the projection it comes from.
struct OutputColumn {
  ast::Identifier name;
  const ast::ExprPtr* origin = nullptr;
};
using OutputColumns = std::vector<OutputColumn>;

enum class SetOpAlignmentMode : std::uint8_t { Strict, Inner, Left, Full };

struct PositionalAlignment {};
using SetOpAlignment = std::variant<PositionalAlignment, std::vector<AlignedOutputColumn>, NameAlignedSetOpError>;

// The identifier a projection is output as: an identifier itself, a column's name, an
// alias's alias; nothing for other nodes.
std::optional<ast::Identifier> projection_output_identifier(const ast::Expression& node);

std::variant<std::vector<ast::Identifier>, NameAlignedSetOpError> query_output_names(const ast::Expression& query,
                                                                                     DialectType dialect);
// The same with the projection behind each name.
std::variant<OutputColumns, NameAlignedSetOpError> query_outputs(const ast::Expression& query, DialectType dialect);

using KeptAlignments = std::pmr::unordered_map<const ast::Expression*, SetOpAlignment>;
// With `kept`, the alignments of the name-aligned set operations below, which give their outputs,
// are taken from it and kept there.
SetOpAlignment set_operation_name_alignment(const ast::Expression& node, DialectType dialect,
                                            KeptAlignments* kept = nullptr);
// Whether the node is a set operation that aligns its sides by name (BY NAME, CORRESPONDING).
bool aligns_by_name(const ast::Expression& node, DialectType dialect);
// The alignment, kept in the map `kept()` gives for a set operation that aligns by name: working
// that out reads both sides' outputs, and each of its columns asks. A positional one is told at
// once, without the map.
template <class Kept>
const SetOpAlignment& kept_set_operation_alignment(const ast::Expression& node, DialectType dialect, Kept kept) {
  static const SetOpAlignment kPositional = PositionalAlignment{};
  if (!aligns_by_name(node, dialect)) return kPositional;
  KeptAlignments& alignments = kept();
  auto [at, made] = alignments.try_emplace(&node);
  // Working it out keeps the levels below in the same map: the slot, not the iterator, stays valid.
  SetOpAlignment& slot = at->second;
  if (made) slot = set_operation_name_alignment(node, dialect, &alignments);
  return slot;
}

// Output names as texts; falls back to `plain_select_output_names` when they cannot be known.
// With `kept`, the alignments of name-aligned set operations are taken from it and kept there.
std::vector<std::string> output_column_names(const ast::Expression& query, DialectType dialect,
                                             KeptAlignments* kept = nullptr);
std::vector<std::string> plain_select_output_names(const ast::Expression& query);
// The output names in the form a bare name is matched against them (alias_match_view), one per
// output column in order; an output without a name (an expression, a star) has an empty form.
std::vector<std::string> output_column_forms(const ast::Expression& query, DialectType dialect);

// Nodes of the tree rooted at `node`, the root included; iterative.
std::size_t count_tree_nodes(const ast::Expression& node);

}  // namespace trelvane::semantic
