// Standard input as a console gives it in line mode. Keys typed or pasted
// wait in the order they came; while a read request waits, they are taken
// one by one: shown (echoed) and edited on the current line, until Enter
// hands the line to the program with CR LF (the terminal gives the line
// ends of pasted text as Enter keys). The end-of-input key hands over what
// is typed and ends the input for the rest of the run. A read takes what
// handed lines hold, at most its size; keys that follow wait, unechoed, for
// the next read, as in a console, where the echo is part of the read.

const ENTER = '\r';
const ERASE = ['\x7f', '\b'];
// Ctrl+D, and Ctrl+Z as a Windows console user presses it.
const END_OF_INPUT = ['\x04', '\x1a'];
const ESCAPE = '\x1b';

export class LineInput {
  // `echo(text)` shows text at the cursor; `waiting(on)` tells when a read
  // starts to wait for keys and when the wait is over, `ended()` when the
  // end-of-input key has been taken.
  constructor(echo, { waiting = () => {}, ended = () => {} } = {}) {
    this.echo = echo;
    this.waiting = waiting;
    this.onEnd = ended;
    this.keys = []; // characters typed, not yet taken
    this.line = []; // the current line's characters, not yet handed over
    this.ready = new Uint8Array(0); // bytes handed over, not yet read
    this.ended = false;
    this.pending = null; // {size, resolve} of the read that waits
    this.encoder = new TextEncoder();
  }

  // Keys typed or text pasted, as the terminal gives them. A key with an
  // escape sequence (an arrow, a function key) edits nothing.
  type(data) {
    if (data.startsWith(ESCAPE)) return;
    this.keys.push(...data);
    this.take();
  }

  // One read request of at most `size` bytes: the bytes, empty at the end of
  // the input; a Promise of them while no line is there yet.
  read(size) {
    if (this.ready.length > 0 || this.ended) return this.bytes(size);
    return new Promise((resolve) => {
      this.pending = { size, resolve };
      this.take();
      if (this.pending) this.waiting(true);
    });
  }

  // The keys that wait, taken while a read waits for a line.
  take() {
    while (this.pending && this.keys.length > 0) {
      const key = this.keys.shift();
      if (key === ENTER) {
        this.echo('\r\n');
        this.handOver(this.line.join('') + '\r\n');
      } else if (ERASE.includes(key)) {
        if (this.line.length > 0) {
          this.line.pop();
          this.echo('\b \b');
        }
      } else if (END_OF_INPUT.includes(key)) {
        this.ended = true;
        this.keys = [];
        this.handOver(this.line.join(''));
        this.onEnd();
      } else if (key >= ' ' || key === '\t') {
        this.line.push(key);
        this.echo(key);
      }
    }
  }

  // The current line goes to the program; the waiting read gets it.
  handOver(text) {
    this.line = [];
    this.ready = this.encoder.encode(text);
    const { size, resolve } = this.pending;
    this.pending = null;
    this.waiting(false);
    resolve(this.bytes(size));
  }

  bytes(size) {
    const taken = this.ready.slice(0, size);
    this.ready = this.ready.slice(taken.length);
    return taken;
  }
}
