// String functions whose shape depends on the target or on the node beyond the fixed form:
// TRIM, SUBSTRING, OVERLAY, POSITION, STUFF, CHAR, NORMALIZE, the regular-expression matches,
// substring search, full-text MATCH, character-set conversion and number formatting.
#include "core/node_shapes.h"
#include "generator/core/call_writer.h"
#include "generator/core/kind_writers.h"
#include "generator/core/stored_text.h"
#include "generator/core/text_util.h"

namespace trelvane::gen {
namespace {

using D = DialectType;

Status write_trim(Generator& g, const Expression& e) {
  const auto& t = e.as<ast::TrimFunc>();
  using P = ast::TrimPosition;
  if (!t.characters && t.position_explicit && t.position != P::Both)
    return CallWriter::plain_call(g, t.position == P::Leading ? "LTRIM" : "RTRIM").arg(t.this_).close();
  bool standard = t.sql_standard_syntax;
  // MySQL, T-SQL and Oracle read no TRIM(text, characters).
  if (t.characters && !t.sql_standard_syntax)
    standard = g.target_in(dialects({D::Hive, D::Spark, D::ClickHouse, D::Databricks, D::MySQL, D::TSQL, D::Fabric, D::Oracle}));
  if (!t.characters && t.position_explicit) standard = false;
  CallWriter call(g, "TRIM");
  if (!standard) return call.arg(t.this_).arg(t.characters).close();
  if (t.position_explicit) {
    static constexpr std::string_view kSides[] = {"BOTH", "LEADING", "TRAILING"};
    call.keyword(kSides[static_cast<std::size_t>(t.position)]).raw(" ");
  }
  if (t.characters) call.child(t.characters).raw(" ");
  return call.keyword("FROM").raw(" ").child(t.this_).close();
}

Status write_substring(Generator& g, const Expression& e) {
  const auto& s = e.as<ast::SubstringFunc>();
  CallWriter call(g, g.target_in(dialects({D::Trino, D::Presto, D::Oracle, D::Athena})) ? "SUBSTR" : "SUBSTRING");
  call.arg(s.this_);
  const bool comma_only = g.target_in(dialects({D::Hive, D::Spark, D::TSQL, D::Databricks, D::Fabric}));
  if (comma_only || !(g.target_is(D::PostgreSQL) || s.from_for_syntax)) return call.arg(s.start).arg(s.length).close();
  call.raw(" ").keyword("FROM").raw(" ").child(s.start);
  if (s.length) call.raw(" ").keyword("FOR").raw(" ").child(s.length);
  return call.close();
}

Status write_overlay(Generator& g, const Expression& e) {
  const auto& o = e.as<ast::OverlayFunc>();
  CallWriter call(g, "OVERLAY");
  call.arg(o.this_).raw(" ").keyword("PLACING").raw(" ").child(o.replacement);
  call.raw(" ").keyword("FROM").raw(" ").child(o.from);
  if (o.length) call.raw(" ").keyword("FOR").raw(" ").child(o.length);
  return call.close();
}

Status write_position(Generator& g, const Expression& e) {
  const auto& p = e.as<ast::PositionFunc>();
  CallWriter call(g, "POSITION");
  if (g.target_is(D::ClickHouse)) return call.operand_arg(p.string).operand_arg(p.substring).operand_arg(p.start).close();
  call.operand_arg(p.substring).raw(" ").keyword("IN").raw(" ").operand_child(p.string);
  return call.operand_arg(p.start).close();
}

Status write_stuff(Generator& g, const Expression& e) {
  const auto& s = e.as<ast::Stuff>();
  CallWriter call(g, "STUFF");
  call.arg(s.this_).arg(s.start);
  if (s.length) call.raw_arg(std::to_string(*s.length));
  return call.arg(s.expression).close();
}

Status write_char_func(Generator& g, const Expression& e) {
  const auto& c = e.as<ast::CharFunc>();
  if (!c.name) g.write_keyword("CHAR");
  else if (auto s = write_stored_keyword(g, *c.name, "function name"); !s) return s;
  g.write('(');
  CallWriter call = CallWriter::after_head(g);
  call.args(c.args);
  if (c.charset && !call.failed()) {
    call.raw(" ").keyword("USING").raw(" ");
    if (auto s = write_stored_name(g, *c.charset); !s) return s;
  }
  return call.close();
}

// NFC, the form a NORMALIZE without one takes, or named as a word or a text.
bool names_nfc(const ExprPtr& form) {
  if (!form) return true;
  if (form->kind() == Kind::Column) return ascii_iequals(form->as<ast::Column>().name.name, "NFC");
  const auto text = plain_string_literal_text(*form);
  return text && ascii_iequals(*text, "NFC");
}

Status write_normalize(Generator& g, const Expression& e) {
  const auto& n = e.as<ast::Normalize>();
  // DuckDB has no NORMALIZE: its NFC_NORMALIZE is the default form's.
  if (g.target_is(D::DuckDB) && !n.is_casefold && names_nfc(n.form)) return CallWriter(g, "NFC_NORMALIZE").arg(n.this_).close();
  return CallWriter(g, n.is_casefold ? "NORMALIZE_AND_CASEFOLD" : "NORMALIZE").arg(n.this_).arg(n.form).close();
}

Status write_infix(Generator& g, const ExprPtr& left, std::string_view op, const ExprPtr& right) {
  if (auto s = generate_optional_operand(g, left); !s) return s;
  g.write(op);
  return generate_optional_child(g, right);
}

bool writes_infix_match(const Generator& g, const ast::RegexpFunc& r) {
  // MySQL's REGEXP operator is MariaDB's too, where REGEXP_LIKE is MySQL's alone; SQLite
  // has the operator alone.
  return !r.flags && g.target_in(dialects({D::PostgreSQL, D::DataFusion, D::Exasol, D::Hive, D::Spark, D::Databricks,
                                           D::SingleStore, D::MySQL, D::SQLite, D::Redshift, D::CockroachDB,
                                           D::Materialize, D::RisingWave}));
}

// The PostgreSQL family's match operators: Redshift has them and no REGEXP_LIKE.
bool writes_tilde_match(const Generator& g) {
  return g.target_in(dialects({D::PostgreSQL, D::DataFusion, D::Redshift, D::CockroachDB, D::Materialize, D::RisingWave}));
}

// Targets whose match takes no flags, but whose pattern library reads an inline (?i).
bool reads_inline_case(const Generator& g) {
  return g.target_in(dialects(
      {D::Trino, D::Presto, D::Athena, D::Dune, D::Spark, D::Databricks, D::Hive, D::ClickHouse, D::Exasol, D::Dremio,
       D::Drill, D::Solr, D::Tableau}));
}

// The pattern, with (?i) before it when the case is ignored: into a literal's text, else by CONCAT.
Status write_pattern_of_case(Generator& g, const ExprPtr& pattern, bool ignore_case) {
  if (!ignore_case) return generate_optional_child(g, pattern);
  if (const auto text = pattern ? plain_string_literal_text(*pattern) : std::nullopt) {
    write_string_literal(g, "(?i)" + std::string(*text));
    return {};
  }
  CallWriter concat = g.target_is(D::ClickHouse) ? CallWriter::verbatim(g, "concat") : CallWriter(g, "CONCAT");
  return concat.string_arg("(?i)").arg(pattern).close();
}

// A match without flags on a target that reads the case from the pattern alone.
Status write_inline_case_match(Generator& g, const ExprPtr& subject, const ExprPtr& pattern, bool ignore_case) {
  if (g.target_in(dialects({D::Spark, D::Databricks, D::Hive, D::Exasol}))) {
    if (auto s = generate_optional_operand(g, subject); !s) return s;
    g.write_space_keyword(g.target_is(D::Exasol) ? "REGEXP_LIKE" : "RLIKE");
    g.write_space();
    return write_pattern_of_case(g, pattern, ignore_case);
  }
  CallWriter call = g.target_is(D::ClickHouse) ? CallWriter::verbatim(g, "match") : CallWriter(g, "REGEXP_LIKE");
  return call.arg(subject)
      .written_by([&](Generator& w) { return write_pattern_of_case(w, pattern, ignore_case); })
      .close();
}

// How deep the calls of a run of matches nest, each the subject of the next: (a ~ b) ~ c
// written as calls holds two. A match is no associative operator, so a run cannot be
// rebalanced as an operator's calls are.
std::size_t subject_call_depth(const Generator& g, const ast::RegexpFunc& r) {
  std::size_t depth = 1;
  for (const Expression* subject = r.this_.get(); subject;) {
    if (subject->kind() == Kind::Paren) {
      subject = subject->as<ast::Paren>().this_.get();
    } else if (subject->kind() == Kind::RegexpLike) {
      const auto& inner = subject->as<ast::RegexpFunc>();
      depth += writes_infix_match(g, inner) ? 0 : 1;
      subject = inner.this_.get();
    } else {
      break;
    }
  }
  return depth;
}

Status write_regexp_like(Generator& g, const Expression& e) {
  const auto& r = e.as<ast::RegexpFunc>();
  if (writes_infix_match(g, r)) {
    // DataFusion reads ~ as the test; its REGEXP_LIKE call would read back as a plain call.
    if (writes_tilde_match(g)) return write_infix(g, r.this_, " ~ ", r.pattern);
    if (auto s = generate_optional_operand(g, r.this_); !s) return s;
    g.write_space_keyword(g.target_is(D::Exasol) ? "REGEXP_LIKE" : g.target_in(dialects({D::MySQL, D::SQLite})) ? "REGEXP" : "RLIKE");
    g.write_space();
    return generate_optional_child(g, r.pattern);
  }
  // Flags that only choose the case are the operator ~*, or ~ (PostgreSQL's own call takes them).
  const std::optional<bool> ignore_case = match_flags_ignore_case(r.flags.get());
  if (ignore_case && !g.target_in(dialects({D::PostgreSQL, D::DataFusion})) && writes_tilde_match(g))
    return write_infix(g, r.this_, *ignore_case ? " ~* " : " ~ ", r.pattern);
  if (ignore_case && reads_inline_case(g)) return write_inline_case_match(g, r.this_, r.pattern, *ignore_case);
  // Written as calls, a long run nests past the target reader's limit of nested calls: refused
  // rather than written as text that does not read back.
  const auto limit = default_guard_options_for(g.cfg().target_dialect.value_or(D::Generic)).max_function_call_depth;
  if (const std::size_t depth = subject_call_depth(g, r); limit && depth > *limit)
    return std::unexpected(unsupported_in_target(g, "A run of " + std::to_string(depth) +
                                                        " regular expression matches nested as calls past the limit of " +
                                                        std::to_string(*limit) + " nested calls"));
  if (!r.flags && g.target_is(D::ClickHouse)) return CallWriter::verbatim(g, "match").arg(r.this_).arg(r.pattern).close();
  return CallWriter(g, g.target_is(D::StarRocks) ? "REGEXP" : "REGEXP_LIKE").arg(r.this_).arg(r.pattern).arg(r.flags).close();
}

// Case-insensitive matching. With match flags only a call has room for them: REGEXP_LIKE with
// the flags after an "i" that keeps the match case-insensitive.
Status write_regexp_i_like(Generator& g, const Expression& e) {
  const auto& r = e.as<ast::RegexpILike>();
  if (g.target_is(D::Snowflake)) {
    CallWriter call(g, "REGEXP_LIKE");
    call.arg(r.this_).arg(r.expression);
    return (r.flag ? call.arg(r.flag) : call.raw_arg("'i'")).close();
  }
  if (r.flag) {
    CallWriter call(g, "REGEXP_LIKE");
    call.arg(r.this_).arg(r.expression);
    return call.written_by([&](Generator& w) { return CallWriter(w, "CONCAT").string_arg("i").arg(r.flag).close(); }).close();
  }
  if (writes_tilde_match(g)) return write_infix(g, r.this_, " ~* ", r.expression);
  const bool literal_pattern = r.expression && r.expression->kind() == Kind::Literal &&
                               std::holds_alternative<ast::Literal::String>(r.expression->as<ast::Literal>().v);
  // MySQL's and MariaDB's REGEXP both read the (?i) of their pattern libraries.
  if (g.target_is(D::MySQL)) {
    if (auto s = generate_optional_operand(g, r.this_); !s) return s;
    g.write_space_keyword("REGEXP");
    g.write_space();
    if (literal_pattern) {
      const auto& text = std::get<ast::Literal::String>(r.expression->as<ast::Literal>().v).value;
      write_string_literal(g, "(?i)" + text);
      return {};
    }
    return CallWriter(g, "CONCAT").string_arg("(?i)").arg(r.expression).close();
  }
  if (g.target_is(D::ClickHouse)) {
    CallWriter call = CallWriter::verbatim(g, "match");
    call.arg(r.this_);
    if (literal_pattern) {
      const auto& text = std::get<ast::Literal::String>(r.expression->as<ast::Literal>().v).value;
      return call.string_arg("(?i)" + text).close();
    }
    // The inner call is laid out in pretty text as the concat call it reads back as.
    return call
        .written_by([&](Generator& w) { return CallWriter::verbatim(w, "concat").string_arg("(?i)").arg(r.expression).close(); })
        .close();
  }
  if (!r.flag && reads_inline_case(g)) return write_inline_case_match(g, r.this_, r.expression, true);
  // DuckDB reads a quantified match only as an operator.
  if (g.target_is(D::DuckDB) && r.expression && is_quantifier_call(*r.expression))
    return write_infix(g, r.this_, " ~* ", r.expression);
  // No reader takes an infix REGEXP_ILIKE: elsewhere the test is a call with the "i" flag.
  CallWriter call(g, g.target_is(D::DuckDB) ? "REGEXP_MATCHES" : "REGEXP_LIKE");
  return call.arg(r.this_).arg(r.expression).raw_arg("'i'").close();
}

// A start or an occurrence the target's call has no place for is noted and left out.
Status note_left_out_search_part(Generator& g, bool lost, std::string_view call, std::string_view part) {
  if (!lost) return {};
  return report_unsupported(g, std::string(call) + " has no place for a substring search's " + std::string(part) +
                                   "; it was left out");
}

Status write_str_position(Generator& g, const Expression& e) {
  const auto& p = e.as<ast::StrPosition>();
  // Only ClickHouse reads position(s) with nothing to search for; elsewhere it is no call at all.
  if (!p.substr && !g.target_is(D::ClickHouse))
    return std::unexpected(SqlError::generate("A substring search without the text to find cannot be written"));
  if (g.target_in(dialects({D::PostgreSQL, D::Redshift, D::Materialize, D::RisingWave}))) {
    if (auto s = note_left_out_search_part(g, p.position || p.occurrence, "POSITION(... IN ...)", "start or occurrence"); !s)
      return s;
    CallWriter call(g, "POSITION");
    if (p.substr) call.operand_child(p.substr).raw(" IN ");
    return call.operand_child(p.this_).close();
  }
  if (g.target_in(dialects({D::MySQL, D::Hive, D::Spark, D::Databricks, D::Doris, D::StarRocks, D::SingleStore}))) {
    if (auto s = note_left_out_search_part(g, p.occurrence != nullptr, "LOCATE", "occurrence"); !s) return s;
    return CallWriter(g, "LOCATE").arg(p.substr).arg(p.this_).arg(p.position).close();
  }
  if (g.target_in(dialects({D::TSQL, D::Fabric, D::Snowflake}))) {
    if (auto s = note_left_out_search_part(g, p.occurrence != nullptr, "CHARINDEX", "occurrence"); !s) return s;
    return CallWriter(g, "CHARINDEX").arg(p.substr).arg(p.this_).arg(p.position).close();
  }
  // SQLite's INSTR and DuckDB's STRPOS take the two texts alone.
  if (g.target_in(dialects({D::SQLite, D::DuckDB}))) {
    const std::string_view name = g.target_is(D::SQLite) ? "INSTR" : "STRPOS";
    if (auto s = note_left_out_search_part(g, p.position || p.occurrence, name, "start or occurrence"); !s) return s;
    return CallWriter(g, name).arg(p.this_).arg(p.substr).close();
  }
  if (g.target_in(dialects({D::BigQuery, D::Oracle, D::Teradata, D::Vertica, D::Exasol}))) {
    CallWriter call(g, "INSTR");
    call.arg(p.this_).arg(p.substr).arg(p.position);
    // The occurrence is the fourth argument: a missing position is the first character.
    if (p.occurrence && !p.position) call.raw_arg("1");
    return call.arg(p.occurrence).close();
  }
  // STRPOS's third argument is read back as the occurrence, ClickHouse POSITION's as the start.
  if (g.target_is(D::ClickHouse)) {
    if (auto s = note_left_out_search_part(g, p.occurrence != nullptr, "POSITION", "occurrence"); !s) return s;
    return CallWriter(g, "POSITION").operand_arg(p.this_).operand_arg(p.substr).operand_arg(p.position).close();
  }
  // A start with an occurrence takes INSTR's four arguments, which read back.
  if (p.position && p.occurrence)
    return CallWriter(g, "INSTR").arg(p.this_).arg(p.substr).arg(p.position).arg(p.occurrence).close();
  if (p.position) return CallWriter(g, "LOCATE").arg(p.substr).arg(p.this_).arg(p.position).close();
  return CallWriter(g, "STRPOS").arg(p.this_).arg(p.substr).arg(p.occurrence).close();
}

Status write_match_against(Generator& g, const Expression& e) {
  const auto& m = e.as<ast::MatchAgainst>();
  // PostgreSQL's own text search; Redshift has none.
  if (g.target_is(D::PostgreSQL)) {
    if (m.expressions.empty()) return {};
    const bool several = m.expressions.size() > 1;
    if (several) g.write('(');
    for (std::size_t i = 0; i < m.expressions.size(); ++i) {
      if (i > 0) g.write_space_keyword("OR"), g.write_space();
      if (auto s = write_infix(g, m.expressions[i], " @@ ", m.this_); !s) return s;
    }
    if (several) g.write(')');
    return {};
  }
  // Full-text search by MATCH ... AGAINST is MySQL's and SingleStore's.
  if (g.has_target() && !g.target_in(dialects({D::MySQL, D::SingleStore, D::TiDB})))
    if (auto s = report_unsupported(g, "MATCH ... AGAINST is not supported in " + target_dialect_name(g)); !s) return s;
  // MATCH (TABLE t) keeps its columns as the phrase TABLE t.
  CallWriter columns(g, "MATCH");
  for (const ExprPtr& column : m.expressions) columns.phrase_arg(column);
  if (auto s = columns.close(); !s) return s;
  g.write_space_keyword("AGAINST");
  CallWriter call = CallWriter::after_head(g);
  g.write('(');
  call.child(m.this_);
  if (m.modifier) call.raw(" ").phrase(m.modifier);
  return call.close();
}

Status write_translate_characters(Generator& g, const Expression& e) {
  const auto& t = e.as<ast::TranslateCharacters>();
  CallWriter call(g, "TRANSLATE");
  call.arg(t.this_).raw(" ").keyword("USING").raw(" ").child(t.expression);
  if (t.with_error) call.raw(" ").keyword("WITH ERROR");
  return call.close();
}

Status write_convert_to_charset(Generator& g, const Expression& e) {
  const auto& c = e.as<ast::ConvertToCharset>();
  CallWriter call(g, "CONVERT");
  call.arg(c.this_);
  if (c.dest) call.raw(" ").keyword("USING").raw(" ").child(c.dest);
  return call.close();
}

Status write_number_to_str(Generator& g, const Expression& e) {
  const auto& n = e.as<ast::NumberToStr>();
  return CallWriter(g, "FORMAT").arg(n.this_).string_arg(n.format).arg(n.culture).close();
}

constexpr KindWriterRow kRows[] = {
    {Kind::Trim, write_trim},
    {Kind::Substring, write_substring},
    {Kind::Overlay, write_overlay},
    {Kind::Position, write_position},
    {Kind::Stuff, write_stuff},
    {Kind::CharFunc, write_char_func},
    {Kind::Normalize, write_normalize},
    {Kind::RegexpLike, write_regexp_like},
    {Kind::RegexpILike, write_regexp_i_like},
    {Kind::StrPosition, write_str_position},
    {Kind::MatchAgainst, write_match_against},
    {Kind::TranslateCharacters, write_translate_characters},
    {Kind::ConvertToCharset, write_convert_to_charset},
    {Kind::NumberToStr, write_number_to_str},
};

}  // namespace

constinit const std::span<const KindWriterRow> kStringFunctionWriters{kRows};

}  // namespace trelvane::gen
