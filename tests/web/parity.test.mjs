// The page runs the same game as the native executable: one fixed script, played on the virtual
// clock in both, gives the same dumps byte for byte.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import * as web from './support.mjs';

const script = readFileSync(path.join(web.root, 'tests/web/parity.script'), 'utf8');
const native = process.env.HUEMIND_NATIVE || path.join(web.root, 'build/huemind-headless');

let browser, site;
before(async () => {
  browser = await web.launch();
  site = await web.startSite();
});
after(async () => {
  await browser?.close();
  site?.server.close();
});

test('a fixed script dumps the same bytes in the page as in the native executable', async () => {
  assert.ok(existsSync(native), `${native} is built (the native build comes first)`);
  const folder = mkdtempSync(path.join(os.tmpdir(), 'huemind-parity-'));
  let expected;
  try {
    expected = execFileSync(native, ['--script', '-', '--size', '960x640', '--store',
                                     path.join(folder, 'store')],
                            { input: script, encoding: 'utf8', stdio: ['pipe', 'pipe', 'ignore'] });
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }

  const context = await browser.newContext({ viewport: { width: 960, height: 640 },
                                             deviceScaleFactor: 1 });
  const page = await web.openGame(context, `${site.url}?script`);
  const result = await page.evaluate((text) => window.huemind.runScript(text), script);
  assert.equal(result.code, 0, result.err);
  assert.equal(result.out.split('\n').length, expected.split('\n').length);
  const dumps = result.out.split('\n'), wanted = expected.split('\n');
  for (let i = 0; i < wanted.length; ++i)
    assert.equal(dumps[i], wanted[i], `dump ${i + 1} differs`);
  assert.equal(result.out, expected);
  await web.screenshot(page, 'script-end');
  await context.close();
});

test('a malformed script line stops the page\'s run as it stops the native one', async () => {
  const context = await browser.newContext({ viewport: { width: 960, height: 640 } });
  const page = await web.openGame(context, `${site.url}?script`);
  const result = await page.evaluate(() => window.huemind.runScript('frames 2\ntap 1\n'));
  assert.equal(result.code, 2);
  assert.match(result.err, /script line 2/);
  await context.close();
});
