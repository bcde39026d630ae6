// The page's DOS program download: the same file as --make-exe writes for
// the same show, made in the page.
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

  it('is the file --make-exe writes for the built-in show', async () => {
    const {page, problems} = await web.openPage(browser, '?key-at=1000');
    try {
      const session = await page.createCDPSession();
      await session.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: dir});
      await web.waitForState(page, ['playing']);
      assert.equal(await page.evaluate(() => document.getElementById('dos').hidden), false,
                   'the page offers the DOS program');
      await page.click('#dos');
      await page.waitForFunction(() => /LOADER\.EXE ready/.test(
                                     document.getElementById('status').textContent),
                                 {polling: 50});
      const downloaded = path.join(dir, 'LOADER.EXE');
      while (!fs.existsSync(downloaded)) await new Promise((resolve) => setTimeout(resolve, 50));

      const native = path.join(dir, 'native.exe');
      const run = web.runNative(['--make-exe=' + native]);
      assert.equal(run.status, 0, run.stderr);
      assert.ok(fs.readFileSync(downloaded).equals(fs.readFileSync(native)),
                'the same bytes as --make-exe');
      assert.equal(await page.evaluate(() => window.ansiloaderPage.state), 'playing');
      assert.deepEqual(problems, []);
    } finally {
      await page.close();
    }
  });
});
