// The web page's figures, in Debian's headless Chromium on this machine:
//  - the page's size, every file raw and gzip-compressed (level 9);
//  - time from navigation start to the first frame on the canvas (median
//    of several loads);
//  - CPU time of all of Chromium's processes while the show plays, as a
//    share of one core, and the main thread's busy time from the browser's
//    own counters.
//   node bench/web/web_bench.js [PAGE_DIR]      (default: build/web)
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const puppeteer = require('puppeteer-core');

const pageDir = path.resolve(process.argv[2] || path.join(__dirname, '..', '..', 'build', 'web'));
const kLoads = 7;
const kPlaySeconds = 6;

function pageSize() {
  let raw = 0, gzip = 0;
  const rows = [];
  for (const name of fs.readdirSync(pageDir).sort()) {
    const file = path.join(pageDir, name);
    if (!fs.statSync(file).isFile()) continue;
    const bytes = fs.readFileSync(file);
    const packed = zlib.gzipSync(bytes, {level: 9}).length;
    rows.push(name.padEnd(20) + String(bytes.length).padStart(9) + String(packed).padStart(9));
    raw += bytes.length;
    gzip += packed;
  }
  console.log('file                      bytes  gzip -9');
  for (const row of rows) console.log(row);
  console.log('total'.padEnd(20) + String(raw).padStart(9) + String(gzip).padStart(9));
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
      await page.goto(url);
      await page.waitForFunction(() => window.ansiloaderPage.firstFrameMs !== null, {polling: 10});
      firstFrames.push(await page.evaluate(() => window.ansiloaderPage.firstFrameMs));
      await page.close();
    }
    firstFrames.sort((a, b) => a - b);
    console.log('load to first frame: median ' + firstFrames[kLoads >> 1].toFixed(0) + ' ms (' +
                firstFrames.map((ms) => ms.toFixed(0)).join(', ') + ')');

    // The show from its start, the key pressed 2 s in: the fade, the
    // stretch, the wait and most of the wave and fade-in.
    const page = await browser.newPage();
    const session = await page.createCDPSession();
    await session.send('Performance.enable');
    await page.goto(url + '?key-at=2');
    await page.waitForFunction(() => window.ansiloaderPage.firstFrameMs !== null, {polling: 10});
    const metric = async (name) =>
      (await session.send('Performance.getMetrics')).metrics.find((m) => m.name === name).value;
    const pid = browser.process().pid;
    const cpuBefore = treeCpuSeconds(pid), taskBefore = await metric('TaskDuration');
    const wallBefore = process.hrtime.bigint();
    await new Promise((resolve) => setTimeout(resolve, kPlaySeconds * 1000));
    const wall = Number(process.hrtime.bigint() - wallBefore) / 1e9;
    const cpu = treeCpuSeconds(pid) - cpuBefore, task = (await metric('TaskDuration')) - taskBefore;
    console.log('while playing (' + wall.toFixed(1) + ' s): all Chromium processes ' +
                (100 * cpu / wall).toFixed(1) + ' % of one core; page main thread busy ' +
                (100 * task / wall).toFixed(1) + ' %');
  } finally {
    await browser.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
