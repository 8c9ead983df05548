// The parser's primitives: construction, cursor and word tests, name readers, token text
// rendering, speculative expressions and the function registry.
#include <gtest/gtest.h>

#include "parse_cases.h"
#include "parser/expressions/expression.h"
#include "parser/functions/function_registry.h"
#include "parser/core/names.h"
#include "parser/core/parser.h"
#include "parser/core/token_cursor.h"
#include "tokens/tokenizer.h"
#include "tokens/tokenizer_config.h"

namespace trelvane::parser::testing {
namespace {

// A parser over the text's tokens with the source kept, as the parse entries build it.
Parser parser_for(std::string_view sql, std::optional<DialectType> dialect = DialectType::Generic) {
  // With no dialect the pointer stays null, and the tokenizer falls back to the default
  // configuration two lines down.
  auto config = dialect ? tokens::builtin_tokenizer_config(*dialect) : nullptr;
  auto source = std::make_shared<const std::string>(sql);
  auto tokens = tokens::tokenize_for_parser(config ? *config : tokens::default_tokenizer_config(), source);
  // ASSERT_TRUE returns from a void function and this helper returns a Parser, so a tokenizer
  // error is recorded with EXPECT_TRUE. Callers must pass text that tokenizes, because the result
  // is dereferenced next.
  EXPECT_TRUE(tokens);
  return new_parser(std::move(*tokens), ParserOptions{{}, false, dialect});
}

TEST(ParserConstruction, ListIsCutAtTheFirstEof) {
  std::vector<tokens::Token> list(4);
  list[0].token_type = TT::Var;
  list[1].token_type = TT::Eof;
  list[2].token_type = TT::Number;
  // The span gives the token after the first Eof a position that can be recognised:
  // token_after_end must carry this type and span, so that a later error can point at the stray
  // token. The second Eof plays no part.
  list[2].span = ast::Span{3, 4, 1, 5};
  list[3].token_type = TT::Eof;
  Parser p = new_parser_from_owned_tokens(list, ParserOptions{});
  EXPECT_EQ(p.tokens.size(), 1u);
  ASSERT_TRUE(p.token_after_end);
  EXPECT_EQ(p.token_after_end->first, TT::Number);
  EXPECT_EQ(p.token_after_end->second, (ast::Span{3, 4, 1, 5}));

  // A configuration whose word scans as Eof cuts the tokenized list the same way.
  tokens::TokenizerConfig config = tokens::default_tokenizer_config();
  // STOP now ends the input in the middle of the text. Of "a STOP 7 b" the parser keeps the single
  // token a, reports a token_count of 1 to match, and remembers the number 7 as the first token
  // after the end.
  config.keywords.insert("STOP", TT::Eof);
  auto scanned = tokens::tokenize_for_parser(config, std::make_shared<const std::string>("a STOP 7 b"));
  ASSERT_TRUE(scanned);
  Parser cut = new_parser(std::move(*scanned), ParserOptions{});
  EXPECT_EQ(cut.tokens.size(), 1u);
  EXPECT_EQ(cut.token_count, 1u);
  ASSERT_TRUE(cut.token_after_end);
  EXPECT_EQ(cut.token_after_end->first, TT::Number);

  // An empty list has no Eof to cut at, so nothing can follow the end and token_after_end stays
  // unset.
  Parser empty = new_parser_from_owned_tokens({}, ParserOptions{});
  EXPECT_TRUE(empty.tokens.empty());
  EXPECT_FALSE(empty.token_after_end);
  // Separate parses never share their guard state.
  EXPECT_NE(p.guard_state, empty.guard_state);
}

TEST(TokenCursor, AdvanceAndExpectErrors) {
  Parser p = parser_for("f(a,\nb");
  p.index = p.tokens.size();
  EXPECT_EQ(advance_token(p).error().display(), "Parse error at line 2, column 2: Unexpected end of input");
  EXPECT_EQ(advance_token(p).error().start, 6u);
  EXPECT_EQ(expect_token(p, TT::RParen).error().display(),
            "Parse error at line 2, column 2: Expected RParen, got end of input ('') near [a, b]");
  // The excerpt after "near" begins at most three tokens before the cursor. At index 5 it began
  // with token 2, giving "a, b"; at index 1 it reaches back to f. The line break in the source
  // shows as a single space.
  p.index = 1;
  EXPECT_EQ(expect_token(p, TT::Comma).error().message, "Expected Comma, got LParen ('(') near [f(a, b]");
  Parser strings = parser_for("SELECT 'x'");
  strings.index = 1;
  EXPECT_EQ(expect_token(strings, TT::Comma).error().message, "Expected Comma, got String ('x') near [SELECT 'x']");
  // ClickHouse closes a statement cut short after "(".
  Parser ch = parser_for("f(a", DialectType::ClickHouse);
  // The cursor stands at the end, where the generic dialect reported an error above. ClickHouse
  // gets a made-up ")" instead, and the index must not move, since there was no token to consume.
  ch.index = ch.tokens.size();
  auto closing = expect_token(ch, TT::RParen);
  ASSERT_TRUE(closing);
  EXPECT_EQ((*closing)->text_view(), ")");
  EXPECT_EQ(ch.index, ch.tokens.size());
  Parser none = new_parser_from_owned_tokens({}, ParserOptions{});
  EXPECT_EQ(advance_token(none).error().display(), "Parse error at line 0, column 0: Unexpected end of input");
}

// Owned tokens of the given kinds and texts, each one character after the last.
Parser parser_over_tokens(std::initializer_list<std::pair<TT, std::string_view>> list, DialectType d = DialectType::Generic) {
  std::vector<tokens::Token> owned;
  std::uint64_t offset = 0;
  for (auto [type, text] : list) {
    tokens::Token t;
    t.token_type = type;
    t.text = std::string(text);
    t.span = ast::Span{offset, offset + text.size(), 1, offset + text.size() + 1};
    // The extra one leaves a gap between neighbours, so the next token after "key" starts at 4.
    // Tests of names glued together rely on tokens not touching unless they change a span
    // themselves.
    offset += text.size() + 1;
    owned.push_back(std::move(t));
  }
  return new_parser_from_owned_tokens(std::move(owned), ParserOptions{{}, false, d});
}

TEST(TokenCursor, WordTests) {
  Parser p = parser_over_tokens({{TT::Identifier, "key"}, {TT::Key, "KEY"}, {TT::String, "select"}, {TT::Var, "Schlüssel"}});
  EXPECT_TRUE(check_word(p, "KEY"));    // an Identifier or Var spelled key
  p.index = 1;
  EXPECT_EQ(p.current_type(), TT::Key);
  EXPECT_FALSE(check_word(p, "KEY"));   // keyword tokens never match a word test
  EXPECT_TRUE(check_token_text(p, "key"));
  p.index = 2;
  EXPECT_FALSE(check_token_text(p, "SELECT"));  // quoted kinds never count as words
  EXPECT_FALSE(check_keyword_text_sequence(p, {"SELECT"}));
  p.index = 3;
  EXPECT_TRUE(check_word(p, "Schlüssel"));
  EXPECT_FALSE(check_word(p, "SCHLÜSSEL"));  // only ASCII letters fold
  p.index = 0;
  // The first two words match, but the sequence as a whole does not, so the cursor must be back at
  // 0. A caller can then try another sequence from the same place.
  EXPECT_FALSE(match_keyword_sequence(p, {"KEY", "KEY", "X", "Y", "Z"}));
  EXPECT_EQ(p.index, 0u);
  // Unlike check_word, the sequence match accepts the keyword token KEY as its second word. The
  // words may be given in lower case, as folding applies to both sides.
  EXPECT_TRUE(match_keyword_sequence(p, {"key", "key"}));
  EXPECT_EQ(p.index, 2u);
}

TEST(TokenCursor, DashNameContinuation) {
  for (auto [sql, expected] : {std::pair{"my-project", true}, {"my- project", true}, {"my-  project", false}}) {
    Parser p = parser_for(sql, DialectType::BigQuery);
    // Index 1 is the dash. A name may follow it directly or after one space, but two spaces make
    // it an ordinary minus.
    p.index = 1;
    EXPECT_EQ(is_dash_name_continuation(p), expected) << sql;
  }
}

// Here the gaps between tokens come from their source positions, so line breaks, runs of spaces
// and quoting survive. An empty range such as 2 to 2 gives an empty string.
TEST(TokenTextRendering, JoinTokenTextsFollowsSourcePositions) {
  Parser p = parser_for("SELECT a.b,\n   'its' , \"q\"");
  EXPECT_EQ(join_token_texts(p, 0, p.tokens.size()), "SELECT a.b,\n   'its' , \"q\"");
  Parser escaped = parser_for("SELECT 'it''s'");
  EXPECT_EQ(join_token_texts(escaped, 0, escaped.tokens.size()), "SELECT 'it''s'");
  Parser my = parser_for("`q`", DialectType::MySQL);
  EXPECT_EQ(join_token_texts(my, 0, 1), "`q`");
  EXPECT_EQ(join_token_texts(p, 2, 2), "");
}

// In contrast to join_token_texts, the spacing of the source is ignored and rebuilt from the token
// types. "count ( * ) , x" closes up to "count(*), x", while IN, NOT and clustered keep a space
// before their parenthesis.
TEST(TokenTextRendering, TokensToSqlTextSpacesByTokenType) {
  auto render = [](std::string_view sql) {
    Parser p = parser_for(sql);
    return tokens_to_sql_text(p, 0, p.tokens.size());
  };
  EXPECT_EQ(render("id INT PRIMARY KEY CLUSTERED ( id )"), "id INT PRIMARY KEY CLUSTERED (id)");
  EXPECT_EQ(render("x clustered ( id )"), "x clustered (id)");
  EXPECT_EQ(render("count ( * ) , x"), "count(*), x");
  EXPECT_EQ(render("VARCHAR ( 10 )"), "VARCHAR(10)");
  EXPECT_EQ(render("a . b"), "a.b");
  EXPECT_EQ(render("f ( )"), "f()");
  EXPECT_EQ(render("'it''s'"), "'it''s'");
  EXPECT_EQ(render("x IN ( 1 , 2 )"), "x IN (1, 2)");
  EXPECT_EQ(render("NOT ( x )"), "NOT (x)");
  // A comma puts a space after itself even when another comma or a closing parenthesis follows.
  EXPECT_EQ(render("a , , )"), "a, , )");
  // Keywords come out in upper case and a quoted name loses its quotes, so this text is not a
  // faithful copy of the SQL. String literals do keep theirs.
  EXPECT_EQ(render("select \"Q\""), "SELECT Q");
  EXPECT_EQ(render(""), "");
}

// The group's text reads back as the same tokens: quotes inside strings and names are doubled
// again, as they were written.
TEST(TokenTextRendering, SkippedGroupKeepsItsQuoting) {
  // Two rows are edge cases: "(a" runs out of input and is still closed in the output, and "name
  // (a)" does not start on a parenthesis, so nothing is written.
  static constexpr std::pair<std::string_view, std::string_view> cases[] = {
      {"(a,b)", "(a, b)"}, {"(x 'y')", "(x 'y')"}, {"(x'y')", "(X'y')"}, {"(a(b))", "(a(b))"}, {"(a", "(a)"},
      {"(a + b, c)", "(a + b, c)"},
      {"('it''s', \"q\"\"r\")", "('it''s', \"q\"\"r\")"}, {"name (a)", ""},
  };
  for (const auto& [sql, expected] : cases) {
    Parser p = parser_for(sql);
    std::string out;
    skip_parenthesized_group(p, out);
    EXPECT_EQ(out, expected) << sql;
  }
  // The cursor must end just behind the matching ")", so that the caller goes on with b.
  Parser after = parser_for("(a) b");
  std::string out;
  skip_parenthesized_group(after, out);
  EXPECT_EQ(after.current_text(), "b");
}

TEST(TokenTextRendering, SourceSliceCountsCharactersOutsideAscii) {
  Parser ascii = parser_for("SELECT 1");
  EXPECT_EQ(source_slice(ascii, 0, 6), "SELECT");
  // A range that runs past the source gives an empty string, not the part that exists.
  EXPECT_EQ(source_slice(ascii, 0, 99), "");
  Parser wide = parser_for("SELECT 'ä' x");
  // Offsets count characters, not bytes. The literal is three characters, 7 to 10, but four bytes
  // in UTF-8, so slicing by bytes would lose the closing quote.
  EXPECT_EQ(source_slice(wide, 7, 10), "'ä'");
}

TEST(NameReaders, KeywordsQuotingAndDialectForms) {
  // The reader is a parameter, so one lambda covers readers of different strictness. Quoted names
  // are returned inside double quotes to make the quoted flag visible in the comparison, and
  // failures are returned as their message.
  auto identifier = [](std::string_view sql, DialectType d, auto reader) {
    Parser p = parser_for(sql, d);
    auto id = reader(p);
    return id ? (id->quoted ? "\"" + id->name + "\"" : id->name.str()) : id.error().message;
  };
  constexpr DialectType G = DialectType::Generic;
  // The three readers differ in the keywords they admit: parse_identifier takes SELECT as a name,
  // the strict reader refuses it, and the unreserved reader refuses words such as WHERE. That last
  // set depends on the dialect, as JOIN is a name in ClickHouse.
  EXPECT_EQ(identifier("SELECT", G, parse_identifier), "SELECT");
  EXPECT_EQ(identifier("SELECT", G, parse_identifier_strict), "Expected identifier, got Select");
  EXPECT_EQ(identifier("WHERE", G, parse_identifier_unreserved), "Expected identifier, got Where");
  EXPECT_EQ(identifier("JOIN", G, parse_identifier_unreserved), "Expected identifier, got Join");
  EXPECT_EQ(identifier("JOIN", DialectType::ClickHouse, parse_identifier_unreserved), "JOIN");
  EXPECT_EQ(identifier("\"x\"", G, parse_identifier), "\"x\"");
  EXPECT_EQ(identifier("?", G, parse_identifier), "?");
  EXPECT_EQ(identifier("$1", G, parse_identifier), "$1");
  EXPECT_EQ(identifier("", G, parse_identifier), "Expected identifier, got end of input");
  EXPECT_EQ(identifier("my-project-x.d", DialectType::BigQuery, parse_table_name_part), "my-project-x");
  EXPECT_EQ(identifier("my- project.d", DialectType::BigQuery, parse_table_name_part), "my-project");
  // The dash is joined to the name only when a name part follows it. Before a parenthesis the
  // reader stops and returns what it has.
  EXPECT_EQ(identifier("my-(x)", DialectType::BigQuery, parse_table_name_part), "my");

  Parser quoted = parser_for("\"Q\"", G);
  EXPECT_EQ(*parse_name(quoted), "Q");
}

TEST(NameReaders, MySqlNamesThatBeginWithDigits) {
  // The tokenizer splits 1abc into a number and a word when nothing stands between them.
  Parser glued = parser_over_tokens({{TT::Number, "1"}, {TT::Var, "abc"}}, DialectType::MySQL);
  // The helper left abc at offset 2, one past the end of "1". Moving its start to 1 makes the two
  // tokens touch, which is the condition for reading them as one name. The joined span then runs
  // from 0 to 5.
  glued.tokens[1].span.start = glued.tokens[0].span.end;
  auto name = parse_identifier_strict(glued);
  ASSERT_TRUE(name);
  EXPECT_EQ(name->name, "1abc");
  EXPECT_TRUE(name->quoted);
  EXPECT_EQ(name->span->start, 0u);
  EXPECT_EQ(name->span->end, glued.tokens[1].span.end);
  Parser apart = parser_over_tokens({{TT::Number, "1"}, {TT::Var, "abc"}}, DialectType::MySQL);
  EXPECT_EQ(parse_identifier_strict(apart).error().message, "Expected identifier, got Number");
}

TEST(NameReaders, TableReferences) {
  auto table = [](std::string_view sql) {
    Parser p = parser_for(sql);
    auto ref = parse_table_ref(p);
    // The reference is wrapped in a Table node because tree_text renders nodes.
    return ref ? tree_text(*ast::make_node(Kind::Table, std::move(*ref))) : ref.error().message;
  };
  EXPECT_EQ(table("db.schema.t"), "table(catalog=db, name=t, schema=schema)");
  // The empty part between the dots is kept as an empty schema, which differs from "IDENTIFIER"
  // below, where no schema was written and none is shown.
  EXPECT_EQ(table("a..b"), "table(catalog=a, name=b, schema=)");
  EXPECT_EQ(table("IDENTIFIER('t')"), "table(identifier_func=function(['t'], name=IDENTIFIER), name=)");
  EXPECT_EQ(table("IDENTIFIER($v)"), "table(identifier_func=function([var($v)], name=IDENTIFIER), name=)");
  EXPECT_EQ(table("IDENTIFIER(:v)"), "table(identifier_func=function([parameter(name=v, style=Colon)], name=IDENTIFIER), name=)");
  EXPECT_EQ(table("IDENTIFIER"), "table(name=IDENTIFIER)");
  EXPECT_EQ(table("/* lead */ t -- tail\n"), "table(leading_comments=[/* lead */], name=t, trailing_comments=[ tail])");
}

TEST(SpeculativeExpressions, NoMatchAssignmentAndClickHouseTernary) {
  auto speculative = [](std::string_view sql, DialectType d = DialectType::Generic) {
    Parser p = parser_for(sql, d);
    // Three outcomes must stay apart: an error, success with a null pointer when no expression
    // starts here, and a tree.
    auto e = try_parse_ternary_expression(p);
    if (!e) return e.error().message;
    return *e ? tree_text(**e) : std::string("no match");
  };
  EXPECT_EQ(speculative(")"), "no match");
  // Assignment groups to the right, and so does the ternary below: the false branch of c takes in
  // the whole of "b ? d : e".
  EXPECT_EQ(speculative("a := b := c"), "property_e_q(a, property_e_q(b, c))");
  EXPECT_EQ(speculative("c ? a : b ? d : e", DialectType::ClickHouse), "if_func(condition=c, false_value=if_func(condition=b, false_value=e, true_value=d), true_value=a)");
  // Once "?" has been read the parser is committed, so a missing branch is an error and not "no
  // match". A missing ":" part is accepted instead and becomes NULL.
  EXPECT_EQ(speculative("c ? : b", DialectType::ClickHouse), "Expected true expression after ? in ClickHouse ternary");
  EXPECT_EQ(parse_text("c ? a", DialectType::ClickHouse), "if_func(condition=c, false_value=NULL, true_value=a)");
  EXPECT_EQ(parse_text("f APPLY(g) APPLY(h)", DialectType::ClickHouse), "apply(apply(f, g), h)");
}

TEST(FunctionRegistry, CanonicalNamesSpecsAndSets) {
  EXPECT_EQ(canonical_function_name("SUBSTR"), "SUBSTRING");
  EXPECT_EQ(canonical_function_name("LEN"), "LENGTH");
  EXPECT_EQ(canonical_function_name("TRY_CONVERT"), "CONVERT");
  EXPECT_EQ(canonical_function_name("IIF"), "IF");
  EXPECT_EQ(canonical_function_name("FOO"), "FOO");
  // Names are matched as given, without case folding, so callers must pass them in upper case.
  // Unknown names come back unchanged.
  EXPECT_EQ(canonical_function_name("substr"), "substr");
  // This lookup takes canonical names and returns null for an alias, whereas
  // canonical_function_spec resolves the alias first, as EVERY shows below.
  EXPECT_EQ(lookup_canonical_function_spec("SUBSTR"), nullptr);
  const CanonicalFunctionSpec* substring = lookup_canonical_function_spec("SUBSTRING");
  ASSERT_NE(substring, nullptr);
  EXPECT_EQ(substring->kind, TypedParseKind::CustomSyntax);
  EXPECT_EQ(substring->aliases().size(), 1u);
  EXPECT_FALSE(substring->family);
  EXPECT_TRUE(is_niladic_function_name("CURRENT_ROLE"));
  EXPECT_EQ(parser_dispatch_kind("CURRENT_ROLE"), ParserDispatchKind::NoArguments);
  EXPECT_EQ(canonical_function_spec("TRANSLATE")->family, TypedFunctionFamily::Translate);
  EXPECT_EQ(canonical_function_spec("EVERY")->family, TypedFunctionFamily::Aggregate);  // an alias takes its name's family
  EXPECT_EQ(kAggregateFamilyNames[canonical_function_spec("EVERY")->family_row], "BOOL_AND");  // and its row
  // Each family name must lead to a spec whose family_row points back at that same name. This
  // catches a table row that was added or moved without its counterpart.
  for (std::string_view name : kAggregateFamilyNames) {
    const CanonicalFunctionSpec* member = canonical_function_spec(name);
    ASSERT_NE(member, nullptr) << name;
    EXPECT_EQ(member->family, TypedFunctionFamily::Aggregate) << name;
    EXPECT_EQ(kAggregateFamilyNames[member->family_row], name);
  }
  EXPECT_EQ(parser_dispatch_kind("TRANSLATE"), ParserDispatchKind::Translate);
  EXPECT_TRUE(is_aggregate_function_name("KURTOSIS"));
  EXPECT_EQ(parser_dispatch_kind("SKEW"), ParserDispatchKind::SingleArgumentAggregate);
  EXPECT_FALSE(parser_dispatch_kind("SKEWNESS"));
  EXPECT_TRUE(is_hana_function_name("SERIES_GENERATE_DATE"));
  EXPECT_TRUE(is_hana_function_name("SUBSTR_REGEXPR"));
  // A longer name that merely begins with a known one must not match.
  EXPECT_FALSE(is_hana_function_name("SERIES_GENERATE_DATETIME"));
  EXPECT_FALSE(is_hana_function_name("series_generate"));
  EXPECT_FALSE(is_hana_function_name(""));
  EXPECT_TRUE(is_bit_aggregate_name("BITSHIFTRIGHT"));
  EXPECT_FALSE(is_bit_aggregate_name("BIT_SHIFTRIGHT"));
  EXPECT_FALSE(is_bit_aggregate_name("bitor"));
  // PRODUCT is kept out of the general aggregate set, so code that asks only
  // is_aggregate_function_name will not see it.
  EXPECT_TRUE(is_duckdb_extra_aggregate("PRODUCT"));
  EXPECT_FALSE(is_aggregate_function_name("PRODUCT"));
}

}  // namespace
}  // namespace trelvane::parser::testing
