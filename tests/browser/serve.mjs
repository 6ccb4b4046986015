// A static web server for the site on 127.0.0.1, as any static server
// serves it: files only, each with the type its extension names.
//   node serve.mjs <site directory> [port]
// prints the page's address and serves until stopped; the browser tests
// import serveSite() and use a free port.
import fs from 'node:fs/promises';
import http from 'node:http';
import path from 'node:path';
import process from 'node:process';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
};

// Serves `root` on 127.0.0.1:`port` (0: a free one); resolves to the server
// once it listens, its address in `server.url`.
export async function serveSite(root, port = 0) {
  const top = path.resolve(root);
  const server = http.createServer(async (request, response) => {
    try {
      const { pathname } = new URL(request.url, 'http://127.0.0.1');
      const file = path.join(top, decodeURIComponent(pathname).replace(/\/$/, '/index.html'));
      if (!file.startsWith(top + path.sep)) throw new Error('outside the site');
      const body = await fs.readFile(file);
      response.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] ?? 'application/octet-stream' });
      response.end(body);
    } catch {
      response.writeHead(404, { 'Content-Type': 'text/plain' });
      response.end('not found\n');
    }
  });
  await new Promise((resolve) => server.listen(port, '127.0.0.1', resolve));
  server.url = `http://127.0.0.1:${server.address().port}/`;
  return server;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [root, port] = process.argv.slice(2);
  if (!root) {
    process.stderr.write('usage: node serve.mjs <site directory> [port]\n');
    process.exit(2);
  }
  const server = await serveSite(root, Number(port ?? 8000));
  process.stdout.write(`${server.url}index.html\n`);
}
