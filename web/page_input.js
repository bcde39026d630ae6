// What the visitor does to the show, as the keystrokes the emulated PC's
// BIOS receives (scan code << 8 | character): the navigation keys as
// themselves, any other key, a click or a tap as the show's key press (the
// space bar). Where the show's key wait views art larger than the screen,
// the mouse wheel on the picture and a finger dragged across it type the
// navigation keys too: one Up or Down for each text row of the picture's
// height on the page the content is to move, one Left or Right for each
// eight columns (what one key moves), so the picture follows the wheel and
// the finger at any size.
'use strict';

const ansiloaderInput = (function() {
  const kSpace = 0x3920;
  const kUp = 0x4800, kDown = 0x5000, kLeft = 0x4B00, kRight = 0x4D00;
  // KeyboardEvent.key names; the keypad gives the same ones with Num Lock
  // off. The BIOS gives the grey keys' codes with character 00h too.
  const kNavigation = {
    ArrowUp: kUp, ArrowDown: kDown, ArrowLeft: kLeft, ArrowRight: kRight,
    PageUp: 0x4900, PageDown: 0x5100, Home: 0x4700, End: 0x4F00,
  };
  const kNavigationCodes = new Set(Object.values(kNavigation));
  const kRows = 25, kColumns = 80, kColumnsPerKey = 8;
  // One report of the wheel or of a finger types at most this many keys
  // (the BIOS buffer holds 15).
  const kMostKeys = 64;

  function isNavigation(code) { return kNavigationCodes.has(code); }

  // Keys that type nothing on a PC either: Shift held for a sideways wheel
  // is not the key press.
  const kModifiers = new Set(['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'OS', 'Fn',
                              'CapsLock', 'NumLock', 'ScrollLock']);

  // The key's BIOS code, or null for keys the page leaves to the browser
  // (with Ctrl, Alt or Meta, and Tab, which moves between the buttons) and
  // modifiers alone. Held navigation keys repeat, as a PC's keyboard
  // repeats them; other keys count once.
  function keyCode(event) {
    if (event.ctrlKey || event.altKey || event.metaKey || event.key === 'Tab') return null;
    if (kModifiers.has(event.key)) return null;
    if (Object.prototype.hasOwnProperty.call(kNavigation, event.key)) return kNavigation[event.key];
    return event.repeat ? null : kSpace;
  }

  // A distance in steps of `size`, the rest carried to the next call; a
  // move the other way starts afresh. Returns whole steps, signed.
  class Steps {
    constructor() { this.rest = 0; }
    add(distance, size) {
      if (!(size > 0) || !Number.isFinite(distance) || distance === 0) return 0;
      if (this.rest !== 0 && (this.rest > 0) !== (distance > 0)) this.rest = 0;
      this.rest += distance;
      const steps = Math.trunc(this.rest / size);
      this.rest -= steps * size;
      return Math.max(-kMostKeys, Math.min(kMostKeys, steps));
    }
  }

  // The picture's text row and a Left or Right key's width, in CSS pixels.
  function cellSteps(picture) {
    const box = picture.getBoundingClientRect();
    return {row: box.height / kRows, columns: box.width / kColumns * kColumnsPerKey};
  }

  // Listens for the show. `show`: {playing(), viewer(), type(code)}: whether
  // a show is playing, whether its key wait views art, and where the keys
  // go. `monitor` is the picture's box, `picture` the canvas in it; keys
  // count where `keys` has them (the whole page, or an embedded show's own
  // element while it has the focus), presses and fingers on the monitor.
  function attach(monitor, picture, show, keys = document) {
    const onControl = (event) =>
      event.target.closest && event.target.closest('button, a, input, label, select, summary');
    const typeSteps = (steps, forward, back) => {
      for (let i = 0; i < Math.abs(steps); ++i) show.type(steps > 0 ? forward : back);
    };

    keys.addEventListener('keydown', (event) => {
      if (!show.playing() || onControl(event)) return;
      const code = keyCode(event);
      if (code === null) return;
      event.preventDefault();
      show.type(code);
    });

    // A finger on the picture drags it (the content follows the finger); one
    // that lifts before it has moved a key's worth was a tap. Otherwise,
    // and for the mouse and pens, a press on the picture is the key press at
    // once.
    let drag = null;
    monitor.addEventListener('pointerdown', (event) => {
      if (!show.playing() || onControl(event)) return;
      if (event.pointerType === 'touch' && show.viewer()) {
        if (drag === null)
          drag = {id: event.pointerId, x: event.clientX, y: event.clientY, moved: false,
                  rows: new Steps(), columns: new Steps()};
        return;
      }
      show.type(kSpace);
    });
    document.addEventListener('pointermove', (event) => {
      if (drag === null || event.pointerId !== drag.id) return;
      const size = cellSteps(picture);
      const down = drag.rows.add(drag.y - event.clientY, size.row);
      const right = drag.columns.add(drag.x - event.clientX, size.columns);
      drag.x = event.clientX;
      drag.y = event.clientY;
      if (down === 0 && right === 0) return;
      drag.moved = true;
      typeSteps(down, kDown, kUp);
      typeSteps(right, kRight, kLeft);
    });
    document.addEventListener('pointerup', (event) => {
      if (drag === null || event.pointerId !== drag.id) return;
      const tap = !drag.moved;
      drag = null;
      if (tap && show.playing()) show.type(kSpace);
    });
    document.addEventListener('pointercancel', (event) => {
      if (drag !== null && event.pointerId === drag.id) drag = null;
    });

    // The wheel on the picture moves the view and not the page; where there
    // is no view, the page scrolls as usual.
    const wheelRows = new Steps(), wheelColumns = new Steps();
    monitor.addEventListener('wheel', (event) => {
      // With Ctrl it is the browser's zoom (a touchpad's pinch, too).
      if (!show.playing() || !show.viewer() || event.ctrlKey) return;
      event.preventDefault();
      const size = cellSteps(picture);
      // Lines as text rows, pages as the picture's height.
      const unit = event.deltaMode === 1 ? size.row : event.deltaMode === 2 ? size.row * kRows : 1;
      let x = event.deltaX * unit, y = event.deltaY * unit;
      if (event.shiftKey && x === 0) [x, y] = [y, 0];  // Shift turns the wheel sideways
      typeSteps(wheelRows.add(y, size.row), kDown, kUp);
      typeSteps(wheelColumns.add(x, size.columns), kRight, kLeft);
    }, {passive: false});
  }

  return {kSpace, isNavigation, keyCode, Steps, attach};
})();

if (typeof module !== 'undefined') module.exports = ansiloaderInput;
