// Plays shows of one module instance (ansiloader.js) on a Picture
// (picture.js), paced by the browser's animation frames to the emulated
// PC's virtual clock, with the keys the visitor types. The page and every
// <ansi-loader> element each have one.
'use strict';

const ansiloaderPlayer = (function() {
  // Retrace times are virtual milliseconds since the show began. The module
  // waits for each; the player wakes it at the first animation frame at or
  // after that time. A retrace whose successor is also due is late: the
  // module skips drawing it, so a slow frame is dropped rather than queued.
  const kRetracePeriodMs = 1000 * 449 * 900 / 28322000;
  const kLate = 1, kStop = 2;
  // Keys wait here, as many as the BIOS buffer holds, until the module
  // takes them at its next retrace (al_page_next_key); the visitor adds to
  // them at any time, the module suspended or not.
  const kKeysHeld = 15;
  const kSpace = 0x3920;

  class Player {
    constructor(module, picture) {
      this.module = module;
      this.picture = picture;
      this.state = 'loading';  // loading, playing, ended, still, poster, error
      this.viewer = false;     // the key wait views art larger than the screen
      this.keyMs = null;       // virtual time at which the key press went in
      this.endVirtualMs = null;
      this.playedWallMs = null;
      this.firstFrameMs = null;   // performance.now() of the first frame drawn
      this.frameVirtualMs = null;  // virtual time of the retrace drawn last
      this.moduleBusyMs = 0;  // wall time the module ran after waking at animation frames
      this.moduleMs = 0;      // the retrace the module has reached
      this.startMs = null;
      this.sleeping = null;   // {timeMs, wakeUp} while the module waits
      this.stopping = false;  // the show is to end at its next retrace
      this.keys = [];
      this.frameRequested = false;
      this.playing = null;    // the promise of the show now playing
      this.hook(module);
    }

    nowMs() { return this.startMs === null ? 0 : performance.now() - this.startMs; }

    hook(module) {
      module.pageRetrace = (timeMs) => {
        this.moduleMs = timeMs;
        const nowMs = this.nowMs();
        if (this.stopping) return kStop;
        return nowMs >= timeMs ? this.answer(timeMs, nowMs) : -1;
      };
      module.pageSleep = (timeMs, wakeUp) => {
        this.sleeping = {timeMs, wakeUp};
        this.requestFrame();
      };
      module.pagePresent = (rgba, width, height, border, firstLine, lineCount) => {
        this.picture.present(rgba, width, height, border, firstLine, lineCount);
        this.frameVirtualMs = this.moduleMs;
        if (this.firstFrameMs === null) this.firstFrameMs = performance.now();
      };
      module.pageNextKey = () => this.nextKey();
    }

    answer(timeMs, nowMs) { return nowMs - timeMs >= kRetracePeriodMs ? kLate : 0; }

    // The next key for the module at the retrace it has reached, or 0.
    nextKey() {
      if (this.keys.length === 0) return 0;
      const code = this.keys.shift();
      // The key press is the key that ends the wait: in a view, not one that
      // moves it.
      if (this.keyMs === null && !(this.viewer && ansiloaderInput.isNavigation(code)))
        this.keyMs = this.moduleMs;
      return code;
    }

    // A BIOS keystroke from the visitor; a full queue drops it, as the PC's
    // full buffer does.
    type(code) {
      if (this.state === 'playing' && this.keys.length < kKeysHeld) this.keys.push(code);
    }

    pressKey() { this.type(kSpace); }

    // One animation frame is asked for at a time: the module, woken from
    // one, may go to sleep again inside it.
    requestFrame() {
      if (this.frameRequested) return;
      this.frameRequested = true;
      requestAnimationFrame(() => this.onAnimationFrame());
    }

    onAnimationFrame() {
      this.frameRequested = false;
      if (this.sleeping === null) return;
      const nowMs = this.nowMs();
      if (nowMs >= this.sleeping.timeMs || this.stopping) {
        const sleeping = this.sleeping;
        this.sleeping = null;
        const wokenMs = performance.now();
        sleeping.wakeUp(this.stopping ? kStop : this.answer(sleeping.timeMs, nowMs));
        this.moduleBusyMs += performance.now() - wokenMs;
      }
      if (this.sleeping !== null) this.requestFrame();
    }

    // Sets the art of the shows that follow (ansiloaderSetArt's request);
    // returns its result. Only between shows: stop() first.
    setArt(request) {
      const result = ansiloaderSetArt(this.module, request);
      if (result.ok) {
        this.viewer = result.viewer;
        this.picture.setShape(result.square, result.width);
      }
      return result;
    }

    // Plays the show paced; the key at keyAt seconds (negative: the
    // visitor's). Resolves to {code, fault, stopped} when it has ended.
    play(keyAt) {
      this.playing = this.playShow(keyAt).finally(() => { this.playing = null; });
      return this.playing;
    }

    async playShow(keyAt) {
      this.state = 'playing';
      this.keyMs = null;
      this.endVirtualMs = this.playedWallMs = null;
      this.keys = [];
      this.moduleMs = 0;
      this.frameVirtualMs = null;
      this.startMs = performance.now();
      const code = await this.module.ccall('al_play', 'number', ['number'], [keyAt],
                                           {async: true});
      this.playedWallMs = this.nowMs();
      this.endVirtualMs = this.module._al_end_ms();
      const fault = this.module.UTF8ToString(this.module._al_fault());
      const stopped = this.stopping;
      if (!stopped) this.state = 'ended';
      return {code, fault, stopped};
    }

    // Ends the show now playing, if any (a break request at its next
    // retrace).
    async stop() {
      if (!this.playing) return;
      this.stopping = true;
      try {
        await this.playing;
      } finally {
        this.stopping = false;
      }
    }

    // Draws the frame on screen at `seconds` of the show run on the virtual
    // clock (the key at keyAt, negative: a second into the key wait); state
    // is then `state` ('still', or 'poster' for a picture that stands for
    // the show until it is played).
    still(seconds, keyAt, state = 'still') {
      this.state = state;
      this.keyMs = null;
      this.module.ccall('al_still', 'number', ['number', 'number'], [seconds, keyAt]);
      this.endVirtualMs = this.module._al_end_ms();
      if (this.firstFrameMs === null) this.firstFrameMs = performance.now();
    }
  }

  return {Player, kSpace};
})();
