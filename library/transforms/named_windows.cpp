#include "transforms/named_windows.h"

#include <map>
#include <string>
#include <vector>

#include "ast/ast_records.h"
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

// Every window function of the query's own expressions, not those of nested queries, which
// name their own windows.
void inline_in(Expression& root, const WindowTable& table) {
  std::vector<Expression*> stack{&root};
  while (!stack.empty()) {
    Expression* node = stack.back();
    stack.pop_back();
    if (node->kind() == Kind::Select || node->kind() == Kind::Subquery) continue;
    if (node->kind() == Kind::WindowFunction) {
      Over& over = node->as<WindowFunction>().over;
      if (over.window_name)
        if (auto named = table.find(over.window_name->name); named != table.end()) fill_from(over, named->second);
    }
    traversal::for_each_child(*node, [&](ExprPtr& child) {
      if (child) stack.push_back(child.get());
    });
  }
}

bool names_framed_window(const Over& over, const WindowTable& table) {
  if (!over.window_name) return false;
  const auto base = table.find(over.window_name->name);
  return base != table.end() && base->second.frame;
}

void copy_framed_windows_in(Expression& root, const WindowTable& table) {
  std::vector<Expression*> stack{&root};
  while (!stack.empty()) {
    Expression* node = stack.back();
    stack.pop_back();
    if (node->kind() == Kind::Select || node->kind() == Kind::Subquery) continue;
    if (node->kind() == Kind::WindowFunction) {
      Over& over = node->as<WindowFunction>().over;
      const bool bare = over.partition_by.empty() && over.order_by.empty() && !over.frame;
      if (!bare && names_framed_window(over, table)) fill_from(over, table.find(over.window_name->name)->second);
    }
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
  for (ExprPtr& projection : select.expressions) copy_framed_windows_in(*projection, table);
  if (select.order_by)
    for (Ordered& term : select.order_by->expressions) copy_framed_windows_in(*term.this_, table);
  if (select.qualify) copy_framed_windows_in(*select.qualify->this_, table);
  return node;
}

Result<ExprPtr> inline_named_windows(ExprPtr statement) {
  if (statement->kind() != Kind::Select) return statement;
  Select& select = statement->as<Select>();
  if (!select.windows) return statement;
  const WindowTable table = window_table(*select.windows);
  select.windows = std::nullopt;
  for (ExprPtr& projection : select.expressions) inline_in(*projection, table);
  if (select.order_by)
    for (Ordered& term : select.order_by->expressions) inline_in(*term.this_, table);
  if (select.qualify) inline_in(*select.qualify->this_, table);
  return statement;
}

}  // namespace trelvane::transforms
