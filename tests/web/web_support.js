// What the web page's tests share: Debian's Chromium driven by puppeteer-core,
// the native program's screenshots as the reference, and a small PNG reader
// (so the reference is decoded by neither the browser nor the code under test).
'use strict';

const assert = require('node:assert/strict');
const childProcess = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const puppeteer = require('puppeteer-core');

const kChromium = '/usr/bin/chromium';
const pageDir = requiredEnvironment('ANSILOADER_WEB_PAGE');
const nativeProgram = requiredEnvironment('ANSILOADER_BINARY');

function requiredEnvironment(name) {
  const value = process.env[name];
  if (!value) throw new Error(name + ' is not set (ctest sets it)');
  return value;
}

async function launchBrowser() {
  if (!fs.existsSync(kChromium)) throw new Error(kChromium + ' is missing (scripts/setup.sh test)');
  return puppeteer.launch({
    executablePath: kChromium,
    headless: true,
    // Root in a container: no sandbox. No first-run work, no network of its own.
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-extensions',
           '--disable-background-networking', '--disable-component-update',
           '--disable-sync', '--metrics-recording-only', '--mute-audio'],
  });
}

// Serves the page (or another folder) as ./run.sh --web does (with CORS
// headers when `cors`); resolves to {url, stop()} once the server has
// printed its URL.
function servePage(dir = pageDir, cors = false) {
  const server = childProcess.spawn(
      'node', [path.join(__dirname, '..', '..', 'scripts', 'serve_web.js'),
               ...(cors ? ['--cors'] : []), dir],
      {stdio: ['ignore', 'pipe', 'inherit']});
  return new Promise((resolve, reject) => {
    let output = '';
    server.stdout.on('data', (chunk) => {
      output += chunk;
      const found = /http:\/\/127\.0\.0\.1:\d+\//.exec(output);
      if (found) resolve({url: found[0], stop: () => server.kill('SIGTERM')});
    });
    server.on('exit', (code) => reject(new Error('serve_web.js ended (' + code + '): ' + output)));
  });
}

// Opens the page (at `base`, the page's directory as a URL) with the URL
// parameters `query`, in a viewport of 1000 x 800 unless `viewport` (as
// puppeteer takes it) says otherwise; collects console errors, page errors
// and every request that is not one of the page's own files.
async function openPage(browser, query = '', base = 'file://' + pageDir + '/',
                        viewport = {width: 1000, height: 800}) {
  const page = await browser.newPage();
  const problems = [];
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push('console: ' + message.text());
  });
  page.on('pageerror', (error) => problems.push('page error: ' + error.message));
  page.on('request', (request) => {
    const url = request.url();
    const own = url.startsWith(base) || url.startsWith('data:') || url.startsWith('blob:');
    if (!own) problems.push('request beyond the page: ' + url);
  });
  await page.setViewport(viewport);
  await page.goto(base + 'index.html' + query);
  return {page, problems};
}

// Gives the page an art file through its file input (as "Your art…" does);
// resolves to {art, status} once the page has shown or refused it.
async function setArtFile(page, file) {
  await page.evaluate(() => { window.ansiloaderPage.artState = 'waiting'; });
  const input = await page.$('#art-file');
  await input.uploadFile(file);
  await page.waitForFunction(() => ['shown', 'refused'].includes(window.ansiloaderPage.artState),
                             {polling: 20});
  return page.evaluate(() => ({art: window.ansiloaderPage.artState,
                               status: document.getElementById('status').textContent}));
}

// Waits until the page's state is one of `states` (an array).
async function waitForState(page, states, timeout = 30000) {
  await page.waitForFunction((wanted) => wanted.includes(window.ansiloaderPage.state),
                             {timeout, polling: 50}, states);
  return page.evaluate(() => window.ansiloaderPage.state);
}

// A canvas's pixels as RGBA: the element `selector` finds (in the shadow
// root of the element `host` finds, when given).
async function canvasRgba(page, selector, host = null) {
  const data = await page.evaluate((selector, host) => {
    const root = host ? document.querySelector(host).shadowRoot : document;
    const canvas = root.querySelector(selector);
    const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    const bytes = new Uint8Array(pixels.data.buffer);
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000)
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return {width: canvas.width, height: canvas.height, base64: btoa(text)};
  }, selector, host);
  return {width: data.width, height: data.height, rgba: Buffer.from(data.base64, 'base64')};
}

// The last frame drawn, as the module made it (720x400, or 640x400 for
// 8-dot cells): the page's frame canvas, which it scales onto the one shown.
function frameRgba(page) { return canvasRgba(page, '#frame'); }

// Drops a file of `bytes` named `name` on the page, as a visitor's drag does.
async function dropFile(page, name, bytes) {
  await page.evaluate((name, base64) => {
    window.ansiloaderPage.artState = 'waiting';
    const data = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const transfer = new DataTransfer();
    transfer.items.add(new File([data], name));
    const target = document.getElementById('screen');
    for (const type of ['dragenter', 'dragover', 'drop'])
      target.dispatchEvent(new DragEvent(type, {bubbles: true, cancelable: true,
                                                dataTransfer: transfer}));
  }, name, Buffer.from(bytes).toString('base64'));
  await page.waitForFunction(() => ['shown', 'refused'].includes(window.ansiloaderPage.artState),
                             {polling: 20});
}

// Checks `shown` (RGBA of any size: what the browser shows) against
// `frame` scaled as the native window scales it: each frame pixel repeated
// the largest whole number of times across and down that fits, then
// linearly (pixel centres, edges held) the rest of the way. A pixel whose
// two neighbours on the repeated picture come from one frame pixel has that
// pixel's colour; a pixel at a seam between two frame pixels is their
// linear mix, its share of each as exact or rounded to the sixteenths the
// browser's filter may round it to. Returns {pixels, seams, blends}: blends
// are seam pixels unlike both neighbours.
function assertWindowScaled(shown, frame, what) {
  const px = Math.max(1, Math.floor(shown.width / frame.width));
  const py = Math.max(1, Math.floor(shown.height / frame.height));
  const axis = (size, frameSize, factor) => {
    const repeated = frameSize * factor;
    const places = [];
    for (let i = 0; i < size; ++i) {
      const u = Math.min(Math.max((i + 0.5) * repeated / size - 0.5, 0), repeated - 1);
      const low = Math.floor(u), high = Math.min(low + 1, repeated - 1);
      const from = Math.floor(low / factor), to = Math.floor(high / factor);
      places.push({from, to, t: u - low, seam: from !== to && u !== low});
    }
    return places;
  };
  const xs = axis(shown.width, frame.width, px), ys = axis(shown.height, frame.height, py);
  const at = (x, y, c) => frame.rgba[(y * frame.width + x) * 4 + c];
  const mix = (a, b, t) => a + (b - a) * t;
  let seams = 0, blends = 0;
  for (let y = 0; y < shown.height; ++y) {
    const row = ys[y];
    for (let x = 0; x < shown.width; ++x) {
      const column = xs[x];
      const seam = row.seam || column.seam;
      let blended = false;
      for (let c = 0; c < 3; ++c) {
        const value = shown.rgba[(y * shown.width + x) * 4 + c];
        let fits;
        if (!seam) {
          fits = Math.abs(value - at(column.from, row.from, c)) <= 1;
        } else {
          // The share itself, the sixteenth below it, or one either side.
          const a = at(column.from, row.from, c), b = at(column.to, row.from, c);
          const d = at(column.from, row.to, c), e = at(column.to, row.to, c);
          const shares = (t) => [t, ...[-1, 0, 1].map(
              (step) => Math.min(Math.max(Math.floor(t * 16) + step, 0), 16) / 16)];
          const near = (tx, ty) => Math.abs(value - mix(mix(a, b, tx), mix(d, e, tx), ty)) <= 2;
          fits = near(column.t, row.t) ||
                 shares(column.t).some((tx) => shares(row.t).some((ty) => near(tx, ty)));
          const neighbours = [a, b, d, e];
          blended = blended || neighbours.every((n) => Math.abs(n - value) > 2);
        }
        if (!fits) {
          assert.fail(what + ': pixel (' + x + ', ' + y + ') channel ' + c + ' is ' + value +
                      (seam ? ' at a seam' : ', expected ' + at(column.from, row.from, c)) +
                      ', of ' + shown.width + 'x' + shown.height + ' from ' + frame.width + 'x' +
                      frame.height + ' repeated ' + px + 'x' + py);
        }
      }
      if (seam) ++seams;
      if (blended) ++blends;
    }
  }
  return {pixels: shown.width * shown.height, seams, blends};
}

// Runs the native program headless with `args`; standard output is
// /dev/null, a character device as in the page.
function runNative(args) {
  const devNull = fs.openSync('/dev/null', 'w');
  try {
    return childProcess.spawnSync(nativeProgram, args,
                                  {stdio: ['ignore', devNull, 'pipe'], encoding: 'utf8'});
  } finally {
    fs.closeSync(devNull);
  }
}

// The native screenshot at `seconds` with square pixels (the frame as the
// page's renderer makes it), as RGBA.
function nativeScreenshot(seconds, extraArgs = []) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'web-test-'));
  try {
    const file = path.join(dir, 'shot.png');
    const run = runNative(['--display=none', '--square-pixels', ...extraArgs, '--screenshot=' + seconds + ':' + file]);
    assert.equal(run.status, 0, 'native screenshot: ' + run.stderr);
    return readPng(fs.readFileSync(file));
  } finally {
    fs.rmSync(dir, {recursive: true, force: true});
  }
}

// An 8-bit RGB or RGBA PNG without interlacing, as RGBA.
function readPng(bytes) {
  assert.equal(bytes.subarray(0, 8).toString('hex'), '89504e470d0a1a0a', 'not a PNG');
  let offset = 8, width = 0, height = 0, colourType = 0;
  const compressed = [];
  while (offset < bytes.length) {
    const length = bytes.readUInt32BE(offset);
    const type = bytes.toString('latin1', offset + 4, offset + 8);
    const body = bytes.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      assert.equal(body[8], 8, 'PNG bit depth');
      colourType = body[9];
      assert.ok(colourType === 2 || colourType === 6, 'PNG colour type ' + colourType);
      assert.equal(body[12], 0, 'interlaced PNG');
    } else if (type === 'IDAT') {
      compressed.push(body);
    }
    offset += 12 + length;
  }
  const channels = colourType === 6 ? 4 : 3;
  const raw = zlib.inflateSync(Buffer.concat(compressed));
  const stride = width * channels;
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const left = x >= channels ? rows[y * stride + x - channels] : 0;
      const up = y > 0 ? rows[(y - 1) * stride + x] : 0;
      const upLeft = y > 0 && x >= channels ? rows[(y - 1) * stride + x - channels] : 0;
      let predicted = 0;
      if (filter === 1) predicted = left;
      else if (filter === 2) predicted = up;
      else if (filter === 3) predicted = (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft;
        const pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - upLeft);
        predicted = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      rows[y * stride + x] = (line[x] + predicted) & 0xFF;
    }
  }
  const rgba = Buffer.alloc(width * height * 4);
  for (let i = 0; i < width * height; ++i) {
    rows.copy(rgba, i * 4, i * channels, i * channels + 3);
    rgba[i * 4 + 3] = channels === 4 ? rows[i * channels + 3] : 0xFF;
  }
  return {width, height, rgba};
}

// Equal images, or a message naming the first pixel that differs.
function assertSameImage(actual, expected, what) {
  assert.equal(actual.width + 'x' + actual.height, expected.width + 'x' + expected.height,
               what + ': size');
  const index = actual.rgba.compare(expected.rgba) === 0 ? -1
      : actual.rgba.findIndex((value, i) => value !== expected.rgba[i]);
  if (index >= 0) {
    const pixel = index >> 2;
    const at = (image) => Array.from(image.rgba.subarray(pixel * 4, pixel * 4 + 4)).join(',');
    assert.fail(what + ': pixel (' + pixel % actual.width + ', ' + Math.floor(pixel / actual.width) +
                ') is ' + at(actual) + ', expected ' + at(expected));
  }
}

// Inside a describe(): one browser and one server of the page for its tests,
// started before the first and stopped after the last. Its `browser` and
// `server` are set once they run.
function useBrowserAndPage() {
  const {after, before} = require('node:test');
  const shared = {browser: null, server: null};
  before(async () => {
    shared.browser = await launchBrowser();
    shared.server = await servePage();
  });
  after(async () => {
    if (shared.browser) await shared.browser.close();
    if (shared.server) shared.server.stop();
  });
  return shared;
}

module.exports = {launchBrowser, servePage, useBrowserAndPage, openPage, setArtFile, waitForState, canvasRgba,
                  frameRgba, dropFile, assertWindowScaled, runNative, nativeScreenshot, readPng,
                  assertSameImage, pageDir};
