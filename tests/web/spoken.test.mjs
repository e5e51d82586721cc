// What a screen reader hears: the page keeps a live region and the canvas's description beside
// the canvas, fed by the game's report of its screens. Read here as assistive technology reads
// them, from Chromium's accessibility tree, through one keyboard-only memory round in each
// language (the second with the colour symbols on).
import assert from 'node:assert/strict';
import { test } from 'node:test';
import * as web from './support.mjs';

const env = web.browserAndSite();
const STORE = 'huemind/store';

// The canvas's description (the focused control) and the live region's lines, as the tree has
// them.
async function heard(page) {
  const cdp = await page.context().newCDPSession(page);
  try {
    const { nodes } = await cdp.send('Accessibility.getFullAXTree');
    const byId = new Map(nodes.map((n) => [n.nodeId, n]));
    const live = nodes.find((n) => n.role?.value === 'status');
    const canvas = nodes.find((n) => n.role?.value === 'Canvas');
    const texts = (node) => (node.childIds || []).flatMap((id) => {
      const child = byId.get(id);
      if (!child)
        return [];
      return child.role?.value === 'StaticText' ? [child.name.value] : texts(child);
    });
    return { focus: canvas?.description?.value || '', said: live ? texts(live) : [] };
  } finally {
    await cdp.detach();
  }
}

async function hear(page, test, what) {
  const deadline = Date.now() + 20000;
  let last;
  while (Date.now() < deadline) {
    last = await heard(page);
    if (test(last))
      return last;
    await page.waitForTimeout(50);
  }
  throw new Error(`never heard ${what}; last: ${JSON.stringify(last)}`);
}

// Tab until the focused control's description matches.
async function tabUntil(page, pattern) {
  for (let i = 0; i < 40; ++i) {
    const now = await heard(page);
    if (pattern.test(now.focus))
      return now;
    await page.keyboard.press('Tab');
    await hear(page, (h) => h.focus !== now.focus, 'the focus move');
  }
  throw new Error(`Tab never reached ${pattern}`);
}

const said = (text) => (h) => h.said.some((line) => line.includes(text));

const rounds = [
  { locale: 'en-US', storage: {}, start: 'Start', memory: /^Memory$/, menu: 'Memory mode',
    level: /^Normal$/, play: 'Memory mode: remember the colours',
    piece: /^piece (\d+) of (\d+), blank$/, picked: 'Picked colour: blue',
    painted: (n, of) => `piece ${n} of ${of}, blue`, result: ['Result', 'Correct answer',
                                                           'Your answer', "You'll get it next time!"] },
  { locale: 'zh-CN', storage: { [STORE]: web.storeText({ COLOR_SYMBOLS_KEY: 1 }) },
    start: '开始', memory: /^记忆模式$/, menu: '记忆模式', level: /^普通$/,
    play: '记忆模式：记住颜色', piece: /^第 (\d+) 块，共 (\d+) 块，空白$/, picked: '已选颜色：蓝色',
    painted: (n, of) => `第 ${n} 块，共 ${of} 块，蓝色，正方形`, result: ['结果', '参考答案', '你的答案',
                                                           '下次一定能对，别灰心！'] },
];

for (const r of rounds) {
  test(`a keyboard-only round is heard in ${r.locale}`, async () => {
    const { context, page } = await web.gameWith(env, { ...web.desktop, locale: r.locale },
                                                 { storage: r.storage });
    await web.toStartMenu(page);
    await hear(page, said(r.start), 'the start screen');
    assert.equal((await heard(page)).focus, '', 'no description before a key');

    await tabUntil(page, r.memory);
    await page.keyboard.press('Enter');
    await hear(page, said(r.menu), 'the level menu');
    await tabUntil(page, r.level);
    await page.keyboard.press('Enter');
    await hear(page, said(r.play), 'the game screen');

    // One piece painted of several: the verdict is the wrong one.
    // The first press on a piece clears the figure; the piece is then heard blank.
    const piece = await tabUntil(page, /\d/);
    await page.keyboard.press('Enter');
    const blank = await hear(page, (h) => r.piece.test(h.focus), 'the piece blank');
    const [, place, count] = blank.focus.match(r.piece);
    assert.ok(piece.focus !== blank.focus);
    await page.keyboard.press('3');
    await hear(page, said(r.picked), 'the picked colour');
    await page.keyboard.press('Enter');
    const painted = await hear(page, (h) => h.focus === r.painted(place, count), 'the painted piece');
    assert.ok(painted.said.includes(r.painted(place, count)), JSON.stringify(painted));

    await page.keyboard.press('d');
    const result = await hear(page, said(r.result[0]), 'the result screen');
    for (const text of r.result)
      assert.ok(result.said.join(' ').includes(text), `${text} in ${JSON.stringify(result)}`);
    await context.close();
  });
}
