/*
 * Rewrites Snowflake-specific nodes into forms other dialects can run, and notes the timestamp
 * reads and types whose meaning a target cannot keep. The rewrites take ownership of one node and
 * return either it, changed or not, or a replacement, so a caller must go on with the returned
 * pointer. The note functions only read a statement: they walk chosen node kinds and pass a
 * message to the dialect notes. Rewrites of random numbers and of paths recognise each other's
 * results by shape, so a change to what one builds must be matched in what the others test.
 */
#include "transpile/snowflake_source.h"

#include <algorithm>
#include <utility>

#include "ast/ast_records.h"
#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "dialects/transform_helpers.h"
#include "dialects/transform_notes.h"
#include "normalization/numeric_class.h"
#include "normalization/temporal/classification.h"
#include "traversal/walks.h"
#include "transpile/string_literals.h"

namespace trelvane::transpile {
namespace {

using namespace ast;

// is_widened_random compares this exact text, so the builder and the test must share the constant:
// the same number spelled another way would no longer be recognised.
constexpr std::string_view kBigintLow = "-9.223372036854776E+18";

// A seed is not looked at here; seeded_rand_to_random_call tests for one itself.
bool is_unbounded_rand(const Expression& e) {
  return e.kind() == Kind::Rand && !e.as<Rand>().lower && !e.as<Rand>().upper;
}

// Recognises what bigint_range_random_expression builds by its outline alone: a cast to BIGINT of
// a sum whose left side is kBigintLow. The right side is not checked.
bool is_widened_random(const Expression& e) {
  if (e.kind() != Kind::Cast || !std::holds_alternative<DataType::BigInt>(e.as<Cast>().to.v)) return false;
  const Expression* sum = e.as<Cast>().this_.get();
  return sum && sum->kind() == Kind::Add && sum->as<BinaryOp>().left &&
         number_literal_text(*sum->as<BinaryOp>().left) == kBigintLow;
}

// A value of Snowflake's TIMESTAMP_TZ (also spelled TIMESTAMPTZ): a cast to it, or a TO_TIMESTAMP_TZ.
bool is_offset_timestamp(const Expression* node) {
  // Null is an expected input: wall_clock_operand gives it for a node that reads no wall clock.
  if (!node) return false;
  const Expression& e = *without_parens(node);
  if (is_function_named_any(e, {"TO_TIMESTAMP_TZ", "TRY_TO_TIMESTAMP_TZ"})) return true;
  const auto type = normalization::temporal::temporal_data_type_of(e);
  const auto* ts = type ? std::get_if<DataType::Timestamp>(&type->v) : nullptr;
  return ts && ts->timezone;
}

// The offset changes no second and no count from the epoch.
bool reads_wall_clock(const DateTimeField& field) {
  if (std::holds_alternative<DateTimeField::Epoch>(field.v) || std::holds_alternative<DateTimeField::Second>(field.v) ||
      std::holds_alternative<DateTimeField::Millisecond>(field.v) ||
      std::holds_alternative<DateTimeField::Microsecond>(field.v))
    return false;
  const auto* custom = std::get_if<DateTimeField::Custom>(&field.v);
  // Fields without a type of their own arrive as custom names, so epoch_second or
  // EPOCH_MILLISECOND is told by its prefix in either case.
  return !custom || !ascii_uppercase(custom->value).starts_with("EPOCH");
}

// Each kind listed here is read as a UnaryFunc in wall_clock_operand, so a kind stored in another
// record must not be added.
constexpr KindSet kPartKinds{Kind::Year,         Kind::Quarter,   Kind::Month,      Kind::Day,       Kind::Hour,
                             Kind::Minute,       Kind::DayOfWeek, Kind::DayOfWeekIso, Kind::DayOfMonth,
                             Kind::DayOfYear,    Kind::WeekOfYear};

// The timestamp a node reads the wall clock of, if any.
const Expression* wall_clock_operand(const Expression& node) {
  if (node.kind() == Kind::Extract)
    return reads_wall_clock(node.as<ExtractFunc>().field) ? node.as<ExtractFunc>().this_.get() : nullptr;
  if (kPartKinds.contains(node.kind())) return node.as<UnaryFunc>().this_.get();
  if (is_cast_like(node)) {
    const DataType& to = node.as<Cast>().to;
    const auto* ts = std::get_if<DataType::Timestamp>(&to.v);
    // These target types hold no offset, so the cast must settle on a local reading. A cast to a
    // zoned timestamp gives null, as the offset is not lost there.
    const bool local = std::holds_alternative<DataType::Date>(to.v) || std::holds_alternative<DataType::Time>(to.v) ||
                       (ts && !ts->timezone) || std::holds_alternative<DataType::VarChar>(to.v) ||
                       std::holds_alternative<DataType::Text>(to.v);
    return local ? node.as<Cast>().this_.get() : nullptr;
  }
  std::span<const ExprPtr> args = call_arguments(node);
  // The part name comes first in these two calls and the timestamp second, unlike in the calls
  // below.
  if (args.size() >= 2 && is_function_named_any(node, {"DATE_PART", "DATE_TRUNC"})) return args[1].get();
  if (!args.empty() && is_function_named_any(node, {"TO_CHAR", "TO_VARCHAR", "TO_DATE", "TO_TIME", "DAYNAME",
                                                    "MONTHNAME", "LAST_DAY", "TO_TIMESTAMP_NTZ"}))
    return args[0].get();
  return nullptr;
}

}  // namespace

void note_wall_clock_reads_of_offset_timestamps(const Expression& statement) {
  // The walk tests only these kinds: a new kind handled in wall_clock_operand has no effect until
  // it is added here too.
  KindSet kinds = kPartKinds;
  for (Kind kind : {Kind::Extract, Kind::Cast, Kind::TryCast, Kind::SafeCast, Kind::Function}) kinds.add(kind);
  if (traversal::any_node_of(statement, kinds, [](const Expression& node) { return is_offset_timestamp(wall_clock_operand(node)); }))
    dialects::note_unsupported("reading a TIMESTAMP_TZ value's wall clock at its own offset");
}

bool is_zoned_timestamp(const DataType& type) {
  const auto* ts = std::get_if<DataType::Timestamp>(&type.v);
  return ts && ts->timezone;
}

void note_offsets_datetime2_drops(const Expression& statement, bool (*zoned)(const DataType&), std::string_view note) {
  constexpr KindSet kinds{Kind::Cast, Kind::TryCast, Kind::SafeCast, Kind::CreateTable};
  const bool drops = traversal::any_node_of(statement, kinds, [&](const Expression& node) {
    // The three cast kinds share the Cast record, so whatever is not a CREATE TABLE can be read as
    // one.
    if (node.kind() != Kind::CreateTable) return zoned(node.as<Cast>().to);
    const auto& columns = node.as<CreateTable>().columns;
    return std::ranges::any_of(columns, [&](const ColumnDef& column) { return zoned(column.data_type); });
  });
  if (drops) dialects::note_unsupported(note);
}

namespace {

// A timestamp text that names its own offset or zone after the time of day: +02, -05:00, Z,
// UTC, Europe/Berlin.
bool names_its_zone(std::string_view text) {
  // The search starts at the first colon so that the hyphens of the date are not taken for an
  // offset: '2024-01-05 10:00:00' leaves ':00:00' and names no zone, while '2024-01-05
  // 10:00:00-05:00' leaves ':00:00-05:00' and does. A text without a colon names none.
  const std::size_t time = text.find(':');
  if (time == std::string_view::npos) return false;
  const std::string_view rest = text.substr(time);
  return rest.find_first_of("+-") != std::string_view::npos ||
         std::ranges::any_of(rest, [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

// The node must be of a cast kind, which the caller's kind set ensures. Only a literal operand can
// be judged; a cast column is passed over.
bool zoned_text_cast(const Expression& node) {
  const auto& cast = node.as<Cast>();
  const auto* stamp = std::get_if<DataType::Timestamp>(&cast.to.v);
  const auto* custom = std::get_if<DataType::Custom>(&cast.to.v);
  const bool zoned = (stamp && stamp->timezone) ||
                     (custom && (ascii_iequals(custom->name, "TIMESTAMPTZ") || ascii_iequals(custom->name, "TIMESTAMPLTZ")));
  const auto text = cast.this_ ? plain_string_literal_text(*cast.this_) : std::nullopt;
  return zoned && text && names_its_zone(*text);
}

}  // namespace

void note_texts_of_their_own_zone(const Expression& statement) {
  constexpr KindSet kinds{Kind::Cast, Kind::TryCast, Kind::SafeCast};
  if (traversal::any_node_of(statement, kinds, [](const Expression& node) { return zoned_text_cast(node); }))
    dialects::note_unsupported("a zoned timestamp text of its own offset or zone, which Exasol reads in the session's zone,");
}

ExprPtr bigint_range_random_expression() {
  // The parentheses keep the subtraction together under the multiplication. A draw of 0 gives the
  // low end and a draw of 0.5 gives about 0. The result holds a plain Random node, which
  // random_to_bigint_range would widen again if it were run on that node.
  ExprPtr span = make_paren(make_binary(Kind::Sub, make_number_text("9.223372036854776e+18"),
                                        make_number_text(std::string(kBigintLow))));
  ExprPtr scaled = make_binary(Kind::Mul, make_node(Kind::Random, Random{}), std::move(span));
  ExprPtr sum = make_binary(Kind::Add, make_number_text(std::string(kBigintLow)), std::move(scaled));
  return make_cast(std::move(sum), DataType{DataType::BigInt{}});
}

ExprPtr snowflake_time_to_localtime(ExprPtr node, DialectType target) {
  const bool clickhouse = target == DialectType::ClickHouse;
  if (is_function_named(*node, "CURRENT_TIME")) {
    Localtime localtime;
    auto& args = node->as<Function>().args;
    if (clickhouse && !args.empty()) localtime.this_ = std::move(args.front());
    return make_node(Kind::Localtime, std::move(localtime));
  }
  // A LOCALTIME node that is already built loses its precision for every target but ClickHouse,
  // matching the branch above, which leaves the argument behind.
  if (node->kind() == Kind::Localtime && !clickhouse) node->as<Localtime>().this_ = nullptr;
  return node;
}

ExprPtr cast_repeat_count_to_bigint(ExprPtr node) {
  if (!is_function_named(*node, "REPEAT")) return node;
  auto& args = node->as<Function>().args;
  // Only a literal single space qualifies, and a count that is already a cast is left alone, so a
  // second run adds no second cast.
  if (args.size() != 2 || plain_string_literal_text(*args[0]) != " " || args[1]->kind() == Kind::Cast) return node;
  args[1] = make_cast(std::move(args[1]), DataType{DataType::BigInt{}});
  return node;
}

ExprPtr seeded_rand_to_random_call(ExprPtr node) {
  if (!is_function_named_any(*node, {"ZIPF", "NORMAL", "UNIFORM", "RANDSTR"})) return node;
  for (ExprPtr& arg : node->as<Function>().args) {
    if (!is_unbounded_rand(*arg) || !arg->as<Rand>().seed) continue;
    std::vector<ExprPtr> seed;
    // The seed is moved out before the assignment below destroys the Rand node that held it.
    seed.push_back(std::move(arg->as<Rand>().seed));
    arg = make_function_expr("RANDOM", std::move(seed));
  }
  return node;
}

ExprPtr random_to_bigint_range(ExprPtr node) {
  if (node->kind() == Kind::Random || is_unbounded_rand(*node)) return bigint_range_random_expression();
  // If the arguments were visited before their call, they are already widened; this puts the plain
  // generator back.
  if (is_function_named_any(*node, {"ZIPF", "NORMAL", "UNIFORM"}))
    for (ExprPtr& arg : node->as<Function>().args)
      if (is_widened_random(*arg)) arg = make_node(Kind::Random, Random{});
  return node;
}

namespace {

// A colon path (v:a.b) or GET_PATH call: its document and path.
struct PathRead {
  // Both point at the owning slots inside the expression, so they hold only while that node lives.
  // They are null when the node is no path read, and a slot may itself be empty, hence the
  // callers' double checks.
  ExprPtr* document = nullptr;
  ExprPtr* path = nullptr;
};

PathRead path_read(Expression& e) {
  if (e.kind() == Kind::JSONExtract && e.as<JSONExtract>().variant_extract)
    return {&e.as<JSONExtract>().this_, &e.as<JSONExtract>().expression};
  if (!is_function_named(e, "GET_PATH") || e.as<Function>().args.size() != 2) return {};
  auto& args = e.as<Function>().args;
  return {&args[0], &args[1]};
}

// Empties the slots it reads, so the caller must replace the node they belong to.
ExprPtr path_call(std::string name, PathRead read) {
  std::vector<ExprPtr> args;
  args.push_back(std::move(*read.document));
  args.push_back(std::move(*read.path));
  return make_function_expr(std::move(name), std::move(args));
}

}  // namespace

ExprPtr colon_path_as_call(ExprPtr node) {
  if (node->kind() == Kind::Cast && transpile::is_character_type(node->as<Cast>().to)) {
    ExprPtr& operand = node->as<Cast>().this_;
    // The cast itself stays and only its operand changes. Since path_read accepts both forms, it
    // does not matter whether the inner colon path has already become GET_PATH.
    if (PathRead read = operand ? path_read(*operand) : PathRead{}; read.document && *read.document && *read.path)
      operand = path_call("JSON_EXTRACT_PATH_TEXT", read);
    return node;
  }
  // A GET_PATH call already has the wanted form; a JSONExtract that is no colon path yields an
  // empty PathRead below and is returned as it is.
  if (node->kind() != Kind::JSONExtract) return node;
  PathRead read = path_read(*node);
  return read.document && *read.document && *read.path ? path_call("GET_PATH", read) : node;
}

// PostgreSQL casts no json value to a number or a truth value: the path's text is cast, an
// integer's through NUMERIC, which rounds a fraction as Snowflake's cast does.
ExprPtr variant_number_cast_by_text(ExprPtr node) {
  if (node->kind() != Kind::Cast) return node;
  auto& cast = node->as<Cast>();
  const auto number = normalization::numeric_class_of_type(cast.to);
  if (number == normalization::NumericClass::Unknown && !std::holds_alternative<DataType::Boolean>(cast.to.v)) return node;
  PathRead read = cast.this_ ? path_read(*cast.this_) : PathRead{};
  if (!read.document || !*read.document || !*read.path) return node;
  cast.this_ = path_call("JSON_EXTRACT_PATH_TEXT", read);
  // A text such as '2.7' is no valid integer input in PostgreSQL, but as NUMERIC it is 2.7 and
  // then rounds to 3. Other numeric types and BOOLEAN take the text directly.
  if (number == normalization::NumericClass::Integer) cast.this_ = make_cast(std::move(cast.this_), DataType{DataType::Decimal{}});
  return node;
}

ExprPtr generator_as_series(ExprPtr node) {
  if (is_function_named(*node, "TABLE") && node->as<Function>().args.size() == 1) {
    ExprPtr rows = dialects::generator_row_count(*node->as<Function>().args[0]);
    if (!rows) return node;
    std::vector<ExprPtr> bounds;
    bounds.push_back(make_number_literal(0));
    // GENERATE_SERIES includes both bounds, so ROWCOUNT 5 becomes 0 to 4, which is five rows, and
    // ROWCOUNT 0 becomes 0 to -1, which is none.
    bounds.push_back(make_binary(Kind::Sub, std::move(rows), make_number_literal(1)));
    return make_function_expr("GENERATE_SERIES", std::move(bounds));
  }
  static constexpr std::pair<std::string_view, std::size_t> kSequences[] = {{"SEQ1", 1}, {"SEQ2", 2}, {"SEQ4", 4}, {"SEQ8", 8}};
  for (const auto& [name, bytes] : kSequences) {
    if (!is_function_named(*node, name)) continue;
    const auto& args = node->as<Function>().args;
    // The flag is set only by a literal 1, as in SEQ4(1); SEQ4(), SEQ4(0) and a computed argument
    // leave it false.
    return dialects::snowflake_sequence(bytes, !args.empty() && number_literal_text(*args[0]) == std::string_view("1"));
  }
  return node;
}

}  // namespace trelvane::transpile
