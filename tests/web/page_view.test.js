// The view of art larger than the screen on the page: the navigation keys,
// the mouse wheel on the picture and a finger dragged across it move the
// view as the same BIOS keys move it in the native program, without the
// page itself scrolling; a tap is the key press. Where the show has no view
// the wheel is the page's, and the arrow keys are the key press.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {after, before, describe, it} = require('node:test');
const web = require('./web_support');

// 160 x 60 cells of BinaryText (with the SAUCE record that gives its width),
// grey on black; row r spells "RRR.BBB " in each block of eight columns:
// its number and the block's, so every place of the view looks different.
function viewArt(columns, rows) {
  const cells = Buffer.alloc(columns * rows * 2);
  for (let row = 0; row < rows; ++row) {
    for (let column = 0; column < columns; ++column) {
      const text = String(row + 1).padStart(3, '0') + '.' +
                   String((column >> 3) + 1).padStart(3, '0') + ' ';
      cells[(row * columns + column) * 2] = text.charCodeAt(column % 8);
      cells[(row * columns + column) * 2 + 1] = 0x07;
    }
  }
  const record = Buffer.alloc(128);
  record.write('SAUCE00', 0, 'latin1');
  record.fill(' ', 7, 82);
  record.write('20261226', 82, 'latin1');
  record.writeUInt32LE(cells.length, 90);
  record[94] = 5;             // BinaryText
  record[95] = columns / 2;   // its width
  return Buffer.concat([cells, Buffer.from([0x1A]), record]);
}

// Polls the canvas until it shows `expected`; fails with the last difference.
async function waitForFrame(page, expected, what, timeoutMs = 10000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const frame = await web.frameRgba(page);
    try {
      web.assertSameImage(frame, expected, what);
      return;
    } catch (e) {
      if (Date.now() > end) throw e;
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

describe('the view of large art on the page', () => {
  let browser, dir, artFile;
  before(async () => {
    browser = await web.launchBrowser();
    dir = fs.mkdtempSync(path.join(os.tmpdir(), 'web-view-'));
    artFile = path.join(dir, 'view.bin');
    fs.writeFileSync(artFile, viewArt(160, 60));
  });
  after(async () => {
    if (browser) await browser.close();
    fs.rmSync(dir, {recursive: true, force: true});
  });

  // The native program's view with art row `rows` and column `columns` at
  // its top left (what --rows and --columns start it at), standing still.
  const nativeView = (rows, columns) => web.nativeScreenshot(
      10, ['--key-at=100', '--scroll-speed=0', '--rows=' + rows, '--columns=' + columns, artFile]);

  it('moves it with the keys, the wheel and a finger as their BIOS keys move it', async () => {
    // Shorter than the page, so that the page could scroll; touch events.
    const {page, problems} = await web.openPage(browser, '', undefined,
                                                {width: 1000, height: 600, hasTouch: true});
    try {
      await web.waitForState(page, ['playing']);
      assert.equal((await web.setArtFile(page, artFile)).art, 'shown');
      await web.waitForState(page, ['playing']);
      await waitForFrame(page, nativeView(1, 1), 'the view at its start', 20000);
      const box = await page.evaluate(() => {
        const rect = document.getElementById('screen').getBoundingClientRect();
        return {left: rect.left, top: rect.top, width: rect.width, height: rect.height};
      });
      const row = box.height / 25, sideways = box.width / 80 * 8;  // one key's worth
      const scrolled = await page.evaluate(() => window.scrollY);
      const x = box.left + box.width / 2, y = box.top + Math.min(box.height / 2, 250);
      await page.mouse.move(x, y);
      const key = (name) => () => page.keyboard.press(name);
      const wheel = (deltaX, deltaY) => () => page.mouse.wheel({deltaX, deltaY});
      const drag = (dx, dy) => async () => {
        await page.touchscreen.touchStart(x, y);
        await page.touchscreen.touchMove(x + dx, y + dy);
        await page.touchscreen.touchEnd();
      };
      // Where each step leaves the view: art row and column at its top left.
      // Home first stops the automatic scroll (the view stands at its start
      // for two seconds before it moves on its own).
      const steps = [
        {name: 'Home', act: key('Home'), rows: 1, columns: 1},
        {name: 'Down', act: key('ArrowDown'), rows: 2, columns: 1},
        {name: 'Page Down', act: key('PageDown'), rows: 26, columns: 1},
        {name: 'End', act: key('End'), rows: 37, columns: 1},
        {name: 'Up', act: key('ArrowUp'), rows: 36, columns: 1},
        {name: 'Page Up', act: key('PageUp'), rows: 12, columns: 1},
        {name: 'Home again', act: key('Home'), rows: 1, columns: 1},
        {name: 'the wheel down 3.5 rows', act: wheel(0, 3.5 * row), rows: 4, columns: 1},
        {name: 'the wheel up 2.5 rows', act: wheel(0, -2.5 * row), rows: 2, columns: 1},
        {name: 'the wheel right', act: wheel(1.2 * sideways, 0), rows: 2, columns: 9},
        {name: 'Right', act: key('ArrowRight'), rows: 2, columns: 17},
        {name: 'Shift and the wheel down: right', rows: 2, columns: 25, act: async () => {
          await page.keyboard.down('Shift');  // no key press on its own
          await page.mouse.wheel({deltaY: 1.2 * sideways});
          await page.keyboard.up('Shift');
        }},
        {name: 'Left', act: key('ArrowLeft'), rows: 2, columns: 17},
        {name: 'a finger up 2.5 rows', act: drag(0, -2.5 * row), rows: 4, columns: 17},
        {name: 'a finger down 1.5 rows', act: drag(0, 1.5 * row), rows: 3, columns: 17},
        {name: 'a finger to the left', act: drag(-1.3 * sideways, 0), rows: 3, columns: 25},
      ];
      for (const step of steps) {
        const expected = nativeView(step.rows, step.columns);
        await step.act();
        await waitForFrame(page, expected, step.name);
      }
      // No key press, and the page did not scroll; a finger on the picture is
      // the view's, not the browser's (the headless browser does not scroll
      // the page for these touches either way, so the style says it).
      const seen = await page.evaluate(() => ({
        keyMs: window.ansiloaderPage.keyMs, scrolled: window.scrollY,
        touch: getComputedStyle(document.getElementById('monitor')).touchAction,
      }));
      assert.deepEqual(seen, {keyMs: null, scrolled, touch: 'none'});

      // A tap is the key press: the show goes on to its end.
      await page.touchscreen.tap(x, y);
      await page.waitForFunction(() => window.ansiloaderPage.keyMs !== null, {polling: 20});
      const keyMs = await page.evaluate(() => window.ansiloaderPage.keyMs);
      assert.equal(await web.waitForState(page, ['ended', 'error'], 30000), 'ended');
      web.assertSameImage(await web.frameRgba(page),
                          web.nativeScreenshot(1000, ['--key-at=' + keyMs / 1000, artFile]),
                          'the end of the show');
      assert.deepEqual(problems, []);
    } finally {
      await page.close();
    }
  });

  it('leaves the wheel to the page where there is no view; an arrow key is the key press',
     async () => {
    const {page, problems} = await web.openPage(browser, '', undefined,
                                                {width: 1000, height: 600});
    try {
      await web.waitForState(page, ['playing']);
      const reached = (ms) => page.waitForFunction(
          (at) => window.ansiloaderPage.moduleVirtualMs() > at, {polling: 20}, ms);
      await reached(2500);  // the key wait
      const waiting = await web.frameRgba(page);
      const box = await page.evaluate(() => {
        const rect = document.getElementById('screen').getBoundingClientRect();
        return {x: rect.left + rect.width / 2, y: rect.top + 200};
      });
      await page.mouse.move(box.x, box.y);
      await page.mouse.wheel({deltaY: 200});
      await page.waitForFunction(() => window.scrollY > 0, {polling: 20});
      assert.equal(await page.evaluate(
          () => getComputedStyle(document.getElementById('monitor')).touchAction), 'auto');
      // Modifier keys alone are no key either.
      await page.keyboard.down('Shift');
      await page.keyboard.up('Shift');
      const now = await page.evaluate(() => window.ansiloaderPage.moduleVirtualMs());
      await reached(now + 300);
      assert.equal(await page.evaluate(() => window.ansiloaderPage.keyMs), null);
      web.assertSameImage(await web.frameRgba(page), waiting, 'still waiting');

      await page.keyboard.press('ArrowDown');
      await page.waitForFunction(() => window.ansiloaderPage.keyMs !== null, {polling: 20});
      assert.deepEqual(problems, []);
    } finally {
      await page.close();
    }
  });
});
