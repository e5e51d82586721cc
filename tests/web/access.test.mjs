// The page for every player: the browser's keys reach the game by name (the ring shows from the
// first key and goes with the next click, and Tab stays in the game instead of leaving the
// page), and the system's reduced-motion setting turns the wipes into cuts.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import * as web from './support.mjs';

const env = web.browserAndSite();

const focused = (state) => web.find(state.scene, (n) => n.focus === true);

// Keys reach the game with its next frame: each Tab is waited for before the next one.
async function tabTo(page, tag) {
  let marked = focused(await web.dump(page));
  for (let i = 0; i < 40; ++i) {
    if (marked.length === 1 && marked[0].tag === tag)
      return;
    const before = JSON.stringify(marked);
    await page.keyboard.press('Tab');
    marked = focused(await web.waitFor(page, (s) => JSON.stringify(focused(s)) !== before,
                                       'the focus to move'));
  }
  throw new Error(`Tab never reached the control tagged ${tag}`);
}

test('Tab, Enter and the digits play, and a click takes the ring away', async () => {
  const context = await env.browser.newContext(web.desktop);
  const page = await web.openGame(context, env.site.url);
  await web.toStartMenu(page);
  assert.equal(focused(await web.dump(page)).length, 0);

  await tabTo(page, 161); // memory mode
  await page.keyboard.press('Enter');
  await web.waitFor(page, web.onScene('HuemindMainScene'), 'the level menu');
  await tabTo(page, 2);
  await page.keyboard.press('Enter');
  let state = await web.waitFor(page, web.onScene('HuemindGameScene'), 'the game screen');
  await page.keyboard.press('3'); // blue, the third colour
  state = await web.waitFor(page, (s) => web.button(s.scene, 122).selected === true,
                            'the third colour picked');
  assert.equal(await page.evaluate(() => document.activeElement === document.body ||
                                          document.activeElement.tagName === 'CANVAS'), true,
               'Tab stayed in the game');

  const back = web.topRightButton(state.scene);
  await web.tapDesign(page, back.bounds[0] - 200, 20); // on nothing
  state = await web.waitFor(page, (s) => focused(s).length === 0, 'the ring gone');
  assert.deepEqual(state.stack, ['HuemindGameScene']);
  await context.close();
});

test('with reduced motion asked for, screens cut; without it they wipe', async () => {
  for (const reducedMotion of ['reduce', 'no-preference']) {
    const context = await env.browser.newContext({ ...web.desktop, reducedMotion });
    const page = await web.openGame(context, `${env.site.url}?script`);
    // The frame right after a tap on memory mode, on the page's own virtual clock.
    const result = await page.evaluate((script) => window.huemind.runScript(script),
                                       'wait 3\ntap 480 320\ndump\n');
    assert.equal(result.code, 0, result.err);
    const after = JSON.parse(result.out.trim().split('\n').pop());
    assert.equal(after.transitioning, reducedMotion !== 'reduce', reducedMotion);
    assert.deepEqual(after.stack, reducedMotion === 'reduce' ? ['HuemindMainScene']
                                                             : ['RadialWipeTransition']);
    await context.close();
  }
});

// The start menu's language button names the other language.
const shownLanguage = (state) => {
  const images = web.find(state.scene, (n) => typeof n.image === 'string').map((n) => n.image);
  if (images.includes('language_chinese.png'))
    return 'English';
  return images.includes('language_english.png') ? 'Chinese' : null;
};

test('a first visit starts in the browser\'s language, and the player\'s choice wins', async () => {
  for (const [locale, expected] of [['en-US', 'English'], ['fr-FR', 'English'],
                                    ['zh-CN', 'Chinese'], ['zh-TW', 'Chinese']]) {
    const context = await env.browser.newContext({ ...web.desktop, locale });
    const page = await web.openGame(context, env.site.url);
    await web.toStartMenu(page);
    assert.equal(shownLanguage(await web.dump(page)), expected, locale);
    if (locale === 'en-US') {
      await web.tapNode(page, web.button((await web.dump(page)).scene, 163)); // to Chinese
      await web.waitFor(page, (s) => shownLanguage(s) === 'Chinese', 'Chinese chosen');
      await page.reload();
      await page.waitForFunction(() => window.huemind && window.huemind.ready);
      await web.toStartMenu(page);
      assert.equal(shownLanguage(await web.dump(page)), 'Chinese', 'the stored choice');
    }
    await context.close();
  }
});

// Design units per CSS pixel on the page as it is laid out now.
async function designPerCss(page) {
  return page.evaluate(() => {
    const a = window.huemind.toPage(0, 0), b = window.huemind.toPage(100, 0);
    return 100 / Math.hypot(b.x - a.x, b.y - a.y);
  });
}

const rect = ([x, y, w, h]) => ({ x0: x, y0: y, x1: x + w, y1: y + h });
const overlaps = (a, b) => a.x0 < b.x1 - 0.01 && b.x0 < a.x1 - 0.01 && a.y0 < b.y1 - 0.01 &&
  b.y0 < a.y1 - 0.01;

// Every control's area holds its box, overlaps no other area and no piece, and is at least the
// minimum along each axis unless a neighbour stops it there.
function checkAreas(state, minimum, where) {
  const controls = web.find(state.scene, (n) => Array.isArray(n.touchArea));
  assert.ok(controls.length > 0, `${where}: controls with touch areas`);
  const pieceBoxes = web.pieces(state.scene).map((p) => rect(p.bounds));
  const areas = controls.map((c) => rect(c.touchArea));
  controls.forEach((control, i) => {
    const area = areas[i], box = rect(control.bounds);
    const label = `${where}: ${control.type} ${control.tag}`;
    assert.ok(area.x0 <= box.x0 + 0.01 && area.y0 <= box.y0 + 0.01 && area.x1 >= box.x1 - 0.01 &&
              area.y1 >= box.y1 - 0.01, `${label} holds its box`);
    areas.forEach((other, j) => {
      if (j !== i)
        assert.ok(!overlaps(area, other), `${label} overlaps ${controls[j].type} ${controls[j].tag}`);
    });
    // A neighbour stops an area halfway to it: the gap to it is no wider than the area's growth.
    const near = (axis) => [...areas.filter((_, j) => j !== i), ...pieceBoxes].some((o) =>
      axis === 'x' ? Math.min(Math.abs(o.x0 - box.x1), Math.abs(box.x0 - o.x1)) < 2 * minimum
                   : Math.min(Math.abs(o.y0 - box.y1), Math.abs(box.y0 - o.y1)) < 2 * minimum);
    assert.ok(area.x1 - area.x0 >= minimum - 0.01 || near('x'), `${label} wide enough`);
    assert.ok(area.y1 - area.y0 >= minimum - 0.01 || near('y'), `${label} tall enough`);
  });
  return controls;
}

test('on a touch screen every control\'s area is a thumb wide, at three phone sizes', async () => {
  for (const [width, height] of [[844, 390], [914, 411], [390, 844]]) {
    const where = `${width}x${height}`;
    const context = await env.browser.newContext({ ...web.phone,
                                                   viewport: { width, height } });
    const page = await web.openGame(context, env.site.url);
    let state = await web.toStartMenu(page);
    const minimum = 44 * await designPerCss(page);
    checkAreas(state, minimum, `${where} start`);

    // A tap in the grown part of the language button, below its drawn box, presses it.
    const language = web.button(state.scene, 163);
    const area = rect(language.touchArea), box = rect(language.bounds);
    if (area.y0 < box.y0 - 1) {
      await web.tapDesign(page, (box.x0 + box.x1) / 2, (area.y0 + box.y0) / 2);
      state = await web.waitFor(page, (s) => shownLanguage(s) === 'English',
                                `${where}: the language button taken below its box`);
      await web.tapNode(page, web.button(state.scene, 163));
      state = await web.waitFor(page, (s) => shownLanguage(s) === 'Chinese', 'back to Chinese');
    }
    await web.go(page, 162, 'HuemindSettingScene');
    state = await web.waitFor(page, web.onScene('HuemindSettingScene'), 'settings');
    const sliders = checkAreas(state, minimum, `${where} settings`).filter((n) => n.type === 'Slider');
    assert.equal(sliders.length, 2, `${where}: both sliders have areas`);
    await web.tapNode(page, web.topRightButton(state.scene));
    await web.toStartMenu(page);
    await web.go(page, 161, 'HuemindMainScene');
    state = await web.go(page, 2, 'HuemindGameScene');
    const onGame = checkAreas(state, minimum, `${where} game`);
    assert.equal(onGame.filter((n) => n.tag >= 120 && n.tag <= 124).length, 5, 'the five colours');
    assert.ok(web.pieces(state.scene).every((p) => p.touchArea === undefined),
              'pieces keep their own rule');
    await context.close();
  }
});
