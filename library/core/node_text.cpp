/*
 * Turns AST nodes into short texts. Common kinds get an SQL-like spelling built from their stored
 * fields, and the rest fall back to a dump. For the dump, the node's own writer sends its payload
 * as events to a sink that builds one string, and the kind name is put in front. The sink relies
 * on balanced begin and end calls, and on each key being followed by one value.
 */
#include "core/node_text.h"

#include <cstdio>
#include <vector>

#include "ast/interchange_sink.h"
#include "core/sql_error.h"

namespace trelvane {
namespace {

using namespace ast;

std::string quoted(const char* open, std::string_view text, const char* close) {
  return std::string(open) + std::string(text) + close;
}

// There is no catch-all overload, so a literal kind added to the variant needs its own spelling
// here before std::visit accepts it.
struct LiteralTextVisitor {
  std::string operator()(const Literal::String& l) const { return quoted("'", l.value, "'"); }
  std::string operator()(const Literal::Number& l) const { return l.value; }
  std::string operator()(const Literal::HexString& l) const { return quoted("X'", l.value, "'"); }
  std::string operator()(const Literal::HexNumber& l) const { return quoted("0x", l.value, ""); }
  std::string operator()(const Literal::BitString& l) const { return quoted("B'", l.value, "'"); }
  std::string operator()(const Literal::ByteString& l) const { return quoted("b'", l.value, "'"); }
  std::string operator()(const Literal::NationalString& l) const { return quoted("N'", l.value, "'"); }
  std::string operator()(const Literal::Date& l) const { return quoted("DATE '", l.value, "'"); }
  std::string operator()(const Literal::Time& l) const { return quoted("TIME '", l.value, "'"); }
  std::string operator()(const Literal::Timestamp& l) const { return quoted("TIMESTAMP '", l.value, "'"); }
  std::string operator()(const Literal::Datetime& l) const { return quoted("DATETIME '", l.value, "'"); }
  std::string operator()(const Literal::TripleQuotedString& l) const {
    // The delimiter is stored beside the text, so both quote styles come back as written: text abc
    // with quote " gives """abc""".
    const auto& [text, quote] = *l.value;
    std::string fence = quote + quote + quote;
    return fence + text + fence;
  }
  std::string operator()(const Literal::EscapeString& l) const { return quoted("E'", l.value, "'"); }
  std::string operator()(const Literal::DollarString& l) const { return quoted("$$", l.value, "$$"); }
  std::string operator()(const Literal::RawString& l) const { return quoted("r'", l.value, "'"); }
};

// Writes the interchange form of a payload in debug notation.
class DebugSink final : public InterchangeSink {
 public:
  std::string out;

  void begin_object() override {
    // Must run before the push, so that the comma and the pending key are settled against the
    // enclosing container and not the new one.
    separate();
    out += "{";
    firsts_.push_back(true);
  }
  void key(std::string_view key) override {
    // Reads the innermost flag, so an object must be open. The leading space pairs with the one
    // end_object writes: no entries give {}, one gives { a: 1 }.
    out += firsts_.back() ? " " : ", ";
    firsts_.back() = false;
    out += key;
    out += ": ";
    after_key_ = true;
  }
  void end_object() override {
    out += firsts_.back() ? "}" : " }";
    firsts_.pop_back();
  }
  void begin_array() override {
    separate();
    out += "[";
    firsts_.push_back(true);
  }
  void end_array() override {
    out += "]";
    firsts_.pop_back();
  }
  void null() override { scalar("None"); }
  void boolean(bool value) override { scalar(value ? "true" : "false"); }
  void signed_integer(std::int64_t value) override { scalar(std::to_string(value)); }
  void unsigned_integer(std::uint64_t value) override { scalar(std::to_string(value)); }
  void floating(double value) override {
    char buf[32];
    // 17 significant digits are enough to tell any two doubles apart, at the price of 0.1 showing
    // as 0.10000000000000001. The longest result, with sign, point and a three-digit exponent,
    // fits the buffer.
    std::snprintf(buf, sizeof buf, "%.17g", value);
    scalar(buf);
  }
  void text(std::string_view value) override { scalar(debug_quoted(value)); }

 private:
  // Array elements are separated here; object entries by `key`.
  void separate() {
    // A value right after its key takes no comma, since `key` has already written the one between
    // entries. Clearing the flag here lets the elements of an array held by that key be separated
    // normally.
    if (after_key_) {
      after_key_ = false;
      return;
    }
    // No open container means this is the top-level value, which has nothing to be separated from.
    if (firsts_.empty()) return;
    if (!firsts_.back()) out += ", ";
    firsts_.back() = false;
  }
  void scalar(std::string_view s) {
    separate();
    out += s;
  }

  // One flag per open container, innermost last, true until its first entry or element is written.
  std::vector<bool> firsts_;
  bool after_key_ = false;
};

}  // namespace

std::string literal_text(const Literal& literal) { return std::visit(LiteralTextVisitor{}, literal.v); }

std::string identifier_text(const Identifier& identifier) {
  return identifier.quoted ? quoted("\"", identifier.name, "\"") : identifier.name.str();
}

std::string format_expression_brief(const Expression& node) {
  switch (node.kind()) {
    case Kind::Literal: return literal_text(node.as<Literal>());
    case Kind::Boolean: return node.as<BooleanLiteral>().value_ ? "TRUE" : "FALSE";
    case Kind::Null: return "NULL";
    case Kind::Identifier: return identifier_text(node.as<Identifier>());
    case Kind::Column: {
      const auto& column = node.as<Column>();
      auto name = identifier_text(column.name);
      // Only the table qualifies the name, each part quoted on its own, as in "T".x.
      return column.table ? identifier_text(*column.table) + "." + name : name;
    }
    case Kind::Star: return "*";
    case Kind::Select: return "SELECT ...";
    default: return debug_dump(node);
  }
}

std::string debug_dump(const Expression& node) {
  DebugSink payload;
  node.ops().write(node.payload(), payload);
  std::string out(node.kind_name());
  // A kind without payload fields shows its bare name.
  if (payload.out == "None") return out;
  return out + "(" + payload.out + ")";
}

}  // namespace trelvane
