// CREATE SEQUENCE and ALTER SEQUENCE. CREATE options come in any order and are recorded in the
// order and form written (NO CACHE beside NOCACHE and the like); each is one row of a table.
#include <charconv>

#include "parser/core/clause_readers.h"
#include "parser/core/names.h"
#include "parser/core/token_cursor.h"
#include "parser/ddl/ddl_readers.h"
#include "parser/types/data_types.h"

namespace trelvane::parser {
namespace {

using PK = ast::SequencePropertyKind;
using Bound = ast::SequenceBound;

// Reads an optional minus token and one number token as a 64-bit integer. A sign may also sit
// inside the number's own text, so both places are looked at, and two minus signs cancel out. Text
// that is no whole number in range gives a parse error, not a rounded or clipped value.
Result<std::int64_t> parse_signed_sequence_value(Parser& p) {
  const bool negative = p.consume(TT::Dash);
  const std::string text(TRY(expect_token(p, TT::Number))->text_view());
  std::string_view digits = text;
  // std::from_chars takes no leading plus, so the sign is cut off here and applied again below
  // from the full text.
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The end check refuses a partly read number: for 1.5 from_chars stops at the dot with value 1
  // and no error, and only the end pointer shows that text is left.
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
    return std::unexpected(make_parse_error(p, "Invalid integer: " + text));
  if (text.front() == '-') value = -value;
  return negative ? -value : value;
}

// Both helpers give a Bound to store, so that NO MINVALUE is written into the record as a choice
// of its own and not left as an untouched field.
Bound bound_value(std::int64_t value) { return Bound{Bound::Value{value}}; }
Bound no_bound() { return Bound{Bound::None{}}; }

// INCREMENT [BY] [=] n and START [WITH] [=] n.
Result<std::int64_t> parse_option_value(Parser& p, TT filler) {
  // The filler word comes before the equals sign and either may be missing: INCREMENT 5, INCREMENT
  // BY 5 and INCREMENT BY = 5 all give 5.
  p.consume(filler);
  p.consume(TT::Eq);
  return parse_signed_sequence_value(p);
}

// One CREATE SEQUENCE option: its effect on the record, and its entry. Nothing when none starts.
Result<std::optional<PK>> read_create_option(Parser& p, ast::CreateSequence& s) {
  // The keyword is tried both as its own token type and as a plain word, because the same text can
  // reach the parser in either form.
  if (p.consume(TT::Increment) || match_word(p, "INCREMENT")) {
    s.increment = TRY(parse_option_value(p, TT::By));
    return PK::Increment;
  }
  if (p.at(TT::No)) {
    ++p.index;
    if (p.consume(TT::Minvalue)) s.minvalue = no_bound();
    else if (p.consume(TT::Maxvalue)) s.maxvalue = no_bound();
    else if (p.consume(TT::Cache) || match_word(p, "CACHE")) return PK::NoCache;
    else if (p.consume(TT::Cycle)) s.cycle = false;
    else return std::nullopt;  // NO alone is consumed and ends the options
    // Each branch that gets here consumed exactly one token after NO, so the previous token tells
    // which option it was. NO CACHE has returned already, which leaves CYCLE as the last case.
    const TT t = p.previous()->token_type;
    return t == TT::Minvalue ? PK::Minvalue : t == TT::Maxvalue ? PK::Maxvalue : PK::NoCycle;
  }
  if (p.consume(TT::Minvalue)) {
    s.minvalue = bound_value(TRY(parse_signed_sequence_value(p)));
    return PK::Minvalue;
  }
  // Has the same effect on the record as NO MINVALUE; only the returned entry differs, and it
  // alone keeps the one-word spelling.
  if (match_word(p, "NOMINVALUE")) {
    s.minvalue = no_bound();
    return PK::NoMinvalueWord;
  }
  if (p.consume(TT::Maxvalue)) {
    s.maxvalue = bound_value(TRY(parse_signed_sequence_value(p)));
    return PK::Maxvalue;
  }
  if (match_word(p, "NOMAXVALUE")) {
    s.maxvalue = no_bound();
    return PK::NoMaxvalueWord;
  }
  if (p.consume(TT::Cache)) {
    s.cache = TRY(parse_signed_sequence_value(p));
    return PK::Cache;
  }
  if (p.consume(TT::Start)) {
    s.start = TRY(parse_option_value(p, TT::With));
    return PK::Start;
  }
  // Leaves the cache field as it is, so the entry is the only trace of this option. NO CACHE above
  // works the same way.
  if (match_word(p, "NOCACHE")) return PK::NoCacheWord;
  if (p.consume(TT::Order)) {
    s.order = true;
    return PK::Order;
  }
  if (p.consume(TT::Cycle)) {
    s.cycle = true;
    return PK::Cycle;
  }
  if (p.consume(TT::NoCycle)) {
    s.cycle = false;
    return PK::NoCycleWord;
  }
  if (p.consume(TT::Owned)) {
    TRY(expect_token(p, TT::By));
    // NONE is tested before a table name is tried, otherwise it would be read as the name of the
    // owner.
    if (match_word(p, "NONE")) {
      // Drops an owner set by an earlier OWNED BY in the same statement; the flag then tells OWNED
      // BY NONE from a statement with no OWNED BY.
      s.owned_by.reset();
      s.owned_by_none = true;
    } else {
      s.owned_by = TRY(parse_table_ref(p));
    }
    return PK::OwnedBy;
  }
  if (match_word(p, "NOORDER")) {
    s.order = false;
    return PK::NoOrder;
  }
  if (p.consume(TT::Comment) || match_word(p, "COMMENT")) {
    TRY(expect_token(p, TT::Eq));
    s.comment = std::string(TRY(expect_token(p, TT::String))->text_view());
    return PK::Comment;
  }
  if (match_word(p, "SHARING")) {
    TRY(expect_token(p, TT::Eq));
    s.sharing = TRY(parse_name(p));
    return PK::Sharing;
  }
  if (match_word(p, "NOKEEP")) return PK::NoKeep;
  if (p.consume(TT::Keep) || match_word(p, "KEEP")) return PK::Keep;
  // SCALE and SHARD share one shape, so each row pairs the word with the field for its modifier
  // and its entry. SCALE EXTEND stores EXTEND in scale_modifier, while a bare SCALE stores an
  // empty text.
  for (auto [word, modifier, entry] : {std::tuple{"SCALE", &ast::CreateSequence::scale_modifier, PK::Scale},
                                       std::tuple{"SHARD", &ast::CreateSequence::shard_modifier, PK::Shard}}) {
    if (!match_word(p, word)) continue;
    std::string text;
    if (match_word(p, "EXTEND")) text = "EXTEND";
    else if (match_word(p, "NOEXTEND")) text = "NOEXTEND";
    s.*modifier = std::move(text);
    return entry;
  }
  // These last words change no field of the record and live on only through their entries.
  if (match_word(p, "NOSCALE")) return PK::NoScale;
  if (match_word(p, "NOSHARD")) return PK::NoShard;
  if (match_word(p, "SESSION")) return PK::Session;
  if (match_word(p, "GLOBAL")) return PK::Global;
  return std::nullopt;
}

// One ALTER SEQUENCE option; false when none starts here.
Result<bool> read_alter_option(Parser& p, ast::AlterSequence& s) {
  // Works by look-ahead: a branch is entered only once its leading tokens match, so a false result
  // leaves the cursor where it was. No order of options is recorded here, and a repeated option
  // overwrites the earlier value.
  if (p.consume(TT::Increment) || match_word(p, "INCREMENT")) {
    p.consume(TT::By);
    s.increment = TRY(parse_signed_sequence_value(p));
  } else if (p.consume(TT::Cache)) {
    s.cache = TRY(parse_signed_sequence_value(p));
  } else if (p.at(TT::No) && p.peek_is(1, TT::Minvalue)) {
    // Both tokens are skipped together, since NO was only peeked at; a NO before some other word
    // is not consumed.
    p.index += 2;
    s.minvalue = no_bound();
  } else if (p.at(TT::No) && p.peek_is(1, TT::Maxvalue)) {
    p.index += 2;
    s.maxvalue = no_bound();
  } else if (p.consume(TT::Minvalue)) {
    s.minvalue = bound_value(TRY(parse_signed_sequence_value(p)));
  } else if (p.consume(TT::Maxvalue)) {
    s.maxvalue = bound_value(TRY(parse_signed_sequence_value(p)));
  } else if (p.consume(TT::Start)) {
    p.consume(TT::With);
    s.start = TRY(parse_signed_sequence_value(p));
  } else if (p.consume(TT::Cycle)) {
    s.cycle = true;
  } else if (p.consume(TT::NoCycle)) {
    s.cycle = false;
  } else if (p.consume(TT::Owned)) {
    TRY(expect_token(p, TT::By));
    // NONE assigns an explicitly empty optional and a table assigns a filled one, so both count as
    // a written OWNED BY.
    if (match_word(p, "NONE")) s.owned_by = std::optional<ast::TableRef>{};
    else s.owned_by = std::optional<ast::TableRef>{TRY(parse_table_ref(p))};
  } else if (p.consume(TT::Restart)) {
    // The value after RESTART may be missing. A WITH, a minus or a number announces one: RESTART
    // WITH 10 and RESTART 10 both store 10, while RESTART CACHE 5 stores an empty optional and
    // leaves CACHE for the next call.
    if (p.consume(TT::With) || p.at(TT::Dash) || p.at(TT::Number)) s.restart = std::optional<std::int64_t>{TRY(parse_signed_sequence_value(p))};
    else s.restart = std::optional<std::int64_t>{};
  } else {
    return false;
  }
  return true;
}

}  // namespace

// Expects the cursor on SEQUENCE; what was written before that word comes in through the two
// flags.
Result<ExprPtr> parse_create_sequence(Parser& p, bool temporary, bool or_replace) {
  TRY(expect_token(p, TT::Sequence));
  ast::CreateSequence sequence;
  sequence.temporary = temporary;
  sequence.or_replace = or_replace;
  sequence.if_not_exists = match_if_not_exists(p);
  sequence.name = TRY(parse_table_ref(p));
  if (p.consume(TT::As)) sequence.as_type = TRY(parse_data_type_guarded(p));
  p.consume(TT::With);
  // Options may be parted by commas or by nothing. The loop stops at the end, at a semicolon or at
  // the first token that starts no option, and does not report what is left there.
  for (;;) {
    p.consume(TT::Comma);
    if (p.at_end() || p.at(TT::Semicolon)) break;
    auto entry = TRY(read_create_option(p, sequence));
    if (!entry) break;
    // A repeated option overwrites its field but adds a second entry here. INCREMENT BY 2 NO CACHE
    // sets increment to 2 and records Increment, then NoCache.
    sequence.property_order.push_back(*entry);
  }
  return ast::make_node(Kind::CreateSequence, std::move(sequence));
}

Result<ExprPtr> parse_alter_sequence(Parser& p) {
  TRY(expect_token(p, TT::Sequence));
  ast::AlterSequence sequence;
  sequence.if_exists = match_if_exists(p);
  sequence.name = TRY(parse_table_ref(p));
  // The body is empty because the condition does the work: each call reads one option, and the end
  // tests come first so that no option is tried past the statement.
  while (!p.at_end() && !p.at(TT::Semicolon) && TRY(read_alter_option(p, sequence))) {
  }
  return ast::make_node(Kind::AlterSequence, std::move(sequence));
}

}  // namespace trelvane::parser
