/*
 * Makes fresh names by trying a base and then numbered variants against a set of taken names,
 * which a walk over an expression tree can fill. The date checks are layered: the timestamp test
 * hands the first ten characters to the date test and the rest to the clock test, and a date
 * without separators is given dashes and put through the same tests. Text that does not fit gives
 * false or an empty optional, not an exception.
 */
#include "core/names.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "ast/ast_records.h"
#include "core/stable_sort.h"
#include "core/text_case.h"
#include "traversal/children.h"

namespace trelvane {
namespace {

using namespace ast;

std::string numbered(std::string_view base, std::uint64_t counter) {
  return std::string(base) + "_" + std::to_string(counter);
}

void add_lower(NameSet& names, std::string_view name) { names.insert(ascii_lowercase(name)); }

void add_aliases(NameSet& names, const std::vector<Identifier>& aliases) {
  for (const auto& alias : aliases) add_lower(names, alias.name);
}

// Adds just the names stored in the node's own record; names in child expressions are added when
// collect_lowercase_names reaches those children.
void add_own_names(NameSet& names, const Expression& node) {
  switch (node.kind()) {
    case Kind::Identifier: add_lower(names, node.as<Identifier>().name); break;
    case Kind::Column: {
      const auto& column = node.as<Column>();
      add_lower(names, column.name.name);
      if (column.table) add_lower(names, column.table->name);
      break;
    }
    case Kind::Table: {
      const auto& table = node.as<TableRef>();
      add_lower(names, table.name.name);
      if (table.alias) add_lower(names, table.alias->name);
      break;
    }
    case Kind::Subquery: {
      const auto& subquery = node.as<Subquery>();
      if (subquery.alias) add_lower(names, subquery.alias->name);
      add_aliases(names, subquery.column_aliases);
      break;
    }
    case Kind::Alias: {
      const auto& alias = node.as<Alias>();
      add_lower(names, alias.alias.name);
      add_aliases(names, alias.column_aliases);
      break;
    }
    default: break;
  }
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// An unsigned decimal number with an optional leading "+"; absent for anything else.
std::optional<std::uint32_t> parse_unsigned(std::string_view text) {
  // One sign is dropped at most, so "+7" is 7, while "+" alone and "++7" are refused below.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || !std::ranges::all_of(text, is_digit)) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    // Tested after each digit, so the value is at most 4294967295 before the next multiplication
    // and the 64-bit sum cannot wrap, however long the text. "4294967296" is refused.
    if (value > UINT32_MAX) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

// Empty pieces are kept and there is at least one piece: "12:" gives "12" and "", and an empty
// text gives one empty piece. The pieces are views into `text`.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  for (std::size_t start = 0;;) {
    auto at = text.find(separator, start);
    pieces.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return pieces;
    start = at + 1;
  }
}

bool is_leap_year(std::uint32_t year) { return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0); }

// The month must already be known to lie in 1 to 12, since it indexes the array.
std::uint32_t days_in_month(std::uint32_t year, std::uint32_t month) {
  constexpr std::uint32_t days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && is_leap_year(year) ? 29 : days[month - 1];
}

// The piece must not be empty, as its first character is read at once. The digits are checked here
// after the plus is removed because parse_unsigned would accept a second one: "+024" is year 24,
// "++24" is refused.
std::optional<std::uint32_t> parse_year(std::string_view piece) {
  if (piece.front() == '+') piece.remove_prefix(1);
  if (!std::ranges::all_of(piece, is_digit)) return std::nullopt;
  return parse_unsigned(piece);
}

// The clock of a timestamp: what precedes the zone (+..., -..., Z) and the fraction.
std::string_view clock_part(std::string_view rest) {
  // The signs are tried in this order and the first kind found makes the cut, so
  // "10:30:00.5+02:00" becomes "10:30:00.5" here and "10:30:00" once the fraction goes.
  for (char zone_start : {'+', '-', 'Z'}) {
    if (auto at = rest.find(zone_start); at != std::string_view::npos) {
      rest = rest.substr(0, at);
      break;
    }
  }
  return rest.substr(0, rest.find('.'));
}

bool is_clock_text(std::string_view clock) {
  // Admits the lengths of HH:MM and of HH:MM:SS or longer; "1:30:00", with seven characters, is
  // refused.
  if (clock.size() != 5 && clock.size() < 8) return false;
  auto pieces = split(clock, ':');
  if (pieces.size() != 2 && pieces.size() != 3) return false;
  constexpr std::uint32_t limits[3] = {23, 59, 59};
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    auto value = parse_unsigned(pieces[i]);
    if (!value || *value > limits[i]) return false;
  }
  return true;
}

// The rank is the position in the list, and a unit not found gets 4, one past "second", which puts
// it last.
int interval_unit_rank(std::string_view unit) {
  constexpr std::string_view ranked[] = {"day", "hour", "minute", "second"};
  auto lower = ascii_lowercase(unit);
  auto it = std::ranges::find(ranked, lower);
  return static_cast<int>(it - std::begin(ranked));
}

}  // namespace

std::string unique_lowercase_name(NameSet& taken, std::string_view base) {
  std::string candidate(base);
  // The insertion is both the test and the reservation: it fails while the lower-cased candidate
  // is taken. With "t" taken, base "T" fails, then "T_1" is returned and "t_1" is added.
  for (std::uint64_t counter = 1; !taken.insert(ascii_lowercase(candidate)).second; ++counter)
    candidate = numbered(base, counter);
  return candidate;
}

// Uses its own stack instead of recursion, so a deeply nested tree does not exhaust the call
// stack.
void collect_lowercase_names(NameSet& names, const Expression& tree) {
  std::vector<const Expression*> stack{&tree};
  while (!stack.empty()) {
    const Expression* node = stack.back();
    stack.pop_back();
    add_own_names(names, *node);
    auto first = stack.size();
    traversal::push_child_refs(*node, stack);
    // Only the children just pushed are reversed, so that the first of them is popped next.
    std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(first), stack.end());
  }
}

// The result is not added to `taken`, so a second call with the same set gives the same name
// unless the caller inserts it. With "x" taken, the result is "x_2".
std::string next_free_name(const NameSet& taken, std::string_view base) {
  std::string candidate(base);
  for (std::uint64_t counter = 2; taken.contains(candidate); ++counter) candidate = numbered(base, counter);
  return candidate;
}

bool is_time_or_local(std::optional<std::string_view> text) {
  return text && (ascii_iequals(*text, "TIME") || ascii_iequals(*text, "LOCAL"));
}

bool is_array_agg_name(std::string_view name) { return ascii_iequals(name, "ARRAY_AGG"); }

std::optional<std::string> drop_array_agg_name(std::optional<std::string> name) {
  if (name && is_array_agg_name(*name)) return std::nullopt;
  return name;
}

bool is_calendar_unit_name(std::optional<std::string_view> unit) {
  constexpr std::string_view units[] = {"DAY", "WEEK", "MONTH", "QUARTER", "YEAR"};
  return unit && std::ranges::find(units, *unit) != std::end(units);
}

bool is_iso_date_text(std::string_view text) {
  if (text.size() != 10) return false;
  auto pieces = split(text, '-');
  if (pieces.size() != 3 || pieces[0].size() != 4 || pieces[1].size() != 2 || pieces[2].size() != 2) return false;
  auto year = parse_year(pieces[0]);
  auto month = parse_unsigned(pieces[1]);
  auto day = parse_unsigned(pieces[2]);
  if (!year || !month || !day) return false;
  // The month's range must be settled before days_in_month uses it as an index.
  if (*month < 1 || *month > 12 || *day < 1) return false;
  return *day <= days_in_month(*year, *month);
}

bool names_no_iso_day(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (text[i] < '0' || text[i] > '9') return false;
  return !is_iso_date_text(text);
}

std::optional<std::string> compact_date_text_as_iso(std::string_view text) {
  if (text.size() < 8 || text.substr(0, 8).find_first_not_of("0123456789") != std::string_view::npos ||
      (text.size() > 8 && text[8] != ' '))
    return std::nullopt;
  std::string iso = std::string(text.substr(0, 4)) + "-" + std::string(text.substr(4, 2)) + "-" + std::string(text.substr(6));
  // The second test lets through impossible days without a time: "20240230" gives "2024-02-30",
  // but "20240230 10:00" gives nothing, because names_no_iso_day wants exactly ten characters.
  if (!is_iso_timestamp_text(iso) && !names_no_iso_day(iso)) return std::nullopt;
  return iso;
}

bool is_iso_timestamp_text(std::string_view text) {
  if (text.size() < 10) return false;
  if (!is_iso_date_text(text.substr(0, 10))) return false;
  if (text.size() == 10) return true;
  if (text[10] != ' ' && text[10] != 'T') return false;
  return is_clock_text(clock_part(text.substr(11)));
}

void sort_interval_parts(std::vector<IntervalPart>& parts) {
  stable_sort_items(parts, {}, [](const IntervalPart& p) { return interval_unit_rank(p.unit); });
}

std::string string_drain_range(std::string& text, std::size_t start, std::size_t end) {
  // The copy must be taken before the erasure. An `end` below `start` would wrap the unsigned
  // length and take everything from `start` on.
  std::string drained = text.substr(start, end - start);
  text.erase(start, end - start);
  return drained;
}

bool reads_unnamed_subquery(const ast::Expression& node) {
  return node.kind() == ast::Kind::Column && node.as<ast::Column>().table &&
         ascii_iequals(node.as<ast::Column>().table->name, "unnamed_subquery");
}

}  // namespace trelvane
