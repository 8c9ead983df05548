// DuckDB's rows for calls written in other dialects' vocabulary: null handling, rounding,
// bits and booleans, text, dates and times, lists, maps and JSON access. Each row is a rule
// over the shared builders; a rule whose argument count does not hold keeps the call.
#include <algorithm>
#include <charconv>
#include <ranges>

#include "core/names.h"
#include "core/node_classification.h"
#include "core/node_shapes.h"
#include "dialects/format_calls.h"
#include "dialects/duckdb/duckdb_transform.h"
#include "dialects/duckdb/function_rows.h"
#include "dialects/duckdb/sql_templates.h"
#include "dialects/strtok_split.h"
#include "dialects/transform_helpers.h"
#include "dialects/transform_notes.h"
#include "dialects/trunc_models.h"
#include "normalization/functions/builders.h"
#include "normalization/functions/date_formats.h"
#include "semantic/names.h"

namespace trelvane::duckdb {
namespace {

using namespace ast;
using normalization::functions::bin;
using normalization::functions::cast_to;
using normalization::functions::fn;
using normalization::functions::fn_list;
using normalization::functions::integer_value;
using normalization::functions::is_null;
using normalization::functions::num;
using normalization::functions::num_text;
using normalization::functions::plain_string_text;
using normalization::functions::str;

using Args = std::vector<ExprPtr>;

// Calls in other dialects' vocabulary are rewritten into expression trees of DuckDB functions,
// operators and CASE. The table at the end pairs an upper-cased name with a rule;
// transform_duckdb_function finds the rule and hands it the call by reference. A rule either moves
// the arguments into a new tree or returns null, and on null the caller rebuilds the node from
// that same call, so a rule has to decline before it moves anything out. Small builders make the
// nodes, and SQL templates serve the sketches and random draws that need a whole query.
ExprPtr copy(const ExprPtr& e) { return copy_node(*e); }
ExprPtr renamed(const char* name, Function& call) { return fn_list(name, std::move(call.args)); }
ExprPtr node_of(Kind kind, auto payload) { return make_node(kind, std::move(payload)); }
ExprPtr case_when(ExprPtr condition, ExprPtr then, ExprPtr otherwise) {
  CaseBranches whens;
  whens.emplace_back(std::move(condition), std::move(then));
  return make_case(std::move(whens), std::move(otherwise));
}
ExprPtr unary_func(Kind kind, ExprPtr x) {
  UnaryFunc f;
  f.this_ = std::move(x);
  return node_of(kind, std::move(f));
}
// An expression that is not a plain string gives an empty optional, which equals no text, so the
// answer is false without a separate check. The comparison is case-sensitive: 'half_to_even' does
// not match HALF_TO_EVEN.
bool is_string(const Expression& e, std::string_view text) { return plain_string_text(&e) == text; }
// The test is for a written decimal point, not for a value with a fraction: 2.0 counts, 2 does
// not.
bool is_fractional_number(const Expression& e) {
  auto text = number_literal_text(e);
  return text && text->find('.') != std::string_view::npos;
}
ExprPtr as_int(ExprPtr e) { return cast_to(std::move(e), DataType{DataType::Int{}}); }

// Rules that only hold for an exact argument count.
template <std::size_t N, ExprPtr (*Rule)(Args&)>
Result<ExprPtr> with(Function& call) {
  // Null tells transform_duckdb_function to keep the call. Rules behind this wrapper index a[0] to
  // a[N - 1] without a check of their own, so a row's N must cover the highest index its rule
  // reads.
  return call.args.size() == N ? Rule(call.args) : nullptr;
}
// A count of arguments is given where the new name's reader takes that many only: a call of
// another count keeps its own name.
constexpr std::size_t kAnyCount = static_cast<std::size_t>(-1);
// The name is a template argument, so it has to be an array with static storage, such as the
// constants above the table; a string literal cannot stand there. With the default N the arguments
// pass through whatever their count.
template <const char* Name, std::size_t N = kAnyCount>
Result<ExprPtr> rename(Function& call) {
  if (N != kAnyCount && call.args.size() != N) return nullptr;
  return renamed(Name, call);
}


// --- null handling, conditionals and division

ExprPtr coalesce(Args& a) {
  VarArgFunc c;
  c.expressions = std::move(a);
  return node_of(Kind::Coalesce, std::move(c));
}
// The first argument is only tested, so it can be moved into the test. NVL2(x, a, b) becomes CASE
// WHEN NOT x IS NULL THEN a ELSE b END.
ExprPtr nvl2(Args& a) { return case_when(make_not(is_null(std::move(a[0]))), std::move(a[1]), std::move(a[2])); }
ExprPtr iff(Args& a) { return case_when(std::move(a[0]), std::move(a[1]), std::move(a[2])); }

// DECODE(x, 1, 'a', 2, 'b', 'c') turns into CASE WHEN x = 1 THEN 'a' WHEN x = 2 THEN 'b' ELSE 'c'
// END. The subject is copied into each branch, so the original stays in the call and is not used
// itself.
Result<ExprPtr> decode(Function& call) {
  Args& a = call.args;
  if (a.size() < 3) return nullptr;
  CaseBranches whens;
  std::size_t i = 1;
  for (; i + 1 < a.size(); i += 2) {
    // In SQL x = NULL is never true, so a literal NULL as the search value becomes an IS NULL
    // test.
    ExprPtr test = a[i]->kind() == Kind::Null ? is_null(copy(a[0])) : bin(Kind::Eq, copy(a[0]), std::move(a[i]));
    whens.emplace_back(std::move(test), std::move(a[i + 1]));
  }
  // The loop steps by pairs, so i ends on an argument exactly when one is left over. With six
  // arguments it runs at 1 and 3 and stops at 5, the default; with five it also stops at 5, which
  // is past the end, and the CASE gets no ELSE.
  return make_case(std::move(whens), i < a.size() ? std::move(a[i]) : nullptr);
}

// A zero divisor gives 0 only if the dividend is not NULL; DIV0(NULL, 0) falls through to the
// division, which gives NULL. The test is built from copies in a statement of its own before the
// division takes the originals.
ExprPtr div0(Args& a) {
  ExprPtr zero_divisor = bin(Kind::And, bin(Kind::Eq, copy(a[1]), num(0)), make_not(is_null(copy(a[0]))));
  return case_when(std::move(zero_divisor), num(0), bin(Kind::Div, std::move(a[0]), std::move(a[1])));
}

// --- rounding, numbers, bits and booleans

ExprPtr ceil_scaled(Args& a) { return scaled_rounding("CEIL", std::move(a[0]), std::move(a[1])); }
// FLOOR(1.239, 2) scales up to 123.9, rounds down to 123 and scales back to 1.23. CEIL with two
// arguments takes the same road.
ExprPtr floor_scaled(Args& a) { return scaled_rounding("FLOOR", std::move(a[0]), std::move(a[1])); }
Result<ExprPtr> ceiling(Function& call) {
  if (call.args.size() == 2) return ceil_scaled(call.args);
  if (call.args.size() != 1) return nullptr;
  CeilFunc c;
  c.this_ = std::move(call.args[0]);
  return node_of(Kind::Ceil, std::move(c));
}

// Arguments are matched by name, so their order is free and names not listed here are passed over.
// The values are copied, not moved, because a missing EXPR returns null and the caller then needs
// the call whole.
ExprPtr round_named(Args& a) {
  ExprPtr e, s, mode;
  for (const ExprPtr& arg : a) {
    if (arg->kind() != Kind::NamedArgument) continue;
    const auto& named = arg->as<NamedArgument>();
    const std::string name = semantic::unicode_upper(named.name.name);
    ExprPtr* slot = name == "EXPR" ? &e : name == "SCALE" ? &s : name == "ROUNDING_MODE" ? &mode : nullptr;
    if (slot) *slot = copy(named.value_);
  }
  if (!e) return nullptr;
  const bool even = mode && is_string(*mode, "HALF_TO_EVEN");
  // A missing SCALE means zero digits. A mode other than the literal HALF_TO_EVEN ends as plain
  // ROUND.
  return fn(even ? "ROUND_EVEN" : "ROUND", std::move(e), s ? std::move(s) : num(0));
}
Result<ExprPtr> round(Function& call) {
  Args& a = call.args;
  // One named argument is enough to send the call to round_named. This has to come before the
  // count checks, since a call with names can also have two or three arguments.
  if (std::ranges::any_of(a, [](const ExprPtr& x) { return x->kind() == Kind::NamedArgument; })) return round_named(a);
  if (a.size() == 2) {
    ExprPtr d = std::move(a[1]);
    // The digit count is cast to INT when it is itself a cast or is written with a point, such as
    // 2.0, because ROUND takes an integer there. Other digit counts go through untouched.
    if (d->kind() == Kind::Cast || is_fractional_number(*d)) d = as_int(std::move(d));
    return fn("ROUND", std::move(a[0]), std::move(d));
  }
  if (a.size() != 3) return nullptr;
  return fn(is_string(*a[2], "HALF_TO_EVEN") ? "ROUND_EVEN" : "ROUND", std::move(a[0]), std::move(a[1]));
}

ExprPtr square(Args& a) { return fn("POWER", std::move(a[0]), num(2)); }

// A shift inside another bitwise operation gets parentheses, so BITOR(a << 1, b) is written (a <<
// 1) | b and its grouping does not depend on how the reader ranks the operators.
ExprPtr paren_shift_operand(ExprPtr x) {
  const Kind k = x->kind();
  return k == Kind::BitwiseLeftShift || k == Kind::BitwiseRightShift ? make_paren(std::move(x)) : std::move(x);
}
template <Kind K>
ExprPtr bit_op(Args& a) {
  return bin(K, paren_shift_operand(std::move(a[0])), paren_shift_operand(std::move(a[1])));
}
// XOR(a, b), as the transform writes every bitwise XOR: DuckDB reads ^ as a power.
ExprPtr bitxor(Args& a) { return fn("XOR", std::move(a[0]), std::move(a[1])); }
ExprPtr bitnot(Args& a) {
  UnaryOp op;
  // The parentheses keep the operator over the whole operand: BITNOT(a + b) must be ~(a + b), not
  // ~a + b.
  op.this_ = make_paren(std::move(a[0]));
  return node_of(Kind::BitwiseNot, std::move(op));
}

// The boolean calls take numbers, and rounding to zero digits comes before a number is read as
// true or false: 0.4 becomes 0 and counts as false, 0.6 becomes 1 and counts as true.
ExprPtr rounded(ExprPtr x) { return fn("ROUND", std::move(x), num(0)); }
template <Kind K>
ExprPtr bool_op(Args& a) {
  return make_paren(bin(K, make_paren(rounded(std::move(a[0]))), make_paren(rounded(std::move(a[1])))));
}
ExprPtr boolnot(Args& a) { return make_not(make_paren(rounded(std::move(a[0])))); }
// The result is (x AND (NOT y)) OR ((NOT x) AND y). Both operands appear twice, so the left side
// takes copies and the right side, built later, takes the originals; in the other order the copies
// would be read from pointers already moved out.
ExprPtr boolxor(Args& a) {
  ExprPtr x = rounded(std::move(a[0]));
  ExprPtr y = rounded(std::move(a[1]));
  ExprPtr left = make_paren(bin(Kind::And, copy(x), make_paren(make_not(copy(y)))));
  ExprPtr right = make_paren(bin(Kind::And, make_paren(make_not(std::move(x))), std::move(y)));
  return bin(Kind::Or, std::move(left), std::move(right));
}

// --- text

ExprPtr len(Args& a) { return unary_func(Kind::Length, std::move(a[0])); }
// DuckDB's LPAD and RPAD take the fill always.
ExprPtr lpad(Args& a) { return fn("LPAD", std::move(a[0]), std::move(a[1]), str(" ")); }
ExprPtr rpad(Args& a) { return fn("RPAD", std::move(a[0]), std::move(a[1]), str(" ")); }
Result<ExprPtr> stuff(Function& call) {
  if (call.args.size() != 4 || !dialects::stuff_operands_copied(call.args)) return nullptr;
  return dialects::stuff_as_overlay(call.args);
}
// STRLEFT of a negative count is '', where DuckDB's LEFT drops that many characters.
ExprPtr strleft(Args& a) {
  // A literal count of zero or more needs no guard. Another count, a column for instance, gets
  // CASE WHEN n < 0 THEN 0 ELSE n END, so a count of -1 asks LEFT for 0 characters.
  auto count = integer_value(a[1].get());
  if (count && *count >= 0) return fn("LEFT", std::move(a[0]), std::move(a[1]));
  ExprPtr negative = bin(Kind::Lt, copy(a[1]), num(0));
  return fn("LEFT", std::move(a[0]), case_when(std::move(negative), num(0), std::move(a[1])));
}
// REPEAT takes its count as a BIGINT, hence the cast of an argument that may have another type.
ExprPtr space(Args& a) { return fn("REPEAT", str(" "), cast_to(std::move(a[0]), DataType{DataType::BigInt{}})); }
// DuckDB's REPLACE takes three arguments, so the form with two needs its replacement written out.
ExprPtr replace(Args& a) { return fn("REPLACE", std::move(a[0]), std::move(a[1]), str("")); }

// The body has to refer to the parameter by the same text, through make_column, as the callers
// here do; nothing but that name ties the two together.
ExprPtr lambda(const char* parameter, ExprPtr body) {
  LambdaExpr l;
  l.parameters.push_back(make_identifier(parameter));
  l.body = std::move(body);
  return node_of(Kind::Lambda, std::move(l));
}

ExprPtr strtok(Args& a) { return dialects::strtok_by_split(a, dialects::EmptyPieces::FilteredByLambda); }

// --- dates and times

DataType date_type() { return DataType{DataType::Date{}}; }
DataType time_type() { return DataType{DataType::Time{}}; }
// STRPTIME yields a timestamp, and the cast then keeps the part asked for. A literal format has
// its words turned into specifiers first, so TO_DATE(x, 'YYYY-MM-DD') becomes CAST(STRPTIME(x,
// '%Y-%m-%d') AS DATE).
ExprPtr parsed_as(Args& a, DataType type) {
  return cast_to(fn("STRPTIME", std::move(a[0]), convert_format_literal_to_strftime(std::move(a[1]))), std::move(type));
}
Result<ExprPtr> date(Function& call) {
  // The argument count alone chooses the meaning: one is a conversion, two are a text with its
  // format, three are year, month and day. Another count keeps the call.
  switch (call.args.size()) {
    case 1: return cast_to(std::move(call.args[0]), date_type());
    case 2: return parsed_as(call.args, date_type());
    case 3: return renamed("MAKE_DATE", call);
    default: return nullptr;
  }
}
Result<ExprPtr> to_date(Function& call) {
  if (call.args.size() == 1) return cast_to(std::move(call.args[0]), date_type());
  return call.args.size() == 2 ? parsed_as(call.args, date_type()) : nullptr;
}
Result<ExprPtr> to_time(Function& call) {
  if (call.args.size() == 1) return cast_to(std::move(call.args[0]), time_type());
  return call.args.size() == 2 ? parsed_as(call.args, time_type()) : nullptr;
}
ExprPtr make_time(Args& a) { return fn_list("MAKE_TIME", std::move(a)); }
// TIME(x), the time of day of x, and TIME(h, m, s).
Result<ExprPtr> time_call(Function& call) {
  if (call.args.size() == 1) return cast_to(std::move(call.args[0]), time_type());
  return call.args.size() == 3 ? make_time(call.args) : nullptr;
}
Result<ExprPtr> to_char(Function& call) {
  Args& a = call.args;
  if (a.size() < 2) return nullptr;
  // STRFTIME formats dates only.
  if (ExprPtr kept = dialects::number_model_to_char_kept(call)) return kept;
  // The check for number models above gets the call with its format as written, since %F, %T and
  // %i are spelled out only afterwards. It also has to return first, because from here on the call
  // is a STRFTIME.
  a[1] = expand_strftime_shorthands(*a[1]);
  return renamed("STRFTIME", call);
}
Result<ExprPtr> current_date(Function&) { return node_of(Kind::CurrentDate, CurrentDate{}); }
ExprPtr now() { return node_of(Kind::CurrentTimestamp, CurrentTimestamp{}); }
Result<ExprPtr> current_timestamp(Function&) { return now(); }
Result<ExprPtr> sysdate(Function&) {
  // Reading the current instant at UTC gives a timestamp without a zone that does not depend on
  // the zone of the session.
  AtTimeZone at;
  at.this_ = now();
  at.zone = str("UTC");
  return node_of(Kind::AtTimeZone, std::move(at));
}
ExprPtr date_add(Args& a) { return build_duckdb_date_add(std::move(a)); }

// --- null, boolean, numeric and string rules of other dialects

Result<ExprPtr> string_agg(Function& call) { return call.args.empty() ? nullptr : renamed("LISTAGG", call); }
Result<ExprPtr> uuid_string(Function& call) {
  // Without arguments a random UUID is asked for, which UUID() makes. With arguments the call goes
  // out under the name UUID_STRING.
  return call.args.empty() ? fn("UUID") : renamed("UUID_STRING", call);
}
ExprPtr from_hex(Args& a) {
  Unhex u;
  u.this_ = std::move(a[0]);
  return node_of(Kind::Unhex, std::move(u));
}
DataType double_type() { return DataType{DataType::Double{}}; }
ExprPtr to_double(Args& a) { return cast_to(std::move(a[0]), double_type()); }
// Every copy is made in a statement of its own, before the operand is moved.
ExprPtr zero_if_null(Args& a) {
  ExprPtr test = is_null(copy(a[0]));
  return case_when(std::move(test), num(0), std::move(a[0]));
}
// The mirror of zero_if_null: a value equal to 0 becomes NULL. A NULL input makes the test NULL,
// which is not true, so the ELSE hands the NULL back.
ExprPtr null_if_zero(Args& a) {
  ExprPtr test = bin(Kind::Eq, copy(a[0]), num(0));
  return case_when(std::move(test), make_null(), std::move(a[0]));
}
// The null-safe comparison counts two NULLs as equal and a NULL and a value as different, so the
// result is true or false and never NULL, unlike with a plain =.
ExprPtr equal_null(Args& a) { return bin(Kind::NullSafeEq, std::move(a[0]), std::move(a[1])); }
// Differs from div0 in what it tests: a NULL divisor also gives 0, and the dividend is not looked
// at, so NULL over 0 is 0 here where div0 gives NULL.
ExprPtr div0_null(Args& a) {
  ExprPtr zero_or_null = bin(Kind::Or, bin(Kind::Eq, copy(a[1]), num(0)), is_null(copy(a[1])));
  return case_when(std::move(zero_or_null), num(0), bin(Kind::Div, std::move(a[0]), std::move(a[1])));
}
// The test asks for a nonzero divisor, so a NULL divisor fails it too and ends, like zero, on the
// NULL of the ELSE.
ExprPtr safe_divide(Args& a) {
  ExprPtr nonzero = bin(Kind::Neq, copy(a[1]), num(0));
  return case_when(std::move(nonzero), bin(Kind::Div, std::move(a[0]), std::move(a[1])), make_null());
}
// BigQuery's IEEE_DIVIDE: the quotient of doubles, an infinity or NaN for a zero divisor, as
// DuckDB's / of doubles gives.
ExprPtr ieee_divide(Args& a) {
  return bin(Kind::Div, cast_to(std::move(a[0]), double_type()), cast_to(std::move(a[1]), double_type()));
}
// SingleStore's SIGMOID(x): 1 / (1 + e^-x).
ExprPtr sigmoid(Args& a) {
  UnaryOp minus;
  // SIGMOID(a + b) must negate the whole sum, so the operand is put in parentheses before the
  // minus goes on.
  minus.this_ = make_paren(std::move(a[0]));
  return bin(Kind::Div, num(1), make_paren(bin(Kind::Add, num(1), fn("EXP", node_of(Kind::Neg, std::move(minus))))));
}
// Vertica's RANDOMINT(n): a whole number from 0 to n - 1.
ExprPtr random_int(Args& a) {
  ExprPtr scaled = bin(Kind::Mul, node_of(Kind::Random, Random{}), make_paren(std::move(a[0])));
  // RANDOM() lies in [0, 1), so for a positive n the product stays below n: with n = 6 a draw of
  // 0.99 gives 5.94, and FLOOR makes it 5.
  return cast_to(fn("FLOOR", std::move(scaled)), DataType{DataType::BigInt{}});
}
// The Hive family's BROUND and ClickHouse's roundBankers take a tie to the even neighbour.
Result<ExprPtr> bround(Function& call) {
  Args& a = call.args;
  if (a.empty() || a.size() > 2) return nullptr;
  return fn("ROUND_EVEN", std::move(a[0]), a.size() == 2 ? std::move(a[1]) : num(0));
}
ExprPtr null_double() { return cast_to(make_null(), double_type()); }
// The first argument decides whether the second comes through: REGR_VALX(y, x) is NULL if y is
// NULL, and x otherwise. regr_valy swaps the two roles. The NULL is cast to DOUBLE so that this
// branch has a numeric type as well.
ExprPtr regr_valx(Args& a) { return case_when(is_null(std::move(a[0])), null_double(), std::move(a[1])); }
ExprPtr regr_valy(Args& a) { return case_when(is_null(std::move(a[1])), null_double(), std::move(a[0])); }
template <const char* Name>
ExprPtr bool_aggregate(Args& a) {
  return fn(Name, cast_to(std::move(a[0]), DataType{DataType::Boolean{}}));
}

ExprPtr try_cast(ExprPtr x, DataType type) { return normalization::functions::try_cast_to(std::move(x), std::move(type)); }
// The value is compared with ON and OFF in capitals before the cast to BOOLEAN sees it. TRY_CAST
// to REAL gives NULL for text that is no number, so the test for NaN and infinity is not true for
// it and the CASE goes on to the cast.
ExprPtr to_boolean(Args& a) {
  ExprPtr& x = a[0];
  ExprPtr upper = unary_func(Kind::Upper, cast_to(copy(x), DataType{DataType::Text{}}));
  auto real = [&] { return try_cast(copy(x), DataType{DataType::Custom{.name = "REAL"}}); };
  CaseBranches whens;
  whens.emplace_back(bin(Kind::Eq, copy(upper), str("ON")), make_boolean(true));
  whens.emplace_back(bin(Kind::Eq, std::move(upper), str("OFF")), make_boolean(false));
  whens.emplace_back(bin(Kind::Or, fn("ISNAN", real()), fn("ISINF", real())),
                     fn("ERROR", str("TO_BOOLEAN: Non-numeric values NaN and INF are not supported")));
  // The operand is moved only here, after the last use of the lambda that copies from it.
  return make_case(std::move(whens), cast_to(std::move(x), DataType{DataType::Boolean{}}));
}

// CHARINDEX(find, text[, start]): STRPOS with the arguments swapped, counted from the start.
Result<ExprPtr> charindex(Function& call) {
  Args& a = call.args;
  if (a.size() == 2) return fn("STRPOS", std::move(a[1]), std::move(a[0]));
  if (a.size() != 3) return nullptr;
  // A start of zero or less counts as 1. The adjusted start is used twice, in SUBSTRING and in the
  // final sum, so both agree on where the search began.
  ExprPtr start = case_when(bin(Kind::Lte, copy(a[2]), num(0)), num(1), copy(a[2]));
  SubstringFunc tail;
  tail.this_ = std::move(a[1]);
  tail.start = copy(start);
  ExprPtr found = fn("STRPOS", node_of(Kind::Substring, std::move(tail)), std::move(a[0]));
  ExprPtr not_found = bin(Kind::Eq, copy(found), num(0));
  // STRPOS counts from the cut, so the start is added back: CHARINDEX('b', 'abcb', 3) searches
  // 'cb', finds 2 and gives 2 + 3 - 1 = 4. A miss needs its own branch, as 0 + 3 - 1 would look
  // like a hit at position 2.
  ExprPtr position = bin(Kind::Sub, bin(Kind::Add, std::move(found), std::move(start)), num(1));
  return case_when(std::move(not_found), num(0), std::move(position));
}

// --- dates and times of 8 to 11 letters

template <Kind K>
ExprPtr arithmetic(Args& a) {
  return bin(K, std::move(a[0]), std::move(a[1]));
}
// DuckDB picks no sum for a text and an interval: a date's text (MySQL's DATE_ADD takes one) is
// cast to DATE, another to TIMESTAMP.
template <Kind K>
ExprPtr interval_step(Args& a) {
  // The cast applies only to a string literal next to an INTERVAL; with another second argument
  // both operands go through as they are.
  const auto text = a[1]->kind() == Kind::Interval ? plain_string_literal_text(*a[0]) : std::nullopt;
  if (text) a[0] = make_cast(std::move(a[0]), is_iso_date_text(*text) ? DataType{DataType::Date{}} : DataType{DataType::Timestamp{}});
  return bin(K, std::move(a[0]), std::move(a[1]));
}
ExprPtr date_part(Args& a) { return build_duckdb_date_part(std::move(a)); }
// A unit read from each row (a column, which the transpiler holds in parentheses, or an
// expression) names no unit word: the call stays.
ExprPtr date_diff(Args& a) {
  // The kind of the unit is checked before anything is moved, so a declined call still holds its
  // three arguments.
  const Kind k = a[0]->kind();
  const bool word = k == Kind::Column || k == Kind::Var || k == Kind::Identifier || plain_string_text(a[0].get());
  return word ? build_duckdb_date_diff(std::move(a)) : nullptr;
}
ExprPtr datetime(Args& a) { return fn_list("MAKE_TIMESTAMP", std::move(a)); }
// Days are counted from the epoch date: 1970-01-02 gives 1 and 1969-12-31 gives -1.
ExprPtr unix_date(Args& a) {
  return fn("DATE_DIFF", str("DAY"), cast_to(str("1970-01-01"), date_type()), std::move(a[0]));
}
ExprPtr timestamp(Args& a) { return cast_to(std::move(a[0]), DataType{DataType::Custom{.name = "TIMESTAMPTZ"}}); }
// The year an ISO week belongs to can differ from the calendar year around New Year: 2021-01-01
// lies in week 53 of 2020, so the result for it is 2020.
ExprPtr year_of_week(Args& a) {
  ExtractFunc x;
  x.this_ = std::move(a[0]);
  x.field = DateTimeField{DateTimeField::Custom{.value = "ISOYEAR"}};
  return node_of(Kind::Extract, std::move(x));
}
template <const char* Name>
Result<ExprPtr> with_expanded_format(Function& call) {
  if (call.args.size() < 2) return nullptr;
  // The expansion reads the old format and returns a new node, which takes the old one's place
  // before the whole argument list is moved under the new name.
  call.args[1] = expand_strftime_shorthands(*call.args[1]);
  return renamed(Name, call);
}
// TRY_STRPTIME gives NULL where STRPTIME raises an error, and the TRY_ rules rely on that for text
// that does not fit its format.
ExprPtr try_parsed(Args& a) {
  return fn("TRY_STRPTIME", std::move(a[0]), convert_format_literal_to_strftime(std::move(a[1])));
}
Result<ExprPtr> try_to_time(Function& call) {
  if (call.args.size() == 1) return try_cast(std::move(call.args[0]), time_type());
  return call.args.size() == 2 ? try_cast(try_parsed(call.args), time_type()) : nullptr;
}
Result<ExprPtr> try_to_date(Function& call) {
  if (call.args.size() == 1) return try_cast(std::move(call.args[0]), date_type());
  if (call.args.size() != 2) return nullptr;
  // Plain casts are enough here: a text that does not fit the format is already NULL by the time
  // TRY_STRPTIME is done, and NULL casts to NULL.
  return cast_to(cast_to(try_parsed(call.args), DataType{DataType::Timestamp{}}), date_type());
}

// --- lists, maps, JSON access, tables and sequences

ExprPtr json_arrow(ExprPtr value, ExprPtr path) {
  JsonExtractFunc j;
  j.this_ = std::move(value);
  j.path = std::move(path);
  j.arrow_syntax = true;
  return node_of(Kind::JsonExtract, std::move(j));
}
// The whole text must be an integer that fits 64 bits; something like '1.5' or an overflowing
// number gives 0. from_chars accepts a minus sign but no plus, so a leading plus is stepped over.
std::int64_t integer_or_zero(std::string_view text) {
  std::int64_t v = 0;
  const char* first = text.data() + (text.starts_with('+') ? 1 : 0);
  auto [end, ec] = std::from_chars(first, text.data() + text.size(), v);
  return ec == std::errc{} && end == text.data() + text.size() ? v : 0;
}
bool is_map_cast(const Expression& e) {
  return e.kind() == Kind::Cast && std::holds_alternative<DataType::Map>(e.as<Cast>().to.v);
}
// A number literal's text; -n read as a negation gives "-n".
std::optional<std::string> index_text(const Expression& e) {
  if (auto digits = number_literal_text(e)) return std::string(*digits);
  if (e.kind() != Kind::Neg) return std::nullopt;
  auto digits = number_literal_text(*e.as<UnaryOp>().this_);
  return digits ? std::optional("-" + std::string(*digits)) : std::nullopt;
}
ExprPtr get(Args& a) {
  // A literal key becomes a JSON path: GET(v, 'name') is written as v -> '$.name'.
  if (auto key = plain_string_text(a[1].get())) return json_arrow(std::move(a[0]), str("$." + std::string(*key)));
  if (auto digits = index_text(*a[1])) {
    std::int64_t i = integer_or_zero(*digits);
    // The index given counts from 0 and DuckDB's lists count from 1, so GET(x, 0) reads x[1]. A
    // map is looked up by key, where a shifted number would name another entry, so there it stays
    // as given.
    if (!is_map_cast(*a[0])) ++i;
    Subscript s;
    s.this_ = std::move(a[0]);
    s.index = num(i);
    return node_of(Kind::Subscript, std::move(s));
  }
  // A key known only at run time cannot be written into a path text, so a path node made of the
  // root and a key step holds the expression itself.
  JSONPath path;
  path.expressions.push_back(node_of(Kind::JSONPathRoot, JSONPathRoot{}));
  JSONPathKey key;
  key.this_ = std::move(a[1]);
  path.expressions.push_back(node_of(Kind::JSONPathKey, std::move(key)));
  return json_arrow(std::move(a[0]), node_of(Kind::JSONPath, std::move(path)));
}

Result<ExprPtr> list(Function& call) {
  // A single argument that is not a SELECT is taken as the aggregate over a column. LIST of a
  // query, or of another number of arguments, is kept.
  if (call.args.size() != 1 || call.args[0]->kind() == Kind::Select) return nullptr;
  return renamed("ARRAY_AGG", call);
}
// ARRAY of a query, a set operation's too, is DuckDB's own array of its rows.
Result<ExprPtr> array(Function& call) {
  const bool query = std::ranges::any_of(
      call.args, [](const ExprPtr& x) { return is_query_kind(x->kind()) || x->kind() == Kind::Subquery; });
  return renamed(query ? "ARRAY" : "list_value", call);
}
// RANGE leaves out its end, so RANGE(3) becomes RANGE(0, 3) and gives 0, 1 and 2. The rule for
// GENERATE_SERIES, which includes its end, is series_from_zero.
ExprPtr range(Args& a) { return fn("RANGE", num(0), std::move(a[0])); }

ExprPtr table(Args& a) {
  // When a generator's row count can be read from the argument, the call becomes a RANGE of that
  // many rows. Otherwise the TABLE wrapper goes and its argument stands alone.
  if (ExprPtr rows = dialects::generator_row_count(*a[0])) return fn("RANGE", std::move(rows));
  return std::move(a[0]);
}

ExprPtr subscript(ExprPtr of, ExprPtr index) {
  Subscript s;
  s.this_ = std::move(of);
  s.index = std::move(index);
  return node_of(Kind::Subscript, std::move(s));
}
// Operands are rewritten before the call that holds them, so an object can arrive as a Struct node
// or still as a named call that builds one.
bool is_object(const Expression& e) {
  if (e.kind() == Kind::Struct) return true;
  if (e.kind() != Kind::Function) return false;
  const std::string name = semantic::unicode_upper(e.as<Function>().name);
  return name == "STRUCT_PACK" || name == "OBJECT_CONSTRUCT";
}
// Every key of either map once, the second map's value winning, NULL values dropped, and
// NULL when either map is NULL. An OBJECT is a STRUCT here, which no map function takes, and
// its values need not share a type: the call is noted and kept.
ExprPtr map_cat(Args& a) {
  if (is_object(*a[0]) || is_object(*a[1])) {
    dialects::note_unsupported("Snowflake's MAP_CAT of OBJECT values, which DuckDB holds as STRUCTs,");
    return nullptr;
  }
  // Both maps are needed several times. The key list and the lookups take copies, and the
  // originals go last, into the NULL test.
  ExprPtr first = cast_empty_struct_to_map(std::move(a[0]));
  ExprPtr second = cast_empty_struct_to_map(std::move(a[1]));
  // The keys of both maps are joined and then made distinct, since a map cannot hold one key
  // twice.
  ExprPtr keys = fn("LIST_DISTINCT", fn("LIST_CONCAT", fn("MAP_KEYS", copy(first)), fn("MAP_KEYS", copy(second))));
  VarArgFunc value;
  // COALESCE asks the second map first: {a: 1, b: 2} with {b: 3} gives a = 1 and b = 3. A key
  // missing from the second map reads as NULL there, and the first map answers.
  value.expressions.push_back(subscript(copy(second), make_column("__k")));
  value.expressions.push_back(subscript(copy(first), make_column("__k")));
  constexpr auto kColonEq = NamedArgSeparator::ColonEq;
  ExprPtr entry = lambda("__k", fn("STRUCT_PACK", make_named_argument("key", make_column("__k"), kColonEq),
                                   make_named_argument("value", node_of(Kind::Coalesce, std::move(value)), kColonEq)));
  DotAccess field;
  field.this_ = make_column("__x");
  field.field = make_identifier("value");
  ExprPtr kept = lambda("__x", make_not(is_null(node_of(Kind::Dot, std::move(field)))));
  ExprPtr merged = fn("MAP_FROM_ENTRIES", fn("LIST_FILTER", fn("LIST_TRANSFORM", std::move(keys), std::move(entry)),
                                             std::move(kept)));
  ExprPtr either_null = bin(Kind::Or, is_null(std::move(first)), is_null(std::move(second)));
  return case_when(std::move(either_null), make_null(), std::move(merged));
}

// SEQ1 to SEQ8: row numbers wrapped to the width of the integer, signed when asked with 1.
template <std::size_t Bytes>
Result<ExprPtr> sequence(Function& call) {
  // An argument other than the literal 1, or no argument, asks for the unsigned form. The literal
  // is compared as text, so it has to be written as 1 exactly.
  return dialects::snowflake_sequence(Bytes, !call.args.empty() && number_literal_text(*call.args[0]) == std::string_view("1"));
}

// --- calendar arithmetic

std::string upper_text(const Expression& e) {
  // A unit word without quotes may be parsed as an identifier or as a column, so both kinds are
  // read here.
  switch (e.kind()) {
    case Kind::Identifier: return semantic::unicode_upper(e.as<Identifier>().name);
    case Kind::Column: return semantic::unicode_upper(e.as<Column>().name.name);
    default: return "";
  }
}
ExprPtr extract_field(DateTimeField field, ExprPtr e) {
  ExtractFunc x;
  x.this_ = std::move(e);
  x.field = std::move(field);
  return node_of(Kind::Extract, std::move(x));
}
ExprPtr extract_custom(const char* field, ExprPtr e) {
  return extract_field(DateTimeField{DateTimeField::Custom{.value = field}}, std::move(e));
}
ExprPtr plus(ExprPtr a, std::int64_t n) { return bin(Kind::Add, std::move(a), num(n)); }
ExprPtr days(ExprPtr amount) { return normalization::functions::interval(std::move(amount), IntervalUnit::Day); }

// The weekday number of a day name: a literal's first two letters, else a CASE at run time.
ExprPtr weekday_number(const ExprPtr& day) {
  // The index plus one is the weekday's number, Monday 1 to Sunday 7. The order must match ISODOW,
  // because next_day and previous_day take the difference of the two.
  static constexpr std::string_view kDays[] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};
  // A literal is settled at once: 'Friday' starts with FR and gives 5. One that names no day
  // raises no error but falls to the CASE below, which has no ELSE and so gives NULL, and the date
  // computed from it is NULL too.
  if (auto text = plain_string_text(day.get())) {
    const std::string upper = semantic::unicode_upper(*text);
    for (std::size_t i = 0; i < 7; ++i)
      if (upper.starts_with(kDays[i])) return num(static_cast<std::int64_t>(i + 1));
  }
  CaseBranches whens;
  for (std::size_t i = 0; i < 7; ++i)
    whens.emplace_back(fn("STARTS_WITH", unary_func(Kind::Upper, copy(day)), str(std::string(kDays[i]))),
                       num(static_cast<std::int64_t>(i + 1)));
  return make_case(std::move(whens), nullptr);
}
// The next date after d on weekday w (1 is Monday).
ExprPtr next_day(Args& a) {
  ExprPtr day_number = weekday_number(a[1]);
  ExprPtr ahead = make_paren(bin(Kind::Sub, std::move(day_number), fn("ISODOW", copy(a[0]))));
  // The days ahead are ((w - ISODOW(d) + 6) % 7) + 1, a value from 1 to 7. From Wednesday (3) to
  // Monday (1) that is 1 - 3 + 6 = 4, so 5 days. If d already falls on the weekday, the result is
  // 7, a full week later. Adding 6 keeps the left side of % from going negative, as the difference
  // is at least -6.
  ahead = make_paren(plus(make_paren(bin(Kind::Mod, make_paren(plus(std::move(ahead), 6)), num(7))), 1));
  // In DuckDB a date plus an interval is a timestamp, hence the cast back to DATE.
  return cast_to(bin(Kind::Add, std::move(a[0]), days(std::move(ahead))), date_type());
}

// The last day of the year, quarter, month or week holding d; other parts keep the call.
Result<ExprPtr> last_day(Function& call) {
  Args& a = call.args;
  if (a.size() != 2) return nullptr;
  // The part is read without moving anything, so an unknown one can fall through to the end with
  // both arguments still in the call.
  const std::string part = upper_text(*a[1]);
  ExprPtr& d = a[0];
  // MAKE_DATE takes a BIGINT year, which EXTRACT of a value of no known type is not (a double).
  auto year_of = [](ExprPtr x) {
    return cast_to(extract_field(DateTimeField{DateTimeField::Year{}}, std::move(x)), DataType{DataType::BigInt{}});
  };
  if (part == "YEAR") return fn("MAKE_DATE", year_of(std::move(d)), num(12), num(31));
  if (part == "QUARTER") {
    ExprPtr year = year_of(copy(d));
    // The last month of a quarter is its number times 3: the second quarter gives 6, and LAST_DAY
    // of 1 June gives 30 June. The year comes from a copy made in an earlier statement, as the
    // original goes into the quarter.
    ExprPtr month = bin(Kind::Mul, extract_custom("QUARTER", std::move(d)), num(3));
    return fn("LAST_DAY", fn("MAKE_DATE", std::move(year), std::move(month), num(1)));
  }
  if (part == "MONTH") return fn("LAST_DAY", std::move(d));
  if (part == "WEEK") {
    // DAYOFWEEK is 0 on Sunday, and the week ends there: a Monday (1) is 7 - 1 = 6 days short. For
    // a Sunday 7 - 0 = 7 is brought to 0 by the modulo, so the date stays.
    ExprPtr rest = make_paren(bin(Kind::Sub, num(7), extract_custom("DAYOFWEEK", copy(d))));
    return cast_to(bin(Kind::Add, std::move(d), days(make_paren(bin(Kind::Mod, std::move(rest), num(7))))), date_type());
  }
  return renamed("LAST_DAY", call);
}

// Covers literals such as 1.5 and -1.5, and a cast to DECIMAL whatever its value, since that value
// may have a fraction.
bool is_fractional_amount(const Expression& n) {
  if (is_fractional_number(n)) return true;
  if (n.kind() == Kind::Neg) return is_fractional_number(*n.as<UnaryOp>().this_);
  return n.kind() == Kind::Cast && std::holds_alternative<DataType::Decimal>(n.as<Cast>().to.v);
}
ExprPtr months_of(const ExprPtr& n) {
  // Months are added whole, so an amount that may have a fraction is rounded first: 1.6 becomes
  // TO_MONTHS of 2. Other amounts go into an INTERVAL, with parentheses around a negative or NULL
  // one.
  if (is_fractional_amount(*n)) return fn("TO_MONTHS", as_int(fn("ROUND", copy(n))));
  auto digits = number_literal_text(*n);
  const bool negative = (digits && digits->starts_with('-')) || n->kind() == Kind::Neg || n->kind() == Kind::Null;
  return normalization::functions::interval(negative ? make_paren(copy(n)) : copy(n), IntervalUnit::Month);
}
// Month addition that keeps a month's last day on the last day of the target month.
ExprPtr add_months(Args& a) {
  ExprPtr e = std::move(a[0]);
  std::optional<DataType> type;
  // A bare string gets a cast to TIMESTAMP so that DuckDB can add months to it. The type of a cast
  // already present is remembered instead, and the finished CASE is cast back to it, because a
  // date plus an interval would otherwise come out as a timestamp.
  if (is_literal_of<Literal::String>(*e)) e = cast_to(std::move(e), DataType{DataType::Timestamp{}});
  else if (e->kind() == Kind::Cast) type = e->as<Cast>().to;
  ExprPtr sum = bin(Kind::Add, copy(e), months_of(a[1]));
  ExprPtr last_of_e = fn("LAST_DAY", copy(e));
  // A date equal to its own LAST_DAY is at the month's end. Adding a month to 2023-02-28 gives 28
  // March, but as the date was a last day, the CASE answers with LAST_DAY of the sum, 31 March. A
  // date inside the month keeps the plain sum.
  ExprPtr at_month_end = bin(Kind::Eq, std::move(last_of_e), std::move(e));
  ExprPtr last_of_sum = fn("LAST_DAY", copy(sum));
  ExprPtr r = case_when(std::move(at_month_end), std::move(last_of_sum), std::move(sum));
  return type ? cast_to(std::move(r), std::move(*type)) : std::move(r);
}

IntervalUnit slice_unit(const Expression& u) {
  // DAY serves both as the default for a unit that cannot be read and as the answer for a name not
  // in the list, so it needs no entry of its own.
  std::string text = "DAY";
  if (auto s = plain_string_text(&u)) text = semantic::unicode_upper(*s);
  else if (u.kind() == Kind::Identifier || u.kind() == Kind::Column) text = upper_text(u);
  static constexpr std::pair<std::string_view, IntervalUnit> kUnits[] = {
      {"YEAR", IntervalUnit::Year}, {"QUARTER", IntervalUnit::Quarter}, {"MONTH", IntervalUnit::Month},
      {"WEEK", IntervalUnit::Week}, {"HOUR", IntervalUnit::Hour},       {"MINUTE", IntervalUnit::Minute},
      {"SECOND", IntervalUnit::Second}};
  for (const auto& [name, unit] : kUnits)
    if (text == name) return unit;
  return IntervalUnit::Day;
}
// The slot of n units holding t: its start, or its end when asked with 'END'.
Result<ExprPtr> time_slice(Function& call) {
  Args& a = call.args;
  if (a.size() < 3) return nullptr;
  const IntervalUnit unit = slice_unit(*a[2]);
  // TIME_BUCKET gets copies, because the value is looked at again further down and the width is
  // moved into the interval that makes the end.
  ExprPtr bucket = fn("TIME_BUCKET", normalization::functions::interval(copy(a[1]), unit), copy(a[0]));
  auto position = a.size() > 3 ? plain_string_text(a[3].get()) : std::nullopt;
  if (!position || semantic::unicode_upper(*position) != "END") return bucket;
  // The end is the start plus one width, which is also the start of the next slot: a slot of 3
  // months from 1 January ends on 1 April. The sum is a timestamp, so a value visibly cast to DATE
  // gets that type back.
  ExprPtr end = bin(Kind::Add, std::move(bucket), normalization::functions::interval(std::move(a[1]), unit));
  const bool of_date = a[0]->kind() == Kind::Cast && std::holds_alternative<DataType::Date>(a[0]->as<Cast>().to.v);
  return of_date ? cast_to(std::move(end), date_type()) : std::move(end);
}

// --- lists, JSON and structs of 8 to 11 letters

ExprPtr array_of(Args items) {
  Array arr;
  arr.expressions = std::move(items);
  return node_of(Kind::Array, std::move(arr));
}
Result<ExprPtr> list_value(Function& call) { return array_of(std::move(call.args)); }
// DuckDB's own order and null-order texts ('DESC', 'NULLS LAST') stay; another dialect's
// comparator or flags have no place in the call.
Result<ExprPtr> array_sort(Function& call) {
  if (call.args.empty()) return nullptr;
  // The first argument is the list, so the check begins after it. One further argument that is not
  // a string literal is enough to drop all of them, and the sort then runs in DuckDB's default
  // order.
  const bool order_texts = std::ranges::all_of(call.args | std::views::drop(1),
                                               [](const ExprPtr& a) { return plain_string_text(a.get()).has_value(); });
  if (!order_texts) call.args.resize(1);
  return renamed("ARRAY_SORT", call);
}
ExprPtr is_array(Args& a) { return bin(Kind::Eq, fn("JSON_TYPE", std::move(a[0])), str("ARRAY")); }
// The result is a message, not a flag: valid JSON gives NULL and other text gives 'Invalid JSON'.
// NULL input is tested for apart, because JSON_VALID of it is NULL and the CASE would go on to the
// message.
ExprPtr check_json(Args& a) {
  ExprPtr empty = bin(Kind::Or, is_null(copy(a[0])), bin(Kind::Eq, copy(a[0]), str("")));
  return case_when(bin(Kind::Or, std::move(empty), fn("JSON_VALID", std::move(a[0]))), make_null(), str("Invalid JSON"));
}

}  // namespace

std::string dollar_json_path(std::string_view text) {
  // Quoted keys in brackets become dotted ones before the start of the text is examined, so '["a
  // b"]' begins with a quote by then and gets the prefix '$.', which makes '$."a b"'.
  const std::string t = parse_json_path_segments(text);
  return t.starts_with('[') ? "$" + t : t.starts_with('$') ? t : "$." + t;
}

std::string parse_json_path_segments(std::string_view path) {
  std::string out;
  for (std::size_t i = 0; i < path.size(); ++i) {
    // Only a bracket directly followed by a double quote opens a quoted key; an index such as [0]
    // is copied character by character.
    if (path[i] != '[' || i + 1 >= path.size() || path[i + 1] != '"') {
      out += path[i];
      continue;
    }
    const std::size_t from = i + 2;
    const std::size_t close = path.find("\"]", from);
    // A key without its closing quote and bracket runs to the end of the path, and i is then set
    // to the path's length, which ends the loop.
    const std::size_t to = close == std::string_view::npos ? path.size() : close;
    // A path a["b c"].d becomes a."b c".d. The dot is put in after a; at the start, or after a dot
    // already there, it is left out.
    if (!out.empty() && !out.ends_with('.')) out += '.';
    out += '"';
    out += path.substr(from, to - from);
    out += '"';
    // The closing position is that of the quote, so one more is the bracket, and the loop's own
    // increment steps past it.
    i = close == std::string_view::npos ? path.size() : close + 1;
  }
  return out;
}

namespace {
ExprPtr get_path(Args& a) {
  auto text = plain_string_text(a[1].get());
  if (!text) return json_arrow(std::move(a[0]), std::move(a[1]));
  return json_arrow(std::move(a[0]), str(dollar_json_path(*text)));
}
// struct_pack(COLUMNS(...)) is a struct for each column the selection expands to, named after
// it: no literal of fields says that, the call stays.
bool expands_to_columns(const Expression& arg) {
  return arg.kind() == Kind::Columns || arg.kind() == Kind::Star || is_function_named(arg, "COLUMNS");
}
Result<ExprPtr> struct_pack(Function& call) {
  // All arguments are checked before the first one is moved, because a kept call needs them whole.
  if (std::ranges::any_of(call.args, [](const ExprPtr& arg) { return arg && expands_to_columns(*arg); })) return nullptr;
  Struct s;
  for (ExprPtr& arg : call.args) {
    if (arg->kind() == Kind::NamedArgument) {
      auto& named = arg->as<NamedArgument>();
      s.fields.emplace_back(named.name.name, std::move(named.value_));
    } else if (arg->kind() == Kind::Column) {
      // struct_pack(e) names the field after the column.
      std::string name = arg->as<Column>().name.name;
      // The name is copied out in a statement of its own: the value is that same column, and
      // inside one call the move could empty it before its name is read.
      s.fields.emplace_back(std::move(name), std::move(arg));
    } else {
      s.fields.emplace_back(std::nullopt, std::move(arg));
    }
  }
  return node_of(Kind::Struct, std::move(s));
}
Result<ExprPtr> generator(Function& call) {
  // ROWCOUNT is the only argument used, and if it is given twice the last one counts. Without it
  // the call is kept, which works because the value is copied and not moved.
  ExprPtr rows;
  for (const ExprPtr& arg : call.args)
    if (arg->kind() == Kind::NamedArgument && semantic::unicode_upper(arg->as<NamedArgument>().name.name) == "ROWCOUNT")
      rows = copy(arg->as<NamedArgument>().value_);
  return rows ? fn("RANGE", std::move(rows)) : nullptr;
}

// Fields are counted from 1, so the first array's values are in $1.
std::string zip_field(std::size_t j) { return "$" + std::to_string(j); }
// A list of structs, one per position, field $j holding the j-th array's element there.
Result<ExprPtr> arrays_zip(Function& call) {
  const Args& a = call.args;
  if (a.empty()) return nullptr;
  // Runs one term builder over the arrays and collects the results for an OR, an AND or a
  // GREATEST. The builders copy their operand, since the arrays are needed in several places, and
  // the const reference to the arguments rules out a move by mistake.
  auto each = [&](auto term) {
    Args out;
    for (const ExprPtr& x : a) out.push_back(term(x));
    return out;
  };
  auto length = [](const ExprPtr& x) { return fn("LENGTH", copy(x)); };
  // One NULL array makes the whole result NULL. This is the first branch of the CASE, so the later
  // ones see only arrays that are present.
  ExprPtr nulls = make_chain(Kind::Or, each([](const ExprPtr& x) { return is_null(copy(x)); }));
  ExprPtr empties = make_chain(Kind::And, each([&](const ExprPtr& x) { return bin(Kind::Eq, length(x), num(0)); }));
  // If all the arrays are empty, the answer is a list of one struct with NULL in each field and
  // not a list without elements.
  Struct null_row;
  for (std::size_t j = 1; j <= a.size(); ++j) null_row.fields.emplace_back(zip_field(j), make_null());
  Args empty_rows;
  empty_rows.push_back(node_of(Kind::Struct, std::move(null_row)));
  // The longest array sets the number of rows. For [1, 2] and [3] that is 2, and the rows are {$1:
  // 1, $2: 3} and {$1: 2, $2: NULL}, since reading past the end of a list gives NULL. A single
  // array needs no GREATEST.
  ExprPtr longest = length(a[0]);
  if (a.size() > 1) {
    VarArgFunc greatest;
    greatest.expressions = each(length);
    // GREATEST skips NULLs in DuckDB, so a NULL length has to be tested for apart.
    ExprPtr any_null = make_chain(Kind::Or, each([&](const ExprPtr& x) { return is_null(length(x)); }));
    longest = case_when(std::move(any_null), make_null(), node_of(Kind::Greatest, std::move(greatest)));
  }
  Struct row;
  for (std::size_t j = 1; j <= a.size(); ++j) {
    VarArgFunc present;
    present.expressions.push_back(copy(a[j - 1]));
    present.expressions.push_back(array_of({}));
    // RANGE counts from 0 and lists count from 1, hence the index __i + 1.
    row.fields.emplace_back(zip_field(j), subscript(node_of(Kind::Coalesce, std::move(present)),
                                                    bin(Kind::Add, make_column("__i"), num(1))));
  }
  ExprPtr zipped = fn("LIST_TRANSFORM", fn("RANGE", num(0), std::move(longest)),
                      lambda("__i", node_of(Kind::Struct, std::move(row))));
  CaseBranches whens;
  whens.emplace_back(std::move(nulls), make_null());
  whens.emplace_back(std::move(empties), array_of(std::move(empty_rows)));
  return make_case(std::move(whens), std::move(zipped));
}

// --- long names: JSON, objects, arrays, aggregates, dates, strings and numbers

Result<ExprPtr> group_concat(Function& call) { return call.args.empty() ? nullptr : renamed("LISTAGG", call); }
Result<ExprPtr> approx_distinct(Function& call) {
  // APPROX_COUNT_DISTINCT takes one value, so a call with a second argument is kept instead of
  // losing it.
  return call.args.size() <= 1 ? renamed("APPROX_COUNT_DISTINCT", call) : nullptr;
}
template <Kind K>
Result<ExprPtr> var_args(Function& call) {
  // Of no argument, no reader takes the call the node is written as.
  if (call.args.empty()) return nullptr;
  VarArgFunc v;
  v.expressions = std::move(call.args);
  return node_of(K, std::move(v));
}
ExprPtr array_unique_agg(Args& a) { return distinct_non_null_list(std::move(a[0])); }
template <Kind K>
ExprPtr json_extract(Args& a) {
  // The node kind K decides between the JSON value and its text; the rest is the same for both,
  // with the arrow form asked for as in json_arrow.
  JsonExtractFunc j;
  j.this_ = std::move(a[0]);
  j.path = std::move(a[1]);
  j.arrow_syntax = true;
  return node_of(K, std::move(j));
}
// JSON_TYPE answers 'NULL' for a JSON null, while a SQL NULL gives NULL, so the comparison tells
// the two apart.
ExprPtr is_null_value(Args& a) { return bin(Kind::Eq, fn("JSON_TYPE", std::move(a[0])), str("NULL")); }
ExprPtr try_parse_json(Args& a) {
  // The validity test guards the cast: text that is not JSON gives NULL, where the cast alone
  // would raise an error.
  ExprPtr valid = fn("JSON_VALID", copy(a[0]));
  return case_when(std::move(valid), cast_to(std::move(a[0]), DataType{DataType::Json{}}), make_null());
}
ExprPtr array_compact(Args& a) {
  return fn("LIST_FILTER", std::move(a[0]), lambda("_u", make_not(is_null(make_column("_u")))));
}
// GENERATE_SERIES includes its end, so an argument of 3 gives 0, 1, 2 and 3, one value more than
// the range rule.
ExprPtr series_from_zero(Args& a) { return fn("GENERATE_SERIES", num(0), std::move(a[0])); }

DataType timestamp_type(bool timezone) { return DataType{DataType::Timestamp{.precision = {}, .timezone = timezone}}; }
// AT TIME ZONE works in both directions: a timestamp without a zone becomes an instant, and one
// with a zone becomes the local time there. Callers choose the direction by the type of the value
// they pass.
ExprPtr at_zone(ExprPtr value, ExprPtr zone) {
  AtTimeZone at;
  at.this_ = std::move(value);
  at.zone = std::move(zone);
  return node_of(Kind::AtTimeZone, std::move(at));
}
Result<ExprPtr> current_time(Function&) { return node_of(Kind::CurrentTime, CurrentTime{}); }
Result<ExprPtr> from_unixtime(Function& call) { return call.args.empty() ? nullptr : renamed("TO_TIMESTAMP", call); }
ExprPtr try_to_timestamp(Args& a) { return try_cast(std::move(a[0]), timestamp_type(false)); }
// With two arguments the target zone comes first and the time second, the reverse of the order
// at_zone takes them in.
ExprPtr convert_timezone(Args& a) { return at_zone(cast_to(std::move(a[1]), timestamp_type(false)), std::move(a[0])); }
ExprPtr from_iso8601_timestamp(Args& a) { return cast_to(std::move(a[0]), timestamp_type(true)); }
ExprPtr timestamp_ltz_from_parts(Args& a) { return cast_to(fn_list("MAKE_TIMESTAMP", std::move(a)), timestamp_type(true)); }
ExprPtr timestamp_tz_from_parts(Args& a) {
  // The zone is the eighth argument and has to be taken out before the list is cut to the six that
  // go to MAKE_TIMESTAMP.
  ExprPtr zone = std::move(a[7]);
  a.resize(6);
  return at_zone(fn_list("MAKE_TIMESTAMP", std::move(a)), std::move(zone));
}

constexpr char kLevenshtein[] = "LEVENSHTEIN";
ExprPtr edit_distance_capped(Args& a) {
  ExprPtr distance = fn(kLevenshtein, std::move(a[0]), std::move(a[1]));
  // LEAST skips NULLs in DuckDB and would answer with the limit for a NULL text, so NULLs are
  // tested for first. Otherwise a distance of 7 with a limit of 3 gives 3.
  ExprPtr either_null = bin(Kind::Or, is_null(copy(distance)), is_null(copy(a[2])));
  VarArgFunc least;
  least.expressions.push_back(std::move(distance));
  least.expressions.push_back(std::move(a[2]));
  return case_when(std::move(either_null), make_null(), node_of(Kind::Least, std::move(least)));
}
// Snowflake's EDITDISTANCE with a limit caps the distance; without one it is DuckDB's.
Result<ExprPtr> edit_distance_or_capped(Function& call) {
  if (call.args.size() == 3) return edit_distance_capped(call.args);
  return renamed(kLevenshtein, call);
}
Result<ExprPtr> edit_distance(Function& call) {
  return call.args.size() >= 2 ? fn(kLevenshtein, std::move(call.args[0]), std::move(call.args[1])) : nullptr;
}
// REGEXP_EXTRACT(s, p, 0): group 0 is the whole match, DuckDB's default.
template <const char* Name>
Result<ExprPtr> whole_match(Function& call) {
  Args& a = call.args;
  // Only the literal 0 is dropped. Another group, or another count of arguments, returns null and
  // leaves the call as written.
  if (a.size() != 3 || number_literal_text(*a[2]) != std::string_view("0")) return nullptr;
  return fn(Name, std::move(a[0]), std::move(a[1]));
}
ExprPtr regexp_replace(Args& a) { return fn("REGEXP_REPLACE", std::move(a[0]), std::move(a[1]), str("")); }
ExprPtr try_to_double(Args& a) { return try_cast(std::move(a[0]), double_type()); }
// Has the ON and OFF branches of to_boolean but no branch that raises an error: TRY_CAST gives
// NULL for what it cannot read.
ExprPtr try_to_boolean(Args& a) {
  auto upper = [&] { return unary_func(Kind::Upper, cast_to(copy(a[0]), DataType{DataType::Text{}})); };
  CaseBranches whens;
  whens.emplace_back(bin(Kind::Eq, upper(), str("ON")), make_boolean(true));
  whens.emplace_back(bin(Kind::Eq, upper(), str("OFF")), make_boolean(false));
  return make_case(std::move(whens), try_cast(std::move(a[0]), DataType{DataType::Boolean{}}));
}
ExprPtr bitmap_bit_position(Args& a) {
  // For positive values the positions run from 0 to 32767 and then repeat: 1 gives 0, 32768 gives
  // 32767 and 32769 gives 0 again. Zero and negative values skip the minus one and use their
  // absolute value.
  ExprPtr positive = bin(Kind::Gt, copy(a[0]), num(0));
  ExprPtr below = bin(Kind::Sub, copy(a[0]), num(1));
  ExprPtr position = case_when(std::move(positive), std::move(below), unary_func(Kind::Abs, std::move(a[0])));
  return bin(Kind::Mod, make_paren(std::move(position)), num(32768));
}
// A second argument is the alphabet's last three characters (index 62, index 63, padding) in
// place of '+/=': TRANSLATE maps them back all at once, so no mapped character is mapped twice.
ExprPtr standard_base64(Args& a) {
  if (a.size() < 2) return std::move(a[0]);
  if (a.size() > 2) dialects::note_unsupported("BASE64_DECODE with more than two arguments");
  std::string standard = "+/=";
  // The standard characters are cut to the length of the given alphabet, so '-_' is paired with
  // '+/' and the padding is left alone. An alphabet that is not a literal is paired with all
  // three.
  if (auto alphabet = plain_string_literal_text(*a[1])) standard.resize(std::min<std::size_t>(alphabet->size(), 3));
  return fn("TRANSLATE", std::move(a[0]), std::move(a[1]), make_string_literal(std::move(standard)));
}
// FROM_BASE64 gives a BLOB, and DECODE then reads it as UTF-8 text. base64_decode_binary stops at
// the BLOB.
ExprPtr base64_decode_string(Args& a) { return fn("DECODE", fn("FROM_BASE64", standard_base64(a))); }
ExprPtr base64_decode_binary(Args& a) { return fn("FROM_BASE64", standard_base64(a)); }

template <ExprPtr (*Rule)(Args&)>
Result<ExprPtr> with_some(Function& call) {
  // For rules that read the first argument and look at the size for the rest: the list must not be
  // empty, but has no upper bound here.
  return call.args.empty() ? nullptr : Rule(call.args);
}

// --- random values and sketches

// (ABS(HASH(x)) % 1000000) / 1000000.0: a value in [0, 1) fixed by x.
ExprPtr hash_unit_fraction(ExprPtr x) {
  // The modulo leaves 0 to 999999, so the quotient is at most 0.999999 and never reaches 1.
  ExprPtr hashed = unary_func(Kind::Abs, fn("HASH", std::move(x)));
  return bin(Kind::Div, make_paren(bin(Kind::Mod, std::move(hashed), num(1000000))), num_text("1000000.0"));
}
bool is_random_call(const Expression& e) {
  return e.kind() == Kind::Function && semantic::unicode_upper(e.as<Function>().name) == "RANDOM";
}
// The generator argument of a random call: unseeded (RANDOM(), RAND()) or the seed itself.
struct Generator {
  ExprPtr seed;  // empty when unseeded
};
Generator generator_of(ExprPtr c) {
  // The seed is moved out of the node, so the node is of no use afterwards. An expression that is
  // no random call is itself the seed.
  if (c->kind() == Kind::Random) return {};
  if (c->kind() == Kind::Rand) return {std::move(c->as<Rand>().seed)};
  if (is_random_call(*c)) {
    auto& args = c->as<Function>().args;
    return {args.empty() ? nullptr : std::move(args[0])};
  }
  return {std::move(c)};
}

ExprPtr uniform(Args& a) {
  const Expression& c = *a[2];
  // The reference c points into the third argument, so everything asked of it is read here, before
  // the next line may move that argument away.
  const bool unseeded = c.kind() == Kind::Random || c.kind() == Kind::Rand || is_random_call(c);
  ExprPtr u = unseeded ? fn("RANDOM") : hash_unit_fraction(std::move(a[2]));
  // Both ends are included: UNIFORM(1, 10) has a width of 10 - 1 + 1 = 10, so 1 + u * 10 stays
  // below 11 and FLOOR gives 1 to 10. The lower end is copied here because the next statement
  // moves it.
  ExprPtr width = make_paren(bin(Kind::Add, bin(Kind::Sub, std::move(a[1]), copy(a[0])), num(1)));
  ExprPtr value = bin(Kind::Add, std::move(a[0]), bin(Kind::Mul, std::move(u), std::move(width)));
  return cast_to(fn("FLOOR", std::move(value)), DataType{DataType::BigInt{}});
}

// Box-Muller: a normal value from two uniform ones, LN kept away from zero.
ExprPtr normal(Args& a) {
  const Expression& c = *a[2];
  ExprPtr u1, u2;
  if (c.kind() == Kind::Random || (c.kind() == Kind::Rand && !c.as<Rand>().seed)) {
    u1 = fn("RANDOM");
    u2 = fn("RANDOM");
  } else {
    ExprPtr seed;
    if (c.kind() == Kind::Rand) seed = std::move(a[2]->as<Rand>().seed);
    else if (is_random_call(c)) seed = c.as<Function>().args.size() == 1 ? std::move(a[2]->as<Function>().args[0]) : num(0);
    else seed = std::move(a[2]);
    // The two draws must differ and still be fixed by the seed, so the second one hashes the seed
    // plus 1. With the same value in both, the radius and the angle would depend on each other.
    u1 = hash_unit_fraction(copy(seed));
    u2 = hash_unit_fraction(bin(Kind::Add, std::move(seed), num(1)));
  }
  VarArgFunc floor;
  floor.expressions.push_back(std::move(u1));
  floor.expressions.push_back(num_text("1e-10"));
  UnaryOp minus_two;
  minus_two.this_ = num(2);
  // This is SQRT(-2 * LN(u1)), the radius. A draw can be 0, where LN has no value, so GREATEST
  // lifts it to at least 1e-10.
  ExprPtr root = fn("SQRT", bin(Kind::Mul, node_of(Kind::Neg, std::move(minus_two)), fn("LN", node_of(Kind::Greatest, std::move(floor)))));
  ExprPtr two_pi = bin(Kind::Mul, num(2), fn("PI"));
  ExprPtr angle;
  // A hashed draw is a quotient h / 1000000.0. Multiplying its left side gives 2 * PI() * h /
  // 1000000.0, which reads from left to right without parentheses and has the same value.
  if (u2->kind() == Kind::Div) {
    auto& d = u2->as<BinaryOp>();
    angle = bin(Kind::Div, bin(Kind::Mul, std::move(two_pi), std::move(d.left)), std::move(d.right));
  } else {
    angle = bin(Kind::Mul, std::move(two_pi), std::move(u2));
  }
  ExprPtr product = bin(Kind::Mul, bin(Kind::Mul, std::move(a[1]), std::move(root)), fn("COS", std::move(angle)));
  return bin(Kind::Add, std::move(a[0]), make_paren(std::move(product)));
}

// The uniform value of a template: RANDOM() unseeded, the hashed seed otherwise.
ExprPtr uniform_value(Generator g) { return g.seed ? hash_unit_fraction(std::move(g.seed)) : fn("RANDOM"); }

Result<ExprPtr> zipf(Function& call) {
  // Each rank i from 1 to N weighs 1 / i^s, p is the running share of the total, and the lowest
  // rank with p at or above the draw is the result. With s = 1 and N = 3 the shares reach about
  // 0.55, 0.82 and 1, so a draw of 0.6 gives 2. RANGE leaves out its end, hence the + 1.
  static const SqlTemplate kZipf(
      "WITH rand AS (SELECT \"{0}\" AS r), weights AS (SELECT i, 1.0 / POWER(i, \"{1}\") AS w FROM RANGE(1, \"{2}\" + 1) "
      "AS t(i)), cdf AS (SELECT i, SUM(w) OVER (ORDER BY i NULLS FIRST) / SUM(w) OVER () AS p FROM weights) "
      "SELECT MIN(i) FROM cdf WHERE p >= (SELECT r FROM rand)");
  Args& a = call.args;
  if (a.size() != 3) return nullptr;
  // The slots follow the numbers in the text, not the order of the call: the draw is {0}, the
  // exponent {1} and N {2}.
  Args slots;
  slots.push_back(uniform_value(generator_of(std::move(a[2]))));
  slots.push_back(std::move(a[0]));
  slots.push_back(std::move(a[1]));
  return kZipf.fill(slots);
}

Result<ExprPtr> randstr(Function& call) {
  // Each row hashes its number plus the seed to a value from 0 to 0.999. Times 62 and floored that
  // is 0 to 61, and plus 1 it is a position in the 62 characters. RANGE gives one row for each
  // character wanted.
  static const SqlTemplate kRandstr(
      "SELECT LISTAGG(SUBSTRING('0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz', "
      "1 + CAST(FLOOR(random_value * 62) AS INT), 1), '') FROM (SELECT (ABS(HASH(i + \"{0}\")) % 1000) / 1000.0 "
      "AS random_value FROM RANGE(\"{1}\") AS t(i))");
  Args& a = call.args;
  if (a.size() != 2) return nullptr;
  Generator g = generator_of(std::move(a[1]));
  Args slots;
  // The seed itself is put in, not the fraction that uniform_value makes, because the template
  // does the hashing. An unseeded call puts RANDOM() in its place.
  slots.push_back(g.seed ? std::move(g.seed) : fn("RANDOM"));
  slots.push_back(std::move(a[0]));
  return kRandstr.fill(slots);
}

Result<ExprPtr> minhash(Function& call) {
  // For each seed from 0 to the count minus 1, the values are hashed together with the seed and
  // the smallest hash is kept; the state lists these in order of seed. minhash_combine and
  // approximate_similarity read 'state' by position, so its name and its order have to stay in
  // step with them.
  static const SqlTemplate kMinhash(
      "SELECT JSON_OBJECT('state', LIST(min_h ORDER BY seed NULLS FIRST), 'type', 'minhash', 'version', 1) "
      "FROM (SELECT seed, LIST_MIN(LIST_TRANSFORM(vals, __v -> HASH(CAST(__v AS TEXT) || CAST(seed AS TEXT)))) "
      "AS min_h FROM (SELECT LIST(\"{0}\") AS vals), RANGE(0, \"{1}\") AS t(seed))");
  Args& a = call.args;
  if (a.size() != 2) return nullptr;
  Args slots;
  // The call gives the count first and the value second, while the template takes the values as
  // {0} and the count as {1}.
  slots.push_back(std::move(a[1]));
  slots.push_back(std::move(a[0]));
  return kMinhash.fill(slots);
}

// --- more long names: objects, timestamps, calendar parts and shifts

Result<ExprPtr> object_construct(Function& call) {
  if (call.args.empty()) return fn("STRUCT_PACK");
  Struct s;
  // Arguments are read in pairs of key and value, and the condition on i + 1 keeps the value's
  // index in range. A key that is not a string literal leaves its field unnamed.
  for (std::size_t i = 0; i + 1 < call.args.size(); i += 2) {
    auto key = plain_string_text(call.args[i].get());
    s.fields.emplace_back(key ? std::optional<std::string>(*key) : std::nullopt, copy(call.args[i + 1]));
  }
  return node_of(Kind::Struct, std::move(s));
}
bool is_empty_object(const Expression& e) {
  if (e.kind() == Kind::Struct) return e.as<Struct>().fields.empty();
  if (e.kind() != Kind::Function || !e.as<Function>().args.empty()) return false;
  const std::string name = semantic::unicode_upper(e.as<Function>().name);
  return name == "STRUCT_PACK" || name == "OBJECT_CONSTRUCT";
}
ExprPtr object_insert(Args& a) {
  auto key = plain_string_text(a[1].get());
  ExprPtr field = make_named_argument(key ? std::string(*key) : "key", std::move(a[2]), NamedArgSeparator::ColonEq);
  // An insertion into an object without fields is written as a new struct of just this field,
  // instead of a STRUCT_INSERT over an empty one.
  if (is_empty_object(*a[0])) return fn("STRUCT_PACK", std::move(field));
  return fn("STRUCT_INSERT", std::move(a[0]), std::move(field));
}

ExprPtr to_timestamp_ntz(Args& a) {
  // A number literal in second place is a scale, not a format: 1700000000000 with scale 3 is
  // divided by POWER(10, 3) to 1700000000 seconds. TO_TIMESTAMP gives a value with a zone, and
  // reading it at UTC takes the zone off.
  if (number_literal_text(*a[1])) {
    ExprPtr seconds = bin(Kind::Div, std::move(a[0]), fn("POWER", num(10), std::move(a[1])));
    return at_zone(fn("TO_TIMESTAMP", std::move(seconds)), str("UTC"));
  }
  return fn("STRPTIME", std::move(a[0]), convert_format_literal_to_strftime(std::move(a[1])));
}
Result<ExprPtr> try_to_timestamp_any(Function& call) {
  Args& a = call.args;
  if (a.size() == 1) return try_to_timestamp(a);
  if (a.size() != 2) return nullptr;
  return cast_to(try_parsed(a), timestamp_type(false));
}
ExprPtr convert_fractional_seconds_format(ExprPtr e) {
  auto text = plain_string_text(e.get());
  if (!text) return e;
  std::string out(*text);
  // The tokens have four characters and their replacement %S.%f has five, so the search goes on at
  // + 5, just behind the text put in.
  for (std::string_view token : {"%E6S", "%E*S"})
    for (std::size_t at = out.find(token); at != std::string::npos; at = out.find(token, at + 5))
      out.replace(at, token.size(), "%S.%f");
  return str(std::move(out));
}
// DuckDB's strptime knows neither %F nor %T: shorthands are spelled out.
ExprPtr strptime_format(ExprPtr e) {
  e = convert_fractional_seconds_format(std::move(e));
  // The text is read again because the line above may have replaced the literal.
  auto text = plain_string_text(e.get());
  if (!text) return e;
  return str(normalization::functions::convert_format(*text, normalization::functions::kExpandStrftimeShorthands));
}
Result<ExprPtr> parse_timestamp(Function& call) {
  Args& a = call.args;
  if (a.size() < 2) return nullptr;
  // The format comes first in this call and second in STRPTIME, so the two change places.
  return fn("STRPTIME", std::move(a[1]), strptime_format(std::move(a[0])));
}
// BigQuery's PARSE_DATE(format, text).
Result<ExprPtr> parse_date(Function& call) {
  Args& a = call.args;
  if (a.size() != 2) return nullptr;
  return cast_to(fn("STRPTIME", std::move(a[1]), strptime_format(std::move(a[0]))), date_type());
}
Result<ExprPtr> convert_timezone_any(Function& call) {
  Args& a = call.args;
  if (a.size() == 2) return convert_timezone(a);
  if (a.size() != 3) return nullptr;
  // Three arguments are the source zone, the target zone and the time. The first AT TIME ZONE
  // reads the local time as an instant, and the second shows that instant as local time in the
  // target: 12:00 from UTC to a zone two hours ahead gives 14:00.
  ExprPtr from = at_zone(cast_to(std::move(a[2]), timestamp_type(false)), std::move(a[0]));
  return at_zone(std::move(from), std::move(a[1]));
}
Result<ExprPtr> timestamp_from_parts(Function& call) {
  // Two arguments are a date and a time, whose sum is a timestamp in DuckDB. Six are the single
  // fields, and another count keeps the call.
  if (call.args.size() == 2) return arithmetic<Kind::Add>(call.args);
  return call.args.size() == 6 ? renamed("MAKE_TIMESTAMP", call) : nullptr;
}

ExprPtr previous_day(Args& a) {
  // The subtraction of next_day turned round: from Wednesday (3) back to Monday (1) is (3 - 1 + 6)
  // % 7 + 1 = 2 days. The same weekday gives 7, so the result lies before the date in each case.
  ExprPtr back = make_paren(bin(Kind::Sub, fn("ISODOW", copy(a[0])), weekday_number(a[1])));
  back = make_paren(plus(make_paren(bin(Kind::Mod, make_paren(plus(std::move(back), 6)), num(7))), 1));
  return cast_to(bin(Kind::Sub, std::move(a[0]), days(std::move(back))), date_type());
}

// True only for a number literal that parses in full and lies from 0 up to but not including the
// bound: 59.5 is within 60, and 60 is not.
bool is_number_in(const Expression& e, double below) {
  auto text = number_literal_text(e);
  if (!text) return false;
  double v = 0;
  auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), v);
  return ec == std::errc{} && end == text->data() + text->size() && v >= 0 && v < below;
}
ExprPtr seconds_of_day(Args& a) {
  // The parts become seconds and are added to midnight, so a value beyond its usual range carries
  // over: 0 hours, 100 minutes and 0 seconds are 6000 seconds, or 01:40:00. A fourth argument is
  // in nanoseconds and is divided down to seconds.
  ExprPtr hours = make_paren(bin(Kind::Mul, std::move(a[0]), num(3600)));
  ExprPtr minutes = make_paren(bin(Kind::Mul, std::move(a[1]), num(60)));
  ExprPtr sum = bin(Kind::Add, bin(Kind::Add, std::move(hours), std::move(minutes)), std::move(a[2]));
  if (a.size() == 4) sum = bin(Kind::Add, std::move(sum), make_paren(bin(Kind::Div, std::move(a[3]), num_text("1000000000.0"))));
  ExprPtr midnight = cast_to(str("00:00:00"), time_type());
  return bin(Kind::Add, std::move(midnight),
             normalization::functions::interval(make_paren(std::move(sum)), IntervalUnit::Second));
}
Result<ExprPtr> time_from_parts(Function& call) {
  Args& a = call.args;
  // MAKE_TIME raises an error for a part out of range, so it is used only where all three are
  // literals known to fit. Columns and larger values go to seconds_of_day.
  if (a.size() == 3 && is_number_in(*a[0], 24) && is_number_in(*a[1], 60) && is_number_in(*a[2], 60))
    return renamed("MAKE_TIME", call);
  return a.size() == 3 || a.size() == 4 ? seconds_of_day(a) : nullptr;
}
// A sum or product passed as a month or day is kept together before date_from_parts takes 1 off
// it.
ExprPtr paren_arithmetic(ExprPtr x) {
  const Kind k = x->kind();
  return k == Kind::Add || k == Kind::Sub || k == Kind::Mul || k == Kind::Div ? make_paren(std::move(x)) : std::move(x);
}
ExprPtr date_from_parts(Args& a) {
  // The date starts at 1 January, and months and days are added less one, so parts out of range
  // carry over: 2024, 13, 1 gives 2025-01-01 and 2024, 3, 0 gives 2024-02-29. Months go on before
  // days, because the days count from the start of the month reached.
  ExprPtr months = make_paren(bin(Kind::Sub, paren_arithmetic(std::move(a[1])), num(1)));
  ExprPtr day_count = make_paren(bin(Kind::Sub, paren_arithmetic(std::move(a[2])), num(1)));
  ExprPtr first = fn("MAKE_DATE", std::move(a[0]), num(1), num(1));
  ExprPtr sum = bin(Kind::Add, std::move(first), normalization::functions::interval(std::move(months), IntervalUnit::Month));
  sum = bin(Kind::Add, std::move(sum), days(std::move(day_count)));
  return cast_to(std::move(sum), date_type());
}

// A BLOB can come as its own type or as a custom type of that name. bit_shift writes the second
// form, so a shift inside another shift is recognised here.
bool is_binary_cast(const Expression& e) {
  if (e.kind() != Kind::Cast) return false;
  const DataType& t = e.as<Cast>().to;
  const auto* custom = std::get_if<DataType::Custom>(&t.v);
  return std::holds_alternative<DataType::Binary>(t.v) || std::holds_alternative<DataType::VarBinary>(t.v) ||
         std::holds_alternative<DataType::Blob>(t.v) || (custom && custom->name == "BLOB");
}
template <Kind K>
ExprPtr bit_shift(Args& a) {
  // DuckDB shifts numbers and BIT strings but not BLOBs, so bytes go through BIT and back again. A
  // number is widened to 128 bits, which leaves room for bits that would run out of a narrower
  // type.
  if (is_binary_cast(*a[0])) {
    ExprPtr bits = cast_to(std::move(a[0]), DataType{DataType::Custom{.name = "BIT"}});
    return cast_to(bin(K, std::move(bits), std::move(a[1])), DataType{DataType::Custom{.name = "BLOB"}});
  }
  return bin(K, cast_to(std::move(a[0]), DataType{DataType::Int128{}}), std::move(a[1]));
}

Result<ExprPtr> local_timestamp(Function&) { return node_of(Kind::Localtimestamp, Localtimestamp{}); }

// BASE64_ENCODE(x, w): a line feed after every w characters, none at the end.
Result<ExprPtr> base64_encode(Function& call) {
  Args& a = call.args;
  if (a.empty()) return nullptr;
  if (a.size() == 1) return fn("TO_BASE64", std::move(a[0]));
  auto width = number_literal_text(*a[1]);
  ExprPtr pattern = str("(.{" + std::string(width ? *width : "76") + "})");
  // The pattern catches a full line of characters and puts it back with a line feed behind it, and
  // 'g' repeats this over the whole text. If the length is a multiple of the width, a line feed
  // lands at the end as well, which RTRIM takes off: width 4 over eight characters gives two
  // lines.
  ExprPtr line_break = bin(Kind::Concat, str("\\1"), fn("CHR", num(10)));
  ExprPtr broken = fn("REGEXP_REPLACE", fn("TO_BASE64", std::move(a[0])), std::move(pattern), std::move(line_break), str("g"));
  return fn("RTRIM", std::move(broken), fn("CHR", num(10)));
}

Result<ExprPtr> minhash_combine(Function& call) {
  // Sketches are merged by position. WITH ORDINALITY numbers the hashes in each state, and a
  // position stands for a seed, so the smallest hash at a position is the one a single sketch over
  // all the values would hold.
  static const SqlTemplate kCombine(
      "SELECT JSON_OBJECT('state', LIST(min_h ORDER BY idx NULLS FIRST), 'type', 'minhash', 'version', 1) FROM "
      "(SELECT pos AS idx, MIN(val) AS min_h FROM UNNEST(LIST(\"{0}\")) AS _(sig) JOIN UNNEST(CAST(sig -> '$.state' "
      "AS UBIGINT[])) WITH ORDINALITY AS t(val, pos) ON TRUE GROUP BY pos)");
  return call.args.size() == 1 ? kCombine.fill(call.args) : nullptr;
}

Result<ExprPtr> approximate_similarity(Function& call) {
  // A position counts as equal if the sketches hold a single distinct hash there, and the share of
  // equal positions is the estimate: 3 equal out of 4 gives 0.75.
  static const SqlTemplate kSimilarity(
      "SELECT CAST(SUM(CASE WHEN num_distinct = 1 THEN 1 ELSE 0 END) AS DOUBLE) / COUNT(*) FROM (SELECT pos, "
      "COUNT(DISTINCT h) AS num_distinct FROM (SELECT h, pos FROM UNNEST(LIST(\"{0}\")) AS _(sig) JOIN "
      "UNNEST(CAST(sig -> '$.state' AS UBIGINT[])) WITH ORDINALITY AS s(h, pos) ON TRUE) GROUP BY pos)");
  return call.args.size() == 1 ? kSimilarity.fill(call.args) : nullptr;
}

// These are arrays with names because rename and the other templates take the new name as a
// template argument. They are the names written out, not the keys a call is looked up by.
constexpr char kVariance[] = "VARIANCE";
constexpr char kVarPop[] = "VAR_POP";
constexpr char kJsonObject[] = "JSON_OBJECT";
// JSON_OBJECT reads keys and values in pairs.
Result<ExprPtr> object_of_pairs(Function& call) { return call.args.size() % 2 == 0 ? renamed(kJsonObject, call) : nullptr; }
constexpr char kListValue[] = "list_value";
constexpr char kFlatten[] = "FLATTEN";
constexpr char kArrayContains[] = "ARRAY_CONTAINS";
constexpr char kStrSplitRegex[] = "STR_SPLIT_REGEX";
constexpr char kIsoDow[] = "ISODOW";
constexpr char kRegexpExtract[] = "REGEXP_EXTRACT";
constexpr char kRegexpExtractAll[] = "REGEXP_EXTRACT_ALL";
constexpr char kUnhex[] = "UNHEX";
constexpr char kList[] = "list";
constexpr char kArrayLength[] = "ARRAY_LENGTH";
constexpr char kJson[] = "JSON";
// TRUNC(x, model) of a date, as PostgreSQL's DATE_TRUNC writes it; DuckDB's TRUNC cuts numbers.
Result<ExprPtr> trunc(Function& call) { return dialects::date_trunc_by_model(call.args); }

constexpr char kAnyValue[] = "ANY_VALUE";
constexpr char kEndsWith[] = "ENDS_WITH";
constexpr char kDecode[] = "DECODE";
constexpr char kRegexpMatches[] = "REGEXP_MATCHES";
constexpr char kBoolOr[] = "BOOL_OR";
constexpr char kBoolAnd[] = "BOOL_AND";
constexpr char kEpoch[] = "EPOCH";
constexpr char kStrptime[] = "STRPTIME";
constexpr char kStrftime[] = "STRFTIME";
constexpr char kSkewness[] = "SKEWNESS";
constexpr char kStrSplit[] = "STR_SPLIT";
constexpr char kChr[] = "CHR";
constexpr char kContains[] = "CONTAINS";
constexpr char kEncode[] = "ENCODE";
constexpr char kWeekOfYear[] = "WEEKOFYEAR";
constexpr char kUnnest[] = "UNNEST";
constexpr char kArgMax[] = "ARG_MAX";
constexpr char kArgMin[] = "ARG_MIN";

// Names must be in capitals, as transform_duckdb_function looks up the upper-cased name, and
// unique, as row_index keeps the first of two equal ones; otherwise the order is free. A result is
// not looked up again there, so LIST can write ARRAY_AGG while ARRAY_AGG writes list. The count in
// a row also marks which form needs rewriting: LPAD with three arguments matches no rule and
// stays.
constexpr FunctionRow kRows[] = {
    {"NVL", with<2, coalesce>},
    {"IFNULL", with<2, coalesce>},
    {"ISNULL", with<2, coalesce>},
    {"NVL2", with<3, nvl2>},
    {"IFF", with<3, iff>},
    {"DECODE", decode},
    {"DIV0", with<2, div0>},
    {"CEIL", with<2, ceil_scaled>},
    {"CEILING", ceiling},
    {"FLOOR", with<2, floor_scaled>},
    {"ROUND", round},
    {"SQUARE", with<1, square>},
    {"SKEW", rename<kSkewness>},
    {"BITOR", with<2, bit_op<Kind::BitwiseOr>>},
    {"BITAND", with<2, bit_op<Kind::BitwiseAnd>>},
    {"BITXOR", with<2, bitxor>},
    {"BITNOT", with<1, bitnot>},
    {"BOOLAND", with<2, bool_op<Kind::And>>},
    {"BOOLOR", with<2, bool_op<Kind::Or>>},
    {"BOOLNOT", with<1, boolnot>},
    {"BOOLXOR", with<2, boolxor>},
    {"LEN", with<1, len>},
    {"LPAD", with<2, lpad>},
    {"RPAD", with<2, rpad>},
    {"STUFF", stuff},
    {"STRLEFT", with<2, strleft>},
    {"UNICODECHR", rename<kChr>},
    {"CONTAINS_STRING", rename<kContains, 2>},
    {"SPACE", with<1, space>},
    {"SPLIT", rename<kStrSplit>},
    {"STRTOK", with<3, strtok>},
    {"REPLACE", with<2, replace>},
    {"TO_UTF8", rename<kEncode>},
    {"DATE", date},
    {"TIME", time_call},
    {"TO_DATE", to_date},
    {"TO_TIME", to_time},
    {"TO_CHAR", to_char},
    {"TODAY", current_date},
    {"CURDATE", current_date},
    {"GETDATE", current_timestamp},
    {"SYSDATETIME", current_timestamp},
    {"SYSDATE", sysdate},
    {"DATEADD", with<3, date_add>},
    {"TIMEADD", with<3, date_add>},
    {"WEEKISO", rename<kWeekOfYear, 1>},
    {"GET", with<2, get>},
    {"LIST", list},
    {"ARRAY", array},
    {"RANGE", with<1, range>},
    // No FLATTEN row: DuckDB's own FLATTEN joins nested lists, and as UNNEST it would
    // return rows instead of one list.
    {"EXPLODE", rename<kUnnest>},
    {"MAX_BY", rename<kArgMax>},
    {"MIN_BY", rename<kArgMin>},
    {"MAP_CAT", with<2, map_cat>},
    {"TABLE", with<1, table>},
    {"SEQ1", sequence<1>},
    {"SEQ2", sequence<2>},
    {"SEQ4", sequence<4>},
    {"SEQ8", sequence<8>},
    {"VAR_SAMP", rename<kVariance>},
    {"ARBITRARY", rename<kAnyValue>},
    {"ENDSWITH", rename<kEndsWith>},
    {"EDITDIST3", rename<kLevenshtein, 2>},
    {"FROM_UTF8", rename<kDecode>},
    {"REGEXP_LIKE", rename<kRegexpMatches>},
    {"STRING_AGG", string_agg},
    {"UUID_STRING", uuid_string},
    {"FROM_HEX", with<1, from_hex>},
    {"TO_DOUBLE", with<1, to_double>},
    {"ZEROIFNULL", with<1, zero_if_null>},
    {"NULLIFZERO", with<1, null_if_zero>},
    {"EQUAL_NULL", with<2, equal_null>},
    {"DIV0NULL", with<2, div0_null>},
    {"SAFE_DIVIDE", with<2, safe_divide>},
    {"IEEE_DIVIDE", with<2, ieee_divide>},
    {"SIGMOID", with<1, sigmoid>},
    {"RANDOMINT", with<1, random_int>},
    {"BROUND", bround},
    {"ROUNDBANKERS", bround},
    {"ZN", with<1, zero_if_null>},
    {"REGR_VALX", with<2, regr_valx>},
    {"REGR_VALY", with<2, regr_valy>},
    {"LOGICAL_OR", with<1, bool_aggregate<kBoolOr>>},
    {"BOOLOR_AGG", with<1, bool_aggregate<kBoolOr>>},
    {"LOGICAL_AND", with<1, bool_aggregate<kBoolAnd>>},
    {"BOOLAND_AGG", with<1, bool_aggregate<kBoolAnd>>},
    {"TO_BOOLEAN", with<1, to_boolean>},
    {"CHARINDEX", charindex},
    {"DATE_ADD", with<2, interval_step<Kind::Add>>},
    {"DATE_SUB", with<2, interval_step<Kind::Sub>>},
    {"DATEPART", with<2, date_part>},
    {"DATE_PART", with<2, date_part>},
    {"DATEDIFF", with<3, date_diff>},
    {"TIMEDIFF", with<3, date_diff>},
    {"DATETIME", with<6, datetime>},
    {"UNIX_DATE", with<1, unix_date>},
    {"TIMESTAMP", with<1, timestamp>},
    {"YEAROFWEEK", with<1, year_of_week>},
    {"TO_UNIXTIME", rename<kEpoch, 1>},
    {"DATE_PARSE", with_expanded_format<kStrptime>},
    {"DATE_FORMAT", with_expanded_format<kStrftime>},
    {"FORMAT_DATE", with_expanded_format<kStrftime>},
    {"TRY_TO_TIME", try_to_time},
    {"TRY_TO_DATE", try_to_date},
    {"NEXT_DAY", with<2, next_day>},
    {"LAST_DAY", last_day},
    {"TRUNC", trunc},
    {"ADD_MONTHS", with<2, add_months>},
    {"TIME_SLICE", time_slice},
    {"ARRAY_AGG", rename<kList>},
    {"LIST_VALUE", list_value},
    {"ARRAY_SIZE", rename<kArrayLength>},
    {"CARDINALITY", rename<kArrayLength>},
    {"ARRAY_SORT", array_sort},
    {"PARSE_JSON", rename<kJson>},
    {"IS_ARRAY", with<1, is_array>},
    {"CHECK_JSON", with<1, check_json>},
    {"GET_PATH", with<2, get_path>},
    {"STRUCT_PACK", struct_pack},
    {"GENERATOR", generator},
    {"ARRAYS_ZIP", arrays_zip},
    {"UNIFORM", with<3, uniform>},
    {"NORMAL", with<3, normal>},
    {"ZIPF", zipf},
    {"RANDSTR", randstr},
    {"MINHASH", minhash},
    {"OBJECT_INSERT", with<3, object_insert>},
    {"TO_TIMESTAMP", with<2, to_timestamp_ntz>},
    {"TO_TIMESTAMP_NTZ", with<2, to_timestamp_ntz>},
    {"PARSE_TIMESTAMP", parse_timestamp},
    {"PARSE_DATE", parse_date},
    {"PREVIOUS_DAY", with<2, previous_day>},
    {"TIMEFROMPARTS", time_from_parts},
    {"TIME_FROM_PARTS", time_from_parts},
    {"DATEFROMPARTS", with<3, date_from_parts>},
    {"DATE_FROM_PARTS", with<3, date_from_parts>},
    {"BITSHIFTLEFT", with<2, bit_shift<Kind::BitwiseLeftShift>>},
    {"BITSHIFTRIGHT", with<2, bit_shift<Kind::BitwiseRightShift>>},
    {"GROUP_CONCAT", group_concat},
    {"VARIANCE_POP", rename<kVarPop, 1>},
    {"APPROX_DISTINCT", approx_distinct},
    {"LEAST_IGNORE_NULLS", var_args<Kind::Least>},
    {"GREATEST_IGNORE_NULLS", var_args<Kind::Greatest>},
    {"ARRAY_UNIQUE_AGG", with<1, array_unique_agg>},
    {"JSON_EXTRACT", with<2, json_extract<Kind::JsonExtract>>},
    // Only one key: further keys are deeper steps of the path, and dropping them would
    // read another value.
    {"JSON_EXTRACT_PATH", with<2, json_extract<Kind::JsonExtract>>},
    {"JSON_EXTRACT_STRING", with<2, json_extract<Kind::JsonExtractScalar>>},
    {"JSON_EXTRACT_PATH_TEXT", with<2, json_extract<Kind::JsonExtractScalar>>},
    {"IS_NULL_VALUE", with<1, is_null_value>},
    {"TRY_PARSE_JSON", with<1, try_parse_json>},
    {"OBJECT_CONSTRUCT", object_construct},
    {"OBJECT_CONSTRUCT_KEEP_NULL", object_of_pairs},
    {"ARRAY_CONSTRUCT", rename<kListValue>},
    {"ARRAY_COMPACT", with<1, array_compact>},
    {"ARRAY_FLATTEN", rename<kFlatten, 1>},
    {"ARRAY_CONTAINS", rename<kArrayContains>},
    {"LIST_CONTAINS", rename<kArrayContains, 2>},
    {"GENERATE_SERIES", with<1, series_from_zero>},
    {"STRING_SPLIT", rename<kStrSplit>},
    {"STRTOK_TO_ARRAY", rename<kStrSplit>},
    {"REGEXP_SPLIT", rename<kStrSplitRegex>},
    {"CURRENT_DATE", current_date},
    {"GET_CURRENT_TIME", current_time},
    {"DAYOFWEEKISO", rename<kIsoDow>},
    {"DAYOFWEEK_ISO", rename<kIsoDow>},
    {"YEAROFWEEKISO", with<1, year_of_week>},
    {"UNIX_TIMESTAMP", rename<kEpoch, 1>},
    {"FROM_UNIXTIME", from_unixtime},
    {"TIMESTAMPADD", with<3, date_add>},
    {"TIMESTAMPDIFF", with<3, date_diff>},
    {"TRY_TO_TIMESTAMP", try_to_timestamp_any},
    {"CONVERT_TIMEZONE", convert_timezone_any},
    {"FROM_ISO8601_TIMESTAMP", with<1, from_iso8601_timestamp>},
    {"TIMESTAMPFROMPARTS", timestamp_from_parts},
    {"TIMESTAMP_FROM_PARTS", timestamp_from_parts},
    {"TIMESTAMP_NTZ_FROM_PARTS", with<2, arithmetic<Kind::Add>>},
    {"TIMESTAMP_LTZ_FROM_PARTS", with<6, timestamp_ltz_from_parts>},
    {"TIMESTAMP_TZ_FROM_PARTS", with<8, timestamp_tz_from_parts>},
    {"EDITDISTANCE", edit_distance_or_capped},
    {"EDIT_DISTANCE", edit_distance},
    {"REGEXP_EXTRACT", whole_match<kRegexpExtract>},
    {"REGEXP_EXTRACT_ALL", whole_match<kRegexpExtractAll>},
    {"REGEXP_REPLACE", with<2, regexp_replace>},
    {"TRY_TO_DOUBLE", with<1, try_to_double>},
    {"TRY_TO_NUMBER", with<1, try_to_double>},
    {"TRY_TO_NUMERIC", with<1, try_to_double>},
    {"TRY_TO_DECIMAL", with<1, try_to_double>},
    {"TRY_TO_BOOLEAN", with<1, try_to_boolean>},
    {"BITMAP_BIT_POSITION", with<1, bitmap_bit_position>},
    {"BASE64_ENCODE", base64_encode},
    {"BASE64_DECODE_STRING", with_some<base64_decode_string>},
    {"BASE64_DECODE_BINARY", with_some<base64_decode_binary>},
    {"HEX_DECODE_BINARY", rename<kUnhex>},
    {"CURRENT_LOCALTIMESTAMP", local_timestamp},
    {"MINHASH_COMBINE", minhash_combine},
    {"APPROXIMATE_SIMILARITY", approximate_similarity},
};

}  // namespace

// row_index is built from these rows once and kept for the life of the process with their names as
// views, so the table has to have static storage.
std::span<const FunctionRow> duckdb_function_rows() { return kRows; }

}  // namespace trelvane::duckdb
