/*
 * Answers common questions about an expression node (its main and second child, its list of
 * children, its name, its comments, its WITH clause) without the caller knowing which record the
 * node holds. Most answers look the node's kind up in a constant set and then read the field from
 * the record type that kind carries. The sets and the record types named in the functions
 * therefore have to agree, and a kind added to one needs its record handled in the other.
 * Pointers, spans and text views refer into the node or to fixed words, so they must not outlive
 * the node or a change to the field they came from.
 */
#include "core/node_accessors.h"

#include "ast/ast_records.h"
#include "core/kind_set.h"

namespace trelvane {
namespace {

using namespace ast;

// The 38 binary-operator kinds: `left` and `right`.
constexpr KindSet kBinaryOperators{
    Kind::And, Kind::Or, Kind::Add, Kind::Sub, Kind::Mul,
    Kind::Div, Kind::Mod, Kind::Eq, Kind::Neq, Kind::Lt,
    Kind::Lte, Kind::Gt, Kind::Gte, Kind::Like, Kind::ILike,
    Kind::Match, Kind::BitwiseAnd, Kind::BitwiseOr, Kind::BitwiseXor, Kind::Concat,
    Kind::Adjacent, Kind::TsMatch, Kind::PropertyEQ, Kind::ArrayContainsAll, Kind::ArrayContainedBy,
    Kind::ArrayOverlaps, Kind::JSONBContainsAllTopKeys, Kind::JSONBContainsAnyTopKeys, Kind::JSONBDeleteAtPath, Kind::ExtendsLeft,
    Kind::ExtendsRight, Kind::Is, Kind::MemberOf, Kind::NullSafeEq, Kind::NullSafeNeq,
    Kind::Glob, Kind::BitwiseLeftShift, Kind::BitwiseRightShift,
};

// Kinds whose main child is `this`.
constexpr KindSet kThisKinds{
    Kind::Cast, Kind::Not, Kind::Neg, Kind::BitwiseNot, Kind::In,
    Kind::Between, Kind::IsNull, Kind::Exists, Kind::Where, Kind::Having,
    Kind::Qualify, Kind::Ordered, Kind::Upper, Kind::Lower, Kind::Length,
    Kind::LTrim, Kind::RTrim, Kind::Reverse, Kind::Abs, Kind::Power,
    Kind::Sqrt, Kind::Cbrt, Kind::Ln, Kind::Exp, Kind::Sign,
    Kind::Date, Kind::Time, Kind::DateFromUnixDate, Kind::UnixDate, Kind::UnixSeconds,
    Kind::UnixMillis, Kind::UnixMicros, Kind::UnixToTimeStr, Kind::TimeStrToDate, Kind::DateToDi,
    Kind::DiToDate, Kind::TsOrDiToDi, Kind::TsOrDsToDatetime, Kind::TsOrDsToTimestamp, Kind::YearOfWeek,
    Kind::YearOfWeekIso, Kind::NullIf, Kind::IfNull, Kind::Nvl, Kind::TryCast,
    Kind::SafeCast, Kind::Sum, Kind::Avg, Kind::Min, Kind::Max,
    Kind::ArrayAgg, Kind::CountIf, Kind::Stddev, Kind::StddevPop, Kind::StddevSamp,
    Kind::Variance, Kind::VarPop, Kind::VarSamp, Kind::Median, Kind::Mode,
    Kind::First, Kind::Last, Kind::AnyValue, Kind::ApproxDistinct, Kind::ApproxCountDistinct,
    Kind::LogicalAnd, Kind::LogicalOr, Kind::Skewness, Kind::BitwiseCount, Kind::ArrayConcatAgg,
    Kind::ArrayUniqueAgg, Kind::BoolXorAgg, Kind::Contains, Kind::StartsWith, Kind::EndsWith,
    Kind::Initcap, Kind::Ascii, Kind::Chr, Kind::Soundex, Kind::Levenshtein,
    Kind::ByteLength, Kind::Hex, Kind::LowerHex, Kind::Unicode, Kind::ModFunc,
    Kind::Radians, Kind::Degrees, Kind::Sin, Kind::Cos, Kind::Tan,
    Kind::Asin, Kind::Acos, Kind::Atan, Kind::Atan2, Kind::IsNan,
    Kind::IsInf, Kind::IntDiv, Kind::Year, Kind::Month, Kind::Day,
    Kind::Hour, Kind::Minute, Kind::Second, Kind::DayOfWeek, Kind::DayOfWeekIso,
    Kind::DayOfMonth, Kind::DayOfYear, Kind::WeekOfYear, Kind::Quarter, Kind::AddMonths,
    Kind::MonthsBetween, Kind::NextDay, Kind::Epoch, Kind::EpochMs, Kind::TimeStrToUnix,
    Kind::SHA, Kind::SHA1Digest, Kind::TimeToUnix, Kind::ArrayLength, Kind::ArraySize,
    Kind::Cardinality, Kind::ArrayContains, Kind::ArrayPosition, Kind::ArrayAppend, Kind::ArrayPrepend,
    Kind::ArrayReverse, Kind::ArrayDistinct, Kind::Explode, Kind::ExplodeOuter, Kind::ArrayFlatten,
    Kind::ArrayCompact, Kind::ArrayUnion, Kind::ArrayExcept, Kind::ArrayRemove, Kind::ToArray,
    Kind::StarMap, Kind::MapFromEntries, Kind::MapFromArrays, Kind::MapKeys, Kind::MapValues,
    Kind::MapContainsKey, Kind::ElementAt, Kind::JsonArrayLength, Kind::JsonKeys, Kind::JsonType,
    Kind::ParseJson, Kind::ToJson, Kind::JsonMergePatch, Kind::Typeof, Kind::BitwiseAndAgg,
    Kind::BitwiseOrAgg, Kind::BitwiseXorAgg, Kind::Paren, Kind::Annotated, Kind::Int64,
    Kind::JSONBContains, Kind::JSONBExtract, Kind::JSONBool, Kind::MD5NumberLower64, Kind::MD5NumberUpper64,
    Kind::DateStrToDate, Kind::DateToDateStr,
    Kind::Subquery, Kind::Alias, Kind::Cte, Kind::WindowFunction,
    Kind::JSONColumnDef, Kind::JSONValue, Kind::JSONTable,
};

// The two-argument functions whose record is `this` and `expression`.
constexpr KindSet kTwoArgumentFunctions{
    Kind::Power, Kind::UnixToTimeStr, Kind::NullIf, Kind::IfNull, Kind::Nvl,
    Kind::Contains, Kind::StartsWith, Kind::EndsWith, Kind::Levenshtein, Kind::ModFunc,
    Kind::Atan2, Kind::IntDiv, Kind::AddMonths, Kind::MonthsBetween, Kind::NextDay,
    Kind::ArrayContains, Kind::ArrayPosition, Kind::ArrayAppend, Kind::ArrayPrepend, Kind::ArrayUnion,
    Kind::ArrayExcept, Kind::ArrayRemove, Kind::StarMap, Kind::MapFromArrays, Kind::MapContainsKey,
    Kind::ElementAt, Kind::JsonMergePatch, Kind::JSONBContains, Kind::JSONBExtract,
};

// Kinds whose record keeps its list in a field called `expressions`. Function, AggregateFunction
// and Call also have lists, but under other field names, so node_list_children handles them before
// it consults this set. In belongs here and in kThisKinds: for x IN (1, 2) the main child is x and
// the list is 1 and 2.
constexpr KindSet kExpressionListKinds{
    Kind::Select, Kind::In, Kind::From, Kind::GroupBy, Kind::Array, Kind::Tuple, Kind::Greatest, Kind::Least,
    Kind::Coalesce, Kind::ArrayFunc, Kind::ArrayConcat, Kind::ArrayIntersect, Kind::ArrayZip, Kind::MapConcat,
    Kind::JsonArray,
};

// Only these keep their trailing comments as the node's comments; other operators keep
// theirs for the generator alone.
constexpr KindSet kCommentKinds{
    Kind::Identifier, Kind::Column, Kind::Star, Kind::Subquery, Kind::Alias, Kind::Cast,
    Kind::TryCast, Kind::SafeCast, Kind::Function, Kind::Paren, Kind::Annotated, Kind::And,
    Kind::Or, Kind::Add, Kind::Sub, Kind::Mul, Kind::Div, Kind::Mod,
    Kind::Eq, Kind::Neq, Kind::Lt, Kind::Lte, Kind::Gt, Kind::Gte,
    Kind::BitwiseAnd, Kind::BitwiseOr, Kind::BitwiseXor, Kind::Concat,
};

// Kinds whose children the transform walker may always take out generically.
constexpr KindSet kAlwaysIterative{
    Kind::Vertica, Kind::Literal, Kind::Boolean, Kind::Null, Kind::Identifier,
    Kind::Star, Kind::Alias, Kind::And, Kind::Or, Kind::Add,
    Kind::Sub, Kind::Mul, Kind::Div, Kind::Mod, Kind::Eq,
    Kind::Neq, Kind::Lt, Kind::Lte, Kind::Gt, Kind::Gte,
    Kind::Like, Kind::ILike, Kind::BitwiseAnd, Kind::BitwiseOr, Kind::BitwiseXor,
    Kind::Concat, Kind::Adjacent, Kind::TsMatch, Kind::ArrayContainsAll, Kind::ArrayContainedBy,
    Kind::ArrayOverlaps, Kind::Not, Kind::Neg, Kind::IsNull, Kind::IsTrue,
    Kind::IsFalse, Kind::Is, Kind::Exists, Kind::MemberOf, Kind::Function,
    Kind::StorageProperty, Kind::Hierarchy, Kind::ViewParameter, Kind::Call,
    Kind::From, Kind::Hint, Kind::Array, Kind::Tuple, Kind::Interval,
    Kind::RegexpLike, Kind::RegexpReplace, Kind::RegexpExtract, Kind::Greatest, Kind::Least,
    Kind::Coalesce, Kind::Lead, Kind::Lag, Kind::IntDiv, Kind::ArrayFunc,
    Kind::ArrayConcat, Kind::ArrayIntersect, Kind::ArrayZip, Kind::MapConcat, Kind::JsonArray,
    Kind::JsonQuery, Kind::Parameter, Kind::Placeholder, Kind::TableArgument, Kind::NullSafeEq,
    Kind::NullSafeNeq, Kind::Any, Kind::All, Kind::CreateTable, Kind::Paren,
    Kind::Cube, Kind::Rollup, Kind::GroupingSets, Kind::PartitionByProperty, Kind::SessionParameter,
    Kind::JSONColumnDef, Kind::JSONValue, Kind::JSONTable, Kind::RegexpInstr, Kind::RegexpCount,
};

// Many kinds share one record type, so this short list of records serves the much longer
// kThisKinds. The result is null when the field is empty, as well as when the record is none of
// those listed, so callers must test it.
const Expression* this_child(const Expression& node) {
  return visit_payload_as<Cast, UnaryOp, In, Between, IsNull, Exists, Where, Having, Qualify, Ordered, UnaryFunc,
                          BinaryFunc, AggFunc, Paren, Annotated, Subquery, Alias, Cte, WindowFunction,
                          JSONColumnDef, JSONValue, JSONTable>(
      node, [](const auto& p) -> const Expression* { return p.this_.get(); }, static_cast<const Expression*>(nullptr));
}

// Gives the stored text of a literal whichever alternative it holds, without converting it: a
// number comes back as its characters. The view borrows from the literal.
std::string_view literal_value(const Literal& literal) {
  return std::visit(
      [](const auto& l) -> std::string_view {
        // A triple-quoted string keeps a tuple behind its value, with the text as the first
        // element. The choice is made at compile time because the other alternatives have a plain
        // text there, for which this expression would not compile.
        if constexpr (std::is_same_v<std::decay_t<decltype(l)>, Literal::TripleQuotedString>)
          return std::get<0>(*l.value);
        else
          return l.value;
      },
      literal.v);
}

// Shared by UNION, INTERSECT and EXCEPT, which are separate record types with the same two fields.
// A WITH clause or an ORDER BY on the set operation itself rules it out; its operands are not
// looked at.
template <class Query>
bool set_operation_is_iterative(const Query& q) {
  return !q.with && !q.order_by;
}

// One join, WITH, ORDER BY, named window or SETTINGS clause is enough to rule a SELECT out. Other
// clauses are not tested, so SELECT a FROM t WHERE a > 1 passes.
bool select_is_iterative(const Select& s) {
  return s.joins.empty() && !s.with && !s.order_by && !s.windows && !s.settings;
}

}  // namespace

std::string_view expression_kind_name(const Expression& node) noexcept { return node.kind_key(); }

// For a + 1 this is a, and for CAST(x AS INT) it is x. Null means that the kind has no main child
// known here or that the field is empty. A plain Function also gives null, since its arguments are
// reached through node_list_children.
const Expression* node_primary_child(const Expression& node) {
  auto kind = node.kind();
  if (kBinaryOperators.contains(kind)) {
    // Operators come in two record types. Whatever is not a BinaryOp is read as a LikeOp without a
    // further test, so a kind added to kBinaryOperators has to hold one of the two.
    if (const auto* op = payload_if<BinaryOp>(node)) return op->left.get();
    return node.as<LikeOp>().left.get();
  }
  if (kind == Kind::Upsert) return node.as<Upsert>().source.get();
  if (kind == Kind::Hierarchy) return node.as<Hierarchy>().source.get();
  // Here the payload is the child pointer itself, not a record with a field for it.
  if (kind == Kind::ReturnStmt) return node.as<ExprPtr>().get();
  if (kThisKinds.contains(kind)) return this_child(node);
  return nullptr;
}

// Pairs with node_primary_child: for a LIKE b the two give a and b, and for POWER(2, 3) they give
// 2 and 3. The kinds in kTwoArgumentFunctions are all in kThisKinds as well, which is what makes
// the first argument available there.
const Expression* node_secondary_child(const Expression& node) {
  auto kind = node.kind();
  if (kBinaryOperators.contains(kind)) {
    if (const auto* op = payload_if<BinaryOp>(node)) return op->right.get();
    return node.as<LikeOp>().right.get();
  }
  // Read with no fallback, so a kind may join kTwoArgumentFunctions only if its record is
  // BinaryFunc.
  if (kTwoArgumentFunctions.contains(kind)) return node.as<BinaryFunc>().expression.get();
  return nullptr;
}

// The span looks straight into the node's own vector, so adding or removing elements there can
// leave it dangling. An empty span stands both for a kind without a list and for a list with
// nothing in it.
std::span<const ExprPtr> node_list_children(const Expression& node) {
  switch (node.kind()) {
    case Kind::Function: return node.as<Function>().args;
    case Kind::AggregateFunction: return node.as<AggregateFunction>().args;
    case Kind::Call: return node.as<Call>().arguments;
    default: break;
  }
  if (!kExpressionListKinds.contains(node.kind())) return {};
  return visit_payload_as<Select, In, From, GroupBy, Array, Tuple, VarArgFunc, ArrayConstructor>(
      node, [](const auto& p) { return std::span<const ExprPtr>(p.expressions); }, std::span<const ExprPtr>{});
}

// Names what the node refers to or is, in contrast to node_output_name_text, which names the
// column it yields. Kinds without a name give an empty text, which cannot be told from a name that
// is itself empty.
std::string_view node_name_text(const Expression& node) {
  switch (node.kind()) {
    case Kind::Literal: return literal_value(node.as<Literal>());
    case Kind::Boolean: return node.as<BooleanLiteral>().value_ ? "TRUE" : "FALSE";
    case Kind::Null: return "NULL";
    case Kind::Identifier: return node.as<Identifier>().name;
    case Kind::Column: return node.as<Column>().name.name;
    case Kind::Table: return node.as<TableRef>().name.name;
    case Kind::Star: return "*";
    // Looks through the alias to what it covers, so t.x AS y gives "x", and nested aliases are
    // followed down to the innermost expression. An alias with nothing inside gives an empty text.
    case Kind::Alias: {
      const auto& inner = node.as<Alias>().this_;
      return inner ? node_name_text(*inner) : std::string_view{};
    }
    case Kind::Function: return node.as<Function>().name;
    case Kind::AggregateFunction: return node.as<AggregateFunction>().name;
    case Kind::Hierarchy: return node.as<Hierarchy>().name;
    case Kind::JsonQuery: return "JSON_QUERY";
    case Kind::JSONValue: return "JSON_VALUE";
    case Kind::JSONTable: return "JSON_TABLE";
    default: return {};
  }
}

// For t.x AS y this is "y", where node_name_text gives "x". Function calls fall to the default and
// give an empty text, because they carry no output name of their own, and so does a subquery
// without an alias.
std::string_view node_output_name_text(const Expression& node) {
  switch (node.kind()) {
    case Kind::Literal: return literal_value(node.as<Literal>());
    case Kind::Identifier: return node.as<Identifier>().name;
    case Kind::Column: return node.as<Column>().name.name;
    case Kind::Alias: return node.as<Alias>().alias.name;
    case Kind::Star: return "*";
    case Kind::Subquery: {
      const auto& alias = node.as<Subquery>().alias;
      return alias ? std::string_view(alias->name) : std::string_view{};
    }
    default: return {};
  }
}

// Returns an empty vector both for kinds outside kCommentKinds and for nodes with no comments. The
// vector is new, but its elements are views of the strings the node holds.
std::vector<std::string_view> collect_node_comments(const Expression& node) {
  std::vector<std::string_view> out;
  if (!kCommentKinds.contains(node.kind())) return out;
  // The visit's fallback is a null pointer and its result is dereferenced at once. What keeps that
  // from happening is the kind test above, so each kind in kCommentKinds must have its record type
  // in this list.
  const auto& comments =
      *visit_payload_as<Identifier, Column, Star, Subquery, Alias, Cast, Function, Paren, Annotated, BinaryOp>(
          node, [](const auto& p) { return &p.trailing_comments.items(); },
          static_cast<const std::vector<std::string>*>(nullptr));
  out.assign(comments.begin(), comments.end());
  return out;
}

// Decides by the node's contents for the kinds named in the switch and by its kind alone for the
// rest. The named kinds are not in kAlwaysIterative, because one clause can change their answer: a
// subquery passes until it has an ORDER BY of its own. Children are not examined.
bool is_iteratively_transformable(const Expression& node) {
  switch (node.kind()) {
    case Kind::Select: return select_is_iterative(node.as<Select>());
    case Kind::Union: return set_operation_is_iterative(node.as<Union>());
    case Kind::Intersect: return set_operation_is_iterative(node.as<Intersect>());
    case Kind::Except: return set_operation_is_iterative(node.as<Except>());
    case Kind::Subquery: return !node.as<Subquery>().order_by;
    // Its sort keys are offered as ordered nodes by a step of its own.
    case Kind::AggregateFunction: return node.as<AggregateFunction>().order_by.empty();
    // A kind that is in neither the switch nor the set gives false, so a new kind is not treated
    // as iterative until it is listed.
    default: return kAlwaysIterative.contains(node.kind());
  }
}

// Returns the place where the clause is kept, not the clause, so there are two things to test.
// Null means that the kind has no such place here; a pointer to an empty box means that the
// statement could carry a WITH but has none, and the caller can put one in through the pointer.
ast::OptionalBox<ast::With>* node_with_clause(ast::Expression& node) {
  switch (node.kind()) {
    case ast::Kind::Select: return &node.as<ast::Select>().with;
    case ast::Kind::Union: return &node.as<ast::Union>().with;
    case ast::Kind::Intersect: return &node.as<ast::Intersect>().with;
    case ast::Kind::Except: return &node.as<ast::Except>().with;
    case ast::Kind::Pivot: return &node.as<ast::Pivot>().with;
    case ast::Kind::Insert: return &node.as<ast::Insert>().with;
    case ast::Kind::Update: return &node.as<ast::Update>().with;
    case ast::Kind::Delete: return &node.as<ast::Delete>().with;
    case ast::Kind::CreateTable: return &node.as<ast::CreateTable>().with_cte;
    default: return nullptr;
  }
}

// Forwards to the overload above so that the kinds are listed once. Casting const away does no
// harm because that overload only takes the address of a field, and the result is const again on
// return.
const ast::OptionalBox<ast::With>* node_with_clause(const ast::Expression& node) {
  return node_with_clause(const_cast<ast::Expression&>(node));
}

}  // namespace trelvane
