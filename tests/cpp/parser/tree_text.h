// A short text of a tree for test expectations: columns, literals and tables in SQL-like
// form, every other node as kind(children, field=value): children first (this, left,
// expression, right, expressions, args), then the other fields in key order; empty fields and
// spans are left out.
#pragma once

#include <string>
#include <string_view>

#include "ast/interchange.h"

namespace trelvane::parser::testing {

// Turns an encoded tree into one line of text, so that a test can compare it with a plain string.
// tree_text prints a node by its kind and hands most payloads to fields, which calls value for
// each entry it keeps. When value meets a nested node it goes back to tree_text, so the three
// recurse until scalar or identifier ends a branch. Nothing is kept between calls.
std::string tree_text(const ast::InterchangeValue& v);

namespace detail {

using Value = ast::InterchangeValue;

constexpr std::string_view kPositional[] = {"this", "left", "expression", "right", "expressions", "args"};

inline bool positional(std::string_view field) {
  for (std::string_view f : kPositional)
    if (field == f) return true;
  return false;
}

// Zero and an empty object don't count as empty, so they still print: a flex table without clauses
// shows physical={}, while a flag that is false leaves no trace.
inline bool empty_value(const Value& v) {
  return v.is_null() || (v.is_boolean() && !v.get<bool>()) || (v.is_array() && v.empty()) ||
         (v.is_string() && v.get_ref<const std::string&>().empty());
}

inline std::string scalar(const Value& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
  return v.dump();
}

inline std::string identifier(const Value& id) {
  std::string name = id.at("name").get<std::string>();
  return id.contains("quoted") && id.at("quoted").get<bool>() ? "\"" + name + "\"" : name;
}

inline std::string value(const Value& v);

// A lone key isn't enough, since a plain struct may have one field too; the key must also be a
// known node kind, or value prints the object in braces.
inline bool is_node(const Value& v) {
  if (!v.is_object() || v.size() != 1) return false;
  for (std::string_view key : ast::kind_keys)
    if (key == v.begin().key()) return true;
  return false;
}

inline std::string fields(const Value& payload) {
  std::string out;
  auto add = [&](const std::string& text) { out += (out.empty() ? "" : ", ") + text; };
  for (std::string_view f : kPositional) {
    const auto it = payload.find(std::string(f));
    if (it != payload.end() && !empty_value(*it)) add(value(*it));
  }
  // Positional fields were printed above without their names, so they are skipped here to avoid a
  // second copy.
  for (auto it = payload.begin(); it != payload.end(); ++it) {
    if (it.key() == "span" || positional(it.key()) || empty_value(it.value())) continue;
    add(it.key() + "=" + value(it.value()));
  }
  return out;
}

inline std::string value(const Value& v) {
  if (v.is_array()) {
    std::string out = "[";
    for (std::size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + value(v[i]);
    return out + "]";
  }
  if (v.is_object()) {
    if (v.contains("name") && v.contains("quoted")) return identifier(v);
    if (is_node(v)) return tree_text(v);
    return "{" + fields(v) + "}";
  }
  return scalar(v);
}

}  // namespace detail

inline std::string tree_text(const ast::InterchangeValue& v) {
  using namespace detail;
  // value calls back only for one-key objects, so this hand-over can't loop.
  if (!v.is_object() || v.size() != 1) return value(v);
  const std::string key = v.begin().key();
  const Value& p = v.begin().value();
  if (key == "null") return "NULL";
  if (key == "boolean") return p.at("value").get<bool>() ? "TRUE" : "FALSE";
  if (key == "literal") {
    const std::string type = p.at("literal_type").get<std::string>();
    const std::string text = scalar(p.at("value"));
    if (type == "number") return text;
    if (type == "string") return "'" + text + "'";
    return type + "'" + text + "'";
  }
  if (key == "identifier") return identifier(p);
  // A column with trailing comments skips the short form and prints through fields, so the
  // comments show up in the text.
  if (key == "column" && p.at("trailing_comments").empty()) {
    std::string out = p.at("table").is_null() ? "" : identifier(p.at("table")) + ".";
    out += identifier(p.at("name"));
    if (p.at("join_mark").get<bool>()) out += "(+)";
    return out;
  }
  if (!p.is_object()) return key + "(" + value(p) + ")";
  return key + "(" + fields(p) + ")";
}

inline std::string tree_text(const ast::Expression& node) { return tree_text(ast::encode_expression(node)); }

}  // namespace trelvane::parser::testing
