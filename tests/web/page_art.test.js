// Art of the visitor's on the page: a file given to the file input, and
// art=URL with rows and credit, shown as the native program shows the same
// file with the same options; a bad file reported as the native program
// reports it, the show going on.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {after, before, describe, it} = require('node:test');
const web = require('./web_support');

// Debian's ansilove ships these (scripts/setup.sh test installs it).
const kExamples = '/usr/share/doc/ansilove/examples';
const kArt = path.join(kExamples, 'burps', 'bs-ansilove.ans');
const kOtherArt = path.join(kExamples, 'nail', 'n-silove.ans');

const {setArtFile} = web;

// Waits for the still frame drawn after the art was set.
async function stillAfterArt(page) {
  await web.waitForState(page, ['still']);
  return web.frameRgba(page);
}

describe('art on the page', () => {
  let browser, dir;
  before(async () => {
    browser = await web.launchBrowser();
    dir = fs.mkdtempSync(path.join(os.tmpdir(), 'web-art-'));
  });
  after(async () => {
    if (browser) await browser.close();
    fs.rmSync(dir, {recursive: true, force: true});
  });

  it('shows a file given to the file input as the native program shows it', async () => {
    const {page, problems} = await web.openPage(browser, '?still=2.5&key-at=3');
    try {
      await web.waitForState(page, ['still']);
      const builtIn = await web.frameRgba(page);
      const result = await setArtFile(page, kArt);
      assert.equal(result.art, 'shown', result.status);
      const shown = await stillAfterArt(page);
      assert.notEqual(shown.rgba.compare(builtIn.rgba), 0, 'the picture changed');
      web.assertSameImage(shown, web.nativeScreenshot(2.5, ['--key-at=3', kArt]), kArt);
      // Its SAUCE record asks for square pixels: the box has the frame's shape
      // (640 x 400: it asks for 8-dot cells too).
      const ratio = await page.evaluate(() => {
        const box = document.getElementById('screen').getBoundingClientRect();
        return box.width / box.height;
      });
      assert.ok(Math.abs(ratio - shown.width / shown.height) < 0.01, 'aspect ' + ratio);
      assert.deepEqual(problems, []);
    } finally {
      await page.close();
    }
  });

  it('shows a file dropped on the page', async () => {
    const {page, problems} = await web.openPage(browser, '?still=2.5&key-at=3');
    try {
      await web.waitForState(page, ['still']);
      await web.dropFile(page, path.basename(kOtherArt), fs.readFileSync(kOtherArt));
      assert.equal(await page.evaluate(() => window.ansiloaderPage.artState), 'shown');
      web.assertSameImage(await stillAfterArt(page),
                          web.nativeScreenshot(2.5, ['--key-at=3', kOtherArt]), 'dropped');
      assert.deepEqual(problems, []);
    } finally {
      await page.close();
    }
  });

  // Files the readers refuse: the page shows the native program's message and
  // keeps what it showed; good art after them is shown.
  const badFiles = [
    {name: 'not-really.xb', bytes: Buffer.from('this is no XBin file at all')},
    {name: 'empty.ans', bytes: Buffer.alloc(0)},
  ];
  for (const bad of badFiles) {
    it('reports ' + bad.name + ' as the native program does and goes on', async () => {
      const file = path.join(dir, bad.name);
      fs.writeFileSync(file, bad.bytes);
      const native = web.runNative(['--display=none', file]);
      assert.equal(native.status, 2, 'the native program refuses it');
      const nativeMessage = native.stderr.trim().replace(/^ansiloader: /, '')
                                .replace(file, bad.name);

      const {page, problems} = await web.openPage(browser, '?key-at=1000');
      try {
        await web.waitForState(page, ['playing']);
        const result = await setArtFile(page, file);
        assert.equal(result.art, 'refused');
        assert.equal(result.status, nativeMessage);
        assert.ok(await page.evaluate(() => document.getElementById('status')
                                               .classList.contains('error')));
        // The show plays on; good art after the bad file is shown.
        const before = await page.evaluate(() => window.ansiloaderPage.virtualNowMs());
        await page.waitForFunction((t) => window.ansiloaderPage.virtualNowMs() > t + 200,
                                   {polling: 20}, before);
        assert.equal(await page.evaluate(() => window.ansiloaderPage.state), 'playing');
        assert.equal((await setArtFile(page, kOtherArt)).art, 'shown');
        assert.equal(await web.waitForState(page, ['playing']), 'playing');
        assert.deepEqual(problems, []);
      } finally {
        await page.close();
      }
    });
  }

  it('takes art=URL, rows and credit from the URL as the options', async () => {
    // The page and the art served together from one folder.
    const site = path.join(dir, 'site');
    fs.cpSync(web.pageDir, site, {recursive: true});
    fs.copyFileSync(kOtherArt, path.join(site, 'art.ans'));
    const server = await web.servePage(site);
    const {page, problems} = await web.openPage(
        browser, '?art=art.ans&rows=3&credit=Hello%20from%20the%20page&still=7&key-at=2',
        server.url);
    try {
      assert.equal(await web.waitForState(page, ['still', 'error']), 'still',
                   await page.evaluate(() => document.getElementById('status').textContent));
      web.assertSameImage(
          await web.frameRgba(page),
          web.nativeScreenshot(7, ['--key-at=2', '--rows=3', '--credit=Hello from the page',
                                   kOtherArt]),
          'art=, rows=, credit=');
      // The note says what the view of the taller art does as the page
      // plays it, and names no option of the command line.
      const status = await page.evaluate(() => document.getElementById('status').textContent);
      assert.match(status, /art\.ans: 80 × 34 cells; scrolling 8 rows at 8 rows\/s; Up/,
                   status);
      assert.doesNotMatch(status, /--/, status);
      assert.deepEqual(problems, []);
    } finally {
      await page.close();
      server.stop();
    }
  });
});
