#!/usr/bin/env python3
# The coverage table over hand-written gcov documents: one source compiled
# for both editions, a header's inline functions and a template's instances,
# a test object that runs what no program ran, and files that are no part of
# the table.
import gzip
import io
import json
import os
import re
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import coverage_table  # noqa: E402


def function(name, line, count, column=5, demangled=None):
    return {"name": name, "demangled_name": demangled or name, "start_line": line, "start_column": column,
            "end_line": line + 2, "end_column": 1, "blocks": 2, "blocks_executed": 2 if count else 0,
            "execution_count": count}


def line(number, count, function_name):
    return {"line_number": number, "count": count, "function_name": function_name, "branches": [],
            "unexecuted_block": count == 0}


def document(data_file, files):
    return {"format_version": "1", "gcc_version": "12.2.0", "current_working_directory": "/work/project/build",
            "data_file": data_file, "files": [{"file": name, "functions": f, "lines": l} for name, f, l in files]}


# The extended edition's object of dustmoor/flow/turns.cpp.
extended_turns = document("CMakeFiles/dustmoor_extended_game.dir/dustmoor/flow/turns.cpp.gcno", [
    ("dustmoor/flow/turns.cpp",
     [function("_Z10start_turnv", 10, 1, demangled="start_turn()"),
      function("_Z8end_turnv", 20, 0, demangled="end_turn()"),
      function("_Z13extended_onlyv", 30, 0, demangled="extended_only()"),
      function("_GLOBAL__sub_I_turns.cpp", 40, 1)],
     [line(10, 1, "_Z10start_turnv"), line(11, 1, "_Z10start_turnv"), line(20, 0, "_Z8end_turnv"),
      line(30, 0, "_Z13extended_onlyv"), line(40, 1, "_GLOBAL__sub_I_turns.cpp")]),
    ("dustmoor/flow/turns.h",
     [function("_Z10turn_limitv", 3, 0, demangled="turn_limit()")],
     [line(3, 0, "_Z10turn_limitv")]),
    ("dustmoor/memory/cells.h",
     [function("_Z9read_cellv", 5, 3, demangled="read_cell()"),
      function("_Z5cellsIiEvv", 8, 0, column=3, demangled="void cells<int>()"),
      function("_Z5cellsIlEvv", 8, 2, column=3, demangled="void cells<long>()")],
     [line(5, 3, "_Z9read_cellv"), line(8, 0, "_Z5cellsIiEvv"), line(8, 2, "_Z5cellsIlEvv")]),
    ("/usr/include/c++/12/bits/stl_vector.h",
     [function("_ZNSt6vectorIiE4sizeEv", 900, 0)], [line(900, 0, "_ZNSt6vectorIiE4sizeEv")]),
])

# The arcade edition's object of the same source: what the extended edition
# missed, it reached, and the reverse; a line of its own. Its source's path
# is relative to the build folder, as the compiler was given it (ccache's
# base_dir makes such paths), which gcov's --source-prefix leaves as it is.
arcade_turns = document("CMakeFiles/dustmoor_arcade_game.dir/dustmoor/flow/turns.cpp.gcno", [
    ("../dustmoor/flow/turns.cpp",
     [function("_Z10start_turnv", 10, 0, demangled="start_turn()"),
      function("_Z8end_turnv", 20, 2, demangled="end_turn()")],
     [line(10, 0, "_Z10start_turnv"), line(20, 2, "_Z8end_turnv"), line(21, 0, "_Z8end_turnv")]),
])

# A test object, whose runs of the project's functions are the test's, not a
# program's; its own file and a function only it compiled are no part of the
# table.
turns_test = document("dustmoor/tests/flow/CMakeFiles/flow_tests.dir/turns_test.cpp.gcno", [
    ("dustmoor/tests/flow/turns_test.cpp",
     [function("_ZN10turns_test8TestBodyEv", 7, 1)], [line(7, 1, "_ZN10turns_test8TestBodyEv")]),
    ("dustmoor/flow/turns.h",
     [function("_Z10turn_limitv", 3, 4, demangled="turn_limit()")], [line(3, 4, "_Z10turn_limitv")]),
    ("dustmoor/memory/cells.h",
     [function("_Z10write_cellv", 12, 1, demangled="write_cell()")], [line(12, 1, "_Z10write_cellv")]),
])

# An object of the tests' support library, below the top folder tests/.
support_turns = document("tests/CMakeFiles/dustmoor_test_support.dir/support/turns.cpp.gcno", [
    ("tests/support/turns.cpp", [function("_Z9fake_turnv", 2, 1)], [line(2, 1, "_Z9fake_turnv")]),
    ("dustmoor/flow/turns.h",
     [function("_Z10turn_limitv", 3, 1, demangled="turn_limit()")], [line(3, 1, "_Z10turn_limitv")]),
])


# A test object of a source of data alone: only the header it includes has an
# entry, so the object's own path tells that it is a test's.
test_data = document("sound/tests/CMakeFiles/sound_tests.dir/reference/phase_table.cpp.gcno", [
    ("dustmoor/memory/cells.h",
     [function("_Z10write_cellv", 12, 1, demangled="write_cell()")], [line(12, 1, "_Z10write_cellv")]),
])


def rows_of(text):
    """folder -> (functions reached, functions, lines reached, lines) of a printed table."""
    rows = {}
    for row in text.splitlines()[1:]:
        match = re.match(r"^(\S+)\s+(\d+) of (\d+)\s+\S+\s+(\d+) of (\d+)\s+\S+$", row)
        if not match:
            break
        rows[match.group(1)] = tuple(int(match.group(i)) for i in range(2, 6))
    return rows


class coverage_table_test(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        # Two objects in one gcov output, the others each in a file of their own, one compressed.
        self.files = [os.path.join(self.folder.name, name) for name in ("both.json", "arcade.json.gz", "tests.json")]
        with open(self.files[0], "w") as file:
            file.write(json.dumps(extended_turns) + "\n" + json.dumps(turns_test) + "\n")
        with gzip.open(self.files[1], "wt") as file:
            file.write(json.dumps(arcade_turns))
        with open(self.files[2], "w") as file:
            file.write(json.dumps(support_turns) + json.dumps(test_data))

    def tearDown(self):
        self.folder.cleanup()

    def run_table(self, *options):
        out = io.StringIO()
        status = coverage_table.main(["--source", "/work/project", "--json"] + self.files + list(options), out)
        return status, out.getvalue()

    def test_a_source_of_both_editions_counts_once_and_only_the_programs_objects_reach(self):
        status, text = self.run_table()
        self.assertEqual(status, 0)
        self.assertEqual(rows_of(text), {
            # start_turn and end_turn each reached by one edition, extended_only
            # by neither, turn_limit only by test objects; lines 10, 11 and 20
            # of 10, 11, 20, 21, 30 and turns.h's 3.
            "dustmoor/flow": (2, 4, 3, 6),
            # read_cell, and the template's two instances as one function.
            "dustmoor/memory": (2, 2, 2, 2),
            "all": (4, 6, 5, 8),
        })

    def test_missed_lists_a_folders_unreached_functions_by_file_and_line(self):
        status, text = self.run_table("--missed", "dustmoor/flow", "--missed", "dustmoor/memory/")
        self.assertEqual(status, 0)
        self.assertIn("\nfunctions of dustmoor/flow never reached: 2 of 4\n"
                      "  dustmoor/flow/turns.cpp:30  extended_only()\n"
                      "  dustmoor/flow/turns.h:3  turn_limit()\n"
                      "\nfunctions of dustmoor/memory never reached: 0 of 2\n", text)

    def test_a_folder_outside_the_table_is_refused(self):
        for folder in ("dustmoor/tests/flow", "dustmoor/stages"):
            status, _ = self.run_table("--missed", folder)
            self.assertEqual(status, 2, folder)

    def test_files_inside_the_build_folder_are_left_out(self):
        coverage = coverage_table.Coverage("/work/project", "/work/project/build")
        coverage.add(document("CMakeFiles/x.dir/made.cpp.gcno", [
            ("build/made.cpp", [function("_Z4madev", 1, 1)], [line(1, 1, "_Z4madev")]),
            ("/work/project/dustmoor/flow/turns.h", [function("_Z10turn_limitv", 3, 1)], [line(3, 1, "_Z10turn_limitv")]),
        ]))
        self.assertEqual(coverage.table(), {"dustmoor/flow": [1, 1, 1, 1]})


if __name__ == "__main__":
    unittest.main()
