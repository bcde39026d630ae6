// The page: plays the show from the module (ansiloader.js) on a canvas, paced
// by the browser's animation frames to the emulated PC's virtual clock.
'use strict';

(function() {
  const monitor = document.getElementById('monitor');
  const screen = document.getElementById('screen');
  const status = document.getElementById('status');
  const againButton = document.getElementById('again');
  const gifButton = document.getElementById('gif');
  const gifLink = document.getElementById('gif-link');
  const fullscreenButton = document.getElementById('fullscreen');

  // What tests and embedding pages can read: the page's state and timings.
  const page = window.ansiloaderPage = {
    state: 'loading',     // loading, playing, ended, still, error
    firstFrameMs: null,   // performance.now() of the first frame drawn
    keyMs: null,          // virtual time at which the key press went in
    endVirtualMs: null,   // the show's length on the virtual clock
    playedWallMs: null,   // the same show's length on the page's clock
    virtualNowMs: () => clock.nowMs(),
  };

  function setStatus(text, isError) {
    status.textContent = text;
    status.classList.toggle('error', Boolean(isError));
  }

  // --- URL parameters, with the command line's meanings -------------------
  function secondsParameter(params, name) {
    if (!params.has(name)) return null;
    const text = params.get(name);
    const value = Number(text);
    if (text.trim() === '' || !Number.isFinite(value) || value < 0 || value > 1e6)
      throw new Error(name + ': \'' + text + '\' is not a number of seconds (0 to 1000000)');
    return value;
  }

  function readParameters() {
    const params = new URLSearchParams(location.search);
    return {
      keyAt: secondsParameter(params, 'key-at'),
      still: secondsParameter(params, 'still'),
    };
  }

  // --- Drawing -------------------------------------------------------------
  // The canvas holds the frame as the renderer made it (720x400); the
  // browser scales it to the box without smoothing (image-rendering:
  // pixelated), so cells stay crisp and no frame is copied twice.
  const screenContext = screen.getContext('2d', {alpha: false});
  let frameImage = null;
  let squarePixels = false;

  // Fits the picture into the monitor box at 4:3 (or with square pixels).
  function layout() {
    if (!frameImage) return;
    const aspect = squarePixels ? screen.width / screen.height : 4 / 3;
    monitor.style.setProperty('--frame-aspect', screen.width + ' / ' + screen.height);
    monitor.classList.toggle('square', squarePixels);
    const cssWidth = Math.min(monitor.clientWidth, monitor.clientHeight * aspect);
    screen.style.width = cssWidth + 'px';
    screen.style.height = cssWidth / aspect + 'px';
  }

  function present(rgba, width, height, border) {
    if (!frameImage || frameImage.width !== width || frameImage.height !== height) {
      screen.width = width;
      screen.height = height;
      frameImage = screenContext.createImageData(width, height);
      layout();
    }
    frameImage.data.set(rgba);
    screenContext.putImageData(frameImage, 0, 0);
    monitor.style.backgroundColor = '#' + border.toString(16).padStart(6, '0');
    if (page.firstFrameMs === null) page.firstFrameMs = performance.now();
  }

  window.addEventListener('resize', layout);
  document.addEventListener('fullscreenchange', layout);
  fullscreenButton.addEventListener('click', () => {
    if (document.fullscreenElement) document.exitFullscreen();
    else monitor.requestFullscreen().catch((e) => setStatus('Full screen: ' + e.message, true));
  });

  // --- The virtual clock, paced by animation frames -------------------------
  // Retrace times are virtual milliseconds since the show began. The module
  // waits for each; the page wakes it at the first animation frame at or
  // after that time. A retrace whose successor is also due is late: the
  // module skips drawing it, so a slow frame is dropped rather than queued.
  const kRetracePeriodMs = 1000 * 449 * 900 / 28322000;
  const kLate = 1, kKeyShift = 1;
  const clock = {
    startMs: null,
    sleeping: null,  // {timeMs, wakeUp} while the module waits
    keys: 0,         // key presses not yet handed over
    nowMs() { return this.startMs === null ? 0 : performance.now() - this.startMs; },
    answer(timeMs, nowMs) {
      let answer = nowMs - timeMs >= kRetracePeriodMs ? kLate : 0;
      if (this.keys > 0) {
        answer |= this.keys << kKeyShift;
        this.keys = 0;
        if (page.keyMs === null) page.keyMs = timeMs;
      }
      return answer;
    },
  };

  function onAnimationFrame() {
    if (clock.sleeping === null) return;
    const nowMs = clock.nowMs();
    if (nowMs >= clock.sleeping.timeMs) {
      const sleeping = clock.sleeping;
      clock.sleeping = null;
      sleeping.wakeUp(clock.answer(sleeping.timeMs, nowMs));
    }
    if (clock.sleeping !== null) requestAnimationFrame(onAnimationFrame);
  }

  function pressKey(event) {
    if (page.state !== 'playing') return;
    if (event.target.closest && event.target.closest('button, a, input, label, select')) return;
    if (event.type === 'keydown') {
      // Tab still moves between the buttons.
      if (event.repeat || event.ctrlKey || event.altKey || event.metaKey || event.key === 'Tab')
        return;
      event.preventDefault();
    }
    clock.keys = Math.min(clock.keys + 1, 15);
  }
  document.addEventListener('keydown', pressKey);
  document.addEventListener('pointerdown', pressKey);

  // --- The module -----------------------------------------------------------
  let module = null;
  let parameters = null;

  function hooks(target) {
    target.pageRetrace = (timeMs) => {
      const nowMs = clock.nowMs();
      return nowMs >= timeMs ? clock.answer(timeMs, nowMs) : -1;
    };
    target.pageSleep = (timeMs, wakeUp) => {
      clock.sleeping = {timeMs, wakeUp};
      requestAnimationFrame(onAnimationFrame);
    };
    target.pagePresent = present;
  }

  function keyAtArgument() { return parameters.keyAt === null ? -1 : parameters.keyAt; }

  async function play() {
    page.state = 'playing';
    page.keyMs = null;
    page.endVirtualMs = page.playedWallMs = null;
    againButton.hidden = true;
    setStatus(parameters.keyAt === null ? 'Any key, a click or a tap is the key press.' : '');
    clock.keys = 0;
    clock.startMs = performance.now();
    monitor.focus({preventScroll: true});
    const code = await module.ccall('al_play', 'number', ['number'], [keyAtArgument()],
                                    {async: true});
    page.playedWallMs = clock.nowMs();
    page.endVirtualMs = module._al_end_ms();
    const fault = module.UTF8ToString(module._al_fault());
    if (fault) setStatus(fault, true);
    else if (code !== 0) setStatus('The show ended with exit code ' + code + '.', true);
    page.state = 'ended';
    againButton.hidden = false;
  }

  function still(seconds) {
    page.state = 'still';
    module.ccall('al_still', 'number', ['number', 'number'], [seconds, keyAtArgument()]);
    page.endVirtualMs = module._al_end_ms();
    againButton.hidden = true;
  }

  againButton.addEventListener('click', () => { if (page.state === 'ended') play(); });

  // --- GIF download ---------------------------------------------------------
  gifButton.addEventListener('click', () => {
    // The show as played here: the key where it went in, or where asked.
    let keyAt = keyAtArgument();
    if (page.keyMs !== null && parameters.keyAt === null) keyAt = page.keyMs / 1000;
    gifButton.disabled = true;
    setStatus('Recording the GIF…');
    window.ansiloaderGif.record({keyAt}, (seconds) => {
      setStatus('Recording the GIF… ' + seconds.toFixed(1) + ' s');
    }).then((blob) => {
      if (gifLink.href) URL.revokeObjectURL(gifLink.href);
      gifLink.href = URL.createObjectURL(blob);
      gifLink.download = 'ansiloader.gif';
      gifLink.click();
      setStatus('GIF ready (' + Math.round(blob.size / 1024) + ' KB).');
    }).catch((e) => setStatus('GIF: ' + e.message, true))
      .finally(() => { gifButton.disabled = false; });
  });

  // --- The DOS program -------------------------------------------------------
  // Made as --make-exe makes it, on a module of its own (the page's may be
  // in the middle of a show, which must not be entered), and downloaded.
  const dosButton = document.getElementById('dos');
  const dosLink = document.getElementById('dos-link');

  dosButton.addEventListener('click', async () => {
    dosButton.disabled = true;
    try {
      const maker = await createAnsiloader({});
      const name = 'LOADER.EXE';
      const dir = '/dos';
      maker.FS.mkdir(dir);
      if (maker.ccall('al_export_program', 'number', ['string'], [dir + '/' + name]) !== 0)
        throw new Error(maker.UTF8ToString(maker._al_export_error()));
      const bytes = maker.FS.readFile(dir + '/' + name);
      if (dosLink.href) URL.revokeObjectURL(dosLink.href);
      dosLink.href = URL.createObjectURL(new Blob([bytes], {type: 'application/x-msdos-program'}));
      dosLink.download = name;
      dosLink.click();
      setStatus(name + ' ready (' + bytes.length + ' bytes): run it in DOS or DOSBox.');
    } catch (e) {
      setStatus('DOS program: ' + (e && e.message || e), true);
    } finally {
      dosButton.disabled = false;
    }
  });

  // --- Start -------------------------------------------------------------------
  async function start() {
    try {
      parameters = readParameters();
    } catch (e) {
      page.state = 'error';
      setStatus(e.message, true);
      return;
    }
    const target = {};
    hooks(target);
    module = await createAnsiloader(target);
    hooks(module);
    dosButton.hidden = module._al_can_export() !== 1;
    if (parameters.still !== null) still(parameters.still);
    else play();
  }

  start().catch((e) => {
    page.state = 'error';
    setStatus(String(e && e.message || e), true);
  });
})();
