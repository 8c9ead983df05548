// Procedural statements: T-SQL's TRY/CATCH, DECLARE, PREPARE, RETURN, dollar-quoted bodies and
// HANA's CALL.
#include "generator/statements/statement_writers.h"
#include "generator/core/stored_text.h"
#include "generator/statements/writer_rows.h"

namespace trelvane::gen {
namespace {

using D = DialectType;

// Writes the statements between BEGIN and END together with the whitespace on both sides, so the
// caller adds none. An empty body is a single space, giving BEGIN TRY END TRY.
Status generate_try_catch_block(Generator& g, const std::vector<ExprPtr>& statements) {
  if (statements.empty()) {
    g.write_space();
    return {};
  }
  if (!g.pretty()) {
    for (std::size_t i = 0; i < statements.size(); ++i) {
      g.write_space();
      // Remembers where the statement's text begins, just after the space, so that the output can
      // be inspected once the statement is written. For a second statement opening with a comment,
      // the space at at - 1 becomes a line break. One character replaces another, so no later
      // position moves.
      const std::size_t at = g.output.size();
      if (auto s = generate_optional_child(g, statements[i]); !s) return s;
      // A comment after ";" on its line is the statement before's: one that opens the next
      // statement starts its line.
      if (i > 0 && at > 0 && g.output[at - 1] == ' ' && std::string_view(g.output).substr(at).starts_with("/*"))
        g.output[at - 1] = '\n';
      // Each statement is closed here, the last one included, so the writers of the statements
      // need not add a semicolon.
      g.write(';');
    }
    g.write_space();
    return {};
  }
  ++g.indent_level;
  for (const ExprPtr& st : statements) {
    g.write_separator();
    if (auto s = generate_optional_child(g, st); !s) return s;
    g.write(';');
  }
  // The level drops before the last separator, so that END lines up with BEGIN and not with the
  // body.
  --g.indent_level;
  g.write_separator();
  return {};
}

Status generate_try_catch(Generator& g, const ast::TryCatch& t) {
  g.write_keyword("BEGIN TRY");
  if (auto s = generate_try_catch_block(g, t.try_body); !s) return s;
  g.write_keyword("END TRY");
  // An absent CATCH body ends the statement here, while a present but empty one still writes BEGIN
  // CATCH END CATCH.
  if (!t.catch_body) return {};
  g.write_separator();
  g.write_keyword("BEGIN CATCH");
  if (auto s = generate_try_catch_block(g, *t.catch_body); !s) return s;
  g.write_keyword("END CATCH");
  return {};
}

Status generate_declare(Generator& g, const ast::Declare& d) {
  g.write_keyword("DECLARE ");
  if (d.replace) g.write_keyword("OR REPLACE ");
  return generate_list(g, d.expressions);
}

// The search resumes after the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, or the loop would keep inserting.
void replace_all(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// T-SQL spells INT as INTEGER in a table variable's columns, except where an index
// definition could hold the word as a name.
std::string tsql_declared_type(const std::string& kind) {
  if (kind == "INT") return "INTEGER";
  // The search for CLUSTERED also finds NONCLUSTERED. Types that do not start with TABLE are
  // returned unchanged, as only a table variable lists columns inside its type text.
  if (!kind.starts_with("TABLE") || kind.find("CLUSTERED") != std::string::npos ||
      kind.find("INDEX") != std::string::npos)
    return kind;
  std::string out = kind;
  // The characters around INT are part of each pattern, so BIGINT and INTERVAL are left alone.
  // TABLE (id INT, n INT) becomes TABLE (id INTEGER, n INTEGER) through the comma and closing
  // parenthesis patterns.
  replace_all(out, " INT ", " INTEGER ");
  replace_all(out, " INT,", " INTEGER,");
  replace_all(out, " INT)", " INTEGER)");
  replace_all(out, "(INT ", "(INTEGER ");
  return out;
}

// Writes all names first, then the one type and the one default they share, as in a, b INT = 0.
Status generate_declare_item(Generator& g, const ast::DeclareItem& d) {
  if (auto s = generate_optional_child(g, d.this_); !s) return s;
  for (const ExprPtr& name : d.additional_names) {
    g.write(", ");
    if (auto s = generate_optional_child(g, name); !s) return s;
  }
  if (d.kind) {
    g.write_space();
    std::string kind = *d.kind;
    // The T-SQL branch comes first, so AS is left out there even when has_as is set. BigQuery
    // leaves it out too; other targets keep it if the item had it.
    if (g.target_is(D::TSQL)) kind = tsql_declared_type(kind);
    else if (d.has_as && !g.target_is(D::BigQuery)) g.write_keyword("AS ");
    if (auto s = write_stored_text(g, kind, "declared type"); !s) return s;
  }
  if (!d.default_) return {};
  if (g.target_is(D::BigQuery)) g.write_keyword(" DEFAULT ");
  else g.write(" = ");
  return generate_child(g, *d.default_);
}

// The parameter types are optional, and an empty list leaves out the parentheses: PREPARE p (INT)
// AS SELECT 1 against PREPARE p AS SELECT 1.
Status generate_prepare(Generator& g, const ast::PrepareStatement& p) {
  g.write_keyword("PREPARE ");
  if (auto s = generate_identifier(g, p.name); !s) return s;
  if (!p.parameter_types.empty()) {
    g.write(" (");
    for (std::size_t i = 0; i < p.parameter_types.size(); ++i) {
      if (i > 0) g.write(", ");
      if (auto s = generate_data_type(g, p.parameter_types[i]); !s) return s;
    }
    g.write(')');
  }
  g.write_keyword(" AS ");
  return generate_optional_child(g, p.statement);
}

// RETURN with its value, the form of every procedural dialect that returns one.
Status generate_return(Generator& g, const ExprPtr& value) {
  // The payload of this node kind is the value expression itself, with no struct around it.
  g.write_keyword("RETURN");
  return write_space_child(g, value);
}

Status generate_heredoc(Generator& g, const ast::Heredoc& h) {
  // DuckDB reads a dollar-quoted body as an ordinary string.
  if (g.target_is(D::DuckDB) && h.this_ && h.this_->kind() == Kind::Literal) {
    // Only a string literal can be turned into a quoted string, and its tag is then dropped. A
    // body of another kind falls through to the dollar-quoted form.
    if (const auto* text = std::get_if<ast::Literal::String>(&h.this_->as<ast::Literal>().v)) {
      write_string_literal(g, text->value);
      return {};
    }
  }
  // One lambda writes both delimiters, because the closing tag must equal the opening one:
  // $tag$body$tag$, or $$body$$ without a tag.
  const auto write_tag = [&]() -> Status {
    g.write('$');
    if (auto s = generate_optional_child(g, h.tag); !s) return s;
    g.write('$');
    return {};
  };
  if (auto s = write_tag(); !s) return s;
  if (auto s = generate_optional_child(g, h.this_); !s) return s;
  return write_tag();
}

// For a target other than HANA this returns an error before writing anything. Otherwise the parts
// of the name are joined by dots, a member follows a colon, and ASYNC and the hints come after the
// arguments: CALL s.p:m(1) ASYNC WITH HINT (h).
Status generate_call(Generator& g, const ast::Call& c) {
  if (!g.target_is(D::HANA))
    return std::unexpected(unsupported_in_target(g, "HANA CALL requires a verified target procedure signature"));
  g.write("CALL ");
  for (std::size_t i = 0; i < c.name.size(); ++i) {
    if (i > 0) g.write('.');
    if (auto s = generate_identifier(g, c.name[i]); !s) return s;
  }
  if (c.member) {
    g.write(':');
    if (auto s = generate_identifier(g, *c.member); !s) return s;
  }
  if (auto s = write_parenthesized_list(g, c.arguments); !s) return s;
  if (c.asynchronous) g.write(" ASYNC");
  if (c.hints.empty()) return {};
  g.write(" WITH HINT (");
  if (auto s = generate_list(g, c.hints); !s) return s;
  g.write(')');
  return {};
}

}  // namespace

std::span<const KindWriterRow> procedural_writer_rows() {
  static constexpr KindWriterRow rows[] = {
      {Kind::TryCatch, write_payload<ast::TryCatch, generate_try_catch>},
      {Kind::Declare, write_payload<ast::Declare, generate_declare>},
      {Kind::DeclareItem, write_payload<ast::DeclareItem, generate_declare_item>},
      {Kind::Prepare, write_payload<ast::PrepareStatement, generate_prepare>},
      {Kind::Heredoc, write_payload<ast::Heredoc, generate_heredoc>},
      {Kind::ReturnStmt, write_payload<ExprPtr, generate_return>},
      {Kind::Call, write_payload<ast::Call, generate_call>},
  };
  return rows;
}

}  // namespace trelvane::gen
