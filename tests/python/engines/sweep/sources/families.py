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


# Each with its shrunk example: the source text (the reference and both rows are in
# source_regressions.tsv). None is open now.
OPEN = []
