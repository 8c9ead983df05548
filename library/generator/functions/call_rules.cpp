#include "generator/functions/call_rules.h"

#include <algorithm>
#include <cstdio>

#include "core/node_shapes.h"
#include "generator/core/call_writer.h"
#include "generator/core/stored_text.h"
#include "generator/core/text_util.h"
#include "generator/core/writers.h"
#include "generator/functions/date_parts.h"
#include "generator/functions/named_function_rewrites.h"

namespace trelvane::gen {

using D = DialectType;

CallKey::CallKey(std::string_view name) noexcept : fits_(name.size() <= buffer_.size()) {
  if (!fits_) return;
  size_ = name.size();
  for (std::size_t i = 0; i < size_; ++i) {
    const char c = name[i];
    buffer_[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
}

namespace {

using Args = std::vector<ExprPtr>;

// The rule's targets; kNoTarget stands for a configuration without a target dialect.
constexpr DialectSet kNoTarget = DialectSet{1} << 63;
constexpr DialectSet kEveryTarget = (DialectSet{1} << kDialectCount) - 1;
constexpr DialectSet kTrino = dialects({D::Trino, D::Presto, D::Athena});

constexpr DialectSet every_target_but(std::initializer_list<DialectType> ds) { return kEveryTarget & ~dialects(ds); }

bool holds_for(const Generator& g, DialectSet targets) {
  return g.has_target() ? g.target_in(targets) : (targets & kNoTarget) != 0;
}

Status write_args(Generator& g, const Args& args, std::string_view separator = ", ") {
  return generate_list(g, args, separator);
}

// NAME(arguments), the name in keyword case.
Status write_renamed(Generator& g, std::string_view name, const Args& args) { return CallWriter(g, name).args(args).close(); }

// ---- conditions beyond the argument count ----

bool array_argument(const Generator&, const ast::Function& f) {
  return f.args[0] && (f.args[0]->kind() == Kind::Array || f.args[0]->kind() == Kind::ArrayFunc);
}
bool no_query_argument(const Generator&, const ast::Function& f) { return f.args[0] && f.args[0]->kind() != Kind::Select; }
bool first_present(const Generator&, const ast::Function& f) { return f.args[0] != nullptr; }
bool both_present(const Generator&, const ast::Function& f) { return f.args[0] && f.args[1]; }
bool second_present(const Generator&, const ast::Function& f) { return f.args[1] != nullptr; }
bool interval_amount(const Generator&, const ast::Function& f) { return f.args[1] && f.args[1]->kind() == Kind::Interval; }
bool positional_rows(const Generator&, const ast::Function& f) {
  return f.args[0] && f.args[0]->kind() != Kind::NamedArgument;
}

// ---- writers ----

// Vertica's postfix factorial: n!
Status write_factorial(Generator& g, const ast::Function& f) {
  if (auto s = write_postfix_operand(g, *f.args[0]); !s) return s;
  g.write('!');
  return {};
}

Status write_list_filter_compact(Generator& g, const ast::Function& f) {
  g.write("LIST_FILTER([");
  if (auto s = write_args(g, f.args); !s) return s;
  g.write("], LAMBDA _u : NOT _u IS NULL)");
  return {};
}

Status write_variant_of_array(Generator& g, const ast::Function& f) {
  const Expression& array = *f.args[0];
  const Args& elements =
      array.kind() == Kind::Array ? array.as<ast::Array>().expressions : array.as<ast::ArrayConstructor>().expressions;
  g.write_keyword("TO_VARIANT");
  g.write('(');
  g.write_keyword("ARRAY_CONSTRUCT");
  g.write('(');
  if (auto s = write_args(g, elements); !s) return s;
  g.write("))");
  return {};
}

Status write_struct(Generator& g, const ast::Function& f) { return generate_struct_call(g, f); }

Status write_pg_bitwise_xor(Generator& g, const ast::Function& f) {
  if (auto s = generate_optional_child(g, f.args[0]); !s) return s;
  g.write(" # ");
  return generate_optional_child(g, f.args[1]);
}

Status write_json_path_qmark(Generator& g, const ast::Function& f) {
  if (auto s = generate_optional_child(g, f.args[0]); !s) return s;
  g.write("::?");
  // The key stands bare after ::?, so a key text must be a plain (dotted) name.
  if (f.args[1] && is_string_literal(*f.args[1])) {
    const std::string& key = std::get<ast::Literal::String>(f.args[1]->as<ast::Literal>().v).value;
    if (!is_plain_dotted_name(key)) return std::unexpected(unsafe_text_error("JSON key", key));
    g.write(key);
    return {};
  }
  return generate_optional_child(g, f.args[1]);
}

// Trino's TRY(x) is NULL where x fails. Spark's try_add, try_subtract, try_multiply and
// try_divide are that of one operation; anything else fails there as written, which is noted.
Status write_try(Generator& g, const ast::Function& f) {
  constexpr std::pair<Kind, std::string_view> kTries[] = {
      {Kind::Add, "try_add"}, {Kind::Sub, "try_subtract"}, {Kind::Mul, "try_multiply"}, {Kind::Div, "try_divide"}};
  const Expression* x = f.args[0].get();
  while (x && x->kind() == Kind::Paren) x = x->as<ast::Paren>().this_.get();
  const auto found = std::ranges::find(kTries, x ? x->kind() : Kind::Null, &std::pair<Kind, std::string_view>::first);
  if (found != std::end(kTries) && !g.target_is(D::Hive)) {
    const auto& op = x->as<ast::BinaryOp>();
    return CallWriter::verbatim(g, found->second).arg(op.left).arg(op.right).close();
  }
  if (auto s = report_unsupported(g, "TRY of this expression is not supported in " + target_dialect_name(g)); !s) return s;
  return generate_optional_child(g, f.args[0]);
}

Status write_start_of_day(Generator& g, const ast::Function& f) {
  return CallWriter::verbatim(g, "dateTrunc").raw_arg("'DAY'").args(f.args).close();
}

Status write_clickhouse_date_trunc(Generator& g, const ast::Function& f) {
  return CallWriter::verbatim(g, "dateTrunc").args(f.args).close();
}

Status write_substr(Generator& g, const ast::Function& f) { return write_renamed(g, "SUBSTR", f.args); }

Status write_list_distinct(Generator& g, const ast::Function& f) {
  g.write_keyword("ARRAY_DISTINCT");
  g.write('(');
  g.write_keyword("ARRAY_COMPACT");
  g.write('(');
  if (auto s = generate_optional_child(g, f.args[0]); !s) return s;
  g.write("))");
  return {};
}

Status write_array_agg(Generator& g, const ast::Function& f) { return write_renamed(g, "ARRAY_AGG", f.args); }

// An argument of CONCAT written as an operand of || keeps a comparison, predicate or
// connective in parentheses (CONCAT(x = 1, y) is not x = (1 || y)), and arithmetic where || binds
// tighter (SQLite's s || i + 1 is (s || i) + 1).
Status write_concatenated(Generator& g, const ExprPtr& e) {
  if (!e) return {};
  const bool parenthesized = binds_like_a_comparison(*e) || kept_apart_under_concatenation(g, *e);
  return parenthesized ? write_parenthesized(g, e.get()) : generate_child(g, *e);
}

Status write_concatenation(Generator& g, const ast::Function& f) {
  for (std::size_t i = 0; i < f.args.size(); ++i) {
    if (i > 0) g.write(" || ");
    if (auto s = write_concatenated(g, f.args[i]); !s) return s;
  }
  return {};
}

// CONCAT_WS(sep, a, b): a || sep || b, the separator written again between each pair.
Status write_separated_concatenation(Generator& g, const ast::Function& f) {
  const Args& a = f.args;
  if (auto s = write_concatenated(g, a[1]); !s) return s;
  for (std::size_t i = 2; i < a.size(); ++i) {
    g.write(" || ");
    if (auto s = write_concatenated(g, a[0]); !s) return s;
    g.write(" || ");
    if (auto s = write_concatenated(g, a[i]); !s) return s;
  }
  return {};
}

// NAME(UNIT, rest...) with the unit as a canonical keyword.
Status write_unit_first(Generator& g, std::string_view name, const ast::Function& f) {
  g.write_keyword(name);
  g.write('(');
  if (auto s = write_unit_keyword(g, *f.args[0]); !s) return s;
  g.write(", ");
  if (auto s = write_args(g, Args(f.args.begin() + 1, f.args.end())); !s) return s;
  g.write(')');
  return {};
}

Status write_redshift_datediff(Generator& g, const ast::Function& f) { return write_unit_first(g, "DATEDIFF", f); }
Status write_redshift_dateadd(Generator& g, const ast::Function& f) { return write_unit_first(g, "DATEADD", f); }

Status write_redshift_date_trunc(Generator& g, const ast::Function& f) {
  g.write_keyword("DATE_TRUNC");
  g.write('(');
  if (auto s = write_quoted_unit(g, *f.args[0]); !s) return s;
  g.write(", ");
  if (auto s = generate_optional_child(g, f.args[1]); !s) return s;
  g.write(')');
  return {};
}

// A version-5 UUID of a namespace and a name, computed in DuckDB SQL.
Status write_duckdb_name_uuid(Generator& g, const ast::Function& f) {
  g.write("(SELECT LOWER(SUBSTRING(h, 1, 8) || '-' || SUBSTRING(h, 9, 4) || '-' || '5' || SUBSTRING(h, 14, 3) || "
          "'-' || FORMAT('{:02x}', CAST('0x' || SUBSTRING(h, 17, 2) AS INT) & 63 | 128) || SUBSTRING(h, 19, 2) || "
          "'-' || SUBSTRING(h, 21, 12)) FROM (SELECT SUBSTRING(SHA1(UNHEX(REPLACE(");
  if (auto s = generate_optional_child(g, f.args[0]); !s) return s;
  g.write(", '-', '')) || ENCODE(");
  if (auto s = generate_optional_child(g, f.args[1]); !s) return s;
  g.write(")), 1, 32) AS h))");
  return {};
}

// UUID_STRING: the target's own random UUID; only DuckDB computes the named form.
Status write_uuid_string(Generator& g, const ast::Function& f) {
  if (g.target_in(dialects({D::Hive, D::Spark, D::Databricks, D::Trino, D::Presto}))) {
    g.write_keyword("CAST");
    g.write('(');
    g.write_keyword("UUID");
    g.write("() ");
    g.write_keyword("AS");
    g.write_space_keyword(g.target_in(dialects({D::Trino, D::Presto})) ? "VARCHAR" : "STRING");
    g.write(')');
    return {};
  }
  if (g.target_is(D::DuckDB) && f.args.size() == 2) return write_duckdb_name_uuid(g, f);
  // A namespace's and a name's UUID is always the same one; the random one is another.
  if (!f.args.empty())
    if (auto s = report_unsupported(g, "UUID_STRING of a namespace and a name is not supported in " + target_dialect_name(g)); !s)
      return s;
  // Noted where the target has no such call (Redshift has none).
  if (g.target_in(dialects({D::PostgreSQL, D::Redshift}))) return CallWriter(g, "GEN_RANDOM_UUID").close();
  if (g.target_is(D::BigQuery)) return CallWriter(g, "GENERATE_UUID").close();
  return CallWriter::plain_call(g, "UUID").close();
}

Status write_generator(Generator& g, const ast::Function& f) {
  g.write_keyword("GENERATOR");
  g.write('(');
  g.write_keyword("ROWCOUNT");
  g.write(" => ");
  if (auto s = generate_optional_child(g, f.args[0]); !s) return s;
  for (std::size_t i = 1; i < f.args.size(); ++i) {
    g.write(", ");
    if (i == 1) {
      g.write_keyword("TIMELIMIT");
      g.write(" => ");
    }
    if (auto s = generate_optional_child(g, f.args[i]); !s) return s;
  }
  g.write(')');
  return {};
}

// T-SQL date parts and truncation units come from a unit word when the first argument names one.
Status write_tsql_datepart(Generator& g, const ast::Function& f) {
  if (const auto unit = argument_unit_text(*f.args[0]))
    return generate_datepart_function(g, map_tsql_date_part(*unit), *f.args[1]);
  return write_renamed(g, "DATEPART", f.args);
}

Status write_tsql_datetrunc(Generator& g, const ast::Function& f) {
  if (const auto unit = argument_unit_text(*f.args[0]))
    return generate_date_trunc_function(g, map_tsql_trunc_unit(*unit), *f.args[1]);
  return write_renamed(g, "DATETRUNC", f.args);
}

// PostgreSQL's DATE_PART gives double precision where its EXTRACT gives numeric (60 against
// 60.000000): a unit read as a word is written as the text DATE_PART takes; a text or a column
// stays as written.
Status write_postgres_date_part(Generator& g, const ast::Function& f) {
  const Expression* unit = f.args[0] ? &without_comments(*f.args[0]) : nullptr;
  const bool word_unit = unit && !is_string_literal(*unit) && unit->kind() != Kind::Column;
  const auto word = word_unit ? argument_unit_text(*unit) : std::nullopt;
  if (!word) return write_renamed(g, "DATE_PART", f.args);
  if (auto s = CallWriter(g, "DATE_PART").string_arg(ascii_lowered(*word)).arg(f.args[1]).close(); !s) return s;
  if (const auto* held = f.args[0]->try_as<ast::Annotated>()) write_trailing_comments(g, held->trailing_comments);
  return {};
}

// DATE_PART('day', d) as EXTRACT(day FROM d): the unit text becomes a bare word, so it must be one.
Status write_extract_of_unit(Generator& g, const ast::Function& f) {
  const Expression* unit = f.args[0] ? &without_comments(*f.args[0]) : nullptr;
  const std::string* text = unit && is_string_literal(*unit) ? &std::get<ast::Literal::String>(unit->as<ast::Literal>().v).value : nullptr;
  if (text && !is_plain_word(*text)) return std::unexpected(unsafe_text_error("date part", *text));
  // A unit held in a column or any other expression is read per row: only DATE_PART takes it so.
  if (!text && unit && (unit->kind() == Kind::Column || !argument_unit_text(*unit))) return write_renamed(g, "DATE_PART", f.args);
  g.write_keyword("EXTRACT");
  g.write('(');
  std::vector<std::string> comments;
  if (text) {
    // A unit given as text is PostgreSQL's field name: its own word, in small letters.
    g.write(ascii_lowered(*text));
    if (const auto* held = f.args[0]->try_as<ast::Annotated>())
      comments.assign(held->trailing_comments.begin(), held->trailing_comments.end());
  } else if (auto s = f.args[0] ? write_unit_keyword_deferring_comments(g, *f.args[0], comments) : Status{}; !s) {
    return s;
  }
  g.write_space_keyword("FROM");
  g.write_space();
  if (auto s = generate_optional_child(g, f.args[1]); !s) return s;
  g.write(')');
  write_trailing_comments(g, comments);
  return {};
}

// DATE_ADD(d, INTERVAL ...) as PostgreSQL's date arithmetic.
Status write_interval_arithmetic(Generator& g, const ast::Function& f) {
  if (auto s = generate_optional_child(g, f.args[0]); !s) return s;
  g.write(ascii_iequals(f.name, "DATE_ADD") ? " + " : " - ");
  return generate_optional_child(g, f.args[1]);
}

Status write_dremio_extract(Generator& g, const ast::Function& f) {
  // EXTRACT reads a unit word: a unit held in an expression stays DATE_PART's.
  if (f.args[0] && !argument_unit_text(without_comments(*f.args[0]))) return write_renamed(g, "DATE_PART", f.args);
  std::vector<std::string> comments;
  g.write_keyword("EXTRACT");
  g.write('(');
  if (auto s = f.args[0] ? write_unit_keyword_deferring_comments(g, *f.args[0], comments) : Status{}; !s) return s;
  g.write_space_keyword("FROM");
  g.write_space();
  if (auto s = write_extract_operand(g, *f.args[1]); !s) return s;
  g.write(')');
  write_trailing_comments(g, comments);
  return {};
}

Status write_bare_current_date_utc(Generator& g, const ast::Function&) {
  g.write_keyword("CURRENT_DATE_UTC");
  return {};
}

// DATETYPE(y, m, d): a DATE literal of number literals, else a cast of the joined parts.
Status write_datetype(Generator& g, const ast::Function& f) {
  const Args& a = f.args;
  std::optional<std::int64_t> v[3];
  for (int i = 0; i < 3; ++i) v[i] = a[i] ? number_literal_i64(*a[i]) : std::nullopt;
  if (v[0] && v[1] && v[2]) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "('%04lld-%02lld-%02lld')", static_cast<long long>(*v[0]),
                  static_cast<long long>(*v[1]), static_cast<long long>(*v[2]));
    g.write_keyword("DATE");
    g.write(buf);
    return {};
  }
  g.write_keyword("CAST");
  g.write('(');
  g.write_keyword("CONCAT");
  g.write('(');
  for (int i = 0; i < 3; ++i) {
    if (i > 0) g.write(", '-', ");
    if (auto s = generate_optional_child(g, a[i]); !s) return s;
  }
  g.write(')');
  g.write_space_keyword("AS");
  g.write_space_keyword("DATE");
  g.write(')');
  return {};
}

// Trino's DATE_ADD takes a BIGINT amount.
Status write_trino_date_add(Generator& g, const ast::Function& f) {
  const Args& a = f.args;
  g.write_keyword("DATE_ADD");
  g.write('(');
  if (auto s = generate_optional_child(g, a[0]); !s) return s;
  g.write(", ");
  if (a[1] && is_integer_expression(*a[1])) {
    if (auto s = generate_optional_child(g, a[1]); !s) return s;
  } else {
    g.write_keyword("CAST");
    g.write('(');
    if (auto s = generate_optional_child(g, a[1]); !s) return s;
    g.write_space_keyword("AS");
    g.write_space_keyword("BIGINT");
    g.write(')');
  }
  g.write(", ");
  if (auto s = generate_optional_child(g, a[2]); !s) return s;
  g.write(')');
  return {};
}

// DuckDB reads a quantified match only as an operator: REGEXP_MATCHES(a, ANY(l)) is a ~ ANY(l),
// which binds tighter than the comparisons, NOT and the logical operators, as the ~* operator
// of its case-insensitive match is written (parentheses the text had stay as a node).
bool quantified_pattern(const Generator&, const ast::Function& f) { return is_quantifier_call(*f.args[1]); }

Status write_quantified_match(Generator& g, const ast::Function& f) {
  if (auto s = generate_optional_operand(g, f.args[0]); !s) return s;
  g.write(" ~ ");
  return generate_child(g, *f.args[1]);
}

constexpr std::uint8_t kAny = 255;

struct CallRule {
  std::string_view name;  // upper case
  DialectSet targets;
  std::uint8_t min_args = 0;
  std::uint8_t max_args = kAny;
  bool (*holds)(const Generator&, const ast::Function&) = nullptr;
  Status (*write)(Generator&, const ast::Function&) = nullptr;
};

constexpr CallRule rule(std::string_view name, DialectSet targets, std::uint8_t min_args, std::uint8_t max_args,
                        Status (*write)(Generator&, const ast::Function&),
                        bool (*holds)(const Generator&, const ast::Function&) = nullptr) {
  return CallRule{name, targets, min_args, max_args, holds, write};
}

constexpr DialectSet kTsql = dialects({D::TSQL, D::Fabric});

// Sorted by name; the rows of one name hold for disjoint targets or argument counts.
constexpr auto kRules = [] {
  std::array rows{
      rule("ARRAY_CONSTRUCT_COMPACT", dialects({D::DuckDB}), 0, kAny, write_list_filter_compact),
      rule("CONCAT", dialects({D::Redshift}), 2, kAny, write_concatenation),
      rule("CONCAT_WS", dialects({D::Redshift}), 2, kAny, write_separated_concatenation),
      rule("CURRENT_DATE_UTC", dialects({D::Dremio}), 0, 0, write_bare_current_date_utc),
      rule("DATEADD", dialects({D::Redshift}), 3, 3, write_redshift_dateadd, first_present),
      rule("DATEDIFF", dialects({D::Redshift}), 3, 3, write_redshift_datediff, first_present),
      rule("DATEPART", kTsql, 2, 2, write_tsql_datepart, both_present),
      rule("DATEPART", dialects({D::PostgreSQL, D::Redshift}), 2, 2, write_extract_of_unit),
      rule("DATEPART", dialects({D::Dremio}), 2, 2, write_dremio_extract, second_present),
      rule("DATETRUNC", kTsql, 2, 2, write_tsql_datetrunc, both_present),
      rule("DATETYPE", dialects({D::Dremio}), 3, 3, write_datetype),
      rule("DATE_ADD", dialects({D::Redshift}), 3, 3, write_redshift_dateadd, first_present),
      rule("DATE_ADD", dialects({D::PostgreSQL}), 2, 2, write_interval_arithmetic, interval_amount),
      rule("DATE_ADD", dialects({D::Trino, D::Presto}), 3, 3, write_trino_date_add),
      rule("DATE_DIFF", dialects({D::Redshift}), 3, 3, write_redshift_datediff, first_present),
      rule("DATE_PART", kTsql, 2, 2, write_tsql_datepart, both_present),
      rule("DATE_PART", dialects({D::PostgreSQL}), 2, 2, write_postgres_date_part),
      rule("DATE_PART", dialects({D::Redshift}), 2, 2, write_extract_of_unit),
      rule("DATE_PART", dialects({D::Dremio}), 2, 2, write_dremio_extract, second_present),
      rule("DATE_SUB", dialects({D::PostgreSQL}), 2, 2, write_interval_arithmetic, interval_amount),
      rule("DATE_TRUNC", dialects({D::ClickHouse}), 2, 2, write_clickhouse_date_trunc),
      rule("DATE_TRUNC", dialects({D::Redshift}), 2, 2, write_redshift_date_trunc, first_present),
      rule("DATE_TRUNC", kTsql, 2, 2, write_tsql_datetrunc, both_present),
      rule("FACTORIAL", dialects({D::Vertica}), 1, 1, write_factorial, first_present),
      rule("GENERATOR", dialects({D::Snowflake}), 1, kAny, write_generator, positional_rows),
      rule("LIST", dialects({D::Snowflake}), 1, 1, write_array_agg, no_query_argument),
      rule("LIST_DISTINCT", dialects({D::Snowflake}), 1, 1, write_list_distinct),
      rule("REGEXP_MATCHES", dialects({D::DuckDB}), 2, 2, write_quantified_match, quantified_pattern),
      rule("STRUCT", every_target_but({D::BigQuery, D::Hive, D::Spark, D::Databricks}), 0, kAny, write_struct),
      rule("SUBSTRING", kTrino, 0, kAny, write_substr),
      rule("TOSTARTOFDAY", dialects({D::ClickHouse}), 1, 1, write_start_of_day),
      rule("TO_VARIANT", dialects({D::Snowflake}), 1, 1, write_variant_of_array, array_argument),
      rule("TRY", dialects({D::Hive, D::Spark, D::Databricks}), 1, 1, write_try),
      rule("UUID_STRING", every_target_but({D::Snowflake}), 0, kAny, write_uuid_string),
      rule("__PG_BITWISE_XOR__", kEveryTarget | kNoTarget, 2, 2, write_pg_bitwise_xor),
      rule("__SS_JSON_PATH_QMARK__", kEveryTarget | kNoTarget, 2, 2, write_json_path_qmark),
  };
  std::ranges::sort(rows, {}, &CallRule::name);
  return rows;
}();

// HANA takes these only with a verified conversion of their semantics; sorted.
constexpr std::string_view kHanaRefused[] = {"DATEADD",     "DATEDIFF", "DATE_ADD", "DATE_DIFF", "DATE_FORMAT",
                                             "DATE_PARSE",  "DATE_SUB", "STRFTIME", "STRPTIME"};
static_assert(std::ranges::is_sorted(kHanaRefused));

}  // namespace

std::optional<Status> write_call_by_rule(Generator& g, const ast::Function& f, const CallKey& key) {
  if (!key.fits()) return std::nullopt;
  const std::size_t n = f.args.size();
  auto it = std::ranges::lower_bound(kRules, key.text(), {}, &CallRule::name);
  for (; it != kRules.end() && it->name == key.text(); ++it) {
    if (!holds_for(g, it->targets) || n < it->min_args || (it->max_args != kAny && n > it->max_args)) continue;
    if (it->holds && !it->holds(g, f)) continue;
    // A rule writes the call's text only: the comments after the call follow it, as after any call.
    Status written = it->write(g, f);
    if (written) write_trailing_comments(g, f.trailing_comments);
    return written;
  }
  return std::nullopt;
}

bool hana_refuses_call(const CallKey& key) noexcept {
  return key.fits() && std::ranges::binary_search(kHanaRefused, key.text());
}

}  // namespace trelvane::gen
