// SHOW in its forms and DESCRIBE, with the clause orders and object kinds per target.
#include <algorithm>

#include "generator/statements/statement_writers.h"
#include "generator/core/stored_text.h"
#include "generator/core/text_util.h"
#include "generator/statements/writer_rows.h"

namespace trelvane::gen {
namespace {

using D = DialectType;

Status write_keyword_and_child(Generator& g, std::string_view keyword, const Expression& e) {
  g.write_space_keyword(keyword);
  g.write_space();
  return generate_child(g, e);
}

Status write_show_like(Generator& g, const ast::Show& s) {
  return s.like ? write_keyword_and_child(g, "LIKE", *s.like) : Status{};
}

Status write_show_scope(Generator& g, const ast::Show& s) {
  if (!s.scope_kind) return s.scope ? write_keyword_and_child(g, "IN", *s.scope) : Status{};
  g.write_space_keyword("IN");
  g.write_space();
  if (auto r = write_stored_keyword(g, *s.scope_kind, "SHOW scope kind"); !r) return r;
  if (!s.scope) return {};
  g.write_space();
  return generate_child(g, *s.scope);
}

// MySQL names the schema of SHOW TABLES with FROM where Snowflake writes IN SCHEMA.
bool mysql_schema_as_from(const Generator& g, const ast::Show& s) {
  return g.target_is(D::MySQL) && (s.this_ == "TABLES" || s.this_ == "FULL TABLES") && s.scope_kind &&
         *s.scope_kind == "SCHEMA" && s.scope && !s.from;
}

// Snowflake pages through names with STARTS WITH 'a' LIMIT n FROM 'name': that FROM holds a
// string, where the other targets' FROM names the table or database shown.
bool snowflake_paging_from(const ast::Show& s) {
  if (!s.from || s.from->kind() != Kind::Literal) return false;
  return std::holds_alternative<ast::Literal::String>(s.from->as<ast::Literal>().v);
}

Status write_show_middle(Generator& g, const ast::Show& s) {
  // MySQL reads SHOW TABLES [FROM db] [LIKE 'pattern']: the schema comes before LIKE.
  if (mysql_schema_as_from(g, s)) {
    if (auto r = write_keyword_and_child(g, "FROM", *s.scope); !r) return r;
    return write_show_like(g, s);
  }
  if (g.target_is(D::Snowflake) || !s.from || snowflake_paging_from(s)) {
    if (auto r = write_show_like(g, s); !r) return r;
    return write_show_scope(g, s);
  }
  if (auto r = write_show_scope(g, s); !r) return r;
  if (auto r = write_keyword_and_child(g, "FROM", *s.from); !r) return r;
  if (s.db)
    if (auto r = write_keyword_and_child(g, "FROM", *s.db); !r) return r;
  return write_show_like(g, s);
}

Status generate_show(Generator& g, const ast::Show& s) {
  g.write_keyword("SHOW ");
  if (s.terse && s.this_ != "UNIQUE KEYS" && s.this_ != "IMPORTED KEYS" && s.this_ != "PRIMARY KEYS")
    g.write_keyword("TERSE ");
  if (auto r = write_stored_keyword(g, s.this_, "SHOW"); !r) return r;
  if (s.target) {
    g.write_space();
    if (auto r = generate_child(g, *s.target); !r) return r;
  }
  if (s.history) g.write_space_keyword("HISTORY");
  if (s.for_target)
    if (auto r = write_keyword_and_child(g, "FOR", *s.for_target); !r) return r;
  if (auto r = write_show_middle(g, s); !r) return r;
  const bool snowflake = g.target_is(D::Snowflake) || g.target_generic();
  // Left out, the filter would list every object.
  if (s.starts_with && !snowflake) {
    return std::unexpected(unsupported_in_target(g, "SHOW ... STARTS WITH"));
  } else if (s.starts_with) {
    if (auto r = write_keyword_and_child(g, "STARTS WITH", *s.starts_with); !r) return r;
  }
  if (s.limit) {
    g.write_space();
    if (auto r = generate_limit(g, *s.limit); !r) return r;
  }
  // Snowflake's SHOW ... LIMIT n FROM 'name'.
  if (g.target_is(D::Snowflake) && s.from) {
    if (auto r = write_keyword_and_child(g, "FROM", *s.from); !r) return r;
  } else if (snowflake_paging_from(s) && g.target_generic()) {
    if (auto r = write_keyword_and_child(g, "FROM", *s.from); !r) return r;
  } else if (snowflake_paging_from(s)) {
    g.write_space();
    if (auto r = write_unsupported_comment(g, "SHOW ... FROM 'name' is not supported in " + target_dialect_name(g)); !r) return r;
  }
  if (s.where_clause)
    if (auto r = write_keyword_and_child(g, "WHERE", *s.where_clause); !r) return r;
  if (s.mutex) g.write_space_keyword(*s.mutex ? "MUTEX" : "STATUS");
  if (s.privileges.empty()) return {};
  g.write_space_keyword("WITH PRIVILEGES");
  for (std::size_t i = 0; i < s.privileges.size(); ++i) {
    g.write(i == 0 ? " " : ", ");
    if (auto r = write_stored_keyword(g, s.privileges[i], "SHOW privilege"); !r) return r;
  }
  return {};
}

// A bare table name that DESCRIBE would read as its modifier: DESCRIBE TABLE extended.
bool name_reads_as_modifier(const ast::Describe& d) {
  if (!d.target || d.target->kind() != Kind::Table) return false;
  const auto& t = d.target->as<ast::TableRef>();
  if (t.schema || t.catalog || t.name.quoted) return false;
  const std::string word = ascii_uppered(t.name.name);
  return word == "EXTENDED" || word == "FORMATTED" || word == "HISTORY" || word == "DETAIL" || word == "ANALYZE";
}

// Hive, Spark and Databricks describe a table or view by its name alone; any other kind
// (FUNCTION, DATABASE, SCHEMA) names what the statement describes and stays.
bool kind_left_out(const Generator& g, const ast::Describe& d) {
  if (!g.target_in(dialects({D::Hive, D::Spark, D::Databricks}))) return false;
  if (!d.kind) return true;
  return (*d.kind == "TABLE" || *d.kind == "VIEW") && !name_reads_as_modifier(d);
}

Status write_describe_kind(Generator& g, const ast::Describe& d) {
  if (kind_left_out(g, d)) return {};
  if (d.kind) {
    g.write_space();
    return write_stored_keyword(g, *d.kind, "DESCRIBE kind");
  }
  if (g.target_is(D::Snowflake)) g.write_space_keyword("TABLE");
  return {};
}

// How a target asks for a query plan. DESCRIBE is no synonym outside MySQL: DuckDB's
// DESCRIBE SELECT lists the result columns, PostgreSQL and Trino have no DESCRIBE at all.
enum class ExplainForm : std::uint8_t { Explain, ExplainPlanFor, Missing };

constexpr DialectSet kExplainPlanFor = dialects({D::Oracle, D::HANA, D::Dremio, D::Drill, D::Druid});
constexpr DialectSet kNoExplain = dialects({D::TSQL, D::Fabric, D::BigQuery, D::Exasol});
// EXPLAIN ANALYZE runs the query and reports the actual plan.
constexpr DialectSet kExplainAnalyze =
    dialects({D::Generic, D::PostgreSQL, D::CockroachDB, D::Trino, D::Presto, D::Athena, D::Dune, D::DuckDB, D::MySQL,
              D::TiDB, D::StarRocks, D::DataFusion, D::Materialize, D::RisingWave});

ExplainForm explain_form(const Generator& g) {
  if (g.target_in(kExplainPlanFor)) return ExplainForm::ExplainPlanFor;
  if (g.target_in(kNoExplain)) return ExplainForm::Missing;
  return ExplainForm::Explain;
}

bool is_analyze(const ast::OptionalBox<std::string>& style) { return style && ascii_uppered(*style) == "ANALYZE"; }

// PostgreSQL's parenthesized option list (ANALYZE, VERBOSE, FORMAT JSON, ...).
constexpr DialectSet kExplainOptionList = dialects({D::Generic, D::PostgreSQL, D::CockroachDB, D::Materialize, D::RisingWave});

bool is_analyze_option(std::string_view option) {
  return ascii_uppered(option.substr(0, option.find(' '))) == "ANALYZE";
}

Status write_explain_option_list(Generator& g, const ast::Describe& d) {
  g.write(" (");
  const bool analyze_listed = std::ranges::any_of(d.options, is_analyze_option);
  if (is_analyze(d.style) && !analyze_listed) g.write_keyword(d.options.empty() ? "ANALYZE" : "ANALYZE, ");
  for (std::size_t i = 0; i < d.options.size(); ++i) {
    if (i > 0) g.write(", ");
    if (auto r = write_stored_keyword(g, d.options[i], "EXPLAIN option"); !r) return r;
  }
  g.write(')');
  return {};
}

// MySQL's EXPLAIN [ANALYZE] FORMAT=name: the one option it has.
constexpr DialectSet kExplainFormat = dialects({D::MySQL, D::TiDB, D::SingleStore});

std::optional<std::string_view> format_option_value(std::string_view option) {
  if (!option.starts_with("FORMAT ")) return std::nullopt;
  return option.substr(7);
}

Status write_explain_format(Generator& g, const ast::Describe& d) {
  if (!g.target_in(kExplainFormat)) return {};
  for (const std::string& option : d.options) {
    const auto value = format_option_value(option);
    if (!value) continue;
    g.write_space_keyword("FORMAT");
    g.write('=');
    return write_stored_keyword(g, *value, "EXPLAIN format");
  }
  return {};
}

// Options other than ANALYZE (which the style carries) have no place in another target's
// EXPLAIN; MySQL keeps FORMAT.
Status note_explain_options(Generator& g, const ast::Describe& d) {
  std::string dropped;
  for (const std::string& option : d.options)
    if (!is_analyze_option(option) && !(g.target_in(kExplainFormat) && format_option_value(option)))
      dropped += (dropped.empty() ? "" : ", ") + option;
  if (dropped.empty()) return {};
  if (!is_self_contained_fragment(g, dropped)) return std::unexpected(unsafe_text_error("EXPLAIN option", dropped));
  g.write_space();
  return write_unsupported_comment(g, "EXPLAIN options (" + dropped + ") are not supported in " + target_dialect_name(g));
}

// Read back, the note is the statement's leading comment, written just before: it is not
// written a second time.
Status note_missing_explain(Generator& g, const ast::Describe& d) {
  const std::string message = "EXPLAIN is not supported in " + target_dialect_name(g);
  if (last_comment_says(d.leading_comments, message)) return report_unsupported(g, message);
  if (auto r = write_unsupported_comment(g, message); !r) return r;
  g.write_space();
  return {};
}

Status write_explain_head(Generator& g, const ast::Describe& d) {
  const ExplainForm form = explain_form(g);
  if (form == ExplainForm::Missing)
    if (auto r = note_missing_explain(g, d); !r) return r;
  g.write_keyword(form == ExplainForm::ExplainPlanFor ? "EXPLAIN PLAN FOR" : "EXPLAIN");
  if (!d.options.empty()) {
    if (!g.has_target() || g.target_in(kExplainOptionList)) return write_explain_option_list(g, d);
    if (auto r = note_explain_options(g, d); !r) return r;
  }
  if (d.extended) g.write_space_keyword("EXTENDED");
  else if (d.formatted) g.write_space_keyword("FORMATTED");
  if (!d.style) return write_explain_format(g, d);
  if (is_analyze(d.style) && (form != ExplainForm::Explain || !(g.target_generic() || g.target_in(kExplainAnalyze)))) {
    g.write_space();
    return write_unsupported_comment(g, "EXPLAIN ANALYZE is not supported in " + target_dialect_name(g));
  }
  g.write_space();
  if (auto r = write_stored_keyword(g, *d.style, "EXPLAIN style"); !r) return r;
  return write_explain_format(g, d);
}

bool describes_query(const ast::Describe& d) { return d.target && d.target->kind() != Kind::Table; }

Status write_describe_head(Generator& g, const ast::Describe& d) {
  if (d.explain) return write_explain_head(g, d);
  // DuckDB's DESCRIBE of a query lists its result columns; elsewhere it is an EXPLAIN or nothing.
  if (describes_query(d) && !g.target_generic() && !g.target_is(D::DuckDB)) {
    // As the missing EXPLAIN's note: read back, it is the leading comment written just before.
    const std::string message = "DESCRIBE of a query is not supported in " + target_dialect_name(g);
    if (last_comment_says(d.leading_comments, message)) {
      if (auto r = report_unsupported(g, message); !r) return r;
    } else {
      if (auto r = write_unsupported_comment(g, message); !r) return r;
      g.write_space();
    }
  }
  g.write_keyword("DESCRIBE");
  if (auto r = note_explain_options(g, d); !r) return r;
  if (d.extended) g.write_space_keyword("EXTENDED");
  else if (d.formatted) g.write_space_keyword("FORMATTED");
  if (d.style) {
    g.write_space();
    if (auto r = write_stored_keyword(g, *d.style, "DESCRIBE style"); !r) return r;
  }
  return write_describe_kind(g, d);
}

// EXPLAIN PLAN FOR reads back as a command, which holds no comment written before it: those are
// written after the statement, where they read back. HANA reads it as the plan of its query.
bool leading_comments_go_after(const Generator& g, const ast::Describe& d) {
  return d.explain && explain_form(g) == ExplainForm::ExplainPlanFor && !g.target_is(D::HANA);
}

Status write_describe(Generator& g, const ast::Describe& d) {
  if (!leading_comments_go_after(g, d)) write_leading_comments(g, d.leading_comments);
  if (auto r = write_describe_head(g, d); !r) return r;
  g.write_space();
  if (auto r = generate_optional_child(g, d.target); !r) return r;
  // Snowflake names a routine by its signature: DESCRIBE FUNCTION f() even without parameters.
  const bool routine = d.kind && (*d.kind == "FUNCTION" || *d.kind == "PROCEDURE");
  if (!d.params.empty() || (routine && g.target_is(D::Snowflake))) {
    g.write('(');
    for (std::size_t i = 0; i < d.params.size(); ++i) {
      if (i > 0) g.write(", ");
      if (auto r = write_stored_text(g, d.params[i], "DESCRIBE parameter type"); !r) return r;
    }
    g.write(')');
  }
  if (d.partition) {
    g.write_space();
    if (auto r = generate_child(g, *d.partition); !r) return r;
  }
  if (d.as_json) g.write_space_keyword("AS JSON");
  for (const auto& [key, value] : d.properties) {
    g.write_space();
    if (auto r = write_stored_text(g, key, "DESCRIBE property"); !r) return r;
    g.write('=');
    if (auto r = write_stored_text(g, value, "DESCRIBE property"); !r) return r;
  }
  if (leading_comments_go_after(g, d)) write_trailing_comments(g, d.leading_comments);
  return {};
}

// Athena runs DESCRIBE on its Hive engine: back-tick quoting for the whole statement.
Status generate_describe(Generator& g, const ast::Describe& d) {
  const bool saved = g.athena_hive_context;
  if (g.target_is(D::Athena)) g.athena_hive_context = true;
  Status status = write_describe(g, d);
  g.athena_hive_context = saved;
  return status;
}

}  // namespace

std::span<const KindWriterRow> show_describe_writer_rows() {
  static constexpr KindWriterRow rows[] = {
      {Kind::Show, write_payload<ast::Show, generate_show>},
      {Kind::Describe, write_payload<ast::Describe, generate_describe>},
  };
  return rows;
}

}  // namespace trelvane::gen
