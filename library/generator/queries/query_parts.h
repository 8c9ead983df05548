// Pieces of the SELECT writer shared between its files.
#pragma once

#include "generator/core/writers.h"

namespace trelvane::gen {

// Which row-limit field becomes which text, fixed once per SELECT.
struct RowLimitPlan {
  bool fetch_to_top = false;
  bool limit_to_top = false;
  bool top_elsewhere = false;
  bool top_as_fetch = false;
  bool fetch_style = false;
  bool fetch_as_limit = false;
};

RowLimitPlan plan_row_limits(const Generator& g, const ast::Select& s);
Status check_row_limits(Generator& g, const ast::Select& s);
Status write_top_position(Generator& g, const ast::Select& s, const RowLimitPlan& p);
Status write_replacement_order_by(Generator& g, const ast::Select& s, const RowLimitPlan& p);
Status write_row_limit_tail(Generator& g, const ast::Select& s, const RowLimitPlan& p);
Status write_fetch_position(Generator& g, const ast::Select& s, const RowLimitPlan& p);
Status generate_subquery_modifiers(Generator& g, const ast::Subquery& s);
Status generate_set_operation_tail(Generator& g, const Expression* limit, const Expression* offset);
Status generate_fetch_first(Generator& g, const Expression& count, bool percent, bool with_ties,
                            const std::vector<std::string>& comments = {});
Status generate_limit_options(Generator& g, const ast::LimitOptions& o);
bool is_limit_all(const Expression& e);
// Hive's DISTRIBUTE BY, SORT BY and CLUSTER BY after a query, which only its family reads:
// written as they are, and noted for other targets.
Status note_row_distribution(Generator& g, bool distribute, bool sort, bool cluster);
template <class Query>
Status note_row_distribution(Generator& g, const Query& q) {
  return note_row_distribution(g, static_cast<bool>(q.distribute_by), static_cast<bool>(q.sort_by),
                               static_cast<bool>(q.cluster_by));
}
// The comments of a LIMIT ALL left out, written where it would have stood.
void write_comments_of_dropped_limit(Generator& g, const ast::Limit& l);
// The target writes a row count as FETCH FIRST n ROWS ONLY.
bool fetch_style(const Generator& g);

Status generate_sample_spec(Generator& g, const ast::Sample& s);
Status generate_bucket_sample(Generator& g, const ast::Sample& s);
Status generate_table_sample_clause(Generator& g, const ast::TableRef& t);
Status generate_bare_sample(Generator& g, const ast::Sample& s);
// The word of a sample method; none for PERCENT and BUCKET, which no method word names.
std::string_view sample_method_word(ast::SampleMethod method);
// "<what> is not supported in <target>", for a sample clause or a part of one left out.
Status note_sample_loss(Generator& g, std::string_view what);
// A FROM item or join source: its alias is a table alias.
Status generate_source(Generator& g, const Expression& source);
// A FROM item or a join's source: a VALUES list in parentheses where the target reads it so.
Status generate_from_item(Generator& g, const Expression& item);
// A target without lateral sources cannot run the query as written: says so; the source is still
// written as read.
Status note_lateral_source(Generator& g);
// No target reads a value as a table source: a source's call a rewrite made a value (BigQuery's
// FROM TO_TIMESTAMP(x) as a CAST, T-SQL's DATEADD(...) written from `written_at` on, an
// operator) is noted.
Status note_value_as_table_source(Generator& g, const Expression& source, std::size_t written_at);
// The sample as a target whose size carries a unit reads it: a bare ClickHouse or Teradata
// number becomes its percent or count of rows, and the method and seed are the ones the target
// has; none when the target cannot say it (each loss noted).
Result<std::optional<ast::Sample>> sample_with_unit(Generator& g, const ast::Sample& s);
// The sample's method as the target names it, a method it lacks noted.
Status fit_sample_method(Generator& g, ast::Sample& s);
// A table's sample clause: ClickHouse's and Teradata's bare SAMPLE number, else `write` of the
// sample with its unit, or nothing when the target cannot say it (noted).
template <class Write>
Status write_table_sample(Generator& g, const ast::Sample& sample, Write&& write) {
  if (g.cfg().bare_sample != BareSample::None) return generate_bare_sample(g, sample);
  const auto united = sample_with_unit(g, sample);
  if (!united) return std::unexpected(united.error());
  return *united ? write(**united) : Status{};
}
Status generate_lock(Generator& g, const ast::Lock& l);
Status generate_connect(Generator& g, const ast::Connect& c);
Status generate_with_fill(Generator& g, const ast::WithFill& w);
Status generate_window_frame(Generator& g, const ast::WindowFrame& f);

}  // namespace trelvane::gen
