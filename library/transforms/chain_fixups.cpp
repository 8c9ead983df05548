/*
 * Four independent rewrites, each of which hands its node back as it came when the shape does not
 * match and none of which returns an error. Three of them change only the node they are given and
 * leave nested queries to the caller's walk; the DELETE one starts from the whole statement and
 * recurses through its WHERE. The series rewrite is the largest: it tries an array built from a
 * series first, then a series directly under UNNEST, and builds a replacement source from copies.
 */
#include "transforms/chain_fixups.h"

#include <optional>

#include "ast/ast_records.h"
#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/stack_growth.h"

namespace trelvane::transforms {
namespace {

using namespace ast;

void clear_materialization(With& with) {
  for (Cte& cte : with.ctes) cte.materialized = std::nullopt;
}

// Serves the records that keep their WITH clause in a member called with; a statement without the
// clause is left alone.
template <class Record>
void clear_with_of(Expression& node) {
  if (auto& with = node.as<Record>().with) clear_materialization(*with);
}

// The one value a SELECT of nothing else yields, as in ARRAY(SELECT GENERATE_SERIES(...)).
const Expression* lone_value(const Expression& query) {
  if (query.kind() != Kind::Select) return nullptr;
  const Select& s = query.as<Select>();
  // The query may be replaced by its value only if nothing else shapes the rows: a LIMIT or WHERE,
  // for instance, would drop rows that the bare series still gives.
  if (s.expressions.size() != 1 || s.from || !s.joins.empty() || s.where_clause || s.group_by || s.having ||
      s.qualify || s.order_by || s.limit || s.offset || s.distinct || s.with)
    return nullptr;
  return s.expressions.front().get();
}

// CASE WHEN ... THEN NULL ELSE a END as a: unnested, the NULL array gives no rows, as a series
// of a NULL bound does.
const Expression* without_null_guard(const Expression& array) {
  if (array.kind() != Kind::Case) return &array;
  const Case& guard = array.as<Case>();
  // Only a searched CASE with an ELSE can be such a guard, and one THEN other than NULL rules it
  // out. CASE WHEN a IS NULL THEN NULL ELSE ARRAY(...) END gives ARRAY(...); whatever fails comes
  // back whole, so the result is never null.
  if (guard.operand || !guard.else_) return &array;
  for (const auto& [condition, then] : guard.whens)
    if (!then || then->kind() != Kind::Null) return &array;
  return guard.else_.get();
}

// The series whose rows an array of a series' rows holds: GENERATE_SERIES(...), or its rows
// cast, as CAST(GENERATE_SERIES(...) AS DATE).
const Expression* series_of_rows_array(const Expression& guarded) {
  const Expression& array = *without_null_guard(guarded);
  if (!is_function_named(array, "ARRAY") || array.as<Function>().args.size() != 1) return nullptr;
  const Expression* value = lone_value(*array.as<Function>().args.front());
  // One cast is looked through to find the series, but the value returned below is the cast
  // itself, so the caller can tell by its kind whether the cast must be applied again.
  const Expression* series = value && value->kind() == Kind::Cast ? value->as<Cast>().this_.get() : value;
  return series && series->kind() == Kind::GenerateSeries ? value : nullptr;
}

// An UNNEST that numbers its rows or names its columns keeps them only as an UNNEST.
bool numbered_or_named_columns(const Alias* named, const Expression& unnest) {
  // Reads the node as an UnnestFunc, so callers must check for Kind::Unnest first.
  return (named && !named->column_aliases.empty()) || unnest.as<UnnestFunc>().with_ordinality;
}

// UNNEST(ARRAY(SELECT GENERATE_SERIES(...))) [AS x]: the series' own rows, named x.
std::optional<ExprPtr> unnest_series_array_source(const Expression& source) {
  const Alias* named = source.kind() == Kind::Alias ? &source.as<Alias>() : nullptr;
  const Expression* unnest = named ? named->this_.get() : &source;
  if (!unnest || unnest->kind() != Kind::Unnest || !unnest->as<UnnestFunc>().this_) return std::nullopt;
  if (numbered_or_named_columns(named, *unnest)) return std::nullopt;
  const Expression* value = series_of_rows_array(*unnest->as<UnnestFunc>().this_);
  if (!value) return std::nullopt;
  if (value->kind() == Kind::GenerateSeries) {
    // A copy, since the source still belongs to the SELECT and is overwritten with this result.
    if (!named) return copy_node(*value);
    return make_alias(copy_node(*value), named->alias.name);
  }
  // The cast moves into a derived table. UNNEST(ARRAY(SELECT CAST(GENERATE_SERIES(a, b) AS DATE)))
  // AS d becomes (SELECT CAST(value AS DATE) AS d FROM GENERATE_SERIES(a, b) AS _t(value)) AS
  // _unnested_generate_series: d now names the column, and the type is the one the original cast
  // had.
  Alias values;
  values.this_ = copy_node(*value->as<Cast>().this_);
  values.alias = make_identifier("_t");
  values.column_aliases.push_back(make_identifier("value"));
  Select body;
  ExprPtr cast = make_cast(make_column("value"), value->as<Cast>().to);
  body.expressions.push_back(named ? make_alias(std::move(cast), named->alias.name) : std::move(cast));
  std::vector<ExprPtr> sources;
  sources.push_back(make_node(Kind::Alias, std::move(values)));
  body.from = From{std::move(sources)};
  return make_alias(make_subquery(make_node(Kind::Select, std::move(body))), "_unnested_generate_series");
}

std::optional<ExprPtr> unnest_generate_series_source(const Expression& source) {
  if (auto rows = unnest_series_array_source(source)) return rows;
  const Alias* named = source.kind() == Kind::Alias ? &source.as<Alias>() : nullptr;
  const Expression* unnest = named ? named->this_.get() : &source;
  if (!unnest || unnest->kind() != Kind::Unnest || numbered_or_named_columns(named, *unnest)) return std::nullopt;
  const Expression* series = unnest->as<UnnestFunc>().this_.get();
  if (!series || series->kind() != Kind::GenerateSeries) return std::nullopt;

  Alias values;
  values.this_ = copy_node(*series);
  values.alias = make_identifier("_t");
  values.column_aliases.push_back(make_identifier("value"));
  Select body;
  // The type is fixed to DATE here, as a series directly under UNNEST has no cast to take one
  // from.
  body.expressions.push_back(make_cast(make_column("value"), DataType{DataType::Date{}}));
  std::vector<ExprPtr> sources;
  sources.push_back(make_node(Kind::Alias, std::move(values)));
  body.from = From{std::move(sources)};
  return make_alias(make_subquery(make_node(Kind::Select, std::move(body))), "_unnested_generate_series");
}

ExprPtr compare(Kind kind, ExprPtr left, ExprPtr right) { return make_binary(kind, std::move(left), std::move(right)); }

ExprPtr expand_between(ExprPtr e) {
  return with_stack_growth([&]() -> ExprPtr {
    // Only AND, OR, NOT and parentheses are entered. A BETWEEN inside another kind of expression,
    // such as a function's argument, stays as written.
    switch (e->kind()) {
      case Kind::And:
      case Kind::Or: {
        BinaryOp& op = e->as<BinaryOp>();
        op.left = expand_between(std::move(op.left));
        op.right = expand_between(std::move(op.right));
        return std::move(e);
      }
      case Kind::Not: e->as<UnaryOp>().this_ = expand_between(std::move(e->as<UnaryOp>().this_)); return std::move(e);
      case Kind::Paren: e->as<Paren>().this_ = expand_between(std::move(e->as<Paren>().this_)); return std::move(e);
      case Kind::Between: break;
      default: return std::move(e);
    }
    Between& between = e->as<Between>();
    // SYMMETRIC orders the bounds first; two comparisons cannot say that.
    if (between.symmetric.value_or(false)) return std::move(e);
    ExprPtr x = expand_between(std::move(between.this_));
    ExprPtr low = expand_between(std::move(between.low));
    ExprPtr high = expand_between(std::move(between.high));
    // Each comparison needs its own tested value, and the copy must be taken before x is moved
    // into the first one.
    ExprPtr x_again = copy_node(*x);
    if (between.not_)
      return make_binary(Kind::Or, compare(Kind::Lt, std::move(x), std::move(low)),
                         compare(Kind::Gt, std::move(x_again), std::move(high)));
    return make_binary(Kind::And, compare(Kind::Gte, std::move(x), std::move(low)),
                       compare(Kind::Lte, std::move(x_again), std::move(high)));
  });
}

}  // namespace

Result<ExprPtr> drop_cte_materialization(ExprPtr node) {
  switch (node->kind()) {
    case Kind::Select: clear_with_of<Select>(*node); break;
    case Kind::Union: clear_with_of<Union>(*node); break;
    case Kind::Intersect: clear_with_of<Intersect>(*node); break;
    case Kind::Except: clear_with_of<Except>(*node); break;
    case Kind::Pivot: clear_with_of<Pivot>(*node); break;
    case Kind::Insert: clear_with_of<Insert>(*node); break;
    case Kind::Update: clear_with_of<Update>(*node); break;
    case Kind::Delete: clear_with_of<Delete>(*node); break;
    // CREATE TABLE keeps its CTEs under another member name, so clear_with_of does not fit it.
    case Kind::CreateTable:
      if (auto& with = node->as<CreateTable>().with_cte) clear_materialization(*with);
      break;
    case Kind::With: clear_materialization(node->as<With>()); break;
    case Kind::Cte: node->as<Cte>().materialized = std::nullopt; break;
    default: break;
  }
  return node;
}

Result<ExprPtr> rewrite_unnest_generate_series(ExprPtr node) {
  if (node->kind() != Kind::Select) return node;
  Select& select = node->as<Select>();
  // Only the source expression is swapped; a join keeps its kind and condition.
  if (select.from)
    for (ExprPtr& source : select.from->expressions)
      if (auto replaced = unnest_generate_series_source(*source)) source = std::move(*replaced);
  for (Join& join : select.joins)
    if (auto replaced = unnest_generate_series_source(*join.this_)) join.this_ = std::move(*replaced);
  return node;
}

Result<ExprPtr> expand_between_in_delete(ExprPtr statement) {
  if (statement->kind() != Kind::Delete) return statement;
  auto& where = statement->as<Delete>().where_clause;
  // The condition is moved out and the result put back, because the top node itself may be
  // replaced when it is a BETWEEN.
  if (where) where->this_ = expand_between(std::move(where->this_));
  return statement;
}

Result<ExprPtr> alias_unnest_join_columns(ExprPtr node) {
  if (node->kind() != Kind::Select) return node;
  for (Join& join : node->as<Select>().joins) {
    if (join.this_->kind() != Kind::Alias) continue;
    Alias& alias = join.this_->as<Alias>();
    // An existing column list already names the element and is kept, which also makes a second run
    // leave _u(x) alone.
    if (!alias.column_aliases.empty() || !alias.this_) continue;
    if (alias.this_->kind() != Kind::Unnest && !is_function_named(*alias.this_, "unnest")) continue;
    // The old alias must be read into the column list before the next line overwrites it with _u.
    alias.column_aliases.push_back(make_identifier(alias.alias.name));
    alias.alias = make_identifier("_u");
  }
  return node;
}

}  // namespace trelvane::transforms
