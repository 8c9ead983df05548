#include "dialects/hana/hana.h"

#include <utility>

#include "core/compound_builders.h"
#include "core/dialect_families.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "dialects/bitwise_calls.h"
#include "dialects/date_steps.h"
#include "dialects/one_row_tables.h"
#include "dialects/transform_notes.h"
#include "dialects/transform_helpers.h"
#include "normalization/functions/builders.h"
#include "parser/expressions/date_parts.h"

namespace trelvane::dialects {
namespace {

using ast::Kind;
using D = DialectType;

// The targets that read SELECT 'X' AS DUMMY as one row under that name.
constexpr OneRowTable kDummy{
    "DUMMY",
    {D::PostgreSQL, D::DuckDB, D::Trino, D::Presto, D::Athena, D::Materialize, D::RisingWave, D::CockroachDB, D::Dune},
    "HANA DUMMY relation with no verified target mapping",
    "Schema-qualified HANA DUMMY columns require an explicit table alias"};

// HANA adds whole years, months, days and seconds, and 100-nanosecond ticks; the other
// units are a multiple of one of those.
struct AddFunction {
  ast::IntervalUnit unit;
  std::string_view name;
  std::int64_t factor;
};

constexpr AddFunction kAddFunctions[] = {
    {ast::IntervalUnit::Year, "ADD_YEARS", 1},        {ast::IntervalUnit::Quarter, "ADD_MONTHS", 3},
    {ast::IntervalUnit::Month, "ADD_MONTHS", 1},      {ast::IntervalUnit::Week, "ADD_DAYS", 7},
    {ast::IntervalUnit::Day, "ADD_DAYS", 1},          {ast::IntervalUnit::Hour, "ADD_SECONDS", 3600},
    {ast::IntervalUnit::Minute, "ADD_SECONDS", 60},   {ast::IntervalUnit::Second, "ADD_SECONDS", 1},
    {ast::IntervalUnit::Millisecond, "ADD_NANO100", 10000}, {ast::IntervalUnit::Microsecond, "ADD_NANO100", 10},
};

const AddFunction* add_function(ast::IntervalUnit unit) {
  for (const AddFunction& row : kAddFunctions)
    if (row.unit == unit) return &row;
  return nullptr;
}

// The unit of DATEADD(unit, n, d), DATE_ADD(d, INTERVAL n unit) or DATE_ADD(d, n) (days).
std::optional<ast::IntervalUnit> step_unit(const ast::Function& call) {
  if (call.args.size() == 3) return parser::interval_unit_from_expression(*call.args[0]);
  if (call.args.size() != 2) return std::nullopt;
  if (call.args[1]->kind() == Kind::Interval) return interval_step_unit(call);
  return ast::IntervalUnit::Day;
}

ast::ExprPtr add_call(const AddFunction& row, ast::ExprPtr date, ast::ExprPtr amount) {
  std::vector<ast::ExprPtr> args;
  args.push_back(std::move(date));
  args.push_back(row.factor == 1 ? std::move(amount) : normalization::functions::scaled_amount(std::move(amount), row.factor));
  return make_function_expr(std::string(row.name), std::move(args));
}

// Date arithmetic by a unit as HANA's ADD_<unit> call; a nanosecond step, which HANA cannot
// add, is left to be refused.
ast::ExprPtr date_step_call(ast::ExprPtr node) {
  auto& call = node->as<ast::Function>();
  if (!call.qualified_name.empty() || call.quoted || !name_in(call.name, {"DATEADD", "DATE_ADD", "DATE_SUB"})) return node;
  if (ascii_iequals(call.name, "DATEADD") && call.args.size() != 3) return node;
  const std::optional<ast::IntervalUnit> unit = step_unit(call);
  const AddFunction* row = unit ? add_function(*unit) : nullptr;
  if (!row) return node;
  std::optional<DateStep> step = read_date_step(call, ascii_iequals(call.name, "DATE_SUB"));
  if (!step) return node;
  return add_call(*row, std::move(step->date), std::move(step->amount));
}

ast::ExprPtr date_step_node(ast::ExprPtr node) {
  auto& add = node->as<ast::DateAddFunc>();
  const AddFunction* row = add_function(add.unit);
  if (!row || !add.this_ || !add.interval) return node;
  ast::ExprPtr amount = std::move(add.interval);
  if (node->kind() == Kind::DateSub) amount = negated_amount(std::move(amount));
  return add_call(*row, std::move(add.this_), std::move(amount));
}

// The comments about the operator and after its operand go with the call written for it.
ast::ExprPtr with_operator_comments(ast::BinaryOp& op, ast::ExprPtr call) {
  auto& kept = call->as<ast::Function>().trailing_comments;
  for (auto* comments : {&op.left_comments, &op.operator_comments, &op.trailing_comments})
    kept.insert(kept.end(), std::make_move_iterator(comments->begin()), std::make_move_iterator(comments->end()));
  return call;
}

// d + INTERVAL 'n' unit and d - INTERVAL 'n' unit, read as DATE_ADD(d, INTERVAL n unit) is:
// HANA has no interval type, so a step no ADD_ call adds is noted.
ast::ExprPtr interval_step(ast::ExprPtr node) {
  auto& op = node->as<ast::BinaryOp>();
  if (!op.left || !op.right || op.right->kind() != Kind::Interval) return node;
  ast::Function call;
  call.name = "DATE_ADD";
  call.args.push_back(std::move(op.left));
  call.args.push_back(std::move(op.right));
  const std::optional<ast::IntervalUnit> unit = interval_step_unit(call);
  const AddFunction* row = unit ? add_function(*unit) : nullptr;
  std::optional<DateStep> step = row ? read_date_step(call, node->kind() == Kind::Sub) : std::nullopt;
  if (step) return with_operator_comments(op, add_call(*row, std::move(step->date), std::move(step->amount)));
  op.left = std::move(call.args[0]);
  op.right = std::move(call.args[1]);
  note_unsupported("date arithmetic by an interval HANA's ADD_ calls cannot add");
  return node;
}

// HANA's match is its LIKE_REGEXPR predicate, which finds the pattern anywhere in the text.
ast::ExprPtr regexp_like_as_predicate(ast::ExprPtr node) {
  auto& like = node->as<ast::RegexpFunc>();
  const std::optional<bool> ignore_case = match_flags_ignore_case(like.flags.get());
  if (!ignore_case || like.options) return node;
  ast::RegexOptions options;
  options.source_name = "LIKE_REGEXPR";
  like.options = std::move(options);
  like.flags = *ignore_case ? make_string_literal("i") : nullptr;
  return node;
}

// A case-insensitive match is the predicate with FLAG 'i'; its own flags have no place there.
ast::ExprPtr case_insensitive_predicate(ast::ExprPtr node) {
  auto& like = node->as<ast::RegexpILike>();
  if (!like.this_ || !like.expression) return node;
  if (like.flag) {
    note_unsupported("a regular-expression match with flags other than the case's");
    return node;
  }
  ast::RegexpFunc test;
  test.this_ = std::move(like.this_);
  test.pattern = std::move(like.expression);
  test.flags = make_string_literal("i");
  return regexp_like_as_predicate(make_node(Kind::RegexpLike, std::move(test)));
}

}  // namespace

Result<void> check_hana_dummy_references(ast::Expression& node, D target) {
  return replace_one_row_tables(node, kDummy, target);
}

// HANA spells AND, OR, XOR and NOT as calls and has no shift.
constexpr BitwiseCalls kHanaBits{"BITAND", "BITOR", "BITXOR", "BITNOT", "", ""};
constexpr auto kHanaBitRows = bitwise_rows<kHanaBits>();

Result<ast::ExprPtr> transform_hana_node(ast::ExprPtr node) {
  static const KindTable bits{kHanaBitRows};
  node = bits.apply(std::move(node));
  // No DIV, and a cast to an integer is not known to truncate there.
  if (node->kind() == Kind::IntDiv) note_unsupported("integer division (DIV)");
  if (node->kind() == Kind::Function) return date_step_call(std::move(node));
  if (node->kind() == Kind::DateAdd || node->kind() == Kind::DateSub) return date_step_node(std::move(node));
  if (node->kind() == Kind::Add || node->kind() == Kind::Sub) return interval_step(std::move(node));
  if (node->kind() == Kind::RegexpLike) return regexp_like_as_predicate(std::move(node));
  if (node->kind() == Kind::RegexpILike) return case_insensitive_predicate(std::move(node));
  if (node->kind() != Kind::UnixToTime) return node;
  ast::ExprPtr seconds = unix_seconds(node->as<ast::UnixToTime>());
  if (!seconds) return noted_epoch_conversion(std::move(node));
  std::vector<ast::ExprPtr> args;
  args.push_back(make_cast(make_string_literal("1970-01-01 00:00:00"), ast::DataType{ast::DataType::Timestamp{}}));
  args.push_back(std::move(seconds));
  return make_function_expr("ADD_SECONDS", std::move(args));
}

const KindSet& hana_transform_kinds() {
  static constexpr KindSet kinds = [] {
    KindSet set = row_kinds({kHanaBitRows});
    set.add(KindSet{Kind::IntDiv, Kind::Function, Kind::DateAdd, Kind::DateSub, Kind::Add, Kind::Sub, Kind::RegexpLike,
                    Kind::RegexpILike, Kind::UnixToTime});
    return set;
  }();
  return kinds;
}

}  // namespace trelvane::dialects
