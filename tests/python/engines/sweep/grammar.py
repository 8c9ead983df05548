"""The grammar core the queries of every source engine are drawn from: expressions are trees of
forms (a function, an operator, a cast, a CASE ...), each form spelled per engine in the
tables of `forms` (an engine without a spelling lacks the form), and queries are trees of the
same kind whose outer form is a clause shape (rows, groups, windows, set operations ...).

A tree keeps its parts, so that a query that finds a difference can be shrunk: a part replaced
by a part of its own kind beneath it, by a column or literal of its kind, or an optional clause
left out, while the difference stays (see runner.shrunk)."""

from dataclasses import dataclass

NUMBER_KINDS = ("int", "num", "dbl")
SCALAR_KINDS = (*NUMBER_KINDS, "text", "date", "ts", "bool", "json")
# Kinds an argument may name as a set: each argument of the set takes one of its kinds.
KIND_SETS = {
    "number": NUMBER_KINDS,
    "exact": ("int", "num"),
    "moment": ("date", "ts"),
    "comparable": (*NUMBER_KINDS, "text", "date", "ts"),
    "value": (*NUMBER_KINDS, "text", "date", "ts", "bool"),
    # Sort and partition keys, and the values of window functions and ordered aggregates:
    # their leaves are columns, since a bare literal is a position in some engines' ORDER BY and
    # an error in others', and an untyped literal has no type for a polymorphic call.
    "key": (*NUMBER_KINDS, "text", "date", "ts"),
    "text key": ("text",),
    "number key": NUMBER_KINDS,
    "value key": (*NUMBER_KINDS, "text", "date", "ts", "bool"),
}


class Retry(Exception):
    """The draw reached a kind it cannot make here: the query is drawn again."""


@dataclass
class Expr:
    """A form filled in: `template` with {0}, {1} ... standing for `parts`. A leaf (no parts)
    is its template as written. `optional` parts may be left out (an empty text) when shrinking;
    a list's parts are joined by `joiner` and may be dropped down to one."""

    form: str
    kind: str
    template: str
    parts: tuple = ()
    optional: bool = False
    joiner: str | None = None

    def text(self):
        if self.joiner is not None:
            return self.joiner.join(part.text() for part in self.parts)
        return self.template.format(*(part.text() for part in self.parts)) if self.parts else self.template

    def forms(self):
        """The names of the forms in the tree that are not leaves, outermost first."""
        if self.parts and self.joiner is None:
            yield self.form
        for part in self.parts:
            yield from part.forms()


def has_column(expr):
    if not expr.parts:
        return expr.template in COLUMNS
    return any(has_column(part) for part in expr.parts)


def leaf(kind, text, form="leaf"):
    return Expr(form, kind, text)


def items(parts, joiner=", "):
    return Expr("list", "list", "", tuple(parts), joiner=joiner)


def clause(template, *parts):
    """An optional clause: shrinking may leave it out."""
    return Expr("clause", "clause", template, tuple(parts), optional=True)


EMPTY = Expr("clause", "clause", "")


@dataclass(frozen=True)
class Lit:
    """An argument that is one of a few literal texts, not a tree of its own kind."""

    texts: tuple

    def __init__(self, *texts):
        object.__setattr__(self, "texts", texts)


@dataclass(frozen=True)
class Form:
    """One form as one engine spells it. `kinds` are the result kinds it gives; an argument is
    a kind, a kind set's name, "same" (the result's kind), "K" (one kind drawn from `pick` for
    every "K" of the call) or a Lit."""

    name: str
    kinds: tuple
    args: tuple
    template: str
    weight: float = 1.0
    pick: tuple = ()


def spelled(rows, engine):
    """The forms of `rows` that `engine` has, as that engine spells them. A row is (name, kinds,
    args, spellings[, weight][, pick]), spellings mapping an engine to its template or to
    (template, args) or (template, args, kinds) where its arguments or kinds differ."""
    forms = []
    for row in rows:
        name, kinds, args, spellings = row[:4]
        weight = row[4] if len(row) > 4 else 1.0
        pick = row[5] if len(row) > 5 else ()
        spelling = spellings.get(engine)
        if spelling is None:
            continue
        if isinstance(spelling, str):
            spelling = (spelling,)
        template = spelling[0]
        forms.append(Form(name, spelling[2] if len(spelling) > 2 else kinds,
                          spelling[1] if len(spelling) > 1 else args, template, weight, pick))
    return forms


# Kinds no column or literal has: argument shapes made only by their forms.
SHAPE_KINDS = ("divisor", "aggregate order", "partition", "total window", "peer window", "limit", "direction",
               "set operation")
COLUMNS = {"id", "g", "i", "n", "f", "s", "d", "ts", "j", "b", "k", "v"}


class Grammar:
    """Expressions of one engine: `forms` by the kinds they give, `leaves` (kind to the texts
    of its columns and literals) at the bottom. Kinds without leaves (but the shape kinds) are
    left out, with every form that needs one."""

    def __init__(self, forms, leaves, leaf_chance=0.35):
        self.leaves = leaves
        self.leaf_chance = leaf_chance
        self.available = set(leaves) | set(SHAPE_KINDS)
        self.by_kind = {}
        for form in forms:
            if not all(self._takes(arg) for arg in form.args):
                continue
            for kind in form.kinds:
                if kind in self.available:
                    self.by_kind.setdefault(kind, []).append(form)

    def _takes(self, arg):
        if isinstance(arg, Lit) or arg in ("same", "same key", "K"):
            return True
        return any(kind in self.available for kind in KIND_SETS.get(arg, (arg,)))

    def choices(self, wanted):
        return [kind for kind in KIND_SETS.get(wanted, (wanted,)) if kind in self.available]

    def leaf(self, rng, kind):
        """A column of the kind more often than not, else any of its leaves."""
        columns = [text for text in self.leaves[kind] if text in COLUMNS]
        texts = columns if columns and rng.random() < 0.5 else self.leaves[kind]
        return leaf(kind, rng.choice(texts))

    def column(self, rng, kind):
        """A column of the kind, where there is one; else any leaf."""
        columns = [text for text in self.leaves[kind] if text in COLUMNS]
        return leaf(kind, rng.choice(columns or self.leaves[kind]))

    def keyed(self, rng, kind, depth):
        """An expression over columns that holds one (a key of constants alone, CHR(65), is a
        position or an error in some engines' GROUP BY and ORDER BY): a bare column after three
        draws without one."""
        for _ in range(3):
            found = self.expr(rng, kind, depth, self.column)
            if has_column(found):
                return found
        return self.column(rng, kind)

    def literal(self, rng, kind):
        literals = [text for text in self.leaves.get(kind, ()) if text not in COLUMNS]
        return leaf(kind, rng.choice(literals)) if literals else None

    def expr(self, rng, kind, depth, bottom=None):
        """A tree of the kind, at most `depth` forms deep (a shape kind has no leaves: its form
        is always made); `bottom(rng, kind)` makes the leaves (a column or literal unless
        given)."""
        bottom = bottom or self.leaf
        forms = self.by_kind.get(kind, ())
        if kind in self.leaves and (depth <= 0 or not forms or rng.random() < self.leaf_chance):
            return bottom(rng, kind)
        form = rng.choices(forms, weights=[f.weight for f in forms])[0]
        return self.filled(rng, form, kind, depth, bottom)

    def filled(self, rng, form, kind, depth, bottom=None, inner=None):
        """The form's call; its arguments made by `inner` (this grammar's expr unless given),
        with `bottom` at their leaves."""
        inner = inner or self.expr
        picks = [pick for pick in form.pick if self.choices(pick)]
        picked = rng.choice(picks) if picks else None
        parts = []
        for arg in form.args:
            if isinstance(arg, Lit):
                parts.append(leaf("literal", rng.choice(arg.texts), "literal"))
                continue
            wanted = kind if arg in ("same", "same key") else picked if arg == "K" else arg
            chosen = rng.choice(self.choices(wanted))
            # A key over rows is made of columns; one above calls (an aggregate's output) of calls.
            if arg.endswith("key") and bottom in (None, self.leaf):
                parts.append(self.keyed(rng, chosen, depth - 1))
            else:
                parts.append(inner(rng, chosen, depth - 1, bottom))
        return Expr(form.name, kind, form.template, tuple(parts))


class Calls:
    """Calls whose arguments are expressions of rows (aggregates, window functions), as the
    bottom of an expression over them: `bottom(rng, kind)` is a call giving the kind or, now
    and then or where no call gives it, a literal of the kind."""

    def __init__(self, grammar, forms, depth=2):
        self.grammar = grammar
        self.depth = depth
        self.by_kind = {}
        for form in forms:
            if all(grammar._takes(arg) for arg in form.args):
                for kind in form.kinds:
                    self.by_kind.setdefault(kind, []).append(form)

    def call(self, rng, kind):
        forms = self.by_kind[kind]
        form = rng.choices(forms, weights=[f.weight for f in forms])[0]
        return self.grammar.filled(rng, form, kind, self.depth + 1, inner=self._argument)

    def _argument(self, rng, kind, depth, _bottom):
        return self.grammar.expr(rng, kind, min(depth, self.depth))

    def bottom(self, rng, kind):
        literal = self.grammar.literal(rng, kind)
        if kind not in self.by_kind or (literal is not None and rng.random() < 0.15):
            if literal is None:
                raise Retry(f"no call gives {kind}")
            return literal
        return self.call(rng, kind)

    def expr(self, rng, kind, depth):
        """An expression over calls: half the time a call itself."""
        if kind in self.by_kind and rng.random() < 0.5:
            return self.call(rng, kind)
        return self.grammar.expr(rng, kind, depth, self.bottom)
