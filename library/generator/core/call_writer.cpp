#include "generator/core/call_writer.h"

#include <algorithm>

namespace trelvane::gen {

namespace {

// The length of what `write` writes in compact text, as a piece of the statement.
Result<std::size_t> compact_written_length(const Generator& g, const std::function<Status(Generator&)>& write) {
  auto compact = std::make_shared<GeneratorConfig>(g.cfg());
  compact->pretty = false;
  Generator sub(std::move(compact));
  sub.keep_null_ordering = g.keep_null_ordering;
  sub.measures_piece = true;
  if (auto s = write(sub); !s) return std::unexpected(std::move(s.error()));
  return sub.output.size();
}

}  // namespace

bool opens_with_star_operand(const Expression& e) {
  const Expression* left = &e;
  while (const auto* op = left->try_as<ast::BinaryOp>()) {
    if (!op->left) return false;
    left = op->left.get();
  }
  return left != &e && left->kind() == Kind::Star;
}

Status CallWriter::lay_out_arguments() {
  std::string& out = g_.output;
  if (out.size() <= open_) return {};
  struct Span {
    std::size_t start;
    std::size_t end;
    const Written* written;  // set when one `arg` or `written_by` wrote the whole span
    bool lines;
  };
  std::vector<Span> spans;
  spans.reserve(separators_.size() + 1);
  std::size_t from = open_;
  auto written = written_.begin();
  auto add_span = [&](std::size_t end) {
    while (written != written_.end() && written->start < from) ++written;
    const Written* w = written != written_.end() && written->start == from && written->end == end ? &*written : nullptr;
    spans.push_back({from, end, w, std::string_view(out).substr(from, end - from).find('\n') != std::string_view::npos});
  };
  for (const std::size_t at : separators_) {
    add_span(at);
    from = at + 2;
  }
  add_span(out.size());

  // An argument over several lines counts by its compact text, which is what the call read
  // back by name measures; the line breaks of a text written alone (a string) are its own.
  std::size_t width = 0;
  bool any_lines = false;
  for (const Span& span : spans) {
    if (!span.lines || !span.written) {
      width += span.end - span.start;
      continue;
    }
    any_lines = true;
    const Written& w = *span.written;
    auto length = w.expression ? compact_length(g_, *w.expression) : compact_written_length(g_, w.write);
    if (!length) return std::unexpected(std::move(length.error()));
    width += *length;
  }

  const std::string written_text = out.substr(open_);
  auto text_of = [&](const Span& span) {
    return std::string_view(written_text).substr(span.start - open_, span.end - span.start);
  };
  out.resize(open_);
  if (width > g_.cfg().max_text_width) {
    // The arguments were written one level deeper already.
    g_.write_newline();
    ++g_.indent_level;
    for (std::size_t i = 0; i < spans.size(); ++i) {
      g_.write_indent();
      g_.write(text_of(spans[i]));
      if (i + 1 < spans.size()) g_.write(',');
      g_.write_newline();
    }
    --g_.indent_level;
    g_.write_indent();
    return {};
  }
  if (!any_lines) {
    g_.write(written_text);
    return {};
  }
  // Inline: an argument written over several lines is written again at the call's own level.
  // Such a call is short, so writing it again costs little; its notes are kept once.
  for (std::size_t i = 0; i < spans.size(); ++i) {
    if (i > 0) g_.write(", ");
    const Written* w = spans[i].written;
    if (!spans[i].lines || !w) {
      g_.write(text_of(spans[i]));
      continue;
    }
    const std::size_t notes = g_.unsupported_messages.size();
    if (auto s = w->expression ? generate_child(g_, *w->expression) : w->write(g_); !s) return s;
    g_.unsupported_messages.resize(notes);
  }
  return {};
}

}  // namespace trelvane::gen
