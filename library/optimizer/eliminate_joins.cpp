#include "optimizer/eliminate_joins.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "ast/ast_records.h"
#include "core/stack_growth.h"
#include "core/text_case.h"
#include "optimizer/simplify.h"
#include "traversal/children.h"

namespace trelvane::optimizer {

using namespace ast;

namespace {

std::string text_of(const NameText& name) { return std::string(std::string_view(name)); }

// Whether the qualifier names the source, `source` lower-cased: unquoted names fold, and a
// quoted name differing only in case is counted too, which only keeps more joins.
bool names_source(const Identifier& qualifier, const std::string& source) { return ascii_lowercase(qualifier.name) == source; }

bool reads_source(const Expression& expression, const std::string& source) {
  std::vector<const Expression*> pending{&expression};
  while (!pending.empty()) {
    const Expression* node = pending.back();
    pending.pop_back();
    if (node->kind() == Kind::Star) return true;
    if (node->kind() == Kind::Column) {
      const auto& column = node->as<Column>();
      // An unqualified column may be the source's own.
      if (!column.table || names_source(*column.table, source)) return true;
      continue;
    }
    traversal::collect_child_refs_with_path(*node, pending);
  }
  return false;
}

// The source's columns that the condition equates with values from outside it, when the
// condition is nothing but such equalities joined by AND.
std::optional<std::set<std::string>> equated_columns(const Expression& condition, const std::string& source) {
  std::set<std::string> columns;
  std::vector<const Expression*> pending{&condition};
  while (!pending.empty()) {
    const Expression* node = pending.back();
    pending.pop_back();
    if (node->kind() == Kind::Paren) {
      pending.push_back(node->as<Paren>().this_.get());
      continue;
    }
    if (node->kind() == Kind::And) {
      pending.push_back(node->as<BinaryOp>().left.get());
      pending.push_back(node->as<BinaryOp>().right.get());
      continue;
    }
    // A condition on the other side alone only lets fewer rows match.
    if (!reads_source(*node, source)) continue;
    if (node->kind() != Kind::Eq) return std::nullopt;
    const auto& eq = node->as<BinaryOp>();
    auto own_column = [&](const Expression& side) -> const Column* {
      if (side.kind() != Kind::Column) return nullptr;
      const auto& column = side.as<Column>();
      return column.table && names_source(*column.table, source) ? &column : nullptr;
    };
    const Column* left = own_column(*eq.left);
    const Column* right = own_column(*eq.right);
    if (left && !reads_source(*eq.right, source)) columns.insert(text_of(left->name.name));
    else if (right && !reads_source(*eq.left, source)) columns.insert(text_of(right->name.name));
    else return std::nullopt;
  }
  return columns;
}

// The output name of a projection that is a plain column or an alias.
std::optional<std::string> output_name(const Expression& item) {
  if (item.kind() == Kind::Alias) return text_of(item.as<Alias>().alias.name);
  if (item.kind() == Kind::Column) return text_of(item.as<Column>().name.name);
  return std::nullopt;
}

// Whether the derived table's rows are unique on the given output columns: a DISTINCT over
// nothing but them, or a GROUP BY of expressions that are all output under them.
bool unique_on(const Expression& query, const std::set<std::string>& columns) {
  if (query.kind() != Kind::Select) return false;
  const auto& inner = query.as<Select>();
  if (inner.distinct_on) return false;
  if (inner.distinct) {
    return std::ranges::all_of(inner.expressions, [&](const ExprPtr& item) {
      auto name = output_name(*item);
      return name && columns.contains(*name);
    });
  }
  if (!inner.group_by || inner.group_by->expressions.empty() || inner.group_by->all || inner.group_by->totals)
    return false;
  return std::ranges::all_of(inner.group_by->expressions, [&](const ExprPtr& key) {
    return std::ranges::any_of(inner.expressions, [&](const ExprPtr& item) {
      auto name = output_name(*item);
      const Expression& value = item->kind() == Kind::Alias ? *item->as<Alias>().this_ : *item;
      return name && columns.contains(*name) && value == *key;
    });
  });
}

// A NATURAL or USING join takes its columns from every source before it: removing one
// changes them.
bool names_columns_by_sources(const Join& join) {
  switch (join.kind) {
    case JoinKind::Natural: case JoinKind::NaturalLeft: case JoinKind::NaturalRight: case JoinKind::NaturalFull:
      return true;
    default: return !join.using_.empty();
  }
}

class JoinEliminator {
 public:
  explicit JoinEliminator(DialectType dialect) : dialect_(dialect) {}

  ExprPtr run(ExprPtr node) {
    return with_stack_growth([&]() -> ExprPtr {
      const bool scoped = node->kind() == Kind::Select && node->as<Select>().with;
      if (scoped) visible_.push_back(&node->as<Select>().with->ctes);
      struct Visitor final : traversal::ChildVisitor {
        explicit Visitor(JoinEliminator& e) : eliminator(e) {}
        void child(ExprPtr& slot) override {
          if (slot) slot = eliminator.run(std::move(slot));
        }
        JoinEliminator& eliminator;
      } visitor(*this);
      traversal::visit_child_slots(*node, visitor);
      if (node->kind() == Kind::Select && has_strict_types(dialect_) &&
          std::ranges::none_of(node->as<Select>().joins, names_columns_by_sources)) {
        auto& select = node->as<Select>();
        for (std::size_t i = select.joins.size(); i-- > 0;)
          if (removable(*node, i)) select.joins.erase(select.joins.begin() + static_cast<std::ptrdiff_t>(i));
      }
      if (scoped) visible_.pop_back();
      return node;
    });
  }

 private:
  // The query a joined source reads and the name it is visible under: a derived table, or a
  // table reference to a CTE in scope.
  std::optional<std::pair<const Expression*, std::string>> joined_query(const Expression& source) const {
    if (source.kind() == Kind::Subquery) {
      const auto& derived = source.as<Subquery>();
      if (!derived.alias || derived.lateral || !derived.column_aliases.empty() || !derived.this_) return std::nullopt;
      return std::pair{derived.this_.get(), ascii_lowercase(derived.alias->name)};
    }
    if (source.kind() != Kind::Table) return std::nullopt;
    const auto& table = source.as<TableRef>();
    if (table.schema || table.catalog || !table.column_aliases.empty()) return std::nullopt;
    const std::string name = ascii_lowercase(table.name.name);
    for (auto scope = visible_.rbegin(); scope != visible_.rend(); ++scope)
      for (const Cte& cte : **scope)
        if (ascii_lowercase(cte.alias.name) == name) {
          if (!cte.columns.empty() || !cte.this_) return std::nullopt;
          return std::pair{cte.this_.get(), ascii_lowercase(table.alias ? table.alias->name : table.name.name)};
        }
    return std::nullopt;
  }

  bool removable(Expression& node, std::size_t index) const {
    const Join& join = node.as<Select>().joins[index];
    if (join.kind != JoinKind::Left || !join.on || join.match_condition || !join.using_.empty() || !join.this_)
      return false;
    auto joined = joined_query(*join.this_);
    if (!joined) return false;
    const auto& [query, source] = *joined;
    auto columns = equated_columns(*join.on, source);
    if (!columns || !unique_on(*query, *columns)) return false;
    // Nothing else of the SELECT may read the source: every other slot is walked whole, but
    // for the CTE bodies, which cannot see it.
    std::vector<const Expression*> skipped{join.on.get(), join.this_.get()};
    if (const auto& with = node.as<Select>().with)
      for (const Cte& cte : with->ctes) skipped.push_back(cte.this_.get());
    struct Visitor final : traversal::ChildVisitor {
      Visitor(const std::vector<const Expression*>& k, const std::string& s) : skipped(k), source(s) {}
      void child(ExprPtr& slot) override {
        if (!read && slot && std::ranges::find(skipped, slot.get()) == skipped.end()) read = reads_source(*slot, source);
      }
      const std::vector<const Expression*>& skipped;
      const std::string& source;
      bool read = false;
    } visitor(skipped, source);
    traversal::visit_child_slots(node, visitor);
    return !visitor.read;
  }

  DialectType dialect_;
  std::vector<const std::vector<Cte>*> visible_;
};

}  // namespace

ExprPtr eliminate_joins(ExprPtr tree, DialectType dialect) { return JoinEliminator(dialect).run(std::move(tree)); }

}  // namespace trelvane::optimizer
