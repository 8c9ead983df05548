/*
 * Types the expressions of a statement level by level and writes the results onto the tree. A
 * SELECT first registers its CTEs, then its FROM items and joins as typed sources, and only then
 * types its clauses, since column types are looked up in those sources. The typed output columns
 * of a nested query travel upward and become the columns of a source or CTE one level above. A
 * type goes into the node's own slot where possible, otherwise into the table of the current
 * TypeContext. Output columns are read last, because they come from what the clause pass stored.
 */
#include "optimizer/annotate_types.h"

#include <string>
#include <utility>

#include "core/dialect_families.h"
#include "core/node_classification.h"
#include "core/stack_growth.h"
#include "core/text_case.h"
#include "optimizer/annotation_scope.h"
#include "optimizer/set_operation_types.h"
#include "optimizer/type_inference.h"
#include "semantic/dml_select.h"
#include "semantic/names.h"
#include "traversal/children.h"
#include "traversal/type_annotation.h"

namespace trelvane::optimizer {
namespace {

using DT = ast::DataType;
using K = ast::Kind;
using ast::Expression;
using ast::ExprPtr;
using Columns = std::vector<TypedColumn>;

// Dialects that let a CTE read itself without the RECURSIVE keyword.
constexpr DialectSet kImplicitRecursion{DialectType::Snowflake, DialectType::SQLite, DialectType::TSQL,
                                        DialectType::Oracle};

// The node directly inside parentheses or an annotation.
const Expression* directly_inside(const Expression& wrapper) {
  // Anything but a Paren is read as an Annotated node, so callers test is_type_wrapper first. The
  // result is null for an empty wrapper.
  return wrapper.kind() == K::Paren ? wrapper.as<ast::Paren>().this_.get() : wrapper.as<ast::Annotated>().this_.get();
}

// The annotation visitor's view of one step: nested queries go back to the walk with this
// step's scopes, and every node's type comes from the inference rules, children first.
class StepContext final : public traversal::TypeAnnotationContext {
 public:
  StepContext(TypeContext& types, AnnotationReach reach) : types_(types), reach_(reach) {}

  // Walks a nested query and keeps its columns under the node's address. A type comes back only
  // for exactly one column: SELECT id, name returns nothing, though both columns are still kept.
  std::optional<DT> annotate_query(Expression& query) override {
    Columns columns = with_stack_growth([&] { return annotate_types_walk(query, types_.parent, types_.dialect, types_.schema, reach_); });
    std::optional<DT> only;
    // Copied before the list is moved into the map below.
    if (columns.size() == 1) only = columns.front().data_type;
    types_.query_columns.insert_or_assign(&query, std::move(columns));
    return only;
  }

  void record_type(Expression& node) override {
    const bool wrapper = is_type_wrapper(node);
    // A node without a slot keeps its type nowhere in the tree: it is worked out when its
    // parent asks, and not at all under a parent whose rule never asks (IN lists, intervals).
    if (!wrapper && !kind_has_inferred_type_slot(node.kind())) return;
    // Columns leave here because their type is looked up in the scope rather than inferred from
    // children.
    if (node.kind() == K::Column) return record_column_type(node);
    // A subquery's slot holds the type of its query's one column already; storing it again
    // would copy it into a box of its own.
    if (node.kind() == K::Subquery && inferred_type_of(node)) return;
    // A wrapper whose inner node holds its type in its slot, and in no entry of the table, is
    // read through to that slot already: nothing is stored for it. A wrapper inside, typed
    // first, is in the table unless this same test passed it over, so only the node directly
    // inside is looked at: looking down the whole chain at every level was quadratic.
    if (wrapper)
      if (const Expression* inner = directly_inside(node);
          inner && !types_.known_types.find(inner) && (is_type_wrapper(*inner) || inferred_type_of(*inner)))
        return;
    std::optional<DT> type = infer_expression_type(types_, node);
    // A wrapper's type is its inner node's, which that node holds already; storing it again
    // would look through every wrapper below, once per level.
    if (wrapper) {
      types_.known_types.assign(&node, std::move(type));
      return;
    }
    // A type the node's slot holds is read from there; the table keeps the rest.
    if (type && store_inferred_type(node, *type)) return;
    // Reached when the slot did not take the type, or when no type was found; the empty answer is
    // recorded as well.
    types_.known_types.assign(&node, std::move(type));
  }

 private:
  // A column's type goes into its slot as the scope holds it, copied once.
  void record_column_type(Expression& node) {
    std::optional<DT> answered;
    // The lookup either points at a type held elsewhere or puts one of its own into `answered`.
    // The first must be copied into the slot, the second can be moved.
    const DT* type = column_type_ref(types_, node.as<ast::Column>(), answered);
    // An unresolved column gets an empty entry in the table, and its slot is not touched.
    if (!type) {
      types_.known_types.assign(&node, std::nullopt);
      return;
    }
    ast::OptionalBox<DT>& slot = node.as<ast::Column>().inferred_type;
    if (answered)
      slot = std::move(*answered);
    else
      slot.emplace(*type);
  }

  TypeContext& types_;
  AnnotationReach reach_;
};

void annotate(TypeContext& types, ExprPtr& node, AnnotationReach reach) {
  // Optional clauses are passed in as they are, so a null expression is simply skipped.
  if (!node) return;
  StepContext step(types, reach);
  with_stack_growth([&] { traversal::annotate_subquery_types(step, *node); });
}

void annotate_in(const SchemaLookup& scope, std::optional<DialectType> dialect, ExprPtr& node, AnnotationReach reach) {
  // The context is built over the sources registered so far, so an expression in FROM can read
  // those to its left but not those still to come.
  TypeContext types = new_type_context(&scope, dialect);
  annotate(types, node, reach);
}

std::vector<std::string> identifier_texts(const std::vector<ast::Identifier>& identifiers) {
  std::vector<std::string> texts;
  texts.reserve(identifiers.size());
  for (const ast::Identifier& identifier : identifiers) texts.push_back(identifier_sql_text(identifier));
  return texts;
}

Columns renamed(Columns columns, const std::vector<std::string>& names) {
  // The shorter list decides: columns (a, b, c) with aliases (x, y) become (x, y, c), and surplus
  // aliases are ignored.
  for (std::size_t i = 0; i < std::min(columns.size(), names.size()); ++i) columns[i].name = names[i];
  return columns;
}

Columns rename_columns_by_aliases(Columns columns, const std::vector<ast::Identifier>& aliases) {
  return renamed(std::move(columns), identifier_texts(aliases));
}

DT element_of(const DT* type) {
  // ARRAY<INT> gives INT; a missing type or one that is not an array gives Unknown.
  if (const auto* array = type ? std::get_if<DT::Array>(&type->v) : nullptr) return *array->element_type;
  return DT{DT::Unknown{}};
}

// Reads the type stored for the node, so the node has to be annotated beforehand or the element
// comes out Unknown.
DT element_of(const ExprPtr& node) { return element_of(node ? inferred_type_of(*node) : nullptr); }

std::vector<DT> unnest_element_types(const ast::UnnestFunc& unnest) {
  // The first entry is added even without an argument, so the result is never empty and
  // register_unnest can take its front. UNNEST of an INT array and a TEXT array WITH ORDINALITY
  // gives INT, TEXT, BIGINT.
  std::vector<DT> types{element_of(unnest.this_)};
  for (const ExprPtr& expression : unnest.expressions) types.push_back(element_of(expression));
  if (unnest.with_ordinality || unnest.offset_alias) types.push_back(DT{DT::BigInt{}});
  return types;
}

Columns aliased_source_columns(const Expression& source, const std::string& alias,
                               const std::vector<std::string>& column_aliases) {
  // Collects the types first and names them afterwards. Other kinds of source leave the list
  // empty, so no columns come back and the callers register nothing.
  std::vector<DT> types;
  const ast::Identifier* offset_alias = nullptr;
  if (source.kind() == K::Explode || source.kind() == K::ExplodeOuter) {
    types.push_back(element_of(source.as<ast::UnaryFunc>().this_));
  } else if (source.kind() == K::Function && ascii_iequals(source.as<ast::Function>().name, "unnest")) {
    // When unnest was parsed as a plain function call, each argument gives one column type, in
    // argument order.
    for (const ExprPtr& arg : source.as<ast::Function>().args) types.push_back(element_of(arg));
  } else if (source.kind() == K::Unnest) {
    const auto& unnest = source.as<ast::UnnestFunc>();
    types = unnest_element_types(unnest);
    if (unnest.offset_alias) offset_alias = &*unnest.offset_alias;
  }
  Columns columns;
  if (!column_aliases.empty()) {
    // Aliases pair with types by position up to the shorter list: aliases (v, n) over an INT array
    // with ordinality give v INT and n BIGINT.
    for (std::size_t i = 0; i < std::min(types.size(), column_aliases.size()); ++i)
      columns.push_back({column_aliases[i], types[i]});
    return columns;
  }
  // Without column aliases only the first type is exposed, under the name of the source itself.
  if (!types.empty()) columns.push_back({alias, types.front()});
  // The offset alias names its own column beside the element: UNNEST(arr) AS x WITH OFFSET AS pos
  // gives x and pos.
  if (offset_alias) columns.push_back({identifier_sql_text(*offset_alias), DT{DT::BigInt{}}});
  return columns;
}

// The table's dotted name as SQL text; a bare name is viewed where it stands, else written
// into `storage`.
std::string_view table_lookup_name(const ast::TableRef& table, std::string& storage) {
  // The result may point into the table's name or into `storage`, so both must outlive it. Parts
  // are appended, so `storage` must be empty on entry: schema s and table t give s.t, and a
  // catalog c in front gives c.s.t.
  if (!table.catalog && !table.schema) return identifier_sql_view(table.name, storage);
  for (const ast::OptionalBox<ast::Identifier>* part : {&table.catalog, &table.schema})
    if (*part) storage += identifier_sql_text(**part) + ".";
  return storage += identifier_sql_text(table.name);
}

// ---- FROM items ----

void register_table(AnnotationScope& scope, const ast::TableRef& table) {
  // Two buffers are needed because both views are in use at the same time.
  std::string name_storage;
  std::string table_storage;
  const std::string_view name = identifier_sql_view(table.alias ? *table.alias : table.name, name_storage);
  const std::string_view lookup = table_lookup_name(table, table_storage);
  // Without column aliases the two names are enough; only a renamed table needs its column list
  // fetched here.
  if (table.column_aliases.empty()) return scope.add_table_of(name, lookup);
  Columns columns = rename_columns_by_aliases(scope.table_columns(lookup), table.column_aliases);
  static_cast<void>(scope.add_table(name, std::move(columns)));
}

// A derived table's columns; a LATERAL one sees the sources registered before it.
Columns derived_table_columns(AnnotationScope& scope, ast::Subquery& subquery, std::optional<DialectType> dialect,
                              AnnotationReach reach) {
  if (!subquery.this_) return {};
  // Without LATERAL the sibling sources stay hidden, because the query gets this scope's own outer
  // scope instead.
  if (!subquery.lateral) return annotate_types_walk(*subquery.this_, scope.parent(), dialect, scope.outer(), reach);
  // In FROM a, LATERAL (SELECT a.x) the snapshot contains a, which is how a.x finds its type. It
  // has to live until the walk returns.
  AnnotationScope snapshot = scope.lateral_snapshot();
  return annotate_types_walk(*subquery.this_, scope.parent(), dialect, &snapshot, reach);
}

void register_subquery(AnnotationScope& scope, ast::Subquery& subquery, std::optional<DialectType> dialect,
                       AnnotationReach reach) {
  Columns columns =
      rename_columns_by_aliases(derived_table_columns(scope, subquery, dialect, reach), subquery.column_aliases);
  // Must come before the columns are moved into the scope. The slot takes the first column's type
  // even when there are several.
  if (!columns.empty()) subquery.inferred_type = columns.front().data_type;
  // A derived table without an alias is typed inside but adds no source.
  if (subquery.alias) static_cast<void>(scope.add_table(identifier_sql_text(*subquery.alias), std::move(columns)));
}

void register_alias(AnnotationScope& scope, ast::Alias& alias, std::optional<DialectType> dialect,
                    AnnotationReach reach) {
  const std::string name = identifier_sql_text(alias.alias);
  Columns columns;
  if (alias.this_ && alias.this_->kind() == K::Subquery) {
    columns = rename_columns_by_aliases(derived_table_columns(scope, alias.this_->as<ast::Subquery>(), dialect, reach),
                                        alias.column_aliases);
    // An aliased subquery is registered even if its column list is empty, unlike the other aliased
    // expressions below.
    static_cast<void>(scope.add_table(name, std::move(columns)));
    return;
  }
  // Has to run before the columns are worked out, since the element types are read from the
  // annotated arguments.
  annotate_in(scope, dialect, alias.this_, reach);
  if (alias.this_) columns = aliased_source_columns(*alias.this_, name, identifier_texts(alias.column_aliases));
  if (!columns.empty()) static_cast<void>(scope.add_table(name, std::move(columns)));
}

void register_unnest(AnnotationScope& scope, ExprPtr& node, std::optional<DialectType> dialect,
                     AnnotationReach reach) {
  annotate_in(scope, dialect, node, reach);
  const auto& unnest = node->as<ast::UnnestFunc>();
  // Without an alias the expression is still typed, but there is no name to register it under.
  if (!unnest.alias) return;
  const std::string name = identifier_sql_text(*unnest.alias);
  // Source and column share one name: UNNEST of an INT array AS n gives source n with column n of
  // type INT.
  static_cast<void>(scope.add_table(name, {{name, unnest_element_types(unnest).front()}}));
}

void register_lateral(AnnotationScope& scope, ast::Lateral& lateral, std::optional<DialectType> dialect,
                      AnnotationReach reach) {
  // Done ahead of the alias test, so a LATERAL without an alias still gets its types.
  annotate_in(scope, dialect, lateral.this_, reach);
  if (!lateral.alias || !lateral.this_) return;
  Columns columns = aliased_source_columns(*lateral.this_, *lateral.alias, lateral.column_aliases);
  if (!columns.empty()) static_cast<void>(scope.add_table(*lateral.alias, std::move(columns)));
}

void register_from_source(ExprPtr& item, AnnotationScope& scope, std::optional<DialectType> dialect,
                          AnnotationReach reach) {
  // Follows the owning pointers rather than the nodes, because annotating takes an ExprPtr. A null
  // item or empty parentheses register nothing.
  ExprPtr* source = &item;
  while (*source && (*source)->kind() == K::Paren) source = &(*source)->as<ast::Paren>().this_;
  if (!*source) return;
  Expression& node = **source;
  switch (node.kind()) {
    case K::Table: return register_table(scope, node.as<ast::TableRef>());
    case K::Subquery: return register_subquery(scope, node.as<ast::Subquery>(), dialect, reach);
    case K::Alias: return register_alias(scope, node.as<ast::Alias>(), dialect, reach);
    case K::Unnest: return register_unnest(scope, *source, dialect, reach);
    case K::Lateral: return register_lateral(scope, node.as<ast::Lateral>(), dialect, reach);
    // Other kinds of item are typed in place but add no source.
    default: return annotate_in(scope, dialect, *source, reach);
  }
}

void register_sources(AnnotationScope& scope, ast::Select& select, std::optional<DialectType> dialect,
                      AnnotationReach reach) {
  // Each item or join adds at most one source, so this count is an upper bound.
  scope.reserve_sources((select.from ? select.from->expressions.size() : 0) + select.joins.size());
  // FROM items come before joins, each in written order; LATERAL queries and source expressions
  // depend on it, as they see just what was registered earlier.
  if (select.from)
    for (ExprPtr& item : select.from->expressions) register_from_source(item, scope, dialect, reach);
  for (ast::Join& join : select.joins) register_from_source(join.this_, scope, dialect, reach);
}

// ---- CTEs ----

// Whether the subtree reads a table named like the CTE, without schema or catalog.
bool reads_table_named(const Expression& root, const std::string& cte_key, DialectType rules) {
  // An explicit stack replaces recursion, so deep trees cost no call depth. `cte_key` must already
  // be normalized under the same `rules`.
  std::vector<const Expression*> stack{&root};
  while (!stack.empty()) {
    const Expression* node = stack.back();
    stack.pop_back();
    if (const auto* table = node->try_as<ast::TableRef>(); table && node->kind() == K::Table && !table->schema &&
                                                           !table->catalog &&
        semantic::normalize_identifier_name(identifier_sql_text(table->name), rules) == cte_key)
      return true;
    // Marks where this node's children begin, so that only they are reversed and the first child
    // is visited next. The order affects how soon a match is found, not the answer.
    const std::size_t first = stack.size();
    traversal::push_child_refs(*node, stack);
    std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(first), stack.end());
  }
  return false;
}

// `left_done` skips the left branch when the caller has annotated it already. With `columns_read`
// false the branches are still typed, but the returned list is empty.
Columns walk_set_operation(Expression& node, const SchemaLookup* parent, std::optional<DialectType> dialect,
                           const SchemaLookup* outer, bool left_done, AnnotationReach reach, bool columns_read = true);

// A recursive CTE: the anchor's columns are registered so that the self-reference resolves;
// a column whose recursive step changes its type becomes Unknown.
Columns recursive_cte_columns(ast::Cte& cte, AnnotationScope& ctes, const std::string& name,
                              std::optional<DialectType> dialect, const SchemaLookup* outer, AnnotationReach reach) {
  auto& union_node = cte.this_->as<ast::Union>();
  Columns anchor = union_node.left ? annotate_types_walk(*union_node.left, &ctes, dialect, outer, reach) : Columns{};
  // The declared names must be in place before registration: in WITH t(n) AS (...), the recursive
  // step reads n, not the anchor's own name. A missing anchor gives no columns.
  anchor = rename_columns_by_aliases(std::move(anchor), cte.columns);
  // Registered as a copy, because the anchor's types are compared again below.
  static_cast<void>(ctes.add_table(name, anchor));
  // The anchor was annotated just now; only the recursive step is walked again.
  Columns full = walk_set_operation(*cte.this_, &ctes, dialect, outer, true, reach);
  // Compares the union's combined type with the anchor's: an INT anchor whose union comes out as
  // BIGINT becomes Unknown, while INT against INT stays INT. Columns past the shorter list are
  // left alone.
  for (std::size_t i = 0; i < std::min(full.size(), anchor.size()); ++i)
    if (!(full[i].data_type == anchor[i].data_type)) full[i].data_type = DT{DT::Unknown{}};
  return full;
}

void register_ctes(ast::OptionalBox<ast::With>& with, AnnotationScope& ctes, std::optional<DialectType> dialect,
                   const SchemaLookup* outer, AnnotationReach reach) {
  if (!with) return;
  const DialectType rules = dialect.value_or(DialectType::Generic);
  // Without a dialect only the RECURSIVE keyword allows self-reference.
  const bool may_recurse = with->recursive || (dialect && kImplicitRecursion.contains(*dialect));
  for (ast::Cte& cte : with->ctes) {
    if (!cte.this_) continue;
    const std::string name = identifier_sql_text(cte.alias);
    // The keyword alone is not enough: the body must be a UNION whose right branch reads the CTE's
    // name. Any other body takes the plain path, even under RECURSIVE.
    const bool recursive = may_recurse && cte.this_->kind() == K::Union && cte.this_->as<ast::Union>().right &&
                           reads_table_named(*cte.this_->as<ast::Union>().right,
                                             semantic::normalize_identifier_name(name, rules), rules);
    Columns columns = recursive ? recursive_cte_columns(cte, ctes, name, dialect, outer, reach)
                                : annotate_types_walk(*cte.this_, &ctes, dialect, outer, reach);
    // Added after the body was walked, so a plain CTE sees the ones before it but not itself. A
    // recursive one is added here a second time, now with its final types.
    static_cast<void>(ctes.add_table(name, rename_columns_by_aliases(std::move(columns), cte.columns)));
  }
}

// ---- output columns ----

std::optional<std::string> projection_output_name(const Expression& node) {
  switch (node.kind()) {
    case K::Identifier: return identifier_sql_text(node.as<ast::Identifier>());
    case K::Column: return identifier_sql_text(node.as<ast::Column>().name);
    case K::Alias: return identifier_sql_text(node.as<ast::Alias>().alias);
    // Other projections have no name here; output_columns gives them an empty one, so they still
    // hold their position.
    default: return std::nullopt;
  }
}

const Expression* through_alias_and_wrappers(const Expression* node) {
  // Peels any mix of aliases and wrappers: (f(x)) AS y leads to f(x). An empty alias or wrapper
  // leads to null.
  while (node) {
    if (node->kind() == K::Alias) node = node->as<ast::Alias>().this_.get();
    else if (is_type_wrapper(*node)) node = directly_inside(*node);
    else break;
  }
  return node;
}

DT projection_type(const Expression& projection) {
  // Booleans and literals are typed from the node itself; after that the projection's stored type
  // is tried, then that of the node under its alias, and Unknown is the last resort.
  if (projection.kind() == K::Boolean) return DT{DT::Boolean{}};
  if (projection.kind() == K::Literal) return literal_type(projection.as<ast::Literal>()).value_or(DT{DT::Unknown{}});
  if (const DT* stored = inferred_type_of(projection)) return *stored;
  if (projection.kind() == K::Alias)
    if (const auto& inner = projection.as<ast::Alias>().this_; inner)
      if (const DT* stored = inferred_type_of(*inner)) return *stored;
  return DT{DT::Unknown{}};
}

Columns output_columns(const ast::Select& select, std::optional<DialectType> dialect) {
  Columns columns;
  columns.reserve(select.expressions.size());
  for (const ExprPtr& projection : select.expressions) {
    if (!projection) continue;
    std::string name = projection_output_name(*projection).value_or("");
    const Expression* called = through_alias_and_wrappers(projection.get());
    // A call without an inference rule is reported as Unknown, whatever type its node carries, and
    // also when it stands under an alias or in parentheses.
    if (called && called->kind() == K::Function && !function_name_has_rule(called->as<ast::Function>(), dialect)) {
      columns.push_back({std::move(name), DT{DT::Unknown{}}});
      continue;
    }
    columns.push_back({std::move(name), projection_type(*projection)});
  }
  return columns;
}

// ---- query levels ----

template <class Clause>
void annotate_clause(TypeContext& types, Clause& clause, AnnotationReach reach) {
  if (clause) annotate(types, clause->this_, reach);
}

// A projection that is a column, bare or aliased, as most of a qualified query's are: typed
// as the walk types it (the column, then the alias around it) without entering the walk.
bool annotate_column_projection(TypeContext& types, ExprPtr& projection, AnnotationReach reach) {
  Expression* column = projection.get();
  const bool aliased = column->kind() == K::Alias;
  if (aliased) column = column->as<ast::Alias>().this_.get();
  // Nothing has been recorded at this point, so the caller can still send the projection through
  // the full walk.
  if (!column || column->kind() != K::Column) return false;
  StepContext step(types, reach);
  // The column goes first because the type of the alias comes from the node inside it.
  step.record_type(*column);
  if (aliased) step.record_type(*projection);
  return true;
}

void annotate_select_clauses(TypeContext& types, ast::Select& select, AnnotationReach reach) {
  for (ExprPtr& projection : select.expressions)
    if (projection && !annotate_column_projection(types, projection, reach)) annotate(types, projection, reach);
  // Output columns depend on the projections alone, so this reach leaves the remaining clauses
  // untyped.
  if (reach == AnnotationReach::Outputs) return;
  annotate(types, select.prewhere, reach);
  annotate_clause(types, select.qualify, reach);
  annotate_clause(types, select.where_clause, reach);
  annotate_clause(types, select.having, reach);
  if (select.group_by)
    for (ExprPtr& expression : select.group_by->expressions) annotate(types, expression, reach);
  if (select.order_by)
    for (ast::Ordered& item : select.order_by->expressions) annotate(types, item.this_, reach);
  // Join conditions wait until now because they can read both sides of a join; registration dealt
  // with the join targets only.
  for (ast::Join& join : select.joins) {
    annotate(types, join.on, reach);
    annotate(types, join.match_condition, reach);
  }
}

void annotate_select(ast::Select& select, const SchemaLookup* parent, std::optional<DialectType> dialect,
                     const SchemaLookup* outer, AnnotationReach reach) {
  // Two scopes are stacked: the CTEs under the caller's parent, then the sources under the CTEs. A
  // FROM item can thus name a CTE of this level, and both scopes must outlive the clause pass that
  // uses them.
  AnnotationScope ctes(parent, nullptr, dialect, true);
  register_ctes(select.with, ctes, dialect, outer, reach);
  AnnotationScope sources(&ctes, outer, dialect, true);
  register_sources(sources, select, dialect, reach);
  // Belongs between the last source added and the first clause typed.
  sources.end_registration();
  TypeContext types = new_type_context(&sources, dialect);
  // Nested queries are walked with this scope as their parent, which lets a subquery in WHERE read
  // the CTEs of this level.
  types.parent = &ctes;
  annotate_select_clauses(types, select, reach);
}

Columns walk_select(ast::Select& select, const SchemaLookup* parent, std::optional<DialectType> dialect,
                    const SchemaLookup* outer, AnnotationReach reach) {
  annotate_select(select, parent, dialect, outer, reach);
  // Reads what the annotation above stored, so the two calls cannot trade places.
  return output_columns(select, dialect);
}

Expression& through_query_wrappers(Expression& node);

// A set operation's columns read every level of the set operations below it. Nobody reads those
// of a set operation that is a branch of another: they are not worked out.
Columns walk_set_operation(Expression& node, const SchemaLookup* parent, std::optional<DialectType> dialect,
                           const SchemaLookup* outer, bool left_done, AnnotationReach reach, bool columns_read) {
  AnnotationScope ctes(parent, nullptr, dialect, true);
  const auto walk_branch = [&](Expression& branch) {
    Expression& query = through_query_wrappers(branch);
    // A branch that is an ordinary query is walked for the types it leaves on the tree; the
    // columns it returns are dropped.
    if (!is_set_operation_kind(query.kind())) {
      annotate_types_walk(branch, &ctes, dialect, outer, reach);
      return;
    }
    // `left_done` speaks for the left branch of the outer node alone, so a nested set operation
    // starts with false and walks both of its sides.
    with_stack_growth([&] { walk_set_operation(query, &ctes, dialect, outer, false, reach, false); });
  };
  const auto walk_branches = [&](auto& op) {
    // Comes before the branches, as either side may read these CTEs.
    register_ctes(op.with, ctes, dialect, outer, reach);
    if (op.left && !left_done) walk_branch(*op.left);
    if (op.right) walk_branch(*op.right);
  };
  switch (node.kind()) {
    case K::Intersect: walk_branches(node.as<ast::Intersect>()); break;
    case K::Except: walk_branches(node.as<ast::Except>()); break;
    // Anything that is neither INTERSECT nor EXCEPT is taken as a UNION, so callers must pass a
    // set operation.
    default: walk_branches(node.as<ast::Union>());
  }
  Columns columns;
  if (!columns_read) return columns;
  // Needs the branches typed already. The pairs are bound by plain reference so that names and
  // types can be moved out of the result.
  for (auto& [name, type] : set_operation_column_types(node, dialect)) columns.push_back({std::move(name), std::move(type)});
  return columns;
}

Columns walk_subquery(ast::Subquery& subquery, const SchemaLookup* parent, std::optional<DialectType> dialect,
                      const SchemaLookup* outer, AnnotationReach reach) {
  if (!subquery.this_) return {};
  // The parentheses open no scope of their own, so the inner query gets the same parent and outer
  // scope.
  Columns columns = annotate_types_walk(*subquery.this_, parent, dialect, outer, reach);
  if (!columns.empty()) subquery.inferred_type = columns.front().data_type;
  return columns;
}

// INSERT, UPDATE, DELETE and MERGE are typed in the scopes of the SELECT that reads what
// they read; any other statement in its parent's scope.
void walk_statement(Expression& node, const SchemaLookup* parent, std::optional<DialectType> dialect,
                    AnnotationReach reach) {
  // The SELECT is a local value that serves to fill the scopes; the statement's own nodes are
  // typed by the visit at the end. An empty result means the statement has no such form.
  std::optional<ast::Select> select = semantic::dml_as_select(node);
  if (!select) {
    TypeContext types = new_type_context(parent, dialect);
    StepContext step(types, reach);
    traversal::annotate_subquery_types(step, node);
    return;
  }
  AnnotationScope ctes(parent, nullptr, dialect, true);
  // Same order as for a SELECT, but with no outer scope, since a null one is passed down.
  register_ctes(select->with, ctes, dialect, nullptr, reach);
  AnnotationScope sources(&ctes, nullptr, dialect, true);
  register_sources(sources, *select, dialect, reach);
  sources.end_registration();
  TypeContext types = new_type_context(&sources, dialect);
  types.parent = &ctes;
  StepContext step(types, reach);
  // Visits the children rather than the statement, so they all share one context and its recorded
  // types.
  traversal::visit_children_for_annotation(node, [&](Expression& child) {
    with_stack_growth([&] { traversal::annotate_subquery_types(step, child); });
  });
}

Expression& through_query_wrappers(Expression& node) {
  Expression* current = &node;
  while (true) {
    ExprPtr* inner = nullptr;
    if (current->kind() == K::Cte) inner = &current->as<ast::Cte>().this_;
    else if (current->kind() == K::Paren) inner = &current->as<ast::Paren>().this_;
    // An empty wrapper is returned itself, so the caller gets a valid node in every case. A
    // Subquery is not unwrapped, because walk_subquery has to fill its slot.
    if (!inner || !*inner) return *current;
    current = inner->get();
  }
}

}  // namespace

// The common entry for nested queries, CTE bodies and branches. It returns the typed output
// columns in order, and an empty list for a statement that is not a query.
Columns annotate_types_walk(Expression& node, const SchemaLookup* parent, std::optional<DialectType> dialect,
                            const SchemaLookup* outer, AnnotationReach reach) {
  return with_stack_growth([&]() -> Columns {
    Expression& query = through_query_wrappers(node);
    switch (query.kind()) {
      case K::Select: return walk_select(query.as<ast::Select>(), parent, dialect, outer, reach);
      case K::Union:
      case K::Intersect:
      case K::Except: return walk_set_operation(query, parent, dialect, outer, false, reach);
      case K::Subquery: return walk_subquery(query.as<ast::Subquery>(), parent, dialect, outer, reach);
      default: walk_statement(query, parent, dialect, reach); return {};
    }
  });
}

void annotate_types_in_tree(Expression& tree, const SchemaLookup* schema, std::optional<DialectType> dialect,
                            AnnotationReach reach) {
  // Nobody reads the output columns of the statement's own SELECT: they are not worked out.
  Expression& query = through_query_wrappers(tree);
  if (query.kind() == K::Select)
    return with_stack_growth([&] { annotate_select(query.as<ast::Select>(), schema, dialect, nullptr, reach); });
  // The returned columns are dropped here; the call is made for the types it writes onto the tree.
  annotate_types_walk(tree, schema, dialect, nullptr, reach);
}

}  // namespace trelvane::optimizer
