/*
 * Answers questions about a node by testing its kind against constant kind sets, then reading a
 * field from the payload record behind that kind. Statement and type questions first step through
 * wrapper nodes with look_through; the dialect and parenthesis questions judge the node they are
 * given. The four inferred-type functions that take a node share inferred_slot, so reading and
 * writing a type reach the same place. The kind sets and the record lists passed to
 * visit_payload_as depend on one another and have to be extended together.
 */
#include "core/node_classification.h"

#include <algorithm>

#include "core/kind_set.h"
#include "core/text_case.h"

namespace trelvane {
namespace {

using namespace ast;

// Alias and Annotated are absent because is_statement_kind steps through them before it asks this
// set. Paren is neither listed nor stepped through, so a query held in a Paren node is no
// statement here, while one held in a Subquery node is.
constexpr KindSet kStatementKinds{
    Kind::Select, Kind::Union, Kind::Intersect, Kind::Except, Kind::Subquery,
    Kind::PipeOperator, Kind::Pivot, Kind::Unpivot, Kind::Values, Kind::Insert,
    Kind::Update, Kind::Delete, Kind::Copy, Kind::Put, Kind::TryCatch,
    Kind::Upsert, Kind::Call, Kind::CreateTable, Kind::DropTable, Kind::Undrop,
    Kind::AlterTable, Kind::SplitTable, Kind::FlashbackTable, Kind::CreateIndex, Kind::DropIndex,
    Kind::CreateView, Kind::DropView, Kind::AlterView, Kind::AlterIndex, Kind::Truncate,
    Kind::Use, Kind::Cache, Kind::Uncache, Kind::LoadData, Kind::Pragma,
    Kind::Grant, Kind::Revoke, Kind::Comment, Kind::SetStatement, Kind::CreateSchema,
    Kind::DropSchema, Kind::DropNamespace, Kind::CreateDatabase, Kind::DropDatabase, Kind::CreateFunction,
    Kind::DropFunction, Kind::CreateProcedure, Kind::DropProcedure, Kind::CreateSequence, Kind::CreateSynonym,
    Kind::DropSequence, Kind::AlterSequence, Kind::CreateTrigger, Kind::DropTrigger, Kind::CreateType,
    Kind::DropType, Kind::Describe, Kind::Show, Kind::Command, Kind::Kill,
    Kind::Prepare, Kind::Execute, Kind::CreateTask, Kind::Raw, Kind::Refresh,
    Kind::LockingStatement, Kind::TruncateTable, Kind::Attach, Kind::Detach, Kind::Install,
    Kind::Summarize, Kind::Declare, Kind::Set, Kind::Transaction, Kind::Commit,
    Kind::Rollback, Kind::AlterSession, Kind::Analyze, Kind::AnalyzeStatistics, Kind::AnalyzeHistogram,
    Kind::AnalyzeSample, Kind::AnalyzeListChainedRows, Kind::AnalyzeDelete, Kind::Merge, Kind::ReturnStmt,
};

// Kinds with an inferred-type slot. Some payload records carry the field for more kinds
// than these; only these kinds expose it.
constexpr KindSet kInferredTypeKinds{
    Kind::Column, Kind::Subquery, Kind::Alias, Kind::Cast, Kind::Case,
    Kind::And, Kind::Or, Kind::Add, Kind::Sub, Kind::Mul,
    Kind::Div, Kind::Mod, Kind::Eq, Kind::Neq, Kind::Lt,
    Kind::Lte, Kind::Gt, Kind::Gte, Kind::Like, Kind::ILike,
    Kind::Match, Kind::BitwiseAnd, Kind::BitwiseOr, Kind::BitwiseXor, Kind::Concat,
    Kind::Adjacent, Kind::TsMatch, Kind::PropertyEQ, Kind::ArrayContainsAll, Kind::ArrayContainedBy,
    Kind::ArrayOverlaps, Kind::JSONBContainsAllTopKeys, Kind::JSONBContainsAnyTopKeys, Kind::JSONBDeleteAtPath, Kind::ExtendsLeft,
    Kind::ExtendsRight, Kind::Not, Kind::Neg, Kind::BitwiseNot, Kind::Is,
    Kind::MemberOf, Kind::Function, Kind::AggregateFunction, Kind::WindowFunction, Kind::Array,
    Kind::Upper, Kind::Lower, Kind::Length, Kind::Trim, Kind::LTrim,
    Kind::RTrim, Kind::Reverse, Kind::Abs, Kind::Power, Kind::Sqrt,
    Kind::Cbrt, Kind::Ln, Kind::Exp, Kind::Sign, Kind::Greatest,
    Kind::Least, Kind::Date, Kind::Time, Kind::DateFromUnixDate, Kind::UnixDate,
    Kind::UnixSeconds, Kind::UnixMillis, Kind::UnixMicros, Kind::UnixToTimeStr, Kind::TimeStrToDate,
    Kind::DateToDi, Kind::DiToDate, Kind::TsOrDiToDi, Kind::TsOrDsToDatetime, Kind::TsOrDsToTimestamp,
    Kind::YearOfWeek, Kind::YearOfWeekIso, Kind::Coalesce, Kind::NullIf, Kind::IfFunc,
    Kind::IfNull, Kind::Nvl, Kind::Nvl2, Kind::TryCast, Kind::SafeCast,
    Kind::Count, Kind::Sum, Kind::Avg, Kind::Min, Kind::Max,
    Kind::GroupConcat, Kind::StringAgg, Kind::ListAgg, Kind::ArrayAgg, Kind::CountIf,
    Kind::SumIf, Kind::Stddev, Kind::StddevPop, Kind::StddevSamp, Kind::Variance,
    Kind::VarPop, Kind::VarSamp, Kind::Median, Kind::Mode, Kind::First,
    Kind::Last, Kind::AnyValue, Kind::ApproxDistinct, Kind::ApproxCountDistinct, Kind::LogicalAnd,
    Kind::LogicalOr, Kind::Skewness, Kind::BitwiseCount, Kind::ArrayConcatAgg, Kind::ArrayUniqueAgg,
    Kind::BoolXorAgg, Kind::Contains, Kind::StartsWith, Kind::EndsWith, Kind::Initcap,
    Kind::Ascii, Kind::Chr, Kind::Soundex, Kind::Levenshtein, Kind::ByteLength,
    Kind::Hex, Kind::LowerHex, Kind::Unicode, Kind::ModFunc, Kind::Radians,
    Kind::Degrees, Kind::Sin, Kind::Cos, Kind::Tan, Kind::Asin,
    Kind::Acos, Kind::Atan, Kind::Atan2, Kind::IsNan, Kind::IsInf,
    Kind::IntDiv, Kind::Year, Kind::Month, Kind::Day, Kind::Hour,
    Kind::Minute, Kind::Second, Kind::DayOfWeek, Kind::DayOfWeekIso, Kind::DayOfMonth,
    Kind::DayOfYear, Kind::WeekOfYear, Kind::Quarter, Kind::AddMonths, Kind::MonthsBetween,
    Kind::NextDay, Kind::Epoch, Kind::EpochMs, Kind::TimeStrToUnix, Kind::SHA,
    Kind::SHA1Digest, Kind::TimeToUnix, Kind::ArrayFunc, Kind::ArrayLength, Kind::ArraySize,
    Kind::Cardinality, Kind::ArrayContains, Kind::ArrayPosition, Kind::ArrayAppend, Kind::ArrayPrepend,
    Kind::ArrayConcat, Kind::ArrayReverse, Kind::ArrayDistinct, Kind::Unnest, Kind::Explode,
    Kind::ExplodeOuter, Kind::ArrayFlatten, Kind::ArrayCompact, Kind::ArrayIntersect, Kind::ArrayUnion,
    Kind::ArrayExcept, Kind::ArrayRemove, Kind::ArrayZip, Kind::ToArray, Kind::StarMap,
    Kind::MapFromEntries, Kind::MapFromArrays, Kind::MapKeys, Kind::MapValues, Kind::MapContainsKey,
    Kind::MapConcat, Kind::ElementAt, Kind::JsonArray, Kind::JsonArrayLength, Kind::JsonKeys,
    Kind::JsonType, Kind::ParseJson, Kind::ToJson, Kind::JsonMergePatch, Kind::Typeof,
    Kind::NullSafeEq, Kind::NullSafeNeq, Kind::Glob, Kind::BitwiseLeftShift, Kind::BitwiseRightShift,
    Kind::BitwiseAndAgg, Kind::BitwiseOrAgg, Kind::BitwiseXorAgg, Kind::Dot,
};

// Kinds whose record keeps its own source dialect.
constexpr KindSet kOwnSourceDialect{
    Kind::Select, Kind::Function, Kind::Upsert, Kind::StorageProperty, Kind::Hierarchy, Kind::ViewParameter,
    Kind::Call, Kind::AggregateFunction, Kind::Hint, Kind::ListAgg, Kind::JsonExtract, Kind::JsonExtractScalar,
    Kind::JsonQuery, Kind::CreateTable, Kind::JSONColumnDef, Kind::JSONValue, Kind::JSONTable,
};

// Comparisons such as Eq and Lt are in neither this set nor the predicate set, so a = b comes back
// from both parenthesize functions without parentheses.
constexpr KindSet kCompoundKinds{
    Kind::Case, Kind::And, Kind::Or, Kind::Add, Kind::Sub, Kind::Mul, Kind::Div, Kind::Mod, Kind::Concat, Kind::Not,
};

// No kind is shared with kCompoundKinds, so a caller that needs both groups wrapped has to apply
// both functions. A second call adds no second pair, as Paren is in neither set.
constexpr KindSet kPredicateKinds{
    Kind::Like,     Kind::ILike,    Kind::In,   Kind::Between,    Kind::IsNull,      Kind::IsTrue,      Kind::IsFalse,
    Kind::IsJson,   Kind::Is,       Kind::MemberOf, Kind::RegexpLike, Kind::Glob, Kind::SimilarTo, Kind::RegexpILike,
};

// Follows a chain of wrappers down to the first node whose kind is not in the given set. It works
// for const and mutable nodes alike and returns a reference, never null: a wrapper without a child
// is itself the answer.
template <class N>
N& look_through(N& node, const KindSet& wrappers) {
  N* current = &node;
  while (wrappers.contains(current->kind())) {
    // These three records are the ones that can be stepped through. Another kind put into a
    // wrapper set would get the null fallback here and end the walk at that node.
    auto* inner = visit_payload_as<Alias, Annotated, Paren>(
        *current, [](auto& p) { return p.this_.get(); }, static_cast<Expression*>(nullptr));
    if (!inner) break;
    current = inner;
  }
  return *current;
}

// An aliased query, (SELECT 1) AS q, is judged by the query below the alias.
constexpr KindSet kStatementWrappers{Kind::Alias, Kind::Annotated};
// Alias is left out because it has an inferred-type slot of its own: the type of x + 1 AS y is
// kept on the Alias node, not on the Add below it.
constexpr KindSet kTypeWrappers{Kind::Paren, Kind::Annotated};

// Finds where a node's inferred type is kept. The result is a pointer to the slot, which may
// itself be empty, or null when there is no slot; callers have to tell these two cases apart. The
// slot is const when the node is.
template <class N>
auto* inferred_slot(N& node) {
  using Slot = std::conditional_t<std::is_const_v<N>, const OptionalBox<DataType>, OptionalBox<DataType>>;
  N& target = look_through(node, kTypeWrappers);
  // The kind is tested before the record, since a record can carry the field for kinds that do not
  // expose it. Without this test such a kind would gain a slot that kind_has_inferred_type_slot
  // denies.
  if (!kInferredTypeKinds.contains(target.kind())) return static_cast<Slot*>(nullptr);
  // The list must name the record of each kind in kInferredTypeKinds. A kind added to the set
  // without its record here would get null, and set_inferred_type would then drop its type
  // silently.
  return visit_payload_as<Column, Subquery, Alias, Cast, Case, BinaryOp, LikeOp, UnaryOp, Function, AggregateFunction,
                          WindowFunction, Array, UnaryFunc, TrimFunc, BinaryFunc, VarArgFunc, IfFunc, Nvl2Func,
                          CountFunc, AggFunc, GroupConcatFunc, StringAggFunc, ListAggFunc, SumIfFunc,
                          ArrayConstructor, UnnestFunc, DotAccess>(
      target, [](auto& p) -> Slot* { return &p.inferred_type; }, static_cast<Slot*>(nullptr));
}

// An optional options record, held in line or out of line.
template <class OptionalOptions>
std::optional<DialectType> options_dialect(const OptionalOptions& options) {
  // Absent options and options that record no dialect give the same answer.
  return options ? options->source_dialect : std::nullopt;
}

std::optional<DialectType> hana_if(bool is_hana) {
  return is_hana ? std::optional(DialectType::HANA) : std::nullopt;
}

ExprPtr in_parentheses(ExprPtr node) {
  Paren paren;
  paren.this_ = std::move(node);
  return make_node(Kind::Paren, std::move(paren));
}

}  // namespace

bool is_statement_kind(const Expression& node) {
  return kStatementKinds.contains(look_through(node, kStatementWrappers).kind());
}

const DataType* inferred_type_of(const Expression& node) {
  const auto* slot = inferred_slot(node);
  // Both a missing and an empty slot become null; has_inferred_type_slot tells them apart. The
  // pointer leads into the node, so it must not be kept across a later store to that slot or the
  // node's destruction.
  return slot && *slot ? &**slot : nullptr;
}

bool has_inferred_type_slot(const Expression& node) { return inferred_slot(node) != nullptr; }

bool kind_has_inferred_type_slot(Kind kind) { return kInferredTypeKinds.contains(kind); }

void set_inferred_type(Expression& node, DataType type) {
  // Without a slot the type is discarded and the caller is not told; store_inferred_type is the
  // variant that reports it.
  if (auto* slot = inferred_slot(node)) *slot = std::move(type);
}

bool store_inferred_type(Expression& node, DataType& type) {
  auto* slot = inferred_slot(node);
  // The move happens inside the test, so after a false result the caller's type is intact and can
  // still be stored elsewhere.
  if (slot) *slot = std::move(type);
  return slot != nullptr;
}

// Every kind that can record a source dialect: the walks ask about every node, and most are
// of none of these kinds.
constexpr KindSet kMayRecordSourceDialect = [] {
  KindSet kinds = kOwnSourceDialect;
  // These are the kinds that the switch in source_dialect_of answers for. A case added to that
  // switch must be listed here too, or the early return would come first and the case would never
  // run.
  for (Kind kind : {Kind::RegexpLike, Kind::RegexpReplace, Kind::RegexpExtract, Kind::RegexpInstr, Kind::RegexpCount,
                    Kind::Cube, Kind::Rollup, Kind::GroupingSets, Kind::PartitionByProperty, Kind::Cast, Kind::DataType})
    kinds.add(kind);
  return kinds;
}();

// Works in three steps: a quick refusal for kinds that record nothing, a switch for kinds whose
// dialect sits in an options record or follows from a data type, and a shared field read for the
// rest.
std::optional<DialectType> source_dialect_of(const Expression& node) {
  if (!kMayRecordSourceDialect.contains(node.kind())) return std::nullopt;
  switch (node.kind()) {
    case Kind::RegexpLike: return options_dialect(node.as<RegexpFunc>().options);
    case Kind::RegexpReplace: return options_dialect(node.as<RegexpReplaceFunc>().options);
    case Kind::RegexpExtract: return options_dialect(node.as<RegexpExtractFunc>().options);
    case Kind::RegexpInstr: return options_dialect(node.as<RegexpInstr>().options);
    case Kind::RegexpCount: return options_dialect(node.as<RegexpCount>().options);
    case Kind::Cube: return options_dialect(node.as<Cube>().options);
    case Kind::Rollup: return options_dialect(node.as<Rollup>().options);
    case Kind::GroupingSets: return options_dialect(node.as<GroupingSets>().options);
    case Kind::PartitionByProperty: return options_dialect(node.as<PartitionByProperty>().specification);
    // A cast has its dialect derived rather than read: HANA if the target type holds the Hana
    // alternative, otherwise absent. TryCast and SafeCast are not covered by this rule.
    case Kind::Cast: return hana_if(std::holds_alternative<DataType::Hana>(node.as<Cast>().to.v));
    case Kind::DataType: return hana_if(std::holds_alternative<DataType::Hana>(node.as<DataType>().v));
    default: break;
  }
  if (!kOwnSourceDialect.contains(node.kind())) return std::nullopt;
  // As with the inferred types, a kind in kOwnSourceDialect whose record is missing from this list
  // would fall to the empty default and look as if it had no dialect.
  return visit_payload_as<Select, Function, Upsert, StorageProperty, Hierarchy, ViewParameter, Call, AggregateFunction,
                          Hint, ListAggFunc, JsonExtractFunc, CreateTable, JSONColumnDef, JSONValue, JSONTable>(
      node, [](const auto& p) { return p.source_dialect; }, std::optional<DialectType>{});
}

std::optional<DialectType> select_source_dialect(std::optional<DialectType> parsing, const Select& select) {
  // An absent parsing dialect also compares unequal to HANA and ends here.
  if (parsing != DialectType::HANA) return std::nullopt;
  // One of these clauses is enough, and for locks a single one with IGNORE LOCKED. A plain SELECT
  // parsed as HANA therefore records no dialect.
  bool hana_only = select.total_rowcount || select.result_serialization || select.query_collation ||
                   !select.query_hints.empty() ||
                   std::ranges::any_of(select.locks, [](const Lock& lock) { return lock.ignore_locked; });
  return hana_if(hana_only);
}

ExprPtr parenthesize_compound(ExprPtr node) {
  // a + b becomes (a + b), while a column or an existing Paren comes back as the same node. Null
  // is passed through, so optional operands need no check by the caller.
  return node && kCompoundKinds.contains(node->kind()) ? in_parentheses(std::move(node)) : std::move(node);
}

ExprPtr parenthesize_predicate(ExprPtr node) {
  return node && kPredicateKinds.contains(node->kind()) ? in_parentheses(std::move(node)) : std::move(node);
}

std::vector<ExprPtr> unwrap_single_array_argument(std::vector<ExprPtr> list, const ExprPtr& query,
                                                  const ExprPtr& unnest) {
  // IN (ARRAY[1, 2]) becomes the list 1, 2, while IN (ARRAY[1], 2) stays as it is because the
  // array is not alone. A null entry also leaves the list unchanged.
  if (query || unnest || list.size() != 1 || !list[0] || list[0]->kind() != Kind::ArrayFunc) return list;
  // The elements are moved out, not copied, and the emptied array node goes away with the list. An
  // empty ARRAY[] yields an empty list.
  return std::move(list[0]->as<ArrayConstructor>().expressions);
}

// The quoted flag is not consulted, so a quoted "Public" counts as well.
bool is_public_name(const Identifier& identifier) { return ascii_iequals(identifier.name, "public"); }

}  // namespace trelvane
