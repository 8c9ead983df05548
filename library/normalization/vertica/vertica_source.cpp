// Vertica functions whose meaning no other dialect shares, carried into forms the other
// families and the writers can take to the target.
#include <array>
#include <utility>

#include "core/dialect_families.h"
#include "core/node_builders.h"
#include "core/node_classification.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "normalization/functions/builders.h"
#include "normalization/temporal/builders.h"
#include "normalization/later_passes.h"
#include "normalization/vertica/vertica.h"

namespace trelvane::normalization::vertica {
namespace {

using namespace ast;
using functions::bin;
using functions::cast_to;
using functions::fn;
using functions::num;
using functions::str;
using D = DialectType;
using U = IntervalUnit;

// Targets for which TIMESTAMPADD becomes interval arithmetic instead of a date-add node.
constexpr DialectSet kPostgresLike{D::PostgreSQL, D::Materialize, D::RisingWave, D::CockroachDB};

SqlError refused(std::string feature, D target) {
  return SqlError::unsupported(std::move(feature), dialect_name_string(target));
}

struct UnitWord {
  std::string_view word;
  U unit;
};

// Words are upper case and must match in full. Some are easy to misread: Y, DY and DAYOFYEAR mean
// days and not years, M is a month, and N and MI are minutes.
constexpr UnitWord kUnitWords[] = {
    {"YY", U::Year},          {"YYYY", U::Year},          {"YEAR", U::Year},
    {"YEARS", U::Year},       {"Q", U::Quarter},          {"QQ", U::Quarter},
    {"QUARTER", U::Quarter},  {"QUARTERS", U::Quarter},   {"M", U::Month},
    {"MM", U::Month},         {"MONTH", U::Month},        {"MONTHS", U::Month},
    {"WK", U::Week},          {"WW", U::Week},            {"WEEK", U::Week},
    {"WEEKS", U::Week},       {"D", U::Day},              {"Y", U::Day},
    {"DD", U::Day},           {"DY", U::Day},             {"DAY", U::Day},
    {"DAYS", U::Day},         {"DAYOFYEAR", U::Day},      {"HH", U::Hour},
    {"HOUR", U::Hour},        {"HOURS", U::Hour},         {"N", U::Minute},
    {"MI", U::Minute},        {"MINUTE", U::Minute},      {"MINUTES", U::Minute},
    {"S", U::Second},         {"SS", U::Second},          {"SECOND", U::Second},
    {"SECONDS", U::Second},   {"MS", U::Millisecond},     {"MILLISECOND", U::Millisecond},
    {"MILLISECONDS", U::Millisecond}, {"US", U::Microsecond}, {"MCS", U::Microsecond},
    {"MICROSECOND", U::Microsecond},  {"MICROSECONDS", U::Microsecond},
};

// The unit argument of a Vertica date function; SQL_TSI_ prefixes are dropped.
std::optional<U> date_part_unit(const Expression* argument) {
  std::string name = functions::canonical_upper_name(argument);
  // `rest` is a view into `name`, which has to outlive the search. SQL_TSI_MONTH becomes MONTH and
  // gives Month; a word outside the table gives nullopt, and the caller decides whether to refuse.
  std::string_view rest = name;
  while (rest.starts_with("SQL_TSI_")) rest.remove_prefix(8);
  for (const UnitWord& w : kUnitWords)
    if (w.word == rest) return w.unit;
  return std::nullopt;
}

ExprPtr plain_timestamp_cast(ExprPtr value) { return cast_to(std::move(value), DataType{DataType::Timestamp{}}); }

// AT TIME ZONE 'UTC' turns an instant into its UTC wall-clock time, so the cast that follows does
// not depend on the session's zone.
ExprPtr in_utc(ExprPtr value) { return temporal::make_at_time_zone(std::move(value), str("UTC")); }

// The start time of the statement, as the target can say it; none where it cannot.
ExprPtr statement_timestamp(D target, bool utc) {
  // PostgreSQL's CURRENT_TIMESTAMP is the start of the transaction, so the statement clock has to
  // be called by name. Elsewhere the local form gives nullptr; the UTC form is built from
  // CURRENT_TIMESTAMP except for T-SQL and Fabric.
  if (target == D::PostgreSQL) {
    ExprPtr start = fn("STATEMENT_TIMESTAMP");
    return plain_timestamp_cast(utc ? in_utc(std::move(start)) : std::move(start));
  }
  if (target == D::TSQL || target == D::Fabric || !utc) return nullptr;
  return plain_timestamp_cast(in_utc(make_node(Kind::CurrentTimestamp, CurrentTimestamp{})));
}

// Lets statement_timestamp report "no replacement" as nullptr while the caller keeps its original
// node.
ExprPtr or_unchanged(ExprPtr replacement, ExprPtr node) { return replacement ? std::move(replacement) : std::move(node); }

// Types with a time zone are left out: where their day or hour boundaries fall depends on the
// session's zone, which would change a boundary count.
bool is_plain_timestamp_type(const DataType& type) {
  if (std::holds_alternative<DataType::Date>(type.v)) return true;
  const auto* ts = std::get_if<DataType::Timestamp>(&type.v);
  return ts && !ts->timezone;
}

// A DATE or a TIMESTAMP WITHOUT TIME ZONE: a literal of either, a cast to either, or a node
// whose inferred type is one of them.
bool is_known_date_or_timestamp(const Expression* e) {
  if (!e) return false;
  if (is_literal_of<Literal::Date>(*e) || is_literal_of<Literal::Timestamp>(*e)) return true;
  // A cast is judged by its target type alone, so CAST(d AS VARCHAR) is not a date even when d is
  // one.
  if (e->kind() == Kind::Cast) return is_plain_timestamp_type(e->as<Cast>().to);
  const DataType* inferred = inferred_type_of(*e);
  return inferred && is_plain_timestamp_type(*inferred);
}

// DATEDIFF counts the unit boundaries crossed between its operands.
Result<ExprPtr> boundary_date_diff(ExprPtr node, D target) {
  // Takes a DateDiff node whose `this_` is the end and `expression` the start. From 23:59 to 00:01
  // the next day counts as 1 day although two minutes passed, so elapsed time cannot stand in for
  // it. Weeks, units not known here and operands of unproven type are refused.
  auto& d = node->as<DateDiffFunc>();
  if (d.unit == U::Week) return std::unexpected(refused("Vertica DATEDIFF week cutoff requires engine verification", target));
  if (!d.unit) return std::unexpected(refused("Vertica DATEDIFF dynamic unit", target));
  if (!is_known_date_or_timestamp(d.this_.get()) || !is_known_date_or_timestamp(d.expression.get()))
    return std::unexpected(
        refused("Vertica DATEDIFF requires known DATE or TIMESTAMP WITHOUT TIME ZONE operands", target));
  VerticaExpression::BoundaryDateDiff boundary;
  boundary.start = std::move(d.expression);
  boundary.end = std::move(d.this_);
  boundary.unit = *d.unit;
  VerticaExpression v;
  v.v = std::move(boundary);
  return make_node(Kind::Vertica, std::move(v));
}

// ts + INTERVAL 'n' UNIT, or ts + INTERVAL '1' UNIT * amount.
ExprPtr timestamp_add_interval(ExprPtr ts, ExprPtr amount, U unit) {
  // An interval literal needs a constant, so 5 days becomes INTERVAL '5' DAY, while a column n
  // becomes INTERVAL '1' DAY * n.
  if (auto text = number_literal_text(*amount))
    return bin(Kind::Add, std::move(ts), functions::interval(str(std::string(*text)), unit));
  return bin(Kind::Add, std::move(ts), bin(Kind::Mul, functions::interval(str("1"), unit), std::move(amount)));
}

// TIMESTAMPADD gives a timestamp: a step finer than a day, which a DATE cannot take on most
// targets, adds to the value cast to one (as the target names it by now, DATETIME on some).
// SQLite's addition picks DATETIME for such steps itself.
bool cast_to_timestamp(const Expression& value) {
  if (value.kind() != Kind::Cast) return false;
  const auto& to = value.as<Cast>().to.v;
  // DATETIME is accepted as well so that a value already cast under that name is not cast again.
  const auto* custom = std::get_if<DataType::Custom>(&to);
  return std::holds_alternative<DataType::Timestamp>(to) || (custom && ascii_iequals(custom->name, "DATETIME"));
}
ExprPtr timestamp_operand(ExprPtr value, U unit, D target) {
  // The comparison relies on IntervalUnit listing its units from coarse to fine: Day and coarser
  // units need no cast, Hour and finer ones do.
  if (unit <= U::Day || target == D::SQLite || cast_to_timestamp(*value)) return value;
  return cast_to(std::move(value), DataType{DataType::Timestamp{}});
}

// Functions are picked by argument count, then by name; a quoted name or another count leaves the
// call as it was. `args` refers into `node`, so a branch that moves an argument out must return a
// replacement and never `node` itself.
Result<ExprPtr> function_for_target(ExprPtr node, D target) {
  auto& f = node->as<Function>();
  if (f.quoted) return node;
  const std::string name = ascii_uppercase(f.name);
  auto& args = f.args;
  switch (args.size()) {
    case 0:
      // The local clock has a replacement for PostgreSQL alone; other targets keep the call here.
      if (name == "GETDATE" || name == "SYSDATE") return or_unchanged(statement_timestamp(target, false), std::move(node));
      if (name == "GETUTCDATE") return or_unchanged(statement_timestamp(target, true), std::move(node));
      return node;
    case 1:
      if (name == "NULLIFZERO") {
        BinaryFunc n;
        n.this_ = std::move(args[0]);
        n.expression = num(0);
        return make_node(Kind::NullIf, std::move(n));
      }
      // Snowflake has a ZEROIFNULL of its own, so the call is kept there; other targets get
      // COALESCE(x, 0).
      if (name == "ZEROIFNULL" && target != D::Snowflake) {
        VarArgFunc c;
        c.expressions.push_back(std::move(args[0]));
        c.expressions.push_back(num(0));
        return make_node(Kind::Coalesce, std::move(c));
      }
      if (name == "APPROXIMATE_COUNT_DISTINCT") {
        AggFunc a;
        a.this_ = std::move(args[0]);
        return make_node(Kind::ApproxCountDistinct, std::move(a));
      }
      return node;
    case 2:
      // ISNULL(a, b) is NVL there; the others' ISNULL, where there is one, tests one value.
      if (name == "ISNULL") {
        VarArgFunc c;
        c.expressions = std::move(args);
        return make_node(Kind::Coalesce, std::move(c));
      }
      return node;
    case 3: {
      if (name == "DATEDIFF" || name == "TIMESTAMPDIFF") {
        const auto unit = date_part_unit(args[0].get());
        if (!unit) return std::unexpected(refused("Vertica DATEDIFF dynamic unit", target));
        DateDiffFunc d;
        // The arguments come as unit, start, end, while DateDiffFunc holds the end in `this_`,
        // hence the swap.
        d.this_ = std::move(args[2]);
        d.expression = std::move(args[1]);
        d.unit = unit;
        return boundary_date_diff(make_node(Kind::DateDiff, std::move(d)), target);
      }
      if (name == "TIMESTAMPADD") {
        const auto unit = date_part_unit(args[0].get());
        // Unlike DATEDIFF, an unknown unit is not refused here, and the call passes through
        // unchanged. The test comes before any argument is moved.
        if (!unit) return node;
        // The arguments are unit, amount, timestamp. No cast is needed on this path, since in
        // PostgreSQL a date plus an interval is already a timestamp.
        if (kPostgresLike.contains(target)) return timestamp_add_interval(std::move(args[2]), std::move(args[1]), *unit);
        DateAddFunc a;
        a.this_ = timestamp_operand(std::move(args[2]), *unit, target);
        a.interval = std::move(args[1]);
        a.unit = *unit;
        return make_node(Kind::DateAdd, std::move(a));
      }
      return node;
    }
    default: return node;
  }
}

}  // namespace

// The kinds normalize_source_node has a case for.
constexpr KindSet kSourceNodeKinds{Kind::CurrentTimestamp, Kind::DateDiff, Kind::Select, Kind::Function};

Result<ExprPtr> normalize_source_node(ExprPtr node, D target) {
  switch (node->kind()) {
    case Kind::CurrentTimestamp:
      // Only a CURRENT_TIMESTAMP marked as SYSDATE has the statement-start meaning; a plain one is
      // left alone.
      if (!node->as<CurrentTimestamp>().sysdate) return node;
      return or_unchanged(statement_timestamp(target, false), std::move(node));
    case Kind::DateDiff: return boundary_date_diff(std::move(node), target);
    case Kind::Select: {
      const auto& extensions = node->as<Select>().vertica;
      // `extensions` refers into `node`, so it is read before the node is handed on. A SELECT
      // without a partitioned LIMIT is not touched.
      if (!extensions || !extensions->limit_over) return node;
      return rewrite_partitioned_limit(std::move(node), target);
    }
    case Kind::Function: return function_for_target(std::move(node), target);
    default: return node;
  }
}

Result<ExprPtr> countif_as_count(ExprPtr node) {
  if (node->kind() != Kind::CountIf) return node;
  auto& c = node->as<AggFunc>();
  // These modifiers have no counterpart in the CASE form, so they are refused rather than dropped.
  if (!c.order_by.empty() || c.limit || c.having_max || c.ignore_nulls)
    return std::unexpected(SqlError::unsupported("COUNTIF modifiers", "vertica"));
  // A FILTER clause is folded into the condition: COUNTIF(c) FILTER (WHERE f) counts the rows
  // where c AND f is true.
  ExprPtr condition = c.filter ? bin(Kind::And, std::move(c.this_), std::move(c.filter)) : std::move(c.this_);
  CaseBranches whens;
  whens.emplace_back(std::move(condition), num(1));
  CountFunc count;
  // There is no ELSE, so a false or NULL condition gives NULL, which COUNT skips: true, false and
  // NULL become 1, NULL and NULL, and the count is 1. An ELSE 0 would count all three.
  count.this_ = make_case(std::move(whens), nullptr);
  count.distinct = c.distinct;
  // The type inferred for the COUNTIF is passed on, so the new COUNT keeps it without another
  // inference.
  count.inferred_type = std::move(c.inferred_type);
  return make_node(Kind::Count, std::move(count));
}

}  // namespace trelvane::normalization::vertica

namespace trelvane::normalization {

// Keep the set in step with the switch in normalize_source_node: a kind handled there but absent
// from the set is not announced to callers.
KindSet vertica_source_kinds() { return vertica::kSourceNodeKinds; }

Result<ast::ExprPtr> normalize_vertica_source_node(ast::ExprPtr node, DialectType target) {
  return vertica::normalize_source_node(std::move(node), target);
}
Result<ast::ExprPtr> normalize_vertica_ordering(ast::ExprPtr node, DialectType target) {
  return vertica::normalize_order_nulls(std::move(node), target);
}
Result<ast::ExprPtr> bigquery_countif_for_vertica(ast::ExprPtr node) { return vertica::countif_as_count(std::move(node)); }

}  // namespace trelvane::normalization
