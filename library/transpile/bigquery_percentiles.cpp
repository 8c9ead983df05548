/*
 * Walks a statement once and notes, a single time however many it finds, a percentile call that no
 * window function holds directly as its call.
 */
#include "transpile/bigquery_percentiles.h"

#include <unordered_set>

#include "ast/ast_records.h"
#include "core/node_shapes.h"
#include "dialects/transform_notes.h"
#include "traversal/walks.h"

namespace trelvane::transpile {

using namespace ast;

void note_bigquery_group_percentiles(const Expression& statement) {
  std::unordered_set<const Expression*> window_calls;
  bool of_group = false;
  // A window comes before its call in the walk.
  traversal::PreOrderWalk walk(statement);
  while (const Expression* node = walk.next()) {
    if (node->kind() == Kind::WindowFunction) window_calls.insert(node->as<WindowFunction>().this_.get());
    // Calls are matched by address, so a percentile nested deeper inside a window's call still
    // counts as one of a group.
    of_group = of_group || (is_percentile_cont_or_disc(*node) && !window_calls.contains(node));
  }
  if (of_group)
    dialects::note_unsupported("a percentile of a group (BigQuery's PERCENTILE_CONT and PERCENTILE_DISC are window "
                               "functions only)");
}

}  // namespace trelvane::transpile
