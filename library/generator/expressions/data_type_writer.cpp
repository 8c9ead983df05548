// Data types in the target's spelling, with the HANA and Oracle type mappings.
#include <algorithm>
#include <ranges>
#include <array>
#include <variant>

#include "core/timestamp_places.h"
#include "dialects/dialect.h"
#include "generator/core/reserved_words.h"
#include "generator/core/text_util.h"
#include "generator/core/stored_text.h"
#include "generator/core/writers.h"

namespace trelvane::gen {

using D = DialectType;
using DT = ast::DataType;

namespace {

// A tree written back in the dialect it was read in: formatted, or transpiled into its own
// dialect. A type name there means what it meant when read.
bool written_in_own_dialect(const Generator& g) {
  const auto source = g.cfg().source_dialect;
  return !source || source == g.cfg().target_dialect;
}

// "(n)" or "(p, s)", never case-changed.
void write_params(Generator& g, std::optional<std::uint32_t> a, std::optional<std::uint32_t> b = std::nullopt) {
  if (!a) return;
  g.write('(');
  g.write_number(*a);
  if (b) {
    g.write(", ");
    g.write_number(*b);
  }
  g.write(')');
}

// An integer type's display width, INT(11): the MySQL family's own, which changes no value
// there and which no other target reads.
void write_integer_width(Generator& g, std::optional<std::uint32_t> width) {
  if (g.target_generic() || g.target_in(dialects({D::MySQL, D::SingleStore, D::TiDB, D::Doris, D::StarRocks})))
    write_params(g, width);
}

std::string_view digits_beyond(std::uint32_t most) {
  switch (most) {
    case 3: return "a timestamp's digits of the second beyond the third";
    case 6: return "a timestamp's digits of the second beyond the sixth";
    case 7: return "a timestamp's digits of the second beyond the seventh";
    default: return "a timestamp's digits of the second beyond the ninth";
  }
}

// The digits a timestamp read without them holds in its source; T-SQL's and Fabric's types
// reach the writer with the digits their own rules gave them.
std::optional<std::uint32_t> source_timestamp_places(const Generator& g) {
  const auto source = g.cfg().source_dialect;
  if (!source || !g.has_target() || g.target_generic() || source == g.cfg().target_dialect) return std::nullopt;
  if (kOwnTimestampPlaces.contains(*source)) return std::nullopt;
  return timestamp_places(*source).plain;
}

// The digits a timestamp of `digits` names in the target whose type names more than its
// plain timestamp keeps (ClickHouse's DateTime64, Trino's TIMESTAMP(p)); noted past its most.
Result<std::optional<std::uint32_t>> named_places(Generator& g, std::uint32_t digits) {
  const TimestampPlaces target = timestamp_places(*g.cfg().target_dialect);
  if (digits <= target.plain || !target.named || target.most == target.plain) return std::nullopt;
  if (digits > target.most)
    if (auto s = report_unsupported(g, digits_beyond(target.most)); !s) return std::unexpected(std::move(s.error()));
  return std::min(digits, target.most);
}

// A timestamp read without its digits holds the source's: the target names them where its
// own plain timestamp keeps fewer.
// The MySQL family's writer names its own; Exasol's zoned timestamp names none.
Result<DT::Timestamp> with_source_places(Generator& g, DT::Timestamp t) {
  const bool own_writer = g.target_in(dialects({D::MySQL, D::TiDB, D::SingleStore, D::Doris})) ||
                          (t.timezone && g.target_is(D::Exasol));
  const auto places = t.precision || own_writer ? std::nullopt : source_timestamp_places(g);
  if (!places) return t;
  auto named = named_places(g, *places);
  if (!named) return std::unexpected(std::move(named.error()));
  t.precision = *named;
  return t;
}

// The places a bare TIME holds in its source where the target's bare TIME keeps fewer.
std::optional<std::uint32_t> source_time_places(const Generator& g) {
  const auto source = g.cfg().source_dialect;
  if (!source || !g.has_target() || g.target_generic() || source == g.cfg().target_dialect) return std::nullopt;
  const auto read = time_places(*source);
  const auto written = time_places(*g.cfg().target_dialect);
  if (!read || !written || read->plain <= written->plain) return std::nullopt;
  return read->plain;
}

// The most places the target's TIME keeps, where known; HANA's writer says what it keeps.
std::optional<std::uint32_t> target_time_most_places(const Generator& g) {
  if (!g.has_target() || g.target_generic() || g.target_is(D::HANA)) return std::nullopt;
  const auto places = time_places(*g.cfg().target_dialect);
  return places ? std::optional<std::uint32_t>(places->most) : std::nullopt;
}

std::string time_digits_beyond(std::uint32_t most) {
  switch (most) {
    case 3: return "a time's digits of the second beyond the third";
    case 6: return "a time's digits of the second beyond the sixth";
    case 7: return "a time's digits of the second beyond the seventh";
    case 9: return "a time's digits of the second beyond the ninth";
    default: return "a time's digits of the second beyond the twelfth";
  }
}

// Spark's TIMESTAMP_NTZ holds six digits of the second.
bool spark_timestamp_ntz(const Generator& g, std::string_view base) {
  return base == "TIMESTAMPNTZ" && (g.source_is(D::Spark) || g.source_is(D::Databricks)) && g.has_target() &&
         !g.target_in(dialects({D::Spark, D::Databricks}));
}

// The MySQL family's and Doris' bare DATETIME and TIMESTAMP keep whole seconds, and TiDB and
// SingleStore have no TIMESTAMPTZ: a timestamp read elsewhere keeps its fraction (named by
// the source's places) in DATETIME, a zoned one in TIMESTAMP, which holds an instant.
bool foreign_timestamp_in_mysql_family(const Generator& g) {
  const auto source = g.cfg().source_dialect;
  if (!source || !g.target_in(dialects({D::MySQL, D::TiDB, D::SingleStore, D::Doris}))) return false;
  constexpr DialectSet kReadAsWritten = dialects({D::MySQL, D::TiDB, D::SingleStore, D::Doris, D::StarRocks});
  return ((kReadAsWritten >> static_cast<unsigned>(*source)) & 1u) == 0;
}
// Their timestamps hold six digits of the second; Doris has no type that keeps a zone or an
// instant.
Status write_mysql_family_timestamp(Generator& g, const DT::Timestamp& t) {
  const bool trino = g.source_is(D::Trino) || g.source_is(D::Presto) || g.source_is(D::Athena);
  const std::uint32_t fraction = g.source_is(D::ClickHouse) ? 0u : trino ? 3u : 6u;
  const auto digits = mysql_family_second_digits(g, t.precision.value_or(fraction));
  if (!digits) return std::unexpected(std::move(digits.error()));
  if (t.timezone && g.target_is(D::Doris))
    if (auto s = report_unsupported(g, "a timestamp with a time zone, which Doris has no type for"); !s) return s;
  g.write_keyword(t.timezone && !g.target_is(D::Doris) ? "TIMESTAMP" : "DATETIME");
  if (*digits) write_params(g, *digits);
  return {};
}

// The targets that read no TIMESTAMPTZ, with the zoned timestamp each has instead: Athena and
// Dune spell Trino's out, Hive's, Spark's and Databricks' TIMESTAMP is itself an instant shown
// in the session's zone, Exasol's is TIMESTAMP WITH LOCAL TIME ZONE. The others have only a
// timestamp without a zone: it is written, the zone noted.
constexpr DialectSet kWithoutTimestampTz = dialects({D::Athena, D::Dune, D::Hive, D::Spark, D::Databricks, D::Exasol,
                                                     D::Drill, D::Dremio, D::Druid, D::Solr, D::HANA});

Status write_zoned_timestamp(Generator& g, std::optional<std::uint32_t> precision) {
  if (g.target_in(dialects({D::Hive, D::Spark, D::Databricks}))) {
    g.write_keyword("TIMESTAMP");
    return {};
  }
  const bool zoned = g.target_in(dialects({D::Athena, D::Dune, D::Exasol}));
  if (!zoned) {
    const std::string lost = "a timestamp with a time zone, which " +
                             std::string(dialect_variant_name(*g.cfg().target_dialect)) + " has no type for";
    if (auto s = report_unsupported(g, lost); !s) return s;
  }
  // HANA's TIMESTAMP takes no precision: its writer says what the digits lose.
  if (g.target_is(D::HANA)) return write_data_type(g, DT{DT::Timestamp{precision, false}});
  g.write_keyword("TIMESTAMP");
  // Exasol's zoned timestamp reads back without its precision: written with its own three digits.
  if (g.target_is(D::Exasol)) {
    if (precision && *precision > 3)
      if (auto s = report_unsupported(g, "a timestamp's digits of the second beyond the third"); !s) return s;
    g.write_space_keyword("WITH LOCAL TIME ZONE");
    return {};
  }
  write_params(g, precision);
  if (zoned) g.write_space_keyword("WITH TIME ZONE");
  return {};
}

}  // namespace

Result<std::uint32_t> mysql_family_second_digits(Generator& g, std::uint32_t digits) {
  constexpr std::uint32_t kMaxDigits = 6;
  if (digits <= kMaxDigits) return digits;
  if (auto s = report_unsupported(g, "a timestamp's digits of the second beyond the sixth"); !s)
    return std::unexpected(std::move(s.error()));
  return kMaxDigits;
}

namespace {

// These targets' byte types take no length: it is left out, noted since their bytes are then
// neither padded to it nor cut at it.
Status write_binary_length(Generator& g, std::optional<std::uint32_t> length, std::string_view lost) {
  if (!g.target_in(dialects({D::PostgreSQL, D::Materialize, D::DuckDB, D::SQLite, D::Oracle, D::Hive, D::Spark,
                              D::Databricks})))
    return write_params(g, length), Status{};
  if (!length) return {};
  return report_unsupported(g, "The target's bytes have no length to be " + std::string(lost));
}

void write_nullable_wrapper(Generator& g, std::string_view name) {
  if (g.nullable_wrapping >= 0) {
    g.write("Nullable(");
    g.write(name);
    g.write(')');
  } else {
    g.write(name);
  }
}

// Runs `fn` with ClickHouse Nullable wrapping off.
template <class F>
Status without_wrapping(Generator& g, F&& fn) {
  const std::int32_t saved = g.nullable_wrapping;
  g.nullable_wrapping = -1;
  Status s = fn();
  g.nullable_wrapping = saved;
  return s;
}

// Picks a name by target from a short table; the default when no row names the target.
struct NameRow {
  DialectSet targets;
  std::string_view name;
};

std::string_view pick(const Generator& g, std::string_view fallback, std::initializer_list<NameRow> rows) {
  for (const NameRow& r : rows)
    if (g.target_in(r.targets)) return r.name;
  return fallback;
}

// The target's name of a double-precision float.
std::string_view double_spelling(const Generator& g) {
  return pick(g, "DOUBLE", {{dialects({D::PostgreSQL, D::Redshift, D::Oracle, D::Teradata, D::Materialize}), "DOUBLE PRECISION"},
                            {dialects({D::BigQuery}), "FLOAT64"},
                            {dialects({D::SQLite}), "REAL"},
                            {dialects({D::TSQL, D::Fabric}), "FLOAT"}});
}

bool is_plain_identifier(std::string_view name) {
  if (name.empty() || !(ascii_alpha(name[0]) || name[0] == '_')) return false;
  return std::all_of(name.begin(), name.end(), [](char c) { return ascii_alpha(c) || ascii_digit(c) || c == '_'; });
}

}  // namespace

void write_type_field_name(Generator& g, std::string_view name) {
  const GeneratorConfig& c = g.cfg();
  std::string text;
  bool quote = false;
  static constexpr std::pair<char, char> kQuotePairs[] = {{'"', '"'}, {'`', '`'}, {'[', ']'}};
  for (auto [open, close] : kQuotePairs) {
    if (name.size() >= 2 && name.front() == open && name.back() == close) {
      const std::string_view inner = name.substr(1, name.size() - 2);
      for (std::size_t i = 0; i < inner.size(); ++i) {
        text.push_back(inner[i]);
        if (inner[i] == close && i + 1 < inner.size() && inner[i + 1] == close) ++i;
      }
      quote = true;
      break;
    }
  }
  if (!quote) {
    text = c.lowercase_unquoted_identifiers ? ascii_lowered(name) : std::string(name);
    quote = !is_plain_identifier(name) || is_reserved_word(c.target_dialect, name) || c.quote_all_identifiers;
  }
  if (!quote) {
    g.write(text);
    return;
  }
  const bool backtick = g.target_is(D::Athena) && g.athena_hive_context;
  write_quoted_identifier(g, text, backtick ? U'`' : c.identifier_quote_open, backtick ? U'`' : c.identifier_quote_close);
}

namespace {

// ---- HANA-spelled types ----

struct HanaMapping {
  std::variant<std::string_view, DT> value;
};

Result<HanaMapping> map_hana_type_name(const ast::HanaDataType& h, D target) {
  const std::string& n = h.name;
  const auto& p = h.parameters;
  auto is = [&](std::initializer_list<D> ds) { return std::find(ds.begin(), ds.end(), target) != ds.end(); };
  if (p.empty()) {
    if (n == "INT" || n == "BIGINT" || n == "SMALLINT") return HanaMapping{std::string_view(n)};
    if (n == "TINYINT" && is({D::DuckDB, D::ClickHouse})) return HanaMapping{DT{DT::UInt8{}}};
    if (n == "TIME" && target == D::Trino) return HanaMapping{std::string_view("TIME(0)")};
    if (n == "TIMESTAMP" && target == D::Trino) return HanaMapping{std::string_view("TIMESTAMP(7)")};
    if (n == "FLOAT" && target == D::PostgreSQL) return HanaMapping{std::string_view("DOUBLE PRECISION")};
    if (n == "FLOAT" && is({D::DuckDB, D::Trino, D::Presto})) return HanaMapping{std::string_view("DOUBLE")};
  } else if (n == "FLOAT" && p.size() == 1 && p[0] >= 1 && p[0] <= 53 && is({D::PostgreSQL, D::DuckDB, D::Trino, D::Presto})) {
    if (p[0] <= 24) return HanaMapping{std::string_view("REAL")};
    return HanaMapping{std::string_view(target == D::PostgreSQL ? "DOUBLE PRECISION" : "DOUBLE")};
  } else if (n == "DECIMAL" && p.size() == 2 && p[0] >= 1 && p[0] <= 38 && p[1] <= p[0]) {
    return HanaMapping{DT{DT::Decimal{p[0], p[1]}}};
  }
  return std::unexpected(SqlError::unsupported("HANA " + n + " has no lossless type mapping for this target",
                                               std::string(dialect_name(target))));
}

D target_or_generic(const Generator& g) { return g.cfg().target_dialect.value_or(D::Generic); }

Status write_hana_type(Generator& g, const ast::HanaDataType& h) {
  if (g.target_is(D::HANA)) {
    if (!is_plain_phrase(h.name)) return std::unexpected(unsafe_text_error("HANA type", h.name));
    g.write(h.name);
    if (!h.parameters.empty()) {
      g.write('(');
      for (std::size_t i = 0; i < h.parameters.size(); ++i) {
        if (i > 0) g.write(", ");
        g.write_number(h.parameters[i]);
      }
      g.write(')');
    }
    return {};
  }
  auto mapped = map_hana_type_name(h, target_or_generic(g));
  if (!mapped) return std::unexpected(std::move(mapped.error()));
  if (const auto* text = std::get_if<std::string_view>(&mapped->value)) {
    g.write(*text);
    return {};
  }
  const DT& type = std::get<DT>(mapped->value);
  if (auto s = check_data_type_mappable(type, target_or_generic(g)); !s) return s;
  return write_data_type(g, type);
}

// ---- Oracle-specific types ----

enum class OracleGroup { Oracle, PostgresLike, MySQLLike, TSQLLike, Other };

OracleGroup oracle_group(const Generator& g) {
  if (!g.has_target() || g.target_is(D::Oracle)) return OracleGroup::Oracle;
  if (g.target_in(dialects({D::PostgreSQL, D::Materialize}))) return OracleGroup::PostgresLike;
  if (g.target_in(dialects({D::MySQL, D::SingleStore, D::TiDB}))) return OracleGroup::MySQLLike;
  if (g.target_in(dialects({D::TSQL, D::Fabric}))) return OracleGroup::TSQLLike;
  return OracleGroup::Other;
}

void write_name_with_length(Generator& g, std::string_view name, std::optional<std::uint32_t> length) {
  g.write_keyword(name);
  write_params(g, length);
}

Result<std::uint32_t> note_oracle_timestamp_precision(Generator& g, std::optional<std::uint32_t> precision,
                                                      std::uint32_t maximum) {
  const std::uint32_t d = precision.value_or(6);
  if (d > maximum) {
    if (auto s = report_unsupported(g, "Oracle timestamp precision " + std::to_string(d) +
                                           " exceeds the target maximum of " + std::to_string(maximum));
        !s)
      return std::unexpected(std::move(s.error()));
  }
  return std::min(d, maximum);
}

// The type the target stands for written as the target writes it after its own transform
// (T-SQL's NUMERIC, Snowflake's DECIMAL(38, 0)), which is the text it reads back as that type.
Status generate_target_type(Generator& g, ast::DataType type) {
  const ast::DataType plain = type;
  Result<ast::ExprPtr> own = builtin_transform(*g.cfg().target_dialect)(ast::make_node(Kind::DataType, std::move(type)));
  if (!own || !*own || (*own)->kind() != Kind::DataType) return generate_data_type(g, plain);
  return generate_data_type(g, (*own)->as<ast::DataType>());
}

Status write_oracle_number(Generator& g, const ast::OracleDataType::Number& n, OracleGroup group) {
  const auto p = n.precision;
  const auto s = n.scale;
  auto note = [&](const std::string& text) { return report_unsupported(g, text); };
  const std::string ps = p ? std::to_string(*p) : "*";
  const std::string ss = s ? std::to_string(*s) : "";
  if (group == OracleGroup::Oracle) {
    g.write_keyword("NUMBER");
    if (p || s) {
      g.write('(');
      g.write(ps);
      if (s) {
        g.write(", ");
        g.write(ss);
      }
      g.write(')');
    }
    return {};
  }
  using DT = ast::DataType;
  auto decimal = [&](std::optional<std::uint32_t> precision, std::optional<std::uint32_t> scale) {
    return generate_target_type(g, DT{DT::Decimal{precision, scale}});
  };
  if (p && (!s || *s == 0)) {
    if (*p <= 9) return generate_target_type(g, DT{DT::Int{}});
    if (*p <= 18) return generate_target_type(g, DT{DT::BigInt{}});
    return decimal(*p, 0u);
  }
  if (p && *s > 0) {
    std::uint32_t pp = *p, sp = static_cast<std::uint32_t>(*s);
    if (group == OracleGroup::MySQLLike || group == OracleGroup::TSQLLike) {
      const std::uint32_t max_scale = group == OracleGroup::MySQLLike ? 30 : 38;
      const std::uint32_t max_precision = group == OracleGroup::MySQLLike ? 65 : 38;
      sp = std::min(sp, max_scale);
      pp = std::min(max_precision, std::max(*p, sp));
      if (pp != *p || static_cast<std::uint32_t>(*s) > max_scale)
        if (auto r = note("Oracle NUMBER(" + ps + ", " + ss + ") exceeds " +
                          (group == OracleGroup::MySQLLike ? "MySQL" : "T-SQL") + " DECIMAL limits");
            !r)
          return r;
    }
    return decimal(pp, sp);
  }
  if (p && *s < 0) {
    const std::uint64_t wide = std::uint64_t{*p} + static_cast<std::uint64_t>(-static_cast<std::int64_t>(*s));
    const std::uint32_t digits = static_cast<std::uint32_t>(std::min<std::uint64_t>(wide, 4294967295u));
    if (group == OracleGroup::PostgresLike) {
      g.write_keyword("NUMERIC");
      g.write('(' + ps + ", " + ss + ')');
      return {};
    }
    std::string text = "Oracle NUMBER(" + ps + ", " + ss + ") negative-scale rounding ";
    std::uint32_t x = digits;
    if (group == OracleGroup::MySQLLike) {
      text += "cannot be enforced by MySQL";
      x = std::min(digits, 65u);
    } else if (group == OracleGroup::TSQLLike) {
      text += "cannot be enforced by T-SQL";
      x = std::min(digits, 38u);
    } else {
      text += "may not be supported";
    }
    if (auto r = note(text); !r) return r;
    return decimal(x, 0u);
  }
  if (!p && !s) {
    if (group == OracleGroup::MySQLLike) {
      if (auto r = note("Oracle NUMBER without precision or scale has no exact MySQL mapping"); !r) return r;
      return decimal(65u, 30u);
    }
    if (group == OracleGroup::TSQLLike) {
      if (auto r = note("Oracle NUMBER without precision or scale has no exact T-SQL mapping"); !r) return r;
      return decimal(38u, 10u);
    }
    // DuckDB's bare DECIMAL is DECIMAL(18, 3): its widest keeps more of the digits.
    if (g.target_is(D::DuckDB)) {
      if (auto r = note("Oracle NUMBER without precision or scale has no exact target mapping"); !r) return r;
      return decimal(38u, 10u);
    }
    // PostgreSQL's bare NUMERIC keeps any precision and scale, as Oracle's NUMBER does.
    if (group == OracleGroup::PostgresLike) {
      g.write_keyword("NUMERIC");
      return {};
    }
    // The other targets' bare DECIMAL has a fixed scale (Snowflake's 0), or a column of SQLite's
    // holds a double: digits would be cut where Oracle keeps them.
    if (!g.target_in(dialects({D::CockroachDB, D::RisingWave, D::HANA})) && (g.in_column_type || !g.target_is(D::SQLite)))
      if (auto r = note("Oracle NUMBER without precision or scale has no exact target mapping"); !r) return r;
    return decimal(std::nullopt, std::nullopt);
  }
  if (auto r = note("Oracle NUMBER(*, " + ss + ") has no exact target mapping"); !r) return r;
  return decimal(std::nullopt, std::nullopt);
}

Status write_oracle_character(Generator& g, const ast::OracleDataType::Character& c, OracleGroup group) {
  using K = ast::OracleCharacterKind;
  using S = ast::OracleLengthSemantics;
  if (group == OracleGroup::Oracle) {
    static constexpr std::string_view kNames[] = {"CHAR", "VARCHAR2", "NCHAR", "NVARCHAR2"};
    g.write_keyword(kNames[static_cast<std::size_t>(c.kind)]);
    if (c.length) {
      g.write('(');
      g.write_number(*c.length);
      if (c.semantics) g.write(*c.semantics == S::Byte ? " BYTE" : " CHAR");
      g.write(')');
    }
    return {};
  }
  K kind = c.kind;
  // Fabric has no national types; its VARCHAR holds any character, as the others' do (the
  // MySQL family's national names are only its utf8 character set, and no word of its casts).
  if (group != OracleGroup::TSQLLike || g.target_is(D::Fabric)) {
    if (kind == K::NChar) kind = K::Char;
    if (kind == K::NVarChar) kind = K::VarChar;
  }
  if (group == OracleGroup::TSQLLike && (kind == K::Char || kind == K::VarChar) && c.semantics == S::Char) {
    if (auto r = report_unsupported(g, "Oracle CHAR length semantics require a national-character approximation in T-SQL"); !r)
      return r;
    const bool fabric = g.target_is(D::Fabric);
    if (kind == K::VarChar) write_name_with_length(g, fabric ? "VARCHAR" : "NVARCHAR", c.length);
    else write_name_with_length(g, fabric ? "CHAR" : "NCHAR", c.length.value_or(1));
    return {};
  }
  if (c.semantics == S::Byte && g.target_in(dialects({D::PostgreSQL, D::MySQL, D::Materialize, D::SingleStore, D::TiDB})))
    if (auto r = report_unsupported(g, "Oracle BYTE character length semantics cannot be enforced by the target type"); !r)
      return r;
  // The others write the character type in their own spelling (Hive's STRING, ClickHouse's String).
  if (group == OracleGroup::Other)
    return write_data_type(g, kind == K::Char ? DT{DT::Char{c.length.value_or(1)}} : DT{DT::VarChar{c.length}});
  switch (kind) {
    case K::Char: write_name_with_length(g, "CHAR", c.length.value_or(1)); break;
    case K::VarChar: write_name_with_length(g, "VARCHAR", c.length); break;
    case K::NChar: write_name_with_length(g, "NCHAR", c.length.value_or(1)); break;
    case K::NVarChar: write_name_with_length(g, "NVARCHAR", c.length); break;
  }
  return {};
}

Status write_oracle_timestamp(Generator& g, const ast::OracleDataType::Timestamp& t, OracleGroup group) {
  using Z = ast::OracleTimezone;
  auto with_precision = [&](std::string_view name, std::uint32_t p) {
    g.write(name);
    g.write('(');
    g.write_number(p);
    g.write(')');
  };
  switch (group) {
    case OracleGroup::Oracle:
      g.write_keyword("TIMESTAMP");
      write_params(g, t.precision);
      if (t.timezone == Z::WithTimeZone) g.write_space_keyword("WITH TIME ZONE");
      if (t.timezone == Z::WithLocalTimeZone) g.write_space_keyword("WITH LOCAL TIME ZONE");
      return {};
    case OracleGroup::PostgresLike: {
      auto p = note_oracle_timestamp_precision(g, t.precision, 6);
      if (!p) return std::unexpected(std::move(p.error()));
      if (t.timezone == Z::WithLocalTimeZone)
        if (auto r = report_unsupported(g, "Oracle TIMESTAMP WITH LOCAL TIME ZONE has only an approximate PostgreSQL mapping"); !r)
          return r;
      with_precision(t.timezone == Z::None ? "TIMESTAMP" : "TIMESTAMPTZ", *p);
      return {};
    }
    case OracleGroup::MySQLLike: {
      const std::uint32_t d = t.precision.value_or(6);
      if (d >= 7)
        if (auto r = report_unsupported(g, "Oracle timestamp precision " + std::to_string(d) + " exceeds the target maximum of 6"); !r)
          return r;
      const std::uint32_t p = std::min(d, 6u);
      if (t.timezone == Z::WithLocalTimeZone) {
        if (auto r = report_unsupported(g, "Oracle TIMESTAMP WITH LOCAL TIME ZONE has only an approximate MySQL mapping"); !r)
          return r;
        with_precision("TIMESTAMP", p);
      } else {
        if (t.timezone == Z::WithTimeZone)
          if (auto r = report_unsupported(g, "Oracle TIMESTAMP WITH TIME ZONE loses its time zone in MySQL"); !r) return r;
        with_precision("DATETIME", p);
      }
      return {};
    }
    case OracleGroup::TSQLLike: {
      auto p = note_oracle_timestamp_precision(g, t.precision, 7);
      if (!p) return std::unexpected(std::move(p.error()));
      if (t.timezone == Z::WithLocalTimeZone)
        if (auto r = report_unsupported(g, "Oracle TIMESTAMP WITH LOCAL TIME ZONE loses session time-zone semantics in T-SQL"); !r)
          return r;
      with_precision(t.timezone == Z::WithTimeZone ? "DATETIMEOFFSET" : "DATETIME2", *p);
      return {};
    }
    case OracleGroup::Other:
      // Each target spells its own timestamp of those digits (Trino's TIMESTAMP(6) WITH TIME ZONE,
      // BigQuery's DATETIME, ClickHouse's DateTime64(6), HANA's and Hive's TIMESTAMP without them);
      // TIMESTAMPTZ(6) is Snowflake's alone.
      return write_data_type(g, DT{DT::Timestamp{t.precision.value_or(6), t.timezone != Z::None}});
  }
  return {};
}

Status write_oracle_data_type(Generator& g, const ast::OracleDataType& t) {
  using O = ast::OracleDataType;
  const OracleGroup group = oracle_group(g);
  auto by_group = [&](std::string_view oracle, std::string_view pg, std::string_view my, std::string_view ts,
                      std::string_view other) {
    switch (group) {
      case OracleGroup::Oracle: g.write_keyword(oracle); break;
      case OracleGroup::PostgresLike: g.write_keyword(pg); break;
      case OracleGroup::MySQLLike: g.write_keyword(my); break;
      case OracleGroup::TSQLLike: g.write_keyword(ts); break;
      case OracleGroup::Other: g.write_keyword(other); break;
    }
    return Status{};
  };
  return std::visit(
      [&]<class V>(const V& v) -> Status {
        if constexpr (std::is_same_v<V, O::Number>) {
          return write_oracle_number(g, v, group);
        } else if constexpr (std::is_same_v<V, O::BinaryFloat>) {
          if (group == OracleGroup::Other) return write_data_type(g, DT{DT::Float{std::nullopt, std::nullopt, true}});
          return by_group("BINARY_FLOAT", "REAL", "FLOAT", "REAL", "FLOAT");
        } else if constexpr (std::is_same_v<V, O::BinaryDouble>) {
          if (group == OracleGroup::Other) return write_data_type(g, DT{DT::Double{}});
          return by_group("BINARY_DOUBLE", "DOUBLE PRECISION", "DOUBLE", "FLOAT", "DOUBLE");
        } else if constexpr (std::is_same_v<V, O::Float>) {
          // A FLOAT(p) column is a decimal of p binary digits' worth of decimal ones (38 of
          // FLOAT(126)): PostgreSQL's NUMERIC holds them all, a double 15 (T-SQL's note says so).
          const std::uint32_t gp = v.precision.value_or(126);
          const std::uint32_t decimal_digits = (gp * 30103 + 99999) / 100000;
          if (g.in_column_type && g.target_is(D::PostgreSQL)) return g.write_keyword("NUMERIC"), Status{};
          if (g.in_column_type && group != OracleGroup::Oracle && group != OracleGroup::TSQLLike && decimal_digits > 15)
            if (auto r = report_unsupported(g, "Oracle FLOAT(" + std::to_string(gp) + "), a decimal of " +
                                                   std::to_string(decimal_digits) + " digits, as a double");
                !r)
              return r;
          switch (group) {
            case OracleGroup::Oracle: write_name_with_length(g, "FLOAT", v.precision); break;
            case OracleGroup::PostgresLike: g.write_keyword(gp < 25 ? "REAL" : "DOUBLE PRECISION"); break;
            case OracleGroup::MySQLLike: g.write_keyword(gp < 25 ? "FLOAT" : "DOUBLE"); break;
            case OracleGroup::TSQLLike:
              if (gp > 53)
                if (auto r = report_unsupported(g, "Oracle FLOAT(" + std::to_string(gp) + ") exceeds T-SQL FLOAT precision"); !r)
                  return r;
              g.write_keyword("FLOAT");
              write_params(g, std::min(gp, 53u));
              break;
            case OracleGroup::Other: return write_data_type(g, DT{DT::Double{}});
          }
          return {};
        } else if constexpr (std::is_same_v<V, O::Character>) {
          return write_oracle_character(g, v, group);
        } else if constexpr (std::is_same_v<V, O::Date>) {
          // HANA's SECONDDATE is a date and time of whole seconds, as Oracle's DATE is.
          if (g.target_is(D::HANA)) return g.write_keyword("SECONDDATE"), Status{};
          return by_group("DATE", "TIMESTAMP(0)", "DATETIME", "DATETIME2(0)", "TIMESTAMP(0)");
        } else if constexpr (std::is_same_v<V, O::Timestamp>) {
          return write_oracle_timestamp(g, v, group);
        } else if constexpr (std::is_same_v<V, O::Clob>) {
          if (group == OracleGroup::Other) return write_data_type(g, DT{DT::Text{}});
          const bool national = v.national && !g.target_is(D::Fabric);
          return by_group(v.national ? "NCLOB" : "CLOB", "TEXT", "LONGTEXT", national ? "NVARCHAR(MAX)" : "VARCHAR(MAX)",
                          "TEXT");
        } else if constexpr (std::is_same_v<V, O::Blob>) {
          if (group == OracleGroup::Other) return write_data_type(g, DT{DT::Blob{}});
          return by_group("BLOB", "BYTEA", "LONGBLOB", "VARBINARY(MAX)", "BLOB");
        } else if constexpr (std::is_same_v<V, O::Raw>) {
          if (group == OracleGroup::Oracle) {
            write_name_with_length(g, "RAW", v.length);
          } else if (group == OracleGroup::PostgresLike) {
            if (v.length)
              if (auto r = report_unsupported(g, "Oracle RAW length constraint is lost in PostgreSQL"); !r) return r;
            g.write_keyword("BYTEA");
          } else if (group == OracleGroup::Other) {
            return write_data_type(g, DT{DT::VarBinary{v.length}});
          } else {
            write_name_with_length(g, "VARBINARY", v.length);
          }
          return {};
        } else if constexpr (std::is_same_v<V, O::Long>) {
          if (group == OracleGroup::Other) return write_data_type(g, v.raw ? DT{DT::Blob{}} : DT{DT::Text{}});
          return v.raw ? by_group("LONG RAW", "BYTEA", "LONGBLOB", "VARBINARY(MAX)", "BLOB")
                       : by_group("LONG", "TEXT", "LONGTEXT", "VARCHAR(MAX)", "TEXT");
        } else if constexpr (std::is_same_v<V, O::RowId>) {
          if (group == OracleGroup::Oracle) return by_group("ROWID", "", "", "", "");
          if (auto r = report_unsupported(g, "Oracle ROWID physical row identity is reduced to its text representation"); !r)
            return r;
          g.write_keyword("CHAR(18)");
          return {};
        } else if constexpr (std::is_same_v<V, O::IntervalYearToMonth>) {
          if (group == OracleGroup::Oracle) {
            g.write_keyword("INTERVAL YEAR");
            write_params(g, v.year_precision);
            g.write_space_keyword("TO MONTH");
          } else if (group == OracleGroup::MySQLLike || group == OracleGroup::TSQLLike || g.target_is(D::SQLite)) {
            // SQLite's type names read no TO.
            if (auto r = report_unsupported(g, "Oracle INTERVAL YEAR TO MONTH has no native target column type"); !r) return r;
            g.write_keyword("VARCHAR(30)");
          } else {
            if (v.year_precision)
              if (auto r = report_unsupported(g, "Oracle INTERVAL YEAR leading precision cannot be preserved"); !r) return r;
            g.write_keyword("INTERVAL YEAR TO MONTH");
          }
          return {};
        } else {
          static_assert(std::is_same_v<V, O::IntervalDayToSecond>);
          if (group == OracleGroup::Oracle) {
            g.write_keyword("INTERVAL DAY");
            write_params(g, v.day_precision);
            g.write_space_keyword("TO SECOND");
            write_params(g, v.fractional_seconds_precision);
          } else if (group == OracleGroup::MySQLLike || group == OracleGroup::TSQLLike || g.target_is(D::SQLite)) {
            // SQLite's type names read no TO.
            if (auto r = report_unsupported(g, "Oracle INTERVAL DAY TO SECOND has no native target column type"); !r) return r;
            g.write_keyword("VARCHAR(30)");
          } else {
            if (v.day_precision)
              if (auto r = report_unsupported(g, "Oracle INTERVAL DAY leading precision cannot be preserved"); !r) return r;
            g.write_keyword("INTERVAL");
            write_params(g, v.fractional_seconds_precision);
            g.write_space_keyword("DAY TO SECOND");
          }
          return {};
        }
      },
      t.v);
}

// BigQuery's STRING(L) and BYTES(L) bound a column's length, and a cast's, which raises past
// it: kept from BigQuery and in columns; another source's cast that cuts is rewritten before,
// and one that neither cuts nor raises takes no bound.
bool bigquery_keeps_length(const Generator& g) { return !g.in_cast_type || g.source_is(D::BigQuery); }

// ---- Decimal, struct and custom names ----

Status write_decimal(Generator& g, const DT::Decimal& d) {
  if (!g.has_target()) {
    g.write_keyword("DECIMAL");
    write_params(g, d.precision, d.precision ? d.scale : std::nullopt);
    return {};
  }
  if (g.target_is(D::BigQuery) && g.in_cast_type) {
    g.write_keyword("NUMERIC");
    return {};
  }
  auto p = d.precision;
  auto s = d.scale;
  std::optional<std::uint32_t> limit;
  if (g.target_is(D::Vertica)) {
    if (p) {
      s = s.value_or(0);
    } else if (!s && g.source_is(D::DuckDB)) {
      p = 18;
      s = 3;
    } else {
      return std::unexpected(SqlError::unsupported(
          "DECIMAL without explicit precision has no verified Vertica mapping; unconstrained NUMERIC cannot be "
          "represented by a fixed precision and scale",
          "vertica"));
    }
    limit = 1024;
  } else if (g.target_is(D::DuckDB)) {
    if (g.source_is(D::BigQuery) && !p && !s) {
      p = 38;
      s = 9;
    }
    limit = 38;
  } else if (g.target_is(D::PostgreSQL)) {
    limit = 1000;
  } else if (g.target_in(dialects({D::MySQL, D::TiDB, D::SingleStore}))) {
    // MySQL holds 65 digits, at most 30 of them after the point.
    limit = 65;
    if (p && s && *s > 30)
      return std::unexpected(
          unsupported_in_target(g, "DECIMAL scale " + std::to_string(*s) + " exceeds the target range 0..=30"));
  } else if (g.target_is(D::Oracle)) {
    // Written as NUMBER, which Oracle reads only within these ranges.
    limit = 38;
    if (p && s && *s > 127)
      return std::unexpected(
          unsupported_in_target(g, "DECIMAL scale " + std::to_string(*s) + " exceeds the target range -84..=127"));
  }
  if (limit && p) {
    if (*p < 1 || *p > *limit)
      return std::unexpected(unsupported_in_target(
          g, "DECIMAL precision " + std::to_string(*p) + " exceeds the target range 1..=" + std::to_string(*limit)));
    if (g.target_is(D::Vertica) && s && *s > *p)
      return std::unexpected(
          SqlError::unsupported("DECIMAL scale exceeds the target precision " + std::to_string(*p), "vertica"));
  }
  // BigQuery's NUMERIC holds 29 digits before the point and 9 after; BIGNUMERIC 38 and 38. (Its
  // own type is written as it was read.)
  const bool big = g.target_is(D::BigQuery) && !g.source_is(D::BigQuery) && p && (*p > s.value_or(0) + 29 || s.value_or(0) > 9);
  if (g.target_is(D::ClickHouse)) g.write("Decimal");
  else if (big) g.write_keyword("BIGNUMERIC");
  else g.write_keyword(pick(g, "DECIMAL", {{dialects({D::BigQuery}), "NUMERIC"}, {dialects({D::Oracle}), "NUMBER"}}));
  write_params(g, p, p ? s : std::nullopt);
  return {};
}

Status write_struct_type(Generator& g, const DT::Struct& st) {
  // Athena's queries run on Trino, which reads ROW(...); its Hive tables read STRUCT<...>.
  const bool athena_query = g.target_is(D::Athena) && !g.athena_hive_context;
  const bool angle = g.target_in(dialects({D::BigQuery, D::Hive, D::Spark, D::Databricks})) ||
                     (g.target_is(D::Athena) && g.athena_hive_context) ||
                     (!st.nested && !athena_query &&
                      !g.target_in(dialects({D::Snowflake, D::DuckDB, D::Trino, D::Presto, D::ClickHouse, D::SingleStore})));
  if (angle) {
    g.write_keyword("STRUCT<");
  } else if (g.target_is(D::ClickHouse)) {
    g.write("Tuple(");
  } else {
    g.write_keyword(pick(g, "STRUCT(", {{dialects({D::Snowflake}), "OBJECT("},
                                        {dialects({D::Trino, D::Presto, D::Athena}), "ROW("},
                                        {dialects({D::SingleStore}), "RECORD("}}));
  }
  for (std::size_t i = 0; i < st.fields.size(); ++i) {
    const ast::StructField& f = st.fields[i];
    if (i > 0) g.write(", ");
    if (!f.name.empty()) {
      write_type_field_name(g, f.name);
      g.write(!angle ? std::string_view(" ")
              : g.target_is(D::Athena) ? std::string_view(":")
                                       : std::string_view(g.cfg().struct_field_separator));
    }
    if (auto s = with_stack_growth([&] { return write_data_type(g, f.data_type); }); !s) return s;
    if (angle && f.comment) {
      g.write_space_keyword("COMMENT");
      g.write_space();
      write_string_literal(g, *f.comment);
    }
    if (angle && !f.options.empty()) {
      g.write_space_keyword("OPTIONS");
      g.write(" (");
      for (std::size_t k = 0; k < f.options.size(); ++k) {
        if (k > 0) g.write(", ");
        const Expression& item = *f.options[k];
        if (item.kind() == Kind::Eq) {
          const auto& eq = item.as<ast::BinaryOp>();
          if (auto s = generate_child(g, *eq.left); !s) return s;
          g.write('=');
          if (auto s = generate_child(g, *eq.right); !s) return s;
        } else if (auto s = generate_child(g, item); !s) {
          return s;
        }
      }
      g.write(')');
    }
  }
  g.write(angle ? '>' : ')');
  return {};
}

constexpr std::pair<std::string_view, std::string_view> kClickHouseTypeNames[] = {
    {"AGGREGATEFUNCTION", "AggregateFunction"}, {"DATE32", "Date32"}, {"DATETIME", "DateTime"},
    {"DATETIME2", "DateTime"}, {"DATETIME64", "DateTime64"}, {"DECIMAL128", "Decimal128"},
    {"DECIMAL256", "Decimal256"}, {"DECIMAL32", "Decimal32"}, {"DECIMAL64", "Decimal64"}, {"DYNAMIC", "Dynamic"},
    {"ENUM", "Enum"}, {"ENUM16", "Enum16"}, {"ENUM8", "Enum8"}, {"FIXEDSTRING", "FixedString"},
    {"FLOAT32", "Float32"}, {"FLOAT64", "Float64"}, {"INT", "Int32"}, {"INT128", "Int128"}, {"INT16", "Int16"},
    {"INT256", "Int256"}, {"INT32", "Int32"}, {"INT64", "Int64"}, {"INT8", "Int8"}, {"IPV4", "IPv4"},
    {"IPV6", "IPv6"}, {"LINESTRING", "LineString"}, {"LOWCARDINALITY", "LowCardinality"},
    {"MEDIUMINT", "Int32"}, {"MULTILINESTRING", "MultiLineString"}, {"MULTIPOLYGON", "MultiPolygon"},
    {"NESTED", "Nested"}, {"NULLABLE", "Nullable"}, {"POINT", "Point"}, {"POLYGON", "Polygon"}, {"RING", "Ring"},
    {"SIMPLEAGGREGATEFUNCTION", "SimpleAggregateFunction"}, {"SMALLDATETIME", "DateTime"},
    {"TIMESTAMP", "DateTime"}, {"TIMESTAMPNTZ", "DateTime"}, {"TIMESTAMPTZ", "DateTime"}, {"UINT128", "UInt128"},
    {"UINT16", "UInt16"}, {"UINT256", "UInt256"}, {"UINT32", "UInt32"}, {"UINT64", "UInt64"}, {"UINT8", "UInt8"},
};
static_assert(std::is_sorted(std::begin(kClickHouseTypeNames), std::end(kClickHouseTypeNames)));

std::optional<std::uint32_t> precision_suffix(std::string_view suffix);

// ClickHouse's DateTime counts whole seconds and reads DateTime(x) as a time zone: a fraction
// of the second takes DateTime64, which holds nine digits at most.
Status write_clickhouse_timestamp(Generator& g, std::optional<std::uint32_t> digits) {
  constexpr std::uint32_t kMostDigits = 9;
  if (!digits || *digits == 0) {
    g.write("DateTime");
    return {};
  }
  if (*digits > kMostDigits)
    if (auto s = report_unsupported(g, "a timestamp's digits of the second beyond the ninth"); !s) return s;
  g.write("DateTime64");
  write_params(g, std::min(*digits, kMostDigits));
  return {};
}

bool is_clickhouse_type_name(std::string_view base) {
  const auto* it = std::lower_bound(std::begin(kClickHouseTypeNames), std::end(kClickHouseTypeNames), base,
                                    [](const auto& row, std::string_view key) { return row.first < key; });
  return it != std::end(kClickHouseTypeNames) && it->first == base;
}

Status write_clickhouse_custom(Generator& g, std::string_view name, std::string_view base, std::string_view suffix) {
  const auto* it = std::lower_bound(std::begin(kClickHouseTypeNames), std::end(kClickHouseTypeNames), base,
                                    [](const auto& row, std::string_view key) { return row.first < key; });
  if (it == std::end(kClickHouseTypeNames) || it->first != base) {
    g.write(name);
    return {};
  }
  // Another dialect's timestamp of p digits; ClickHouse's own DateTime(x) is written back as read.
  const bool foreign = base != "DATETIME" || (g.cfg().source_dialect && !g.source_is(D::ClickHouse));
  if (it->second == "DateTime" && foreign && !suffix.empty())
    if (const auto digits = precision_suffix(suffix)) return write_clickhouse_timestamp(g, digits);
  g.write(it->second);
  if ((base == "ENUM8" || base == "ENUM16") && !suffix.empty()) {
    for (char c : suffix) {
      switch (c) {
        case '\\': g.write("\\\\"); break;
        case '\t': g.write("\\t"); break;
        case '\n': g.write("\\n"); break;
        case '\r': g.write("\\r"); break;
        default: g.write(c);
      }
    }
  } else {
    g.write(suffix);
  }
  return {};
}

// The targets whose interval types round the seconds to a precision: INTERVAL SECOND(3).
constexpr DialectSet kRoundedIntervals = dialects({D::Generic, D::PostgreSQL, D::CockroachDB, D::Vertica, D::Oracle});

bool has_seconds_precision(const std::optional<std::string>& unit) { return unit && unit->find('(') != std::string::npos; }

std::string without_seconds_precision(const std::string& unit) { return unit.substr(0, unit.find('(')); }

Status note_interval_precision(Generator& g) {
  return report_unsupported(g, "an interval type's precision is not supported in " + target_dialect_name(g));
}

// An INTERVAL type, its fields and their precision as the target reads them.
Status write_interval_type(Generator& g, const DT::Interval& v) {
  // MySQL holds no interval, and SQLite's type names read no TO.
  if (g.target_in(dialects({D::MySQL, D::SingleStore, D::TiDB})) || (g.target_is(D::SQLite) && v.to))
    if (auto s = report_unsupported(g, "the INTERVAL type is not supported in " + target_dialect_name(g)); !s)
      return s;
  // Oracle's interval types are YEAR TO MONTH and DAY TO SECOND alone.
  const auto field = [](const std::optional<std::string>& unit, std::string_view name) {
    return unit && ascii_istarts_with(*unit, name);
  };
  if (g.target_is(D::Oracle) && v.unit && !(field(v.unit, "YEAR") && field(v.to, "MONTH")) &&
      !(field(v.unit, "DAY") && field(v.to, "SECOND"))) {
    const std::string what = "an interval type of other fields than YEAR TO MONTH or DAY TO SECOND";
    if (auto s = report_unsupported(g, what + " is not supported in " + target_dialect_name(g)); !s) return s;
  }
  // The generic writer, with a target named or not, keeps what its reader takes.
  const bool kept = !g.has_target() || g.target_in(kRoundedIntervals);
  // PostgreSQL's family takes a precision of the seconds alone, no bound of the leading field.
  const bool leading_kept = !g.target_in(dialects({D::PostgreSQL, D::CockroachDB})) || !has_seconds_precision(v.unit) ||
                            ascii_istarts_with(*v.unit, "SECOND");
  if (!leading_kept) {
    const std::string what = "an interval type's precision of its leading field";
    if (auto s = report_unsupported(g, what + " is not supported in " + target_dialect_name(g)); !s) return s;
  }
  if (!kept && (has_seconds_precision(v.unit) || has_seconds_precision(v.to)))
    if (auto s = note_interval_precision(g); !s) return s;
  g.write_keyword("INTERVAL");
  if (v.unit) g.write_space_keyword(kept && leading_kept ? *v.unit : without_seconds_precision(*v.unit));
  if (v.to) {
    g.write_space_keyword("TO");
    g.write_space_keyword(kept ? *v.to : without_seconds_precision(*v.to));
  }
  return {};
}

// The general custom-name rules: a replacement keyword and whether the suffix is kept.
struct CustomRule {
  std::string_view name;  // empty: write the stored name unchanged
  bool keep_suffix;
  // Set: the name is written as the target writes this type, the name the target reads back
  // as that type (LONGTEXT as the target's text type, not a TEXT it reads as another).
  std::optional<DT> as = std::nullopt;
  // Set: what the written type cannot keep, noted.
  std::array<std::string_view, 2> lost = {};
};

Status report_lost(Generator& g, const CustomRule& rule) {
  for (std::string_view lost : rule.lost)
    if (!lost.empty())
      if (auto s = report_unsupported(g, lost); !s) return s;
  return {};
}

std::optional<std::uint32_t> precision_suffix(std::string_view suffix);

// The general rules' replacement names as the shared types ClickHouse writes in its own
// spelling (VARCHAR as String, BOOLEAN as Bool); any other name is kept as the rule says.
struct KeywordType {
  std::string_view name;
  DT (*make)(std::optional<std::uint32_t> length);
};
const KeywordType kKeywordTypes[] = {
    {"BIGINT", [](auto) { return DT{DT::BigInt{}}; }},
    {"BINARY", [](auto) { return DT{DT::VarBinary{}}; }},
    {"BOOLEAN", [](auto) { return DT{DT::Boolean{}}; }},
    {"CHAR", [](auto n) { return DT{DT::Char{n}}; }},
    {"DOUBLE", [](auto) { return DT{DT::Double{}}; }},
    {"STRING", [](auto) { return DT{DT::Text{}}; }},
    {"TEXT", [](auto) { return DT{DT::Text{}}; }},
    {"TIMESTAMP", [](auto n) { return DT{DT::Timestamp{n, false}}; }},
    {"TIMESTAMPTZ", [](auto n) { return DT{DT::Timestamp{n, true}}; }},
    {"VARBINARY", [](auto) { return DT{DT::VarBinary{}}; }},
    {"VARCHAR", [](auto n) { return DT{DT::VarChar{n}}; }},
};

CustomRule clickhouse_rule(CustomRule rule, std::string_view suffix) {
  if (rule.as || rule.name.empty()) return rule;
  const std::optional<std::uint32_t> length = rule.keep_suffix ? precision_suffix(suffix) : std::nullopt;
  if (rule.keep_suffix && !suffix.empty() && !length) return rule;
  for (const KeywordType& row : kKeywordTypes)
    if (row.name == rule.name) return CustomRule{{}, false, row.make(length), rule.lost};
  return rule;
}

// The number of a suffix "(n)", else absent.
std::optional<std::uint32_t> precision_suffix(std::string_view suffix) {
  if (suffix.size() < 3 || suffix.size() > 11 || suffix.front() != '(' || suffix.back() != ')') return std::nullopt;
  std::uint64_t n = 0;
  for (char c : suffix.substr(1, suffix.size() - 2)) {
    if (!ascii_digit(c)) return std::nullopt;
    n = n * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (n > UINT32_MAX) return std::nullopt;
  return static_cast<std::uint32_t>(n);
}

// The precision of ClickHouse's suffix "(p, 'zone')", else absent.
std::optional<std::uint32_t> zoned_precision_suffix(std::string_view suffix) {
  const auto comma = suffix.find(", '");
  if (comma == std::string_view::npos || !suffix.ends_with("')")) return std::nullopt;
  return precision_suffix(std::string(suffix.substr(0, comma)) + ")");
}

// A timestamp name kept with its precision: as the target's timestamp of that precision.
CustomRule timestamp_with_suffix(std::string_view suffix, bool timezone) {
  if (suffix.empty()) return CustomRule{{}, false, DT{DT::Timestamp{.timezone = timezone}}};
  if (auto precision = precision_suffix(suffix)) return CustomRule{{}, false, DT{DT::Timestamp{precision, timezone}}};
  return CustomRule{timezone ? "TIMESTAMPTZ" : "TIMESTAMP", true};
}

// A VARCHAR name of another spelling as VARCHAR of its length, which the MySQL family writes
// in words of its own (CHAR in a cast, TEXT without a length).
CustomRule varchar_with_suffix(std::string_view suffix) {
  if (suffix.empty()) return CustomRule{{}, false, DT{DT::VarChar{}}};
  if (auto length = precision_suffix(suffix)) return CustomRule{{}, false, DT{DT::VarChar{length}}};
  return CustomRule{"VARCHAR", true};
}

// A national character name as the target's own character type of that length; a suffix that
// is no plain length keeps the keyword with it.
CustomRule national_with_suffix(bool fixed, std::string_view suffix) {
  if (suffix.empty()) return CustomRule{{}, false, fixed ? DT{DT::Char{}} : DT{DT::VarChar{}}};
  if (auto length = precision_suffix(suffix))
    return CustomRule{{}, false, fixed ? DT{DT::Char{length}} : DT{DT::VarChar{length}}};
  return CustomRule{fixed ? "CHAR" : "VARCHAR", true};
}

// "(p)" or "(p, s)" of a decimal name; absent for any other suffix.
std::optional<DT> decimal_of_suffix(std::string_view suffix) {
  if (suffix.empty()) return DT{DT::Decimal{}};
  const auto comma = suffix.find(',');
  if (comma == std::string_view::npos) {
    const auto p = precision_suffix(suffix);
    return p ? std::optional(DT{DT::Decimal{p, std::nullopt}}) : std::nullopt;
  }
  std::string_view scale = suffix.substr(comma + 1);
  while (scale.starts_with(' ')) scale.remove_prefix(1);
  const auto p = precision_suffix(std::string(suffix.substr(0, comma)) + ")");
  const auto sc = precision_suffix("(" + std::string(scale));
  if (!p || !sc) return std::nullopt;
  return DT{DT::Decimal{p, sc}};
}

// A name without a suffix as the type `make` gives; absent when one is given.
template <DT (*make)()>
std::optional<DT> bare_as(std::string_view suffix) {
  if (!suffix.empty()) return std::nullopt;
  return make();
}

template <class V>
DT plain() { return DT{V{}}; }

template <class V>
constexpr auto bare = bare_as<plain<V>>;

// The names some dialects have for a type every target has: the dialects that read the name,
// and the shared type the others write in its place (money as the decimal it holds, T-SQL's
// SYSNAME as its NVARCHAR(128), a large object of text as the target's unbounded text).
struct SharedNameRow {
  std::string_view name;
  DialectSet own;
  std::optional<DT> (*make)(std::string_view suffix);
};

constexpr DialectSet kPostgresFloatNames = dialects({D::PostgreSQL, D::CockroachDB, D::Materialize, D::RisingWave,
                                                     D::Redshift, D::DuckDB, D::Snowflake, D::SQLite});
const SharedNameRow kSharedNames[] = {
    {"BYTEINT", dialects({D::Teradata, D::Snowflake}), bare<DT::TinyInt>},
    {"CLOB", dialects({D::Oracle, D::Teradata, D::HANA, D::Exasol, D::SQLite}), bare<DT::Text>},
    {"FLOAT4", kPostgresFloatNames,
     bare_as<[] { return DT{DT::Float{std::nullopt, std::nullopt, true}}; }>},
    {"FLOAT8", kPostgresFloatNames | dialects({D::Vertica}), bare<DT::Double>},
    {"MEDIUMINT", dialects({D::MySQL, D::SingleStore, D::TiDB, D::SQLite}), bare<DT::Int>},
    {"MONEY", dialects({D::PostgreSQL, D::TSQL, D::SQLite}),
     bare_as<[] { return DT{DT::Decimal{19, 4}}; }>},
    {"NCLOB", dialects({D::Oracle, D::HANA, D::SQLite}), bare<DT::Text>},
    {"NUMBER", dialects({D::Oracle, D::Snowflake, D::Teradata, D::Exasol, D::SQLite}), decimal_of_suffix},
    {"SMALLMONEY", dialects({D::TSQL, D::SQLite}),
     bare_as<[] { return DT{DT::Decimal{10, 4}}; }>},
    {"SYSNAME", dialects({D::TSQL}),
     bare_as<[] { return DT{DT::VarChar{128u}}; }>},
};

bool in_set(const Generator& g, DialectSet set) { return g.target_in(set); }

// Names of types only a few dialects have, with no type of the others that holds the same
// values: written as read, which the others read as a name of their own, and noted.
struct OwnOnlyName {
  std::string_view name;
  DialectSet own;
  std::string_view lost;
  bool semi_structured = false;  // any JSON value, which a target's JSON type holds
  // A text, which SQLite's TEXT holds as given (the name's NUMERIC affinity, in a cast too,
  // reads an address's leading number).
  bool sqlite_text = false;
};
constexpr DialectSet kAnyName = dialects({D::SQLite});
// The targets with a type of JSON values (T-SQL's NVARCHAR(MAX) text of one, Redshift's SUPER).
constexpr DialectSet kJsonTypeTargets =
    dialects({D::PostgreSQL, D::CockroachDB, D::Materialize, D::RisingWave, D::Redshift, D::MySQL, D::SingleStore, D::TiDB,
              D::Doris, D::StarRocks, D::DuckDB, D::SQLite, D::BigQuery, D::Snowflake, D::Trino, D::Presto, D::Oracle,
              D::TSQL, D::Fabric});
// PostgreSQL's network addresses (DuckDB's come from an extension it may not load).
constexpr DialectSet kPostgresNetworkNames =
    dialects({D::PostgreSQL, D::CockroachDB, D::Materialize, D::RisingWave, D::Redshift}) | kAnyName;
constexpr DialectSet kTrinoFamilyNames = dialects({D::Trino, D::Presto, D::Athena}) | kAnyName;
constexpr OwnOnlyName kOwnOnlyNames[] = {
    {"BIGNUMERIC", dialects({D::BigQuery}) | kAnyName, "BigQuery's BIGNUMERIC type, which the target lacks"},
    {"DECFLOAT", dialects({D::Snowflake}) | kAnyName, "Snowflake's DECFLOAT type, which the target lacks"},
    {"FIXEDSTRING", dialects({D::ClickHouse}) | kAnyName, "ClickHouse's FixedString type, which the target lacks"},
    {"HIERARCHYID", dialects({D::TSQL}) | kAnyName, "T-SQL's HIERARCHYID type, which the target lacks"},
    {"HLLSKETCH", dialects({D::Redshift}) | kAnyName, "Redshift's HLLSKETCH type, which the target lacks"},
    {"INET", kPostgresNetworkNames, "PostgreSQL's inet type, which the target lacks", false, true},
    {"CIDR", kPostgresNetworkNames, "PostgreSQL's cidr type, which the target lacks", false, true},
    {"MACADDR", kPostgresNetworkNames, "PostgreSQL's macaddr type, which the target lacks", false, true},
    {"MACADDR8", kPostgresNetworkNames, "PostgreSQL's macaddr8 type, which the target lacks", false, true},
    {"INT256", dialects({D::ClickHouse}) | kAnyName, "ClickHouse's Int256 type, which the target lacks"},
    {"UINT256", dialects({D::ClickHouse}) | kAnyName, "ClickHouse's UInt256 type, which the target lacks"},
    {"IPADDRESS", kTrinoFamilyNames, "Trino's IPADDRESS type, which the target lacks", false, true},
    {"IPV4", dialects({D::ClickHouse}) | kAnyName, "ClickHouse's IPv4 type, which the target lacks", false, true},
    {"IPV6", dialects({D::ClickHouse}) | kAnyName, "ClickHouse's IPv6 type, which the target lacks", false, true},
    {"OBJECT", dialects({D::Snowflake}), "Snowflake's OBJECT type, which the target lacks", true},
    {"SQL_VARIANT", dialects({D::TSQL, D::Fabric}) | kAnyName, "T-SQL's SQL_VARIANT type, which the target lacks"},
    {"SUPER", dialects({D::Redshift}), "Redshift's SUPER type, which the target lacks", true},
    {"VARIANT", dialects({D::Snowflake, D::Databricks}), "Snowflake's VARIANT type, which the target lacks", true},
    {"XML", dialects({D::PostgreSQL, D::TSQL, D::Teradata}) | kAnyName, "the XML type, which the target lacks"},
    {"YEAR", dialects({D::MySQL, D::SingleStore, D::TiDB}) | kAnyName, "MySQL's YEAR type, which the target lacks"},
};

// BigQuery's ranges as PostgreSQL's range types of the same element.
struct RangeName {
  std::string_view name;
  std::string_view postgres;
};
constexpr RangeName kRangeNames[] = {
    {"RANGE<DATE>", "DATERANGE"}, {"RANGE<DATETIME>", "TSRANGE"}, {"RANGE<TIMESTAMP>", "TSTZRANGE"}};

const RangeName* range_name(std::string_view base) {
  for (const RangeName& row : kRangeNames)
    if (row.name == base) return &row;
  return nullptr;
}

const OwnOnlyName* own_only_name(std::string_view base) {
  for (const OwnOnlyName& row : kOwnOnlyNames)
    if (row.name == base) return &row;
  return nullptr;
}

const SharedNameRow* shared_name_row(std::string_view base) {
  for (const SharedNameRow& row : kSharedNames)
    if (row.name == base) return &row;
  return nullptr;
}

// How a target holds ClickHouse's DateTime64(p[, 'zone']) and DateTime('zone'): the digits of
// the second its timestamp holds, whether its type names them, and whether a zone reaches its
// zoned timestamp (which holds the instant) or its plain one. Hive, Spark and Databricks have
// one TIMESTAMP, DataFusion's holds nanoseconds, SQLite's text any digits, and StarRocks one DATETIME; the MySQL
// family's DATETIME keeps its years, which its TIMESTAMP cuts to 1970-2038 (its writer notes digits beyond the sixth
// itself). Fabric's DATETIME2 holds six digits and no offset.
struct ClickHouseTimestampRow {
  DialectSet targets;
  std::uint32_t most_digits;
  bool digits_written;
  bool zoned;
};
constexpr ClickHouseTimestampRow kClickHouseTimestamps[] = {
    {dialects({D::MySQL, D::SingleStore, D::TiDB, D::Doris}), 9, true, false},
    {dialects({D::PostgreSQL, D::CockroachDB, D::Materialize, D::RisingWave, D::Vertica, D::Teradata}), 6, true, true},
    {dialects({D::Redshift, D::BigQuery}), 6, false, true},
    {dialects({D::Spark, D::Databricks, D::StarRocks}), 6, false, false},
    {dialects({D::Hive, D::DataFusion}), 9, false, false},
    {dialects({D::SQLite}), 9, false, false},
    {dialects({D::Presto, D::Athena}), 3, false, true},
    {dialects({D::TSQL}), 7, true, true},
    {dialects({D::Fabric}), 6, true, false},
    {dialects({D::Trino, D::Dune, D::Oracle, D::Snowflake, D::Exasol}), 9, true, true},
    {dialects({D::Drill, D::Dremio, D::Druid, D::Solr}), 3, false, false},
    {dialects({D::HANA}), 7, false, false},
};

// Whether ClickHouse's suffix names a zone: "('zone')" or "(p, 'zone')".
bool zone_suffix(std::string_view suffix) {
  return suffix.starts_with("('") ? suffix.ends_with("')") : zoned_precision_suffix(suffix).has_value();
}

bool is_clickhouse_timestamp(std::string_view base, std::string_view suffix) {
  return base == "DATETIME64" || (base == "DATETIME" && zone_suffix(suffix));
}

constexpr std::string_view kZoneLost = "a ClickHouse timestamp's time zone";

// DuckDB names its timestamps by their unit of time; its TIMESTAMPTZ holds microseconds.
CustomRule duckdb_clickhouse_timestamp(std::uint32_t digits, bool zoned) {
  if (zoned)
    return CustomRule{{}, false, DT{DT::Timestamp{std::nullopt, true}}, {kZoneLost, digits > 6 ? digits_beyond(6) : ""}};
  if (digits == 0) return CustomRule{"TIMESTAMP_S", false};
  if (digits <= 3) return CustomRule{"TIMESTAMP_MS", false};
  if (digits <= 6) return CustomRule{{}, false, DT{DT::Timestamp{}}};
  return CustomRule{"TIMESTAMP_NS", false, std::nullopt, {digits > 9 ? digits_beyond(9) : ""}};
}

// DateTime64(p) holds p digits of the second, DateTime none. A zone named makes the type read
// and show its text in that zone, where the target's reads and shows it in the session's: noted.
CustomRule clickhouse_timestamp_rule(const Generator& g, std::string_view b, std::string_view suffix) {
  const auto raw = CustomRule{{}, true};
  const bool zoned = zone_suffix(suffix);
  const auto precision = b == "DATETIME" ? std::optional<std::uint32_t>(0)
                         : zoned        ? zoned_precision_suffix(suffix)
                                        : precision_suffix(suffix);
  if (!precision) return raw;
  if (g.target_is(D::DuckDB)) return duckdb_clickhouse_timestamp(*precision, zoned);
  const auto* row = std::find_if(std::begin(kClickHouseTimestamps), std::end(kClickHouseTimestamps),
                                 [&](const ClickHouseTimestampRow& r) { return g.target_in(r.targets); });
  if (row == std::end(kClickHouseTimestamps)) return raw;
  const std::uint32_t digits = std::min(*precision, row->most_digits);
  const std::optional<std::uint32_t> written = row->digits_written ? std::optional(digits) : std::nullopt;
  return CustomRule{{}, false, DT{DT::Timestamp{written, zoned && row->zoned}},
                    {zoned ? kZoneLost : "", digits < *precision ? digits_beyond(row->most_digits) : ""}};
}

// A timestamp without a zone (TIMESTAMP_NTZ) and an instant shown in the session's zone
// (TIMESTAMP_LTZ) as the target's timestamp types: PostgreSQL's and Trino's zoned timestamp is
// such an instant, BigQuery's TIMESTAMP an instant shown in UTC. T-SQL has no session zone: the
// instant is its DATETIMEOFFSET, shown at the offset it was given, and the session's zone noted.
struct SessionTimestampRow {
  DialectSet targets;
  std::uint32_t most_digits;
  bool digits_written;
};
constexpr SessionTimestampRow kSessionTimestamps[] = {
    {dialects({D::PostgreSQL}), 6, true},
    {dialects({D::Trino}), 12, true},
    {dialects({D::TSQL}), 7, true},
    {dialects({D::BigQuery}), 6, false},
};

CustomRule session_timestamp_rule(const Generator& g, bool session_zone, std::string_view suffix) {
  const auto raw = CustomRule{{}, true};
  const auto* row = std::find_if(std::begin(kSessionTimestamps), std::end(kSessionTimestamps),
                                 [&](const SessionTimestampRow& r) { return g.target_in(r.targets); });
  // Any other target's timestamp without a zone is the same wall-clock time: its writer says
  // which digits of the second it keeps.
  if (row == std::end(kSessionTimestamps) && !session_zone && g.has_target() && !g.target_generic()) {
    if (suffix.empty()) {
      // A bare column holds the source's places of the second; a cast keeps them where the
      // target's bare timestamp keeps fewer (the MySQL family's none).
      const TimestampPlaces places = timestamp_places(*g.cfg().target_dialect);
      const auto held = source_timestamp_places(g);
      const auto kept = held ? std::optional(std::min(*held, places.most)) : std::nullopt;
      if (!g.in_column_type) return CustomRule{{}, false, DT{DT::Timestamp{kept > places.plain ? kept : std::nullopt}}};
      return CustomRule{{}, false, DT{DT::Timestamp{}}, {held && *held > places.most ? digits_beyond(places.most) : ""}};
    }
    if (const auto precision = precision_suffix(suffix)) return CustomRule{{}, false, DT{DT::Timestamp{precision, false}}};
  }
  if (row == std::end(kSessionTimestamps)) return raw;
  const std::optional<std::uint32_t> precision = precision_suffix(suffix);
  if (!suffix.empty() && !precision) return raw;
  const std::uint32_t digits = precision ? std::min(*precision, row->most_digits) : 0;
  const std::optional<std::uint32_t> written = precision && row->digits_written ? std::optional(digits) : std::nullopt;
  CustomRule rule{{}, false, DT{DT::Timestamp{written, session_zone}}};
  if (session_zone && g.target_is(D::TSQL)) rule.lost[0] = "a timestamp shown in the session's time zone";
  const auto held = precision || !g.in_column_type ? precision : source_timestamp_places(g);
  if (held && *held > row->most_digits) rule.lost[1] = digits_beyond(row->most_digits);
  return rule;
}

// Fabric has no session zone and no DATETIMEOFFSET column: the instant is its DATETIME2 of at
// most six digits, the session's zone noted.
Status write_fabric_session_timestamp(Generator& g, const std::string& name, std::string_view suffix) {
  const std::optional<std::uint32_t> precision = suffix.empty() ? std::optional<std::uint32_t>(6) : precision_suffix(suffix);
  if (!precision) {
    g.write(name);
    return {};
  }
  if (auto s = report_unsupported(g, "a timestamp shown in the session's time zone"); !s) return s;
  if (*precision > 6)
    if (auto s = report_unsupported(g, digits_beyond(6)); !s) return s;
  g.write_keyword("DATETIME2");
  write_params(g, std::min<std::uint32_t>(*precision, 6));
  return {};
}

CustomRule general_custom_rule(const Generator& g, std::string_view b, std::string_view suffix, std::string_view upper) {
  auto raw = CustomRule{{}, true};
  auto dropped = [](std::string_view n) { return CustomRule{n, false}; };
  auto kept = [](std::string_view n) { return CustomRule{n, true}; };
  auto as = [](DT type) { return CustomRule{{}, false, std::move(type)}; };
  const auto in = [&](std::initializer_list<D> ds) { return g.target_in(dialects(ds)); };
  if (in({D::MySQL}) && (upper == "TIMESTAMPTZ" || upper == "TIMESTAMPLTZ")) return as(DT{DT::Timestamp{}});
  if (b == "BIT") return in({D::PostgreSQL, D::MySQL, D::DuckDB, D::TSQL, D::Fabric}) ? raw : as(DT{DT::Boolean{}});
  if (b == "BOOL") return in({D::BigQuery}) ? raw : dropped("BOOLEAN");
  if (b == "INT64") return in({D::BigQuery}) ? raw : as(DT{DT::BigInt{}});
  // The target's own binary type, as it writes the one it reads back (PostgreSQL's BYTEA).
  if (b == "BYTES") return in({D::BigQuery}) ? raw : in({D::Hive, D::Spark, D::Databricks}) ? dropped("BINARY") : as(DT{DT::VarBinary{}});
  if (b == "FLOAT64") return in({D::BigQuery}) ? raw : as(DT{DT::Double{}});
  if (b == "NCHAR" || b == "NVARCHAR") {
    const bool n = b == "NCHAR";
    if (in({D::BigQuery})) return precision_suffix(suffix) && bigquery_keeps_length(g) ? kept("STRING") : dropped("STRING");
    // A length is kept where the target's text takes one (Hive's VARCHAR(n)).
    if (in({D::Hive})) return precision_suffix(suffix) ? national_with_suffix(n, suffix) : dropped("STRING");
    if (in({D::DuckDB, D::SQLite})) return kept("TEXT");
    if (in({D::Spark, D::Databricks})) return suffix.empty() ? dropped("STRING") : kept(n ? "CHAR" : "VARCHAR");
    if (in({D::TSQL, D::Fabric})) return raw;
    // The MySQL family's national types hold its national character set, which CHAR and
    // VARCHAR written back there would not.
    if (in({D::MySQL, D::SingleStore, D::TiDB}) && written_in_own_dialect(g)) return raw;
    if (in({D::Oracle})) return kept(n ? "NCHAR" : "NVARCHAR2");
    // Snowflake's and HANA's own national names; every other target reads its own character
    // type, which holds any character (ClickHouse's String, Dremio's VARCHAR).
    if (in({D::Snowflake}) || (!n && in({D::HANA}))) return raw;
    if (!n && in({D::MySQL, D::SingleStore, D::TiDB})) return varchar_with_suffix(suffix);
    return national_with_suffix(n, suffix);
  }
  if (b == "VARCHAR2" || b == "NVARCHAR2") {
    if (in({D::BigQuery})) return precision_suffix(suffix) && bigquery_keeps_length(g) ? kept("STRING") : dropped("STRING");
    if (in({D::Hive, D::Spark, D::Databricks, D::Doris, D::StarRocks}))
      return precision_suffix(suffix) ? varchar_with_suffix(suffix) : dropped("STRING");
    if (in({D::DuckDB, D::SQLite})) return dropped("TEXT");
    if (in({D::Oracle})) return raw;
    if (in({D::MySQL, D::SingleStore, D::TiDB})) return varchar_with_suffix(suffix);
    if (in({D::Snowflake}) && b == "NVARCHAR2") return raw;
    return national_with_suffix(false, suffix);
  }
  // Names a few dialects have for a shared type: the others write that type.
  if (const SharedNameRow* row = shared_name_row(b)) {
    // Read in the target's own dialect, the name is the target's.
    const auto source = g.cfg().source_dialect;
    if (g.target_generic() || !source || source == g.cfg().target_dialect || in_set(g, row->own)) return raw;
    // A bare NUMBER holds integers in Snowflake (38 digits) and Exasol (18).
    if (b == "NUMBER" && suffix.empty() && (g.source_is(D::Snowflake) || g.source_is(D::Exasol)))
      return as(DT{DT::Decimal{g.source_is(D::Snowflake) ? 38u : 18u, 0u}});
    if (auto type = row->make(suffix)) return as(std::move(*type));
    return raw;
  }
  if (b == "LONGTEXT" || b == "TINYTEXT" || b == "MEDIUMTEXT") {
    if (in({D::MySQL, D::SingleStore, D::TiDB})) return dropped(b);
    return as(DT{DT::Text{}});
  }
  if (b == "LONGBLOB" || b == "TINYBLOB" || b == "MEDIUMBLOB") {
    if (in({D::MySQL, D::SingleStore, D::TiDB})) return dropped(b);
    return as(DT{DT::Blob{}});
  }
  // A time of its digits kept as text (Fabric's TIME(p)): the target's time of those digits.
  if (b == "TIME" && !in({D::TSQL, D::Fabric}))
    if (const auto precision = precision_suffix(suffix)) return as(DT{DT::Time{precision}});
  // The target's own spelling of VARCHAR, as it writes the VARCHAR it reads back (Oracle's VARCHAR2).
  if (b == "LONGVARCHAR") return in({D::SQLite}) ? dropped("TEXT") : as(DT{DT::VarChar{}});
  if (is_clickhouse_timestamp(b, suffix)) return clickhouse_timestamp_rule(g, b, suffix);
  // Snowflake's DATETIME is its TIMESTAMP_NTZ, of nine places.
  if (b == "DATETIME" && g.source_is(D::Snowflake) && g.in_column_type && g.has_target() && !in({D::Snowflake}))
    return session_timestamp_rule(g, false, suffix);
  if (b == "DATETIME") {
    if (!suffix.empty() && !precision_suffix(suffix)) return raw;
    // T-SQL's DATETIME rounds to 1/300 of a second: another dialect's DATETIME is its timestamp
    // of the source's places (none in the MySQL family), DATETIME2(p).
    const auto source = g.cfg().source_dialect;
    if (in({D::TSQL, D::Fabric}) && source && !kTsqlFamily.contains(*source) && !kOwnTimestampPlaces.contains(*source)) {
      const std::uint32_t places = precision_suffix(suffix).value_or(timestamp_places(*source).plain);
      const std::uint32_t most = in({D::Fabric}) ? 6u : 7u;
      // Fabric's timestamps are its DATETIME2 of six places at most, which its own rules wrote already.
      static constexpr std::string_view kFabricPlaces[] = {"DATETIME2(0)", "DATETIME2(1)", "DATETIME2(2)", "DATETIME2(3)",
                                                           "DATETIME2(4)", "DATETIME2(5)", "DATETIME2(6)"};
      if (in({D::Fabric}))
        return CustomRule{kFabricPlaces[std::min(places, most)], false, std::nullopt, {places > most ? digits_beyond(most) : ""}};
      return CustomRule{{}, false, DT{DT::Timestamp{std::min(places, most), false}}, {places > most ? digits_beyond(most) : ""}};
    }
    // Fabric has no DATETIME: T-SQL's is its DATETIME2 of six places.
    if (in({D::Fabric})) return dropped("DATETIME2(6)");
    if (in({D::MySQL, D::SingleStore, D::TiDB, D::BigQuery, D::Snowflake, D::SQLite, D::TSQL, D::Doris, D::StarRocks}))
      return kept("DATETIME");
    // HANA's TIMESTAMP takes no precision: the timestamp type's writer says what it keeps.
    if (in({D::HANA})) return as(DT{DT::Timestamp{precision_suffix(suffix), false}});
    return g.has_target() ? kept("TIMESTAMP") : raw;
  }
  if (b == "DATETIME2" || b == "SMALLDATETIME") {
    if (in({D::TSQL, D::Fabric})) return raw;
    // Doris and StarRocks spell a timestamp DATETIME (their TIMESTAMP reads back as it).
    if (in({D::Doris, D::StarRocks})) return dropped("DATETIME");
    return timestamp_with_suffix(in({D::PostgreSQL, D::Redshift}) ? suffix : "", false);
  }
  if (b == "DATETIMEOFFSET") {
    if (in({D::TSQL, D::Fabric})) return raw;
    return timestamp_with_suffix(in({D::PostgreSQL, D::Redshift}) ? suffix : "", true);
  }
  if (b == "UNIQUEIDENTIFIER") return in({D::TSQL, D::Fabric}) ? raw : as(DT{DT::Uuid{}});
  if (b == "TIMESTAMPLTZ" || b == "TIMESTAMPNTZ") return session_timestamp_rule(g, b == "TIMESTAMPLTZ", suffix);
  // Snowflake's TIMESTAMP_TZ elsewhere: the target's zoned timestamp where TIMESTAMPTZ is no
  // name it reads.
  if (b == "TIMESTAMPTZ" || b == "TIMESTAMP_TZ") {
    if (!g.has_target() || in({D::PostgreSQL, D::Redshift, D::Materialize, D::RisingWave, D::CockroachDB, D::DuckDB,
                               D::Vertica}))
      return raw;
    return timestamp_with_suffix(suffix, true);
  }
  if (const RangeName* row = range_name(b)) {
    if (!g.has_target() || in({D::BigQuery})) return raw;
    if (in({D::PostgreSQL})) return dropped(row->postgres);
    CustomRule noted = raw;
    noted.lost[0] = "BigQuery's RANGE type, which the target lacks";
    return noted;
  }
  // BigQuery's BIGNUMERIC holds 76 digits, 38 of them after the point: only these decimals do.
  if (b == "BIGNUMERIC" && suffix.empty() && g.source_is(D::BigQuery) && in({D::PostgreSQL, D::SQLite}))
    return as(DT{DT::Decimal{76, 38}});
  if (const OwnOnlyName* row = own_only_name(b)) {
    const auto source = g.cfg().source_dialect;
    if (g.target_generic() || !source || source == g.cfg().target_dialect) return raw;
    if (row->sqlite_text && g.target_is(D::SQLite)) return as(DT{DT::Text{}});
    if (in_set(g, row->own)) return raw;
    if (row->semi_structured && suffix.empty() && in_set(g, kJsonTypeTargets)) return as(DT{DT::JsonB{}});
    CustomRule noted = raw;
    noted.lost[0] = row->lost;
    return noted;
  }
  return raw;
}

// Whether the arguments of a type kept as text (from its first parenthesis on) hold a group of
// their own: ClickHouse's types nest (Tuple(a Int8), AggregateFunction(quantiles(0.5), UInt8)),
// the other readers take a flat list of words only. Quoted text is skipped.
bool nests_type_arguments(std::string_view name) {
  const std::size_t open = name.find('(');
  if (open == std::string_view::npos) return false;
  char quote = 0;
  for (std::size_t i = open + 1; i < name.size(); ++i) {
    const char c = name[i];
    if (quote) {
      if (c == '\\') ++i;
      else if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"' || c == '`') {
      quote = c;
    } else if (c == '(') {
      return true;
    }
  }
  return false;
}

// The types whose nested arguments a reader other than ClickHouse's takes: Teradata's
// PERIOD(TIMESTAMP(6)).
struct NestedTypeReader {
  D dialect;
  std::string_view prefix;
};
constexpr NestedTypeReader kNestedTypeReaders[] = {{D::Teradata, "PERIOD("}};

bool target_reads_nested_type(const Generator& g, std::string_view name) {
  if (g.target_is(D::ClickHouse)) return true;
  return std::ranges::any_of(kNestedTypeReaders, [&](const NestedTypeReader& row) {
    return g.target_is(row.dialect) && ascii_istarts_with(name, row.prefix);
  });
}

// T-SQL's unbounded VARCHAR(MAX), NVARCHAR(MAX) and VARBINARY(MAX): Redshift reads the first
// two; elsewhere they are the target's unbounded text or binary type, never the (MAX) text.
std::optional<DT> unbounded_type_of(const Generator& g, std::string_view upper) {
  if (!g.has_target() || g.target_in(dialects({D::TSQL, D::Fabric}))) return std::nullopt;
  if (upper == "VARBINARY(MAX)") return DT{DT::Blob{}};
  if ((upper == "VARCHAR(MAX)" || upper == "NVARCHAR(MAX)") && !g.target_is(D::Redshift)) return DT{DT::Text{}};
  return std::nullopt;
}

// The end of the double-quoted name that opens `name` ("a""b"), or npos.
std::size_t quoted_name_end(std::string_view name) {
  if (!name.starts_with('"')) return std::string_view::npos;
  for (std::size_t i = 1; i < name.size(); ++i) {
    if (name[i] != '"') continue;
    if (i + 1 < name.size() && name[i + 1] == '"') ++i;
    else return i + 1;
  }
  return std::string_view::npos;
}

struct CustomName {
  std::string upper;
  std::string base;         // upper-cased, before any "("
  std::string_view suffix;  // from "(" on, as written
};

CustomName split_custom_name(const std::string& name) {
  std::string upper = ascii_uppered(name);
  const auto paren = name.find('(');
  std::string base = paren == std::string::npos ? upper : upper.substr(0, paren);
  const std::string_view suffix = paren == std::string::npos ? std::string_view() : std::string_view(name).substr(paren);
  return CustomName{std::move(upper), std::move(base), suffix};
}

// The comparison and MOD kinds some targets give words (Teradata's EQ, NE, LT, LE, GT, GE, MOD).
bool reads_as_operator_word(const Generator& g, std::string_view word) {
  using TT = tokens::TokenType;
  static constexpr tokens::TokenTypeSet kOperators = {TT::Eq, TT::Neq, TT::Lt, TT::Lte, TT::Gt, TT::Gte, TT::Mod};
  const auto kind = target_tokenizer(g)->keywords.find_word(word);
  return kind && kOperators.contains(*kind);
}

Status write_custom_rule(Generator& g, const CustomRule& rule, const std::string& name, std::string_view suffix) {
  if (auto s = report_lost(g, rule); !s) return s;
  if (rule.as) return write_data_type(g, *rule.as);
  if (rule.name.empty()) {
    // A type named by a word the target reads as an operator (Teradata's LE is its <=) takes quotes.
    if (is_plain_identifier(name) && reads_as_operator_word(g, name)) write_type_field_name(g, name);
    else g.write(name);
    return {};
  }
  g.write_keyword(rule.name);
  if (rule.keep_suffix) g.write(suffix);
  return {};
}

// Fabric writes a timestamp as DATETIME2 of its digits, which its generator leaves to the
// type mapping before it.
Status write_fabric_clickhouse_timestamp(Generator& g, std::string_view base, const std::string& name,
                                         std::string_view suffix) {
  CustomRule rule = clickhouse_timestamp_rule(g, base, suffix);
  const auto* timestamp = rule.as ? std::get_if<DT::Timestamp>(&rule.as->v) : nullptr;
  if (!timestamp) return write_custom_rule(g, rule, name, suffix);
  if (auto s = report_lost(g, rule); !s) return s;
  g.write_keyword("DATETIME2");
  g.write("(");
  g.write_number(timestamp->precision.value_or(0));
  g.write(")");
  return {};
}

// The parts of the dotted name opening `name` (s."t"), when one was read in quotes; the rest
// (arguments) is left in `rest`.
std::vector<std::string_view> quoted_dotted_parts(std::string_view name, std::string_view& rest) {
  std::vector<std::string_view> parts;
  bool any_quoted = false;
  for (;;) {
    const bool quoted = name.starts_with('"');
    const std::size_t end = quoted ? quoted_name_end(name) : std::min(name.find_first_of(".\"("), name.size());
    if (end == std::string_view::npos) return {};
    any_quoted = any_quoted || quoted;
    parts.push_back(name.substr(0, end));
    name.remove_prefix(end);
    if (!name.starts_with('.')) break;
    name.remove_prefix(1);
  }
  rest = name;
  return any_quoted ? parts : std::vector<std::string_view>{};
}

Status write_custom_type(Generator& g, const std::string& name) {
  // PostgreSQL's INTERVAL(p): another target's interval type takes no precision.
  if (!g.target_in(dialects({D::Generic, D::PostgreSQL, D::CockroachDB})) && name.starts_with("INTERVAL(")) {
    if (auto s = note_interval_precision(g); !s) return s;
    g.write_keyword("INTERVAL");
    return {};
  }
  // A part read in quotes takes the quotes the target reads a name in, its arguments after it.
  std::string_view rest;
  if (const auto parts = quoted_dotted_parts(name, rest); !parts.empty()) {
    for (std::size_t i = 0; i < parts.size(); ++i) {
      if (i > 0) g.write('.');
      if (parts[i].starts_with('"')) write_type_field_name(g, parts[i]);
      else g.write(parts[i]);
    }
    g.write(rest);
    return {};
  }
  const auto [upper, base, suffix] = split_custom_name(name);
  // A target whose type names more digits than its plain timestamp keeps names Spark's six.
  if (suffix.empty() && spark_timestamp_ntz(g, base)) {
    auto named = named_places(g, 6);
    if (!named) return std::unexpected(std::move(named.error()));
    if (*named) return write_data_type(g, DT{DT::Timestamp{*named, false}});
  }
  auto keyword_with_suffix = [&](std::string_view kw) -> Status {
    g.write_keyword(kw);
    g.write(suffix);
    return {};
  };
  // The targets below spell a few names their own way; another dialect's name they do not
  // have goes on to the general rules, their own text is written as read.
  auto own_or_general = [&]() -> Status {
    if (!g.cfg().source_dialect || g.cfg().source_dialect == g.cfg().target_dialect) {
      g.write(name);
      return {};
    }
    return write_custom_rule(g, general_custom_rule(g, base, suffix, upper), name, suffix);
  };
  if (g.target_is(D::Snowflake)) {
    if (is_clickhouse_timestamp(base, suffix))
      return write_custom_rule(g, clickhouse_timestamp_rule(g, base, suffix), name, suffix);
    if (base == "TIMESTAMP_NTZ" || base == "TIMESTAMPNTZ") return keyword_with_suffix("TIMESTAMPNTZ");
    if (base == "TIMESTAMP_LTZ" || base == "TIMESTAMPLTZ") return keyword_with_suffix("TIMESTAMPLTZ");
    if (base == "TIMESTAMP_TZ" || base == "TIMESTAMPTZ") return keyword_with_suffix("TIMESTAMPTZ");
    return own_or_general();
  }
  // Databricks spells it with the underscore, as its TIMESTAMP literals are written: the name
  // without it is no Databricks type.
  // Spark's and Databricks' TIMESTAMP_NTZ takes no precision: it holds microseconds.
  if (g.target_in(dialects({D::Spark, D::Databricks})) && (base == "TIMESTAMPNTZ" || base == "TIMESTAMP_NTZ")) {
    if (const auto precision = precision_suffix(suffix); precision > 6u)
      if (auto s = report_unsupported(g, digits_beyond(6)); !s) return s;
    if (!suffix.empty() && !precision_suffix(suffix)) return keyword_with_suffix("TIMESTAMP_NTZ");
    g.write_keyword("TIMESTAMP_NTZ");
    return {};
  }
  if (g.target_is(D::DuckDB) && upper == "DECFLOAT") {
    g.write_keyword("DECIMAL(38, 5)");
    return {};
  }
  if (g.target_is(D::TSQL) && upper == "VARIANT") {
    g.write_keyword("SQL_VARIANT");
    return {};
  }
  if (g.target_is(D::ClickHouse)) {
    if (is_clickhouse_type_name(base) || !g.cfg().source_dialect || g.source_is(D::ClickHouse))
      return write_clickhouse_custom(g, name, base, suffix);
    return write_custom_rule(g, clickhouse_rule(general_custom_rule(g, base, suffix, upper), suffix), name, suffix);
  }
  if (g.target_is(D::Fabric)) {
    if (base == "NCHAR") return keyword_with_suffix("CHAR");
    if (base == "NVARCHAR") return keyword_with_suffix("VARCHAR");
    if (base == "TIMESTAMPLTZ") return write_fabric_session_timestamp(g, name, suffix);
    if (is_clickhouse_timestamp(base, suffix)) return write_fabric_clickhouse_timestamp(g, base, name, suffix);
    return own_or_general();
  }
  if (g.target_is(D::Dremio) || g.target_is(D::Exasol)) {
    if (is_clickhouse_timestamp(base, suffix))
      return write_custom_rule(g, clickhouse_timestamp_rule(g, base, suffix), name, suffix);
    // Exasol's TIMESTAMP(p) holds p digits of the second, as the MySQL family's DATETIME(p) does.
    if (g.target_is(D::Exasol) && base == "DATETIME" && !suffix.empty())
      return write_custom_rule(g, general_custom_rule(g, base, suffix, upper), name, suffix);
    static constexpr std::pair<std::string_view, std::string_view> kDremio[] = {
        {"ARRAY", "LIST"}, {"NCHAR", "VARCHAR"}, {"DATETIME", "TIMESTAMP"}, {"TIMESTAMPNTZ", "TIMESTAMP"}};
    static constexpr std::pair<std::string_view, std::string_view> kExasol[] = {
        {"LONGBLOB", "VARCHAR"}, {"TINYBLOB", "VARCHAR"}, {"LONGTEXT", "VARCHAR"}, {"TINYTEXT", "VARCHAR"},
        {"MEDIUMBLOB", "VARCHAR"}, {"MEDIUMTEXT", "VARCHAR"}, {"DATETIME", "TIMESTAMP"}, {"MEDIUMINT", "INT"},
        {"DECIMAL32", "DECIMAL"}, {"DECIMAL64", "DECIMAL"}, {"DECIMAL128", "DECIMAL"}, {"DECIMAL256", "DECIMAL"},
        {"TIMESTAMPLTZ", "TIMESTAMP WITH LOCAL TIME ZONE"}};
    const std::span<const std::pair<std::string_view, std::string_view>> rows =
        g.target_is(D::Dremio) ? std::span<const std::pair<std::string_view, std::string_view>>(kDremio)
                               : std::span<const std::pair<std::string_view, std::string_view>>(kExasol);
    // Exasol's timestamp in the session's zone names its places before the zone words.
    if (g.target_is(D::Exasol) && base == "TIMESTAMPLTZ")
      if (const auto precision = precision_suffix(suffix)) {
        g.write_keyword("TIMESTAMP");
        write_params(g, std::min<std::uint32_t>(*precision, 9));
        g.write_space_keyword("WITH LOCAL TIME ZONE");
        if (*precision > 9) return report_unsupported(g, digits_beyond(9));
        return {};
      }
    for (const auto& [from, to] : rows) {
      if (upper == from) {
        g.write_keyword(to);
        return {};
      }
    }
    return own_or_general();
  }
  return write_custom_rule(g, general_custom_rule(g, base, suffix, upper), name, suffix);
}

void write_geo(Generator& g, std::string_view fallback, const std::optional<std::string>& subtype,
               std::optional<std::uint32_t> srid, bool geography) {
  if (g.target_is(D::MySQL)) {
    if (subtype) g.write_keyword(*subtype);
    else g.write_keyword("GEOMETRY");
    if (geography) {
      g.write(" SRID ");
      g.write_number(srid.value_or(4326));
    } else if (srid) {
      g.write(" SRID ");
      g.write_number(*srid);
    }
    return;
  }
  if (geography) {
    g.write_keyword("GEOGRAPHY");
    if (g.target_in(dialects({D::BigQuery, D::Snowflake}))) return;
  } else if (g.target_is(D::BigQuery)) {
    g.write_keyword("GEOGRAPHY");
    return;
  } else {
    g.write_keyword(g.target_is(D::Teradata) ? "ST_GEOMETRY" : fallback);
  }
  if (!subtype && !srid) return;
  g.write('(');
  if (subtype) g.write_keyword(*subtype);
  if (subtype && srid) g.write(", ");
  if (srid) g.write_number(*srid);
  g.write(')');
}

// ENUM and SET members as string literals of the target; a ClickHouse member's number follows
// it bare, so it must be an integer.
Status write_quoted_values(Generator& g, const std::vector<std::string>& values,
                           const std::vector<std::optional<std::string>>* assignments) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) g.write(", ");
    write_string_literal(g, values[i]);
    if (!assignments || i >= assignments->size() || !(*assignments)[i]) continue;
    const std::string& number = *(*assignments)[i];
    const std::string_view digits = std::string_view(number).substr(number.starts_with('-') ? 1 : 0);
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return ascii_digit(c); }))
      return std::unexpected(unsafe_text_error("enum member number", number));
    g.write(" = ");
    g.write(number);
  }
  return {};
}

Status write_element(Generator& g, const DT& t) {
  return with_stack_growth([&] { return write_data_type(g, t); });
}

Status write_vertica_simple(Generator& g, const DT& t, bool& done) {
  done = true;
  return std::visit(
      [&]<class V>(const V& v) -> Status {
        if constexpr (std::is_same_v<V, DT::TinyInt> || std::is_same_v<V, DT::SmallInt> ||
                      std::is_same_v<V, DT::Int> || std::is_same_v<V, DT::BigInt>) {
          g.write_keyword("BIGINT");
        } else if constexpr (std::is_same_v<V, DT::Float> || std::is_same_v<V, DT::Double>) {
          g.write_keyword("DOUBLE PRECISION");
        } else if constexpr (std::is_same_v<V, DT::String>) {
          g.write_keyword("VARCHAR");
          write_params(g, v.length);
        } else if constexpr (std::is_same_v<V, DT::Text>) {
          g.write_keyword("LONG VARCHAR");
        } else if constexpr (std::is_same_v<V, DT::TextWithLength>) {
          g.write_keyword("LONG VARCHAR");
          write_params(g, v.length);
        } else if constexpr (std::is_same_v<V, DT::Blob>) {
          g.write_keyword("LONG VARBINARY");
        } else if constexpr (std::is_same_v<V, DT::Time>) {
          g.write_keyword(v.timezone ? "TIMETZ" : "TIME");
          write_params(g, v.precision);
        } else {
          done = false;
        }
        return {};
      },
      t.v);
}

}  // namespace

Result<std::optional<DT>> custom_type_written_as(Generator& g, const std::string& name) {
  if (quoted_name_end(name) != std::string_view::npos) return std::nullopt;
  const auto [upper, base, suffix] = split_custom_name(name);
  CustomRule rule = general_custom_rule(g, base, suffix, upper);
  if (auto s = report_lost(g, rule); !s) return std::unexpected(std::move(s.error()));
  return std::move(rule.as);
}

Status write_data_type(Generator& g, const DT& t) {
  if (g.target_is(D::Vertica)) {
    bool done = false;
    if (auto s = write_vertica_simple(g, t, done); !s || done) return s;
  }
  const bool ch = g.target_is(D::ClickHouse);
  return std::visit(
      [&]<class V>(const V& v) -> Status {
        if constexpr (std::is_same_v<V, DT::Vertica>) {
          return write_vertica_data_type(g, v.vertica_type);
        } else if constexpr (std::is_same_v<V, DT::Boolean>) {
          if (ch) g.write("Bool");
          else g.write_keyword(pick(g, "BOOLEAN", {{dialects({D::TSQL}), "BIT"}, {dialects({D::Oracle}), "NUMBER(1)"}}));
        } else if constexpr (std::is_same_v<V, DT::TinyInt>) {
          if (ch) return write_nullable_wrapper(g, "Int8"), Status{};
          g.write_keyword(pick(g, "TINYINT", {{dialects({D::PostgreSQL, D::Redshift, D::Oracle, D::Exasol}), "SMALLINT"},
                                              {dialects({D::Teradata}), "BYTEINT"},
                                              {dialects({D::Dremio}), "INT"}}));
          if (!g.target_is(D::Dremio)) write_integer_width(g, v.length);
        } else if constexpr (std::is_same_v<V, DT::SmallInt>) {
          if (ch) return write_nullable_wrapper(g, "Int16"), Status{};
          // Drill has no SMALLINT; it reads INTEGER as INT, its name for the wider type.
          const std::string_view n = pick(g, "SMALLINT", {{dialects({D::BigQuery}), "INT64"},
                                                          {dialects({D::SQLite}), "INTEGER"},
                                                          {dialects({D::Drill, D::Dremio}), "INT"}});
          g.write_keyword(n);
          if (n == "SMALLINT") write_integer_width(g, v.length);
        } else if constexpr (std::is_same_v<V, DT::Int>) {
          if (ch) return write_nullable_wrapper(g, "Int32"), Status{};
          g.write_keyword(pick(g, "INT", {{dialects({D::SQLite, D::Trino, D::Presto, D::Redshift, D::TSQL, D::Fabric}), "INTEGER"},
                                          {dialects({D::BigQuery}), "INT64"}}));
          if (!g.target_is(D::BigQuery)) write_integer_width(g, v.length);
        } else if constexpr (std::is_same_v<V, DT::BigInt>) {
          if (ch) return write_nullable_wrapper(g, "Int64"), Status{};
          const bool oracle = g.target_is(D::Oracle);
          g.write_keyword(oracle ? "INT" : "BIGINT");
          if (!oracle) write_integer_width(g, v.length);
        } else if constexpr (std::is_same_v<V, DT::Int128>) {
          if (ch) g.write("Int128");
          else g.write_keyword(g.target_is(D::StarRocks) ? "LARGEINT" : "INT128");
        } else if constexpr (std::is_same_v<V, DT::UInt8> || std::is_same_v<V, DT::UInt16> ||
                             std::is_same_v<V, DT::UInt32> || std::is_same_v<V, DT::UInt64> ||
                             std::is_same_v<V, DT::UInt128>) {
          constexpr std::size_t i = std::is_same_v<V, DT::UInt8>    ? 0
                                    : std::is_same_v<V, DT::UInt16> ? 1
                                    : std::is_same_v<V, DT::UInt32> ? 2
                                    : std::is_same_v<V, DT::UInt64> ? 3
                                                                    : 4;
          static constexpr std::string_view kGeneric[] = {"UTINYINT", "USMALLINT", "UINTEGER", "UBIGINT", "UINT128"};
          static constexpr std::string_view kClickHouse[] = {"UInt8", "UInt16", "UInt32", "UInt64", "UInt128"};
          if (ch) g.write(kClickHouse[i]);
          else g.write_keyword(kGeneric[i]);
        } else if constexpr (std::is_same_v<V, DT::Float>) {
          if (ch) return write_nullable_wrapper(g, "Float32"), Status{};
          // PostgreSQL's FLOAT is its double and the MySQL family's REAL its DOUBLE: a tree
          // written back without a translation keeps the name, which the other spelling would
          // narrow. (A translation's rules give these types the target's spelling of their width.)
          if (!g.cfg().source_dialect && g.target_in(dialects({D::PostgreSQL, D::MySQL, D::SingleStore, D::TiDB})))
            g.write_keyword(v.real_spelling ? "REAL" : "FLOAT");
          else if (v.real_spelling)
            g.write_keyword(pick(g, "REAL", {{dialects({D::MySQL, D::SingleStore, D::TiDB, D::Snowflake, D::Hive, D::Spark,
                                                        D::Databricks}),
                                              "FLOAT"},
                                             {dialects({D::BigQuery}), "FLOAT64"}}));
          else
            g.write_keyword(pick(g, "FLOAT", {{dialects({D::PostgreSQL}), "REAL"}, {dialects({D::BigQuery}), "FLOAT64"}}));
          if (!g.target_in(dialects({D::Hive, D::Spark, D::Trino, D::Presto, D::Databricks})))
            write_params(g, v.precision, v.precision ? v.scale : std::nullopt);
        } else if constexpr (std::is_same_v<V, DT::Double>) {
          if (ch) return write_nullable_wrapper(g, "Float64"), Status{};
          g.write_keyword(double_spelling(g));
          write_params(g, v.precision, v.precision ? v.scale : std::nullopt);
        } else if constexpr (std::is_same_v<V, DT::Decimal>) {
          return write_decimal(g, v);
        } else if constexpr (std::is_same_v<V, DT::Oracle>) {
          return write_oracle_data_type(g, v.oracle_type);
        } else if constexpr (std::is_same_v<V, DT::Hana>) {
          return write_hana_type(g, v.hana_type);
        } else if constexpr (std::is_same_v<V, DT::Char>) {
          // ClickHouse reads CHAR(n) as String too.
          if (ch) return write_nullable_wrapper(g, "String"), Status{};
          std::string_view n = "CHAR";
          // BigQuery has one text type, STRING; the Hive family's CHAR takes a length (it pads to it).
          if (g.target_is(D::BigQuery)) n = "STRING";
          else if (g.target_in(dialects({D::Hive, D::Spark, D::Databricks}))) n = v.length ? "CHAR" : "STRING";
          else if (g.target_in(dialects({D::DuckDB, D::SQLite}))) n = "TEXT";
          else if (g.target_is(D::Dremio)) n = "VARCHAR";
          g.write_keyword(n);
          if (n == "CHAR" || n == "VARCHAR" || (g.target_is(D::BigQuery) && bigquery_keeps_length(g))) write_params(g, v.length);
        } else if constexpr (std::is_same_v<V, DT::VarChar>) {
          // ClickHouse reads VARCHAR(n) as String, its one text type.
          if (ch) return write_nullable_wrapper(g, "String"), Status{};
          std::string_view n = "VARCHAR";
          if (g.target_is(D::BigQuery)) n = "STRING";
          else if (g.target_is(D::MySQL) && !v.length) n = "TEXT";
          else if (g.target_in(dialects({D::DuckDB, D::SQLite}))) n = "TEXT";
          else if (g.target_in(dialects({D::Hive, D::Spark, D::Databricks})) && !v.length) n = "STRING";
          else if (g.target_is(D::Oracle)) n = "VARCHAR2";
          // HANA's VARCHAR holds 1 to 5000 characters; a longer text needs a CLOB, which compares otherwise.
          if (g.target_is(D::HANA) && v.length && (*v.length == 0 || *v.length > 5000))
            if (auto s = report_unsupported(g, "a VARCHAR length outside 1 to 5000 is not supported in hana"); !s) return s;
          g.write_keyword(n);
          if (n == "VARCHAR" && v.length && v.parenthesized_length) {
            g.write("((");
            g.write_number(*v.length);
            g.write("))");
          } else if ((n != "STRING" || (g.target_is(D::BigQuery) && bigquery_keeps_length(g))) && !(n == "TEXT" && g.target_is(D::MySQL))) {
            write_params(g, v.length);
          }
        } else if constexpr (std::is_same_v<V, DT::String>) {
          if (g.in_cast_type && v.length && g.source_is(D::BigQuery) && g.has_target() && !g.target_is(D::BigQuery))
            if (auto s = report_unsupported(g, "BigQuery's cast to STRING(L), which raises past its length, is not supported in " +
                                                   target_dialect_name(g));
                !s)
              return s;
          if (ch) {
            g.write("String");
            write_params(g, v.length);
            return {};
          }
          std::string_view n = "STRING";
          // CockroachDB and DataFusion read STRING, as Snowflake does; the MySQL family (but for
          // SingleStore's own casts) and the Trino family have none.
          const bool foreign = g.cfg().source_dialect && g.cfg().source_dialect != g.cfg().target_dialect;
          if (g.target_in(dialects({D::PostgreSQL, D::MySQL})) || (foreign && g.target_in(dialects({D::TiDB, D::SingleStore}))))
            n = v.length ? "VARCHAR" : "TEXT";
          else if (g.target_in(dialects({D::DuckDB, D::Materialize, D::SQLite}))) n = "TEXT";
          // Athena's Hive tables read STRING, its queries VARCHAR.
          else if (g.target_in(dialects({D::Trino, D::Presto, D::Dune, D::Drill, D::Dremio, D::Druid, D::Solr,
                                         D::RisingWave})) || (g.target_is(D::Athena) && !g.athena_hive_context))
            n = "VARCHAR";
          else if (g.target_in(dialects({D::Redshift, D::TSQL, D::Fabric}))) n = v.length ? "VARCHAR" : "VARCHAR(MAX)";
          else if (g.target_is(D::Oracle)) n = "CLOB";
          g.write_keyword(n);
          if (!g.target_is(D::Oracle) && (!g.target_is(D::BigQuery) || bigquery_keeps_length(g))) write_params(g, v.length);
        } else if constexpr (std::is_same_v<V, DT::Text>) {
          if (ch) return write_nullable_wrapper(g, "String"), Status{};
          g.write_keyword(pick(g, "TEXT", {{dialects({D::BigQuery, D::Hive, D::Spark, D::Databricks, D::Doris, D::StarRocks}), "STRING"},
                                           {dialects({D::Snowflake, D::Trino, D::Presto, D::Athena, D::Drill, D::Dremio}), "VARCHAR"},
                                           {dialects({D::Redshift, D::TSQL, D::Fabric}), "VARCHAR(MAX)"},
                                           {dialects({D::Oracle}), "CLOB"},
                                           {dialects({D::Exasol}), "LONG VARCHAR"}}));
        } else if constexpr (std::is_same_v<V, DT::TextWithLength>) {
          if (ch) return write_nullable_wrapper(g, "String"), Status{};
          // Oracle's CLOB takes no length; HANA's TEXT none either, its NVARCHAR at most 5000.
          if (g.target_is(D::Oracle)) return g.write_keyword("CLOB"), Status{};
          if (g.target_is(D::HANA)) {
            constexpr std::uint32_t kHanaLongestText = 5000;
            if (v.length > kHanaLongestText) return g.write_keyword("NCLOB"), Status{};
            g.write_keyword("NVARCHAR");
            write_params(g, v.length);
            return {};
          }
          g.write(pick(g, "TEXT", {{dialects({D::BigQuery, D::Doris, D::StarRocks}), "STRING"},
                                   {dialects({D::Snowflake, D::Hive, D::Spark, D::Trino, D::Presto, D::Redshift, D::TSQL,
                                              D::Databricks, D::Athena, D::Fabric, D::Drill, D::Dremio}),
                                    "VARCHAR"},
                                   {dialects({D::Oracle}), "CLOB"}}));
          write_params(g, v.length);
        } else if constexpr (std::is_same_v<V, DT::Binary>) {
          if (ch) {
            const bool wrap = g.nullable_wrapping >= 0;
            g.write(wrap ? "Nullable(BINARY" : "BINARY");
            write_params(g, v.length);
            if (wrap) g.write(')');
            return {};
          }
          // BigQuery's BYTES(n) bounds its bytes and pads none.
          if (g.target_is(D::BigQuery)) {
            g.write_keyword("BYTES");
            return v.length ? report_unsupported(g, "The target's bytes have no length to be padded to") : Status{};
          }
          g.write_keyword(pick(g, "BINARY", {{dialects({D::PostgreSQL, D::Materialize}), "BYTEA"},
                                             {dialects({D::DuckDB, D::SQLite, D::Oracle}), "BLOB"},
                                             {dialects({D::Trino, D::Presto, D::Athena, D::Drill, D::Dremio}), "VARBINARY"},
                                             {dialects({D::Redshift}), "VARBYTE"},
                                             {dialects({D::Teradata}), "BYTE"}}));
          return write_binary_length(g, v.length, "padded to");
        } else if constexpr (std::is_same_v<V, DT::VarBinary>) {
          if (ch) return write_nullable_wrapper(g, "String"), Status{};
          if (g.target_is(D::BigQuery)) {
            g.write_keyword("BYTES");
            if (bigquery_keeps_length(g)) write_params(g, v.length);
            return {};
          }
          // The MySQL family's VARBINARY takes a length: unbounded bytes are a BLOB there.
          if (!v.length && g.target_in(dialects({D::MySQL, D::SingleStore, D::TiDB}))) return g.write_keyword("BLOB"), Status{};
          g.write_keyword(pick(g, "VARBINARY", {{dialects({D::PostgreSQL, D::Materialize}), "BYTEA"},
                                                {dialects({D::DuckDB, D::SQLite, D::Oracle}), "BLOB"},
                                                {dialects({D::Hive, D::Spark, D::Databricks}), "BINARY"},
                                                {dialects({D::Redshift, D::Teradata}), "VARBYTE"},
                                                {dialects({D::Exasol}), "VARCHAR"}}));
          if (!g.target_is(D::Exasol)) return write_binary_length(g, v.length, "cut at");
        } else if constexpr (std::is_same_v<V, DT::Blob>) {
          if (ch) g.write("Nullable(String)");
          else
            g.write_keyword(pick(g, "BLOB", {{dialects({D::PostgreSQL}), "BYTEA"},
                                             {dialects({D::BigQuery}), "BYTES"},
                                             {dialects({D::Trino, D::Presto, D::TSQL, D::Athena, D::Fabric, D::Drill,
                                                        D::Dremio}),
                                              "VARBINARY"},
                                             {dialects({D::Hive, D::Spark, D::Databricks}), "BINARY"},
                                             {dialects({D::Redshift}), "VARBYTE"},
                                             {dialects({D::Exasol}), "VARCHAR"}}));
        } else if constexpr (std::is_same_v<V, DT::Bit>) {
          constexpr DialectSet kBoolean = dialects({D::BigQuery, D::Snowflake, D::Hive, D::Spark, D::Trino, D::Presto,
                                                    D::Redshift, D::ClickHouse, D::Databricks, D::Dremio});
          // DuckDB's BIT holds any number of bits, PostgreSQL's one.
          const bool any_bits = !v.length && g.source_is(D::DuckDB) && g.target_in(dialects({D::PostgreSQL, D::CockroachDB,
                                                                                             D::Materialize, D::RisingWave}));
          if (g.target_in(kBoolean)) {
            return write_data_type(g, DT{DT::Boolean{}});
          } else if (any_bits) {
            g.write_keyword("VARBIT");
          } else {
            g.write_keyword("BIT");
            write_params(g, v.length);
          }
        } else if constexpr (std::is_same_v<V, DT::VarBit>) {
          // DuckDB's BIT holds any number of bits; the MySQL family's BIT(n) is a number of n bits.
          if (g.target_is(D::DuckDB)) {
            if (v.length)
              if (auto s = report_unsupported(g, "the most bits of a VARBIT(n), which DuckDB's BIT does not keep"); !s) return s;
            g.write_keyword("BIT");
            return {};
          }
          if (g.has_target() && !g.target_generic() &&
              !g.target_in(dialects({D::PostgreSQL, D::CockroachDB, D::Materialize, D::RisingWave, D::SQLite})))
            if (auto s = report_unsupported(g, "PostgreSQL's VARBIT type, which the target lacks"); !s) return s;
          g.write_keyword("VARBIT");
          write_params(g, v.length);
        } else if constexpr (std::is_same_v<V, DT::Date>) {
          g.write_keyword("DATE");
        } else if constexpr (std::is_same_v<V, DT::Time>) {
          if (!v.timezone) {
            const bool ts = g.target_in(dialects({D::Hive, D::Spark, D::Databricks}));
            const auto precision = v.precision ? v.precision : source_time_places(g);
            // HANA's TIME takes no precision and keeps whole seconds.
            if (g.target_is(D::HANA) && precision > 0u)
              if (auto s = report_unsupported(g, "a time's digits of the second"); !s) return s;
            g.write_keyword(ts ? "TIMESTAMP" : "TIME");
            if (ts || g.target_is(D::HANA)) return {};
            // The target's TIME names places up to its most (MySQL refuses more); DuckDB's and
            // BigQuery's name none and keep six.
            const bool unnamed = g.target_in(dialects({D::DuckDB, D::BigQuery}));
            const auto most = target_time_most_places(g);
            const std::string in_target = " is not supported in " + target_dialect_name(g);
            if (most && precision > *most)
              if (auto s = report_unsupported(g, time_digits_beyond(*most) + in_target); !s) return s;
            if (unnamed && precision && *precision < 6u)
              if (auto s = report_unsupported(g, "a time that rounds the second to fewer than six places" + in_target); !s)
                return s;
            if (!unnamed) write_params(g, most && precision ? std::optional<std::uint32_t>(std::min(*precision, *most)) : precision);
          } else if (g.target_is(D::HANA)) {
            return std::unexpected(unsupported_in_target(g, "A TIME WITH TIME ZONE type"));
          } else if (g.target_in(dialects({D::PostgreSQL, D::DuckDB}))) {
            g.write_keyword("TIMETZ");
            if (g.target_is(D::PostgreSQL)) write_params(g, v.precision);
          } else {
            g.write_keyword("TIME");
            write_params(g, v.precision);
            g.write_space_keyword("WITH TIME ZONE");
          }
        } else if constexpr (std::is_same_v<V, DT::Timestamp>) {
          auto placed = with_source_places(g, v);
          if (!placed) return std::unexpected(placed.error());
          // Oracle's timestamps hold nanoseconds at most, PostgreSQL's microseconds (it rounds
          // more places away); Trino's picoseconds. DuckDB's of more than six places is its
          // TIMESTAMP_NS, which holds the years 1677 to 2262 only: its TIMESTAMP keeps six.
          const std::uint32_t most = g.target_is(D::Oracle) ? 9u : 6u;
          if (g.target_in(dialects({D::Oracle, D::DuckDB, D::PostgreSQL})) && placed->precision > most) {
            const std::string what(digits_beyond(most));
            if (auto s = report_unsupported(g, what + " is not supported in " + target_dialect_name(g)); !s) return s;
            placed->precision = most;
          }
          // A MySQL-family TIMESTAMP column holds an instant, shown in the session's zone, as
          // PostgreSQL's and DuckDB's TIMESTAMPTZ does.
          const auto source = g.cfg().source_dialect;
          if (g.in_column_type && source && kMySqlFamily.contains(*source) && g.target_in(dialects({D::PostgreSQL, D::DuckDB})))
            placed->timezone = true;
          const DT::Timestamp& stamp = *placed;
          if (ch) return write_clickhouse_timestamp(g, stamp.precision);
          if (foreign_timestamp_in_mysql_family(g)) return write_mysql_family_timestamp(g, stamp);
          std::string_view n;
          if (g.target_is(D::MySQL)) n = "TIMESTAMP";
          else if (g.target_is(D::BigQuery)) n = stamp.timezone ? "TIMESTAMP" : "DATETIME";
          else if (g.target_in(dialects({D::Snowflake, D::DuckDB}))) n = stamp.timezone ? "TIMESTAMPTZ" : "TIMESTAMP";
          else if (g.target_is(D::TSQL)) n = stamp.timezone ? "DATETIMEOFFSET" : "DATETIME2";
          else if (g.target_in(dialects({D::Doris, D::StarRocks}))) n = "DATETIME";
          else if (stamp.timezone && !g.cfg().spell_out_time_zone && g.target_in(kWithoutTimestampTz))
            return write_zoned_timestamp(g, stamp.precision);
          else if (stamp.timezone && g.cfg().spell_out_time_zone) {
            g.write_keyword("TIMESTAMP");
            write_params(g, stamp.precision);
            g.write_space_keyword("WITH TIME ZONE");
            return {};
          } else n = stamp.timezone ? "TIMESTAMPTZ" : "TIMESTAMP";
          // HANA's TIMESTAMP takes no precision: it keeps seven digits of the second, rounding
          // to none fewer.
          if (g.target_is(D::HANA) && stamp.precision && n == "TIMESTAMP") {
            if (*stamp.precision < 7)
              if (auto s = report_unsupported(g, "a timestamp rounded to fewer than seven digits of the second"); !s) return s;
            if (*stamp.precision > 7)
              if (auto s = report_unsupported(g, digits_beyond(7)); !s) return s;
            g.write_keyword(n);
            return {};
          }
          // Hive's TIMESTAMP holds nanoseconds, Spark's and Databricks' microseconds; neither takes
          // a precision.
          if (g.target_in(dialects({D::Hive, D::Spark, D::Databricks}))) {
            const std::uint32_t most = g.target_is(D::Hive) ? 9 : 6;
            if (stamp.precision > most)
              if (auto s = report_unsupported(g, digits_beyond(most)); !s) return s;
            g.write_keyword(n);
            return {};
          }
          g.write_keyword(n);
          // StarRocks' DATETIME holds microseconds and takes no precision.
          if (!g.target_in(dialects({D::BigQuery, D::StarRocks})) && !(g.target_is(D::DuckDB) && n == "TIMESTAMPTZ"))
            write_params(g, stamp.precision);
        } else if constexpr (std::is_same_v<V, DT::Interval>) {
          if (auto s = write_interval_type(g, v); !s) return s;
        } else if constexpr (std::is_same_v<V, DT::Json> || std::is_same_v<V, DT::JsonB>) {
          if (g.target_is(D::Snowflake)) g.write_keyword("VARIANT");
          else if (g.target_is(D::Redshift)) g.write_keyword("SUPER");
          else if (g.target_in(dialects({D::TSQL, D::Fabric}))) g.write_keyword("NVARCHAR(MAX)");
          else if (std::is_same_v<V, DT::JsonB> && g.target_in(dialects({D::PostgreSQL, D::Doris}))) g.write_keyword("JSONB");
          else g.write_keyword("JSON");
        } else if constexpr (std::is_same_v<V, DT::Uuid>) {
          // Without a UUID type a target holds its 36-character text.
          g.write_keyword(pick(g, "UUID", {{dialects({D::MySQL, D::SingleStore, D::TiDB}), "CHAR(36)"},
                                           {dialects({D::SQLite}), "TEXT"},
                                           {dialects({D::BigQuery, D::Spark, D::Databricks, D::Hive}), "STRING"},
                                           {dialects({D::TSQL}), "UNIQUEIDENTIFIER"},
                                           {dialects({D::Oracle}), "RAW(16)"},
                                           {dialects({D::Snowflake, D::Redshift, D::Exasol, D::Teradata, D::HANA,
                                                      D::Doris, D::StarRocks, D::Drill, D::Dremio, D::Druid, D::Solr,
                                                      D::DataFusion}),
                                            "VARCHAR(36)"}}));
        } else if constexpr (std::is_same_v<V, DT::Array>) {
          // ARRAY<...> has no place for a bound, so generic keeps INT[3] when one is given. The
          // dialects derived from PostgreSQL read only its INT[] form.
          static constexpr DialectSet kBracketArrays =
              dialects({D::PostgreSQL, D::Redshift, D::Materialize, D::RisingWave, D::CockroachDB, D::DuckDB});
          if (g.target_in(kBracketArrays) || (g.target_generic() && v.dimension)) {
            if (auto s = write_element(g, *v.element_type); !s) return s;
            if (v.dimension) {
              g.write('[');
              g.write_number(*v.dimension);
              g.write(']');
            } else {
              g.write("[]");
            }
          } else if (g.target_in(dialects({D::MySQL, D::TiDB, D::SingleStore, D::Oracle}))) {
            g.write_keyword("JSON");
          } else if (g.target_is(D::SQLite)) {
            // SQLite reads no type with brackets; its JSON functions take text.
            g.write_keyword("TEXT");
          } else if (g.target_is(D::TSQL)) {
            g.write_keyword("NVARCHAR(MAX)");
          } else if (g.target_is(D::HANA)) {
            // HANA arrays hold scalars only: x ARRAY ARRAY is no HANA type.
            if (std::holds_alternative<DT::Array>(v.element_type->v))
              return std::unexpected(unsupported_in_target(g, "An ARRAY of ARRAY type"));
            if (auto s = write_element(g, *v.element_type); !s) return s;
            g.write(" ARRAY");
          } else {
            const bool paren = g.target_in(dialects({D::Snowflake, D::Trino, D::Presto}));
            if (ch) g.write("Array(");
            else g.write_keyword(paren ? "ARRAY(" : "ARRAY<");
            if (auto s = write_element(g, *v.element_type); !s) return s;
            g.write(ch || paren ? ')' : '>');
          }
        } else if constexpr (std::is_same_v<V, DT::List>) {
          // Materialize's x LIST is elsewhere the target's array of x.
          if (!g.target_is(D::Materialize)) return write_data_type(g, DT{DT::Array{v.element_type, std::nullopt}});
          if (auto s = write_element(g, *v.element_type); !s) return s;
          g.write_space_keyword("LIST");
        } else if constexpr (std::is_same_v<V, DT::Struct>) {
          // MySQL holds a struct, as an array or a map, in its JSON.
          if (g.target_is(D::SQLite)) g.write_keyword("TEXT");
          else if (g.target_is(D::MySQL)) g.write_keyword("JSON");
          else return write_struct_type(g, v);
        } else if constexpr (std::is_same_v<V, DT::Map>) {
          if (g.target_in(dialects({D::SQLite, D::MySQL}))) {
            g.write_keyword(g.target_is(D::MySQL) ? "JSON" : "TEXT");
            return {};
          }
          const bool paren = g.target_in(dialects({D::Snowflake, D::DuckDB, D::Trino, D::Presto, D::Athena, D::RisingWave}));
          const bool materialize = g.target_is(D::Materialize);
          if (ch) g.write("Map(");
          else g.write_keyword(materialize ? "MAP[" : paren ? "MAP(" : "MAP<");
          Status key = ch ? without_wrapping(g, [&] { return write_element(g, *v.key_type); })
                          : write_element(g, *v.key_type);
          if (!key) return key;
          g.write(materialize ? " => " : ", ");
          if (auto s = write_element(g, *v.value_type); !s) return s;
          g.write(materialize ? ']' : (ch || paren) ? ')' : '>');
        } else if constexpr (std::is_same_v<V, DT::Enum> || std::is_same_v<V, DT::Set>) {
          // SQLite reads no type with texts in it: its column holds the names as text.
          if (g.target_is(D::SQLite)) {
            g.write_keyword("TEXT");
            return {};
          }
          if constexpr (std::is_same_v<V, DT::Set>) {
            g.write_keyword("SET(");
            if (auto s = write_quoted_values(g, v.values, nullptr); !s) return s;
          } else {
            if (ch) g.write("Enum(");
            else g.write_keyword("ENUM(");
            if (auto s = write_quoted_values(g, v.values, &v.assignments); !s) return s;
          }
          g.write(')');
        } else if constexpr (std::is_same_v<V, DT::Union>) {
          if (g.target_in(dialects({D::MySQL, D::SingleStore, D::TiDB, D::SQLite})))
            if (auto s = report_unsupported(g, "DuckDB's UNION type is not supported in " + target_dialect_name(g)); !s)
              return s;
          g.write_keyword("UNION(");
          for (std::size_t i = 0; i < v.fields.size(); ++i) {
            if (i > 0) g.write(", ");
            const auto& [name, type] = v.fields[i];
            if (!name.empty()) {
              write_type_field_name(g, name);
              g.write_space();
            }
            if (auto s = write_element(g, *type); !s) return s;
          }
          g.write(')');
        } else if constexpr (std::is_same_v<V, DT::Vector>) {
          return write_vector_type(g, v);
        } else if constexpr (std::is_same_v<V, DT::Object>) {
          // Snowflake's typed OBJECT is the others' struct of those fields, which has no place for
          // a field's NOT NULL or the cast's RENAME or ADD FIELDS.
          if (g.has_target() && !g.target_generic() && !g.target_is(D::Snowflake)) {
            DT::Struct st;
            st.nested = true;
            for (const auto& [name, type, not_null] : v.fields) {
              if (not_null)
                if (auto s = report_unsupported(g, "an object type's NOT NULL field"); !s) return s;
              st.fields.push_back(ast::StructField{name, *type});
            }
            if (v.modifier)
              if (auto s = report_unsupported(g, "an object cast's " + *v.modifier); !s) return s;
            return write_struct_type(g, st);
          }
          g.write_keyword("OBJECT(");
          for (std::size_t i = 0; i < v.fields.size(); ++i) {
            if (i > 0) g.write(", ");
            const auto& [name, type, not_null] = v.fields[i];
            write_type_field_name(g, name);
            g.write_space();
            if (auto s = write_element(g, *type); !s) return s;
            if (not_null) g.write_space_keyword("NOT NULL");
          }
          g.write(')');
          if (v.modifier) g.write_space_keyword(*v.modifier);
        } else if constexpr (std::is_same_v<V, DT::Nullable>) {
          if (ch) {
            g.write("Nullable(");
            if (auto s = without_wrapping(g, [&] { return write_element(g, *v.inner); }); !s) return s;
            g.write(')');
            return {};
          }
          if (const auto* custom = std::get_if<DT::Custom>(&(*v.inner).v); custom && ascii_iequals(custom->name, "datetime"))
            return write_element(g, DT{DT::Timestamp{}});
          return write_element(g, *v.inner);
        } else if constexpr (std::is_same_v<V, DT::Custom>) {
          // A type name is kept as its source text; it must read as whole tokens.
          if (!is_self_contained_fragment(g, v.name) || !reads_as_tokens(g, v.name))
            return std::unexpected(unsafe_text_error("type name", v.name));
          if (auto unbounded = unbounded_type_of(g, ascii_uppered(v.name))) return write_data_type(g, *unbounded);
          // A name or a dotted part opening with a digit (Spark's 0ecimal, Hive's T.4T) reads as a
          // number where names never do, one opening with $ (ClickHouse's $T) as a parameter or
          // nothing outside ClickHouse.
          const std::string_view head = std::string_view(v.name).substr(0, v.name.find('('));
          const bool digit_led = std::ranges::any_of(std::views::iota(std::size_t{0}, head.size()), [&](std::size_t i) {
            return ascii_digit(head[i]) && (i == 0 || head[i - 1] == '.');
          });
          const bool foreign_digit = digit_led && !g.cfg().leading_digit_identifiers;
          const bool foreign_dollar = v.name.starts_with('$') && !g.target_is(D::ClickHouse);
          if (g.has_target() && (foreign_digit || foreign_dollar))
            if (auto s = report_unsupported(g, "a type named " + v.name.substr(0, v.name.find('(')) +
                                                   " is not supported in " + target_dialect_name(g));
                !s)
              return s;
          // ClickHouse's Tuple(name T, ...) and its types of nested arguments are kept as their
          // text, which only ClickHouse reads.
          if ((ascii_istarts_with(v.name, "Tuple(") || ascii_istarts_with(v.name, "Nested(") ||
               nests_type_arguments(v.name)) &&
              g.has_target() && !target_reads_nested_type(g, v.name))
            if (auto s = report_unsupported(g, "ClickHouse's " + v.name.substr(0, v.name.find('(')) + " type"); !s)
              return s;
          return write_custom_type(g, v.name);
        } else if constexpr (std::is_same_v<V, DT::Geometry>) {
          write_geo(g, "GEOMETRY", v.subtype, v.srid, false);
        } else if constexpr (std::is_same_v<V, DT::Geography>) {
          write_geo(g, "GEOGRAPHY", v.subtype, v.srid, true);
        } else if constexpr (std::is_same_v<V, DT::CharacterSet>) {
          if (!is_plain_word(v.name)) return std::unexpected(unsafe_text_error("character set", v.name));
          g.write_keyword("CHAR CHARACTER SET ");
          g.write(v.name);
        } else {
          static_assert(std::is_same_v<V, DT::Unknown>);
          g.write("UNKNOWN");
        }
        return {};
      },
      t.v);
}

Status check_data_type_mappable(const DT& type, D target) {
  std::vector<const DT*> pending;
  const DT* cur = &type;
  while (cur) {
    const DT* next = nullptr;
    std::visit(
        [&]<class V>(const V& v) {
          if constexpr (std::is_same_v<V, DT::Array> || std::is_same_v<V, DT::List>) {
            next = &*v.element_type;
          } else if constexpr (std::is_same_v<V, DT::Nullable>) {
            next = &*v.inner;
          } else if constexpr (std::is_same_v<V, DT::Vector>) {
            if (v.element_type) next = &**v.element_type;
          } else if constexpr (std::is_same_v<V, DT::Map>) {
            pending.push_back(&*v.value_type);
            next = &*v.key_type;
          } else if constexpr (std::is_same_v<V, DT::Struct>) {
            for (const auto& f : v.fields) pending.push_back(&f.data_type);
          } else if constexpr (std::is_same_v<V, DT::Union>) {
            for (const auto& f : v.fields) pending.push_back(&*std::get<1>(f));
          } else if constexpr (std::is_same_v<V, DT::Object>) {
            for (const auto& f : v.fields) pending.push_back(&*std::get<1>(f));
          }
        },
        cur->v);
    if (const auto* hana = std::get_if<DT::Hana>(&cur->v)) {
      if (auto m = map_hana_type_name(hana->hana_type, target); !m) return std::unexpected(std::move(m.error()));
    }
    if (!next && !pending.empty()) {
      next = pending.back();
      pending.pop_back();
    }
    cur = next;
  }
  return {};
}

Status generate_data_type(Generator& g, const DT& t) {
  if (!g.target_is(D::HANA))
    if (auto s = check_data_type_mappable(t, target_or_generic(g)); !s) return s;
  return write_data_type(g, t);
}

Status generate_collation(Generator& g, const ast::CollationExpr& c) {
  if (c.this_)
    if (auto s = generate_child(g, *c.this_); !s) return s;
  g.write_space_keyword("COLLATE");
  g.write_space();
  if (c.quoted) write_string_literal(g, c.collation);
  else if (c.double_quoted) write_quoted_identifier(g, c.collation, U'"', U'"');
  else write_plain_or_quoted_name(g, c.collation);
  return {};
}

}  // namespace trelvane::gen
