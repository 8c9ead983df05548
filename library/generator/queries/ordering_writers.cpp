// Sort keys (with T-SQL NULL-ordering emulation), window specifications and frames, and the
// small clause kinds of hierarchical queries, locking and fills.
#include <optional>
#include <string>
#include <utility>

#include "core/dialect_families.h"
#include "core/kind_set.h"
#include "core/node_shapes.h"
#include "generator/queries/query_parts.h"
#include "generator/queries/query_rewrites.h"
#include "generator/core/text_util.h"
#include "generator/core/stored_text.h"
#include "generator/core/call_writer.h"
#include "generator/core/writers.h"

namespace trelvane::gen {

using D = DialectType;

namespace {

// Whether a NULLS clause only restates the target's default placement.
bool null_placement_is_default(const Generator& g, bool desc, bool nulls_first) {
  // These targets put NULLs last in both directions, so NULLS LAST is the redundant form whatever
  // desc says.
  if (g.target_in(dialects({D::Trino, D::Presto, D::ClickHouse, D::Athena, D::Drill, D::Dremio, D::Exasol})))
    return !nulls_first;
  // These targets treat NULL as larger than other values: last when ascending, first when
  // descending. DESC NULLS FIRST (true, true) and ASC NULLS LAST (false, false) therefore restate
  // the default.
  if (g.target_in(dialects({D::PostgreSQL, D::Redshift, D::Oracle}))) return desc == nulls_first;
  // For other targets no default is assumed, and the clause is written out.
  return false;
}

// Both conditions count: a configuration that supports null ordering turns the emulation off even
// for a target in the emulated set.
bool emulates_null_ordering(const Generator& g) {
  return !g.cfg().supports_null_ordering && g.target_in(kNullOrderingEmulated);
}

// Each emulated key is written twice, so keys emulated inside one another double the text at
// every level: past this many the placement is refused.
constexpr std::uint32_t kMaxNestedNullOrderingEmulations = 4;

// Counts the emulated keys being written at the moment. The destructor lowers the count on the
// error returns as well, so a failed key cannot leave it raised. Copying is deleted because a copy
// would lower it twice for one increment.
struct EmulationOpen {
  explicit EmulationOpen(Generator& g) : g(g) { ++g.null_ordering_emulations_open; }
  ~EmulationOpen() { --g.null_ordering_emulations_open; }
  EmulationOpen(const EmulationOpen&) = delete;
  EmulationOpen& operator=(const EmulationOpen&) = delete;
  Generator& g;
};

// Requires nulls_first to be set, as it is dereferenced without a test.
std::string null_placement_text(const ast::Ordered& o) { return *o.nulls_first ? "NULLS FIRST" : "NULLS LAST"; }

// nulls_moot: the key's NULL placement cannot change the result, so none is written.
// on_lines: the key stands on a line of its own, as the CASE key written before it does.
Status write_ordered(Generator& g, const ast::Ordered& o, bool nulls_moot, bool on_lines = false) {
  // True also for a placement that is the target's natural one, such as ASC NULLS FIRST. Then no
  // CASE key is added, and the NULLS clause is just left out further down.
  const bool emulated = o.nulls_first && emulates_null_ordering(g) && !nulls_moot;
  // Declared at function level so that it stays open past the CASE key and covers the second
  // writing of the key below. Inside the branch it would miss keys nested in that second copy.
  std::optional<EmulationOpen> open;
  if (emulated && needs_null_ordering_emulation(o)) {
    // A CASE over a position would test the constant itself, not the column it points to.
    // prepare_tsql_order_by swaps positions for expressions where it can; one that still arrives
    // here is reported, and if the report lets generation go on, the key is written without its
    // placement.
    if (position_number(*o.this_)) {
      const std::string message =
          "'" + null_placement_text(o) + "' translation not supported with positional ordering";
      if (auto s = report_unsupported(g, message); !s) return s;
    } else if (g.null_ordering_emulations_open >= kMaxNestedNullOrderingEmulations) {
      // With four levels open, the innermost key already stands in the text 2 * 2 * 2 * 2 = 16
      // times. A fifth level is reported and, if that is allowed, written plainly.
      const std::string message = "'" + null_placement_text(o) + "' translation nested more than " +
                                  std::to_string(kMaxNestedNullOrderingEmulations) + " sort keys deep";
      if (auto s = report_unsupported(g, message); !s) return s;
    } else {
      open.emplace(g);
      // T-SQL and MySQL sort NULLs first ascending; a leading CASE key moves them.
      g.write_keyword("CASE WHEN");
      g.write_space();
      // The key is written twice, so its comments are muted in the CASE copy and appear once, in
      // the key proper. The old value is put back before the result is checked, which restores it
      // on failure too, and an outer mute stays in force.
      const bool muted = std::exchange(g.comments_muted, true);
      // A predicate key keeps its parentheses: NOT a IN (1, 2) IS NULL reads as NOT (... IS NULL).
      auto written = binds_like_a_comparison(*o.this_) ? write_parenthesized(g, o.this_.get()) : generate_child(g, *o.this_);
      g.comments_muted = muted;
      if (!written) return written;
      g.write_keyword(" IS NULL THEN 1 ELSE 0 END");
      // NULL rows get 1 and the others 0. For a NULLS LAST, ascending order over "CASE WHEN a IS
      // NULL THEN 1 ELSE 0 END, a" puts the NULLs at the end; for a DESC NULLS FIRST, the CASE key
      // takes DESC so that the 1s come first.
      if (*o.nulls_first) g.write_space_keyword("DESC");
      if (on_lines) {
        g.write(',');
        g.write_newline();
        g.write_indent();
      } else {
        g.write(", ");
      }
    }
  }
  if (o.this_) {
    // ORDER BY ALL is parsed as a bare variable named all, in either case. Targets outside this
    // list would read it as a column name, so it is an error there.
    if (o.this_->kind() == Kind::Var && ascii_iequals(o.this_->as<ast::Var>().this_, "all")) {
      if (!g.target_in(dialects({D::Snowflake, D::DuckDB, D::Spark, D::ClickHouse, D::Databricks})))
        return std::unexpected(unsupported_in_target(g, "ORDER BY ALL must be expanded before generation"));
      g.write_keyword("ALL");
    } else if (auto s = generate_child(g, *o.this_); !s) {
      return s;
    }
  }
  // An ASC is written only if the key carries it explicitly; a plain ascending key stays bare.
  if (o.desc) g.write_space_keyword("DESC");
  else if (o.explicit_asc) g.write_space_keyword("ASC");
  const bool placed = o.nulls_first && !emulated && !nulls_moot;
  // A placement that restates the default is dropped to keep the text short, unless
  // keep_null_ordering asks for it.
  if (placed && (g.keep_null_ordering || !null_placement_is_default(g, o.desc, *o.nulls_first))) {
    g.write_space_keyword("NULLS");
    g.write_space_keyword(*o.nulls_first ? "FIRST" : "LAST");
  }
  if (o.with_fill) {
    g.write_space();
    if (auto s = generate_with_fill(g, *o.with_fill); !s) return s;
  }
  // NULLS AUTO is refused next to an explicit placement and for targets other than Vertica. This
  // is a plain error, not a report that generation may go past.
  if (o.nulls_auto) {
    if (o.nulls_first || !g.target_is(D::Vertica))
      return std::unexpected(unsupported_in_target(g, "Vertica NULLS AUTO"));
    g.write(" NULLS AUTO");
  }
  return {};
}

}  // namespace

Status generate_ordered(Generator& g, const ast::Ordered& o) { return write_ordered(g, o, false); }

// For callers that give a key its own line: an emulated key then takes two lines, the CASE key
// above and the key itself below at the current indent.
Status generate_ordered_on_line(Generator& g, const ast::Ordered& o) { return write_ordered(g, o, false, true); }

// One item may give two keys: a NULLS LAST, b becomes a CASE key, a and b on an emulating target.
// The number of keys in the text can thus exceed items.size().
Status generate_ordered_list(Generator& g, const std::vector<ast::Ordered>& items) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) g.write(", ");
    if (auto s = generate_ordered(g, items[i]); !s) return s;
  }
  return {};
}

namespace {

// The lowercase setting wins over a stored spelling, and a stored spelling wins over the
// generator's keyword case. The stored text is dereferenced only after is_kept_spelling_of has
// accepted it for this word.
void write_frame_word(Generator& g, std::string_view word, const ast::OptionalBox<std::string>& stored) {
  if (g.cfg().lowercase_frame_units) g.write_lowered(word);
  else if (is_kept_spelling_of(stored, word)) g.write(*stored);
  else g.write_keyword(word);
}

// side is the stored spelling of PRECEDING or FOLLOWING for this bound. It has no effect on
// CURRENT ROW, on UNBOUNDED or on a plain value.
Status write_frame_bound(Generator& g, const ast::WindowFrameBound& b, const ast::OptionalBox<std::string>& side) {
  using B = ast::WindowFrameBound;
  return std::visit(
      [&]<class V>(const V& v) -> Status {
        if constexpr (std::is_same_v<V, B::CurrentRow>) {
          g.write_keyword("CURRENT ROW");
        } else if constexpr (std::is_same_v<V, B::UnboundedPreceding> || std::is_same_v<V, B::UnboundedFollowing>) {
          g.write_keyword("UNBOUNDED");
          g.write_space();
          write_frame_word(g, std::is_same_v<V, B::UnboundedPreceding> ? "PRECEDING" : "FOLLOWING", side);
        } else if constexpr (std::is_same_v<V, B::Preceding> || std::is_same_v<V, B::Following>) {
          if (v.value)
            if (auto s = generate_child(g, *v.value); !s) return s;
          g.write_space();
          write_frame_word(g, std::is_same_v<V, B::Preceding> ? "PRECEDING" : "FOLLOWING", side);
        } else if constexpr (std::is_same_v<V, B::BarePreceding> || std::is_same_v<V, B::BareFollowing>) {
          write_frame_word(g, std::is_same_v<V, B::BarePreceding> ? "PRECEDING" : "FOLLOWING", side);
        } else {
          // Makes the build fail when the variant gains an alternative that no branch above
          // handles, where it would otherwise be taken for a value.
          static_assert(std::is_same_v<V, B::Value>);
          if (v.value) return generate_child(g, *v.value);
        }
        return {};
      },
      b.v);
}

}  // namespace

Status generate_window_frame(Generator& g, const ast::WindowFrame& f) {
  using B = ast::WindowFrameBound;
  // Indexed by the numeric value of f.kind, so the words must stay in the order of its
  // enumerators. The exclusion table further down depends on its enum in the same way.
  static constexpr std::string_view kUnits[] = {"ROWS", "RANGE", "GROUPS"};
  const std::string_view unit = kUnits[static_cast<std::size_t>(f.kind)];
  if (g.cfg().lowercase_frame_units) g.write_lowered(unit);
  else if (is_kept_spelling_of(f.kind_text, unit)) g.write(*f.kind_text);
  else g.write_keyword(unit);
  g.write_space();
  // Start bounds that can be spelled out as a range when the configuration asks for BETWEEN.
  // CURRENT ROW, the bare forms and plain values are not among them and keep the short form.
  const bool expandable = std::holds_alternative<B::UnboundedPreceding>(f.start.v) ||
                          std::holds_alternative<B::UnboundedFollowing>(f.start.v) ||
                          std::holds_alternative<B::Preceding>(f.start.v) ||
                          std::holds_alternative<B::Following>(f.start.v);
  // ROWS 2 PRECEDING has no end, so with frame_between_always it becomes ROWS BETWEEN 2 PRECEDING
  // AND CURRENT ROW, which is what the short form means. A frame with an end takes this branch
  // whatever the setting.
  if (f.end || (g.cfg().frame_between_always && expandable)) {
    g.write_keyword("BETWEEN");
    g.write_space();
    if (auto s = write_frame_bound(g, f.start, f.start_side_text); !s) return s;
    g.write_space_keyword("AND");
    g.write_space();
    if (f.end) {
      if (auto s = write_frame_bound(g, *f.end, f.end_side_text); !s) return s;
    } else {
      g.write_keyword("CURRENT ROW");
    }
  } else if (auto s = write_frame_bound(g, f.start, f.start_side_text); !s) {
    return s;
  }
  // EXCLUDE NO OTHERS is the default a target without the clause reads.
  const bool default_exclusion = f.exclude == ast::WindowFrameExclude::NoOthers && g.has_target() &&
                                 kWithoutFrameExclusion.contains(*g.cfg().target_dialect);
  // The other three exclusions change which rows the frame holds, so they are written for every
  // target. NO OTHERS is also kept when no target is set.
  if (f.exclude && !default_exclusion) {
    static constexpr std::string_view kExclude[] = {"CURRENT ROW", "GROUP", "TIES", "NO OTHERS"};
    g.write_space_keyword("EXCLUDE");
    g.write_space_keyword(kExclude[static_cast<std::size_t>(*f.exclude)]);
  }
  return {};
}

Status generate_window_spec(Generator& g, const ast::WindowSpec& w) {
  bool first = true;
  // Called before a clause is written: it puts a space in front of all but the first one present,
  // so an absent clause leaves no stray space.
  auto part = [&] {
    if (!first) g.write_space();
    first = false;
  };
  if (!w.partition_by.empty()) {
    part();
    g.write_keyword("PARTITION BY");
    g.write_space();
    if (auto s = generate_list(g, w.partition_by); !s) return s;
  }
  if (!w.order_by.empty()) {
    part();
    g.write_keyword("ORDER BY");
    g.write_space();
    if (auto s = generate_ordered_list(g, w.order_by); !s) return s;
  }
  if (w.frame) {
    part();
    // The frame is the last part SQL allows here, so its status can be returned directly.
    return generate_window_frame(g, *w.frame);
  }
  return {};
}

// Writes what stands between the parentheses of a window and leaves the parentheses to
// generate_over and generate_named_windows. A window name comes first because it is the base that
// the clauses after it extend, as in (w ORDER BY a).
Status generate_partition_order(Generator& g, const ast::Over& over) {
  bool first = true;
  auto part = [&] {
    if (!first) g.write_space();
    first = false;
  };
  if (over.window_name) {
    part();
    if (auto s = generate_identifier(g, *over.window_name); !s) return s;
  }
  if (!over.partition_by.empty()) {
    part();
    // Vertica's PARTITION BEST: the item itself writes BEST.
    const ExprPtr& only = over.partition_by.front();
    // Holds for a single non-null item of that Vertica form. The null test precedes kind(), since
    // a list may contain an empty pointer.
    const bool best = over.partition_by.size() == 1 && only && only->kind() == Kind::Vertica &&
                      std::holds_alternative<ast::VerticaExpression::PartitionBest>(only->as<ast::VerticaExpression>().v);
    g.write_keyword(best ? "PARTITION" : "PARTITION BY");
    g.write_space();
    if (auto s = generate_list(g, over.partition_by); !s) return s;
  }
  if (!over.order_by.empty()) {
    part();
    g.write_keyword("ORDER BY");
    g.write_space();
    if (auto s = generate_ordered_list(g, over.order_by); !s) return s;
  }
  if (over.frame) {
    part();
    return generate_window_frame(g, *over.frame);
  }
  return {};
}

Status generate_over(Generator& g, const ast::Over& over) {
  g.write_keyword("OVER");
  g.write_space();
  // A bare window name needs no parentheses: OVER w.
  if (over.window_name && over.partition_by.empty() && over.order_by.empty() && !over.frame) {
    return generate_identifier(g, *over.window_name);
  }
  g.write('(');
  if (auto s = generate_partition_order(g, over); !s) return s;
  g.write(')');
  return {};
}

namespace {

// T-SQL's ranking and offset functions take a window of some order: one of none reads the rows
// as they come, as an order by (SELECT NULL) does, all of them peers.
constexpr KindSet kOrderedWindowCalls{Kind::RowNumber, Kind::Rank,     Kind::DenseRank, Kind::NTile, Kind::Ntile,
                                      Kind::PercentRank, Kind::CumeDist, Kind::Lag,       Kind::Lead};

// A window name rules the rewrite out, since the named window may bring its own order. A frame
// rules it out as well, and so does a call outside the ordered set, such as SUM.
bool orders_by_null(const Generator& g, const ast::WindowFunction& w) {
  const ast::Over& o = w.over;
  return g.target_in(dialects({D::TSQL, D::Fabric})) && w.this_ && kOrderedWindowCalls.contains(w.this_->kind()) &&
         !o.window_name && o.order_by.empty() && !o.frame;
}

// ROW_NUMBER() with PARTITION BY a becomes OVER (PARTITION BY a ORDER BY (SELECT NULL)). The
// subquery is needed because T-SQL does not accept a bare constant as a window's sort key.
Status write_over_null_order(Generator& g, const ast::Over& over) {
  g.write_keyword("OVER");
  g.write(" (");
  if (!over.partition_by.empty()) {
    g.write_keyword("PARTITION BY");
    g.write_space();
    if (auto s = generate_list(g, over.partition_by); !s) return s;
    g.write_space();
  }
  g.write_keyword("ORDER BY");
  g.write(" (");
  g.write_keyword("SELECT NULL");
  // Closes the subquery and then the window.
  g.write("))");
  return {};
}

}  // namespace

namespace {

// The targets that refuse DISTINCT in an aggregate over a window, COUNT(DISTINCT x) OVER () among them.
constexpr DialectSet kNoDistinctWindowAggregates =
    dialects({D::PostgreSQL, D::Redshift, D::SQLite, D::MySQL, D::TSQL, D::Fabric, D::Spark, D::Databricks});

// Several payload types can carry the distinct flag, and the first one that fits the call decides.
// A call with another payload counts as not distinct, so a new aggregate type with such a flag has
// to be added here.
bool is_distinct_aggregate(const Expression& call) {
  if (const auto* c = payload_if<ast::CountFunc>(call)) return c->distinct;
  if (const auto* a = payload_if<ast::AggFunc>(call)) return a->distinct;
  if (const auto* a = payload_if<ast::AggregateFunction>(call)) return a->distinct;
  if (const auto* f = payload_if<ast::Function>(call)) return f->distinct;
  return false;
}

}  // namespace

Status generate_window_function(Generator& g, const ast::WindowFunction& w) {
  // Tested before any text is written. If the report does not fail, the call goes out with its
  // DISTINCT unchanged.
  if (w.this_ && g.target_in(kNoDistinctWindowAggregates) && is_distinct_aggregate(*w.this_))
    if (auto s = report_unsupported(g, "DISTINCT in a window aggregate is not supported in " + target_dialect_name(g)); !s)
      return s;
  if (w.this_)
    if (auto s = generate_child(g, *w.this_); !s) return s;
  // Gives Oracle's MAX(a) KEEP (DENSE_RANK FIRST ORDER BY b), and DENSE_RANK LAST when first is
  // false.
  if (w.keep) {
    g.write_space_keyword("KEEP");
    g.write(" (");
    g.write_keyword(w.keep->first ? "DENSE_RANK FIRST" : "DENSE_RANK LAST");
    g.write_space_keyword("ORDER BY");
    g.write_space();
    if (auto s = generate_ordered_list(g, w.keep->order_by); !s) return s;
    g.write(')');
  }
  // Oracle's KEEP stands alone on an aggregate: an empty OVER would make it analytic.
  const ast::Over& o = w.over;
  if (w.keep && !o.window_name && o.partition_by.empty() && o.order_by.empty() && !o.frame) return {};
  g.write_space();
  return orders_by_null(g, w) ? write_over_null_order(g, w.over) : generate_over(g, w.over);
}

// An empty list writes nothing, not even the keyword. Otherwise the writer supplies its own
// leading space or line break, so the caller adds none.
Status generate_named_windows(Generator& g, const std::vector<ast::NamedWindow>& windows) {
  if (windows.empty()) return {};
  // Shared by both layouts. The parentheses are written even around an empty specification, giving
  // w AS ().
  auto entry = [&](const ast::NamedWindow& w) -> Status {
    if (auto s = generate_identifier(g, w.name); !s) return s;
    g.write_space_keyword("AS");
    g.write(" (");
    if (auto s = generate_partition_order(g, w.spec); !s) return s;
    g.write(')');
    return {};
  };
  if (!g.pretty()) {
    g.write_space_keyword("WINDOW");
    g.write_space();
    for (std::size_t i = 0; i < windows.size(); ++i) {
      if (i > 0) g.write(", ");
      if (auto s = entry(windows[i]); !s) return s;
    }
    return {};
  }
  g.write_newline();
  g.write_indent();
  g.write_keyword("WINDOW");
  g.write_newline();
  // Pretty output leaves line breaks, indents and separators to write_indented_lines, which gets
  // entry as the writer of one window.
  return write_indented_lines(g, windows, entry);
}

// DuckDB's ordered-set aggregates are its percentiles and MODE: a hypothetical row's RANK,
// DENSE_RANK, PERCENT_RANK or CUME_DIST among the group's is none of them.
bool is_hypothetical_set_aggregate(const Expression& call) {
  // The same function can reach this point as a kind of its own or as a call known by its name, so
  // both forms are tested.
  switch (call.kind()) {
    case Kind::Rank: case Kind::DenseRank: case Kind::PercentRank: case Kind::CumeDist: return true;
    default: return is_call_named_any(call, {"RANK", "DENSE_RANK", "PERCENT_RANK", "CUME_DIST"});
  }
}

Status generate_within_group(Generator& g, const ast::WithinGroup& w) {
  if (w.this_ && g.target_is(D::DuckDB) && is_hypothetical_set_aggregate(*w.this_))
    if (auto s = report_unsupported(g, "a hypothetical row's rank (RANK ... WITHIN GROUP) is not supported in duckdb"); !s)
      return s;
  if (w.this_)
    if (auto s = generate_child(g, *w.this_); !s) return s;
  g.write_keyword(" WITHIN GROUP (");
  g.write_keyword("ORDER BY");
  g.write_space();
  // A percentile skips NULL keys, so where they sort is moot; T-SQL takes a single key there, so
  // its NULL-ordering emulation must not add one.
  const bool nulls_moot = w.this_ && is_percentile_cont_or_disc(*w.this_) && emulates_null_ordering(g);
  // On an emulating target, PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY a DESC NULLS FIRST) is
  // written with ORDER BY a DESC: no CASE key and no NULLS clause. Other ordered-set functions go
  // through the usual emulation, and other targets keep the placement rules of write_ordered.
  for (std::size_t i = 0; i < w.order_by.size(); ++i) {
    if (i > 0) g.write(", ");
    if (auto s = write_ordered(g, w.order_by[i], nulls_moot); !s) return s;
  }
  g.write(')');
  return {};
}

Status generate_filter(Generator& g, const ast::Filter& f) {
  // Fails before anything is written. Vertica gets an error here and not a report, so generation
  // cannot go on with the clause in place.
  if (g.target_is(D::Vertica))
    return std::unexpected(SqlError::unsupported("aggregate FILTER without a verified CASE rewrite", "vertica"));
  if (f.this_)
    if (auto s = generate_child(g, *f.this_); !s) return s;
  g.write_space_keyword("FILTER");
  g.write('(');
  g.write_keyword("WHERE");
  g.write_space();
  if (f.expression)
    if (auto s = generate_child(g, *f.expression); !s) return s;
  g.write(')');
  return {};
}

Status generate_connect(Generator& g, const ast::Connect& c) {
  // The remark precedes the clause but does not replace it: START WITH and CONNECT BY are still
  // written after it as they stand. Without a target no remark is added.
  if (g.has_target() && !g.target_in(dialects({D::Snowflake, D::Oracle}))) {
    g.write_break();
    if (auto s = write_unsupported_comment(g, "CONNECT BY requires manual conversion to recursive CTE"); !s) return s;
  }
  if (c.start) {
    g.write_break();
    g.write_keyword("START WITH");
    g.write_space();
    if (auto s = generate_child(g, *c.start); !s) return s;
  }
  g.write_break();
  g.write_keyword("CONNECT BY");
  if (c.nocycle) g.write_space_keyword("NOCYCLE");
  g.write_space();
  // A missing condition is not an error; the keywords are then written alone.
  return c.connect ? generate_child(g, *c.connect) : Status{};
}

Status generate_lock(Generator& g, const ast::Lock& l) {
  if (l.ignore_locked && !g.target_is(D::HANA))
    return std::unexpected(unsupported_in_target(g, "HANA IGNORE LOCKED has no verified target mapping"));
  // The two flags together choose among four strengths. key alone means FOR KEY SHARE, but with
  // update it means FOR NO KEY UPDATE, so the pair has to be tested before update by itself.
  if (l.update && l.key) g.write_keyword("FOR NO KEY UPDATE");
  else if (l.update) g.write_keyword("FOR UPDATE");
  else if (l.key) g.write_keyword("FOR KEY SHARE");
  else {
    g.write_keyword("FOR SHARE");
    // HANA spells the shared lock FOR SHARE LOCK.
    if (g.target_is(D::HANA)) g.write(" LOCK");
  }
  if (!l.expressions.empty()) {
    g.write_keyword(" OF ");
    if (auto s = generate_list(g, l.expressions); !s) return s;
  }
  if (l.ignore_locked) g.write(" IGNORE LOCKED");
  if (l.wait) {
    // One field holds three behaviours: the literal true is NOWAIT, the literal false is SKIP
    // LOCKED, and another expression is a time limit, so 5 gives WAIT 5. With no expression the
    // lock says nothing about waiting.
    if (l.wait->kind() == Kind::Boolean) {
      g.write_space_keyword(l.wait->as<ast::BooleanLiteral>().value_ ? "NOWAIT" : "SKIP LOCKED");
    } else {
      g.write_space_keyword("WAIT");
      g.write_space();
      return generate_child(g, *l.wait);
    }
  }
  return {};
}

Status generate_with_fill(Generator& g, const ast::WithFill& w) {
  // ClickHouse's rows made up between the sorted ones.
  if (g.has_target() && !g.target_is(D::ClickHouse))
    if (auto s = report_unsupported(g, "ORDER BY ... WITH FILL is not supported in " + target_dialect_name(g)); !s) return s;
  g.write_keyword("WITH FILL");
  // The order of this table is the order in the text, which has to follow ClickHouse's grammar. It
  // holds pointers to the node's fields, so no expression is copied, and the loop skips absent
  // ones.
  const std::pair<const ExprPtr*, std::string_view> parts[] = {
      {&w.from_, "FROM"}, {&w.to, "TO"}, {&w.step, "STEP"}, {&w.staleness, "STALENESS"}};
  for (const auto& [e, word] : parts) {
    if (!*e) continue;
    g.write_space_keyword(word);
    g.write_space();
    if (auto s = generate_child(g, **e); !s) return s;
  }
  if (w.interpolate) {
    g.write_space_keyword("INTERPOLATE");
    g.write(" (");
    auto item = [&](const Expression& e) -> Status {
      // An alias is written the other way round from a select item: name first, then the
      // expression. A node with alias a over a + 1 comes out as a AS a + 1, where a select list
      // would have a + 1 AS a.
      if (e.kind() == Kind::Alias) {
        const auto& a = e.as<ast::Alias>();
        if (auto s = generate_identifier(g, a.alias); !s) return s;
        g.write_space_keyword("AS");
        g.write_space();
        return a.this_ ? generate_child(g, *a.this_) : Status{};
      }
      return generate_child(g, e);
    };
    // Several columns arrive as a tuple, whose items are written separately so that the tuple adds
    // no parentheses of its own inside those of INTERPOLATE. A single column arrives bare and goes
    // through the same item writer.
    if (w.interpolate->kind() == Kind::Tuple) {
      const auto& items = w.interpolate->as<ast::Tuple>().expressions;
      for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) g.write(", ");
        if (items[i])
          if (auto s = item(*items[i]); !s) return s;
      }
    } else if (auto s = item(*w.interpolate); !s) {
      return s;
    }
    g.write(')');
  }
  return {};
}

}  // namespace trelvane::gen
