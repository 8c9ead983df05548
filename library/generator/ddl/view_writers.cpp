// CREATE VIEW with every clause the view syntaxes carry, ALTER VIEW, DROP VIEW and the
// SEMANTIC_VIEW(...) form.
#include "generator/ddl/table_clause_rules.h"
#include "generator/ddl/ddl_writer_rows.h"
#include "generator/ddl/ddl_writers.h"
#include "generator/queries/clause_writers.h"
#include "generator/core/stored_text.h"

namespace trelvane::gen {
namespace {

// Indexed by the numeric value of ast::SqlSecurity with no bounds check, so the order and number
// of words must match the enumerators.
constexpr std::string_view kSecurityWords[] = {"DEFINER", "INVOKER", "NONE"};

// The order is name, options, comment. ALTER VIEW passes with_options as false, which leaves out a
// column's options but keeps its comment.
Status write_view_column(Generator& g, const ast::ViewColumn& c, bool with_options) {
  if (auto s = generate_listed_name(g, c.name); !s) return s;
  if (with_options && !c.options.empty()) {
    g.write_space();
    if (auto s = generate_options_clause(g, c.options); !s) return s;
  }
  if (c.comment) {
    g.write_space_keyword("COMMENT");
    g.write_space();
    write_string_literal(g, *c.comment);
  }
  return {};
}

Status write_view_columns(Generator& g, const std::vector<ast::ViewColumn>& columns, bool with_options) {
  // No columns means no list at all rather than an empty pair of parentheses.
  if (columns.empty()) return {};
  g.write(" (");
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) g.write(", ");
    if (auto s = write_view_column(g, columns[i], with_options); !s) return s;
  }
  g.write(')');
  return {};
}

Status write_column_list(Generator& g, const ast::CreateView& v) {
  // A stored schema takes the place of the plain column list: when it is present, v.columns is not
  // written.
  if (!v.schema) return write_view_columns(g, v.columns, true);
  g.write(" (");
  if (auto s = generate_list(g, v.schema->expressions); !s) return s;
  g.write(')');
  return {};
}

// Called from two places, before VIEW and after the column list; the flag picks the two-word or
// the one-word spelling.
void write_security(Generator& g, ast::SqlSecurity security, bool sql_style) {
  g.write_space_keyword(sql_style ? "SQL SECURITY" : "SECURITY");
  g.write_space_keyword(kSecurityWords[static_cast<std::size_t>(security)]);
}

Status write_view_head(Generator& g, const ast::CreateView& v) {
  // T-SQL's CREATE OR ALTER VIEW creates the view or replaces its query: OR REPLACE elsewhere.
  const bool or_alter =
      v.or_alter && (g.target_generic() || g.target_is(DialectType::TSQL) || g.target_is(DialectType::Fabric));
  // The two flags collapse into one outcome. With or_alter set, T-SQL gets CREATE OR ALTER VIEW
  // and PostgreSQL gets CREATE OR REPLACE VIEW. If both flags are set for T-SQL, replaces is false
  // and only OR ALTER is written.
  const bool replaces = (v.or_replace || v.or_alter) && !or_alter;
  // Teradata has no CREATE OR REPLACE: REPLACE VIEW creates or replaces.
  if (replaces && g.target_is(DialectType::Teradata)) {
    g.write_keyword("REPLACE");
  } else {
    g.write_keyword("CREATE");
    // OR REPLACE stands right after CREATE, before MySQL's ALGORITHM, DEFINER and SQL SECURITY.
    if (or_alter) g.write_space_keyword("OR ALTER");
    else if (replaces) g.write_space_keyword("OR REPLACE");
  }
  if (v.algorithm) {
    g.write_space_keyword("ALGORITHM");
    g.write('=');
    if (auto s = write_stored_keyword(g, *v.algorithm, "ALGORITHM"); !s) return s;
  }
  // A definer is an account such as admin@localhost rather than a single keyword, so it goes
  // through write_stored_text where ALGORITHM uses write_stored_keyword.
  if (v.definer) {
    g.write_space_keyword("DEFINER");
    g.write('=');
    if (auto s = write_stored_text(g, *v.definer, "DEFINER"); !s) return s;
  }
  // For a view that is not materialized, this condition and the one in write_view_middle are exact
  // opposites, so a stored security clause is written once, either here or after the columns.
  if (v.security && v.security_sql_style && !v.security_after_name) write_security(g, *v.security, true);
  // Snowflake, the dialect of SECURE, reads it before TEMPORARY and MATERIALIZED.
  if (v.secure) g.write_space_keyword("SECURE");
  if (v.temporary) g.write_space_keyword("TEMPORARY");
  if (v.materialized) g.write_space_keyword("MATERIALIZED");
  g.write_space_keyword("VIEW");
  if (v.if_not_exists) g.write_space_keyword("IF NOT EXISTS");
  g.write_space();
  if (auto s = generate_table(g, v.name); !s) return s;
  if (v.on_cluster) {
    g.write_space_keyword("ON CLUSTER");
    g.write_space();
    if (auto s = generate_optional_child(g, v.on_cluster->this_); !s) return s;
  }
  // The TO table is the last part of the head, so it lands after ON CLUSTER and before the column
  // list that write_view_middle writes.
  if (!v.to_table) return {};
  g.write_space_keyword("TO");
  g.write_space();
  return generate_table(g, *v.to_table);
}

Status write_view_middle(Generator& g, const ast::CreateView& v) {
  // The two kinds of view order their clauses differently: COPY GRANTS precedes the columns of a
  // materialized view, but follows the columns and the security clause of a plain one. The
  // materialized branch returns early so that the orders stay apart.
  if (v.materialized) {
    if (v.copy_grants) g.write_space_keyword("COPY GRANTS");
    if (auto s = write_column_list(g, v); !s) return s;
    // The key clause belongs to the materialized branch alone and is spelled KEY, as in (a, b) KEY
    // (a).
    if (!v.unique_key) return {};
    g.write_space_keyword("KEY");
    g.write(" (");
    if (auto s = generate_list(g, v.unique_key->expressions); !s) return s;
    g.write(')');
    return {};
  }
  if (auto s = write_column_list(g, v); !s) return s;
  if (v.security && (!v.security_sql_style || v.security_after_name))
    write_security(g, *v.security, v.security_sql_style);
  if (v.copy_grants) g.write_space_keyword("COPY GRANTS");
  return {};
}

Status write_view_options(Generator& g, const ast::CreateView& v) {
  // WITH is written here, so the stored policy text has to hold just what follows that word.
  if (v.row_access_policy) {
    g.write_space_keyword("WITH");
    g.write_space();
    if (auto s = write_stored_text(g, *v.row_access_policy, "row access policy"); !s) return s;
  }
  if (v.comment) {
    g.write_space_keyword("COMMENT");
    g.write('=');
    write_string_literal(g, *v.comment);
  }
  // Tag names and values take different writers: a name goes through write_stored_name, a value
  // becomes a string literal, as in TAG (owner='sales', tier='1').
  if (!v.tags.empty()) {
    g.write_space_keyword("TAG");
    g.write(" (");
    for (std::size_t i = 0; i < v.tags.size(); ++i) {
      const auto& [name, value] = v.tags[i];
      if (i > 0) g.write(", ");
      if (auto s = write_stored_name(g, name); !s) return s;
      g.write('=');
      write_string_literal(g, value);
    }
    g.write(')');
  }
  if (!v.options.empty()) {
    g.write_space();
    if (auto s = generate_options_clause(g, v.options); !s) return s;
  }
  if (v.build) {
    g.write_space_keyword("BUILD");
    g.write_space();
    if (auto s = write_stored_keyword(g, *v.build, "BUILD"); !s) return s;
  }
  if (v.refresh) {
    g.write_space();
    if (auto s = generate_refresh_trigger_property(g, *v.refresh); !s) return s;
  }
  // An unset value writes nothing, while a stored false still writes AUTO REFRESH NO. Testing the
  // inner bool here would lose that second case.
  if (v.auto_refresh) {
    g.write_space_keyword("AUTO REFRESH");
    g.write_space_keyword(*v.auto_refresh ? "YES" : "NO");
  }
  for (const ExprPtr& property : v.table_properties) {
    // table_clause_written decides whether this property gets any text for the target. It has to
    // be asked before the space goes out, or a skipped property would leave a stray gap. The
    // result is const, so its error is copied below, not moved.
    const Result<bool> written = property ? table_clause_written(g, *property, true) : Result<bool>(true);
    if (!written) return std::unexpected(written.error());
    if (!*written) continue;
    g.write_space();
    if (auto s = generate_optional_child(g, property); !s) return s;
  }
  // The population word comes last among the options because it stands directly before AS, which
  // write_view_query adds next.
  if (!v.clickhouse_population) return {};
  g.write_space();
  return write_stored_keyword(g, *v.clickhouse_population, "view population");
}

Status write_view_query(Generator& g, const ast::CreateView& v) {
  // A NULL node counts as no query, just like an empty pointer, so AS is not left standing with
  // NULL after it.
  if (v.query && v.query->kind() != Kind::Null) {
    g.write_space_keyword("AS");
    g.write_space();
    // Teradata's locking modifier sits between AS and the query, as in AS LOCKING ROW FOR ACCESS
    // SELECT. The access part is nested because FOR has no meaning without a locking mode.
    if (v.locking_mode) {
      g.write_keyword("LOCKING ");
      if (auto s = write_stored_keyword(g, *v.locking_mode, "LOCKING"); !s) return s;
      if (v.locking_access) {
        g.write_space_keyword("FOR");
        g.write_space();
        if (auto s = write_stored_keyword(g, *v.locking_access, "LOCKING"); !s) return s;
      }
      g.write_space();
    }
    // The parentheses enclose the query alone; the locking modifier stays outside them.
    if (v.query_parenthesized) g.write('(');
    if (auto s = generate_child(g, *v.query); !s) return s;
    if (v.query_parenthesized) g.write(')');
  }
  // Stands outside the query test, so it follows the query when there is one and is still written
  // when there is none.
  if (v.no_schema_binding) g.write_space_keyword("WITH NO SCHEMA BINDING");
  return {};
}

// The four steps append to the same output, so their order is the order of clauses in the
// statement. The first failure is returned at once, and the later steps do not run.
Status generate_create_view(Generator& g, const ast::CreateView& v) {
  if (auto s = write_view_head(g, v); !s) return s;
  if (auto s = write_view_middle(g, v); !s) return s;
  if (auto s = write_view_options(g, v); !s) return s;
  return write_view_query(g, v);
}

// Writes one action without a leading space; generate_alter_view puts the space before each. The
// generic lambda picks the branch at compile time, and the last one takes whatever the tests above
// it leave, so a new action type needs its own branch before it.
Status write_alter_view_action(Generator& g, const ast::AlterViewAction& a) {
  using V = ast::AlterViewAction;
  return std::visit(
      [&](const auto& v) -> Status {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, V::Rename>) {
          g.write_keyword("RENAME TO ");
          return generate_table(g, v.value);
        } else if constexpr (std::is_same_v<T, V::OwnerTo>) {
          g.write_keyword("OWNER TO ");
          return generate_role_name(g, v.value);
        } else if constexpr (std::is_same_v<T, V::SetSchema>) {
          g.write_keyword("SET SCHEMA ");
          return generate_identifier(g, v.value);
        } else if constexpr (std::is_same_v<T, V::SetAuthorization>) {
          g.write_keyword("SET AUTHORIZATION ");
          return write_stored_name(g, v.value);
        } else if constexpr (std::is_same_v<T, V::AlterColumn>) {
          g.write_keyword("ALTER COLUMN ");
          if (auto s = generate_identifier(g, v.name); !s) return s;
          g.write_space();
          return generate_alter_column_action(g, v.action);
        } else if constexpr (std::is_same_v<T, V::AsSelect>) {
          g.write_keyword("AS ");
          return generate_optional_child(g, v.value);
        } else if constexpr (std::is_same_v<T, V::SetTblproperties>) {
          g.write_keyword("SET TBLPROPERTIES");
          g.write(" (");
          for (std::size_t i = 0; i < v.value.size(); ++i) {
            if (i > 0) g.write(", ");
            // Keys are quoted like values, giving SET TBLPROPERTIES ('k'='v'). The UNSET form
            // below lists keys alone.
            write_string_literal(g, std::get<0>(v.value[i]));
            g.write('=');
            write_string_literal(g, std::get<1>(v.value[i]));
          }
          g.write(')');
          return {};
        } else {
          g.write_keyword("UNSET TBLPROPERTIES");
          g.write(" (");
          for (std::size_t i = 0; i < v.value.size(); ++i) {
            if (i > 0) g.write(", ");
            write_string_literal(g, v.value[i]);
          }
          g.write(')');
          return {};
        }
      },
      a.v);
}

Status generate_alter_view(Generator& g, const ast::AlterView& v) {
  g.write_keyword("ALTER");
  // The table fixes the clause order between ALTER and VIEW. It holds pointers to the optional
  // boxes, so one dereference tests whether a clause is present and a second reaches its text.
  const std::pair<const ast::OptionalBox<std::string>*, std::string_view> prefixes[] = {
      {&v.algorithm, "ALGORITHM"}, {&v.definer, "DEFINER"}, {&v.sql_security, "SQL SECURITY"}};
  for (const auto& [text, keyword] : prefixes) {
    if (!*text) continue;
    g.write_space_keyword(keyword);
    g.write(" = ");
    // The keyword doubles as the selector for the writer: an account name needs the text writer,
    // the other two hold keywords.
    Status s = keyword == "DEFINER" ? write_stored_text(g, **text, keyword) : write_stored_keyword(g, **text, keyword);
    if (!s) return s;
  }
  g.write_space_keyword("VIEW");
  g.write_space();
  if (auto s = generate_table(g, v.name); !s) return s;
  // An ALTER VIEW without columns writes nothing here, and column options are left out by the
  // false argument.
  if (auto s = write_view_columns(g, v.columns, false); !s) return s;
  if (v.with_option) {
    g.write_space_keyword("WITH");
    g.write_space();
    if (auto s = write_stored_keyword(g, *v.with_option, "WITH option"); !s) return s;
  }
  // Actions are separated by a space, not a comma, and keep their stored order.
  for (const ast::AlterViewAction& action : v.actions) {
    g.write_space();
    if (auto s = write_alter_view_action(g, action); !s) return s;
  }
  return {};
}

Status generate_drop_view(Generator& g, const ast::DropView& v) {
  g.write_keyword("DROP");
  if (v.materialized) g.write_space_keyword("MATERIALIZED");
  g.write_space_keyword("VIEW");
  if (v.if_exists) g.write_space_keyword("IF EXISTS");
  g.write_space();
  return generate_table(g, v.name);
}

// Pretty and compact output share one path. The flag is read once, so the indent raised after the
// opening parenthesis is matched by the one lowered before the closing one.
Status generate_semantic_view(Generator& g, const ast::SemanticView& v) {
  g.write("SEMANTIC_VIEW(");
  const bool pretty = g.pretty();
  if (pretty) {
    g.write_newline();
    ++g.indent_level;
    g.write_indent();
  }
  if (auto s = generate_optional_child(g, v.this_); !s) return s;
  // The clauses come out in this fixed order whatever order they were read in, and a null one is
  // skipped before its separator is written.
  const std::pair<const ExprPtr*, std::string_view> clauses[] = {
      {&v.metrics, "METRICS"}, {&v.dimensions, "DIMENSIONS"}, {&v.facts, "FACTS"}, {&v.where_, "WHERE"}};
  for (const auto& [value, keyword] : clauses) {
    if (!*value) continue;
    g.write_separator();
    g.write_keyword(keyword);
    g.write_space();
    // WHERE holds a single condition and is written as an ordinary expression. The other three
    // hold lists, which go through write_tuple_elements so that their elements follow the keyword.
    Status s = keyword == "WHERE" ? generate_child(g, **value) : write_tuple_elements(g, **value);
    if (!s) return s;
  }
  if (pretty) {
    // The level has to drop before the separator, so that the closing parenthesis lines up with
    // the outer level.
    --g.indent_level;
    g.write_separator();
  }
  g.write(')');
  return {};
}

}  // namespace

// Pairs each node kind with its writer through write_payload. The kind and the payload type in a
// row must agree, since the wrapper hands the node to the writer as that type.
std::span<const KindWriterRow> view_writer_rows() {
  static constexpr KindWriterRow rows[] = {
      {Kind::CreateView, write_payload<ast::CreateView, generate_create_view>},
      {Kind::AlterView, write_payload<ast::AlterView, generate_alter_view>},
      {Kind::DropView, write_payload<ast::DropView, generate_drop_view>},
      {Kind::SemanticView, write_payload<ast::SemanticView, generate_semantic_view>},
  };
  return rows;
}

}  // namespace trelvane::gen
