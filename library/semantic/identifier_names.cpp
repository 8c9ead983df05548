/*
 * Turns IDENTIFIER('a.b') in table positions into the table reference it spells, changing the tree
 * in place. An explicit stack drives the walk; at a SELECT, INSERT or CREATE TABLE the table
 * positions are rewritten before the children are collected, so the walk continues through the new
 * nodes. Calls whose argument is not a plain string stay in the tree and are reported through one
 * shared list of raw pointers, which are usable as long as those nodes live.
 */
#include "semantic/identifier_names.h"

#include <algorithm>
#include <string>

#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "traversal/child_visitor.h"

namespace trelvane::semantic {
namespace {

using K = ast::Kind;

bool is_identifier_call(const ast::Expression& node) {
  if (node.kind() != K::Function) return false;
  const auto& call = node.as<ast::Function>();
  return call.args.size() == 1 && call.args.front() && ascii_iequals(call.name, "IDENTIFIER");
}

// One part of a dotted name from `at` on; `at` ends past the "." after it.
ast::Identifier next_name_part(std::string_view text, std::size_t& at) {
  if (at < text.size() && text[at] == '"') {
    std::string name;
    // A doubled quote stands for one quote character. For "a""b".c the name becomes a"b and `at`
    // ends at 7, on the c. If no closing quote follows, the rest of the text is the name.
    for (++at; at < text.size(); ++at) {
      if (text[at] != '"') {
        name += text[at];
      } else if (at + 1 < text.size() && text[at + 1] == '"') {
        name += '"';
        ++at;
      } else {
        ++at;
        break;
      }
    }
    if (at < text.size() && text[at] == '.') ++at;
    return make_quoted_identifier(std::move(name));
  }
  // Without a further dot the part runs to the end and `at` ends one past the size, which still
  // fails the caller's `at < text.size()` test. For s.t the calls give s with `at` 2, then t with
  // `at` 4.
  const std::size_t dot = std::min(text.find('.', at), text.size());
  ast::Identifier part = make_identifier(std::string(text.substr(at, dot - at)));
  at = dot + 1;
  return part;
}

// A FROM or JOIN item that names its table by IDENTIFIER('...') made that table, its alias kept.
void name_source(ast::ExprPtr& slot, std::vector<const ast::Expression*>& unnamed) {
  if (slot->kind() == K::Table) {
    name_identifier_table(slot->as<ast::TableRef>(), unnamed);
    return;
  }
  ast::Alias* alias = slot->kind() == K::Alias ? &slot->as<ast::Alias>() : nullptr;
  const ast::Expression* item = alias ? alias->this_.get() : slot.get();
  if (!item || !is_identifier_call(*item)) return;
  const std::optional<std::string_view> text = identifier_call_text(*item);
  if (!text) {
    unnamed.push_back(item);
    return;
  }
  // The table is complete before the slot is assigned, because that assignment may free the call
  // and the alias node it is built from.
  ast::TableRef table = table_named_by(*text);
  if (alias) {
    table.alias = std::move(alias->alias);
    table.alias_explicit_as = alias->alias_explicit_as;
    table.column_aliases = std::move(alias->column_aliases);
  }
  slot = ast::make_node(K::Table, std::move(table));
}

void name_sources_of(ast::Expression& node, std::vector<const ast::Expression*>& unnamed) {
  switch (node.kind()) {
    case K::Select: {
      auto& select = node.as<ast::Select>();
      if (select.from)
        for (ast::ExprPtr& item : select.from->expressions)
          if (item) name_source(item, unnamed);
      for (ast::Join& join : select.joins)
        if (join.this_) name_source(join.this_, unnamed);
      break;
    }
    case K::Insert: name_identifier_table(node.as<ast::Insert>().table, unnamed); break;
    case K::CreateTable: name_identifier_table(node.as<ast::CreateTable>().name, unnamed); break;
    default: break;
  }
}

struct PushChildren final : traversal::ChildVisitor {
  explicit PushChildren(std::vector<ast::Expression*>& s) : stack(s) {}
  void child(ast::ExprPtr& slot) override { stack.push_back(slot.get()); }
  std::vector<ast::Expression*>& stack;
};

}  // namespace

bool names_tables_by_identifier_call(DialectType dialect) noexcept {
  return dialect == DialectType::Snowflake || dialect == DialectType::Databricks;
}

std::optional<std::string_view> identifier_call_text(const ast::Expression& node) {
  if (!is_identifier_call(node)) return std::nullopt;
  return plain_string_literal_text(*node.as<ast::Function>().args.front());
}

ast::TableRef table_named_by(std::string_view text) {
  std::vector<ast::Identifier> parts;
  std::size_t at = 0;
  // The body runs once even for an empty text, so `parts` has at least one element and
  // parts.back() is valid.
  do parts.push_back(next_name_part(text, at));
  while (at < text.size());
  ast::TableRef table;
  table.name = std::move(parts.back());
  if (parts.size() >= 2) table.schema = std::move(parts[parts.size() - 2]);
  if (parts.size() == 3) table.catalog = std::move(parts.front());
  // More parts than three: the first ones are the catalog's, as written.
  if (parts.size() > 3) {
    // For a.b.c.d the loop appends just i = 1, giving catalog a.b, schema c and name d. It stops
    // short of the last two parts, which have been moved from.
    std::string catalog(parts.front().name.view());
    for (std::size_t i = 1; i + 2 < parts.size(); ++i) catalog.append(1, '.').append(parts[i].name.view());
    table.catalog = make_identifier(std::move(catalog));
  }
  return table;
}

void name_identifier_table(ast::TableRef& table, std::vector<const ast::Expression*>& unnamed) {
  // A name beside the call is a member of what the call names (IDENTIFIER('t').c): left as it is.
  if (!table.identifier_func || !table.name.name.empty() || !is_identifier_call(*table.identifier_func)) return;
  const std::optional<std::string_view> text = identifier_call_text(*table.identifier_func);
  if (!text) {
    unnamed.push_back(table.identifier_func.get());
    return;
  }
  // The name parts are moved over one by one so that the table's alias and its other fields
  // survive.
  ast::TableRef named = table_named_by(*text);
  table.name = std::move(named.name);
  table.schema = std::move(named.schema);
  table.catalog = std::move(named.catalog);
  // Cleared last, since `text` is a view that may point into this call. Once it is null, a second
  // pass over the table returns at once.
  table.identifier_func = nullptr;
}

void name_identifier_tables(ast::Expression& tree, std::vector<const ast::Expression*>& unnamed) {
  std::vector<ast::Expression*> stack{&tree};
  while (!stack.empty()) {
    ast::Expression* node = stack.back();
    stack.pop_back();
    // This comes before the children are gathered: it may replace a slot, and a pointer already on
    // the stack would then refer to a freed node.
    name_sources_of(*node, unnamed);
    const std::size_t first = stack.size();
    PushChildren push(stack);
    traversal::visit_child_slots(*node, push);
    // Reversing just the new entries makes the first child pop first, which gives `unnamed` its
    // reading order.
    std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(first), stack.end());
  }
}

}  // namespace trelvane::semantic
