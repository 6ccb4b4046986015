// Runs a program's WebAssembly module under Node through the host:
//   node run.mjs [--closed=0,1,2] <module.wasm> [argument...]
// --closed names the standard descriptors that were closed when the run
// began (Node reopens them on /dev/null before any script runs, so the
// launcher that starts Node tells). The locale comes from the environment as
// the GNU C library reads it: LC_ALL, then the category's own variable, then
// LANG. The process ends with the program's exit status.
import fs from 'node:fs';
import process from 'node:process';

import { errnoNamed, localeOfName, runModule } from '../console_host.mjs';

const pause = new Int32Array(new SharedArrayBuffer(4));

// A request on a descriptor left non-blocking waits until it can be made:
// the program's requests are synchronous.
function request(make) {
  for (;;) {
    try {
      return make();
    } catch (error) {
      if (error.code === 'EAGAIN' || error.code === 'EINTR') {
        Atomics.wait(pause, 0, 0, 5);
        continue;
      }
      if (error.code === 'EOF') return 0;
      return { error: errnoNamed(error.code) };
    }
  }
}

const io = {
  read(fd, size) {
    const buffer = Buffer.alloc(size);
    const count = request(() => fs.readSync(fd, buffer, 0, size, null));
    return typeof count === 'number' ? buffer.subarray(0, count) : count;
  },
  write(fd, bytes) {
    return request(() => fs.writeSync(fd, bytes));
  },
  closed: [],
};

// The options first, then the module, then the program's own arguments.
const args = process.argv.slice(2);
while (args.length > 0 && args[0].startsWith('--closed=')) io.closed = args.shift().slice(9).split(',').filter(Boolean).map(Number);
const path = args.shift();
if (path === undefined) {
  fs.writeSync(2, 'usage: run.mjs [--closed=0,1,2] <module.wasm> [argument...]\n');
  process.exit(2);
}

const environment = (category) =>
  [process.env.LC_ALL, process.env[category], process.env.LANG].find((name) => name) ?? 'C';
const locale = {
  tag: localeOfName(environment('LC_NUMERIC')).tag,
  charset: localeOfName(environment('LC_CTYPE')).charset,
};
process.exit(await runModule(fs.readFileSync(path), io, locale, { args: [path, ...args] }));
