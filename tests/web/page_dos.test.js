// The page's DOS program download: the same file as --make-exe writes for
// the same show, made in the page, for the built-in show and for art.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {after, before, describe, it} = require('node:test');
const web = require('./web_support');

describe('the DOS program download', () => {
  let browser, dir;
  before(async () => {
    browser = await web.launchBrowser();
    dir = fs.mkdtempSync(path.join(os.tmpdir(), 'web-dos-'));
  });
  after(async () => {
    if (browser) await browser.close();
    fs.rmSync(dir, {recursive: true, force: true});
  });

  // The built-in show, and art given to the file input.
  const cases = [
    {name: 'the built-in show', art: null, file: 'LOADER.EXE'},
    {name: 'art of the visitor\'s', art: '/usr/share/doc/ansilove/examples/burps/bs-ansilove.ans',
     file: 'BSANSILO.EXE'},
  ];
  for (const c of cases) {
    it('is the file --make-exe writes for ' + c.name, async () => {
      const {page, problems} = await web.openPage(browser, '?key-at=1000');
      try {
        const session = await page.createCDPSession();
        await session.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: dir});
        await web.waitForState(page, ['playing']);
        assert.equal(await page.evaluate(() => document.getElementById('dos').hidden), false,
                     'the page offers the DOS program');
        if (c.art) {
          const input = await page.$('#art-file');
          await input.uploadFile(c.art);
          await page.waitForFunction(() => window.ansiloaderPage.artState === 'shown',
                                     {polling: 20});
        }
        await page.click('#dos');
        await page.waitForFunction((name) => document.getElementById('status').textContent
                                                 .startsWith(name + ' ready'),
                                   {polling: 50}, c.file);
        const downloaded = path.join(dir, c.file);
        while (!fs.existsSync(downloaded)) await new Promise((resolve) => setTimeout(resolve, 50));

        const native = path.join(dir, 'native.exe');
        const run = web.runNative(['--make-exe=' + native, ...(c.art ? [c.art] : [])]);
        assert.equal(run.status, 0, run.stderr);
        assert.ok(fs.readFileSync(downloaded).equals(fs.readFileSync(native)),
                  'the same bytes as --make-exe');
        assert.equal(await page.evaluate(() => window.ansiloaderPage.state), 'playing');
        assert.deepEqual(problems, []);
      } finally {
        await page.close();
      }
    });
  }
});
