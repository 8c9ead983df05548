// INSERT in all its heads and clauses, the conflict clauses (ON CONFLICT, ON DUPLICATE KEY
// UPDATE), RETURNING and OUTPUT, multi-table inserts and HANA's UPSERT.
#include "generator/statements/statement_writers.h"
#include "generator/statements/writer_rows.h"
#include "generator/core/stored_text.h"
#include "generator/core/text_util.h"

namespace trelvane::gen {

using D = DialectType;

namespace {

// Hive, Spark, T-SQL, Databricks and Fabric take the WITH of INSERT ... SELECT only in front
// of the INSERT.
constexpr DialectSet kHoistedWith = dialects({D::Hive, D::Spark, D::TSQL, D::Databricks, D::Fabric});

// Returns the SELECT only when the query itself is one and carries a WITH; a null query, a set
// operation or a plain SELECT gives null. The pointer looks into the caller's tree and owns
// nothing.
const ast::Select* select_with_cte(const ExprPtr& query) {
  if (!query || query->kind() != Kind::Select) return nullptr;
  const auto& s = query->as<ast::Select>();
  return s.with ? &s : nullptr;
}

// Used once the WITH has been written ahead of INSERT, where printing it again would define the
// same names twice. The tree is const, so the WITH is removed from a local copy.
Status write_query_without_with(Generator& g, const ast::Select& s) {
  ast::Select copy = s;
  copy.with.reset();
  return generate_select(g, copy);
}

Status write_row(Generator& g, const std::vector<ExprPtr>& row) {
  g.write('(');
  if (auto s = generate_list(g, row); !s) return s;
  g.write(')');
  return {};
}

// Brings its own leading blank or line break, so the caller writes none. Compact output is VALUES
// (1, 2), (3, 4) on one line; pretty output puts the keyword on its own line and the rows below
// it.
Status write_values_rows(Generator& g, const std::vector<std::vector<ExprPtr>>& rows) {
  if (!g.pretty()) {
    g.write_space_keyword("VALUES");
    for (std::size_t i = 0; i < rows.size(); ++i) {
      g.write(i == 0 ? " " : ", ");
      if (auto s = write_row(g, rows[i]); !s) return s;
    }
    return {};
  }
  g.write_newline();
  g.write_keyword("VALUES");
  g.write_newline();
  return write_indented_lines(g, rows, [&](const std::vector<ExprPtr>& row) { return write_row(g, row); });
}

// The DELIMITED options of ROW FORMAT, each a literal of the target.
Status write_row_format(Generator& g, const ast::RowFormat& r) {
  g.write_space_keyword("ROW FORMAT");
  if (r.delimited) g.write_space_keyword("DELIMITED");
  const std::pair<const ast::OptionalBox<std::string>*, std::string_view> parts[] = {
      {&r.fields_terminated_by, "FIELDS TERMINATED BY"},
      {&r.collection_items_terminated_by, "COLLECTION ITEMS TERMINATED BY"},
      {&r.map_keys_terminated_by, "MAP KEYS TERMINATED BY"},
      {&r.lines_terminated_by, "LINES TERMINATED BY"},
      {&r.null_defined_as, "NULL DEFINED AS"}};
  // The table's order is the order of output. Each entry points at an optional field: *text tests
  // whether it is set and **text reads the string, so unset options vanish with their keyword.
  for (const auto& [text, keyword] : parts) {
    if (!*text) continue;
    g.write_space_keyword(keyword);
    g.write_space();
    write_string_literal(g, **text);
  }
  return {};
}

// Writes the whole statement after any WITH, since generate_insert returns its result directly:
// table, columns, conflict clause and RETURNING are not looked at here. The caller must have
// checked that ins.directory is set, as it is dereferenced at once. A hoisted select means its
// WITH is already written.
Status write_directory_insert(Generator& g, const ast::Insert& ins, const ast::Select* hoisted) {
  const ast::DirectoryInsert& d = *ins.directory;
  g.write_keyword("INSERT OVERWRITE");
  if (d.local) g.write_space_keyword("LOCAL");
  g.write_space_keyword("DIRECTORY");
  g.write_space();
  write_string_literal(g, d.path);
  if (d.row_format)
    if (auto s = write_row_format(g, *d.row_format); !s) return s;
  if (d.stored_as) {
    g.write_space_keyword("STORED AS");
    g.write_space();
    if (auto s = write_stored_keyword(g, *d.stored_as, "STORED AS"); !s) return s;
  }
  if (!ins.query) return {};
  g.write_space();
  return hoisted ? write_query_without_with(g, *hoisted) : generate_child(g, *ins.query);
}

Status write_hint(Generator& g, const ast::OptionalBox<ast::Hint>& hint) {
  return hint ? generate_hint(g, *hint) : Status{};
}

// INSERT's head up to and including INTO (or the OVERWRITE text). The hint follows the first
// word in every form, where MySQL reads it.
Status write_insert_head(Generator& g, const ast::Insert& ins) {
  g.write_keyword(ins.is_replace ? "REPLACE" : "INSERT");
  if (auto s = write_hint(g, ins.hint); !s) return s;
  if (ins.priority) {
    g.write_space();
    if (auto s = write_stored_keyword(g, *ins.priority, "INSERT priority"); !s) return s;
  }
  // REPLACE ends here, so overwrite, the OR action and IGNORE are ignored for it.
  if (ins.is_replace) {
    g.write_space_keyword("INTO");
    return {};
  }
  // The first flag that is set wins: overwrite, then the OR action, then IGNORE. The overwrite
  // branch adds neither a blank nor INTO, so the configured text has to bring whatever must follow
  // INSERT, its leading blank included.
  if (ins.overwrite) {
    // Written in capitals whatever the keyword case.
    g.write(ascii_uppered(g.cfg().insert_overwrite_text));
  } else if (ins.conflict_action) {
    g.write_space_keyword("OR");
    g.write_space();
    if (auto s = write_stored_keyword(g, *ins.conflict_action, "INSERT OR action"); !s) return s;
    g.write_space_keyword("INTO");
  } else if (ins.ignore) {
    g.write_space_keyword("IGNORE INTO");
  } else {
    g.write_space_keyword("INTO");
  }
  return {};
}

// Tells ON DUPLICATE KEY UPDATE from ON CONFLICT, which share one node type. The kind is tested
// first because as<> is only meaningful for a matching node; any other node counts as not
// duplicate.
bool is_duplicate_key(const Expression& conflict) {
  return conflict.kind() == Kind::OnConflict && conflict.as<ast::OnConflict>().duplicate;
}

// SQLite reads the ON of an upsert after a query that ends in its FROM as a join's: the query
// goes in a derived table with a WHERE of its own.
bool sqlite_upsert_reads_join_on(const Generator& g, const ast::Insert& ins) {
  // A SELECT with a WHERE already ends the FROM, so it needs no wrapping; neither do plain VALUES
  // rows, which have no query. Other kinds of query, such as a UNION, are wrapped without looking
  // inside.
  if (!g.target_is(D::SQLite) || !ins.on_conflict || !ins.query || is_duplicate_key(*ins.on_conflict)) return false;
  return ins.query->kind() != Kind::Select || !ins.query->as<ast::Select>().where_clause;
}

// MySQL's INSERT reads no WITH before it: the WITH goes before the query it feeds.
bool with_before_query(const Generator& g, const ast::Insert& ins) {
  // generate_insert and write_insert_source both ask this and must get the same answer, or the
  // WITH would be written twice or lost. A query with a WITH of its own is excluded because two
  // WITH clauses would then stand side by side.
  return ins.with && ins.query && ins.query->kind() == Kind::Select && !ins.query->as<ast::Select>().with &&
         g.target_in(dialects({D::MySQL, D::SingleStore, D::TiDB}));
}

// Picks one source in the order default values, query, rows: rows are used only when there is no
// query. With none of them nothing is written, which leaves room for the TABLE source that
// generate_insert adds afterwards.
Status write_insert_source(Generator& g, const ast::Insert& ins, const ast::Select* hoisted) {
  if (ins.default_values) {
    // MySQL's row of defaults is an empty row of values.
    g.write_space_keyword(g.target_is(D::MySQL) ? "VALUES ()" : "DEFAULT VALUES");
    return {};
  }
  if (!ins.query) return ins.values.empty() ? Status{} : write_values_rows(g, ins.values);
  g.write_break();
  if (with_before_query(g, ins)) {
    if (auto s = generate_with_clause(g, *ins.with); !s) return s;
    g.write_break();
  }
  // This branch need not look at hoisted: SQLite is not among the targets whose WITH is hoisted,
  // so it is null here.
  if (sqlite_upsert_reads_join_on(g, ins)) {
    // INSERT INTO t SELECT * FROM s ON CONFLICT ... thus becomes INSERT INTO t SELECT * FROM
    // (SELECT * FROM s) WHERE TRUE ON CONFLICT ..., and the WHERE closes the FROM before the ON is
    // read.
    g.write_keyword("SELECT * FROM (");
    if (auto s = generate_child(g, *ins.query); !s) return s;
    g.write(") ");
    g.write_keyword("WHERE TRUE");
    return {};
  }
  return hoisted ? write_query_without_with(g, *hoisted) : generate_child(g, *ins.query);
}

Status write_insert_partition(Generator& g, const ast::Insert& ins) {
  // Hive's family writes into the partition its values name, the MySQL family into partitions
  // named alone; elsewhere a table has no such place.
  const bool valued = std::ranges::any_of(ins.partition, [](const auto& pair) { return std::get<1>(pair) != nullptr; });
  // PARTITION (p0) passes for both families, PARTITION (ds = 'a') only for Hive's. One valued
  // entry is enough to make the whole list count as valued.
  const bool taken = g.target_in(dialects({D::Hive, D::Spark, D::Databricks})) ||
                     (!valued && g.target_in(dialects({D::MySQL, D::TiDB, D::SingleStore, D::Doris, D::StarRocks})));
  // Without a target there is nothing to check against. When the report returns success the clause
  // is still written below.
  if (g.has_target() && !taken)
    if (auto s = report_unsupported(g, "INSERT ... PARTITION is not supported in " + target_dialect_name(g)); !s) return s;
  g.write_space_keyword("PARTITION");
  g.write('(');
  for (std::size_t i = 0; i < ins.partition.size(); ++i) {
    const auto& [name, value] = ins.partition[i];
    if (i > 0) g.write(", ");
    if (auto s = generate_identifier(g, name); !s) return s;
    // An entry without a value is a bare name, so a list may mix both: PARTITION (ds = 'a', hr).
    if (!value) continue;
    g.write(" = ");
    if (auto s = generate_child(g, *value); !s) return s;
  }
  g.write(')');
  return {};
}

Status write_keyword_and_child(Generator& g, std::string_view keyword, const Expression& e) {
  g.write_space_keyword(keyword);
  g.write_space();
  return generate_child(g, e);
}

// Writes INSERT clause by clause in the order the grammars read them, so moving a block changes
// what the SQL means or whether it parses. Clauses mostly write their own leading blank, and the
// first failure is returned at once.
Status generate_insert(Generator& g, const ast::Insert& ins) {
  const ast::Select* hoisted = nullptr;
  // Before a WITH written ahead of INSERT too: between the two they read back as nobody's.
  write_leading_comments(g, ins.leading_comments);
  // At most one WITH is written ahead of INSERT. If the statement has its own, hoisting is not
  // tried and hoisted stays null, so a WITH inside the query stays there. If the WITH belongs
  // before the query, neither branch writes it and write_insert_source does.
  if (ins.with && !with_before_query(g, ins)) {
    if (auto s = generate_with_clause(g, *ins.with); !s) return s;
    g.write_space();
  } else if (g.target_in(kHoistedWith) && (hoisted = select_with_cte(ins.query))) {
    if (auto s = generate_with_clause(g, *hoisted->with); !s) return s;
    g.write_space();
  }
  // Has to come after the WITH handling, which decides whether the directory form must print its
  // query without one.
  if (ins.directory) return write_directory_insert(g, ins, hoisted);
  if (auto s = write_insert_head(g, ins); !s) return s;
  // A function target takes the place of the table name, as in INSERT INTO FUNCTION f(x);
  // ins.table is then not written.
  if (ins.function_target) {
    if (auto s = write_keyword_and_child(g, "FUNCTION", *ins.function_target); !s) return s;
  } else {
    g.write_space();
    if (auto s = generate_table(g, ins.table); !s) return s;
  }
  if (ins.alias) {
    g.write_space();
    if (ins.alias_explicit_as) g.write_keyword("AS ");
    if (auto s = generate_identifier(g, *ins.alias); !s) return s;
  }
  if (ins.if_exists) g.write_space_keyword("IF EXISTS");
  if (ins.replace_where) {
    g.write_separator();
    g.write_keyword("REPLACE WHERE");
    g.write_space();
    if (auto s = generate_child(g, *ins.replace_where); !s) return s;
  }
  if (!ins.partition.empty())
    if (auto s = write_insert_partition(g, ins); !s) return s;
  if (ins.partition_by)
    if (auto s = write_keyword_and_child(g, "PARTITION BY", *ins.partition_by); !s) return s;
  if (!ins.settings.empty()) {
    g.write_space_keyword("SETTINGS");
    g.write_space();
    if (auto s = generate_list(g, ins.settings); !s) return s;
  }
  if (!ins.columns.empty()) {
    // After an alias with an explicit AS the list follows directly, as in INSERT INTO t AS x(a,
    // b). Otherwise a blank comes first: INSERT INTO t (a, b) or INSERT INTO t x (a, b).
    if (!(ins.alias && ins.alias_explicit_as)) g.write_space();
    g.write('(');
    if (auto s = generate_listed_names(g, ins.columns); !s) return s;
    g.write(')');
  }
  // T-SQL reads OUTPUT between the column list and the rows, unlike RETURNING, which closes the
  // statement.
  if (ins.output)
    if (auto s = generate_output_clause(g, *ins.output); !s) return s;
  if (ins.by_name) g.write_space_keyword("BY NAME");
  if (auto s = write_insert_source(g, ins, hoisted); !s) return s;
  if (ins.source)
    if (auto s = write_keyword_and_child(g, "TABLE", *ins.source); !s) return s;
  // This alias names the incoming rows, so it must stand before the conflict clause that may refer
  // to it: VALUES (1) AS n ON DUPLICATE KEY UPDATE a = n.a.
  if (ins.source_alias) {
    g.write_space_keyword("AS");
    g.write_space();
    if (auto s = generate_identifier(g, *ins.source_alias); !s) return s;
  }
  // Materialize has no conflict clause, nor MySQL ON CONFLICT: its INSERT inserts every row, the
  // ones the clause would have skipped or updated too, so leaving it out is noted.
  if (ins.on_conflict && (g.target_is(D::Materialize) || (g.target_is(D::MySQL) && !is_duplicate_key(*ins.on_conflict)))) {
    // Materialize loses both forms here, MySQL only ON CONFLICT. When the report returns success,
    // the statement goes on to RETURNING without the clause.
    if (auto s = report_unsupported(g, "INSERT ... ON CONFLICT is not supported in " + target_dialect_name(g)); !s)
      return s;
  } else if (ins.on_conflict) {
    g.write_space();
    if (auto s = generate_child(g, *ins.on_conflict); !s) return s;
  }
  return write_returning_list(g, ins.returning);
}

// The target and the list are independent: this_ alone gives INTO t, the list alone INTO (a, b),
// and both give INTO t (a, b). No blank is written first, so the caller must separate the clause
// from what precedes it.
Status generate_into_clause(Generator& g, const ast::IntoClause& i) {
  if (i.bulk_collect) g.write_keyword("BULK COLLECT ");
  g.write_keyword("INTO");
  if (i.temporary) g.write_space_keyword("TEMPORARY");
  if (i.unlogged) g.write_space_keyword("UNLOGGED");
  if (i.this_) {
    g.write_space();
    if (auto s = generate_child(g, *i.this_); !s) return s;
  }
  if (i.expressions.empty()) return {};
  g.write_space();
  return write_parenthesized_list(g, i.expressions);
}

// Unlike write_directory_insert, which holds the path as a string, this node keeps the path and
// the row format as child nodes and leaves their spelling to those nodes' writers.
Status generate_directory(Generator& g, const ast::Directory& d) {
  if (d.local) g.write_keyword("LOCAL ");
  g.write_keyword("DIRECTORY");
  g.write_space();
  if (auto s = generate_optional_child(g, d.this_); !s) return s;
  if (!d.row_format) return {};
  g.write_space();
  return generate_child(g, *d.row_format);
}

// ---- Conflict handling and RETURNING ----

bool is_nothing(const Expression& e) {
  // The action NOTHING is kept as an identifier, so it is recognized by its text, in any letter
  // case.
  return e.kind() == Kind::Identifier && ascii_iequals(e.as<ast::Identifier>().name, "nothing");
}

Status generate_on_conflict(Generator& g, const ast::OnConflict& c) {
  // generate_insert already skips the clause for Materialize and reports it. Reached by any other
  // way, the node writes nothing and reports nothing.
  if (g.target_is(D::Materialize)) return {};
  // This form uses only the expressions; constraint, keys, predicates and action belong to ON
  // CONFLICT and are not read.
  if (c.duplicate) {
    g.write_keyword("ON DUPLICATE KEY UPDATE");
    if (c.expressions.empty()) return {};
    g.write_space();
    return generate_list(g, c.expressions);
  }
  g.write_keyword("ON CONFLICT");
  if (c.constraint)
    if (auto s = write_keyword_and_child(g, "ON CONSTRAINT", *c.constraint); !s) return s;
  if (c.conflict_keys) {
    g.write('(');
    if (auto s = write_tuple_elements(g, *c.conflict_keys); !s) return s;
    g.write(')');
  }
  // There are two WHERE clauses with different jobs. This one belongs to the conflict target and
  // picks a partial index; where_ at the end limits which rows are updated: ON CONFLICT(a) WHERE b
  // > 0 DO UPDATE SET c = 1 WHERE t.d < 5.
  if (c.index_predicate)
    if (auto s = write_keyword_and_child(g, "WHERE", *c.index_predicate); !s) return s;
  if (c.action) {
    const Expression& a = *c.action;
    // NOTHING is tested first, since as an identifier it would otherwise reach the last branch and
    // be written as a name. A tuple holds the assignments of DO UPDATE SET; any other node follows
    // DO as it is.
    if (is_nothing(a)) {
      g.write_space_keyword("DO NOTHING");
    } else if (a.kind() == Kind::Tuple) {
      g.write_space_keyword("DO UPDATE SET");
      const auto& items = a.as<ast::Tuple>().expressions;
      if (!items.empty()) {
        g.write_space();
        if (auto s = generate_list(g, items); !s) return s;
      }
    } else if (auto s = write_keyword_and_child(g, "DO", a); !s) {
      return s;
    }
  }
  if (c.where_) return write_keyword_and_child(g, "WHERE", *c.where_);
  return {};
}

Status generate_returning(Generator& g, const ast::Returning& r) {
  g.write_keyword(g.target_in(dialects({D::TSQL, D::Fabric})) ? "OUTPUT" : "RETURNING");
  g.write_space();
  if (auto s = generate_list(g, r.expressions); !s) return s;
  // RETURNING a, b INTO x, y comes from a tuple target; a single target goes through its own
  // writer below.
  if (!r.into) return {};
  // Several INTO targets are a bare list, never a parenthesized row.
  if (r.into->kind() == Kind::Tuple) {
    g.write_space_keyword("INTO");
    g.write_space();
    return generate_list(g, r.into->as<ast::Tuple>().expressions);
  }
  return write_keyword_and_child(g, "INTO", *r.into);
}

// ---- Multi-table inserts and UPSERT ----

Status generate_multitable_inserts(Generator& g, const ast::MultitableInserts& m) {
  // Each comment is closed by a separator before INSERT, so the comments stay ahead of the
  // statement.
  for (const std::string& c : m.leading_comments) {
    write_comment(g, c);
    g.write_separator();
  }
  g.write_keyword("INSERT");
  if (m.overwrite) g.write_space_keyword("OVERWRITE");
  g.write_space();
  if (auto s = write_stored_text(g, m.kind, "multi-table INSERT kind"); !s) return s;
  if (g.pretty()) {
    // The level is raised for the branches only and lowered before the source query, which starts
    // again at the statement's own depth.
    ++g.indent_level;
    for (const ExprPtr& branch : m.expressions) {
      g.write_newline();
      g.write_indent();
      if (auto s = generate_optional_child(g, branch); !s) return s;
    }
    --g.indent_level;
  } else {
    for (const ExprPtr& branch : m.expressions) {
      g.write_space();
      if (auto s = generate_optional_child(g, branch); !s) return s;
    }
  }
  // The source query feeds all branches and comes last, after the final INTO or ELSE.
  if (!m.source) return {};
  g.write_separator();
  return generate_child(g, *m.source);
}

// Writes one branch of a multi-table insert. ELSE takes precedence over a condition, and with
// neither the branch is unconditional: ELSE INTO t, WHEN a > 1 THEN INTO t, or plain INTO t.
Status generate_conditional_insert(Generator& g, const ast::ConditionalInsert& c) {
  if (c.else_) {
    g.write_keyword("ELSE ");
  } else if (c.expression) {
    g.write_keyword("WHEN ");
    if (auto s = generate_child(g, *c.expression); !s) return s;
    g.write_keyword(" THEN ");
  }
  if (!c.this_) return {};
  // An Insert node must not go through generate_child here, because generate_insert would put
  // INSERT before the INTO. Only its table, columns and rows are written; its other fields have no
  // place in a branch.
  if (c.this_->kind() != Kind::Insert) return generate_child(g, *c.this_);
  const auto& ins = c.this_->as<ast::Insert>();
  g.write_keyword("INTO ");
  if (auto s = generate_table(g, ins.table); !s) return s;
  if (!ins.columns.empty()) {
    g.write(" (");
    if (auto s = generate_listed_names(g, ins.columns); !s) return s;
    g.write(')');
  }
  if (ins.values.empty()) return {};
  g.write_space_keyword("VALUES");
  // Rows are written here instead of through write_values_rows, whose pretty form starts new
  // lines; a branch keeps its rows on its own line.
  for (std::size_t i = 0; i < ins.values.size(); ++i) {
    g.write(i == 0 ? " " : ", ");
    if (auto s = write_row(g, ins.values[i]); !s) return s;
  }
  return {};
}

Status generate_upsert(Generator& g, const ast::Upsert& u) {
  // Any other target gets an error before a single word is written, where the INSERT clauses above
  // go through report_unsupported and may continue.
  if (!g.target_is(D::HANA))
    return std::unexpected(unsupported_in_target(g, "HANA UPSERT requires target-specific key and update semantics"));
  // The keywords go out through plain write, so they stay in capitals whatever the keyword case.
  g.write("UPSERT ");
  if (auto s = generate_table(g, u.table); !s) return s;
  if (u.partition) {
    g.write(" PARTITION (");
    if (auto s = generate_child(g, *u.partition); !s) return s;
    g.write(')');
  }
  if (!u.columns.empty()) {
    g.write(" (");
    if (auto s = generate_listed_names(g, u.columns); !s) return s;
    g.write(')');
  }
  g.write_space();
  if (auto s = generate_optional_child(g, u.source); !s) return s;
  // HANA finds the row to update either by this condition or by the key: UPSERT t VALUES (1, 2)
  // WHERE a = 1, or UPSERT t VALUES (1, 2) WITH PRIMARY KEY.
  if (u.condition) {
    g.write(" WHERE ");
    if (auto s = generate_child(g, *u.condition); !s) return s;
  }
  if (u.primary_key) g.write(" WITH PRIMARY KEY");
  return {};
}

}  // namespace

// Only whole nodes are listed. Helpers such as write_insert_source depend on what generate_insert
// has already written and are not reachable by kind.
std::span<const KindWriterRow> insert_writer_rows() {
  static constexpr KindWriterRow rows[] = {
      {Kind::Insert, write_payload<ast::Insert, generate_insert>},
      {Kind::IntoClause, write_payload<ast::IntoClause, generate_into_clause>},
      {Kind::Directory, write_payload<ast::Directory, generate_directory>},
      {Kind::OnConflict, write_payload<ast::OnConflict, generate_on_conflict>},
      {Kind::Returning, write_payload<ast::Returning, generate_returning>},
      {Kind::MultitableInserts, write_payload<ast::MultitableInserts, generate_multitable_inserts>},
      {Kind::ConditionalInsert, write_payload<ast::ConditionalInsert, generate_conditional_insert>},
      {Kind::Upsert, write_payload<ast::Upsert, generate_upsert>},
  };
  return rows;
}

}  // namespace trelvane::gen
