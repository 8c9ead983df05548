/*
 * Rewrites array-expanding constructs into FLATTEN calls whose six output columns are named in one
 * fixed order. UNNEST first becomes an aliased table with a placeholder name, and a user's alias
 * around it is merged in afterwards, so unnest_to_flatten has to run before aliased_flatten sees
 * the outer alias. Lateral joins and lateral views are handled directly, a view moving from its
 * own list into the FROM items. In each form the user's column name lands in the VALUE slot, and a
 * shape that does not fit is returned as it came.
 */
#include "dialects/snowflake/flatten.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "ast/ast_records.h"
#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "dialects/transform_notes.h"
#include "dialects/transform_rules.h"

namespace trelvane::dialects::snowflake {
namespace {

using ast::Kind;

// The order is FLATTEN's own output order, because column aliases bind by position. kValue and the
// literal 3 used for INDEX are positions in this list and must move with it.
constexpr std::array<std::string_view, 6> kColumns = {"seq", "key", "path", "index", "value", "this"};
constexpr std::size_t kValue = 4;
constexpr std::string_view kTableAlias = "_t0";

// Recognizes what unnest_to_flatten builds by its placeholder name, six columns and FLATTEN call,
// so that an alias the user wrote around another table is not merged away.
bool is_flatten_table(const ast::Alias& alias) {
  return alias.this_ && alias.this_->kind() == Kind::TableFromRows && alias.alias.name == kTableAlias &&
         !alias.alias.quoted && alias.column_aliases.size() == kColumns.size() &&
         is_function_named(*alias.this_->as<ast::TableFromRows>().this_, "FLATTEN");
}

// LATERAL FLATTEN over the exploded array, its VALUE (and INDEX) columns named as the view
// names them; POSEXPLODE's position counts from 0, as INDEX does.
ExprPtr view_as_lateral(ast::LateralView& view) {
  const ast::Expression& generator = *view.this_;
  const bool pos = is_function_named(generator, "POSEXPLODE") && generator.as<ast::Function>().args.size() == 1;
  const bool plain = generator.kind() == Kind::Explode || generator.kind() == Kind::ExplodeOuter;
  // POSEXPLODE takes two column names or none, the others at most one. Nothing has been moved yet,
  // so on null the caller can still keep the view whole.
  if ((!pos && !plain) || view.column_aliases.size() > (pos ? 2u : 1u) || (pos && view.column_aliases.size() == 1))
    return nullptr;
  // This empties the generator's operand but leaves the generator node in place, so its kind can
  // still be read below.
  ExprPtr array = pos ? std::move(view.this_->as<ast::Function>().args.front()) : std::move(view.this_->as<ast::UnaryFunc>().this_);
  ast::Lateral lateral;
  lateral.this_ = make_flatten_call(std::move(array), view.outer || generator.kind() == Kind::ExplodeOuter);
  for (std::string_view column : kColumns) lateral.column_aliases.push_back(upper_name(column));
  if (!view.column_aliases.empty()) {
    // For AS pos, col the last name is the value and the first the position; with a single name,
    // the last is that one.
    lateral.column_aliases[kValue] = std::move(view.column_aliases.back().name);
    if (pos) lateral.column_aliases[3] = std::move(view.column_aliases.front().name);
  }
  lateral.alias = view.table_alias ? view.table_alias->name.str() : std::string("_flattened");
  return make_node(Kind::Lateral, std::move(lateral));
}

}  // namespace

ExprPtr lateral_views_to_flatten(ExprPtr node) {
  auto& select = node->as<ast::Select>();
  // Without a FROM clause there is no list to join the laterals to.
  if (select.lateral_views.empty() || !select.from) return node;
  std::vector<ast::LateralView> kept;
  for (ast::LateralView& view : select.lateral_views) {
    // Laterals are appended in the order of the views, so a later one can still refer to the
    // columns of an earlier one.
    if (ExprPtr lateral = view.this_ ? view_as_lateral(view) : nullptr) select.from->expressions.push_back(std::move(lateral));
    else kept.push_back(std::move(view));
  }
  select.lateral_views = std::move(kept);
  return node;
}

ExprPtr unnest_to_flatten(ExprPtr node) {
  auto& unnest = node->as<ast::UnnestFunc>();
  if (!unnest.expressions.empty() || unnest.with_ordinality || unnest.alias || unnest.offset_alias) {
    note_unsupported("UNNEST of several arrays, WITH ORDINALITY or with an offset");
    return node;
  }
  ast::TableFromRows table;
  table.this_ = make_flatten_call(std::move(unnest.this_), false);
  ast::Alias alias;
  alias.this_ = make_node(Kind::TableFromRows, std::move(table));
  alias.alias = make_identifier(std::string(kTableAlias));
  for (std::string_view column : kColumns) alias.column_aliases.push_back(make_identifier(std::string(column)));
  return make_node(Kind::Alias, std::move(alias));
}

ExprPtr aliased_flatten(ExprPtr node) {
  auto& outer = node->as<ast::Alias>();
  // An alias over anything else is an ordinary alias and stays.
  if (!outer.this_ || outer.this_->kind() != Kind::Alias || !is_flatten_table(outer.this_->as<ast::Alias>())) return node;
  if (outer.column_aliases.size() > 1) {
    note_unsupported("UNNEST with more than one column name");
    return node;
  }
  ExprPtr inner = std::move(outer.this_);
  auto& table = inner->as<ast::Alias>();
  table.alias = std::move(outer.alias);
  // UNNEST(arr) AS t(x) ends as t(seq, key, path, index, x, this); without a column name the slot
  // stays value.
  if (!outer.column_aliases.empty()) table.column_aliases[kValue] = std::move(outer.column_aliases.front());
  table.alias_explicit_as = outer.alias_explicit_as;
  return inner;
}

ExprPtr lateral_flatten(ExprPtr node) {
  auto& lateral = node->as<ast::Lateral>();
  if (!lateral.this_) return node;
  const Kind kind = lateral.this_->kind();
  if (kind == Kind::Explode || kind == Kind::ExplodeOuter) {
    if (lateral.column_aliases.size() > 1) return node;
    std::string value = lateral.column_aliases.empty() ? "VALUE" : std::move(lateral.column_aliases.front());
    // The kind was saved before this assignment, which replaces the node it was read from.
    lateral.this_ = make_flatten_call(std::move(lateral.this_->as<ast::UnaryFunc>().this_), kind == Kind::ExplodeOuter);
    lateral.column_aliases.clear();
    for (std::string_view column : kColumns) lateral.column_aliases.push_back(upper_name(column));
    lateral.column_aliases[kValue] = std::move(value);
    if (!lateral.alias) lateral.alias = "_flattened";
    return node;
  }
  // A FLATTEN that already has column names keeps them.
  if (!is_function_named(*lateral.this_, "FLATTEN") || !lateral.column_aliases.empty()) return node;
  for (std::string_view column : kColumns) lateral.column_aliases.push_back(upper_name(column));
  if (!lateral.alias) lateral.alias = "_flattened";
  return node;
}

}  // namespace trelvane::dialects::snowflake
