// The builder's program: a root input that yields the start node and the steps that each turn
// the node built so far into the next one. The Python builder functions and chain methods
// make plans; the interpreter (interpreter.h) runs them. A plan owns everything it holds.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "ast/expression.h"
#include "core/stack_growth.h"

namespace trelvane::builder {

struct BuilderInput;
struct BuilderPlan;

// An owned, possibly empty nested value. Chains of nested inputs (a left-deep AND of many
// operands) are freed on a fresh stack segment when the current one runs low.
template <class T>
class Nested {
 public:
  Nested() noexcept = default;
  Nested(T value) : value_(std::make_unique<T>(std::move(value))) {}
  Nested(Nested&&) noexcept = default;
  Nested& operator=(Nested&& other) noexcept {
    Nested old(std::move(*this));
    value_ = std::move(other.value_);
    return *this;
  }
  ~Nested() {
    if (value_) reset_with_stack_growth(value_);
  }
  explicit operator bool() const noexcept { return value_ != nullptr; }
  T& operator*() const noexcept { return *value_; }
  T* operator->() const noexcept { return value_.get(); }

 private:
  std::unique_ptr<T> value_;
};

enum class BuilderBinaryOp : std::uint8_t {
  Eq, Neq, Lt, Lte, Gt, Gte, And, Or, Xor, Add, Sub, Mul, Div, Mod, Like, ILike, RLike, Is,
};
enum class BuilderUnaryOp : std::uint8_t { Not, Neg, IsNull, IsNotNull };
enum class BuilderJoinKind : std::uint8_t { Inner, Left, Right, Full, Cross };
// The built-in functions, in code order (builtins.h holds their table).
enum class BuilderFunction : std::uint8_t {
  Count, CountStar, CountDistinct, Sum, Avg, Min, Max, ApproxDistinct, Upper, Lower, Length, Trim, Ltrim, Rtrim,
  Reverse, Initcap, Substring, Replace, ConcatWs, Coalesce, NullIf, IfNull, Abs, Round, Floor, Ceil, Power, Sqrt,
  Ln, Exp, Sign, Greatest, Least, CurrentDate, CurrentTime, CurrentTimestamp, RowNumber, Rank, DenseRank,
};

struct NullValue {};
// A whole number beyond 64 bits, as its exact decimal digits (a leading "-" when negative).
struct BigInteger {
  std::string digits;
};
// Null, Bool, Int, Float, Text, and the ints no 64 bits hold.
using BuilderValue = std::variant<NullValue, bool, std::int64_t, double, std::string, BigInteger>;

using InputBox = Nested<BuilderInput>;
using InputList = std::vector<BuilderInput>;

// A column name and its value: SET col = value and MERGE's UPDATE actions.
struct Assignment {
  std::string column;
  InputBox value;
};
using Assignments = std::vector<Assignment>;

namespace input {
struct Plan { Nested<BuilderPlan> plan; };
struct Expression { ast::ExprPtr node; };
struct Sql { std::string text; };
struct Value { BuilderValue value; };
struct Column { std::string name; };
struct Table { std::string name; };
struct Star {};
struct Function { std::string name; InputList args; };
struct Builtin { BuilderFunction code; InputList args; };
struct Extract { std::string field; InputBox operand; };
struct Binary { BuilderBinaryOp op; InputBox left, right; };
struct Unary { BuilderUnaryOp op; InputBox operand; };
struct Alias { InputBox operand; std::string alias; };
struct Cast { InputBox operand; std::string type; };
struct Between { InputBox operand, low, high; };
struct In { InputBox operand; InputList list; bool negated = false; };
struct Ordered { InputBox operand; bool desc = false; };
struct Select { InputList projections; };
struct Case { InputBox operand; };  // empty: a searched CASE
struct Update { std::string table; Assignments assignments; std::optional<std::string> from; InputBox where; };
struct Delete { std::string table; InputBox where; };
struct Insert { std::string table; std::vector<std::string> columns; InputBox query; };
struct MergeInto { std::string table; };
}  // namespace input

// One input; the variant order is the input tags' order.
struct BuilderInput {
  std::variant<input::Plan, input::Expression, input::Sql, input::Value, input::Column, input::Table, input::Star,
               input::Function, input::Builtin, input::Extract, input::Binary, input::Unary, input::Alias,
               input::Cast, input::Between, input::In, input::Ordered, input::Select, input::Case, input::Update,
               input::Delete, input::Insert, input::MergeInto>
      v;
};

// A list step's inputs and whether they extend (rather than replace) the clause.
struct ListStep {
  InputList items;
  bool append = true;
};

namespace step {
struct Select : ListStep {};
struct From { BuilderInput source; };
struct Join { BuilderInput source; InputBox on; BuilderJoinKind kind = BuilderJoinKind::Inner; };
struct Where : ListStep {};
struct GroupBy : ListStep {};
struct Having : ListStep {};
struct OrderBy : ListStep {};
struct SortBy : ListStep {};
struct Limit { BuilderInput value; };
struct Offset { BuilderInput value; };
struct Distinct { bool distinct = true; };
struct Qualify : ListStep {};
struct LateralView {
  BuilderInput operand;
  std::optional<std::string> table_alias;
  std::vector<std::string> column_aliases;
  bool outer = false;
};
struct Window { std::string name; InputList partition_by; InputList order_by; };
struct Lock { bool share = false; };
struct Hint { std::string text; };
struct Ctas { std::string table; bool replace = false; bool temporary = false; };
struct Subquery { std::optional<std::string> alias; };
struct Union { BuilderInput right; bool distinct = true; };
struct Intersect { BuilderInput right; bool distinct = true; };
struct Except { BuilderInput right; bool distinct = true; };
struct When { BuilderInput condition; BuilderInput result; };
struct Else { BuilderInput result; };
struct Set { Assignments assignments; };
struct Columns { std::vector<std::string> columns; };
struct Values { std::vector<InputList> rows; bool append = true; };
struct Query { BuilderInput query; };
struct MergeUsing { BuilderInput source; BuilderInput on; };
struct WhenMatchedUpdate { Assignments assignments; InputBox condition; };
struct WhenMatchedDelete { InputBox condition; };
struct WhenNotMatchedInsert { std::vector<std::string> columns; InputList values; InputBox condition; };
}  // namespace step

// One chained operation; the variant order is the step tags' order.
using BuilderStep =
    std::variant<step::Select, step::From, step::Join, step::Where, step::GroupBy, step::Having, step::OrderBy,
                 step::SortBy, step::Limit, step::Offset, step::Distinct, step::Qualify, step::LateralView,
                 step::Window, step::Lock, step::Hint, step::Ctas, step::Subquery, step::Union, step::Intersect,
                 step::Except, step::When, step::Else, step::Set, step::Columns, step::Values, step::Query,
                 step::MergeUsing, step::WhenMatchedUpdate, step::WhenMatchedDelete, step::WhenNotMatchedInsert>;

struct BuilderPlan {
  BuilderInput root;
  std::vector<BuilderStep> steps;
};

// Shorthands for the binding and the tests.
template <class T>
BuilderInput make_input(T payload) {
  return BuilderInput{std::move(payload)};
}
inline InputBox box(BuilderInput value) { return InputBox(std::move(value)); }

}  // namespace trelvane::builder
