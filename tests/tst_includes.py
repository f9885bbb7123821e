#!/usr/bin/env python3
"""The rules of dependency, read from the #include lines of the sources.

    tst_includes.py ROOT QT_HEADERS

ROOT is the project; QT_HEADERS the folder of Qt's headers (QtCore/, QtGui/,
QtWidgets/, ...), which tells the module of each <QName> header. Fails on:
  - a file that includes a header of a folder of ours its folder may not use
    (analysis and files use nothing of ours, spell uses analysis, window uses
    files and analysis, assist and check use analysis, files and spell, and
    assist uses window too; check never includes window or assist);
  - a header of Qt GUI or Qt Widgets in analysis/, files/, spell/ or check/;
  - two files of one folder that include each other.
"""

import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
OURS = ("analysis", "files", "spell", "window", "assist", "check")
MAY_USE = {
    "analysis": set(),
    "files": set(),
    "spell": {"analysis"},
    "window": {"files", "analysis"},
    "assist": {"window", "spell", "files", "analysis"},
    "check": {"spell", "files", "analysis"},
}
# Folders whose code runs with no display: Qt Core (and Concurrent) only.
NO_GUI = ("analysis", "files", "spell", "check")
GUI_MODULES = ("QtGui", "QtWidgets", "QtOpenGLWidgets", "QtSvgWidgets", "QtPrintSupport")


def sources(root, folder):
    top = os.path.join(root, folder)
    for base, _, names in os.walk(top):
        for name in sorted(names):
            if name.endswith((".cpp", ".h")):
                yield os.path.relpath(os.path.join(base, name), root)


def module_of(header, qt_headers, cache):
    """The Qt module that holds <header>, or None for a header that is not Qt's."""
    if "/" in header:
        module = header.split("/", 1)[0]
        return module if module.startswith("Qt") else None
    if not header.startswith("Q"):
        return None
    if header not in cache:
        cache[header] = None
        for module in sorted(os.listdir(qt_headers)):
            if os.path.isfile(os.path.join(qt_headers, module, header)):
                cache[header] = module
                break
    return cache[header]


def problems(root, qt_headers):
    found = []
    includes = {}
    cache = {}
    for folder in OURS:
        for path in sources(root, folder):
            with open(os.path.join(root, path), encoding="utf-8", errors="replace") as file:
                text = file.read()
            own = []
            for kind, header in INCLUDE.findall(text):
                if kind == '"':
                    other = header.split("/", 1)[0]
                    if "/" in header and other in OURS and other != folder:
                        if other not in MAY_USE[folder]:
                            found.append("%s includes %s: %s/ does not use %s/" % (path, header, folder, other))
                    if header.startswith(folder + "/"):
                        own.append(os.path.splitext(header)[0])
                elif folder in NO_GUI:
                    module = module_of(header, qt_headers, cache)
                    if module in GUI_MODULES:
                        found.append("%s includes <%s> of %s: %s/ runs without a display" % (path, header, module, folder))
            includes.setdefault(os.path.splitext(path)[0], set()).update(own)
    for unit, others in sorted(includes.items()):
        for other in sorted(others):
            if other != unit and unit < other and unit in includes.get(other, set()):
                found.append("%s and %s include each other: one of them should own what both need" % (unit, other))
    return found


def main(arguments):
    if len(arguments) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root, qt_headers = arguments
    if not os.path.isfile(os.path.join(qt_headers, "QtCore", "QString")):
        print("FAIL: no Qt headers in " + qt_headers)
        return 1
    found = problems(root, qt_headers)
    for problem in found:
        print("FAIL: " + problem)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
