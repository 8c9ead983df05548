#include "normalization/json/json_types.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/node_classification.h"
#include "core/node_shapes.h"
#include "dialects/transform_helpers.h"
#include "normalization/functions/builders.h"
#include "normalization/normalize.h"
#include "core/kind_set.h"
#include "traversal/rewrite_walk.h"

namespace trelvane::normalization::json {
namespace {

using namespace ast;
using D = DialectType;
using functions::fn;
using functions::str;

// The kinds of a JSON value as finely as any of the four engines tells them apart. The
// integers are those without a fraction or an exponent: Negative down to -2^63, Small up to
// 2^63 - 1, Large up to 2^64 - 1, Huge beyond either end.
enum class JsonKind : std::uint8_t { Object, Array, String, Null, True, False, Negative, Small, Large, Huge, Fraction };
constexpr std::size_t kKinds = 11;

// What the engine's JSON length gives for a value that is no array.
enum class Length : std::uint8_t { Fails, Zero, KeysOrOne };

struct JsonEngine {
  D dialect;
  std::string_view type_call;
  std::array<std::string_view, kKinds> names;  // by JsonKind
  Length length;
};

constexpr JsonEngine kEngines[] = {
    {D::PostgreSQL, "JSON_TYPEOF",
     {"object", "array", "string", "null", "boolean", "boolean", "number", "number", "number", "number", "number"},
     Length::Fails},
    // An integer is a BIGINT below 0, a UBIGINT up to 2^64 - 1 and a DOUBLE beyond.
    {D::DuckDB, "JSON_TYPE",
     {"OBJECT", "ARRAY", "VARCHAR", "NULL", "BOOLEAN", "BOOLEAN", "BIGINT", "UBIGINT", "UBIGINT", "DOUBLE", "DOUBLE"},
     Length::Zero},
    // MySQL 8's names of a value read from JSON text (DECIMAL and the temporal names come from
    // SQL values made JSON).
    {D::MySQL, "JSON_TYPE",
     {"OBJECT", "ARRAY", "STRING", "NULL", "BOOLEAN", "BOOLEAN", "INTEGER", "INTEGER", "UNSIGNED INTEGER", "DOUBLE",
      "DOUBLE"},
     Length::KeysOrOne},
    // An integer of any size is an 'integer'.
    {D::SQLite, "JSON_TYPE",
     {"object", "array", "text", "null", "true", "false", "integer", "integer", "integer", "integer", "real"},
     Length::Zero},
};

const JsonEngine* engine_of(D dialect) {
  for (const JsonEngine& e : kEngines)
    if (e.dialect == dialect) return &e;
  return nullptr;
}

// ClickHouse's JSONType names, which no target reads: an integer is an Int64 where it fits, else a
// UInt64, and any other number a Double.
constexpr JsonEngine kClickHouseNames{
    D::ClickHouse, "",
    {"Object", "Array", "String", "Null", "Bool", "Bool", "Int64", "Int64", "UInt64", "Double", "Double"},
    Length::Zero};

// The engine whose JSON type names are the source's: BigQuery's JSON_TYPE names a value as
// PostgreSQL's JSON_TYPEOF does.
const JsonEngine* type_names_of(D source) { return engine_of(source == D::BigQuery ? D::PostgreSQL : source); }

// A call written for the target, which no later rule reads as the source's.
template <class... A>
ExprPtr own_call(D target, std::string name, A&&... args) {
  ExprPtr call = fn(std::move(name), std::forward<A>(args)...);
  call->as<Function>().source_dialect = target;
  return call;
}


ExprPtr type_call(const JsonEngine& target, ExprPtr value) {
  return own_call(target.dialect, std::string(target.type_call), std::move(value));
}

ExprPtr extraction(Kind kind, ExprPtr value, std::string path, bool hash_arrow) {
  JsonExtractFunc j;
  j.this_ = std::move(value);
  j.path = str(std::move(path));
  j.arrow_syntax = !hash_arrow;
  j.hash_arrow_syntax = hash_arrow;
  return make_node(kind, std::move(j));
}

// The JSON text of a scalar: a string's without quotes, a number's as written.
ExprPtr scalar_text(const Expression& value, D target) {
  switch (target) {
    case D::PostgreSQL: return extraction(Kind::JsonExtractScalar, copy_node(value), "{}", true);
    case D::DuckDB: return extraction(Kind::JsonExtractScalar, copy_node(value), "$", false);
    case D::SQLite: return extraction(Kind::JsonExtract, copy_node(value), "$", false);
    default: return own_call(target, "JSON_UNQUOTE", copy_node(value));
  }
}

// ---- the reading of one of the target's names that stands for several of the source's ----

// What a step asks of the value's JSON text.
enum class Test : std::uint8_t { True, Fraction, Minus, SignedFromBelow, Signed, Unsigned };

// A step: its test, and where each answer leads (a step's index, or ~kind for a kind).
struct Step {
  Test test;
  std::int8_t yes, no;
};

constexpr std::int8_t kind_leaf(JsonKind k) { return static_cast<std::int8_t>(~static_cast<int>(k)); }

constexpr std::int8_t kTruthSteps = 0, kNumberSteps = 1;
constexpr Step kSteps[] = {
    {Test::True, kind_leaf(JsonKind::True), kind_leaf(JsonKind::False)},
    {Test::Fraction, kind_leaf(JsonKind::Fraction), 2},
    {Test::Minus, 3, 4},
    {Test::SignedFromBelow, kind_leaf(JsonKind::Negative), kind_leaf(JsonKind::Huge)},
    {Test::Signed, kind_leaf(JsonKind::Small), 5},
    {Test::Unsigned, kind_leaf(JsonKind::Large), kind_leaf(JsonKind::Huge)},
};

ExprPtr like(ExprPtr text, std::string pattern) {
  LikeOp op;
  op.left = std::move(text);
  op.right = str(std::move(pattern));
  return make_node(Kind::Like, std::move(op));
}

// An integer's text within the range whose end of `digits` characters is `end`: shorter, or
// as long and not past it (texts of one length compare as their numbers).
ExprPtr within(const Expression& value, D target, std::int64_t digits, std::string end) {
  ExprPtr shorter = make_binary(Kind::Lt, dialects::make_unary_func(Kind::Length, scalar_text(value, target)), make_number_literal(digits));
  ExprPtr as_long = make_binary(Kind::Eq, dialects::make_unary_func(Kind::Length, scalar_text(value, target)), make_number_literal(digits));
  ExprPtr not_past = make_binary(Kind::Lte, scalar_text(value, target), str(std::move(end)));
  return make_binary(Kind::Or, std::move(shorter), make_paren(make_binary(Kind::And, std::move(as_long), std::move(not_past))));
}

ExprPtr test_of(Test test, const Expression& value, D target) {
  switch (test) {
    case Test::True: return make_binary(Kind::Eq, scalar_text(value, target), str("true"));
    case Test::Fraction:
      return make_binary(Kind::Or,
                         make_binary(Kind::Or, like(scalar_text(value, target), "%.%"), like(scalar_text(value, target), "%e%")),
                         like(scalar_text(value, target), "%E%"));
    case Test::Minus: return like(scalar_text(value, target), "-%");
    case Test::SignedFromBelow: return within(value, target, 20, "-9223372036854775808");
    case Test::Signed: return within(value, target, 19, "9223372036854775807");
    case Test::Unsigned: return within(value, target, 20, "18446744073709551615");
  }
  return nullptr;
}

// CASE WHEN test THEN yes ELSE no END, a test of `no`'s own taken into the one CASE.
ExprPtr tested(ExprPtr test, ExprPtr yes, ExprPtr no) {
  if (no->kind() == Kind::Case && !no->as<Case>().operand) {
    auto& chain = no->as<Case>().whens;
    chain.insert(chain.begin(), {std::move(test), std::move(yes)});
    return no;
  }
  return functions::case_when(std::move(test), std::move(yes), std::move(no));
}

using KindMask = std::uint16_t;
constexpr KindMask bit(JsonKind k) { return static_cast<KindMask>(1u << static_cast<unsigned>(k)); }

// The source's name of a value of one of `kinds`, from step `at` on: one name where every kind
// left has it, else the tests that tell them apart. Empty where no kind of `kinds` is left.
struct Named {
  std::optional<std::string_view> name;
  ExprPtr test;
  bool empty() const { return !name && !test; }
  ExprPtr expression() { return name ? str(std::string(*name)) : std::move(test); }
};

Named named(std::int8_t at, KindMask kinds, const JsonEngine& source, const Expression& value, D target) {
  if (at < 0) {
    const auto kind = static_cast<JsonKind>(~at);
    if (!(kinds & bit(kind))) return {};
    return {source.names[static_cast<std::size_t>(kind)], nullptr};
  }
  const Step& step = kSteps[at];
  Named yes = named(step.yes, kinds, source, value, target);
  Named no = named(step.no, kinds, source, value, target);
  if (yes.empty()) return no;
  if (no.empty() || (yes.name && no.name && *yes.name == *no.name)) return yes;
  return {std::nullopt, tested(test_of(step.test, value, target), yes.expression(), no.expression())};
}

constexpr KindMask kTruths = bit(JsonKind::True) | bit(JsonKind::False);

// The source's name of a value whose target name is that of `kinds`.
Named named_group(KindMask kinds, const JsonEngine& source, const Expression& value, D target) {
  for (std::size_t k = 0; k < kKinds; ++k)
    if (kinds == bit(static_cast<JsonKind>(k))) return {source.names[k], nullptr};
  // No engine names a truth value and a number alike.
  return named((kinds & kTruths) ? kTruthSteps : kNumberSteps, kinds, source, value, target);
}

// The kinds the target names alike, one mask a name, in the order of the kinds.
std::vector<std::pair<std::string_view, KindMask>> target_groups(const JsonEngine& target) {
  std::vector<std::pair<std::string_view, KindMask>> groups;
  for (std::size_t k = 0; k < kKinds; ++k) {
    const std::string_view name = target.names[k];
    auto found = std::ranges::find(groups, name, &std::pair<std::string_view, KindMask>::first);
    if (found == groups.end()) groups.emplace_back(name, bit(static_cast<JsonKind>(k)));
    else found->second |= bit(static_cast<JsonKind>(k));
  }
  return groups;
}

// ---- lengths ----

ExprPtr array_length(const JsonEngine& target, ExprPtr value) {
  switch (target.dialect) {
    // DuckDB's length is a UBIGINT, which no negative number meets in a COALESCE or a LAG's default.
    case D::DuckDB: return make_cast(own_call(D::DuckDB, "JSON_ARRAY_LENGTH", std::move(value)), DataType{DataType::BigInt{}});
    case D::MySQL: return own_call(D::MySQL, "JSON_LENGTH", std::move(value));
    default: return own_call(target.dialect, "JSON_ARRAY_LENGTH", std::move(value));
  }
}

// (SELECT COUNT(*) FROM keys(value)): how many keys an object has.
ExprPtr counted_rows(D target, std::string rows, ExprPtr value) {
  CountFunc count;
  count.star = true;
  Select query;
  query.expressions.push_back(make_node(Kind::Count, std::move(count)));
  query.from = From{};
  query.from->expressions.push_back(own_call(target, std::move(rows), std::move(value)));
  return make_subquery(make_node(Kind::Select, std::move(query)));
}

ExprPtr object_key_count(const JsonEngine& target, ExprPtr value) {
  switch (target.dialect) {
    case D::PostgreSQL: return counted_rows(D::PostgreSQL, "JSON_OBJECT_KEYS", std::move(value));
    case D::SQLite: return counted_rows(D::SQLite, "JSON_EACH", std::move(value));
    case D::DuckDB: return own_call(D::DuckDB, "LEN", own_call(D::DuckDB, "JSON_KEYS", std::move(value)));
    default: return own_call(target.dialect, "JSON_LENGTH", std::move(value));
  }
}

ExprPtr is_kind(const JsonEngine& target, const Expression& value, JsonKind kind) {
  return make_binary(Kind::Eq, type_call(target, copy_node(value)), str(std::string(target.names[static_cast<std::size_t>(kind)])));
}

}  // namespace

bool json_kinds_move(D source, D target) { return source != target && engine_of(source) && engine_of(target); }

bool json_type_names_move(D source, D target) { return source != target && type_names_of(source) && engine_of(target); }

bool json_type_names_known(D dialect) { return engine_of(dialect) != nullptr; }

ExprPtr json_is_array(ExprPtr value, D target) {
  const JsonEngine& engine = *engine_of(target);
  return make_binary(Kind::Eq, type_call(engine, std::move(value)),
                     str(std::string(engine.names[static_cast<std::size_t>(JsonKind::Array)])));
}

ExprPtr scalar_text_or_null(ExprPtr text, ExprPtr value, D target) {
  const JsonEngine& engine = *engine_of(target);
  std::vector<ExprPtr> containers;
  for (JsonKind kind : {JsonKind::Object, JsonKind::Array})
    containers.push_back(str(std::string(engine.names[static_cast<std::size_t>(kind)])));
  return functions::case_when(make_in(type_call(engine, std::move(value)), std::move(containers)), make_null(), std::move(text));
}

Result<ExprPtr> json_value_at(ExprPtr doc, ExprPtr path, const NormalizationContext& context) {
  JsonExtractFunc j;
  j.this_ = std::move(doc);
  j.path = std::move(path);
  j.arrow_syntax = true;
  return normalize_node(make_node(Kind::JsonExtract, std::move(j)), context);
}

namespace {

// The name `source` gives the JSON type of `value`, a JSON value written for the target.
Result<ExprPtr> json_type_named_as(const JsonEngine& source, ExprPtr value, const NormalizationContext& context) {
  const JsonEngine& target = *engine_of(context.target);
  const bool copies = json_value_reads_again_alike(*value);
  Case mapped;
  for (const auto& [name, kinds] : target_groups(target)) {
    Named as_source = named_group(kinds, source, *value, target.dialect);
    if (as_source.test && !copies) {
      if (auto noted = note_unkept(context, "a JSON type name the target's names do not tell apart, of a value too large to read twice");
          !noted)
        return std::unexpected(std::move(noted.error()));
      as_source = named_group(kinds & static_cast<KindMask>(-kinds), source, *value, target.dialect);
    }
    mapped.whens.emplace_back(str(std::string(name)), as_source.expression());
  }
  mapped.operand = type_call(target, std::move(value));
  // A type name is a text: a cast of it to a number reads it as one (SQLite's 0), never cuts it.
  ExprPtr names = make_node(Kind::Case, std::move(mapped));
  set_inferred_type(*names, DataType{DataType::Text{}});
  return names;
}

// The branch of an object's count of keys, added to `branches`. The keys are counted in a
// subquery where the target has no call for them, which reads no window function or aggregate
// of the query: noted there, as `feature` of one.
Result<void> with_key_count(CaseBranches& branches, const JsonEngine& target, const Expression& value,
                            const NormalizationContext& context, std::string_view feature) {
  const bool in_query = traversal::any_node(value, [](const Expression& node) {
    return node.kind() == Kind::WindowFunction || kAggregateKinds.contains(node.kind());
  });
  if (in_query && target.dialect != D::DuckDB)
    return note_unkept(context, std::string(feature) + ", of a window function or an aggregate");
  branches.emplace_back(is_kind(target, value, JsonKind::Object), object_key_count(target, copy_node(value)));
  return {};
}

}  // namespace

Result<ExprPtr> json_member_count(ExprPtr value, const NormalizationContext& context) {
  const JsonEngine& target = *engine_of(context.target);
  CaseBranches branches;
  branches.emplace_back(is_kind(target, *value, JsonKind::Array), array_length(target, copy_node(*value)));
  if (auto counted = with_key_count(branches, target, *value, context, "ClickHouse's JSONLength of an object"); !counted)
    return std::unexpected(std::move(counted.error()));
  return make_case(std::move(branches), make_number_literal(0));
}

Result<ExprPtr> json_type_named_as_source(ExprPtr value, const NormalizationContext& context) {
  return json_type_named_as(*type_names_of(context.source), std::move(value), context);
}

Result<ExprPtr> json_type_named_as_clickhouse(ExprPtr value, const NormalizationContext& context) {
  return json_type_named_as(kClickHouseNames, std::move(value), context);
}

Result<ExprPtr> json_length_as_source(ExprPtr value, const NormalizationContext& context) {
  const JsonEngine& source = *engine_of(context.source);
  const JsonEngine& target = *engine_of(context.target);
  // PostgreSQL fails where the value is no array: any count of an array keeps its values.
  if (source.length == target.length || source.length == Length::Fails) return array_length(target, std::move(value));
  if (!json_value_reads_again_alike(*value)) {
    const bool keys = source.length == Length::KeysOrOne;
    if (auto noted = note_unkept(context, keys ? "MySQL's JSON_LENGTH of an object or a scalar, of a value too large to read twice"
                                               : "a JSON array length's 0 for a value that is no array, of a value too large to read twice");
        !noted)
      return std::unexpected(std::move(noted.error()));
    return array_length(target, std::move(value));
  }
  CaseBranches branches;
  branches.emplace_back(is_kind(target, *value, JsonKind::Array), array_length(target, copy_node(*value)));
  if (source.length == Length::KeysOrOne)
    if (auto counted = with_key_count(branches, target, *value, context, "MySQL's JSON_LENGTH of an object"); !counted)
      return std::unexpected(std::move(counted.error()));
  IsNull present;
  present.this_ = std::move(value);
  present.not_ = true;
  branches.emplace_back(make_node(Kind::IsNull, std::move(present)), make_number_literal(source.length == Length::Zero ? 0 : 1));
  return make_case(std::move(branches), nullptr);
}

Result<ExprPtr> json_array_length_or_null(ExprPtr value, const NormalizationContext& context) {
  const JsonEngine& target = *engine_of(context.target);
  if (!json_value_reads_again_alike(*value)) {
    if (auto noted = note_unkept(context, "the NULL length of a JSON value that is no array, of a value too large to read twice");
        !noted)
      return std::unexpected(std::move(noted.error()));
    return array_length(target, std::move(value));
  }
  ExprPtr test = is_kind(target, *value, JsonKind::Array);
  return functions::case_when(std::move(test), array_length(target, std::move(value)), nullptr);
}

}  // namespace trelvane::normalization::json
