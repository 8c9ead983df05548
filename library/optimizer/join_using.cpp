/*
 * Turns USING and NATURAL joins into ON conditions while walking a SELECT's joins from left to
 * right. A map from normalized column name to the first source that has it, and a list of the same
 * columns in order, grow as the walk goes on, so a join is matched against the sources before it.
 * They supply the left operands of the equalities and the common columns of a NATURAL join. From a
 * source with unknown columns on, NATURAL joins stay as written, while USING joins are still
 * handled.
 */
#include "optimizer/join_using.h"

#include <algorithm>
#include <array>


namespace trelvane::optimizer {
namespace {

using K = ast::Kind;
using JK = ast::JoinKind;

struct NaturalKind {
  JK natural;
  JK plain;
};
constexpr std::array kNaturalKinds = {NaturalKind{JK::Natural, JK::Inner}, NaturalKind{JK::NaturalLeft, JK::Left},
                                      NaturalKind{JK::NaturalRight, JK::Right}, NaturalKind{JK::NaturalFull, JK::Full}};

// After these the shared column may come from the right side only.
constexpr std::array kRightPreservingJoins = {JK::Right, JK::Full, JK::Outer, JK::NaturalRight, JK::NaturalFull};

template <std::size_t N>
bool one_of(JK kind, const std::array<JK, N>& kinds) {
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// None also tells callers that the join is not NATURAL.
std::optional<JK> plain_kind_of_natural(JK kind) {
  for (const NaturalKind& entry : kNaturalKinds)
    if (entry.natural == kind) return entry.plain;
  return std::nullopt;
}

ast::ExprPtr binary(K kind, ast::ExprPtr left, ast::ExprPtr right) {
  ast::BinaryOp op;
  op.left = std::move(left);
  op.right = std::move(right);
  return ast::make_node(kind, std::move(op));
}

// Compares names without their quoting; the first spelling stays.
void append_once(std::vector<ast::Identifier>& list, const ast::Identifier& name) {
  if (std::none_of(list.begin(), list.end(), [&](const ast::Identifier& id) { return id.name == name.name; }))
    list.push_back(name);
}

// The join's columns are known: a non-empty list with no star.
bool join_columns_known(const std::string& source, semantic::Resolver& resolver, const std::string& star) {
  auto columns = resolver.get_source_columns(source);
  if (!columns || columns->empty()) return false;
  return std::none_of(columns->begin(), columns->end(), [&](const std::string& c) { return resolver.column_form(c) == star; });
}

// The common columns of a NATURAL join, in the order the earlier sources list them.
std::vector<ast::Identifier> natural_columns(const std::string& source, const std::vector<ast::Identifier>& ordered,
                                             semantic::Resolver& resolver) {
  auto columns = resolver.get_source_columns(source);
  if (!columns) return {};
  TextSet own;
  for (const std::string& c : *columns) own.insert(resolver.column_form(c));
  std::vector<ast::Identifier> common;
  // Walks the earlier sources' list, not this source's: for a(x, y) and b(y, x) the result is x,
  // y.
  for (const ast::Identifier& c : ordered)
    if (own.contains(resolver.column_form(c.name))) common.push_back(c);
  return common;
}

}  // namespace

bool merge_source_columns(const std::string& source, TextMap<std::string>& join_columns,
                          std::vector<ast::Identifier>& ordered, semantic::Resolver& resolver) {
  auto columns = resolver.source_columns(source);
  if (!columns) return false;
  // The first source keeps a name: after a(id), b(id) leaves id with a, and merging a source again
  // adds nothing. Columns go in even when the result is false, so the map may hold a star.
  for (const semantic::SourceColumn& c : **columns)
    if (join_columns.try_emplace(resolver.column_form(c.name), source).second)
      ordered.push_back(source_column_identifier(c, resolver));
  return !(*columns)->empty() && std::none_of((*columns)->begin(), (*columns)->end(), [](const semantic::SourceColumn& c) {
    return c.name.empty() || c.name == "*";
  });
}

std::vector<ast::Identifier> sources_providing_column(const std::vector<std::string>& sources,
                                                      semantic::Resolver& resolver, std::string_view normalized_column) {
  std::vector<ast::Identifier> found;
  for (const std::string& source : sources) {
    auto columns = resolver.get_source_columns(source);
    // A source whose columns are unknown is passed over.
    if (columns && std::any_of(columns->begin(), columns->end(),
                               [&](const std::string& c) { return resolver.column_form(c) == normalized_column; }))
      found.push_back(source_identifier(resolver.scope(), source));
  }
  return found;
}

UsingTables rewrite_join_using(ast::Select& select, semantic::Resolver& resolver, bool rewrite_joins) {
  UsingTables using_tables;
  // Only USING and NATURAL joins change: without one, no source's columns need reading.
  if (std::none_of(select.joins.begin(), select.joins.end(),
                   [](const ast::Join& j) { return !j.using_.empty() || plain_kind_of_natural(j.kind); }))
    return using_tables;
  TextSet join_names;
  for (const ast::Join& join : select.joins)
    if (auto name = join.this_ ? from_item_source_name(*join.this_) : std::nullopt) join_names.insert(std::move(*name));
  if (join_names.empty()) return using_tables;

  std::vector<std::string> sources;
  for (std::string& name : selected_source_names(select))
    if (!join_names.contains(name)) sources.push_back(std::move(name));
  TextMap<std::string> join_columns;
  std::vector<ast::Identifier> ordered;
  bool all_known = true;
  // The call stands before && so that sources after an unknown one are still merged.
  for (const std::string& name : sources) all_known = merge_source_columns(name, join_columns, ordered, resolver) && all_known;

  const std::string star = resolver.column_form("*");
  bool right_side_kept = false;  // an earlier RIGHT or FULL join keeps rows only its right side has
  for (std::size_t i = 0; i < select.joins.size(); ++i) {
    ast::Join& join = select.joins[i];
    std::string left;
    // The previous join's table enters the map only now, which keeps the current join's own
    // columns out of the lookup below. At the first join this repeats the last FROM source,
    // without effect.
    if (!sources.empty() && !sources.back().empty()) {
      left = sources.back();
      all_known = merge_source_columns(left, join_columns, ordered, resolver) && all_known;
    }
    const std::string jt = join.this_ ? from_item_source_name(*join.this_).value_or("") : "";
    sources.push_back(jt);
    const bool known = join_columns_known(jt, resolver, star);

    std::vector<ast::Identifier> names = join.using_;
    JK kind = join.kind;
    // Both sides must be fully known: a common column left out would change which rows match.
    if (const std::optional<JK> plain = plain_kind_of_natural(join.kind);
        plain && names.empty() && all_known && !join_columns.empty() && !join_columns.contains(star) && known) {
      names = natural_columns(jt, ordered, resolver);
      // With no common column the join keeps its NATURAL kind and is not rewritten.
      if (!names.empty()) kind = *plain;
    }

    if (!names.empty()) {
      const bool semi_or_anti = is_semi_or_anti_join(kind);
      // One qualified left column is enough for the first join, or for a single column while no
      // earlier join can leave the left side null. Otherwise the value may sit in any earlier
      // provider: in a FULL JOIN b USING (id) JOIN c USING (id), the second condition is
      // COALESCE(a.id, b.id) = c.id.
      const bool simple = i == 0 || (names.size() == 1 && !right_side_kept);
      // Leaves out the joined table itself, which was just pushed.
      const std::vector<std::string> earlier(sources.begin(), sources.end() - 1);
      const ast::Identifier right = source_identifier(resolver.scope(), jt);
      ast::ExprPtr condition;
      for (const ast::Identifier& u : names) {
        const std::string n = resolver.column_form(u.name);
        auto first = join_columns.find(n);
        // A column no known source lists is taken from the nearest source on the left.
        const ast::Identifier table = source_identifier(resolver.scope(), first != join_columns.end() ? first->second : left);
        ast::ExprPtr left_operand;
        if (!simple) {
          std::vector<ast::Identifier> providers = sources_providing_column(earlier, resolver, n);
          if (providers.size() >= 2) left_operand = coalesce_qualified_columns(u, providers);
        }
        if (!left_operand) left_operand = qualified_column(table, u);
        ast::ExprPtr equality = binary(K::Eq, std::move(left_operand), qualified_column(right, u));
        condition = condition ? binary(K::And, std::move(condition), std::move(equality)) : std::move(equality);
        // A semi or anti join does not output its right side, so its columns are not shared with
        // later clauses.
        if (!semi_or_anti) {
          std::vector<ast::Identifier>& tables = using_tables[n];
          append_once(tables, table);
          append_once(tables, right);
        }
      }
      if (rewrite_joins) {
        join.kind = kind;
        join.on = std::move(condition);
        join.using_.clear();
      }
    }
    // Set after the condition is built, since a RIGHT or FULL join affects only the joins that
    // follow. The kind tested is the plain one if the NATURAL join was expanded; the list holds
    // both forms.
    right_side_kept = right_side_kept || one_of(kind, kRightPreservingJoins);
    all_known = all_known && known;
  }
  return using_tables;
}

}  // namespace trelvane::optimizer
