// What a screen standing still costs the browser (not a test: it prints figures).
//   node bench/web_idle_cpu.mjs [--seconds 30] [--runs 3] [--settle 5] [--screens start,settings,modes]
// (after the web build: `cmake --build --preset web`)
// Each screen is opened in a browser of its own and given `settle` seconds (the start-up's own
// work, such as the engine's code compiled again, optimised, in the background, is over); then
// the CPU time of every process of that browser (the browser, its renderer, GPU and utility
// processes, from /proc) is summed over the window. A blank page in the same browser setup is the
// floor: what Chromium costs with nothing to do. Figures are CPU-seconds per minute, medians over
// the runs, the blank page's runs interleaved with the screens' so a busy machine weighs on all
// alike. The page's one-time warm-up of the game's code, which runs once the game first stands
// still, ends before the settle time begins; its CPU time and length are printed apart.
import { readdirSync, readFileSync } from 'node:fs';
import * as web from '../tests/web/support.mjs';

const option = (name, fallback) => {
  const at = process.argv.indexOf(`--${name}`);
  return at > 0 ? process.argv[at + 1] : fallback;
};
const SECONDS = Number(option('seconds', 30));
const SETTLE = Number(option('settle', 5));
const RUNS = Number(option('runs', 3));
const SCREENS = option('screens', 'start,settings,modes').split(',');
const TICKS = 100; // USER_HZ: the unit of /proc/<pid>/stat's times on Linux
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// The buttons of the start menu that lead to each screen, and the scene that is then up.
const ROUTES = {
  start: [],
  settings: [[162, 'HuemindSettingScene']],
  modes: [[161, 'HuemindMainScene']],
};

// Every process below `root` (not `root` itself), with its CPU ticks so far (user + system).
// Below this program there is only the browser it launched.
function processTree(root) {
  const parents = new Map(), ticks = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry))
      continue;
    let stat;
    try {
      stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
    } catch {
      continue; // gone meanwhile
    }
    // The command name may hold spaces and brackets: the fields follow its last ')'.
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    parents.set(Number(entry), Number(fields[1]));
    ticks.set(Number(entry), Number(fields[11]) + Number(fields[12]));
  }
  const tree = new Map();
  const within = (pid) => {
    for (let at = pid, hops = 0; at > 1 && hops < 64; at = parents.get(at), ++hops)
      if (at === root)
        return true;
    return false;
  };
  for (const [pid, t] of ticks)
    if (pid !== root && within(pid))
      tree.set(pid, t);
  return tree;
}

// CPU-seconds the browser's processes spent between two samples; a process started meanwhile
// counts whole, one that ended meanwhile is lost (none does on a page standing still).
function spent(before, after) {
  let total = 0;
  for (const [pid, t] of after)
    total += t - (before.get(pid) || 0);
  return total / TICKS;
}

async function measure(screen) {
  const browser = await web.launch();
  const site = await web.startSite();
  try {
    const context = await browser.newContext(web.desktop);
    let page, warm = null;
    if (screen === 'blank') {
      page = await context.newPage();
      await page.goto('about:blank');
    } else {
      page = await web.openGame(context, site.url);
      await web.toStartMenu(page);
      for (const [tag, scene] of ROUTES[screen])
        await web.go(page, tag, scene);
      // The page's one-time warm-up of the game's code (web/page.js) runs once the game first
      // stands still; it is counted apart, and the screen's own cost after it.
      const warmStart = processTree(process.pid), warmFrom = Date.now();
      await page.waitForFunction(() => !window.huemind.warmedUp || window.huemind.warmedUp(), null,
                                 { timeout: 120000, polling: 200 });
      warm = { cpu: spent(warmStart, processTree(process.pid)), seconds: (Date.now() - warmFrom) / 1000 };
    }
    await page.waitForTimeout(SETTLE * 1000);
    const before = processTree(process.pid);
    const framesBefore = screen === 'blank' ? 0 : await page.evaluate(() => window.huemind.framesRun());
    await new Promise((resolve) => setTimeout(resolve, SECONDS * 1000));
    const after = processTree(process.pid);
    const frames = screen === 'blank'
      ? 0 : (await page.evaluate(() => window.huemind.framesRun())) - framesBefore;
    await context.close();
    return { perMinute: (spent(before, after) * 60) / SECONDS, frames, warm };
  } finally {
    await browser.close();
    site.server.close();
  }
}

const order = ['blank', ...SCREENS];
const results = Object.fromEntries(order.map((s) => [s, []]));
for (let run = 0; run < RUNS; ++run)
  for (const screen of order)
    results[screen].push(await measure(screen));

const blank = median(results.blank.map((r) => r.perMinute));
console.log(`idle CPU over ${SECONDS} s, ${RUNS} runs, medians; load average ` +
            `${readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ')}`);
for (const screen of order) {
  const cpu = median(results[screen].map((r) => r.perMinute));
  const runs = results[screen].map((r) => r.perMinute.toFixed(2)).join(' ');
  const frames = screen === 'blank' ? '' : `, game frames ${median(results[screen].map((r) => r.frames))}`;
  const over = screen === 'blank' ? '' : `, ${(cpu - blank).toFixed(2)} above blank (budget 0.1)`;
  console.log(`${screen.padEnd(9)} ${cpu.toFixed(2)} CPU-s/min [${runs}]${over}${frames}`);
}
const warmUps = Object.values(results).flat().filter((r) => r.warm);
if (warmUps.length)
  console.log(`the code warm-up before the window, once a page: ${warmUps.map((r) => `${r.cpu.toFixed(2)} CPU-s ` +
              `in ${r.seconds.toFixed(1)} s`).join(', ')}`);
