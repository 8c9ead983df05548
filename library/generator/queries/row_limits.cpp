// LIMIT, OFFSET, FETCH and TOP per target, and the constant folding of row counts.
#include "generator/queries/query_parts.h"
#include "core/dialect_families.h"
#include "core/node_shapes.h"
#include "generator/core/text_util.h"
#include "generator/core/stored_text.h"
#include "generator/core/reserved_words.h"
#include "generator/core/writers.h"
#include "generator/queries/query_rewrites.h"
#include "traversal/tree_comments.h"

namespace trelvane::gen {

using D = DialectType;

namespace {

constexpr DialectSet kTsqlFamily = dialects({D::TSQL, D::Fabric});
constexpr DialectSet kTopTargets = dialects({D::TSQL, D::Teradata, D::Fabric});
constexpr DialectSet kLimitForFetch =
    dialects({D::MySQL, D::SingleStore, D::TiDB, D::BigQuery, D::DuckDB, D::SQLite, D::Hive, D::Spark, D::Redshift,
              D::ClickHouse, D::Databricks, D::Athena, D::Doris, D::StarRocks, D::HANA, D::Vertica, D::Exasol,
              D::Solr, D::Tableau, D::Dremio, D::Drill, D::DataFusion});
constexpr DialectSet kOffsetFirst = dialects({D::Trino, D::Presto});
constexpr DialectSet kPercentTargets = dialects({D::Generic, D::DuckDB, D::TSQL, D::Oracle, D::Teradata, D::Fabric});
// A percentage of the rows that is no whole number is rounded up by these, down by DuckDB.
constexpr DialectSet kPercentRoundsUp = dialects({D::TSQL, D::Oracle, D::Teradata, D::Fabric});

// MySQL and SQLite read neither LIMIT ALL nor an OFFSET without a LIMIT: there a limit of no
// rows fewer is their largest count (any negative one in SQLite).
std::optional<std::string_view> unlimited_count(const Generator& g) {
  if (g.target_is(D::SQLite)) return "-1";
  if (g.target_in(dialects({D::MySQL, D::TiDB, D::SingleStore}))) return "18446744073709551615";
  return std::nullopt;
}

}  // namespace

std::optional<std::int64_t> constant_row_count(const Expression& e) {
  if (e.kind() == Kind::Paren) {
    const auto& p = e.as<ast::Paren>();
    return p.this_ ? with_stack_growth([&] { return constant_row_count(*p.this_); }) : std::nullopt;
  }
  if (is_number_literal(e)) return number_literal_i64(e);
  const Kind k = e.kind();
  if (k != Kind::Add && k != Kind::Sub && k != Kind::Mul && k != Kind::Div) return std::nullopt;
  const auto& op = e.as<ast::BinaryOp>();
  if (!op.left || !op.right) return std::nullopt;
  const auto a = with_stack_growth([&] { return constant_row_count(*op.left); });
  if (!a) return std::nullopt;
  const auto b = with_stack_growth([&] { return constant_row_count(*op.right); });
  if (!b) return std::nullopt;
  // A count that overflows is not constant: the expression is written as it stands.
  std::int64_t r = 0;
  switch (k) {
    case Kind::Add: if (__builtin_add_overflow(*a, *b, &r)) return std::nullopt; break;
    case Kind::Sub: if (__builtin_sub_overflow(*a, *b, &r)) return std::nullopt; break;
    case Kind::Mul: if (__builtin_mul_overflow(*a, *b, &r)) return std::nullopt; break;
    default:
      if (*b == 0 || (*a == INT64_MIN && *b == -1)) return std::nullopt;
      r = *a / *b;
  }
  return r;
}

namespace {

// LIMIT ALL reads back as a column named ALL; written bare it stays the keyword, not a quoted name.
bool is_bare_all_word(const Expression& e) {
  if (e.kind() == Kind::Column) {
    const auto& c = e.as<ast::Column>();
    return !c.table && !c.name.quoted && ascii_iequals(c.name.name, "all");
  }
  return e.kind() == Kind::Identifier && !e.as<ast::Identifier>().quoted && ascii_iequals(e.as<ast::Identifier>().name, "all");
}

}  // namespace

Status generate_limit_count(Generator& g, const Expression& e) {
  // LIMIT /* c */ ALL: the comments go after the keyword, never make it a quoted name.
  if (const auto* a = e.try_as<ast::Annotated>(); a && a->this_ && is_bare_all_word(*a->this_)) {
    if (auto s = generate_limit_count(g, *a->this_); !s) return s;
    write_trailing_comments(g, a->trailing_comments);
    return {};
  }
  if (is_bare_all_word(e)) {
    g.write_keyword("ALL");
    // The name's comments, which the keyword keeps.
    write_trailing_comments(g, e.kind() == Kind::Column ? e.as<ast::Column>().trailing_comments
                                                        : e.as<ast::Identifier>().trailing_comments);
    return {};
  }
  // Spark reads `SELECT a LIMIT LIMIT` as the alias LIMIT of a, and `LIMIT OFFSET` as an empty
  // count: a count named by either word takes quotes.
  if (const auto* c = e.try_as<ast::Column>();
      c && !c->table && !c->join_mark && !c->name.quoted && reads_as_row_limit_word(g.cfg().target_dialect, c->name.name)) {
    if (auto s = generate_name(g, quoted_as_bare(g, c->name)); !s) return s;
    write_trailing_comments(g, c->trailing_comments);
    return {};
  }
  if (g.cfg().fold_constant_row_counts) {
    if (const auto value = constant_row_count(e)) {
      g.write_signed(*value);
      return {};
    }
    // The target's reader takes no other arithmetic as a count.
    if (is_arithmetic_row_count(e))
      if (auto s = report_unsupported(g, "a row count computed by an expression is not supported in " + target_dialect_name(g)); !s)
        return s;
  }
  return generate_child(g, e);
}

bool is_limit_all(const Expression& e) {
  const Expression* cur = &e;
  for (;;) {
    if (cur->kind() == Kind::Paren && cur->as<ast::Paren>().this_) cur = cur->as<ast::Paren>().this_.get();
    else if (cur->kind() == Kind::Annotated && cur->as<ast::Annotated>().this_) cur = cur->as<ast::Annotated>().this_.get();
    else break;
  }
  switch (cur->kind()) {
    case Kind::Null: return true;
    case Kind::Identifier: return ascii_iequals(cur->as<ast::Identifier>().name, "all");
    case Kind::Column: {
      const auto& c = cur->as<ast::Column>();
      return !c.table && ascii_iequals(c.name.name, "all");
    }
    case Kind::Var: return ascii_iequals(cur->as<ast::Var>().this_, "all");
    default: return false;
  }
}

namespace {

// The comments a row count's nodes hold, written where the count would have stood.
void write_comments_held_by(Generator& g, const Expression& count) {
  write_trailing_comments(g, traversal::comments_in_tree(count));
}

// LIMIT n where the target needs a LIMIT for its OFFSET but the source limited nothing.
void write_unlimited_limit(Generator& g, std::string_view count) {
  g.write_keyword("LIMIT");
  g.write_space();
  g.write(count);
}

}  // namespace

// LIMIT ALL limits nothing: left out where the target has no such clause, its comments stay.
void write_comments_of_dropped_limit(Generator& g, const ast::Limit& l) {
  if (l.this_) write_comments_held_by(g, *l.this_);
  write_trailing_comments(g, l.comments);
}

namespace {

// None or all of the rows, whichever way a dialect rounds.
bool whole_rows(const ExprPtr& count) {
  const auto percent = count ? constant_row_count(*count) : std::nullopt;
  return percent && (*percent <= 0 || *percent >= 100);
}

}  // namespace

Status note_percent_limit_unsupported(Generator& g, bool percent, const ExprPtr& count) {
  if (percent && g.has_target() && !g.target_in(kPercentTargets))
    return report_unsupported(g, "Target dialect does not support percentage row limits");
  const bool source_rounds_up = in_dialects(kPercentRoundsUp, g.cfg().source_dialect);
  if (percent && !whole_rows(count) &&
      ((g.target_is(D::DuckDB) && source_rounds_up) || (g.source_is(D::DuckDB) && g.target_in(kPercentRoundsUp))))
    return report_unsupported(g, "Target dialect rounds a percentage row limit otherwise than the source");
  return {};
}

namespace {

// A name the target reads as a keyword (a column named IN) opens no count.
bool named_by_keyword(const Generator& g, const ast::Identifier& name) {
  if (name.quoted) return false;
  const auto config = target_tokenizer(g);
  return config->keywords.find_word(name.name).has_value();
}

// FETCH reads its count as a single term: a count that is more is written in parentheses.
bool reads_as_fetch_count(const Generator& g, const Expression& e) {
  switch (e.kind()) {
    case Kind::Column: {
      const auto& c = e.as<ast::Column>();
      return !named_by_keyword(g, c.table ? *c.table : c.name);
    }
    case Kind::Identifier: return !named_by_keyword(g, e.as<ast::Identifier>());
    // A text is no count Oracle's FETCH reads bare (TOP ' ' from Spark).
    case Kind::Literal: return !is_string_literal(e);
    case Kind::Var: case Kind::Parameter:
    case Kind::Placeholder: case Kind::Paren: case Kind::Subquery: case Kind::Function: case Kind::Null:
      return true;
    default:
      return g.cfg().fold_constant_row_counts && constant_row_count(e).has_value();
  }
}

Status write_fetch_count_of(Generator& g, const Expression& count) {
  if (reads_as_fetch_count(g, count)) return generate_limit_count(g, count);
  return write_parenthesized(g, &count);
}

Status write_fetch_first(Generator& g, const Expression& count, bool percent, bool with_ties,
                         const std::vector<std::string>& comments, std::string_view held) {
  g.write_keyword("FETCH FIRST");
  g.write_space();
  if (auto s = write_fetch_count_of(g, count); !s) return s;
  // After the count, where FETCH's comments are read back.
  write_trailing_comments(g, comments);
  g.write(held);
  g.fetch_words_at = g.output.size();
  if (percent) g.write_space_keyword("PERCENT");
  g.write_space();
  g.write_keyword(with_ties ? "ROWS WITH TIES" : "ROWS ONLY");
  g.fetch_words_end = g.output.size();
  return {};
}

}  // namespace

Status generate_fetch_first(Generator& g, const Expression& count, bool percent, bool with_ties,
                            const std::vector<std::string>& comments) {
  return write_fetch_first(g, count, percent, with_ties, comments, {});
}

namespace {

Status generate_fetch_count(Generator& g, const ast::Fetch& f) {
  if (!f.count) {
    g.write('1');
    return {};
  }
  return generate_limit_count(g, *f.count);
}

}  // namespace

bool fetch_style(const Generator& g) {
  return g.cfg().limit_style == LimitStyle::Fetch && !g.target_in(kTsqlFamily);
}

namespace {

// A LIMIT's count; ALL or NULL as the target says no limit.
Status write_limit_count(Generator& g, const Expression& count) {
  const auto unlimited = unlimited_count(g);
  if (!unlimited || !is_limit_all(count)) return generate_limit_count(g, count);
  g.write(*unlimited);
  write_comments_held_by(g, count);
  return {};
}

// LIMIT n [PERCENT] and the comments the clause keeps.
Status write_limit_count_clause(Generator& g, const ast::Limit& l) {
  g.write_keyword("LIMIT");
  g.write_space();
  if (l.this_)
    if (auto s = write_limit_count(g, *l.this_); !s) return s;
  if (l.percent) g.write_space_keyword("PERCENT");
  write_trailing_comments(g, l.comments);
  return {};
}

}  // namespace

Status generate_limit(Generator& g, const ast::Limit& l) {
  if (auto s = note_percent_limit_unsupported(g, l.percent, l.this_); !s) return s;
  if (fetch_style(g)) {
    if (l.this_ && is_limit_all(*l.this_)) {
      write_comments_of_dropped_limit(g, l);
      return {};
    }
    if (l.this_)
      if (auto s = generate_fetch_first(g, *l.this_, l.percent, false, l.comments); !s) return s;
    return {};
  }
  return write_limit_count_clause(g, l);
}

namespace {

bool written_as_limit(const Generator& g, bool percent, bool with_ties) {
  if (with_ties) return false;
  return percent ? g.target_is(D::DuckDB) : g.target_in(kLimitForFetch);
}

// The notes of a FETCH the target cannot limit by.
Status check_fetch(Generator& g, bool percent, bool with_ties, const ExprPtr& count) {
  if (auto s = note_percent_limit_unsupported(g, percent, count); !s) return s;
  if (with_ties && g.target_in(trelvane::kNoFetchWithTies.bits()))
    return report_unsupported(g, "Target dialect does not support FETCH WITH TIES");
  return {};
}

}  // namespace

namespace {

// `held`: comments written before the clause that a read gives its count, written after it.
Status write_fetch(Generator& g, const ast::Fetch& f, std::string_view held) {
  if (auto s = check_fetch(g, f.percent, f.with_ties, f.count); !s) return s;
  if (written_as_limit(g, f.percent, f.with_ties)) {
    g.write_keyword("LIMIT");
    g.write_space();
    if (auto s = generate_fetch_count(g, f); !s) return s;
    if (f.percent) g.write_space_keyword("PERCENT");
    write_trailing_comments(g, f.comments);
    g.write(held);
    return {};
  }
  g.write_keyword("FETCH");
  if (!f.direction.empty()) {
    // Only these read back after FETCH.
    if (!ascii_iequals(f.direction, "FIRST") && !ascii_iequals(f.direction, "NEXT"))
      return std::unexpected(SqlError::generate("a FETCH direction other than FIRST or NEXT cannot be written"));
    g.write_space();
    if (auto s = write_stored_keyword(g, f.direction, "fetch direction"); !s) return s;
  }
  if (f.count) {
    g.write_space();
    if (auto s = generate_child(g, *f.count); !s) return s;
  } else if (g.target_in(kTsqlFamily)) {
    g.write(" 1");
  }
  g.write(held);
  // With a count written, the comments after the words read back as the count's: they go
  // before the words. Without one the clause keeps them, after its words.
  const bool count_written = f.count || g.target_in(kTsqlFamily);
  if (count_written) write_trailing_comments(g, f.comments);
  const std::size_t words_at = g.output.size();
  if (f.percent) g.write_space_keyword("PERCENT");
  if (f.rows) {
    g.write_space_keyword("ROWS");
    g.write_space_keyword(f.with_ties ? "WITH TIES" : "ONLY");
  } else {
    g.write_space_keyword(f.with_ties ? "WITH TIES" : "ROWS ONLY");
  }
  if (count_written) {
    g.fetch_words_at = words_at;
    g.fetch_words_end = g.output.size();
  } else {
    write_trailing_comments(g, f.comments);
  }
  return {};
}

}  // namespace

Status generate_fetch(Generator& g, const ast::Fetch& f) { return write_fetch(g, f, {}); }

Status generate_offset(Generator& g, const ast::Offset& o) {
  g.write_keyword("OFFSET");
  g.write_space();
  if (o.this_)
    if (auto s = generate_child(g, *o.this_); !s) return s;
  if (o.rows == true && g.target_in(dialects({D::TSQL, D::Oracle}))) g.write_space_keyword("ROWS");
  return {};
}

Status generate_offset_rows(Generator& g, const Expression* e, bool rows) {
  if (!e) return {};
  if (g.pretty()) g.write_newline();
  else g.write_space();
  g.write_keyword("OFFSET");
  g.write_space();
  if (auto s = generate_limit_count(g, *e); !s) return s;
  if (rows) g.write_space_keyword("ROWS");
  return {};
}

Status generate_limit_options(Generator& g, const ast::LimitOptions& o) {
  if (o.percent) g.write_space_keyword("PERCENT");
  if (o.rows) {
    g.write_space_keyword("ROWS");
    if (!o.with_ties) {
      g.write_space_keyword("ONLY");
      return {};
    }
  }
  if (o.with_ties) g.write_space_keyword("WITH TIES");
  return {};
}

// ---- The row-limit parts of SELECT ----

RowLimitPlan plan_row_limits(const Generator& g, const ast::Select& s) {
  RowLimitPlan p;
  const bool tsql = g.target_in(kTsqlFamily);
  // Teradata limits rows by TOP alone.
  const bool teradata = g.target_is(D::Teradata);
  p.fetch_to_top = (tsql || teradata) && !s.offset && s.fetch && (teradata || s.fetch->percent || s.fetch->with_ties);
  p.limit_to_top = (tsql || teradata) && s.limit && !s.top && !s.offset && !(s.limit->this_ && is_limit_all(*s.limit->this_));
  const bool top_beyond_limit = !g.target_in(kTopTargets) && s.top && (s.top->percent || s.top->with_ties) &&
                                !s.limit && g.cfg().limit_style != LimitStyle::Fetch;
  // A dialect of its own gets the FETCH it runs; the generic one keeps the TOP it reads.
  p.top_as_fetch = top_beyond_limit && !g.target_generic() && !s.fetch && s.top->this_;
  p.top_elsewhere = top_beyond_limit && !p.top_as_fetch;
  p.fetch_style = fetch_style(g) && !s.fetch;
  // ClickHouse writes the FETCH of LIMIT n BY x LIMIT m after the BY list itself.
  const bool clickhouse_limit_by = g.target_is(D::ClickHouse) && s.limit_by && !s.limit_by->empty();
  p.fetch_as_limit = s.fetch && !s.fetch->with_ties && s.offset && !clickhouse_limit_by &&
                     (s.fetch->percent ? g.target_is(D::DuckDB) : g.target_in(kLimitForFetch));
  return p;
}

Status check_row_limits(Generator& g, const ast::Select& s) {
  const bool tsql = g.target_in(kTsqlFamily);
  if (g.target_is(D::Teradata) && s.offset)
    if (auto r = report_unsupported(g, "a row offset (OFFSET) is not supported in teradata"); !r) return r;
  if (tsql && !s.offset && s.fetch && s.fetch->with_ties && !s.order_by)
    if (auto r = report_unsupported(g, "T-SQL TOP WITH TIES requires ORDER BY"); !r) return r;
  if (s.limit)
    if (auto r = note_percent_limit_unsupported(g, s.limit->percent, s.limit->this_); !r) return r;
  if (tsql && s.offset && ((s.limit && s.limit->percent) || (s.fetch && (s.fetch->percent || s.fetch->with_ties))))
    if (auto r = report_unsupported(g, "T-SQL OFFSET/FETCH cannot preserve PERCENT or WITH TIES"); !r) return r;
  return {};
}

Status write_top_position(Generator& g, const ast::Select& s, const RowLimitPlan& p) {
  if (!g.target_in(kTopTargets) && !p.top_elsewhere) return {};
  if (s.top) {
    const ast::Top& top = *s.top;
    g.write_space_keyword("TOP");
    const bool own_parens = top.this_ && (top.this_->kind() == Kind::Subquery || top.this_->kind() == Kind::Paren);
    if (top.parenthesized && !own_parens) {
      g.write(" (");
      if (top.this_)
        if (auto r = generate_child(g, *top.this_); !r) return r;
      g.write(')');
    } else {
      g.write_space();
      if (top.this_)
        if (auto r = generate_child(g, *top.this_); !r) return r;
    }
    if (top.percent) g.write_space_keyword("PERCENT");
    if (top.with_ties) g.write_space_keyword("WITH TIES");
  } else if (p.fetch_to_top) {
    // The reader gives the comments after TOP's parentheses to the count inside them; Teradata
    // reads a count without them.
    const bool bare = g.target_is(D::Teradata);
    g.write_keyword(bare ? " TOP " : " TOP (");
    if (auto r = generate_fetch_count(g, *s.fetch); !r) return r;
    write_trailing_comments(g, s.fetch->comments);
    if (!bare) g.write(')');
    if (s.fetch->percent) g.write_space_keyword("PERCENT");
    if (s.fetch->with_ties) g.write_space_keyword("WITH TIES");
  } else if (p.limit_to_top) {
    g.write_space_keyword("TOP");
    const Expression* count = s.limit->this_.get();
    // The reader gives the comments after the count, or after its parentheses, to the count.
    const bool bare = count && is_number_literal(*count);
    g.write(bare ? " " : " (");
    if (count)
      if (auto r = generate_child(g, *count); !r) return r;
    write_trailing_comments(g, s.limit->comments);
    if (!bare) g.write(')');
    if (s.limit->percent) g.write_space_keyword("PERCENT");
  }
  return {};
}

Status write_replacement_order_by(Generator& g, const ast::Select& s, const RowLimitPlan& p) {
  // T-SQL has no OFFSET/FETCH without ORDER BY. A query with its own OFFSET gets only the
  // ORDER BY, so that one OFFSET is written.
  if (!g.target_in(kTsqlFamily) || !(s.offset || (s.fetch && !p.fetch_to_top))) return {};
  // Written as the clause it reads back as, laid out as that one in pretty text.
  if (auto r = generate_sort_clause(g, "ORDER BY", order_by_select_null().expressions); !r) return r;
  if (!s.offset) {
    g.write_separator();
    g.write_keyword("OFFSET 0 ROWS");
  }
  return {};
}

namespace {

// The comments that end the text so far, cut from it: the reader gives the comments right
// before LIMIT to its count, so a LIMIT written for a TOP or a FETCH writes them after its count,
// where they read back. A comment's text never holds "/*" (see write_comment).
std::string cut_trailing_comments(Generator& g) {
  std::size_t cut = g.output.size();
  for (;;) {
    const std::string_view head(g.output.data(), cut);
    if (!head.ends_with("*/")) break;
    const std::size_t open = head.rfind("/*");
    if (open == std::string_view::npos || open == 0 || head[open - 1] != ' ') break;
    cut = open - 1;
  }
  std::string held = g.output.substr(cut);
  g.output.resize(cut);
  return held;
}

Status write_limit_clause(Generator& g, const ast::Limit& l) {
  // A rewrite may leave comments on the node written last before it.
  const std::string held = cut_trailing_comments(g);
  g.write_separator();
  if (auto r = write_limit_count_clause(g, l); !r) return r;
  g.write(held);
  return {};
}

}  // namespace

Status write_row_limit_tail(Generator& g, const ast::Select& s, const RowLimitPlan& p) {
  const bool tsql = g.target_in(kTsqlFamily);
  if (g.target_in(kOffsetFirst) && s.offset && g.cfg().limit_style != LimitStyle::Fetch) {
    g.write_separator();
    g.write_keyword("OFFSET");
    g.write_space();
    if (s.offset->this_)
      if (auto r = generate_limit_count(g, *s.offset->this_); !r) return r;
    if (s.offset->rows == true) g.write_space_keyword("ROWS");
    return s.limit ? write_limit_clause(g, *s.limit) : Status{};
  }
  if (s.limit && !p.fetch_style && !tsql && !p.limit_to_top) {
    if (auto r = write_limit_clause(g, *s.limit); !r) return r;
  } else if (tsql && s.limit && !s.offset && s.limit->this_ && is_limit_all(*s.limit->this_)) {
    write_comments_of_dropped_limit(g, *s.limit);
  }
  if (s.vertica && s.vertica->limit_over) {
    g.write(" OVER (");
    if (auto r = generate_partition_order(g, *s.vertica->limit_over); !r) return r;
    g.write(')');
  }
  if (!s.limit && !p.fetch_style && !g.target_in(kTopTargets) && s.top && !s.top->percent && !s.top->with_ties) {
    const std::string held = cut_trailing_comments(g);
    g.write_separator();
    g.write_keyword("LIMIT");
    g.write_space();
    // Written as a LIMIT count is, which is what it reads back as (TOP 09 as LIMIT 9).
    if (s.top->this_)
      if (auto r = generate_limit_count(g, *s.top->this_); !r) return r;
    g.write(held);
  }
  if (p.fetch_as_limit) {
    const std::string held = cut_trailing_comments(g);
    g.write_separator();
    g.write_keyword("LIMIT");
    g.write_space();
    if (auto r = generate_fetch_count(g, *s.fetch); !r) return r;
    if (s.fetch->percent) g.write_space_keyword("PERCENT");
    write_trailing_comments(g, s.fetch->comments);
    g.write(held);
  }
  if (s.offset && !s.limit && !s.fetch && !p.fetch_as_limit && !p.fetch_style)
    if (const auto unlimited = unlimited_count(g)) {
      g.write_separator();
      write_unlimited_limit(g, *unlimited);
    }
  if (s.offset) {
    g.write_separator();
    g.write_keyword("OFFSET");
    g.write_space();
    if (s.offset->this_)
      if (auto r = generate_limit_count(g, *s.offset->this_); !r) return r;
    if (tsql) {
      g.write_space_keyword("ROWS");
      if (s.limit && !(s.limit->this_ && is_limit_all(*s.limit->this_))) {
        g.write_separator();  // laid out as the FETCH clause it reads back as
        g.write_keyword("FETCH NEXT");
        g.write_space();
        if (s.limit->this_)
          if (auto r = write_fetch_count_of(g, *s.limit->this_); !r) return r;
        write_trailing_comments(g, s.limit->comments);
        if (s.limit->percent) g.write_space_keyword("PERCENT");
        g.write_space_keyword("ROWS ONLY");
      } else if (s.limit) {
        write_comments_of_dropped_limit(g, *s.limit);
      }
    } else if (s.offset->rows == true || g.cfg().limit_style == LimitStyle::Fetch) {
      g.write_space_keyword("ROWS");
    }
  }
  if (p.fetch_style) {
    if (s.limit && !(s.limit->this_ && is_limit_all(*s.limit->this_))) {
      const std::string held = cut_trailing_comments(g);
      g.write_separator();
      if (s.limit->this_)
        if (auto r = write_fetch_first(g, *s.limit->this_, s.limit->percent, false, s.limit->comments, held); !r)
          return r;
    } else if (s.limit) {
      write_comments_of_dropped_limit(g, *s.limit);
    } else if (s.top && !g.target_in(kTopTargets) && s.top->this_) {
      const std::string held = cut_trailing_comments(g);
      g.write_separator();
      if (auto r = write_fetch_first(g, *s.top->this_, s.top->percent, s.top->with_ties, {}, held); !r) return r;
    }
  }
  return {};
}

namespace {

// TOP n PERCENT or WITH TIES for a target without TOP: the FETCH it runs, or DuckDB's LIMIT n PERCENT.
Status write_top_as_fetch(Generator& g, const ast::Top& top, std::string_view held) {
  if (auto s = check_fetch(g, top.percent, top.with_ties, top.this_); !s) return s;
  if (written_as_limit(g, top.percent, top.with_ties)) {
    g.write_keyword("LIMIT");
    g.write_space();
    if (auto s = generate_limit_count(g, *top.this_); !s) return s;
    g.write_space_keyword("PERCENT");
    g.write(held);
    return {};
  }
  return write_fetch_first(g, *top.this_, top.percent, top.with_ties, {}, held);
}

}  // namespace

Status write_fetch_position(Generator& g, const ast::Select& s, const RowLimitPlan& p) {
  if (p.top_as_fetch) {
    const std::string held = cut_trailing_comments(g);
    g.write_separator();
    return write_top_as_fetch(g, *s.top, held);
  }
  if (!s.fetch || p.fetch_to_top || p.fetch_as_limit) return {};
  const std::string held = cut_trailing_comments(g);
  g.write_separator();
  if (g.target_in(kTsqlFamily) && !s.offset && s.order_by) {
    g.write_keyword("OFFSET 0 ROWS");
    g.write_separator();  // laid out as the OFFSET clause it reads back as
  }
  return write_fetch(g, *s.fetch, held);
}

Status generate_subquery_modifiers(Generator& g, const ast::Subquery& s) {
  if (s.limit)
    if (auto r = note_percent_limit_unsupported(g, s.limit->percent, s.limit->this_); !r) return r;
  const bool fetch = fetch_style(g);
  if (s.limit && !fetch) {
    g.write_space_keyword("LIMIT");
    g.write_space();
    if (s.limit->this_)
      if (auto r = generate_child(g, *s.limit->this_); !r) return r;
    if (s.limit->percent) g.write_space_keyword("PERCENT");
    write_trailing_comments(g, s.limit->comments);
  }
  if (s.offset) {
    g.write_space_keyword("OFFSET");
    g.write_space();
    if (s.offset->this_)
      if (auto r = generate_child(g, *s.offset->this_); !r) return r;
    if (fetch) g.write_space_keyword("ROWS");
  }
  if (fetch && s.limit && s.limit->this_ && !is_limit_all(*s.limit->this_)) {
    g.write_space();
    if (auto r = generate_fetch_first(g, *s.limit->this_, s.limit->percent, false, s.limit->comments); !r) return r;
  }
  return {};
}

Status generate_set_operation_tail(Generator& g, const Expression* limit, const Expression* offset) {
  const bool fetch = fetch_style(g);
  // Which clause comes first, and whether OFFSET carries ROWS, follows the row limit's form.
  bool offset_first;
  if (limit && limit->kind() == Kind::Fetch) {
    const auto& f = limit->as<ast::Fetch>();
    const bool limit_form = !f.with_ties && (f.percent ? g.target_is(D::DuckDB) : g.target_in(kLimitForFetch));
    offset_first = !limit_form;
  } else {
    offset_first = fetch || g.target_in(dialects({D::Trino, D::Presto}));
  }
  const bool rows = limit && limit->kind() == Kind::Fetch ? offset_first : fetch;
  const Expression* offset_count = offset;
  if (offset && offset->kind() == Kind::Offset) offset_count = offset->as<ast::Offset>().this_.get();
  if (offset_first)
    if (auto r = generate_offset_rows(g, offset_count, rows); !r) return r;
  if (const auto unlimited = unlimited_count(g); unlimited && offset && !limit && !fetch) {
    g.write_break();
    write_unlimited_limit(g, *unlimited);
  }
  if (limit) {
    const Expression* count = limit->kind() == Kind::Limit ? limit->as<ast::Limit>().this_.get() : limit;
    const bool dropped = fetch && limit->kind() != Kind::Fetch && count && is_limit_all(*count);
    if (dropped) {
      write_comments_held_by(g, *limit);
    } else {
      g.write_break();
      if (limit->kind() == Kind::Limit) {
        if (auto r = generate_limit(g, limit->as<ast::Limit>()); !r) return r;
      } else if (limit->kind() == Kind::Fetch) {
        if (auto r = generate_fetch(g, limit->as<ast::Fetch>()); !r) return r;
      } else if (fetch) {
        if (auto r = generate_fetch_first(g, *limit, false, false); !r) return r;
      } else {
        g.write_keyword("LIMIT");
        g.write_space();
        if (auto r = write_limit_count(g, *limit); !r) return r;
      }
    }
  }
  if (!offset_first)
    if (auto r = generate_offset_rows(g, offset_count, rows); !r) return r;
  return {};
}

}  // namespace trelvane::gen
