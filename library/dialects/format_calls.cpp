/*
 * Rewrites date-formatting calls for a target whose format spelling differs, with strftime as the
 * pivot: a MySQL or model format is first turned into strftime, then a converter spells it for the
 * target. What cannot be carried over is reported through note_unsupported, and the rewrite still
 * goes ahead. The functions taking a call move its arguments out when they return a node.
 */
#include "dialects/format_calls.h"

#include <utility>

#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "dialects/transform_notes.h"
#include "generator/temporal/format_models.h"
#include "normalization/functions/date_formats.h"
#include "normalization/functions/oracle_format_model.h"

namespace trelvane::dialects {

namespace nf = normalization::functions;

std::string mysql_format_as_strftime(std::string_view format) { return nf::convert_format(format, nf::kMysqlToStrftime); }

std::string strftime_to_java(std::string_view format) { return gen::convert_format_to_java(format, true); }

std::string format_model_to_java(std::string_view format) {
  // A '%' marks the text as strftime already; otherwise it is upper-cased first, so that
  // yyyy-mm-dd and YYYY-MM-DD convert alike.
  if (format.find('%') != std::string_view::npos) return strftime_to_java(format);
  return strftime_to_java(nf::convert_format(ascii_uppercase(format), nf::kFormatModelToStrftime));
}

namespace {

void note_gap(FormatGap gap, std::string_view format, PercentFormat from) {
  // A null gap skips the check.
  if (const auto missing = gap ? gap(format) : std::nullopt)
    note_unsupported((from == PercentFormat::Mysql ? "a DATE_FORMAT format with " : "a strftime format with ") + *missing);
}

}  // namespace

ast::ExprPtr format_call_converted(ast::Function& call, std::string_view target, PercentFormat from,
                                   FormatConverter convert, FormatGap gap) {
  // Null leaves the call untouched, so the caller can still use it.
  if (call.args.size() < 2) return nullptr;
  if (auto format = plain_string_literal_text(*call.args[1])) {
    // The gap check reads the format as written, before MySQL directives are converted.
    note_gap(gap, *format, from);
    std::string text = from == PercentFormat::Mysql ? mysql_format_as_strftime(*format) : std::string(*format);
    call.args[1] = make_string_literal(convert ? convert(text) : std::move(text));
  } else if (convert || from == PercentFormat::Mysql) {
    // A computed format is passed on unchanged; strftime without a converter needs no note, as
    // nothing would have been converted.
    note_unsupported(call.name + " with a format that is not a literal");
  }
  return make_function_expr(std::string(target), std::move(call.args));
}

bool is_number_format_model(const ast::Expression& format) {
  const auto text = plain_string_literal_text(format);
  return text && text->find('%') == std::string_view::npos && nf::oracle_model_to_strftime(*text).numeric;
}

ast::ExprPtr number_model_to_char_kept(ast::Function& call) {
  // Tested before the move, so a null result leaves the call whole.
  if (call.args.size() < 2 || !is_number_format_model(*call.args[1])) return nullptr;
  note_unsupported("TO_CHAR of a number format model");
  return make_node(ast::Kind::Function, std::move(call));
}

ast::ExprPtr time_to_str_call(ast::ExprPtr node, std::string_view target, FormatConverter convert, FormatGap gap) {
  auto& t = node->as<ast::TimeToStr>();
  if (t.culture || t.zone) note_unsupported("TIME_TO_STR with a culture or zone");
  // Must precede the move of t.format below.
  note_gap(gap, t.format, PercentFormat::Strftime);
  std::vector<ast::ExprPtr> args;
  args.push_back(std::move(t.this_));
  args.push_back(make_string_literal(convert ? convert(t.format) : std::move(t.format)));
  return make_function_expr(std::string(target), std::move(args));
}

ast::ExprPtr mysql_date_format_of(ast::ExprPtr time_to_str) {
  return time_to_str_call(std::move(time_to_str), "DATE_FORMAT", gen::convert_format_to_mysql,
                          gen::directive_without_mysql_form);
}

}  // namespace trelvane::dialects
