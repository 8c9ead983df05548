#include "generator/core/call_writer.h"

#include <algorithm>

#include "core/kind_set.h"
#include "generator/core/text_util.h"

namespace trelvane::gen {

namespace {

// The length of what `write` writes in compact text, as a piece of the statement.
Result<std::size_t> compact_written_length(const Generator& g, const std::function<Status(Generator&)>& write) {
  auto compact = std::make_shared<GeneratorConfig>(g.cfg());
  compact->pretty = false;
  Generator sub(std::move(compact));
  sub.keep_null_ordering = g.keep_null_ordering;
  sub.star_led_nodes = g.star_led_nodes;
  sub.texts_to_statement_end = g.texts_to_statement_end;
  sub.measures_piece = true;
  if (auto s = write(sub); !s) return std::unexpected(std::move(s.error()));
  return sub.output.size();
}

}  // namespace

namespace {

bool is_bare_star(const Expression* e) { return e && e->kind() == Kind::Star; }

bool is_star_like(const Expression& e) {
  return (e.kind() == Kind::Like || e.kind() == Kind::ILike) && is_bare_star(e.as<ast::LikeOp>().left.get());
}

// What ClickHouse's select list reads after a star: its modifiers, a predicate or one of the
// operators its reader lists, with the star itself as the left operand.
bool clickhouse_star_item(const Expression& e) {
  const Expression* item = &e;
  if (item->kind() == Kind::Not) item = item->as<ast::UnaryOp>().this_.get();
  if (!item) return false;
  switch (item->kind()) {
    case Kind::Apply: {
      while (item && item->kind() == Kind::Apply) item = item->as<ast::Apply>().this_.get();
      return is_bare_star(item);
    }
    case Kind::In: return is_bare_star(item->as<ast::In>().this_.get());
    case Kind::Between: return is_bare_star(item->as<ast::Between>().this_.get());
    case Kind::Like: case Kind::ILike: return is_star_like(*item);
    case Kind::And: case Kind::Or: case Kind::Sub: case Kind::Add: case Kind::Lt: case Kind::Lte: case Kind::Gt:
    case Kind::Gte: case Kind::Eq: case Kind::Neq: case Kind::Div: case Kind::Mod: case Kind::Is:
      return is_bare_star(item->as<ast::BinaryOp>().left.get());
    default: return false;
  }
}

}  // namespace

bool binds_like_a_comparison(const Expression& e) {
  static constexpr KindSet kinds{
      Kind::Eq,     Kind::Neq,     Kind::Lt,     Kind::Lte,        Kind::Gt,         Kind::Gte,         Kind::NullSafeEq,
      Kind::NullSafeNeq, Kind::And, Kind::Or,     Kind::Xor,        Kind::Not,        Kind::Like,        Kind::ILike,
      Kind::In,     Kind::Between, Kind::IsNull, Kind::IsTrue,     Kind::IsFalse,    Kind::IsJson,      Kind::Is,
      Kind::MemberOf, Kind::RegexpLike, Kind::Glob, Kind::SimilarTo, Kind::RegexpILike,
  };
  return kinds.contains(e.kind());
}

bool opens_with_bare_star(const Generator& g, const Expression& e, std::size_t start, StarPlace place) {
  const std::string_view text = std::string_view(g.output).substr(std::min(start, g.output.size()));
  if (!text.starts_with('*') || e.kind() == Kind::Star) return false;
  // *COLUMNS(...) unpacks its columns; parentheses would keep them packed.
  if (text.size() > 1 && (ascii_alpha(text[1]) || text[1] == '_')) return false;
  if (!g.target_is(DialectType::ClickHouse)) return true;
  switch (place) {
    case StarPlace::FirstArgument: return true;
    case StarPlace::OnlyArgument: return !is_star_like(e);
    case StarPlace::SelectItem: return !clickhouse_star_item(e);
  }
  return true;
}

namespace {

std::uintptr_t star_led_key(const Expression& e, StarPlace place) {
  return reinterpret_cast<std::uintptr_t>(&e) | static_cast<std::uintptr_t>(place);
}

// The length of what write_parenthesized writes before the text it encloses.
std::size_t opening_length(const Generator& g, const Expression& e) {
  if (!g.pretty() || written_as_paren(g, &e)) return 1;
  return 2 + (g.indent_level + 1) * g.cfg().indent_text.size();
}

// A node seen opening with a bare star goes to its parentheses at once; the text inside them
// is checked, since the address may now hold another node. False when nothing was written.
Result<bool> write_known_star_led(Generator& g, const Expression& e, StarPlace place) {
  if (!g.star_led_nodes || !g.star_led_nodes->contains(star_led_key(e, place))) return false;
  const std::size_t start = g.output.size();
  const std::size_t notes = g.unsupported_messages.size();
  const std::size_t inner = start + opening_length(g, e);
  if (auto s = write_parenthesized(g, &e); !s) return std::unexpected(std::move(s.error()));
  if (opens_with_bare_star(g, e, inner, place)) return true;
  g.output.resize(start);
  g.unsupported_messages.resize(notes);
  return false;
}

}  // namespace

Result<bool> write_minding_leading_star(Generator& g, const Expression& e, StarPlace place) {
  auto known = write_known_star_led(g, e, place);
  if (!known || *known) return known;
  const std::size_t start = g.output.size();
  const std::size_t notes = g.unsupported_messages.size();
  if (auto s = generate_child(g, e); !s) return std::unexpected(std::move(s.error()));
  if (!opens_with_bare_star(g, e, start, place)) return false;
  if (!g.star_led_nodes) g.star_led_nodes = std::make_shared<std::unordered_set<std::uintptr_t>>();
  g.star_led_nodes->insert(star_led_key(e, place));
  g.output.resize(start);
  g.unsupported_messages.resize(notes);
  if (auto s = write_parenthesized(g, &e); !s) return std::unexpected(std::move(s.error()));
  return true;
}

Status write_apart_from_leading_star(Generator& g, const Expression& e, StarPlace place, bool* parenthesized) {
  auto written = write_minding_leading_star(g, e, place);
  if (!written) return std::unexpected(std::move(written.error()));
  if (parenthesized && *written) *parenthesized = true;
  return {};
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
