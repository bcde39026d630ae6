// Art of the visitor's into a module (the page's, or the GIF worker's own):
// the file written into the module's file system under its own name, then
// read, fitted and set for the shows that follow by the same C++ as the
// native program's (al_set_art). `art`: {name, bytes, rows, columns, credit,
// scrollSpeed}, each null or left out for the command line's default.
// Returns {ok, message, square, width, viewer}: the pixel shape the art
// asks for, its picture's width in dots, and whether the show's key wait
// views it (art larger than the screen).
'use strict';

function ansiloaderSetArt(module, art) {
  if (art.name) {
    const dir = '/art';
    if (!module.FS.analyzePath(dir).exists) module.FS.mkdir(dir);
    module.FS.chdir(dir);
    for (const old of module.FS.readdir(dir))
      if (old !== '.' && old !== '..') module.FS.unlink(dir + '/' + old);
    module.FS.writeFile(art.name, art.bytes);
  }
  const code = module.ccall(
      'al_set_art', 'number', ['string', 'number', 'number', 'string', 'number', 'number'],
      [art.name || '', art.rows || 0, art.columns || 0, art.credit == null ? '' : art.credit,
       art.credit == null ? 0 : 1, art.scrollSpeed == null ? -1 : art.scrollSpeed]);
  return {ok: code === 0, message: module.UTF8ToString(module._al_art_message()).trim(),
          square: module._al_art_square() === 1, width: module._al_art_width(),
          viewer: module._al_art_viewer() === 1};
}
