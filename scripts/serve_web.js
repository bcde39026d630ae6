// Serves a built web page on 127.0.0.1 at a free port and prints its URL.
//   node scripts/serve_web.js [--cors] DIR
// --cors: every answer lets pages of other sites read it
// (Access-Control-Allow-Origin: *), as a site that shares its art does.
'use strict';

const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');

const kTypes = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8', '.wasm': 'application/wasm', '.png': 'image/png',
  '.gif': 'image/gif', '.ans': 'application/octet-stream', '.txt': 'text/plain; charset=utf-8',
};

const args = process.argv.slice(2);
const cors = args[0] === '--cors';
if (cors) args.shift();
if (args.length !== 1 || args[0].startsWith('--')) {
  console.error('usage: serve_web.js [--cors] DIR');
  process.exit(2);
}
const root = fs.realpathSync(args[0]);

const server = http.createServer((request, response) => {
  let file;
  try {
    const url = new URL(request.url, 'http://localhost');
    file = path.join(root, decodeURIComponent(url.pathname));
    if (file.endsWith(path.sep)) file = path.join(file, 'index.html');
  } catch (e) {
    response.writeHead(400).end('bad request\n');
    return;
  }
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    response.writeHead(405, {'Allow': 'GET, HEAD'}).end();
    return;
  }
  fs.realpath(file, (error, real) => {
    // Only files inside the page's directory.
    if (error || (real !== root && !real.startsWith(root + path.sep)) ||
        !fs.statSync(real).isFile()) {
      response.writeHead(404, {'Content-Type': 'text/plain'}).end('not found\n');
      return;
    }
    response.writeHead(200, {
      'Content-Type': kTypes[path.extname(real).toLowerCase()] || 'application/octet-stream',
      'Cache-Control': 'no-cache',
      ...(cors ? {'Access-Control-Allow-Origin': '*'} : {}),
    });
    if (request.method === 'HEAD') response.end();
    else fs.createReadStream(real).pipe(response);
  });
});

server.listen(0, '127.0.0.1', () => {
  console.log('Serving ' + root + ' at http://127.0.0.1:' + server.address().port + '/ (Ctrl-C stops)');
});
for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => server.close(() => process.exit(0)));
