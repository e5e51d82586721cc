// The web build's budgets, measured on this machine (not a test: it prints figures).
//   node bench/web_budgets.mjs [download|load|frames]
// (after `bash scripts/test.sh`, or the default and web builds)
// - everything the page downloads, gzipped;
// - load to an interactive start menu on localhost, cold (nothing cached) and warm (service worker),
//   and where the time goes;
// - a full redraw of the busiest challenge frame in wasm and natively, in the same run;
// - wasm memory after a full challenge run.
// The challenge is played once natively through the script interface, reading dumps as a player
// reads the screen; the lines it sent are then replayed in the page, so both reach the same frame.
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { gzipSync } from 'node:zlib';
import * as web from '../tests/web/support.mjs';

const native = path.join(web.root, 'build/huemind-headless');
const redrawProgram = path.join(web.root, 'build/platform_full_redraw');
const RUNS = 5, REDRAWS = 200;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// --- download size ------------------------------------------------------------------------------
function downloadSize() {
  // The worker's list of the build's files ("./" is index.html again), and the worker itself.
  const worker = readFileSync(path.join(web.site, 'sw.js'), 'utf8');
  const listed = [...worker.matchAll(/url: ['"]\.\/([^'"]+)['"]/g)].map((m) => m[1]);
  if (!listed.includes('huemind.wasm') || !listed.includes('huemind.data'))
    throw new Error(`cannot read the list of files in ${path.join(web.site, 'sw.js')}`);
  const files = [...new Set(listed.filter((file) => file !== ''))].concat(['sw.js']);
  let raw = 0, gzipped = 0;
  for (const file of files) {
    const bytes = readFileSync(path.join(web.site, file));
    raw += bytes.length;
    gzipped += gzipSync(bytes, { level: 6 }).length;
  }
  return { files: files.length, raw, gzipped };
}

// --- load times ---------------------------------------------------------------------------------
// Milliseconds from the navigation's start to the first display frame showing the start menu
// without a transition (its buttons take touches from then on), with where the time went: the
// files' arrival (resource timing), the page's milestones (web/page.js marks them: the code
// compiled, the game's files fetched, main begun and returned, the first frame), and what the
// game shows at each display frame (its first frame seen, the wipe into the start menu begun).
async function loadToStartMenu(page) {
  await page.addInitScript(() => {
    const check = () => {
      try {
        const state = JSON.parse(window.huemind.dump());
        window.__firstDumpAt ??= performance.now();
        if (state.stack[0] === 'StartScene' || state.transitioning)
          window.__wipeAt ??= performance.now();
        if (state.stack[0] === 'StartScene' && !state.transitioning) {
          window.__startMenuAt = performance.now();
          return;
        }
      } catch { /* not running yet */ }
      requestAnimationFrame(check);
    };
    requestAnimationFrame(check);
  });
  return page;
}

const STEPS = [['html', 'index.html arrived'], ['page.js', 'page.js arrived'],
  ['huemind.js', 'huemind.js arrived'], ['huemind.wasm', 'huemind.wasm arrived'],
  ['huemind.data', 'huemind.data arrived'], ['files', 'huemind.data fetched whole'],
  ['compiled', 'code compiled'],
  ['main', 'main begun'], ['started', 'main returned'], ['first-frame', 'first frame drawn'],
  ['seen', 'first frame seen'], ['wipe', 'wipe begun'], ['settled', 'start menu taking touches']];

async function loadSteps(page) {
  return page.evaluate(() => {
    const at = {};
    const [navigation] = performance.getEntriesByType('navigation');
    at.html = navigation.responseEnd;
    for (const entry of performance.getEntriesByType('resource'))
      at[entry.name.split('/').pop()] ??= entry.responseEnd;
    for (const entry of performance.getEntriesByType('mark'))
      if (entry.name.startsWith('huemind:'))
        at[entry.name.slice(8)] ??= entry.startTime;
    at.seen = window.__firstDumpAt;
    at.wipe = window.__wipeAt;
    at.settled = window.__startMenuAt;
    return at;
  });
}

// Waits for the start menu of a load just begun. The first thing playwright evaluates in a page
// costs the page's main thread some 7 ms (its own script), so it is not asked during the load.
async function startMenuOf(page) {
  await page.waitForTimeout(1000);
  await page.waitForFunction(() => window.__startMenuAt !== undefined, null, { timeout: 30000 });
  return loadSteps(page);
}

async function timeLoads(browser, url) {
  const runs = { cold: [], warm: [] };
  for (let run = 0; run < RUNS; ++run) {
    const context = await browser.newContext(web.desktop);
    const page = await loadToStartMenu(await context.newPage());
    await page.goto(url);
    runs.cold.push(await startMenuOf(page));
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.reload();
    await page.waitForFunction(() => navigator.serviceWorker.controller && window.__startMenuAt);
    // Controlled from now on: every file comes from the worker's cache.
    await page.reload();
    runs.warm.push(await startMenuOf(page));
    await context.close();
  }
  return runs;
}

// The median moment of each step over the runs, and the time since the step before.
function printBreakdown(name, runs) {
  console.log(`${name} load, median of ${runs.length} runs, ms from the navigation's start:`);
  let before = 0;
  for (const [key, label] of STEPS) {
    const times = runs.map((run) => run[key]).filter((t) => t !== undefined);
    if (!times.length)
      continue;
    const at = median(times);
    const since = at - before;
    console.log(`  ${label.padEnd(28)} ${at.toFixed(0).padStart(5)}  (${since < 0 ? '' : '+'}${since.toFixed(0)})`);
    before = at;
  }
}

// --- a challenge played natively, recorded as a script ----------------------------------------
class NativeGame {
  constructor(size, store) {
    this.child = spawn(native, ['--script', '-', '--size', size, '--store', store],
                       { stdio: ['pipe', 'pipe', 'ignore'] });
    this.lines = createInterface({ input: this.child.stdout })[Symbol.asyncIterator]();
    this.script = [];
  }
  send(line) {
    this.script.push(line);
    this.child.stdin.write(`${line}\n`);
  }
  async dump() {
    this.child.stdin.write('dump\n'); // not recorded: dumps change nothing
    return JSON.parse((await this.lines.next()).value);
  }
  tap([x, y]) {
    this.send(`tap ${x} ${y}`);
  }
  tapNode(node) {
    const c = web.centre(node);
    this.tap([c.x, c.y]);
  }
  close() {
    this.child.stdin.end('quit\n');
  }
}

// Plays the challenge through every figure, each painted right, then lets the next bar run out.
// Gives the script up to the busiest frame (the figure with the most pieces, still in colour)
// and the whole run's script.
async function recordChallenge(size) {
  const folder = mkdtempSync(path.join(os.tmpdir(), 'huemind-bench-'));
  const game = new NativeGame(size, path.join(folder, 'store'));
  try {
    game.send('wait 3');
    game.tapNode(web.button((await game.dump()).scene, 160));
    game.send('wait 4.2'); // the countdown
    let busiest = { pieces: 0, script: [] };
    for (let figure = 0; ; ++figure) {
      let state = await game.dump();
      if (state.scene.currentIndex !== figure)
        throw new Error(`the challenge stopped at figure ${state.scene.currentIndex}`);
      const shown = web.pieces(state.scene);
      if (shown.length > busiest.pieces)
        busiest = { pieces: shown.length, figure, script: [...game.script] };
      if (figure === 22)
        break;
      game.send('wait 0.6'); // the colours clear after the memorise time
      state = await game.dump();
      for (const piece of web.pieces(state.scene)) {
        game.tapNode(web.button(state.scene, web.COLOUR_BUTTON + web.paletteIndex(piece.oriColor)));
        game.tap(piece.tapPoint);
      }
      game.send('wait 0.6');
      state = await game.dump();
      game.tapNode(web.button(state.scene, 131)); // next
    }
    game.send('wait 60'); // the last figure unpainted: its bar runs out
    const end = await game.dump();
    if (!web.first(end.scene, 'PopupLayer'))
      throw new Error('the run did not end in its failure dialog');
    return { busiest, whole: game.script };
  } finally {
    game.close();
    rmSync(folder, { recursive: true, force: true });
  }
}

// --- wasm against native ------------------------------------------------------------------------
async function compareRedraws(browser, url, viewport, size) {
  const recorded = await recordChallenge(size);
  const busiest = `${recorded.busiest.script.join('\n')}\n`;
  const folder = mkdtempSync(path.join(os.tmpdir(), 'huemind-bench-'));
  const scriptFile = path.join(folder, 'busiest.script');
  writeFileSync(scriptFile, busiest);

  const context = await browser.newContext(viewport);
  const page = await web.openGame(context, `${url}?script`);
  const played = await page.evaluate((text) => window.huemind.runScript(text), busiest);
  if (played.code !== 0)
    throw new Error(played.err);
  const wasm = [], nativeRuns = [];
  // Alternated, so that a busy moment of the machine weighs on both.
  for (let run = 0; run < RUNS; ++run) {
    wasm.push(await page.evaluate((n) => window.huemind.timeFullRedraws(n), REDRAWS));
    nativeRuns.push(JSON.parse(execFileSync(redrawProgram, [scriptFile, size, String(REDRAWS)],
                                            { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] }))
      .msPerRedraw);
  }
  await web.screenshot(page, `bench-busiest-${size}`);
  await context.close();

  // The whole run, for the memory it leaves.
  const runContext = await browser.newContext(viewport);
  const runPage = await web.openGame(runContext, `${url}?script`);
  const whole = await runPage.evaluate((text) => window.huemind.runScript(text),
                                       `${recorded.whole.join('\n')}\n`);
  if (whole.code !== 0)
    throw new Error(whole.err);
  const memory = await runPage.evaluate(() => window.huemind.memoryBytes());
  const inUse = await runPage.evaluate(() => window.huemind.heapInUse());
  await runContext.close();
  rmSync(folder, { recursive: true, force: true });
  return { size, figure: recorded.busiest.figure, pieces: recorded.busiest.pieces,
           wasm: median(wasm), native: median(nativeRuns), memory, inUse };
}

const mb = (bytes) => (bytes / 1048576).toFixed(2);
// One part alone when named: download, load or frames (the redraws and the memory).
const part = process.argv[2];
const wanted = (name) => !part || part === name;
const browser = await web.launch();
const site = await web.startSite();
try {
  if (wanted('download')) {
    const size = downloadSize();
    console.log(`download: ${size.files} files, ${mb(size.raw)} MB, gzipped ${mb(size.gzipped)} MB` +
                ' (budget 2 MB)');
  }
  if (wanted('load')) {
    const runs = await timeLoads(browser, site.url);
    const settled = (list) => list.map((run) => run.settled);
    console.log(`load to start menu: cold ${median(settled(runs.cold)).toFixed(0)} ms (budget 600), ` +
                `warm ${median(settled(runs.warm)).toFixed(0)} ms (budget 300); runs cold ` +
                `[${settled(runs.cold).map(Math.round)}] warm [${settled(runs.warm).map(Math.round)}]`);
    printBreakdown('cold', runs.cold);
    printBreakdown('warm', runs.warm);
  }
  const sizes = [[{ viewport: { width: 960, height: 640 }, deviceScaleFactor: 1 }, '960x640'],
                 [{ viewport: { width: 844, height: 390 }, deviceScaleFactor: 3 }, '2532x1170']];
  for (const [viewport, pixels] of wanted('frames') ? sizes : []) {
    const r = await compareRedraws(browser, site.url, viewport, pixels);
    console.log(`busiest challenge frame at ${r.size} (figure ${r.figure + 1}, ${r.pieces} pieces):` +
                ` wasm ${r.wasm.toFixed(2)} ms, native ${r.native.toFixed(2)} ms, ratio ` +
                `${(r.wasm / r.native).toFixed(2)} (budget 1.6)`);
    console.log(`wasm memory after a full challenge run at ${r.size}: ${mb(r.memory)} MB ` +
                `(budget 64), of which the allocator holds ${mb(r.inUse)} MB`);
  }
} finally {
  await browser.close();
  site.server.close();
}
