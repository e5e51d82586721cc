// The web bundle as a host gets it: dist/huemind-web-<version>.zip (after scripts/package.sh),
// unpacked into a folder of a static site, holds exactly the site's files, plays a round, says
// its version and plays again with the network off.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { serve } from '../../web/serve.mjs';
import * as web from '../web/support.mjs';

const version = /project\(Huemind VERSION ([0-9.]+)/.exec(
  readFileSync(path.join(web.root, 'CMakeLists.txt'), 'utf8'))[1];
const bundle = path.join(web.root, 'dist', `huemind-web-${version}.zip`);
const env = {};

before(async () => {
  env.host = mkdtempSync(path.join(os.tmpdir(), 'huemind-bundle-'));
  env.site = path.join(env.host, 'games', 'huemind');
  mkdirSync(env.site, { recursive: true });
  execFileSync('python3', ['-m', 'zipfile', '-e', bundle, env.site]);
  env.server = await serve(env.host, 0);
  env.url = `${env.server.url}games/huemind/`;
  env.browser = await web.launch();
});
after(async () => {
  await env.browser?.close();
  env.server?.server.close();
  if (env.host)
    rmSync(env.host, { recursive: true, force: true });
});

test('the bundle holds exactly the files the service worker caches, and the worker', () => {
  const files = readdirSync(env.site, { recursive: true })
    .filter((name) => statSync(path.join(env.site, name)).isFile()).sort();
  // Its list of addresses, each './<file>' ('./' is the index again).
  const cached = [...readFileSync(path.join(env.site, 'sw.js'), 'utf8')
    .matchAll(/["']\.\/([^"']+)["']/g)].map((m) => m[1]);
  assert.deepEqual(files, [...new Set([...cached, 'sw.js'])].sort());
});

test('unpacked in a sub-folder it plays a memory round, says its version and plays offline',
     async () => {
  const context = await env.browser.newContext(web.desktop);
  let page = await web.openGame(context, env.url);
  assert.equal(await page.evaluate(() => window.huemind.version), version);
  await web.toStartMenu(page);
  await web.go(page, 161, 'HuemindMainScene');
  let state = await web.go(page, 2, 'HuemindGameScene');
  await web.paintRight(page, state, /*clearFirst=*/true);
  state = await web.dump(page);
  await web.tapNode(page, web.button(state.scene, 100)); // done
  state = await web.waitFor(page, web.onScene('HuemindResultScene'), 'the result');
  assert.ok(web.shows(state.scene, '你真厉害！'));

  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.reload();
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
  await context.setOffline(true);
  await page.reload();
  await page.evaluate(() => window.huemind.ready);
  await web.toStartMenu(page);
  await web.go(page, 161, 'HuemindMainScene');
  state = await web.go(page, 1, 'HuemindGameScene');
  assert.ok(web.pieces(state.scene).length > 0, 'a figure, offline');
  await context.close();
});
