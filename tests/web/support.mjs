// What the browser tests share: the served build, Debian's Chromium driven by playwright-core,
// and a player's moves on the page (find a node in the dump, touch or click it).
import { execFileSync } from 'node:child_process';
import { appendFileSync, copyFileSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync,
  statSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before } from 'node:test';
import { chromium } from 'playwright-core';
import { serve } from '../../web/serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, '../..');
export const site = process.env.HUEMIND_WEB_SITE || path.join(root, 'build-web');
export const shots = path.join(site, 'test-shots');

// The browser: HUEMIND_CHROMIUM names it, else the chromium on PATH. Playwright downloads nothing.
export function chromiumPath() {
  if (process.env.HUEMIND_CHROMIUM)
    return process.env.HUEMIND_CHROMIUM;
  try {
    return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  } catch {
    throw new Error('no chromium on PATH (install Debian\'s chromium, or set HUEMIND_CHROMIUM)');
  }
}

export async function launch() {
  return chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
}

// One browser and one static site for a test file: started before its tests, closed after them.
// Read `.browser` and `.site` inside the tests.
export function browserAndSite() {
  const env = {};
  before(async () => {
    env.browser = await launch();
    env.site = await startSite();
  });
  after(async () => {
    await env.browser?.close();
    env.site?.server.close();
  });
  return env;
}

export async function startSite() {
  return serve(site, 0);
}

// A copy of the built site on a server of its own, which a test may deploy over.
export async function siteCopy() {
  const dir = mkdtempSync(path.join(os.tmpdir(), 'huemind-deploy-'));
  const files = [];
  for (const name of readdirSync(site, { recursive: true })) {
    const from = path.join(site, name);
    if (name.startsWith('cmake') || name.startsWith('test-shots') || !statSync(from).isFile())
      continue;
    mkdirSync(path.dirname(path.join(dir, name)), { recursive: true });
    copyFileSync(from, path.join(dir, name));
    if (name !== 'sw.js')
      files.push(path.join(dir, name));
  }
  const served = await serve(dir, 0);
  const data = path.join(dir, 'huemind.data');
  const whole = readFileSync(data);
  return {
    url: served.url,
    // A new build: a changed page and its service worker written for it, as the build does.
    rebuild() {
      appendFileSync(path.join(dir, 'index.html'), '<!-- rebuilt -->\n');
      execFileSync('cmake', [`-DSITE=${dir}`, `-DTEMPLATE=${path.join(root, 'web/sw.js.in')}`,
                             `-DFILES=${files.join(';')}`, '-P',
                             path.join(root, 'web/ServiceWorker.cmake')]);
    },
    // The package as an upload leaves it half-way (626 of 1,252 kB), and once it is done.
    cutPackage: () => writeFileSync(data, whole.subarray(0, whole.length >> 1)),
    completePackage: () => writeFileSync(data, whole),
    close() {
      served.server.close();
      rmSync(dir, { recursive: true, force: true });
    },
  };
}

// A Chinese reader's browser: a first visit follows the browser's language, and the tests read
// the design's Chinese texts.
export const phone = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, hasTouch: true,
                       isMobile: true, locale: 'zh-CN' };
export const desktop = { viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1,
                         locale: 'zh-CN' };

// Opens the page (in `page` when given, else a new one) and waits until its game runs. Console
// lines are kept in page.consoleLines, the warnings and errors among them (faults only) also in
// page.consoleFaults.
export async function openGame(context, url, page = undefined) {
  page = page || await context.newPage();
  page.consoleLines = [];
  page.consoleFaults = [];
  page.on('console', (message) => {
    page.consoleLines.push(message.text());
    if (message.type() === 'warning' || message.type() === 'error')
      page.consoleFaults.push(message.text());
  });
  page.on('pageerror', (error) => page.consoleLines.push(`pageerror: ${error.message}`));
  await page.goto(url);
  await page.waitForFunction(() => window.huemind && window.huemind.dump && window.huemind.ready);
  await page.evaluate(() => window.huemind.ready);
  return page;
}

// A new context whose storage holds `storage` when the game first opens in it (a reload keeps
// what is there by then), set up by `prepare` before, and the game open in it.
export async function gameWith(env, options, { storage = {}, prepare } = {}) {
  const context = await env.browser.newContext(options);
  await context.addInitScript((items) => {
    if (sessionStorage.getItem('seeded'))
      return;
    sessionStorage.setItem('seeded', '1');
    for (const [key, value] of Object.entries(items))
      localStorage.setItem(key, value);
  }, storage);
  if (prepare)
    await prepare(context);
  return { context, page: await openGame(context, env.site.url) };
}

export async function dump(page) {
  return JSON.parse(await page.evaluate(() => window.huemind.dump()));
}

// Every node of the tree for which `match` holds, in drawing order.
export function find(tree, match) {
  const found = [];
  const walk = (node) => {
    if (match(node))
      found.push(node);
    for (const child of node.children || [])
      walk(child);
  };
  walk(tree);
  return found;
}

export function centre(node) {
  const [x, y, w, h] = node.bounds;
  return { x: x + w / 2, y: y + h / 2 };
}

export function shows(tree, text) {
  return find(tree, (n) => typeof n.text === 'string' && n.text.includes(text)).length > 0;
}

// Waits, frame after frame, until `test(dump)` holds; gives the dump.
export async function waitFor(page, test, what, timeout = 20000) {
  const start = Date.now();
  for (;;) {
    const state = await dump(page);
    if (test(state))
      return state;
    if (Date.now() - start > timeout)
      throw new Error(`timed out waiting for ${what}; the screen is ${JSON.stringify(state.stack)}`);
    await page.waitForTimeout(50);
  }
}

export const onScene = (type) => (state) =>
  !state.transitioning && state.stack.length > 0 && state.stack[state.stack.length - 1] === type;

// A tap at design point (x, y): a finger on a touch page, the mouse elsewhere.
export async function tapDesign(page, x, y) {
  const at = await page.evaluate(([x, y]) => window.huemind.toPage(x, y), [x, y]);
  if (page.context()._options.hasTouch)
    await page.touchscreen.tap(at.x, at.y);
  else
    await page.mouse.click(at.x, at.y);
}

export async function tapNode(page, node) {
  const { x, y } = centre(node);
  await tapDesign(page, x, y);
}

export function button(tree, tag) {
  const found = find(tree, (n) => n.tag === tag && n.bounds);
  if (!found.length)
    throw new Error(`no button with tag ${tag}`);
  return found[found.length - 1];
}

export async function screenshot(page, name) {
  mkdirSync(shots, { recursive: true });
  const file = path.join(shots, `${name}.png`);
  await page.screenshot({ path: file });
  return file;
}

// --- playing ------------------------------------------------------------------------------------
const PALETTE = [[0.981, 0.353, 0.353], [0.283, 0.941, 0.612], [0.196, 0.773, 0.981],
                 [0.981, 0.953, 0.137], [0.698, 0.333, 0.981]];
export const COLOUR_BUTTON = 120; // the colour picker's first tag; one a palette colour

export function paletteIndex(colour) {
  return PALETTE.findIndex((p) => p.every((v, i) => Math.abs(v - colour[i]) < 1e-3));
}

export const pieces = (tree) => find(tree, (n) => n.type === 'ShapeSprite');
export const first = (tree, type) => find(tree, (n) => n.type === type)[0];

// The back button at the top right of a screen (some screens give it no tag).
export function topRightButton(tree) {
  const buttons = find(tree, (n) => typeof n.type === 'string' && n.type.startsWith('MenuItem'));
  return buttons.reduce((best, n) =>
    !best || n.bounds[0] + n.bounds[1] > best.bounds[0] + best.bounds[1] ? n : best, null);
}

// Taps the screen's button `tag` and waits until scene `type` is up.
export async function go(page, tag, type) {
  await tapNode(page, button((await dump(page)).scene, tag));
  return waitFor(page, onScene(type), type);
}

// Paints every piece of the figure on the screen its own colour. In memory mode the first touch
// clears the colours first (`clearFirst`); in the challenge they clear by themselves.
export async function paintRight(page, state, clearFirst) {
  const shown = pieces(state.scene);
  if (clearFirst)
    await tapDesign(page, ...shown[0].tapPoint);
  for (const piece of shown) {
    await tapNode(page, button(state.scene, COLOUR_BUTTON + paletteIndex(piece.oriColor)));
    await tapDesign(page, ...piece.tapPoint);
  }
}

export async function toStartMenu(page) {
  return waitFor(page, onScene('StartScene'), 'the start menu');
}

// Hides or shows the page as a tab switch does, for the page's own visibility handling
// (headless Chromium keeps every page visible).
export async function setHidden(page, hidden) {
  await page.evaluate((hidden) => {
    Object.defineProperty(document, 'visibilityState', { configurable: true,
                                                         get: () => (hidden ? 'hidden' : 'visible') });
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

// The bottom-right button of a screen (the start menu's exit).
export function bottomRightButton(tree) {
  const buttons = find(tree, (n) => typeof n.type === 'string' && n.type.startsWith('MenuItem'));
  return buttons.reduce((best, n) =>
    !best || n.bounds[0] - n.bounds[1] > best.bounds[0] - best.bounds[1] ? n : best, null);
}

// The store's text as the game writes it: magic and version, "value key" lines in key order, and
// an FNV-1a 64 checksum of everything before it.
export function storeText(values) {
  let text = 'huemind-store 1\n';
  for (const key of Object.keys(values).sort())
    text += `${values[key]} ${key}\n`;
  let hash = 0xcbf29ce484222325n;
  for (const byte of Buffer.from(text)) {
    hash ^= BigInt(byte);
    hash = (hash * 0x100000001b3n) & 0xffffffffffffffffn;
  }
  return `${text}checksum ${hash.toString(16).padStart(16, '0')}\n`;
}
