// The show as a GIF, made in a worker so that playback does not stutter.
// The worker runs its own copy of the module on the virtual clock
// (al_record, which also makes the 4:3 frames) and encodes every frame with
// omggif, timed like the native program's --record=show.gif: the show
// sampled every 2/100 s (the shortest delay browsers play at its time),
// while the picture scrolls every 6/100 s, each image the rectangle that
// changed with the unchanged pixels in it transparent.
'use strict';

// The worker's code. It is never run on the page: its source text, with the
// module's and omggif's, becomes the worker's script (a blob URL, which
// works from file:// too).
function ansiloaderGifWorker(scope, createModule, omggif, setArt) {
  const kMinDelayCs = 2;
  const kMovingDelayCs = 6;  // the shortest image while the picture scrolls
  const kRateNumerator = 70087, kRateDenominator = 1000;  // 70.087 frames a second
  const kMaxDelayCs = 65535;

  function frameStartCs(frame) {
    return Math.floor((frame * 200 * kRateDenominator + kRateNumerator) / (2 * kRateNumerator));
  }

  class GifEncoding {
    // `quantize(words)`: RGBA words to {indices, palette} (0xRRGGBB each),
    // at most 255 colours.
    constructor(width, height, quantize) {
      this.width = width;
      this.height = height;
      this.quantize = quantize;
      const bytes = width * height * 4;
      this.latest = new Uint8Array(bytes);   // the frame on screen now
      this.pending = new Uint8Array(bytes);  // the image not yet written
      this.canvas = new Uint8Array(bytes);   // what a decoder shows so far
      this.havePending = false;
      this.changedSincePending = false;  // a new frame came since that image
      this.pendingStartCs = 0;
      // The work space of one image, at most the whole frame.
      this.marks = new Int32Array(width * height);
      this.changed = new Uint32Array(width * height);
      this.indices = new Uint8Array(width * height);
      this.movedSincePending = false;  // the picture scrolled since that image
      this.haveCanvas = false;
      this.nextSlot = 0;
      this.writtenCs = 0;
      this.frames = 0;
      this.writer = new omggif.GifWriter(new Uint8Array(1 << 20), width, height, {loop: 0});
    }

    slotStartsBefore(slot, frame) {
      return slot * kMinDelayCs * kRateNumerator < frame * 100 * kRateDenominator;
    }

    frame(rgba, number, changed, moved) {
      while (number > 0 && this.slotStartsBefore(this.nextSlot, number)) this.showLatest();
      if (changed || number === 0) {
        this.latest.set(rgba);
        this.changedSincePending = true;
      }
      this.movedSincePending = this.movedSincePending || Boolean(moved);
      this.frames = number + 1;
    }

    showLatest() {
      const startCs = this.nextSlot++ * kMinDelayCs;
      // While the picture scrolls images start no closer than
      // kMovingDelayCs; the samples between are left out.
      if (this.havePending && this.movedSincePending &&
          startCs < this.pendingStartCs + kMovingDelayCs)
        return;
      // No frame since: the same picture (the comparison is left out).
      if (this.havePending && (!this.changedSincePending || equal(this.latest, this.pending)))
        return;
      if (this.havePending) this.writePending(startCs);
      this.pending.set(this.latest);
      this.havePending = true;
      this.changedSincePending = false;
      this.pendingStartCs = startCs;
      this.movedSincePending = false;
    }

    finish() {
      if (this.frames === 0) throw new Error('the show ended before its first frame');
      while (this.slotStartsBefore(this.nextSlot, this.frames)) this.showLatest();
      this.writePending(frameStartCs(this.frames));
      this.reserve(1);
      const end = this.writer.end();
      return this.writer.getOutputBuffer().slice(0, end);
    }

    writePending(endCs) {
      let delay = endCs - this.writtenCs;
      this.writtenCs += delay;
      const rect = this.haveCanvas ? this.changedRect()
                                   : {left: 0, top: 0, width: this.width, height: this.height};
      if (rect.width === 0) {
        this.putDelay(delay);
      } else {
        const part = Math.min(delay, kMaxDelayCs);
        this.putImage(rect, part);
        if (delay > part) this.putDelay(delay - part);
      }
      this.haveCanvas = true;
    }

    changedRect() {
      const line = this.width * 4;
      let top = -1, bottom = -1;
      for (let y = 0; y < this.height; ++y) {
        if (!equal(this.pending.subarray(line * y, line * (y + 1)),
                   this.canvas.subarray(line * y, line * (y + 1)))) {
          if (top < 0) top = y;
          bottom = y;
        }
      }
      if (top < 0) return {left: 0, top: 0, width: 0, height: 0};
      let left = this.width, right = -1;
      const now = new Uint32Array(this.pending.buffer), shown = new Uint32Array(this.canvas.buffer);
      for (let y = top; y <= bottom; ++y) {
        const row = y * this.width;
        for (let x = 0; x < left; ++x) if (now[row + x] !== shown[row + x]) { left = x; break; }
        for (let x = this.width - 1; x > right; --x)
          if (now[row + x] !== shown[row + x]) { right = x; break; }
      }
      return {left, top, width: right - left + 1, height: bottom - top + 1};
    }

    // The rectangle with a table of its own colours; pixels a decoder already
    // shows become the transparent index after them. More than 255 new
    // colours are reduced by the native writer's median cut (in the
    // module), and the canvas then holds the colours shown.
    putImage(rect, delay) {
      const now = new Uint32Array(this.pending.buffer), shown = new Uint32Array(this.canvas.buffer);
      const count = rect.width * rect.height;
      const transparentMarker = -1;
      const marks = this.marks.subarray(0, count);  // a colour's index, or the marker
      const colours = new Map();
      const changed = this.changed;  // the new pixels, in order
      let changedCount = 0;
      let i = 0;
      // Runs of one colour are the rule: the last colour's index is kept.
      let lastColour = -1, lastIndex = 0;
      const haveCanvas = this.haveCanvas;
      for (let y = rect.top; y < rect.top + rect.height; ++y) {
        const row = y * this.width;
        for (let x = rect.left; x < rect.left + rect.width; ++x, ++i) {
          const colour = now[row + x];
          if (haveCanvas && colour === shown[row + x]) {
            marks[i] = transparentMarker;
            continue;
          }
          changed[changedCount++] = colour;
          if (colour !== lastColour) {
            let index = colours.get(colour);
            if (index === undefined) {
              index = colours.size;
              colours.set(colour, index);
            }
            lastColour = colour;
            lastIndex = index;
          }
          marks[i] = lastIndex;
        }
      }
      let palette;
      if (colours.size > 255) {
        const reduced = this.quantize(changed.subarray(0, changedCount));
        palette = reduced.palette;
        let next = 0;
        i = 0;
        for (let y = rect.top; y < rect.top + rect.height; ++y) {
          const row = y * this.width;
          for (let x = rect.left; x < rect.left + rect.width; ++x, ++i) {
            if (marks[i] === transparentMarker) continue;
            const index = Math.min(reduced.indices[next++], palette.length - 1);
            marks[i] = index;
            const rgb = palette[index];
            shown[row + x] = 0xFF000000 | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >>> 16 & 0xFF);
          }
        }
      } else {
        palette = new Array(colours.size);
        for (const [colour, index] of colours) {
          // Canvas bytes are R, G, B, A: little-endian words hold A B G R.
          palette[index] = (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >>> 16 & 0xFF);
        }
        for (let y = rect.top; y < rect.top + rect.height; ++y) {
          const row = y * this.width;
          shown.set(now.subarray(row + rect.left, row + rect.left + rect.width), row + rect.left);
        }
      }
      const transparent = palette.length;
      const indices = this.indices.subarray(0, count);
      for (let j = 0; j < count; ++j)
        indices[j] = marks[j] === transparentMarker ? transparent : marks[j];
      let size = 2;
      while (size < palette.length + 1) size *= 2;
      const table = new Array(size).fill(0);
      for (let j = 0; j < palette.length; ++j) table[j] = palette[j];
      this.reserve(indices.length * 2 + 4096);
      this.writer.addFrame(rect.left, rect.top, rect.width, rect.height, indices,
                           {palette: table, delay, disposal: 1, transparent});
    }

    // Time with nothing new to show: a single transparent pixel carries it.
    putDelay(delay) {
      while (delay > 0) {
        const part = Math.min(delay, kMaxDelayCs);
        this.reserve(4096);
        this.writer.addFrame(0, 0, 1, 1, new Uint8Array([0]),
                             {palette: [0, 0], delay: part, disposal: 1, transparent: 0});
        delay -= part;
      }
    }

    // Room for `bytes` more in the output.
    reserve(bytes) {
      const buffer = this.writer.getOutputBuffer();
      const position = this.writer.getOutputBufferPosition();
      if (buffer.length - position >= bytes) return;
      const grown = new Uint8Array(Math.max(buffer.length * 2, position + bytes));
      grown.set(buffer.subarray(0, position));
      this.writer.setOutputBuffer(grown);
    }
  }

  function equal(a, b) {
    if (a.length !== b.length) return false;
    const wa = new Uint32Array(a.buffer, a.byteOffset, a.length >> 2);
    const wb = new Uint32Array(b.buffer, b.byteOffset, b.length >> 2);
    for (let i = 0; i < wa.length; ++i) if (wa[i] !== wb[i]) return false;
    return true;
  }

  // The module's median cut (al_gif_quantize), on RGBA words.
  function quantizer(module) {
    return (words) => {
      const count = words.length;
      const input = module._malloc(count * 4), indices = module._malloc(count);
      const table = module._malloc(256 * 3);
      try {
        module.HEAPU8.set(new Uint8Array(words.buffer, words.byteOffset, count * 4), input);
        const colours = module._al_gif_quantize(input, count, indices, table);
        const bytes = module.HEAPU8.subarray(table, table + colours * 3);
        const palette = [];
        for (let j = 0; j < colours; ++j)
          palette.push(bytes[3 * j] << 16 | bytes[3 * j + 1] << 8 | bytes[3 * j + 2]);
        return {indices: module.HEAPU8.slice(indices, indices + count), palette};
      } finally {
        module._free(input);
        module._free(indices);
        module._free(table);
      }
    };
  }

  scope.onmessage = async (event) => {
    const request = event.data;
    try {
      // The page's compiled WebAssembly when it sent it, so that the worker
      // need not compile its own.
      const wasm = request.wasm;
      const module = await createModule(wasm ? {
        instantiateWasm(imports, receive) {
          WebAssembly.instantiate(wasm, imports).then((instance) => receive(instance, wasm));
          return {};
        },
      } : {});
      const art = request.art;
      if (art && (art.name || art.credit !== null)) {
        const result = setArt(module, art);
        if (!result.ok) throw new Error(result.message);
      }
      let encoding = null;
      let lastReport = 0;
      module.pageRecordFrame = (rgba, width, height, frame, changed, moved) => {
        if (encoding === null) encoding = new GifEncoding(width, height, quantizer(module));
        encoding.frame(rgba, frame, changed, moved);
        if (frame - lastReport >= 35) {
          lastReport = frame;
          scope.postMessage({progressSeconds: frame * kRateDenominator / kRateNumerator});
        }
      };
      module.ccall('al_record', 'number', ['number', 'number'],
                   [request.keyAt, request.aspect ? 1 : 0]);
      const fault = module.UTF8ToString(module._al_fault());
      if (fault) throw new Error(fault);
      if (encoding === null) throw new Error('the show ended before its first frame');
      const gif = encoding.finish();
      scope.postMessage({gif}, [gif.buffer]);
    } catch (e) {
      scope.postMessage({error: String(e && e.message || e)});
    }
  };
}

window.ansiloaderGif = {
  // Records the show with the key press at request.keyAt seconds (negative:
  // a second into the key wait) and the art of request.art (as
  // ansiloaderSetArt takes it), in 4:3 when request.aspect (as --record
  // does by default), else with square pixels. Resolves to the GIF as a
  // Blob.
  record(request, onProgress) {
    const source = 'var _scriptDir = undefined;\n' +
        'var createAnsiloader = ' + createAnsiloader.toString() + ';\n' +
        'var omggif = (' + omggifModule.toString() + ')();\n' +
        ansiloaderSetArt.toString() + '\n' +
        '(' + ansiloaderGifWorker.toString() +
        ')(self, createAnsiloader, omggif, ansiloaderSetArt);\n';
    const url = URL.createObjectURL(new Blob([source], {type: 'text/javascript'}));
    const worker = new Worker(url);
    return new Promise((resolve, reject) => {
      worker.onmessage = (event) => {
        const message = event.data;
        if (message.progressSeconds !== undefined) {
          if (onProgress) onProgress(message.progressSeconds);
          return;
        }
        worker.terminate();
        URL.revokeObjectURL(url);
        if (message.error !== undefined) reject(new Error(message.error));
        else resolve(new Blob([message.gif], {type: 'image/gif'}));
      };
      worker.onerror = (event) => {
        worker.terminate();
        URL.revokeObjectURL(url);
        reject(new Error(event.message || 'the recording worker failed'));
      };
      ansiloaderModules.compiled().then((wasm) => worker.postMessage({...request, wasm}));
    });
  },
};
