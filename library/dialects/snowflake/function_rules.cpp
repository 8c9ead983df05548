/*
 * Rewrites one function call into the form the Snowflake dialect works with: a renamed call, a
 * call with adjusted arguments, or a dedicated node kind. The upper-cased name is looked up first
 * in a table of plain renames and then in a sorted index of rules. A rule gets a view of the call,
 * moves arguments out of it into its result, and returns null to leave the call alone. A flag
 * tells the caller whether the result may meet another rule. A second flag separates writing
 * Snowflake from reading it for another dialect, where some rules hold back or act differently.
 */
#include <algorithm>
#include <charconv>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "ast/ast_records.h"
#include "core/compound_builders.h"
#include "core/node_accessors.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/stack_growth.h"
#include "core/text_case.h"
#include "dialects/date_steps.h"
#include "dialects/snowflake/date_parts.h"
#include "dialects/snowflake/format_text.h"
#include "dialects/snowflake/snowflake_transform.h"
#include "dialects/transform_notes.h"
#include "transpile/string_literals.h"

namespace trelvane::dialects::snowflake {
namespace {

using namespace ast;
using Args = std::vector<ExprPtr>;

// A call on its way through the rules; a rule returns null to keep the call.
struct Call {
  // Refers to the function owned by transform_snowflake_function, which puts that same function
  // back into a node when a rule returns null. A rule therefore has to decide on null before it
  // takes an argument.
  Function& f;
  // Format texts are brought to Snowflake's normal form only for Snowflake output.
  bool for_snowflake;
  std::size_t n() const { return f.args.size(); }
  Args& args() const { return f.args; }
  // Leaves the slot behind, so n() does not change; the same index must not be read or copied
  // afterwards.
  ExprPtr take(std::size_t i) const { return std::move(f.args[i]); }
  ExprPtr copy(std::size_t i) const { return copy_node(*f.args[i]); }
  const Expression& arg(std::size_t i) const { return *f.args[i]; }
};

using Rule = ExprPtr (*)(Call&);

// Initializer lists can only be copied from, so the items are moved in one by one, in the order
// given.
template <class... E>
Args list(E... items) {
  Args out;
  (out.push_back(std::move(items)), ...);
  return out;
}

ExprPtr call(std::string name, Args args) { return make_function_expr(std::move(name), std::move(args)); }
ExprPtr zero() { return make_number_literal(0); }

// Cast and TryCast share the Cast record, so the kind alone decides whether a failed conversion is
// an error or NULL.
ExprPtr cast_to(ExprPtr operand, DataType type, Kind kind = Kind::Cast) {
  Cast cast;
  cast.this_ = std::move(operand);
  cast.to = std::move(type);
  return make_node(kind, std::move(cast));
}

// Renames: the call under a new name when its argument count lies in [least, most].
struct Rename {
  // Both bounds are inclusive, and the name is in upper case, as the lookup key is.
  std::string_view name;
  std::size_t least;
  std::size_t most;
  std::string_view renamed;
};

// The largest size_t, standing for no upper bound.
constexpr std::size_t kAny = static_cast<std::size_t>(-1);

// The arguments keep their order and number. Bounds separate meanings that share a name: LOG(x) is
// LN(x) while LOG(10, x) stays, and BIT_OR(a, b) is the bitwise BITOR while BIT_OR(x) stays an
// aggregate. A new name may have a rule of its own, as GET_PATH and DATEADD do, which the
// rewritten flag makes reachable.
constexpr Rename kRenames[] = {
    {"SHA", 1, 1, "SHA1"},
    {"SHA1_HEX", 0, kAny, "SHA1"},
    {"SHA2_HEX", 0, kAny, "SHA2"},
    {"MD5_HEX", 0, kAny, "MD5"},
    {"DESC", 0, kAny, "DESCRIBE"},
    {"TIME", 3, 3, "TIME_FROM_PARTS"},
    {"ARRAY", 0, kAny, "ARRAY_CONSTRUCT"},
    {"SUBSTR", 0, kAny, "SUBSTRING"},
    {"UNNEST", 0, kAny, "FLATTEN"},
    {"EXPLODE", 0, kAny, "FLATTEN"},
    {"BIT_OR", 2, kAny, "BITOR"},
    {"BIT_AND", 2, kAny, "BITAND"},
    {"BIT_XOR", 2, kAny, "BITXOR"},
    {"BIT_NOT", 1, 1, "BITNOT"},
    {"BIT_SHIFTLEFT", 2, kAny, "BITSHIFTLEFT"},
    {"BIT_SHIFTRIGHT", 2, kAny, "BITSHIFTRIGHT"},
    {"VAR_POP", 0, kAny, "VARIANCE_POP"},
    {"VAR_SAMP", 0, kAny, "VARIANCE"},
    {"STDDEV_SAMP", 0, kAny, "STDDEV"},
    {"ARBITRARY", 0, kAny, "ANY_VALUE"},
    {"LEVENSHTEIN", 1, kAny, "EDITDISTANCE"},
    {"WEEKOFYEAR", 0, kAny, "WEEK"},
    {"TO_DECIMAL", 0, kAny, "TO_NUMBER"},
    {"TO_NUMERIC", 0, kAny, "TO_NUMBER"},
    {"TRY_TO_DECIMAL", 0, kAny, "TRY_TO_NUMBER"},
    {"TRY_TO_NUMERIC", 0, kAny, "TRY_TO_NUMBER"},
    {"JSON_PARSE", 0, kAny, "PARSE_JSON"},
    {"JSON_EXTRACT", 0, kAny, "GET_PATH"},
    {"JSON_EXTRACT_SCALAR", 0, kAny, "JSON_EXTRACT_PATH_TEXT"},
    {"STRING_AGG", 1, kAny, "LISTAGG"},
    {"GROUP_CONCAT", 1, kAny, "LISTAGG"},
    {"APPROX_DISTINCT", 0, kAny, "APPROX_COUNT_DISTINCT"},
    {"APPROXIMATE_JACCARD_INDEX", 0, kAny, "APPROXIMATE_SIMILARITY"},
    {"EXTRACT", 2, 2, "DATE_PART"},
    {"TIMEDIFF", 0, kAny, "DATEDIFF"},
    {"TIMESTAMPDIFF", 0, kAny, "DATEDIFF"},
    {"TIMESTAMPADD", 0, kAny, "DATEADD"},
    {"DATEFROMPARTS", 0, kAny, "DATE_FROM_PARTS"},
    {"TIMEFROMPARTS", 0, kAny, "TIME_FROM_PARTS"},
    {"TIMESTAMPFROMPARTS", 0, kAny, "TIMESTAMP_FROM_PARTS"},
    {"TIMESTAMPNTZFROMPARTS", 0, kAny, "TIMESTAMP_FROM_PARTS"},
    {"TIMESTAMP_NTZ_FROM_PARTS", 0, kAny, "TIMESTAMP_FROM_PARTS"},
    {"TIMESTAMPTZFROMPARTS", 0, kAny, "TIMESTAMP_TZ_FROM_PARTS"},
    {"TIMESTAMPLTZFROMPARTS", 0, kAny, "TIMESTAMP_LTZ_FROM_PARTS"},
    {"LOG", 1, 1, "LN"},
};

// ---- Current timestamp ----

ExprPtr current_timestamp(Call& c) {
  // Arguments such as a precision go along, and no_parens keeps a call written without parentheses
  // that way.
  Function out = new_function_call("CURRENT_TIMESTAMP", std::move(c.args()));
  out.no_parens = c.f.no_parens;
  return make_node(Kind::Function, std::move(out));
}

// A call with a precision is left as read.
ExprPtr bare_current_timestamp(Call& c) {
  return c.n() == 0 ? call("CURRENT_TIMESTAMP", {}) : nullptr;
}

// ---- Conditionals, null replacement and division ----

ExprPtr if_node(ExprPtr condition, ExprPtr then, ExprPtr otherwise) {
  // IFF is recorded as the name of the node, whichever function the conditional came from.
  IfFunc f;
  f.condition = std::move(condition);
  f.true_value = std::move(then);
  f.false_value = std::move(otherwise);
  f.original_name = "IFF";
  return make_node(Kind::IfFunc, std::move(f));
}

// A missing third argument becomes an explicit NULL: IF(a, b) is IFF(a, b, NULL). Fewer than two
// arguments make no conditional.
ExprPtr if_rule(Call& c) {
  if (c.n() < 2) return nullptr;
  return if_node(c.take(0), c.take(1), c.n() >= 3 ? c.take(2) : make_null());
}

// Other argument counts keep the original call.
ExprPtr coalesce_rule(Call& c) {
  if (c.n() != 2) return nullptr;
  VarArgFunc coalesce;
  coalesce.expressions = std::move(c.args());
  return make_node(Kind::Coalesce, std::move(coalesce));
}

// The operand is about to stand beside another operator, so a sum needs its parentheses: a divisor
// a + b without them would read as x / a + b.
ExprPtr paren_arithmetic_operand(ExprPtr x) {
  const Kind k = x->kind();
  return k == Kind::Add || k == Kind::Sub || k == Kind::Mul || k == Kind::Div ? make_paren(std::move(x)) : std::move(x);
}

ExprPtr is_null(ExprPtr x) {
  IsNull node;
  node.this_ = std::move(x);
  return make_node(Kind::IsNull, std::move(node));
}

// The quotient DIV0 and DIV0NULL take past a zero divisor. By a zero literal it is taken of a
// NULL alone: x * 0 gives the choice the dividend's type, where the target's x / 0 may be a
// double that makes a sum of the choice inexact (DuckDB's; Snowflake's of an exact number is exact).
ExprPtr quotient_past_zero(ExprPtr x, ExprPtr y) {
  // A literal made of zeros and points counts as zero, so 0 and 0.00 do; 0.5 and 10 do not.
  const auto divisor = number_literal_text(*y);
  const bool zero_divisor = divisor && divisor->find_first_not_of("0.") == std::string_view::npos;
  return make_binary(zero_divisor ? Kind::Mul : Kind::Div, paren_arithmetic_operand(std::move(x)),
                     zero_divisor ? zero() : paren_arithmetic_operand(std::move(y)));
}

// DIV0(5, 0) is 0, but DIV0(NULL, 0) fails the second test and takes the quotient, NULL * 0, which
// is NULL. A NULL divisor also reaches the quotient and gives NULL.
ExprPtr div0(Call& c) {
  if (c.n() != 2) return nullptr;
  // The operands are used twice, so the condition takes copies. It is built in a statement of its
  // own because C++ leaves the order of function arguments open, and a take could otherwise come
  // before the copy.
  ExprPtr condition = make_binary(Kind::And, make_binary(Kind::Eq, paren_arithmetic_operand(c.copy(1)), zero()),
                                  make_not(is_null(paren_arithmetic_operand(c.copy(0)))));
  return if_node(std::move(condition), zero(), quotient_past_zero(c.take(0), c.take(1)));
}

// Unlike DIV0, a NULL divisor also gives 0, and the dividend is not tested: DIV0NULL(5, NULL) is
// 0.
ExprPtr div0null(Call& c) {
  if (c.n() != 2) return nullptr;
  ExprPtr condition = make_binary(Kind::Or, make_binary(Kind::Eq, paren_arithmetic_operand(c.copy(1)), zero()),
                                  is_null(paren_arithmetic_operand(c.copy(1))));
  return if_node(std::move(condition), zero(), quotient_past_zero(c.take(0), c.take(1)));
}

ExprPtr safe_divide(Call& c) {
  if (c.n() != 2) return nullptr;
  // A NULL divisor makes this comparison unknown, so it falls to the NULL branch together with
  // zero.
  ExprPtr condition = make_binary(Kind::Neq, c.copy(1), zero());
  return if_node(std::move(condition), make_binary(Kind::Div, c.take(0), c.take(1)), make_null());
}

ExprPtr zeroifnull(Call& c) {
  if (c.n() != 1) return nullptr;
  // Copied before the value itself is taken in the next statement.
  ExprPtr condition = is_null(c.copy(0));
  return if_node(std::move(condition), zero(), c.take(0));
}

ExprPtr nullifzero(Call& c) {
  if (c.n() != 1) return nullptr;
  // For a NULL argument the comparison is unknown, so the other branch returns the argument, again
  // NULL.
  ExprPtr condition = make_binary(Kind::Eq, c.copy(0), zero());
  return if_node(std::move(condition), make_null(), c.take(0));
}

// ---- Dedicated node kinds ----

ExprPtr unary(Kind kind, ExprPtr x) {
  // Kinds with one operand share this record; the caller must pass a kind that is stored as
  // UnaryFunc.
  UnaryFunc f;
  f.this_ = std::move(x);
  return make_node(kind, std::move(f));
}

// The same for kinds stored as BinaryFunc, with the first argument in this_ and the second in
// expression.
ExprPtr binary_func(Kind kind, ExprPtr a, ExprPtr b) {
  BinaryFunc f;
  f.this_ = std::move(a);
  f.expression = std::move(b);
  return make_node(kind, std::move(f));
}

ExprPtr len(Call& c) { return c.n() == 1 ? unary(Kind::Length, c.take(0)) : nullptr; }
ExprPtr pow(Call& c) { return c.n() == 2 ? binary_func(Kind::Power, c.take(0), c.take(1)) : nullptr; }
// SQUARE(x) is x to the power 2, so x is written once and evaluated once.
ExprPtr square(Call& c) { return c.n() == 1 ? binary_func(Kind::Power, c.take(0), make_number_literal(2)) : nullptr; }
ExprPtr mod(Call& c) { return c.n() == 2 ? make_binary(Kind::Mod, c.take(0), c.take(1)) : nullptr; }

// CEILING(x, 2) stays a call, renamed to CEIL, because the node built here is given the operand
// alone and would lose the scale.
ExprPtr ceiling(Call& c) {
  if (c.n() != 1) return call("CEIL", std::move(c.args()));
  CeilFunc f;
  f.this_ = c.take(0);
  return make_node(Kind::Ceil, std::move(f));
}

// The call form LIKE(text, pattern, escape) becomes the operator node, and K chooses whether case
// counts.
template <Kind K>
ExprPtr like(Call& c) {
  if (c.n() < 2) return nullptr;
  LikeOp op;
  op.left = c.take(0);
  op.right = c.take(1);
  if (c.n() >= 3) op.escape = c.take(2);
  return make_node(K, std::move(op));
}

// The optional third argument holds the matching flags.
ExprPtr rlike(Call& c) {
  if (c.n() < 2) return nullptr;
  RegexpFunc f;
  f.this_ = c.take(0);
  f.pattern = c.take(1);
  if (c.n() >= 3) f.flags = c.take(2);
  return make_node(Kind::RegexpLike, std::move(f));
}

// A first argument is the seed and is kept, since a seeded call gives repeatable values.
ExprPtr rand(Call& c) {
  Rand r;
  if (c.n() > 0) r.seed = c.take(0);
  return make_node(Kind::Rand, std::move(r));
}

// A random UUID takes no argument: a call with one is kept as read.
ExprPtr uuid(Call& c) { return c.n() == 0 ? make_node(Kind::Uuid, Uuid{}) : nullptr; }
// With arguments the call derives a UUID from a namespace and a name, which the random node cannot
// express. It is rebuilt under its own name and so counts as final.
ExprPtr uuid_string(Call& c) { return c.n() == 0 ? uuid(c) : call("UUID_STRING", std::move(c.args())); }

// Snowflake's names are the short ones, Mon or Jan, so the node is marked as abbreviated for
// targets that would write the full name.
template <Kind K>
ExprPtr day_or_month_name(Call& c) {
  if (c.n() != 1) return nullptr;
  Dayname f;
  f.this_ = c.take(0);
  f.abbreviated = make_string_literal("true");
  // A node's record has to match its kind, so for a month the two fields move over into a
  // Monthname.
  if constexpr (K == Kind::Dayname) return make_node(K, std::move(f));
  Monthname m;
  m.this_ = std::move(f.this_);
  m.abbreviated = std::move(f.abbreviated);
  return make_node(K, std::move(m));
}

// The text comes first and the suffix second.
ExprPtr ends_with(Call& c) { return c.n() == 2 ? binary_func(Kind::EndsWith, c.take(0), c.take(1)) : nullptr; }
ExprPtr current_date(Call&) { return make_node(Kind::CurrentDate, CurrentDate{}); }

// The elements become a bracketed array literal, [1, 2], instead of a call.
ExprPtr array_construct(Call& c) {
  ArrayConstructor a;
  a.expressions = std::move(c.args());
  a.bracket_notation = true;
  return make_node(Kind::ArrayFunc, std::move(a));
}

// TO_BINARY(text, 'HEX') and HEX_DECODE_BINARY(text) decode hex digits: the UNHEX call, which
// each target's rules write in its own words (PostgreSQL's DECODE(text, 'hex')).
ExprPtr unhex_call(Call& c) { return call("UNHEX", list(c.take(0))); }
ExprPtr to_binary(Call& c) {
  // A format that is no plain literal is unknown here, so such a call is kept, as is one with a
  // format other than HEX.
  const auto format = c.n() == 2 ? plain_string_literal_text(c.arg(1)) : std::nullopt;
  if (c.for_snowflake || !format || !ascii_iequals(*format, "HEX")) return nullptr;
  return unhex_call(c);
}
ExprPtr hex_decode_binary(Call& c) { return c.for_snowflake || c.n() != 1 ? nullptr : unhex_call(c); }

ExprPtr try_to_double(Call& c) {
  std::optional<std::string> format;
  if (c.n() == 2) {
    auto text = plain_string_literal_text(c.arg(1));
    // The node holds the format as text, not as an expression, so a format taken from a column
    // keeps the call. The test comes before the first take.
    if (!text) return nullptr;
    format = std::string(*text);
  } else if (c.n() != 1) {
    return nullptr;
  }
  ToDouble f;
  f.this_ = c.take(0);
  f.format = std::move(format);
  // Marks the conversion as one that gives NULL on bad input, which is what separates it from
  // TO_DOUBLE.
  f.safe = make_boolean(true);
  return make_node(Kind::ToDouble, std::move(f));
}

// Several spellings arrive here, and the name set below is the Snowflake one: BOOL_OR(x) becomes
// BOOLOR_AGG(x).
template <Kind K>
ExprPtr aggregate_kind(Call& c) {
  if (c.n() == 0) return nullptr;
  AggFunc agg;
  agg.this_ = c.take(0);
  agg.name = K == Kind::Skewness ? "SKEW" : K == Kind::LogicalOr ? "BOOLOR_AGG" : "BOOLAND_AGG";
  return make_node(K, std::move(agg));
}

// ---- Argument lists ----

std::optional<std::string> upper_name_of(const Expression& e) {
  // Gives the name of a NAME => value argument in upper case, and none for a positional one.
  if (e.kind() == Kind::NamedArgument) return ascii_uppercase(e.as<NamedArgument>().name.name);
  return std::nullopt;
}

// ROUND(EXPR => x, SCALE => s, ROUNDING_MODE => m) is ROUND(x, s, m).
ExprPtr round(Call& c) {
  // The named arguments may come in any order, so each is sorted into its slot first.
  ExprPtr expr, scale, mode;
  bool named = false;
  for (const ExprPtr& arg : c.args()) {
    auto name = upper_name_of(*arg);
    if (!name) continue;
    named = true;
    ExprPtr* slot = *name == "EXPR" ? &expr : *name == "SCALE" ? &scale : *name == "ROUNDING_MODE" ? &mode : nullptr;
    // Copied, not moved: without an EXPR argument the rule still gives up below and the call must
    // be whole.
    if (slot) *slot = copy_node(*arg->as<NamedArgument>().value_);
  }
  if (!named || !expr) return nullptr;
  Args out = list(std::move(expr));
  if (scale) out.push_back(std::move(scale));
  if (mode) out.push_back(std::move(mode));
  return call("ROUND", std::move(out));
}

// STRUCT(1 AS a, 2 AS b) becomes OBJECT_CONSTRUCT('a', 1, 'b', 2): each alias turns into a key
// literal followed by its value.
ExprPtr struct_rule(Call& c) {
  Args out;
  for (ExprPtr& arg : c.args()) {
    if (arg->kind() != Kind::Alias) {
      out.push_back(std::move(arg));
      continue;
    }
    Alias& alias = arg->as<Alias>();
    out.push_back(make_string_literal(alias.alias.name));
    out.push_back(std::move(alias.this_));
  }
  return call("OBJECT_CONSTRUCT", std::move(out));
}

ExprPtr strtok(Call& c) {
  if (c.n() == 0) return nullptr;
  // The two tests run one after the other and n() is read anew, so STRTOK(s) gains both defaults
  // and becomes STRTOK(s, ' ', 1), while STRTOK(s, ',') gains the 1 alone.
  if (c.n() == 1) c.args().push_back(make_string_literal(" "));
  if (c.n() == 2) c.args().push_back(make_number_literal(1));
  return call("STRTOK", std::move(c.args()));
}

// A call that names its delimiters is kept.
ExprPtr strtok_to_array(Call& c) {
  if (c.n() != 1) return nullptr;
  return call("STRTOK_TO_ARRAY", list(c.take(0), make_string_literal(" ")));
}

// The count defaults to 1, and writing it out lets a target that requires it read the same
// request.
ExprPtr approx_top_k(Call& c) {
  return c.n() == 1 ? call("APPROX_TOP_K", list(c.take(0), make_number_literal(1))) : nullptr;
}

// REPLACE(s, 'a') removes each a, which is the same as replacing it with the empty text. The name
// is a template argument so that both functions fit the plain function pointer type Rule; such an
// argument has to be a named array, not a string literal.
template <const char* Name>
ExprPtr with_empty_replacement(Call& c) {
  return c.n() == 2 ? call(Name, list(c.take(0), c.take(1), make_string_literal(""))) : nullptr;
}
constexpr char kReplace[] = "REPLACE";
constexpr char kRegexpReplace[] = "REGEXP_REPLACE";

ExprPtr space(Call& c) { return c.n() == 1 ? call("REPEAT", list(make_string_literal(" "), c.take(0))) : nullptr; }

bool is_plain_identifier(std::string_view text) {
  // The cast to unsigned char is required, as isalnum is undefined for negative values, which
  // bytes above 127 may have as char.
  auto word = [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_'; };
  return !text.empty() && !std::isdigit(static_cast<unsigned char>(text.front())) && std::all_of(text.begin(), text.end(), word);
}

std::string normalize_snowflake_json_path(std::string_view text) {
  // A dot, bracket or colon means the text is already a path of several steps; the colon is
  // Snowflake's other separator, so a:b becomes a.b.
  if (text.find_first_of(".[:") != std::string_view::npos) {
    std::string out(text);
    std::replace(out.begin(), out.end(), ':', '.');
    return out;
  }
  // The empty path names the value itself (a "$" root read from another dialect arrives so);
  // bracketing it would name a key "" instead.
  // A key already in double quotes is one key.
  const bool quoted = text.size() >= 2 && text.front() == '"' && text.back() == '"';
  if (text.empty() || quoted || is_plain_identifier(text)) return std::string(text);
  // A single key with other characters is put in brackets, so that first name is read as the one
  // key ["first name"].
  return "[\"" + std::string(text) + "\"]";
}

ExprPtr get_path(Call& c) {
  if (c.n() < 2) return nullptr;
  // A path computed at run time cannot be inspected and goes through unchanged.
  if (auto text = plain_string_literal_text(c.arg(1))) c.args()[1] = make_string_literal(normalize_snowflake_json_path(*text));
  return call("GET_PATH", std::move(c.args()));
}

// MONTH is LAST_DAY's default unit and is dropped; LAST_DAY(d, YEAR) keeps its unit.
ExprPtr last_day(Call& c) {
  if (c.n() != 2) return nullptr;
  const Expression& unit = c.arg(1);
  // A bare word may have been read as an identifier or as a column, so both kinds count as a unit.
  const bool named = unit.kind() == Kind::Identifier || unit.kind() == Kind::Column;
  if (named && ascii_uppercase(node_name_text(unit)) == "MONTH") return call("LAST_DAY", list(c.take(0)));
  return call("LAST_DAY", std::move(c.args()));
}

// CONVERT(value, SQL_INTEGER): the ODBC type names of Snowflake's CONVERT.
ExprPtr odbc_convert(Call& c) {
  // SQL_INTEGER is read as a column name, so a second argument of another kind is not an ODBC
  // type.
  if (c.n() != 2 || c.arg(1).kind() != Kind::Column) return nullptr;
  struct OdbcType {
    std::string_view name;
    DataType type;
  };
  static const OdbcType kTypes[] = {
      {"SQL_INT", DataType{DataType::Int{}}},          {"SQL_INTEGER", DataType{DataType::Int{}}},
      {"SQL_BIGINT", DataType{DataType::BigInt{}}},    {"SQL_SMALLINT", DataType{DataType::SmallInt{}}},
      {"SQL_REAL", DataType{DataType::Float{std::nullopt, std::nullopt, true}}},
      {"SQL_FLOAT", DataType{DataType::Float{}}},      {"SQL_DOUBLE", DataType{DataType::Double{}}},
      {"SQL_DECIMAL", DataType{DataType::Decimal{}}},  {"SQL_VARCHAR", DataType{DataType::VarChar{}}},
      {"SQL_DATE", DataType{DataType::Date{}}},        {"SQL_TIME", DataType{DataType::Time{}}},
      {"SQL_TIMESTAMP", DataType{DataType::Timestamp{}}},
  };
  // Compared in upper case, so sql_integer matches as well. A name outside the table returns null
  // with both arguments still in place.
  const std::string name = ascii_uppercase(c.arg(1).as<Column>().name.name);
  for (const OdbcType& row : kTypes)
    if (row.name == name) return make_cast(copy_node(c.arg(0)), row.type);
  return nullptr;
}

// SEARCH(value, query, ANALYZER => ..., SEARCH_MODE => ..., JSON_SCOPE => ...): other
// further arguments have no place and are noted.
ExprPtr search(Call& c) {
  if (c.n() < 2) return nullptr;
  Search s;
  s.this_ = c.take(0);
  s.expression = c.take(1);
  for (std::size_t i = 2; i < c.n(); ++i) {
    ExprPtr& arg = c.args()[i];
    const std::string name = arg->kind() == Kind::NamedArgument ? ascii_uppercase(arg->as<NamedArgument>().name.name) : "";
    // The argument moves with its name, not just its value. A positional third argument has an
    // empty name here and falls to the note.
    if (name == "ANALYZER") s.analyzer = std::move(arg);
    else if (name == "SEARCH_MODE") s.search_mode = std::move(arg);
    else if (name == "JSON_SCOPE") s.json_scope = std::move(arg);
    else note_unsupported("SEARCH arguments other than ANALYZER, SEARCH_MODE and JSON_SCOPE");
  }
  return make_node(Kind::Search, std::move(s));
}

// ---- Dates and times ----

bool is_string(const Expression& e) { return plain_string_literal_text(e).has_value(); }

// Digits and points without a sign: 1700000000 and 12.5 pass, the empty text does not.
bool is_numeric_text(std::string_view t) {
  return !t.empty() && std::all_of(t.begin(), t.end(), [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)) || ch == '.'; });
}

// One of these separators marks a written date or time; 20240102 has none and is left to the
// numeric test.
bool looks_like_datetime_text(std::string_view t) { return t.find_first_of("-: /") != std::string_view::npos; }

// The second argument, a format text, in its normal form; a fresh call of `name` over all.
ExprPtr with_normal_format(Call& c, std::string name) {
  // Runs before the arguments are handed on. For other targets the format stays as read, so that
  // their writer can translate it.
  if (c.n() >= 2 && c.for_snowflake) c.args()[1] = normalize_format_argument(c.take(1));
  return call(std::move(name), std::move(c.args()));
}

// Without arguments there is nothing to convert, and the call stays.
ExprPtr date_rule(Call& c) { return c.n() == 0 ? nullptr : with_normal_format(c, "TO_DATE"); }

// The result is a DATE call, which differs from the name that came in, so it can go on to the DATE
// rule and become TO_DATE.
ExprPtr marker_date(Call& c) { return c.n() >= 2 ? with_normal_format(c, "DATE") : nullptr; }

// The length range covers a date alone, from 2024-1-5 with 8 characters to a little beyond
// 2024-01-05 with 10. A text with a time, such as 2024-01-05 10:00 with 16, is too long and keeps
// the function call.
bool is_short_date_text(const Expression& e) {
  auto text = plain_string_literal_text(e);
  return text && text->find('-') != std::string_view::npos && text->size() >= 8 && text->size() <= 12;
}

// One body serves TO_DATE and TRY_TO_DATE: K is both the kind of cast for a short literal and the
// choice of name for the call kept otherwise.
template <Kind K>
ExprPtr to_date(Call& c) {
  if (c.n() == 1 && is_short_date_text(c.arg(0))) return cast_to(c.take(0), DataType{DataType::Date{}}, K);
  return with_normal_format(c, K == Kind::Cast ? "TO_DATE" : "TRY_TO_DATE");
}

// A format argument rules out the cast, which has no place for it.
template <Kind K>
ExprPtr to_time(Call& c) {
  if (c.n() == 1 && is_string(c.arg(0))) return cast_to(c.take(0), DataType{DataType::Time{}}, K);
  return with_normal_format(c, K == Kind::Cast ? "TO_TIME" : "TRY_TO_TIME");
}

ExprPtr try_to_timestamp(Call& c) {
  auto text = c.n() == 1 ? plain_string_literal_text(c.arg(0)) : std::nullopt;
  // A text of digits is a count since 1970 and not a written time, so it stays with the function,
  // which knows both readings.
  if (text && !is_numeric_text(*text)) return cast_to(c.take(0), DataType{DataType::Timestamp{}}, Kind::TryCast);
  return with_normal_format(c, "TRY_TO_TIMESTAMP");
}

// An absent scale means the number counts seconds.
ExprPtr unix_to_time(ExprPtr x, std::optional<std::int64_t> scale) {
  UnixToTime u;
  u.this_ = std::move(x);
  u.scale = scale;
  return make_node(Kind::UnixToTime, std::move(u));
}

// TO_TIMESTAMP(x) parses text and counts a number as seconds since 1970: a value known to be
// text is the cast elsewhere, where the one call does one or the other.
bool is_text_value(const Expression& e) {
  if (e.kind() == Kind::Cast || e.kind() == Kind::TryCast) return transpile::is_character_type(e.as<Cast>().to);
  return e.kind() == Kind::Concat;
}
ExprPtr to_timestamp(Call& c) {
  if (c.n() == 1) {
    // This reference must not be used once the argument is taken; each branch below takes it as
    // its last step.
    const Expression& a = c.arg(0);
    auto text = plain_string_literal_text(a);
    // This test precedes the numeric one, so '2024-01-02' is cast while '1700000000' is counted as
    // seconds. For Snowflake output a computed text keeps the call, which parses it anyway.
    if ((text && looks_like_datetime_text(*text)) || (!c.for_snowflake && is_text_value(a)))
      return cast_to(c.take(0), DataType{DataType::Timestamp{}});
    // A negated number is a node of its own and no literal, so it is tested separately. A column
    // matches none of these, as its type is not known, and keeps the call.
    if ((text && is_numeric_text(*text)) || number_literal_text(a) || a.kind() == Kind::Neg) return unix_to_time(c.take(0), {});
    return nullptr;
  }
  if (c.n() == 2) {
    auto digits = number_literal_text(c.arg(1));
    std::int64_t scale = 0;
    // The whole text has to be read as an integer: 3 is a scale of milliseconds, while 3.5 stops
    // at the point and is no scale.
    if (digits && std::from_chars(digits->data(), digits->data() + digits->size(), scale).ptr == digits->data() + digits->size())
      return unix_to_time(c.take(0), scale);
    // The format stays in the call: the writer reads a format node's text in its own vocabulary.
    if (is_string(c.arg(1))) return with_normal_format(c, "TO_TIMESTAMP");
  }
  return nullptr;
}

// DATE_FORMAT(d, '%Y-%m') is TO_CHAR(d, 'yyyy-mm').
ExprPtr date_format(Call& c) {
  if (!c.for_snowflake || c.n() == 0) return nullptr;
  // TO_CHAR applies a date format to a time value, so a date written as text is cast first:
  // DATE_FORMAT('2024-01-02', '%Y') formats CAST('2024-01-02' AS TIMESTAMP).
  if (c.n() >= 1 && is_string(c.arg(0))) c.args()[0] = cast_to(c.take(0), DataType{DataType::Timestamp{}});
  if (c.n() >= 2)
    if (auto text = plain_string_literal_text(c.arg(1))) {
      // The note does not stop the rewrite; the specifier without a counterpart is carried into
      // the new format as it is.
      if (const auto missing = mysql_directive_without_snowflake_form(*text))
        note_unsupported("a DATE_FORMAT format with " + *missing);
      c.args()[1] = make_string_literal(mysql_format_to_snowflake(*text));
    }
  return call("TO_CHAR", std::move(c.args()));
}

// Decides from the node alone, looking through parentheses. A plain column is not temporal here,
// since no type is known for it.
bool is_temporal_expression(const Expression& e) {
  const Expression* x = without_parens(&e);
  switch (x->kind()) {
    case Kind::CurrentDate: case Kind::CurrentTime: case Kind::CurrentTimestamp: case Kind::CurrentTimestampLTZ:
    case Kind::CurrentDatetime: case Kind::Localtime: case Kind::Localtimestamp: case Kind::Systimestamp:
    case Kind::UtcTime: case Kind::UtcTimestamp: case Kind::ToDate: case Kind::ToTimestamp: case Kind::Date:
    case Kind::Time: case Kind::DateStrToDate: case Kind::StrToTime: case Kind::TimeStrToTime: return true;
    case Kind::Cast: case Kind::TryCast: case Kind::SafeCast: {
      // The three cast kinds share one record, and it is the target type that matters.
      const auto& to = x->as<Cast>().to.v;
      return std::holds_alternative<DataType::Date>(to) || std::holds_alternative<DataType::Time>(to) ||
             std::holds_alternative<DataType::Timestamp>(to);
    }
    default: return false;
  }
}

// TO_CHAR of a date or time with a format text: the format in its normal form.
ExprPtr to_char(Call& c) {
  // The format of a number, such as '999', uses another vocabulary, so the argument has to be
  // temporal before its format is touched.
  if (!c.for_snowflake || c.n() != 2 || !is_temporal_expression(c.arg(0)) || !is_string(c.arg(1))) return nullptr;
  return with_normal_format(c, "TO_CHAR");
}

// TO_VARCHAR and TIMEADD are Snowflake's other names of TO_CHAR and DATEADD: read as those
// where another dialect is written (Snowflake's own keeps the name).
template <const char* Name>
ExprPtr read_as(Call& c) {
  // The call then carries a new name and can meet the rule for it, so TIMEADD gets its date part
  // treated as DATEADD does.
  return c.for_snowflake ? nullptr : call(Name, std::move(c.args()));
}
constexpr char kToChar[] = "TO_CHAR";
constexpr char kDateAdd[] = "DATEADD";

// Writes the zone variant as a type known by name. A number or a column keeps the function, which
// treats it by its type, and so does a call with a format.
template <const char* TypeName>
ExprPtr to_zoned_timestamp(Call& c) {
  return c.n() == 1 && is_string(c.arg(0)) ? cast_to(c.take(0), DataType{DataType::Custom{TypeName}}) : nullptr;
}
constexpr char kTimestampTz[] = "TIMESTAMPTZ";
constexpr char kTimestampNtz[] = "TIMESTAMPNTZ";
constexpr char kTimestampLtz[] = "TIMESTAMPLTZ";

ExprPtr timestamp_rule(Call& c) {
  if (c.n() == 1) return cast_to(c.take(0), DataType{DataType::Custom{kTimestampTz}});
  // TIMESTAMP(x, zone) becomes CONVERT_TIMEZONE(zone, CAST(x AS TIMESTAMP)), so the two arguments
  // change places.
  if (c.n() == 2) return call("CONVERT_TIMEZONE", list(c.take(1), cast_to(c.take(0), DataType{DataType::Timestamp{}})));
  return nullptr;
}

// MySQL's DATE_ADD(d, INTERVAL n unit) and DATE_SUB: Snowflake's one call for them is DATEADD,
// which the date-step node meets next.
template <bool Subtract>
ExprPtr interval_step(Call& c) {
  if (!c.for_snowflake) return nullptr;
  return interval_step_node(c.f, Subtract, false);
}

// The first argument is the unit and not a value, so a bare word or a string there becomes an
// identifier. The name stays DATEADD, which makes the result final.
ExprPtr dateadd(Call& c) {
  if (c.n() == 0) return nullptr;
  c.args()[0] = date_part_to_identifier(c.take(0));
  return call("DATEADD", std::move(c.args()));
}

ExprPtr datediff(Call& c) {
  if (c.n() == 0) return nullptr;
  c.args()[0] = date_part_to_identifier(c.take(0));
  // An operand wrapped in the internal marker call gets its real name here; its arguments are
  // moved out before the slot receives the new call.
  for (std::size_t i = 1; i < c.n(); ++i)
    if (c.arg(i).kind() == Kind::Function && c.arg(i).as<Function>().name == "_TRELVANE_TO_DATE")
      c.args()[i] = call("TO_DATE", std::move(c.args()[i]->as<Function>().args));
  return call("DATEDIFF", std::move(c.args()));
}

// DATE '...' and the like, also once written as CAST('...' AS DATE).
bool is_typed_temporal_literal(const Expression& e) {
  // The operand of the cast has to be a literal itself; a cast column is not a typed literal.
  if (e.kind() == Kind::Cast && e.as<Cast>().this_ && plain_string_literal_text(*e.as<Cast>().this_)) {
    const auto& to = e.as<Cast>().to.v;
    return std::holds_alternative<DataType::Date>(to) || std::holds_alternative<DataType::Time>(to) ||
           std::holds_alternative<DataType::Timestamp>(to);
  }
  return is_literal_of<Literal::Date>(e) || is_literal_of<Literal::Time>(e) || is_literal_of<Literal::Timestamp>(e) ||
         is_literal_of<Literal::Datetime>(e);
}

ExprPtr date_part(Call& c) {
  if (c.n() == 0) return nullptr;
  const bool typed = c.n() > 1 && is_typed_temporal_literal(c.arg(1));
  // Before a typed literal, a part written as a string becomes an identifier: DATE_PART('month',
  // DATE '2024-01-02') gets a bare month. Before other operands the string stays a string, and
  // bare names are made canonical in both cases.
  c.args()[0] = typed ? date_part_to_identifier(c.take(0)) : date_part_name_to_identifier(c.take(0));
  return call("DATE_PART", std::move(c.args()));
}

// The reverse of the rules above: here the unit is written as a string, so a bare yrs becomes
// 'YEAR' and an unknown word is upper-cased.
ExprPtr date_trunc(Call& c) {
  if (c.n() == 0) return nullptr;
  if (auto word = date_part_word(c.arg(0))) {
    auto canonical = canonical_snowflake_date_part(*word);
    // The word is a view into the old argument, so its upper-case copy has to be complete before
    // the slot is overwritten, as it is here. A unit given as a string has no word and skips this.
    c.args()[0] = make_string_literal(ascii_uppercase(canonical ? *canonical : *word));
  }
  return call("DATE_TRUNC", std::move(c.args()));
}

// ---- TRANSFORM lambdas ----

using ParameterTypes = std::vector<std::pair<std::string, const DataType*>>;

// Gives null for a name that is not a typed parameter. The names in the list are already in upper
// case, so the comparison ignores case.
const DataType* declared_type(const ParameterTypes& types, std::string_view name) {
  const std::string upper = ascii_uppercase(name);
  const DataType* found = nullptr;
  for (const auto& [parameter, type] : types)
    if (parameter == upper) found = type;  // a later parameter of the same name wins
  return found;
}

// Lists the operators rebuilt around their converted operands; an operator outside it is returned
// without a look inside.
bool is_cast_operand_operator(Kind k) {
  switch (k) {
    case Kind::And: case Kind::Or: case Kind::Add: case Kind::Sub: case Kind::Mul: case Kind::Div: case Kind::Mod:
    case Kind::Eq: case Kind::Neq: case Kind::Lt: case Kind::Lte: case Kind::Gt: case Kind::Gte: return true;
    default: return false;
  }
}

// Every use of a typed parameter, through operators, calls and parentheses, cast to its type.
ExprPtr cast_typed_lambda_parameters(ExprPtr e, const ParameterTypes& types) {
  // The recursion follows the depth of the expression, so a long chain of operators could exhaust
  // a fixed stack.
  return with_stack_growth([&]() -> ExprPtr {
    const Kind k = e->kind();
    std::optional<std::string_view> name;
    if (k == Kind::Identifier) name = e->as<Identifier>().name;
    // A name qualified by a table, t.x, is a real column and not the parameter x.
    if (k == Kind::Column && !e->as<Column>().table) name = e->as<Column>().name.name;
    if (name) {
      const DataType* type = declared_type(types, *name);
      // The cast is returned at once and not visited again, otherwise the name inside it would be
      // wrapped without end.
      return type ? cast_to(std::move(e), *type) : std::move(e);
    }
    if (is_cast_operand_operator(k)) {
      auto& op = e->as<BinaryOp>();
      // The operands come from separate fields, so it does not matter which is converted first.
      return make_binary(k, cast_typed_lambda_parameters(std::move(op.left), types),
                         cast_typed_lambda_parameters(std::move(op.right), types));
    }
    if (k == Kind::Function)
      for (ExprPtr& arg : e->as<Function>().args) arg = cast_typed_lambda_parameters(std::move(arg), types);
    if (k == Kind::Paren) e->as<Paren>().this_ = cast_typed_lambda_parameters(std::move(e->as<Paren>().this_), types);
    return e;
  });
}

// x INT -> x + 1 is x -> CAST(x AS INT) + 1.
ExprPtr strip_lambda_parameter_types(ExprPtr e) {
  if (e->kind() != Kind::Lambda) return e;
  auto& lambda = e->as<LambdaExpr>();
  ParameterTypes types;
  // The type list may be shorter than the parameters, so both lengths bound the loop. The stored
  // pointers lead into parameter_types; parameters without a type are left out.
  for (std::size_t i = 0; i < lambda.parameters.size() && i < lambda.parameter_types.size(); ++i)
    if (lambda.parameter_types[i]) types.emplace_back(ascii_uppercase(lambda.parameters[i].name), &*lambda.parameter_types[i]);
  if (types.empty()) return e;
  // This has to run before the types are cleared, because the pointers in the list would otherwise
  // dangle.
  lambda.body = cast_typed_lambda_parameters(std::move(lambda.body), types);
  lambda.parameter_types.clear();
  return e;
}

// Every higher-order call's typed lambdas: no other dialect types a lambda's parameters.
template <const char* Name>
ExprPtr untyped_lambdas_rule(Call& c) {
  // Arguments that are not lambdas come back unchanged. The call keeps its name and is therefore
  // final.
  for (ExprPtr& arg : c.args()) arg = strip_lambda_parameter_types(std::move(arg));
  return call(Name, std::move(c.args()));
}
constexpr char kTransform[] = "TRANSFORM";
constexpr char kFilter[] = "FILTER";
constexpr char kReduce[] = "REDUCE";

// Ties an upper-case name to a rule; several names may share one, as NOW and GETDATE do.
struct NamedRule {
  std::string_view name;
  Rule rule;
};

// Grouped by subject and not by name, as RuleIndex sorts its own copy. Each name may stand here
// once, and a name also present in kRenames would not reach its rule, since renames are tried
// first.
constexpr NamedRule kRules[] = {
    {"NOW", current_timestamp},
    {"GETDATE", current_timestamp},
    {"SYSTIMESTAMP", current_timestamp},
    {"LOCALTIMESTAMP", current_timestamp},
    {"CURRENT_TIMESTAMP", bare_current_timestamp},
    {"IF", if_rule},
    {"IFF", if_rule},
    {"IFNULL", coalesce_rule},
    {"NVL", coalesce_rule},
    {"DIV0", div0},
    {"DIV0NULL", div0null},
    {"SAFE_DIVIDE", safe_divide},
    {"ZEROIFNULL", zeroifnull},
    {"NULLIFZERO", nullifzero},
    {"LEN", len},
    {"POW", pow},
    {"SQUARE", square},
    {"MOD", mod},
    {"CEILING", ceiling},
    {"LIKE", like<Kind::Like>},
    {"ILIKE", like<Kind::ILike>},
    {"RLIKE", rlike},
    {"RAND", rand},
    {"UUID", uuid},
    {"NEWID", uuid},
    {"GEN_RANDOM_UUID", uuid},
    {"UUID_STRING", uuid_string},
    {"DAYNAME", day_or_month_name<Kind::Dayname>},
    {"MONTHNAME", day_or_month_name<Kind::Monthname>},
    {"ENDSWITH", ends_with},
    {"ENDS_WITH", ends_with},
    {"CURRENT_DATE", current_date},
    {"ARRAY_CONSTRUCT", array_construct},
    {"TRY_TO_DOUBLE", try_to_double},
    {"TO_BINARY", to_binary},
    {"HEX_DECODE_BINARY", hex_decode_binary},
    {"SKEW", aggregate_kind<Kind::Skewness>},
    {"SKEWNESS", aggregate_kind<Kind::Skewness>},
    {"BOOL_OR", aggregate_kind<Kind::LogicalOr>},
    {"BOOLOR_AGG", aggregate_kind<Kind::LogicalOr>},
    {"LOGICAL_OR", aggregate_kind<Kind::LogicalOr>},
    {"BOOL_AND", aggregate_kind<Kind::LogicalAnd>},
    {"BOOLAND_AGG", aggregate_kind<Kind::LogicalAnd>},
    {"LOGICAL_AND", aggregate_kind<Kind::LogicalAnd>},
    {"ROUND", round},
    {"STRUCT", struct_rule},
    {"STRTOK", strtok},
    {"STRTOK_TO_ARRAY", strtok_to_array},
    {"APPROX_TOP_K", approx_top_k},
    {"REPLACE", with_empty_replacement<kReplace>},
    {"REGEXP_REPLACE", with_empty_replacement<kRegexpReplace>},
    {"SPACE", space},
    {"GET_PATH", get_path},
    {"LAST_DAY", last_day},
    {"CONVERT", odbc_convert},
    {"SEARCH", search},
    {"DATE", date_rule},
    {"TO_DATE", to_date<Kind::Cast>},
    {"TRY_TO_DATE", to_date<Kind::TryCast>},
    {"TO_TIME", to_time<Kind::Cast>},
    {"TRY_TO_TIME", to_time<Kind::TryCast>},
    {"TRY_TO_TIMESTAMP", try_to_timestamp},
    {"TO_TIMESTAMP", to_timestamp},
    {"TO_TIMESTAMP_TZ", to_zoned_timestamp<kTimestampTz>},
    {"TO_TIMESTAMP_NTZ", to_zoned_timestamp<kTimestampNtz>},
    {"TO_TIMESTAMP_LTZ", to_zoned_timestamp<kTimestampLtz>},
    {"TIMESTAMP", timestamp_rule},
    {"TO_CHAR", to_char},
    {"TO_VARCHAR", read_as<kToChar>},
    {"TIMEADD", read_as<kDateAdd>},
    {"DATE_FORMAT", date_format},
    {"_TRELVANE_DATE", marker_date},
    {"TRANSFORM", untyped_lambdas_rule<kTransform>},
    {"FILTER", untyped_lambdas_rule<kFilter>},
    {"REDUCE", untyped_lambdas_rule<kReduce>},
    {"DATEADD", dateadd},
    {"DATE_ADD", interval_step<false>},
    {"DATE_SUB", interval_step<true>},
    {"DATEDIFF", datediff},
    {"DATE_PART", date_part},
    {"DATE_TRUNC", date_trunc},
};

// The rule of each upper-case name, sorted once for binary search.
struct RuleIndex {
  std::vector<NamedRule> rules;
  RuleIndex() {
    rules.assign(std::begin(kRules), std::end(kRules));
    // The sort does not keep equal names in order, which is one more reason for unique names.
    std::sort(rules.begin(), rules.end(), [](const NamedRule& a, const NamedRule& b) { return a.name < b.name; });
  }
  Rule find(std::string_view key) const {
    // Finds the first name not below the key, which may be a later name or the end, so the match
    // is checked before the rule is returned.
    auto it = std::lower_bound(rules.begin(), rules.end(), key, [](const NamedRule& r, std::string_view k) { return r.name < k; });
    return it != rules.end() && it->name == key ? it->rule : nullptr;
  }
};

// A plain scan in table order; null when the name has no rename.
const Rename* find_rename(std::string_view key) {
  for (const Rename& r : kRenames)
    if (r.name == key) return &r;
  return nullptr;
}

ExprPtr apply_rename(const Rename& rename, Call& c) {
  // Outside the bounds the result is null, and the caller then keeps the call without trying the
  // rules.
  if (c.n() < rename.least || (rename.most != kAny && c.n() > rename.most)) return nullptr;
  return call(std::string(rename.renamed), std::move(c.args()));
}

}  // namespace

// Takes the function by value and returns a node in every case. When the call is kept, rewritten
// is left untouched, so the caller has to set its starting value.
ExprPtr transform_snowflake_function(Function f, bool& rewritten, bool for_snowflake) {
  // Built on the first call and shared by later ones; the index is only read after that.
  static const RuleIndex index;
  const std::string key = ascii_uppercase(f.name);
  Call c{f, for_snowflake};
  ExprPtr out;
  if (const Rename* rename = find_rename(key)) out = apply_rename(*rename, c);
  else if (Rule rule = index.find(key)) out = rule(c);
  // The call refers to f, so f still has its arguments here as long as the rule that declined took
  // none.
  if (!out) return make_node(Kind::Function, std::move(f));
  // A call that keeps its name is final; a renamed call or a new kind may meet another rule.
  rewritten = !(out->kind() == Kind::Function && ascii_uppercase(out->as<Function>().name) == key);
  return out;
}

}  // namespace trelvane::dialects::snowflake
