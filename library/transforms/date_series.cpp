/*
 * Turns date series used as table sources into recursive CTEs at the head of the statement's WITH
 * clause. The pass visits the bodies of existing CTEs first, then the statement's own FROM and
 * JOIN sources; a source is recognised by series_of, its step normalised by step_of, and
 * series_cte builds the CTE and the derived table that reads it. One counter and one CTE list run
 * through the whole pass, which keeps generated names distinct. A source that fails a check stays
 * as written.
 */
#include "transforms/date_series.h"

#include <array>
#include <charconv>
#include <string_view>

#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/stack_growth.h"
#include "core/text_case.h"
#include "core/text_words.h"
#include "transforms/library_rewrites.h"

namespace trelvane::transforms {
namespace {

using namespace ast;

// Borrowed pointers into the UNNEST node, so the replacement must be built in full before the
// source is overwritten.
struct Series {
  const Expression* start;
  const Expression* end;
  const Expression* step;  // may be null
};

struct Step {
  ExprPtr amount;
  IntervalUnit unit;
};

// Three spellings count as a series: a plain call named generate_date_array in any letter case,
// its arguments taken by position, and the two dedicated node kinds. Start and end must both be
// present; a missing step is passed on as null.
std::optional<Series> series_of(const Expression& unnest) {
  if (unnest.kind() != Kind::Unnest) return std::nullopt;
  const Expression* inner = unnest.as<UnnestFunc>().this_.get();
  if (!inner) return std::nullopt;
  if (inner->kind() == Kind::Function && ascii_iequals(inner->as<Function>().name, "generate_date_array")) {
    const auto& args = inner->as<Function>().args;
    if (args.size() < 2) return std::nullopt;
    return Series{args[0].get(), args[1].get(), args.size() > 2 ? args[2].get() : nullptr};
  }
  if (inner->kind() == Kind::GenerateDateArray) {
    const auto& g = inner->as<GenerateDateArray>();
    if (g.start && g.end) return Series{g.start.get(), g.end.get(), g.step.get()};
  }
  if (inner->kind() == Kind::GenerateSeries) {
    const auto& g = inner->as<GenerateSeries>();
    if (g.start && g.end) return Series{g.start.get(), g.end.get(), g.step.get()};
  }
  return std::nullopt;
}

bool is_number_literal(const Expression& e) {
  return e.kind() == Kind::Literal && std::holds_alternative<Literal::Number>(e.as<Literal>().v);
}

// The number has to fill the whole text: 12 passes, 12x stops at the x and fails.
bool parses_as_number(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && error == std::errc{} && end == text.data() + text.size();
}

std::optional<IntervalUnit> unit_named(std::string_view word) {
  static constexpr std::array<std::pair<std::string_view, IntervalUnit>, 10> kUnits{{
      {"YEAR", IntervalUnit::Year},         {"QUARTER", IntervalUnit::Quarter},
      {"MONTH", IntervalUnit::Month},       {"WEEK", IntervalUnit::Week},
      {"DAY", IntervalUnit::Day},           {"HOUR", IntervalUnit::Hour},
      {"MINUTE", IntervalUnit::Minute},     {"SECOND", IntervalUnit::Second},
      {"MILLISECOND", IntervalUnit::Millisecond}, {"MICROSECOND", IntervalUnit::Microsecond},
  }};
  // One trailing s is accepted: days is one letter longer than DAY, begins with it in any case and
  // ends in s.
  for (const auto& [name, unit] : kUnits)
    if (ascii_iequals(word, name) || (word.size() == name.size() + 1 && ascii_iequals(word.substr(0, name.size()), name) &&
                                      (word.back() == 's' || word.back() == 'S')))
      return unit;
  return std::nullopt;
}

std::optional<std::string_view> literal_text(const Expression& e) {
  if (e.kind() != Kind::Literal) return std::nullopt;
  const Literal& literal = e.as<Literal>();
  if (const auto* s = std::get_if<Literal::String>(&literal.v)) return std::string_view(s->value);
  if (const auto* n = std::get_if<Literal::Number>(&literal.v)) return std::string_view(n->value);
  return std::nullopt;
}

// The step as amount and unit. A step that is no interval, or an interval in a unit the CTE
// cannot count in, gives nothing: the series is then left as written rather than counted in
// days.
std::optional<Step> step_of(const Expression* step) {
  if (!step) return Step{make_number_text("1"), IntervalUnit::Day};
  if (step->kind() != Kind::Interval) return std::nullopt;
  const Interval& interval = step->as<Interval>();
  if (interval.unit) {
    const auto* simple = std::get_if<IntervalUnitSpec::Simple>(&interval.unit->v);
    if (!simple) return std::nullopt;
    ExprPtr amount = interval.this_ ? copy_node(*interval.this_) : make_number_text("1");
    // INTERVAL '2' DAY holds a string, which becomes the number 2 for the date addition. The text
    // views the old node, so it is copied into a string before amount is replaced. Other
    // expressions stay as they are.
    if (auto text = literal_text(*amount); text && parses_as_number(*text)) amount = make_number_text(std::string(*text));
    if (simple->unit == IntervalUnit::Nanosecond) return std::nullopt;
    return Step{std::move(amount), simple->unit};
  }
  // Without a unit field the literal itself carries the unit: '2 weeks' splits at the first blank
  // into 2 and Week, and a bare '7' counts in days. '1 day 2 hours' gives nothing, because all
  // that follows the first blank must be one unit name.
  const auto text = interval.this_ ? literal_text(*interval.this_) : std::nullopt;
  if (!text) return std::nullopt;
  const std::string_view whole = ascii_trimmed(*text);
  const std::size_t gap = whole.find_first_of(" \t\n\r\f\v");
  if (gap == std::string_view::npos)
    return parses_as_number(whole) ? std::optional<Step>(Step{make_number_text(std::string(whole)), IntervalUnit::Day})
                                   : std::nullopt;
  const std::string_view amount = ascii_trimmed(whole.substr(0, gap));
  const auto unit = unit_named(ascii_trimmed(whole.substr(gap + 1)));
  if (!unit || !parses_as_number(amount)) return std::nullopt;
  return Step{make_number_text(std::string(amount)), *unit};
}

// Bounds that are numbers make a series of numbers, not of dates.
bool counts_numbers(const Series& series) { return is_number_literal(*series.start) || is_number_literal(*series.end); }

std::string cte_name(std::uint64_t counter) {
  return counter == 0 ? "_generated_dates" : "_generated_dates_" + std::to_string(counter);
}

// A null source leaves out FROM and a null condition leaves out WHERE; the anchor row is selected
// with neither.
ExprPtr select_of(std::vector<ExprPtr> projections, ExprPtr source, ExprPtr condition) {
  Select select;
  select.expressions = std::move(projections);
  if (source) {
    std::vector<ExprPtr> sources;
    sources.push_back(std::move(source));
    select.from = From{std::move(sources)};
  }
  if (condition) select.where_clause = Where{std::move(condition)};
  return make_node(Kind::Select, std::move(select));
}

ExprPtr table_named(const std::string& name) {
  TableRef table;
  table.name = make_identifier(name);
  return make_node(Kind::Table, std::move(table));
}

// Elements are forwarded one by one, because a braced initializer list would copy them.
template <class... E>
std::vector<ExprPtr> list_of(E&&... e) {
  std::vector<ExprPtr> out;
  (out.push_back(std::forward<E>(e)), ...);
  return out;
}

// For '2024-01-01' to '2024-01-03' by one day, the anchor selects the 1st; the recursive branch
// reads the CTE by its own name, yields the 2nd and the 3rd, and stops because the 4th exceeds the
// end. The second result is the derived table that stands in for the source, aliased like the CTE
// until the caller renames it.
std::pair<Cte, ExprPtr> series_cte(const Series& series, Step step, const std::string& name, const std::string& column) {
  DateAddFunc add;
  add.this_ = make_column(column);
  add.interval = std::move(step.amount);
  add.unit = step.unit;
  // The cast keeps the recursive branch at DATE, whatever type the addition returns.
  ExprPtr next = make_cast(make_node(Kind::DateAdd, std::move(add)), DataType{DataType::Date{}});
  ExprPtr anchor = select_of(list_of(make_alias(cast_to_date_value(*series.start), column)), nullptr, nullptr);
  // The test is on the next date, not the current one, so the recursion adds no row past the end.
  // next is copied here because the following statement moves it away.
  ExprPtr bound = make_binary(Kind::Lte, copy_node(*next), cast_to_date_value(*series.end));
  ExprPtr recursive = select_of(list_of(std::move(next)), table_named(name), std::move(bound));
  Union body;
  body.left = std::move(anchor);
  body.right = std::move(recursive);
  body.all = true;
  Cte cte;
  cte.alias = make_identifier(name);
  cte.this_ = make_node(Kind::Union, std::move(body));
  cte.columns.push_back(make_identifier(column));
  cte.alias_first = true;
  Subquery reader;
  reader.this_ = select_of(list_of(make_column(column)), table_named(name), nullptr);
  reader.alias = make_identifier(name);
  return {std::move(cte), make_node(Kind::Subquery, std::move(reader))};
}

void rewrite_sources(Select& select, std::uint64_t& counter, std::vector<Cte>& ctes) {
  auto replace = [&](ExprPtr& source) {
    if (auto pair = date_series_source_to_cte(*source, counter, std::nullopt)) {
      ctes.push_back(std::move(pair->first));
      source = std::move(pair->second);
    }
  };
  if (select.from)
    for (ExprPtr& source : select.from->expressions) replace(source);
  for (Join& join : select.joins) replace(join.this_);
}

}  // namespace

std::optional<std::pair<Cte, ExprPtr>> date_series_source_to_cte(const Expression& source, std::uint64_t& counter,
                                                                 std::optional<std::string> column) {
  if (source.kind() == Kind::Alias) {
    const Alias& alias = source.as<Alias>();
    if (!alias.this_) return std::nullopt;
    // UNNEST(...) AS d names the series' column d, AS t(d) names the table t and the column d;
    // the derived table keeps the table name.
    const std::string& column = alias.column_aliases.empty() ? alias.alias.name : alias.column_aliases.front().name;
    auto pair = date_series_source_to_cte(*alias.this_, counter, column);
    if (!pair) return std::nullopt;
    // Only the derived table takes the alias, so that qualified references elsewhere in the query
    // still resolve; the CTE keeps its generated name.
    if (!alias.alias.name.empty()) pair->second->as<Subquery>().alias = alias.alias;
    return pair;
  }
  const auto series = series_of(source);
  if (!series || counts_numbers(*series)) return std::nullopt;
  auto step = step_of(series->step);
  if (!step) return std::nullopt;
  // The counter advances only after the checks have passed, so rejected sources use up no name.
  const std::string name = cte_name(counter++);
  return series_cte(*series, std::move(*step), name, column.value_or("date_value"));
}

// A union is followed into both branches and a subquery into its query; at a SELECT only its own
// FROM and JOIN sources are examined.
void rewrite_date_series_in_query(Expression& query, std::uint64_t& counter, std::vector<Cte>& ctes) {
  with_stack_growth([&] {
    switch (query.kind()) {
      case Kind::Union:
        rewrite_date_series_in_query(*query.as<Union>().left, counter, ctes);
        rewrite_date_series_in_query(*query.as<Union>().right, counter, ctes);
        break;
      case Kind::Subquery: rewrite_date_series_in_query(*query.as<Subquery>().this_, counter, ctes); break;
      case Kind::Select: rewrite_sources(query.as<Select>(), counter, ctes); break;
      default: break;
    }
  });
}

Result<ExprPtr> date_series_to_recursive_cte(ExprPtr statement) {
  if (statement->kind() != Kind::Select) return statement;
  Select& select = statement->as<Select>();
  std::uint64_t counter = 0;
  std::vector<Cte> ctes;
  if (select.with)
    for (Cte& cte : select.with->ctes) rewrite_date_series_in_query(*cte.this_, counter, ctes);
  rewrite_sources(select, counter, ctes);
  if (ctes.empty()) return statement;
  if (!select.with) select.with = With{};
  select.with->recursive = true;
  // Generated CTEs go ahead of the existing ones, whose bodies may now read them: a CTE a over a
  // series gives _generated_dates, then a.
  for (Cte& cte : select.with->ctes) ctes.push_back(std::move(cte));
  select.with->ctes = std::move(ctes);
  return statement;
}

}  // namespace trelvane::transforms
