#include "host/desktop_files.h"

#include <cstdio>

#include "host/art/format.h"
#include "host/option_text.h"

namespace host {

namespace {

// A media type for each format a reader reads but plain text (text/plain
// already). The binary formats are pictures; ANSI and PCBoard are text with
// colour codes.
struct MediaType {
  art::Format format;
  const char* type;
  const char* comment;
  const char* parent;  // nullptr: none
};
constexpr MediaType kMediaTypes[] = {
    {art::Format::kAnsi, "text/x-ansi", "ANSI art", "text/plain"},
    {art::Format::kBin, "image/x-binarytext", "BinaryText art", nullptr},
    {art::Format::kXBin, "image/x-xbin", "XBin art", nullptr},
    {art::Format::kAdf, "image/x-artworx", "ArtWorx art", nullptr},
    {art::Format::kIdf, "image/x-icedraw", "iCE Draw art", nullptr},
    {art::Format::kPcb, "text/x-pcboard", "PCBoard art", "text/plain"},
    {art::Format::kTnd, "image/x-tundradraw", "TundraDraw art", nullptr},
};
// Extensions that a type of shared-mime-info's own already names: .nfo is
// text/x-nfo, which the program opens as it is.
constexpr const char* kTheirs[] = {"nfo"};
constexpr const char* kTheirTypes[] = {"text/x-nfo"};
// Extensions shared with files of other programs: .bin is any binary file.
constexpr const char* kCommonExtensions[] = {"bin"};
// ArtWorx has no signature; its structure begins with version 1 and a
// palette of 6-bit values. The start of it (the first 12 of the palette's
// values) tells ArtWorx art from an Amiga disk image, which shares the
// name .adf, at a low priority against every real signature.
constexpr const char* kAdfStructure =
    "    <magic priority=\"30\">\n"
    "      <match type=\"byte\" offset=\"0\" value=\"1\">\n"
    "        <match type=\"big32\" offset=\"1\" value=\"0\" mask=\"0xc0c0c0c0\">\n"
    "          <match type=\"big32\" offset=\"5\" value=\"0\" mask=\"0xc0c0c0c0\">\n"
    "            <match type=\"big32\" offset=\"9\" value=\"0\" mask=\"0xc0c0c0c0\"/>\n"
    "          </match>\n"
    "        </match>\n"
    "      </match>\n"
    "    </magic>\n";

template <size_t N>
bool In(const char* const (&names)[N], const std::string& name) {
  for (const char* n : names)
    if (name == n) return true;
  return false;
}

// Bytes as shared-mime-info writes a string value: printable ASCII as it
// is, the rest as \xHH.
std::string MagicValue(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F && c != '\\' && c != '"' && c != '<' && c != '>' && c != '&') {
      out += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", u);
      out += hex;
    }
  }
  return out;
}

}  // namespace

std::vector<std::string> ArtMediaTypes() {
  std::vector<std::string> types;
  for (const MediaType& t : kMediaTypes) types.push_back(t.type);
  for (const char* t : kTheirTypes) types.push_back(t);
  return types;
}

std::string MimeInfo() {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
  for (const MediaType& t : kMediaTypes) {
    xml += std::string("  <mime-type type=\"") + t.type + "\">\n    <comment>" + t.comment +
           "</comment>\n";
    if (t.parent) xml += std::string("    <sub-class-of type=\"") + t.parent + "\"/>\n";
    for (const std::string& extension : art::Extensions(t.format)) {
      if (In(kTheirs, extension)) continue;
      xml += "    <glob pattern=\"*." + extension + "\"" +
             (In(kCommonExtensions, extension) ? " weight=\"30\"" : "") + "/>\n";
    }
    std::string matches;
    for (const art::Signature& signature : art::Signatures()) {
      if (signature.format != t.format) continue;
      matches += "      <match type=\"string\" offset=\"0\" value=\"" +
                 MagicValue(signature.bytes) + "\"/>\n";
    }
    if (!matches.empty()) xml += "    <magic priority=\"60\">\n" + matches + "    </magic>\n";
    if (t.format == art::Format::kAdf) xml += kAdfStructure;
    xml += "  </mime-type>\n";
  }
  return xml + "</mime-info>\n";
}

std::string DesktopEntry() {
  std::string types;
  for (const std::string& type : ArtMediaTypes()) types += type + ";";
  std::string comment = kProgramSummary;
  comment[0] = static_cast<char>(comment[0] - 'a' + 'A');
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=ansiloader\n"
         "GenericName=Text-art viewer\n"
         "Comment=" +
         comment +
         "\n"
         "Exec=ansiloader %f\n"
         "Terminal=false\n"
         "Categories=Graphics;Viewer;\n"
         "Keywords=ANSI;ASCII;art;BBS;XBin;NFO;\n"
         "MimeType=" +
         types + "\n";
}

}  // namespace host
