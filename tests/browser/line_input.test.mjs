// The page's line input on its own: what each read request gets and what
// is echoed, for keys typed while the program waits or before.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { LineInput } from '../../host/web/line_input.js';

// Each step types keys (a text) or makes a read request of a size (a
// number); `reads` are what the requests get, `echo` all that is echoed.
const CASES = [
  { name: 'Enter hands the line over with CR LF', steps: [256, '9\r'], reads: ['9\r\n'], echo: '9\r\n' },
  { name: 'keys typed ahead are taken one line a read', steps: ['1\r2\r', 256, 256], reads: ['1\r\n', '2\r\n'],
    echo: '1\r\n2\r\n' },
  { name: 'a paste of lines is one line a read', steps: [256, '10 3\r4\r', 256], reads: ['10 3\r\n', '4\r\n'],
    echo: '10 3\r\n4\r\n' },
  { name: 'Backspace erases a character of several bytes, and nothing at the line start',
    steps: [256, '\x7fé\x7fa\r'], reads: ['a\r\n'], echo: 'é\b \ba\r\n' },
  { name: 'Ctrl+D hands over what is typed, then every read ends the input', steps: [256, '12\x04', 256, 256],
    reads: ['12', '', ''], echo: '12' },
  { name: 'Ctrl+Z ends the input as Ctrl+D does, and keys after it are dropped', steps: [256, '\x1a5\r', 256],
    reads: ['', ''], echo: '' },
  { name: 'a line longer than a read is taken by the next reads', steps: [256, `${'7'.repeat(300)}\r`, 256],
    reads: ['7'.repeat(256), `${'7'.repeat(44)}\r\n`], echo: `${'7'.repeat(300)}\r\n` },
  { name: 'an arrow key edits nothing', steps: [256, '\x1b[D', '5\r'], reads: ['5\r\n'], echo: '5\r\n' },
];

function lineInput() {
  const input = new LineInput((text) => {
    input.echoed += text;
  });
  input.echoed = '';
  return input;
}

const text = (bytes) => new TextDecoder().decode(bytes);

for (const { name, steps, reads, echo } of CASES) {
  test(name, async () => {
    const input = lineInput();
    const requests = [];
    for (const step of steps) {
      if (typeof step === 'number') requests.push(Promise.resolve(input.read(step)));
      else input.type(step);
    }
    assert.deepEqual((await Promise.all(requests)).map(text), reads);
    assert.equal(input.echoed, echo);
  });
}

test('keys typed while no read waits are echoed when a read takes them, as a console does', async () => {
  const input = lineInput();
  input.type('1\r2');
  assert.equal(input.echoed, '');
  assert.equal(text(await input.read(256)), '1\r\n');
  assert.equal(input.echoed, '1\r\n');
  const second = input.read(256);
  assert.equal(input.echoed, '1\r\n2');
  input.type('\r');
  assert.equal(text(await second), '2\r\n');
});
