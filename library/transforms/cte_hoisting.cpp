#include "transforms/cte_hoisting.h"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "ast/ast_records.h"
#include "core/node_accessors.h"
#include "core/stack_growth.h"
#include "core/text_case.h"
#include "traversal/children.h"

namespace trelvane::transforms {
namespace {

using namespace ast;

// The names a hoisted CTE may not keep: those of the top-level CTEs and of the CTEs hoisted
// before it, and a table read outside the query that defined it, which the CTE would then
// stand for. Such a CTE is renamed in its own query, where its reads keep the old name as
// their alias.
struct Names {
  Expression& statement;
  std::unordered_set<std::string> taken;
  // Counted when a nested CTE is first met: most statements have none.
  std::optional<std::unordered_map<std::string, std::size_t>> table_reads;

  std::unordered_map<std::string, std::size_t>& reads();
};

struct Collected {
  std::vector<Cte> ctes;
  bool recursive = false;
  Names* names = nullptr;
};

// A table named by one part only, which a CTE of that name stands for.
TableRef* read_of_cte_name(Expression& e) {
  if (e.kind() != Kind::Table) return nullptr;
  TableRef& table = e.as<TableRef>();
  return table.schema || table.catalog ? nullptr : &table;
}

// The query's WITH defines the (lower-cased) name.
bool defines(Expression& query, const std::string& name) {
  const OptionalBox<With>* with = node_with_clause(query);
  return with && *with && std::ranges::any_of((*with)->ctes, [&](const Cte& c) { return ascii_lowercase(c.alias.name) == name; });
}

template <class Visit>
void each_table_read(Expression& e, Visit& visit) {
  with_stack_growth([&] {
    if (TableRef* table = read_of_cte_name(e)) visit(*table);
    traversal::for_each_child(e, [&](ExprPtr& child) {
      if (child) each_table_read(*child, visit);
    });
  });
}

// The reads of the name in the query, and in the queries in it that define no CTE of it.
template <class Visit>
void each_read_of(Expression& e, const std::string& name, Visit& visit, bool top) {
  with_stack_growth([&] {
    if (!top && defines(e, name)) return;
    if (TableRef* table = read_of_cte_name(e); table && ascii_lowercase(table->name.name) == name) visit(*table);
    traversal::for_each_child(e, [&](ExprPtr& child) {
      if (child) each_read_of(*child, name, visit, false);
    });
  });
}

std::unordered_map<std::string, std::size_t>& Names::reads() {
  if (!table_reads) {
    table_reads.emplace();
    auto count = [&](TableRef& table) { ++(*table_reads)[ascii_lowercase(table.name.name)]; };
    each_table_read(statement, count);
  }
  return *table_reads;
}

std::size_t reads_of(Expression& query, const std::string& name) {
  std::size_t n = 0;
  auto count = [&](TableRef&) { ++n; };
  each_read_of(query, name, count, true);
  return n;
}

// The query's CTEs, each under a name no other CTE of the statement has, read nowhere else.
void give_own_names(Expression& query, Names& names) {
  With& with = **node_with_clause(query);
  for (Cte& cte : with.ctes) {
    const std::string name = ascii_lowercase(cte.alias.name);
    const std::size_t inside = reads_of(query, name);
    auto& table_reads = names.reads();
    if (names.taken.contains(name) || table_reads[name] > inside) {
      std::string fresh;
      for (std::size_t n = 2; fresh.empty() || names.taken.contains(ascii_lowercase(fresh)) ||
                              table_reads.contains(ascii_lowercase(fresh));
           ++n)
        fresh = cte.alias.name + "_" + std::to_string(n);
      auto rename = [&](TableRef& table) {
        if (!table.alias) table.alias = table.name;
        table.name.name = fresh;
      };
      each_read_of(query, name, rename, true);
      table_reads[name] -= inside;
      table_reads[ascii_lowercase(fresh)] += inside;
      cte.alias.name = std::move(fresh);
    }
    names.taken.insert(ascii_lowercase(cte.alias.name));
  }
}

// The places a nested query is reached through: FROM items, join sources, projections, and
// last the WHERE condition.
template <class F>
void for_each_nested_place(Select& select, F&& f) {
  if (select.from)
    for (ExprPtr& source : select.from->expressions) f(*source);
  for (Join& join : select.joins) f(*join.this_);
  for (ExprPtr& projection : select.expressions) f(*projection);
  if (select.where_clause) f(*select.where_clause->this_);
}

void collect_nested_ctes(Expression& e, Collected& into, bool top) {
  with_stack_growth([&] {
    switch (e.kind()) {
      case Kind::Select: {
        Select& select = e.as<Select>();
        if (!top && select.with) {
          give_own_names(e, *into.names);
          into.recursive = into.recursive || select.with->recursive;
          for (const Cte& cte : select.with->ctes) into.ctes.push_back(cte);
        }
        for_each_nested_place(select, [&](Expression& child) { collect_nested_ctes(child, into, false); });
        break;
      }
      case Kind::Subquery: collect_nested_ctes(*e.as<Subquery>().this_, into, false); break;
      case Kind::Alias: collect_nested_ctes(*e.as<Alias>().this_, into, false); break;
      default: break;
    }
  });
}

// The CTEs a CTE body defines, the deepest first.
void collect_cte_body_ctes(Expression& body, Collected& into) {
  if (body.kind() != Kind::Select || !body.as<Select>().with) return;
  give_own_names(body, *into.names);
  const With& with = *body.as<Select>().with;
  into.recursive = into.recursive || with.recursive;
  for (const Cte& cte : with.ctes) {
    with_stack_growth([&] { collect_cte_body_ctes(*cte.this_, into); });
    into.ctes.push_back(cte);
  }
}

void strip_with_clauses(Expression& e) {
  with_stack_growth([&] {
    Expression* node = &e;
    if (node->kind() == Kind::Alias) return strip_with_clauses(*node->as<Alias>().this_);
    if (node->kind() == Kind::Subquery && node->as<Subquery>().this_->kind() == Kind::Select)
      node = node->as<Subquery>().this_.get();
    if (node->kind() != Kind::Select) return;
    node->as<Select>().with = std::nullopt;
    for_each_nested_place(node->as<Select>(), strip_with_clauses);
  });
}

void drop_body_with(Cte& cte) {
  if (cte.this_->kind() == Kind::Select) cte.this_->as<Select>().with = std::nullopt;
}

}  // namespace

Result<ExprPtr> hoist_nested_ctes(ExprPtr statement) {
  if (statement->kind() != Kind::Select) return statement;
  Select& select = statement->as<Select>();
  Names names{.statement = *statement, .taken = {}, .table_reads = std::nullopt};
  if (select.with)
    for (const Cte& cte : select.with->ctes) names.taken.insert(ascii_lowercase(cte.alias.name));
  Collected nested{.ctes = {}, .recursive = false, .names = &names};
  collect_nested_ctes(*statement, nested, true);
  std::vector<std::pair<std::string, std::vector<Cte>>> pending;
  bool recursive = nested.recursive;
  if (select.with)
    for (const Cte& cte : select.with->ctes) {
      Collected body{.ctes = {}, .recursive = false, .names = &names};
      collect_cte_body_ctes(*cte.this_, body);
      recursive = recursive || body.recursive;
      if (!body.ctes.empty()) pending.emplace_back(cte.alias.name, std::move(body.ctes));
    }
  if (nested.ctes.empty() && pending.empty()) return statement;

  for_each_nested_place(select, strip_with_clauses);
  if (!select.with) select.with = With{};
  if (recursive) select.with->recursive = true;
  if (!pending.empty()) {
    std::vector<Cte> rebuilt;
    for (Cte& cte : select.with->ctes) {
      drop_body_with(cte);
      for (auto& [name, ctes] : pending) {
        if (name != cte.alias.name || ctes.empty()) continue;
        for (Cte& inner : ctes) {
          drop_body_with(inner);
          rebuilt.push_back(std::move(inner));
        }
        ctes.clear();
        break;
      }
      rebuilt.push_back(std::move(cte));
    }
    select.with->ctes = std::move(rebuilt);
  }
  for (Cte& cte : nested.ctes) select.with->ctes.push_back(std::move(cte));
  return statement;
}

}  // namespace trelvane::transforms
