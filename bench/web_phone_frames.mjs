// The game's frames on a phone's browser (not a test: it prints figures).
//   taskset -c 4-7 node bench/web_phone_frames.mjs [--rate 4] [--runs 3] [--menu 15]
// (after the web build; pinning the browser to a few cores keeps other work off them)
// A phone's landscape screen, 844 x 390 CSS pixels at 3 device pixels each (2532 x 1170), with the
// CPU slowed `rate` times by Chromium's own throttling (Emulation.setCPUThrottlingRate: 4 is about
// a mid-range phone). From the start menu it plays a memory round (two wipes, a figure painted
// with touches, the result screen) and a challenge (a wipe, the countdown, a figure painted, its
// success dialog, the next figure's bar run out, the failure dialog), and times every animation
// frame callback that ran a game frame (its update, draw and present), and within it the present
// (the page's putImageData of the changed rectangle). Figures are milliseconds per callback: the
// largest and the 95th percentile, for the whole route and for each part of it, and what the
// present takes of them. Budget: every callback within 16.7 ms, the 95th percentile within 8.
//
// --again plays the route a second time in the same page, from the failure dialog's menu button,
// and reports those frames apart ("... again"): the screens' code and pictures have been used once
// by then, so what a part loses against its first pass is first-use cost (functions the browser
// compiles on their first call, pictures restored, maps made), paid once a visit to the page.
//
// The route starts `menu` seconds (default 15) after the start menu shows, as a player reads
// it first; when the page's one-time warm-up of the game's code there had ended is printed.
// --menu 0 taps at once, as a player who knows the way does: the route then pays the first calls
// of the game's functions that the warm-up had not reached.
//
// --profile also samples the page with Chromium's profiler (every 100 us) and prints what the
// callbacks of 12 ms and more are made of: the draw, the present, building a screen, the log,
// fonts, glyphs, footprint maps, restoring packed pictures, the store, damage and the rest. The
// profiler slows every frame, the JavaScript parts most (the log and speech read high), so take
// the timings from a run without it. The names it sorts by are the wasm functions': build the
// page linked with them for that run,
//   cmake --preset web -B /tmp/prof -DHUEMIND_WEB_SITE=/tmp/prof/site \
//         -DCMAKE_EXE_LINKER_FLAGS=--profiling-funcs && cmake --build /tmp/prof
//   HUEMIND_WEB_SITE=/tmp/prof/site node bench/web_phone_frames.mjs --runs 1 --profile
import { readFileSync } from 'node:fs';
import * as web from '../tests/web/support.mjs';

const option = (name, fallback) => {
  const at = process.argv.indexOf(`--${name}`);
  return at > 0 ? process.argv[at + 1] : fallback;
};
const RATE = Number(option('rate', 4));
const RUNS = Number(option('runs', 3));
const PROFILE = process.argv.includes('--profile');
const AGAIN = process.argv.includes('--again');
const MENU_SECONDS = Number(option('menu', 15));
const warmUps = []; // ms from the start menu until the page's warm-up ended, a run each
const MENU = 132;
const DONE = 100, CONTINUE = 100, NEXT = 131;

// Times each animation-frame callback in which the game ran a frame, labelled with the part of
// the route the bench says it is in; the present's share from putImageData.
function recordFrames() {
  window.__frames = [];
  window.__part = null;
  let present = 0;
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    const start = performance.now();
    put.apply(this, args);
    present += performance.now() - start;
  };
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => request((now) => {
    const ran = window.huemind && window.huemind.framesRun ? window.huemind.framesRun() : 0;
    present = 0;
    const start = performance.now();
    callback(now);
    const took = performance.now() - start;
    if (window.__part && window.huemind.framesRun() !== ran)
      window.__frames.push([window.__part, took, present]);
  });
}

// With --profile each part is sampled on its own: what its slow callbacks are made of.
let profiler = null, profiledPart = null;
const makeUp = new Map(); // part -> [[total ms, {kind: ms}], ...]
let pass = ''; // '' the first time through the route, ' again' the second
async function part(page, name) {
  name = name && name + pass;
  await page.evaluate((name) => { window.__part = name; }, name);
  if (!profiler)
    return;
  if (profiledPart) {
    const { profile } = await profiler.send('Profiler.stop');
    makeUp.set(profiledPart, [...(makeUp.get(profiledPart) || []), ...slowCallbacks(profile)]);
  }
  profiledPart = name;
  if (name)
    await profiler.send('Profiler.start');
}

// The first kind whose test a function on the sample's stack passes.
const KINDS = [
  ['log', (f) => f === 'print' || f === '_fd_write' || f.includes('logRoutine') || f === 'flushLines'],
  ['present', (f) => f === 'putImageData' || f === 'ImageData' || f.includes('WebHost::present')],
  ['store', (f) => f.includes('KeyValueStore') || f.includes('game_settings::write')],
  ['fonts', (f) => f.includes('shippedFont') || f.includes('font_check')],
  ['glyphs', (f) => f.includes('Label::render') || f.includes('stbtt')],
  ['footprints', (f) => f.includes('KnownFootprints')],
  ['restore', (f) => f.includes('Texture::unpack')],
  ['speech', (f) => f === 'pageSpeak' || f.includes('SpokenReport')],
  ['damage', (f) => f.includes('collectDrawn') || f.includes('damage::') || f.includes('touch_areas')],
  ['draw', (f) => f.includes('Director::render')],
  ['build', (f) => f.includes('handleTouch') || f.includes('MenuItem::activate') || f.includes('::init') ||
                   f.includes('onEnter')],
  ['update', (f) => f.includes('Director::advance')],
];
const SLOW = 12;
function slowCallbacks(profile) {
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const parent = new Map();
  for (const n of profile.nodes)
    for (const c of n.children || [])
      parent.set(c, n.id);
  const kindOf = new Map(); // node id -> kind, or null outside a frame callback
  const kind = (id) => {
    if (kindOf.has(id))
      return kindOf.get(id);
    const names = [];
    for (let at = id; at !== undefined; at = parent.get(at))
      names.push(byId.get(at).callFrame.functionName);
    const found = !names.includes('onAnimationFrame') ? null :
      (KINDS.find(([, test]) => names.some(test)) || ['other'])[0];
    kindOf.set(id, found);
    return found;
  };
  const callbacks = [];
  let current = null;
  profile.samples.forEach((id, i) => {
    const k = kind(id);
    if (k === null) {
      current = null;
      return;
    }
    if (!current)
      callbacks.push(current = {});
    current[k] = (current[k] || 0) + (profile.timeDeltas[i + 1] || 0) / 1000;
  });
  return callbacks.map((c) => [Object.values(c).reduce((a, b) => a + b, 0), c])
    .filter(([total]) => total >= SLOW);
}

async function route(page) {
  let state = await web.toStartMenu(page);
  await part(page, 'wipe to the modes');
  state = await web.go(page, 161, 'HuemindMainScene');
  await part(page, 'wipe to a figure');
  state = await web.go(page, 2, 'HuemindGameScene');
  await page.waitForTimeout(300);
  await part(page, 'a figure painted');
  await web.paintRight(page, state, /*clearFirst=*/true);
  await part(page, 'the result screen');
  await web.tapNode(page, web.button((await web.dump(page)).scene, DONE));
  state = await web.waitFor(page, web.onScene('HuemindResultScene'), 'the result');
  await page.waitForTimeout(500);
  await part(page, 'back to the start');
  await web.tapNode(page, web.topRightButton(state.scene));
  await page.waitForTimeout(300);
  state = await web.dump(page);
  for (let hops = 0; !web.onScene('StartScene')(state) && hops < 4; ++hops) {
    if (!state.transitioning)
      await web.tapNode(page, web.topRightButton(state.scene));
    await page.waitForTimeout(600);
    state = await web.dump(page);
  }
  state = await web.toStartMenu(page);
  await part(page, 'wipe and countdown');
  await web.tapNode(page, web.button(state.scene, 160));
  state = await web.waitFor(page, (s) => !web.first(s.scene, 'ReadyGo') && web.first(s.scene, 'TimerBar') &&
    web.pieces(s.scene).every((p) => JSON.stringify(p.shapeColor) !== JSON.stringify(p.oriColor)),
  'the first figure cleared', 30000);
  await part(page, 'a challenge figure painted');
  await web.paintRight(page, state, /*clearFirst=*/false);
  await part(page, 'the success dialog');
  state = await web.waitFor(page, (s) => web.first(s.scene, 'PopupLayer') &&
    web.find(s.scene, (n) => n.tag === NEXT).length, 'the success dialog');
  await page.waitForTimeout(600);
  await part(page, 'the next figure');
  await web.tapNode(page, web.button(state.scene, NEXT));
  await part(page, 'its bar run out, the failure dialog');
  await web.waitFor(page, (s) => web.first(s.scene, 'PopupLayer') &&
    web.first(s.scene, 'PopupLayer').buttons?.includes(132), 'the failure dialog', 60000);
  await page.waitForTimeout(700);
  await part(page, null);
  return page.evaluate(() => window.__frames);
}

// The route, and with --again the route once more from the failure dialog's menu button.
async function routes(page) {
  pass = '';
  const frames = await route(page);
  if (!AGAIN)
    return frames;
  await web.tapNode(page, web.button((await web.dump(page)).scene, MENU));
  pass = ' again';
  await page.evaluate(() => { window.__frames = []; });
  return [...frames, ...await route(page)];
}

const quantile = (values, q) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))] : 0;
};
const summary = (frames) => {
  const took = frames.map((f) => f[1]), present = frames.map((f) => f[2]);
  return `${String(frames.length).padStart(4)} frames  max ${quantile(took, 1).toFixed(1).padStart(5)}` +
    `  p95 ${quantile(took, 0.95).toFixed(1).padStart(5)}  median ${quantile(took, 0.5).toFixed(1).padStart(5)}` +
    `  | present max ${quantile(present, 1).toFixed(1).padStart(5)} p95 ${quantile(present, 0.95).toFixed(1).padStart(5)}` +
    ` median ${quantile(present, 0.5).toFixed(1).padStart(5)}`;
};

const browser = await web.launch();
const site = await web.startSite();
const all = [];
try {
  for (let run = 0; run < RUNS; ++run) {
    const context = await browser.newContext(web.phone);
    await context.addInitScript(recordFrames);
    const page = await web.openGame(context, site.url);
    await web.toStartMenu(page);
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: RATE });
    // A player reads the start menu for a moment (MENU_SECONDS) before the first tap, in which
    // the page warms the game's code once (web/page.js); the same wait for every build, so one
    // without the warm-up has as long for the browser's own work after the load.
    warmUps.push(await page.evaluate((seconds) => new Promise((resolve) => {
      const shown = performance.now();
      const look = () => {
        const waited = performance.now() - shown;
        const warm = !window.huemind.warmedUp || window.huemind.warmedUp();
        if (warm && !look.ended)
          look.ended = `${Math.round(waited)} ms`;
        if (waited >= seconds * 1000)
          resolve(look.ended || 'not yet');
        else
          setTimeout(look, 100);
      };
      look();
    }), MENU_SECONDS));
    if (PROFILE) {
      await cdp.send('Profiler.enable');
      await cdp.send('Profiler.setSamplingInterval', { interval: 100 });
      profiler = cdp;
    }
    const frames = await routes(page);
    all.push(...frames);
    console.log(`run ${run + 1}: ${summary(frames)}`);
    await context.close();
  }
} finally {
  await browser.close();
  site.server.close();
}
const load = readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
console.log(`2532x1170, CPU throttled ${RATE}x, ${RUNS} runs, ms per animation-frame callback ` +
            `(budget: max 16.7, p95 8); load average ${load}`);
if (warmUps.length)
  console.log(`the route began ${MENU_SECONDS} s after the start menu showed; the warm-up there ` +
              `had ended after ${warmUps.join(', ')}`);
console.log(`${'all'.padEnd(42)} ${summary(all)}`);
const parts = [...new Set(all.map((f) => f[0]))];
for (const name of parts)
  console.log(`${name.padEnd(42)} ${summary(all.filter((f) => f[0] === name))}`);
if (PROFILE) {
  console.log(`callbacks of ${SLOW} ms and more, as sampled (ms):`);
  for (const [name, callbacks] of makeUp)
    for (const [total, kinds] of callbacks.sort((a, b) => b[0] - a[0]))
      console.log(`${name.padEnd(36)} ${total.toFixed(1).padStart(5)}: ` + Object.entries(kinds)
        .sort((a, b) => b[1] - a[1]).map(([k, ms]) => `${k} ${ms.toFixed(1)}`).join(', '));
}
