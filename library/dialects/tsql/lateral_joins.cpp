// Lateral joins as CROSS APPLY and OUTER APPLY, which take no ON clause: a condition that is
// not always true moves into a filtering derived table around the source.
#include <algorithm>
#include <utility>

#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "core/stack_growth.h"
#include "dialects/tsql/tsql.h"
#include "traversal/rewrite_walk.h"

namespace trelvane::dialects::tsql {

using ast::ExprPtr;
using ast::JoinKind;
using ast::Kind;

namespace {

// Holds copies, so the names remain usable after the source they came from has been moved or
// rebuilt.
struct OuterAlias {
  ast::Identifier name;
  std::vector<ast::Identifier> columns;
};

// Also past the holders of comments written after a source: a comment never changes its join.
const ast::Expression& through_aliases(const ast::Expression& node) {
  const ast::Expression* e = &without_comments(node);
  while (e->kind() == Kind::Alias && e->as<ast::Alias>().this_) e = &without_comments(*e->as<ast::Alias>().this_);
  return *e;
}

// OPENJSON and STRING_SPLIT, the row sources arrays and splits become, read columns of the
// items before them: only APPLY lets them.
bool is_lateral_source(const ast::Expression& node) {
  // A subquery counts only while its `lateral` flag is set. prepare_apply_source clears that flag,
  // so this question has to be asked before it runs.
  const ast::Expression& e = through_aliases(node);
  return (e.kind() == Kind::Subquery && e.as<ast::Subquery>().lateral) || e.kind() == Kind::Lateral ||
         is_function_named_any(e, {"OPENJSON", "STRING_SPLIT"});
}

std::vector<ast::Identifier> unquoted_identifiers(const std::vector<std::string>& names) {
  std::vector<ast::Identifier> out;
  for (const std::string& name : names) out.push_back(make_identifier(name));
  return out;
}

// The alias must be present, as it is dereferenced unchecked; both callers test for it first.
ast::Identifier lateral_alias(const ast::Lateral& lateral) {
  return lateral.alias_quoted ? make_quoted_identifier(*lateral.alias) : make_identifier(*lateral.alias);
}

// Reads the name by which the rest of the query knows the source. A source without one gives none,
// and filtered_source then uses a name of its own.
std::optional<OuterAlias> outer_alias(const ast::Expression& source) {
  switch (source.kind()) {
    case Kind::Subquery: {
      const auto& sub = source.as<ast::Subquery>();
      if (!sub.alias) return std::nullopt;
      return OuterAlias{*sub.alias, sub.column_aliases};
    }
    case Kind::Alias: {
      const auto& alias = source.as<ast::Alias>();
      if (alias.alias.name.empty()) return std::nullopt;
      return OuterAlias{alias.alias, alias.column_aliases};
    }
    case Kind::Lateral: {
      const auto& lateral = source.as<ast::Lateral>();
      if (!lateral.alias) return std::nullopt;
      return OuterAlias{lateral_alias(lateral), unquoted_identifiers(lateral.column_aliases)};
    }
    default:
      return std::nullopt;
  }
}

// Removes the LATERAL marking, since APPLY itself lets the source read the items before it.
// Aliases and comment holders stay in place around the changed source.
ExprPtr prepare_apply_source(ExprPtr node) {
  switch (node->kind()) {
    case Kind::Subquery:
      node->as<ast::Subquery>().lateral = false;
      return node;
    case Kind::Alias: {
      auto& alias = node->as<ast::Alias>();
      alias.this_ = with_stack_growth([&] { return prepare_apply_source(std::move(alias.this_)); });
      return node;
    }
    case Kind::Annotated: {
      auto& held = node->as<ast::Annotated>();
      if (held.this_) held.this_ = with_stack_growth([&] { return prepare_apply_source(std::move(held.this_)); });
      return node;
    }
    case Kind::Lateral: {
      auto& lateral = node->as<ast::Lateral>();
      // A Lateral node is replaced by what it holds: bare if it has no alias, otherwise under an
      // Alias node with the same name and columns.
      if (!lateral.alias) return std::move(lateral.this_);
      ast::Alias alias;
      alias.alias = lateral_alias(lateral);
      alias.column_aliases = unquoted_identifiers(lateral.column_aliases);
      alias.alias_explicit_as = true;
      alias.this_ = std::move(lateral.this_);
      return ast::make_node(Kind::Alias, std::move(alias));
    }
    default:
      return node;
  }
}

// Recognises TRUE, 1, either in parentheses, and an equation whose two sides are each such a
// value, so 1 = 1 passes. A condition like 2 = 2 does not, and merely ends up in the WHERE of the
// derived table.
bool is_trivially_true(const ast::Expression& node) {
  switch (node.kind()) {
    case Kind::Paren:
      return node.as<ast::Paren>().this_ &&
             with_stack_growth([&] { return is_trivially_true(*node.as<ast::Paren>().this_); });
    case Kind::Boolean:
      return node.as<ast::BooleanLiteral>().value_;
    case Kind::Eq: {
      const auto& eq = node.as<ast::BinaryOp>();
      return eq.left && eq.right &&
             with_stack_growth([&] { return is_trivially_true(*eq.left) && is_trivially_true(*eq.right); });
    }
    default: {
      auto text = number_literal_text(node);
      if (!text) return false;
      // The text is compared, not the number, so outer spaces are trimmed and 1.0 is not accepted.
      std::string_view t = *text;
      while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
      while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
      return t == "1";
    }
  }
}

// Quoted names must agree exactly, unquoted ones regardless of case, and a quoted name never
// equals an unquoted one.
bool same_identifier(const ast::Identifier& a, const ast::Identifier& b) {
  if (a.quoted != b.quoted) return false;
  return a.quoted ? a.name == b.name : ascii_iequals(a.name, b.name);
}

// The outer alias names the derived table from outside and is unknown within it, so columns
// qualified by it get the inner name. Columns of other tables and unqualified ones are left alone.
ExprPtr requalify_lateral_column(ExprPtr node, const ast::Identifier& outer, const ast::Identifier& replacement) {
  if (node->kind() != Kind::Column) return node;
  auto& column = node->as<ast::Column>();
  if (column.table && same_identifier(*column.table, outer)) column.table = replacement;
  return node;
}

// The source under the alias of the filtering derived table.
ExprPtr with_alias(ExprPtr source, ast::Identifier name, std::vector<ast::Identifier> columns) {
  switch (source->kind()) {
    case Kind::Table: {
      auto& table = source->as<ast::TableRef>();
      table.alias = std::move(name);
      table.column_aliases = std::move(columns);
      table.alias_explicit_as = true;
      return source;
    }
    case Kind::Subquery: {
      auto& sub = source->as<ast::Subquery>();
      sub.alias = std::move(name);
      sub.column_aliases = std::move(columns);
      sub.alias_explicit_as = true;
      sub.alias_keyword.reset();
      return source;
    }
    // The existing alias is replaced, not wrapped, so the old name is gone and only the
    // requalified condition still fits.
    case Kind::Alias: {
      auto& alias = source->as<ast::Alias>();
      alias.alias = std::move(name);
      alias.column_aliases = std::move(columns);
      alias.alias_explicit_as = true;
      alias.alias_keyword.reset();
      return source;
    }
    // Other sources, such as a function call, have no alias field of their own and get an Alias
    // node around them.
    default: {
      ast::Alias alias;
      alias.this_ = std::move(source);
      alias.alias = std::move(name);
      alias.column_aliases = std::move(columns);
      alias.alias_explicit_as = true;
      return ast::make_node(Kind::Alias, std::move(alias));
    }
  }
}

// (SELECT * FROM source AS _trelvane_lateral_source WHERE condition) AS outer.
Result<ExprPtr> filtered_source(ExprPtr source, ExprPtr condition, const std::optional<OuterAlias>& outer) {
  // The condition is rewritten first, while `named` is intact, because its name is moved into the
  // derived table at the end. With the alias u, ON u.x > 1 becomes WHERE
  // _trelvane_lateral_source.x > 1 inside a derived table called u.
  OuterAlias named = outer ? *outer : OuterAlias{make_identifier("_trelvane_lateral"), {}};
  ast::Identifier inner = make_identifier("_trelvane_lateral_source");
  Result<ExprPtr> where = traversal::walk(std::move(condition), [&](ExprPtr node) {
    return requalify_lateral_column(std::move(node), named.name, inner);
  });
  if (!where) return where;
  ast::Select select;
  select.expressions.push_back(make_star());
  select.from = ast::From{};
  // The column aliases are copied to the inner source and later moved to the outer one. The
  // condition needs the renamed columns inside, and the rest of the query needs them outside.
  select.from->expressions.push_back(with_alias(std::move(source), inner, named.columns));
  select.where_clause = ast::Where{std::move(*where)};
  ast::Subquery sub;
  sub.this_ = ast::make_node(Kind::Select, std::move(select));
  sub.alias = std::move(named.name);
  sub.column_aliases = std::move(named.columns);
  sub.alias_explicit_as = true;
  return ast::make_node(Kind::Subquery, std::move(sub));
}

// Kinds that say LATERAL convert at once; ordinary ones only when their source is lateral. LEFT
// forms become OUTER APPLY, which keeps left rows without a match. Other kinds, and ordinary joins
// to ordinary sources, give none and stay unchanged.
std::optional<JoinKind> apply_kind(const ast::Join& join) {
  switch (join.kind) {
    case JoinKind::Lateral:
      return JoinKind::CrossApply;
    case JoinKind::LeftLateral:
      return JoinKind::OuterApply;
    case JoinKind::Inner:
    case JoinKind::Cross:
    case JoinKind::Implicit:
      return join.this_ && is_lateral_source(*join.this_) ? std::optional(JoinKind::CrossApply) : std::nullopt;
    case JoinKind::Left:
      return join.this_ && is_lateral_source(*join.this_) ? std::optional(JoinKind::OuterApply) : std::nullopt;
    default:
      return std::nullopt;
  }
}

bool is_apply(const ast::Join& join) { return join.kind == JoinKind::CrossApply || join.kind == JoinKind::OuterApply; }

}  // namespace

Result<ast::Join> rewrite_lateral_join(ast::Join join) {
  // A join with USING names columns instead of a condition that could move into a WHERE, so it is
  // left as written.
  if (!join.using_.empty() || !join.this_) return join;
  std::optional<JoinKind> kind = apply_kind(join);
  if (!kind) return join;
  // The kind and the alias are both read before prepare_apply_source, which takes the source apart
  // and clears the flag apply_kind looks at.
  std::optional<OuterAlias> outer = outer_alias(*join.this_);
  ExprPtr on = std::move(join.on);
  join.this_ = prepare_apply_source(std::move(join.this_));
  // The filter has to sit inside the applied source. For OUTER APPLY a left row whose matches all
  // fail then still appears with NULLs, while a filter after the join would drop it.
  if (on && !is_trivially_true(*on)) {
    Result<ExprPtr> filtered = filtered_source(std::move(join.this_), std::move(on), outer);
    if (!filtered) return std::unexpected(std::move(filtered.error()));
    join.this_ = std::move(*filtered);
  }
  join.kind = *kind;
  // The remaining join options describe a join with a condition or a hint, which APPLY does not
  // take, so they are cleared along with the ON already moved out.
  join.use_inner_keyword = false;
  join.deferred_condition = false;
  join.directed = false;
  join.join_hint.reset();
  join.match_condition = nullptr;
  return join;
}

// Turns FROM t, u, OPENJSON(t.j) into t CROSS JOIN u CROSS APPLY OPENJSON(t.j), so that each APPLY
// has all earlier items on its left. Lists with fewer than two items return at once.
void convert_comma_sources_to_joins(ast::Select& select) {
  if (!select.from || select.from->expressions.size() < 2) return;
  auto& items = select.from->expressions;
  // The first item is skipped because nothing stands before it that it could read.
  bool lateral_item = std::any_of(items.begin() + 1, items.end(), [](const ExprPtr& e) { return is_lateral_source(*e); });
  // Existing joins count only if they already have an APPLY kind, so rewrite_lateral_join must
  // have run on them for this test to see them.
  if (!lateral_item && std::ranges::none_of(select.joins, is_apply)) return;
  std::vector<ast::Join> joins;
  for (auto it = items.begin() + 1; it != items.end(); ++it) {
    ast::Join join;
    // Asked before the item is moved, and before prepare_apply_source clears the flag.
    bool lateral = is_lateral_source(**it);
    join.kind = lateral ? JoinKind::CrossApply : JoinKind::Cross;
    join.this_ = lateral ? prepare_apply_source(std::move(*it)) : std::move(*it);
    joins.push_back(std::move(join));
  }
  items.resize(1);
  // The former comma items go before the existing joins, which keeps the sources in their written
  // order.
  std::ranges::move(select.joins, std::back_inserter(joins));
  select.joins = std::move(joins);
}

}  // namespace trelvane::dialects::tsql
