// A file rewritten into what ansilove reads as the file means, where
// ansilove is known to misread it (docs/conformance.md lists each case):
// the second reference of the conformance run. Every rewrite keeps the
// meaning the format gives the bytes (ANSI.SYS's, the SAUCE record's) and
// changes only how it is said, in sequences ansilove reads right:
//
//   ESC[m                     ESC[0m (ansilove keeps the colours)
//   a lone CR                 ESC[255D (ansilove ignores it)
//   BS                        ESC[D (ansilove draws its glyph)
//   SkyPix ESC[...!           nothing (ansilove prints the numbers)
//   ESC P/]/X/^/_ ... ST      nothing (ansilove prints the string)
//   38;5;N 48;5;N 38;2;R;G;B  PabloDraw's ESC[1;R;G;Bt and ESC[0;R;G;Bt,
//                             again after each SGR while they stand, 39 and
//                             49 as 37 and 40 (ansilove ignores xterm's)
//   ESC[?33h, ESC[?33l        -i or the record's non-blink flag (ignored)
//   .ICE without a record     -i
//   PCBoard's @X with a       the background without it: the colour a
//   background of 8 or more   blinking cell shows (ansilove shows iCE colours)
//   a BinaryText record       TInfo1 set to FileType x 2, the width the
//                             record gives (ansilove takes TInfo1), and -i
//                             for its non-blink flag (ignored)
#ifndef ANSILOADER_BENCH_ART_ANSILOVE_DIALECT_H
#define ANSILOADER_BENCH_ART_ANSILOVE_DIALECT_H

#include <map>
#include <string>
#include <vector>

namespace conformance {

struct Rewritten {
  std::string bytes;                 // the file for ansilove
  std::vector<std::string> options;  // more of ansilove's options ("-i")
  // The cases rewritten, each with how often: "ESC[m": 12, ...
  std::map<std::string, int> cases;
};

// How ansilove reads the file (by its name: "ans", "pcb", ...); ice_name:
// the name ends in .ice.
Rewritten ForAnsilove(const std::string& file, const std::string& ansilove_format, bool ice_name);

}  // namespace conformance

#endif
