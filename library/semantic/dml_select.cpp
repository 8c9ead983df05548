/*
 * Rebuilds an INSERT, UPDATE, DELETE or MERGE as a SELECT through one builder compiled in two
 * forms: one copies the statement's parts, the other moves them out and can put them back. A lent
 * part leaves behind a step that refers to its place in the statement and to the position it took
 * in the SELECT. The loan runs these steps in its destructor. The statement must therefore outlive
 * the loan and stay where it is, and the SELECT's lists must keep their order and length until
 * then.
 */
#include "semantic/dml_select.h"

#include <functional>
#include <type_traits>


namespace trelvane::semantic {
namespace {

using K = ast::Kind;

// Builds the SELECT of a statement. Copying, the statement is only read; lending, its parts
// are moved in and `restore` records how each goes back.
template <bool Lend>
class Builder {
 public:
  // Lending needs mutable parts to move from, while copying takes them as const, so the same
  // method bodies serve both forms.
  template <class T>
  using In = std::conditional_t<Lend, T, const T>;

  ast::Select select;
  std::vector<const ast::Expression*> made;
  std::vector<std::function<void(ast::Select&)>> restore;

  // The FROM clause exists from the start because from_item and made_table append to it without
  // testing for it.
  Builder() { select.from.emplace(); }

  void expression(In<ast::ExprPtr>& e) {
    if (!e) return;
    if constexpr (Lend) {
      // The step keeps an index into the SELECT and not a pointer, since a later push_back may
      // reallocate the list.
      const std::size_t at = select.expressions.size();
      select.expressions.push_back(std::move(e));
      restore.push_back([&e, at](ast::Select& s) { e = std::move(s.expressions[at]); });
    } else {
      select.expressions.push_back(e);
    }
  }
  void expressions(In<std::vector<ast::ExprPtr>>& list) {
    for (auto& e : list) expression(e);
  }
  void output(In<ast::OptionalBox<ast::OutputClause>>& output) {
    if (output) expressions(output->columns);
  }
  void from_item(In<ast::ExprPtr>& e) {
    if (!e) return;
    if constexpr (Lend) {
      const std::size_t at = select.from->expressions.size();
      select.from->expressions.push_back(std::move(e));
      restore.push_back([&e, at](ast::Select& s) { e = std::move(s.from->expressions[at]); });
    } else {
      select.from->expressions.push_back(e);
    }
  }
  // The record comes in by value and gets a node of its own, so it needs no restore step and is
  // listed in `made` instead.
  void made_table(ast::TableRef table) {
    select.from->expressions.push_back(ast::make_node(K::Table, std::move(table)));
    made.push_back(select.from->expressions.back().get());
  }
  void joins(In<std::vector<ast::Join>>& list) {
    if (list.empty()) return;
    if constexpr (Lend) {
      // One step returns the whole run. With 2 joins already in the SELECT and 3 lent, `at` is 2
      // and list[0] to list[2] come back from s.joins[2] to s.joins[4]. The statement's list keeps
      // its length while its elements are moved from, so the step can assign by index.
      const std::size_t at = select.joins.size(), n = list.size();
      for (ast::Join& j : list) select.joins.push_back(std::move(j));
      restore.push_back([&list, at, n](ast::Select& s) {
        for (std::size_t i = 0; i < n; ++i) list[i] = std::move(s.joins[at + i]);
      });
    } else {
      select.joins.insert(select.joins.end(), list.begin(), list.end());
    }
  }
  // An optional clause of the statement into the same clause of the SELECT.
  template <class Slot, class Field>
  void clause(In<Slot>& from, Field ast::Select::*field) {
    // Callers spell out Slot because it cannot be deduced through In. The statement's optional
    // stays engaged around a moved-from value, so the step can assign through `*from`.
    if (!from) return;
    if constexpr (Lend) {
      select.*field = std::move(*from);
      restore.push_back([&from, field](ast::Select& s) { *from = std::move(*(s.*field)); });
    } else {
      select.*field = *from;
    }
  }

  // UPDATE x SET ... FROM t AS x: the aliased source is the target, not added twice.
  static bool names_target(const ast::Expression& e, const ast::TableRef& target) {
    return e.kind() == K::Table && e.as<ast::TableRef>().alias && e.as<ast::TableRef>().alias->name == target.name.name;
  }

  void insert(In<ast::Insert>& insert) {
    expressions(insert.returning);
    expression(insert.on_conflict);
    output(insert.output);
    // The alias goes on a copy, so the statement's own table record is unchanged in both forms.
    ast::TableRef table = insert.table;
    if (insert.alias) table.alias = *insert.alias;
    made_table(std::move(table));
    clause<ast::OptionalBox<ast::With>>(insert.with, &ast::Select::with);
  }

  void update(In<ast::Update>& update) {
    for (auto& assignment : update.set) expression(std::get<1>(assignment));
    expressions(update.returning);
    output(update.output);
    // This has to be settled before from_item runs, because lending moves the FROM expressions
    // away and names_target could no longer read them. With FROM t AS y the target x and the
    // source y both enter the SELECT.
    bool aliased = false;
    for (const ast::TableRef& t : update.extra_tables)
      aliased = aliased || (t.alias && t.alias->name == update.table.name.name);
    if (update.from_clause)
      for (const ast::ExprPtr& e : update.from_clause->expressions) aliased = aliased || (e && names_target(*e, update.table));
    if (!aliased) made_table(update.table);
    for (const ast::TableRef& t : update.extra_tables) made_table(t);
    if (update.from_clause)
      for (auto& e : update.from_clause->expressions) from_item(e);
    joins(update.table_joins);
    joins(update.from_joins);
    clause<std::optional<ast::Where>>(update.where_clause, &ast::Select::where_clause);
    clause<ast::OptionalBox<ast::OrderBy>>(update.order_by, &ast::Select::order_by);
    clause<ast::OptionalBox<ast::With>>(update.with, &ast::Select::with);
  }

  void remove(In<ast::Delete>& del) {
    expressions(del.returning);
    output(del.output);
    ast::TableRef table = del.table;
    if (del.alias) table.alias = *del.alias;
    // The comparison uses the target's own name, not the alias just put on the copy: DELETE FROM x
    // USING t AS x adds just t AS x.
    bool aliased = false;
    for (const ast::TableRef& t : del.using_) aliased = aliased || (t.alias && t.alias->name == del.table.name.name);
    if (!aliased) made_table(std::move(table));
    for (const ast::TableRef& t : del.using_) made_table(t);
    joins(del.joins);
    clause<std::optional<ast::Where>>(del.where_clause, &ast::Select::where_clause);
    clause<ast::OptionalBox<ast::OrderBy>>(del.order_by, &ast::Select::order_by);
    clause<ast::OptionalBox<ast::With>>(del.with, &ast::Select::with);
  }

  void merge_source(In<ast::ExprPtr>& e) {
    if (!e) return;
    if (e->kind() == K::Alias && e->template as<ast::Alias>().this_ &&
        e->template as<ast::Alias>().this_->kind() == K::Table) {
      // The fold works on a copy of the pointer and yields a new table, so the alias node stays in
      // the statement and nothing has to be restored.
      made_table(fold_table_alias(e)->template as<ast::TableRef>());
      return;
    }
    from_item(e);
  }

  void merge(In<ast::Merge>& merge) {
    expression(merge.on);
    expression(merge.whens);
    expression(merge.returning);
    merge_source(merge.this_);
    merge_source(merge.using_);
    if (merge.with_ && merge.with_->kind() == K::With) {
      if constexpr (Lend) {
        // MERGE keeps its WITH as a general expression node. The record inside is lent while the
        // node stays with the statement, so the step's reference holds.
        ast::With& with = merge.with_->template as<ast::With>();
        select.with = std::move(with);
        restore.push_back([&with](ast::Select& s) { with = std::move(*s.with); });
      } else {
        select.with = merge.with_->template as<ast::With>();
      }
    }
  }

  bool build(In<ast::Expression>& node) {
    switch (node.kind()) {
      case K::Insert: insert(node.template as<ast::Insert>()); return true;
      case K::Update: update(node.template as<ast::Update>()); return true;
      case K::Delete: remove(node.template as<ast::Delete>()); return true;
      case K::Merge: merge(node.template as<ast::Merge>()); return true;
      default: return false;
    }
  }
};

}  // namespace

// The table is copied before it takes the alias, so the node inside the alias is left as it was;
// an alias the table already had is replaced.
ast::ExprPtr fold_table_alias(ast::ExprPtr expression) {
  if (!expression || expression->kind() != K::Alias) return expression;
  const auto& alias = expression->as<ast::Alias>();
  if (!alias.this_ || alias.this_->kind() != K::Table) return expression;
  ast::TableRef table = alias.this_->as<ast::TableRef>();
  table.alias = alias.alias;
  return ast::make_node(K::Table, std::move(table));
}

std::optional<ast::Select> dml_as_select(const ast::Expression& statement) {
  Builder<false> builder;
  if (!builder.build(statement)) return std::nullopt;
  return std::move(builder.select);
}

std::unique_ptr<DmlSelectLoan> DmlSelectLoan::lend(ast::Expression& statement) {
  Builder<true> builder;
  if (!builder.build(statement)) return nullptr;
  // The constructor is private, out of reach of std::make_unique, hence the plain `new`.
  return std::unique_ptr<DmlSelectLoan>(new DmlSelectLoan(ast::make_node(K::Select, std::move(builder.select)),
                                                          std::move(builder.made), std::move(builder.restore)));
}

// Whatever stands in a lent slot by now goes back, so a node replaced in the SELECT arrives
// replaced in the statement. A lent clause must still be set, as its step dereferences it.
DmlSelectLoan::~DmlSelectLoan() {
  ast::Select& select = select_->as<ast::Select>();
  for (auto& step : restore_) step(select);
}

}  // namespace trelvane::semantic
