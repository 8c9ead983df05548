// REGEXP_SUBSTR(s, p[, position[, occurrence[, parameters[, group]]]]) where the target has
// another extraction: NULL where nothing matches, the whole match unless the e parameter (group 1)
// or a group asks for one, letters of either case alike under i.
#include "dialects/regexp_substr_forms.h"

#include <algorithm>
#include <utility>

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
