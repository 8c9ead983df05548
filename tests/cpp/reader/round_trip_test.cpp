// Trees read back from what the writer wrote are the same trees: for a sample of every kind
// (with every variant of the enumerations it holds), in object and in array form, directly
// and below an internally tagged value; and for trees far deeper than the native stack.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "ast/interchange_reader.h"
#include "ast/tree_builders.h"
#include "parser/core/parse_entry.h"

namespace trelvane::ast {
namespace {

using namespace testing;

// {"samples": [...], "types": {...}} written by make_samples.py from the schema.
const InterchangeValue& test_data() {
  static const InterchangeValue data = [] {
    const char* path = std::getenv("READER_SAMPLES");
    if (!path) return InterchangeValue::object();
    std::ifstream in(path);
    return InterchangeValue::parse(in);
  }();
  return data;
}

// Rewrites a written document into the positional form: every record becomes the array of
// its field values (a left-out field takes the value the writer leaves out), every
// internally or adjacently tagged value the array of its tag and its content.
class ToPositional {
 public:
  explicit ToPositional(const InterchangeValue& types) : types_(types) {}

  InterchangeValue node(const InterchangeValue& doc) const {
    if (!doc.is_object() || doc.size() != 1) return doc;
    const std::string& key = doc.begin().key();
    InterchangeValue out = InterchangeValue::object();
    out[key] = value(doc.begin().value(), types_.at("kinds").at(key));
    return out;
  }

 private:
  InterchangeValue value(const InterchangeValue& v, const InterchangeValue& type) const {
    if (v.is_null()) return v;
    if (type.is_object()) {
      // The iterator must outlive the key and value it hands out.
      const auto entry = type.begin();
      const std::string& form = entry.key();
      const InterchangeValue& inner = entry.value();
      if (form == "opt") return value(v, inner);
      InterchangeValue out = InterchangeValue::array();
      for (std::size_t i = 0; i < v.size(); ++i) out.push_back(value(v.at(i), form == "list" ? inner : inner.at(i)));
      return out;
    }
    const std::string& name = type.get_ref<const std::string&>();
    if (name == "node") return node(v);
    if (name == "span") return InterchangeValue::array({v.at("start"), v.at("end"), v.at("line"), v.at("column")});
    if (types_.at("records").contains(name)) return fields(v, types_.at("records").at(name));
    if (types_.at("enums").contains(name)) return enumeration(v, types_.at("enums").at(name));
    return v;
  }

  InterchangeValue fields(const InterchangeValue& obj, const InterchangeValue& table) const {
    InterchangeValue out = InterchangeValue::array();
    for (const auto& f : table) {
      const std::string& key = f.at(0).get_ref<const std::string&>();
      if (!obj.contains(key) && is_three_state(f.at(1))) lossy_ = true;
      out.push_back(obj.contains(key) ? value(obj.at(key), f.at(1)) : f.at(2));
    }
    return out;
  }

  // An optional optional value: its left-out state has no positional form (null is the middle one).
  static bool is_three_state(const InterchangeValue& type) {
    return type.is_object() && type.contains("opt") && type.at("opt").is_object() && type.at("opt").contains("opt");
  }

  // A record variant written as an object stays one; its field values are rewritten.
  InterchangeValue fields_in_object(const InterchangeValue& obj, const InterchangeValue& table) const {
    InterchangeValue out = obj;
    for (const auto& f : table) {
      const std::string& key = f.at(0).get_ref<const std::string&>();
      if (obj.contains(key)) out.at(key) = value(obj.at(key), f.at(1));
    }
    return out;
  }

  InterchangeValue content(const InterchangeValue& data, const InterchangeValue& variant) const {
    if (!variant.at("fields").is_null()) return fields_in_object(data, variant.at("fields"));
    return value(data, variant.at("value"));
  }

  InterchangeValue enumeration(const InterchangeValue& v, const InterchangeValue& e) const {
    const std::string& form = e.at("form").get_ref<const std::string&>();
    if (form == "plain" || v.is_string()) return v;
    if (form == "external") {
      InterchangeValue out = InterchangeValue::object();
      out[v.begin().key()] = content(v.begin().value(), e.at("variants").at(v.begin().key()));
      return out;
    }
    const std::string& tag = v.at(e.at("tag").get<std::string>()).get_ref<const std::string&>();
    const InterchangeValue& variant = e.at("variants").at(tag);
    if (form == "adjacent") {
      const std::string content_key = e.at("content").get<std::string>();
      return InterchangeValue::array({tag, v.contains(content_key) ? content(v.at(content_key), variant) : nullptr});
    }
    if (!variant.at("value").is_null()) return fields_in_object(v, InterchangeValue::array());  // a node beside the tag
    InterchangeValue out = InterchangeValue::array({tag});
    if (!variant.at("fields").is_null()) {
      for (auto& item : fields(v, variant.at("fields"))) out.push_back(std::move(item));
    }
    return out;
  }

  const InterchangeValue& types_;
  mutable bool lossy_ = false;

 public:
  // The last conversion left out a three-state field, which reads back as its middle state.
  bool lossy() const noexcept { return lossy_; }
};

// Places a node into the `values` of a Vertica SET, read by the buffered rules.
InterchangeValue below_tag(InterchangeValue node) {
  InterchangeValue set = InterchangeValue::object();
  set["kind"] = "set";
  set["values"] = InterchangeValue::array({std::move(node)});
  InterchangeValue out = InterchangeValue::object();
  out["vertica"] = std::move(set);
  return out;
}

// Reads `input` and writes the tree again; the document must be `expected`.
void expect_round_trip(const InterchangeValue& input, const InterchangeValue& expected) {
  auto tree = read_expression(input);
  ASSERT_TRUE(tree) << tree.error().message << "\n  input: " << compact_text(input);
  EXPECT_EQ(compact_text(encode_expression(**tree)), compact_text(expected)) << "  input: " << compact_text(input);
}

TEST(RoundTrip, SampleOfEveryKindInEveryForm) {
  const InterchangeValue& samples = test_data()["samples"];
  ASSERT_GE(samples.size(), kKindCount) << "READER_SAMPLES names no sample file";
  std::vector<bool> kinds_seen(kKindCount);
  for (const auto& sample : samples) {
    SCOPED_TRACE(sample["kind"].get<std::string>());
    const InterchangeValue& object = sample["object"];
    const InterchangeValue& array = sample["array"];
    expect_round_trip(object, object);
    expect_round_trip(array, object);
    expect_round_trip(below_tag(object), below_tag(object));
    expect_round_trip(below_tag(array), below_tag(object));
    auto tree = read_expression(object);
    if (tree) kinds_seen[(*tree)->index()] = true;
  }
  EXPECT_EQ(std::count(kinds_seen.begin(), kinds_seen.end(), true), static_cast<long>(kKindCount));
}

// The written tree, its positional form, and both below a tagged value read back equal.
void expect_tree_round_trip(const ExprPtr& tree) {
  InterchangeValue written = encode_expression(*tree);
  const ToPositional to_positional(test_data()["types"]);
  InterchangeValue positional = to_positional.node(written);
  std::vector<InterchangeValue> documents{written};
  if (!to_positional.lossy()) documents.push_back(std::move(positional));
  for (const InterchangeValue& doc : documents) {
    auto back = read_expression(doc);
    ASSERT_TRUE(back) << back.error().message << "\n  input: " << compact_text(doc);
    EXPECT_TRUE(*back == tree) << compact_text(doc);
    auto wrapped = read_expression(below_tag(doc));
    ASSERT_TRUE(wrapped) << wrapped.error().message << "\n  input: " << compact_text(doc);
    const auto& values = std::get<VerticaExpression::Set>((*wrapped)->as<VerticaExpression>().v).values;
    ASSERT_EQ(values.size(), 1u);
    EXPECT_TRUE(values[0] == tree);
  }
}

TEST(RoundTrip, HandBuiltTreesReadBackEqual) {
  Case c;
  c.whens.emplace_back(column("a"), number("1"));
  c.else_ = make_node(Kind::Literal, Literal{Literal::TripleQuotedString{std::tuple<std::string, std::string>{"s", "\""}}});
  Cast cast;
  cast.this_ = make_node(Kind::Case, std::move(c));
  cast.to = DataType{DataType::Array{DataType{DataType::VarChar{10, true}}, 2}};
  Interval interval;
  interval.this_ = number("1");
  interval.unit = IntervalUnitSpec{IntervalUnitSpec::Expr{column("u")}};
  Function f;
  f.name = "f";
  f.source_dialect = DialectType::Vertica;
  f.args.push_back(make_node(Kind::TryCast, std::move(cast)));
  f.args.push_back(make_node(Kind::Interval, std::move(interval)));
  f.args.push_back(make_node(Kind::ColumnPosition, ColumnPosition{ColumnPosition::After{ident("c", true)}}));
  expect_tree_round_trip(make_node(Kind::Function, std::move(f)));
  expect_tree_round_trip(make_node(Kind::Null, Null{}));
  expect_tree_round_trip(make_node(Kind::BracedWildcard, column("a")));
}

std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every statement of the shared corpora that parses reads back equal from what it writes.
TEST(RoundTrip, ParsedCorpusStatements) {
  const std::filesystem::path corpus = TRELVANE_CORPUS_DIR;
  if (!std::filesystem::exists(corpus)) GTEST_SKIP() << "no corpus";
  std::size_t statements = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus)) {
    if (entry.path().extension() != ".sql") continue;
    std::string folder = entry.path().parent_path().filename().string();
    auto dialect = find_dialect_name(folder == "mssql" ? "tsql" : folder);
    if (!dialect) dialect = DialectType::Spark;  // tpch and tpcds are Spark SQL
    // ClickBench's queries.sql holds one query per line; the other files one statement each.
    std::vector<std::string> texts;
    std::string text = file_text(entry.path());
    if (entry.path().filename() == "queries.sql") {
      std::istringstream lines(text);
      for (std::string line; std::getline(lines, line);) texts.push_back(line);
    } else {
      texts.push_back(std::move(text));
    }
    for (const std::string& sql : texts) {
      auto parsed = parse_sql(sql, *dialect);
      if (!parsed) continue;
      for (const ExprPtr& tree : *parsed) {
        SCOPED_TRACE(entry.path().string() + ": " + sql);
        expect_tree_round_trip(tree);
        ++statements;
      }
    }
  }
  EXPECT_GT(statements, 0u);
}

// The three-state EPHEMERAL marker: left out when absent, null for the marker alone.
TEST(RoundTrip, EphemeralMarkerKeepsItsThreeStates) {
  for (int state = 0; state < 3; ++state) {
    ColumnDef def;
    def.name = ident("c");
    def.data_type = DataType{DataType::Int{}};
    if (state == 1) def.ephemeral = ExprPtr();
    if (state == 2) def.ephemeral = number("1");
    ExprPtr tree = make_node(Kind::ColumnDef, std::move(def));
    auto back = read_expression(encode_expression(*tree));
    ASSERT_TRUE(back) << back.error().message;
    EXPECT_TRUE(*back == tree) << "state " << state;
  }
}

ExprPtr left_deep_or_chain(int terms) {
  ExprPtr tree = column("a");
  for (int i = 1; i < terms; ++i) tree = binary(Kind::Or, std::move(tree), column("a"));
  return tree;
}

// {"paren":{"this":{"paren":...{"null":null}}}}, built without recursion.
InterchangeValue nested_parens(int depth) {
  InterchangeValue root = InterchangeValue::object();
  InterchangeValue* at = &root;
  for (int i = 0; i < depth; ++i) at = &((*at)["paren"]["this"] = InterchangeValue::object());
  (*at)["null"] = nullptr;
  return root;
}

TEST(DeepInput, ReadsFarBeyondTheNativeStack) {
  ExprPtr tree = left_deep_or_chain(200000);
  auto back = read_expression(encode_expression(*tree));
  ASSERT_TRUE(back) << back.error().message;
  EXPECT_TRUE(*back == tree);

  auto parens = read_expression(nested_parens(300000));
  ASSERT_TRUE(parens) << parens.error().message;
  // An error at the bottom ends the read and frees everything above it.
  InterchangeValue bad = nested_parens(300000);
  InterchangeValue* at = &bad;
  while (at->contains("paren")) at = &(*at)["paren"]["this"];
  *at = 5;
  auto failed = read_expression(bad);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message, "invalid type: integer `5`, expected string or map");
}

TEST(DeepInput, RewriteAndDataTypesOnSmallThreadStacks) {
  std::thread worker([] {
    InterchangeValue value = nested_parens(100000);
    InterchangeValue* at = &value;
    while (at->contains("paren")) at = &(*at)["paren"]["this"];
    *at = InterchangeValue::object();  // the older null shape, fixed by the rewrite
    auto tree = expression_from_json(std::move(value));
    EXPECT_TRUE(tree);

    // ARRAY<ARRAY<...<INT>>> nested 50000 deep, all below the tag.
    InterchangeValue type = InterchangeValue::object();
    InterchangeValue* t = &type;
    for (int i = 0; i < 50000; ++i) {
      (*t)["data_type"] = "array";
      t = &((*t)["element_type"] = InterchangeValue::object());
    }
    (*t)["data_type"] = "int";
    InterchangeValue node = InterchangeValue::object();
    node["data_type"] = std::move(type);
    EXPECT_TRUE(read_expression(node));
  });
  worker.join();
}

}  // namespace
}  // namespace trelvane::ast
