// The page's first prompt after its load event: the site served on
// 127.0.0.1, index.html?program=birchfold loaded anew in headless chromium
// ROUNDS times; each time, the milliseconds from the load event to the
// prompt "n = " on the terminal's screen. Prints the median and the range;
// asserts nothing.
//   node bench/page_first_prompt.mjs <site directory> [rounds]
import fs from 'node:fs';
import path from 'node:path';
import process from 'node:process';

import puppeteer from 'puppeteer-core';

import { serveSite } from '../tests/browser/serve.mjs';

const [site, rounds = '15'] = process.argv.slice(2);
const server = await serveSite(site);
const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync'];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const chromium = process.env.CHROMIUM ||
  (process.env.PATH ?? '').split(path.delimiter).map((dir) => path.join(dir, 'chromium')).find((file) => fs.existsSync(file));
const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args });
const times = [];
try {
  for (let round = 0; round < Number(rounds); ++round) {
    const page = await browser.newPage();
    // Watches the screen from the page's first script on.
    await page.evaluateOnNewDocument(() => {
      window.addEventListener('load', () => {
        window.loadedAt = performance.now();
      });
      const seen = () => [...document.querySelectorAll('.xterm-rows > div')].some((row) => row.textContent.startsWith('n = '));
      new MutationObserver(() => {
        if (window.promptAt === undefined && seen()) window.promptAt = performance.now();
      }).observe(document, { childList: true, subtree: true, characterData: true });
    });
    await page.goto(`${server.url}index.html?program=birchfold&locale=C`);
    await page.waitForFunction(() => window.promptAt !== undefined && window.loadedAt !== undefined);
    times.push(await page.evaluate(() => window.promptAt - window.loadedAt));
    await page.close();
  }
} finally {
  await browser.close();
  server.close();
}
times.sort((a, b) => a - b);
const median = times[Math.floor(times.length / 2)];
console.log(`first prompt after the load event: median ${median.toFixed(1)} ms over ${times.length} loads ` +
  `(${times[0].toFixed(1)} to ${times[times.length - 1].toFixed(1)} ms); goal <= 100 ms`);
