// String aggregation between its dialect forms, COUNT(DISTINCT (a, b)) and the folding of
// FILTER clauses into the argument for a target without FILTER.
#include "core/compound_builders.h"
#include "core/dialect_families.h"
#include "core/dialect_type.h"
#include "core/kind_set.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "normalization/aggregates/aggregate_builders.h"
#include "normalization/aggregates/aggregate_rules.h"
#include "normalization/functions/builders.h"

namespace trelvane::normalization::aggregates {

using namespace ast;
using D = DialectType;

namespace {

// Rewrites string aggregates into the form a target dialect can run, and folds aggregate
// conditions and tuple counts into their arguments. Each entry point takes ownership of one node,
// checks its kind and gives back either that node, changed or not, or a new one built from its
// moved children. STRING_AGG, LISTAGG and WITHIN GROUP share one entry and GROUP_CONCAT has its
// own; both end in the same small builders, which differ in the record they fill. Results also
// carry errors, so a construct the target cannot keep may stop the translation. The walk reaches
// inner nodes first, so a WITHIN GROUP has to recognise aggregates that were already rewritten
// beneath it.
constexpr DialectSet kGroupConcatTargets{D::MySQL, D::Doris, D::StarRocks, D::SingleStore};

// LISTAGG's overflow clause has no counterpart in the other forms.
bool listagg_carried(const ListAggFunc& l) { return l.this_ && !l.on_overflow && !l.max_length; }

// LISTAGG without a delimiter joins with nothing between the values.
ExprPtr listagg_separator(const ListAggFunc& l) {
  return l.separator ? copy_node(*l.separator) : make_string_literal("");
}

// The value, separator and DISTINCT of the aggregate under a WITHIN GROUP.
struct StringAggParts {
  ExprPtr value;
  ExprPtr separator;
  bool distinct = false;
};

// Everything is copied out of the inner aggregate, never moved, so a caller that gets nothing back
// can still return its tree whole. Nothing is returned for a form not recognised here.
std::optional<StringAggParts> string_agg_parts(const Expression& inner) {
  auto from_args = [](const std::vector<ExprPtr>& args, bool distinct) -> std::optional<StringAggParts> {
    // The separator is required in the call forms: STRING_AGG(x) is not taken apart, while
    // STRING_AGG(x, ',') gives x and ','.
    if (args.size() < 2) return std::nullopt;
    return StringAggParts{copy_node(*args[0]), copy_node(*args[1]), distinct};
  };
  if (inner.kind() == Kind::Function && ascii_iequals(inner.as<Function>().name, "STRING_AGG"))
    return from_args(inner.as<Function>().args, false);
  if (inner.kind() == Kind::AggregateFunction && ascii_iequals(inner.as<AggregateFunction>().name, "STRING_AGG"))
    return from_args(inner.as<AggregateFunction>().args, inner.as<AggregateFunction>().distinct);
  // The separator is tested before the copy below dereferences it; a record without one falls
  // through to the empty result.
  if (inner.kind() == Kind::StringAgg && inner.as<StringAggFunc>().separator) {
    const auto& s = inner.as<StringAggFunc>();
    return StringAggParts{copy_node(*s.this_), copy_node(*s.separator), s.distinct};
  }
  // The walk rewrites the inner STRING_AGG first: for a GROUP_CONCAT target it already is one.
  if (inner.kind() == Kind::GroupConcat && inner.as<GroupConcatFunc>().separator) {
    const auto& g = inner.as<GroupConcatFunc>();
    return StringAggParts{copy_node(*g.this_), copy_node(*g.separator), g.distinct};
  }
  // Unlike the other forms, a LISTAGG may lack a delimiter and still be split, because
  // listagg_separator supplies one.
  if (inner.kind() == Kind::ListAgg && listagg_carried(inner.as<ListAggFunc>())) {
    const auto& l = inner.as<ListAggFunc>();
    return StringAggParts{copy_node(*l.this_), listagg_separator(l), l.distinct};
  }
  return std::nullopt;
}

// One string aggregation node of the given record type and kind.
template <class Record>
ExprPtr string_aggregation(Kind kind, ExprPtr value, ExprPtr separator, std::optional<std::vector<Ordered>> keys,
                           bool distinct, ExprPtr filter) {
  // Record must be the type stored under the given kind, since later readers pick the record by
  // the kind. The template relies on the five members set here having the same names in each
  // record.
  Record r;
  r.this_ = std::move(value);
  r.separator = std::move(separator);
  r.order_by = std::move(keys);
  r.distinct = distinct;
  r.filter = std::move(filter);
  return make_node(kind, std::move(r));
}

// NULL values are skipped, so where a key that is the value itself puts NULLs does not matter.
ExprPtr group_concat(ExprPtr value, ExprPtr separator, std::optional<std::vector<Ordered>> keys, bool distinct,
                     ExprPtr filter) {
  // The keys are compared with the value before the value is moved away below. In GROUP_CONCAT(x
  // ORDER BY x NULLS LAST, y NULLS LAST) the key x loses its NULLS setting and y keeps it, as the
  // order of NULLs in y still decides where values of x land.
  if (keys && value)
    for (Ordered& key : *keys)
      if (key.this_ && *key.this_ == *value) key.nulls_first.reset();
  return string_aggregation<GroupConcatFunc>(Kind::GroupConcat, std::move(value), std::move(separator),
                                             std::move(keys), distinct, std::move(filter));
}

ExprPtr string_agg(ExprPtr value, ExprPtr separator, std::optional<std::vector<Ordered>> keys, bool distinct,
                   ExprPtr filter) {
  return string_aggregation<StringAggFunc>(Kind::StringAgg, std::move(value), std::move(separator), std::move(keys),
                                           distinct, std::move(filter));
}

ExprPtr list_agg(ExprPtr value, ExprPtr separator, std::optional<std::vector<Ordered>> keys, bool distinct,
                 ExprPtr filter) {
  return string_aggregation<ListAggFunc>(Kind::ListAgg, std::move(value), std::move(separator), std::move(keys),
                                         distinct, std::move(filter));
}

// Snowflake's LISTAGG joins no values (none, or only NULLs) into ''; the others give NULL.
Rewrite or_empty_text(Rewrite joined, const Ctx& context) {
  // An error passes through untouched. The COALESCE built here, with the aggregate first and a
  // text literal second, is the shape is_text_aggregation_or_empty looks for, so the two must
  // change together.
  if (!joined || context.source != D::Snowflake || context.target == D::Snowflake) return joined;
  VarArgFunc coalesce;
  coalesce.expressions.push_back(std::move(*joined));
  coalesce.expressions.push_back(make_string_literal(""));
  return make_node(Kind::Coalesce, std::move(coalesce));
}

// SQLite's GROUP_CONCAT takes no ORDER BY: the values are joined in whatever order it reads them.
Result<void> check_dropped_order(const std::optional<std::vector<Ordered>>& keys, const Ctx& context) {
  // With no keys there is nothing to lose and nothing is noted. Otherwise the caller must test the
  // result: on success it goes on without the order, on an error it has to stop.
  if (!keys || keys->empty()) return {};
  return note_unkept(context, "an ordered string aggregation");
}

// Expects the parts to have been copied out already, and takes just the sort keys from the WITHIN
// GROUP itself. Whether the wrapper survives depends on the target.
Rewrite within_group_joined(ExprPtr node, StringAggParts parts, const Ctx& context) {
  const D target = context.target;
  auto& w = node->as<WithinGroup>();
  if (kGroupConcatTargets.contains(target))
    return group_concat(std::move(parts.value), std::move(parts.separator), std::move(w.order_by), parts.distinct,
                        nullptr);
  if (target == D::SQLite) {
    if (auto noted = check_dropped_order(w.order_by, context); !noted) return std::unexpected(noted.error());
    return group_concat(std::move(parts.value), std::move(parts.separator), std::nullopt, parts.distinct, nullptr);
  }
  // These targets write the order in WITHIN GROUP, so the wrapper and its keys stay and the
  // aggregate inside is replaced. It gets no keys of its own, or the order would be written twice.
  if (target == D::TSQL || target == D::Fabric) {
    w.this_ = string_agg(std::move(parts.value), std::move(parts.separator), std::nullopt, parts.distinct, nullptr);
    return node;
  }
  // The wrapper is dropped and its keys go inside: STRING_AGG(x, ',') WITHIN GROUP (ORDER BY y)
  // becomes STRING_AGG(x, ',' ORDER BY y).
  return string_agg(std::move(parts.value), std::move(parts.separator), std::move(w.order_by), parts.distinct,
                    nullptr);
}

// A node whose inner aggregate cannot be taken apart is returned as it came.
Rewrite within_group_string_agg(ExprPtr node, const Ctx& context) {
  auto& w = node->as<WithinGroup>();
  if (!w.this_) return node;
  // The aggregate below has been given its '' already; it is given it again around the whole.
  if (is_text_aggregation_or_empty(*w.this_)) {
    auto parts = string_agg_parts(*w.this_->as<VarArgFunc>().expressions.front());
    if (!parts) return node;
    // The inner COALESCE is discarded because WITHIN GROUP has to apply to the aggregate directly.
    // This is possible as the parts are copies and hold nothing of the old subtree.
    w.this_ = nullptr;
    return or_empty_text(within_group_joined(std::move(node), std::move(*parts), context), context);
  }
  auto parts = string_agg_parts(*w.this_);
  if (!parts) return node;
  // A LISTAGG rebuilt under its WITHIN GROUP (PostgreSQL's DISTINCT) is given its '' here.
  if (w.this_->kind() == Kind::ListAgg)
    return or_empty_text(within_group_joined(std::move(node), std::move(*parts), context), context);
  return within_group_joined(std::move(node), std::move(*parts), context);
}

// Also serves list_agg_node, which builds a STRING_AGG first and sends it here. Targets not named
// below keep the node as it is.
Rewrite string_agg_node(ExprPtr node, const Ctx& context) {
  const D target = context.target;
  auto& s = node->as<StringAggFunc>();
  if (kGroupConcatTargets.contains(target))
    return group_concat(std::move(s.this_), std::move(s.separator), std::move(s.order_by), s.distinct,
                        std::move(s.filter));
  if (target == D::Spark || target == D::Databricks)
    return list_agg(std::move(s.this_), std::move(s.separator), std::move(s.order_by), s.distinct, nullptr);
  if (target == D::SQLite) {
    if (auto noted = check_dropped_order(s.order_by, context); !noted) return std::unexpected(noted.error());
    return group_concat(std::move(s.this_), std::move(s.separator), std::nullopt, s.distinct, std::move(s.filter));
  }
  return node;
}

// LISTAGG read as a plain aggregate: the STRING_AGG or GROUP_CONCAT of the target.
Rewrite list_agg_node(ExprPtr node, const Ctx& context) {
  auto& l = node->as<ListAggFunc>();
  if (!listagg_carried(l)) return node;
  // DuckDB's LISTAGG joins with a comma unless told otherwise.
  ExprPtr separator = !l.separator && context.source == D::DuckDB ? make_string_literal(",") : listagg_separator(l);
  // The LISTAGG is turned into a STRING_AGG whatever the target, so the GROUP_CONCAT forms and the
  // check for a dropped order stay in string_agg_node alone.
  ExprPtr joined =
      string_agg(std::move(l.this_), std::move(separator), std::move(l.order_by), l.distinct, std::move(l.filter));
  if (kGroupConcatTargets.contains(context.target) || context.target == D::SQLite)
    return or_empty_text(string_agg_node(std::move(joined), context), context);
  return or_empty_text(std::move(joined), context);
}

// PostgreSQL sorts NULLs last when ascending; MySQL sorts them first.
void mysql_null_order(std::optional<std::vector<Ordered>>& keys) {
  // Fills in just the keys that state no NULL order: ORDER BY x becomes NULLS FIRST and ORDER BY x
  // DESC becomes NULLS LAST. An explicit choice is left alone.
  if (!keys) return;
  for (Ordered& key : *keys)
    if (!key.nulls_first) key.nulls_first = !key.desc;
}

// Builds ARRAY_JOIN(ARRAY_AGG(...), separator). The filter, order and DISTINCT go to the
// ARRAY_AGG, since it is the aggregate that reads rows; the join sees one finished array.
ExprPtr array_join_of_array_agg(GroupConcatFunc& g, ExprPtr separator) {
  AggFunc a;
  a.this_ = concat_args_as_varchar(std::move(g.this_));
  a.filter = std::move(g.filter);
  if (g.order_by) a.order_by = std::move(*g.order_by);
  a.distinct = g.distinct;
  ArrayJoinFunc j;
  j.this_ = make_node(Kind::ArrayAgg, std::move(a));
  j.separator = std::move(separator);
  return make_node(Kind::ArrayJoin, std::move(j));
}

}  // namespace

// Matches by shape alone, whoever wrote the COALESCE. A true result promises a first argument that
// is present and is an aggregate, which within_group_string_agg relies on when it takes the front
// one.
bool is_text_aggregation_or_empty(const Expression& e) {
  if (e.kind() != Kind::Coalesce) return false;
  const auto& args = e.as<VarArgFunc>().expressions;
  constexpr KindSet kJoins{Kind::StringAgg, Kind::GroupConcat, Kind::ListAgg};
  return args.size() == 2 && args[0] && kJoins.contains(args[0]->kind()) && args[1] &&
         plain_string_literal_text(*args[1]) == "";
}

Rewrite string_agg_for_target(ExprPtr node, const Ctx& context) {
  if (node->kind() == Kind::WithinGroup) return within_group_string_agg(std::move(node), context);
  if (node->kind() == Kind::StringAgg) return string_agg_node(std::move(node), context);
  if (node->kind() == Kind::ListAgg) return list_agg_node(std::move(node), context);
  return node;
}

// Parts of the node are moved into the replacement, so past the switch the old node is a shell,
// except in the branches that return it.
Rewrite group_concat_for_target(ExprPtr node, const Ctx& context) {
  if (node->kind() != Kind::GroupConcat) return node;
  auto& g = node->as<GroupConcatFunc>();
  const D target = context.target;
  // Moves the separator out of the node, so it may run once per rewrite: a second call would find
  // none and give the default comma in place of the one written.
  auto separator = [&g] { return g.separator ? std::move(g.separator) : make_string_literal(","); };
  switch (target) {
    case D::PostgreSQL:
    case D::Snowflake:
    case D::DuckDB:
    case D::Hive:
    case D::Redshift:
    case D::ClickHouse:
      // Has to come before the keys are moved into the new aggregate below.
      if (target == D::PostgreSQL) mysql_null_order(g.order_by);
      // PostgreSQL's and Redshift's || join only texts.
      return string_agg(concat_to_pipe_chain(std::move(g.this_), target == D::PostgreSQL || target == D::Redshift), separator(), std::move(g.order_by), g.distinct,
                        std::move(g.filter));
    // The same function exists here, so the node stays and just has its default separator spelled
    // out.
    case D::MySQL:
    case D::StarRocks:
    case D::SingleStore: g.separator = separator(); return node;
    case D::SQLite:
      if (auto noted = check_dropped_order(g.order_by, context); !noted) return std::unexpected(noted.error());
      // The separator is passed on even when absent. SQLite joins with a comma by default, and it
      // accepts DISTINCT just with a single argument, so writing the default out would make
      // GROUP_CONCAT(DISTINCT x) fail.
      return group_concat(concat_to_pipe_chain(std::move(g.this_)), std::move(g.separator), std::nullopt, g.distinct,
                          std::move(g.filter));
    case D::Spark:
    case D::Databricks:
      return list_agg(std::move(g.this_), separator(), std::move(g.order_by), g.distinct, nullptr);
    case D::Trino:
      return list_agg(concat_args_as_varchar(std::move(g.this_)), separator(), std::move(g.order_by), g.distinct,
                      std::move(g.filter));
    case D::Presto: return array_join_of_array_agg(g, separator());
    case D::TSQL:
      // T-SQL's STRING_AGG has no DISTINCT: duplicates would be kept.
      if (g.distinct && context.strict)
        return std::unexpected(SqlError::unsupported("GROUP_CONCAT with DISTINCT", dialect_name_string(target)));
      // DISTINCT is always false here: outside strict mode the values 1, 1, 2 are joined as 1,1,2.
      return string_agg(concat_to_plus_chain(std::move(g.this_)), separator(), std::move(g.order_by), false,
                        std::move(g.filter));
    default: return node;
  }
}

Rewrite count_distinct_tuple_to_case(ExprPtr node, const Ctx&) {
  if (node->kind() != Kind::Count) return node;
  auto& c = node->as<CountFunc>();
  if (!c.this_ || c.this_->kind() != Kind::Tuple) return node;
  // COUNT(DISTINCT a, b) skips rows where any member is NULL; a tuple with a NULL member is
  // itself not NULL, so the members are tested one by one.
  CaseBranches whens;
  // Members are copied because the tuple itself becomes the ELSE value. (a, b) turns into CASE
  // WHEN a IS NULL THEN NULL WHEN b IS NULL THEN NULL ELSE (a, b) END, so a row (1, NULL) yields
  // NULL and is not counted.
  for (const ExprPtr& member : c.this_->as<Tuple>().expressions) {
    IsNull test;
    test.this_ = copy_node(*member);
    whens.emplace_back(make_node(Kind::IsNull, std::move(test)), make_null());
  }
  c.this_ = make_case(std::move(whens), std::move(c.this_));
  c.star = false;
  c.distinct = true;
  c.inferred_type.reset();
  return node;
}

namespace {

// Each kind listed must store its data in an AggFunc, because filter_to_iff reads the node as one
// on the strength of this set. COUNT has its own record and is handled apart.
constexpr KindSet kFoldedAggKinds{Kind::Sum,      Kind::Avg,       Kind::Min,    Kind::Max,        Kind::ArrayAgg,
                                  Kind::CountIf,  Kind::Stddev,    Kind::StddevPop, Kind::StddevSamp, Kind::Variance,
                                  Kind::VarPop,   Kind::VarSamp,   Kind::Median, Kind::Mode,       Kind::First,
                                  Kind::Last,     Kind::AnyValue,  Kind::ApproxDistinct};

// A condition that is false or NULL gives NULL, which the aggregate then skips: SUM(x) FILTER
// (WHERE x > 0) over 5 and -3 sums 5 and NULL, giving 5.
ExprPtr iff_or_null(ExprPtr condition, ExprPtr value) {
  return functions::fn("IFF", std::move(condition), std::move(value), make_null());
}

// ARRAY_AGG(x ORDER BY y) becomes ARRAY_AGG(x) WITHIN GROUP (ORDER BY y); without keys no wrapper
// is made.
ExprPtr within_group_of_ordered_array_agg(ExprPtr node) {
  auto& a = node->as<AggFunc>();
  if (a.order_by.empty()) return node;
  WithinGroup w;
  w.order_by = std::move(a.order_by);
  // A moved-from vector need not be empty, and leftover keys would be written inside the call as
  // well.
  a.order_by.clear();
  w.this_ = std::move(node);
  return make_node(Kind::WithinGroup, std::move(w));
}

// A star has no value to wrap, so COUNT(*) FILTER (WHERE c) becomes COUNT_IF(c). The star may be a
// flag or a node, and both are tested.
ExprPtr fold_count_filter(ExprPtr node, ExprPtr condition) {
  auto& c = node->as<CountFunc>();
  if (c.star || (c.this_ && c.this_->kind() == Kind::Star)) {
    AggFunc count_if;
    count_if.this_ = std::move(condition);
    // The comments inside COUNT(* /* c */) go with the condition that takes the star's place.
    if (c.this_ && c.this_->kind() == Kind::Star && !c.this_->as<Star>().trailing_comments.empty()) {
      Annotated held;
      held.this_ = std::move(count_if.this_);
      held.trailing_comments = std::move(c.this_->as<Star>().trailing_comments);
      count_if.this_ = make_node(Kind::Annotated, std::move(held));
    }
    return make_node(Kind::CountIf, std::move(count_if));
  }
  // Replacing just the argument keeps DISTINCT in force: COUNT(DISTINCT x) FILTER (WHERE c)
  // becomes COUNT(DISTINCT IFF(c, x, NULL)).
  if (c.this_) c.this_ = iff_or_null(std::move(condition), std::move(c.this_));
  return node;
}

}  // namespace

Rewrite filter_to_iff(ExprPtr node, const Ctx&) {
  const Kind kind = node->kind();
  const bool agg_func = kFoldedAggKinds.contains(kind);
  if (!agg_func && kind != Kind::AggregateFunction && kind != Kind::Count) return node;
  // The filter lives in a different record for each group of kinds; a pointer to it lets one piece
  // of code take it out and clear it, so the condition is not applied twice.
  ExprPtr* filter_slot = agg_func                           ? &node->as<AggFunc>().filter
                         : kind == Kind::AggregateFunction ? &node->as<AggregateFunction>().filter
                                                           : &node->as<CountFunc>().filter;
  ExprPtr condition = std::move(*filter_slot);
  *filter_slot = nullptr;
  if (condition) {
    if (condition->kind() == Kind::IsNull && condition->as<IsNull>().not_) condition->as<IsNull>().postfix_form = true;
    if (kind == Kind::Count) return fold_count_filter(std::move(node), std::move(condition));
    if (agg_func) {
      auto& a = node->as<AggFunc>();
      a.this_ = iff_or_null(std::move(condition), std::move(a.this_));
    } else if (auto& args = node->as<AggregateFunction>().args; !args.empty()) {
      // Just the first argument is made conditional. In STRING_AGG(x, ',') the separator must stay
      // a plain value, giving STRING_AGG(IFF(c, x, NULL), ',').
      args.front() = iff_or_null(std::move(condition), std::move(args.front()));
    }
  }
  // Done outside the filter test, so an ordered ARRAY_AGG is reshaped even when it had no FILTER.
  return kind == Kind::ArrayAgg ? within_group_of_ordered_array_agg(std::move(node)) : std::move(node);
}

}  // namespace trelvane::normalization::aggregates
