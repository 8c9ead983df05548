// T-SQL, Fabric and MySQL have no NULLS FIRST/LAST. The ordering writer emulates a placement with a
// leading CASE key over the sort expression, so a key that is only a position or an output
// name must first become that expression, and under SELECT DISTINCT the keys must be outputs.
#include "core/node_shapes.h"
#include "generator/queries/query_rewrites.h"
#include "generator/core/text_util.h"
#include "traversal/uncommented.h"

namespace trelvane::gen {

using D = DialectType;

bool needs_null_ordering_emulation(const ast::Ordered& o) {
  if (!o.nulls_first || !o.this_) return false;
  if (o.this_->kind() == Kind::Random || o.this_->kind() == Kind::Rand) return false;
  return *o.nulls_first == o.desc;
}

namespace {

// A constant (a negative number too, which as a sort key MySQL would read as a position) or a
// star: its name stays the key.
bool is_plain_item(const Expression& e) {
  const Kind k = e.kind();
  if (k == Kind::Neg && e.as<ast::UnaryOp>().this_) return is_plain_item(*e.as<ast::UnaryOp>().this_);
  return k == Kind::Literal || k == Kind::Boolean || k == Kind::Null || k == Kind::Star;
}

const ExprPtr& through_alias(const ExprPtr& e) {
  if (e->kind() == Kind::Alias && e->as<ast::Alias>().this_) return e->as<ast::Alias>().this_;
  return e;
}

bool function_named(const Expression& e, std::string_view name) {
  return e.kind() == Kind::Function && ascii_iequals(e.as<ast::Function>().name, name);
}

bool is_cube_or_rollup(const Expression& e) {
  return e.kind() == Kind::Cube || e.kind() == Kind::Rollup || function_named(e, "cube") || function_named(e, "rollup");
}

bool is_grouping_construct(const Expression& e) {
  if (e.kind() == Kind::Cube || e.kind() == Kind::Rollup) return true;
  if (e.kind() == Kind::GroupingSets) return e.as<ast::GroupingSets>().expressions.size() > 1;
  if (function_named(e, "cube") || function_named(e, "rollup")) return !e.as<ast::Function>().args.empty();
  if (function_named(e, "grouping sets")) {
    const auto& args = e.as<ast::Function>().args;
    return args.size() > 1 || (args.size() == 1 && args[0] && is_cube_or_rollup(*args[0]));
  }
  return false;
}

// Fabric rejects GROUPING() keys when the query groups without a grouping construct.
bool drops_grouping_keys(const Generator& g, const ast::Select& s) {
  if (!g.target_is(D::Fabric) || !s.group_by) return false;
  for (const ExprPtr& e : s.group_by->expressions)
    if (e && is_grouping_construct(*e)) return false;
  return true;
}

bool is_grouping_key(const Expression& e) {
  const Expression* cur = &e;
  while (cur->kind() == Kind::Paren && cur->as<ast::Paren>().this_) cur = cur->as<ast::Paren>().this_.get();
  return cur->kind() == Kind::Grouping || cur->kind() == Kind::GroupingId || function_named(*cur, "grouping") ||
         function_named(*cur, "grouping_id");
}

// SELECT * FROM (subquery): output i of the subquery, as an unqualified column.
ExprPtr star_over_subquery_output(const ast::Select& s, std::size_t i) {
  if (s.expressions.size() != 1 || !s.expressions[0] || s.expressions[0]->kind() != Kind::Star) return nullptr;
  if (!s.from || s.from->expressions.size() != 1 || !s.from->expressions[0]) return nullptr;
  const Expression& source = *s.from->expressions[0];
  if (source.kind() != Kind::Subquery) return nullptr;
  const auto& sub = source.as<ast::Subquery>();
  if (i < sub.column_aliases.size()) return make_column_node(sub.column_aliases[i]);
  if (!sub.this_) return nullptr;
  auto name = query_output_name(*sub.this_, i);
  return name ? make_column_node(std::move(*name)) : nullptr;
}


// The table a bare column of the only FROM source belongs to.
std::optional<ast::Identifier> sole_source_name(const ast::Select& s) {
  if (!s.joins.empty() || !s.from || s.from->expressions.size() != 1 || !s.from->expressions[0]) return std::nullopt;
  const Expression& source = *s.from->expressions[0];
  if (source.kind() == Kind::Table) {
    const auto& t = source.as<ast::TableRef>();
    return t.alias ? *t.alias : t.name;
  }
  if (source.kind() == Kind::Subquery) return source.as<ast::Subquery>().alias.to_optional();
  return std::nullopt;
}

// Whether some output of the list is named `name`: a bare column of that name in a sort key
// would mean that output in MySQL, whose ORDER BY looks at output names first.
bool names_some_output(const ast::Select& s, const ast::Identifier& name) {
  return std::ranges::any_of(s.expressions, [&](const ExprPtr& item) {
    const auto output = item ? select_item_output_name(*item) : std::nullopt;
    return output && item->kind() == Kind::Alias && identifiers_equal(*output, name);
  });
}

ExprPtr positional_replacement(const ast::Select& s, std::uint64_t n) {
  const std::uint64_t i = n - 1;
  if (i < s.expressions.size() && s.expressions[i]) {
    const ExprPtr& item = through_alias(s.expressions[i]);
    if (item->kind() == Kind::Column && !item->as<ast::Column>().table &&
        names_some_output(s, item->as<ast::Column>().name)) {
      // SELECT a AS b, b AS a ... ORDER BY 1 sorts by the column a: qualified, or left as a position.
      auto table = sole_source_name(s);
      if (!table) return nullptr;
      ast::Column qualified = item->as<ast::Column>();
      qualified.table = std::move(*table);
      return traversal::uncommented_copy(*ast::make_node(Kind::Column, std::move(qualified)));
    }
    // The select item keeps its comments; the key repeats it without them.
    if (!is_plain_item(*item)) return traversal::uncommented_copy(*item);
  }
  return star_over_subquery_output(s, i);
}

// A bare name that stands for one output: a column output qualified by its table, any other
// expression itself (the leading CASE key cannot name an output alias, nor an aggregate's).
ExprPtr output_name_replacement(const ast::Select& s, const ast::Column& key) {
  const ExprPtr* common = nullptr;
  for (const ExprPtr& item : s.expressions) {
    if (!item) continue;
    const auto name = select_item_output_name(*item);
    if (!name || !identifiers_equal(*name, key.name)) continue;
    const ExprPtr& candidate = through_alias(item);
    if (is_plain_item(*candidate)) continue;
    if (common && !same_structure(**common, *candidate)) return nullptr;
    common = &candidate;
  }
  if (!common) return nullptr;
  if ((*common)->kind() != Kind::Column) return traversal::uncommented_copy(**common);
  const auto& column = (*common)->as<ast::Column>();
  if (!identifiers_equal(column.name, key.name)) return nullptr;
  ast::Column qualified = key;
  if (column.table) qualified.table = column.table;
  else if (auto table = sole_source_name(s)) qualified.table = std::move(*table);
  else return nullptr;
  return ast::make_node(Kind::Column, std::move(qualified));
}

ExprPtr emulated_key_replacement(const ast::Select& s, const Expression& key) {
  if (auto n = position_number(key)) return *n >= 1 ? positional_replacement(s, *n) : nullptr;
  if (key.kind() == Kind::Column && !key.as<ast::Column>().table)
    return output_name_replacement(s, key.as<ast::Column>());
  return nullptr;
}

}  // namespace

std::optional<ast::Select> prepare_tsql_order_by(const Generator& g, const ast::Select& s) {
  if (!g.target_in(kNullOrderingEmulated) || g.cfg().supports_null_ordering || !s.order_by)
    return std::nullopt;
  const bool drop_grouping = drops_grouping_keys(g, s);
  // Decided before anything is copied: a key's subtree may hold nested queries of its own,
  // and copying the query at every level whose keys all stay made deep nesting quadratic.
  const std::vector<ast::Ordered>& originals = s.order_by->expressions;
  std::vector<ExprPtr> replacements(originals.size());
  std::vector<bool> dropped(originals.size(), false);
  bool changed = false;
  for (std::size_t i = 0; i < originals.size(); ++i) {
    const ast::Ordered& item = originals[i];
    if (needs_null_ordering_emulation(item)) {
      // A key that only holds comments is replaced as the key it holds, and keeps them.
      const Expression& key = without_comments(*item.this_);
      ExprPtr replacement = emulated_key_replacement(s, key);
      if (replacement && !same_structure(*replacement, key))
        replacements[i] = with_comment_holders_of(*item.this_, std::move(replacement));
    }
    const ExprPtr& key = replacements[i] ? replacements[i] : item.this_;
    dropped[i] = drop_grouping && key && is_grouping_key(*key);
    changed = changed || replacements[i] || dropped[i];
  }
  if (!changed) return std::nullopt;
  ast::Select copy = s;
  std::vector<ast::Ordered> items;
  for (std::size_t i = 0; i < originals.size(); ++i) {
    if (dropped[i]) continue;
    ast::Ordered& item = copy.order_by->expressions[i];
    if (replacements[i]) item.this_ = std::move(replacements[i]);
    items.push_back(std::move(item));
  }
  if (items.empty()) {
    copy.order_by.reset();
  } else {
    copy.order_by->expressions = std::move(items);
  }
  return copy;
}

namespace {

bool emulation_applies(const ast::Select& s) {
  return s.order_by && !s.order_by->siblings && !s.distinct_on && !s.distribute_by && !s.cluster_by && !s.sort_by &&
         !s.limit && !s.offset && !s.limit_by && !s.fetch && !s.top && !s.settings && !s.format && !s.kind &&
         !s.hint && !s.into && !s.option && !s.exclude && s.locks.empty() && s.for_xml.empty() && s.for_json.empty() &&
         s.operation_modifiers.empty();
}

bool names_output(const Expression& key, const ast::Identifier& name) {
  if (key.kind() == Kind::Identifier) return identifiers_equal(key.as<ast::Identifier>(), name);
  if (key.kind() == Kind::Column && !key.as<ast::Column>().table) return identifiers_equal(key.as<ast::Column>().name, name);
  return false;
}

// The select-list expression a sort key refers to.
const ExprPtr* matching_output(const ast::Select& s, const Expression& key) {
  for (const ExprPtr& item : s.expressions) {
    if (!item) continue;
    if (item->kind() == Kind::Alias) {
      const auto& a = item->as<ast::Alias>();
      if (!a.this_) continue;
      if (names_output(key, a.alias) || same_structure(*a.this_, key)) return &a.this_;
      continue;
    }
    if (same_structure(*item, key)) return &item;
    if (auto name = select_item_output_name(*item); name && names_output(key, *name)) return &item;
  }
  return nullptr;
}

ast::Ordered key_item(std::string name, bool desc, bool explicit_asc) {
  ast::Ordered o;
  o.this_ = make_column_node(ast::Identifier{std::move(name), false, {}, {}});
  o.desc = desc;
  o.explicit_asc = explicit_asc;
  return o;
}

}  // namespace

std::optional<ast::Select> generate_select_order_emulation(const ast::Select& s) {
  if (!emulation_applies(s)) return std::nullopt;
  std::vector<ast::Identifier> outputs;
  std::vector<std::string> used;
  for (const ExprPtr& item : s.expressions) {
    auto name = item ? select_item_output_name(*item) : std::nullopt;
    if (!name) return std::nullopt;
    used.push_back(name->name);
    outputs.push_back(std::move(*name));
  }
  ast::Select inner = s;
  inner.order_by.reset();
  ast::Select outer;
  outer.with = std::exchange(inner.with, std::nullopt);
  outer.leading_comments = std::exchange(inner.leading_comments, {});
  outer.post_select_comments = std::exchange(inner.post_select_comments, {});
  ast::OrderBy order;
  order.comments = s.order_by->comments;
  const auto& keys = s.order_by->expressions;
  for (std::size_t k = 0; k < keys.size(); ++k) {
    const ast::Ordered& o = keys[k];
    if (o.with_fill || s.expressions.empty() || !o.this_) return std::nullopt;
    const ExprPtr* match = matching_output(s, *o.this_);
    if (!match) return std::nullopt;
    if (needs_null_ordering_emulation(o)) {
      std::string name = unique_alias_name("_trelvane_order_null", k, used);
      inner.expressions.push_back(make_alias_node(make_null_test_case(traversal::uncommented_copy(**match), "1", "0"),
                                                  ast::Identifier{name, false, {}, {}}));
      order.expressions.push_back(key_item(std::move(name), *o.nulls_first, false));
    }
    std::string name = unique_alias_name("_trelvane_order_key", k, used);
    // The output keeps its comments; the keys repeat it without them.
    inner.expressions.push_back(make_alias_node(traversal::uncommented_copy(**match), ast::Identifier{name, false, {}, {}}));
    order.expressions.push_back(key_item(std::move(name), o.desc, o.explicit_asc));
  }
  for (ast::Identifier& name : outputs) outer.expressions.push_back(make_column_node(std::move(name)));
  outer.from = ast::From{};
  outer.from->expressions.push_back(
      make_aliased_subquery(ast::make_node(Kind::Select, std::move(inner)), ast::Identifier{"_trelvane_distinct_order", false, {}, {}}));
  outer.order_by = std::move(order);
  return outer;
}

}  // namespace trelvane::gen
