#include "analysis/nullability.h"

#include <algorithm>
#include <charconv>
#include <system_error>
#include <utility>
#include <variant>

#include "analysis/analysis_scopes.h"
#include "analysis/references.h"
#include "core/stack_growth.h"
#include "core/text_case.h"
#include "semantic/level_walk.h"
#include "semantic/names.h"
#include "semantic/output_names.h"
#include "semantic/resolver.h"

namespace trelvane::analysis {
namespace {

using K = ast::Kind;
using N = Nullability;
using Names = std::vector<ast::Identifier>;

// Wrappers add one level each; past this working depth an expression is not followed.
constexpr unsigned kMaxWorkingDepth = kMaxNullabilityDepth + 2;

// Names compare as the dialect normalizes them; that only ever folds ASCII case, so texts that
// differ otherwise are told apart without normalizing them.
bool names_equal(DialectType dialect, const ast::Identifier& a, const ast::Identifier& b) {
  // The same text with the same quoting normalizes alike.
  if (a.quoted == b.quoted && a.name.view() == b.name.view()) return true;
  return ascii_iequals(a.name.view(), b.name.view()) &&
         semantic::normalize_identifier_text(a, dialect) == semantic::normalize_identifier_text(b, dialect);
}

N union_of(N left, N right) {
  if (left == N::Nullable || right == N::Nullable) return N::Nullable;
  return left == N::NonNull && right == N::NonNull ? N::NonNull : N::Unknown;
}

N intersection_of(N left, N right) {
  if (left == N::NonNull || right == N::NonNull) return N::NonNull;
  return left == N::Nullable && right == N::Nullable ? N::Nullable : N::Unknown;
}

// ---- grouping under ROLLUP, CUBE and GROUPING SETS ----------------------------------------

// A column of a SELECT's GROUP BY that names (name, qualifier): a qualifier missing on either
// side does not tell them apart.
bool names_column(DialectType dialect, const ast::Expression& grouped, const ast::Identifier& name,
                  const ast::Identifier* qualifier) {
  if (grouped.kind() == K::Identifier) return names_equal(dialect, grouped.as<ast::Identifier>(), name);
  if (grouped.kind() != K::Column) return false;
  const auto& column = grouped.as<ast::Column>();
  if (!names_equal(dialect, column.name, name)) return false;
  return !qualifier || !column.table || names_equal(dialect, *column.table, *qualifier);
}

// ROLLUP(...), CUBE(...) and GROUPING SETS (...) are read as calls of those names (HANA's as
// nodes of their own).
bool is_grouping_construct(const ast::Expression& item) {
  switch (item.kind()) {
    case K::Rollup:
    case K::Cube:
    case K::GroupingSets: return true;
    case K::Function: {
      const std::string_view name = item.as<ast::Function>().name;
      return ascii_iequals(name, "ROLLUP") || ascii_iequals(name, "CUBE") || ascii_iequals(name, "GROUPING SETS");
    }
    default: return false;
  }
}

bool bare_construct(const ast::Expression& item) {
  if (item.kind() == K::Rollup) return item.as<ast::Rollup>().expressions.empty();
  if (item.kind() == K::Cube) return item.as<ast::Cube>().expressions.empty();
  return false;
}

const ast::Expression* without_parens(const ast::Expression* node) {
  while (node && node->kind() == K::Paren && node->as<ast::Paren>().this_) node = node->as<ast::Paren>().this_.get();
  return node;
}

// The GROUP BY items of a SELECT that has a grouping construct among them: without one, every
// row groups by every item and no subtotal row is made.
const std::vector<ast::ExprPtr>* group_by_items(const ast::Expression* scope_node) {
  if (!scope_node || scope_node->kind() != K::Select) return nullptr;
  const auto& group = scope_node->as<ast::Select>().group_by;
  if (!group || std::none_of(group->expressions.begin(), group->expressions.end(), [](const ast::ExprPtr& item) {
        return item && is_grouping_construct(*item);
      }))
    return nullptr;
  return &group->expressions;
}

// Whether the subtotal rows of the SELECT may hold NULL in the column: WITH ROLLUP or WITH CUBE
// rolls up every grouped column (any column when `named_only` is unset: MySQL lets others be
// read too); ROLLUP(...), CUBE(...) and GROUPING SETS (...) those they name, unless a plain
// GROUP BY item keeps the column in every grouping set.
bool rolled_up(DialectType dialect, const std::vector<ast::ExprPtr>* items, const ast::Identifier& name,
               const ast::Identifier* qualifier, bool named_only = false) {
  if (!items) return false;
  if (std::any_of(items->begin(), items->end(), [](const ast::ExprPtr& item) { return item && bare_construct(*item); }))
    return !named_only || std::any_of(items->begin(), items->end(), [&](const ast::ExprPtr& item) {
             const ast::Expression* plain = without_parens(item.get());
             return plain && names_column(dialect, *plain, name, qualifier);
           });
  bool named_in_construct = false;
  for (const ast::ExprPtr& item : *items) {
    if (!item) continue;
    if (!is_grouping_construct(*item)) {
      const ast::Expression* plain = without_parens(item.get());
      if (plain && names_column(dialect, *plain, name, qualifier)) return false;
      continue;
    }
    semantic::TreeWalk walk(*item);
    while (const ast::Expression* node = walk.next())
      if (names_column(dialect, *node, name, qualifier)) named_in_construct = true;
  }
  return named_in_construct;
}

// A whole number written as the position of an output (from 1).
bool is_position(const ast::Expression& node, std::size_t position) {
  if (node.kind() != K::Literal) return false;
  const auto* number = std::get_if<ast::Literal::Number>(&node.as<ast::Literal>().v);
  if (!number) return false;
  std::size_t value = 0;
  const char* end = number->value.data() + number->value.size();
  const auto [stop, error] = std::from_chars(number->value.data(), end, value);
  return error == std::errc{} && stop == end && value == position;
}

// Whether a construct lists the position among its elements: its items, and those of the
// tuples, parentheses and constructs inside it (a number inside an expression is a value).
bool construct_names_position(const ast::Expression& construct, std::size_t position) {
  std::vector<const ast::Expression*> stack{&construct};
  auto push = [&](const std::vector<ast::ExprPtr>& elements) {
    for (const ast::ExprPtr& element : elements)
      if (element) stack.push_back(element.get());
  };
  while (!stack.empty()) {
    const ast::Expression* node = stack.back();
    stack.pop_back();
    switch (node->kind()) {
      case K::Rollup: push(node->as<ast::Rollup>().expressions); break;
      case K::Cube: push(node->as<ast::Cube>().expressions); break;
      case K::GroupingSets: push(node->as<ast::GroupingSets>().expressions); break;
      case K::Tuple: push(node->as<ast::Tuple>().expressions); break;
      case K::Paren:
        if (node->as<ast::Paren>().this_) stack.push_back(node->as<ast::Paren>().this_.get());
        break;
      case K::Function:
        if (is_grouping_construct(*node)) push(node->as<ast::Function>().args);
        break;
      default:
        if (is_position(*node, position)) return true;
    }
  }
  return false;
}

// The same for output `position` grouped by its number (GROUP BY ROLLUP(1)); under WITH ROLLUP
// a plain item rolls up too.
bool rolled_up_position(const std::vector<ast::ExprPtr>* items, std::size_t position) {
  if (!items) return false;
  const bool with_rollup =
      std::any_of(items->begin(), items->end(), [](const ast::ExprPtr& item) { return item && bare_construct(*item); });
  bool named = false;
  for (const ast::ExprPtr& item : *items) {
    if (!item || bare_construct(*item)) continue;
    if (is_grouping_construct(*item)) {
      named = named || construct_names_position(*item, position);
      continue;
    }
    const ast::Expression* plain = without_parens(item.get());
    if (!plain || !is_position(*plain, position)) continue;
    if (!with_rollup) return false;
    named = true;
  }
  return named;
}

// The grouping items of the entry's SELECT (group_by_items), found once.
const std::vector<ast::ExprPtr>* grouping_of(AnalysisScopeEntry& entry) {
  if (!entry.grouping_found) {
    entry.grouping_items = group_by_items(entry.node ? semantic::scope_query_node(*entry.node) : nullptr);
    entry.grouping_found = true;
  }
  return entry.grouping_items;
}

// ---- sources -------------------------------------------------------------------------------

// The FROM/JOIN item of a source found by its name, unless it was found by its item.
const FromItem* item_of(const AnalysisScopeEntry& entry, const NamedSource& found) {
  return found.from ? found.from : entry.from_names.find(found.name);
}

bool supplies_nulls(const ProjectionNullabilityContext& context, const AnalysisScopeEntry& entry,
                    const NamedSource& found) {
  // Most scopes join nothing that supplies nulls.
  if (entry.null_supplying.empty()) return false;
  const FromItem* from = item_of(entry, found);
  if (!from) return false;
  const std::string_view name = found.name;
  // An item without a name of its own is known by its source's name.
  const ast::Identifier* introduced = introduced_name(*from->item);
  if (!introduced) return entry.null_supplying.contains(name);
  return entry.null_supplying.contains(semantic::normalize_identifier_text(*introduced, context.dialect));
}

// The arena index of the analysed scope behind a source whose FROM/JOIN item (if any) is `from`.
std::optional<std::size_t> source_scope_behind(const ProjectionNullabilityContext& context,
                                               const AnalysisScopeEntry& entry, const FromItem* from,
                                               const semantic::ScopeSource& source) {
  if (from && from->item->kind() == K::Table) {
    const auto& table = from->item->as<ast::TableRef>();
    if (!table.schema && !table.catalog) return from->cte;
  }
  if (source.kind != semantic::SourceKind::DerivedTable || !source.is_scope || !source.expression)
    return std::nullopt;
  // The derived table's scope is the child made from the same node.
  const ast::Expression* query = semantic::scope_query_node(*source.expression);
  for (std::size_t child : entry.children) {
    const ast::Expression* node = context.entries[child].node;
    if (node && semantic::scope_query_node(*node) == query) return child;
  }
  return std::nullopt;
}

// The names written after a CTE's or derived table's name: they rename its outputs by
// position, whatever the body calls them. None when there are none.
std::optional<Names> declared_column_names(const semantic::ScopeSource& source) {
  if (source.cte && !source.cte->columns.empty()) return source.cte->columns;
  const ast::Expression* item = source.expression;
  if (!item) return std::nullopt;
  if (item->kind() == K::Subquery && !item->as<ast::Subquery>().column_aliases.empty())
    return item->as<ast::Subquery>().column_aliases.items();
  if (item->kind() == K::Alias && !item->as<ast::Alias>().column_aliases.empty())
    return item->as<ast::Alias>().column_aliases.items();
  return std::nullopt;
}

std::optional<Names> query_names(const ast::Expression* query, DialectType dialect) {
  if (!query) return std::nullopt;
  auto names = semantic::query_output_names(*query, dialect);
  if (auto* list = std::get_if<Names>(&names)) return std::move(*list);
  return std::nullopt;
}

// A resolver over the entry's scope, made when a table source's columns are first needed.
class TableColumns {
 public:
  TableColumns(const ProjectionNullabilityContext& context, const AnalysisScopeEntry& entry)
      : context_(context), entry_(entry), empty_schema_(context.dialect) {}

  std::optional<Names> of(std::string_view name) {
    if (!entry_.scope) return std::nullopt;
    if (!resolver_)
      resolver_.emplace(*entry_.scope, context_.schema ? *context_.schema : empty_schema_, false);
    auto columns = resolver_->get_source_columns(name);
    if (!columns || columns->empty() || std::find(columns->begin(), columns->end(), "*") != columns->end())
      return std::nullopt;
    return names_to_identifiers(*columns);
  }

 private:
  const ProjectionNullabilityContext& context_;
  const AnalysisScopeEntry& entry_;
  semantic::SchemaIndex empty_schema_;
  std::optional<semantic::Resolver> resolver_;
};

std::optional<Names> output_names_of(const ProjectionNullabilityContext& context, const AnalysisScopeEntry& entry,
                                     std::string_view name, const semantic::ScopeSource& source,
                                     TableColumns& tables) {
  const FromItem* from = entry.from_names.find(name);
  const std::optional<std::size_t> backed = source_scope_behind(context, entry, from, source);
  if (backed && from && from->item->kind() == K::Table) {
    const semantic::Scope& cte = *context.entries[*backed].scope;
    if (cte.cte && !cte.cte->columns.empty()) return cte.cte->columns;
    return query_names(context.entries[*backed].node, context.dialect);
  }
  if (backed || source.kind != semantic::SourceKind::Table) {
    if (auto declared = declared_column_names(source)) return declared;
    return query_names(source.expression, context.dialect);
  }
  return tables.of(name);
}

using Providers = std::unordered_map<std::string, const std::pair<std::string, semantic::ScopeSource>*>;

// Which source provides each output name of the entry's sources: none when a source's names
// cannot be told.
std::optional<Providers> collect_providers(const ProjectionNullabilityContext& context,
                                           const AnalysisScopeEntry& entry) {
  TableColumns tables(context, entry);
  Providers providers;
  for (const auto& named : entry.scope->sources) {
    const auto& [name, source] = named;
    // A CTE of the level's own WITH that no FROM item reads provides no column here.
    if (source.kind == semantic::SourceKind::Cte && !entry.from_names.find(name)) continue;
    const std::optional<Names> names = output_names_of(context, entry, name, source, tables);
    if (!names) return std::nullopt;
    for (const ast::Identifier& column : *names) {
      const auto [slot, added] =
          providers.try_emplace(semantic::normalize_identifier_text(column, context.dialect), &named);
      if (!added && slot->second != &named) slot->second = nullptr;
    }
  }
  return providers;
}

// The one source of the scope that provides an unqualified column; none when a source's
// names cannot be told, or when none or several provide it.
std::optional<NamedSource> unqualified_provider(ProjectionNullabilityContext& context, std::size_t scope_index,
                                                const ast::Identifier& column) {
  auto cached = context.unqualified_sources.find(scope_index);
  if (cached == context.unqualified_sources.end())
    cached = context.unqualified_sources.emplace(scope_index, collect_providers(context, context.entries[scope_index])).first;
  if (!cached->second) return std::nullopt;
  const auto found = cached->second->find(semantic::normalize_identifier_text(column, context.dialect));
  if (found == cached->second->end() || !found->second) return std::nullopt;
  return NamedSource{found->second->first, &found->second->second};
}

// Lists this long are scanned for a name; a longer one is looked up by its names.
constexpr std::size_t kScannedNames = 16;

// Each normalized name's position, none when several names have it.
TextMap<std::optional<std::size_t>> positions_by_name(DialectType dialect, const Names& names) {
  TextMap<std::optional<std::size_t>> positions;
  positions.reserve(names.size());
  for (std::size_t i = 0; i < names.size(); ++i)
    if (auto [at, added] = positions.try_emplace(semantic::normalize_identifier_text(names[i], dialect), i); !added)
      at->second.reset();
  return positions;
}

// The position of the only output named `name`.
std::optional<std::size_t> only_position(DialectType dialect, const ProjectionNullabilityContext::SourceOutputs& outputs,
                                         const ast::Identifier& name) {
  const Names& names = *outputs.names;
  if (names.size() > kScannedNames) {
    auto found = outputs.positions.find(semantic::normalize_identifier_text(name, dialect));
    return found == outputs.positions.end() ? std::nullopt : found->second;
  }
  std::optional<std::size_t> position;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!names_equal(dialect, names[i], name)) continue;
    if (position) return std::nullopt;
    position = i;
  }
  return position;
}

N schema_nullability(const ProjectionNullabilityContext& context, const semantic::ScopeSource& source,
                     const ast::Identifier& name) {
  if (!context.column_nullability || context.column_nullability->empty()) return N::Unknown;
  const std::optional<std::string> table = source_qualified_table_name(source.expression);
  if (!table) return N::Unknown;
  const auto it = context.column_nullability->find({ascii_lowercase(*table), ascii_lowercase(name.name.view())});
  if (it == context.column_nullability->end()) return N::Unknown;
  if (it->second.never_null) return N::NonNull;
  if (!it->second.nullable) return N::Unknown;
  return *it->second.nullable ? N::Nullable : N::NonNull;
}

// ---- outputs -------------------------------------------------------------------------------

N set_operation_nullability(ProjectionNullabilityContext& context, std::size_t scope_index,
                            const ast::Expression& node, std::size_t output, unsigned depth) {
  const auto branches = context.entries[scope_index].branches;
  if (!branches) return N::Unknown;
  std::optional<std::size_t> left_position = output, right_position = output;
  const semantic::SetOpAlignment& alignment = semantic::kept_set_operation_alignment(
      node, context.dialect, [&]() -> semantic::KeptAlignments& { return context.alignments; });
  if (std::holds_alternative<semantic::NameAlignedSetOpError>(alignment)) return N::Unknown;
  if (const auto* columns = std::get_if<std::vector<semantic::AlignedOutputColumn>>(&alignment)) {
    if (output >= columns->size()) return N::Unknown;
    left_position = (*columns)[output].left_index;
    right_position = (*columns)[output].right_index;
  }
  // A side that lacks the column pads it with NULL.
  auto side = [&](std::size_t branch, std::optional<std::size_t> position) {
    return position ? output_nullability(context, branch, *position, depth) : N::Nullable;
  };
  const N left = side(branches->first, left_position);
  if (node.kind() == K::Except) return left;
  const N right = side(branches->second, right_position);
  return node.kind() == K::Intersect ? intersection_of(left, right) : union_of(left, right);
}

N compute_output(ProjectionNullabilityContext& context, std::size_t scope_index, std::size_t output,
                 unsigned depth) {
  const ast::Expression* written = context.entries[scope_index].node;
  const ast::Expression* node = written ? semantic::scope_query_node(*written) : nullptr;
  if (!node) return N::Unknown;
  switch (node->kind()) {
    case K::Select: {
      const auto& projections = node->as<ast::Select>().expressions;
      if (output >= projections.size() || !projections[output]) return N::Unknown;
      // Grouped under its output name or position (GROUP BY ROLLUP(alias), ROLLUP(1)), the column
      // holds NULL in subtotals.
      const ast::Expression& projection = *projections[output];
      const std::vector<ast::ExprPtr>* grouping = grouping_of(context.entries[scope_index]);
      if (rolled_up_position(grouping, output + 1) ||
          (projection.kind() == K::Alias &&
           rolled_up(context.dialect, grouping, projection.as<ast::Alias>().alias, nullptr, true)))
        return N::Nullable;
      return expression_nullability(context, scope_index, projection, depth + 1);
    }
    case K::Union:
    case K::Intersect:
    case K::Except: return set_operation_nullability(context, scope_index, *node, output, depth + 1);
    default: return N::Unknown;
  }
}

// The operand of the wrappers an expression's nullability looks through; null for other kinds.
const ast::Expression* wrapped(const ast::Expression& node, bool& is_wrapper) {
  is_wrapper = true;
  switch (node.kind()) {
    case K::Alias: return node.as<ast::Alias>().this_.get();
    case K::Cast:
      // A cast with a value for failed conversions gives that value at times.
      if (node.as<ast::Cast>().default_) break;
      return node.as<ast::Cast>().this_.get();
    case K::Paren: return node.as<ast::Paren>().this_.get();
    case K::Annotated: return node.as<ast::Annotated>().this_.get();
    default: break;
  }
  is_wrapper = false;
  return nullptr;
}

// Oracle stores the empty string as NULL: '' and N'' are NULL there.
bool oracle_null_string(DialectType dialect, const ast::Literal& literal) {
  if (dialect != DialectType::Oracle) return false;
  if (const auto* text = std::get_if<ast::Literal::String>(&literal.v)) return text->value.empty();
  if (const auto* text = std::get_if<ast::Literal::NationalString>(&literal.v)) return text->value.empty();
  return false;
}

N coalesce_nullability(ProjectionNullabilityContext& context, std::size_t scope_index, const ast::VarArgFunc& call,
                       unsigned depth) {
  bool all_nullable = !call.expressions.empty();
  for (const ast::ExprPtr& argument : call.expressions) {
    const N n = argument ? with_stack_growth([&] { return expression_nullability(context, scope_index, *argument, depth); })
                         : N::Unknown;
    if (n == N::NonNull) return N::NonNull;
    all_nullable = all_nullable && n == N::Nullable;
  }
  return all_nullable ? N::Nullable : N::Unknown;
}

// CAST(x AS t DEFAULT d ON CONVERSION ERROR): x converted, or d.
N cast_with_default_nullability(ProjectionNullabilityContext& context, std::size_t scope_index, const ast::Cast& cast,
                                unsigned depth) {
  if (!cast.this_ || !cast.default_) return N::Unknown;
  return with_stack_growth([&] {
    return union_of(expression_nullability(context, scope_index, *cast.this_, depth),
                    expression_nullability(context, scope_index, *cast.default_, depth));
  });
}

N reference_nullability(ProjectionNullabilityContext& context, std::size_t scope_index, const ast::Identifier& name,
                        const ast::Identifier* qualifier, unsigned depth) {
  if (rolled_up(context.dialect, grouping_of(context.entries[scope_index]), name, qualifier)) return N::Nullable;
  return column_nullability(context, scope_index, name, qualifier, depth);
}

// The number of outputs of the entry's SELECT (none for other queries): room for all their
// answers is made at the first.
std::size_t select_outputs(const AnalysisScopeEntry& entry) {
  const ast::Expression* node = entry.node ? semantic::scope_query_node(*entry.node) : nullptr;
  return node && node->kind() == K::Select ? node->as<ast::Select>().expressions.size() : 0;
}

// find_source_by_introduced_name, asked again only for another qualifier than the last.
std::optional<NamedSource> qualified_source(ProjectionNullabilityContext& context, std::size_t scope_index,
                                            const ast::Identifier& qualifier) {
  AnalysisScopeEntry& entry = context.entries[scope_index];
  auto& last = entry.last_qualified;
  if (!last || last->quoted != qualifier.quoted || last->text != qualifier.name.view()) {
    const std::optional<NamedSource> found = find_source_by_introduced_name(context, entry, qualifier);
    last.emplace();
    last->text = qualifier.name.view();
    last->quoted = qualifier.quoted;
    if (found) {
      last->name = found->name;
      last->source = found->source;
      last->from = found->from;
    }
  }
  if (!last->source) return std::nullopt;
  return NamedSource{last->name, last->source, last->from};
}

}  // namespace

Nullability output_nullability(ProjectionNullabilityContext& context, std::size_t scope_index,
                               std::size_t output_index, unsigned depth) {
  if (scope_index >= context.entries.size()) return N::Unknown;
  if (const auto& answers = context.entries[scope_index].answers; output_index < answers.size())
    if (const std::optional<N> known = answers[output_index]) return *known;
  if (depth > kMaxNullabilityDepth) return N::Unknown;
  const std::pair key{scope_index, output_index};
  // A request that reaches itself (through a recursive CTE) cannot be answered from inside.
  if (std::find(context.in_progress.begin(), context.in_progress.end(), key) != context.in_progress.end())
    return N::Unknown;
  context.in_progress.push_back(key);
  const N answer = with_stack_growth([&] { return compute_output(context, scope_index, output_index, depth); });
  context.in_progress.pop_back();
  AnalysisScopeEntry& entry = context.entries[scope_index];
  if (output_index >= entry.answers.size()) entry.answers.resize(std::max(output_index + 1, select_outputs(entry)));
  entry.answers[output_index] = answer;
  return answer;
}

Nullability expression_nullability(ProjectionNullabilityContext& context, std::size_t scope_index,
                                   const ast::Expression& expression, unsigned depth) {
  if (depth > kMaxNullabilityDepth) return N::Unknown;
  unsigned working = depth + 1;
  const ast::Expression* node = &expression;
  bool is_wrapper = false;
  while (const ast::Expression* inner = wrapped(*node, is_wrapper)) {
    if (++working >= kMaxWorkingDepth) return N::Unknown;
    node = inner;
  }
  if (is_wrapper) return N::Unknown;  // a wrapper without its operand
  switch (node->kind()) {
    case K::Literal: return oracle_null_string(context.dialect, node->as<ast::Literal>()) ? N::Nullable : N::NonNull;
    case K::Boolean:
    case K::Count:
    case K::CountIf: return N::NonNull;
    case K::Null: return N::Nullable;
    case K::Coalesce: return coalesce_nullability(context, scope_index, node->as<ast::VarArgFunc>(), working);
    case K::Cast: return cast_with_default_nullability(context, scope_index, node->as<ast::Cast>(), working);
    case K::Identifier:
      return reference_nullability(context, scope_index, node->as<ast::Identifier>(), nullptr, working);
    case K::Column: {
      if (context.recorded_spans)
        if (const auto position = optimizer::reference_position(*node))
          if (context.recorded_spans->contains(*position)) return N::Unknown;
      const auto& column = node->as<ast::Column>();
      return reference_nullability(context, scope_index, column.name, column.table ? &*column.table : nullptr, working);
    }
    default: return N::Unknown;
  }
}

Nullability column_nullability(ProjectionNullabilityContext& context, std::size_t scope_index,
                               const ast::Identifier& name, const ast::Identifier* qualifier, unsigned depth) {
  const AnalysisScopeEntry& entry = context.entries[scope_index];
  if (!entry.scope) return N::Unknown;
  if (entry.reads_tables_only && (!context.column_nullability || context.column_nullability->empty()))
    return N::Unknown;
  const std::optional<NamedSource> found = qualifier ? qualified_source(context, scope_index, *qualifier)
                                                     : unqualified_provider(context, scope_index, name);
  if (!found) return N::Unknown;
  if (supplies_nulls(context, entry, *found)) return N::Nullable;
  const std::optional<std::size_t> backed = source_scope_behind(context, entry, item_of(entry, *found), *found->source);
  if (!backed)
    return found->source->kind == semantic::SourceKind::Table ? schema_nullability(context, *found->source, name)
                                                               : N::Unknown;
  // Worked out at the first column read through the source: later ones find them.
  auto cached = context.source_outputs.find(found->source);
  if (cached == context.source_outputs.end()) {
    cached = context.source_outputs.try_emplace(found->source).first;
    cached->second.names = source_output_names(context, entry, found->name, *found->source);
    if (cached->second.names && cached->second.names->size() > kScannedNames)
      cached->second.positions = positions_by_name(context.dialect, *cached->second.names);
  }
  const ProjectionNullabilityContext::SourceOutputs& outputs = cached->second;
  if (!outputs.names) return N::Unknown;
  const std::optional<std::size_t> position = only_position(context.dialect, outputs, name);
  if (!position) return N::Unknown;
  return output_nullability(context, *backed, *position, depth);
}

std::optional<std::size_t> source_scope_of_name(const ProjectionNullabilityContext& context,
                                                const AnalysisScopeEntry& entry, std::string_view name,
                                                const semantic::ScopeSource& source) {
  return source_scope_behind(context, entry, entry.from_names.find(name), source);
}

std::optional<std::vector<ast::Identifier>> source_output_names(const ProjectionNullabilityContext& context,
                                                                const AnalysisScopeEntry& entry,
                                                                std::string_view name,
                                                                const semantic::ScopeSource& source) {
  TableColumns tables(context, entry);
  return output_names_of(context, entry, name, source, tables);
}

std::optional<NamedSource> find_source_by_introduced_name(const ProjectionNullabilityContext& context,
                                                          const AnalysisScopeEntry& entry,
                                                          const ast::Identifier& qualifier) {
  // Qualification writes the source's own name: found as written, it is the source; so is the
  // name written in lower or upper case, as names commonly differ when the query is analysed as
  // written. Another name equal to it only when normalized would have been refused as a
  // duplicate alias. Other spellings are looked for among all the names.
  // Each spelling is made only when the one before is not the source, and asked only once.
  const std::string_view written = qualifier.name.view();
  auto named = [&](std::string_view key) -> std::optional<NamedSource> {
    const FromItem* exact = entry.from_names.find(key);
    if (!exact) return std::nullopt;
    const ast::Identifier* introduced = introduced_name(*exact->item);
    const semantic::ScopeSource* source = entry.scope->sources.find(exact->name);
    if (introduced && source && names_equal(context.dialect, *introduced, qualifier))
      return NamedSource{exact->name, source, exact};
    return std::nullopt;
  };
  if (auto found = named(written)) return found;
  if (std::string lower = ascii_lowercase(written); lower != written)
    if (auto found = named(lower)) return found;
  if (std::string upper = ascii_uppercase(written); upper != written)
    if (auto found = named(upper)) return found;
  std::optional<NamedSource> found;
  for (const FromItem& from : entry.from_names) {
    const ast::Identifier* introduced = introduced_name(*from.item);
    if (!introduced || !names_equal(context.dialect, *introduced, qualifier)) continue;
    const semantic::ScopeSource* source = entry.scope->sources.find(from.name);
    if (!source) continue;
    if (found) return std::nullopt;
    found = NamedSource{from.name, source, &from};
  }
  return found;
}

std::vector<ast::Identifier> names_to_identifiers(const std::vector<std::string>& names) {
  std::vector<ast::Identifier> identifiers;
  identifiers.reserve(names.size());
  for (const std::string& name : names) {
    ast::Identifier identifier;
    identifier.name = name;
    identifiers.push_back(std::move(identifier));
  }
  return identifiers;
}

ColumnNullabilityMap build_column_nullability_map(const semantic::ValidationSchema& schema) {
  ColumnNullabilityMap map;
  for (const semantic::SchemaTable& table : schema.tables) {
    std::vector<std::string> keys{ascii_lowercase(table.name)};
    if (table.schema) keys.push_back(ascii_lowercase(*table.schema) + "." + keys.front());
    std::vector<std::string> primary_key;
    for (const std::string& column : table.primary_key) primary_key.push_back(ascii_lowercase(column));
    for (const semantic::SchemaColumn& column : table.columns) {
      std::string column_key = ascii_lowercase(column.name);
      const bool in_primary_key = std::find(primary_key.begin(), primary_key.end(), column_key) != primary_key.end();
      const ColumnNullability value{.never_null = column.primary_key || in_primary_key, .nullable = column.nullable};
      // A column the schema says nothing of is left out, as one it does not list: most schemas
      // tell no nullability, and their columns are then not looked up at all.
      const bool told = value.never_null || value.nullable;
      for (const std::string& key : keys) {
        if (told)
          map.insert_or_assign({key, column_key}, value);
        else
          map.erase({key, column_key});
      }
    }
  }
  return map;
}

}  // namespace trelvane::analysis
