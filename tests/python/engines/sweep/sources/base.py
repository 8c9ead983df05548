"""The records a source's reference file is written in, and the drawing of its queries: one tree
drawn from the file's forms, rendered twice, as the source's text (moved by transpile into the
engines that run here) and as the reference's text (what the source's documentation says the
query gives, written for PostgreSQL or DuckDB).

A file `sources/<source>.py` defines SOURCE, REFERENCE, LEAVES, FORMS and SHAPES:

- LEAVES: kind to (source text, reference text) pairs; a pair whose texts are one of the sweep's
  columns (grammar.COLUMNS) is a column.
- Form(name, kind, args, source, reference): `kind` the kind it gives (a kind, a tuple of kinds or
  a kind set's name of grammar.KIND_SETS, then "same" in `args` is the kind drawn); `args` kinds,
  kind sets, "same", "K" (one kind drawn from the kind set `pick` for every "K" of the call, so
  that `{0} = {1}` compares alike kinds), or Lit of (source, reference) pairs; an argument named "... key" (grammar's
  "key", "text key", "number key", "value key") is an expression over columns. `scope` is "row"
  (a scalar), "aggregate" (drawn only in {aggregates} and {having}) or "window" (only in
  {windows}). Templates bracket their operators ("({0} + {1})"): parts are put in as written.
  `engine` is the engine (or engines, a tuple) whose reference text it is, REFERENCE
  where left out; a query keeps to the forms of one engine.
- Shape(name, source, reference): a query around the drawn parts. Placeholders: {select} (row
  expressions aliased c0, c1 ...), {aggregates} (expressions over aggregates, a0 ...), {windows}
  (over window functions, w0 ...), {where} (a truth value over rows), {having} (a truth value over
  aggregates), {key} (a sort or group key over columns; every {key} of a shape is the same tree),
  of the kinds KEYS (a module's own, else KEY_KINDS below; outputs of the kinds OUTPUTS, a dict of
  weights, else OUTPUT_KINDS),
  and {<kind>} for an expression of that kind ({int}, {text} ...; each its own draw). A shape with
  `data_change` runs on a fresh copy `<setup>_copy` of the table `setup` ("t"), made per query.
"""

import re
from dataclasses import dataclass, field, replace

from engines.sweep.grammar import COLUMNS, KIND_SETS as ENGINE_KIND_SETS, NUMBER_KINDS, SCALAR_KINDS, Retry

# grammar's kind sets, and those of sources whose texts sort by a collation a server sets.
KIND_SETS = {**ENGINE_KIND_SETS, "ordered": (*NUMBER_KINDS, "date", "ts"), "order key": (*NUMBER_KINDS, "date", "ts")}

SIDES = ("source", "reference")
ENGINES = ("postgres", "duckdb")

# The median of exact numbers, interpolated exactly, as a PostgreSQL reference (whose
# PERCENTILE_CONT takes doubles): the mean of the middle value from either end.
EXACT_MEDIAN = ("((PERCENTILE_DISC(0.5) WITHIN GROUP (ORDER BY {0}) + "
                "PERCENTILE_DISC(0.5) WITHIN GROUP (ORDER BY {0} DESC)) / 2)")


def _pair(choice):
    return (choice, choice) if isinstance(choice, str) else tuple(choice)


@dataclass(frozen=True)
class Lit:
    """An argument that is one of a few literals: (source text, reference text) pairs (a bare text
    is the same on both sides)."""

    choices: tuple

    def __init__(self, *choices):
        object.__setattr__(self, "choices", tuple(_pair(choice) for choice in choices))


@dataclass(frozen=True)
class Form:
    name: str
    kind: object
    args: tuple
    source: str
    reference: str
    engine: object = None
    why: str = ""
    weight: float = 1.0
    scope: str = "row"
    pick: str = ""

    def kinds(self):
        if isinstance(self.kind, tuple):
            return self.kind
        return KIND_SETS.get(self.kind, (self.kind,))

    def engines(self, default):
        engine = self.engine or default
        return (engine,) if isinstance(engine, str) else tuple(engine)


@dataclass(frozen=True)
class Shape:
    name: str
    source: str
    reference: str
    setup: str | None = None
    data_change: bool = False
    engine: object = None
    why: str = ""
    weight: float = 1.0

    def engines(self, default):
        engine = self.engine or default
        return (engine,) if isinstance(engine, str) else tuple(engine)


@dataclass
class Node:
    """A drawn form: `templates` (source, reference) with {0}, {1} ... standing for `parts`. A
    leaf's templates are its texts. A query's templates hold named places ({select} ...) whose
    parts are `named`. `optional` parts may be left out when shrinking; a list joins its parts."""

    form: str
    kind: str
    templates: tuple
    parts: tuple = ()
    optional: bool = False
    joiner: str | None = None
    named: dict = field(default_factory=dict)

    def text(self, side="source"):
        index = SIDES.index(side)
        if self.joiner is not None:
            return self.joiner.join(part.text(side) for part in self.parts)
        template = self.templates[index]
        if self.named:
            return template.format(**{name: part.text(side) for name, part in self.named.items()})
        return template.format(*(part.text(side) for part in self.parts)) if self.parts else template

    def forms(self):
        """The names of the forms in the tree that are not leaves, outermost first."""
        if self.parts and self.joiner is None:
            yield self.form
        for part in (*self.parts, *self.named.values()):
            yield from part.forms()

    def is_column(self):
        return not self.parts and not self.named and self.templates[0] in COLUMNS

    def has_column(self):
        return self.is_column() or any(part.has_column() for part in (*self.parts, *self.named.values()))


def leaf(kind, pair, form="leaf"):
    return Node(form, kind, _pair(pair))


def listed(parts, joiner=", "):
    return Node("list", "list", ("", ""), tuple(parts), joiner=joiner)


_COLUMN_WORD = re.compile(r"(?<![\w'.])(" + "|".join(sorted(COLUMNS)) + r")\b(?!')")
EMPTY = Node("clause", "clause", ("", ""))
KEY_ARGS = ("key", "text key", "number key", "value key", "order key")


class Grammar:
    """The forms of one source for one reference engine, drawn as two-sided trees."""

    def __init__(self, module, engine, leaf_chance=0.35):
        self.engine = engine
        default = module.REFERENCE
        self.leaves = {kind: [_pair(p) for p in pairs] for kind, pairs in module.LEAVES.items() if pairs}
        usable = [form for form in module.FORMS if engine in form.engines(default)]
        self.leaf_chance = leaf_chance
        self.by_scope = {}
        for form in usable:
            if not all(self._takes(arg) for arg in form.args):
                continue
            for kind in form.kinds():
                # A kind without leaves is not drawn (its forms could nest without end), but truth
                # values, which comparisons make of other kinds.
                if kind in self.leaves or kind == "bool":
                    self.by_scope.setdefault(form.scope, {}).setdefault(kind, []).append(form)
        self.shapes = [shape for shape in module.SHAPES if engine in shape.engines(default)]
        self.outputs = getattr(module, "OUTPUTS", OUTPUT_KINDS)
        self.keys = getattr(module, "KEYS", KEY_KINDS)

    def _takes(self, arg):
        if isinstance(arg, Lit) or arg in ("same", "K"):
            return True
        return any(kind in self.leaves for kind in KIND_SETS.get(arg, (arg,)))

    def _other_kind(self, arg, kind):
        if isinstance(arg, Lit):
            return True
        if arg == "K":
            return True
        return arg != "same" and kind not in KIND_SETS.get(arg, (arg,))

    def size(self):
        return sum(len(forms) for kinds in self.by_scope.values() for forms in kinds.values())

    def kinds(self, wanted):
        return [kind for kind in KIND_SETS.get(wanted, (wanted,))
                if kind in self.leaves or kind in self.by_scope.get("row", {})]

    def columns(self, kind):
        return [pair for pair in self.leaves.get(kind, ()) if pair[0] in COLUMNS]

    def leaf(self, rng, kind):
        """A column of the kind more often than not, else any of its leaves."""
        columns = self.columns(kind)
        pairs = columns if columns and rng.random() < 0.5 else self.leaves.get(kind)
        if not pairs:
            raise Retry(f"no leaf of {kind}")
        return leaf(kind, rng.choice(pairs))

    def column(self, rng, kind):
        pairs = self.columns(kind) or self.leaves.get(kind)
        if not pairs:
            raise Retry(f"no leaf of {kind}")
        return leaf(kind, rng.choice(pairs))

    def literal(self, rng, kind):
        """A leaf of no column (a truth value's leaf may test one: `i > 0`)."""
        pairs = [pair for pair in self.leaves.get(kind, ()) if not _COLUMN_WORD.search(pair[0])]
        return leaf(kind, rng.choice(pairs)) if pairs else None

    def keyed(self, rng, kind, depth):
        """An expression holding a column (a key of constants is a position in some engines'
        ORDER BY): a bare column after three draws without one."""
        for _ in range(3):
            found = self.expr(rng, kind, depth, self.column)
            if found.has_column():
                return found
        return self.column(rng, kind)

    def expr(self, rng, kind, depth, bottom=None, scope="row"):
        bottom = bottom or self.leaf
        forms = self.by_scope.get(scope, {}).get(kind, ())
        if bottom not in (self.leaf, self.column):
            # Over aggregates, a form of no arguments (EXISTS ... i) or a literal choice naming a
            # column reads an ungrouped column.
            forms = [form for form in forms if form.args and not any(
                isinstance(arg, Lit) and any(_COLUMN_WORD.search(c[0]) for c in arg.choices) for arg in form.args)]
        if kind in self.leaves and (depth <= 0 or not forms or rng.random() < self.leaf_chance):
            return bottom(rng, kind)
        if kind not in self.leaves and depth <= 0:
            # No leaf to end on: a form whose arguments are of other kinds.
            forms = [form for form in forms if all(self._other_kind(arg, kind) for arg in form.args)]
        if not forms:
            raise Retry(f"nothing gives {kind}")
        form = rng.choices(forms, weights=[f.weight for f in forms])[0]
        return self.filled(rng, form, kind, depth, bottom)

    def filled(self, rng, form, kind, depth, bottom=None, inner=None):
        inner = inner or (lambda r, k, d, b: self.expr(r, k, d, b))
        parts = []
        picked = None
        if "K" in form.args:
            picks = self.kinds(form.pick or "comparable")
            if not picks:
                raise Retry(f"no kind for {form.name}")
            picked = rng.choice(picks)
        for arg in form.args:
            if isinstance(arg, Lit):
                parts.append(leaf("literal", rng.choice(arg.choices), "literal"))
                continue
            choices = self.kinds(kind if arg == "same" else picked if arg == "K" else arg)
            if not choices:
                raise Retry(f"no {arg} for {form.name}")
            chosen = rng.choice(choices)
            if arg in KEY_ARGS:
                parts.append(self.keyed(rng, chosen, depth - 1))
            else:
                parts.append(inner(rng, chosen, depth - 1, bottom))
        return Node(form.name, kind, (form.source, form.reference), tuple(parts))

    def call(self, rng, scope, kind, depth=2):
        """An aggregate or window call giving the kind, its arguments expressions of rows."""
        forms = self.by_scope.get(scope, {}).get(kind)
        if not forms:
            raise Retry(f"no {scope} gives {kind}")
        form = rng.choices(forms, weights=[f.weight for f in forms])[0]
        return self.filled(rng, form, kind, depth + 1, inner=lambda r, k, d, b: self.expr(r, k, min(d, depth)))

    def over_calls(self, rng, scope, kind, depth=1):
        """An expression over aggregate or window calls: half the time a call itself; its leaves
        calls or, now and then, literals."""
        calls = self.by_scope.get(scope, {})
        if kind in calls and rng.random() < 0.5:
            return self.call(rng, scope, kind)

        def bottom(r, k):
            literal = self.literal(r, k)
            if k not in calls or (literal is not None and r.random() < 0.15):
                if literal is None:
                    raise Retry(f"no {scope} gives {k}")
                return literal
            return self.call(r, scope, k)

        return self.expr(rng, kind, depth, bottom)


# How often each kind is an output.
OUTPUT_KINDS = {"int": 3, "num": 2, "dbl": 1.5, "text": 4, "date": 2, "ts": 1.5, "bool": 1, "json": 0.5}
KEY_KINDS = ("int", "num", "dbl", "text", "date", "ts")


def _kind(rng, grammar, kinds, scope="row"):
    made = grammar.by_scope.get(scope, {})
    available = [k for k in kinds if (k in made) or (scope == "row" and k in grammar.leaves)]
    if not available:
        raise Retry(f"no output kind for {scope}")
    weights = [kinds[k] if isinstance(kinds, dict) else 1 for k in available]
    return rng.choices(available, weights=weights)[0]


def _aliased(node, alias):
    return Node("as", node.kind, (f"{{0}} AS {alias}", f"{{0}} AS {alias}"), (node,))


def _outputs(rng, make, prefix, most=3):
    count = rng.choice(range(1, most + 1))
    return listed(_aliased(make(), f"{prefix}{i}") for i in range(count))


def _output(rng, grammar, make, scope):
    """An output that is not a bare literal where three draws find one."""
    for _ in range(3):
        found = make(_kind(rng, grammar, grammar.outputs, scope))
        if found.parts or found.is_column():
            return found
    return found


def _place(rng, grammar, name):
    """The part of a shape's named place."""
    if name == "select":
        return _outputs(rng, lambda: _output(rng, grammar, lambda k: grammar.expr(rng, k, rng.choice((1, 2, 2, 3))),
                                             "row"), "c")
    if name == "aggregates":
        return _outputs(rng, lambda: _output(rng, grammar, lambda k: grammar.over_calls(rng, "aggregate", k),
                                             "aggregate"), "a", 2)
    if name == "windows":
        return _outputs(rng, lambda: _output(rng, grammar, lambda k: grammar.over_calls(rng, "window", k),
                                             "window"), "w", 2)
    if name == "where":
        return grammar.expr(rng, "bool", 2)
    if name == "having":
        return grammar.over_calls(rng, "aggregate", "bool")
    if name == "key":
        return grammar.keyed(rng, _kind(rng, grammar, grammar.keys), 1)
    if name in SCALAR_KINDS:
        return grammar.expr(rng, name, 2)
    raise ValueError(f"a shape names no place {{{name}}}")


def places(template):
    import string

    return [name for _, name, _, _ in string.Formatter().parse(template) if name]


def query(rng, grammar):
    """A query of the grammar: a Node of kind "query" whose form is its shape's name."""
    for _ in range(1000):
        shape = rng.choices(grammar.shapes, weights=[s.weight for s in grammar.shapes])[0]
        try:
            named = {name: _place(rng, grammar, name)
                     for name in dict.fromkeys(places(shape.source) + places(shape.reference))}
        except Retry:
            continue
        return Node(shape.name, "query", (shape.source, shape.reference), named=named)
    raise RuntimeError(f"no shape of {grammar.engine}'s grammar can be filled: {shape.name} needs a kind it lacks")


def with_part(node, path, new):
    """The tree with the part at `path` (a tuple of part indexes or place names) replaced."""
    if not path:
        return new
    step, rest = path[0], path[1:]
    if isinstance(step, str):
        return replace(node, named={**node.named, step: with_part(node.named[step], rest, new)})
    parts = list(node.parts)
    parts[step] = with_part(parts[step], rest, new)
    return replace(node, parts=tuple(parts))
