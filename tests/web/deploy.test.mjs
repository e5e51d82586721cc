// A deploy caught half-way: a visit while a new build is being uploaded finds the new service
// worker and a cut huemind.data. The worker caches only the build's own files (size and SHA-256
// as the build listed them), so its install fails, the old cache keeps serving and the next visit
// takes the new build once it is whole; a page with no offline copy says its files did not arrive
// whole and offers a reload, instead of playing on part of them.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import * as web from './support.mjs';

const env = web.browserAndSite();

const cacheNames = (page) => page.evaluate(async () => (await caches.keys()).sort());

test('a visit during a deploy keeps the old cache serving, and the next visit takes the new build',
  async () => {
    const site = await web.siteCopy();
    const context = await env.browser.newContext(web.desktop);
    try {
      const page = await web.openGame(context, site.url);
      await page.evaluate(() => navigator.serviceWorker.ready);
      await page.reload();
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
      const old = await cacheNames(page);
      assert.equal(old.length, 1);

      site.rebuild();
      site.cutPackage();
      // The browser finds the new worker; its install fetches the cut package and fails.
      await page.evaluate(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        await registration.update().catch(() => {});
      });
      await page.waitForFunction(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        return !registration.installing && !registration.waiting;
      }, null, { timeout: 15000, polling: 100 });
      assert.deepEqual(await cacheNames(page), old);
      // The old build, whole, from the old cache: the game starts as before.
      await page.reload();
      await page.evaluate(() => window.huemind.ready);
      await web.toStartMenu(page);
      assert.equal(await page.isVisible('#damaged'), false);

      // The upload done, the next visit installs the new build and drops the old cache.
      site.completePackage();
      const next = await web.openGame(context, site.url);
      await next.waitForFunction(async (old) => {
        const keys = await caches.keys();
        return keys.length === 1 && keys[0] !== old;
      }, old[0], { timeout: 20000, polling: 200 });
      await next.reload();
      await next.evaluate(() => window.huemind.ready);
      await web.toStartMenu(next);
      assert.equal(await next.isVisible('#damaged'), false);
    } finally {
      await context.close();
      site.close();
    }
  });

test('a cut package without an offline copy says so and a reload recovers', async () => {
  const site = await web.siteCopy();
  const context = await env.browser.newContext({ ...web.desktop, serviceWorkers: 'block' });
  try {
    site.cutPackage();
    const page = await context.newPage();
    const lines = [];
    page.on('console', (message) => lines.push(`${message.type()}: ${message.text()}`));
    await page.goto(site.url);
    await page.waitForSelector('#damaged', { state: 'visible' });
    assert.ok(lines.some((l) => l.startsWith('warning: ') && l.includes('did not arrive whole')),
              lines.join('\n'));
    await web.screenshot(page, 'package-cut');
    // No game runs on part of its files.
    assert.equal(await page.evaluate(() => window.huemind.framesRun()), 0);
    assert.equal(await page.isVisible('#game'), false);

    site.completePackage();
    await page.click('#reload');
    await page.waitForFunction(() => window.huemind && window.huemind.ready);
    await page.evaluate(() => window.huemind.ready);
    await web.toStartMenu(page);
    assert.equal(await page.isVisible('#damaged'), false);
  } finally {
    await context.close();
    site.close();
  }
});
