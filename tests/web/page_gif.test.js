// The page's GIF download: made in a worker while the show plays, named
// after the art, and byte for byte the native program's --record of the
// same settings, in 4:3 and with square pixels.
'use strict';

const assert = require('node:assert/strict');
const childProcess = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {after, before, describe, it} = require('node:test');
const web = require('./web_support');

// ImageMagick reads the native file: its images and the picture's size.
const kImageMagick = '/usr/bin/convert';
function describeGif(file) {
  const delays = childProcess.execFileSync(kImageMagick, [file, '-format', '%T,', 'info:'],
                                           {encoding: 'utf8'});
  const size = childProcess.execFileSync(kImageMagick, [file + '[0]', '-format', '%Wx%H', 'info:'],
                                         {encoding: 'utf8'});
  return {images: delays.split(',').length - 1, size};
}

const kAnsilove = '/usr/share/doc/ansilove/examples';
const kAdf = path.join(__dirname, 'data', 'US-NCPL1.ADF');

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

  // How the art reaches the page, the pixels the page is set to (square:
  // the box ticked; null: as the art asks), and the native run that makes
  // the same GIF; the file is named after the art. The ADF's prompt and
  // credit line are resampled to 8-dot width, mixing dots into many colours.
  const cases = [
    {name: 'the built-in show, square pixels', art: null, keyAt: 2, square: true,
     nativeArgs: ['--square-pixels'], file: 'ansiloader.gif', size: '720x400'},
    {name: 'the built-in show in 4:3', art: null, keyAt: 2, square: null, nativeArgs: [],
     file: 'ansiloader.gif', size: '720x540'},
    // It asks for 8-dot cells and square pixels.
    {name: 'art given to the file input', art: path.join(kAnsilove, 'burps', 'bs-ansilove.ans'),
     by: 'input', keyAt: 2, square: null, nativeArgs: [], file: 'bs-ansilove.gif', size: '640x400'},
    // Its view scrolls before the key: the scroll sampled every 6/100 s.
    {name: 'a scrolling piece', art: path.join(kAnsilove, 'nail', 'n-silove.ans'), by: 'input',
     keyAt: 5, square: null, nativeArgs: [], file: 'n-silove.gif', size: '720x400'},
    {name: 'a dropped US-NCPL1.ADF, in 4:3', art: kAdf, by: 'drop', keyAt: 2, square: null,
     nativeArgs: [], file: 'US-NCPL1.gif', size: '640x480'},
  ];
  for (const c of cases) {
    it('is the native recording of ' + c.name + ', made while the page plays', async () => {
      const {page, problems} = await web.openPage(browser, '?key-at=' + c.keyAt);
      try {
        const session = await page.createCDPSession();
        const into = fs.mkdtempSync(path.join(dir, 'download-'));
        await session.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: into});
        await web.waitForState(page, ['playing']);
        if (c.by === 'input') {
          assert.equal((await web.setArtFile(page, c.art)).art, 'shown');
        } else if (c.by === 'drop') {
          await web.dropFile(page, path.basename(c.art), fs.readFileSync(c.art));
          assert.equal(await page.evaluate(() => window.ansiloaderPage.artState), 'shown');
        }
        if (c.square !== null &&
            await page.evaluate(() => document.getElementById('square').checked) !== c.square)
          await page.click('#square');
        await page.click('#gif');
        await page.waitForFunction(
            () => /GIF ready/.test(document.getElementById('status').textContent),
            {timeout: 120000, polling: 100});
        const downloaded = path.join(into, c.file);
        // The file appears once the browser has finished writing it.
        while (!fs.existsSync(downloaded)) await new Promise((resolve) => setTimeout(resolve, 50));

        const native = path.join(into, 'native.gif');
        const run = web.runNative(['--key-at=' + c.keyAt, ...c.nativeArgs, '--record=' + native,
                                   ...(c.art ? [c.art] : [])]);
        assert.equal(run.status, 0, run.stderr);
        const expected = describeGif(native);
        assert.ok(expected.images > 100, expected.images + ' images');
        assert.equal(expected.size, c.size);
        // The same encoder in the module: the same bytes.
        const made = fs.readFileSync(downloaded);
        assert.ok(made.equals(fs.readFileSync(native)),
                  'the page\'s GIF (' + made.length + ' bytes) differs from the native one');
        assert.deepEqual(problems, []);
      } finally {
        await page.close();
      }
    });
  }
});
