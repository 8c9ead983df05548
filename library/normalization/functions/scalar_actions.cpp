// The scalar family's executors, one per action value: NULL handling (LEAST/GREATEST, NVL,
// NVL2, IFNULL, DECODE, CONCAT), string positions, and the small single rewrites. Action 7
// is the rule tables of call_rules.cpp.
#include "normalization/functions/scalar_actions.h"

#include <array>
#include <stdexcept>

#include "core/compound_builders.h"
#include "core/dialect_families.h"
#include "core/kind_set.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "dialects/transform_notes.h"
#include "dialects/transform_rules.h"
#include "normalization/functions/bigquery_rules.h"
#include "normalization/functions/builders.h"
#include "normalization/operators/operator_builders.h"
#include "normalization/functions/call_rules.h"
#include "normalization/numeric_class.h"
#include "normalization/postgres_interval_literal.h"
#include "normalization/tsql_date_arithmetic.h"
#include "normalization/types/duckdb_decimal_widths.h"
#include "traversal/walks.h"

namespace trelvane::normalization::functions {
namespace {

using namespace ast;
using Executor = Result<ExprPtr> (*)(ExprPtr, const NormalizationContext&);

[[noreturn]] void only_for_functions() {
  throw std::logic_error("internal error: entered unreachable code: action only triggered for Function expressions");
}

Result<ExprPtr> keep(ExprPtr node, const NormalizationContext&) { return node; }

// ---- NULL handling -------------------------------------------------------------------------

// LEAST/GREATEST ignore NULLs in some dialects and return NULL in others: spell it out.
Result<ExprPtr> propagate_nulls(ExprPtr node, const NormalizationContext&) {
  if (node->kind() != Kind::Function) only_for_functions();
  auto& f = node->as<Function>();
  if (f.args.empty()) return node;
  std::vector<ExprPtr> tests;
  for (const ExprPtr& a : f.args) tests.push_back(is_null(copy_node(*a)));
  return case_when(make_chain(Kind::Or, std::move(tests)), make_null(), fn_list(f.name, std::move(f.args)));
}

// Into a dialect whose LEAST/GREATEST give NULL for any NULL: each argument stands in for
// itself or, when NULL, for the first of the others that is not, so only all NULLs give NULL.
// Snowflake's GREATEST_IGNORE_NULLS and LEAST_IGNORE_NULLS are the calls that skip them.
Result<ExprPtr> skip_nulls(ExprPtr node, const NormalizationContext& context) {
  if (node->kind() != Kind::Function) only_for_functions();
  auto& f = node->as<Function>();
  constexpr std::string_view kIgnoring = "_IGNORE_NULLS";
  if (f.name.size() > kIgnoring.size() && ascii_iequals(std::string_view(f.name).substr(f.name.size() - kIgnoring.size()), kIgnoring))
    f.name.resize(f.name.size() - kIgnoring.size());
  // The greatest of one value is the value: SQLite's MAX of one would be the aggregate.
  if (f.args.size() == 1) return std::move(f.args[0]);
  if (kNullSkippingGreatest.contains(context.target)) return fn_list(f.name, std::move(f.args));
  std::vector<ExprPtr> args;
  for (std::size_t i = 0; i < f.args.size(); ++i) {
    std::vector<ExprPtr> choices;
    choices.push_back(copy_node(*f.args[i]));
    for (std::size_t j = 0; j < f.args.size(); ++j)
      if (j != i) choices.push_back(copy_node(*f.args[j]));
    args.push_back(fn_list("COALESCE", std::move(choices)));
  }
  return fn_list(f.name, std::move(args));
}

Result<ExprPtr> clear_nvl_original_name(ExprPtr node, const NormalizationContext&) {
  if (node->kind() == Kind::Nvl) node->as<BinaryFunc>().original_name.reset();
  return node;
}

Result<ExprPtr> expand_nvl2(ExprPtr node, const NormalizationContext& context) {
  constexpr DialectSet kWithNvl2{D::Snowflake, D::Spark,      D::Redshift, D::Oracle,
                                 D::Databricks, D::Teradata, D::Vertica};
  ExprPtr x, y, z;
  if (node->kind() == Kind::Function) {
    auto& f = node->as<Function>();
    if (kWithNvl2.contains(context.target)) return fn_list("NVL2", std::move(f.args));
    if (f.args.size() < 2) return node;
    x = std::move(f.args[0]);
    y = std::move(f.args[1]);
    if (f.args.size() > 2) z = std::move(f.args[2]);
  } else if (node->kind() == Kind::Nvl2) {
    if (kWithNvl2.contains(context.target)) return node;
    auto& n = node->as<Nvl2Func>();
    x = std::move(n.this_);
    y = std::move(n.true_value);
    z = std::move(n.false_value);
  } else {
    return node;
  }
  return case_when(make_not(is_null(std::move(x))), std::move(y), std::move(z));
}

Result<ExprPtr> ifnull_to_coalesce(ExprPtr node, const NormalizationContext&) {
  if (node->kind() == Kind::Function) return fn_list("COALESCE", std::move(node->as<Function>().args));
  if (node->kind() == Kind::Coalesce) node->as<VarArgFunc>().original_name.reset();
  return node;
}

// DECODE matches NULL with NULL, which `=` never does.
ExprPtr decode_condition(const Expression& x, ExprPtr s) {
  auto plain = [](const Expression& e) {
    return e.kind() == Kind::Literal || e.kind() == Kind::Boolean || e.kind() == Kind::Neg;
  };
  if (s->kind() == Kind::Null) return bin(Kind::Is, copy_node(x), std::move(s));
  if (plain(*s) || plain(x)) return bin(Kind::Eq, copy_node(x), std::move(s));
  const Kind k = s->kind();
  const bool comparison =
      k == Kind::Eq || k == Kind::Neq || k == Kind::Lt || k == Kind::Lte || k == Kind::Gt || k == Kind::Gte;
  auto operand = [&](const Expression& e) { return comparison ? make_paren(copy_node(e)) : copy_node(e); };
  ExprPtr both_null = make_paren(bin(Kind::And, bin(Kind::Is, copy_node(x), make_null()), bin(Kind::Is, operand(*s), make_null())));
  return bin(Kind::Or, bin(Kind::Eq, copy_node(x), operand(*s)), std::move(both_null));
}

Result<ExprPtr> expand_decode(ExprPtr node, const NormalizationContext&) {
  ExprPtr x, otherwise;
  std::vector<std::pair<ExprPtr, ExprPtr>> pairs;
  if (node->kind() == Kind::Decode) {
    auto& d = node->as<DecodeFunc>();
    x = std::move(d.this_);
    for (auto& [s, r] : d.search_results) pairs.emplace_back(std::move(s), std::move(r));
    otherwise = std::move(d.default_);
  } else if (node->kind() == Kind::DecodeCase) {
    auto& args = node->as<DecodeCase>().expressions;
    if (args.size() < 3) return node;
    x = std::move(args[0]);
    std::size_t i = 1;
    for (; i + 1 < args.size(); i += 2) pairs.emplace_back(std::move(args[i]), std::move(args[i + 1]));
    if (i < args.size()) otherwise = std::move(args[i]);
  } else {
    return node;
  }
  CaseBranches whens;
  for (auto& [s, r] : pairs) whens.emplace_back(decode_condition(*x, std::move(s)), std::move(r));
  return make_case(std::move(whens), std::move(otherwise));
}

// ---- CONCAT ------------------------------------------------------------------------------

Result<ExprPtr> concat_ignoring_nulls(ExprPtr node, const NormalizationContext& context) {
  if (node->kind() != Kind::Function || !ascii_iequals(node->as<Function>().name, "concat")) return node;
  std::vector<ExprPtr> args;
  for (ExprPtr& a : node->as<Function>().args) {
    ExprPtr y = kTrinoFamily.contains(context.target) ? cast_to(std::move(a), DataType{DataType::VarChar{}}) : std::move(a);
    args.push_back(fn("COALESCE", std::move(y), str("")));
  }
  return fn_list("CONCAT", std::move(args));
}

Result<ExprPtr> pad_concat_arguments(ExprPtr node, const NormalizationContext&) {
  if (node->kind() != Kind::Function) only_for_functions();
  auto& f = node->as<Function>();
  if (ascii_iequals(f.name, "concat")) {
    f.args.push_back(str(""));
    return node;
  }
  if (f.args.empty()) return node;
  ExprPtr separator = std::move(f.args.front());
  f.args.erase(f.args.begin());
  if (f.args.size() == 1) {
    f.name = "CONCAT";
    f.args.push_back(str(""));
  } else {
    f.args.insert(f.args.begin(), copy_node(*separator));
  }
  if (separator->kind() == Kind::Literal) return node;
  return case_when(is_null(std::move(separator)), make_null(), std::move(node));
}

// ---- string positions --------------------------------------------------------------------

constexpr std::string_view kLaterOccurrence = "a substring search for a later occurrence";

// The position of t in s from p on: a search in the suffix, a miss kept 0, a hit shifted back.
enum class Form { If, Iif, Case };

ExprPtr offset_search(ExprPtr s, ExprPtr t, ExprPtr p, ExprPtr extra, std::string_view search, Form form) {
  auto call = [&] {
    std::vector<ExprPtr> args;
    args.push_back(fn("SUBSTRING", copy_node(*s), copy_node(*p)));
    args.push_back(copy_node(*t));
    if (extra) args.push_back(copy_node(*extra));
    return fn_list(std::string(search), std::move(args));
  };
  ExprPtr found_nothing = bin(Kind::Eq, call(), num(0));
  ExprPtr shifted = bin(Kind::Sub, bin(Kind::Add, call(), copy_node(*p)), num(1));
  if (form == Form::Case) return case_when(std::move(found_nothing), num(0), std::move(shifted));
  return fn(form == Form::Iif ? "IIF" : "IF", std::move(found_nothing), num(0), std::move(shifted));
}

// A whole number literal of at least 1, or none.
bool absent_or_positive(const Expression* e) {
  if (!e) return true;
  const auto value = integer_value(e);
  return value && *value >= 1;
}
// The occurrence-th place from p on (overlapping matches counted, as Oracle's and Trino's are)
// of a text t that is a literal, among DuckDB's places where t starts; 0 where there are fewer.
ExprPtr later_occurrence_for_duckdb(ExprPtr s, ExprPtr t, ExprPtr p, ExprPtr occurrence) {
  LambdaExpr starts;
  starts.parameters.push_back(make_identifier("__i"));
  starts.body = bin(Kind::Eq, fn("SUBSTRING", copy_node(*s), make_column("__i"), fn("LENGTH", copy_node(*t))), copy_node(*t));
  ExprPtr places = fn("RANGE", p ? std::move(p) : num(1), bin(Kind::Add, fn("LENGTH", copy_node(*s)), num(1)));
  Subscript pick;
  pick.this_ = fn("LIST_FILTER", std::move(places), make_node(Kind::Lambda, std::move(starts)));
  pick.index = std::move(occurrence);
  ExprPtr found = fn("COALESCE", make_node(Kind::Subscript, std::move(pick)), num(0));
  return case_when(is_null(std::move(s)), make_null(), std::move(found));
}
// DuckDB binds no subquery inside a lambda, which holds the text searched.
bool later_occurrence_spelt_out(const Expression& s, const Expression& t, const Expression* p, const Expression* occurrence) {
  const auto text = plain_string_text(&t);
  return text && !text->empty() && dialects::copies_affordably(s) && absent_or_positive(p) && absent_or_positive(occurrence) &&
         !traversal::tree_may_hold(s, traversal::kQueryKinds);
}

Result<ExprPtr> translate_str_position(ExprPtr node, const NormalizationContext& context) {
  // A call of more arguments than a search takes is kept whole, for the target to note.
  if (node->kind() != Kind::Function || node->as<Function>().args.size() < 2 || node->as<Function>().args.size() > 4)
    return node;
  auto& args = node->as<Function>().args;
  ExprPtr s = std::move(args[0]), t = std::move(args[1]);
  ExprPtr p = args.size() > 2 ? std::move(args[2]) : nullptr;
  ExprPtr occurrence = args.size() > 3 ? std::move(args[3]) : nullptr;
  const D target = context.target;
  // Only INSTR of BigQuery, Oracle and Teradata, Trino's STRPOS and the call kept by name
  // count occurrences; the spellings of these targets find the first match only.
  const bool first_match_only =
      DialectSet{D::PostgreSQL, D::Redshift, D::Materialize, D::RisingWave, D::MySQL, D::Hive, D::Spark, D::Databricks,
                 D::Doris, D::StarRocks, D::SingleStore, D::TiDB, D::Snowflake, D::TSQL, D::Fabric, D::ClickHouse,
                 D::DuckDB, D::Drill, D::SQLite}
          .contains(target);
  if (occurrence && target == D::DuckDB && later_occurrence_spelt_out(*s, *t, p.get(), occurrence.get()))
    return later_occurrence_for_duckdb(std::move(s), std::move(t), std::move(p), std::move(occurrence));
  if (occurrence && first_match_only) {
    if (auto noted = note_unkept(context, kLaterOccurrence); !noted) return std::move(noted).failure();
    occurrence = nullptr;
  }
  auto call = [](std::string_view name, ExprPtr a, ExprPtr b, ExprPtr c, ExprPtr d) {
    std::vector<ExprPtr> list;
    list.push_back(std::move(a));
    list.push_back(std::move(b));
    // An occurrence follows a start only.
    if (c) {
      list.push_back(std::move(c));
      if (d) list.push_back(std::move(d));
    }
    return fn_list(std::string(name), std::move(list));
  };
  if (DialectSet{D::PostgreSQL, D::Redshift, D::Materialize, D::RisingWave, D::CockroachDB}.contains(target)) {
    if (!p) {
      StrPosition sp;
      sp.this_ = std::move(s);
      sp.substr = std::move(t);
      return make_node(Kind::StrPosition, std::move(sp));
    }
    auto position = [&] {
      SubstringFunc sub;
      sub.this_ = copy_node(*s);
      sub.start = copy_node(*p);
      sub.from_for_syntax = true;
      StrPosition sp;
      sp.this_ = make_node(Kind::Substring, std::move(sub));
      sp.substr = copy_node(*t);
      return make_node(Kind::StrPosition, std::move(sp));
    };
    ExprPtr found_nothing = bin(Kind::Eq, position(), num(0));
    ExprPtr hit = position();
    ExprPtr shifted = bin(Kind::Sub, bin(Kind::Add, std::move(hit), std::move(p)), num(1));
    return case_when(std::move(found_nothing), num(0), std::move(shifted));
  }
  if (DialectSet{D::MySQL, D::Hive, D::Spark, D::Databricks, D::Doris, D::StarRocks, D::SingleStore, D::TiDB}.contains(target))
    return call("LOCATE", std::move(t), std::move(s), std::move(p), nullptr);
  if (DialectSet{D::BigQuery, D::Oracle, D::Teradata}.contains(target))
    return call("INSTR", std::move(s), std::move(t), std::move(p), std::move(occurrence));
  if (DialectSet{D::Snowflake, D::TSQL, D::Fabric}.contains(target))
    return call("CHARINDEX", std::move(t), std::move(s), std::move(p), nullptr);
  if (target == D::ClickHouse) return call("POSITION", std::move(s), std::move(t), std::move(p), nullptr);
  // HANA's LOCATE searches backwards from a negative start.
  if (target == D::HANA) {
    if (!absent_or_positive(p.get()))
      if (auto noted = note_unkept(context, "a search start that may be below 1, from which HANA's LOCATE searches backwards");
          !noted)
        return std::move(noted).failure();
    return call("LOCATE", std::move(s), std::move(t), std::move(p), std::move(occurrence));
  }
  const bool strpos = target == D::DuckDB || target == D::Drill || kTrinoFamily.contains(target) || target == D::Dune;
  if (!strpos && target != D::SQLite) return call("STR_POSITION", std::move(s), std::move(t), std::move(p), std::move(occurrence));
  const std::string_view search = strpos ? "STRPOS" : "INSTR";
  if (!p) return call(search, std::move(s), std::move(t), nullptr, nullptr);
  const Form form = target == D::DuckDB ? Form::Case : target == D::SQLite ? Form::Iif : Form::If;
  ExprPtr result = offset_search(std::move(s), std::move(t), std::move(p), std::move(occurrence), search, form);
  // Drill reserves IF: the call's name is written quoted.
  if (target == D::Drill) result->as<Function>().quoted = true;
  return result;
}

Result<ExprPtr> emulate_str_position_start(ExprPtr node, const NormalizationContext& context) {
  if (node->kind() != Kind::StrPosition) return node;
  auto& sp = node->as<StrPosition>();
  const D t = context.target;
  if (t != D::DuckDB && t != D::SQLite && !kTrinoFamily.contains(t)) return node;
  // Trino's STRPOS counts occurrences; the searches of DuckDB and SQLite find the first only.
  if (sp.occurrence && t == D::DuckDB && sp.substr &&
      later_occurrence_spelt_out(*sp.this_, *sp.substr, sp.position.get(), sp.occurrence.get()))
    return later_occurrence_for_duckdb(std::move(sp.this_), std::move(sp.substr), std::move(sp.position),
                                       std::move(sp.occurrence));
  if (sp.occurrence && !kTrinoFamily.contains(t)) {
    if (auto noted = note_unkept(context, kLaterOccurrence); !noted) return std::move(noted).failure();
    sp.occurrence = nullptr;
  }
  if (!sp.position) return node;
  if (!sp.substr) sp.substr = make_null();
  // SQLite's INSTR has no start position either.
  return offset_search(std::move(sp.this_), std::move(sp.substr), std::move(sp.position), std::move(sp.occurrence),
                       t == D::SQLite ? "INSTR" : "STRPOS", t == D::DuckDB ? Form::Case : t == D::SQLite ? Form::Iif : Form::If);
}

// ---- small rewrites ----------------------------------------------------------------------

Result<ExprPtr> fold_lower_hex(ExprPtr node, const NormalizationContext& context) {
  if (node->kind() != Kind::Lower) return node;
  ExprPtr x = std::move(node->as<UnaryFunc>().this_);
  const bool bigquery = context.target == D::BigQuery;
  if (x->kind() == Kind::Function && bigquery && x->as<Function>().name == "TO_HEX") return x;
  if (x->kind() == Kind::Lower) {
    const ExprPtr& y = x->as<UnaryFunc>().this_;
    if (bigquery && y && y->kind() == Kind::Function) return fn_list("TO_HEX", std::move(y->as<Function>().args));
    return x;
  }
  UnaryFunc lower;
  lower.this_ = std::move(x);
  return make_node(Kind::Lower, std::move(lower));
}

Result<ExprPtr> fold_upper_lower(ExprPtr node, const NormalizationContext& context) {
  if (node->kind() != Kind::Upper) return node;
  ExprPtr& x = node->as<UnaryFunc>().this_;
  if (!x || x->kind() != Kind::Lower) return node;
  auto& inner = x->as<UnaryFunc>();
  // BigQuery's TO_HEX reads as LOWER of a hex call, whose text is upper-case already (but
  // Redshift's TO_HEX); any other LOWER is kept.
  const bool upper_hex = inner.this_ && (is_call_named_any(*inner.this_, {"HEX", "RAWTOHEX"}) ||
                                         (is_call_named(*inner.this_, "TO_HEX") && context.target != D::Redshift));
  if (!upper_hex) return node;
  if (context.target != D::BigQuery) return std::move(inner.this_);
  UnaryFunc upper;
  upper.this_ = fn_list("TO_HEX", std::move(inner.this_->as<Function>().args));
  return make_node(Kind::Upper, std::move(upper));
}

Result<ExprPtr> current_user_call(ExprPtr, const NormalizationContext&) { return fn("CURRENT_USER"); }

Result<ExprPtr> current_user_node_call(ExprPtr node, const NormalizationContext&) {
  return node->kind() == Kind::CurrentUser ? fn("CURRENT_USER") : std::move(node);
}

// The fields of a MySQL compound unit, first to last: YEAR_MONTH, or DAY to SECOND; none for
// another span.
std::vector<IntervalUnit> compound_fields(const IntervalSpan& span) {
  if (span.this_ == IntervalUnit::Year && span.expression == IntervalUnit::Month) return {IntervalUnit::Year, IntervalUnit::Month};
  std::vector<IntervalUnit> fields;
  if (span.this_ < IntervalUnit::Day) return fields;
  for (auto u = static_cast<int>(span.this_); u <= static_cast<int>(span.expression); ++u) fields.push_back(static_cast<IntervalUnit>(u));
  return fields;
}

// MySQL's text of a compound unit as PostgreSQL's '1 DAY 2 HOUR': runs of digits split by any
// other characters, a short text filling the fields from the right. A sign, a fraction of a
// second or more runs than fields has none.
std::optional<std::string> compound_text(const Interval& interval, const IntervalSpan& span) {
  const auto text = interval.this_ ? literal_amount_text(interval.this_.get()) : std::nullopt;
  if (!text || text->starts_with('-') || span.expression > IntervalUnit::Second) return std::nullopt;
  std::vector<std::string> runs;
  for (std::size_t i = 0; i < text->size();) {
    const std::size_t start = text->find_first_of("0123456789", i);
    if (start == std::string::npos) break;
    const std::size_t end = std::min(text->find_first_not_of("0123456789", start), text->size());
    runs.push_back(text->substr(start, end - start));
    i = end;
  }
  const std::vector<IntervalUnit> fields = compound_fields(span);
  if (runs.empty() || runs.size() > fields.size()) return std::nullopt;
  std::string folded;
  const std::size_t skipped = fields.size() - runs.size();
  for (std::size_t k = 0; k < runs.size(); ++k)
    folded += (k ? " " : "") + runs[k] + " " + std::string(unit_name(fields[skipped + k]));
  return folded;
}

// MySQL's '1 2' DAY_HOUR fills its fields from the right ('2' alone is two hours) and takes
// any punctuation between them: PostgreSQL gets the fields spelled out, other dialects read
// such a text otherwise and it is noted.
Result<ExprPtr> compound_interval_noted(ExprPtr node, const IntervalSpan& span, const NormalizationContext& context) {
  if (!kMySqlFamily.contains(context.source) || kMySqlFamily.contains(context.target)) return node;
  if (context.target == D::PostgreSQL)
    if (auto text = compound_text(node->as<Interval>(), span)) return interval_text(std::move(*text));
  const std::string unit = std::string(unit_name(span.this_)) + "_" + std::string(unit_name(span.expression));
  if (auto noted = note_unkept(context, "MySQL's compound interval unit " + unit); !noted)
    return std::unexpected(std::move(noted.error()));
  return node;
}

Result<ExprPtr> fold_interval_unit(ExprPtr node, const NormalizationContext& context) {
  if (node->kind() != Kind::Interval) return node;
  auto& i = node->as<Interval>();
  if (const auto* span = i.unit ? std::get_if<IntervalUnitSpec::Span>(&i.unit->v) : nullptr)
    return compound_interval_noted(std::move(node), span->value, context);
  if (!i.this_ || !is_plain_string(i.this_.get()) || !i.unit) return node;
  const auto* simple = std::get_if<IntervalUnitSpec::Simple>(&i.unit->v);
  if (!simple) return node;
  auto& text = std::get<Literal::String>(i.this_->as<Literal>().v).value;
  text = text + " " + std::string(unit_name(simple->unit));
  i.unit.reset();
  return node;
}

// Snowflake adds the counts of an interval's list in their order, which the months, days and
// time of one interval keep only when no day or time comes before a month. DuckDB reads a text
// of counts and units, but no sign apart from its number ('1 month - 1 day'), no list with
// commas, neither the SQL standard's '1-2' nor ISO 8601's 'P1Y2M', and no qualifier of two
// units: it gets the months, days and time counted out.
Result<ExprPtr> interval_text_for_target(ExprPtr node, const NormalizationContext& context) {
  if (context.source == D::Snowflake && lists_days_before_months(*node))
    if (auto noted = note_unkept(context, "a Snowflake interval that adds days or a time before months"); !noted)
      return std::unexpected(std::move(noted.error()));
  if (context.target != D::DuckDB) return node;
  const auto value = interval_literal_value(*node);
  if (!value) {
    if (auto noted = note_unkept(context, "an interval text that DuckDB reads otherwise"); !noted)
      return std::unexpected(std::move(noted.error()));
    return node;
  }
  ExprPtr text = str(verbose_interval_text(*value));
  if (node->kind() == Kind::Interval) {
    auto& i = node->as<Interval>();
    i.this_ = std::move(text);
    i.unit.reset();
  } else {
    node->as<Cast>().this_ = std::move(text);
  }
  return node;
}

ExprPtr unary_of(Kind kind, ExprPtr operand) {
  UnaryFunc f;
  f.this_ = std::move(operand);
  return make_node(kind, std::move(f));
}

// T-SQL has no CBRT, and its POWER of a negative number to a fraction fails: the root of the
// magnitude carries the sign. The third is a float's: 1.0 / 3.0 is the decimal 0.333333 there.
Result<ExprPtr> rewrite_cbrt(ExprPtr node, const NormalizationContext&) {
  ExprPtr x;
  if (node->kind() == Kind::Function && node->as<Function>().args.size() == 1) x = std::move(node->as<Function>().args[0]);
  else if (node->kind() == Kind::Cbrt && node->as<UnaryFunc>().this_) x = std::move(node->as<UnaryFunc>().this_);
  else return node;
  const bool signed_root = dialects::repeats_its_value(*x);
  if (!signed_root) dialects::note_unsupported("CBRT of a value that may draw another value");
  ExprPtr sign = signed_root ? unary_of(Kind::Sign, copy_node(*x)) : nullptr;
  ExprPtr base = cast_to(std::move(x), DataType{DataType::Double{}});
  BinaryFunc power;
  power.this_ = signed_root ? unary_of(Kind::Abs, std::move(base)) : std::move(base);
  power.expression = bin(Kind::Div, num_text("1E0"), num(3));
  ExprPtr root = make_node(Kind::Power, std::move(power));
  return signed_root ? bin(Kind::Mul, std::move(sign), std::move(root)) : std::move(root);
}

// CEIL(x, d) and FLOOR(x, d) to d places, for targets whose CEIL and FLOOR take none: the
// value scaled by a literal power of ten, rounded whole, and scaled back by its inverse, so
// that a decimal stays a decimal (DuckDB's quotient of decimals is a double). PostgreSQL's
// ROUND to places takes a NUMERIC only. DuckDB's own rule scales by places that are no literal.
// SQLite's scaling of an exact value is rounded to its places (CEIL(0.07, 2) is 0.07, where
// 0.07 * 100 is 7.000000000000001).
Result<ExprPtr> rounding_to_places(ExprPtr node, const NormalizationContext& context) {
  const bool ceil = node->kind() == Kind::Ceil;
  ExprPtr& value = ceil ? node->as<CeilFunc>().this_ : node->as<FloorFunc>().this_;
  ExprPtr& places = ceil ? node->as<CeilFunc>().decimals : node->as<FloorFunc>().scale;
  const char* name = ceil ? "CEIL" : "FLOOR";
  const auto d = integer_value(places.get());
  if (!d || *d < -30 || *d > 30) {
    if (context.target == DialectType::DuckDB) return node;
    return unkept(context, std::string(name) + " to places that are no literal", std::move(node));
  }
  const auto zeros = static_cast<std::size_t>(*d < 0 ? -*d : *d);
  const std::string tens = "1" + std::string(zeros, '0');
  const std::string tenths = zeros == 0 ? "1" : "0." + std::string(zeros - 1, '0') + "1";
  const Kind k = value->kind();
  if (k == Kind::Add || k == Kind::Sub || k == Kind::Mul || k == Kind::Div) value = make_paren(std::move(value));
  ExprPtr x = context.target == DialectType::PostgreSQL ? cast_to(std::move(value), DataType{DataType::Decimal{}})
                                                        : std::move(value);
  const bool sqlite_scaled = context.target == DialectType::SQLite && *d > 0;
  ExprPtr whole = fn(name, sqlite_scaled ? types::sqlite_scaled_by_places(std::move(x), static_cast<std::uint32_t>(*d), context.source)
                                         : bin(Kind::Mul, std::move(x), num_text(*d < 0 ? tenths : tens)));
  ExprPtr back = bin(Kind::Mul, std::move(whole), num_text(*d < 0 ? tens : tenths));
  return *d < 0 ? back : fn("ROUND", std::move(back), num(*d));
}

// SQLite's MAX and MIN of several values are NULL when any value is; kNullSkippingGreatest's
// GREATEST and LEAST skip NULLs.
Result<ExprPtr> min_max_to_greatest_least(ExprPtr node, const NormalizationContext& context) {
  if (node->kind() != Kind::Function) return node;
  auto& f = node->as<Function>();
  const bool max = ascii_iequals(f.name, "max");
  if (!max && !ascii_iequals(f.name, "min")) return node;
  ExprPtr call = fn_list(max ? "GREATEST" : "LEAST", std::move(f.args));
  if (context.source == DialectType::SQLite && kNullSkippingGreatest.contains(context.target))
    return propagate_nulls(std::move(call), context);
  return call;
}

Result<ExprPtr> emulate_is_ascii(ExprPtr node, const NormalizationContext& context) {
  if (node->kind() != Kind::Function) return node;
  auto& args = node->as<Function>().args;
  if (args.empty()) return node;
  ExprPtr x = std::move(args[0]);
  const D t = context.target;
  constexpr std::string_view kAsciiClass = "^[[:ascii:]]*$";
  if (DialectSet{D::PostgreSQL, D::Redshift, D::Materialize, D::RisingWave}.contains(t)) {
    RegexpFunc r;
    r.this_ = std::move(x);
    r.pattern = str(std::string(kAsciiClass));
    return make_paren(make_node(Kind::RegexpLike, std::move(r)));
  }
  if (DialectSet{D::MySQL, D::SingleStore, D::TiDB}.contains(t)) return fn("REGEXP_LIKE", std::move(x), str(std::string(kAsciiClass)));
  if (t == D::SQLite) {
    Literal pattern;
    pattern.v = Literal::HexString{"2a5b5e012d7f5d2a"};
    return make_paren(make_not(bin(Kind::Glob, std::move(x), cast_to(make_node(Kind::Literal, std::move(pattern)), DataType{DataType::Text{}}))));
  }
  if (t == D::Oracle) {
    std::vector<ExprPtr> pieces;
    pieces.push_back(str("^["));
    pieces.push_back(fn("CHR", num(1)));
    pieces.push_back(str("-"));
    pieces.push_back(fn("CHR", num(127)));
    pieces.push_back(str("]*$"));
    ExprPtr pattern = std::move(pieces.front());
    for (std::size_t i = 1; i < pieces.size(); ++i) {
      pattern = make_dpipe(std::move(pattern), std::move(pieces[i]));
    }
    // The bare word TRUE: Oracle's writer spells a boolean literal as 1.
    return fn("NVL", fn("REGEXP_LIKE", std::move(x), std::move(pattern)), make_node(Kind::Var, Var{"TRUE"}));
  }
  if (kTsqlFamily.contains(t)) {
    Literal pattern;
    pattern.v = Literal::HexNumber{"255b5e002d7f5d25"};
    ConvertFunc convert;
    convert.this_ = make_node(Kind::Literal, std::move(pattern));
    convert.to = DataType{DataType::Text{}};
    CollationExpr collation;
    collation.this_ = make_node(Kind::Convert, std::move(convert));
    collation.collation = "Latin1_General_BIN";
    return make_paren(bin(Kind::Eq, fn("PATINDEX", make_node(Kind::Collation, std::move(collation)), std::move(x)), num(0)));
  }
  return fn("IS_ASCII", std::move(x));
}

// ---- ROUND for ClickHouse ----------------------------------------------------------------

// BigQuery and Snowflake round halves away from zero; ClickHouse does so only for exact
// numbers, and has roundBankers for half-to-even.
Result<ExprPtr> round_for_clickhouse(std::vector<ExprPtr> args, const NormalizationContext& context) {
  if (args.empty()) return fn("ROUND");
  const NumericClass c = numeric_class_of(*args.front());
  const bool exact = c == NumericClass::Decimal || c == NumericClass::Integer;
  const std::string source = context.source == D::BigQuery ? "BigQuery" : "Snowflake";
  if (args.size() == 3) {
    if (auto mode = plain_string_text(args[2].get())) {
      const std::string upper = ascii_uppercase(*mode);
      args.pop_back();
      if (upper == "HALF_TO_EVEN" || upper == "ROUND_HALF_EVEN") return fn_list("roundBankers", std::move(args));
      if ((upper == "HALF_AWAY_FROM_ZERO" || upper == "ROUND_HALF_AWAY_FROM_ZERO") && exact)
        return fn_list("ROUND", std::move(args));
    } else {
      args.pop_back();
    }
    return unkept(context, source + " ROUND mode cannot be preserved for ClickHouse", fn_list("ROUND", std::move(args)));
  }
  if (args.size() > 3 || exact) return fn_list("ROUND", std::move(args));
  if (c == NumericClass::Float)
    return unkept(context,
                  context.source == D::BigQuery
                      ? "BigQuery ROUND over FLOAT64 uses half-away-from-zero rounding, which ClickHouse cannot preserve"
                      : "Snowflake ROUND over floating-point input uses half-away-from-zero rounding, which ClickHouse "
                        "cannot preserve",
                  fn_list("ROUND", std::move(args)));
  return unkept(context, source + " ROUND with an unresolved input type cannot be preserved", fn_list("ROUND", std::move(args)));
}

Result<ExprPtr> normalize_snowflake_round(ExprPtr node, const NormalizationContext& context) {
  if (node->kind() == Kind::Function) return round_for_clickhouse(std::move(node->as<Function>().args), context);
  if (node->kind() != Kind::Round)
    throw std::logic_error(
        "internal error: entered unreachable code: action only triggered for Snowflake ROUND function expressions");
  auto& r = node->as<RoundFunc>();
  std::vector<ExprPtr> args;
  args.push_back(std::move(r.this_));
  if (r.decimals) args.push_back(std::move(r.decimals));
  return round_for_clickhouse(std::move(args), context);
}

// T-SQL's ROUND(x, d, f) cuts x to d places where f is not 0: the cut is TRUNC(x, d), which
// each target writes its own way (the others' three-argument ROUND is another function or
// none). A flag that is no number literal is noted.
Result<ExprPtr> tsql_round_function(ExprPtr node, const NormalizationContext& context) {
  auto& args = node->as<Function>().args;
  const auto cut = tsql_round_cuts(node->as<Function>());
  if (!cut) return unkept(context, "T-SQL's ROUND with a cut chosen by a value", std::move(node));
  if (!*cut) return fn("ROUND", std::move(args[0]), std::move(args[1]));
  return translate_function_call(fn("TRUNC", std::move(args[0]), std::move(args[1])), context);
}

// ---- LAST_DAY, escape strings, window NULL order, aggregate FILTER -------------------------

// PostgreSQL and the descendants without Redshift's LAST_DAY.
constexpr DialectSet kMonthEndByTruncation{D::PostgreSQL, D::Materialize, D::CockroachDB, D::RisingWave};

// The BigQuery week unit of LAST_DAY's field, as its DATE_TRUNC reads it: WEEK, WEEK(day) or
// ISOWEEK.
std::string week_unit_text(const DateTimeField& unit) {
  if (std::holds_alternative<DateTimeField::Week>(unit.v)) return "WEEK";
  if (const auto* named = std::get_if<DateTimeField::WeekWithModifier>(&unit.v))
    return "WEEK(" + ascii_uppercase(named->value) + ")";
  if (const auto* custom = std::get_if<DateTimeField::Custom>(&unit.v)) return ascii_uppercase(custom->value);
  return "";
}

// The days from d on to the last day of its week, the week starting on `first` (Sunday 0):
// (first + 6 - weekday) % 7, in each target's count of weekdays (PostgreSQL's DOW and DuckDB's
// DAYOFWEEK count from Sunday 0, MySQL's DAYOFWEEK from Sunday 1). None for another target.
ExprPtr days_to_week_end(const ExprPtr& d, std::int64_t first, D target) {
  switch (target) {
    case D::DuckDB:
    case D::PostgreSQL: {
      const char* field = target == D::DuckDB ? "DAYOFWEEK" : "DOW";
      ExprPtr weekday = make_extract(copy_node(*d), DateTimeField{DateTimeField::Custom{field}});
      return make_paren(bin(Kind::Mod, make_paren(bin(Kind::Sub, num(first + 6), std::move(weekday))), num(7)));
    }
    case D::MySQL:
      return make_paren(bin(Kind::Mod, make_paren(bin(Kind::Sub, num(first + 7), fn("DAYOFWEEK", copy_node(*d)))), num(7)));
    default: return nullptr;
  }
}

// The end of a week starting on `first` as a date: SQLite's next day on or after d of the
// week's last weekday; the others d moved on by the days to it. None for another target.
ExprPtr week_end(ExprPtr d, std::int64_t first, D target) {
  if (target == D::SQLite) return fn("DATE", std::move(d), str("weekday " + std::to_string((first + 6) % 7)));
  ExprPtr days = days_to_week_end(d, first, target);
  if (!days) return nullptr;
  if (target == D::MySQL) return fn("DATE_ADD", fn("DATE", std::move(d)), interval(std::move(days), IntervalUnit::Day));
  if (target == D::PostgreSQL) return bin(Kind::Add, cast_to(std::move(d), DataType{DataType::Date{}}), cast_to(std::move(days), DataType{DataType::Int{}}));
  return cast_to(bin(Kind::Add, std::move(d), interval(std::move(days), IntervalUnit::Day)), DataType{DataType::Date{}});
}

// The weekday a week starts on (Sunday 0): BigQuery's WEEK from Sunday, WEEK(day) from the day,
// ISOWEEK from Monday; Snowflake's week from Monday, as its default WEEK_START counts it.
std::optional<std::int64_t> first_weekday(const DateTimeField& unit, D source) {
  if (source != D::Snowflake) return week_start_day(week_unit_text(unit));
  return std::holds_alternative<DateTimeField::Week>(unit.v) ? std::optional<std::int64_t>{1} : std::nullopt;
}

// The end of a week, and DuckDB's of a year or quarter, which its own transform writes from the
// unit. None for another unit or target.
ExprPtr period_end(LastDayFunc& l, D source, D target) {
  if (target == D::DuckDB &&
      (std::holds_alternative<DateTimeField::Year>(l.unit->v) || std::holds_alternative<DateTimeField::Quarter>(l.unit->v)))
    return make_node(Kind::LastDay, std::move(l));
  // Taken only where it is written: the value stays for the targets' own LAST_DAY.
  static constexpr DialectSet kWeekEndTargets{D::DuckDB, D::PostgreSQL, D::MySQL, D::SQLite};
  const auto first = first_weekday(*l.unit, source);
  return first && kWeekEndTargets.contains(target) ? week_end(std::move(l.this_), *first, target) : nullptr;
}

// Oracle's DATE holds a time of day, which its LAST_DAY keeps: x moved on by the days to its
// month's last day, in the target's day step. None for a target without one here.
ExprPtr oracle_month_end_kept(const ExprPtr& x, D target) {
  auto days_to = [&](ExprPtr last) {
    return make_paren(bin(Kind::Sub, std::move(last), cast_to(copy_node(*x), DataType{DataType::Date{}})));
  };
  switch (target) {
    case D::PostgreSQL:
    case D::DuckDB: {
      ExprPtr last = target == D::DuckDB ? fn("LAST_DAY", copy_node(*x)) : month_end_by_truncation(copy_node(*x));
      return bin(Kind::Add, copy_node(*x), bin(Kind::Mul, days_to(std::move(last)), interval(num(1), IntervalUnit::Day)));
    }
    case D::MySQL: {
      ExprPtr days = fn("DATEDIFF", fn("LAST_DAY", copy_node(*x)), copy_node(*x));
      return fn("DATE_ADD", copy_node(*x), interval(std::move(days), IntervalUnit::Day));
    }
    case D::SQLite: {
      std::vector<ExprPtr> steps;
      steps.push_back(copy_node(*x));
      for (const char* step : {"start of month", "+1 month", "-1 day"}) steps.push_back(str(step));
      steps.push_back(operators::pipe(str("+"), fn("TIME", copy_node(*x))));
      return sqlite_as_stored(x, std::move(steps));
    }
    default: return nullptr;
  }
}

// The end of a year or a quarter where the target's LAST_DAY ends a month or there is none:
// PostgreSQL's by truncation, MySQL's as the LAST_DAY of the period's last month from the
// year's first day, SQLite's of a year by its date steps. None for another unit or target.
ExprPtr year_or_quarter_end(LastDayFunc& l, D target) {
  const bool year = std::holds_alternative<DateTimeField::Year>(l.unit->v);
  if (!year && !std::holds_alternative<DateTimeField::Quarter>(l.unit->v)) return nullptr;
  if (kMonthEndByTruncation.contains(target))
    return month_end_by_truncation(std::move(l.this_), year ? "YEAR" : "QUARTER", year ? "1 YEAR" : "3 MONTH");
  if (target == D::SQLite && year)
    return fn("DATE", std::move(l.this_), str("start of year"), str("+1 year"), str("-1 day"));
  // A quarter reads x twice, its year and its quarter.
  if (target != D::MySQL || (!year && !dialects::repeats_its_value(*l.this_))) return nullptr;
  ExprPtr months = year ? num(11) : bin(Kind::Sub, bin(Kind::Mul, fn("QUARTER", copy_node(*l.this_)), num(3)), num(1));
  ExprPtr first = fn("MAKEDATE", fn("YEAR", std::move(l.this_)), num(1));
  return fn("LAST_DAY", bin(Kind::Add, std::move(first), interval(std::move(months), IntervalUnit::Month)));
}

Result<ExprPtr> rewrite_last_day(ExprPtr node, const NormalizationContext& context) {
  if (node->kind() != Kind::LastDay) return node;
  auto& l = node->as<LastDayFunc>();
  if (context.source == D::Oracle && !l.unit && l.this_)
    if (ExprPtr kept = oracle_month_end_kept(l.this_, context.target)) return kept;
  if (l.unit && l.this_)
    if (ExprPtr end = period_end(l, context.source, context.target)) return end;
  if (l.unit && l.this_)
    if (ExprPtr end = year_or_quarter_end(l, context.target)) return end;
  // The targets' LAST_DAY ends a month: the end of a week, quarter or year is not kept.
  if (l.unit && *l.unit != DateTimeField{DateTimeField::Month{}})
    if (auto noted = note_unkept(context, "LAST_DAY of a unit other than MONTH"); !noted)
      return std::unexpected(std::move(noted.error()));
  l.unit.reset();
  if (kMonthEndByTruncation.contains(context.target)) return month_end_by_truncation(std::move(l.this_));
  if (kTrinoFamily.contains(context.target)) return fn("LAST_DAY_OF_MONTH", std::move(l.this_));
  if (context.target == D::SQLite)
    return fn("DATE", std::move(l.this_), str("start of month"), str("+1 month"), str("-1 day"));
  if (context.target == D::ClickHouse && l.this_ && l.this_->kind() == Kind::Cast)
    l.this_->as<Cast>().to = DataType{DataType::Nullable{Box<DataType>(DataType{DataType::Date{}})}};
  return node;
}

Result<ExprPtr> escape_control_characters(ExprPtr node, const NormalizationContext& context) {
  if (!is_literal_of<Literal::EscapeString>(*node)) return node;
  std::string_view text = std::get<Literal::EscapeString>(node->as<Literal>().v).value;
  if (text.size() >= 2 && (text.starts_with("e:") || text.starts_with("E:"))) text.remove_prefix(2);
  std::string escaped;
  for (char c : text) {
    if (c == '\n') escaped += "\\n";
    else if (c == '\r') escaped += "\\r";
    else if (c == '\t') escaped += "\\t";
    else escaped += c;
  }
  if (context.target == D::BigQuery) {
    // The bytes literal is written as text: the escape text keeps its backslash pairs, and
    // a quote outside them is escaped so that nothing of the value can end the literal.
    std::string bytes;
    for (std::size_t i = 0; i < escaped.size(); ++i) {
      const char c = escaped[i];
      if (c == '\\') {
        bytes += c;
        bytes += i + 1 < escaped.size() ? escaped[++i] : '\\';
      } else {
        if (c == '\'') bytes += '\\';
        bytes += c;
      }
    }
    Raw raw;
    raw.sql = "CAST(b'" + bytes + "' AS STRING)";
    return make_node(Kind::Raw, std::move(raw));
  }
  Literal literal;
  literal.v = Literal::EscapeString{std::move(escaped)};
  return make_node(Kind::Literal, std::move(literal));
}

// MySQL sorts NULLs first ascending where DuckDB sorts them last: a key whose placement
// differs gets a preceding key that places the NULLs.
Result<ExprPtr> add_null_ordering_keys(ExprPtr node, const NormalizationContext& context) {
  if (node->kind() != Kind::WindowFunction) return node;
  operators::place_nulls_with_keys(node->as<WindowFunction>().over.order_by, context.target);
  return node;
}

ExprPtr make_iff(ExprPtr x, ExprPtr c) { return fn("IFF", std::move(c), std::move(x), make_null()); }

constexpr KindSet kNullSkippingAggregates{Kind::Min,      Kind::Max,     Kind::ArrayAgg, Kind::Stddev,
                                          Kind::StddevPop, Kind::StddevSamp, Kind::Variance, Kind::VarPop,
                                          Kind::VarSamp,  Kind::Median,  Kind::ApproxDistinct};
ExprPtr* null_skipping_value(Expression& a) {
  if (kNullSkippingAggregates.contains(a.kind())) return &a.as<AggFunc>().this_;
  switch (a.kind()) {
    case Kind::StringAgg: return &a.as<StringAggFunc>().this_;
    case Kind::GroupConcat: return &a.as<GroupConcatFunc>().this_;
    case Kind::ListAgg: return &a.as<ListAggFunc>().this_;
    default: return nullptr;
  }
}

// QUANTILE_CONT(x, q) FILTER (WHERE c) as PERCENTILE_CONT(q) WITHIN GROUP (ORDER BY IFF(c, x,
// NULL)): the percentile skips the NULLs.
ExprPtr filtered_quantile(AggregateFunction& f, const Expression& c) {
  const bool discrete = ascii_iequals(f.name, "QUANTILE_DISC");
  std::vector<Ordered> items = std::move(f.order_by);
  if (items.empty()) {
    Ordered key;
    key.this_ = copy_node(*f.args[0]);
    items.push_back(std::move(key));
  }
  for (Ordered& item : items) {
    if (item.desc && !item.nulls_first) item.nulls_first = false;
    item.this_ = make_iff(std::move(item.this_), copy_node(c));
  }
  PercentileFunc p;
  p.this_ = std::move(f.args[0]);
  p.percentile = std::move(f.args[1]);
  WithinGroup w;
  w.this_ = make_node(discrete ? Kind::PercentileDisc : Kind::PercentileCont, std::move(p));
  w.order_by = std::move(items);
  return make_node(Kind::WithinGroup, std::move(w));
}

// The condition moved into an ordered-set aggregate: into its arguments, its value, or every
// ordering key. False when the aggregate has nothing to carry it, so the FILTER stays.
bool filter_into_ordering_keys(WithinGroup& w, const Expression& c) {
  if (w.order_by.empty()) return false;
  for (Ordered& item : w.order_by) item.this_ = make_iff(std::move(item.this_), copy_node(c));
  return true;
}
bool filter_into_ordered_set(WithinGroup& w, ExprPtr& c) {
  Expression& g = *w.this_;
  switch (g.kind()) {
    case Kind::Function:
    case Kind::AggregateFunction: {
      // A percentile's argument is its fraction, the values are the ordering keys; a
      // hypothetical rank is taken over every row, so its FILTER cannot move.
      if (is_call_named_any(g, {"PERCENTILE_CONT", "PERCENTILE_DISC"})) return filter_into_ordering_keys(w, *c);
      if (is_call_named_any(g, {"RANK", "DENSE_RANK", "PERCENT_RANK", "CUME_DIST", "MODE"})) return false;
      auto& args = g.kind() == Kind::Function ? g.as<Function>().args : g.as<AggregateFunction>().args;
      if (args.empty()) return false;
      args[0] = make_iff(std::move(args[0]), std::move(c));
      return true;
    }
    case Kind::ListAgg: {
      auto& l = g.as<ListAggFunc>();
      if (!l.this_) return false;
      l.this_ = make_iff(std::move(l.this_), std::move(c));
      return true;
    }
    case Kind::ArrayAgg: {
      auto& a = g.as<AggFunc>();
      if (!a.this_) return false;
      a.this_ = make_iff(std::move(a.this_), std::move(c));
      return true;
    }
    case Kind::PercentileCont:
    case Kind::PercentileDisc: return filter_into_ordering_keys(w, *c);
    default: return false;
  }
}

// The condition of FILTER (WHERE c) moved into the aggregated value, which the aggregate
// then skips as NULL; the Filter itself where the aggregate has no such value.
Result<ExprPtr> fold_filter(ExprPtr node) {
  if (node->kind() != Kind::Filter) return node;
  auto& filter = node->as<Filter>();
  if (filter.expression && filter.expression->kind() == Kind::Where)
    filter.expression = std::move(filter.expression->as<Where>().this_);
  ExprPtr& a = filter.this_;
  ExprPtr& c = filter.expression;
  if (!a || !c) return node;
  auto wrap_first = [&](std::vector<ExprPtr>& args) {
    args[0] = make_iff(std::move(args[0]), std::move(c));
    return std::move(a);
  };
  switch (a->kind()) {
    case Kind::AggregateFunction: {
      auto& f = a->as<AggregateFunction>();
      if (f.args.empty()) return node;
      if ((ascii_iequals(f.name, "QUANTILE_CONT") || ascii_iequals(f.name, "QUANTILE_DISC")) && f.args.size() >= 2)
        return filtered_quantile(f, *c);
      f.filter = nullptr;
      return wrap_first(f.args);
    }
    case Kind::Function:
      if (a->as<Function>().args.empty()) return node;
      return wrap_first(a->as<Function>().args);
    case Kind::Count: {
      auto& count = a->as<CountFunc>();
      ExprPtr v = count.star || !count.this_ ? num(1) : std::move(count.this_);
      count.star = false;
      count.this_ = make_iff(std::move(v), std::move(c));
      return std::move(a);
    }
    case Kind::Sum:
    case Kind::Avg: {
      auto& agg = a->as<AggFunc>();
      if (!agg.this_) return node;
      agg.this_ = make_iff(std::move(agg.this_), std::move(c));
      return std::move(a);
    }
    case Kind::WithinGroup: {
      auto& w = a->as<WithinGroup>();
      if (!w.this_) return node;
      // MODE() WITHIN GROUP (ORDER BY x) is Snowflake's MODE(x).
      if (w.this_->kind() == Kind::Mode) {
        if (w.order_by.empty()) return node;
        auto& mode = w.this_->as<AggFunc>();
        mode.this_ = make_iff(std::move(w.order_by.front().this_), std::move(c));
        mode.order_by.clear();
        return std::move(w.this_);
      }
      if (!filter_into_ordered_set(w, c)) return node;
      return std::move(a);
    }
    default: {
      // Aggregates that skip NULL values take the condition into their value.
      ExprPtr* value = null_skipping_value(*a);
      if (!value || !*value) return node;
      *value = make_iff(std::move(*value), std::move(c));
      return std::move(a);
    }
  }
}

// Snowflake has no FILTER clause: where the aggregate cannot take the condition into its
// value, the clause stays and is noted.
Result<ExprPtr> rewrite_filtered_aggregate(ExprPtr node, const NormalizationContext& context) {
  if (node->kind() != Kind::Filter) return node;
  auto folded = fold_filter(std::move(node));
  if (!folded || (*folded)->kind() != Kind::Filter) return folded;
  return unkept(context, "an aggregate FILTER clause", std::move(*folded));
}

Result<ExprPtr> translate_call(ExprPtr node, const NormalizationContext& context) {
  return translate_function_call(std::move(node), context);
}

// Indexed by action value. Values whose rewrite lives elsewhere keep the node.
constexpr std::array<Executor, 29> kExecutors = {
    propagate_nulls,            // 0
    normalize_snowflake_round,  // 1
    translate_bigquery_function, // 2
    keep,                       // 3
    fold_lower_hex,             // 4
    fold_upper_lower,           // 5
    rewrite_last_day,           // 6
    translate_call,             // 7
    clear_nvl_original_name,    // 8
    current_user_call,          // 9
    escape_control_characters,  // 10
    fold_interval_unit,         // 11
    add_null_ordering_keys,     // 12
    rewrite_filtered_aggregate, // 13
    emulate_str_position_start, // 14
    current_user_node_call,     // 15
    concat_ignoring_nulls,      // 16
    pad_concat_arguments,       // 17
    rewrite_cbrt,               // 18
    min_max_to_greatest_least,  // 19
    expand_nvl2,                // 20
    ifnull_to_coalesce,         // 21
    emulate_is_ascii,           // 22
    translate_str_position,     // 23
    expand_decode,              // 24
    skip_nulls,                 // 25
    tsql_round_function,        // 26
    interval_text_for_target,   // 27
    rounding_to_places,         // 28
};

}  // namespace

Result<ExprPtr> execute_scalar_action(std::uint8_t value, ExprPtr node, const NormalizationContext& context) {
  if (value >= kExecutors.size()) return node;
  return kExecutors[value](std::move(node), context);
}

}  // namespace trelvane::normalization::functions
