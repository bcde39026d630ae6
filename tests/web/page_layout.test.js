// The page at a desktop's size and a phone's, upright and on its side: its
// heading and drop zone are there, the whole picture fits the screen, and
// the canvas is the native screenshot scaled as the native window scales
// it (at whole multiples pixel for pixel, in between blended only at the
// seams), drawn anew when the window or the device pixel ratio changes.
'use strict';

const assert = require('node:assert/strict');
const {after, before, describe, it} = require('node:test');
const web = require('./web_support');

const kDesktop = {width: 1280, height: 800, deviceScaleFactor: 1};
const kPortrait = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
const kLandscape = {width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
                    isLandscape: true};

// The picture's place and sizes once it has been scrolled into view.
async function pictureBox(page) {
  return page.evaluate(() => {
    // Scrolled by whole pixels, as a person scrolls.
    const screen = document.getElementById('screen');
    const shown = screen.getBoundingClientRect();
    if (shown.top < 0 || shown.bottom > window.innerHeight)
      window.scrollTo(0, Math.floor(window.scrollY + shown.top));
    const box = screen.getBoundingClientRect();
    return {left: box.left, top: box.top, right: box.right, bottom: box.bottom,
            cssWidth: box.width, cssHeight: box.height, canvasWidth: screen.width,
            canvasHeight: screen.height, ratio: window.devicePixelRatio,
            width: Math.round(box.width * window.devicePixelRatio),
            height: Math.round(box.height * window.devicePixelRatio),
            viewWidth: window.innerWidth, viewHeight: window.innerHeight,
            scrollX: window.scrollX, scrollY: window.scrollY};
  });
}

// The picture fits the viewport whole, at a whole number of device pixels.
function assertWhole(box, what) {
  // (Within half a pixel: the page's text above it has fractional heights.)
  assert.ok(box.left >= -0.5 && box.top >= -0.5 && box.right <= box.viewWidth + 0.5 &&
            box.bottom <= box.viewHeight + 0.5, what + ': the picture is cut: ' + JSON.stringify(box));
  assert.ok(Math.abs(box.cssWidth * box.ratio - box.width) < 0.01 &&
            Math.abs(box.cssHeight * box.ratio - box.height) < 0.01,
            what + ': not whole device pixels: ' + JSON.stringify(box));
}

// The canvas holds the native frame repeated by the largest whole factors
// that fit the picture; what the browser shows of it is that scaled
// linearly the rest of the way. Returns the counts of what is shown.
async function assertPicture(page, box, native, what) {
  const canvas = await web.canvasRgba(page, '#screen');
  assert.deepEqual([canvas.width, canvas.height],
                   [native.width * Math.max(1, Math.floor(box.width / native.width)),
                    native.height * Math.max(1, Math.floor(box.height / native.height))],
                   what + ': the canvas');
  assert.equal(web.assertWindowScaled(canvas, native, what + ', the canvas').seams, 0);
  // The clip is in the page's coordinates and CSS pixels; the picture comes
  // in device pixels.
  const shot = web.readPng(await page.screenshot({
    clip: {x: box.left + box.scrollX, y: box.top + box.scrollY, width: box.cssWidth,
           height: box.cssHeight}}));
  assert.deepEqual([shot.width, shot.height], [box.width, box.height], what + ': the picture');
  return web.assertWindowScaled(shot, native, what + ', on the screen');
}

describe('the page at desktop and phone sizes', () => {
  let browser, native;
  before(async () => {
    browser = await web.launchBrowser();
    native = web.nativeScreenshot(2.5, ['--key-at=3']);  // the picture waiting for its key
  });
  after(async () => { if (browser) await browser.close(); });

  const sizes = [
    {name: 'a desktop, 1280 x 800', viewport: kDesktop},
    {name: 'a phone upright, 390 x 844', viewport: kPortrait},
    {name: 'a phone on its side, 844 x 390', viewport: kLandscape},
  ];
  for (const size of sizes) {
    it('shows the heading, the drop zone and the whole picture crisp on ' + size.name, async () => {
      const {page, problems} = await web.openPage(browser, '?still=2.5&key-at=3', undefined,
                                                  size.viewport);
      try {
        assert.equal(await web.waitForState(page, ['still', 'error']), 'still');
        const text = await page.evaluate(() => ({
          heading: document.querySelector('h1').textContent,
          drop: document.getElementById('drop-zone').textContent,
          choose: document.getElementById('choose').textContent,
        }));
        assert.equal(text.heading, 'ansiloader');
        assert.match(text.drop, /Drop a file/);
        assert.match(text.choose, /choose a file/);
        const box = await pictureBox(page);
        assertWhole(box, size.name);
        assert.ok(Math.abs(box.width / box.height - 4 / 3) < 0.01, 'aspect ' + box.width + 'x' +
                  box.height);
        // Not a whole multiple of 720 x 400 here: the seams blend, the rest
        // is plain.
        const counts = await assertPicture(page, box, native, size.name);
        assert.ok(counts.blends > 0 && counts.seams < counts.pixels, JSON.stringify(counts));
        assert.deepEqual(problems, []);
      } finally {
        await page.close();
      }
    });
  }

  it('shows whole multiples pixel for pixel, and follows the window and the pixel ratio',
     async () => {
    const {page, problems} = await web.openPage(browser, '?still=2.5&key-at=3', undefined,
                                                {width: 1600, height: 900, deviceScaleFactor: 1});
    try {
      await web.waitForState(page, ['still']);
      // Square pixels: twice the frame fits.
      await page.click('#square');
      await page.waitForFunction(() => document.getElementById('screen').height === 800,
                                 {polling: 20});
      let box = await pictureBox(page);
      assertWhole(box, 'square pixels');
      assert.deepEqual([box.width, box.height], [1440, 800]);
      assert.equal((await assertPicture(page, box, native, 'twice the frame')).seams, 0);
      // A smaller window: the largest size that fits, blended at the seams.
      await page.setViewport(kDesktop);
      await page.waitForFunction(() => document.getElementById('screen').height !== 800,
                                 {polling: 20});
      box = await pictureBox(page);
      assertWhole(box, 'a smaller window');
      assert.ok((await assertPicture(page, box, native, 'a smaller window')).blends > 0);
      // Twice the pixel ratio (zoom, another screen): the picture follows in
      // device pixels, three times the frame. (The headless browser tells a
      // page of a new ratio alone nothing, neither by resize nor by media
      // query; with the window a pixel wider it tells of the resize.)
      await page.setViewport({...kDesktop, width: kDesktop.width + 1, deviceScaleFactor: 2});
      await page.waitForFunction(() => document.getElementById('screen').width === 2160,
                                 {polling: 20});
      box = await pictureBox(page);
      assertWhole(box, 'pixel ratio 2');
      assert.equal((await assertPicture(page, box, native, 'three times the frame')).seams, 0);
      assert.deepEqual(problems, []);
    } finally {
      await page.close();
    }
  });
});
