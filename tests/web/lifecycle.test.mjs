// The page's life around the game: hidden means stopped, only what changed reaches the canvas,
// the exit button ends the game in the page, and after one visit it plays offline.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import * as web from './support.mjs';

const env = web.browserAndSite();

const timer = (state) => web.first(state.scene, 'TimerBar');
const TIMER_RUNNING = 170;

test('a hidden page runs no frames and the challenge timer stands still until it shows again',
  async () => {
    const context = await env.browser.newContext(web.desktop);
    const page = await web.openGame(context, env.site.url);
    await web.toStartMenu(page);
    await web.go(page, 160, 'ChanllegeTypeScene');
    await web.waitFor(page, (s) => timer(s) && timer(s).state === TIMER_RUNNING && timer(s).timeLeft < timer(s).totalTime,
                      'the timer running', 15000);
    await web.setHidden(page, true);
    const hidden = await web.dump(page);
    const run = await page.evaluate(() => window.huemind.framesRun());
    await page.waitForTimeout(700);
    const later = await web.dump(page);
    assert.equal(await page.evaluate(() => window.huemind.framesRun()), run, 'the page runs no frame');
    assert.equal(later.frame, hidden.frame, 'the game counts no frame');
    assert.equal(timer(later).timeLeft, timer(hidden).timeLeft);

    await web.setHidden(page, false);
    const shown = await web.waitFor(page, (s) => s.frame > hidden.frame + 10, 'frames again');
    assert.ok(timer(shown).timeLeft < timer(hidden).timeLeft, 'the timer moves again');
    await context.close();
  });

test('only what changed is copied to the canvas, and an idle screen copies nothing and runs no frames', async () => {
  const context = await env.browser.newContext(web.desktop);
  const page = await web.openGame(context, env.site.url);
  const state = await web.toStartMenu(page);
  await page.waitForTimeout(300);
  const idle = await page.evaluate(() => window.huemind.copies());
  const frames = await page.evaluate(() => window.huemind.framesRun());
  await page.waitForTimeout(500);
  assert.deepEqual(await page.evaluate(() => window.huemind.copies()), idle, 'idle: nothing copied');
  assert.equal(await page.evaluate(() => window.huemind.framesRun()), frames, 'idle: no frames');

  // A pressed button changes its own look only.
  const at = await page.evaluate(([x, y]) => window.huemind.toPage(x, y),
                                 Object.values(web.centre(web.button(state.scene, 161))));
  await page.mouse.move(at.x, at.y);
  await page.mouse.down();
  await page.waitForFunction((before) => window.huemind.copies().frames > before, idle.frames);
  await page.waitForTimeout(200);
  const pressed = await page.evaluate(() => window.huemind.copies());
  const copied = pressed.pixels - idle.pixels;
  assert.ok(copied > 0 && copied < (1280 * 720) / 4, `${copied} pixels copied for one button`);
  await page.mouse.move(5, 5); // off the button: released without choosing it
  await page.mouse.up();
  await context.close();
});

test('the exit button ends the game in the page and offers to play again', async () => {
  const context = await env.browser.newContext(web.phone);
  const page = await web.openGame(context, env.site.url);
  const state = await web.toStartMenu(page);
  await web.tapNode(page, web.bottomRightButton(state.scene));
  await page.waitForFunction(() => window.huemind.ended());
  assert.equal(await page.isVisible('#ended'), true);
  const frame = (await web.dump(page)).frame;
  await page.waitForTimeout(300);
  assert.equal((await web.dump(page)).frame, frame, 'the loop stopped');
  await web.screenshot(page, 'ended');
  await page.tap('#again');
  await page.waitForFunction(() => window.huemind && !window.huemind.ended() &&
                                   JSON.parse(window.huemind.dump()).stack[0] === 'StartScene');
  await context.close();
});

test('Escape and Backspace are the back key, which every screen ignores', async () => {
  const context = await env.browser.newContext(web.desktop);
  const page = await web.openGame(context, env.site.url);
  await web.toStartMenu(page);
  await web.go(page, 161, 'HuemindMainScene');
  for (const key of ['Escape', 'Backspace'])
    await page.keyboard.press(key);
  await page.waitForTimeout(300);
  const state = await web.dump(page);
  assert.deepEqual(state.stack, ['HuemindMainScene']);
  assert.equal(new URL(page.url()).pathname, '/');
  await context.close();
});

test('after one visit the game loads and plays with the network off', async () => {
  const context = await env.browser.newContext(web.desktop);
  const page = await web.openGame(context, env.site.url);
  await web.toStartMenu(page);
  // The worker has cached the build once it controls the page.
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.reload();
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
  const cache = await page.evaluate(async () => (await caches.keys()).filter((k) => k.startsWith('huemind-')));
  assert.equal(cache.length, 1);

  await context.setOffline(true);
  await page.reload();
  await page.evaluate(() => window.huemind.ready);
  await web.toStartMenu(page);
  await web.go(page, 161, 'HuemindMainScene');
  const state = await web.go(page, 1, 'HuemindGameScene');
  assert.ok(web.pieces(state.scene).length > 0, 'a memory figure');
  await web.screenshot(page, 'offline-memory-figure');
  await context.close();
});

test('a new build brings a new cache and the old one is deleted', async () => {
  // A copy of the site to rebuild: one file changed, the service worker written again.
  const site = await web.siteCopy();
  const context = await env.browser.newContext(web.desktop);
  try {
    const page = await web.openGame(context, site.url);
    await page.evaluate(() => navigator.serviceWorker.ready);
    const caches = () => page.evaluate(async () => (await window.caches.keys()).sort());
    const before = await caches();
    assert.equal(before.length, 1);

    site.rebuild();
    await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
    await page.waitForFunction(async (old) => {
      const keys = await window.caches.keys();
      return keys.length === 1 && keys[0] !== old;
    }, before[0], { timeout: 15000, polling: 200 });
    assert.match((await caches())[0], /^huemind-[0-9a-f]{16}$/);
  } finally {
    await context.close();
    site.close();
  }
});

test('the still start menu warms the code once, in an instance that keeps nothing, and the game plays on as it stood', async () => {
  // A best score that the warm round's challenge beats: it would be written, were it kept.
  const best = web.storeText({ HIGHEST_SCORE_KEY: 1 });
  const { context, page } = await web.gameWith(env, web.desktop, { storage: { 'huemind/store': best } });
  await web.toStartMenu(page);
  const storage = () => page.evaluate(() => JSON.stringify(Object.entries(localStorage).sort()));
  await page.waitForFunction(() => window.huemind.framesRun() > 0 && !window.huemind.warmedUp());
  const before = { state: await web.dump(page), storage: await storage(),
                   frames: await page.evaluate(() => window.huemind.framesRun()),
                   copies: await page.evaluate(() => window.huemind.copies()) };
  await page.waitForFunction(() => window.huemind.warmedUp(), null, { timeout: 60000, polling: 100 });
  assert.ok(page.consoleLines.some((line) => line.startsWith('huemind: code warmed in')),
            `the whole round was played: ${page.consoleLines.filter((l) => l.includes('warm'))}`);
  assert.deepEqual(page.consoleFaults, []);
  // The round ran on the virtual clock of the other instance: the player's game ran no frame,
  // drew nothing, and its store (which the other never saw) is as it was.
  assert.equal(await page.evaluate(() => window.huemind.framesRun()), before.frames);
  assert.deepEqual(await page.evaluate(() => window.huemind.copies()), before.copies);
  assert.deepEqual(await web.dump(page), before.state);
  assert.equal(await storage(), before.storage);
  assert.equal(page.consoleLines.filter((line) => line.includes('code warm')).length, 1, 'once');

  const state = await web.go(page, 161, 'HuemindMainScene');
  assert.ok(web.button(state.scene, 2), 'the modes, as ever');
  await page.waitForTimeout(500);
  assert.equal(page.consoleLines.filter((line) => line.includes('code warm')).length, 1, 'once a page');
  await context.close();
});
