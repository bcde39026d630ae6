#include "host/show_art/credit_line.h"

#include "host/cp437/cp437.h"

namespace show_art {

namespace {

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool CreditFromUtf8(const std::string& text, std::string* cp437, std::string* error) {
  std::string out, problem;
  if (!cp437::Utf8ToCp437(text, &out, &problem)) {
    *error = "--credit: " + problem;
    return false;
  }
  if (out.size() > kCreditCells) {
    *error = "--credit: " + std::to_string(out.size()) + " characters; the line holds " +
             std::to_string(kCreditCells);
    return false;
  }
  *cp437 = out;
  return true;
}

std::string CreditForArt(const std::string& title, const std::string& author,
                         const std::string& group, const std::string& file_name) {
  std::string line = title;
  if (line.empty()) line = cp437::Utf8ToCp437OrQuestionMarks(BaseName(file_name));
  if (!author.empty()) line += " by " + author;
  if (!group.empty()) line += (author.empty() ? " by " : " of ") + group;
  if (line.size() > kCreditCells) line.resize(kCreditCells);
  return line;
}

}  // namespace show_art
