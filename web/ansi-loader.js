// <ansi-loader src="art.xb"></ansi-loader>: a piece of text art shown as the
// loader's show where the element stands. This script is all a site
// includes; the module and the player load once, from beside this script,
// when the first element scrolls into view, and every element on the page
// gets its own instance of the one compiled module. Attributes:
//   src            the art (a URL of the site, or of one that allows CORS);
//                  none: the built-in show
//   scroll-speed   rows a second of a view's automatic scroll (0 to 1000)
//   autoplay       play as soon as it is in view (not when the visitor asks
//                  for reduced motion); otherwise a click, a tap, Enter or
//                  Space plays it
//   square-pixels  square pixels rather than 4:3 (present: square; "0": 4:3
//                  even where the art asks for square pixels)
'use strict';

(function() {
  if (customElements.get('ansi-loader')) return;
  const base = document.currentScript ? document.currentScript.src : document.baseURI;
  const kScripts = ['ansiloader.js', 'module_loader.js', 'module_art.js', 'page_input.js',
                    'picture.js', 'show_player.js'];
  const reducedMotion = window.matchMedia('(prefers-reduced-motion: reduce)');

  // The player's scripts, loaded one after the other, once for the page.
  let loading = null;
  function loadScripts() {
    if (loading === null) {
      loading = kScripts.reduce((before, name) => before.then(() => new Promise((resolve, reject) => {
        const script = document.createElement('script');
        script.src = new URL(name, base).href;
        script.onload = resolve;
        script.onerror = () => reject(new Error('cannot load ' + script.src));
        document.head.appendChild(script);
      })), Promise.resolve());
    }
    return loading;
  }

  // Elements start once they first come near the viewport.
  const watcher = new IntersectionObserver((entries) => {
    for (const entry of entries) {
      if (!entry.isIntersecting) continue;
      watcher.unobserve(entry.target);
      entry.target.start();
    }
  }, {rootMargin: '200px'});

  const kStyle = `
    :host { display: block; position: relative; max-width: 100%; background: #000; color: #bbb;
            font: 14px/1.4 system-ui, sans-serif; }
    :host(:focus-visible) { outline: 3px solid #ff5; outline-offset: 2px; }
    .monitor { display: flex; align-items: center; justify-content: center; width: 100%;
               aspect-ratio: var(--aspect, 4 / 3); background: #000; }
    .monitor.viewer { touch-action: none; }
    canvas.screen { display: block; }
    button { position: absolute; left: 50%; top: 50%; transform: translate(-50%, -50%);
             font: inherit; font-size: 16px; padding: 8px 18px; border-radius: 4px;
             border: 1px solid #888; background: #eee; color: #000; cursor: pointer; }
    .status { position: absolute; left: 0; right: 0; bottom: 0; margin: 0; padding: 2px 6px;
              background: rgba(0, 0, 0, 0.7); white-space: pre-wrap; }
    .status:empty { display: none; }`;

  class AnsiLoaderElement extends HTMLElement {
    constructor() {
      super();
      const root = this.attachShadow({mode: 'open'});
      root.innerHTML = '<style>' + kStyle + '</style>' +
          '<div class="monitor" part="monitor"><canvas class="screen"></canvas></div>' +
          '<canvas class="frame" hidden></canvas>' +
          '<button type="button" part="play" tabindex="-1" hidden>Play</button>' +
          '<p class="status" part="status" role="status"></p>';
      this.monitor = root.querySelector('.monitor');
      this.playButton = root.querySelector('button');
      this.statusLine = root.querySelector('.status');
      this.player = null;
      this.started = false;
      this.failed = false;
      this.playButton.addEventListener('click', () => this.play());
      // Enter or Space starts a show that waits; it is not also its key
      // press (the show's own listener, added later, does not see it).
      this.addEventListener('keydown', (event) => {
        if ((event.key === 'Enter' || event.key === ' ') && this.canPlay()) {
          event.preventDefault();
          event.stopImmediatePropagation();
          this.play();
        }
      });
      this.monitor.addEventListener('click', () => { if (this.canPlay()) this.play(); });
    }

    // What scripts (and tests) can read: the show's state (loading,
    // playing, ended, poster, error) and when its first frame was drawn.
    get state() { return this.failed ? 'error' : this.player ? this.player.state : 'loading'; }
    get firstFrameMs() { return this.player ? this.player.firstFrameMs : null; }

    connectedCallback() {
      if (!this.hasAttribute('tabindex')) this.tabIndex = 0;
      if (!this.hasAttribute('role')) this.setAttribute('role', 'application');
      this.setAttribute('aria-label', 'Text art shown as a loader show' +
                        (this.getAttribute('src') ? ': ' + this.getAttribute('src') : '') +
                        '. Enter, Space, a click or a tap plays it and is its key press.');
      if (!this.started) watcher.observe(this);
    }

    disconnectedCallback() {
      watcher.unobserve(this);
      if (this.player) this.player.stop();
    }

    canPlay() { return this.state === 'poster' || this.state === 'ended'; }

    setStatus(text) { this.statusLine.textContent = text; }

    async start() {
      if (this.started) return;
      this.started = true;
      try {
        await loadScripts();
        const module = await ansiloaderModules.create();
        const room = () => ({width: this.monitor.clientWidth, height: this.monitor.clientHeight,
                             whole: false});
        const root = this.shadowRoot;
        const picture = new ansiloaderPicture.Picture(root.querySelector('.screen'),
                                                      root.querySelector('.frame'), this.monitor,
                                                      room);
        this.player = new ansiloaderPlayer.Player(module, picture);
        new ResizeObserver(() => picture.layout()).observe(this.monitor);
        ansiloaderInput.attach(this.monitor, root.querySelector('.screen'), {
          playing: () => this.state === 'playing',
          viewer: () => this.player.viewer,
          type: (code) => this.player.type(code),
        }, this);
        await this.setArt();
        if (this.hasAttribute('autoplay') && !reducedMotion.matches) this.play();
        else this.poster();
      } catch (e) {
        this.failed = true;
        this.setStatus(String(e && e.message || e));
      }
    }

    // The art of `src` with the element's settings, for the shows that follow.
    async setArt() {
      const source = this.getAttribute('src');
      let name = '', bytes = null;
      if (source) {
        const url = new URL(source, document.baseURI);
        let response;
        try {
          response = await fetch(url, {mode: url.origin === location.origin ? 'same-origin' : 'cors'});
        } catch (e) {
          throw new Error(source + ' cannot be read from this page (its site must allow CORS)');
        }
        if (!response.ok) throw new Error(source + ': ' + response.status + ' ' + response.statusText);
        name = decodeURIComponent(url.pathname.split('/').pop()) || 'art';
        bytes = new Uint8Array(await response.arrayBuffer());
      }
      const speedText = this.getAttribute('scroll-speed');
      const speed = speedText === null ? (reducedMotion.matches ? 0 : null) : Number(speedText);
      if (speed !== null && !(speed >= 0 && speed <= 1000))
        throw new Error('scroll-speed: \'' + speedText + '\' is not 0 to 1000 rows a second');
      const result = this.player.setArt({name, bytes, rows: null, columns: null, credit: null,
                                         scrollSpeed: speed});
      if (!result.ok) throw new Error(result.message);
      const square = this.getAttribute('square-pixels');
      const squarePixels = square === null ? result.square : square !== '0';
      const width = result.width;
      this.monitor.style.setProperty('--aspect', squarePixels ? width + ' / 400' : '4 / 3');
      this.monitor.classList.toggle('viewer', result.viewer);
      this.player.picture.setShape(squarePixels, width);
    }

    // The picture as it waits for its key, standing for the show.
    poster() {
      this.player.still(4, 4.5, 'poster');
      this.showButton('Play');
    }

    showButton(label) {
      this.playButton.textContent = label;
      this.playButton.hidden = false;
    }

    async play() {
      if (!this.player || !this.canPlay() && this.state !== 'loading') return;
      this.playButton.hidden = true;
      this.setStatus('');
      const result = await this.player.play(-1);
      if (result.stopped) return;
      if (result.fault) this.setStatus(result.fault);
      this.showButton('Play again');
    }
  }

  customElements.define('ansi-loader', AnsiLoaderElement);
})();
