// Vertica's statement forms that the general dispatcher does not know, tried before it:
// historical queries (AT EPOCH / AT TIME), CREATE PROJECTION, flex tables, CREATE TABLE with
// physical-design clauses, Vertica's COPY and EXPORT TO PARQUET; and the readers of the
// physical-design clauses, name lists and parameter lists they share.
#include <algorithm>

#include "core/text_case.h"

#include "parser/core/names.h"
#include "parser/core/statement.h"
#include "parser/core/token_cursor.h"
#include "parser/ddl/ddl_readers.h"
#include "parser/expressions/expression.h"
#include "parser/queries/ordering.h"
#include "parser/statements/statement_clauses.h"
#include "parser/statements/statements.h"
#include "parser/types/data_type_forms.h"
#include "parser/types/data_types.h"

namespace trelvane::parser {
namespace {

using VE = ast::VerticaExpression;

// The forms read in this file leave through here as Kind::Vertica, told apart by the alternative
// held in VE. The exception is a CREATE TABLE without physical-design clauses, which keeps its
// ordinary node.
ExprPtr vertica_node(VE expression) { return ast::make_node(Kind::Vertica, std::move(expression)); }

// name, name, ... ) after the "(".
Result<std::vector<ast::Identifier>> parse_vertica_name_list(Parser& p) {
  std::vector<ast::Identifier> names;
  // A name is read before any comma is looked for, so the list needs at least one name, and a
  // comma must be followed by another.
  do names.push_back(TRY(parse_identifier(p)));
  while (p.consume(TT::Comma));
  TRY(expect_token(p, TT::RParen));
  return names;
}

// name = value, ... ) after the "("; a name may stand once, in any letter case.
Result<std::vector<ast::VerticaParameter>> parse_vertica_parameters(Parser& p) {
  std::vector<ast::VerticaParameter> parameters;
  // An empty list is accepted here, directly after the "(". Once a parameter has been read, a
  // comma commits to one more.
  if (p.consume(TT::RParen)) return parameters;
  for (;;) {
    ast::VerticaParameter parameter;
    parameter.name = TRY(parse_identifier(p));
    const std::string lower = ascii_lowercase(parameter.name.name);
    // Compares the lowercased name with those already stored, so (a = 1, A = 2) stops at A, before
    // its value is read. Only the text of the names counts in the comparison.
    if (std::ranges::any_of(parameters, [&](const ast::VerticaParameter& seen) { return ascii_lowercase(seen.name.name) == lower; }))
      return std::unexpected(make_parse_error(p, "Duplicate parameter"));
    TRY(expect_token(p, TT::Eq));
    parameter.value_ = TRY(parse_ternary_grown(p));
    parameters.push_back(std::move(parameter));
    if (!p.consume(TT::Comma)) break;
  }
  TRY(expect_token(p, TT::RParen));
  return parameters;
}

// [ORDER BY ...] [SEGMENTED BY expr ALL NODES [OFFSET n] | UNSEGMENTED ALL NODES | NODE name] [KSAFE [n]]
Result<ast::VerticaPhysical> parse_vertica_segmentation(Parser& p) {
  // The clauses are optional but their order is fixed: sort order, segmentation, KSAFE. When none
  // is written the result equals a default-constructed VerticaPhysical, and parse_physical_table
  // relies on that to tell a plain table.
  ast::VerticaPhysical physical;
  if (match_keyword_sequence(p, {"ORDER", "BY"})) physical.order_by = TRY(parse_ordered_expressions(p));
  if (match_keyword_sequence(p, {"SEGMENTED", "BY"})) {
    ast::VerticaSegmentation::Segmented segmented;
    segmented.expression = TRY(parse_ternary_grown(p));
    if (!match_keyword_sequence(p, {"ALL", "NODES"})) return std::unexpected(make_parse_error(p, "SEGMENTED BY requires ALL NODES"));
    if (match_keyword_sequence(p, {"OFFSET"})) segmented.offset = TRY(parse_non_negative_integer(p));
    physical.segmentation = ast::VerticaSegmentation{std::move(segmented)};
  } else if (match_keyword_sequence(p, {"UNSEGMENTED"})) {
    // An Unsegmented whose node is left unset stands for ALL NODES; NODE name fills it in. One of
    // the two has to follow the keyword.
    ast::VerticaSegmentation::Unsegmented unsegmented;
    if (match_keyword_sequence(p, {"NODE"})) {
      unsegmented.node = TRY(parse_identifier(p));
    } else if (!match_keyword_sequence(p, {"ALL", "NODES"})) {
      return std::unexpected(make_parse_error(p, "UNSEGMENTED requires ALL NODES or NODE name"));
    }
    physical.segmentation = ast::VerticaSegmentation{std::move(unsegmented)};
  }
  if (match_keyword_sequence(p, {"KSAFE"})) {
    // Three cases stay distinct: no KSAFE leaves the field untouched, a bare KSAFE stores Default,
    // and KSAFE 1 stores Level with 1.
    physical.ksafe = p.at(TT::Number) ? ast::VerticaKsafe{ast::VerticaKsafe::Level{TRY(parse_non_negative_integer(p))}}
                                      : ast::VerticaKsafe{ast::VerticaKsafe::Default{}};
  }
  return physical;
}

// AT EPOCH LATEST | AT EPOCH n | AT TIME 'timestamp', then a query.
Result<ExprPtr> parse_historical_query(Parser& p) {
  // Steps over AT, which try_parse_vertica_statement_prefix has looked at but not consumed.
  ++p.index;
  ast::VerticaHistoricalPoint point;
  // The two-word form has to be tried first. If EPOCH alone were matched before it, LATEST would
  // reach the number check and be refused.
  if (match_keyword_sequence(p, {"EPOCH", "LATEST"})) {
    point = ast::VerticaHistoricalPoint{ast::VerticaHistoricalPoint::Latest{}};
  } else if (match_keyword_sequence(p, {"EPOCH"})) {
    if (!p.at(TT::Number)) return std::unexpected(make_parse_error(p, "Expected epoch number"));
    // The epoch keeps its token text as a number literal and is not converted to an integer, so no
    // integer range applies to it here.
    point = ast::VerticaHistoricalPoint{ast::VerticaHistoricalPoint::Epoch{make_number_literal(TRY(consume_token_text(p)))}};
  } else if (match_keyword_sequence(p, {"TIME"})) {
    point = ast::VerticaHistoricalPoint{ast::VerticaHistoricalPoint::Time{make_string_literal(TRY(expect_string(p)))}};
  } else {
    return std::unexpected(make_parse_error(p, "Expected EPOCH or TIME after AT"));
  }
  ExprPtr query = TRY(parse_statement(p));
  // Any statement is parsed first and judged afterwards by its outermost node. A SELECT or a set
  // operation passes; AT EPOCH LATEST before a DELETE is read and then refused.
  const Kind k = query->kind();
  if (k != Kind::Select && k != Kind::Union && k != Kind::Intersect && k != Kind::Except)
    return std::unexpected(make_parse_error(p, "Historical prefix requires a query"));
  return vertica_node(VE{VE::Historical{std::move(query), std::move(point)}});
}

// CREATE PROJECTION name [(column [ENCODING e], ...)] AS query [physical design]
Result<ExprPtr> parse_create_projection(Parser& p) {
  // CREATE PROJECTION has already been consumed by the caller's match, so reading starts at the
  // projection's name.
  VE::Projection projection;
  projection.name = TRY(parse_table_ref(p));
  if (p.consume(TT::LParen)) {
    do {
      ast::VerticaProjectionColumn column;
      column.name = TRY(parse_identifier(p));
      if (match_keyword_sequence(p, {"ENCODING"})) column.encoding = TRY(parse_identifier(p));
      projection.columns.push_back(std::move(column));
    } while (p.consume(TT::Comma));
    TRY(expect_token(p, TT::RParen));
  }
  TRY(expect_token(p, TT::As));
  // The inner parse_select runs first and its result becomes the left operand for
  // parse_set_operations, which adds any UNION, INTERSECT or EXCEPT that follows.
  projection.query = TRY(parse_set_operations(p, TRY(parse_select(p))));
  projection.physical = TRY(parse_vertica_segmentation(p));
  // The projection's sort order is its physical ORDER BY.
  if (projection.query->kind() == Kind::Select) {
    // The SELECT may have taken the ORDER BY before parse_vertica_segmentation could see it. In AS
    // SELECT a FROM t ORDER BY a SEGMENTED BY a ALL NODES, the list sits in the Select, so it is
    // moved to the physical design and then cleared there, or the clause would stand in both
    // places.
    auto& order_by = projection.query->as<ast::Select>().order_by;
    if (order_by) {
      projection.physical.order_by = std::move(order_by->expressions);
      order_by.reset();
    }
  }
  return vertica_node(VE{std::move(projection)});
}

// CREATE FLEX[IBLE] TABLE ...
Result<ExprPtr> parse_flex_table(Parser& p) {
  // The caller has only checked CREATE and FLEX or FLEXIBLE; both are skipped here and
  // parse_create_table goes on from the next word.
  p.index += 2;
  ExprPtr table = TRY(parse_create_table(p, false, false, {}, std::nullopt));
  ast::VerticaPhysical physical = TRY(parse_vertica_segmentation(p));
  // Wrapped even when no physical clause was written, since the FlexTable node is what records
  // that the table is a flex table.
  return vertica_node(VE{VE::FlexTable{std::move(table), std::move(physical)}});
}

// CREATE [TEMP | TEMPORARY] TABLE ... followed by physical-design clauses, if any.
Result<ExprPtr> parse_physical_table(Parser& p) {
  // Nothing has been consumed yet, so the dispatcher sees the statement from CREATE. Going back
  // through try_parse_vertica_statement_prefix instead would match the same tokens and return here
  // without end.
  ExprPtr table = TRY(dispatch_statement(p));
  ast::VerticaPhysical physical = TRY(parse_vertica_segmentation(p));
  // Without physical clauses the table is handed back as dispatch_statement built it, so an
  // ordinary CREATE TABLE gets no Vertica node.
  if (physical == ast::VerticaPhysical{}) return table;
  return vertica_node(VE{VE::PhysicalTable{std::move(table), std::move(physical)}});
}

// The options of Vertica's COPY: PARSER name(...) once, and NULL, SKIP, ESCAPE, DELIMITER,
// REJECTMAX with a value, in any order.
constexpr std::string_view kCopyValueOptions[] = {"NULL", "SKIP", "ESCAPE", "DELIMITER", "REJECTMAX"};

// Reads one option into copy and returns true, or returns false with nothing consumed when no
// option stands here. That false is what ends the loop in parse_vertica_copy.
Result<bool> parse_copy_option(Parser& p, VE::Copy& copy) {
  if (match_keyword_sequence(p, {"PARSER"})) {
    // PARSER is limited to one use. The value options are not: SKIP 1 SKIP 2 adds two entries to
    // copy.options, in the order written.
    if (copy.parser) return std::unexpected(make_parse_error(p, "Duplicate COPY PARSER"));
    ast::VerticaParserCall parser;
    parser.name = TRY(parse_table_ref(p));
    TRY(expect_token(p, TT::LParen));
    parser.parameters = TRY(parse_vertica_parameters(p));
    copy.parser = std::move(parser);
    return true;
  }
  if (p.at_end()) return false;
  const std::string upper = ascii_upper(p.current_text());
  // The quoted-kind test keeps a quoted token whose text happens to be an option word, such as
  // 'null', from being taken as that option.
  if (std::ranges::find(kCopyValueOptions, upper) == std::end(kCopyValueOptions) || is_quoted_kind(p.current_type())) return false;
  ++p.index;
  ast::VerticaParameter option;
  // The name is stored in upper case whatever was typed: skip 1 is kept as SKIP with the value 1.
  option.name = make_identifier(upper);
  option.value_ = TRY(parse_expression(p));
  copy.options.push_back(std::move(option));
  return true;
}

// COPY t [(columns)] FROM [LOCAL] STDIN | 'file', ... [options]
Result<ExprPtr> parse_vertica_copy(Parser& p) {
  ++p.index;
  VE::Copy copy;
  copy.table = TRY(parse_table_ref(p));
  if (p.consume(TT::LParen)) copy.columns = TRY(parse_vertica_name_list(p));
  TRY(expect_token(p, TT::From));
  // LOCAL may arrive as its own token type or as a plain word, so both are tried; either one sets
  // the flag.
  copy.local = p.consume(TT::Local) || match_word(p, "LOCAL");
  // STDIN becomes an identifier node and a file becomes a string literal, which is how the two are
  // told apart later.
  do copy.sources.push_back(match_word(p, "STDIN") ? identifier_node("STDIN") : make_string_literal(TRY(expect_string(p))));
  while (p.consume(TT::Comma));
  while (TRY(parse_copy_option(p, copy))) {
  }
  return vertica_node(VE{std::move(copy)});
}

// EXPORT TO PARQUET (parameters) [OVER (window)] AS query
Result<ExprPtr> parse_export_parquet(Parser& p) {
  TRY(expect_token(p, TT::LParen));
  VE::ExportParquet exported;
  // Reads through the closing ")", so the optional OVER is looked for directly after the list.
  exported.options = TRY(parse_vertica_parameters(p));
  if (p.consume(TT::Over)) exported.over = TRY(parse_window_specification(p));
  TRY(expect_token(p, TT::As));
  exported.query = TRY(parse_statement(p));
  return vertica_node(VE{std::move(exported)});
}

}  // namespace

// A null result means that no Vertica form starts here and nothing was consumed, so the general
// dispatcher can go on from the same token; an error means that a form was recognised but is
// malformed. The match calls consume the words they recognise, while the check calls and the AT
// and COPY tests leave them for the chosen reader to skip.
Result<ExprPtr> try_parse_vertica_statement_prefix(Parser& p) {
  if (p.at_end()) return nullptr;
  // The quoted-identifier test comes first so that a name written "at" does not open a historical
  // query.
  if (!p.at(TT::QuotedIdentifier) && word_equals(p.current_text(), "at")) return parse_historical_query(p);
  if (match_keyword_sequence(p, {"CREATE", "PROJECTION"})) return parse_create_projection(p);
  if (check_keyword_text_sequence(p, {"CREATE", "FLEX"}) || check_keyword_text_sequence(p, {"CREATE", "FLEXIBLE"}))
    return parse_flex_table(p);
  if (check_keyword_text_sequence(p, {"CREATE", "TABLE"}) || check_keyword_text_sequence(p, {"CREATE", "TEMP", "TABLE"}) ||
      check_keyword_text_sequence(p, {"CREATE", "TEMPORARY", "TABLE"}))
    return parse_physical_table(p);
  if (p.at(TT::Copy)) return parse_vertica_copy(p);
  if (match_keyword_sequence(p, {"EXPORT", "TO", "PARQUET"})) return parse_export_parquet(p);
  return nullptr;
}

}  // namespace trelvane::parser
