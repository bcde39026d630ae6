// The functions the module imports from the page (host/web/page_imports.h).
// Each hands over to a hook that the page (or the recording worker) sets on
// the module object.
mergeInto(LibraryManager.library, {
  // Returns at once when the retrace is already due; otherwise suspends the
  // module (Asyncify) until the page's next animation frame reaches it.
  al_page_wait_retrace__deps: ['$Asyncify'],
  al_page_wait_retrace: function(timeMs) {
    // Called again when the module resumes: handleSleep then returns the
    // answer that woke it.
    if (Asyncify.state === Asyncify.State.Normal) {
      var answer = Module['pageRetrace'](timeMs);
      if (answer >= 0) return answer;
    }
    return Asyncify.handleSleep(function(wakeUp) {
      Module['pageSleep'](timeMs, wakeUp);
    });
  },
  // The next key the page holds for the BIOS buffer, 0 when none.
  al_page_next_key: function() {
    return Module['pageNextKey']();
  },
  al_page_present: function(rgba, width, height, border, firstLine, lineCount) {
    Module['pagePresent'](HEAPU8.subarray(rgba, rgba + width * height * 4), width, height,
                          border, firstLine, lineCount);
  },
  al_page_record_progress: function(seconds) {
    Module['pageRecordProgress'](seconds);
  },
  // The C library here has no getrandom (temporary file names use it): the
  // browser's random numbers.
  getrandom: function(buffer, length, flags) {
    crypto.getRandomValues(HEAPU8.subarray(buffer, buffer + length));
    return length;
  },
});
