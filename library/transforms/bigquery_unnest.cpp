/*
 * Rewrites single SELECT and array nodes so that BigQuery's UNNEST and STRUCT forms become ones
 * other dialects accept. Each public function takes one node, edits it in place and hands the same
 * node back; a node of another kind passes through unchanged. The helpers receive a FROM item or
 * join source by reference and either replace it or leave it as it was when its shape does not
 * fit. Where names must be invented, they come from a running counter or from the source's place
 * in the select.
 */
#include "transforms/bigquery_unnest.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "ast/ast_records.h"
#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "dialects/transform_notes.h"

namespace trelvane::transforms {
namespace {

using namespace ast;

// Accepts a bare UNNEST or one directly under an alias. Callers test this before `unnest_of`.
bool is_unnest_source(const Expression& e) {
  if (e.kind() == Kind::Unnest) return true;
  return e.kind() == Kind::Alias && e.as<Alias>().this_ && e.as<Alias>().this_->kind() == Kind::Unnest;
}

// Requires that `is_unnest_source` holds for `source`, since the alias's child is dereferenced
// without a test.
const UnnestFunc& unnest_of(const Expression& source) {
  return source.kind() == Kind::Alias ? source.as<Alias>().this_->as<UnnestFunc>() : source.as<UnnestFunc>();
}

// Covers only the generic function node, whose arguments the callers then read through
// `as<Function>()`; `is_struct` also accepts the dedicated node.
bool is_struct_call(const Expression& e) { return e.kind() == Kind::Function && ascii_iequals(e.as<Function>().name, "STRUCT"); }

// STRUCT(...) as node or as the call BigQuery reads it as.
bool is_struct(const ExprPtr& e) { return e->kind() == Kind::Struct || is_function_named(*e, "struct"); }

// Decides from syntax alone: one struct element, or a cast to an array of structs, is enough. A
// plain column gives false, as nothing here tells its type.
bool holds_structs(const Expression& array) {
  switch (array.kind()) {
    case Kind::ArrayFunc: return std::ranges::any_of(array.as<ArrayConstructor>().expressions, is_struct);
    case Kind::Array: return std::ranges::any_of(array.as<Array>().expressions, is_struct);
    case Kind::Cast: {
      const auto* type = std::get_if<DataType::Array>(&array.as<Cast>().to.v);
      return type && std::holds_alternative<DataType::Struct>(type->element_type->v);
    }
    default: return false;
  }
}

// Turns UNNEST([STRUCT(1 AS a)]) AS t into a subquery named t that selects UNNEST with `max_depth`
// 2. In DuckDB the first level yields the structs and the second spreads their fields into
// columns.
void rewrite_struct_unnest_source(ExprPtr& source) {
  if (!is_unnest_source(*source)) return;
  // This reference points into the node that `source` holds, so everything needed from it is read
  // before `source` is replaced at the end.
  const UnnestFunc& unnest = unnest_of(*source);
  if (!unnest.this_ || !holds_structs(*unnest.this_)) return;
  std::vector<ExprPtr> args{unnest.this_};
  for (const ExprPtr& e : unnest.expressions) args.push_back(e);
  NamedArgument depth;
  depth.name = make_identifier("max_depth");
  depth.value_ = make_number_text("2");
  depth.separator = NamedArgSeparator::DArrow;
  args.push_back(make_node(Kind::NamedArgument, std::move(depth)));
  Select select;
  select.expressions.push_back(make_function_expr("UNNEST", std::move(args)));
  Subquery table;
  table.this_ = make_node(Kind::Select, std::move(select));
  if (source->kind() == Kind::Alias) table.alias = source->as<Alias>().alias;
  source = make_node(Kind::Subquery, std::move(table));
}

// BigQuery's UNNEST(...) AS x names the element x: elsewhere that is the column list _tN(x).
void name_unnest_alias_column(Expression& source, std::size_t& counter) {
  if (source.kind() != Kind::Alias) return;
  Alias& alias = source.as<Alias>();
  // An alias that already lists its columns keeps them, so a second pass over the same source
  // changes nothing.
  if (!alias.column_aliases.empty() || !alias.this_) return;
  if (alias.this_->kind() != Kind::Unnest && !is_function_named(*alias.this_, "explode")) return;
  // The old name has to be saved as the column before the next line overwrites it.
  alias.column_aliases.push_back(alias.alias);
  // The counter advances only on a rename: UNNEST(a) AS x, UNNEST(b) AS y become _t0(x) and
  // _t1(y).
  alias.alias = make_identifier("_t" + std::to_string(counter++));
}

// UNNEST sources after the first FROM item become CROSS JOINs ahead of the existing joins; a
// comment after one goes along with it.
void comma_sources_to_joins(Select& select) {
  // Turns FROM t, UNNEST(a) AS x, u JOIN v into FROM t, u CROSS JOIN UNNEST(a) AS x JOIN v.
  if (!select.from || select.from->expressions.size() < 2) return;
  std::vector<ExprPtr>& items = select.from->expressions;
  // Looks beneath attached comments only for the test; the item is moved together with them.
  const auto unnest_item = [](const ExprPtr& e) { return is_unnest_source(without_comments(*e)); };
  // Checked before anything is moved, so a select without such a source is untouched.
  if (!std::any_of(items.begin() + 1, items.end(), unnest_item)) return;
  std::vector<ExprPtr> kept;
  std::vector<Join> joins;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // The first item stays even when it is an UNNEST, because FROM must not end up empty.
    if (i == 0 || !unnest_item(items[i])) {
      kept.push_back(std::move(items[i]));
      continue;
    }
    Join join;
    join.this_ = std::move(items[i]);
    join.kind = JoinKind::Cross;
    joins.push_back(std::move(join));
  }
  items = std::move(kept);
  // The moved sources have to come first: existing join conditions may name their elements, and
  // `comma_unnest_to_cross_join_with_aliases` finds the older joins by skipping that many entries.
  for (Join& join : select.joins) joins.push_back(std::move(join));
  select.joins = std::move(joins);
}

// Turns UNNEST(t.arr) AS a into t.arr AS a. An UNNEST without an alias, or over anything but a
// column or dotted path, stays.
void navigate_path(ExprPtr& source) {
  if (source->kind() != Kind::Alias) return;
  ExprPtr& inner = source->as<Alias>().this_;
  if (!inner || inner->kind() != Kind::Unnest) return;
  const ExprPtr& path = inner->as<UnnestFunc>().this_;
  // `path` lives inside the UNNEST that this assignment replaces, so a separate copy is made
  // first.
  if (path && (path->kind() == Kind::Column || path->kind() == Kind::Dot)) inner = copy_node(*path);
}

// Clears the span, since the name is generated and does not come from the query text.
Identifier plain_identifier(std::string name) {
  Identifier id = make_identifier(std::move(name));
  id.span.reset();
  return id;
}

// LATERAL (SELECT x, pos - 1 AS pos FROM UNNEST(arr) WITH ORDINALITY AS _t(x, pos)) AS name.
ExprPtr column_named(const Identifier& name) {
  Column column;
  column.name = name;
  return make_node(Kind::Column, std::move(column));
}

// WITH ORDINALITY counts from 1 and BigQuery offsets from 0, so positions 1 and 2 of a two-element
// array come out as 0 and 1. The UNNEST is taken by value because its own names are stripped here.
ExprPtr numbered_from_zero(UnnestFunc unnest, const Identifier& element, const Identifier& position, std::size_t place) {
  Select numbered;
  numbered.expressions.push_back(column_named(element));
  Alias offset;
  offset.this_ = make_binary(Kind::Sub, column_named(position), make_number_text("1"));
  // The result reuses the name of the inner column, so outer references to the offset still
  // resolve.
  offset.alias = position;
  offset.alias_explicit_as = true;
  numbered.expressions.push_back(make_node(Kind::Alias, std::move(offset)));
  // The names move to the enclosing alias `_t`; leaving them here would state them twice.
  unnest.alias.reset();
  unnest.offset_alias.reset();
  Alias source;
  source.this_ = make_node(Kind::Unnest, std::move(unnest));
  source.alias = plain_identifier("_t");
  // Order matters: the ordinality column comes after the element.
  source.column_aliases.push_back(element);
  source.column_aliases.push_back(position);
  source.alias_explicit_as = true;
  numbered.from.emplace();
  numbered.from->expressions.push_back(make_node(Kind::Alias, std::move(source)));
  Subquery table;
  table.this_ = make_node(Kind::Select, std::move(numbered));
  // The place differs for each source of the select, so generated names do not clash with each
  // other.
  table.alias = plain_identifier("_u_" + std::to_string(place));
  table.alias_explicit_as = true;
  // A later source's elements may read the tables before it.
  table.lateral = place > 0;
  return make_node(Kind::Subquery, std::move(table));
}

// Handles only a bare UNNEST node that carries its element name itself. When it cannot convert
// one, it records a note and leaves the source as it is.
void number_offset_source(ExprPtr& source, std::size_t place) {
  if (source->kind() != Kind::Unnest || !source->as<UnnestFunc>().with_ordinality) return;
  UnnestFunc& unnest = source->as<UnnestFunc>();
  if (!unnest.alias) {
    dialects::note_unsupported("UNNEST WITH OFFSET of elements without a name");
    return;
  }
  // The element of a struct is a row of fields, which one numbered column cannot hold.
  if (unnest.this_ && holds_structs(*unnest.this_)) {
    dialects::note_unsupported("UNNEST WITH OFFSET of structs");
    return;
  }
  // Copied out because `unnest` is moved from below.
  const Identifier element = *unnest.alias;
  // BigQuery names an unnamed offset offset.
  const Identifier position = unnest.offset_alias ? *unnest.offset_alias : plain_identifier("offset");
  source = numbered_from_zero(std::move(unnest), element, position, place);
}

// Recognizes a source after `number_offset_source` has run: a converted one is no longer an UNNEST
// but, past the first place, a lateral subquery.
bool unnest_or_numbered(const Expression& source) {
  return is_unnest_source(source) || (source.kind() == Kind::Subquery && source.as<Subquery>().lateral);
}

// A struct call's fields by position, when every one is named (else none).
std::optional<std::vector<Identifier>> named_fields(const Expression& e) {
  // STRUCT(1 AS a, 2 AS b) gives a and b, while STRUCT(1 AS a, 2) gives none.
  if (!is_struct_call(e)) return std::nullopt;
  std::vector<Identifier> names;
  for (const ExprPtr& arg : e.as<Function>().args) {
    if (arg->kind() != Kind::Alias) return std::nullopt;
    names.push_back(arg->as<Alias>().alias);
  }
  return names;
}

// The pointer refers into `array` and is valid only as long as that node; null means the array is
// not a literal.
const std::vector<ExprPtr>* array_elements(const Expression& array) {
  if (array.kind() == Kind::ArrayFunc) return &array.as<ArrayConstructor>().expressions;
  if (array.kind() == Kind::Array) return &array.as<Array>().expressions;
  return nullptr;
}

// The structs of an array literal as the rows of a VALUES table named after the first struct's
// fields; none unless every element is a struct of as many fields.
std::optional<ExprPtr> struct_rows(const Expression& array, std::vector<Identifier>& names) {
  // [STRUCT(1 AS a, 'x' AS b), STRUCT(2, 'y')] becomes the rows (1, 'x') and (2, 'y') with the
  // names a and b.
  const std::vector<ExprPtr>* elements = array_elements(array);
  if (!elements || elements->empty()) return std::nullopt;
  auto fields = named_fields(*elements->front());
  if (!fields) return std::nullopt;
  Values rows;
  for (const ExprPtr& element : *elements) {
    // Later structs are matched by field count and position; names of their own are ignored.
    if (!is_struct_call(*element) || element->as<Function>().args.size() != fields->size()) return std::nullopt;
    Tuple row;
    for (const ExprPtr& arg : element->as<Function>().args)
      row.expressions.push_back(copy_node(arg->kind() == Kind::Alias ? *arg->as<Alias>().this_ : *arg));
    rows.expressions.push_back(std::move(row));
  }
  // Written only on success; a failure part way leaves `names` and, thanks to the copied values,
  // the array unchanged.
  names = std::move(*fields);
  return make_node(Kind::Values, std::move(rows));
}

void struct_unnest_as_values(ExprPtr& source, std::size_t place) {
  const bool aliased = source->kind() == Kind::Alias;
  if (!is_unnest_source(*source)) return;
  const UnnestFunc& unnest = unnest_of(*source);
  // An offset column or further arrays side by side have no counterpart in the VALUES form, so
  // such sources stay.
  if (unnest.with_ordinality || !unnest.expressions.empty() || !unnest.this_) return;
  std::vector<Identifier> names;
  auto rows = struct_rows(*unnest.this_, names);
  if (!rows) return;
  Subquery table;
  table.this_ = std::move(*rows);
  // Read before `source` is replaced below. An unnamed source gets a name from its place, such as
  // `_u_1` for the second.
  table.alias = aliased ? source->as<Alias>().alias : plain_identifier("_u_" + std::to_string(place));
  table.column_aliases = std::move(names);
  table.alias_explicit_as = true;
  // A later source's fields may read the tables before it.
  table.lateral = place > 0;
  source = make_node(Kind::Subquery, std::move(table));
}

// Each FROM item and join source of the select, with its place among them.
template <class F>
void for_each_source(Select& select, F&& f) {
  // Counting runs on from FROM into the joins: FROM a, b JOIN c gives 0, 1 and 2. `f` gets the
  // pointer by reference and may replace the source.
  std::size_t place = 0;
  if (select.from)
    for (ExprPtr& source : select.from->expressions) f(source, place++);
  for (Join& join : select.joins) f(join.this_, place++);
}

}  // namespace

// Numbers the offsets first, then gives inner and left joins to an UNNEST without a condition the
// condition TRUE. BigQuery lets such a join omit it; dialects that require ON do not.
Result<ExprPtr> unnest_offsets_as_ordinality(ExprPtr node) {
  if (node->kind() != Kind::Select) return node;
  Select& select = node->as<Select>();
  for_each_source(select, number_offset_source);
  for (Join& join : select.joins)
    if ((join.kind == JoinKind::Left || join.kind == JoinKind::Inner) && !join.on && join.using_.empty() &&
        unnest_or_numbered(*join.this_))
      join.on = make_boolean(true);
  return node;
}

Result<ExprPtr> unnest_struct_literals_as_values(ExprPtr node) {
  if (node->kind() == Kind::Select) for_each_source(node->as<Select>(), struct_unnest_as_values);
  return node;
}

Result<ExprPtr> unnest_struct_array_for_duckdb(ExprPtr node) {
  if (node->kind() != Kind::Select) return node;
  Select& select = node->as<Select>();
  if (select.from)
    for (ExprPtr& source : select.from->expressions) rewrite_struct_unnest_source(source);
  for (Join& join : select.joins) rewrite_struct_unnest_source(join.this_);
  return node;
}

// Names the FROM aliases, moves the UNNEST items, then names the remaining joins, all with one
// counter. For FROM t, UNNEST(a) AS x JOIN UNNEST(b) AS y, x gets `_t0`, one join is moved, and
// the last loop starts at index 1 to give y `_t1`.
Result<ExprPtr> comma_unnest_to_cross_join_with_aliases(ExprPtr node) {
  if (node->kind() != Kind::Select) return node;
  Select& select = node->as<Select>();
  std::size_t counter = 0;
  const std::size_t joins_before = select.joins.size();
  if (select.from)
    for (ExprPtr& source : select.from->expressions) name_unnest_alias_column(*source, counter);
  comma_sources_to_joins(select);
  // Joins moved from FROM were named above; only the select's own joins are left.
  const std::size_t moved = select.joins.size() - joins_before;
  for (std::size_t i = moved; i < select.joins.size(); ++i) name_unnest_alias_column(*select.joins[i].this_, counter);
  return node;
}

Result<ExprPtr> comma_unnest_to_cross_join(ExprPtr node) {
  if (node->kind() == Kind::Select) comma_sources_to_joins(node->as<Select>());
  return node;
}

Result<ExprPtr> unnest_path_to_navigation(ExprPtr node) {
  if (node->kind() != Kind::Select) return node;
  Select& select = node->as<Select>();
  for (Join& join : select.joins) navigate_path(join.this_);
  if (select.from)
    for (ExprPtr& source : select.from->expressions) navigate_path(source);
  return node;
}

namespace {


// The field names of a STRUCT call by position (none where a field is unnamed); none at all
// when no field is named.
std::optional<std::vector<std::optional<Identifier>>> field_names(const Expression& e) {
  // Unlike `named_fields`, accepts a partly named struct: STRUCT(1 AS a, 2) gives a and an empty
  // entry.
  if (!is_struct_call(e)) return std::nullopt;
  std::vector<std::optional<Identifier>> names;
  bool any = false;
  for (const ExprPtr& arg : e.as<Function>().args) {
    if (arg->kind() == Kind::Alias) {
      names.emplace_back(arg->as<Alias>().alias);
      any = true;
    } else {
      names.emplace_back();
    }
  }
  if (!any) return std::nullopt;
  return names;
}

// BigQuery types an array by its first element: later unnamed structs take its field names.
void name_fields(std::vector<ExprPtr>& elements) {
  if (elements.size() < 2) return;
  // Only the first element supplies names; if it is no STRUCT call or names nothing, the array
  // stays as it is.
  const auto names = field_names(*elements.front());
  if (!names) return;
  for (std::size_t i = 1; i < elements.size(); ++i) {
    if (!is_struct_call(*elements[i])) continue;
    auto& args = elements[i]->as<Function>().args;
    if (args.size() != names->size()) continue;
    // One name of its own is enough to leave a struct entirely alone.
    bool unnamed = true;
    for (const ExprPtr& arg : args) unnamed = unnamed && arg->kind() != Kind::Alias;
    if (!unnamed) continue;
    for (std::size_t f = 0; f < args.size(); ++f) {
      // A field unnamed in the first struct stays unnamed in the later ones.
      if (!(*names)[f]) continue;
      Alias alias;
      alias.this_ = std::move(args[f]);
      alias.alias = *(*names)[f];
      // The copied name stands at another place in the query, so it must not keep the first
      // struct's span.
      alias.alias.span.reset();
      args[f] = make_node(Kind::Alias, std::move(alias));
    }
  }
}

}  // namespace

// Turns [STRUCT(1 AS a, 2 AS b), STRUCT(3, 4)] into an array whose second struct is STRUCT(3 AS a,
// 4 AS b), for either kind of array node.
Result<ExprPtr> name_struct_fields_in_arrays(ExprPtr node) {
  if (node->kind() == Kind::Array) name_fields(node->as<Array>().expressions);
  else if (node->kind() == Kind::ArrayFunc) name_fields(node->as<ArrayConstructor>().expressions);
  return node;
}

}  // namespace trelvane::transforms
