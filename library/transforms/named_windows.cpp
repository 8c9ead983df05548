#include "transforms/named_windows.h"

#include <map>
#include <set>
#include <string>
#include <vector>

#include "ast/ast_records.h"
#include "dialects/transform_notes.h"
#include "traversal/children.h"

namespace trelvane::transforms {
namespace {

using namespace ast;

using WindowTable = std::map<std::string, Over, std::less<>>;

// The parts a window states itself win over those of the window it names.
void fill_from(Over& over, const Over& named) {
  if (over.partition_by.empty()) over.partition_by = named.partition_by;
  if (over.order_by.empty() && !named.order_by.empty()) over.order_by = named.order_by;
  if (!over.frame && named.frame) over.frame = named.frame;
  over.window_name = std::nullopt;
}

// A definition that names another window (WINDOW w2 AS (w1 ORDER BY b)) takes the parts of
// the definitions before it.
WindowTable window_table(const std::vector<NamedWindow>& windows) {
  WindowTable table;
  for (const NamedWindow& window : windows) {
    Over definition = window.spec;
    if (definition.window_name)
      if (auto base = table.find(definition.window_name->name); base != table.end()) fill_from(definition, base->second);
    table.insert_or_assign(window.name.name, std::move(definition));
  }
  return table;
}

bool names_framed_window(const Over& over, const WindowTable& table) {
  if (!over.window_name) return false;
  const auto base = table.find(over.window_name->name);
  return base != table.end() && base->second.frame;
}

// Each window function of the query's own expressions (its list, ORDER BY and QUALIFY), not
// those of nested queries, which name their own windows.
template <class Visit>
void for_each_own_window(Select& select, Visit&& visit) {
  std::vector<Expression*> stack;
  for (ExprPtr& projection : select.expressions) stack.push_back(projection.get());
  if (select.order_by)
    for (Ordered& term : select.order_by->expressions) stack.push_back(term.this_.get());
  if (select.qualify) stack.push_back(select.qualify->this_.get());
  while (!stack.empty()) {
    Expression* node = stack.back();
    stack.pop_back();
    if (!node || node->kind() == Kind::Select || node->kind() == Kind::Subquery) continue;
    if (node->kind() == Kind::WindowFunction) visit(node->as<WindowFunction>().over);
    traversal::for_each_child(*node, [&](ExprPtr& child) {
      if (child) stack.push_back(child.get());
    });
  }
}

}  // namespace

Result<ExprPtr> copy_framed_windows(ExprPtr node) {
  if (node->kind() != Kind::Select || !node->as<Select>().windows) return node;
  Select& select = node->as<Select>();
  const WindowTable table = window_table(*select.windows);
  WindowTable written;
  for (NamedWindow& window : *select.windows) {
    if (names_framed_window(window.spec, written)) fill_from(window.spec, written.find(window.spec.window_name->name)->second);
    written.insert_or_assign(window.name.name, table.find(window.name.name)->second);
  }
  for_each_own_window(select, [&](Over& over) {
    const bool bare = over.partition_by.empty() && over.order_by.empty() && !over.frame;
    if (!bare && names_framed_window(over, table)) fill_from(over, table.find(over.window_name->name)->second);
  });
  return node;
}

Result<ExprPtr> inline_named_windows(ExprPtr statement) {
  if (statement->kind() != Kind::Select) return statement;
  Select& select = statement->as<Select>();
  if (!select.windows) return statement;
  const WindowTable table = window_table(*select.windows);
  std::set<std::string, std::less<>> named_by;
  for (const NamedWindow& window : *select.windows)
    if (window.spec.window_name) named_by.insert(window.spec.window_name->name);
  for_each_own_window(select, [&](Over& over) {
    if (!over.window_name) return;
    named_by.insert(over.window_name->name);
    if (auto named = table.find(over.window_name->name); named != table.end()) fill_from(over, named->second);
  });
  // A window that nothing names has no call to be written into: it would be dropped unsaid.
  for (const NamedWindow& window : *select.windows)
    if (!named_by.contains(window.name.name)) dialects::note_unsupported("WINDOW " + window.name.name + ", which no window function names,");
  select.windows = std::nullopt;
  return statement;
}

}  // namespace trelvane::transforms
