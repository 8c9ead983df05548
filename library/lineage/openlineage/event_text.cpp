// An event as compact JSON text, written as the event writer walks it.
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "lineage/openlineage/event_writer.h"

namespace trelvane::lineage::openlineage {
namespace {

class JsonText {
 public:
  void begin_object() { open('{'); }
  void end_object() { close('}'); }
  void begin_array() { open('['); }
  void end_array() { close(']'); }
  void key(std::string_view key) {
    separate();
    quote(key);
    out_ += ':';
    after_key_ = true;
  }
  void text(std::string_view value) {
    start_value();
    quote(value);
  }
  void boolean(bool value) {
    start_value();
    out_ += value ? "true" : "false";
  }
  void number(std::uint64_t value) {
    start_value();
    out_ += std::to_string(value);
  }
  std::string take() { return std::move(out_); }

 private:
  void separate() {
    if (empty_.empty()) return;
    if (!empty_.back()) out_ += ',';
    empty_.back() = false;
  }
  void start_value() {
    if (!std::exchange(after_key_, false)) separate();
  }
  void open(char bracket) {
    start_value();
    out_ += bracket;
    empty_.push_back(true);
  }
  void close(char bracket) {
    empty_.pop_back();
    out_ += bracket;
  }
  // Quotes and escapes as JSON asks; other bytes, UTF-8 included, stay as they are.
  void quote(std::string_view value) {
    out_ += '"';
    for (const char c : value) {
      switch (c) {
        case '"': out_ += "\\\""; break;
        case '\\': out_ += "\\\\"; break;
        case '\b': out_ += "\\b"; break;
        case '\f': out_ += "\\f"; break;
        case '\n': out_ += "\\n"; break;
        case '\r': out_ += "\\r"; break;
        case '\t': out_ += "\\t"; break;
        default:
          if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[7];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            out_ += escaped;
          } else {
            out_ += c;
          }
      }
    }
    out_ += '"';
  }

  std::string out_;
  std::vector<bool> empty_;  // per open object or array: nothing written in it yet
  bool after_key_ = false;
};

}  // namespace

std::string event_json(const Event& event) {
  JsonText text;
  write_event(text, event);
  return text.take();
}

}  // namespace trelvane::lineage::openlineage
