// The web page's figures, in Debian's headless Chromium on this machine, the
// page at a desktop's size (1280 x 800):
//  - the page's size, every file raw and gzip-compressed (level 9), and
//    what a site that embeds a show loads (ansi-loader.js and the player);
//  - time from navigation start to the first frame on the canvas (median
//    of several loads);
//  - time from dropping a 100 KB file (a real piece of 80 x 1300 cells,
//    from ../shared/corpus) to its show's first frame (median);
//  - time to make the GIF of the built-in show (4:3, the page's default),
//    from the click to the file (median);
//  - CPU time of all of Chromium's processes while the show plays, as a
//    share of one core, and the main thread's busy time from the browser's
//    own counters (median of several runs);
//  - the same for two pages that do only what the browser must do for any
//    such page: a canvas of the frame's size, shown as large as the page
//    shows it, with an animation frame loop that draws nothing, and one
//    that puts the whole (unchanged) frame on the canvas at every frame.
//    What the page costs beyond the second is the show's own.
//   node bench/web/web_bench.js [--no-baselines] [PAGE_DIR]  (default: build/web)
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const puppeteer = require('puppeteer-core');

const options = process.argv.slice(2).filter((arg) => arg.startsWith('--'));
const operands = process.argv.slice(2).filter((arg) => !arg.startsWith('--'));
if (options.some((option) => option !== '--no-baselines') || operands.length > 1) {
  console.error('usage: node bench/web/web_bench.js [--no-baselines] [PAGE_DIR]');
  process.exit(2);
}
const withBaselines = !options.includes('--no-baselines');
const pageDir = path.resolve(operands[0] || path.join(__dirname, '..', '..', 'build', 'web'));
const kLoads = 7;
const kPlaySeconds = 6;
const kCpuRuns = 5;
const kDrops = 5;
const kGifs = 3;
const kViewport = {width: 1280, height: 800};
const kDropFile = path.join(__dirname, '..', '..', '..', 'shared', 'corpus', 'xero-text0wnz', 'src',
                            'ansi', 'zO-TheDefinitiveChickDrawingTutorial.ans');
// What a page that embeds shows loads (ansi-loader.js loads the rest).
const kEmbedFiles = ['ansi-loader.js', 'ansiloader.js', 'module_loader.js', 'module_art.js',
                     'page_input.js', 'picture.js', 'show_player.js'];

// An animation frame loop on a 720x400 canvas shown at the page's size; it
// puts the whole frame on the canvas at every frame when `put` is set.
function baselinePage(put, cssWidth, cssHeight) {
  return `<!doctype html><html><body style="margin:0;padding:16px;background:#000">
<canvas id="c" width="720" height="400" style="display:block;image-rendering:pixelated;
 width:${cssWidth}px;height:${cssHeight}px"></canvas><script>
const context = document.getElementById('c').getContext('2d', {alpha: false});
const image = context.createImageData(720, 400);
image.data.fill(0xFF);
function frame() {
  ${put ? 'context.putImageData(image, 0, 0);' : ''}
  requestAnimationFrame(frame);
}
requestAnimationFrame(frame);
window.ansiloaderPage = {firstFrameMs: performance.now()};
</script></body></html>`;
}

// Every file of the page, those in its folders too.
function pageFiles(dir = pageDir, prefix = '') {
  const files = [];
  for (const name of fs.readdirSync(dir).sort()) {
    const file = path.join(dir, name);
    if (fs.statSync(file).isDirectory()) files.push(...pageFiles(file, prefix + name + '/'));
    else files.push(prefix + name);
  }
  return files;
}

function pageSize() {
  // What the page itself loads: index.html and the scripts and style it names.
  const html = fs.readFileSync(path.join(pageDir, 'index.html'), 'utf8');
  const loaded = new Set(['index.html', ...[...html.matchAll(/(?:src|href)="([\w.-]+\.(?:js|css))"/g)]
                                                  .map((found) => found[1])]);
  let raw = 0, gzip = 0, embedRaw = 0, embedGzip = 0, pageRaw = 0, pageGzip = 0;
  const rows = [];
  for (const name of pageFiles()) {
    const bytes = fs.readFileSync(path.join(pageDir, name));
    const packed = zlib.gzipSync(bytes, {level: 9}).length;
    rows.push(name.padEnd(40) + String(bytes.length).padStart(9) + String(packed).padStart(9));
    raw += bytes.length;
    gzip += packed;
    if (kEmbedFiles.includes(name)) {
      embedRaw += bytes.length;
      embedGzip += packed;
    }
    if (loaded.has(name)) {
      pageRaw += bytes.length;
      pageGzip += packed;
    }
  }
  console.log('file'.padEnd(40) + '    bytes  gzip -9');
  for (const row of rows) console.log(row);
  console.log('total'.padEnd(40) + String(raw).padStart(9) + String(gzip).padStart(9));
  console.log('the page loads (index.html and its files)'.padEnd(40) + String(pageRaw).padStart(9) +
              String(pageGzip).padStart(9));
  console.log('an embedding page loads'.padEnd(40) + String(embedRaw).padStart(9) +
              String(embedGzip).padStart(9));
}

// CPU seconds (user + system) of a process and all its descendants.
function treeCpuSeconds(rootPid) {
  const ticks = Number(require('node:child_process').execFileSync('getconf', ['CLK_TCK'],
                                                                  {encoding: 'utf8'}));
  const parents = new Map(), cpu = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    let stat;
    try { stat = fs.readFileSync('/proc/' + entry + '/stat', 'utf8'); } catch { continue; }
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    parents.set(Number(entry), Number(fields[1]));
    cpu.set(Number(entry), (Number(fields[11]) + Number(fields[12])) / ticks);
  }
  let total = 0;
  for (const [pid, seconds] of cpu) {
    for (let p = pid; p > 1; p = parents.get(p)) {
      if (p === rootPid) { total += seconds; break; }
    }
  }
  return total;
}

const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];

function report(name, runs, withModule) {
  const figure = (key) => median(runs.map((run) => run[key])).toFixed(1) + ' % (' +
                          runs.map((run) => run[key].toFixed(1)).join(', ') + ')';
  console.log(name + ' (' + runs.length + ' runs of ' + kPlaySeconds + ' s, median): all ' +
              'Chromium processes ' + figure('all') + ' of one core; page main thread busy ' +
              figure('main') + (withModule ? '; of that in the module ' + figure('module') : ''));
}

// CPU of the browser while a fresh page at `url` runs for kPlaySeconds from
// its first frame, as shares of one core; and the canvas's size on screen.
async function cpuWhilePlaying(browser, url) {
  const page = await browser.newPage();
  await page.setViewport(kViewport);
  try {
    const session = await page.createCDPSession();
    await session.send('Performance.enable');
    await page.goto(url);
    await page.waitForFunction(() => window.ansiloaderPage.firstFrameMs !== null, {polling: 10});
    const cssSize = await page.evaluate(() => {
      const box = document.querySelector('canvas').getBoundingClientRect();
      return {width: box.width, height: box.height};
    });
    const metric = async (name) =>
      (await session.send('Performance.getMetrics')).metrics.find((m) => m.name === name).value;
    const pid = browser.process().pid;
    const moduleMs = () => page.evaluate(() => window.ansiloaderPage.moduleBusyMs || 0);
    const cpuBefore = treeCpuSeconds(pid), taskBefore = await metric('TaskDuration');
    const moduleBefore = await moduleMs();
    const wallBefore = process.hrtime.bigint();
    await new Promise((resolve) => setTimeout(resolve, kPlaySeconds * 1000));
    const wall = Number(process.hrtime.bigint() - wallBefore) / 1e9;
    const cpu = treeCpuSeconds(pid) - cpuBefore, task = (await metric('TaskDuration')) - taskBefore;
    const module = (await moduleMs()) - moduleBefore;
    return {all: 100 * cpu / wall, main: 100 * task / wall, module: module / 10 / wall, cssSize};
  } finally {
    await page.close();
  }
}

const describe = (values, unit) => median(values).toFixed(0) + ' ' + unit + ' (' +
                                   values.map((v) => v.toFixed(0)).join(', ') + ')';

// From a file dropped on the playing page to the first frame of its show.
async function dropToFirstFrame(browser, url) {
  if (!fs.existsSync(kDropFile)) {
    console.log('drop to first frame: ' + kDropFile + ' is missing (../shared/corpus)');
    return;
  }
  const base64 = fs.readFileSync(kDropFile).toString('base64');
  const times = [];
  for (let i = 0; i < kDrops; ++i) {
    const page = await browser.newPage();
    await page.setViewport(kViewport);
    await page.goto(url);
    await page.waitForFunction(() => window.ansiloaderPage.firstFrameMs !== null, {polling: 10});
    await page.evaluate((name, base64) => {
      const data = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const transfer = new DataTransfer();
      transfer.items.add(new File([data], name));
      window.droppedMs = performance.now();
      document.getElementById('screen').dispatchEvent(
          new DragEvent('drop', {bubbles: true, cancelable: true, dataTransfer: transfer}));
    }, path.basename(kDropFile), base64);
    await page.waitForFunction(() => window.ansiloaderPage.artState === 'shown' &&
                                     window.ansiloaderPage.frameVirtualMs !== null, {polling: 5});
    times.push(await page.evaluate(() => performance.now() - window.droppedMs));
    await page.close();
  }
  console.log('drop of a ' + Math.round(fs.statSync(kDropFile).size / 1024) + ' KB file to its ' +
              'first frame: median ' + describe(times, 'ms'));
}

// The built-in show's GIF, from the click to the file.
async function gifTime(browser, url) {
  const times = [];
  let size = 0;
  for (let i = 0; i < kGifs; ++i) {
    const page = await browser.newPage();
    await page.setViewport(kViewport);
    await page.goto(url + '?key-at=2');
    await page.waitForFunction(() => window.ansiloaderPage.firstFrameMs !== null, {polling: 10});
    await page.evaluate(() => {
      window.gifStartMs = performance.now();
      document.getElementById('gif').click();
    });
    await page.waitForFunction(() => /GIF ready/.test(document.getElementById('status').textContent),
                               {polling: 5, timeout: 60000});
    times.push(await page.evaluate(() => performance.now() - window.gifStartMs));
    size = await page.evaluate(() => document.getElementById('status').textContent);
    await page.close();
  }
  console.log('GIF of the built-in show, 4:3: median ' + describe(times, 'ms') + '; ' + size);
}

async function main() {
  pageSize();
  const browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium', headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-extensions',
           '--disable-background-networking', '--disable-component-update'],
  });
  try {
    const url = 'file://' + path.join(pageDir, 'index.html');
    const firstFrames = [];
    for (let i = 0; i < kLoads; ++i) {
      const page = await browser.newPage();
      await page.setViewport(kViewport);
      await page.goto(url);
      await page.waitForFunction(() => window.ansiloaderPage.firstFrameMs !== null, {polling: 10});
      firstFrames.push(await page.evaluate(() => window.ansiloaderPage.firstFrameMs));
      await page.close();
    }
    firstFrames.sort((a, b) => a - b);
    console.log('load to first frame: median ' + firstFrames[kLoads >> 1].toFixed(0) + ' ms (' +
                firstFrames.map((ms) => ms.toFixed(0)).join(', ') + ')');

    await dropToFirstFrame(browser, url);
    await gifTime(browser, url);

    // The show from its start, the key pressed 2 s in: the fade, the
    // stretch, the wait and most of the wave and fade-in.
    const playing = [];
    let cssSize = null;
    for (let i = 0; i < kCpuRuns; ++i) {
      playing.push(await cpuWhilePlaying(browser, url + '?key-at=2'));
      cssSize = cssSize || playing[i].cssSize;
    }
    report('while playing', playing, true);
    if (!withBaselines) return;
    const work = fs.mkdtempSync(path.join(require('node:os').tmpdir(), 'web_bench.'));
    try {
      for (const [name, put] of [['empty frame loop', false], ['one image a frame', true]]) {
        const file = path.join(work, (put ? 'put' : 'empty') + '.html');
        fs.writeFileSync(file, baselinePage(put, cssSize.width, cssSize.height));
        const runs = [];
        for (let i = 0; i < kCpuRuns; ++i) runs.push(await cpuWhilePlaying(browser, 'file://' + file));
        report(name, runs);
      }
    } finally {
      fs.rmSync(work, {recursive: true, force: true});
    }
  } finally {
    await browser.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
