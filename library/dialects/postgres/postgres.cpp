/*
 * Rewrites syntax tree nodes, one kind at a time, into forms PostgreSQL accepts.
 * transform_postgres_node looks the node's kind up in kKindRules and hands the node over to the
 * rewrite found there, which either edits it in place and returns it or moves its children into a
 * new node. A kind without a row comes back unchanged. postgres_transform_kinds is derived from
 * the same table, so the set of kinds and the rules stay in step. Some constructs PostgreSQL
 * cannot run are noted as unsupported while a node is still returned.
 */
#include "dialects/postgres/postgres.h"

#include <string>
#include <vector>

#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "dialects/delete_using.h"
#include "dialects/format_calls.h"
#include "dialects/postgres/date_diff_expansion.h"
#include "dialects/postgres/postgres_functions.h"
#include "dialects/string_aggregates.h"
#include "dialects/transform_helpers.h"
#include "dialects/transform_notes.h"
#include "dialects/transform_rules.h"
#include "generator/temporal/format_models.h"
#include "tokens/token_text.h"

namespace trelvane::dialects {
namespace {

using namespace ast;
using DT = DataType;
using Args = std::vector<ExprPtr>;
using Rewrite = Result<ExprPtr> (*)(ExprPtr);

ExprPtr call(std::string name, Args args) { return make_function_expr(std::move(name), std::move(args)); }

template <class... A>
Args args(A&&... a) {
  return present_args(std::forward<A>(a)...);
}

// ---- literals, comparisons, joins ---------------------------------------------------------

// The bytes in BYTEA's hex input form, which holds any byte, a backslash or a quote alike.
Result<ExprPtr> byte_string(ExprPtr n) {
  // This rule sees every literal kind, so all but byte strings are handed straight back.
  auto* bytes = std::get_if<Literal::ByteString>(&n->as<Literal>().v);
  if (!bytes) return n;
  // The two bytes A and ' become the text \x4127, so the quote itself never appears inside the SQL
  // literal.
  return make_cast(make_string_literal("\\x" + tokens::bytes_to_hex(bytes->value)), DataType{DT::VarBinary{}});
}

// Each operand is moved out and its replacement moved back in one statement, so the node is whole
// again when it is returned. The comparison kind does not change, which lets six table rows share
// this function.
Result<ExprPtr> comparison(ExprPtr n) {
  auto& op = n->as<BinaryOp>();
  op.left = parenthesize_marked_json_extract(std::move(op.left));
  op.right = parenthesize_marked_json_extract(std::move(op.right));
  return n;
}

Result<ExprPtr> not_node(ExprPtr n) {
  n->as<UnaryOp>().this_ = parenthesize_marked_json_extract(std::move(n->as<UnaryOp>().this_));
  return n;
}

// Only the tested value on the left of IN is handled; the list or query on the right stays as it
// is.
Result<ExprPtr> in_node(ExprPtr n) {
  n->as<In>().this_ = parenthesize_marked_json_extract(std::move(n->as<In>().this_));
  return n;
}

// Over booleans XOR is the same as <>: true <> false is true, true <> true is false, and a NULL on
// either side gives NULL in both forms.
Result<ExprPtr> xor_node(ExprPtr n) {
  auto& x = n->as<Xor>();
  // A node lacking an operand becomes the constant FALSE, so both pointers moved below are set.
  if (!x.this_ || !x.expression) return make_boolean(false);
  return make_binary(Kind::Neq, std::move(x.this_), std::move(x.expression));
}

// ---- types, casts, null handling ----------------------------------------------------------

Result<ExprPtr> data_type(ExprPtr n) { return map_postgres_data_type(std::move(n->as<DataType>())); }

// PostgreSQL has neither TRY_CAST nor SAFE_CAST, so both kinds share this rewrite.
Result<ExprPtr> plain_cast(ExprPtr n) { return try_cast_as_cast(std::move(n)); }

Result<ExprPtr> trim(ExprPtr n) {
  auto& t = n->as<TrimFunc>();
  // Only a trim that names its characters is switched to the standard TRIM(chars FROM x) spelling;
  // a plain TRIM(x) needs no change.
  if (t.characters && !t.sql_standard_syntax) t.sql_standard_syntax = true;
  return n;
}

Result<ExprPtr> coalesce(ExprPtr n) {
  // Forgets the name the call was written under, so that the node stands for COALESCE by its kind
  // alone.
  n->as<VarArgFunc>().original_name.reset();
  return n;
}

Result<ExprPtr> nvl(ExprPtr n) {
  auto& f = n->as<BinaryFunc>();
  // Both NVL(a, b) and IFNULL(a, b) give b when a is NULL, which is COALESCE(a, b) with the
  // arguments in the same order.
  return make_var_arg_func(Kind::Coalesce, args(std::move(f.this_), std::move(f.expression)));
}

// ---- dates and times ----------------------------------------------------------------------


Result<ExprPtr> no_parens_call(std::string name) {
  Function f = new_function_call(std::move(name), {});
  // PostgreSQL reads CURRENT_DATE and CURRENT_TIMESTAMP as keywords and rejects empty parentheses
  // after them, so the call is flagged to be written without any.
  f.no_parens = true;
  return make_node(Kind::Function, std::move(f));
}

Result<ExprPtr> current_date(ExprPtr) { return no_parens_call("CURRENT_DATE"); }
// A precision is kept: CURRENT_TIMESTAMP(p) is PostgreSQL's own.
Result<ExprPtr> current_timestamp(ExprPtr n) {
  if (n->as<CurrentTimestamp>().precision) return n;
  return no_parens_call("CURRENT_TIMESTAMP");
}
Result<ExprPtr> current_user(ExprPtr) { return call("CURRENT_USER", {}); }

bool is_interval_text(const Expression& amount) {
  return is_literal_of<Literal::String>(amount) || is_literal_of<Literal::Number>(amount);
}

// PostgreSQL's INTERVAL takes a literal only: another amount scales INTERVAL '1 UNIT'.
ExprPtr scaled_interval(ExprPtr amount, IntervalUnit unit) {
  // A bare number after INTERVAL does not read: PostgreSQL takes the quantity as text.
  if (const auto number = number_literal_text(*amount))
    return make_interval(make_string_literal(std::string(*number)), unit);
  // A string amount is already the quoted quantity INTERVAL wants, so '5' with Day stays INTERVAL
  // '5' DAY.
  if (is_interval_text(*amount)) return make_interval(std::move(amount), unit);
  Interval one;
  // The unit goes inside the text and the interval's own unit field stays empty. An amount n in
  // days becomes INTERVAL '1 DAY' * n.
  one.this_ = make_string_literal("1 " + std::string(postgres_unit_word(unit)));
  // Multiplication binds tighter than + and -, so a + 1 has to become INTERVAL '1 DAY' * (a + 1);
  // without the parentheses only a would be scaled.
  if (amount->kind() == Kind::Add || amount->kind() == Kind::Sub) amount = make_paren(std::move(amount));
  return make_binary(Kind::Mul, make_node(Kind::Interval, std::move(one)), std::move(amount));
}

// DATE_ADD of n months to d becomes d + INTERVAL '1 MONTH' * n, or d + INTERVAL '3' MONTH when the
// amount is the literal 3.
Result<ExprPtr> date_add(ExprPtr n) {
  auto& d = n->as<DateAddFunc>();
  return make_binary(Kind::Add, std::move(d.this_), scaled_interval(std::move(d.interval), d.unit));
}

Result<ExprPtr> date_sub(ExprPtr n) {
  // A DateSub node carries the same record as a DateAdd node, and only the operator built from it
  // differs.
  auto& d = n->as<DateAddFunc>();
  return make_binary(Kind::Sub, std::move(d.this_), scaled_interval(std::move(d.interval), d.unit));
}

// INTERVAL (n) DAY from DuckDB, MySQL or BigQuery.
Result<ExprPtr> interval(ExprPtr n) {
  auto& i = n->as<Interval>();
  // `simple` is null when the interval has no unit or one that is not a single plain unit. Such a
  // node is returned untouched, as is one whose amount is already a literal, so only computed
  // amounts are turned into a product.
  const auto* simple = i.unit ? std::get_if<IntervalUnitSpec::Simple>(&i.unit->v) : nullptr;
  if (!simple || !i.this_ || is_interval_text(*i.this_)) return n;
  return scaled_interval(std::move(i.this_), simple->unit);
}

Result<ExprPtr> date_diff(ExprPtr n) {
  auto& d = n->as<DateDiffFunc>();
  // The result is this_ minus expression in whole elapsed units, in days when no unit is given.
  // From 2024-01-31 to 2024-02-01 it gives 0 months, although a month boundary lies between them.
  // The operands are passed by reference and copied there, as one unit may need them more than
  // once.
  return expand_date_diff_by_unit(*d.this_, *d.expression, d.unit.value_or(IntervalUnit::Day), Counted::Elapsed);
}

Result<ExprPtr> to_date(ExprPtr n) {
  auto& f = n->as<ToDateFunc>();
  return call("TO_DATE", args(std::move(f.this_), std::move(f.format)));
}

Result<ExprPtr> to_timestamp(ExprPtr n) {
  auto& f = n->as<ToTimestampFunc>();
  return call("TO_TIMESTAMP", args(std::move(f.this_), std::move(f.format)));
}

// TO_TIMESTAMP takes seconds: milliseconds and the like are divided down, not read as seconds.
Result<ExprPtr> unix_to_time(ExprPtr n) { return epoch_seconds_call(std::move(n), "TO_TIMESTAMP"); }
Result<ExprPtr> time_to_str(ExprPtr n) {
  return time_to_str_call(std::move(n), "TO_CHAR", gen::convert_format_to_postgres, gen::directive_without_postgres_form);
}

Result<ExprPtr> time_to_unix(ExprPtr n) {
  // The epoch field gives seconds since 1970 as a double, so fractions of a second are kept.
  return call("DATE_PART", args(make_string_literal("epoch"), std::move(n->as<UnaryFunc>().this_)));
}

// YEAR('2024-01-01'), EXTRACT(MONTH FROM '2024-01-01') and their kind read the text as a date.
Result<ExprPtr> date_part_of_text(ExprPtr n) {
  // Extract keeps its operand in another record than the single-argument parts such as Year, so
  // the field is chosen by kind. A new kind routed here must carry one of these two records.
  ExprPtr& x = n->kind() == Kind::Extract ? n->as<ExtractFunc>().this_ : n->as<UnaryFunc>().this_;
  // Only a string literal is wrapped in a timestamp cast; a column or any other expression goes
  // back as it was.
  x = timestamp_of_text(std::move(x));
  return n;
}

// Cuts to the start of the month, goes one month on and one day back. For '2024-02-15' the steps
// are 2024-02-01, 2024-03-01 and 2024-02-29. Starting from the first of the month keeps the
// month's length out of the sum.
Result<ExprPtr> last_day(ExprPtr n) {
  ExprPtr month_start =
      call("DATE_TRUNC", args(make_string_literal("month"), timestamp_of_text(std::move(n->as<LastDayFunc>().this_))));
  ExprPtr next_month = make_binary(Kind::Add, std::move(month_start), make_interval(make_string_literal("1"), IntervalUnit::Month));
  ExprPtr last = make_binary(Kind::Sub, std::move(next_month), make_interval(make_string_literal("1"), IntervalUnit::Day));
  // DATE_TRUNC yields a timestamp and so does adding intervals to it, so the cast is what makes
  // the result a DATE again.
  ExprPtr cast = make_cast(std::move(last), DataType{DT::Date{}});
  cast->as<Cast>().double_colon_syntax = true;
  return cast;
}

Result<ExprPtr> make_timestamp(ExprPtr n) {
  auto& m = n->as<MakeTimestampFunc>();
  // MAKE_TIMESTAMP takes its parts by position from year down to second, so this order must not
  // change.
  return call("MAKE_TIMESTAMP", args(std::move(m.year), std::move(m.month), std::move(m.day), std::move(m.hour),
                                     std::move(m.minute), std::move(m.second)));
}

Result<ExprPtr> time_from_parts(ExprPtr n) {
  auto& t = n->as<TimeFromParts>();
  return call("MAKE_TIME", args(std::move(t.hour), std::move(t.min), std::move(t.sec)));
}


Result<ExprPtr> timestamp_trunc(ExprPtr n) {
  auto& t = n->as<DateTruncFunc>();
  // PostgreSQL wants the unit first and as text, as in DATE_TRUNC('month', x), so the unit held as
  // a field is spelled out as a string literal.
  return call("DATE_TRUNC", args(make_string_literal(datetime_field_text(t.unit)), std::move(t.this_)));
}

// ---- aggregates ---------------------------------------------------------------------------

Result<ExprPtr> string_aggregate(ExprPtr n) { return string_agg_with_separator(std::move(n)); }

Result<ExprPtr> count_if(ExprPtr n) {
  auto& agg = n->as<AggFunc>();
  return conditional_count(std::move(agg.this_), std::move(agg.filter), agg.distinct);
}

// The aggregate as a call of `name`, its DISTINCT, FILTER, order and type kept.
ExprPtr aggregate_named(ExprPtr n, std::string name) {
  auto& agg = n->as<AggFunc>();
  // The parts are carried over one by one. One left out here would vanish from the written SQL
  // without an error, so a part added to the source record needs a line here too.
  AggregateFunction f;
  f.name = std::move(name);
  f.args = args(std::move(agg.this_));
  f.filter = std::move(agg.filter);
  f.order_by = std::move(agg.order_by);
  f.limit = std::move(agg.limit);
  f.distinct = agg.distinct;
  f.ignore_nulls = agg.ignore_nulls;
  // The source holds its type as an optional; when that is empty the new node keeps its default.
  if (agg.inferred_type) f.inferred_type = std::move(*agg.inferred_type);
  return make_node(Kind::AggregateFunction, std::move(f));
}

// ARRAY_AGG(x IGNORE NULLS) as the aggregate of the rows where x is not NULL: PostgreSQL
// reads no null treatment. A value that may draw another value each time is left.
Result<ExprPtr> array_agg_null_treatment(ExprPtr n) {
  auto& agg = n->as<AggFunc>();
  // PostgreSQL's is ARRAY_AGG, whatever another dialect's rewrite named it (DuckDB's LIST).
  agg.name.reset();
  // The flag has three states: unset, true for IGNORE NULLS and false for RESPECT NULLS. An unset
  // one needs nothing. IGNORE NULLS is also left alone when the value is missing or may differ
  // between two evaluations, because the rewrite writes the value twice, once as the argument and
  // once in the filter.
  if (!agg.ignore_nulls || (*agg.ignore_nulls && (!agg.this_ || !repeats_its_value(*agg.this_)))) return n;
  if (*agg.ignore_nulls) {
    ast::IsNull present;
    present.this_ = copy_node(*agg.this_);
    present.not_ = true;
    ExprPtr test = make_node(Kind::IsNull, std::move(present));
    // An existing filter is kept and joined with AND: ARRAY_AGG(x IGNORE NULLS) FILTER (WHERE y >
    // 0) then tests both y > 0 and x IS NOT NULL.
    agg.filter = agg.filter ? make_binary(Kind::And, std::move(agg.filter), std::move(test)) : std::move(test);
  }
  // RESPECT NULLS is what PostgreSQL's ARRAY_AGG does anyway, so for false, dropping the flag is
  // the whole rewrite.
  agg.ignore_nulls.reset();
  return n;
}

Result<ExprPtr> logical_aggregate(ExprPtr n) {
  // The kind must be read before n is moved away. The table sends only LogicalAnd and LogicalOr
  // here, so anything but the first means OR.
  const bool all = n->kind() == Kind::LogicalAnd;
  return aggregate_named(std::move(n), all ? "BOOL_AND" : "BOOL_OR");
}

struct OneArgumentCall {
  Kind kind;
  std::string_view name;
};

// A kind sent to aggregate_call needs a row here as well, otherwise its node comes back unchanged.
constexpr OneArgumentCall kAggregateCalls[] = {
    {Kind::Variance, "VAR_SAMP"},     {Kind::VarPop, "VAR_POP"}, {Kind::BitwiseAndAgg, "BIT_AND"},
    {Kind::BitwiseOrAgg, "BIT_OR"},   {Kind::BitwiseXorAgg, "BIT_XOR"},
};

// A DISTINCT or FILTER keeps the aggregate node, whose writer gives them.
Result<ExprPtr> aggregate_call(ExprPtr n) {
  auto& f = n->as<AggFunc>();
  if (f.distinct || f.filter) return n;
  for (const OneArgumentCall& row : kAggregateCalls)
    if (row.kind == n->kind()) return aggregate_named(std::move(n), std::string(row.name));
  return n;
}

Result<ExprPtr> json_array_agg(ExprPtr n) { return call("JSON_AGG", args(std::move(n->as<JsonArrayAggFunc>().this_))); }

Result<ExprPtr> json_object_agg(ExprPtr n) {
  auto& j = n->as<JsonObjectAggFunc>();
  return call("JSON_OBJECT_AGG", args(std::move(j.key), std::move(j.value_)));
}

// ---- other scalar functions ---------------------------------------------------------------

// PostgreSQL has no IF or IIF call.
Result<ExprPtr> if_to_case(ExprPtr n) { return conditional_to_case(std::move(n)); }

Result<ExprPtr> round_places(ExprPtr n) {
  auto& round = n->as<RoundFunc>();
  // PostgreSQL has the two-argument ROUND for NUMERIC but not for DOUBLE PRECISION, so the value
  // is prepared only when a number of places is given; ROUND(x) accepts both types.
  if (round.decimals) round.this_ = numeric_for_places(std::move(round.this_));
  return n;
}

// In a UTF-8 database PostgreSQL's ASCII returns the full code point of the first character, not
// just values below 128.
Result<ExprPtr> unicode(ExprPtr n) { return call("ASCII", args(std::move(n->as<UnaryFunc>().this_))); }

Result<ExprPtr> int_div(ExprPtr n) { return int_div_as_guarded_call(std::move(n)); }

Result<ExprPtr> random(ExprPtr n) { return random_without_seed(std::move(n)); }

// POSITION has no start position.
Result<ExprPtr> position_start(ExprPtr n) { return position_with_start(std::move(n)); }
Result<ExprPtr> uuid(ExprPtr) { return call("GEN_RANDOM_UUID", {}); }

Result<ExprPtr> array_prepend(ExprPtr n) {
  auto& f = n->as<BinaryFunc>();
  // ARRAY_PREPEND takes the element first and the array second, while the node holds them the
  // other way round.
  return call("ARRAY_PREPEND", args(std::move(f.expression), std::move(f.this_)));
}

Result<ExprPtr> array_concat(ExprPtr n) { return call("ARRAY_CAT", std::move(n->as<VarArgFunc>().expressions)); }

// UNNEST gives one row per element and none for an empty or NULL array. The outer form, which must
// keep a row in that case, has its own rewrite below.
Result<ExprPtr> explode(ExprPtr n) {
  UnnestFunc u;
  u.this_ = std::move(n->as<UnaryFunc>().this_);
  return make_node(Kind::Unnest, std::move(u));
}

Result<ExprPtr> explode_outer(ExprPtr n) { return explode_outer_to_unnest(std::move(n), DialectType::PostgreSQL); }

Result<ExprPtr> exploding_generate_series(ExprPtr n) {
  auto& s = n->as<SequenceFunc>();
  return call("GENERATE_SERIES", args(std::move(s.start), std::move(s.stop), std::move(s.step)));
}

// ---- JSON ---------------------------------------------------------------------------------

Result<ExprPtr> json_extract(ExprPtr n) {
  auto& j = n->as<JsonExtractFunc>();
  // A scalar extract already marked for the hash-arrow form returns before its arrow flag is
  // touched.
  if (n->kind() == Kind::JsonExtractScalar && j.hash_arrow_syntax) return n;
  // The flag is set both ways: a path such as 'a' or 0 turns the arrow on, while a computed path
  // or a missing one turns it off even if the source was written with an arrow.
  j.arrow_syntax = j.path && is_plain_json_path(*j.path);
  return n;
}

// ["key"] as key: the bracketed form of a single quoted key.
std::string unbracketed_key(std::string_view text) {
  // The length test keeps the two delimiters from overlapping: the three characters ["] pass both
  // the prefix and the suffix test, and 3 - 4 would wrap around. For ["key"], 7 characters long,
  // substr(2, 3) gives key.
  if (text.size() >= 4 && text.starts_with("[\"") && text.ends_with("\"]")) return std::string(text.substr(2, text.size() - 4));
  return std::string(text);
}

Result<ExprPtr> variant_extract(ExprPtr n) {
  auto& j = n->as<JSONExtract>();
  // Other JSONExtract nodes are not concerned and go back unchanged.
  if (!j.variant_extract) return n;
  ExprPtr path = std::move(j.expression);
  // A path that is not a plain string literal is passed on as the expression it is.
  if (auto text = plain_string_literal_text(*path)) path = make_string_literal(unbracketed_key(*text));
  return call("JSON_EXTRACT_PATH", args(std::move(j.this_), std::move(path)));
}

Result<ExprPtr> json_path_root(ExprPtr) { return make_string_literal(""); }

Result<ExprPtr> delete_node(ExprPtr n) { return delete_using_without_deleted_table(std::move(n)); }

// PostgreSQL's MODE is an ordered-set aggregate: MODE(x) is MODE() WITHIN GROUP (ORDER BY x),
// the least of the most frequent values on a tie.
Result<ExprPtr> mode_within_group(ExprPtr n) {
  auto& f = n->as<AggFunc>();
  // The rewrite below leaves a NULL node as the argument, so a MODE already placed inside WITHIN
  // GROUP is recognised here and not wrapped a second time.
  if (!f.this_ || f.this_->kind() == Kind::Null) return n;
  if (f.distinct || f.filter) {
    note_unsupported("MODE of distinct or filtered values");
    return n;
  }
  Ordered order;
  order.this_ = std::move(f.this_);
  // f refers into the node n owns, so its argument has to be taken out and replaced before n is
  // moved into the WithinGroup.
  f.this_ = make_null();
  WithinGroup within;
  within.this_ = std::move(n);
  within.order_by.push_back(std::move(order));
  return make_node(Kind::WithinGroup, std::move(within));
}

// PostgreSQL runs no ordered-set aggregate over a window (MEDIAN's percentile is one).
bool ordered_set_aggregate(const Expression& e) {
  // A percentile counts only if it carries its own ordering; one whose ordering sits in a
  // surrounding WithinGroup node is caught by that node's kind.
  const bool percentile = e.kind() == Kind::PercentileCont || e.kind() == Kind::PercentileDisc;
  return e.kind() == Kind::WithinGroup || (percentile && e.as<PercentileFunc>().order_by);
}
// The ordered-set aggregate a MEDIAN is written as: cast, or the first of the two an exact one
// takes the mean of.
ExprPtr* median_percentile_in(ExprPtr& e) {
  // The result is the owning slot, not the node, so that the caller can move the percentile out of
  // it. For (p1 + p2) * f the walk goes to the left of the product, through the parentheses and to
  // the left of the sum, ending at p1. Anything else on the way gives null.
  if (!e) return nullptr;
  if (ordered_set_aggregate(*e)) return &e;
  switch (e->kind()) {
    case Kind::Cast: return median_percentile_in(e->as<Cast>().this_);
    case Kind::Paren: return median_percentile_in(e->as<Paren>().this_);
    case Kind::Add: case Kind::Mul: return median_percentile_in(e->as<BinaryOp>().left);
    default: return nullptr;
  }
}
Result<ExprPtr> window_function(ExprPtr n) {
  auto& w = n->as<WindowFunction>();
  // No window follows a MEDIAN's form: the call alone is noted.
  if (ExprPtr* call = median_percentile_in(w.this_); call && call != &w.this_) {
    // `call` points into the tree that w.this_ owns, and the next assignment destroys that tree.
    // The percentile is therefore lifted out into a local first, and `call` must not be used
    // afterwards.
    ExprPtr percentile = std::move(*call);
    w.this_ = std::move(percentile);
  }
  // The note does not remove anything: the node is still returned with its window.
  if (w.this_ && ordered_set_aggregate(*w.this_)) note_unsupported("an ordered-set aggregate over a window");
  // A subscript is taken as the rewritten form of MAX_BY or MIN_BY, and PostgreSQL allows no OVER
  // after a subscript.
  if (w.this_ && w.this_->kind() == Kind::Subscript) note_unsupported("MAX_BY and MIN_BY over a window");
  return n;
}

// Pairs a node kind with its rewrite. The rewrite is a plain function pointer, so a lambda used in
// a row must capture nothing.
struct KindRule {
  Kind kind;
  Rewrite rewrite;
};

// The record a rewrite reads through as<...>() must be the one its kind carries, and the table
// itself does not check that the two fit. Adding a row also adds its kind to
// postgres_transform_kinds.
constexpr KindRule kKindRules[] = {
    {Kind::Literal, byte_string},
    {Kind::Eq, comparison},
    {Kind::Neq, comparison},
    {Kind::Lt, comparison},
    {Kind::Lte, comparison},
    {Kind::Gt, comparison},
    {Kind::Gte, comparison},
    {Kind::Not, not_node},
    {Kind::In, in_node},
    {Kind::Delete, delete_node},
    {Kind::Mode, mode_within_group},
    {Kind::WindowFunction, window_function},
    {Kind::Xor, xor_node},
    {Kind::Function, rewrite_postgres_function},
    {Kind::AggregateFunction, rewrite_postgres_aggregate},
    {Kind::DataType, data_type},
    {Kind::TryCast, plain_cast},
    {Kind::SafeCast, plain_cast},
    {Kind::Trim, trim},
    {Kind::Coalesce, coalesce},
    {Kind::IfNull, nvl},
    {Kind::Nvl, nvl},
    {Kind::CurrentDate, current_date},
    {Kind::CurrentTimestamp, current_timestamp},
    {Kind::CurrentUser, current_user},
    {Kind::DateAdd, date_add},
    {Kind::Interval, interval},
    {Kind::DateSub, date_sub},
    {Kind::DateDiff, date_diff},
    {Kind::ToDate, to_date},
    {Kind::ToTimestamp, to_timestamp},
    {Kind::UnixToTime, unix_to_time},
    {Kind::TimeToStr, time_to_str},
    {Kind::TimeToUnix, time_to_unix},
    {Kind::LastDay, last_day},
    {Kind::Extract, date_part_of_text},
    {Kind::Year, date_part_of_text},
    {Kind::Month, date_part_of_text},
    {Kind::Day, date_part_of_text},
    {Kind::Hour, date_part_of_text},
    {Kind::Minute, date_part_of_text},
    {Kind::Second, date_part_of_text},
    {Kind::DayOfWeek, date_part_of_text},
    {Kind::DayOfWeekIso, date_part_of_text},
    {Kind::DayOfMonth, date_part_of_text},
    {Kind::DayOfYear, date_part_of_text},
    {Kind::WeekOfYear, date_part_of_text},
    {Kind::Quarter, date_part_of_text},
    {Kind::MakeTimestamp, make_timestamp},
    {Kind::TimeFromParts, time_from_parts},
    {Kind::TimestampTrunc, timestamp_trunc},
    {Kind::GroupConcat, string_aggregate},
    {Kind::StringAgg, string_aggregate},
    {Kind::ListAgg, string_aggregate},
    {Kind::WithinGroup, string_aggregate},
    {Kind::CountIf, count_if},
    {Kind::ApproxCountDistinct, [](ExprPtr n) -> Result<ExprPtr> { return approx_count_distinct_as_count(std::move(n)); }},
    {Kind::ApproxDistinct, [](ExprPtr n) -> Result<ExprPtr> { return approx_count_distinct_as_count(std::move(n)); }},
    {Kind::Contains, [](ExprPtr n) -> Result<ExprPtr> { return contains_as_position(std::move(n)); }},
    {Kind::EndsWith, [](ExprPtr n) -> Result<ExprPtr> { return ends_with_as_substring(std::move(n)); }},
    {Kind::ArrayAgg, array_agg_null_treatment},
    {Kind::Variance, aggregate_call},
    {Kind::VarPop, aggregate_call},
    {Kind::LogicalAnd, logical_aggregate},
    {Kind::LogicalOr, logical_aggregate},
    {Kind::BitwiseAndAgg, aggregate_call},
    {Kind::BitwiseOrAgg, aggregate_call},
    {Kind::BitwiseXorAgg, aggregate_call},
    {Kind::JsonArrayAgg, json_array_agg},
    {Kind::JsonObjectAgg, json_object_agg},
    {Kind::Unicode, unicode},
    {Kind::IntDiv, int_div},
    {Kind::Round, round_places},
    {Kind::IfFunc, if_to_case},
    {Kind::Rand, random},
    {Kind::Uuid, uuid},
    {Kind::ArrayPrepend, array_prepend},
    {Kind::ArrayConcat, array_concat},
    {Kind::Explode, explode},
    {Kind::ExplodeOuter, explode_outer},
    {Kind::ExplodingGenerateSeries, exploding_generate_series},
    {Kind::JsonExtract, json_extract},
    {Kind::JsonExtractScalar, json_extract},
    {Kind::JSONExtract, variant_extract},
    {Kind::JSONPathRoot, json_path_root},
    {Kind::StrPosition, position_start},
    {Kind::Position, position_start},
};

struct CustomTypeName {
  std::string_view name;
  DataType type;
};

// Carries a type by its spelled name, for PostgreSQL names such as BYTEA.
DataType custom(std::string name) { return DataType{DT::Custom{std::move(name)}}; }

}  // namespace

ExprPtr map_postgres_data_type(DataType type) {
  auto node = [](DataType t) { return make_node(Kind::DataType, std::move(t)); };
  // PostgreSQL has no one-byte integer, so TINYINT widens to the two-byte SMALLINT, which holds
  // all its values.
  if (std::holds_alternative<DT::TinyInt>(type.v)) return node(DataType{DT::SmallInt{}});
  // REAL is the four-byte type and DOUBLE PRECISION the eight-byte one; a Float not spelled REAL
  // takes the wider.
  if (const auto* f = std::get_if<DT::Float>(&type.v)) return node(custom(f->real_spelling ? "REAL" : "DOUBLE PRECISION"));
  if (std::holds_alternative<DT::Double>(type.v)) return node(custom("DOUBLE PRECISION"));
  if (std::holds_alternative<DT::Blob>(type.v)) return node(custom("BYTEA"));
  const auto* c = std::get_if<DT::Custom>(&type.v);
  if (!c) return node(std::move(type));
  // The digit in these names counts bytes, not bits: INT8 is BIGINT and FLOAT4 is REAL.
  static const CustomTypeName kCustomNames[] = {
      {"INT8", DataType{DT::BigInt{}}},         {"INT4", DataType{DT::Int{}}},    {"INT2", DataType{DT::SmallInt{}}},
      {"FLOAT8", custom("DOUBLE PRECISION")}, {"FLOAT4", custom("REAL")},
  };
  // The uppercase copy serves the lookup only, so int8 and INT8 both match, while a name not in
  // the table is returned in its own letter case.
  const std::string upper = ascii_uppercase(c->name);
  for (const CustomTypeName& row : kCustomNames)
    if (row.name == upper) return node(row.type);
  return node(std::move(type));
}

bool is_key_or_position_cast(const Cast& cast) {
  const DataType& to = cast.to;
  // The arrow operators take text or an integer on their right side, so a cast to another type
  // does not qualify. A cast with a format or a default is refused too.
  return !cast.format && !cast.default_ &&
         (std::holds_alternative<DataType::Text>(to.v) || std::holds_alternative<DataType::VarChar>(to.v) ||
          std::holds_alternative<DataType::Int>(to.v) || std::holds_alternative<DataType::BigInt>(to.v) ||
          std::holds_alternative<DataType::SmallInt>(to.v));
}

// A key or a position: a negative position counts from the array's end, which the arrow takes and
// JSON_EXTRACT_PATH, of text keys only, does not; a key or position cast to text or an integer
// is one by its type.
bool is_plain_json_path(const Expression& path) {
  if (path.kind() == Kind::Paren && path.as<Paren>().this_) return is_plain_json_path(*path.as<Paren>().this_);
  if (path.kind() == Kind::JSONPath || path.kind() == Kind::Null || is_literal_of<Literal::String>(path)) return true;
  if (path.kind() == Kind::Cast) return is_key_or_position_cast(path.as<Cast>());
  // One minus sign is peeled off before the number test, so -1 passes just as 1 does, while a
  // negated column does not.
  const Expression& number = path.kind() == Kind::Neg && path.as<UnaryOp>().this_ ? *path.as<UnaryOp>().this_ : path;
  return number_literal_text(number).has_value();
}

// Applies the interval rewrites alone, leaving every other kind as it is. The choices repeat three
// rows of kKindRules, so a change to one of those rows must be made here too.
Result<ExprPtr> transform_postgres_interval_node(ExprPtr node) {
  switch (node->kind()) {
    case Kind::DateAdd: return date_add(std::move(node));
    case Kind::DateSub: return date_sub(std::move(node));
    case Kind::Interval: return interval(std::move(node));
    default: return node;
  }
}

Result<ExprPtr> transform_postgres_node(ExprPtr node) {
  // The index is built once, on the first call, and later calls only read it; C++ makes that first
  // initialisation safe across threads.
  static const FirstRowByKind<KindRule> rules(kKindRules);
  if (const KindRule* rule = rules.find(node->kind())) return rule->rewrite(std::move(node));
  return node;
}

const KindSet& postgres_transform_kinds() {
  // Worked out at compile time from the rule table, so a kind with a rule cannot be absent from
  // the set. Being static, it outlives any caller holding the returned reference.
  static constexpr KindSet kinds = kinds_of(kKindRules);
  return kinds;
}

}  // namespace trelvane::dialects
