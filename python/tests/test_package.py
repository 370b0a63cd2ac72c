"""The package as installed: the project's version, and an install that stands on its own."""

import importlib
import importlib.metadata
import os
import pathlib
import subprocess

import pytest

import wksreader


def test_version_is_the_projects():
    expected = os.environ.get("WKS_PROJECT_VERSION")
    if not expected:
        pytest.skip("WKS_PROJECT_VERSION names no project version to compare with")
    assert wksreader.__version__ == expected


def test_installed_package_is_imported_from_its_install():
    trees = os.environ.get("WKS_INSTALLED_OUTSIDE")
    if not trees:
        pytest.skip("WKS_INSTALLED_OUTSIDE names no trees: the package is not an installed one")
    package = pathlib.Path(wksreader.__file__).resolve().parent
    native = pathlib.Path(importlib.import_module("wksreader._native").__file__).resolve()
    for tree in trees.split(os.pathsep):
        assert not package.is_relative_to(pathlib.Path(tree).resolve()), f"{package} is in {tree}"

    # What is imported is what pip recorded, at the version the package states.
    distribution = importlib.metadata.distribution("wksreader")
    assert distribution.version == wksreader.__version__
    recorded = {pathlib.Path(distribution.locate_file(name)).resolve() for name in distribution.files}
    assert {package / "__init__.py", package / "_version.py", native} <= recorded

    # libwks is inside the extension: it needs no library of ours, nor a folder to find one in.
    dynamic = subprocess.run(["readelf", "--dynamic", str(native)], capture_output=True, text=True,
                             check=True).stdout
    assert "NEEDED" in dynamic
    for entry in ("RPATH", "RUNPATH", "libwks"):
        assert entry not in dynamic, dynamic
