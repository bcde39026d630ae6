// The --format name of the reader an art fuzz target runs
// (art_reader_fuzz.cpp), given by its build as ART_FORMAT.
extern const char kArtFormat[];
const char kArtFormat[] = ART_FORMAT;
