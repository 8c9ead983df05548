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
    # A search over the shrunk source text, and how the fault shows: "other rows", "rejected"
    # (the target rejects the text) or "reader refused".
    pattern: str
    how: tuple
    example: str

    def holds(self, found):
        how = ("reader refused" if found.status == "reader refused" else
               "rejected" if "rejects it" in found.detail else "other rows")
        return (found.source == self.source and found.target in self.targets and how in self.how
                and re.search(self.pattern, found.sql, re.IGNORECASE) is not None)


def first(families, found):
    return next((family for family in families if family.holds(found)), None)


ALL_TARGETS = ("duckdb", "postgres", "mysql", "sqlite")
OPEN = []
