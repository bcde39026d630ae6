#include "host/sauce/loader_record.h"

namespace sauce {

Record LoaderRecord() {
  Record record;
  record.title = "ansi loader for dRUSk!";
  record.author =
      "Z\x84H\x84"
      "B\x84W";  // code page 437: 0x84 is a-diaeresis
  record.group = "fRIZt";
  record.date = "19960510";
  record.file_size = 6671;
  record.data_type = 0;
  record.file_type = 0;
  record.type_info = {80, 25, 0, 0};
  record.flags = 0;
  return record;
}

}  // namespace sauce
