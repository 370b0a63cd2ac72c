"""Builds the package with the project's own CMake, configured as the linux-x86_64 preset
configures it (the preset that builds the package): the extension with libwks linked in, and
the package folder CMake puts together around it, version included. pyproject.toml holds the
rest of the package's description."""

import os
import pathlib
import platform
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

PACKAGE_SOURCE = pathlib.Path(__file__).resolve().parent
PROJECT_SOURCE = PACKAGE_SOURCE.parent
PRESET = "linux-x86_64"
# The CMake tree stays between installs, so that the next one builds only what changed, in the
# project's build folder (which git ignores) unless WKSREADER_BUILD_DIR names another; the
# source folder gets nothing.
BUILD_DIR = pathlib.Path(os.environ.get("WKSREADER_BUILD_DIR") or PROJECT_SOURCE / "build" / "python-package")
CMAKE_TREE = BUILD_DIR / "cmake"
SETUPTOOLS_TREE = BUILD_DIR / "setuptools"


def project_version():
    """The version on CMake's project() line, the one every build states."""
    text = (PROJECT_SOURCE / "CMakeLists.txt").read_text(encoding="utf-8")
    found = re.search(r"^project\(wksreader VERSION ([0-9]+(?:\.[0-9]+)*)\b", text, re.MULTILINE)
    if not found:
        raise RuntimeError(f"{PROJECT_SOURCE / 'CMakeLists.txt'} states no project(wksreader VERSION ...)")
    return found.group(1)


class CMakeBuild(build_ext):
    """The extension as CMake builds it, copied where setuptools packs it."""

    def build_extension(self, ext):
        if sys.platform != "linux" or platform.machine() != "x86_64":
            raise RuntimeError(f"wksreader is built by the {PRESET} preset, for 64-bit x86 Linux only")
        # The interpreter that runs the build is the one the extension is for; a release build
        # of only what the extension links, with every core this process may use.
        configure = ["cmake", "-S", str(PROJECT_SOURCE), "--preset", PRESET, "-B", str(CMAKE_TREE),
                     f"-DPython_EXECUTABLE={sys.executable}", "-DCMAKE_BUILD_TYPE=Release",
                     "-DWKS_BUILD_TESTS=OFF"]
        build = ["cmake", "--build", str(CMAKE_TREE), "--target", "wksreader_python",
                 "--parallel", str(len(os.sched_getaffinity(0)))]
        for command in (configure, build):
            subprocess.run(command, check=True)
        built = CMAKE_TREE / "python" / "wksreader"
        extension = pathlib.Path(self.get_ext_fullpath(ext.name))
        extension.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built / extension.name, extension)
        # Made by CMake, so not among the sources setuptools copied.
        shutil.copyfile(built / "_version.py", extension.parent / "_version.py")


SETUPTOOLS_TREE.mkdir(parents=True, exist_ok=True)
setup(
    version=project_version(),
    packages=["wksreader"],
    ext_modules=[Extension("wksreader._native", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    options={"build": {"build_base": str(SETUPTOOLS_TREE)}, "egg_info": {"egg_base": str(SETUPTOOLS_TREE)}},
)
