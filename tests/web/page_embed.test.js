// The embedding example (embed.html) from a plain static server: three
// <ansi-loader> elements, the module loaded once and only when a show comes
// into view, each playing its own show; a piece that waits shows the
// native picture of its key wait and plays on Enter.
'use strict';

const assert = require('node:assert/strict');
const path = require('node:path');
const {describe, it} = require('node:test');
const web = require('./web_support');

// The state of each element on the page, by id.
function states(page) {
  return page.$$eval('ansi-loader', (elements) => Object.fromEntries(
      elements.map((element) => [element.id, element.state])));
}

describe('the embedded shows', () => {
  const shared = web.useBrowserAndPage();

  it('loads the module once, as the shows come into view, and plays three shows', async () => {
    const page = await shared.browser.newPage();
    const problems = [];
    const modules = [];
    page.on('console', (message) => {
      if (message.type() === 'error') problems.push('console: ' + message.text());
    });
    page.on('pageerror', (error) => problems.push('page error: ' + error.message));
    page.on('request', (request) => {
      if (request.url().endsWith('/ansiloader.js')) modules.push(request.url());
    });
    try {
      await page.setViewport({width: 1280, height: 800});
      await page.goto(shared.server.url + 'embed.html');
      // The two near the top start; the third, further down, waits unloaded.
      await page.waitForFunction(() => {
        const [first, second] = document.querySelectorAll('ansi-loader');
        return first.state === 'playing' && first.firstFrameMs !== null &&
               second.state === 'poster';
      }, {polling: 50, timeout: 30000});
      assert.equal((await states(page)).third, 'loading');
      // The waiting piece shows its picture as it waits for its key.
      const poster = await web.canvasRgba(page, '.frame', '#second');
      web.assertSameImage(poster, web.nativeScreenshot(4, ['--key-at=4.5',
                                                           path.join(web.pageDir, 'examples',
                                                                     'xz-xero.xb')]),
                          'the second piece');
      // Enter on it plays it.
      await page.focus('#second');
      await page.keyboard.press('Enter');
      await page.waitForFunction(() => document.getElementById('second').state === 'playing',
                                 {polling: 20});
      // Scrolled to, the third loads and plays.
      await page.$eval('#third', (element) => element.scrollIntoView());
      await page.waitForFunction(() => {
        const third = document.getElementById('third');
        return third.state === 'playing' && third.firstFrameMs !== null;
      }, {polling: 50, timeout: 30000});
      assert.deepEqual(modules, [shared.server.url + 'ansiloader.js']);
      // Each is a show of its own: once all three wait for their keys, the
      // pictures differ.
      await page.waitForFunction(() => [...document.querySelectorAll('ansi-loader')].every(
          (element) => element.player.moduleMs > 3000), {polling: 50, timeout: 30000});
      // Enter started the second; it was not its key press too.
      assert.equal(await page.$eval('#second', (element) => element.player.keyMs), null);
      const frames = [];
      for (const id of ['#first', '#second', '#third'])
        frames.push((await web.canvasRgba(page, '.frame', id)).rgba);
      assert.notEqual(frames[0].compare(frames[1]), 0);
      assert.notEqual(frames[1].compare(frames[2]), 0);
      assert.deepEqual(problems, []);
    } finally {
      await page.close();
    }
  });
});
