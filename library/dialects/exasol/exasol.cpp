/*
 * Rewrites syntax tree nodes into the functions and syntax of Exasol. A node is looked up by its
 * kind in kExasolKinds; plain calls and aggregate calls go on to a second table keyed by function
 * name. Handlers build the new node by moving children out of the old one, which is then spent,
 * and a call handler that returns nullptr keeps the call as it was written. Where no exact form
 * exists, note_unsupported records what is lost. Select nodes get separate treatment: names in
 * WHERE and HAVING that refer to select list aliases become LOCAL references.
 */
#include "dialects/exasol/exasol.h"

#include <utility>

#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/node_classification.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "dialects/date_steps.h"
#include "dialects/format_calls.h"
#include "generator/temporal/format_models.h"
#include "dialects/transform_notes.h"
#include "dialects/string_aggregates.h"
#include "dialects/transform_rules.h"
#include "traversal/walks.h"

namespace trelvane::dialects {
namespace {

using ast::Kind;
using U = ast::IntervalUnit;

ExprPtr fresh(std::string_view name, std::vector<ExprPtr> args) { return make_function_expr(std::string(name), std::move(args)); }

std::vector<ExprPtr> pair_args(ExprPtr a, ExprPtr b) {
  std::vector<ExprPtr> args;
  args.push_back(std::move(a));
  args.push_back(std::move(b));
  return args;
}

// ---- operators ----

template <const char* Name>
ExprPtr binary_to_call(ExprPtr node) {
  // The left operand becomes the first argument, so a % b gives MOD(a, b) and the order matters
  // for MOD and the shifts.
  auto& op = node->as<ast::BinaryOp>();
  return fresh(Name, pair_args(std::move(op.left), std::move(op.right)));
}
// These names are arrays because a string literal cannot be a template argument of type const
// char*.
constexpr char kMod[] = "MOD";
constexpr char kBitAnd[] = "BIT_AND";
constexpr char kBitOr[] = "BIT_OR";
constexpr char kBitXor[] = "BIT_XOR";
constexpr char kBitLeftShift[] = "BIT_LSHIFT";
constexpr char kBitRightShift[] = "BIT_RSHIFT";

ExprPtr bit_not_call(ExprPtr node) {
  std::vector<ExprPtr> args;
  args.push_back(std::move(node->as<ast::UnaryOp>().this_));
  return fresh("BIT_NOT", std::move(args));
}

ExprPtr week_call(ExprPtr node) {
  std::vector<ExprPtr> args;
  args.push_back(std::move(node->as<ast::UnaryFunc>().this_));
  return fresh("WEEK", std::move(args));
}

// The old node is dropped whole; nothing in it is carried into the call.
ExprPtr systimestamp_call(ExprPtr) { return fresh("SYSTIMESTAMP", {}); }

ExprPtr approximate_count_distinct(ExprPtr node) {
  auto& aggregate = node->as<ast::AggFunc>();
  // The plain call built below has no place for FILTER, ORDER BY or LIMIT, so an aggregate with
  // one of them stays as it is instead of losing it.
  if (aggregate.filter || !aggregate.order_by.empty() || aggregate.limit) return node;
  std::vector<ExprPtr> args;
  args.push_back(std::move(aggregate.this_));
  return fresh("APPROXIMATE_COUNT_DISTINCT", std::move(args));
}

// ---- calls ----

ExprPtr user_call(ast::Function& call, const CallRow&) {
  // USER with arguments is some other function and is kept.
  return call.args.empty() ? make_node(Kind::CurrentUser, ast::CurrentUser{}) : nullptr;
}

// SHA2's second argument is the digest length; 0 means 256 as in MySQL.
ExprPtr sha2_call(ast::Function& call, const CallRow&) {
  if (call.args.empty()) return nullptr;
  std::string_view name = "HASH_SHA256";
  if (call.args.size() >= 2) {
    const auto bits = number_literal_text(*call.args[1]);
    // The length must be a number literal for the digest to be chosen here. SHA2(x, 512) becomes
    // HASH_SHA512(x), while SHA2(x, 224) and SHA2(x, n) match none of the lengths and are kept.
    if (bits == "512") name = "HASH_SHA512";
    else if (bits != "256" && bits != "0") return nullptr;
  }
  // The length is now part of the function name, so only the value goes into the call.
  call.args.resize(1);
  return fresh(name, std::move(call.args));
}

// INSTR(string, substring[, start]): LOCATE, CHARINDEX and POSITION name the substring first.
ExprPtr instr_call(ast::Function& call, const CallRow& row) {
  if (call.args.size() < 2) return nullptr;
  // LOCATE('b', s, 3) becomes INSTR(s, 'b', 3): the first two arguments change places and a start
  // position stays third. STRPOS has no "SWAP" in its row, as it already names the string first.
  if (row.target == "SWAP") std::swap(call.args[0], call.args[1]);
  return fresh("INSTR", std::move(call.args));
}

// An empty result means the unit has no function; callers test for that before they build a call.
// Quarter shares ADD_MONTHS, which is right only together with the factor of three in add_units.
std::string_view add_function(U unit) {
  switch (unit) {
    case U::Year: return "ADD_YEARS";
    case U::Quarter:
    case U::Month: return "ADD_MONTHS";
    case U::Week: return "ADD_WEEKS";
    case U::Day: return "ADD_DAYS";
    case U::Hour: return "ADD_HOURS";
    case U::Minute: return "ADD_MINUTES";
    case U::Second: return "ADD_SECONDS";
    default: return {};
  }
}

ExprPtr add_units(DateStep step) {
  // A step of n + 1 quarters becomes ADD_MONTHS(d, (n + 1) * 3). Without the parentheses the
  // product would bind first and give n + 1 * 3. The unit must have an add function, as it is not
  // tested again here.
  if (step.unit == U::Quarter) step.amount = make_binary(Kind::Mul, parenthesize_compound(std::move(step.amount)), make_number_text("3"));
  return fresh(add_function(step.unit), pair_args(std::move(step.date), std::move(step.amount)));
}

// Filters calls by shape before read_date_step takes them apart. An INTERVAL argument already
// shows its unit, so a missing, compound or unmapped unit is turned down here without a note.
bool has_add_function(const ast::Function& call) {
  const auto& a = call.args;
  if (a.size() == 2 && a[1]->kind() == Kind::Interval) {
    const auto& unit = a[1]->as<ast::Interval>().unit;
    const auto* simple = unit ? std::get_if<ast::IntervalUnitSpec::Simple>(&unit->v) : nullptr;
    return simple && !add_function(simple->unit).empty();
  }
  // The forms without an INTERVAL pass on their argument count alone; date_add_call checks their
  // unit once the step has been read.
  return a.size() == 2 || a.size() == 3;
}

// DATE_ADD(d, INTERVAL n unit), DATE_ADD(d, n) and DATEADD(unit, n, d) as ADD_<unit>S(d, n);
// the subtracting names negate the amount.
ExprPtr date_add_call(ast::Function& call, const CallRow& row) {
  if (!has_add_function(call)) return nullptr;
  // The "SUB" rows ask for a negated amount, so subtraction needs no functions of its own:
  // DATE_SUB(d, 2) steps by minus 2 days through ADD_DAYS.
  std::optional<DateStep> step = read_date_step(call, row.target == "SUB");
  if (!step) return nullptr;
  if (add_function(step->unit).empty()) {
    note_unsupported(upper_name(call.name) + " in " + std::string(unit_word(step->unit)) + " units");
    return nullptr;
  }
  return add_units(std::move(*step));
}

// A DateAdd or DateSub node as ADD_<unit>S(d, n), as the calls are.
ExprPtr date_step_node(ExprPtr node) {
  // Subtraction is turned into addition first, so that both node kinds can be read as DateAddFunc
  // below. A node with an unmapped unit is therefore returned in its adding form.
  node = date_sub_as_add(std::move(node));
  auto& add = node->as<ast::DateAddFunc>();
  if (add_function(add.unit).empty()) {
    note_unsupported("a date step in " + std::string(unit_word(add.unit)) + " units");
    return node;
  }
  return add_units(DateStep{std::move(add.this_), std::move(add.interval), add.unit});
}

// DAYS_BETWEEN(a, b) is a - b in days, as MySQL's DATEDIFF.
ExprPtr days_between_call(ast::Function& call, const CallRow&) {
  // A three-argument DATEDIFF, which names a unit, is kept, because DAYS_BETWEEN counts in days
  // only.
  return call.args.size() == 2 ? fresh("DAYS_BETWEEN", std::move(call.args)) : nullptr;
}

// CONVERT_TIMEZONE(from, to, ts) as CONVERT_TZ(ts, from, to).
ExprPtr convert_tz_call(ast::Function& call, const CallRow&) {
  // The form without a source zone has two arguments and is kept, since CONVERT_TZ here needs both
  // zones.
  if (call.args.size() != 3) return nullptr;
  std::vector<ExprPtr> args;
  args.push_back(std::move(call.args[2]));
  args.push_back(std::move(call.args[0]));
  args.push_back(std::move(call.args[1]));
  return fresh("CONVERT_TZ", std::move(args));
}

// REGEXP_SUBSTR returns the whole match; REGEXP_EXTRACT of a pattern with a group returns the
// group in Spark and BigQuery.
ExprPtr regexp_substr_call(ast::Function& call, const CallRow&) {
  if (call.args.size() != 2) return nullptr;
  const auto pattern = plain_string_literal_text(*call.args[1]);
  // Any opening parenthesis counts as a possible group, even an escaped one, and so does a pattern
  // that is not a literal, because its text cannot be inspected. The note does not stop the
  // rewrite.
  if (!pattern || pattern->find('(') != std::string_view::npos) note_unsupported("REGEXP_EXTRACT of a capture group");
  return fresh("REGEXP_SUBSTR", std::move(call.args));
}

ExprPtr to_date_call(ast::Function& call, const CallRow&) {
  if (call.args.size() < 2) return nullptr;
  // A literal format is put in upper case, so 'yyyy-mm-dd' becomes 'YYYY-MM-DD'. A format computed
  // at run time passes through untouched.
  if (auto format = plain_string_literal_text(*call.args[1])) call.args[1] = make_string_literal(upper_name(*format));
  return fresh("TO_DATE", std::move(call.args));
}

ExprPtr timestamp_cast(ExprPtr value) {
  ast::DataType type{ast::DataType::Timestamp{}};
  return make_cast(std::move(value), std::move(type));
}

// TO_CHAR(value, model): a strftime format becomes a model; STRFTIME and DATE_FORMAT of a
// string read it as a timestamp first. A call of no value is no TO_CHAR.
ExprPtr to_char_call(ast::Function& call, const CallRow&) {
  if (call.args.empty()) return nullptr;
  if (call.args.size() >= 2) {
    if (auto format = plain_string_literal_text(*call.args[1])) {
      std::string text(*format);
      // DATE_FORMAT's %M is MySQL's month name, STRFTIME's the minutes.
      if (upper_name(call.name) == "DATE_FORMAT") text = mysql_format_as_strftime(text);
      // A TO_CHAR format is not expected to hold strftime directives, so it is converted without
      // the check and raises no note.
      if (upper_name(call.name) != "TO_CHAR")
        if (const auto missing = gen::directive_without_exasol_form(text))
          note_unsupported("a strftime format with " + *missing);
      call.args[1] = make_string_literal(strftime_to_format_model(text));
    } else if (upper_name(call.name) != "TO_CHAR") {
      note_unsupported(call.name + " with a format that is not a literal");
    }
    // STRFTIME('2024-01-05', '%Y') formats CAST('2024-01-05' AS TIMESTAMP). Columns and other
    // expressions keep their own type, and the value of a TO_CHAR call is left alone.
    if (!name_in(upper_name(call.name), {"TO_CHAR"}) && is_literal_of<ast::Literal::String>(*call.args[0]))
      call.args[0] = timestamp_cast(std::move(call.args[0]));
  }
  return fresh("TO_CHAR", std::move(call.args));
}

// TIME_TO_STR(value, format) and STR_TO_TIME(text, format): a literal format is converted; a
// format of another literal kind is dropped, as it cannot be a format. A call of no value is
// kept.
ExprPtr formatted_call(ast::Function& call, const CallRow& row) {
  if (call.args.empty()) return nullptr;
  if (call.args.size() >= 2) {
    // Arguments after the format have no place in the result and are dropped. A format that is not
    // a literal, such as a column, is passed on unconverted.
    call.args.resize(2);
    if (auto format = plain_string_literal_text(*call.args[1]))
      call.args[1] = make_string_literal(gen::convert_format_to_oracle(*format));
    else if (call.args[1]->kind() == Kind::Literal)
      call.args.pop_back();
  }
  return fresh(row.target, std::move(call.args));
}

// MySQL's STR_TO_DATE(text, format) reads minutes as %i and seconds as %s.
ExprPtr mysql_formatted_call(ast::Function& call, const CallRow& row) {
  // The format is translated to strftime before formatted_call runs, because that function
  // converts from strftime to the target's model. Calls with another argument count go straight
  // on.
  if (call.args.size() == 2)
    if (auto format = plain_string_literal_text(*call.args[1]))
      call.args[1] = make_string_literal(mysql_format_as_strftime(*format));
  return formatted_call(call, row);
}

// The third field is a parameter whose meaning depends on the handler: the new function name for
// renames and formatted_call, or a mode such as "SWAP" for instr_call and "SUB" for date_add_call.
// That lets several source names share one handler.
constexpr CallRow kExasolCalls[] = {
    {"NVL", coalesce_of_pair},
    {"IFNULL", coalesce_of_pair},
    {"ISNULL", coalesce_of_pair},
    {"NOW", current_timestamp_call},
    {"CURDATE", current_date_call},
    {"USER", user_call},
    {"ALL", rename_call, "EVERY"},
    {"SHA", rename_call, "HASH_SHA"},
    {"SHA1", rename_call, "HASH_SHA"},
    {"MD5", rename_call, "HASH_MD5"},
    {"SHA2", sha2_call},
    {"SHA256", rename_with_count, "HASH_SHA256", 1},
    {"SHA512", rename_call, "HASH_SHA512"},
    {"STRPOS", instr_call},
    {"LOCATE", instr_call, "SWAP"},
    {"POSITION", instr_call, "SWAP"},
    {"CHARINDEX", instr_call, "SWAP"},
    {"DATEADD", date_add_call},
    {"DATE_ADD", date_add_call},
    {"DATESUB", date_add_call, "SUB"},
    {"DATE_SUB", date_add_call, "SUB"},
    {"DATEDIFF", days_between_call},
    {"VAR_POP", rename_call, "VAR_POP"},
    {"VARIANCE_POP", rename_with_count, "VAR_POP", 1},
    {"WEEKOFYEAR", rename_call, "WEEK"},
    {"WEEK_OF_YEAR", rename_call, "WEEK"},
    {"LEVENSHTEIN", rename_call, "EDIT_DISTANCE"},
    {"LEVENSHTEIN_DISTANCE", rename_call, "EDIT_DISTANCE"},
    {"SYSTIMESTAMP", rename_call, "SYSTIMESTAMP"},
    {"CONVERT_TIMEZONE", convert_tz_call},
    {"REGEXP_EXTRACT", regexp_substr_call},
    {"APPROX_DISTINCT", rename_call, "APPROXIMATE_COUNT_DISTINCT"},
    {"APPROX_COUNT_DISTINCT", rename_call, "APPROXIMATE_COUNT_DISTINCT"},
    {"TO_DATE", to_date_call},
    {"TO_CHAR", to_char_call},
    {"STRFTIME", to_char_call},
    {"DATE_FORMAT", to_char_call},
    {"TIME_TO_STR", formatted_call, "TO_CHAR"},
    {"STR_TO_TIME", formatted_call, "TO_DATE"},
    {"STR_TO_DATE", mysql_formatted_call, "TO_DATE"},
    {"STR_POSITION", str_position_call, "START"},
};

ExprPtr exasol_function(ExprPtr node) {
  // The table is built on the first call and reused for later nodes.
  static const CallTable table{kExasolCalls};
  return table.apply(std::move(node));
}

ExprPtr every_call(ast::AggregateFunction& aggregate, const AggregateRow& row) {
  // The replacement is a plain call made from the arguments alone, so a FILTER is noted and then
  // left out.
  if (aggregate.filter) note_unsupported(aggregate.name + " with FILTER");
  return fresh(row.target, std::move(aggregate.args));
}

// LISTAGG(value, separator) keeping DISTINCT and the order; GROUP_CONCAT's default separator
// is a comma.
ExprPtr listagg_call(ast::AggregateFunction& aggregate, const AggregateRow& row) {
  // A ListAggFunc holds one value and one separator. With more arguments or a LIMIT the call is
  // only renamed, all its arguments are kept, and the difference is noted.
  if (aggregate.args.size() > 2 || aggregate.limit) {
    note_unsupported(aggregate.name + " with several values or LIMIT");
    return fresh("LISTAGG", std::move(aggregate.args));
  }
  ast::ListAggFunc list;
  list.this_ = std::move(aggregate.args[0]);
  // A separator written in the call wins; the row's default is used only when the value stands
  // alone.
  list.separator = aggregate.args.size() == 2 ? std::move(aggregate.args[1]) : make_string_literal(std::string(row.target));
  list.distinct = aggregate.distinct;
  list.filter = std::move(aggregate.filter);
  if (!aggregate.order_by.empty()) list.order_by = std::move(aggregate.order_by);
  return make_node(Kind::ListAgg, std::move(list));
}

constexpr AggregateRow kExasolAggregates[] = {
    {"ALL", every_call, "EVERY"},
    {"EVERY", every_call, "EVERY"},
    {"STRING_AGG", listagg_call, ""},
    {"GROUP_CONCAT", listagg_call, ","},
    {"APPROX_DISTINCT", every_call, "APPROXIMATE_COUNT_DISTINCT"},
    {"APPROX_COUNT_DISTINCT", every_call, "APPROXIMATE_COUNT_DISTINCT"},
};

ExprPtr exasol_aggregate(ExprPtr node) {
  static const AggregateTable table{kExasolAggregates};
  return table.apply(std::move(node));
}

// ---- WHERE and HAVING ----

// An alias named like a column the select list reads is that column in WHERE for most
// dialects (SELECT a + 1 AS a ... WHERE a > 5), so it is not mapped.
AliasReferenceMap alias_references(const ast::Select& select) {
  // Two passes are needed because an alias may be read by an item before or after its own. For
  // SELECT a + 1 AS a, b * 2 AS c the first pass reads A and B, so the second maps C and leaves A
  // out.
  std::vector<std::string> read;
  for (const ExprPtr& item : select.expressions)
    if (item->kind() == Kind::Alias)
      for (std::string& name : traversal::collect_column_names(*item->as<ast::Alias>().this_))
        read.push_back(ascii_uppercase(name));
  AliasReferenceMap map;
  for (const ExprPtr& item : select.expressions) {
    if (item->kind() != Kind::Alias) continue;
    const ast::Identifier& alias = item->as<ast::Alias>().alias;
    std::string key = ascii_uppercase(alias.name);
    // Keys are in upper case, so lookups ignore ASCII case, while the stored identifier keeps its
    // spelling and quoting for the output. If two items share an alias, the later one wins.
    if (std::ranges::find(read, key) == read.end()) map.insert_or_assign(std::move(key), alias);
  }
  return map;
}

ExprPtr local_alias_references(ExprPtr node) {
  auto& select = node->as<ast::Select>();
  // Only these two clauses are rewritten, so a query with neither needs no alias map.
  if (!select.where_clause && !select.having) return node;
  const AliasReferenceMap aliases = alias_references(select);
  if (aliases.empty()) return node;
  if (select.where_clause) select.where_clause->this_ = replace_local_alias_references(std::move(select.where_clause->this_), aliases);
  if (select.having) select.having->this_ = replace_local_alias_references(std::move(select.having->this_), aliases);
  return node;
}

// Tells whether a name can be written without quotes: ASCII letters, digits and underscores, with
// no digit in front. total_1 passes; 1st, an empty name and anything with a non-ASCII byte do not.
bool is_plain_name(std::string_view name) {
  if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
  for (char c : name)
    if (!(c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  return true;
}

// LOCAL is a keyword, not a table: the reference is written as text, the name quoted (inner
// quotes doubled) unless it is a plain unquoted name.
ExprPtr local_reference(const ast::Identifier& alias) {
  // An unquoted total gives LOCAL.total, and the name a"b gives LOCAL."a""b". A quoted alias stays
  // quoted even when its letters are plain, since quoting can decide how its case is matched.
  std::string text = "LOCAL.";
  if (!alias.quoted && is_plain_name(alias.name)) {
    text += alias.name;
  } else {
    text += '"';
    for (char c : alias.name) text += c == '"' ? std::string("\"\"") : std::string(1, c);
    text += '"';
  }
  // As a Raw node the reference is no longer a column, so a later pass over the condition does not
  // match it again.
  return make_node(Kind::Raw, ast::Raw{std::move(text)});
}

// LOCAL.x read back from Exasol keeps its keyword.
ExprPtr local_column(ExprPtr node) {
  const auto& column = node->as<ast::Column>();
  // Quotes make "LOCAL" an ordinary table name, so only the unquoted word, in any case, counts as
  // the keyword.
  if (!column.table || column.table->quoted || ascii_uppercase(column.table->name) != "LOCAL") return node;
  return local_reference(column.name);
}

// TIME_TO_STR as TO_CHAR with the format as a model; a directive Exasol lacks is noted.
ExprPtr time_to_str(ExprPtr node) {
  return time_to_str_call(std::move(node), "TO_CHAR", strftime_to_format_model, gen::directive_without_exasol_form);
}

// Maps a node kind to its handler, and exasol_transform_kinds reads the same rows, so a new kind
// is added here alone. Each binary_to_call instance carries its function name as a template
// argument, which lets a row hold nothing more than a kind and a function.
constexpr KindRow kExasolKinds[] = {
    {Kind::DateAdd, date_step_node},
    {Kind::DateSub, date_step_node},
    {Kind::Select, local_alias_references},
    {Kind::Column, local_column},
    {Kind::TimeToStr, time_to_str},
    {Kind::Mod, binary_to_call<kMod>},
    {Kind::BitwiseAnd, binary_to_call<kBitAnd>},
    {Kind::BitwiseOr, binary_to_call<kBitOr>},
    {Kind::BitwiseXor, binary_to_call<kBitXor>},
    {Kind::BitwiseNot, bit_not_call},
    {Kind::BitwiseLeftShift, binary_to_call<kBitLeftShift>},
    {Kind::BitwiseRightShift, binary_to_call<kBitRightShift>},
    {Kind::IfNull, null_default_to_coalesce},
    {Kind::Nvl, null_default_to_coalesce},
    {Kind::GroupConcat, string_aggregation_as_listagg},
    {Kind::WeekOfYear, week_call},
    {Kind::Systimestamp, systimestamp_call},
    {Kind::ApproxDistinct, approximate_count_distinct},
    {Kind::ApproxCountDistinct, approximate_count_distinct},
    {Kind::Function, exasol_function},
    {Kind::AggregateFunction, exasol_aggregate},
};

}  // namespace

// Walks a condition and swaps alias names for LOCAL references, changing operators in place. With
// x as an alias, x > 5 AND t.x = 1 goes through And to both comparisons and becomes LOCAL.x > 5
// AND t.x = 1. The condition must not be null. The result can be a new node when the whole
// condition is a single name, so callers have to store it back.
ExprPtr replace_local_alias_references(ExprPtr condition, const AliasReferenceMap& aliases) {
  const auto replace = [&](ExprPtr& child) {
    // An operand may be absent, as the escape of a LIKE without ESCAPE is, and is then skipped.
    if (child) child = replace_local_alias_references(std::move(child), aliases);
  };
  switch (condition->kind()) {
    case Kind::Identifier: {
      auto it = aliases.find(ascii_uppercase(condition->as<ast::Identifier>().name));
      return it == aliases.end() ? std::move(condition) : local_reference(it->second);
    }
    case Kind::Column: {
      const auto& column = condition->as<ast::Column>();
      // A qualified name states its table, so it cannot mean an alias.
      if (column.table) return condition;
      auto it = aliases.find(ascii_uppercase(column.name.name));
      return it == aliases.end() ? std::move(condition) : local_reference(it->second);
    }
    case Kind::And: case Kind::Or: case Kind::Eq: case Kind::Neq:
    case Kind::Lt: case Kind::Lte: case Kind::Gt: case Kind::Gte: {
      auto& op = condition->as<ast::BinaryOp>();
      replace(op.left);
      replace(op.right);
      return condition;
    }
    case Kind::Not: replace(condition->as<ast::UnaryOp>().this_); return condition;
    case Kind::Like:
    case Kind::ILike: {
      auto& like = condition->as<ast::LikeOp>();
      replace(like.left);
      replace(like.right);
      replace(like.escape);
      return condition;
    }
    // The walk stops at other kinds of node. An alias inside a function call, arithmetic or
    // parentheses keeps its plain name, and a subquery, which has names of its own, is not
    // entered.
    default: return condition;
  }
}

std::string strftime_to_format_model(std::string_view format) { return gen::convert_format_to_exasol(format); }

Result<ExprPtr> transform_exasol_node(ExprPtr node) {
  static const KindTable table{kExasolKinds};
  return table.apply(std::move(node));
}

// The set is derived from the rows of the transform table, so the two cannot drift apart. The
// reference stays valid because the set is a static built on first use.
const KindSet& exasol_transform_kinds() {
  static const KindSet kinds = row_kinds({kExasolKinds});
  return kinds;
}

}  // namespace trelvane::dialects
