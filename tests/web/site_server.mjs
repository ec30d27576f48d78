// A static server for the site as a web host serves it: the right types, the
// .br/.gz copies sent with Content-Encoding when the browser accepts them, and
// for tests a folder that can be swapped (a new build served), files that can
// be made missing, and a count of the bytes sent.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

const TYPES = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
               '.data': 'application/octet-stream', '.webmanifest': 'application/manifest+json',
               '.png': 'image/png', '.md': 'text/markdown'};

export async function startSiteServer(root) {
  const state = {root: path.resolve(root), missing: new Set(), sent: 0, log: []};
  const server = http.createServer((request, response) => {
    const at = Date.now();
    const name = decodeURIComponent(new URL(request.url, 'http://page').pathname);
    const relative = name.endsWith('/') ? name + 'index.html' : name;
    const file = path.join(state.root, relative);
    if (!file.startsWith(state.root)) {
      response.writeHead(403).end();
      return;
    }
    if (state.missing.has(relative.replace(/^\//, ''))) {
      response.writeHead(404).end();
      return;
    }
    const accepts = String(request.headers['accept-encoding'] || '');
    let body = file;
    const headers = {'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                     'Cache-Control': 'no-cache', 'Vary': 'Accept-Encoding'};
    for (const [encoding, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
      if (accepts.includes(encoding) && fs.existsSync(file + suffix)) {
        body = file + suffix;
        headers['Content-Encoding'] = encoding;
        break;
      }
    }
    fs.readFile(body, (error, bytes) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      state.sent += bytes.length;
      state.log.push({at, path: relative, bytes: bytes.length, encoding: headers['Content-Encoding'] || ''});
      response.writeHead(200, headers);
      response.end(bytes);
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  state.base = `http://127.0.0.1:${server.address().port}/`;
  state.close = () => server.close();
  return state;
}
