#!/usr/bin/env python3
"""Tests of tools/check-layering.py: small fixture trees with one rule each,
and a copy of the real tree with a planted bad include.

Usage: check_layering_test.py SOURCE_ROOT
"""

import importlib.util
import os
import shutil
import sys
import tempfile
import unittest

ROOT = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
found = importlib.util.spec_from_file_location("check_layering", os.path.join(ROOT, "tools", "check-layering.py"))
check_layering = importlib.util.module_from_spec(found)
found.loader.exec_module(check_layering)


def write(root, path, text):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        f.write(text)


class FixtureTree(unittest.TestCase):
    """lib/a <- lib/b <- app, and a test folder on app."""

    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="layering-")
        write(self.root, "CMakeLists.txt", "set(VQ_FOLDERS\n  lib/a lib/b  # the libraries\n  app)\n")
        write(self.root, "lib/a/CMakeLists.txt", "vq_folder_library(vq_a DEPS Threads::Threads)\n")
        write(self.root, "lib/a/a.h", "#pragma once\n#include <vector>\n")
        write(self.root, "lib/b/CMakeLists.txt", "vq_folder_library(vq_b DEPS vq_a)\n")
        write(self.root, "lib/b/b.h", '#pragma once\n#include "lib/a/a.h"\n#include "lib/b/b_internal.h"\n')
        write(self.root, "lib/b/b_internal.h", "#pragma once\n")
        write(self.root, "app/CMakeLists.txt", "vq_folder_library(vq_app DEPS vq_b)\nadd_executable(x main.cpp)\n")
        write(self.root, "app/app.cpp", '#include "lib/b/b.h"\n#include "somewhere/else.h"\n')
        write(self.root, "tests/app/CMakeLists.txt", "vq_test(app_tests SOURCES t.cpp DEPS vq_app vq_b)\n")
        write(self.root, "tests/app/t.cpp", '#include "app/app.h"\n#include "lib/b/b.h"\n')

    def tearDown(self):
        shutil.rmtree(self.root)

    def faults(self):
        return check_layering.check(self.root)

    def test_a_clean_tree_passes(self):
        self.assertEqual(self.faults(), [])

    def test_cases_each_give_one_fault(self):
        cases = [
            # (file, text, the fault names)
            ("lib/a/up.cpp", '#include "lib/b/b.h"\n', "lib/a/up.cpp:1: includes \"lib/b/b.h\" of lib/b"),
            ("app/skip.cpp", '  #  include "lib/a/a.h"\n', "app/skip.cpp:1: includes \"lib/a/a.h\" of lib/a, which app"),
            ("tests/app/more.h", '\n#include "lib/a/a.h"\n', "tests/app/more.h:2:"),
        ]
        for path, text, expected in cases:
            with self.subTest(path=path):
                write(self.root, path, text)
                faults = self.faults()
                self.assertEqual(len(faults), 1, faults)
                self.assertIn(expected, faults[0])
                os.remove(os.path.join(self.root, path))

    def test_a_dependency_against_the_order_is_a_fault(self):
        write(self.root, "lib/a/CMakeLists.txt", "vq_folder_library(vq_a DEPS vq_b)\n")
        faults = self.faults()
        self.assertEqual(len(faults), 1, faults)
        self.assertIn("lib/a/CMakeLists.txt: depends on lib/b, which comes after it", faults[0])

    def test_dependencies_of_every_form_count(self):
        write(self.root, "app/CMakeLists.txt",
              "vq_library(vq_app SOURCES app.cpp DEPS vq_b)\n"
              "target_link_libraries(vq_app PUBLIC\n  vq_a)  # a second line\n")
        write(self.root, "app/more.cpp", '#include "lib/a/a.h"\n')
        self.assertEqual(self.faults(), [])

    def test_a_nested_module_folder_is_its_own_module(self):
        write(self.root, "CMakeLists.txt", "set(VQ_FOLDERS lib/a lib/b lib/b/inner app)\n")
        write(self.root, "lib/b/inner/CMakeLists.txt", "vq_folder_library(vq_inner DEPS vq_a)\n")
        write(self.root, "lib/b/inner/i.h", '#include "lib/b/b.h"\n')
        faults = self.faults()
        self.assertEqual(len(faults), 1, faults)
        self.assertIn("lib/b/inner/i.h:1:", faults[0])

    def test_a_nested_folder_takes_the_place_of_the_folder_it_lies_in(self):
        write(self.root, "CMakeLists.txt", "set(VQ_FOLDERS lib/a lib/b app tools)\n")
        write(self.root, "tools/CMakeLists.txt", "add_subdirectory(gen)\n")
        write(self.root, "tools/gen/CMakeLists.txt", "vq_library(vq_gen SOURCES gen.cpp DEPS vq_a)\n")
        write(self.root, "tools/gen/gen.h", '#pragma once\n#include "lib/a/a.h"\n')
        write(self.root, "app/CMakeLists.txt", "vq_folder_library(vq_app DEPS vq_b vq_gen)\n")
        write(self.root, "app/uses_gen.cpp", '#include "tools/gen/gen.h"\n')
        self.assertEqual(self.faults(), [
            "app/CMakeLists.txt: depends on tools/gen, which comes after it in VQ_FOLDERS",
            'app/uses_gen.cpp:1: includes "tools/gen/gen.h" of tools/gen, which comes after app in VQ_FOLDERS',
        ])

    def test_a_folder_inside_one_after_it_is_a_fault(self):
        write(self.root, "CMakeLists.txt", "set(VQ_FOLDERS lib/a app/inner lib/b app)\n")
        write(self.root, "app/inner/CMakeLists.txt", "vq_folder_library(vq_inner DEPS vq_a)\n")
        self.assertEqual(self.faults(), ["app/inner: lies inside app, which comes after it in VQ_FOLDERS"])


class RealTree(unittest.TestCase):
    """The tree itself, copied, passes; with a window include planted in
    the device link it fails, and names the file."""

    def setUp(self):
        self.copy = os.path.join(tempfile.mkdtemp(prefix="layering-tree-"), "tree")
        shutil.copytree(ROOT, self.copy, ignore=shutil.ignore_patterns(".git", "build*", ".cache", "*.png", "*.bin"))

    def tearDown(self):
        shutil.rmtree(os.path.dirname(self.copy))

    def test_the_copy_passes_and_a_planted_include_fails(self):
        self.assertEqual(check_layering.check(self.copy), [])
        write(self.copy, "device/planted.cpp", '#include "device/hid_device.h"\n#include "platform/user/winuser.h"\n')
        faults = check_layering.check(self.copy)
        self.assertEqual(len(faults), 1, faults)
        self.assertIn("device/planted.cpp:2: includes \"platform/user/winuser.h\" of platform/user", faults[0])


class DeviceLink(unittest.TestCase):
    """The device link builds without the window libraries: nothing it
    links, directly or through another module, is the window system, the
    shell or the MFC veneer."""

    def test_no_window_library_below_the_device_link(self):
        order = check_layering.module_order(ROOT)
        folders = check_layering.module_folders(ROOT, order)
        libraries, deps = {}, {}
        for folder in folders:
            libraries[folder], deps[folder] = check_layering.read_folder(ROOT, folder)
        folder_of = {lib: folder for folder in folders for lib in libraries[folder]}
        linked, todo = set(), ["vq_device"]
        while todo:
            for dep in deps[folder_of[todo.pop()]]:
                if dep in folder_of and dep not in linked:
                    linked.add(dep)
                    todo.append(dep)
        self.assertIn("vq_profile", linked)
        for window_library in ("vq_user", "vq_display", "vq_shell", "vq_mfc"):
            self.assertNotIn(window_library, linked)


if __name__ == "__main__":
    unittest.main(verbosity=2)
