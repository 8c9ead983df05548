"""tokenize(): token dicts, spans, comments, per-dialect rules and tokenizer errors."""

import pytest


def span(start, end, line, column):
    return {"start": start, "end": end, "line": line, "column": column}


def token(token_type, text, sp, comments=(), trailing=()):
    return {
        "token_type": token_type,
        "text": text,
        "span": sp,
        "comments": list(comments),
        "trailing_comments": list(trailing),
    }


def kinds_and_texts(m, sql, dialect="generic"):
    return [(t["token_type"], t["text"]) for t in m.tokenize(sql, dialect)]


class TestTokenDicts:
    def test_select_one(self, m):
        tokens = m.tokenize("SELECT 1")
        assert tokens == [
            token("SELECT", "SELECT", span(0, 6, 1, 7)),
            token("NUMBER", "1", span(7, 8, 1, 9)),
        ]

    def test_key_order_and_fresh_objects(self, m):
        a, b = m.tokenize("a b")
        assert list(a) == ["token_type", "text", "span", "comments", "trailing_comments"]
        assert list(a["span"]) == ["start", "end", "line", "column"]
        assert a["comments"] is not b["comments"] and a["span"] is not b["span"]
        assert all(type(v) is int for v in a["span"].values())

    @pytest.mark.parametrize("sql", ["", "   \n\t", "-- only a comment", "/* block */"])
    def test_no_tokens(self, m, sql):
        assert m.tokenize(sql) == []

    def test_unterminated_block_comment_is_an_error_at_its_opener(self, m):
        with pytest.raises(m.ParseError, match=r"line 1, column 17: Unterminated block comment"):
            m.tokenize("SELECT a FROM t /* WHERE x")

    def test_multiline_spans_report_the_end_line(self, m):
        tokens = m.tokenize("SELECT\n  'a\nb' x")
        assert tokens[1] == token("STRING", "a\nb", span(9, 14, 3, 3))
        assert tokens[2]["span"] == span(15, 16, 3, 5)

    def test_keywords_keep_their_case(self, m):
        assert kinds_and_texts(m, "select From") == [("SELECT", "select"), ("FROM", "From")]


class TestComments:
    def test_trailing_comment_on_the_same_line(self, m):
        tokens = m.tokenize("SELECT 1 -- c")
        assert tokens[1]["trailing_comments"] == [" c"]
        assert tokens[1]["comments"] == []

    def test_comment_on_its_own_line_goes_to_the_next_token(self, m):
        tokens = m.tokenize("SELECT 1\n-- c\nFROM t")
        assert tokens[1]["trailing_comments"] == []
        assert tokens[2]["comments"] == [" c"]
        assert tokens[2]["trailing_comments"] == []

    def test_one_token_with_leading_and_trailing_comments(self, m):
        tokens = m.tokenize("SELECT a\n/* x */ b /* y */\n, c")
        assert (tokens[2]["comments"], tokens[2]["trailing_comments"]) == (["/* x */"], ["/* y */"])
        assert all(t["comments"] == [] == t["trailing_comments"] for t in tokens if t["text"] != "b")

    def test_leading_comments_go_to_the_first_token(self, m):
        tokens = m.tokenize("-- a\n/* b */ SELECT 1")
        assert tokens[0]["comments"] == [" a", "/* b */"]

    def test_comments_left_at_the_end_trail_the_last_token(self, m):
        tokens = m.tokenize("SELECT 1\n-- x\n-- y")
        assert tokens[-1]["trailing_comments"] == [" x", " y"]

    def test_non_ascii_comment_text_is_unchanged(self, m):
        tokens = m.tokenize("SELECT 1 -- naïve ☃")
        assert tokens[1]["trailing_comments"] == [" naïve ☃"]

    def test_hash_comments_attach_across_lines(self, m):
        tokens = m.tokenize("SELECT 1\n# c", "bigquery")
        assert [t["text"] for t in tokens] == ["SELECT", "1"]
        assert tokens[1]["trailing_comments"] == ["c"]

    def test_nested_block_comments_follow_the_dialect(self, m):
        nested = m.tokenize("SELECT 1 /* a /* b */ c */")
        assert len(nested) == 2
        assert nested[1]["trailing_comments"] == ["/* a /* b */ c */"]
        flat = kinds_and_texts(m, "SELECT 1 /* a /* b */ c */", "trino")
        assert flat[2:] == [("VAR", "c"), ("STAR", "*"), ("SLASH", "/")]


class TestDialects:
    @pytest.mark.parametrize(
        "dialect, sql, expected",
        [
            ("generic", '"a"', [("QUOTED_IDENTIFIER", "a")]),
            ("mysql", '"a"', [("STRING", "a")]),
            ("tsql", "[a b]", [("QUOTED_IDENTIFIER", "a b")]),
            ("hive", "10L", [("NUMBER", "10::BIGINT")]),
            ("teradata", "SEL 1 MOD 2", [("SELECT", "SEL"), ("NUMBER", "1"), ("MOD", "MOD"), ("NUMBER", "2")]),
            ("duckdb", "a // b", [("VAR", "a"), ("DIV", "//"), ("VAR", "b")]),
            ("trino", "QUALIFY", [("VAR", "QUALIFY")]),
        ],
    )
    def test_dialect_rows(self, m, dialect, sql, expected):
        assert kinds_and_texts(m, sql, dialect) == expected

    @pytest.mark.parametrize(
        "dialect, kind", [("bigquery", "HEX_NUMBER"), ("clickhouse", "HEX_NUMBER"), ("mysql", "HEX_STRING")]
    )
    def test_hex_literals(self, m, dialect, kind):
        assert m.tokenize("0x1F", dialect)[0]["token_type"] == kind

    def test_snowflake_double_slash_comment(self, m):
        tokens = m.tokenize("SELECT 1 // c", "snowflake")
        assert len(tokens) == 2 and tokens[1]["trailing_comments"] == [" c"]

    def test_non_ascii_text_counts_characters(self, m):
        tokens = m.tokenize("SELECT 'é', x")
        assert tokens[1] == token("STRING", "é", span(7, 10, 1, 11))
        assert tokens[3]["span"] == span(12, 13, 1, 14)

    def test_dialect_names_resolve_in_any_case(self, m):
        assert m.tokenize('"a"', "MySQL") == m.tokenize('"a"', dialect="mysql")
        assert m.tokenize("[a]", "SqlServer")[0]["token_type"] == "QUOTED_IDENTIFIER"
        assert m.tokenize("a", "") == m.tokenize("a")

    @pytest.mark.parametrize("name", ["pgsql", " mysql", "mysql ", "postgresql\x00"])
    def test_unknown_dialect(self, m, name):
        with pytest.raises(ValueError) as info:
            m.tokenize("SELECT 1", name)
        assert str(info.value) == f"Unknown dialect: {name}"


class TestErrors:
    @pytest.mark.parametrize(
        "sql, message",
        [
            ("SELECT 'abc", "Tokenization error at line 1, column 12: Unterminated string"),
            ("SELECT\n\\", "Tokenization error at line 2, column 2: Unexpected character: '\\'"),
            ('SELECT "ab', "Tokenization error at line 1, column 11: Unterminated identifier"),
            ("SELECT 1\x00", "Tokenization error at line 1, column 10: Unexpected character: '\x00'"),
        ],
    )
    def test_positioned_parse_errors(self, m, sql, message):
        with pytest.raises(m.ParseError) as info:
            m.tokenize(sql)
        assert str(info.value) == message
        assert info.value.args == (message,)

    def test_lone_surrogate_raises_the_encoding_error(self, m):
        with pytest.raises(UnicodeEncodeError):
            m.tokenize("SELECT '\ud800'")


class TestLargeInput:
    MIB16 = 16 * 1024 * 1024

    def test_one_huge_word(self, m):
        (only,) = m.tokenize("a" * self.MIB16)
        assert only["token_type"] == "VAR" and len(only["text"]) == self.MIB16
        assert only["span"] == span(0, self.MIB16, 1, self.MIB16 + 1)

    def test_huge_blank_and_unterminated_string(self, m):
        assert m.tokenize(" " * self.MIB16) == []
        with pytest.raises(m.ParseError, match="Unterminated string"):
            m.tokenize("'" + "x" * self.MIB16)

    def test_many_tokens(self, m):
        tokens = m.tokenize("(" * 100000)
        assert len(tokens) == 100000
        assert tokens[-1] == token("L_PAREN", "(", span(99999, 100000, 1, 100001))


def test_concurrent_calls_agree(m):
    from concurrent.futures import ThreadPoolExecutor

    sql = "SELECT a, 'é' FROM t -- c\n" * 2000
    expected = m.tokenize(sql)
    with ThreadPoolExecutor(max_workers=4) as pool:
        results = list(pool.map(lambda _: m.tokenize(sql), range(8)))
    assert all(r == expected for r in results)


def test_collector_state_is_left_as_found(m):
    import gc

    assert gc.isenabled()
    m.tokenize("SELECT 1")
    assert gc.isenabled()
    with pytest.raises(m.ParseError):
        m.tokenize("SELECT 'x")
    gc.disable()
    try:
        m.tokenize("SELECT 1")
        assert not gc.isenabled()
    finally:
        gc.enable()
