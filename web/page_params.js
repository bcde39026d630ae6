// The page's URL parameters, with the command line's meanings and ranges,
// and the link that opens the page on the same art and settings.
'use strict';

const ansiloaderParams = (function() {
  function seconds(params, name) {
    if (!params.has(name)) return null;
    const text = params.get(name);
    const value = Number(text);
    if (text.trim() === '' || !Number.isFinite(value) || value < 0 || value > 1e6)
      throw new Error(name + ': \'' + text + '\' is not a number of seconds (0 to 1000000)');
    return value;
  }

  // A whole number 1 to 100000, as --rows and --columns take it.
  function line(params, name) {
    if (!params.has(name)) return null;
    const text = params.get(name);
    if (!/^[0-9]+$/.test(text) || Number(text) < 1 || Number(text) > 100000)
      throw new Error(name + ': \'' + text + '\' is not a whole number from 1 to 100000');
    return Number(text);
  }

  // Rows a second, 0 to 1000, as --scroll-speed takes it.
  function speed(params, name) {
    if (!params.has(name)) return null;
    const text = params.get(name);
    const value = Number(text);
    if (!/^[0-9]+(\.[0-9]+)?$/.test(text) || value > 1000)
      throw new Error(name + ': \'' + text + '\' is not a number of rows a second (0 to 1000)');
    return value;
  }

  // 1: square pixels (--square-pixels), 0: 4:3 even where the art asks
  // for square pixels (--aspect); unset: as the art asks.
  function flag(params, name) {
    if (!params.has(name)) return null;
    const text = params.get(name);
    if (text !== '0' && text !== '1') throw new Error(name + ': \'' + text + '\' is not 0 or 1');
    return text === '1';
  }

  function read(search) {
    const params = new URLSearchParams(search);
    return {
      keyAt: seconds(params, 'key-at'),
      still: seconds(params, 'still'),
      art: params.has('art') ? params.get('art') : null,
      rows: line(params, 'rows'),
      columns: line(params, 'columns'),
      credit: params.has('credit') ? params.get('credit') : null,
      scrollSpeed: speed(params, 'scroll-speed'),
      squarePixels: flag(params, 'square-pixels'),
    };
  }

  // The page at `base` on art at `art` (a URL, relative to the page or
  // not; null for none) with the settings that differ from the defaults.
  function link(base, settings) {
    const params = new URLSearchParams();
    if (settings.art) params.set('art', settings.art);
    if (settings.scrollSpeed !== null) params.set('scroll-speed', String(settings.scrollSpeed));
    if (settings.squarePixels !== null) params.set('square-pixels', settings.squarePixels ? '1' : '0');
    if (settings.credit !== null) params.set('credit', settings.credit);
    const query = params.toString();
    return base.split(/[?#]/)[0] + (query ? '?' + query : '');
  }

  // The GIF's file name: the art's without its type ("US-NCPL1.ADF" gives
  // "US-NCPL1.gif"), "ansiloader.gif" for the built-in show.
  function gifName(artName) {
    const base = (artName || '').replace(/\.[^.]*$/, '').replace(/[\\/:*?"<>|\x00-\x1F]/g, '_');
    return (base || 'ansiloader') + '.gif';
  }

  return {read, link, gifName};
})();

if (typeof module !== 'undefined') module.exports = ansiloaderParams;
