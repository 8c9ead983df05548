/*
 * Recognises recurring shapes in the tree, such as named calls, casts, literals, wrapped nodes and
 * value-choosing expressions, and carries comments over when a node is replaced. Most functions
 * look at one node and answer with a flag, a view or a pointer into it, so those results live no
 * longer than the node. The functions that take an ExprPtr consume it and return the node to use
 * instead, which may be a new wrapper. Names are compared without regard to ASCII case. Comment
 * handling runs from with_comments_left_behind, which works out what is missing, to
 * with_trailing_comments, which attaches it.
 */
#include "core/node_shapes.h"

#include <charconv>

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/kind_set.h"
#include "core/text_case.h"
#include "traversal/comment_fields.h"
#include "traversal/rewrite_walk.h"
#include "traversal/tree_comments.h"

namespace trelvane {

using namespace ast;

// The empty answer also stands for a node that is no call, so the name tests below check the kind
// themselves. Otherwise an empty candidate name would match a node that is not a call at all.
std::string_view call_name(const Expression& node) noexcept {
  if (node.kind() == Kind::Function) return node.as<Function>().name;
  if (node.kind() == Kind::AggregateFunction) return node.as<AggregateFunction>().name;
  return {};
}

std::span<const ExprPtr> call_arguments(const Expression& node) noexcept {
  if (node.kind() == Kind::Function) return node.as<Function>().args;
  if (node.kind() == Kind::AggregateFunction) return node.as<AggregateFunction>().args;
  return {};
}

bool is_call_named(const Expression& node, std::string_view name) noexcept {
  return (node.kind() == Kind::Function || node.kind() == Kind::AggregateFunction) &&
         ascii_iequals(call_name(node), name);
}

bool is_call_named_any(const Expression& node, std::span<const std::string_view> names) noexcept {
  if (node.kind() != Kind::Function && node.kind() != Kind::AggregateFunction) return false;
  const std::string_view name = call_name(node);
  return std::ranges::any_of(names, [name](std::string_view candidate) { return ascii_iequals(name, candidate); });
}

// ANY(x) qualifies; a call with two arguments or with a qualified name does not, nor does an
// AggregateFunction node of the same name.
bool is_quantifier_call(const Expression& node) noexcept {
  return node.kind() == Kind::Function && node.as<Function>().args.size() == 1 &&
         node.as<Function>().qualified_name.empty() && is_call_named_any(node, {"ANY", "SOME", "ALL"});
}

bool is_call_named_any(const Expression& node, std::initializer_list<std::string_view> names) noexcept {
  // The span borrows the list's array, which lives until the caller's full expression ends. That
  // is long enough, since the names are used only during the call.
  return is_call_named_any(node, std::span<const std::string_view>(names.begin(), names.size()));
}

// Judged by the top node alone: (5) counts because of its parentheses, a bare 5 does not.
bool is_arithmetic_row_count(const ast::Expression& node) noexcept {
  switch (node.kind()) {
    case ast::Kind::Add: case ast::Kind::Sub: case ast::Kind::Mul: case ast::Kind::Div: case ast::Kind::Mod:
    case ast::Kind::Paren:
      return true;
    default: return false;
  }
}

bool is_percentile_cont_or_disc(const Expression& node) noexcept {
  // A percentile can appear as a dedicated kind or as a call known by name; both shapes have to be
  // tested.
  return node.kind() == Kind::PercentileCont || node.kind() == Kind::PercentileDisc ||
         is_call_named_any(node, {"PERCENTILE_CONT", "PERCENTILE_DISC"});
}

bool has_outer_modifiers(const Subquery& s) noexcept {
  // With modifiers_inside set the answer is false whatever clauses are present; otherwise one of
  // the six is enough.
  return !s.modifiers_inside && (s.order_by || s.limit || s.offset || s.distribute_by || s.sort_by || s.cluster_by);
}

// Unlike is_call_named, this refuses AggregateFunction nodes, so callers may go on to read the
// node as a Function.
bool is_function_named(const Expression& node, std::string_view name) noexcept {
  return node.kind() == Kind::Function && ascii_iequals(node.as<Function>().name, name);
}

bool is_function_named_any(const Expression& node, std::initializer_list<std::string_view> names) noexcept {
  return node.kind() == Kind::Function && name_in(node.as<Function>().name, names);
}

bool name_in(std::string_view name, std::initializer_list<std::string_view> names) noexcept {
  for (std::string_view candidate : names)
    if (ascii_iequals(name, candidate)) return true;
  return false;
}

bool is_cast_like(const Expression& node) noexcept {
  return node.kind() == Kind::Cast || node.kind() == Kind::TryCast || node.kind() == Kind::SafeCast;
}

bool is_bigint_cast(const Expression& node) noexcept {
  return node.kind() == Kind::Cast && std::holds_alternative<DataType::BigInt>(node.as<Cast>().to.v);
}

// Null is accepted, and null is also the result when the innermost Paren has no child.
const Expression* without_parens(const Expression* node) noexcept {
  while (node && node->kind() == Kind::Paren) node = node->as<Paren>().this_.get();
  return node;
}

// Finds the subtraction below any parentheses, so that (a - b) is treated like a - b, and returns
// it for the caller to change in place.
BinaryOp* moment_difference(Expression& node) noexcept {
  Expression* x = &node;
  while (x->kind() == Kind::Paren && x->as<Paren>().this_) x = x->as<Paren>().this_.get();
  if (x->kind() != Kind::Sub) return nullptr;
  auto& op = x->as<BinaryOp>();
  // Subtracting INTERVAL '1' DAY from a moment gives another moment, not a difference, so an
  // interval on either side rules the node out. Past this point both operands are known to be
  // present.
  if (!op.left || !op.right || op.left->kind() == Kind::Interval || op.right->kind() == Kind::Interval) return nullptr;
  return &op;
}

const Expression* without_parens_and_comments(const Expression* node) noexcept {
  // The step expression runs only after the test below has found a Paren or an Annotated, so its
  // second branch can read the node as Annotated. Mixed nesting is removed in any order.
  for (;; node = node->kind() == Kind::Paren ? node->as<Paren>().this_.get() : node->as<Annotated>().this_.get())
    if (!node || (node->kind() != Kind::Paren && node->kind() != Kind::Annotated)) return node;
}

// Stops at an Annotated without a child instead of following it, which is why a reference can be
// returned.
const Expression& without_comments(const Expression& node) noexcept {
  const Expression* at = &node;
  while (at->kind() == Kind::Annotated && at->as<Annotated>().this_) at = at->as<Annotated>().this_.get();
  return *at;
}

// Puts the replacement under copies of the Annotated chain at the top of the original. If the
// original is an Annotated with comment x around one with comment y, y is wrapped round the
// replacement first and x round that.
ExprPtr with_comment_holders_of(const Expression& original, ExprPtr replacement) {
  std::vector<const Annotated*> holders;
  for (const Expression* at = &original; at->kind() == Kind::Annotated && at->as<Annotated>().this_;
       at = at->as<Annotated>().this_.get())
    holders.push_back(&at->as<Annotated>());
  // The innermost holder is rebuilt first, so that the outermost stays outermost.
  for (auto it = holders.rbegin(); it != holders.rend(); ++it) {
    Annotated held;
    held.this_ = std::move(replacement);
    held.trailing_comments = (*it)->trailing_comments;
    replacement = make_node(Kind::Annotated, std::move(held));
  }
  return replacement;
}

ExprPtr with_trailing_comments(ExprPtr node, std::vector<std::string> comments) {
  if (comments.empty() || !node) return node;
  // A Function keeps comments itself, so they are appended after its own and the node's kind stays
  // the same. Other kinds come back inside an Annotated, so a caller that reads the result's kind
  // must expect that wrapper.
  if (node->kind() == Kind::Function) {
    CommentList& own = node->as<Function>().trailing_comments;
    own.insert(own.end(), comments.begin(), comments.end());
    return node;
  }
  Annotated held;
  held.this_ = std::move(node);
  held.trailing_comments = std::move(comments);
  return make_node(Kind::Annotated, std::move(held));
}

namespace {

// Those of `held` that `kept` does not hold, each kept comment cancelling one.
std::vector<std::string> comments_missing(const std::vector<std::string>& held, const std::vector<std::string>& kept) {
  // The keys are views into the strings of kept, which outlive this local table.
  std::unordered_map<std::string_view, std::size_t> counts;
  for (const std::string& comment : kept) ++counts[comment];
  std::vector<std::string> missing;
  for (const std::string& comment : held) {
    auto found = counts.find(comment);
    // Copies count one by one: held a, a, b against kept a leaves a, b. The order of held is
    // preserved.
    if (found != counts.end() && found->second > 0) --found->second;
    else missing.push_back(comment);
  }
  return missing;
}

// Whether `kept` holds every comment of `held` as often as `held` does. A node holds a comment
// or two, and a rewritten node is asked this after every rewrite of a tree that holds any: the
// few are compared pairwise, without the count table.
bool holds_every(const std::vector<std::string>& held, const std::vector<std::string>& kept) {
  constexpr std::size_t kPairwiseMost = 64;
  // Eight comments against eight give 64 and are still compared pairwise; nine against eight give
  // 72 and use the table.
  if (held.size() * kept.size() > kPairwiseMost) return comments_missing(held, kept).empty();
  for (auto it = held.begin(); it != held.end(); ++it) {
    // The comment's earlier copies in `held` are cancelled first, as comments_missing does.
    const auto earlier = std::count(held.begin(), it, *it);
    // The copy at hand needs one more match than its earlier copies have used. For held a, a and
    // kept a, the first passes with 1 against 0 and the second fails with 1 against 1.
    if (std::count(kept.begin(), kept.end(), *it) <= earlier) return false;
  }
  return true;
}

}  // namespace

ExprPtr with_comments_left_behind(ExprPtr node, const std::vector<std::string>& held) {
  if (held.empty() || !node) return node;
  std::vector<std::string> own;
  traversal::collect_own_comments(*node, own);
  // The node's own comments are tried first, which spares gathering those of the whole tree in the
  // common case.
  if (holds_every(held, own)) return node;
  // A comment that moved deeper into the rewritten tree still counts as kept and is not added
  // twice. If nothing is missing after all, the empty list makes with_trailing_comments return the
  // node unchanged.
  std::vector<std::string> missing = comments_missing(held, traversal::comments_in_tree(*node));
  return with_trailing_comments(std::move(node), std::move(missing));
}

ExprPtr strip_parens(ExprPtr node) {
  while (node && node->kind() == Kind::Paren) {
    // The child is taken out before node is overwritten, so the old Paren no longer holds it when
    // it is destroyed. A Paren without a child ends the loop with null.
    ExprPtr inner = std::move(node->as<Paren>().this_);
    node = std::move(inner);
  }
  return node;
}

std::optional<std::string_view> string_kind_literal_text(const Expression& node) noexcept {
  if (node.kind() != Kind::Literal) return std::nullopt;
  return std::visit(
      [](const auto& l) -> std::optional<std::string_view> {
        using L = std::decay_t<decltype(l)>;
        // This alternative keeps its text as the first element of a tuple reached through a
        // pointer, so it needs its own branch. Numbers and the other alternatives not listed below
        // give no text.
        if constexpr (std::is_same_v<L, Literal::TripleQuotedString>)
          return std::string_view(std::get<0>(*l.value));
        else if constexpr (std::is_same_v<L, Literal::String> || std::is_same_v<L, Literal::NationalString> ||
                           std::is_same_v<L, Literal::EscapeString> || std::is_same_v<L, Literal::DollarString> ||
                           std::is_same_v<L, Literal::RawString>)
          return std::string_view(l.value);
        else
          return std::nullopt;
      },
      node.as<Literal>().v);
}

// Stricter than string_kind_literal_text: national, escape, dollar, raw and triple-quoted strings
// are refused.
std::optional<std::string_view> plain_string_literal_text(const Expression& node) noexcept {
  if (!is_literal_of<Literal::String>(node)) return std::nullopt;
  return std::get<Literal::String>(node.as<Literal>().v).value;
}

std::optional<std::string_view> number_literal_text(const Expression& node) noexcept {
  if (!is_literal_of<Literal::Number>(node)) return std::nullopt;
  return std::get<Literal::Number>(node.as<Literal>().v).value;
}

bool is_nonzero_number_literal(const Expression& node) noexcept {
  const Expression* x = without_parens(&node);
  // A single minus sign is looked through, so -5 and -(5) count, but a second negation is not
  // followed.
  if (x->kind() == Kind::Neg && x->as<UnaryOp>().this_) x = without_parens(x->as<UnaryOp>().this_.get());
  const auto text = number_literal_text(*x);
  // Only the part before an exponent decides: 0e5 is zero although it contains a 5, while 0.10 is
  // nonzero because of its 1. A node that is not a number literal gives false.
  return text && text->substr(0, text->find_first_of("eE")).find_first_of("123456789") != std::string_view::npos;
}

bool is_whole_number_literal(const Expression& node) noexcept {
  const auto digits = number_literal_text(node);
  // 42 passes; 1.0, 1e3 and a negated number do not. The test reads characters and sets no upper
  // bound, so a caller that converts the text must handle overflow itself.
  return digits && !digits->empty() && digits->find_first_not_of("0123456789") == std::string_view::npos;
}

// Has three answers: true or false when the flags settle the matter, and none when they are not a
// plain string literal or contain a letter other than i and c.
std::optional<bool> match_flags_ignore_case(const Expression* flags) noexcept {
  if (!flags) return false;
  const auto text = plain_string_literal_text(*flags);
  if (!text || text->find_first_not_of("ic") != std::string_view::npos) return std::nullopt;
  // The last letter wins: ci ignores case, ic does not. Empty flags mean a case-sensitive match,
  // like absent ones.
  return !text->empty() && text->back() == 'i';
}

std::optional<bool>* window_null_treatment(ast::Expression* call) noexcept {
  if (!call) return nullptr;
  switch (call->kind()) {
    case ast::Kind::Lag:
    case ast::Kind::Lead: return &call->as<ast::LeadLagFunc>().ignore_nulls;
    case ast::Kind::FirstValue:
    case ast::Kind::LastValue: return &call->as<ast::ValueFunc>().ignore_nulls;
    case ast::Kind::NthValue: return &call->as<ast::NthValueFunc>().ignore_nulls;
    default: return nullptr;
  }
}

const std::optional<bool>* window_null_treatment(const ast::Expression* call) noexcept {
  // The cast is sound because the mutable overload only takes an address and writes nothing, and
  // the result is const again.
  return window_null_treatment(const_cast<ast::Expression*>(call));
}

// Reads a length out of a custom type's name, as in NVARCHAR(20), which gives 20 and false;
// NCHAR(10) gives 10 and true. A name without parentheses gives no answer.
std::optional<NationalTextLength> national_text_length(const ast::DataType& type) noexcept {
  const auto* custom = std::get_if<ast::DataType::Custom>(&type.v);
  if (!custom) return std::nullopt;
  const std::string_view name = custom->name;
  const std::size_t open = name.find('(');
  if (open == std::string_view::npos || name.back() != ')') return std::nullopt;
  const std::string_view base = name.substr(0, open);
  if (!name_in(base, {"NCHAR", "NVARCHAR"})) return std::nullopt;
  std::uint32_t length = 0;
  const std::string_view digits = name.substr(open + 1, name.size() - open - 2);
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), length);
  // The digits must fill the parentheses entirely. NVARCHAR(MAX), an empty pair, a leading space
  // or a number too large for 32 bits is refused.
  if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  // The base is one of two names by now, and their lengths differ, so five characters mean NCHAR.
  return NationalTextLength{length, base.size() == 5};
}

// Tells whether writing this node twice could give two different values. It judges the node alone
// and not its children, so a caller that copies a whole expression must ask about each node in it.
// A Function not known by name counts as drawing another value.
bool may_draw_another_value(const Expression& node) {
  static constexpr KindSet kDrawnValues{Kind::Rand, Kind::Randn,    Kind::Random,   Kind::Randstr,          Kind::Uuid,
                                        Kind::Uniform, Kind::Subquery, Kind::Function, Kind::AggregateFunction};
  // Calls of a number's or a text's value alone, which every dialect computes again alike.
  static constexpr std::string_view kValueCalls[] = {
      "ABS",     "SIGN",   "ROUND",  "TRUNC",   "TRUNCATE", "FLOOR",    "CEIL",       "CEILING", "POWER",  "SQRT",
      "LN",      "LOG",    "LOG10",  "EXP",     "MOD",      "GREATEST", "LEAST",      "MIN",     "MAX",    "COALESCE",
      "IFNULL",  "NVL",    "NULLIF", "IF",      "IIF",      "LENGTH",   "CHAR_LENGTH", "UPPER",  "LOWER",  "TRIM",
      "LTRIM",   "RTRIM",  "BTRIM",  "REPLACE", "SUBSTR",   "SUBSTRING", "LEFT",      "RIGHT",   "LPAD",   "RPAD",
      "REPEAT",  "REVERSE", "CONCAT", "CONCAT_WS", "INSTR",  "STRPOS",   "LOCATE",     "ASCII",   "CHR",    "INITCAP",
      "SPLIT_PART"};
  // A qualified name skips this exemption, since a function of that name in another schema need
  // not be the familiar one.
  if (node.kind() == Kind::Function && node.as<Function>().qualified_name.empty() && is_call_named_any(node, kValueCalls))
    return false;
  // Exact percentiles of the group's values, which an aggregate written again gives alike.
  if (node.kind() == Kind::AggregateFunction &&
      name_in(node.as<AggregateFunction>().name,
              {"PERCENTILE", "PERCENTILE_CONT", "PERCENTILE_DISC", "QUANTILE_CONT", "QUANTILE_DISC"}))
    return false;
  return kDrawnValues.contains(node.kind());
}

// Applies may_draw_another_value across a whole expression and adds a limit on size, so that a
// large value is not written twice.
bool json_value_reads_again_alike(const Expression& value) {
  constexpr std::size_t kMostCopiedNodes = 256;
  // The JSON calls of a document, the conditionals of values and the regular replacement a JSON
  // text is written compact by, which give one value for the same arguments.
  static constexpr std::string_view kJsonCalls[] = {"JSON_EXTRACT", "JSON_EXTRACT_PATH", "JSON_EXTRACT_PATH_TEXT", "JSON_UNQUOTE",
                                                    "JSON_EXTRACT_STRING", "JSON", "JSON_QUERY", "JSON_VALUE", "IF", "IIF",
                                                    "REGEXP_REPLACE"};
  std::size_t seen = 0;
  return !traversal::any_node(value, [&](const Expression& node) {
    const bool json_call = node.kind() == Kind::Function && is_call_named_any(node, std::span<const std::string_view>(kJsonCalls));
    // The counter comes first so that exempted JSON calls are counted too. The 257th node asked
    // about makes the answer false, even if it is harmless in itself.
    return ++seen > kMostCopiedNodes || (!json_call && may_draw_another_value(node));
  });
}

namespace {

// MAX_BY, MIN_BY and their other names, as a call of either kind.
bool by_extreme(const Expression& e) {
  const bool aggregate = e.kind() == Kind::AggregateFunction;
  if (!aggregate && e.kind() != Kind::Function) return false;
  return name_in(aggregate ? e.as<AggregateFunction>().name : e.as<Function>().name,
                 {"MAX_BY", "MIN_BY", "ARG_MAX", "ARG_MIN", "ARG_MAX_NULL", "ARG_MIN_NULL"});
}

}  // namespace

// Lists the operands whose value the expression may return as its own, leaving out conditions,
// keys and offsets. COALESCE(a, b) gives a, b; a kind without such operands gives an empty list.
// The pointers are borrowed from the expression.
std::vector<const Expression*> chosen_values(const Expression& e) {
  std::vector<const Expression*> out;
  const auto add = [&](const ExprPtr& p) {
    // Absent operands, such as a missing ELSE or LAG default, are skipped here, so the result
    // holds no null pointers.
    if (p) out.push_back(p.get());
  };
  switch (e.kind()) {
    case Kind::Coalesce:
    case Kind::Greatest:
    case Kind::Least:
      for (const ExprPtr& x : e.as<VarArgFunc>().expressions) add(x);
      break;
    case Kind::IfNull:
    case Kind::Nvl:
      add(e.as<BinaryFunc>().this_);
      add(e.as<BinaryFunc>().expression);
      break;
    // NULLIF returns its first operand or NULL. The second is merely compared; same_typed_values
    // adds it back.
    case Kind::NullIf: add(e.as<BinaryFunc>().this_); break;
    case Kind::Min:
    case Kind::Max:
    case Kind::AnyValue: add(e.as<AggFunc>().this_); break;
    case Kind::WindowFunction: {
      const Expression* value = e.as<WindowFunction>().this_.get();
      // A missing function is mapped to a kind that has no case below, so it reaches the default
      // instead of being dereferenced.
      switch (value ? value->kind() : Kind::Null) {
        case Kind::FirstValue: case Kind::LastValue: add(value->as<ValueFunc>().this_); break;
        case Kind::NthValue: add(value->as<NthValueFunc>().this_); break;
        case Kind::Lag: case Kind::Lead:
          add(value->as<LeadLagFunc>().this_);
          add(value->as<LeadLagFunc>().default_);
          break;
        case Kind::Min: case Kind::Max: case Kind::AnyValue: add(value->as<AggFunc>().this_); break;
        default: break;
      }
      break;
    }
    case Kind::Case:
      // The second part of each WHEN is its result; the condition is not a value the CASE can
      // return.
      for (const auto& when : e.as<Case>().whens) add(std::get<1>(when));
      add(e.as<Case>().else_);
      break;
    case Kind::IfFunc:
      add(e.as<IfFunc>().true_value);
      add(e.as<IfFunc>().false_value);
      break;
    case Kind::Function: {
      const auto& args = e.as<Function>().args;
      // SQLite's MIN and MAX of several values are its LEAST and GREATEST.
      const bool scalar_extreme = args.size() > 1 && is_function_named_any(e, {"MIN", "MAX"});
      if (scalar_extreme || is_function_named_any(e, {"COALESCE", "IFNULL", "NVL", "GREATEST", "LEAST"})) {
        for (const ExprPtr& x : args) add(x);
      } else if (is_function_named_any(e, {"IF", "IIF"}) && args.size() == 3) {
        // The condition in args[0] is left out, so IF(c, x, y) gives x, y. An IF with two
        // arguments yields nothing.
        add(args[1]);
        add(args[2]);
      } else if ((is_function_named_any(e, {"NULLIF"}) && args.size() == 2) || (by_extreme(e) && !args.empty())) {
        add(args[0]);
      }
      break;
    }
    // MAX_BY's value, of the row its key picks.
    case Kind::ArgMax:
    // ArgMin is read through the same record as ArgMax.
    case Kind::ArgMin: add(e.as<ArgMax>().this_); break;
    case Kind::AggregateFunction:
      if (by_extreme(e) && !e.as<AggregateFunction>().args.empty()) add(e.as<AggregateFunction>().args.front());
      break;
    default: break;
  }
  return out;
}

// Extends chosen_values with operands that must be comparable to the result though never returned:
// NULLIF(a, 0) gives a, 0 instead of a alone.
std::vector<const Expression*> same_typed_values(const Expression& e) {
  std::vector<const Expression*> out = chosen_values(e);
  const Expression* second = nullptr;
  if (e.kind() == Kind::NullIf) second = e.as<BinaryFunc>().expression.get();
  // Covers NULLIF kept as a plain Function. The two tests cannot both hold, because a node has one
  // kind, so at most one operand is added.
  if (is_function_named_any(e, {"NULLIF"}) && e.as<Function>().args.size() == 2) second = e.as<Function>().args[1].get();
  if (second) out.push_back(second);
  return out;
}

}  // namespace trelvane
