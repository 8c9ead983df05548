/*
 * Rewrites single tree nodes for BigQuery, both as the target and as the source. The node's kind
 * picks a handler, which takes ownership of the node and gives back the same node changed or a new
 * one built from its moved children. Plain function calls go through a second lookup, by name.
 * Both directions share one list of kinds and one of calls, and each adds a short list of its own.
 * What cannot be carried over exactly is reported through note_unsupported while the rewrite goes
 * on. The lookup tables are built at first use and are the only state kept between calls.
 */
#include "dialects/bigquery/bigquery.h"

#include <charconv>
#include <string>
#include <utility>

#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "dialects/date_steps.h"
#include "dialects/regexp_substr_forms.h"
#include "dialects/string_aggregates.h"
#include "dialects/transform_helpers.h"
#include "dialects/transform_notes.h"
#include "dialects/transform_rules.h"
#include "parser/core/parse_entry.h"

namespace trelvane::dialects {
namespace {

using ast::Kind;
using T = ast::DataType;

// The present ones of the given children, in order.
std::vector<ExprPtr> present(std::initializer_list<ExprPtr*> children) {
  // The children are moved out, so the node they came from is spent afterwards. A null child is
  // skipped and not written as NULL: one missing in the middle would shift those after it to the
  // left.
  std::vector<ExprPtr> args;
  for (ExprPtr* child : children)
    if (*child) args.push_back(std::move(*child));
  return args;
}

// Pointers are passed because the elements of an initializer_list are const and an owning ExprPtr
// could not be moved out of one. The name becomes that of a plain function node.
ExprPtr call(std::string_view name, std::initializer_list<ExprPtr*> children) {
  return make_function_expr(std::string(name), present(children));
}

// The search resumes behind the text just put in, so a replacement is not itself searched again.
// `from` must not be empty, as an empty text is found at every position and the loop would not
// end.
std::string replace_all(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// A JSON path rooted at $: '$...' kept, '[0]' as '$[0]', 'a.b' as '$.a.b'.
ExprPtr rooted_json_path(ExprPtr path) {
  // The path must not be null. One that is not a plain string literal, such as a column, is
  // returned untouched, since its text is not known here.
  const auto text = plain_string_literal_text(*path);
  if (!text) return path;
  if (text->starts_with("$")) return make_string_literal(std::string(*text));
  if (text->starts_with("[")) return make_string_literal("$" + std::string(*text));
  return make_string_literal("$." + std::string(*text));
}

// ---- kinds whose operand is their only argument ----

struct ThisOnlyCall {
  Kind kind;
  std::string_view name;
};
// Each kind that kBigQueryKinds sends to this_only_call needs a row here: without one the name
// stays empty and the call is written with no name.
constexpr ThisOnlyCall kThisOnlyCalls[] = {
    {Kind::TsOrDsToDatetime, "DATETIME"},
    {Kind::TsOrDsToTimestamp, "TIMESTAMP"},
    {Kind::Int64, "INT64"},
    {Kind::JSONBool, "BOOL"},
    {Kind::DateFromUnixDate, "DATE_FROM_UNIX_DATE"},
    {Kind::UnixDate, "UNIX_DATE"},
    {Kind::BitwiseCount, "BIT_COUNT"},
    {Kind::ByteLength, "BYTE_LENGTH"},
    {Kind::SHA, "SHA1"},
    {Kind::SHA1Digest, "SHA1"},
    {Kind::CountIf, "COUNTIF"},
    {Kind::VarPop, "VAR_POP"},
    {Kind::ApproxDistinct, "APPROX_COUNT_DISTINCT"},
    {Kind::BitwiseAndAgg, "BIT_AND"},
    {Kind::BitwiseOrAgg, "BIT_OR"},
    {Kind::BitwiseXorAgg, "BIT_XOR"},
};

// Handles two node shapes. A node holding an AggFunc is renamed in place; any other must hold a
// UnaryFunc, whose operand is moved into a new call. A kind with another payload cannot be routed
// here.
ExprPtr this_only_call(ExprPtr node) {
  std::string_view name;
  for (const ThisOnlyCall& row : kThisOnlyCalls)
    if (row.kind == node->kind()) name = row.name;
  // An aggregate keeps its DISTINCT and FILTER under BigQuery's name.
  if (node->try_as<ast::AggFunc>()) {
    node->as<ast::AggFunc>().name = std::string(name);
    return node;
  }
  return call(name, {&node->as<ast::UnaryFunc>().this_});
}

// ---- kinds that become calls with several arguments ----

ExprPtr from_time_zone(ExprPtr n) { return call("DATETIME", {&n->as<ast::FromTimeZone>().this_}); }
// The zone is optional: when absent, `call` leaves it out and TIMESTAMP gets one argument.
ExprPtr timestamp_call(ExprPtr n) {
  auto& p = n->as<ast::TimestampFunc>();
  return call("TIMESTAMP", {&p.this_, &p.zone});
}
ExprPtr arg_max(ExprPtr n) {
  auto& p = n->as<ast::ArgMax>();
  return call("MAX_BY", {&p.this_, &p.expression});
}
ExprPtr arg_min(ExprPtr n) {
  auto& p = n->as<ast::ArgMin>();
  return call("MIN_BY", {&p.this_, &p.expression});
}
ExprPtr approx_top_k(ExprPtr n) {
  auto& p = n->as<ast::ApproxTopK>();
  return call("APPROX_TOP_COUNT", {&p.this_, &p.expression});
}
ExprPtr string_func(ExprPtr n) { return call("STRING", {&n->as<ast::StringFunc>().this_}); }
// With no step the call has two arguments, and GENERATE_ARRAY then counts up by 1.
ExprPtr generate_series(ExprPtr n) {
  auto& p = n->as<ast::GenerateSeries>();
  return call("GENERATE_ARRAY", {&p.start, &p.end, &p.step});
}
ExprPtr timestamp_diff(ExprPtr n) {
  auto& p = n->as<ast::TimestampDiff>();
  return call("TIMESTAMP_DIFF", {&p.this_, &p.expression});
}
ExprPtr date_from_parts(ExprPtr n) {
  auto& p = n->as<ast::DateFromParts>();
  return call("DATE", {&p.year, &p.month, &p.day});
}
ExprPtr json_keys(ExprPtr n) { return call("JSON_KEYS", {&n->as<ast::JSONKeysAtDepth>().this_}); }
ExprPtr json_value_array(ExprPtr n) { return call("JSON_VALUE_ARRAY", {&n->as<ast::JSONValueArray>().this_}); }
ExprPtr md5_digest(ExprPtr n) { return call("MD5", {&n->as<ast::MD5Digest>().this_}); }
ExprPtr safe_divide(ExprPtr n) {
  auto& p = n->as<ast::SafeDivide>();
  return call("SAFE_DIVIDE", {&p.this_, &p.expression});
}
ExprPtr unhex(ExprPtr n) { return call("FROM_HEX", {&n->as<ast::Unhex>().this_}); }
ExprPtr hex_string(ExprPtr n) { return call("FROM_HEX", {&n->as<ast::HexStringExpr>().this_}); }
ExprPtr uuid(ExprPtr) { return make_function_expr("GENERATE_UUID", {}); }
ExprPtr int_div(ExprPtr n) {
  auto& p = n->as<ast::BinaryFunc>();
  return call("DIV", {&p.this_, &p.expression});
}
// REGEXP_CONTAINS takes no flags: a case flag is RE2's (?i) before the pattern.
ExprPtr case_of_pattern(ExprPtr pattern, bool ignore_case) {
  if (!ignore_case || !pattern) return pattern;
  // A literal pattern is joined here, so 'ab+' becomes '(?i)ab+'. Another expression is joined
  // when the query runs, by CONCAT('(?i)', pattern). The flag must come first, as RE2 applies it
  // from where it stands.
  if (const auto text = plain_string_literal_text(*pattern)) return make_string_literal("(?i)" + std::string(*text));
  return make_function_expr("CONCAT", present_args(make_string_literal("(?i)"), std::move(pattern)));
}
ExprPtr regexp_like(ExprPtr n) {
  auto& p = n->as<ast::RegexpFunc>();
  const std::optional<bool> ignore_case = match_flags_ignore_case(p.flags.get());
  if (!ignore_case) note_unsupported("a regular-expression match with flags other than the case's");
  // Flags that match_flags_ignore_case cannot settle are noted above, and the match then goes on
  // as case-sensitive. The flags themselves are not passed on in either case.
  p.pattern = case_of_pattern(std::move(p.pattern), ignore_case.value_or(false));
  return call("REGEXP_CONTAINS", {&p.this_, &p.pattern});
}
ExprPtr regexp_i_like(ExprPtr n) {
  auto& p = n->as<ast::RegexpILike>();
  // A node with a flag of its own is left as it is; without one, the pattern gets the (?i) prefix
  // every time, which is what makes the match ignore case.
  if (p.flag) return n;
  p.expression = case_of_pattern(std::move(p.expression), true);
  return call("REGEXP_CONTAINS", {&p.this_, &p.expression});
}
ExprPtr round_call(ExprPtr n) {
  auto& p = n->as<ast::RoundFunc>();
  return call("ROUND", {&p.this_, &p.decimals});
}
ExprPtr if_call(ExprPtr n) {
  auto& p = n->as<ast::IfFunc>();
  // BigQuery's IF takes exactly three arguments, and `call` would drop a null child. IF(c, x)
  // therefore becomes IF(c, x, NULL), which gives the same value when the condition does not hold.
  if (!p.false_value) p.false_value = make_null();
  return call("IF", {&p.condition, &p.true_value, &p.false_value});
}

// ---- other single-node rewrites ----

ExprPtr nvl_to_ifnull(ExprPtr n) { return make_node(Kind::IfNull, std::move(n->as<ast::BinaryFunc>())); }

// The arguments of a call need no parentheses, so MOD((a + 1), 7) is written MOD(a + 1, 7). One
// pair is taken off, and from the first operand only. That operand must be present.
ExprPtr mod_without_paren(ExprPtr n) {
  auto& p = n->as<ast::BinaryFunc>();
  if (p.this_->kind() == Kind::Paren) p.this_ = std::move(p.this_->as<ast::Paren>().this_);
  return n;
}

// Indexed by the value of IntervalUnit in date_diff, so the words must stand in the order of that
// enum. A unit added to the enum needs its word at the same place.
constexpr std::string_view kUnitWords[] = {"YEAR", "QUARTER", "MONTH", "WEEK", "DAY", "HOUR",
                                           "MINUTE", "SECOND", "MILLISECOND", "MICROSECOND", "NANOSECOND"};

// The typed difference counts weeks from Monday, as Snowflake's does; BigQuery's WEEK starts on
// Sunday, its ISOWEEK on Monday.
ExprPtr date_diff(ExprPtr n) {
  auto& p = n->as<ast::DateDiffFunc>();
  const std::string_view unit = !p.unit                             ? "DAY"
                                : *p.unit == ast::IntervalUnit::Week ? "ISOWEEK"
                                                                     : kUnitWords[static_cast<std::size_t>(*p.unit)];
  // The unit is made an identifier so that it is written as a bare word, which DATE_DIFF expects,
  // and not as a string. A difference in weeks gives DATE_DIFF(a, b, ISOWEEK); one without a unit
  // counts days.
  ExprPtr word = make_node(Kind::Identifier, make_identifier(std::string(unit)));
  return call("DATE_DIFF", {&p.this_, &p.expression, &word});
}

// TIMESTAMP_SECONDS / _MILLIS / _MICROS by the scale; other scales divide down to seconds.
ExprPtr unix_to_time(ExprPtr n) {
  auto& p = n->as<ast::UnixToTime>();
  // The scale is the number of decimal places of a second in the value. A missing one counts as 0,
  // which means whole seconds.
  const std::int64_t scale = p.scale.value_or(0);
  if (scale == 3) return call("TIMESTAMP_MILLIS", {&p.this_});
  if (scale == 6) return call("TIMESTAMP_MICROS", {&p.this_});
  if (scale == 0) return call("TIMESTAMP_SECONDS", {&p.this_});
  // A scale of 9 gives TIMESTAMP_SECONDS(CAST(x / POWER(10, 9) AS INT64)). The cast is needed
  // because the division gives a floating-point value, while TIMESTAMP_SECONDS takes an INT64.
  ExprPtr ten = make_number_literal(10);
  ExprPtr power_of = make_number_literal(scale);
  ExprPtr divisor = call("POWER", {&ten, &power_of});
  ExprPtr seconds = make_cast(make_binary(Kind::Div, std::move(p.this_), std::move(divisor)), T{T::Custom{"INT64"}});
  return call("TIMESTAMP_SECONDS", {&seconds});
}

ExprPtr colon_path_to_json_extract(ExprPtr n) {
  auto& p = n->as<ast::JSONExtract>();
  // Only the colon form is rewritten: col:a.b becomes JSON_EXTRACT(col, '$.a.b'). Other
  // extractions pass through with their path as written.
  if (!p.variant_extract) return n;
  ExprPtr path = rooted_json_path(std::move(p.expression));
  return call("JSON_EXTRACT", {&p.this_, &path});
}

// Gives the elements of an array constructor, or null for any other expression. The payload is
// tested as well as the kind before it is read. The pointer leads into the node, so it holds only
// while the node lives and keeps its payload.
std::vector<ExprPtr>* array_elements(ExprPtr& node) {
  const bool constructor = node->kind() == Kind::ArrayFunc || node->kind() == Kind::Array;
  if (!constructor || !node->try_as<ast::ArrayConstructor>()) return nullptr;
  return &node->as<ast::ArrayConstructor>().expressions;
}

// JSON_OBJECT(['a', 'b'], [1, 2]) is JSON_OBJECT('a', 1, 'b', 2).
ExprPtr json_object_pairs(ExprPtr n) {
  auto& p = n->as<ast::JsonObjectFunc>();
  if (p.pairs.size() != 1) return n;
  auto* keys = array_elements(std::get<0>(p.pairs[0]));
  auto* values = array_elements(std::get<1>(p.pairs[0]));
  // All checks come before the first move, so a node that does not fit is returned whole. This
  // covers an ordinary single pair such as JSON_OBJECT('a', 1), whose key and value are not
  // arrays, and lists of unequal length.
  if (!keys || !values || keys->size() != values->size()) return n;
  // The pairs are gathered in a separate list because `keys` and `values` point into p.pairs[0],
  // which the assignment below destroys.
  decltype(p.pairs) pairs;
  for (std::size_t i = 0; i < keys->size(); ++i) pairs.emplace_back(std::move((*keys)[i]), std::move((*values)[i]));
  p.pairs = std::move(pairs);
  return n;
}

// ---- types and casts ----

bool custom_named(const T& type, std::initializer_list<std::string_view> names) {
  // Only a custom type can match, and its whole name is compared, in any case: DATETIME(6) held as
  // one name does not match "datetime".
  const auto* custom = std::get_if<T::Custom>(&type.v);
  if (!custom) return false;
  for (std::string_view name : names)
    if (ascii_iequals(custom->name, name)) return true;
  return false;
}

// JSON may come as a type of its own or as a custom type of that name; both count.
bool is_json_type(const T& type) {
  return std::holds_alternative<T::Json>(type.v) || std::holds_alternative<T::JsonB>(type.v) ||
         custom_named(type, {"json", "jsonb"});
}

// The PARSE_* function reading a formatted text as the type, or none for other types.
std::optional<std::string_view> parse_function_for(const T& type) {
  if (std::holds_alternative<T::Date>(type.v) || custom_named(type, {"date"})) return "PARSE_DATE";
  if (custom_named(type, {"datetime"})) return "PARSE_DATETIME";
  if (std::holds_alternative<T::Time>(type.v) || std::holds_alternative<T::Timestamp>(type.v) ||
      custom_named(type, {"time", "timestamp"}))
    return "PARSE_TIMESTAMP";
  return std::nullopt;
}

ExprPtr bigquery_cast(ExprPtr n) {
  auto& cast = n->as<ast::Cast>();
  // Comes before the format is looked at, so a cast to JSON turns into PARSE_JSON whether it has a
  // FORMAT or not.
  if (is_json_type(cast.to)) return unary_func_node(Kind::ParseJson, std::move(cast.this_));
  // Both are needed: a cast without a FORMAT stays a cast, and so does one with a FORMAT to a type
  // that has no PARSE_* function here.
  if (auto parse = parse_function_for(cast.to); parse && cast.format) {
    const ast::Expression* format = cast.format.get();
    ExprPtr zone;
    if (format->kind() == Kind::AtTimeZone) {
      // CAST(x AS TIMESTAMP FORMAT 'YYYY-MM-DD' AT TIME ZONE 'UTC') becomes PARSE_TIMESTAMP('%F',
      // x, 'UTC'). The zone is copied, not moved, because the format is reached through a const
      // pointer into the cast. Without a zone the third argument is left out.
      zone = copy_node(*format->as<ast::AtTimeZone>().zone);
      format = format->as<ast::AtTimeZone>().this_.get();
    }
    ExprPtr converted = convert_format_to_strftime(*format);
    return call(*parse, {&converted, &cast.this_, &zone});
  }
  return n;
}

// TRY_CAST and SAFE_CAST hold the same payload as a cast, so only the kind of the node changes.
// The type and any format stay as they are.
ExprPtr bigquery_safe_cast(ExprPtr n) { return make_node(Kind::SafeCast, std::move(n->as<ast::Cast>())); }

// ---- types, for BigQuery as the target ----

T bigquery_type(std::string name) { return T{T::Custom{std::move(name)}}; }

// NUMERIC holds 29 integer and 9 fractional digits, BIGNUMERIC 38 of each: a precision and
// scale are kept where one of them holds them (a cast rounds to the scale).
T bigquery_decimal(const T::Decimal& d) {
  if (!d.precision) return T{d};
  const std::uint32_t p = *d.precision, s = d.scale.value_or(0);
  // DECIMAL(38, 9) has 29 integer digits and fits NUMERIC; DECIMAL(38, 10) has too many fractional
  // digits for it and becomes BIGNUMERIC(38, 10); DECIMAL(50, 5) has 45 integer digits, fits
  // neither and is returned unchanged. p >= s is tested before the subtraction because the numbers
  // are unsigned and p - s would wrap.
  const bool numeric = s <= 9 && p >= s && p - s <= 29;
  if (!numeric && !(s <= 38 && p >= s && p - s <= 38)) return T{d};
  std::string name = (numeric ? "NUMERIC(" : "BIGNUMERIC(") + std::to_string(p);
  // A scale that was not given counts as 0 in the test above but is not written: DECIMAL(20)
  // becomes NUMERIC(20).
  if (d.scale) name += ", " + std::to_string(s);
  return bigquery_type(name + ")");
}

ExprPtr mapped_cast(ExprPtr n) {
  // The format rule has to see the type as it was read, so it runs before the type is mapped.
  // Mapped first, a TIMESTAMP without a zone would already be DATETIME and would pick
  // PARSE_DATETIME in place of PARSE_TIMESTAMP.
  ExprPtr cast = bigquery_cast(std::move(n));
  // The rule may have turned the cast into PARSE_JSON or a PARSE_* call, which has no target type
  // left to map.
  if (cast->kind() != Kind::Cast) return cast;
  cast->as<ast::Cast>().to = map_bigquery_data_type(std::move(cast->as<ast::Cast>().to));
  cast->as<ast::Cast>().inferred_type.reset();
  return cast;
}

ExprPtr mapped_safe_cast(ExprPtr n) {
  auto& cast = n->as<ast::Cast>();
  // The order is free here, unlike in mapped_cast, since bigquery_safe_cast does not look at the
  // type. The inferred type is dropped because it was recorded beside the type now replaced.
  cast.to = map_bigquery_data_type(std::move(cast.to));
  cast.inferred_type.reset();
  return bigquery_safe_cast(std::move(n));
}

ExprPtr mapped_data_type(ExprPtr n) {
  n->as<T>() = map_bigquery_data_type(std::move(n->as<T>()));
  return n;
}

// SAFE.PARSE_DATE(...) read as a method call on the column SAFE.
ExprPtr rewrite_safe_parse_method_call(ExprPtr n) {
  auto& p = n->as<ast::MethodCall>();
  // The receiver must be a column called SAFE, in any case, and the method one of the three below;
  // otherwise a real method call would have its first argument changed. The call keeps its shape,
  // and only the format is shortened: SAFE.PARSE_DATE('%Y-%m-%d', s) gets '%F'.
  if (p.this_->kind() != Kind::Column || !ascii_iequals(p.this_->as<ast::Column>().name.name, "safe")) return n;
  if (!name_in(p.method.name, {"PARSE_TIMESTAMP", "PARSE_DATETIME", "PARSE_DATE"})) return n;
  p.args = shorten_strftime_formats(std::move(p.args));
  return n;
}

// ---- query shapes ----

ExprPtr unnest_of(ExprPtr array) {
  ast::UnnestFunc unnest;
  unnest.this_ = std::move(array);
  return make_node(Kind::Unnest, std::move(unnest));
}

// ARRAY_CONTAINS(arr, v) as EXISTS(SELECT 1 FROM UNNEST(arr) AS _col WHERE _col = v).
ExprPtr array_contains(ExprPtr n) {
  auto& p = n->as<ast::BinaryFunc>();
  ast::Select select;
  select.expressions.push_back(make_number_text("1"));
  ast::From from;
  from.expressions.push_back(make_alias(unnest_of(std::move(p.this_)), "_col"));
  select.from = std::move(from);
  // The alias given to UNNEST above and the column compared here must be the same name. A NULL
  // element compares as NULL and is dropped by WHERE, so the EXISTS gives true or false, not NULL.
  select.where_clause = ast::Where{make_binary(Kind::Eq, make_column("_col"), std::move(p.expression))};
  ast::Exists exists;
  exists.this_ = make_node(Kind::Select, std::move(select));
  return make_node(Kind::Exists, std::move(exists));
}

// `region-us.INFORMATION_SCHEMA`.TABLES is one quoted name in BigQuery, aliased by the view.
ExprPtr information_schema_table(ExprPtr n) {
  auto& table = n->as<ast::TableRef>();
  // A table with a catalog or an alias already is left alone, as is one whose schema is not
  // quoted. The search for INFORMATION_SCHEMA is case-sensitive and finds it anywhere in the
  // schema's name.
  if (table.catalog || table.alias || !table.schema || !table.schema->quoted ||
      table.schema->name.find("INFORMATION_SCHEMA") == std::string::npos)
    return n;
  // Copied before the name is overwritten, as it is needed twice: as the last part of the joined
  // name and as the alias. The result is `region-us.INFORMATION_SCHEMA.TABLES` AS TABLES, so
  // columns written as TABLES.x still resolve.
  const std::string view = table.name.name;
  table.name.name = table.schema->name + "." + view;
  table.name.quoted = true;
  table.schema = std::nullopt;
  table.alias = make_identifier(view);
  return n;
}

// GROUP BY a + b with a projection a + b AS s groups BY s when the query is also ordered.
ExprPtr group_by_projection_alias(ExprPtr n) {
  auto& select = n->as<ast::Select>();
  if (!select.group_by || !select.order_by) return n;
  for (ExprPtr& item : select.group_by->expressions) {
    // A number is a position in the select list (GROUP BY 1) and not an expression to look up.
    if (number_literal_text(*item)) continue;
    for (const ExprPtr& projection : select.expressions) {
      if (projection->kind() != Kind::Alias) continue;
      const auto& alias = projection->as<ast::Alias>();
      // The trees are compared as wholes, so a + b matches a + b but not b + a. The first
      // projection that matches gives its alias, which replaces the grouping item as a column
      // without a table.
      if (!alias.this_ || !(*alias.this_ == *item)) continue;
      ast::Column column;
      column.name = alias.alias;
      item = make_node(Kind::Column, std::move(column));
      break;
    }
  }
  return n;
}

struct TypeSpelling {
  std::string_view from;
  std::string_view to;
};
// These are replacements in plain text, run in this order. The blank in front and the comma or
// parenthesis behind keep a match to a whole type name, so " INT," does not touch INT64. VARCHAR
// and TEXT are open at the end, which lets a length stay: VARCHAR(10) becomes STRING(10). Only
// capitals are matched.
constexpr TypeSpelling kTableColumnTypes[] = {
    {" INT,", " INT64,"},     {" INT)", " INT64)"},     {" INTEGER,", " INT64,"}, {" INTEGER)", " INT64)"},
    {" FLOAT,", " FLOAT64,"}, {" FLOAT)", " FLOAT64)"}, {" BOOLEAN,", " BOOL,"},  {" BOOLEAN)", " BOOL)"},
    {" VARCHAR", " STRING"},  {" TEXT", " STRING"},
};

// RETURNS TABLE(a INT, ...) is written RETURNS TABLE <a INT64, ...>; a table function's body
// given as a string is the query itself.
ExprPtr table_function(ExprPtr n) {
  auto& create = n->as<ast::CreateFunction>();
  if (create.returns_table_body) {
    const std::string& text = *create.returns_table_body;
    // The length of the opening that was found, parenthesis included, or 0 when the text has
    // neither form and is left as it is.
    const std::size_t prefix = text.starts_with("TABLE (") ? 7 : text.starts_with("TABLE(") ? 6 : 0;
    if (prefix && text.size() > prefix) {
      // Takes what lies between the opening and the last character, the closing parenthesis. The
      // size test above keeps this subtraction from wrapping.
      std::string columns = text.substr(prefix, text.size() - prefix - 1);
      for (const TypeSpelling& step : kTableColumnTypes) columns = replace_all(std::move(columns), step.from, step.to);
      // The last column has lost the parenthesis behind it, so no step above matches its INT.
      // TABLE(a INT, b INT) is "a INT64, b INT" at this point and ends as TABLE <a INT64, b
      // INT64>.
      if (columns.ends_with(" INT")) columns += "64";
      create.returns_table_body = "TABLE <" + columns + ">";
      create.is_table_function = true;
    }
  }
  // The flag may have been set by the block above or come with the node. A function that is not a
  // table function keeps a string body as it is.
  if (!create.is_table_function || !create.body) return n;
  const auto* text = std::get_if<ast::FunctionBody::StringLiteral>(&create.body->v);
  if (!text) return n;
  // The body is read with the generic dialect. If it does not parse, or holds no statement, the
  // string is kept; if it holds more than one, the first becomes the body.
  auto statements = parse_generic_sql(text->value);
  if (statements && !statements->empty())
    create.body = ast::FunctionBody{ast::FunctionBody::Expression{std::move(statements->front())}};
  return n;
}

// Both kinds end as the same UNNEST; for EXPLODE_OUTER the difference is noted and the rewrite
// still takes place.
ExprPtr explode_to_unnest_call(ExprPtr n) {
  // UNNEST gives no row for an empty array, where EXPLODE_OUTER gives one with NULL.
  if (n->kind() == Kind::ExplodeOuter) note_unsupported("EXPLODE_OUTER outside a select list of its own");
  return unnest_of(std::move(n->as<ast::UnaryFunc>().this_));
}

// Second step of the lookup for the target: the kind said only that this is a plain call, and its
// name now picks the rule.
ExprPtr bigquery_function(ExprPtr n) { return rewrite_bigquery_function(std::move(n->as<ast::Function>())); }

ExprPtr rewrite_bigquery_aggregate(ExprPtr n) {
  auto& aggregate = n->as<ast::AggregateFunction>();
  if (!is_list_aggregate(aggregate, {"GROUP_CONCAT"})) return n;
  return make_function_expr("STRING_AGG", std::move(aggregate.args));
}

// BigQuery names the truth aggregates LOGICAL_OR and LOGICAL_AND; it has no BOOL_OR.
ExprPtr logical_aggregate(ExprPtr n) {
  n->as<ast::AggFunc>().name = std::string(n->kind() == Kind::LogicalOr ? "LOGICAL_OR" : "LOGICAL_AND");
  return n;
}

// Shared by both transforms, so a row added here also acts on trees read from BigQuery. A rule for
// one direction belongs in kBigQueryTargetKinds or kBigQuerySourceKinds. The handler must accept
// the payload its kind carries, as it reads it without a test of its own in most cases.
constexpr KindRow kBigQueryKinds[] = {
    {Kind::LogicalOr, logical_aggregate},
    {Kind::LogicalAnd, logical_aggregate},
    {Kind::TsOrDsToDatetime, this_only_call},
    {Kind::TsOrDsToTimestamp, this_only_call},
    {Kind::Int64, this_only_call},
    {Kind::JSONBool, this_only_call},
    {Kind::DateFromUnixDate, this_only_call},
    {Kind::UnixDate, this_only_call},
    {Kind::BitwiseCount, this_only_call},
    {Kind::ByteLength, this_only_call},
    {Kind::SHA, this_only_call},
    {Kind::SHA1Digest, this_only_call},
    {Kind::CountIf, this_only_call},
    {Kind::VarPop, this_only_call},
    {Kind::ApproxDistinct, this_only_call},
    {Kind::BitwiseAndAgg, this_only_call},
    {Kind::BitwiseOrAgg, this_only_call},
    {Kind::BitwiseXorAgg, this_only_call},
    {Kind::FromTimeZone, from_time_zone},
    {Kind::Timestamp, timestamp_call},
    {Kind::ArgMax, arg_max},
    {Kind::ArgMin, arg_min},
    {Kind::ApproxTopK, approx_top_k},
    {Kind::StringFunc, string_func},
    {Kind::GenerateSeries, generate_series},
    {Kind::TimestampDiff, timestamp_diff},
    {Kind::DateFromParts, date_from_parts},
    {Kind::JSONKeysAtDepth, json_keys},
    {Kind::JSONValueArray, json_value_array},
    {Kind::MD5Digest, md5_digest},
    {Kind::SafeDivide, safe_divide},
    {Kind::Unhex, unhex},
    {Kind::HexStringExpr, hex_string},
    {Kind::Uuid, uuid},
    {Kind::IntDiv, int_div},
    {Kind::RegexpLike, regexp_like},
    {Kind::RegexpILike, regexp_i_like},
    {Kind::Round, round_call},
    {Kind::IfFunc, if_call},
    {Kind::Nvl, nvl_to_ifnull},
    {Kind::GroupConcat, bigquery_string_agg},
    {Kind::ListAgg, bigquery_string_agg},
    {Kind::WithinGroup, bigquery_string_agg},
    {Kind::ILike, ilike_to_lowered_like},
    {Kind::ModFunc, mod_without_paren},
    {Kind::Random, random_to_rand},
    {Kind::DateDiff, date_diff},
    {Kind::UnixToTime, unix_to_time},
    {Kind::JSONExtract, colon_path_to_json_extract},
    {Kind::JsonObject, json_object_pairs},
    {Kind::Function, bigquery_function},
    {Kind::AggregateFunction, rewrite_bigquery_aggregate},
    {Kind::Cast, bigquery_cast},
    {Kind::TryCast, bigquery_safe_cast},
    {Kind::SafeCast, bigquery_safe_cast},
    {Kind::MethodCall, rewrite_safe_parse_method_call},
    {Kind::ArrayContains, array_contains},
    {Kind::Explode, explode_to_unnest_call},
    {Kind::ExplodeOuter, explode_to_unnest_call},
    {Kind::Table, information_schema_table},
    {Kind::Select, group_by_projection_alias},
    {Kind::CreateFunction, table_function},
};

// Casts and types in BigQuery's names, only when BigQuery is the target: as the source its
// types stay those the reader gave, for the target's writer to name.
// BigQuery's DATE_ADD takes a DATE only: a value cast to DATETIME or TIMESTAMP is added to by
// that type's own call.
ExprPtr typed_date_add(ExprPtr n) {
  auto& add = n->as<ast::DateAddFunc>();
  if (!add.this_ || !add.interval || add.this_->kind() != Kind::Cast) return n;
  const T& to = add.this_->as<ast::Cast>().to;
  const auto* stamp = std::get_if<T::Timestamp>(&to.v);
  std::string name;
  // The type is accepted both as read and as mapped_cast leaves it, so it does not matter which of
  // the two nodes is rewritten first. A timestamp without a zone is a DATETIME, as in
  // map_bigquery_data_type, and one with a zone a TIMESTAMP.
  if (custom_named(to, {"datetime"}) || (stamp && !stamp->timezone)) name = "DATETIME";
  else if (custom_named(to, {"timestamp"}) || stamp) name = "TIMESTAMP";
  else return n;
  std::vector<ExprPtr> args;
  args.push_back(std::move(add.this_));
  args.push_back(make_interval(std::move(add.interval), add.unit));
  // DATE_SUB carries the same payload as DATE_ADD, and the kind picks the ending. DATE_ADD of
  // CAST(x AS TIMESTAMP) and one hour, with no zone in the type, becomes DATETIME_ADD(CAST(x AS
  // TIMESTAMP), INTERVAL 1 HOUR).
  return make_function_expr(name + (n->kind() == Kind::DateSub ? "_SUB" : "_ADD"), std::move(args));
}

// BigQuery has no % operator: a remainder is MOD(a, b). One with comments beside its operator
// keeps the operator rather than losing them.
ExprPtr remainder_as_mod(ExprPtr n) {
  auto& op = n->as<ast::BinaryOp>();
  if (!op.left || !op.right || !op.left_comments.empty() || !op.operator_comments.empty() || !op.trailing_comments.empty())
    return n;
  ast::BinaryFunc mod;
  mod.this_ = std::move(op.left);
  mod.expression = std::move(op.right);
  // Goes through the rule for MOD, which takes off parentheses only the operator needed: (a + 1) %
  // 7 becomes MOD(a + 1, 7).
  return mod_without_paren(make_node(Kind::ModFunc, std::move(mod)));
}

// Cast, TryCast and SafeCast have rows in the shared list too. The mapped handlers here call the
// shared ones, so a change to bigquery_cast is felt in both directions.
constexpr KindRow kBigQueryTargetKinds[] = {
    {Kind::Mod, remainder_as_mod},
    {Kind::DateAdd, typed_date_add},
    {Kind::DateSub, typed_date_add},
    {Kind::Cast, mapped_cast},
    {Kind::TryCast, mapped_safe_cast},
    {Kind::SafeCast, mapped_safe_cast},
    {Kind::DataType, mapped_data_type},
};

// Hands the node back unchanged. Its row in the source list is there because the shared list has
// one for the same kind, which would turn the conditional into a call.
ExprPtr kept(ExprPtr node) { return node; }

// BigQuery's own names read back as the standard call every target maps: BYTE_LENGTH
// reached PostgreSQL, SQLite and T-SQL as written, which have none.
ExprPtr bigquery_source_function(ExprPtr n);

// As the source, the conditional stays the typed node for the target to spell: written back
// as BigQuery's IF call it reached PostgreSQL, SQLite and T-SQL, which have none.
// A raw string's text is its value as written: the plain string of that value, which the rules
// that read a literal pattern or format take.
ExprPtr raw_string_as_string(ExprPtr n) {
  auto& literal = n->as<ast::Literal>();
  // The new string is built from the moved text before the assignment replaces the raw string that
  // held it, so `raw` must not be used afterwards.
  if (auto* raw = std::get_if<ast::Literal::RawString>(&literal.v)) literal.v = ast::Literal::String{std::move(raw->value)};
  return n;
}

// BigQuery's integer names are all INT64 and BIGDECIMAL is BIGNUMERIC: a column read from
// BigQuery holds what they hold, whatever the target's SMALLINT holds. Elements and fields too.
// BIGNUMERIC(p[, s]) is the decimal of those digits, which other engines hold as theirs.
std::optional<T> sized_bignumeric(const T& type) {
  const auto* custom = std::get_if<T::Custom>(&type.v);
  if (!custom) return std::nullopt;
  // The digits are read through pointers into this copy, so it has to live until the end of the
  // function.
  const std::string upper = ascii_uppercase(custom->name);
  const std::size_t open = upper.find('(');
  if (open == std::string::npos || (upper.substr(0, open) != "BIGNUMERIC" && upper.substr(0, open) != "BIGDECIMAL") ||
      !upper.ends_with(")"))
    return std::nullopt;
  // BIGNUMERIC(40, 10) is read as 40, then the comma and blank are stepped over and 10 is read as
  // the scale. BIGNUMERIC(40) ends right after the precision and keeps a scale of 0. Text that is
  // not a number in either place gives none, and the type stays as it was. `end` is the closing
  // parenthesis.
  std::uint32_t precision = 0, scale = 0;
  const char* at = upper.data() + open + 1;
  const char* end = upper.data() + upper.size() - 1;
  auto [next, error] = std::from_chars(at, end, precision);
  if (error != std::errc()) return std::nullopt;
  while (next < end && (*next == ',' || *next == ' ')) ++next;
  if (next < end && std::from_chars(next, end, scale).ec != std::errc()) return std::nullopt;
  return T{T::Decimal{precision, scale}};
}

T bigquery_column_type_read(T type) {
  const bool integer = std::holds_alternative<T::TinyInt>(type.v) || std::holds_alternative<T::SmallInt>(type.v) ||
                       std::holds_alternative<T::Int>(type.v) || custom_named(type, {"byteint"});
  if (integer) return T{T::BigInt{}};
  // With no digits given there is no decimal to build, so the name alone is settled; the forms
  // with digits are taken by the next step.
  if (custom_named(type, {"bigdecimal"})) return bigquery_type("BIGNUMERIC");
  if (auto sized = sized_bignumeric(type)) return std::move(*sized);
  // Elements and fields are replaced in place, at any depth, and the rest of the outer type is
  // kept: ARRAY<STRUCT<a INT>> becomes ARRAY<STRUCT<a BIGINT>>.
  if (auto* array = std::get_if<T::Array>(&type.v)) *array->element_type = bigquery_column_type_read(std::move(*array->element_type));
  if (auto* fields = std::get_if<T::Struct>(&type.v))
    for (ast::StructField& field : fields->fields) field.data_type = bigquery_column_type_read(std::move(field.data_type));
  return type;
}

ExprPtr source_column_types(ExprPtr node) {
  retype_statement_columns(*node, bigquery_column_type_read);
  return node;
}

// IfFunc and Function have rows in the shared list as well, where they lead to BigQuery's own
// spelling. The types of columns are widened only in CREATE TABLE and ALTER TABLE.
constexpr KindRow kBigQuerySourceKinds[] = {
    {Kind::CreateTable, source_column_types},
    {Kind::AlterTable, source_column_types},
    {Kind::IfFunc, kept},
    {Kind::Function, bigquery_source_function},
    {Kind::Literal, raw_string_as_string},
};

// ---- function names ----

ExprPtr current_date_or_call(ast::Function& c, const CallRow& row) {
  // An argument is a time zone, as in CURRENT_DATE('UTC'), and the bare form has no place for it,
  // so it stays a call.
  return c.args.empty() ? current_date_call(c, row) : make_function_expr("CURRENT_DATE", std::move(c.args));
}

ExprPtr generate_uuid(ast::Function&, const CallRow&) { return make_function_expr("GENERATE_UUID", {}); }

ExprPtr array_length_of_one(ast::Function& c, const CallRow&) {
  return c.args.size() == 1 ? unary_func_node(Kind::ArrayLength, std::move(c.args[0])) : nullptr;
}

ExprPtr split_call(ast::Function& c, const CallRow&) {
  // The count is checked before an argument is moved, so a null result leaves the call whole. The
  // other handlers for calls keep to the same order, and a new one should too.
  if (c.args.empty() || c.args.size() > 2) return nullptr;
  ast::SplitFunc split;
  split.this_ = std::move(c.args[0]);
  // A comma is what BigQuery's SPLIT uses for a string when no delimiter is given; it is written
  // out so that the node has both parts.
  split.delimiter = c.args.size() == 2 ? std::move(c.args[1]) : make_string_literal(",");
  return make_node(Kind::Split, std::move(split));
}

struct UnitSpelling {
  std::string_view text;
  ast::IntervalUnit unit;
};
using U = ast::IntervalUnit;
// Held in capitals and compared exactly with the capitalised word. M and MM are the month, while
// the minute is N or MI; MS is the millisecond.
constexpr UnitSpelling kDateaddUnits[] = {
    {"M", U::Month},         {"N", U::Minute},          {"Q", U::Quarter},       {"S", U::Second},
    {"YY", U::Year},         {"QQ", U::Quarter},        {"MM", U::Month},        {"WK", U::Week},
    {"WW", U::Week},         {"DD", U::Day},            {"HH", U::Hour},         {"MI", U::Minute},
    {"SS", U::Second},       {"MS", U::Millisecond},    {"US", U::Microsecond},  {"YEAR", U::Year},
    {"YYYY", U::Year},       {"WEEK", U::Week},         {"HOUR", U::Hour},       {"YEARS", U::Year},
    {"MONTH", U::Month},     {"WEEKS", U::Week},        {"HOURS", U::Hour},      {"MONTHS", U::Month},
    {"MINUTE", U::Minute},   {"SECOND", U::Second},     {"QUARTER", U::Quarter}, {"MINUTES", U::Minute},
    {"SECONDS", U::Second},  {"QUARTERS", U::Quarter},  {"MILLISECOND", U::Millisecond},
    {"MICROSECOND", U::Microsecond}, {"MILLISECONDS", U::Millisecond}, {"MICROSECONDS", U::Microsecond},
};

// The unit word of DATEADD: a bare word, column or `Var`; anything else (a string too) is DAY.
ast::IntervalUnit dateadd_unit(const ast::Expression& word) {
  // DAY is the starting value and also the result for a word that is not in the table. A bare unit
  // such as mm is often read as a column, so a column counts if it has no table before it; t.mm
  // does not and gives DAY.
  std::string_view text = "DAY";
  if (word.kind() == Kind::Identifier) text = word.as<ast::Identifier>().name;
  if (word.kind() == Kind::Column && !word.as<ast::Column>().table) text = word.as<ast::Column>().name.name;
  if (word.kind() == Kind::Var) text = word.as<ast::Var>().this_;
  const std::string upper = upper_name(text);
  for (const UnitSpelling& row : kDateaddUnits)
    if (row.text == upper) return row.unit;
  return U::Day;
}

ExprPtr dateadd_call(ast::Function& c, const CallRow&) {
  if (c.args.size() != 3) return nullptr;
  ast::DateAddFunc add;
  // The arguments come as unit, amount, date: DATEADD(month, 2, d) is a DateAdd of d with an
  // interval of 2 and the unit Month.
  add.unit = dateadd_unit(*c.args[0]);
  add.interval = std::move(c.args[1]);
  add.this_ = std::move(c.args[2]);
  return make_node(Kind::DateAdd, std::move(add));
}

ExprPtr edit_distance(ast::Function& c, const CallRow&) {
  if (c.args.size() == 2) return make_function_expr("EDIT_DISTANCE", std::move(c.args));
  if (c.args.size() != 3) return nullptr;
  // BigQuery takes the limit only by name, so EDITDISTANCE(a, b, 3) becomes EDIT_DISTANCE(a, b,
  // max_distance => 3).
  ast::NamedArgument limit;
  limit.name = make_identifier("max_distance");
  limit.value_ = std::move(c.args[2]);
  limit.separator = ast::NamedArgSeparator::DArrow;
  c.args[2] = make_node(Kind::NamedArgument, std::move(limit));
  return make_function_expr("EDIT_DISTANCE", std::move(c.args));
}

// BigQuery's REGEXP_EXTRACT takes a position and an occurrence as REGEXP_SUBSTR does, no
// parameters and no group: it returns the one capturing group a pattern has, the whole match
// where there is none. The pattern keeps the group asked for (none for the whole match) as its
// only capturing one.
ExprPtr regexp_substr(ast::Function& c, const CallRow&) {
  if (c.args.size() < 2 || c.args.size() > 6) return nullptr;
  const auto pattern = plain_string_literal_text(*c.args[1]);
  const auto parameters = regexp_substr_parameters(c);
  if (!parameters) return nullptr;
  // The group comes from the sixth argument if there is one. Otherwise it is 1 when the parameters
  // ask for a group to be extracted, and 0, the whole match, when they do not.
  const auto group_text = c.args.size() >= 6 ? number_literal_text(*c.args[5])
                                             : std::optional<std::string_view>(parameters->extract ? "1" : "0");
  // Stays -1 when the sixth argument is not a number literal or does not read as an integer, since
  // from_chars leaves the value alone on failure. Such a group counts as unknown below.
  std::int64_t group = -1;
  if (group_text) std::from_chars(group_text->data(), group_text->data() + group_text->size(), group);
  const auto kept = pattern && group >= 0 ? pattern_capturing_only(*pattern, group) : std::nullopt;
  if (!kept) {
    note_unsupported("REGEXP_SUBSTR of a pattern or group other than a literal with that group");
    // With a literal pattern the rewrite is given up while the arguments are still untouched. With
    // a pattern known only when the query runs, it goes on with that pattern as written, and the
    // note stands.
    if (pattern) return nullptr;
  } else {
    c.args[1] = make_string_literal(*kept);
  }
  if (parameters->ignore_case) c.args[1] = case_insensitive_pattern(std::move(c.args[1]));
  // Drops the parameters and the group, which the pattern now expresses, and keeps the text,
  // pattern, position and occurrence. The minimum keeps resize from adding null arguments to a
  // shorter call.
  c.args.resize(std::min<std::size_t>(c.args.size(), 4));
  return make_function_expr("REGEXP_EXTRACT", std::move(c.args));
}

ExprPtr get_path(ast::Function& c, const CallRow&) {
  if (c.args.size() != 2) return nullptr;
  ast::JsonExtractFunc extract;
  extract.this_ = std::move(c.args[0]);
  // Rooted because BigQuery's paths start at $: GET_PATH(v, 'a[0].b') reads the path '$.a[0].b'.
  extract.path = rooted_json_path(std::move(c.args[1]));
  return make_node(Kind::JsonExtract, std::move(extract));
}

// PARSE_* keep their name as written; only the format is shortened.
ExprPtr parse_call(ast::Function& c, const CallRow&) {
  ast::Function kept;
  // The node is built anew, and the fields set here are those that carry over from the old one.
  // The name is not capitalised, so parse_date stays in small letters.
  kept.name = std::move(c.name);
  kept.args = shorten_strftime_formats(std::move(c.args));
  kept.trailing_comments = std::move(c.trailing_comments);
  kept.distinct = c.distinct;
  kept.use_bracket_syntax = c.use_bracket_syntax;
  kept.no_parens = c.no_parens;
  kept.quoted = c.quoted;
  return make_node(Kind::Function, std::move(kept));
}

std::string run_format_steps(std::string text, std::size_t first);

// TO_DATE(s, model) and TO_TIMESTAMP(s, model) as PARSE_DATE / PARSE_TIMESTAMP(format, s):
// a format model in capitals or a strftime format is carried over; a format in another
// pattern family (lower-case letters) or not a literal is kept and noted. One argument is a
// cast.
ExprPtr parse_with_format(ast::Function& c, const CallRow& row) {
  const bool date = row.target == "PARSE_DATE";
  if (c.args.size() == 1) return make_cast(std::move(c.args[0]), date ? T{T::Date{}} : T{T::Timestamp{}});
  if (c.args.size() != 2) return nullptr;
  const auto text = plain_string_literal_text(*c.args[1]);
  // A percent sign marks a strftime format, and a text equal to its own capitals a format model.
  // 'YYYY-MM-DD' passes; 'yyyy-MM-dd' does not, so it is noted and kept.
  if (text && (text->find('%') != std::string_view::npos || ascii_uppercase(*text) == *text))
    c.args[1] = make_string_literal(run_format_steps(std::string(*text), 0));
  else
    note_unsupported(upper_name(c.name) + " with a format not written as a format model in capitals");
  // PARSE_DATE and PARSE_TIMESTAMP take the format first, so the swap is made for a noted format
  // as well: TO_DATE(s, 'YYYY-MM-DD') becomes PARSE_DATE('%F', s).
  std::swap(c.args[0], c.args[1]);
  return make_function_expr(std::string(row.target), std::move(c.args));
}

// MySQL's DATE_ADD(d, INTERVAL n unit) and DATE_SUB of a step finer than a day give a date and
// time, which BigQuery's DATE_ADD cannot: DATETIME_ADD of the value as a DATETIME.
ExprPtr interval_step_call(ast::Function& c, const CallRow& row) {
  const bool sub = row.target == "DATE_SUB";
  const std::optional<U> unit = interval_step_unit(c);
  // Relies on IntervalUnit running from the coarsest unit to the finest, as kUnitWords does: HOUR
  // comes after DAY and WEEK before it. A call whose unit is not found is treated like one in
  // whole days.
  const bool finer_than_day = unit && *unit > U::Day;
  if (ExprPtr step = finer_than_day ? interval_step_node(c, sub, true) : nullptr) return typed_date_add(std::move(step));
  // For whole days DATE_ADD takes the plain renaming, while DATE_SUB gives null and makes no node.
  return sub ? nullptr : rename_call(c, row);
}

// As the source, BigQuery's own DATE_ADD and DATE_SUB keep their rules elsewhere.
constexpr CallRow kBigQueryTargetCalls[] = {
    {"DATE_ADD", interval_step_call, "DATE_ADD"},
    {"DATE_SUB", interval_step_call, "DATE_SUB"},
};

// Shared by both directions, like kBigQueryKinds. DATE_ADD has a further row for the target and
// OCTET_LENGTH one for the source, so a change to either name has to look at both lists.
constexpr CallRow kBigQueryCalls[] = {
    {"SHA", rename_with_count, "SHA1", 1},
    {"MD5", rename_call, "MD5"},
    {"SHA2", rename_call, "SHA256"},
    {"SUBSTR", rename_call, "SUBSTRING"},
    {"TO_DATE", parse_with_format, "PARSE_DATE"},
    {"TO_TIMESTAMP", parse_with_format, "PARSE_TIMESTAMP"},
    {"COUNT_IF", rename_call, "COUNTIF"},
    {"DATE_ADD", rename_call, "DATE_ADD"},
    {"DATEDIFF", rename_call, "DATE_DIFF"},
    {"DATE_FORMAT", rename_call, "FORMAT_DATE"},
    {"LEVENSHTEIN", rename_call, "EDIT_DISTANCE"},
    {"CHAR_LENGTH", rename_call, "LENGTH"},
    {"CHARACTER_LENGTH", rename_call, "LENGTH"},
    {"OCTET_LENGTH", rename_call, "BYTE_LENGTH"},
    {"TIMESTAMPDIFF", rename_call, "TIMESTAMP_DIFF"},
    {"FROM_UNIXTIME", rename_call, "TIMESTAMP_SECONDS"},
    {"UNIX_TIMESTAMP", rename_call, "UNIX_SECONDS"},
    {"GENERATE_SERIES", rename_call, "GENERATE_ARRAY"},
    {"APPROX_DISTINCT", rename_call, "APPROX_COUNT_DISTINCT"},
    {"HEX_DECODE_BINARY", rename_call, "FROM_HEX"},
    {"JSON_EXTRACT_STRING_ARRAY", rename_call, "JSON_VALUE_ARRAY"},
    {"OBJECT_CONSTRUCT_KEEP_NULL", rename_of_pairs, "JSON_OBJECT"},
    {"GROUP_CONCAT", rename_with_args, "STRING_AGG"},
    // A call read as a plain ROUND (Spark keeps one) is spelled like the ROUND kind.
    {"ROUND", rename_call, "ROUND"},
    {"CURRENT_DATE", current_date_or_call},
    {"NOW", current_timestamp_call},
    {"GETDATE", current_timestamp_call},
    {"UUID", generate_uuid},
    {"NEWID", generate_uuid},
    {"RANDOM", rand_call},
    {"NVL", coalesce_of_pair},
    {"IFNULL", coalesce_of_pair},
    {"ISNULL", coalesce_of_pair},
    {"LEN", length_of_one},
    {"CARDINALITY", array_length_of_one},
    {"CEILING", ceil_of_one},
    {"TO_TIME", rename_with_count, "TIME", 1},
    {"SPLIT", split_call},
    {"POSITION", rename_swapped_pair, "STRPOS"},
    {"DATEADD", dateadd_call},
    {"EDITDISTANCE", edit_distance},
    {"REGEXP_SUBSTR", regexp_substr},
    {"REGEXP_REPLACE", rename_keeping_first, "REGEXP_REPLACE", 3},
    {"GET_PATH", get_path},
    {"PARSE_DATE", parse_call},
    {"PARSE_DATETIME", parse_call},
    {"PARSE_TIMESTAMP", parse_call},
    {"SAFE.PARSE_DATE", parse_call},
    {"SAFE.PARSE_DATETIME", parse_call},
    {"SAFE.PARSE_TIMESTAMP", parse_call},
};

struct FormatStep {
  std::string_view from;
  std::string_view to;
};
// The order matters, since each step sees what the earlier ones left. A longer word comes before
// one it contains: with YY first, YYYY would end as %y%y. The models come before the two
// shortenings: 'YYYY-MM-DD HH24:MI:SS' becomes '%Y-%m-%d %H:%M:%S' and then '%F %T'. kShortSteps
// is the index of the first shortening, so a model added above must raise it by one.
constexpr FormatStep kFormatSteps[] = {
    {"YYYYMMDD", "%Y%m%d"}, {"YYYY", "%Y"}, {"YY", "%y"},  {"MONTH", "%B"},    {"MON", "%b"},   {"MM", "%m"},
    {"DD", "%d"},           {"HH24", "%H"}, {"HH12", "%I"}, {"HH", "%I"},      {"MI", "%M"},    {"SSTZH", "%S%z"},
    {"SS", "%S"},           {"TZH", "%z"},  {"%Y-%m-%d", "%F"}, {"%H:%M:%S", "%T"},
};
// The last two steps alone shorten a strftime format.
constexpr std::size_t kShortSteps = 14;

std::string run_format_steps(std::string text, std::size_t first) {
  for (std::size_t i = first; i < std::size(kFormatSteps); ++i)
    text = replace_all(std::move(text), kFormatSteps[i].from, kFormatSteps[i].to);
  return text;
}

}  // namespace

ExprPtr convert_format_to_strftime(const ast::Expression& format) {
  // The format is only borrowed, so both paths give a new node and the caller's tree is unchanged.
  // A format that is not a literal is copied without conversion.
  if (const auto text = plain_string_literal_text(format)) return make_string_literal(run_format_steps(std::string(*text), 0));
  return copy_node(format);
}

std::vector<ExprPtr> shorten_strftime_formats(std::vector<ExprPtr> args) {
  if (args.empty()) return args;
  // The format is the first argument of the PARSE_* calls this serves. Starting at kShortSteps
  // skips the model words, so letters such as DD that stand as plain text in a strftime format are
  // not converted.
  if (const auto text = plain_string_literal_text(*args[0]))
    args[0] = make_string_literal(run_format_steps(std::string(*text), kShortSteps));
  return args;
}

ExprPtr rewrite_bigquery_function(ast::Function c) {
  // Built once, from the shared calls and then the target's own; later calls only look names up.
  static const CallTable table{kBigQueryCalls, kBigQueryTargetCalls};
  return table.apply(std::move(c));
}

namespace {

// As the source, its byte length is the OCTET_LENGTH the others read, under either name.
constexpr CallRow kBigQuerySourceCalls[] = {
    {"BYTE_LENGTH", rename_call, "OCTET_LENGTH"},
    {"OCTET_LENGTH", rename_call, "OCTET_LENGTH"},
};

// Defined down here because it needs both call lists; the kind table above uses its earlier
// declaration.
ExprPtr bigquery_source_function(ExprPtr n) {
  static const CallTable table{kBigQueryCalls, kBigQuerySourceCalls};
  return table.apply(std::move(n->as<ast::Function>()));
}

}  // namespace

// A type already in BigQuery's names is custom and passes through unchanged, so mapping twice
// gives the same as mapping once. mapped_cast and mapped_data_type can therefore both meet a type
// without harm.
T map_bigquery_data_type(T type) {
  const auto custom_named = [&](std::string_view name) {
    const auto* c = std::get_if<T::Custom>(&type.v);
    return c && ascii_iequals(c->name, name);
  };
  // The visitor holds `v` as a reference into `type`. A branch that returns std::move(type) gives
  // away the whole value, `v` included, so it must do its work on `v` first and not touch it
  // again.
  return std::visit(
      [&]<class V>(V& v) -> T {
        if constexpr (std::is_same_v<V, T::Boolean>) return bigquery_type("BOOL");
        else if constexpr (std::is_same_v<V, T::TinyInt> || std::is_same_v<V, T::SmallInt> || std::is_same_v<V, T::Int> ||
                           std::is_same_v<V, T::BigInt>)
          return bigquery_type("INT64");
        else if constexpr (std::is_same_v<V, T::Float> || std::is_same_v<V, T::Double>) return bigquery_type("FLOAT64");
        // A length is the writer's to keep (STRING(L), BYTES(L)) or drop; BINARY(n)'s padding its to note.
        else if constexpr (std::is_same_v<V, T::Char> || std::is_same_v<V, T::VarChar> || std::is_same_v<V, T::String>)
          return v.length ? std::move(type) : bigquery_type("STRING");
        else if constexpr (std::is_same_v<V, T::Text> || std::is_same_v<V, T::Uuid>) return bigquery_type("STRING");
        else if constexpr (std::is_same_v<V, T::Binary>) return std::move(type);
        else if constexpr (std::is_same_v<V, T::VarBinary>) return v.length ? std::move(type) : bigquery_type("BYTES");
        else if constexpr (std::is_same_v<V, T::Blob>) return bigquery_type("BYTES");
        // A timestamp without a zone is a civil date and time: BigQuery's DATETIME.
        else if constexpr (std::is_same_v<V, T::Timestamp>) return bigquery_type(v.timezone ? "TIMESTAMP" : "DATETIME");
        else if constexpr (std::is_same_v<V, T::Decimal>) return bigquery_decimal(v);
        else if constexpr (std::is_same_v<V, T::Array>) {
          *v.element_type = map_bigquery_data_type(std::move(*v.element_type));
          // Only the element was replaced, in place; whatever else the array type holds goes along
          // with it. A struct below keeps its field names in the same way.
          return std::move(type);
        } else if constexpr (std::is_same_v<V, T::Struct>) {
          for (ast::StructField& field : v.fields) field.data_type = map_bigquery_data_type(std::move(field.data_type));
          return std::move(type);
        } else {
          // Every type not named above arrives here, not only custom ones. The lambda gives false
          // for those, so DATE or JSON falls through to the last line and is kept.
          if (custom_named("record")) return bigquery_type("STRUCT");
          if (custom_named("timestamptz")) return bigquery_type("TIMESTAMP");
          if (custom_named("byteint")) return bigquery_type("INT64");
          return std::move(type);
        }
      },
      type.v);
}

// Entry for BigQuery as the target. It handles the one node it is given and does not walk the tree
// itself.
Result<ExprPtr> transform_bigquery_node(ExprPtr node) {
  static const KindTable table{kBigQueryKinds, kBigQueryTargetKinds};
  return table.apply(std::move(node));
}

const KindSet& bigquery_transform_kinds() {
  // Must be made from the same lists as the table in transform_bigquery_node, or a kind could have
  // a rule and not be announced, or the reverse.
  static const KindSet kinds = row_kinds({kBigQueryKinds, kBigQueryTargetKinds});
  return kinds;
}

// Entry for trees read from BigQuery. bigquery_transform_kinds does not describe it: CREATE TABLE,
// ALTER TABLE and literals have rules here and are not in that set.
Result<ExprPtr> transform_bigquery_source_node(ExprPtr node) {
  static const KindTable table{kBigQueryKinds, kBigQuerySourceKinds};
  return table.apply(std::move(node));
}

}  // namespace trelvane::dialects
