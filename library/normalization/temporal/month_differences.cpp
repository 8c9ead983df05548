#include "normalization/temporal/month_differences.h"

#include <utility>

#include "core/compound_builders.h"
#include "normalization/functions/builders.h"
#include "normalization/temporal/builders.h"

namespace trelvane::normalization::temporal {
namespace {

using namespace ast;
using namespace functions;
using D = DialectType;

// A month's length as an exact integer that the whole months are counted in, and as the number
// the count is divided by (a double where an exact quotient would be cut to a few digits).
struct MonthLength {
  const char* whole;
  const char* divisor;
};

// The pieces of a date each target reads in its own calls; `rest` is the time since the first
// of the month, in days on SQLite and in seconds elsewhere.
struct MonthPieces {
  ExprPtr (*value)(ExprPtr x);  // a text read as the Hive family reads it, a timestamp
  ExprPtr (*month_number)(const ExprPtr& x);  // year * 12 + month
  ExprPtr (*day)(const ExprPtr& x);
  ExprPtr (*is_month_end)(const ExprPtr& x);
  ExprPtr (*rest)(const ExprPtr& x);
  MonthLength month_length;  // 31 days in the unit of `rest`
  MonthLength days_in_month;  // 31, the unit of the day difference
  ExprPtr (*rounded)(ExprPtr x);  // to eight digits
};

ExprPtr round_8(ExprPtr x) { return fn("ROUND", std::move(x), num(8)); }
ExprPtr text_as_timestamp_cast(ExprPtr x) { return is_plain_string(x.get()) ? cast_to(std::move(x), timestamp_type()) : std::move(x); }

DataType integer() { return DataType{DataType::Int{}}; }
ExprPtr months_of(ExprPtr year, ExprPtr month) { return bin(Kind::Add, bin(Kind::Mul, std::move(year), num(12)), std::move(month)); }

// SQLite reads its dates from text, and JULIANDAY counts days with their fraction, to within
// microseconds: the time since the first of the month is whole milliseconds.
ExprPtr sqlite_part(const char* directive, const ExprPtr& x) { return cast_to(fn("STRFTIME", str(directive), copy_node(*x)), integer()); }
constexpr MonthPieces kSqlite{
    [](ExprPtr x) { return x; },
    [](const ExprPtr& x) { return months_of(sqlite_part("%Y", x), sqlite_part("%m", x)); },
    [](const ExprPtr& x) { return sqlite_part("%d", x); },
    [](const ExprPtr& x) { return bin(Kind::Eq, fn("STRFTIME", str("%d"), copy_node(*x), str("+1 day")), str("01")); },
    [](const ExprPtr& x) {
      ExprPtr days = bin(Kind::Sub, fn("JULIANDAY", copy_node(*x)), fn("JULIANDAY", copy_node(*x), str("start of month")));
      return fn("ROUND", bin(Kind::Mul, make_paren(std::move(days)), num(86400000)));
    },
    {"2678400000", "2678400000.0"},
    {"31", "31.0"},
    round_8,
};

// PostgreSQL's DATE_TRUNC of a DATE is zoned, DuckDB's DATE less a DATE no interval: the values
// are timestamps first.
ExprPtr as_timestamp(ExprPtr x) {
  x = cast_string_literal_to_timestamp(std::move(x));
  if (x->kind() == Kind::Cast && std::holds_alternative<DataType::Timestamp>(x->as<Cast>().to.v)) return x;
  return cast_to(std::move(x), timestamp_type());
}
// EXTRACT gives a NUMERIC (DATE_PART a double): the count is the exact number Oracle's is,
// which ROUND and TRUNC to places take, and whose sums cancel.
template <typename Field>
ExprPtr postgres_part(ExprPtr x) { return make_extract(std::move(x), DateTimeField{Field{}}); }
using F = DateTimeField;
constexpr MonthPieces kPostgres{
    as_timestamp,
    [](const ExprPtr& x) { return months_of(postgres_part<F::Year>(copy_node(*x)), postgres_part<F::Month>(copy_node(*x))); },
    [](const ExprPtr& x) { return postgres_part<F::Day>(copy_node(*x)); },
    [](const ExprPtr& x) { return bin(Kind::Eq, postgres_part<F::Day>(bin(Kind::Add, copy_node(*x), interval_text("1 DAY"))), num(1)); },
    [](const ExprPtr& x) {
      return postgres_part<F::Epoch>(bin(Kind::Sub, copy_node(*x), fn("DATE_TRUNC", str("MONTH"), copy_node(*x))));
    },
    {"2678400", "2678400.0"},
    {"31", "31.0"},
    round_8,
};

ExprPtr year_months(const ExprPtr& x) { return months_of(fn("YEAR", copy_node(*x)), fn("MONTH", copy_node(*x))); }
ExprPtr day_of_month(const ExprPtr& x) { return fn("DAY", copy_node(*x)); }
ExprPtr on_month_end(const ExprPtr& x) { return bin(Kind::Eq, fn("DAY", fn("LAST_DAY", copy_node(*x))), day_of_month(x)); }

// MySQL divides exact numbers to four digits: the month's length is a DOUBLE.
constexpr MonthPieces kMysql{
    text_as_timestamp_cast,
    year_months,
    day_of_month,
    on_month_end,
    [](const ExprPtr& x) {
      return fn("TIMESTAMPDIFF", identifier("MICROSECOND"), fn("DATE_FORMAT", copy_node(*x), str("%Y-%m-01")), copy_node(*x));
    },
    {"2678400000000", "2678400000000E0"},
    {"31", "31E0"},
    round_8,
};

constexpr MonthPieces kDuckdb{
    as_timestamp,
    year_months,
    day_of_month,
    on_month_end,
    [](const ExprPtr& x) { return fn("EPOCH", bin(Kind::Sub, copy_node(*x), fn("DATE_TRUNC", str("MONTH"), copy_node(*x)))); },
    {"2678400", "2678400.0"},
    {"31", "31.0"},
    round_8,
};

const MonthPieces* pieces_of(D target) {
  switch (target) {
    case D::SQLite: return &kSqlite;
    case D::PostgreSQL: return &kPostgres;
    case D::DuckDB: return &kDuckdb;
    case D::MySQL: case D::SingleStore: case D::TiDB: return &kMysql;
    default: return nullptr;
  }
}

}  // namespace

bool counts_fractional_months(D target) { return pieces_of(target) != nullptr; }

ExprPtr fractional_months(D target, ExprPtr a, ExprPtr b, bool with_time, bool rounded) {
  const MonthPieces& p = *pieces_of(target);
  a = p.value(std::move(a));
  b = p.value(std::move(b));
  ExprPtr months = make_paren(bin(Kind::Sub, p.month_number(a), p.month_number(b)));
  ExprPtr whole = bin(Kind::Or, bin(Kind::Eq, p.day(a), p.day(b)), make_paren(bin(Kind::And, p.is_month_end(a), p.is_month_end(b))));
  // One quotient of the whole count in the unit of the rest: two months of one value (10 and
  // 30/31, 11 less 1/31) are one number, which a double's sum of the parts would tell apart.
  const MonthLength& length = with_time ? p.month_length : p.days_in_month;
  ExprPtr rest = with_time ? bin(Kind::Sub, p.rest(a), p.rest(b)) : bin(Kind::Sub, p.day(a), p.day(b));
  ExprPtr count = make_paren(bin(Kind::Add, bin(Kind::Mul, copy_node(*months), num_text(length.whole)), std::move(rest)));
  ExprPtr fraction = bin(Kind::Div, std::move(count), num_text(length.divisor));
  if (rounded) fraction = p.rounded(std::move(fraction));
  return case_when(std::move(whole), std::move(months), std::move(fraction));
}

}  // namespace trelvane::normalization::temporal
