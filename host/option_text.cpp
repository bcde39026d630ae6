#include "host/option_text.h"

#include "host/option_values.h"

namespace host {

std::string SynopsisTerm(const OptionSpec& spec) {
  if (spec.value == Value::kNone || std::string(spec.name) == "FILE") return spec.name;
  std::string term = std::string(spec.name) + "=";
  if (spec.value == Value::kChoice) {
    const std::vector<std::string> choices = spec.choices();
    for (size_t i = 0; i < choices.size(); ++i) term += (i > 0 ? "|" : "") + choices[i];
    return term;
  }
  return term + spec.value_name;
}

std::string HelpTerm(const OptionSpec& spec) {
  if (spec.value == Value::kNone || std::string(spec.name) == "FILE") return spec.name;
  return std::string(spec.name) + "=" + spec.value_name;
}

std::string FullHelp(const OptionSpec& spec) {
  std::string help = ExpandedHelp(spec) + ".";
  if (spec.value == Value::kNumber || spec.value == Value::kTimedFile) {
    const NumberRule rule{spec.name, spec.range.min, spec.range.max, spec.range.unit};
    help += std::string(" Range") + (spec.value == Value::kTimedFile ? " of SECONDS" : "") + ": " +
            RangeText(rule) + ".";
  }
  return help;
}

std::vector<std::string> Wrapped(const std::string& text, size_t width) {
  std::vector<std::string> lines;
  std::string line;
  size_t at = 0;
  while (at < text.size()) {
    const size_t space = text.find(' ', at);
    const size_t end = space == std::string::npos ? text.size() : space;
    const std::string word = text.substr(at, end - at);
    at = end + 1;
    if (word.empty()) continue;
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::string Synopsis(size_t width) {
  const std::string first = "ansiloader ";
  std::string terms;
  std::string file;
  for (const OptionSpec& spec : OptionTable()) {
    const std::string term = "[" + SynopsisTerm(spec) + "]" + (spec.repeatable ? "..." : "");
    if (std::string(spec.name) == "FILE") {
      file = term;
    } else {
      terms += term + " ";
    }
  }
  terms += "[--help] [--version] " + file;
  std::string text;
  const std::string indent(first.size(), ' ');
  bool first_line = true;
  for (const std::string& line : Wrapped(terms, width - first.size())) {
    text += (first_line ? first : indent) + line + "\n";
    first_line = false;
  }
  return text;
}

std::string HelpText() {
  constexpr size_t kWidth = 79, kTermColumns = 26;
  const std::string indent(kTermColumns + 4, ' ');
  std::string text =
      std::string("Usage: ansiloader [OPTION]... [FILE]\nansiloader - ") + kProgramSummary + ".\n";
  for (const std::string& line : Wrapped(kProgramDescription, kWidth)) text += line + "\n";
  auto entry = [&](const std::string& term, const std::string& help) {
    std::string lead = "  " + term;
    if (lead.size() + 2 > indent.size()) {
      text += lead + "\n";
      lead.clear();
    }
    bool first = true;
    for (const std::string& line : Wrapped(help, kWidth - indent.size())) {
      text +=
          (first && !lead.empty() ? lead + std::string(indent.size() - lead.size(), ' ') : indent) +
          line + "\n";
      first = false;
    }
  };
  text += "\n";
  entry("-h, --help", "Print this help and exit.");
  entry("--version", "Print the version and exit.");
  const OptionSpec* previous = nullptr;
  for (const OptionSpec& spec : OptionTable()) {
    if (previous == nullptr || previous->section != spec.section)
      text += std::string("\n") + InfoOf(spec.section).heading + ":\n";
    entry(HelpTerm(spec), FullHelp(spec));
    previous = &spec;
  }
  return text;
}

}  // namespace host
