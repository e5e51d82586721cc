// What the page meets that it did not make: damaged or missing assets in the package, store
// values that are garbage, storage that throws, and a browser's odd touches. None crashes the
// game, none leaves a touch stuck, and each wrong thing gets a clear console line.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { describe, test } from 'node:test';
import * as web from './support.mjs';

const env = web.browserAndSite();

const STORE = 'huemind/store';
const MEMORISE = 'TIME_SETTING_PIC_RMEBER_KEY';

const gameWith = (options, more) => web.gameWith(env, options, more);

describe('a damaged package', () => {
  const data = readFileSync(path.join(web.site, 'huemind.data'));
  const script = readFileSync(path.join(web.site, 'huemind.js'), 'utf8');
  const span = (name) => {
    const found = new RegExp(`"filename":"/assets/${name}","start":(\\d+),"end":(\\d+)`).exec(script);
    return [Number(found[1]), Number(found[2])];
  };
  const cases = [
    { what: 'an image with garbage bytes', image: 'help1.png',
      damage: (route) => route.request().url().endsWith('huemind.data') && (() => {
        const bytes = Buffer.from(data);
        const [start, end] = span('help1.png');
        bytes.fill(0x5a, start + 8, end);
        return { body: bytes };
      })() },
  ];
  for (const c of cases) {
    test(`${c.what}: a console line names it and the game plays on`, async () => {
      const { context, page } = await gameWith(web.desktop, {
        prepare: (context) => context.route(/huemind\.(data|js)$/, async (route) => {
          const replaced = c.damage(route);
          return replaced ? route.fulfill(replaced) : route.continue();
        }),
      });
      await web.toStartMenu(page);
      assert.ok(page.consoleLines.some((l) => l.includes(c.image)), page.consoleLines.join('\n'));
      await web.go(page, 161, 'HuemindMainScene');
      await web.go(page, 4, 'HuemindHelpScene');
      await web.screenshot(page, `help-without-${c.image.replace('.png', '')}`);
      assert.equal(page.consoleLines.filter((l) => l.startsWith('pageerror')).length, 0);
      await context.close();
    });
  }

  // A package that is not the one its loader lists (a deploy caught half-way mixes builds) is no
  // game to play on: the page says its files did not arrive whole and offers a reload.
  test('an image missing from the package: the files did not arrive whole, with a reload',
    async () => {
      const context = await env.browser.newContext({ ...web.desktop, serviceWorkers: 'block' });
      await context.route(/huemind\.js$/, (route) => route.fulfill({
        body: script.replace('"/assets/help2.png"', '"/assets/help2.png.gone"'),
        contentType: 'text/javascript' }));
      const page = await context.newPage();
      const lines = [];
      page.on('console', (message) => lines.push(message.text()));
      await page.goto(env.site.url);
      await page.waitForSelector('#damaged', { state: 'visible' });
      assert.ok(lines.some((l) => l.includes('help2.png')), lines.join('\n'));
      await context.close();
    });

  test('a package that cannot be fetched shows a plain message', async () => {
    const context = await env.browser.newContext(web.desktop);
    await context.route(/huemind\.data$/, (route) => route.fulfill({ status: 404, body: 'gone' }));
    const page = await context.newPage();
    const lines = [];
    page.on('console', (message) => lines.push(message.text()));
    await page.goto(env.site.url);
    await page.waitForSelector('#problem', { state: 'visible' });
    assert.ok(lines.some((l) => l.includes('could not start')), lines.join('\n'));
    await context.close();
  });
});

describe('the store in localStorage', () => {
  const good = web.storeText({ [MEMORISE]: 3.5 });
  const cases = [
    { what: 'garbage', storage: { [STORE]: 'garbage\u0000\uffff' }, memorise: 0.5, line: 'damaged' },
    { what: 'a wrong checksum', storage: { [STORE]: good.replace('3.5', '9.5') }, memorise: 0.5,
      line: 'checksum' },
    { what: 'garbage beside a good backup', storage: { [STORE]: 'x', [`${STORE}.bak`]: good },
      memorise: 3.5, line: 'using the backup' },
  ];
  for (const c of cases) {
    test(`${c.what}: read as the desktop reads a damaged file, with a console line`, async () => {
      const { context, page } = await gameWith(web.desktop, { storage: c.storage });
      await web.toStartMenu(page);
      const state = await web.go(page, 162, 'HuemindSettingScene');
      assert.equal(state.scene.memoriseTime, c.memorise);
      assert.ok(page.consoleLines.some((l) => l.includes(c.line)), page.consoleLines.join('\n'));
      await context.close();
    });
  }

  test('the text written is the native store\'s, byte for byte', async () => {
    // Opening the settings screen stores the default times.
    const folder = mkdtempSync(path.join(os.tmpdir(), 'huemind-store-'));
    const native = process.env.HUEMIND_NATIVE || path.join(web.root, 'build/huemind-headless');
    let nativeText;
    try {
      const store = path.join(folder, 'store');
      execFileSync(native, ['--script', '-', '--store', store],
                   { input: 'wait 3\ntap 480 194\nwait 1\n', stdio: ['pipe', 'ignore', 'ignore'] });
      nativeText = readFileSync(store, 'utf8');
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }
    const { context, page } = await gameWith(web.desktop);
    await web.toStartMenu(page);
    await web.go(page, 162, 'HuemindSettingScene');
    const pageText = await page.evaluate((key) => localStorage.getItem(key), STORE);
    assert.equal(pageText, nativeText);
    assert.equal(pageText, web.storeText({ [MEMORISE]: 0.5, TIME_SETTING_PIC_FILL_KEY: 2 }));
    await context.close();
  });

  test('storage that throws: the game plays from memory and says so once', async () => {
    const { context, page } = await gameWith(web.desktop, {
      prepare: (context) => context.addInitScript(() => {
        const refuse = () => { throw new DOMException('storage is turned off', 'SecurityError'); };
        Storage.prototype.getItem = refuse;
        Storage.prototype.setItem = refuse;
      }),
    });
    await web.toStartMenu(page);
    let state = await web.go(page, 162, 'HuemindSettingScene');
    const slider = web.find(state.scene, (n) => n.tag === 140)[0];
    const [x, y, w, h] = slider.bounds;
    const from = await page.evaluate(([x, y]) => window.huemind.toPage(x, y), [x + w / 2, y + h / 2]);
    await page.mouse.move(from.x - 40, from.y);
    await page.mouse.down();
    await page.mouse.move(from.x + 40, from.y, { steps: 8 }); // several writes, each refused
    await page.mouse.up();
    state = await web.waitFor(page, (s) => s.scene.memoriseTime !== 0.5, 'a new memorise time');
    const about = page.consoleLines.filter((l) => l.includes('localStorage'));
    assert.equal(about.length, 1, page.consoleLines.join('\n'));
    assert.ok(page.consoleLines.filter((l) => l.includes('stay in memory')).length <= 1);
    assert.equal(page.consoleLines.filter((l) => l.startsWith('pageerror')).length, 0);
    // Back and in again: the value is still there, from memory.
    await web.tapNode(page, web.topRightButton(state.scene));
    await web.toStartMenu(page);
    const again = await web.go(page, 162, 'HuemindSettingScene');
    assert.equal(again.scene.memoriseTime, state.scene.memoriseTime);
    await context.close();
  });
});

describe('odd touches', () => {
  // Raw touch points, as the browser's touch screen reports them: each event lists the fingers
  // still down, and a finger missing from the list has lifted.
  async function touches(page) {
    const cdp = await page.context().newCDPSession(page);
    const at = async (tag) => {
      const node = web.button((await web.dump(page)).scene, tag);
      return page.evaluate(([x, y]) => window.huemind.toPage(x, y), Object.values(web.centre(node)));
    };
    const send = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
    return { at, send };
  }

  test('a second finger is ignored until the first lifts', async () => {
    const { context, page } = await gameWith(web.phone);
    await web.toStartMenu(page);
    const { at, send } = await touches(page);
    const memory = { ...(await at(161)), id: 1 }, settings = { ...(await at(162)), id: 2 };
    await send('touchStart', [memory]);
    await send('touchStart', [memory, settings]);
    await send('touchMove', [memory]); // the second finger lifts on the settings button
    await page.waitForTimeout(200);
    assert.deepEqual((await web.dump(page)).stack, ['StartScene']);
    await send('touchEnd', []);
    await web.waitFor(page, web.onScene('HuemindMainScene'), 'the first finger\'s choice');
    await context.close();
  });

  test('a touch the browser cancels chooses nothing and leaves no touch behind', async () => {
    const { context, page } = await gameWith(web.phone);
    await web.toStartMenu(page);
    const { at, send } = await touches(page);
    const memory = { ...(await at(161)), id: 1 };
    await send('touchStart', [memory]);
    await send('touchCancel', []);
    await page.waitForTimeout(300);
    assert.deepEqual((await web.dump(page)).stack, ['StartScene']);
    await web.go(page, 162, 'HuemindSettingScene'); // the next touch works
    await context.close();
  });
});
