// The page: the show of the built-in picture or of art the visitor brings
// (a file, a URL, one of the examples), its settings, and its downloads.
'use strict';

(function() {
  const $ = (id) => document.getElementById(id);
  const stage = $('stage');
  const monitor = $('monitor');
  const status = $('status');
  const keyButton = $('key');
  const againButton = $('again');
  const squareBox = $('square');
  const speedInput = $('scroll-speed');
  const gifButton = $('gif');
  const dosButton = $('dos');
  const shareLink = $('share');
  const artInput = $('art-file');
  const reducedMotion = window.matchMedia('(prefers-reduced-motion: reduce)');

  let player = null;
  let failed = false;  // a fault before any show: state 'error'
  // What tests and embedding pages can read: the page's state and timings.
  const page = window.ansiloaderPage = {
    get state() { return failed ? 'error' : player ? player.state : 'loading'; },
    artState: 'none',  // none, reading, shown (the art of a file), refused
    get firstFrameMs() { return player ? player.firstFrameMs : null; },
    get keyMs() { return player ? player.keyMs : null; },
    get endVirtualMs() { return player ? player.endVirtualMs : null; },
    get playedWallMs() { return player ? player.playedWallMs : null; },
    virtualNowMs: () => player ? player.nowMs() : 0,
    moduleVirtualMs: () => player ? player.moduleMs : 0,
    get frameVirtualMs() { return player ? player.frameVirtualMs : null; },
    get moduleBusyMs() { return player ? player.moduleBusyMs : 0; },
    get gifName() { return ansiloaderParams.gifName(art ? art.name : ''); },
  };

  function setStatus(text, isError) {
    status.textContent = text;
    status.classList.toggle('error', Boolean(isError));
  }

  // --- The picture ------------------------------------------------------------
  // As large as the page's column and the window's height allow (so the
  // whole picture is in view once scrolled to), at a whole multiple where
  // one comes close; in full screen, the whole screen.
  function room() {
    if (document.fullscreenElement === monitor)
      return {width: window.innerWidth, height: window.innerHeight, whole: false};
    const style = getComputedStyle(stage);
    const width = stage.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
    return {width, height: window.innerHeight - 16, whole: true};
  }
  const picture = new ansiloaderPicture.Picture($('screen'), $('frame'), monitor, room);
  window.addEventListener('resize', () => picture.layout());
  document.addEventListener('fullscreenchange', () => picture.layout());
  $('fullscreen').addEventListener('click', () => {
    if (document.fullscreenElement) document.exitFullscreen();
    else monitor.requestFullscreen().catch((e) => setStatus('Full screen: ' + e.message, true));
  });

  // --- Settings ------------------------------------------------------------------
  let parameters = null;
  // The art the shows present ({name, bytes, url} of a file, or none for
  // the built-in picture); the GIF worker and the DOS program get the same.
  let art = null;
  let artNotes = '';
  let artAsksSquare = false;
  // Square pixels as the visitor or the URL chose (null: as the art asks).
  let squareChoice = null;
  let speedChoice = null;  // rows a second, null: the default

  function defaultSpeed() { return reducedMotion.matches ? 0 : 8; }
  function scrollSpeed() { return speedChoice === null ? defaultSpeed() : speedChoice; }
  function squarePixels() { return squareChoice === null ? artAsksSquare : squareChoice; }

  function artRequest() {
    return {name: art ? art.name : '', bytes: art ? art.bytes : null,
            rows: art ? parameters.rows : null, columns: art ? parameters.columns : null,
            credit: parameters.credit, scrollSpeed: scrollSpeed()};
  }

  function showSettings() {
    // A finger on a view drags it rather than the page (page.css).
    monitor.classList.toggle('viewer', player !== null && player.viewer);
    squareBox.checked = squarePixels();
    speedInput.value = String(scrollSpeed());
    picture.setShape(squarePixels(), picture.pictureWidth);
    shareLink.href = ansiloaderParams.link(location.href, {
      art: art && art.url ? art.url : null, scrollSpeed: speedChoice, squarePixels: squareChoice,
      credit: parameters.credit,
    });
    shareLink.textContent = art && art.url ? 'Link to this show' : 'Link to this page';
  }

  squareBox.addEventListener('change', () => {
    squareChoice = squareBox.checked;
    showSettings();
  });
  speedInput.addEventListener('change', async () => {
    const value = Number(speedInput.value);
    if (speedInput.value.trim() === '' || !Number.isFinite(value) || value < 0 || value > 1000) {
      setStatus('Scroll speed: \'' + speedInput.value + '\' is not 0 to 1000 rows a second', true);
      speedInput.value = String(scrollSpeed());
      return;
    }
    speedChoice = value;
    showSettings();
    // Only a view scrolls: its show starts again at the new speed.
    if (player && player.viewer) await showArt();
  });

  // --- Shows -------------------------------------------------------------------------
  function keyAtArgument() { return parameters.keyAt === null ? -1 : parameters.keyAt; }

  function updateButtons() {
    const state = page.state;
    keyButton.disabled = state !== 'playing';
    againButton.hidden = state !== 'ended' && state !== 'poster';
    againButton.textContent = state === 'poster' ? 'Play the show' : 'Play again';
  }

  async function play() {
    setStatus(artNotes ? artNotes + '\n' + keyHint() : keyHint());
    const playing = player.play(keyAtArgument());
    updateButtons();
    const result = await playing;
    if (result.stopped) return;
    if (result.fault) setStatus(result.fault, true);
    else if (result.code !== 0) setStatus('The show ended with exit code ' + result.code + '.', true);
    else setStatus(artNotes);
    updateButtons();
  }

  function keyHint() {
    if (parameters.keyAt !== null) return '';
    // The art's note has just said which keys move the view.
    return player.viewer ? 'The wheel and a finger move it too; any other key, a click or a ' +
                           'tap on the picture, or “Press a key” is the key press.'
                         : 'Any key, a click or a tap on the picture, or “Press a key” is the ' +
                           'key press.';
  }

  // The show of the art now set, as the URL and the visitor's motion
  // preference ask: a still frame (still=), the picture standing for the
  // show until it is played (reduced motion), or the show.
  function begin() {
    if (parameters.still !== null) {
      player.still(parameters.still, keyAtArgument());
      setStatus(artNotes);
    } else if (reducedMotion.matches) {
      player.still(4, 4.5, 'poster');
      setStatus((artNotes ? artNotes + '\n' : '') + 'Reduced motion: the show plays when asked.');
    } else {
      play();
    }
    updateButtons();
  }

  // Sets the art on the page's module (its show stopped first) and begins.
  async function showArt() {
    await player.stop();
    const result = player.setArt(artRequest());
    if (!result.ok) throw new Error(result.message);
    artNotes = result.message;
    artAsksSquare = result.square;
    showSettings();
    begin();
  }

  keyButton.addEventListener('click', () => {
    player.pressKey();
    monitor.focus({preventScroll: true});
  });
  againButton.addEventListener('click', () => {
    if (page.state === 'ended' || page.state === 'poster') {
      play();
      monitor.focus({preventScroll: true});
    }
  });
  ansiloaderInput.attach(monitor, $('screen'), {
    playing: () => page.state === 'playing',
    viewer: () => player !== null && player.viewer,
    type: (code) => { if (player) player.type(code); },
  });

  // --- Art of the visitor's -------------------------------------------------------
  // New art is tried first on a module of its own (the page's may be in the
  // middle of a show, which must not be entered); bad art is reported and
  // the show goes on as it was.
  let checker = null;
  async function useArt(name, bytes, url = null) {
    page.artState = 'reading';
    checker = checker || await ansiloaderModules.create();
    const checked = ansiloaderSetArt(checker, {...artRequest(), name, bytes,
                                               rows: parameters.rows, columns: parameters.columns});
    if (!checked.ok) {
      page.artState = 'refused';
      setStatus(checked.message, true);
      return;
    }
    art = {name, bytes, url};
    await showArt();
    page.artState = 'shown';
    // The keys go to the show now, and on a small screen the picture comes
    // into view.
    monitor.focus();
  }

  async function useArtFile(file) {
    if (!file) return;
    try {
      await useArt(file.name, new Uint8Array(await file.arrayBuffer()));
    } catch (e) {
      page.artState = 'refused';
      setStatus(file.name + ': ' + (e && e.message || e), true);
    }
  }

  async function useArtUrl(text) {
    try {
      const fetched = await fetchArt(text);
      await useArt(fetched.name, fetched.bytes, text);
    } catch (e) {
      page.artState = 'refused';
      setStatus(String(e && e.message || e), true);
    }
  }

  // art=URL: a file of this site, or of a site that lets other pages read
  // it (CORS). Refused clearly otherwise, with what to do instead.
  async function fetchArt(text) {
    let url;
    try {
      url = new URL(text, location.href);
    } catch (e) {
      throw new Error('art: \'' + text + '\' is not a URL');
    }
    const name = decodeURIComponent(url.pathname.split('/').pop()) || 'art';
    if (url.protocol === 'file:')
      throw new Error('art: a page opened from disk cannot fetch ' + text +
                      '; serve it (./run.sh --web) or choose the file');
    if (url.protocol !== 'http:' && url.protocol !== 'https:')
      throw new Error('art: ' + text + ' is not an http or https URL');
    const sameSite = url.origin === location.origin;
    let response;
    try {
      response = await fetch(url, {mode: sameSite ? 'same-origin' : 'cors',
                                   credentials: 'same-origin'});
    } catch (e) {
      throw new Error('art: ' + url.href + ' cannot be read from this page' +
                      (sameSite ? '' : ': its site does not let other pages read it (no CORS ' +
                                       'header); download it and drop the file here instead'));
    }
    if (!response.ok)
      throw new Error('art: ' + url.href + ': ' + response.status + ' ' + response.statusText);
    return {name, bytes: new Uint8Array(await response.arrayBuffer())};
  }

  $('choose').addEventListener('click', () => artInput.click());
  artInput.addEventListener('change', () => {
    useArtFile(artInput.files[0]);
    artInput.value = '';
  });
  const dropZone = $('drop-zone');
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    dropZone.classList.add('dropping');
    monitor.classList.add('dropping');
  });
  const endDrag = () => {
    dropZone.classList.remove('dropping');
    monitor.classList.remove('dropping');
  };
  document.addEventListener('dragleave', endDrag);
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    endDrag();
    if (event.dataTransfer.files.length > 0) useArtFile(event.dataTransfer.files[0]);
  });
  $('url-form').addEventListener('submit', (event) => {
    event.preventDefault();
    const text = $('art-url').value.trim();
    if (!text) return;
    // The page's own URL then opens on it too (where the browser allows:
    // not for a page opened from disk).
    try {
      history.replaceState(null, '', ansiloaderParams.link(location.href, {
        art: text, scrollSpeed: speedChoice, squarePixels: squareChoice, credit: parameters.credit}));
    } catch (e) {
      // The link below the show says the same.
    }
    useArtUrl(text);
  });
  for (const button of document.querySelectorAll('#gallery button[data-art]')) {
    button.addEventListener('click', () => useArtUrl(button.dataset.art));
  }

  // --- GIF download ---------------------------------------------------------------
  const gifLink = document.createElement('a');
  gifButton.addEventListener('click', () => {
    // The show as played here: the key where it went in, or where asked.
    let keyAt = keyAtArgument();
    if (page.keyMs !== null && parameters.keyAt === null) keyAt = page.keyMs / 1000;
    const name = page.gifName;
    gifButton.disabled = true;
    setStatus('Recording ' + name + '…');
    window.ansiloaderGif.record({keyAt, art: artRequest(), aspect: !squarePixels()}, (seconds) => {
      setStatus('Recording ' + name + '… ' + seconds.toFixed(1) + ' s');
    }).then((blob) => {
      if (gifLink.href) URL.revokeObjectURL(gifLink.href);
      gifLink.href = URL.createObjectURL(blob);
      gifLink.download = name;
      gifLink.click();
      setStatus('GIF ready: ' + name + ' (' + Math.round(blob.size / 1024) + ' KB).');
    }).catch((e) => setStatus('GIF: ' + e.message, true))
      .finally(() => { gifButton.disabled = false; });
  });

  // --- The DOS program --------------------------------------------------------------
  // Made as --make-exe makes it, on a module of its own (the page's may be
  // in the middle of a show, which must not be entered), and downloaded.
  const dosLink = document.createElement('a');

  // A DOS file name from the art's: letters and digits, at most 8.
  function dosName() {
    const base = art ? art.name.replace(/\.[^.]*$/, '').replace(/[^A-Za-z0-9]/g, '')
                           .toUpperCase().slice(0, 8) : '';
    return (base || (art ? 'ART' : 'LOADER')) + '.EXE';
  }

  dosButton.addEventListener('click', async () => {
    dosButton.disabled = true;
    try {
      const maker = await ansiloaderModules.create();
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

  // --- Start ---------------------------------------------------------------------------
  async function start() {
    parameters = ansiloaderParams.read(location.search);
    squareChoice = parameters.squarePixels;
    speedChoice = parameters.scrollSpeed;
    const module = await ansiloaderModules.create();
    player = new ansiloaderPlayer.Player(module, picture);
    dosButton.hidden = module._al_can_export() !== 1;
    // The art and credit of the URL; a fault there is shown instead of the show.
    if (parameters.art !== null) {
      const fetched = await fetchArt(parameters.art);
      art = {...fetched, url: parameters.art};
    }
    const result = player.setArt(artRequest());
    if (!result.ok) throw new Error(result.message);
    artNotes = result.message;
    artAsksSquare = result.square;
    page.artState = art ? 'shown' : 'none';
    showSettings();
    begin();
  }

  updateButtons();
  start().catch((e) => {
    failed = true;
    setStatus(String(e && e.message || e), true);
    updateButtons();
  });
})();
