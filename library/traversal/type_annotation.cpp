/*
 * Records types bottom-up: a node's chosen children are annotated first, then the context records
 * the node itself. `annotate_subquery_types` is both the entry and the recursion step; it hands
 * queries to the context, gives a subquery the type its query reports, and sends other nodes
 * through `annotate_children`. That function looks up the kind in a table of child-path patterns,
 * reads common payloads' fields directly, and otherwise matches slot paths against the patterns.
 * Nested levels share one per-thread match list, which each level must leave at the size it found.
 */
#include "traversal/type_annotation.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <type_traits>

#include "core/kind_set.h"
#include "core/node_classification.h"
#include "core/stack_growth.h"
#include "core/thread_kept.h"
#include "traversal/children.h"

namespace trelvane::traversal {
namespace {

using K = ast::Kind;

// The children a kind has annotated before itself, as child-path patterns in the order they
// are annotated; a kind not listed has all its children annotated in their order.
struct AnnotatedChildren {
  std::span<const K> kinds;
  std::span<const std::string_view> patterns;
};

// Children of these kinds outside `this` are not visited by this walk, so for a `WindowFunction`
// only the function under the window is annotated here.
constexpr K kFirstOperandKinds[] = {
    K::Cast, K::Not, K::Neg, K::BitwiseNot, K::Upper, K::Lower, K::Length, K::LTrim, K::RTrim, K::Reverse, K::Abs,
    K::Sqrt, K::Cbrt, K::Ln, K::Exp, K::Sign, K::Date, K::Time, K::TryCast, K::SafeCast, K::Sum, K::Avg, K::Min,
    K::Max, K::ArrayAgg, K::CountIf, K::Stddev, K::StddevPop, K::StddevSamp, K::Variance, K::VarPop, K::VarSamp,
    K::Median, K::Mode, K::First, K::Last, K::AnyValue, K::ApproxDistinct, K::ApproxCountDistinct, K::LogicalAnd,
    K::LogicalOr, K::Skewness, K::BitwiseCount, K::ArrayConcatAgg, K::ArrayUniqueAgg, K::BoolXorAgg, K::Initcap,
    K::Ascii, K::Chr, K::Soundex, K::ByteLength, K::Hex, K::LowerHex, K::Unicode, K::Radians, K::Degrees, K::Sin,
    K::Cos, K::Tan, K::Asin, K::Acos, K::Atan, K::IsNan, K::IsInf, K::Year, K::Month, K::Day, K::Hour, K::Minute,
    K::Second, K::Epoch, K::EpochMs, K::ArrayLength, K::ArraySize, K::Cardinality, K::ArrayReverse, K::ArrayDistinct,
    K::Explode, K::ExplodeOuter, K::ArrayFlatten, K::ArrayCompact, K::ToArray, K::MapFromEntries, K::MapKeys,
    K::MapValues, K::JsonArrayLength, K::JsonKeys, K::JsonType, K::ParseJson, K::ToJson, K::Typeof, K::BitwiseAndAgg,
    K::BitwiseOrAgg, K::BitwiseXorAgg, K::Paren, K::Annotated, K::Alias, K::Dot, K::WindowFunction};
constexpr std::string_view kFirstOperand[] = {"this"};

// Operators name their operands left and right, two-argument functions this and expression.
constexpr K kTwoOperandKinds[] = {
    K::And, K::Or, K::Add, K::Sub, K::Mul, K::Div, K::Mod, K::Eq, K::Neq, K::Lt, K::Lte, K::Gt, K::Gte, K::Like,
    K::ILike, K::Match, K::BitwiseAnd, K::BitwiseOr, K::BitwiseXor, K::Concat, K::Adjacent, K::TsMatch,
    K::PropertyEQ, K::ArrayContainsAll, K::ArrayContainedBy, K::ArrayOverlaps, K::JSONBContainsAllTopKeys,
    K::JSONBContainsAnyTopKeys, K::JSONBDeleteAtPath, K::ExtendsLeft, K::ExtendsRight, K::Is, K::MemberOf, K::Power,
    K::UnixToTimeStr, K::NullIf, K::IfNull, K::Nvl, K::Contains, K::StartsWith, K::EndsWith, K::Levenshtein,
    K::ModFunc, K::Atan2, K::IntDiv, K::AddMonths, K::MonthsBetween, K::NextDay, K::ArrayContains, K::ArrayPosition,
    K::ArrayAppend, K::ArrayPrepend, K::ArrayUnion, K::ArrayExcept, K::ArrayRemove, K::StarMap, K::MapFromArrays,
    K::MapContainsKey, K::ElementAt, K::JsonMergePatch, K::NullSafeEq, K::NullSafeNeq, K::Glob, K::BitwiseLeftShift,
    K::BitwiseRightShift};
// One list serves both namings: a node's slots match whichever names its payload uses, and the
// order keeps the first operand ahead of the second.
constexpr std::string_view kTwoOperands[] = {"left", "right", "this", "expression"};

constexpr K kListKinds[] = {K::Greatest, K::Least,    K::Coalesce,  K::ArrayConcat, K::ArrayIntersect,
                            K::ArrayZip, K::MapConcat, K::JsonArray, K::Array,       K::ArrayFunc};
constexpr std::string_view kList[] = {"expressions"};
constexpr K kCallKinds[] = {K::Function, K::AggregateFunction};
constexpr std::string_view kArguments[] = {"args"};
constexpr K kIfKinds[] = {K::IfFunc};
constexpr std::string_view kIf[] = {"condition", "true_value", "false_value"};
constexpr K kSumIfKinds[] = {K::SumIf};
constexpr std::string_view kSumIf[] = {"this", "condition", "filter"};
constexpr K kNvl2Kinds[] = {K::Nvl2};
constexpr std::string_view kNvl2[] = {"this", "true_value", "false_value"};
constexpr K kCountKinds[] = {K::Count};
constexpr std::string_view kCount[] = {"this", "filter"};
constexpr K kTrimKinds[] = {K::Trim};
constexpr std::string_view kTrim[] = {"this", "characters"};
constexpr K kListAggKinds[] = {K::ListAgg};
// `order_by.*.this` picks the expression of each ORDER BY item and nothing else of the item; all
// items are annotated after the separator and before the filter.
constexpr std::string_view kListAgg[] = {"this", "separator", "order_by.*.this", "filter", "on_overflow"};
constexpr K kGroupConcatKinds[] = {K::GroupConcat};
constexpr std::string_view kGroupConcat[] = {"this", "separator", "order_by.*.this", "filter"};
constexpr K kStringAggKinds[] = {K::StringAgg};
constexpr std::string_view kStringAgg[] = {"this", "separator", "order_by.*.this", "filter", "limit"};
constexpr K kUnnestKinds[] = {K::Unnest};
constexpr std::string_view kUnnest[] = {"this", "expressions"};
// Paired with an empty pattern list below, which means no children are annotated. Leaving the kind
// out of the table would mean the opposite: all of them.
constexpr K kColumnKinds[] = {K::Column};

constexpr AnnotatedChildren kAnnotatedChildren[] = {
    {kFirstOperandKinds, kFirstOperand}, {kTwoOperandKinds, kTwoOperands}, {kListKinds, kList},
    {kCallKinds, kArguments},            {kIfKinds, kIf},                  {kSumIfKinds, kSumIf},
    {kNvl2Kinds, kNvl2},                 {kCountKinds, kCount},            {kTrimKinds, kTrim},
    {kListAggKinds, kListAgg},           {kGroupConcatKinds, kGroupConcat}, {kStringAggKinds, kStringAgg},
    {kUnnestKinds, kUnnest},             {kColumnKinds, {}},
};

// The patterns are matched on the segments a shallow path keeps, from a field name.
static_assert([] {
  // A pattern with n dots has n + 1 segments, so the dots must stay below `kKept`:
  // `order_by.*.this` has two dots and needs three kept segments. A longer pattern fails the build
  // here.
  for (const AnnotatedChildren& entry : kAnnotatedChildren)
    for (std::string_view pattern : entry.patterns)
      if (std::ranges::count(pattern, '.') >= ShallowPath::kKept || pattern.starts_with("*")) return false;
  return true;
}());

const AnnotatedChildren* annotated_children_of(K kind) {
  // Built once, on the first call, so a lookup is a single index by kind. Null marks an unlisted
  // kind. A kind placed in two entries would silently take the later one.
  static const auto table = [] {
    std::array<const AnnotatedChildren*, ast::kKindCount> t{};
    for (const AnnotatedChildren& entry : kAnnotatedChildren)
      for (K k : entry.kinds) t[static_cast<std::size_t>(k)] = &entry;
    return t;
  }();
  return table[static_cast<std::size_t>(kind)];
}

// Whether the slot a visit is at lies under the pattern, its first segment compared in line:
// no pattern starts with an index, and most are a lone field name.
bool slot_under(const ShallowPath& path, std::string_view pattern) {
  const ShallowPath::Segment& top = path.segment(0);
  // Most slots fail on the first letter or the length, without a call.
  if (!top.field || pattern.size() < top.size || pattern[0] != top.field[0] ||
      !pattern.starts_with(std::string_view(top.field, top.size)))
    return false;
  // A pattern that ends with the first segment covers whatever lies deeper, so `args` takes in
  // every element of the list.
  if (pattern.size() == top.size) return true;
  // The pattern is longer than the segment here, so the index is in range. The dot test rejects a
  // field that is merely a prefix of a longer name: `order` against `order_by.*.this` meets `_`
  // and fails, while `order_by` meets the dot and goes on to the full match.
  return pattern[top.size] == '.' && shallow_path_matches(path, pattern);
}

// A child slot under one of a kind's patterns, by the pattern's position.
struct SlotMatch {
  std::uint32_t pattern;
  ast::ExprPtr* slot;
};

bool is_query(const ast::Expression& node) {
  K k = node.kind();
  return k == K::Select || k == K::Union || k == K::Intersect || k == K::Except;
}

// Null when the payload is none of these types; the caller then falls back to matching paths. The
// returned slot may itself be empty.
ast::ExprPtr* lone_operand(ast::Expression& node) {
  return visit_payload_as<ast::Alias, ast::Cast, ast::UnaryOp, ast::UnaryFunc, ast::AggFunc, ast::Paren, ast::Annotated,
                          ast::DotAccess, ast::WindowFunction>(
      node,
      [](auto& payload) -> ast::ExprPtr* {
        // Stops the build if a payload whose operand is held in another form is added to the list
        // above.
        static_assert(std::is_same_v<decltype(payload.this_), ast::ExprPtr>);
        return &payload.this_;
      },
      static_cast<ast::ExprPtr*>(nullptr));
}

// The recursion into children passes through here, so stack growth is provided for at each level
// of a deep expression.
void annotate_child(TypeAnnotationContext& context, ast::Expression& child) {
  with_stack_growth([&] { annotate_subquery_types(context, child); });
}

// The pointers must not be null, but the slots they point to may be empty and are then skipped.
void annotate_slots(TypeAnnotationContext& context, std::initializer_list<ast::ExprPtr*> slots) {
  for (ast::ExprPtr* slot : slots)
    if (*slot) annotate_child(context, **slot);
}

void annotate_list(TypeAnnotationContext& context, std::vector<ast::ExprPtr>& slots) {
  for (ast::ExprPtr& slot : slots)
    if (slot) annotate_child(context, *slot);
}

// The payloads whose slots under their kind's patterns are plain fields, annotated in the
// order the patterns name them without a visit that matches paths; whether the node was one.
bool annotate_plain_slots(TypeAnnotationContext& context, ast::Expression& node, const std::string_view* patterns) {
  // Compares the address of the pattern array, not its text, so this works only while table
  // entries refer to these very arrays. A new entry with its own array takes the general visit
  // unless a branch is added here.
  if (patterns == kTwoOperands) {
    if (ast::BinaryOp* op = payload_if<ast::BinaryOp>(node)) return annotate_slots(context, {&op->left, &op->right}), true;
    if (ast::BinaryFunc* f = payload_if<ast::BinaryFunc>(node))
      return annotate_slots(context, {&f->this_, &f->expression}), true;
  } else if (patterns == kFirstOperand) {
    if (ast::ExprPtr* operand = lone_operand(node)) return annotate_slots(context, {operand}), true;
  } else if (patterns == kArguments) {
    if (ast::Function* f = payload_if<ast::Function>(node)) return annotate_list(context, f->args), true;
    if (ast::AggregateFunction* f = payload_if<ast::AggregateFunction>(node)) return annotate_list(context, f->args), true;
  } else if (patterns == kList) {
    if (ast::VarArgFunc* f = payload_if<ast::VarArgFunc>(node)) return annotate_list(context, f->expressions), true;
  } else if (patterns == kCount) {
    if (ast::CountFunc* count = payload_if<ast::CountFunc>(node))
      return annotate_slots(context, {&count->this_, &count->filter}), true;
  }
  // Nothing has been annotated on this path, so the caller's visit cannot annotate a child a
  // second time.
  return false;
}

void annotate_children(TypeAnnotationContext& context, ast::Expression& node) {
  const AnnotatedChildren* listed = annotated_children_of(node.kind());
  if (!listed) {
    visit_children_for_annotation(node, [&](ast::Expression& child) { annotate_child(context, child); });
    return;
  }
  if (listed->patterns.empty()) return;
  if (annotate_plain_slots(context, node, listed->patterns.data())) return;
  // One visit finds the slots under every pattern; they are annotated pattern by pattern, each
  // pattern's in the order met. The matches of all levels share one list of the thread's,
  // each level using the entries past those of the levels around it.
  std::vector<SlotMatch>& matches = thread_kept<std::vector<SlotMatch>>();
  const std::size_t base = matches.size();
  // Runs on exceptions too, so the enclosing level finds its own entries unchanged at their old
  // positions.
  struct Restore {
    std::vector<SlotMatch>& matches;
    std::size_t base;
    ~Restore() { matches.resize(base); }
  } restore{matches, base};
  struct Visitor final : ChildVisitor {
    Visitor(ShallowPath& p, std::span<const std::string_view> pats, std::vector<SlotMatch>& m)
        : ChildVisitor(&p), patterns(pats), matches(m) {}
    void child(ast::ExprPtr& slot) override {
      for (std::uint32_t i = 0; i < patterns.size(); ++i)
        if (slot_under(shallow_path(), patterns[i])) matches.push_back({i, &slot});
    }
    std::span<const std::string_view> patterns;
    std::vector<SlotMatch>& matches;
  };
  ShallowPath path;
  Visitor visitor(path, listed->patterns, matches);
  visit_child_slots(node, visitor);
  // Taken before the recursion: deeper levels append past `end` and shrink back. Their appends may
  // reallocate the list, so entries are reached by index and no reference or iterator to one is
  // held across a call.
  const std::size_t end = matches.size();
  // Pattern order wins over meeting order: if a `ListAgg` visit met the filter (3) before the
  // separator (1), the separator would still be annotated first.
  for (std::uint32_t pattern = 0; pattern < listed->patterns.size(); ++pattern)
    for (std::size_t i = base; i < end; ++i)
      if (matches[i].pattern == pattern) annotate_child(context, **matches[i].slot);
}

}  // namespace

void annotate_subquery_types(TypeAnnotationContext& context, ast::Expression& node) {
  // Returns before `record_type`: a query has no type recorded from here, and its own walk belongs
  // to the context.
  if (is_query(node)) {
    context.annotate_query(node);
    return;
  }
  if (node.kind() == K::Subquery) {
    auto& subquery = node.as<ast::Subquery>();
    // No value comes back unless the query has exactly one output column, so `(SELECT a, b)`
    // clears a type left from an earlier run instead of keeping it.
    std::optional<ast::DataType> only = subquery.this_ ? context.annotate_query(*subquery.this_) : std::nullopt;
    if (only)
      subquery.inferred_type = std::move(*only);
    else
      subquery.inferred_type.reset();
  } else {
    annotate_children(context, node);
  }
  // Must follow the children, whose types the context reads: for `a + b * 2` the order is `a`,
  // `b`, `2`, the product, then the sum. A subquery comes here with its type already set or
  // cleared.
  context.record_type(node);
}

}  // namespace trelvane::traversal
