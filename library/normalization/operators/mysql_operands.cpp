// MySQL and SQLite read a truth value as the number 1 or 0 and MySQL a text as a number or a
// date wherever the operator asks for one; PostgreSQL and DuckDB take neither, so the operand
// is cast to what the source read it as.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/compound_builders.h"
#include "core/kind_set.h"
#include "core/node_builders.h"
#include "core/node_classification.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "dialects/transform_notes.h"
#include "normalization/numeric_class.h"
#include "normalization/operators/operator_builders.h"
#include "traversal/children.h"

namespace trelvane::normalization::operators {

using namespace ast;

namespace {

constexpr KindSet kTruthValued{
    Kind::Eq,         Kind::Neq,        Kind::Lt,     Kind::Lte,    Kind::Gt,         Kind::Gte,      Kind::NullSafeEq,
    Kind::NullSafeNeq, Kind::And,       Kind::Or,     Kind::Xor,    Kind::Not,        Kind::Like,     Kind::ILike,
    Kind::In,         Kind::Between,    Kind::IsNull, Kind::IsTrue, Kind::IsFalse,    Kind::Is,       Kind::RegexpLike,
    Kind::Glob,       Kind::SimilarTo,  Kind::RegexpILike, Kind::Exists, Kind::Boolean,
};
constexpr KindSet kArithmetic{Kind::Add, Kind::Sub, Kind::Mul, Kind::Div, Kind::Mod};

bool truth_valued(const Expression& e) { return kTruthValued.contains(without_parens(&e)->kind()); }

void cast_truth_value(ExprPtr& operand) {
  if (operand && truth_valued(*operand)) operand = make_cast(std::move(operand), integer_type());
}

// A date text, YYYY-MM-DD alone: a DATE; with a time after it, a TIMESTAMP.
DataType date_text_type(std::string_view text) {
  return text.size() == 10 ? DataType{DataType::Date{}} : DataType{DataType::Timestamp{}};
}

// A decimal number, blanks around it: the texts a cast to DOUBLE reads as MySQL does.
bool reads_as_number(std::string_view text) {
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return false;
  if (text[i] == '+' || text[i] == '-') ++i;
  std::size_t digits = 0;
  auto run = [&] {
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) ++digits;
  };
  run();
  if (i < text.size() && text[i] == '.') ++i, run();
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    digits = 0;
    run();
    if (digits == 0) return false;
  }
  return text.find_first_not_of(' ', i) == std::string_view::npos;
}

bool number_valued(const Expression& e) { return numeric_class_of(e) != NumericClass::Unknown; }

// Arithmetic is a number in MySQL whatever its operands' types.
bool mysql_number_valued(const Expression& e) {
  const Expression* inner = without_parens(&e);
  return kArithmetic.contains(inner->kind()) || inner->kind() == Kind::Neg || number_valued(*inner);
}

}  // namespace

bool compared_truth_values_as_numbers(ExprPtr& node) {
  auto& op = node->as<BinaryOp>();
  if (!op.left || !op.right) return false;
  if (number_valued(*op.right)) cast_truth_value(op.left);
  if (number_valued(*op.left)) cast_truth_value(op.right);
  return false;
}

namespace {

// A text's digits, a sign and blanks around them, as MySQL's BIGINT; digits with a point as a
// DECIMAL of just their places, whose text is the literal's own (the COALESCE of a NULL text
// column gives it); another number exactly.
DataType exact_number_type(std::string_view text) {
  const std::size_t start = text.find_first_not_of(' '), end = text.find_last_not_of(' ');
  if (start == std::string_view::npos) return DataType{DataType::Decimal{65, 30}};
  std::string_view digits = text.substr(start, end - start + 1);
  if (digits.starts_with('-') || digits.starts_with('+')) digits.remove_prefix(1);
  const bool integer =
      !digits.empty() && digits.size() <= 18 && digits.find_first_not_of("0123456789") == std::string_view::npos;
  if (integer) return DataType{DataType::BigInt{}};
  const std::size_t point = digits.find('.');
  const std::string_view whole = digits.substr(0, point);
  const std::string_view places = point == std::string_view::npos ? std::string_view{} : digits.substr(point + 1);
  const bool plain = point != std::string_view::npos && whole.find_first_not_of("0123456789") == std::string_view::npos &&
                     places.find_first_not_of("0123456789") == std::string_view::npos && whole.size() + places.size() > 0;
  const std::size_t significant = whole.size() - std::min(whole.find_first_not_of('0'), whole.size());
  if (!plain || places.size() > 30 || significant + places.size() > 65) return DataType{DataType::Decimal{65, 30}};
  return DataType{DataType::Decimal{static_cast<std::uint32_t>(std::max<std::size_t>(significant + places.size(), 1)),
                                    static_cast<std::uint32_t>(places.size())}};
}

// A text literal read as the number beside it: MySQL's as a DOUBLE (noted where the target's
// cast fails on a text that is no number), the others' as the number's own type, which
// SQLite's NUMERIC cast reads (noted for a text that is no number, which they refuse or read
// as NULL where SQLite's cast gives 0).
void text_as_number(ExprPtr& operand, TextComparison reading) {
  const auto text = string_kind_literal_text(*operand);
  if (!text) return;
  if (reading == TextComparison::MysqlFailingCasts && !reads_as_number(*text))
    dialects::note_unsupported("a comparison of a number with a text that is no number, which MySQL reads as its "
                               "leading number or 0,");
  const bool own_type = reading == TextComparison::AsNumbersType || reading == TextComparison::AsExactNumber;
  if (own_type && !reads_as_number(*text))
    dialects::note_unsupported("a comparison of a number with a text that is no number");
  operand = make_cast(std::move(operand), reading == TextComparison::AsNumbersType   ? DataType{DataType::Decimal{}}
                                          : reading == TextComparison::AsExactNumber ? exact_number_type(*text)
                                                                                     : double_type());
}

bool unknown_column(const ExprPtr& v) {
  return v && without_parens(v.get())->kind() == Kind::Column && !inferred_type_of(*without_parens(v.get()));
}
// The distinct columns of unknown type among the values.
std::vector<ExprPtr> copy_columns(const std::vector<ExprPtr>& values) {
  std::vector<ExprPtr> columns;
  for (const ExprPtr& value : values)
    if (unknown_column(value) && std::ranges::none_of(columns, [&](const ExprPtr& c) { return *c == *value; }))
      columns.push_back(copy_node(*value));
  return columns;
}

// GREATEST's or LEAST's values: a number among them, or else columns whose type is unknown beside
// text literals and NULLs alone (their texts are read as numbers only under the readings taking
// the number's own type, and into SQLite); any other value is a text or a date, which the texts
// compare with.
enum class Among : std::uint8_t { Number, UnknownColumn, Neither };
Among values_among(const std::vector<ExprPtr>& values, TextComparison reading) {
  if (std::ranges::any_of(values, [](const ExprPtr& v) { return v && mysql_number_valued(*v); })) return Among::Number;
  const bool own_type = reading == TextComparison::AsNumbersType || reading == TextComparison::AsExactNumber ||
                        reading == TextComparison::MysqlLeadingNumber;
  const bool columns_and_texts = std::ranges::all_of(values, [](const ExprPtr& v) {
    return unknown_column(v) || (v && (string_kind_literal_text(*v) || without_parens(v.get())->kind() == Kind::Null));
  });
  return own_type && columns_and_texts && std::ranges::any_of(values, unknown_column) ? Among::UnknownColumn
                                                                                      : Among::Neither;
}

// SQLite's MAX and MIN give a literal no column's type: a text literal beside columns of unknown
// type is the number it reads as where they hold numbers and the text where they hold texts
// (all of them under MySQL's reading, which compares texts as numbers beside any number; any of
// them under the others', whose columns share one type).
// TYPEOF(value) = 'text', or <> 'text' by `kind`.
ExprPtr typeof_text(const Expression& value, Kind kind) { return make_typeof_test(value, "text", kind); }

void text_as_columns_type(ExprPtr& text, const std::vector<ExprPtr>& values, TextComparison reading) {
  std::vector<ExprPtr> texts;
  for (const ExprPtr& value : values)
    if (unknown_column(value)) texts.push_back(typeof_text(*value, Kind::Eq));
  const Kind joined = reading == TextComparison::MysqlLeadingNumber ? Kind::And : Kind::Or;
  ExprPtr number = copy_node(*text);
  text_as_number(number, reading);
  CaseBranches branches;
  branches.emplace_back(make_chain(joined, std::move(texts)), std::move(text));
  text = make_case(std::move(branches), std::move(number));
}

// MySQL compares the values as numbers (DOUBLEs) where a number is among them, a text column's
// too, and SQLite puts every number before every text: a column holding a text is read as its
// number, where the values mix (`mixed`, or always without one).
void column_text_as_number(ExprPtr& column, ExprPtr mixed) {
  ExprPtr when = typeof_text(*column, Kind::Eq);
  if (mixed) when = make_binary(Kind::And, std::move(when), make_paren(std::move(mixed)));
  CaseBranches branches;
  branches.emplace_back(std::move(when), make_cast(copy_node(*column), double_type()));
  column = make_case(std::move(branches), std::move(column));
}

// Into SQLite from MySQL: the columns of unknown type beside a number, or beside each other
// where one holds a text and another not.
void mysql_columns_as_numbers(std::vector<ExprPtr>& values, Among among) {
  const std::vector<ExprPtr> columns = copy_columns(values);
  if (among == Among::UnknownColumn && columns.size() < 2) return;
  for (ExprPtr& value : values) {
    if (!unknown_column(value)) continue;
    ExprPtr mixed;
    if (among == Among::UnknownColumn) {
      std::vector<ExprPtr> others;
      for (const ExprPtr& column : columns)
        if (!(*column == *value)) others.push_back(typeof_text(*column, Kind::Neq));
      mixed = make_chain(Kind::Or, std::move(others));
    }
    column_text_as_number(value, std::move(mixed));
  }
}

// One side of a comparison against the other: a text beside a number becomes a number.
void compare_as_numbers(ExprPtr& a, ExprPtr& b, TextComparison reading) {
  if (!a || !b) return;
  if (string_kind_literal_text(*a) && mysql_number_valued(*b)) text_as_number(a, reading);
  else if (string_kind_literal_text(*b) && mysql_number_valued(*a)) text_as_number(b, reading);
}

}  // namespace

bool compared_texts_as_numbers(ExprPtr& node, TextComparison reading, bool nulls_skipped) {
  if (node->kind() == Kind::Function) {
    // GREATEST and LEAST compare every value with every other: a text among numbers is one.
    if (!is_call_named_any(*node, {"GREATEST", "LEAST"})) return false;
    auto& values = node->as<Function>().args;
    const Among among = values_among(values, reading);
    if (among == Among::Neither) return false;
    const bool into_sqlite =
        reading == TextComparison::AsNumbersType || reading == TextComparison::MysqlLeadingNumber;
    const std::vector<ExprPtr> columns_only = among == Among::UnknownColumn && into_sqlite ? copy_columns(values)
                                                                                            : std::vector<ExprPtr>{};
    for (ExprPtr& value : values) {
      const auto text = value ? string_kind_literal_text(*value) : std::nullopt;
      if (!text) continue;
      const bool number = reads_as_number(*text) || reading == TextComparison::MysqlLeadingNumber;
      if (among == Among::Number) text_as_number(value, reading);
      else if (number && into_sqlite) {
        if (nulls_skipped)
          dialects::note_unsupported("GREATEST or LEAST of a quoted number beside columns of unknown type, which SQLite "
                                     "cannot type where they are all NULL,");
        text_as_columns_type(value, columns_only, reading);
      }
      else if (number) text_as_number(value, reading);
      else dialects::note_unsupported("GREATEST or LEAST of a text that is no number beside a value of unknown type");
    }
    if (reading == TextComparison::MysqlLeadingNumber) mysql_columns_as_numbers(values, among);
  } else if (node->kind() == Kind::In) {
    auto& in = node->as<In>();
    for (ExprPtr& element : in.expressions) compare_as_numbers(in.this_, element, reading);
  } else if (node->kind() == Kind::Between) {
    auto& between = node->as<Between>();
    compare_as_numbers(between.this_, between.low, reading);
    compare_as_numbers(between.this_, between.high, reading);
  } else {
    auto& op = node->as<BinaryOp>();
    compare_as_numbers(op.left, op.right, reading);
  }
  return false;
}

namespace {

// A number SQLite applies no type to in a comparison: a number literal, arithmetic and a call's
// number; a column and a cast carry their type's.
bool sqlite_bare_number(const Expression& e) {
  const Expression* inner = without_parens(&e);
  if (inner->kind() == Kind::Column || inner->kind() == Kind::Cast) return false;
  return kArithmetic.contains(inner->kind()) || inner->kind() == Kind::Neg || number_valued(*inner);
}

enum class Side : std::uint8_t { Neither, TextLeft, TextRight };

// A cast to a number type reads a number's text as a number and leaves any other text one.
bool sqlite_number_beside(const Expression& number, std::string_view text) {
  const Expression* inner = without_parens(&number);
  return sqlite_bare_number(number) || (inner->kind() == Kind::Cast && number_valued(*inner) && !reads_as_number(text));
}

Side text_beside_number(const Expression& left, const Expression& right) {
  if (const auto text = string_kind_literal_text(left); text && sqlite_number_beside(right, *text)) return Side::TextLeft;
  if (const auto text = string_kind_literal_text(right); text && sqlite_number_beside(left, *text)) return Side::TextRight;
  return Side::Neither;
}

// Whether `left kind right` holds when one is a text and the other a number, the text greater.
bool text_after_number_holds(Kind kind, bool text_left) {
  switch (kind) {
    case Kind::Neq:
    case Kind::NullSafeNeq: return true;
    case Kind::Gt:
    case Kind::Gte: return text_left;
    case Kind::Lt:
    case Kind::Lte: return !text_left;
    default: return false;
  }
}

// The comparison's truth value: NULL where the number is, which a literal never is.
ExprPtr known_truth(bool holds, ExprPtr number) {
  if (without_parens(number.get())->kind() == Kind::Literal) return make_boolean(holds);
  CaseBranches branches;
  branches.emplace_back(make_binary(Kind::Is, std::move(number), make_null()), make_null());
  return make_case(std::move(branches), make_boolean(holds));
}

ExprPtr sqlite_comparison(Kind kind, ExprPtr left, ExprPtr right, Side side);
ExprPtr sqlite_comparison(Kind kind, ExprPtr left, ExprPtr right) {
  const Side side = text_beside_number(*left, *right);
  return sqlite_comparison(kind, std::move(left), std::move(right), side);
}

ExprPtr sqlite_comparison(Kind kind, ExprPtr left, ExprPtr right, Side side) {
  if (side == Side::Neither) return make_binary(kind, std::move(left), std::move(right));
  // IS and IS NOT are never NULL.
  if (kind == Kind::NullSafeEq || kind == Kind::Is || kind == Kind::NullSafeNeq)
    return make_boolean(kind == Kind::NullSafeNeq);
  return known_truth(text_after_number_holds(kind, side == Side::TextLeft),
                     std::move(side == Side::TextLeft ? right : left));
}

}  // namespace

bool sqlite_texts_after_numbers(ExprPtr& node) {
  if (node->kind() == Kind::In) {
    auto& in = node->as<In>();
    if (!in.this_ || in.query || in.unnest || in.expressions.empty()) return false;
    const auto never_equal = [&](const ExprPtr& e) { return e && text_beside_number(*in.this_, *e) != Side::Neither; };
    if (std::erase_if(in.expressions, never_equal) == 0 || !in.expressions.empty()) return false;
    ExprPtr none = known_truth(false, std::move(in.this_));
    node = in.not_ ? make_not(make_paren(std::move(none))) : std::move(none);
    return true;
  }
  if (node->kind() == Kind::Between) {
    auto& between = node->as<Between>();
    if (!between.this_ || !between.low || !between.high || between.symmetric.value_or(false)) return false;
    if (text_beside_number(*between.this_, *between.low) == Side::Neither &&
        text_beside_number(*between.this_, *between.high) == Side::Neither)
      return false;
    ExprPtr low = sqlite_comparison(Kind::Gte, copy_node(*between.this_), std::move(between.low));
    ExprPtr both = make_binary(Kind::And, std::move(low), sqlite_comparison(Kind::Lte, std::move(between.this_),
                                                                            std::move(between.high)));
    node = between.not_ ? make_not(make_paren(std::move(both))) : make_paren(std::move(both));
    return true;
  }
  auto& op = node->as<BinaryOp>();
  if (!op.left || !op.right || text_beside_number(*op.left, *op.right) == Side::Neither) return false;
  node = sqlite_comparison(node->kind(), std::move(op.left), std::move(op.right));
  return true;
}

namespace {

// The columns of a query in FROM whose expression is a number SQLite applies no type to, by
// name in lower case (SQLite's names ignore the case).
std::vector<std::string> bare_number_columns(const ExprPtr& query) {
  std::vector<std::string> names;
  if (!query || query->kind() != Kind::Select) return names;
  for (const ExprPtr& item : query->as<Select>().expressions)
    if (item && item->kind() == Kind::Alias && item->as<Alias>().this_ && sqlite_bare_number(*item->as<Alias>().this_))
      names.push_back(ascii_lowercase(item->as<Alias>().alias.name.view()));
  return names;
}

// The query a SELECT's only FROM reads, written there or as one of its own WITH's queries, and
// the name that qualifies its columns; none where the query names its columns otherwise.
struct QueryInFrom {
  const ExprPtr* query = nullptr;
  std::string_view name;
};
QueryInFrom query_in_from(const Select& select) {
  if (!select.from || select.from->expressions.size() != 1 || !select.joins.empty()) return {};
  const ExprPtr& source = select.from->expressions.front();
  if (source && source->kind() == Kind::Subquery) {
    const auto& query = source->as<Subquery>();
    if (!query.column_aliases.empty()) return {};
    return {&query.this_, query.alias ? query.alias->name.view() : std::string_view()};
  }
  if (!source || source->kind() != Kind::Table || !select.with) return {};
  const auto& table = source->as<TableRef>();
  if (table.schema || table.catalog || !table.column_aliases.empty()) return {};
  for (const Cte& cte : select.with->ctes)
    if (cte.columns.empty() && ascii_iequals(cte.alias.name.view(), table.name.name.view()))
      return {&cte.this_, table.alias ? table.alias->name.view() : table.name.name.view()};
  return {};
}

constexpr KindSet kOrderings{Kind::Eq, Kind::Neq, Kind::Lt, Kind::Lte, Kind::Gt, Kind::Gte, Kind::NullSafeEq,
                             Kind::NullSafeNeq, Kind::Is};

}  // namespace

bool sqlite_query_numbers_beside_texts(ExprPtr& node) {
  auto& select = node->as<Select>();
  const QueryInFrom query = query_in_from(select);
  if (!query.query) return false;
  const std::vector<std::string> names = bare_number_columns(*query.query);
  if (names.empty()) return false;
  const auto bare = [&](const Expression& e) {
    const Expression* inner = without_parens(&e);
    if (inner->kind() != Kind::Column) return false;
    const auto& column = inner->as<Column>();
    if (column.table && !ascii_iequals(column.table->name.view(), query.name)) return false;
    return std::ranges::find(names, ascii_lowercase(column.name.name.view())) != names.end();
  };
  const auto visit = [&](ExprPtr& slot) {
    if (!kOrderings.contains(slot->kind())) return false;
    auto& op = slot->as<BinaryOp>();
    if (!op.left || !op.right) return false;
    const Side side = string_kind_literal_text(*op.left) && bare(*op.right)   ? Side::TextLeft
                      : string_kind_literal_text(*op.right) && bare(*op.left) ? Side::TextRight
                                                                               : Side::Neither;
    if (side == Side::Neither) return false;
    slot = sqlite_comparison(slot->kind(), std::move(op.left), std::move(op.right), side);
    return true;
  };
  for (ExprPtr& item : select.expressions) traversal::visit_query_level(item, visit);
  if (select.where_clause) traversal::visit_query_level(select.where_clause->this_, visit);
  if (select.having) traversal::visit_query_level(select.having->this_, visit);
  return false;
}

bool truth_values_as_numbers(ExprPtr& node) {
  // PostgreSQL casts a truth value to INT alone: to any other number through it.
  if (node->kind() == Kind::Cast) {
    auto& cast = node->as<Cast>();
    if (numeric_class_of_type(cast.to) != NumericClass::Unknown) cast_truth_value(cast.this_);
  } else if (kArithmetic.contains(node->kind())) {
    auto& op = node->as<BinaryOp>();
    cast_truth_value(op.left);
    cast_truth_value(op.right);
  } else if (node->kind() == Kind::Neg) {
    cast_truth_value(node->as<UnaryOp>().this_);
  } else {
    cast_truth_value(node->as<AggFunc>().this_);
  }
  return false;
}

// A text beside an interval is a date, beside anything else a number (a DOUBLE, as MySQL
// reads it).
bool texts_as_numbers_or_dates(ExprPtr& node) {
  auto& op = node->as<BinaryOp>();
  if (!op.left || !op.right) return false;
  const bool dated = op.left->kind() == Kind::Interval || op.right->kind() == Kind::Interval;
  for (ExprPtr* operand : {&op.left, &op.right}) {
    const auto text = string_kind_literal_text(**operand);
    if (!text) continue;
    // MySQL reads the number at a text's start, 0 where there is none; a cast fails instead.
    if (!dated && !reads_as_number(*text))
      dialects::note_unsupported("arithmetic on a text that is no number, which MySQL reads as its leading number or 0,");
    *operand = make_cast(std::move(*operand), dated ? date_text_type(*text) : double_type());
  }
  return false;
}

namespace {

// The operand a numeric call reads as a number: ABS, CEIL and FLOOR hold it as their own,
// SIGN and ROUND as their first argument.
ExprPtr* numeric_operand(Expression& e) {
  switch (e.kind()) {
    case Kind::Abs: return &e.as<UnaryFunc>().this_;
    case Kind::Ceil: return &e.as<CeilFunc>().this_;
    case Kind::Floor: return &e.as<FloorFunc>().this_;
    default: break;
  }
  const bool named = is_function_named(e, "SIGN") || is_function_named(e, "ROUND");
  auto& args = e.as<Function>().args;
  return named && !args.empty() ? &args.front() : nullptr;
}

// MySQL reads a number as a truth value wherever one is asked for: true unless 0. A value
// known to be a number (an aggregate's among them, which PostgreSQL casts to no BOOLEAN) is
// compared with 0; another, which may be a truth value where the target has them, is cast.
void as_truth_value(ExprPtr& operand) {
  if (!operand || truth_valued(*operand)) return;
  const Expression* inner = without_parens(operand.get());
  if (inner->kind() == Kind::Null) return;
  if (kAggregateKinds.contains(inner->kind()) || mysql_number_valued(*inner))
    operand = make_binary(Kind::Neq, std::move(operand), make_number_literal(0));
  else
    operand = make_cast(std::move(operand), DataType{DataType::Boolean{}});
}

// The number at a text's start as MySQL and SQLite read it ('3 apples' is 3, 'a' 0): blanks,
// a sign, digits with a point and an exponent with digits.
ExprPtr leading_number(std::string_view text) {
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return make_number_literal(0);
  const bool negative = text[i] == '-';
  if (text[i] == '+' || text[i] == '-') ++i;
  const std::size_t start = i;
  const auto digits = [&] {
    const std::size_t from = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i - from;
  };
  std::size_t count = digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    count += digits();
  }
  if (count == 0) return make_number_literal(0);
  std::size_t end = i;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (digits() > 0) end = i;
  }
  const std::string_view digits_text = text.substr(start, end - start);
  std::string number = digits_text.front() == '.' ? "0" : "";
  number += digits_text;
  if (number.back() == '.') number.push_back('0');
  ExprPtr value = make_number_text(std::move(number));
  return negative ? make_node(Kind::Neg, UnaryOp{.this_ = std::move(value), .inferred_type = {}}) : std::move(value);
}

}  // namespace

// A text read as a number, which both read as a DOUBLE (the target's ROUND of one then keeps
// the source's ties). One that is no number is read as its leading number, 0 where there is
// none, by MySQL and SQLite's ABS (SIGN('2x') is 1 in MySQL); SQLite's SIGN, CEIL and FLOOR of
// it are NULL.
bool numeric_call_text_as_number(ExprPtr& node, bool sqlite_source) {
  ExprPtr* operand = numeric_operand(*node);
  const auto text = operand && *operand ? string_kind_literal_text(**operand) : std::nullopt;
  if (!text) return false;
  // SQLite's ROUND of a double takes a tie away from zero, which a text hides from its rewrite.
  if (sqlite_source && is_function_named(*node, "ROUND")) {
    dialects::note_unsupported("SQLite ROUND of a text, whose tie it takes away from zero,");
    return false;
  }
  if (!reads_as_number(*text)) {
    if (!sqlite_source || node->kind() == Kind::Abs) {
      *operand = make_cast(leading_number(*text), double_type());
      return false;
    }
    node = make_null();
    return true;
  }
  *operand = make_cast(std::move(*operand), double_type());
  return false;
}

bool xor_operands_as_truth_values(ExprPtr& node) {
  auto& x = node->as<Xor>();
  as_truth_value(x.this_);
  as_truth_value(x.expression);
  for (ExprPtr& operand : x.expressions) as_truth_value(operand);
  return false;
}

bool conditions_as_truth_values(ExprPtr& node) {
  switch (node->kind()) {
    case Kind::And:
    case Kind::Or:
      as_truth_value(node->as<BinaryOp>().left);
      as_truth_value(node->as<BinaryOp>().right);
      break;
    case Kind::Not: as_truth_value(node->as<UnaryOp>().this_); break;
    case Kind::IfFunc: as_truth_value(node->as<IfFunc>().condition); break;
    case Kind::Case:
      if (!node->as<Case>().operand)
        for (auto& when : node->as<Case>().whens) as_truth_value(std::get<0>(when));
      break;
    case Kind::Join: as_truth_value(node->as<Join>().on); break;
    case Kind::Select: {
      auto& select = node->as<Select>();
      if (select.where_clause) as_truth_value(select.where_clause->this_);
      if (select.having) as_truth_value(select.having->this_);
      break;
    }
    default: break;
  }
  return false;
}

}  // namespace trelvane::normalization::operators
