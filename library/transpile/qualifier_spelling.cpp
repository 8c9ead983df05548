#include "transpile/qualifier_spelling.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "ast/ast_records.h"
#include "core/alias_case.h"
#include "core/dialect_families.h"
#include "core/text_case.h"
#include "core/text_map.h"
#include "traversal/walks.h"

namespace trelvane::transpile {
namespace {

using namespace ast;
using D = DialectType;

// MySQL keeps tables as files named as written; ClickHouse compares every name exactly.
constexpr DialectSet kExactItemNames{D::MySQL, D::SingleStore, D::ClickHouse};

// The one spelling each name form is answered by, or none where two spellings share it.
class Spellings {
 public:
  explicit Spellings(AliasCase rule) : rule_(rule) {}

  void add(const Identifier& name) {
    const std::string form = alias_form(name.name.view(), name.quoted, rule_);
    auto [entry, added] = entries_.try_emplace(form, Entry{name, false});
    if (!added && !same_spelling(entry->second.name, name)) entry->second.shared = true;
  }

  bool answers(const Identifier& name) const {
    return entries_.contains(alias_form(name.name.view(), name.quoted, rule_));
  }

  // Writes `name` as the one item it answers to, if one does.
  void respell(Identifier& name) const {
    const auto entry = entries_.find(alias_form(name.name.view(), name.quoted, rule_));
    if (entry == entries_.end() || entry->second.shared || same_spelling(entry->second.name, name)) return;
    name.name = entry->second.name.name;
    name.quoted = entry->second.name.quoted;
  }

  static bool same_spelling(const Identifier& a, const Identifier& b) {
    return a.quoted == b.quoted && a.name.view() == b.name.view();
  }

 private:
  struct Entry {
    Identifier name;
    bool shared;
  };
  AliasCase rule_;
  TextMap<Entry> entries_;
};

std::vector<Expression*> all_nodes(Expression& statement) {
  std::vector<Expression*> nodes;
  traversal::PreOrderWalk walk(statement);
  while (const Expression* node = walk.next()) nodes.push_back(const_cast<Expression*>(node));
  return nodes;
}

// The name a FROM item is visible by: its alias, else a table's own name.
const Identifier* item_name(const Expression& node) {
  switch (node.kind()) {
    case Kind::Table: {
      const TableRef& table = node.as<TableRef>();
      return table.alias ? &*table.alias : &table.name;
    }
    case Kind::Subquery: return node.as<Subquery>().alias ? &*node.as<Subquery>().alias : nullptr;
    case Kind::Values: return node.as<Values>().alias ? &*node.as<Values>().alias : nullptr;
    default: return nullptr;
  }
}

// The items of a FROM entry: itself, or each item of a parenthesized join.
void add_items(const Expression& entry, Spellings& items) {
  if (entry.kind() == Kind::JoinedTable) {
    const JoinedTable& joined = entry.as<JoinedTable>();
    if (joined.alias) return items.add(*joined.alias);
    add_items(*joined.left, items);
    for (const Join& join : joined.joins) add_items(*join.this_, items);
    return;
  }
  if (const Identifier* name = item_name(entry)) items.add(*name);
}

Spellings own_items(const Select& select, AliasCase rule) {
  Spellings items(rule);
  if (select.from)
    for (const ExprPtr& entry : select.from->expressions) add_items(*entry, items);
  for (const Join& join : select.joins) add_items(*join.this_, items);
  return items;
}

Identifier* qualifier(Expression& node) {
  if (node.kind() == Kind::Column && node.as<Column>().table) return &*node.as<Column>().table;
  if (node.kind() == Kind::Star && node.as<Star>().table) return &*node.as<Star>().table;
  return nullptr;
}

std::uint64_t folded_hash(std::string_view text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (char c : text) hash = (hash ^ static_cast<unsigned char>(ascii_lower(c))) * 1099511628211ull;
  return hash;
}

// Whether `test` passes some name a qualifier may be matched against. The nodes are read from
// the tree's census: which order they come in tells nothing here.
template <class Test>
bool any_matched_name(const Expression& statement, Test&& test) {
  constexpr KindSet kNamingKinds{Kind::Table, Kind::Subquery, Kind::Values, Kind::Column,
                                 Kind::Star,  Kind::JoinedTable, Kind::Select};
  return traversal::any_node_of(statement, kNamingKinds, [&](const Expression& node) {
    if (const Identifier* name = item_name(node); name && test(*name)) return true;
    if (const Identifier* name = qualifier(const_cast<Expression&>(node)); name && test(*name)) return true;
    if (node.kind() == Kind::Table && test(node.as<TableRef>().name)) return true;
    if (node.kind() == Kind::JoinedTable && node.as<JoinedTable>().alias && test(*node.as<JoinedTable>().alias))
      return true;
    if (node.kind() == Kind::Select && node.as<Select>().with)
      for (const Cte& cte : node.as<Select>().with->ctes)
        if (test(cte.alias)) return true;
    return false;
  });
}

// Whether two names a qualifier may be matched against are spelled apart (t and "T"): only
// then can a respelling change one. Names all unquoted and without a capital letter share a
// form only when spelled alike. Names of one form differ in letter case at most, so they
// share the folded hash; a hash shared by two spellings sends the statement the whole way.
bool spellings_differ(const Expression& statement) {
  const auto cased = [](const Identifier& name) {
    return name.quoted || std::ranges::any_of(name.name.view(), [](char c) { return c >= 'A' && c <= 'Z'; });
  };
  if (!any_matched_name(statement, cased)) return false;
  std::vector<std::pair<std::uint64_t, const Identifier*>> names;
  any_matched_name(statement, [&](const Identifier& name) {
    names.emplace_back(folded_hash(name.name.view()), &name);
    return false;
  });
  std::ranges::sort(names, {}, &std::pair<std::uint64_t, const Identifier*>::first);
  for (std::size_t i = 1; i < names.size(); ++i)
    if (names[i].first == names[i - 1].first && !Spellings::same_spelling(*names[i].second, *names[i - 1].second))
      return true;
  return false;
}

}  // namespace

bool item_names_match_apart(DialectType source, DialectType target) {
  const auto rule = alias_case(source);
  if (!rule || kExactItemNames.contains(source) || source == target) return false;
  return kExactItemNames.contains(target) || alias_case(target) != rule;
}

void qualifiers_in_item_spelling(Expression& statement, DialectType source) {
  const auto rule = alias_case(source);
  if (!rule) return;
  if (!spellings_differ(statement)) return;
  const std::vector<Expression*> nodes = all_nodes(statement);
  Spellings ctes(*rule);
  for (const Expression* node : nodes)
    if (node->kind() == Kind::Select && node->as<Select>().with)
      for (const Cte& cte : node->as<Select>().with->ctes) ctes.add(cte.alias);
  for (Expression* node : nodes)
    if (node->kind() == Kind::Table && !node->as<TableRef>().schema) ctes.respell(node->as<TableRef>().name);
  Spellings items(*rule);
  for (const Expression* node : nodes)
    if (const Identifier* name = item_name(*node)) items.add(*name);
  // A query's own items come first, as they hide an enclosing query's of the same name.
  std::unordered_set<const Identifier*> placed;
  for (Expression* node : nodes) {
    if (node->kind() != Kind::Select) continue;
    const Spellings own = own_items(node->as<Select>(), *rule);
    traversal::ScopeWalk scope(*node);
    while (const Expression* member = scope.next()) {
      Identifier* name = qualifier(*const_cast<Expression*>(member));
      if (!name || !own.answers(*name)) continue;
      own.respell(*name);
      placed.insert(name);
    }
  }
  for (Expression* node : nodes)
    if (Identifier* name = qualifier(*node); name && !placed.contains(name)) items.respell(*name);
}

}  // namespace trelvane::transpile
