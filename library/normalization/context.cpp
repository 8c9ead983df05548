/*
 * Settles what happens when a rewrite loses meaning on the target, by an error or a collected
 * note, and checks whether dollar parameters already stand in binding order.
 */
#include "normalization/context.h"

#include <algorithm>

#include "traversal/rewrite_walk.h"
#include "traversal/walks.h"

namespace trelvane::normalization {

Result<void> note_unkept(const NormalizationContext& context, std::string_view feature) {
  std::string target = dialect_name_string(context.target);
  if (context.strict) return std::unexpected(SqlError::unsupported(std::string(feature), std::move(target)));
  if (!context.notes) return {};
  std::string note = std::string(feature) + " is not supported in " + target;
  // A feature met at many nodes leaves one note, since whole texts are compared.
  if (std::ranges::find(*context.notes, note) == context.notes->end()) context.notes->push_back(std::move(note));
  return {};
}

bool numbered_parameters_in_order(const ast::Expression& tree) {
  // Most statements bind no parameter: the census, often taken already, tells them without a walk.
  if (!traversal::tree_may_hold(tree, KindSet{ast::Kind::Parameter})) return true;
  std::uint32_t next = 1;
  return !traversal::any_node(tree, [&](const ast::Expression& node) {
    if (node.kind() != ast::Kind::Parameter) return false;
    const auto& parameter = node.as<ast::Parameter>();
    if (parameter.style != ast::ParameterStyle::Dollar || !parameter.index) return false;
    // The counter moves only on indexed dollar parameters: in $1, $2, $1 the last 1 is compared
    // with 3, which ends the walk and gives false.
    return *parameter.index != next++;
  });
}

Result<ast::ExprPtr> unkept(const NormalizationContext& context, std::string_view feature, ast::ExprPtr nearest) {
  // On failure the caller gets only the error: nearest, owned here, is dropped.
  if (auto noted = note_unkept(context, feature); !noted) return std::unexpected(std::move(noted.error()));
  return nearest;
}

}  // namespace trelvane::normalization
