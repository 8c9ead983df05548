#include "dialects/sqlite/sqlite.h"

#include "dialects/string_aggregates.h"
#include "dialects/transform_rules.h"

#include <string>
#include <vector>

#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/node_classification.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "dialects/date_steps.h"
#include "dialects/named_rules.h"
#include "dialects/delete_using.h"
#include "dialects/quantified_lists.h"
#include "dialects/sqlite/sqlite_dates.h"
#include "dialects/transform_helpers.h"
#include "dialects/transform_notes.h"
#include "normalization/functions/date_arithmetic.h"
#include "normalization/tsql_date_arithmetic.h"

namespace trelvane::dialects {
namespace {

using namespace ast;
using Args = std::vector<ExprPtr>;

ExprPtr call(std::string name, Args args) { return make_function_expr(std::move(name), std::move(args)); }
Args one(ExprPtr a) {
  Args args;
  args.push_back(std::move(a));
  return args;
}
Args two(ExprPtr a, ExprPtr b) {
  Args args = one(std::move(a));
  args.push_back(std::move(b));
  return args;
}

ExprPtr current_timestamp() { return make_node(Kind::CurrentTimestamp, CurrentTimestamp{}); }

ExprPtr like(ExprPtr left, ExprPtr right, ExprPtr escape) {
  LikeOp op;
  op.left = std::move(left);
  op.right = std::move(right);
  op.escape = std::move(escape);
  return make_node(Kind::Like, std::move(op));
}

// ---- Function rules -----------------------------------------------------------------------

// COALESCE rather than IFNULL: the SQLite target reads IFNULL back as COALESCE.
Result<ExprPtr> nvl(ExprPtr n) { return make_var_arg_func(Kind::Coalesce, std::move(args_of(n))); }
Result<ExprPtr> chr(ExprPtr n) { return call("CHAR", std::move(args_of(n))); }
Result<ExprPtr> now(ExprPtr) { return current_timestamp(); }
Result<ExprPtr> len(ExprPtr n) { return make_unary_func(Kind::Length, std::move(args_of(n)[0])); }
// OCTET_LENGTH and DuckDB's STRLEN count bytes; SQLite's LENGTH counts the characters of a
// text and the bytes of a blob.
Result<ExprPtr> byte_length(ExprPtr n) {
  return make_unary_func(Kind::Length, make_cast(std::move(args_of(n)[0]), DataType{DataType::Blob{}}));
}
Result<ExprPtr> ceiling(ExprPtr n) {
  CeilFunc f;
  f.this_ = std::move(args_of(n)[0]);
  return make_node(Kind::Ceil, std::move(f));
}
Result<ExprPtr> like_call(ExprPtr n) {
  Args& a = args_of(n);
  return like(std::move(a[1]), std::move(a[0]), a.size() == 3 ? std::move(a[2]) : nullptr);
}
Result<ExprPtr> glob_call(ExprPtr n) { return make_binary(Kind::Glob, std::move(args_of(n)[1]), std::move(args_of(n)[0])); }
Result<ExprPtr> random_call(ExprPtr) { return call("RANDOM", {}); }
Result<ExprPtr> least(ExprPtr n) { return call("MIN", std::move(args_of(n))); }
Result<ExprPtr> greatest(ExprPtr n) { return call("MAX", std::move(args_of(n))); }

// SQLite's TRUNC takes no decimal places: only a literal 0 can be left out. Other calls
// stay as written (the normalization spells out those it can).
Result<ExprPtr> trunc(ExprPtr n) {
  Args& a = args_of(n);
  if (a.size() != 2 || number_literal_text(*a[1]) != "0") return n;
  return call("TRUNC", one(std::move(a[0])));
}

Result<ExprPtr> strpos(ExprPtr n) { return call("INSTR", std::move(args_of(n))); }
Result<ExprPtr> position(ExprPtr n) { return call("INSTR", two(std::move(args_of(n)[1]), std::move(args_of(n)[0]))); }
// INSTR has no start position: a call with one stays as written.
Result<ExprPtr> charindex(ExprPtr n) {
  if (args_of(n).size() > 2) return n;
  return position(std::move(n));
}

Result<ExprPtr> concat(ExprPtr n) {
  Args& a = args_of(n);
  ExprPtr chain = std::move(a[0]);
  for (std::size_t i = 1; i < a.size(); ++i) {
    chain = make_dpipe(std::move(chain), std::move(a[i]));
  }
  return chain;
}

// T-SQL's STUFF(s, start, length, r): the text before start, r, and the text after the
// length characters from start.
Result<ExprPtr> stuff(ExprPtr n) {
  Args& a = args_of(n);
  if (!stuff_operands_copied(a)) return n;
  ExprPtr before = call("SUBSTR", {copy_node(*a[0]), number_literal_from_int(1),
                                   make_binary(Kind::Sub, copy_node(*a[1]), number_literal_from_int(1))});
  ExprPtr after = call("SUBSTR", two(copy_node(*a[0]), make_binary(Kind::Add, copy_node(*a[1]), copy_node(*a[2]))));
  Args parts;
  parts.push_back(std::move(before));
  parts.push_back(stuff_replacement(std::move(a[3])));
  parts.push_back(std::move(after));
  Result<ExprPtr> joined = concat(call("CONCAT", std::move(parts)));  // never fails
  return stuff_in_range(*a[0], *a[1], *a[2], std::move(*joined));
}

// SQLite has no OVERLAY: the text around the placed part, joined by ||.
Result<ExprPtr> overlay_node(ExprPtr n) {
  return concat(call("CONCAT", overlay_parts(std::move(n->as<OverlayFunc>()), "SUBSTR", max_with_one)));
}

// An aggregate under SQLite's name keeps its DISTINCT and FILTER; SQLite reads no ORDER BY
// inside an aggregate's parentheses, so the order of the values joined is noted.
Result<ExprPtr> sqlite_aggregate(ExprPtr n, std::string name) {
  if (n->kind() != Kind::AggregateFunction) return call(std::move(name), std::move(args_of(n)));
  auto& agg = n->as<AggregateFunction>();
  if (!agg.order_by.empty()) note_unsupported("an aggregate's ORDER BY");
  agg.order_by.clear();
  agg.name = std::move(name);
  return n;
}
Result<ExprPtr> group_concat(ExprPtr n) { return sqlite_aggregate(std::move(n), "GROUP_CONCAT"); }
Result<ExprPtr> editdist3(ExprPtr n) { return call("EDITDIST3", std::move(args_of(n))); }
Result<ExprPtr> json_group_array(ExprPtr n) { return sqlite_aggregate(std::move(n), "JSON_GROUP_ARRAY"); }
Result<ExprPtr> json_group_object(ExprPtr n) { return sqlite_aggregate(std::move(n), "JSON_GROUP_OBJECT"); }
Result<ExprPtr> json_array(ExprPtr n) { return call("JSON_ARRAY", std::move(args_of(n))); }
Result<ExprPtr> json_object(ExprPtr n) { return call("JSON_OBJECT", std::move(args_of(n))); }
Result<ExprPtr> substring(ExprPtr n) { return call("SUBSTRING", std::move(args_of(n))); }
Result<ExprPtr> strftime_now(ExprPtr n) { return call("STRFTIME", two(std::move(args_of(n)[0]), current_timestamp())); }

// The unit word of DATEDIFF's third argument, lower-cased; empty when it names nothing.
std::string date_diff_unit(const Expression& unit) {
  if (auto text = plain_string_literal_text(unit)) return ascii_lowercase(*text);
  switch (unit.kind()) {
    case Kind::Identifier: return ascii_lowercase(unit.as<Identifier>().name);
    case Kind::Column: return unit.as<Column>().table ? std::string() : ascii_lowercase(unit.as<Column>().name.name);
    case Kind::Var: return ascii_lowercase(unit.as<Var>().this_);
    default: return {};
  }
}

struct DayScale {
  std::string_view unit;
  Kind op;  // `Paren` for days themselves
  std::string_view factor;
};

constexpr DayScale kDayScales[] = {
    {"day", Kind::Paren, ""},        {"week", Kind::Div, "7.0"},    {"hour", Kind::Mul, "24.0"},
    {"minute", Kind::Mul, "1440.0"}, {"second", Kind::Mul, "86400.0"}, {"month", Kind::Div, "30.0"},
    {"year", Kind::Div, "365.0"},
};

// DATEDIFF(a, b, unit): whole units between b and a through JULIANDAY. A unit with no
// scale (quarter, a computed unit, ...) would count days, so that call stays as written.
Result<ExprPtr> date_diff(ExprPtr n) {
  Args& a = args_of(n);
  const std::string unit = date_diff_unit(*a[2]);
  for (const DayScale& scale : kDayScales) {
    if (scale.unit != unit) continue;
    ExprPtr diff = make_paren(make_binary(Kind::Sub, call("JULIANDAY", one(std::move(a[0]))),
                                          call("JULIANDAY", one(std::move(a[1])))));
    if (scale.op != Kind::Paren) diff = make_binary(scale.op, std::move(diff), make_number_text(std::string(scale.factor)));
    return make_cast(std::move(diff), DataType{DataType::Int{std::nullopt, true}});
  }
  return n;
}

Result<ExprPtr> date_part(ExprPtr n) {
  Args& a = args_of(n);
  auto field = parse_sqlite_date_part(*a[0]);
  if (!field) return call("DATE_PART", std::move(a));
  return sqlite_extract_expr(*field, std::move(a[1]));
}

Result<ExprPtr> date_trunc(ExprPtr n) {
  Args& a = args_of(n);
  auto field = parse_sqlite_date_part(*a[0]);
  if (!field) return call("DATE_TRUNC", std::move(a));
  return sqlite_date_trunc_expr(*field, std::move(a[1]));
}

constexpr NamedRule kFunctionRules[] = {
    exactly("NVL", 2, nvl),
    exactly("CHR", 1, chr),
    at_least("NOW", 0, now),
    at_least("GETDATE", 0, now),
    exactly("LEN", 1, len),
    exactly("OCTET_LENGTH", 1, byte_length),
    exactly("STRLEN", 1, byte_length),
    exactly("CEILING", 1, ceiling),
    at_least("COALESCE", 0, coalesce_call),
    {"LIKE", 2, 3, like_call},
    exactly("GLOB", 2, glob_call),
    at_least("RAND", 0, random_call),
    exactly("LEAST", 1, sole_argument),
    exactly("GREATEST", 1, sole_argument),
    at_least("LEAST", 2, least),
    at_least("GREATEST", 2, greatest),
    at_least("TRUNC", 2, trunc),
    exactly("STRPOS", 2, strpos),
    exactly("STUFF", 4, stuff),
    exactly("POSITION", 2, position),
    at_least("CHARINDEX", 2, charindex),
    at_least("CONCAT", 2, concat),
    at_least("LISTAGG", 1, group_concat),
    at_least("STRING_AGG", 1, group_concat),
    at_least("LEVENSHTEIN", 1, editdist3),
    exactly("JSON_AGG", 1, json_group_array),
    exactly("JSONB_AGG", 1, json_group_array),
    exactly("JSON_OBJECT_AGG", 2, json_group_object),
    at_least("JSON_BUILD_ARRAY", 0, json_array),
    at_least("JSON_BUILD_OBJECT", 0, json_object),
    at_least("SUBSTRING", 0, substring),
    exactly("STRFTIME", 1, strftime_now),
    exactly("DATEDIFF", 3, date_diff),
    exactly("DATE_DIFF", 3, date_diff),
    exactly("DATE_PART", 2, date_part),
    exactly("DATE_TRUNC", 2, date_trunc),
};

// ---- AggregateFunction rules --------------------------------------------------------------

Result<ExprPtr> count_if_aggregate(ExprPtr n) {
  auto& agg = n->as<AggregateFunction>();
  return conditional_count(std::move(agg.args[0]), std::move(agg.filter), agg.distinct);
}
Result<ExprPtr> any_value(ExprPtr n) {
  auto& agg = n->as<AggregateFunction>();
  return make_agg_func(Kind::Max, std::move(agg.args[0]), std::move(agg.filter), agg.distinct);
}

constexpr NamedRule kAggregateRules[] = {
    at_least("LISTAGG", 1, group_concat),
    at_least("STRING_AGG", 1, group_concat),
    at_least("ARRAY_AGG", 1, group_concat),
    exactly("JSON_AGG", 1, json_group_array),
    exactly("JSONB_AGG", 1, json_group_array),
    exactly("JSON_OBJECT_AGG", 2, json_group_object),
    at_least("COUNT_IF", 1, count_if_aggregate),
    at_least("ANY_VALUE", 1, any_value),
};

// ---- Node kinds ---------------------------------------------------------------------------

Result<ExprPtr> function_node(ExprPtr n) {
  static const NamedRules rules(kFunctionRules);
  return apply_named_rules(rules, std::move(n));
}
Result<ExprPtr> aggregate_node(ExprPtr n) {
  static const NamedRules rules(kAggregateRules);
  return apply_named_rules(rules, std::move(n));
}

Result<ExprPtr> date_literal(ExprPtr n) {
  auto* date = std::get_if<Literal::Date>(&n->as<Literal>().v);
  if (!date) return n;
  return make_string_literal(std::move(date->value));
}

// SQLite has no call parsing by a format and holds dates and timestamps as their texts: a
// constant text parsed by a constant format is the text of the moment it spells.
Result<ExprPtr> constant_parse(ExprPtr n) {
  const bool time = n->kind() == Kind::StrToTime;
  const Expression* value = time ? n->as<StrToTime>().this_.get() : n->as<StrToDate>().this_.get();
  const std::optional<std::string> format = time ? std::optional(n->as<StrToTime>().format) : n->as<StrToDate>().format;
  if (!value || !format || (time && (n->as<StrToTime>().zone || n->as<StrToTime>().target_type))) return n;
  const auto text = plain_string_literal_text(*value);
  auto moment = text ? spelled_moment(*text, *format, time) : std::nullopt;
  return moment ? make_string_literal(std::move(*moment)) : std::move(n);
}

Result<ExprPtr> ilike(ExprPtr n) {
  auto& op = n->as<LikeOp>();
  op.left = make_unary_func(Kind::Lower, std::move(op.left));
  op.right = make_unary_func(Kind::Lower, std::move(op.right));
  op.inferred_type.reset();
  return make_node(Kind::Like, std::move(op));
}

Result<ExprPtr> plain_cast(ExprPtr n) { return try_cast_as_cast(std::move(n), false); }

Result<ExprPtr> nvl_node(ExprPtr n) {
  auto& f = n->as<BinaryFunc>();
  std::vector<ExprPtr> operands;
  operands.push_back(std::move(f.this_));
  operands.push_back(std::move(f.expression));
  return make_var_arg_func(Kind::Coalesce, std::move(operands));
}

Result<ExprPtr> if_node(ExprPtr n) {
  auto& f = n->as<IfFunc>();
  // SQLite's IIF takes its third argument: NULL where the IF has none.
  Args args = two(std::move(f.condition), std::move(f.true_value));
  args.push_back(f.false_value ? std::move(f.false_value) : make_null());
  return call("IIF", std::move(args));
}

Result<ExprPtr> count_if_node(ExprPtr n) { return count_if_as_count(std::move(n)); }
Result<ExprPtr> any_value_node(ExprPtr n) { return any_value_as_max(std::move(n)); }
Result<ExprPtr> approx_count_distinct_node(ExprPtr n) { return approx_count_distinct_as_count(std::move(n)); }

Result<ExprPtr> greatest_node(ExprPtr n) { return call("MAX", std::move(n->as<VarArgFunc>().expressions)); }
Result<ExprPtr> least_node(ExprPtr n) { return call("MIN", std::move(n->as<VarArgFunc>().expressions)); }

Result<ExprPtr> trim_node(ExprPtr n) {
  auto& t = n->as<TrimFunc>();
  const char* name = t.position == TrimPosition::Leading ? "LTRIM" : t.position == TrimPosition::Trailing ? "RTRIM" : "TRIM";
  Args args = one(std::move(t.this_));
  if (t.characters) args.push_back(std::move(t.characters));
  return call(name, std::move(args));
}

Result<ExprPtr> substring_node(ExprPtr n) {
  n->as<SubstringFunc>().from_for_syntax = false;
  return n;
}

Result<ExprPtr> date_trunc_node(ExprPtr n) {
  auto& t = n->as<DateTruncFunc>();
  return sqlite_date_trunc_expr(t.unit, std::move(t.this_));
}

Result<ExprPtr> extract_node(ExprPtr n) {
  auto& e = n->as<ExtractFunc>();
  return sqlite_extract_expr(e.field, std::move(e.this_));
}

// A typed date addition as DATE or DATETIME with a modifier, as SQLite's date calls add.
Result<ExprPtr> date_add_node(ExprPtr n) {
  auto& add = n->as<DateAddFunc>();
  if (!add.this_ || !add.interval) return n;
  // A moment less a moment is an interval (or a count of days), which SQLite holds no value of.
  if (normalization::moment_less_moment(*add.this_)) {
    note_unsupported("a step added to a difference of two moments");
    return n;
  }
  ExprPtr amount = copy_node(*add.interval);
  if (n->kind() == Kind::DateSub) amount = negated_amount(std::move(amount));
  std::vector<std::string> notes;
  const normalization::NormalizationContext context{DialectType::Generic, DialectType::SQLite, false, &notes};
  auto built = normalization::functions::sqlite_date_add(copy_node(*add.this_), std::move(amount), unit_word(add.unit),
                                                         context, normalization::functions::sqlite_time_kept(*add.this_));
  if (!built) return std::unexpected(std::move(built.error()));
  // The shared builder words its notes whole; the note channel adds the target itself.
  constexpr std::string_view kSuffix = " is not supported in sqlite";
  for (std::string_view note : notes) note_unsupported(note.substr(0, note.size() - kSuffix.size()));
  if (!*built) return n;
  return std::move(*built);
}

Result<ExprPtr> random_node(ExprPtr) { return call("RANDOM", {}); }

Result<ExprPtr> uuid_node(ExprPtr) { return random_uuid_text(DialectType::SQLite); }

// SQLite has no exclusive or: a ^ b is ~(a & b) & (a | b), which writes each operand twice; one
// that may give another value, or is large (along a chain the copies would multiply), is noted.
Result<ExprPtr> bitwise_xor_node(ExprPtr n) {
  auto& op = n->as<BinaryOp>();
  if (!op.left || !op.right) return n;
  if (!copies_affordably(*op.left) || !copies_affordably(*op.right)) {
    note_unsupported("an exclusive or of operands too large to write twice, or that may give another value,");
    return n;
  }
  UnaryOp not_both;
  not_both.this_ = make_paren(make_binary(Kind::BitwiseAnd, copy_node(*op.left), copy_node(*op.right)));
  ExprPtr either = make_paren(make_binary(Kind::BitwiseOr, std::move(op.left), std::move(op.right)));
  return make_paren(make_binary(Kind::BitwiseAnd, make_node(Kind::BitwiseNot, std::move(not_both)), std::move(either)));
}

// Seconds since 1970 as SQLite's date-time text. DATETIME drops the fraction of a second: %f
// keeps milliseconds, and its trailing zeros go so that a whole second reads as DATETIME's.
Result<ExprPtr> unix_to_time_node(ExprPtr n) {
  ExprPtr seconds = unix_seconds(n->as<UnixToTime>());
  if (!seconds) return n;
  const auto digits = number_literal_text(*seconds);
  if (digits && digits->find_first_not_of("0123456789") == std::string_view::npos)
    return call("DATETIME", present_args(std::move(seconds), make_string_literal("unixepoch")));
  ExprPtr text = call("STRFTIME", present_args(make_string_literal("%Y-%m-%d %H:%M:%f"), std::move(seconds),
                                               make_string_literal("unixepoch")));
  ExprPtr no_zeros = call("RTRIM", present_args(std::move(text), make_string_literal("0")));
  return call("RTRIM", present_args(std::move(no_zeros), make_string_literal(".")));
}

// SQLite names a table by its database at most: a catalog before that goes, noted, and
// PostgreSQL's public schema then names the main database.
Result<ExprPtr> create_table_node(ExprPtr n) {
  TableRef& name = n->as<CreateTable>().name;
  if (name.catalog && name.schema) {
    note_unsupported("a table named with its catalog");
    name.catalog = std::nullopt;
  }
  if (name.schema && !name.catalog && is_public_name(*name.schema)) name.schema = std::nullopt;
  return n;
}

Result<ExprPtr> pragma_node(ExprPtr n) {
  auto& p = n->as<Pragma>();
  if (p.value_ || p.args.size() == 1) p.use_assignment_syntax = true;
  return n;
}

// SQLite's times are UTC wall clocks without a zone: a value in UTC is itself, another zone is noted.
Result<ExprPtr> at_time_zone_node(ExprPtr n) {
  auto& at = n->as<AtTimeZone>();
  if (!is_utc_zone_literal(at.zone.get())) {
    note_unsupported("AT TIME ZONE a zone other than UTC");
    return n;
  }
  return std::move(at.this_);
}

Result<ExprPtr> string_aggregate(ExprPtr node) { return sqlite_group_concat(std::move(node)); }
// The query of (SELECT ...) standing alone, without modifiers after its parentheses.
ExprPtr plain_query(ast::Expression& operand) {
  if (operand.kind() != Kind::Subquery) return nullptr;
  auto& s = operand.as<Subquery>();
  if (has_outer_modifiers(s) || s.alias || !s.column_aliases.empty() || s.lateral) return nullptr;
  return std::move(s.this_);
}

// SQLite's DELETE has no USING.
Result<ExprPtr> delete_using_node(ExprPtr node) { return delete_using_as_exists(std::move(node), false); }

// SQLite has no ANY or ALL: over a list they are IN or comparisons, and = ANY and <> ALL of a
// query are IN and NOT IN of it; other comparisons with a query are noted.
Result<ExprPtr> quantified_comparison(ExprPtr node) {
  node = quantified_list_as_tests(std::move(node));
  if (node->kind() != Kind::Any && node->kind() != Kind::All) return node;
  auto& q = node->as<QuantifiedExpr>();
  const bool all = node->kind() == Kind::All;
  const bool membership = q.op == (all ? QuantifiedOp::Neq : QuantifiedOp::Eq);
  ExprPtr query = membership && q.subquery && q.this_ ? plain_query(*q.subquery) : nullptr;
  if (!query) {
    note_unsupported(all ? "a comparison with ALL of a query or array" : "a comparison with ANY of a query or array");
    return node;
  }
  In in;
  in.this_ = std::move(q.this_);
  in.query = std::move(query);
  in.not_ = all;
  return make_node(Kind::In, std::move(in));
}

struct KindRule {
  Kind kind;
  Result<ExprPtr> (*rewrite)(ExprPtr);
};

constexpr KindRule kKindRules[] = {
    {Kind::Function, function_node},       {Kind::AggregateFunction, aggregate_node},
    {Kind::Literal, date_literal},         {Kind::ILike, ilike},
    {Kind::StrToDate, constant_parse},     {Kind::StrToTime, constant_parse},
    {Kind::TryCast, plain_cast},           {Kind::SafeCast, plain_cast},
    {Kind::Nvl, nvl_node},                 {Kind::IfFunc, if_node},
    {Kind::CountIf, count_if_node},        {Kind::Greatest, greatest_node},
    {Kind::Least, least_node},             {Kind::Trim, trim_node},
    {Kind::Substring, substring_node},     {Kind::DateTrunc, date_trunc_node},
    {Kind::Extract, extract_node},         {Kind::Random, random_node},
    {Kind::DateAdd, date_add_node},        {Kind::DateSub, date_add_node},
    {Kind::Rand, random_node},             {Kind::CreateTable, create_table_node},
    {Kind::Uuid, uuid_node},
    {Kind::Pragma, pragma_node},           {Kind::UnixToTime, unix_to_time_node},
    {Kind::AtTimeZone, at_time_zone_node}, {Kind::AnyValue, any_value_node},
    {Kind::ApproxCountDistinct, approx_count_distinct_node},
    {Kind::ApproxDistinct, approx_count_distinct_node},
    {Kind::Contains, [](ExprPtr n) -> Result<ExprPtr> { return contains_as_position(std::move(n)); }},
    {Kind::StartsWith, [](ExprPtr n) -> Result<ExprPtr> { return starts_with_as_position(std::move(n)); }},
    {Kind::EndsWith, [](ExprPtr n) -> Result<ExprPtr> { return ends_with_as_substring(std::move(n)); }},
    {Kind::GroupConcat, string_aggregate},  {Kind::StringAgg, string_aggregate},
    {Kind::ListAgg, string_aggregate},      {Kind::WithinGroup, string_aggregate},
    {Kind::Any, quantified_comparison},     {Kind::All, quantified_comparison},
    {Kind::Delete, delete_using_node},      {Kind::BitwiseXor, bitwise_xor_node},
    {Kind::Overlay, overlay_node},
};

}  // namespace

Result<ExprPtr> transform_sqlite_node(ExprPtr node) {
  static const FirstRowByKind<KindRule> rules(kKindRules);
  if (const KindRule* rule = rules.find(node->kind())) return rule->rewrite(std::move(node));
  return node;
}

const KindSet& sqlite_transform_kinds() {
  static constexpr KindSet kinds = kinds_of(kKindRules);
  return kinds;
}

}  // namespace trelvane::dialects
