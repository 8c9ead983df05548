// JSON extraction for T-SQL: JSON_QUERY for objects and arrays, JSON_VALUE for scalars, and
// both under ISNULL where the source does not say which one the path reaches. T-SQL reads
// only $-rooted paths.
#include <unordered_set>
#include <vector>

#include "core/compound_builders.h"
#include "core/kind_set.h"
#include "core/dialect_families.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "dialects/transform_notes.h"
#include "normalization/functions/builders.h"
#include "normalization/json/json_paths.h"
#include "normalization/json/json_rules.h"
#include "normalization/json/tsql_extraction.h"
#include "traversal/children.h"
#include "traversal/walks.h"

namespace trelvane::normalization::json {

using namespace ast;
using functions::fn;
using functions::plain_string_text;

namespace {

bool is_call_of(const Expression& e, std::string_view name, std::size_t arity) {
  // The name is compared without regard to case, but the argument count must be exact, which lets
  // callers index the arguments directly.
  return e.kind() == Kind::Function && ascii_iequals(e.as<Function>().name, name) && e.as<Function>().args.size() == arity;
}

}  // namespace

bool is_tsql_query_or_value(const Expression& e) {
  if (!is_call_of(e, "ISNULL", 2)) return false;
  const auto& args = e.as<Function>().args;
  // Both calls must have equal arguments, because take_pair_documents uses the second call's as
  // the copy of the first's.
  return is_call_of(*args[0], "JSON_QUERY", 2) && is_call_of(*args[1], "JSON_VALUE", 2) &&
         args[0]->as<Function>().args == args[1]->as<Function>().args;
}

namespace {

constexpr std::string_view kRereadString = "a JSON string's text read again as the document of a nested JSON extraction";

// The two documents of a pair written by tsql_query_or_value, or of its text (a cast or MySQL's
// JSON_UNQUOTE of one), each read as JSON_QUERY: the JSON_VALUE's arguments are a copy of the
// JSON_QUERY's, so reusing them copies nothing. Where the pair's JSON_VALUE reaches a string,
// the source may read its text again as a document (always so through its text): noted, as
// JSON_QUERY reads no string.
std::optional<std::pair<ExprPtr, ExprPtr>> take_pair_documents(Expression& doc, bool strings_reread) {
  Expression* wrapped = nullptr;
  // One layer of text conversion is looked through, a cast or JSON_UNQUOTE, and it counts only if
  // a pair lies directly beneath it.
  if (is_cast_like(doc)) wrapped = doc.as<Cast>().this_.get();
  else if (is_call_of(doc, "JSON_UNQUOTE", 1)) wrapped = doc.as<Function>().args.front().get();
  const bool as_text = wrapped && is_tsql_query_or_value(*wrapped);
  Expression& pair = as_text ? *wrapped : doc;
  if (!as_text && !is_tsql_query_or_value(pair)) return std::nullopt;
  if (as_text || strings_reread) dialects::note_unsupported(kRereadString);
  auto& args = pair.as<Function>().args;
  // Renaming in place turns JSON_VALUE(doc, path) into a second JSON_QUERY(doc, path). Both calls
  // are then moved out, which leaves `doc` a husk that the caller must replace.
  args[1]->as<Function>().name = "JSON_QUERY";
  return std::pair{std::move(args[0]), std::move(args[1])};
}

bool all_digits(std::string_view s) {
  // Empty text is no number, so an empty segment becomes a quoted key instead of an index without
  // digits.
  return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

bool plain_key(std::string_view s) {
  // Whatever fails here, the empty key included, is written in quotes by key_step.
  if (s.empty() || s.front() == '$') return false;
  for (char c : s)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

std::string key_step(std::string_view key) {
  if (plain_key(key)) return "." + std::string(key);
  // The key `a b` becomes `."a b"`, and `a"b` becomes `."a\"b"`: a quote or backslash is escaped
  // so that it does not end or alter the quoted key.
  std::string quoted = ".\"";
  for (char c : key) {
    if (c == '\\' || c == '"') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

std::string segment_step(std::string_view segment, bool digits_as_index) {
  // The segment 0 becomes [0] where digits mean an array position, and a member step otherwise.
  return digits_as_index && all_digits(segment) ? "[" + std::string(segment) + "]" : key_step(segment);
}

bool starts_rooted(std::string_view text) {
  // Eight characters are enough, the length of the longest prefix tested, "strict $".
  const std::string lower = ascii_lowercase(text.substr(0, 8));
  return text.starts_with("$") || lower.starts_with("lax $") || lower.starts_with("strict $");
}

std::string rooted_text(std::string_view text, bool split, bool digits_as_index) {
  // With `split` the text is a list of steps: the segments a and 0, with digits as indexes, give
  // $.a[0]. Text that json_path_segments cannot split falls through to the forms below.
  if (split) {
    if (auto segments = json_path_segments(text)) {
      std::string path = "$";
      for (const std::string& s : *segments) path += segment_step(s, digits_as_index);
      return path;
    }
  }
  // The order matters: a path that already has its root must be caught before the last line, which
  // would quote all of `$.a` as one key. After that, `[0]` becomes `$[0]` and a bare `a` becomes
  // `$.a`.
  if (starts_rooted(text)) return bracket_keys_to_dot_quoted(text);
  if (text.starts_with("[")) return "$" + std::string(text);
  if (digits_as_index && all_digits(text)) return "$[" + std::string(text) + "]";
  return "$" + key_step(text);
}

ExprPtr rooted_json_path_literal(ExprPtr path, bool split, bool digits_as_index) {
  // A number literal is an array position whatever the flags say: 2 gives '$[2]', while the string
  // '2' is a key unless `digits_as_index` is set. A path that is no literal is returned as it
  // came.
  if (auto number = number_literal_text(*path)) return make_string_literal("$[" + std::string(*number) + "]");
  if (auto text = plain_string_text(path.get())) return make_string_literal(rooted_text(*text, split, digits_as_index));
  return path;
}

// JSON_QUERY(JSON_QUERY(j, '$.a'), '$.b') reads JSON_QUERY(j, '$.a.b').
ExprPtr one_call(const char* name, ExprPtr doc, ExprPtr path, bool strings_reread) {
  // A pair used as the document shrinks to its JSON_QUERY, which the merge below can then fold
  // into this call.
  if (auto pair = take_pair_documents(*doc, strings_reread)) doc = std::move(pair->first);
  auto outer = plain_string_text(path.get());
  // Merging needs both paths as literals and a JSON_QUERY inside; a computed path on either side
  // leaves the calls nested.
  if (outer && is_call_of(*doc, "JSON_QUERY", 2)) {
    auto& inner = doc->as<Function>().args;
    if (auto base = plain_string_text(inner[1].get())) {
      // The outer path's root is dropped and the rest appended: '$.a' with '$[0].b' gives
      // '$.a[0].b'. An outer path that starts otherwise, such as 'lax $.b', sets nothing here, and
      // the nested form is kept.
      std::optional<std::string> merged;
      if (*base == "$") merged = std::string(*outer);
      else if (*outer == "$") merged = std::string(*base);
      else if (outer->starts_with("$.")) merged = std::string(*base) + "." + std::string(outer->substr(2));
      else if (outer->starts_with("$[")) merged = std::string(*base) + "[" + std::string(outer->substr(2));
      // The merged call takes the outer name, so JSON_VALUE over JSON_QUERY becomes a single
      // JSON_VALUE.
      if (merged) return fn(name, std::move(inner[0]), make_string_literal(std::move(*merged)));
    }
  }
  return fn(name, std::move(doc), std::move(path));
}

ExprPtr query_or_value(ExprPtr doc, ExprPtr path, bool strings_reread) {
  // Callers have already rooted the path and settled whether digits are indexes, so both flags are
  // false here. Only a literal can be rewritten.
  if (auto text = plain_string_text(path.get()))
    path = make_string_literal(rooted_text(bracket_keys_to_dot_quoted(strip_json_path_wildcards(*text)), false, false));
  return tsql_query_or_value(std::move(doc), std::move(path), strings_reread);
}

// The path arguments as one rooted path; none when one of them is not a literal.
std::optional<std::string> joined_path(const std::vector<ExprPtr>& paths) {
  if (paths.size() == 1) {
    // Works on a copy, so that the caller still has an intact node if no path results.
    ExprPtr rooted = rooted_json_path_literal(copy_node(*paths.front()), true, true);
    auto text = plain_string_text(rooted.get());
    return text ? std::optional<std::string>(*text) : std::nullopt;
  }
  // Several arguments add their steps in turn: a string with the segments a and 0, then the number
  // 2, give $.a[0][2].
  std::string path = "$";
  for (const ExprPtr& p : paths) {
    if (auto number = number_literal_text(*p)) {
      path += "[" + std::string(*number) + "]";
    } else if (auto text = plain_string_text(p.get())) {
      auto segments = json_path_segments(*text);
      // One argument that cannot be split or read spoils the whole path, as a partial one would
      // reach another value.
      if (!segments) return std::nullopt;
      for (const std::string& s : *segments) path += segment_step(s, true);
    } else {
      return std::nullopt;
    }
  }
  return path;
}

}  // namespace

bool source_rereads_string_text(DialectType source) {
  // A source outside these two groups counts as rereading, so the loss is noted for it.
  return !kPostgresDescendants.contains(source) && source != DialectType::Snowflake;
}

ExprPtr tsql_query_or_value(ExprPtr doc, ExprPtr path, bool strings_reread) {
  // With the path '$.b', the pair over (j, '$.a') becomes the pair over (j, '$.a.b'): each half
  // merges through one_call. The reread note is given here at most once, hence the false passed to
  // both calls.
  if (auto pair = take_pair_documents(*doc, strings_reread)) {
    ExprPtr query = one_call("JSON_QUERY", std::move(pair->first), copy_node(*path), false);
    return fn("ISNULL", std::move(query), one_call("JSON_VALUE", std::move(pair->second), std::move(path), false));
  }
  // The copies are made in a statement of their own, before `doc` and `path` are moved into the
  // second call.
  ExprPtr query = one_call("JSON_QUERY", copy_node(*doc), copy_node(*path), false);
  return fn("ISNULL", std::move(query), one_call("JSON_VALUE", std::move(doc), std::move(path), false));
}

void note_arrow_scalars_for_tsql(const Expression& statement) {
  // Only these kinds are noted: the census spares the walk of a statement without them.
  if (!traversal::tree_may_hold(statement, KindSet{Kind::JsonExtract, Kind::JsonExtractPath})) return;
  // Scalar extractions are included because their documents count too: in j -> 'a' ->> 'b' the
  // arrow only feeds the outer call and needs no note.
  constexpr KindSet kExtractions{Kind::JsonExtract, Kind::JsonExtractScalar, Kind::JsonExtractPath};
  std::vector<const Expression*> stack{&statement};
  std::unordered_set<const Expression*> documents;  // of an extraction, met before them
  while (!stack.empty()) {
    const Expression* node = stack.back();
    stack.pop_back();
    if (!node) continue;
    const bool is_document = documents.contains(node);
    // An extraction written as a function is left out, since json_extract_for_tsql gives it the
    // ISNULL pair, which keeps scalars.
    const bool json_valued = node->kind() == Kind::JsonExtractPath ||
                             (node->kind() == Kind::JsonExtract && node->as<JsonExtractFunc>().arrow_syntax);
    if (json_valued && !is_document) {
      dialects::note_unsupported("a JSON arrow's value that may be a scalar, which JSON_QUERY gives as NULL,");
      // One note covers the statement, so the walk ends at the first such arrow.
      return;
    }
    if (kExtractions.contains(node->kind())) {
      const Expression* doc = node->kind() == Kind::JsonExtractPath ? node->as<JsonPathFunc>().this_.get()
                                                                    : node->as<JsonExtractFunc>().this_.get();
      // Parentheses are removed so that the arrow in (j -> 'a') -> 'b' is recognised when popped.
      // This must come before the children are pushed.
      documents.insert(without_parens(doc));
    }
    traversal::push_child_refs(*node, stack);
  }
}

Rewrite json_extract_for_tsql(ExprPtr node, const Ctx& context) {
  const bool reread = source_rereads_string_text(context.source);
  switch (node->kind()) {
    case Kind::JsonExtract: {
      auto& j = node->as<JsonExtractFunc>();
      // Without splitting or digit indexes, an arrow's string '0' stays a key and only the number
      // 0 is a position.
      ExprPtr path = rooted_json_path_literal(std::move(j.path), false, false);
      // An arrow gets JSON_QUERY alone, and note_arrow_scalars_for_tsql reports the scalars it
      // misses.
      if (j.arrow_syntax) return one_call("JSON_QUERY", std::move(j.this_), std::move(path), reread);
      return query_or_value(std::move(j.this_), std::move(path), reread);
    }
    case Kind::JsonExtractScalar: {
      auto& j = node->as<JsonExtractFunc>();
      // Only #>> holds a list of steps in one string, so splitting and digit indexes follow that
      // flag; ->> takes its string as a single key or path.
      ExprPtr path = rooted_json_path_literal(std::move(j.path), j.hash_arrow_syntax, j.hash_arrow_syntax);
      // T-SQL's JSON_VALUE gives NULL for an object, as these sources' scalar does; an arrow's
      // gives its JSON text, JSON_QUERY's.
      if (scalar_null_for_objects(*node, context.source))
        return one_call("JSON_VALUE", std::move(j.this_), std::move(path), reread);
      return query_or_value(std::move(j.this_), std::move(path), reread);
    }
    case Kind::JsonExtractPath: {
      auto& j = node->as<JsonPathFunc>();
      auto path = joined_path(j.paths);
      // Nothing has been moved yet, so the node can be returned whole.
      if (!path) return node;
      return one_call("JSON_QUERY", std::move(j.this_), make_string_literal(std::move(*path)), reread);
    }
    default: return node;
  }
}

}  // namespace trelvane::normalization::json
