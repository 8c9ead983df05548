/*
 * Reads the inside of HANA and Vertica calls, from just after the opening parenthesis, into
 * expression nodes. On the HANA side parse_hana_function chooses a reader by the uppercased name:
 * quoted names first, then time-zone, JSON, regular-expression and hierarchy forms, and last a
 * generic call that is checked and marked as HANA's. The regular-expression reader gathers its
 * clauses in a RegexpParts, refuses those that the operation cannot hold, and only then hands them
 * to build_regexp_node. The Vertica reader stands apart and wraps an ordinary call together with
 * its named parameters.
 */
#include "parser/functions/hana_vertica_functions.h"

#include <algorithm>
#include <charconv>
#include <unordered_set>

#include "core/hana_call_arities.h"
#include "parser/core/names.h"
#include "parser/core/token_cursor.h"
#include "parser/expressions/expression.h"
#include "parser/functions/call_parsers.h"
#include "parser/functions/function_registry.h"
#include "parser/functions/json_functions.h"
#include "parser/queries/hana_hierarchy.h"

namespace trelvane::parser {
namespace {

// True only for a numeric literal whose whole text is an integer from 0 to 7. "7" passes, "8" is
// out of range, and "3.0" fails because reading stops at the point, before the end of the text.
bool is_timestamp_precision(const ast::Expression& e) {
  if (e.kind() != Kind::Literal) return false;
  const auto* number = std::get_if<ast::Literal::Number>(&e.as<ast::Literal>().v);
  if (!number) return false;
  unsigned value = 8;
  const auto [end, ec] = std::from_chars(number->value.data(), number->value.data() + number->value.size(), value);
  return ec == std::errc() && end == number->value.data() + number->value.size() && value <= 7;
}

// CURRENT_UTCTIMESTAMP needs its argument's value checked, not just the count, so it is settled
// before the general rule. The size test comes first, which keeps args[0] from being read on an
// empty list.
bool hana_arguments_valid(std::string_view upper, const std::vector<ExprPtr>& args) {
  if (upper == "CURRENT_UTCTIMESTAMP") return args.size() == 1 && is_timestamp_precision(*args[0]);
  return hana_takes_argument_count(upper, args.size());
}

// A generic call marked as HANA's, held to its argument-count rule.
Result<ExprPtr> parse_hana_generic_call(Parser& p, std::string_view name, std::string_view upper) {
  ExprPtr call = TRY(parse_generic_function_call(p, name, false));
  switch (call->kind()) {
    case Kind::Function: {
      ast::Function& f = call->as<ast::Function>();
      // The arguments can be checked only after the generic parse, when their number is known.
      // Only a plain Function node goes through this check; the aggregate kinds below are just
      // marked.
      if (!hana_arguments_valid(upper, f.args))
        return std::unexpected(make_parse_error(p, "Invalid arguments for HANA " + std::string(upper)));
      f.source_dialect = DialectType::HANA;
      break;
    }
    case Kind::AggregateFunction: call->as<ast::AggregateFunction>().source_dialect = DialectType::HANA; break;
    // The dialect mark belongs on the aggregate inside the WITHIN GROUP wrapper, not on the
    // wrapper, and the inner expression may be null or of another kind.
    case Kind::WithinGroup: {
      ExprPtr& inner = call->as<ast::WithinGroup>().this_;
      if (inner && inner->kind() == Kind::AggregateFunction) inner->as<ast::AggregateFunction>().source_dialect = DialectType::HANA;
      break;
    }
    default: break;
  }
  return call;
}

// UTCTOLOCAL / LOCALTOUTC: one to four arguments and NULL|ERROR|DEFAULT 'v' ON ERROR.
Result<ExprPtr> parse_hana_timezone_conversion(Parser& p, std::string_view upper) {
  ast::Function f;
  f.name = std::string(upper);
  f.source_dialect = p.options.dialect;
  // NULL can also be an ordinary argument, so NULL and ERROR open the clause only when ON is the
  // next token. DEFAULT opens it by itself, because its value stands between it and ON.
  auto at_clause = [&] {
    const SourceToken* t = p.current_or_last();
    const std::string word = t ? ascii_upper(t->text_view()) : std::string();
    return ((word == "NULL" || word == "ERROR") && p.peek_is(1, TT::On)) || word == "DEFAULT";
  };
  for (;;) {
    if (at_clause()) {
      ast::SqlBehavior behavior;
      behavior.kind = ascii_upper(p.tokens[p.index++].text_view());
      // Only a string literal is accepted after DEFAULT; any other token fails here.
      if (behavior.kind == "DEFAULT") behavior.value_ = make_string_literal(std::string(TRY(expect_token(p, TT::String))->text_view()));
      TRY(expect_token(p, TT::On));
      if (!match_token_text(p, "ERROR")) return std::unexpected(make_parse_error(p, "Expected ON ERROR"));
      f.on_error = std::move(behavior);
      // The clause ends the argument list, so nothing but the closing parenthesis may follow it.
      break;
    }
    f.args.push_back(TRY(parse_ternary_grown(p)));
    if (p.consume(TT::Comma)) continue;
    if (p.at(TT::RParen)) break;
    // The clause may follow the last argument without a comma. In that case the loop comes round
    // again and at_clause takes it; any other word is an error.
    const std::string word = ascii_upper(p.current_or_last()->text_view());
    if (word != "NULL" && word != "ERROR" && word != "DEFAULT")
      return std::unexpected(make_parse_error(p, "Expected comma or timezone error clause"));
  }
  TRY(expect_token(p, TT::RParen));
  // The list can be empty when the clause stands first, as in UTCTOLOCAL(ERROR ON ERROR), so both
  // bounds are tested here.
  if (f.args.empty() || f.args.size() > 4)
    return std::unexpected(make_parse_error(p, "HANA timezone conversion expects one to four arguments"));
  return ast::make_node(Kind::Function, std::move(f));
}

// The clauses of one call before its node is chosen. A null pointer means that the clause was not
// written. position_after has three states: unset, true for AFTER and false for START.
struct RegexpParts {
  std::optional<bool> position_after;
  ExprPtr pattern, flag, subject, replacement, start, occurrence, group;
};

// Stops at the bitwise OR level, so that the IN after a pattern is left for the caller instead of
// being read as an IN operator.
Result<ExprPtr> parse_regexp_operand(Parser& p) { return parse_operand_through(p, OperandLevel::BitwiseOr); }

// Moves start and occurrence out of parts only when start_and_occurrence is set, which is for
// nodes that keep them in the options. LOCATE_REGEXPR and OCCURRENCES_REGEXPR pass false because
// they put start in the node's own position field afterwards.
ast::RegexOptions regex_options(const Parser& p, std::string_view upper, RegexpParts& parts, bool start_and_occurrence) {
  ast::RegexOptions options;
  options.source_dialect = p.options.dialect;
  options.source_name = std::string(upper);
  options.position_after = parts.position_after;
  if (start_and_occurrence) {
    options.start = std::move(parts.start);
    options.occurrence = std::move(parts.occurrence);
  }
  return options;
}

// The node each regular-expression function reads into.
ExprPtr build_regexp_node(const Parser& p, std::string_view upper, RegexpParts parts) {
  if (upper == "LIKE_REGEXPR") {
    ast::RegexpFunc f;
    f.options = regex_options(p, upper, parts, false);
    f.this_ = std::move(parts.subject);
    f.pattern = std::move(parts.pattern);
    f.flags = std::move(parts.flag);
    return ast::make_node(Kind::RegexpLike, std::move(f));
  }
  if (upper == "LOCATE_REGEXPR") {
    ast::RegexpInstr f;
    f.options = regex_options(p, upper, parts, false);
    f.this_ = std::move(parts.subject);
    f.expression = std::move(parts.pattern);
    f.position = std::move(parts.start);
    f.occurrence = std::move(parts.occurrence);
    f.parameters = std::move(parts.flag);
    f.group = std::move(parts.group);
    return ast::make_node(Kind::RegexpInstr, std::move(f));
  }
  if (upper == "REPLACE_REGEXPR") {
    ast::RegexpReplaceFunc f;
    f.options = regex_options(p, upper, parts, true);
    f.this_ = std::move(parts.subject);
    f.pattern = std::move(parts.pattern);
    f.replacement = std::move(parts.replacement);
    f.flags = std::move(parts.flag);
    return ast::make_node(Kind::RegexpReplace, std::move(f));
  }
  if (upper == "OCCURRENCES_REGEXPR") {
    ast::RegexpCount f;
    f.options = regex_options(p, upper, parts, false);
    f.this_ = std::move(parts.subject);
    f.expression = std::move(parts.pattern);
    f.position = std::move(parts.start);
    f.parameters = std::move(parts.flag);
    return ast::make_node(Kind::RegexpCount, std::move(f));
  }
  // Reached by SUBSTR_REGEXPR and SUBSTRING_REGEXPR alike; source_name in the options still tells
  // which one was written. The flag goes into the options here, while the nodes above keep it in a
  // field.
  ast::RegexpExtractFunc f;
  ast::RegexOptions options = regex_options(p, upper, parts, true);
  options.flags = std::move(parts.flag);
  f.options = std::move(options);
  f.this_ = std::move(parts.subject);
  f.pattern = std::move(parts.pattern);
  f.group = std::move(parts.group);
  return ast::make_node(Kind::RegexpExtract, std::move(f));
}

// A clause the named operation has no place for.
bool clause_refused(std::string_view upper, const RegexpParts& parts) {
  // build_regexp_node would silently drop a clause that its node has no field for, so such clauses
  // must be refused before it runs.
  if (parts.replacement && upper != "REPLACE_REGEXPR") return true;
  if (parts.group && upper != "SUBSTR_REGEXPR" && upper != "SUBSTRING_REGEXPR" && upper != "LOCATE_REGEXPR") return true;
  if (parts.occurrence && upper == "OCCURRENCES_REGEXPR") return true;
  return upper == "LIKE_REGEXPR" && (parts.start || parts.occurrence);
}

}  // namespace

// A non-null subject selects the predicate form, which ends after FLAG and reads no closing
// parenthesis. Otherwise the clauses come in one fixed order, and one out of place fails at the
// expected parenthesis. REPLACE_REGEXPR('a' FLAG 'i' IN c WITH 'b' FROM 2 OCCURRENCE ALL) gives
// pattern 'a', flag 'i', subject c, replacement 'b', start 2 and occurrence ALL.
Result<ExprPtr> parse_hana_regexpr_function(Parser& p, std::string_view upper, ExprPtr subject) {
  RegexpParts parts;
  if (upper == "LOCATE_REGEXPR") {
    if (match_token_text(p, "AFTER")) {
      parts.position_after = true;
    } else if (match_token_text(p, "START")) {
      parts.position_after = false;
    }
  }
  parts.pattern = TRY(parse_regexp_operand(p));
  if (match_token_text(p, "FLAG")) parts.flag = TRY(parse_regexp_operand(p));
  const bool predicate = subject != nullptr;
  if (predicate) {
    parts.subject = std::move(subject);
    return build_regexp_node(p, upper, std::move(parts));
  }
  TRY(expect_token(p, TT::In));
  parts.subject = TRY(parse_regexp_operand(p));
  if (p.consume(TT::With)) parts.replacement = TRY(parse_regexp_operand(p));
  if (p.consume(TT::From)) parts.start = TRY(parse_regexp_operand(p));
  if (match_token_text(p, "OCCURRENCE"))
    parts.occurrence = p.consume(TT::All) ? ast::make_node(Kind::Var, ast::Var{"ALL"}) : TRY(parse_regexp_operand(p));
  if (p.consume(TT::Group)) parts.group = TRY(parse_regexp_operand(p));
  if (clause_refused(upper, parts))
    return std::unexpected(make_parse_error(p, "Clause is not supported by this HANA regular-expression operation"));
  TRY(expect_token(p, TT::RParen));
  if (upper == "REPLACE_REGEXPR" && !parts.replacement)
    return std::unexpected(make_parse_error(p, "REPLACE_REGEXPR requires WITH replacement"));
  return build_regexp_node(p, upper, std::move(parts));
}

Result<ExprPtr> parse_hana_function(Parser& p, std::string_view name, std::string_view upper, bool quoted) {
  // Quoted names are dealt with before any comparison, so a quoted "UTCTOLOCAL" is read as a
  // generic call and not as the built-in.
  if (quoted) {
    ExprPtr call = TRY(parse_generic_function_call(p, name, true));
    if (call->kind() == Kind::Function) {
      // Records on the node that the name was quoted. Results of other kinds are returned as they
      // are.
      ast::Identifier qualified = make_identifier(std::string(name));
      qualified.quoted = true;
      call->as<ast::Function>().qualified_name.push_back(std::move(qualified));
    }
    return call;
  }
  if (upper == "LOCALTOUTC" || upper == "UTCTOLOCAL") return parse_hana_timezone_conversion(p, upper);
  if (upper == "JSON_VALUE" || upper == "JSON_QUERY" || upper == "JSON_TABLE") return parse_sql_json_function_arguments(p, upper);
  // LIKE_REGEXPR is not in this list: it is the predicate form, which needs a subject, while these
  // calls pass a null one.
  for (std::string_view regexp : {"SUBSTR_REGEXPR", "LOCATE_REGEXPR", "REPLACE_REGEXPR", "SUBSTRING_REGEXPR", "OCCURRENCES_REGEXPR"})
    if (upper == regexp) return parse_hana_regexpr_function(p, upper, ExprPtr{});
  if (upper == "HIERARCHY" || upper == "HIERARCHY_SPANTREE") return parse_hana_hierarchy(p, upper);
  return parse_hana_generic_call(p, name, upper);
}

Result<ExprPtr> parse_vertica_using_parameters(Parser& p, std::string_view name, std::string_view upper) {
  std::vector<ExprPtr> args;
  if (!p.at(TT::RParen)) {
    do args.push_back(TRY(parse_ternary_grown(p)));
    while (p.consume(TT::Comma));
  }
  std::vector<ast::VerticaParameter> parameters;
  if (p.consume(TT::Using)) {
    if (!match_keyword_sequence(p, {"PARAMETERS"})) return std::unexpected(make_parse_error(p, "Expected PARAMETERS after USING"));
    // Parameter names must be unique without regard to ASCII case, so k and K in one call are
    // duplicates. The folding works on a copy, and the parameter keeps its spelling as written.
    std::unordered_set<std::string> seen;
    do {
      ast::VerticaParameter parameter;
      parameter.name = TRY(parse_identifier(p));
      std::string folded = parameter.name.name;
      std::ranges::transform(folded, folded.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
      if (!seen.insert(std::move(folded)).second) return std::unexpected(make_parse_error(p, "Duplicate USING PARAMETERS name"));
      TRY(expect_token(p, TT::Eq));
      parameter.value_ = TRY(parse_ternary_grown(p));
      parameters.push_back(std::move(parameter));
    } while (p.consume(TT::Comma));
  }
  TRY(expect_token(p, TT::RParen));
  // These two names become aggregate nodes; every other name becomes a plain function node.
  const bool aggregate = upper == "APPROXIMATE_COUNT_DISTINCT" || upper == "APPROXIMATE_PERCENTILE";
  ExprPtr call = aggregate ? make_aggregate_function_node(name, std::move(args), false, {})
                           : make_function_expr(std::string(name), std::move(args));
  // A call without parameters is returned bare, except EXPLODE, which is wrapped even when its
  // parameter list is empty.
  if (parameters.empty() && upper != "EXPLODE") return call;
  return ast::make_node(Kind::Vertica, ast::VerticaExpression{ast::VerticaExpression::UsingParameters{std::move(call), std::move(parameters)}});
}

}  // namespace trelvane::parser
