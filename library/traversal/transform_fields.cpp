#include "traversal/transform_fields.h"

#include <array>
#include <optional>
#include <type_traits>

#include "ast/ast_records.h"
#include "traversal/children.h"
#include "traversal/scratch_vector.h"
#include "traversal/transform_steps.h"

namespace trelvane::traversal {
namespace {

using K = ast::Kind;

template <class C, class T>
C class_of(T C::*);

// Runs `Step` on the payload's field `Member`; an absent optional field is left alone.
template <auto Member, auto Step>
Result<void> on(void* payload, RewriteFn rewrite) {
  using Record = decltype(class_of(Member));
  auto& field = static_cast<Record*>(payload)->*Member;
  auto run = [&](auto& value) -> Result<void> {
    if constexpr (std::is_void_v<decltype(Step(value, rewrite))>) {
      Step(value, rewrite);
      return {};
    } else {
      return Step(value, rewrite);
    }
  };
  if constexpr (std::is_invocable_v<decltype(Step), decltype(field)&, RewriteFn>)
    return run(field);
  else
    return field ? run(*field) : Result<void>{};
}

Result<void> over_order_by(ast::Over& over, RewriteFn rewrite) { return transform_ordered_list(over.order_by, rewrite); }

Result<void> window_orderings(std::vector<ast::NamedWindow>& windows, RewriteFn rewrite) {
  for (ast::NamedWindow& window : windows)
    if (auto r = transform_ordered_items_leniently(window.spec.order_by, rewrite); !r) return r;
  return {};
}

Result<void> historical_data(ast::OptionalBox<ast::HistoricalData>& when, RewriteFn rewrite) {
  return transform_record_or_drop(when, K::HistoricalData, rewrite);
}

Result<void> changes(std::optional<ast::Changes>& changes, RewriteFn rewrite) {
  return transform_record_or_drop(changes, K::Changes, rewrite);
}

constexpr FieldStep slots(std::string_view covers) { return {covers, StepPolicy::Strict, nullptr}; }
constexpr FieldStep lenient(std::string_view covers) { return {covers, StepPolicy::Lenient, nullptr}; }
constexpr FieldStep typed(std::string_view covers, TypedStep step) { return {covers, StepPolicy::Strict, step}; }

// ---- the kinds and their steps, in the order the steps run -------------------------------

constexpr K kThisKinds[] = {K::Upper, K::Lower, K::Length, K::LTrim, K::RTrim, K::Reverse, K::Abs, K::Sqrt, K::Cbrt,
                            K::Ln, K::Exp, K::Sign, K::Date, K::ParseJson, K::ToJson, K::ArrayDistinct, K::Explode,
                            K::Floor, K::Ceil, K::DateTrunc, K::Extract, K::StrToTime, K::UnixToTime, K::Lateral,
                            K::Cte, K::Ordered, K::ArrayAgg, K::GroupConcat, K::ListAgg};
constexpr FieldStep kThis[] = {slots("this")};

constexpr K kThisExpressionKinds[] = {K::PipeOperator, K::Power, K::IfNull, K::Nvl, K::ModFunc, K::ArrayContains,
                                      K::ArrayPosition, K::ArrayExcept, K::MapFromArrays, K::MapContainsKey,
                                      K::ElementAt, K::DateDiff, K::JSONExtract, K::JSONExtractScalar, K::Filter};
constexpr FieldStep kThisExpression[] = {slots("this"), slots("expression")};

constexpr K kLeftRightKinds[] = {K::Left, K::Right};
constexpr FieldStep kThisLength[] = {slots("this"), slots("length")};
constexpr K kRepeatKinds[] = {K::Repeat};
constexpr FieldStep kThisTimes[] = {slots("this"), slots("times")};
constexpr K kSplitKinds[] = {K::Split};
constexpr FieldStep kThisDelimiter[] = {slots("this"), slots("delimiter")};
constexpr K kSubscriptKinds[] = {K::Subscript};
constexpr FieldStep kThisIndex[] = {slots("this"), slots("index")};
constexpr K kDateAddKinds[] = {K::DateAdd, K::DateSub};
constexpr FieldStep kThisInterval[] = {slots("this"), slots("interval")};
constexpr K kJsonExtractKinds[] = {K::JsonExtract, K::JsonExtractScalar};
constexpr FieldStep kThisPath[] = {slots("this"), slots("path")};
constexpr K kTrimKinds[] = {K::Trim};
constexpr FieldStep kTrim[] = {slots("this"), slots("characters")};
constexpr K kLogKinds[] = {K::Log};
constexpr FieldStep kLog[] = {slots("this"), slots("base")};
constexpr K kSubstringKinds[] = {K::Substring};
constexpr FieldStep kSubstring[] = {slots("this"), slots("start"), slots("length")};
constexpr K kPadKinds[] = {K::Lpad, K::Rpad};
constexpr FieldStep kPad[] = {slots("this"), slots("length"), slots("fill")};
constexpr K kReplaceKinds[] = {K::Replace};
constexpr FieldStep kReplace[] = {slots("this"), slots("old"), slots("new")};
constexpr K kIfKinds[] = {K::IfFunc};
constexpr FieldStep kIf[] = {slots("condition"), slots("true_value"), slots("false_value")};
constexpr K kBetweenKinds[] = {K::Between};
constexpr FieldStep kBetween[] = {slots("this"), slots("low"), slots("high")};
constexpr K kArraySliceKinds[] = {K::ArraySlice};
constexpr FieldStep kArraySlice[] = {slots("this"), slots("start"), slots("end")};
constexpr K kInKinds[] = {K::In};
constexpr FieldStep kIn[] = {slots("this"), slots("expressions"), slots("query")};
constexpr K kCaseKinds[] = {K::Case};
constexpr FieldStep kCase[] = {slots("operand"), lenient("whens"), slots("else_")};
constexpr K kConcatWsKinds[] = {K::ConcatWs};
constexpr FieldStep kConcatWs[] = {slots("separator"), slots("expressions")};
constexpr K kUnnestKinds[] = {K::Unnest};
constexpr FieldStep kUnnest[] = {slots("this"), slots("expressions")};
constexpr K kMapKinds[] = {K::MapFunc};
constexpr FieldStep kMap[] = {slots("keys"), slots("values")};
constexpr K kJsonObjectKinds[] = {K::JsonObject};
constexpr FieldStep kJsonObject[] = {slots("pairs")};
constexpr K kStructKinds[] = {K::Struct};
constexpr FieldStep kStruct[] = {slots("fields")};
constexpr K kCountKinds[] = {K::Count};
constexpr FieldStep kCount[] = {slots("this"), slots("filter")};
constexpr K kCastKinds[] = {K::Cast, K::TryCast, K::SafeCast};
constexpr FieldStep kCast[] = {slots("this"), typed("", on<&ast::Cast::to, transform_data_type>)};
constexpr K kLambdaKinds[] = {K::Lambda};
constexpr FieldStep kLambda[] = {slots("body")};
constexpr K kNamedArgumentKinds[] = {K::NamedArgument};
constexpr FieldStep kNamedArgument[] = {slots("value")};
constexpr K kHistoricalDataKinds[] = {K::HistoricalData};
constexpr FieldStep kHistoricalData[] = {slots("expression")};
constexpr K kChangesKinds[] = {K::Changes};
constexpr FieldStep kChanges[] = {slots("at_before"), slots("end")};

constexpr K kAggregateKinds[] = {K::Sum, K::Avg, K::Min, K::Max, K::CountIf, K::Stddev, K::StddevPop, K::StddevSamp,
                                 K::Variance, K::VarPop, K::VarSamp, K::Median, K::Mode, K::First, K::Last,
                                 K::AnyValue, K::ApproxDistinct, K::ApproxCountDistinct, K::LogicalAnd, K::LogicalOr,
                                 K::Skewness, K::ArrayConcatAgg, K::ArrayUniqueAgg, K::BoolXorAgg, K::BitwiseAndAgg,
                                 K::BitwiseOrAgg, K::BitwiseXorAgg};
// The items' own expressions, without offering the items as `ordered` nodes.
constexpr FieldStep kAggregate[] = {slots("this"), slots("filter"), slots("order_by.*.this"), slots("having_max"),
                                    slots("limit")};
constexpr K kStringAggKinds[] = {K::StringAgg};
constexpr FieldStep kStringAgg[] = {slots("this"),
                                    typed("order_by", on<&ast::StringAggFunc::order_by, transform_ordered_items_leniently>)};
constexpr K kWithinGroupKinds[] = {K::WithinGroup};
constexpr FieldStep kWithinGroup[] = {
    typed("order_by", on<&ast::WithinGroup::order_by, transform_ordered_items_leniently>)};
constexpr K kWindowFunctionKinds[] = {K::WindowFunction};
constexpr FieldStep kWindowFunction[] = {slots("this"), slots("over.partition_by"),
                                         typed("over.order_by", on<&ast::WindowFunction::over, over_order_by>)};

constexpr K kSelectKinds[] = {K::Select};
constexpr FieldStep kSelect[] = {
    slots("query_hints"),
    slots("vertica"),
    slots("expressions"),
    slots("from"),  // the FROM record itself is not offered
    typed("joins", on<&ast::Select::joins, transform_join_list>),
    slots("lateral_views"),
    slots("where_clause"),
    slots("group_by"),
    slots("having"),
    lenient("with.ctes"),
    typed("order_by", on<&ast::Select::order_by, transform_order_by_leniently>),
    typed("windows.*.spec.order_by", on<&ast::Select::windows, window_orderings>),
    slots("qualify"),
};
// The ORDER BY items before the CTE queries.
template <class SetOperation>
constexpr FieldStep kSetOperation[] = {
    slots("left"),
    slots("right"),
    typed("order_by", on<&SetOperation::order_by, transform_order_by_leniently>),
    lenient("with.ctes"),
};
constexpr K kUnionKinds[] = {K::Union};
constexpr K kIntersectKinds[] = {K::Intersect};
constexpr K kExceptKinds[] = {K::Except};
constexpr K kSubqueryKinds[] = {K::Subquery};
constexpr FieldStep kSubquery[] = {slots("this"),
                                   typed("order_by", on<&ast::Subquery::order_by, transform_order_by_leniently>)};
constexpr K kJoinedTableKinds[] = {K::JoinedTable};
constexpr FieldStep kJoinedTable[] = {slots("left"), typed("joins", on<&ast::JoinedTable::joins, transform_join_list>),
                                      slots("lateral_views")};
constexpr K kWithKinds[] = {K::With};
constexpr FieldStep kWith[] = {lenient("ctes")};
constexpr K kTableKinds[] = {K::Table};
constexpr FieldStep kTable[] = {typed("when", on<&ast::TableRef::when, historical_data>),
                                typed("changes", on<&ast::TableRef::changes, changes>)};

constexpr K kInsertKinds[] = {K::Insert};
constexpr FieldStep kInsert[] = {slots("values"), slots("query"), slots("returning"), slots("on_conflict")};
constexpr K kUpdateKinds[] = {K::Update};
constexpr FieldStep kUpdate[] = {
    typed("table", on<&ast::Update::table, transform_table_ref>),
    typed("extra_tables", on<&ast::Update::extra_tables, transform_table_ref_list>),
    typed("table_joins", on<&ast::Update::table_joins, transform_join_list>),
    lenient("set"),
    typed("from_clause", on<&ast::Update::from_clause, transform_from_clause>),
    typed("from_joins", on<&ast::Update::from_joins, transform_join_list>),
    slots("where_clause"),
    slots("returning"),
    slots("output"),
    slots("with"),
    slots("limit"),
    typed("order_by", on<&ast::Update::order_by, transform_order_by_leniently>),
};
constexpr K kDeleteKinds[] = {K::Delete};
constexpr FieldStep kDelete[] = {
    typed("table", on<&ast::Delete::table, transform_table_ref>),
    typed("using", on<&ast::Delete::using_, transform_table_ref_list>),
    slots("where_clause"),
    slots("output"),
    slots("with"),
    slots("limit"),
    typed("order_by", on<&ast::Delete::order_by, transform_order_by_leniently>),
    slots("returning"),
    typed("tables", on<&ast::Delete::tables, transform_table_ref_list>),
    typed("joins", on<&ast::Delete::joins, transform_join_list>),
};
constexpr K kUpsertKinds[] = {K::Upsert};
constexpr FieldStep kUpsert[] = {typed("table", on<&ast::Upsert::table, transform_table_ref>), slots("source"),
                                 slots("partition"), slots("condition")};
constexpr K kCreateViewKinds[] = {K::CreateView};
constexpr FieldStep kCreateView[] = {slots("query")};
constexpr K kRoutineKinds[] = {K::CreateFunction, K::CreateProcedure};
constexpr FieldStep kRoutine[] = {slots("body")};
constexpr K kDescribeKinds[] = {K::Describe};
constexpr FieldStep kDescribe[] = {slots("target")};
constexpr K kPrepareKinds[] = {K::Prepare};
constexpr FieldStep kPrepare[] = {slots("statement")};
constexpr K kExecuteKinds[] = {K::Execute};
constexpr FieldStep kExecute[] = {slots("this"), slots("arguments"), slots("parameters")};
constexpr K kCreateTaskKinds[] = {K::CreateTask};
constexpr FieldStep kCreateTask[] = {slots("body")};

struct KindSteps {
  std::span<const K> kinds;
  std::span<const FieldStep> steps;
};

constexpr KindSteps kKindSteps[] = {
    {kThisKinds, kThis},
    {kThisExpressionKinds, kThisExpression},
    {kLeftRightKinds, kThisLength},
    {kRepeatKinds, kThisTimes},
    {kSplitKinds, kThisDelimiter},
    {kSubscriptKinds, kThisIndex},
    {kDateAddKinds, kThisInterval},
    {kJsonExtractKinds, kThisPath},
    {kTrimKinds, kTrim},
    {kLogKinds, kLog},
    {kSubstringKinds, kSubstring},
    {kPadKinds, kPad},
    {kReplaceKinds, kReplace},
    {kIfKinds, kIf},
    {kBetweenKinds, kBetween},
    {kArraySliceKinds, kArraySlice},
    {kInKinds, kIn},
    {kCaseKinds, kCase},
    {kConcatWsKinds, kConcatWs},
    {kUnnestKinds, kUnnest},
    {kMapKinds, kMap},
    {kJsonObjectKinds, kJsonObject},
    {kStructKinds, kStruct},
    {kCountKinds, kCount},
    {kCastKinds, kCast},
    {kLambdaKinds, kLambda},
    {kNamedArgumentKinds, kNamedArgument},
    {kHistoricalDataKinds, kHistoricalData},
    {kChangesKinds, kChanges},
    {kAggregateKinds, kAggregate},
    {kStringAggKinds, kStringAgg},
    {kWithinGroupKinds, kWithinGroup},
    {kWindowFunctionKinds, kWindowFunction},
    {kSelectKinds, kSelect},
    {kUnionKinds, kSetOperation<ast::Union>},
    {kIntersectKinds, kSetOperation<ast::Intersect>},
    {kExceptKinds, kSetOperation<ast::Except>},
    {kSubqueryKinds, kSubquery},
    {kJoinedTableKinds, kJoinedTable},
    {kWithKinds, kWith},
    {kTableKinds, kTable},
    {kInsertKinds, kInsert},
    {kUpdateKinds, kUpdate},
    {kDeleteKinds, kDelete},
    {kUpsertKinds, kUpsert},
    {kCreateViewKinds, kCreateView},
    {kRoutineKinds, kRoutine},
    {kDescribeKinds, kDescribe},
    {kPrepareKinds, kPrepare},
    {kExecuteKinds, kExecute},
    {kCreateTaskKinds, kCreateTask},
};

// ---- running the steps -----------------------------------------------------------------

// A child slot and the step that covers it (`kRemaining` when none does).
struct CoveredSlot {
  ast::ExprPtr* slot;
  std::size_t step;
};
constexpr std::size_t kRemaining = static_cast<std::size_t>(-1);

// Every child slot of the node with the first step whose pattern its path passes, in meeting
// order: one visit of the node, however many steps its kind has.
void collect_covered_slots(ast::Expression& node, std::span<const FieldStep> steps, std::vector<CoveredSlot>& out) {
  struct Visitor final : ChildVisitor {
    Visitor(ChildPath& p, std::span<const FieldStep> s, std::vector<CoveredSlot>& o) : ChildVisitor(&p), steps(s), out(o) {}
    void child(ast::ExprPtr& slot) override {
      std::size_t covering = kRemaining;
      for (std::size_t i = 0; i < steps.size() && covering == kRemaining; ++i)
        if (path_matches(path(), steps[i].covers)) covering = i;
      out.push_back({&slot, covering});
    }
    std::span<const FieldStep> steps;
    std::vector<CoveredSlot>& out;
  };
  // The path is only built while collecting, before any child is rewritten, so one per
  // thread serves every level of the walk.
  thread_local ChildPath path;
  path.clear();
  out.clear();
  Visitor visitor(path, steps, out);
  visit_child_slots(node, visitor);
}

Result<void> rewrite_covered(const std::vector<CoveredSlot>& slots, std::size_t step, StepPolicy policy,
                             RewriteFn rewrite) {
  for (const CoveredSlot& covered : slots) {
    if (covered.step != step) continue;
    auto r = policy == StepPolicy::Lenient ? transform_slot_leniently(*covered.slot, rewrite)
                                           : transform_slot(*covered.slot, rewrite);
    if (!r) return r;
  }
  return {};
}

// The kind's steps in order, then every child no step covers, strictly, in meeting order. A
// typed step may replace the records it covers, so the slots are collected again after it.
Result<void> run_steps(ast::Expression& node, std::span<const FieldStep> steps, RewriteFn rewrite) {
  ScratchVector<CoveredSlot> slot_list;
  std::vector<CoveredSlot>& slots = *slot_list;
  collect_covered_slots(node, steps, slots);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const FieldStep& step = steps[i];
    if (!step.typed) {
      if (auto r = rewrite_covered(slots, i, step.policy, rewrite); !r) return r;
      continue;
    }
    if (auto r = step.typed(const_cast<void*>(node.payload()), rewrite); !r) return r;
    collect_covered_slots(node, steps, slots);
  }
  return rewrite_covered(slots, kRemaining, StepPolicy::Strict, rewrite);
}

using StepsByKind = std::array<std::span<const FieldStep>, ast::kKindCount>;

const StepsByKind& steps_by_kind() {
  static const StepsByKind table = [] {
    StepsByKind t{};
    for (const KindSteps& entry : kKindSteps)
      for (K kind : entry.kinds) t[static_cast<std::size_t>(kind)] = entry.steps;
    return t;
  }();
  return table;
}

}  // namespace

std::span<const FieldStep> field_steps(ast::Kind kind) { return steps_by_kind()[static_cast<std::size_t>(kind)]; }

Result<ast::ExprPtr> transform_node_children(ast::ExprPtr node, RewriteFn rewrite) {
  if (auto r = run_steps(*node, field_steps(node->kind()), rewrite); !r) return std::unexpected(std::move(r.error()));
  return rewrite(std::move(node));
}

}  // namespace trelvane::traversal
