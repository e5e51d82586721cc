// The vibration option: its switch shows only on a touch device whose browser can vibrate (a
// desktop browser has navigator.vibrate too, and it does nothing there), is off until pressed and
// is kept in the store; then a painted piece gives a short buzz and the verdict its own.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import * as web from './support.mjs';

const env = web.browserAndSite();
const SYMBOLS = 142, VIBRATION = 143, DONE = 100;

// Records each call of navigator.vibrate instead of buzzing.
const recordBuzzes = (context) => context.addInitScript(() => {
  window.buzzes = [];
  Object.defineProperty(Navigator.prototype, 'vibrate', {
    configurable: true,
    value(pattern) { window.buzzes.push(Array.isArray(pattern) ? pattern : [pattern]); return true; },
  });
});
const buzzes = (page) => page.evaluate(() => window.buzzes);

test('no switch on a desktop browser, though it has navigator.vibrate', async () => {
  const { context, page } = await web.gameWith(env, web.desktop, { prepare: recordBuzzes });
  await web.toStartMenu(page);
  const state = await web.go(page, 162, 'HuemindSettingScene');
  assert.equal(await page.evaluate(() => typeof navigator.vibrate), 'function');
  assert.equal(web.find(state.scene, (n) => n.tag === VIBRATION).length, 0);
  assert.ok(web.find(state.scene, (n) => n.tag === SYMBOLS).length === 1);
  await context.close();
});

test('on a phone the switch sits below the symbols, and buzzes follow the paint and the verdict',
     async () => {
  const { context, page } = await web.gameWith(env, web.phone, { prepare: recordBuzzes });
  await web.toStartMenu(page);
  let state = await web.go(page, 162, 'HuemindSettingScene');
  const [toggle] = web.find(state.scene, (n) => n.tag === VIBRATION);
  const [symbols] = web.find(state.scene, (n) => n.tag === SYMBOLS);
  assert.ok(toggle, 'the vibration switch');
  assert.equal(toggle.image, 'switch_off.png');
  assert.ok(toggle.bounds[1] < symbols.bounds[1], 'below the symbols switch');
  assert.equal(toggle.bounds[0], symbols.bounds[0]);
  assert.ok(web.shows(state.scene, '振动：关'));

  // Played with it off: nothing buzzes.
  const round = async () => {
    await web.toStartMenu(page);
    await web.go(page, 161, 'HuemindMainScene');
    let game = await web.go(page, 2, 'HuemindGameScene');
    await web.paintRight(page, game, /*clearFirst=*/true);
    game = await web.waitFor(page, (s) => web.pieces(s.scene).every((p) =>
      JSON.stringify(p.shapeColor) === JSON.stringify(p.oriColor)), 'every piece painted');
    await web.tapNode(page, web.button(game.scene, DONE));
    await web.waitFor(page, web.onScene('HuemindResultScene'), 'the result');
    return web.pieces(game.scene).length;
  };
  await web.tapNode(page, web.topRightButton(state.scene));
  await round();
  assert.deepEqual(await buzzes(page), []);

  await page.reload();
  await page.evaluate(() => window.huemind.ready);
  await web.toStartMenu(page);
  state = await web.go(page, 162, 'HuemindSettingScene');
  await web.tapNode(page, web.button(state.scene, VIBRATION));
  state = await web.waitFor(page, (s) => web.button(s.scene, VIBRATION).image === 'switch_on.png',
                            'the switch on');
  assert.ok(web.shows(state.scene, '振动：开'));
  // Written once the store's cross-tab lock is granted, a moment after the switch shows.
  await page.waitForFunction(() => Object.values(localStorage).some((text) =>
    /^1 HAPTICS_KEY$/m.test(text)), null, { timeout: 5000, polling: 50 })
    .catch(() => assert.fail('stored under its own key'));
  await web.tapNode(page, web.topRightButton(state.scene));
  const count = await round();
  assert.deepEqual(await buzzes(page), [...Array(count).fill([15]), [40, 80, 40]]);
  await context.close();
});
