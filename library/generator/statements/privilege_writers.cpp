// GRANT and REVOKE, and the grantee and privilege nodes they are built from.
#include <algorithm>

#include "core/text_case.h"
#include "generator/core/text_util.h"
#include "generator/statements/statement_writers.h"
#include "generator/core/stored_text.h"
#include "generator/statements/writer_rows.h"

namespace trelvane::gen {
namespace {

using D = DialectType;

// Writes privileges separated by commas, each with its own column list directly after the name, as
// in SELECT(a, b), INSERT. A privilege without columns gets no parentheses. The first name or
// column that cannot be written ends the list with its error.
Status write_privileges(Generator& g, const std::vector<ast::Privilege>& privileges) {
  for (std::size_t i = 0; i < privileges.size(); ++i) {
    const ast::Privilege& p = privileges[i];
    if (i > 0) g.write(", ");
    if (auto s = write_stored_keyword(g, p.name, "privilege"); !s) return s;
    if (p.columns.empty()) continue;
    g.write('(');
    for (std::size_t c = 0; c < p.columns.size(); ++c) {
      if (c > 0) g.write(", ");
      if (auto s = write_stored_text(g, p.columns[c], "privilege column"); !s) return s;
    }
    g.write(')');
  }
  return {};
}

// The PostgreSQL family names a routine securable in capitals when its kind is stored so.
Status write_securable(Generator& g, const ast::OptionalBox<std::string>& kind, const ast::Identifier& securable,
                       const std::vector<std::string>& params) {
  // The keyword carries its own spaces on both sides, so the privileges before it must not end
  // with one.
  g.write_keyword(" ON ");
  if (kind) {
    if (auto s = write_stored_keyword(g, *kind, "securable kind"); !s) return s;
    g.write_space();
  }
  // The capitals depend on the kind's stored spelling: FUNCTION and PROCEDURE match, function does
  // not, and a securable without a kind keeps its name as stored.
  const bool upper = g.target_in(dialects({D::PostgreSQL, D::Materialize, D::RisingWave, D::CockroachDB})) && kind &&
                     (*kind == "PROCEDURE" || *kind == "FUNCTION");
  if (auto s = write_dotted_name_text(g, securable, upper); !s) return s;
  // An empty parameter list writes no parentheses, so a table and a routine stored without
  // parameters take the same path.
  if (params.empty()) return {};
  g.write('(');
  for (std::size_t i = 0; i < params.size(); ++i) {
    if (i > 0) g.write(", ");
    if (auto s = write_stored_text(g, params[i], "routine parameter"); !s) return s;
  }
  g.write(')');
  return {};
}

// At most one prefix is written. When several marks are set, role wins over group and group over
// share; with none set the bare name follows.
void write_principal_prefix(Generator& g, const ast::GrantPrincipal& p) {
  if (p.is_role) g.write_keyword("ROLE ");
  else if (p.is_group) g.write_keyword("GROUP ");
  else if (p.is_share) g.write_keyword("SHARE ");
}

// Shared by GRANT and REVOKE. The prefix is repeated for each grantee, as in ROLE a, ROLE b,
// because each one carries its own marks.
Status write_principals(Generator& g, const std::vector<ast::GrantPrincipal>& principals) {
  for (std::size_t i = 0; i < principals.size(); ++i) {
    if (i > 0) g.write(", ");
    write_principal_prefix(g, principals[i]);
    if (auto s = generate_role_name(g, principals[i].name); !s) return s;
  }
  return {};
}

// The clause order is fixed by the syntax: privileges, ON, TO, WITH GRANT OPTION, then AS with the
// grantor. A full result reads GRANT SELECT ON TABLE t TO ROLE r WITH GRANT OPTION AS x.
Status generate_grant(Generator& g, const ast::Grant& gr) {
  g.write_keyword("GRANT ");
  if (auto s = write_privileges(g, gr.privileges); !s) return s;
  if (auto s = write_securable(g, gr.kind, gr.securable, gr.function_params); !s) return s;
  g.write_keyword(" TO ");
  if (auto s = write_principals(g, gr.principals); !s) return s;
  if (gr.grant_option) g.write_space_keyword("WITH GRANT OPTION");
  if (!gr.as_principal) return {};
  g.write_keyword(" AS ");
  return generate_identifier(g, *gr.as_principal);
}

// Mirrors generate_grant, but the grant option comes before the privileges here, as GRANT OPTION
// FOR, and the grantees follow FROM.
Status generate_revoke(Generator& g, const ast::Revoke& r) {
  g.write_keyword("REVOKE ");
  if (r.grant_option) g.write_keyword("GRANT OPTION FOR ");
  if (auto s = write_privileges(g, r.privileges); !s) return s;
  if (auto s = write_securable(g, r.kind, r.securable, r.function_params); !s) return s;
  g.write_keyword(" FROM ");
  if (auto s = write_principals(g, r.principals); !s) return s;
  // CASCADE and RESTRICT exclude each other in the syntax, so CASCADE wins if both are set, and
  // with neither the target's default applies.
  if (r.cascade) g.write_space_keyword("CASCADE");
  else if (r.restrict) g.write_space_keyword("RESTRICT");
  return {};
}

// A grantee node writes its name as held; only a name that is no plain word gets quotes.
Status generate_grant_principal(Generator& g, const ast::GrantPrincipal& p) {
  // The prefix is shared with write_principals, so a grantee written as a node of its own gets the
  // same ROLE, GROUP or SHARE.
  write_principal_prefix(g, p);
  return write_stored_name(g, p.name.name);
}

// A privilege node holds its name as an expression, with any columns following in parentheses; an
// empty list adds nothing.
Status generate_grant_privilege(Generator& g, const ast::GrantPrivilege& p) {
  if (auto s = generate_optional_child(g, p.this_); !s) return s;
  return p.expressions.empty() ? Status{} : write_parenthesized_list(g, p.expressions);
}

}  // namespace

std::span<const KindWriterRow> privilege_writer_rows() {
  static constexpr KindWriterRow rows[] = {
      {Kind::Grant, write_payload<ast::Grant, generate_grant>},
      {Kind::Revoke, write_payload<ast::Revoke, generate_revoke>},
      {Kind::GrantPrincipal, write_payload<ast::GrantPrincipal, generate_grant_principal>},
      {Kind::GrantPrivilege, write_payload<ast::GrantPrivilege, generate_grant_privilege>},
  };
  return rows;
}

}  // namespace trelvane::gen
