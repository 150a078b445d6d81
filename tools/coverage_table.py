#!/usr/bin/env python3
"""The functions and lines of the project's sources that a coverage build's
runs reached, by source folder, from gcov's JSON output (gcc 12).

  coverage_table.py --source ROOT --build FOLDER [--missed FOLDER]... [--jobs N]
  coverage_table.py --source ROOT --json FILE... [--missed FOLDER]...

--build runs gcov over every object of the build folder (its .gcno files;
an object whose counters were never written counts as never run); --json
reads documents gcov has already written (`gcov --json-format --stdout
--source-prefix ROOT`, one or more a file, or its .gcov.json.gz files).

A source compiled into several objects (once for each edition, or into
several programs) counts once: its functions are merged by file and place
(start line and column, so that a template's instances and a constructor's
variants are one function), its lines by file and number, and a function or
line is reached where any object reached it. Test sources (a folder named
tests on the path) and everything that only test objects compiled are left
out, as are files outside ROOT or inside the build folder, and the
functions the compiler writes for a file's static objects.
"""

import argparse
import concurrent.futures
import gzip
import json
import os
import subprocess
import sys

# The compiler's own functions: a file's static initialisation and the
# destructors it registers. They are no function of the source.
GENERATED_PREFIXES = ("_GLOBAL__sub_I_", "_GLOBAL__sub_D_", "__static_initialization_and_destruction_", "__tcf_")


def is_generated(mangled_name):
    return mangled_name.startswith(GENERATED_PREFIXES)


def is_test_source(path):
    return "tests" in path.split("/")[:-1]


class Coverage:
    """Functions and lines of the project's sources, merged over objects."""

    def __init__(self, root, build=None):
        self.root = os.path.realpath(root)
        self.build = os.path.realpath(build) if build else None
        # (file, start line, start column) -> [demangled name, reached]
        self.functions = {}
        # (file, line number) -> reached
        self.lines = {}

    def project_path(self, path, directory=None):
        """The path of a source below ROOT ("dustmoor/flow/x.cpp"), or None for
        a file outside it or inside the build folder. A relative path is taken
        from ROOT, as gcov's --source-prefix ROOT writes it, but one that leaves
        its folder ("../dustmoor/x.cpp", as a compiler given relative paths
        writes it) from `directory`, the object's compilation folder."""
        if not os.path.isabs(path):
            leaves = path == ".." or path.startswith(".." + os.sep)
            path = os.path.join(directory if leaves and directory else self.root, path)
        path = os.path.normpath(path)
        if self.build and (path == self.build or path.startswith(self.build + os.sep)):
            return None
        relative = os.path.relpath(path, self.root)
        if relative == ".." or relative.startswith(".." + os.sep):
            return None
        return relative.replace(os.sep, "/")

    @staticmethod
    def main_source(document, files):
        """Of an object's files (project paths), the source it was compiled
        from: the one its counter file is named after (x.cpp.gcno), the longest
        match of the object's path where several share the name."""
        object_path = document.get("data_file", "")
        for suffix in (".gcno", ".gcda"):
            if object_path.endswith(suffix):
                object_path = object_path[: -len(suffix)]
        name = os.path.basename(object_path)
        best, best_length = None, -1
        for path in files:
            if os.path.basename(path) != name:
                continue
            length = 0
            while length < len(path) and length < len(object_path) and path[-1 - length] == object_path[-1 - length]:
                length += 1
            if length > best_length:
                best, best_length = path, length
        return best

    def add(self, document):
        """Merges one object's gcov document."""
        files = []
        for entry in document.get("files", []):
            path = self.project_path(entry["file"], document.get("current_working_directory"))
            if path is not None:
                files.append((path, entry))
        main = self.main_source(document, [path for path, _ in files])
        if main is None:
            # A source of data alone has no entry of its own: the object's
            # path tells a test's (build-coverage/sound/tests/...).
            main = document.get("data_file", "")
            if self.build and main.startswith(self.build + os.sep):
                main = os.path.relpath(main, self.build)
        if is_test_source(main):
            return
        for path, entry in files:
            if is_test_source(path):
                continue
            for function in entry.get("functions", []):
                if is_generated(function["name"]):
                    continue
                key = (path, function["start_line"], function.get("start_column", 0))
                known = self.functions.setdefault(key, [function.get("demangled_name", function["name"]), False])
                known[1] = known[1] or function.get("execution_count", 0) > 0
            for line in entry.get("lines", []):
                if is_generated(line.get("function_name", "")):
                    continue
                key = (path, line["line_number"])
                self.lines[key] = self.lines.get(key, False) or line.get("count", 0) > 0

    def table(self):
        """folder -> [functions reached, functions, lines reached, lines]"""
        rows = {}
        for (path, _, _), (_, reached) in self.functions.items():
            row = rows.setdefault(os.path.dirname(path) or ".", [0, 0, 0, 0])
            row[0] += reached
            row[1] += 1
        for (path, _), reached in self.lines.items():
            row = rows.setdefault(os.path.dirname(path) or ".", [0, 0, 0, 0])
            row[2] += reached
            row[3] += 1
        return rows

    def missed(self, folder):
        """The functions of FOLDER (its own files) never reached, by file and line."""
        return sorted(
            (path, line, name)
            for (path, line, _), (name, reached) in self.functions.items()
            if not reached and (os.path.dirname(path) or ".") == folder
        )


def documents(text):
    """The JSON documents of one gcov output, one after another."""
    decoder = json.JSONDecoder()
    at = 0
    while True:
        while at < len(text) and text[at].isspace():
            at += 1
        if at >= len(text):
            return
        document, at = decoder.raw_decode(text, at)
        yield document


def read_json_file(path):
    opener = gzip.open if path.endswith(".gz") else open
    with opener(path, "rt", encoding="utf-8") as file:
        return list(documents(file.read()))


def run_gcov(root, build, chunk):
    """gcov's documents of a list of objects (.gcno files)."""
    result = subprocess.run(
        ["gcov", "--json-format", "--stdout", "--source-prefix", root, "--relative-only"] + chunk,
        cwd=build, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if result.returncode != 0:
        raise RuntimeError("gcov failed on %s...: %s" % (chunk[0], result.stderr.strip()[-2000:]))
    return list(documents(result.stdout))


def gcov_documents(root, build, jobs):
    build = os.path.realpath(build)
    objects = []
    # CMake's compiler checks (CMakeFiles/3.25.1/CompilerIdCXX/...) are
    # compiled with the build's flags too, from files of their own.
    checks = os.path.join(build, "CMakeFiles", "")
    for folder, _, names in os.walk(build):
        if folder.startswith(checks) and folder[len(checks):][:1].isdigit():
            continue
        objects.extend(os.path.join(folder, name) for name in names if name.endswith(".gcno"))
    if not objects:
        raise RuntimeError("%s has no .gcno files: is it a coverage build?" % build)
    objects.sort()
    size = max(1, len(objects) // (jobs * 4))
    chunks = [objects[at:at + size] for at in range(0, len(objects), size)]
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for found in pool.map(lambda chunk: run_gcov(os.path.realpath(root), build, chunk), chunks):
            yield from found


def percent(part, whole):
    return "%5.1f%%" % (100.0 * part / whole) if whole else "    -"


def print_table(rows, out):
    width = max([len("folder"), len("all")] + [len(folder) for folder in rows])
    out.write("%-*s  %21s  %23s\n" % (width, "folder", "functions reached", "lines reached"))
    total = [0, 0, 0, 0]
    for folder in sorted(rows):
        row = rows[folder]
        total = [a + b for a, b in zip(total, row)]
        out.write("%-*s  %6d of %-6d %s  %7d of %-7d %s\n" % (
            width, folder, row[0], row[1], percent(row[0], row[1]), row[2], row[3], percent(row[2], row[3])))
    out.write("%-*s  %6d of %-6d %s  %7d of %-7d %s\n" % (
        width, "all", total[0], total[1], percent(total[0], total[1]),
        total[2], total[3], percent(total[2], total[3])))


def main(arguments, out=sys.stdout):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--source", required=True, help="the project's root")
    given = parser.add_mutually_exclusive_group(required=True)
    given.add_argument("--build", help="a coverage build folder: gcov is run over its objects")
    given.add_argument("--json", nargs="+", help="gcov JSON files")
    parser.add_argument("--missed", action="append", default=[], metavar="FOLDER",
                        help="list the functions of FOLDER never reached")
    parser.add_argument("--jobs", type=int, default=min(6, os.cpu_count() or 1))
    options = parser.parse_args(arguments)

    coverage = Coverage(options.source, options.build)
    try:
        found = gcov_documents(options.source, options.build, max(1, options.jobs)) if options.build else (
            document for path in options.json for document in read_json_file(path))
        for document in found:
            coverage.add(document)
    except (OSError, ValueError, RuntimeError) as error:
        sys.stderr.write("coverage_table.py: %s\n" % error)
        return 1
    rows = coverage.table()
    print_table(rows, out)
    failed = False
    for folder in options.missed:
        folder = folder.strip("/") or "."
        if folder not in rows:
            sys.stderr.write("coverage_table.py: %s is no folder of the table\n" % folder)
            failed = True
            continue
        missed = coverage.missed(folder)
        out.write("\nfunctions of %s never reached: %d of %d\n" % (folder, len(missed), rows[folder][1]))
        for path, line, name in missed:
            out.write("  %s:%d  %s\n" % (path, line, name))
    return 2 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
