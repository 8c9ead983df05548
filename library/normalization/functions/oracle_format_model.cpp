#include "normalization/functions/oracle_format_model.h"

#include <array>
#include <vector>

#include "core/text_case.h"

namespace trelvane::normalization::functions {
namespace {

enum class Kind { Number, Name };

struct Element {
  std::string_view name;      // upper case
  std::string_view directive;
  std::string_view unpadded;  // under FM; empty where strftime has no unpadded form
  Kind kind = Kind::Number;
  bool upper_natively = false;  // strftime writes it in capitals (AM/PM), else capitalized
};

// Tried in this order at each position, so the longer element wins. MONTH and DAY are padded
// to nine letters unless FM is on, which no directive does.
constexpr Element kElements[] = {
    {"YYYY", "%Y", ""},   {"RRRR", "%Y", ""},   {"IYYY", "%G", ""},
    {"YY", "%y", ""},     {"RR", "%y", ""},     {"MONTH", "", "%B", Kind::Name},
    {"MON", "%b", "%b", Kind::Name},            {"MM", "%m", "%-m"},
    {"DDD", "%j", ""},    {"DD", "%d", "%-d"},  {"DAY", "", "%A", Kind::Name},
    {"DY", "%a", "%a", Kind::Name},             {"HH24", "%H", "%-H"},
    {"HH12", "%I", "%-I"}, {"HH", "%I", "%-I"}, {"MI", "%M", ""},
    {"SS", "%S", ""},     {"IW", "%V", ""},     {"AM", "%p", "%p", Kind::Name, true},
    {"PM", "%p", "%p", Kind::Name, true},
};

bool letter(char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }
bool upper(char ch) { return ch >= 'A' && ch <= 'Z'; }

// The cases of the whole text that give each piece its case: AsWritten, Upper, Lower.
class CaseChoice {
 public:
  bool allow_only(std::initializer_list<TextCase> cases) {
    std::array<bool, 3> next{};
    for (TextCase c : cases) next[static_cast<int>(c)] = allowed_[static_cast<int>(c)];
    allowed_ = next;
    return allowed_[0] || allowed_[1] || allowed_[2];
  }
  TextCase chosen() const {
    for (TextCase c : {TextCase::AsWritten, TextCase::Upper, TextCase::Lower})
      if (allowed_[static_cast<int>(c)]) return c;
    return TextCase::AsWritten;
  }

 private:
  std::array<bool, 3> allowed_{true, true, true};
};

// Oracle reads a name's case from its first two letters: both capitals give capitals, a capital
// alone a capitalized name, a small letter small letters.
bool name_cased(CaseChoice& choice, std::string_view written, bool upper_natively) {
  const bool first = upper(written[0]);
  const bool second = written.size() > 1 && upper(written[1]);
  if (!first) return choice.allow_only({TextCase::Lower});
  if (second || upper_natively) return choice.allow_only(upper_natively ? std::initializer_list<TextCase>{TextCase::AsWritten, TextCase::Upper}
                                                                          : std::initializer_list<TextCase>{TextCase::Upper});
  return choice.allow_only({TextCase::AsWritten});
}

}  // namespace

OracleModelFormat oracle_model_to_strftime(std::string_view model) {
  OracleModelFormat out;
  // Each piece takes the case its names and letters ask for; a name of another case (Mon MON)
  // starts a piece of its own.
  std::vector<CaseChoice> choices(1);
  out.pieces.emplace_back();
  auto next_piece = [&](FormatPiece piece) {
    out.pieces.push_back(std::move(piece));
    choices.emplace_back();
  };
  auto cased = [&](auto&& allows) {
    if (allows(choices.back())) return;
    if (!out.pieces.back().format.empty()) next_piece({});
    choices.back() = CaseChoice{};
    allows(choices.back());
  };
  auto append = [&out](std::string_view text) {
    out.format.append(text);
    out.pieces.back().format.append(text);
  };
  bool fill = false;
  auto miss = [&out](std::string_view what) {
    if (!out.missing) out.missing = std::string(what);
  };
  auto literal = [&](char ch) {
    if (letter(ch))
      cased([&](CaseChoice& choice) { return choice.allow_only({TextCase::AsWritten, upper(ch) ? TextCase::Upper : TextCase::Lower}); });
    append(ch == '%' ? "%%" : std::string(1, ch));
  };
  std::size_t at = 0;
  while (at < model.size()) {
    const std::string_view rest = model.substr(at);
    if (rest.front() == '"') {
      const std::size_t close = rest.find('"', 1);
      const std::string_view inner = rest.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
      for (char ch : inner) literal(ch);
      at += close == std::string_view::npos ? rest.size() : close + 1;
      continue;
    }
    if (ascii_istarts_with(rest, "FM")) {
      fill = !fill;
      at += 2;
      continue;
    }
    const Element* element = nullptr;
    for (const Element& e : kElements)
      if (ascii_istarts_with(rest, e.name)) {
        element = &e;
        break;
      }
    if (element) {
      const std::string_view written = rest.substr(0, element->name.size());
      const std::string_view directive = fill ? element->unpadded : element->directive;
      const bool padded = directive.empty() && !fill && element->kind == Kind::Name;
      if (directive.empty() && !padded) miss((fill ? "FM" : "") + std::string(written));
      if (padded) {
        out.format.append(element->unpadded);
        if (!out.pieces.back().format.empty()) next_piece({});
        out.pieces.back() = {std::string(element->unpadded), true};
      }
      if (element->kind == Kind::Name)
        cased([&](CaseChoice& choice) { return name_cased(choice, written, element->upper_natively); });
      if (padded) {
        next_piece({});
      } else {
        append(directive.empty() ? written : directive);
      }
      at += written.size();
      continue;
    }
    if (letter(rest.front())) {
      std::size_t end = 0;
      while (end < rest.size() && letter(rest[end])) ++end;
      miss(rest.substr(0, end));
      append(rest.substr(0, end));
      at += end;
      continue;
    }
    if (rest.front() == '9' || rest.front() == '0') out.numeric = true;
    literal(rest.front());
    ++at;
  }
  for (std::size_t k = 0; k < out.pieces.size(); ++k) out.pieces[k].text_case = choices[k].chosen();
  if (out.pieces.back().format.empty() && out.pieces.size() > 1) out.pieces.pop_back();
  if (out.pieces.size() == 1 && !out.pieces.front().padded) {
    out.text_case = out.pieces.front().text_case;
    out.pieces.clear();
  }
  return out;
}

}  // namespace trelvane::normalization::functions
