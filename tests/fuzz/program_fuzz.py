"""Feeds the built programs random standard input, mutated from seeds out of the
end-to-end tables and the reader's fuzz seeds, and checks every run against the
program model: the same standard output byte for byte, and either a normal end
with nothing on standard error or the report of the model's error (the exit
report, or ashgrove's exception report) and its exit status.

Inputs whose run would take too long (a loop over billions of candidates) are
drawn again. A run that does not end within the harness's time limit fails. A
failing input is run once more: under an emulator a program now and then fails
to start on a loaded machine, so a failure that does not repeat is only
printed; one that repeats is written to --artifacts and the run fails.

    program_fuzz.py [--seed N] [--inputs N | --seconds N] [--artifacts DIR]
"""
import argparse
import collections
import concurrent.futures
import os
import random
import subprocess
import sys
import time
from pathlib import Path

TESTS = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(TESTS / "e2e"))
from harness import ProgramTestCase, run  # noqa: E402
from program_model import MODELS, TooLong, loop_length, run_status  # noqa: E402
from test_hardware_faults_and_exceptions import FACTORIAL_ROWS  # noqa: E402
from test_programs import MULTIPLES_ROWS, PRIME_ROWS  # noqa: E402

LONGEST_LOOP = 2_000_000
LONGEST_LISTING = 20_000
READER_SEEDS = TESTS / "fuzz" / "seeds" / "input_fuzz"

INTERESTING = [0, 1, 2, 3, 4, 9, 18, 19, 22, 23, 97, 170, 171, 65537, 1000001, 2 ** 31 - 2, 2 ** 31 - 1, 2 ** 31,
               2 ** 32 + 7, 2 ** 63 - 1, 2 ** 63, 2 ** 64 - 1, 2 ** 64, 10 ** 30]
SPECIAL_BYTES = b"\x00\t\n\r\x1a \x7f\xa0\xc2\xff-+$xX%&0"
LINE_ENDS = [b"\r\n", b"\n", b"\r"]


def reader_seed_payloads():
    """The standard-input part of each seed of the reader's fuzz target."""
    for path in sorted(READER_SEEDS.iterdir()):
        data = path.read_bytes()
        if len(data) >= 5:
            yield data[5 + data[4]:]


def seeds():
    corpus = [typed.encode() + b"\r\n\r\n" for typed, _ in PRIME_ROWS]
    corpus += [f"{n}\r\n\r\n".encode() for n, _ in FACTORIAL_ROWS]
    corpus += [f"{n}\r\n{m}\r\n\r\n".encode() for n, m, _ in MULTIPLES_ROWS]
    return corpus + list(reader_seed_payloads())


class Mutator:
    def __init__(self, rng, corpus):
        self.rng, self.corpus = rng, corpus

    def number(self):
        rng = self.rng
        draw = rng.random()
        if draw < 0.4:
            value = rng.choice(INTERESTING)
        elif draw < 0.6:
            value = rng.randint(-8, 180)  # around the factorials
        else:
            value = rng.randint(-(2 ** rng.randint(1, 66)), 2 ** 66)
        value += rng.choice([0, 0, 0, -1, 1])
        sign = b"-" if value < 0 else rng.choice([b"", b"", b"+"])
        magnitude = abs(value)
        form = rng.randrange(6)
        if form == 0:
            digits = format(magnitude, rng.choice(["x", "X"])).encode()
            return sign + rng.choice([b"$", b"x", b"X", b"0x", b"0X"]) + digits
        if form == 1:
            return sign + b"%" + format(magnitude, "b").encode()
        if form == 2:
            return sign + b"&" + format(magnitude, "o").encode()
        if form == 3:
            return sign + b"0" * rng.randint(240, 260) + str(magnitude).encode()
        return sign + str(magnitude).encode()

    def mutate(self, data):
        rng = self.rng
        for _ in range(rng.randint(1, 4)):
            at = rng.randint(0, len(data))
            choice = rng.randrange(8)
            if choice == 0:  # a token becomes another number
                tokens = [i for i in range(len(data)) if data[i] > 32 and (i == 0 or data[i - 1] <= 32)]
                if tokens:
                    start = rng.choice(tokens)
                    end = start
                    while end < len(data) and data[end] > 32:
                        end += 1
                    data = data[:start] + self.number() + data[end:]
            elif choice == 1:
                data = data[:at] + bytes([rng.choice(SPECIAL_BYTES)]) + data[at:]
            elif choice == 2:
                data = data[:at] + data[at + rng.randint(1, 8):]
            elif choice == 3:
                data = data[:at] + data[at:at + rng.randint(1, 16)] * 2 + data[at + 16:]
            elif choice == 4 and data:
                at = min(at, len(data) - 1)
                data = data[:at] + bytes([data[at] ^ (1 << rng.randrange(8))]) + data[at + 1:]
            elif choice == 5:
                data = data[:at] + rng.choice(self.corpus)[rng.randint(0, 8):]
            elif choice == 6:
                data = data.replace(rng.choice(LINE_ENDS), rng.choice(LINE_ENDS))
            else:
                data = data[:at] + rng.choice(LINE_ENDS) + self.number() + data[at:]
        return data

    def draw(self, program):
        """An input for `program` whose run stays short, and the model's session."""
        while True:
            data = self.mutate(self.rng.choice(self.corpus))
            try:
                session = MODELS[program](data, longest_listing=LONGEST_LISTING)
            except TooLong:
                continue
            if session.code == 0 and loop_length(program, session) > LONGEST_LOOP:
                continue
            return data, session


def run_within_limit(program, data):
    """The run of `program` on `data`, or None when it does not end in time."""
    try:
        return run(program, data)
    except subprocess.TimeoutExpired:
        return None


class Checker(ProgramTestCase):
    def runTest(self):
        pass

    def check(self, program, session, got):
        self.assertIsNotNone(got, "the run did not end in time")
        self.assertEqual(got.stdout, session.stdout)
        if session.code:
            self.assert_error_report(got.stderr, session.code, program, session.error_statement)
        else:
            self.assertEqual(got.stderr, b"")
        self.assertEqual(got.status, run_status(program, session.code))


def describe(got):
    if got is None:
        return "no end in time"
    return f"status {got.status}, standard error {got.stderr[:200]!r}"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--inputs", type=int, help="stop after this many inputs")
    parser.add_argument("--seconds", type=float, help="stop drawing inputs after this long")
    parser.add_argument("--artifacts", type=Path, default=Path("program-fuzz-failures"))
    options = parser.parse_args()
    if options.inputs is None and options.seconds is None:
        options.inputs = 300
    rng = random.Random(options.seed)
    mutator = Mutator(rng, seeds())
    checker = Checker()
    programs = sorted(MODELS)
    tried, failures, unrepeated = 0, [], []
    endings, per_program = collections.Counter(), collections.Counter()
    deadline = time.monotonic() + options.seconds if options.seconds is not None else None
    batch_size = 4 * (os.cpu_count() or 4)
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as pool:
        while (options.inputs is None or tried < options.inputs) and (deadline is None or time.monotonic() < deadline):
            count = batch_size if options.inputs is None else min(batch_size, options.inputs - tried)
            batch = [(program, *mutator.draw(program)) for program in (rng.choice(programs) for _ in range(count))]
            runs = pool.map(lambda job: run_within_limit(job[0], job[1]), batch)
            for (program, data, session), got in zip(batch, runs):
                tried += 1
                endings[session.code] += 1
                per_program[program] += 1
                try:
                    checker.check(program, session, got)
                except AssertionError as error:
                    try:
                        checker.check(program, session, run_within_limit(program, data))
                        unrepeated.append((program, data, error, got))
                    except AssertionError:
                        failures.append((program, data, error, got))
    ends = ", ".join(f"{count} with code {code}" for code, count in sorted(endings.items()))
    each = ", ".join(f"{program} {count}" for program, count in sorted(per_program.items()))
    print(f"program fuzz, seed {options.seed}: {tried} inputs tried ({each}; {ends}), {len(failures)} failed, "
          f"{len(unrepeated)} failed once and passed when run again")
    for number, (program, data, error, got) in enumerate(failures):
        options.artifacts.mkdir(parents=True, exist_ok=True)
        (options.artifacts / f"{program}-{options.seed}-{number}").write_bytes(data)
        print(f"failed: {program} {data!r}: {describe(got)}: {error}")
    for program, data, error, got in unrepeated:
        print(f"failed once: {program} {data!r}: {describe(got)}: {error}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
