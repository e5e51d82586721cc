// The page runs the same game as the native executable: a fixed script, played on the virtual
// clock in both, gives the same dumps and the same shots, byte for byte (the pictures packed for
// the page are recompressed, so equal shots also show that they decode to the same pixels).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import * as web from './support.mjs';

const native = process.env.HUEMIND_NATIVE || path.join(web.root, 'build/huemind-headless');
const PAGE_SHOTS = '/tmp'; // in the page's own file system

const env = web.browserAndSite();

// Each script's @SHOTS@ names the folder its `shot` lines write to.
for (const [name, what] of [['parity.script', 'a walk through memory mode and the challenge'],
                            ['options.script', 'English and the colour symbols']]) {
  test(`${what}: the page dumps and draws the same bytes as the native executable`, async () => {
    assert.ok(existsSync(native), `${native} is built (the native build comes first)`);
    const script = readFileSync(path.join(web.root, 'tests/web', name), 'utf8');
    const folder = mkdtempSync(path.join(os.tmpdir(), 'huemind-parity-'));
    try {
      const expected = execFileSync(
        native, ['--script', '-', '--size', '960x640', '--store', path.join(folder, 'store')],
        { input: script.replaceAll('@SHOTS@', folder), encoding: 'utf8',
          stdio: ['pipe', 'pipe', 'ignore'] });
      const shots = readdirSync(folder).filter((file) => file.endsWith('.png')).sort();
      assert.equal(shots.length, script.match(/^shot /gm).length, 'every shot was written');

      const context = await env.browser.newContext({ viewport: { width: 960, height: 640 },
                                                 deviceScaleFactor: 1 });
      const page = await web.openGame(context, `${env.site.url}?script`);
      const result = await page.evaluate((text) => window.huemind.runScript(text),
                                         script.replaceAll('@SHOTS@', PAGE_SHOTS));
      assert.equal(result.code, 0, result.err);
      const dumps = result.out.split('\n'), wanted = expected.split('\n');
      assert.equal(dumps.length, wanted.length);
      for (let i = 0; i < wanted.length; ++i)
        assert.equal(dumps[i], wanted[i], `dump ${i + 1} differs`);
      for (const shot of shots) {
        const drawn = await page.evaluate((file) => window.huemind.readFile(file),
                                          `${PAGE_SHOTS}/${shot}`);
        assert.ok(drawn !== null, `the page wrote no ${shot}`);
        assert.ok(Buffer.from(drawn, 'base64').equals(readFileSync(path.join(folder, shot))),
                  `${shot} differs from the native one`);
      }
      await web.screenshot(page, `script-${path.basename(name, '.script')}`);
      await context.close();
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }
  });
}

test('a malformed script line stops the page\'s run as it stops the native one', async () => {
  const context = await env.browser.newContext({ viewport: { width: 960, height: 640 } });
  const page = await web.openGame(context, `${env.site.url}?script`);
  const result = await page.evaluate(() => window.huemind.runScript('frames 2\ntap 1\n'));
  assert.equal(result.code, 2);
  assert.match(result.err, /script line 2/);
  await context.close();
});
