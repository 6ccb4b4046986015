"""Each program's sessions with one read or write request failing, for every
request of the session and every way the OS fails it; then with the report that
ends a failed run (the exit report, or ashgrove's exception report) itself
failing part-way.

PROGRAM_DIR names the programs built with the fault-injection layer
(fault_injection.cpp), which takes its plan from FAULT_PLAN and FAULT_READ_CHUNK
and traces every request into FAULT_TRACE.
"""
import collections
import concurrent.futures
import itertools
import os
import re
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "e2e"))
from harness import PROGRAM_DIR, SUFFIX, ProgramTestCase, binutil, run, source_line  # noqa: E402
from program_model import END_WRITE, EXCEPTION_PROGRAMS, MODELS, PRODUCT, READ_N, SESSIONS, run_status  # noqa: E402
# Whole requests, and one byte per request so that a fault meets every refill.
READ_CHUNKS = (256, 1)

# errno of a failed read, and the run-time error code it ends the run with:
# one errno for each Windows error number the platform maps errno values to.
READ_ERRORS = {"EACCES": 5, "EBADF": 6, "ENOMEM": 8, "EINVAL": 87, "ENOSPC": 101, "EFBIG": 223, "EFAULT": 998,
               "EIO": 161, "ENXIO": 162}
INPUT_ENDS = ("eof", "EPIPE")  # the input ends at this request
RETRIED = ("EINTR", "EAGAIN")  # the platform asks again; nothing shows
WRITE_ERRORS = ("EIO", "ENOSPC", "EPIPE", "EBADF")
OUTPUT_FAILED = 101
EXIT_REPORT_LINES = 4


class Request:
    def __init__(self, line):
        number, self.kind, fd, asked, result, self.error = line.split()
        self.number, self.fd, self.asked, self.result = int(number), int(fd), int(asked), int(result)


class Traced:
    """A run, its requests and the address of __wrap_read in it."""

    def __init__(self, got, trace, load):
        self.stdout, self.stderr, self.status = got.stdout, got.stderr, got.status
        self.trace, self.load = trace, load


class FaultRuns:
    """Runs of the programs built with the fault-injection layer, many at a time."""

    def __init__(self, directory):
        self.directory = Path(directory)
        self.inputs = {}
        self.runs, self.faults = collections.Counter(), collections.Counter()  # by program
        self.names = itertools.count()

    def input_file(self, data):
        if data not in self.inputs:
            path = self.directory / f"input-{len(self.inputs)}"
            path.write_bytes(data)
            self.inputs[data] = path
        return self.inputs[data]

    def run(self, program, data, chunk, plan=()):
        trace = self.directory / f"trace-{next(self.names)}"
        env = dict(os.environ, FAULT_PLAN=",".join(f"{number}:{way}" for number, way in plan),
                   FAULT_READ_CHUNK=str(chunk), FAULT_TRACE=str(trace))
        with open(self.input_file(data), "rb") as stdin:
            got = run(program, stdin, env=env)
        lines = trace.read_text().splitlines() if trace.exists() else []
        trace.unlink(missing_ok=True)
        load = next((int(line.split()[1], 16) for line in lines if line.startswith("load ")), None)
        return Traced(got, [Request(line) for line in lines if not line.startswith("load ")], load)

    def run_all(self, jobs):
        """jobs: (program, data, chunk, plan) tuples; gives their runs in order."""
        for program, data, chunk, plan in jobs:  # every input file exists before the runs start
            self.input_file(data)
            self.runs[program] += 1
            self.faults[program] += len(plan)
        with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as pool:
            return list(pool.map(lambda job: self.run(*job), jobs))


class CodeLines:
    """Source lines of a built program's code addresses, from its line
    information. A run's addresses are moved by its load address, which the
    traced address of __wrap_read gives."""

    ANCHOR = "__wrap_read"

    def __init__(self, program):
        self.path = str(PROGRAM_DIR / (program + SUFFIX))
        symbols = subprocess.run([binutil("nm"), self.path], capture_output=True, text=True, check=True).stdout
        anchor = next(line.split()[0] for line in symbols.splitlines() if line.endswith(" " + self.ANCHOR))
        self.anchor = int(anchor, 16)
        self.lines = {}

    def line(self, address, load, fault=False):
        """The source line of the faulting instruction at `address`, or of the
        call that returns to it."""
        static = address - (load - self.anchor) - (0 if fault else 1)
        if static not in self.lines:
            where = subprocess.run([binutil("addr2line"), "-e", self.path, f"{static:#x}"], capture_output=True,
                                   text=True, check=True).stdout
            line = re.search(r":(\d+)", where)
            self.lines[static] = int(line.group(1)) if line else 0  # 0: no line for that address
        return self.lines[static]


def masked(report):
    """The report with the digits of its addresses masked: they move from run to run."""
    return re.sub(rb"\$[0-9A-F]*", lambda match: b"$" + b"#" * (len(match.group()) - 1), report)


class FaultTests(ProgramTestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory()
        cls.runs = FaultRuns(cls.scratch.name)
        cls.code_lines = {}

    @classmethod
    def tearDownClass(cls):
        runs, faults = cls.runs.runs, cls.runs.faults
        each = ", ".join(f"{program} {runs[program]}/{faults[program]}" for program in sorted(runs))
        print(f"\n{runs.total()} runs, {faults.total()} faults injected (runs/faults: {each})", file=sys.stderr)
        cls.scratch.cleanup()

    def assert_ends_with_report(self, got, code, program, statement, after):
        """A run-time error `code` raised by the check after `statement`; the
        request numbered `after` was the last one before the report."""
        self.assert_error_report(got.stderr, code, program, statement)
        self.assert_error_address_in(got, program, statement)
        self.assertEqual(got.status, run_status(program, code))
        self.assert_report_requests(got, program, after)

    def assert_report_requests(self, got, program, after):
        """After the request numbered `after`, one write on standard error per
        line of the report (if any), and nothing else."""
        rest = [(request.kind, request.fd) for request in got.trace if request.number > after]
        lines = got.stderr.count(b"\r\n")
        self.assertEqual(rest, [("write", 2)] * lines)
        if lines and program not in EXCEPTION_PROGRAMS:
            self.assertEqual(lines, EXIT_REPORT_LINES)

    def assert_ends_like(self, got, program, model):
        """The run's output and ending are the model's."""
        self.assertEqual(got.stdout, model.stdout)
        if model.code:
            self.assert_error_report(got.stderr, model.code, program, model.error_statement)
            self.assert_error_address_in(got, program, model.error_statement, model.fault)
        else:
            self.assertEqual(got.stderr, b"")
        self.assertEqual(got.status, run_status(program, model.code))

    def assert_error_address_in(self, got, program, statement, fault=False):
        """The report's first address is the return point of the check after
        `statement`, or for a hardware fault an instruction of `statement`."""
        if program not in self.code_lines:
            self.code_lines[program] = CodeLines(program)
        error = int(re.search(rb"\$([0-9A-F]{16})", got.stderr.split(b"\r\n")[0]).group(1), 16)
        self.assertEqual(self.code_lines[program].line(error, got.load, fault), source_line(program, statement))

    def sessions(self):
        for program, inputs in SESSIONS.items():
            for data, chunk in itertools.product(inputs, READ_CHUNKS):
                yield program, data, chunk

    def clean_runs(self):
        """Each session without faults, checked against the model: the same
        bytes, the same ending and, one by one, the same read requests and
        write calls, then only the report's writes."""
        sessions = list(self.sessions())
        runs = self.runs.run_all([(program, data, chunk, ()) for program, data, chunk in sessions])
        for (program, data, chunk), clean in zip(sessions, runs):
            model = MODELS[program](data, chunk)
            with self.subTest(program=program, input=data, chunk=chunk):
                self.assert_ends_like(clean, program, model)
                session = clean.trace[:len(model.events)]
                self.assertEqual([(request.kind, request.fd, request.result) for request in session],
                                 [(event.kind, 0 if event.kind == "read" else 1, len(event.data))
                                  for event in model.events])
                self.assertTrue(all(request.asked == 256 for request in session if request.kind == "read"))
                self.assert_report_requests(clean, program, len(model.events))
            yield program, data, chunk, clean, model

    def test_every_request_failing_in_every_way(self):
        jobs, checks = [], []
        for program, data, chunk, clean, model in self.clean_runs():
            for at, event in enumerate(model.events):
                number = at + 1  # requests are numbered from 1
                earlier = model.events[:at]
                before = b"".join(e.data for e in earlier if e.kind == "write")
                if event.kind == "read":
                    for way, code in READ_ERRORS.items():
                        failed = MODELS[program](data, chunk, failure=(number, code))
                        checks.append(("error", program, failed.code, failed.error_statement, before, number))
                        jobs.append((program, data, chunk, ((number, way),)))
                    delivered = sum(len(e.data) for e in earlier if e.kind == "read")
                    for way in INPUT_ENDS:
                        checks.append(("ends", program, MODELS[program](data[:delivered], chunk)))
                        jobs.append((program, data, chunk, ((number, way),)))
                else:
                    for way in WRITE_ERRORS:
                        checks.append(("error", program, OUTPUT_FAILED, event.statement, before, number))
                        jobs.append((program, data, chunk, ((number, way),)))
                    checks.append(("error", program, OUTPUT_FAILED, event.statement,
                                   before + event.data[:len(event.data) // 2], number))
                    jobs.append((program, data, chunk, ((number, "short"),)))
                for way in RETRIED:
                    checks.append(("retried", clean))
                    jobs.append((program, data, chunk, ((number, way),)))
        for job, check, got in zip(jobs, checks, self.runs.run_all(jobs)):
            with self.subTest(program=job[0], input=job[1], chunk=job[2], plan=job[3]):
                if check[0] == "error":
                    _, program, code, statement, before, number = check
                    self.assertEqual(got.stdout, before)
                    self.assert_ends_with_report(got, code, program, statement, number)
                elif check[0] == "ends":
                    _, program, model = check
                    self.assert_ends_like(got, program, model)
                else:
                    clean = check[1]
                    self.assertEqual((got.stdout, masked(got.stderr), got.status),
                                     (clean.stdout, masked(clean.stderr), clean.status))
                    self.assertEqual(len(got.trace), len(clean.trace) + 1)

    def test_the_report_failing_part_way(self):
        # Failed runs (a malformed number, a number out of range, a failed
        # read, a failed write, a hardware fault), each with its error, the
        # statement and whether it is a fault.
        cases = []
        for program, inputs in SESSIONS.items():
            cases += [((program, b"abc\r\n", 256, ()), 106, READ_N, False),
                      ((program, b"2147483648\r\n", 1, ()), 201, READ_N, False),
                      ((program, inputs[0], 1, ((2, "EBADF"),)), 6, READ_N, False),
                      ((program, inputs[0], 256, ((1, "EIO"),)), OUTPUT_FAILED, (END_WRITE, 0), False)]
        cases.append((("ashgrove", b"171\r\n\r\n", 256, ()), 205, PRODUCT, True))
        jobs, checks = [], []
        bases = [base for base, *_ in cases]
        for (base, code, statement, fault), got in zip(cases, self.runs.run_all(bases)):
            report = [request for request in got.trace if request.kind == "write" and request.fd == 2]
            program, data, chunk, plan = base
            with self.subTest(base=base):
                self.assert_error_report(got.stderr, code, program, statement)
                self.assert_error_address_in(got, program, statement, fault)
                self.assertEqual(got.status, run_status(program, code))
                self.assert_report_requests(got, program, report[0].number - 1)
            sizes = [request.result for request in report]
            for line, request in enumerate(report):
                kept = sum(sizes[:line])
                for way, reached in (("EIO", kept), ("short", kept + sizes[line] // 2)):
                    checks.append((got, reached, request.number))
                    jobs.append((program, data, chunk, plan + ((request.number, way),)))
                for way in RETRIED:
                    checks.append((got, len(got.stderr), None))
                    jobs.append((program, data, chunk, plan + ((request.number, way),)))
        for job, (base, reached, last), got in zip(jobs, checks, self.runs.run_all(jobs)):
            with self.subTest(program=job[0], input=job[1], plan=job[3]):
                # Whatever fails, the report never becomes another run-time
                # error's: the status stays, and the failed line is the last.
                self.assertEqual(masked(got.stderr), masked(base.stderr[:reached]))
                self.assertEqual((got.stdout, got.status), (base.stdout, base.status))
                if last is not None:  # nothing after the failed line: no other line, no flush
                    self.assertEqual(got.trace[-1].number, last)


if __name__ == "__main__":
    unittest.main()
