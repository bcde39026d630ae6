// Text from outside in the page's notes and errors: a SAUCE font name and a
// file name that are terminal sequences reach the status line as the native
// program writes them on standard error (the font name as its code page 437
// glyphs, the file name's controls as \x1b), never as the raw bytes.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {after, before, describe, it} = require('node:test');
const web = require('./web_support');

// "hello" and a SAUCE record (ANSi, no flags) naming `font` in TInfoS.
function artWithFont(font) {
  const padded = (text, size, fill) => Buffer.concat([Buffer.from(text, 'latin1'),
                                                      Buffer.alloc(size - text.length, fill)]);
  const numbers = Buffer.alloc(16);  // file size, types, TInfo1-4, comments, flags
  numbers[4] = 1;  // data type: Character
  numbers[5] = 1;  // file type: ANSi
  return Buffer.concat([Buffer.from('hello\x1aSAUCE00', 'latin1'), padded('Tea', 35, ' '),
                        padded('Ana', 20, ' '), padded('', 20, ' '), Buffer.from('19961231'),
                        numbers, padded(font, 22, 0)]);
}

// C0 but the line end, DEL, C1.
const kControl = /[\x00-\x09\x0b-\x1f\x7f-\x9f]/;

describe('text from outside on the page', () => {
  let browser, dir;
  before(async () => {
    browser = await web.launchBrowser();
    dir = fs.mkdtempSync(path.join(os.tmpdir(), 'web-text-'));
  });
  after(async () => {
    if (browser) await browser.close();
    fs.rmSync(dir, {recursive: true, force: true});
  });

  const cases = [
    {what: 'a font name', name: 'font.ans', bytes: artWithFont('\x1b]0;X\x07'), art: 'shown',
     line: 'font.ans: the SAUCE font "\u2190]0;X\u2022" is not available'},
    {what: 'a file name', name: 'n\x1b]0;X\x07.xb', bytes: Buffer.from('no XBin at all'),
     art: 'refused', line: 'n\\x1b]0;X\\x07.xb: '},
  ];
  for (const c of cases) {
    it('shows ' + c.what + ' with its controls made harmless, as the native program', async () => {
      const file = path.join(dir, c.name);
      fs.writeFileSync(file, c.bytes);
      const native = web.runNative(['--display=none', file]);
      const nativeFirst = native.stderr.split('\n')[0].replace(/^ansiloader: /, '')
                              .replace(dir + '/', '');
      assert.ok(nativeFirst.startsWith(c.line), nativeFirst);

      const {page, problems} = await web.openPage(browser, '?key-at=1000');
      try {
        await web.waitForState(page, ['playing']);
        const result = await web.setArtFile(page, file);
        assert.equal(result.art, c.art, result.status);
        assert.equal(result.status.split('\n')[0], nativeFirst);
        assert.doesNotMatch(result.status, kControl);
        assert.deepEqual(problems, []);
      } finally {
        await page.close();
      }
    });
  }
});
