// The page's GIF download: made in a worker while the show plays, and the
// same images with the same delays as the native program's --record.
'use strict';

const assert = require('node:assert/strict');
const childProcess = require('node:child_process');
const crypto = require('node:crypto');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {after, before, describe, it} = require('node:test');
const web = require('./web_support');

// ImageMagick decodes both files: every image composed onto the ones before
// (-coalesce) as raw RGBA, and each image's delay.
const kImageMagick = '/usr/bin/convert';
function decodeGif(file) {
  const pixels = childProcess.execFileSync(kImageMagick, [file, '-coalesce', 'rgba:-'],
                                           {maxBuffer: 1 << 30});
  const delays = childProcess.execFileSync(kImageMagick, [file, '-format', '%T,', 'info:'],
                                           {encoding: 'utf8'});
  return {sha256: crypto.createHash('sha256').update(pixels).digest('hex'),
          images: delays.split(',').length - 1, delays};
}

describe('the GIF download', () => {
  let browser, dir;
  before(async () => {
    browser = await web.launchBrowser();
    dir = fs.mkdtempSync(path.join(os.tmpdir(), 'web-gif-'));
  });
  after(async () => {
    if (browser) await browser.close();
    fs.rmSync(dir, {recursive: true, force: true});
  });

  // The built-in show, art given to the file input (640 x 400: it asks for
  // 8-dot cells), and a piece taller than the screen whose view scrolls
  // before the key (the scroll sampled every 6/100 s).
  const cases = [
    {name: 'the built-in show', art: null, keyAt: 2},
    {name: 'art of the visitor\'s', art: '/usr/share/doc/ansilove/examples/burps/bs-ansilove.ans',
     keyAt: 2},
    {name: 'a scrolling piece', art: '/usr/share/doc/ansilove/examples/nail/n-silove.ans',
     keyAt: 5},
  ];
  for (const c of cases) {
    it('is the native recording of ' + c.name + ', made while the page plays', async () => {
      const {page, problems} = await web.openPage(browser, '?key-at=' + c.keyAt);
      try {
        const session = await page.createCDPSession();
        const into = fs.mkdtempSync(path.join(dir, 'download-'));
        await session.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: into});
        await web.waitForState(page, ['playing']);
        if (c.art) {
          const input = await page.$('#art-file');
          await input.uploadFile(c.art);
          await page.waitForFunction(() => window.ansiloaderPage.artState === 'shown',
                                     {polling: 20});
        }
        await page.click('#gif');
        await page.waitForFunction(
            () => /GIF ready/.test(document.getElementById('status').textContent),
            {timeout: 120000, polling: 100});
        const downloaded = path.join(into, 'ansiloader.gif');
        // The file appears once the browser has finished writing it.
        while (!fs.existsSync(downloaded)) await new Promise((resolve) => setTimeout(resolve, 50));

        const native = path.join(into, 'native.gif');
        const run = web.runNative(['--key-at=' + c.keyAt, '--square-pixels', '--record=' + native,
                                   ...(c.art ? [c.art] : [])]);
        assert.equal(run.status, 0, run.stderr);
        const expected = decodeGif(native);
        assert.ok(expected.images > 100, expected.images + ' images');
        assert.deepEqual(decodeGif(downloaded), expected);
        assert.deepEqual(problems, []);
      } finally {
        await page.close();
      }
    });
  }
});
