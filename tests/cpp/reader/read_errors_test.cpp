// Read errors: the exact texts for wrong kinds, short and long arrays, missing fields and
// unknown names, on the direct path and below an internally tagged value.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "ast/ast_records.h"
#include "ast/interchange_reader.h"

namespace trelvane::ast {
namespace {

// Both members are borrowed pointers. Several tests fill them with c_str() of a temporary string,
// which lives only until the end of the full expression, that is, until expect_errors returns.
// Such a list therefore has to be written inside the call; kept in a variable first, its pointers
// would dangle.
struct ErrorCase {
  const char* input;     // a node document, as JSON text
  const char* expected;  // the whole message
};

// A valid node and an identifier, spliced into inputs as N and I.
constexpr const char* kNode = R"({"null":null})";
// Holds just `name` and `quoted`. Rows that expect a clean read use this text, so a new required
// field of the identifier record would have to be added here too.
constexpr const char* kIdent = R"({"name":"a","quoted":false})";

// Expands the marks so that the tables stay readable: <N> becomes the null node and <I> the
// identifier. Text without marks comes back unchanged.
std::string splice(std::string text) {
  // The first pair is spelled out because the element type of the list is deduced from it; the
  // second pair of braces is then converted to that type.
  for (auto [mark, with] : {std::pair{std::string("N"), std::string(kNode)}, {std::string("I"), std::string(kIdent)}}) {
    // Every search starts again from the front. It ends because neither replacement contains its
    // own mark; one that did would loop for ever. The mark is stored without its angle brackets,
    // hence the size plus 2: for <N> that is 1 + 2 = 3 characters.
    for (std::size_t at = text.find("<" + mark + ">"); at != std::string::npos; at = text.find("<" + mark + ">"))
      text.replace(at, mark.size() + 2, with);
  }
  return text;
}

// Turns the outcome into one string, so that accepted and refused inputs can share a table. "(read
// without error)" is this helper's own marker and not a message of the reader.
std::string read_error(const std::string& text) {
  auto result = read_expression(InterchangeValue::parse(splice(text)));
  if (result) return "(read without error)";
  return result.error().message;
}

// EXPECT lets the remaining rows run after a mismatch, and the trace names the row at fault. It
// prints the input as written in the table, with its marks not yet expanded.
void expect_errors(const std::vector<ErrorCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    // read_error returns a std::string, so this compares characters. With a char pointer on both
    // sides EXPECT_EQ would compare addresses.
    EXPECT_EQ(read_error(c.input), c.expected);
  }
}

// Wraps a node into the `values` of a Vertica SET, which is read by the buffered rules.
std::string below_tag(const std::string& node) { return R"({"vertica":{"kind":"set","values":[)" + node + "]}}"; }

// A node is an object with exactly one key, the kind; no key and two keys give the same message. A
// bare string is refused even for a known kind, and with another text than an unknown name gets in
// the next test. Kinds without content, such as null and current_date, take null and nothing else
// on this path: an empty object or array is an error.
TEST(ReadErrors, NodeShapes) {
  expect_errors({
      {R"("select")", "invalid type: unit variant, expected newtype variant"},
      {R"("pi")", "invalid type: unit variant, expected newtype variant"},
      {R"({})", "invalid value: map, expected map with a single key"},
      {R"({"select":1,"where":2})", "invalid value: map, expected map with a single key"},
      {R"(null)", "invalid type: null, expected string or map"},
      {R"([1])", "invalid type: sequence, expected string or map"},
      {R"(true)", "invalid type: boolean `true`, expected string or map"},
      {R"({"null":{}})", "invalid type: map, expected unit struct Null"},
      {R"({"current_date":[]})", "invalid type: sequence, expected unit struct CurrentDate"},
      {R"({"identifier":null})", "invalid type: null, expected struct Identifier"},
  });
}

// The message has to list each kind, so this test checks its start, its end and the number of
// names instead of spelling out the full text.
TEST(ReadErrors, UnknownKindListsEveryKeyInOrder) {
  std::string message = read_error(R"({"nope":null})");
  // rfind with position 0 tries only the very start of the string, which makes it a test for a
  // prefix.
  EXPECT_EQ(message.rfind("unknown variant `nope`, expected one of `vertica`, `literal`, `boolean`, `null`, ", 0), 0u);
  EXPECT_TRUE(message.ends_with(", `next_value_for`, `return_stmt`"));
  // Each name stands between two backticks, and the rejected name adds one more pair. With three
  // kinds the count would be 2 * (3 + 1) = 8.
  EXPECT_EQ(std::count(message.begin(), message.end(), '`'), 2 * (kKindCount + 1));
  // Kind names are case-sensitive, so "Select" is unknown while "select" is not. The first 40
  // characters end inside the word "one", enough to show which error was raised.
  EXPECT_EQ(read_error(R"("Select")").substr(0, 40), "unknown variant `Select`, expected one o");
}

// A record may be an object or an array with its fields in declaration order. In an object,
// unknown keys are ignored and names are case-sensitive. The length reported for a short array is
// the index, from 0, of the first missing field that has no default: regexp_like given [] says 1,
// because field 0 has a default. The array form is stricter: regexp_like reads as an object with
// only `this` and `pattern`, but the array [null,<N>,<N>] fails for want of field 3.
TEST(ReadErrors, RecordForms) {
  expect_errors({
      {R"({"safe_divide":[<N>]})", "invalid length 1, expected struct SafeDivide with 2 elements"},
      {R"({"safe_divide":{}})", "missing field `this`"},
      {R"({"safe_divide":[<N>,<N>,<N>]})", "invalid length 3, expected fewer elements in array"},
      {R"({"safe_divide":[5,<N>,<N>]})", "invalid type: integer `5`, expected string or map"},
      // Keys are read in byte order: `expression` before `this`.
      {R"({"safe_divide":{"this":5,"expression":6}})", "invalid type: integer `6`, expected string or map"},
      {R"({"safe_divide":{"This":<N>,"expression":<N>}})", "missing field `this`"},
      {R"({"safe_divide":{"this":<N>,"expression":<N>,"extra":[1,{}]}})", "(read without error)"},
      {R"({"safe_divide":2.5})", "invalid type: floating point `2.5`, expected struct SafeDivide"},
      {R"({"safe_divide":"abc"})", R"(invalid type: string "abc", expected struct SafeDivide)"},
      {R"({"safe_divide":null})", "invalid type: null, expected struct SafeDivide"},
      // A defaulted first field moves the reported position.
      {R"({"regexp_like":[]})", "invalid length 1, expected struct RegexpFunc with 4 elements"},
      {R"({"regexp_like":[null,<N>,<N>]})", "invalid length 3, expected struct RegexpFunc with 4 elements"},
      {R"({"regexp_like":{"this":<N>,"pattern":<N>}})", "(read without error)"},
      {R"({"ordered":[]})", "invalid length 1, expected struct Ordered with 6 elements"},
      {R"({"boolean":[1]})", "invalid type: integer `1`, expected a boolean"},
      {R"({"boolean":{}})", "missing field `value`"},
      {R"({"boolean":[true,false]})", "invalid length 2, expected fewer elements in array"},
      {R"({"time_unit":[null,null]})", "invalid length 2, expected fewer elements in array"},
      {R"({"time_unit":[]})", "(read without error)"},
      {R"({"column":[<I>]})", "invalid length 1, expected struct Column with 6 elements"},
      {R"({"column":{"table":<I>}})", "missing field `name`"},
      {R"({"column":{"name":<I>,"trailing_comments":null}})", "invalid type: null, expected a sequence"},
      {R"({"parameter":[null,1]})", "invalid length 2, expected struct Parameter with 6 elements"},
      {R"({"parameter":{"name":"p"}})", "missing field `style`"},
  });
}

TEST(ReadErrors, Scalars) {
  expect_errors({
      {R"({"current_time":{"precision":4294967296}})", "invalid value: integer `4294967296`, expected u32"},
      {R"({"current_time":{"precision":-1}})", "invalid value: integer `-1`, expected u32"},
      {R"({"current_time":{"precision":3.0}})", "invalid type: floating point `3.0`, expected u32"},
      {R"({"current_time":{"precision":"3"}})", R"(invalid type: string "3", expected u32)"},
      {R"({"s_h_a2_digest":{"this":<N>,"length":256.0}})", "invalid type: floating point `256.0`, expected i64"},
      {R"({"s_h_a2_digest":{"this":<N>,"length":9223372036854775808}})",
       "invalid value: integer `9223372036854775808`, expected i64"},
      {R"({"join":{"this":<N>,"kind":"Inner","nesting_group":-2}})", "invalid value: integer `-2`, expected usize"},
      {R"({"column":{"name":<I>,"span":{"start":1.5,"end":0,"line":0,"column":0}}})",
       "invalid type: floating point `1.5`, expected usize"},
      {R"({"column":{"name":<I>,"span":5}})", "invalid type: integer `5`, expected struct Span"},
      {R"({"command":[null]})", "invalid type: null, expected a string"},
      {R"({"command":"a\t\"b\\\u0001\u0301"})", R"(invalid type: string "a\t\"b\\\u{1}\u{301}", expected struct Command)"},
      {R"({"command":{"this":1e300}})", "invalid type: floating point `1e+300`, expected a string"},
      {R"({"command":{"this":1e15}})", "invalid type: floating point `1000000000000000.0`, expected a string"},
      {R"({"command":{"this":0.00001}})", "invalid type: floating point `0.00001`, expected a string"},
      {R"({"command":{"this":1.5e-7}})", "invalid type: floating point `1.5e-7`, expected a string"},
  });
  EXPECT_EQ(read_error(R"({"command":["x","y"]})"), "invalid length 2, expected fewer elements in array");
}

// A variant without data may be a bare string or a one-key object holding null, so "At" and
// {"At":null} are the same. A variant with data needs the object form, and a struct variant needs
// an object inside it as well: {"Function":["f",[]]} is refused although plain records accept
// arrays. Names match by exact case, so `colon` fails against `Colon`.
TEST(ReadErrors, Enumerations) {
  expect_errors({
      {R"({"parameter":{"style":"colon"}})",
       "unknown variant `colon`, expected one of `Question`, `Dollar`, `DollarBrace`, `Brace`, `Colon`, `At`, "
       "`DoubleAt`, `DoubleDollar`, `Percent`"},
      {R"({"parameter":{"style":{"At":null}}})", "(read without error)"},
      {R"({"parameter":{"style":{"At":1}}})", "invalid type: integer `1`, expected unit"},
      {R"({"parameter":{"style":{"At":{}}}})", "invalid type: map, expected unit"},
      {R"({"parameter":{"style":5}})", "invalid type: integer `5`, expected string or map"},
      {R"({"pseudocolumn":{"kind":{}}})", "invalid value: map, expected map with a single key"},
      {R"({"column_position":{"After":null}})", "invalid type: null, expected struct Identifier"},
      {R"({"column_position":"After"})", "invalid type: unit variant, expected newtype variant"},
      {R"({"column_position":{"First":0}})", "invalid type: integer `0`, expected unit"},
      {R"({"function":{"name":"f","args":[],"source_dialect":"Postgres"}})",
       "unknown variant `Postgres`, expected one of `generic`, `postgresql`, `mysql`, `bigquery`, `snowflake`, "
       "`duckdb`, `sqlite`, `hive`, `spark`, `trino`, `presto`, `redshift`, `tsql`, `oracle`, `clickhouse`, "
       "`databricks`, `athena`, `teradata`, `doris`, `starrocks`, `materialize`, `risingwave`, `singlestore`, "
       "`cockroachdb`, `tidb`, `druid`, `solr`, `tableau`, `dune`, `fabric`, `drill`, `dremio`, `exasol`, "
       "`datafusion`, `hana`, `vertica`"},
      {R"({"hint":{"expressions":["Function"]}})", "invalid type: unit variant, expected struct variant"},
      {R"({"hint":{"expressions":[{"Raw":1}]}})", "invalid type: integer `1`, expected a string"},
      {R"({"hint":{"expressions":[{"Function":["f",[]]}]}})", "invalid type: sequence, expected struct variant"},
      {R"({"hint":{"expressions":[{"Directive":{"name":<I>,"cascade":true}}]}})", "missing field `remote`"},
      {R"({"hint":{"expressions":[{"Nope":1}]}})",
       "unknown variant `Nope`, expected one of `Directive`, `Function`, `Identifier`, `Raw`"},
  });
}

// The kind and its content sit side by side, as two keys or as a two-element array. The two forms
// differ in what they take as the kind: {"number":null} passes under literal_type but not as the
// first array element. An extra key is ignored, an extra element is an error. Numbers must arrive
// as text, so 1.5 without quotes fails. The second part of a triple-quoted string is one
// character: two quote marks are refused, while an emoji passes although it takes several bytes in
// UTF-8.
TEST(ReadErrors, AdjacentlyTaggedLiteral) {
  expect_errors({
      {R"({"literal":["number","1.5"]})", "(read without error)"},
      {R"({"literal":{"literal_type":{"number":null},"value":"1.5"}})", "(read without error)"},
      {R"({"literal":[{"number":null},"1.5"]})", "invalid type: map, expected variant identifier"},
      {R"({"literal":[1,"1.5"]})", "invalid type: integer `1`, expected variant identifier"},
      {R"({"literal":{"value":"x"}})", "missing field `literal_type`"},
      {R"({"literal":{"literal_type":"string"}})", "missing field `value`"},
      {R"({"literal":{"literal_type":"number","value":1.5}})", "invalid type: floating point `1.5`, expected a string"},
      {R"({"literal":{"literal_type":1,"value":"x"}})", "invalid type: integer `1`, expected string or map"},
      {R"({"literal":{"literal_type":"string","value":"x","comment":5}})", "(read without error)"},
      {R"({"literal":[]})", "invalid length 0, expected adjacently tagged enum Literal"},
      {R"({"literal":["string"]})", "invalid length 1, expected adjacently tagged enum Literal"},
      {R"({"literal":["string","x","y"]})", "invalid length 3, expected fewer elements in array"},
      {R"({"literal":"x"})", R"(invalid type: string "x", expected adjacently tagged enum Literal)"},
      {R"({"literal":{"literal_type":"triple_quoted_string","value":["abc","''"]}})",
       R"(invalid value: string "''", expected a character)"},
      {R"({"literal":{"literal_type":"triple_quoted_string","value":["abc","😀"]}})", "(read without error)"},
      {R"({"literal":{"literal_type":"triple_quoted_string","value":["abc"]}})",
       "invalid length 1, expected tuple variant Literal::TripleQuotedString with 2 elements"},
      {R"({"literal":{"literal_type":"triple_quoted_string","value":"abc"}})",
       R"(invalid type: string "abc", expected tuple variant Literal::TripleQuotedString)"},
  });
  // This input has no `value` either, yet the unknown kind is what gets reported: the kind is
  // judged before the missing field is noticed.
  EXPECT_EQ(read_error(R"({"literal":{"literal_type":"text"}})").rfind(
                "unknown variant `text`, expected one of `string`, `number`, ", 0),
            0u);
}

// The tag is one key among the record's own fields, or the first element of an array. Lengths in
// the array form leave the tag out: ["int"] is length 0 and ["int",11,true,0] length 3. At the top
// the tag must be a string, so 5 is refused, but in a nested type a number is taken as an index: 2
// reads, 49 is past the last index 48, and -1 is reported as a wrong type and not as out of range.
TEST(ReadErrors, InternallyTaggedDataType) {
  expect_errors({
      {R"({"data_type":"int"})", R"(invalid type: string "int", expected internally tagged enum DataType)"},
      {R"({"data_type":null})", "invalid type: null, expected internally tagged enum DataType"},
      {R"({"data_type":{}})", "missing field `data_type`"},
      {R"({"data_type":[]})", "missing field `data_type`"},
      {R"({"data_type":{"Data_Type":"boolean"}})", "missing field `data_type`"},
      {R"({"data_type":{"data_type":5}})", "invalid type: integer `5`, expected variant identifier"},
      {R"({"data_type":{"data_type":"boolean","length":5,"x":1}})", "(read without error)"},
      {R"({"data_type":["boolean",1]})", "invalid length 1, expected 0 elements in sequence"},
      {R"({"data_type":["int"]})", "invalid length 0, expected struct variant DataType::Int with 2 elements"},
      {R"({"data_type":["int",11,true]})", "(read without error)"},
      {R"({"data_type":["int",11,true,0]})", "invalid length 3, expected 2 elements in sequence"},
      {R"({"data_type":{"data_type":"timestamp","precision":3}})", "missing field `timezone`"},
      {R"({"data_type":{"data_type":"array","element_type":{"data_type":2}}})", "(read without error)"},
      {R"({"data_type":{"data_type":"array","element_type":{"data_type":49}}})",
       "invalid value: integer `49`, expected variant index 0 <= i < 49"},
      {R"({"data_type":{"data_type":"array","element_type":{"data_type":-1}}})",
       "invalid type: integer `-1`, expected variant identifier"},
      {R"({"data_type":{"data_type":"array"}})", "missing field `element_type`"},
  });
  EXPECT_EQ(read_error(R"({"data_type":{"data_type":"varchar"}})").rfind(
                "unknown variant `varchar`, expected one of `vertica`, `boolean`, `tiny_int`, `small_int`, ", 0),
            0u);
}

// The `type` key picks the form of the unit. For "expr" the rest of the object, without that key,
// is itself a node, so {"type":"expr"} alone leaves an empty map and fails as a node would. The
// array form leaves a sequence, which is no node either. A null unit reads as valid, and extra
// keys in a span are ignored.
TEST(ReadErrors, IntervalUnits) {
  expect_errors({
      {R"({"interval":{"this":<N>,"unit":{"type":"simple","unit":"Day"}}})", "missing field `use_plural`"},
      {R"({"interval":{"this":<N>,"unit":{"type":"span","this":"Year","expression":"Month","extra":1}}})",
       "(read without error)"},
      {R"({"interval":{"this":<N>,"unit":["span","Year"]}})", "invalid length 1, expected struct IntervalSpan with 2 elements"},
      {R"({"interval":{"this":<N>,"unit":{"type":"expr"}}})", "invalid value: map, expected map with a single key"},
      {R"({"interval":{"this":<N>,"unit":["expr",<N>]}})", "invalid type: sequence, expected string or map"},
      {R"({"interval":{"this":<N>,"unit":{"type":1,"this":"Day","expression":"Hour"}}})",
       "invalid type: integer `1`, expected variant identifier"},
      {R"({"interval":{"this":<N>,"unit":null}})", "(read without error)"},
  });
}

// Below an internally tagged value a few shapes relax and too-long arrays read differently.
TEST(ReadErrors, BufferedPath) {
  // Several rows repeat inputs from the tests above to show the difference. {"null":{}} is refused
  // in NodeShapes and read here, and a boolean array with one element too many says "expected 1
  // element in sequence" instead of "fewer elements in array". A literal kind may be an index
  // here: 1 reads, and 15 is past the last index, 14. The rows without below_tag put the vertica
  // value at the top, where its own `kind` is still read by the direct rules, so 16 is refused as
  // a type and not as an index.
  expect_errors({
      {below_tag(R"({"null":{}})").c_str(), "(read without error)"},
      {below_tag(R"({"current_date":[]})").c_str(), "(read without error)"},
      {below_tag(R"({"current_date":[1]})").c_str(), "invalid type: sequence, expected unit struct CurrentDate"},
      {below_tag(R"({"safe_divide":[<N>,<N>,<N>]})").c_str(), "invalid length 3, expected 2 elements in sequence"},
      {below_tag(R"({"boolean":[true,false]})").c_str(), "invalid length 2, expected 1 element in sequence"},
      {below_tag(R"({"parameter":{"style":{"At":{}}}})").c_str(), "(read without error)"},
      {below_tag(R"({"literal":[1,"x"]})").c_str(), "(read without error)"},
      {below_tag(R"({"literal":[15,"x"]})").c_str(), "invalid value: integer `15`, expected variant index 0 <= i < 15"},
      {below_tag(R"({"literal":["string","x","y"]})").c_str(), "invalid length 3, expected 2 elements in sequence"},
      {below_tag(R"({"alter_table":{"name":{"name":<I>},"actions":[{"AlterSortKey":[null,[]]}]}})").c_str(),
       "invalid length 2, expected struct variant AlterTableAction::AlterSortKey with 3 elements"},
      {below_tag(R"({"alter_table":{"name":{"name":<I>},"actions":[{"AlterSortKey":5}]}})").c_str(),
       "invalid type: integer `5`, expected struct variant"},
      {R"({"vertica":{"kind":16}})", "invalid type: integer `16`, expected variant identifier"},
      {R"({"vertica":[]})", "missing field `kind`"},
      {R"({"vertica":{"kind":"partition_best","x":1}})", "(read without error)"},
      {R"({"vertica":["partition_best",1]})", "invalid length 1, expected 0 elements in sequence"},
      {R"({"vertica":["set"]})", "invalid length 0, expected struct variant VerticaExpression::Set with 1 element"},
      {R"({"vertica":["binary","ab",1]})", "invalid length 2, expected 1 element in sequence"},
      {R"({"vertica":{"kind":"interpolate","left":<N>,"right":<N>}})", "missing field `previous`"},
  });
}

// The values under test lie inside a `vertica` value, so the buffered rules apply to them, and the
// helpers wrap each one in a record that is otherwise valid.
TEST(ReadErrors, VerticaNestedTypes) {
  auto physical = [](const std::string& p) {
    return R"({"vertica":{"kind":"physical_table","this":{"null":null},"physical":)" + p + "}}";
  };
  // order_by is supplied as an empty list because the record cannot be read without it, as the
  // last row below shows. That way an error in a row comes from the ksafe value.
  auto ksafe = [&](const std::string& k) { return physical(R"({"order_by":[],"ksafe":)" + k + "}"); };
  // In the array form the kind may be an index, so [1,3] is the same as level 3 and [2,3] is out
  // of range. In the object form the same 1 is refused, while {"level":{}} passes, since an empty
  // map counts as "no data" on this path. `default` takes no value, and even a 0 beside it is an
  // error.
  expect_errors({
      {ksafe(R"({"kind":"level","value":3})").c_str(), "(read without error)"},
      {ksafe(R"([1,3])").c_str(), "(read without error)"},
      {ksafe(R"({"kind":1,"value":3})").c_str(), "invalid type: integer `1`, expected string or map"},
      {ksafe(R"(["default"])").c_str(), "invalid length 1, expected adjacently tagged enum VerticaKsafe"},
      {ksafe(R"({"kind":"default","value":0})").c_str(), "invalid type: integer `0`, expected unit variant VerticaKsafe::Default"},
      {ksafe(R"({"kind":"level"})").c_str(), "missing field `value`"},
      {ksafe(R"({"value":3})").c_str(), "missing field `kind`"},
      {ksafe(R"({"kind":"Level","value":3})").c_str(), "unknown variant `Level`, expected `default` or `level`"},
      {ksafe(R"([2,3])").c_str(), "invalid value: integer `2`, expected variant index 0 <= i < 2"},
      {ksafe(R"({"kind":{"level":{}},"value":3})").c_str(), "(read without error)"},
      {ksafe(R"({"kind":{"level":1},"value":3})").c_str(), "invalid type: integer `1`, expected unit"},
      {ksafe(R"(["level",3,4])").c_str(), "invalid length 3, expected 2 elements in sequence"},
      {ksafe(R"(1)").c_str(), "invalid type: integer `1`, expected adjacently tagged enum VerticaKsafe"},
      {physical(R"([[]])").c_str(), "invalid length 1, expected struct VerticaPhysical with 3 elements"},
      {physical(R"([[],null,null,null])").c_str(), "invalid length 4, expected 3 elements in sequence"},
      {physical(R"({})").c_str(), "missing field `order_by`"},
  });
}

// These patterns are tagged in the same manner as ksafe but hang below a `select`, with no
// internally tagged value above them. The stricter rules hold, then: index 0 is refused where
// ksafe accepted 1, and a surplus element is reported as "fewer elements in array".
TEST(ReadErrors, VerticaPatternsOnTheDirectPath) {
  // Puts the pattern into an otherwise complete match clause. The first row reads without error,
  // which shows that the frame is sound and that the messages of the other rows come from the
  // pattern alone.
  auto pattern = [](const std::string& p) {
    return R"({"select":{"expressions":[],"joins":[],"lateral_views":[],"distinct":false,"vertica":{"match_clause":)"
           R"({"partition_by":[],"order_by":[],"definitions":[],"name":{"name":"m","quoted":false},"pattern":)" +
           p + R"(,"first_event":null}}}})";
  };
  // Elements are read from left to right and the length is checked last. ["event",5,null]
  // therefore complains about the 5, and the third element is reported only when the second one is
  // good.
  expect_errors({
      {pattern(R"(["event",{"name":"e","quoted":false}])").c_str(), "(read without error)"},
      {pattern(R"([])").c_str(), "invalid length 0, expected adjacently tagged enum VerticaPattern"},
      {pattern(R"(["group"])").c_str(), "invalid length 1, expected adjacently tagged enum VerticaPattern"},
      {pattern(R"(["Event"])").c_str(),
       "unknown variant `Event`, expected one of `event`, `sequence`, `alternative`, `group`, `repeat`"},
      {pattern(R"([0,{"name":"e","quoted":false}])").c_str(), "invalid type: integer `0`, expected variant identifier"},
      {pattern(R"(["sequence",{}])").c_str(), "invalid type: map, expected a sequence"},
      {pattern(R"(["group",5])").c_str(), "invalid type: integer `5`, expected adjacently tagged enum VerticaPattern"},
      {pattern(R"(["repeat",[1,"+"]])").c_str(), "invalid type: sequence, expected struct variant VerticaPattern::Repeat"},
      {pattern(R"(["repeat",{}])").c_str(), "missing field `pattern`"},
      {pattern(R"(["repeat",{"pattern":["sequence",[]]}])").c_str(), "missing field `quantifier`"},
      {pattern(R"(["event",5,null])").c_str(), "invalid type: integer `5`, expected struct Identifier"},
      {pattern(R"(["event",{"name":"e","quoted":false},null])").c_str(), "invalid length 3, expected fewer elements in array"},
  });
}

// A range holds a pair inside a record inside a list, so these rows check that the message
// describes the innermost value that failed. In the array form of a range the seventh element is
// the pair: [<N>] is one short, and a string is no pair at all.
TEST(ReadErrors, NestedRecordsAndPairs) {
  // Wraps a specification into the property that holds it. For [] the message says length 1 and
  // not 0, because the first field of the specification has a default.
  auto partition = [](const std::string& spec) {
    return R"({"partition_by_property":{"specification":)" + spec + "}}";
  };
  expect_errors({
      {partition(R"([])").c_str(), "invalid length 1, expected struct PartitionSpec with 8 elements"},
      {partition(R"(["generic","m",[],null,[],null,[]])").c_str(),
       "invalid length 7, expected struct PartitionSpec with 8 elements"},
      {partition(R"({"method":"m","columns":[],"ranges":[{"kind":"k","values":[],"properties":[]}],"properties":[]})").c_str(),
       "missing field `dynamic`"},
      {partition(R"({"method":"m","columns":[],"ranges":[[null,"k",[],false,null,null,[<N>],[]]],"properties":[]})").c_str(),
       "invalid length 1, expected a tuple of size 2"},
      {partition(R"({"method":"m","columns":[],"ranges":[[null,"k",[],false,null,null,"x",[]]],"properties":[]})").c_str(),
       R"(invalid type: string "x", expected a tuple of size 2)"},
      {R"({"case":{"whens":[[<N>]]}})", "invalid length 1, expected a tuple of size 2"},
      {R"({"case":{"whens":[[<N>,<N>,<N>]]}})", "invalid length 3, expected fewer elements in array"},
      {R"({"case":{"whens":[5]}})", "invalid type: integer `5`, expected a tuple of size 2"},
  });
}

// Fields with defaults fill a short array only once it has ended, in declaration order.
TEST(ReadErrors, DefaultsInTheMiddleOfAnArray) {
  // For the index key part three elements are given but the message says 4: index 3 is filled by
  // its default, and index 4 is the first that has none. The regex options do the same one step
  // earlier, with two elements given and 3 reported. As objects, both kinds of options may be left
  // sparse or empty. A named window is a pair, and its second half may not be null.
  expect_errors({
      {R"({"regexp_like":{"this":<N>,"pattern":<N>,"options":["generic","src"]}})",
       "invalid length 3, expected struct RegexOptions with 7 elements"},
      {R"({"regexp_like":{"this":<N>,"pattern":<N>,"options":{"source_name":"src"}}})", "(read without error)"},
      {R"({"json_extract":{"this":<N>,"path":<N>,"options":[null,null]}})",
       "invalid length 2, expected struct JsonOptions with 3 elements"},
      {R"({"json_extract":{"this":<N>,"path":<N>,"options":{}}})", "(read without error)"},
      {R"({"create_index":{"columns":[],"key_parts":[[<N>,null,true]]}})",
       "invalid length 4, expected struct IndexKeyPart with 6 elements"},
      {R"({"create_index":{"columns":[],"key_parts":[{"expression":<N>}]}})", "missing field `desc`"},
      {R"({"select":{"windows":[[<I>,null]]}})", "invalid type: null, expected struct Over"},
      {R"({"select":{"windows":[[<I>,[null,[],[],null,null],1]]}})", "invalid length 3, expected fewer elements in array"},
      {R"({"table":{"name":<I>,"when":[<N>,null,<N>]}})", "invalid type: null, expected a string"},
  });
}

// Reading ends at the 7, so the later "bad" never appears in a message and errors are not
// collected. An empty list is valid, but null does not stand for one.
TEST(ReadErrors, ListsStopAtTheFirstBadElement) {
  expect_errors({
      {R"({"tuple":{"expressions":[<N>,<N>,7,"bad"]}})", "invalid type: integer `7`, expected string or map"},
      {R"({"tuple":{"expressions":null}})", "invalid type: null, expected a sequence"},
      {R"({"tuple":{"expressions":[]}})", "(read without error)"},
  });
}

// expression_from_json also accepts older spellings, which read_expression refuses: {} and
// {"null":{}} are errors in NodeShapes and null nodes here. An is_null written as an array of one
// operand reads as a record with not_ set to false.
TEST(LegacyShapes, OlderShapesReadAfterRewrite) {
  // Marks are expanded as in read_error, but the text goes to the more lenient entry point, and
  // the caller gets the whole result so that it can look at the node.
  auto read_legacy = [](const char* text) { return expression_from_json(InterchangeValue::parse(splice(text))); };
  // The operand is a column with nothing but a name, which is enough in object form. ASSERT guards
  // the dereferences below.
  auto is_null = read_legacy(R"({"is_null":[{"column":{"name":<I>}}]})");
  ASSERT_TRUE(is_null) << is_null.error().message;
  EXPECT_EQ((*is_null)->kind(), Kind::IsNull);
  EXPECT_EQ((*is_null)->as<IsNull>().this_->kind(), Kind::Column);
  EXPECT_FALSE((*is_null)->as<IsNull>().not_);

  for (const char* text : {R"({})", R"({"null":{}})"}) {
    auto null = read_legacy(text);
    ASSERT_TRUE(null) << text;
    EXPECT_EQ((*null)->kind(), Kind::Null);
  }
  // Older shapes below node keys, list keys and unknown keys are all reached.
  auto nested = read_legacy(R"({"tuple":{"expressions":[{"paren":{"this":{},"trailing_comments":[]}}],"x":{}}})");
  // The empty object below paren would be refused as a node, so a clean read proves that the
  // rewrite went down through the list and into the paren.
  ASSERT_TRUE(nested) << nested.error().message;

  // A null node with content is not an older shape, so the rewrite leaves it alone and it still
  // fails. The message then carries two errors joined by "original error"; they read the same here
  // because nothing was changed between them.
  auto both = read_legacy(R"({"tuple":{"expressions":[{"null":{"a":1}}]}})");
  ASSERT_FALSE(both);
  EXPECT_EQ(both.error().message,
            "invalid type: map, expected unit struct Null; original error: invalid type: map, expected unit struct Null");
  // kNode is a single node and not a list, and it is not wrapped into a list of one: the list
  // reader refuses it, with the same joined message.
  auto list = expression_list_from_json(InterchangeValue::parse(kNode));
  ASSERT_FALSE(list);
  EXPECT_EQ(list.error().message,
            "invalid type: map, expected a sequence; original error: invalid type: map, expected a sequence");
  // Both older spellings of null may stand directly in the top list, and each yields an element of
  // its own.
  auto legacy_list = expression_list_from_json(InterchangeValue::parse(R"([{}, {"null":{}}])"));
  ASSERT_TRUE(legacy_list);
  EXPECT_EQ(legacy_list->size(), 2u);
}

// Looks at the rewritten JSON itself, without reading it into nodes, to show both what is changed
// and what is left as it was.
TEST(LegacyShapes, RewriteChangesOnlyTheOlderShapes) {
  auto value = InterchangeValue::parse(R"({"x":{"this":{},"args":[{"is_null":[{}]}],"list":[{}],"keep":{"null":{"a":1}}}})");
  // Works in place on `value`, which is compared afterwards. The unknown key "x" does not stop the
  // walk. An empty object becomes a null node below "this" and inside the is_null array, but stays
  // {} in "list", and {"null":{"a":1}} is kept because it has content. The is_null array becomes
  // an object with both flags written out as false. The keys of the result come out sorted, so
  // their order differs from the input even where nothing was rewritten.
  normalize_legacy_ast_json(value);
  EXPECT_EQ(compact_text(value),
            R"({"x":{"args":[{"is_null":{"not":false,"postfix_form":false,"this":{"null":null}}}],"keep":{"null":{"a":1}},"list":[{}],"this":{"null":null}}})");
}

}  // namespace
}  // namespace trelvane::ast
