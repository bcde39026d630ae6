// The show's picture on a canvas, scaled as the native window scales it
// (host/display/window_scaling): the frame repeated a whole number of times
// across and down into the canvas (nearest neighbour, the largest factors
// that fit), which the browser then scales linearly the rest of the way to
// the picture's size, as SDL scales the window's texture; so whole
// multiples show pixel for pixel and in between only the seams between
// repeated pixels blend. The linear step is the browser's compositing, off
// the page's main thread. The picture's size is a whole number of device
// pixels, laid out again when the room or the device pixel ratio changes.
'use strict';

const ansiloaderPicture = (function() {
  const kFrameHeight = 400;

  // The largest whole factors at which a frame fits width x height, at
  // least 1 each.
  function prescaleFor(frameWidth, frameHeight, width, height) {
    return {x: Math.max(1, Math.floor(width / frameWidth)),
            y: Math.max(1, Math.floor(height / frameHeight))};
  }

  // The picture's size in device pixels within `width` x `height` (device
  // pixels): 4:3, or the frame's own shape with square pixels. With `whole`
  // the largest whole multiple of the picture's own size (720 x 540, or 640 x
  // 480 for 8-dot cells; the frame's size with square pixels), as the
  // window's default size is, unless it would fill less than 70 % of the
  // width that fits; otherwise the largest size that fits.
  function pictureSize(pictureWidth, square, width, height, whole) {
    const base = {width: pictureWidth, height: square ? kFrameHeight : pictureWidth * 3 / 4};
    const aspect = base.width / base.height;
    const fitWidth = Math.max(1, Math.min(width, Math.floor(height * aspect)));
    const multiple = Math.min(Math.floor(width / base.width), Math.floor(height / base.height));
    if (whole && multiple >= 1 && base.width * multiple >= 0.7 * fitWidth)
      return {width: base.width * multiple, height: base.height * multiple};
    return {width: fitWidth, height: Math.max(1, Math.round(fitWidth / aspect))};
  }

  // A length of `device` pixels or a little less that is a whole number of
  // the browser's layout units (1/64 CSS pixel) at this pixel ratio, so that
  // the canvas is shown at exactly its own size.
  function shownLength(device, ratio) {
    for (let length = device; length > Math.max(1, device - 64); --length) {
      if (Math.abs(Math.round(length / ratio * 64) / 64 * ratio - length) < 1e-6) return length;
    }
    return device;
  }

  class Picture {
    // `screen`: the canvas shown; `frame`: a canvas (not shown) that holds
    // the frame as the module made it; `box`: the element whose background
    // is the border (overscan) colour; `available()`: the room for the
    // picture in CSS pixels, {width, height, whole}.
    constructor(screen, frame, box, available) {
      this.screen = screen;
      this.frame = frame;
      this.box = box;
      this.available = available;
      this.frameContext = frame.getContext('2d', {alpha: false});
      this.screenContext = screen.getContext('2d', {alpha: false});
      this.image = null;
      this.border = -1;
      this.square = false;
      this.pictureWidth = 720;
      this.watchRatio();
    }

    // The art's pixel shape and picture width (640 for 8-dot cells).
    setShape(square, pictureWidth) {
      this.square = square;
      this.pictureWidth = pictureWidth;
      this.layout();
    }

    // The frame's RGBA in the module's memory; lines firstLine .. firstLine +
    // lineCount - 1 are new. The image put on the frame canvas is a view of
    // that memory, not a copy: it is made again when the module's frame
    // moves or its memory grows (which detaches the old views).
    present(rgba, width, height, border, firstLine, lineCount) {
      const resized = !this.image || this.image.width !== width || this.image.height !== height;
      if (resized || this.image.data.buffer !== rgba.buffer ||
          this.image.data.byteOffset !== rgba.byteOffset) {
        this.image = new ImageData(new Uint8ClampedArray(rgba.buffer, rgba.byteOffset,
                                                         width * height * 4), width, height);
      }
      if (resized) {
        this.frame.width = width;
        this.frame.height = height;
        firstLine = 0;
        lineCount = height;
      }
      if (border !== this.border) {
        this.border = border;
        this.box.style.backgroundColor = '#' + border.toString(16).padStart(6, '0');
      }
      if (lineCount === 0) return;
      this.frameContext.putImageData(this.image, 0, 0, 0, firstLine, width, lineCount);
      this.draw(firstLine, lineCount);
    }

    // Sizes the picture for the room there is now, and draws it again.
    layout() {
      const ratio = window.devicePixelRatio || 1;
      const room = this.available();
      const size = pictureSize(this.pictureWidth, this.square, Math.floor(room.width * ratio),
                               Math.floor(room.height * ratio), room.whole);
      this.size = {width: shownLength(size.width, ratio), height: shownLength(size.height, ratio)};
      this.screen.style.width = this.size.width / ratio + 'px';
      this.screen.style.height = this.size.height / ratio + 'px';
      this.draw();
    }

    // Lines firstLine .. firstLine + lineCount - 1 of the frame (all of
    // them when the canvas changes size) into the canvas, each pixel
    // repeated by the whole factors that fit the picture's size.
    draw(firstLine = 0, lineCount = this.frame.height) {
      if (!this.image || !this.size) return;
      const width = this.frame.width, height = this.frame.height;
      const p = prescaleFor(width, height, this.size.width, this.size.height);
      if (this.screen.width !== width * p.x || this.screen.height !== height * p.y) {
        this.screen.width = width * p.x;
        this.screen.height = height * p.y;
        firstLine = 0;
        lineCount = height;
      }
      // Shown as it is where that is the picture's size, else scaled linearly.
      const whole = this.screen.width === this.size.width && this.screen.height === this.size.height;
      const rendering = whole ? 'pixelated' : 'auto';
      if (this.screen.style.imageRendering !== rendering) this.screen.style.imageRendering = rendering;
      this.screenContext.imageSmoothingEnabled = false;
      this.screenContext.drawImage(this.frame, 0, firstLine, width, lineCount, 0, firstLine * p.y,
                                   width * p.x, lineCount * p.y);
    }

    // A change of the device pixel ratio (zoom, another screen) sizes the
    // canvas again; the media query is made anew for each ratio.
    watchRatio() {
      const query = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
      const changed = () => {
        query.removeEventListener('change', changed);
        this.watchRatio();
        this.layout();
      };
      query.addEventListener('change', changed);
    }
  }

  return {Picture, prescaleFor, pictureSize};
})();

if (typeof module !== 'undefined') module.exports = ansiloaderPicture;
