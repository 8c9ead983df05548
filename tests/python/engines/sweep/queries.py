"""Whole queries of one source engine: a shape of forms.SHAPES filled with expressions of the
engine's grammar. Every order that decides which rows are output, or their order, ends in the
unique id (or sorts output columns whose ties the comparison takes in any order); windows
whose value depends on the order of ties order by id too."""

import random

from engines.sweep import forms
from engines.sweep.grammar import COLUMNS, EMPTY, Calls, Expr, Grammar, Retry, clause, has_column, items, spelled

# How often each kind is an output: numbers, texts and dates most.
_OUTPUT_KINDS = {"int": 3, "num": 2, "dbl": 2, "text": 4, "date": 2, "ts": 1.5, "bool": 1, "json": 0.5}
_KEY_KINDS = ("int", "num", "dbl", "text", "date", "ts", "bool")
SHAPE_WEIGHTS = {"rows": 4, "ordered rows": 2, "two sort keys": 0.7, "groups": 2.5, "aggregates": 1.2, "windows": 2.5,
                 "rollup": 0.6, "set operation": 1, "set operation of t": 0.5, "subquery filter": 1, "distinct": 0.6,
                 "common table": 0.5}
_DISTINCT_CALLS = {row[0] for row in forms.AGGREGATES if "DISTINCT" in row[0].upper()}
_WINDOW_CALLS = {row[0] for row in forms.WINDOWS}


def _kind(rng, grammar, kinds=_OUTPUT_KINDS):
    available = [kind for kind in kinds if kind in grammar.available]
    return rng.choices(available, weights=[kinds[kind] if isinstance(kinds, dict) else 1 for kind in available])[0]


def _aliased(expr, alias):
    return Expr("as", expr.kind, "{0} AS " + alias, (expr,))


def _maybe(rng, chance, make):
    return make() if rng.random() < chance else EMPTY


class Queries:
    """The queries of `engine` to be moved to `target`, drawn with `rng`."""

    def __init__(self, engine, target):
        self.engine = engine
        every_form = forms.SCALARS + forms.AGGREGATE_ORDERS + forms.WINDOW_SPECS + forms.CLAUSES
        leaves = forms.leaves(engine, target)
        self.rows = Grammar(spelled(every_form + forms.SUBQUERIES[-2:], engine), leaves)
        self.keys = Grammar(spelled(every_form, engine), leaves, leaf_chance=0.6)
        self.u_rows = Grammar(spelled(every_form, engine), forms.U_LEAVES)
        self.aggregates = Calls(self.rows, spelled(forms.AGGREGATES, engine))
        self.windows = Calls(self.rows, spelled(forms.WINDOWS, engine))
        self.subqueries = spelled(forms.SUBQUERIES[:-2], engine)
        self.shapes = {name: spellings[engine] for name, spellings in forms.SHAPES.items() if spellings.get(engine)}

    def query(self, rng):
        """A query: an Expr of kind "query" whose form is its shape's name."""
        while True:
            names = list(self.shapes)
            name = rng.choices(names, weights=[SHAPE_WEIGHTS[n] for n in names])[0]
            try:
                parts = getattr(self, "_" + name.replace(" ", "_"))(rng)
            except Retry:
                continue
            return Expr(name, "query", self.shapes[name], tuple(parts))

    # --- parts shared by the shapes -------------------------------------------------------------

    def _where(self, rng, chance=0.35):
        return _maybe(rng, chance, lambda: clause(" WHERE {0}", self.rows.expr(rng, "bool", 2)))

    def _limit(self, rng, chance=0.25):
        return _maybe(rng, chance, lambda: clause("{0}", self.rows.expr(rng, "limit", 1)))

    def _direction(self, rng):
        return self.rows.expr(rng, "direction", 1)

    def _outputs(self, rng, make, prefix, most=3):
        count = rng.choice(range(1, most + 1))
        return items(_aliased(self._output(rng, make), f"{prefix}{i + 1}") for i in range(count))

    def _output(self, rng, make):
        """An output that is not a bare literal, which tells nothing, where three draws find one."""
        for _ in range(3):
            output = make(rng, _kind(rng, self.rows))
            if output.parts or output.template in COLUMNS:
                break
        return output

    def _key(self, rng):
        return self.keys.keyed(rng, _kind(rng, self.keys, _KEY_KINDS), 1)

    # --- the shapes -----------------------------------------------------------------------------

    def _rows(self, rng):
        outputs = self._outputs(rng, lambda r, kind: self.rows.expr(r, kind, r.choice((1, 2, 2, 3))), "c")
        return outputs, self._where(rng), self._limit(rng, 0.15)

    def _ordered_rows(self, rng):
        key = self.rows.keyed(rng, _kind(rng, self.rows, _KEY_KINDS), 2)
        return key, self._where(rng, 0.2), self._direction(rng), self._limit(rng, 0.5)

    def _two_sort_keys(self, rng):
        return self._key(rng), self._key(rng), self._direction(rng), self._direction(rng), self._limit(rng, 0.5)

    def _groups(self, rng):
        outputs = self._outputs(rng, lambda r, kind: self.aggregates.expr(r, kind, 1), "a", 2)
        having = _maybe(rng, 0.2, lambda: clause(" HAVING {0}", self.aggregates.expr(rng, "bool", 1)))
        key = self._key(rng)
        if self.engine == "mysql" and _DISTINCT_CALLS & set(outputs.forms()):
            # MariaDB loses the NULL group of an expression key (not of a column) when a
            # DISTINCT aggregate is ordered by it descending; MySQL 8 keeps it.
            key = self.keys.column(rng, _kind(rng, self.keys, _KEY_KINDS))
        return key, outputs, self._where(rng, 0.2), having, self._direction(rng), self._limit(rng, 0.15)

    def _aggregates(self, rng):
        return self._outputs(rng, lambda r, kind: self.aggregates.expr(r, kind, 1), "a"), self._where(rng)

    def _windows(self, rng):
        outputs = self._outputs(rng, lambda r, kind: self.windows.expr(r, kind, 1), "w", 2)
        if self.engine == "mysql" and sum(form in _WINDOW_CALLS for form in outputs.forms()) > 2:
            # MariaDB computes a ROWS frame over the wrong rows when a query has three windows,
            # one over the whole table (OVER ()); MySQL 8 does not.
            raise Retry("three windows")
        return outputs, self._where(rng, 0.2)

    def _rollup(self, rng):
        outputs = self._outputs(rng, lambda r, kind: self.aggregates.expr(r, kind, 1), "a", 2)
        if self.engine == "mysql":
            # MariaDB's WITH ROLLUP over an expression puts one group's aggregates on another's
            # key; over a column it rolls up as MySQL 8 does.
            return self.keys.column(rng, _kind(rng, self.keys, _KEY_KINDS)), outputs
        return self._key(rng), outputs, self._direction(rng)

    def _set_operation(self, rng):
        kind = rng.choice(("int", "text"))
        operation = self.rows.expr(rng, "set operation", 1)
        return (self.rows.expr(rng, kind, 2), self._where(rng, 0.3), operation, self.u_rows.expr(rng, kind, 2),
                _maybe(rng, 0.3, lambda: clause(" WHERE {0}", self.u_rows.expr(rng, "bool", 1))),
                self._direction(rng), self._limit(rng, 0.3))

    def _set_operation_of_t(self, rng):
        value = self.rows.expr(rng, _kind(rng, self.rows, _KEY_KINDS), 2)
        return (value, self.rows.expr(rng, "bool", 2), self.rows.expr(rng, "set operation", 1),
                self.rows.expr(rng, "bool", 2), self._direction(rng), self._limit(rng, 0.3))

    def _subquery_filter(self, rng):
        form = rng.choice(self.subqueries)
        test = self.rows.filled(rng, form, "bool", 2)
        if rng.random() < 0.3:
            test = Expr("AND", "bool", "({0} AND {1})", (test, self.rows.expr(rng, "bool", 1)))
        return self.rows.expr(rng, _kind(rng, self.rows), 2), test

    def _distinct(self, rng):
        value = self.rows.keyed(rng, _kind(rng, self.rows, _KEY_KINDS), 2)
        if not has_column(value):
            # One row, which tells little (and MariaDB applies no OFFSET to it).
            raise Retry("distinct of constants")
        return value, self._where(rng, 0.2), self._direction(rng), self._limit(rng, 0.3)

    def _common_table(self, rng):
        value = self.rows.expr(rng, _kind(rng, self.rows, _KEY_KINDS), 2)
        return value, self._where(rng, 0.3), self._direction(rng), self._limit(rng, 0.4)


def drawer(source, target, seed):
    """A function giving the next query of the pair's sequence for the seed: the same
    sequence on every run."""
    rng = random.Random(f"{source}:{target}:{seed}")
    queries = Queries(source, target)
    return lambda: queries.query(rng)
