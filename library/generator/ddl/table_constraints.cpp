// Table constraints (PRIMARY KEY, UNIQUE, FOREIGN KEY, CHECK, indexes, LIKE, EXCLUDE and the
// rest), their options, the tail of a REFERENCES clause with its referential actions, and
// the constraint and index nodes that hold plain expressions.
#include <array>

#include "generator/core/text_util.h"
#include "generator/ddl/ddl_writers.h"
#include "generator/ddl/ddl_writer_rows.h"
#include "generator/core/stored_text.h"

namespace trelvane::gen {

using D = DialectType;
using TC = ast::TableConstraint;

// The enumerator's number picks the word, so the words must stand in the order in which
// ReferentialAction declares its values. A value added to the enum needs its word here at the same
// place, or the index runs past the array.
void write_referential_action(Generator& g, ast::ReferentialAction a) {
  static constexpr std::string_view kWords[] = {"CASCADE", "SET NULL", "SET DEFAULT", "RESTRICT", "NO ACTION"};
  g.write_keyword(kWords[static_cast<std::size_t>(a)]);
}

// The MATCH types a target's foreign keys take, of FULL, PARTIAL and SIMPLE: the PostgreSQL
// family has no MATCH PARTIAL, DuckDB no MATCH at all. MATCH SIMPLE is what a key without one
// does everywhere.
struct MatchTypes {
  DialectSet targets;
  // Indexed by the number of the ast::MatchType value, so the enum's order must stay the one named
  // here.
  std::array<bool, 3> taken;  // FULL, PARTIAL, SIMPLE
};
// A target found in no row takes every MATCH type. The first row that holds the target decides, so
// a target belongs in one row only.
constexpr MatchTypes kMatchTypes[] = {
    {kPostgresGrammarTargets, {true, false, true}},
    {dialects({D::DuckDB}), {false, false, false}},
};

// Whether the MATCH clause is written; a type the target lacks is noted.
Result<bool> match_written(Generator& g, ast::MatchType type) {
  // The result has three outcomes: true to write the clause, false to leave it out without a word,
  // and an error when the note is raised as one.
  const auto row = std::ranges::find_if(kMatchTypes, [&](const MatchTypes& r) { return g.target_in(r.targets); });
  if (row == std::end(kMatchTypes) || row->taken[static_cast<std::size_t>(type)]) return true;
  // Leaving out MATCH SIMPLE changes nothing, because a key without MATCH behaves the same. That
  // is why it goes without a note, for instance for DuckDB.
  if (type == ast::MatchType::Simple) return false;
  const std::string form = type == ast::MatchType::Full ? "MATCH FULL" : "MATCH PARTIAL";
  if (auto s = report_unsupported(g, "a foreign key's " + form + " is not supported in " + target_dialect_name(g)); !s)
    return std::unexpected(std::move(s.error()));
  // After the note the clause is still written: MATCH PARTIAL for a PostgreSQL target is noted and
  // stays in the statement.
  return true;
}

// Writes what follows the referenced columns. The reference's flags keep the order it was read in:
// MATCH before or after the actions, and ON UPDATE before or after ON DELETE. Each part opens with
// its own blank, so absent parts leave no gap.
Status generate_foreign_key_actions(Generator& g, const ast::ForeignKeyRef& r) {
  const auto write_match = [&]() -> Status {
    if (!r.match_type) return {};
    auto written = match_written(g, *r.match_type);
    // Covers two cases in one test: an error is passed on, while a plain false ends the clause as
    // a success with nothing written.
    if (!written || !*written) return written ? Status{} : std::unexpected(std::move(written.error()));
    static constexpr std::string_view kTypes[] = {"FULL", "PARTIAL", "SIMPLE"};
    g.write_space_keyword("MATCH");
    g.write_space_keyword(kTypes[static_cast<std::size_t>(*r.match_type)]);
    return {};
  };
  const auto write_action = [&](std::string_view keyword, const std::optional<ast::ReferentialAction>& a) {
    if (!a) return;
    g.write_space_keyword(keyword);
    g.write_space();
    write_referential_action(g, *a);
  };
  // This test and its opposite below the actions share one flag, so MATCH is written once, on one
  // side or the other.
  if (!r.match_after_actions)
    if (auto s = write_match(); !s) return s;
  if (r.on_update_first) {
    write_action("ON UPDATE", r.on_update);
    write_action("ON DELETE", r.on_delete);
  } else {
    write_action("ON DELETE", r.on_delete);
    write_action("ON UPDATE", r.on_update);
  }
  if (r.match_after_actions)
    if (auto s = write_match(); !s) return s;
  // The value has three states: unset writes nothing, while true and false each have words of
  // their own.
  if (r.deferrable) g.write_space_keyword(*r.deferrable ? "DEFERRABLE" : "NOT DEFERRABLE");
  return {};
}

namespace {

// Options that keys, checks, indexes and column constraints have in common. The optional ones are
// written only when set, so a false is not the same as a missing value: initially_deferred set to
// false gives INITIALLY IMMEDIATE, and unset gives nothing.
Status write_shared_options(Generator& g, const ast::ConstraintModifiers& m) {
  if (m.enforced) g.write_space_keyword(*m.enforced ? "ENFORCED" : "NOT ENFORCED");
  if (m.deferrable) g.write_space_keyword(*m.deferrable ? "DEFERRABLE" : "NOT DEFERRABLE");
  if (m.initially_deferred) g.write_space_keyword(*m.initially_deferred ? "INITIALLY DEFERRED" : "INITIALLY IMMEDIATE");
  if (m.norely) g.write_space_keyword("NORELY");
  if (m.rely) g.write_space_keyword("RELY");
  if (m.not_valid) g.write_space_keyword("NOT VALID");
  // ON CONFLICT comes last because it takes a word of its own after it, which is kept as text in
  // the node and written as a keyword.
  if (!m.on_conflict) return {};
  g.write_space_keyword("ON CONFLICT");
  g.write_space();
  return write_stored_keyword(g, *m.on_conflict, "ON CONFLICT");
}

// Shared by the constraint options and by both places where an index may name its method, before
// or after its columns.
Status write_using_method(Generator& g, const std::string& method) {
  g.write_space_keyword("USING");
  g.write_space();
  return write_stored_keyword(g, method, "index method");
}

// COMMENT, VISIBLE/INVISIBLE, ENGINE_ATTRIBUTE and WITH PARSER: the MySQL index options.
Status write_index_options(Generator& g, const ast::ConstraintModifiers& m) {
  if (m.comment) {
    g.write_space_keyword("COMMENT");
    g.write_space();
    write_string_literal(g, *m.comment);
  }
  if (m.visible) g.write_space_keyword(*m.visible ? "VISIBLE" : "INVISIBLE");
  if (m.engine_attribute) {
    g.write_space_keyword("ENGINE_ATTRIBUTE");
    g.write(" = ");
    write_string_literal(g, *m.engine_attribute);
  }
  // The parser is a name and not a string, unlike the comment and the attribute above, so it goes
  // through the name writer.
  if (!m.with_parser) return {};
  g.write_space_keyword("WITH PARSER");
  g.write_space();
  return write_stored_name(g, *m.with_parser);
}

}  // namespace

// A key or check constraint takes MySQL's index options too (UNIQUE KEY k (a) COMMENT 'x'):
// the reader fills them wherever they stand, so they are written wherever they are held.
Status generate_constraint_options(Generator& g, const ast::ConstraintModifiers& m) {
  // The order of the steps is the order of the output: the index method, the shared options, the
  // index options, the WITH list, Oracle's index storage and at the end the filegroup. Each step
  // adds its own leading blank.
  if (m.using_)
    if (auto s = write_using_method(g, *m.using_); !s) return s;
  if (auto s = write_shared_options(g, m); !s) return s;
  if (auto s = write_index_options(g, m); !s) return s;
  // An empty list must leave out WITH altogether. Otherwise the pairs are joined as name=value, so
  // a fill factor of 70 gives WITH (FILLFACTOR=70).
  if (!m.with_options.empty()) {
    g.write_space_keyword("WITH");
    g.write(" (");
    for (std::size_t i = 0; i < m.with_options.size(); ++i) {
      const auto& [name, value] = m.with_options[i];
      if (i > 0) g.write(", ");
      if (auto s = write_stored_text(g, name, "WITH option"); !s) return s;
      g.write('=');
      if (auto s = write_stored_value(g, value, "WITH option"); !s) return s;
    }
    g.write(')');
  }
  if (m.index_storage && g.target_is(D::Oracle)) {
    // Where Oracle keeps the key's index: no other reader has a place for it, and no row sees it.
    g.write_space_keyword("USING INDEX");
    // A storage text that is present but empty means USING INDEX with nothing after it, which
    // differs from no storage at all, where the keyword is left out too.
    if (!m.index_storage->empty()) {
      g.write_space();
      if (auto s = write_stored_text(g, *m.index_storage, "index storage"); !s) return s;
    }
  }
  if (!m.on_filegroup) return {};
  g.write_space_keyword("ON");
  g.write_space();
  // The filegroup is an identifier, so unlike the options kept as text it is written through the
  // identifier writer.
  return generate_identifier(g, *m.on_filegroup);
}

// The shorter set of options: no index method, WITH list, index storage or filegroup. write_index
// ends with it because it places USING by itself, and the full set would write the method a second
// time.
Status generate_column_constraint_options(Generator& g, const ast::ConstraintModifiers& m) {
  if (auto s = write_shared_options(g, m); !s) return s;
  return write_index_options(g, m);
}

// Writes the parts of an index key, each with its prefix length, operator class, direction and
// place of nulls in that order, as in name(10) DESC NULLS LAST.
Status generate_ordered_column_list(Generator& g, const std::vector<ast::IndexKeyPart>& parts) {
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const ast::IndexKeyPart& p = parts[i];
    if (i > 0) g.write(", ");
    // Remembers where this part starts in the output, since the parentheses around a key
    // expression are only added once its text is there. It must be taken after the comma and
    // before the expression.
    const std::size_t at = g.output.size();
    if (auto s = generate_optional_child(g, p.expression); !s) return s;
    // A plain column name needs no parentheses; anything else is handed over for wrapping together
    // with its start.
    if (p.expression && p.expression->kind() != Kind::Identifier) parenthesize_key_expression(g, at);
    if (p.prefix_length) {
      g.write('(');
      if (auto s = write_stored_text(g, *p.prefix_length, "key prefix length"); !s) return s;
      g.write(')');
    }
    if (p.opclass) {
      g.write_space();
      if (auto s = write_stored_text(g, *p.opclass, "operator class"); !s) return s;
    }
    // DESC wins if both flags are set. With neither, no direction is written, so a part that was
    // read without one stays without one.
    if (p.desc) g.write_space_keyword("DESC");
    else if (p.asc) g.write_space_keyword("ASC");
    if (p.nulls_first) g.write_space_keyword(*p.nulls_first ? "NULLS FIRST" : "NULLS LAST");
  }
  return {};
}

namespace {

// Writes CONSTRAINT, the name and a trailing blank, so the constraint's own keyword can follow
// directly. Without a name nothing is written, not even the blank.
Status write_name_prefix(Generator& g, const std::optional<ast::Identifier>& name) {
  if (!name) return {};
  g.write_keyword("CONSTRAINT ");
  if (auto s = generate_identifier(g, *name); !s) return s;
  g.write_space();
  return {};
}

// ClickHouse reads a key's expressions into its column names (PRIMARY KEY (a + 1)): they stay as written.
// ClickHouse's key columns are expressions kept as their text: elsewhere only a name reads.
Status write_key_column(Generator& g, const ast::Identifier& column) {
  // Four things must hold for a note: the source is ClickHouse, a target is set, that target is
  // another dialect, and the unquoted text is more than a dotted name. So a + 1 is noted and t.a
  // is not; a quoted name is always taken as a name.
  if (g.source_is(D::ClickHouse) && g.has_target() && !g.target_is(D::ClickHouse) && !column.quoted &&
      !is_plain_dotted_name(column.name))
    if (auto s = report_unsupported(g, "a ClickHouse key expression is not supported in " + target_dialect_name(g)); !s)
      return s;
  // With ClickHouse on either side the text must come out as it is held, since it may be an
  // expression. Between other dialects the column is written as a listed name.
  return g.source_is(D::ClickHouse) || g.target_is(D::ClickHouse) ? generate_identifier(g, column)
                                                                   : generate_listed_name(g, column);
}

// Used for UNIQUE, FOREIGN KEY and the INCLUDE lists. The columns go through write_key_column, so
// the ClickHouse rule holds in each of these places.
Status write_column_list(Generator& g, const std::vector<ast::Identifier>& columns) {
  g.write('(');
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) g.write(", ");
    if (auto s = write_key_column(g, columns[i]); !s) return s;
  }
  g.write(')');
  return {};
}

// The stored word itself is written, so the same field can carry CLUSTERED or NONCLUSTERED.
Status write_clustered(Generator& g, const ast::ConstraintModifiers& m) {
  if (!m.clustered) return {};
  g.write_space();
  return write_stored_keyword(g, *m.clustered, "CLUSTERED");
}

// The counterpart of write_name_prefix for a name that was given without CONSTRAINT, as in UNIQUE
// k (a). The flag is tested the opposite way round in the callers, so a name is written once, in
// one of the two places.
Status write_late_name(Generator& g, const std::optional<ast::Identifier>& name, bool has_constraint_keyword) {
  if (!name || has_constraint_keyword) return {};
  g.write_space();
  return generate_identifier(g, *name);
}

// Two identifiers match when the name, the quoting and the trailing comments are all equal. The
// name is compared with its case, so a and A are different columns here.
bool same_identifier(const ast::Identifier& a, const ast::Identifier& b) {
  return a.name == b.name && a.quoted == b.quoted && a.trailing_comments == b.trailing_comments;
}

// The name stands before the keyword or after it, depending on has_constraint_keyword; then come
// the columns, the INCLUDE list and the options.
Status write_primary_key(Generator& g, const TC::PrimaryKey& p) {
  if (p.has_constraint_keyword)
    if (auto s = write_name_prefix(g, p.name); !s) return s;
  g.write_keyword("PRIMARY KEY");
  if (auto s = write_clustered(g, p.modifiers); !s) return s;
  if (auto s = write_late_name(g, p.name, p.has_constraint_keyword); !s) return s;
  g.write(" (");
  for (std::size_t i = 0; i < p.columns.size(); ++i) {
    if (i > 0) g.write(", ");
    if (auto s = write_key_column(g, p.columns[i]); !s) return s;
    // Only Databricks gets the TIMESERIES mark. For other targets the loop moves on to the next
    // column, and the key is written without it.
    if (!g.target_is(D::Databricks)) continue;
    for (const ast::Identifier& ts : p.timeseries_columns)
      if (same_identifier(ts, p.columns[i])) {
        g.write_space_keyword("TIMESERIES");
        // One match is enough; going on would write the mark twice for a column that is listed
        // twice.
        break;
      }
  }
  g.write(')');
  if (!p.include_columns.empty()) {
    g.write_space_keyword("INCLUDE");
    g.write_space();
    if (auto s = write_column_list(g, p.include_columns); !s) return s;
  }
  return generate_constraint_options(g, p.modifiers);
}

// The words between UNIQUE and its columns have a fixed order: the clustering word, NULLS NOT
// DISTINCT, then a name given without CONSTRAINT.
Status write_unique(Generator& g, const TC::Unique& u) {
  if (u.has_constraint_keyword)
    if (auto s = write_name_prefix(g, u.name); !s) return s;
  g.write_keyword("UNIQUE");
  if (auto s = write_clustered(g, u.modifiers); !s) return s;
  if (u.nulls_not_distinct) g.write(" NULLS NOT DISTINCT");
  if (auto s = write_late_name(g, u.name, u.has_constraint_keyword); !s) return s;
  // The columns may have been read without parentheses. They are then written one after another
  // with only a blank before each, and with no comma.
  if (u.columns_parenthesized) {
    g.write_space();
    if (auto s = write_column_list(g, u.columns); !s) return s;
  } else {
    for (const ast::Identifier& c : u.columns) {
      g.write_space();
      if (auto s = write_key_column(g, c); !s) return s;
    }
  }
  return generate_constraint_options(g, u.modifiers);
}

Status write_foreign_key(Generator& g, const TC::ForeignKey& f) {
  if (auto s = write_name_prefix(g, f.name); !s) return s;
  g.write_keyword("FOREIGN KEY ");
  if (auto s = write_column_list(g, f.columns); !s) return s;
  // Without a reference the constraint's own actions are all there is. ON DELETE always comes
  // first here, because the flag for the reverse order belongs to the reference.
  if (!f.references) {
    for (const auto& [keyword, action] : {std::pair{"ON DELETE", &f.on_delete}, std::pair{"ON UPDATE", &f.on_update}}) {
      // The pair holds a pointer to an optional: one star reaches the optional for this test, and
      // two reach the action below.
      if (!*action) continue;
      g.write_space_keyword(keyword);
      g.write_space();
      write_referential_action(g, **action);
    }
    return generate_constraint_options(g, f.modifiers);
  }
  const ast::ForeignKeyRef& r = *f.references;
  g.write_space_keyword("REFERENCES");
  g.write_space();
  if (auto s = generate_table(g, r.table); !s) return s;
  // A reference may name the table alone and so mean its primary key; an empty pair of parentheses
  // would not read.
  if (!r.columns.empty()) {
    g.write(" (");
    if (!g.pretty()) {
      if (auto s = generate_listed_names(g, r.columns); !s) return s;
    } else {
      // Pretty output puts each referenced column on its own line, and the closing parenthesis on
      // a line at the outer indent.
      g.write_newline();
      if (auto s = write_indented_lines(g, r.columns, [&](const ast::Identifier& c) { return generate_listed_name(g, c); });
          !s)
        return s;
      g.write_newline();
      g.write_indent();
    }
    g.write(')');
  }
  // Actions the constraint holds beside its reference are written with the reference's.
  if (!r.on_delete && !r.on_update && (f.on_delete || f.on_update)) {
    // Works on a copy, since the node is const. The copy keeps the reference's MATCH, order flags
    // and DEFERRABLE, and as both of its actions are empty, nothing of its own is overwritten.
    // With an action on the reference itself, the constraint's are not used.
    ast::ForeignKeyRef merged = r;
    merged.on_delete = f.on_delete;
    merged.on_update = f.on_update;
    if (auto s = generate_foreign_key_actions(g, merged); !s) return s;
  } else if (auto s = generate_foreign_key_actions(g, r); !s) {
    return s;
  }
  return generate_constraint_options(g, f.modifiers);
}

Status write_index(Generator& g, const TC::Index& x) {
  // An index over an expression is ClickHouse's data skipping index: INDEX i (a) TYPE minmax
  // GRANULARITY 4. This branch returns before the key list, the method and the options, which
  // belong to the other form.
  if (x.expression) {
    g.write_keyword("INDEX");
    if (x.name) {
      g.write_space();
      if (auto s = generate_identifier(g, *x.name); !s) return s;
    }
    g.write_space();
    if (auto s = generate_child(g, *x.expression); !s) return s;
    for (const auto& [keyword, value] : {std::pair{"TYPE", &x.index_type}, std::pair{"GRANULARITY", &x.granularity}}) {
      if (!*value) continue;
      g.write_space_keyword(keyword);
      g.write_space();
      if (auto s = generate_child(g, **value); !s) return s;
    }
    return {};
  }
  // KEY and INDEX mean the same to MySQL, and for that target INDEX is written. Other targets keep
  // the word the index was read with.
  const std::string_view index_word = x.use_key_keyword && !g.target_is(D::MySQL) ? "KEY" : "INDEX";
  if (x.kind) {
    if (auto s = write_stored_keyword(g, *x.kind, "index kind"); !s) return s;
    // UNIQUE stands alone, while other kinds take the index word after them: FULLTEXT becomes
    // FULLTEXT INDEX or FULLTEXT KEY. The comparison is exact, so the kind must be held in upper
    // case to be recognized.
    if (*x.kind != "UNIQUE") g.write_space_keyword(index_word);
  } else {
    g.write_keyword(index_word);
  }
  if (x.name) {
    g.write_space();
    if (auto s = generate_identifier(g, *x.name); !s) return s;
  }
  // The method stands before or after the column list, as its flag says; the same test is made the
  // other way round after the list, so it is written once.
  if (x.modifiers.using_ && x.modifiers.using_before_columns)
    if (auto s = write_using_method(g, *x.modifiers.using_); !s) return s;
  g.write(" (");
  // The key parts carry lengths, directions and operator classes, so they win over the plain
  // column names, which serve only when there are no parts.
  if (!x.key_parts.empty()) {
    if (auto s = generate_ordered_column_list(g, x.key_parts); !s) return s;
  } else if (auto s = generate_identifier_list(g, x.columns); !s) {
    return s;
  }
  g.write(')');
  if (x.modifiers.using_ && !x.modifiers.using_before_columns)
    if (auto s = write_using_method(g, *x.modifiers.using_); !s) return s;
  return generate_column_constraint_options(g, x.modifiers);
}

Status write_projection(Generator& g, const TC::Projection& p) {
  g.write_keyword("PROJECTION ");
  if (auto s = generate_identifier(g, p.name); !s) return s;
  // ClickHouse keeps an index-shaped projection body as the source wrote it.
  if (g.target_is(D::ClickHouse) && p.expression && p.expression->kind() == Kind::Raw) {
    // A view into the node's own text: trimming moves its two ends and changes neither the node
    // nor the blanks inside the text.
    std::string_view text = p.expression->as<ast::Raw>().sql;
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    // The body counts as index-shaped only if it opens with INDEX and a blank, in any case. It is
    // then written without parentheses. Other raw text falls through to the parenthesized form
    // below, as does every body for another target.
    if (ascii_istarts_with(text, "INDEX ")) {
      g.write_space();
      return write_stored_text(g, text, "projection");
    }
  }
  g.write(" (");
  if (auto s = generate_optional_child(g, p.expression); !s) return s;
  g.write(')');
  return {};
}

// The parts follow the order of PostgreSQL's grammar: method, elements, INCLUDE, WITH, tablespace,
// WHERE and the timing options. A part moved out of this order would not read back.
Status write_exclude(Generator& g, const TC::Exclude& x) {
  if (auto s = write_name_prefix(g, x.name); !s) return s;
  g.write_keyword("EXCLUDE");
  if (x.using_) {
    g.write_space_keyword("USING");
    g.write_space();
    if (auto s = write_stored_text(g, *x.using_, "EXCLUDE method"); !s) return s;
    // After a method the list opens without a blank, as in USING gist(; without a method one
    // separates it from EXCLUDE.
    g.write('(');
  } else {
    g.write(" (");
  }
  // Each element pairs an expression with the operator that compares it between two rows, as in
  // room WITH =, during WITH &&. Both are kept as text and not as parsed expressions.
  for (std::size_t i = 0; i < x.elements.size(); ++i) {
    if (i > 0) g.write(", ");
    if (auto s = write_stored_text(g, x.elements[i].expression, "EXCLUDE element"); !s) return s;
    g.write_space_keyword("WITH");
    g.write_space();
    if (auto s = write_stored_text(g, x.elements[i].operator_, "EXCLUDE operator"); !s) return s;
  }
  g.write(')');
  if (!x.include_columns.empty()) {
    g.write_space_keyword("INCLUDE");
    g.write_space();
    if (auto s = write_column_list(g, x.include_columns); !s) return s;
  }
  if (!x.with_params.empty()) {
    g.write_space_keyword("WITH");
    g.write(" (");
    for (std::size_t i = 0; i < x.with_params.size(); ++i) {
      const auto& [name, value] = x.with_params[i];
      if (i > 0) g.write(", ");
      if (auto s = write_stored_text(g, name, "EXCLUDE parameter"); !s) return s;
      g.write('=');
      if (auto s = write_stored_value(g, value, "EXCLUDE parameter"); !s) return s;
    }
    g.write(')');
  }
  if (x.using_index_tablespace) {
    g.write_space_keyword("USING INDEX TABLESPACE");
    g.write_space();
    if (auto s = write_stored_name(g, *x.using_index_tablespace); !s) return s;
  }
  if (x.where_clause) {
    g.write_space_keyword("WHERE");
    g.write(" (");
    // The node holds only the condition, so the keyword and the parentheses that PostgreSQL
    // requires around it are added here.
    if (auto s = generate_child(g, *x.where_clause); !s) return s;
    g.write(')');
  }
  // DEFERRABLE and INITIALLY DEFERRED decide when the constraint is checked.
  return generate_constraint_options(g, x.modifiers);
}

// The parentheses are written even for a null expression, so a caller for whom the clause is
// optional has to test first, as the index parameters do.
Status write_keyword_parenthesized(Generator& g, std::string_view keyword, const ExprPtr& e) {
  g.write_keyword(keyword);
  g.write(" (");
  if (auto s = generate_optional_child(g, e); !s) return s;
  g.write(')');
  return {};
}

}  // namespace

Status generate_table_constraint(Generator& g, const ast::TableConstraint& c) {
  // The constraint is a variant, and the lambda is compiled once for each alternative. The tests
  // must be if constexpr, because the branches use members that the other alternatives do not
  // have.
  return std::visit(
      [&](const auto& v) -> Status {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, TC::PrimaryKey>) {
          return write_primary_key(g, v);
        } else if constexpr (std::is_same_v<T, TC::Unique>) {
          return write_unique(g, v);
        } else if constexpr (std::is_same_v<T, TC::ForeignKey>) {
          return write_foreign_key(g, v);
        } else if constexpr (std::is_same_v<T, TC::Check>) {
          if (auto s = write_name_prefix(g, v.name); !s) return s;
          if (auto s = write_keyword_parenthesized(g, "CHECK", v.expression); !s) return s;
          // CHECK takes the options after its condition, while ASSUME and DEFAULT below are
          // written without any.
          return generate_constraint_options(g, v.modifiers);
        } else if constexpr (std::is_same_v<T, TC::Assume>) {
          if (auto s = write_name_prefix(g, v.name); !s) return s;
          return write_keyword_parenthesized(g, "ASSUME", v.expression);
        } else if constexpr (std::is_same_v<T, TC::Default>) {
          if (auto s = write_name_prefix(g, v.name); !s) return s;
          g.write_keyword("DEFAULT ");
          if (auto s = generate_optional_child(g, v.expression); !s) return s;
          // A default written as a table constraint has to name its column, as in DEFAULT 0 FOR a.
          g.write_keyword(" FOR ");
          return generate_identifier(g, v.column);
        } else if constexpr (std::is_same_v<T, TC::Index>) {
          return write_index(g, v);
        } else if constexpr (std::is_same_v<T, TC::Projection>) {
          return write_projection(g, v);
        } else if constexpr (std::is_same_v<T, TC::Like>) {
          g.write_keyword("LIKE ");
          if (auto s = generate_table(g, v.source); !s) return s;
          // The options keep the order they are held in, which matters because a later one can
          // override an earlier: INCLUDING ALL EXCLUDING INDEXES.
          for (const auto& [direction, option] : v.options) {
            g.write_space_keyword(direction == ast::LikeOptionKind::Including ? "INCLUDING" : "EXCLUDING");
            g.write_space();
            if (auto s = write_stored_keyword(g, option, "LIKE option"); !s) return s;
          }
          return {};
        } else if constexpr (std::is_same_v<T, TC::PeriodForSystemTime>) {
          g.write_keyword("PERIOD FOR SYSTEM_TIME");
          g.write(" (");
          if (auto s = generate_identifier(g, v.start_col); !s) return s;
          g.write(", ");
          if (auto s = generate_identifier(g, v.end_col); !s) return s;
          g.write(')');
          return {};
        } else if constexpr (std::is_same_v<T, TC::Exclude>) {
          return write_exclude(g, v);
        } else if constexpr (std::is_same_v<T, TC::Tags>) {
          g.write_keyword("TAG");
          g.write(" (");
          // The parentheses belong to the TAG clause, so the list inside is written without a pair
          // of its own.
          if (auto s = generate_list(g, v.value.expressions); !s) return s;
          g.write(')');
          return {};
        } else {
          // Takes whatever alternative is not named above and reads its deferred member. A new
          // alternative without that member stops the build here, which shows that it needs a
          // branch.
          g.write_keyword("INITIALLY ");
          g.write_keyword(v.deferred ? "DEFERRED" : "IMMEDIATE");
          return {};
        }
      },
      c.v);
}

namespace {

// The blank goes before each item and not between them, so the list can directly follow what is
// already written, and an empty list adds nothing.
Status write_each_with_blank(Generator& g, const std::vector<ExprPtr>& items) {
  for (const ExprPtr& item : items) {
    g.write_space();
    if (auto s = generate_optional_child(g, item); !s) return s;
  }
  return {};
}

// Handles the constraint held as a node of plain expressions. The typed forms of
// ast::TableConstraint go through generate_table_constraint instead.
Status generate_constraint(Generator& g, const ast::Constraint& c) {
  g.write_keyword("CONSTRAINT ");
  if (auto s = generate_optional_child(g, c.this_); !s) return s;
  return write_each_with_blank(g, c.expressions);
}

// The columns, the reference and the actions are each optional and each bring their own blank, so
// any of them can be missing without leaving a gap.
Status generate_foreign_key(Generator& g, const ast::ForeignKey& f) {
  g.write_keyword("FOREIGN KEY");
  if (!f.expressions.empty()) {
    g.write_space();
    if (auto s = write_parenthesized_list(g, f.expressions); !s) return s;
  }
  if (f.reference) {
    g.write_space();
    if (auto s = generate_child(g, *f.reference); !s) return s;
  }
  for (const auto& [keyword, action] : {std::pair{"ON DELETE", &f.delete_}, std::pair{"ON UPDATE", &f.update}}) {
    if (!*action) continue;
    g.write_space_keyword(keyword);
    g.write_space();
    // The actions are expressions in this node, not ReferentialAction values as in the typed form,
    // so each one writes its own words.
    if (auto s = generate_child(g, **action); !s) return s;
  }
  return write_each_with_blank(g, f.options);
}

// The parts come in a fixed order: an expression after the keyword, the key columns, the INCLUDE
// part and the options. The INCLUDE child has to bring its own keyword, as none is written here.
Status generate_primary_key(Generator& g, const ast::PrimaryKey& p) {
  g.write_keyword("PRIMARY KEY");
  if (p.this_) {
    g.write_space();
    if (auto s = generate_child(g, *p.this_); !s) return s;
  }
  if (!p.expressions.empty()) {
    g.write_space();
    if (auto s = write_parenthesized_list(g, p.expressions); !s) return s;
  }
  if (p.include) {
    g.write_space();
    if (auto s = generate_child(g, *p.include); !s) return s;
  }
  return write_each_with_blank(g, p.options);
}

Status generate_index_parameters(Generator& g, const ast::IndexParameters& p) {
  if (p.using_) {
    g.write_keyword("USING ");
    if (auto s = generate_child(g, *p.using_); !s) return s;
  }
  // The list follows the method without a blank, so method btree and column a give USING btree(a).
  if (!p.columns.empty())
    if (auto s = write_parenthesized_list(g, p.columns); !s) return s;
  if (p.partition_by) {
    g.write_space_keyword("PARTITION BY");
    g.write_space();
    if (auto s = generate_child(g, *p.partition_by); !s) return s;
  }
  if (p.where_) {
    g.write_space();
    // No WHERE is written here, unlike the keywords around it, so the child must supply the word
    // itself; adding it here would double it.
    if (auto s = generate_child(g, *p.where_); !s) return s;
  }
  // These two are bare expressions, so they get a keyword and parentheses. The null test comes
  // first because write_keyword_parenthesized would write an empty pair.
  for (const auto& [keyword, value] : {std::pair{"INCLUDE", &p.include}, std::pair{"WITH", &p.with_storage}}) {
    if (!*value) continue;
    g.write_space();
    if (auto s = write_keyword_parenthesized(g, keyword, *value); !s) return s;
  }
  if (!p.tablespace) return {};
  g.write_space_keyword("USING INDEX TABLESPACE");
  g.write_space();
  return generate_child(g, *p.tablespace);
}

}  // namespace

// Only the nodes that hold plain expressions have rows here. A typed ast::TableConstraint has none
// and is written by calling generate_table_constraint directly. The array is static, so the span
// stays valid for the caller.
std::span<const KindWriterRow> table_constraint_writer_rows() {
  static constexpr KindWriterRow rows[] = {
      {Kind::Constraint, write_payload<ast::Constraint, generate_constraint>},
      {Kind::ForeignKey, write_payload<ast::ForeignKey, generate_foreign_key>},
      {Kind::PrimaryKey, write_payload<ast::PrimaryKey, generate_primary_key>},
      {Kind::IndexParameters, write_payload<ast::IndexParameters, generate_index_parameters>},
  };
  return rows;
}

}  // namespace trelvane::gen
