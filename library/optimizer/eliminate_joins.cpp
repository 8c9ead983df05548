#include "optimizer/eliminate_joins.h"

#include <algorithm>
#include <string>
#include <vector>

#include "ast/ast_records.h"
#include "core/stack_growth.h"
#include "core/text_case.h"
#include "optimizer/merge_subqueries.h"
#include "traversal/children.h"

namespace trelvane::optimizer {

using namespace ast;

namespace {

// Whether the qualifier names the source, `source` lower-cased: unquoted names fold, and a
// quoted name differing only in case is counted too, which only keeps more joins.
bool names_source(const Identifier& qualifier, const std::string& source) {
  return ascii_lowercase(qualifier.name) == source;
}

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

bool is_zero_or_one(const Expression& node) {
  if (node.kind() != Kind::Literal) return false;
  const auto* number = std::get_if<Literal::Number>(&node.as<Literal>().v);
  return number && (number->value == "0" || number->value == "1");
}

// Whether the query gives at most one row whatever it reads: under LIMIT 1, or of nothing but
// aggregates without GROUP BY. A DISTINCT or GROUP BY on the columns the join equates proves
// nothing where the comparison converts a type: the distinct texts '1' and '01' both equal
// the number 1, the distinct decimals 0.2 and 0.20000000000000000001 the double 0.2.
bool at_most_one_row(const Expression& query) {
  if (query.kind() != Kind::Select) return false;
  const auto& select = query.as<Select>();
  const auto& limit = select.limit;
  if (limit && limit->this_ && !limit->percent && !select.limit_by && is_zero_or_one(*limit->this_)) return true;
  if (!select.from || select.group_by || select.expressions.empty()) return false;
  return std::ranges::all_of(select.expressions, [](const ExprPtr& item) {
    return is_aggregate_call(item->kind() == Kind::Alias ? *item->as<Alias>().this_ : *item);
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
      if (node->kind() == Kind::Select && std::ranges::none_of(node->as<Select>().joins, names_columns_by_sources)) {
        auto& select = node->as<Select>();
        for (std::size_t i = select.joins.size(); i-- > 0;)
          if (removable(*node, i)) select.joins.erase(select.joins.begin() + static_cast<std::ptrdiff_t>(i));
      }
      if (scoped) visible_.pop_back();
      return std::move(node);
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
    if (!at_most_one_row(*query)) return false;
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

  std::vector<const std::vector<Cte>*> visible_;
};

}  // namespace

ExprPtr eliminate_joins(ExprPtr tree) { return JoinEliminator().run(std::move(tree)); }

}  // namespace trelvane::optimizer
