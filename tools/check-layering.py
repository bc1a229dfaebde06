#!/usr/bin/env python3
"""The layering check: every #include "folder/..." of the tree names a header
of its own folder or of a module that its folder's CMakeLists.txt depends on,
and the module folders depend only on folders before them in the module
order (VQ_FOLDERS of the top CMakeLists.txt).

The rules are read from the CMake files themselves, so the check stays true
as folders and dependencies change:

- a module folder is every folder that has a CMakeLists.txt and is a folder
  of VQ_FOLDERS, lies below one, or lies below tests/;
- a module folder's place in the order is its own in VQ_FOLDERS, or else
  that of the folder of VQ_FOLDERS it lies in (tools/skingen is where tools
  is); folders below tests/ have none and may build on anything;
- a folder of VQ_FOLDERS does not lie inside one that comes after it: the
  tree shows the order;
- a folder's libraries are the names its CMakeLists.txt gives to
  vq_folder_library, vq_library and add_library; its dependencies are every
  library named in DEPS of vq_folder_library, vq_library and vq_test and in
  target_link_libraries;
- an include belongs to the module folder that is the longest prefix of its
  path; includes in angle brackets and paths outside every module are not
  checked.

Usage: check-layering.py [ROOT]     (ROOT defaults to the repository root)
Prints one line per fault and exits with 1 when there is any, else 0.
"""

import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
COMMAND = re.compile(r"\b(vq_folder_library|vq_library|add_library|vq_test|target_link_libraries)\s*\(([^)]*)\)", re.S)
KEYWORDS = {"PUBLIC", "PRIVATE", "INTERFACE", "STATIC", "SHARED", "OBJECT", "SOURCES", "DEPS", "LABELS"}


def strip_comments(text):
    return "\n".join(line.split("#", 1)[0] for line in text.splitlines())


def module_order(root):
    """The folders of VQ_FOLDERS, in order."""
    with open(os.path.join(root, "CMakeLists.txt"), encoding="utf-8") as f:
        text = strip_comments(f.read())
    m = re.search(r"set\s*\(\s*VQ_FOLDERS\s+([^)]*)\)", text)
    if not m:
        raise SystemExit("check-layering: no VQ_FOLDERS in the top CMakeLists.txt")
    return m.group(1).split()


def read_folder(root, folder):
    """(libraries, dependencies) of one folder's CMakeLists.txt."""
    path = os.path.join(root, folder, "CMakeLists.txt")
    with open(path, encoding="utf-8") as f:
        text = strip_comments(f.read())
    libraries, deps = set(), set()
    for name, body in COMMAND.findall(text):
        words = body.split()
        if not words:
            continue
        if name in ("vq_folder_library", "vq_library", "add_library"):
            libraries.add(words[0])
        if name == "target_link_libraries":
            deps.update(w for w in words[1:] if w not in KEYWORDS)
        elif "DEPS" in words:
            after = words[words.index("DEPS") + 1:]
            for w in after:
                if w in KEYWORDS:
                    break
                deps.add(w)
    return libraries, deps


def module_folders(root, order):
    """Every folder of VQ_FOLDERS with a CMakeLists.txt, then every other
    folder with one below them or below tests/, sorted."""
    folders = [f for f in order if os.path.isfile(os.path.join(root, f, "CMakeLists.txt"))]
    nested = set()
    for top in order + ["tests"]:
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, top)):
            dirnames[:] = [d for d in dirnames if not d.startswith(".")]
            folder = os.path.relpath(dirpath, root).replace(os.sep, "/")
            if "CMakeLists.txt" in filenames and folder not in folders:
                nested.add(folder)
    return folders + sorted(nested)


def owner(path, folders):
    """The module folder a repository path belongs to (longest prefix), or None."""
    best = None
    for folder in folders:
        if path.startswith(folder + "/") and (best is None or len(folder) > len(best)):
            best = folder
    return best


def places(order, folders):
    """The place in the order of each module folder that has one: the index
    in VQ_FOLDERS of the folder itself or of the innermost folder of
    VQ_FOLDERS it lies in."""
    position = {f: i for i, f in enumerate(order)}
    place = {}
    for folder in folders:
        outer = owner(folder + "/", order)
        if outer is not None:
            place[folder] = position[outer]
    return place


def check(root):
    order = module_order(root)
    folders = module_folders(root, order)
    libraries, deps = {}, {}
    for folder in folders:
        libraries[folder], deps[folder] = read_folder(root, folder)
    folder_of_library = {lib: folder for folder in folders for lib in libraries[folder]}

    faults = []
    named = {}
    for folder in folders:
        named[folder] = {folder_of_library[d] for d in deps[folder] if d in folder_of_library} - {folder}

    # The order: a folder of VQ_FOLDERS lies in no folder after it, and a
    # module folder builds only on folders before it.
    place = places(order, folders)
    for folder in folders:
        outer = owner(folder, order)
        if folder in order and outer is not None and order.index(outer) > order.index(folder):
            faults.append(f"{folder}: lies inside {outer}, which comes after it in VQ_FOLDERS")

    def after(dep, folder):
        return dep in place and folder in place and place[dep] > place[folder]

    for folder in folders:
        for dep in sorted(named[folder]):
            if after(dep, folder):
                faults.append(f"{folder}/CMakeLists.txt: depends on {dep}, which comes after it in VQ_FOLDERS")

    # The includes.
    for folder in folders:
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, folder)):
            rel_dir = os.path.relpath(dirpath, root).replace(os.sep, "/")
            # A nested module folder is checked as its own folder.
            dirnames[:] = sorted(d for d in dirnames if owner(f"{rel_dir}/{d}/x", folders) == folder)
            for name in sorted(filenames):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                rel = f"{rel_dir}/{name}"
                with open(os.path.join(dirpath, name), encoding="utf-8", errors="replace") as f:
                    for lineno, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = owner(m.group(1), folders)
                        if target is None or target == folder:
                            continue
                        if target not in named[folder]:
                            faults.append(f"{rel}:{lineno}: includes \"{m.group(1)}\" of {target}, "
                                          f"which {folder}/CMakeLists.txt does not name")
                        elif after(target, folder):
                            faults.append(f"{rel}:{lineno}: includes \"{m.group(1)}\" of {target}, "
                                          f"which comes after {folder} in VQ_FOLDERS")
    return faults


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    faults = check(os.path.abspath(root))
    for fault in faults:
        print(fault)
    if faults:
        print(f"check-layering: {len(faults)} fault(s)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
