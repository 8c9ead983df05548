// Conditional and null-handling functions, and calls whose shape is not a plain argument list:
// IF in its target forms, NVL, APPLY and COLUMNS, ML.PREDICT, bracket extraction, the niladic
// user and schema functions, padding and hex strings.
#include <algorithm>

#include "generator/core/call_writer.h"
#include "generator/core/kind_writers.h"
#include "generator/core/stored_text.h"
#include "generator/core/text_util.h"

namespace trelvane::gen {
namespace {

using D = DialectType;

// Exasol's IF c THEN a ELSE b ENDIF. A condition that opens with a parenthesis would read back
// as IF's call form: that IF is written as the CASE it means.
Status write_exasol_if(Generator& g, const ast::IfFunc& f) {
  if (auto s = note_named_operands(g, {f.condition.get(), f.true_value.get(), f.false_value.get()}); !s) return s;
  const std::size_t start = g.output.size(), notes = g.unsupported_messages.size();
  g.write_keyword("IF");
  g.write_space();
  const std::size_t condition = g.output.size();
  if (auto s = generate_optional_child(g, f.condition); !s) return s;
  if (g.output.size() > condition && g.output[condition] == '(') {
    g.output.resize(start);
    g.unsupported_messages.resize(notes);
    return write_if_as_case(g, f.condition.get(), f.true_value.get(), f.false_value.get());
  }
  g.write_space_keyword("THEN");
  g.write_space();
  if (auto s = generate_optional_child(g, f.true_value); !s) return s;
  if (f.false_value) {
    g.write_space_keyword("ELSE");
    g.write_space();
    if (auto s = generate_child(g, *f.false_value); !s) return s;
  }
  g.write_space_keyword("ENDIF");
  return {};
}

// The call forms of IF that take it without its ELSE value (NULL where the condition fails);
// the others' IF and IIF take three arguments.
constexpr DialectSet kIfWithoutElse = dialects({D::Trino, D::Presto, D::Athena, D::Exasol});
// The targets with no IF call of any spelling, and generic and Vertica, which write the CASE it means.
constexpr DialectSet kCaseForIf =
    dialects({D::Generic, D::Vertica, D::DataFusion, D::Dremio, D::Druid, D::HANA, D::Solr, D::Tableau});

// The target's name of the IF call: T-SQL and Fabric have no IF().
std::string_view if_call_name(const Generator& g) {
  if (g.target_is(D::Snowflake)) return "IFF";
  if (g.target_in(dialects({D::SQLite, D::TSQL, D::Fabric}))) return "IIF";
  return "IF";
}

Status write_if_func(Generator& g, const Expression& e) {
  const auto& f = e.as<ast::IfFunc>();
  if (!g.has_target() || g.target_in(kCaseForIf) || (!f.false_value && !g.target_in(kIfWithoutElse)))
    return write_if_as_case(g, f.condition.get(), f.true_value.get(), f.false_value.get());
  if (g.target_is(D::Exasol)) return write_exasol_if(g, f);
  if (g.target_is(D::ClickHouse) && f.original_name) {
    if (auto s = write_stored_name(g, *f.original_name); !s) return s;
  } else if (g.target_is(D::Drill)) g.write("`IF`");
  else g.write(if_call_name(g));
  g.write('(');
  return CallWriter::after_head(g).arg(f.condition).arg(f.true_value).arg(f.false_value).close();
}

Status write_nvl(Generator& g, const Expression& e) {
  const auto& f = e.as<ast::BinaryFunc>();
  if (f.original_name) {
    if (auto s = write_stored_keyword(g, *f.original_name, "function name"); !s) return s;
  } else if (g.target_in(dialects({D::PostgreSQL, D::BigQuery, D::Snowflake, D::DuckDB, D::Hive, D::Spark, D::Trino,
                                 D::Presto, D::ClickHouse, D::Databricks, D::Athena})))
    g.write_keyword("COALESCE");
  else if (g.target_in(dialects({D::MySQL, D::Doris, D::StarRocks, D::SingleStore, D::TiDB})))
    g.write_keyword("IFNULL");
  else
    g.write_keyword("NVL");
  g.write('(');
  return CallWriter::after_head(g).arg(f.this_).arg(f.expression).close();
}

Status write_apply(Generator& g, const Expression& e) {
  const auto& a = e.as<ast::Apply>();
  if (auto s = generate_optional_child(g, a.this_); !s) return s;
  g.write_space();
  return CallWriter(g, "APPLY").arg(a.expression).close();
}

bool is_true_literal(const ExprPtr& e) {
  return e && e->kind() == Kind::Boolean && e->as<ast::BooleanLiteral>().value_;
}

Status write_columns(Generator& g, const Expression& e) {
  const auto& c = e.as<ast::Columns>();
  if (is_true_literal(c.unpack)) g.write('*');
  g.write_keyword("COLUMNS");
  if (g.target_is(D::HANA)) g.write_space();
  g.write('(');
  return CallWriter::after_head(g).arg(c.this_).close();
}

Status write_predict(Generator& g, const Expression& e) {
  const auto& p = e.as<ast::Predict>();
  CallWriter call(g, "ML.PREDICT");
  call.keyword("MODEL").raw(" ").child(p.this_).mark_written();
  return call.arg(p.expression).arg(p.params_struct).close();
}

Status write_get_extract(Generator& g, const Expression& e) {
  const auto& x = e.as<ast::GetExtract>();
  if (auto s = generate_optional_child(g, x.this_); !s) return s;
  g.write('[');
  if (auto s = generate_optional_child(g, x.expression); !s) return s;
  g.write(']');
  return {};
}

// CURRENT_USER and SESSION_USER are bare keywords except where the target wants a call.
// SQLite has no users: the name is written, noted.
Status write_user_function(Generator& g, std::string_view name, bool call, DialectSet call_targets) {
  g.write_keyword(name);
  if (call || g.target_in(call_targets)) g.write("()");
  return g.target_is(D::SQLite) ? report_unsupported(g, std::string(name) + " is not supported in " + target_dialect_name(g)) : Status{};
}

Status write_current_user(Generator& g, const Expression& e) {
  // Oracle and Teradata spell their current user USER.
  if (g.target_in(dialects({D::Oracle, D::Teradata})) && !e.as<ast::CurrentUser>().this_) {
    g.write_keyword("USER");
    return {};
  }
  return write_user_function(g, "CURRENT_USER", e.as<ast::CurrentUser>().this_ != nullptr,
                             dialects({D::MySQL, D::BigQuery, D::Snowflake, D::DuckDB, D::Hive, D::Spark, D::Databricks}));
}

Status write_session_user(Generator& g, const Expression&) {
  return write_user_function(g, "SESSION_USER", false,
                             dialects({D::MySQL, D::SingleStore, D::TiDB, D::Snowflake, D::Hive, D::Spark, D::Databricks}));
}

Status write_current_schema(Generator& g, const Expression&) {
  g.write_keyword("CURRENT_SCHEMA");
  return {};
}

Status write_lower_hex(Generator& g, const Expression& e) {
  g.write_keyword("LOWER");
  g.write('(');
  return CallWriter(g, "HEX").arg(e.as<ast::UnaryFunc>().this_).raw(")").close();
}

Status write_pad(Generator& g, const Expression& e) {
  const auto& p = e.as<ast::Pad>();
  return CallWriter(g, is_true_literal(p.is_left) ? "LPAD" : "RPAD").arg(p.this_).arg(p.expression).arg(p.fill_pattern).close();
}

// X'..' for a literal run of hex digits (0x.. when it stands for an integer); UNHEX otherwise.
Status write_hex_string_expr(Generator& g, const Expression& e) {
  const auto& h = e.as<ast::HexStringExpr>();
  if (h.this_ && h.this_->kind() == Kind::Literal) {
    const auto& v = h.this_->as<ast::Literal>().v;
    const std::string* text = nullptr;
    if (const auto* s = std::get_if<ast::Literal::String>(&v)) text = &s->value;
    else if (const auto* n = std::get_if<ast::Literal::Number>(&v)) text = &n->value;
    const bool hex = text && !text->empty() && std::all_of(text->begin(), text->end(), ascii_hex_digit);
    if (hex) {
      if (h.is_integer.value_or(false)) {
        g.write("0x");
        g.write(*text);
      } else {
        g.write("X'");
        g.write(*text);
        g.write('\'');
      }
      return {};
    }
  }
  return CallWriter(g, "UNHEX").arg(h.this_).close();
}

Status write_ntile(Generator& g, const Expression& e) {
  return CallWriter(g, "NTILE").arg(e.as<ast::Ntile>().this_).close();
}

// PostgreSQL's jsonb path extraction.
Status write_jsonb_extract(Generator& g, const Expression& e) {
  const auto& f = e.as<ast::BinaryFunc>();
  if (auto s = generate_optional_child(g, f.this_); !s) return s;
  g.write(" #> ");
  return generate_optional_child(g, f.expression);
}

constexpr KindWriterRow kRows[] = {
    {Kind::IfFunc, write_if_func},
    {Kind::Nvl, write_nvl},
    {Kind::Apply, write_apply},
    {Kind::Columns, write_columns},
    {Kind::Predict, write_predict},
    {Kind::GetExtract, write_get_extract},
    {Kind::CurrentUser, write_current_user},
    {Kind::SessionUser, write_session_user},
    {Kind::CurrentSchema, write_current_schema},
    {Kind::LowerHex, write_lower_hex},
    {Kind::Pad, write_pad},
    {Kind::HexStringExpr, write_hex_string_expr},
    {Kind::Ntile, write_ntile},
    {Kind::JSONBExtract, write_jsonb_extract},
};

}  // namespace

constinit const std::span<const KindWriterRow> kFunctionCallWriters{kRows};

}  // namespace trelvane::gen
