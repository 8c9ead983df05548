// The small statements and clauses with no family of their own: CACHE and UNCACHE, ATTACH
// and DETACH, COMMENT ON, INSTALL, SUMMARIZE, the Teradata query band, NEXT VALUE FOR, the
// ON EMPTY / ON ERROR / ON NULL clause, a name with a list, and a user function call.
#include "generator/statements/statement_writers.h"
#include "generator/core/stored_text.h"
#include "generator/statements/writer_rows.h"

namespace trelvane::gen {
namespace {

using D = DialectType;

// A blank, then the child when there is one.
Status write_blank_then_child(Generator& g, const ExprPtr& e) {
  // The blank goes out before the child is looked at, so an absent child still leaves one behind.
  // `write_space_child` is the variant that writes nothing at all in that case.
  g.write_space();
  return generate_optional_child(g, e);
}

// Clauses go out in a fixed order, each with its own leading blank: a lazy cache of t with one
// option and a query gives CACHE LAZY TABLE t OPTIONS('k' = 'v') AS SELECT ... A failing child
// ends the statement at once, with the text before it already written.
Status generate_cache(Generator& g, const ast::Cache& c) {
  g.write_keyword("CACHE");
  if (c.lazy) g.write_space_keyword("LAZY");
  g.write_space_keyword("TABLE");
  g.write_space();
  if (auto s = generate_identifier(g, c.table); !s) return s;
  if (!c.options.empty()) {
    g.write_space_keyword("OPTIONS");
    g.write('(');
    for (std::size_t i = 0; i < c.options.size(); ++i) {
      const auto& [key, value] = c.options[i];
      if (i > 0) g.write(", ");
      // Key and value may each be null; the " = " between them is written either way.
      if (auto s = generate_optional_child(g, key); !s) return s;
      g.write(" = ");
      if (auto s = generate_optional_child(g, value); !s) return s;
    }
    g.write(')');
  }
  if (!c.query) return {};
  g.write_space_keyword("AS");
  return write_blank_then_child(g, c.query);
}

Status generate_uncache(Generator& g, const ast::Uncache& u) {
  g.write_keyword("UNCACHE TABLE");
  if (u.if_exists) g.write_space_keyword("IF EXISTS");
  g.write_space();
  return generate_identifier(g, u.table);
}

Status generate_attach(Generator& g, const ast::Attach& a) {
  g.write_keyword("ATTACH");
  if (a.exists) g.write_space_keyword("IF NOT EXISTS");
  if (auto s = write_blank_then_child(g, a.this_); !s) return s;
  // Leaving here keeps an empty list from being written as a bare "()".
  if (a.expressions.empty()) return {};
  g.write_space();
  return write_parenthesized_list(g, a.expressions);
}

Status generate_detach(Generator& g, const ast::Detach& d) {
  g.write_keyword("DETACH");
  // DATABASE is tied to the flag: without it the output is DETACH name, with it DETACH DATABASE IF
  // EXISTS name.
  if (d.exists) g.write_space_keyword("DATABASE IF EXISTS");
  return write_blank_then_child(g, d.this_);
}

Status generate_schema(Generator& g, const ast::Schema& s) {
  // Written as nothing, it would not read back as a schema, nor as anything.
  if (!s.this_ && s.expressions.empty())
    return std::unexpected(SqlError::generate("A schema with neither a name nor columns cannot be written"));
  // Either half may stand alone: t, (a, b) or t (a, b). The blank belongs only between the two,
  // hence the second test of the name below. The statuses are called r because s is the schema.
  if (s.this_)
    if (auto r = generate_child(g, *s.this_); !r) return r;
  if (s.expressions.empty()) return {};
  if (s.this_) g.write_space();
  return write_parenthesized_list(g, s.expressions);
}

// A column of COMMENT ON holds its qualifier's parts in one name (cat.db.t): each part is
// quoted for the target on its own.
Status write_commented_object(Generator& g, const std::string& kind, const ExprPtr& object) {
  // A routine is named by its signature, held as one name: s.p, f(INTEGER, TEXT).
  if ((kind == "FUNCTION" || kind == "PROCEDURE") && object && object->kind() == Kind::Identifier &&
      !object->as<ast::Identifier>().quoted) {
    // Written as an identifier, the parentheses and commas of the signature would count as part of
    // a name. The kind is compared exactly, in upper case, and a quoted identifier does not come
    // this way: it is written as an ordinary child.
    g.write_space();
    return write_stored_text(g, object->as<ast::Identifier>().name, "COMMENT ON routine");
  }
  // A dot or a double quote in the qualifier's text shows that it holds several parts or a part
  // with its own quotes. For qualifier cat.db.t and column c, the three parts are written one by
  // one, then ".", then c. A qualifier marked quoted is left out, since a dot inside it belongs to
  // the name itself. The kind test must stay ahead of the `as<ast::Column>()` calls.
  const bool dotted_qualifier = object && object->kind() == Kind::Column && object->as<ast::Column>().table &&
                                !object->as<ast::Column>().table->quoted &&
                                object->as<ast::Column>().table->name.find_first_of(".\"") != std::string::npos;
  if (!dotted_qualifier) return write_blank_then_child(g, object);
  const auto& column = object->as<ast::Column>();
  g.write_space();
  if (auto s = write_dotted_name_text(g, *column.table); !s) return s;
  g.write('.');
  return generate_identifier(g, column.name);
}

Status generate_comment(Generator& g, const ast::Comment& c) {
  g.write_keyword("COMMENT");
  if (c.exists) g.write_space_keyword("IF EXISTS");
  g.write_space_keyword("ON");
  if (c.materialized) g.write_space_keyword("MATERIALIZED");
  g.write_space();
  if (auto s = write_stored_keyword(g, c.kind, "COMMENT ON kind"); !s) return s;
  // No blank is written here because every path of `write_commented_object` starts with its own.
  if (auto s = write_commented_object(g, c.kind, c.this_); !s) return s;
  g.write_space_keyword("IS");
  return write_blank_then_child(g, c.expression);
}

Status generate_install(Generator& g, const ast::Install& i) {
  // FORCE opens the statement, so its blank trails the word instead of leading it.
  if (i.force) g.write_keyword("FORCE ");
  g.write_keyword("INSTALL");
  if (auto s = write_blank_then_child(g, i.this_); !s) return s;
  if (!i.from_) return {};
  g.write_space_keyword("FROM");
  return write_blank_then_child(g, i.from_);
}

Status generate_summarize(Generator& g, const ast::Summarize& s) {
  g.write_keyword("SUMMARIZE");
  if (s.table) g.write_space_keyword("TABLE");
  return write_blank_then_child(g, s.this_);
}

Status generate_query_band(Generator& g, const ast::QueryBand& q) {
  g.write_keyword("SET QUERY_BAND");
  g.write(" = ");
  if (auto s = generate_optional_child(g, q.this_); !s) return s;
  // UPDATE comes before the scope: SET QUERY_BAND = 'a=b;' UPDATE FOR SESSION.
  if (q.update) g.write_space_keyword("UPDATE");
  if (!q.scope) return {};
  g.write_space_keyword("FOR");
  g.write_space();
  return generate_optional_phrase_child(g, q.scope);
}

Status generate_on_condition(Generator& g, const ast::OnCondition& o) {
  // The array fixes the output order as EMPTY, ERROR, NULL. It holds pointers to the node's own
  // children, so the loop dereferences once to test for presence and twice to reach the
  // expression.
  const std::pair<const ExprPtr*, std::string_view> parts[] = {
      {&o.empty, "ON EMPTY"}, {&o.error, "ON ERROR"}, {&o.null, "ON NULL"}};
  // A flag, not the index, decides the separator, because leading entries may be skipped: with
  // only the error behavior set, the result is NULL ON ERROR with no blank in front. With none
  // set, nothing is written and the call succeeds.
  bool first = true;
  for (const auto& [behavior, words] : parts) {
    if (!*behavior) continue;
    if (!first) g.write_space();
    first = false;
    if (auto s = generate_phrase_child(g, **behavior); !s) return s;
    g.write_space_keyword(words);
  }
  return {};
}

Status generate_next_value_for(Generator& g, const ast::NextValueFor& n) {
  g.write_keyword("NEXT VALUE FOR");
  if (auto s = write_blank_then_child(g, n.this_); !s) return s;
  // Without an order the OVER clause is dropped whole, not written with empty parentheses.
  if (!n.order) return {};
  g.write_space_keyword("OVER");
  g.write(" (");
  if (auto s = generate_child(g, *n.order); !s) return s;
  g.write(')');
  return {};
}

// `wrapped` encloses the name alone, giving (f)(a, b). The argument list is written even when
// empty, since its parentheses are what make this a call: f().
Status generate_user_defined_function(Generator& g, const ast::UserDefinedFunction& f) {
  if (f.wrapped) g.write('(');
  if (auto s = generate_optional_child(g, f.this_); !s) return s;
  if (f.wrapped) g.write(')');
  return write_parenthesized_list(g, f.expressions);
}

}  // namespace

// `build_kind_table` copies these rows into the table by kind, so a kind without a row in any list
// stays nullptr, and a kind listed twice keeps the later writer. The array is static because the
// returned span only points into it. Kind and record type must agree in each row: `write_payload`
// reads the node as that record without checking its kind first.
std::span<const KindWriterRow> utility_writer_rows() {
  static constexpr KindWriterRow rows[] = {
      {Kind::Cache, write_payload<ast::Cache, generate_cache>},
      {Kind::Uncache, write_payload<ast::Uncache, generate_uncache>},
      {Kind::Attach, write_payload<ast::Attach, generate_attach>},
      {Kind::Detach, write_payload<ast::Detach, generate_detach>},
      {Kind::Schema, write_payload<ast::Schema, generate_schema>},
      {Kind::Comment, write_payload<ast::Comment, generate_comment>},
      {Kind::Install, write_payload<ast::Install, generate_install>},
      {Kind::Summarize, write_payload<ast::Summarize, generate_summarize>},
      {Kind::QueryBand, write_payload<ast::QueryBand, generate_query_band>},
      {Kind::OnCondition, write_payload<ast::OnCondition, generate_on_condition>},
      {Kind::NextValueFor, write_payload<ast::NextValueFor, generate_next_value_for>},
      {Kind::UserDefinedFunction, write_payload<ast::UserDefinedFunction, generate_user_defined_function>},
  };
  return rows;
}

}  // namespace trelvane::gen
