// Aggregates and window value functions with their own records: string aggregation, ordered-set
// percentiles, FIRST and LAST, LEAD and LAG, NTH_VALUE, NTILE, the approximate percentile, the
// parameterized aggregates and calls that carry the called name as a child.
#include "generator/core/call_writer.h"
#include "generator/core/kind_writers.h"
#include "generator/core/stored_text.h"

namespace trelvane::gen {
namespace {

using D = DialectType;

// Serves both an ORDER BY inside a call and the one in WITHIN GROUP, so the space or parenthesis
// before it is left to the caller.
Status write_order_items(Generator& g, const std::vector<ast::Ordered>& items) {
  g.write_keyword("ORDER BY");
  g.write_space();
  return generate_ordered_list(g, items);
}

bool tsql_like(const Generator& g) { return g.target_in(dialects({D::TSQL, D::Fabric})); }

// T-SQL takes STRING_AGG's separator as a literal: a cast of a string literal to a character
// type gives way to the literal.
const Expression* string_agg_separator(const Generator& g, const Expression& separator) {
  if (!tsql_like(g) || separator.kind() != Kind::Cast) return &separator;
  const auto& c = separator.as<ast::Cast>();
  // A cast with a format or a default does more than name a type, so it stays, as does a cast to a
  // type that is not a string.
  if (c.format || c.default_ || !is_string_data_type(c.to) || !c.this_ || c.this_->kind() != Kind::Literal) return &separator;
  const auto& v = c.this_->as<ast::Literal>().v;
  // CAST(',' AS VARCHAR) gives way to ',', while CAST(1 AS VARCHAR) stays because its literal is a
  // number.
  const bool text = std::holds_alternative<ast::Literal::String>(v) || std::holds_alternative<ast::Literal::NationalString>(v) ||
                    std::holds_alternative<ast::Literal::TripleQuotedString>(v) ||
                    std::holds_alternative<ast::Literal::EscapeString>(v) ||
                    std::holds_alternative<ast::Literal::DollarString>(v) || std::holds_alternative<ast::Literal::RawString>(v);
  // The result points into the tree, which keeps ownership; it must not outlive the separator
  // passed in.
  return text ? c.this_.get() : &separator;
}

// For T-SQL and Fabric the order follows the call, STRING_AGG(x, ',') WITHIN GROUP (ORDER BY y);
// for other targets it stands inside, STRING_AGG(x, ',' ORDER BY y). The two tests of tsql_like
// must stay opposite, or the order is written twice or lost. A filter comes last in both forms.
Status write_string_agg(Generator& g, const Expression& e) {
  const auto& s = e.as<ast::StringAggFunc>();
  CallWriter call(g, "STRING_AGG");
  if (s.distinct) call.keyword("DISTINCT").raw(" ");
  // The value is written with child, since DISTINCT may already stand before it, and mark_written
  // then counts it as an argument ahead of the separator.
  call.child(s.this_).mark_written();
  if (s.separator) call.arg(string_agg_separator(g, *s.separator));
  // A failure in the chain is held in the call until close returns it, so text written straight to
  // g has to ask failed() first.
  if (s.order_by && !tsql_like(g) && !call.failed()) {
    g.write_space();
    if (auto r = write_order_items(g, *s.order_by); !r) return r;
  }
  if (s.limit) call.raw(" ").keyword("LIMIT").raw(" ").child(s.limit);
  if (auto r = call.close(); !r) return r;
  if (s.order_by && tsql_like(g)) {
    g.write_space_keyword("WITHIN GROUP");
    g.write(" (");
    if (auto r = write_order_items(g, *s.order_by); !r) return r;
    g.write(')');
  }
  return s.filter ? write_aggregate_filter(g, *s.filter) : Status{};
}

// The separator has two places: GROUP_CONCAT(x, ',' ORDER BY y) for DuckDB and SQLite,
// GROUP_CONCAT(x ORDER BY y SEPARATOR ',') for other targets. The two conditions on
// separator_argument exclude each other, so it is written once.
Status write_group_concat(Generator& g, const Expression& e) {
  const auto& s = e.as<ast::GroupConcatFunc>();
  CallWriter call(g, "GROUP_CONCAT");
  if (s.distinct) call.keyword("DISTINCT").raw(" ");
  call.child(s.this_).mark_written();
  // DuckDB and SQLite take the separator as the second argument, before the ORDER BY.
  const bool separator_argument = g.target_is(D::DuckDB) || g.target_is(D::SQLite);
  if (s.separator && separator_argument) call.arg(s.separator);
  if (s.order_by && !call.failed()) {
    g.write_space();
    if (auto r = write_order_items(g, *s.order_by); !r) return r;
  }
  if (s.separator && !separator_argument) call.raw(" ").keyword("SEPARATOR").raw(" ").child(s.separator);
  if (s.limit) call.raw(" ").keyword("LIMIT").raw(" ").child(s.limit);
  if (auto r = call.close(); !r) return r;
  return s.filter ? write_aggregate_filter(g, *s.filter) : Status{};
}

// NAME(fraction) WITHIN GROUP (ORDER BY value [DESC]): the ordered value is always `this`.
Status write_percentile(Generator& g, const Expression& e) {
  const auto& p = e.as<ast::PercentileFunc>();
  const std::string_view name = e.kind() == Kind::Percentile       ? "PERCENTILE"
                                : e.kind() == Kind::PercentileCont ? "PERCENTILE_CONT"
                                                                    : "PERCENTILE_DISC";
  if (auto r = CallWriter(g, name).arg(p.percentile).close(); !r) return r;
  if (p.order_by) {
    g.write_space_keyword("WITHIN GROUP");
    g.write(" (");
    g.write_keyword("ORDER BY");
    g.write_space();
    if (auto r = generate_optional_child(g, p.this_); !r) return r;
    // The items supply only the direction here, because the ordered value has just been written
    // from `this`.
    for (const ast::Ordered& item : *p.order_by)
      if (item.desc) g.write_space_keyword("DESC");
    g.write(')');
  }
  return p.filter ? write_aggregate_filter(g, *p.filter) : Status{};
}

void write_null_treatment(Generator& g, bool ignore) { g.write_space_keyword(ignore ? "IGNORE NULLS" : "RESPECT NULLS"); }

// Hive spells IGNORE NULLS as a second argument TRUE.
bool hive_ignore_nulls(const Generator& g, const std::optional<bool>& ignore_nulls) {
  // An unset flag and an explicit RESPECT NULLS both give false, so the callers then take their
  // ordinary path.
  return g.target_is(D::Hive) && ignore_nulls.value_or(false);
}

// FIRST and LAST use the shared aggregate writer except for Hive with IGNORE NULLS, where the call
// is put together here as FIRST(x, TRUE).
Status write_first_last(Generator& g, const Expression& e) {
  const auto& f = e.as<ast::AggFunc>();
  const std::string_view name = e.kind() == Kind::First ? "FIRST" : "LAST";
  if (!hive_ignore_nulls(g, f.ignore_nulls)) return generate_aggregate_call(g, name, f);
  // The head is written by hand on this path, so the configured case of function names has to be
  // applied here too.
  switch (g.cfg().function_name_case) {
    case FunctionNameCase::Upper: g.write(name); break;
    case FunctionNameCase::Lower: g.write(e.kind() == Kind::First ? "first" : "last"); break;
    case FunctionNameCase::AsWritten:
      // Without a stored name the lower-case spelling is used; a name that is stored but empty
      // writes nothing before the parenthesis.
      if (!f.name) g.write(e.kind() == Kind::First ? "first" : "last");
      else if (!f.name->empty())
        if (auto s = write_stored_name(g, *f.name); !s) return s;
      break;
  }
  g.write('(');
  // The name and the opening parenthesis are already out, so the call writer takes over from there
  // and close still ends the call.
  CallWriter call = CallWriter::after_head(g);
  if (f.distinct) call.keyword("DISTINCT").raw(" ");
  return call.child(f.this_).mark_written().keyword_arg("TRUE").close();
}

Status write_first_last_value(Generator& g, const Expression& e) {
  const auto& v = e.as<ast::ValueFunc>();
  const std::string_view name = e.kind() == Kind::FirstValue ? "FIRST_VALUE" : "LAST_VALUE";
  // Returning here keeps the treatment of nulls below from being written on top of the TRUE
  // argument.
  if (hive_ignore_nulls(g, v.ignore_nulls)) return CallWriter(g, name).arg(v.this_).keyword_arg("TRUE").close();
  CallWriter call(g, name);
  call.arg(v.this_);
  if (!v.order_by.empty() && !call.failed()) {
    g.write_space();
    if (auto r = write_order_items(g, v.order_by); !r) return r;
  }
  // The setting picks one of two places: FIRST_VALUE(x IGNORE NULLS) or FIRST_VALUE(x) IGNORE
  // NULLS. An unset ignore_nulls writes neither, while false writes RESPECT NULLS.
  const bool inside = g.cfg().null_treatment_inside_call;
  if (v.ignore_nulls && inside && !call.failed()) write_null_treatment(g, *v.ignore_nulls);
  if (auto r = call.close(); !r) return r;
  if (v.ignore_nulls && !inside) write_null_treatment(g, *v.ignore_nulls);
  return {};
}

Status write_lead_lag(Generator& g, const Expression& e) {
  const auto& l = e.as<ast::LeadLagFunc>();
  CallWriter call(g, e.kind() == Kind::Lead ? "LEAD" : "LAG");
  call.arg(l.this_);
  // The default stands only after an offset.
  if (l.offset) call.arg(l.offset).arg(l.default_);
  const bool inside = g.cfg().null_treatment_inside_call;
  // The inside form must come after the offset and default and before close, as in LAG(x, 1 IGNORE
  // NULLS).
  if (l.ignore_nulls && inside && !call.failed()) write_null_treatment(g, *l.ignore_nulls);
  if (auto r = call.close(); !r) return r;
  if (l.ignore_nulls && !inside) write_null_treatment(g, *l.ignore_nulls);
  return {};
}

Status write_nth_value(Generator& g, const Expression& e) {
  const auto& n = e.as<ast::NthValueFunc>();
  CallWriter call(g, "NTH_VALUE");
  call.arg(n.this_).arg(n.offset);
  const bool inside = g.cfg().null_treatment_inside_call;
  if (n.ignore_nulls && inside && !call.failed()) write_null_treatment(g, *n.ignore_nulls);
  if (auto r = call.close(); !r) return r;
  // Snowflake gets the clause whenever the flag is set, even for FROM FIRST. Elsewhere FROM FIRST
  // is dropped, being the default, and FROM LAST is reported; if the report returns no error,
  // writing goes on without the clause.
  if (n.from_first && g.target_is(D::Snowflake)) {
    g.write_space_keyword(*n.from_first ? "FROM FIRST" : "FROM LAST");
  } else if (n.from_first && !*n.from_first) {
    // Counting from the last row gives another row than the default FROM FIRST.
    if (auto r = report_unsupported(g, "NTH_VALUE ... FROM LAST is written only for Snowflake"); !r) return r;
  }
  // This has to follow the FROM clause: NTH_VALUE(x, 2) FROM LAST IGNORE NULLS.
  if (n.ignore_nulls && !inside) write_null_treatment(g, *n.ignore_nulls);
  return {};
}

Status write_n_tile(Generator& g, const Expression& e) {
  const auto& n = e.as<ast::NTileFunc>();
  CallWriter call(g, "NTILE");
  // The bucket count is the only argument, so it needs no mark_written; an ORDER BY follows it
  // inside the parentheses, as in NTILE(4 ORDER BY x).
  call.child(n.num_buckets);
  if (n.order_by && !call.failed()) {
    g.write_space();
    if (auto r = write_order_items(g, *n.order_by); !r) return r;
  }
  return call.close();
}

Status write_approx_percentile(Generator& g, const Expression& e) {
  const auto& a = e.as<ast::ApproxPercentileFunc>();
  // The arguments are told apart by position alone, so their order here is fixed: value,
  // percentile, accuracy.
  if (auto r = CallWriter(g, "APPROX_PERCENTILE").arg(a.this_).arg(a.percentile).arg(a.accuracy).close(); !r) return r;
  return a.filter ? write_aggregate_filter(g, *a.filter) : Status{};
}

Status write_array_unique_agg(Generator& g, const Expression& e) {
  return generate_aggregate_call(g, "ARRAY_UNIQUE_AGG", e.as<ast::AggFunc>());
}

Status write_bool_xor_agg(Generator& g, const Expression& e) {
  return generate_aggregate_call(g, "BOOLXOR_AGG", e.as<ast::AggFunc>());
}

// name(first list)(second list); the two kinds keep their lists in opposite fields.
template <class R>
Status write_parameterized(Generator& g, const R& r, const std::vector<ExprPtr>& first, const std::vector<ExprPtr>& second) {
  // The called name is itself a child node, so its own writer decides how it is spelled. Each step
  // returns on failure, which leaves the text written so far in g.
  if (auto s = generate_optional_child(g, r.this_); !s) return s;
  g.write('(');
  if (auto s = generate_list(g, first); !s) return s;
  g.write(")(");
  if (auto s = generate_list(g, second); !s) return s;
  g.write(')');
  return {};
}

// For this kind `expressions` fills the first parentheses: with [0.5] there and [x] in `params`, a
// name quantile gives quantile(0.5)(x).
Status write_parameterized_agg(Generator& g, const Expression& e) {
  const auto& p = e.as<ast::ParameterizedAgg>();
  return write_parameterized(g, p, p.expressions, p.params);
}

// Here `params` comes first, so the same text needs [0.5] in `params` and [x] in `expressions`.
// Passing the lists as above would give quantile(x)(0.5).
Status write_combined_parameterized_agg(Generator& g, const Expression& e) {
  const auto& p = e.as<ast::CombinedParameterizedAgg>();
  return write_parameterized(g, p, p.params, p.expressions);
}

// A call whose name is a child node, written by that node's own writer.
template <class R>
Status write_named_call(Generator& g, const Expression& e) {
  // R has to be the record of the row's kind and to have both `this_` and `expressions`; a new
  // kind of that shape needs only a row in the table.
  const auto& r = e.as<R>();
  if (auto s = generate_optional_child(g, r.this_); !s) return s;
  g.write('(');
  return CallWriter::after_head(g).args(r.expressions).close();
}

// Each writer casts the node to one record type, so a row must pair a kind with a writer for its
// record. Writers shared by several kinds also choose the name by kind, with the last name as the
// fallback: a new kind given to write_percentile without a name of its own would come out as
// PERCENTILE_DISC.
constexpr KindWriterRow kRows[] = {
    {Kind::StringAgg, write_string_agg},
    {Kind::GroupConcat, write_group_concat},
    {Kind::Percentile, write_percentile},
    {Kind::PercentileCont, write_percentile},
    {Kind::PercentileDisc, write_percentile},
    {Kind::First, write_first_last},
    {Kind::Last, write_first_last},
    {Kind::FirstValue, write_first_last_value},
    {Kind::LastValue, write_first_last_value},
    {Kind::Lead, write_lead_lag},
    {Kind::Lag, write_lead_lag},
    {Kind::NthValue, write_nth_value},
    {Kind::NTile, write_n_tile},
    {Kind::ApproxPercentile, write_approx_percentile},
    {Kind::ArrayUniqueAgg, write_array_unique_agg},
    {Kind::BoolXorAgg, write_bool_xor_agg},
    {Kind::ParameterizedAgg, write_parameterized_agg},
    {Kind::CombinedParameterizedAgg, write_combined_parameterized_agg},
    {Kind::Anonymous, write_named_call<ast::Anonymous>},
    {Kind::AnonymousAggFunc, write_named_call<ast::AnonymousAggFunc>},
    {Kind::CombinedAggFunc, write_named_call<ast::CombinedAggFunc>},
    {Kind::JoinHint, write_named_call<ast::JoinHint>},
};

}  // namespace

// The span is set at compile time and views a table of static lifetime, so it can be read even
// while other static objects are being initialized.
constinit const std::span<const KindWriterRow> kAggregateWriters{kRows};

}  // namespace trelvane::gen
