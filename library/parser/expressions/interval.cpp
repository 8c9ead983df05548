// INTERVAL values. The amount stops at the additive level, so INTERVAL '1' DAY < x compares.
#include "parser/expressions/interval.h"

#include <algorithm>
#include <array>

#include "core/dialect_families.h"
#include "parser/core/comment_ownership.h"
#include "parser/expressions/date_parts.h"
#include "parser/expressions/expression.h"
#include "parser/functions/function_registry.h"
#include "parser/core/token_cursor.h"
#include "parser/types/data_type_forms.h"

namespace trelvane::parser {
namespace {

struct UnitWord {
  ast::IntervalUnit unit;
  bool plural;
};

// Tokens after INTERVAL that make it a name: interval = 1, (interval), interval::text.
constexpr auto kIntervalNameFollowers = std::to_array<TT>({
    TT::RParen, TT::Comma, TT::DColon, TT::Lt, TT::Lte, TT::Gt, TT::Gte, TT::Eq, TT::Neq, TT::And, TT::Or,
    TT::As, TT::Between, TT::Else, TT::End, TT::ILike, TT::In, TT::Is, TT::Like, TT::Then, TT::When,
});

constexpr auto kIntervalEnders = std::to_array<TT>({
    TT::RParen, TT::RBracket, TT::Comma, TT::Semicolon, TT::Else, TT::End, TT::Except, TT::From, TT::GroupBy,
    TT::Having, TT::Intersect, TT::Limit, TT::OrderBy, TT::Then, TT::Union, TT::When, TT::Where, TT::Eof,
});

bool token_ends_interval(const Parser& p) noexcept {
  return p.at_end() || std::ranges::find(kIntervalEnders, p.current_type()) != kIntervalEnders.end();
}

// MySQL's compound units name the span of fields the amount's text holds: '1 2' DAY_HOUR.
struct CompoundUnit {
  std::string_view word;
  ast::IntervalUnit first;
  ast::IntervalUnit last;
};
using IU = ast::IntervalUnit;
constexpr CompoundUnit kCompoundUnits[] = {
    {"YEAR_MONTH", IU::Year, IU::Month},           {"DAY_HOUR", IU::Day, IU::Hour},
    {"DAY_MINUTE", IU::Day, IU::Minute},           {"DAY_SECOND", IU::Day, IU::Second},
    {"DAY_MICROSECOND", IU::Day, IU::Microsecond}, {"HOUR_MINUTE", IU::Hour, IU::Minute},
    {"HOUR_SECOND", IU::Hour, IU::Second},         {"HOUR_MICROSECOND", IU::Hour, IU::Microsecond},
    {"MINUTE_SECOND", IU::Minute, IU::Second},     {"MINUTE_MICROSECOND", IU::Minute, IU::Microsecond},
    {"SECOND_MICROSECOND", IU::Second, IU::Microsecond},
};

const CompoundUnit* compound_unit_at(const Parser& p) {
  if (!p.options.dialect || !kMySqlFamily.contains(*p.options.dialect) || p.at_end() || p.at(TT::Eof)) return nullptr;
  const std::string upper = ascii_upper(p.current_text());
  for (const CompoundUnit& unit : kCompoundUnits)
    if (unit.word == upper) return &unit;
  return nullptr;
}

std::optional<ast::IntervalUnitSpec> parse_compound_unit(Parser& p) {
  const CompoundUnit* unit = compound_unit_at(p);
  if (!unit) return std::nullopt;
  ++p.index;
  return ast::IntervalUnitSpec{ast::IntervalUnitSpec::Span{ast::IntervalSpan{unit->first, unit->last}}};
}

// The unit a word after an interval's amount names. The abbreviations (S, N, HH) are words of
// texts and date functions' arguments; after the amount a dialect reads a unit's full name:
// PostgreSQL's INTERVAL 1 N is no minute, and only the generic reader takes them all.
std::optional<ast::IntervalUnit> unit_after_amount(const Parser& p, std::string_view upper) {
  if (!p.options.dialect || p.is(DialectType::Generic)) return parse_interval_unit_name(upper);
  return interval_unit_full_name(upper);
}

bool at_interval_unit_word(const Parser& p) {
  if (compound_unit_at(p)) return true;
  return !p.at_end() && !p.at(TT::Eof) && unit_after_amount(p, ascii_upper(p.current_text())).has_value();
}

// Any token type but Eof can name a unit: INTERVAL '1' 'day'.
std::optional<UnitWord> parse_interval_unit_token(Parser& p) {
  if (p.at_end() || p.at(TT::Eof)) return std::nullopt;
  const std::string upper = ascii_upper(p.current_text());
  const auto unit = unit_after_amount(p, upper);
  if (!unit) return std::nullopt;
  ++p.index;
  return UnitWord{*unit, is_plural_interval_unit_word(upper)};
}

ExprPtr make_interval_unit_var(ast::IntervalUnit unit) {
  return ast::make_node(Kind::Var, ast::Var{std::string(interval_unit_canonical_name(unit))});
}

bool is_unqualified_name(const ast::Expression& e, bool quoted_too) noexcept {
  if (const auto* id = e.try_as<ast::Identifier>()) return quoted_too || !id->quoted;
  if (const auto* column = e.try_as<ast::Column>()) return !column->table && (quoted_too || !column->name.quoted);
  return false;
}

Result<ExprPtr> parse_unit_expression(Parser& p) { return parse_guarded_operand(p); }

ast::IntervalUnitSpec expr_span(ExprPtr first, ExprPtr last) {
  return ast::IntervalUnitSpec{ast::IntervalUnitSpec::ExprSpan{ast::IntervalSpanExpr{std::move(first), std::move(last)}}};
}

// The unit of step "unit expression": f(x) [TO g(y) | TO unit].
Result<ast::IntervalUnitSpec> parse_expression_unit(Parser& p) {
  ExprPtr first = TRY(parse_unit_expression(p));
  const std::size_t to = p.index;
  if (match_token_text(p, "TO")) {
    if (is_current_niladic_function(p)) return expr_span(std::move(first), TRY(parse_unit_expression(p)));
    if (auto last = parse_interval_unit_token(p)) return expr_span(std::move(first), make_interval_unit_var(last->unit));
    p.index = to;
  }
  return ast::IntervalUnitSpec{ast::IntervalUnitSpec::Expr{std::move(first)}};
}

// A unit word, optionally TO a unit word or a unit expression; absent without a unit word.
Result<std::optional<ast::IntervalUnitSpec>> parse_word_unit(Parser& p) {
  if (auto compound = parse_compound_unit(p)) return compound;
  const auto first = parse_interval_unit_token(p);
  if (!first) return std::nullopt;
  const std::size_t to = p.index;
  if (match_token_text(p, "TO")) {
    if (is_current_niladic_function(p))
      return expr_span(make_interval_unit_var(first->unit), TRY(parse_unit_expression(p)));
    if (auto last = parse_interval_unit_token(p))
      return ast::IntervalUnitSpec{ast::IntervalUnitSpec::Span{ast::IntervalSpan{first->unit, last->unit}}};
    p.index = to;
  }
  return ast::IntervalUnitSpec{ast::IntervalUnitSpec::Simple{first->unit, first->plural}};
}

// A unit word with the precision of its field (Oracle's INTERVAL '123-2' YEAR(3) TO MONTH):
// the interval's record holds no precision, and YEAR(3) is no call of YEAR.
bool at_unit_with_precision(const Parser& p) {
  return at_interval_unit_word(p) && p.peek_is(1, TT::LParen) && p.peek_is(2, TT::Number) && p.peek_is(3, TT::RParen);
}

Result<std::optional<ast::IntervalUnitSpec>> parse_interval_unit_spec(Parser& p) {
  if (at_unit_with_precision(p))
    return std::unexpected(make_parse_error(p, "The precision of an interval literal's field is not supported"));
  if (is_current_niladic_function(p)) return std::optional(TRY(parse_expression_unit(p)));
  return parse_word_unit(p);
}

bool is_ascii_space(char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }
bool is_ascii_digit(char c) noexcept { return c >= '0' && c <= '9'; }
bool is_ascii_letter(char c) noexcept { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

std::optional<SplitAmount> split_unit_from_string(std::string_view raw) {
  const std::string text = trim_white_space(raw);
  std::size_t i = text.starts_with('-') ? 1 : 0;
  const std::size_t digits = i;
  while (i < text.size() && is_ascii_digit(text[i])) ++i;
  if (i == digits) return std::nullopt;
  if (i < text.size() && text[i] == '.')
    for (++i; i < text.size() && is_ascii_digit(text[i]);) ++i;
  const std::size_t number_end = i;
  while (i < text.size() && is_ascii_space(text[i])) ++i;
  if (i == number_end || i == text.size()) return std::nullopt;
  const std::string_view word = std::string_view(text).substr(i);
  if (!std::ranges::all_of(word, is_ascii_letter)) return std::nullopt;
  const std::string upper = ascii_upper(word);
  const auto unit = parse_interval_unit_name(upper);
  if (!unit) return std::nullopt;
  return SplitAmount{text.substr(0, number_end),
                     ast::IntervalUnitSpec{ast::IntervalUnitSpec::Simple{*unit, is_plural_interval_unit_word(upper)}}};
}

namespace {

const ast::Literal* literal_of(const ExprPtr& e) noexcept { return e ? e->try_as<ast::Literal>() : nullptr; }

// Amount and unit as they are stored: a unit inside the string is split off (generic dialect
// only), and a numeric amount with a unit is kept as text (INTERVAL 5 DAY stores '5').
void normalize_amount(const Parser& p, ExprPtr& amount, std::optional<ast::IntervalUnitSpec>& unit) {
  const ast::Literal* literal = literal_of(amount);
  if (!literal) return;
  if (!unit && (!p.options.dialect || p.is(DialectType::Generic))) {
    if (const auto* s = std::get_if<ast::Literal::String>(&literal->v)) {
      if (auto split = split_unit_from_string(s->value)) {
        amount = make_string_literal(std::move(split->number));
        unit = std::move(split->unit);
      }
      return;
    }
  }
  // MySQL rounds a number amount (INTERVAL 1.5 DAY is two days) but reads a quoted one up to
  // its first non-digit: the MySQL-like dialects keep the number.
  if (p.options.dialect && kMySqlFamily.contains(*p.options.dialect)) return;
  if (const auto* n = std::get_if<ast::Literal::Number>(&literal->v); n && unit) amount = make_string_literal(n->value);
}

// The amount: a string token, or an expression up to the additive level. Null: no interval.
Result<ExprPtr> parse_interval_amount(Parser& p) {
  if (p.at(TT::String)) return make_string_literal(std::string(p.tokens[p.index++].text_view()));
  if (token_ends_interval(p)) return ExprPtr{};
  // INTERVAL + x is a column named interval plus x, with an alias after it too and x quoted
  // too: the reader drops the unary plus, so an interval of x would be written INTERVAL x.
  const bool after_plus = p.at(TT::Plus);
  ExprPtr amount = TRY(parse_operand_through(p, OperandLevel::Additive));
  if (after_plus && is_unqualified_name(*amount, true) && !at_interval_unit_word(p)) return ExprPtr{};
  // INTERVAL x FROM t: x is the alias of a column named interval.
  if (is_unqualified_name(*amount, false) && !at_interval_unit_word(p) && !p.at(TT::As)) return ExprPtr{};
  return amount;
}

// Whether an interval, or the first of a sum of them, names its unit.
bool leads_with_unit(const ast::Expression& e) {
  const ast::Expression* first = &e;
  while (first->kind() == Kind::Add && first->as<ast::BinaryOp>().left) first = first->as<ast::BinaryOp>().left.get();
  return first->kind() == Kind::Interval && first->as<ast::Interval>().unit.has_value();
}

// INTERVAL '1' DAY '2' HOUR and INTERVAL '1' DAY + '2' HOUR are sums.
Result<ExprPtr> parse_interval_sum(Parser& p, ExprPtr interval) {
  const std::size_t plus = p.index;
  const bool added = p.consume(TT::Plus);
  // In INTERVAL '2' HOUR + '12:15'::TIMETZ the cast is the string's: the sum ends before it.
  if ((!p.at(TT::String) && !p.at(TT::Number)) || p.peek_is(1, TT::DColon)) {
    p.index = plus;
    return interval;
  }
  // A number added without a unit is no interval: INTERVAL '1' MONTH + 366 adds days to the sum.
  const bool number = added && p.at(TT::Number);
  ExprPtr next = TRY(parse_interval_guarded(p, false));
  if (!next || (number && !leads_with_unit(*next))) {
    p.index = plus;
    return interval;
  }
  ast::BinaryOp add;
  add.left = std::move(interval);
  add.right = std::move(next);
  return ast::make_node(Kind::Add, std::move(add));
}

bool has_precision(const std::optional<std::string>& unit) noexcept { return unit && unit->find('(') != std::string::npos; }

// PostgreSQL's INTERVAL(p) 'text' and INTERVAL 'text' ... SECOND(p) round the seconds to p places,
// which the interval node has no place for: read as the casts they are. Null (nothing read)
// for any other interval.
Result<ExprPtr> parse_postgres_rounded_interval(Parser& p) {
  if (!p.is(DialectType::PostgreSQL)) return ExprPtr{};
  const std::size_t start = p.index;
  const bool leading = p.at(TT::LParen) && p.peek_is(3, TT::String);
  if (!leading && !(p.at(TT::String) && p.peek(1) && parse_interval_unit_name(ascii_upper(p.peek(1)->text_view())))) return ExprPtr{};
  ast::Cast cast;
  if (leading) cast.to = TRY(parse_interval_type(p));
  if (!p.at(TT::String)) {
    p.index = start;
    return ExprPtr{};
  }
  cast.this_ = make_string_literal(std::string(p.tokens[p.index++].text_view()));
  if (!leading) {
    cast.to = TRY(parse_interval_type(p));
    const auto& fields = std::get<ast::DataType::Interval>(cast.to.v);
    if (!has_precision(fields.unit) && !has_precision(fields.to)) {
      p.index = start;
      return ExprPtr{};
    }
  } else if (!std::holds_alternative<ast::DataType::Custom>(cast.to.v)) {
    p.index = start;
    return ExprPtr{};
  }
  return ast::make_node(Kind::Cast, std::move(cast));
}

bool interval_is_name(const Parser& p) noexcept {
  const SourceToken* next = p.peek();
  return next && is_interval_name_follower(next->token_type);
}

}  // namespace

bool is_interval_name_follower(TT type) noexcept {
  return std::ranges::find(kIntervalNameFollowers, type) != kIntervalNameFollowers.end();
}

bool is_current_niladic_function(const Parser& p) noexcept {
  if (p.at_end() || p.at(TT::Eof)) return false;
  const TT t = p.current_type();
  const bool clickhouse = p.is(DialectType::ClickHouse);
  if (tokens::niladic_token_set().contains(t) && !(clickhouse && t == TT::CurrentTimestamp)) return true;
  if (t == TT::Cast || t == TT::TryCast || t == TT::SafeCast) return true;
  const std::string upper = ascii_upper(p.current_text());
  if (is_niladic_function_name(upper) && !(clickhouse && upper == "CURRENT_TIMESTAMP")) return true;
  return is_name_kind(t) && p.peek_is(1, TT::LParen);
}

Result<ExprPtr> parse_interval(Parser& p, bool expect_keyword) {
  const std::size_t start = p.index;
  if (expect_keyword) {
    if (!p.at(TT::Interval)) return ExprPtr{};
    if (interval_is_name(p)) return ExprPtr{};
    TRY(expect_token(p, TT::Interval));
    if (ExprPtr cast = TRY(parse_postgres_rounded_interval(p))) return cast;
  }
  const std::size_t amount_start = p.index;
  ExprPtr amount = TRY(parse_interval_amount(p));
  if (!amount) {
    p.index = start;
    return ExprPtr{};
  }
  // INTERVAL, an amount of one literal and the unit words build no node that keeps a comment:
  // the interval keeps theirs after it.
  const bool literal_amount = p.index == amount_start + 1 && amount->kind() == Kind::Literal;
  const std::size_t unit_start = p.index;
  std::optional<ast::IntervalUnitSpec> unit = TRY(parse_interval_unit_spec(p));
  if (literal_amount && expect_keyword) {
    // A unit read as an expression (INTERVAL '1' f(a /* c */)) keeps the comments inside it.
    const std::size_t end = p.index;
    if (unit && std::holds_alternative<ast::IntervalUnitSpec::Expr>(unit->v)) p.index = unit_start;
    carry_comments_past_words(p, start);
    p.index = end;
  }
  normalize_amount(p, amount, unit);
  ast::Interval interval;
  interval.this_ = std::move(amount);
  interval.unit = std::move(unit);
  return parse_interval_sum(p, ast::make_node(Kind::Interval, std::move(interval)));
}

Result<ExprPtr> parse_interval_guarded(Parser& p, bool expect_keyword) {
  return guarded_level(p, [&] { return parse_interval(p, expect_keyword); });
}

}  // namespace trelvane::parser
