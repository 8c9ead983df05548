#include "transpile/tsql_expressions.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <vector>

#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "core/text_words.h"
#include "dialects/transform_notes.h"
#include "dialects/tsql/tsql.h"
#include "normalization/numeric_class.h"
#include "normalization/functions/builders.h"
#include "traversal/rewrite_walk.h"
#include "traversal/walks.h"
#include "transpile/shared_predicates.h"
#include "transpile/string_literals.h"

namespace trelvane::transpile {
namespace {

using namespace ast;
using normalization::functions::fn;

// CASE WHEN a <= b THEN a ELSE b END (LEAST) or with >= (GREATEST).
ExprPtr two_way_case(Kind comparison, const ExprPtr& a, const ExprPtr& b) {
  CaseBranches branches;
  branches.emplace_back(make_binary(comparison, a, b), a);
  return make_case(std::move(branches), b);
}

Result<void> overlaps_in(ExprPtr& slot) {
  if (!slot) return {};
  auto rewritten = traversal::walk(std::move(slot), overlaps_to_comparisons);
  if (!rewritten) return std::unexpected(std::move(rewritten.error()));
  slot = std::move(*rewritten);
  return {};
}

Result<void> rewrite_select_conditions(Select& select) {
  if (!select.top && !select.offset && select.fetch)
    if (auto top = fetch_with_ties_to_top(*select.fetch)) {
      select.top = std::move(*top);
      select.fetch.reset();
    }
  if (select.where_clause)
    if (auto r = overlaps_in(select.where_clause->this_); !r) return r;
  if (select.having)
    if (auto r = overlaps_in(select.having->this_); !r) return r;
  if (select.qualify)
    if (auto r = overlaps_in(select.qualify->this_); !r) return r;
  for (Join& join : select.joins) {
    if (auto r = overlaps_in(join.on); !r) return r;
    if (auto r = overlaps_in(join.match_condition); !r) return r;
  }
  return {};
}

ExprPtr date_part_var(std::string text) { return make_node(Kind::Var, Var{std::move(text)}); }

ExprPtr date_bucket(std::pair<std::string, ExprPtr> parts, std::vector<ExprPtr> rest) {
  std::vector<ExprPtr> args;
  args.push_back(date_part_var(std::move(parts.first)));
  args.push_back(std::move(parts.second));
  for (ExprPtr& e : rest) args.push_back(std::move(e));
  return make_function_expr("DATE_BUCKET", std::move(args));
}

struct UnitWord {
  std::string_view word;
  std::string_view unit;
};

constexpr UnitWord kIntervalUnitWords[] = {
    {"W", "WEEK"},       {"WK", "WEEK"},        {"WW", "WEEK"},          {"WKS", "WEEK"},         {"WEEK", "WEEK"},
    {"WEEKS", "WEEK"},   {"D", "DAY"},          {"DD", "DAY"},           {"DAY", "DAY"},          {"DAYS", "DAY"},
    {"H", "HOUR"},       {"HH", "HOUR"},        {"HR", "HOUR"},          {"HRS", "HOUR"},         {"HOUR", "HOUR"},
    {"HOURS", "HOUR"},   {"N", "MINUTE"},       {"MI", "MINUTE"},        {"MIN", "MINUTE"},       {"MINS", "MINUTE"},
    {"MINUTE", "MINUTE"}, {"MINUTES", "MINUTE"}, {"S", "SECOND"},        {"SS", "SECOND"},        {"SEC", "SECOND"},
    {"SECS", "SECOND"},  {"SECOND", "SECOND"},  {"SECONDS", "SECOND"},   {"MS", "MILLISECOND"},   {"MSEC", "MILLISECOND"},
    {"MSECS", "MILLISECOND"}, {"MILLISEC", "MILLISECOND"}, {"MILLISECS", "MILLISECOND"},
    {"MILLISECOND", "MILLISECOND"}, {"MILLISECONDS", "MILLISECOND"},
};

std::optional<std::string_view> unit_of_interval(const Interval& interval) {
  if (!interval.unit) return std::nullopt;
  const auto* simple = std::get_if<IntervalUnitSpec::Simple>(&interval.unit->v);
  if (!simple) return std::nullopt;
  switch (simple->unit) {
    case IntervalUnit::Week: return "WEEK";
    case IntervalUnit::Day: return "DAY";
    case IntervalUnit::Hour: return "HOUR";
    case IntervalUnit::Minute: return "MINUTE";
    case IntervalUnit::Second: return "SECOND";
    case IntervalUnit::Millisecond: return "MILLISECOND";
    default: return std::nullopt;
  }
}

// The interval-text reader: unit and positive count, both present.
std::optional<std::pair<std::string, ExprPtr>> stride_from_text(std::string_view text) {
  auto parts = parse_interval_text(text);
  if (!parts) return std::nullopt;
  ExprPtr count = positive_integer_literal(parts->second);
  if (!count) return std::nullopt;
  return std::make_pair(std::move(parts->first), std::move(count));
}

}  // namespace

std::optional<Top> fetch_with_ties_to_top(const Fetch& fetch) {
  if (!fetch.with_ties) return std::nullopt;
  Top top;
  top.this_ = fetch.count;
  top.percent = fetch.percent;
  top.with_ties = true;
  top.parenthesized = true;
  return top;
}

std::optional<std::pair<std::string, std::string>> parse_interval_text(std::string_view text) {
  const std::vector<std::string_view> words = ascii_words(text);
  if (words.size() != 2) return std::nullopt;
  for (const UnitWord& entry : kIntervalUnitWords)
    if (ascii_iequals(words[1], entry.word)) return std::make_pair(std::string(entry.unit), std::string(words[0]));
  return std::nullopt;
}

ExprPtr positive_integer_literal(std::string_view text) {
  text = ascii_trimmed(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty() || !std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; })) return nullptr;
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || negative || value <= 0) return nullptr;
  return make_number_literal(value);
}

std::optional<std::pair<std::string, ExprPtr>> date_bin_stride_parts(const Expression& stride) {
  if (auto text = plain_string_literal_text(stride)) return stride_from_text(*text);
  if (stride.kind() != Kind::Interval) return std::nullopt;
  const auto& interval = stride.as<Interval>();
  if (!interval.this_) return std::nullopt;
  if (!interval.unit) {
    if (auto text = plain_string_literal_text(*interval.this_)) return stride_from_text(*text);
    return std::nullopt;
  }
  auto unit = unit_of_interval(interval);
  if (!unit) return std::nullopt;
  const Expression& value = *interval.this_;
  if (value.kind() == Kind::Literal) {
    auto text = plain_string_literal_text(value);
    if (!text) text = number_literal_text(value);
    if (!text) return std::nullopt;
    ExprPtr count = positive_integer_literal(*text);
    if (!count) return std::nullopt;
    return std::make_pair(std::string(*unit), std::move(count));
  }
  return std::make_pair(std::string(*unit), copy_node(value));
}

bool tsql_select_value_rewrite_applies(const Expression& node) noexcept {
  return (node.kind() == Kind::Select && node.as<Select>().fetch) || node.kind() == Kind::Overlaps ||
         node.kind() == Kind::DateBin || is_function_named(node, "date_bin");
}

Result<ExprPtr> tsql_select_value_rewrite(ExprPtr node) {
  if (node->kind() == Kind::Select) {
    if (auto r = rewrite_select_conditions(node->as<Select>()); !r) return std::unexpected(std::move(r.error()));
    return node;
  }
  if (is_function_named(*node, "date_bin")) {
    auto& args = node->as<Function>().args;
    if (args.size() < 2 || args.size() > 3) return node;
    auto parts = date_bin_stride_parts(*args[0]);
    if (!parts) return node;
    std::vector<ExprPtr> rest;
    for (std::size_t i = 1; i < args.size(); ++i) rest.push_back(std::move(args[i]));
    return date_bucket(std::move(*parts), std::move(rest));
  }
  if (node->kind() == Kind::DateBin) {
    auto& bin = node->as<DateBin>();
    if (bin.unit || bin.zone || !bin.this_) return node;
    auto parts = date_bin_stride_parts(*bin.this_);
    if (!parts) return node;
    std::vector<ExprPtr> rest;
    rest.push_back(std::move(bin.expression));
    if (bin.origin) rest.push_back(std::move(bin.origin));
    return date_bucket(std::move(*parts), std::move(rest));
  }
  return node;
}

ExprPtr overlaps_to_comparisons(ExprPtr node) {
  if (node->kind() != Kind::Overlaps) return node;
  auto& o = node->as<OverlapsExpr>();
  const ExprPtr *ls, *le, *rs, *re;
  if (o.left_start && o.left_end && o.right_start && o.right_end) {
    ls = &o.left_start, le = &o.left_end, rs = &o.right_start, re = &o.right_end;
  } else {
    auto pair = [](const ExprPtr& e) {
      return e && e->kind() == Kind::Tuple && e->as<Tuple>().expressions.size() == 2 ? &e->as<Tuple>().expressions
                                                                                      : nullptr;
    };
    auto* left = pair(o.this_);
    auto* right = pair(o.expression);
    if (!left || !right) return node;
    ls = &(*left)[0], le = &(*left)[1], rs = &(*right)[0], re = &(*right)[1];
  }
  ExprPtr first = make_binary(Kind::Lte, two_way_case(Kind::Lte, *ls, *le), two_way_case(Kind::Gte, *rs, *re));
  ExprPtr second = make_binary(Kind::Lte, two_way_case(Kind::Lte, *rs, *re), two_way_case(Kind::Gte, *ls, *le));
  return make_binary(Kind::And, std::move(first), std::move(second));
}

ExprPtr trim_to_ltrim_rtrim(ExprPtr node) {
  if (node->kind() != Kind::Trim) return node;
  auto& trim = node->as<TrimFunc>();
  if (trim.characters) trim.characters = strip_string_literal_casts(std::move(trim.characters));
  if (trim.characters && trim.position != TrimPosition::Both) {
    return fn(trim.position == TrimPosition::Leading ? "LTRIM" : "RTRIM", std::move(trim.this_), std::move(trim.characters));
  }
  if (trim.position_explicit && trim.characters) {
    trim.sql_standard_syntax = true;
    trim.position_explicit = false;
  }
  return node;
}

ExprPtr length_counting_trailing_blanks(ExprPtr node) {
  if (node->kind() != Kind::Length) return node;
  ExprPtr& text = node->as<UnaryFunc>().this_;
  if (text) text = dialects::tsql::blanks_counted_by_len(std::move(text));
  return node;
}

namespace {

// The text and separator of a split, as a call or a typed node.
std::vector<ExprPtr> split_parts(ast::Expression& split) {
  std::vector<ExprPtr> parts;
  if (split.kind() == Kind::Split) {
    auto& typed = split.as<ast::SplitFunc>();
    parts.push_back(std::move(typed.this_));
    parts.push_back(std::move(typed.delimiter));
    return parts;
  }
  parts = std::move(split.as<ast::Function>().args);
  if (parts.size() == 1) parts.push_back(make_string_literal(","));
  return parts;
}

// The literal separator of a split, as a call of one or two arguments or as a typed node: a
// comma where it is left out.
std::optional<std::string_view> split_separator(const ast::Expression& split) {
  const ast::Expression* separator = nullptr;
  if (split.kind() == Kind::Split) {
    separator = split.as<ast::SplitFunc>().delimiter.get();
    if (!separator) return std::nullopt;
  } else if (is_function_named(split, "SPLIT")) {
    const auto& args = split.as<ast::Function>().args;
    if (args.empty() || args.size() > 2) return std::nullopt;
    if (args.size() == 2) separator = args[1].get();
  } else {
    return std::nullopt;
  }
  return separator ? plain_string_literal_text(*separator) : std::optional<std::string_view>(",");
}

// UNNEST(SPLIT(s[, sep])) of a literal separator with nothing else asked of it: the split.
ast::Expression* unnested_split(ast::Expression& source) {
  if (source.kind() != Kind::Unnest) return nullptr;
  auto& unnest = source.as<ast::UnnestFunc>();
  if (!unnest.this_ || !unnest.expressions.empty() || unnest.with_ordinality || unnest.alias || unnest.offset_alias ||
      !split_separator(*unnest.this_))
    return nullptr;
  return unnest.this_.get();
}

// BigQuery's split by '' as the rows of its characters: for each position of a series over
// the text's length, the character starting there. T-SQL's LEN leaves out trailing blanks
// (LEN(s + '.') - 1 counts them); '' gives one row of '' and NULL none. Outside a collation of
// supplementary characters a character past the Basic Multilingual Plane takes two positions,
// a high surrogate and a low one: the high one takes both, the low one gives no row.
ExprPtr characters_of(const ExprPtr& text, std::string element) {
  constexpr std::string_view kPosition = "_position";
  // T-SQL's own UNICODE, whose NULL for '' the filter below reads.
  auto unit_at = [&] {
    ExprPtr unit = fn("UNICODE", fn("SUBSTRING", copy_node(*text), make_column(std::string(kPosition)), make_number_literal(1)));
    unit->as<ast::Function>().source_dialect = DialectType::TSQL;
    return unit;
  };
  auto surrogate = [](ExprPtr unit, std::int64_t low, bool not_) {
    Between range;
    range.this_ = std::move(unit);
    range.low = make_number_literal(low);
    range.high = make_number_literal(low + 1023);
    range.not_ = not_;
    return make_node(Kind::Between, std::move(range));
  };
  ExprPtr width = fn("IIF", surrogate(unit_at(), 0xD800, false), make_number_literal(2), make_number_literal(1));
  Select rows;
  rows.expressions.push_back(
      make_alias(fn("SUBSTRING", copy_node(*text), make_column(std::string(kPosition)), std::move(width)), std::move(element)));
  auto length = [&] { return fn("LEN", make_binary(Kind::Add, copy_node(*text), make_string_literal("."))); };
  CaseBranches ends;
  ends.emplace_back(make_binary(Kind::Gt, length(), make_number_literal(1)),
                    make_binary(Kind::Sub, length(), make_number_literal(1)));
  IsNull missing;
  missing.this_ = copy_node(*text);
  ends.emplace_back(make_node(Kind::IsNull, std::move(missing)), make_number_literal(0));
  // The step is given: from 1 to 0 the default step would count down. LEN of a MAX text is a
  // BIGINT, and the series takes three numbers of one type: CONVERT, which the source's cast
  // rules do not read as the source's own cast.
  ExprPtr stop = fn("CONVERT", make_node(Kind::DataType, DataType{DataType::Int{}}), make_case(std::move(ends), make_number_literal(1)));
  ExprPtr series = make_alias(fn("GENERATE_SERIES", make_number_literal(1), std::move(stop), make_number_literal(1)), "_split");
  series->as<ast::Alias>().column_aliases.push_back(make_identifier(std::string(kPosition)));
  rows.from.emplace();
  rows.from->expressions.push_back(std::move(series));
  rows.where_clause = Where{surrogate(fn("ISNULL", unit_at(), make_number_literal(0)), 0xDC00, true)};
  return make_subquery(make_node(Kind::Select, std::move(rows)));
}

// STRING_SPLIT's one column is value: the UNNEST's name for its element becomes that column's
// name, the alias itself when it names the element (BigQuery), else its column alias. BigQuery's
// split by '' is the rows of the characters, a derived table lateral to what it reads.
void split_unnest_source(ExprPtr& item, bool alias_names_element, bool after_others) {
  ast::Alias* alias = item->kind() == Kind::Alias ? &item->as<ast::Alias>() : nullptr;
  ast::Expression* source = alias ? alias->this_.get() : item.get();
  ast::Expression* split = source ? unnested_split(*source) : nullptr;
  if (!split) return;
  const std::string_view separator = *split_separator(*split);
  if (separator.empty() && alias_names_element) {
    std::vector<ExprPtr> parts = split_parts(*split);
    std::string element = !alias                          ? "value"
                          : alias->column_aliases.empty() ? alias->alias.name
                                                          : alias->column_aliases.front().name;
    ExprPtr rows = characters_of(parts.front(), std::move(element));
    rows->as<ast::Subquery>().lateral = after_others;
    if (!alias) {
      item = make_alias(std::move(rows), "_split");
      return;
    }
    alias->column_aliases.clear();
    alias->this_ = std::move(rows);
    return;
  }
  if (separator.size() != 1) return;
  ExprPtr rows = make_function_expr("STRING_SPLIT", split_parts(*split));
  if (!alias) {
    item = std::move(rows);
    return;
  }
  alias->this_ = std::move(rows);
  if (alias_names_element && alias->column_aliases.empty()) alias->column_aliases.push_back(alias->alias);
}

}  // namespace

namespace {

// An UNNEST of one array named by its alias, asked for nothing else.
bool is_named_array_unnest(const ast::Alias& alias) {
  if (alias.alias.name.empty() || alias.column_aliases.size() > 1 || !alias.this_ || alias.this_->kind() != Kind::Unnest)
    return false;
  const auto& unnest = alias.this_->as<ast::UnnestFunc>();
  return unnest.this_ && unnest.expressions.empty() && !unnest.with_ordinality && !unnest.alias && !unnest.offset_alias;
}

// OPENJSON's rows are key, value and type: the element's name, the alias's column or else the
// alias itself, is given to value in a derived table, lateral to read the items before it.
void name_unnest_element(ExprPtr& item, bool after_others) {
  if (!item || item->kind() != Kind::Alias || !is_named_array_unnest(item->as<ast::Alias>())) return;
  auto& alias = item->as<ast::Alias>();
  ast::Alias element;
  element.this_ = make_column("value");
  element.alias = alias.column_aliases.empty() ? alias.alias : std::move(alias.column_aliases.front());
  element.alias_explicit_as = true;
  alias.column_aliases.clear();
  Select rows;
  rows.expressions.push_back(make_node(Kind::Alias, std::move(element)));
  rows.from.emplace();
  rows.from->expressions.push_back(std::move(alias.this_));
  alias.this_ = make_subquery(make_node(Kind::Select, std::move(rows)));
  alias.this_->as<ast::Subquery>().lateral = after_others;
}

// Each FROM item and join source of a SELECT, and whether another source stands before it.
template <class Step>
void each_source(Select& select, Step step) {
  if (select.from)
    for (ExprPtr& item : select.from->expressions)
      if (item) step(item, &item != &select.from->expressions.front());
  for (ast::Join& join : select.joins)
    if (join.this_) step(join.this_, true);
}

}  // namespace

bool has_named_unnest_source(const Expression& node) {
  if (node.kind() != Kind::Select) return false;
  const auto& select = node.as<ast::Select>();
  auto named = [](const ExprPtr& item) { return item && item->kind() == Kind::Alias && is_named_array_unnest(item->as<ast::Alias>()); };
  return (select.from && std::ranges::any_of(select.from->expressions, named)) ||
         std::ranges::any_of(select.joins, [&](const ast::Join& join) { return named(join.this_); });
}

ExprPtr unnest_element_as_openjson_value(ExprPtr node) {
  if (node->kind() != Kind::Select) return node;
  each_source(node->as<ast::Select>(), name_unnest_element);
  return node;
}

namespace {

// PostgreSQL's GENERATE_SERIES of two or three arguments as a FROM source, or none.
ast::Function* series_call(ast::Expression* e) {
  if (!e || !is_function_named(*e, "GENERATE_SERIES")) return nullptr;
  auto& call = e->as<ast::Function>();
  return call.qualified_name.empty() && (call.args.size() == 2 || call.args.size() == 3) ? &call : nullptr;
}

// A bound no number: a text, a value cast to another type than a number, an interval step.
bool is_date_bound(const ExprPtr& bound) {
  if (!bound) return false;
  if (bound->kind() == Kind::Interval || plain_string_literal_text(*bound)) return true;
  if (!is_cast_like(*bound)) return false;
  const DataType& type = bound->as<Cast>().to;
  return !std::holds_alternative<DataType::Unknown>(type.v) &&
         normalization::numeric_class_of_type(type) == normalization::NumericClass::Unknown;
}

bool names_a_column(const ast::Function& call) {
  return std::ranges::any_of(call.args, [](const ExprPtr& arg) {
    traversal::ScopeWalk walk(*arg);
    for (const ast::Expression* e = walk.next(); e; e = walk.next())
      if (e->kind() == Kind::Column) return true;
    return false;
  });
}

// PostgreSQL reads a series after another source as LATERAL: its bounds may name that source's
// columns, which T-SQL sees only through APPLY.
void series_as_lateral(ExprPtr& item) {
  ast::Alias* alias = item->kind() == Kind::Alias ? &item->as<ast::Alias>() : nullptr;
  ExprPtr& call = alias ? alias->this_ : item;
  if (!series_call(call.get()) || !names_a_column(call->as<ast::Function>())) return;
  ast::Lateral lateral;
  lateral.this_ = std::move(call);
  if (alias) {
    lateral.alias = alias->alias.name.str();
    lateral.alias_quoted = alias->alias.quoted;
    for (const ast::Identifier& column : alias->column_aliases) lateral.column_aliases.push_back(column.name.str());
  }
  item = make_node(Kind::Lateral, std::move(lateral));
}

// The series' one column, value, takes the name PostgreSQL gives it: the column alias, else the
// alias, else generate_series.
void postgres_series_source(ExprPtr& item) {
  constexpr std::string_view kColumn = "generate_series";
  ast::Alias* alias = item->kind() == Kind::Alias ? &item->as<ast::Alias>() : nullptr;
  ast::Expression* source = alias ? alias->this_.get() : item.get();
  ast::Lateral* lateral = source && source->kind() == Kind::Lateral ? &source->as<ast::Lateral>() : nullptr;
  ast::Function* call = series_call(lateral ? lateral->this_.get() : source);
  if (!call) return;
  if (std::ranges::any_of(call->args, is_date_bound)) {
    dialects::note_unsupported("GENERATE_SERIES of dates or times");
    return;
  }
  if (call->args.size() == 2) call->args.emplace_back();
  dialects::tsql::keep_series_numbers(call->args[0], call->args[1], call->args[2]);
  if (lateral && lateral->column_aliases.empty()) {
    if (!lateral->alias) lateral->alias = std::string(kColumn);
    lateral->column_aliases.push_back(*lateral->alias);
  } else if (alias && !lateral && alias->column_aliases.empty()) {
    alias->column_aliases.push_back(alias->alias);
  } else if (!alias && !lateral) {
    item = make_alias(std::move(item), std::string(kColumn));
    item->as<ast::Alias>().column_aliases.push_back(make_identifier(std::string(kColumn)));
  }
}

// The select list's GENERATE_SERIES calls outside nested queries; `aggregated` is set where an
// aggregate or a window is met beside them.
int series_calls_in(const std::vector<ExprPtr>& items, bool& aggregated) {
  int calls = 0;
  for (const ExprPtr& item : items) {
    if (!item) continue;
    traversal::ScopeWalk walk(*item);
    for (const ast::Expression* e = walk.next(); e; e = walk.next()) {
      if (is_function_named(*e, "GENERATE_SERIES")) ++calls;
      if (is_aggregate_function(*e) || e->kind() == Kind::WindowFunction) aggregated = true;
    }
  }
  return calls;
}
ExprPtr& item_value(ExprPtr& item) { return item->kind() == Kind::Alias ? item->as<ast::Alias>().this_ : item; }

// PostgreSQL's GENERATE_SERIES in the select list repeats each row of the FROM clause (or the
// one row of none) once per value; T-SQL's is a row source, applied to each row, whose column
// takes the item's name. PostgreSQL expands after grouping, aggregates and windows, and runs
// several series side by side: those queries are noted.
void select_list_series(ast::Select& select) {
  bool aggregated = select.group_by.has_value() || select.having.has_value() || select.qualify.has_value() ||
                    select.windows.has_value();
  const int calls = series_calls_in(select.expressions, aggregated);
  if (calls == 0) return;
  auto item = std::ranges::find_if(select.expressions, [](ExprPtr& e) { return e && series_call(item_value(e).get()); });
  if (calls > 1 || aggregated || item == select.expressions.end() || (select.from && select.from->expressions.size() != 1)) {
    dialects::note_unsupported("GENERATE_SERIES in the select list other than as the one series item of an ungrouped query over one row source");
    return;
  }
  const ast::Identifier name = (*item)->kind() == Kind::Alias ? (*item)->as<ast::Alias>().alias : make_identifier("generate_series");
  ExprPtr& value = item_value(*item);
  ast::Alias source;
  source.this_ = std::move(value);
  source.alias = name;
  source.column_aliases.push_back(name);
  source.alias_explicit_as = true;
  ast::Column column;
  column.name = name;
  column.table = name;
  value = make_node(Kind::Column, std::move(column));
  if (!select.from) {
    select.from.emplace().expressions.push_back(make_node(Kind::Alias, std::move(source)));
    return;
  }
  ast::Join apply;
  apply.this_ = make_node(Kind::Alias, std::move(source));
  apply.kind = ast::JoinKind::CrossApply;
  select.joins.push_back(std::move(apply));
}

}  // namespace

ExprPtr postgres_series_to_tsql(ExprPtr node) {
  if (node->kind() != Kind::Select) return node;
  auto& select = node->as<ast::Select>();
  // Before the select list's series joins as an APPLY of its own.
  each_source(select, [](ExprPtr& item, bool after_another) {
    if (after_another) series_as_lateral(item);
  });
  select_list_series(select);
  each_source(select, [](ExprPtr& item, bool) { postgres_series_source(item); });
  return node;
}

ExprPtr split_unnest_to_string_split(ExprPtr node, bool alias_names_element) {
  if (node->kind() != Kind::Select) return node;
  auto& select = node->as<ast::Select>();
  if (select.from)
    for (ExprPtr& item : select.from->expressions)
      split_unnest_source(item, alias_names_element, &item != &select.from->expressions.front());
  for (ast::Join& join : select.joins)
    if (join.this_) split_unnest_source(join.this_, alias_names_element, true);
  return node;
}

}  // namespace trelvane::transpile
