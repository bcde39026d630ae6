// Instances of the module (ansiloader.js) from one compiled WebAssembly
// module: the page's second and third instances and every <ansi-loader>
// element on a page share it rather than each decoding and compiling the
// WebAssembly embedded in ansiloader.js again.
'use strict';

const ansiloaderModules = (function() {
  let compiled = null;

  // The WebAssembly of ansiloader.js (embedded as a base64 data URL),
  // compiled once; null when it cannot be found there.
  function compiledModule() {
    if (compiled === null) {
      const found = /data:application\/octet-stream;base64,([A-Za-z0-9+/=]+)/
                        .exec(createAnsiloader.toString());
      compiled = found
          ? WebAssembly.compile(Uint8Array.from(atob(found[1]), (c) => c.charCodeAt(0)))
                .catch(() => null)
          : Promise.resolve(null);
    }
    return compiled;
  }

  // A new instance, ready to use.
  async function create() {
    const wasm = await compiledModule();
    if (wasm === null) return createAnsiloader({});
    return createAnsiloader({
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(wasm, imports).then((instance) => receive(instance, wasm));
        return {};
      },
    });
  }

  return {create, compiled: compiledModule};
})();
