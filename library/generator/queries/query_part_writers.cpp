// Query parts that can stand as nodes of their own: set operations with a stored operator,
// ROWS FROM, GET, time travel and CHANGES, and the clause records (a join, a WITH clause, a
// lateral view, a window) that their parents usually write in place.
#include "generator/core/call_writer.h"
#include "generator/core/kind_writers.h"
#include "generator/core/stored_text.h"

namespace trelvane::gen {
namespace {

Status write_set_operation(Generator& g, const Expression& e) {
  const auto& s = e.as<ast::SetOperation>();
  // The side and the matching condition of an outer set operation have no written form.
  if (s.side || s.on)
    if (auto r = report_unsupported(g, "a set operation's side and ON condition have no form; they were left out"); !r)
      return r;
  if (s.with_) {
    if (auto r = generate_child(g, *s.with_); !r) return r;
    g.write_space();
  }
  if (auto r = generate_optional_child(g, s.this_); !r) return r;
  g.write_space();
  if (s.kind)
    if (auto r = write_stored_keyword(g, *s.kind, "set operator"); !r) return r;
  g.write_space_keyword(s.distinct ? "DISTINCT" : "ALL");
  if (s.by_name) g.write_space_keyword("BY NAME");
  g.write_space();
  return generate_optional_child(g, s.expression);
}

Status write_rows_from(Generator& g, const Expression& e) {
  const auto& r = e.as<ast::RowsFrom>();
  // PostgreSQL's rows of several calls side by side, which DuckDB has no source for.
  if (g.target_is(DialectType::DuckDB))
    if (auto s = report_unsupported(g, "ROWS FROM is not supported in duckdb"); !s) return s;
  g.write_keyword("ROWS FROM");
  g.write(" (");
  for (std::size_t i = 0; i < r.expressions.size(); ++i) {
    if (i > 0) g.write(", ");
    const ExprPtr& item = r.expressions[i];
    // A call with its column definition list: f(1) AS (a INT).
    if (item && item->kind() == Kind::Tuple && item->as<ast::Tuple>().expressions.size() == 2) {
      const auto& pair = item->as<ast::Tuple>().expressions;
      if (auto s = generate_optional_child(g, pair[0]); !s) return s;
      g.write_space_keyword("AS");
      g.write_space();
      if (auto s = generate_optional_child(g, pair[1]); !s) return s;
    } else if (auto s = generate_optional_child(g, item); !s) {
      return s;
    }
  }
  g.write(')');
  if (r.ordinality) g.write_space_keyword("WITH ORDINALITY");
  if (!r.alias) return {};
  g.write_space_keyword("AS");
  g.write_space();
  return generate_child(g, *r.alias);
}

Status write_get(Generator& g, const Expression& e) {
  const auto& x = e.as<ast::Get>();
  g.write_keyword("GET");
  g.write_space();
  if (auto s = generate_optional_child(g, x.this_); !s) return s;
  if (x.target) {
    g.write_space();
    if (auto s = generate_child(g, *x.target); !s) return s;
  }
  for (const ExprPtr& p : x.properties) {
    g.write_space();
    if (auto s = generate_optional_child(g, p); !s) return s;
  }
  return {};
}

Status write_version(Generator& g, const Expression& e) { return generate_version(g, e.as<ast::Version>()); }
Status write_changes(Generator& g, const Expression& e) { return generate_changes(g, e.as<ast::Changes>()); }
Status write_over(Generator& g, const Expression& e) { return generate_over(g, e.as<ast::Over>()); }
Status write_with(Generator& g, const Expression& e) { return generate_with_clause(g, e.as<ast::With>()); }

// A join or lateral view written alone: its writer opens with the separator it takes in a FROM.
template <class Write>
Status without_leading_blank(Generator& g, Write&& write) {
  const std::size_t start = g.output.size();
  if (auto s = write(); !s) return s;
  if (g.output.size() > start && g.output[start] == ' ') g.output.erase(start, 1);
  return {};
}

Status write_join(Generator& g, const Expression& e) {
  return without_leading_blank(g, [&] { return generate_join(g, e.as<ast::Join>()); });
}

Status write_lateral_view(Generator& g, const Expression& e) {
  return without_leading_blank(g, [&] { return generate_lateral_source(g, e.as<ast::LateralView>(), 0); });
}

Status write_keyword_clause(Generator& g, std::string_view keyword, const ExprPtr& e) {
  g.write_keyword(keyword);
  g.write_space();
  return generate_optional_child(g, e);
}

// ClickHouse's filter applied before reading the other columns.
Status write_pre_where(Generator& g, const Expression& e) { return write_keyword_clause(g, "PREWHERE", e.as<ast::PreWhere>().this_); }
Status write_using_data(Generator& g, const Expression& e) { return write_keyword_clause(g, "USING", e.as<ast::UsingData>().this_); }

// STREAM(t) as a source; Snowflake's stream definition carries ON and SHOW_INITIAL_ROWS.
Status write_stream(Generator& g, const Expression& e) {
  const auto& s = e.as<ast::Stream>();
  if (!s.on && !s.show_initial_rows) return CallWriter(g, "STREAM").arg(s.this_).close();
  if (auto r = generate_optional_child(g, s.this_); !r) return r;
  if (s.on) {
    g.write_space_keyword("ON");
    g.write_space();
    if (auto r = generate_child(g, *s.on); !r) return r;
  }
  if (s.show_initial_rows) {
    g.write_space_keyword("SHOW_INITIAL_ROWS");
    g.write(" = ");
    g.write_keyword(*s.show_initial_rows ? "TRUE" : "FALSE");
  }
  return {};
}

// One namespace of T-SQL's WITH XMLNAMESPACES: the URI and its prefix.
Status write_xml_namespace(Generator& g, const Expression& e) {
  const auto& x = e.as<ast::XmlNamespace>();
  if (auto s = generate_optional_child(g, x.this_); !s) return s;
  if (!x.alias) return {};
  g.write_space_keyword("AS");
  g.write_space();
  return generate_identifier(g, *x.alias);
}

constexpr KindWriterRow kRows[] = {
    {Kind::SetOperation, write_set_operation},
    {Kind::RowsFrom, write_rows_from},
    {Kind::Get, write_get},
    {Kind::Version, write_version},
    {Kind::Changes, write_changes},
    {Kind::Over, write_over},
    {Kind::With, write_with},
    {Kind::Join, write_join},
    {Kind::LateralView, write_lateral_view},
    {Kind::PreWhere, write_pre_where},
    {Kind::UsingData, write_using_data},
    {Kind::Stream, write_stream},
    {Kind::XmlNamespace, write_xml_namespace},
};

}  // namespace

constinit const std::span<const KindWriterRow> kQueryPartWriters{kRows};

}  // namespace trelvane::gen
