// What the page's JavaScript provides to the module (web/page_library.js).
#ifndef ANSILOADER_HOST_WEB_PAGE_IMPORTS_H
#define ANSILOADER_HOST_WEB_PAGE_IMPORTS_H

#include <cstdint>

extern "C" {

// Suspends the show until the page's clock reaches the retrace at `time_ms`
// (virtual milliseconds since the show began); the page goes on meanwhile.
// Returns kPageLate when the next retrace is due too (this frame is then
// not drawn), kPageStop when the page wants the show to end now (other art
// has come).
int al_page_wait_retrace(double time_ms);
// The next key the page holds for the BIOS buffer (scan code << 8 |
// character), 0 when none: the visitor's keys, clicks, taps, wheel turns
// and drags, queued by the page whenever they come, the module suspended
// or not, and taken at each retrace.
int al_page_next_key();
// Draws a frame on the page's canvas: RGBA, rows top to bottom; only lines
// first_line .. first_line + line_count - 1 differ from the frame before.
void al_page_present(const uint8_t* rgba, int width, int height, uint32_t border_rgb,
                     int first_line, int line_count);
// A recording has reached `seconds` of the show.
void al_page_record_progress(double seconds);
}

inline constexpr int kPageLate = 1;
inline constexpr int kPageStop = 2;

#endif
