#!/usr/bin/env python3
"""The calls between the files of the tree, read by name, and the loops they close.

A file calls another when it calls a name that the other defines (the function
definitions universal-ctags finds, file-local ones included): so two functions of
different meaning that share a name read as a call, as they do to a reader with
cscope or ctags. A file and its header are one unit. Prints each loop with one
ring of units that closes it and the names that make each step, then (with
--namesakes) every name defined in more than one unit.

  python3 .ci/call_loops.py              the whole tree, tests included
  python3 .ci/call_loops.py --programs   the programs' own units only
  --check                                exit 1 when there is a loop

Needs universal-ctags. Calls through an object (a.f(), p->f()) and members are
left out: a member is reached through its object, not by its name alone.
"""
import collections
import os
import re
import subprocess
import sys

NOT_PROGRAMS = re.compile(r"(_test\.|^testsupport/|^fuzz/|^bench/|_bench\.|_test_host|test_support)")
KEYWORDS = set("if while for switch return sizeof catch alignof decltype static_cast "
               "reinterpret_cast const_cast dynamic_cast defined __attribute__ noexcept "
               "throw new delete case do else".split())
# A name after one of these is called; after any other word it is declared.
CALLING_WORDS = {"return", "else", "case", "throw", "new", "delete", "do", "co_return"}
# Entry points every target of their kind defines alike.
ENTRY_POINTS = {"main", "LLVMFuzzerTestOneInput", "TEST", "TEST_F", "TEST_P"}


def ctags(arguments):
    return subprocess.run(["ctags", "-x", "--_xformat=%N\t%F\t%s"] + arguments, check=True,
                          capture_output=True, text=True).stdout


def system_names():
    """Names the C and C++ libraries and GoogleTest declare: a call of one is no call
    into the tree, even where a file of the tree defines the same name."""
    roots = [p for p in ["/usr/include/c++", "/usr/include/x86_64-linux-gnu", "/usr/include/sys",
                         "/usr/include/gtest", "/usr/include/gmock"] if os.path.isdir(p)]
    roots += [os.path.join("/usr/include", f) for f in os.listdir("/usr/include")
              if f.endswith(".h")]
    out = ctags(["--c-kinds=pf", "--c++-kinds=pf", "-R"] + roots)
    return {line.split("\t")[0] for line in out.splitlines()}


def source_files(programs_only):
    listed = subprocess.run(["git", "ls-files", "-co", "--exclude-standard", "*.cpp", "*.h"],
                            check=True, capture_output=True, text=True).stdout.split()
    files = [f for f in listed if os.path.exists(f) and not f.startswith("build")]
    return [f for f in files if not (programs_only and NOT_PROGRAMS.search(f))]


def unit_of(path):
    return re.sub(r"\.(cpp|h)$", "", path)


def without_comments_and_strings(text):
    text = re.sub(r"/\*.*?\*/", "", text, flags=re.S)
    text = re.sub(r"//[^\n]*", "", text)
    text = re.sub(r'"(\\.|[^"\\\n])*"', '""', text)
    text = re.sub(r"'(\\.|[^'\\\n])'", "''", text)
    return re.sub(r"^\s*#.*$", "", text, flags=re.M)


def read_calls(files):
    skip = system_names() | ENTRY_POINTS
    definitions = collections.defaultdict(set)
    for line in ctags(["--c++-kinds=f", "--language-force=C++", "--fields=+s"] + files).splitlines():
        name, path, scope = (line.split("\t") + [""])[:3]
        file_local = scope.startswith("__anon") and "::" not in scope
        if (scope and scope != "-" and not file_local) or name in skip or name.startswith("operator"):
            continue
        definitions[name].add(unit_of(path))
    calls = collections.defaultdict(lambda: collections.defaultdict(set))
    for path in files:
        code = without_comments_and_strings(open(path, errors="replace").read())
        caller = unit_of(path)
        for match in re.finditer(r"(?<![\w.>:])(\w+)\s*\(", code):
            name = match.group(1)
            before = re.search(r"([\w>*&]+)\s*$", code[max(0, match.start() - 40):match.start()])
            if before and before.group(1) not in CALLING_WORDS:
                continue
            if name in KEYWORDS or name not in definitions:
                continue
            for callee in definitions[name]:
                if callee != caller:
                    calls[caller][callee].add(name)
    return definitions, calls


def loops(calls):
    """The strongly connected sets of units (Tarjan), each of two or more."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []
    sys.setrecursionlimit(100000)

    def visit(unit):
        index[unit] = low[unit] = len(index)
        stack.append(unit)
        on_stack.add(unit)
        for callee in calls.get(unit, {}):
            if callee not in index:
                visit(callee)
                low[unit] = min(low[unit], low[callee])
            elif callee in on_stack:
                low[unit] = min(low[unit], index[callee])
        if low[unit] == index[unit]:
            ring = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                ring.append(member)
                if member == unit:
                    break
            if len(ring) > 1:
                found.append(sorted(ring))

    for unit in sorted(set(calls) | {c for u in calls for c in calls[u]}):
        if unit not in index:
            visit(unit)
    return found


def shortest_ring(calls, members, start):
    came_from, frontier = {start: None}, [start]
    while frontier:
        following = []
        for unit in frontier:
            for callee in sorted(calls[unit]):
                if callee == start:
                    ring = [unit]
                    while came_from[ring[-1]] is not None:
                        ring.append(came_from[ring[-1]])
                    return ring[::-1]
                if callee in members and callee not in came_from:
                    came_from[callee] = unit
                    following.append(callee)
        frontier = following
    return []


def main():
    arguments = sys.argv[1:]
    definitions, calls = read_calls(source_files("--programs" in arguments))
    found = loops(calls)
    print(f"{len(found)} loop(s)")
    for members in found:
        ring = shortest_ring(calls, set(members), members[0])
        steps = [f"{a} [{','.join(sorted(calls[a][b]))}]" for a, b in zip(ring, ring[1:] + ring[:1])]
        print(f"loop of {len(members)} units; one ring: " + " -> ".join(steps))
    if "--namesakes" in arguments:
        for name in sorted(definitions):
            if len(definitions[name]) > 1:
                print(f"namesake {name}: {' '.join(sorted(definitions[name]))}")
    return 1 if found and "--check" in arguments else 0


if __name__ == "__main__":
    sys.exit(main())
