// The page on a phone and on a desktop: the canvas's backing store, the way to the start menu,
// a phone held upright, and sizes the game must refuse.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import * as web from './support.mjs';

const env = web.browserAndSite();

async function canvasSize(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('game');
    const rect = canvas.getBoundingClientRect();
    return { width: canvas.width, height: canvas.height, cssWidth: rect.width, cssHeight: rect.height };
  });
}

describe('the page at a viewport', () => {
  const cases = [
    { name: 'phone-landscape', options: web.phone, css: [844, 390], scale: 3 },
    { name: 'desktop-1280x720', options: web.desktop, css: [1280, 720], scale: 1 },
  ];
  for (const c of cases) {
    test(`${c.name}: the backing store is CSS size x scale and the start menu follows loading`,
      async () => {
        const context = await env.browser.newContext(c.options);
        const page = await web.openGame(context, env.site.url);
        const loading = await web.dump(page);
        assert.equal(loading.frame < 30, true, 'the first frames show the loading scene');
        const state = await web.toStartMenu(page);
        for (const tag of [160, 161, 162])
          assert.ok(web.button(state.scene, tag), `start menu button ${tag}`);
        const size = await canvasSize(page);
        assert.deepEqual([size.cssWidth, size.cssHeight], c.css);
        assert.deepEqual([size.width, size.height], [c.css[0] * c.scale, c.css[1] * c.scale]);
        // The design stays 640 units high whatever the pixels.
        assert.equal(await page.evaluate(() => window.huemind.toPage(0, 640).y), 0);
        await web.screenshot(page, `start-menu-${c.name}`);
        assert.deepEqual(page.consoleLines.filter((l) => /error|cannot|pageerror/i.test(l)), []);
        await context.close();
      });
  }
});

test('a phone held upright shows the game letterboxed with a hint, and turning it fills the screen',
  async () => {
    const context = await env.browser.newContext({ ...web.phone, viewport: { width: 390, height: 844 } });
    const page = await web.openGame(context, env.site.url);
    await web.toStartMenu(page);
    let size = await canvasSize(page);
    assert.equal(size.cssWidth, 390);
    assert.equal(size.cssHeight, Math.floor((390 * 390) / 844));
    assert.equal(await page.isVisible('#rotate'), true);
    await web.screenshot(page, 'portrait-letterboxed');

    await page.setViewportSize({ width: 844, height: 390 });
    await page.waitForFunction(() => document.getElementById('game').width === 844 * 3);
    size = await canvasSize(page);
    assert.deepEqual([size.width, size.height], [2532, 1170]);
    assert.equal(await page.isVisible('#rotate'), false);
    // The new size reaches the game: its frame follows the canvas.
    assert.equal(await page.evaluate(() => window.huemind.toPage(0, 0).y), 390);
    await context.close();
  });

test('a frame shrunk to 0 x 0 is refused with a console line, and the game plays on after', async () => {
  // An embedding page that hides the game's frame: the page inside measures no area at all.
  const context = await env.browser.newContext(web.desktop);
  const page = await context.newPage();
  const lines = [];
  page.on('console', (message) => lines.push(message.text()));
  await page.goto(`${env.site.url}manifest.webmanifest`); // any page of the same origin
  await page.setContent(`<iframe id="f" src="${env.site.url}" style="border:0;width:800px;height:400px"></iframe>`);
  const game = page.frames()[1];
  await game.waitForFunction(() => window.huemind && window.huemind.dump);
  await game.evaluate(() => window.huemind.ready);
  await game.waitForFunction(() => JSON.parse(window.huemind.dump()).stack[0] === 'StartScene');
  await page.evaluate(() => { document.getElementById('f').style.width = '0px';
                              document.getElementById('f').style.height = '0px'; });
  await game.waitForFunction(() => window.innerWidth === 0);
  await page.waitForTimeout(200);
  assert.ok(lines.some((l) => l.includes('has no area')), lines.join('\n'));
  await page.evaluate(() => { document.getElementById('f').style.width = '600px';
                              document.getElementById('f').style.height = '300px'; });
  await game.waitForFunction(() => document.getElementById('game').width === 600);
  // The start menu stands still (no frames run), so playing on is a touch that is answered.
  const settings = web.centre(web.button(JSON.parse(await game.evaluate(() => window.huemind.dump())).scene, 162));
  const at = await game.evaluate(([x, y]) => window.huemind.toPage(x, y), [settings.x, settings.y]);
  await game.click('#game', { position: at });
  await game.waitForFunction(() => JSON.parse(window.huemind.dump()).stack.at(-1) === 'HuemindSettingScene');
  await context.close();
});
