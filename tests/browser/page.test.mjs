// The page in a real browser: headless chromium, driven as a person uses
// it, with the keyboard, against the site served on 127.0.0.1. Each typed
// session's terminal text and exit status are compared with what the native
// program shows at a console for the same keys (native_screen.py), report
// addresses masked; a screenshot of each is kept.
//
// Settings (environment): SITE_DIR, the built site, which the test serves,
// or SITE_URL, the address of a site served already; NATIVE_PROGRAMS, the
// native programs' directory; SCREENSHOT_DIR; CHROMIUM, the browser (by
// default the first chromium found on PATH).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import process from 'node:process';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import puppeteer from 'puppeteer-core';

import { serveSite } from './serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const sourceRoot = path.resolve(here, '../..');
const siteDir = process.env.SITE_DIR ?? path.join(sourceRoot, 'build-wasm32/site');
const nativePrograms = process.env.NATIVE_PROGRAMS ?? path.join(sourceRoot, 'build/bin');
const screenshotDir = process.env.SCREENSHOT_DIR ?? path.join(sourceRoot, 'build-wasm32/screenshots');

// The browser's language, which gives the locale where a session chooses
// none; the native locale of each locale a session has.
const BROWSER_LANGUAGE = 'fr-FR';
const NATIVE_LOCALES = { C: 'C.UTF-8', 'fr-FR': 'fr_FR.UTF-8' };

// Keys are texts typed and the names Enter, Backspace and EndOfInput (Ctrl+D);
// {paste} pastes text. Each line is typed once the program waits for one.
// The locale is the page's choice (C unless given; null: the browser's own).
const SESSIONS = [
  { name: 'birchfold-9', program: 'birchfold', keys: ['9', 'Enter', 'Enter'] },
  { name: 'birchfold-malformed', program: 'birchfold', keys: ['abc', 'Enter'] },
  { name: 'cedarvale-7', program: 'cedarvale', keys: ['7', 'Enter', 'Enter'] },
  { name: 'cedarvale-malformed', program: 'cedarvale', keys: ['12x', 'Enter'] },
  { name: 'dunmere-20-6', program: 'dunmere', keys: ['20', 'Enter', '6', 'Enter', 'Enter'] },
  { name: 'dunmere-malformed', program: 'dunmere', keys: ['20', 'Enter', '$G', 'Enter'] },
  { name: 'ashgrove-20', program: 'ashgrove', keys: ['20', 'Enter', 'Enter'] },
  { name: 'ashgrove-malformed', program: 'ashgrove', keys: ['1.5', 'Enter'] },
  { name: 'ashgrove-171', program: 'ashgrove', keys: ['171', 'Enter'] },
  { name: 'ashgrove-25-fr', program: 'ashgrove', locale: 'fr-FR', keys: ['25', 'Enter', 'Enter'] },
  { name: 'ashgrove-25-browser-language', program: 'ashgrove', locale: null, keys: ['25', 'Enter', 'Enter'] },
  { name: 'backspace', program: 'birchfold', keys: ['8', 'Backspace', 'Backspace', '17', 'Enter', 'Enter'] },
  { name: 'paste', program: 'dunmere', keys: [{ paste: '10 3\n4\n' }, 'Enter'] },
  { name: 'end-of-input', program: 'cedarvale', keys: ['EndOfInput'] },
  { name: 'end-of-input-in-a-line', program: 'dunmere', keys: ['14', 'Enter', '7', 'EndOfInput'] },
];

const ADDRESS = /\$[0-9A-F]{16}/g;
// Rows with report addresses masked.
function masked(rows) {
  return rows.map((text) => text.replace(ADDRESS, '$################'));
}

// The native locales installed, as `locale -a` names them ("fr_FR.utf8").
const installedLocales = execFileSync('locale', ['-a'], { encoding: 'utf8' }).split('\n');

function nativeSession({ program, locale = 'C', keys }) {
  const file = path.join(nativePrograms, program);
  assert.ok(fs.existsSync(file), `no native ${program} in ${nativePrograms}: build the default preset`);
  const name = NATIVE_LOCALES[locale ?? BROWSER_LANGUAGE];
  assert.ok(installedLocales.includes(name.replace('UTF-8', 'utf8')), `the locale ${name} is not installed`);
  const script = path.join(here, 'native_screen.py');
  const typed = keys.map((key) => key.paste?.replaceAll('\n', '\r\n') ?? key);
  const answer = execFileSync('python3', [script, file, name, JSON.stringify(typed)], { encoding: 'utf8' });
  return JSON.parse(answer);
}

function chromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const directory of (process.env.PATH ?? '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(directory, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  throw new Error('no chromium on PATH (set CHROMIUM)');
}

let server = null;
let siteUrl = process.env.SITE_URL;
let browser;

before(async () => {
  fs.mkdirSync(screenshotDir, { recursive: true });
  if (!siteUrl) {
    server = await serveSite(siteDir);
    siteUrl = server.url;
  }
  // The browser's language first; no background connections, the machine's
  // network is closed. A root user's chromium starts only without its sandbox.
  const args = [`--accept-lang=${BROWSER_LANGUAGE}`, '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({ executablePath: chromium(), headless: true, args });
});

after(async () => {
  await browser?.close();
  server?.close();
});

async function openPage(query) {
  const page = await browser.newPage();
  await page.setViewport({ width: 900, height: 820 });
  page.setDefaultTimeout(10000);
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(new URL(`index.html${query}`, siteUrl).href);
  await page.waitForSelector('#programs input'); // the picker, once the table of programs is read
  return { page, errors };
}

const waits = (page) => page.$eval('#status', (status) => Number(status.dataset.waits ?? 0));

// Waits until the program waits for a line after `seen` waits.
async function nextRead(page, seen) {
  await page.waitForFunction((count) => {
    const status = document.getElementById('status');
    return status.dataset.state === 'waiting' && Number(status.dataset.waits) > count;
  }, {}, seen);
  return waits(page);
}

async function press(page, key) {
  if (key.paste !== undefined) {
    await page.$eval('.xterm-helper-textarea', (area, text) => {
      const data = new DataTransfer();
      data.setData('text/plain', text);
      area.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
    }, key.paste);
  } else if (key === 'EndOfInput') {
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyD');
    await page.keyboard.up('Control');
  } else if (key === 'Enter' || key === 'Backspace') {
    await page.keyboard.press(key);
  } else {
    await page.keyboard.type(key);
  }
}

// Types the keys, each line once the program waits for it; resolves to the
// exit status shown. `waitingShot` names a screenshot of the last wait.
async function typeSession(page, keys, waitingShot = null) {
  const lineStarts = keys.map((key, at) => at === 0 || keys[at - 1] === 'Enter' || keys[at - 1].paste !== undefined);
  let seen = 0;
  for (const [at, key] of keys.entries()) {
    if (lineStarts[at]) seen = await nextRead(page, seen);
    if (waitingShot && at === lineStarts.lastIndexOf(true)) {
      await page.screenshot({ path: path.join(screenshotDir, waitingShot) });
    }
    await press(page, key);
  }
  await page.waitForSelector('#status[data-state="done"], #status[data-state="failed"]');
  return page.$eval('#status', (status) => ({ state: status.dataset.state, text: status.textContent,
    status: Number(status.dataset.status) }));
}

// The terminal's rows as the page's document holds them, once drawn.
async function terminalRows(page) {
  await page.evaluate(() => new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(drawn))));
  const rows = await page.$$eval('.xterm-rows > div', (divs) => divs.map((div) => div.textContent));
  const texts = rows.map((row) => row.replaceAll('\u00a0', ' ').trimEnd());
  while (texts.length > 0 && texts.at(-1) === '') texts.pop();
  return texts;
}

for (const session of SESSIONS) {
  test(`${session.name}: the text and status of the native program`, async () => {
    const expected = nativeSession(session);
    const locale = session.locale === undefined ? 'C' : session.locale;
    const { page, errors } = await openPage(`?program=${session.program}${locale ? `&locale=${locale}` : ''}`);
    try {
      const shown = await typeSession(page, session.keys, `${session.name}-waiting.png`);
      const rows = await terminalRows(page);
      await page.screenshot({ path: path.join(screenshotDir, `${session.name}.png`) });
      assert.equal(shown.state, 'done', shown.text);
      assert.deepEqual(masked(rows), masked(expected.rows));
      assert.equal(shown.status, expected.status);
      assert.match(shown.text, new RegExp(`exit status ${expected.status}\\b`));
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });
}

const focused = (page) => page.evaluate(() => {
  const element = document.activeElement;
  return element.closest('#terminal') ? 'terminal' : element.id || element.value;
});

test('the keyboard alone: pick a program, run it, leave the terminal and come back, run again', async () => {
  const { page, errors } = await openPage('?locale=C');
  try {
    assert.equal(await page.$eval('#status', (status) => status.dataset.state), 'idle');
    await page.keyboard.press('Tab');
    assert.equal(await focused(page), 'ashgrove');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowDown');
    assert.equal(await focused(page), 'cedarvale');
    await page.keyboard.press('Tab');
    assert.equal(await focused(page), 'locale');
    await page.keyboard.press('Tab');
    assert.equal(await focused(page), 'run');
    await page.keyboard.press('Enter');
    let seen = await nextRead(page, 0);
    assert.equal(await focused(page), 'terminal');
    await page.keyboard.type('7');
    await page.keyboard.press('Enter');
    seen = await nextRead(page, seen);
    // Tab leaves the terminal while the program waits, Shift+Tab comes back.
    await page.keyboard.press('Tab');
    assert.notEqual(await focused(page), 'terminal');
    await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    await page.keyboard.up('Shift');
    assert.equal(await focused(page), 'terminal');
    await page.keyboard.press('Enter');
    await page.waitForSelector('#status[data-state="done"]');
    assert.deepEqual(await terminalRows(page), ['n = 7', '7 est premier']);
    // The run's end hands the focus back to the button, which runs again.
    assert.equal(await focused(page), 'run');
    assert.equal(await page.$eval('#run', (button) => button.textContent), 'Run again');
    assert.match(page.url(), /[?&]program=cedarvale\b/);
    await page.keyboard.press('Enter');
    const keys = ['12x', 'Enter'];
    const shown = await typeSession(page, keys);
    const expected = nativeSession({ program: 'cedarvale', keys });
    assert.deepEqual(masked(await terminalRows(page)), masked(expected.rows));
    assert.equal(shown.status, expected.status);
    await page.screenshot({ path: path.join(screenshotDir, 'keyboard-run-again.png') });
    assert.deepEqual(errors, []);
  } finally {
    await page.close();
  }
});

test('standard error in a colour of its own; the rows in the screen reader view too', async () => {
  const { page } = await openPage('?program=birchfold&locale=C');
  try {
    await typeSession(page, ['abc', 'Enter']);
    const rows = await terminalRows(page);
    // The screen reader's list of rows follows the terminal within a second.
    await page.waitForFunction((shown) => {
      const items = [...document.querySelectorAll('.xterm-accessibility-tree [role="listitem"]')];
      const texts = items.map((item) => item.textContent.replaceAll('\u00a0', ' ').trimEnd());
      return JSON.stringify(texts.slice(0, shown.length)) === JSON.stringify(shown);
    }, {}, rows);
    // The classes of the coloured parts of each row that holds text.
    const colours = await page.$$eval('.xterm-rows > div', (rows) => rows.filter((row) => row.textContent.trim())
      .map((row) => [...row.querySelectorAll('span')].filter((span) => span.textContent.trim())
        .map((span) => [...span.classList].find((name) => name.startsWith('xterm-fg-')) ?? 'default')));
    assert.deepEqual(colours[0], ['default']);
    assert.ok(colours.length > 1);
    for (const row of colours.slice(1)) assert.deepEqual([...new Set(row)], ['xterm-fg-9']);
  } finally {
    await page.close();
  }
});

test("the number format chosen in the list over the browser's own, and kept in the page's address", async () => {
  const { page, errors } = await openPage('');
  try {
    await page.keyboard.press('Tab');
    assert.equal(await focused(page), 'ashgrove');
    await page.keyboard.press('Tab');
    assert.equal(await focused(page), 'locale');
    await page.keyboard.type('C');
    assert.equal(await page.$eval('#locale', (list) => list.value), 'C');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Enter');
    const keys = ['25', 'Enter', 'Enter'];
    const shown = await typeSession(page, keys);
    const expected = nativeSession({ program: 'ashgrove', locale: 'C', keys });
    assert.deepEqual(await terminalRows(page), expected.rows);
    assert.equal(shown.status, expected.status);
    assert.match(page.url(), /[?&]locale=C\b/);
    assert.deepEqual(errors, []);
  } finally {
    await page.close();
  }
});

test('Run again while the program waits leaves that run behind', async () => {
  const { page, errors } = await openPage('?program=dunmere&locale=C');
  try {
    let seen = await nextRead(page, 0);
    await page.keyboard.type('20');
    await page.keyboard.press('Enter');
    seen = await nextRead(page, seen);
    await page.keyboard.type('4');
    await page.click('#run');
    seen = await nextRead(page, seen);
    await page.keyboard.type('9');
    await page.keyboard.press('Enter');
    await nextRead(page, seen);
    // The new run's first line went to it alone; its second prompt follows.
    assert.deepEqual(await terminalRows(page), ['Entrer n = 9', 'Entrer m =']);
    assert.deepEqual(errors, []);
  } finally {
    await page.close();
  }
});

test('Run pressed again while the module still loads makes one run', async () => {
  const page = await browser.newPage();
  try {
    // The modules arrive late, as over a slow network.
    await page.setRequestInterception(true);
    page.on('request', (request) => {
      if (request.url().endsWith('.wasm')) setTimeout(() => request.continue(), 300);
      else request.continue();
    });
    await page.goto(new URL('index.html?program=birchfold&locale=C', siteUrl).href);
    await page.waitForSelector('#programs input');
    await page.click('#run');
    await typeSession(page, ['9', 'Enter', 'Enter']);
    assert.deepEqual(await terminalRows(page), ['n = 9', "9 n'est pas premier"]);
  } finally {
    await page.close();
  }
});

test('a browser that cannot suspend a module says so, and offers no run', async () => {
  const page = await browser.newPage();
  try {
    await page.evaluateOnNewDocument(() => {
      delete WebAssembly.Suspending;
    });
    await page.goto(new URL('index.html?program=birchfold', siteUrl).href);
    await page.waitForSelector('#status[data-state="failed"]');
    assert.match(await page.$eval('#status', (status) => status.textContent), /Promise Integration/);
    assert.equal(await page.$eval('#run', (button) => button.disabled), true);
    assert.equal(await page.$$eval('#programs input', (inputs) => inputs.length) > 0, true);
  } finally {
    await page.close();
  }
});
