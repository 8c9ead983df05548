/*
 * Walks syntax trees and collects notes on PostgreSQL constructs that T-SQL lacks, in three
 * independent checks: JSON aggregates, window ordering and WITHIN GROUP aggregates. The JSON check
 * turns its notes into a result itself, while the other two append to the caller's notes and leave
 * the outcome to it. The window and WITHIN GROUP checks use explicit stacks and push children
 * reversed, so that notes come out in the order the children are listed. Helpers beside them
 * collect the tuples of grouping constructs and classify types.
 */
#include "transpile/postgres_tsql_checks.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/dialect_families.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "traversal/children.h"
#include "traversal/walks.h"
#include "transpile/shared_predicates.h"

namespace trelvane::transpile {
namespace {

using namespace ast;
using DT = DataType;

// At any other level check_postgres_to_tsql_unsupported succeeds without walking the statement.
bool strict_level(UnsupportedLevel level) {
  return level == UnsupportedLevel::Raise || level == UnsupportedLevel::Immediate;
}

// JSON_AGG or JSONB_AGG, upper-cased, or empty.
std::string json_agg_name(std::string_view name) {
  std::string upper = ascii_uppercase(name);
  return upper == "JSON_AGG" || upper == "JSONB_AGG" ? upper : std::string();
}

// The aggregate can appear as a generic call, as an aggregate node or wrapped in a Filter node.
// One node can add several notes: JSON_AGG(DISTINCT a, b) gets one for its two arguments and one
// for DISTINCT.
void note_json_aggregate(const Expression& node, UnsupportedNotes& notes) {
  auto note = [&](const std::string& name, std::string_view what) { notes.note("PostgreSQL " + name + " " + std::string(what)); };
  if (node.kind() == Kind::Function) {
    const auto& f = node.as<Function>();
    std::string name = f.quoted ? std::string() : json_agg_name(f.name);
    if (name.empty()) return;
    if (f.args.size() != 1) note(name, "with invalid argument count");
    if (f.distinct) note(name, "with DISTINCT");
  } else if (node.kind() == Kind::AggregateFunction) {
    const auto& f = node.as<AggregateFunction>();
    std::string name = json_agg_name(f.name);
    if (name.empty()) return;
    if (f.args.size() != 1) note(name, "with invalid argument count");
    if (f.distinct) note(name, "with DISTINCT");
    if (f.filter) note(name, "with FILTER");
    if (f.limit || f.ignore_nulls) note(name, "with unsupported aggregate modifiers");
  } else if (node.kind() == Kind::Filter) {
    // Only the FILTER is noted here; argument count and DISTINCT are judged when the inner node
    // itself is examined.
    const Expression* inner = node.as<Filter>().this_.get();
    if (!inner) return;
    std::string name;
    if (inner->kind() == Kind::AggregateFunction) name = json_agg_name(inner->as<AggregateFunction>().name);
    else if (inner->kind() == Kind::Function && !inner->as<Function>().quoted) name = json_agg_name(inner->as<Function>().name);
    if (!name.empty()) note(name, "with FILTER");
  }
}

// ---- window ORDER BY requirements ----

using NamedWindows = std::unordered_map<std::string, Over>;

// What a window has, either written in its own specification or inherited through the named
// windows it refers to.
struct FrameFacts {
  bool order_by = false;
  bool frame = false;
};

// Follows window names recursively and ORs the findings. With w1 AS (ORDER BY x) and w2 AS (w1
// ROWS ...), OVER w2 finds the frame in w2 and the ordering in w1, so both facts are true.
FrameFacts resolve_window_order_and_frame(const Over& spec, const NamedWindows& windows,
                                          std::vector<std::string>& visiting) {
  FrameFacts facts{!spec.order_by.empty(), spec.frame.has_value()};
  if (!spec.window_name) return facts;
  std::string name = ascii_lowercase(spec.window_name->name);
  auto named = windows.find(name);
  // An unknown name adds nothing. A name already being resolved ends the recursion, without which
  // w AS (w) would never finish.
  if (named == windows.end() || std::ranges::find(visiting, name) != visiting.end()) return facts;
  visiting.push_back(name);
  FrameFacts inherited = resolve_window_order_and_frame(named->second, windows, visiting);
  visiting.pop_back();
  return {facts.order_by || inherited.order_by, facts.frame || inherited.frame};
}

// Keys are lowercased exactly as resolve_window_order_and_frame lowercases its lookups; the two
// must change together. If a name is defined twice, the later definition wins.
std::shared_ptr<const NamedWindows> windows_of(const Select& select) {
  auto map = std::make_shared<NamedWindows>();
  if (select.windows)
    for (const NamedWindow& w : *select.windows) map->insert_or_assign(ascii_lowercase(w.name.name), w.spec);
  return map;
}

void note_window_function(const WindowFunction& w, const NamedWindows& windows, UnsupportedNotes& notes) {
  std::vector<std::string> visiting;
  FrameFacts facts = resolve_window_order_and_frame(w.over, windows, visiting);
  // An ORDER BY anywhere in the chain satisfies both requirements below. Without one, FIRST_VALUE
  // over a framed window earns two notes, one for the frame and one for the function.
  if (facts.order_by) return;
  if (facts.frame) notes.note("window frames without ORDER BY");
  const Expression* f = w.this_.get();
  if (!f) return;
  if (f->kind() == Kind::FirstValue || is_function_named(*f, "first_value"))
    notes.note("FIRST_VALUE without ORDER BY");
  else if (f->kind() == Kind::LastValue || is_function_named(*f, "last_value"))
    notes.note("LAST_VALUE without ORDER BY");
}

// ---- ordered-set aggregates ----

bool is_hypothetical(const Expression& aggregate) {
  // Looks at the function alone, so the caller must already know it stands under WITHIN GROUP; an
  // ordinary RANK() OVER (...) would match too.
  switch (aggregate.kind()) {
    case Kind::Rank:
    case Kind::DenseRank:
    case Kind::PercentRank:
    case Kind::CumeDist: return true;
    default: return (aggregate.kind() == Kind::Function || aggregate.kind() == Kind::AggregateFunction) &&
                    is_hypothetical_rank_name(call_name(aggregate));
  }
}

constexpr std::string_view kHypothetical = "RANK/DENSE_RANK/CUME_DIST/PERCENT_RANK hypothetical-set aggregates";
constexpr std::string_view kMode = "MODE ordered-set aggregates";

// Notes what a WITHIN GROUP aggregate needs; true when the node's children are not examined.
bool note_ordered_set(const Expression& node, UnsupportedNotes& notes) {
  const Expression* within = nullptr;
  const Over* over = nullptr;
  // A window function around WITHIN GROUP is judged as one unit, since the inner node alone cannot
  // tell whether it has an OVER.
  if (node.kind() == Kind::WindowFunction && node.as<WindowFunction>().this_ &&
      node.as<WindowFunction>().this_->kind() == Kind::WithinGroup) {
    within = node.as<WindowFunction>().this_.get();
    over = &node.as<WindowFunction>().over;
  } else if (node.kind() == Kind::WithinGroup) {
    within = &node;
  }
  if (!within) return false;
  const Expression* aggregate = within->as<WithinGroup>().this_.get();
  if (!aggregate) return false;
  if (is_hypothetical(*aggregate)) {
    notes.note(kHypothetical);
    return true;
  }
  if (is_mode_aggregate(*aggregate)) {
    notes.note(kMode);
    return true;
  }
  // Other aggregates are not judged, and returning false lets the walk go on into their children.
  if (!is_percentile_cont_or_disc(*aggregate)) return false;
  if (!over)
    notes.note("PERCENTILE_CONT/PERCENTILE_DISC ordered-set aggregates without OVER");
  else if (!over->order_by.empty() || over->frame)
    notes.note("PERCENTILE_CONT/PERCENTILE_DISC window ORDER BY or frame clauses");
  // True even when nothing was noted: descending from a window function would reach its WITHIN
  // GROUP child without the OVER and note it wrongly.
  return true;
}

bool is_grouping_construct(const Expression& node) {
  switch (node.kind()) {
    case Kind::Cube:
    case Kind::Rollup:
    case Kind::GroupingSets: return true;
    case Kind::Function:
      return !node.as<Function>().quoted && is_function_named_any(node, {"CUBE", "ROLLUP", "GROUPING SETS"});
    default: return false;
  }
}

// Call this only when is_grouping_construct holds, because the default branch assumes a Function.
// The span views the node's own list and must not outlive it.
std::span<const ExprPtr> construct_items(const Expression& node) {
  switch (node.kind()) {
    case Kind::Cube: return node.as<Cube>().expressions;
    case Kind::Rollup: return node.as<Rollup>().expressions;
    case Kind::GroupingSets: return node.as<GroupingSets>().expressions;
    default: return node.as<Function>().args;
  }
}

// Recurses together with collect_grouping_set_tuples. For GROUPING SETS ((a, b), ROLLUP((c, d),
// e)) it records two tuples, (a, b) and (c, d); the bare e adds none.
void collect_grouping_tuples(const Expression& node, NodeIdentities& tuples) {
  const Expression* inner = without_parens(&node);
  if (!inner) return;
  if (is_grouping_construct(*inner)) {
    collect_grouping_set_tuples(*inner, tuples);
    return;
  }
  if (inner->kind() != Kind::Tuple) return;
  // The address stored is that of the tuple inside any parentheses, so lookups must use the
  // unwrapped node.
  tuples.insert(inner);
  for (const ExprPtr& element : inner->as<Tuple>().expressions) {
    if (is_grouping_construct(*element)) collect_grouping_set_tuples(*element, tuples);
    else if (element->kind() == Kind::Tuple || element->kind() == Kind::Paren) collect_grouping_tuples(*element, tuples);
  }
}

}  // namespace

Result<void> check_postgres_to_tsql_unsupported(const Expression& statement, DialectType source, DialectType target,
                                                const TranspileOptions& options) {
  if (!strict_level(options.unsupported_level) || !kPostgresFamily.contains(source) || !kTsqlFamily.contains(target))
    return {};
  UnsupportedNotes notes;
  traversal::PreOrderWalk walk(statement);
  while (const Expression* node = walk.next()) {
    note_json_aggregate(*node, notes);
    // Stops after the first node that adds notes; that node may have added more than one.
    if (options.unsupported_level == UnsupportedLevel::Immediate && !notes.empty()) break;
  }
  return notes_outcome(notes, options.unsupported_level, options.max_unsupported, target);
}

void check_window_order_requirements(const Expression& root, UnsupportedNotes& notes) {
  struct Entry {
    const Expression* node;
    std::shared_ptr<const NamedWindows> windows;
  };
  // The root starts with an empty map, so a window name used outside a SELECT resolves to nothing.
  std::vector<Entry> stack{{&root, std::make_shared<NamedWindows>()}};
  std::vector<const Expression*> children;
  while (!stack.empty()) {
    // Moved out before children are pushed, because growing the vector would invalidate a
    // reference to its last element.
    Entry entry = std::move(stack.back());
    stack.pop_back();
    const Expression& node = *entry.node;
    // A SELECT replaces the map for its whole subtree instead of extending it, so a subquery does
    // not see the windows of the query around it. The shared pointer keeps a map alive while
    // entries still use it.
    if (node.kind() == Kind::Select) entry.windows = windows_of(node.as<Select>());
    else if (node.kind() == Kind::WindowFunction) note_window_function(node.as<WindowFunction>(), *entry.windows, notes);
    children.clear();
    traversal::collect_child_refs_with_path(node, children);
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back({*it, entry.windows});
  }
}

void check_ordered_set_aggregates(const Expression& root, UnsupportedNotes& notes) {
  std::vector<const Expression*> stack{&root};
  while (!stack.empty()) {
    const Expression* node = stack.back();
    stack.pop_back();
    // Skips the whole subtree, including aggregates nested in the arguments.
    if (note_ordered_set(*node, notes)) continue;
    // An offset rather than an iterator, since the push may reallocate. Only the children added
    // after it are reversed; entries already waiting keep their place.
    const auto first = static_cast<std::ptrdiff_t>(stack.size());
    traversal::push_child_refs(*node, stack);
    std::reverse(stack.begin() + first, stack.end());
  }
}

void collect_grouping_set_tuples(const Expression& item, NodeIdentities& tuples) {
  if (!is_grouping_construct(item)) return;
  for (const ExprPtr& element : construct_items(item)) collect_grouping_tuples(*element, tuples);
}

bool is_bytea_type(const DataType& type) noexcept {
  if (const auto* custom = std::get_if<DT::Custom>(&type.v)) {
    std::string_view name = custom->name;
    while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
    return ascii_iequals(name, "BYTEA");
  }
  // VARBINARY(16) is not treated as BYTEA, because its length would be lost.
  if (const auto* binary = std::get_if<DT::VarBinary>(&type.v)) return !binary->length;
  return false;
}

// Matches whole names without trimming or parsing, so NUMERIC(10,2) gives nullopt. The digit in
// INT2, INT4, INT8, FLOAT4 and FLOAT8 counts bytes, which is why INT8 becomes BigInt.
std::optional<DataType> postgres_type_name_to_data_type(std::string_view name) {
  std::string upper = ascii_uppercase(name);
  if (upper == "INT" || upper == "INT4") return DataType{DT::Int{}};
  if (upper == "INTEGER") {
    DT::Int spelled{};
    // INT and INTEGER are the same type; the flag only records which word was used, as
    // real_spelling does for REAL below.
    spelled.integer_spelling = true;
    return DataType{spelled};
  }
  if (upper == "INT2" || upper == "SMALLINT") return DataType{DT::SmallInt{}};
  if (upper == "INT8" || upper == "BIGINT") return DataType{DT::BigInt{}};
  if (upper == "DEC" || upper == "NUMERIC" || upper == "DECIMAL") return DataType{DT::Decimal{}};
  if (upper == "REAL" || upper == "FLOAT4") {
    DT::Float real{};
    real.real_spelling = true;
    return DataType{real};
  }
  if (upper == "FLOAT8") return DataType{DT::Double{}};
  if (upper == "BOOL" || upper == "BOOLEAN") return DataType{DT::Boolean{}};
  if (upper == "TEXT") return DataType{DT::Text{}};
  if (upper == "VARCHAR") return DataType{DT::VarChar{}};
  if (upper == "UUID") return DataType{DT::Uuid{}};
  return std::nullopt;
}

}  // namespace trelvane::transpile
