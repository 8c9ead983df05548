/*
 * Rebuilds SQL constructs that a target lacks out of ones it has: epoch conversions, STUFF and
 * OVERLAY, text and regular expression tests, counts, sequences and random UUIDs. A node has one
 * owner, so operands are moved from the old tree into the new one, and an operand written more
 * than once is copied before its original is moved. Rewrites that may not apply check first and
 * move afterwards, so a null or unchanged result leaves the caller a node with its operands still
 * in place. Where a target can't keep the meaning, note_unsupported records it and a tree is still
 * returned.
 */
#include "dialects/transform_helpers.h"

#include <algorithm>
#include <optional>
#include <string>

#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/node_classification.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "dialects/transform_notes.h"
#include "dialects/transform_rules.h"

namespace trelvane::dialects {

void retype_statement_columns(ast::Expression& statement, Retype retype, ColumnStep step) {
  using Action = ast::AlterTableAction;
  // The type is replaced before `step` runs, so `step` sees the column with its new type.
  auto column = [&](ast::ColumnDef& c) {
    c.data_type = retype(std::move(c.data_type));
    if (step) step(c);
  };
  if (statement.kind() == ast::Kind::CreateTable)
    for (ast::ColumnDef& c : statement.as<ast::CreateTable>().columns) column(c);
  // A CREATE TABLE, its columns done above, leaves here along with the statements that name no
  // columns to retype.
  if (statement.kind() != ast::Kind::AlterTable) return;
  for (Action& action : statement.as<ast::AlterTable>().actions) {
    if (auto* add = std::get_if<Action::AddColumn>(&action.v)) column(add->column);
    if (auto* modify = std::get_if<Action::ModifyColumn>(&action.v)) column(modify->column);
    if (auto* adds = std::get_if<Action::AddColumns>(&action.v))
      for (ast::ColumnDef& c : adds->columns) column(c);
    // Changing a column's type carries a bare data type and no column definition, so `retype`
    // applies here but `step` has nothing to run on.
    auto* alter = std::get_if<Action::AlterColumn>(&action.v);
    auto* set = alter ? std::get_if<ast::AlterColumnAction::SetDataType>(&alter->action.v) : nullptr;
    if (set) set->data_type = retype(std::move(set->data_type));
  }
}

using namespace ast;

ExprPtr parenthesize_marked_json_extract(ExprPtr node) {
  if (node->kind() != Kind::JsonExtract && node->kind() != Kind::JsonExtractScalar) return node;
  // The call form of the extraction already encloses its operands, so only the arrow form needs
  // parentheses.
  if (!node->as<JsonExtractFunc>().arrow_syntax) return node;
  return make_paren(std::move(node));
}

ExprPtr number_literal_from_int(std::uint64_t value) { return make_number_text(std::to_string(value)); }

// Takes the value out of the node only once the checks have passed; on null the node is still
// whole, which epoch_seconds_call relies on to return it. An absent scale counts as 0, plain
// seconds. With scale 3, a value x in milliseconds becomes x / 1000.0.
ExprPtr unix_seconds(UnixToTime& node) {
  if (node.zone || node.hours || node.minutes || node.format || node.target_type || !node.this_) return nullptr;
  const std::int64_t scale = node.scale.value_or(0);
  // The scale becomes a count of zeros in the divisor's text below; a negative one would convert
  // to an enormous string length.
  if (scale < 0 || scale > 18) return nullptr;
  if (scale == 0) return std::move(node.this_);
  // A decimal divisor: an integer one would drop the fraction of a second, or all of it.
  return make_binary(Kind::Div, std::move(node.this_), make_number_text("1" + std::string(scale, '0') + ".0"));
}

ExprPtr epoch_seconds_call(ExprPtr node, std::string name) {
  ExprPtr seconds = unix_seconds(node->as<UnixToTime>());
  if (!seconds) return node;
  std::vector<ExprPtr> args;
  args.push_back(std::move(seconds));
  return make_function_expr(std::move(name), std::move(args));
}

// A null zone, or one that is not a plain string literal, gives false: a column that happens to
// hold 'UTC' can't be known here. Letter case is ignored.
bool is_utc_zone_literal(const Expression* zone) {
  const auto text = zone ? plain_string_literal_text(*zone) : std::nullopt;
  return text && (ascii_iequals(*text, "UTC") || ascii_iequals(*text, "Etc/UTC"));
}

ExprPtr noted_epoch_conversion(ExprPtr node) {
  note_unsupported("a conversion from a count since 1970");
  return node;
}

ExprPtr interval_days(ExprPtr x) { return make_interval(std::move(x), IntervalUnit::Day); }

ExprPtr make_unary_func(Kind kind, ExprPtr x) {
  UnaryFunc f;
  f.this_ = std::move(x);
  return make_node(kind, std::move(f));
}

ExprPtr make_var_arg_func(Kind kind, std::vector<ExprPtr> expressions) {
  VarArgFunc f;
  f.expressions = std::move(expressions);
  return make_node(kind, std::move(f));
}

ExprPtr stuff_replacement(ExprPtr replacement) {
  // A string literal can't be NULL, so it needs no COALESCE around it.
  if (plain_string_literal_text(*replacement)) return replacement;
  std::vector<ExprPtr> both;
  both.push_back(std::move(replacement));
  both.push_back(make_string_literal(""));
  return make_var_arg_func(Kind::Coalesce, std::move(both));
}

namespace {

// Whether `e` is a whole number literal of at least `least` (0 or 1): its test can be left out.
bool literal_at_least(const Expression& e, char least) {
  const auto digits = number_literal_text(e);
  // Digits alone are accepted, so 1.0, 1e3 or a signed number fails and its test stays in the SQL.
  // For '1' one nonzero digit is enough: 007 passes, 00 does not.
  return digits && !digits->empty() && std::ranges::all_of(*digits, [](char c) { return c >= '0' && c <= '9'; }) &&
         (least == '0' || digits->find_first_not_of('0') != std::string_view::npos);
}

}  // namespace

// The CASE has no ELSE, so a failed test gives NULL, and so does a NULL operand, whose comparison
// is not true. For a literal start 2 and length 3, only 2 <= LENGTH(text) is left as the test; for
// columns p and n it is p >= 1 AND p <= LENGTH(text) AND n >= 0.
ExprPtr stuff_in_range(const Expression& text, const Expression& start, const Expression& length, ExprPtr stuffed) {
  ExprPtr test = make_binary(Kind::Lte, copy_node(start), make_unary_func(Kind::Length, copy_node(text)));
  if (!literal_at_least(start, '1'))
    test = make_binary(Kind::And, make_binary(Kind::Gte, copy_node(start), make_number_text("1")), std::move(test));
  if (!literal_at_least(length, '0'))
    test = make_binary(Kind::And, std::move(test), make_binary(Kind::Gte, copy_node(length), make_number_text("0")));
  CaseBranches branches;
  branches.emplace_back(std::move(test), std::move(stuffed));
  return make_case(std::move(branches), nullptr);
}

bool stuff_operands_copied(const std::vector<ExprPtr>& args) {
  // Needs at least three arguments, none of them null. The replacement is not checked, because the
  // rewrites write it once.
  if (std::all_of(args.begin(), args.begin() + 3, [](const ExprPtr& a) { return copies_affordably(*a); })) return true;
  note_unsupported("STUFF of an operand that may draw another value, or too large to write several times");
  return false;
}

// Expects exactly the four arguments in STUFF's order. The first three are copied, not moved,
// because stuff_in_range still reads them for its tests; the replacement alone is moved out of
// `args`.
ExprPtr stuff_as_overlay(std::vector<ExprPtr>& args) {
  OverlayFunc overlay;
  overlay.this_ = copy_node(*args[0]);
  overlay.from = copy_node(*args[1]);
  overlay.length = copy_node(*args[2]);
  overlay.replacement = stuff_replacement(std::move(args[3]));
  return stuff_in_range(*args[0], *args[1], *args[2], make_node(Kind::Overlay, std::move(overlay)));
}

ExprPtr greatest_with_one(ExprPtr x) { return make_function_expr("GREATEST", present_args(std::move(x), make_number_text("1"))); }
ExprPtr max_with_one(ExprPtr x) { return make_function_expr("MAX", present_args(std::move(x), make_number_text("1"))); }
// Builds CASE WHEN x < 1 THEN 1 ELSE x END. For a NULL x the test is not true, so the ELSE hands
// the NULL on instead of turning it into 1.
ExprPtr case_with_one(ExprPtr x) {
  CaseBranches branches;
  branches.emplace_back(make_binary(Kind::Lt, copy_node(*x), make_number_text("1")), make_number_text("1"));
  return make_case(std::move(branches), std::move(x));
}

// Returns three pieces for the caller to concatenate in order. OVERLAY('abcdef' PLACING 'XY' FROM
// 3 FOR 2) gives SUBSTRING('abcdef', 1, 3 - 1) = 'ab', then 'XY', then SUBSTRING('abcdef', 3 + 2)
// = 'ef', together 'abXYef'.
std::vector<ExprPtr> overlay_parts(OverlayFunc overlay, std::string_view substring, AtLeastOne at_least_one) {
  // The replacement is written a second time only when the length is absent, inside LENGTH(r). A
  // given length is written once and needs no check.
  const bool twice_safe = repeats_its_value(*overlay.this_) && repeats_its_value(*overlay.from) &&
                          (overlay.length || repeats_its_value(*overlay.replacement));
  if (!twice_safe) note_unsupported("OVERLAY of an operand that may draw another value");
  // Must be worked out before the next line moves the length away. A length taken from LENGTH(r)
  // is never negative, so it needs no hold, and `at_least_one` is not called for it.
  const bool held = overlay.length && !literal_at_least(*overlay.length, '0');
  ExprPtr length = overlay.length ? std::move(overlay.length) : make_unary_func(Kind::Length, copy_node(*overlay.replacement));
  // Copies the start, since the original is moved into the piece before it further down.
  ExprPtr rest = make_binary(Kind::Add, copy_node(*overlay.from), std::move(length));
  if (held) rest = at_least_one(std::move(rest));
  ExprPtr before = make_function_expr(std::string(substring),
                                      present_args(copy_node(*overlay.this_), make_number_text("1"),
                                                   make_binary(Kind::Sub, std::move(overlay.from), make_number_text("1"))));
  ExprPtr after = make_function_expr(std::string(substring), present_args(std::move(overlay.this_), std::move(rest)));
  return present_args(std::move(before), std::move(overlay.replacement), std::move(after));
}

ExprPtr make_agg_func(Kind kind, ExprPtr value, ExprPtr filter, bool distinct) {
  AggFunc agg;
  agg.this_ = std::move(value);
  agg.filter = std::move(filter);
  agg.distinct = distinct;
  return make_node(kind, std::move(agg));
}

// A count, not a sum of ones and zeros: a sum of no rows is NULL where COUNT_IF gives 0.
ExprPtr conditional_count(ExprPtr condition, ExprPtr filter, bool distinct) {
  // Rows whose condition is false or NULL fall through to NULL, which COUNT skips. With DISTINCT
  // the only value counted is 1, so the result is 0 or 1.
  CaseBranches branches;
  branches.emplace_back(std::move(condition), make_number_text("1"));
  ast::CountFunc count;
  count.this_ = make_case(std::move(branches), nullptr);
  count.filter = std::move(filter);
  count.distinct = distinct;
  return make_node(Kind::Count, std::move(count));
}

ExprPtr match_position_test(ExprPtr text, ExprPtr pattern, std::optional<std::string> flags) {
  std::vector<ExprPtr> args;
  args.push_back(std::move(text));
  args.push_back(std::move(pattern));
  // The flags follow the start, the occurrence and the choice of the match's first position.
  if (flags) {
    // Arguments go by position, so these three have to be written out for the flags to land in
    // sixth place: REGEXP_INSTR(text, pattern, 1, 1, 0, 'i') > 0.
    for (const char* number : {"1", "1", "0"}) args.push_back(make_number_text(number));
    args.push_back(make_string_literal(std::move(*flags)));
  }
  return make_binary(Kind::Gt, make_function_expr("REGEXP_INSTR", std::move(args)), make_number_text("0"));
}

// Each null return comes before the first move, so the caller may go on using `node`. After a
// success its operands are gone and the returned tree replaces it. A node of a kind other than
// RegexpILike must hold a RegexpFunc.
ExprPtr match_as_position_test(ExprPtr& node, std::string_view letters) {
  if (node->kind() == Kind::RegexpILike) {
    auto& like = node->as<ast::RegexpILike>();
    if (like.flag || !like.this_ || !like.expression) return nullptr;
    return match_position_test(std::move(like.this_), std::move(like.expression), "i");
  }
  auto& like = node->as<ast::RegexpFunc>();
  if (like.options || !like.this_ || !like.pattern) return nullptr;
  if (!like.flags) return match_position_test(std::move(like.this_), std::move(like.pattern), std::nullopt);
  const auto text = plain_string_literal_text(*like.flags);
  // The letters can be judged only in a plain string literal; flags computed at run time give
  // null. `letters` must itself contain i and c for those two to be accepted.
  if (!text || text->find_first_not_of(letters) != std::string_view::npos) return nullptr;
  // The last case letter decides; with none the match tells letters of either case apart.
  const std::size_t case_letter = text->find_last_of("ic");
  // One case letter is written first, then the others in their order: 'mic' becomes 'cm', 'si'
  // becomes 'is', and 'm' becomes 'cm'.
  std::string flags(1, case_letter == std::string_view::npos ? 'c' : (*text)[case_letter]);
  for (const char letter : *text)
    if (letter != 'i' && letter != 'c') flags += letter;
  return match_position_test(std::move(like.this_), std::move(like.pattern), std::move(flags));
}

ExprPtr count_if_as_count(ExprPtr node) {
  auto& agg = node->as<ast::AggFunc>();
  return conditional_count(std::move(agg.this_), std::move(agg.filter), agg.distinct);
}

namespace {

// The part as the target compares it: as bytes where its collation would ignore case.
ExprPtr matched_part(ExprPtr part, TextMatch match) {
  return match == TextMatch::Bytes ? make_cast(std::move(part), ast::DataType{ast::DataType::Blob{}}) : part;
}

// The text test's search as a comparison of the found position with `value`.
ExprPtr position_compared(ExprPtr node, Kind comparison, int value, TextMatch match) {
  // `this_` is the text searched and `expression` the part looked for. In 'abc' the part 'b' is at
  // position 2, so CONTAINS (2 > 0) holds and STARTS_WITH (2 = 1) does not.
  auto& test = node->as<ast::BinaryFunc>();
  ast::StrPosition position;
  position.this_ = std::move(test.this_);
  position.substr = matched_part(std::move(test.expression), match);
  return make_binary(comparison, make_node(Kind::StrPosition, std::move(position)), make_number_literal(value));
}

ExprPtr character_length(ExprPtr text) { return make_unary_func(Kind::Length, std::move(text)); }

}  // namespace

ExprPtr contains_as_position(ExprPtr node, TextMatch match) {
  return position_compared(std::move(node), Kind::Gt, 0, match);
}

ExprPtr starts_with_as_position(ExprPtr node, TextMatch match) {
  return position_compared(std::move(node), Kind::Eq, 1, match);
}

// SUBSTR from LENGTH(text) - LENGTH(suffix) + 1: the empty text past the end for an empty
// suffix; for a text shorter than the suffix, a tail shorter than it.
ExprPtr ends_with_as_substring(ExprPtr node, TextMatch match) {
  auto& test = node->as<ast::BinaryFunc>();
  // Both lengths are taken from copies, because the originals are moved into the tail and the
  // comparison below. For 'report' and 'ort' the start is 6 - 3 + 1 = 4, and SUBSTR('report', 4) =
  // 'ort' holds.
  ExprPtr lengths = make_binary(Kind::Sub, character_length(copy_node(*test.this_)),
                                character_length(copy_node(*test.expression)));
  ExprPtr start = make_binary(Kind::Add, std::move(lengths), make_number_literal(1));
  ExprPtr tail = make_function_expr("SUBSTR", {std::move(test.this_), std::move(start)});
  return make_binary(Kind::Eq, std::move(tail), matched_part(std::move(test.expression), match));
}

ExprPtr approx_count_distinct_as_count(ExprPtr node) {
  auto& agg = node->as<ast::AggFunc>();
  ast::CountFunc count;
  count.this_ = std::move(agg.this_);
  count.filter = std::move(agg.filter);
  // Set whatever the node's own flag says, since the estimate is of distinct values even without
  // the word.
  count.distinct = true;
  return make_node(Kind::Count, std::move(count));
}

ExprPtr any_value_as_max(ExprPtr node) {
  auto& agg = node->as<ast::AggFunc>();
  // An order can decide which value ANY_VALUE picks but has no effect on a maximum. The rest of
  // the record, its filter included, moves over whole.
  agg.order_by.clear();
  return make_node(Kind::Max, std::move(agg));
}

// Looking for 'an' in 'banana' from 3 searches 'nana', finds it at 2, and gives 2 + 3 - 1 = 4. A
// NULL position fails the WHEN test and comes out of the ELSE as NULL.
ExprPtr position_from_start(ExprPtr string, ExprPtr substring, ExprPtr start) {
  // Builds a new search at each call, because the test and the result each need their own tree. It
  // copies `start`, so both calls have to come before `start` is moved.
  auto found = [&] {
    ast::SubstringFunc rest;
    rest.this_ = copy_node(*string);
    rest.start = copy_node(*start);
    rest.from_for_syntax = true;
    ast::StrPosition position;
    position.this_ = make_node(Kind::Substring, std::move(rest));
    position.substr = copy_node(*substring);
    return make_node(Kind::StrPosition, std::move(position));
  };
  // Without this branch an absent substring would give 0 + start - 1, which for a start of 3 looks
  // like a match at 2.
  ExprPtr absent = make_binary(Kind::Eq, found(), make_number_text("0"));
  ExprPtr hit = found();
  ExprPtr shifted = make_binary(Kind::Sub, make_binary(Kind::Add, std::move(hit), parenthesize_compound(std::move(start))),
                                make_number_text("1"));
  CaseBranches whens;
  whens.emplace_back(std::move(absent), make_number_text("0"));
  return make_case(std::move(whens), std::move(shifted));
}

namespace {

// Indexed by the position of the field's variant alternative, so the words must stay in the order
// of those alternatives, and a new alternative needs its word in the same place.
constexpr std::string_view kFieldNames[] = {
    "year",      "month", "day",  "hour",             "minute",  "second", "millisecond",
    "microsecond", "dayofweek", "dayofyear", "week", "weekwithmodifier", "quarter", "epoch",
    "timezone",  "timezonehour", "timezoneminute", "date", "time", "custom",
};

}  // namespace

std::string datetime_field_text(const ast::DateTimeField& field) {
  std::string text(kFieldNames[field.v.index()]);
  // Points into `field`, so the carried text is not copied; it stays null for the fields that are
  // a bare word.
  const std::string* carried = nullptr;
  if (const auto* week = std::get_if<ast::DateTimeField::WeekWithModifier>(&field.v)) carried = &week->value;
  if (const auto* custom = std::get_if<ast::DateTimeField::Custom>(&field.v)) carried = &custom->value;
  if (carried) text += "(\"" + ascii_lowercase(*carried) + "\")";
  return text;
}

ExprPtr snowflake_sequence(std::size_t bytes, bool is_signed) {
  // The number of values in each width and half of it, kept as text because 18446744073709551616
  // does not fit a 64-bit integer.
  static constexpr std::string_view kWidths[] = {"256", "65536", "4294967296", "18446744073709551616"};
  static constexpr std::string_view kHalves[] = {"128", "32768", "2147483648", "9223372036854775808"};
  // A width other than 1, 2 or 4 is taken as 8 bytes.
  const std::size_t at = bytes == 1 ? 0 : bytes == 2 ? 1 : bytes == 4 ? 2 : 3;
  WindowFunction w;
  w.this_ = make_function_expr("ROW_NUMBER", std::vector<ExprPtr>{});
  Ordered first;
  // The window is ordered by a constant, so the numbering follows no column.
  first.this_ = make_number_literal(1);
  first.nulls_first = true;
  w.over.order_by.push_back(std::move(first));
  ExprPtr offset = make_binary(Kind::Sub, make_node(Kind::WindowFunction, std::move(w)), make_number_literal(1));
  // The parentheses make the remainder apply to the whole offset; without them % would bind to the
  // 1 alone. At one byte, row 257 has offset 256 and starts again at 0.
  ExprPtr x = make_binary(Kind::Mod, make_paren(std::move(offset)), make_number_text(std::string(kWidths[at])));
  if (!is_signed) return x;
  // The upper half of the range stands for the negative numbers, as in two's complement. At one
  // byte, row 128 gives 127, row 129 has offset 128 and gives 128 - 256 = -128, and row 256 gives
  // -1.
  ExprPtr wrapped = make_binary(Kind::Sub, copy_node(*x), make_number_text(std::string(kWidths[at])));
  ExprPtr high = make_binary(Kind::Gte, copy_node(*x), make_number_text(std::string(kHalves[at])));
  CaseBranches branches;
  branches.emplace_back(std::move(high), std::move(wrapped));
  return make_paren(make_case(std::move(branches), std::move(x)));
}

// Null also comes back for a GENERATOR call that has no ROWCOUNT, so null alone does not tell that
// the call is something else.
ExprPtr generator_row_count(const Expression& call) {
  if (call.kind() != Kind::Function || upper_name(call.as<Function>().name) != "GENERATOR") return nullptr;
  ExprPtr rows;
  for (const ExprPtr& arg : call.as<Function>().args)
    if (arg && arg->kind() == Kind::NamedArgument && upper_name(arg->as<NamedArgument>().name.name) == "ROWCOUNT" &&
        arg->as<NamedArgument>().value_)
      rows = copy_node(*arg->as<NamedArgument>().value_);
  return rows;
}

namespace {

// Each target's random bytes and random whole number from 0 to 3; MySQL's RANDOM_BYTES is read
// as its own, which the catalogue of its functions lacks.
ExprPtr own_call(std::string name, std::vector<ExprPtr> args, DialectType target) {
  ExprPtr call = make_function_expr(std::move(name), std::move(args));
  call->as<ast::Function>().source_dialect = target;
  return call;
}
ExprPtr random_bytes(std::int64_t count, DialectType target) {
  std::vector<ExprPtr> args;
  args.push_back(make_number_literal(count));
  return own_call(target == DialectType::SQLite ? "RANDOMBLOB" : "RANDOM_BYTES", std::move(args), target);
}
ExprPtr random_quarter(DialectType target) {
  // SQLite's RANDOM() may be negative, and so would be its remainder; ABS keeps the result within
  // 0 to 3.
  if (target == DialectType::SQLite)
    return make_binary(ast::Kind::Mod, own_call("ABS", present_args(own_call("RANDOM", {}, target)), target), make_number_literal(4));
  // RAND() is at least 0 and below 1, so four times it, rounded down, is 0, 1, 2 or 3.
  return own_call("FLOOR", present_args(make_binary(ast::Kind::Mul, own_call("RAND", {}, target), make_number_literal(4))), target);
}
ExprPtr random_hex(std::int64_t count, DialectType target) {
  // HEX writes two upper-case digits for each byte, hence the LOWER: 4 bytes give 8 digits.
  return own_call("LOWER", present_args(own_call("HEX", present_args(random_bytes(count, target)), target)), target);
}
// The digits after the first of `count` random bytes'.
ExprPtr random_hex_after_first(std::int64_t count, DialectType target) {
  // Two bytes give four digits and three remain, which leaves room in a group of four for the
  // fixed version or variant digit.
  return own_call("SUBSTR", present_args(random_hex(count, target), make_number_literal(2)), target);
}

}  // namespace

ExprPtr random_uuid_text(DialectType target) {
  // SUBSTR counts from 1, so the random 0 to 3 is moved to 1 to 4: a 2 becomes index 3 and picks
  // 'a' from '89ab'.
  ExprPtr index = make_binary(ast::Kind::Add, make_number_literal(1), make_paren(random_quarter(target)));
  ExprPtr variant = own_call("SUBSTR", present_args(make_string_literal("89ab"), std::move(index), make_number_literal(1)), target);
  // The digits add up by group: 4 bytes make 8; 2 bytes make 4; the 4 and three more make 4; the
  // variant and three more make 4; 6 bytes make 12. Each piece has its own random call, so no
  // digits repeat from one group to the next by construction.
  ExprPtr parts[] = {random_hex(4, target), make_string_literal("-"), random_hex(2, target), make_string_literal("-4"),
                     random_hex_after_first(2, target), make_string_literal("-"), std::move(variant),
                     random_hex_after_first(2, target), make_string_literal("-"), random_hex(6, target)};
  ExprPtr text = std::move(parts[0]);
  // Joins from the left with ||, starting at 1 because the first piece has already been moved into
  // `text`.
  for (std::size_t i = 1; i < std::size(parts); ++i) text = make_dpipe(std::move(text), std::move(parts[i]));
  return text;
}

}  // namespace trelvane::dialects
