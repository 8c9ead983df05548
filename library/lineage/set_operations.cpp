// The step of a UNION, INTERSECT or EXCEPT: the traced column is one position of every branch,
// found by position or, for name-aligned set operations, by the aligned names.
#include <algorithm>

#include "lineage/context.h"
#include "semantic/output_names.h"

namespace trelvane::lineage {
namespace {

using K = ast::Kind;
using Aligned = std::vector<semantic::AlignedOutputColumn>;

// Where each branch is traced: by the name "*", by one ordinal, or by an aligned column.
struct Position {
  enum class Kind : std::uint8_t { Star, Ordinal, Aligned } kind = Kind::Ordinal;
  // Star leaves this at 0 and branch_target does not read it.
  std::uint64_t value = 0;  // the ordinal, or the index into the alignment
};

// Finds the one aligned column whose name matches the reference. The position returned is an index
// into the alignment, not an ordinal of either branch; branch_target turns it into one.
Result<Position> aligned_name_position(LineageContext& context, const ast::Expression& query, const Aligned& aligned,
                                       const std::string& name, std::optional<bool> reference) {
  const DialectType dialect = context.dialect;
  // A reference whose quoting is unknown is matched as if it were unquoted, while the unset value
  // itself is still passed on.
  const std::string wanted = column_match_form(name, reference.value_or(false), reference, dialect);
  // Hands out match forms one at a time and stops as soon as the receiver returns false.
  auto forms = [&](auto each) {
    for (std::size_t i = 0; i < aligned.size(); ++i)
      if (!each(column_match_form(aligned[i].name.name, aligned[i].name.quoted, reference, dialect), i)) return;
  };
  auto kept = [&]() -> std::optional<OutputsByName>& {
    // The name index is kept for each query node, with separate slots for references whose quoting
    // is known (1) and unknown (0).
    return context.occasional().aligned_names[&query][reference ? 1 : 0];
  };
  const std::optional<FirstOutput> first = first_named(aligned.size(), wanted, forms, kept);
  const ColumnTarget target{name};
  if (!first) return unresolved(target, ColumnResolutionReason::NotFound);
  if (first->repeated) return unresolved(target, ColumnResolutionReason::Ambiguous);
  return Position{Position::Kind::Aligned, first->first};
}

// Columns matched by position take their names from the leftmost SELECT: in SELECT a AS x ...
// UNION SELECT b ..., the name x resolves to ordinal 0, which then traces b in the right branch.
Result<Position> positional_name_position(LineageContext& context, const ast::Expression& query,
                                          const std::string& name, std::optional<bool> reference) {
  const ast::Select* select = leftmost_select(query);
  if (!select)
    return std::unexpected(
        ErrorHandle(SqlError::invalid_input("column resolution requires a SELECT or set-operation query")));
  SelectOutputs& known = select_outputs_of(context, *select);
  const std::string wanted = column_match_form(name, reference.value_or(false), reference, context.dialect);
  // A star is named "*", which the caller reads as the whole row before this.
  const std::optional<NamedOutput> match = named_output(known, *select, wanted, reference, context.dialect);
  const ColumnTarget target{name};
  // A repeated name is refused before its ordinal is looked at, since the first match would be an
  // arbitrary pick.
  if (match && match->repeated) return unresolved(target, ColumnResolutionReason::Ambiguous);
  // With a star in the list the name may be among the columns it hides, so the answer is unknown
  // instead of absent.
  if (!match)
    return unresolved(target, known.has_star ? ColumnResolutionReason::Indeterminate : ColumnResolutionReason::NotFound);
  // A name without a known ordinal can't be carried over to the other branch, which is reached by
  // position alone.
  if (!match->ordinal) return unresolved(target, ColumnResolutionReason::Indeterminate);
  return Position{Position::Kind::Ordinal, *match->ordinal};
}

Result<Position> resolve_position(LineageContext& context, const ColumnTarget& target, const ast::Expression& query,
                                  const Aligned* aligned, std::optional<bool> reference) {
  const DialectType dialect = context.dialect;
  if (const auto* name = std::get_if<std::string>(&target.value)) {
    if (normalized(*name, dialect) == "*") {
      // An alignment with no columns has nothing for a star to stand for, so it fails as a missing
      // first column.
      if (aligned && aligned->empty()) return unresolved(ColumnTarget{std::uint64_t{0}}, ColumnResolutionReason::NotFound);
      return Position{Position::Kind::Star, 0};
    }
    return aligned ? aligned_name_position(context, query, *aligned, *name, reference)
                   : positional_name_position(context, query, *name, reference);
  }
  const std::uint64_t ordinal = std::get<std::uint64_t>(target.value);
  // Without an alignment there is no column count at hand, so the ordinal goes on to the branches
  // unchecked.
  if (!aligned) return Position{Position::Kind::Ordinal, ordinal};
  // This check keeps the later (*aligned)[position.value] lookups in range: with three aligned
  // columns, ordinals 0 to 2 pass.
  if (ordinal >= aligned->size()) return unresolved(target, ColumnResolutionReason::NotFound);
  return Position{Position::Kind::Aligned, ordinal};
}

// The target of branch `branch` (0 left, 1 right), or nothing when the aligned column is not in it.
std::optional<ColumnTarget> branch_target(const ColumnTarget& requested, Position position, const Aligned* aligned,
                                          std::size_t branch) {
  switch (position.kind) {
    case Position::Kind::Star: return requested;
    case Position::Kind::Ordinal: return ColumnTarget{position.value};
    case Position::Kind::Aligned: {
      const auto& column = (*aligned)[position.value];
      // The same column may sit at different places: aligning (a, b) with (b, c) by name puts b at
      // 1 on the left and 0 on the right, while a has no right index and so no target there.
      const auto& index = branch == 0 ? column.left_index : column.right_index;
      if (!index) return std::nullopt;
      return ColumnTarget{std::uint64_t{*index}};
    }
  }
  return std::nullopt;
}

SetBranch branch_of(const ast::Expression& query, std::size_t position) {
  constexpr SetOperator kOperators[] = {SetOperator::Union, SetOperator::Intersect, SetOperator::Except};
  // The index must follow the order of kOperators; a kind that is neither Intersect nor Except
  // falls to 0, Union.
  const std::size_t op = query.kind() == K::Intersect ? 1 : query.kind() == K::Except ? 2 : 0;
  const bool all = semantic::visit_set_operation(query, [](const auto& set) { return set.all; });
  return SetBranch{kOperators[op], position, all};
}

}  // namespace

// Resolves the target to one position first, then traces that position in each branch and hangs
// the results under a new node. A column known in just one branch still succeeds.
Result<LineageNode*> build_set_operation_node(LineageContext& context, const ColumnTarget& target, TracePoint at,
                                              const ast::Expression& query, StepNames names) {
  const semantic::SetOpAlignment& alignment = semantic::kept_set_operation_alignment(
      query, context.dialect, [&]() -> semantic::KeptAlignments& { return context.occasional().alignments; });
  if (const auto* error = std::get_if<semantic::NameAlignedSetOpError>(&alignment))
    return std::unexpected(ErrorHandle(SqlError::invalid_input(semantic::format_set_op_alignment_error(*error))));
  // Null when the branches are matched by position. From here on this pointer alone decides
  // between the two ways of matching.
  const Aligned* aligned = std::get_if<Aligned>(&alignment);
  auto position = resolve_position(context, target, query, aligned, names.quoted);
  if (!position) return std::move(position).failure();

  const ScopeEntry& entry = context.entry(at.scope);
  // The node is made after the position is settled, so a target that can't be resolved adds none
  // for this step.
  LineageNode& node = context.new_node();
  // A column asked for by name keeps the spelling of the request. One asked for by ordinal takes
  // the aligned name, or else a made-up one counted from zero: ordinal 2 becomes "_2".
  if (const auto* name = std::get_if<std::string>(&target.value))
    node.name = *name;
  else if (aligned)
    node.name = (*aligned)[position->value].name.name;
  else
    node.name = "_" + std::to_string(std::get<std::uint64_t>(target.value));
  node.expression = &query;
  node.source = &query;
  set_node_origin(node, entry, names.source_name, names.reference_name);
  // A set operation that is a CTE's body: a name neither map holds is unknown, not the CTE.
  if (entry.scope.cte)
    node.source_kind =
        lineage_source_kind_of(entry, semantic::ScopeType::Root, names.source_name, names.reference_name.size());

  std::optional<ColumnResolutionReason> strongest;
  bool traced = false;
  for (std::size_t branch = 0; branch < entry.branches.size(); ++branch) {
    std::optional<ColumnTarget> inner = branch_target(target, *position, aligned, branch);
    // A branch without the aligned column adds no child and does not count as a failure.
    if (!inner) continue;
    const ScopeIndex scope = entry.branches[branch];
    auto child = build_lineage_node(context, *inner, {scope, at.visible}, {names.scope_name, "", ""});
    LineageNode* marked = nullptr;
    if (child) {
      // The branch mark is written on a copy, so the node build_lineage_node returned keeps its
      // own state.
      marked = &context.new_node();
      *marked = **child;
      traced = true;
    } else if (child.error().kind == ErrorKind::ColumnResolution) {
      // The branch still gives the column rows: it stays, as a step that says it is unknown.
      strongest = std::max(strongest.value_or(child.error().reason), child.error().reason);
      const ast::Expression* branch_query = scope_query(context.entry(scope));
      marked = &untraced_query_step(context, branch_query, branch_query);
    } else {
      // Other kinds of error are not about one column being unknown, so they end the whole trace.
      return std::move(child).failure();
    }
    marked->set_branch = branch_of(query, branch);
    node.downstream.push_back(marked);
  }
  // Failure is reported only if no branch could be traced. With one branch traced and one unknown,
  // the node is returned with both as children.
  if (!traced && strongest) return unresolved(target, *strongest);
  return &node;
}

}  // namespace trelvane::lineage
