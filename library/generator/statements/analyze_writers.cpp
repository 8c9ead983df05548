// ANALYZE and its action clauses: statistics, histograms, samples, DELETE STATISTICS,
// VALIDATE and LIST CHAINED ROWS.
#include "generator/statements/statement_writers.h"
#include "generator/core/stored_text.h"
#include "generator/statements/writer_rows.h"

namespace trelvane::gen {
namespace {

// An identifier stands for a word and is written as a keyword; anything else is itself.
Status write_keyword_or_node(Generator& g, const Expression& e) {
  // The second argument is the stored name alone, so a quoted flag on the identifier plays no
  // part: DELTA held as an identifier comes out as a bare word, while a number or a function call
  // goes to its own writer.
  if (e.kind() == Kind::Identifier) return write_stored_keyword(g, e.as<ast::Identifier>().name, "ANALYZE word");
  return generate_child(g, e);
}

// The readers keep the phrases of ANALYZE (FOR COLUMNS, WITH SYNC MODE, WITH 16 BUCKETS,
// USING DATA '...') as identifiers: they are words of the statement, never a quoted name. A
// phrase that holds a string keeps its letter case.
Status write_space_phrase_or_node(Generator& g, const ExprPtr& e) {
  // A null pointer writes nothing, not even the blank, so callers pass optional fields straight in
  // and get no stray space.
  if (!e) return {};
  g.write_space();
  if (e->kind() != Kind::Identifier) return generate_child(g, *e);
  const std::string& text = e->as<ast::Identifier>().name;
  // One quote anywhere sends the whole phrase down this path, so the words outside the string skip
  // keyword casing too. Splitting the phrase would need the string's bounds, which are not kept.
  if (text.find('\'') != std::string::npos) return write_stored_text(g, text, "ANALYZE phrase");
  return write_stored_keyword(g, text, "ANALYZE phrase");
}

// The INTO tail shared by VALIDATE and LIST CHAINED ROWS. Without a target the keyword is left out
// as well, since INTO alone would not parse.
Status write_into(Generator& g, const ExprPtr& target) {
  if (!target) return {};
  g.write_space_keyword("INTO");
  return write_space_child(g, target);
}

// Writes the pieces in the order the grammar reads them: options, kind, target, columns,
// partition, mode, action, properties. Each piece brings its own leading blank, so none is written
// after the last one.
Status generate_analyze(Generator& g, const ast::Analyze& a) {
  g.write_keyword("ANALYZE");
  for (const ExprPtr& option : a.options) {
    g.write_space();
    if (option)
      if (auto s = write_keyword_or_node(g, *option); !s) return s;
  }
  // A stored kind always wins. The TABLE fallback needs a plain table with no kind, options or
  // columns: ANALYZE t becomes ANALYZE TABLE t for MySQL, while ANALYZE VERBOSE t keeps its shape.
  if (a.kind) {
    g.write_space();
    if (auto s = write_stored_keyword(g, *a.kind, "ANALYZE kind"); !s) return s;
  } else if (a.options.empty() && a.columns.empty() && a.this_ && a.this_->kind() == Kind::Table &&
             g.target_in(dialects({DialectType::MySQL, DialectType::SingleStore, DialectType::TiDB}))) {
    // MySQL names what it analyzes: ANALYZE TABLE t.
    g.write_space_keyword("TABLE");
  }
  if (auto s = write_space_child(g, a.this_); !s) return s;
  // Columns are held as strings, not nodes, so they bypass the identifier writer. The bracket
  // follows the target without a blank: t(a, b).
  if (!a.columns.empty()) {
    g.write('(');
    for (std::size_t i = 0; i < a.columns.size(); ++i) {
      if (i > 0) g.write(", ");
      if (auto s = write_stored_text(g, a.columns[i], "ANALYZE column"); !s) return s;
    }
    g.write(')');
  }
  if (auto s = write_space_child(g, a.partition); !s) return s;
  if (auto s = write_space_phrase_or_node(g, a.mode); !s) return s;
  if (auto s = write_space_phrase_or_node(g, a.expression); !s) return s;
  // Leaves before the blank is written, so a statement without properties has no trailing space.
  if (a.properties.empty()) return {};
  g.write_space();
  return write_property_list_clause(g, g.cfg().properties_keyword, a.properties);
}

// For COMPUTE DELTA STATISTICS FOR COLUMNS a, b the kind is COMPUTE, the option DELTA, this_ the
// phrase FOR COLUMNS, and the expressions a and b.
Status generate_analyze_statistics(Generator& g, const ast::AnalyzeStatistics& a) {
  if (auto s = write_stored_keyword(g, a.kind, "ANALYZE statistics verb"); !s) return s;
  // COMPUTE DELTA STATISTICS: the option is a word, never a quoted name.
  if (a.option) {
    g.write_space();
    if (auto s = write_keyword_or_node(g, *a.option); !s) return s;
  }
  g.write_space_keyword("STATISTICS");
  if (auto s = write_space_phrase_or_node(g, a.this_); !s) return s;
  if (a.expressions.empty()) return {};
  g.write_space();
  return generate_list(g, a.expressions);
}

// UPDATE HISTOGRAM ON a, b WITH 16 BUCKETS AUTO UPDATE splits into this_ (UPDATE), the expressions
// (a, b), the expression (WITH 16 BUCKETS) and the update options (AUTO).
Status generate_analyze_histogram(Generator& g, const ast::AnalyzeHistogram& a) {
  if (a.this_)
    if (auto s = write_keyword_or_node(g, *a.this_); !s) return s;
  g.write_space_keyword("HISTOGRAM ON");
  g.write_space();
  if (auto s = generate_list(g, a.expressions); !s) return s;
  if (auto s = write_space_phrase_or_node(g, a.expression); !s) return s;
  // The closing UPDATE belongs to the update options: AUTO gives AUTO UPDATE, and without options
  // neither word appears.
  if (!a.update_options) return {};
  if (auto s = write_space_phrase_or_node(g, a.update_options); !s) return s;
  g.write_space_keyword("UPDATE");
  return {};
}

Status generate_analyze_sample(Generator& g, const ast::AnalyzeSample& a) {
  // The keyword carries its own blank, so the size only adds the one after it: size 5 with unit
  // ROWS gives SAMPLE 5 ROWS.
  g.write_keyword("SAMPLE ");
  if (a.sample) {
    if (auto s = generate_child(g, *a.sample); !s) return s;
    g.write_space();
  }
  return write_stored_keyword(g, a.kind, "ANALYZE sample unit");
}

Status generate_analyze_delete(Generator& g, const ast::AnalyzeDelete& a) {
  g.write_keyword("DELETE");
  if (a.kind) {
    g.write_space();
    if (auto s = write_stored_keyword(g, *a.kind, "DELETE STATISTICS kind"); !s) return s;
  }
  g.write_space_keyword("STATISTICS");
  return {};
}

// Kind STRUCTURE, this_ CASCADE and a target t give VALIDATE STRUCTURE CASCADE INTO t; only the
// kind is required.
Status generate_analyze_validate(Generator& g, const ast::AnalyzeValidate& a) {
  g.write_keyword("VALIDATE ");
  if (auto s = write_stored_keyword(g, a.kind, "VALIDATE kind"); !s) return s;
  if (a.this_) {
    g.write_space();
    if (auto s = write_keyword_or_node(g, *a.this_); !s) return s;
  }
  return write_into(g, a.expression);
}

Status generate_analyze_list_chained_rows(Generator& g, const ast::AnalyzeListChainedRows& a) {
  g.write_keyword("LIST CHAINED ROWS");
  return write_into(g, a.expression);
}

}  // namespace

// The writers above have internal linkage, so other files reach them through this table. It is
// static because the returned span points into it and must outlive the call.
std::span<const KindWriterRow> analyze_writer_rows() {
  static constexpr KindWriterRow rows[] = {
      {Kind::Analyze, write_payload<ast::Analyze, generate_analyze>},
      {Kind::AnalyzeStatistics, write_payload<ast::AnalyzeStatistics, generate_analyze_statistics>},
      {Kind::AnalyzeHistogram, write_payload<ast::AnalyzeHistogram, generate_analyze_histogram>},
      {Kind::AnalyzeSample, write_payload<ast::AnalyzeSample, generate_analyze_sample>},
      {Kind::AnalyzeDelete, write_payload<ast::AnalyzeDelete, generate_analyze_delete>},
      {Kind::AnalyzeValidate, write_payload<ast::AnalyzeValidate, generate_analyze_validate>},
      {Kind::AnalyzeListChainedRows, write_payload<ast::AnalyzeListChainedRows, generate_analyze_list_chained_rows>},
  };
  return rows;
}

}  // namespace trelvane::gen
