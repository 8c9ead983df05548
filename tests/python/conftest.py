import pytest

import _trelvane_sql


@pytest.fixture(scope="session")
def m():
    return _trelvane_sql
