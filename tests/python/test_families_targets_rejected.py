"""Every statement of each family its targets once rejected, into each of the 36 targets, is
written so that it reads back in the target (and PostgreSQL's and DuckDB's own parsers take
it), or noted."""

import pytest

from rejected_families import FAMILIES
from target_readback import TARGETS, faults


@pytest.mark.parametrize("family", FAMILIES)
def test_each_family_reads_back_in_every_target(m, family):
    assert faults(m, FAMILIES[family], TARGETS) == []
