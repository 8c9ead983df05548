"""Window functions, call suffixes and ORDER BY items as Python sees them."""

import pytest


def test_filtered_distinct_count_over_a_partition(m):
    select = m.parse_one("SELECT COUNT(DISTINCT x) FILTER (WHERE y > 0) OVER (PARTITION BY z) FROM t")
    window = select.to_dict()["select"]["expressions"][0]["window_function"]
    count = window["this"]["count"]
    assert count["distinct"] is True and "gt" in count["filter"]
    assert [p["column"]["name"]["name"] for p in window["over"]["partition_by"]] == ["z"]


def test_order_by_items_keep_direction_and_null_placement(m):
    order = m.parse_one("SELECT a FROM t ORDER BY a, b DESC NULLS LAST").to_dict()["select"]["order_by"]
    first, second = order["expressions"]
    assert (first["desc"], first["nulls_first"]) == (False, None)
    assert (second["desc"], second["nulls_first"]) == (True, False)


def test_frame_keeps_its_keywords_as_written(m):
    sql = "SELECT SUM(x) OVER (ORDER BY t rows between 1 preceding and current row) FROM s"
    frame = m.parse_one(sql).to_dict()["select"]["expressions"][0]["window_function"]["over"]["frame"]
    assert (frame["kind_text"], frame["start_side_text"]) == ("rows", "preceding")


def test_frame_words_held_in_another_spelling_are_written_as_keywords(m):
    # A tree from a dict may hold any text there; only the word itself keeps its letter case.
    sql = "SELECT SUM(x) OVER (ORDER BY t rows between unbounded preceding and current row) FROM s"
    tree = m.parse_one(sql).to_dict()
    frame = tree["select"]["expressions"][0]["window_function"]["over"]["frame"]
    frame["kind_text"], frame["start_side_text"] = "rowz", "prmceding"
    [written] = m.generate(tree)
    assert "OVER (ORDER BY t ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW)" in written
    assert m.parse_one(written).sql() == written


@pytest.mark.parametrize(
    "sql, message",
    [
        ("SELECT a ORDER BY a NULLS", "Expected FIRST, LAST or AUTO after NULLS"),
        ("SELECT f(x) OVER (ROWS BETWEEN UNBOUNDED AND CURRENT ROW)", "Expected PRECEDING or FOLLOWING after UNBOUNDED"),
        ("SELECT f(x) OVER (ROWS 1 PRECEDING EXCLUDE x)", "Expected CURRENT ROW, GROUP, TIES, or NO OTHERS after EXCLUDE"),
    ],
)
def test_errors_name_what_was_expected(m, sql, message):
    with pytest.raises(m.ParseError, match=message):
        m.parse_one(sql)


def test_oracle_keep_and_sql_output(m):
    tree = m.parse_one("SELECT MAX(x) KEEP (DENSE_RANK LAST ORDER BY d) FROM t", dialect="oracle")
    keep = tree.to_dict()["select"]["expressions"][0]["window_function"]["keep"]
    assert keep["first"] is False
    assert "KEEP (DENSE_RANK LAST ORDER BY d)" in tree.sql(dialect="oracle")
