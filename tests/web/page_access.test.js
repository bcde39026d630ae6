// The page without a mouse and for assistive technology: the Tab key
// reaches the show and every control in reading order, Space on the show
// and Enter on "Press a key" are the key press, Enter on an example plays
// it; with reduced motion asked for the show waits to be played and its
// view does not scroll by itself; a screen reader finds the page's text,
// the show and the controls by name.
'use strict';

const assert = require('node:assert/strict');
const {describe, it} = require('node:test');
const web = require('./web_support');

// What has the focus: an id, or the text of a button.
function focused(page) {
  return page.evaluate(() => {
    const element = document.activeElement;
    return element.id || element.dataset.art || element.textContent.trim();
  });
}

// Presses Tab until `wanted` has the focus (at most `most` times); returns
// the stops passed on the way.
async function tabTo(page, wanted, most = 40) {
  const stops = [];
  for (let i = 0; i < most; ++i) {
    await page.keyboard.press('Tab');
    stops.push(await focused(page));
    if (stops[stops.length - 1] === wanted) return stops;
  }
  assert.fail('Tab never reached ' + wanted + ': ' + stops.join(', '));
}

describe('the page by keyboard and for assistive technology', () => {
  const shared = web.useBrowserAndPage();

  it('is used with the keyboard alone', async () => {
    const {page, problems} =
        await web.openPage(shared.browser, '', shared.server.url, {width: 1280, height: 800});
    try {
      await web.waitForState(page, ['playing']);
      // The show first, then its controls, the visitor's art, the examples.
      const stops = await tabTo(page, 'examples/bs-ansilove.ans');
      const order = ['monitor', 'key', 'fullscreen', 'square', 'scroll-speed', 'gif', 'share',
                     'choose', 'art-url', 'examples/bs-ansilove.ans'];
      assert.deepEqual(stops.filter((stop) => order.includes(stop)), order, stops.join(', '));
      // Enter on an example plays it, and the keys go to the show.
      await page.keyboard.press('Enter');
      await page.waitForFunction(() => window.ansiloaderPage.artState === 'shown', {polling: 20});
      assert.equal(await web.waitForState(page, ['playing']), 'playing');
      assert.equal(await focused(page), 'monitor');
      const waiting = (ms) => page.waitForFunction(
          (at) => window.ansiloaderPage.moduleVirtualMs() > at, {polling: 20}, ms);
      await waiting(2500);
      // Space on the show is the key press.
      await page.keyboard.press('Space');
      await page.waitForFunction(() => window.ansiloaderPage.keyMs !== null, {polling: 20});
      assert.equal(await web.waitForState(page, ['ended']), 'ended');
      // "Play again", then "Press a key" by Enter.
      await page.focus('#again');
      await page.keyboard.press('Enter');
      assert.equal(await web.waitForState(page, ['playing']), 'playing');
      await page.keyboard.press('Tab');
      assert.equal(await focused(page), 'key');
      await waiting(2500);
      await page.keyboard.press('Enter');
      await page.waitForFunction(() => window.ansiloaderPage.keyMs !== null, {polling: 20});
      assert.deepEqual(problems, []);
    } finally {
      await page.close();
    }
  });

  it('waits to be played when reduced motion is asked for', async () => {
    const page = await shared.browser.newPage();
    try {
      await page.emulateMediaFeatures([{name: 'prefers-reduced-motion', value: 'reduce'}]);
      await page.goto(shared.server.url + 'index.html?art=examples/n-silove.ans');
      assert.equal(await web.waitForState(page, ['poster', 'error']), 'poster');
      const shown = await page.evaluate(() => ({
        again: document.getElementById('again').hidden ? null
                                                       : document.getElementById('again').textContent,
        speed: document.getElementById('scroll-speed').value,
      }));
      assert.deepEqual(shown, {again: 'Play the show', speed: '0'});
      // The picture of its key wait, the view standing at its start.
      web.assertSameImage(await web.frameRgba(page), web.nativeScreenshot(4, [
        '--key-at=4.5', '--scroll-speed=0', web.pageDir + '/examples/n-silove.ans']), 'the poster');
      await page.click('#again');
      assert.equal(await web.waitForState(page, ['playing']), 'playing');
    } finally {
      await page.close();
    }
  });

  it('names the page, the show and its controls for a screen reader', async () => {
    const {page, problems} = await web.openPage(shared.browser, '?key-at=100', shared.server.url);
    try {
      await web.waitForState(page, ['playing']);
      const tree = await page.accessibility.snapshot();
      const nodes = [];
      const walk = (node) => {
        nodes.push(node.role + ': ' + (node.name || ''));
        for (const child of node.children || []) walk(child);
      };
      walk(tree);
      for (const wanted of [/^heading: ansiloader$/, /^application: The show\. Any key/,
                            /^button: Press a key$/, /^button: Download GIF$/,
                            /^button: choose a file…$/, /^checkbox: Square pixels$/,
                            /^spinbutton: Scroll speed/, /^button: outlaw research$/,
                            /^link: MIT$/, /^StaticText: .*nothing leaves it\./]) {
        assert.ok(nodes.some((node) => wanted.test(node)), wanted + ' in ' + nodes.join(' | '));
      }
      assert.deepEqual(problems, []);
    } finally {
      await page.close();
    }
  });
});
