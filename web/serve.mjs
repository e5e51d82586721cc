// A small static file server for build-web/ on the loopback address, for playing and testing:
//   node web/serve.mjs [DIR] [--port N]     (default DIR build-web, port 8080; 0 picks a free one)
// Only files inside DIR are served (none through a symbolic link that leads out of it), only to
// GET and HEAD, with no directory listings, and only to requests addressed to this server: a Host
// header naming another one (a page elsewhere whose name was pointed at 127.0.0.1) is refused.
import { createServer } from 'node:http';
import { createReadStream, promises as fs } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json',
  '.json': 'application/json',
  '.png': 'image/png',
};

// Resolves to { server, url } once listening.
export function serve(root, port = 0) {
  const base = path.resolve(root);
  const realBase = fs.realpath(base).catch(() => base);
  const inside = (file, folder) => file === folder || file.startsWith(folder + path.sep);
  let listening; // the port, kept: a request still on a kept-alive connection may come in after close()
  const server = createServer(async (request, response) => {
    if (![`127.0.0.1:${listening}`, `localhost:${listening}`].includes(request.headers.host)) {
      response.writeHead(421, { 'Content-Type': 'text/plain' }).end('not this server\n');
      return;
    }
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405, { Allow: 'GET, HEAD' }).end();
      return;
    }
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    } catch {
      response.writeHead(400).end();
      return;
    }
    if (name.endsWith('/'))
      name += 'index.html';
    const asked = path.resolve(base, `.${name}`);
    if (!inside(asked, base)) {
      response.writeHead(404).end();
      return;
    }
    try {
      // The file itself, links followed: it must still lie in the site.
      const file = await fs.realpath(asked);
      if (!inside(file, await realBase))
        throw new Error('outside the site');
      const stat = await fs.stat(file);
      if (!stat.isFile())
        throw new Error('not a file');
      response.writeHead(200, {
        'Content-Type': TYPES[path.extname(asked)] || 'application/octet-stream',
        'Content-Length': stat.size,
        'Cache-Control': 'no-cache',
      });
      if (request.method === 'HEAD') {
        response.end();
        return;
      }
      // A file removed or unreadable after its stat (a rebuild under way) ends this response
      // only; the server goes on.
      const stream = createReadStream(file);
      stream.on('error', () => response.destroy());
      stream.pipe(response);
    } catch {
      response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
    }
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      listening = server.address().port;
      resolve({ server, url: `http://127.0.0.1:${listening}/` });
    });
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  let root = 'build-web', port = 8080;
  for (let i = 0; i < args.length; ++i) {
    if (args[i] === '--port' && i + 1 < args.length && /^\d+$/.test(args[i + 1]))
      port = Number(args[++i]);
    else if (!args[i].startsWith('--'))
      root = args[i];
    else {
      console.error(`serve: unknown argument ${args[i]}\nusage: node web/serve.mjs [DIR] [--port N]`);
      process.exit(2);
    }
  }
  serve(root, port).then(({ url }) => console.log(`Huemind is served at ${url} (Ctrl+C stops)`),
    (error) => { console.error(`serve: ${error.message}`); process.exit(1); });
}
