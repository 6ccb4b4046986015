// The page: a picker of the programs from the table of programs, a choice
// of number format, and a terminal in which the chosen program runs.
// index.html?program=<name>[&locale=<tag>] starts that program at once.
import { separatorsOf } from './console_host.js';
import { canWaitForKeys, startSession } from './session.js';
import { Terminal } from './xterm/xterm.js';

// The locales offered beside the browser's own: "C" has none (the
// separator "."), the others show the separators they give.
const LOCALES = ['C', 'en-US', 'fr-FR', 'de-DE', 'de-CH', 'es-ES', 'ar-EG'];
const BROWSER_LOCALE = '';

const form = document.getElementById('choice');
const programList = document.getElementById('programs');
const localeChoice = document.getElementById('locale');
const runButton = document.getElementById('run');
const statusLine = document.getElementById('status');
const terminal = new Terminal({ cols: 80, rows: 20, screenReaderMode: true, cursorBlink: false });
// Tab moves the focus out of the terminal, as everywhere else in the page.
terminal.attachCustomKeyEventHandler((event) => event.key !== 'Tab');
terminal.open(document.getElementById('terminal'));

const modules = new Map(); // the bytes of each program's module, once fetched
let session = null;
let runs = 0;
let waits = 0;

function show(state, text) {
  statusLine.dataset.state = state;
  statusLine.textContent = text;
}

function browserLocale() {
  return navigator.languages?.[0] ?? navigator.language ?? null;
}

function localeLabel(choice) {
  const { decimal, thousands } = separatorsOf(localeOf(choice).tag);
  const example = `1${thousands}234${decimal}5`;
  return choice === BROWSER_LOCALE ? `the browser's own (${browserLocale()}): ${example}` : `${choice}: ${example}`;
}

function chosenProgram() {
  return programList.querySelector('input:checked')?.value ?? null;
}

// The locale of the host ({tag, charset}) for a choice of the list: the
// terminal shows UTF-8.
function localeOf(choice) {
  const tag = choice === BROWSER_LOCALE ? browserLocale() : choice === 'C' ? null : choice;
  return { tag, charset: 'UTF-8' };
}

// The address of the page with the choices made, to link to.
function remember() {
  const address = new URL(location.href);
  address.searchParams.set('program', chosenProgram());
  if (localeChoice.value === BROWSER_LOCALE) address.searchParams.delete('locale');
  else address.searchParams.set('locale', localeChoice.value);
  history.replaceState(null, '', address);
}

async function moduleOf(entry) {
  if (!modules.has(entry.name)) {
    const response = await fetch(`modules/${entry.file}`);
    if (!response.ok) throw new Error(`modules/${entry.file}: ${response.status} ${response.statusText}`);
    modules.set(entry.name, new Uint8Array(await response.arrayBuffer()));
  }
  return modules.get(entry.name);
}

async function run(entries) {
  const entry = entries.find((candidate) => candidate.name === chosenProgram());
  if (!entry) return;
  const ticket = ++runs; // a later run replaces this one
  session?.stop();
  session = null;
  remember();
  terminal.reset();
  terminal.focus();
  show('running', `${entry.name} is running.`);
  runButton.textContent = 'Run again';
  try {
    const bytes = await moduleOf(entry);
    if (ticket !== runs) return;
    const current = startSession(bytes, terminal, localeOf(localeChoice.value), {
      waiting: (on) => {
        if (!on) return show('running', `${entry.name} is running.`);
        // How many times the program has waited: each wait is a new one.
        statusLine.dataset.waits = String(++waits);
        return show('waiting', `${entry.name} waits for a line: type it and press Enter.`);
      },
      ended: () => show(statusLine.dataset.state, `${statusLine.textContent} The input is ended.`),
    });
    session = current;
    const status = await current.status;
    if (ticket !== runs) return;
    statusLine.dataset.status = String(status);
    show('done', `${entry.name} ended with exit status ${status}.`);
  } catch (error) {
    if (ticket !== runs) return;
    show('failed', `${entry.name} could not run: ${error.message}`);
  }
  if (document.activeElement === terminal.textarea) runButton.focus();
}

function fillChoices(entries, parameters) {
  for (const entry of entries) {
    const label = document.createElement('label');
    const button = document.createElement('input');
    Object.assign(button, { type: 'radio', name: 'program', value: entry.name });
    const name = document.createElement('strong');
    name.textContent = entry.name;
    label.append(button, ' ', name, ` ${entry.description}`);
    programList.append(label);
  }
  const wanted = entries.find((entry) => entry.name === parameters.get('program')) ?? entries[0];
  programList.querySelector(`input[value="${wanted.name}"]`).checked = true;

  for (const tag of [BROWSER_LOCALE, ...LOCALES]) localeChoice.add(new Option(localeLabel(tag), tag));
  const locale = parameters.get('locale');
  if (LOCALES.includes(locale)) localeChoice.value = locale;
}

async function start() {
  const response = await fetch('programs.json');
  const { programs: entries } = await response.json();
  const parameters = new URLSearchParams(location.search);
  fillChoices(entries, parameters);
  if (!canWaitForKeys) {
    show('failed', 'This browser cannot make a program wait for typed keys (it lacks WebAssembly ' +
      'JavaScript Promise Integration); Chromium and Chrome have it.');
    runButton.disabled = true;
    return;
  }
  form.addEventListener('submit', (event) => {
    event.preventDefault();
    run(entries);
  });
  if (parameters.has('program')) run(entries);
}

start().catch((error) => show('failed', `The page could not start: ${error.message}`));
