// The dispatcher: refuses what a target cannot express with a verified meaning, then routes
// every node kind to its writer. Kinds without a writer become an unsupported-construct report.
#include <array>
#include <cctype>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/dialect_families.h"
#include "core/node_classification.h"
#include "core/operator_runs.h"
#include "core/stack_growth.h"
#include "generator/queries/clause_writers.h"
#include "generator/queries/query_parts.h"
#include "generator/core/call_writer.h"
#include "generator/core/kind_writers.h"
#include "generator/core/text_util.h"
#include "generator/core/writers.h"
#include "generator/statements/statement_writers.h"
#include "generator/core/stored_text.h"
#include "generator/functions/call_names.h"
#include "parser/core/parse_entry.h"
#include "parser/expressions/introducers.h"
#include "tokens/tokenizer.h"

namespace trelvane::gen {

using D = DialectType;

// Callers below hand over the operands in written order, null ones included (ARG_MAX's optional
// count), and pass `rest` as null when the kind has no trailing list. Hll and Minhash pass one
// fixed operand and a list, while Grouping passes no fixed operand and its whole list as `rest`.
Status generate_fixed_call(Generator& g, std::string_view name, std::initializer_list<const Expression*> args,
                           const std::vector<ExprPtr>* rest);
Status generate_list_agg(Generator& g, const ast::ListAggFunc& l);
Status generate_slice(Generator& g, const ast::Slice& s);
Status generate_array_slice(Generator& g, const ast::ArraySlice& s);

namespace {

// Whether a "$" of the text could open a dollar-quoted string: "$$" or "$tag$". A $name alone
// (a parameter or variable) opens none.
bool may_open_dollar_string(std::string_view text) {
  // A tag unit is a letter, a digit, "_" or any byte from 0x80 up, so a tag written in UTF-8
  // counts byte by byte. The unsigned char parameter matters: std::isalnum is undefined for the
  // negative values a plain char can hold.
  const auto tag_unit = [](unsigned char c) { return std::isalnum(c) || c == '_' || c >= 0x80; };
  // Each "$" is tried as an opener and the tag units after it are skipped. In "$1 + $x$" the first
  // "$" stops at the space and fails, then the second runs over x to a "$" and the answer is true.
  // In "$1,$2" the first stops at the comma, the second at the end of the text, and the answer is
  // false.
  for (std::size_t i = text.find('$'); i != std::string_view::npos; i = text.find('$', i + 1)) {
    std::size_t j = i + 1;
    while (j < text.size() && tag_unit(static_cast<unsigned char>(text[j]))) ++j;
    // With no tag units j is i + 1, so "$$" matches here as well. The bounds test comes first
    // because the skip above may have reached the end of the text.
    if (j < text.size() && text[j] == '$') return true;
  }
  return false;
}

}  // namespace

// Command and Raw are the two kinds looked at here because both hold text that is written out as
// stored. The Annotated case of `dispatch` asks this to decide whether comments go before the text
// instead of after it.
bool kept_text_with_dollar(const Expression& node) {
  if (node.kind() == Kind::Command) return may_open_dollar_string(node.as<ast::Command>().this_);
  if (node.kind() == Kind::Raw) return may_open_dollar_string(node.as<ast::Raw>().sql);
  return false;
}

namespace {

// HANA accepts none of these without a verified conversion of their semantics.
constexpr Kind kHanaRefused[] = {Kind::ILike, Kind::Substring, Kind::CurrentDate, Kind::CurrentTime,
                                 Kind::CurrentTimestamp, Kind::DateAdd, Kind::DateSub, Kind::DateDiff,
                                 Kind::Command, Kind::Raw, Kind::ToNumber, Kind::TimestampAdd, Kind::TimestampSub,
                                 Kind::TimestampDiff, Kind::StrPosition, Kind::StrToDate, Kind::StrToTime,
                                 Kind::TimeToStr};

// Only these targets refuse kinds: every node for another goes straight to its writer, without
// the call that would make the refusal.
constexpr DialectSet kRefusingTargets = dialects({D::Vertica, D::HANA});
// The MySQL family reads <=> and no IS [NOT] DISTINCT FROM.
constexpr DialectSet kNullSafeOperatorTargets = dialects({D::MySQL, D::SingleStore, D::TiDB, D::Doris, D::StarRocks});

// The targets tested here must agree with kRefusingTargets: `write_node` comes this way for that
// set alone, so a refusal added here for another dialect has no effect until the dialect joins the
// set. Vertica is tested first, since every target but HANA leaves at the next test.
std::optional<SqlError> target_refusal(const Generator& g, Kind k) {
  if (g.target_is(D::Vertica) && (k == Kind::GroupConcat || k == Kind::StringAgg))
    return SqlError::unsupported("string aggregation without Vertica's byte limit and overflow behavior", "vertica");
  if (!g.target_is(D::HANA)) return std::nullopt;
  if (k == Kind::GroupConcat || k == Kind::StringAgg || k == Kind::ListAgg)
    return SqlError::unsupported(
        "STRING_AGG/LISTAGG/GROUP_CONCAT to HANA requires a verified conversion of NULL input semantics", "hana");
  // The message takes the kind's name from kind_keys by the enum's numeric value, so that table
  // has to stay in the order of Kind. ILike, for one, gives its key followed by "requires a
  // verified conversion to HANA semantics".
  for (Kind refused : kHanaRefused)
    if (k == refused)
      return SqlError::unsupported(std::string(ast::kind_keys[static_cast<std::size_t>(k)]) +
                                       " requires a verified conversion to HANA semantics",
                                   "hana");
  return std::nullopt;
}

// Stands in for a kind that no writer takes and for a two-operand call with an operand missing. It
// leaves a comment in the output through write_unsupported_comment, and that call's Status decides
// whether generation goes on.
Status fallback(Generator& g) { return write_unsupported_comment(g, "unsupported expression"); }

// Regular expressions read from HANA keep HANA's options; only HANA itself can take them.
Status regexp_with_source_options(Generator& g, const Expression& e) {
  // Anything but HANA, an unset target included, gets an error here and not a note: the options
  // change what the pattern matches, so the call is not written without them. The whole node is
  // passed on because RegexpLike, RegexpReplace, RegexpExtract, RegexpInstr and RegexpCount all
  // come here with their own payload types.
  if (g.target_is(D::HANA)) return generate_hana_regexp(g, e);
  return std::unexpected(unsupported_in_target(g, "Regular-expression source semantics have no verified target mapping"));
}

// Works for any node type with `this_` and `expression`: LockingStatement, Opclass and Introducer
// use it. Both parts may be null. The space between them is written either way, and a missing
// `expression` ends in success.
template <class R>
Status write_this_then_expression(Generator& g, const R& r) {
  if (r.this_)
    if (auto s = generate_child(g, *r.this_); !s) return s;
  g.write_space();
  return r.expression ? generate_child(g, *r.expression) : Status{};
}

// A target whose reader takes no character set before a literal gets the literal alone, noted.
Status generate_introducer(Generator& g, const ast::Introducer& i) {
  // With no target the introducer is written as it was read. Otherwise a target that reads
  // introducers gets both parts, and any other gets a report followed by the literal, so
  // _utf8'abc' comes out as 'abc'. If the report itself returns an error, nothing is written.
  if (!g.has_target() || parser::reads_charset_introducers(*g.cfg().target_dialect)) return write_this_then_expression(g, i);
  const std::string note = "a character set introducer is not supported in " + std::string(dialect_name(*g.cfg().target_dialect));
  if (auto s = report_unsupported(g, note); !s) return s;
  return generate_optional_child(g, i.expression);
}

// "a, b" inside a call whose name and parentheses the caller writes.
Status write_argument_pair(Generator& g, const ExprPtr& a, const ExprPtr& b) {
  // The comma does not depend on either operand being there, so the caller has to make sure of
  // both first. `write_overlaps` does so by testing all four of its bounds before it writes the
  // opening parenthesis.
  if (auto s = generate_optional_child(g, a); !s) return s;
  g.write(", ");
  return generate_optional_child(g, b);
}

// A stored spelling wins over the call name where the target keeps it (COALESCE read as NVL
// and the like); a spelling that is no name is not written.
template <class Stored>
std::string_view stored_or_call_name(const Generator& g, Kind k, const Stored& stored) {
  return written_name_or(stored, call_name(g, k));
}

// The stored name of an ARRAY_AGG read under another name (LIST), else the call name; the
// aggregate writer gives it the function-name case.
std::string_view aggregate_name(const Generator& g, Kind k, const ast::AggFunc& f) {
  // ARRAY_AGG has its default name fixed here and does not go through `call_name`, so a target's
  // table of call names has no say in it. Every other aggregate routed here ignores its stored
  // name.
  return k == Kind::ArrayAgg ? written_name_or(f.name, "ARRAY_AGG") : call_name(g, k);
}

// Serves Rank, PercentRank and CumeDist, whose payloads have both `args` and `order_by`. Arguments
// win when both are set. The leading space in " ORDER BY " is part of the text, so an ordered form
// reads RANK( ORDER BY x), and a node with neither gives RANK().
template <class R>
Status write_ranking(Generator& g, std::string_view name, const R& r) {
  if (auto s = note_call_target_lacks(g, name); !s) return s;
  g.write_keyword(name);
  g.write('(');
  if (!r.args.empty()) {
    if (auto s = generate_list(g, r.args); !s) return s;
  } else if (r.order_by) {
    g.write_keyword(" ORDER BY ");
    if (auto s = generate_ordered_list(g, *r.order_by); !s) return s;
  }
  g.write(')');
  return {};
}

// There are three shapes: an infix operator where the target has one, a cast of a plain division
// for SQLite, and a call for the rest. The tests run in that order, so writes_int_div_as_operator
// has the first word even for a target named further down.
Status write_int_div(Generator& g, const ast::BinaryFunc& f) {
  if (writes_int_div_as_operator(g)) {
    if (auto s = write_arithmetic_operand(g, f.this_); !s) return s;
    if (g.target_in(dialects({D::DuckDB, D::Vertica, D::CockroachDB}))) {
      g.write(" // ");
    } else {
      g.write_space_keyword("DIV");
      g.write_space();
    }
    return write_arithmetic_operand(g, f.expression);
  }
  // SQLite gets CAST(a / b AS INTEGER). Two integers already divide to an integer there, and the
  // cast drops the fraction when an operand is real: 7.0 / 2 is 3.5 and becomes 3.
  if (g.target_is(D::SQLite)) {
    g.write_keyword("CAST");
    g.write('(');
    // The loop carries pointers to the two operands with a flag for the right-hand one. The flag
    // matters for precedence: an operator that binds as tightly as division can stand bare on the
    // left but not on the right, since a / b * c would group as (a / b) * c. A sum such as a + 1
    // takes parentheses on either side.
    for (const auto& [operand, right] : {std::pair{&f.this_, false}, std::pair{&f.expression, true}}) {
      if (right) g.write(" / ");
      const bool paren = *operand && operand_needs_parentheses(PrecedenceClass::Div, **operand, right);
      if (paren) g.write('(');
      if (auto s = generate_optional_child(g, *operand); !s) return s;
      if (paren) g.write(')');
    }
    g.write(" AS INTEGER)");
    return {};
  }
  // CallWriter cannot be copied or moved. This compiles because both branches are temporaries of
  // the same type, and the chosen one is built directly in `call`. ClickHouse gets its camel-case
  // name untouched, while DIV follows the function-name case through `plain_call`.
  CallWriter call = g.target_is(D::ClickHouse) ? CallWriter::verbatim(g, "intDiv") : CallWriter::plain_call(g, "DIV");
  return call.arg(f.this_).arg(f.expression).close();
}

// The operand is dereferenced without a test in most branches, so the caller must have checked
// `f.this_`; the ParseJson case does, and writes nothing for a null one. With no target set, every
// test fails and the call is PARSE_JSON.
Status write_parse_json(Generator& g, const ast::UnaryFunc& f) {
  if (g.target_in(dialects({D::Trino, D::Presto, D::Athena}))) return generate_unary_function(g, "JSON_PARSE", *f.this_);
  if (g.target_is(D::DuckDB)) return generate_unary_function(g, "JSON", *f.this_);
  if (g.target_in(dialects({D::PostgreSQL, D::Redshift}))) {
    g.write_keyword("CAST");
    g.write('(');
    if (auto s = generate_optional_child(g, f.this_); !s) return s;
    g.write_keyword(" AS ");
    // The stored name JSONB survives on PostgreSQL alone, as CAST(x AS JSONB). Redshift, which
    // shares this branch, gets JSON whatever the stored name is.
    g.write_keyword(g.target_is(D::PostgreSQL) && f.original_name == "JSONB" ? "JSONB" : "JSON");
    g.write(')');
    return {};
  }
  // JSON_EXTRACT at the root gives the parsed document in the MySQL family (MariaDB too, which
  // has no CAST(... AS JSON)).
  const std::optional<D> target = g.cfg().target_dialect;
  if (target && kMySqlFamily.contains(*target)) return CallWriter(g, "JSON_EXTRACT").arg(f.this_).string_arg("$").close();
  if (g.target_is(D::SQLite)) return generate_unary_function(g, "JSON", *f.this_);
  // T-SQL's JSON functions take the text: it has no parsed JSON to give.
  if (target && kTsqlFamily.contains(*target)) {
    // The call is dropped and its operand written in place, so the statement still runs on the
    // plain text. The report comes first: when it returns an error, the operand is not written
    // either.
    if (auto s = report_unsupported(g, "PARSE_JSON is not supported in " + target_dialect_name(g) + ": its text is written"); !s)
      return s;
    return generate_optional_child(g, f.this_);
  }
  return generate_unary_function(g, "PARSE_JSON", *f.this_);
}

// An operator written as a call of its two operands: the comments around the operator go
// after the call, where they read back.
Status write_operator_call(Generator& g, std::string_view name, const ast::BinaryOp& op) {
  // The call is closed before any comment is written, so no comment lands between the arguments or
  // in the text the pretty layout measures. The three lists follow in the order they held around
  // the operator: left, operator, trailing.
  if (auto s = CallWriter(g, name).arg(op.left).arg(op.right).close(); !s) return s;
  for (const auto* comments : {&op.left_comments, &op.operator_comments, &op.trailing_comments})
    write_trailing_comments(g, *comments);
  return {};
}

// An empty name from bitwise_call_name means the target writes the shift as an operator. A named
// shift keeps the nesting of its tree, unlike the bitwise operators below, because shifts are not
// associative: (8 >> 1) >> 1 is 2, while 8 >> (1 >> 1) is 8.
Status write_shift(Generator& g, const ast::BinaryOp& op, Kind k) {
  const std::string_view fn = bitwise_call_name(g, k);
  if (fn.empty()) return generate_binary_operator(g, k, op, k == Kind::BitwiseLeftShift ? "<<" : ">>", PrecedenceClass::None);
  return write_operator_call(g, fn, op);
}

// Flattening a run throws away its inner nodes, and any comments on them would go with it. Both
// users of this test therefore keep a commented node whole.
bool without_comments(const ast::BinaryOp& op) {
  return op.left_comments.empty() && op.operator_comments.empty() && op.trailing_comments.empty();
}

// The operands of a run of `k` nodes without comments, left to right, whatever its shape.
std::vector<const Expression*> run_operands(const ast::BinaryOp& top, Kind k) {
  // An explicit stack replaces recursion, so a run of thousands of operators costs heap and not
  // call depth. The right side is pushed before the left, so the left is taken first. For (a ^ b)
  // ^ (c ^ d) the left node is popped and pushes b, then a; a and b come out, then c and d.
  std::vector<const Expression*> operands;
  std::vector<const Expression*> pending{top.right.get(), top.left.get()};
  while (!pending.empty()) {
    const Expression* e = pending.back();
    pending.pop_back();
    const auto* op = e && e->kind() == k ? &e->as<ast::BinaryOp>() : nullptr;
    // A node of the same kind that carries comments is kept as one operand and written later by
    // its own dispatch, comments included. Null operands are kept too, and `write_balanced_calls`
    // writes nothing for them. The comments of `top` are the caller's to test.
    if (op && without_comments(*op)) {
      pending.push_back(op->right.get());
      pending.push_back(op->left.get());
    } else {
      operands.push_back(e);
    }
  }
  return operands;
}

// The span must not be empty, since an empty one would split into two empty halves without end;
// run_operands gives at least two entries. Each level halves the span, so the nesting grows with
// the logarithm of the run: 1024 operands nest 10 deep instead of 1023.
Status write_balanced_calls(Generator& g, std::string_view name, std::span<const Expression* const> operands) {
  if (operands.size() == 1) {
    const Expression* only = operands.front();
    if (!only) return {};
    // `written_by` does not look for a leading bare star as `arg` does, so the check is made here,
    // at the leaf where the operand's own text begins.
    return write_apart_from_leading_star(g, *only);
  }
  // Rounding up gives the left half the odd operand. Five operands split 3 and 2, and the three
  // split 2 and 1, which gives f(f(f(a, b), c), f(d, e)).
  const std::size_t half = (operands.size() + 1) / 2;
  auto write = [name](std::span<const Expression* const> part) {
    // The closure holds the name and the span by value because CallWriter stores it and, in pretty
    // mode, may run it again from `close`. Neither owns its data: the operand vector and the name
    // have to outlive the whole call.
    return [name, part](Generator& w) { return write_balanced_calls(w, name, part); };
  };
  return CallWriter(g, name).written_by(write(operands.first(half))).written_by(write(operands.subspan(half))).close();
}

// An associative operator written as a call of two arguments nests its run of operands
// balanced, a ^ b ^ c ^ d as XOR(XOR(a, b), XOR(c, d)), so a long run stays within the
// reader's limit of nested calls.
Status write_bitwise_call(Generator& g, std::string_view name, const ast::BinaryOp& op, Kind k) {
  if (!without_comments(op)) return write_operator_call(g, name, op);
  // The temporary operand vector lives until this full expression ends, which covers every second
  // writing of the closures that view it.
  return write_balanced_calls(g, name, run_operands(op, k));
}

Status write_bitwise(Generator& g, const ast::BinaryOp& op, Kind k) {
  // `bitwise_call_name` decides first, and an empty name leads to the operator form. The spelling
  // found below is used without a test, so binary_operator_spelling has to know each of the three
  // bitwise kinds routed here.
  if (const std::string_view fn = bitwise_call_name(g, k); !fn.empty()) return write_bitwise_call(g, fn, op, k);
  const auto spelling = binary_operator_spelling(g, k);
  return generate_binary_operator(g, k, op, spelling->text, spelling->cls);
}

Status write_unary_predicate(Generator& g, const ast::IsTrueFalse& p, std::string_view word) {
  if (auto s = generate_tested_operand(g, p.this_); !s) return s;
  g.write_space_keyword("IS");
  if (p.not_) g.write_space_keyword("NOT");
  g.write_space_keyword(word);
  return {};
}

// The parts follow the order of the SQL predicate: IS, NOT, JSON, the type, then the uniqueness
// words. `unique_keys` indexes kWords by its enum value, so the array must keep the enum's order:
// 0 is WITH, 1 is WITHOUT and 2 is the bare UNIQUE KEYS.
Status write_is_json(Generator& g, const ast::IsJson& j) {
  if (auto s = generate_optional_child(g, j.this_); !s) return s;
  g.write_space_keyword("IS");
  if (j.negated) g.write_space_keyword("NOT");
  g.write_space_keyword("JSON");
  if (j.json_type) {
    g.write_space();
    if (auto s = write_stored_keyword(g, *j.json_type, "JSON type"); !s) return s;
  }
  if (j.unique_keys) {
    static constexpr std::string_view kWords[] = {"WITH UNIQUE KEYS", "WITHOUT UNIQUE KEYS", "UNIQUE KEYS"};
    g.write_space_keyword(kWords[static_cast<std::size_t>(*j.unique_keys)]);
  }
  return {};
}

// The left side goes through the operand writer and the right side through the plain child writer,
// since an expression opened by NOT on the left would otherwise take in the words that follow it.
// OVERLAPS and AT use this form, whose nodes have no comment lists of their own.
Status write_infix_words(Generator& g, const ExprPtr& left, std::string_view words, const ExprPtr& right) {
  if (auto s = generate_optional_operand(g, left); !s) return s;
  g.write_space_keyword(words);
  g.write_space();
  return generate_optional_child(g, right);
}

// An operation spelled in words keeps the comments it holds: those after its words go after
// its right side, where they read back.
Status write_infix_words(Generator& g, const ast::BinaryOp& op, std::string_view words) {
  if (auto s = generate_optional_operand(g, op.left); !s) return s;
  write_trailing_comments(g, op.left_comments);
  g.write_space_keyword(words);
  g.write_space();
  if (auto s = generate_optional_child(g, op.right); !s) return s;
  write_trailing_comments(g, op.operator_comments);
  write_trailing_comments(g, op.trailing_comments);
  return {};
}

// The node has two shapes. Two whole periods in `this_` and `expression` are written infix;
// otherwise four separate bounds give (a, b) OVERLAPS (c, d). All four are tested before anything
// is written, so an incomplete node leaves no half-written pair and still returns success.
Status write_overlaps(Generator& g, const ast::OverlapsExpr& o) {
  if (o.this_ && o.expression) return write_infix_words(g, o.this_, "OVERLAPS", o.expression);
  if (!o.left_start || !o.left_end || !o.right_start || !o.right_end) return {};
  g.write('(');
  if (auto s = write_argument_pair(g, o.left_start, o.left_end); !s) return s;
  g.write(") ");
  g.write_keyword("OVERLAPS");
  g.write(" (");
  if (auto s = write_argument_pair(g, o.right_start, o.right_end); !s) return s;
  g.write(')');
  return {};
}

// The order is fixed by the syntax: operand, NOT, SIMILAR TO, pattern, then ESCAPE when there is
// one. Results are named `r` here because `s` is the node.
Status write_similar_to(Generator& g, const ast::SimilarToExpr& s) {
  if (auto r = generate_optional_child(g, s.this_); !r) return r;
  if (s.not_) g.write_space_keyword("NOT");
  g.write_space_keyword("SIMILAR TO");
  g.write_space();
  if (auto r = generate_optional_child(g, s.pattern); !r) return r;
  if (s.escape) {
    g.write_space_keyword("ESCAPE");
    g.write_space();
    return generate_optional_child(g, s.escape);
  }
  return {};
}

Status write_var(Generator& g, const std::string& text) {
  // An empty variable would vanish from the text and let its neighbours join, so it is an error
  // and not an empty write.
  if (text.empty()) return std::unexpected(SqlError::generate("a variable without text cannot be written"));
  // MySQL reads 0x1F as a hexadecimal literal, but 0x1G as a name. A text with a digit outside 0-9
  // and a-f therefore goes to the identifier writer, while one made of hex digits drops through
  // and is written as it stands. The length test leaves a bare "0x" out.
  if (g.target_is(D::MySQL) && text.size() >= 3 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    for (char c : std::string_view(text).substr(2))
      if (!ascii_hex_digit(c)) return generate_identifier(g, ast::Identifier{text, false, {}, {}});
  }
  // One variable must read back as one name. Anything stored on purpose as several words has to
  // come through `generate_phrase_child`, which does not make this test.
  if (text.find_first_of(" \t\r\n\f\v") != std::string::npos)
    return std::unexpected(SqlError::generate("a variable of several words reads back as several names here: " + text));
  return write_stored_text(g, text, "variable");
}

}  // namespace

// A Var is written here straight from its stored text, which lets a phrase of several words
// through where `write_var` would refuse it. An empty Var is left to the normal route and fails
// there with write_var's error. All other kinds are written as ordinary children.
Status generate_phrase_child(Generator& g, const Expression& e) {
  if (e.kind() == Kind::Var && !e.as<ast::Var>().this_.empty()) return write_stored_text(g, e.as<ast::Var>().this_, "phrase");
  return generate_child(g, e);
}

namespace {

Status write_named_argument(Generator& g, const ast::NamedArgument& n) {
  if (auto s = generate_identifier(g, n.name); !s) return s;
  static constexpr std::string_view kSeparators[] = {" => ", " := ", " = "};
  // The separator's enum value is the index, so the array has to keep the enum's order: 0 gives
  // "=>", 1 gives ":=" and 2 gives "=".
  g.write(kSeparators[static_cast<std::size_t>(n.separator)]);
  return generate_optional_child(g, n.value_);
}

Status write_method_call(Generator& g, const ast::MethodCall& m) {
  if (auto s = generate_optional_child(g, m.this_); !s) return s;
  g.write('.');
  if (m.method.quoted) write_quoted_identifier(g, m.method.name, g.cfg().identifier_quote_open, g.cfg().identifier_quote_close);
  else write_plain_or_quoted_name(g, m.method.name);
  g.write('(');
  for (std::size_t i = 0; i < m.args.size(); ++i) {
    if (i > 0) g.write(", ");
    // Another target would read f(SELECT 1) as a syntax error, so a query argument coming from
    // ClickHouse gains its own parentheses there. Between ClickHouse and ClickHouse, and from any
    // other source, the argument keeps the form its node gives it.
    if (!m.args[i]) continue;
    // As a call's: only ClickHouse reads a query argument without its parentheses.
    const bool bare_query = is_query_kind(m.args[i]->kind()) && g.source_is(D::ClickHouse) && !g.target_is(D::ClickHouse);
    if (auto s = bare_query ? write_parenthesized(g, m.args[i].get()) : generate_child(g, *m.args[i]); !s) return s;
  }
  g.write(')');
  return {};
}

Status write_braced_wildcard(Generator& g, const ExprPtr& inner) {
  g.write('{');
  // An ILIKE inside the braces is written by hand from its two sides, which bypasses
  // `generate_like` and whatever that writer does for the target. Any other content, a plain star
  // for one, goes through the ordinary child writer.
  if (inner && inner->kind() == Kind::ILike) {
    const auto& op = inner->as<ast::LikeOp>();
    if (auto s = generate_optional_child(g, op.left); !s) return s;
    g.write_space_keyword("ILIKE");
    g.write_space();
    if (auto s = generate_optional_child(g, op.right); !s) return s;
  } else if (auto s = generate_optional_child(g, inner); !s) {
    return s;
  }
  g.write('}');
  return {};
}

Status write_grouping_node(Generator& g, std::string_view word, const ast::OptionalBox<ast::GroupingOptions>& options,
                           const std::vector<ExprPtr>& items) {
  if (options) return generate_grouping_options(g, word, items, *options);
  return generate_grouping_list(g, word, items);
}

// `all` has three states: unset writes no word, true writes ALL and false writes DISTINCT. WITH
// TOTALS comes last, after every grouping item.
Status write_group(Generator& g, const ast::Group& gr) {
  g.write_keyword("GROUP BY");
  if (gr.all) g.write_space_keyword(*gr.all ? "ALL" : "DISTINCT");
  bool any = false;
  if (!gr.expressions.empty()) {
    g.write_space();
    if (auto s = generate_list(g, gr.expressions); !s) return s;
    any = true;
  }
  // `any` records whether an item already stands after GROUP BY, and picks the separator from
  // that. With no plain expressions, a cube and a rollup give a space before the cube and ", "
  // before the rollup; with the expression a in front, both take ", ". The loop goes over
  // pointers, so no ExprPtr is copied.
  for (const ExprPtr* e : {&gr.cube, &gr.rollup, &gr.grouping_sets}) {
    if (!*e) continue;
    g.write(any ? ", " : " ");
    any = true;
    if (auto s = generate_optional_child(g, *e); !s) return s;
  }
  if (gr.totals) g.write_space_keyword("WITH TOTALS");
  return {};
}

// The space after the keyword is written even for a null operand, which then adds nothing and
// returns success. The ConnectByRoot case relies on a null being accepted here.
Status write_keyword_then(Generator& g, std::string_view keyword, const ExprPtr& e) {
  g.write_keyword(keyword);
  g.write_space();
  return generate_optional_child(g, e);
}

Status write_interval_span(Generator& g, const ast::IntervalSpan& s) {
  // Both ends index this array by their enum value, so a unit added to the enum needs its word at
  // the same place. The units are written as spelled here, in upper case, while TO follows the
  // configured keyword case.
  static constexpr std::string_view kUnits[] = {"YEAR", "QUARTER", "MONTH", "WEEK", "DAY", "HOUR",
                                                "MINUTE", "SECOND", "MILLISECOND", "MICROSECOND", "NANOSECOND"};
  g.write(kUnits[static_cast<std::size_t>(s.this_)]);
  g.write_space_keyword("TO");
  g.write_space();
  g.write(kUnits[static_cast<std::size_t>(s.expression)]);
  return {};
}

Status write_regexp_replace(Generator& g, const ast::RegexpReplaceFunc& r) {
  g.write_keyword("REGEXP_REPLACE");
  g.write('(');
  for (const ExprPtr* e : {&r.this_, &r.pattern, &r.replacement}) {
    // The separator is chosen by comparing addresses, so it goes before the pattern and the
    // replacement whether or not those are null. That keeps each argument at its position. The
    // flags come after and take their comma only when present.
    if (e != &r.this_) g.write(", ");
    if (auto s = generate_optional_child(g, *e); !s) return s;
  }
  if (r.flags) {
    g.write(", ");
    if (auto s = generate_optional_child(g, r.flags); !s) return s;
  }
  g.write(')');
  return {};
}

Status write_regexp_extract(Generator& g, const ast::RegexpExtractFunc& r) {
  // Unlike `write_regexp_replace`, this goes through CallWriter: an absent group leaves no
  // separator behind, and in pretty mode a long call is broken over lines on `close`.
  return CallWriter(g, "REGEXP_EXTRACT").arg(r.this_).arg(r.pattern).arg(r.group).close();
}

Status write_overflow_truncate(Generator& g, const ast::OverflowTruncateBehavior& o) {
  g.write_keyword("TRUNCATE");
  if (o.this_) {
    g.write_space();
    if (auto s = generate_optional_child(g, o.this_); !s) return s;
  }
  g.write_space_keyword(o.with_count ? "WITH COUNT" : "WITHOUT COUNT");
  return {};
}

// The "(" a text leaves open, as ClickHouse's tokenizer reads the text (not inside quoted runs or
// comments; a # in C## or @# is the name's, after a number it opens a comment); none where the
// closers written after it would not read as closers (text ending in an unclosed run).
// None when what is written after the text would not read as tokens of its own: ClickHouse reads an
// unterminated "$$" string to the end of the input, so a text ending in one swallows the ")" after it.
std::optional<std::size_t> count_open_parentheses(std::string_view text, bool followed) {
  // ClickHouse's own rules decide what counts as a parenthesis, so the scan is made with its
  // tokenizer and not by searching for characters. A text that does not tokenize has no usable
  // count and gives none.
  const auto& config = *tokens::builtin_tokenizer_config(D::ClickHouse);
  auto tokens = tokens::tokenize_sql(config, text);
  if (!tokens) return std::nullopt;
  // The openers still open, innermost last: only parentheses can be closed after the text, so a
  // "[" or "{" left open (2[(x) makes the text unwritable.
  using TT = tokens::TokenType;
  std::vector<TT> openers;
  for (const tokens::Token& t : *tokens) {
    const TT type = t.token_type;
    if (type == TT::LParen || type == TT::LBracket || type == TT::LBrace) openers.push_back(type);
    // A closing token maps to its opener and any other token maps to itself, so for the latter the
    // next line does nothing. A closer pops only a matching innermost opener. "f((x)" leaves one
    // "(" open and counts 1, while "(a, [b" leaves a "[" on the stack and is refused.
    const TT opener = type == TT::RParen ? TT::LParen : type == TT::RBracket ? TT::LBracket : type == TT::RBrace ? TT::LBrace : type;
    if (opener != type && !openers.empty() && openers.back() == opener) openers.pop_back();
  }
  if (std::ranges::any_of(openers, [](TT type) { return type != TT::LParen; })) return std::nullopt;
  const std::size_t open = openers.size();
  // `followed` stands for the one ")" an enclosing writer puts after the text. It takes part in
  // the trial below but not in the result, because the caller of this function writes just the
  // missing ones.
  const std::size_t after = open + (followed ? 1 : 0);
  if (after == 0) return open;
  // The closers are tried for real: each must come back as one token more. In "(a -- b" one is
  // missing, but a ")" added there falls into the comment, the token count does not grow, and the
  // text is refused. Checking the first scan alone would miss this.
  auto closed = tokens::tokenize_sql(config, std::string(text) + std::string(after, ')'));
  if (!closed || closed->size() != tokens->size() + after) return std::nullopt;
  return open;
}

// Whether the dialect's reader reads the text back as the one statement kept as it is.
bool reads_back_as_text(std::string_view text, D dialect) {
  // The comparison is byte for byte with the stored text of a single Command. A text the dialect
  // parses into a proper node, or into two statements, does not count, even though its reader
  // accepted it.
  auto read = parse_sql(text, dialect);
  return read && read->size() == 1 && (*read)[0]->kind() == Kind::Command && (*read)[0]->as<ast::Command>().this_ == text;
}

// Statements kept as text that only some dialects of their family run: Redshift's and Athena's
// UNLOAD to a bucket, PostgreSQL's DO, OPTIMIZE (which neither TiDB nor Hive has).
struct CommandOfSomeDialects {
  // Compared with the statement's first word without regard to case.
  std::string_view word;
  ::trelvane::DialectSet dialects;
  // Words after it that make the statement the dialects' own; none: any statement of the word.
  std::array<std::string_view, 5> phrases = {};
};
// A row narrows where a text may go and grants nothing: a statement matching no row counts as run
// by its whole family. Rows with phrases apply when at least one phrase is in the text, so CREATE
// OPERATOR is held to PostgreSQL while CREATE VIEW is not. Phrases must be in upper case and start
// at index 0, because an empty first entry means that any statement of the word matches.
constexpr CommandOfSomeDialects kCommandsOfSomeDialects[] = {
    {"UNLOAD", ::trelvane::DialectSet{D::Redshift, D::Athena}},
    // PostgreSQL's anonymous code block, which the rest of its family does not run.
    {"DO", ::trelvane::DialectSet{D::PostgreSQL}},
    // PostgreSQL's own operators, which the rest of its family cannot define.
    {"CREATE", ::trelvane::DialectSet{D::PostgreSQL}, {"OPERATOR"}},
    {"ALTER", ::trelvane::DialectSet{D::PostgreSQL}, {"OPERATOR"}},
    {"DROP", ::trelvane::DialectSet{D::PostgreSQL}, {"OPERATOR"}},
    // Redshift's VACUUM of deleted rows or of the sort order, to a share of the table.
    {"VACUUM", ::trelvane::DialectSet{D::Redshift}, {"ONLY", "REINDEX", "RECLUSTER", "PERCENT", "BOOST"}},
    {"OPTIMIZE", ::trelvane::DialectSet{D::MySQL, D::SingleStore, D::Doris, D::StarRocks, D::Spark, D::Databricks,
                                        D::ClickHouse}},
};

// Whether the text holds the word (upper case) as a word of its own.
bool has_word(std::string_view text, std::string_view word) {
  // The text is upper-cased once and the word is expected in upper case. In "vacuum reindex t"
  // REINDEX is found between two spaces and matches; in "REINDEXED" the letter after it rules the
  // hit out and the search goes on. The word must not be empty, since the search moves on by its
  // length; the caller tests for that.
  const std::string upper = ascii_uppered(text);
  for (std::size_t at = 0; (at = upper.find(word, at)) != std::string::npos; at += word.size()) {
    const bool starts = at == 0 || !std::isalnum(static_cast<unsigned char>(upper[at - 1]));
    const std::size_t end = at + word.size();
    if (starts && (end == upper.size() || !std::isalnum(static_cast<unsigned char>(upper[end])))) return true;
  }
  return false;
}

bool runs_command_of_family(D target, std::string_view text) {
  // The first word ends at any byte that is no letter, digit or "_" (DO), ... opens with DO).
  const auto word_end = std::ranges::find_if(text, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)) && c != '_'; });
  const std::string_view first = text.substr(0, static_cast<std::size_t>(word_end - text.begin()));
  // The text is turned down when a row has its first word, its phrase condition holds and the row
  // does not list the target. "DO $$ ... $$" for CockroachDB meets all three and gives false; for
  // PostgreSQL the row lists the target and the answer is true.
  return std::ranges::none_of(kCommandsOfSomeDialects, [&](const CommandOfSomeDialects& c) {
    const bool own = c.phrases[0].empty() || std::ranges::any_of(c.phrases, [&](std::string_view phrase) {
                       return !phrase.empty() && has_word(text, phrase);
                     });
    return ascii_iequals(first, c.word) && own && !c.dialects.contains(target);
  });
}

// Whether the dialect's reader takes the text as one statement.
bool reads_as_one_statement(std::string_view text, D dialect) {
  // A looser test than `reads_back_as_text`: the statement may parse into any kind of node, as
  // long as there is exactly one.
  auto read = parse_sql(text, dialect);
  return read && read->size() == 1;
}

// A statement kept as the source's text is only known to run where that dialect's statements do;
// the generic dialect takes what it reads back, and a generic statement goes where the target
// reads it.
Status check_command_family(Generator& g, std::string_view text) {
  // Without a known source there is nothing to compare with, and the text passes.
  const auto source = g.cfg().source_dialect;
  const auto target = g.cfg().target_dialect;
  if (!source) return {};
  // Another dialect of the family runs the text where its reader takes it (CockroachDB has
  // no DROP AGGREGATE of PostgreSQL's, and its reader reads none).
  const bool kept = !target || *target == D::Generic ? *source == D::Generic || reads_back_as_text(text, D::Generic)
                    : *source == D::Generic          ? reads_as_one_statement(text, *target)
                                                     : statement_family(*source) == statement_family(*target) &&
                                                           (*source == *target ||
                                                            (runs_command_of_family(*target, text) && reads_back_as_text(text, *target)));
  if (kept) return {};
  return report_unsupported(g, dialect_name_with_article(*source) + " statement kept as text is not supported in " +
                                   target_dialect_name(g));
}

// Whether the target's reader takes the quote that ends `closed` (`text` and a quote) as closing
// the string `text` ends in, rather than as opening one after a string of another kind
// ($$a'$$, which the lexical scan does not know).
bool quote_closes_last_token(const tokens::TokenizerConfig& config, const std::string& text, const std::string& closed) {
  // The text is scanned with and without the added quote. For SELECT 'a both scans end in the same
  // String token and the counts agree, so the quote closed it. For SELECT $$a'$$ the added quote
  // starts a further token, the counts differ and the answer is false.
  const auto open = tokens::tokenize_sql(config, text);
  const auto shut = tokens::tokenize_sql(config, closed);
  return open && shut && !open->empty() && open->size() == shut->size() && open->back().token_type == tokens::TokenType::String &&
         shut->back().token_type == tokens::TokenType::String && open->back().text == shut->back().text;
}

// The statement text as written, where more may follow it. ClickHouse reads a string still
// open at the end of the input as closed there: a comment or ")" written after the text would
// be read into the string, so the text takes the closing quote itself.
std::optional<std::string> writable_statement_text(const Generator& g, const std::string& text) {
  // A text that already stands as a whole statement is returned unchanged. The repair is tried
  // just for a target whose tokenizer lets a string run to the end of the input: SELECT 'a becomes
  // SELECT 'a'. Both tests on the closed text must hold; with none returned, `write_command` fails
  // instead of writing it.
  if (is_whole_statement_text(g, text)) return text;
  if (!g.has_target()) return std::nullopt;
  const auto tokenizer = target_tokenizer(g);
  if (!tokenizer->allow_unterminated_strings) return std::nullopt;
  std::string closed = text + '\'';
  if (!is_whole_statement_text(g, closed) || !quote_closes_last_token(*tokenizer, text, closed)) return std::nullopt;
  return closed;
}

// Everything that can turn the text away as unsafe or foreign runs before the first write; the one
// later refusal is the ClickHouse parenthesis count. From here on `text` is the closed form, so
// the family check, the write and the count all see the same bytes.
Status write_command(Generator& g, const Expression& e) {
  const std::string& stored = e.as<ast::Command>().this_;
  const std::optional<std::string> writable = writable_statement_text(g, stored);
  if (!writable) return std::unexpected(unsafe_text_error("statement", stored));
  const std::string& text = *writable;
  if (auto s = check_command_family(g, text); !s) return s;
  g.write(text);
  // A nested text that opens with an IF statement is recorded for whoever set the list; a null
  // pointer means nobody asked. The root statement is left out. CallWriter's measuring generator
  // shares this pointer, so a text written there can be recorded as well.
  if (g.texts_to_statement_end && !is_root_statement(g, e) && opens_with_if_statement(g, text))
    g.texts_to_statement_end->push_back(text);
  if (!g.target_is(D::ClickHouse)) return {};
  // Finds where the first word begins, for the EXPLAIN test below. next_code_point moves `next`
  // past one code point, and `i` follows it only while that was a space, so a space of several
  // bytes is skipped whole.
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t next = i;
    if (!is_unicode_space(next_code_point(text, next))) break;
    i = next;
  }
  // ClickHouse's EXPLAIN fails on an unbalanced statement, and text cut short inside parentheses
  // (a subquery's, a call's) ends at the first ")" when read back: close what the text leaves
  // open. A whole statement kept as text stays as it came.
  if (!is_root_statement(g, e) || ascii_istarts_with(std::string_view(text).substr(i), "explain")) {
    // A nested text is about to be followed by the ")" of its enclosing construct, which is what
    // the second argument says. For a nested "SELECT (1" one parenthesis is open, two closers are
    // tried in the scan, and one is written here; the other comes from the enclosing writer.
    const std::optional<std::size_t> open = count_open_parentheses(text, !is_root_statement(g, e));
    if (!open) return std::unexpected(unsafe_text_error("statement", text));
    for (std::size_t n = *open; n > 0; --n) g.write(')');
  }
  return {};
}

Status write_execute(Generator& g, const ast::ExecuteStatement& x) {
  g.write_keyword("EXECUTE");
  g.write_space();
  if (x.return_status) {
    if (auto s = write_stored_text(g, *x.return_status, "EXECUTE return variable"); !s) return s;
    g.write(" = ");
  }
  if (auto s = generate_optional_child(g, x.this_); !s) return s;
  // A prepared statement takes its values in parentheses and ends here: parameters and suffix
  // belong to the T-SQL form below. With no values the parentheses are left out, as in EXECUTE p.
  if (x.prepared) {
    if (!x.arguments.empty()) {
      g.write('(');
      if (auto s = generate_list(g, x.arguments); !s) return s;
      g.write(')');
    }
    return {};
  }
  // T-SQL's positional values come before the parameters.
  for (std::size_t i = 0; i < x.arguments.size(); ++i) {
    g.write(i == 0 ? " " : ", ");
    if (auto s = generate_child(g, *x.arguments[i]); !s) return s;
  }
  for (std::size_t i = 0; i < x.parameters.size(); ++i) {
    const ast::ExecuteParameter& p = x.parameters[i];
    // The first item after the procedure name takes a space and later ones a comma, counted over
    // both lists. One positional value and one parameter give EXECUTE p 1, @a = 2; with no
    // positional values the result is EXECUTE p @a = 2.
    g.write(i == 0 && x.arguments.empty() ? " " : ", ");
    if (auto s = write_stored_text(g, p.name, "EXECUTE parameter name"); !s) return s;
    // A positional parameter is written as its stored name alone; the other kind adds " = " and
    // its value. OUTPUT can follow either form.
    if (!p.positional) {
      g.write(" = ");
      if (auto s = generate_optional_child(g, p.value_); !s) return s;
    }
    if (p.output) g.write_space_keyword("OUTPUT");
  }
  if (x.suffix) {
    g.write_space();
    if (auto s = write_stored_text(g, *x.suffix, "EXECUTE option"); !s) return s;
  }
  return {};
}

// Shorthand for the cases below. It needs the node to be in scope as `e`, and T must be the type
// that kind really stores, since many kinds share one type (BinaryOp, UnaryFunc, AggFunc). It is
// undefined again at the end.
#define PAYLOAD(T) e.as<ast::T>()

// Out of line: the kinds most texts are made of reach their writers without this frame.
// The readers of PostgreSQL's own operators (OPERATOR(...), #-).
constexpr DialectSet kPostgresOperatorFamily = dialects({D::PostgreSQL, D::CockroachDB, D::Materialize, D::RisingWave});

// Refusals have been dealt with by the time control gets here, so no case checks for them. A few
// frequent kinds are also listed in `write_node`, which reaches their writers directly; a change
// to one of those cases has to be made in both places.
[[gnu::noinline]] Status dispatch(Generator& g, const Expression& e) {
  const Kind k = e.kind();
  switch (k) {
    // ---- references and literals ----
    case Kind::Literal: return generate_literal(g, PAYLOAD(Literal));
    case Kind::Boolean: return generate_boolean(g, PAYLOAD(BooleanLiteral));
    case Kind::Null: g.write_keyword("NULL"); return {};
    case Kind::Identifier: return generate_identifier_operand(g, PAYLOAD(Identifier));
    case Kind::Column: return generate_column(g, PAYLOAD(Column));
    case Kind::Star: return generate_star(g, PAYLOAD(Star));
    case Kind::Alias: return generate_alias(g, PAYLOAD(Alias));
    case Kind::Aliases: return generate_aliases(g, PAYLOAD(Aliases));
    case Kind::Dot: return generate_dot(g, PAYLOAD(DotAccess));
    case Kind::Where: return generate_where(g, PAYLOAD(Where));
    case Kind::Parameter: return generate_parameter(g, PAYLOAD(Parameter));
    case Kind::Placeholder: return generate_placeholder(g, PAYLOAD(Placeholder));
    case Kind::TableAlias: return generate_table_alias(g, PAYLOAD(TableAlias));
    case Kind::SqlComment: {
      const auto& c = PAYLOAD(SqlComment);
      // A comment text that would end the comment early is written as a defused block comment.
      const bool line_safe = !c.is_block && c.text.find_first_of("\r\n") == std::string::npos;
      const bool block_safe = c.is_block && c.text.find("*/") == std::string::npos && c.text.find("/*") == std::string::npos;
      if (!line_safe && !block_safe) {
        write_comment(g, c.text);
        return {};
      }
      g.write(c.is_block ? "/*" : "--");
      g.write(c.text);
      if (c.is_block) g.write("*/");
      return {};
    }
    case Kind::UnicodeString: return generate_unicode_string(g, PAYLOAD(UnicodeString));
    case Kind::SessionParameter: {
      const auto& p = PAYLOAD(SessionParameter);
      g.write("@@");
      if (p.kind) {
        if (auto s = write_stored_keyword(g, *p.kind, "session parameter scope"); !s) return s;
        g.write('.');
      }
      return generate_optional_child(g, p.this_);
    }
    // This kind stores a bare ExprPtr as its payload, so it is read without the macro, which puts
    // ast:: before the type.
    case Kind::BracedWildcard: return write_braced_wildcard(g, e.as<ExprPtr>());
    case Kind::Var: return write_var(g, PAYLOAD(Var).this_);
    case Kind::Raw: return write_stored_text(g, PAYLOAD(Raw).sql, "raw SQL");
    case Kind::Interval: return generate_interval(g, PAYLOAD(Interval));
    case Kind::IntervalOp: {
      const auto& op = PAYLOAD(IntervalOp);
      g.write_keyword("INTERVAL");
      g.write_space();
      if (auto s = generate_optional_child(g, op.expression); !s) return s;
      if (op.unit) {
        g.write_space();
        if (auto s = write_stored_keyword(g, *op.unit, "interval unit"); !s) return s;
      }
      return {};
    }
    case Kind::IntervalSpan: return write_interval_span(g, PAYLOAD(IntervalSpan));
    case Kind::Paren: return generate_paren(g, PAYLOAD(Paren));
    case Kind::Annotated: {
      const auto& a = PAYLOAD(Annotated);
      // Comments of kept text with a $ in it go before it, where no dollar string can take them.
      if (a.this_ && kept_text_with_dollar(*a.this_)) {
        // Leaves right after the child: the comments are already out, and the steps below would
        // write them a second time.
        write_leading_comments(g, a.trailing_comments);
        return generate_child(g, *a.this_);
      }
      if (auto s = generate_optional_child(g, a.this_); !s) return s;
      // After a FETCH's words they would read back as its count's: written after the count.
      if (g.output.size() == g.fetch_words_end && g.fetch_words_at < g.fetch_words_end && writes_a_comment(a.trailing_comments)) {
        // The words are lifted off the end of the output, the comments written, and the words put
        // back. With an output of 50 bytes whose words take 39 to 50, it is cut to 39, grows by
        // the comments and then gets its 11 bytes again. Both marks are moved along, so a further
        // Annotated around this one finds the words in their new place.
        const std::string words = g.output.substr(g.fetch_words_at);
        g.output.resize(g.fetch_words_at);
        write_trailing_comments(g, a.trailing_comments);
        g.fetch_words_at = g.output.size();
        g.write(words);
        g.fetch_words_end = g.output.size();
        return {};
      }
      write_trailing_comments(g, a.trailing_comments);
      return {};
    }

    // ---- operators and predicates ----
    case Kind::And: return generate_connective(g, PAYLOAD(BinaryOp), false);
    case Kind::Or: return generate_connective(g, PAYLOAD(BinaryOp), true);
    case Kind::Concat: return generate_concat(g, PAYLOAD(BinaryOp));
    case Kind::BitwiseAnd: case Kind::BitwiseOr: case Kind::BitwiseXor: return write_bitwise(g, PAYLOAD(BinaryOp), k);
    case Kind::BitwiseLeftShift: case Kind::BitwiseRightShift: return write_shift(g, PAYLOAD(BinaryOp), k);
    case Kind::Add: case Kind::Sub: case Kind::Mul: case Kind::Div: case Kind::Mod: case Kind::Eq:
    case Kind::Neq: case Kind::Lt: case Kind::Lte: case Kind::Gt: case Kind::Gte: case Kind::Match:
    case Kind::Glob: case Kind::Adjacent: case Kind::TsMatch: case Kind::PropertyEQ: case Kind::ArrayContainsAll:
    case Kind::ArrayContainedBy: case Kind::ArrayOverlaps: case Kind::JSONBContainsAllTopKeys:
    case Kind::JSONBContainsAnyTopKeys: case Kind::JSONBDeleteAtPath: case Kind::ExtendsLeft:
    case Kind::ExtendsRight: {
      // MySQL's a := b assigns a variable and gives its value: no other family has it.
      const auto& from = g.cfg().source_dialect;
      const auto& to = g.cfg().target_dialect;
      // Both dialects must be known, since a := b has other uses under other sources. The report
      // does not replace the text: when it returns success, the operator is still written below.
      if (k == Kind::PropertyEQ && from && to && kMySqlFamily.contains(*from) && !kMySqlFamily.contains(*to))
        if (auto s = report_unsupported(g, "MySQL's assignment a := b is not supported in " + target_dialect_name(g)); !s)
          return s;
      // Only PostgreSQL's family deletes a JSON path with #- (MySQL, BigQuery and ClickHouse read
      // a comment from the # on) or tests a jsonb's top keys with ?| and ?&.
      const bool jsonb_operator =
          k == Kind::JSONBDeleteAtPath || k == Kind::JSONBContainsAnyTopKeys || k == Kind::JSONBContainsAllTopKeys;
      // An unset target and the generic one take the operator without a report. For the others the
      // message names the operator, and the text follows as for any binary operator.
      if (jsonb_operator && to && !g.target_in(kPostgresOperatorFamily) && *to != D::Generic) {
        const std::string form = k == Kind::JSONBDeleteAtPath          ? "PostgreSQL's path deletion #-"
                                 : k == Kind::JSONBContainsAnyTopKeys ? "PostgreSQL's jsonb key test ?|"
                                                                      : "PostgreSQL's jsonb key test ?&";
        if (auto s = report_unsupported(g, form + " is not supported in " + target_dialect_name(g)); !s) return s;
      }
      // The spelling is used without a test, so a kind added to this case list needs an entry in
      // binary_operator_spelling first.
      const auto spelling = binary_operator_spelling(g, k);
      return generate_binary_operator(g, k, PAYLOAD(BinaryOp), spelling->text, spelling->cls);
    }
    case Kind::NullSafeEq: {
      const auto& op = PAYLOAD(BinaryOp);
      // The MySQL family gets a <=> b, and all others, an unset target included, get a IS NOT
      // DISTINCT FROM b.
      if (g.target_in(kNullSafeOperatorTargets)) return generate_binary_operator(g, k, op, "<=>", PrecedenceClass::None);
      return write_infix_words(g, op, "IS NOT DISTINCT FROM");
    }
    case Kind::NullSafeNeq: {
      const auto& op = PAYLOAD(BinaryOp);
      if (!g.target_in(kNullSafeOperatorTargets)) return write_infix_words(g, op, "IS DISTINCT FROM");
      // There is no negated form of <=>, so the whole comparison is negated: NOT a <=> b, which
      // MySQL reads as NOT (a <=> b). The kind handed on is NullSafeEq because the part after NOT
      // is the equality.
      g.write_keyword("NOT");
      g.write_space();
      return generate_binary_operator(g, Kind::NullSafeEq, op, "<=>", PrecedenceClass::None);
    }
    case Kind::Like: return generate_like(g, PAYLOAD(LikeOp), "LIKE", false);
    case Kind::ILike: return generate_like(g, PAYLOAD(LikeOp), "ILIKE", false);
    case Kind::Not: {
      const auto& op = PAYLOAD(UnaryOp);
      // NOT over a LIKE is folded into the predicate: the inner LikeOp is written directly with
      // the negation flag set, so the Not node never goes through the prefix writer. A Not without
      // an operand writes nothing.
      if (op.this_ && (op.this_->kind() == Kind::Like || op.this_->kind() == Kind::ILike))
        return generate_like(g, op.this_->as<ast::LikeOp>(), op.this_->kind() == Kind::Like ? "LIKE" : "ILIKE", true);
      return op.this_ ? generate_unary_prefix_operator(g, *op.this_, "NOT") : Status{};
    }
    case Kind::Neg: {
      const auto& op = PAYLOAD(UnaryOp);
      return op.this_ ? generate_unary_prefix_operator(g, *op.this_, "-") : Status{};
    }
    case Kind::BitwiseNot: {
      const auto& op = PAYLOAD(UnaryOp);
      // Broken over lines as the call it reads back as.
      if (g.target_in(dialects({D::Trino, D::Presto}))) return CallWriter(g, "BITWISE_NOT").arg(op.this_).close();
      if (!op.this_) return {};
      // Where the operand needs them, the parentheses come from write_parenthesized, directly
      // after the tilde. In the other case the prefix writer places the operator and the operand
      // itself.
      if (!tilde_operand_needs_parentheses(g, *op.this_)) return generate_unary_prefix_operator(g, *op.this_, "~");
      g.write("~");
      return write_parenthesized(g, op.this_.get());
    }
    case Kind::DPipe: return generate_d_pipe(g, PAYLOAD(DPipe));
    case Kind::Operator: {
      const auto& op = PAYLOAD(Operator);
      const bool postgres_family = g.target_in(kPostgresOperatorFamily);
      // Outside that family a named operator has no form to be written in.
      if (!postgres_family && !g.target_is(D::Generic))
        if (auto s = report_unsupported(g, "PostgreSQL's OPERATOR(...) is not supported in " + target_dialect_name(g)); !s)
          return s;
      if (op.this_) {
        // A missing left side makes this a prefix operator, as in @-@ p. The space belongs to the
        // left operand and is left out with it.
        if (auto s = generate_child(g, *op.this_); !s) return s;
        g.write_space();
      }
      // The PostgreSQL family reads its own runs of operator characters bare (a ## b, @-@ p);
      // any other name keeps the OPERATOR(...) form, which alone reads back as one operator.
      const ast::NameText* bare = op.operator_ && op.operator_->kind() == Kind::Identifier ? &op.operator_->as<ast::Identifier>().name : nullptr;
      // `bare` is null for a name that is not a single Identifier, so a name qualified by a schema
      // takes the OPERATOR(...) form. The generic target takes that form too, even for a plain run
      // of operator characters, because it is not in the family.
      if (bare && is_bare_postgres_run(*bare, op.this_ != nullptr) && postgres_family) {
        g.write(*bare);
      } else if (op.operator_) {
        g.write_keyword("OPERATOR");
        g.write('(');
        if (auto s = generate_child(g, *op.operator_); !s) return s;
        g.write(')');
      }
      write_trailing_comments(g, op.comments);
      g.write_space();
      return generate_optional_child(g, op.expression);
    }
    case Kind::In: return generate_in(g, PAYLOAD(In));
    case Kind::Between: return generate_between(g, PAYLOAD(Between));
    case Kind::IsNull: return generate_is_null(g, PAYLOAD(IsNull));
    case Kind::IsTrue: return write_unary_predicate(g, PAYLOAD(IsTrueFalse), "TRUE");
    case Kind::IsFalse: return write_unary_predicate(g, PAYLOAD(IsTrueFalse), "FALSE");
    case Kind::IsJson: return write_is_json(g, PAYLOAD(IsJson));
    case Kind::Is: {
      const auto& op = PAYLOAD(BinaryOp);
      return write_infix_words(g, op, "IS");
    }
    case Kind::MemberOf: {
      const auto& op = PAYLOAD(BinaryOp);
      if (auto s = generate_optional_child(g, op.left); !s) return s;
      g.write_space_keyword("MEMBER OF");
      g.write('(');
      if (auto s = generate_optional_child(g, op.right); !s) return s;
      g.write(')');
      return {};
    }
    case Kind::Exists: return generate_exists(g, PAYLOAD(Exists));
    case Kind::Overlaps: return write_overlaps(g, PAYLOAD(OverlapsExpr));
    case Kind::SimilarTo: return write_similar_to(g, PAYLOAD(SimilarToExpr));
    case Kind::Any: return generate_quantified_comparison(g, PAYLOAD(QuantifiedExpr), "ANY");
    case Kind::All: return generate_quantified_comparison(g, PAYLOAD(QuantifiedExpr), "ALL");
    case Kind::LockingStatement: return write_this_then_expression(g, PAYLOAD(LockingStatement));
    case Kind::Opclass: return write_this_then_expression(g, PAYLOAD(Opclass));
    case Kind::Introducer: return generate_introducer(g, PAYLOAD(Introducer));

    // ---- casts, types and collections ----
    case Kind::Cast: return generate_cast(g, PAYLOAD(Cast));
    case Kind::TryCast: return generate_try_cast(g, PAYLOAD(Cast));
    case Kind::SafeCast: return generate_safe_cast(g, PAYLOAD(Cast));
    case Kind::Convert: return generate_convert(g, PAYLOAD(ConvertFunc));
    case Kind::DataType: return generate_data_type(g, PAYLOAD(DataType));
    case Kind::Collation: return generate_collation(g, PAYLOAD(CollationExpr));
    case Kind::Array: return generate_array(g, PAYLOAD(Array));
    case Kind::Tuple: return generate_tuple(g, PAYLOAD(Tuple));
    case Kind::Struct: return generate_struct(g, PAYLOAD(Struct));
    case Kind::Subscript: return generate_subscript(g, PAYLOAD(Subscript));
    case Kind::ArraySlice: return generate_array_slice(g, PAYLOAD(ArraySlice));
    case Kind::Slice: return generate_slice(g, PAYLOAD(Slice));
    case Kind::AtIndex: {
      const auto& a = PAYLOAD(AtIndex);
      return write_infix_words(g, a.this_, "AT", a.expression);
    }
    case Kind::Case: return generate_case(g, PAYLOAD(Case));
    case Kind::Lambda: return generate_lambda(g, PAYLOAD(LambdaExpr));

    // ---- function calls ----
    case Kind::Function: return generate_function(g, PAYLOAD(Function));
    case Kind::NamedArgument: return write_named_argument(g, PAYLOAD(NamedArgument));
    case Kind::MethodCall: return write_method_call(g, PAYLOAD(MethodCall));
    case Kind::CurrentDate: g.write_keyword("CURRENT_DATE"); return {};
    case Kind::Random:
      if (auto s = note_call_target_lacks(g, "RANDOM"); !s) return s;
      g.write_keyword("RANDOM");
      g.write("()");
      return {};
    case Kind::Pi: g.write_keyword("PI"); g.write("()"); return {};
    case Kind::RowNumber:
      // ClickHouse gets the lower-case spelling as fixed text, out of reach of the keyword case:
      // its function names are in general case-sensitive.
      if (g.target_is(D::ClickHouse)) g.write("row_number");
      else g.write_keyword("ROW_NUMBER");
      g.write("()");
      return {};
    case Kind::Rank: return write_ranking(g, "RANK", PAYLOAD(Rank));
    case Kind::PercentRank: return write_ranking(g, "PERCENT_RANK", PAYLOAD(PercentRank));
    case Kind::CumeDist: return write_ranking(g, "CUME_DIST", PAYLOAD(CumeDist));
    // Kept apart from `write_ranking` because only the arguments are written here; no ORDER BY is
    // looked for inside the parentheses.
    case Kind::DenseRank: {
      if (auto s = note_call_target_lacks(g, "DENSE_RANK"); !s) return s;
      g.write_keyword("DENSE_RANK");
      g.write('(');
      if (auto s = generate_list(g, PAYLOAD(DenseRank).args); !s) return s;
      g.write(')');
      return {};
    }
    case Kind::Initcap:
      // Trino, Presto and Athena have no INITCAP. The pattern takes each word as its first
      // character and the rest, and the lambda upper-cases one and lower-cases the other: 'hello
      // WORLD' gives 'Hello World'. Arrays count from 1 there, so x[1] is the first group. Other
      // targets fall through to the plain call.
      if (g.target_in(dialects({D::Trino, D::Presto, D::Athena}))) {
        g.write_keyword("REGEXP_REPLACE");
        g.write('(');
        if (auto s = generate_optional_child(g, PAYLOAD(UnaryFunc).this_); !s) return s;
        g.write(", '(\\w)(\\w*)', x -> UPPER(x[1]) || LOWER(x[2]))");
        return {};
      }
      [[fallthrough]];
    case Kind::LTrim: case Kind::RTrim: case Kind::Reverse: case Kind::Abs: case Kind::Ln: case Kind::Exp:
    case Kind::Sign: case Kind::Ascii: case Kind::Chr: case Kind::Soundex: case Kind::Radians: case Kind::Degrees:
    case Kind::Sin: case Kind::Cos: case Kind::Tan: case Kind::Asin: case Kind::Acos: case Kind::Atan: case Kind::Year:
    case Kind::Month: case Kind::Day: case Kind::Hour: case Kind::Minute: case Kind::Second: case Kind::Quarter:
    case Kind::Epoch: case Kind::EpochMs: case Kind::ArrayLength: case Kind::ArraySize: case Kind::Cardinality:
    case Kind::ArrayReverse: case Kind::ArrayDistinct: case Kind::Explode: case Kind::ExplodeOuter:
    case Kind::ArrayFlatten: case Kind::MapFromEntries: case Kind::MapKeys: case Kind::MapValues:
    case Kind::JsonArrayLength: case Kind::JsonKeys: case Kind::JsonType: case Kind::ToJson: case Kind::Typeof:
    case Kind::DateStrToDate: case Kind::DateToDateStr: case Kind::DayOfWeek: case Kind::DayOfMonth:
    case Kind::DayOfYear: case Kind::WeekOfYear: {
      const auto& f = PAYLOAD(UnaryFunc);
      // A one-argument call whose argument is missing writes nothing and succeeds, whereas the
      // two-argument calls further down leave a comment through `fallback`.
      return f.this_ ? generate_unary_function(g, call_name(g, k), *f.this_) : Status{};
    }
    case Kind::ArrayCompact: {
      const auto& f = PAYLOAD(UnaryFunc);
      // The call is spelled out with a lambda that keeps the elements that are not NULL. NOT binds
      // more loosely than IS NULL, so NOT _u IS NULL needs no parentheses.
      if (g.target_is(D::DuckDB)) {
        g.write("LIST_FILTER(");
        if (auto s = generate_optional_child(g, f.this_); !s) return s;
        g.write(", LAMBDA _u : NOT _u IS NULL)");
        return {};
      }
      return f.this_ ? generate_unary_function(g, call_name(g, k), *f.this_) : Status{};
    }
    case Kind::ParseJson: {
      const auto& f = PAYLOAD(UnaryFunc);
      return f.this_ ? write_parse_json(g, f) : Status{};
    }
    case Kind::Upper: case Kind::Lower: case Kind::Length: {
      const auto& f = PAYLOAD(UnaryFunc);
      return f.this_ ? generate_unary_function(g, stored_or_call_name(g, k, f.original_name), *f.this_) : Status{};
    }
    case Kind::NullIf: case Kind::IfNull: case Kind::Contains: case Kind::Levenshtein: case Kind::StartsWith:
    case Kind::EndsWith: case Kind::Atan2: case Kind::AddMonths: case Kind::MonthsBetween: case Kind::NextDay:
    case Kind::ArrayContains: case Kind::ArrayPosition: case Kind::ArrayAppend: case Kind::ArrayPrepend:
    case Kind::ArrayUnion: case Kind::ArrayExcept: case Kind::ArrayRemove: case Kind::MapFromArrays:
    case Kind::MapContainsKey: case Kind::ElementAt: case Kind::JsonMergePatch: {
      const auto& f = PAYLOAD(BinaryFunc);
      if (!f.this_ || !f.expression) return fallback(g);
      // Among these kinds Atan2 is the one whose stored spelling can win over the call name; the
      // rest take the target's name whatever they were read as.
      const std::string_view name = k == Kind::Atan2 ? stored_or_call_name(g, k, f.original_name) : call_name(g, k);
      // These targets want the arguments the other way round: a node holding a and x is written
      // f(x, a). Only the order of writing changes, the node is left as it is.
      if (k == Kind::ArrayPrepend && g.has_target() && kElementFirstPrepend.contains(*g.cfg().target_dialect))
        return generate_binary_function(g, name, *f.expression, *f.this_);
      return generate_binary_function(g, name, *f.this_, *f.expression);
    }
    case Kind::Left: case Kind::Right: {
      const auto& f = PAYLOAD(LeftRightFunc);
      if (!f.this_ || !f.length) return fallback(g);
      return generate_binary_function(g, k == Kind::Left ? "LEFT" : "RIGHT", *f.this_, *f.length);
    }
    case Kind::Greatest: case Kind::Least: case Kind::ArrayConcat: case Kind::MapConcat: case Kind::JsonArray:
    case Kind::ArrayZip: {
      return generate_variadic_function(g, call_name(g, k), PAYLOAD(VarArgFunc).expressions);
    }
    case Kind::Coalesce: case Kind::ArrayIntersect: {
      const auto& f = PAYLOAD(VarArgFunc);
      return generate_variadic_function(g, stored_or_call_name(g, k, f.original_name), f.expressions);
    }
    case Kind::IntDiv: return write_int_div(g, PAYLOAD(BinaryFunc));
    case Kind::RegexpReplace: {
      const auto& r = PAYLOAD(RegexpReplaceFunc);
      if (r.options) return regexp_with_source_options(g, e);
      return write_regexp_replace(g, r);
    }
    case Kind::RegexpLike:
      if (PAYLOAD(RegexpFunc).options) return regexp_with_source_options(g, e);
      // The writer is called without a null test, so family_writer must have an entry for
      // RegexpLike.
      return family_writer(k)(g, e);
    case Kind::RegexpExtract: {
      const auto& r = PAYLOAD(RegexpExtractFunc);
      if (r.options) return regexp_with_source_options(g, e);
      return write_regexp_extract(g, r);
    }

    // ---- aggregates and windows ----
    case Kind::Count: return generate_count(g, PAYLOAD(CountFunc));
    // The cases here fall through on purpose. Vertica and Redshift have forms of their own for
    // ApproxDistinct; any other target passes on to ApproxCountDistinct and from there to the
    // ordinary aggregate call. The second Vertica test serves nodes that enter at
    // ApproxCountDistinct, since an ApproxDistinct for Vertica has already returned.
    case Kind::ApproxDistinct:
      if (g.target_is(D::Vertica)) return generate_approximate_count_distinct(g, PAYLOAD(AggFunc));
      if (g.target_is(D::Redshift)) {
        g.write_keyword("APPROXIMATE COUNT");
        g.write('(');
        g.write_keyword("DISTINCT");
        g.write_space();
        if (auto s = generate_optional_child(g, PAYLOAD(AggFunc).this_); !s) return s;
        g.write(')');
        return {};
      }
      [[fallthrough]];
    case Kind::ApproxCountDistinct:
      if (g.target_is(D::Vertica)) return generate_approximate_count_distinct(g, PAYLOAD(AggFunc));
      [[fallthrough]];
    case Kind::Sum: case Kind::Avg: case Kind::Min: case Kind::Max: case Kind::CountIf: case Kind::Stddev:
    case Kind::StddevPop: case Kind::StddevSamp: case Kind::Variance: case Kind::VarPop: case Kind::VarSamp:
    case Kind::Median: case Kind::Mode: case Kind::AnyValue: case Kind::ArrayConcatAgg: case Kind::Skewness:
    case Kind::LogicalAnd: case Kind::LogicalOr: case Kind::ArrayAgg: case Kind::BitwiseAndAgg:
    case Kind::BitwiseOrAgg: case Kind::BitwiseXorAgg: {
      const auto& f = PAYLOAD(AggFunc);
      return generate_aggregate_call(g, aggregate_name(g, k, f), f);
    }
    case Kind::AggregateFunction: return generate_aggregate_function(g, PAYLOAD(AggregateFunction));
    case Kind::ListAgg: return generate_list_agg(g, PAYLOAD(ListAggFunc));
    case Kind::OverflowTruncateBehavior: return write_overflow_truncate(g, PAYLOAD(OverflowTruncateBehavior));
    case Kind::ArgMax: {
      const auto& a = PAYLOAD(ArgMax);
      return generate_fixed_call(g, "ARG_MAX", {a.this_.get(), a.expression.get(), a.count.get()}, nullptr);
    }
    case Kind::ArgMin: {
      const auto& a = PAYLOAD(ArgMin);
      return generate_fixed_call(g, "ARG_MIN", {a.this_.get(), a.expression.get(), a.count.get()}, nullptr);
    }
    case Kind::SumIf: {
      const auto& f = PAYLOAD(SumIfFunc);
      if (auto s = generate_fixed_call(g, "SUM_IF", {f.this_.get(), f.condition.get()}, nullptr); !s) return s;
      if (!f.filter) return {};
      // The call is already in the output, so the Filter built for this line has a null operand
      // and contributes just the filter clause. It lives to the end of the statement, long enough
      // for the writer.
      return generate_filter(g, ast::Filter{nullptr, f.filter});
    }
    case Kind::Minhash: return generate_fixed_call(g, "MINHASH", {PAYLOAD(Minhash).this_.get()}, &PAYLOAD(Minhash).expressions);
    case Kind::Hll: return generate_fixed_call(g, "HLL", {PAYLOAD(Hll).this_.get()}, &PAYLOAD(Hll).expressions);
    case Kind::AIAgg: return generate_fixed_call(g, "AI_AGG", {PAYLOAD(AIAgg).this_.get(), PAYLOAD(AIAgg).expression.get()}, nullptr);
    case Kind::Grouping: {
      const auto& gr = PAYLOAD(Grouping);
      // T-SQL's GROUPING takes a single column, and GROUPING_ID is its form for several:
      // GROUPING(a, b) becomes GROUPING_ID(a, b), while GROUPING(a) keeps its name.
      const bool id = gr.expressions.size() >= 2 && g.target_in(dialects({D::TSQL, D::Fabric}));
      return generate_fixed_call(g, id ? "GROUPING_ID" : "GROUPING", {}, &gr.expressions);
    }
    case Kind::WindowFunction: return generate_window_function(g, PAYLOAD(WindowFunction));
    case Kind::Window: case Kind::WindowSpec: return generate_window_spec(g, PAYLOAD(WindowSpec));
    case Kind::WithinGroup: return generate_within_group(g, PAYLOAD(WithinGroup));
    case Kind::Filter: return generate_filter(g, PAYLOAD(Filter));
    case Kind::Ordered: return generate_ordered(g, PAYLOAD(Ordered));

    // ---- queries ----
    case Kind::Select: return generate_select(g, PAYLOAD(Select));
    case Kind::From: return generate_from(g, PAYLOAD(From));
    case Kind::Cte: return generate_cte(g, PAYLOAD(Cte));
    // The three set operations pass the whole node and not a payload, which leaves the kind
    // available to their shared writer.
    case Kind::Union: case Kind::Intersect: case Kind::Except: return generate_set_operation(g, e);
    case Kind::Subquery: return generate_subquery(g, PAYLOAD(Subquery));
    case Kind::Limit: return generate_limit(g, PAYLOAD(Limit));
    case Kind::Offset: return generate_offset(g, PAYLOAD(Offset));
    case Kind::Fetch: return generate_fetch(g, PAYLOAD(Fetch));
    case Kind::LimitOptions: return generate_limit_options(g, PAYLOAD(LimitOptions));
    case Kind::GroupBy: return generate_group_by(g, PAYLOAD(GroupBy));
    case Kind::Group: return write_group(g, PAYLOAD(Group));
    case Kind::Cube: return write_grouping_node(g, "CUBE", PAYLOAD(Cube).options, PAYLOAD(Cube).expressions);
    case Kind::Rollup: return write_grouping_node(g, "ROLLUP", PAYLOAD(Rollup).options, PAYLOAD(Rollup).expressions);
    case Kind::Having: return write_keyword_then(g, "HAVING", PAYLOAD(Having).this_);
    case Kind::Qualify: return write_keyword_then(g, "QUALIFY", PAYLOAD(Qualify).this_);
    case Kind::HavingMax: {
      const auto& h = PAYLOAD(HavingMax);
      if (auto s = generate_optional_child(g, h.this_); !s) return s;
      g.write_space_keyword("HAVING");
      g.write_space_keyword(h.max ? "MAX" : "MIN");
      g.write_space();
      return generate_optional_child(g, h.expression);
    }
    case Kind::ClusterBy: {
      g.write_keyword("CLUSTER BY");
      g.write(" (");
      const auto& items = PAYLOAD(ClusterBy).expressions;
      if (auto s = generate_ordered_list(g, items); !s) return s;
      g.write(')');
      return {};
    }
    case Kind::SortBy: {
      g.write_keyword("SORT BY");
      g.write_space();
      const auto& items = PAYLOAD(SortBy).expressions;
      if (auto s = generate_ordered_list(g, items); !s) return s;
      return {};
    }
    case Kind::Table: return generate_table(g, PAYLOAD(TableRef));
    case Kind::Values:
      // The same rows are written in two ways: as a statement of their own when this node is the
      // root, and as a table or query part anywhere else.
      return is_root_statement(g, e) ? generate_values_statement(g, PAYLOAD(Values)) : generate_values(g, PAYLOAD(Values));
    case Kind::Lateral: return generate_lateral(g, PAYLOAD(Lateral));
    case Kind::JoinedTable: return generate_joined_table(g, PAYLOAD(JoinedTable));
    case Kind::Connect: return generate_connect(g, PAYLOAD(Connect));
    case Kind::Prior: return write_keyword_then(g, "PRIOR", PAYLOAD(Prior).this_);
    case Kind::Lock: return generate_lock(g, PAYLOAD(Lock));
    case Kind::WithFill: return generate_with_fill(g, PAYLOAD(WithFill));
    case Kind::ForIn: {
      const auto& f = PAYLOAD(ForIn);
      if (auto s = write_keyword_then(g, "FOR", f.this_); !s) return s;
      g.write_space();
      return write_keyword_then(g, "DO", f.expression);
    }
    case Kind::Reference: {
      const auto& r = PAYLOAD(Reference);
      if (auto s = write_keyword_then(g, "REFERENCES", r.this_); !s) return s;
      if (!r.expressions.empty()) {
        g.write(" (");
        if (auto s = generate_list(g, r.expressions); !s) return s;
        g.write(')');
      }
      for (const ExprPtr& o : r.options) {
        g.write_space();
        if (auto s = generate_optional_child(g, o); !s) return s;
      }
      return {};
    }

    // ---- small clause and statement forms ----
    case Kind::Hint: return generate_hint(g, PAYLOAD(Hint));
    case Kind::Pivot: return generate_pivot(g, PAYLOAD(Pivot));
    case Kind::Unpivot: return generate_unpivot(g, PAYLOAD(Unpivot));
    case Kind::PivotAlias: return generate_pivot_alias(g, PAYLOAD(PivotAlias));
    case Kind::PivotAny: {
      g.write_keyword("ANY");
      if (!PAYLOAD(PivotAny).this_) return {};
      g.write_space();
      return generate_optional_child(g, PAYLOAD(PivotAny).this_);
    }
    case Kind::GroupingSets: return generate_grouping_sets(g, PAYLOAD(GroupingSets));
    case Kind::MatchRecognize: return generate_match_recognize(g, PAYLOAD(MatchRecognize));
    case Kind::MatchRecognizeMeasure: return generate_match_recognize_measure(g, PAYLOAD(MatchRecognizeMeasure));
    case Kind::ConnectByRoot: {
      // CONNECT_BY_ROOT takes one operand: a wider expression keeps its parentheses.
      const ExprPtr& operand = PAYLOAD(ConnectByRoot).this_;
      // A null operand is counted as a Column on purpose: it then takes the branch whose writer
      // accepts null and never reaches the dereference below. This `k` hides the outer one and is
      // the operand's kind.
      const Kind k = operand ? operand->kind() : Kind::Column;
      if (k == Kind::Column || k == Kind::Identifier || k == Kind::Dot || k == Kind::Literal || k == Kind::Paren)
        return write_keyword_then(g, "CONNECT_BY_ROOT", operand);
      g.write_keyword("CONNECT_BY_ROOT");
      g.write(" (");
      if (auto s = generate_child(g, *operand); !s) return s;
      g.write(')');
      return {};
    }
    case Kind::TableSample: return generate_table_sample(g, PAYLOAD(TableSample));
    case Kind::WithTableHint: return generate_with_table_hint(g, PAYLOAD(WithTableHint));
    case Kind::IndexTableHint: return generate_index_table_hint(g, PAYLOAD(IndexTableHint));
    case Kind::HistoricalData: return generate_historical_data(g, PAYLOAD(HistoricalData));
    case Kind::TableFromRows: return generate_table_from_rows(g, PAYLOAD(TableFromRows));
    case Kind::Pseudocolumn: return generate_pseudocolumn(g, PAYLOAD(Pseudocolumn));
    case Kind::PipeOperator: return generate_pipe_operator(g, PAYLOAD(PipeOperator));
    case Kind::UnpivotColumns: return generate_unpivot_columns(g, PAYLOAD(UnpivotColumns));
    case Kind::RecursiveWithSearch: return generate_recursive_with_search(g, PAYLOAD(RecursiveWithSearch));
    case Kind::QueryOption: return generate_query_option(g, PAYLOAD(QueryOption));
    case Kind::DistributeBy: return generate_distribute_by(g, PAYLOAD(DistributeBy));
    case Kind::TableArgument: return generate_table_argument(g, PAYLOAD(TableArgument));
    case Kind::Comprehension: return generate_comprehension(g, PAYLOAD(Comprehension));
    case Kind::ScopeResolution: return generate_scope_resolution(g, PAYLOAD(ScopeResolution));
    case Kind::CastToStrType: return generate_cast_to_str_type(g, PAYLOAD(CastToStrType));
    // From here to JSONPathSelector each node is a wrapper that adds no text: the child is written
    // alone, and a null child gives nothing.
    case Kind::ByteString: return generate_optional_child(g, PAYLOAD(ByteString).this_);
    case Kind::SqlReadWriteProperty: return generate_optional_child(g, PAYLOAD(SqlReadWriteProperty).this_);
    case Kind::StabilityProperty: return generate_optional_child(g, PAYLOAD(StabilityProperty).this_);
    case Kind::ViewAttributeProperty: return generate_optional_child(g, PAYLOAD(ViewAttributeProperty).this_);
    case Kind::PseudoType: return generate_optional_child(g, PAYLOAD(PseudoType).this_);
    case Kind::ObjectIdentifier: return generate_optional_child(g, PAYLOAD(ObjectIdentifier).this_);
    case Kind::JSONPathSelector: return generate_optional_child(g, PAYLOAD(JSONPathSelector).this_);
    case Kind::WithProcedureOptions: return generate_with_options(g, PAYLOAD(WithProcedureOptions).expressions);
    case Kind::AnalyzeWith: return generate_with_options(g, PAYLOAD(AnalyzeWith).expressions);
    case Kind::RefreshTriggerProperty: return generate_refresh_trigger_property(g, PAYLOAD(RefreshTriggerProperty));
    case Kind::RollupProperty: return generate_rollup_property(g, PAYLOAD(RollupProperty));
    case Kind::RegexpInstr: {
      const auto& r = PAYLOAD(RegexpInstr);
      if (r.options) return regexp_with_source_options(g, e);
      // The optional arguments are handed over as pointers in the order of their positions in the
      // call, so this list must not be reordered.
      return generate_regexp_position_call(g, "REGEXP_INSTR", r.this_, r.expression,
                                           {&r.position, &r.occurrence, &r.option, &r.parameters, &r.group});
    }
    case Kind::RegexpCount: {
      const auto& r = PAYLOAD(RegexpCount);
      if (r.options) return regexp_with_source_options(g, e);
      return generate_regexp_position_call(g, "REGEXP_COUNT", r.this_, r.expression, {&r.position, &r.parameters});
    }
    case Kind::Command: return write_command(g, e);
    case Kind::Execute: return write_execute(g, PAYLOAD(ExecuteStatement));
    case Kind::Kill: {
      const auto& k2 = PAYLOAD(Kill);
      g.write_keyword("KILL");
      g.write_space();
      if (k2.kind) {
        if (auto r = write_stored_keyword(g, *k2.kind, "KILL kind"); !r) return r;
        g.write_space();
      }
      return generate_optional_child(g, k2.this_);
    }
    case Kind::Variadic:
      // Only PostgreSQL spreads an array over a call's variadic parameter (Redshift's functions
      // take no arrays).
      if (!g.target_in(dialects({D::PostgreSQL, D::Generic})))
        if (auto s = report_unsupported(g, "PostgreSQL's VARIADIC argument is not supported in " + target_dialect_name(g)); !s)
          return s;
      return write_keyword_then(g, "VARIADIC", PAYLOAD(Variadic).this_);
    case Kind::DefaultColumnConstraint: {
      const auto& d = PAYLOAD(DefaultColumnConstraint);
      if (auto r = write_keyword_then(g, "DEFAULT", d.this_); !r) return r;
      if (!d.for_column) return {};
      g.write_space_keyword("FOR");
      g.write_space();
      return generate_identifier(g, *d.for_column);
    }
    case Kind::CreateSynonym: {
      const auto& c = PAYLOAD(CreateSynonym);
      g.write_keyword("CREATE SYNONYM");
      g.write_space();
      if (auto r = generate_table(g, c.name); !r) return r;
      g.write_space_keyword("FOR");
      g.write_space();
      return generate_table(g, c.target);
    }
    case Kind::JSONBContains: {
      const auto& f = PAYLOAD(BinaryFunc);
      // An operand opened by NOT takes parentheses: NOT a ? b reads as NOT (a ? b).
      if (auto r = generate_optional_operand(g, f.this_); !r) return r;
      g.write_space();
      // The stored operator spelling ("@>", "?|", "#-" ...) is written only when it is one.
      const std::string_view op = f.original_name ? std::string_view(*f.original_name) : "?";
      // The characters alone do not settle it: the list would admit "--", which opens a comment in
      // SQL, so the text must also pass is_self_contained_fragment. An empty spelling is refused
      // as well, since the two operands would then stand side by side.
      if (op.empty() || op.find_first_not_of("@?|&<>#-") != std::string_view::npos || !is_self_contained_fragment(g, op))
        return std::unexpected(unsafe_text_error("operator", op));
      // ClickHouse reads a ? b as its conditional (a ? b : NULL), not as a key test.
      if (op == "?" && g.target_is(D::ClickHouse))
        if (auto s = report_unsupported(g, "the key test a ? b is not supported in clickhouse, which reads ? as its conditional");
            !s)
          return s;
      g.write(op);
      g.write_space();
      return generate_optional_operand(g, f.expression);
    }
    case Kind::StorageProperty: {
      // A storage option is its dialect's words (HANA's, Oracle's physical attributes).
      const auto& sp = PAYLOAD(StorageProperty);
      // A property without a recorded source dialect is taken as HANA's. Any other target gets an
      // error and not a note, and an unset target is refused in the same way.
      if (!g.target_is(sp.source_dialect.value_or(D::HANA)))
        return std::unexpected(unsupported_in_target(g, "HANA storage property has no verified target mapping"));
      if (auto r = write_stored_text(g, sp.name, "storage property"); !r) return r;
      for (const ExprPtr& v : sp.values) {
        g.write_space();
        if (auto r = generate_optional_child(g, v); !r) return r;
      }
      return {};
    }
    case Kind::ViewParameter: {
      if (!g.target_is(D::HANA))
        return std::unexpected(unsupported_in_target(g, "HANA calculation-view PLACEHOLDER has no verified target mapping"));
      const auto& vp = PAYLOAD(ViewParameter);
      g.write("PLACEHOLDER.");
      if (auto r = generate_identifier(g, vp.name); !r) return r;
      g.write(" => ");
      return generate_optional_child(g, vp.value_);
    }
    default:
      // The two tables are asked in this order, so a kind found in both goes to family_writer's
      // entry. A kind in neither leaves a comment through `fallback`.
      if (KindWriter writer = family_writer(k)) return writer(g, e);
      if (KindWriter write = statement_kind_writer(k)) return write(g, e);
      return fallback(g);
  }
}

// A refusal ends generation with its error before anything of this node is written. Staying out of
// line keeps the optional error out of the frame of `write_node`, which is inlined into the two
// entry points below.
[[gnu::noinline]] Status refused_or_dispatched(Generator& g, const Expression& e) {
  if (auto refusal = target_refusal(g, e.kind())) return std::unexpected(std::move(*refusal));
  return dispatch(g, e);
}

// Inlined in both entries: a nested node costs the one call of its writer.
[[gnu::always_inline]] inline Status write_node(Generator& g, const Expression& e) {
  // This test has to come before the short switch: HANA and Vertica would otherwise get past their
  // refusals for any kind listed there.
  if (g.target_in(kRefusingTargets)) [[unlikely]]
    return refused_or_dispatched(g, e);
  // The kinds most texts are made of, each written by one call as the full switch writes it.
  switch (e.kind()) {
    // Each case must give what the case of the same kind in `dispatch` gives, because nodes for
    // the refusing targets still go through that one. Leaving a kind out here is harmless: Mod,
    // for one, is written by the full switch.
    case Kind::Column: return generate_column(g, PAYLOAD(Column));
    case Kind::Literal: return generate_literal(g, PAYLOAD(Literal));
    case Kind::And: return generate_connective(g, PAYLOAD(BinaryOp), false);
    case Kind::Or: return generate_connective(g, PAYLOAD(BinaryOp), true);
    case Kind::Select: return generate_select(g, PAYLOAD(Select));
    case Kind::Subquery: return generate_subquery(g, PAYLOAD(Subquery));
    case Kind::Table: return generate_table(g, PAYLOAD(TableRef));
    case Kind::Alias: return generate_alias(g, PAYLOAD(Alias));
    case Kind::Eq: case Kind::Neq: case Kind::Lt: case Kind::Lte: case Kind::Gt: case Kind::Gte: case Kind::Add:
    case Kind::Sub: case Kind::Mul: case Kind::Div: {
      const auto spelling = binary_operator_spelling(g, e.kind());
      return generate_binary_operator(g, e.kind(), PAYLOAD(BinaryOp), spelling->text, spelling->cls);
    }
    default: return dispatch(g, e);
  }
}

}  // namespace

// Writes a node without the stack check of `generate_child`. The recursion goes from writer to
// child to writer as deep as the tree does, so writers should pass nested nodes to
// `generate_child`.
Status generate_expression(Generator& g, const Expression& e) { return write_node(g, e); }

// Every nested node comes through with_stack_growth, which is where a deep tree gets its stack
// looked after. The lambda is forced inline so that the wrapper adds no frame of its own between a
// writer and its child's writer.
Status generate_child(Generator& g, const Expression& e) {
  return with_stack_growth([&]() __attribute__((always_inline)) { return write_node(g, e); });
}

#undef PAYLOAD

}  // namespace trelvane::gen
