// REGEXP_SUBSTR(s, p[, position[, occurrence[, parameters[, group]]]]) where the target has
// another extraction: NULL where nothing matches, the whole match unless the e parameter (group 1)
// or a group asks for one, letters of either case alike under i.
#include "dialects/regexp_substr_forms.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "dialects/transform_helpers.h"
#include "dialects/transform_notes.h"
#include "dialects/transform_rules.h"

namespace trelvane::dialects {
namespace {

using ast::Kind;

bool is_number(const ast::Expression& e, std::string_view text) { return number_literal_text(e) == text; }

// The end of the bracketed class opening at i: past its ], which may come first in it, and past
// the [:name:] classes within it.
std::size_t class_end(std::string_view p, std::size_t i) {
  std::size_t j = i + 1;
  if (j < p.size() && p[j] == '^') ++j;
  if (j < p.size() && p[j] == ']') ++j;
  while (j < p.size() && p[j] != ']') {
    if (p[j] == '\\') {
      j += 2;
    } else if (p.substr(j).starts_with("[:")) {
      const std::size_t close = p.find(":]", j + 2);
      j = close == std::string_view::npos ? p.size() : close + 2;
    } else {
      ++j;
    }
  }
  return std::min(j + 1, p.size());
}

// The length of the opening of a capturing group at i: ( alone, or (?P<name> and (?<name>; 0
// where i opens no capturing group.
std::size_t capture_head(std::string_view p, std::size_t i) {
  if (p[i] != '(') return 0;
  const std::string_view rest = p.substr(i);
  if (!rest.starts_with("(?")) return 1;
  const std::size_t name_at = rest.starts_with("(?P<") ? 4 : rest.starts_with("(?<") ? 3 : 0;
  if (name_at == 0 || rest.size() <= name_at || rest[name_at] == '=' || rest[name_at] == '!') return 0;
  const std::size_t close = rest.find('>', name_at);
  return close == std::string_view::npos ? 0 : close + 1;
}

struct SubstrCall {
  ExprPtr subject;     // the text from the position on, NULL where that is ''
  ExprPtr pattern;     // with (?i) before it under i
  ExprPtr occurrence;  // null for the first
  ExprPtr group;       // 0 for the whole match
  bool whole_match = true;
};

// The parts of the call, or nothing (noted) where its parameters are no literal of c, i and e.
std::optional<SubstrCall> read_call(ast::Function& call) {
  const auto parameters = regexp_substr_parameters(call);
  if (!parameters) return std::nullopt;
  auto& a = call.args;
  const std::size_t n = a.size();
  SubstrCall parts;
  parts.group = n >= 6 ? std::move(a[5]) : make_number_literal(parameters->extract ? 1 : 0);
  parts.whole_match = is_number(*parts.group, "0");
  parts.pattern = parameters->ignore_case ? case_insensitive_pattern(std::move(a[1])) : std::move(a[1]);
  if (n < 3 || is_number(*a[2], "1")) {
    parts.subject = std::move(a[0]);
  } else {
    ExprPtr rest = make_function_expr("SUBSTRING", present_args(std::move(a[0]), std::move(a[2])));
    parts.subject = make_function_expr("NULLIF", present_args(std::move(rest), make_string_literal("")));
  }
  if (n >= 4 && !is_number(*a[3], "1")) parts.occurrence = std::move(a[3]);
  return parts;
}

ExprPtr nth_of_all(std::string_view element_at, SubstrCall& p) {
  ExprPtr all =
      make_function_expr("REGEXP_EXTRACT_ALL", present_args(std::move(p.subject), std::move(p.pattern), std::move(p.group)));
  return make_function_expr(std::string(element_at), present_args(std::move(all), std::move(p.occurrence)));
}

// Trino's REGEXP_EXTRACT gives NULL where nothing matches, and its list of matches NULL past its end.
ExprPtr trino_form(SubstrCall& p) {
  if (p.occurrence) return nth_of_all("ELEMENT_AT", p);
  std::vector<ExprPtr> args = present_args(std::move(p.subject), std::move(p.pattern));
  if (!p.whole_match) args.push_back(std::move(p.group));
  return make_function_expr("REGEXP_EXTRACT", std::move(args));
}

// Spark's REGEXP_SUBSTR takes no group, its REGEXP_EXTRACT gives '' where nothing matches.
ExprPtr spark_form(SubstrCall& p) {
  if (p.occurrence || !p.whole_match) {
    if (!p.occurrence) p.occurrence = make_number_literal(1);
    return nth_of_all("TRY_ELEMENT_AT", p);
  }
  return make_function_expr("REGEXP_SUBSTR", present_args(std::move(p.subject), std::move(p.pattern)));
}

// Hive has neither REGEXP_SUBSTR nor a list of matches: the extraction where the text matches,
// which reads the text and the pattern twice.
bool hive_fits(const ast::Function& call) {
  const auto& a = call.args;
  if (a.size() >= 4 && !is_number(*a[3], "1")) {
    note_unsupported("REGEXP_SUBSTR of a later occurrence");
    return false;
  }
  for (std::size_t i = 0; i < a.size() && i < 3; ++i)
    if (!copies_affordably(*a[i])) {
      note_unsupported("REGEXP_SUBSTR of an operand that may draw another value");
      return false;
    }
  return true;
}
ExprPtr hive_form(SubstrCall& p) {
  ast::RegexpFunc test;
  test.this_ = copy_node(*p.subject);
  test.pattern = copy_node(*p.pattern);
  ExprPtr found =
      make_function_expr("REGEXP_EXTRACT", present_args(std::move(p.subject), std::move(p.pattern), std::move(p.group)));
  CaseBranches branches;
  branches.emplace_back(make_node(Kind::RegexpLike, std::move(test)), std::move(found));
  return make_case(std::move(branches), nullptr);
}

// The quantifier at i: its length, and whether it lets the atom before it match no times (0
// long where none stands there). A lazy or possessive mark after it is its own.
struct Quantifier {
  std::size_t length = 0;
  bool may_be_none = false;
};
bool is_digit(char c) { return c >= '0' && c <= '9'; }
Quantifier quantifier_at(std::string_view p, std::size_t i) {
  if (i >= p.size()) return {};
  Quantifier q;
  if (p[i] == '*' || p[i] == '?') {
    q = {1, true};
  } else if (p[i] == '+') {
    q = {1, false};
  } else if (p[i] == '{') {
    std::size_t j = i + 1;
    while (j < p.size() && is_digit(p[j])) ++j;
    const std::string_view least = p.substr(i + 1, j - i - 1);
    if (least.empty() && (j >= p.size() || p[j] != ',')) return {};  // a { of its own
    if (j < p.size() && p[j] == ',')
      for (++j; j < p.size() && is_digit(p[j]);) ++j;
    if (j >= p.size() || p[j] != '}') return {};
    q = {j + 1 - i, least.find_first_not_of('0') == std::string_view::npos};
  } else {
    return {};
  }
  if (i + q.length < p.size() && (p[i + q.length] == '?' || p[i + q.length] == '+')) ++q.length;
  return q;
}

// Whether a set of characters holds the space: yes, no, or not known here.
enum class Space : std::uint8_t { Yes, No, Unknown };

// An escape at i that matches one character: its length (0 for an escape of no width or of a
// kind not read here), and whether that character may be a space.
struct Escape {
  std::size_t length = 0;
  Space space = Space::Unknown;
};
Escape character_escape(std::string_view p, std::size_t i) {
  if (i + 1 >= p.size()) return {};
  const char e = p[i + 1];
  if (e == 'x' || e == 'p' || e == 'P') {
    if (i + 2 < p.size() && p[i + 2] == '{') {
      const std::size_t close = p.find('}', i + 3);
      return {close == std::string_view::npos ? 0 : close + 1 - i, Space::Unknown};
    }
    return {e == 'x' ? 2 + std::min<std::size_t>(2, p.size() - i - 2) : 3, Space::Unknown};
  }
  if (std::string_view("sDWhN").find(e) != std::string_view::npos) return {2, Space::Yes};
  if (std::string_view("dwSHvnrtfae").find(e) != std::string_view::npos) return {2, Space::No};
  const bool punctuation = !(e >= 'a' && e <= 'z') && !(e >= 'A' && e <= 'Z') && !is_digit(e);
  if (!punctuation) return {};
  return {2, e == ' ' ? Space::Yes : Space::No};
}

// Whether the bracketed class opening at i (and ending before `end`) may match a space.
bool class_may_be_space(std::string_view p, std::size_t i, std::size_t end) {
  std::size_t j = i + 1;
  const bool negated = j < end && p[j] == '^';
  if (negated) ++j;
  bool holds_space = false, unknown = false;
  for (bool first = true; j + 1 < end; first = false) {
    Space item = Space::No;
    if (p[j] == ']' && !first) break;
    if (p.substr(j).starts_with("[:")) {
      const std::size_t close = p.find(":]", j + 2);
      if (close == std::string_view::npos) return true;
      const std::string_view name = p.substr(j + 2, close - j - 2);
      constexpr std::string_view kBlankless[] = {"alpha", "digit", "alnum", "upper", "lower", "punct", "xdigit", "cntrl",
                                                 "graph", "word"};
      item = std::find(std::begin(kBlankless), std::end(kBlankless), name) != std::end(kBlankless) ? Space::No : Space::Yes;
      j = close + 2;
    } else if (p[j] == '\\') {
      const Escape escape = character_escape(p, j);
      if (escape.length == 0) return true;
      item = escape.space;
      j += escape.length;
    } else if (j + 2 < end - 1 && p[j + 1] == '-' && p[j + 2] != '\\') {
      const auto low = static_cast<unsigned char>(p[j]), high = static_cast<unsigned char>(p[j + 2]);
      item = low <= ' ' && ' ' <= high ? Space::Yes : Space::No;
      j += 3;
    } else {
      item = p[j] == ' ' ? Space::Yes : Space::No;
      ++j;
    }
    holds_space = holds_space || item == Space::Yes;
    unknown = unknown || item == Space::Unknown;
  }
  return negated ? !holds_space : holds_space || unknown;
}

// A group's head at i: its length, and whether the group has no width (a lookaround); 0 long
// where the head is not read here.
struct GroupHead {
  std::size_t length = 0;
  bool zero_width = false;
};
GroupHead group_head(std::string_view p, std::size_t i) {
  const std::string_view rest = p.substr(i);
  if (!rest.starts_with("(?")) return {1, false};
  for (std::string_view look : {"(?=", "(?!", "(?<=", "(?<!"})
    if (rest.starts_with(look)) return {look.size(), true};
  if (rest.starts_with("(?:")) return {3, false};
  if (const std::size_t named = capture_head(p, i)) return {named, false};
  // (?flags: ...), but for x, whose pattern reads blanks otherwise.
  const std::size_t flags_end = rest.find_first_not_of("imsU-", 2);
  if (flags_end != std::string_view::npos && rest[flags_end] == ':') return {flags_end + 1, false};
  return {};
}

// One open group of the pattern: whether its finished alternatives and the current one take
// a character.
struct OpenGroup {
  bool finished_take = true;
  bool current_takes = false;
  bool zero_width = false;
};

bool always_fits(const ast::Function&) { return true; }

struct FormRow {
  std::string_view family;
  bool (*fits)(const ast::Function&);  // notes what it refuses
  ExprPtr (*form)(SubstrCall&);
};
constexpr FormRow kForms[] = {
    {"TRINO", always_fits, trino_form}, {"SPARK", always_fits, spark_form}, {"HIVE", hive_fits, hive_form}};

}  // namespace

std::optional<RegexpSubstrParameters> regexp_substr_parameters(const ast::Function& call) {
  const auto text =
      call.args.size() >= 5 ? plain_string_literal_text(*call.args[4]) : std::optional<std::string_view>("");
  if (!text || text->find_first_not_of("cie") != std::string_view::npos) {
    note_unsupported("REGEXP_SUBSTR of these parameters");
    return std::nullopt;
  }
  const std::size_t case_letter = text->find_last_of("ci");
  return RegexpSubstrParameters{case_letter != std::string_view::npos && (*text)[case_letter] == 'i',
                                text->find('e') != std::string_view::npos};
}

ExprPtr case_insensitive_pattern(ExprPtr pattern) {
  if (auto text = plain_string_literal_text(*pattern)) return make_string_literal("(?i)" + std::string(*text));
  return make_function_expr("CONCAT", present_args(make_string_literal("(?i)"), std::move(pattern)));
}

ExprPtr match_case_in_pattern(ExprPtr node) {
  constexpr std::string_view kOtherFlags = "a regular-expression match with flags other than the case's";
  if (node->kind() == Kind::RegexpILike) {
    auto& like = node->as<ast::RegexpILike>();
    if (!like.this_ || !like.expression) return node;
    if (like.flag) {
      note_unsupported(kOtherFlags);
      return node;
    }
    ast::RegexpFunc test;
    test.this_ = std::move(like.this_);
    test.pattern = case_insensitive_pattern(std::move(like.expression));
    return make_node(Kind::RegexpLike, std::move(test));
  }
  if (node->kind() != Kind::RegexpLike) return node;
  auto& like = node->as<ast::RegexpFunc>();
  if (!like.flags || like.options || !like.pattern) return node;
  const std::optional<bool> ignore_case = match_flags_ignore_case(like.flags.get());
  if (!ignore_case) {
    note_unsupported(kOtherFlags);
    return node;
  }
  like.flags = nullptr;
  if (*ignore_case) like.pattern = case_insensitive_pattern(std::move(like.pattern));
  return node;
}

std::optional<std::string> pattern_capturing_only(std::string_view p, std::int64_t group) {
  std::string out;
  std::int64_t seen = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (p[i] == '\\' && i + 1 < p.size()) {
      out.append(p.substr(i, 2));
      ++i;
    } else if (p[i] == '[') {
      const std::size_t end = class_end(p, i);
      out.append(p.substr(i, end - i));
      i = end - 1;
    } else if (const std::size_t head = capture_head(p, i)) {
      out.append(++seen == group ? p.substr(i, head) : std::string_view("(?:"));
      i += head - 1;
    } else {
      out += p[i];
    }
  }
  if (seen < group) return std::nullopt;
  return out;
}

bool pattern_always_takes(std::string_view p, bool other_than_space) {
  std::vector<OpenGroup> open(1);
  std::size_t i = 0;
  while (i < p.size()) {
    const char c = p[i];
    std::size_t end = i + 1;
    bool takes = true;
    if (c == '|') {
      open.back().finished_take = open.back().finished_take && open.back().current_takes;
      open.back().current_takes = false;
      ++i;
      continue;
    }
    if (c == '(') {
      const std::string_view rest = p.substr(i);
      // Flags alone, (?i), have no width; a comment neither.
      const std::size_t flags_end = rest.find_first_not_of("imsU-", 2);
      if (rest.starts_with("(?#") || (rest.starts_with("(?") && flags_end != std::string_view::npos && rest[flags_end] == ')')) {
        const std::size_t close = p.find(')', i);
        if (close == std::string_view::npos) return false;
        i = close + 1;
        continue;
      }
      const GroupHead head = group_head(p, i);
      if (head.length == 0) return false;
      open.push_back({true, false, head.zero_width});
      i += head.length;
      continue;
    }
    if (c == ')') {
      if (open.size() == 1) return false;
      const OpenGroup group = open.back();
      open.pop_back();
      takes = !group.zero_width && group.finished_take && group.current_takes;
    } else if (c == '[') {
      end = class_end(p, i);
      takes = !other_than_space || !class_may_be_space(p, i, end);
    } else if (c == '\\') {
      const Escape escape = character_escape(p, i);
      if (i + 1 < p.size() && std::string_view("bBAzZG").find(p[i + 1]) != std::string_view::npos) {
        takes = false;
        end = i + 2;
      } else if (escape.length) {
        end = i + escape.length;
        takes = !other_than_space || escape.space == Space::No;
      } else {
        return false;
      }
    } else if (c == '^' || c == '$') {
      takes = false;
    } else if (c == '.' || c == ' ') {
      takes = !other_than_space;
    } else if (static_cast<unsigned char>(c) >= 0xC0) {
      // A character of several bytes is one atom.
      while (end < p.size() && (static_cast<unsigned char>(p[end]) & 0xC0) == 0x80) ++end;
    }
    const Quantifier q = quantifier_at(p, end);
    if (q.may_be_none) takes = false;
    i = end + q.length;
    open.back().current_takes = open.back().current_takes || takes;
  }
  return open.size() == 1 && open[0].finished_take && open[0].current_takes;
}

ExprPtr regexp_substr_in_family(ast::Function& call, const CallRow& row) {
  if (call.args.size() < 2 || call.args.size() > 6) return nullptr;
  for (const FormRow& form : kForms) {
    if (form.family != row.target) continue;
    if (!form.fits(call)) return nullptr;
    std::optional<SubstrCall> parts = read_call(call);
    return parts ? form.form(*parts) : nullptr;
  }
  return nullptr;
}

}  // namespace trelvane::dialects
