// PostgreSQL and DuckDB run UNNEST in a projection once per array element, padding the shorter
// arrays with NULL. BigQuery, Snowflake, Trino and Presto need arrays as row sources: the rows
// come from a position series over the longest array joined with each array numbered by
// position, and each projection picks its element where the positions meet.
#include "normalization/collections/projection_unnests.h"

#include "normalization/collections/collection_rules.h"

#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/stack_growth.h"
#include "core/text_case.h"
#include "normalization/functions/builders.h"
#include "traversal/rewrite_walk.h"

namespace trelvane::normalization::collections {

using namespace ast;
using D = DialectType;
using functions::fn;
using functions::fn_list;

namespace {

struct Settings {
  const char* length;
  const char* pick;
  bool null_otherwise;
  bool qualified;
  bool zero_based;
};

std::optional<Settings> settings_for(D target) {
  switch (target) {
    case D::BigQuery: return Settings{"ARRAY_LENGTH", "IF", true, false, true};
    case D::Snowflake: return Settings{"ARRAY_SIZE", "IFF", true, true, true};
    case D::Trino:
    case D::Presto: return Settings{"CARDINALITY", "IF", false, true, false};
    default: return std::nullopt;
  }
}

bool is_arithmetic(Kind k) { return k == Kind::Add || k == Kind::Sub || k == Kind::Mul || k == Kind::Div; }

bool is_unnest_call(const Expression& e) {
  return e.kind() == Kind::Unnest || (e.kind() == Kind::Function && ascii_iequals(e.as<Function>().name, "UNNEST"));
}

const Expression* without_aliases(const Expression* e) {
  while (e && e->kind() == Kind::Alias) e = e->as<Alias>().this_.get();
  return e;
}

struct UnnestCalls {
  const Expression* first_array = nullptr;
  std::size_t count = 0;
};

// The UNNEST calls of a projection through aliases and + - * /, left operands first; the
// arithmetic is walked with an explicit stack.
UnnestCalls find_unnest_calls(const Expression& projection) {
  UnnestCalls found;
  std::vector<const Expression*> pending{&projection};
  while (!pending.empty()) {
    const Expression* e = without_aliases(pending.back());
    pending.pop_back();
    if (!e) continue;
    if (is_unnest_call(*e)) {
      ++found.count;
      const Expression* array = e->kind() == Kind::Unnest ? e->as<UnnestFunc>().this_.get()
                                : e->as<Function>().args.empty() ? nullptr : e->as<Function>().args.front().get();
      if (!found.first_array) found.first_array = array;
    } else if (is_arithmetic(e->kind())) {
      pending.push_back(e->as<BinaryOp>().right.get());
      pending.push_back(e->as<BinaryOp>().left.get());
    }
  }
  return found;
}

// The calls of the projection's own scope: a subquery's are its own SELECT's.
std::size_t unnest_call_count(const Expression& projection) {
  std::size_t count = 0;
  traversal::ScopeWalk nodes(projection);
  while (const Expression* node = nodes.next()) count += is_unnest_call(*node);
  return count;
}

// Every UNNEST call of the projection replaced by a copy of `pick`.
ExprPtr substitute_unnest_calls(ExprPtr projection, const Expression& pick) {
  while (projection->kind() == Kind::Alias) {
    ExprPtr inner = std::move(projection->as<Alias>().this_);
    projection = std::move(inner);
  }
  if (is_unnest_call(*projection)) return copy_node(pick);
  if (!is_arithmetic(projection->kind())) return projection;
  auto& op = projection->as<BinaryOp>();
  ExprPtr left = with_stack_growth([&] { return substitute_unnest_calls(std::move(op.left), pick); });
  ExprPtr right = with_stack_growth([&] { return substitute_unnest_calls(std::move(op.right), pick); });
  return make_binary(projection->kind(), std::move(left), std::move(right));
}

ExprPtr make_column_reference(const std::string& name, const std::string& table, bool qualified) {
  if (qualified) return make_qualified_column(table, name);
  return functions::identifier(name);
}

// TABLE(FLATTEN(INPUT => value)); with `outer`, an empty or NULL value gives one row of NULLs.
ExprPtr flatten_table(ExprPtr value, bool outer = false) {
  return fn("TABLE", make_flatten_call(std::move(value), outer));
}

Join cross_join(ExprPtr source) {
  Join j;
  j.this_ = std::move(source);
  j.kind = JoinKind::Cross;
  return j;
}

// LEFT JOIN source ON TRUE: an empty or NULL array keeps its row, with NULLs.
Join outer_join(ExprPtr source) {
  Join j;
  j.this_ = std::move(source);
  j.kind = JoinKind::Left;
  j.on = make_boolean(true);
  return j;
}

struct Projection {
  std::size_t index;
  ExprPtr array;
  std::string result, pos, source;
};

}  // namespace

ExprPtr unnest_of(ExprPtr array, bool with_ordinality, std::optional<std::string> alias) {
  UnnestFunc u;
  u.this_ = std::move(array);
  u.with_ordinality = with_ordinality;
  if (alias) u.alias = make_identifier(std::move(*alias));
  return make_node(Kind::Unnest, std::move(u));
}

ExprPtr aliased_source(ExprPtr source, std::string alias, std::vector<std::string> columns) {
  Alias a;
  a.this_ = std::move(source);
  a.alias = make_identifier(std::move(alias));
  for (std::string& c : columns) a.column_aliases.push_back(make_identifier(std::move(c)));
  return make_node(Kind::Alias, std::move(a));
}

namespace {

// PostgreSQL names a series' one column by the column alias, else by the table alias, else
// generate_series; BigQuery names an UNNEST's by its alias.
void unnest_series_source(ExprPtr& source) {
  if (!source) return;
  if (is_function_named(*source, "GENERATE_ARRAY")) {
    source = unnest_of(std::move(source), false, "generate_series");
    return;
  }
  if (source->kind() != Kind::Alias) return;
  auto& alias = source->as<Alias>();
  if (!alias.this_ || !is_function_named(*alias.this_, "GENERATE_ARRAY")) return;
  std::string name = alias.column_aliases.empty() ? alias.alias.name : alias.column_aliases.front().name;
  source = unnest_of(std::move(alias.this_), false, std::move(name));
}

}  // namespace

void series_sources_as_unnests(Expression& node) {
  if (node.kind() != Kind::Select) return;
  Select& select = node.as<Select>();
  if (select.from)
    for (ExprPtr& source : select.from->expressions) unnest_series_source(source);
  for (Join& join : select.joins) unnest_series_source(join.this_);
}

bool has_unexpanded_projection_unnest(const Expression& node) {
  if (node.kind() != Kind::Select) return false;
  for (const ExprPtr& item : node.as<Select>().expressions) {
    if (!item) continue;
    const std::size_t found = find_unnest_calls(*item).count;
    if (found > 1 || unnest_call_count(*item) > found) return true;
  }
  return false;
}

bool expand_projection_unnests(ExprPtr& node, DialectType target) {
  const auto settings = settings_for(target);
  if (!settings || node->kind() != Kind::Select) return false;
  Select& select = node->as<Select>();
  std::vector<Projection> found;
  for (std::size_t i = 0; i < select.expressions.size(); ++i) {
    const ExprPtr& item = select.expressions[i];
    const UnnestCalls calls = item ? find_unnest_calls(*item) : UnnestCalls{};
    if (!calls.first_array) continue;
    // Two arrays in one projection would meet at one position series each, and a call inside
    // another call runs once per row of that call's arguments: the rewrite has a single pick
    // per projection, so the SELECT is left as written (and noted).
    if (calls.count > 1 || unnest_call_count(*item) > calls.count) return false;
    ExprPtr array = copy_node(*calls.first_array);
    const std::string n = std::to_string(found.size() + 2);
    std::string column = found.empty() ? "col" : "col_" + std::to_string(found.size() + 1);
    std::string result = item->kind() == Kind::Alias ? item->as<Alias>().alias.name.str() : std::move(column);
    found.push_back({i, std::move(array), std::move(result), "pos_" + n, "_u_" + n});
  }
  if (found.empty()) return false;
  const bool q = settings->qualified;
  auto length_of = [&](const Projection& p) { return fn(settings->length, copy_node(*p.array)); };
  // With several arrays a NULL or empty one gives NULLs beside the others' elements: it counts
  // no elements and joins as a row of NULLs. A lone array gives such a row no rows, as the
  // plain series and cross join do.
  const bool several = found.size() > 1;
  auto count_of = [&](const Projection& p) {
    return several ? fn("COALESCE", length_of(p), make_number_literal(0)) : length_of(p);
  };
  auto series_position = [&] { return make_column_reference("pos", "_u", q); };
  auto own_position = [&](const Projection& p) { return make_column_reference(p.pos, p.source, q); };
  auto last_position = [&](const Projection& p) {
    ExprPtr length = length_of(p);
    if (!settings->zero_based) return length;
    return make_paren(make_binary(Kind::Sub, std::move(length), make_number_literal(1)));
  };

  // Each projection picks its element where the positions meet (the other projections stay).
  for (const Projection& p : found) {
    std::vector<ExprPtr> args;
    args.push_back(make_binary(Kind::Eq, series_position(), own_position(p)));
    args.push_back(make_column_reference(p.result, p.source, q));
    if (settings->null_otherwise) args.push_back(make_null());
    ExprPtr pick = fn_list(settings->pick, std::move(args));
    select.expressions[p.index] = make_alias(substitute_unnest_calls(std::move(select.expressions[p.index]), *pick), p.result);
  }

  // The position series over the longest array.
  std::vector<ExprPtr> lengths;
  for (const Projection& p : found) lengths.push_back(count_of(p));
  ExprPtr end = fn_list("GREATEST", std::move(lengths));
  ExprPtr series;
  ExprPtr some_element;
  switch (target) {
    case D::BigQuery:
      series = aliased_source(unnest_of(fn("GENERATE_ARRAY", make_number_literal(0),
                                    make_binary(Kind::Sub, std::move(end), make_number_literal(1))), false),
                       "pos", {});
      break;
    case D::Snowflake: {
      ExprPtr last = make_binary(Kind::Sub, std::move(end), make_number_literal(1));
      ExprPtr range = fn("ARRAY_GENERATE_RANGE", make_number_literal(0),
                         make_binary(Kind::Add, make_paren(std::move(last)), make_number_literal(1)));
      series = aliased_source(flatten_table(std::move(range)), "_u", {"seq", "key", "path", "index", "pos", "this"});
      break;
    }
    default:
      // SEQUENCE(1, 0) counts down to [1, 0]: a row whose arrays are all empty keeps none.
      if (several) some_element = make_binary(Kind::Gt, copy_node(*end), make_number_literal(0));
      series = aliased_source(unnest_of(fn("SEQUENCE", make_number_literal(1), std::move(end)), false), "_u", {"pos"});
      break;
  }

  // One source per array, numbered by position.
  std::vector<Join> sources;
  auto joined = [&](ExprPtr source) { return several ? outer_join(std::move(source)) : cross_join(std::move(source)); };
  for (const Projection& p : found) {
    ExprPtr source;
    if (target == D::BigQuery) {
      UnnestFunc u;
      u.this_ = copy_node(*p.array);
      u.alias = make_identifier(p.result);
      u.offset_alias = make_identifier(p.pos);
      u.with_ordinality = true;
      sources.push_back(joined(make_node(Kind::Unnest, std::move(u))));
    } else if (target == D::Snowflake) {
      source = aliased_source(flatten_table(copy_node(*p.array), several), p.source, {"seq", "key", "path", p.pos, p.result, "this"});
      sources.push_back(cross_join(std::move(source)));
    } else {
      source = aliased_source(unnest_of(copy_node(*p.array), true), p.source, {p.result, p.pos});
      sources.push_back(joined(std::move(source)));
    }
  }

  // One row per series position: the element there or, past the end of a shorter array, the
  // row of its last element (whose pick is NULL), or the NULL row of an empty array.
  ExprPtr combined;
  for (std::size_t k = 0; k < found.size(); ++k) {
    const Projection& p = found[k];
    ExprPtr past_end = make_paren(make_binary(Kind::And, make_binary(Kind::Gt, series_position(), last_position(p)),
                                              make_binary(Kind::Eq, own_position(p), last_position(p))));
    ExprPtr condition = make_binary(Kind::Or, make_binary(Kind::Eq, series_position(), own_position(p)), std::move(past_end));
    if (several) condition = make_binary(Kind::Or, std::move(condition), functions::is_null(own_position(p)));
    if (k == 0) combined = std::move(condition);
    else if (k == 1)
      combined = make_paren(make_binary(Kind::And, make_paren(std::move(combined)), make_paren(std::move(condition))));
    else combined = make_binary(Kind::And, std::move(combined), make_paren(std::move(condition)));
  }

  if (some_element) combined = make_binary(Kind::And, std::move(combined), std::move(some_element));
  if (!select.from) {
    select.from = From{};
    select.from->expressions.push_back(std::move(series));
  } else {
    select.joins.push_back(cross_join(std::move(series)));
  }
  for (Join& j : sources) select.joins.push_back(std::move(j));
  if (select.where_clause && select.where_clause->this_)
    select.where_clause->this_ = make_binary(Kind::And, std::move(select.where_clause->this_), std::move(combined));
  else select.where_clause = Where{std::move(combined)};
  return true;
}

}  // namespace trelvane::normalization::collections
