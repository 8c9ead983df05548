/*
 * Turns a VALUES list standing as a query into SELECT * from a subquery over that list, aliased _v
 * with named columns. The walk goes down through annotations and both branches of UNION, INTERSECT
 * and EXCEPT and stops at other nodes, so a VALUES inside an ordinary SELECT stays as it is. A
 * SELECT * that merely wraps VALUES under the alias _values is unwrapped and takes the same path.
 */
#include "normalization/values_sources.h"

#include <string>

#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/stack_growth.h"

namespace trelvane::normalization {
namespace {

using namespace ast;

template <class SetOperation>
void rewrite_branches(SetOperation& op) {
  if (op.left) op.left = rewrite_values_sources(std::move(op.left));
  if (op.right) op.right = rewrite_values_sources(std::move(op.right));
}

}  // namespace

bool is_values_wrapper_select(const Select& select) {
  if (!select.from || select.from->expressions.size() != 1) return false;
  const ExprPtr& source = select.from->expressions.front();
  if (source->kind() != Kind::Values) return false;
  const auto& alias = source->as<Values>().alias;
  if (!alias || alias->name != "_values") return false;
  // Equality with a bare SELECT * over the same source turns away a select holding anything more,
  // such as a WHERE, which unwrapping would drop.
  Select reference;
  reference.expressions.push_back(make_star());
  reference.from.emplace();
  reference.from->expressions.push_back(source);
  return select == reference;
}

ExprPtr values_to_select(Values values) {
  std::vector<Identifier> columns = std::move(values.column_aliases);
  values.column_aliases.clear();
  // Without given names the first row's width sets them: VALUES (1, 2), (3, 4) gets column1 and
  // column2, and an empty list gets none.
  if (columns.empty() && !values.expressions.empty())
    for (std::size_t i = 1; i <= values.expressions.front().expressions.size(); ++i)
      columns.push_back(make_identifier("column" + std::to_string(i)));
  values.alias.reset();
  Subquery source;
  source.this_ = make_node(Kind::Values, std::move(values));
  source.alias = make_identifier("_v");
  source.column_aliases = std::move(columns);
  return make_select_star_from(make_node(Kind::Subquery, std::move(source)));
}

ExprPtr rewrite_values_sources(ExprPtr e) {
  // A long chain of set operations nests deeply, and each level recurses through here.
  return with_stack_growth([&]() -> ExprPtr {
    switch (e->kind()) {
      case Kind::Annotated: {
        auto& inner = e->as<Annotated>().this_;
        if (inner) inner = rewrite_values_sources(std::move(inner));
        return std::move(e);
      }
      case Kind::Select: {
        auto& select = e->as<Select>();
        if (!is_values_wrapper_select(select)) return std::move(e);
        return values_to_select(std::move(select.from->expressions.front()->as<Values>()));
      }
      case Kind::Union: rewrite_branches(e->as<Union>()); return std::move(e);
      case Kind::Intersect: rewrite_branches(e->as<Intersect>()); return std::move(e);
      case Kind::Except: rewrite_branches(e->as<Except>()); return std::move(e);
      case Kind::Values: return values_to_select(std::move(e->as<Values>()));
      default: return std::move(e);
    }
  });
}

}  // namespace trelvane::normalization
