// The show as a GIF, made in a worker so that playback does not stutter.
// The worker runs its own copy of the module on the virtual clock, which
// records the show with the native program's own recorder and GIF encoder
// (al_record_gif): the same bytes as --record=show.gif of the same show.
'use strict';

// The worker's code. It is never run on the page: its source text, with the
// module's, becomes the worker's script (a blob URL, which works from
// file:// too).
function ansiloaderGifWorker(scope, createModule, setArt) {
  const kGifPath = '/tmp/ansiloader.gif';  // where al_record_gif writes it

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
      module.pageRecordProgress = (seconds) => scope.postMessage({progressSeconds: seconds});
      module.ccall('al_record_gif', 'number', ['number', 'number'],
                   [request.keyAt, request.aspect ? 1 : 0]);
      const fault = module.UTF8ToString(module._al_fault());
      if (fault) throw new Error(fault);
      const gif = module.FS.readFile(kGifPath);
      module.FS.unlink(kGifPath);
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
        ansiloaderSetArt.toString() + '\n' +
        '(' + ansiloaderGifWorker.toString() + ')(self, createAnsiloader, ansiloaderSetArt);\n';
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
