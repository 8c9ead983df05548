// Teradata clauses after the source of CREATE TABLE ... AS: [UNIQUE] PRIMARY [AMP] INDEX,
// NO PRIMARY INDEX, secondary INDEX and WITH [NO] DATA [AND [NO] STATISTICS], in any order.
#include "parser/core/names.h"
#include "parser/core/token_cursor.h"
#include "parser/ddl/ddl_readers.h"

namespace trelvane::parser {
namespace {

using IndexKind = ast::TeradataIndexKind;

// Words separated by commas; empty elements vanish.
std::vector<std::string> parse_word_list(Parser& p) {
  std::vector<std::string> words;
  while (!p.at_end()) {
    // Skips a leading or doubled comma, so "a,,b" gives a and b.
    if (p.consume(TT::Comma)) continue;
    if (!is_name_kind(p.current_type()) && !current_token_is_keyword(p)) break;
    words.emplace_back(p.tokens[p.index++].text_view());
    // A word with no comma after it ends the list: "a b" gives only a and leaves b unread.
    if (!p.consume(TT::Comma)) break;
  }
  return words;
}

// Reads the optional name and the optional column list that follow the index keywords. Nothing
// here is an error: with neither present, the result carries only its kind.
ast::TeradataIndex parse_index_tail(Parser& p, IndexKind kind) {
  ast::TeradataIndex index;
  index.kind = kind;
  if (!p.at_end() && is_name_kind(p.current_type())) index.name = std::string(p.tokens[p.index++].text_view());
  if (p.consume(TT::LParen)) {
    index.columns = parse_word_list(p);
    p.consume(TT::RParen);
  }
  return index;
}

// Tells the clauses apart by their first token, so the caller must make sure one is left. nullopt
// means nothing was consumed.
std::optional<ast::TeradataIndex> parse_index_clause(Parser& p) {
  switch (p.current_type()) {
    case TT::Unique: {
      ++p.index;
      // UNIQUE PRIMARY INDEX i (a) becomes UniquePrimary with name i, while UNIQUE INDEX i (a)
      // becomes Unique.
      const IndexKind kind = p.consume(TT::PrimaryKey) ? IndexKind::UniquePrimary : IndexKind::Unique;
      p.consume(TT::Index);
      return parse_index_tail(p, kind);
    }
    case TT::PrimaryKey: {
      ++p.index;
      const IndexKind kind = match_word(p, "AMP") ? IndexKind::PrimaryAmp : IndexKind::Primary;
      p.consume(TT::Index);
      return parse_index_tail(p, kind);
    }
    case TT::Index: ++p.index; return parse_index_tail(p, IndexKind::Secondary);
    case TT::No: {
      ++p.index;
      p.consume(TT::PrimaryKey);
      p.consume(TT::Index);
      ast::TeradataIndex index;
      index.kind = IndexKind::NoPrimary;
      return index;
    }
    default: return std::nullopt;
  }
}

}  // namespace

// Each pass consumes at least one token or leaves the loop, so it ends at the first token that
// starts neither kind of clause.
TeradataPostOptions parse_teradata_post_table_options(Parser& p) {
  TeradataPostOptions options;
  while (!p.at_end()) {
    if (auto index = parse_index_clause(p)) {
      options.indexes.push_back(std::move(*index));
      p.consume(TT::Comma);
    } else if (p.consume(TT::With)) {
      // WITH NO DATA AND NO STATISTICS sets both flags to false. Without AND, with_statistics is
      // left untouched, and a later WITH overwrites what an earlier one set.
      options.with_data = !p.consume(TT::No);
      match_word(p, "DATA");
      if (p.consume(TT::And)) {
        options.with_statistics = !p.consume(TT::No);
        match_word(p, "STATISTICS");
      }
    } else {
      break;
    }
  }
  return options;
}

}  // namespace trelvane::parser
