#include "parser/core/comment_ownership.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

#include "parser/core/token_cursor.h"
#include "parser/expressions/expression.h"
#include "traversal/children.h"
#include "traversal/comment_fields.h"
#include "traversal/tree_comments.h"

namespace trelvane::parser {
namespace {

// The payload as T when the node has that payload type; const with a const node.
template <class T, class N>
auto* payload_if(N& node) {
  using Payload = std::conditional_t<std::is_const_v<N>, const T, T>;
  return node.template try_as<T>() ? &node.template as<T>() : static_cast<Payload*>(nullptr);
}

// The comment list a node keeps for its own last token, or null.
template <class N>
auto* own_trailing_comments(N& node) {
  if (auto* p = payload_if<ast::BinaryOp>(node)) return &p->trailing_comments;
  if (auto* p = payload_if<ast::Annotated>(node)) return &p->trailing_comments;
  if (auto* p = payload_if<ast::Column>(node)) return &p->trailing_comments;
  if (auto* p = payload_if<ast::Star>(node)) return &p->trailing_comments;
  if (auto* p = payload_if<ast::Alias>(node)) return &p->trailing_comments;
  if (auto* p = payload_if<ast::Identifier>(node)) return &p->trailing_comments;
  if (auto* p = payload_if<ast::Paren>(node)) return &p->trailing_comments;
  if (auto* p = payload_if<ast::Cast>(node)) return &p->trailing_comments;
  if (auto* p = payload_if<ast::Function>(node)) return &p->trailing_comments;
  if (auto* p = payload_if<ast::Subquery>(node)) return &p->trailing_comments;
  if (auto* p = payload_if<ast::TableRef>(node)) return &p->trailing_comments;
  if (auto* p = payload_if<ast::DotAccess>(node)) return &p->field.trailing_comments;
  return static_cast<decltype(&payload_if<ast::Column>(node)->trailing_comments)>(nullptr);
}

// The child that ends where `node` ends, or null.
template <class N>
auto* right_edge_child(N& node) {
  if (auto* p = payload_if<ast::BinaryOp>(node)) return &p->right;
  if (auto* p = payload_if<ast::UnaryOp>(node)) return &p->this_;
  if (auto* p = payload_if<ast::Annotated>(node)) return &p->this_;
  if (auto* p = payload_if<ast::LikeOp>(node)) return p->escape ? &p->escape : &p->right;
  if (auto* p = payload_if<ast::SimilarToExpr>(node)) return p->escape ? &p->escape : &p->pattern;
  if (auto* p = payload_if<ast::Between>(node)) return &p->high;
  if (auto* p = payload_if<ast::Ordered>(node)) return &p->this_;
  if (auto* p = payload_if<ast::ModelAttribute>(node)) return &p->expression;  // a!b
  // An operator read as a two-argument node (a ? b, a ^ b, a DIV b) ends with its right side.
  if (auto* p = payload_if<ast::BinaryFunc>(node)) return &p->expression;
  // a ~ b, a ~* b, a RLIKE b, a REGEXP b.
  if (auto* p = payload_if<ast::RegexpFunc>(node); p && !p->flags) return &p->pattern;
  if (auto* p = payload_if<ast::RegexpILike>(node); p && !p->flag) return &p->expression;
  // a IN b: the list without parentheses ends with its last item.
  if (auto* p = payload_if<ast::In>(node); p && p->is_field && !p->expressions.empty()) return &p->expressions.back();
  if (auto* p = payload_if<ast::Operator>(node)) return &p->expression;  // @@ y, a OPERATOR(+) b
  if (auto* p = payload_if<ast::Interval>(node)) {
    if (!p->unit) return &p->this_;  // INTERVAL -a
    // INTERVAL 1 f(): the unit read as an expression ends the interval.
    if (auto* unit = std::get_if<ast::IntervalUnitSpec::Expr>(&p->unit->v)) return &unit->value;
  }
  if (auto* p = payload_if<ast::LambdaExpr>(node)) return &p->body;  // x -> body
  if (auto* p = payload_if<ast::NamedArgument>(node)) return &p->value_;  // name := value
  if (auto* p = payload_if<ast::AtTimeZone>(node)) return &p->zone;  // x AT TIME ZONE 'UTC'
  if (auto* p = payload_if<ast::EuclideanDistance>(node)) return &p->expression;  // a <-> b
  if (auto* p = payload_if<ast::OverlapsExpr>(node); p && p->expression) return &p->expression;  // a OVERLAPS b
  if (auto* p = payload_if<ast::Xor>(node)) return p->expressions.empty() ? &p->expression : &p->expressions.back();  // a XOR b
  return static_cast<decltype(&payload_if<ast::Ordered>(node)->this_)>(nullptr);
}

// The child that starts where `node` starts, or null.
const ExprPtr* left_edge_child(const ast::Expression& node) {
  if (auto* p = payload_if<ast::BinaryOp>(node)) return &p->left;
  // a NOT LIKE b, a NOT IN (...): the operand is written first.
  if (node.kind() == Kind::Not) return &node.as<ast::UnaryOp>().this_;
  if (auto* p = payload_if<ast::LikeOp>(node)) return &p->left;
  if (auto* p = payload_if<ast::Between>(node)) return &p->this_;
  if (auto* p = payload_if<ast::In>(node)) return &p->this_;
  if (auto* p = payload_if<ast::IsNull>(node)) return &p->this_;
  if (auto* p = payload_if<ast::ModelAttribute>(node)) return &p->this_;
  // The operators read as nodes of two arguments start with their left side, as at the right edge.
  if (auto* p = payload_if<ast::BinaryFunc>(node)) return &p->this_;
  if (auto* p = payload_if<ast::RegexpFunc>(node); p && !p->flags) return &p->this_;
  if (auto* p = payload_if<ast::RegexpILike>(node); p && !p->flag) return &p->this_;
  return nullptr;
}

bool holds(const std::vector<std::string>& list, const std::string& comment) {
  return std::ranges::find(list, comment) != list.end();
}

// Removes from `comments` those held by a node on the edge that `next` walks down, of the
// nodes `counts` takes.
template <class Next>
void drop_comments_held_along(const ast::Expression& node, std::vector<std::string>& comments, Next next,
                              bool (*counts)(const ast::Expression&) = nullptr) {
  for (const ast::Expression* at = &node; at && !comments.empty();) {
    if (const auto* own = !counts || counts(*at) ? own_trailing_comments(*at) : nullptr)
      std::erase_if(comments, [&](const std::string& c) { return holds(*own, c); });
    const ExprPtr* child = next(*at);
    at = child ? child->get() : nullptr;
  }
}

}  // namespace

void drop_comments_held_by(const ast::Expression& node, std::vector<std::string>& comments) {
  drop_comments_held_along(node, comments, [](const ast::Expression& e) { return right_edge_child(e); });
}

namespace {

// Whether a node's text can end with ")": a name cannot, unless it is Oracle's b(+) (an alias
// can, with its column list, and a star with its EXCEPT list).
bool may_end_with_parenthesis(const ast::Expression& node) {
  switch (node.kind()) {
    case Kind::Column:
      return node.as<ast::Column>().join_mark;
    case Kind::Identifier:
    case Kind::Dot:
      return false;
    default:
      return true;
  }
}

}  // namespace

void drop_comments_held_by(const ast::Expression& node, std::vector<std::string>& comments, const SourceToken& token) {
  if (token.token_type != TT::RParen) return drop_comments_held_by(node, comments);
  drop_comments_held_along(node, comments, [](const ast::Expression& e) { return right_edge_child(e); }, may_end_with_parenthesis);
}

std::vector<std::string> comments_held_on_right_edge(const ast::Expression& node) {
  std::vector<std::vector<std::string>> levels;
  for (const ast::Expression* at = &node; at;) {
    if (const auto* own = own_trailing_comments(*at); own && !own->empty()) levels.emplace_back(own->begin(), own->end());
    const ExprPtr* child = right_edge_child(*at);
    at = child ? child->get() : nullptr;
  }
  // The innermost node's comments are written first.
  std::vector<std::string> held;
  for (auto level = levels.rbegin(); level != levels.rend(); ++level) held.insert(held.end(), level->begin(), level->end());
  return held;
}

namespace {

// How many times each text is held; the texts stay in the list counted.
using HeldCounts = std::unordered_map<std::string_view, std::size_t>;

HeldCounts counted(const std::vector<std::string>& held) {
  HeldCounts counts;
  for (const std::string& c : held) ++counts[c];
  return counts;
}

// Removes from `comments` each one `held` holds, every held comment cancelling one comment only.
void drop_found(std::vector<std::string>& comments, HeldCounts& held) {
  std::erase_if(comments, [&](const std::string& c) {
    const auto it = held.find(c);
    if (it == held.end() || it->second == 0) return false;
    --it->second;
    return true;
  });
}

// The same for one list: a few held comments (a statement's own are mostly one or two) are
// matched in place, without building the counts.
constexpr std::size_t kMatchedInPlace = 16;

void drop_held(std::vector<std::string>& comments, const std::vector<std::string>& held) {
  if (comments.empty() || held.empty()) return;
  if (held.size() > kMatchedInPlace) {
    HeldCounts counts = counted(held);
    drop_found(comments, counts);
    return;
  }
  std::array<bool, kMatchedInPlace> used{};
  std::erase_if(comments, [&](const std::string& c) {
    for (std::size_t k = 0; k < held.size(); ++k)
      if (!used[k] && held[k] == c) return used[k] = true;
    return false;
  });
}

// Whether `held` holds every one of `comments`, each held comment standing for one; the list
// is not copied.
bool all_held(const std::vector<std::string>& comments, const std::vector<std::string>& held) {
  if (comments.size() > held.size()) return false;
  if (held.size() > kMatchedInPlace) {
    std::vector<std::string> rest = comments;
    drop_held(rest, held);
    return rest.empty();
  }
  std::array<bool, kMatchedInPlace> used{};
  for (const std::string& c : comments) {
    std::size_t k = 0;
    while (k < held.size() && (used[k] || held[k] != c)) ++k;
    if (k == held.size()) return false;
    used[k] = true;
  }
  return true;
}

}  // namespace

void drop_comments_held_once(const ast::Expression& node, std::vector<std::string>& first, std::vector<std::string>& second) {
  const std::vector<std::string> held = comments_held_on_right_edge(node);
  HeldCounts counts = counted(held);
  drop_found(first, counts);
  drop_found(second, counts);
}

void drop_comments_held_at_left_edge(const ast::Expression& node, std::vector<std::string>& comments) {
  drop_comments_held_along(node, comments, left_edge_child);
}

void drop_comments_held_by(const ast::Expression& node, ast::CommentList& comments) {
  if (comments.empty()) return;
  drop_comments_held_by(node, comments.storage());
  if (comments.empty()) comments.clear();
}

ExprPtr call_taking_right_edge_comments(std::string name, std::vector<ExprPtr> args) {
  std::vector<std::string> held;
  if (!args.empty() && args.back()) {
    held = comments_held_on_right_edge(*args.back());
    take_comments_from_right_edge(args.back(), held);
  }
  ExprPtr call = make_function_expr(std::move(name), std::move(args));
  call->as<ast::Function>().trailing_comments = std::move(held);
  return call;
}

void take_comments_from_right_edge(ExprPtr& node, const std::vector<std::string>& comments) {
  if (comments.empty()) return;
  for (ExprPtr* at = &node; at && *at;) {
    if (auto* own = own_trailing_comments(**at)) {
      erase_if(*own, [&](const std::string& c) { return holds(comments, c); });
      if (own->empty() && (*at)->kind() == Kind::Annotated) {
        ExprPtr inner = std::move((*at)->as<ast::Annotated>().this_);
        *at = std::move(inner);
        continue;
      }
    }
    at = right_edge_child(**at);
  }
}

namespace {

// Moves the comments after the tokens at `positions`, and those before them with `leading`, to
// the front of the current token's comments.
void carry_to_current_token(Parser& p, std::span<const std::size_t> positions, bool leading) {
  if (!p.text_has_comments || p.at_end()) return;
  std::vector<std::string> carried;
  for (std::size_t at : positions) {
    SourceToken& word = p.tokens[at];
    if (leading) carried.insert(carried.end(), word.comments().begin(), word.comments().end());
    carried.insert(carried.end(), word.trailing_comments().begin(), word.trailing_comments().end());
    if (leading) word.set_comments({});
    word.set_trailing_comments({});
  }
  if (carried.empty()) return;
  carried.insert(carried.end(), p.current()->comments().begin(), p.current()->comments().end());
  p.tokens[p.index].set_comments(std::move(carried));
}

}  // namespace

void carry_comments_forward(Parser& p) {
  if (p.index == 0) return;
  const std::size_t before = p.index - 1;
  carry_to_current_token(p, {&before, 1}, true);
}

void carry_trailing_comments_forward(Parser& p, const std::vector<std::size_t>& positions) {
  carry_to_current_token(p, positions, false);
}

void carry_trailing_comments_forward(Parser& p, std::size_t position) {
  carry_to_current_token(p, {&position, 1}, false);
}

void carry_comments_past_call_name(Parser& p, std::size_t name_index) {
  if (!p.text_has_comments) return;
  if (!p.tokens[p.index - 1].comments().empty()) carry_comments_forward(p);
  if (!p.tokens[name_index].trailing_comments().empty()) carry_trailing_comments_forward(p, name_index);
}

void carry_comments_past_commented_dot(Parser& p, bool after_qualifier) {
  if (p.index + 1 >= p.token_count) return;
  SourceToken& dot = p.tokens[p.index];
  SourceToken& name = p.tokens[p.index + 1];
  std::vector<std::string> carried;
  if (after_qualifier && p.index > 0) {
    SourceToken& qualifier = p.tokens[p.index - 1];
    carried = qualifier.trailing_comments().items();
    qualifier.set_trailing_comments({});
  }
  for (const auto& list : {dot.comments(), dot.trailing_comments(), name.comments()}) carried.insert(carried.end(), list.begin(), list.end());
  if (carried.empty()) return;
  dot.set_comments({});
  dot.set_trailing_comments({});
  name.set_comments({});
  carried.insert(carried.end(), name.trailing_comments().begin(), name.trailing_comments().end());
  name.set_trailing_comments(std::move(carried));
}

std::vector<std::string> comments_of_name_from(const Parser& p, std::size_t first) {
  std::vector<std::string> comments = p.tokens[first].comments().items();
  const std::vector<std::string> after = previous_token_trailing_comments(p);
  comments.insert(comments.end(), after.begin(), after.end());
  return comments;
}

void keep_comments_of_name_from(const Parser& p, std::size_t first, ast::Expression& name) {
  if (auto* own = own_trailing_comments(name)) *own = comments_of_name_from(p, first);
}

ExprPtr wrap_with_unheld_trailing_comments(const Parser& p, ExprPtr value) {
  std::vector<std::string> comments = previous_token_trailing_comments(p);
  if (comments.empty()) return value;
  drop_comments_held_by(*value, comments, *p.previous());
  return comments.empty() ? std::move(value) : make_annotated(std::move(value), std::move(comments));
}

void keep_comments_before_source(ExprPtr& source, std::vector<std::string> comments) {
  if (comments.empty()) return;
  if (auto* pivot = payload_if<ast::Pivot>(*source); pivot && pivot->this_ && pivot->this_->kind() == Kind::Table) {
    pivot->this_->as<ast::TableRef>().leading_comments = std::move(comments);
  } else if (auto* own = own_trailing_comments(*source)) {
    own->insert(own->end(), comments.begin(), comments.end());
  } else {
    source = make_annotated(std::move(source), std::move(comments));
  }
}

std::vector<std::string> keep_comments_after_row(Parser& p, std::vector<ExprPtr>& row) {
  if (row.empty()) {
    carry_comments_out_of_empty_parentheses(p);
    return previous_token_trailing_comments(p);
  }
  std::vector<std::string> after = previous_token_trailing_comments(p);
  if (!after.empty()) row.back() = make_annotated(std::move(row.back()), std::move(after));
  return {};
}

void carry_trailing_comments_past_clause(Parser& p, std::size_t from) {
  if (!p.text_has_comments || p.index == 0 || from >= p.index - 1) return;
  SourceToken& first = p.tokens[from];
  if (first.trailing_comments().empty()) return;
  std::vector<std::string> carried = first.trailing_comments().items();
  first.set_trailing_comments({});
  SourceToken& last = p.tokens[p.index - 1];
  carried.insert(carried.end(), last.trailing_comments().begin(), last.trailing_comments().end());
  last.set_trailing_comments(std::move(carried));
}

void carry_comments_of_words(Parser& p, std::size_t first, std::size_t to) {
  if (!p.text_has_comments || to >= p.token_count) return;
  std::vector<std::string> carried;
  for (std::size_t i = first; i < p.index; ++i) {
    SourceToken& word = p.tokens[i];
    carried.insert(carried.end(), word.comments().begin(), word.comments().end());
    carried.insert(carried.end(), word.trailing_comments().begin(), word.trailing_comments().end());
    word.set_comments({});
    word.set_trailing_comments({});
  }
  if (carried.empty()) return;
  SourceToken& target = p.tokens[to];
  carried.insert(carried.end(), target.trailing_comments().begin(), target.trailing_comments().end());
  target.set_trailing_comments(std::move(carried));
}

std::vector<std::string> comments_around_words(const Parser& p, std::size_t first, std::size_t end) {
  std::vector<std::string> comments;
  if (!p.text_has_comments) return comments;
  for (std::size_t i = first; i < end && i < p.token_count; ++i) {
    const SourceToken& word = p.tokens[i];
    if (!word.may_have_comments()) continue;
    comments.insert(comments.end(), word.comments().begin(), word.comments().end());
    comments.insert(comments.end(), word.trailing_comments().begin(), word.trailing_comments().end());
  }
  return comments;
}

namespace {
void drop_comments_in_kept_texts(const ast::Expression& tree, std::vector<std::string>& comments);
}  // namespace

std::vector<std::string> comments_not_held(std::vector<std::string> comments, const ast::Expression& tree) {
  if (comments.empty()) return comments;
  // Most statements that keep them hold them in their own lists (a query's leading comments):
  // the whole tree is read only for the others.
  std::vector<std::string> own;
  traversal::collect_own_comments(tree, own);
  if (all_held(comments, own)) return {};
  const std::vector<std::string> held = traversal::comments_in_tree(tree);
  drop_held(comments, held);
  // Text kept as written holds the comments inside it.
  if (!comments.empty()) drop_comments_in_kept_texts(tree, comments);
  return comments;
}

bool carry_unheld_comments_to_end(Parser& p, std::size_t first, const ast::Expression& node) {
  if (!p.text_has_comments || first + 1 >= p.index) return false;
  std::vector<std::string> among;
  for (std::size_t i = first; i < p.index; ++i) {
    const SourceToken& token = p.tokens[i];
    if (!token.may_have_comments()) continue;
    if (i > first) among.insert(among.end(), token.comments().begin(), token.comments().end());
    if (i + 1 < p.index) among.insert(among.end(), token.trailing_comments().begin(), token.trailing_comments().end());
  }
  std::vector<std::string> unheld = comments_not_held(std::move(among), node);
  if (unheld.empty()) return false;
  // Each goes from the token it was written at, so that a reader around this one finds it once.
  std::vector<std::string> moved;
  const auto take = [&](std::vector<std::string> list) {
    std::erase_if(list, [&](const std::string& c) {
      const auto it = std::ranges::find(unheld, c);
      if (it == unheld.end()) return false;
      moved.push_back(c);
      unheld.erase(it);
      return true;
    });
    return list;
  };
  for (std::size_t i = first; i < p.index && !unheld.empty(); ++i) {
    SourceToken& token = p.tokens[i];
    if (i > first && !token.comments().empty()) token.set_comments(take(token.comments().items()));
    if (i + 1 < p.index && !token.trailing_comments().empty()) token.set_trailing_comments(take(token.trailing_comments().items()));
  }
  SourceToken& last = p.tokens[p.index - 1];
  moved.insert(moved.end(), last.trailing_comments().begin(), last.trailing_comments().end());
  last.set_trailing_comments(std::move(moved));
  return true;
}


std::string comment_in_kept_text(std::string_view comment) {
  if (comment.size() >= 4 && comment.starts_with("/*") && comment.ends_with("*/")) comment = comment.substr(2, comment.size() - 4);
  std::string body = trim_white_space(comment);
  if (body.empty()) return body;
  // Nor may it close early or open a nested one.
  for (std::size_t at = 0; (at = body.find("*/", at)) != std::string::npos;) body.insert(++at, 1, ' ');
  for (std::size_t at = 0; (at = body.find("/*", at)) != std::string::npos;) body.insert(++at, 1, ' ');
  return "/* " + body + " */";
}

namespace {

// The text a node keeps as it was written, with the comments in it; empty for the others.
std::string_view kept_text(const ast::Expression& node) {
  if (const auto* p = payload_if<ast::Command>(node)) return p->this_;
  if (const auto* p = payload_if<ast::Raw>(node)) return p->sql;
  if (const auto* p = payload_if<ast::CreateTrigger>(node))
    if (const auto* block = std::get_if<ast::TriggerBody::Block>(&p->body.v)) return block->value;
  const ast::FunctionBody* body = nullptr;
  if (const auto* p = payload_if<ast::CreateFunction>(node); p && p->body) body = &*p->body;
  if (const auto* p = payload_if<ast::CreateProcedure>(node); p && p->body) body = &*p->body;
  if (!body) return {};
  if (const auto* block = std::get_if<ast::FunctionBody::Block>(&body->v)) return block->value;
  if (const auto* block = std::get_if<ast::FunctionBody::RawBlock>(&body->v)) return block->value;
  return {};
}

// Comments found in texts kept as written, looked up by their text. Each is a view of the text
// known by its hash and length, so that the rest of a line after each marker on it costs
// nothing to keep: a line of 30,000 "--" copied, hashed and compared once per marker cost the
// square of its length. Only a lookup compares texts: a second text of the same hash and
// length is not kept, which can only leave a comment unfound and so written once more.
class KeptComments {
 public:
  static constexpr std::uint64_t kBase = 0x100000001b3ULL;

  // The hash of text[0, n): the sum of text[j] * kBase^j, so that the hash of each suffix of a
  // line follows from the next one's.
  static std::uint64_t hash_of(std::string_view text) noexcept {
    std::uint64_t h = 0;
    for (std::size_t j = text.size(); j-- > 0;) h = h * kBase + static_cast<unsigned char>(text[j]);
    return h;
  }

  void add(std::string_view text, std::uint64_t hash) { entries_.try_emplace(Key{hash, text.size()}, text); }
  void add(std::string_view text) { add(text, hash_of(text)); }
  bool contains(std::string_view text) const {
    const auto found = entries_.find(Key{hash_of(text), text.size()});
    return found != entries_.end() && found->second == text;
  }
  bool empty() const noexcept { return entries_.empty(); }

 private:
  struct Key {
    std::uint64_t hash;
    std::size_t size;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const noexcept { return static_cast<std::size_t>(k.hash ^ (k.size * kBase)); }
  };
  std::unordered_map<Key, std::string_view, KeyHash> entries_;
};

// The hashes of the suffixes of one line's rest, [from, end) and, without trailing white space,
// [from, trimmed_end), for every `from` past the line's first marker.
class LineSuffixes {
 public:
  bool covers(std::size_t from) const noexcept { return base_ != std::string_view::npos && from >= base_ && from <= end_; }

  void prepare(std::string_view text, std::size_t from, std::size_t end) {
    base_ = from;
    end_ = end;
    trimmed_end_ = from + end_without_trailing_white_space(text.substr(from, end - from));
    fill(text, raw_, end_);
    fill(text, trimmed_, trimmed_end_);
  }

  // The rest of the line after a marker ending at `from`, as it came and trimmed.
  void add_from(std::string_view text, std::size_t from, KeptComments& found) const {
    found.add(text.substr(from, end_ - from), raw_[from - base_]);
    if (from >= trimmed_end_) {
      found.add({}, 0);
      return;
    }
    const std::size_t begin = from + leading_white_space(text.substr(from, trimmed_end_ - from));
    found.add(text.substr(begin, trimmed_end_ - begin), trimmed_[begin - base_]);
  }

 private:
  void fill(std::string_view text, std::vector<std::uint64_t>& hashes, std::size_t end) const {
    hashes.assign(end - base_ + 1, 0);
    for (std::size_t i = end; i-- > base_;)
      hashes[i - base_] = hashes[i - base_ + 1] * KeptComments::kBase + static_cast<unsigned char>(text[i]);
  }

  std::size_t base_ = std::string_view::npos, end_ = 0, trimmed_end_ = 0;
  std::vector<std::uint64_t> raw_, trimmed_;
};

// The block comments of a text read as a reader that nests them reads them (/* a /* b */ c */
// whole): each "*/" closes the latest open "/*", and every such pair may be a comment. A "/*"
// inside a quoted name (`/*`) is closed by a later comment's "*/" or by none, so the pairs
// inside it count on their own too. One pass, whatever the text holds.
void collect_nested_comments(std::string_view text, KeptComments& found) {
  std::vector<std::size_t> open;
  for (std::size_t at = 0; at + 1 < text.size();) {
    if (text[at] == '/' && text[at + 1] == '*') {
      open.push_back(at);
      at += 2;
    } else if (text[at] == '*' && text[at + 1] == '/' && !open.empty()) {
      found.add(text.substr(open.back(), at + 2 - open.back()));
      open.pop_back();
      at += 2;
    } else {
      ++at;
    }
  }
}

// The comments written in a text kept as written: each block comment whole (nested or not), and
// the text after each line comment's marker (as it came and trimmed, as "#" comments are kept).
void collect_comments_in_text(std::string_view text, KeptComments& found) {
  collect_nested_comments(text, found);
  constexpr std::string_view kMarkers[] = {"/*", "--", "//", "#"};
  // The next place of each marker, searched again only once passed: a text is read once.
  std::size_t next[std::size(kMarkers)];
  for (std::size_t m = 0; m < std::size(kMarkers); ++m) next[m] = text.find(kMarkers[m]);
  std::size_t close = 0;  // the next "*/", searched again only once passed
  LineSuffixes line;
  for (std::size_t at = 0; at < text.size();) {
    for (std::size_t m = 0; m < std::size(kMarkers); ++m)
      if (next[m] < at) next[m] = text.find(kMarkers[m], at);
    const std::size_t m = static_cast<std::size_t>(std::ranges::min_element(next) - next);
    const std::size_t start = next[m];
    if (start == std::string_view::npos) return;
    if (m == 0) {
      // A "/*" may stand inside a quoted name of the text ("/*" /* c */, "/*" #c): one that no
      // "*/" follows opens nothing, and a comment written into such a text holds no "/*", so a
      // comment opens at the last "/*" before its end.
      if (close != std::string_view::npos && close < start + 2) {
        close = text.find("*/", start + 2);
        // Every "/*" before the same close gives the same comment: kept once.
        if (close != std::string_view::npos) {
          const std::size_t open = text.rfind("/*", close - 2);
          found.add(text.substr(open, close + 2 - open));
        }
      }
      if (close == std::string_view::npos) {
        at = start + 2;
        continue;
      }
      // The "/*" may be quoted and its "*/" another comment's ('/*'*/**/, "/*" --*/): the
      // search goes on right after the marker, as for line comments.
      at = start + 2;
    } else {
      const std::size_t from = start + kMarkers[m].size();
      // Each line's end is found once, by its first marker.
      if (!line.covers(from)) line.prepare(text, from, std::min(text.find('\n', from), text.size()));
      line.add_from(text, from, found);
      // The marker may stand inside a string of the text ('#'#c), or start one that ends a
      // character later ("---" holds two): the search goes on at its second character.
      at = start + 1;
    }
  }
}

// Removes from `comments` those the texts kept as written in the tree hold, as they came or in
// the form such a text writes them.
void drop_comments_in_kept_texts(const ast::Expression& tree, std::vector<std::string>& comments) {
  KeptComments found;
  std::vector<const ast::Expression*> pending{&tree};
  while (!pending.empty()) {
    const ast::Expression* node = pending.back();
    pending.pop_back();
    if (const std::string_view text = kept_text(*node); !text.empty()) collect_comments_in_text(text, found);
    traversal::push_child_refs(*node, pending);
  }
  if (found.empty()) return;
  std::erase_if(comments, [&](const std::string& c) {
    if (found.contains(c)) return true;
    const std::string block = comment_in_kept_text(c);
    return block.empty() || found.contains(block);
  });
}

// The comments before the statement's first token that the tree holds only inside a text kept
// as written: such a text starts at a token's text, so the copy before it is held by nothing.
// Every copy of such a text is kept, in the order read.
std::vector<std::string> comments_before_kept_texts(const Parser& p, std::size_t first, const ast::Expression& statement) {
  const tokens::CommentsView leading = p.tokens[first].comments();
  if (leading.empty()) return {};
  std::vector<std::string> own;
  traversal::collect_own_comments(statement, own);
  if (all_held(leading.items(), own)) return {};
  std::vector<std::string> rest = leading.items();
  drop_held(rest, traversal::comments_in_tree(statement));
  if (rest.empty()) return rest;
  std::vector<std::string> in_texts = rest;
  drop_comments_in_kept_texts(statement, in_texts);
  // Those left in `in_texts` no kept text holds: the statement-wide check moves them.
  std::erase_if(rest, [&](const std::string& c) { return std::ranges::find(in_texts, c) != in_texts.end(); });
  return rest;
}

}  // namespace

namespace {

std::size_t count_of(const HeldCounts& counts, std::string_view text) {
  const auto it = counts.find(text);
  return it == counts.end() ? 0 : it->second;
}

// The comments of `read` (in token order) at the tokens before `token`.
std::span<const SourceComment> read_before(std::span<const SourceComment> read, std::size_t token) {
  const auto end = std::ranges::lower_bound(read, token, {}, &SourceComment::token);
  return read.first(static_cast<std::size_t>(end - read.begin()));
}

// Whether each comment read (`read` in order) is still in the list of the token it was read at.
std::vector<bool> still_in_place(const Parser& p, std::span<const SourceComment> read) {
  std::vector<bool> in_place(read.size(), false);
  for (std::size_t k = 0; k < read.size();) {
    // The comments read in one list are next to each other.
    std::size_t end = k;
    while (end < read.size() && read[end].token == read[k].token && read[end].trailing == read[k].trailing) ++end;
    const SourceToken& token = p.tokens[read[k].token];
    const tokens::CommentsView now = read[k].trailing ? token.trailing_comments() : token.comments();
    HeldCounts left;
    for (const std::string& c : now) ++left[c];
    for (std::size_t j = k; j < end; ++j)
      if (auto it = left.find(read[j].text); it != left.end() && it->second) {
        --it->second;
        in_place[j] = true;
      }
    k = end;
  }
  return in_place;
}

// Which of the comments read at a statement's tokens stay where they were read, `read` in
// order: those a text kept as written holds; those its tree holds, as many of each text as it
// holds (the copies after the last token that the statement's own list holds, then those the
// first reading moved off their tokens, then the first still in place); and those a reader
// took into what it read (as TiDB's /*T! ... */), which no token and no list holds now. The
// others are held by nothing, as the second of USING (c /* x */) /* x */.
std::vector<bool> comments_held_or_taken(const Parser& p, std::size_t first, std::span<const SourceComment> read,
                                         const ast::Expression& statement) {
  const std::vector<std::string> in_tree = traversal::comments_in_tree(statement);
  HeldCounts held = counted(in_tree);
  const std::vector<std::string> on_tokens = comments_around_words(p, first, p.index);
  const HeldCounts left = counted(on_tokens);
  std::vector<std::string> read_texts;
  for (const SourceComment& c : read) read_texts.push_back(c.text);
  HeldCounts taken = counted(read_texts);
  for (auto& [text, count] : taken) count -= std::min(count, count_of(left, text) + count_of(held, text));
  std::vector<bool> stays(read.size(), false);
  // The statement's own list after it holds the copies after its last token first.
  if (const auto* own = own_trailing_comments(statement)) {
    HeldCounts after = counted(*own);
    for (std::size_t k = read.size(); k-- > 0 && read[k].token + 1 == p.index && read[k].trailing;) {
      const auto it = after.find(read[k].text);
      if (it == after.end() || !it->second) continue;
      --it->second;
      stays[k] = true;
      if (auto h = held.find(read[k].text); h != held.end() && h->second) --h->second;
    }
  }
  std::vector<std::string> unheld_texts = read_texts;
  drop_comments_in_kept_texts(statement, unheld_texts);
  const std::unordered_set<std::string_view> outside_kept_texts(unheld_texts.begin(), unheld_texts.end());
  for (std::size_t k = 0; k < read.size(); ++k) stays[k] = stays[k] || !outside_kept_texts.contains(read[k].text);
  // A copy the first reading moved off its token went into a node, or into what a reader read:
  // the tree's copies are those first, then the first of those still in place.
  const std::vector<bool> in_place = still_in_place(p, read);
  const auto assign = [&](HeldCounts& budget, bool moved_off) {
    for (std::size_t k = 0; k < read.size(); ++k) {
      if (stays[k] || in_place[k] == moved_off) continue;
      if (auto it = budget.find(read[k].text); it != budget.end() && it->second) {
        --it->second;
        stays[k] = true;
      }
    }
  };
  assign(held, true);
  assign(held, false);
  assign(taken, true);
  return stays;
}

// The tokens from `first` up to `end` carry again the comments read there, but for the
// `moving` ones, which go after the token at `last` in their order, before those read there.
void restore_comments_as_read(Parser& p, std::size_t first, std::size_t end, std::span<const SourceComment> read,
                              const std::vector<bool>& moving, std::size_t last) {
  for (std::size_t i = first; i < end; ++i)
    if (p.tokens[i].may_have_comments()) {
      p.tokens[i].set_comments({});
      p.tokens[i].set_trailing_comments({});
    }
  std::vector<std::string> moved;
  std::vector<std::vector<std::string>> leading(end - first), trailing(end - first);
  for (std::size_t k = 0; k < read.size(); ++k) {
    const SourceComment& c = read[k];
    if (k < moving.size() && moving[k]) moved.push_back(c.text);
    else (c.trailing ? trailing : leading)[c.token - first].push_back(c.text);
  }
  std::ranges::move(trailing[last - first], std::back_inserter(moved));
  trailing[last - first] = std::move(moved);
  for (std::size_t i = first; i < end; ++i) {
    p.tokens[i].set_comments(std::move(leading[i - first]));
    p.tokens[i].set_trailing_comments(std::move(trailing[i - first]));
  }
}

}  // namespace

bool own_lists_hold_all(const Parser& p, std::size_t first, std::span<const SourceComment> read,
                        const ast::Expression& statement) {
  if (read.empty()) return true;
  std::vector<std::string> own;
  traversal::collect_own_comments(statement, own);
  if (read.size() > own.size()) return false;
  std::vector<std::string> texts;
  texts.reserve(read.size());
  for (const SourceComment& c : read) texts.push_back(c.text);
  // What the first token still carries counts too: a copy carried there would move.
  return all_held(texts, own) && (first >= p.token_count || all_held(p.tokens[first].comments().items(), own));
}

bool move_unheld_statement_comments(Parser& p, std::size_t first, std::span<const SourceComment> read,
                                    const ast::Expression& statement) {
  if (!p.text_has_comments || first >= p.index || read.empty()) return false;
  const std::span<const SourceComment> own = read_before(read, p.index);
  if (own.empty()) return false;
  // Of those only a kept text holds, the copies before the first token move too.
  const std::vector<std::string> before = comments_before_kept_texts(p, first, statement);
  const std::vector<bool> stays = comments_held_or_taken(p, first, own, statement);
  std::vector<bool> moving(own.size(), false);
  bool any = false;
  for (std::size_t k = 0; k < own.size(); ++k) {
    const SourceComment& c = own[k];
    if (c.token + 1 == p.index && c.trailing) continue;  // after the last token already
    const bool before_kept_text = c.token == first && !c.trailing && std::ranges::find(before, c.text) != before.end();
    moving[k] = !stays[k] || before_kept_text;
    any = any || moving[k];
  }
  if (!any) return false;
  // The first reading moved comments into nodes it built, which are dropped: the second starts
  // from the comments as read (and the token after the statement, where one may have been carried).
  const std::size_t end = std::min(p.index + 1, p.token_count);
  restore_comments_as_read(p, first, end, read_before(read, end), moving, p.index - 1);
  return true;
}

std::vector<SourceComment> comments_as_read(const Parser& p) {
  std::vector<SourceComment> read;
  if (!p.text_has_comments) return read;
  for (std::size_t i = p.commented_from, end = std::min(p.token_count, p.commented_to); i < end; ++i) {
    const SourceToken& token = p.tokens[i];
    if (!token.may_have_comments()) continue;
    for (const std::string& c : token.comments()) read.push_back({i, false, c});
    for (const std::string& c : token.trailing_comments()) read.push_back({i, true, c});
  }
  return read;
}

namespace {

bool holds_kept_text(const ast::Expression& tree) {
  std::vector<const ast::Expression*> pending{&tree};
  while (!pending.empty()) {
    const ast::Expression* node = pending.back();
    pending.pop_back();
    if (!kept_text(*node).empty()) return true;
    traversal::push_child_refs(*node, pending);
  }
  return false;
}

// Of the comments read at the statement's tokens, those its tree holds no copy of: of each
// text, the copies past as many as the tree holds (the tree holds the first: a comment no node
// holds waits for one to the end, or stands after a ")" that builds none), and no more than
// the tokens still carry. A reader that took one into what it read (TiDB's /*T! ... */) left
// none, and one that copied a comment to another token left two of one.
std::vector<std::string> comments_read_not_held(const Parser& p, std::size_t first, std::span<const SourceComment> read,
                                                const ast::Expression& statement) {
  const std::vector<std::string> in_tree = traversal::comments_in_tree(statement);
  HeldCounts held = counted(in_tree);
  const std::vector<std::string> carried = comments_around_words(p, first, p.index);
  HeldCounts left = counted(carried);
  std::vector<std::string> unheld;
  for (const SourceComment& c : read) {
    if (const auto it = held.find(c.text); it != held.end() && it->second > 0) {
      --it->second;
    } else if (const auto on_token = left.find(c.text); on_token != left.end() && on_token->second > 0) {
      --on_token->second;
      unheld.push_back(c.text);
    }
  }
  // A text kept as written holds its comments in its text, not in a list.
  if (!unheld.empty() && holds_kept_text(statement)) drop_comments_in_kept_texts(statement, unheld);
  return unheld;
}

}  // namespace

ExprPtr with_unheld_closing_comments(const Parser& p, std::size_t first, std::span<const SourceComment> read,
                                     ExprPtr statement) {
  if (!p.text_has_comments || read.empty() || first >= p.index) return statement;
  std::vector<std::string> after = comments_read_not_held(p, first, read, *statement);
  return after.empty() ? std::move(statement) : make_annotated(std::move(statement), std::move(after));
}

ExprPtr with_comments_among_words(const Parser& p, std::size_t first, ExprPtr statement,
                                  const std::vector<const ast::Expression*>& values) {
  std::vector<std::string> comments = comments_around_words(p, first, p.index);
  for (const ast::Expression* value : values)
    if (value && !comments.empty()) drop_comments_held_by(*value, comments);
  return comments.empty() ? std::move(statement) : make_annotated(std::move(statement), std::move(comments));
}

void carry_comments_past_words(Parser& p, std::size_t before) {
  if (before >= p.token_count || p.index < before + 2) return;
  carry_comments_of_words(p, before + 1, p.index - 1);
  carry_trailing_comments_past_clause(p, before);
}

void carry_comments_of_words_inside(Parser& p, std::size_t first) {
  if (p.index > first) carry_comments_of_words(p, first, p.at(TT::RParen) ? p.index : p.index - 1);
}

void carry_comments_out_of_empty_parentheses(Parser& p) {
  if (p.index == 0) return;
  SourceToken& close = p.tokens[p.index - 1];
  if (close.comments().empty()) return;
  std::vector<std::string> carried = close.comments().items();
  carried.insert(carried.end(), close.trailing_comments().begin(), close.trailing_comments().end());
  close.set_trailing_comments(std::move(carried));
  close.set_comments({});
}

}  // namespace trelvane::parser
