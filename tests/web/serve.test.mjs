// The development server serves the site's files to requests addressed to it, and nothing else:
// no other Host (a name pointed at 127.0.0.1 by someone else's page), no file reached through a
// link that leads out of the site.
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { serve } from '../../web/serve.mjs';

let folder, server, port;
before(async () => {
  folder = mkdtempSync(path.join(os.tmpdir(), 'huemind-serve-'));
  const site = path.join(folder, 'site');
  mkdirSync(path.join(site, 'sub'), { recursive: true });
  writeFileSync(path.join(site, 'index.html'), 'page');
  writeFileSync(path.join(site, 'sub', 'inner.js'), 'inner');
  writeFileSync(path.join(folder, 'secret.txt'), 'secret');
  symlinkSync('sub/inner.js', path.join(site, 'linked.js'));
  symlinkSync('../secret.txt', path.join(site, 'leak.txt'));
  symlinkSync(folder, path.join(site, 'up'));
  ({ server } = await serve(site, 0));
  port = server.address().port;
});
after(() => {
  server?.close();
  rmSync(folder, { recursive: true, force: true });
});

function get(pathname, host = `127.0.0.1:${port}`) {
  return new Promise((resolve, reject) => {
    const request = http.get({ host: '127.0.0.1', port, path: pathname, headers: { Host: host } },
      (response) => {
        let body = '';
        response.on('data', (chunk) => { body += chunk; });
        response.on('end', () => resolve({ status: response.statusCode, body }));
      });
    request.on('error', reject);
  });
}

test('only requests addressed to the server itself are answered', async () => {
  for (const host of [`127.0.0.1:${port}`, `localhost:${port}`])
    assert.deepEqual(await get('/', host), { status: 200, body: 'page' }, host);
  for (const host of ['evil.example', `evil.example:${port}`, '127.0.0.1', `127.0.0.1:${port + 1}`])
    assert.equal((await get('/', host)).status, 421, host);
});

test('a link is followed only while it stays in the site', async () => {
  assert.deepEqual(await get('/linked.js'), { status: 200, body: 'inner' });
  for (const name of ['/leak.txt', '/up/secret.txt', '/../secret.txt',
                      '/%2e%2e/secret.txt'])
    assert.equal((await get(name)).status, 404, name);
});

test('a request on a kept-alive connection after close() is still answered', async () => {
  const site = path.join(folder, 'closing');
  mkdirSync(site);
  writeFileSync(path.join(site, 'index.html'), 'page');
  const { server: closing } = await serve(site, 0);
  const at = closing.address().port;
  const agent = new http.Agent({ keepAlive: true, maxSockets: 1 });
  const fetchOnce = () => new Promise((resolve, reject) => {
    http.get({ host: '127.0.0.1', port: at, path: '/', agent, headers: { Host: `127.0.0.1:${at}` } },
      (response) => {
        let body = '';
        response.on('data', (chunk) => { body += chunk; });
        response.on('end', () => resolve({ status: response.statusCode, body }));
      }).on('error', reject);
  });
  assert.deepEqual(await fetchOnce(), { status: 200, body: 'page' });
  closing.close(); // stops listening; the kept-alive connection stays open
  assert.deepEqual(await fetchOnce(), { status: 200, body: 'page' });
  agent.destroy();
});
