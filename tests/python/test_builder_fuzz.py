"""Random builder chains and edits (a seeded generator): every value and name slot takes a hostile
input or a harmless one. Whatever the chain, the hostile build raises, or its SQL reads back in the
dialect with the statement count and the node kinds of the harmless build, and building it again
gives the same SQL."""
import random

import pytest

import _trelvane_sql as m
from builder_readback import MARK_NAME, normal
from test_builder_hostile import KEYWORDS, NAMES, NUMBER_VALUES, TEXT_VALUES, value_mark

DIALECTS = m.dialects()
CASES_PER_SEED = 150
# "*" names the star where a column is named, by design (the tables test it apart).
NAME_POOL = [n for n in NAMES if n != "*"] + KEYWORDS
REFUSALS = (m.TrelvaneError, ValueError, TypeError, UnicodeError, RuntimeError, OverflowError)


class Slots:
    """Hands out inputs for one chain: hostile ones drawn at random, or the marks of the same kinds
    in their places (the draws are the same either way, so both builds take the same shape)."""

    def __init__(self, rng, hostile):
        self.rng, self.hostile, self.drawn = rng, hostile, []

    def name(self):
        value = self.rng.choice(NAME_POOL)
        self.drawn.append(value)
        return value if self.hostile else MARK_NAME

    def value(self):
        value = self.rng.choice(TEXT_VALUES + [v for v in NUMBER_VALUES if isinstance(v, int)])
        self.drawn.append(value)
        return value if self.hostile else value_mark(value)


def condition(s):
    kinds = [lambda: m.col(s.name()).eq(s.value()), lambda: m.col(s.name()).like(s.value()),
             lambda: m.col(s.name()).isin(s.value(), 42), lambda: m.col(s.name()).between(s.value(), 42),
             lambda: m.not_(m.col(s.name()).is_null())]
    return s.rng.choice(kinds)()


STEPS = [
    lambda q, s: q.where(condition(s)),
    lambda q, s: q.where(condition(s), append=False),
    lambda q, s: q.select(m.col(s.name()).as_(s.name())),
    lambda q, s: q.select(m.func("coalesce", m.col(s.name()), m.lit(s.value()))),
    lambda q, s: q.order_by(m.col(s.name()).desc()),
    lambda q, s: q.group_by(m.col(s.name())).having(condition(s)),
    lambda q, s: q.join(m.table_(s.name()), on=m.col(s.name()).eq(m.col("t.id"))),
    lambda q, s: q.limit(42).offset(42),
    lambda q, s: q.distinct(),
    lambda q, s: m.select(m.col(s.name())).from_(q.subquery(s.name())),
    lambda q, s: q.union(m.select(m.lit(s.value()).as_("a")).from_(m.table_(s.name()))),
]
ROOTS = [
    lambda s: m.select(m.col(s.name()), m.lit(s.value()).as_("a")).from_(m.table_(s.name())),
    lambda s: m.update(s.name(), {s.name(): s.value()}, where=condition(s)),
    lambda s: m.delete(s.name(), where=condition(s)),
    lambda s: m.insert(m.select(m.lit(s.value())), s.name(), columns=[s.name()]),
]
EDITS = [
    lambda q, s: m.rename_tables(q, {MARK_NAME: s.name()}),
    lambda q, s: m.set_limit(q, 42),
    lambda q, s: m.set_order_by(q, [m.col(s.name())]),
]


def plan(rng):
    """The choices of one chain: a root, the steps after it (queries only) and maybe an edit."""
    root = rng.randrange(len(ROOTS))
    steps = [rng.randrange(len(STEPS)) for _ in range(rng.randrange(4))] if root == 0 else []
    edit = rng.randrange(len(EDITS) + 2)
    return root, steps, edit, rng.randrange(1 << 30)


def build(choices, hostile):
    root, steps, edit, seed = choices
    slots = Slots(random.Random(seed), hostile)
    query = ROOTS[root](slots)
    for step in steps:
        query = STEPS[step](query, slots)
    if edit < len(EDITS):
        query = EDITS[edit](query, slots)
    return query, slots.drawn


def shape(text, dialect):
    statements = m.parse(text, dialect=dialect)
    return len(statements), [[node.key for node in tree.walk()] for tree in statements]


@pytest.mark.parametrize("seed", range(12))
def test_random_chains_keep_their_structure(seed):
    rng = random.Random(seed)
    changed, checked = [], 0
    for _ in range(CASES_PER_SEED):
        choices, dialect = plan(rng), rng.choice(DIALECTS)
        try:
            reference = build(choices, False)[0].sql(dialect=dialect)
            expected = shape(reference, dialect)
        except REFUSALS:
            continue  # the chain itself does not read back in this dialect, whatever its inputs
        try:
            built, drawn = build(choices, True)
            text = built.sql(dialect=dialect)
        except REFUSALS:
            continue
        assert build(choices, True)[0].sql(dialect=dialect) == text, (dialect, drawn)
        checked += 1
        try:
            got = shape(text, dialect)
        except m.TrelvaneError:
            got = None
        if got != expected:
            changed.append((dialect, drawn, text))
    assert checked > CASES_PER_SEED // 3
    assert changed == []


def test_the_leaf_normaliser_sees_a_value_moved():
    """The comparison the tables rest on: a value that became SQL shows as another tree."""
    moved = m.parse_one("SELECT a FROM t WHERE b = 'x' OR 1 = 1").to_dict()
    kept = m.parse_one("SELECT a FROM t WHERE b = 'x'").to_dict()
    assert normal(moved, "x", "<>") != normal(kept, "x", "<>")
