#!/usr/bin/env python3
"""Fails when the build breaks the layering of the run-time.

Reads the target graph that CMake writes into the build tree
(layer_graph.json; the layer of each library is checked against the layer
order when CMake configures) and checks, on the built project:

- includes: every header a source resolves, in any spelling, belongs to the
  source's own library or to one it may use: the libraries it links and,
  through them, those they pass on to their users. A header belongs to the
  library that compiles the source of the same name beside it, or else to
  the libraries of its folder. The compiler itself resolves the includes
  (-MM, with each source's own command from compile_commands.json), under
  any generator;
- link level: no symbol a library of the run-time leaves undefined is
  defined by one outside what it links, and no function is defined by one
  library and declared in the header of another (a seam, an interface
  library that only declares, excepted);
- modules (a header with its source) include each other in no cycle.

Usage: check-layers.py <layer_graph.json>
       check-layers.py <layer_graph.json> --doctor <library>...
The second form checks the check: it resolves the includes of one of each
<library>'s sources with an upward include added, in each spelling, with the
library's own compile command, and fails unless the include check finds
each one.
"""
import json
import os
import re
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

COMPILED = (".c", ".cc", ".cpp")
HEADERS = (".hpp", ".h", ".inc")


class Graph:
    def __init__(self, path):
        data = json.loads(Path(path).read_text(encoding="utf-8"))
        self.root = Path(data["source_dir"]).resolve()
        self.build = Path(data["binary_dir"]).resolve()
        self.nm = data["nm"] or "nm"
        self.targets = data["targets"]
        for target in self.targets.values():
            target["files"] = [f for f in target["files"] if f]
        # The module owners: the targets that compile <dir>/<stem>.<source suffix>.
        self.module_owners = {}
        for name, target in self.targets.items():
            for source in target["sources"]:
                module = str(Path(self.relative(source)).with_suffix(""))
                self.module_owners.setdefault(module, set()).add(name)
        self.folders = {}
        for name, target in self.targets.items():
            if target["folder"] != ".":
                self.folders.setdefault(target["folder"], set()).add(name)
        self.commands = {}
        for entry in json.loads(Path(data["compile_commands"]).read_text(encoding="utf-8")):
            self.commands[str(Path(entry["directory"], entry["file"]).resolve())] = entry

    def relative(self, path):
        return Path(path).resolve().relative_to(self.root).as_posix()

    def layered(self, name):
        return bool(self.targets[name]["layer"])

    def uses(self, name):
        """The targets whose headers `name` may include: itself, what it links,
        and what those pass on."""
        target = self.targets[name]
        seen = {name}
        todo = [d for d in target["links"] + target["passed_on"] if d in self.targets]
        while todo:
            other = todo.pop()
            if other in seen:
                continue
            seen.add(other)
            todo += [d for d in self.targets[other]["passed_on"] if d in self.targets]
        return seen

    def links(self, name):
        """Every target that is linked wherever `name` is."""
        seen = set()
        todo = [name]
        while todo:
            other = todo.pop()
            if other in seen or other not in self.targets:
                continue
            seen.add(other)
            target = self.targets[other]
            todo += target["links"] + target["passed_on"] + target["link_only"]
        return seen

    def owners(self, header):
        """The targets a project header belongs to (empty: none)."""
        module = str(Path(header).with_suffix(""))
        if module in self.module_owners:
            return self.module_owners[module]
        folders = [f for f in self.folders if header.startswith(f + "/")]
        return self.folders[max(folders, key=len)] if folders else set()

    def project_header(self, path):
        """The path of a resolved include relative to the source tree, or None
        for one outside it or generated into the build tree."""
        path = Path(path).resolve()
        if path.is_relative_to(self.build) or not path.is_relative_to(self.root):
            return None
        return path.relative_to(self.root).as_posix()

    def preprocessing(self, source):
        """The compile command of `source` cut down to its preprocessing, and
        the directory it runs in; None for a source not compiled."""
        entry = self.commands.get(str(Path(source).resolve()))
        if entry is None:
            return None
        arguments = entry.get("arguments") or shlex.split(entry["command"])
        command = []
        skip = False
        for argument in arguments:
            if skip:
                skip = False
            elif argument in ("-o", "-MT", "-MF", "-MQ"):
                skip = True
            elif argument in ("-c", "-MD", "-MMD") or Path(entry["directory"], argument).resolve() == Path(source):
                continue
            elif argument.startswith("@"):  # a response file, named from the build directory
                command.append("@" + str(Path(entry["directory"], argument[1:])))
            else:
                command.append(argument)
        return command, entry["directory"]


def resolved_includes(graph, source, text=None, as_source=None):
    """The files that the compiler resolves for `source` (or for `text`
    compiled in its place, in its folder) with its own compile command, the
    source itself left out; None when it has no compile command. A header is
    resolved with the command of `as_source`, a source of its library."""
    preprocessing = graph.preprocessing(as_source or source)
    if preprocessing is None:
        return None
    command, directory = preprocessing
    if text is None:
        text = Path(source).read_text(encoding="utf-8")
    # From standard input, in the source's folder, so that a quoted include
    # resolves as it would beside the source.
    result = subprocess.run(command + ["-E", "-MM", "-MT", "x", "-x", "c++", "-"], input=text, text=True,
                            check=True, cwd=Path(source).parent, capture_output=True)
    names = re.findall(r"(?:\\ |[^ \t\n\\])+", result.stdout.partition(":")[2])
    found = [os.path.normpath(os.path.join(Path(source).parent, n.replace("\\ ", " "))) for n in names]
    return [f for f in found if f != "-" and Path(f).resolve() != Path(source).resolve()]


def include_faults(graph, name, source, headers):
    faults = []
    allowed = graph.uses(name)
    for header in headers:
        relative = graph.project_header(header)
        if relative is None:
            continue
        owners = graph.owners(relative)
        if not owners:
            faults.append(f"{name}: {graph.relative(source)} includes {relative}, which belongs to no library")
        elif not owners & allowed:
            faults.append(
                f"{name}: {graph.relative(source)} includes {relative}, a header of {', '.join(sorted(owners))},"
                f" which {name} does not link")
    return faults


def check_includes(graph, included):
    faults = []
    for name, sources in included.items():
        for source, headers in sources.items():
            if headers is None:
                faults.append(f"{name}: no compile command for {graph.relative(source)}")
            else:
                faults += include_faults(graph, name, source, headers)
    return faults


def symbols(graph, files):
    """(defined strongly, defined weakly, undefined) external symbols of each
    member, by member name, from nm."""
    result = {}
    output = subprocess.run([graph.nm, "-A", "-P", "-g", *files], check=True, capture_output=True, text=True).stdout
    for line in output.splitlines():
        where, _, rest = line.rpartition(": ")
        fields = rest.split()
        if len(fields) < 2:
            continue
        symbol, kind = fields[0], fields[1]
        member = where.rsplit("[", 1)[1].rstrip("]") if where.endswith("]") else Path(where).name
        member = re.sub(r"\.(o|obj)$", "", member)
        strong, weak, undefined = result.setdefault(member, (set(), set(), set()))
        if kind in "Uw" or kind == "v":
            undefined.add(symbol)
        elif kind in "WV":
            weak.add(symbol)
        else:
            strong.add((symbol, kind))
    return result


def demangled(names):
    names = list(names)
    try:
        output = subprocess.run(["c++filt"], input="\n".join(names), check=True, capture_output=True, text=True).stdout
    except OSError:
        return dict(zip(names, names))
    return dict(zip(names, output.splitlines()))


def function_name(signature):
    """The unqualified name of a demangled function, or None."""
    depth = 0
    for at, char in enumerate(signature):
        if char == "<":
            depth += 1
        elif char == ">":
            depth -= 1
        elif char == "(" and depth == 0:
            name = re.sub(r"<.*>$", "", signature[:at]).rsplit("::", 1)[-1]
            return name if re.fullmatch(r"[A-Za-z_]\w*", name) and not name.startswith("operator") else None
    return None


def check_link(graph, included):
    faults = []
    libraries = [n for n, t in graph.targets.items()
                 if t["type"] in ("STATIC_LIBRARY", "OBJECT_LIBRARY") and not t["program"] and graph.layered(n)
                 and t["files"] and all(Path(f).exists() for f in t["files"])]
    members = {name: symbols(graph, graph.targets[name]["files"]) for name in libraries}
    strong = {name: {s for m in ms.values() for s, _ in m[0]} for name, ms in members.items()}
    defined = {name: strong[name] | {s for m in ms.values() for s in m[1]} for name, ms in members.items()}
    definers = {}
    for name in libraries:
        for symbol in strong[name]:
            definers.setdefault(symbol, set()).add(name)
    names = demangled({s for ms in members.values() for m in ms.values() for s in m[2] | {s for s, _ in m[0]}})

    for name in libraries:
        linked = graph.links(name)
        for member, (_, _, undefined) in sorted(members[name].items()):
            for symbol in sorted(undefined - defined[name]):
                outside = definers.get(symbol, set())
                if outside and not outside & linked:
                    faults.append(f"{name}: {member} uses {names.get(symbol, symbol)}, defined in"
                                  f" {', '.join(sorted(outside))}, which {name} does not link")

    # Declarations beside their definitions: a function a library defines is
    # named by a header of its own, or of a seam, among those its source includes.
    texts = {}

    def mentions(header, name, call):
        text = texts.setdefault(header, (graph.root / header).read_text(encoding="utf-8", errors="replace"))
        return re.search(rf"\b{re.escape(name)}\b" + (r"\s*\(" if call else ""), text)

    for name in libraries:
        sources = included.get(name) or {}
        by_member = {}
        for source, headers in sources.items():
            by_member.setdefault(Path(source).name, headers or [])
        for member, (defines, _, _) in sorted(members[name].items()):
            headers = by_member.get(member)
            if headers is None:
                continue
            owned = []
            for header in headers:
                relative = graph.project_header(header)
                if relative is not None and not relative.endswith(COMPILED):
                    owned.append((relative, graph.owners(relative)))
            for symbol, kind in sorted(defines):
                function = function_name(names.get(symbol, symbol)) if kind == "T" else None
                if function is None:
                    continue
                if any(mentions(h, function, False) for h, owners in owned
                       if name in owners or any(graph.targets[o]["type"] == "INTERFACE_LIBRARY" for o in owners)):
                    continue
                for header, owners in owned:
                    if mentions(header, function, True):
                        faults.append(f"{name}: {names.get(symbol, symbol)} is defined in {member} but declared in"
                                      f" {header}, a header of {', '.join(sorted(owners))}")
                        break
    return faults


def module_cycles(graph, included):
    """Cycles among the modules of the run-time and its programs, from what
    each of their sources and headers resolves."""
    edges = {}
    for path, headers in included.items():
        module = graph.relative(Path(path).with_suffix(""))
        for header in headers:
            relative = graph.project_header(header)
            if relative is not None:
                other = str(Path(relative).with_suffix(""))
                if other != module:
                    edges.setdefault(module, set()).add(other)
    faults = []
    state = {}

    def visit(module, trail):
        state[module] = "open"
        for other in sorted(edges.get(module, ())):
            if state.get(other) == "open":
                faults.append("modules include each other: " + " -> ".join(trail[trail.index(other):] + [other]))
            elif other not in state:
                visit(other, trail + [other])
        state[module] = "done"

    for module in sorted(edges):
        if module not in state:
            visit(module, [module])
    return faults


def check(graph):
    """Resolves the includes of every source of the project's targets and of
    every header in the folders of the layered ones, side by side."""
    jobs = {}
    for name, target in graph.targets.items():
        for source in target["sources"]:
            if source.endswith(COMPILED):
                jobs[(name, source)] = (source, None)
    folders = {graph.targets[n]["folder"] for n in graph.targets if graph.layered(n)}
    for folder in folders:
        for header in (graph.root / folder).glob("*"):
            if header.suffix in HEADERS:
                owner = next((n for n in sorted(graph.owners(graph.relative(header)))
                              if any(s.endswith(".cpp") for s in graph.targets[n]["sources"])), None)
                if owner is not None:
                    first = next(s for s in graph.targets[owner]["sources"] if s.endswith(".cpp"))
                    jobs[(None, str(header))] = (str(header), first)
    with ThreadPoolExecutor(max_workers=os.cpu_count()) as pool:
        results = dict(zip(jobs, pool.map(lambda job: resolved_includes(graph, job[0], as_source=job[1]),
                                          jobs.values())))
    included = {}
    for (name, source), headers in results.items():
        if name is not None:
            included.setdefault(name, {})[source] = headers
    resolved = {source: headers for (_, source), headers in results.items() if headers is not None}
    layered = {name: sources for name, sources in included.items() if graph.layered(name)}
    in_folders = {s: h for s, h in resolved.items()
                  if any((graph.project_header(s) or "").startswith(f + "/") for f in folders)}
    return check_includes(graph, included) + check_link(graph, layered) + module_cycles(graph, in_folders)


def doctor(graph, name):
    """Resolves the includes of one of `name`'s sources with an upward
    include added in each spelling; each must be caught, and the source as
    it is must not be."""
    source = next(str(Path(s).resolve()) for s in graph.targets[name]["sources"] if s.endswith(".cpp"))
    upward = "console/errors/runtime_error.hpp"
    relative_upward = os.path.relpath(graph.root / upward, Path(source).parent).replace(os.sep, "/")
    failures = []
    for added in ("", f"#include <{upward}>\n", f'#include "{relative_upward}"\n'):
        headers = resolved_includes(graph, source, text=added + Path(source).read_text(encoding="utf-8"))
        faults = include_faults(graph, name, source, headers)
        shown = added.strip() or "no include added"
        print(f"{graph.relative(source)} with {shown}: " + ("; ".join(faults) or "no fault"))
        if bool(faults) != bool(added) or (added and not any(upward in f for f in faults)):
            failures.append(shown)
    for failure in failures:
        print("the check did not answer as it should for:", failure)
    return 1 if failures else 0


def main():
    graph = Graph(sys.argv[1])
    if len(sys.argv) >= 4 and sys.argv[2] == "--doctor":
        return max(doctor(graph, name) for name in sys.argv[3:])
    faults = check(graph)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
