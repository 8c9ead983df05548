// Small text services shared by the parser, generator, normalization, dialect transforms and
// optimizer: fresh names that do not clash with a query's names, fixed-word tests, ISO date
// and timestamp texts, the order of interval parts and cutting a range out of a text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "ast/expression.h"

namespace trelvane {

using NameSet = std::unordered_set<std::string>;

// The first of base, base_1, base_2, ... whose ASCII-lower-cased form is not in `taken`
// (a set of lower-cased names); that form is added. The result keeps the base's case.
std::string unique_lowercase_name(NameSet& taken, std::string_view base);

// Adds every name the tree uses, lower-cased: identifiers, column names and qualifiers,
// table names and aliases, subquery and alias names with their column aliases.
void collect_lowercase_names(NameSet& names, const ast::Expression& tree);

// base when `taken` lacks it, else the first of base_2, base_3, ... it lacks (exact compare).
std::string next_free_name(const NameSet& taken, std::string_view base);

// Fixed words; "in any case" means ASCII letters only.
// TIME or LOCAL in any case: a WITH after TIMESTAMP continues as WITH [LOCAL] TIME ZONE.
bool is_time_or_local(std::optional<std::string_view> text);
bool is_array_agg_name(std::string_view name);
// Absent for an absent name or ARRAY_AGG in any case (written as ARRAY_AGG); else the name.
std::optional<std::string> drop_array_agg_name(std::optional<std::string> name);
// DAY, WEEK, MONTH, QUARTER or YEAR, upper case only.
bool is_calendar_unit_name(std::optional<std::string_view> unit);
// A column qualified by unnamed_subquery, DuckDB's name for a derived table without an alias.
bool reads_unnamed_subquery(const ast::Expression& node);
// The scope words read before a SET item, as the readers read them and the writer writes them.
inline constexpr std::string_view kSetScopeWords[] = {"GLOBAL", "LOCAL", "SESSION", "PERSIST", "PERSIST_ONLY"};

// YYYY-MM-DD naming a real calendar day (the year may be written +NNN).
bool is_iso_date_text(std::string_view text);
// A text of ISO's date shape (four, two and two digits between dashes) that names no day
// ('2023-02-29', '2024-13-01'): every dialect's lenient cast to DATE gives NULL for it.
bool names_no_iso_day(std::string_view text);
// Such a date alone, or followed by a space or T, a clock HH:MM[:SS] and optionally a
// fraction and a zone, which are not examined.
bool is_iso_timestamp_text(std::string_view text);
// T-SQL's date without separators (YYYYMMDD, a time of day may follow a space) in ISO's form,
// where it names a real day, and the eight digits alone where they name none (TRY_CONVERT's
// NULL for '20240230' is the lenient cast's of '2024-02-30'); none for another text.
std::optional<std::string> compact_date_text_as_iso(std::string_view text);

// One part of a multi-unit interval.
struct IntervalPart {
  ast::ExprPtr amount;
  std::string unit;
};

// Orders parts day, hour, minute, second, then any other unit; stable within a rank.
void sort_interval_parts(std::vector<IntervalPart>& parts);

// Removes bytes [start, end) from `text` and returns them. The caller passes offsets on
// character boundaries with start <= end <= size.
std::string string_drain_range(std::string& text, std::size_t start, std::size_t end);

}  // namespace trelvane
