// The host of the programs' WebAssembly modules, shared by the command line
// (Node) and the page: the WASI calls the programs make, the imports of the
// run-time (the call stack, the module's own bytes, the locale), the trap
// path and the standard descriptors that were closed when the run began.
//
// The WASI subset is written here rather than taken from Node's node:wasi:
// the same code must run in a browser, where reads wait for typed keys; and a
// closed standard descriptor must fail its requests as the OS fails them,
// where Node has already reopened it on /dev/null.

// WASI's error numbers: each name's place in this list, as WASI numbers
// them (the names of the errno values without their E).
const errnoNames = `
  SUCCESS 2BIG ACCES ADDRINUSE ADDRNOTAVAIL AFNOSUPPORT AGAIN ALREADY BADF BADMSG BUSY CANCELED
  CHILD CONNABORTED CONNREFUSED CONNRESET DEADLK DESTADDRREQ DOM DQUOT EXIST FAULT FBIG HOSTUNREACH
  IDRM ILSEQ INPROGRESS INTR INVAL IO ISCONN ISDIR LOOP MFILE MLINK MSGSIZE MULTIHOP NAMETOOLONG
  NETDOWN NETRESET NETUNREACH NFILE NOBUFS NODEV NOENT NOEXEC NOLCK NOLINK NOMEM NOMSG NOPROTOOPT
  NOSPC NOSYS NOTCONN NOTDIR NOTEMPTY NOTRECOVERABLE NOTSOCK NOTSUP NOTTY NXIO OVERFLOW OWNERDEAD
  PERM PIPE PROTO PROTONOSUPPORT PROTOTYPE RANGE ROFS SPIPE SRCH STALE TIMEDOUT TXTBSY XDEV
  NOTCAPABLE
`.trim().split(/\s+/);
export const errno = Object.fromEntries(errnoNames.map((name, number) => [name.toLowerCase(), number]));

// The WASI error number of an errno value's name ("EPIPE"); one that WASI
// does not name is "not supported".
export function errnoNamed(name) {
  const number = errnoNames.indexOf(String(name).replace(/^E/, ''));
  return number > 0 ? number : errno.notsup;
}

// Thrown by proc_exit to end the run; caught by run().
class Exit {
  constructor(status) {
    this.status = status;
  }
}

// The code offsets of the WebAssembly frames of an error's stack, innermost
// first, as the engine prints them ("wasm-function[12]:0x1a2b").
export function wasmFrames(stack) {
  const offsets = [];
  for (const line of String(stack ?? '').split('\n')) {
    const found = /wasm-function\[\d+\]:0x([0-9a-fA-F]+)/.exec(line);
    if (found) offsets.push(Number.parseInt(found[1], 16));
  }
  return offsets;
}

// Where the contents of the module's code section lie.
export function codeSection(bytes) {
  let at = 8;
  const leb = () => {
    let value = 0;
    for (let shift = 0; ; shift += 7) {
      const byte = bytes[at++];
      value += (byte & 0x7f) * 2 ** shift;
      if ((byte & 0x80) === 0) return value;
    }
  };
  while (at < bytes.length) {
    const id = bytes[at++];
    const size = leb();
    if (id === 10) return { start: at, size };
    at += size;
  }
  return { start: 0, size: 0 };
}

// The locale a name of the environment gives ("fr_FR.UTF-8@euro"): its
// language tag for Intl, null for the C locale, and its character set as the
// GNU C library names it (the C locale's where the name gives none).
export function localeOfName(name) {
  const text = name ?? '';
  const found = /^([A-Za-z]+)(?:_([A-Za-z]+))?(?:\.([^@]+))?(?:@.*)?$/.exec(text);
  let charset = 'ANSI_X3.4-1968';
  if (!found) return { tag: null, charset };
  if (found[3]) charset = /^utf-?8$/i.test(found[3]) ? 'UTF-8' : found[3].toUpperCase();
  const language = found[1];
  if (language === 'C' || language === 'POSIX') return { tag: null, charset };
  return { tag: found[2] ? `${language}-${found[2]}` : language, charset };
}

// The decimal and thousand separators of a language tag, from Intl; the C
// locale's (".", none) where the tag is null or unknown to the engine.
export function separatorsOf(tag) {
  if (tag && Intl.NumberFormat.supportedLocalesOf([tag]).length > 0) {
    const parts = new Intl.NumberFormat(tag, { useGrouping: true }).formatToParts(1234567.5);
    const part = (type) => parts.find((p) => p.type === type)?.value ?? '';
    return { decimal: part('decimal'), thousands: part('group') };
  }
  return { decimal: '.', thousands: '' };
}

// Runs one module. `io` serves the standard descriptors:
//   read(fd, size): a Uint8Array (empty at end of input), or {error: errno};
//     in a page a Promise of one (the module then waits through JSPI);
//   write(fd, bytes): the count written, or {error: errno};
//   closed: the descriptors closed when the run began (their requests fail).
// `locale`: {tag, charset} (localeOfName). `options`: `args`, the program's
// arguments (the programs take none; test programs do), and for a page
// `suspending` and `promising`, which wrap the read import and the start
// export for JSPI. Resolves to the exit status.
export async function runModule(bytes, io, locale = localeOfName('C'), options = {}) {
  const module = await WebAssembly.compile(bytes);
  const code = codeSection(bytes);
  const encoder = new TextEncoder();
  const closed = new Set(io.closed ?? []);
  const args = (options.args ?? []).map((arg) => encoder.encode(arg));
  let instance = null;
  let trap = null; // {message, frames} of the last trap
  const memory = () => new Uint8Array(instance.exports.memory.buffer);
  const view = () => new DataView(instance.exports.memory.buffer);

  const iovecs = (pointer, count) => {
    const vectors = [];
    for (let i = 0; i < count; ++i)
      vectors.push({ base: view().getUint32(pointer + 8 * i, true), length: view().getUint32(pointer + 8 * i + 4, true) });
    return vectors;
  };
  const fdRead = (fd, vectorsPointer, count, readPointer) => {
    if (closed.has(fd) || fd > 2) return errno.badf;
    const [first] = iovecs(vectorsPointer, count);
    const deliver = (got) => {
      if (got.error !== undefined) return got.error;
      memory().set(got.subarray(0, first.length), first.base);
      view().setUint32(readPointer, Math.min(got.length, first.length), true);
      return errno.success;
    };
    if (!first) return deliver(new Uint8Array(0));
    const got = io.read(fd, first.length);
    return got instanceof Promise ? got.then(deliver) : deliver(got);
  };
  const fdWrite = (fd, vectorsPointer, count, writtenPointer) => {
    if (closed.has(fd) || fd > 2) return errno.badf;
    let total = 0;
    for (const vector of iovecs(vectorsPointer, count)) {
      if (vector.length === 0) continue;
      const got = io.write(fd, memory().slice(vector.base, vector.base + vector.length));
      if (got.error !== undefined) {
        if (total > 0) break;
        return got.error;
      }
      total += got;
      if (got < vector.length) break;
    }
    view().setUint32(writtenPointer, total, true);
    return errno.success;
  };
  const wasi = {
    fd_read: options.suspending ? options.suspending(fdRead) : fdRead,
    fd_write: fdWrite,
    proc_exit: (status) => {
      throw new Exit(status);
    },
    args_sizes_get: (countPointer, sizePointer) => {
      view().setUint32(countPointer, args.length, true);
      view().setUint32(sizePointer, args.reduce((size, arg) => size + arg.length + 1, 0), true);
      return errno.success;
    },
    args_get: (pointers, strings) => {
      let at = strings;
      args.forEach((arg, index) => {
        view().setUint32(pointers + 4 * index, at, true);
        memory().set(arg, at);
        memory()[at + arg.length] = 0;
        at += arg.length + 1;
      });
      return errno.success;
    },
    environ_sizes_get: (countPointer, sizePointer) => {
      view().setUint32(countPointer, 0, true);
      view().setUint32(sizePointer, 0, true);
      return errno.success;
    },
    environ_get: () => errno.success,
    fd_fdstat_get: (fd, statPointer) => {
      if (closed.has(fd) || fd > 2) return errno.badf;
      memory().fill(0, statPointer, statPointer + 24);
      view().setUint8(statPointer, 2); // a character device
      return errno.success;
    },
    fd_close: () => errno.success,
    fd_prestat_get: () => errno.badf, // no directory is opened for the module
    // For the tools built with the C library's clocks (the test programs).
    clock_time_get: (clock, precision, timePointer) => {
      view().setBigUint64(timePointer, BigInt(Math.round((performance.timeOrigin + performance.now()) * 1e6)), true);
      return errno.success;
    },
    fd_seek: () => errno.spipe,
  };
  const separators = separatorsOf(locale.tag);
  const writeText = (text, pointer, capacity) => {
    const encoded = encoder.encode(text).subarray(0, capacity);
    memory().set(encoded, pointer);
    return encoded.length;
  };
  const console_host = {
    stack_frames: (offsetsPointer, capacity, trapped) => {
      const frames = trapped ? trap?.frames ?? [] : wasmFrames(new Error().stack);
      for (let i = 0; i < Math.min(capacity, frames.length); ++i) view().setUint32(offsetsPointer + 4 * i, frames[i], true);
      return frames.length;
    },
    trap_message: (pointer, capacity) => writeText(trap?.message ?? '', pointer, capacity),
    code_section_start: () => code.start,
    code_section_size: () => code.size,
    read_module: (offset, pointer, size) => {
      if (offset + size > bytes.length) return 0;
      memory().set(bytes.subarray(offset, offset + size), pointer);
      return 1;
    },
    locale_character_set: (pointer, capacity) => writeText(locale.charset, pointer, capacity),
    locale_separators: (decimalPointer, thousandsPointer) => {
      let fetched = 0;
      for (const [text, pointer, bit] of [[separators.decimal, decimalPointer, 1], [separators.thousands, thousandsPointer, 2]]) {
        const encoded = encoder.encode(text);
        if (encoded.length > 3) continue;
        memory().fill(0, pointer, pointer + 4);
        memory().set(encoded, pointer);
        fetched |= bit;
      }
      return fetched;
    },
  };
  const imports = { wasi_snapshot_preview1: new Proxy(wasi, { get: (t, name) => t[name] ?? (() => errno.nosys) }), console_host };
  instance = await WebAssembly.instantiate(module, imports);
  const start = options.promising ? options.promising(instance.exports._start) : instance.exports._start;
  // A module without the run-time (a test program) has no fault entry: its
  // traps end the run as errors.
  const { __stack_pointer: stackPointerGlobal, console_trap: faultEntry } = instance.exports;
  const stackBase = stackPointerGlobal?.value;

  // The engine prints every frame of a trap's call stack.
  const limit = Error.stackTraceLimit;
  Error.stackTraceLimit = Infinity;
  try {
    let entry = () => start();
    // A trap, and one more if the fault entry itself traps: the run-time
    // then ends the run at once.
    for (let traps = 0; traps < 3; ++traps) {
      try {
        await entry();
        return 0;
      } catch (error) {
        if (error instanceof Exit) return error.status;
        const trapped = error instanceof WebAssembly.RuntimeError || error instanceof RangeError;
        if (!trapped || !faultEntry || !stackPointerGlobal) throw error;
        trap = { message: String(error.message), frames: wasmFrames(error.stack) };
        const stackPointer = stackPointerGlobal.value >>> 0;
        stackPointerGlobal.value = stackBase;
        entry = () => faultEntry(stackPointer, stackBase);
      }
    }
    return 255;
  } finally {
    Error.stackTraceLimit = limit;
  }
}
