// The example art that ships with the page, and art by URL: every example
// shows as the native program shows the same file, each with its licence
// beside it; the page's link opens it again; art of another site is read
// when that site allows it (CORS) and refused, saying why, when not.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const {describe, it} = require('node:test');
const web = require('./web_support');

const kQuery = '?still=4&key-at=5';
const kExamples = path.join(web.pageDir, 'examples');

// Gives the URL form a URL; resolves to the art's state and the status.
async function openUrl(page, url) {
  await page.evaluate(() => { window.ansiloaderPage.artState = 'waiting'; });
  await page.$eval('#art-url', (input, text) => { input.value = text; }, url);
  await page.click('#url-form button');
  await page.waitForFunction(() => ['shown', 'refused'].includes(window.ansiloaderPage.artState),
                             {polling: 20});
  return page.evaluate(() => ({art: window.ansiloaderPage.artState,
                               status: document.getElementById('status').textContent}));
}

describe('the examples and art by URL', () => {
  const shared = web.useBrowserAndPage();

  it('shows every example as the native program does, each with its licence', async () => {
    const {page, problems} = await web.openPage(shared.browser, kQuery, shared.server.url);
    try {
      await web.waitForState(page, ['still']);
      const pieces = await page.$$eval('#gallery li', (items) => items.map((item) => ({
        art: item.querySelector('button').dataset.art,
        licence: item.querySelector('a').getAttribute('href'),
      })));
      // Every piece shipped is in the gallery, with its licence file.
      const shipped = fs.readdirSync(kExamples).filter((name) => !name.endsWith('.LICENSE.txt'));
      assert.deepEqual(pieces.map((piece) => path.basename(piece.art)).sort(), shipped.sort());
      for (const piece of pieces) {
        assert.equal(piece.licence, piece.art + '.LICENSE.txt');
        assert.ok(fs.statSync(path.join(web.pageDir, piece.licence)).size > 500, piece.licence);
        await page.evaluate(() => { window.ansiloaderPage.artState = 'waiting'; });
        await page.click('#gallery button[data-art="' + piece.art + '"]');
        await page.waitForFunction(() => window.ansiloaderPage.artState === 'shown', {polling: 20});
        await web.waitForState(page, ['still']);
        web.assertSameImage(await web.frameRgba(page),
                            web.nativeScreenshot(4, ['--key-at=5', path.join(web.pageDir, piece.art)]),
                            piece.art);
      }
      // The page's link opens the page on the last of them again.
      const link = await page.$eval('#share', (a) => a.href);
      assert.match(link, /[?&]art=examples%2Fx0-outlaw-research\.ans/);
      const again = await shared.browser.newPage();
      try {
        await again.goto(link + '&still=4&key-at=5');
        await web.waitForState(again, ['still', 'error']);
        web.assertSameImage(await web.frameRgba(again), await web.frameRgba(page), 'the link');
      } finally {
        await again.close();
      }
      assert.deepEqual(problems, []);
    } finally {
      await page.close();
    }
  });

  it('reads art of a site that allows it and refuses, saying why, one that does not',
     async () => {
    const sharing = await web.servePage(kExamples, true);
    const closed = await web.servePage(kExamples, false);
    const {page, problems} = await web.openPage(shared.browser, kQuery, shared.server.url);
    try {
      await web.waitForState(page, ['still']);
      const refused = await openUrl(page, closed.url + 'xz-xero.xb');
      assert.equal(refused.art, 'refused');
      assert.match(refused.status, /does not let other pages read it \(no CORS header\); download it and drop/);
      const read = await openUrl(page, sharing.url + 'xz-xero.xb');
      assert.equal(read.art, 'shown', read.status);
      await web.waitForState(page, ['still']);
      web.assertSameImage(await web.frameRgba(page),
                          web.nativeScreenshot(4, ['--key-at=5', path.join(kExamples, 'xz-xero.xb')]),
                          'art of another site');
      // The browser's own report of the refusal is the only complaint.
      const others = problems.filter((problem) =>
          !problem.includes('request beyond the page: http://127.0.0.1:') &&
          !/CORS policy|net::ERR_FAILED/.test(problem));
      assert.deepEqual(others, []);
    } finally {
      await page.close();
      sharing.stop();
      closed.stop();
    }
  });
});
