/*
 * Rewrites a string aggregate from one SQL form into another by taking it apart and building it
 * again. string_aggregate_in moves the fields of a GROUP_CONCAT, STRING_AGG or LISTAGG node into a
 * Parts, and build fits them to the StringAggStyle before it makes the new node. A WITHIN GROUP
 * takes another path: within_group expects the aggregate below it to be in the target form
 * already, so inner nodes must be rewritten before the node around them. Losses are reported
 * through note_unsupported while the rewrite goes on.
 */
#include "dialects/string_aggregates.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ast/ast_records.h"
#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "dialects/transform_notes.h"

namespace trelvane::dialects {

using ast::ExprPtr;
using ast::Kind;
using Form = StringAggStyle::Form;
using Order = std::optional<std::vector<ast::Ordered>>;

namespace {

// Holds what was moved out of a source node, which must not be used as an aggregate afterwards.
// The default separator is a view of a string literal, so it outlives every Parts.
struct Parts {
  ExprPtr value;
  ExprPtr separator;
  Order order_by;
  bool distinct = false;
  ExprPtr filter;
  ExprPtr limit;
  std::string_view default_separator;  // what the source reads when it names none
};

template <class Payload>
Parts parts_of(Payload& p, std::string_view default_separator) {
  Parts parts{std::move(p.this_), std::move(p.separator), std::move(p.order_by), p.distinct, std::move(p.filter),
              nullptr, default_separator};
  // A payload without a limit member skips this step at compile time, and its limit stays null.
  if constexpr (requires { p.limit; }) parts.limit = std::move(p.limit);
  return parts;
}

// Gives nullopt before anything is moved when the kind is not one of the three, so
// string_aggregate_in can still hand that node back whole.
std::optional<Parts> take_parts(ast::Expression& node) {
  switch (node.kind()) {
    case Kind::GroupConcat: return parts_of(node.as<ast::GroupConcatFunc>(), ",");
    case Kind::StringAgg: return parts_of(node.as<ast::StringAggFunc>(), ",");
    case Kind::ListAgg: {
      auto& list = node.as<ast::ListAggFunc>();
      if (list.on_overflow || list.max_length) note_unsupported("LISTAGG's overflow behavior");
      return parts_of(list, "");
    }
    default: return std::nullopt;
  }
}

std::string_view form_default_separator(Form form) { return form == Form::ListAgg ? "" : ","; }

// An engaged but empty list counts as no order, so it neither raises a note nor blocks a WITHIN
// GROUP order.
bool has_order(const Order& order) { return order && !order->empty(); }

bool is_comma(const ast::Expression& separator) {
  const auto text = plain_string_literal_text(separator);
  return text && *text == ",";
}

// The parts the style cannot hold, dropped and noted; the separator made explicit where the
// target would read another default.
void fit_to_style(Parts& parts, const StringAggStyle& style) {
  if (parts.limit && !style.limits) {
    note_unsupported("LIMIT in a string aggregation");
    parts.limit = nullptr;
  }
  if (has_order(parts.order_by) && !style.orders) {
    note_unsupported("an ordered string aggregation");
    parts.order_by.reset();
  }
  // Runs while the source's default is still known, since a null separator in the new node would
  // be read by the target's own rule. STRING_AGG(x) with separator_required becomes STRING_AGG(x,
  // ','). The two composed forms need it too, because there the separator is an ordinary argument.
  if (!parts.separator &&
      (style.separator_required || style.form == Form::ArrayJoin || style.form == Form::CollectConcat ||
       form_default_separator(style.form) != parts.default_separator))
    parts.separator = make_string_literal(std::string(parts.default_separator));
  // Must follow the step above, which may just have written the separator. In the SQLite style
  // GROUP_CONCAT(DISTINCT x, ',') loses its comma, which is the default anyway, while DISTINCT
  // with ';' keeps the separator and is noted.
  if (parts.distinct && parts.separator && !style.distinct_with_separator) {
    if (is_comma(*parts.separator))
      parts.separator = nullptr;
    else
      note_unsupported("DISTINCT string aggregation with a separator");
  }
}

template <class Payload>
ExprPtr aggregation_node(Kind kind, Parts parts) {
  Payload p;
  p.this_ = std::move(parts.value);
  p.separator = std::move(parts.separator);
  p.order_by = std::move(parts.order_by);
  p.distinct = parts.distinct;
  p.filter = std::move(parts.filter);
  // A limit is still present here only if the style takes one, as fit_to_style has dropped it
  // otherwise.
  if constexpr (requires { p.limit; }) p.limit = std::move(parts.limit);
  return make_node(kind, std::move(p));
}

// DISTINCT, the filter and the order go on the inner ARRAY_AGG, because they decide which values
// are collected and in what sequence. The join adds just the separator.
ExprPtr array_join_node(Parts parts) {
  ast::AggFunc array;
  array.this_ = std::move(parts.value);
  array.distinct = parts.distinct;
  array.filter = std::move(parts.filter);
  if (parts.order_by) array.order_by = std::move(*parts.order_by);
  ast::ArrayJoinFunc join;
  join.this_ = make_node(Kind::ArrayAgg, std::move(array));
  join.separator = std::move(parts.separator);
  return make_node(Kind::ArrayJoin, std::move(join));
}

// COLLECT_LIST skips NULLs, so a FILTER becomes a CASE that gives NULL for the rows it drops.
ExprPtr collect_concat_node(Parts parts) {
  // CONCAT_WS joins strings, so the value is cast before it is collected. The cast sits inside the
  // CASE: a filter x > 0 gives COLLECT_LIST(CASE WHEN x > 0 THEN CAST(x AS TEXT) END).
  ExprPtr value = make_cast(std::move(parts.value), ast::DataType{ast::DataType::Text{}});
  if (parts.filter) {
    CaseBranches branches;
    branches.emplace_back(std::move(parts.filter), std::move(value));
    value = make_case(std::move(branches), nullptr);
  }
  std::vector<ExprPtr> collected;
  collected.push_back(std::move(value));
  std::vector<ExprPtr> args;
  // CONCAT_WS reads its first argument as the separator, so this push must come before the
  // collected list.
  args.push_back(std::move(parts.separator));
  args.push_back(make_function_expr(parts.distinct ? "COLLECT_SET" : "COLLECT_LIST", std::move(collected)));
  return make_function_expr("CONCAT_WS", std::move(args));
}

ExprPtr build(Parts parts, const StringAggStyle& style) {
  // Has to run before any builder, since the builders copy fields without checking them against
  // the style.
  fit_to_style(parts, style);
  switch (style.form) {
    case Form::StringAgg: return aggregation_node<ast::StringAggFunc>(Kind::StringAgg, std::move(parts));
    case Form::GroupConcat: return aggregation_node<ast::GroupConcatFunc>(Kind::GroupConcat, std::move(parts));
    case Form::ListAgg: return aggregation_node<ast::ListAggFunc>(Kind::ListAgg, std::move(parts));
    case Form::ArrayJoin: return array_join_node(std::move(parts));
    case Form::CollectConcat: return collect_concat_node(std::move(parts));
  }
  return nullptr;
}

// The kind of the outermost node that build makes for a form, by which within_group knows an
// aggregate already rewritten. The two must change together. Kind::Function fits many calls, so
// CollectConcat needs a name check as well.
Kind form_kind(Form form) {
  switch (form) {
    case Form::StringAgg: return Kind::StringAgg;
    case Form::GroupConcat: return Kind::GroupConcat;
    case Form::ListAgg: return Kind::ListAgg;
    case Form::ArrayJoin: return Kind::ArrayJoin;
    case Form::CollectConcat: return Kind::Function;
  }
  return Kind::Function;
}

template <class Payload>
bool takes_order(ExprPtr& inner, std::vector<ast::Ordered>& order) {
  auto& p = inner->as<Payload>();
  // An order already in the aggregate wins. The new one is moved only after this test, so on false
  // the WITHIN GROUP still owns its list and can be returned unchanged.
  if (has_order(p.order_by)) return false;
  p.order_by = std::move(order);
  return true;
}

// WITHIN GROUP (ORDER BY k) over an aggregate the style has already written.
ExprPtr within_group(ExprPtr node, const StringAggStyle& style) {
  auto& w = node->as<ast::WithinGroup>();
  if (!w.this_ || w.this_->kind() != form_kind(style.form)) return node;
  // A reference into node: returning std::move(inner) lifts the aggregate out before node, and the
  // wrapper with it, is destroyed.
  ExprPtr& inner = w.this_;
  switch (style.form) {
    case Form::ListAgg: return node;
    case Form::StringAgg:
    case Form::GroupConcat: {
      if (!style.orders) {
        note_unsupported("an ordered string aggregation");
        return std::move(inner);
      }
      // STRING_AGG(x, ',') WITHIN GROUP (ORDER BY k) becomes STRING_AGG(x, ',' ORDER BY k) and the
      // wrapper goes away. If the order was refused, the wrapper stays.
      const bool taken = style.form == Form::StringAgg ? takes_order<ast::StringAggFunc>(inner, w.order_by)
                                                       : takes_order<ast::GroupConcatFunc>(inner, w.order_by);
      return taken ? std::move(inner) : std::move(node);
    }
    case Form::ArrayJoin: {
      auto& join = inner->as<ast::ArrayJoinFunc>();
      if (!join.this_ || join.this_->kind() != Kind::ArrayAgg) return node;
      auto& array = join.this_->as<ast::AggFunc>();
      if (!array.order_by.empty()) return node;
      // The order belongs to the array, not the join: ARRAY_JOIN(ARRAY_AGG(x ORDER BY k), ',').
      array.order_by = std::move(w.order_by);
      return std::move(inner);
    }
    case Form::CollectConcat: {
      if (!is_function_named(*inner, "CONCAT_WS")) return node;
      note_unsupported("an ordered string aggregation");
      return std::move(inner);
    }
  }
  return node;
}

// The flags are positional, in the order separator_required, orders, limits,
// distinct_with_separator. A field put between them in StringAggStyle would shift these values
// without an error, as they are all bool.
constexpr StringAggStyle kStringAggWithSeparator{Form::StringAgg, true};
constexpr StringAggStyle kBigQueryStringAgg{Form::StringAgg, false, true, true};
constexpr StringAggStyle kMysqlGroupConcat{Form::GroupConcat};
constexpr StringAggStyle kSqliteGroupConcat{Form::GroupConcat, false, false, false, false};
constexpr StringAggStyle kListAgg{Form::ListAgg};
constexpr StringAggStyle kArrayJoin{Form::ArrayJoin};
constexpr StringAggStyle kCollectConcat{Form::CollectConcat, true, false};

}  // namespace

ExprPtr string_aggregate_in(ExprPtr node, const StringAggStyle& style) {
  if (node->kind() == Kind::WithinGroup) return within_group(std::move(node), style);
  // LISTAGG for a LISTAGG target is passed through untouched, which keeps its overflow clause and
  // maximum length; take_parts would note and lose them.
  if (node->kind() == Kind::ListAgg && style.form == Form::ListAgg) return node;
  auto parts = take_parts(*node);
  if (!parts) return node;
  return build(std::move(*parts), style);
}

ExprPtr string_agg_with_separator(ExprPtr node) { return string_aggregate_in(std::move(node), kStringAggWithSeparator); }
ExprPtr bigquery_string_agg(ExprPtr node) { return string_aggregate_in(std::move(node), kBigQueryStringAgg); }
ExprPtr mysql_group_concat(ExprPtr node) { return string_aggregate_in(std::move(node), kMysqlGroupConcat); }
ExprPtr sqlite_group_concat(ExprPtr node) { return string_aggregate_in(std::move(node), kSqliteGroupConcat); }
ExprPtr string_aggregation_as_listagg(ExprPtr node) { return string_aggregate_in(std::move(node), kListAgg); }
ExprPtr array_join_of_array_agg(ExprPtr node) { return string_aggregate_in(std::move(node), kArrayJoin); }
ExprPtr concat_ws_of_collected(ExprPtr node) { return string_aggregate_in(std::move(node), kCollectConcat); }

}  // namespace trelvane::dialects
