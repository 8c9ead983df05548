#include "transforms/flatten_joins.h"

#include <optional>
#include <string>
#include <vector>

#include "ast/ast_records.h"
#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "transforms/explode_joins.h"
#include "traversal/rewrite_walk.h"

namespace trelvane::transforms {
namespace {

using namespace ast;

// FLATTEN's output columns, the position and the element taking the generated names.
constexpr std::string_view kSeq = "seq", kKey = "key", kPath = "path", kIndex = "index", kThis = "this";

// The names one flattened array is joined under; every array shares the one position range.
struct ArrayNames {
  std::string alias, position, element;
};

ArrayNames names_of(std::size_t k) {
  if (k == 0) return {"_u_2", "pos_2", "entity"};
  const std::string n = std::to_string(k + 2);
  return {"_u_" + n, "pos_" + n, "entity_" + std::to_string(k + 1)};
}

constexpr std::string_view kRange = "_u", kRangePosition = "pos";

// The array a projection flattens: a LATERAL over FLATTEN (its INPUT argument, else the
// first), or an EXPLODE standing as the projection, which Snowflake has no call for.
const ExprPtr* flattened_input(const Lateral& lateral) {
  if (!lateral.this_ || !is_function_named(*lateral.this_, "FLATTEN")) return nullptr;
  const auto& args = lateral.this_->as<Function>().args;
  if (args.empty()) return nullptr;
  for (const ExprPtr& arg : args)
    if (arg->kind() == Kind::NamedArgument && ascii_iequals(arg->as<NamedArgument>().name.name, "INPUT"))
      return &arg->as<NamedArgument>().value_;
  return &args.front();
}

ExprPtr input_argument(ExprPtr value) {
  NamedArgument arg;
  arg.name = make_identifier("INPUT");
  arg.value_ = std::move(value);
  arg.separator = NamedArgSeparator::DArrow;
  return make_node(Kind::NamedArgument, std::move(arg));
}

ExprPtr table_of_flatten(ExprPtr input) {
  std::vector<ExprPtr> args;
  args.push_back(input_argument(std::move(input)));
  std::vector<ExprPtr> table;
  table.push_back(make_function_expr("FLATTEN", std::move(args)));
  return make_function_expr("TABLE", std::move(table));
}

ExprPtr array_size(const Expression& array) {
  UnaryFunc size;
  size.this_ = copy_node(array);
  return make_node(Kind::ArraySize, std::move(size));
}

ExprPtr last_position(const Expression& array) {
  return make_paren(make_binary(Kind::Sub, array_size(array), make_number_text("1")));
}

ExprPtr aliased_source(ExprPtr source, std::string_view alias, std::vector<std::string_view> columns) {
  Alias named;
  named.this_ = std::move(source);
  named.alias = make_identifier(std::string(alias));
  named.alias_explicit_as = true;
  for (std::string_view column : columns) named.column_aliases.push_back(make_identifier(std::string(column)));
  return make_node(Kind::Alias, std::move(named));
}

// IFF(_u.pos = <alias>.<position>, <alias>.<element>, NULL): an array shorter than the range
// gives NULL in the rows past its end.
ExprPtr matched_element(const ArrayNames& n) {
  IfFunc pick;
  pick.condition = make_binary(Kind::Eq, make_qualified_column(std::string(kRange), std::string(kRangePosition)),
                               make_qualified_column(n.alias, n.position));
  pick.true_value = make_qualified_column(n.alias, n.element);
  pick.false_value = make_null();
  pick.original_name = "IFF";
  return make_node(Kind::IfFunc, std::move(pick));
}

// Positions match, or past the array's end its last element repeats.
ExprPtr aligned(const Expression& array, const ArrayNames& n) {
  auto range = [] { return make_qualified_column(std::string(kRange), std::string(kRangePosition)); };
  auto own = [&] { return make_qualified_column(n.alias, n.position); };
  ExprPtr tail = make_binary(Kind::And, make_binary(Kind::Gt, range(), last_position(array)),
                             make_binary(Kind::Eq, own(), last_position(array)));
  return make_binary(Kind::Or, make_binary(Kind::Eq, range(), own()), make_paren(std::move(tail)));
}

// TABLE(FLATTEN(INPUT => ARRAY_GENERATE_RANGE(0, (GREATEST(ARRAY_SIZE(a), ...) - 1) + 1))):
// one position per element of the longest array.
ExprPtr position_range(const std::vector<ExprPtr>& arrays) {
  std::vector<ExprPtr> sizes;
  for (const ExprPtr& array : arrays) sizes.push_back(array_size(*array));
  ExprPtr last = make_paren(make_binary(Kind::Sub, make_function_expr("GREATEST", std::move(sizes)), make_number_text("1")));
  std::vector<ExprPtr> bounds;
  bounds.push_back(make_number_text("0"));
  bounds.push_back(make_binary(Kind::Add, std::move(last), make_number_text("1")));
  return aliased_source(table_of_flatten(make_function_expr("ARRAY_GENERATE_RANGE", std::move(bounds))), kRange,
                        {kSeq, kKey, kPath, kIndex, kRangePosition, kThis});
}

// One projection: its first flattened array recorded, each flatten in it picking the element
// of the array joined under `names`.
struct ProjectionWalk {
  ArrayNames names;
  std::optional<ExprPtr> recorded;

  ExprPtr lateral(ExprPtr node) {
    auto& lateral = node->as<Lateral>();
    const ExprPtr* input = flattened_input(lateral);
    if (!input) return node;
    if (!recorded) recorded = copy_node(**input);
    lateral.this_ = matched_element(names);
    if (lateral.column_aliases.empty())
      for (std::string_view column : {"SEQ", "KEY", "PATH", "INDEX", "VALUE", "THIS"})
        lateral.column_aliases.emplace_back(column);
    return node;
  }

  Result<ExprPtr> projection(ExprPtr item) {
    ExprPtr* slot = &item;
    if (item->kind() == Kind::Alias) slot = &item->as<Alias>().this_;
    if (*slot && (*slot)->kind() == Kind::Explode) {
      recorded = std::move((*slot)->as<UnaryFunc>().this_);
      // Spark names an exploded column col.
      *slot = matched_element(names);
      return slot == &item ? make_alias(std::move(item), "col") : std::move(item);
    }
    return traversal::walk(std::move(item),
                           [&](ExprPtr n) { return n->kind() == Kind::Lateral ? lateral(std::move(n)) : std::move(n); });
  }
};

}  // namespace

Result<ExprPtr> flatten_exploded_projections(ExprPtr statement) {
  if (statement->kind() != Kind::Select) return statement;
  // Only an EXPLODE item and a LATERAL in an item are flattened: the census spares the walks.
  if (!traversal::tree_may_hold(*statement, KindSet{Kind::Explode, Kind::Lateral})) return statement;
  Select& select = statement->as<Select>();
  std::vector<ExprPtr> arrays;
  for (ExprPtr& item : select.expressions) {
    ProjectionWalk walk{names_of(arrays.size()), std::nullopt};
    auto walked = walk.projection(std::move(item));
    if (!walked) return std::unexpected(walked.error());
    item = std::move(*walked);
    if (walk.recorded) arrays.push_back(std::move(*walk.recorded));
  }
  if (arrays.empty()) return statement;

  std::vector<ExprPtr> conditions;
  std::vector<Join> joins;
  joins.push_back(cross_join(position_range(arrays)));
  for (std::size_t k = 0; k < arrays.size(); ++k) {
    const ArrayNames n = names_of(k);
    joins.push_back(cross_join(aliased_source(table_of_flatten(copy_node(*arrays[k])), n.alias,
                                              {kSeq, kKey, kPath, n.position, n.element, kThis})));
    conditions.push_back(arrays.size() == 1 ? aligned(*arrays[k], n) : make_paren(aligned(*arrays[k], n)));
  }
  ExprPtr condition = make_chain(Kind::And, std::move(conditions));
  select.where_clause = select.where_clause
                            ? Where{make_binary(Kind::And, std::move(select.where_clause->this_), make_paren(std::move(condition)))}
                            : Where{std::move(condition)};
  if (select.from && !select.from->expressions.empty()) {
    for (Join& join : joins) select.joins.push_back(std::move(join));
  } else {
    // Without a source the range is the FROM item and the arrays join it.
    std::vector<ExprPtr> from;
    from.push_back(std::move(joins.front().this_));
    select.from = From{std::move(from)};
    for (std::size_t i = 1; i < joins.size(); ++i) select.joins.push_back(std::move(joins[i]));
  }
  return statement;
}

}  // namespace trelvane::transforms
