// The web page in Debian's Chromium: it loads cleanly, its still frames equal
// the native program's screenshots, and the paced show answers a key press.
'use strict';

const assert = require('node:assert/strict');
const {after, before, describe, it} = require('node:test');
const web = require('./web_support');

describe('the show in the web page', () => {
  let browser;
  before(async () => { browser = await web.launchBrowser(); });
  after(async () => { if (browser) await browser.close(); });

  // Moments of the show: the query the page gets and the native flags for
  // the same frame.
  const moments = [
    {name: 'stretching in', still: 1.05, keyAt: 3},
    {name: 'waiting for the key', still: 2.5, keyAt: 3},
    {name: 'the row wave', still: 3.9, keyAt: 3},
    {name: 'sliding out', still: 4.8, keyAt: 3},
    {name: 'the credit line fading in', still: 6.8, keyAt: 3},
    {name: 'the screen left at the end', still: 60, keyAt: 3},
    {name: 'no key time: a second into the key wait', still: 4.1, keyAt: null},
  ];
  for (const moment of moments) {
    it('draws the native frame at ' + moment.still + ' s: ' + moment.name, async () => {
      const query = '?still=' + moment.still + (moment.keyAt === null ? '' : '&key-at=' + moment.keyAt);
      const {page, problems} = await web.openPage(browser, query);
      try {
        assert.equal(await web.waitForState(page, ['still', 'error']), 'still');
        const native = web.nativeScreenshot(
            moment.still, moment.keyAt === null ? [] : ['--key-at=' + moment.keyAt]);
        web.assertSameImage(await web.frameRgba(page), native, query);
        assert.deepEqual(problems, []);
      } finally {
        await page.close();
      }
    });
  }

  // Opened from disk and served as ./run.sh --web serves it.
  for (const served of [false, true]) {
    it('loads with no console error and no request beyond its own files' +
       (served ? ', served' : ', from file://'), async () => {
      const server = served ? await web.servePage() : null;
      const {page, problems} = server ? await web.openPage(browser, '', server.url)
                                      : await web.openPage(browser);
      try {
        assert.equal(await web.waitForState(page, ['playing', 'error']), 'playing');
        await page.waitForFunction(() => window.ansiloaderPage.firstFrameMs !== null);
        const layout = await page.evaluate(() => {
          const frame = document.getElementById('frame');
          const box = document.getElementById('screen').getBoundingClientRect();
          return {ratio: box.width / box.height, frame: [frame.width, frame.height]};
        });
        // The 720x400 frame, shown at 4:3 (page_layout tests the pixels).
        assert.ok(Math.abs(layout.ratio - 4 / 3) < 0.01, 'aspect ' + layout.ratio);
        assert.deepEqual(layout.frame, [720, 400]);
        assert.deepEqual(problems, []);
      } finally {
        await page.close();
        if (server) server.stop();
      }
    });
  }

  it('goes full screen at 4:3 and back', async () => {
    const {page, problems} = await web.openPage(browser, '?still=2.5&key-at=3');
    try {
      await web.waitForState(page, ['still']);
      await page.click('#fullscreen');
      await page.waitForFunction(() => document.fullscreenElement !== null, {polling: 20});
      // The picture fills the screen's width or height once the page has laid
      // itself out again.
      await page.waitForFunction(() => {
        const box = document.getElementById('screen').getBoundingClientRect();
        return Math.abs(box.width - window.innerWidth) < 1 ||
               Math.abs(box.height - window.innerHeight) < 1;
      }, {polling: 20, timeout: 10000});
      const ratio = await page.evaluate(() => {
        const box = document.getElementById('screen').getBoundingClientRect();
        return box.width / box.height;
      });
      assert.ok(Math.abs(ratio - 4 / 3) < 0.01, 'aspect ' + ratio);
      await page.evaluate(() => document.exitFullscreen());
      await page.waitForFunction(() => document.fullscreenElement === null, {polling: 20});
      assert.deepEqual(problems, []);
    } finally {
      await page.close();
    }
  });

  it('waits for a key press, plays the wave after it, ends on the credit line, at the virtual pace',
     async () => {
    const {page, problems} = await web.openPage(browser);
    try {
      await web.waitForState(page, ['playing']);
      // The picture has unrolled and waits: the virtual clock runs on while
      // the frame stays the same and no key has gone in. (Times of the
      // retraces the module has reached, which a busy machine may delay.)
      const reached = (ms) => page.waitForFunction(
          (at) => window.ansiloaderPage.moduleVirtualMs() > at, {polling: 50}, ms);
      // The key comes late, so that the show is long against the browser's
      // latency at its end (the 1 % below).
      await reached(2500);
      const waiting = await web.frameRgba(page);
      await reached(6000);
      web.assertSameImage(await web.frameRgba(page), waiting, 'the waiting picture');
      assert.equal(await page.evaluate(() => window.ansiloaderPage.keyMs), null);

      await page.keyboard.press('Space');
      await page.waitForFunction(() => window.ansiloaderPage.keyMs !== null, {polling: 20});
      const keyMs = await page.evaluate(() => window.ansiloaderPage.keyMs);
      // The wave has begun: the rows move.
      await page.waitForFunction((at) => window.ansiloaderPage.frameVirtualMs > at,
                                 {polling: 20}, keyMs + 500);
      const moving = await web.frameRgba(page);
      assert.notEqual(moving.rgba.compare(waiting.rgba), 0, 'the rows moved after the key');
      assert.equal(await web.waitForState(page, ['ended', 'error'], 30000), 'ended');
      const result = await page.evaluate(() => ({
        virtual: window.ansiloaderPage.endVirtualMs, wall: window.ansiloaderPage.playedWallMs,
        again: !document.getElementById('again').hidden,
      }));
      web.assertSameImage(await web.frameRgba(page),
                          web.nativeScreenshot(1000, ['--key-at=' + keyMs / 1000]),
                          'the end of the show, key at ' + keyMs + ' ms');
      assert.ok(Math.abs(result.wall - result.virtual) <= result.virtual * 0.01,
                'played ' + result.wall + ' ms of a ' + result.virtual + ' ms show');
      assert.ok(result.again, 'play again is offered');
      await page.click('#again');
      assert.equal(await web.waitForState(page, ['playing', 'error']), 'playing');
      await page.waitForFunction(() => window.ansiloaderPage.virtualNowMs() > 100, {polling: 20});
      assert.deepEqual(problems, []);
    } finally {
      await page.close();
    }
  });
});
