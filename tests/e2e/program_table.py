"""The table of programs that CMake writes into the build tree
(programs.json, from each console_program() declaration): each program's
name, executable file, source, description, and whether its run-time errors
become exceptions. PROGRAM_TABLE names the file; by default it is build/'s.
"""
import json
import os
from pathlib import Path

TABLE = Path(os.environ.get("PROGRAM_TABLE", Path(__file__).resolve().parents[2] / "build" / "programs.json"))
ENTRIES = json.loads(TABLE.read_text(encoding="utf-8"))["programs"]
PROGRAMS = tuple(entry["name"] for entry in ENTRIES)
EXCEPTION_PROGRAMS = tuple(entry["name"] for entry in ENTRIES if entry["exceptions"])
# The programs whose failed runs end with the exit report.
EXIT_REPORT_PROGRAMS = tuple(name for name in PROGRAMS if name not in EXCEPTION_PROGRAMS)
