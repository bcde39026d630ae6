// The page's reading of the visitor's keys and of distances (web/page_input.js)
// on its own, in node: which key gives which BIOS code, and how the wheel's
// and a finger's distances become whole steps.
'use strict';

const assert = require('node:assert/strict');
const {describe, it} = require('node:test');
const input = require('../../web/page_input.js');

describe('the page input', () => {
  it('gives the navigation keys their BIOS codes and any other key the space bar', () => {
    const cases = [
      [{key: 'ArrowUp'}, 0x4800], [{key: 'ArrowDown'}, 0x5000],
      [{key: 'ArrowLeft'}, 0x4B00], [{key: 'ArrowRight'}, 0x4D00],
      [{key: 'PageUp'}, 0x4900], [{key: 'PageDown'}, 0x5100],
      [{key: 'Home'}, 0x4700], [{key: 'End'}, 0x4F00],
      [{key: 'ArrowDown', shiftKey: true}, 0x5000],
      [{key: 'ArrowDown', repeat: true}, 0x5000],  // held: repeats
      [{key: 'a'}, 0x3920], [{key: ' '}, 0x3920], [{key: 'Enter'}, 0x3920],
      [{key: 'a', repeat: true}, null],  // other keys count once
      [{key: 'Tab'}, null], [{key: 'r', ctrlKey: true}, null], [{key: 'ArrowLeft', altKey: true}, null],
      [{key: 'c', metaKey: true}, null], [{key: 'Shift', shiftKey: true}, null],
      [{key: 'CapsLock'}, null],
    ];
    for (const [event, code] of cases)
      assert.equal(input.keyCode(event), code, JSON.stringify(event));
    assert.ok(input.isNavigation(0x4F00));
    assert.ok(!input.isNavigation(0x3920));
  });

  it('counts whole steps of a distance and carries the rest', () => {
    const cases = [
      {name: 'a step and a half, then half', moves: [15, 5], size: 10, steps: [1, 1]},
      {name: 'backwards', moves: [-25], size: 10, steps: [-2]},
      {name: 'a turn back starts afresh', moves: [9, -9, -2], size: 10, steps: [0, 0, -1]},
      {name: 'at most 64 at once', moves: [1e9], size: 1, steps: [64]},
      {name: 'no size, nothing', moves: [100], size: 0, steps: [0]},
      {name: 'nonsense, nothing', moves: [NaN, Infinity], size: 10, steps: [0, 0]},
    ];
    for (const c of cases) {
      const steps = new input.Steps();
      assert.deepEqual(c.moves.map((move) => steps.add(move, c.size) + 0), c.steps, c.name);
    }
  });
});
