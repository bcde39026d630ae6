// The SAUCE trailer reader and the --sauce printers on any bytes: a trailer
// found lies inside the bytes, its comments are the ones claimed or none,
// and both printed forms describe it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/sauce/record.h"
#include "host/sauce/sauce.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sauce::Trailer trailer;
  if (!sauce::FindTrailer({data, size}, &trailer)) return 0;
  if (size < sauce::kRecordSize || trailer.start > size - sauce::kRecordSize) std::abort();
  const sauce::Record& record = trailer.record;
  if (!record.comments.empty() && record.comments.size() != record.comment_lines) std::abort();
  if (trailer.comments_missing != (record.comment_lines > 0 && record.comments.empty()))
    std::abort();
  const std::string text = sauce::Describe(record);
  const std::string json = sauce::DescribeJson("fuzz", record, sauce::WarningsOf(trailer));
  if (text.compare(0, 8, "Version:") != 0) std::abort();
  if (json.size() < 4 || json.compare(0, 2, "{\n") != 0 ||
      json.compare(json.size() - 2, 2, "}\n") != 0)
    std::abort();
  return 0;
}
