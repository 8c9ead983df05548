"""Families of silent differences and reader refusals the source sweep finds that others mend:
each with the source, the targets it is seen in, a test of the shrunk source text and an
example found (source text, the reference's rows against the target's). A fault of a listed
family does not fail the test while its entry stands; the menders take an entry out when
their mend merges (the regression replay then holds the mend)."""

import re
from dataclasses import dataclass


@dataclass(frozen=True)
class Family:
    name: str
    source: str
    targets: tuple
    # A search over the forms left in the shrunk query (its family's name), and one over its
    # source text; how the fault shows: "other rows", "rejected" (the target rejects the text).
    forms: str
    example: str
    how: tuple = ("other rows", "rejected")
    sql: str = ""

    def holds(self, found):
        how = "rejected" if "rejects it" in found.detail else "other rows"
        return (found.source == self.source and found.target in self.targets and how in self.how
                and re.search(self.forms, found.family or "") is not None
                and re.search(self.sql, found.sql, re.IGNORECASE) is not None)


def first(families, found):
    return next((family for family in families if family.holds(found)), None)


ALL = ("duckdb", "postgres", "mysql", "sqlite")


def _family(name, source, targets, forms, example, **others):
    return Family(name, source, targets, forms, example, **others)


def _found(source, rows):
    """Families as the sweep names them: (the forms left in the shrunk query, targets, example)."""
    return [_family(f"{source}: {forms}", source, targets, f"^{re.escape(forms)} \\[", example)
            for forms, targets, example in rows]


# Each with its shrunk example: the source text (the reference and both rows are in
# source_regressions.tsv).
OPEN = []
# Families of the sources whose reference files merged last, grouped by the forms left in the
# shrunk query as the sweep names them (largest first in the CI seed), with their targets and
# shrunk example: listed as found, to be named and mended one by one.
# SQLite's REAL has no places of its own: its text of TRUNC(2.5, 0) is 2.0.
OPEN += [_family("Redshift's text of a decimal into SQLite", "redshift", ("sqlite",), r":: decimal AS VARCHAR",
                 "SELECT id, (TRUNC(2.5, 0))::VARCHAR AS c0 FROM t ORDER BY id")]
OPEN += _found('trino', [
    ('unnest with ordinality', ('duckdb', 'postgres'), "SELECT id, x, o FROM t CROSS JOIN UNNEST(SPLIT(s, ',')) WITH ORDINALITY AS e(x, o) ORDER BY id, o"),
])
