// CREATE FUNCTION and CREATE PROCEDURE with their clauses and bodies per target, DROP
// FUNCTION, DROP PROCEDURE and DROP NAMESPACE.
#include <algorithm>

#include "generator/core/text_util.h"
#include "generator/ddl/ddl_writer_rows.h"
#include "generator/ddl/ddl_writers.h"
#include "generator/core/stored_text.h"

namespace trelvane::gen {

using D = DialectType;
using Body = ast::FunctionBody;

void write_body_literal(Generator& g, std::string_view body) { write_string_literal(g, body); }

Status write_dollar_quoted(Generator& g, std::string_view content, const std::optional<std::string>& tag) {
  // The tag must not occur in the content, or the body would end there.
  std::string chosen = tag && is_plain_word(*tag) ? *tag : std::string();
  const std::string base = chosen.empty() ? "body" : chosen;
  for (int n = 1; content.find("$" + chosen + "$") != std::string_view::npos; ++n)
    chosen = base + "_" + std::to_string(n);
  g.write('$');
  g.write(chosen);
  g.write('$');
  g.write(content);
  g.write('$');
  g.write(chosen);
  g.write('$');
  return {};
}

Status generate_function_parameters(Generator& g, const std::vector<ast::FunctionParameter>& params) {
  static constexpr std::string_view kModes[] = {"IN", "OUT", "INOUT", "VARIADIC"};
  for (std::size_t i = 0; i < params.size(); ++i) {
    const ast::FunctionParameter& p = params[i];
    if (i > 0) g.write(", ");
    if (p.mode) {
      if (p.mode_text) {
        if (auto s = write_stored_text(g, *p.mode_text, "parameter mode"); !s) return s;
      } else {
        g.write_keyword(kModes[static_cast<std::size_t>(*p.mode)]);
      }
      g.write_space();
    }
    // A named parameter whose type is an empty custom name has no type written.
    const auto* custom = std::get_if<ast::DataType::Custom>(&p.data_type.v);
    const bool typed = !p.name || !custom || !custom->name.empty();
    if (p.name) {
      if (auto s = generate_identifier(g, *p.name); !s) return s;
      if (typed) g.write_space();
    }
    if (typed)
      if (auto s = generate_data_type(g, p.data_type); !s) return s;
    if (!p.default_) continue;
    if (g.cfg().parameter_default_equals) g.write(" = ");
    else g.write_keyword(" DEFAULT ");
    if (auto s = generate_child(g, *p.default_); !s) return s;
  }
  return {};
}

namespace {

bool custom_type_named(const ast::DataType& t, std::string_view name) {
  const auto* custom = std::get_if<ast::DataType::Custom>(&t.v);
  return custom && ascii_iequals(custom->name, name);
}

Status generate_returns_type(Generator& g, const ast::DataType& t) {
  if (g.target_is(D::PostgreSQL) && custom_type_named(t, "integer")) {
    g.write_keyword("INT");
    return {};
  }
  return generate_data_type(g, t);
}

constexpr std::string_view kSecurityWords[] = {"DEFINER", "INVOKER", "NONE"};

void write_function_determinism(Generator& g, const ast::CreateFunction& f) {
  if (!f.deterministic) return;
  // BigQuery and the MySQL family say DETERMINISTIC; IMMUTABLE and VOLATILE are not theirs.
  if (g.target_in(dialects({D::BigQuery, D::MySQL, D::SingleStore, D::TiDB})))
    g.write_space_keyword(*f.deterministic ? "DETERMINISTIC" : "NOT DETERMINISTIC");
  else g.write_space_keyword(*f.deterministic ? "IMMUTABLE" : "VOLATILE");
}

void write_null_input_behavior(Generator& g, const ast::CreateFunction& f) {
  if (!f.returns_null_on_null_input) return;
  if (!*f.returns_null_on_null_input) g.write_space_keyword("CALLED ON NULL INPUT");
  else g.write_space_keyword(f.strict ? "STRICT" : "RETURNS NULL ON NULL INPUT");
}

void write_sql_data_access(Generator& g, const ast::CreateFunction& f) {
  static constexpr std::string_view kWords[] = {"NO SQL", "CONTAINS SQL", "READS SQL DATA", "MODIFIES SQL DATA"};
  if (f.sql_data_access) g.write_space_keyword(kWords[static_cast<std::size_t>(*f.sql_data_access)]);
}

void write_sql_security(Generator& g, const ast::CreateFunction& f) {
  if (!f.security) return;
  g.write_space_keyword(g.target_is(D::MySQL) ? "SQL SECURITY" : "SECURITY");
  g.write_space_keyword(kSecurityWords[static_cast<std::size_t>(*f.security)]);
}

Status generate_function_set_option(Generator& g, const ast::CreateFunction& f) {
  for (const ast::FunctionSetOption& o : f.set_options) {
    g.write_space_keyword("SET");
    g.write_space();
    if (auto s = write_stored_text(g, o.name, "SET option"); !s) return s;
    using V = ast::FunctionSetValue;
    if (std::holds_alternative<V::FromCurrent>(o.value_.v)) {
      g.write_space_keyword("FROM CURRENT");
      continue;
    }
    const auto& v = std::get<V::Value>(o.value_.v);
    g.write(v.use_to ? " TO " : " = ");
    if (auto s = write_stored_text(g, v.value_, "SET option value"); !s) return s;
  }
  return {};
}

Status generate_function_using_resources(Generator& g, const ast::CreateFunction& f) {
  if (f.using_resources.empty()) return {};
  g.write_space_keyword("USING");
  for (const ast::FunctionUsingResource& r : f.using_resources) {
    g.write_space();
    if (auto s = write_stored_keyword(g, r.kind, "resource kind"); !s) return s;
    g.write_space();
    write_string_literal(g, r.uri);
  }
  return {};
}

Status generate_function_environment(Generator& g, const std::vector<ExprPtr>& entries) {
  g.write_keyword("ENVIRONMENT");
  g.write(" (");
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) g.write(", ");
    const ExprPtr& e = entries[i];
    if (e && e->kind() == Kind::Eq) {
      const auto& eq = e->as<ast::BinaryOp>();
      if (auto s = generate_optional_child(g, eq.left); !s) return s;
      g.write(" = ");
      if (auto s = generate_optional_child(g, eq.right); !s) return s;
    } else if (auto s = generate_optional_child(g, e); !s) {
      return s;
    }
  }
  g.write(')');
  return {};
}

// A body as single-quoted text, the ways the bodies of other targets are held.
Status write_quoted_body(Generator& g, std::string_view text) {
  write_body_literal(g, text);
  return {};
}

Status write_statements_body(Generator& g, const std::vector<ExprPtr>& statements) {
  g.write_keyword("AS");
  g.write(" BEGIN ");
  for (std::size_t i = 0; i < statements.size(); ++i) {
    if (i > 0) g.write_space();
    if (auto s = generate_optional_child(g, statements[i]); !s) return s;
    g.write(';');
  }
  g.write(" END");
  return {};
}

// The blank or line break after AS where BigQuery starts its body on a line of its own.
void write_after_as(Generator& g) {
  if (g.pretty() && g.target_is(D::BigQuery)) g.write_newline();
  else g.write_space();
}

constexpr DialectSet kDollarQuotedBodies = dialects({D::PostgreSQL, D::DuckDB, D::Redshift, D::Databricks});

// The body of a function (`function` set) or of a procedure: the two differ only in where
// BigQuery breaks the line after AS and in how a RETURN body is introduced.
Status write_routine_body(Generator& g, const Body& body, const ast::CreateFunction* function) {
  const std::string_view what = function ? "function body" : "procedure body";
  const auto after_as = [&] {
    if (function) write_after_as(g);
    else g.write_space();
  };
  return std::visit(
      [&](const auto& v) -> Status {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, Body::Block>) {
          g.write_keyword("AS");
          if (g.target_is(D::PostgreSQL)) {
            g.write_space();
            return write_dollar_quoted(g, v.value, std::nullopt);
          }
          if (g.target_is(D::TSQL)) {
            g.write(" BEGIN ");
            if (auto s = write_stored_block_body(g, v.value, what, false); !s) return s;
            g.write(" END");
            return {};
          }
          after_as();
          return write_quoted_body(g, v.value);
        } else if constexpr (std::is_same_v<T, Body::StringLiteral>) {
          g.write_keyword("AS");
          after_as();
          write_string_literal(g, v.value);
          return {};
        } else if constexpr (std::is_same_v<T, Body::Expression>) {
          g.write_keyword("AS ");
          return generate_optional_child(g, v.value);
        } else if constexpr (std::is_same_v<T, Body::External>) {
          g.write_keyword("EXTERNAL NAME ");
          write_string_literal(g, v.value);
          return {};
        } else if constexpr (std::is_same_v<T, Body::Return>) {
          if (function && g.target_is(D::DuckDB)) {
            g.write_keyword("AS ");
            if (function->returns_table_body ||
                (function->return_type && custom_type_named(*function->return_type, "table")))
              g.write_keyword("TABLE ");
            return generate_optional_child(g, v.value);
          }
          if (function && g.cfg().return_body_as) {
            g.write_keyword("AS");
            if (g.pretty() && g.target_in(dialects({D::TSQL, D::Fabric}))) g.write_newline();
            else g.write_space();
          }
          g.write_keyword("RETURN ");
          return generate_optional_child(g, v.value);
        } else if constexpr (std::is_same_v<T, Body::Statements>) {
          return write_statements_body(g, v.value);
        } else if constexpr (std::is_same_v<T, Body::DollarQuoted>) {
          g.write_keyword("AS ");
          if (g.target_in(kDollarQuotedBodies)) return write_dollar_quoted(g, v.content, v.tag);
          return write_quoted_body(g, v.content);
        } else {
          g.write_newline();
          return write_stored_block_body(g, v.value, what, true);
        }
      },
      body.v);
}

Status generate_function_body(Generator& g, const ast::CreateFunction& f) {
  if (!f.body) return {};
  g.write_space();
  return write_routine_body(g, *f.body, &f);
}

Status write_function_head(Generator& g, const ast::CreateFunction& f) {
  g.write_keyword("CREATE");
  if (f.or_alter) g.write_space_keyword("OR ALTER");
  else if (f.or_replace) g.write_space_keyword("OR REPLACE");
  if (f.temporary) g.write_space_keyword("TEMPORARY");
  g.write_space_keyword(f.is_table_function ? "TABLE FUNCTION" : "FUNCTION");
  if (f.if_not_exists) g.write_space_keyword("IF NOT EXISTS");
  g.write_space();
  if (auto s = generate_table(g, f.name); !s) return s;
  if (!f.has_parens) return {};
  if (g.pretty() && g.target_in(dialects({D::TSQL, D::Fabric})) && !f.parameters.empty()) {
    g.write('(');
    g.write_newline();
    g.indent_level += 2;
    g.write_indent();
    if (auto s = generate_function_parameters(g, f.parameters); !s) return s;
    g.write_newline();
    g.indent_level -= 2;
    g.write(')');
    return {};
  }
  g.write('(');
  if (auto s = generate_function_parameters(g, f.parameters); !s) return s;
  g.write(')');
  return {};
}

// RETURNS and a leading LANGUAGE start a line of their own in pretty BigQuery and T-SQL.
void write_returns_separator(Generator& g) {
  if (g.pretty() && g.target_in(dialects({D::BigQuery, D::TSQL, D::Fabric}))) g.write_newline();
  else g.write_space();
}

Status write_language(Generator& g, const std::string& language, bool before_returns) {
  if (before_returns) write_returns_separator(g);
  else if (g.pretty() && g.target_is(D::BigQuery)) g.write_newline();
  else g.write_space();
  g.write_keyword("LANGUAGE ");
  return write_stored_text(g, language, "LANGUAGE");
}

Status write_returns(Generator& g, const ast::CreateFunction& f) {
  const auto returns = [&] {
    write_returns_separator(g);
    g.write_keyword("RETURNS ");
  };
  if (f.language_first) {
    if (f.language)
      if (auto s = write_language(g, *f.language, true); !s) return s;
    write_sql_data_access(g, f);
    if (f.returns_table_body) {
      returns();
      return write_stored_text(g, *f.returns_table_body, "RETURNS");
    }
    if (!f.return_type) return {};
    returns();
    return generate_returns_type(g, *f.return_type);
  }
  if (g.target_is(D::DuckDB)) {
    // DuckDB macros take no return type: theirs is their body's. Only a table shape is written.
    if (f.return_type)
      if (auto s = report_unsupported(g, "a function's return type is not supported in duckdb"); !s) return s;
    if (!f.returns_table_body || f.returns_table_body->empty()) return {};
    returns();
    return write_stored_text(g, *f.returns_table_body, "RETURNS");
  }
  if (f.returns_table_body) {
    returns();
    return write_stored_text(g, *f.returns_table_body, "RETURNS");
  }
  if (!f.return_type) return {};
  returns();
  if (custom_type_named(*f.return_type, "table")) {
    g.write_keyword("TABLE");
    return {};
  }
  return generate_returns_type(g, *f.return_type);
}

Status write_handler(Generator& g, const ast::CreateFunction& f) {
  if (f.handler) {
    g.write_space_keyword("HANDLER");
    g.write(f.handler_uses_eq ? " = " : " ");
    write_string_literal(g, *f.handler);
  }
  return {};
}

Status write_runtime_version(Generator& g, const ast::CreateFunction& f) {
  if (f.runtime_version) {
    g.write_space_keyword("RUNTIME_VERSION");
    g.write('=');
    write_string_literal(g, *f.runtime_version);
  }
  return {};
}

Status write_packages(Generator& g, const ast::CreateFunction& f) {
  if (!f.packages) return {};
  g.write_space_keyword("PACKAGES");
  g.write("=(");
  for (std::size_t i = 0; i < f.packages->size(); ++i) {
    if (i > 0) g.write(", ");
    write_string_literal(g, (*f.packages)[i]);
  }
  g.write(')');
  return {};
}

Status write_options(Generator& g, const ast::CreateFunction& f) {
  if (f.options.empty()) return {};
  g.write_space();
  return generate_options_clause(g, f.options);
}

Status write_environment(Generator& g, const ast::CreateFunction& f) {
  if (f.environment.empty()) return {};
  g.write_space();
  return generate_function_environment(g, f.environment);
}

using FK = ast::FunctionPropertyKind;

Status write_characteristic(Generator& g, const ast::CreateFunction& f, FK kind) {
  switch (kind) {
    case FK::Set: return generate_function_set_option(g, f);
    case FK::As: return generate_function_body(g, f);
    case FK::Using: return generate_function_using_resources(g, f);
    case FK::Language:
      if (!f.language || f.language_first) return {};
      return write_language(g, *f.language, false);
    case FK::Determinism: write_function_determinism(g, f); return {};
    case FK::NullInput: write_null_input_behavior(g, f); return {};
    case FK::Security: write_sql_security(g, f); return {};
    case FK::SqlDataAccess:
      if (!f.language_first) write_sql_data_access(g, f);
      return {};
    case FK::Options: return write_options(g, f);
    case FK::Environment: return write_environment(g, f);
    case FK::Handler: return write_handler(g, f);
    case FK::RuntimeVersion: return write_runtime_version(g, f);
    case FK::Packages: return write_packages(g, f);
    case FK::ParameterStyle:
      if (!f.parameter_style) return {};
      g.write_space_keyword("PARAMETER STYLE");
      g.write_space();
      return write_stored_keyword(g, *f.parameter_style, "PARAMETER STYLE");
  }
  return {};
}

// The recorded order, with the body moved last for PostgreSQL (after its null-input clause)
// and OPTIONS moved right before the body for BigQuery.
std::vector<FK> effective_order(const Generator& g, const ast::CreateFunction& f) {
  std::vector<FK> order = f.property_order;
  const auto has = [&](FK k) { return std::find(order.begin(), order.end(), k) != order.end(); };
  const auto move_last = [&](FK k) {
    std::erase(order, k);
    order.push_back(k);
  };
  if (g.target_is(D::PostgreSQL) && has(FK::As) && has(FK::NullInput)) {
    move_last(FK::As);
  } else if (g.target_is(D::BigQuery) && has(FK::As) && has(FK::Options)) {
    move_last(FK::Options);
    move_last(FK::As);
  }
  return order;
}

Status write_characteristics(Generator& g, const ast::CreateFunction& f) {
  if (!f.property_order.empty()) {
    for (FK kind : effective_order(g, f))
      if (auto s = write_characteristic(g, f, kind); !s) return s;
    const auto recorded = [&](FK k) {
      return std::find(f.property_order.begin(), f.property_order.end(), k) != f.property_order.end();
    };
    if (!recorded(FK::Options))
      if (auto s = write_options(g, f); !s) return s;
    if (!recorded(FK::Environment))
      if (auto s = write_environment(g, f); !s) return s;
    // A body the recorded order does not place still ends the statement: never dropped.
    if (!recorded(FK::As))
      if (auto s = generate_function_body(g, f); !s) return s;
    return {};
  }
  if (g.target_is(D::BigQuery)) write_function_determinism(g, f);
  if (!f.language_first) {
    if (f.language)
      if (auto s = write_language(g, *f.language, false); !s) return s;
    write_sql_data_access(g, f);
  }
  if (!g.target_is(D::BigQuery)) write_function_determinism(g, f);
  write_null_input_behavior(g, f);
  write_sql_security(g, f);
  if (auto s = generate_function_set_option(g, f); !s) return s;
  for (auto write : {write_options, write_environment, write_handler, write_runtime_version, write_packages})
    if (auto s = write(g, f); !s) return s;
  if (auto s = generate_function_body(g, f); !s) return s;
  return generate_function_using_resources(g, f);
}

Status generate_create_function(Generator& g, const ast::CreateFunction& f) {
  if (auto s = write_function_head(g, f); !s) return s;
  if (auto s = write_returns(g, f); !s) return s;
  return write_characteristics(g, f);
}

// ---- Procedures ----

Status generate_create_procedure(Generator& g, const ast::CreateProcedure& p) {
  g.write_keyword("CREATE");
  if (p.or_alter) g.write_space_keyword("OR ALTER");
  else if (p.or_replace) g.write_space_keyword("OR REPLACE");
  g.write_space_keyword(p.use_proc_keyword ? "PROC" : "PROCEDURE");
  if (p.if_not_exists) g.write_space_keyword("IF NOT EXISTS");
  g.write_space();
  if (auto s = generate_table(g, p.name); !s) return s;
  if (p.has_parens) {
    g.write('(');
    if (auto s = generate_function_parameters(g, p.parameters); !s) return s;
    g.write(')');
  } else if (!p.parameters.empty()) {
    g.write_space();
    if (auto s = generate_function_parameters(g, p.parameters); !s) return s;
  }
  if (p.return_type) {
    g.write_space_keyword("RETURNS");
    g.write_space();
    if (auto s = generate_data_type(g, *p.return_type); !s) return s;
  }
  if (p.execute_as) {
    g.write_space_keyword("EXECUTE AS");
    g.write_space();
    if (auto s = write_stored_keyword(g, *p.execute_as, "EXECUTE AS"); !s) return s;
  }
  if (p.language) {
    g.write_space_keyword("LANGUAGE");
    g.write_space();
    if (auto s = write_stored_text(g, *p.language, "LANGUAGE"); !s) return s;
  }
  if (p.security) {
    g.write_space_keyword("SECURITY");
    g.write_space_keyword(kSecurityWords[static_cast<std::size_t>(*p.security)]);
  }
  if (!p.with_options.empty()) {
    g.write_space_keyword("WITH");
    for (std::size_t i = 0; i < p.with_options.size(); ++i) {
      g.write(i == 0 ? " " : ", ");
      if (auto s = write_stored_text(g, p.with_options[i], "procedure option"); !s) return s;
    }
  }
  if (!p.body) return {};
  g.write_space();
  return write_routine_body(g, *p.body, nullptr);
}

Status write_drop_routine(Generator& g, std::string_view keyword, const ast::TableRef& name,
                          const ast::OptionalBox<std::vector<ast::DataType>>& parameters, bool if_exists,
                          bool cascade) {
  g.write_keyword(keyword);
  if (if_exists) g.write_space_keyword("IF EXISTS");
  g.write_space();
  if (auto s = generate_table(g, name); !s) return s;
  if (parameters) {
    g.write(" (");
    for (std::size_t i = 0; i < parameters->size(); ++i) {
      if (i > 0) g.write(", ");
      if (auto s = generate_data_type(g, (*parameters)[i]); !s) return s;
    }
    g.write(')');
  }
  if (cascade) g.write_space_keyword("CASCADE");
  return {};
}

Status generate_drop_function(Generator& g, const ast::DropFunction& d) {
  return write_drop_routine(g, "DROP FUNCTION", d.name, d.parameters, d.if_exists, d.cascade);
}

Status generate_drop_procedure(Generator& g, const ast::DropProcedure& d) {
  return write_drop_routine(g, "DROP PROCEDURE", d.name, d.parameters, d.if_exists, d.cascade);
}

Status generate_drop_namespace(Generator& g, const ast::DropNamespace& d) {
  g.write_keyword("DROP NAMESPACE");
  if (d.if_exists) g.write_space_keyword("IF EXISTS");
  g.write_space();
  if (auto s = generate_identifier(g, d.name); !s) return s;
  if (d.cascade) g.write_space_keyword("CASCADE");
  return {};
}

}  // namespace

std::span<const KindWriterRow> routine_writer_rows() {
  static constexpr KindWriterRow rows[] = {
      {Kind::CreateFunction, write_payload<ast::CreateFunction, generate_create_function>},
      {Kind::CreateProcedure, write_payload<ast::CreateProcedure, generate_create_procedure>},
      {Kind::DropFunction, write_payload<ast::DropFunction, generate_drop_function>},
      {Kind::DropProcedure, write_payload<ast::DropProcedure, generate_drop_procedure>},
      {Kind::DropNamespace, write_payload<ast::DropNamespace, generate_drop_namespace>},
  };
  return rows;
}

}  // namespace trelvane::gen
