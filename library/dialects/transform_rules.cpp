/*
 * Rewrites syntax tree nodes for a target dialect through lookup tables that are filled once from
 * spans of rows. A table finds its row by upper-cased call name or by node kind and hands the node
 * to the row's function, which usually moves the children into a new node. A call rule refuses by
 * returning null, so its checks have to come before its first move; a node step refuses by
 * returning the node it was given. Several rewrites that lose meaning say so through
 * note_unsupported, because the returned node cannot show it.
 */
#include "dialects/transform_rules.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "core/compound_builders.h"
#include "core/kind_set.h"
#include "core/names.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "dialects/date_part_field.h"
#include "dialects/date_steps.h"
#include "dialects/format_calls.h"
#include "dialects/named_rules.h"
#include "dialects/transform_helpers.h"
#include "dialects/transform_notes.h"
#include "normalization/integer_text.h"
#include "semantic/names.h"
#include "traversal/rewrite_walk.h"

namespace trelvane::dialects {
namespace {

using ast::Kind;

ExprPtr fresh(std::string_view name, std::vector<ExprPtr> args) { return make_function_expr(std::string(name), std::move(args)); }

// Moves the arguments out in the order listed, so {1, 0} swaps a pair. The caller must have
// checked that the positions exist, and must list each one once, since a second take would find an
// already moved pointer.
std::vector<ExprPtr> take_args(ast::Function& call, std::initializer_list<std::size_t> positions) {
  std::vector<ExprPtr> args;
  for (std::size_t i : positions) args.push_back(std::move(call.args[i]));
  return args;
}

}  // namespace

// The reference points into the node's own literal, so it must not be used after the node is
// destroyed or its text is moved away.
const std::string& string_literal_value(const ast::Expression& node) {
  return std::get<ast::Literal::String>(node.as<ast::Literal>().v).value;
}

// The map holds pointers to the rows and views of their names, so the row arrays must outlive the
// table. When a later part replaces a row, the key still views the earlier row's name, so the
// replaced row has to stay alive too.
CallTable::CallTable(std::initializer_list<std::span<const CallRow>> parts) {
  for (std::span<const CallRow> part : parts)
    for (const CallRow& row : part) rows_.insert_or_assign(row.name, &row);
}

// Takes the call by value, so a rule may consume its arguments. Without a matching row, with a
// table argument, or after a null result, the same call is wrapped again and returned. A rule that
// moved an argument and then returned null would leave a hole in that kept call.
ExprPtr CallTable::apply(ast::Function call) const {
  auto it = rows_.find(upper_name(call.name));
  // A rule that builds a new node leaves the call's comments behind: they go after the node.
  if (it != rows_.end() && !holds_table_argument(call.args))
    if (ExprPtr replaced = it->second->rule(call, *it->second))
      return with_trailing_comments(std::move(replaced), call.trailing_comments.take());
  return make_node(Kind::Function, std::move(call));
}

ExprPtr CallTable::apply(ExprPtr node) const { return apply(std::move(node->as<ast::Function>())); }

// Keeps pointers into the rows under the same lifetime rule as CallTable, and a later part wins
// here as well.
AggregateTable::AggregateTable(std::initializer_list<std::span<const AggregateRow>> parts) {
  for (std::span<const AggregateRow> part : parts)
    for (const AggregateRow& row : part) rows_.insert_or_assign(row.name, &row);
}

// The rule's result is returned as it is. Unlike CallTable::apply, a null is not turned back into
// the old node, so an aggregate rule must always build one.
ExprPtr AggregateTable::apply(ExprPtr node) const {
  auto& aggregate = node->as<ast::AggregateFunction>();
  // Rules may read args[0] without a check, as aggregate_conditional_count does, because a call
  // without arguments never gets past this return.
  if (aggregate.args.empty()) return node;
  auto it = rows_.find(upper_name(aggregate.name));
  return it == rows_.end() ? std::move(node) : it->second->rule(aggregate, *it->second);
}

// Starts from an empty aggregate and carries over named fields, so a further field that should
// survive the renaming has to be moved here explicitly.
ExprPtr aggregate_renamed(ast::AggregateFunction& aggregate, const AggregateRow& row) {
  ast::AggregateFunction renamed;
  renamed.name = std::string(row.target);
  renamed.args = std::move(aggregate.args);
  renamed.distinct = aggregate.distinct;
  renamed.filter = std::move(aggregate.filter);
  return make_node(Kind::AggregateFunction, std::move(renamed));
}

ExprPtr aggregate_to_call(ast::AggregateFunction& aggregate, const AggregateRow& row) {
  return fresh(row.target, std::move(aggregate.args));
}

ExprPtr aggregate_conditional_count(ast::AggregateFunction& aggregate, const AggregateRow&) {
  return conditional_count(std::move(aggregate.args[0]), std::move(aggregate.filter), aggregate.distinct);
}

// Slots are numbered by the kind's value, which makes a lookup one array read. A slot that no row
// fills stays null, and apply takes that as keeping the node.
KindTable::KindTable(std::initializer_list<std::span<const KindRow>> parts) {
  for (std::span<const KindRow> part : parts)
    for (const KindRow& row : part) steps_[static_cast<std::size_t>(row.kind)] = row.step;
}

ExprPtr KindTable::apply(ExprPtr node) const {
  // This works because the node's index equals the numeric value of its kind, by which the
  // constructor filled the slots.
  KindStep step = steps_[node->index()];
  return step ? step(std::move(node)) : std::move(node);
}

std::string upper_name(std::string_view name) { return semantic::unicode_upper(name); }

ExprPtr rename_call(ast::Function& call, const CallRow& row) { return fresh(row.target, std::move(call.args)); }

ExprPtr rename_with_args(ast::Function& call, const CallRow& row) {
  return call.args.empty() ? nullptr : rename_call(call, row);
}

ExprPtr rename_with_count(ast::Function& call, const CallRow& row) {
  return call.args.size() == row.count ? rename_call(call, row) : nullptr;
}

// Zero counts as even, so a call without arguments is renamed too and gives target().
ExprPtr rename_of_pairs(ast::Function& call, const CallRow& row) {
  return call.args.size() % 2 == 0 ? rename_call(call, row) : nullptr;
}

ExprPtr rename_swapped_pair(ast::Function& call, const CallRow& row) {
  return call.args.size() == 2 ? fresh(row.target, take_args(call, {1, 0})) : nullptr;
}

// The first `count` arguments; any further ones, which the target's call has no place for,
// are noted.
void keep_first_noting(ast::Function& call, std::size_t count) {
  // Without this return, resize would lengthen a shorter list and pad it with null arguments.
  if (call.args.size() <= count) return;
  note_unsupported(upper_name(call.name) + " with more than " + std::to_string(count) + " arguments");
  call.args.resize(count);
}

// With target G, F(a, b, c) becomes G(b, a) and the note reads "F with more than 2 arguments". The
// length check comes before keep_first_noting, so a refused call is neither noted nor cut.
ExprPtr rename_first_two_swapped(ast::Function& call, const CallRow& row) {
  if (call.args.size() < 2) return nullptr;
  keep_first_noting(call, 2);
  return fresh(row.target, take_args(call, {1, 0}));
}

ExprPtr rename_first_three(ast::Function& call, const CallRow& row) {
  if (call.args.size() < 2) return nullptr;
  keep_first_noting(call, 3);
  return rename_call(call, row);
}

// The substring comes first in these arguments, the opposite of str_position_call, which takes the
// searched string first. Mixing up the two rules would swap the operands.
ExprPtr str_position_of_three(ast::Function& call, const CallRow&) {
  if (call.args.size() < 2) return nullptr;
  keep_first_noting(call, 3);
  ast::StrPosition search;
  search.substr = std::move(call.args[0]);
  search.this_ = std::move(call.args[1]);
  if (call.args.size() == 3) search.position = std::move(call.args[2]);
  return make_node(Kind::StrPosition, std::move(search));
}

// Handles only calls that have something to drop. With a count of 1, F(a, b) becomes target(a)
// with a note, while F(a) returns null and is kept as it came.
ExprPtr rename_keeping_first(ast::Function& call, const CallRow& row) {
  if (call.args.size() <= row.count) return nullptr;
  keep_first_noting(call, row.count);
  return rename_call(call, row);
}

ExprPtr coalesce_of_pair(ast::Function& call, const CallRow&) {
  return call.args.size() == 2 ? coalesce_node(std::move(call.args)) : nullptr;
}

ExprPtr length_of_one(ast::Function& call, const CallRow&) {
  return call.args.size() == 1 ? unary_func_node(Kind::Length, std::move(call.args[0])) : nullptr;
}

ExprPtr ceil_of_one(ast::Function& call, const CallRow&) {
  if (call.args.size() != 1) return nullptr;
  ast::CeilFunc ceil;
  ceil.this_ = std::move(call.args[0]);
  return make_node(Kind::Ceil, std::move(ceil));
}

ExprPtr current_timestamp_call(ast::Function&, const CallRow&) { return current_timestamp_node(); }
ExprPtr current_date_call(ast::Function&, const CallRow&) { return make_node(Kind::CurrentDate, ast::CurrentDate{}); }
ExprPtr rand_call(ast::Function&, const CallRow&) { return rand_node(); }

ExprPtr date_part_to_extract(ast::Function& call, const CallRow&) {
  if (call.args.size() != 2) return nullptr;
  std::optional<ast::DateTimeField> field = date_time_field_from_expr(*call.args[0]);
  // The name is fixed and not taken from the row, so a call that reached this rule under another
  // name leaves it as DATE_PART.
  if (!field) return fresh("DATE_PART", std::move(call.args));
  ast::ExtractFunc extract;
  extract.this_ = std::move(call.args[1]);
  extract.field = std::move(*field);
  return make_node(Kind::Extract, std::move(extract));
}

// (name, value) pairs as STRUCT(value AS name, ...) when every name is a string.
ExprPtr named_struct_call(ast::Function& call, const CallRow&) {
  if (call.args.size() % 2 != 0) return nullptr;
  // Every name is tested before the first value is moved, because a non-string name found late
  // still needs all arguments in place for NAMED_STRUCT. When all are strings, ('a', 1, 'b', 2)
  // gives STRUCT(1 AS a, 2 AS b).
  for (std::size_t i = 0; i < call.args.size(); i += 2)
    if (!is_literal_of<ast::Literal::String>(*call.args[i])) return make_function_expr("NAMED_STRUCT", std::move(call.args));
  std::vector<ExprPtr> fields;
  for (std::size_t i = 0; i < call.args.size(); i += 2)
    fields.push_back(make_alias(std::move(call.args[i + 1]), string_literal_value(*call.args[i])));
  return make_function_expr("STRUCT", std::move(fields));
}

ExprPtr to_char_as_date_format(ast::Function& call, const CallRow&) {
  // A node from this helper ends the rule. After a null the code below still uses the call's
  // arguments, so the helper must leave them in place when it declines.
  if (ExprPtr kept = number_model_to_char_kept(call)) return kept;
  // With one argument there is no format to convert or note, and the call is only renamed.
  if (call.args.size() >= 2) {
    if (auto format = plain_string_literal_text(*call.args[1])) call.args[1] = make_string_literal(format_model_to_java(*format));
    else note_unsupported(upper_name(call.name) + " with a format that is not a literal");
  }
  return fresh("DATE_FORMAT", std::move(call.args));
}

ExprPtr word_date_part_call(ast::Function& call, const CallRow&) {
  return std::move(*word_date_part_to_extract(make_node(Kind::Function, std::move(call))));
}

ExprPtr str_position_call(ast::Function& call, const CallRow& row) {
  if (call.args.size() < 2 || call.args.size() > 4) return nullptr;
  ast::StrPosition position;
  position.this_ = std::move(call.args[0]);
  position.substr = std::move(call.args[1]);
  if (call.args.size() > 2) position.position = std::move(call.args[2]);
  if (call.args.size() > 3) position.occurrence = std::move(call.args[3]);
  ExprPtr node = make_node(Kind::StrPosition, std::move(position));
  // For a target other than "START", position_with_start removes what a plain position cannot
  // express: (s, x) stays a plain node, (s, x, 3) goes on to position_from_start, and an
  // occurrence is dropped with a note.
  return row.target == "START" ? node : position_with_start(std::move(node));
}

ExprPtr call_of_two(std::string_view name, ExprPtr first, ExprPtr second) {
  std::vector<ExprPtr> args;
  args.push_back(std::move(first));
  args.push_back(std::move(second));
  return fresh(name, std::move(args));
}

ExprPtr concat_operator_to_call(ExprPtr node) {
  auto& op = node->as<ast::BinaryOp>();
  return call_of_two("CONCAT", std::move(op.left), std::move(op.right));
}

ExprPtr null_default_to_coalesce(ExprPtr node) {
  auto& pair = node->as<ast::BinaryFunc>();
  std::vector<ExprPtr> expressions;
  expressions.push_back(std::move(pair.this_));
  expressions.push_back(std::move(pair.expression));
  return coalesce_node(std::move(expressions));
}

ExprPtr random_to_rand(ExprPtr) { return rand_node(); }

// EXPLODE has no ordinality, offset or second array: such an UNNEST keeps its form rather
// than lose columns.
ExprPtr unnest_to_explode(ExprPtr node) {
  auto& unnest = node->as<ast::UnnestFunc>();
  if (!unnest.expressions.empty() || unnest.with_ordinality || unnest.alias || unnest.offset_alias) return node;
  return unary_func_node(Kind::Explode, std::move(unnest.this_));
}

ExprPtr explode_to_unnest(ExprPtr node) {
  // UNNEST gives no row for an empty array, where EXPLODE_OUTER gives one with NULL.
  if (node->kind() == Kind::ExplodeOuter) note_unsupported("EXPLODE_OUTER outside a select list of its own");
  ast::UnnestFunc unnest;
  unnest.this_ = std::move(node->as<ast::UnaryFunc>().this_);
  return make_node(Kind::Unnest, std::move(unnest));
}

// Builds UNNEST(CASE WHEN size(a) > 0 THEN a ELSE one_null END). An empty array fails the
// comparison and a NULL array makes it NULL, so both reach the ELSE branch and yield one row. The
// operand is written three times for PostgreSQL and twice otherwise, so the result is right only
// if it gives the same value each time.
ExprPtr explode_outer_to_unnest(ExprPtr node, DialectType target) {
  ExprPtr array = std::move(node->as<ast::UnaryFunc>().this_);
  const bool postgres = target == DialectType::PostgreSQL;
  ExprPtr size = make_function_expr(postgres ? "CARDINALITY" : "LENGTH", {});
  size->as<ast::Function>().args.push_back(copy_node(*array));
  ExprPtr one_null;
  if (postgres) {
    ast::ArraySlice none;
    none.this_ = copy_node(*array);
    none.start = make_number_literal(1);
    none.end = make_number_literal(0);
    one_null = call_of_two("ARRAY_APPEND", make_node(Kind::ArraySlice, std::move(none)), make_null());
  } else {
    ast::ArrayConstructor list;
    list.expressions.push_back(make_null());
    list.bracket_notation = true;
    one_null = make_node(Kind::ArrayFunc, std::move(list));
  }
  CaseBranches has_elements;
  // The original array is moved only here, after the size and the slice have taken their copies
  // from it.
  has_elements.emplace_back(make_binary(Kind::Gt, std::move(size), make_number_literal(0)), std::move(array));
  ast::UnnestFunc unnest;
  unnest.this_ = make_case(std::move(has_elements), std::move(one_null));
  return make_node(Kind::Unnest, std::move(unnest));
}

// Edits the node in place. A trim without characters keeps its spelling, as it has nothing to put
// before FROM.
ExprPtr trim_in_standard_form(ExprPtr node) {
  auto& trim = node->as<ast::TrimFunc>();
  if (trim.characters) trim.sql_standard_syntax = true;
  return node;
}

ExprPtr ilike_to_lowered_like(ExprPtr node) {
  auto& ilike = node->as<ast::LikeOp>();
  ast::LikeOp like;
  like.left = unary_func_node(Kind::Lower, std::move(ilike.left));
  like.right = unary_func_node(Kind::Lower, std::move(ilike.right));
  like.escape = std::move(ilike.escape);
  like.quantifier = std::move(ilike.quantifier);
  return make_node(Kind::Like, std::move(like));
}

// Accepts two node kinds that hold the same operands under different field names. Either one comes
// back as a plain node when it has no start.
ExprPtr position_with_start(ExprPtr node) {
  if (node->kind() == Kind::Position) {
    auto& p = node->as<ast::PositionFunc>();
    if (!p.start) return node;
    return position_from_start(std::move(p.string), std::move(p.substring), std::move(p.start));
  }
  auto& p = node->as<ast::StrPosition>();
  // The occurrence is cleared before the start is tested, so a search with an occurrence but no
  // start also comes back without it.
  if (p.occurrence) {
    note_unsupported("a string position of a later occurrence");
    p.occurrence = nullptr;
  }
  if (!p.position) return node;
  return position_from_start(std::move(p.this_), std::move(p.substr), std::move(p.position));
}

ExprPtr coalesce_without_original_name(ExprPtr node) {
  node->as<ast::VarArgFunc>().original_name.reset();
  return node;
}

// Both kinds store an ast::Cast, so the record moves over whole and only the kind changes. The
// kind test comes first because other nodes may reach this step.
ExprPtr safe_cast_to_try_cast(ExprPtr node) {
  if (node->kind() != Kind::SafeCast) return node;
  return make_node(Kind::TryCast, std::move(node->as<ast::Cast>()));
}

namespace {

// The digits of a whole number's text past its sign and leading zeros, or none where it is no
// whole number.
std::optional<std::size_t> whole_number_digits(std::string_view text) {
  // One sign at most is removed, so "--5" still holds a minus and fails the digit test below. A
  // sign alone becomes empty text and gives none.
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  // "-0042" gives 2, while "000" gives 0: zero is a whole number without significant digits and
  // fits any stated precision that covers the scale.
  const auto first = text.find_first_not_of('0');
  return first == std::string_view::npos ? 0 : text.size() - first;
}

// A whole number's text fits a DECIMAL of the given precision and scale, or a double (whose 15
// digits hold it exactly; 7 for a FLOAT, which is single precision in some dialects), in every
// dialect's cast.
bool whole_number_text_fits(std::string_view text, const ast::DataType& to) {
  using DT = ast::DataType;
  const auto digits = whole_number_digits(text);
  if (!digits) return false;
  // DECIMAL(5, 2) leaves three places before the point: 123 gives 3 + 2 = 5 and fits, 1234 gives 6
  // and does not. Without a stated precision there is no limit to test against, so the answer is
  // no.
  if (const auto* decimal = std::get_if<DT::Decimal>(&to.v))
    return decimal->precision && *digits + decimal->scale.value_or(0) <= *decimal->precision;
  if (std::holds_alternative<DT::Float>(to.v)) return *digits <= 7;
  if (std::holds_alternative<DT::Double>(to.v)) return *digits <= 15;
  // A type already spelled as the target's own name.
  static constexpr std::pair<std::string_view, std::size_t> kFloatNames[] = {{"DOUBLE PRECISION", 15}, {"REAL", 7}};
  const auto* custom = std::get_if<DT::Custom>(&to.v);
  return custom && std::ranges::any_of(kFloatNames, [&](const auto& row) {
    return ascii_iequals(custom->name, row.first) && *digits <= row.second;
  });
}

// A value every dialect's cast converts alike, so that TRY_CAST and CAST give the same: NULL,
// a whole number or its text to an integer, DECIMAL or double type that holds it, and a day's
// ISO text to DATE where the target's CAST reads it as its day.
bool converts_alike(const ast::Cast& cast, bool dates_alike) {
  const ast::Expression* value = cast.this_.get();
  // A missing operand gives false and a NULL literal gives true, in one test, so the code below
  // may dereference the value.
  if (!value || value->kind() == Kind::Null) return value != nullptr;
  using DT = ast::DataType;
  if (std::holds_alternative<DT::Date>(cast.to.v)) {
    const auto date = plain_string_literal_text(*value);
    return dates_alike && date && is_iso_date_text(*date);
  }
  auto text = plain_string_literal_text(*value);
  // The quoted text '42' and the bare number 42 follow the same path from here on. An operand that
  // is neither, such as a column, counts as not alike because its value is unknown.
  if (!text) text = number_literal_text(*value);
  if (!text) return false;
  if (std::holds_alternative<DT::Int>(cast.to.v)) return normalization::integer_text_within(*text, 32, false).has_value();
  if (std::holds_alternative<DT::BigInt>(cast.to.v)) return normalization::integer_text_within(*text, 64, false).has_value();
  // A type that is no number, such as a text type, matches none of the tests there and counts as
  // not alike, so its cast is noted.
  return whole_number_text_fits(*text, cast.to);
}

// A lenient cast to DATE of a date's text that names no day is the NULL it gives.
bool no_day_to_date(const ast::Cast& cast) {
  const auto text = cast.this_ ? plain_string_literal_text(*without_parens(cast.this_.get())) : std::nullopt;
  return text && std::holds_alternative<ast::DataType::Date>(cast.to.v) && names_no_iso_day(*text);
}

}  // namespace

ExprPtr try_cast_as_cast(ExprPtr node, bool dates_alike) {
  // This has to run before converts_alike: text that names no day is replaced by NULL, which
  // converts_alike accepts, so no note is written whatever dates_alike says.
  if (no_day_to_date(node->as<ast::Cast>())) node->as<ast::Cast>().this_ = make_null();
  if (!converts_alike(node->as<ast::Cast>(), dates_alike)) note_unsupported("TRY_CAST (CAST does not give NULL for values it cannot convert)");
  return make_node(Kind::Cast, std::move(node->as<ast::Cast>()));
}

// One parameter makes this overload fit the KindStep signature, so it can stand in a KindRow. It
// assumes a target whose CAST reads ISO text as its day.
ExprPtr try_cast_as_cast(ExprPtr node) { return try_cast_as_cast(std::move(node), true); }

ExprPtr coalesce_node(std::vector<ExprPtr> expressions) {
  ast::VarArgFunc coalesce;
  coalesce.expressions = std::move(expressions);
  return make_node(Kind::Coalesce, std::move(coalesce));
}

ExprPtr unary_func_node(Kind kind, ExprPtr operand) {
  ast::UnaryFunc func;
  func.this_ = std::move(operand);
  return make_node(kind, std::move(func));
}

ExprPtr rand_node() { return make_node(Kind::Rand, ast::Rand{}); }

// Any name other than these two means addition, so a row for a further subtracting call needs its
// name added to the test. The second argument must already be an interval node, or the call is
// refused untouched.
ExprPtr interval_arithmetic(ast::Function& call, const CallRow&) {
  if (call.args.size() != 2 || call.args[1]->kind() != Kind::Interval) return nullptr;
  const bool subtract = ascii_iequals(call.name, "DATE_SUB") || ascii_iequals(call.name, "SUBDATE");
  return make_binary(subtract ? Kind::Sub : Kind::Add, std::move(call.args[0]), std::move(call.args[1]));
}

ExprPtr timestampadd_step(ast::Function& call, const CallRow& row) {
  // Three arguments with an empty target are the unit-first form. A row with the target "SUB" goes
  // to interval_step_unit_first even with three arguments.
  if (call.args.size() == 3 && row.target.empty()) {
    // The string 'day' becomes the bare word DAY. A unit that is not a string literal is passed on
    // unchanged.
    if (auto unit = plain_string_literal_text(*call.args[0]))
      call.args[0] = make_node(Kind::Identifier, make_identifier(ascii_uppercase(*unit)));
    return fresh("TIMESTAMPADD", std::move(call.args));
  }
  return interval_step_unit_first(call, row.target == "SUB", "TIMESTAMPADD");
}

ExprPtr date_step_as_timestampadd(ExprPtr node) {
  // Must come first, because the next line reads the node as a DateAddFunc and a DateSub has to be
  // converted by then.
  node = date_sub_as_add(std::move(node));
  return unit_first_date_add("TIMESTAMPADD", node->as<ast::DateAddFunc>());
}

ExprPtr random_without_seed(ExprPtr node) {
  const auto& rand = node->as<ast::Rand>();
  // Bounds are tested before the seed, so a RAND that is kept does not get a note about a seed it
  // has not lost.
  if (rand.lower || rand.upper) return node;
  if (rand.seed) note_unsupported("RAND with a seed");
  return make_node(Kind::Random, ast::Random{});
}
ExprPtr nonzero_divisor(ExprPtr divisor) {
  // An existing NULLIF is returned as it is, so passing a divisor through twice does not nest the
  // guard.
  if (is_call_named(*divisor, "NULLIF")) return divisor;
  if (auto text = number_literal_text(*divisor)) {
    // A literal is nonzero when it has a character other than 0 and the point: 10 and 0.5 stay
    // bare, 0.00 is wrapped. Exponent forms are wrapped whatever their value, since 0e5 contains a
    // 5 and is still zero.
    if (text->find_first_not_of("0.") != std::string_view::npos && text->find_first_of("eE") == std::string_view::npos)
      return divisor;
  }
  return fresh("NULLIF", present_args(std::move(divisor), make_number_literal(0)));
}

ExprPtr int_div_as_truncated_quotient(ExprPtr node, std::string_view trunc) {
  auto& div = node->as<ast::BinaryFunc>();
  // A node that lacks an operand is returned before anything is moved out of it.
  if (!div.this_ || !div.expression) return node;
  ExprPtr quotient = make_binary(Kind::Div, std::move(div.this_), nonzero_divisor(std::move(div.expression)));
  // Truncating before the cast keeps the cast's own rounding out of the result: -7 DIV 2 has the
  // quotient -3.5, which becomes -3 here, where a rounding cast could give -4.
  if (!trunc.empty()) quotient = fresh(trunc, present_args(std::move(quotient)));
  return make_cast(std::move(quotient), ast::DataType{ast::DataType::BigInt{}});
}

bool repeats_its_value(const ast::Expression& operand) {
  return !traversal::any_node(operand, may_draw_another_value);
}

bool copies_affordably(const ast::Expression& operand) {
  constexpr std::size_t kMostCopiedNodes = 256;
  std::size_t seen = 0;
  // The count grows inside the predicate, so an operand of 256 nodes passes and the 257th node
  // makes the test fail, as does a single node that may draw another value.
  return !traversal::any_node(operand, [&](const ast::Expression& node) {
    return ++seen > kMostCopiedNodes || may_draw_another_value(node);
  });
}

// For 7 DIV 2 the remainder is 1, the multiple 7 - 1 = 6, and 6 / 2 = 3 with nothing to round.
// Both operands are written twice, so this holds only for operands that repeats_its_value accepts.
ExprPtr int_div_as_exact_multiple(ExprPtr node) {
  auto& div = node->as<ast::BinaryFunc>();
  if (!div.this_ || !div.expression) return node;
  // The guard is added before the divisor is copied, so MOD and the division both carry it and a
  // zero gives NULL in each.
  ExprPtr divisor = nonzero_divisor(std::move(div.expression));
  ExprPtr remainder = fresh("MOD", present_args(copy_node(*div.this_), copy_node(*divisor)));
  ExprPtr multiple = make_paren(make_binary(Kind::Sub, std::move(div.this_), std::move(remainder)));
  return make_cast(make_binary(Kind::Div, std::move(multiple), std::move(divisor)), ast::DataType{ast::DataType::BigInt{}});
}

ExprPtr int_div_as_guarded_call(ExprPtr node) {
  auto& div = node->as<ast::BinaryFunc>();
  if (!div.this_ || !div.expression) return node;
  return fresh("DIV", present_args(std::move(div.this_), nonzero_divisor(std::move(div.expression))));
}

ExprPtr with_guarded_divisor(ExprPtr node) {
  // Integer division keeps its operands in a BinaryFunc and the other operators in a BinaryOp, so
  // the kind decides which record may be read. A missing divisor is left missing.
  if (node->kind() == Kind::IntDiv) {
    auto& div = node->as<ast::BinaryFunc>();
    if (div.expression) div.expression = nonzero_divisor(std::move(div.expression));
  } else if (auto& op = node->as<ast::BinaryOp>(); op.right) {
    op.right = nonzero_divisor(std::move(op.right));
  }
  return node;
}

ExprPtr current_timestamp_node() { return make_node(Kind::CurrentTimestamp, ast::CurrentTimestamp{}); }

bool is_list_aggregate(const ast::AggregateFunction& aggregate, std::initializer_list<std::string_view> names) {
  return !aggregate.args.empty() && name_in(upper_name(aggregate.name), names);
}

ExprPtr conditional_to_case(ExprPtr node) {
  auto& choice = node->as<ast::IfFunc>();
  // A part may be null, as with an IF that has no false value. It then counts as having no alias,
  // and make_case receives the null.
  auto is_alias = [](const ExprPtr& part) { return part && part->kind() == Kind::Alias; };
  if (is_alias(choice.condition) || is_alias(choice.true_value) || is_alias(choice.false_value)) return node;
  CaseBranches whens;
  whens.emplace_back(std::move(choice.condition), std::move(choice.true_value));
  return make_case(std::move(whens), std::move(choice.false_value));
}

}  // namespace trelvane::dialects
