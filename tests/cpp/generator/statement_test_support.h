// Statement trees for the writer tests, built in their interchange form (the dicts Python
// hands in) and read back by the tree reader; queries and expressions inside them come from
// the parser.
#pragma once

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "ast/interchange.h"
#include "ast/interchange_reader.h"
#include "generator_test_trees.h"
#include "parser/core/parse_entry.h"

namespace trelvane::gen::testing {

using json = nlohmann::json;

inline json arr(std::initializer_list<json> items = {}) {
  json out = json::array();
  for (const json& item : items) out.push_back(item);
  return out;
}
inline json ident_json(std::string name, bool quoted = false) { return {{"name", std::move(name)}, {"quoted", quoted}}; }
inline json table_ref(std::string name) { return {{"name", ident_json(std::move(name))}}; }
inline json kind_node(std::string_view kind, json payload) {
  json node = json::object();
  node[std::string(kind)] = std::move(payload);
  return node;
}
// `base` with the keys of `extra` put over it.
inline json with(json base, const json& extra) {
  base.update(extra);
  return base;
}

// A statement or expression read from SQL text, in its interchange form.
inline json parsed(std::string_view sql, DialectType dialect = DialectType::Generic) {
  auto tree = parse_one_statement(sql, dialect);
  if (!tree) throw std::runtime_error("does not parse: " + std::string(sql));
  return ast::encode_expression(**tree);
}
inline json expr(std::string_view sql) { return parsed("SELECT " + std::string(sql))["select"]["expressions"][0]; }
// A data type in its interchange form, read from its SQL spelling.
inline json type_of(std::string_view sql) { return expr("CAST(x AS " + std::string(sql) + ")")["cast"]["to"]; }
// A list of unquoted identifiers.
inline json names(std::initializer_list<std::string> list) {
  json out = json::array();
  for (const std::string& n : list) out.push_back(ident_json(n));
  return out;
}
inline json table_node(std::string name) { return kind_node("table", table_ref(std::move(name))); }
inline json ident_node(std::string name) { return kind_node("identifier", ident_json(std::move(name))); }
inline json var_node(std::string text) { return kind_node("var", {{"this", std::move(text)}}); }
inline json bool_node(bool value) { return kind_node("boolean", {{"value", value}}); }
inline json tuple_node(std::initializer_list<json> items) {
  json list = json::array();
  for (const json& item : items) list.push_back(item);
  return kind_node("tuple", {{"expressions", list}});
}
inline json string_node(std::string text) { return kind_node("literal", {{"literal_type", "string"}, {"value", text}}); }
inline json number_node(std::string text) { return kind_node("literal", {{"literal_type", "number"}, {"value", text}}); }

// The reader's sample trees and its table of record, enum and kind types (READER_SAMPLES).
inline const json& reader_samples() {
  static const json data = [] {
    const char* path = std::getenv("READER_SAMPLES");
    if (!path) return json::object();
    std::ifstream in(path);
    return json::parse(in);
  }();
  return data;
}

// Fills the fields a test leaves out with their empty values (false, [], an empty record),
// so a case names only what it is about. Fields the reader defaults itself stay absent.
json completed_value(const json& type, json value);

inline json completed_fields(const json& fields, json object) {
  const json& records = reader_samples()["types"]["records"];
  for (const json& field : fields) {
    const std::string name = field[0].get<std::string>();
    const json& type = field[1];
    if (object.contains(name)) {
      object[name] = completed_value(type, std::move(object[name]));
      continue;
    }
    if (!field[2].is_null()) continue;
    if (type == "bool") object[name] = false;
    else if (type.is_object() && type.contains("list")) object[name] = json::array();
    else if (type.is_string() && records.contains(type.get<std::string>()))
      object[name] = completed_fields(records[type.get<std::string>()], json::object());
  }
  return object;
}

inline json completed(json node) {
  if (!reader_samples().contains("types")) return node;
  const json& kinds = reader_samples()["types"]["kinds"];
  if (node.is_object() && node.size() == 1 && kinds.contains(node.begin().key())) {
    const std::string kind = node.begin().key();
    node[kind] = completed_value(kinds[kind], std::move(node[kind]));
  }
  return node;
}

inline json completed_value(const json& type, json value) {
  if (value.is_null()) return value;
  if (type.is_object()) {
    if (type.contains("opt")) return completed_value(type["opt"], std::move(value));
    if (type.contains("list") && value.is_array()) {
      for (json& item : value) item = completed_value(type["list"], std::move(item));
      return value;
    }
    if (type.contains("tuple") && value.is_array()) {
      for (std::size_t i = 0; i < value.size() && i < type["tuple"].size(); ++i)
        value[i] = completed_value(type["tuple"][i], std::move(value[i]));
      return value;
    }
    return value;
  }
  const std::string name = type.get<std::string>();
  if (name == "node") return completed(std::move(value));
  const json& types = reader_samples()["types"];
  if (types["records"].contains(name)) return completed_fields(types["records"][name], std::move(value));
  if (!types["enums"].contains(name) || !value.is_object()) return value;
  const json& e = types["enums"][name];
  if (e["form"] == "external" && value.size() == 1) {
    const std::string variant = value.begin().key();
    if (!e["variants"].contains(variant)) return value;
    const json& v = e["variants"][variant];
    if (v["fields"].is_array()) value[variant] = completed_fields(v["fields"], std::move(value[variant]));
    else if (!v["value"].is_null()) value[variant] = completed_value(v["value"], std::move(value[variant]));
  } else if (e["form"] == "internal" && value.contains(e["tag"].get<std::string>())) {
    const std::string variant = value[e["tag"].get<std::string>()].get<std::string>();
    if (e["variants"].contains(variant) && e["variants"][variant]["fields"].is_array())
      value = completed_fields(e["variants"][variant]["fields"], std::move(value));
  }
  return value;
}

// The text a dict tree is written as, the error's display text, or the read error.
inline std::string sql_of(const json& tree, std::shared_ptr<const GeneratorConfig> config) {
  auto node = ast::read_expression(completed(tree));
  if (!node) return "read error: " + node.error().message;
  return sql(**node, std::move(config));
}
inline std::string sql_of(const json& tree, DialectType target) { return sql_of(tree, config_for(target)); }
inline std::string sql_of(const json& tree) { return sql_of(tree, default_generator_config()); }

// Builds a config for `target` with a change made to it.
template <class Edit>
std::shared_ptr<const GeneratorConfig> edited(std::optional<DialectType> target, Edit edit) {
  GeneratorConfig c = target ? *builtin_generator_config(*target) : *default_generator_config();
  edit(c);
  return std::make_shared<const GeneratorConfig>(std::move(c));
}
inline std::shared_ptr<const GeneratorConfig> pretty(std::optional<DialectType> target = std::nullopt) {
  return edited(target, [](GeneratorConfig& c) { c.pretty = true; });
}
inline std::shared_ptr<const GeneratorConfig> lower_keywords(std::optional<DialectType> target = std::nullopt) {
  return edited(target, [](GeneratorConfig& c) { c.uppercase_keywords = false; });
}
inline std::shared_ptr<const GeneratorConfig> at_level(std::optional<DialectType> target, UnsupportedLevel level) {
  return edited(target, [level](GeneratorConfig& c) { c.unsupported_level = level; });
}

// One row of a case table: the tree written for one target.
struct WriteCase {
  std::optional<DialectType> target;
  json tree;
  std::string expected;
};

inline void expect_cases(const std::vector<WriteCase>& cases) {
  for (const WriteCase& c : cases) {
    const std::string got = c.target ? sql_of(c.tree, *c.target) : sql_of(c.tree);
    EXPECT_EQ(got, c.expected) << (c.target ? dialect_name(*c.target) : std::string_view("no target")) << ": "
                               << c.tree.dump();
  }
}

}  // namespace trelvane::gen::testing
