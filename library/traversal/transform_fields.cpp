/*
 * Rewrites the direct children of one node in an order fixed for its kind, then hands the node
 * itself to the rewrite. Tables give a kind its list of steps; a step either claims the child
 * slots below a field path or runs a typed function on one payload field. Collecting tags each
 * slot with the number of the step that claims it, and the runner works through the steps in order
 * and ends with the unclaimed slots. Further functions tell a caller whether a node's slots can be
 * taken in visiting order instead. Collected slots are raw pointers into the node, so they hold
 * only while its payload stays in place.
 */
#include "traversal/transform_fields.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <optional>
#include <type_traits>

#include "ast/ast_records.h"
#include "traversal/children.h"
#include "traversal/transform_steps.h"

namespace trelvane::traversal {
namespace {

using K = ast::Kind;

// Declared for use inside decltype and left without a body: it deduces the class a member pointer
// belongs to, so that a step needs to name the member alone.
template <class C, class T>
C class_of(T C::*);

// Runs `Step` on the payload's field `Member`; an absent optional field is left alone.
template <auto Member, auto Step>
Result<void> on(void* payload, RewriteFn rewrite) {
  using Record = decltype(class_of(Member));
  // The cast from void* is unchecked: the payload must really be a Record. A kind may share a step
  // list only with kinds that have the same payload type wherever a typed step is in the list.
  auto& field = static_cast<Record*>(payload)->*Member;
  auto run = [&](auto& value) -> Result<void> {
    // Steps that cannot fail return void; they are wrapped as a success here, so the table can
    // hold one function pointer type for both sorts.
    if constexpr (std::is_void_v<decltype(Step(value, rewrite))>) {
      Step(value, rewrite);
      return {};
    } else {
      return Step(value, rewrite);
    }
  };
  // A step that accepts the field itself gets it as it stands, even when it is an empty list or
  // box. Otherwise the field is taken for an optional and the step gets its content. So
  // `Select::order_by` is unwrapped, while `TableRef::when` arrives as the box.
  if constexpr (std::is_invocable_v<decltype(Step), decltype(field)&, RewriteFn>)
    return run(field);
  else
    return field ? run(*field) : Result<void>{};
}

// A member pointer reaches a direct field of the payload, here `over`, so the nested list is
// picked out by this function while the step's path names it as "over.order_by".
Result<void> over_order_by(ast::Over& over, RewriteFn rewrite) { return transform_ordered_list(over.order_by, rewrite); }

// Handles the sort keys of the named windows and nothing else in them. A child elsewhere under
// `windows` does not match the step's path "windows.*.spec.order_by" and is met with the unclaimed
// children at the end.
Result<void> window_orderings(std::vector<ast::NamedWindow>& windows, RewriteFn rewrite) {
  for (ast::NamedWindow& window : windows)
    if (auto r = transform_ordered_items_leniently(window.spec.order_by, rewrite); !r) return r;
  // Reached when every window succeeded; the first error ends the loop and leaves the later
  // windows as they were.
  return {};
}

// Takes the box and not the record inside, because the helper has to be able to empty the box when
// the record is dropped.
Result<void> historical_data(ast::OptionalBox<ast::HistoricalData>& when, RewriteFn rewrite) {
  return transform_record_or_drop(when, K::HistoricalData, rewrite);
}

Result<void> changes(ast::OptionalBox<ast::Changes>& changes, RewriteFn rewrite) {
  return transform_record_or_drop(changes, K::Changes, rewrite);
}

// Whether the payload's field `Member` holds anything for a typed step to work on: an empty
// optional or list holds nothing; a plain record always counts.
template <auto Member>
bool present(const void* payload) {
  using Record = decltype(class_of(Member));
  const auto& field = static_cast<const Record*>(payload)->*Member;
  // The order of the tests matters: a type with empty() is judged by it even if it also converts
  // to bool. Typed steps are asked this to find out whether a node needs them at all.
  if constexpr (requires { field.empty(); })
    return !field.empty();
  else if constexpr (requires { static_cast<bool>(field); })
    return static_cast<bool>(field);
  else
    return true;
}

// Claims every child at or below the path, so "expressions" takes in all elements of a list. An
// absent field yields no slots and the step is passed over.
constexpr FieldStep slots(std::string_view covers) { return {covers, StepPolicy::Strict}; }
// Claims slots like a strict step, but the runner passes them to transform_slot_leniently instead
// of transform_slot.
constexpr FieldStep lenient(std::string_view covers) { return {covers, StepPolicy::Lenient}; }
template <auto Member, auto Step>
constexpr FieldStep typed(std::string_view covers) {
  // The policy is a filler here, since the runner looks at `typed` first. The path still matters:
  // slots below it get this step's number, which the runner does not take, so children the typed
  // function handles are not rewritten a second time as unclaimed ones.
  return {covers, StepPolicy::Strict, on<Member, Step>, present<Member>};
}

// ---- the kinds and their steps, in the order the steps run -------------------------------

constexpr K kThisKinds[] = {K::Upper, K::Lower, K::Length, K::LTrim, K::RTrim, K::Reverse, K::Abs, K::Sqrt, K::Cbrt,
                            K::Ln, K::Exp, K::Sign, K::Date, K::ParseJson, K::ToJson, K::ArrayDistinct, K::Explode,
                            K::Floor, K::Ceil, K::DateTrunc, K::Extract, K::StrToTime, K::UnixToTime, K::Lateral,
                            K::Cte, K::Ordered};
// One list serves many payload types because it has no typed step and paths are matched by field
// name. Children in other fields of these kinds are still rewritten, after the listed ones.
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
constexpr FieldStep kCount[] = {slots("this"), slots("filter"),
                                typed<&ast::CountFunc::order_by, transform_ordered_items_leniently>("order_by")};
constexpr K kCastKinds[] = {K::Cast, K::TryCast, K::SafeCast};
// The data type step has an empty path and so claims no slot. It counts as work on every cast,
// which keeps casts off the shortcut in collect_covered_slots.
constexpr FieldStep kCast[] = {slots("this"), typed<&ast::Cast::to, transform_data_type>("")};
constexpr K kLambdaKinds[] = {K::Lambda};
constexpr FieldStep kLambda[] = {slots("body")};
constexpr K kNamedArgumentKinds[] = {K::NamedArgument};
constexpr FieldStep kNamedArgument[] = {slots("value")};
constexpr K kHistoricalDataKinds[] = {K::HistoricalData};
constexpr FieldStep kHistoricalData[] = {slots("expression")};
constexpr K kChangesKinds[] = {K::Changes};
constexpr FieldStep kChanges[] = {slots("at_before"), slots("end")};

// The sort keys inside an aggregate's parentheses are offered as `ordered` nodes, as a query's
// are, so that their NULL placement is made explicit where the dialects' defaults differ.
constexpr K kAggregateKinds[] = {K::Sum, K::Avg, K::Min, K::Max, K::CountIf, K::Stddev, K::StddevPop, K::StddevSamp,
                                 K::Variance, K::VarPop, K::VarSamp, K::Median, K::Mode, K::First, K::Last,
                                 K::AnyValue, K::ApproxDistinct, K::ApproxCountDistinct, K::LogicalAnd, K::LogicalOr,
                                 K::Skewness, K::ArrayConcatAgg, K::ArrayUniqueAgg, K::BoolXorAgg, K::BitwiseAndAgg,
                                 K::BitwiseOrAgg, K::BitwiseXorAgg, K::ArrayAgg};
// The typed step casts the payload to ast::AggFunc, so a kind may join kAggregateKinds only if
// that is its payload. The list is also marked as mirroring the fields: its order must stay the
// declaration order.
constexpr FieldStep kAggregate[] = {slots("this"), slots("filter"),
                                    typed<&ast::AggFunc::order_by, transform_ordered_items_leniently>("order_by"),
                                    slots("having_max"), slots("limit")};
template <class Record>
constexpr FieldStep kOrderedAggregate[] = {slots("this"),
                                           typed<&Record::order_by, transform_ordered_items_leniently>("order_by")};
constexpr K kStringAggKinds[] = {K::StringAgg};
constexpr K kGroupConcatKinds[] = {K::GroupConcat};
constexpr K kListAggKinds[] = {K::ListAgg};
constexpr K kJsonArrayAggKinds[] = {K::JsonArrayAgg};
constexpr K kValueFunctionKinds[] = {K::FirstValue, K::LastValue};
constexpr K kAggregateFunctionKinds[] = {K::AggregateFunction};
// With no other step in the list, the sort keys are rewritten before any other child of the node.
constexpr FieldStep kAggregateFunction[] = {
    typed<&ast::AggregateFunction::order_by, transform_ordered_items_leniently>("order_by")};
constexpr K kWithinGroupKinds[] = {K::WithinGroup};
constexpr FieldStep kWithinGroup[] = {
    typed<&ast::WithinGroup::order_by, transform_ordered_items_leniently>("order_by")};
constexpr K kWindowFunctionKinds[] = {K::WindowFunction};
// Two steps share the top-level field `over`, so the field name alone cannot settle the step. A
// slot under over.partition_by goes to step 1 and one under over.order_by to step 2; any other
// child of `over` is left for the end.
constexpr FieldStep kWindowFunction[] = {slots("this"), slots("over.partition_by"),
                                         typed<&ast::WindowFunction::over, over_order_by>("over.order_by")};

constexpr K kSelectKinds[] = {K::Select};
// The position in this list is the order of rewriting, whatever the order of the payload's fields.
// A rewrite that carries state from one node to the next can tell the difference, so moving an
// entry changes results.
constexpr FieldStep kSelect[] = {
    slots("query_hints"),
    slots("vertica"),
    slots("expressions"),
    slots("from"),  // the FROM record itself is not offered
    typed<&ast::Select::joins, transform_join_list>("joins"),
    slots("lateral_views"),
    slots("where_clause"),
    slots("group_by"),
    slots("having"),
    lenient("with.ctes"),
    typed<&ast::Select::order_by, transform_order_by_leniently>("order_by"),
    typed<&ast::Select::windows, window_orderings>("windows.*.spec.order_by"),
    slots("qualify"),
};
// The ORDER BY items before the CTE queries.
template <class SetOperation>
constexpr FieldStep kSetOperation[] = {
    slots("left"),
    slots("right"),
    typed<&SetOperation::order_by, transform_order_by_leniently>("order_by"),
    lenient("with.ctes"),
};
constexpr K kUnionKinds[] = {K::Union};
constexpr K kIntersectKinds[] = {K::Intersect};
constexpr K kExceptKinds[] = {K::Except};
constexpr K kSubqueryKinds[] = {K::Subquery};
constexpr FieldStep kSubquery[] = {slots("this"),
                                   typed<&ast::Subquery::order_by, transform_order_by_leniently>("order_by")};
constexpr K kJoinedTableKinds[] = {K::JoinedTable};
constexpr FieldStep kJoinedTable[] = {slots("left"), typed<&ast::JoinedTable::joins, transform_join_list>("joins"),
                                      slots("lateral_views")};
constexpr K kWithKinds[] = {K::With};
constexpr FieldStep kWith[] = {lenient("ctes")};
constexpr K kTableKinds[] = {K::Table};
// Both steps are typed, so a table reference with neither field set has no work for them and takes
// the shortcut in steps_have_no_work.
constexpr FieldStep kTable[] = {typed<&ast::TableRef::when, historical_data>("when"),
                                typed<&ast::TableRef::changes, changes>("changes")};

constexpr K kInsertKinds[] = {K::Insert};
constexpr FieldStep kInsert[] = {slots("values"), slots("query"), slots("returning"), slots("on_conflict")};
constexpr K kUpdateKinds[] = {K::Update};
// Unlike a SELECT, whose "with.ctes" is lenient, the whole `with` field is strict here; the
// lenient step is `set`. The same word in two lists does not imply the same policy.
constexpr FieldStep kUpdate[] = {
    typed<&ast::Update::table, transform_table_ref>("table"),
    typed<&ast::Update::extra_tables, transform_table_ref_list>("extra_tables"),
    typed<&ast::Update::table_joins, transform_join_list>("table_joins"),
    lenient("set"),
    typed<&ast::Update::from_clause, transform_from_clause>("from_clause"),
    typed<&ast::Update::from_joins, transform_join_list>("from_joins"),
    slots("where_clause"),
    slots("returning"),
    slots("output"),
    slots("with"),
    slots("limit"),
    typed<&ast::Update::order_by, transform_order_by_leniently>("order_by"),
};
constexpr K kDeleteKinds[] = {K::Delete};
constexpr FieldStep kDelete[] = {
    typed<&ast::Delete::table, transform_table_ref>("table"),
    typed<&ast::Delete::using_, transform_table_ref_list>("using"),
    slots("where_clause"),
    slots("output"),
    slots("with"),
    slots("limit"),
    typed<&ast::Delete::order_by, transform_order_by_leniently>("order_by"),
    slots("returning"),
    typed<&ast::Delete::tables, transform_table_ref_list>("tables"),
    typed<&ast::Delete::joins, transform_join_list>("joins"),
};
constexpr K kUpsertKinds[] = {K::Upsert};
constexpr FieldStep kUpsert[] = {typed<&ast::Upsert::table, transform_table_ref>("table"), slots("source"),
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
  // The steps cover every child-holding field of the kinds' payload, in the fields' own order,
  // none leniently: with no typed step at work, the children in meeting order are the steps'
  // order, and the walk meets them as any node's without telling them apart. (A test checks
  // every kind so marked against samples with every child slot filled.)
  bool mirror_fields = false;
};

// A kind absent from this table has no steps: its children are all rewritten strictly, in visiting
// order. If a kind were listed twice, the later entry would win in steps_by_kind.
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
    {kCountKinds, kCount, true},
    {kCastKinds, kCast},
    {kLambdaKinds, kLambda},
    {kNamedArgumentKinds, kNamedArgument},
    {kHistoricalDataKinds, kHistoricalData},
    {kChangesKinds, kChanges},
    {kAggregateKinds, kAggregate, true},
    {kStringAggKinds, kOrderedAggregate<ast::StringAggFunc>},
    {kGroupConcatKinds, kOrderedAggregate<ast::GroupConcatFunc>},
    {kListAggKinds, kOrderedAggregate<ast::ListAggFunc>},
    {kJsonArrayAggKinds, kOrderedAggregate<ast::JsonArrayAggFunc>},
    {kValueFunctionKinds, kOrderedAggregate<ast::ValueFunc>},
    {kAggregateFunctionKinds, kAggregateFunction},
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

// Stops the build when a list reaches kMostSteps entries; the longest now is kSelect with 13.
static_assert(std::ranges::all_of(kKindSteps, [](const KindSteps& entry) { return entry.steps.size() < kMostSteps; }));

}  // namespace

// Built at compile time from the same table, so it cannot drift from the step lists, and it can be
// read during the static initialization of other units.
constinit const KindSet kinds_with_own_steps = [] {
  KindSet kinds;
  for (const KindSteps& entry : kKindSteps)
    for (K kind : entry.kinds) kinds.add(kind);
  return kinds;
}();

namespace {

// ---- which step covers a child ---------------------------------------------------------

std::uint32_t covering_step(const ShallowPath& path, std::span<const FieldStep> steps) {
  // The first matching step wins, so where two paths overlap the earlier entry in the list takes
  // the child.
  for (std::uint32_t i = 0; i < steps.size(); ++i)
    if (shallow_path_matches(path, steps[i].covers)) return i;
  return kRemainingChildren;
}

// What a node's top-level field alone tells: the step covering everything under it, or that
// a deeper segment decides.
constexpr std::uint32_t kDecidedDeeper = 0xFFFFFFFE;

std::uint32_t top_level_decision(const ShallowPath::Segment& top, std::span<const FieldStep> steps) {
  for (std::uint32_t i = 0; i < steps.size(); ++i) {
    const std::string_view pattern = steps[i].covers;
    // A typed step without a path must not claim a field.
    if (pattern.empty()) continue;
    const std::size_t dot = pattern.find('.');
    if (!segment_matches(top, pattern.substr(0, dot))) continue;
    // For a window function, `over` fails against "this", then matches the first part of
    // "over.partition_by"; that path has a dot, so the answer is kDecidedDeeper. For `this` the
    // first pattern matches whole and the answer is step 0.
    return dot == std::string_view::npos ? i : kDecidedDeeper;
  }
  return kRemainingChildren;
}

// The decision for each top-level field of each kind with steps, remembered by the field's
// ordinal in the payload together with the address of its (static) name, so that matching
// patterns against names happens once per field and process. The address check keeps a
// payload whose fields vary (a variant record) correct: a mismatch is decided afresh. Entries
// are single words, written and read without locks: every thread computes the same value.
constexpr std::size_t kRememberedFields = 48;
// The low 48 bits of an entry hold the name's address, which leaves the top 16 for the code.
constexpr std::uint64_t kAddressBits = (std::uint64_t{1} << 48) - 1;

// A decision in the 16 bits above the address; 0 is an empty entry.
constexpr std::uint16_t encoded(std::uint32_t decision) {
  // Step numbers are stored one higher so that step 0 becomes 1 and cannot be mistaken for an
  // empty entry. Step numbers must stay below 0xFFFD, or they would run into the two reserved
  // codes.
  if (decision == kRemainingChildren) return 0xFFFF;
  if (decision == kDecidedDeeper) return 0xFFFE;
  return static_cast<std::uint16_t>(decision + 1);
}
constexpr std::uint32_t decoded(std::uint16_t code) {
  if (code == 0xFFFF) return kRemainingChildren;
  if (code == 0xFFFE) return kDecidedDeeper;
  return code - 1u;
}

// One block per kind, since the same field name can belong to different steps in different kinds.
// Its entries start at zero, which means empty.
struct RememberedDecisions {
  std::atomic<std::uint64_t> entries[kRememberedFields];
};

// The path must have at least one segment; collect_slots checks the depth before it calls.
std::uint32_t decision_for(const ShallowPath& path, std::span<const FieldStep> steps, RememberedDecisions* remembered) {
  const ShallowPath::Segment& top = path.segment(0);
  const std::uint32_t ordinal = path.top_ordinal();
  const auto address = reinterpret_cast<std::uintptr_t>(top.field);
  // Where any of these conditions fails, nothing is stored and the name is matched each time: a
  // field past the 48th, a segment without a name, or an address that does not fit in 48 bits.
  const bool rememberable = remembered && top.field && ordinal < kRememberedFields && (address & ~kAddressBits) == 0;
  if (rememberable) {
    // Relaxed order is enough because address and decision sit in one word and no other memory
    // depends on it. A thread that misses another's store merely computes the same value again.
    const std::uint64_t entry = remembered->entries[ordinal].load(std::memory_order_relaxed);
    if (entry != 0 && (entry & kAddressBits) == address) return decoded(static_cast<std::uint16_t>(entry >> 48));
  }
  const std::uint32_t decision = top_level_decision(top, steps);
  if (rememberable)
    remembered->entries[ordinal].store(address | (std::uint64_t{encoded(decision)} << 48), std::memory_order_relaxed);
  return decision;
}

// The defaults describe a kind without steps: an empty list, no cache and no mirroring.
struct StepsOfKind {
  std::span<const FieldStep> steps;
  RememberedDecisions* remembered = nullptr;
  bool mirror_fields = false;
};

// Counts the kinds, not the table's rows, because each kind gets its own cache block.
constexpr std::size_t kKindsWithSteps = [] {
  std::size_t n = 0;
  for (const KindSteps& entry : kKindSteps) n += entry.kinds.size();
  return n;
}();

using StepsByKind = std::array<StepsOfKind, ast::kKindCount>;

const StepsByKind& steps_by_kind() {
  // Static storage keeps the blocks at fixed addresses for the whole process, so the table can
  // point into them. The table itself is filled once, on the first call, and only read afterwards.
  static RememberedDecisions remembered[kKindsWithSteps];
  static const StepsByKind table = [] {
    StepsByKind t{};
    std::size_t next = 0;
    for (const KindSteps& entry : kKindSteps)
      for (K kind : entry.kinds) t[static_cast<std::size_t>(kind)] = {entry.steps, &remembered[next++], entry.mirror_fields};
    return t;
  }();
  return table;
}

RememberedDecisions* remembered_for(const ast::Expression& node, std::span<const FieldStep> steps) {
  const StepsOfKind& entry = steps_by_kind()[static_cast<std::size_t>(node.kind())];
  // The cache is valid for the kind's own list alone. A caller with another list gets null, so
  // step numbers from one list are not stored or read for another.
  return entry.steps.data() == steps.data() ? entry.remembered : nullptr;
}

void collect_slots(ast::Expression& node, std::span<const FieldStep> steps, std::vector<CoveredSlot>& out) {
  struct Visitor final : ChildVisitor {
    Visitor(ShallowPath& p, std::span<const FieldStep> s, RememberedDecisions* r, std::vector<CoveredSlot>& o)
        : ChildVisitor(&p), steps(s), remembered(r), out(o) {}
    void child(ast::ExprPtr& slot) override {
      const ShallowPath& at = shallow_path();
      // A payload that is its one child has no field to be covered by.
      std::uint32_t step = at.depth() == 0 ? kRemainingChildren : decision_for(at, steps, remembered);
      // The marker is resolved before the slot is stored, so no collected slot carries
      // kDecidedDeeper.
      if (step == kDecidedDeeper) step = covering_step(at, steps);
      out.push_back({&slot, step});
    }
    std::span<const FieldStep> steps;
    RememberedDecisions* remembered;
    std::vector<CoveredSlot>& out;
  };
  ShallowPath path;
  out.clear();
  Visitor visitor(path, steps, remembered_for(node, steps), out);
  visit_child_slots(node, visitor);
}

}  // namespace

// ---- running the steps -----------------------------------------------------------------

// A typed step that covers no child (a data type) may replace what holds the other children,
// so the slots are collected again after it; one that covers its own field leaves the places
// of the other fields as they were.
Result<std::uint32_t> run_steps_to_strict(ast::Expression& node, std::span<const FieldStep> steps, StepSlots& open,
                                          std::uint32_t from, RewriteFn rewrite) {
  // Returns the number of the next strict step that has slots, leaving those slots to the caller,
  // or steps.size() when the list is finished. The caller resumes with the number after the one
  // returned. Typed and lenient steps on the way are run here.
  for (std::uint32_t i = from; i < steps.size(); ++i) {
    const FieldStep& step = steps[i];
    if (step.typed) {
      if (auto r = step.typed(const_cast<void*>(node.payload()), rewrite); !r) return std::unexpected(std::move(r.error()));
      if (step.covers.empty()) {
        // In a cast, step 0 has rewritten `this` when the data type step 1 runs. Collecting again
        // finds `this` with step 0, and since 0 <= 1 it is marked done; without that it could be
        // offered twice.
        collect_slots(node, steps, open.slots);
        // The slots of the steps already run are behind: mark them done.
        for (CoveredSlot& covered : open.slots)
          if (covered.step <= i) covered.step = kDoneSlot;
        open.start();
      }
      continue;
    }
    if (step.policy == StepPolicy::Strict) {
      if (open.has_slots(i)) return i;
      continue;
    }
    // Holds success until the first error, so `if (failed)` reads as "nothing has gone wrong yet".
    // Slots after the failure are passed over.
    Result<void> failed;
    take_step_slots(open, i, [&](ast::ExprPtr& slot) {
      if (failed) failed = transform_slot_leniently(slot, rewrite);
    });
    if (!failed) return std::unexpected(std::move(failed.error()));
  }
  return static_cast<std::uint32_t>(steps.size());
}

namespace {

// The kind's steps in order (the slots of one step in meeting order), then every child no
// step covers, strictly, in meeting order.
Result<void> run_steps(ast::Expression& node, std::span<const FieldStep> steps, std::vector<CoveredSlot>& slots,
                       RewriteFn rewrite) {
  // The caller's vector is moved in for its capacity and handed back at the end. After an early
  // return on an error it stays moved from.
  StepSlots open{std::move(slots)};
  open.start();
  Result<void> failed;
  auto strictly = [&](ast::ExprPtr& slot) {
    if (failed) failed = transform_slot(slot, rewrite);
  };
  // For BETWEEN with all three children the calls return 0, 1 and 2, and the one resumed at 3
  // returns 3, which ends the loop. A kind without steps gets 0 at once and goes straight to the
  // unclaimed children.
  for (std::uint32_t i = 0;; ++i) {
    Result<std::uint32_t> at = run_steps_to_strict(node, steps, open, i, rewrite);
    if (!at) return std::unexpected(std::move(at.error()));
    i = *at;
    if (i == steps.size()) break;
    take_step_slots(open, i, strictly);
    if (!failed) return failed;
  }
  take_step_slots(open, kRemainingChildren, strictly);
  slots = std::move(open.slots);
  return failed;
}

}  // namespace

std::span<const FieldStep> field_steps(ast::Kind kind) { return steps_by_kind()[static_cast<std::size_t>(kind)].steps; }

namespace {

// Whether the steps leave the node's children to be met as any node's are, without a path to
// tell them apart: no typed step has work on it, and every other step is a strict one of a kind
// whose steps mirror its fields, or there is none (a table reference without time travel, an
// aggregate without ORDER BY).
bool steps_have_no_work(const ast::Expression& node, std::span<const FieldStep> steps) {
  const StepsOfKind& entry = steps_by_kind()[static_cast<std::size_t>(node.kind())];
  const bool mirrored = entry.steps.data() == steps.data() && entry.mirror_fields;
  for (const FieldStep& step : steps) {
    if (!step.typed) {
      // A strict step fixes a place in the order, so visiting order may replace it only for kinds
      // marked as mirroring their fields. A COUNT without ORDER BY passes; a SELECT does not.
      if (!mirrored) return false;
      continue;
    }
    if (step.covers.empty() || step.present(node.payload())) return false;
  }
  return true;
}

}  // namespace

bool typed_steps_have_work(const ast::Expression& node) {
  // Looks at typed steps alone, so a false answer says nothing about lenient steps or about the
  // order of the strict ones.
  return std::ranges::any_of(field_steps(node.kind()), [&](const FieldStep& step) {
    return step.typed && (step.covers.empty() || step.present(node.payload()));
  });
}

namespace {

// A SELECT with an ORDER BY and none of the clauses whose steps meet them out of its fields'
// order or run steps of their own beside the ORDER BY's.
bool orders_its_fields_alone(const ast::Select& select) {
  // kSelect has no step for `settings` or `prewhere`, so their children would be met after all the
  // steps; the joins and windows bring typed steps, and `with` a lenient one.
  return select.order_by && select.joins.empty() && !select.with && !select.windows && !select.settings &&
         !select.prewhere && select.query_hints.empty();
}

}  // namespace

bool select_steps_meet_children_in_order(const ast::Select& select, const RewriteFn& rewrite) {
  // If the rewrite acts on sort items, they have to be offered as nodes, which a plain visit of
  // the slots does not do. Otherwise the ORDER BY step has no effect as long as no sort key can
  // reach the rewrite.
  if (rewrite.acts_on(K::Ordered) || !orders_its_fields_alone(select)) return false;
  return std::ranges::none_of(select.order_by->expressions, [&](const ast::Ordered& item) {
    return item.with_fill || (item.this_ && may_reach_rewrite(*item.this_, rewrite));
  });
}

bool select_order_by_is_its_one_step(const ast::Select& select) {
  // QUALIFY is ruled out because its step comes after the ORDER BY's in kSelect, so the ORDER BY
  // would not be the last to run. An empty item list passes.
  return orders_its_fields_alone(select) && !select.qualify &&
         std::ranges::all_of(select.order_by->expressions,
                             [](const ast::Ordered& item) { return item.this_ && !item.with_fill; });
}

// True means that the slots in `out` can be rewritten strictly from first to last with the same
// result as running the steps. On false, `out` is filled all the same and has to go through the
// steps.
bool collect_covered_slots(ast::Expression& node, std::span<const FieldStep> steps, std::vector<CoveredSlot>& out) {
  if (steps_have_no_work(node, steps)) {
    out.clear();
    for_each_child(node, [&](ast::ExprPtr& slot) { out.push_back({&slot, kRemainingChildren}); });
    return true;
  }
  collect_slots(node, steps, out);
  for (const FieldStep& step : steps)
    if (step.typed && (step.covers.empty() || step.present(node.payload()))) return false;
  std::uint32_t last = 0;
  for (const CoveredSlot& covered : out) {
    // Step numbers must not fall along the list: 0, 1, 2 passes, while 0, 2, 1 fails at the last
    // slot because 1 < 2. An unclaimed slot raises `last` to kRemainingChildren, so a claimed slot
    // after it fails too.
    if (covered.step < last) return false;
    if (covered.step != kRemainingChildren && steps[covered.step].policy == StepPolicy::Lenient) return false;
    last = covered.step;
  }
  return true;
}

bool kind_steps_mirror_fields(ast::Kind kind) { return steps_by_kind()[static_cast<std::size_t>(kind)].mirror_fields; }

// Stricter than collect_covered_slots, as one unclaimed child is enough for false. It judges the
// slots this node has, so an answer for the whole kind needs a node with every child place filled.
bool slots_follow_steps(ast::Expression& node) {
  const std::span<const FieldStep> steps = field_steps(node.kind());
  std::vector<CoveredSlot> slots;
  collect_slots(node, steps, slots);
  std::uint32_t last = 0;
  for (const CoveredSlot& covered : slots) {
    if (covered.step == kRemainingChildren || covered.step < last || steps[covered.step].policy == StepPolicy::Lenient)
      return false;
    last = covered.step;
  }
  return true;
}

Result<ast::ExprPtr> transform_collected_children(ast::ExprPtr node, std::span<const FieldStep> steps,
                                                  std::vector<CoveredSlot>& slots, RewriteFn rewrite) {
  // `slots` must have been collected from this very node with these steps. On an error the node is
  // owned here and is destroyed with what was already rewritten.
  if (auto r = run_steps(*node, steps, slots, rewrite); !r) return std::unexpected(std::move(r.error()));
  // The children have been rewritten in any case; only the call for the node itself is saved when
  // the rewrite does not act on its kind.
  if (!rewrite.acts_on(node->kind())) return node;
  return rewrite(std::move(node));
}

Result<ast::ExprPtr> transform_node_children(ast::ExprPtr node, RewriteFn rewrite) {
  // The node must not be null, as its kind is read at once.
  const std::span<const FieldStep> steps = field_steps(node->kind());
  std::vector<CoveredSlot> slots;
  collect_slots(*node, steps, slots);
  return transform_collected_children(std::move(node), steps, slots, rewrite);
}

}  // namespace trelvane::traversal
