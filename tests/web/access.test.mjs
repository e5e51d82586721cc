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
