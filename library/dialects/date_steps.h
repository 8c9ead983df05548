// Date arithmetic written as calls, read into one shape for the transforms that spell it with
// their own functions: DATE_ADD(d, INTERVAL n unit) and DATE_ADD(d, n) (days) as MySQL
// writes them, DATEADD(unit, n, d) as T-SQL does, and DATE_SUB / DATESUB with the amount
// negated.
#pragma once

#include <optional>

#include "ast/ast_records.h"
#include "ast/expression.h"

namespace trelvane::dialects {

struct DateStep {
  ast::ExprPtr date;
  ast::ExprPtr amount;
  ast::IntervalUnit unit;
};

// The step a call describes, its arguments moved out; absent (the call untouched) when the
// arguments have none of the shapes above or the unit is not a plain word.
std::optional<DateStep> read_date_step(ast::Function& call, bool subtract);

// MySQL's DATE_ADD(d, INTERVAL n unit) as the typed DateAdd node, for the targets whose own
// rule spells that node; DATE_SUB as DateSub when `keep_sub`, else DateAdd of the negated
// amount. A step finer than a day gives MySQL a date and time, so a value not cast to a
// timestamp is cast to one. Null (the call untouched) for another shape.
ast::ExprPtr interval_step_node(ast::Function& call, bool subtract, bool keep_sub);

// The unit of MySQL's DATE_ADD(d, INTERVAL n unit); absent for another shape.
std::optional<ast::IntervalUnit> interval_step_unit(const ast::Function& call);

// -amount, a compound amount in parentheses.
ast::ExprPtr negated_amount(ast::ExprPtr amount);

// A DateSub node as the DateAdd of its negated amount, for targets whose one call adds a
// signed amount; any other node as it is.
ast::ExprPtr date_sub_as_add(ast::ExprPtr node);

// The unit's name in upper case ("DAY", "MONTH", ...).
std::string_view unit_word(ast::IntervalUnit unit) noexcept;

// NAME(UNIT, amount, date) of a DateAdd node, its fields moved out: Redshift's DATEADD and
// Vertica's TIMESTAMPADD.
ast::ExprPtr unit_first_date_add(std::string_view name, ast::DateAddFunc& add);

// MySQL's DATE_ADD(d, INTERVAL n unit), or DATE_SUB when `subtract`, as NAME(UNIT, n, d) with
// the amount negated for DATE_SUB: TIMESTAMPADD where that is the one call for steps. Null
// (the call untouched) for another shape.
ast::ExprPtr interval_step_unit_first(ast::Function& call, bool subtract, std::string_view name);

// A DateAdd or DateSub node as date + INTERVAL 'n' UNIT or date - INTERVAL 'n' UNIT, its fields
// moved out, for the Hive family, whose DATE_ADD takes days only and whose intervals know no
// quarter or week: a whole number of those becomes months or days. Another amount is put in
// parentheses (INTERVAL (n) HOUR) unless `literal_only`, which gives null for it; a unit finer
// than seconds gives null.
ast::ExprPtr date_step_as_interval(ast::Kind kind, ast::DateAddFunc& add, bool literal_only);

}  // namespace trelvane::dialects
