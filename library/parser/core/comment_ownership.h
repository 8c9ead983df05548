// A comment written after an expression's last token is copied from that token by the node
// that ends there; an enclosing construct that copies the same token's comments again (the
// projection item, its alias, the AND/OR operator, LIMIT) must not make a second owner, or each
// round trip writes the comment once more.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "parser/core/parser.h"
#include "parser/expressions/expression.h"

namespace trelvane::parser {

// Removes from `comments` every comment that a node on the right edge of `node` (the nodes that
// end with its last token) already holds.
void drop_comments_held_by(const ast::Expression& node, std::vector<std::string>& comments);
void drop_comments_held_by(const ast::Expression& node, ast::CommentList& comments);
// The same for the comments after `token`, the last token of `node`: after a ")" a name on the
// right edge cannot hold them, as in match(a, b /* c */) /* c */, a call read into a node whose
// right edge is its last argument.
void drop_comments_held_by(const ast::Expression& node, std::vector<std::string>& comments, const SourceToken& token);

// The comments held by the nodes on the right edge of `node`, in the order they are written.
std::vector<std::string> comments_held_on_right_edge(const ast::Expression& node);

// The same for two lists in turn, each comment held cancelling one comment only: a statement's
// leading comment that reads like the one after it is a second comment, not a copy of it.
void drop_comments_held_once(const ast::Expression& node, std::vector<std::string>& first, std::vector<std::string>& second);

// The same for the nodes on the left edge of `node` (the nodes that start with its first token),
// where the leading comments of a comparison's first operand are kept.
void drop_comments_held_at_left_edge(const ast::Expression& node, std::vector<std::string>& comments);

// Removes `comments` from the nodes on the right edge of `node`: an enclosing construct takes
// them over. A comment wrapper left without comments is replaced by what it wrapped.
void take_comments_from_right_edge(ExprPtr& node, const std::vector<std::string>& comments);

// An operator read as a call (a SOUNDS LIKE b as SOUNDEX(b)): the call is written with a ")"
// after the operand, so the comments on the operand's right edge move to the call, which
// writes them after that ")" and holds them for the construct around it.
ExprPtr call_taking_right_edge_comments(std::string name, std::vector<ExprPtr> args);

// Carries the comments around the token just read, which builds no node, to the current token:
// the node read from there takes them as comments before it.
void carry_comments_forward(Parser& p);

// The same for the comments after the tokens at `positions` (words before an operand that build
// no node, as a run of NOT): the operand read next takes them as comments before it.
void carry_trailing_comments_forward(Parser& p, const std::vector<std::size_t>& positions);
// The same for one token, without a list to build.
void carry_trailing_comments_forward(Parser& p, std::size_t position);

// `read()`, keeping with what it read the comments before its first token that no operator
// placed, where the reader around it would not (a cast's operand, a bound of BETWEEN): written
// after it, instead of waiting for an alias that may never come (and then landing on a later
// item or statement).
template <class Read>
Result<ExprPtr> keeping_pending_comments(Parser& p, Read&& read) {
  if (!p.text_has_comments) return read();
  std::vector<std::string> outer = std::exchange(p.pending_comments, {});
  Result<ExprPtr> e = read();
  if (e && *e && !p.pending_comments.empty()) *e = make_annotated(std::move(*e), std::exchange(p.pending_comments, {}));
  p.pending_comments = std::move(outer);
  return e;
}

// The name of a call and its "(", just read, build no node of their own: the comments between
// them go to the first argument, as those right after "(" do.
void carry_comments_past_call_name(Parser& p, std::size_t name_index);

// At a "." that builds no node: its comments and those before the name after it (and with
// `after_qualifier` those after the name before it) go after that name, which keeps them.
// Inline: every qualified name passes, and in a text without comments it is one test.
void carry_comments_past_commented_dot(Parser& p, bool after_qualifier);
inline void carry_comments_past_dot(Parser& p, bool after_qualifier) {
  if (p.text_has_comments) carry_comments_past_commented_dot(p, after_qualifier);
}

// The comments before the token at `first` and after the token just read: those of a name read
// between them, which keeps them all after it.
std::vector<std::string> comments_of_name_from(const Parser& p, std::size_t first);

// A name read from the token at `first` up to the one just read (an assignment's target, one
// part or more) keeps their comments after it.
void keep_comments_of_name_from(const Parser& p, std::size_t first, ast::Expression& name);

// `value`, wrapped with the comments after the token just read that no node on its right edge
// holds (a literal keeps none of its own).
ExprPtr wrap_with_unheld_trailing_comments(const Parser& p, ExprPtr value);
// Inline so that text without comments, the common case, pays no call per argument.
inline ExprPtr with_unheld_trailing_comments(const Parser& p, ExprPtr value) {
  if (!p.text_has_comments) return value;
  return wrap_with_unheld_trailing_comments(p, std::move(value));
}

// A construct read by a reader of its own, from the token at `first` to the one just read (a
// call with keyword separators, a table function, a table's hints), keeps the comments among its
// tokens that none of its nodes holds: the words that build no node (FROM, FOR, PLACING, KEY,
// ON NULL, NOLOCK) would drop theirs. They go after its last token, ahead of that token's own,
// where the reader around it places what is written after the construct; those before its
// first token are left to that reader too.
// True when any moved.
bool carry_unheld_comments_to_end(Parser& p, std::size_t first, const ast::Expression& node);

// A source read after a word that builds no node (FROM, JOIN, a comma) keeps the comments
// before its first token after its name, where they read back; one with no comment list of its
// own (UNNEST) is wrapped with them.
void keep_comments_before_source(ExprPtr& source, std::vector<std::string> comments);

// A row of values is no node: its last value takes the comments after the ")" just read. An
// empty row has no value to take them: they are returned, with those inside it.
std::vector<std::string> keep_comments_after_row(Parser& p, std::vector<ExprPtr>& row);

// The comments after the token at `from` (a call's ")" before FILTER) go after the token just
// read (the clause's ")"), ahead of its own: no node ends at the first, so the node that ends
// with the clause keeps them, written after it.
void carry_trailing_comments_past_clause(Parser& p, std::size_t from);

// The words from the token at `first` to the token just read (IGNORE NULLS) build no node: the
// comments before and after them go after the token at `to`, ahead of its own.
void carry_comments_of_words(Parser& p, std::size_t first, std::size_t to);

// The same for words read after the token at `before` (a call's ")", INTERVAL, a literal's
// type word), which builds no node either: its comments after it and theirs go after the
// last word, where the node read ends.
void carry_comments_past_words(Parser& p, std::size_t before);

// The same for words read before a ")" still to come: their comments go after it.
void carry_comments_of_words_inside(Parser& p, std::size_t first);

// The comments before and after the tokens from `first` to the one before `end`: words that
// build no node (a statement's keywords), whose comments a node read after them keeps.
std::vector<std::string> comments_around_words(const Parser& p, std::size_t first, std::size_t end);

// A comment inside text kept as written stays in it, written as a block comment ("" for an
// empty one): a line comment would swallow the rest of the text, which is kept on one line.
std::string comment_in_kept_text(std::string_view comment);

// A comment as the tokenizer left it, at the token it stands by.
struct SourceComment {
  std::size_t token;
  bool trailing;  // after the token, not before it
  std::string text;
};
// Every comment of the parser's tokens before any reader moved one, in the order read.
std::vector<SourceComment> comments_as_read(const Parser& p);

// Whether the statement's own lists (a query's leading comments, most often) hold every
// comment read at its tokens, `read`, from the token at `first` on: then none moves and none is
// left over, as the two below would find by reading the whole tree.
bool own_lists_hold_all(const Parser& p, std::size_t first, std::span<const SourceComment> read,
                        const ast::Expression& statement);
// Most statements have no place of their own for the comments before their first token
// (USE, MERGE, CREATE VIEW, ...) or between their words (CREATE /* c */ TABLE, EXPLAIN /* c */
// SELECT). Those of the statement read from `first` to the token just read that none of its
// nodes holds move after its last token, where its own comments read back; true when any
// moved, and the statement is to be read again. `read` holds the comments read from `first`
// on; the tokens of the statement carry them again as read, but for those that move.
bool move_unheld_statement_comments(Parser& p, std::size_t first, std::span<const SourceComment> read,
                                    const ast::Expression& statement);
// The comments read at the tokens of the statement read from `first` (`read`, those of its
// tokens) that none of its nodes holds, kept after it: of two comments of one text, the tree
// may hold one.
ExprPtr with_unheld_closing_comments(const Parser& p, std::size_t first, std::span<const SourceComment> read,
                                     ExprPtr statement);

// A statement whose words and names keep no comment of their own (GRANT, PUT, INSTALL) keeps
// those before and after its tokens from `first` to the one just read, written after it, but
// for those that its `values` (read as operands) hold at their ends.
ExprPtr with_comments_among_words(const Parser& p, std::size_t first, ExprPtr statement,
                                  const std::vector<const ast::Expression*>& values = {});

// Empty parentheses, just closed, hold no item to keep the comments inside them (which the
// parser holds before ")"): they go on as comments after ")", where the writer puts them.
void carry_comments_out_of_empty_parentheses(Parser& p);

}  // namespace trelvane::parser
