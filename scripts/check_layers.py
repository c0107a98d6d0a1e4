#!/usr/bin/env python3
"""Checks the program's layering from its sources and its CMake files.

Every library is one folder (kv_add_library in its CMakeLists.txt). The check
fails when
  - a file includes a header of another library its own library does not
    link directly (the include roots let a transitive link through),
  - the libraries' links or includes form a circle,
  - the engine (kv_core) or another library that links Qt Core alone includes
    a header of any Qt module but Qt Core,
  - a test folder includes a header of a library its test program does not
    link, or holds a test source its program leaves out.
It prints the graph as a table: each library, its lines, what it links.
"""

import glob
import os
import re
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
QT_MODULES = {"Core": "Qt6::Core", "Gui": "Qt6::Gui", "Widgets": "Qt6::Widgets"}


def cmake_calls(name):
    """(folder of the CMakeLists.txt, argument words) of every call to name."""
    calls = []
    for path in glob.glob(os.path.join(ROOT, "**", "CMakeLists.txt"), recursive=True):
        if os.path.relpath(path, ROOT).startswith("build"):
            continue
        text = re.sub(r"#[^\n]*", "", open(path, encoding="utf-8").read())
        for match in re.finditer(name + r"\(([^)]*)\)", text):
            calls.append((os.path.dirname(path), match.group(1).split()))
    return calls


def keyword_lists(words, keywords):
    lists, current = {}, None
    for word in words:
        if word in keywords:
            current = lists.setdefault(word, [])
        elif current is not None:
            current.append(word)
    return lists


def includes(path):
    text = open(path, encoding="utf-8").read()
    quoted = re.findall(r'^\s*#\s*include\s+"([^"]+)"', text, re.M)
    angled = re.findall(r"^\s*#\s*include\s+<([^>]+)>", text, re.M)
    return quoted, angled


def qt_module_of(header, qt_root):
    """The Qt module whose include folder holds a <QClass> header, if any."""
    if not header.startswith("Q") or "/" in header:
        return None
    for module in QT_MODULES:
        if os.path.exists(os.path.join(qt_root, "Qt" + module, header)):
            return module
    return None


def find_qt_root():
    for candidate in glob.glob("/usr/include/*/qt6") + ["/usr/include/qt6"]:
        if os.path.isdir(os.path.join(candidate, "QtCore")):
            return candidate
    sys.exit("layers: Qt's headers not found")


def circle(graph):
    """One circle of the graph as a list of nodes, or None."""
    state = {}

    def visit(node, path):
        state[node] = "open"
        for nxt in sorted(graph.get(node, ())):
            if state.get(nxt) == "open":
                return path[path.index(nxt):] + [nxt] if nxt in path else [node, nxt]
            if nxt not in state:
                found = visit(nxt, path + [nxt])
                if found:
                    return found
        state[node] = "done"
        return None

    for node in sorted(graph):
        if node not in state:
            found = visit(node, [node])
            if found:
                return found
    return None


def main():
    qt_root = find_qt_root()
    libraries = {}  # target -> (folder name, source dir, links, sources)
    for directory, words in cmake_calls("kv_add_library"):
        target, folder = words[0], words[1]
        lists = keyword_lists(words[2:], {"SOURCES", "LINKS"})
        libraries[target] = (folder, directory, lists.get("LINKS", []), lists.get("SOURCES", []))
    executables = {}  # source dir -> the sources of its programs
    for directory, words in cmake_calls("add_executable"):
        executables.setdefault(directory, set()).update(os.path.basename(w) for w in words[1:])
    by_folder = {folder: target for target, (folder, *_rest) in libraries.items()}
    faults = []

    # What each target links: the libraries' LINKS, and the test support's
    # target_link_libraries.
    linked = {target: list(lib[2]) for target, lib in libraries.items()}
    for _directory, words in cmake_calls("target_link_libraries"):
        if words[0] not in libraries:
            linked.setdefault(words[0], []).extend(
                w for w in words[1:] if w not in ("PUBLIC", "PRIVATE", "INTERFACE"))

    def closure(names):
        """Every target the names reach through their links, themselves included."""
        seen, todo = set(), list(names)
        while todo:
            name = todo.pop()
            if name not in seen:
                seen.add(name)
                todo.extend(linked.get(name, []))
        return seen

    include_graph = {}
    for target, (folder, directory, links, sources) in libraries.items():
        listed = set(sources)
        on_disk = {os.path.basename(p) for p in glob.glob(os.path.join(directory, "*.cpp"))
                   + glob.glob(os.path.join(directory, "*.h"))}
        for missing in sorted(on_disk - listed - executables.get(directory, set())):
            faults.append(f"{target}: {missing} is in {folder}/ but not in its source list")
        qt_core_only = {n for n in closure([target]) if n.startswith("Qt6::")} == {"Qt6::Core"}
        for source in sorted(listed):
            path = os.path.join(directory, source)
            quoted, angled = includes(path)
            for header in quoted:
                other_folder = header.split("/")[0] if "/" in header else None
                if other_folder is None:
                    # Generated in the build tree: uic's forms, moc's output.
                    if not header.startswith("ui_") and not header.endswith(".moc"):
                        faults.append(f"{folder}/{source}: \"{header}\" does not name its folder")
                    continue
                other = by_folder.get(other_folder)
                if other is None or other == target:
                    continue
                include_graph.setdefault(target, set()).add(other)
                if other not in links:
                    faults.append(f"{folder}/{source} includes \"{header}\" but {target} "
                                  f"does not link {other}")
            if qt_core_only:
                for header in angled:
                    module = qt_module_of(header, qt_root)
                    if module and module != "Core":
                        faults.append(f"{folder}/{source} includes <{header}> of Qt {module}, "
                                      f"but {target} is on Qt Core alone")

    link_graph = {t: {l for l in links if l in libraries} for t, (_f, _d, links, _s) in
                  libraries.items()}
    for name, graph in (("links", link_graph), ("includes", include_graph)):
        found = circle(graph)
        if found:
            faults.append(f"the libraries' {name} go round: " + " -> ".join(found))

    # Test programs: what their folder includes must be linked (directly or
    # through what they link, their support library included).
    for directory, words in cmake_calls("kv_add_test_folder"):
        folder = words[0]
        lists = keyword_lists(words[1:], {"SOURCES", "LINKS"})
        support = "kv_coretestsupport" if folder == "core" else "kv_testsupport"
        reach = closure(lists.get("LINKS", []) + [support])
        listed = set(lists.get("SOURCES", []))
        for missing in sorted({os.path.basename(p) for p in
                               glob.glob(os.path.join(directory, folder, "*.cpp"))} - listed):
            faults.append(f"tests/{folder}/{missing} is not in test_{folder}'s source list")
        for source in sorted(listed):
            quoted, _angled = includes(os.path.join(directory, folder, source))
            for header in quoted:
                other = by_folder.get(header.split("/")[0]) if "/" in header else None
                if other and other not in reach:
                    faults.append(f"tests/{folder}/{source} includes \"{header}\" but "
                                  f"test_{folder} does not link {other}")

    order = []
    remaining = dict(link_graph)
    while remaining:
        ready = sorted(t for t, deps in remaining.items() if not deps & set(remaining))
        if not ready:
            break
        order += ready
        for t in ready:
            del remaining[t]
    print(f"{'library':<14} {'folder':<20} {'lines':>6}  links")
    for target in order:
        folder, directory, links, sources = libraries[target]
        lines = sum(sum(1 for _ in open(os.path.join(directory, s), encoding="utf-8"))
                    for s in sources)
        print(f"{target:<14} {os.path.relpath(directory, ROOT) + '/':<20} {lines:>6}  "
              + " ".join(links))
    if faults:
        print("\nThe layering is broken:", file=sys.stderr)
        for fault in faults:
            print("  " + fault, file=sys.stderr)
        return 1
    print(f"layers: {len(libraries)} libraries, no circle, every include linked")
    return 0


if __name__ == "__main__":
    sys.exit(main())
