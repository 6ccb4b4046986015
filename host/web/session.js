// One run of a program's module in the page's terminal: standard output as
// it is written, standard error in its own colour, standard input typed at
// the terminal line by line. Reads wait for typed keys through JavaScript
// Promise Integration: the module's read import may return a Promise, and
// the run is suspended until it settles.
import { runModule } from './console_host.js';
import { LineInput } from './line_input.js';

const ERROR_COLOUR = '\x1b[91m';
const DEFAULT_COLOUR = '\x1b[39m';
const STANDARD_ERROR = 2;

// Whether this browser can suspend a module's call until a Promise settles.
export const canWaitForKeys =
  typeof WebAssembly.Suspending === 'function' && typeof WebAssembly.promising === 'function';

// Runs `bytes` in `terminal` (an xterm.js Terminal) with the locale
// {tag, charset}; `waiting(on)` tells when the program waits for a line and
// when it goes on, `ended()` when the input has been ended. Resolves to the
// exit status. Calling the returned session's stop() detaches the run from
// the terminal: what it writes later is dropped, and a read it waits in
// never ends.
export function startSession(bytes, terminal, locale, { waiting = () => {}, ended = () => {} } = {}) {
  let attached = true;
  const input = new LineInput((text) => terminal.write(text), {
    waiting: (on) => attached && waiting(on),
    ended: () => attached && ended(),
  });
  const typing = terminal.onData((data) => input.type(data));
  const io = {
    read: (fd, size) => input.read(size),
    write: (fd, bytes) => {
      if (!attached) return bytes.length;
      if (fd === STANDARD_ERROR) {
        terminal.write(ERROR_COLOUR);
        terminal.write(bytes);
        terminal.write(DEFAULT_COLOUR);
      } else {
        terminal.write(bytes);
      }
      return bytes.length;
    },
    closed: [],
  };
  const stop = () => {
    attached = false;
    typing.dispose();
  };
  const status = runModule(bytes, io, locale, {
    suspending: (read) => new WebAssembly.Suspending(read),
    promising: (start) => WebAssembly.promising(start),
  }).finally(stop);
  return { status, stop };
}
