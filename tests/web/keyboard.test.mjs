// Keyboard play in the page: the browser's keys reach the game by name, the ring shows from the
// first key and goes with the next click, and Tab stays in the game instead of leaving the page.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import * as web from './support.mjs';

const env = web.browserAndSite();

const focused = (state) => web.find(state.scene, (n) => n.focus === true);

async function tabTo(page, tag) {
  for (let i = 0; i < 40; ++i) {
    const marked = focused(await web.dump(page));
    if (marked.length === 1 && marked[0].tag === tag)
      return;
    await page.keyboard.press('Tab');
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
