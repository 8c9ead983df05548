/*
 * Leaves one note when a DuckDB or ClickHouse statement bound for another dialect holds a column
 * matcher that the target would not expand. A matcher may be a node of its own kind or a plain
 * call by name, so the walk visits both kinds and tests each.
 */
#include "transpile/column_matchers.h"

#include "ast/ast_records.h"
#include "core/kind_set.h"
#include "core/node_shapes.h"
#include "dialects/transform_notes.h"
#include "traversal/walks.h"

namespace trelvane::transpile {
namespace {

using ast::Kind;
using D = DialectType;

constexpr KindSet kMatcherKinds{Kind::Function, Kind::Columns};

// COLUMNS('pattern'): the form both DuckDB and ClickHouse read.
bool is_pattern_matcher(const ast::Expression& node) {
  if (node.kind() != Kind::Function) return false;
  const auto& call = node.as<ast::Function>();
  return call.args.size() == 1 && call.args.front() && plain_string_literal_text(*call.args.front());
}

// A quoted function name is not taken for the matcher.
bool is_matcher(const ast::Expression& node) {
  return node.kind() == Kind::Columns || (is_function_named(node, "COLUMNS") && !node.as<ast::Function>().quoted);
}

// Call it only on a node that is_matcher accepted: whatever is not a Columns node is then read as
// a Function. For DuckDB, a call with one argument passes and COLUMNS(a, b) does not.
bool target_expands(const ast::Expression& node, D target) {
  if (target == D::DuckDB) return node.kind() == Kind::Columns || node.as<ast::Function>().args.size() == 1;
  return target == D::ClickHouse && is_pattern_matcher(node);
}

}  // namespace

void note_column_matchers(const ast::Expression& statement, D source, D target) {
  if ((source != D::DuckDB && source != D::ClickHouse) || source == target || target == D::Generic) return;
  if (traversal::any_node_of(statement, kMatcherKinds,
                             [&](const ast::Expression& n) { return is_matcher(n) && !target_expands(n, target); }))
    dialects::note_unsupported("COLUMNS(...)");
}

}  // namespace trelvane::transpile
