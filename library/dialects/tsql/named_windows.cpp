// Ranking and offset window functions take no frame in T-SQL, and their named windows are
// written out in place.
#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>

#include "core/stack_growth.h"
#include "core/text_case.h"
#include "dialects/tsql/tsql.h"

namespace trelvane::dialects::tsql {

using ast::ExprPtr;
using ast::Kind;

namespace {

using WindowMap = std::unordered_map<std::string, ast::Over>;

// These kinds lose their frame and get their named window written out. Aggregates and other window
// functions are not listed, so they keep both as written.
bool is_ranking_or_offset(Kind kind) {
  switch (kind) {
    case Kind::RowNumber: case Kind::Rank: case Kind::DenseRank: case Kind::NTile: case Kind::Ntile:
    case Kind::Lead: case Kind::Lag: case Kind::PercentRank: case Kind::CumeDist:
      return true;
    default:
      return false;
  }
}

// Drives both the set of kinds to visit and the dispatch below. A kind added here must store its
// operands in a BinaryOp, because the node is read as one without a further test.
constexpr bool is_binary_descent(Kind kind) {
  switch (kind) {
    case Kind::And: case Kind::Or: case Kind::Add: case Kind::Sub: case Kind::Mul: case Kind::Div: case Kind::Mod:
    case Kind::Eq: case Kind::Neq: case Kind::Lt: case Kind::Lte: case Kind::Gt: case Kind::Gte: case Kind::Match:
    case Kind::BitwiseAnd: case Kind::BitwiseOr: case Kind::BitwiseXor: case Kind::Concat: case Kind::Adjacent:
    case Kind::TsMatch: case Kind::PropertyEQ: case Kind::ArrayContainsAll: case Kind::ArrayContainedBy:
    case Kind::ArrayOverlaps: case Kind::JSONBContainsAllTopKeys: case Kind::JSONBContainsAnyTopKeys:
    case Kind::JSONBDeleteAtPath: case Kind::ExtendsLeft: case Kind::ExtendsRight: case Kind::Is: case Kind::MemberOf:
      return true;
    default:
      return false;
  }
}

// The window definition a name stands for, references to other names resolved; none for an
// unknown name or a reference cycle.
std::optional<ast::Over> resolve_named_window(const ast::Identifier& name, const WindowMap& windows,
                                              std::vector<std::string>& resolving) {
  // Lower-cased like the keys inline_named_windows stores, so w and W name the same window.
  std::string key = ascii_lowercase(name.name);
  // `resolving` lists the names already on the current chain, and meeting one again means a cycle.
  // A window refers to at most one other, so names need not be removed again.
  if (std::ranges::find(resolving, key) != resolving.end()) return std::nullopt;
  auto entry = windows.find(key);
  if (entry == windows.end()) return std::nullopt;
  resolving.push_back(key);
  // A copy, because its parts are moved out below while the map must keep serving other functions.
  ast::Over spec = entry->second;
  std::optional<ast::Over> referenced;
  if (spec.window_name)
    referenced = with_stack_growth([&] { return resolve_named_window(*spec.window_name, windows, resolving); });
  // An unknown or cyclic reference gives an empty base, so the window still keeps the clauses it
  // states itself. Only failure of the name first asked for gives none.
  ast::Over base = referenced ? std::move(*referenced) : ast::Over{};
  base.window_name = {};
  // A clause of the window itself replaces the inherited one. With w AS (PARTITION BY a ORDER BY
  // b) and v AS (w ORDER BY c), v resolves to PARTITION BY a ORDER BY c.
  if (!spec.partition_by.empty()) base.partition_by = std::move(spec.partition_by);
  if (!spec.order_by.empty()) base.order_by = std::move(spec.order_by);
  if (spec.frame) base.frame = std::move(spec.frame);
  return base;
}

void inline_window(ast::Over& over, const WindowMap& windows) {
  // The frame is dropped even without a named window. One from the resolved definition is not
  // copied either, as only its partition and order are taken below.
  over.frame = {};
  if (!over.window_name) return;
  std::vector<std::string> resolving;
  std::optional<ast::Over> spec = resolve_named_window(*over.window_name, windows, resolving);
  // A name that cannot be resolved stays in the OVER clause as written.
  if (!spec) return;
  // What the function states in its own OVER clause wins over the named window.
  if (over.partition_by.empty()) over.partition_by = std::move(spec->partition_by);
  if (over.order_by.empty()) over.order_by = std::move(spec->order_by);
  over.window_name = {};
}

// Declared ahead because it and `descend` call each other, one step per level of the tree.
void inline_ranking_window_refs(ExprPtr& node, const WindowMap& windows);

// The kinds the inlining looks into: a window function stands nowhere else that it reaches.
constexpr KindSet kDescended = [] {
  // Has to agree with the switch in inline_ranking_window_refs. `descend` is its only caller, so a
  // case added there has no effect until its kind is in this set.
  KindSet kinds{Kind::Alias, Kind::Cast,  Kind::TryCast, Kind::SafeCast, Kind::Not,     Kind::Neg,
                Kind::BitwiseNot, Kind::IsNull, Kind::IsTrue, Kind::IsFalse, Kind::Paren, Kind::Case,
                Kind::Like,  Kind::ILike, Kind::In,      Kind::Between,  Kind::Function, Kind::WindowFunction};
  for (std::size_t k = 0; k < ast::kKindCount; ++k)
    if (is_binary_descent(static_cast<Kind>(k))) kinds.add(static_cast<Kind>(k));
  return kinds;
}();

// The null test lets callers pass optional parts unchecked, such as the operand of a CASE or the
// escape of a LIKE.
void descend(ExprPtr& node, const WindowMap& windows) {
  if (node && kDescended.contains(node->kind())) with_stack_growth([&] { inline_ranking_window_refs(node, windows); });
}

// Changes the tree in place: nodes keep their positions, and only the OVER clauses of ranking and
// offset functions are altered.
void inline_ranking_window_refs(ExprPtr& node, const WindowMap& windows) {
  Kind kind = node->kind();
  if (is_binary_descent(kind)) {
    auto& op = node->as<ast::BinaryOp>();
    descend(op.left, windows);
    descend(op.right, windows);
    return;
  }
  switch (kind) {
    case Kind::Alias:
      return descend(node->as<ast::Alias>().this_, windows);
    case Kind::Cast: case Kind::TryCast: case Kind::SafeCast:
      return descend(node->as<ast::Cast>().this_, windows);
    case Kind::Not: case Kind::Neg: case Kind::BitwiseNot:
      return descend(node->as<ast::UnaryOp>().this_, windows);
    case Kind::IsNull:
      return descend(node->as<ast::IsNull>().this_, windows);
    case Kind::IsTrue: case Kind::IsFalse:
      return descend(node->as<ast::IsTrueFalse>().this_, windows);
    case Kind::Paren:
      return descend(node->as<ast::Paren>().this_, windows);
    case Kind::Case: {
      auto& branches = node->as<ast::Case>();
      descend(branches.operand, windows);
      for (auto& [condition, result] : branches.whens) {
        descend(condition, windows);
        descend(result, windows);
      }
      return descend(branches.else_, windows);
    }
    case Kind::Like: case Kind::ILike: {
      auto& like = node->as<ast::LikeOp>();
      descend(like.left, windows);
      descend(like.right, windows);
      return descend(like.escape, windows);
    }
    case Kind::In: {
      auto& in = node->as<ast::In>();
      descend(in.this_, windows);
      for (ExprPtr& element : in.expressions) descend(element, windows);
      return;
    }
    case Kind::Between: {
      auto& between = node->as<ast::Between>();
      descend(between.this_, windows);
      descend(between.low, windows);
      return descend(between.high, windows);
    }
    case Kind::Function:
      for (ExprPtr& arg : node->as<ast::Function>().args) descend(arg, windows);
      return;
    case Kind::WindowFunction: {
      auto& window = node->as<ast::WindowFunction>();
      // The function's arguments are visited first, then its own OVER clause. The kind of the call
      // inside decides, so SUM(x) OVER w keeps its reference while ROW_NUMBER() OVER w has it
      // written out.
      descend(window.this_, windows);
      if (window.this_ && is_ranking_or_offset(window.this_->kind())) inline_window(window.over, windows);
      return;
    }
    default:
      return;
  }
}

}  // namespace

// The window list of the query is read but not removed, since functions left untouched may still
// refer to it by name. If a name is defined twice, the later definition is used.
void inline_named_windows(ast::Select& select) {
  WindowMap windows;
  if (select.windows)
    for (const ast::NamedWindow& window : *select.windows)
      windows.insert_or_assign(ascii_lowercase(window.name.name), window.spec);
  // Window functions may stand only in the projections, ORDER BY and QUALIFY, so WHERE, GROUP BY
  // and the joins need no visit.
  for (ExprPtr& projection : select.expressions) descend(projection, windows);
  if (select.order_by)
    for (ast::Ordered& item : select.order_by->expressions) descend(item.this_, windows);
  if (select.qualify) descend(select.qualify->this_, windows);
}

}  // namespace trelvane::dialects::tsql
