// TRUNCATE, the partition pieces of table DDL (ADD, DROP and REPLACE PARTITION, partition
// ranges, ATTACH options) and the clauses inside table definitions: ClickHouse TTL,
// projections, index clauses and WITH operators.
#include "generator/ddl/ddl_writer_rows.h"
#include "generator/ddl/ddl_writers.h"
#include "generator/core/stored_text.h"
#include "generator/core/text_util.h"

namespace trelvane::gen {
namespace {

using D = DialectType;

// Trailing comments count towards equality as well as name and quoting, so two entries that differ
// only in an attached comment are treated as different tables and both are written out.
bool same_name(const ast::Identifier& a, const ast::Identifier& b) {
  return a.name == b.name && a.quoted == b.quoted && a.trailing_comments == b.trailing_comments;
}

// SQLite has no TRUNCATE: DELETE without WHERE empties the table the same way (and SQLite
// runs it as a truncation). Other forms of it are noted.
Status write_truncate_as_delete(Generator& g, const ast::Truncate& t) {
  // A single starred entry that repeats the main table's name is how `t*` is held, so it still
  // counts as plain. TRUNCATE t* becomes DELETE FROM t with nothing reported, while TRUNCATE t, u
  // or TRUNCATE t CASCADE is reported.
  const bool plain = t.target != ast::TruncateTarget::Database && !t.if_exists && !t.on_cluster && !t.identity &&
                     !t.cascade && !t.restrict && !t.partition && t.settings.empty() &&
                     (t.extra_tables.empty() || (t.extra_tables.size() == 1 && t.extra_tables.front().star &&
                                                 same_name(t.extra_tables.front().table.name, t.table.name)));
  // A failed status from the report ends the writing before any text is produced. If the report
  // succeeds, the DELETE is still written, for t.table alone, and the extra tables and options do
  // not appear in it.
  if (!plain)
    if (auto s = report_unsupported(g, "TRUNCATE of several tables or with options is not supported in " + target_dialect_name(g)); !s) return s;
  g.write_keyword("DELETE FROM");
  g.write_space();
  return generate_table(g, t.table);
}

// The SQLite branch comes before any output because its statement starts with different keywords.
// For other targets the clauses follow a fixed order: table, ON CLUSTER, further tables, identity,
// CASCADE or RESTRICT, partition, SETTINGS.
Status generate_truncate(Generator& g, const ast::Truncate& t) {
  if (g.target_is(D::SQLite)) return write_truncate_as_delete(g, t);
  g.write_keyword(t.target == ast::TruncateTarget::Database ? "TRUNCATE DATABASE" : "TRUNCATE TABLE");
  if (t.if_exists) g.write_space_keyword("IF EXISTS");
  g.write_space();
  if (auto s = generate_table(g, t.table); !s) return s;
  if (t.on_cluster) {
    g.write_space_keyword("ON CLUSTER");
    if (auto s = write_space_child(g, t.on_cluster->this_); !s) return s;
  }
  // t* (the table and its inheritance children) is PostgreSQL's spelling of its default; targets
  // without table inheritance read no star, and truncate just the table either way.
  const bool stars = g.target_generic() || g.target_in(dialects({D::PostgreSQL, D::DuckDB}));
  std::size_t first = 0;
  // The star on the main table is stored as a first extra entry with the same name. That entry is
  // folded into the table already written, and `first` skips it in the loop. With table t and
  // extras [t*, u], PostgreSQL gets TRUNCATE TABLE t*, u and a target without stars gets TRUNCATE
  // TABLE t, u. Without the skip, t would be listed twice.
  if (!t.extra_tables.empty() && t.extra_tables.front().star && same_name(t.extra_tables.front().table.name, t.table.name)) {
    if (stars) g.write('*');
    first = 1;
  }
  for (std::size_t i = first; i < t.extra_tables.size(); ++i) {
    g.write(", ");
    if (auto s = generate_table(g, t.extra_tables[i].table); !s) return s;
    if (t.extra_tables[i].star && stars) g.write('*');
  }
  // The identity is optional, and when it is unset neither phrase is written, which leaves the
  // choice to the target's default.
  if (t.identity) g.write_space_keyword(*t.identity == ast::TruncateIdentity::Continue ? "CONTINUE IDENTITY" : "RESTART IDENTITY");
  if (t.cascade) g.write_space_keyword("CASCADE");
  if (t.restrict) g.write_space_keyword("RESTRICT");
  if (auto s = write_space_child(g, t.partition); !s) return s;
  // Returning here keeps a bare SETTINGS keyword out of the output when there is nothing to list.
  if (t.settings.empty()) return {};
  g.write_space_keyword("SETTINGS");
  g.write_space();
  return generate_list(g, t.settings);
}

Status generate_truncate_table(Generator& g, const ast::TruncateTable& t) {
  g.write_keyword("TRUNCATE TABLE ");
  return generate_list(g, t.expressions);
}

Status generate_add_partition(Generator& g, const ast::AddPartition& a) {
  g.write_keyword("ADD ");
  // The same `exists` field name means IF NOT EXISTS here but IF EXISTS in
  // generate_drop_partition, so the two writers can't share this line.
  if (a.exists) g.write_keyword("IF NOT EXISTS ");
  if (auto s = generate_optional_child(g, a.this_); !s) return s;
  return write_space_child(g, a.location);
}

Status generate_drop_partition(Generator& g, const ast::DropPartition& d) {
  g.write_keyword("DROP ");
  if (d.exists) g.write_keyword("IF EXISTS ");
  return generate_list(g, d.expressions);
}

Status generate_replace_partition(Generator& g, const ast::ReplacePartition& r) {
  g.write_keyword("REPLACE PARTITION ");
  if (auto s = generate_optional_child(g, r.expression); !s) return s;
  // Without a source the statement ends after the partition expression, and no FROM is written.
  if (!r.source) return {};
  g.write_space_keyword("FROM");
  return write_space_child(g, r.source);
}

// The node holds two unrelated shapes. With an empty `expressions` list and `expression` set, it
// is a plain `low TO high` pair. Otherwise it is a PARTITION definition whose form depends on the
// number of bounds: none gives only the name, one gives VALUES LESS THAN, and more give a
// bracketed range. If both fields are filled, the list wins and `expression` is not written.
Status generate_partition_range(Generator& g, const ast::PartitionRange& p) {
  if (p.expressions.empty() && p.expression) {
    if (auto s = generate_optional_child(g, p.this_); !s) return s;
    g.write_space_keyword("TO");
    return write_space_child(g, p.expression);
  }
  g.write_keyword("PARTITION");
  // An unnamed partition holds NULL as its name.
  if (p.this_ && p.this_->kind() != Kind::Null)
    if (auto s = write_space_child(g, p.this_); !s) return s;
  if (p.expressions.empty()) return {};
  if (p.expressions.size() == 1) {
    g.write_space_keyword("VALUES LESS THAN");
    // The open upper bound is the keyword MAXVALUE, held as a name.
    const Expression* bound = p.expressions.front().get();
    // Only an unquoted name in any letter case is the keyword, and it is written without
    // parentheses. A quoted "MAXVALUE" is an ordinary identifier and takes the parenthesized path,
    // as does a value: a bound of 10 on p1 gives PARTITION p1 VALUES LESS THAN (10).
    if (bound && bound->kind() == Kind::Identifier && !bound->as<ast::Identifier>().quoted &&
        ascii_iequals(bound->as<ast::Identifier>().name, "MAXVALUE")) {
      g.write_space_keyword("MAXVALUE");
      return {};
    }
    g.write(" (");
    if (auto s = generate_optional_child(g, p.expressions.front()); !s) return s;
    g.write(')');
    return {};
  }
  // A half-open range from the first bound to the last: [(low), (high)).
  g.write_space_keyword("VALUES");
  g.write(" [");
  // The parentheses around each bound are written here, so only the tuple's elements are generated
  // inside them. Bounds (1, 2) and (3, 4) give [(1, 2), (3, 4)). A null entry leaves an empty pair
  // of parentheses.
  for (std::size_t i = 0; i < p.expressions.size(); ++i) {
    if (i > 0) g.write(", ");
    g.write('(');
    if (p.expressions[i])
      if (auto s = write_tuple_elements(g, *p.expressions[i]); !s) return s;
    g.write(')');
  }
  g.write(')');
  return {};
}

Status generate_attach_option(Generator& g, const ast::AttachOption& a) {
  if (auto s = generate_optional_child(g, a.this_); !s) return s;
  return write_space_child(g, a.expression);
}

// ---- ClickHouse TTL and table-definition clauses ----

Status write_entries_on_lines(Generator& g, const std::vector<ExprPtr>& entries) {
  // TTL items, GROUP BY keys and SET assignments all go through this helper, so a change here
  // alters the layout of all three.
  return write_indented_lines(g, entries, [&](const ExprPtr& e) { return generate_optional_phrase_child(g, e); });
}

// Pretty layout, entered right after the TTL keyword has been written. WHERE, GROUP BY and SET
// stand at the current indent, with their contents on the lines below.
Status write_ttl_lines(Generator& g, const ast::MergeTreeTTL& t) {
  g.write_newline();
  if (auto s = write_entries_on_lines(g, t.expressions); !s) return s;
  if (t.where_) {
    g.write_newline();
    g.write_indent();
    // A Where node is unwrapped so that its keyword and condition can go on separate lines. Any
    // other node is generated whole, with no keyword added. GROUP BY below follows the same
    // pattern.
    if (t.where_->kind() == Kind::Where) {
      g.write_keyword("WHERE");
      g.write_newline();
      // The level is raised only while this one indent is written. Restoring it before the
      // condition is generated means that the early return on failure can't leave the generator
      // indented too deep.
      ++g.indent_level;
      g.write_indent();
      --g.indent_level;
      if (auto s = generate_optional_child(g, t.where_->as<ast::Where>().this_); !s) return s;
    } else if (auto s = generate_child(g, *t.where_); !s) {
      return s;
    }
  }
  if (t.group) {
    g.write_newline();
    g.write_indent();
    if (t.group->kind() == Kind::Group) {
      g.write_keyword("GROUP BY");
      g.write_newline();
      if (auto s = write_entries_on_lines(g, t.group->as<ast::Group>().expressions); !s) return s;
    } else if (auto s = generate_child(g, *t.group); !s) {
      return s;
    }
  }
  if (!t.aggregates) return {};
  g.write_newline();
  g.write_indent();
  g.write_keyword("SET");
  g.write_newline();
  // A tuple is split into one assignment per line. Anything else is treated as a single assignment
  // and indented by hand below.
  if (t.aggregates->kind() == Kind::Tuple) return write_entries_on_lines(g, t.aggregates->as<ast::Tuple>().expressions);
  ++g.indent_level;
  g.write_indent();
  --g.indent_level;
  return generate_child(g, *t.aggregates);
}

Status generate_merge_tree_ttl(Generator& g, const ast::MergeTreeTTL& t) {
  g.write_keyword("TTL");
  // The multi-line layout needs both pretty mode and ClickHouse as the target; every other case is
  // written on one line.
  if (g.pretty() && g.target_is(D::ClickHouse)) return write_ttl_lines(g, t);
  // A TTL item ClickHouse's reader keeps as its text is written as that text.
  for (std::size_t i = 0; i < t.expressions.size(); ++i) {
    g.write(i == 0 ? " " : ", ");
    if (auto s = generate_optional_phrase_child(g, t.expressions[i]); !s) return s;
  }
  if (auto s = write_space_child(g, t.where_); !s) return s;
  if (auto s = write_space_child(g, t.group); !s) return s;
  if (!t.aggregates) return {};
  g.write_space_keyword("SET");
  g.write_space();
  // Writing the elements rather than the tuple itself keeps parentheses from enclosing the SET
  // assignments.
  return write_tuple_elements(g, *t.aggregates);
}

Status generate_merge_tree_ttl_action(Generator& g, const ast::MergeTreeTTLAction& a) {
  if (auto s = generate_optional_phrase_child(g, a.this_); !s) return s;
  if (a.delete_) g.write_space_keyword("DELETE");
  // The pairs hold the addresses of the node's fields, so the child pointers are not copied. The
  // order of this list is the order of the clauses in the output, and unset ones are skipped.
  for (const auto& [keyword, value] : {std::pair{"RECOMPRESS", &a.recompress}, std::pair{"TO DISK", &a.to_disk},
                                       std::pair{"TO VOLUME", &a.to_volume}}) {
    if (!*value) continue;
    g.write_space_keyword(keyword);
    if (auto s = write_space_child(g, *value); !s) return s;
  }
  return {};
}

Status generate_projection_def(Generator& g, const ast::ProjectionDef& p) {
  g.write_keyword("PROJECTION");
  if (auto s = write_space_child(g, p.this_); !s) return s;
  g.write(" (");
  if (auto s = generate_optional_child(g, p.expression); !s) return s;
  g.write(')');
  return {};
}

// An index without a table is written as a definition, starting with INDEX and its name. With a
// table set, the form is `name ON table` and no INDEX keyword is written here, so the surrounding
// statement has to supply it.
Status generate_index(Generator& g, const ast::Index& i) {
  if (i.unique) g.write_keyword("UNIQUE ");
  if (i.primary) g.write_keyword("PRIMARY ");
  if (i.amp) g.write_keyword("AMP ");
  if (!i.table) g.write_keyword("INDEX ");
  if (i.this_) {
    if (auto s = generate_child(g, *i.this_); !s) return s;
    g.write_space();
  }
  if (i.table) {
    g.write_keyword("ON ");
    if (auto s = generate_child(g, *i.table); !s) return s;
  }
  // An empty parameter list writes no parentheses at all.
  return i.params.empty() ? Status{} : write_parenthesized_list(g, i.params);
}

Status generate_with_operator(Generator& g, const ast::WithOperator& w) {
  if (auto s = generate_optional_child(g, w.this_); !s) return s;
  g.write_keyword(" WITH ");
  // The operator is stored as text rather than as a child node, so it goes through
  // write_stored_keyword instead of generate_child.
  return write_stored_keyword(g, w.op, "WITH operator");
}

}  // namespace

// The writers above have internal linkage, so code outside reaches them through these rows. A new
// node kind needs its own row, and its Kind must match the payload type named beside it.
std::span<const KindWriterRow> table_maintenance_writer_rows() {
  // Static storage keeps the returned span valid after the function returns; a plain local array
  // would leave it dangling.
  static constexpr KindWriterRow rows[] = {
      {Kind::Truncate, write_payload<ast::Truncate, generate_truncate>},
      {Kind::TruncateTable, write_payload<ast::TruncateTable, generate_truncate_table>},
      {Kind::AddPartition, write_payload<ast::AddPartition, generate_add_partition>},
      {Kind::DropPartition, write_payload<ast::DropPartition, generate_drop_partition>},
      {Kind::ReplacePartition, write_payload<ast::ReplacePartition, generate_replace_partition>},
      {Kind::PartitionRange, write_payload<ast::PartitionRange, generate_partition_range>},
      {Kind::AttachOption, write_payload<ast::AttachOption, generate_attach_option>},
      {Kind::MergeTreeTTL, write_payload<ast::MergeTreeTTL, generate_merge_tree_ttl>},
      {Kind::MergeTreeTTLAction, write_payload<ast::MergeTreeTTLAction, generate_merge_tree_ttl_action>},
      {Kind::ProjectionDef, write_payload<ast::ProjectionDef, generate_projection_def>},
      {Kind::Index, write_payload<ast::Index, generate_index>},
      {Kind::WithOperator, write_payload<ast::WithOperator, generate_with_operator>},
  };
  return rows;
}

}  // namespace trelvane::gen
