/*
 * Builds small trees by hand, writes them in the interchange form and compares the text character
 * by character. One table pairs builders with expected texts and drives two tests, the exact
 * output and the behaviour of deep copies. The compact text has its keys sorted, so a separate
 * recording sink takes the writer's calls directly to check the order in which fields are emitted.
 * The remaining tests cover payload type checks, the rule that turns kind names into keys, and the
 * separately held inferred type.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ast/interchange.h"
#include "ast/write_values.h"
#include "tree_builders.h"

namespace trelvane::ast {
namespace {

using namespace testing;

// Dereferences the node, so it must not be null.
std::string written(const ExprPtr& node) { return compact_text(encode_expression(*node)); }

// Holds a builder rather than a finished tree, so each test gets a fresh one; what names the case
// in a failure message.
struct WriterCase {
  const char* what;
  std::function<ExprPtr()> build;
  const char* expected;
};

// The four span numbers all differ, so two swapped fields would show in the output. Both the
// sorted text and the call-order text are checked with this node.
ExprPtr identifier_with_span() {
  Identifier id = ident("x");
  id.trailing_comments = {"c"};
  id.span = Span{1, 2, 3, 4};
  return make_node(Kind::Identifier, std::move(id));
}

// Everything but the name stays at its default, which shows what the writer does with unset
// fields: alias comes out as null, hints as an empty list, and some fields are left out
// altogether.
ExprPtr table_with_only_name() {
  TableRef t;
  t.name = ident("t");
  return make_node(Kind::Table, std::move(t));
}

ExprPtr function_call() {
  Function f;
  f.name = "f";
  f.args.push_back(number("1"));
  f.source_dialect = DialectType::PostgreSQL;
  return make_node(Kind::Function, std::move(f));
}

// Several kinds share the Cast record, so the caller picks the kind and the payload stays the
// same.
ExprPtr cast_to_varchar(Kind kind) {
  Cast c;
  c.this_ = column("a");
  c.to = DataType{DataType::VarChar{10, true}};
  return make_node(kind, std::move(c));
}

ExprPtr star_with_replace() {
  Star s;
  Alias a;
  a.this_ = number("1");
  a.alias = ident("b");
  s.replace = std::vector<Alias>{std::move(a)};
  return make_node(Kind::Star, std::move(s));
}

ExprPtr case_expression() {
  Case c;
  c.whens.emplace_back(column("a"), number("1"));
  c.else_ = number("2");
  return make_node(Kind::Case, std::move(c));
}

ExprPtr ordered(bool nulls_auto) {
  Ordered o;
  o.nulls_auto = nulls_auto;
  o.this_ = column("a");
  return make_node(Kind::Ordered, std::move(o));
}

// The pair holds the text and its quote character, and is written as a two-element array.
ExprPtr triple_quoted() {
  return make_node(Kind::Literal, Literal{Literal::TripleQuotedString{std::tuple<std::string, std::string>{"s", "\""}}});
}

// One row with one value, giving the nested array [[1]] in the values field, with the 1 written as
// a literal node.
ExprPtr insert_rows() {
  Insert ins;
  ins.table.name = ident("t");
  ins.values.push_back({});
  ins.values.back().push_back(number("1"));
  return make_node(Kind::Insert, std::move(ins));
}

ExprPtr procedure(bool has_parens) {
  CreateProcedure p;
  p.name.name = ident("p");
  p.has_parens = has_parens;
  return make_node(Kind::CreateProcedure, std::move(p));
}

// The unit is itself a node, so its column key ends up in the same object as the "type":"expr"
// tag.
ExprPtr interval_with_expression_unit() {
  Interval i;
  i.this_ = number("1");
  i.unit = IntervalUnitSpec{IntervalUnitSpec::Expr{column("u")}};
  return make_node(Kind::Interval, std::move(i));
}

// Expected texts list keys alphabetically, whatever order the record declares them in. A case
// added here is also run through the clone test.
const std::vector<WriterCase> kCases = {
    {"empty record payload", [] { return make_node(Kind::Null, Null{}); }, R"({"null":null})"},
    {"empty record payload, key rule", [] { return make_node(Kind::JSONPathRoot, JSONPathRoot{}); },
     R"({"j_s_o_n_path_root":null})"},
    {"node payload", [] { return make_node(Kind::BracedWildcard, column("a")); },
     R"({"braced_wildcard":{"column":{"join_mark":false,"name":{"name":"a","quoted":false,"trailing_comments":[]},"table":null,"trailing_comments":[]}}})"},
    {"boolean", [] { return make_node(Kind::Boolean, BooleanLiteral{true}); }, R"({"boolean":{"value":true}})"},
    {"adjacently tagged literal", [] { return number("1.5"); }, R"({"literal":{"literal_type":"number","value":"1.5"}})"},
    {"adjacently tagged pair content", triple_quoted,
     R"({"literal":{"literal_type":"triple_quoted_string","value":["s","\""]}})"},
    {"span sorts before trailing_comments", identifier_with_span,
     R"({"identifier":{"name":"x","quoted":false,"span":{"column":4,"end":2,"line":3,"start":1},"trailing_comments":["c"]}})"},
    {"absent optional written null, absent-marked left out", table_with_only_name,
     R"({"table":{"alias":null,"alias_explicit_as":false,"catalog":null,"column_aliases":[],"final_":false,"hints":[],"name":{"name":"t","quoted":false,"trailing_comments":[]},"only":false,"schema":null,"trailing_comments":[],"when":null}})"},
    {"shared record, key only differs",
     [] { return binary(Kind::Add, number("1"), number("1")); },
     R"({"add":{"left":{"literal":{"literal_type":"number","value":"1"}},"left_comments":[],"operator_comments":[],"right":{"literal":{"literal_type":"number","value":"1"}},"trailing_comments":[]}})"},
    {"source dialect and empty-marked list", function_call,
     R"({"function":{"args":[{"literal":{"literal_type":"number","value":"1"}}],"distinct":false,"name":"f","no_parens":false,"quoted":false,"source_dialect":"postgresql","trailing_comments":[],"use_bracket_syntax":false}})"},
    {"internally tagged data type", [] { return cast_to_varchar(Kind::TryCast); },
     R"({"try_cast":{"double_colon_syntax":false,"this":{"column":{"join_mark":false,"name":{"name":"a","quoted":false,"trailing_comments":[]},"table":null,"trailing_comments":[]}},"to":{"data_type":"var_char","length":10,"parenthesized_length":true},"trailing_comments":[]}})"},
    {"present empty-able list written even when empty of comments", star_with_replace,
     R"({"star":{"except":null,"rename":null,"replace":[{"alias":{"name":"b","quoted":false,"trailing_comments":[]},"alias_explicit_as":false,"column_aliases":[],"pre_alias_comments":[],"this":{"literal":{"literal_type":"number","value":"1"}},"trailing_comments":[]}],"table":null}})"},
    {"pairs as arrays", case_expression,
     R"({"case":{"else_":{"literal":{"literal_type":"number","value":"2"}},"operand":null,"whens":[[{"column":{"join_mark":false,"name":{"name":"a","quoted":false,"trailing_comments":[]},"table":null,"trailing_comments":[]}},{"literal":{"literal_type":"number","value":"1"}}]]}})"},
    {"false-marked boolean left out", [] { return ordered(false); },
     R"({"ordered":{"desc":false,"explicit_asc":false,"nulls_first":null,"this":{"column":{"join_mark":false,"name":{"name":"a","quoted":false,"trailing_comments":[]},"table":null,"trailing_comments":[]}}}})"},
    {"external enum unit variant", [] { return make_node(Kind::ColumnPosition, ColumnPosition{ColumnPosition::First{}}); },
     R"({"column_position":"First"})"},
    {"external enum newtype variant",
     [] { return make_node(Kind::ColumnPosition, ColumnPosition{ColumnPosition::After{ident("c")}}); },
     R"({"column_position":{"After":{"name":"c","quoted":false,"trailing_comments":[]}}})"},
    {"plain enumeration as its variant name",
     [] { return make_node(Kind::Pseudocolumn, Pseudocolumn{PseudocolumnKind::Rownum}); },
     R"({"pseudocolumn":{"kind":"Rownum"}})"},
    {"internally tagged variant wrapping a node", interval_with_expression_unit,
     R"({"interval":{"this":{"literal":{"literal_type":"number","value":"1"}},"unit":{"column":{"join_mark":false,"name":{"name":"u","quoted":false,"trailing_comments":[]},"table":null,"trailing_comments":[]},"type":"expr"}}})"},
    {"sql comment", [] { return make_node(Kind::SqlComment, SqlComment{"-- hi", false}); },
     R"({"sql_comment":{"is_block":false,"text":"-- hi"}})"},
    {"list of lists", insert_rows, R"({"insert":{"alias":null,"alias_explicit_as":false,"by_name":false,"columns":[],"default_values":false,"directory":null,"if_exists":false,"ignore":false,"is_replace":false,"leading_comments":[],"on_conflict":null,"output":null,"overwrite":false,"partition":[],"query":null,"replace_where":null,"returning":[],"source":null,"source_alias":null,"table":{"alias":null,"alias_explicit_as":false,"catalog":null,"column_aliases":[],"final_":false,"hints":[],"name":{"name":"t","quoted":false,"trailing_comments":[]},"only":false,"schema":null,"trailing_comments":[],"when":null},"values":[[{"literal":{"literal_type":"number","value":"1"}}]],"with":null}})"},
};

TEST(InterchangeWriter, WritesEachFormExactly) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(written(c.build()), c.expected);
  }
}

// The reverse of nulls_auto, which is left out when false: has_parens is left out when true, so
// its absence from the text stands for true.
TEST(InterchangeWriter, BooleanWrittenOnlyWhenFalse) {
  EXPECT_EQ(written(procedure(true)).find("has_parens"), std::string::npos);
  EXPECT_NE(written(procedure(false)).find(R"("has_parens":false)"), std::string::npos);
}

// Renders what the writer emits in call order, which is the order of the Python dict form.
class CallOrderSink final : public InterchangeSink {
 public:
  std::string out;
  // The bracket goes through value() before the new level is pushed, so any comma is decided by
  // the parent's state. Pushed first, the new level would be marked as already holding an element
  // and its first key would come out as {,"a".
  void begin_object() override { value("{"); depth_.push_back(true); }
  // A closing bracket is not an element, so it is appended without separate(); popping brings back
  // the parent's flag, already cleared when this container began.
  void end_object() override { out += "}"; depth_.pop_back(); }
  void begin_array() override { value("["); depth_.push_back(true); }
  void end_array() override { out += "]"; depth_.pop_back(); }
  // Writes the comma for the whole key and value pair, then sets keyed_ so that the value after it
  // adds none.
  void key(std::string_view k) override {
    separate();
    out += "\"" + std::string(k) + "\":";
    keyed_ = true;
  }
  void null() override { value("null"); }
  void boolean(bool v) override { value(v ? "true" : "false"); }
  void signed_integer(std::int64_t v) override { value(std::to_string(v)); }
  void unsigned_integer(std::uint64_t v) override { value(std::to_string(v)); }
  void floating(double v) override { value(std::to_string(v)); }
  // Adds quotes without escaping, so the strings passed in must not need any.
  void text(std::string_view v) override { value("\"" + std::string(v) + "\""); }

 private:
  // Writes a comma before all but the first element of the open container. For [1,2] the flag is
  // true at 1, so no comma is written and it turns false; at 2 it is false and the comma appears.
  // At top level nothing is open and nothing happens.
  void separate() {
    if (!depth_.empty() && !depth_.back()) out += ",";
    if (!depth_.empty()) depth_.back() = false;
  }
  void value(const std::string& v) {
    if (!keyed_) separate();
    // Cleared for containers too: after "span":{ the first inner key must be separated by the
    // state of the new level.
    keyed_ = false;
    out += v;
  }
  std::vector<bool> depth_;  // per open container: no element written yet
  // True between a key and its value.
  bool keyed_ = false;
};

TEST(InterchangeWriter, DictFormKeepsDeclarationOrder) {
  CallOrderSink sink;
  // Bypasses compact_text, so the span keeps start, end, line, column, where the sorted form has
  // column, end, line, start.
  write_value(sink, *identifier_with_span());
  EXPECT_EQ(sink.out,
            R"({"identifier":{"name":"x","quoted":false,"trailing_comments":["c"],"span":{"start":1,"end":2,"line":3,"column":4}}})");
  // A fresh sink, because out keeps growing across calls.
  CallOrderSink comment;
  write_value(comment, *make_node(Kind::SqlComment, SqlComment{"c", true}));
  EXPECT_EQ(comment.out, R"({"sql_comment":{"text":"c","is_block":true}})");
}

TEST(InterchangeWriter, ClonesCompareEqualAndWriteAlike) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    ExprPtr a = c.build();
    ExprPtr b = a;  // deep copy
    EXPECT_NE(a.get(), b.get());
    EXPECT_TRUE(a == b);
    // Equality ignores source positions, so the texts are compared as well to show that the copy
    // kept its span.
    EXPECT_EQ(written(a), written(b));
  }
}

TEST(InterchangeWriter, KindsSharingARecordDifferOnlyByKey) {
  // The payloads are equal, so the kind itself has to take part in equality.
  EXPECT_FALSE(cast_to_varchar(Kind::Cast) == cast_to_varchar(Kind::SafeCast));
  std::string cast = written(cast_to_varchar(Kind::Cast));
  std::string safe = written(cast_to_varchar(Kind::SafeCast));
  // The first colon follows the outer key, so both substrings start at the payload: {"cast":{...}}
  // is cut to :{...}}.
  EXPECT_EQ(cast.substr(cast.find(':')), safe.substr(safe.find(':')));
}

TEST(InterchangeWriter, WrongPayloadTypeIsRefused) {
  EXPECT_THROW(make_node(Kind::Add, UnaryOp{}), std::logic_error);
  ExprPtr n = number("1");
  // as throws on a mismatched type, while try_as gives a pointer that can be tested. The cast to
  // void discards the unused result.
  EXPECT_THROW((void)n->as<BinaryOp>(), std::logic_error);
  EXPECT_NE(n->try_as<Literal>(), nullptr);
}

TEST(KindTables, KeysFollowTheNamingRule) {
  for (std::size_t i = 0; i < kKindCount; ++i) {
    std::string expected;
    std::string_view name = kind_names[i];
    for (std::size_t j = 0; j < name.size(); ++j) {
      char ch = name[j];
      if (ch >= 'A' && ch <= 'Z') {
        // Each capital gets an underscore before it except at the start of the name, so a run of
        // capitals is split letter by letter: JSONSet becomes j_s_o_n_set, while JsonSet becomes
        // json_set and the two keys stay distinct.
        if (j) expected.push_back('_');
        expected.push_back(static_cast<char>(ch - 'A' + 'a'));
      } else {
        expected.push_back(ch);
      }
    }
    EXPECT_EQ(kind_keys[i], expected) << name;
  }
  // Pins a few positions in the table: a kind inserted ahead of one of these shifts it and fails
  // here, which the loop above would not notice.
  EXPECT_EQ(kind_names[0], "Vertica");
  EXPECT_EQ(kind_names[412], "CreateSynonym");
  EXPECT_EQ(kind_names[425], "CreateTask");
  EXPECT_EQ(kind_names[931], "ReturnStmt");
  EXPECT_EQ(kind_keys[static_cast<int>(Kind::JSONSet)], "j_s_o_n_set");
  EXPECT_EQ(kind_keys[static_cast<int>(Kind::JsonSet)], "json_set");
}

// The inferred type is held out of line; copies must still be deep and compare by value.
TEST(InterchangeWriter, InferredTypeCopiesDeepAndComparesByValue) {
  ExprPtr typed = column("a");
  typed->as<Column>().inferred_type = DataType{DataType::VarChar{10, true}};
  ExprPtr copy = typed;
  // Compares the addresses of the held values, not the values, to show that the copy owns its own.
  EXPECT_NE(&*copy->as<Column>().inferred_type, &*typed->as<Column>().inferred_type);
  EXPECT_TRUE(copy == typed);
  EXPECT_NE(written(typed).find("\"inferred_type\""), std::string::npos);
  // Changes only the length, from 10 to 20, which must be enough to make the trees unequal.
  copy->as<Column>().inferred_type = DataType{DataType::VarChar{20, true}};
  EXPECT_FALSE(copy == typed);
  copy->as<Column>().inferred_type.reset();
  EXPECT_FALSE(copy == typed);
  // Once reset, the type leaves no trace in the text, not even a null, so the copy writes the same
  // as a column that never had one.
  EXPECT_EQ(written(copy), written(column("a")));
}

}  // namespace
}  // namespace trelvane::ast
