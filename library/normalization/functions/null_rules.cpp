// Calls whose NULL handling differs between dialects: NVL with many arguments, CONCAT with
// one argument, CONCAT_WS (NULL-skipping in some dialects, NULL-propagating in others),
// MySQL's one-argument ISNULL and Oracle's ||.
#include "core/compound_builders.h"
#include "core/kind_set.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "dialects/transform_notes.h"
#include "dialects/transform_rules.h"
#include "normalization/functions/builders.h"
#include "normalization/functions/call_rules.h"
#include "normalization/operators/operator_builders.h"
#include "normalization/value_texts.h"

namespace trelvane::normalization::functions {
namespace {

using namespace ast;

Result<ExprPtr> to_coalesce(Call& c) { return fn_list("COALESCE", c.take_all()); }

// ---- NULL from any part, where the target reads NULL as '' ------------------------------

// A part of a joining of texts: its value, and the test that it is NULL (none where it never
// is: texts and numbers).
struct Part {
  ExprPtr value;
  ExprPtr null_test;
};

// A joining guarded here already (CASE WHEN test THEN NULL ELSE joining END) is NULL exactly
// where its test holds: an enclosing joining takes the test and the bare joining, so a chain
// is guarded once.
bool is_guarded_joining(const Expression& e) {
  if (e.kind() != Kind::Case) return false;
  const auto& c = e.as<Case>();
  if (c.operand || c.whens.size() != 1 || !c.else_ || !std::get<1>(c.whens.front())) return false;
  const Expression& joined = *c.else_;
  return std::get<1>(c.whens.front())->kind() == Kind::Null &&
         (joined.kind() == Kind::Concat || is_function_named(joined, "CONCAT"));
}

Result<Part> part_of(ExprPtr e, const NormalizationContext& context) {
  const bool in_parens = e->kind() == Kind::Paren && e->as<Paren>().this_;
  ExprPtr& inner = in_parens ? e->as<Paren>().this_ : e;
  if (is_guarded_joining(*inner)) {
    auto& guard = inner->as<Case>();
    ExprPtr test = std::move(std::get<0>(guard.whens.front()));
    ExprPtr joined = std::move(guard.else_);
    return Part{in_parens ? make_paren(std::move(joined)) : std::move(joined), std::move(test)};
  }
  if (inner->kind() == Kind::Null) return Part{std::move(e), make_null()};
  if (is_plain_string(inner.get()) || is_number(inner.get())) return Part{std::move(e), nullptr};
  if (!dialects::repeats_its_value(*e))
    if (auto noted = note_unkept(context, "the NULL of a join of texts with a part of changing value"); !noted)
      return std::unexpected(std::move(noted.error()));
  ExprPtr test = is_null(copy_node(*e));
  return Part{std::move(e), std::move(test)};
}

// Each value replaced by its part's, and the test that one is NULL: none where none can be,
// a NULL literal where one is.
Result<ExprPtr> null_test_of_parts(std::vector<ExprPtr*> values, const NormalizationContext& context) {
  std::vector<ExprPtr> tests;
  bool null_part = false;
  for (ExprPtr* value : values) {
    auto part = part_of(std::move(*value), context);
    if (!part) return std::unexpected(std::move(part.error()));
    *value = std::move(part->value);
    if (!part->null_test) continue;
    null_part = null_part || part->null_test->kind() == Kind::Null;
    tests.push_back(std::move(part->null_test));
  }
  if (null_part) return make_null();
  if (tests.empty()) return ExprPtr{};
  return make_chain(Kind::Or, std::move(tests));
}
// NULL where `test` holds, else `joined`; a NULL literal test is NULL itself.
ExprPtr guarded_by(ExprPtr test, ExprPtr joined) {
  if (!test) return joined;
  if (test->kind() == Kind::Null) return test;
  return case_when(std::move(test), make_null(), std::move(joined));
}

// CONCAT(x): the argument as text, NULL read as ''.
Result<ExprPtr> concat_coalesced(Call& c) {
  std::vector<ExprPtr> parts;
  parts.push_back(c.take(1));
  parts.push_back(str(""));
  VarArgFunc coalesce;
  coalesce.expressions = std::move(parts);
  return fn("CONCAT", make_node(Kind::Coalesce, std::move(coalesce)));
}
Result<ExprPtr> concat_as_varchar(Call& c) { return cast_to(c.take(1), DataType{DataType::VarChar{}}); }
Result<ExprPtr> concat_argument_itself(Call& c) { return c.take(1); }
Result<ExprPtr> concat_one(Call& c) { return fn("CONCAT", c.take(1)); }
// PostgreSQL's || and its descendants' join texts (there is no integer || integer), where the
// NULL-propagating CONCATs read each argument as its text: the parts not known to be texts are
// cast. DuckDB's and SQLite's || read any value as its text.
constexpr DialectSet kPipesOfTexts{D::PostgreSQL, D::Redshift, D::Materialize, D::RisingWave, D::CockroachDB};
std::vector<ExprPtr> pipe_parts(Call& c) {
  std::vector<ExprPtr> parts = c.take_all();
  if (kPipesOfTexts.contains(c.target()))
    for (ExprPtr& part : parts) part = operators::cast_to_text_unless_string(std::move(part));
  return parts;
}
Result<ExprPtr> concat_as_pipes(Call& c) {
  std::vector<ExprPtr> parts = pipe_parts(c);
  return make_dpipe(std::move(parts[0]), std::move(parts[1]));
}
bool mysql_pair(const Call& c) {
  return c.n() == 2 && (c.source() == D::MySQL || c.source() == D::ClickHouse);
}

// Dialects whose CONCAT returns NULL when an argument is NULL, and those whose CONCAT reads
// a NULL argument as ''. Between the two the call changes its result on NULL input.
// Redshift's CONCAT is its || of two texts: NULL where either is, unlike PostgreSQL's.
constexpr DialectSet kNullPropagatingConcat{D::MySQL,     D::SingleStore, D::TiDB,   D::Doris,      D::StarRocks,
                                            D::BigQuery,  D::Snowflake,   D::Hive,   D::Spark,      D::Databricks,
                                            D::Trino,     D::Presto,      D::Athena, D::ClickHouse, D::Redshift};
constexpr DialectSet kNullSkippingConcat{D::PostgreSQL, D::Materialize, D::RisingWave, D::CockroachDB, D::TSQL,
                                         D::Fabric,     D::DuckDB,      D::Oracle,     D::SQLite};

// CONCAT(x) of a dialect whose CONCAT may read NULL as ''.
bool one_not_propagating(const Call& c) { return c.n() == 1 && !kNullPropagatingConcat.contains(c.source()); }

// CONCAT(x), x's text, of a dialect whose CONCAT(NULL) is known: NULL where it propagates
// NULL, '' where it skips NULLs. A target whose CONCAT does the other (or that has no CONCAT
// of one argument, SQLite none at all) is given x's text by a cast, read as '' where NULL.
bool one_of_known_null(const Call& c) {
  return c.n() == 1 && c.source() != c.target() &&
         (kNullPropagatingConcat.contains(c.source()) || kNullSkippingConcat.contains(c.source()));
}
constexpr DialectSet kOneSkipping{D::PostgreSQL, D::Materialize, D::RisingWave, D::CockroachDB, D::DuckDB};
// Redshift's CONCAT takes exactly two arguments.
constexpr DialectSet kOnePropagating = kNullPropagatingConcat.without(kPrestoFamily).without({D::Redshift});
Result<ExprPtr> concat_of_one(Call& c) {
  const D t = c.target();
  const bool as_empty = kNullSkippingConcat.contains(c.source());
  if (as_empty ? kOneSkipping.contains(t) : kOnePropagating.contains(t)) return fn("CONCAT", c.take(1));
  if (kOnePropagating.contains(t)) return fn("CONCAT", fn("COALESCE", c.take(1), str("")));
  if (kTsqlFamily.contains(t)) return as_empty ? fn("CONCAT", c.take(1), str("")) : c.take(1);
  ExprPtr text = cast_to(c.take(1), kPrestoFamily.contains(t) ? DataType{DataType::VarChar{}} : DataType{DataType::Text{}});
  return as_empty ? fn("COALESCE", std::move(text), str("")) : std::move(text);
}
// A NULL-propagating CONCAT of several arguments for PostgreSQL, its descendants and DuckDB,
// whose || keeps the NULL their CONCAT would drop (and Redshift's CONCAT takes two).
constexpr DialectSet kPipesPropagating{D::PostgreSQL, D::DuckDB,      D::Redshift,
                                       D::Materialize, D::RisingWave, D::CockroachDB};
bool propagating_to_pipes(const Call& c) {
  return c.n() >= 2 && kNullPropagatingConcat.contains(c.source());
}
Result<ExprPtr> concat_as_pipe_chain(Call& c) { return operators::pipe_chain(pipe_parts(c)); }
// The Presto family's CONCAT takes only texts (and binaries), where the NULL-propagating
// CONCATs of the others but BigQuery and Redshift read a number as its text.
constexpr DialectSet kConcatOfTextsOnly = kPrestoFamily | DialectSet{D::BigQuery, D::Redshift};
bool propagating_from_elsewhere(const Call& c) { return propagating_to_pipes(c) && !kConcatOfTextsOnly.contains(c.source()); }
Result<ExprPtr> concat_of_varchars(Call& c) {
  std::vector<ExprPtr> args = c.take_all();
  for (ExprPtr& a : args)
    if (!operators::yields_string(*a)) a = cast_to(std::move(a), DataType{DataType::VarChar{}});
  return fn_list("CONCAT", std::move(args));
}
// T-SQL's + of texts keeps the NULL its CONCAT would drop; its operands are made texts, as +
// adds numbers.
Result<ExprPtr> concat_as_text_sum(Call& c) {
  ExprPtr sum;
  for (ExprPtr& a : c.args()) {
    ExprPtr text = operators::cast_to_text_unless_string(std::move(a));
    sum = sum ? bin(Kind::Concat, std::move(sum), std::move(text)) : std::move(text);
  }
  return sum;
}

// A NULL-skipping CONCAT for a target whose CONCAT propagates NULL: each argument read as ''
// when NULL (and as text on the Presto family and Redshift, whose CONCAT takes only texts).
// SQLite writes CONCAT as ||, which propagates NULL.
bool skipping_to_propagating(const Call& c) {
  return c.n() >= 2 && kNullSkippingConcat.contains(c.source()) &&
         (kNullPropagatingConcat.contains(c.target()) || c.target() == D::SQLite);
}
Result<ExprPtr> concat_coalescing_each(Call& c) {
  std::vector<ExprPtr> args;
  for (ExprPtr& a : c.args()) {
    // A string literal is never NULL and already text.
    if (is_plain_string(a.get())) {
      args.push_back(std::move(a));
      continue;
    }
    ExprPtr y = kPrestoFamily.contains(c.target()) ? cast_to(std::move(a), DataType{DataType::VarChar{}})
                : c.target() == D::Redshift        ? cast_to(std::move(a), DataType{DataType::Text{}})
                                                   : std::move(a);
    args.push_back(fn("COALESCE", std::move(y), str("")));
  }
  return fn_list("CONCAT", std::move(args));
}

// Oracle's CONCAT takes two arguments and reads NULL as '', as its || does. A NULL-skipping
// CONCAT is the nested pairs; a NULL-propagating one is guarded by its arguments.
ExprPtr nested_oracle_concat(std::vector<ExprPtr> args) {
  if (args.size() == 1) args.push_back(make_null());
  ExprPtr joined = std::move(args.front());
  for (std::size_t i = 1; i < args.size(); ++i) joined = fn("CONCAT", std::move(joined), std::move(args[i]));
  return joined;
}
Result<ExprPtr> concat_for_oracle(Call& c) {
  if (c.n() == 1 || !kNullPropagatingConcat.contains(c.source())) return nested_oracle_concat(c.take_all());
  std::vector<ExprPtr*> values;
  for (ExprPtr& a : c.args()) values.push_back(&a);
  auto test = null_test_of_parts(std::move(values), c.context);
  if (!test) return std::unexpected(std::move(test.error()));
  return guarded_by(std::move(*test), nested_oracle_concat(c.take_all()));
}

Result<ExprPtr> mysql_isnull(Call& c) { return make_paren(is_null(c.take(1))); }
bool mysql_isnull_applies(const Call& c) { return c.n() == 1 && c.source() == D::MySQL && c.target() == D::MySQL; }

// CASE WHEN a1 IS NULL OR a2 IS NULL ... THEN NULL ELSE call END: the NULL-propagating
// CONCAT_WS of the generic dialect for targets whose CONCAT_WS skips NULLs.
ExprPtr null_if_any_argument_null(const std::vector<ExprPtr>& args, ExprPtr call) {
  std::vector<ExprPtr> tests;
  for (const ExprPtr& a : args) tests.push_back(is_null(copy_node(*a)));
  return case_when(make_chain(Kind::Or, std::move(tests)), make_null(), std::move(call));
}

std::vector<ExprPtr> separator_and_varchar_parts(std::vector<ExprPtr> args) {
  for (std::size_t i = 1; i < args.size(); ++i) args[i] = cast_to(std::move(args[i]), DataType{DataType::VarChar{}});
  return args;
}

bool from_generic(const Call& c) { return c.n() >= 2 && c.source() == D::Generic; }
Result<ExprPtr> concat_ws_guarded(Call& c) {
  std::vector<ExprPtr> copies;
  for (const ExprPtr& a : c.args()) copies.push_back(copy_node(*a));
  return null_if_any_argument_null(c.args(), fn_list("CONCAT_WS", std::move(copies)));
}
Result<ExprPtr> concat_ws_guarded_varchar(Call& c) {
  std::vector<ExprPtr> copies;
  for (const ExprPtr& a : c.args()) copies.push_back(copy_node(*a));
  return null_if_any_argument_null(c.args(), fn_list("CONCAT_WS", separator_and_varchar_parts(std::move(copies))));
}
Result<ExprPtr> concat_ws_varchar(Call& c) { return fn_list("CONCAT_WS", separator_and_varchar_parts(c.take_all())); }

// SQLite and Redshift have no CONCAT_WS. Where the source's is NULL as soon as an argument is, the parts are
// joined with ||; where it skips NULL values, each value is read with its separator in front
// (nothing when NULL) and the first separator is cut off, so a NULL separator still gives NULL.
bool propagating_concat_ws(D source) { return source == D::Snowflake || source == D::Generic; }
bool from_snowflake(const Call& c) { return c.n() >= 2 && c.source() == D::Snowflake; }
Result<ExprPtr> concat_ws_spelled_out(Call& c) {
  std::vector<ExprPtr> args = c.take_all();
  ExprPtr separator = std::move(args.front());
  if (propagating_concat_ws(c.source())) {
    std::vector<ExprPtr> parts;
    for (std::size_t i = 1; i < args.size(); ++i) {
      if (i > 1) parts.push_back(copy_node(*separator));
      parts.push_back(std::move(args[i]));
    }
    return operators::pipe_chain(std::move(parts));
  }
  ExprPtr joined;
  for (std::size_t i = 1; i < args.size(); ++i) {
    ExprPtr part = fn("COALESCE", operators::pipe(copy_node(*separator), std::move(args[i])), str(""));
    joined = joined ? operators::pipe(std::move(joined), std::move(part)) : std::move(part);
  }
  ExprPtr start = bin(Kind::Add, fn("LENGTH", std::move(separator)), num(1));
  return fn("SUBSTR", std::move(joined), std::move(start));
}


// ClickHouse's multiIf(c1, v1, ..., otherwise) as a searched CASE.
bool condition_pairs_and_otherwise(const Call& c) { return c.n() >= 3 && c.n() % 2 == 1; }
Result<ExprPtr> multi_if_as_case(Call& c) {
  CaseBranches whens;
  for (std::size_t i = 1; i + 1 <= c.n() - 1; i += 2) whens.emplace_back(c.take(i), c.take(i + 1));
  return make_case(std::move(whens), c.take(c.n()));
}
// ZEROIFNULL and NULLIFZERO read from Teradata, Exasol and the others that have them, for a
// target that has neither: the COALESCE and NULLIF they are. Spark has them from its version
// 4 and Databricks too: read from them, but not written for a Spark that may be older.
constexpr DialectSet kZeroIfNullDialects{D::Snowflake, D::Teradata, D::Exasol, D::Vertica};
constexpr DialectSet kZeroIfNullSources = kZeroIfNullDialects | DialectSet{D::Spark, D::Databricks};
bool one_from_zero_if_null_dialect(const Call& c) { return c.n() == 1 && kZeroIfNullSources.contains(c.source()); }
Result<ExprPtr> zero_if_null(Call& c) { return fn("COALESCE", c.take(1), num(0)); }
Result<ExprPtr> null_if_zero(Call& c) {
  BinaryFunc n;
  n.this_ = c.take(1);
  n.expression = num(0);
  return make_node(Kind::NullIf, std::move(n));
}

// Snowflake's EQUAL_NULL: equal, or both NULL.
Result<ExprPtr> null_safe_equality(Call& c) { return bin(Kind::NullSafeEq, c.take(1), c.take(2)); }

constexpr CallRule kRules[] = {
    others("NVL", n_at_least<3>, to_coalesce),
    kept("MULTIIF", {D::ClickHouse}),
    others("MULTIIF", condition_pairs_and_otherwise, multi_if_as_case),
    kept("EQUAL_NULL", {D::Snowflake}),
    others("EQUAL_NULL", n_is<2>, null_safe_equality),
    kept("ZEROIFNULL", kZeroIfNullDialects),
    others("ZEROIFNULL", one_from_zero_if_null_dialect, zero_if_null),
    kept("NULLIFZERO", kZeroIfNullDialects),
    others("NULLIFZERO", one_from_zero_if_null_dialect, null_if_zero),

    row("CONCAT", {D::Oracle}, n_at_least<1>, concat_for_oracle),
    others("CONCAT", one_of_known_null, concat_of_one),
    row("CONCAT", {D::Spark, D::Databricks}, one_not_propagating, concat_coalesced),
    row("CONCAT", kPrestoFamily, n_is<1>, concat_as_varchar),
    row("CONCAT", {D::TSQL}, n_is<1>, concat_argument_itself),
    others("CONCAT", n_is<1>, concat_one),
    row("CONCAT", {D::PostgreSQL}, mysql_pair, concat_as_pipes),
    row("CONCAT", kPipesPropagating, propagating_to_pipes, concat_as_pipe_chain),
    row("CONCAT", kTsqlFamily, propagating_to_pipes, concat_as_text_sum),
    row("CONCAT", kPrestoFamily, propagating_from_elsewhere, concat_of_varchars),
    others("CONCAT", skipping_to_propagating, concat_coalescing_each),

    others("ISNULL", mysql_isnull_applies, mysql_isnull),

    // Snowflake's is NULL where an argument is: the parts joined by the target's ||.
    row("CONCAT_WS", {D::DuckDB, D::PostgreSQL, D::MySQL}, from_snowflake, concat_ws_spelled_out),
    row("CONCAT_WS", {D::DuckDB, D::Hive, D::Spark}, from_generic, concat_ws_guarded),
    row("CONCAT_WS", {D::DuckDB, D::Hive, D::Spark}, nullptr, keep_call),
    row("CONCAT_WS", {D::Trino}, from_generic, concat_ws_guarded_varchar),
    row("CONCAT_WS", kPrestoFamily, n_at_least<2>, concat_ws_varchar),
    row("CONCAT_WS", {D::SQLite, D::Redshift}, n_at_least<2>, concat_ws_spelled_out),
};

}  // namespace

std::span<const CallRule> null_call_rules() { return kRules; }

Result<ExprPtr> pipes_null_where_a_part_is(ExprPtr node, const NormalizationContext& context) {
  auto& pipe = node->as<BinaryOp>();
  if (!pipe.left || !pipe.right) return node;
  auto test = null_test_of_parts({&pipe.left, &pipe.right}, context);
  if (!test) return std::unexpected(std::move(test.error()));
  return guarded_by(std::move(*test), std::move(node));
}

namespace {

// The chain inside Oracle's NULL for an empty text (NULLIF(chain, '')); null for anything else.
ExprPtr* wrapped_chain(ExprPtr& e) {
  if (!is_function_named(*e, "NULLIF") || e->as<Function>().args.size() != 2) return nullptr;
  ExprPtr& inner = e->as<Function>().args[0];
  const auto empty = plain_string_text(e->as<Function>().args[1].get());
  return inner && inner->kind() == Kind::Concat && empty && empty->empty() ? &inner : nullptr;
}

}  // namespace

// PostgreSQL and DuckDB read no number as a text in a concatenation (T-SQL's + adds it).
constexpr DialectSet kTextOnlyConcatenation{D::PostgreSQL, D::DuckDB};

// In || and LISTAGG a value is written as Oracle's text of it; one left as it is is cast to
// text where the target reads no number as one, so that its COALESCE with '' holds for a number.
ExprPtr oracle_pipe_operand_as_text(ExprPtr x, const NormalizationContext& context) {
  if (wrapped_chain(x) || x->kind() == Kind::Null || oracle_text_written(x, context)) return x;
  const bool cast = kTsqlFamily.contains(context.target) || kTextOnlyConcatenation.contains(context.target);
  return cast ? operators::cast_to_text_unless_string(std::move(x)) : std::move(x);
}

// Oracle reads NULL as '' in a || chain ('a' || NULL is 'a'); every other dialect's || gives
// NULL. Each operand that may be NULL is read as ''; a nested || is itself rewritten, and its
// NULL where empty gives way to the whole chain's.
ExprPtr pipes_with_nulls_as_empty(ExprPtr node) {
  auto& pipe = node->as<BinaryOp>();
  for (ExprPtr* operand : {&pipe.left, &pipe.right}) {
    ExprPtr& x = *operand;
    if (x)
      if (ExprPtr* inner = wrapped_chain(x)) x = std::move(*inner);
    if (!x || is_plain_string(x.get()) || x->kind() == Kind::Concat) continue;
    x = x->kind() == Kind::Null ? str("") : fn("COALESCE", std::move(x), str(""));
  }
  return node;
}

}  // namespace trelvane::normalization::functions
