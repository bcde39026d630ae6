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
    artState: 'none',     // none, reading, shown (the art of a file), refused
    firstFrameMs: null,   // performance.now() of the first frame drawn
    keyMs: null,          // virtual time at which the key press went in
    endVirtualMs: null,   // the show's length on the virtual clock
    playedWallMs: null,   // the same show's length on the page's clock
    virtualNowMs: () => clock.nowMs(),
    moduleVirtualMs: () => clock.moduleMs,  // the retrace the show has reached
    frameVirtualMs: null,  // virtual time of the retrace of the frame drawn last
    moduleBusyMs: 0,  // wall time the module ran after waking at animation frames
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

  // A whole number 1 to 100000, as --rows and --columns take it.
  function lineParameter(params, name) {
    if (!params.has(name)) return null;
    const text = params.get(name);
    if (!/^[0-9]+$/.test(text) || Number(text) < 1 || Number(text) > 100000)
      throw new Error(name + ': \'' + text + '\' is not a whole number from 1 to 100000');
    return Number(text);
  }

  function readParameters() {
    const params = new URLSearchParams(location.search);
    return {
      keyAt: secondsParameter(params, 'key-at'),
      still: secondsParameter(params, 'still'),
      art: params.has('art') ? params.get('art') : null,
      rows: lineParameter(params, 'rows'),
      columns: lineParameter(params, 'columns'),
      credit: params.has('credit') ? params.get('credit') : null,
    };
  }

  // --- Drawing -------------------------------------------------------------
  // The canvas holds the frame as the renderer made it (720x400); the
  // browser scales it to the box without smoothing (image-rendering:
  // pixelated), so cells stay crisp and no frame is copied twice.
  const screenContext = screen.getContext('2d', {alpha: false});
  let frameImage = null;
  let shownBorder = -1;  // the border colour the margins show
  let squarePixels = false;
  // The show's key wait views art larger than the screen: the navigation
  // keys, the wheel and a finger's drags move the view.
  let viewer = false;
  // The picture's width in dots: frames of the other width (the DOS prompt
  // before 8-dot art) fill the same box, as a monitor shows them.
  let pictureWidth = 720;

  // Fits the picture into the monitor box at 4:3 (or with square pixels).
  function layout() {
    if (!frameImage) return;
    const aspect = squarePixels ? pictureWidth / screen.height : 4 / 3;
    monitor.style.setProperty('--frame-aspect', pictureWidth + ' / ' + screen.height);
    monitor.classList.toggle('square', squarePixels);
    const cssWidth = Math.min(monitor.clientWidth, monitor.clientHeight * aspect);
    screen.style.width = cssWidth + 'px';
    screen.style.height = cssWidth / aspect + 'px';
  }

  // The frame's RGBA in the module's memory; lines firstLine .. firstLine +
  // lineCount - 1 are new. The image put on the canvas is a view of that
  // memory, not a copy: it is made again when the module's frame moves or
  // its memory grows (which detaches the old views).
  function present(rgba, width, height, border, firstLine, lineCount) {
    const resized = !frameImage || frameImage.width !== width || frameImage.height !== height;
    if (resized || frameImage.data.buffer !== rgba.buffer ||
        frameImage.data.byteOffset !== rgba.byteOffset) {
      frameImage = new ImageData(new Uint8ClampedArray(rgba.buffer, rgba.byteOffset,
                                                       width * height * 4), width, height);
    }
    if (resized) {
      screen.width = width;
      screen.height = height;
      layout();
      firstLine = 0;
      lineCount = height;
    }
    if (lineCount > 0) screenContext.putImageData(frameImage, 0, 0, 0, firstLine, width, lineCount);
    page.frameVirtualMs = clock.moduleMs;
    if (border !== shownBorder) {
      shownBorder = border;
      monitor.style.backgroundColor = '#' + border.toString(16).padStart(6, '0');
    }
    if (page.firstFrameMs === null) page.firstFrameMs = performance.now();
  }

  // A finger on a view drags it rather than the page (page.css).
  function setViewer(on) {
    viewer = on;
    monitor.classList.toggle('viewer', on);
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
  const kLate = 1, kStop = 2;
  // Keys wait here, as many as the BIOS buffer holds, until the module
  // takes them at its next retrace (al_page_next_key); the page adds to
  // them whenever the visitor acts, the module suspended or not.
  const kKeysHeld = 15;
  const clock = {
    startMs: null,
    sleeping: null,  // {timeMs, wakeUp} while the module waits
    stopping: false,  // the show is to end at its next retrace
    moduleMs: 0,     // the retrace the module has reached
    keys: [],        // BIOS codes not yet handed over
    nowMs() { return this.startMs === null ? 0 : performance.now() - this.startMs; },
    answer(timeMs, nowMs) { return nowMs - timeMs >= kRetracePeriodMs ? kLate : 0; },
    // The next key for the module at the retrace it has reached, or 0.
    nextKey() {
      if (this.keys.length === 0) return 0;
      const code = this.keys.shift();
      // The key press is the key that ends the wait: in a view, not one that
      // moves it.
      if (page.keyMs === null && !(viewer && ansiloaderInput.isNavigation(code)))
        page.keyMs = this.moduleMs;
      return code;
    },
  };

  // One animation frame is asked for at a time: the module, woken from one,
  // may go to sleep again inside it.
  let frameRequested = false;
  function requestFrame() {
    if (frameRequested) return;
    frameRequested = true;
    requestAnimationFrame(onAnimationFrame);
  }

  function onAnimationFrame() {
    frameRequested = false;
    if (clock.sleeping === null) return;
    const nowMs = clock.nowMs();
    if (nowMs >= clock.sleeping.timeMs || clock.stopping) {
      const sleeping = clock.sleeping;
      clock.sleeping = null;
      const wokenMs = performance.now();
      sleeping.wakeUp(clock.stopping ? kStop : clock.answer(sleeping.timeMs, nowMs));
      page.moduleBusyMs += performance.now() - wokenMs;
    }
    if (clock.sleeping !== null) requestFrame();
  }

  // Keys, clicks, taps, the wheel and drags (page_input.js); a full queue
  // drops the key, as the PC's full buffer does.
  ansiloaderInput.attach(monitor, screen, {
    playing: () => page.state === 'playing',
    viewer: () => viewer,
    type: (code) => {
      if (page.state === 'playing' && clock.keys.length < kKeysHeld) clock.keys.push(code);
    },
  });

  // --- The module -----------------------------------------------------------
  let module = null;
  let parameters = null;

  function hooks(target) {
    target.pageRetrace = (timeMs) => {
      clock.moduleMs = timeMs;
      const nowMs = clock.nowMs();
      if (clock.stopping) return kStop;
      return nowMs >= timeMs ? clock.answer(timeMs, nowMs) : -1;
    };
    target.pageSleep = (timeMs, wakeUp) => {
      clock.sleeping = {timeMs, wakeUp};
      requestFrame();
    };
    target.pagePresent = present;
    target.pageNextKey = () => clock.nextKey();
  }

  function keyAtArgument() { return parameters.keyAt === null ? -1 : parameters.keyAt; }

  let playing = null;  // the promise of the show now playing

  function play() {
    playing = playShow().finally(() => { playing = null; });
    return playing;
  }

  // Ends the show now playing, if any (a break request at its next retrace).
  async function stopShow() {
    if (!playing) return;
    clock.stopping = true;
    try {
      await playing;
    } finally {
      clock.stopping = false;
    }
  }

  async function playShow() {
    page.state = 'playing';
    page.keyMs = null;
    page.endVirtualMs = page.playedWallMs = null;
    againButton.hidden = true;
    let hint = '';
    if (parameters.keyAt === null) {
      // The art's note has just said which keys move the view.
      hint = viewer ? 'The wheel and a finger move it too; any other key, a click or a tap is ' +
                      'the key press.'
                    : 'Any key, a click or a tap is the key press.';
    }
    setStatus(artNotes ? artNotes + '\n' + hint : hint);
    clock.keys = [];
    clock.moduleMs = 0;
    page.frameVirtualMs = null;
    clock.startMs = performance.now();
    monitor.focus({preventScroll: true});
    const code = await module.ccall('al_play', 'number', ['number'], [keyAtArgument()],
                                    {async: true});
    page.playedWallMs = clock.nowMs();
    page.endVirtualMs = module._al_end_ms();
    const fault = module.UTF8ToString(module._al_fault());
    if (clock.stopping) return;
    if (fault) setStatus(fault, true);
    else if (code !== 0) setStatus('The show ended with exit code ' + code + '.', true);
    else setStatus(artNotes);
    page.state = 'ended';
    againButton.hidden = false;
  }

  function still(seconds) {
    page.state = 'still';
    module.ccall('al_still', 'number', ['number', 'number'], [seconds, keyAtArgument()]);
    page.endVirtualMs = module._al_end_ms();
    againButton.hidden = true;
    setStatus(artNotes);
  }

  // --- Art of the visitor's -------------------------------------------------
  // The art the shows present ({name, bytes} of a file, or none for the
  // built-in picture) with the URL's fitting choices; the GIF worker gets
  // the same.
  let art = null;
  let artNotes = '';
  const artInput = document.getElementById('art-file');

  function artRequest() {
    return {name: art ? art.name : '', bytes: art ? art.bytes : null,
            rows: art ? parameters.rows : null, columns: art ? parameters.columns : null,
            credit: parameters.credit};
  }

  // Sets new art and starts the show again with it; bad art is reported and
  // the show goes on as it was. The file is tried first on a module of its
  // own (the page's module may be in the middle of a show, which must not
  // be entered), then set on the page's module once its show has stopped.
  let checker = null;
  async function useArt(name, bytes) {
    const request = {...artRequest(), name, bytes, rows: parameters.rows,
                     columns: parameters.columns};
    page.artState = 'reading';
    checker = checker || await createAnsiloader({});
    const checked = ansiloaderSetArt(checker, request);
    if (!checked.ok) {
      page.artState = 'refused';
      setStatus(checked.message, true);
      return;
    }
    await stopShow();
    art = {name, bytes};
    const result = ansiloaderSetArt(module, artRequest());
    artNotes = result.message;
    squarePixels = result.square;
    pictureWidth = result.width;
    setViewer(result.viewer);
    page.artState = 'shown';
    layout();
    if (parameters.still !== null) still(parameters.still);
    else play();
  }

  async function useArtFile(file) {
    if (!file) return;
    try {
      await useArt(file.name, new Uint8Array(await file.arrayBuffer()));
    } catch (e) {
      setStatus(file.name + ': ' + (e && e.message || e), true);
    }
  }

  artInput.addEventListener('change', () => {
    useArtFile(artInput.files[0]);
    artInput.value = '';
  });
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    monitor.classList.add('dropping');
  });
  document.addEventListener('dragleave', () => monitor.classList.remove('dropping'));
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    monitor.classList.remove('dropping');
    if (event.dataTransfer.files.length > 0) useArtFile(event.dataTransfer.files[0]);
  });

  // art=URL: a file of the same site.
  async function fetchArt(text) {
    const url = new URL(text, location.href);
    const name = decodeURIComponent(url.pathname.split('/').pop()) || 'art';
    if (location.protocol === 'file:')
      throw new Error('art: a page opened from disk cannot fetch ' + text +
                      '; serve it (./run.sh --web) or choose the file');
    if (url.origin !== location.origin)
      throw new Error('art: ' + text + ' is not on this site');
    const response = await fetch(url, {credentials: 'same-origin'});
    if (!response.ok) throw new Error('art: ' + text + ': ' + response.status + ' ' + response.statusText);
    return {name, bytes: new Uint8Array(await response.arrayBuffer())};
  }

  againButton.addEventListener('click', () => { if (page.state === 'ended') play(); });

  // --- GIF download ---------------------------------------------------------
  gifButton.addEventListener('click', () => {
    // The show as played here: the key where it went in, or where asked.
    let keyAt = keyAtArgument();
    if (page.keyMs !== null && parameters.keyAt === null) keyAt = page.keyMs / 1000;
    gifButton.disabled = true;
    setStatus('Recording the GIF…');
    window.ansiloaderGif.record({keyAt, art: artRequest()}, (seconds) => {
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

  // A DOS file name from the art's: letters and digits, at most 8.
  function dosName() {
    const base = art ? art.name.replace(/\.[^.]*$/, '').replace(/[^A-Za-z0-9]/g, '')
                           .toUpperCase().slice(0, 8) : '';
    return (base || (art ? 'ART' : 'LOADER')) + '.EXE';
  }

  dosButton.addEventListener('click', async () => {
    dosButton.disabled = true;
    try {
      const maker = await createAnsiloader({});
      if (art || parameters.credit !== null) {
        const result = ansiloaderSetArt(maker, artRequest());
        if (!result.ok) throw new Error(result.message);
      }
      const name = dosName();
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
    // The art and credit of the URL; a fault there is shown instead of the show.
    if (parameters.art !== null) art = await fetchArt(parameters.art);
    if (art || parameters.credit !== null) {
      const result = ansiloaderSetArt(module, artRequest());
      if (!result.ok) throw new Error(result.message);
      artNotes = result.message;
      squarePixels = result.square;
      pictureWidth = result.width;
      setViewer(result.viewer);
    }
    page.artState = art ? 'shown' : 'none';
    if (parameters.still !== null) still(parameters.still);
    else play();
  }

  start().catch((e) => {
    page.state = 'error';
    setStatus(String(e && e.message || e), true);
  });
})();
