// SQLite's integers are 64 bits wide where PostgreSQL and DuckDB type a small literal as a
// 32-bit INT; MySQL computes bits as unsigned 64-bit numbers where the others sign them.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/compound_builders.h"
#include "core/dialect_families.h"
#include "core/kind_set.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "dialects/transform_notes.h"
#include "normalization/numeric_class.h"
#include "normalization/operators/operator_builders.h"

namespace trelvane::normalization::operators {

using namespace ast;

namespace {

DataType bigint_type() { return DataType{DataType::BigInt{}}; }

// An operand written beside an operator keeps its own grouping: the operators' precedences
// differ between dialects (T-SQL's & binds as + does).
ExprPtr grouped(ExprPtr x) {
  return x->try_as<BinaryOp>() || x->try_as<UnaryOp>() ? make_paren(std::move(x)) : std::move(x);
}

// The digits of an unsigned integer literal.
std::optional<std::string_view> literal_digits(const Expression* e) {
  const auto text = e ? number_literal_text(*without_parens(e)) : std::nullopt;
  if (!text || text->empty() || text->find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  return text;
}
bool integer_literal(const ExprPtr& e) { return literal_digits(e.get()).has_value(); }
// The value of a literal PostgreSQL and DuckDB type as a 32-bit INT, negated or not; a longer
// one is a BIGINT already.
std::optional<std::int64_t> int_literal(const ExprPtr& e) {
  const Expression* x = e ? without_parens(e.get()) : nullptr;
  const bool negated = x && x->kind() == Kind::Neg;
  if (negated) x = x->as<UnaryOp>().this_.get();
  const auto digits = literal_digits(x);
  if (!digits || digits->size() > 10) return std::nullopt;
  const auto value = static_cast<std::int64_t>(std::stoull(std::string(*digits)));
  if (value > 2147483647) return std::nullopt;
  return negated ? -value : value;
}

// Whether a sum, difference or product of two such values leaves the 32 bits.
bool leaves_int(Kind kind, std::int64_t a, std::int64_t b) {
  const std::int64_t exact = kind == Kind::Add ? a + b : kind == Kind::Sub ? a - b : a * b;
  return exact < -2147483648LL || exact > 2147483647LL;
}

constexpr KindSet kShifts{Kind::BitwiseLeftShift, Kind::BitwiseRightShift};

constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::uint64_t kInt32Max = 2147483647;

// The value of an integer literal that fits 64 unsigned bits.
std::optional<std::uint64_t> literal_value(const Expression* e) {
  const auto digits = literal_digits(e);
  std::uint64_t value = 0;
  if (!digits || std::from_chars(digits->data(), digits->data() + digits->size(), value).ec != std::errc{})
    return std::nullopt;
  return value;
}

constexpr KindSet kBitwiseOperators{Kind::BitwiseAnd, Kind::BitwiseOr, Kind::BitwiseXor, Kind::BitwiseLeftShift,
                                    Kind::BitwiseRightShift};

const Expression* bits_operand(const Expression* e, bool left) {
  return left ? e->as<BinaryOp>().left.get() : e->as<BinaryOp>().right.get();
}

// The MySQL family's value of such a tree: every operand is taken as an unsigned 64-bit
// number (a negative one wraps), and a shift by 64 or more is 0.
std::optional<std::uint64_t> unsigned_bits_value(const Expression* e) {
  e = e ? without_parens(e) : nullptr;
  if (!e) return std::nullopt;
  if (e->kind() == Kind::Neg) {
    const auto v = literal_value(without_parens(e->as<UnaryOp>().this_.get()));
    if (!v || *v > static_cast<std::uint64_t>(kInt64Max)) return std::nullopt;
    return std::uint64_t{0} - *v;
  }
  if (e->kind() == Kind::BitwiseNot) {
    const auto v = unsigned_bits_value(e->as<UnaryOp>().this_.get());
    return v ? std::optional(~*v) : std::nullopt;
  }
  if (!kBitwiseOperators.contains(e->kind())) return literal_value(e);
  const auto a = unsigned_bits_value(bits_operand(e, true)), b = unsigned_bits_value(bits_operand(e, false));
  if (!a || !b) return std::nullopt;
  switch (e->kind()) {
    case Kind::BitwiseAnd: return *a & *b;
    case Kind::BitwiseOr: return *a | *b;
    case Kind::BitwiseXor: return *a ^ *b;
    case Kind::BitwiseLeftShift: return *b >= 64 ? 0 : *a << *b;
    default: return *b >= 64 ? 0 : *a >> *b;
  }
}

// The same tree computed by a target whose integers are signed 64-bit numbers; nothing where
// a literal is past their range or a shift's count outside 0 to 63, which targets treat apart.
std::optional<std::int64_t> signed_bits_value(const Expression* e) {
  e = e ? without_parens(e) : nullptr;
  if (!e) return std::nullopt;
  if (e->kind() == Kind::Neg) {
    const auto v = signed_bits_value(e->as<UnaryOp>().this_.get());
    return v && without_parens(e->as<UnaryOp>().this_.get())->kind() == Kind::Literal ? std::optional(-*v) : std::nullopt;
  }
  if (e->kind() == Kind::BitwiseNot) {
    const auto v = signed_bits_value(e->as<UnaryOp>().this_.get());
    return v ? std::optional(~*v) : std::nullopt;
  }
  if (!kBitwiseOperators.contains(e->kind())) {
    const auto v = literal_value(e);
    if (!v || *v > static_cast<std::uint64_t>(kInt64Max)) return std::nullopt;
    return static_cast<std::int64_t>(*v);
  }
  const auto a = signed_bits_value(bits_operand(e, true)), b = signed_bits_value(bits_operand(e, false));
  if (!a || !b) return std::nullopt;
  if (kShifts.contains(e->kind()) && (*b < 0 || *b > 63)) return std::nullopt;
  switch (e->kind()) {
    case Kind::BitwiseAnd: return *a & *b;
    case Kind::BitwiseOr: return *a | *b;
    case Kind::BitwiseXor: return *a ^ *b;
    case Kind::BitwiseLeftShift: return static_cast<std::int64_t>(static_cast<std::uint64_t>(*a) << *b);
    default: return *a >> *b;
  }
}

// Whether the target computes the MySQL family's value of the tree: a value below 2^63 that
// both give; a left shift past 31 bits is kept only where no target may narrow it to an INT.
bool same_bits_value(const Expression* e, std::uint64_t unsigned_value) {
  const auto signed_value = signed_bits_value(e);
  if (!signed_value || *signed_value < 0 || static_cast<std::uint64_t>(*signed_value) != unsigned_value) return false;
  return without_parens(e)->kind() != Kind::BitwiseLeftShift || unsigned_value <= kInt32Max;
}

// A value of literals both give alike below 2^63, an AND with such a value, an OR or XOR of
// values known so, and one shifted right by fewer than 64 places.
bool known_non_negative(const Expression* e) {
  if (const auto v = unsigned_bits_value(e)) return same_bits_value(e, *v);
  e = e ? without_parens(e) : nullptr;
  if (!e || !kBitwiseOperators.contains(e->kind()) || e->kind() == Kind::BitwiseLeftShift) return false;
  const bool left = known_non_negative(bits_operand(e, true));
  if (e->kind() == Kind::BitwiseRightShift) {
    const auto count = unsigned_bits_value(bits_operand(e, false));
    return left && count && *count < 64;
  }
  const bool right = known_non_negative(bits_operand(e, false));
  return e->kind() == Kind::BitwiseAnd ? left || right : left && right;
}

// Whether the target's signed result of an operator over values of unknown sign may differ:
// a result known non-negative never passes 2^63 nor shifts a sign in.
bool unknown_bits_may_differ(const Expression& e) { return !known_non_negative(&e); }

// Targets that read a literal past 2^63 as that exact number.
constexpr DialectSet kWideLiteralTargets{DialectType::PostgreSQL, DialectType::DuckDB, DialectType::Oracle,
                                         DialectType::Snowflake, DialectType::TSQL, DialectType::Materialize,
                                         DialectType::ClickHouse};

}  // namespace

bool literals_as_bigint(ExprPtr& node) {
  auto& op = node->as<BinaryOp>();
  // A shift's width is its left operand's; a sum or product of two literals is computed in
  // the wider of their types.
  const auto left = int_literal(op.left);
  if (!left) return false;
  const auto right = kShifts.contains(node->kind()) ? std::nullopt : int_literal(op.right);
  if (kShifts.contains(node->kind()) || (right && leaves_int(node->kind(), *left, *right)))
    op.left = make_cast(std::move(op.left), bigint_type());
  return false;
}

namespace {

// A whole number literal, negated or not, or one a shift of literals was folded to ("-8"): its
// operands are folded first, so nothing deeper is read.
std::optional<std::int64_t> folded_integer(const Expression* e) {
  e = e ? without_parens(e) : nullptr;
  const bool negated = e && e->kind() == Kind::Neg;
  if (negated) e = without_parens(e->as<UnaryOp>().this_.get());
  const auto text = e ? number_literal_text(*e) : std::nullopt;
  std::int64_t value = 0;
  if (!text || text->empty() || std::from_chars(text->data(), text->data() + text->size(), value).ec != std::errc{} ||
      text->find_first_not_of("-0123456789") != std::string_view::npos)
    return std::nullopt;
  if (negated && value == std::numeric_limits<std::int64_t>::min()) return std::nullopt;
  return negated ? -value : value;
}

}  // namespace

namespace {

// How a dialect takes a shift's count: PostgreSQL and Spark mask it to the operand's width (an
// INT's 1 << 62 is 1 << 30), SQLite shifts the other way for a negative count and loses every
// bit past 64, the MySQL family's unsigned bits are 0 past 63 (read back through a signed cast),
// BigQuery fails a negative count, gives 0 past 63 and shifts zeros in from the left, DuckDB
// fails a left shift of a negative number or past the width or the sign bit (a 0 aside, by a
// count not negative) and gives 0 for such a right shift.
enum class ShiftCounts { Masked, Reversed, Zeroed, Bounded, Checked };
struct ShiftRule {
  DialectSet dialects;
  ShiftCounts counts;
  bool int_literals;  // a literal that fits 32 bits is a 32-bit INT
};
constexpr ShiftRule kShiftRules[] = {
    {DialectSet{DialectType::PostgreSQL, DialectType::Spark, DialectType::Databricks}, ShiftCounts::Masked, true},
    {DialectSet{DialectType::SQLite}, ShiftCounts::Reversed, false},
    {DialectSet{DialectType::MySQL, DialectType::SingleStore, DialectType::TiDB}, ShiftCounts::Zeroed, false},
    {DialectSet{DialectType::BigQuery}, ShiftCounts::Bounded, false},
    {DialectSet{DialectType::DuckDB}, ShiftCounts::Checked, true},
};

bool same_rule(const ShiftRule& a, const ShiftRule& b) {
  return a.counts == b.counts && a.int_literals == b.int_literals;
}

const ShiftRule* shift_rule(DialectType d) {
  for (const ShiftRule& rule : kShiftRules)
    if (rule.dialects.contains(d)) return &rule;
  return nullptr;
}

int width_of(const ShiftRule& rule, std::int64_t a) {
  return rule.int_literals && a >= -2147483648LL && a <= 2147483647LL ? 32 : 64;
}
// The count every width of the dialect's integers takes alike.
std::int64_t narrowest_width(const ShiftRule& rule) { return rule.int_literals ? 32 : 64; }

std::int64_t shifted_left(std::int64_t a, std::int64_t n, int width) {
  if (n >= width) return 0;
  const auto bits = static_cast<std::uint64_t>(a) << n;
  return width == 32 ? static_cast<std::int32_t>(static_cast<std::uint32_t>(bits)) : static_cast<std::int64_t>(bits);
}
std::int64_t shifted_right(std::int64_t a, std::int64_t n) { return n >= 64 ? (a < 0 ? -1 : 0) : a >> n; }

// The dialect's value of a << c (or a >> c); nothing where it fails.
std::optional<std::int64_t> shift_value(const ShiftRule& rule, bool left, std::int64_t a, std::int64_t c) {
  const int width = width_of(rule, a);
  switch (rule.counts) {
    case ShiftCounts::Masked: {
      const std::int64_t n = c & (width - 1);
      return left ? shifted_left(a, n, width) : shifted_right(a, n);
    }
    case ShiftCounts::Reversed:
      if (c < 0) left = !left, c = c <= -64 ? 64 : -c;
      return left ? shifted_left(a, c, 64) : shifted_right(a, c);
    case ShiftCounts::Zeroed: {
      // The signed cast gives no negative number's right shift back.
      if (!left && a < 0) return std::nullopt;
      if (c < 0 || c >= 64) return 0;
      const auto bits = static_cast<std::uint64_t>(a);
      return static_cast<std::int64_t>(left ? bits << c : bits >> c);
    }
    case ShiftCounts::Bounded:
      if (c < 0) return std::nullopt;
      if (c >= 64) return 0;
      return static_cast<std::int64_t>(left ? static_cast<std::uint64_t>(a) << c : static_cast<std::uint64_t>(a) >> c);
    case ShiftCounts::Checked:
      if (!left) return c < 0 || c >= width ? 0 : a >> c;
      if (c >= 0 && a == 0) return 0;
      if (a < 0 || c < 0 || c >= width || (a >> (width - 1 - c)) != 0) return std::nullopt;
      return a << c;
  }
  return std::nullopt;
}

constexpr std::int64_t kCountLimit = 2147483647;
constexpr KindSet kCountArithmetic{Kind::Add, Kind::Sub, Kind::Mul};

// A count of literals, summed, subtracted or multiplied (1 << 2 + 1), within 32 bits; a
// deeper sum than any written count is left unknown rather than walked.
std::optional<std::int64_t> count_value(const Expression* e, int depth = 0) {
  e = e ? without_parens(e) : nullptr;
  if (!e || depth > 32) return std::nullopt;
  if (!kCountArithmetic.contains(e->kind())) {
    const auto v = folded_integer(e);
    return v && *v >= -kCountLimit && *v <= kCountLimit ? v : std::nullopt;
  }
  const auto a = count_value(e->as<BinaryOp>().left.get(), depth + 1);
  const auto b = count_value(e->as<BinaryOp>().right.get(), depth + 1);
  if (!a || !b) return std::nullopt;
  const std::int64_t v = e->kind() == Kind::Add ? *a + *b : e->kind() == Kind::Sub ? *a - *b : *a * *b;
  return v >= -kCountLimit && v <= kCountLimit ? std::optional(v) : std::nullopt;
}

// A shift of literals: the source's value where the target's differs.
bool literal_shift_for_target(ExprPtr& node, const ShiftRule& source, const ShiftRule& target, std::int64_t a,
                              std::int64_t c) {
  const bool left = node->kind() == Kind::BitwiseLeftShift;
  const auto value = shift_value(source, left, a, c);
  if (!value) {
    dialects::note_unsupported("a shift the source fails, past its operand's width or sign bit,");
    return false;
  }
  if (shift_value(target, left, a, c) == value) return false;
  node = make_number_literal(*value);
  return true;
}

}  // namespace

namespace {

// Whether the source's operands are all 64 bits wide where the target's may be an INT.
bool widened(const ShiftRule& source, const ShiftRule& target) {
  return narrowest_width(source) == 64 && target.int_literals;
}

// A shift of an operand of unknown sign by a count within its width, as the target computes
// it: an operand the target may take as an INT is made a BIGINT where bits pass 32; DuckDB
// fails any left shift of a negative number, which a product by a power of two gives (and
// fails as DuckDB's shift does where the bits pass the width); BigQuery shifts zeros in from
// the left where the others keep the sign.
void unknown_operand_shift(ExprPtr& node, const ShiftRule& source, const ShiftRule& target, std::int64_t count) {
  auto& op = node->as<BinaryOp>();
  const bool left = node->kind() == Kind::BitwiseLeftShift;
  if (widened(source, target) && (left ? count > 0 : count >= 32))
    op.left = make_cast(std::move(op.left), bigint_type());
  if (!left) {
    if ((source.counts == ShiftCounts::Bounded) != (target.counts == ShiftCounts::Bounded))
      dialects::note_unsupported("a right shift of a number that may be negative");
    return;
  }
  if (target.counts != ShiftCounts::Checked) return;
  // A source with 32-bit literals shifts a bit into an INT's sign where the product widens.
  if (count >= narrowest_width(source) - 1) {
    dialects::note_unsupported("a shift of a number that may be negative into its sign bit");
    return;
  }
  node = make_binary(Kind::Mul, grouped(std::move(op.left)), make_number_literal(std::int64_t{1} << count));
}

}  // namespace

bool shift_count_for_target(ExprPtr& node, DialectType source_dialect, DialectType target_dialect) {
  const ShiftRule* source = shift_rule(source_dialect);
  const ShiftRule* target = shift_rule(target_dialect);
  // The MySQL family's own shifts go through its unsigned bits.
  if (!source || !target || same_rule(*source, *target) || source->counts == ShiftCounts::Zeroed) return false;
  auto& op = node->as<BinaryOp>();
  const auto count = count_value(op.right.get());
  if (!count) {
    dialects::note_unsupported("a shift by a count that may pass its operand's width");
    return false;
  }
  if (const auto a = folded_integer(op.left.get())) return literal_shift_for_target(node, *source, *target, *a, *count);
  const std::int64_t agreed =
      widened(*source, *target) ? 64 : std::min(narrowest_width(*source), narrowest_width(*target));
  if (*count >= 0 && *count < agreed) {
    unknown_operand_shift(node, *source, *target, *count);
    return false;
  }
  // SQLite's negative count is a shift the other way.
  if (source->counts == ShiftCounts::Reversed && *count < 0 && -*count < agreed) {
    const Kind other = node->kind() == Kind::BitwiseLeftShift ? Kind::BitwiseRightShift : Kind::BitwiseLeftShift;
    node = make_binary(other, std::move(op.left), make_number_literal(-*count));
    return false;
  }
  dialects::note_unsupported("a shift by a count past its operand's width");
  return false;
}

bool bits_as_signed(ExprPtr& node) {
  if (node->kind() == Kind::BitwiseRightShift && !integer_literal(node->as<BinaryOp>().left)) {
    // MySQL shifts the sign bit in as a zero: no cast gives a negative number's shift back.
    dialects::note_unsupported("a right shift of a number that may be negative");
    return false;
  }
  node = make_cast(std::move(node), bigint_type());
  return true;
}

namespace {

// A UBIGINT cast, or bits of one (down a chain of any depth).
bool is_unsigned_bits(const Expression& e) {
  const Expression* x = &e;
  while (x && (x->kind() == Kind::BitwiseNot || kBitwiseOperators.contains(x->kind())))
    x = x->kind() == Kind::BitwiseNot ? x->as<UnaryOp>().this_.get() : x->as<BinaryOp>().left.get();
  return x && x->kind() == Kind::Cast && std::holds_alternative<DataType::UInt64>(x->as<Cast>().to.v);
}

// x as the UBIGINT of its 64 bits: CAST((CAST(x AS INT128) + 2^64) % 2^64 AS UBIGINT).
void as_unsigned_bits(ExprPtr& x) {
  if (!x || is_unsigned_bits(*x)) return;
  ExprPtr sum = make_binary(Kind::Add, make_cast(std::move(x), DataType{DataType::Int128{}}),
                            make_number_text("18446744073709551616"));
  x = make_cast(make_binary(Kind::Mod, make_paren(std::move(sum)), make_number_text("18446744073709551616")),
                DataType{DataType::UInt64{}});
}

// DuckDB's operators keep a UBIGINT unsigned: the operands as their unsigned bits (a shift's
// count as it is).
void unsigned_operands(Expression& e) {
  if (e.kind() == Kind::BitwiseNot) return as_unsigned_bits(e.as<UnaryOp>().this_);
  auto& op = e.as<BinaryOp>();
  as_unsigned_bits(op.left);
  if (!kShifts.contains(e.kind())) as_unsigned_bits(op.right);
}

}  // namespace

bool unsigned_bits_for_signed_target(ExprPtr& node, DialectType target) {
  const auto value = unsigned_bits_value(node.get());
  if (value && same_bits_value(node.get(), *value)) return false;
  if (value && (*value <= static_cast<std::uint64_t>(kInt64Max) || kWideLiteralTargets.contains(target))) {
    node = make_number_text(std::to_string(*value));
    return true;
  }
  if (!value && target == DialectType::DuckDB) {
    if (unknown_bits_may_differ(*node)) unsigned_operands(*node);
    return false;
  }
  if (value || unknown_bits_may_differ(*node))
    dialects::note_unsupported("a bitwise result the MySQL family computes as an unsigned 64-bit number");
  return false;
}

namespace {

constexpr KindSet kBitAggregates{Kind::BitwiseAndAgg, Kind::BitwiseOrAgg, Kind::BitwiseXorAgg};
constexpr std::string_view kTwoToThe64 = "18446744073709551616";
// Targets whose sum of a BIGINT and 2^64 is exact (PostgreSQL's NUMERIC, DuckDB's HUGEINT).
constexpr DialectSet kWideSumTargets{DialectType::PostgreSQL, DialectType::DuckDB};

ExprPtr coalesce_of(ExprPtr value, ExprPtr otherwise) {
  VarArgFunc coalesce;
  coalesce.expressions.push_back(std::move(value));
  coalesce.expressions.push_back(std::move(otherwise));
  return make_node(Kind::Coalesce, std::move(coalesce));
}

// Where the aggregate stands in COALESCE((agg + 2^64) % 2^64, d).
ExprPtr* unsigned_aggregate_slot(Expression& e) {
  if (e.kind() != Kind::Coalesce || e.as<VarArgFunc>().expressions.size() != 2) return nullptr;
  Expression* mod = e.as<VarArgFunc>().expressions.front().get();
  if (!mod || mod->kind() != Kind::Mod || !is_number_text(mod->as<BinaryOp>().right.get(), kTwoToThe64)) return nullptr;
  Expression* sum = mod->as<BinaryOp>().left.get();
  if (sum && sum->kind() == Kind::Paren) sum = sum->as<Paren>().this_.get();
  if (!sum || sum->kind() != Kind::Add || !is_number_text(sum->as<BinaryOp>().right.get(), kTwoToThe64)) return nullptr;
  ExprPtr& aggregate = sum->as<BinaryOp>().left;
  return aggregate && kBitAggregates.contains(aggregate->kind()) ? &aggregate : nullptr;
}

}  // namespace

bool unsigned_bit_aggregate_for_signed_target(ExprPtr& node, DialectType target, bool rewritten_later) {
  if (!kWideSumTargets.contains(target) || rewritten_later) {
    dialects::note_unsupported("a bitwise aggregate the MySQL family computes as an unsigned 64-bit number");
    return false;
  }
  // Over no rows (or only NULLs) the family's AND is every bit set, its OR and XOR 0.
  const bool every_bit = node->kind() == Kind::BitwiseAndAgg;
  ExprPtr sum = make_paren(make_binary(Kind::Add, std::move(node), make_number_text(std::string(kTwoToThe64))));
  ExprPtr wrapped = make_binary(Kind::Mod, std::move(sum), make_number_text(std::string(kTwoToThe64)));
  node = coalesce_of(std::move(wrapped), make_number_text(every_bit ? "18446744073709551615" : "0"));
  return true;
}

bool window_inside_unsigned_bit_aggregate(ExprPtr& node) {
  ExprPtr& call = node->as<WindowFunction>().this_;
  ExprPtr* slot = call ? unsigned_aggregate_slot(*call) : nullptr;
  if (!slot) return false;
  ExprPtr wrapper = std::move(call);
  call = std::move(*slot);
  *slot = std::move(node);
  node = std::move(wrapper);
  return true;
}

namespace {

// The COUNT of the values the aggregate reads: its filter too.
ExprPtr count_of_values(const AggFunc& aggregate) {
  CountFunc count;
  count.this_ = copy_node(*aggregate.this_);
  if (aggregate.filter) count.filter = copy_node(*aggregate.filter);
  return make_node(Kind::Count, std::move(count));
}

bool is_zero(const Expression* e) { return is_number_text(e, "0"); }

// The parts of CASE WHEN COUNT(x) > 0 THEN CAST(agg AS BIGINT) END: the count and the aggregate.
std::pair<ExprPtr*, ExprPtr*> signed_aggregate_parts(Expression& e) {
  if (e.kind() != Kind::Case || e.as<Case>().whens.size() != 1 || e.as<Case>().else_) return {};
  auto& [test, value] = e.as<Case>().whens.front();
  if (!test || test->kind() != Kind::Gt || !is_zero(test->as<BinaryOp>().right.get())) return {};
  ExprPtr& count = test->as<BinaryOp>().left;
  if (!count || count->kind() != Kind::Count || !value || value->kind() != Kind::Cast) return {};
  ExprPtr& aggregate = value->as<Cast>().this_;
  if (!aggregate || !kBitAggregates.contains(aggregate->kind())) return {};
  return {&count, &aggregate};
}

}  // namespace

bool signed_bit_aggregate_for_mysql(ExprPtr& node) {
  auto& aggregate = node->as<AggFunc>();
  if (!aggregate.this_) return false;
  ExprPtr count = count_of_values(aggregate);
  CaseBranches branches;
  branches.emplace_back(make_binary(Kind::Gt, std::move(count), make_number_text("0")),
                        make_cast(std::move(node), bigint_type()));
  node = make_case(std::move(branches), nullptr);
  return true;
}

bool window_inside_signed_bit_aggregate(ExprPtr& node) {
  ExprPtr& call = node->as<WindowFunction>().this_;
  const auto [count, aggregate] = call ? signed_aggregate_parts(*call) : std::pair<ExprPtr*, ExprPtr*>{};
  if (!count) return false;
  ExprPtr wrapper = std::move(call);
  ExprPtr counted = copy_node(*node);
  counted->as<WindowFunction>().this_ = std::move(*count);
  call = std::move(*aggregate);
  *count = std::move(counted);
  *aggregate = std::move(node);
  node = std::move(wrapper);
  return true;
}

namespace {

struct BitCall {
  DialectSet sources;
  std::string_view name;
  Kind kind;
  bool noted_shift;
};

constexpr DialectSet kSnowflake{DialectType::Snowflake};
constexpr DialectSet kTrinoCalls{DialectType::Trino, DialectType::Presto, DialectType::Athena, DialectType::Dune};

// The Trino family's shifts keep the value's own width and its right shift fills with zeros:
// they stay calls.
constexpr BitCall kBitCalls[] = {
    {DialectSet{DialectType::Snowflake, DialectType::Oracle}, "BITAND", Kind::BitwiseAnd, false},
    {kSnowflake, "BITOR", Kind::BitwiseOr, false},
    {kSnowflake, "BITXOR", Kind::BitwiseXor, false},
    {kSnowflake, "BITNOT", Kind::BitwiseNot, false},
    {kSnowflake, "BITSHIFTLEFT", Kind::BitwiseLeftShift, true},
    {kSnowflake, "BITSHIFTRIGHT", Kind::BitwiseRightShift, true},
    {kTrinoCalls, "BITWISE_AND", Kind::BitwiseAnd, false},
    {kTrinoCalls, "BITWISE_OR", Kind::BitwiseOr, false},
    {kTrinoCalls, "BITWISE_XOR", Kind::BitwiseXor, false},
    {kTrinoCalls, "BITWISE_NOT", Kind::BitwiseNot, false},
};

// Oracle's BITAND takes NUMBERs: a SIGN of a decimal (or the form it took already) or a SUM of
// such is a whole number of a decimal type, which the targets' bit operators take as an
// integer only. A column keeps the type of its NUMBER; a NULLIF takes the type of both its
// operands (NULLIF(BITAND(id, 1), SIGN(n)) is PostgreSQL's NUMERIC).
bool keeps_an_integer(const Expression& e) {
  const Expression& v = *without_parens(&e);
  if (v.kind() == Kind::NullIf)
    return keeps_an_integer(*v.as<BinaryFunc>().this_) && keeps_an_integer(*v.as<BinaryFunc>().expression);
  if (is_function_named(v, "NULLIF") && v.as<Function>().args.size() == 2)
    return keeps_an_integer(*v.as<Function>().args[0]) && keeps_an_integer(*v.as<Function>().args[1]);
  return v.kind() == Kind::Column || numeric_class_of(v) == NumericClass::Integer;
}
ExprPtr bit_operand(ExprPtr x, DialectType source) {
  if (source != DialectType::Oracle || keeps_an_integer(*x)) return grouped(std::move(x));
  return make_cast(std::move(x), DataType{DataType::BigInt{}});
}

}  // namespace

bool bit_calls_as_operators(ExprPtr& node, DialectType source) {
  if (node->kind() != Kind::Function || !node->as<Function>().qualified_name.empty()) return false;
  auto& args = node->as<Function>().args;
  for (const BitCall& call : kBitCalls) {
    const std::size_t arity = call.kind == Kind::BitwiseNot ? 1 : 2;
    if (!call.sources.contains(source) || args.size() != arity || !is_function_named(*node, call.name)) continue;
    if (call.noted_shift) dialects::note_unsupported("a Snowflake bit shift, which it computes in 128 bits,");
    if (arity == 1) {
      UnaryOp op;
      op.this_ = grouped(std::move(args[0]));
      node = make_node(Kind::BitwiseNot, std::move(op));
    } else {
      node = make_binary(call.kind, bit_operand(std::move(args[0]), source), bit_operand(std::move(args[1]), source));
    }
    return false;
  }
  return false;
}

}  // namespace trelvane::normalization::operators
