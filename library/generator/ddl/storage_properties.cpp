// Properties of how a table is stored: clustering, distribution and sort keys, the Hive row
// and file formats, Teradata's table options and ClickHouse's dictionary clauses.
#include <algorithm>

#include "generator/core/text_util.h"
#include "generator/ddl/ddl_writer_rows.h"
#include "generator/ddl/ddl_writers.h"
#include "generator/core/stored_text.h"

namespace trelvane::gen {
namespace {

using D = DialectType;

// The parentheses are written here and the elements between them by write_tuple_elements. A null
// expression still gives an empty pair, so a caller that wants no list at all must test for null
// first, as SORTED BY does below.
Status write_parenthesized_elements(Generator& g, const ExprPtr& e) {
  g.write('(');
  if (e)
    if (auto s = write_tuple_elements(g, *e); !s) return s;
  g.write(')');
  return {};
}

// ---- Clustering, distribution and keys ----

// BigQuery lists the names bare; Snowflake and Delta Lake read them only in parentheses.
Status generate_cluster_by_columns_property(Generator& g, const ast::ClusterByColumnsProperty& c) {
  g.write_keyword("CLUSTER BY ");
  // Without a target the names are bare too: column a gives CLUSTER BY a there and for BigQuery,
  // and CLUSTER BY (a) for any other target.
  if (!g.has_target() || g.target_is(D::BigQuery)) return generate_identifier_list(g, c.columns);
  g.write('(');
  if (auto s = generate_identifier_list(g, c.columns); !s) return s;
  g.write(')');
  return {};
}

// Writes the bucket columns, then the optional sort and the optional bucket count, in the order
// Hive reads them: CLUSTERED BY (a) SORTED BY (b) INTO 8 BUCKETS.
Status generate_clustered_by_property(Generator& g, const ast::ClusteredByProperty& c) {
  g.write_keyword("CLUSTERED BY ");
  if (auto s = write_parenthesized_list(g, c.expressions); !s) return s;
  if (c.sorted_by) {
    g.write_space_keyword("SORTED BY");
    g.write_space();
    if (auto s = write_parenthesized_elements(g, c.sorted_by); !s) return s;
  }
  // INTO and BUCKETS stand on both sides of the count, so without a count neither word may be
  // written.
  if (!c.buckets) return {};
  g.write_space_keyword("INTO");
  if (auto s = write_space_child(g, c.buckets); !s) return s;
  g.write_space_keyword("BUCKETS");
  return {};
}

// The distribution method is text kept in the node, followed by its columns, bucket count and
// order. HASH with column a and 10 buckets gives DISTRIBUTED BY HASH (a) BUCKETS 10.
Status generate_distributed_by_property(Generator& g, const ast::DistributedByProperty& d) {
  g.write_keyword("DISTRIBUTED BY ");
  if (auto s = write_stored_text(g, d.kind, "distribution method"); !s) return s;
  // A method such as RANDOM has no columns; the test keeps an empty pair of parentheses from
  // following it.
  if (!d.expressions.empty()) {
    g.write_space();
    if (auto s = write_parenthesized_list(g, d.expressions); !s) return s;
  }
  if (d.buckets) {
    g.write_space_keyword("BUCKETS");
    if (auto s = write_space_child(g, d.buckets); !s) return s;
  }
  return write_space_child(g, d.order);
}

// The list opens right after the keyword with no blank, as in COMPOUND SORTKEY(a). COMPOUND is
// written only when the flag is set; without it the plain SORTKEY form stands.
Status generate_sort_key_property(Generator& g, const ast::SortKeyProperty& s) {
  if (s.compound) g.write_keyword("COMPOUND ");
  g.write_keyword("SORTKEY");
  return write_parenthesized_elements(g, s.this_);
}

// ---- Hive row and file formats ----

Status generate_row_format_serde_property(Generator& g, const ast::RowFormatSerdeProperty& r) {
  g.write_keyword("ROW FORMAT SERDE");
  if (auto s = write_space_child(g, r.this_); !s) return s;
  return write_space_child(g, r.serde_properties);
}

// Each delimiter is an expression of its own and may be missing. Those present are written one
// after another, and the serde child comes after them all.
Status generate_row_format_delimited_property(Generator& g, const ast::RowFormatDelimitedProperty& r) {
  g.write_keyword("ROW FORMAT DELIMITED");
  // The array's order is the order of the output. ESCAPED BY must stay right behind FIELDS
  // TERMINATED BY, since Hive's grammar reads it as a part of that clause. The entries point at
  // the node's own members, so no expression is copied.
  const std::pair<const ExprPtr*, std::string_view> clauses[] = {
      {&r.fields, "FIELDS TERMINATED BY"},         {&r.escaped, "ESCAPED BY"},
      {&r.collection_items, "COLLECTION ITEMS TERMINATED BY"}, {&r.map_keys, "MAP KEYS TERMINATED BY"},
      {&r.lines, "LINES TERMINATED BY"},           {&r.null, "NULL DEFINED AS"}};
  for (const auto& [value, keyword] : clauses) {
    // The pointer itself is always set; it is the expression behind it that may be null, and then
    // its keyword is left out as well.
    if (!*value) continue;
    g.write_space_keyword(keyword);
    if (auto s = write_space_child(g, *value); !s) return s;
  }
  return write_space_child(g, r.serde);
}

// WITH is a flag of the node because the clause stands both with and without it: WITH
// SERDEPROPERTIES (...) and SERDEPROPERTIES (...). The parentheses are written even around an
// empty list.
Status generate_serde_properties(Generator& g, const ast::SerdeProperties& p) {
  if (p.with_) g.write_keyword("WITH ");
  g.write_keyword("SERDEPROPERTIES");
  g.write(" (");
  if (auto s = write_property_items(g, p.expressions); !s) return s;
  g.write(')');
  return {};
}

// Either half may stand alone. STORED AS is not written here, so a clause that needs those words
// must get them from whatever writes this node.
Status generate_input_output_format(Generator& g, const ast::InputOutputFormat& f) {
  if (f.input_format) {
    g.write_keyword("INPUTFORMAT");
    if (auto s = write_space_child(g, f.input_format); !s) return s;
  }
  if (!f.output_format) return {};
  // The blank belongs between the two halves: with no input format nothing has been written yet,
  // and the text must open with OUTPUTFORMAT.
  if (f.input_format) g.write_space();
  g.write_keyword("OUTPUTFORMAT");
  return write_space_child(g, f.output_format);
}

Status generate_external_property(Generator& g, const ast::ExternalProperty& e) {
  g.write_keyword("EXTERNAL");
  return write_space_child(g, e.this_);
}

// The file formats Hive's STORED AS names.
constexpr std::string_view kHiveFileFormats[] = {"AVRO", "JSONFILE", "ORC", "PARQUET", "RCFILE", "SEQUENCEFILE", "TEXTFILE"};

// A Spark data source (DELTA, CSV, JDBC) that is no Hive file format keeps its name, noted.
Status note_data_source_for_hive(Generator& g, const ast::FileFormatProperty& f, std::string_view name) {
  // Nothing is noted for a STORED AS format, for a target other than Hive, or for a name in the
  // table. The search compares exact text, so the caller must pass the name in upper case: PARQUET
  // passes and DELTA is noted.
  if (f.hive_format || !g.target_is(D::Hive) || std::ranges::find(kHiveFileFormats, name) != std::end(kHiveFileFormats))
    return {};
  return report_unsupported(g, "the data source " + std::string(name) + " is not a file format of hive");
}

// Hive's STORED AS, or Spark's USING for the others.
Status generate_file_format_property(Generator& g, const ast::FileFormatProperty& f) {
  // Only a tree built by hand can lack both: STORED AS, USING or FILE_FORMAT = alone does not read.
  if (!f.this_ && f.expressions.empty())
    return std::unexpected(SqlError::generate("a file format property without its format cannot be written"));
  // A format that was held as STORED AS keeps that form for every target, and for Hive a USING
  // format is turned into it too: USING parquet becomes STORED AS PARQUET.
  if (f.hive_format || g.target_is(D::Hive)) {
    g.write_keyword("STORED AS ");
    if (!f.this_) return {};
    // A format that is not a plain identifier writes itself, and it skips both the upper-casing
    // and the data source check below, which work on a name.
    if (f.this_->kind() != Kind::Identifier) return generate_child(g, *f.this_);
    // Upper case serves both steps that follow: the lookup among Hive's format names and the
    // keyword that is written.
    const std::string name = ascii_uppered(f.this_->as<ast::Identifier>().name);
    if (auto s = note_data_source_for_hive(g, f, name); !s) return s;
    // A noted data source still gets here unless the note came back as an error, so DELTA for Hive
    // gives a note and STORED AS DELTA.
    return write_stored_keyword(g, name, "file format");
  }
  // Every reader takes USING for a format; FILE_FORMAT = reads back nowhere as this clause.
  if (f.this_) {
    g.write_keyword("USING ");
    return generate_child(g, *f.this_);
  }
  // Reached only when the format has no single expression; the guard at the top has already made
  // sure that the option list is not empty.
  g.write_keyword("FILE_FORMAT");
  g.write(" = ");
  return write_parenthesized_list(g, f.expressions);
}

// ---- Teradata ----

Status generate_fallback_property(Generator& g, const ast::FallbackProperty& f) {
  // The flags are independent of each other and add their words around FALLBACK; with both set the
  // text is NO FALLBACK PROTECTION.
  if (f.no) g.write_keyword("NO ");
  g.write_keyword("FALLBACK");
  if (f.protection) g.write_space_keyword("PROTECTION");
  return {};
}

// Each word before JOURNAL brings its own trailing blank, so any mix of them joins up without a
// separator test. With no, dual and before set, the text is NO DUAL BEFORE JOURNAL.
Status generate_journal_property(Generator& g, const ast::JournalProperty& j) {
  if (j.no) g.write_keyword("NO ");
  // This part is an expression where the others are flags, so it writes its own word and the blank
  // has to be added here.
  if (j.local) {
    if (auto s = generate_child(g, *j.local); !s) return s;
    g.write_space();
  }
  if (j.dual) g.write_keyword("DUAL ");
  if (j.before) g.write_keyword("BEFORE ");
  if (j.after) g.write_keyword("AFTER ");
  g.write_keyword("JOURNAL");
  return {};
}

Status generate_checksum_property(Generator& g, const ast::ChecksumProperty& c) {
  g.write_keyword("CHECKSUM");
  g.write('=');
  // The test order settles which word is written: on wins over default_, and with neither of them
  // the result is CHECKSUM=OFF.
  g.write_keyword(c.on ? "ON" : c.default_ ? "DEFAULT" : "OFF");
  return {};
}

Status generate_freespace_property(Generator& g, const ast::FreespaceProperty& f) {
  g.write_keyword("FREESPACE");
  g.write('=');
  if (auto s = generate_optional_child(g, f.this_); !s) return s;
  // PERCENT is a word after the number, not a part of it, so a value of 20 with the flag gives
  // FREESPACE=20 PERCENT.
  if (f.percent) g.write_space_keyword("PERCENT");
  return {};
}

Status generate_data_blocksize_property(Generator& g, const ast::DataBlocksizeProperty& d) {
  g.write_keyword("DATABLOCKSIZE");
  g.write('=');
  // A size in numbers wins over the three named sizes and is the only form that takes units; the
  // return keeps a named size from being added behind it.
  if (d.size) {
    g.write_signed(*d.size);
    return write_space_child(g, d.units);
  }
  // At most one name is written, tried in this order, so minimum wins when more than one flag is
  // set.
  if (d.minimum) g.write_keyword("MINIMUM");
  else if (d.maximum) g.write_keyword("MAXIMUM");
  else if (d.default_) g.write_keyword("DEFAULT");
  return {};
}

Status generate_merge_block_ratio_property(Generator& g, const ast::MergeBlockRatioProperty& m) {
  // NO and DEFAULT stand before the keyword and take no value, so both forms return before the
  // equals sign. NO is tested first and wins over DEFAULT.
  if (m.no) {
    g.write_keyword("NO MERGEBLOCKRATIO");
    return {};
  }
  if (m.default_) {
    g.write_keyword("DEFAULT MERGEBLOCKRATIO");
    return {};
  }
  g.write_keyword("MERGEBLOCKRATIO");
  g.write('=');
  // Only this form has a value, as in MERGEBLOCKRATIO=60 PERCENT.
  if (auto s = generate_optional_child(g, m.this_); !s) return s;
  if (m.percent) g.write_space_keyword("PERCENT");
  return {};
}

Status generate_block_compression_property(Generator& g, const ast::BlockCompressionProperty& b) {
  g.write_keyword("BLOCKCOMPRESSION");
  g.write('=');
  // AUTOTEMP is the one setting whose keyword is written here, with its expression as the argument
  // in parentheses. The settings below are expressions that supply their whole text themselves.
  if (b.autotemp) {
    g.write_keyword("AUTOTEMP");
    g.write('(');
    if (auto s = generate_child(g, *b.autotemp); !s) return s;
    g.write(')');
  }
  // Nothing separates these values, so the node is expected to hold no more than one of them; two
  // would run together.
  for (const ExprPtr* value : {&b.always, &b.default_, &b.manual, &b.never})
    if (auto s = generate_optional_child(g, *value); !s) return s;
  return {};
}

// Every optional word brings its blank in front, so the clause joins up for any mix of flags: WITH
// NO CONCURRENT ISOLATED LOADING, or WITH ISOLATED LOADING with none set.
Status generate_isolated_loading_property(Generator& g, const ast::IsolatedLoadingProperty& i) {
  g.write_keyword("WITH");
  if (i.no) g.write_space_keyword("NO");
  if (i.concurrent) g.write_space_keyword("CONCURRENT");
  g.write_space_keyword("ISOLATED LOADING");
  return write_space_child(g, i.target);
}

Status generate_with_data_property(Generator& g, const ast::WithDataProperty& w) {
  g.write_keyword("WITH ");
  if (w.no) g.write_keyword("NO ");
  g.write_keyword("DATA");
  // A missing statistics value is a third state beside yes and no: the AND part is then left out,
  // and the text stops at WITH DATA or WITH NO DATA.
  if (!w.statistics) return {};
  g.write_keyword(" AND ");
  // Only a literal false gives AND NO STATISTICS. A literal true, or an expression of any other
  // kind, counts as a yes and gives AND STATISTICS.
  if (w.statistics->kind() == Kind::Boolean && !w.statistics->as<ast::BooleanLiteral>().value_) g.write_keyword("NO ");
  g.write_keyword("STATISTICS");
  return {};
}

Status generate_locking_property(Generator& g, const ast::LockingProperty& l) {
  g.write_keyword("LOCKING ");
  if (auto s = write_stored_text(g, l.kind, "LOCKING kind"); !s) return s;
  // The order here is the order of the statement: the locked object, then FOR or IN, then the lock
  // type. The words themselves come from the expressions, and OVERRIDE closes the clause.
  for (const ExprPtr* part : {&l.this_, &l.for_or_in, &l.lock_type})
    if (auto s = write_space_child(g, *part); !s) return s;
  if (l.override_) g.write_space_keyword("OVERRIDE");
  return {};
}

// ---- ClickHouse dictionaries ----

// The clause word of SOURCE(...), LAYOUT(...), LIFETIME(...) and the like.
Status write_clause_word(Generator& g, const ExprPtr& word, std::string_view fallback) {
  // The clause name may be held as a Var or as an Identifier. For a null word, or a node of
  // another kind, the caller's fallback is written, so the parentheses that follow always have a
  // keyword in front.
  if (word && word->kind() == Kind::Var) return write_stored_keyword(g, word->as<ast::Var>().this_, "dictionary clause");
  if (word && word->kind() == Kind::Identifier)
    return write_stored_keyword(g, word->as<ast::Identifier>().name, "dictionary clause");
  g.write_keyword(fallback);
  return {};
}

// Writes one setting as its name and value with a blank between them: a tuple of HOST and 'db1'
// gives HOST 'db1'. A null entry or an empty tuple writes nothing, and an entry that is no tuple
// writes itself.
Status write_dict_pair(Generator& g, const ExprPtr& entry) {
  if (!entry) return {};
  if (entry->kind() != Kind::Tuple) return generate_child(g, *entry);
  const auto& items = entry->as<ast::Tuple>().expressions;
  if (items.empty()) return {};
  if (auto s = generate_optional_child(g, items[0]); !s) return s;
  // A setting may be a name alone; returning here avoids a trailing blank and a read past the end.
  if (items.size() < 2) return {};
  g.write_space();
  return generate_optional_phrase_child(g, items[1]);
}

// Two levels of parentheses are written, the outer for the clause and the inner for its kind, as
// in LAYOUT(FLAT()). The inner pair is there even when the kind has no settings.
Status generate_dict_property(Generator& g, const ast::DictProperty& d) {
  if (auto s = write_clause_word(g, d.this_, "DICTIONARY"); !s) return s;
  g.write('(');
  if (auto s = write_stored_text(g, d.kind, "dictionary kind"); !s) return s;
  g.write('(');
  if (d.settings && d.settings->kind() == Kind::Tuple) {
    const auto& entries = d.settings->as<ast::Tuple>().expressions;
    // Pretty output gives each setting a line of its own. An empty list takes the other branch, so
    // that FLAT() stays on one line.
    if (g.pretty() && !entries.empty()) {
      g.write_newline();
      if (auto s = write_indented_lines(g, entries, [&](const ExprPtr& e) { return write_dict_pair(g, e); }); !s)
        return s;
      // The closing parentheses go on a fresh line at the outer indent, under the clause and not
      // under its settings.
      g.write_newline();
      g.write_indent();
    } else {
      for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) g.write_space();
        if (auto s = write_dict_pair(g, entries[i]); !s) return s;
      }
    }
  } else if (d.settings) {
    if (auto s = generate_child(g, *d.settings); !s) return s;
  }
  // Closes the kind and the clause together, for all the forms the settings take above.
  g.write("))");
  return {};
}

// Either bound may be missing: MIN a MAX b, MIN a or MAX b inside the parentheses. The clause word
// comes from the node, with RANGE as the fallback.
Status generate_dict_range(Generator& g, const ast::DictRange& r) {
  if (auto s = write_clause_word(g, r.this_, "RANGE"); !s) return s;
  g.write('(');
  if (r.min) {
    g.write_keyword("MIN ");
    if (auto s = generate_child(g, *r.min); !s) return s;
  }
  if (r.max) {
    // The blank separates MAX from a minimum before it; without one, MAX must directly follow the
    // parenthesis.
    if (r.min) g.write_space();
    g.write_keyword("MAX ");
    if (auto s = generate_child(g, *r.max); !s) return s;
  }
  g.write(')');
  return {};
}

}  // namespace

// The writers above are local to this file, so these rows are how a node's kind leads to its
// writer; a new property needs its row as well as its function. The array is static, which keeps
// the returned span valid after the call.
std::span<const KindWriterRow> storage_property_writer_rows() {
  static constexpr KindWriterRow rows[] = {
      {Kind::ClusterByColumnsProperty, write_payload<ast::ClusterByColumnsProperty, generate_cluster_by_columns_property>},
      {Kind::ClusteredByProperty, write_payload<ast::ClusteredByProperty, generate_clustered_by_property>},
      {Kind::DistributedByProperty, write_payload<ast::DistributedByProperty, generate_distributed_by_property>},
      {Kind::SortKeyProperty, write_payload<ast::SortKeyProperty, generate_sort_key_property>},
      {Kind::RowFormatSerdeProperty, write_payload<ast::RowFormatSerdeProperty, generate_row_format_serde_property>},
      {Kind::RowFormatDelimitedProperty,
       write_payload<ast::RowFormatDelimitedProperty, generate_row_format_delimited_property>},
      {Kind::SerdeProperties, write_payload<ast::SerdeProperties, generate_serde_properties>},
      {Kind::InputOutputFormat, write_payload<ast::InputOutputFormat, generate_input_output_format>},
      {Kind::ExternalProperty, write_payload<ast::ExternalProperty, generate_external_property>},
      {Kind::FileFormatProperty, write_payload<ast::FileFormatProperty, generate_file_format_property>},
      {Kind::FallbackProperty, write_payload<ast::FallbackProperty, generate_fallback_property>},
      {Kind::JournalProperty, write_payload<ast::JournalProperty, generate_journal_property>},
      {Kind::ChecksumProperty, write_payload<ast::ChecksumProperty, generate_checksum_property>},
      {Kind::FreespaceProperty, write_payload<ast::FreespaceProperty, generate_freespace_property>},
      {Kind::DataBlocksizeProperty, write_payload<ast::DataBlocksizeProperty, generate_data_blocksize_property>},
      {Kind::MergeBlockRatioProperty, write_payload<ast::MergeBlockRatioProperty, generate_merge_block_ratio_property>},
      {Kind::BlockCompressionProperty,
       write_payload<ast::BlockCompressionProperty, generate_block_compression_property>},
      {Kind::IsolatedLoadingProperty, write_payload<ast::IsolatedLoadingProperty, generate_isolated_loading_property>},
      {Kind::WithDataProperty, write_payload<ast::WithDataProperty, generate_with_data_property>},
      {Kind::LockingProperty, write_payload<ast::LockingProperty, generate_locking_property>},
      {Kind::DictProperty, write_payload<ast::DictProperty, generate_dict_property>},
      {Kind::DictRange, write_payload<ast::DictRange, generate_dict_range>},
  };
  return rows;
}

}  // namespace trelvane::gen
