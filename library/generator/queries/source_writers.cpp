// FROM sources: tables, samples, joins, VALUES, LATERAL and lateral views.
#include "generator/core/reserved_words.h"

#include <algorithm>
#include <charconv>

#include "core/compound_builders.h"
#include "core/dialect_families.h"
#include "core/kind_set.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "core/tsql_value_calls.h"
#include "generator/queries/clause_writers.h"
#include "generator/queries/query_parts.h"
#include "generator/queries/query_rewrites.h"
#include "generator/core/text_util.h"
#include "generator/core/stored_text.h"
#include "generator/core/writers.h"

namespace trelvane::gen {

using D = DialectType;
using JK = ast::JoinKind;

// Hive's ( BUCKET x OUT OF y [ON col] ).
Status note_sample_loss(Generator& g, std::string_view what);

// The Hive family's sample of one hash bucket; the others' TABLESAMPLE reads no BUCKET.
Status generate_bucket_sample(Generator& g, const ast::Sample& s) {
  if (g.has_target() && !g.target_in(dialects({D::Hive, D::Spark, D::Databricks, D::Generic})))
    if (auto r = note_sample_loss(g, "a table sample by bucket"); !r) return r;
  g.write(" (");
  g.write_keyword("BUCKET");
  g.write_space();
  if (s.bucket_numerator)
    if (auto r = generate_child(g, *s.bucket_numerator); !r) return r;
  g.write_space_keyword("OUT OF");
  g.write_space();
  if (s.bucket_denominator)
    if (auto r = generate_child(g, *s.bucket_denominator); !r) return r;
  if (s.bucket_field) {
    g.write_space_keyword("ON");
    g.write_space();
    if (auto r = generate_child(g, *s.bucket_field); !r) return r;
  }
  g.write(')');
  return {};
}

std::string_view sample_method_word(ast::SampleMethod method) {
  static constexpr std::string_view kWords[] = {"BERNOULLI", "SYSTEM", "BLOCK", "ROW", "", "", "RESERVOIR"};
  return kWords[static_cast<std::size_t>(method)];
}

Status note_sample_loss(Generator& g, std::string_view what) {
  return report_unsupported(g, std::string(what) + " is not supported in " + target_dialect_name(g));
}

namespace {

using M = ast::SampleMethod;

// The dialects that read MySQL's STRAIGHT_JOIN.
constexpr DialectSet kStraightJoinDialects = dialects({D::MySQL, D::TiDB, D::SingleStore});

// Targets whose sample size is a percent only: a count of rows cannot be said there.
constexpr DialectSet kPercentOnlySamples =
    dialects({D::PostgreSQL, D::Trino, D::Presto, D::Athena, D::BigQuery, D::Oracle});
// Targets whose TABLESAMPLE names its method always and takes a bare percent: PERCENT does not
// read there.
constexpr DialectSet kBarePercentSamples = dialects({D::PostgreSQL, D::Redshift, D::Trino, D::Presto, D::Athena});

// Only ClickHouse reads SAMPLE ... OFFSET.
Status write_sample_offset(Generator& g, const ast::Sample& s) {
  if (!s.offset) return {};
  if (!g.target_is(D::ClickHouse)) return note_sample_loss(g, "a table sample's OFFSET");
  g.write_space_keyword("OFFSET");
  g.write_space();
  return generate_child(g, *s.offset);
}

// What a sample's size counts, as its source meant it.
enum class SampleUnit : std::uint8_t { ClickHouseNumber, TeradataNumber, Percent, Rows };

// A size without unit or method word is ClickHouse's bare number only when the clause was
// SAMPLE read there: TABLESAMPLE (10), and Oracle's or Snowflake's SAMPLE (10), are 10
// percent. Their records are alike, so from an unknown source it is ClickHouse's only when
// written for ClickHouse, which keeps that round trip; elsewhere it is the percent.
SampleUnit sample_unit(const Generator& g, const ast::Sample& s) {
  if (s.is_percent) return SampleUnit::Percent;
  // ROWS after the size counts rows; ROW before it is Snowflake's word for BERNOULLI, a percent.
  if (s.unit_after_size || s.method == M::Reservoir) return SampleUnit::Rows;
  if (s.explicit_method) return SampleUnit::Percent;
  // SAMPLE n read in Teradata; T-SQL's TABLESAMPLE (n PERCENT) has the method too, its unit
  // cleared for targets whose size is a bare percent.
  if (s.method == M::Percent) return s.use_sample_keyword ? SampleUnit::TeradataNumber : SampleUnit::Percent;
  const auto source = g.cfg().source_dialect;
  const bool clickhouse = source ? *source == D::ClickHouse : g.target_is(D::ClickHouse);
  return s.use_sample_keyword && clickhouse ? SampleUnit::ClickHouseNumber : SampleUnit::Percent;
}

// The text of a number literal made of digits and at most one point (no exponent).
const std::string* plain_number_text(const ExprPtr& e) {
  if (!e || !is_number_literal(*e)) return nullptr;
  const std::string& text = std::get<ast::Literal::Number>(e->as<ast::Literal>().v).value;
  bool point = false, digit = false;
  for (char c : text) {
    if (c == '.' && !point) point = true;
    else if (c >= '0' && c <= '9') digit = true;
    else return nullptr;
  }
  return digit ? &text : nullptr;
}

// A plain decimal times 10^places, without needless zeros: (0.1, 2) -> 10, (12.50, -2) -> 0.125.
std::string shift_point(std::string_view n, int places) {
  const std::size_t point = std::min(n.find('.'), n.size());
  std::string digits(n.substr(0, point));
  if (point < n.size()) digits.append(n.substr(point + 1));
  const long at = static_cast<long>(point) + places;
  if (at < 0) digits.insert(0, static_cast<std::size_t>(-at), '0');
  const auto whole_end = static_cast<std::size_t>(std::max(at, 0L));
  if (whole_end > digits.size()) digits.append(whole_end - digits.size(), '0');
  std::string whole = digits.substr(0, whole_end);
  std::string fraction = digits.substr(whole_end);
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
  fraction.erase(std::min(fraction.find_last_not_of('0') + 1, fraction.size()));
  if (whole.empty()) whole = "0";
  return fraction.empty() ? whole : whole + "." + fraction;
}

// Above 0 and up to 1, as shift_point writes it.
bool is_ratio(std::string_view plain) { return plain == "1" || plain.starts_with("0."); }

// p / 100 written exactly (10 -> 0.1, 2.5 -> 0.025, 100 -> 1), or none when p is not in (0, 100].
// Teradata reads an integer as a count of rows: its whole table is 1.0.
std::optional<std::string> percent_as_fraction(std::string_view p, bool point_on_whole) {
  std::string fraction = shift_point(p, -2);
  if (!is_ratio(fraction)) return std::nullopt;
  return fraction == "1" && point_on_whole ? "1.0" : fraction;
}

std::optional<std::string> positive_count(std::string_view n) {
  if (n.find('.') != std::string_view::npos) return std::nullopt;
  n.remove_prefix(std::min(n.find_first_not_of('0'), n.size()));
  if (n.empty()) return std::nullopt;
  return std::string(n);
}

Status note_lost_size(Generator& g, const std::string* literal, std::string_view unit) {
  if (!literal) return note_sample_loss(g, "a table sample size in " + std::string(unit) + " that is not a number");
  return note_sample_loss(g, "a table sample of " + *literal + " " + std::string(unit));
}

void open_bare_sample(Generator& g) {
  g.write_space_keyword(g.cfg().table_sample_keyword);
  g.write_space();
}

Status write_bare_size(Generator& g, std::string_view size, const ast::Sample& s) {
  open_bare_sample(g);
  g.write(size);
  return write_sample_offset(g, s);
}

bool is_plain_count(const ExprPtr& e) {
  const std::string* n = plain_number_text(e);
  return n && n->find('.') == std::string::npos;
}

Status write_bare_percent(Generator& g, const ast::Sample& s) {
  const std::string* p = plain_number_text(s.size);
  const auto fraction = p ? percent_as_fraction(*p, g.cfg().bare_sample == BareSample::Fraction) : std::nullopt;
  if (!fraction) return note_lost_size(g, p, "PERCENT");
  return write_bare_size(g, *fraction, s);
}

// Teradata's SAMPLE n is exactly n rows; ClickHouse's reads whole granules, at least about n
// rows, and its SAMPLE 1 is the whole table: written, but noted.
Status write_bare_rows(Generator& g, const ast::Sample& s) {
  const std::string* n = plain_number_text(s.size);
  const auto count = n ? positive_count(*n) : std::nullopt;
  if (!count) return note_lost_size(g, n, "ROWS");
  if (g.cfg().bare_sample == BareSample::Ratio)
    if (auto r = note_sample_loss(g, "a table sample of exactly " + *count + " ROWS (SAMPLE " + *count +
                                         " reads about " + *count + " or more)");
        !r)
      return r;
  return write_bare_size(g, *count, s);
}

// The target's own number: ClickHouse's ratio or count, Teradata's fraction or count (a list
// of them draws several samples, which ClickHouse cannot).
Status write_bare_number(Generator& g, const ast::Sample& s) {
  const bool several = s.size && s.size->kind() == Kind::Tuple;
  if (several && g.cfg().bare_sample == BareSample::Ratio) return note_sample_loss(g, "a table sample of several sizes");
  open_bare_sample(g);
  if (several) {
    if (auto r = generate_list(g, s.size->as<ast::Tuple>().expressions); !r) return r;
  } else if (s.size) {
    if (auto r = generate_child(g, *s.size); !r) return r;
  }
  return write_sample_offset(g, s);
}

// A count's text, also under the cast to a fractional type and the NULLIF(n, 0) that a
// division's operands are given for targets whose / truncates or fails on 0.
const std::string* division_operand(const ExprPtr& e) {
  const ExprPtr* operand = &e;
  if (e && e->kind() == Kind::Cast) {
    operand = &e->as<ast::Cast>().this_;
  } else if (e && e->kind() == Kind::Function && is_call_named(*e, "NULLIF")) {
    const auto& args = e->as<ast::Function>().args;
    const std::string* zero = args.size() == 2 ? plain_number_text(args[1]) : nullptr;
    if (!zero || *zero != "0") return nullptr;
    operand = &args[0];
  }
  return is_plain_count(*operand) ? plain_number_text(*operand) : nullptr;
}

// a / b of two counts as an exact decimal (1/8 -> 0.125); none when it never ends or b is 0.
std::optional<std::string> exact_quotient(std::string_view a, std::string_view b) {
  // Below this, ten times a remainder stays in range.
  constexpr std::uint64_t kLimit = 100'000'000'000'000'000ULL;
  auto read = [](std::string_view t, std::uint64_t& v) {
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    return ec == std::errc{} && end == t.data() + t.size() && v < kLimit;
  };
  std::uint64_t x = 0, y = 0;
  if (!read(a, x) || !read(b, y) || y == 0) return std::nullopt;
  std::string text = std::to_string(x / y) + ".";
  // An ending quotient of a divisor below 10^17 has fewer than 60 decimals.
  int decimals = 0;
  for (std::uint64_t r = x % y; r != 0; r %= y) {
    if (++decimals > 60) return std::nullopt;
    r *= 10;
    text += static_cast<char>('0' + r / y);
  }
  return shift_point(text, 0);
}

// ClickHouse's size as a plain decimal: a number, or a division of two counts that ends.
std::optional<std::string> clickhouse_size_text(const ExprPtr& size) {
  if (const std::string* k = plain_number_text(size)) return shift_point(*k, 0);
  if (!size || size->kind() != Kind::Div) return std::nullopt;
  const auto& op = size->as<ast::BinaryOp>();
  const std::string* a = division_operand(op.left);
  const std::string* b = division_operand(op.right);
  return a && b ? exact_quotient(*a, *b) : std::nullopt;
}

// ClickHouse's number: up to 1 a ratio, a whole number above it a count of at least about so
// many rows; anything else (0, 1.5, a parameter) has no meaning another target can say.
struct ClickHouseSize {
  std::string text;
  bool ratio;
};

std::optional<ClickHouseSize> clickhouse_size(const ExprPtr& size) {
  auto k = clickhouse_size_text(size);
  if (!k || *k == "0") return std::nullopt;
  if (is_ratio(*k)) return ClickHouseSize{std::move(*k), true};
  if (k->find('.') != std::string::npos) return std::nullopt;
  return ClickHouseSize{std::move(*k), false};
}

Status note_lost_clickhouse_size(Generator& g, const ExprPtr& size) {
  if (const auto k = clickhouse_size_text(size)) return note_sample_loss(g, "a table sample of " + *k);
  if (size && size->kind() == Kind::Div) {
    const std::string* a = division_operand(size->as<ast::BinaryOp>().left);
    const std::string* b = division_operand(size->as<ast::BinaryOp>().right);
    if (a && b) return note_sample_loss(g, "a table sample of " + *a + "/" + *b + " as an exact decimal");
  }
  return note_sample_loss(g, "a table sample size that is not a number");
}

// An exact count said for ClickHouse's count, which reads whole granules.
Status note_exact_for_about(Generator& g, const std::string& count) {
  return note_sample_loss(g, "a table sample of at least about " + count + " rows (written as exactly " + count + " rows)");
}

// ClickHouse's number in Teradata: its ratio 1, the whole table, is 1.0 there, where 1 is one
// row; a count is exactly so many rows there, noted. Teradata reads nothing but numbers there.
Status write_ratio_as_fraction(Generator& g, const ast::Sample& s) {
  const auto k = clickhouse_size(s.size);
  if (!k) return note_lost_clickhouse_size(g, s.size);
  if (!k->ratio)
    if (auto r = note_exact_for_about(g, k->text); !r) return r;
  return write_bare_size(g, k->text == "1" ? "1.0" : k->text, s);
}


// A sample of `size` percent or rows; a percent drawn row by row, as BERNOULLI does, where the
// source named no method.
ast::Sample with_unit(const ast::Sample& s, std::string size, bool percent) {
  ast::Sample united = s;
  united.size = make_node(Kind::Literal, ast::Literal{ast::Literal::Number{std::move(size)}});
  united.method = percent ? M::Bernoulli : M::Row;
  united.unit_after_size = true;
  united.is_percent = percent;
  united.explicit_method = false;
  united.method_before_size = false;
  united.suppress_method_output = false;
  return united;
}

using UnitedSample = Result<std::optional<ast::Sample>>;

UnitedSample left_out(Status noted) {
  if (!noted) return std::unexpected(std::move(noted.error()));
  return std::nullopt;
}

UnitedSample clickhouse_number_with_unit(Generator& g, const ast::Sample& s) {
  const auto k = clickhouse_size(s.size);
  if (!k) return left_out(note_lost_clickhouse_size(g, s.size));
  if (k->ratio) return with_unit(s, shift_point(k->text, 2), true);
  if (g.target_in(kPercentOnlySamples))
    return left_out(note_sample_loss(g, "a table sample of at least about " + k->text + " rows"));
  if (auto r = note_exact_for_about(g, k->text); !r) return std::unexpected(std::move(r.error()));
  return with_unit(s, k->text, false);
}

// Teradata's integer is exactly so many rows, its decimal a fraction of the table.
UnitedSample teradata_number_with_unit(Generator& g, const ast::Sample& s) {
  if (s.size && s.size->kind() == Kind::Tuple) return left_out(note_sample_loss(g, "a table sample of several sizes"));
  const std::string* n = plain_number_text(s.size);
  if (!n) return left_out(note_sample_loss(g, "a table sample size that is not a number"));
  if (n->find('.') == std::string::npos) {
    const auto count = positive_count(*n);
    if (!count || g.target_in(kPercentOnlySamples)) return left_out(note_lost_size(g, n, "ROWS"));
    return with_unit(s, *count, false);
  }
  const std::string fraction = shift_point(*n, 0);
  if (!is_ratio(fraction)) return left_out(note_sample_loss(g, "a table sample of " + fraction));
  return with_unit(s, shift_point(fraction, 2), true);
}

}  // namespace

Status generate_sample_spec(Generator& g, const ast::Sample& s) {
  if (s.method == M::Bucket) return generate_bucket_sample(g, s);
  // Hive, Spark and Databricks name no method and always write the unit.
  const bool spark = g.target_in(dialects({D::Hive, D::Spark, D::Databricks}));
  // Their sample of a byte length (100M) is read as a length by them alone, and takes no unit;
  // the generic reader reads 100 and a name.
  const bool byte_length = s.size && s.size->kind() == Kind::Var;
  if (!spark && (g.has_target() || g.cfg().source_dialect) && byte_length)
    if (auto r = note_sample_loss(g, "a table sample of a byte length"); !r) return r;
  const bool method_word = !spark && !s.suppress_method_output &&
                           (g.target_is(D::Snowflake) || s.explicit_method || g.target_in(kBarePercentSamples));
  if (method_word) {
    // A PERCENT sample named as a method is SYSTEM's.
    const std::string_view word = sample_method_word(s.method);
    g.write_space_keyword(!s.explicit_method ? "BERNOULLI" : word.empty() ? "SYSTEM" : word);
  }
  const bool parens = g.cfg().sample_size_in_parentheses;
  g.write(parens ? " (" : " ");
  if (s.size) {
    if (!parens && s.size->kind() == Kind::Tuple) {
      if (auto r = generate_list(g, s.size->as<ast::Tuple>().expressions); !r) return r;
    } else if (auto r = generate_child(g, *s.size); !r) {
      return r;
    }
  }
  bool unit;
  if (spark) unit = !byte_length;
  else if (g.target_is(D::Snowflake)) unit = s.unit_after_size;
  else if (g.target_in(kBarePercentSamples)) unit = s.unit_after_size && !s.is_percent;
  else if (g.target_is(D::Oracle)) unit = false;  // a percent always, without a word
  else unit = s.unit_after_size || s.explicit_method;
  if (unit) {
    // A unit that was written keeps its word: BERNOULLI (10 ROWS) stays ROWS.
    // Without one, only RESERVOIR counts rows: Snowflake's ROW (10) is BERNOULLI's 10 percent.
    const bool percent = s.unit_after_size ? s.is_percent : s.is_percent || s.method != M::Reservoir;
    g.write_space_keyword(percent ? "PERCENT" : "ROWS");
  }
  if (auto r = write_sample_offset(g, s); !r) return r;
  if (parens) g.write(')');
  return {};
}

// ClickHouse and Teradata: SAMPLE with one bare number. A method or seed they cannot say is
// noted and left out; a size they cannot say leaves the whole clause out, noted.
Status generate_bare_sample(Generator& g, const ast::Sample& s) {
  if (s.method == M::Bucket) return note_sample_loss(g, "a table sample by bucket");
  const std::string_view method = sample_method_word(s.method);
  if (s.explicit_method && !method.empty())
    if (auto r = note_sample_loss(g, "the table sample method " + std::string(method)); !r) return r;
  if (s.seed)
    if (auto r = note_sample_loss(g, "a table sample's seed"); !r) return r;
  switch (sample_unit(g, s)) {
    case SampleUnit::Percent: return write_bare_percent(g, s);
    case SampleUnit::Rows: return write_bare_rows(g, s);
    case SampleUnit::TeradataNumber:
      // Teradata's integer is exactly so many rows.
      if (g.cfg().bare_sample == BareSample::Ratio && is_plain_count(s.size)) return write_bare_rows(g, s);
      break;
    case SampleUnit::ClickHouseNumber:
      if (g.cfg().bare_sample == BareSample::Fraction) return write_ratio_as_fraction(g, s);
      break;
  }
  return write_bare_number(g, s);
}

namespace {

constexpr unsigned method_bit(M m) { return 1u << static_cast<unsigned>(m); }

// The sampling methods a target's TABLESAMPLE names. `unnamed`: what its sample without a
// method draws by, if it reads one; `fallback`: the method written in place of one it lacks.
struct SampleMethods {
  DialectSet targets;
  unsigned named;
  std::optional<M> unnamed;
  std::optional<M> fallback;  // none: the sample without a method
};
constexpr SampleMethods kSampleMethods[] = {
    {kBarePercentSamples, method_bit(M::Bernoulli) | method_bit(M::System), std::nullopt, std::nullopt},
    {dialects({D::TSQL, D::Fabric}), method_bit(M::System), M::System, std::nullopt},
    {dialects({D::BigQuery}), method_bit(M::System), std::nullopt, M::System},
    {dialects({D::Snowflake}), method_bit(M::Bernoulli) | method_bit(M::System) | method_bit(M::Block) | method_bit(M::Row),
     M::Bernoulli, std::nullopt},
    {dialects({D::DuckDB}), method_bit(M::Bernoulli) | method_bit(M::System) | method_bit(M::Reservoir), std::nullopt,
     std::nullopt},
    {dialects({D::Oracle}), method_bit(M::Block), M::Bernoulli, std::nullopt},
};
// Targets whose sample takes no seed.
constexpr DialectSet kNoSampleSeeds = dialects({D::Trino, D::Presto, D::Athena, D::BigQuery});

// ROW and BERNOULLI both keep each row by chance; BLOCK and SYSTEM keep each block by chance.
M same_method(M m) {
  switch (m) {
    case M::Row: return M::Bernoulli;
    case M::Bernoulli: return M::Row;
    case M::Block: return M::System;
    case M::System: return M::Block;
    default: return m;
  }
}

}  // namespace

// The method as the target can say it: itself, the same method by another name, the target's
// sample without a method when that draws alike, or (noted) the target's fallback.
Status fit_sample_method(Generator& g, ast::Sample& s) {
  const auto row = std::ranges::find_if(kSampleMethods, [&](const SampleMethods& m) { return g.target_in(m.targets); });
  if (row == std::end(kSampleMethods) || s.method == M::Bucket) return {};
  if (!s.explicit_method || s.method == M::Percent) {
    if (row->fallback) s.method = *row->fallback, s.explicit_method = true;
    return {};
  }
  const M m = s.method;
  // A fixed count of rows is a reservoir's draw, where the target has one: its other methods
  // take a percent only.
  if ((row->named & method_bit(M::Reservoir)) && sample_unit(g, s) == SampleUnit::Rows) {
    s.method = M::Reservoir;
    return {};
  }
  if (row->named & method_bit(m)) return {};
  if (row->named & method_bit(same_method(m))) {
    s.method = same_method(m);
    return {};
  }
  // The unit the method implied is written once the method is gone: RESERVOIR (10) is 10 ROWS.
  if (!s.unit_after_size) s.unit_after_size = true, s.is_percent = m != M::Row && m != M::Reservoir;
  const bool alike = row->unnamed && (*row->unnamed == m || *row->unnamed == same_method(m));
  if (!alike)
    if (auto r = note_sample_loss(g, "the table sample method " + std::string(sample_method_word(m))); !r) return r;
  s.method = row->fallback.value_or(M::Bernoulli);
  s.explicit_method = row->fallback.has_value();
  s.method_before_size = s.explicit_method;
  return {};
}

namespace {

// The sample as the target can say it, its losses noted.
UnitedSample fit_sample_to_target(Generator& g, ast::Sample s) {
  if (s.seed && g.target_in(kNoSampleSeeds)) {
    if (auto r = note_sample_loss(g, "a table sample's seed"); !r) return std::unexpected(std::move(r.error()));
    s.seed = nullptr;
  }
  if (auto r = fit_sample_method(g, s); !r) return std::unexpected(std::move(r.error()));
  return s;
}

}  // namespace

UnitedSample sample_with_unit(Generator& g, const ast::Sample& s) {
  // MySQL and SQLite draw no sample of a table: the clause their readers take is noted.
  if (g.target_in(dialects({D::MySQL, D::SQLite})))
    if (auto noted = note_sample_loss(g, "a table sample"); !noted) return std::unexpected(std::move(noted.error()));
  UnitedSample united = s;
  switch (sample_unit(g, s)) {
    case SampleUnit::ClickHouseNumber: united = clickhouse_number_with_unit(g, s); break;
    case SampleUnit::TeradataNumber: united = teradata_number_with_unit(g, s); break;
    case SampleUnit::Rows:
      if (g.target_in(kPercentOnlySamples)) return left_out(note_lost_size(g, plain_number_text(s.size), "ROWS"));
      break;
    case SampleUnit::Percent: break;
  }
  return united && *united ? fit_sample_to_target(g, std::move(**united)) : united;
}

Status generate_table_sample_clause(Generator& g, const ast::TableRef& t) {
  if (!t.table_sample) return {};
  return write_table_sample(g, *t.table_sample, [&](const ast::Sample& s) -> Status {
    g.write_space_keyword(s.is_using_sample ? "USING SAMPLE" : std::string_view(g.cfg().table_sample_keyword));
    if (auto r = generate_sample_spec(g, s); !r) return r;
    if (s.seed) {
      g.write_space_keyword(g.cfg().sample_seed_keyword);
      g.write(" (");
      if (auto r = generate_child(g, *s.seed); !r) return r;
      g.write(')');
    }
    return {};
  });
}

namespace {

bool any_indexed_by_hint(const std::vector<ExprPtr>& hints) {
  for (const ExprPtr& h : hints) {
    if (!h || h->kind() != Kind::Identifier) continue;
    const std::string& name = h->as<ast::Identifier>().name;
    if (name.starts_with("INDEXED BY") || name == "NOT INDEXED") return true;
  }
  return false;
}

// SQLite's INDEXED BY and MySQL's index hints follow the table's alias, where their readers
// look for them.
bool hints_follow_alias(const Generator& g, const std::vector<ExprPtr>& hints) {
  if (g.target_is(D::SQLite) && any_indexed_by_hint(hints)) return true;
  return std::ranges::any_of(hints, [](const ExprPtr& h) { return h && h->kind() == Kind::IndexTableHint; });
}

Status write_hints(Generator& g, const std::vector<ExprPtr>& hints) {
  for (const ExprPtr& h : hints) {
    g.write_space();
    if (h)
      if (auto s = generate_child(g, *h); !s) return s;
  }
  return {};
}

Status write_version(Generator& g, const ast::Version& v) {
  auto write_this = [&]() -> Status {
    if (!v.this_) return {};
    if (v.this_->kind() == Kind::Identifier) {
      return write_stored_keyword(g, v.this_->as<ast::Identifier>().name, "time travel kind");
    }
    return generate_child(g, *v.this_);
  };
  if (g.target_is(D::Dremio)) {
    g.write_keyword("AT");
    const bool snapshot = v.this_ && v.this_->kind() == Kind::Identifier &&
                          ascii_iequals(v.this_->as<ast::Identifier>().name, "version");
    g.write_space_keyword(snapshot ? "SNAPSHOT" : "TIMESTAMP");
  } else {
    if (!g.target_in(dialects({D::Hive, D::Spark, D::Databricks}))) {
      g.write_keyword("FOR");
      g.write_space();
    }
    if (auto s = write_this(); !s) return s;
    g.write_space();
    if (auto s = write_stored_keyword(g, v.kind, "time travel kind"); !s) return s;
  }
  if (v.expression) {
    g.write_space();
    return generate_child(g, *v.expression);
  }
  return {};
}

Status write_changes(Generator& g, const ast::Changes& c) {
  g.write_keyword("CHANGES");
  g.write(" (");
  g.write_keyword("INFORMATION");
  g.write(" => ");
  if (c.information)
    if (auto s = generate_child(g, *c.information); !s) return s;
  g.write(')');
  for (const ExprPtr* e : {&c.at_before, &c.end}) {
    if (!*e) continue;
    g.write_space();
    if (auto s = generate_child(g, **e); !s) return s;
  }
  return {};
}

bool table_alias_takes_as(const Generator& g, const ast::TableRef& t) {
  constexpr DialectSet kAsTargets =
      dialects({D::Generic, D::PostgreSQL, D::MySQL, D::BigQuery, D::Snowflake, D::DuckDB, D::SQLite, D::Hive,
                D::Spark, D::Trino, D::Presto, D::Redshift, D::TSQL, D::Fabric, D::Drill});
  if (g.target_is(D::Oracle)) return false;
  return t.name.name.starts_with('@') || t.alias_explicit_as || !g.has_target() || g.target_in(kAsTargets);
}

// An alias named like a word that opens a clause or an expression (t CASE) would read as that
// word: it takes quotes. Without AS before it, any keyword (Oracle's t END, t FIRST) would.
Status write_table_alias_name(Generator& g, const ast::Identifier& alias, bool after_as) {
  const std::optional<DialectType> target = g.cfg().target_dialect;
  const bool keyword = !alias.quoted && (after_as ? reads_as_keyword_not_name(target, alias.name) ||
                                                         reads_as_clause_word(target, alias.name)
                                                  : reads_as_any_keyword(target, alias.name));
  return generate_name(g, keyword ? quoted_as_bare(g, alias) : alias);
}

// A table of MySQL or SQLite is named by its database at most: a catalog before that is left out.
constexpr DialectSet kNoCatalogNames = dialects({D::MySQL, D::SingleStore, D::TiDB, D::SQLite});

// Unquoted DUAL is the one-row table where the source has it too; quoted, it would name a table
// of that name.
bool writes_bare_dual(const Generator& g, const ast::TableRef& t) {
  const auto source = g.cfg().source_dialect;
  const auto target = g.cfg().target_dialect;
  return target && kDualTableDialects.contains(*target) && (!source || kDualTableDialects.contains(*source)) &&
         !t.catalog && !t.schema && !t.identifier_func && !t.name.quoted && ascii_uppercase(t.name.name) == "DUAL";
}

}  // namespace

Status generate_table(Generator& g, const ast::TableRef& t) {
  write_leading_comments(g, t.leading_comments);
  // ONLY leaves out the tables that inherit from this one; elsewhere no table inherits.
  if (t.only && (!g.has_target() || g.target_in(dialects({D::PostgreSQL, D::Oracle})))) {
    g.write_keyword("ONLY");
    g.write_space();
  }
  // A part named like a word that opens a clause or an expression (FROM join, qualify.t) would
  // read as that word: it takes quotes, as an alias does.
  const auto write_part = [&](const ast::Identifier& part, bool before_dot) {
    const bool keyword = !part.quoted && reads_as_clause_word(g.cfg().target_dialect, part.name, before_dot);
    return generate_name(g, keyword ? quoted_as_bare(g, part) : part);
  };
  auto write_qualified = [&]() -> Status {
    if (t.catalog && t.schema && g.target_in(kNoCatalogNames)) {
      if (auto s = report_unsupported(g, "a table named with its catalog is not supported in " + target_dialect_name(g)); !s)
        return s;
    } else if (t.catalog) {
      if (auto s = write_part(*t.catalog, true); !s) return s;
      g.write('.');
    }
    if (t.schema) {
      if (auto s = write_part(*t.schema, true); !s) return s;
      g.write('.');
    }
    if (writes_bare_dual(g, t)) {
      g.write(t.name.name);
      return {};
    }
    return write_part(t.name, false);
  };
  if (!t.identifier_func && t.name.name.empty() && !t.name.quoted)
    return std::unexpected(SqlError::generate("a table without a name cannot be written"));
  if (t.identifier_func) {
    if (auto s = generate_child(g, *t.identifier_func); !s) return s;
    if (!t.name.name.empty()) {
      g.write('.');
      if (auto s = write_qualified(); !s) return s;
    }
  } else if (auto s = write_qualified(); !s) {
    return s;
  }
  if (t.changes) {
    g.write_space();
    if (auto s = write_changes(g, *t.changes); !s) return s;
  }
  if (!t.partitions.empty()) {
    g.write_space_keyword("PARTITION");
    g.write('(');
    if (auto s = generate_identifier_list(g, t.partitions); !s) return s;
    g.write(')');
  }
  if (t.when && !t.changes && !g.target_is(D::DuckDB)) {
    g.write_space();
    if (auto s = generate_historical_data(g, *t.when); !s) return s;
  }
  if (t.system_time && !g.target_is(D::BigQuery)) {
    g.write_space();
    if (auto s = write_stored_text(g, *t.system_time, "FOR SYSTEM_TIME"); !s) return s;
  }
  if (t.version) {
    g.write_space();
    if (auto s = write_version(g, *t.version); !s) return s;
  }
  if (g.cfg().table_sample_before_alias)
    if (auto s = generate_table_sample_clause(g, t); !s) return s;
  const bool late_hints = hints_follow_alias(g, t.hints);
  if (!late_hints)
    if (auto s = write_hints(g, t.hints); !s) return s;
  if (t.alias) {
    g.write_space();
    const bool after_as = table_alias_takes_as(g, t);
    if (after_as) {
      g.write_keyword("AS");
      g.write_space();
    }
    if (auto s = write_table_alias_name(g, *t.alias, after_as); !s) return s;
    if (g.cfg().supports_table_alias_columns) {
      if (auto s = generate_column_alias_list(g, t.column_aliases); !s) return s;
    } else if (!t.column_aliases.empty()) {
      // Left out, the names the columns are known by are lost and references to them break.
      if (auto s = report_unsupported(g, "column aliases of a table are not supported in " + target_dialect_name(g)); !s)
        return s;
    }
  }
  if (t.system_time && g.target_is(D::BigQuery)) {
    g.write_space();
    if (auto s = write_stored_text(g, *t.system_time, "FOR SYSTEM_TIME"); !s) return s;
  }
  if (t.when && !t.changes && g.target_is(D::DuckDB)) {
    g.write_space();
    if (auto s = generate_historical_data(g, *t.when); !s) return s;
  }
  // ClickHouse reads FINAL before SAMPLE only.
  if (t.final_ && g.target_is(D::ClickHouse)) g.write_space_keyword("FINAL");
  if (!g.cfg().table_sample_before_alias)
    if (auto s = generate_table_sample_clause(g, t); !s) return s;
  if (late_hints)
    if (auto s = write_hints(g, t.hints); !s) return s;
  write_trailing_comments(g, t.trailing_comments);
  return {};
}

Status generate_values(Generator& g, const ast::Values& v) {
  g.write_keyword("VALUES");
  for (std::size_t i = 0; i < v.expressions.size(); ++i) {
    if (i > 0) g.write(',');
    g.write(" (");
    if (auto s = generate_list(g, v.expressions[i].expressions); !s) return s;
    g.write(')');
  }
  if (v.alias) {
    g.write_space_keyword("AS");
    g.write_space();
    if (auto s = generate_identifier(g, *v.alias); !s) return s;
    if (auto s = generate_column_alias_list(g, v.column_aliases); !s) return s;
  }
  return {};
}

// The targets that read a name after a VALUES statement, as Spark's inline table.
constexpr DialectSet kNamedValuesStatements = dialects({D::Spark, D::Databricks, D::Generic});

Status generate_values_statement(Generator& g, const ast::Values& v) {
  if (!v.alias || g.target_in(kNamedValuesStatements) || !g.has_target() || !g.cfg().source_dialect)
    return generate_values(g, v);
  ast::Values rows = v;
  rows.alias.reset();
  rows.column_aliases.clear();
  g.write_keyword("SELECT");
  g.write(" * ");
  g.write_keyword("FROM");
  g.write(" (");
  if (auto s = generate_values(g, rows); !s) return s;
  g.write(")");
  g.write_space_keyword("AS");
  g.write_space();
  if (auto s = generate_identifier(g, *v.alias); !s) return s;
  return generate_column_alias_list(g, v.column_aliases);
}

// The PostgreSQL family reads parentheses in FROM only around a join or a query: a table in
// them, FROM (t), is that table there, with the alias outside the parentheses its own.
constexpr DialectSet kBareTablesOnly = kPostgresGrammarTargets;

// The table of `source` in parentheses, its comments and alias with it, where `source` is one
// such; a table named on both sides of the parentheses keeps them.
std::optional<ExprPtr> table_out_of_parentheses(const Expression& source) {
  const ast::Alias* outer = source.kind() == Kind::Alias ? &source.as<ast::Alias>() : nullptr;
  const Expression* e = outer ? outer->this_.get() : &source;
  if (!e || e->kind() != Kind::Paren) return std::nullopt;
  std::vector<std::string> comments;
  while (e && e->kind() == Kind::Paren) {
    const auto& p = e->as<ast::Paren>();
    comments.insert(comments.begin(), p.trailing_comments.begin(), p.trailing_comments.end());
    e = p.this_.get();
  }
  if (!e || e->kind() != Kind::Table) return std::nullopt;
  ast::TableRef table = e->as<ast::TableRef>();
  if (outer && table.alias) return std::nullopt;
  if (outer) {
    table.alias = outer->alias;
    table.alias_explicit_as = outer->alias_explicit_as;
    table.column_aliases = outer->column_aliases;
    comments.insert(comments.end(), outer->trailing_comments.begin(), outer->trailing_comments.end());
  }
  for (std::string& c : comments) table.trailing_comments.push_back(std::move(c));
  return ast::make_node(Kind::Table, std::move(table));
}

Status generate_source(Generator& g, const Expression& source) {
  const Expression* read = source.kind() == Kind::Alias ? source.as<ast::Alias>().this_.get() : &source;
  // A query over Snowflake's stage reads its files' columns as $1, $2, ...: no other engine reads
  // a stage (T-SQL's @t read so is its table variable).
  if (read && read->kind() == Kind::StageReference && g.cfg().source_dialect == D::Snowflake && g.has_target() &&
      !g.target_in(dialects({D::Snowflake, D::Generic})))
    if (auto s = report_unsupported(g, "reading a Snowflake stage (FROM @stage) is not supported in " + target_dialect_name(g)); !s)
      return s;
  if (g.target_in(kBareTablesOnly))
    if (auto table = table_out_of_parentheses(source)) return generate_source(g, **table);
  // MySQL reads rows from no call but JSON_TABLE, which has its own kind.
  const Expression& value = source.kind() == Kind::Alias && source.as<ast::Alias>().this_ ? *source.as<ast::Alias>().this_ : source;
  // Said once for a statement, and not again after CROSS APPLY of one.
  constexpr std::string_view kNote = "a table function is not supported in ";
  const auto said = [&](const std::string& message) { return message.find("table function") != std::string::npos; };
  if (value.kind() == Kind::Function && g.target_in(dialects({D::MySQL, D::TiDB})) &&
      std::ranges::none_of(g.unsupported_messages, said))
    if (auto s = report_unsupported(g, std::string(kNote) + target_dialect_name(g)); !s) return s;
  const ast::Alias* outer = g.source_alias;
  g.source_alias = source.kind() == Kind::Alias ? &source.as<ast::Alias>() : nullptr;
  Status s = generate_child(g, source);
  g.source_alias = outer;
  return s;
}

Status note_lateral_source(Generator& g) {
  constexpr std::string_view kNote = "LATERAL subqueries and APPLY joins are not supported in this target";
  // Said once for a statement, however many sources it has.
  if (g.cfg().lateral_sources || std::ranges::find(g.unsupported_messages, kNote) != g.unsupported_messages.end())
    return {};
  return report_unsupported(g, kNote);
}

namespace {

// What a reader takes as a source: names, variables, queries, VALUES, joins, calls of
// table-valued functions and the row-making forms of dialects, which other rules note where
// the target lacks them.
constexpr KindSet kSourceKinds{
    Kind::Table,         Kind::Subquery,       Kind::Function,       Kind::Anonymous,    Kind::UserDefinedFunction,
    Kind::Values,        Kind::JoinedTable,    Kind::Pivot,          Kind::Unpivot,      Kind::UnpivotColumns,
    Kind::TableSample,   Kind::Lateral,        Kind::LateralView,    Kind::Unnest,       Kind::Explode,
    Kind::ExplodeOuter,  Kind::Parameter,      Kind::Placeholder,    Kind::Var,          Kind::Column,
    Kind::Identifier,    Kind::Dot,            Kind::MethodCall,     Kind::OpenJSON,     Kind::JSONTable,
    Kind::XMLTable,      Kind::TableFromRows,  Kind::RowsFrom,       Kind::Generate,     Kind::GenerateSeries,
    Kind::ExplodingGenerateSeries, Kind::GenerateDateArray, Kind::GenerateTimestampArray, Kind::ReadCSV,
    Kind::ReadParquet,   Kind::Select,         Kind::Union,          Kind::Intersect,    Kind::Except,
    Kind::Raw,           Kind::Command,        Kind::StageReference, Kind::MatchRecognize, Kind::Predict,
    Kind::GapFill,       Kind::FeaturesAtTime, Kind::VectorSearch,   Kind::MLForecast,   Kind::MLTranslate,
    Kind::GenerateEmbedding, Kind::Changes,    Kind::HistoricalData, Kind::SemanticView, Kind::Stream,
    Kind::Hierarchy,     Kind::Version,        Kind::TableAlias,
};

// The words that open a value form of their own, which no reader takes as a table function's name.
constexpr std::string_view kValueFormWords[] = {"ARRAY", "CASE", "CAST", "EXISTS", "EXTRACT", "INTERVAL",
                                                "NOT", "SAFE_CAST", "TRY_CAST"};

// Whether a call written as `text` is one plain call, name(...) and nothing after it but its
// alias: a writer's rule may write a call as an operator or a form of its own (x + INTERVAL ...).
bool written_as_plain_call(const Generator& g, std::string_view text) {
  while (!text.empty() && (text.front() == '(' || text.front() == ' ')) text.remove_prefix(1);
  const std::size_t open = text.find('(');
  if (open == std::string_view::npos || open == 0) return false;
  const std::string_view name = text.substr(0, open);
  if (!is_plain_dotted_name(name) && !is_one_quoted_name(name)) return false;
  if (std::ranges::any_of(kValueFormWords, [&](std::string_view word) { return ascii_iequals(word, name); })) return false;
  if (g.target_in(dialects({D::TSQL, D::Fabric})) && is_tsql_date_part_call(name)) return false;
  // The call closes at its own parenthesis, outside quoted runs; an operator after it makes a value.
  std::size_t depth = 0, i = open;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\'' || c == '"' || c == '`') {
      const std::size_t close = text.find(c, i + 1);
      if (close == std::string_view::npos) return false;
      i = close;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')' && --depth == 0) {
      break;
    }
  }
  std::string_view rest = i < text.size() ? text.substr(i + 1) : std::string_view{};
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\n')) rest.remove_prefix(1);
  constexpr std::string_view kOperatorBytes = "+-*/%|&^<>=!~?:";
  return rest.empty() || rest.front() == ')' || rest.starts_with("/*") || rest.starts_with("--") ||
         kOperatorBytes.find(rest.front()) == std::string_view::npos;
}

}  // namespace

Status note_value_as_table_source(Generator& g, const Expression& source, std::size_t written_at) {
  if (!g.has_target()) return {};
  const Expression* e = &source;
  // Through aliases and parentheses, and the subquery that holds an expression, ((a = b) = c).
  for (;;) {
    if (e->kind() == Kind::Alias && e->as<ast::Alias>().this_) e = e->as<ast::Alias>().this_.get();
    else if (e->kind() == Kind::Paren && e->as<ast::Paren>().this_) e = e->as<ast::Paren>().this_.get();
    else if (e->kind() == Kind::Subquery && holds_parenthesized_expression(e->as<ast::Subquery>())) e = e->as<ast::Subquery>().this_.get();
    else break;
  }
  // A call is judged by what was written, which the writer's rules may have made a value.
  const bool value_call = e->kind() == Kind::Function &&
                          !written_as_plain_call(g, std::string_view(g.output).substr(std::min(written_at, g.output.size())));
  if (kSourceKinds.contains(e->kind()) && !value_call) return {};
  return report_unsupported(g, "a value as a table source is not supported in " + target_dialect_name(g));
}

namespace {

bool is_apply_join(JK kind) { return kind == JK::CrossApply || kind == JK::OuterApply; }

// CROSS APPLY is an inner lateral join, OUTER APPLY a left one that keeps every row before it.
// T-SQL, Fabric and Oracle have APPLY; elsewhere it is CROSS JOIN LATERAL, or LEFT JOIN LATERAL
// with ON TRUE, which a left join needs. A table reads nothing before it: a plain join, as
// LATERAL stands only before a subquery or a call.
constexpr DialectSet kApplyTargets = dialects({D::TSQL, D::Fabric, D::Oracle});
// The targets whose LATERAL takes a subquery, and those whose LATERAL takes a call as well.
constexpr DialectSet kLateralSubqueryTargets =
    dialects({D::PostgreSQL, D::CockroachDB, D::Materialize, D::RisingWave, D::DuckDB, D::Snowflake, D::Spark,
              D::Databricks, D::MySQL, D::Trino, D::Presto, D::Athena, D::Dune});
constexpr DialectSet kLateralCallTargets = dialects(
    {D::PostgreSQL, D::CockroachDB, D::Materialize, D::RisingWave, D::DuckDB, D::Spark, D::Databricks});

enum class ApplySource : std::uint8_t { Table, Subquery, Call, Lateral };

ApplySource apply_source(const Expression* source) {
  while (source && source->kind() == Kind::Alias) source = source->as<ast::Alias>().this_.get();
  if (!source) return ApplySource::Table;
  switch (source->kind()) {
    case Kind::Table: case Kind::JoinedTable: case Kind::Paren: return ApplySource::Table;
    // A source that writes LATERAL itself.
    case Kind::Subquery: return source->as<ast::Subquery>().lateral ? ApplySource::Lateral : ApplySource::Subquery;
    case Kind::Lateral: return ApplySource::Lateral;
    default: return ApplySource::Call;
  }
}

bool keeps_apply(const Generator& g) { return !g.has_target() || g.target_in(kApplyTargets); }

// The APPLY join is written with LATERAL before its source.
bool apply_writes_lateral(const Generator& g, const ast::Join& j) {
  const ApplySource source = apply_source(j.this_.get());
  return !keeps_apply(g) && (source == ApplySource::Subquery || source == ApplySource::Call);
}

// An APPLY the target's LATERAL cannot take: none at all, or not of this source.
Status note_apply_join(Generator& g, const ast::Join& j) {
  if (!apply_writes_lateral(g, j)) return {};
  if (!g.cfg().lateral_sources) return note_lateral_source(g);
  const bool call = apply_source(j.this_.get()) == ApplySource::Call;
  if (g.target_in(call ? kLateralCallTargets : kLateralSubqueryTargets)) return {};
  return report_unsupported(g, std::string(j.kind == JK::OuterApply ? "OUTER APPLY" : "CROSS APPLY") +
                                   (call ? " of a table function" : " of a subquery") + " is not supported in " +
                                   target_dialect_name(g));
}

void write_apply_keywords(Generator& g, const ast::Join& j) {
  const bool outer = j.kind == JK::OuterApply;
  if (keeps_apply(g)) return g.write_keyword(outer ? "OUTER APPLY" : "CROSS APPLY");
  g.write_keyword(outer ? "LEFT JOIN" : "CROSS JOIN");
  if (apply_writes_lateral(g, j)) g.write_space_keyword("LATERAL");
}

// The ON TRUE a left join written for OUTER APPLY needs.
bool apply_on_true(const Generator& g, const ast::Join& j) { return j.kind == JK::OuterApply && !j.on && !keeps_apply(g); }

}  // namespace

Status generate_lateral(Generator& g, const ast::Lateral& l) {
  if (l.view) {
    g.write_keyword("LATERAL VIEW");
    if (l.outer) g.write_space_keyword("OUTER");
    g.write_space();
    if (l.this_)
      if (auto s = generate_child(g, *l.this_); !s) return s;
    if (l.alias) {
      g.write_space();
      return write_stored_name(g, *l.alias);
    }
    return {};
  }
  if (auto s = note_lateral_source(g); !s) return s;
  g.write_keyword("LATERAL");
  g.write_space();
  if (l.this_)
    if (auto s = generate_child(g, *l.this_); !s) return s;
  // LATERAL UNNEST(a) WITH ORDINALITY: the reader marks both, and the UNNEST writes it.
  const bool unnest_writes_it = l.this_ && l.this_->kind() == Kind::Unnest && l.this_->as<ast::UnnestFunc>().with_ordinality;
  if (l.ordinality && !unnest_writes_it) g.write_space_keyword("WITH ORDINALITY");
  if (l.alias) {
    g.write_space_keyword("AS");
    g.write_space();
    if (auto s = write_stored_name(g, *l.alias); !s) return s;
    if (!l.column_aliases.empty()) {
      g.write('(');
      for (std::size_t i = 0; i < l.column_aliases.size(); ++i) {
        if (i > 0) g.write(", ");
        if (auto s = write_stored_name(g, l.column_aliases[i]); !s) return s;
      }
      g.write(')');
    }
  }
  return {};
}

namespace {

constexpr DialectSet kLateralJoinTargets =
    dialects({D::PostgreSQL, D::Snowflake, D::DuckDB, D::Trino, D::Presto, D::TSQL, D::Athena});
// The targets that read Hive's LATERAL VIEW as it is written.
constexpr DialectSet kLateralViewTargets = dialects({D::Hive, D::Spark, D::Databricks, D::Doris, D::Generic});
constexpr DialectSet kUnnestTargets = dialects({D::DuckDB, D::Trino, D::Presto, D::Athena});
// PostgreSQL's UNNEST is a function of its own name; only POSEXPLODE needs its ordinality.
constexpr DialectSet kPositionUnnestTargets = dialects({D::DuckDB, D::Trino, D::Presto, D::Athena, D::PostgreSQL});

enum class GeneratorMode : std::uint8_t { None, Plain, Position, Inline };

// A table-generating call: its arguments and how its rows are shaped.
struct GeneratingCall {
  std::vector<const ExprPtr*> args;
  GeneratorMode mode = GeneratorMode::None;
};

GeneratingCall recognise_generating_call(const Expression& e) {
  GeneratingCall call;
  if (e.kind() == Kind::Explode) {
    call.args.push_back(&e.as<ast::UnaryFunc>().this_);
    call.mode = GeneratorMode::Plain;
  } else if (e.kind() == Kind::Unnest) {
    const auto& u = e.as<ast::UnnestFunc>();
    call.args.push_back(&u.this_);
    for (const ExprPtr& x : u.expressions) call.args.push_back(&x);
    call.mode = GeneratorMode::Plain;
  } else if (e.kind() == Kind::Function) {
    const auto& f = e.as<ast::Function>();
    const std::string_view n = f.name;
    if (ascii_iequals(n, "explode") || ascii_iequals(n, "explode_outer")) call.mode = GeneratorMode::Plain;
    else if (ascii_iequals(n, "posexplode") || ascii_iequals(n, "posexplode_outer")) call.mode = GeneratorMode::Position;
    else if (ascii_iequals(n, "inline")) call.mode = GeneratorMode::Inline;
    if (call.mode != GeneratorMode::None)
      for (const ExprPtr& x : f.args) call.args.push_back(&x);
  }
  return call;
}

// ARRAY(...) calls become bracketed constructors where UNNEST wants a literal array.
ExprPtr unnest_argument(const Generator& g, const ExprPtr& arg) {
  if (!arg || arg->kind() != Kind::Function) return arg;
  const auto& f = arg->as<ast::Function>();
  if (!ascii_iequals(f.name, "array")) return arg;
  const bool rewrite = g.target_is(D::DuckDB) ? f.args.size() == 1 : !f.args.empty();
  if (!rewrite) return arg;
  ast::ArrayConstructor a;
  a.expressions = f.args;
  a.bracket_notation = true;
  return ast::make_node(Kind::ArrayFunc, std::move(a));
}

Status write_unnest_arguments(Generator& g, const std::vector<ExprPtr>& args) {
  g.write_keyword("UNNEST");
  g.write('(');
  if (auto s = generate_list(g, args); !s) return s;
  g.write(')');
  return {};
}

// " AS alias(columns)", " AS <fallback>(columns)" without a table alias, else nothing.
Status write_lateral_alias(Generator& g, const ast::LateralView& v, std::string_view fallback) {
  if (v.table_alias) {
    g.write_space_keyword("AS");
    g.write_space();
    if (auto s = generate_identifier(g, *v.table_alias); !s) return s;
    return generate_column_alias_list(g, v.column_aliases);
  }
  if (v.column_aliases.empty()) return {};
  g.write_space_keyword("AS");
  g.write_space();
  if (auto s = generate_identifier(g, ast::Identifier{std::string(fallback), false, {}, {}}); !s) return s;
  return generate_column_alias_list(g, v.column_aliases);
}

Status write_hive_lateral_view(Generator& g, const ast::LateralView& v) {
  if (g.has_target() && !g.target_in(kLateralViewTargets))
    if (auto s = report_unsupported(g, "LATERAL VIEW is not supported in " + target_dialect_name(g)); !s) return s;
  g.write_keyword("LATERAL VIEW");
  if (v.outer) g.write_space_keyword("OUTER");
  g.write_separator();
  if (v.this_)
    if (auto s = generate_child(g, *v.this_); !s) return s;
  if (v.table_alias) {
    g.write_space();
    if (auto s = generate_identifier(g, *v.table_alias); !s) return s;
  }
  if (!v.column_aliases.empty()) {
    g.write_space_keyword("AS");
    g.write_space();
    if (auto s = generate_listed_names(g, v.column_aliases); !s) return s;
  }
  return {};
}

// "LATERAL (" after CROSS JOIN; "(" after LEFT JOIN LATERAL, which already says LATERAL.
void open_lateral_subquery(Generator& g, const ast::LateralView& v) {
  if (!v.outer) {
    g.write_keyword("LATERAL");
    g.write_space();
  }
  g.write('(');
}

ast::Identifier plain_name(std::string text) { return ast::Identifier{std::move(text), false, {}, {}}; }

// POSEXPLODE: UNNEST WITH ORDINALITY counts from 1, the Hive position from 0. The derived table
// takes the view's name, so its columns are named through it; PostgreSQL names every one.
Status write_position_unnest(Generator& g, const ast::LateralView& v, const std::vector<ExprPtr>& args,
                             std::size_t view_position) {
  const ast::Identifier position = v.column_aliases.empty() ? plain_name("pos") : v.column_aliases.front();
  std::vector<ast::Identifier> values;
  if (v.column_aliases.size() >= 2) values.assign(v.column_aliases.begin() + 1, v.column_aliases.end());
  else values.push_back(plain_name("col"));
  open_lateral_subquery(g, v);
  g.write_keyword("SELECT");
  g.write_space();
  if (auto s = generate_identifier(g, position); !s) return s;
  g.write(" - 1 ");
  g.write_keyword("AS");
  g.write_space();
  if (auto s = generate_identifier(g, position); !s) return s;
  for (const ast::Identifier& value : values) {
    g.write(", ");
    if (auto s = generate_identifier(g, value); !s) return s;
  }
  g.write_space_keyword("FROM");
  g.write_space();
  if (auto s = write_unnest_arguments(g, args); !s) return s;
  g.write_space_keyword("WITH ORDINALITY");
  g.write_space_keyword("AS");
  g.write_space();
  if (auto s = generate_identifier(g, v.table_alias ? *v.table_alias : plain_name("t")); !s) return s;
  g.write('(');
  if (auto s = generate_identifier_list(g, values); !s) return s;
  g.write(", ");
  if (auto s = generate_identifier(g, position); !s) return s;
  g.write("))");
  if (!v.table_alias && !g.target_is(D::PostgreSQL)) return {};
  g.write_space_keyword("AS");
  g.write_space();
  return generate_identifier(g, v.table_alias ? *v.table_alias : plain_name("_u_" + std::to_string(view_position)));
}

// INLINE on DuckDB: the struct fields become columns through UNNEST's max_depth.
Status write_inline_unnest(Generator& g, const ast::LateralView& v, const std::vector<ExprPtr>& args,
                           std::size_t position) {
  open_lateral_subquery(g, v);
  g.write_keyword("SELECT");
  g.write_space();
  g.write_keyword("UNNEST");
  g.write('(');
  if (auto s = generate_list(g, args); !s) return s;
  g.write(", ");
  g.write_keyword("max_depth");
  g.write(" => 2))");
  return write_lateral_alias(g, v, "_u_" + std::to_string(position));
}

Status write_lateral_join_body(Generator& g, const ast::LateralView& v, std::size_t position) {
  const GeneratingCall call = v.this_ ? recognise_generating_call(*v.this_) : GeneratingCall{};
  if (g.target_in(kPositionUnnestTargets) && call.mode == GeneratorMode::Position && !call.args.empty()) {
    std::vector<ExprPtr> args;
    for (const ExprPtr* a : call.args) args.push_back(unnest_argument(g, *a));
    return write_position_unnest(g, v, args, position);
  }
  if (g.target_in(kUnnestTargets) && !call.args.empty()) {
    std::vector<ExprPtr> args;
    for (const ExprPtr* a : call.args) args.push_back(unnest_argument(g, *a));
    if (call.mode == GeneratorMode::Inline && g.target_is(D::DuckDB)) return write_inline_unnest(g, v, args, position);
    if (auto s = write_unnest_arguments(g, args); !s) return s;
    return write_lateral_alias(g, v, "t");
  }
  if (!v.outer) {
    g.write_keyword("LATERAL");
    g.write_space();
  }
  if (v.this_)
    if (auto s = generate_child(g, *v.this_); !s) return s;
  return write_lateral_alias(g, v, "t");
}

}  // namespace

Status generate_version(Generator& g, const ast::Version& v) { return write_version(g, v); }
Status generate_changes(Generator& g, const ast::Changes& c) { return write_changes(g, c); }

Status generate_lateral_source(Generator& g, const ast::LateralView& v, std::size_t position) {
  // POSEXPLODE_OUTER keeps a row for an empty array as OUTER does.
  if (g.target_in(kLateralJoinTargets) && !v.outer && v.this_ && is_function_named(*v.this_, "POSEXPLODE_OUTER")) {
    ast::LateralView outer = v;
    outer.outer = true;
    return generate_lateral_source(g, outer, position);
  }
  g.write_separator();
  // T-SQL has neither Hive's form nor LATERAL, and its OPENJSON gives an array's keys, values and
  // types as rows.
  if (g.has_target() && (g.target_is(D::TSQL) || !g.target_in(kLateralJoinTargets | kLateralViewTargets)))
    if (auto s = report_unsupported(g, "LATERAL VIEW is not supported in " + target_dialect_name(g)); !s) return s;
  if (!g.target_in(kLateralJoinTargets)) return write_hive_lateral_view(g, v);
  g.write_keyword(v.outer ? "LEFT JOIN LATERAL" : "CROSS JOIN");
  g.write_space();
  if (auto s = write_lateral_join_body(g, v, position); !s) return s;
  if (v.outer) g.write_space_keyword("ON TRUE");
  return {};
}

Status generate_joined_table(Generator& g, const ast::JoinedTable& j) {
  g.write('(');
  if (j.left)
    if (auto s = generate_child(g, *j.left); !s) return s;
  // Through the one writer of join lists: a deferred condition (b LEFT JOIN c FULL JOIN d ON x
  // ON y) follows the joins nested in it.
  if (auto s = generate_joins(g, j.joins); !s) return s;
  for (std::size_t i = 0; i < j.lateral_views.size(); ++i)
    if (auto s = generate_lateral_source(g, j.lateral_views[i], i); !s) return s;
  g.write(')');
  if (j.alias) {
    g.write_space_keyword("AS");
    g.write_space();
    return generate_identifier(g, *j.alias);
  }
  return {};
}

// ---- Joins ----

namespace {

struct ClickHouseJoinWords {
  std::string_view strictness;
  bool global = false;
};

ClickHouseJoinWords clickhouse_join_words(std::string_view hint) {
  ClickHouseJoinWords w;
  std::size_t i = 0;
  while (i < hint.size()) {
    while (i < hint.size() && is_unicode_space(static_cast<unsigned char>(hint[i]))) ++i;
    std::size_t j = i;
    while (j < hint.size() && !is_unicode_space(static_cast<unsigned char>(hint[j]))) ++j;
    const std::string_view word = hint.substr(i, j - i);
    static constexpr std::string_view kStrictness[] = {"ANY", "ALL", "SEMI", "ANTI", "ASOF"};
    for (std::string_view s : kStrictness)
      if (ascii_iequals(word, s)) w.strictness = s;
    if (ascii_iequals(word, "global")) w.global = true;
    i = j;
  }
  return w;
}

// The words before JOIN for the four kinds that take a hint.
std::string_view side_words(const ast::Join& j) {
  switch (j.kind) {
    case JK::Inner: return j.use_inner_keyword ? "INNER" : "";
    case JK::Left: return j.use_outer_keyword ? "LEFT OUTER" : j.use_inner_keyword ? "LEFT INNER" : "LEFT";
    case JK::Right: return j.use_outer_keyword ? "RIGHT OUTER" : j.use_inner_keyword ? "RIGHT INNER" : "RIGHT";
    case JK::Full: return j.use_outer_keyword ? "FULL OUTER" : "FULL";
    default: return "";
  }
}

void write_join_keywords(Generator& g, const ast::Join& j) {
  const bool hint = j.join_hint && g.cfg().join_hints;
  // DIRECTED only fixes the join order: a target without it gets the same rows from the join.
  const bool directed = j.directed && (g.target_in(dialects({D::Snowflake, D::Generic})) || !g.has_target());
  auto with_hint_and_directed = [&](std::string_view words) {
    g.write_keyword(words);
    if (hint) {
      g.write_space();
      g.write_keyword(*j.join_hint);
    }
    if (directed) g.write_space_keyword("DIRECTED");
    g.write_space_keyword("JOIN");
  };
  auto with_directed = [&](std::string_view words) {
    g.write_keyword(words);
    if (directed) g.write_space_keyword("DIRECTED");
    g.write_space_keyword("JOIN");
  };
  switch (j.kind) {
    case JK::Inner:
      if (j.use_inner_keyword) return with_hint_and_directed("INNER");
      if (hint) {
        std::string_view h = *j.join_hint;
        while (!h.empty() && is_unicode_space(static_cast<unsigned char>(h.front()))) h.remove_prefix(1);
        while (!h.empty() && is_unicode_space(static_cast<unsigned char>(h.back()))) h.remove_suffix(1);
        g.write_keyword(h);
        g.write_space();
      }
      if (directed) g.write_keyword("DIRECTED ");
      g.write_keyword("JOIN");
      return;
    case JK::Left: case JK::Right: case JK::Full: return with_hint_and_directed(side_words(j));
    case JK::Outer: return with_directed("OUTER");
    // The MySQL family's CROSS JOIN with a condition is its inner join; no other target reads
    // a condition after CROSS JOIN.
    case JK::Cross:
      if ((j.on || !j.using_.empty()) && g.has_target() && !g.target_in(kMySqlGrammarTargets | dialects({D::Generic})))
        return with_directed("INNER");
      return with_directed("CROSS");
    case JK::Natural: return with_directed(j.use_inner_keyword ? "NATURAL INNER" : "NATURAL");
    case JK::NaturalLeft: return with_directed(j.use_outer_keyword ? "NATURAL LEFT OUTER" : "NATURAL LEFT");
    case JK::NaturalRight: return with_directed(j.use_outer_keyword ? "NATURAL RIGHT OUTER" : "NATURAL RIGHT");
    case JK::NaturalFull: return with_directed(j.use_outer_keyword ? "NATURAL FULL OUTER" : "NATURAL FULL");
    case JK::Semi: return g.write_keyword("SEMI JOIN");
    case JK::Anti: return g.write_keyword("ANTI JOIN");
    case JK::LeftSemi: return g.write_keyword("LEFT SEMI JOIN");
    case JK::LeftAnti: return g.write_keyword("LEFT ANTI JOIN");
    case JK::RightSemi: return g.write_keyword("RIGHT SEMI JOIN");
    case JK::RightAnti: return g.write_keyword("RIGHT ANTI JOIN");
    case JK::CrossApply: case JK::OuterApply: return write_apply_keywords(g, j);
    case JK::AsOf: return g.write_keyword("ASOF JOIN");
    case JK::AsOfLeft: return g.write_keyword(j.use_outer_keyword ? "ASOF LEFT OUTER JOIN" : "ASOF LEFT JOIN");
    case JK::AsOfRight: return g.write_keyword(j.use_outer_keyword ? "ASOF RIGHT OUTER JOIN" : "ASOF RIGHT JOIN");
    case JK::Lateral: return g.write_keyword("LATERAL JOIN");
    case JK::LeftLateral: return g.write_keyword(j.use_outer_keyword ? "LEFT OUTER LATERAL JOIN" : "LEFT LATERAL JOIN");
    // An inner join in the order written: elsewhere the plain join, the order left to the planner.
    case JK::Straight:
      if (g.target_in(kStraightJoinDialects)) return g.write_keyword("STRAIGHT_JOIN");
      return g.write_keyword(j.on || !j.using_.empty() ? "JOIN" : "CROSS JOIN");
    case JK::Array: return g.write_keyword("ARRAY JOIN");
    case JK::LeftArray: return g.write_keyword("LEFT ARRAY JOIN");
    case JK::Paste: return g.write_keyword("PASTE JOIN");
    case JK::Positional: return g.write_keyword("POSITIONAL JOIN");
    case JK::Implicit: return;
  }
}

}  // namespace

Status generate_join_condition(Generator& g, const Expression& condition) {
  const auto operands = condition.kind() == Kind::And ? flatten_logical_chain(condition) : std::vector<const Expression*>{};
  if (operands.empty()) return generate_child(g, condition);
  for (std::size_t i = 0; i < operands.size(); ++i) {
    if (i > 0) {
      g.write_newline();
      g.write_indent();
      g.write_keyword("AND");
      g.write_space();
    }
    // An OR built straight under the AND chain would bind looser than the AND once on its line.
    const bool paren = operands[i]->kind() == Kind::Or || operands[i]->kind() == Kind::Xor;
    if (paren) g.write('(');
    if (auto s = generate_child(g, *operands[i]); !s) return s;
    if (paren) g.write(')');
  }
  return {};
}

namespace {

// MATCH_CONDITION, ON and USING of a join, each on its own line when pretty.
Status write_join_condition_part(Generator& g, const ast::Join& j) {
  if (j.match_condition) {
    g.write_space_keyword("MATCH_CONDITION");
    g.write(" (");
    if (auto s = generate_child(g, *j.match_condition); !s) return s;
    g.write(')');
  }
  auto clause_start = [&](std::string_view keyword) {
    if (g.pretty()) {
      g.write_newline();
      ++g.indent_level;
      g.write_indent();
      g.write_keyword(keyword);
    } else {
      g.write_space_keyword(keyword);
    }
  };
  const ExprPtr on_true = apply_on_true(g, j) ? make_boolean(true) : nullptr;
  if (const Expression* on = j.on ? j.on.get() : on_true.get()) {
    clause_start("ON");
    g.write_space();
    Status s = g.pretty() ? generate_join_condition(g, *on) : generate_child(g, *on);
    if (g.pretty()) --g.indent_level;
    if (!s) return s;
  }
  if (!j.using_.empty()) {
    clause_start("USING");
    g.write(" (");
    Status s = generate_listed_names(g, j.using_);
    if (g.pretty()) --g.indent_level;
    if (!s) return s;
    g.write(')');
  }
  return {};
}

}  // namespace

// ClickHouse's ARRAY JOIN and PASTE JOIN and DuckDB's POSITIONAL JOIN pair rows no other
// target's join pairs.
Status note_join_of_another_engine(Generator& g, JK kind) {
  std::string_view words;
  if ((kind == JK::Array || kind == JK::LeftArray || kind == JK::Paste) && !g.target_is(D::ClickHouse))
    words = kind == JK::Paste ? "PASTE JOIN" : "ARRAY JOIN";
  else if (kind == JK::Positional && !g.target_is(D::DuckDB))
    words = "POSITIONAL JOIN";
  if (words.empty()) return {};
  return report_unsupported(g, std::string(words) + " is not supported in " + target_dialect_name(g));
}

Status generate_join(Generator& g, const ast::Join& j) {
  if (j.kind == JK::Lateral || j.kind == JK::LeftLateral)
    if (auto s = note_lateral_source(g); !s) return s;
  if (is_apply_join(j.kind))
    if (auto s = note_apply_join(g, j); !s) return s;
  if (j.kind == JK::Implicit) {
    g.write(',');
    g.write_separator();
    if (!j.this_) return {};
    const std::size_t at = g.output.size();
    if (auto s = j.this_->kind() == Kind::Values ? generate_from_item(g, *j.this_) : generate_child(g, *j.this_); !s) return s;
    return note_value_as_table_source(g, *j.this_, at);
  }
  if (auto s = note_join_of_another_engine(g, j.kind); !s) return s;
  g.write_separator();
  if (!j.comments.empty()) {
    if (g.pretty()) {
      while (!g.output.empty() && (g.output.back() == ' ' || g.output.back() == '\n')) g.output.pop_back();
      for (const std::string& c : j.comments) {
        g.write_newline();
        g.write_indent();
        write_comment(g, c);
      }
      g.write_newline();
      g.write_indent();
    } else {
      for (const std::string& c : j.comments) {
        write_comment(g, c);
        g.write_space();
      }
    }
  }
  if (j.join_hint && !is_self_contained_fragment(g, *j.join_hint))
    return std::unexpected(unsafe_text_error("join hint", *j.join_hint));
  const auto ch = g.target_is(D::ClickHouse) && j.join_hint ? clickhouse_join_words(*j.join_hint) : ClickHouseJoinWords{};
  if (ch.global || !ch.strictness.empty()) {
    bool first = true;
    auto word = [&](std::string_view w) {
      if (w.empty()) return;
      if (!first) g.write_space();
      g.write_keyword(w);
      first = false;
    };
    if (ch.global) word("GLOBAL");
    word(j.kind == JK::Left || j.kind == JK::Right || j.kind == JK::Full || j.kind == JK::Inner ? side_words(j) : "");
    word(ch.strictness);
    word("JOIN");
  } else {
    write_join_keywords(g, j);
  }
  if ((j.kind == JK::Array || j.kind == JK::LeftArray) && j.this_ && j.this_->kind() == Kind::Tuple) {
    const auto& items = j.this_->as<ast::Tuple>().expressions;
    if (!items.empty()) {
      g.write_space();
      if (auto s = generate_list(g, items); !s) return s;
    }
  } else if (j.this_) {
    g.write_space();
    const std::size_t at = g.output.size();
    if (auto s = generate_from_item(g, *j.this_); !s) return s;
    if (auto s = note_value_as_table_source(g, *j.this_, at); !s) return s;
  }
  auto write_pivots = [&]() -> Status {
    for (const ExprPtr& p : j.pivots) {
      g.write_space();
      if (p)
        if (auto s = generate_child(g, *p); !s) return s;
    }
    return {};
  };
  // A deferred join's pivots belong to its joined item; its condition follows the nested joins.
  if (j.deferred_condition) return write_pivots();
  // A PIVOT after the condition pivots the joined rows; before it, only the joined table.
  if (auto s = write_join_condition_part(g, j); !s) return s;
  return write_pivots();
}

Status generate_deferred_join_condition(Generator& g, const ast::Join& j) { return write_join_condition_part(g, j); }

Status generate_joins(Generator& g, const std::vector<ast::Join>& joins) {
  // Deferred joins whose condition is still to come; the joins nested inside one share its
  // nesting group, so a join of another group closes the open ones, innermost first.
  std::vector<const ast::Join*> open;
  auto close_innermost = [&]() -> Status {
    const ast::Join& j = *open.back();
    open.pop_back();
    if (g.pretty()) --g.indent_level;
    return generate_deferred_join_condition(g, j);
  };
  for (const ast::Join& j : joins) {
    while (!open.empty() && open.back()->nesting_group != j.nesting_group)
      if (auto s = close_innermost(); !s) return s;
    if (auto s = generate_join(g, j); !s) return s;
    if (j.deferred_condition) {
      open.push_back(&j);
      if (g.pretty()) ++g.indent_level;
    }
  }
  while (!open.empty())
    if (auto s = close_innermost(); !s) return s;
  return {};
}

}  // namespace trelvane::gen
