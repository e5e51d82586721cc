// The store in the browser's storage when something is wrong with it: damaged values kept aside
// exactly, numbered and capped, an excerpt of one too large for the quota, and two tabs of the
// game writing one store.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import * as web from './support.mjs';

const env = web.browserAndSite();

const STORE = 'huemind/store';
const ASIDE = `${STORE}.damaged`;
const MEMORISE = 'TIME_SETTING_PIC_RMEBER_KEY', FILL = 'TIME_SETTING_PIC_FILL_KEY';
const BEST = 'HIGHEST_SCORE_KEY';
const NEXT = 131;

// The values of a store text; null when it is not one.
function storeValues(text) {
  if (typeof text !== 'string' || !text.startsWith('huemind-store 1\n'))
    return null;
  const values = {};
  for (const line of text.split('\n').slice(1, -2)) {
    const space = line.indexOf(' ');
    values[line.slice(space + 1)] = Number(line.slice(0, space));
  }
  return text === web.storeText(values) ? values : null;
}

function crc32(bytes) {
  let crc = -1;
  for (const byte of bytes) {
    crc ^= byte;
    for (let k = 0; k < 8; ++k)
      crc = crc & 1 ? 0xedb88320 ^ (crc >>> 1) : crc >>> 1;
  }
  return ((crc ^ -1) >>> 0).toString(16).padStart(8, '0');
}

const item = (page, key) => page.evaluate((key) => localStorage.getItem(key), key);
const items = (page, keys) => Promise.all(keys.map((key) => item(page, key)));

const gameWith = (storage) => web.gameWith(env, web.desktop, { storage });

// Entering the settings screen on a store that reads empty writes the default times: the first
// write, which sets a damaged store aside.
async function writeOnce(page) {
  await web.toStartMenu(page);
  return web.go(page, 162, 'HuemindSettingScene');
}

describe('a damaged store in localStorage', () => {
  test('a value holding NULs and lone surrogates is kept aside exactly as it was', async () => {
    const damaged = 'huemind-store 1\n\u0000 3.5 x\n\ud800C \udc00 \u0000\u0000 end';
    const { context, page } = await gameWith({ [STORE]: damaged });
    await writeOnce(page);
    assert.equal(await item(page, ASIDE), damaged);
    assert.deepEqual(storeValues(await item(page, STORE)), { [FILL]: 2, [MEMORISE]: 0.5 });
    await context.close();
  });

  test('damaged values in turn are all kept, numbered, the last three of them', async () => {
    const { context, page } = await gameWith({ [STORE]: 'damaged 1' });
    await writeOnce(page);
    for (let n = 2; n <= 4; ++n) {
      await page.evaluate(([key, text]) => {
        localStorage.setItem(key, text);
        localStorage.removeItem(`${key}.bak`);
      }, [STORE, `damaged ${n}`]);
      await page.reload();
      await page.evaluate(() => window.huemind.ready);
      await writeOnce(page);
    }
    assert.deepEqual(await items(page, [ASIDE, `${ASIDE}-2`, `${ASIDE}-3`, `${ASIDE}-4`]),
                     ['damaged 2', 'damaged 3', 'damaged 4', null]);
    assert.ok(storeValues(await item(page, STORE)), 'the store is written');
    await context.close();
  });

  test('a value too large to copy within the quota leaves an excerpt, and saving works',
       async () => {
    const size = 4.8e6;
    const { context, page } = await gameWith({});
    // Written from the page, as the test's own storage would be: 4.8 MB of something else.
    const written = await page.evaluate(([key, size]) => {
      let text = '';
      for (let i = 0; text.length < size; ++i)
        text += `${i.toString(36)} `;
      text = text.slice(0, size);
      localStorage.setItem(key, text);
      return text.length;
    }, [STORE, size]);
    assert.equal(written, size);
    const original = await item(page, STORE);
    await page.reload();
    await page.evaluate(() => window.huemind.ready);
    let state = await writeOnce(page);
    const excerpt = await item(page, ASIDE);
    assert.ok(excerpt, 'an excerpt is kept');
    const [head, ...rest] = excerpt.split('\n');
    const kept = rest.join('\n');
    assert.match(head, new RegExp(`first 4096 of ${size} UTF-16 code units`));
    assert.ok(head.endsWith(crc32(Buffer.from(original, 'utf16le'))), head);
    assert.equal(kept, original.slice(0, 4096));
    assert.ok(page.consoleLines.some((l) => l.includes('the rest was dropped')),
              page.consoleLines.join('\n'));
    assert.deepEqual(storeValues(await item(page, STORE)), { [FILL]: 2, [MEMORISE]: 0.5 });

    // And the game goes on saving: a time set now is there after a reload.
    const slider = web.find(state.scene, (n) => n.tag === 140)[0];
    const [x, y, w, h] = slider.bounds;
    const from = await page.evaluate(([x, y]) => window.huemind.toPage(x, y), [x + w / 2, y + h / 2]);
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    await page.mouse.move(from.x + 60, from.y, { steps: 4 });
    await page.mouse.up();
    state = await web.waitFor(page, (s) => s.scene.memoriseTime !== 0.5, 'a new memorise time');
    await web.waitFor(page, () => true, 'a frame'); // the lock's grant comes a moment later
    assert.equal(Math.fround(storeValues(await item(page, STORE))[MEMORISE]), state.scene.memoriseTime);
    await context.close();
  });
});

// Two tabs of one browser on one store. The tab under test does not hear the other's writes
// (its storage events are stopped), as a tab that read the store before the other's write: its
// lower best score must not replace the other's higher one, and once shown again it shows the
// other's times.
for (const locks of [true, false]) {
  test(`two tabs ${locks ? 'with' : 'without'} cross-tab locks: the higher best score stays, ` +
       'and a tab shown again shows the other\'s changes', async () => {
    const context = await env.browser.newContext(web.desktop);
    if (!locks)
      await context.addInitScript(() =>
        Object.defineProperty(Navigator.prototype, 'locks', { get: () => undefined }));
    // The tab under test, deaf to storage events: its page and game register no listener.
    await context.addInitScript(() => {
      if (!window.name.startsWith('deaf'))
        return;
      const listen = window.addEventListener;
      window.addEventListener = function (type, ...rest) {
        return type === 'storage' ? undefined : listen.call(this, type, ...rest);
      };
    });
    const deaf = await context.newPage();
    await deaf.evaluate(() => { window.name = 'deaf'; });
    const playing = await web.openGame(context, env.site.url, deaf);
    const other = await web.openGame(context, env.site.url);
    await playing.bringToFront(); // a tab behind runs no frames
    await web.toStartMenu(playing);

    // The other tab's run ended higher than this one's will.
    await other.evaluate(([key, text]) => localStorage.setItem(key, text),
                         [STORE, web.storeText({ [BEST]: 9999.5, [FILL]: 2, [MEMORISE]: 0.5 })]);
    await web.go(playing, 160, 'ChanllegeTypeScene');
    let state = await web.waitFor(playing, (s) => !web.first(s.scene, 'ReadyGo') &&
      web.first(s.scene, 'TimerBar') &&
      web.pieces(s.scene).every((p) => JSON.stringify(p.shapeColor) !== JSON.stringify(p.oriColor)),
    'the first figure cleared', 15000);
    await web.paintRight(playing, state, /*clearFirst=*/false);
    state = await web.waitFor(playing, (s) => web.find(s.scene, (n) => n.tag === NEXT).length,
                              'the success dialog');
    await web.tapNode(playing, web.button(state.scene, NEXT));
    state = await web.waitFor(playing, (s) => s.scene.currentIndex === 1, 'the second figure');
    assert.ok(state.scene.totalScore > 0 && state.scene.totalScore < 9999.5);
    await web.waitFor(playing, () => true, 'a frame');
    assert.equal(storeValues(await item(other, STORE))[BEST], 9999.5);

    // The other tab sets a time while this one is hidden; shown again, this one has it.
    await web.setHidden(playing, true);
    await other.evaluate(([key, text]) => localStorage.setItem(key, text),
                         [STORE, web.storeText({ [BEST]: 9999.5, [FILL]: 2, [MEMORISE]: 7.5 })]);
    await web.setHidden(playing, false);
    await web.tapNode(playing, web.button(state.scene, 103)); // back, then give up
    state = await web.waitFor(playing, (s) => web.find(s.scene, (n) => n.tag === 134).length,
                              'the give-up prompt');
    await web.tapNode(playing, web.button(state.scene, 134));
    await web.toStartMenu(playing);
    state = await web.go(playing, 162, 'HuemindSettingScene');
    assert.equal(state.scene.memoriseTime, 7.5);
    assert.ok(web.shows(state.scene, '最高纪录：9999.5 分'), 'the other tab\'s best score');
    // And the screen a tab shows when it comes back shows what changed meanwhile.
    await web.setHidden(playing, true);
    await other.evaluate(([key, text]) => localStorage.setItem(key, text),
                         [STORE, web.storeText({ [BEST]: 10000, [FILL]: 2, [MEMORISE]: 3.5 })]);
    await web.setHidden(playing, false);
    state = await web.waitFor(playing, (s) => s.scene.memoriseTime === 3.5, 'the new time shown');
    assert.ok(web.shows(state.scene, '记忆颜色时间: 3.5 秒/块'), 'the label follows');
    assert.ok(web.shows(state.scene, '最高纪录：10000.0 分'), 'and the best score');
    for (const page of [playing, other])
      assert.equal(page.consoleLines.filter((l) => l.startsWith('pageerror')).length, 0,
                   page.consoleLines.join('\n'));
    await context.close();
  });
}
