#include "host/export/program_record.h"

#include <ctime>

#include "host/cp437/cp437.h"
#include "host/sauce/loader_record.h"

namespace dos_export {

namespace {

// One name: the option's text in code page 437, else what *name holds.
bool ChooseName(const std::optional<std::string>& given, const char* option, size_t field_size,
                std::string* name, std::string* error) {
  if (given) {
    std::string problem;
    if (!cp437::Utf8ToCp437(*given, name, &problem)) {
      *error = std::string(option) + ": " + problem;
      return false;
    }
    if (name->size() > field_size) {
      *error = std::string(option) + ": " + std::to_string(name->size()) +
               " characters; the SAUCE field holds " + std::to_string(field_size);
      return false;
    }
  }
  return true;
}

}  // namespace

bool MakeProgramRecord(const RecordNames& names, const sauce::Record* art, const std::string& today,
                       sauce::Record* record, std::string* error) {
  sauce::Record made = sauce::LoaderRecord();
  made.date = today;
  made.file_size = 0;
  // The art's record names the art, empty fields included: the loader's
  // names stand in only for art without a record.
  if (art != nullptr) {
    made.title = art->title;
    made.author = art->author;
    made.group = art->group;
  }
  if (!ChooseName(names.title, "--title", sauce::kTitleSize, &made.title, error) ||
      !ChooseName(names.author, "--author", sauce::kAuthorSize, &made.author, error) ||
      !ChooseName(names.group, "--group", sauce::kGroupSize, &made.group, error))
    return false;
  *record = made;
  return true;
}

bool CheckRecordNames(const RecordNames& names, std::string* error) {
  std::string name;
  return ChooseName(names.title, "--title", sauce::kTitleSize, &name, error) &&
         ChooseName(names.author, "--author", sauce::kAuthorSize, &name, error) &&
         ChooseName(names.group, "--group", sauce::kGroupSize, &name, error);
}

std::string TodayDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y%m%d", &local);
  return text;
}

}  // namespace dos_export
