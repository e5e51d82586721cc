// Playing the game in the page as a player would: a memory round to each verdict with a finger,
// a challenge with the mouse to its success and failure dialogs, and settings and the best score
// kept across a reload.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import * as web from './support.mjs';

const env = web.browserAndSite();

const DONE = 100, CONTINUE = 100, NEXT = 131;

test('a memory round played with touch reaches both verdicts', async () => {
  const context = await env.browser.newContext(web.phone);
  const page = await web.openGame(context, env.site.url);
  await web.toStartMenu(page);
  await web.go(page, 161, 'HuemindMainScene');
  let state = await web.go(page, 2, 'HuemindGameScene'); // normal

  await web.paintRight(page, state, /*clearFirst=*/true);
  state = await web.waitFor(page, (s) => web.pieces(s.scene).every((p) =>
    JSON.stringify(p.shapeColor) === JSON.stringify(p.oriColor)), 'every piece painted');
  await web.tapNode(page, web.button(state.scene, DONE));
  state = await web.waitFor(page, web.onScene('HuemindResultScene'), 'the result');
  assert.ok(web.shows(state.scene, '你真厉害！'));
  await web.screenshot(page, 'memory-verdict-right');

  // The next figure cleared and declared done all white.
  state = await web.go(page, CONTINUE, 'HuemindGameScene');
  const shown = web.pieces(state.scene);
  await web.tapDesign(page, ...shown[0].tapPoint);
  await web.tapNode(page, web.button(state.scene, DONE));
  state = await web.waitFor(page, web.onScene('HuemindResultScene'), 'the second result');
  assert.ok(web.shows(state.scene, '下次一定能对，别灰心！'));
  await web.screenshot(page, 'memory-verdict-wrong');
  // The game's routine lines are plain console lines; warnings and errors are for faults.
  assert.deepEqual(page.consoleFaults, []);
  await context.close();
});

// The challenge and the settings share one browser profile: what the first stores, the second
// finds after a reload.
let profile;

test('a challenge figure painted right scores, and a bar run out ends the run', async () => {
  profile = await env.browser.newContext(web.desktop);
  const page = await web.openGame(profile, env.site.url);
  await web.toStartMenu(page);
  await web.go(page, 160, 'ChanllegeTypeScene');
  // The countdown, then the colours show for the memorise time and clear by themselves.
  let state = await web.waitFor(page, (s) => !web.first(s.scene, 'ReadyGo') &&
    web.first(s.scene, 'TimerBar') &&
    web.pieces(s.scene).every((p) => JSON.stringify(p.shapeColor) !== JSON.stringify(p.oriColor)),
  'the first figure cleared', 15000);
  await web.paintRight(page, state, /*clearFirst=*/false);
  state = await web.waitFor(page, (s) => web.first(s.scene, 'PopupLayer') &&
    web.find(s.scene, (n) => n.tag === NEXT).length, 'the success dialog');
  const dialog = web.first(state.scene, 'PopupLayer');
  assert.deepEqual(dialog.buttons, [130, NEXT]);
  // A fresh store holds no times yet: the seconds left weigh 4.
  const score = Math.fround(Math.fround(web.first(state.scene, 'TimerBar').timeLeft) * 4);
  const shown = /^本关得分：(\d+\.\d) 分$/.exec(dialog.content);
  assert.ok(shown, dialog.content);
  assert.ok(Math.abs(Number(shown[1]) - score) <= 0.05 + 1e-9, `${dialog.content} for ${score}`);
  assert.ok(score > 0);
  await web.screenshot(page, 'challenge-success');

  await web.tapNode(page, web.button(state.scene, NEXT));
  state = await web.waitFor(page, (s) => s.scene.currentIndex === 1 && !web.first(s.scene, 'PopupLayer'),
                            'the second figure');
  const total = state.scene.totalScore;
  // Nothing painted: the bar runs out.
  state = await web.waitFor(page, (s) => web.first(s.scene, 'PopupLayer'), 'the failure dialog', 15000);
  const failure = web.first(state.scene, 'PopupLayer');
  assert.deepEqual(failure.buttons, [132, 133]);
  const points = total.toFixed(1);
  assert.equal(failure.content, `\n闯关总得分：${points} 分\n\n最高纪录：${points} 分`);
  await page.waitForTimeout(700); // the dialog pops in
  await web.screenshot(page, 'challenge-failure');
  profile.best = points;
  await page.close();
});

test('the memorise time set on the settings screen and the best score survive a reload', async () => {
  assert.ok(profile?.best, 'the challenge ran first');
  let page = await web.openGame(profile, env.site.url);
  await web.toStartMenu(page);
  let state = await web.go(page, 162, 'HuemindSettingScene');
  assert.equal(state.scene.memoriseTime, 0.5);
  const slider = web.find(state.scene, (n) => n.tag === 140)[0];
  const [x, y, w, h] = slider.bounds;
  // Dragged with the mouse from the thumb's place to the middle of the track.
  const from = await page.evaluate(([x, y]) => window.huemind.toPage(x, y), [x + w / 2, y + h / 2]);
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(from.x + 5, from.y, { steps: 3 });
  await page.mouse.move(from.x, from.y, { steps: 3 });
  await page.mouse.up();
  state = await web.waitFor(page, (s) => s.scene.memoriseTime !== 0.5, 'a new memorise time');
  const chosen = state.scene.memoriseTime;
  assert.ok(web.shows(state.scene, `记忆颜色时间: ${chosen.toFixed(1)} 秒/块`), 'the label follows');

  await page.reload();
  await page.evaluate(() => window.huemind.ready);
  await web.toStartMenu(page);
  state = await web.go(page, 162, 'HuemindSettingScene');
  assert.equal(state.scene.memoriseTime, chosen);
  assert.ok(web.shows(state.scene, `最高纪录：${profile.best} 分`), 'the best score is kept');
  await web.screenshot(page, 'settings-after-reload');
  await profile.close();
});
