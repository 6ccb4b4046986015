// The host's own parts under Node's test runner: locale names as the GNU C
// library reads them, their separators from Intl, the WebAssembly frames of
// an engine's stack trace, the code section of a module, and errno names.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { codeSection, errno, errnoNamed, localeOfName, separatorsOf, wasmFrames } from '../../host/console_host.mjs';

test('locale names give a language tag and the character set', () => {
  const cases = [
    ['C', null, 'ANSI_X3.4-1968'], ['POSIX', null, 'ANSI_X3.4-1968'], ['', null, 'ANSI_X3.4-1968'],
    ['C.UTF-8', null, 'UTF-8'], ['fr_FR.UTF-8', 'fr-FR', 'UTF-8'], ['fr_FR.utf8', 'fr-FR', 'UTF-8'],
    ['fr_FR.ISO-8859-1', 'fr-FR', 'ISO-8859-1'], ['de_DE.UTF-8@euro', 'de-DE', 'UTF-8'], ['ps_AF', 'ps-AF', 'ANSI_X3.4-1968'],
    ['fr', 'fr', 'ANSI_X3.4-1968'], ['not a locale!', null, 'ANSI_X3.4-1968'],
  ];
  for (const [name, tag, charset] of cases) assert.deepEqual(localeOfName(name), { tag, charset }, name);
});

test('separators come from Intl, the C locale\'s where none is known', () => {
  assert.deepEqual(separatorsOf(null), { decimal: '.', thousands: '' });
  assert.deepEqual(separatorsOf('fr-FR'), { decimal: ',', thousands: '\u202f' });
  assert.deepEqual(separatorsOf('en-US'), { decimal: '.', thousands: ',' });
  assert.deepEqual(separatorsOf('xx-YY'), { decimal: '.', thousands: '' });
});

test('the frames of a stack trace are its WebAssembly frames, innermost first', () => {
  const stack = [
    'RuntimeError: divide by zero',
    '    at fault_probe::main() (wasm://wasm/00a1b2c3:wasm-function[11]:0x546)',
    '    at console_call_with_null_frame (wasm://wasm/00a1b2c3:wasm-function[137]:0x11132)',
    '    at wasm://wasm/00a1b2c3:wasm-function[10]:0x3Af',
    '    at runModule (file:///host/console_host.mjs:226:20)',
  ].join('\n');
  assert.deepEqual(wasmFrames(stack), [0x546, 0x11132, 0x3af]);
  assert.deepEqual(wasmFrames(undefined), []);
});

test('the code section\'s contents are found past the sections before it', () => {
  // Header; a type section of 4 bytes; a code section whose size takes two
  // LEB128 bytes (130), then a custom section.
  const code = new Uint8Array(130).fill(0x0b);
  const module = Uint8Array.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0, 1, 4, 1, 0x60, 0, 0, 10, 0x82, 0x01, ...code,
    0, 3, 1, 0x61, 0x62]);
  assert.deepEqual(codeSection(module), { start: 17, size: 130 });
  assert.deepEqual(codeSection(module.subarray(0, 14)), { start: 0, size: 0 });
});

test('errno names give WASI\'s numbers, an unknown one "not supported"', () => {
  assert.equal(errnoNamed('EPIPE'), 64);
  assert.equal(errnoNamed('ENOSPC'), 51);
  assert.equal(errnoNamed('ECONNRESET'), 15);
  assert.equal(errnoNamed('EBADF'), errno.badf);
  assert.equal(errnoNamed('UNKNOWN'), errno.notsup);
  assert.equal(errnoNamed('ESUCCESS'), errno.notsup);
});
